// What the cashier shows and collects on an invoice printed by the fiscal
// printer is what the printer prints and what the books keep, on both of the
// printer's interfaces: letters A and B, internal taxes, the three VAT rates,
// discounts, weights and prices the printer cannot take whole. Each invoice is
// sold through the sale on the demo shop with the simulated printer and read
// back from the books and from the printer's memory.

#include "venta_fixture.h"

#include "support/comprobante_guardado.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <deque>
#include <iterator>
#include <random>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;
namespace mr = platform::ui::mr;
using comuntest::contains;

const char* const kControl = "EPSON TM-U220 AF";
const char* const kBiblioteca = "Epson TM - T900FA";

class FacturaImpresaComoCobrada : public VentaPorLaPuerta {
protected:
    FacturaImpresaComoCobrada() { sesion->configuracion().gMaxDto = Currency::fromInt(100); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(impresorFiscal());
        // Invoices and ticket-invoices of both letters go to the fiscal printer.
        facturasAlImpresorFiscal();
        // The library's largest ticket-invoice above every case's.
        configura(QStringLiteral("ImporteMaxTKFCFis"), QStringLiteral("100000"));
        configura(QStringLiteral("ImporteMaxTKFis"), QStringLiteral("100000"));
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

    // An invoice of letter A (the registered customer) or B (a final consumer):
    // on the control an invoice, on the library (which issues no other kind)
    // a ticket-invoice.
    std::unique_ptr<ventas::Venta> factura(bool biblioteca, bool letraA, const std::vector<Linea>& lineas)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QString::fromLatin1(biblioteca ? "TKFC" : letraA ? "FC" : "FC-C"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QString::fromLatin1(letraA ? "1103010" : "1103000"))) << vistos();
        EXPECT_EQ(v->encabezado().letra.trimmed(), QString::fromLatin1(letraA ? "A" : "B"));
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
    std::string memoriaFiscal() const
    {
        QJsonObject m = dispositivo->memory();
        m.remove(QStringLiteral("diario"));
        return QJsonDocument(m).toJson().toStdString();
    }

    // Pays what the TOTAL shows in cash, saves, and checks the stored voucher
    // and the printer's document against what was shown and collected.
    void cobraGrabaYComprueba(ventas::Venta& v)
    {
        pdv::test::LoMostrado visto;
        visto.total = v.totales().total;
        visto.cobrado = visto.total;
        EXPECT_TRUE(v.agregaPago(PagoVenta::Efectivo(visto.total))) << vistos();
        const int antes = documentos().size();
        const auto r = v.graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << memoriaFiscal();
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        ASSERT_EQ(documentos().size(), antes + 1) << memoriaFiscal();
        c.documentoFiscal = documentos().last().toObject();
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n"
                                      << pdv::test::Describe(c).toStdString() << "\n"
                                      << QJsonDocument(*c.documentoFiscal).toJson().toStdString();
    }
};

TEST_F(FacturaImpresaComoCobrada, EveryInvoicePrintsWhatWasShownAndCollected)
{
    struct Caso {
        const char* nombre;
        bool letraA;
        std::vector<Linea> lineas;
    };
    const Caso casos[] = {
        {"A galletitas con impuesto interno", true, {{"111", "1", "", ""}}},
        {"B galletitas con impuesto interno", false, {{"111", "3", "", ""}}},
        {"A pintura por 3", true, {{"110", "3", "", ""}}},
        {"A gaseosa al 27 %", true, {{"107", "2", "", ""}}},
        {"B gaseosa al 27 %", false, {{"107", "2", "", ""}}},
        {"B pesado, pintura y galletitas", false, {{"104", "0,048", "2118,14", ""}, {"110", "2,431", "", ""}, {"110", "1", "", ""}}},
        {"A arroz con descuento", true, {{"104", "3", "1374,45", "10"}}},
        {"B galletitas con descuento", false, {{"111", "2", "", "99"}}},
        {"A fideos a 980,3333", true, {{"105", "3", "", ""}}},
        {"A tres tasas", true, {{"112", "1", "", "99"}, {"00506", "0,941", "1247,49", ""}, {"101", "1", "", ""}, {"107", "1", "", ""}}},
    };
    for (const char* modelo : {kControl, kBiblioteca})
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(modelo) + ": " + caso.nombre);
            ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(modelo)));
            auto v = factura(QLatin1String(modelo) == QLatin1String(kBiblioteca), caso.letraA, caso.lineas);
            cobraGrabaYComprueba(*v);
        }
}

// A line the cashier gave no discount prints no discount, on a ticket as on
// an invoice of either letter, on both interfaces: the item's price goes
// without the line's internal taxes, which the printer adds beside it rounded
// apart as the sale rounded them (1,379 crackers at 876,43 are 1173,43 and
// 35,16 of taxes, 1208,59, where 876,43 x 1,379 makes 1208,60), and the price
// whose item is the line goes where the line's own price, of four decimals or
// times a weighed quantity, would land a cent away. Each prints what was shown,
// collected and stored, with the books' VAT per rate.
TEST_F(FacturaImpresaComoCobrada, AnUndiscountedLinePrintsNoDiscount)
{
    // The crackers' list price with four decimals (its internal taxes inside).
    ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 912.3457 WHERE IDARTICULO = '%1'")
                .arg(QStringLiteral("111").rightJustified(25, u' ')));
    const std::vector<Linea> casos[] = {
        {{"111", "1,379", "876,43", ""}},
        {{"111", "1,379", "", ""}},
        {{"111", "0,333", "", ""}, {"111", "2,5", "", ""}},
        {{"111", "7", "", ""}, {"105", "3", "", ""}},
        {{"111", "0,941", "1247,49", ""}, {"107", "1,001", "", ""}},
        {{"00506", "0,941", "1247,49", ""}, {"104", "0,048", "2118,14", ""}},
        {{"110", "2,431", "", ""}, {"111", "3", "", ""}},
    };
    for (const char* modelo : {kControl, kBiblioteca})
        for (const char* tipo : {"TK", "A", "B"})
            for (const auto& lineas : casos) {
                std::string nombre = std::string(modelo) + " " + tipo + ":";
                for (const Linea& l : lineas)
                    nombre += std::string(" ") + l.articulo + " x " + l.cantidad + (*l.precio ? " a " : "") + l.precio;
                SCOPED_TRACE(nombre);
                ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(modelo)));
                std::unique_ptr<ventas::Venta> v;
                if (QLatin1String(tipo) == QLatin1String("TK")) {
                    v = abreVenta();
                    EXPECT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
                    EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
                    for (const Linea& l : lineas) {
                        EXPECT_TRUE(v->agregaArticulo(QString::fromLatin1(l.articulo), QString::fromLatin1(l.cantidad)))
                            << vistos();
                        if (*l.precio) {
                            EXPECT_TRUE(v->cambiaPrecio(int(v->lineas().size()), QString::fromLatin1(l.precio)))
                                << vistos();
                        }
                    }
                } else {
                    v = factura(QLatin1String(modelo) == QLatin1String(kBiblioteca),
                                QLatin1String(tipo) == QLatin1String("A"), lineas);
                }
                ASSERT_NO_FATAL_FAILURE(cobraGrabaYComprueba(*v));
                const QJsonObject doc = documentos().last().toObject();
                EXPECT_TRUE(doc.value(QStringLiteral("descuentos")).toArray().isEmpty())
                    << QJsonDocument(doc).toJson().toStdString();
            }
}

// A ticket with the crackers on the library prints their internal taxes apart,
// outside the VAT base, as the control and the invoices do: the printer's
// internal taxes are the books', its VAT per rate the VAT book's, its total
// the stored one.
TEST_F(FacturaImpresaComoCobrada, ALibraryTicketPrintsItsInternalTaxesApart)
{
    ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(kBiblioteca)));
    auto v = abreVenta();
    EXPECT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
    EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
    EXPECT_TRUE(v->agregaArticulo(QStringLiteral("111"), QStringLiteral("3"))) << vistos();
    EXPECT_TRUE(v->agregaArticulo(QStringLiteral("101"), QStringLiteral("1"))) << vistos();
    ASSERT_NO_FATAL_FAILURE(cobraGrabaYComprueba(*v));
    const QJsonObject doc = documentos().last().toObject();
    const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
    // 3 x 25,50 of taxes, kept apart by the printer as by the books.
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(doc.value(QStringLiteral("internos")).toString()), Currency::fromRaw(765000));
    EXPECT_EQ(c.impuestosInternos, Currency::fromRaw(765000));
    const QList<QStringList> items = dispositivo->journalCalls(QStringLiteral("ImprimirItem"));
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front().value(5), QStringLiteral("1"));
    EXPECT_EQ(items.front().value(6), QStringLiteral("25,5000"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(doc.value(QStringLiteral("total")).toString()), c.importe);
    // The VAT book of the ticket's entry, rate by rate.
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT LIVA_ALICIVA, LIVA_IMPIVA FROM MV_ASIENTOS WHERE LTRIM(TC) = 'TK' AND SUCURSAL "
                                 "+ NUMERO + LETRA = '")
                  + v->ultimoComprobante() + QStringLiteral("' AND LIVA_TOTAL <> 0");
    gDB().AbrirRecordset(sql, rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(rs.Fields(1).Value().toText()).abs(),
              sesion->gObjUtil().ValorMoneda(doc.value(QStringLiteral("ivaPorTasa")).toObject().value(QStringLiteral("21.00")).toString()))
        << QJsonDocument(doc).toJson().toStdString();
}

// A task prints what it charges, its hours at its hourly rate, not an hour
// of it: on both interfaces and letters, alone and among article lines at
// the three rates, the printed invoice is what was shown and collected and
// its VAT per rate the books'.
TEST_F(FacturaImpresaComoCobrada, ATaskPrintsWhatItCharges)
{
    struct Tarea {
        const char* codigo;
        const char* duracion;
        const char* valorHora;   // typed over the task's, or empty
    };
    struct Caso {
        const char* nombre;
        std::vector<Tarea> tareas;
        std::vector<Linea> lineas;
    };
    const Caso casos[] = {
        {"tres cuartos de hora", {{"72", "0:45", ""}}, {}},
        {"dos tareas y una línea", {{"72", "0:45", ""}, {"71", "1:35", ""}}, {{"105", "4,650", "2812,75", "7"}}},
        {"tarea a su valor, tres tasas e internos", {{"71", "2:43", "6762,52"}},
         {{"101", "4", "7721,75", ""}, {"107", "3", "", "47"}, {"112", "2", "", ""}, {"111", "1,379", "", "10"}}},
    };
    for (const char* modelo : {kControl, kBiblioteca})
        for (const bool letraA : {true, false})
            for (const Caso& caso : casos) {
                SCOPED_TRACE(std::string(modelo) + (letraA ? " A: " : " B: ") + caso.nombre);
                ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(modelo)));
                auto v = factura(QLatin1String(modelo) == QLatin1String(kBiblioteca), letraA, caso.lineas);
                for (const Tarea& t : caso.tareas) {
                    ASSERT_TRUE(v->agregaTarea(QString::fromLatin1(t.codigo), QString::fromLatin1(t.duracion),
                                               QString::fromLatin1(t.valorHora)))
                        << vistos();
                }
                ASSERT_NO_FATAL_FAILURE(cobraGrabaYComprueba(*v));
            }
}

// A VAT rate the library has no code for (5 %) is refused before the sale is
// stored, printed or collected, with what to do; the control, whose rate is
// a figure, prints it.
TEST_F(FacturaImpresaComoCobrada, ARateTheLibraryCannotCarryRefusesTheSaleBeforeAnythingHappens)
{
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 5 WHERE IdArticulo = '%1'")
                .arg(QStringLiteral("102").rightJustified(25, u' ')));
    const QString mensaje = QStringLiteral(
        "La impresora fiscal no puede imprimir el IVA del 5,00 % de este comprobante: solo imprime las alícuotas de "
        "27 %, 21 %, 10,5 % y las líneas exentas. Cambie la alícuota de IVA de esos artículos, o emita el comprobante "
        "en una impresora fiscal que la imprima.");
    for (const bool letraA : {true, false}) {
        SCOPED_TRACE(letraA ? "A" : "B");
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(kBiblioteca)));
        auto v = factura(true, letraA, {{"101", "1", "", ""}, {"102", "2", "", ""}});
        EXPECT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        const QString guardados = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));
        const QString recibos = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'RC'"));
        const int antes = documentos().size();
        dialogos().expectMsgBox(mensaje, mr::OK, QStringLiteral("Error en Impresora Fiscal!"))
            .expectMsgBox(contains(QStringLiteral("El comprobante ha sido cancelado")), mr::OK);
        const auto r = v->graba();
        EXPECT_FALSE(r);
        dialogos().verify();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), guardados);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'RC'")), recibos);
        EXPECT_EQ(documentos().size(), antes);
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
        QStringList llamadas = dispositivo->journalFunctions();
        EXPECT_FALSE(llamadas.contains(QStringLiteral("ImprimirItem")));
        dispositivo->clearJournal();
    }
    ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(kControl)));
    auto v = factura(false, true, {{"101", "1", "", ""}, {"102", "2", "", ""}});
    cobraGrabaYComprueba(*v);
}

// Invoices of several lines at several rates, with internal taxes, typed
// prices, weights and discounts (seeded), on both interfaces and both
// letters: every one prints what was shown and collected, and the books keep
// the printer's VAT rate by rate.
TEST_F(FacturaImpresaComoCobrada, InvoicesOfSeveralLinesAndRatesPrintAndKeepTheSameMoney)
{
    std::mt19937 azar(11);
    const char* articulos[] = {"101", "102", "103", "104", "105", "107", "110", "111", "112", "00506"};
    for (int n = 0; n < 24; ++n) {
        const bool biblioteca = n % 2 == 1;
        const bool letraA = n % 4 < 2;
        SCOPED_TRACE(n);
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal(QString::fromLatin1(biblioteca ? kBiblioteca : kControl)));
        std::vector<Linea> lineas;
        // The lines point into these texts: a deque keeps them where they are as it grows.
        std::deque<std::string> textos;
        const int cuantas = 1 + static_cast<int>(azar() % 5);
        for (int i = 0; i < cuantas; ++i) {
            const char* a = articulos[azar() % std::size(articulos)];
            textos.push_back(QLatin1String(a) == QLatin1String("00506") ? "0," + std::to_string(100 + azar() % 899)
                                                                       : std::to_string(1 + azar() % 3));
            const char* q = textos.back().c_str();
            const char* precio = "";
            if (azar() % 3 == 0) {
                textos.push_back(std::to_string(100 + azar() % 2000) + "," + std::to_string(10 + azar() % 90));
                precio = textos.back().c_str();
            }
            const char* dto = "";
            if (azar() % 2 == 0) {
                textos.push_back(std::to_string(1 + azar() % 40));
                dto = textos.back().c_str();
            }
            lineas.push_back({a, q, precio, dto});
        }
        auto v = factura(biblioteca, letraA, lineas);
        // Below the printer's largest ticket-invoice.
        if (v->totales().total > Currency::fromInt(90000))
            continue;
        ASSERT_NO_FATAL_FAILURE(cobraGrabaYComprueba(*v));
    }
}

} // namespace
