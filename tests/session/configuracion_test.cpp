/*
 * Tests how configuration keys are read and written, with Cfg and GrabaCfg on the main database
 * and CfgKQ and GrabaCfgKQ on the secondary one. Rows go in by SQL or through the writers and are
 * then read back or compared in the table itself. The table's name comes from the session, so
 * tests change it to reach the error paths, and the boxes expected are queued before the call that
 * shows them. The last tests keep a MemoriaCfg in scope and change the table behind it, which
 * tells a remembered answer from a fresh one.
 */
#include "session/configuracion.h"

#include "common/sesion_comun.h"

namespace {

using namespace comuntest;
using ModGlobal::Cfg;
using ModGlobal::CfgKQ;

// The shop database and the secondary database, two files of one folder.
class Configuracion : public SesionComun {
protected:
    Configuracion()
    {
        db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
        abre(sesion->gDBSecundaria(), QStringLiteral("PL_MORVANQUELPO"));
        // Lower case on purpose or not, it names the same table as the upper case in the SQL of
        // these tests, since SQLite ignores case in table names. The error test relies on the case
        // being passed on.
        sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion");
    }
    DB_Dll* secundaria() { return &sesion->gDBSecundaria(); }
    // Without an argument the rows come from the main database. Each row is one text with its five
    // fields parted by "|", so an empty auxiliary value shows as "||".
    QStringList filasCfg(DB_Dll* d = nullptr)
    {
        return filas(QStringLiteral("SELECT CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio FROM TA_CONFIGURACION "
                                    "ORDER BY CLAVE"),
                     d);
    }
};

TEST_F(Configuracion, ReadsEachKeyFromItsDatabaseWithItsAuxiliaryValue)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('PERIODO', '2026', 'x')"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('NULO', NULL, NULL)"));
    // THEME stands in both databases with different values, 2 here and a blank in the secondary
    // one, so a read from the wrong database gives itself away.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEME', '2')"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('GRSERVER', 'central', 'a')"),
            secundaria());
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEME', ' ')"), secundaria());

    struct Caso {
        bool secundaria;
        QString clave, valor, auxiliar;
    };
    // Three answers look alike and are not: a missing key gives one blank, a NULL value gives an
    // empty text, and THEME gives "1" when its value is blank. The key is found in either case and
    // with blanks around it. A key that stands in just one database is missing in the other.
    const Caso casos[] = {
        {false, QStringLiteral("PERIODO"), QStringLiteral("2026"), QStringLiteral("x")},
        {false, QStringLiteral(" periodo "), QStringLiteral("2026"), QStringLiteral("x")},
        {false, QStringLiteral("NoExiste"), QStringLiteral(" "), QString()},
        {false, QStringLiteral("NULO"), QString(), QString()},
        {false, QStringLiteral("theme"), QStringLiteral("2"), QString()},
        {false, QStringLiteral("GRSERVER"), QStringLiteral(" "), QString()},
        {true, QStringLiteral("grServer"), QStringLiteral("central"), QStringLiteral("a")},
        {true, QStringLiteral("PERIODO"), QStringLiteral(" "), QString()},
        {true, QStringLiteral("Theme"), QStringLiteral("1"), QString()},
        {true, QStringLiteral("FTP_PASS"), QStringLiteral(" "), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.secundaria ? "KQ " : "") + c.clave.toStdString());
        // Filled beforehand, so the check sees that the reader clears it for a missing key or a
        // NULL.
        QString auxiliar = QStringLiteral("previo");
        EXPECT_EQ(c.secundaria ? CfgKQ(Session::actual(), c.clave, auxiliar) : Cfg(Session::actual(), c.clave, auxiliar), c.valor);
        EXPECT_EQ(auxiliar, c.auxiliar);
    }
}

TEST_F(Configuracion, ThemeWithoutARowReadsOne)
{
    // THEME has a default of its own, where another missing key gives a blank. The search trims
    // the key, as " periodo " shows, but the default goes by the key as it was given.
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("THEME")), QStringLiteral("1"));
    // Only the key as given counts: a padded THEME is another key.
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral(" THEME")), QStringLiteral(" "));
}

TEST_F(Configuracion, TheReaderSetsTheTableNameWhenItIsBlank)
{
    sesion->gTablaConfiguracion = QStringLiteral("  ");
    // The key does not matter; any read is enough to fill in the name, and the session keeps it
    // afterwards.
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("X")), QStringLiteral(" "));
    EXPECT_EQ(sesion->gTablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
}

TEST_F(Configuracion, WithTheMainConnectionClosedGivesEmptyTextWithoutTouchingTheAuxiliary)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '2026')"));
    // Only the flag changes, and it alone decides: the row is there and the reader still does not
    // fetch it.
    gDB().gOpenFlag = false;
    // Empty text, not the blank of a missing key, and not even the "1" of THEME. A caller can tell
    // the closed connection from a key without a row.
    for (const QString& clave : {QStringLiteral("PERIODO"), QStringLiteral("THEME")}) {
        QString auxiliar = QStringLiteral("previo");
        EXPECT_EQ(Cfg(Session::actual(), clave, auxiliar), QString());
        EXPECT_EQ(auxiliar, QStringLiteral("previo"));
    }
}

TEST_F(Configuracion, DateKeysGoInUpperCaseAndAnErrorReachesTheHandler)
{
    // A table that does not exist shows the statement as sent in the layer's box.
    sesion->gTablaConfiguracion = QStringLiteral("cfg_inexistente");
    // Two boxes come in this order: the database layer's, with the statement, and then the
    // handler's. The table name was set in lower case, so its upper case here shows that the whole
    // statement was changed on account of the date key.
    dialogos().expectMsgBox(contains(QStringLiteral("CFG_INEXISTENTE")), mr::Abort);
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Abort,
                            contains(QStringLiteral(" - Cfg Aviso al operador!!! - 2 ")));
    QString auxiliar = QStringLiteral("previo");
    // Abort at the handler ends the read with an empty text and leaves the auxiliary as the caller
    // had it.
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("[fecha desde]"), auxiliar), QString());
    EXPECT_EQ(auxiliar, QStringLiteral("previo"));

    // THEME is no date key, so the statement goes out with the table name in the case it was set.
    dialogos().expectMsgBox(contains(QStringLiteral("cfg_inexistente")), mr::Abort);
    // Ignore goes on with the next step: no row was read, so THEME reads as "1".
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Ignore,
                            contains(QStringLiteral(" - CfgKQ Aviso")));
    EXPECT_EQ(CfgKQ(Session::actual(), QStringLiteral("THEME")), QStringLiteral("1"));

    // Retry does not run the failing step again: the reader leaves with an empty text.
    dialogos().expectMsgBox(contains(QStringLiteral("cfg_inexistente")), mr::Abort);
    // One pair of boxes is queued. A step run again would fail again and ask for a second pair.
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Retry);
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("THEME")), QString());
}

TEST_F(Configuracion, WritesTheKeyInUpperCaseInEachDatabaseAndReadsItHoweverItIsWritten)
{
    // The blanks around the value are not stored, unless the last argument says so, as a later
    // test does. The group is DATOS when none is given.
    EXPECT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("PreciosFinales"), QStringLiteral(" SI ")));
    EXPECT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("CfgScannerPuerto_CAJA01"), 3));
    EXPECT_TRUE(ModGlobal::GrabaCfgKQ(Session::actual(), QStringLiteral("TimeOut"), 30, QString(), false, QStringLiteral("BaseDeDatos")));
    // The number 3 is stored as text. Both keys were given in mixed case and stand in upper case.
    EXPECT_EQ(filasCfg(), (QStringList{"CFGSCANNERPUERTO_CAJA01|3||DATOS|False", "PRECIOSFINALES|SI||DATOS|False"}));
    EXPECT_EQ(filasCfg(secundaria()), QStringList{"TIMEOUT|30||BaseDeDatos|False"});
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("preciosfinales")), QStringLiteral("SI"));
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("CfgScannerpuerto_CAJA01")), QStringLiteral("3"));
    EXPECT_EQ(CfgKQ(Session::actual(), QStringLiteral("TimeOut")), QStringLiteral("30"));
    // TimeOut was written to the secondary database, so the main one answers with the blank of a
    // missing key.
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("TimeOut")), QStringLiteral(" "));
}

TEST_F(Configuracion, RewritingAKeyKeepsItsRowAndItsAuxiliary)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, Grupo, PoliticaNegocio) "
                           "VALUES ('PERIODO', '2025', 'aux', 'OTRO', 1)"));
    // A write without an auxiliary keeps the stored "aux", but the group and PoliticaNegocio are
    // written each time: OTRO becomes DATOS and 1 becomes False.
    EXPECT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("Periodo"), QStringLiteral("2026")));
    EXPECT_EQ(filasCfg(), QStringList{"PERIODO|2026|aux|DATOS|False"});
    // The last argument, false, keeps the blanks around the value. The auxiliary is trimmed even
    // so: " nuevo " is stored as "nuevo".
    EXPECT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("PERIODO"), QStringLiteral(" 2027 "), QStringLiteral(" nuevo "),
                                    false, QStringLiteral("DATOS"), false));
    EXPECT_EQ(filasCfg(), QStringList{"PERIODO| 2027 |nuevo|DATOS|False"});
}

TEST_F(Configuracion, AKeyWithAnApostropheIsWrittenAndReadInBothDatabases)
{
    const QString clave = QStringLiteral("CFG_GridArt_O'Brien");
    for (DB_Dll* d : {&gDB(), secundaria()}) {
        const bool kq = d == secundaria();
        SCOPED_TRACE(kq ? "secundaria" : "principal");
        // A function pointer carries no default arguments, so the two calls below have to give all
        // seven. Choosing between both functions this way also needs them to have the same
        // signature.
        const auto graba = kq ? ModGlobal::GrabaCfgKQ : ModGlobal::GrabaCfg;
        EXPECT_TRUE(graba(Session::actual(), clave, QStringLiteral("1;2;3"), QString(), false, QStringLiteral("DATOS"), true));
        EXPECT_TRUE(graba(Session::actual(), clave, QStringLiteral("4;5"), QStringLiteral("x'y"), false, QStringLiteral("DATOS"), true));
        // Still one row after two writes: the second one found the key despite its apostrophe and
        // changed the row instead of adding another.
        EXPECT_EQ(filasCfg(d), QStringList{"CFG_GRIDART_O'BRIEN|4;5|x'y|DATOS|False"});
        QString auxiliar;
        EXPECT_EQ(kq ? CfgKQ(Session::actual(), clave, auxiliar) : Cfg(Session::actual(), clave, auxiliar), QStringLiteral("4;5"));
        EXPECT_EQ(auxiliar, QStringLiteral("x'y"));
        // A key built to end the statement early is only a key.
        EXPECT_EQ(kq ? CfgKQ(Session::actual(), QStringLiteral("X' OR '1'='1")) : Cfg(Session::actual(), QStringLiteral("X' OR '1'='1")), QStringLiteral(" "));
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Configuracion, AWriteThatIsNotDoneIsReportedToTheCallerWithoutWarning)
{
    // The reader fills in a missing table name, but the writer does not: it gives false and leaves
    // the name empty.
    sesion->gTablaConfiguracion.clear();
    EXPECT_FALSE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("PreciosFinales"), QStringLiteral("SI")));
    EXPECT_TRUE(sesion->gTablaConfiguracion.isEmpty());

    sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion");
    // A value of 300 characters is refused as a whole. It is not cut to fit, and no row with an
    // empty value stays behind.
    EXPECT_FALSE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("Largo"), QString(300, u'x')));
    EXPECT_TRUE(filasCfg().isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
    // The recordset left no edit behind: the next write goes through.
    EXPECT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("Largo"), QStringLiteral("corto")));
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("LARGO")), QStringLiteral("corto"));
}

TEST_F(Configuracion, ACacheReadsEachKeyOnceAndWhatChangesOutsideItIsReadAgain)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('PERIODO', '2025', 'a')"));
    {
        // The memory lasts as long as this object, so the braces mark the one operation in which
        // keys are remembered.
        ModGlobal::MemoriaCfg memoria(Session::actual());
        QString auxiliar;
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO"), auxiliar), QStringLiteral("2025"));
        // Another terminal changes the key: the operation keeps what it read, value and auxiliary.
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '2026', VALORAUX = 'b' WHERE CLAVE = 'PERIODO'"));
        // Set again so that the "a" below must come from the memory and not from the read before.
        auxiliar = QStringLiteral("previo");
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO"), auxiliar), QStringLiteral("2025"));
        EXPECT_EQ(auxiliar, QStringLiteral("a"));
        {
            // An inner memory neither starts again nor ends the outer one.
            ModGlobal::MemoriaCfg interna(Session::actual());
            EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO")), QStringLiteral("2025"));
        }
        // The inner memory has ended by now. If it had taken the outer one with it, this read
        // would give 2026.
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO")), QStringLiteral("2025"));
        // Its own write is read back at once.
        EXPECT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("PERIODO"), QStringLiteral("2027")));
        // After the write the key is read from the table again. The auxiliary proves it: "b" is
        // what the other terminal stored, while the memory had held "a".
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO"), auxiliar), QStringLiteral("2027"));
        EXPECT_EQ(auxiliar, QStringLiteral("b"));
        // Another table, a closed connection: nothing remembered answers for them.
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION_OTRA");
        ejecuta(QStringLiteral("CREATE TABLE TA_CONFIGURACION_OTRA (CLAVE VARCHAR(50), VALOR VARCHAR(250), "
                               "VALORAUX VARCHAR(250))"));
        // The new table has no rows, so PERIODO gives the blank of a missing key and not the
        // remembered 2027.
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO")), QStringLiteral(" "));
        sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion");
        gDB().gOpenFlag = false;
        // The open flag is looked at before the memory, so a closed connection gives the empty
        // text here too.
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO")), QString());
        gDB().gOpenFlag = true;
    }
    // The next operation reads what the table holds now.
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '2028' WHERE CLAVE = 'PERIODO'"));
    EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO")), QStringLiteral("2028"));
    {
        // A second memory starts with nothing from the first, or this would read 2027.
        ModGlobal::MemoriaCfg memoria(Session::actual());
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("PERIODO")), QStringLiteral("2028"));
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Configuracion, KeysReadTogetherAnswerAsTheirOwnReadOnlyWhileTheCacheLasts)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('PERIODO', '2025', 'a')"));
    // Lower case, blanks at the end and a NULL value in one row: the joined read has to match it
    // to MONEDA and still give an empty text. The row PERIODOS, added next, must not answer for
    // PERIODO.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('moneda  ', NULL, 'b')"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODOS', 'otra')"));
    // One key for each path: found in another case, found with a NULL, missing, with a default of
    // its own, and with a blank inside.
    const QStringList claves{QStringLiteral("Periodo"), QStringLiteral("MONEDA"), QStringLiteral("FaltaEnLaTabla"),
                             QStringLiteral("THEME"), QStringLiteral("con blanco")};
    // What each key reads alone, value and auxiliary.
    const auto lee = [&] {
        // Gives "value|auxiliary" for each key, in the order of claves. With "previo" as the
        // start, an auxiliary left untouched would show in the text.
        QStringList r;
        for (const QString& c : claves) {
            QString auxiliar = QStringLiteral("previo");
            r << Cfg(Session::actual(), c, auxiliar) + QLatin1Char('|') + auxiliar;
        }
        return r;
    };
    // Read with no memory in scope, so these are the answers that the joined read has to equal.
    const QStringList solas = lee();
    EXPECT_EQ(solas, (QStringList{QStringLiteral("2025|a"), QStringLiteral("|b"), QStringLiteral(" |"),
                                  QStringLiteral("1|"), QStringLiteral(" |")}));
    {
        ModGlobal::MemoriaCfg memoria(Session::actual());
        ModGlobal::MemoriaCfg::LeeJuntas(Session::actual(), claves);
        // Another terminal changes every key: the joined read answers as each read did;
        // THEME and a key with a blank are not among what it read.
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'nuevo', VALORAUX = 'n'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FALTAENLATABLA', 'ahora')"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEME', '2')"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('con blanco', 'x')"));
        // The missing key was remembered as missing, so it still gives a blank although its row
        // has been added since. The last two give 2 and x because they were read one at a time,
        // after the change.
        EXPECT_EQ(lee(), (QStringList{QStringLiteral("2025|a"), QStringLiteral("|b"), QStringLiteral(" |"),
                                      QStringLiteral("2|"), QStringLiteral("x|")}));
    }
    // The next operation reads what the table holds now, and so does a joined read
    // asked for outside any memory.
    const QStringList ahora{QStringLiteral("nuevo|n"), QStringLiteral("nuevo|n"), QStringLiteral("ahora|"),
                            QStringLiteral("2|"), QStringLiteral("x|")};
    // The memory ended with the block, so the same keys now show the changed rows.
    EXPECT_EQ(lee(), ahora);
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'luego'"));
    ModGlobal::MemoriaCfg::LeeJuntas(Session::actual(), claves);
    // With no memory in scope the joined read keeps nothing. The auxiliary is still n, because the
    // last update changed just VALOR.
    EXPECT_EQ(lee()[0], QStringLiteral("luego|n"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Configuracion, DifferentKeyListsReadInTurnEachRememberOnlyTheirOwn)
{
    for (const char* c : {"UNO", "DOS", "TRES"})
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('%1', 'antes', 'a')")
                    .arg(QLatin1String(c)));
    // The operations of a sale ask for their lists in turn, one list coming back
    // after another: each memory knows the keys of its own list and no other.
    const QStringList primera{QStringLiteral("UNO"), QStringLiteral("DOS")};
    const QStringList segunda{QStringLiteral("TRES"), QStringLiteral("DOS")};
    // Turn 0 remembers UNO and DOS as "antes" and finds TRES already changed to "turno 0". Turn 1
    // remembers TRES and DOS from that state and reads UNO as "turno 1". Turn 2 remembers UNO and
    // DOS as "turno 1" and reads TRES as "turno 2".
    const struct {
        const QStringList* lista;
        QStringList esperado;   // UNO, DOS, TRES after another terminal changed them all
    } turnos[] = {
        {&primera, {QStringLiteral("antes|a"), QStringLiteral("antes|a"), QStringLiteral("turno 0|t")}},
        {&segunda, {QStringLiteral("turno 1|t"), QStringLiteral("turno 0|t"), QStringLiteral("turno 0|t")}},
        {&primera, {QStringLiteral("turno 1|t"), QStringLiteral("turno 1|t"), QStringLiteral("turno 2|t")}},
    };
    int n = 0;
    for (const auto& t : turnos) {
        SCOPED_TRACE(n);
        // Made anew in each pass and ended with it, so what one list remembered cannot answer in
        // the next turn.
        ModGlobal::MemoriaCfg memoria(Session::actual());
        ModGlobal::MemoriaCfg::LeeJuntas(Session::actual(), *t.lista);
        // Comes after the joined read and before the single ones. That order parts the keys: those
        // on the list keep the old value, the other one shows this turn's number.
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'turno %1', VALORAUX = 't'").arg(n));
        QStringList leidas;
        // The order has to match the columns of esperado, whatever the order of the list in turn.
        for (const char* c : {"UNO", "DOS", "TRES"}) {
            QString auxiliar;
            leidas << Cfg(Session::actual(), QLatin1String(c), auxiliar) + QLatin1Char('|') + auxiliar;
        }
        EXPECT_EQ(leidas, t.esperado);
        ++n;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Configuracion, InACacheAFailingReadIsTriedAndReportedEachTime)
{
    // Covers both loops, so a result kept from a failed read would show in the second pass of
    // either.
    ModGlobal::MemoriaCfg memoria(Session::actual());
    sesion->gTablaConfiguracion = QStringLiteral("cfg_inexistente");
    // Each pass queues its own pair of boxes. If the empty answer of the first pass were
    // remembered, the second would show none and its pair would be left over.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos().expectMsgBox(contains(QStringLiteral("CFG_INEXISTENTE")), mr::Abort);
        dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Abort);
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("[fecha desde]")), QString());
    }
    // Ignore goes on without a row: THEME reads "1", and the next read asks again.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos().expectMsgBox(contains(QStringLiteral("cfg_inexistente")), mr::Abort);
        dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Ignore);
        // This "1" is the default for want of a row, not something read. It is not remembered, so
        // the second pass meets the error again.
        EXPECT_EQ(Cfg(Session::actual(), QStringLiteral("THEME")), QStringLiteral("1"));
    }
}

} // namespace
