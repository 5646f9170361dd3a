/*
 * Exercises how a DB_Dll runs SQL through its ADO-like connection and recordsets: rewriting of the
 * statement text, affected row counts, where errors end up, and closing. The tests work on a
 * session's main, secondary and remote objects, which are opened before anything runs on them.
 * Failures come either from real bad statements or from a FaultInjector set on the connection.
 * Message boxes are scripted through dialogos() before the call that raises them, and an empty
 * shown() proves that a path stayed silent.
 */
#include "dbdll_fixture.h"

#include "platform/db/fault_injection.h"

namespace {

using namespace dbdlltest;
using platform::db::FaultInjector;
namespace ado = platform::db::ado;
namespace hr = platform::db::hr;

using Sentencias = SesionDePrueba;

// The executor takes the text by reference and writes the stripped form back, so the caller's
// string shows what ran. The prefix is matched whatever its case, while the table name keeps its
// own.
TEST_F(Sentencias, ExecuteStripsThePrefixAndReturnsAffectedRowsAndTheRecordset)
{
    DB_Dll& d = abreGDB();
    QString sql = QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IdCajas, Descripcion) VALUES ('   1', 'CAJA 1')\n"
                                 "INSERT INTO @ADMIN_V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   2', 'CAJA 2')");
    long afectados = -1;
    d.EjecutaConsultaSQL(sql, &afectados);
    EXPECT_FALSE(sql.contains(QStringLiteral("@"))) << sql.toStdString();
    EXPECT_EQ(d.gCnn.errors().Count(), 0);

    QString upd = QStringLiteral("UPDATE @Admin_V_TA_Cajas SET Descripcion = 'X'");
    d.EjecutaConsultaSQL(upd, &afectados);
    EXPECT_EQ(upd, QStringLiteral("UPDATE V_TA_Cajas SET Descripcion = 'X'"));
    // Both inserts of the batch must have reached the table: the UPDATE has no WHERE, so it counts
    // the two rows.
    EXPECT_EQ(afectados, 2);

    // A recordset comes back only to a caller whose variable holds one.
    std::shared_ptr<platform::db::Recordset> sinObjeto;
    std::shared_ptr<platform::db::Recordset> conObjeto = std::make_shared<platform::db::Recordset>();
    QString sel = QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_CAJAS");
    d.EjecutaConsultaSQL(sel, &afectados, &sinObjeto);
    EXPECT_FALSE(sinObjeto);
    d.EjecutaConsultaSQL(sel, &afectados, &conObjeto);
    ASSERT_TRUE(conObjeto);
    EXPECT_EQ(conObjeto->Fields(QStringLiteral("N")).Value().toLong(), 2);
}

// The main object's errors are cleared before each case, so a zero count there speaks for that
// statement alone. Item(0) must match the current case, so an error left from the previous one may
// not stay in front: the last pass expects 208, not the earlier 8152. In the transaction case the
// error must also outlive the ROLLBACK that follows it.
TEST_F(Sentencias, TheErrorsStayOnTheConnectionThatRanTruncationIncluded)
{
    abreGDB();
    DB_Dll& s = sesion.gDBSecundaria();
    parametros(s);
    s.OpenServerADODB(false, 3, QString(), true, false);
    struct Caso { const char* nombre; const char* sql; int nativo; };
    const Caso casos[] = {
        {"truncamiento", "INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('DEMASIADO LARGO')", 8152},
        {"truncamiento en transaccion",
         "BEGIN TRANSACTION\nINSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('DEMASIADO LARGO')\nROLLBACK TRANSACTION", 8152},
        {"tabla inexistente", "DELETE FROM NO_EXISTE", 208},
    };
    for (const auto& c : casos) {
        sesion.gDB().gCnn.errors().Clear();
        QString sql = QString::fromUtf8(c.sql);
        s.EjecutaConsultaSQL(sql);
        ASSERT_GT(s.gCnn.errors().Count(), 0) << c.nombre;
        EXPECT_EQ(s.gCnn.errors().Item(0).NativeError, c.nativo) << c.nombre;
        EXPECT_EQ(sesion.gDB().gCnn.errors().Count(), 0) << c.nombre;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Sentencias, ADroppedConnectionLowersTheFlagAndLeavesTheErrorWithoutReconnecting)
{
    DB_Dll& d = abreGDB();
    auto faults = std::make_shared<FaultInjector>();
    d.gCnn.setFaultInjector(faults);
    faults->dropConnection();
    QString sql = QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A')");
    // Starts at -1 so that the 0 expected below proves the executor wrote the count even though
    // the statement failed.
    long afectados = -1;
    d.EjecutaConsultaSQL(sql, &afectados);
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_EQ(afectados, 0);
    ASSERT_GT(d.gCnn.errors().Count(), 0);
    EXPECT_EQ(d.gCnn.errors().Item(0).Number, hr::Fail);
    EXPECT_TRUE(dialogos().shown().empty());

    // A failure of the statement itself leaves the flag alone.
    faults->reset();
    // The injected drop is lifted first so that reconnecting can succeed. The flag must be up
    // again here, or the last check would say nothing about statement errors.
    d.ReintentaConectar();
    ASSERT_TRUE(d.gOpenFlag);
    QString mala = QStringLiteral("DELETE FROM NO_EXISTE");
    d.EjecutaConsultaSQL(mala);
    EXPECT_TRUE(d.gOpenFlag);
}

TEST_F(Sentencias, TheRemoteExecutorShowsOnlyTheErrorsItDoesNotPassOver)
{
    abreGDB();
    DB_Dll& r = sesion.gDBRemota();
    parametros(r);
    r.OpenServerADODB(false, 3, QString(), true, false);
    QString ok = QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('A')");
    r.EjecutaConsultaRSQL(ok);
    // A separate copy, because the executor receives the string by reference.
    QString duplicada = ok;
    r.EjecutaConsultaRSQL(duplicada);   // integrity violation: passed over
    QString enTransaccion = QStringLiteral("BEGIN TRANSACTION\nINSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('DEMASIADO LARGO')\nROLLBACK TRANSACTION");
    r.EjecutaConsultaRSQL(enTransaccion);
    EXPECT_TRUE(dialogos().shown().empty());
    dialogos().expectMsgBox(contains(QStringLiteral("truncar")), mr::OK,
                            QStringLiteral("Aviso al operador!!!"), mb::OkOnly + mb::Critical);
    // The same oversized insert that stayed silent inside a transaction batch must raise the
    // message box when it runs alone.
    QString larga = QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad) VALUES ('DEMASIADO LARGO')");
    r.EjecutaConsultaRSQL(larga);
}

TEST_F(Sentencias, AbrirRecordsetAppliesSynonymsAndReportsWithRetryAndIgnore)
{
    DB_Dll& d = abreGDB();
    // With the admin flag off, MA_CUENTAS becomes SS_MA_CUENTAS in the caller's string.
    d.gEsAdmin = false;
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1', 'CAJA')"));
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO = '1.1'");
    d.AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM SS_MA_CUENTAS WHERE CODIGO = '1.1'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.LockType(), ado::adLockReadOnly);

    // Retry runs the statement again; Ignore returns with the recordset closed (the open one was closed first).
    auto faults = std::make_shared<FaultInjector>();
    d.gCnn.setFaultInjector(faults);
    // Two failures take two Retry answers: the first and second runs fail, the third opens the
    // recordset, so Eof is false.
    faults->failNextStatements(2, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
    const QString titulo = QStringLiteral("SQLite - AbrirRecordset Aviso al operador!!! - 5 ");
    dialogos()
        .expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (-2147217913) Error de conversión."), mr::Retry, titulo,
                      mb::AbortRetryIgnore + mb::Critical)
        .expectMsgBox(contains(QStringLiteral("conversión")), mr::Retry, titulo);
    d.AbrirRecordset(sql, rs);
    EXPECT_FALSE(rs.Eof());

    dialogos().expectMsgBox(contains(QStringLiteral("(-2147217865)")), mr::Ignore, titulo);
    d.AbrirRecordset(QStringLiteral("SELECT * FROM NO_EXISTE"), rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

TEST_F(Sentencias, ClosingAClosedRecordsetDoesNothingAndAPendingAddIsCancelled)
{
    DB_Dll& d = abreGDB();
    platform::db::Recordset rs;
    d.CierraRecordset(rs);
    // A keyset cursor with optimistic locking is asked for because the default lock is read-only,
    // as the previous test checks, and AddNew needs an updatable recordset.
    d.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_UNIDAD"), rs, nullptr, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("IdUnidad")) = platform::Variant("U");
    d.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_TRUE(dialogos().shown().empty());
    // A second recordset counts the table itself, which shows that the row left without Update was
    // never written.
    platform::db::Recordset cuenta;
    d.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_TA_UNIDAD"), cuenta);
    EXPECT_EQ(cuenta.Fields(QStringLiteral("N")).Value().toLong(), 0);
}

} // namespace
