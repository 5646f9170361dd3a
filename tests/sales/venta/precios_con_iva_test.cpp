// Shelf prices include VAT on letters B and C: what the cashier sees is what
// is charged, stored, entered and received, to the cent; net and VAT are
// worked back from that total, so they add up to it.

#include "support/importe_print.h"
#include "venta_fixture.h"

#include "support/azar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <iterator>


namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

class PreciosConIva : public VentaPorLaPuerta {
protected:
    // Every amount the books keep of one voucher, read back after the save.
    struct Libros {
        Currency cabecera, sumaLineas, neto, iva, debe, haber, recibo, aplicado;
        QString letraRecibo;
    };

    Libros libros(const QString& tc, const QString& id)
    {
        Libros l;
        const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = '") + tc + QStringLiteral("' AND IdComprobante = '")
                             + id + QStringLiteral("'");
        l.cabecera = importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte);
        l.neto = importe(QStringLiteral("SELECT NetoGravado + NetoNoGravado FROM V_MV_CPTE") + cpte);
        l.iva = importe(QStringLiteral("SELECT ImporteIVA + ImporteIVA2 FROM V_MV_CPTE") + cpte);
        l.sumaLineas = importe(QStringLiteral("SELECT SUM(Total) FROM V_MV_CPTEINSUMOS") + cpte);
        const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE LTRIM(TC) = '") + tc
                                + QStringLiteral("' AND SUCURSAL + NUMERO + LETRA = '") + id + QStringLiteral("'");
        l.debe = importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D'"));
        l.haber = importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H'"));
        const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = "
                                                    "'CBCT' AND LTRIM(TCO_ORIGEN) = '")
                                     + tc + QStringLiteral("' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '") + id
                                     + QStringLiteral("'"));
        l.letraRecibo = recibo.mid(12, 1);
        l.aplicado = importe(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + "
                                            "NUMERO + LETRA = '")
                             + recibo + QStringLiteral("'"));
        l.recibo = importe(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO "
                                          "+ LETRA = '")
                           + recibo + QStringLiteral("' AND [DEBE-HABER] = 'D'"));
        return l;
    }
};

TEST_F(PreciosConIva, YerbaAndRiceAreChargedStoredAndPostedAtWhatTheShelfShows)
{
    const Currency esperado = Currency::fromInt(5500);
    for (const char* tipo : {"FC-C", "TK"}) {
        SCOPED_TRACE(tipo);
        // The ticket goes to the workstation's fiscal printer.
        if (QLatin1String(tipo) == QLatin1String("TK"))
            ASSERT_NO_FATAL_FAILURE(impresorFiscal());
        auto venta = abreVenta();
        ASSERT_TRUE(venta->eligeTipo(QString::fromLatin1(tipo))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
        const QString letra = venta->encabezado().letra;
        const auto t = venta->totales();
        EXPECT_EQ(t.total, esperado);
        Currency neto = t.netoGravado + t.netoNoGravado, iva;
        for (const auto& a : t.iva)
            iva += a.iva;
        EXPECT_EQ(neto + iva, esperado);
        ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(t.total)));
        const auto grabada = venta->graba();
        ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
        const Libros l = libros(venta->ultimoTipo().trimmed(), venta->ultimoComprobante());
        EXPECT_EQ(l.cabecera, esperado);
        EXPECT_EQ(l.sumaLineas, esperado);
        EXPECT_EQ(l.neto + l.iva, esperado);
        // The invoice keeps 954,55 (5500 x 21 / 121); the ticket, what the printer made of it.
        if (QLatin1String(tipo) != QLatin1String("TK"))
            EXPECT_EQ(l.iva, Currency::fromRaw(9545500));
        EXPECT_EQ(l.debe, esperado);
        EXPECT_EQ(l.haber, esperado);
        EXPECT_EQ(l.recibo, esperado);
        EXPECT_EQ(l.aplicado, esperado);
        EXPECT_EQ(l.letraRecibo, letra);
        if (QLatin1String(tipo) != QLatin1String("TK"))
            continue;
        // The printer's ticket and the books agree on the total and the VAT,
        // and the ticket is stored as printed.
        const QJsonArray documentos = dispositivo->memory().value(QStringLiteral("documentos")).toArray();
        ASSERT_FALSE(documentos.isEmpty());
        const QJsonObject tique = documentos.last().toObject();
        const auto montoImpreso = [&](const char* campo) {
            return sesion->gObjUtil().ValorMoneda(tique.value(QLatin1String(campo)).toString());
        };
        EXPECT_EQ(montoImpreso("total"), l.cabecera);
        EXPECT_EQ(montoImpreso("iva"), l.iva);
        const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'TK' AND IdComprobante = '") + venta->ultimoComprobante()
                             + QStringLiteral("'");
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE") + cpte + QStringLiteral(" AND Impreso = 1")), QStringLiteral("1"));
    }
}

} // namespace

namespace {

// 200 invoices B drawn at random (a fixed seed, so a failing one can be found
// again): shelf prices with two decimals, quantities with three, articles of
// both rates, a line discount now and then. In every one the stored header,
// the sum of its stored lines and its net plus VAT are the same amount, and it
// is the total the cashier was shown.
TEST_F(PreciosConIva, TwoHundredRandomInvoicesBStoreAHeaderEqualToTheLinesAndToNetPlusVat)
{
    // Any shelf price is taken: a price below the list is no discount cap's business here.
    sesion->configuracion().gMaxDto = Currency::fromInt(100);
    const char* articulos[] = {"101", "102", "103", "105", "106", "109", "110", "112", "00501", "00504", "00506"};
    pdv::test::Azar azar(20261221);
    auto venta = abreVenta();
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
        const int lineas = 1 + int(azar(5));
        QStringList hecho;
        for (int i = 1; i <= lineas; ++i) {
            const QString codigo = QString::fromLatin1(articulos[azar(std::size(articulos))]);
            const QString cantidad = QString::number(1 + azar(9999)) .rightJustified(4, u'0');
            const QString enTexto = cantidad.left(1) + u'.' + cantidad.mid(1);
            ASSERT_TRUE(venta->agregaArticulo(codigo, enTexto)) << codigo.toStdString() << " " << vistos();
            // The quantity given is the line's, weighed articles included.
            ASSERT_EQ(venta->lineas().size(), std::size_t(i));
            EXPECT_DOUBLE_EQ(venta->lineas().back().cantidad.toDouble(), enTexto.toDouble()) << codigo.toStdString();
            const QString precio = QString::number(100 + azar(2000000));
            const QString precioTexto = precio.left(precio.size() - 2) + u'.' + precio.right(2);
            ASSERT_TRUE(venta->cambiaPrecio(i, precioTexto)) << vistos();
            QString dto;
            if (azar(3) == 0) {
                dto = QString::number(azar(200) / 10.0);
                ASSERT_TRUE(venta->cambiaDescuento(i, dto)) << vistos();
            }
            hecho << codigo + u' ' + enTexto + u'x' + precioTexto + u'-' + dto;
        }
        SCOPED_TRACE(hecho.join(QStringLiteral(", ")).toStdString());
        Currency sumaMostrada;
        for (const auto& l : venta->lineas())
            sumaMostrada += l.total;
        const auto t = venta->totales();
        EXPECT_EQ(t.total, sumaMostrada);
        ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(t.total)));
        const auto grabada = venta->graba();
        ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
        const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'FC' AND IdComprobante = '")
                             + venta->ultimoComprobante() + QStringLiteral("'");
        const Currency cabecera = importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte);
        EXPECT_EQ(cabecera, t.total);
        EXPECT_EQ(importe(QStringLiteral("SELECT SUM(Total) FROM V_MV_CPTEINSUMOS") + cpte), cabecera);
        EXPECT_EQ(importe(QStringLiteral("SELECT NetoGravado + NetoNoGravado + ImporteIVA + ImporteIVA2 "
                                         "FROM V_MV_CPTE")
                          + cpte),
                  cabecera);
        if (HasFailure())
            break;
    }
}

} // namespace
