// Stored procedures on the embedded engine: the system procedures it answers itself,
// and the shop's, which run only once their subsystem has registered them.
#include "db_test_helpers.h"
#include "support/test_database.h"

#include "platform/db/embedded_procedures.h"

#include <atomic>
#include <thread>

using namespace platform::db;
using dbtest::count;
using dbtest::natives;
using dbtest::run;
using dbtest::scalar;
using pdv::test::TestDatabase;
namespace d = platform::db::dialect;

namespace {

// Removes a test procedure whatever way the test ends, so that no other test meets it.
struct Registered {
    // The registry is reached through free functions, not through a connection, so a body stays
    // callable until it is removed. Declare this guard after the locals its body captures by
    // reference, so that it is destroyed before them.
    explicit Registered(QString n, EmbeddedProcedure body) : name(std::move(n)) { registerEmbeddedProcedure(name, std::move(body)); }
    // Removes whatever body holds the name by then; one registered earlier under the same name is
    // not put back.
    ~Registered() { unregisterEmbeddedProcedure(name); }
    QString name;
};

// Gives a body's outcome one error, native number 50000 with the given text, and no rows. Tests
// tell which body answered by reading that text back as the error's Description.
ExecOutcome failing(const QString& why)
{
    ExecOutcome out;
    out.errors.push_back(serverError(50000, why));
    return out;
}

} // namespace

TEST(EmbeddedProcedures, AShopProcedureNobodyRegisteredIsNotFound)
{
    TestDatabase db;
    db.addCentralDatabase(QStringLiteral("CENTRAL"));
    auto tienda = db.open();
    Connection central;
    central.Open(db.connectionString(QStringLiteral("CENTRAL")));
    // Client, file, id and route match the arguments of the sp_ActualizaControl call below, so the
    // row is there to be touched if anything ran in its place.
    run(central, QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) "
                                "VALUES (7, 'C1', 'TPV1-TIENDA', 'M', 'TABLAS.RAR', 1)"));
    struct Call {
        Connection* cn;
        QString name;
        QString text;
    };
    const Call calls[] = {
        {tienda.get(), QStringLiteral("kq_CreaCalendario"), QStringLiteral("kq_CreaCalendario '20270101','20271231'")},
        {&central, QStringLiteral("sp_ActualizaControl"),
         QStringLiteral("exec sp_ActualizaControl 'C1','TABLAS.RAR',7,'TPV1-TIENDA',0,'','',0,'M'")},
        {&central, QStringLiteral("sp_ActualizaControlTransmision"),
         QStringLiteral("exec sp_ActualizaControlTransmision 'M','C1-0','21/12/2026 10:15:00','   1',1,35,0,0,'0001','Articulos','   1',"
                        "'Maestros',0")},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.text.toStdString());
        Connection& cn = *c.cn;
        // Another test in the same process may have registered the name; without this the call
        // could reach that body instead of failing.
        unregisterEmbeddedProcedure(c.name);
        const QString expected = QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(c.name);

        EXPECT_FALSE(cn.Execute(c.text).ok);
        // Asserted rather than expected, because the next lines read Item(0) and need an entry
        // there.
        ASSERT_EQ(natives(cn), std::vector<int>{2812});
        EXPECT_EQ(cn.errors().Item(0).Description, expected);
        EXPECT_EQ(cn.errors().Item(0).SQLState, QStringLiteral("42000"));
        // Number carries the HRESULT, while the server's own 2812 is read through natives above.
        EXPECT_EQ(cn.errors().Item(0).Number, hr::CommandText);

        // As a command of type stored procedure, the way the system calls sp_spaceused.
        EXPECT_FALSE(cn.Execute(c.name, ado::adCmdStoredProc).ok);
        ASSERT_EQ(natives(cn), std::vector<int>{2812});
        EXPECT_EQ(cn.errors().Item(0).Description, expected);
    }
    // A refused call must leave no trace: no calendar rows, the pending row still pending, and no
    // transmission recorded.
    EXPECT_EQ(count(*tienda, QStringLiteral("MA_CALENDARIO")), 0);
    EXPECT_EQ(count(central, QStringLiteral("CONTROL_ENVIO"), QStringLiteral("PENDIENTE = 1")), 1);
    EXPECT_EQ(count(central, QStringLiteral("MV_TRANSMISIONESCTROL")), 0);
}

TEST(EmbeddedProcedures, SpaceUsedNeedsNoRegistrationAndARegistrationDoesNotReplaceIt)
{
    TestDatabase db;
    auto cn = db.open();
    // Joins the database name to the last three characters of its size, since the figure itself
    // can vary: a size of '12.50 MB' in TIENDA gives 'TIENDA| MB'. A failed call gives an empty
    // string, which cannot equal the expected text.
    auto spaceUsed = [&](const QString& text, int type) {
        const auto r = cn->Execute(text, type);
        EXPECT_TRUE(r.ok) << text.toStdString();
        if (!r.ok || !r.recordset)
            return QString();
        return r.recordset->Fields(QStringLiteral("database_name")).Value().toString() + QLatin1Char('|')
             + r.recordset->Fields(QStringLiteral("database_size")).Value().toString().right(3);
    };
    const QString expected = QStringLiteral("TIENDA| MB");
    EXPECT_EQ(spaceUsed(QStringLiteral("sp_spaceused"), ado::adCmdStoredProc), expected);
    EXPECT_EQ(spaceUsed(QStringLiteral("exec sp_spaceused"), ado::adCmdText), expected);

    // If this body were chosen, its error would make the call fail and spaceUsed return an empty
    // string, so both ways of calling are repeated while it is registered.
    Registered impostor(QStringLiteral("sp_spaceused"), [](EmbeddedProcedureContext&, const QList<d::Value>&) {
        return failing(QStringLiteral("no es el del motor"));
    });
    EXPECT_EQ(spaceUsed(QStringLiteral("sp_spaceused"), ado::adCmdStoredProc), expected);
    EXPECT_EQ(spaceUsed(QStringLiteral("exec sp_spaceused"), ado::adCmdText), expected);
}

TEST(EmbeddedProcedures, ARegisteredBodyRunsOnTheCallersConnectionWithItsArguments)
{
    // Declared ahead of the guard because the body writes to it by reference.
    QList<QList<d::Value>> received;
    // Writes a unit through the engine and answers with the catalogue's spelling of its table.
    Registered unidad(QStringLiteral("pdv_PruebaUnidad"), [&](EmbeddedProcedureContext& engine, const QList<d::Value>& args) {
        // Recorded before the insert, so calls whose insert fails are counted as well.
        received << args;
        ExecOutcome out;
        // Only the first two arguments are bound, so a third one, such as the 7 below, reaches the
        // body but not the statement. When the insert fails, out already holds the errors and goes
        // back as it is.
        if (!engine.runStatement("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES (?1, ?2)", args.mid(0, 2), out))
            return out;
        ResultSet rs;
        ColumnInfo c;
        c.name = QStringLiteral("tabla");
        rs.columns = {c};
        // Asked for in lower case, so the V_TA_UNIDAD expected below can only come from the
        // engine's own lookup.
        rs.rows.push_back({platform::Variant(engine.tableName(QStringLiteral("v_ta_unidad")))});
        out.rows = std::move(rs);
        return out;
    });

    TestDatabase db;
    auto cn = db.open();
    // Any case, with or without EXEC; the arguments as the dialect read them.
    const auto r = cn->Execute(QStringLiteral("EXEC PDV_PRUEBAUNIDAD 'KG', 'Kilogramo', 7"));
    ASSERT_TRUE(r.ok) << (cn->errors().Count() ? cn->errors().Item(0).Description.toStdString() : "");
    // The body never sets a row count; this is the one its insert left in out.
    EXPECT_EQ(r.recordsAffected, 1);
    ASSERT_TRUE(r.recordset);
    EXPECT_EQ(r.recordset->Fields(QStringLiteral("tabla")).Value().toString(), QStringLiteral("V_TA_UNIDAD"));
    ASSERT_EQ(received.size(), 1);
    // The unquoted 7 arrives as a 64-bit integer, not as text, and the quoted arguments arrive
    // without their quotes.
    EXPECT_EQ(received[0], (QList<d::Value>{d::Value(QStringLiteral("KG")), d::Value(QStringLiteral("Kilogramo")),
                                            d::Value(std::int64_t{7})}));
    EXPECT_EQ(scalar(*cn, QStringLiteral("SELECT Descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'KG'")), QStringLiteral("Kilogramo"));

    // The body's write belongs to the caller's transaction.
    run(*cn, QStringLiteral("BEGIN TRANSACTION"));
    run(*cn, QStringLiteral("exec pdv_pruebaunidad 'LT', 'Litro'"));
    run(*cn, QStringLiteral("ROLLBACK TRANSACTION"));
    // The insert ran between BEGIN and ROLLBACK on the same connection, so a body that wrote on
    // its own or committed would leave 'LT' behind.
    EXPECT_EQ(count(*cn, QStringLiteral("V_TA_UNIDAD"), QStringLiteral("IdUnidad = 'LT'")), 0);

    // Its failures read as the same statement's would in a batch: the constraint by name.
    EXPECT_FALSE(cn->Execute(QStringLiteral("pdv_PruebaUnidad 'KG', 'Otra vez'")).ok);
    ASSERT_GE(cn->errors().Count(), 1);
    // 2627 is SQL Server's number for a duplicate key: 'KG' is still there from the first call,
    // which ran outside the transaction.
    EXPECT_EQ(cn->errors().Item(0).NativeError, 2627);
    EXPECT_TRUE(cn->errors().Item(0).Description.contains(QStringLiteral("PK_V_TA_UNIDAD")))
        << cn->errors().Item(0).Description.toStdString();

    // A command of type stored procedure reaches it by the owner-qualified name too; without
    // arguments the body's insert has no key.
    EXPECT_FALSE(cn->Execute(QStringLiteral("dbo.pdv_PruebaUnidad"), ado::adCmdStoredProc).ok);
    // 515 is SQL Server's refusal of NULL in a column that does not allow it.
    EXPECT_EQ(natives(*cn), std::vector<int>{515});
    // Four calls reached the body: 'KG', the rolled back 'LT', the duplicate 'KG' and the one
    // without arguments.
    ASSERT_EQ(received.size(), 4);
    EXPECT_TRUE(received.back().isEmpty());
}

TEST(EmbeddedProcedures, RegisteringAgainReplacesTheBodyAndRemovingItLeavesNotFound)
{
    TestDatabase db;
    auto cn = db.open();
    auto answer = [](const QString& text) {
        // The text is captured by value because the returned body outlives this call and its
        // parameter.
        return [text](EmbeddedProcedureContext&, const QList<d::Value>&) { return failing(text); };
    };
    // Execute's result is dropped on purpose: whether the body answers or the name is unknown, the
    // outcome is an error, and its text tells the two apart.
    auto description = [&] {
        cn->Execute(QStringLiteral("exec pdv_PruebaVersion"));
        return cn->errors().Count() ? cn->errors().Item(0).Description : QString();
    };

    registerEmbeddedProcedure(QStringLiteral("pdv_PruebaVersion"), answer(QStringLiteral("primera")));
    EXPECT_EQ(description(), QStringLiteral("primera"));
    // The name differs from the first registration only in case, so it must replace that body and
    // not add a second.
    registerEmbeddedProcedure(QStringLiteral("PDV_PRUEBAVERSION"), answer(QStringLiteral("segunda")));
    EXPECT_EQ(description(), QStringLiteral("segunda"));

    unregisterEmbeddedProcedure(QStringLiteral("dbo.pdv_pruebaversion"));
    EXPECT_FALSE(findEmbeddedProcedure(QStringLiteral("pdv_PruebaVersion")));
    // The message repeats the name as the call spelled it, not the lower-case, owner-qualified
    // form used to remove it.
    EXPECT_EQ(description(), QStringLiteral("No se encontró el procedimiento almacenado 'pdv_PruebaVersion'."));

    // An empty body removes the name rather than leaving one that cannot be called.
    registerEmbeddedProcedure(QStringLiteral("pdv_PruebaVersion"), answer(QStringLiteral("tercera")));
    registerEmbeddedProcedure(QStringLiteral("pdv_PruebaVersion"), EmbeddedProcedure{});
    EXPECT_FALSE(findEmbeddedProcedure(QStringLiteral("pdv_PruebaVersion")));
    EXPECT_EQ(description(), QStringLiteral("No se encontró el procedimiento almacenado 'pdv_PruebaVersion'."));
}

TEST(EmbeddedProcedures, RegistrationAndLookupFromSeveralThreadsAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &lost] {
            // Each thread alone adds and removes its own name, so a failed lookup right after
            // registering means an entry was lost. The common name is replaced by all the threads
            // but removed by none until they have joined, so it must be found in every round too.
            const QString own = QStringLiteral("pdv_PruebaHilo%1").arg(t);
            for (int i = 0; i < kRounds; ++i) {
                registerEmbeddedProcedure(QStringLiteral("pdv_PruebaComun"),
                                          [](EmbeddedProcedureContext&, const QList<d::Value>&) { return ExecOutcome{}; });
                registerEmbeddedProcedure(own, [](EmbeddedProcedureContext&, const QList<d::Value>&) { return ExecOutcome{}; });
                if (!findEmbeddedProcedure(own) || !findEmbeddedProcedure(QStringLiteral("pdv_PruebaComun")))
                    ++lost;
                unregisterEmbeddedProcedure(own);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // Read after the joins, when all 16000 rounds (8 threads by 2000) are over.
    EXPECT_EQ(lost.load(), 0);
    EXPECT_TRUE(findEmbeddedProcedure(QStringLiteral("pdv_PruebaComun")));
    for (int t = 0; t < kThreads; ++t)
        EXPECT_FALSE(findEmbeddedProcedure(QStringLiteral("pdv_PruebaHilo%1").arg(t)));
    // No Registered guard covers this name, so it is removed by hand.
    unregisterEmbeddedProcedure(QStringLiteral("pdv_PruebaComun"));
}

TEST(EmbeddedProcedures, DateArgumentsAreReadInEveryFormTheCallsWriteThem)
{
    struct Case {
        d::Value value;
        std::optional<QDate> expected;
    };
    // Slashed dates are read day first and a two-digit 27 becomes 2027. An integer is read as
    // year, month, day digits, but a floating-point value is refused. 29/02/2025 has the right
    // form yet gives nothing, as 2025 is no leap year.
    const Case cases[] = {
        {d::Value(QStringLiteral("20270101")), QDate(2027, 1, 1)},
        {d::Value(std::int64_t{20271231}), QDate(2027, 12, 31)},
        {d::Value(QStringLiteral("13/12/2025 10:15:00")), QDate(2025, 12, 13)},
        {d::Value(QStringLiteral("31/12/27")), QDate(2027, 12, 31)},
        // The dialect's canonical text, as date parameters arrive from a batch.
        {d::Value(QStringLiteral("2026-12-21 10:15:00.000")), QDate(2026, 12, 21)},
        {d::Value(QStringLiteral("29/02/2025")), std::nullopt},
        {d::Value(QStringLiteral("no es fecha")), std::nullopt},
        {d::Value(2027.0), std::nullopt},
        {d::Value(), std::nullopt},
    };
    for (const Case& c : cases) {
        // std::get throws when the variant holds another type, so values that are not text get a
        // fixed label.
        SCOPED_TRACE(std::holds_alternative<QString>(c.value) ? std::get<QString>(c.value).toStdString() : "no text");
        EXPECT_EQ(procedureDateArgument(c.value), c.expected);
    }
}
