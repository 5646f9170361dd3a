#pragma once
// The demo shop for the cash movement tests: a fresh copy of the demo database
// with the session signed in as DEMO at cash box 1.

#include "common/sesion_comun.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace cajatest {

class CajaDemo : public comuntest::SesionComun {
protected:
    CajaDemo()
    {
        static QTemporaryDir origen;
        static bool hecha = false;
        if (!hecha) {
            QString error;
            hecha = pdv::test::copiaBaseDemo(origen.path(), QStringLiteral("DEMO"), &error);
            EXPECT_TRUE(hecha) << error.toStdString();
        }
        for (const QString& n : QDir(origen.path()).entryList(QDir::Files))
            QFile::copy(QDir(origen.path()).filePath(n), QDir(copia.path()).filePath(n));
        DB_Dll& d = gDB();
        d.gCnn.Close();
        d.gServidor = QStringLiteral("sqlite:") + copia.path();
        d.gDBName = QStringLiteral("DEMO");
        d.OpenServerADODB(false, 3, QString(), true, false);
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gCaja = QStringLiteral("1");
        sesion->gUnidadNegocio = QStringLiteral("   1");
    }

    QString archivo() const { return QDir(copia.path()).filePath(QStringLiteral("DEMO.sqlite")); }

    QTemporaryDir copia;
};

} // namespace cajatest
