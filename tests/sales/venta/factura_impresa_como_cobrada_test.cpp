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

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

const char* const kControl = "EPSON TM-U220 AF";
const char* const kBiblioteca = "Epson TM - T900FA";

class FacturaImpresaComoCobrada : public VentaPorLaPuerta {
protected:
    FacturaImpresaComoCobrada() { sesion->configuracion().gMaxDto = Currency::fromInt(100); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(impresorFiscal());
        // Invoices and ticket-invoices of both letters go to the fiscal printer.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC IN ('FC', 'TKFC')"));
        for (const char* tc : {"FC", "TKFC"})
            for (const char* letra : {"A", "B"})
                ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, "
                                       "CANTLINEAS, DestinoDefault) VALUES ('%1', '%2', NULL, '', '1', 0, "
                                       "'Controlador Fiscal: EPSON')")
                            .arg(QLatin1String(tc), QLatin1String(letra)));
        // The library's largest ticket-invoice above every case's.
        configura(QStringLiteral("ImporteMaxTKFCFis"), QStringLiteral("100000"));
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

    // This workstation's printer record names `modelo`: the control, or the library's model.
    void modeloImpresora(const QString& modelo)
    {
        ModGlobal::RegistroImpresoraFiscal r;
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = modelo;
        r.Puerto = QStringLiteral("COM3");
        QFile f(ModGlobal::ArchivoImpresorasFiscales());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.aBytes());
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
            ASSERT_NO_FATAL_FAILURE(modeloImpresora(QString::fromLatin1(modelo)));
            auto v = factura(QLatin1String(modelo) == QLatin1String(kBiblioteca), caso.letraA, caso.lineas);
            cobraGrabaYComprueba(*v);
        }
}

} // namespace
