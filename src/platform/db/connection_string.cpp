/*
 * Turns connection text into an ordered list of key and value pairs and answers lookups, edits and
 * masked output from that list. Parsing keeps keys as written and repeated keys as separate pairs;
 * alias groups are applied later, on each lookup or change. Quotes are removed on the way in and
 * put back by quoteValue on the way out, so the stored values are always the plain ones. The
 * embedded-engine methods rest on the same lookup, through the server value.
 */
#include "platform/db/connection_string.h"

#include <QDir>

#include <algorithm>

namespace platform::db {

namespace {

bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Gives the whole group a key belongs to, so any spelling finds a pair stored under any other. A
// key outside the groups is a group of one and matches only itself, ignoring case.
QStringList aliases(const QString& key)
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
    return QStringList{key};
}

// Matches the word anywhere in the key, so a longer name such as "New Password" is masked as well.
bool isPasswordKey(const QString& key)
{
    return sameKey(key, QStringLiteral("Pwd")) || sameKey(key, QStringLiteral("Password"))
        || key.contains(QStringLiteral("Password"), Qt::CaseInsensitive);
}

} // namespace

// Never fails: text that doesn't fit the grammar is still read as keys and values, and parts with
// an empty key are dropped.
ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString cs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype fin = text.indexOf(QLatin1Char(';'), i);
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        // With "Trusted;Server=A" the ";" comes before the "=", so Trusted is stored with an empty
        // value instead of becoming part of the next key.
        if (eq < 0 || (fin >= 0 && fin < eq)) {
            // A part without "=": a key alone.
            const qsizetype end = fin < 0 ? n : fin;
            const QString key = text.mid(i, end - i).trimmed();
            if (!key.isEmpty())
                cs.pairs_.emplace_back(key, QString());
            i = end + 1;
            continue;
        }
        // From here the "=" is known to come before any ";", so a further "=" inside the value
        // stays in it: "Pwd=a=b" gives "a=b".
        const QString key = text.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && text.at(j).isSpace())
            ++j;
        QString value;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar q = text.at(j);
            qsizetype k = j + 1;
            bool closed = false;
            while (k < n) {
                if (text.at(k) == q) {
                    // A doubled quote adds one quote and moves past both, so it doesn't end the
                    // value: "a""b" inside its quotes reads as a"b.
                    if (k + 1 < n && text.at(k + 1) == q) {
                        value += q;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                value += text.at(k++);
            }
            if (closed) {
                // Anything between the closing quote and the next ";" is not part of the value.
                const qsizetype end = text.indexOf(QLatin1Char(';'), k);
                if (!key.isEmpty())
                    cs.pairs_.emplace_back(key, value);
                i = end < 0 ? n : end + 1;
                continue;
            }
            // An unclosed quote is an ordinary character, as it was before quoting existed.
        }
        // The value is taken again from the raw text, not from what the quote loop gathered:
        // Pwd="ab;UId=x gives the password "ab with its quote, and UId is still read as a key.
        const qsizetype end = fin < 0 ? n : fin;
        if (!key.isEmpty())
            cs.pairs_.emplace_back(key, text.mid(eq + 1, end - eq - 1).trimmed());
        i = end + 1;
    }
    return cs;
}

QString ConnectionString::quoteValue(const QString& value)
{
    // These are the cases parse would read back differently: a ";" would end the value, outer
    // blanks would be trimmed and a leading quote would open quoting. A quote further in is
    // harmless, so a"b is written as it is.
    const bool plain = !value.contains(QLatin1Char(';')) && value == value.trimmed()
                       && !value.startsWith(QLatin1Char('"')) && !value.startsWith(QLatin1Char('\''));
    if (plain)
        return value;
    QString out = value;
    // Inner double quotes must be doubled before the outer ones are added; a;b"c becomes "a;b""c".
    // Single quotes need nothing, since only the opening kind closes the value.
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString ConnectionString::value(const QString& key) const
{
    const auto& names = aliases(key);
    // The outer loop runs over the pairs, so their order decides and not the order of the aliases:
    // "Data Source=A;Server=B" gives A for Server.
    for (const auto& [k, v] : pairs_)
        for (const auto& n : names)
            if (sameKey(k, n))
                return v;
    return {};
}

// Tells a key present with an empty value from an absent one, which value() returns alike.
bool ConnectionString::has(const QString& key) const
{
    const auto& names = aliases(key);
    for (const auto& p : pairs_)
        for (const auto& n : names)
            if (sameKey(p.first, n))
                return true;
    return false;
}

void ConnectionString::set(const QString& key, const QString& value)
{
    const auto& names = aliases(key);
    const auto named = [&](const std::pair<QString, QString>& p) {
        for (const auto& n : names)
            if (sameKey(p.first, n))
                return true;
        return false;
    };
    auto it = std::find_if(pairs_.begin(), pairs_.end(), named);
    if (it == pairs_.end()) {
        pairs_.emplace_back(key, value);
        return;
    }
    // The pair keeps its position and its spelling of the key. Erasing starts after it, so the
    // updated pair survives while later aliases can't reappear.
    it->second = value;
    pairs_.erase(std::remove_if(std::next(it), pairs_.end(), named), pairs_.end());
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
    // 7 is the length of "sqlite:", whose presence isEmbedded has just checked; "sqlite: data"
    // gives "data".
    return isEmbedded() ? server().mid(7).trimmed() : QString();
}

QString ConnectionString::embeddedFile(const QString& databaseName) const
{
    if (!isEmbedded())
        return {};
    return QDir(embeddedFolder()).filePath(databaseName.trimmed() + QStringLiteral(".sqlite"));
}

// Keys keep their order and spelling. Other values go through quoteValue, so a ";" inside one
// doesn't look like the start of another pair.
QString ConnectionString::redacted() const
{
    QString out;
    for (const auto& [k, v] : pairs_) {
        out += k;
        out += QLatin1Char('=');
        out += isPasswordKey(k) ? QStringLiteral("***") : quoteValue(v);
        out += QLatin1Char(';');
    }
    return out;
}

} // namespace platform::db
