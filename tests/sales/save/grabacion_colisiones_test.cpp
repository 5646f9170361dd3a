// Numbers the save's batch claims besides the voucher's own: a collision on
// any of them (the receipt's, a stock voucher's, an automatic lot's) rolls the
// batch back and composes it again, and the voucher keeps its number; only the
// voucher's own key stored by another terminal asks for a new number.

#include "venta_grabacion_fixture.h"

#include "stock/numeros_stock.h"

namespace ventatest {
namespace {

using Colisiones = GrabacionPorLaVenta;

TEST_F(Colisiones, AReceiptWithItsNumberTakenIsComposedAgainAndTheSaleKeepsItsNumber)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const QString propia = clave();
    QString tomado;
    const auto grabada = grabaCon([&](ventas::GrabacionVenta& g, int intento) {
        if (intento > 0)
            return;
        // Another till stores a receipt under the number this one composed:
        // its header row and its entry.
        tomado = g.IdRecibo;
        ASSERT_EQ(tomado.size(), 13);
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('CBCT', '")
                      + tomado + QStringLiteral("', 0, 0)"));
        sqliteDirecto(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, PERIODO, MES_OPERATIVO, "
                                     "TIPO_REG, [NUMERO ASIENTO], SECUENCIA, CUENTA, [Debe-Haber], IMPORTE) VALUES "
                                     "('CBCT', '")
                      + tomado.left(4) + QStringLiteral("', '") + tomado.mid(4, 8) + QStringLiteral("', '")
                      + tomado.right(1) + QStringLiteral("', 2026, 12, 'OTRA', 990, 1, '1101001', 'D', 1)"));
    });
    ASSERT_TRUE(grabada) << vistos();
    ASSERT_FALSE(venta->huboError()) << vistos();
    EXPECT_EQ(venta->renumeraciones(), 0);
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(venta->ultimoComprobante(), propia);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(propia)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(propia)), 1);
    // The sale's receipt is stored whole under another number, its entry with it.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 2);
    const QString recibo =
        valor(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE <> '") + tomado
              + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13);
    EXPECT_GT(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '") + recibo.mid(4, 8)
                     + QStringLiteral("' AND LETRA = 'B'")),
              0);
    EXPECT_GT(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '") + propia.mid(4, 8)
                     + QStringLiteral("'")),
              0);
}

// A stock-voucher number or an automatic lot the batch claims, taken by
// another terminal between the composition and the run.
struct ReclamoStock {
    const char* nombre;
    QString (*reclamo)(int);   // the claim the batch carries on attempt n
    QString (*toma)(int);      // the other terminal's row for the number of attempt n
};

QString numeroPE(int n) { return QStringLiteral("0001%1X").arg(700 + n, 8, 10, QChar(u'0')); }
QString loteAutomatico(int n) { return QStringLiteral("%1").arg(500 + n, 25); }

const ReclamoStock kReclamos[] = {
    {"comprobante_de_stock",
     [](int n) { return Stock::SentenciaReservaComprobante(QStringLiteral("PE"), numeroPE(n)); },
     [](int n) {
         return QStringLiteral("INSERT INTO STK_NUMEROS_STOCK (TC, IDCOMPROBANTE) VALUES ('PE', '") + numeroPE(n)
                + QStringLiteral("')");
     }},
    {"lote_automatico", [](int n) { return Stock::SentenciaReservaLote(loteAutomatico(n)); },
     [](int n) {
         return QStringLiteral("INSERT INTO STK_LOTES_AUTOMATICOS (NroLote) VALUES ('") + loteAutomatico(n)
                + QStringLiteral("')");
     }},
};

class ColisionStock : public Colisiones, public ::testing::WithParamInterface<ReclamoStock> {};

TEST_P(ColisionStock, IsComposedAgainAndTheVoucherIsStoredWholeWithoutRenumbering)
{
    const ReclamoStock& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const QString propia = clave();
    const auto grabada = grabaCon([&](ventas::GrabacionVenta& g, int intento) {
        if (intento == 0)
            sqliteDirecto(k.toma(intento));
        agregaAlLote(g, k.reclamo(intento));
    });
    ASSERT_TRUE(grabada) << vistos();
    ASSERT_FALSE(venta->huboError()) << vistos();
    EXPECT_EQ(venta->renumeraciones(), 0);
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(venta->ultimoComprobante(), propia);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + factura(propia)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(propia)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Claims, ColisionStock, ::testing::ValuesIn(kReclamos),
                         [](const ::testing::TestParamInfo<ReclamoStock>& i) { return std::string(i.param.nombre); });

// The voucher's own key stored meanwhile, while the batch also collides on
// another number: the own key decides, and the command renumbers. The first
// run of the save is watched as it ends; the command then saves again under
// the next number.
TEST_F(Colisiones, ItsOwnNumberTakenAsksToRenumberEvenIfAnotherNumberAlsoCollides)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const QString propia = clave();
    int corridas = 0;
    alTerminarGrabacion = [&](ventas::GrabacionVenta& g) {
        if (++corridas > 1)
            return;
        EXPECT_TRUE(g.HayError);
        EXPECT_EQ(g.resultado().fin, ventas::FinGrabacion::Renumerar);
        EXPECT_EQ(intentos, 1);
        EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(propia)), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
    };
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("El numero asignado es: ")),
                                    platform::ui::mr::OK);
    const auto grabada = grabaCon([&](ventas::GrabacionVenta& g, int) {
        if (intentos > 1)
            return;
        sqliteDirecto(QStringLiteral("INSERT INTO STK_NUMEROS_STOCK (TC, IDCOMPROBANTE) VALUES ('PE', '000100000900X')"));
        // The claim runs first, so the batch's first error is not on the voucher's key.
        g.TextoLote.replace(QStringLiteral("BEGIN TRANSACTION "),
                            QStringLiteral("BEGIN TRANSACTION \r")
                                + Stock::SentenciaReservaComprobante(QStringLiteral("PE"), QStringLiteral("000100000900X")),
                            Qt::CaseSensitive);
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                      + propia + QStringLiteral("', 0, 0)"));
    });
    ASSERT_TRUE(grabada) << vistos();
    EXPECT_EQ(corridas, 2);
    EXPECT_NE(venta->ultimoComprobante(), propia);
    services.scripted->verify();
}

// On an engine whose save does not hold the database while composing, another
// till stores this invoice's number, its entry with it, before the entry is
// composed: the save ends with nothing stored, shown or left open and asks for
// a new number instead of calling the voucher already loaded; the command then
// saves it under the next number.
TEST_F(Colisiones, ItsOwnNumberPostedBeforeComposingAsksToRenumberWithoutAMessage)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaPagada());
    const QString propia = clave();
    int corridas = 0;
    preparaGrabacion = [&](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        g.TransaccionAlComponer = false;
        if (++corridas > 1)
            return;
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '")
                      + propia + QStringLiteral("', 0, 0)"));
        sqliteDirecto(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, PERIODO, MES_OPERATIVO, "
                                     "TIPO_REG, [NUMERO ASIENTO], SECUENCIA, CUENTA, [Debe-Haber], IMPORTE) VALUES "
                                     "('FC', '")
                      + propia.left(4) + QStringLiteral("', '") + propia.mid(4, 8) + QStringLiteral("', '")
                      + propia.right(1) + QStringLiteral("', 2026, 12, 'OTRA', 990, 1, '1101001', 'D', 1)"));
    };
    alTerminarGrabacion = [&](ventas::GrabacionVenta& g) {
        if (corridas > 1)
            return;
        EXPECT_TRUE(g.HayError);
        EXPECT_EQ(g.resultado().fin, ventas::FinGrabacion::Renumerar);
        EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(propia)), 0);
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 0);
    };
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("El numero asignado es: ")),
                                    platform::ui::mr::OK);
    const ventas::Resultado grabada = venta->graba();
    ASSERT_TRUE(grabada) << vistos();
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(venta->renumeraciones(), 1);
    const QString nueva = venta->ultimoComprobante();
    EXPECT_NE(nueva, propia);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + factura(nueva)), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    services.scripted->verify();
}

} // namespace
} // namespace ventatest
