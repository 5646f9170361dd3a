// What the cashier shows and collects on a ticket is what the fiscal printer
// prints and what the books keep: a line with a discount or a price the
// printer cannot take whole, a printer that ends above the ticket, three VAT
// rates. Each ticket is sold through the sale on the demo shop with the
// simulated printer and read back from the books and from the printer's memory.

#include "support/importe_print.h"
#include "venta_fixture.h"

#include "support/comprobante_guardado.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iterator>
#include <random>


namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

class TiqueImpresoComoCobrado : public VentaPorLaPuerta {
protected:
    TiqueImpresoComoCobrado() { sesion->configuracion().gMaxDto = Currency::fromInt(100); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(impresorFiscal());
        // An internal tax of 25,50 a unit on the crackers, a third VAT rate on the soda.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'")
                    .arg(QStringLiteral("111").rightJustified(25, u' ')));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 27 WHERE IdArticulo = '%1'")
                    .arg(QStringLiteral("107").rightJustified(25, u' ')));
        // A list price with four decimals.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 980.3333 WHERE IDARTICULO = '%1'")
                    .arg(QStringLiteral("105").rightJustified(25, u' ')));
    }

    struct Linea {
        const char* articulo;
        const char* cantidad;
        const char* precio;      // typed over the list's, or empty
        const char* descuento;   // percent, or empty
    };

    std::unique_ptr<ventas::Venta> tique(std::initializer_list<Linea> lineas)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        int n = 0;
        for (const Linea& l : lineas) {
            ++n;
            EXPECT_TRUE(v->agregaArticulo(QString::fromLatin1(l.articulo), QString::fromLatin1(l.cantidad))) << vistos();
            if (*l.precio) {
                EXPECT_TRUE(v->cambiaPrecio(n, QString::fromLatin1(l.precio))) << vistos();
            }
            if (*l.descuento) {
                EXPECT_TRUE(v->cambiaDescuento(n, QString::fromLatin1(l.descuento))) << vistos();
            }
        }
        return v;
    }

    QJsonArray documentos() const { return dispositivo->memory().value(QStringLiteral("documentos")).toArray(); }
    Currency impreso(const QJsonValue& v) const { return sesion->gObjUtil().ValorMoneda(v.toString()); }
    Currency pagado(const QJsonObject& doc) const
    {
        Currency suma;
        for (const auto& p : doc.value(QStringLiteral("pagos")).toArray())
            suma += impreso(p.toObject().value(QStringLiteral("importe")));
        return suma;
    }
    std::string memoriaFiscal() const { return QJsonDocument(dispositivo->memory()).toJson().toStdString(); }

    // Pays `cobrado` in cash and saves; the stored voucher with the printer's document.
    pdv::test::ComprobanteGuardado cobraYGraba(ventas::Venta& v, const Currency& cobrado)
    {
        EXPECT_TRUE(v.agregaPago(PagoVenta::Efectivo(cobrado))) << vistos();
        const int antes = documentos().size();
        const auto r = v.graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << memoriaFiscal();
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        if (documentos().size() == antes + 1)
            c.documentoFiscal = documentos().last().toObject();
        return c;
    }

    // The printer's VAT per rate and the books' (the header's two columns and the VAT book's third).
    QMap<QString, Currency> ivaImpreso(const QJsonObject& doc) const
    {
        QMap<QString, Currency> r;
        const QJsonObject porTasa = doc.value(QStringLiteral("ivaPorTasa")).toObject();
        for (auto it = porTasa.begin(); it != porTasa.end(); ++it)
            if (!impreso(it.value()).isZero())
                r[sesion->gObjUtil().ValorMoneda(it.key()).toString()] += impreso(it.value());
        return r;
    }
    // The books' VAT per rate: the VAT book of the ticket's entry, which holds all three.
    QMap<QString, Currency> ivaLibros(const ventas::Venta& v)
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT LIVA_ALICIVA, LIVA_IMPIVA, LIVA_ALICIVA2, LIVA_IMPIVA2, LIVA_ALICIVA3, "
                                     "LIVA_IMPIVA3 FROM MV_ASIENTOS WHERE LTRIM(TC) = 'TK' AND SUCURSAL + NUMERO + "
                                     "LETRA = '")
                      + v.ultimoComprobante() + QStringLiteral("' AND LIVA_TOTAL <> 0 ORDER BY Secuencia");
        gDB().AbrirRecordset(sql, rs);
        QMap<QString, Currency> r;
        if (rs.State() == 0 || rs.Eof())
            return r;
        const auto monto = [&](int i) { return sesion->gObjUtil().ValorMoneda(rs.Fields(i).Value().toText()).abs(); };
        for (int i = 0; i < 6; i += 2)
            if (!monto(i + 1).isZero())
                r[monto(i).toString()] += monto(i + 1);
        return r;
    }
};

// A line's discount, a price of more decimals than the printer takes, an
// internal tax: the ticket prints the total the cashier showed and collected,
// and the books keep it with no adjustment to the printer's figures.
TEST_F(TiqueImpresoComoCobrado, EachLinePrintsTheAmountShownAndCollected)
{
    struct Caso {
        const char* nombre;
        Linea linea;
        const char* total;   // what the cashier shows, when the case fixes it
    };
    const Caso casos[] = {
        {"arroz a 1374,45 con 10 %", {"104", "3", "1374,45", "10"}, "3711.02"},
        {"galletitas con impuesto interno al 99 %", {"111", "2", "", "99"}, ""},
        {"tomate pesado a 1247,49 con 7 %", {"00506", "0,941", "1247,49", "7"}, ""},
        {"harina al 99 %", {"112", "1", "", "99"}, "8.90"},
        {"fideos a 980,3333", {"105", "3", "", ""}, ""},
        {"arroz a 1650 con 12,5 %", {"104", "3", "", "12,5"}, "4331.25"},
    };
    for (const auto& [modelo, caso] : [&] {
             std::vector<std::pair<QString, Caso>> r;
             for (const char* m : {"EPSON TM-U220 AF", "Epson TM - T900FA"})
                 for (const auto& c : casos)
                     r.emplace_back(QString::fromLatin1(m), c);
             return r;
         }()) {
        SCOPED_TRACE(modelo.toStdString() + ": " + caso.nombre);
        // The library's ticket item takes internal taxes inside its price with
        // nothing telling them apart, and the printer taxes them whole.
        if (modelo.contains(QLatin1String("T900")) && QLatin1String(caso.linea.articulo) == QLatin1String("111"))
            continue;
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(modelo));
        auto v = tique({caso.linea});
        const Currency mostrado = v->totales().total;
        if (*caso.total) {
            EXPECT_EQ(mostrado, Currency::fromDouble(QString::fromLatin1(caso.total).toDouble()).roundHalfEven(2));
        }
        const auto c = cobraYGraba(*v, mostrado);
        ASSERT_TRUE(c.documentoFiscal) << memoriaFiscal();
        const QJsonObject doc = *c.documentoFiscal;
        EXPECT_EQ(impreso(doc.value(QStringLiteral("total"))), mostrado) << QJsonDocument(doc).toJson().toStdString();
        EXPECT_EQ(c.importe, mostrado);
        EXPECT_GE(pagado(doc), impreso(doc.value(QStringLiteral("total"))));
        EXPECT_EQ(ivaImpreso(doc), ivaLibros(*v)) << QJsonDocument(doc).toJson().toStdString() << "\n"
                                                      << pdv::test::Describe(c).toStdString();
        pdv::test::LoMostrado visto;
        visto.total = mostrado;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    }
}

// The printer ends a cent above the ticket: the books take the printer's
// total, and the payment the printer is sent covers it, so the document is
// not left paid short (the printer refuses to close it).
TEST_F(TiqueImpresoComoCobrado, APrinterAboveTheTicketIsPaidInFull)
{
    dispositivo->setSubtotalDifference(QStringLiteral("0.01"));
    auto v = tique({{"104", "1", "", ""}});
    const Currency mostrado = v->totales().total;
    ASSERT_EQ(mostrado, Currency::fromInt(1650));
    const auto c = cobraYGraba(*v, mostrado);
    ASSERT_TRUE(c.documentoFiscal) << memoriaFiscal();
    const QJsonObject doc = *c.documentoFiscal;
    const Currency total = impreso(doc.value(QStringLiteral("total")));
    EXPECT_EQ(total, Currency::fromRaw(16500100));
    EXPECT_EQ(c.importe, total);
    EXPECT_GE(pagado(doc), total) << QJsonDocument(doc).toJson().toStdString();
    pdv::test::LoMostrado visto;
    visto.total = total;
    const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
}

// Three VAT rates on one ticket (10,5 %, 21 % and 27 %): the books keep the
// printer's VAT, rate by rate, the third rate's too.
TEST_F(TiqueImpresoComoCobrado, ThreeVatRatesAreKeptAsPrinted)
{
    auto v = tique({{"112", "1", "", "99"}, {"00506", "0,941", "1247,49", ""}, {"101", "1", "", ""}, {"107", "1", "", ""}});
    const Currency mostrado = v->totales().total;
    const auto c = cobraYGraba(*v, mostrado);
    ASSERT_TRUE(c.documentoFiscal) << memoriaFiscal();
    const QJsonObject doc = *c.documentoFiscal;
    EXPECT_EQ(impreso(doc.value(QStringLiteral("total"))), mostrado);
    EXPECT_EQ(c.importe, mostrado);
    EXPECT_EQ(c.iva + c.iva2 + c.iva3Libro, impreso(doc.value(QStringLiteral("iva"))))
        << QJsonDocument(doc).toJson().toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    const QMap<QString, Currency> libros = ivaLibros(*v);
    EXPECT_EQ(libros.size(), 3);
    EXPECT_EQ(ivaImpreso(doc), libros) << QJsonDocument(doc).toJson().toStdString() << "\n"
                                       << pdv::test::Describe(c).toStdString();
    EXPECT_GE(pagado(doc), impreso(doc.value(QStringLiteral("total"))));
}

} // namespace

namespace {

// Tickets of several lines at several rates, some discounted, some at a
// typed price, some weighed (seeded): every one prints the total shown and
// collected, and the books keep the printer's VAT rate by rate.
TEST_F(TiqueImpresoComoCobrado, TicketsOfSeveralLinesAndRatesPrintAndKeepTheSameMoney)
{
    std::mt19937 azar(7);
    const char* articulos[] = {"101", "102", "103", "104", "105", "107", "110", "111", "112", "00506"};
    for (int n = 0; n < 25; ++n) {
        SCOPED_TRACE(n);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        const int lineas = 2 + static_cast<int>(azar() % 5);
        for (int i = 1; i <= lineas; ++i) {
            const QString a = QString::fromLatin1(articulos[azar() % std::size(articulos)]);
            const QString q = a == QLatin1String("00506") ? QStringLiteral("0,%1").arg(100 + azar() % 899)
                                                          : QString::number(1 + azar() % 3);
            ASSERT_TRUE(v->agregaArticulo(a, q)) << vistos();
            if (azar() % 3 == 0) {
                ASSERT_TRUE(v->cambiaPrecio(i, QStringLiteral("%1,%2").arg(100 + azar() % 2000).arg(azar() % 100, 2, 10,
                                                                                                    QLatin1Char('0'))))
                    << vistos();
            }
            if (azar() % 2 == 0) {
                ASSERT_TRUE(v->cambiaDescuento(i, QString::number(1 + azar() % 40))) << vistos();
            }
            // Below the printer's largest ticket.
            if (v->totales().total > Currency::fromInt(15000))
                break;
        }
        const Currency mostrado = v->totales().total;
        const auto c = cobraYGraba(*v, mostrado);
        ASSERT_TRUE(c.documentoFiscal) << memoriaFiscal();
        const QJsonObject doc = *c.documentoFiscal;
        EXPECT_EQ(impreso(doc.value(QStringLiteral("total"))), mostrado);
        EXPECT_EQ(c.importe, mostrado);
        EXPECT_GE(pagado(doc), mostrado);
        EXPECT_EQ(ivaImpreso(doc), ivaLibros(*v)) << QJsonDocument(doc).toJson().toStdString() << "\n"
                                                  << pdv::test::Describe(c).toStdString();
    }
}

} // namespace
