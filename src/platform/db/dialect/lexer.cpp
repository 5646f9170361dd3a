#include "platform/db/dialect/lexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <string_view>

namespace platform::db::dialect::lex {

// Name characters below 0x80, looked up instead of tested one range at a time.
static constexpr std::array<bool, 128> kAsciiNameChar = [] {
    std::array<bool, 128> t{};
    for (char16_t u = 0; u < 128; ++u)
        t[u] = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
               || u == u'@' || u == u'#' || u == u'$';
    return t;
}();

static inline bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)   // the usual case, without the Unicode tables
        return kAsciiNameChar[u];
    return c.isLetterOrNumber();
}

// One shared copy of each distinct token text of a batch: names, numbers and values
// repeat from statement to statement (the same key in every row of a voucher), and a
// look-up costs less than allocating, copying and later freeing another copy.
class TextInterner {
public:
    // A batch repeats a few hundred distinct texts at most; the table stays small (a large
    // one costs more to clear and to page in than the copies it saves).
    explicit TextInterner(qsizetype sourceSize)
    {
        size_t n = 64;
        while (n < size_t(sourceSize / 16) && n < 1024)
            n <<= 1;
        slots_.resize(n);
        mask_ = n - 1;
    }

    QString get(const QString& s, qsizetype from, qsizetype len)
    {
        const char16_t* const p = reinterpret_cast<const char16_t*>(s.constData()) + from;
        size_t h = 2166136261u;
        for (qsizetype k = 0; k < len; ++k)
            h = (h ^ p[k]) * 16777619u;
        for (size_t at = h & mask_;; at = (at + 1) & mask_) {
            QString& slot = slots_[at];
            if (slot.isNull()) {
                if (used_ * 2 >= slots_.size())   // kept at most half full; beyond that, plain copies
                    return s.mid(from, len);
                ++used_;
                slot = s.mid(from, len);
                return slot;
            }
            if (slot.size() == len && std::equal(p, p + len, reinterpret_cast<const char16_t*>(slot.constData())))
                return slot;
        }
    }

private:
    std::vector<QString> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

// Reads a delimited literal from just after its opening delimiter up to `close`; a
// doubled `close` stands for itself. Copies whole runs between doubled delimiters
// rather than character by character. False when the text ends first.
static bool readDelimited(const QString& s, qsizetype& i, QChar close, QString& value, TextInterner* interner = nullptr)
{
    const qsizetype n = s.size();
    qsizetype run = i;
    for (; i < n; ++i) {
        if (s[i] != close)
            continue;
        if (value.isEmpty() && !(i + 1 < n && s[i + 1] == close)) {   // no doubled delimiter: one copy
            if (i > run)
                value = interner ? interner->get(s, run, i - run) : s.mid(run, i - run);
            ++i;
            return true;
        }
        value += QStringView(s).mid(run, i - run);
        if (i + 1 < n && s[i + 1] == close) {
            value += close;
            run = ++i + 1;
            continue;
        }
        ++i;
        return true;
    }
    value += QStringView(s).mid(run, n - run);
    return false;
}

// Advances past a delimited literal without copying it; false when the text ends first.
static bool skipDelimited(const QString& s, qsizetype& i, QChar close)
{
    const qsizetype n = s.size();
    for (; i < n; ++i) {
        if (s[i] != close)
            continue;
        if (i + 1 < n && s[i + 1] == close) {
            ++i;
            continue;
        }
        ++i;
        return true;
    }
    return false;
}

qsizetype blanksEnd(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n') && s[i] != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            if (e < 0)
                return -1;
            i = e + 2;
            continue;
        }
        break;
    }
    return i;
}

// End of the number whose first character is at i (a digit, or a point before one).
static qsizetype numberEnd(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n && s[i].isDigit()) ++i;
    if (i < n && s[i] == QLatin1Char('.')) { ++i; while (i < n && s[i].isDigit()) ++i; }
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) ++j;
        if (j < n && s[j].isDigit()) {
            i = j;
            while (i < n && s[i].isDigit()) ++i;
        }
    }
    return i;
}

qsizetype literalEnd(const QString& s, qsizetype i, Tok& kind, bool& national)
{
    const qsizetype n = s.size();
    if (i >= n)
        return -1;
    const QChar c = s[i];
    national = (c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\'');
    if (c == QLatin1Char('\'') || national) {
        kind = Tok::String;
        i += national ? 2 : 1;
        return skipDelimited(s, i, QLatin1Char('\'')) ? i : -1;
    }
    if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
        kind = Tok::Number;
        return numberEnd(s, i);
    }
    return -1;
}

// The one scanner: token boundaries are decided here for tokenize() and for shapeOf(), and
// the known statement forms read their literals and the blanks between them as it does.
// With Values it hands the sink each token's text; without, only its kind and bounds.
template <bool Values, class Sink>
static void scanTokens(const QString& s, Sink&& push, TextInterner* interner = nullptr)
{
    auto textOf = [&](qsizetype from, qsizetype to) {
        if constexpr (Values)
            return interner ? interner->get(s, from, to - from) : s.mid(from, to - from);
        else
            return QString();
    };
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        i = blanksEnd(s, i);
        if (i < 0)
            throw TsqlError(makeError(113, QStringLiteral("Falta la marca de fin de comentario '*/'.")));
        if (i >= n)
            break;
        const QChar c = s[i];
        const qsizetype start = i;
        const bool national = (c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\'');
        if (c == QLatin1Char('\'') || national || c == QLatin1Char('[') || c == QLatin1Char('"')) {
            const Tok kind = c == QLatin1Char('[') || c == QLatin1Char('"') ? Tok::QName : Tok::String;
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : kind == Tok::QName ? QLatin1Char('"')
                                                                                              : QLatin1Char('\'');
            i += national ? 2 : 1;
            QString v;
            bool closed;
            if constexpr (Values) {
                closed = readDelimited(s, i, close, v, interner);
            } else {
                const qsizetype from = i;
                closed = skipDelimited(s, i, close);
                if (!closed)
                    readDelimited(s, i = from, close, v);   // only for the message
            }
            if (!closed)
                throw TsqlError(makeError(105, QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres '%1'.").arg(v)));
            push(kind, std::move(v), start, i, national);
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            i = numberEnd(s, i);
            push(Tok::Number, textOf(start, i), start, i, false);
            continue;
        }
        if (c == QLatin1Char('#')) {
            // Jet's #date# literal: a closing # on the same line around date characters.
            qsizetype j = i + 1;
            while (j < n && s[j] != QLatin1Char('#') && s[j] != QLatin1Char('\n') && s[j] != QLatin1Char('\r'))
                ++j;
            if (j < n && s[j] == QLatin1Char('#')) {
                const QStringView inner = QStringView(s).mid(i + 1, j - i - 1);
                if (inner.contains(QLatin1Char('/')) || inner.contains(QLatin1Char(':'))
                    || inner.contains(QLatin1Char('-')) || inner.contains(QLatin1Char(' '))) {
                    i = j + 1;
                    push(Tok::JetDate, textOf(start, i), start, i, false);
                    continue;
                }
            }
        }
        if (c == QLatin1Char('@')) {
            while (i < n && isNameChar(s[i])) ++i;
            push(Tok::Variable, textOf(start, i), start, i, false);
            continue;
        }
        if (isNameChar(c)) {
            while (i < n && isNameChar(s[i])) ++i;
            push(Tok::Word, textOf(start, i), start, i, false);
            continue;
        }
        switch (c.unicode()) {
        case '(': ++i; push(Tok::LParen, Values ? QStringLiteral("(") : QString(), start, i, false); continue;
        case ')': ++i; push(Tok::RParen, Values ? QStringLiteral(")") : QString(), start, i, false); continue;
        case ',': ++i; push(Tok::Comma, Values ? QStringLiteral(",") : QString(), start, i, false); continue;
        case '.': ++i; push(Tok::Dot, Values ? QStringLiteral(".") : QString(), start, i, false); continue;
        case ';': ++i; push(Tok::Semicolon, Values ? QStringLiteral(";") : QString(), start, i, false); continue;
        default: break;
        }
        static const char* const two[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||"};
        bool matched = false;
        for (const char* op : two) {
            if (QStringView(s).mid(i, 2) == QLatin1String(op)) {
                i += 2;
                push(Tok::Op, Values ? QString(QLatin1String(op)) : QString(), start, i, false);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (QStringLiteral("=<>+-*/%&|^~").contains(c)) {
            ++i;
            push(Tok::Op, Values ? QString(c) : QString(), start, i, false);
            continue;
        }
        ++i;
        throw TsqlError(syntaxError(QString(c)));
    }
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    // Statement texts average well over four characters a token: one allocation
    // for the usual batch instead of a chain of reallocations of a large vector.
    out.reserve(size_t(s.size() / 4 + 16));
    TextInterner interner(s.size());
    scanTokens<true>(s, [&](Tok k, QString text, qsizetype start, qsizetype end, bool national) {
        Token t;
        t.kind = k;
        t.text = std::move(text);
        t.pos = start;
        t.len = end - start;
        t.national = national;
        out.push_back(std::move(t));
    }, &interner);
    return out;
}

// What the translation of a literal may depend on besides its value: its kind and,
// for a number, how literalOf and typeOf read it (integer, decimal, exponent, an
// integer too large for 64 bits).
static char16_t literalClass(QStringView raw, Tok kind, bool national)
{
    if (kind == Tok::String)
        return national ? u'N' : u'S';
    bool exponent = false;
    for (const QChar c : raw) {
        if (c == QLatin1Char('.'))
            return u'D';
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            exponent = true;
    }
    if (exponent)
        return u'E';
    if (raw.size() <= 18)   // digits only: below 10^18, always a 64-bit integer
        return u'I';
    bool ok = false;
    (void)raw.toLongLong(&ok);
    return ok ? u'I' : u'O';
}

bool shapeOfText(const QString& text, Shape& out)
{
    // Each token adds at most three characters to its own text: written straight into a
    // buffer of that bound, cut to size at the end.
    out.key.resize(4 * text.size() + 16);
    char16_t* const key = reinterpret_cast<char16_t*>(out.key.data());
    qsizetype at = 0;
    out.tokenPos.clear();
    out.tokenPos.reserve(size_t(text.size() / 4 + 16));
    out.keyPos.clear();
    out.keyPos.reserve(size_t(text.size() / 4 + 16));
    out.literals.clear();
    out.literals.reserve(size_t(text.size() / 16 + 16));
    try {
        scanTokens<false>(text, [&](Tok k, const QString&, qsizetype start, qsizetype end, bool national) {
            out.tokenPos.push_back(start);
            out.keyPos.push_back(at);
            key[at++] = char16_t(u'A' + int(k));
            const QStringView raw = QStringView(text).mid(start, end - start);
            if (k == Tok::String || k == Tok::Number) {
                const char16_t cls = literalClass(raw, k, national);
                key[at++] = cls;
                out.literals.push_back({start, end - start, k == Tok::String, national, cls});
                return;
            }
            key[at++] = char16_t(raw.size() & 0xffff);
            key[at++] = char16_t(raw.size() >> 16);
            std::copy(raw.utf16(), raw.utf16() + raw.size(), key + at);
            at += raw.size();
        });
    } catch (const TsqlError&) {
        out.key.clear();
        return false;
    }
    out.key.truncate(at);
    out.keyPos.push_back(at);
    return true;
}

char16_t literalClassOf(const Token& t) { return literalClass(t.text, t.kind, t.national); }
char16_t literalClassOf(QStringView raw, Tok kind, bool national) { return literalClass(raw, kind, national); }

double numberValue(QStringView text)
{
    // Only plain decimal texts take the short way; anything else (signs elsewhere,
    // blanks, out-of-range values) gets QString::toDouble's own answer.
    char ascii[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof ascii))
        return text.toDouble();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'-' || c == u'+'))
            return text.toDouble();
        ascii[i] = char(c);
    }
    double v = 0;
    const auto r = std::from_chars(ascii, ascii + n, v);
    if (r.ec != std::errc() || r.ptr != ascii + n)
        return text.toDouble();
    return v;
}

namespace {

// A word in upper case for comparing with keywords, held without allocating. Words
// that upper-case to anything but a short ASCII text equal no keyword and are "other".
struct Key {
    char text[16];
    int size = -1;   // -1: other

    Key() = default;
    explicit Key(QStringView w)
    {
        if (w.size() > qsizetype(sizeof text))
            return;   // upper-casing never shortens a text
        qsizetype n = 0;
        for (const QChar c : w) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                // A few letters (dotless i, long s) upper-case to ASCII: Qt's rules decide.
                *this = fromUpper(w.toString().toUpper());
                return;
            }
            text[n++] = char(u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
        }
        size = int(n);
    }
    static Key fromUpper(const QString& upper)
    {
        Key k;
        if (upper.size() > qsizetype(sizeof k.text))
            return k;
        for (qsizetype i = 0; i < upper.size(); ++i) {
            if (upper[i].unicode() >= 0x80)
                return k;
            k.text[i] = char(upper[i].unicode());
        }
        k.size = int(upper.size());
        return k;
    }

    std::string_view view() const { return size < 0 ? std::string_view() : std::string_view(text, size_t(size)); }
    bool operator==(const char* keyword) const { return size >= 0 && view() == keyword; }
};

// Sorted once, searched by binary search.
struct KeywordTable {
    std::vector<std::string_view> words;
    KeywordTable(std::initializer_list<std::string_view> list) : words(list) { std::sort(words.begin(), words.end()); }
    bool contains(const Key& k) const { return k.size >= 0 && std::binary_search(words.begin(), words.end(), k.view()); }
};

const KeywordTable& keywordTable()
{
    static const KeywordTable k{"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "LIKE", "BETWEEN", "EXISTS",
                                "CASE", "WHEN", "THEN", "ELSE", "END", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT",
                                "FULL", "OUTER", "CROSS", "GROUP", "ORDER", "BY", "HAVING", "UNION", "ALL", "EXCEPT",
                                "INTERSECT", "DISTINCT", "TOP", "PERCENT", "INSERT", "INTO", "VALUES", "UPDATE", "SET",
                                "DELETE", "ASC", "DESC", "COLLATE", "ESCAPE", "WITH", "IF", "BEGIN", "COMMIT",
                                "ROLLBACK", "SAVE", "EXEC", "EXECUTE", "DECLARE", "CREATE", "ALTER", "DROP",
                                "TRUNCATE", "GRANT", "PRINT", "USE", "RETURN", "WHILE", "TABLE", "VIEW", "INDEX",
                                "PROCEDURE", "DEFAULT", "PRIMARY", "KEY", "FOREIGN", "REFERENCES", "CONSTRAINT",
                                "UNIQUE", "CHECK", "IDENTITY", "OVER", "TRANSACTION", "TRAN", "LIMIT",
                                // reserved words that begin statements the engine refuses
                                "MERGE", "GOTO", "BREAK", "CONTINUE", "WAITFOR", "RAISERROR", "OPEN", "CLOSE",
                                "FETCH", "DEALLOCATE", "DENY", "REVOKE", "CHECKPOINT", "DBCC", "KILL", "BULK",
                                "RECONFIGURE", "SHUTDOWN", "BACKUP", "RESTORE", "READTEXT", "WRITETEXT",
                                "UPDATETEXT", "SETUSER", "REVERT"};
    return k;
}

const KeywordTable& statementKeywordTable()
{
    static const KeywordTable k{"SELECT", "INSERT", "UPDATE", "DELETE", "IF", "ELSE", "BEGIN", "COMMIT", "ROLLBACK",
                                "SAVE", "SET", "EXEC", "EXECUTE", "DECLARE", "CREATE", "ALTER", "DROP", "TRUNCATE",
                                "GRANT", "PRINT", "USE", "RETURN", "WHILE",
                                // refused, but each one a statement of its own, never the tail of the one before
                                "MERGE", "GOTO", "BREAK", "CONTINUE", "WAITFOR", "RAISERROR", "OPEN", "CLOSE",
                                "FETCH", "DEALLOCATE", "DENY", "REVOKE", "CHECKPOINT", "DBCC", "KILL", "BULK",
                                "RECONFIGURE", "SHUTDOWN", "BACKUP", "RESTORE", "READTEXT", "WRITETEXT",
                                "UPDATETEXT", "SETUSER", "REVERT"};
    return k;
}

} // namespace

bool isKeyword(QStringView word) { return keywordTable().contains(Key(word)); }

bool isStatementKeyword(QStringView word) { return statementKeywordTable().contains(Key(word)); }

// The splitter's rules over any sequence of tokens: Toks gives size(), kind(k) and, for a
// Word, word(k). close(begin, end) receives each statement's tokens [begin, end); token
// `end` is the ';' or the keyword that ended it, or the text's end. A batch and its shape
// go through this one function, so a statement found in a shape is one the translator
// finds in the text.
template <class Toks, class Close>
static void splitTokens(const Toks& toks, Close&& close)
{
    size_t segStart = 0;    // first token of the current statement
    int depth = 0;
    int caseDepth = 0;
    // Facts about the current statement.
    Key first;              // first word
    Key second;             // second word
    bool sawSelect = false;
    bool sawSet = false;
    bool sawValues = false;
    bool sawOn = false;
    // CREATE PROCEDURE, FUNCTION or TRIGGER: the rest of the batch is its body, as on SQL
    // Server, and the statements in it are none of the batch's.
    bool routine = false;

    auto closeAt = [&](size_t end) {
        if (end > segStart)
            close(segStart, end);
        first = Key();
        second = Key();
        sawSelect = sawSet = sawValues = sawOn = false;
    };
    const size_t n = toks.size();
    auto kindAt = [&](size_t k) { return k < n ? toks.kind(k) : Tok::Semicolon; };
    auto wordIs = [&](size_t k, const char* w) { return kindAt(k) == Tok::Word && Key(toks.word(k)) == w; };
    auto isName = [&](size_t k) {
        return kindAt(k) == Tok::QName || (kindAt(k) == Tok::Word && !keywordTable().contains(Key(toks.word(k))));
    };
    // Statement starts that are no reserved words: THROW with its arguments, and a common
    // table expression: WITH name [(names)] AS ( …
    auto startsStatement = [&](const Key& w, size_t i) {
        if (w == "THROW")
            return kindAt(i + 1) == Tok::Number || kindAt(i + 1) == Tok::Variable;
        if (w == "WITH") {
            if (first == "CREATE" || first == "ALTER" || !isName(i + 1))
                return false;
            size_t k = i + 2;
            if (kindAt(k) == Tok::LParen) {
                ++k;
                while (isName(k) && kindAt(k + 1) == Tok::Comma)
                    k += 2;
                if (!isName(k) || kindAt(k + 1) != Tok::RParen)
                    return false;
                k += 2;
            }
            return wordIs(k, "AS") && kindAt(k + 1) == Tok::LParen;
        }
        return statementKeywordTable().contains(w);
    };

    for (size_t i = 0; i < n; ++i) {
        const Tok kind = toks.kind(i);
        if (kind == Tok::Semicolon && depth == 0 && caseDepth == 0 && !routine) {
            closeAt(i);
            segStart = i + 1;
            continue;
        }
        if (kind == Tok::LParen) ++depth;
        if (kind == Tok::RParen && depth > 0) --depth;
        if (kind != Tok::Word)
            continue;
        const QStringView text = toks.word(i);
        if (depth != 0 || caseDepth != 0) {
            // Inside parentheses or CASE … END only CASE and END count (upper-casing never
            // shortens a word): most words of a statement are there.
            if (text.size() <= 4) {
                const Key w(text);
                if (w == "CASE") ++caseDepth;
                if (w == "END" && caseDepth > 0) --caseDepth;
            }
            continue;
        }
        const Key w(text);
        if (depth == 0 && caseDepth == 0) {
            if (w == "GO")
                throw TsqlError(syntaxError(text.toString()));
            const size_t count = i - segStart;   // tokens of the current statement so far
            bool boundary = count > 0 && !routine && startsStatement(w, i);
            if (boundary) {
                // The words right before this one, within the statement.
                auto wordAt = [&](size_t k) { return toks.kind(k) == Tok::Word ? Key(toks.word(k)) : Key(); };
                const Key p = wordAt(i - 1);
                const Key pp = count >= 2 ? wordAt(i - 2) : Key();
                if (w == "SELECT") {
                    if (p == "UNION" || p == "EXCEPT" || p == "INTERSECT" || (p == "ALL" && pp == "UNION"))
                        boundary = false;
                    else if (first == "INSERT" && !sawSelect && !sawValues)
                        boundary = false;
                    else if ((first == "CREATE" || first == "ALTER") && second == "VIEW" && !sawSelect)
                        boundary = false;
                    else if (first == "IF" && !sawSelect && p == "EXISTS")
                        boundary = false;
                } else if (w == "SET") {
                    if (first == "UPDATE" && !sawSet)
                        boundary = false;
                }
                if ((w == "DELETE" || w == "UPDATE" || w == "SET") && (p == "ON" || pp == "ON")
                    && (first == "CREATE" || first == "ALTER"))
                    boundary = false;
                if (first == "ALTER" && second == "TABLE" && (w == "DROP" || w == "SET"))
                    boundary = false;
                if (first == "CREATE" && w == "ALTER" && p == "OR" && count == 2)
                    boundary = false;
                // Parts of the statements refused whole, so that the refusal shows all of it:
                // MERGE's actions, BULK INSERT, the permissions of GRANT, a cursor's query,
                // OFFSET … FETCH, the query after a common table expression.
                if (first == "MERGE" && (p == "THEN" || (w == "SET" && p == "UPDATE")))
                    boundary = false;
                if (w == "INSERT" && p == "BULK")
                    boundary = false;
                if ((first == "GRANT" || first == "DENY" || first == "REVOKE") && !sawOn)
                    boundary = false;
                if (first == "DECLARE" && p == "FOR")
                    boundary = false;
                if (w == "FETCH" && (p == "ROWS" || p == "ROW"))
                    boundary = false;
                if (first == "WITH" && toks.kind(i - 1) == Tok::RParen) {
                    boundary = false;
                    first = w;   // the statement the expressions are for, with its own rules (UPDATE … SET)
                }
                // BEGIN TRAN … : TRANSACTION follows; COMMIT/ROLLBACK TRAN likewise
            }
            if (boundary) {
                closeAt(i);
                segStart = i;
            }
            if (i == segStart)
                first = w;
            else if (i == segStart + 1)
                second = w;
            if ((first == "CREATE" || first == "ALTER") && (i == segStart + 1 || (i == segStart + 3 && second == "OR"))
                && (w == "PROCEDURE" || w == "PROC" || w == "FUNCTION" || w == "TRIGGER"))
                routine = true;
            if (w == "ON") sawOn = true;
            if (w == "SELECT") sawSelect = true;
            if (w == "SET") sawSet = true;
            if (w == "VALUES") sawValues = true;
        }
        if (w == "CASE") ++caseDepth;
        if (w == "END" && caseDepth > 0) --caseDepth;
    }
    closeAt(n);
}

std::vector<Segment> splitBatch(const QString& text, std::vector<Token> tokens)
{
    struct Tokens {
        const std::vector<Token>& t;
        size_t size() const { return t.size(); }
        Tok kind(size_t k) const { return t[k].kind; }
        QStringView word(size_t k) const { return t[k].text; }
    };
    std::vector<std::pair<size_t, size_t>> ranges;
    splitTokens(Tokens{tokens}, [&](size_t b, size_t e) { ranges.emplace_back(b, e); });
    std::vector<Segment> segs;
    segs.reserve(ranges.size());
    for (const auto& [b, e] : ranges) {
        // Moved, not copied, into an exactly sized vector.
        Segment seg;
        seg.tokens.assign(std::make_move_iterator(tokens.begin() + long(b)), std::make_move_iterator(tokens.begin() + long(e)));
        const qsizetype from = seg.tokens.front().pos;
        const qsizetype to = e < tokens.size() ? tokens[e].pos : text.size();
        seg.source = text.mid(from, to - from);
        seg.firstToken = int(b);
        seg.endToken = int(e);
        segs.push_back(std::move(seg));
    }
    return segs;
}

bool statementsOfShape(const Shape& shape, std::vector<ShapeStatement>& out)
{
    out.clear();
    if (shape.keyPos.size() != shape.tokenPos.size() + 1)
        return false;
    struct Tokens {
        const Shape& s;
        const char16_t* key = reinterpret_cast<const char16_t*>(s.key.constData());
        size_t size() const { return s.tokenPos.size(); }
        Tok kind(size_t k) const { return Tok(key[s.keyPos[k]] - u'A'); }
        QStringView word(size_t k) const
        {
            const qsizetype at = s.keyPos[k];
            return QStringView(key + at + 3, qsizetype(key[at + 1]) | (qsizetype(key[at + 2]) << 16));
        }
    } toks{shape};
    // The statements as the splitter finds them, then grouped as the translator takes
    // them: an IF with the statement it guards and, after a lone ELSE, the other one.
    std::vector<std::pair<size_t, size_t>> segs;
    try {
        splitTokens(toks, [&](size_t b, size_t e) { segs.emplace_back(b, e); });
    } catch (const TsqlError&) {
        return false;
    }
    auto firstWord = [&](size_t seg) { return Key(toks.word(segs[seg].first)); };
    auto isWordAt = [&](size_t seg) { return toks.kind(segs[seg].first) == Tok::Word; };
    int ifs = 0;   // IFs open around the statement being grouped
    std::function<bool(size_t&)> unit = [&](size_t& i) {
        const bool isIf = isWordAt(i) && firstWord(i) == "IF";
        if (isWordAt(i) && firstWord(i) == "ELSE")
            return false;
        ++i;
        if (!isIf)
            return true;
        // No deeper than the translator goes (each IF is a recursion here too); beyond, the
        // text is translated in full and refused.
        if (ifs == kMaxNesting)
            return false;
        struct Nest {
            int& n;
            ~Nest() { --n; }
        } nest{++ifs};
        if (i >= segs.size() || !unit(i))
            return false;
        if (i < segs.size() && isWordAt(i) && firstWord(i) == "ELSE") {
            if (segs[i].second - segs[i].first != 1)
                return false;
            ++i;
            if (i >= segs.size() || !unit(i))
                return false;
        }
        return true;
    };
    // Literal slots are counted in token order.
    int slot = 0;
    size_t counted = 0;
    auto slotsBefore = [&](size_t token) {
        for (; counted < token; ++counted) {
            const Tok k = toks.kind(counted);
            if (k == Tok::String || k == Tok::Number)
                ++slot;
        }
        return slot;
    };
    size_t i = 0;
    while (i < segs.size()) {
        const size_t from = i;
        if (!unit(i))
            return false;
        ShapeStatement st;
        st.firstToken = int(segs[from].first);
        st.endToken = int(segs[i - 1].second);
        st.firstSlot = slotsBefore(segs[from].first);
        st.endSlot = slotsBefore(segs[i - 1].second);
        out.push_back(st);
    }
    return true;
}

namespace {

// With Move, each token is moved into its node (the caller gives the tokens up).
template <bool Move>
struct TreeBuilder {
    using Tokens = std::conditional_t<Move, std::vector<Token>, const std::vector<Token>>;
    TreeBuilder(Tokens& tokens) : toks(tokens)
    {
        if (!toks.empty())
            lastText = toks.back().text;
        countLevels();
    }

    Tokens& toks;
    size_t i = 0;
    // Capacity hints, by the level's first token (the top level's is 0): its tokens outside
    // nested parentheses and CASE … END, each of which makes one node. Saves the growth
    // copies of large nodes. Counted in one pass: a count per level, each scanning to its
    // end, would cost the text's length times its depth.
    std::vector<size_t> hints;

    void countLevels()
    {
        hints.assign(toks.size() + 1, 0);
        std::vector<size_t> open{0};   // first token of each open level, innermost last
        for (size_t k = 0; k < toks.size(); ++k) {
            const Token& t = toks[k];
            if ((t.kind == Tok::RParen || t.isWord("END")) && open.size() > 1) {
                open.pop_back();
                continue;
            }
            ++hints[open.back()];
            if (t.kind == Tok::LParen || t.isWord("CASE"))
                open.push_back(k + 1);
        }
    }

    void take(Node& n, size_t k)
    {
        if constexpr (Move)
            n.tok = std::move(toks[k]);
        else
            n.tok = toks[k];
    }

    // depth: this level's, counting the levels around the statement.
    Level parse(const char* closer, int depth)
    {
        Level out;
        out.reserve(hints[i]);
        while (i < toks.size()) {
            const Token& t = toks[i];
            if (t.kind == Tok::RParen) {
                if (qstrcmp(closer, ")") != 0)
                    throw TsqlError(syntaxError(QStringLiteral(")")));
                ++i;
                return out;
            }
            if (t.isWord("END") && qstrcmp(closer, "END") == 0) {
                ++i;
                return out;
            }
            if (t.kind == Tok::LParen || t.isWord("CASE")) {
                // Refused here, before the recursion that reads the level: an unclosed '(' repeated
                // would otherwise end the process rather than the statement.
                if (depth >= kMaxNesting)
                    throw TsqlError(nestingTooDeep());
                const bool paren = t.kind == Tok::LParen;
                Node& n = out.emplace_back();
                n.kind = paren ? Node::Kind::Paren : Node::Kind::Case;
                take(n, i++);
                // out does not grow while the kids are parsed: n stays where it is.
                n.kids = parse(paren ? ")" : "END", depth + 1);
                continue;
            }
            take(out.emplace_back(), i++);
        }
        if (closer[0] != '\0')
            throw TsqlError(syntaxError(lastText));
        return out;
    }

    QString lastText;   // the last token's text, for the message of an unclosed level
};

} // namespace

Error nestingTooDeep()
{
    return makeError(191, QStringLiteral("Alguna parte de la instrucción SQL está anidada demasiado profundamente. "
                                         "Vuelva a escribir la consulta o divídala en consultas más pequeñas."));
}

Level buildTree(const std::vector<Token>& tokens, int outer)
{
    TreeBuilder<false> b(tokens);
    return b.parse("", outer);
}

Level buildTree(std::vector<Token>&& tokens, int outer)
{
    TreeBuilder<true> b(tokens);
    return b.parse("", outer);
}

QString quoteString(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString quoteName(const QString& name)
{
    QString v = name;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// The emitted text is written through a pointer into a buffer sized by an upper
// bound (emittedSizeBound), then cut to its length: no growth checks per piece.
namespace {

struct Writer {
    char16_t* at;
    void put(char16_t c) { *at++ = c; }
    void put(const QString& t)
    {
        const char16_t* const from = reinterpret_cast<const char16_t*>(t.constData());
        const qsizetype n = t.size();
        std::copy(from, from + n, at);
        at += n;
    }
    void put(const char* latin1, qsizetype n)
    {
        for (qsizetype k = 0; k < n; ++k)
            *at++ = char16_t(static_cast<unsigned char>(latin1[k]));
    }
};

} // namespace

// Writes the leaf as SQL text, quoting in place instead of building a quoted copy.
static void appendLeaf(Writer& out, const Token& t)
{
    char16_t quote;
    switch (t.kind) {
    case Tok::String: quote = u'\''; break;
    case Tok::QName: quote = u'"'; break;
    default:
        out.put(t.text);
        return;
    }
    out.put(quote);
    if (t.text.contains(QChar(quote))) {
        for (const QChar c : t.text) {
            if (c.unicode() == quote)
                out.put(quote);
            out.put(c.unicode());
        }
    } else {
        out.put(t.text);
    }
    out.put(quote);
}

static void emitInto(Writer& out, const Level& lv, size_t b, size_t e, ParamNumbers* params)
{
    bool noSpace = true;
    for (size_t i = b; i < e; ++i) {
        const Node& n = lv[i];
        const bool tight = n.isLeaf() && (n.tok.kind == Tok::Comma || n.tok.kind == Tok::Dot);
        const bool callParen = n.isParen() && i > b && lv[i - 1].isLeaf()
                               && (lv[i - 1].tok.kind == Tok::Word || lv[i - 1].tok.kind == Tok::QName)
                               && !isKeyword(lv[i - 1].tok.text);
        if (!noSpace && !tight && !callParen)
            out.put(u' ');
        noSpace = n.isLeaf() && n.tok.kind == Tok::Dot;
        switch (n.kind) {
        case Node::Kind::Leaf:
            if (params && n.tok.slot >= params->slotBase
                && size_t(n.tok.slot - params->slotBase) < params->numberOfSlot.size()
                && params->numberOfSlot[size_t(n.tok.slot - params->slotBase)] != 0) {
                int& number = params->numberOfSlot[size_t(n.tok.slot - params->slotBase)];
                if (number < 0) {
                    params->order.push_back(n.tok.slot);
                    number = int(params->order.size());
                }
                char digits[16];
                const auto r = std::to_chars(digits, digits + sizeof digits, number);
                out.put(u'?');
                out.put(digits, r.ptr - digits);
                break;
            }
            appendLeaf(out, n.tok);
            break;
        case Node::Kind::Paren:
            out.put(u'(');
            emitInto(out, n.kids, 0, n.kids.size(), params);
            out.put(u')');
            break;
        case Node::Kind::Case:
            out.put("CASE ", 5);
            emitInto(out, n.kids, 0, n.kids.size(), params);
            out.put(" END", 4);
            break;
        }
    }
}

QString emitLevel(const Level& level) { return emitRange(level, 0, level.size()); }

// At least the emitted length: a separator before each node, quotes around a string
// or delimited name with each of its quotes doubled, a lifted literal's "?N" (at most
// 11 characters), the parentheses or CASE … END around kids.
static qsizetype emittedSizeBound(const Level& lv, size_t b, size_t e)
{
    qsizetype n = 0;
    for (size_t i = b; i < e; ++i) {
        const Node& node = lv[i];
        n += 1;
        switch (node.kind) {
        case Node::Kind::Leaf:
        {
            qsizetype leaf = node.tok.kind == Tok::String || node.tok.kind == Tok::QName ? 2 * node.tok.text.size() + 2
                                                                                      : node.tok.text.size();
            if (node.tok.slot >= 0)
                leaf = std::max<qsizetype>(leaf, 11);
            n += leaf;
            break;
        }
        case Node::Kind::Paren:
        case Node::Kind::Case:
            n += emittedSizeBound(node.kids, 0, node.kids.size()) + 9;
            break;
        }
    }
    return n;
}

static QString emitWith(const Level& level, size_t begin, size_t end, ParamNumbers* params)
{
    QString out(emittedSizeBound(level, begin, end), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data());
    Writer w{start};
    emitInto(w, level, begin, end, params);
    out.truncate(w.at - start);
    return out;
}

QString emitLevel(const Level& level, ParamNumbers* params) { return emitWith(level, 0, level.size(), params); }

QString emitRange(const Level& level, size_t begin, size_t end) { return emitWith(level, begin, end, nullptr); }

} // namespace platform::db::dialect::lex
