// Sales through the sale's front door on a session that was never installed as
// the program's: every routine the sale reaches must be handed the session.
// This program sees and links nothing of Qt Widgets and starts no application
// object, so a window or a global session anywhere on the way fails it.

#include "sales/venta/venta_fixture.h"

#include "support/comprobante_guardado.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace {

using platform::Currency;
using ventas::PagoVenta;

class VentaSinSesion : public ventatest::VentaPorLaPuerta {
protected:
    VentaSinSesion() : VentaPorLaPuerta(false) {}

    // A read of the global session anywhere on the sale's way fails the test,
    // also where an error trap swallowed the error the read raised.
    void TearDown() override
    {
        EXPECT_EQ(Session::lecturasSinSesion(), lecturasAlEmpezar)
            << "the sale reached for the program's session instead of the one it was handed";
        VentaPorLaPuerta::TearDown();
    }
    const std::int64_t lecturasAlEmpezar = Session::lecturasSinSesion();

    // The stored voucher whole; `fiscal` is the printer's document when it went to one, held
    // against the books.
    void compruebaGuardado(ventas::Venta& v, const Currency& total, int lineas, std::optional<QJsonObject> fiscal)
    {
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        ASSERT_TRUE(c.existe) << v.ultimoTipo().toStdString() << " " << v.ultimoComprobante().toStdString();
        EXPECT_EQ(c.importe, total) << pdv::test::Describe(c).toStdString();
        EXPECT_EQ(int(c.lineas.size()), lineas) << pdv::test::Describe(c).toStdString();
        c.documentoFiscal = std::move(fiscal);
        pdv::test::LoMostrado visto;
        visto.total = total;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    }
};

// An invoice B of three lines paid by card in three instalments and a ticket of
// three lines on the simulated fiscal printer, sold alternately on one session
// that Session::actual() does not know.
TEST_F(VentaSinSesion, AnInvoiceByCardAndAFiscalTicketAreSoldAndStoredWhole)
{
    ASSERT_FALSE(Session::instalada());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());

    auto factura = abreVenta();
    auto tique = abreVenta();
    ASSERT_TRUE(factura->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(factura->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(factura->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_EQ(factura->encabezado().letra, QStringLiteral("B"));
    ASSERT_TRUE(tique->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(tique->ponCliente(QStringLiteral("1103000"))) << vistos();

    const char* deLaFactura[] = {"104", "105", "101"};
    const char* delTique[] = {"7798000100013", "2000501012500", "3*104"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(factura->agregaArticulo(QString::fromLatin1(deLaFactura[i]))) << deLaFactura[i] << ": " << vistos();
        ASSERT_TRUE(tique->agregaArticulo(QString::fromLatin1(delTique[i]))) << delTique[i] << ": " << vistos();
    }
    ASSERT_EQ(factura->lineas().size(), 3u);
    ASSERT_EQ(tique->lineas().size(), 3u);

    const Currency neto = factura->totales().total;
    const Currency totalTique = tique->totales().total;
    ASSERT_GT(neto, Currency());
    ASSERT_GT(totalTique, Currency());
    ASSERT_TRUE(factura->agregaPago(PagoVenta::Tarjeta(QStringLiteral("VI"), 3, QStringLiteral("4509950123456789"),
                                                       QStringLiteral("778"), QStringLiteral("A1"))))
        << vistos();
    ASSERT_TRUE(tique->agregaPago(PagoVenta::Efectivo(totalTique))) << vistos();

    const auto grabadoTique = tique->graba();
    ASSERT_TRUE(grabadoTique) << grabadoTique.mensaje().toStdString() << " | " << vistos();
    const auto grabadaFactura = factura->graba();
    ASSERT_TRUE(grabadaFactura) << grabadaFactura.mensaje().toStdString() << " | " << vistos();
    EXPECT_FALSE(Session::instalada());

    // The printer closed one document, the ticket; the invoice went to no printer. The
    // plan of three instalments carries 10 %.
    const QJsonArray documentos = dispositivo->memory().value(QStringLiteral("documentos")).toArray();
    ASSERT_EQ(documentos.size(), 1) << QJsonDocument(dispositivo->memory()).toJson().toStdString();
    EXPECT_EQ(factura->ultimoTipo().trimmed(), QStringLiteral("FC"));
    EXPECT_EQ(tique->ultimoTipo().trimmed(), QStringLiteral("TK"));
    compruebaGuardado(*factura, (neto + Currency::fromRaw(neto.raw() / 10)).roundHalfEven(2), 3, std::nullopt);
    compruebaGuardado(*tique, totalTique, 3, documentos.last().toObject());
    // The card's row on the receipt keeps the masked number and the plan.
    EXPECT_EQ(filas(QStringLiteral("SELECT TJ_NroSocio, TJ_Cuotas FROM MV_ASIENTOS WHERE TC = 'CBCT' AND CUENTA = "
                                   "'1101004'")),
              QStringList{QStringLiteral("450995******6789|3")});
}

// A read of the global session inside a trap that passes over a failing step
// leaves no error behind, and is still counted: the check above sees it.
TEST(LecturaSinSesion, IsCountedEvenWhenATrapSwallowsItsError)
{
    ASSERT_FALSE(Session::instalada());
    const std::int64_t antes = Session::lecturasSinSesion();
    bool siguio = false;
    platform::ErrorTrap(QStringLiteral("Plantada"), platform::TrapStyle::SkipStep)
        .run({[] { Session::actual(); }, [&] { siguio = true; }});
    EXPECT_TRUE(siguio);
    EXPECT_EQ(Session::lecturasSinSesion(), antes + 1);
}

} // namespace
