#pragma once
// A voucher ready for its sales entry on the demo shop: the header, the save
// values the pre-save steps settle and the totals, set by hand so each test
// states the amounts it books. The batch the entry composes runs the way the
// save runs it (joined by CR, one call).

#include "sales/forms/tienda_demo.h"

#include "lookup/cuentas_configuracion.h"
#include "platform/basic/currency.h"
#include "sales/comprobante_venta.h"
#include "sales/save/grabacion_venta.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace asientotest {

using platform::Currency;

inline Currency pesos(const char* texto) { return Currency::fromDouble(QString::fromLatin1(texto).toDouble()); }

inline QString entradaTC(const char* descripcion, const char* codigo)
{
    return QString::fromUtf8(descripcion) + QString(30, u' ') + QString::fromLatin1(codigo);
}

class AsientoDemo : public ventastest::TiendaDemoVentas {
protected:
    AsientoDemo()
    {
        g = std::make_unique<ventas::GrabacionVenta>(cv);
        // These tests read every entry line: the demo's supplier entries
        // (an invoice and its pending credit note) are not theirs.
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        sesion->configuracion().gPeriodo = 2026;
        cv.CmbTC = {entradaTC("Factura", "FC"), entradaTC("Nota de Crédito", "NC"), entradaTC("Ticket", "TK"),
                    entradaTC("Factura por Cuenta y Orden", "FC")};
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid1.setRows(2);
        cv.MSFlexGrid2.setRows(2);
        cv.MSFlexGrid3.setRows(2);
        tipo("FC");
        condicion("1");
        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"));
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("1103010"));
        cv.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
        cv.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("VENTA MOSTRADOR"));
        g->SucNroLetra = QStringLiteral("000100000001A");
        g->MotivoVenta = QStringLiteral("   1");
        g->CuentaCliente = QStringLiteral("1103010");
        g->LibroIVA = true;
        g->Contabiliza = true;
        g->Cotiza = Currency::fromInt(1);
        g->MonedaComprobante = QStringLiteral("1");
        g->ListaDeSentencias.assign(1, QString());
    }

    // The base type and the type-list entry that goes with it.
    void tipo(const char* tc)
    {
        cv.CmbTCListIndex = cv.ObtieneIndexTC(QString::fromLatin1(tc));
        g->TC = QString::fromLatin1(tc);
        tc_ = g->TC;
    }
    // The customer's VAT condition in its four-character form.
    void condicion(const char* c) { g->CondicionIva = QString(4 - int(qstrlen(c)), u' ') + QString::fromLatin1(c); }

    clsTotales& tot() { return cv.totales(); }

    // The batch as the save runs it; false (with the error in the test output) when it fails.
    bool ejecutaLote()
    {
        QStringList partes;
        for (const QString& s : g->ListaDeSentencias)
            if (!s.trimmed().isEmpty())
                partes << s;
        if (partes.isEmpty())
            return true;
        const QString texto = partes.join(u'\r');
        const auto r = gDB().gCnn.Execute(texto);
        EXPECT_TRUE(r.ok) << texto.toStdString() << " -> "
                          << (gDB().gCnn.errors().Count() ? gDB().gCnn.errors().Item(0).Description.toStdString()
                                                          : std::string());
        return r.ok;
    }

    // The stored rows of the voucher's entry: "account|side|amount" in sequence order.
    QStringList asiento(const QString& extra = {})
    {
        return filas(QStringLiteral("SELECT RTRIM(Cuenta), [DEBE-HABER], Importe") + extra
                     + QStringLiteral(" FROM MV_ASIENTOS WHERE TC = '%1' AND SUCURSAL = '0001' AND "
                                      "NUMERO = '00000001' AND LETRA = 'A' ORDER BY SECUENCIA")
                           .arg(tc_));
    }

    // The message boxes shown so far.
    QStringList mensajes() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            if (s.kind == QLatin1String("msgBox"))
                r << s.text;
        return r;
    }

    ventas::ComprobanteVenta cv{*sesion};
    std::unique_ptr<ventas::GrabacionVenta> g;
    QString tc_;
};

} // namespace asientotest
