#include "platform/db/embedded_procedures.h"

#include <QHash>
#include <mutex>
#include <shared_mutex>

namespace platform::db {

namespace d = dialect;

namespace {

struct ProcedureRegistry {
    std::shared_mutex lock;
    QHash<QString, EmbeddedProcedure> bodies;
};

// Built on first use, so that a registration made while other files are still being
// initialised finds it ready.
ProcedureRegistry& procedureRegistry()
{
    static ProcedureRegistry r;
    return r;
}

QString key(const QString& name) { return name.section(QLatin1Char('.'), -1).trimmed().toCaseFolded(); }

} // namespace

void registerEmbeddedProcedure(const QString& name, EmbeddedProcedure body)
{
    if (!body) {
        unregisterEmbeddedProcedure(name);
        return;
    }
    ProcedureRegistry& r = procedureRegistry();
    std::unique_lock guard(r.lock);
    r.bodies.insert(key(name), std::move(body));
}

void unregisterEmbeddedProcedure(const QString& name)
{
    ProcedureRegistry& r = procedureRegistry();
    std::unique_lock guard(r.lock);
    r.bodies.remove(key(name));
}

EmbeddedProcedure findEmbeddedProcedure(const QString& name)
{
    ProcedureRegistry& r = procedureRegistry();
    std::shared_lock guard(r.lock);
    // A copy: the body runs outside the lock, and may itself register or look up names.
    return r.bodies.value(key(name));
}

std::optional<QDate> procedureDateArgument(const d::Value& v)
{
    QString t;
    if (const auto* s = std::get_if<QString>(&v))
        t = *s;
    else if (const auto* i = std::get_if<std::int64_t>(&v))
        t = QString::number(*i);
    else
        return std::nullopt;
    try {
        const QString canon = d::parseDateText(t);
        return QDate::fromString(canon.left(10), QStringLiteral("yyyy-MM-dd"));
    } catch (const d::TsqlError&) {
        // The dialect hands date parameters over already canonical, which DATEFORMAT dmy
        // would not read back.
        const QDate direct = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (direct.isValid())
            return direct;
        return std::nullopt;
    }
}

DbError dialectServerError(const d::Error& e)
{
    DbError out = serverError(e.native, e.description);
    if (!e.sqlState.isEmpty())
        out.SQLState = e.sqlState;
    return out;
}

} // namespace platform::db
