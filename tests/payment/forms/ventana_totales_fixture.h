#pragma once
// The real totals window driven by the totals engine as a save drives it,
// over whichever session fixture a test builds on: the Argentine locale, the
// shop's settings table with 21% VAT for a registered shop and two decimals,
// one other concept ("Flete") at 21% and the engine with the window's
// factory installed.

#include "common/columnas_grillas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/locale_profile.h"
#include "platform/grid/flex_grid_model.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

namespace ventanatotalestest {

template <class Base>
class VentanaTotalesFixture : public Base {
protected:
    // The locale, the settings table, two decimals, PIVA 21 and condiva 1.
    void configuraTienda()
    {
        platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
        this->sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        this->sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        this->configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        this->configura(QStringLiteral("condiva"), QStringLiteral("1"));
    }

    // One other concept, "Flete", of the given amount before VAT at 21%.
    void otroConcepto(const QString& importeSinIva)
    {
        otros.setCols(ColOtros::Columnas);
        otros.setRows(2);
        otros.setFixedCols(0);
        otros.setTextMatrix(1, ColOtros::Detalle, QStringLiteral("Flete"));
        otros.setTextMatrix(1, ColOtros::ImporteSinIva, importeSinIva);
        otros.setTextMatrix(1, ColOtros::TasaIva, QStringLiteral("21"));
    }

    // The totals engine, showing the real window.
    void creaTotales()
    {
        t = std::make_unique<clsTotales>(*this->sesion);
        t->CreaFrmMvVTotales = ventanas::FrmMvVentasTotales::Fabrica(*this->sesion);
    }

    // The save command's call for a B voucher of type tipoComprobante to a
    // final consumer, over the other concepts alone.
    void totaliza(bool manual = false)
    {
        QString condicion = QStringLiteral("5");
        QString letra = QStringLiteral("B");
        bool exS = false, exA = false, exO = false;
        bool muestra = true;
        QString proveedor = QStringLiteral("NOENVIADO");
        QString condicionCpra;
        bool solo = false;
        QString ib, iva;
        bool totalManual = manual;
        QString tc = tipoComprobante;
        QString sucursal;
        bool tarjeta = false;
        t->Totalizar(nullptr, nullptr, &otros, condicion, letra, exS, exA, exO, muestra, proveedor, condicionCpra,
                     solo, ib, iva, totalManual, tc, sucursal, tarjeta);
    }

    // A key pressed and released on a widget, without letting the events run.
    static void pulsa(QWidget* w, int key, const QString& texto = {})
    {
        QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(w, &baja);
        QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(w, &sube);
    }

    // A key pressed and released on a widget, then the events run.
    static void tecla(QWidget* w, int key, const QString& texto = {})
    {
        pulsa(w, key, texto);
        QCoreApplication::processEvents();
    }

    // The window as the cashier gets it: shown, active, its events run.
    static void aLaVista(ventanas::FrmMvVentasTotales& f)
    {
        f.show();
        f.activateWindow();
        QCoreApplication::processEvents();
    }

    QString tipoComprobante = QStringLiteral("FC");
    platform::FlexGridModel otros;
    std::unique_ptr<clsTotales> t;
};

} // namespace ventanatotalestest
