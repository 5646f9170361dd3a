// The commands on the voucher as a whole: every source (the toolbar's hot
// keys, the menus, the side buttons) ends here with the command word.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "common/registro_acciones.h"
#include "db/forms/frm_input_contrasenia.h"
#include "fiscal/forms/prn_fiscal.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QLabel>
#include <QLineEdit>

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

const QString kAbandonar = QStringLiteral("¿Realmente desea abandonar la carga de datos?");

// Asks the supervisor password in the password box. True when it was given
// and is right; a wrong one is told, a cancelled box says nothing. The stored
// password may be the hashed form or the clear text of older settings; letter
// case counts either way.
bool PideClaveSupervisor(FrmMvVentas& f)
{
    auto& s = Session::actual();
    FrmInputContrasenia caja(&f);
    caja.ImgCandado->show();
    f.iIngresarContra = true;
    caja.txtfields->clear();
    caja.iAcepto = false;
    s.services.dialogs->showModal(caja, QStringLiteral("FrmInputContrasenia"));
    f.iIngresarContra = false;
    if (!caja.iAcepto)
        return false;
    if (s.gObjUtil().VerificarClave(caja.txtfields->text().trimmed(), f.gClaveCancelarTPV))
        return true;
    s.services.dialogs->msgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mb::OkOnly + mb::Critical,
                               QStringLiteral("ATENCION"));
    return false;
}

bool ConfirmaAbandono()
{
    return Session::actual().services.dialogs->msgBox(kAbandonar, mb::YesNo + mb::Question + mb::DefaultButton2,
                                                      QStringLiteral("Aviso al Operador"))
           == mr::Yes;
}

} // namespace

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
    const platform::Currency total = cpte.mTotales ? cpte.mTotales->mTotal : platform::Currency();
    const platform::Currency cero;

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
                        // A negative running total is a voucher on screen as well.
                        if (!gClaveCancelarTPV.isEmpty() && total != cero && !PideClaveSupervisor(*this))
                            return platform::Flow::Exit;
                        if (!ConfirmaAbandono())
                            return platform::Flow::Exit;
                        if (venta->desdeParametros()) {
                            // The opener gets the screen back, hidden, as abandoned.
                            pAceptar = false;
                            pCancelar = true;
                        }
                        // Hides the screen in command-line mode; otherwise ends
                        // the session and the program.
                        Form_Unload();
                    } else if (comando == QLatin1String("CANCELAR")) {
                        terminado = true;
                        if (!gClaveCancelarTPV.isEmpty() && total != cero && !PideClaveSupervisor(*this))
                            return platform::Flow::Exit;
                        if (!ConfirmaAbandono())
                            return platform::Flow::Exit;
                        QString texto = total.toString() + QStringLiteral(" / Cancelcion autorizada ");
                        ModGlobal::RegistraIngresoComprobante(QString(), QString(), texto, false, false);
                        // The sale drops its voucher and starts one of the same
                        // type; the screen repaints from its notification.
                        venta->anula();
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
