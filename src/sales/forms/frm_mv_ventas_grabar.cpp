// GRABAR on the sales window: the save sequence runs in the voucher engine;
// these are the steps it asks of the window.

#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/forms/frm_datos_reparto.h"
#include "payment/cuotas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/recargo_tarjeta.h"
#include "sales/save/grabacion_venta.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

std::function<void(ventas::GrabacionVenta&)>& PreparaGrabacionVenta()
{
    static std::function<void(ventas::GrabacionVenta&)> f;
    return f;
}

std::function<void(clsTotales&)>& PreparaTotalesVenta()
{
    static std::function<void(clsTotales&)> f;
    return f;
}

void PasosGrabarVentana::ActualizarDatos(ventas::ComprobanteVenta& cv)
{
    ventas::GrabacionVenta g(cv);
    if (PreparaGrabacionVenta())
        PreparaGrabacionVenta()(g);
    g.ActualizarDatos();
}

bool PasosGrabarVentana::DatosReparto(QString& FechaEntrega, QString& Lugar1, QString& Lugar2, QString& Chofer)
{
    FrmDatosReparto forma(&f_);
    forma.txtfields[0]->setText(FechaEntrega);
    forma.txtfields[1]->setText(Lugar1);
    forma.txtfields[2]->setText(Lugar2);
    forma.txtfields[3]->setText(Chofer);
    if (!forma.Mostrar())
        return false;
    FechaEntrega = forma.txtfields[0]->text();
    Lugar1 = forma.txtfields[1]->text();
    Lugar2 = forma.txtfields[2]->text();
    Chofer = forma.txtfields[3]->text();
    return true;
}

void PasosGrabarVentana::PonListo(bool listo)
{
    if (f_.Vendrix1)
        f_.Vendrix1->control().listo = listo;
}

void PasosGrabarVentana::BloqueaPantalla(bool bloqueada)
{
    if (f_.FrmEnc)
        f_.FrmEnc->setEnabled(!bloqueada);
    if (f_.SSTab1)
        f_.SSTab1->setEnabled(!bloqueada);
    if (f_.Vendrix1) {
        auto& c = f_.Vendrix1->control();
        c.listo = !bloqueada;
        c.cancelarenabled = !bloqueada;
        c.grabarenabled = !bloqueada;
    }
    if (f_.LBLDetalle)
        f_.LBLDetalle->setText(bloqueada ? QStringLiteral("Actualizando base de datos... ") : QString());
    if (bloqueada)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void PasosGrabarVentana::Mensaje(const QString& texto)
{
    f_.cpte.pantalla.LBLDetalle = texto;
    if (f_.LBLDetalle)
        f_.LBLDetalle->setText(texto);
}

void PasosGrabarVentana::Toma() { f_.TomaComprobante(); }

void PasosGrabarVentana::Muestra() { f_.MuestraComprobante(); }

void PasosGrabarVentana::Inicializa(ventas::ComprobanteVenta&) { f_.Inicializa(); }

void PasosGrabarVentana::SeleccionaTC(ventas::ComprobanteVenta& cv, int indice)
{
    f_.SeleccionaTC(indice);
    f_.TomaComprobante();
    cv.DetalleAplicacion();
    f_.MuestraComprobante();
}

void PasosGrabarVentana::SeleccionaTicket(ventas::ComprobanteVenta&)
{
    f_.MnuComprobante1_Click(0);
    // The voucher takes the type the menu chose, so the repaint keeps it.
    f_.TomaComprobante();
}

void PasosGrabarVentana::ValidaCuenta(ventas::ComprobanteVenta&)
{
    // An account box the reset left empty has nothing to check; the cashier
    // types the next customer.
    if (QLineEdit* c = f_.caja(QStringLiteral("CUENTA")); c && !c->text().trimmed().isEmpty())
        f_.CampoValida(c);
}

void PasosGrabarVentana::AvisaBloqueoPedido(ventas::ComprobanteVenta&)
{
    QString observaciones;
    f_.VerificaBloqueoPedido(true, observaciones);
}

void PasosGrabarVentana::DescargarFormTotales(ventas::ComprobanteVenta&) { f_.DescargarFormTotales(); }

void PasosGrabarVentana::DevuelvePantalla()
{
    f_.pAceptar = true;
    f_.pCancelar = false;
    f_.Form_Unload();
}

void PasosGrabarVentana::Reinicia() { f_.Autollamada(); }

void PasosGrabarVentana::PreparaTotales(clsTotales& t)
{
    // A card surcharge accepted on the totals screen becomes this voucher's surcharge line.
    ModMediosDePago::InstalaRecargoTarjeta(Session::actual(), [&cv = f_.cpte](platform::Currency& ImporteTJT) {
        ventas::AgregoRegargo(cv, ImporteTJT);
    });
    if (PreparaTotalesVenta()) {
        PreparaTotalesVenta()(t);
        return;
    }
    if (!t.CreaFrmMvVTotales)
        t.CreaFrmMvVTotales = ventanas::FrmMvVentasTotales::Fabrica(Session::actual());
}

void GrabarComprobante(FrmMvVentas& f)
{
    ventas::ComprobanteVenta& cv = f.cpte;
    cv.mLimiteMemFac = f.mLimiteMemFac;
    cv.mCpteDesdeParametros = f.mCpteDeParametros;
    cv.mTieneImpresoraFiscal = cv.mTieneImpresoraFiscal || f.mHayImpresoraFiscal;
    PasosGrabarVentana pasos(f);
    cv.GRABAR(pasos);
    f.mReiniciando = f.mReiniciando || cv.mReiniciando;
    f.mGrabandoCpteAsociado = false;
}
