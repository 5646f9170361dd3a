#pragma once
// The demo shop for the sales window's tests: the shop of the sales made
// without a window, and the sales window loaded on it.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/tienda_demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace ventastest {

class TiendaDemoVentas : public TiendaDemo {
protected:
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

    // The payment screen shown as the sale's F2 opens it, and the cashier's F2
    // on it, which accepts the payments the sale holds.
    static void pulsaF2EnLaPantallaDeCobro(QDialog& d)
    {
        d.show();
        QApplication::processEvents();
        QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(destino, &f2);
        QApplication::processEvents();
    }

    // A code typed in the quick-entry strip's code box, and Enter.
    static void tecleaCodigo(FrmMvVentas& f, const QString& codigo)
    {
        f.TxtAux1Caja->setText(codigo);
        f.TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
    }
};

} // namespace ventastest
