#pragma once
// The demo shop for the sales window's tests: built once per test program and
// copied afresh for every test, with the session connected to the copy.

#include "common/sesion_comun.h"
#include "sales/forms/frm_mv_ventas.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ventastest {

class TiendaDemoVentas : public comuntest::SesionComun {
protected:
    TiendaDemoVentas()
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

    // The sales window loaded on this shop; the load's one notice of a menu
    // option not built is answered and no other box is left waiting.
    std::unique_ptr<FrmMvVentas> cargaVentanaDeVentas()
    {
        auto f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Opcion no Implementada!")), platform::ui::mr::OK);
        EXPECT_TRUE(f->CargaFormulario());
        EXPECT_TRUE(dialogos().allConsumed());
        return f;
    }

    // The sales window loaded and shown, codes typed rather than scanned,
    // with nothing left on the dialogs' record.
    std::unique_ptr<FrmMvVentas> abreVentanaDeVentas()
    {
        auto f = cargaVentanaDeVentas();
        f->ChkCodigoBarra->setChecked(false);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }

    // A code typed in the quick-entry strip's code box, and Enter.
    static void tecleaCodigo(FrmMvVentas& f, const QString& codigo)
    {
        f.TxtAux1Caja->setText(codigo);
        f.TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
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
