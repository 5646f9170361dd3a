/*
 * Runs SQL statements as one batch inside a transaction, given as a list or as a text already
 * joined, and checks the clean-up of transactions left open. A failure is followed to each place
 * it reaches: the returned number and text, the message box, the row in AUX_ERR, and the data,
 * which must be as it was before. Outputs start with marks, so one the function left alone can be
 * told from one it wrote. An expected box has to be announced before the call that shows it,
 * because the call waits for its answer.
 */
#include "common/script_runner.h"
#include "sesion_comun.h"

namespace {

using namespace comuntest;

// The key is pasted in without doubling apostrophes, so it must not contain any. Two calls with
// the same key give the duplicate, error 2627, that most failures here are built on.
QString alta(const QString& clave) { return QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', 'v')").arg(clave); }

class ScriptEnUnaTransaccion : public SesionComun {
protected:
    // The starting values are ones a good run does not return: fallo begins as true, so a false
    // was written by the call, while -77 and "<sin tocar>" show an output that was not touched.
    struct Salida {
        bool fallo = true;
        std::int32_t numero = -77;
        QString lote = QStringLiteral("<sin tocar>");
        QString texto = QStringLiteral("<sin tocar>");
    };
    Salida corre(const std::vector<QString>& lista, bool silencioDup = false, bool silencioFk = false, bool mostrar = true)
    {
        Salida s;
        ModGlobal::GActualizarDatoScript(Session::actual(), lista, s.fallo, s.numero, silencioDup, silencioFk, s.lote, s.texto, mostrar);
        return s;
    }
    QStringList claves() { return filas(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION ORDER BY CLAVE")); }
    // The description is trimmed on the right so that trailing blanks from the column cannot spoil
    // the comparison with the text of the box.
    QStringList filasError() { return filas(QStringLiteral("SELECT Proceso, Error, RTRIM(Descripcion), sql FROM AUX_ERR")); }
};

// Entries 1, 2 and 5 are empty or blank. They add nothing to the batch: between lista[0] and
// lista[3] there is a single \r, although two blank entries lie between them.
TEST_F(ScriptEnUnaTransaccion, WithoutAFailureItStoresEverythingInOneBatchSkippingTheBlanks)
{
    const std::vector<QString> lista = {alta(QStringLiteral("A")), QString(), QStringLiteral("   "),
                                        alta(QStringLiteral("B")), alta(QStringLiteral("C")), QString()};
    const Salida s = corre(lista);
    EXPECT_FALSE(s.fallo);
    EXPECT_EQ(s.numero, 0);
    // The text returned begins the transaction but does not end it, so a caller cannot read the
    // outcome from it; the transaction count of zero below shows that it was closed all the same.
    EXPECT_EQ(s.lote, QStringLiteral("BEGIN TRANSACTION \r\r\r") + lista[0] + QStringLiteral("\r") + lista[3]
                          + QStringLiteral("\r") + lista[4] + QStringLiteral("\r"));
    EXPECT_EQ(s.texto, QStringLiteral("<sin tocar>"));
    EXPECT_EQ(claves(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_TRUE(filasError().isEmpty());
}

// fallo goes from true to false, and the other three outputs keep their marks. A caller that gives
// a list of blanks must set numero itself if it reads it afterwards, since it is not put to 0.
TEST_F(ScriptEnUnaTransaccion, AListWithoutStatementsSendsNothingAndTouchesNoOutput)
{
    const Salida s = corre({QString(), QStringLiteral("  "), QString()});
    EXPECT_FALSE(s.fallo);
    EXPECT_EQ(s.numero, -77);
    EXPECT_EQ(s.lote, QStringLiteral("<sin tocar>"));
    EXPECT_EQ(s.texto, QStringLiteral("<sin tocar>"));
}

// The third key, "a", collides with "A" because the database compares keys without regard to case.
// The two good inserts before it must go as well, which is why claves has to be empty.
TEST_F(ScriptEnUnaTransaccion, AFailureAtTheThirdStatementRollsEverythingBackStoresARowAndShowsTheNumber)
{
    const std::vector<QString> lista = {alta(QStringLiteral("A")), alta(QStringLiteral("B")), alta(QStringLiteral("a"))};
    dialogos().expectMsgBox(contains(QStringLiteral("2627 : ")), mr::OK, QStringLiteral("Aviso al Operador!"), 16);
    const Salida s = corre(lista);
    EXPECT_TRUE(s.fallo);
    EXPECT_EQ(s.numero, 2627);
    ASSERT_EQ(dialogos().shown().size(), 1u);
    const QString caja = dialogos().shown()[0].text;
    EXPECT_TRUE(caja.startsWith(QStringLiteral("2627 : "))) << caja.toStdString();
    // One line ending means one error reported: the notice 3621 that the server sends after 2627
    // is last in the collection and is left out.
    EXPECT_EQ(caja.count(QStringLiteral("\r\n")), 1) << caja.toStdString();
    EXPECT_EQ(s.texto, caja);
    EXPECT_TRUE(claves().isEmpty());
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    // The connection's errors are emptied after being reported, so a later call does not find them
    // and take them for its own.
    EXPECT_EQ(gDB().gCnn.errors().Count(), 0);
    const QStringList err = filasError();
    ASSERT_EQ(err.size(), 1);
    // The stored row joins the process name, the number, the same text the box showed and the
    // whole batch, enough to repeat the failure.
    EXPECT_EQ(err[0], QStringLiteral("PDVPRUEBA|2627|") + caja + QStringLiteral("|") + s.lote);
}

TEST_F(ScriptEnUnaTransaccion, EachErrorIsReportedExceptTheServersClosingNotice)
{
    // Two failing statements leave 2627, 3621, 2627, 3621: the first three are reported.
    const std::vector<QString> lista = {alta(QStringLiteral("A")), alta(QStringLiteral("A")), alta(QStringLiteral("B")),
                                        alta(QStringLiteral("B"))};
    dialogos().expectMsgBox(contains(QStringLiteral("2627 : ")), mr::OK, QStringLiteral("Aviso al Operador!"), 16);
    const Salida s = corre(lista);
    ASSERT_EQ(dialogos().shown().size(), 1u);
    EXPECT_EQ(dialogos().shown()[0].text, s.texto);
    const QStringList lineas = s.texto.split(QStringLiteral("\r\n"));
    // Each reported error ends in \r\n, so three errors split into four parts, the last of them
    // empty.
    ASSERT_EQ(lineas.size(), 4) << s.texto.toStdString();
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("2627 : ")));
    EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("3621 : ")));
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("2627 : ")));
    EXPECT_TRUE(lineas[3].isEmpty());
    // The batch went on after its first failure, since the second was reported too. One A and one
    // B had therefore been inserted when the rollback removed them.
    EXPECT_TRUE(claves().isEmpty());
}

// A silenced error gives back the bare description, without the "2627 : " in front and without a
// line ending, and leaves the box to the caller. fallo and numero are set as for an error that is
// shown.
TEST_F(ScriptEnUnaTransaccion, TheSilentOptionsReturnTheDescriptionWithoutABox)
{
    const QString unidad = QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad')");
    // The unit UN exists by the time this runs, but ZZ does not, so the foreign key refuses it
    // with 547. The good insert of UN before it must then be undone.
    const QString equivMala =
        QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV) VALUES ('X', 'UN', 'ZZ')");
    struct Caso {
        std::vector<QString> lista;
        bool silencioDup, silencioFk;
        std::int32_t numero;
    };
    // The last case sets both options: the number of the error that happened decides, so having
    // the duplicate option on as well changes nothing for 547.
    const Caso casos[] = {
        {{alta(QStringLiteral("A")), alta(QStringLiteral("A"))}, true, false, 2627},
        {{unidad, equivMala}, false, true, 547},
        {{unidad, equivMala}, true, true, 547},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        // Error rows stay after the batch is rolled back, so the one from the case before has to
        // be removed by hand.
        ejecuta(QStringLiteral("DELETE FROM AUX_ERR"));
        const Salida s = corre(c.lista, c.silencioDup, c.silencioFk);
        EXPECT_TRUE(s.fallo);
        EXPECT_EQ(s.numero, c.numero);
        EXPECT_FALSE(s.texto.isEmpty());
        EXPECT_FALSE(s.texto.contains(QString::number(c.numero)));
        EXPECT_FALSE(s.texto.contains(QStringLiteral("\r\n")));
        EXPECT_TRUE(dialogos().shown().empty());
        // In silent mode the description column is empty, as the two bars in a row show, although
        // the caller did receive a text.
        EXPECT_EQ(filasError(), QStringList{QStringLiteral("PDVPRUEBA|%1||").arg(c.numero) + s.lote});
        EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_TA_UNIDAD")).isEmpty());
    }
}

// The duplicate option is on and the error is 547, so the box appears and the text has its full
// form, number included.
TEST_F(ScriptEnUnaTransaccion, TheSilentOptionOfOneNumberDoesNotSilenceTheOther)
{
    const std::vector<QString> lista = {
        QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV) VALUES ('X', 'NO', 'NO')")};
    dialogos().expectMsgBox(contains(QStringLiteral("547 : ")), mr::OK, QStringLiteral("Aviso al Operador!"));
    const Salida s = corre(lista, true, false);
    EXPECT_EQ(s.numero, 547);
    EXPECT_TRUE(s.texto.startsWith(QStringLiteral("547 : ")));
}

// Turning mostrar off removes the box for any number, without either silent option; the row in
// AUX_ERR is still written.
TEST_F(ScriptEnUnaTransaccion, WithoutShowingThereIsNoBoxButThereIsARow)
{
    const Salida s = corre({alta(QStringLiteral("A")), alta(QStringLiteral("A"))}, false, false, false);
    EXPECT_EQ(s.numero, 2627);
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_EQ(filasError().size(), 1);
}

// Blank entries alone would be skipped, as an earlier test shows, so what is refused here is the
// size of the list. The error goes to a box that names the function, and with Abort as the answer
// the call returns with numero untouched.
TEST_F(ScriptEnUnaTransaccion, AListOutsideTheLimitsGoesToTheGeneralHandler)
{
    dialogos().expectMsgBox(contains(QStringLiteral("(6)")), mr::Abort, contains(QStringLiteral("GActualizarDatoScript")));
    const Salida s = corre(std::vector<QString>(32769));
    EXPECT_EQ(s.numero, -77);
}

// ---- a text already joined by the caller

TEST_F(ScriptEnUnaTransaccion, TheJoinedTextLeavesCommitOrRollbackInTheCallersVariable)
{
    // The text goes in as the script and comes out as the word that closed the transaction, so a
    // caller that needs the script afterwards must keep a copy.
    QString texto = alta(QStringLiteral("A")) + QStringLiteral("\r") + alta(QStringLiteral("B"));
    bool fallo = true;
    std::int32_t numero = -1;
    ModGlobal::gActualizarDatosScript2(Session::actual(), texto, fallo, numero);
    EXPECT_FALSE(fallo);
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(texto, QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(claves(), (QStringList{"A", "B"}));

    texto = alta(QStringLiteral("C")) + QStringLiteral("\r") + alta(QStringLiteral("A")) + QStringLiteral("\r")
            + alta(QStringLiteral("B"));
    // Built before the call, because the call replaces texto; this is the batch expected later in
    // the sql column.
    const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r") + texto + QStringLiteral("\r");
    dialogos().expectMsgBox(contains(QStringLiteral("2627 : ")), mr::OK, QStringLiteral("Aviso al Operador!"), 16);
    ModGlobal::gActualizarDatosScript2(Session::actual(), texto, fallo, numero);
    EXPECT_TRUE(fallo);
    EXPECT_EQ(numero, 2627);
    EXPECT_EQ(texto, QStringLiteral("ROLLBACK TRANSACTION"));
    // A and B are both stored already, so two statements fail, yet the box has one line ending
    // where the list version reports three errors for two failures.
    EXPECT_EQ(dialogos().shown().back().text.count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(claves(), (QStringList{"A", "B"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT Error, sql FROM AUX_ERR")), QStringList{QStringLiteral("2627|") + lote});
    EXPECT_EQ(gDB().gCnn.errors().Count(), 0);

    // An empty text counts as success and the variable still receives COMMIT TRANSACTION, unlike
    // the list of blanks, which leaves its outputs alone.
    texto.clear();
    ModGlobal::gActualizarDatosScript2(Session::actual(), texto, fallo, numero);
    EXPECT_FALSE(fallo);
    EXPECT_EQ(texto, QStringLiteral("COMMIT TRANSACTION"));
}

// ---- transactions left open

TEST_F(ScriptEnUnaTransaccion, ATransactionLeftOpenIsRolledBackAndLogged)
{
    // Two BEGIN TRANSACTION bring the count to 2. In SQL Server a plain ROLLBACK undoes all levels
    // at once, so a single one brings it to 0 and takes the insert with it.
    ejecuta(QStringLiteral("BEGIN TRANSACTION\rBEGIN TRANSACTION\r") + alta(QStringLiteral("A")));
    ASSERT_EQ(gDB().gCnn.transactionCount(), 2);
    ModGlobal::CierraTransacciones(Session::actual());
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_TRUE(claves().isEmpty());
    const QStringList err = filasError();
    ASSERT_EQ(err.size(), 1);
    // No server error is behind this row, so its number is 0, and the process is the name of the
    // function instead of the program's.
    EXPECT_TRUE(err[0].startsWith(QStringLiteral("CierraTransacciones|0|"))) << err[0].toStdString();
    EXPECT_TRUE(err[0].contains(QStringLiteral("@@TRANCOUNT = 2")));
    EXPECT_TRUE(dialogos().shown().empty());
}

// The insert has committed by itself, so nothing is open. SQL Server refuses a ROLLBACK without a
// transaction, and sending one would show up here as an error row or a box.
TEST_F(ScriptEnUnaTransaccion, WithoutAnOpenTransactionItSendsNothing)
{
    ejecuta(alta(QStringLiteral("A")));
    ModGlobal::CierraTransacciones(Session::actual());
    EXPECT_EQ(claves(), QStringList{"A"});
    EXPECT_TRUE(filasError().isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ScriptEnUnaTransaccion, UnableToReadTheCountItTriesToRollBackAndShowsWhatIsLeft)
{
    // A script left its transaction open with a row in it, and then the connection went.
    ejecuta(QStringLiteral("BEGIN TRANSACTION\r") + alta(QStringLiteral("A")) + QStringLiteral("\r") + alta(QStringLiteral("B")));
    // Closing ends the server's session, which undoes the open transaction. After this the
    // function can neither read the count nor send a rollback.
    gDB().gCnn.Close();
    dialogos().expectMsgBox(QStringLiteral("No se permite realizar la operación si el objeto está cerrado."), mr::OK,
                            QStringLiteral("PDV"), mb::OkOnly);
    ModGlobal::CierraTransacciones(Session::actual());
    dialogos().verify();
    // Reading the count and rolling back both need the connection, but the operator must be told
    // once, not once for each attempt.
    EXPECT_EQ(dialogos().shown().size(), 1u);

    // Nothing of the script is in the database.
    gDB().gOpenFlag = false;
    // The connection has to be open again before claves can look at the table, and the empty
    // result shows that the server dropped both inserts.
    abre(gDB(), QStringLiteral("TIENDA"));
    EXPECT_TRUE(claves().isEmpty());
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

} // namespace
