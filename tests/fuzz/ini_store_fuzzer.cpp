// The INI store: a run of writes over a file that may already hold anything (stores
// are edited by hand), each value read back exactly as written, and every earlier
// write still read back after later ones. A write the store refuses must be one the
// documented rule refuses (error 5), and the rule's refusals must happen.
// Input: the first chunk is the file as found, then one operation per few bytes.

#include "fuzz_support.h"

#include "platform/basic/error.h"
#include "platform/os/ini_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

using platform::VbError;
using platform::os::IniStore;

namespace {

QString storePath()
{
    // In memory when the machine has /dev/shm: every write is an atomic replace with a
    // sync, which on a disk would make the run a disk benchmark.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/pdv-ini-fuzz-XXXXXX")
                                                                             : QDir::tempPath() + QStringLiteral("/pdv-ini-fuzz-XXXXXX"));
    return dir.filePath(QStringLiteral("fuzz.INI"));
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// The documented refusals.
bool refused(const QString& section, const QString& key, const QString& value)
{
    const QString s = trimBlanks(section), k = trimBlanks(key);
    return s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || hasLineBreak(value) || k.contains(u'=')
           || k.startsWith(u';') || k.startsWith(u'#') || k.startsWith(u'[') || s.contains(u']');
}

struct Entry {
    QString section, key, value;
};

bool same(const QString& a, const QString& b) { return trimBlanks(a).compare(trimBlanks(b), Qt::CaseInsensitive) == 0; }

QString fileText()
{
    QFile f(storePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const QString path = storePath();
    QFile::remove(path);
    const QString initial = in.chunk(120);
    if (!initial.isEmpty()) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(initial.toUtf8());
    }

    // Names and values drawn from the characters an INI line gives meaning to.
    static const QString names = QStringLiteral("ab  [];#=\t\"Ññ\r\nAB\u00a0ß");
    static const QString values = QStringLiteral("ab \t\"=;[]#\u00a0\r\nñ\u20ac");
    IniStore ini(path);
    std::vector<Entry> written;
    int ops = 0;
    while (!in.empty() && ops++ < 12) {
        const std::uint8_t op = in.byte();
        Entry e;
        // Mostly a few short names, so that writes meet earlier keys and sections.
        e.section = (op & 1) ? in.pick(names, 4) : QStringLiteral("S%1").arg(op >> 6);
        e.key = (op & 2) ? in.pick(names, 4) : QStringLiteral("k%1").arg((op >> 4) & 3);
        e.value = (op & 4) ? in.chunk(16) : in.pick(values, 6);
        if (op & 8)
            e.key = e.key.toUpper();

        bool threw = false;
        try {
            ini.write(e.section, e.key, e.value);
        } catch (const VbError& err) {
            FUZZ_CHECK(err.Number() == 5, QStringLiteral("error %1 writing [%2] %3").arg(err.Number()).arg(e.section, e.key));
            threw = true;
        }
        FUZZ_CHECK(threw == refused(e.section, e.key, e.value),
                   QStringLiteral("write [%1] %2 = %3 %4").arg(e.section, e.key, e.value,
                                                                threw ? QStringLiteral("refused") : QStringLiteral("accepted")));
        if (threw)
            continue;
        for (auto it = written.begin(); it != written.end(); ++it)
            if (same(it->section, e.section) && same(it->key, e.key)) {
                written.erase(it);
                break;
            }
        written.push_back(e);

        for (const Entry& w : written) {
            const QString got = ini.read(w.section, w.key, QStringLiteral("\x01missing"));
            FUZZ_CHECK(got == w.value, QStringLiteral("[%1] %2 written as [%3] reads [%4]; file:\n%5")
                                           .arg(w.section, w.key, w.value, got, fileText()));
        }
    }
    return 0;
}
