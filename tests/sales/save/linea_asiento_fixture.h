#pragma once
// A voucher on the sales screen ready to write entry rows: header boxes
// filled, totals set, the types FC and NC in the voucher books, one save run
// with an entry started. Statements of the batch run on the test database and
// are read back from MV_ASIENTOS.

#include "sales/venta_fixture.h"

#include "platform/basic/number.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <QDateTime>
#include <memory>

namespace lineatest {

using platform::Currency;

inline Currency pesos(const char* texto) { return *platform::number::parseCurrency(QString::fromLatin1(texto)); }

class LineaAsiento : public ventatest::Venta {
protected:
    LineaAsiento()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        libro(QStringLiteral("FC"), 0, QStringLiteral("A"), {{QStringLiteral("A")}});
        libro(QStringLiteral("NC"), 0, QStringLiteral("A"), {{QStringLiteral("A")}});
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 6, 15), QTime(18, 30, 5)); });

        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("15/06/2026"));
        cv.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("  Venta de mostrador  "));
        cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("7"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral(" C001 "));
        cv.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("O'Brien, Juan"));
        cv.ponTexto(QStringLiteral("DOCUMENTONUMERO"), QStringLiteral("20123456789"));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));

        clsTotales& t = cv.totales();
        t.mTotal = pesos("121");
        t.mNetoGravado = pesos("100");
        t.mNetoNoGravado = pesos("5");
        t.mImporteIVA = pesos("21");
        t.mImporteIVARec = pesos("2.5");
        t.mImporteIVA2 = pesos("1.25");
        t.mImporteIVA3 = pesos("0.75");
        t.mImpuestoInterno = pesos("3");
        t.mPercepcionIBrutos = pesos("4");
        t.mPercepcionIVA = pesos("6");
        t.mAlicIVA = QStringLiteral("21");
        t.mAlicIVARec = QStringLiteral("10,5");
        t.mAlicIVA2 = QStringLiteral("");
        t.mAlicIVA3 = QStringLiteral("27");

        g = std::make_unique<ventas::GrabacionVenta>(cv);
        g->TC = QStringLiteral("FC");
        g->MotivoVenta = QStringLiteral("1");
        g->CuentaCliente = QStringLiteral("C001");
        g->Cotiza = pesos("1");
        g->MonedaComprobante = QStringLiteral("1");
        empiezaAsiento();
    }

    void empiezaAsiento(bool cabeceraEscrita = false)
    {
        ventas::RegistroLineaAsiento& L = g->LineaAsiento;
        L.NumeroAsiento = 12;
        L.Secuencia = 0;
        L.CabeceraEscrita = cabeceraEscrita;
        L.Periodo = QStringLiteral("2026");
        L.TC = QStringLiteral("FCVA");
        L.Sucursal = QStringLiteral("0001");
        L.Numero = QStringLiteral("00000042");
        L.Letra = QStringLiteral("A");
        L.TipoReg = QStringLiteral("VTA");
    }

    // False: the row refused and the save stops.
    bool linea(const QString& cuenta, const Currency& importe, const QString& dh)
    {
        g->LineaAsiento.Cuenta = cuenta;
        g->LineaAsiento.Importe = importe;
        g->LineaAsiento.DebeHaber = dh;
        return g->AgregaLineaAsiento();
    }

    // The batch as the save runs it: every entry that holds text.
    void ejecutaLote()
    {
        for (const QString& s : g->ListaDeSentencias)
            if (!s.isEmpty())
                ejecuta(s);
    }

    // The statements of the batch that hold text.
    QStringList sentencias() const
    {
        QStringList r;
        for (const QString& s : g->ListaDeSentencias)
            if (!s.isEmpty())
                r << s;
        return r;
    }

    // Columns of the stored rows, in the order of their sequence.
    QStringList leidas(const QString& columnas)
    {
        return filas(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM MV_ASIENTOS ORDER BY SECUENCIA"));
    }

    std::unique_ptr<ventas::GrabacionVenta> g;
};

} // namespace lineatest
