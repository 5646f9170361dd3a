// The look-up command of the payment screen and the portfolio cheque that
// becomes a payment row; the rules are ModMediosDePago's, this file moves the
// focus and the boxes.

#include "payment/cheques.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "payment/valida_cheques.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"

#include <QLineEdit>
#include <QPushButton>

namespace vb = platform::vb;

namespace ventanas {

void FrmMvVentasTotales::InstalaCheques()
{
    if (CmdConsulta)
        connect(CmdConsulta, &QPushButton::clicked, this, [this] { CmdConsultar(); });
}

void FrmMvVentasTotales::AgregaCheque(QString& CodBanco, QString& NroCheque)
{
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(estado);
    ModMediosDePago::AgregaCheque(ctx, CodBanco, NroCheque);
    MuestraPagos();
}

void FrmMvVentasTotales::CmdConsultar()
{
    using Paso = ModMediosDePago::ResultadoConsulta::Paso;
    pagos::Control* activo = estado.mTextoActivo;
    if (!activo)
        return;
    QLineEdit* caja = activo == &estado.txtEdit2 ? txtEdit2
                      : activo == &estado.TxtAux1 ? TxtAux1
                      : activo == &estado.TxtAux2 ? TxtAux2
                                                  : nullptr;
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(estado);
    ModMediosDePago::ResultadoConsulta r;
    try {
        r = ModMediosDePago::ConsultaPorTag(ctx, activo->Tag);
    } catch (const platform::VbError&) {
        // As on the F5 key: a failing look-up ends the command, the screen goes on.
        return;
    }
    switch (r.Que) {
    case Paso::Nada:
        return;
    case Paso::ChequeAgregado: {
        // The editor is closed without writing its text: the serie cell keeps
        // the cheque's serie, and the row its data. The current cell then goes
        // to the payment code of the next row.
        activo->Text = r.Valor;
        estado.txtEdit2.Visible = false;
        if (txtEdit2)
            txtEdit2->hide();
        auto& g = MSFlexGrid2;
        if (g.Row() + 1 >= g.Rows())
            g.setRows(g.Row() + 2);
        g.setCurrentCell(g.Row() + 1, 0);
        Refrescar();
        MuestraPagos();
        return;
    }
    case Paso::Escribir:
        activo->Text = r.Valor;
        if (caja)
            caja->setText(r.Valor);
        break;
    case Paso::SoloConfirmar:
        break;
    }
    if (activo == &estado.txtEdit2 && txtEdit2) {
        estado.txtEdit2.Visible = true;
        txtEdit2->show();
        txtEdit2->setFocus();
        int enter = 13;
        txtEdit2_KeyDown(enter, 0);
    } else if (activo == &estado.TxtAux1) {
        int enter = 13;
        TxtAux1_KeyPress(enter);
    }
}

} // namespace ventanas
