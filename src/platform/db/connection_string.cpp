#include "platform/db/connection_string.h"

#include <QDir>

namespace platform::db {

namespace {

bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QStringList& aliases(const QString& key)
{
    static const QList<QStringList> groups = {
        {QStringLiteral("Server"), QStringLiteral("Data Source"), QStringLiteral("Address"), QStringLiteral("Addr")},
        {QStringLiteral("Database"), QStringLiteral("Initial Catalog")},
        {QStringLiteral("UId"), QStringLiteral("User Id"), QStringLiteral("User"), QStringLiteral("User ID")},
        {QStringLiteral("Pwd"), QStringLiteral("Password")},
    };
    for (const auto& g : groups)
        for (const auto& k : g)
            if (sameKey(k, key))
                return g;
    static thread_local QStringList single;
    single = QStringList{key};
    return single;
}

bool isPasswordKey(const QString& key)
{
    return sameKey(key, QStringLiteral("Pwd")) || sameKey(key, QStringLiteral("Password"))
        || key.contains(QStringLiteral("Password"), Qt::CaseInsensitive);
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString cs;
    const auto parts = text.split(QLatin1Char(';'));
    for (const auto& part : parts) {
        if (part.trimmed().isEmpty())
            continue;
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) {
            cs.pairs_.emplace_back(part.trimmed(), QString());
            continue;
        }
        cs.pairs_.emplace_back(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
    }
    return cs;
}

QString ConnectionString::value(const QString& key) const
{
    const auto& names = aliases(key);
    for (const auto& [k, v] : pairs_)
        for (const auto& n : names)
            if (sameKey(k, n))
                return v;
    return {};
}

bool ConnectionString::has(const QString& key) const
{
    const auto& names = aliases(key);
    for (const auto& p : pairs_)
        for (const auto& n : names)
            if (sameKey(p.first, n))
                return true;
    return false;
}

QString ConnectionString::server() const { return value(QStringLiteral("Server")); }
QString ConnectionString::database() const { return value(QStringLiteral("Database")); }
QString ConnectionString::user() const { return value(QStringLiteral("UId")); }
QString ConnectionString::password() const { return value(QStringLiteral("Pwd")); }

bool ConnectionString::isEmbedded() const
{
    return server().startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive);
}

QString ConnectionString::embeddedFolder() const
{
    return isEmbedded() ? server().mid(7).trimmed() : QString();
}

QString ConnectionString::embeddedFile(const QString& databaseName) const
{
    if (!isEmbedded())
        return {};
    return QDir(embeddedFolder()).filePath(databaseName.trimmed() + QStringLiteral(".sqlite"));
}

QString ConnectionString::redacted() const
{
    QString out;
    for (const auto& [k, v] : pairs_) {
        out += k;
        out += QLatin1Char('=');
        out += isPasswordKey(k) ? QStringLiteral("***") : v;
        out += QLatin1Char(';');
    }
    return out;
}

} // namespace platform::db
