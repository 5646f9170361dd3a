/*
 * Runs statements, procedure calls and schema reads through a provider made from the connection
 * string. Open creates and opens the provider; Execute and OpenSchema then pass usable() and wrap
 * the provider's rows in a Recordset attached to the shared ConnectionCore. The core holds the
 * provider, the settings and the errors. A failed statement comes back from Execute as a result
 * with ok false, while Open, OpenSchema and setDefaultDatabase throw.
 */
#include "platform/db/connection.h"

#include "platform/basic/error.h"
#include "platform/db/recordset.h"

namespace platform::db {

namespace {

[[noreturn]] void raiseFirst(const Errors& errors)
{
    raiseFirstError(errors, {},
                    VbError(hr::Fail, QStringLiteral("Error no especificado."), QStringLiteral("ADODB.Connection")));
}

DbError closedError()
{
    return layerError(hr::ConnectionClosed,
                      QStringLiteral("No se permite realizar la operación si el objeto está cerrado."));
}

} // namespace

// The gate before provider work. The provider is asked as well as the flag, because it can be
// closed while the flag still says open. A refusal is recorded in the core, and the caller decides
// whether to throw. Each call may use up a failure held by faults, so call it once per statement.
bool ConnectionCore::usable()
{
    if (!open || !provider || !provider->isOpen()) {
        fail(closedError());
        return false;
    }
    if (faults) {
        if (auto e = faults->takeStatementFailure()) {
            fail(*e);
            return false;
        }
    }
    return true;
}

Connection::Connection() : core_(std::make_shared<ConnectionCore>())
{
    core_->settings.busyBudget = std::make_shared<BusyBudget>();
}

BusyScope::BusyScope(Connection& cn) : budget_(cn.core()->settings.busyBudget)
{
    // Only the outermost scope clears gaveUp: depth 0 to 1 resets it, 1 to 2 leaves it, so a
    // nested scope keeps what the outer one has already learned.
    if (budget_ && budget_->depth++ == 0)
        budget_->gaveUp = false;
}

BusyScope::~BusyScope()
{
    if (budget_)
        --budget_->depth;
}

Connection::~Connection()
{
    // The core is shared and may outlive this object, so the provider is closed here and not left
    // to the core's release.
    if (core_->provider)
        core_->provider->close();
    core_->open = false;
}

void Connection::Open(const QString& connectionString, const QString& user, const QString& password)
{
    if (core_->open)
        throw VbError(hr::ObjectOpen, QStringLiteral("No se permite realizar la operación si el objeto está abierto."),
                      QStringLiteral("ADODB.Connection"));
    // An empty string reuses the one kept from an earlier Open. A new one is kept even when the
    // opening below fails.
    if (!connectionString.isEmpty())
        core_->connectionString = connectionString;
    auto cs = ConnectionString::parse(core_->connectionString);
    // As ADO: a user or password given to Open wins over the string's. Only the provider
    // sees them; the connection string kept stays as the caller wrote it.
    if (!user.isEmpty())
        cs.set(QStringLiteral("UId"), user);
    if (!password.isEmpty())
        cs.set(QStringLiteral("Pwd"), password);
    if (core_->faults) {
        if (auto e = core_->faults->takeOpenFailure()) {
            core_->fail(*e);
            raiseFirst(core_->errors);
        }
    }
    // The provider stays local until it has opened, so a failed Open leaves the core's provider
    // and open flag as they were.
    std::unique_ptr<Provider> provider = makeRegisteredProvider(cs);
    if (!provider) {
        core_->fail(lostConnectionError(
            QStringLiteral("no hay proveedor para el servidor '%1'").arg(cs.server())));
        raiseFirst(core_->errors);
    }
    const Outcome opened = provider->open(cs, core_->settings);
    if (opened.failed) {
        // A failure that brings no error of its own is given a lost-connection error, so that
        // there is one to raise.
        core_->report(opened.errors.empty() ? std::vector<DbError>{lostConnectionError({})} : opened.errors);
        raiseFirst(core_->errors);
    }
    core_->provider = std::move(provider);
    core_->defaultDatabase = cs.database();
    core_->open = true;
    if (core_->faults)
        core_->faults->reconnected();
}

void Connection::Close()
{
    if (!core_->open)
        throw VbError(hr::ObjectClosed, QStringLiteral("No se permite realizar la operación si el objeto está cerrado."),
                      QStringLiteral("ADODB.Connection"));
    // The closed provider object stays in the core until the next successful Open replaces it,
    // which is why other methods test the open flag too.
    core_->provider->close();
    core_->open = false;
}

int Connection::State() const { return core_->open ? ado::adStateOpen : ado::adStateClosed; }

void Connection::setCommandTimeout(int seconds)
{
    // Stored first, so the value also serves a later Open, which hands the settings to the new
    // provider; an existing provider gets it at once. The other setters work the same way.
    core_->settings.commandTimeout = seconds;
    if (core_->provider)
        core_->provider->applySettings(core_->settings);
}

void Connection::setClock(std::function<QDateTime()> clock)
{
    core_->settings.clock = std::move(clock);
    if (core_->provider)
        core_->provider->applySettings(core_->settings);
}

void Connection::setBusyTimeout(int seconds)
{
    core_->settings.busyTimeout = seconds;
    if (core_->provider)
        core_->provider->applySettings(core_->settings);
}

void Connection::setBusyNotice(std::function<void(int waitedMs, int limitMs)> notice)
{
    core_->settings.busyNotice = std::move(notice);
    if (core_->provider)
        core_->provider->applySettings(core_->settings);
}

void Connection::setMaintenanceNotice(std::function<void(int done, int total)> notice)
{
    core_->settings.maintenanceNotice = std::move(notice);
    if (core_->provider)
        core_->provider->applySettings(core_->settings);
}

void Connection::setDefaultDatabase(const QString& name)
{
    if (!core_->usable())
        raiseFirst(core_->errors);
    const Outcome used = core_->provider->useDatabase(name);
    if (used.failed) {
        core_->report(used.errors);
        raiseFirst(core_->errors);
    }
    // Reached only after the provider has switched, so a failed change keeps the former name.
    core_->defaultDatabase = name.trimmed();
}

// A closed connection or a failed statement does not throw here: the caller must look at ok, and
// the details are in the core's errors.
ExecResult Connection::Execute(const QString& text, int options)
{
    ExecResult r;
    core_->beginStatement();
    if (!core_->usable()) {
        r.ok = false;
        return r;
    }
    // For example, 132 (128 + 4) masks to 4 and calls a procedure. A negative option such as -1 is
    // left alone, since the mask would turn it into 255.
    const int kind = options < 0 ? options : (options & 0xFF);   // adExecuteNoRecords and the like ride in the high bits
    ExecOutcome out = kind == ado::adCmdStoredProc ? core_->provider->callProcedure(text)
                                                   : core_->provider->execute(text, false);
    // Reported whether or not the statement failed, so errors that come with a success are passed
    // on too.
    core_->report(out.errors);
    r.ok = !out.failed;
    r.recordsAffected = out.rowsAffected;
    if (out.rows) {
        r.recordset = std::make_shared<Recordset>();
        r.recordset->attach(core_, std::move(out.rows), text, ado::adOpenForwardOnly, ado::adLockReadOnly);
    }
    return r;
}

// ok is not handed on: a null recordset means either a statement without rows or a failure.
std::shared_ptr<Recordset> Connection::Execute(const QString& text, long& recordsAffected, int options)
{
    ExecResult r = Execute(text, options);
    recordsAffected = r.recordsAffected;
    return r.recordset;
}

std::shared_ptr<Recordset> Connection::OpenSchema(int schema, const std::vector<QString>& criteria)
{
    if (!core_->usable())
        raiseFirst(core_->errors);
    // The criteria follow ADO's order: catalog, schema, table, then the table type or the column
    // name. Only the table goes to the provider; the fourth is matched below against each row's
    // fourth value, ignoring letter case.
    const QString table = criteria.size() > 2 ? criteria[2] : QString();
    ResultSet rs;
    const Outcome read = core_->provider->openSchema(schema, table, rs);
    if (read.failed) {
        core_->report(read.errors);
        raiseFirst(core_->errors);
    }
    if (schema == ado::adSchemaTables && criteria.size() > 3 && !criteria[3].isEmpty()) {
        std::vector<std::vector<Variant>> kept;
        for (auto& row : rs.rows)
            if (row[3].toText().compare(criteria[3], Qt::CaseInsensitive) == 0)
                kept.push_back(std::move(row));
        rs.rows = std::move(kept);
    }
    if (schema == ado::adSchemaColumns && criteria.size() > 3 && !criteria[3].isEmpty()) {
        std::vector<std::vector<Variant>> kept;
        for (auto& row : rs.rows)
            if (row[3].toText().compare(criteria[3], Qt::CaseInsensitive) == 0)
                kept.push_back(std::move(row));
        rs.rows = std::move(kept);
    }
    auto out = std::make_shared<Recordset>();
    out->attach(core_, std::move(rs), QString(), ado::adOpenStatic, ado::adLockReadOnly);
    return out;
}

void Connection::beginSharedReads()
{
    if (core_->provider)
        core_->provider->beginSharedReads();
}

void Connection::endSharedReads()
{
    if (core_->provider)
        core_->provider->endSharedReads();
}

void Connection::releaseReadSnapshot()
{
    if (core_->provider)
        core_->provider->releaseReadSnapshot();
}

SharedReads::SharedReads(Connection& cn) : core_(cn.core()), provider_(core_->provider.get())
{
    if (core_->provider)
        core_->provider->beginSharedReads();
}

SharedReads::~SharedReads()
{
    // The address is only compared, never followed: if the connection was reopened with another
    // provider in the meantime, that one must not receive an end without its begin.
    if (core_->provider && core_->provider.get() == provider_)
        core_->provider->endSharedReads();
}

std::optional<Variant> Connection::serverNow()
{
    // A closed connection, or a test's faults, make the read fail or count it: those are left to it.
    if (!core_->open || !core_->provider || !core_->provider->isOpen() || core_->faults)
        return std::nullopt;
    return core_->provider->serverNow();
}

int Connection::transactionCount() const
{
    // The open flag is tested because Close leaves the provider in place; a closed connection
    // counts 0.
    return core_->provider && core_->open ? core_->provider->transactionCount() : 0;
}

} // namespace platform::db
