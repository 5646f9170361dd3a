#pragma once
// An installed session on a fresh shop database built from schema/, with
// scripted dialogs, scripted lookup windows and a definitions file of the
// default lines in a temporary folder.

#include "common/sesion_comun.h"
#include "lookup/definicion_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/cp1252.h"
#include "ventanas_guionadas.h"

#include <QFile>
#include <QTemporaryDir>

namespace consultatest {

using namespace comuntest;

class SesionConsultas : public SesionComun {
protected:
    SesionConsultas()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        ventanas.instala(*sesion);
        consulta().gRutaMascaraConsultas = carpeta.filePath(QStringLiteral("consultas.qvx"));
        consulta().gUsarMascarasConsultas = true;
        ModGlobal::CargaDefinicionTablas(*sesion);
    }

    Lib_ClsCons3& consulta() { return ModGlobal::gConsulta(*sesion); }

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

    QTemporaryDir carpeta;
    VentanasGuionadas ventanas;
};

} // namespace consultatest
