// Voiding a stored voucher: the texts its entry rows are marked with, the
// links it frees by type, the pending credit note a debit note settled, and
// values with apostrophes kept whole.

#include "venta_grabacion_fixture.h"

#include "totals/cls_totales.h"

namespace ventatest {
namespace {

using platform::Currency;

// The voiding statements of the sale's voucher, its header given through the
// sale's commands; the totals are those the save's totalling leaves.
class Anula : public GrabacionPorLaVenta {
protected:
    ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
};

bool contiene(const std::vector<QString>& s, const QString& texto)
{
    for (const QString& e : s)
        if (e.contains(texto))
            return true;
    return false;
}

TEST_F(Anula, TheVoidedNameIsCutToFiftyAndWithoutANameHasNoTrailingBlank)
{
    // A voucher without a name (the box refuses an empty name; the fresh
    // voucher names the shop's final consumer).
    cv.ponTexto(QStringLiteral("Nombre"), QString());
    ASSERT_TRUE(venta->encabezado().nombre.isEmpty()) << venta->encabezado().nombre.toStdString();
    EXPECT_EQ(cv.TextoNombreAnulado(), QStringLiteral("Anulado **"));
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("Nombre"), QString(60, u'N'))) << vistos();
    EXPECT_EQ(cv.TextoNombreAnulado(), QStringLiteral("Anulado ** ") + QString(39, u'N'));
}

TEST_F(Anula, TheDetailStartsWithTwoCharacters255AndEndsWithTheAmount)
{
    cv.totales().mTotal = Currency::fromRaw(1234500);
    const QString d = cv.TextoDetalleAnulado();
    EXPECT_TRUE(d.startsWith(QString(2, QChar(0xFF)) + QStringLiteral("Anulado ** Importe ("))) << d.toStdString();
    EXPECT_TRUE(d.endsWith(QStringLiteral(") **"))) << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("123"))) << d.toStdString();
}

struct CasoTipo {
    const char* tc;
    bool mutuales;
    bool bonos;
};

class AnulaPorTipo : public Anula, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(AnulaPorTipo, ReleasesOnlyTheLinksOfItsType)
{
    std::vector<QString> s;
    cv.AnulaComprobante(QString::fromLatin1(GetParam().tc), QStringLiteral("000100000007B"), s);
    EXPECT_EQ(contiene(s, QStringLiteral("V_MV_MUTUALES")), GetParam().mutuales);
    EXPECT_EQ(contiene(s, QStringLiteral("V_MV_BONOS_DETALLE")), GetParam().bonos);
    EXPECT_TRUE(contiene(s, QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1")));
    EXPECT_TRUE(contiene(s, QStringLiteral("UPDATE V_MV_STOCK SET ANULADO = 1")));
    EXPECT_FALSE(contiene(s, QStringLiteral("CONCILIADO")));
}

INSTANTIATE_TEST_SUITE_P(Types, AnulaPorTipo,
                         ::testing::Values(CasoTipo{"FC", true, false}, CasoTipo{"NC", false, true},
                                           CasoTipo{"TK", false, false}),
                         [](const auto& i) { return std::string(i.param.tc); });

TEST_F(Anula, ADebitNoteOfAPendingCreditNoteReopensIt)
{
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("NCPE"), QStringLiteral("000100000005B"))) << vistos();
    std::vector<QString> s;
    cv.AnulaComprobante(QStringLiteral("ND"), QStringLiteral("000100000007B"), s);
    EXPECT_TRUE(contiene(s, QStringLiteral("SET CONCILIADO = 0 WHERE TC = 'NCPE' AND SUCURSAL = '0001'")));
    EXPECT_TRUE(contiene(s, QStringLiteral("CPTE_ORIGEN = '000100000005B'")));
    // Any other applied type leaves the conciliation flags alone.
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("FC"), QStringLiteral("000100000005B"))) << vistos();
    s.clear();
    cv.AnulaComprobante(QStringLiteral("ND"), QStringLiteral("000100000007B"), s);
    EXPECT_FALSE(contiene(s, QStringLiteral("CONCILIADO")));
}

TEST_F(Anula, ANameWithAnApostropheIsStoredWholeInTheVoidedEntry)
{
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, PERIODO, MES_OPERATIVO, TIPO_REG, "
                           "[NUMERO ASIENTO], SECUENCIA, CUENTA, [Debe-Haber], IMPORTE) VALUES ('FC', '0001', "
                           "'00000007', 'B', 2026, 12, 'V', 1, 1, '1103000', 'D', 10)"));
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("Nombre"), QStringLiteral("O'Higgins"))) << vistos();
    std::vector<QString> s;
    cv.AnulaComprobante(QStringLiteral("FC"), QStringLiteral("000100000007B"), s);
    for (const QString& e : s)
        ejecuta(e);
    EXPECT_EQ(valor(QStringLiteral("SELECT CabNombre FROM MV_ASIENTOS WHERE NUMERO = '00000007'")),
              QStringLiteral("Anulado ** O'Higgins"));
    EXPECT_EQ(valor(QStringLiteral("SELECT IMPORTE FROM MV_ASIENTOS WHERE NUMERO = '00000007'")).toDouble(), 0.0);
}

// A voided invoice gives back what it billed: its coupon books and its
// claims are pending again, and so is the delivery note it applied; another
// invoice's are left alone.
TEST_F(Anula, AVoidedInvoiceGivesItsBooksClaimsAndNotesBack)
{
    ejecuta(QStringLiteral("INSERT INTO V_MV_BONOS (IDBONO, CUENTA, TC, IDCOMPROBANTE) VALUES (901, '1103010', 'FC', "
                           "'000100000007B')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_BONOS (IDBONO, CUENTA, TC, IDCOMPROBANTE) VALUES (902, '1103010', 'FC', "
                           "'000100000008B')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_MUTUALES (ID, CUENTA, FACTURA, Importe) VALUES (901, '1103010', "
                           "'000100000007B', 10)"));
    ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                           "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1103010', 'FC', '0001', '00000007', 'B', 'RM', "
                           "'0001', '00000003', 'R', 10)"));
    std::vector<QString> s;
    cv.AnulaComprobante(QStringLiteral("FC"), QStringLiteral("000100000007B"), s);
    for (const QString& e : s)
        ejecuta(e);
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO, ISNULL(TC, '-'), ISNULL(IDCOMPROBANTE, '-') FROM V_MV_BONOS WHERE IDBONO "
                                   "IN (901, 902) ORDER BY IDBONO")),
              (QStringList{QStringLiteral("901|-|-"), QStringLiteral("902|FC|000100000008B")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT ISNULL(FACTURA, '-') FROM V_MV_MUTUALES WHERE ID = 901")), QStringLiteral("-"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE NUMERO = '00000007'")), QStringLiteral("0"));
}

TEST_F(Anula, ReconcilingWithDifferentAmountsAsksAndTheNoAddsNothing)
{
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("NCPE"), QStringLiteral("000100000005B"))) << vistos();
    // A pending credit note without credit lines: 0 against the debit note's 10.
    cv.totales().mOtrosSinIVA = Currency::fromInt(10);
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("Los Importes de la Conciliación no coinciden!!!")), platform::ui::mr::No);
    std::vector<QString> lote{QString()};
    cv.mHayError = false;
    cv.ConciliaNotaCreditoPendiente(lote);
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(lote.size(), 1u);
}

} // namespace
} // namespace ventatest
