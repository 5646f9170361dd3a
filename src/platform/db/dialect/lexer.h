#pragma once
// Tokens, the nesting tree and batch splitting shared by the statement and the
// schema translators. Internal to the dialect layer.

#include "platform/db/dialect/dialect.h"

#include <QString>
#include <vector>

namespace platform::db::dialect::lex {

enum class Tok {
    Word,       // names and keywords (letters, digits, _ @ # $); text as written
    QName,      // [name] or "name"; text without the delimiters
    String,     // '…' or N'…'; text is the value (quotes undoubled)
    Number,
    Variable,   // @x, @@x
    Op,         // = <> != < > <= >= !< !> + - * / % & | ^ ~ ||
    LParen, RParen, Comma, Dot, Semicolon,
    JetDate,    // #…# date literal of Jet
};

struct Token {
    Tok kind = Tok::Word;
    QString text;
    qsizetype pos = 0;   // offset in the source text
    qsizetype len = 0;
    bool national = false;
    int slot = -1;       // String/Number: the literal's number in its batch, when translated for parameters

    bool is(Tok k) const { return kind == k; }
    // Case-insensitive keyword test. Called for nearly every token, so the literal's
    // length comes from its type and other lengths are refused before any case folding.
    template <size_t N> bool isWord(const char (&w)[N]) const { return isWord(QLatin1String(w, N - 1)); }
    bool isWord(QLatin1String w) const
    {
        if (kind != Tok::Word || text.size() != w.size())
            return false;
        // ASCII letters fold here; a word with any other character is left to Qt's folding
        // (a few non-ASCII letters fold to ASCII ones).
        const QChar* const p = text.constData();
        for (qsizetype k = 0; k < w.size(); ++k) {
            char16_t a = p[k].unicode();
            if (a >= 0x80)
                return text.compare(w, Qt::CaseInsensitive) == 0;
            char16_t b = static_cast<unsigned char>(w.data()[k]);
            if (a >= u'A' && a <= u'Z')
                a += u'a' - u'A';
            if (b >= u'A' && b <= u'Z')
                b += u'a' - u'A';
            if (a != b)
                return false;
        }
        return true;
    }
    template <size_t N> bool isOp(const char (&o)[N]) const { return kind == Tok::Op && text == QLatin1String(o, N - 1); }
};

// Throws TsqlError (105 for an unterminated literal, 102 for a stray character).
std::vector<Token> tokenize(const QString& text);
// As the scanner reads them: past the blanks and comments from i (-1 at a comment that is
// not closed), and the end of the String or Number token that begins at i (-1 when none
// begins there or it is not closed), with its kind and whether it is N'…'.
qsizetype blanksEnd(const QString& s, qsizetype i);
qsizetype literalEnd(const QString& s, qsizetype i, Tok& kind, bool& national);

// One statement of a batch: its tokens and its text as written.
struct Segment {
    std::vector<Token> tokens;
    QString source;
    int firstToken = 0;   // token numbers in the batch: the statement's first and the one that ended it
    int endToken = 0;     // (the token count when the text ended it)
};
// The class shapeOf() gives a literal token, or the literal written raw.
char16_t literalClassOf(const Token& t);
char16_t literalClassOf(QStringView raw, Tok kind, bool national);
bool shapeOfText(const QString& text, Shape& out);
// The statements of a shape as the translator takes them; false when the text does not
// split (a stray GO, an IF or ELSE without its statement): translate() reports why.
bool statementsOfShape(const Shape& shape, std::vector<ShapeStatement>& out);
// Splits at ';' and at statement keywords at depth 0 outside CASE … END (the rules
// of the batch splitter). Throws TsqlError on a stray GO.
std::vector<Segment> splitBatch(const QString& text, std::vector<Token> tokens);

// The value of a number's text (digits, point, exponent, a leading minus), as
// toDouble gives it; the usual texts are read without its locale machinery,
// which costs more than the rest of translating the literal.
double numberValue(QStringView text);

bool isKeyword(QStringView word);                   // T-SQL reserved words that end an operand
bool isStatementKeyword(QStringView word);

// Nesting tree: parentheses and CASE … END are single nodes.
struct Node {
    enum class Kind { Leaf, Paren, Case };
    Kind kind = Kind::Leaf;
    Token tok;                  // Leaf
    std::vector<Node> kids;     // Paren / Case contents
    QList<ResultColumn> resultCols;   // Paren holding a query: its columns once translated

    bool isLeaf() const { return kind == Kind::Leaf; }
    bool isParen() const { return kind == Kind::Paren; }
    template <size_t N> bool isWord(const char (&w)[N]) const { return isLeaf() && tok.isWord(w); }
    template <size_t N> bool isOp(const char (&o)[N]) const { return isLeaf() && tok.isOp(o); }
    bool isKind(Tok k) const { return isLeaf() && tok.kind == k; }

    static Node leaf(Tok k, const QString& text) { Node n; n.tok.kind = k; n.tok.text = text; return n; }
    static Node word(const QString& text) { return leaf(Tok::Word, text); }
    static Node paren(std::vector<Node> kids) { Node n; n.kind = Kind::Paren; n.kids = std::move(kids); return n; }
};
using Level = std::vector<Node>;

// How deep a text may nest: parentheses, CASE … END and subqueries inside a statement,
// counted together with the IFs around the statement. Translating recurses once per level,
// and the heaviest level (a derived table inside a derived table) takes about 1.7 KB of
// stack optimised, 4 KB unoptimised and 11 KB with the address sanitizer: at this depth
// the deepest text allowed needs 115 KB, 270 KB and 750 KB, which leaves room on the
// 512 KB a secondary thread gets by default on some platforms, and plenty on the 8 MB of
// the main thread the program and the tests translate on. No real text comes near it:
// SQLite's own parser stops at about 90 parentheses, 18 CASEs or a dozen nested
// subqueries, and SQL Server at 32 nested subqueries.
inline constexpr int kMaxNesting = 64;
// 191, as SQL Server answers a text nested beyond what it can compile.
Error nestingTooDeep();

// Throws TsqlError 102 on unbalanced parentheses or CASE without END, 191 on a level
// deeper than kMaxNesting counting the `outer` levels around the statement (its IFs).
Level buildTree(const std::vector<Token>& tokens, int outer = 0);
Level buildTree(std::vector<Token>&& tokens, int outer = 0);   // the tokens are moved into the tree

QString quoteString(const QString& value);
QString quoteName(const QString& name);
QString emitLevel(const Level& level);
QString emitRange(const Level& level, size_t begin, size_t end);

// Literals lifted to parameters: a leaf whose slot is lifted is written as ?N, N
// numbered by first appearance.
struct ParamNumbers {
    int slotBase = 0;
    std::vector<int> numberOfSlot;   // from slotBase: 0 not lifted; -1 lifted, not yet numbered
    std::vector<int> order;          // slot of ?1, ?2 …
};
QString emitLevel(const Level& level, ParamNumbers* params);

} // namespace platform::db::dialect::lex
