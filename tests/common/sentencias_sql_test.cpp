/*
 * Turns field names and values into SQL text and checks it, first as plain text and then against
 * the database of SesionComun. There are two ways to an INSERT: a CamposSQL list filled by
 * AgregaCampo, and a FilaSQL that writes straight into its texts; the list, and SQLValue behind
 * it, are the reference the row must match. Values become literals when they are added, and the
 * builders only join them, so quoting has to be right at that first step. The later tests use
 * those texts in batches, searches and reads by key.
 */
#include "common/sentencias_sql.h"
#include "common/script_runner.h"
#include "platform/db/recordset.h"
#include "platform/corvprint2/utiles.h"
#include "sesion_comun.h"

namespace {

using namespace comuntest;
using ModGlobal::CampoSQL;
using ModGlobal::CamposSQL;

// The values go in as they are, without passing through AgregaCampo, so each must already be a SQL
// literal: "'x'" with its quotes, "1" without.
CamposSQL pares(std::initializer_list<std::pair<const char*, const char*>> l)
{
    CamposSQL c;
    for (const auto& [campo, valor] : l)
        c.push_back({QString::fromUtf8(campo), QString::fromUtf8(valor)});
    return c;
}

// The mark chooses the form: an apostrophe gives quoted text with inner apostrophes doubled, @
// gives a number, and an empty mark copies the value. An empty value gives '' as text but 0 as a
// number, and the word null gives Null under each of the three.
TEST(AgregaCampo, EachValueGivesItsLiteralWithoutLosingOrChangingData)
{
    struct Caso {
        QString valor, tipo, literal;
    };
    const Caso casos[] = {
        {QStringLiteral("ABC"), QStringLiteral("'"), QStringLiteral("'ABC'")},
        {QStringLiteral("O'Brien"), QStringLiteral("'"), QStringLiteral("'O''Brien'")},
        {QStringLiteral("x' OR '1'='1"), QStringLiteral("'"), QStringLiteral("'x'' OR ''1''=''1'")},
        {QString(), QStringLiteral("'"), QStringLiteral("''")},
        {QString(), QStringLiteral("@"), QStringLiteral("0")},
        {QStringLiteral("12.5"), QStringLiteral("@"), QStringLiteral("12.5")},
        {QStringLiteral("-12.50"), QStringLiteral("@"), QStringLiteral("-12.5")},
        {QStringLiteral("null"), QStringLiteral("@"), QStringLiteral("Null")},
        {QStringLiteral("Null"), QStringLiteral("'"), QStringLiteral("Null")},
        {QStringLiteral("NULL"), QString(), QStringLiteral("Null")},
        {QStringLiteral("getdate()"), QString(), QStringLiteral("getdate()")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString() + " " + c.tipo.toStdString());
        CamposSQL l;
        // The final true starts a new list, so the literal is found at index 0.
        ModGlobal::AgregaCampo(l, QStringLiteral("A"), c.valor, c.tipo, true);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].Campo, QStringLiteral("A"));
        EXPECT_EQ(l[0].Valor, c.literal);
    }
}

// Whole numbers, and any amount the plain reading takes, go a short way to their amount and
// literal; every text must still give what the general reading gives (ValorMoneda, SQLValue),
// in a field list and in a row alike, the near-integers and the texts beyond the short way
// (more decimals or digits than an amount holds exactly, blanks, marks) above all.
TEST(AgregaCampo, WholeNumbersGiveTheSameAmountAndLiteralAsTheGeneralReading)
{
    const CorvPrint2::Utiles u;
    // The texts lie on the edges of the short way: fourteen digits and fifteen, four decimals and
    // five, blanks at either side. "1/2" and "9:" hold the characters just before 0 and just after
    // 9, and the Arabic digits are digits to Unicode but not to a check for 0 to 9.
    const QString textos[] = {QString(),
                              QStringLiteral("0"),
                              QStringLiteral("-0"),
                              QStringLiteral("00"),
                              QStringLiteral("007"),
                              QStringLiteral("-007"),
                              QStringLiteral("121"),
                              QStringLiteral("-5"),
                              QStringLiteral("99999999999999"),
                              QStringLiteral("-99999999999999"),
                              QStringLiteral("100000000000000"),
                              QStringLiteral(" 12"),
                              QStringLiteral("12 "),
                              QStringLiteral("+3"),
                              QStringLiteral("--3"),
                              QStringLiteral("-"),
                              QStringLiteral("1.50"),
                              QStringLiteral("1,5"),
                              QStringLiteral("1.000.000"),
                              QStringLiteral("12a"),
                              QStringLiteral("1/2"),
                              QStringLiteral("9:"),
                              QStringLiteral("\u0661\u0662"),
                              QStringLiteral("\u0663"),
                              QStringLiteral("12.3456"),
                              QStringLiteral("12.34567"),
                              QStringLiteral("-0.00005"),
                              QStringLiteral("0.0001"),
                              QStringLiteral(" -7.25 "),
                              QStringLiteral(".5"),
                              QStringLiteral("5."),
                              QStringLiteral("1,234.5"),
                              QStringLiteral("1.234,5"),
                              QStringLiteral("123456789012345.5"),
                              QStringLiteral("-922337203685477.5807"),
                              QStringLiteral("   "),
                              QStringLiteral("\t1.5"),
                              QStringLiteral("1.5.5")};
    for (const QString& t : textos) {
        SCOPED_TRACE(t.toStdString());
        // The general reading is the reference, so the test states no amounts of its own; a change
        // in ValorMoneda moves both sides together.
        const platform::Currency general = u.ValorMoneda(t);
        EXPECT_EQ(ModGlobal::ImporteCelda(u, t), general);
        EXPECT_EQ(ModGlobal::LiteralImporte(general), DB_Dll::SQLValue(platform::Variant(general), QStringLiteral("@")));
        QString esperado;
        bool rechaza = false;
        // Some texts are refused by SQLValue. The refusal is part of the expected result: where it
        // raises, the list and the row must raise too, instead of writing a 0.
        try {
            esperado = DB_Dll::SQLValue(platform::Variant(t), QStringLiteral("@"));
        } catch (const platform::VbError&) {
            rechaza = true;
        }
        CamposSQL l;
        ModGlobal::FilaSQL fila;
        // A field is put in first so that a refused value has something to spoil, such as a comma
        // or a name added before the value was checked.
        fila.Literal(u"Z", u"1");
        if (rechaza) {
            EXPECT_THROW(ModGlobal::AgregaCampo(l, QStringLiteral("A"), t, QStringLiteral("@"), true), platform::VbError);
            EXPECT_THROW(fila.AgregaNumero(u"A", t), platform::VbError);
        } else {
            ModGlobal::AgregaCampo(l, QStringLiteral("A"), t, QStringLiteral("@"), true);
            ASSERT_EQ(l.size(), 1u);
            EXPECT_EQ(l[0].Valor, esperado);
            fila.AgregaNumero(u"A", t);
        }
        // A refused value leaves the row as it was.
        QString sentencia;
        fila.ArmaInsert(sentencia);
        // After a refusal the row still reads (Z) VALUES (1); otherwise A and its value follow,
        // each after its comma.
        EXPECT_EQ(sentencia, rechaza ? QStringLiteral("(Z) VALUES (1)") : QStringLiteral("(Z,A) VALUES (1,") + esperado + u')');
    }
}

TEST(AgregaCampo, TheNewListFlagStartsFromZeroAndWithoutItTheFieldIsAddedAtTheEnd)
{
    CamposSQL l = pares({{"X", "1"}, {"Y", "2"}});
    // Starting a new list throws away X and Y, which are already in it; the next call passes false
    // and adds B behind A.
    ModGlobal::AgregaCampo(l, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("'"), true);
    ModGlobal::AgregaCampo(l, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("@"), false);
    EXPECT_EQ(l, pares({{"A", "'x'"}, {"B", "1"}}));
    // Under @ a text that is no number raises an error, while an empty one gives 0, so a wrong
    // value does not pass for zero.
    EXPECT_THROW(ModGlobal::AgregaCampo(l, QStringLiteral("C"), QStringLiteral("abc"), QStringLiteral("@"), false),
                 platform::VbError);
}

// An insert ignores the condition. An update puts " WHERE " before it unless those letters are
// already somewhere in it, in any case: "ID = 5" becomes " WHERE ID = 5", which after the joining
// space leaves two blanks, while "WHERE ID = 5" is copied as it stands.
TEST(ArmaSentenciaSQL, BuildsInsertsAndUpdatesWithTheExactText)
{
    struct Caso {
        CamposSQL campos;
        bool actualiza;
        QString condicion, sentencia, condicionDespues;
    };
    const CamposSQL dos = pares({{"A", "'x'"}, {"B", "1"}});
    const CamposSQL uno = pares({{"A", "'x'"}});
    const Caso casos[] = {
        {dos, false, QString(), QStringLiteral("INSERT INTO T (A,B) VALUES ('x',1)"), QString()},
        {uno, false, QStringLiteral("ID = 5"), QStringLiteral("INSERT INTO T (A) VALUES ('x')"), QStringLiteral("ID = 5")},
        {dos, true, QStringLiteral("ID = 5"), QStringLiteral("UPDATE T SET A = 'x',B = 1  WHERE ID = 5"),
         QStringLiteral(" WHERE ID = 5")},
        {dos, true, QStringLiteral("WHERE ID = 5"), QStringLiteral("UPDATE T SET A = 'x',B = 1 WHERE ID = 5"),
         QStringLiteral("WHERE ID = 5")},
        {uno, true, QStringLiteral("ID = 5"), QStringLiteral("UPDATE T SET A = 'x'  WHERE ID = 5"),
         QStringLiteral(" WHERE ID = 5")},
        {uno, true, QString(), QStringLiteral("UPDATE T SET A = 'x'  WHERE "), QStringLiteral(" WHERE ")},
        {uno, true, QStringLiteral("SOMEWHERE = 1"), QStringLiteral("UPDATE T SET A = 'x' SOMEWHERE = 1"),
         QStringLiteral("SOMEWHERE = 1")},
        {uno, true, QStringLiteral("id = 1 where"), QStringLiteral("UPDATE T SET A = 'x' id = 1 where"),
         QStringLiteral("id = 1 where")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sentencia.toStdString());
        CamposSQL l = c.campos;
        std::vector<QString> lote;
        // The call may rewrite the condition it is given, so each case passes a copy and checks
        // afterwards what came back.
        QString condicion = c.condicion;
        ModGlobal::ArmaSentenciaSQL(l, lote, QStringLiteral("T"), c.actualiza, condicion, false);
        // An empty batch grows to two entries, the statement and a blank after it; the script
        // runner skips such blanks.
        EXPECT_EQ(lote, (std::vector<QString>{c.sentencia, QString()}));
        EXPECT_EQ(condicion, c.condicionDespues);
        // Without the keep flag the list goes back to one empty pair, not to no pairs at all.
        EXPECT_EQ(l, CamposSQL(1));
    }
}

TEST(ArmaSentenciaSQL, TheBatchGrowsTwoAtATimeAndTheListIsKeptOrNotByTheFlag)
{
    // One blank entry is already there. Each call adds two and writes in the last but one, so the
    // sizes go 1, 3, 5, 7 and the statements fall on 1, 3 and 5, with blanks between them.
    std::vector<QString> lote(1);
    CamposSQL l = pares({{"A", "'x'"}});
    // The final true keeps the list, so the same fields serve the update that follows; leaving the
    // argument out there resets them.
    ModGlobal::ArmaSentenciaSQL(l, lote, QStringLiteral("T"), false, QString(), true);
    EXPECT_EQ(l, pares({{"A", "'x'"}}));
    ModGlobal::ArmaSentenciaSQL(l, lote, QStringLiteral("T"), true, QStringLiteral("ID = 1"));
    EXPECT_EQ(lote, (std::vector<QString>{QString(), QStringLiteral("INSERT INTO T (A) VALUES ('x')"), QString(),
                                          QStringLiteral("UPDATE T SET A = 'x'  WHERE ID = 1"), QString()}));
    // A list continued from the reset state keeps its empty first pair.
    ModGlobal::AgregaCampo(l, QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("'"), false);
    ModGlobal::ArmaSentenciaSQL(l, lote, QStringLiteral("T"), false);
    EXPECT_EQ(lote[5], QStringLiteral("INSERT INTO T (,B) VALUES (,'y')"));

    CamposSQL vacia;
    // A list with no pairs raises an error, whereas the one empty pair left by a reset is
    // accepted.
    EXPECT_THROW(ModGlobal::ArmaSentenciaSQL(vacia, lote, QStringLiteral("T"), false), platform::VbError);
}

// The fields are appended to the head exactly as it ends: no blank is put before the parenthesis,
// so a head without one gives V_MV_STOCK(A,B).
TEST(ArmaInsert, TheHeadDecidesTheSpacesAndTheFlagEmptiesTheList)
{
    CamposSQL l(2);   // sized by the caller and set by index
    l[0] = {QStringLiteral("A"), QStringLiteral("'x'")};
    l[1] = {QStringLiteral("B"), QStringLiteral("1")};
    QString s = QStringLiteral("INSERT INTO V_MV_STOCK");
    ModGlobal::ArmaInsert(s, l, false);
    EXPECT_EQ(s, QStringLiteral("INSERT INTO V_MV_STOCK(A,B) VALUES ('x',1)"));
    EXPECT_EQ(l.size(), 2u);
    s = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ModGlobal::ArmaInsert(s, l, true);
    EXPECT_EQ(s, QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (A,B) VALUES ('x',1)"));
    // Here the flag removes every pair, unlike ArmaSentenciaSQL, which leaves an empty one. That
    // is why using the list again raises an error.
    EXPECT_TRUE(l.empty());
    EXPECT_THROW(ModGlobal::ArmaInsert(s, l, true), platform::VbError);
}

// A row written straight into its texts must give, pair for pair, the statement the field
// list gives: every kind of value, the rare kinds SQLValue writes, and a row built after
// another one in the same texts.
TEST(FilaSQL, GivesTheSameStatementAsTheFieldList)
{
    struct Par {
        QString campo, valor, tipo;
    };
    const std::vector<std::vector<Par>> filas = {
        {{"TC", "RM", "'"}, {"IdComprobante", "000100000001R", "'"}, {"Cantidad", "3", "@"}},
        {{"A", "O'Brien ''x''", "'"}, {"B", QString(), "'"}, {"C", QString(), "@"}, {"D", "", "'"},
         {"E", "null", "'"}, {"F", "NuLL", "@"}, {"G", "-12.50", "@"}, {"H", "007", "@"}, {"I", "-0", "@"},
         {"J", " 12 ", "@"}, {"K", "getdate()", ""}, {"L", "NULL", ""}, {"M", "x", "#"}, {"N", "  con blancos ", "'"},
         {"O", "\u00f1and\u00fa'", "'"}, {"P", "99999999999999", "@"}, {"Q", "1.000", "@"},
         {"R", "", "@"}, {"S", "  ", "@"}},
        {{"Solo", "1", "@"}},
    };
    // One object serves all the rows, so text left over from a longer row would appear in the
    // shorter one after it; Nueva has to clear it each time.
    ModGlobal::FilaSQL fila;
    for (const auto& pares : filas) {
        CamposSQL lista;
        fila.Nueva();
        for (const Par& p : pares) {
            SCOPED_TRACE(p.campo.toStdString());
            // The address comparison is true for the first pair alone, which starts the list; the
            // rest are added behind it.
            ModGlobal::AgregaCampo(lista, p.campo, p.valor, p.tipo, &p == &pares.front());
            fila.Agrega(p.campo, p.valor, p.tipo);
        }
        std::vector<QString> loteLista, loteFila;
        ModGlobal::ArmaSentenciaSQL(lista, loteLista, QStringLiteral("V_MV_CPTEINSUMOS "), false);
        fila.ArmaSentenciaInsert(loteFila, u"V_MV_CPTEINSUMOS ");
        EXPECT_EQ(loteFila, loteLista);

        QString conLista = QStringLiteral("INSERT INTO V_MV_STOCK"), conFila = conLista;
        // Building the statement reset the list, so it is filled again for the second comparison.
        // The row is not refilled: its builder leaves it whole, and it can give several
        // statements.
        ModGlobal::AgregaCampo(lista, pares[0].campo, pares[0].valor, pares[0].tipo, true);
        for (std::size_t i = 1; i < pares.size(); ++i)
            ModGlobal::AgregaCampo(lista, pares[i].campo, pares[i].valor, pares[i].tipo, false);
        ModGlobal::ArmaInsert(conLista, lista, true);
        fila.ArmaInsert(conFila);
        EXPECT_EQ(conFila, conLista);
    }

    // The kinds written directly: the same literals AgregaCampo and SQLValue write.
    fila.Nueva();
    fila.Texto(u"A", u"D'Angelo");
    fila.AgregaTexto(u"B", u"nUll");
    fila.AgregaNumero(u"C", QStringLiteral("12.50"));
    fila.Literal(u"D", u"NULL");
    fila.Importe(u"E", platform::Currency::fromDouble(-3.25));
    QString s;
    // The builder appends to the text it is given; with an empty one the result begins at the
    // parenthesis.
    fila.ArmaInsert(s);
    // Texto doubles the apostrophe, AgregaTexto turns the word nUll into Null, and Literal copies
    // NULL letter for letter. The number 12.50 loses its trailing zero on the way.
    EXPECT_EQ(s, QStringLiteral("(A,B,C,D,E) VALUES ('D''Angelo',Null,12.5,NULL,-3.25)"));

    // A value SQLValue refuses leaves the row as it was; an empty row raises as the list does.
    EXPECT_THROW(fila.Agrega(u"X", QStringLiteral("abc"), QStringLiteral("@")), platform::VbError);
    QString otra;
    fila.ArmaInsert(otra);
    // The refused X left neither its name nor a comma behind, so the same row gives the same text
    // a second time.
    EXPECT_EQ(otra, s);
    fila.Nueva();
    EXPECT_TRUE(fila.Vacia());
    std::vector<QString> lote;
    EXPECT_THROW(fila.ArmaInsert(otra), platform::VbError);
    EXPECT_THROW(fila.ArmaSentenciaInsert(lote, u"T"), platform::VbError);
    // The empty row is refused before the batch grows, so a failed call leaves no blank entries in
    // it.
    EXPECT_TRUE(lote.empty());
}

// A code written in its key form must be the text AgregaCampo writes for the key form
// Utiles gives: digits right-aligned in the width, any other text as it is, the word NULL.
TEST(FilaSQL, TheKeyIsTheTextOfFormatoCodigo)
{
    const CorvPrint2::Utiles u;
    // The long texts surround the key form of width 25: 22 blanks and "101" fill it exactly, 21
    // and 23 blanks miss it by one place, and "10A" has the right length but is no number. For
    // width 4, "   1" is already in form while "0001" has the length with other characters.
    const QString textos[] = {QStringLiteral("1"),       QStringLiteral(" 12 "),  QStringLiteral("1234"),
                              QStringLiteral("12345"),   QStringLiteral("\t7\n"), QStringLiteral("0012"),
                              QStringLiteral("A1"),      QStringLiteral(" a b "), QStringLiteral("O'Brien"),
                              QStringLiteral("null"),    QStringLiteral(" NuLl "), QStringLiteral("-1"),
                              QStringLiteral("\u0663"),  QStringLiteral("\uff11"), QStringLiteral("nul"),
                              // codes as the grid keeps them, in their key form or nearly so
                              QStringLiteral("   1"),    QStringLiteral("0001"),  QStringLiteral("  12"),
                              QStringLiteral("    "),    QStringLiteral("\t  1"), QStringLiteral("   1 "),
                              QStringLiteral(" 1 1"),    QStringLiteral("  -1"),  QStringLiteral("\u00a0  1"),
                              QStringLiteral("  1\u0663"), QString(22, u' ') + QStringLiteral("101"),
                              QString(21, u' ') + QStringLiteral("101"), QString(23, u' ') + QStringLiteral("101"),
                              QString(22, u' ') + QStringLiteral("10A"), QString(24, u' ') + QStringLiteral("7")};
    // Both widths run over the same texts, so one that is in key form for 25 is also tried as one
    // far too long for 4.
    for (const int ancho : {4, 25})
        for (const QString& t : textos) {
            SCOPED_TRACE(t.toStdString() + " " + std::to_string(ancho));
            CamposSQL lista;
            // The reference trims the text before giving it its form, but the row below receives
            // it untouched, so AgregaClave has to remove tabs, line ends and other outer blanks by
            // itself.
            ModGlobal::AgregaCampo(lista, QStringLiteral("A"), u.FormatoCodigo(t.trimmed(), ancho), QStringLiteral("'"),
                                   true);
            ModGlobal::FilaSQL fila;
            fila.AgregaClave(u"A", t, ancho);
            QString conLista, conFila;
            ModGlobal::ArmaInsert(conLista, lista, true);
            fila.ArmaInsert(conFila);
            EXPECT_EQ(conFila, conLista);
            // The key form without the word NULL: the literal of Utiles' key form, whatever the text.
            if (t.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) {
                ModGlobal::FilaSQL clave;
                clave.Clave(u"A", t, ancho);
                QString conClave;
                clave.ArmaInsert(conClave);
                EXPECT_EQ(conClave, conLista);
            }
        }
}

// The amount written in place, and its literal, must be the text Currency::toString gives:
// signs, the fractions it trims, the extremes of the type.
TEST(FilaSQL, AmountsAreTheTextOfLiteralImporte)
{
    // Raw values are ten-thousandths: 5000 is 0.5, 10001 is 1.0001 and 1250000 is 125. INT64_MIN
    // has no positive counterpart, so writing the sign and then negating the value would overflow;
    // the value next to it is the first that can be negated.
    const std::int64_t crudos[] = {0,     1,      -1,      5000,   -5000,  10000,  -10000, 123456789,
                                   10001, -10001, 1250000, 999999, -999999, INT64_MAX, INT64_MIN, INT64_MIN + 1};
    for (const std::int64_t r : crudos) {
        SCOPED_TRACE(r);
        const platform::Currency c = platform::Currency::fromRaw(r);
        // The leading x shows that the amount is appended and that what the text already held is
        // kept.
        QString s = QStringLiteral("x");
        ModGlobal::AgregaImporteSQL(s, c);
        EXPECT_EQ(s, QStringLiteral("x") + c.toString());
        EXPECT_EQ(ModGlobal::LiteralImporte(c), c.toString());
    }
    // Every whole amount of a few digits, both signs, and a fraction near each one, written
    // into a row.
    ModGlobal::FilaSQL fila;
    // The range passes each change in the number of digits up to 9999 and 10000, on both sides of
    // zero. The fractions fall on both sides of each whole number: with u = 0 and fraccion = -1
    // the amount is -0.0001, whose sign cannot be taken from its whole part.
    for (std::int64_t u = -10010; u <= 10010; ++u)
        for (const std::int64_t fraccion : {0, 1, -1, 5000}) {
            const platform::Currency c = platform::Currency::fromRaw(u * platform::Currency::Scale + fraccion);
            fila.Nueva();
            fila.Importe(u"C", c);
            QString s;
            fila.ArmaInsert(s);
            // ASSERT stops at the first difference, so one mistake does not fill the output with
            // up to 80084 failures.
            ASSERT_EQ(s, QStringLiteral("(C) VALUES (") + c.toString() + u')') << u << " " << fraccion;
            ASSERT_EQ(ModGlobal::LiteralImporte(c), c.toString()) << u << " " << fraccion;
        }
}

// Each value gives field, operator and literal, joined by the word; the blanks around the field
// and the word come from the caller, which explains the double ones. With no values the condition
// is 1=1, true for every row, so a caller that means "none" by an empty list must not use it as it
// is.
TEST(ArmaCondicion, OneComparisonPerValueJoinedByTheGivenWord)
{
    using V = std::vector<QString>;
    struct Caso {
        V valores;
        platform::Variant nulos;
        bool saltaBlancos;
        QString condicion;
    };
    // saltaBlancos leaves out a text made of blanks but keeps an empty one, which becomes ''.
    // nulos is a Variant: true adds the comparison with null at the end, and a text that is no
    // boolean gives 1=1 even though there are values.
    const Caso casos[] = {
        {V{"A1", "A2"}, false, false, QStringLiteral(" idarticulo ='A1' OR  idarticulo ='A2'")},
        {V{"A1"}, false, false, QStringLiteral(" idarticulo ='A1'")},
        {V{"A1", "  ", "A3"}, false, true, QStringLiteral(" idarticulo ='A1' OR  idarticulo ='A3'")},
        {V{"A1", "  "}, false, false, QStringLiteral(" idarticulo ='A1' OR  idarticulo ='  '")},
        {V{"", "A2"}, false, true, QStringLiteral(" idarticulo ='' OR  idarticulo ='A2'")},
        {V{"A1"}, true, false, QStringLiteral(" idarticulo ='A1' OR  idarticulo  is null ")},
        {V{"O'B"}, false, false, QStringLiteral(" idarticulo ='O''B'")},
        {V{}, false, false, QStringLiteral("1=1")},
        {V{"A1"}, QStringLiteral("quizas"), false, QStringLiteral("1=1")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.condicion.toStdString());
        EXPECT_EQ(ModGlobal::ArmaCondicion(QStringLiteral(" idarticulo "), QStringLiteral("="), c.valores,
                                           QStringLiteral(" OR "), QStringLiteral("'"), c.nulos, c.saltaBlancos),
                  c.condicion);
    }
}

// The search ignores case, so "abc" is found first at 1, where ABC stands. The third argument is
// where to begin: from 2 it finds the exact one, and from 3, past the end, it gives -1 without an
// error.
TEST(TextosChicos, BuscaEnArregloAndTieneApostrofe)
{
    const std::vector<QString> a = {QStringLiteral("x"), QStringLiteral("ABC"), QStringLiteral("abc")};
    EXPECT_EQ(ModGlobal::BuscaEnArreglo(a, QStringLiteral("abc")), 1);
    EXPECT_EQ(ModGlobal::BuscaEnArreglo(a, QStringLiteral("abc"), 2), 2);
    EXPECT_EQ(ModGlobal::BuscaEnArreglo(a, QStringLiteral("abc"), 3), -1);
    EXPECT_EQ(ModGlobal::BuscaEnArreglo(a, QStringLiteral("zz")), -1);
    EXPECT_TRUE(ModGlobal::TieneApostrofe(QStringLiteral("O'B")));
    EXPECT_FALSE(ModGlobal::TieneApostrofe(QStringLiteral("OB")));
}

TEST(TextosChicos, OnlyDigitsGoWithoutQuotes)
{
    const struct {
        const char16_t* texto;
        bool pasa;
    } casos[] = {
        {u"7", true},          {u" 7401 ", true},     {u"1234567890", true}, {u"12345678901", false},
        {u"", false},          {u"  ", false},        {u"-1", false},        {u"1 OR 1=1", false},
        {u"7|2026-12-01", false}, {u"\u0663", false}, {u"1.5", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ModGlobal::EsNumeroDeFila(QString::fromUtf16(c.texto)), c.pasa) << QString::fromUtf16(c.texto).toStdString();
}

// ---- with the database

using SentenciasEnLaBase = SesionComun;

// Carries a value through the whole path: AgregaCampo doubles the apostrophe, ArmaSentenciaSQL
// puts the insert in the batch, the script runner sends it, and the server stores a single
// apostrophe again.
TEST_F(SentenciasEnLaBase, ANameWithAnApostropheIsStoredAsItIs)
{
    CamposSQL l;
    ModGlobal::AgregaCampo(l, QStringLiteral("CLAVE"), QStringLiteral("D'Angelo"), QStringLiteral("'"), true);
    ModGlobal::AgregaCampo(l, QStringLiteral("VALOR"), QStringLiteral("it's"), QStringLiteral("'"), false);
    std::vector<QString> lote;
    ModGlobal::ArmaSentenciaSQL(l, lote, QStringLiteral("TA_CONFIGURACION"), false);
    bool fallo = true;
    std::int32_t numero = -1;
    QString texto, error;
    ModGlobal::GActualizarDatoScript(Session::actual(), lote, fallo, numero, false, false, texto, error, true);
    EXPECT_FALSE(fallo);
    EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION")), QStringList{"D'Angelo|it's"});
}

TEST_F(SentenciasEnLaBase, ValorCampoSQLChoosesTheLiteralByTheColumnsType)
{
    ejecuta(QStringLiteral("CREATE TABLE T_TIPOS (C4 varchar(4) NULL, C50 varchar(50) NULL, N int NULL, F float NULL, "
                           "M money NULL, B bit NULL, D datetime NULL, G uniqueidentifier NULL)"));
    // The table has no rows. The open recordset is needed for the definitions of its columns, from
    // which the type and the width are taken.
    platform::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T_TIPOS"), gDB().gCnn, 3, 3);
    struct Caso {
        QString campo, valor, campoDespues, valorDespues, literal;
    };
    // A number for varchar(4) is aligned to the width, "12" giving "  12", while other text is
    // trimmed. Blanks in a text column and a text that is no date become Null. For the bit column
    // NO gives 0 and both SI and an empty value give 1. An empty number stays empty in valor,
    // though its literal is 0.
    const Caso casos[] = {
        {"[C4]", "12", "C4", "  12", "'  12'"},
        {"C4", "AB", "C4", "AB", "'AB'"},
        {"C50", "  texto  ", "C50", "texto", "'texto'"},
        {"C50", "O'Brien", "C50", "O'Brien", "'O''Brien'"},
        {"C50", "   ", "C50", "Null", "Null"},
        {"N", "15", "N", "15", "15"},
        {"N", "", "N", "", "0"},
        {"F", "1.5", "F", "1.5", "1.5"},
        {"M", "12.50", "M", "12.50", "12.5"},
        {"B", "SI", "B", "1", "'1'"},
        {"B", "NO", "B", "0", "'0'"},
        {"B", "", "B", "1", "'1'"},
        {"D", "15/03/2026", "D", "15/03/2026", "'15/03/2026'"},
        {"D", "no es fecha", "D", "Null", "Null"},
        {"G", "abc", "G", "abc", "'abc'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo.toStdString() + " " + c.valor.toStdString());
        CamposSQL l;
        // The call rewrites both arguments, taking the brackets off [C4] for instance, so each
        // case works on copies and checks them afterwards.
        QString campo = c.campo, valor = c.valor;
        ModGlobal::ValorCampoSQL(l, rs, campo, valor, true);
        EXPECT_EQ(campo, c.campoDespues);
        EXPECT_EQ(valor, c.valorDespues);
        EXPECT_EQ(l, (CamposSQL{{c.campoDespues, c.literal}}));
    }
    CamposSQL l;
    QString campo = QStringLiteral("NOESTA"), valor = QStringLiteral("1");
    // A column that is not in the recordset has no type to choose by, so it raises an error
    // instead of being written as text.
    EXPECT_THROW(ModGlobal::ValorCampoSQL(l, rs, campo, valor, true), platform::VbError);
}

// tipo decides how the value is read: 8 makes all of it one quoted literal, so "X' OR '1'='1" is
// looked for as a name and not found; 0 accepts a value that brings its own quotes; 7 takes a date
// with or without them; 3 uses the leading digits, so the id followed by abc still finds its row.
// A condition, when given, replaces value and field, with or without its WHERE.
TEST_F(SentenciasEnLaBase, BuscaRegistroForEachTypeWithTheValueAsASingleLiteral)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026')"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('O''BRIEN', 'x')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha) VALUES ('15/03/2026')"));
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA) VALUES ('15/03/2026')"));
    // The database gives the id, so it is read back instead of being assumed to be 1.
    const QString idCotizacion = filas(QStringLiteral("SELECT id FROM TA_COTIZACION")).value(0);
    struct Caso {
        QString tabla, valor, campo;
        int tipo;
        QString condicion;
        bool hay;
    };
    const QString cfg = QStringLiteral("TA_CONFIGURACION");
    const Caso casos[] = {
        {cfg, "PERIODO", "CLAVE", 8, {}, true},
        {cfg, "periodo", "CLAVE", 8, {}, true},
        {cfg, "NADA", "CLAVE", 8, {}, false},
        {cfg, "O'Brien", "CLAVE", 8, {}, true},
        {cfg, "X' OR '1'='1", "CLAVE", 8, {}, false},
        {cfg, "'PERIODO'", "CLAVE", 0, {}, true},
        {cfg, "x OR 1=1", "CLAVE", 0, {}, false},
        {cfg, "ignorado", "ignorado", 8, "CLAVE = 'PERIODO'", true},
        {cfg, "", "", 8, "  WHERE CLAVE = 'NADA'", false},
        {"MA_CALENDARIO", " '15/03/2026' ", "Fecha", 7, {}, true},
        {"MA_CALENDARIO", "15/03/2026", "Fecha", 7, {}, true},
        {"MA_CALENDARIO", "'16/03/2026'", "Fecha", 7, {}, false},
        {"TA_COTIZACION", idCotizacion + "abc", "id", 3, {}, true},
        {"TA_COTIZACION", "abc", "id", 4, {}, false},
        {"TA_COTIZACION", idCotizacion, "id", 0, {}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla.toStdString() + " " + c.valor.toStdString());
        // With a null recordset the call answers yes or no and leaves no row to the caller.
        EXPECT_EQ(ModGlobal::BuscaRegistro(Session::actual(), c.tabla, c.valor, c.campo, nullptr, c.tipo, c.condicion), c.hay);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(SentenciasEnLaBase, BuscaRegistroLeavesTheRowOpenInTheCallersRecordset)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026')"));
    platform::db::Recordset rs;
    EXPECT_TRUE(ModGlobal::BuscaRegistro(Session::actual(), QStringLiteral("TA_CONFIGURACION"), QStringLiteral("PERIODO"),
                                         QStringLiteral("CLAVE"), &rs));
    EXPECT_EQ(rs[QStringLiteral("VALOR")].Value().toText(), QStringLiteral("2026"));
    // When nothing is said about the lock the row comes read-only, good for reading VALOR but not
    // for changing it.
    EXPECT_EQ(rs.LockType(), platform::db::ado::adLockReadOnly);

    // Reopened with the caller's own cursor and lock types, ready for an edit.
    rs.Close();
    // The types 3 and 3 set here must outlive the search: the false at the end of the next call
    // asks for them to be kept.
    rs.Open(QStringLiteral("SELECT * FROM TA_CONFIGURACION"), gDB().gCnn, 3, 3);
    EXPECT_TRUE(ModGlobal::BuscaRegistro(Session::actual(), QStringLiteral("TA_CONFIGURACION"), QStringLiteral("PERIODO"),
                                         QStringLiteral("CLAVE"), &rs, 8, QString(), false));
    EXPECT_EQ(rs.LockType(), platform::db::ado::adLockOptimistic);
    // Works because the lock is optimistic; on the read-only recordset of the first search ADO
    // would refuse the change.
    rs[QStringLiteral("VALOR")] = QStringLiteral("2027");
    rs.Update();
    rs.Close();
    EXPECT_EQ(filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION")), QStringList{"2027"});
}

// The table does not exist, so the server's error appears in a box, with whatever text it brings.
// After Abort the result is false, the same as for a row not found, so the return value alone does
// not tell the two apart.
TEST_F(SentenciasEnLaBase, BuscaRegistroShowsTheErrorAndAbortLeavesTheResult)
{
    dialogos().expectMsgBox(TextMatcher::any(), mr::Abort, QStringLiteral("Aviso al Operador"), 18);
    EXPECT_FALSE(ModGlobal::BuscaRegistro(Session::actual(), QStringLiteral("NO_EXISTE"), QStringLiteral("x"), QStringLiteral("CLAVE")));
}

// The connection string decides. With SQLOLEDB both texts come back unchanged; with Oracle in the
// driver's name, TOP 1 leaves its place and returns at the end as WHERE ROWNUM <= 1, and the
// single word len becomes LENGTH. A text with neither, such as LTRIM, stays as it is.
TEST_F(SentenciasEnLaBase, AdaptaSQLOracleChangesOnlyOracleConnections)
{
    const QString top = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    gDB().gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =d;");
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle(Session::actual(), top), top);
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle(Session::actual(), QStringLiteral("len")), QStringLiteral("len"));

    gDB().gConnString = QStringLiteral("Driver={Oracle ODBC};Dbq=tienda;Uid=u;");
    struct Caso {
        QString entrada, salida;
    };
    const Caso casos[] = {
        {top, QStringLiteral("Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ")},
        {QStringLiteral("len"), QStringLiteral("LENGTH")},
        {QStringLiteral("LTRIM"), QStringLiteral("LTRIM")},
        {QStringLiteral("select a from b"), QStringLiteral("select a from b")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ModGlobal::AdaptaSQLOracle(Session::actual(), c.entrada), c.salida);
}

// The one read of many keys gives each row to the key it answers, whatever the letter case
// and trailing blanks of the stored key, and is refused, before reading anything, for two
// keys the database would take as one, or a key it cannot compare beyond doubt.
TEST_F(SentenciasEnLaBase, LeePorClavesGivesEachRowToItsKeyAndRefusesDoubtfulKeys)
{
    // No unique key here, so B2 can be stored twice and one key can be answered by two rows. 'a1
    // ' differs from the key asked for in case and in trailing blanks.
    ejecuta(QStringLiteral("CREATE TABLE T_CLAVES (K varchar(10) NULL, V int NULL)"));
    ejecuta(QStringLiteral("INSERT INTO T_CLAVES (K, V) VALUES ('a1  ', 1)"));
    ejecuta(QStringLiteral("INSERT INTO T_CLAVES (K, V) VALUES ('B2', 2)"));
    ejecuta(QStringLiteral("INSERT INTO T_CLAVES (K, V) VALUES ('c 3', 3)"));
    ejecuta(QStringLiteral("INSERT INTO T_CLAVES (K, V) VALUES ('B2', 4)"));
    // The index handed to the callback points into claves, so a row is noted under the key as the
    // caller wrote it, for example b2=2 for the stored B2.
    const auto lee = [&](const QStringList& claves, QStringList& leidas) {
        leidas.clear();
        return ModGlobal::LeePorClaves(gDB(), QStringLiteral("T_CLAVES"), QStringLiteral("K"), claves,
                                       [&](qsizetype i, platform::db::Recordset& rs) {
                                           leidas << claves[i] + u'=' + rs.Fields(QStringLiteral("V")).Value().toText();
                                       });
    };
    QStringList leidas;
    const QStringList claves = {QStringLiteral("Z9"), QStringLiteral("b2"), QStringLiteral("A1"),
                                QStringLiteral("C 3 ")};
    // Z9 has no row. The read still succeeds, and the callback is simply not called for that key,
    // so a caller finds missing keys by what did not arrive.
    ASSERT_TRUE(lee(claves, leidas));
    // Rows come in whatever order the server gives them, so they are sorted before comparing;
    // capitals go before small letters, which puts b2 last.
    leidas.sort();
    EXPECT_EQ(leidas, (QStringList{"A1=1", "C 3 =3", "b2=2", "b2=4"}));

    // In the second list the clashing keys are not neighbours, so comparing each with the next
    // would miss them. An apostrophe or a letter outside ASCII is refused even when the keys
    // differ, and so is an empty list, which leaves the caller to read another way.
    const QStringList dudosas[] = {
        {QStringLiteral("A1"), QStringLiteral("a1 ")},
        {QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("b2")},
        {QStringLiteral("A1"), QStringLiteral("O'B")},
        {QStringLiteral("A1"), QStringLiteral("\u00d1U")},
        {},
    };
    for (const QStringList& c : dudosas) {
        SCOPED_TRACE(c.join(u'|').toStdString());
        EXPECT_FALSE(lee(c, leidas));
        EXPECT_TRUE(leidas.isEmpty());
    }
    // Unlike the read by keys, the list of literals takes an apostrophe and doubles it, and an
    // empty key gives '' instead of being left out.
    EXPECT_EQ(ModGlobal::ListaDeLiterales({QStringLiteral("A1"), QStringLiteral("O'B"), QString()}),
              QStringLiteral("'A1','O''B',''"));
}

} // namespace
