// The same sale made by different paths stores the same money, and what the
// cashier was shown is what the books keep, on every letter: weights given as
// the quantity, a quantity typed before or after the code, letter A on a shop
// whose prices include VAT, internal taxes, loads from delivery notes and
// their consolidation. Every stored voucher is read back and checked whole.

#include "venta_fixture.h"

#include "support/comprobante_guardado.h"
#include "voucher/consultas_comprobantes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

Currency pesos(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class ImporteCualquierCamino : public VentaPorLaPuerta {
protected:
    ImporteCualquierCamino() { sesion->configuracion().gMaxDto = Currency::fromInt(100); }

    // Saved in cash; the stored voucher read back and checked against what was shown.
    pdv::test::ComprobanteGuardado grabaYLee(ventas::Venta& v, bool conRecibo = true)
    {
        pdv::test::LoMostrado visto;
        visto.conRecibo = conRecibo;
        return cobraYLee(v, visto);
    }

    std::unique_ptr<ventas::Venta> ventaB()
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        EXPECT_EQ(v->encabezado().letra, QStringLiteral("B"));
        return v;
    }
    std::unique_ptr<ventas::Venta> ventaA()
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        EXPECT_EQ(v->encabezado().letra, QStringLiteral("A"));
        return v;
    }
    // Article `id` carries `impuesto` of internal taxes a unit, in the master (the lists read it there).
    void conImpuestoInterno(const QString& id, const QString& impuesto)
    {
        const QString clave = id.rightJustified(25, u' ');
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = %1 WHERE IdArticulo = '%2'").arg(impuesto, clave));
    }
};

// A weighed article, a whole article bought by the hundred at half price and a
// fractional one: each path the cashier has to give the quantity makes the
// same line, the same total and the same stored voucher.
TEST_F(ImporteCualquierCamino, EveryWayOfGivingTheQuantityChargesTheSame)
{
    struct Caso {
        const char* nombre;
        const char* articulo;
        const char* cantidad;
        const char* descuento;
        const char* total;
    };
    const Caso casos[] = {
        {"queso al peso", "00501", "0,750", "", "7350"},
        {"yerba por cien a mitad de precio", "101", "100", "50", "192500"},
        {"harina fraccionada", "112", "1,456", "", "1295.84"},
    };
    using Camino = std::function<bool(ventas::Venta&, const QString&, const QString&)>;
    const std::pair<const char*, Camino> caminos[] = {
        {"n*codigo", [](ventas::Venta& v, const QString& a, const QString& n) {
             return bool(v.agregaArticulo(n + u'*' + a));
         }},
        {"codigo y cantidad", [](ventas::Venta& v, const QString& a, const QString& n) {
             return bool(v.agregaArticulo(a, n));
         }},
        {"codigo, luego la cantidad", [](ventas::Venta& v, const QString& a, const QString& n) {
             return v.agregaArticulo(a) && v.cambiaCantidad(1, n);
         }},
    };
    for (const Caso& caso : casos) {
        for (const auto& [nombreCamino, camino] : caminos) {
            SCOPED_TRACE(std::string(caso.nombre) + " / " + nombreCamino);
            auto v = ventaB();
            ASSERT_TRUE(camino(*v, QString::fromLatin1(caso.articulo), QString::fromLatin1(caso.cantidad))) << vistos();
            if (*caso.descuento)
                ASSERT_TRUE(v->cambiaDescuento(1, QString::fromLatin1(caso.descuento))) << vistos();
            const auto lineas = v->lineas();
            ASSERT_EQ(lineas.size(), 1u);
            EXPECT_DOUBLE_EQ(lineas[0].cantidad.toDouble(), QString::fromLatin1(caso.cantidad).replace(u',', u'.').toDouble());
            EXPECT_EQ(lineas[0].total, pesos(caso.total));
            EXPECT_EQ(v->totales().total, pesos(caso.total));
            const auto c = grabaYLee(*v);
            EXPECT_EQ(c.importe, pesos(caso.total));
        }
    }
}

// Letter A on a shop whose prices include VAT charges the shelf price, as B does.
TEST_F(ImporteCualquierCamino, LetterAChargesTheShelfPrice)
{
    const struct {
        const char* articulo;
        const char* cantidad;
        const char* total;
    } casos[] = {{"70001", "1", "100"}, {"101", "1", "3850"}, {"112", "3", "2670"}, {"00501", "0,750", "7350"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.articulo);
        auto v = ventaA();
        ASSERT_TRUE(v->agregaArticulo(QString::fromLatin1(caso.articulo), QString::fromLatin1(caso.cantidad))) << vistos();
        ASSERT_EQ(v->lineas().size(), 1u);
        EXPECT_EQ(v->lineas()[0].total, pesos(caso.total));
        EXPECT_EQ(v->totales().total, pesos(caso.total));
        const auto c = grabaYLee(*v);
        EXPECT_EQ(c.importe, pesos(caso.total));
    }
}

// Internal taxes are inside the line total the screen shows, whole or fractional.
TEST_F(ImporteCualquierCamino, InternalTaxesAreInsideTheLineTotalShown)
{
    conImpuestoInterno(QStringLiteral("111"), QStringLiteral("25.5"));
    const struct {
        const char* cantidad;
        const char* total;
    } casos[] = {{"2", "2300"}, {"1,5", "1725"}, {"0,333", "382.95"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cantidad);
        auto v = ventaB();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("111"), QString::fromLatin1(caso.cantidad))) << vistos();
        ASSERT_EQ(v->lineas().size(), 1u);
        EXPECT_EQ(v->lineas()[0].precio, pesos("1150"));
        EXPECT_EQ(v->lineas()[0].total, pesos(caso.total));
        EXPECT_EQ(v->totales().total, pesos(caso.total));
        const auto c = grabaYLee(*v);
        EXPECT_EQ(c.importe, pesos(caso.total));
        EXPECT_EQ(c.impuestosInternos, Currency::fromDouble(25.5 * QString::fromLatin1(caso.cantidad).replace(u',', u'.').toDouble()).roundHalfEven(2));
    }
}

using ventatest::ConsultaQueElige;

// A delivery note of a letter-A customer billed by F8: the invoice stores its
// lines' amounts as a typed one would, and its TOTAL is the note's.
TEST_F(ImporteCualquierCamino, AnInvoiceLoadedFromADeliveryNoteOnLetterAStoresItsLines)
{
    auto remito = abreVenta();
    ASSERT_TRUE(remito->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(remito->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(remito->agregaArticulo(QStringLiteral("101"), QStringLiteral("2"))) << vistos();
    ASSERT_TRUE(remito->agregaArticulo(QStringLiteral("70001"), QStringLiteral("3"))) << vistos();
    ASSERT_TRUE(remito->graba()) << vistos();
    const QString nota = remito->ultimoComprobante();

    auto v = ventaA();
    consultaComprobantes = [nota]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<ConsultaQueElige>(nota);
    };
    ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
    ASSERT_EQ(v->lineas().size(), 2u);
    const Currency esperado = pesos("8000");
    EXPECT_EQ(v->totales().total, esperado);
    const auto c = grabaYLee(*v);
    EXPECT_EQ(c.importe, esperado);
    ASSERT_EQ(c.lineas.size(), 2u);
    for (const auto& l : c.lineas) {
        EXPECT_FALSE(l.importe.isZero()) << l.articulo.toStdString();
        EXPECT_FALSE(l.total.isZero()) << l.articulo.toStdString();
    }
}

// Tickets on the simulated fiscal printer: the printer's document and the
// books hold the same figures, whether the printer agreed with the sale to the
// cent or adjusted it, and the entry's sales line is the voucher's net.
TEST_F(ImporteCualquierCamino, TicketsOnTheFiscalPrinterAreStoredAsPrinted)
{
    conImpuestoInterno(QStringLiteral("111"), QStringLiteral("25.5"));
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    const struct {
        const char* nombre;
        const char* articulo;
        const char* cantidad;
        const char* precio;
        const char* descuento;
    } casos[] = {
        {"yerba y arroz", "101", "1", "", ""},
        {"impuesto interno con 99 %", "111", "2", "", "99"},
        {"impuesto interno sin descuento", "111", "2", "", ""},
        {"arroz a precio tecleado con 10 %", "104", "3", "1374,45", "10"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QString::fromLatin1(caso.articulo), QString::fromLatin1(caso.cantidad))) << vistos();
        if (*caso.precio)
            ASSERT_TRUE(v->cambiaPrecio(1, QString::fromLatin1(caso.precio))) << vistos();
        if (*caso.descuento)
            ASSERT_TRUE(v->cambiaDescuento(1, QString::fromLatin1(caso.descuento))) << vistos();
        if (QLatin1String(caso.articulo) == QLatin1String("101"))
            ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        const Currency mostrado = v->totales().total;
        ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(mostrado))) << vistos();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
        const QJsonArray docs = dispositivo->memory().value(QStringLiteral("documentos")).toArray();
        ASSERT_FALSE(docs.isEmpty());
        c.documentoFiscal = docs.last().toObject();
        pdv::test::LoMostrado visto;
        // What the printer printed is what the books keep; the cashier's figure may move by the adjustment.
        visto.total = c.importe;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString()
                                      << "\nmostrado " << mostrado.toString().toStdString();
        EXPECT_LE((c.importe - mostrado).abs(), Currency::fromInt(1));
    }
}

} // namespace

namespace {

// The fiscal printer issues a ticket only once the books can take it: what
// refuses the save refuses it before the printer opens a document, and a
// document the printer cancels leaves nothing in the books.
class TiqueQueNoSeGraba : public ImporteCualquierCamino {
protected:
    int filas(const QString& donde) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + donde).toInt(); }
    // The rows a ticket leaves: header, lines, entry, receipt and its applications.
    QList<int> rastro()
    {
        return {filas(QStringLiteral("V_MV_CPTE WHERE LTRIM(TC) IN ('TK', 'CBCT')")),
                filas(QStringLiteral("V_MV_CPTEINSUMOS WHERE LTRIM(TC) = 'TK'")),
                filas(QStringLiteral("MV_ASIENTOS WHERE LTRIM(TC) IN ('TK', 'CBCT')")),
                filas(QStringLiteral("MV_APLICACION WHERE LTRIM(TC) = 'CBCT'")),
                filas(QStringLiteral("V_MV_STOCK WHERE LTRIM(TC) = 'TK'"))};
    }
    std::unique_ptr<ventas::Venta> tique()
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"), QStringLiteral("3"))) << vistos();
        EXPECT_TRUE(v->cambiaPrecio(1, QStringLiteral("1374,45"))) << vistos();
        EXPECT_TRUE(v->cambiaDescuento(1, QStringLiteral("10"))) << vistos();
        EXPECT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        return v;
    }
    QJsonArray documentos() const { return dispositivo->memory().value(QStringLiteral("documentos")).toArray(); }
    int cancelados() const
    {
        return dispositivo->memory().value(QStringLiteral("estadoDia")).toObject().value(QStringLiteral("cancelados")).toInt();
    }
    void espera(const QString& parte)
    {
        services.scripted->expectMsgBox(testsupport::TextMatcher::containing(parte), platform::ui::mr::OK);
    }
};

// Without a rounding account the receipt could not follow the printer's
// cents: the save is refused before the printer is asked for anything.
TEST_F(TiqueQueNoSeGraba, ARefusalOfTheSaveComesBeforeThePrinterOpensADocument)
{
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    configura(QStringLiteral("CompraCuentaRedondeo"), QString());
    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QString());
    const QList<int> antes = rastro();
    auto v = tique();
    espera(QStringLiteral("falta la cuenta de redondeo"));
    EXPECT_FALSE(v->graba());
    services.scripted->verify();
    EXPECT_TRUE(documentos().isEmpty()) << QJsonDocument(dispositivo->memory()).toJson().toStdString();
    EXPECT_EQ(cancelados(), 0);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_EQ(rastro(), antes);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

// The printer's subtotal 1,50 away from the ticket, beyond the limit of 1,00:
// the document is cancelled on the printer and the books keep nothing of it.
TEST_F(TiqueQueNoSeGraba, BeyondThePrintersLimitTheDocumentIsCancelledAndNothingIsStored)
{
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    dispositivo->setSubtotalDifference(QStringLiteral("1.50"));
    const QList<int> antes = rastro();
    auto v = tique();
    espera(QStringLiteral("difiere del total del comprobante"));
    espera(QStringLiteral("El comprobante ha sido cancelado"));
    const auto rechazo = v->graba();
    EXPECT_FALSE(rechazo);
    EXPECT_TRUE(rechazo.mensaje().endsWith(QStringLiteral("El comprobante ha sido cancelado"))) << rechazo.mensaje().toStdString();
    services.scripted->verify();
    EXPECT_TRUE(documentos().isEmpty()) << QJsonDocument(dispositivo->memory()).toJson().toStdString();
    EXPECT_EQ(cancelados(), 1);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_EQ(rastro(), antes);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // The printer agrees again: the same ticket is printed and stored once.
    dispositivo->setSubtotalDifference(QString());
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(documentos().size(), 1);
    auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
    c.documentoFiscal = documentos().last().toObject();
    pdv::test::LoMostrado mostrado;
    mostrado.total = c.importe;
    const QStringList faltas = pdv::test::FaltasDelComprobante(c, mostrado);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    EXPECT_EQ(filas(QStringLiteral("V_MV_CPTEINSUMOS WHERE LTRIM(TC) = 'TK'")), antes.at(1) + 1);
}

// The ticket of 3711,02 a printer that works it two cents below prints as
// 3711,00: the books' rewrite to the printer's figures fails where it writes
// the lines, the entry or the receipt. The printer still holds the document open then: it is cancelled,
// nothing is stored, and the same ticket saved again is printed and stored
// once, its header, lines, entry and receipt on the printer's figures.
TEST_F(TiqueQueNoSeGraba, ARewriteToThePrintersFiguresThatFailsCancelsTheDocumentAndStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    dispositivo->setSubtotalDifference(QStringLiteral("-0.02"));
    const QString archivo = QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite"));
    const struct {
        const char* donde;
        const char* disparador;
    } casos[] = {
        {"las líneas", "BEFORE UPDATE ON V_MV_CPTEINSUMOS"},
        {"el asiento", "BEFORE DELETE ON MV_ASIENTOS"},
        {"el recibo", "BEFORE UPDATE ON MV_APLICACION"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.donde);
        const QList<int> antes = rastro();
        const int impresos = documentos().size();
        const int cancelaciones = cancelados();
        auto v = tique();
        const Currency mostrado = v->totales().total;
        ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("CREATE TRIGGER falla_ajuste %1 BEGIN SELECT "
                                                                  "RAISE(ABORT, 'falla de prueba'); END")
                                                       .arg(QLatin1String(caso.disparador))),
                  QString());
        espera(QStringLiteral("falla de prueba"));
        espera(QStringLiteral("El comprobante ha sido cancelado"));
        const auto rechazo = v->graba();
        EXPECT_FALSE(rechazo);
        EXPECT_TRUE(rechazo.mensaje().endsWith(QStringLiteral("El comprobante ha sido cancelado")))
            << rechazo.mensaje().toStdString();
        services.scripted->verify();
        EXPECT_EQ(documentos().size(), impresos) << QJsonDocument(dispositivo->memory()).toJson().toStdString();
        EXPECT_EQ(cancelados(), cancelaciones + 1);
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
        EXPECT_EQ(rastro(), antes);
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
        EXPECT_EQ(v->totales().total, mostrado);

        ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("DROP TRIGGER falla_ajuste")), QString());
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        ASSERT_EQ(documentos().size(), impresos + 1);
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
        c.documentoFiscal = documentos().last().toObject();
        EXPECT_NE(c.importe, mostrado) << "the printer adjusted nothing";
        pdv::test::LoMostrado impreso;
        impreso.total = c.importe;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, impreso);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    }
}

} // namespace

namespace {

// The header's two VAT columns on an invoice of two rates: the first column
// holds the rate that came first and its VAT, the second the other, each
// worked back from the lines of its rate; on letter A as on B.
TEST_F(ImporteCualquierCamino, TheHeadersTwoVatColumnsHoldEachRateAndItsVat)
{
    const struct {
        const char* nombre;
        bool letraA;
        const char* primero;
        const char* segundo;
        const char* alic;
        const char* iva;
        const char* alic2;
        const char* iva2;
    } casos[] = {
        // 3850 at 21 % holds 668,18 of VAT; 2300 at 10,5 % holds 218,55.
        {"B, 21 primero", false, "101", "110", "21", "668.18", "10.5", "218.55"},
        {"B, 10,5 primero", false, "110", "101", "10.5", "218.55", "21", "668.18"},
        {"A, 21 primero", true, "101", "110", "21", "668.18", "10.5", "218.55"},
        {"A, 10,5 primero", true, "110", "101", "10.5", "218.55", "21", "668.18"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto v = caso.letraA ? ventaA() : ventaB();
        ASSERT_TRUE(v->agregaArticulo(QString::fromLatin1(caso.primero))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QString::fromLatin1(caso.segundo))) << vistos();
        const auto c = grabaYLee(*v);
        EXPECT_EQ(c.importe, pesos("6150"));
        const QString cabecera = QStringLiteral(" FROM V_MV_CPTE WHERE LTRIM(TC) = '%1' AND IdComprobante = '%2' AND "
                                                "IdComplemento = 0")
                                     .arg(v->ultimoTipo().trimmed(), v->ultimoComprobante());
        EXPECT_EQ(importe(QStringLiteral("SELECT AlicIva") + cabecera), pesos(caso.alic));
        EXPECT_EQ(importe(QStringLiteral("SELECT ImporteIVA") + cabecera), pesos(caso.iva));
        EXPECT_EQ(importe(QStringLiteral("SELECT AlicIva2") + cabecera), pesos(caso.alic2));
        EXPECT_EQ(importe(QStringLiteral("SELECT ImporteIVA2") + cabecera), pesos(caso.iva2));
        EXPECT_EQ(importe(QStringLiteral("SELECT NetoGravado") + cabecera), pesos("5263.27"));
    }
}

} // namespace
