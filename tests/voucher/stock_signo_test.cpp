// The stock sign and VAT-book sign of each voucher type, the production
// orders' special rows and the automatic lots, on a database built from schema/.

#include "common/sesion_comun.h"
#include "stock/numeros_stock.h"
#include "voucher/stock_signo.h"

#include <QStringList>

namespace {

using namespace comuntest;

// Holds one voucher type for each way a sign can be settled: by a list of codes, by the stored
// direction, by system and side, or by the stored sign.
class SignoComprobante : public SesionComun {
protected:
    SignoComprobante()
    {
        // CODIGO, Sistema, DEBEHABER, ES, Signo
        const char* tipos[][5] = {
            {"FC", "Ventas", "D", nullptr, "-1"},  {"TK", "Ventas", "D", nullptr, "-1"},
            {"TKFC", "Ventas", "D", nullptr, "-1"}, {"FP", "Ventas", "D", nullptr, "-1"},
            {"NC", "Ventas", "H", nullptr, nullptr}, {"NCC", "Compras", "D", nullptr, nullptr},
            {"ND", "Ventas", "D", nullptr, "1"},  {"IR", "Stock", nullptr, nullptr, nullptr},
            {"TR", "Stock", nullptr, nullptr, nullptr}, {"RM", "Ventas", "D", nullptr, nullptr},
            {"ZZ", "Ventas", "H", nullptr, nullptr}, {"ZC", "Compras", "D", nullptr, nullptr},
            {"ZO", "Compras", "H", nullptr, "0"}, {"RC", "Ventas", "H", nullptr, "-1"},
            {"OP", "Stock", nullptr, "E", nullptr}, {"VS", "Stock", nullptr, "S", nullptr},
            {"AJN", "Stock", nullptr, "E", nullptr}, {"   7", "Stock", nullptr, "S", nullptr},
            {"NCP", "Compras", "H", nullptr, nullptr},
        };
        // A null pointer becomes the word NULL, since a direction or sign that is absent must
        // differ from an empty text. The sign is put in without quotes because it is a number.
        for (const auto& t : tipos)
            ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema, DEBEHABER, ES, Signo) VALUES (%1, %2, %3, %4, %5)")
                        .arg(lit(t[0]), lit(t[1]), lit(t[2]), lit(t[3]), t[4] ? QString::fromLatin1(t[4]) : QStringLiteral("NULL")));
    }
    static QString lit(const char* t) { return t ? DB_Dll::SQLValue(QString::fromLatin1(t)) : QStringLiteral("NULL"); }
};

// A stored direction of E gives 1 and S gives -1, as OP and VS show. Without one the lists of
// codes decide, and failing those the result is 1. The stored Signo plays no part: TK has -1 and
// yields 1, ND has 1 and yields -1.
TEST_F(SignoComprobante, StockSignPerVoucherType)
{
    ClsCmnCptes c(*sesion);
    struct Caso { const char* tc; int signo; };
    const Caso casos[] = {
        {"FC", -1}, {"fc", -1}, {"TK", 1}, {"NC", 1}, {"NCC", -1}, {"ND", -1}, {"IR", 1}, {"TR", -1}, {"RM", -1},
        {"ZZ", 1},  // in no list and no direction
        {"OP", 1}, {"VS", -1},
        {"AJN", 1},  // the stored direction goes before the lists
        {"7", -1},   // a numeric type in its key form
        {"FC ", 1},  // found (trimmed for the query) but matching no list
    };
    for (const Caso& k : casos)
        EXPECT_EQ(c.ObtieneSignoComprobante(QString::fromLatin1(k.tc), false), k.signo) << k.tc;
    // None of these types is unknown, so no message may have appeared, not even for "FC ", which
    // the query finds once trimmed.
    EXPECT_TRUE(dialogos().shown().empty());
}

// The VAT-book sign follows other rules than the stock sign. NCP and ZO are both purchases on the
// credit side, yet NCP gives -1 because it is a credit note and ZO gives 1. ND is the type whose
// sign depends on DebitoProveedor.
TEST_F(SignoComprobante, VatBookSignPerVoucherType)
{
    ClsCmnCptes c(*sesion);
    struct Caso { const char* tc; bool debitoProveedor; int signo; };
    const Caso casos[] = {
        {"FC", false, 1}, {"TK", false, 1}, {"TKFC", false, 1}, {"FP", false, 1},  // stored -1 does not count
        {"NC", false, -1}, {"NCC", false, -1}, {"NCP", false, -1},
        {"ND", false, 1}, {"ND", true, -1},
        {"ZZ", false, -1},  // sales on the credit side
        {"ZC", false, -1},  // purchases on the debit side
        {"ZO", false, 1},   // a stored 0
        {"RC", false, -1},  // a stored sign decides for the other types
        {"IR", false, 1},
    };
    for (const Caso& k : casos) {
        // One object serves the whole loop and keeps the flag between calls, so it is set for each
        // case, including back to false after the ND row that turns it on.
        c.DebitoProveedor = k.debitoProveedor;
        EXPECT_EQ(c.ObtieneSignoComprobante(QString::fromLatin1(k.tc), true), k.signo) << k.tc << " " << k.debitoProveedor;
    }
    // The supplier's debit note does not turn the stock sign.
    c.DebitoProveedor = true;
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("ND"), false), -1);
}

// Zero is neither of the two real signs, so a caller can tell that the type was not found. Two
// boxes are expected because two calls follow, one in each mode.
TEST_F(SignoComprobante, UnknownTypeIsToldAndGivesZero)
{
    ClsCmnCptes c(*sesion);
    dialogos().expectMsgBox("El Tipo de Comprobante informado no existe en la tabla de comprobantes", mr::OK,
                            "Aviso al operador!!!", mb::Critical);
    dialogos().expectMsgBox("El Tipo de Comprobante informado no existe en la tabla de comprobantes", mr::OK,
                            "Aviso al operador!!!", mb::Critical);
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("QQ"), false), 0);
    // The apostrophe must be escaped in the query. Otherwise this would end as a database error
    // and not as the unknown-type message.
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("O'X"), true), 0);
}

// Zero is returned here too, so the number does not tell a failed read from an unknown type. The
// difference lies in the message, and the loop checks that the unknown-type text was never shown.
TEST_F(SignoComprobante, FailedReadIsNotAnUnknownType)
{
    ejecuta(QStringLiteral("DROP TABLE V_TA_CPTE"));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Abort);
    ClsCmnCptes c(*sesion);
    EXPECT_EQ(c.ObtieneSignoComprobante(QStringLiteral("FC"), false), 0);
    for (const auto& v : dialogos().shown())
        EXPECT_FALSE(v.text.contains(QStringLiteral("no existe en la tabla de comprobantes")));
}

class LotesAutomaticos : public SesionComun {
protected:
    // Inserts a stock row with just the columns the lot and origin queries look at. The voucher
    // number is the same for all rows, since these tests do not read it.
    void lote(const QString& nroLote, const QString& tc = QStringLiteral("FC"),
              const QString& origen = QString(), const QString& idOrigen = QString())
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote, Tc_Origen, IdComprobante_Origen) "
                               "VALUES (%1, '000100000001A', %2, %3, %4)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(nroLote), DB_Dll::SQLValue(origen),
                         DB_Dll::SQLValue(idOrigen)));
    }
    // Automatic lots are padded with blanks to 25 characters so that text order agrees with number
    // order. Unpadded, "9" would sort after "12"; padded, the blank in front of the 9 sorts below
    // the 1.
    static QString almacenado(const QString& n) { return n.rightJustified(25); }
    // A save that takes an automatic lot and writes one stock row with it.
    static QString loteIngreso(const QString& nro)
    {
        // The claim on the lot comes first and the stock row after it, in one batch, so a lot
        // already claimed by someone else stops the save before a row with it is kept.
        return Stock::SentenciaReservaLote(almacenado(nro)) + QStringLiteral("\r")
               + QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote, Cantidad) VALUES ('IR', '000100000009A', ")
               + DB_Dll::SQLValue(almacenado(nro)) + QStringLiteral(", 1)");
    }
};

// With no lots at all the first one is 1. The 9 is inserted after the 12 to show that the greatest
// number counts, not the latest row.
TEST_F(LotesAutomaticos, NextLotIsTheGreatestBlankLedLotPlusOne)
{
    ClsCmnCptes c(*sesion);
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("1"));
    lote(QStringLiteral("L99"));  // lots that do not begin with a blank never take part
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("1"));
    lote(almacenado(QStringLiteral("12")));
    lote(almacenado(QStringLiteral("9")));
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("13"));
    // A lot a save claimed stays taken when its rows are gone.
    ejecuta(Stock::SentenciaReservaLote(almacenado(QStringLiteral("40"))));
    // The stock rows go no higher than 12, so 41 can only come from the claim on 40.
    EXPECT_EQ(c.ObtieneLoteAutomatico(), QStringLiteral("41"));
}

// Returning "1" after a failed read would look just like the first lot of an empty table, so the
// call throws and the caller cannot go on with a wrong number.
TEST_F(LotesAutomaticos, FailedReadGivesNoLot)
{
    ejecuta(QStringLiteral("DROP TABLE STK_LOTES_AUTOMATICOS"));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::Abort);
    ClsCmnCptes c(*sesion);
    EXPECT_THROW(c.ObtieneLoteAutomatico(), platform::VbError);
}

// Plays out two saves that meet on the same lot, in a fixed order and without threads.
TEST_F(LotesAutomaticos, TwoConnectionsThatReadTheSameLotNeverBothKeepIt)
{
    testsupport::TestServices servicios2 = testsupport::makeTestServices();
    Session otra(servicios2);
    // The second session has its own connection but opens the same database, so it sees what the
    // first one commits.
    abre(otra.gDB(), QStringLiteral("TIENDA"));
    ClsCmnCptes c1(*sesion);
    ClsCmnCptes c2(otra);

    // Both reads come before either save. Reading alone claims nothing, which is why the two get
    // the same lot, 1.
    const QString leido1 = c1.ObtieneLoteAutomatico();
    const QString leido2 = c2.ObtieneLoteAutomatico();
    ASSERT_EQ(leido1, leido2);
    ASSERT_TRUE(Stock::GrabaConNumerosStock(gDB(), [&](QString& l) {
                    l = loteIngreso(leido1);
                    return true;
                }).resultado.hecho());
    int llamadas = 0;
    QString usado;
    const Stock::ResultadoGrabacion r = Stock::GrabaConNumerosStock(otra.gDB(), [&](QString& l) {
        // The first attempt uses the lot read earlier and collides with the one already saved. The
        // batch is then built again, and this time the lot is read afresh and gives 2. Reusing
        // leido2 would collide on each try.
        usado = ++llamadas == 1 ? leido2 : c2.ObtieneLoteAutomatico();
        l = loteIngreso(usado);
        return true;
    });
    ASSERT_TRUE(r.resultado.hecho()) << r.resultado.mensaje().toStdString();
    EXPECT_EQ(r.Intentos, 2);
    // LTRIM takes off the padding, leaving one row with lot 1 and one with lot 2. The failed
    // attempt has left no row behind.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(NroLote) FROM V_MV_STOCK ORDER BY NroLote")),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

// The row is found through its origin type and number, not through its own voucher number, and the
// type stored as "spnl" counts despite the small letters.
TEST_F(LotesAutomaticos, ProductionOrderKnowsItsSpecialRows)
{
    ClsCmnCptes c(*sesion);
    lote(QString(), QStringLiteral("spnl"), QStringLiteral("OP"), QStringLiteral("000100000005X"));
    EXPECT_TRUE(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000005X")));
    EXPECT_FALSE(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000006X")));
    EXPECT_FALSE(c.TieneSPNL(QStringLiteral("OP"), QString()));
    // An empty number or one with an apostrophe simply matches nothing. The check on the dialogs
    // confirms that the quote did not turn into a database error.
    EXPECT_FALSE(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("0001'0005X")));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
