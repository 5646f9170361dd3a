// The action-log row of a saved voucher, written to a database built from schema/.

#include "common/sesion_comun.h"
#include "platform/corvprint2/maquina.h"
#include "support/test_database.h"

#include <QDateTime>
#include "voucher/cls_cmn_cptes.h"

namespace {

using namespace comuntest;

// Each test gets its own session and database, with a user name and a server time that the
// expected rows below rely on.
class Buchon : public SesionComun {
protected:
    Buchon()
    {
        // The apostrophe ends up in each logged row, so even the tests that are not about quotes
        // would fail if the user name were put into the statement unescaped.
        sesion->gUsuarioLogeado = QStringLiteral("O'Neil");
        // The lambda holds this and reads servidor when the clock is asked, so a test may change
        // the member later and the connection will see the new time.
        gDB().gCnn.setClock([this] { return servidor; });
    }

    // The server's clock; the workstation's is elsewhere.
    QDateTime servidor{QDate(2031, 3, 5), QTime(8, 7, 42)};

    // Runs ActualizaBuchon in the mode that writes the row at once, the sixth argument being
    // false. The statement parameter goes in with a marker text and must come back unchanged, on
    // failure as well as on success, so callers can count on it being used only in the other mode.
    bool escribe(const QString& tc, const QString& id, const QString& complemento, bool alta, bool modificacion,
                 const QString& asiento = QString())
    {
        ClsCmnCptes c(Session::actual());
        QString sentencia = QStringLiteral("sin tocar");
        const bool ok = c.ActualizaBuchon(tc, id, complemento, alta, modificacion, false, sentencia, asiento);
        EXPECT_EQ(sentencia, QStringLiteral("sin tocar"));
        return ok;
    }

    // Rows come back as text with the columns joined by a bar, in the order they were inserted.
    // The time stamp is left out and has its own test.
    QStringList log()
    {
        return filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, Usuario, PC, SYSTEMUSER, "
                                    "NUMEROASIENTO FROM V_MV_CPTEACCIONES ORDER BY ID"));
    }

    QString pc() { return sesion->gObjMaquina().NombrePC(); }
};

TEST_F(Buchon, ActionLetterFollowsCreatedThenModifiedFlags)
{
    // The created flag is looked at first, so true with true still gives A. With neither flag set
    // the letter is B.
    struct Caso { bool alta, modificacion; const char* letra; };
    const Caso casos[] = {{true, false, "A"}, {true, true, "A"}, {false, true, "M"}, {false, false, "B"}};
    // The four calls name the same voucher, and four rows are expected: the log adds a row per
    // action and does not replace the earlier one.
    for (const Caso& k : casos)
        ASSERT_TRUE(escribe(QStringLiteral("FA"), QStringLiteral("000100000012A"), QStringLiteral("0"), k.alta,
                            k.modificacion));
    const QStringList filas = log();
    ASSERT_EQ(filas.size(), 4);
    // Section 3 counted from zero is the fourth column of log(), Tipo_accion. Changing the column
    // list there shifts this index.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(filas[i].section(u'|', 3, 3), QString::fromLatin1(casos[i].letra)) << i;
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Buchon, RowHoldsKeyFormOfTypeUserMachineProgramAndZeroEntryWhenEmpty)
{
    // The type " 1 " is trimmed and padded on the left to four characters, giving "   1", while
    // the letters FA stay as they are. With no entry number passed, the column holds 0.
    ASSERT_TRUE(escribe(QStringLiteral(" 1 "), QStringLiteral("000200000077B"), QStringLiteral("3"), true, false));
    ASSERT_TRUE(escribe(QStringLiteral("FA"), QStringLiteral("0001000000012"), QStringLiteral("0"), false, true,
                        QStringLiteral("125")));
    EXPECT_EQ(log(), QStringList({QStringLiteral("   1|000200000077B|3|A|O'Neil|%1|%2|0").arg(pc(), sesion->nombreEjecutable()),
                                  QStringLiteral("FA|0001000000012|0|M|O'Neil|%1|%2|125").arg(pc(), sesion->nombreEjecutable())}));
}

TEST_F(Buchon, ValuesWithQuotesAreStoredAsTyped)
{
    // The quote and closing bracket would end the literal early if the values were joined in raw.
    // Here they must be stored as plain text.
    ASSERT_TRUE(escribe(QStringLiteral("F'A"), QStringLiteral("00'1'); DROP"), QStringLiteral("0"), true, false));
    const QStringList filas = log();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0].startsWith(QStringLiteral("F'A|00'1'); DROP|0|A|O'Neil|")));
}

TEST_F(Buchon, StampIsTheServersClockWithTheFullYear)
{
    ASSERT_TRUE(escribe(QStringLiteral("FA"), QStringLiteral("0001000000012"), QStringLiteral("0"), true, false));
    const auto r = gDB().gCnn.Execute(QStringLiteral("SELECT FECHAHORA FROM V_MV_CPTEACCIONES"));
    ASSERT_TRUE(r.ok && r.recordset && !r.recordset->Eof());
    // The comparison includes the seconds, so 08:07:42 has to survive the trip through the
    // statement, and the year must come back as 2031.
    EXPECT_EQ(r.recordset->Fields(QStringLiteral("FECHAHORA")).Value().toDateTime(), servidor);
}

// The sixth argument is true here, so the insert is handed to the caller, who can run it along
// with other statements.
TEST_F(Buchon, StatementOnlyModeHandsBackTheInsertAndWritesNothing)
{
    ClsCmnCptes c(Session::actual());
    QString sentencia;
    ASSERT_TRUE(c.ActualizaBuchon(QStringLiteral("FA"), QStringLiteral("0001000000012"), QStringLiteral("0"), true,
                                  false, true, sentencia, QString()));
    EXPECT_TRUE(sentencia.startsWith(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,"
                                                    "Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,NUMEROASIENTO)")))
        << sentencia.toStdString();
    // The date is written day first: 5 March 2031 becomes 05/03/2031. The text checked stops at
    // the minutes.
    EXPECT_TRUE(sentencia.contains(QStringLiteral("'05/03/2031 08:07"))) << sentencia.toStdString();
    EXPECT_TRUE(log().isEmpty());
    // The statement the caller runs later writes the row.
    ejecuta(sentencia);
    EXPECT_EQ(log().size(), 1);
}

// The complement is checked before any statement is built, so the caller gets false, an empty
// string and a message, with nothing that could be run by mistake.
TEST_F(Buchon, ComplementThatIsNoNumberIsReportedAndNothingIsWritten)
{
    dialogos().expectMsgBox(contains(QStringLiteral("complemento")), mr::OK);
    ClsCmnCptes c(Session::actual());
    QString sentencia;
    EXPECT_FALSE(c.ActualizaBuchon(QStringLiteral("FA"), QStringLiteral("0001000000012"), QStringLiteral("0); DELETE"),
                                   true, false, true, sentencia, QString()));
    EXPECT_TRUE(sentencia.isEmpty());
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(Buchon, RowTheTableRefusesIsReportedNotPassedOver)
{
    // An identifier longer than the column is refused by the database.
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido")), mr::OK, contains(QStringLiteral("ActualizaBuchon")));
    // This identifier has 17 characters, against 13 in the vouchers accepted above. The refusal
    // must reach the caller as false besides being shown to the user.
    EXPECT_FALSE(escribe(QStringLiteral("FA"), QStringLiteral("00010000000120000"), QStringLiteral("0"), true, false));
    EXPECT_TRUE(log().isEmpty());
}

} // namespace
