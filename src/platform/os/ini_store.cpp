/*
 * Treats the settings file as a list of text lines and edits those directly, with no parsed model,
 * so comments, blank lines and unknown text survive a write. Reading and writing both go through
 * load, which reuses remembered lines while the file's version is unchanged, and locate, which
 * finds the section and key. A write changes or inserts its line, replaces the whole file and then
 * drops the remembered lines. That memo is keyed by path and shared by the IniStore objects of the
 * process.
 */
#include "platform/os/ini_store.h"

#include "platform/basic/error.h"
#include "platform/os/file_version.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QSaveFile>

#include <optional>

namespace platform::os {

namespace {

constexpr QChar Quote = u'"';

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

bool enclosedInQuotes(const QString& s)
{
    return s.size() >= 2 && s.front() == Quote && s.back() == Quote;
}

// Quotes are added where reading would otherwise change the value, by trimming its blanks or
// removing its own quotes. A value "a" that includes its quotes is stored as ""a"", and
// decodeValue takes off the outer pair only.
QString encodeValue(const QString& v)
{
    if (trimBlanks(v) != v || enclosedInQuotes(v))
        return Quote + v + Quote;
    return v;
}

QString decodeValue(const QString& raw)
{
    const QString t = trimBlanks(raw);
    return enclosedInQuotes(t) ? t.mid(1, t.size() - 2) : t;
}

// Section name of a header line, nullopt for any other line.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    // The first "]" closes the name and whatever follows is ignored: "[Caja] x" names "Caja".
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(t.mid(1, close - 1));
}

bool isComment(const QString& line)
{
    const QString t = trimBlanks(line);
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Key of a "Key=Value" line, nullopt for any other line.
std::optional<QString> keyOf(const QString& line)
{
    if (isComment(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return trimBlanks(line.left(eq));
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

struct Found {
    qsizetype header = -1;   // index of the section's header line
    qsizetype end = -1;      // one past its last line
    qsizetype keyLine = -1;  // index of the key's line, -1 when absent
};

// Searches the first section of that name, and takes the first matching key in it. With the lines
// "[A]", "x=1", "", "[B]", looking for "X" in "a" gives header 0, end 3 and keyLine 1. When the
// section is missing all three stay -1.
Found locate(const QStringList& lines, const QString& section, const QString& key)
{
    Found f;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto s = sectionOf(lines[i]);
        if (!s)
            continue;
        // Tested before the name is compared, so that a second section of the same name ends the
        // first one and does not take its place.
        if (f.header >= 0) {
            f.end = i;
            break;
        }
        if (s->compare(section, Qt::CaseInsensitive) == 0)
            f.header = i;
    }
    if (f.header < 0)
        return f;
    if (f.end < 0)
        f.end = lines.size();
    for (qsizetype i = f.header + 1; i < f.end; ++i) {
        const auto k = keyOf(lines[i]);
        if (k && k->compare(key, Qt::CaseInsensitive) == 0) {
            f.keyLine = i;
            break;
        }
    }
    return f;
}

// The lines of the files read lately: some settings are read at every voucher,
// and the files seldom change.
VersionedMemo<QStringList>& linesRead()
{
    static VersionedMemo<QStringList> m;
    return m;
}

} // namespace

IniStore::IniStore(QString store) : store_(std::move(store)) {}

QString IniStore::path() const
{
    if (store_.contains(u'/'))
        return store_;
    return dataFile(store_);
}

QStringList IniStore::load() const
{
    const QString file = path();
    // Taken before reading and compared with the version afterwards, so lines read while the file
    // was changing are not remembered.
    const std::optional<FileVersion> before = fileVersion(file);
    if (before) {
        if (std::optional<QStringList> lines = linesRead().find(file, *before))
            return *lines;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        linesRead().forget(file);
        return {};
    }
    QString text = QString::fromUtf8(f.readAll());
    // A byte order mark left in place would stick to the first line and hide a section header
    // there.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A final newline leaves an empty last element: "a=1\n" splits into "a=1" and "". Unless it is
    // dropped, each write would add one more blank line, since write ends the file with its own
    // newline.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    linesRead().keep(file, before, fileVersion(file), lines);
    return lines;
}

QString IniStore::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QStringList lines = load();
    const Found f = locate(lines, trimBlanks(section), trimBlanks(key));
    if (f.keyLine < 0)
        return defaultValue;
    const QString& line = lines[f.keyLine];
    // Cut at the first "=", so the value may contain others: "k=a=b" reads "a=b".
    return decodeValue(line.mid(line.indexOf(u'=') + 1));
}

QStringList IniStore::sections() const
{
    QStringList found;
    for (const QString& line : load())
        if (const auto s = sectionOf(line))
            found << *s;
    return found;
}

QStringList IniStore::keys(const QString& section) const
{
    const QStringList lines = load();
    const Found f = locate(lines, trimBlanks(section), QString());
    QStringList found;
    for (qsizetype i = f.header + 1; f.header >= 0 && i < f.end; ++i)
        if (const auto k = keyOf(lines[i]); k && !k->isEmpty())
            found << *k;
    return found;
}

void IniStore::write(const QString& section, const QString& key, const QString& value)
{
    const QString sec = trimBlanks(section);
    const QString k = trimBlanks(key);
    // A key line that begins like a comment or a section header would never read back as
    // that key (and a header would take the lines after it into another section).
    const bool keyReadsAsOtherLine = k.startsWith(u';') || k.startsWith(u'#') || k.startsWith(u'[');
    if (sec.isEmpty() || k.isEmpty() || hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(value)
        || k.contains(u'=') || keyReadsAsOtherLine || sec.contains(u']'))
        raiseError(vberr::InvalidCall, QStringLiteral("IniStore"));

    QStringList lines = load();
    const Found f = locate(lines, sec, k);
    const QString encoded = encodeValue(value);
    if (f.keyLine >= 0) {
        // The key keeps the spelling the file already has, and blanks around "=" go: writing 2
        // over "Key = 1" gives "Key=2".
        const QString& old = lines[f.keyLine];
        lines[f.keyLine] = trimBlanks(old.left(old.indexOf(u'='))) + u'=' + encoded;
    } else if (f.header >= 0) {
        qsizetype at = f.end;
        while (at > f.header + 1 && trimBlanks(lines[at - 1]).isEmpty())
            --at;
        lines.insert(at, k + u'=' + encoded);
    } else {
        if (!lines.isEmpty() && !trimBlanks(lines.back()).isEmpty())
            lines.append(QString());
        lines.append(u'[' + sec + u']');
        lines.append(k + u'=' + encoded);
    }

    const QString file = path();
    QSaveFile out(file);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        // Narrowed before any byte is written, so the contents do not sit in a temporary file that
        // others could read.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();
        // After a short write commit is not reached, and the old file stays as it was.
        ok = out.write(bytes) == bytes.size() && out.commit();
    }
    // Whatever happened to the file, its remembered lines are not its lines any more.
    linesRead().forget(file);
    if (!ok)
        throw VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo"), QStringLiteral("IniStore"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace platform::os
