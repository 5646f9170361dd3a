// How the layer finds a provider and hands it the logins, how it raises the errors the
// providers report, and that no statement of the embedded engine outlives its use.
#include "db_test_helpers.h"
#include "support/test_database.h"
#include "support/vb_error_of.h"

#include "platform/db/embedded_procedures.h"
#include "platform/db/sqlite_provider.h"

#include <sqlite3.h>

using namespace platform::db;
using platform::Variant;
using platform::VbError;
using pdv::test::TestDatabase;
namespace d = platform::db::dialect;

namespace {

// Walks SQLite's own list of the connection's prepared statements, so it also counts those a
// provider keeps on purpose. Callers with a provider compare against an earlier count instead of
// zero.
int openStatements(sqlite3* db)
{
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        ++n;
    return n;
}

// A provider that only records the string it was asked to open, and refuses it as a
// server refuses a login.
ConnectionString seenByProvider;

// Its open copies the string into seenByProvider, which outlives the provider and is where the
// test reads the login. The other methods are stubs that satisfy the interface with empty results,
// as no open ever succeeds.
class LoginRecorder final : public Provider {
public:
    Outcome open(const ConnectionString& cs, const ConnectionSettings&) override
    {
        seenByProvider = cs;
        // The test looks for this 18456 in the connection's errors, which shows that the refusal
        // came from here and not from an earlier step.
        return Outcome::failure(serverError(18456, QStringLiteral("Error de inicio de sesión del usuario.")));
    }
    void close() override {}
    bool isOpen() const override { return false; }
    void applySettings(const ConnectionSettings&) override {}
    Outcome useDatabase(const QString&) override { return {}; }
    ExecOutcome execute(const QString&, bool) override { return {}; }
    ExecOutcome callProcedure(const QString&) override { return {}; }
    Outcome insertRow(const QString&, const std::vector<QString>&, const std::vector<Variant>&, std::int64_t&) override
    {
        return {};
    }
    Outcome updateRow(const QString&, std::int64_t, const std::vector<QString>&, const std::vector<Variant>&) override
    {
        return {};
    }
    Outcome deleteRow(const QString&, std::int64_t) override { return {}; }
    Outcome rereadRow(const QString&, std::int64_t, const std::vector<ColumnInfo>&, std::vector<Variant>&) override
    {
        return {};
    }
    Outcome openSchema(int, const QString&, ResultSet&) override { return {}; }
    int transactionCount() const override { return 0; }
};

void registerLoginRecorder()
{
    // A function's static is initialised on the first call alone, so the factory is registered
    // once however many tests ask for it.
    static const bool once = [] {
        registerProviderFactory([](const ConnectionString& cs) -> std::unique_ptr<Provider> {
            // Null means the string belongs to someone else. Without this test the recorder would
            // also answer the SQLOLEDB string below, which must find no provider.
            if (cs.provider().compare(QLatin1String("PRUEBA_LOGIN"), Qt::CaseInsensitive) != 0)
                return nullptr;
            return std::make_unique<LoginRecorder>();
        });
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

TEST(ProviderRegistry, TheEmbeddedEngineNeedsNoRegistrationAndOthersTakeOnlyTheirOwnStrings)
{
    registerLoginRecorder();
    // No Provider is named here; the server value beginning with sqlite: is enough to get the
    // embedded engine.
    const auto embedded = makeRegisteredProvider(ConnectionString::parse(QStringLiteral("Server=sqlite:/tmp;Database=X")));
    EXPECT_NE(dynamic_cast<SqliteProvider*>(embedded.get()), nullptr);
    const auto recorder = makeRegisteredProvider(ConnectionString::parse(QStringLiteral("Provider=PRUEBA_LOGIN;Server=s")));
    EXPECT_NE(dynamic_cast<LoginRecorder*>(recorder.get()), nullptr);
    // Nothing in this program takes SQL Server: the ODBC provider is the program's to register.
    EXPECT_EQ(makeRegisteredProvider(ConnectionString::parse(QStringLiteral("Provider=SQLOLEDB;Server=SRV;Database=X"))),
              nullptr);
}

TEST(ProviderRegistry, TheLoginGivenToOpenReachesTheProviderButNotTheKeptString)
{
    registerLoginRecorder();
    // An empty user or password stands for one not given to Open. The seen pair is what must
    // arrive after merging: a string with sa and clave1 opened with cajero and no password gives
    // cajero and clave1.
    struct Case {
        const char* text;
        const char* user;
        const char* password;
        const char* seenUser;
        const char* seenPassword;
    };
    const Case cases[] = {
        {"Provider=PRUEBA_LOGIN;Server=srv;UId=sa;Pwd=clave1;", "", "", "sa", "clave1"},
        {"Provider=PRUEBA_LOGIN;Server=srv;UId=sa;Pwd=clave1;", "cajero", "clave2", "cajero", "clave2"},
        // Each one alone wins over the string's, under whichever alias the string wrote it.
        {"Provider=PRUEBA_LOGIN;Server=srv;User Id=sa;Password=clave1;", "cajero", "", "cajero", "clave1"},
        {"Provider=PRUEBA_LOGIN;Server=srv;User Id=sa;Password=clave1;", "", "clave2", "sa", "clave2"},
        {"Provider=PRUEBA_LOGIN;Server=srv;", "cajero", "clave2", "cajero", "clave2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.user + " / " + c.password);
        const QString text = QString::fromUtf8(c.text);
        // Cleared for each case, so a login left by the previous one cannot pass for this one's if
        // the provider is never reached.
        seenByProvider = ConnectionString();
        Connection cn;
        // The recorder refuses every login, so Open has to raise; the checks after it read what
        // was recorded on the way.
        EXPECT_NE(testsupport::vbErrorOf([&] {
                      cn.Open(text, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
                  }),
                  0);
        EXPECT_EQ(seenByProvider.user(), QString::fromUtf8(c.seenUser));
        EXPECT_EQ(seenByProvider.password(), QString::fromUtf8(c.seenPassword));
        EXPECT_EQ(seenByProvider.server(), QStringLiteral("srv"));
        // The string kept by the connection is the caller's text unchanged, even when the provider
        // received another user or password.
        EXPECT_EQ(cn.ConnectionString(), text);
        // Fatal on purpose: the next line reads item 0, which needs an error to be there.
        ASSERT_EQ(cn.errors().Count(), 1);
        EXPECT_EQ(cn.errors().Item(0).NativeError, 18456);
    }
}

TEST(RaiseFirstError, RaisesTheFirstErrorUnderTheGivenSourceOrWhatAnEmptyCollectionCalls)
{
    Errors two;
    DbError dup = serverError(2627, QStringLiteral("Infracción de la restricción PRIMARY KEY 'PK_X'."));
    DbError ended = serverError(3621, QStringLiteral("Se terminó la instrucción."));
    // Order matters: dup goes first and is the one that must be raised, while ended must not
    // surface.
    two.replace({dup, ended});
    const Errors none;
    const VbError unspecified(hr::Fail, QStringLiteral("Error no especificado."), QStringLiteral("ADODB.Connection"));

    struct Case {
        const char* what;
        const Errors* errors;
        QString source;
        // Raised when the collection is empty. With no value here, an empty collection raises the
        // error that Item(0) would.
        std::optional<VbError> whenEmpty;
        std::int32_t number;
        QString description;
        QString raisedSource;
    };
    const Case cases[] = {
        {"the error's own source", &two, {}, unspecified, hr::Integrity, dup.Description, QStringLiteral("SQLite")},
        {"the caller's source", &two, QStringLiteral("DB_Dll"), std::nullopt, hr::Integrity, dup.Description,
         QStringLiteral("DB_Dll")},
        {"empty, with a stand-in", &none, QStringLiteral("DB_Dll"), unspecified, hr::Fail,
         QStringLiteral("Error no especificado."), QStringLiteral("ADODB.Connection")},
        {"empty, without one: as Item(0)", &none, {}, std::nullopt, hr::FieldNotFound,
         QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de referencia "
                        "solicitado."),
         QStringLiteral("ADODB.Errors")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            raiseFirstError(*c.errors, c.source, c.whenEmpty);
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_EQ(e.Description(), c.description);
            EXPECT_EQ(e.Source(), c.raisedSource);
            // Skips the failure after the catch, which is reached when raiseFirstError returns
            // without raising.
            continue;
        }
        ADD_FAILURE() << "nothing raised";
    }
}

TEST(EmbeddedStatements, AStatementIsFinalizedWhenItsOwnerLetsItGo)
{
    using sqlite_util::Statement;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    {
        Statement a;
        ASSERT_EQ(a.prepare(db, "SELECT 1"), SQLITE_OK);
        // The handle moves instead of being copied: a is left null and the count stays at 1, so
        // two owners never finalize the same statement.
        Statement b = std::move(a);
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_EQ(openStatements(db), 1);
        Statement c;
        ASSERT_EQ(c.prepare(db, QByteArray("SELECT 2")), SQLITE_OK);
        c = std::move(b);   // the one c held goes
        EXPECT_EQ(openStatements(db), 1);
        ASSERT_EQ(sqlite3_step(c), SQLITE_ROW);
        // Reading 1 shows that c now holds the statement prepared in a, passed on through b, and
        // not its former SELECT 2.
        EXPECT_EQ(sqlite3_column_int(c, 0), 1);
        // A statement SQLite refuses leaves nothing held, not even the one before.
        EXPECT_NE(c.prepare(db, "SELEC 3"), SQLITE_OK);
        EXPECT_EQ(c.get(), nullptr);
        EXPECT_EQ(openStatements(db), 0);
        // Left held on purpose as the block ends, so that the destructor has something to finalize
        // before sqlite3_close is tried.
        ASSERT_EQ(c.prepare(db, "SELECT 4"), SQLITE_OK);
    }
    // sqlite3_close (unlike _v2) refuses a connection that still has a statement.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

TEST(EmbeddedStatements, NoOperationLeavesAStatementOpenWhetherItSucceedsOrFails)
{
    TestDatabase db;
    auto cn = db.open();
    dbtest::run(*cn, QStringLiteral("CREATE TABLE T_PADRE (Id int NOT NULL CONSTRAINT PK_T_PADRE PRIMARY KEY, "
                                    "Nombre varchar(10) NULL)"));
    dbtest::run(*cn, QStringLiteral("CREATE TABLE T_HIJO (Id int NOT NULL CONSTRAINT PK_T_HIJO PRIMARY KEY, "
                                    "IdPadre int NOT NULL CONSTRAINT FK_T_HIJO_T_PADRE REFERENCES T_PADRE (Id), "
                                    "Nota varchar(10) NULL)"));
    dbtest::run(*cn, QStringLiteral("INSERT INTO T_PADRE (Id, Nombre) VALUES (1, 'uno')"));
    // This child keeps parent 1 referenced, which is what makes the deletes below end with 547.
    dbtest::run(*cn, QStringLiteral("INSERT INTO T_HIJO (Id, IdPadre) VALUES (1, 1)"));
    // Ties the registration to the test's scope: the destructor removes the procedure even when a
    // fatal assertion leaves early.
    struct Registered {
        Registered()
        {
            registerEmbeddedProcedure(QStringLiteral("pdv_PruebaDuplica"), [](EmbeddedProcedureContext& engine,
                                                                                const QList<d::Value>&) {
                ExecOutcome out;
                // Id 1 is already in T_PADRE, so the insert fails with 2627, and the procedure
                // hands that outcome back in out.
                engine.runStatement("INSERT INTO T_PADRE (Id, Nombre) VALUES (1, 'otra')", {}, out);
                return out;
            });
        }
        ~Registered() { unregisterEmbeddedProcedure(QStringLiteral("pdv_PruebaDuplica")); }
    } procedure;

    auto* provider = dynamic_cast<SqliteProvider*>(cn->core()->provider.get());
    ASSERT_NE(provider, nullptr);
    sqlite3* h = provider->handle();
    // Statements already open after the setup are allowed for; each operation must bring the count
    // back to this number.
    const int before = openStatements(h);

    struct Case {
        const char* what;
        std::function<void()> run;
        int native;   // the error the operation ends with, 0 when it succeeds
    };
    // The cases share one database and run in order. The foreign key is dropped last because the
    // two 547 cases depend on it.
    const Case cases[] = {
        {"a row added and read back",
         [&] {
             Recordset rs;
             rs.Open(QStringLiteral("SELECT * FROM T_PADRE WHERE Id = 2"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
             rs.AddNew();
             rs.Fields(QStringLiteral("Id")) = Variant(2);
             rs.Update();
         },
         0},
        {"a row added under a key that is taken",
         [&] {
             Recordset rs;
             // No row has Id 3, so the recordset opens empty; the clash comes from the Id of 1
             // given to the new row.
             rs.Open(QStringLiteral("SELECT * FROM T_PADRE WHERE Id = 3"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
             rs.AddNew();
             rs.Fields(QStringLiteral("Id")) = Variant(1);
             rs.Fields(QStringLiteral("Nombre")) = Variant("nueva");
             rs.Update();
         },
         2627},
        {"a row deleted that another row references (the key is named)",
         [&] {
             Recordset rs;
             rs.Open(QStringLiteral("SELECT * FROM T_PADRE WHERE Id = 1"), *cn, ado::adOpenKeyset, ado::adLockOptimistic);
             rs.Delete();
         },
         547},
        {"a statement that breaks a key", [&] { cn->Execute(QStringLiteral("DELETE FROM T_PADRE WHERE Id < 5")); }, 547},
        {"the columns schema", [&] { cn->OpenSchema(ado::adSchemaColumns); }, 0},
        {"sp_spaceused", [&] { cn->Execute(QStringLiteral("sp_spaceused"), ado::adCmdStoredProc); }, 0},
        {"a procedure whose statement fails", [&] { cn->Execute(QStringLiteral("EXEC pdv_PruebaDuplica")); }, 2627},
        {"a constraint that is not there",
         [&] { cn->Execute(QStringLiteral("ALTER TABLE T_HIJO DROP CONSTRAINT FK_NO_EXISTE")); }, 3728},
        {"a constraint dropped by rebuilding its table",
         [&] { cn->Execute(QStringLiteral("ALTER TABLE T_HIJO DROP CONSTRAINT FK_T_HIJO_T_PADRE")); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied first, so that the error number read below belongs to this case and not to an
        // earlier one.
        cn->errors().Clear();
        // Catches what the operation raises so the loop goes on. Its result is not used, because
        // the native number tells the failures apart.
        testsupport::vbErrorOf(c.run);
        EXPECT_EQ(cn->errors().Count() > 0 ? cn->errors().Item(0).NativeError : 0, c.native)
            << (cn->errors().Count() > 0 ? cn->errors().Item(0).Description.toStdString() : std::string());
        EXPECT_EQ(openStatements(h), before);
    }
    // Parents 1 and 2 remain. The delete with Id < 5 covered both and failed on the referenced
    // one, so row 2 being there shows that the statement was undone as a whole.
    EXPECT_EQ(dbtest::scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM T_PADRE")), QStringLiteral("2"));
}
