// The T-SQL tokenizer, the shape scanner, the batch splitter and the nesting tree on
// any text. Besides not crashing, each must agree with the others, because the
// provider mixes them: the shape (scanned without token texts) picks a cached
// translation made from the tokens, statement sources are cut from the text at token
// positions, and the SQLite text is written back from the tree.

#include "fuzz_support.h"

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"

#include <vector>

namespace d = platform::db::dialect;
namespace lex = platform::db::dialect::lex;
using lex::Tok;

namespace {

QString describe(const std::vector<lex::Token>& toks)
{
    QString s;
    for (const auto& t : toks)
        s += u'[' + QString::number(int(t.kind)) + u':' + t.text + u'@' + QString::number(t.pos) + u'+'
             + QString::number(t.len) + u']';
    return s;
}

// The same kind and value; the N of N'…' aside (the emitted text drops it, as the
// translation does) and CASE/END in any case (the tree writes them in capitals).
bool sameToken(const lex::Token& a, const lex::Token& b)
{
    if (a.kind != b.kind)
        return false;
    if (a.isWord("CASE") || a.isWord("END"))
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    return a.text == b.text;
}

bool sameTokens(const std::vector<lex::Token>& a, const std::vector<lex::Token>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameToken(a[i], b[i]))
            return false;
    return true;
}

// Each token's text is what its slice of the source says it is.
void checkTokens(const QString& text, const std::vector<lex::Token>& toks)
{
    qsizetype end = 0;
    for (const auto& t : toks) {
        FUZZ_CHECK(t.pos >= end && t.len > 0 && t.pos + t.len <= text.size(), text + QStringLiteral(" | ") + describe(toks));
        end = t.pos + t.len;
        const QString raw = text.mid(t.pos, t.len);
        switch (t.kind) {
        case Tok::String: {
            QString quoted = t.text;
            quoted.replace(QLatin1Char('\''), QLatin1String("''"));
            quoted = (t.national ? raw.left(1) : QString()) + QLatin1Char('\'') + quoted + QLatin1Char('\'');
            FUZZ_CHECK(quoted == raw, text + QStringLiteral(" | string ") + raw);
            break;
        }
        case Tok::QName: {
            const QChar close = raw.startsWith(QLatin1Char('[')) ? QLatin1Char(']') : QLatin1Char('"');
            QString quoted = t.text;
            quoted.replace(close, QString(close) + close);
            FUZZ_CHECK(raw.left(1) + quoted + close == raw, text + QStringLiteral(" | name ") + raw);
            break;
        }
        default:
            FUZZ_CHECK(t.text == raw, text + QStringLiteral(" | token ") + raw);
        }
    }
}

// The shape is scanned without building token texts; it must see the same tokens.
void checkShape(const QString& text, const std::vector<lex::Token>* toks)
{
    d::Shape shape;
    const bool ok = d::shapeOf(text, shape);
    FUZZ_CHECK(ok == (toks != nullptr), text);
    if (!ok)
        return;
    FUZZ_CHECK(shape.tokenPos.size() == toks->size(), text);
    size_t lit = 0;
    for (size_t i = 0; i < toks->size(); ++i) {
        const auto& t = (*toks)[i];
        FUZZ_CHECK(shape.tokenPos[i] == t.pos, text);
        if (t.kind != Tok::String && t.kind != Tok::Number)
            continue;
        FUZZ_CHECK(lit < shape.literals.size(), text);
        const auto& l = shape.literals[lit++];
        FUZZ_CHECK(l.pos == t.pos && l.len == t.len && l.string == (t.kind == Tok::String) && l.national == t.national
                       && l.cls == lex::literalClassOf(t),
                   text);
    }
    FUZZ_CHECK(lit == shape.literals.size(), text);
}

// The statements the cache keys by (read from the shape alone) begin and end where the
// splitter cuts the tokens, and count the literals before them as the translator numbers
// its slots: a slot counted wrong binds one statement's value in another.
void checkStatements(const QString& text, const std::vector<lex::Token>& toks, const std::vector<lex::Segment>& segs)
{
    d::Shape shape;
    std::vector<d::ShapeStatement> statements;
    if (!d::shapeOf(text, shape) || !d::statementsOf(shape, statements))
        return;
    std::vector<int> slotsBefore(toks.size() + 1, 0);
    for (size_t k = 0; k < toks.size(); ++k)
        slotsBefore[k + 1] = slotsBefore[k] + (toks[k].kind == Tok::String || toks[k].kind == Tok::Number ? 1 : 0);
    std::vector<char> starts(toks.size() + 1, 0), ends(toks.size() + 1, 0);
    for (const auto& s : segs) {
        starts[size_t(s.firstToken)] = 1;
        ends[size_t(s.endToken)] = 1;
    }
    int last = 0;
    for (const auto& st : statements) {
        FUZZ_CHECK(st.firstToken >= last && st.endToken > st.firstToken && size_t(st.endToken) <= toks.size()
                       && starts[size_t(st.firstToken)] && ends[size_t(st.endToken)],
                   text);
        FUZZ_CHECK(st.firstSlot == slotsBefore[size_t(st.firstToken)] && st.endSlot == slotsBefore[size_t(st.endToken)],
                   text);
        last = st.endToken;
    }
}

// Statements cover the tokens in order (the ";" between them dropped) and each
// statement's source reads back as its own tokens.
void checkSplit(const QString& text, const std::vector<lex::Token>& toks)
{
    std::vector<lex::Segment> segs;
    try {
        segs = lex::splitBatch(text, toks);
    } catch (const d::TsqlError&) {
        return;   // a stray GO
    }
    checkStatements(text, toks, segs);
    size_t next = 0;
    for (const auto& s : segs) {
        FUZZ_CHECK(s.firstToken >= int(next) && s.endToken > s.firstToken && size_t(s.endToken) <= toks.size(), text);
        for (size_t k = next; k < size_t(s.firstToken); ++k)
            FUZZ_CHECK(toks[k].kind == Tok::Semicolon, text);
        FUZZ_CHECK(s.tokens.size() == size_t(s.endToken - s.firstToken), text);
        const qsizetype from = toks[size_t(s.firstToken)].pos;
        const qsizetype to = size_t(s.endToken) < toks.size() ? toks[size_t(s.endToken)].pos : text.size();
        FUZZ_CHECK(s.source == text.mid(from, to - from), text + QStringLiteral(" | source ") + s.source);
        std::vector<lex::Token> again;
        try {
            again = lex::tokenize(s.source);
        } catch (const d::TsqlError&) {
            FUZZ_CHECK(false, text + QStringLiteral(" | source does not tokenize: ") + s.source);
        }
        FUZZ_CHECK(sameTokens(again, s.tokens), s.source + QStringLiteral(" | ") + describe(again) + QStringLiteral(" | ")
                                                   + describe(s.tokens));
        for (size_t k = 0; k < again.size(); ++k)
            FUZZ_CHECK(again[k].pos + from == s.tokens[k].pos && again[k].national == s.tokens[k].national, s.source);
        next = size_t(s.endToken);
    }
    for (size_t k = next; k < toks.size(); ++k)
        FUZZ_CHECK(toks[k].kind == Tok::Semicolon, text);
}

// The tree written back as SQL reads as the same tokens. Left out: a "." next to a
// number, written tight ("a.5", another number), and names beginning with "#" (temporary
// tables, refused anyway), which on one line with another "#" read as a Jet date here
// though not in SQLite, which gets the text.
void checkTree(const QString& text, const std::vector<lex::Token>& toks)
{
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == Tok::Word && toks[i].text.startsWith(QLatin1Char('#')))
            return;
        if (i + 1 < toks.size()
            && ((toks[i].kind == Tok::Dot && toks[i + 1].kind == Tok::Number)
                || (toks[i].kind == Tok::Number && toks[i + 1].kind == Tok::Dot)))
            return;
    }
    lex::Level tree;
    try {
        tree = lex::buildTree(toks);
    } catch (const d::TsqlError&) {
        return;   // unbalanced
    }
    const QString emitted = lex::emitLevel(tree);
    std::vector<lex::Token> again;
    try {
        again = lex::tokenize(emitted);
    } catch (const d::TsqlError&) {
        FUZZ_CHECK(false, text + QStringLiteral(" | emitted text does not tokenize: ") + emitted);
    }
    FUZZ_CHECK(sameTokens(again, toks), text + QStringLiteral(" | emitted ") + emitted);

    // The same tree built from moved tokens.
    std::vector<lex::Token> copy = toks;
    FUZZ_CHECK(lex::emitLevel(lex::buildTree(std::move(copy))) == emitted, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    std::vector<lex::Token> toks;
    try {
        toks = lex::tokenize(text);
    } catch (const d::TsqlError& e) {
        FUZZ_CHECK(e.error().native == 102 || e.error().native == 105 || e.error().native == 113,
                   text + QStringLiteral(" | ") + e.error().description);
        checkShape(text, nullptr);
        return 0;
    }
    checkTokens(text, toks);
    checkShape(text, &toks);
    checkSplit(text, toks);
    checkTree(text, toks);
    for (const auto& t : toks)
        if (t.kind == Tok::Word) {
            lex::isKeyword(t.text);
            lex::isStatementKeyword(t.text);
        } else if (t.kind == Tok::Number) {
            lex::numberValue(t.text);
        }
    return 0;
}
