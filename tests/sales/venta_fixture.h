#pragma once
// A shop database with the voucher types of the sales screen, a voucher on
// the engine side and a view that records what the engine asks of the window.

#include "accounting/numeracion_fixture.h"
#include "sales/comprobante_venta.h"

#include <QStringList>
#include <vector>

namespace ventatest {

// The window as the engine sees it: tab positions and focus requests recorded.
class VistaRegistro : public ventas::VistaVenta {
public:
    struct Tab {
        QString nombre;
        int indice;
        int posicion;
    };
    std::vector<Tab> tabs;
    QStringList focos;
    int detalleOff = 0;
    QString grillasTC = QStringLiteral("(sin llamar)");
    QStringList tiposDeEgreso;   // base types that take stock out

    void PonTabIndex(const QString& nombre, int indice, int posicion) override { tabs.push_back({nombre, indice, posicion}); }
    void PonFoco(const QString& nombre, int indice) override { focos << nombre + QString::number(indice); }
    void DetalleOn(bool activar) override { if (!activar) ++detalleOff; }
    void InicializaGrillas(const QString& TC) override { grillasTC = TC; }
    bool EsEgresoStock(const QString& TC) override { return tiposDeEgreso.contains(TC); }

    // The position last given to a control, -1 when none.
    int posicion(const QString& nombre, int indice = -1) const
    {
        int p = -1;
        for (const Tab& t : tabs)
            if (t.nombre == nombre && t.indice == indice)
                p = t.posicion;
        return p;
    }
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
