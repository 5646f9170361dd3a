// The commands on the voucher as a whole: every source (the toolbar's hot
// keys, the menus, the side buttons) ends here with the command word.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "db/forms/frm_input_contrasenia.h"
#include "fiscal/forms/prn_fiscal.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "sales/venta/arranque_venta.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QLabel>
#include <QLineEdit>

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// The supervisor password typed in the password box, for the sale to check;
// none when the box was cancelled.
std::optional<QString> FrmMvVentas::PideClaveSupervisor()
{
    FrmInputContrasenia caja(this);
    caja.ImgCandado->show();
    iIngresarContra = true;
    mCajaContrasenia = caja.txtfields;
    caja.txtfields->clear();
    caja.iAcepto = false;
    Session::actual().services.dialogs->showModal(caja, QStringLiteral("FrmInputContrasenia"));
    iIngresarContra = false;
    mCajaContrasenia = nullptr;
    if (!caja.iAcepto)
        return std::nullopt;
    return caja.txtfields->text();
}

void FrmMvVentas::Vendrix1_click(const QString& Boton)
{
    auto& s = Session::actual();
    platform::toolbar::Vendrix& control = Vendrix1->control();

    mPrecioForzadoAnalizado = false;
    if (!control.listo) {
        // A press while a save runs is refused once; the next one is served.
        s.services.dialogs->msgBox(QStringLiteral("PROCESANDO ESPERE...!"), mb::OkOnly + mb::Information,
                                   QStringLiteral("ATENCION"));
        control.listo = true;
        return;
    }
    const QString comando = Boton.toUpper();
    // A command on the whole voucher leaves an open cell first, as Esc does:
    // the cell then shows what the line charges, and the command meets no
    // editor over a grid it empties. The lookup answers into the cell instead.
    if (comando != QLatin1String("CONSULTAR"))
        DejaCeldasAbiertas();

    // Error 5 (a focus move on a screen already hidden, for one) is passed over;
    // anything else goes to the helper library's error box.
    const platform::ErrorReporter reportar = [](const platform::VbError& e, const QString& rutina) {
        if (e.Number() == 5)
            return mr::Ignore;
        return Session::actual().gObjUtil().TratarError(e, -1, rutina);
    };
    bool terminado = false;
    const auto enfoca = [&] {
        if (TxtAux1Caja && TxtAux1Caja->isEnabled())
            TxtAux1Caja->setFocus();
    };

    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("Vendrix1_click"), platform::TrapStyle::Report, reportar)
            .run({
                [&] {
                    if (comando == QLatin1String("GRABAR"))
                        control.listo = false;
                },
                [&] { mGrabandoCpteAsociado = false; },
                [&] {
                    if (comando == QLatin1String("GRABAR")) {
                        // Every way out of the save sequence leaves the toolbar ready.
                        Graba();
                    } else if (comando == QLatin1String("CONSULTAR")) {
                        CmdConsultar();
                    } else if (comando == QLatin1String("REPORTE")) {
                        Rt_PrnFiscal::MuestraUtilidadesFiscales(s);
                    } else if (comando == QLatin1String("CERRAR")) {
                        terminado = true;
                        // The sale asks what abandoning its voucher asks.
                        if (!ventas::EdicionVenta(*venta).confirmaAbandono())
                            return platform::Flow::Exit;
                        if (ventas::ArranqueVenta(*venta).desdeParametros()) {
                            // The opener gets the screen back, hidden, as abandoned.
                            pAceptar = false;
                            pCancelar = true;
                        }
                        // Hides the screen in command-line mode; otherwise ends
                        // the session and the program.
                        Form_Unload();
                    } else if (comando == QLatin1String("CANCELAR")) {
                        terminado = true;
                        // The sale asks, logs the abandonment, drops its voucher
                        // and starts one of the same type; the screen repaints
                        // from its notification.
                        if (!venta->abandona())
                            return platform::Flow::Exit;
                        enfoca();
                        control.listo = true;
                    }
                    // NUEVO, BORRAR, PLANILLA and unknown words: nothing more.
                    return platform::Flow::Next;
                },
                [&] {
                    if (!terminado)
                        enfoca();
                },
            });
    if (r.leftOnError)
        control.listo = true;
}
