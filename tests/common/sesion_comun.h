#pragma once
// An installed session on a fresh shop database: gDB opened through the
// embedded server, scripted dialogs, a fixed clock, the executable name fixed.

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "support/qt_print.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace comuntest {

using testsupport::contains;
using testsupport::TextMatcher;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

class SesionComun : public ::testing::Test {
protected:
    // `instalada` false leaves the session out of Session::actual(): everything
    // the test reaches must be handed the session.
    explicit SesionComun(bool instalada = true) : services(testsupport::makeTestServices())
    {
        auto s = std::make_unique<Session>(services);
        sesion = s.get();
        sesion->salir = [](int) {};
        // As the program does at start-up: the session's own routines report through the general error handler.
        sesion->reportarError = ModGlobal::reportadorManejaError(*sesion);
        if (instalada)
            Session::instalar(std::move(s));
        else
            propia = std::move(s);
        sesion->gDB().entorno()->nombreProceso = QStringLiteral("PDVPRUEBA");
        abre(sesion->gDB(), QStringLiteral("TIENDA"));
    }
    ~SesionComun() override
    {
        if (!propia)
            Session::instalar(nullptr);
    }

    testsupport::ScriptedDialogs& dialogos() { return *services.scripted; }
    DB_Dll& gDB() { return sesion->gDB(); }

    void abre(DB_Dll& d, const QString& base)
    {
        d.gServidor = QStringLiteral("sqlite:") + db.folder();
        d.gDBName = base;
        d.gUsuario = QStringLiteral("sa");
        d.gUserPassWord = QStringLiteral("clave");
        d.OpenServerADODB(false, 3, QString(), true, false);
        ASSERT_TRUE(d.gOpenFlag);
    }

    void ejecuta(const QString& texto, DB_Dll* d = nullptr)
    {
        DB_Dll& b = d ? *d : gDB();
        const auto r = b.gCnn.Execute(texto);
        ASSERT_TRUE(r.ok) << texto.toStdString() << " -> "
                          << (b.gCnn.errors().Count() ? b.gCnn.errors().Item(0).Description.toStdString()
                                                      : std::string());
    }

    // One shop setting, replacing whatever the database held under that key.
    void configura(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ") + DB_Dll::SQLValue(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(clave), DB_Dll::SQLValue(valor)));
    }

    // The rows of a query, each as its columns' texts joined by "|".
    QStringList filas(const QString& consulta, DB_Dll* d = nullptr)
    {
        DB_Dll& b = d ? *d : gDB();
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

    pdv::test::TestDatabase db;
    testsupport::TestServices services;
    Session* sesion = nullptr;
    std::unique_ptr<Session> propia;   // the session when it is not installed
};

} // namespace comuntest
