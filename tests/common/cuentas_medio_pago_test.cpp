/*
 * Checks how lists held between vertical bars are cut into items, which payment accounts a user
 * group may see and use, and which lots are printed given a parallel list of quantities. The
 * fixture fills the account table once per test. A test then calls grupo to set the current user
 * and that user's own account list, and listado runs the statement the lookup receives against the
 * same database. Several of the functions under test write back into their arguments, so the tests
 * check the changed text as well as the result.
 */
#include "common/cuentas_medio_pago.h"
#include "platform/basic/cp1252.h"
#include "sesion_comun.h"

namespace {

using namespace comuntest;
using ModGlobal::SeparadorSerieLote;

TEST(Cuenta_Series_Y_Lotes, SplitsOnBarsKeepingEmptyItemsAndEndingWithAnEmptyEntry)
{
    // A leading bar opens no item, but a closing entry is added even without a final bar: "A"
    // gives "A" and "". Items lose their outer spaces, so "A|  |" gives "A", "" and the closing
    // "". A blank list or a lone bar leaves just the closing entry.
    struct Caso { QString lista; QStringList partes; };
    const Caso casos[] = {
        {"|A|B|", {"A", "B", ""}},
        {"A||B", {"A", "", "B", ""}},
        {"", {""}},
        {"   ", {""}},
        {"|", {""}},
        {"A", {"A", ""}},
        {" | A | B ", {"A", "B", ""}},
        {"||A", {"", "A", ""}},
        {"|2|0|1|", {"2", "0", "1", ""}},
        {"A|  |", {"A", "", ""}},
    };
    const auto servicios = testsupport::makeTestServices();
    Session sesion(servicios);
    for (const auto& c : casos) {
        // The array starts with two old items, so a call that appended instead of replacing would
        // fail each case.
        QStringList arreglo{"viejo", "otro"};
        const QString lista = c.lista;
        ModGlobal::Cuenta_Series_Y_Lotes(sesion, lista, arreglo);
        EXPECT_EQ(arreglo, c.partes) << "[" << c.lista.toStdString() << "]";
    }
}

class Cuentas : public SesionComun {
protected:
    Cuentas()
    {
        // Two rows differ just in how they lack a payment kind: 5.1 holds an empty text and 5.2 a
        // null, which the statements tell apart. The row O'1 carries an apostrophe in both codes
        // to test the quoting.
        ejecuta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago) VALUES "
            "('1.1.01', 'Caja', 'EF', 'EF'), ('1.1.02', 'Banco', 'BC', 'CH'), ('1.1.03', 'Tarjeta', 'TJ', 'TC'), "
            "('1.1.04', 'Amex', 'AX', 'TC'), ('5.1', 'Gastos', 'GS', ''), ('5.2', 'Otros', 'OT', NULL), "
            "('1.1.05', 'Banco', 'BA', 'CH'), ('O''1', 'Comilla', 'Q''1', 'EF')"));
    }

    void grupo(const QString& usuario, const QStringList& cuentas)
    {
        // Adding accounts also makes this user the current one, so with several calls the last one
        // wins unless gUsuario is set again. An empty list adds no rows, which leaves the group
        // unrestricted.
        gDB().gUsuario = usuario;
        for (const QString& c : cuentas)
            ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER, CUENTA) VALUES (%1, %2)")
                        .arg(DB_Dll::SQLValue(usuario), DB_Dll::SQLValue(c)));
    }

    // What the lookup would list: the rows of the statement, optional code first.
    QStringList listado()
    {
        QStringList vistas;
        QString sentencia;
        // The callback stands in for the lookup window: it runs the statement it is given and
        // picks the first row, or the empty text when there are none.
        const QString elegido = ModGlobal::ObtieneCuentasMedioPago(Session::actual(), [&](const QString& sql, const QString& campo) {
            EXPECT_EQ(campo, QStringLiteral("CodigoOpcional"));
            sentencia = sql;
            platform::db::Recordset rs;
            QString s = sql;
            gDB().AbrirRecordset(s, rs);
            for (; !rs.Eof(); rs.MoveNext())
                vistas << rs.Fields(QStringLiteral("CodigoOpcional")).Value().toText();
            return vistas.isEmpty() ? QString() : vistas.first();
        });
        // The pick must come back unchanged as the function's result.
        EXPECT_EQ(elegido, vistas.isEmpty() ? QString() : vistas.first());
        return vistas;
    }
};

TEST_F(Cuentas, AnUnrestrictedGroupSeesAndMayUseEveryPaymentAccount)
{
    grupo(QStringLiteral("cajero"), {});
    grupo(QStringLiteral("otro"), {QStringLiteral("1.1.01")});
    // The call for "otro" left that user current. The list of another group must not restrict this
    // one.
    gDB().gUsuario = QStringLiteral("cajero");
    EXPECT_EQ(listado(), QStringList({"AX", "BA", "BC", "EF", "Q'1", "TJ"}));
    // Without a list of its own the group is refused nothing, not even GS, which the lookup leaves
    // out, or a code that is in no account.
    for (const char* opcional : {"EF", "TJ", " BC ", "GS", "NOEXISTE"}) {
        QString codigo = QString::fromLatin1(opcional);
        EXPECT_TRUE(ModGlobal::CuentaMedioPagoHabilitada(Session::actual(), codigo)) << opcional;
    }
}

TEST_F(Cuentas, AGroupWithItsOwnListSeesOnlyThoseAndIsRefusedTheRest)
{
    grupo(QStringLiteral("O'Neil"), {QStringLiteral("1.1.01"), QStringLiteral("1.1.03"), QStringLiteral("5.1"),
                                     QStringLiteral("O'1")});
    // The group's statement keeps an account whose payment kind is an empty text (only null ones drop out).
    QStringList vistas = listado();
    // The order of a restricted group's rows is not part of this check, so they are sorted before
    // comparing.
    vistas.sort();
    EXPECT_EQ(vistas, QStringList({"EF", "GS", "Q'1", "TJ"}));
    struct Caso { const char* opcional; bool habilitada; const char* cuenta; };
    // The code goes in as the optional code and comes out as the account's code. BC is refused yet
    // still becomes 1.1.02, while an unknown or blank code becomes the empty text.
    const Caso casos[] = {{"EF", true, "1.1.01"}, {" TJ ", true, "1.1.03"}, {"Q'1", true, "O'1"},
                          {"BC", false, "1.1.02"}, {"NOEXISTE", false, ""}, {"   ", false, ""}};
    for (const auto& c : casos) {
        QString codigo = QString::fromLatin1(c.opcional);
        EXPECT_EQ(ModGlobal::CuentaMedioPagoHabilitada(Session::actual(), codigo), c.habilitada) << c.opcional;
        EXPECT_EQ(codigo, QString::fromLatin1(c.cuenta)) << c.opcional;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cuentas, NothingChosenInTheLookupGivesTheEmptyText)
{
    EXPECT_EQ(ModGlobal::ObtieneCuentasMedioPago(Session::actual(), [](const QString&, const QString&) { return QString(); }),
              QString());
}

TEST_F(Cuentas, OnlyLotsWithAPositiveQuantityArePrinted)
{
    const QString ff(SeparadorSerieLote);
    struct Caso { QString lotes; QString cantidades; QString texto; QString lotesDespues; };
    // Lots and quantities pair by position: with "|L1|L2|L3|" and "|2|0|1|", L2 has 0 and drops
    // out, and each printed lot is followed by a space, giving "L1 L3 ". A quantity that is no
    // number prints nothing, while 0.5 is enough to print. The last case shows the separator
    // removed both from the result and from the caller's list.
    const Caso casos[] = {
        {"|L1|L2|L3|", "|2|0|1|", "L1 L3 ", "|L1|L2|L3|"},
        {"|L1|L2|L3|", "", "", "|L1|L2|L3|"},
        {"|L1|L2|", "|1|", "L1 ", "|L1|L2|"},
        // A quantity past the last lot pairs with the empty entry that ends the lot array.
        {"|L1|", "|1|5|", "L1  ", "|L1|"},
        {"|L1|L2|", "|-1|0.5|", "L2 ", "|L1|L2|"},
        {"|L1|L2|", "|abc| 3 |", "L2 ", "|L1|L2|"},
        {"", "|1|", " ", ""},
        {"", "", "", ""},
        {"|S001" + ff + "LA|S002" + ff + "LB|", "|1|1|", "S001LA S002LB ", "|S001LA|S002LB|"},
    };
    for (const auto& c : casos) {
        // The call may rewrite the lots, so each case works on a copy.
        QString lotes = c.lotes;
        EXPECT_EQ(ModGlobal::Cuenta_Series_Lotes(Session::actual(), lotes, c.cantidades), c.texto) << c.lotes.toStdString();
        EXPECT_EQ(lotes, c.lotesDespues);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cuentas, AnUnreadableQuantityIsReportedAndIgnoreGoesOnWithTheNextLot)
{
    // The middle quantity is too large to convert and raises error 6, overflow. Ignore skips just
    // L2, giving "L1 L3 "; Abort, further down, gives up what was already gathered and returns the
    // empty text.
    const QString cantidades = QStringLiteral("|1|99999999999999999999|1|");
    dialogos().expectMsgBox(contains(QStringLiteral("(6)")), mr::Ignore);
    QString lotes = QStringLiteral("|L1|L2|L3|");
    EXPECT_EQ(ModGlobal::Cuenta_Series_Lotes(Session::actual(), lotes, cantidades), QStringLiteral("L1 L3 "));

    dialogos().expectMsgBox(contains(QStringLiteral("(6)")), mr::Abort);
    EXPECT_EQ(ModGlobal::Cuenta_Series_Lotes(Session::actual(), lotes, cantidades), QString());
}

TEST_F(Cuentas, AStoredSerialAndLotListComesBackWithItsSeparator)
{
    const QString ff(SeparadorSerieLote);
    const QString lotes = "|S001" + ff + "LA|S002" + ff + "LB|";
    ejecuta(QStringLiteral("CREATE TABLE LINEA_PRUEBA (Nro_Lote varchar(255), Nro_Serie varchar(255))"));
    ejecuta(QStringLiteral("INSERT INTO LINEA_PRUEBA (Nro_Lote, Nro_Serie) VALUES (%1, %2)")
                .arg(DB_Dll::SQLValue(lotes), DB_Dll::SQLValue(QStringLiteral("|1|0|"))));
    platform::db::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT Nro_Lote, Nro_Serie FROM LINEA_PRUEBA"), rs);
    ASSERT_FALSE(rs.Eof());
    QString leido = rs.Fields(QStringLiteral("Nro_Lote")).Value().toText();
    // This comparison has to come before the call below, which takes the separator out of leido.
    EXPECT_EQ(leido, lotes);
    EXPECT_EQ(ModGlobal::Cuenta_Series_Lotes(Session::actual(), leido, rs.Fields(QStringLiteral("Nro_Serie")).Value().toText()),
              QStringLiteral("S001LA "));
    // Outside the program the separator is the single byte 0xFF.
    const QByteArray bytes = platform::cp1252::encode(lotes);
    EXPECT_EQ(bytes.count('\xFF'), 2);
    EXPECT_EQ(platform::cp1252::decode(bytes), lotes);
}

} // namespace
