/*
 * Checks the log of voucher actions kept in V_MV_CPTEACCIONES: the IN row of a voucher being
 * entered, with its rewrites and its deletion on saving, and the A, M or B rows of stored
 * vouchers. The fixture fixes the user and the server clock; tests write through ModGlobal and
 * read the table back as joined text. The open entry is state shared by the whole process, so the
 * order of calls decides the result: the first line opens a row, later ones rewrite that same row,
 * and a close or a reset ends it. Inside a group the rewrites wait until the group ends or another
 * write has to follow them.
 */
#include "common/registro_acciones.h"
#include "sesion_comun.h"

using namespace comuntest;

namespace {

// Takes day, month and year in the order of the expected texts and turns them round for QDate,
// which wants the year first. Milliseconds default to zero, so a test names them when they matter
// to its result.
QDateTime fechaHora(int d, int m, int y, int hh, int mm, int ss, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms));
}

class RegistroAcciones : public SesionComun {
protected:
    RegistroAcciones()
    {
        // An entry left open by earlier code in the same process would turn the first line of a
        // test into a rewrite, so it is dropped before anything is written.
        olvida();
        sesion->gUsuarioLogeado = QStringLiteral("cajero");
        // The 450 ms are deliberate: a stamp stored with its fraction would not be found by the
        // search for equality with 14:05:09 in the first test.
        servidorEn(fechaHora(13, 3, 2026, 14, 5, 9, 450));
    }
    // Drops the entry again for tests outside this fixture that run later in the process. The base
    // destructor runs after this one, so the session is still there for the call.
    ~RegistroAcciones() override { olvida(); }

    void servidorEn(const QDateTime& momento)
    {
        // The moment is captured by value, so the clock stands still at it after the argument is
        // gone, until the next call sets another one.
        gDB().gCnn.setClock([momento] { return momento; });
    }
    // The pending entry is kept for the whole run of the program: each test starts without one.
    void olvida()
    {
        // The text is an argument the function writes to, so it needs a variable even here, where
        // nobody reads it. The final true asks for the reset; cerrar stays false, and the row
        // already in the table is left alone.
        QString t;
        ModGlobal::RegistraIngresoComprobante(Session::actual(), QString(), QString(), t, false, true);
    }
    QString linea(const QString& tipo, const QString& id, const QString& total, bool cerrar = false)
    {
        // The call writes its prefix into the text it receives, so a copy goes in and comes back
        // as the result: "$ 10" for a line that opens a row, "13/03/2026 15:01:00 $ 25" for one
        // that rewrites it.
        QString texto = total;
        ModGlobal::RegistraIngresoComprobante(Session::actual(), tipo, id, texto, cerrar, false);
        return texto;
    }
    QStringList acciones()
    {
        // Ordering by ID gives the rows in the order they were added, which the grouping tests
        // depend on. The columns come joined by bars, and a column without a value gives an empty
        // text.
        return filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER "
                                    "FROM V_MV_CPTEACCIONES ORDER BY ID"));
    }
};

// Follows one entry through opening, rewriting, saving and a repeated save. The row put in first
// has the same voucher key but another stamp, so any step that searched by voucher alone would
// change or delete it too.
TEST_F(RegistroAcciones, TheINRowIsAddedRewrittenAndDeletedOnSaving)
{
    // The same voucher left open earlier on another workstation keeps its own row.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, "
                           "SYSTEMUSER) VALUES ('TK', '000100000123B', 0, 'IN', '12/03/2026 09:00:00', '$ 10')"));
    // Usuario and PC are not in the INSERT, so they read back empty: hence the three bars in a row
    // before the amount.
    const QString otra = QStringLiteral("TK|000100000123B|0|IN|12/03/2026 09:00:00|||$ 10");

    EXPECT_EQ(linea(QStringLiteral("TK"), QStringLiteral("000100000123B"), QStringLiteral("150.00")),
              QStringLiteral("$ 150.00"));
    EXPECT_EQ(acciones(), (QStringList{otra, QStringLiteral("TK|000100000123B|0|IN|13/03/2026 14:05:09|cajero|CAJA01|$ 150.00")}));
    // The stamp is found again by equality, to the millisecond.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE FECHAHORA = '13/03/2026 14:05:09'")),
              QStringList{QStringLiteral("1")});

    // With 999 ms the expected text is still 14:06:30, so the fraction is cut off and not rounded
    // up to 14:06:31.
    servidorEn(fechaHora(13, 3, 2026, 14, 6, 30, 999));
    // While a row is open, the type and number passed are ignored: the row stays TK with its first
    // stamp, and SYSTEMUSER is the column that changes.
    EXPECT_EQ(linea(QStringLiteral("XX"), QStringLiteral("ignorado"), QStringLiteral("200.00")),
              QStringLiteral("13/03/2026 14:06:30 $ 200.00"));
    EXPECT_EQ(acciones(), (QStringList{otra, QStringLiteral("TK|000100000123B|0|IN|13/03/2026 14:05:09|cajero|CAJA01|"
                                                            "13/03/2026 14:06:30 $ 200.00")}));

    linea(QStringLiteral("TK"), QStringLiteral("000100000123B"), QStringLiteral("200.00"), true);
    EXPECT_EQ(acciones(), QStringList{otra});
    // With no entry remembered, a close must do nothing. If it fell back on the voucher's number
    // it would delete the other workstation's row.
    linea(QStringLiteral("TK"), QStringLiteral("000100000123B"), QStringLiteral("200.00"), true);   // nothing open
    EXPECT_EQ(acciones(), QStringList{otra});
    EXPECT_TRUE(dialogos().shown().empty());
}

// A reset forgets the entry without deleting its row, so the next line inserts a second one with
// its own stamp. The type "1" is stored right-aligned in four places, "   1", and the rewrite at
// 15:01 has to find the row by that stored form.
TEST_F(RegistroAcciones, ReiniciarLeavesTheRowAndTheNextLineOpensAnother)
{
    linea(QStringLiteral("1"), QStringLiteral("000100000001A"), QStringLiteral("10"));
    olvida();
    servidorEn(fechaHora(13, 3, 2026, 15, 0, 0));
    linea(QStringLiteral("1"), QStringLiteral("000100000002A"), QStringLiteral("20"));
    // A numeric type code is kept in its key form, and the open row is still found by it.
    servidorEn(fechaHora(13, 3, 2026, 15, 1, 0));
    linea(QStringLiteral("1"), QStringLiteral("000100000002A"), QStringLiteral("25"));
    EXPECT_EQ(acciones(), (QStringList{QStringLiteral("   1|000100000001A|0|IN|13/03/2026 14:05:09|cajero|CAJA01|$ 10"),
                                       QStringLiteral("   1|000100000002A|0|IN|13/03/2026 15:00:00|cajero|CAJA01|"
                                                      "13/03/2026 15:01:00 $ 25")}));
}

// The rewrite finds no row to change and inserts one from its own arguments: FC, the new number,
// and 14:07:00 as FECHAHORA. The text keeps the dated prefix of a rewrite, although the row is a
// new one.
TEST_F(RegistroAcciones, ARowDeletedByAnotherIsAddedAgainWithTheDataOfTheCall)
{
    linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("10"));
    ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
    servidorEn(fechaHora(13, 3, 2026, 14, 7, 0));
    EXPECT_EQ(linea(QStringLiteral("FC"), QStringLiteral("000200000009B"), QStringLiteral("30")),
              QStringLiteral("13/03/2026 14:07:00 $ 30"));
    EXPECT_EQ(acciones(), QStringList{QStringLiteral("FC|000200000009B|0|IN|13/03/2026 14:07:00|cajero|CAJA01|"
                                                     "13/03/2026 14:07:00 $ 30")});
    // That row is now the open one.
    linea(QString(), QString(), QString(), true);
    // The close passed an empty type and number, so the row was found through the remembered entry
    // and not through the arguments.
    EXPECT_TRUE(acciones().isEmpty());
}

// The stamp of each rewrite is the server's moment of that call: moments within one
// second share a text, and any other second, or the same time of another day, has its own.
TEST_F(RegistroAcciones, EachRewriteCarriesTheMomentOfItsCall)
{
    linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("1"));
    // The moments go back as well as forward: after the 14th comes the 13th again, so a text kept
    // from an earlier call by its time of day alone would be noticed. The last moment is
    // 00:00:00.500, where the date is written without a time.
    const struct {
        QDateTime momento;
        const char* texto;
    } casos[] = {
        {fechaHora(13, 3, 2026, 14, 5, 9, 999), "13/03/2026 14:05:09 $ 2"},
        {fechaHora(13, 3, 2026, 14, 5, 10, 0), "13/03/2026 14:05:10 $ 3"},
        {fechaHora(14, 3, 2026, 14, 5, 10, 0), "14/03/2026 14:05:10 $ 4"},
        {fechaHora(13, 3, 2026, 14, 5, 9, 1), "13/03/2026 14:05:09 $ 5"},
        {fechaHora(13, 3, 2026, 0, 0, 0, 500), "13/03/2026 $ 6"},
    };
    // The opening line used 1, so the rewrites count from 2 and each expected text ends in its own
    // number; a rewrite that did not reach the table would leave the number before it.
    int total = 2;
    for (const auto& c : casos) {
        servidorEn(c.momento);
        const QString texto = linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QString::number(total++));
        EXPECT_EQ(texto, QLatin1String(c.texto));
        // FECHAHORA stays at the opening moment through all the rewrites, since the row is found
        // again by it; the moving stamp goes into the text.
        EXPECT_EQ(acciones(), QStringList{QStringLiteral("TK|000100000001A|0|IN|13/03/2026 14:05:09|cajero|CAJA01|")
                                          + QLatin1String(c.texto)});
    }
}

// An empty type and number still open a row. The apostrophes in the user name and in the second
// text come back as they were given, which shows that the insert and the rewrite both write them
// as quoted data.
TEST_F(RegistroAcciones, ACancellationWithoutLinesAddsAnEmptyRowAndTheTextsGoInQuotes)
{
    sesion->gUsuarioLogeado = QStringLiteral("D'Angelo");
    EXPECT_EQ(linea(QString(), QString(), QStringLiteral("0 / Cancelcion autorizada ")),
              QStringLiteral("$ 0 / Cancelcion autorizada "));
    servidorEn(fechaHora(13, 3, 2026, 14, 8, 0));
    // If the first apostrophe ended the literal, the rest would run as a statement and empty the
    // table. One row holding the whole text shows that it did not.
    linea(QString(), QString(), QStringLiteral("'); DELETE FROM V_MV_CPTEACCIONES; --"));
    EXPECT_EQ(acciones(), QStringList{QStringLiteral("||0|IN|13/03/2026 14:05:09|D'Angelo|CAJA01|"
                                                     "13/03/2026 14:08:00 $ '); DELETE FROM V_MV_CPTEACCIONES; --")});
}

// The letter comes from the two flags, tried in order: agregado gives A even when modificado is
// set as well, modificado alone gives M, and neither gives B. The type " FC " and the complement "
// 1 " are stored without their outer blanks.
TEST_F(RegistroAcciones, ActionsOnSavedVouchersAreAMOrB)
{
    struct Caso {
        bool agregado, modificado;
        QString complemento, texto, fila;
    };
    const Caso casos[] = {
        {true, true, QStringLiteral("0"), QStringLiteral("PDVPRUEBA"),
         QStringLiteral("FC|000100000123B|0|A|13/03/2026 14:05:09|cajero|CAJA01|PDVPRUEBA")},
        {false, true, QStringLiteral("2"), QStringLiteral("ajuste x redondeo automatico"),
         QStringLiteral("FC|000100000123B|2|M|13/03/2026 14:05:09|cajero|CAJA01|ajuste x redondeo automatico")},
        {false, false, QStringLiteral(" 1 "), QStringLiteral("Error Fiscal 'x'"),
         QStringLiteral("FC|000100000123B|1|B|13/03/2026 14:05:09|cajero|CAJA01|Error Fiscal 'x'")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fila.toStdString());
        // Each case starts from an empty table, so the whole content can be compared with the one
        // row expected.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        ModGlobal::RegistraAccionComprobante(Session::actual(), QStringLiteral(" FC "), QStringLiteral("000100000123B"), c.complemento,
                                             c.agregado, c.modificado, {}, c.texto);
        EXPECT_EQ(acciones(), QStringList{c.fila});
    }

    // A complement that is no number writes nothing, and says nothing.
    ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
    // The complement begins with a good digit, so a reading that stopped at the first character
    // that is no digit would take it as 1 and write a row.
    ModGlobal::RegistraAccionComprobante(Session::actual(), QStringLiteral("FC"), QStringLiteral("000100000123B"),
                                         QStringLiteral("1); DROP TABLE V_MV_CPTEACCIONES; --"), true, false, {},
                                         QStringLiteral("x"));
    EXPECT_TRUE(acciones().isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
}

// Shows what makes a waiting rewrite reach the table: the end of the group, an action on a stored
// voucher, or a reset. Until one of them happens, acciones still reads the old text.
TEST_F(RegistroAcciones, GroupedRewritesWaitAndEverythingElseRunsAfterThem)
{
    linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("10"));
    const QString abierta = QStringLiteral("TK|000100000001A|0|IN|13/03/2026 14:05:09|cajero|CAJA01|");
    {
        // The group lasts as long as this object. Leaving the block writes what waits, so the
        // result of the last rewrite is read after the closing brace.
        ModGlobal::AgrupaIngresoComprobante agrupa;
        servidorEn(fechaHora(13, 3, 2026, 14, 6, 0));
        // The caller's text gets its prefix at once; the table waits.
        EXPECT_EQ(linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("20")),
                  QStringLiteral("13/03/2026 14:06:00 $ 20"));
        servidorEn(fechaHora(13, 3, 2026, 14, 6, 30));
        linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("30"));
        EXPECT_EQ(acciones(), QStringList{abierta + QStringLiteral("$ 10")});
    }
    // Of the two that waited, $ 20 and $ 30, the later text stands, with the moment of its own
    // call and not that of the end of the group.
    EXPECT_EQ(acciones(), QStringList{abierta + QStringLiteral("13/03/2026 14:06:30 $ 30")});
    // Sending the waiting rewrites must leave no transaction open on the shared connection.
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // The open row removed meanwhile is added again by the waiting rewrite, before
    // the action row of a stored voucher written inside the group; a reset inside
    // it leaves the row with the rewrite that waited.
    {
        ModGlobal::AgrupaIngresoComprobante agrupa;
        servidorEn(fechaHora(13, 3, 2026, 14, 7, 0));
        linea(QStringLiteral("FC"), QStringLiteral("000200000009B"), QStringLiteral("40"));
        // A statement sent directly does not set off the waiting rewrite. Had that one run first,
        // its row would be deleted here and the expectation below would find the action alone.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        ModGlobal::RegistraAccionComprobante(Session::actual(), QStringLiteral("FC"), QStringLiteral("000100000123B"), QStringLiteral("0"),
                                             true, false, {}, QStringLiteral("PDVPRUEBA"));
        const QString accion = QStringLiteral("FC|000100000123B|0|A|13/03/2026 14:07:00|cajero|CAJA01|PDVPRUEBA");
        const QString nueva = QStringLiteral("FC|000200000009B|0|IN|13/03/2026 14:07:00|cajero|CAJA01|");
        EXPECT_EQ(acciones(), (QStringList{nueva + QStringLiteral("13/03/2026 14:07:00 $ 40"), accion}));
        servidorEn(fechaHora(13, 3, 2026, 14, 8, 0));
        linea(QStringLiteral("FC"), QStringLiteral("000200000009B"), QStringLiteral("50"));
        // The reset writes the waiting $ 50 before forgetting the entry; the check that follows is
        // still inside the group, so the write cannot come from its end.
        olvida();
        EXPECT_EQ(acciones(), (QStringList{nueva + QStringLiteral("13/03/2026 14:08:00 $ 50"), accion}));
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RegistroAcciones, OfSeveralGroupedRewritesTheLastStandsEvenIfTheRowWasMissing)
{
    linea(QStringLiteral("TK"), QStringLiteral("000100000002A"), QStringLiteral("10"));
    {
        ModGlobal::AgrupaIngresoComprobante agrupa;
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        for (int total = 20; total <= 50; total += 10) {
            // The loop value is both the second and the amount, 20 to 50. The stamp 14:06:50 in
            // the row added again therefore shows that the last turn inserted it, and that the
            // first did not insert it at :20 for the others to rewrite.
            servidorEn(fechaHora(13, 3, 2026, 14, 6, total));
            linea(QStringLiteral("TK"), QStringLiteral("000100000002A"), QString::number(total));
        }
    }
    // One row, added again once, with the text of the last rewrite.
    EXPECT_EQ(acciones(), QStringList{QStringLiteral("TK|000100000002A|0|IN|13/03/2026 14:06:50|cajero|CAJA01|"
                                                     "13/03/2026 14:06:50 $ 50")});
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // Rewrites named after other vouchers are all kept, in their order, and all land on the open row.
    {
        ModGlobal::AgrupaIngresoComprobante agrupa;
        servidorEn(fechaHora(13, 3, 2026, 14, 7, 0));
        linea(QStringLiteral("TK"), QStringLiteral("000100000002A"), QStringLiteral("60"));
        // Were the rewrites sorted or merged by voucher, this one could be sent last and leave $
        // 70; the expected $ 80 fixes the order of the calls.
        linea(QStringLiteral("XX"), QStringLiteral("otro"), QStringLiteral("70"));
        linea(QStringLiteral("TK"), QStringLiteral("000100000002A"), QStringLiteral("80"));
    }
    EXPECT_EQ(acciones(), QStringList{QStringLiteral("TK|000100000002A|0|IN|13/03/2026 14:06:50|cajero|CAJA01|"
                                                     "13/03/2026 14:07:00 $ 80")});
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_TRUE(dialogos().shown().empty());
}

// The log must not get in the way of selling: with its table gone, opening, rewriting, grouping,
// closing and recording an action each go on without an exception or a box.
TEST_F(RegistroAcciones, WithoutTheTableNoWriterFailsOrWarns)
{
    ejecuta(QStringLiteral("DROP TABLE V_MV_CPTEACCIONES"));
    EXPECT_NO_THROW(linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("10")));
    EXPECT_NO_THROW(linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("20")));
    // The inner scope closes inside the macro, so the write made when the group ends is covered by
    // the check as well.
    EXPECT_NO_THROW({
        ModGlobal::AgrupaIngresoComprobante agrupa;
        linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("20"));
    });
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_NO_THROW(linea(QStringLiteral("TK"), QStringLiteral("000100000001A"), QStringLiteral("20"), true));
    EXPECT_NO_THROW(ModGlobal::RegistraAccionComprobante(Session::actual(), QStringLiteral("FC"), QStringLiteral("1"), QStringLiteral("0"),
                                                         true, false, {}, QStringLiteral("x")));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
