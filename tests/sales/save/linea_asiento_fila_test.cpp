// The entry rows of a save as MV_ASIENTOS stores them: the statements of the
// batch run on a real database and are read back.

#include "linea_asiento_fixture.h"

#include "accounting/centros_costo.h"
#include "platform/basic/error.h"

#include <QRegularExpression>

namespace {

using lineatest::pesos;
using platform::Currency;

// Checks how one call to AgregaLineaAsiento turns the current LineaAsiento record, the voucher
// boxes and the session into an entry row. The fixture starts an entry, linea() fills account,
// amount and side and makes the call, and the row then shows up in several places: the statement
// list, the typed rows, the running totals and the sequence counter. Tests look at those in
// memory, or call ejecutaLote() first and compare the stored rows as text joined with bars. State
// carries over from row to row, so a test that loops over independent cases empties the table and
// the list and restarts the entry.
class LineaAsientoFila : public lineatest::LineaAsiento {};

// The names of a statement's column list.
QStringList columnasDe(const QString& sentencia)
{
    // Takes the text between the first opening parenthesis and the first closing one after it.
    // That is the column list because it comes before VALUES and the bracketed column names hold
    // no parentheses. Names are not trimmed, so the comparisons rely on a list without spaces
    // after its commas.
    const int a = sentencia.indexOf(u'(');
    const int b = sentencia.indexOf(u')', a);
    return sentencia.mid(a + 1, b - a - 1).split(u',');
}

TEST_F(LineaAsientoFila, OnlyTheFirstRowOfAnEntryCarriesTheHeaderAndVatBook)
{
    // One debit of 121 against credits of 21 and 100, so both totals must end at 121.
    linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
    linea(QStringLiteral("2101"), pesos("21"), QStringLiteral("H"));
    linea(QStringLiteral("4101"), pesos("100"), QStringLiteral("H"));
    ejecutaLote();

    // The sequence runs 1, 2, 3 within entry 12. CabImporte is not one of the header columns
    // dropped after the first row: 121 repeats on the three rows.
    EXPECT_EQ(leidas(QStringLiteral("SECUENCIA, Cuenta, [DEBE-HABER], Importe, [NUMERO ASIENTO], MES_OPERATIVO, "
                                    "PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, CabImporte")),
              (QStringList{QStringLiteral("1|1101|D|121|12|6|2026|FCVA|0001|00000042|A|VTA|121"),
                           QStringLiteral("2|2101|H|21|12|6|2026|FCVA|0001|00000042|A|VTA|121"),
                           QStringLiteral("3|4101|H|100|12|6|2026|FCVA|0001|00000042|A|VTA|121")}));
    // A NULL column reads back as empty text, so six unwritten columns give five bars. The VAT
    // condition typed as 1 is stored in its key form, right-aligned to four characters.
    EXPECT_EQ(leidas(QStringLiteral("CabCuenta, CabNombre, CabCuit, CabCondIVA, LIVA_TIPO, LIVA_TOTAL")),
              (QStringList{QStringLiteral("C001|O'Brien, Juan|20123456789|   1|Ventas|121"), QStringLiteral("|||||"),
                           QStringLiteral("|||||")}));

    const QStringList s = sentencias();
    ASSERT_EQ(s.size(), 3);
    // The first statement has 20 more columns than the second, and they form one block: index 21
    // is CabCuenta and index 40 is LIVA_ALICIVA3. A column added before or inside the block moves
    // these figures.
    EXPECT_EQ(columnasDe(s[0]).size(), columnasDe(s[1]).size() + 20);
    EXPECT_EQ(columnasDe(s[0]).mid(21, 20).first(), QStringLiteral("CabCuenta"));
    EXPECT_EQ(columnasDe(s[0]).mid(21, 20).last(), QStringLiteral("LIVA_ALICIVA3"));
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,Mes_Operativo,"
                                               "[NUMERO ASIENTO],Cuenta,")));
    // Dates travel as quoted dd/MM/yyyy text, while the entry number and the amounts go unquoted.
    EXPECT_TRUE(s[0].contains(QStringLiteral(" VALUES ('15/06/2026','15/06/2026','6',12,'1101',0,1,121,'D',121,")));

    EXPECT_EQ(g->LineaAsiento.Secuencia, 3);
    EXPECT_TRUE(g->LineaAsiento.CabeceraEscrita);
    EXPECT_EQ(g->TotalDebe, pesos("121"));
    EXPECT_EQ(g->TotalHaber, pesos("121"));
    // The list ends in an empty slot after the last statement, hence four entries for three rows.
    // Code that runs or counts the batch has to skip empty entries, as ejecutaLote() and
    // sentencias() do.
    EXPECT_TRUE(g->ListaDeSentencias.back().isEmpty());
    EXPECT_EQ(g->ListaDeSentencias.size(), 4u);
}

TEST_F(LineaAsientoFila, ABlankAccountOrAZeroAmountWritesNothing)
{
    // A valid row first, so that the checks below compare against a state that is not zero:
    // sequence 1, debit 10, one statement.
    linea(QStringLiteral("1101"), pesos("10"), QStringLiteral("D"));
    for (const auto& [cuenta, importe] :
         std::vector<std::pair<QString, Currency>>{{QStringLiteral("   "), pesos("5")},
                                                    {QString(), pesos("5")},
                                                    {QStringLiteral("4101"), Currency()}}) {
        // The flag is cleared again before each refused row. If a skipped row set it, the next
        // real row would go out without header columns and the entry would have none.
        g->LineaAsiento.CabeceraEscrita = false;
        linea(cuenta, importe, QStringLiteral("H"));
        // The sequence number must not be used up either, or the stored entry would show a gap.
        EXPECT_EQ(g->LineaAsiento.Secuencia, 1);
        EXPECT_FALSE(g->LineaAsiento.CabeceraEscrita);
        EXPECT_EQ(g->TotalDebe, pesos("10"));
        EXPECT_EQ(g->TotalHaber, Currency());
        EXPECT_EQ(sentencias().size(), 1);
        EXPECT_EQ(g->LineasAsiento.size(), 1u);
    }
}

TEST_F(LineaAsientoFila, AnEntryStartedWithItsHeaderWrittenCarriesNoHeaderColumns)
{
    // Restarts the entry with the flag already set, so even the row with sequence 1 omits the
    // header and VAT book block.
    empiezaAsiento(true);
    linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
    linea(QStringLiteral("4101"), pesos("121"), QStringLiteral("H"));
    for (const QString& s : sentencias())
        EXPECT_FALSE(s.contains(QStringLiteral("CabCuenta")) || s.contains(QStringLiteral("LIVA_")));
    ejecutaLote();
    EXPECT_EQ(leidas(QStringLiteral("SECUENCIA, CabCuenta, LIVA_TOTAL")),
              (QStringList{QStringLiteral("1||"), QStringLiteral("2||")}));
}

TEST_F(LineaAsientoFila, TheVatBookTakesTheSignOfTheVoucherTypeAndLeavesPerceptionsAlone)
{
    // A voucher type and the single stored row expected for it, in the column order of the query
    // below.
    struct Caso {
        const char* tipo;
        QString esperado;
    };
    // LIVA_TOTAL … LIVA_EXENTO signed; RET_GANANCIAS 0; RET_IBTOS and RET_PERC as they are; CabImporte unsigned.
    for (const Caso& c : {Caso{"FC", QStringLiteral("121|121|100|5|21|2.5|1.25|0.75|3|0|4|6")},
                          Caso{"NC", QStringLiteral("121|-121|-100|-5|-21|-2.5|-1.25|-0.75|-3|0|4|6")}}) {
        // The table and the list are both emptied: ejecutaLote() runs whatever the list still
        // holds, so the FC row would be inserted again beside the NC one.
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        g->ListaDeSentencias.clear();
        // The sign follows the type held by the save, not the TC of the entry record, which
        // empiezaAsiento() sets to FCVA in both passes. For NC the total 121 becomes -121, while
        // the perceptions stay at 4 and 6.
        g->TC = QString::fromLatin1(c.tipo);
        // Needed in each pass: it clears the header flag, without which the second row would carry
        // no VAT book columns to compare.
        empiezaAsiento();
        linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
        ejecutaLote();
        EXPECT_EQ(leidas(QStringLiteral("CabImporte, LIVA_TOTAL, LIVA_IMPNETOGRAV, LIVA_IMPNETONGRAV, LIVA_IMPIVA, "
                                        "LIVA_IMPIVAREC, LIVA_IMPIVA2, LIVA_IMPIVA3, LIVA_EXENTO, LIVA_RET_GANANCIAS, "
                                        "LIVA_RET_IBTOS, LIVA_RET_PERC")),
                  QStringList{c.esperado})
            << c.tipo;
    }
}

TEST_F(LineaAsientoFila, RatesAreNumbersWhateverTheirDecimalSeparatorAndEmptyIsZero)
{
    linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
    ejecutaLote();
    EXPECT_EQ(leidas(QStringLiteral("LIVA_ALICIVA, LIVA_ALICIVAREC, LIVA_ALICIVA2, LIVA_ALICIVA3")),
              QStringList{QStringLiteral("21|10.5|0|27")});
    // The fixture gives the second rate as 10,5 with a comma. It must reach the statement as 10.5,
    // since a comma in an unquoted number would split it into two values and shift the ones after
    // it.
    EXPECT_TRUE(sentencias().front().contains(QStringLiteral(",21,10.5,0,27,")));
}

TEST_F(LineaAsientoFila, TheConceptIsTrimmedCutTo200AndKeepsItsApostrophesAndCommas)
{
    // The text is 36 characters plus 250 of filler, 286 in total, so the cut at 200 falls inside
    // the filler and keeps 164 of it.
    const QString largo = QStringLiteral("Pedido de O'Brien, entrega, en casa ") + QString(250, u'x');
    // The three leading blanks show the order of the steps: trimming comes before cutting. The
    // other way round only 197 characters would be left.
    cv.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("   ") + largo);
    linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
    ejecutaLote();
    const QStringList r = leidas(QStringLiteral("Detalle, Moneda, IdMotivo"));
    ASSERT_EQ(r.size(), 1);
    // The apostrophe comes back single, so quoting it for the statement does not alter the stored
    // concept.
    EXPECT_EQ(r.front(), largo.left(200) + QStringLiteral("|   1|   1"));
    // The typed row keeps every column in its place, whatever the concept holds.
    ASSERT_EQ(g->LineasAsiento.size(), 1u);
    EXPECT_EQ(g->LineasAsiento.front().valor(QStringLiteral("Moneda")).toText(), QStringLiteral("   1"));
    EXPECT_EQ(g->LineasAsiento.front().valor(QStringLiteral("Detalle")).toText(), largo.left(200));
}

TEST_F(LineaAsientoFila, BlankSessionAndTerminalCodesAreNullAndOthersTakeTheirKeyForm)
{
    // One set of codes from the voucher screen and the session, with the row they should give.
    struct Caso {
        QString vendedor, usuario, tpv, caja, unidad;
        QString esperado;   // IdVendedor|USUARIO_LOGEADO|Ajuste_Hasta|IdCajas|Unegocio
    };
    // In the first case blanks, a null string and the word null in mixed case all count as no
    // value. In the second, codes are trimmed and then right-aligned to four characters, so " 7 "
    // becomes "   7"; the user name is only trimmed.
    const std::vector<Caso> casos{
        {QStringLiteral("  "), QStringLiteral(" "), QString(), QStringLiteral("  "), QStringLiteral("nULl"),
         QStringLiteral("||||")},
        {QStringLiteral(" 7 "), QStringLiteral(" CAJERO "), QStringLiteral("2"), QStringLiteral(" 3 "),
         QStringLiteral("   1"), QStringLiteral("   7|CAJERO|   2|   3|   1")},
    };
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        g->ListaDeSentencias.clear();
        empiezaAsiento();
        // These values are set after the entry has started, because the row reads them when it is
        // written.
        cv.ponTexto(QStringLiteral("IdVendedor"), c.vendedor);
        sesion->gUsuarioLogeado = c.usuario;
        cv.TPVCodigo = c.tpv;
        sesion->gCaja = c.caja;
        sesion->gUnidadNegocio = c.unidad;
        linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
        ejecutaLote();
        EXPECT_EQ(leidas(QStringLiteral("IdVendedor, USUARIO_LOGEADO, Ajuste_Hasta, IdCajas, Unegocio")),
                  QStringList{c.esperado});
        // Reading the columns back cannot tell NULL from an empty string, as both give empty text.
        // This count can: it is 1 when the five columns are really NULL and 0 for the filled case.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IdVendedor IS NULL AND "
                                       "USUARIO_LOGEADO IS NULL AND Ajuste_Hasta IS NULL AND IdCajas IS NULL AND "
                                       "Unegocio IS NULL")),
                  QStringList{c.esperado == QLatin1String("||||") ? QStringLiteral("1") : QStringLiteral("0")});
    }
}

TEST_F(LineaAsientoFila, ABankRowCarriesItsChequeAndACardRowItsCoupon)
{
    // A reference to the record that linea() completes, so the bank and card fields set here stay
    // in place for the call. Both groups are set at once to show that one row can carry the two.
    ventas::RegistroLineaAsiento& L = g->LineaAsiento;
    L.IdBanco = QStringLiteral("7");
    L.NroComprobanteBancario = QStringLiteral(" 12-0004567 ");
    L.Clearing = 48;
    L.ChPropio = true;
    // A date of its own, different from the voucher's, which must be the one stored.
    L.Vencimiento = QDate(2024, 3, 5);
    L.EsTarjeta = true;
    L.NroSocio = QStringLiteral(" 4500 ");
    L.NroCupon = QStringLiteral(" 991 ");
    L.Cuotas = QStringLiteral("3");
    L.Autorizacion = QStringLiteral("A'1");
    L.Observaciones = QStringLiteral("sin firma, ok");
    linea(QStringLiteral("1102"), pesos("121"), QStringLiteral("D"));
    ejecutaLote();
    // Numbers of cheque, member and coupon lose their outer blanks, and the bank code takes its
    // four-character key form. The flag goes into the statement as 1 and reads back as True.
    EXPECT_EQ(leidas(QStringLiteral("IdBanco, NroComprobanteBancario, Clearing, ChPropio, "
                                    "CONVERT(varchar(10), Vencimiento, 103), CuentaOrigen, TJ_NroSocio, TJ_NroCupon, "
                                    "TJ_Cuotas, TJ_Autorizo, TJ_Observaciones")),
              QStringList{QStringLiteral("   7|12-0004567|48|True|05/03/2024|C001|4500|991|3|A'1|sin firma, ok")});
    const QString s = sentencias().front();
    // The bank columns come before the card columns in the list.
    EXPECT_LT(s.indexOf(QStringLiteral("IdBanco")), s.indexOf(QStringLiteral("TJ_NroSocio")));
    EXPECT_TRUE(s.contains(QStringLiteral("'   7','12-0004567',48,1,'05/03/2024','C001'")));
}

TEST_F(LineaAsientoFila, AChequeWithoutItsOwnDueDateIsStoredWithoutOne)
{
    g->LineaAsiento.IdBanco = QStringLiteral("7");
    // The label holds a valid date on purpose: a row with a bank must not fall back on it,
    // although a row without one does.
    cv.pantalla.lblDescVencimiento = QStringLiteral("20/07/2026");
    linea(QStringLiteral("1102"), pesos("121"), QStringLiteral("D"));
    ejecutaLote();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Vencimiento IS NULL")),
              QStringList{QStringLiteral("1")});
}

TEST_F(LineaAsientoFila, OtherRowsTakeTheVoucherDueDateWhenItsLabelHoldsOne)
{
    // A label that is a date is used as the due date; text such as Contado, or no text, gives NULL
    // without stopping the row.
    for (const auto& [etiqueta, esperado] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("20/07/2026"), QStringLiteral("20/07/2026")},
                                                  {QStringLiteral("Contado"), QStringLiteral("nulo")},
                                                  {QString(), QStringLiteral("nulo")}}) {
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        g->ListaDeSentencias.clear();
        empiezaAsiento();
        cv.pantalla.lblDescVencimiento = etiqueta;
        linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
        ejecutaLote();
        // COALESCE turns NULL into a visible word, so a missing date cannot be mistaken for empty
        // text.
        EXPECT_EQ(leidas(QStringLiteral("COALESCE(CONVERT(varchar(10), Vencimiento, 103), 'nulo')")),
                  QStringList{esperado})
            << etiqueta.toStdString();
        // Without a bank the column is left out of the statement altogether, not written as NULL.
        EXPECT_FALSE(sentencias().front().contains(QStringLiteral("IdBanco")));
    }
}

// Each row reads the voucher's date and due date as they stand when it is written, however
// the rows before it read them: changed, changed back, or no date any more.
TEST_F(LineaAsientoFila, EachRowTakesTheDatesTheVoucherHoldsWhenItIsWritten)
{
    // The steps change one date at a time, then both, then neither, so a value remembered from an
    // earlier row would show up as a wrong date in at least one of them.
    const struct {
        const char* fecha;
        const char* vence;
        const char* fechaGuardada;
        const char* venceGuardado;
    } casos[] = {
        {"15/06/2026", "20/07/2026", "15/06/2026", "20/07/2026"},
        {"16/06/2026", "20/07/2026", "16/06/2026", "20/07/2026"},
        {"16/06/2026", "Contado", "16/06/2026", "nulo"},
        {"15/06/2026", "21/07/2026", "15/06/2026", "21/07/2026"},
        {"15/06/2026", "21/07/2026", "15/06/2026", "21/07/2026"},
    };
    // The entry is not restarted between cases: the five rows take sequences 1 to 5, which is why
    // the read-back below comes in the order of the table.
    for (const auto& c : casos) {
        cv.ponTexto(QStringLiteral("FECHA"), QString::fromLatin1(c.fecha));
        cv.pantalla.lblDescVencimiento = QString::fromLatin1(c.vence);
        linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D"));
        const ast::LineaAsiento& l = g->LineasAsiento.back();
        EXPECT_EQ(l.valor(QStringLiteral("Fecha")).toDateTime().date(),
                  QDate::fromString(QString::fromLatin1(c.fechaGuardada), QStringLiteral("dd/MM/yyyy")))
            << c.fecha;
        EXPECT_EQ(l.valor(QStringLiteral("FechaSubDiario")), l.valor(QStringLiteral("Fecha")));
        // Wrapped for comparison by content; two plain char pointers would be compared by address.
        if (QLatin1String(c.venceGuardado) == QLatin1String("nulo"))
            EXPECT_TRUE(l.valor(QStringLiteral("Vencimiento")).isNull()) << c.vence;
        else
            EXPECT_EQ(l.valor(QStringLiteral("Vencimiento")).toDateTime().date(),
                      QDate::fromString(QString::fromLatin1(c.venceGuardado), QStringLiteral("dd/MM/yyyy")))
                << c.vence;
    }
    ejecutaLote();
    EXPECT_EQ(leidas(QStringLiteral("CONVERT(varchar(10), Fecha, 103) + ' ' + COALESCE(CONVERT(varchar(10), Vencimiento, 103), 'nulo')")),
              (QStringList{QStringLiteral("15/06/2026 20/07/2026"), QStringLiteral("16/06/2026 20/07/2026"),
                           QStringLiteral("16/06/2026 nulo"), QStringLiteral("15/06/2026 21/07/2026"),
                           QStringLiteral("15/06/2026 21/07/2026")}));
    // A date that is no date stops the row even right after rows that read a good one.
    cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("31/02/2026"));
    // The text has the right shape but February has no day 31. Having just read 15/06/2026 must
    // not let the row reuse it.
    EXPECT_THROW(linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D")), platform::VbError);
}

TEST_F(LineaAsientoFila, TheSideDecidesTheTotalInAnyLetterCaseAndTheAmountKeepsItsSign)
{
    // Debit is 10 - 3 = 7 and credit is 7. The row with side X is still stored with its 99 but
    // adds to neither total, and the letters are stored in the case they were given.
    linea(QStringLiteral("1101"), pesos("10"), QStringLiteral("d"));
    linea(QStringLiteral("1101"), pesos("-3"), QStringLiteral("D"));
    linea(QStringLiteral("4101"), pesos("7"), QStringLiteral("h"));
    linea(QStringLiteral("4102"), pesos("99"), QStringLiteral("X"));
    EXPECT_EQ(g->TotalDebe, pesos("7"));
    EXPECT_EQ(g->TotalHaber, pesos("7"));
    ejecutaLote();
    EXPECT_EQ(leidas(QStringLiteral("[DEBE-HABER], Importe")),
              (QStringList{QStringLiteral("d|10"), QStringLiteral("D|-3"), QStringLiteral("h|7"),
                           QStringLiteral("X|99")}));
}

TEST_F(LineaAsientoFila, TheAccountBranchIsItsLeadingNumber)
{
    // The branch is stored as a number, so 0003 loses its zeros and a missing branch becomes 0.
    for (const QString& suc : {QStringLiteral("0003"), QString()}) {
        g->LineaAsiento.SucursalCuenta = suc;
        linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D"));
    }
    ejecutaLote();
    EXPECT_EQ(leidas(QStringLiteral("SucursalCuenta")), (QStringList{QStringLiteral("3"), QStringLiteral("0")}));
}

TEST_F(LineaAsientoFila, TheOriginVoucherIsWrittenOnlyWhenThereIsOne)
{
    linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D"));
    // Set between the two rows, so the same entry holds one row without an origin and one with it.
    g->AP_TC = QStringLiteral("RM");
    g->AP_SucNroLetra = QStringLiteral("000100000009R");
    linea(QStringLiteral("4101"), pesos("1"), QStringLiteral("H"));
    const QStringList s = sentencias();
    // The first row omits the origin columns, and they read back as empty.
    EXPECT_FALSE(s[0].contains(QStringLiteral("Tc_Origen")) || s[0].contains(QStringLiteral("CPTE_ORIGEN")));
    ejecutaLote();
    EXPECT_EQ(leidas(QStringLiteral("TC_ORIGEN, CPTE_ORIGEN")),
              (QStringList{QStringLiteral("|"), QStringLiteral("RM|000100000009R")}));
}

TEST_F(LineaAsientoFila, EveryRowIsStampedWithTheServerClock)
{
    linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D"));
    ejecutaLote();
    // The clock is fixed by the fixture at 18:30:05. The recording stamp keeps that time of day,
    // while style 103 shows the two voucher dates as day, month and year.
    EXPECT_EQ(leidas(QStringLiteral("CONVERT(varchar(30), FechaHora_Grabacion, 120), CONVERT(varchar(10), Fecha, 103), "
                                    "CONVERT(varchar(10), FechaSubDiario, 103)")),
              QStringList{QStringLiteral("2026-06-15 18:30:05|15/06/2026|15/06/2026")});
}

TEST_F(LineaAsientoFila, AVoucherDateThatIsNoDateStopsTheRowAsARunTimeFailure)
{
    cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("31/02/2026"));
    EXPECT_THROW(linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D")), platform::VbError);
    // The sequence has already moved to 1 when the date fails, so the number is taken before the
    // date is read. The statement and the totals come later and stay untouched.
    EXPECT_EQ(g->LineaAsiento.Secuencia, 1);
    EXPECT_TRUE(sentencias().isEmpty());
    EXPECT_EQ(g->TotalDebe, Currency());
}

TEST_F(LineaAsientoFila, TheRowAfterTheLastSequenceNumberStopsTheSave)
{
    // 32767 is the largest signed 16-bit integer, so the next number would overflow. The row
    // raises an error and leaves no statement, rather than wrapping to a negative sequence.
    g->LineaAsiento.Secuencia = 32767;
    EXPECT_THROW(linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D")), platform::VbError);
    EXPECT_TRUE(sentencias().isEmpty());
}

TEST_F(LineaAsientoFila, InstalmentsThatAreNoWholeNumberNeverReachTheStatement)
{
    g->LineaAsiento.EsTarjeta = true;
    // Begins with a digit, so reading just a leading number, as is done for the account branch,
    // would accept it as 1. Here the whole text has to be a number, or the row fails before a
    // statement is built.
    g->LineaAsiento.Cuotas = QStringLiteral("1); DELETE FROM MV_ASIENTOS; --");
    EXPECT_THROW(linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D")), platform::VbError);
    EXPECT_TRUE(sentencias().isEmpty());

    // The record is still marked as a card, so this row shows that missing instalments are allowed
    // and stored as NULL.
    g->LineaAsiento.Cuotas = QString();
    linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D"));
    ejecutaLote();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TJ_Cuotas IS NULL")),
              QStringList{QStringLiteral("1")});
}

TEST_F(LineaAsientoFila, AVoucherTypeMissingFromTheBooksStopsTheSaveInsteadOfGuessingTheSign)
{
    // The fixture enters only FC and NC in the voucher books, so no sign can be found for this
    // type.
    g->TC = QStringLiteral("ZZ");
    // The boxes are announced before the call because they open inside it: first the reason, then
    // the stop box of the save.
    dialogos()
        .expectMsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"),
                      comuntest::mr::OK)
        .expectMsgBox(testsupport::TextMatcher::any(), comuntest::mr::OK, QStringLiteral("Atención!!!"));
    // This failure is reported through the return value and HayError, not through an exception as
    // a bad date is.
    EXPECT_FALSE(linea(QStringLiteral("1101"), pesos("1"), QStringLiteral("D")));
    EXPECT_TRUE(g->HayError);
    EXPECT_TRUE(sentencias().isEmpty());
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(LineaAsientoFila, TheTypedRowsFeedTheCostCentreReaderAndTheReconciliationGuard)
{
    // Only account 4101 is given a cost centre, so of the two rows below just the second should be
    // picked out.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE) VALUES ('4101', '   1', 100)"));
    // Commas and quotes in the concept would displace the fields of a reader that split the
    // statement text at its commas.
    cv.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("uno, dos, 'tres'"));
    linea(QStringLiteral("1101"), pesos("121"), QStringLiteral("D"));
    linea(QStringLiteral("4101"), pesos("100.5"), QStringLiteral("H"));
    ASSERT_EQ(g->LineasAsiento.size(), 2u);

    ast::ClsCCosto cc(*sesion);
    // This call also fills Lineas(), so it has to come before the lines are read.
    ASSERT_TRUE(cc.HayCuentasCC(g->LineasAsiento));
    ASSERT_EQ(cc.Lineas().size(), 1u);
    const ast::LineaCC& l = cc.Lineas().front();
    EXPECT_EQ(l.Cuenta, QStringLiteral("4101"));
    EXPECT_EQ(l.Importe, pesos("100.5"));
    EXPECT_EQ(l.DebeHaber, QStringLiteral("H"));
    EXPECT_EQ(l.NroAsiento, QStringLiteral("12"));
    // The row keeps its place in the whole entry, 2, and is not renumbered among the cost centre
    // lines.
    EXPECT_EQ(l.Secuencia, QStringLiteral("2"));
    EXPECT_EQ(l.Periodo, QStringLiteral("2026"));
    // The reader hands the currency over without padding, though the typed row holds it as "   1".
    EXPECT_EQ(l.Moneda, QStringLiteral("1"));
    EXPECT_EQ(l.Fecha, QStringLiteral("15/06/2026"));
    EXPECT_EQ(l.TC + l.Sucursal + l.Numero + l.Letra + l.TipoReg, QStringLiteral("FCVA000100000042AVTA"));

    // Gives one element per typed row in the same order, so index 1 is the credit row of account
    // 4101.
    const auto guardia = ventas::SentenciasConciliacion(g->LineasAsiento);
    ASSERT_EQ(guardia.size(), 2u);
    EXPECT_EQ(guardia[1].tipo, ModConciliaciones::SentenciaAsiento::Tipo::Insercion);
    EXPECT_EQ(guardia[1].linea.Cuenta, QStringLiteral("4101"));
    EXPECT_EQ(guardia[1].linea.Fecha, QDate(2026, 6, 15));
    EXPECT_EQ(guardia[1].linea.Importe, pesos("100.5"));
    EXPECT_EQ(guardia[1].linea.DebeHaber, QStringLiteral("H"));

    // The guard's own reading of the statement text agrees with the typed row.
    const auto leidasTexto = ModConciliaciones::LeeSentenciasAsiento(sentencias()[1]);
    // One statement holds one row, so its text must yield exactly one reading to compare.
    ASSERT_EQ(leidasTexto.size(), 1u);
    EXPECT_EQ(leidasTexto.front().linea.Cuenta, guardia[1].linea.Cuenta);
    EXPECT_EQ(leidasTexto.front().linea.Importe, guardia[1].linea.Importe);
    EXPECT_EQ(leidasTexto.front().linea.Fecha, guardia[1].linea.Fecha);
}

} // namespace
