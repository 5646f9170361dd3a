/*
 * Takes a receipt the whole way from tables to paper: the fixture's rows are staged by genera,
 * printed by ImprimirComprobante into a captured view, turned into a PDF and read back as text.
 * The staging has to come first, because its rows and parameters are what the print call uses.
 */
#include "../platform/report/widgets/pdf_texto.h"
#include "platform/report/painting.h"
#include "printing/imprimir_comprobante.h"
#include "recibo_imp_fixture.h"

using namespace imprimirtest;

namespace {

class ReciboImpreso : public ReciboBase {};

TEST_F(ReciboImpreso, ThePreparedReceiptComesOutAsAPdfWithCompanyAmountAndWords)
{
    // The entry balances: 1000 in cash plus 266.2 by card make the 1266.2 applied to the ticket.
    aplicado(QStringLiteral("TK"), QStringLiteral("000200000150B"), QStringLiteral("1266.2"), QStringLiteral("1266.2"));
    linea(QStringLiteral("1120001"), QStringLiteral("1266.2"), QStringLiteral("H"));
    linea(QStringLiteral("1101"), QStringLiteral("1000"), QStringLiteral("D"));
    lineaTarjeta(QStringLiteral("266.2"));
    // The destination "Pantalla" sends the output to the screen view, where the test device keeps
    // it in vistas.
    configuracionImpresion(QStringLiteral("CBCT"), QStringLiteral("X"), QString(), QStringLiteral("1"),
                           QStringLiteral("Pantalla"));
    // The same list goes on to the print call, with the amounts and the words that genera adds to
    // it.
    QStringList parametros{QString()};
    ASSERT_TRUE(genera(parametros, 2, 5));

    QStringList orden{QString()};
    QString seleccion;
    std::int16_t destino = -1;
    bool esAsiento = false;
    ModGlobal::ImprimirComprobante(*sesion, QStringLiteral("CBCT"), QStringLiteral("000100000007X"), QStringLiteral("0"),
                                   QString(), orden, seleccion, parametros, destino, false, QString(), QString(), esAsiento,
                                   false);
    // An ASSERT, because the lines below index the first view and must not run when there is none.
    ASSERT_EQ(dispositivo->vistas.size(), 1u);
    EXPECT_EQ(dispositivo->vistas[0].title, QStringLiteral("Recibo X"));
    const QString t = reporttest::textoDePdf(platform::report::toPdf(dispositivo->vistas[0]));
    for (const QString& e : {QStringLiteral("Almacén D'Angelo"), QStringLiteral("CUIT:30-11111111-1"), QStringLiteral("Mitre 120"),
                             QStringLiteral("1266,20"), QStringLiteral("Un Mil Doscientos Sesenta Y Seis Pesos Con 20/100"),
                             QStringLiteral("TK-000200000150B"), QStringLiteral("Tarjeta Visa(Propio)"),
                             QStringLiteral("Socio: ************1111"), QStringLiteral("Nº Cuotas 3"), QStringLiteral("Copia 2")})
        EXPECT_TRUE(t.contains(e)) << e.toStdString() << " not in:\n" << t.toStdString();
    // Two copies on the page, no third.
    EXPECT_FALSE(t.contains(QStringLiteral("Copia 3")));
}

} // namespace
