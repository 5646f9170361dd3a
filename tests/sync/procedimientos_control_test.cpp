// The central server's control procedures on a central database kept on the
// embedded engine: a sent file stops being pending, and each transmission keeps one
// control row per client, terminal, label, day, branch and sync number.
#include "sync/procedimientos_control.h"

#include "platform/db/db_test_helpers.h"
#include "support/test_database.h"

using namespace platform::db;
using dbtest::count;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;

namespace {

// Gives each test a central database of its own and an open connection to it, with the control
// procedures registered, so the calls go through the same exec text that a terminal sends.
class ProcedimientosControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        MiruCloud::RegistraProcedimientosControl();
        db.addCentralDatabase(QStringLiteral("CENTRAL"));
        // The clock is fixed before the connection opens, so the engine's current time is the same
        // in each run.
        central.setClock([] { return TestDatabase::fixedNow(); });
        central.Open(db.connectionString(QStringLiteral("CENTRAL")));
    }

    // Declared before the connection, and so destroyed after it: the database outlives the
    // connection that uses it.
    TestDatabase db;
    Connection central;
};

// Kind, client-sync, day, terminal, n5, terminal's count (received), n7, terminal's count
// (sent), branch, label, unit, table, transmission.
QString transmision(const QString& tipo, const QString& clienteSincro, const QString& fecha, const QString& tpv,
                    int registrosRecibe, int registrosEnvia, const QString& etiqueta, const QString& tabla, int numero)
{
    // The first arg() fills %1 to %4 in one pass, and each later one takes the lowest numbers
    // left. With 35 received and 9 sent the middle of the call reads 1,35,0,9. Branch '0001' and
    // unit '   1' are fixed. Values are placed between quotes as they come, so they must not hold
    // a quote themselves.
    return QStringLiteral("exec sp_ActualizaControlTransmision '%1','%2','%3','%4',1,%5,0,%6,'0001','%7','   1','%8',%9")
        .arg(tipo, clienteSincro, fecha, tpv)
        .arg(registrosRecibe)
        .arg(registrosEnvia)
        .arg(etiqueta, tabla)
        .arg(numero);
}

} // namespace

TEST_F(ProcedimientosControl, MarkATransmissionAppliedAndKeepTheControlRow)
{
    // Two rows alike in everything but the id, so the mark must go by the id to leave row 8
    // pending.
    run(central, QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES (7, 'C1', 'TPV1-TIENDA', 'M', 'TABLAS.RAR', 1) "
                                "INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES (8, 'C1', 'TPV1-TIENDA', 'M', 'TABLAS.RAR', 1)"));
    run(central, QStringLiteral("exec sp_ActualizaControl 'C1','TABLAS.RAR',7,'TPV1-TIENDA',0,'','',0,'M'"));
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ENVIO WHERE PENDIENTE = 1")), QStringLiteral("1"));
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT id FROM CONTROL_ENVIO WHERE PENDIENTE = 1")), QStringLiteral("8"));

    // The count is the one open place in this call. It is sent with 35 and then with 36 under the
    // same key, so the second call has to update the row and not add another.
    const QString call = QStringLiteral("exec sp_ActualizaControlTransmision 'M','C1-0','21/12/2026 10:15:00','   1',1,%1,0,0,'0001','Articulos','   1','Maestros',0");
    run(central, call.arg(35));
    run(central, call.arg(36));
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT COUNT(*) FROM MV_TRANSMISIONESCTROL")), QStringLiteral("1"));
    // 'C1-0' is stored split, client C1 and sync number 0, and the date is found without its time.
    // LTRIM makes the search independent of the padding of the terminal.
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT Registros FROM MV_TRANSMISIONESCTROL WHERE IDCLIENTE='C1' AND LTRIM(TPV)='1' "
                                             "AND CODIGO='Articulos' AND FECHA='21/12/2026' AND SUCURSAL='0001' AND Idsincro=0")),
              QStringLiteral("36"));
}

TEST_F(ProcedimientosControl, TheMarkTouchesOnlyTheRowOfThatClientFileIdAndRoute)
{
    // The same id for two clients, so the id alone cannot decide which row is marked.
    run(central, QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES (7, 'C1', 'TPV1-TIENDA', 'M', 'TABLAS.RAR', 1) "
                                "INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES (7, 'C2', 'TPV1-TIENDA', 'M', 'TABLAS.RAR', 1)"));
    // Each call with its number of rows changed. The first three differ from the C1 row in one
    // value, file, route or id, and the last fits the C2 row exactly.
    const struct {
        const char* call;
        long rows;
    } casos[] = {
        {"exec sp_ActualizaControl 'C1','OTRO.RAR',7,'TPV1-TIENDA',0,'','',0,'M'", 0},
        {"exec sp_ActualizaControl 'C1','TABLAS.RAR',7,'TPV2-TIENDA',0,'','',0,'M'", 0},
        {"exec sp_ActualizaControl 'C1','TABLAS.RAR',9,'TPV1-TIENDA',0,'','',0,'M'", 0},
        {"exec sp_ActualizaControl 'C2','TABLAS.RAR',7,'TPV1-TIENDA',0,'','',0,'M'", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.call);
        const auto r = central.Execute(QString::fromUtf8(c.call));
        // A mark that finds no row is not an error: the call succeeds with 0 records affected.
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.recordsAffected, c.rows);
    }
    // C1 is still waiting after the four calls, so the last one did not reach the other client's
    // row.
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT IdCliente FROM CONTROL_ENVIO WHERE PENDIENTE = 1")), QStringLiteral("C1"));
}

TEST_F(ProcedimientosControl, RegistrosIsTheCentralCountWhenTheLabelOrTableIsATableHere)
{
    // Three rows, so that a count made on the central server gives 3 and cannot be mistaken for
    // the 35 or the 9 sent by the terminal.
    run(central, QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente) VALUES (1, 'C1') "
                                "INSERT INTO CONTROL_ENVIO (id, IdCliente) VALUES (2, 'C1') "
                                "INSERT INTO CONTROL_ENVIO (id, IdCliente) VALUES (3, 'C1')"));
    // With names that are no tables here, kind M keeps the received count, 35, and kind A the sent
    // one, 9. When the label or the table argument names a table of this database, its own row
    // count, 3, wins. The name is matched in spite of lower case and of a trailing space.
    const struct {
        const char* what;
        QString tipo, etiqueta, tabla;
        QString registros;
    } casos[] = {
        {"received: the terminal's received count", QStringLiteral("M"), QStringLiteral("Articulos"), QStringLiteral("Maestros"), QStringLiteral("35")},
        {"sent: the terminal's sent count", QStringLiteral("A"), QStringLiteral("Articulos"), QStringLiteral("Maestros"), QStringLiteral("9")},
        {"a label that is a table here", QStringLiteral("M"), QStringLiteral("control_envio"), QStringLiteral("Maestros"), QStringLiteral("3")},
        {"a table argument that is a table here", QStringLiteral("A"), QStringLiteral("Articulos"), QStringLiteral("CONTROL_ENVIO "), QStringLiteral("3")},
    };
    // Each case takes the next sync number and so writes its own row: the first sends C1-0 and is
    // read back with Idsincro 0, hence the sincro - 1 below.
    int sincro = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.what);
        const QString cliente = QStringLiteral("C1-%1").arg(sincro++);
        run(central, transmision(c.tipo, cliente, QStringLiteral("21/12/2026 10:15:00"), QStringLiteral("   1"), 35, 9, c.etiqueta, c.tabla, 0));
        EXPECT_EQ(scalar(central, QStringLiteral("SELECT Registros FROM MV_TRANSMISIONESCTROL WHERE Idsincro = %1").arg(sincro - 1)), c.registros);
    }
}

TEST_F(ProcedimientosControl, OneControlRowPerClientTerminalLabelDayBranchAndSync)
{
    const QString dia = QStringLiteral("21/12/2026 10:15:00");
    // The steps build on each other and rows is the running total. The second differs from the
    // first in hour, padding, count and transmission, so the total stays at 1. Each later step
    // changes one part of the key against the first and adds a row, up to 5. Client and branch are
    // the same throughout.
    const struct {
        const char* what;
        QString call;
        long rows;   // control rows afterwards
    } pasos[] = {
        {"first transmission", transmision(QStringLiteral("M"), QStringLiteral("C1-0"), dia, QStringLiteral("   1"), 10, 0, QStringLiteral("Articulos"), QStringLiteral("Maestros"), 1), 1},
        {"later the same day, terminal without its padding", transmision(QStringLiteral("M"), QStringLiteral("C1-0"), QStringLiteral("21/12/2026 18:00:00"), QStringLiteral("1"), 11, 0, QStringLiteral("Articulos"), QStringLiteral("Maestros"), 2), 1},
        {"another sync number", transmision(QStringLiteral("M"), QStringLiteral("C1-1"), dia, QStringLiteral("   1"), 12, 0, QStringLiteral("Articulos"), QStringLiteral("Maestros"), 3), 2},
        {"another day", transmision(QStringLiteral("M"), QStringLiteral("C1-0"), QStringLiteral("22/12/2026"), QStringLiteral("   1"), 13, 0, QStringLiteral("Articulos"), QStringLiteral("Maestros"), 4), 3},
        {"another label", transmision(QStringLiteral("M"), QStringLiteral("C1-0"), dia, QStringLiteral("   1"), 14, 0, QStringLiteral("Clientes"), QStringLiteral("Maestros"), 5), 4},
        {"another terminal", transmision(QStringLiteral("M"), QStringLiteral("C1-0"), dia, QStringLiteral("   2"), 15, 0, QStringLiteral("Articulos"), QStringLiteral("Maestros"), 6), 5},
    };
    // The table is not emptied between steps, so their order matters to the expected totals.
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.what);
        run(central, p.call);
        EXPECT_EQ(count(central, QStringLiteral("MV_TRANSMISIONESCTROL")), p.rows);
    }
    // The second call updated the first row: its count and transmission, the day at midnight.
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT Registros FROM MV_TRANSMISIONESCTROL WHERE Idsincro = 0 AND LTRIM(TPV) = '1' "
                                             "AND CODIGO = 'Articulos' AND FECHA = '21/12/2026 00:00:00'")),
              QStringLiteral("11"));
    // The transmission number is not part of the key: 1 was replaced by 2 in the same row.
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT Transmision FROM MV_TRANSMISIONESCTROL WHERE Idsincro = 0 AND LTRIM(TPV) = '1' "
                                             "AND CODIGO = 'Articulos' AND FECHA = '21/12/2026'")),
              QStringLiteral("2"));
    // The row of 'C1-1' is stored under client C1, with the part after the dash as its sync
    // number.
    EXPECT_EQ(scalar(central, QStringLiteral("SELECT IDCLIENTE FROM MV_TRANSMISIONESCTROL WHERE Idsincro = 1")), QStringLiteral("C1"));
}

TEST_F(ProcedimientosControl, MissingArgumentsAndDatesThatAreNoDatesWriteNothing)
{
    // This row fits the client, file and id of the first call below, so it would lose its mark if
    // the short call were carried out.
    run(central, QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES (7, 'C1', 'R', 'M', 'TABLAS.RAR', 1)"));
    // Error 201 is for too few arguments, 3 of 9 and 5 of 13. Error 241 is for a date that cannot
    // be converted, be it the text 'ayer' or the number 2.5. Descriptions are compared for 201
    // alone.
    const struct {
        QString call;
        int error;
        QString description;   // empty: not checked
    } casos[] = {
        {QStringLiteral("exec sp_ActualizaControl 'C1','TABLAS.RAR',7"), 201,
         QStringLiteral("El procedimiento o la función 'sp_ActualizaControl' esperaba 9 parámetros.")},
        {QStringLiteral("exec sp_ActualizaControlTransmision 'M','C1-0','21/12/2026 10:15:00','   1',5"), 201,
         QStringLiteral("El procedimiento o la función 'sp_ActualizaControlTransmision' esperaba 13 parámetros.")},
        {transmision(QStringLiteral("M"), QStringLiteral("C1-0"), QStringLiteral("ayer"), QStringLiteral("   1"), 1, 1,
                     QStringLiteral("Articulos"), QStringLiteral("Maestros"), 0),
         241, {}},
        {QStringLiteral("exec sp_ActualizaControlTransmision 'M','C1-0',2.5,'   1',1,1,0,0,'0001','Articulos','   1','Maestros',0"), 241,
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.call.toStdString());
        EXPECT_FALSE(central.Execute(c.call).ok);
        // Must be an ASSERT: front() on an empty list is undefined, so the test has to stop here
        // if no error was recorded.
        ASSERT_GE(central.errors().Count(), 1);
        EXPECT_EQ(natives(central).front(), c.error);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(central.errors().Item(0).Description, c.description);
        }
    }
    // Checked once after the four calls: the row is still pending and no control row exists, so a
    // refused call leaves nothing half done.
    EXPECT_EQ(count(central, QStringLiteral("CONTROL_ENVIO"), QStringLiteral("PENDIENTE = 1")), 1);
    EXPECT_EQ(count(central, QStringLiteral("MV_TRANSMISIONESCTROL")), 0);
}
