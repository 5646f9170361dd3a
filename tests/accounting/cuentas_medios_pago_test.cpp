/*
 * Exercises the lookups that tie accounts to payment methods: what kind an account is, which
 * account belongs to a bank and which bank to an account, whether a chequebook covers a number,
 * and which cheques are in hand or signed. The fixture writes the chart (MA_CUENTAS), entry lines
 * (MV_ASIENTOS), chequebooks and level settings directly, and the tests then call the ast
 * functions on the shared session. Expected message boxes are announced before the call that
 * raises them. Bank codes are stored padded to four characters, "   7", while callers may pass
 * "7".
 */
#include "accounting/cuentas_medios_pago.h"
#include "accounting/niveles_cuentas.h"
#include "common/sesion_comun.h"
#include "platform/db/fault_injection.h"

#include <optional>

using namespace comuntest;

namespace {

class MediosDePago : public SesionComun {
protected:
    // A null medio or vista is stored as NULL, while an empty text would go through SQLValue.
    // titulo other than 0 makes the account a heading, which cannot receive payments.
    void cuenta(const QString& codigo, const QString& opcional, const QString& descripcion, const QString& medio,
                const QString& vista = QString(), int titulo = 0)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago, TIPOVISTA, "
                               "TITULO) VALUES (%1, %2, %3, %4, %5, %6)")
                    .arg(DB_Dll::SQLValue(codigo), DB_Dll::SQLValue(opcional), DB_Dll::SQLValue(descripcion),
                         medio.isNull() ? QStringLiteral("NULL") : DB_Dll::SQLValue(medio),
                         vista.isNull() ? QStringLiteral("NULL") : DB_Dll::SQLValue(vista))
                    .arg(titulo));
    }
    // Numbers the lines within a test so that no two share a key. GoogleTest builds a new fixture
    // for each test, so it starts again from 0.
    int secuencia = 0;
    // Branch, number and letter are fixed, so lines belong to different vouchers only through tc.
    // dh is "D" for a cheque coming in and "H" for one going out. banco is written as it stands
    // and must come already padded.
    void linea(const QString& cuentaLinea, const QString& dh, const QString& banco, const QString& nro,
               const QString& importe, const QString& tc = QStringLiteral("CB"))
    {
        ++secuencia;
        // The chained arg calls fill the lowest markers left: tc takes %1, the sequence %2, and
        // the last call %3 to %7. Reordering the calls would shift values into the wrong columns.
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, [DEBE-HABER], IdBanco, "
                               "NroComprobanteBancario, Importe) VALUES ('%1', '0001', '00000001', 'B', %2, 1, 3, 2026, "
                               "'', '%3', '%4', '%5', '%6', %7)")
                    .arg(tc)
                    .arg(secuencia)
                    .arg(cuentaLinea, dh, banco, nro, importe));
    }
    // Levels 1, 1, 2, 4, 3 and 2 digits: a bank prefix of four characters ends the Rubro
    // level, so a bank code has the four digits of SubRubro.
    void bancos()
    {
        for (const auto& [k, v] : {std::pair{"Digitos_Capitulo", "1"}, {"Digitos_SubCapitulo", "1"},
                                   {"Digitos_Rubro", "2"}, {"Digitos_SubRubro", "4"}, {"Digitos_Cuenta", "3"},
                                   {"Digitos_SubCuenta", "2"}})
            configura(QString::fromLatin1(k), QString::fromLatin1(v));
        // With these prefixes bank 7 is 1110 + 0007 = 11100007 for current cheques and 1120 + 0007
        // = 11200007 for deferred ones, the same accounts its chequebooks name.
        configura(QStringLiteral("TituloBancos"), QStringLiteral("1110"));
        configura(QStringLiteral("TITULOBANCOSDIFERIDO"), QStringLiteral("1120"));
        // The three series have ranges that do not overlap and name the same pair of accounts, so
        // the account found does not depend on which chequebook is read.
        ejecuta(QStringLiteral("INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, SERIE, Numero_Desde, Numero_Hasta, "
                               "CuentaBanco, CuentaBancoDiferido) VALUES ('   7', 'A', 100, 150, '11100007', "
                               "'11200007'), ('   7', 'B', 1, 50, '11100007', '11200007'), ('   7', 'C', 60, 90, "
                               "'11100007', '11200007')"));
    }
};

TEST_F(MediosDePago, TheClassifiersByPaymentMethodAndViewType)
{
    // The payment methods are written in mixed case and with a trailing blank ("ef ", "tj")
    // because the classifiers must still recognise them.
    cuenta(QStringLiteral("1101"), QStringLiteral("1"), QStringLiteral(" Caja "), QStringLiteral("ef "));
    cuenta(QStringLiteral("1105"), QStringLiteral("5"), QStringLiteral("Retención IVA"), QStringLiteral("RI"));
    cuenta(QStringLiteral("1102"), QStringLiteral("2"), QStringLiteral("Valores"), QStringLiteral("CH"));
    cuenta(QStringLiteral("1103"), QStringLiteral("3"), QStringLiteral("Tarjetas"), QStringLiteral("tj"));
    cuenta(QStringLiteral("1104"), QStringLiteral("4"), QStringLiteral("Débito"), QStringLiteral("DB"));
    cuenta(QStringLiteral("11100007"), QStringLiteral("B7"), QStringLiteral("Banco Siete"), QStringLiteral("CH"),
           QStringLiteral("BC"));
    cuenta(QStringLiteral("11100008"), QStringLiteral("B8"), QStringLiteral("Banco Ocho"), QStringLiteral("DB"),
           QStringLiteral("BC"));

    {
        // Account 5, with method RI, counts as cash just as EF does. In the pair "9"/"1102" the
        // optional code does not exist, and the account is still found by its code. With both
        // empty, or with an unknown code alone, the three answers are false.
        const struct {
            const char* opcional;
            const char* codigo;
            bool efectivo, cheque, tarjeta;
        } casos[] = {
            {"1", "", true, false, false},    {"", "1101", true, false, false}, {"5", "", true, false, false},
            {"2", "", false, true, false},    {"3", "", false, false, true},   {"", "1104", false, false, false},
            {"9", "1102", false, true, false}, {"", "", false, false, false}, {"99", "", false, false, false},
        };
        for (const auto& c : casos) {
            QString d1, d2, d3;
            const QString op = QString::fromUtf8(c.opcional), co = QString::fromUtf8(c.codigo);
            EXPECT_EQ(ast::ValidaCuentaEfectivo(*sesion, op, d1, co), c.efectivo) << c.opcional << "/" << c.codigo;
            EXPECT_EQ(ast::ValidaCuentaCheque(*sesion, op, d2, co), c.cheque) << c.opcional << "/" << c.codigo;
            EXPECT_EQ(ast::ValidaCuentaTarjeta(*sesion, op, d3, co), c.tarjeta) << c.opcional << "/" << c.codigo;
        }
        QString desc = QStringLiteral("viejo");
        // The code is trimmed before the search, and the stored " Caja " comes back trimmed too,
        // replacing the old text.
        EXPECT_TRUE(ast::ValidaCuentaEfectivo(*sesion, QStringLiteral(" 1 "), desc, QString()));
        EXPECT_EQ(desc, QStringLiteral("Caja"));
        // Found but of another kind: the description still comes back.
        EXPECT_FALSE(ast::ValidaCuentaCheque(*sesion, QString(), desc, QStringLiteral("1103")));
        EXPECT_EQ(desc, QStringLiteral("Tarjetas"));

        // codigo works both ways. With an optional code given, its content is ignored and
        // overwritten with the account found; with the optional code empty, it is the key to
        // search by.
        QString codigo = QStringLiteral("ignorado");
        EXPECT_TRUE(ast::ValidaCuentaBanco(*sesion, QStringLiteral("B7"), codigo, QString(), desc));
        EXPECT_EQ(codigo, QStringLiteral("11100007"));
        EXPECT_EQ(desc, QStringLiteral("Banco Siete"));
        codigo = QStringLiteral("11100008");
        EXPECT_FALSE(ast::ValidaCuentaBanco(*sesion, QString(), codigo, QString(), desc));   // a bank, but debit
        EXPECT_EQ(desc, QStringLiteral("Banco Ocho"));
        EXPECT_TRUE(ast::ValidaCuentaDebito(*sesion, QString(), codigo, QString(), desc));
        codigo = QStringLiteral("x");
        // Account 1104 has no view type and is accepted, so a debit account need not be a bank
        // one, while ValidaCuentaBanco above asks for both.
        EXPECT_TRUE(ast::ValidaCuentaDebito(*sesion, QStringLiteral("4"), codigo, QString(), desc));
        EXPECT_EQ(codigo, QStringLiteral("1104"));
        EXPECT_FALSE(ast::ValidaCuentaDebito(*sesion, QStringLiteral("1"), codigo, QString(), desc));
    }
    // Not finding an account, or finding one of another kind, is told through the return value and
    // not through a box.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(MediosDePago, AStepsCacheKeepsNoFailedReadAndANewStepReadsAgain)
{
    cuenta(QStringLiteral("1103"), QStringLiteral("3"), QStringLiteral("Tarjetas"), QStringLiteral("TJ"));
    QString desc;
    {
        // The first read fails and the operator ignores it: the account is not found, and
        // the next kind asked reads again instead of taking that for an answer.
        auto faults = std::make_shared<platform::db::FaultInjector>();
        // Exactly one statement is made to fail, so the next lookup can reach the table again.
        gDB().gCnn.setFaultInjector(faults);
        faults->failNextStatements(1, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
        dialogos().expectMsgBox(contains(QStringLiteral("conversión")), mr::Ignore);
        EXPECT_FALSE(ast::ValidaCuentaCheque(*sesion, QStringLiteral("3"), desc, QString()));
        // Checked here, so that the box is tied to the failed lookup and not to a later one.
        dialogos().verify();
        // The injector is removed and the collected errors are cleared before the next lookup,
        // which must run on a connection with nothing pending.
        gDB().gCnn.setFaultInjector(nullptr);
        gDB().gCnn.errors().Clear();
        // Same code, another kind. Had the failure been kept as "no such account", this would be
        // false.
        EXPECT_TRUE(ast::ValidaCuentaTarjeta(*sesion, QStringLiteral("3"), desc, QString()));
        EXPECT_EQ(desc, QStringLiteral("Tarjetas"));
    }
    // A step run again asks the master anew.
    ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET MedioDePago = 'CH', DESCRIPCION = 'Valores' WHERE CODIGO = '1103'"));
    // A remembered TJ would turn these two answers round and give the old description.
    EXPECT_FALSE(ast::ValidaCuentaTarjeta(*sesion, QStringLiteral("3"), desc, QString()));
    EXPECT_TRUE(ast::ValidaCuentaCheque(*sesion, QStringLiteral("3"), desc, QString()));
    EXPECT_EQ(desc, QStringLiteral("Valores"));
}

TEST_F(MediosDePago, ThePaymentMethodListCarriesOnlyTheAccountsWithAnOptionalCode)
{
    // Both texts go in with content to show that they are cleared when there is nothing to list.
    QString lista = QStringLiteral("x"), cuentas = QStringLiteral("x");
    EXPECT_EQ(ast::ListaCuentasMedioPago(*sesion, lista, cuentas), QString());
    EXPECT_EQ(lista, QString());
    EXPECT_EQ(cuentas, QString());

    cuenta(QStringLiteral("1102"), QStringLiteral("2"), QStringLiteral("Valores"), QStringLiteral("CH"));
    cuenta(QStringLiteral("1101"), QStringLiteral("1"), QStringLiteral("Caja"), QStringLiteral("EF"));
    cuenta(QStringLiteral("1109"), QStringLiteral("  "), QStringLiteral("Sin código"), QStringLiteral("EF"));
    cuenta(QStringLiteral("4101"), QStringLiteral("9"), QStringLiteral("Ventas"), QString());
    // The accounts went in as 2 and then 1 but are listed as 1, 2, so the order is not that of
    // insertion. Each item carries its separator in front, which leaves a leading " , " on the
    // first. The return value has the optional codes, cuentas the account codes, and lista one
    // line per account.
    EXPECT_EQ(ast::ListaCuentasMedioPago(*sesion, lista, cuentas), QStringLiteral(" , 1 , 2"));
    EXPECT_EQ(lista, QStringLiteral("1: Caja\r\n2: Valores\r\n"));
    EXPECT_EQ(cuentas, QStringLiteral(" , 1101 , 1102"));
}

TEST_F(MediosDePago, ABanksAccountComesFromItsChequebookOrFromThePrefix)
{
    bancos();
    // The third argument chooses between the current account and the deferred one.
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("7"), false, false), QStringLiteral("11100007"));
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("7"), true, false), QStringLiteral("11200007"));
    // Bank 9 has no chequebook, so its account is composed: the prefix 1110 and the code filled
    // with zeros to the four digits of SubRubro, 0009.
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("9"), false, false), QStringLiteral("11100009"));
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("9"), true, false), QStringLiteral("11200009"));
    // A code longer than the prefix is an account: known only when a chequebook names it.
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("11100007"), false, false), QStringLiteral("11100007"));
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("11100099"), false, false), QString());
    // Only the last flag differs from the first call, and with it set bank 7 gives no account,
    // although its chequebook names one.
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("7"), false, true), QString());

    EXPECT_EQ(ast::ObtieneBancoDeCuenta(*sesion, QStringLiteral("12")), QStringLiteral("12"));        // already a bank code
    // The deferred account leads back to its bank as well. The form of the answer varies: a
    // chequebook gives the stored, padded "   7", while without one the digits after the prefix,
    // 0012, lose their zeros and give "12". A caller that compares bank codes must allow for both.
    EXPECT_EQ(ast::ObtieneBancoDeCuenta(*sesion, QStringLiteral("11200007")), QStringLiteral("   7"));
    EXPECT_EQ(ast::ObtieneBancoDeCuenta(*sesion, QStringLiteral("11100012")), QStringLiteral("12"));  // no chequebook
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(MediosDePago, APaymentNeverGoesToAHeadingAccount)
{
    bancos();
    // The composed account is a heading of the chart.
    cuenta(QStringLiteral("11100009"), QString(), QStringLiteral("Bancos (título)"), QString(), QString(), 1);
    // Without the heading this same call composes 11100009. Returning nothing keeps the payment
    // from being posted to an account that only groups others.
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("9"), false, false), QString());

    // A prefix that ends at no level: the levels box, and no account rather than the prefix alone.
    configura(QStringLiteral("TituloBancos"), QStringLiteral("111"));
    // The levels end at 1, 2, 4, 8, 11 and 13 characters, so a prefix of 3 falls inside Rubro and
    // the length of the bank code cannot be worked out.
    dialogos().expectMsgBox(ast::MsgIncoherenciaNiveles, mr::OK, QStringLiteral("Atención"), mb::Critical);
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("7"), false, false), QString());
}

TEST_F(MediosDePago, WithoutTituloBancosEveryCodeIsTreatedAsAnAccount)
{
    bancos();
    // The chequebooks stay in place; only the prefix goes. "7" is then looked for as an account,
    // and no chequebook names an account called 7, while 11100007 is still found.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TituloBancos'"));
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("7"), false, false), QString());
    EXPECT_EQ(ast::ObtieneCuentaBanco(*sesion, QStringLiteral("11100007"), false, false), QStringLiteral("11100007"));
}

TEST_F(MediosDePago, TheChequebookCoversTheNumberOrStatesTheRanges)
{
    bancos();
    // Both ends of the range belong to it, 100 here and 150 below. The bank and the series are
    // trimmed before comparing.
    EXPECT_TRUE(ast::ValidaChequera(*sesion, QStringLiteral("7"), QStringLiteral("A"), 100, true));
    EXPECT_TRUE(ast::ValidaChequera(*sesion, QStringLiteral(" 7 "), QStringLiteral(" A "), 150, false));
    // The last argument decides whether a number outside the series' range is told to the
    // operator. With false the refusal is silent; the same number with true shows the range.
    EXPECT_FALSE(ast::ValidaChequera(*sesion, QStringLiteral("7"), QStringLiteral("A"), 151, false));
    EXPECT_TRUE(dialogos().shown().empty());

    dialogos().expectMsgBox(QStringLiteral("Rangos Habilitados: \r\nSerie: A Desde: 100 Hasta: 150"), mr::OK,
                            QStringLiteral("Atención!"), mb::Information);
    EXPECT_FALSE(ast::ValidaChequera(*sesion, QStringLiteral("7"), QStringLiteral("A"), 151, true));

    // A series the bank has no chequebook of: the bank's chequebooks, last read first, asked or not.
    dialogos().expectMsgBox(QStringLiteral("Chequeras Habilitadas:\r\nSerie: C Desde: 60 Hasta: 90\r\n"
                                           "Serie: B Desde: 1 Hasta: 50\r\nSerie: A Desde: 100 Hasta: 150\r\n"),
                            mr::OK, QStringLiteral("Atención!"), mb::Information);
    EXPECT_FALSE(ast::ValidaChequera(*sesion, QStringLiteral("7"), QStringLiteral("Z"), 10, false));
    dialogos().expectMsgBox(QStringLiteral("No hay Chequeras Habilitadas "), mr::OK, QStringLiteral("Atención!"),
                            mb::Information);
    // Bank 8 has no chequebooks, so there is nothing to list and the fixed text appears, again
    // with the flag false.
    EXPECT_FALSE(ast::ValidaChequera(*sesion, QStringLiteral("8"), QStringLiteral("A"), 10, false));
}

TEST_F(MediosDePago, TheChequeInHandWithTheGivenAmountIsTheOneChosen)
{
    cuenta(QStringLiteral("1102"), QStringLiteral("2"), QStringLiteral("Valores"), QStringLiteral("CH"));
    // Two cheques share bank and number and differ only in amount, so the amount is what must tell
    // them apart.
    linea(QStringLiteral("1102"), QStringLiteral("D"), QStringLiteral("   7"), QStringLiteral("A-100"),
          QStringLiteral("500"));
    linea(QStringLiteral("1102"), QStringLiteral("D"), QStringLiteral("   7"), QStringLiteral("A-100"),
          QStringLiteral("700"));
    linea(QStringLiteral("1102"), QStringLiteral("D"), QStringLiteral("   7"), QStringLiteral("A-101"),
          QStringLiteral("900"));
    linea(QStringLiteral("1102"), QStringLiteral("H"), QStringLiteral("   7"), QStringLiteral("A-101"),
          QStringLiteral("900"));   // given out again: no longer in hand

    platform::db::Recordset rs;
    // The chosen line comes back through rs, which the calls below reuse. The number is trimmed
    // before the search.
    ASSERT_TRUE(ast::ObtieneImporteChequeCartera(*sesion, QStringLiteral("7"), QStringLiteral(" A-100 "), rs,
                                                 platform::Currency::fromInt(700)));
    EXPECT_EQ(rs[QStringLiteral("Importe")].Value().toCurrency(), platform::Currency::fromInt(700));
    // With no amount given, the first one entered is returned, 500.
    ASSERT_TRUE(ast::ObtieneImporteChequeCartera(*sesion, QStringLiteral("7"), QStringLiteral("A-100"), rs, {}));
    EXPECT_EQ(rs[QStringLiteral("Importe")].Value().toCurrency(), platform::Currency::fromInt(500));
    // No cheque of 999 exists, yet the answer is true with the one of 500. A true result means
    // that a cheque with that number is in hand, not that its amount agrees, so the caller has to
    // compare Importe.
    ASSERT_TRUE(ast::ObtieneImporteChequeCartera(*sesion, QStringLiteral("7"), QStringLiteral("A-100"), rs,
                                                 platform::Currency::fromInt(999)));
    EXPECT_EQ(rs[QStringLiteral("Importe")].Value().toCurrency(), platform::Currency::fromInt(500));
    // The "D" line of A-101 is cancelled by its "H" line, although both are still in the table.
    EXPECT_FALSE(ast::ObtieneImporteChequeCartera(*sesion, QStringLiteral("7"), QStringLiteral("A-101"), rs, {}));
}

TEST_F(MediosDePago, SignedChequesAndCustomerAccountInTheEntry)
{
    cuenta(QStringLiteral("11100007"), QStringLiteral("B7"), QStringLiteral("Banco Siete"), QStringLiteral("CH"),
           QStringLiteral("BC"));
    cuenta(QStringLiteral("C001"), QString(), QStringLiteral("Cliente"), QString(), QStringLiteral("CL"));
    // A signed cheque is an "H" line on the bank's own account, the reverse of the "D" lines that
    // bring a third party's cheque in.
    linea(QStringLiteral("11100007"), QStringLiteral("H"), QStringLiteral("   7"), QStringLiteral("A-120"),
          QStringLiteral("300"), QStringLiteral("PG"));
    EXPECT_TRUE(ast::ExisteChequeFirmado(*sesion, QStringLiteral(" 11100007 "), QStringLiteral("A-120")));
    EXPECT_FALSE(ast::ExisteChequeFirmado(*sesion, QStringLiteral("11100007"), QStringLiteral("A-121")));

    // The PG line above has the same branch, number and letter, so this is false because of the
    // voucher type.
    EXPECT_FALSE(ast::ObtieneCuentaClienteAsiento(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                                  QStringLiteral("00000001"), QStringLiteral("B")));
    // The new line completes the match: type FC on C001, whose view type is CL.
    linea(QStringLiteral("C001"), QStringLiteral("D"), QString(), QString(), QStringLiteral("10"), QStringLiteral("FC"));
    EXPECT_TRUE(ast::ObtieneCuentaClienteAsiento(*sesion, QStringLiteral("FC"), QStringLiteral(" 0001 "),
                                                 QStringLiteral("00000001"), QStringLiteral("B")));
}

} // namespace
