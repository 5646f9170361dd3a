// The save command on the sales window. The save sequence is the sale's
// (ventas::Venta::graba); the window hands it the totals window the cashier
// types the payments on and runs the steps only a screen has (the delivery
// form, the restart), and paints the save's state from the sale's
// notification: the locked screen, the busy flag, the progress text.

#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/forms/frm_datos_reparto.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/corvprint2/progreso.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/save/grabacion_venta.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/consultas_comprobantes.h"

#include <QApplication>
#include <QCoreApplication>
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

ventas::PuertosVenta FrmMvVentas::PuertosDeLaVentana()
{
    // Built before the window's controls: each port reaches the window only when called.
    ventas::PuertosVenta p;
    p.pantalla = this;
    // The progress window the lookups and the fiscal printing show.
    if (Session::instalada())
        p.progreso = &Session::actual().objeto<CorvPrint2::Progreso>();
    p.claveSupervisor = [this] { return PideClaveSupervisor(); };
    p.consultaComprobantes = [this]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return DialogoComprobantes ? DialogoComprobantes() : nullptr;
    };
    p.consultaBonos = [this]() -> std::unique_ptr<DialogoConsultaBonos> {
        return DialogoBonos ? DialogoBonos() : nullptr;
    };
    p.eventos = [] { QCoreApplication::processEvents(); };
    p.preparaGrabacion = [this](ventas::GrabacionVenta& g) {
        if (PreparaGrabacion)
            PreparaGrabacion(g);
    };
    // The cashier types the payments on the totals window, which shows those
    // the sale already holds; a test's totals factory replaces it.
    p.totales = [](clsTotales& t) {
        if (!PreparaTotalesVenta())
            return false;
        PreparaTotalesVenta()(t);
        return true;
    };
    p.pantallaCobro = [](pagos::PantallaCobro::AlMostrar alMostrar) -> std::unique_ptr<pagos::PantallaCobro> {
        return std::make_unique<ventanas::FrmMvVentasTotales>(Session::actual(), nullptr, std::move(alMostrar));
    };
    return p;
}

void FrmMvVentas::Graba()
{
    PreparaGrabacion = PreparaGrabacionVenta();
    const bool grabada = venta->graba().hecho();
    mReiniciando = mReiniciando || cpte.mReiniciando;
    mGrabandoCpteAsociado = false;
    // The next voucher starts at the code box, as the ticket shortcut leaves it.
    if (grabada && TxtAux1Caja)
        TxtAux1Caja->setFocus();
    // The credit note of received coupons goes on with the next dates.
    if (cpte.mModoNCBonos && grabada)
        CargaBonosRecepcionados();
}

bool FrmMvVentas::DatosReparto(QString& FechaEntrega, QString& Lugar1, QString& Lugar2, QString& Chofer)
{
    FrmDatosReparto forma(this);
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

void FrmMvVentas::PonListo(bool listo)
{
    if (Vendrix1)
        Vendrix1->control().listo = listo;
}

void FrmMvVentas::BloqueaPantalla(bool bloqueada)
{
    if (FrmEnc)
        FrmEnc->setEnabled(!bloqueada);
    if (SSTab1)
        SSTab1->setEnabled(!bloqueada);
    if (Vendrix1) {
        auto& c = Vendrix1->control();
        c.listo = !bloqueada;
        c.cancelarenabled = !bloqueada;
        c.grabarenabled = !bloqueada;
    }
    if (lblDetalle)
        lblDetalle->setText(bloqueada ? QStringLiteral("Actualizando base de datos... ") : QString());
    // The band's text is the sale's: the save's end puts the terminal-server
    // line back (Mensaje).
    if (LblMsj)
        PintaLblMsj(bloqueada);
    if (bloqueada)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void FrmMvVentas::Mensaje(const QString& texto)
{
    // The save's progress ("ABRIR CAJON DINERO", "GRABANDO DATOS... ESPERE..")
    // shows at once, before the step that follows it runs.
    if (LblMsj) {
        LblMsj->setText(texto);
        mLblMsjPintado = texto;
        LblMsj->repaint();
    }
    // The large label under the code box carries the same progress; the
    // save's end empties it and puts the terminal-server line back on the
    // band at once, so that no "GRABANDO" stays over the messages of a print
    // that failed.
    if (LBLDetalle) {
        LBLDetalle->setText(cpte.pantalla.LBLDetalle);
        LBLDetalle->repaint();
    }
}

void FrmMvVentas::AvisaBloqueoPedido()
{
    QString observaciones;
    VerificaBloqueoPedido(true, observaciones);
}

void FrmMvVentas::DevuelvePantalla()
{
    pAceptar = true;
    pCancelar = false;
    Form_Unload();
}

void FrmMvVentas::Reinicia() { Autollamada(); }
