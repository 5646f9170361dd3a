#pragma once
// A shop database with the voucher types of the sales screen, a voucher on
// the engine side, a view that records the steps the engine asks of a screen,
// and what the voucher holds for a screen to show (focus, tab order).

#include "accounting/numeracion_fixture.h"
#include "sales/comprobante_venta.h"

#include <QStringList>
#include <vector>

namespace ventatest {

// The screen's steps as the engine asks them: entry switched off, the grids laid out.
class VistaRegistro : public ventas::VistaVenta {
public:
    int detalleOff = 0;
    QString grillasTC = QStringLiteral("(sin llamar)");
    QStringList tiposDeEgreso;   // base types that take stock out

    void DetalleOn(bool activar) override { if (!activar) ++detalleOff; }
    void InicializaGrillas(const QString& TC) override { grillasTC = TC; }
    bool EsEgresoStock(const QString& TC) override { return tiposDeEgreso.contains(TC); }
};

class Venta : public numeraciontest::Numeracion {
protected:
    Venta()
    {
        sesion->gFechaOperativa = QStringLiteral("15/06/2026");
        configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        cv.setVista(&vista);
        cv.CmbTC = {entrada("Factura", "FC"),          entrada("Factura Contado", "FC-C"),
                    entrada("Remito", "RM"),           entrada("Remito Contado", "RM-C"),
                    entrada("Ticket", "TK"),           entrada("Ticket Factura", "TKFC"),
                    entrada("Nota de Pedidos", "NP"),  entrada("Factura Proforma", "FP"),
                    entrada("Factura Proforma Contado", "FP-C"), entrada("Factura por Cuenta y Orden", "FC"),
                    entrada("Factura y Remito", "FC-R"), entrada("Factura de Anticipo", "FC-A"),
                    entrada("Remito Transporte", "RM-T"), entrada("Nota de Crédito", "NC")};
        cv.mCondivaEmpresa = QStringLiteral("1");
    }

    static QString entrada(const char* descripcion, const char* codigo)
    {
        return QString::fromUtf8(descripcion) + QString(30, u' ') + QString::fromLatin1(codigo);
    }

    // Chooses the first entry whose code is `codigo` (or the entry by its description).
    void elige(const QString& codigo) { cv.CmbTCListIndex = cv.ObtieneIndexTC(codigo); }
    void eligeDescripcion(const QString& descripcion)
    {
        for (int i = 0; i < cv.CmbTC.size(); ++i)
            if (cv.CmbTC.at(i).startsWith(descripcion + QStringLiteral("  ")))
                cv.CmbTCListIndex = i;
    }

    // The control the rules asked the focus to last, as name and index
    // ("CmbTC-1", "txtfields3"); empty while none was asked.
    QString focoPedido() const
    {
        const auto& f = cv.estadoPantalla.foco;
        return f.veces > 0 ? f.valor.nombre + QString::number(f.valor.indice) : QString();
    }
    // The position the last tab-order pass gave a control, -1 when it moved none.
    int posicionTab(const QString& nombre, int indice = -1) const
    {
        int p = -1;
        for (const ventas::PosicionTab& t : cv.estadoPantalla.ordenTab.valor)
            if (t.nombre == nombre && t.indice == indice)
                p = t.posicion;
        return p;
    }

    // The shown message boxes' texts.
    QStringList mensajes() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            if (s.kind == QLatin1String("msgBox"))
                r << s.text;
        return r;
    }

    ventas::ComprobanteVenta cv{*sesion};
    VistaRegistro vista;
};

} // namespace ventatest
