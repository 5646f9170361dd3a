#pragma once
// An installed session on a fresh shop database built from schema/, with
// scripted dialogs, scripted lookup windows and a definitions file of the
// default lines in a temporary folder.

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "lookup/definicion_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/cp1252.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "ventanas_guionadas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace consultatest {

using testsupport::contains;
using testsupport::TextMatcher;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

class SesionConsultas : public ::testing::Test {
protected:
    SesionConsultas() : services(testsupport::makeTestServices())
    {
        auto s = std::make_unique<Session>(services);
        sesion = s.get();
        sesion->salir = [](int) {};
        sesion->reportarError = ModGlobal::reportadorManejaError();
        Session::instalar(std::move(s));
        sesion->gDB().entorno()->nombreProceso = QStringLiteral("PDVPRUEBA");
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        DB_Dll& d = sesion->gDB();
        d.gServidor = QStringLiteral("sqlite:") + db.folder();
        d.gDBName = QStringLiteral("TIENDA");
        d.gUsuario = QStringLiteral("sa");
        d.gUserPassWord = QStringLiteral("clave");
        d.OpenServerADODB(false, 3, QString(), true, false);
        EXPECT_TRUE(d.gOpenFlag);
        ventanas.instala(*sesion);
        consulta().gRutaMascaraConsultas = carpeta.filePath(QStringLiteral("consultas.qvx"));
        consulta().gUsarMascarasConsultas = true;
        ModGlobal::CargaDefinicionTablas();
    }
    ~SesionConsultas() override { Session::instalar(nullptr); }

    Lib_ClsCons3& consulta() { return ModGlobal::gConsulta(); }
    testsupport::ScriptedDialogs& dialogos() { return *services.scripted; }

    void ejecuta(const QString& texto)
    {
        DB_Dll& b = sesion->gDB();
        const auto r = b.gCnn.Execute(texto);
        ASSERT_TRUE(r.ok) << texto.toStdString() << " -> "
                          << (b.gCnn.errors().Count() ? b.gCnn.errors().Item(0).Description.toStdString()
                                                      : std::string());
    }

    void configura(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ") + DB_Dll::SQLValue(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(clave), DB_Dll::SQLValue(valor)));
    }

    // The rows of a statement, each as its columns' texts joined by "|"; the
    // statement must run.
    QStringList filas(const QString& consulta)
    {
        DB_Dll& b = sesion->gDB();
        QStringList out;
        const auto r = b.gCnn.Execute(consulta);
        EXPECT_TRUE(r.ok) << consulta.toStdString() << " -> "
                          << (b.gCnn.errors().Count() ? b.gCnn.errors().Item(0).Description.toStdString()
                                                      : std::string());
        if (!r.recordset)
            return out;
        for (; !r.recordset->Eof(); r.recordset->MoveNext()) {
            QStringList cols;
            for (int i = 0; i < r.recordset->FieldCount(); ++i)
                cols << r.recordset->Fields(i).Value().toText();
            out << cols.join(u'|');
        }
        return out;
    }

    // Appends a line to the definitions file.
    void agregaDefinicion(const QString& tabla, const QString& campos, const QString& filtro = {},
                          const QByteArray& relleno = " ")
    {
        const auto campo = [&](const QString& v, int ancho) {
            QByteArray b = platform::cp1252::encode(v);
            while (b.size() < ancho)
                b += relleno;
            return b.left(ancho);
        };
        QFile f(consulta().gRutaMascaraConsultas);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(campo(QStringLiteral("PRUEBA"), 100) + campo(tabla, 100) + campo(campos, 500) + campo(filtro, 500)
                + "\r\n");
    }
    // A definitions file holding only the given lines.
    void vaciaDefiniciones() { QFile::remove(consulta().gRutaMascaraConsultas); }

    pdv::test::TestDatabase db;
    testsupport::TestServices services;
    Session* sesion = nullptr;
    QTemporaryDir carpeta;
    VentanasGuionadas ventanas;
};

} // namespace consultatest
