// Entry on and off: the screen either waits for a voucher (the type list and
// NUEVO, CERRAR usable) or holds one (boxes, GRABAR, CANCELAR). The same pass
// lays out what depends on the chosen type: applied-voucher boxes, the load
// toolbar, the VAT-exemption boxes and the tabs.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/widgets/vendrix_widget.h"
#include "session/session_state.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

namespace {

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

void FrmMvVentas::DetalleOn(bool On)
{
    auto& v = Vendrix1->control();
    auto& p = cpte.pantalla;
    const auto habilita = [&](const char* campo, bool valor) {
        if (ventas::CampoVenta* c = cpte.campo(QLatin1String(campo)))
            c->Enabled = valor;
    };

    // 1. the entry switch
    if (On)
        v.planillaenabled = true;
    for (auto& c : cpte.txtfields)
        c.Enabled = On && !cpte.mEncabezadoBloqueado;
    if (!On)
        FrmEnc->setEnabled(true);
    v.cerrarenabled = !On;
    v.grabarenabled = On;
    v.borrarenabled = false;
    v.cancelarenabled = On;
    v.nuevoenabled = !On;
    habilita("Fecha", On);
    habilita("IdCond_Cpra_Vta", On);

    // 2. the type list; the loan modes fix the type
    if (!cpte.mEnComodato)
        CmbTC->setEnabled(!On);

    // 3.
    p.TbrCargaCpteEnabled = On;
    TbarImp->setEnabled(On);
    v.reporteenabled = true;

    // 4. applied voucher
    const bool aplicable = FNTC() != QLatin1String("FC");
    habilita("AP_SUCURSAL", aplicable);
    habilita("AP_NUMERO", aplicable);
    habilita("AP_LETRA", aplicable);

    // 5. load toolbar
    {
        const QString tc = FNTC();
        p.TbrCargaCpteVisible = tc == QLatin1String("NP") || tc == QLatin1String("TKFC") || tc == QLatin1String("RM")
                                || tc == QLatin1String("FP") || tc == QLatin1String("FC");
        auto& b = p.TbrCargaCpteBoton;
        b[5] = b[6] = false;
        if (FNTC() == QLatin1String("RM")) {
            b[2] = b[3] = false;
        } else if (FNTC() == QLatin1String("FC")) {
            b[5] = b[6] = true;
            if (igual(cpte.texto(QStringLiteral("Cuenta")), cpte.mCuentaCtroDist))
                b[4] = false;
        } else if (FNTC() == QLatin1String("NP")) {
            b[2] = b[3] = b[4] = false;
        } else {
            b[3] = b[4] = true;
        }
        if (cpte.mCuentaYOrden) {
            p.TbrCargaCpteVisible = true;
            p.TbrCargaCpteEnabled = true;
            b[5] = true;
            b[4] = b[3] = b[2] = b[1] = false;
        }
    }

    // 6. detail and observations
    FrmDetalle->setEnabled(On);
    FrmObserv->setEnabled(On);
    habilita("Concepto", On);

    // 7. VAT exemption: proformas carry no VAT unless the shop says otherwise
    p.ChkServiciosExentos = p.ChkInsumosExentos = p.ChkOtrosExentos = false;
    if ((FNTC() == QLatin1String("NCFP") || FNTC() == QLatin1String("FP")) && !cpte.mRobaIvaProforma)
        p.ChkServiciosExentos = p.ChkInsumosExentos = p.ChkOtrosExentos = true;

    // 8. tabs; an advance invoice has only other concepts
    FNTC();
    if (cpte.mEsFacturaAnticipo) {
        p.TbrCargaCpteVisible = false;
        p.SolapaVisible = {false, false, true};
    } else {
        p.SolapaVisible = {cpte.mVerSolapaServicios, cpte.mVerSolapaArticulos, cpte.mVerSolapaOConceptos};
    }

    // 9. rights and configuration; 10. the point of sale. The surcharge right
    // is the user's as DatosUsuario read it: a Null column grants it.
    habilita("PorcRecargo", mRecargos);
    habilita("CLASEPR", Session::actual().configuracion().gVModificaCPrecio);
    habilita("IDLISTA", mModificaListaPrecios);
    habilita("SUCURSAL", false);

    MuestraComprobante();
}
