/*
 * Checks, against the test session's database, the SQL text that reverses a voucher's accounting
 * entry, and the lookups that tell whether an entry or a voucher exists. Helpers insert source
 * lines in MV_ASIENTOS, the tested code reads them through the session and returns text plus typed
 * lines, and the tests then run that text and compare the rows it leaves. An empty optional stands
 * for a failed read, while an optional holding empty text means there was nothing to write. An
 * expected dialog has to be queued before the call that raises it.
 */
#include "accounting/contrapartidas.h"
#include "common/sesion_comun.h"

using namespace comuntest;

namespace {

// Source vouchers are stored with letter B and the generated entry takes letter C, so LETRA = 'C'
// is how the queries below separate new lines from the ones they were copied from.
class ContraAsientos : public SesionComun {
protected:
    // Every line gets the same header: account C001, a name holding both a quote and a comma, and
    // origin FC 000100000099B. importe goes in unquoted, so it must be a valid SQL number. extra
    // and extraValores are appended straight after the last column and the last value, so each
    // must begin with a comma and both must have the same number of items.
    void linea(const QString& tc, const QString& numero, int secuencia, int nroAsiento, const QString& cuenta,
               const QString& importe, const QString& dh, const QString& extra = {}, const QString& extraValores = {})
    {
        // QString::arg fills the lowest placeholders still open, so the order of the calls
        // matters: the first fills %1 to %3, the two integers %4 and %5, the last %6 to %9.
        // Passing several strings in one call also keeps a percent sign in one value from being
        // taken as a placeholder for the next.
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, Importe, [DEBE-HABER], Detalle, "
                               "CabCuenta, CabNombre, TC_ORIGEN, CPTE_ORIGEN, Cotizacion%1) VALUES ('%2', '0001', '%3', "
                               "'B', %4, %5, 3, 2026, 'VTA', '15/03/2026', '%6', %7, '%8', 'original', 'C001', "
                               "'O''Brien, Hnos.', 'FC', '000100000099B', NULL%9)")
                    .arg(extra, tc, numero)
                    .arg(secuencia)
                    .arg(nroAsiento)
                    .arg(cuenta, importe, dh, extraValores));
    }
    // The three lines of credit note 5: the customer credited, sales and VAT debited.
    void notaDeCredito()
    {
        // 121 on the credit side balances the 100 and 21 debited below; reversed, it must come out
        // as "D".
        linea(QStringLiteral("NC"), QStringLiteral("00000005"), 1, 7, QStringLiteral("C001"), QStringLiteral("121"),
              QStringLiteral("H"));
        // The lower case "d" is deliberate input: it must still count as a debit and be reversed
        // to "H".
        linea(QStringLiteral("NC"), QStringLiteral("00000005"), 2, 7, QStringLiteral("4101"), QStringLiteral("100"),
              QStringLiteral("d"));
        // An empty side is the third case. The expected rows show it reversed to "D", so it is
        // treated as anything other than a debit.
        linea(QStringLiteral("NC"), QStringLiteral("00000005"), 3, 7, QStringLiteral("2105"), QStringLiteral("21"),
              QString());
    }
    void corre(const QString& texto)
    {
        // The transaction opens in the same batch as the text and is closed by a separate one, so
        // both must run on the same connection. Empty text is harmless here, as the batch is then
        // only the BEGIN.
        ejecuta(QStringLiteral("BEGIN TRANSACTION ") + texto);
        ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    }
};

TEST_F(ContraAsientos, ACreditNoteIsReversedLineByLineWithDebitAndCreditSwapped)
{
    notaDeCredito();
    // An unrelated voucher with entry number 9, higher than the note's own 7. It makes the new
    // number depend on the highest in the table and not on the entry being reversed.
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, TIPO_REG) VALUES ('FC', '0001', '00000001', 'B', 1, 9, 3, 2026, "
                           "'VTA')"));
    // The arguments after the session are the voucher to reverse, the type the new entry is stored
    // under, the application flag, and then the type and number of the generating voucher, which
    // become TC_ORIGEN and CPTE_ORIGEN.
    const auto r = ast::GeneraContraAsiento(*sesion, QStringLiteral("NC"), QStringLiteral("0001"), QStringLiteral("00000005"),
                                            QStringLiteral("B"), QStringLiteral("NC"), false, QStringLiteral("FC"),
                                            QStringLiteral("000100000012B"));
    ASSERT_TRUE(r.has_value());
    // The next free number is 10; it and the one after it are left for the save's own entries.
    EXPECT_EQ(r->numeroAsiento, 12);
    // The separators matter to whoever joins this text to other statements: each entry line starts
    // with two carriage returns and ends with one, while the application statements tested further
    // down start with "\r\n".
    EXPECT_TRUE(r->texto.startsWith(QStringLiteral("\r\rINSERT INTO MV_ASIENTOS (TC,")));
    EXPECT_TRUE(r->texto.endsWith(QStringLiteral(")\r")));
    EXPECT_EQ(r->texto.count(QStringLiteral("\r\rINSERT INTO MV_ASIENTOS ")), 3);
    // The replication column must not be named at all. A copied value would repeat the source
    // line's id, whereas leaving it out lets the database supply one; the count of 7 below is 3
    // source lines, the FC line and 3 new ones.
    EXPECT_FALSE(r->texto.contains(QStringLiteral("rowguid"), Qt::CaseInsensitive));
    ASSERT_EQ(r->lineas.size(), 3u);

    corre(r->texto);
    const QString detalle = QStringLiteral("Contra Asiento: NC 000100000005B (Generado por FC 000100000012B)");
    // Besides the swapped side, the rows show what is rewritten (letter, entry number, detail,
    // origin, CONCILIADO set to True) and what is copied (account, amount, period, month,
    // sequence). The NULL Cotizacion of the source lines arrives as 0, and the quote in the name
    // survives being written into SQL again.
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], Cuenta, Importe, "
                                   "[DEBE-HABER], Detalle, CONCILIADO, TC_ORIGEN, CPTE_ORIGEN, CabNombre, TIPO_REG, "
                                   "PERIODO, MES_OPERATIVO, Cotizacion FROM MV_ASIENTOS WHERE LETRA = 'C' "
                                   "ORDER BY SECUENCIA")),
              (QStringList{
                  QStringLiteral("NC|0001|00000005|C|1|12|C001|121|D|%1|True|FC|000100000012B|O'Brien, Hnos.|VTA|2026|3|0")
                      .arg(detalle),
                  QStringLiteral("NC|0001|00000005|C|2|12|4101|100|H|%1|True|FC|000100000012B|O'Brien, Hnos.|VTA|2026|3|0")
                      .arg(detalle),
                  QStringLiteral("NC|0001|00000005|C|3|12|2105|21|D|%1|True|FC|000100000012B|O'Brien, Hnos.|VTA|2026|3|0")
                      .arg(detalle),
              }));
    // A fresh replication id per line, never the copied one.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(DISTINCT rowguid) FROM MV_ASIENTOS WHERE rowguid IS NOT NULL")),
              QStringList{QStringLiteral("7")});
    // The typed lines carry what the text says, a comma inside a name included.
    EXPECT_EQ(r->lineas[0].valor(QStringLiteral("cabnombre")).toText(), QStringLiteral("O'Brien, Hnos."));
    // Column names are given without the brackets the SQL needs, and the lower case "cabnombre"
    // above shows that case is ignored in the lookup.
    EXPECT_EQ(r->lineas[1].valor(QStringLiteral("DEBE-HABER")).toText(), QStringLiteral("H"));
    EXPECT_EQ(r->lineas[2].valor(QStringLiteral("NUMERO ASIENTO")).toLong(), 12);
    EXPECT_EQ(r->lineas[2].valor(QStringLiteral("Cuenta")).toText(), QStringLiteral("2105"));
}

TEST_F(ContraAsientos, WithoutAGeneratingVoucherTheCopiedOriginsStayAndTheDetailShowsItEmpty)
{
    notaDeCredito();
    // Type "NCX" differs from the source type on purpose: the new lines are stored under NCX while
    // their detail still names NC. The highest entry number is 7, so the next free one is 8, and
    // skipping two gives 10. The two spaces after "por" are what is left around an empty type and
    // number.
    const auto r = ast::GeneraContraAsiento(*sesion, QStringLiteral("NC"), QStringLiteral("0001"), QStringLiteral("00000005"),
                                            QStringLiteral("B"), QStringLiteral("NCX"), false);
    ASSERT_TRUE(r.has_value());
    corre(r->texto);
    // DISTINCT folds the three new lines into one row, so a single expected row also proves that
    // they agree in all these columns.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT TC, TC_ORIGEN, CPTE_ORIGEN, Detalle, [NUMERO ASIENTO] "
                                   "FROM MV_ASIENTOS WHERE LETRA = 'C'")),
              QStringList{QStringLiteral(
                  "NCX|FC|000100000099B|Contra Asiento: NC 000100000005B (Generado por  )|10")});
}

TEST_F(ContraAsientos, TheVouchersApplicationIsReplacedByThatOfTheReversingEntry)
{
    notaDeCredito();
    ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                           "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE_ORIGEN) VALUES "
                           "('C001', 'NC', '0001', '00000005', 'B', 'FC', '0001', '00000099', 'B', 121, "
                           "'000100000099B')"));
    const auto r = ast::GeneraContraAsiento(*sesion, QStringLiteral("NC"), QStringLiteral("0001"), QStringLiteral("00000005"),
                                            QStringLiteral("B"), QStringLiteral("NC"), true, QStringLiteral("FC"),
                                            QStringLiteral("000100000012B"));
    ASSERT_TRUE(r.has_value());
    // indexOf gives -1 for text that is absent, so the check that borra is at least 0 is needed:
    // without it a missing DELETE would still satisfy the order check. The order itself counts
    // because the DELETE also matches the row the INSERT writes, as the second run below shows.
    const int borra = r->texto.indexOf(QStringLiteral("\r\nDELETE MV_APLICACION WHERE (TC ='NC'"));
    const int inserta = r->texto.indexOf(QStringLiteral("\r\nINSERT INTO MV_APLICACION"));
    ASSERT_GE(borra, 0);
    EXPECT_GT(inserta, borra);
    corre(r->texto);
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                   "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM MV_APLICACION")),
              QStringList{QStringLiteral("C001|NC|0001|00000005|B|NC|0001|00000005|C|121")});

    // Made again, the application it wrote is the one replaced: still one row.
    const auto otra = ast::GeneraContraAsiento(*sesion, QStringLiteral("NC"), QStringLiteral("0001"),
                                               QStringLiteral("00000005"), QStringLiteral("B"), QStringLiteral("NC"),
                                               true, QStringLiteral("FC"), QStringLiteral("000100000012B"));
    ASSERT_TRUE(otra.has_value());
    // The entry inserts are joined with "\r" alone, so the first "\r\n" marks where the
    // application statements begin. Section 1 to the end drops the inserts, which would otherwise
    // add the reversing lines a second time.
    corre(otra->texto.section(QStringLiteral("\r\n"), 1, -1));   // the application statements alone
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), QStringList{QStringLiteral("1")});
}

TEST_F(ContraAsientos, WithoutLinesOnlyTheEmptyApplicationRemainsAndAnNCPELeavesTheOriginAlone)
{
    const auto r = ast::GeneraContraAsiento(*sesion, QStringLiteral("NCPE"), QStringLiteral("0002"), QStringLiteral("00000001"),
                                            QStringLiteral("X"), QStringLiteral("NCPE"), true, QStringLiteral("FC"),
                                            QStringLiteral("000200000003B"));
    ASSERT_TRUE(r.has_value());
    // With no source lines no number is worked out, so it stays 0 and not 3, which an empty table
    // might suggest. The application row is still written because the flag is true, with an empty
    // account and amount 0.
    EXPECT_EQ(r->numeroAsiento, 0);
    EXPECT_TRUE(r->lineas.empty());
    EXPECT_FALSE(r->texto.contains(QStringLiteral("UPDATE")));
    EXPECT_FALSE(r->texto.contains(QStringLiteral("DELETE")));
    EXPECT_TRUE(r->texto.startsWith(QStringLiteral("\r\nINSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,"
                                                   "TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE")));
    EXPECT_TRUE(r->texto.contains(QStringLiteral("VALUES('','NCPE','0002','00000001','X','NCPE','0002','00000001','C',0,")));

    // Without the flag, nothing at all.
    const auto nada = ast::GeneraContraAsiento(*sesion, QStringLiteral("NC"), QStringLiteral("0002"), QStringLiteral("00000001"),
                                               QStringLiteral("X"), QStringLiteral("NC"), false);
    ASSERT_TRUE(nada.has_value());
    EXPECT_TRUE(nada->texto.isEmpty());
}

TEST_F(ContraAsientos, APendingNoteReactivatesTheOriginVouchersLinesInTheCustomersAccount)
{
    for (const char* tc : {"NCPE", "NC"}) {
        // Each pass starts from an empty table, otherwise the ESTADO already changed by the NCPE
        // pass would show up in the NC pass.
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        // The line's own account is 4101 but its header account is C001. Its origin FC
        // 000100000099B points at the voucher inserted next, as branch, number and letter joined,
        // so the FC line to change can be found from it.
        linea(QString::fromLatin1(tc), QStringLiteral("00000005"), 1, 7, QStringLiteral("4101"), QStringLiteral("121"),
              QStringLiteral("H"));
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, ESTADO) VALUES ('FC', '0001', '00000099', "
                               "'B', 1, 3, 3, 2026, 'VTA', 'C001', 1), ('FC', '0001', '00000099', 'B', 2, 3, 3, 2026, "
                               "'VTA', '4101', 1)"));
        const auto r = ast::GeneraContraAsiento(*sesion, QString::fromLatin1(tc), QStringLiteral("0001"),
                                                QStringLiteral("00000005"), QStringLiteral("B"),
                                                QString::fromLatin1(tc), false);
        ASSERT_TRUE(r.has_value());
        corre(r->texto);
        // The account is the header's (CabCuenta), not the line's.
        const QString esperado = QLatin1String(tc) == QLatin1String("NCPE") ? QStringLiteral("C001|0") : QStringLiteral("C001|1");
        // Only NCPE sets ESTADO to 0, and only on the C001 line. The 4101 line must stay at 1 in
        // both passes, even though the note's line carries that very account.
        EXPECT_EQ(filas(QStringLiteral("SELECT Cuenta, ESTADO FROM MV_ASIENTOS WHERE TC = 'FC' ORDER BY SECUENCIA")),
                  (QStringList{esperado, QStringLiteral("4101|1")}))
            << tc;
    }
}

TEST_F(ContraAsientos, AFailedReadGivesNoReversingEntryAndTheSaveMustStop)
{
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, TIPO_REG, Fecha) VALUES ('NC', '0001', '00000005', 'B', 1, 7, 3, "
                           "2026, 'VTA', NULL)"));
    // The NULL Fecha makes the read fail with a message that mentions Null. Answering Cancel ends
    // the attempt, and the caller then gets an empty optional, which it must not confuse with
    // empty text.
    dialogos().expectMsgBox(contains(QStringLiteral("Null")), mr::Cancel, {}, mb::RetryCancel | mb::Critical);
    const auto r = ast::GeneraContraAsiento(*sesion, QStringLiteral("NC"), QStringLiteral("0001"), QStringLiteral("00000005"),
                                            QStringLiteral("B"), QStringLiteral("NC"), true);
    EXPECT_FALSE(r.has_value());
}

TEST_F(ContraAsientos, ExisteAsientoGivesMonthAndNumberAndNeverForAPurchaseOrder)
{
    linea(QStringLiteral("FC"), QStringLiteral("00000001"), 1, 7, QStringLiteral("C001"), QStringLiteral("1"),
          QStringLiteral("D"));
    // Runs before the OC line exists, so just the FC line moves to month 12. A two-digit month and
    // the number 7 give "12 - 000007": the entry number is padded to six digits.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET MES_OPERATIVO = 12"));
    linea(QStringLiteral("OC"), QStringLiteral("00000001"), 1, 8, QStringLiteral("C001"), QStringLiteral("1"),
          QStringLiteral("D"));
    QString asiento = QStringLiteral("sin cambio");
    // The OC line is in the table, so this false comes from the type and not from a missing row.
    // The next call fails on the account filter, and neither may touch the output string.
    EXPECT_FALSE(ast::ExisteAsiento(*sesion, QStringLiteral("OC"), QStringLiteral("0001"), QStringLiteral("00000001"),
                                    QStringLiteral("B"), asiento));
    EXPECT_FALSE(ast::ExisteAsiento(*sesion, QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000001"),
                                    QStringLiteral("B"), asiento, QStringLiteral("4101")));
    EXPECT_EQ(asiento, QStringLiteral("sin cambio"));
    EXPECT_TRUE(ast::ExisteAsiento(*sesion, QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000001"),
                                   QStringLiteral("B"), asiento, QStringLiteral("C001"), false));
    EXPECT_EQ(asiento, QStringLiteral("12 - 000007"));
    // A quote in a typed value is data, not SQL.
    EXPECT_FALSE(ast::ExisteAsiento(*sesion, QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("0' OR '1'='1"),
                                    QStringLiteral("B"), asiento));
    // No dialog may have appeared, which rules out that one of the false results came from a
    // failed query.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ContraAsientos, ExisteComprobanteLeavesTheCallersRecordsetOpenOnTheRow)
{
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, IdReparto) VALUES "
                           "('RM', '000100000010R', 0, 44)"));
    platform::db::Recordset rs;
    // Opens the recordset on an unrelated query first, so the call has to replace a recordset that
    // is already in use and leave it on the row it found.
    gDB().AbrirRecordset(QStringLiteral("SELECT 1 AS X"), rs);
    ASSERT_EQ(rs.State(), platform::db::ado::adStateOpen);
    EXPECT_TRUE(ast::ExisteComprobante(*sesion, QStringLiteral("RM"), QStringLiteral("000100000010R"), &rs));
    ASSERT_EQ(rs.State(), platform::db::ado::adStateOpen);
    EXPECT_EQ(rs[QStringLiteral("IdReparto")].Value().toLong(), 44);
    EXPECT_FALSE(ast::ExisteComprobante(*sesion, QStringLiteral("RM"), QStringLiteral("000100000011R"), &rs));
    // The same voucher number under another type is not a match, and this call and the next leave
    // out the recordset, which is optional.
    EXPECT_FALSE(ast::ExisteComprobante(*sesion, QStringLiteral("FC"), QStringLiteral("000100000010R")));
    EXPECT_TRUE(ast::ExisteComprobante(*sesion, QStringLiteral("RM"), QStringLiteral("000100000010R")));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
