#pragma once
// The demo shop for sales made without a window: built once per test program
// and copied afresh for every test, with the session connected to the copy.

#include "common/sesion_comun.h"
#include "support/test_database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ventastest {

class TiendaDemo : public comuntest::SesionComun {
protected:
    explicit TiendaDemo(bool sesionInstalada = true) : SesionComun(sesionInstalada)
    {
        const QString origen = carpetaDemo();
        nueva = std::make_unique<QTemporaryDir>();
        for (const QString& n : QDir(origen).entryList(QDir::Files))
            QFile::copy(QDir(origen).filePath(n), QDir(nueva->path()).filePath(n));
        abreCopia();
    }

    // The session's main connection on this test's copy, again after an
    // unload released it.
    void abreCopia()
    {
        DB_Dll& d = gDB();
        if (d.gCnn.State() != platform::db::ado::adStateClosed)
            d.gCnn.Close();
        d.gServidor = QStringLiteral("sqlite:") + nueva->path();
        d.gDBName = QStringLiteral("DEMO");
        d.OpenServerADODB(false, 3, QString(), true, false);
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    }

    std::unique_ptr<QTemporaryDir> nueva;

private:
    // The folder of the demo shop as built, made at the first use.
    static QString carpetaDemo()
    {
        static QTemporaryDir carpeta;
        static bool hecha = false;
        if (!hecha) {
            QString error;
            hecha = pdv::test::copiaBaseDemo(carpeta.path(), QStringLiteral("DEMO"), &error);
            EXPECT_TRUE(hecha) << error.toStdString();
        }
        return carpeta.path();
    }
};

} // namespace ventastest
