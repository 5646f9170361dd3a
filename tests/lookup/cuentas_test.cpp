/*
 * Checks the account lookups in ModGlobal against rows the tests insert themselves: balances,
 * searches by code or document number, the list of tax accounts and the digit levels of the chart
 * of accounts. The fixture seeds four accounts and each test adds the vouchers, settings or branch
 * rows it needs before calling. Most functions reach the data through the current session, so a
 * setting or flag changed halfway through a test alters the calls after it. Several take the
 * searched text by reference and rewrite it, so the tests check what is left in the argument as
 * well as the result.
 */
#include "common/sesion_comun.h"
#include "lookup/cuentas.h"
#include "lookup/cuentas_configuracion.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"

namespace {

using namespace comuntest;

// GoogleTest builds a new fixture object for each test, so the four accounts are inserted again
// before every test body.
class Cuentas : public SesionComun {
protected:
    // The accounts differ on purpose: 2001 stores its document with dashes, 2002 without, 3001
    // with a dot and a slash, and 2003 has just six digits. 2002 also carries an apostrophe in
    // both its name and its optional code, and 3001 is the one account that is not of type CL.
    // Changing a seed breaks the tables of cases further down.
    Cuentas()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        cuenta(QStringLiteral("2001"), QStringLiteral("CL"), QStringLiteral("Ana"), QStringLiteral("A1"),
               QStringLiteral("12-34567890-3"));
        cuenta(QStringLiteral("2002"), QStringLiteral("CL"), QStringLiteral("O'Brien"), QStringLiteral("X'1"),
               QStringLiteral("20111111112"));
        cuenta(QStringLiteral("3001"), QStringLiteral("PR"), QStringLiteral("Proveedor"), QString(),
               QStringLiteral("30.12345678/9"));
        cuenta(QStringLiteral("2003"), QStringLiteral("CL"), QStringLiteral("Corto"), QString(), QStringLiteral("123456"));
    }

    // One account is two rows tied by CODIGO, the document number living in the second table. An
    // empty optional code is stored as NULL, not as an empty text. Values go through SQLValue
    // because an apostrophe, as in O'Brien, would otherwise end the SQL literal early.
    void cuenta(const QString& codigo, const QString& tipo, const QString& nombre, const QString& opcional,
                const QString& documento)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, CodigoOpcional) VALUES (%1, %2, %3, %4)")
                    .arg(DB_Dll::SQLValue(codigo), DB_Dll::SQLValue(nombre), DB_Dll::SQLValue(tipo),
                         opcional.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(opcional)));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(codigo), DB_Dll::SQLValue(documento)));
    }

    // Returns a reference into the session's own configuration, so writing a field here changes
    // what later calls under test see.
    ConfiguracionCuentas& cuentas() { return sesion->configuracion().parte<ConfiguracionCuentas>(); }

    // Vouchers written with plain statements, as any program of the suite
    // writes them: nothing but the vouchers tells the balance.
    void registra(const QStringList& sentencias)
    {
        // The statements go out as one text in a single call, with line breaks as the separator.
        ejecuta(sentencias.join(QStringLiteral("\r\n")));
    }
};

TEST_F(Cuentas, SellerBalanceIsUnpaidLessPendingCreditsAndZeroWhenTheSellerHasNothing)
{
    // Unpaid: 120 less 20 a collection receipt applied, 50; another seller's 999
    // and a voided invoice do not count. Pending credit: a credit note of 20.
    registra({QStringLiteral(
                  "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, "
                  "Importe, ANULADA) VALUES ('FC', '000100000001A', 0, '0001', '00000001', 'A', '2001', '   7', 120, 0), "
                  "('FC', '000100000002A', 0, '0001', '00000002', 'A', '2001', '   7', 50, 0), "
                  "('FC', '000100000003A', 0, '0001', '00000003', 'A', '2001', '   8', 999, 0), "
                  "('FC', '000100000004A', 0, '0001', '00000004', 'A', '2001', '   7', 500, 1), "
                  "('NC', '000100000001A', 0, '0001', '00000001', 'A', '2001', '   7', 20, 0), "
                  "('CB', '000100000009X', 0, '0001', '00000009', 'X', '2001', '   7', 20, 0)"),
              QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                             "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('2001', 'CB', '0001', '00000009', 'X', 'FC', "
                             "'0001', '00000001', 'A', 20)")});
    // 120 - 20 + 50 - 20 = 130. The receipt counts through its row in MV_APLICACION; taking off
    // its own voucher row as well would give 110. The seller is passed as 7 but stored padded to
    // four characters, so the match has to allow for the padding.
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2001"), QStringLiteral("7")),
              platform::Currency::fromInt(130));
    // A seller without vouchers, and an account code that does not exist and holds an apostrophe,
    // both give zero rather than an error.
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2001"), QStringLiteral("9")), platform::Currency());
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("O'Brien"), QStringLiteral("7")), platform::Currency());
}

TEST_F(Cuentas, WholeBalanceComesFromTheVouchersOrTheTerminalServersRunningBalances)
{
    // The row with an empty seller stands for the whole account and the padded one for seller 7.
    // Neither amount can be reached from the vouchers below, so each expected value shows which
    // source answered.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('2001', '', 75.5), "
                           "('2001', '   7', 12)"));
    // Without a terminal server nothing keeps those rows: the vouchers tell,
    // every seller's together.
    registra({QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                             "IdVendedor, Importe, ANULADA) VALUES ('FC', '000100000001A', 0, '0001', '00000001', 'A', "
                             "'2001', '   7', 120, 0), ('FC', '000100000003A', 0, '0001', '00000003', 'A', '2001', '   8', "
                             "30.25, 0), ('NC', '000100000001A', 0, '0001', '00000001', 'A', '2001', NULL, 20, 0)")});
    // 120 + 30.25 - 20 = 130.25. An empty seller takes in both sellers and also the credit note
    // whose IdVendedor is NULL; a filter comparing sellers would lose that row and give 150.25.
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2001"), QString()),
              platform::Currency::fromDouble(130.25));
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2002"), QString()), platform::Currency());

    // From here the same vouchers are ignored: seller 7 gives 12 where they would give 120, and
    // the whole account gives 75.5 instead of 130.25.
    cuentas().gUsaServidorTPV = true;
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2001"), QStringLiteral("7")),
              platform::Currency::fromInt(12));
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2001"), QString()), platform::Currency::fromDouble(75.5));
}

TEST_F(Cuentas, TheFinalConsumerAccountHasNoBalance)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('2001', '', 75.5)"));
    // The setting is written with a blank on each side while the account is asked for without
    // them.
    configura(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral(" 2001 "));
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral("2001"), QString()), platform::Currency());
    configura(QStringLiteral("CuentaConsunmidorFinal"), QString());
    EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(Session::actual(), QStringLiteral(" "), QString()), platform::Currency());
}

TEST_F(Cuentas, BuscaCuentaSucursalByCodeOptionalCodeAndBranch)
{
    // The branch belongs to 2001 and has a name of its own, so the text read back tells a branch
    // row from an account row.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, RAZON_SOCIAL) VALUES ('2001', 3, 'Sucursal')"));
    platform::db::Recordset rs;

    // The code is passed by reference: a hit by optional code replaces A1 with the real code,
    // 2001, which callers can then store.
    QString codigo = QStringLiteral("A1");
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal(Session::actual(), QStringLiteral("vt_clientes"), codigo, rs, true, 0));
    EXPECT_EQ(codigo, QStringLiteral("2001"));

    // A trailing blank does not prevent the match. With branch 0 the account itself is read even
    // though the branch table is named, hence the check on DESCRIPCION.
    codigo = QStringLiteral("2002 ");
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal(Session::actual(), QStringLiteral("MA_CUENTASSUC"), codigo, rs, true, 0));
    EXPECT_EQ(rs[QStringLiteral("DESCRIPCION")].Value().toText(), QStringLiteral("O'Brien"));

    codigo = QStringLiteral("X'1");
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal(Session::actual(), QStringLiteral("vt_clientes"), codigo, rs, false, 0));
    EXPECT_EQ(codigo, QStringLiteral("2002"));

    // 2001 is of type CL, yet it is found under the supplier view: with a branch number given, the
    // branch row decides. Branch 4 does not exist, and the lookup fails instead of falling back to
    // the account.
    codigo = QStringLiteral("2001");
    EXPECT_TRUE(ModGlobal::BuscaCuentaSucursal(Session::actual(), QStringLiteral("vt_proveedores"), codigo, rs, true, 3));
    EXPECT_EQ(rs[QStringLiteral("RAZON_SOCIAL")].Value().toText(), QStringLiteral("Sucursal"));
    EXPECT_FALSE(ModGlobal::BuscaCuentaSucursal(Session::actual(), QStringLiteral("vt_clientes"), codigo, rs, true, 4));

    // 3001 exists but is of type PR, so the customer view does not show it. After a miss the code
    // must still be what was typed.
    codigo = QStringLiteral("3001");
    EXPECT_FALSE(ModGlobal::BuscaCuentaSucursal(Session::actual(), QStringLiteral("vt_clientes"), codigo, rs, true, 0));
    EXPECT_EQ(codigo, QStringLiteral("3001"));
}

TEST_F(Cuentas, BuscaCuentaFallsBackToTheOtherCodeAndSaysWhichOneFound)
{
    platform::db::Recordset rs;
    // The first two fields go in, the other three are what should come out. Code and flag are both
    // passed by reference, so each has a value before and after.
    struct Caso {
        QString entrada;
        bool porOpcional;
        bool encontrada;
        QString codigoDespues;
        bool porOpcionalDespues;
    };
    // The flag picks which code is tried first. A1 with false fails as a code, is found as an
    // optional code, and comes back as 2001 with the flag turned to true. In the other direction
    // the flag does not turn: 2001 with true is found by code and the flag stays true. A miss
    // leaves both arguments untouched.
    const Caso casos[] = {
        {"2001", false, true, "2001", false},
        {"A1", false, true, "2001", true},
        {"A1", true, true, "2001", true},
        {"2001", true, true, "2001", true},    // found by code after the optional code failed: code left as given
        {"X'1", false, true, "2002", true},
        {"NADA", false, false, "NADA", false},
        {"NADA", true, false, "NADA", true},
    };
    for (const Caso& c : casos) {
        // Fresh copies for each case, since the call writes to both.
        QString codigo = c.entrada;
        bool porOpcional = c.porOpcional;
        EXPECT_EQ(ModGlobal::BuscaCuenta(Session::actual(), codigo, rs, true, porOpcional), c.encontrada) << c.entrada.toStdString();
        EXPECT_EQ(codigo, c.codigoDespues) << c.entrada.toStdString();
        EXPECT_EQ(porOpcional, c.porOpcionalDespues) << c.entrada.toStdString();
    }
}

TEST_F(Cuentas, VerificaNumeroDocumentoTriesTheUsualWrittenForms)
{
    // An empty codigo means that no account should be found.
    struct Caso {
        QString tecleado;
        bool esCliente;
        QString codigo;
        QString documentoDespues;
    };
    // The order of attempts is the typed text, then the text without separators, then formatted
    // forms. 12.34567890/3 fails as typed and as 12345678903, then matches as 12-34567890-3, and
    // the argument is left holding the stripped digits. The last case strips in the same way but
    // finds nothing, because 2001 is not a supplier.
    const Caso casos[] = {
        {"12-34567890-3", true, "2001", "12-34567890-3"},   // as typed
        {"12.34567890/3", true, "2001", "12345678903"},     // stripped fails, the dashed form finds it
        {"20-11111111-2", true, "2002", "20-11111111-2"},   // found stripped; the typed text is kept
        {"30123456789", false, "", "30123456789"},          // "30.12345678/9" is no form that is tried
        {"30.12345678/9", false, "3001", "30.12345678/9"},
        {"12.34.56", true, "2003", "12.34.56"},             // stripped 123456 matches
        {"654321", true, "", "654321"},                     // six characters: no formatted forms
        {"12-34567890-3", false, "", "12345678903"},        // customers only when asked for customers
    };
    for (const Caso& c : casos) {
        QString documento = c.tecleado;
        EXPECT_EQ(ModGlobal::VerificaNumeroDocumento(Session::actual(), documento, c.esCliente), c.codigo) << c.tecleado.toStdString();
        // The text left behind is compared when nothing was found or when it should differ from
        // what was typed. For other hits the account code alone is compared.
        if (c.codigo.isEmpty() || c.tecleado != c.documentoDespues) {
            EXPECT_EQ(documento, c.documentoDespues) << c.tecleado.toStdString();
        }
    }
}

TEST_F(Cuentas, TaxAccountsListLastSourceFirstTrimmedAndQuoted)
{
    // With nothing configured the result is an empty text, not a pair of quotes. Standard SQL does
    // not allow an empty in(), so a caller that pastes the list must allow for this.
    EXPECT_EQ(ModGlobal::ObtieneCuentasImpuestos(Session::actual()), QString());

    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral(" D1 "));
    EXPECT_EQ(ModGlobal::ObtieneCuentasImpuestos(Session::actual()), QStringLiteral("'D1'"));

    // A setting holding just blanks adds no entry, not even an empty quoted one.
    configura(QStringLiteral("CuentaPercepcionIB"), QStringLiteral("   "));
    configura(QStringLiteral("CuentaImpuestoInterno"), QStringLiteral("I'1"));
    ejecuta(QStringLiteral("INSERT INTO TA_CUENTASIVA (CFI_IVARI, DFI_IVACF, DFI_IVARI) VALUES ('V1', 'V2', 'D1')"));
    // A second row in the table must not reach the list: OTRA is missing from the expected text.
    ejecuta(QStringLiteral("INSERT INTO TA_CUENTASIVA (CFI_IVARI) VALUES ('OTRA')"));
    const QString lista = ModGlobal::ObtieneCuentasImpuestos(Session::actual());
    // D1 appears twice, once from the tax table and once from the discounts setting. Duplicates
    // are kept, which does no harm inside in(). The apostrophe in I'1 is doubled so that the list
    // can be pasted into a statement as it is.
    EXPECT_EQ(lista, QStringLiteral("'V2','D1','V1','I''1','D1'"));
    // The list stands inside the hand-posting lookup's statement.
    EXPECT_TRUE(filas(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE not codigo in(") + lista
                      + QStringLiteral(")"))
                    .size()
                > 0);
}

TEST_F(Cuentas, ChartLevelsGiveDigitsAndEndPositions)
{
    configura(QStringLiteral("Digitos_Capitulo"), QStringLiteral("1"));
    configura(QStringLiteral("Digitos_SubCapitulo"), QStringLiteral("2"));
    // Text that is not a number counts as zero digits. The levels for SubRubro and SubCuenta are
    // not set at all and behave the same way.
    configura(QStringLiteral("Digitos_Rubro"), QStringLiteral("x"));
    configura(QStringLiteral("Digitos_Cuenta"), QStringLiteral("4"));
    configura(QStringLiteral("TPV_SERVER"), QStringLiteral(" SERVIDOR "));
    // The settings must be written before this call, which copies them into the fields checked
    // below.
    ModGlobal::CargaConfiguracionCuentas(*sesion);
    const ConfiguracionCuentas& c = cuentas();
    EXPECT_EQ(c.gDigitosCapitulo, 1);
    EXPECT_EQ(c.gDigitosSubCapitulo, 2);
    EXPECT_EQ(c.gDigitosRubro, 0);
    EXPECT_EQ(c.gDigitosCuenta, 4);
    // 1 + 2 + 0 + 4 = 7. Each position is the running sum up to its level: 1, 3, 3, 3, 7, 7. A
    // level without digits therefore ends where the previous one ends.
    EXPECT_EQ(c.gDigitosTotal, 7);
    EXPECT_EQ(c.gPosCapitulo, 1);
    EXPECT_EQ(c.gPosSubCapitulo, 3);
    EXPECT_EQ(c.gPosRubro, 3);
    EXPECT_EQ(c.gPosSubRubro, 3);
    EXPECT_EQ(c.gPosCuenta, 7);
    EXPECT_EQ(c.gPosSubCuenta, 7);
    // A server name that is not blank is enough to turn the flag on; balances then come from the
    // stored rows instead of the vouchers.
    EXPECT_TRUE(c.gUsaServidorTPV);
    // No setting was written for this value, so the default must be in place after loading.
    EXPECT_EQ(c.gCuitRepresentada, ConfiguracionCuentas::cuitRepresentadaPorDefecto());
    EXPECT_TRUE(c.rutaCertificado().endsWith(QStringLiteral("/Certificado.crt")));
    EXPECT_TRUE(c.rutaClavePrivada().endsWith(QStringLiteral("/CPrivada.key")));
}

} // namespace
