// Writes the seed corpus of the SQL fuzz targets: the schema files (each batch, and
// each statement of it as the batch splitter cuts it) and the SQL texts the code and
// its tests write, read out of their C++ string literals. Texts built from pieces keep
// the literal pieces, with a name standing where the code splices a value.
//
//   sql_seed_maker <repository root> <output folder>
//
// The output folder gets one file per distinct text, named by its hash.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <cstdio>

namespace d = platform::db::dialect;
namespace lex = platform::db::dialect::lex;

namespace {

constexpr qsizetype kMaxSeed = 8192;   // longer texts only slow the first pass over the corpus

QSet<QByteArray> written;
QString outDir;

void keep(const QString& text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty() || bytes.size() > kMaxSeed || written.contains(bytes))
        return;
    written.insert(bytes);
    QFile f(outDir + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A batch, and each of its statements.
void emitBatch(const QString& batch)
{
    keep(batch);
    try {
        for (const auto& seg : lex::splitBatch(batch, lex::tokenize(batch)))
            keep(seg.source);
    } catch (const d::TsqlError&) {
    }
}

// ---------------------------------------------------------------- C++ string literals

struct Literal {
    QString value;
    qsizetype begin = 0;   // the literal's text in the file, quotes and prefix included
    qsizetype end = 0;
};

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The value of an ordinary literal from just after its opening quote; i ends past the closing one.
QString ordinary(const QString& s, qsizetype& i)
{
    QString v;
    while (i < s.size() && s[i] != u'"' && s[i] != u'\n') {
        if (s[i] != u'\\' || i + 1 >= s.size()) {
            v += s[i++];
            continue;
        }
        const QChar e = s[i + 1];
        i += 2;
        switch (e.unicode()) {
        case u'n': v += u'\n'; break;
        case u'r': v += u'\r'; break;
        case u't': v += u'\t'; break;
        case u'0': v += QChar(0); break;
        case u'x': case u'u': case u'U': {
            const int digits = e == u'x' ? 2 : e == u'u' ? 4 : 8;
            uint code = 0;
            for (int k = 0; k < digits && i < s.size() && hexValue(s[i]) >= 0; ++k)
                code = code * 16 + uint(hexValue(s[i++]));
            v += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            break;
        }
        default: v += e;   // \\ \" \' and anything else stands for itself
        }
    }
    ++i;
    return v;
}

std::vector<Literal> literals(const QString& s)
{
    std::vector<Literal> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c == u'/' && i + 1 < n && s[i + 1] == u'/') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        if (c == u'\'') {   // a character literal (or a digit separator: skipped the same way)
            qsizetype j = i + 1;
            while (j < n && j < i + 12 && s[j] != u'\'' && s[j] != u'\n')
                j += s[j] == u'\\' ? 2 : 1;
            i = j < n && s[j] == u'\'' ? j + 1 : i + 1;
            continue;
        }
        if (c != u'"') {
            ++i;
            continue;
        }
        // A prefix (u8, u, U, L) and R belong to the literal.
        qsizetype begin = i;
        bool raw = false;
        if (begin > 0 && s[begin - 1] == u'R') {
            raw = true;
            --begin;
        }
        while (begin > 0 && (s[begin - 1] == u'u' || s[begin - 1] == u'8' || s[begin - 1] == u'U' || s[begin - 1] == u'L'))
            --begin;
        if (begin > 0 && (s[begin - 1].isLetterOrNumber() || s[begin - 1] == u'_'))
            raw = false, begin = i;   // the quote ends an identifier-like word: not a prefix
        Literal lit;
        lit.begin = begin;
        if (raw) {
            const qsizetype open = s.indexOf(u'(', i + 1);
            if (open < 0) break;
            const QString close = QLatin1Char(')') + s.mid(i + 1, open - i - 1) + QLatin1Char('"');
            const qsizetype e = s.indexOf(close, open + 1);
            if (e < 0) break;
            lit.value = s.mid(open + 1, e - open - 1);
            i = e + close.size();
        } else {
            ++i;
            lit.value = ordinary(s, i);
        }
        lit.end = i;
        out.push_back(std::move(lit));
    }
    return out;
}

// What stands between two literals of one expression: nothing (adjacent literals, "+",
// the Qt wrappers), a spliced value, or the end of the expression.
enum class Gap { Join, Value, End };

Gap gapKind(const QString& s, qsizetype from, qsizetype to)
{
    QString g = s.mid(from, to - from);
    g.remove(QLatin1String("::"));   // qualified names of the code that splices a value
    for (const QChar c : {u',', u';', u'{', u'}', u'?', u':'})
        if (g.contains(c))
            return Gap::End;
    for (const char* w : {"QStringLiteral", "QLatin1StringView", "QLatin1String", "QString", "+", "(", ")"})
        g.remove(QLatin1String(w));
    return g.trimmed().isEmpty() ? Gap::Join : Gap::Value;
}

bool looksLikeSql(const QString& text)
{
    static const QStringList starts = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                       QStringLiteral("DELETE"), QStringLiteral("IF "), QStringLiteral("IF("),
                                       QStringLiteral("EXEC"), QStringLiteral("BEGIN TRAN"), QStringLiteral("COMMIT"),
                                       QStringLiteral("ROLLBACK"), QStringLiteral("CREATE "), QStringLiteral("ALTER "),
                                       QStringLiteral("DROP "), QStringLiteral("SET "), QStringLiteral("KQ_"),
                                       QStringLiteral("SP_"), QStringLiteral("TRUNCATE")};
    const QString t = text.trimmed();
    for (const auto& w : starts)
        if (t.startsWith(w, Qt::CaseInsensitive))
            return true;
    return false;
}

void emitCodeTexts(const QString& path)
{
    const QString s = readFile(path);
    const std::vector<Literal> lits = literals(s);
    QString text;
    for (size_t k = 0; k < lits.size(); ++k) {
        if (k > 0) {
            const Gap g = gapKind(s, lits[k - 1].end, lits[k].begin);
            if (g == Gap::End) {
                if (looksLikeSql(text))
                    keep(text);
                text.clear();
            } else if (g == Gap::Value) {
                text += QStringLiteral("X1");
            }
        }
        text += lits[k].value;
    }
    if (looksLikeSql(text))
        keep(text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <repository root> <output folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    QDirIterator schema(root + QStringLiteral("/schema"), {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (schema.hasNext())
        for (const QString& batch : d::splitSchemaFile(readFile(schema.next())))
            emitBatch(batch);

    for (const QString& dir : {QStringLiteral("/src"), QStringLiteral("/tests")}) {
        QDirIterator code(root + dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                          QDirIterator::Subdirectories);
        while (code.hasNext()) {
            const QString path = code.next();
            if (!path.contains(QLatin1String("/tests/fuzz/")))
                emitCodeTexts(path);
        }
    }
    std::printf("sql_seed_maker: %lld seeds in %s\n", static_cast<long long>(written.size()), argv[2]);
    return 0;
}
