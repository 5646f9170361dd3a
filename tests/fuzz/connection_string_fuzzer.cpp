// ADO connection strings. The contracts:
//  - a property written as "Key=" + quoteValue(value) + ";" reads back as that value,
//    whatever characters the value holds (passwords hold ";", quotes and blanks);
//  - a property given with set() reads back under each of its aliases, others unchanged;
//  - the redacted text is a connection string itself: read again, it redacts to the
//    same text, and it never shows a password.
// The input is read twice: as a whole connection string, and as properties to write.

#include "fuzz_support.h"

#include "platform/db/connection_string.h"

#include <QStringList>

#include <vector>

using platform::db::ConnectionString;

namespace {

// The keys the program reads, their aliases, and others.
const QStringList& keys()
{
    static const QStringList k = {
        QStringLiteral("Provider"), QStringLiteral("Server"), QStringLiteral("Data Source"), QStringLiteral("Address"),
        QStringLiteral("Addr"), QStringLiteral("Database"), QStringLiteral("Initial Catalog"), QStringLiteral("UId"),
        QStringLiteral("User Id"), QStringLiteral("User"), QStringLiteral("User ID"), QStringLiteral("Pwd"),
        QStringLiteral("Password"), QStringLiteral("Persist Security Info"), QStringLiteral("Connect Timeout"),
        QStringLiteral("App"), QStringLiteral("Extended Properties"),
    };
    return k;
}

// Which of the keys above name the same property.
int groupOf(const QString& key)
{
    static const QList<QStringList> groups = {
        {QStringLiteral("Server"), QStringLiteral("Data Source"), QStringLiteral("Address"), QStringLiteral("Addr")},
        {QStringLiteral("Database"), QStringLiteral("Initial Catalog")},
        {QStringLiteral("UId"), QStringLiteral("User Id"), QStringLiteral("User"), QStringLiteral("User ID")},
        {QStringLiteral("Pwd"), QStringLiteral("Password")},
    };
    for (int g = 0; g < groups.size(); ++g)
        for (const auto& k : groups[g])
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return g;
    return -1;
}

bool sameProperty(const QString& a, const QString& b)
{
    const int g = groupOf(a);
    return g >= 0 ? g == groupOf(b) : a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isPasswordKey(const QString& key)
{
    return key.contains(QStringLiteral("Password"), Qt::CaseInsensitive) || key.compare(QStringLiteral("Pwd"), Qt::CaseInsensitive) == 0;
}

void checkRedacted(const ConnectionString& cs, const QString& text)
{
    const QString once = cs.redacted();
    const ConnectionString again = ConnectionString::parse(once);
    FUZZ_CHECK(again.redacted() == once, text + QStringLiteral("\n  redacted: ") + once + QStringLiteral("\n  then: ")
                                             + again.redacted());
    for (const QString& k : {QStringLiteral("Pwd"), QStringLiteral("Password")})
        if (cs.has(k))
            FUZZ_CHECK(again.value(k) == QStringLiteral("***"), text + QStringLiteral("\n  redacted: ") + once);
    for (const QString& k : keys()) {
        if (isPasswordKey(k))
            continue;
        FUZZ_CHECK(again.has(k) == cs.has(k) && again.value(k) == cs.value(k),
                   k + QStringLiteral(" of ") + text + QStringLiteral("\n  redacted: ") + once);
    }
    // The derived properties come from the same values.
    FUZZ_CHECK(again.isEmbedded() == cs.isEmbedded() && again.embeddedFolder() == cs.embeddedFolder(), text);
    cs.embeddedFile(cs.database());
}

// set() gives the property the value under every alias and leaves the others alone.
void checkSet(ConnectionString cs, fuzz::Bytes& in, const QString& text)
{
    static const QString alphabet = QStringLiteral(" ;=\"'ab");
    for (int n = 0; n < 4 && !in.empty(); ++n) {
        const std::uint8_t k = in.byte();
        QString key = keys()[k % keys().size()];
        if (k & 0x80)
            key = key.toLower();
        const QString value = in.pick(alphabet, 6);
        QList<QString> before;
        for (const QString& other : keys())
            before << cs.value(other);
        cs.set(key, value);
        FUZZ_CHECK(cs.has(key) && cs.value(key) == value,
                   key + QStringLiteral(" set to [") + value + QStringLiteral("] reads [") + cs.value(key)
                       + QStringLiteral("] in ") + text);
        for (qsizetype o = 0; o < keys().size(); ++o) {
            if (sameProperty(keys()[o], key))
                FUZZ_CHECK(cs.value(keys()[o]) == value, keys()[o] + QStringLiteral(" after setting ") + key);
            else
                FUZZ_CHECK(cs.value(keys()[o]) == before[o], keys()[o] + QStringLiteral(" changed by setting ") + key);
        }
    }
    checkRedacted(cs, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString whole = fuzz::text(data, size);
    checkRedacted(ConnectionString::parse(whole), whole);
    fuzz::Bytes in(data, size);

    // Properties written by the rule, then read back.
    static const QString alphabet = QStringLiteral(" ;=\"'\t\\ab;\"='  x\u00a0\u00f1\r\n[]{}");
    struct Prop { QString key; QString value; };
    std::vector<Prop> props;
    QString text;
    while (!in.empty() && props.size() < 8) {
        const std::uint8_t k = in.byte();
        QString key = keys()[k % keys().size()];
        if (k & 0x80)
            key = key.toUpper();
        if (k & 0x40)
            key = QStringLiteral("  ") + key + QLatin1Char(' ');
        const QString value = (k & 0x20) ? in.chunk(24) : in.pick(alphabet, 12);
        props.push_back({key.trimmed(), value});
        text += key + QLatin1Char('=') + ConnectionString::quoteValue(value) + QLatin1Char(';');
    }
    const ConnectionString cs = ConnectionString::parse(text);
    for (size_t i = 0; i < props.size(); ++i) {
        // The first of several writes of one property is the one that reads.
        bool first = true;
        for (size_t j = 0; j < i; ++j)
            first = first && !sameProperty(props[j].key, props[i].key);
        if (!first)
            continue;
        FUZZ_CHECK(cs.has(props[i].key), text);
        FUZZ_CHECK(cs.value(props[i].key) == props[i].value,
                   props[i].key + QStringLiteral(" written as [") + props[i].value + QStringLiteral("] reads [")
                       + cs.value(props[i].key) + QStringLiteral("] from ") + text);
    }
    checkRedacted(cs, text);
    checkSet(cs, in, text);
    return 0;
}
