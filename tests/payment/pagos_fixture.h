#pragma once
// The payment tab of the totals screen without its window: a fresh shop
// database with one payment account of each kind, the screen's engine state
// over a bare screen interface, the payment grid laid out with its 18 columns,
// and the window's own acts (focus, hide, drawer) recorded.

#include "common/sesion_comun.h"
#include "payment/acepta_pagos.h"
#include "payment/edicion_grilla_pagos.h"
#include "payment/estado_totales.h"
#include "payment/pagos_grilla.h"
#include "payment/totales_pagos.h"
#include "payment/valida_pagos.h"
#include "payment/valida_totales.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"

#include <QStringList>
#include <memory>

namespace pagostest {

using platform::Currency;
namespace colp = ModMediosDePago::col;

class PagosFixture : public comuntest::SesionComun {
protected:
    PagosFixture()
    {
        cuenta("1110001", "CAJA EFECTIVO", "1", "EF");
        cuenta("1110002", "TARJETA CREDITO", "2", "TJ");
        cuenta("1110003", "VALORES A DEPOSITAR", "3", "CH");
        cuenta("1110004", "RETENCION IVA", "4", "RI");
        cuenta("1110005", "RETENCION IIBB", "5", "RB");
        cuenta("1110006", "RETENCION GANANCIAS", "6", "RG");
        cuenta("1110007", "OTRAS RETENCIONES", "7", "RO");
        cuenta("1110008", "BANCO CUENTA PROPIA", "8", "CH", "BC");
        e = std::make_unique<pagos::EstadoTotales>(pantalla, *sesion);
        pagos::InstalaCasosCuentaImporte(*e);
        e->txtEdit2.Visible = false;  // as the grid's lay-out leaves it
        auto& g = grilla();
        g.setCols(18);
        g.setRows(2);
        g.setFixedRows(1);
        g.setFixedCols(0);
        g.setHeight(100000);
        g.setCurrentCell(1, 0);
        e->ventana.foco = [this](const QString& control) { focos << control; };
        ep.ocultar = [this] { ++ocultaciones; };
        ep.abrirCajon = [this] { ++cajones; };
        e->mMedioDePagoContado = QStringLiteral("1");
        e->Tab1Visible = true;
        e->TabActual = 1;
        // A taxed voucher: rates present, so the acceptance's VAT check passes.
        e->Texto(QStringLiteral("AlicIva")) = QStringLiteral("21");
        e->Texto(QStringLiteral("NetoGravado")) = QStringLiteral("100");
    }

    void cuenta(const char* codigo, const char* descripcion, const char* opcional, const char* medio,
                const char* vista = nullptr, const char* moneda = nullptr)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, "
                               "CodigoOpcional, MedioDePago, TIPOVISTA, Moneda) VALUES (%1, %2, 0, 0, 0, %3, %4, %5, %6)")
                    .arg(DB_Dll::SQLValue(QString::fromLatin1(codigo)),
                         DB_Dll::SQLValue(QString::fromLatin1(descripcion)),
                         DB_Dll::SQLValue(QString::fromLatin1(opcional)), DB_Dll::SQLValue(QString::fromLatin1(medio)),
                         vista ? DB_Dll::SQLValue(QString::fromLatin1(vista)) : QStringLiteral("NULL"),
                         moneda ? DB_Dll::SQLValue(QString::fromLatin1(moneda)) : QStringLiteral("NULL")));
    }

    platform::FlexGridModel& grilla() { return pantalla.MSFlexGrid2; }
    QString celda(int fila, int col) { return grilla().TextMatrix(fila, col); }
    Currency importe(const QString& texto) { return sesion->gObjUtil().ValorMoneda(texto); }
    QString F(const char* numero) { return e->Formatea(importe(QString::fromLatin1(numero))); }

    // A payment row as the entry boxes leave it.
    void fila(int f, const QString& codigo, const QString& monto, const QString& medio = {})
    {
        auto& g = grilla();
        if (g.Rows() <= f)
            g.setRows(f + 1);
        g.setTextMatrix(f, colp::Cpte, codigo);
        g.setTextMatrix(f, colp::Importe, monto);
        g.setTextMatrix(f, colp::AuxMedioDePago, medio);
    }

    // Back to one empty data row.
    void vacia()
    {
        grilla().setRows(2);
        for (int c = 0; c < grilla().Cols(); ++c)
            grilla().setTextMatrix(1, c, QString());
        grilla().setCurrentCell(1, 0);
    }

    void debitos(const QString& monto)
    {
        e->TxtTot_Debitos.Text = monto;
        e->Texto(QStringLiteral("total")) = monto;
    }

    // Types into the code box and presses Enter, as the cashier does.
    void codigo(const QString& texto)
    {
        e->TxtAux1.Text = texto;
        int enter = 13;
        pagos::TxtAux1_KeyPress(*e, ep, enter);
    }
    void monto(const QString& texto)
    {
        e->TxtAux2.Text = texto;
        int enter = 13;
        pagos::TxtAux2_KeyPress(*e, ep, enter);
    }
    void tecla(int codigoTecla, int shift = 0)
    {
        int k = codigoTecla;
        pagos::Form_KeyDown(*e, ep, k, shift);
    }

    PantallaTotales pantalla;
    std::unique_ptr<pagos::EstadoTotales> e;
    pagos::EstadoPagos ep;
    QStringList focos;
    int ocultaciones = 0;
    int cajones = 0;
};

} // namespace pagostest
