// T-SQL statement texts → SQLite steps with SQL Server's meaning.
//
// A batch is split into statements, each statement becomes a nesting tree
// (parentheses and CASE … END are single nodes), and each level of the tree is
// rewritten in place: function names, typed '+', COLLATE before comparisons, date
// literals bound to DATETIME columns, TOP → LIMIT, assignment coercion.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/translator_internal.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>

namespace platform::db::dialect {

using namespace lex;

namespace detail {

// Looks in three places in order: tables added by this overlay, names it dropped, then the base
// catalogue. The order matters: a table dropped and then added again is found, while one that was
// only dropped is hidden even though the base still has it. Returns nullptr for a dropped name.
const TableInfo* OverlayCatalogue::find(QStringView name) const
{
    for (const auto& t : added_)
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    for (const auto& d : dropped_)
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return nullptr;
    return base_.find(name);
}

// Replaces an earlier overlay entry of the same name in any letter case, so at most one stays. A
// pointer that find() gave for the replaced entry dangles afterwards; pointers to the other
// entries stay good, because each table is held by its own unique_ptr.
void OverlayCatalogue::add(TableInfo t)
{
    for (auto it = added_.begin(); it != added_.end(); ++it)
        if ((*it)->name.compare(t.name, Qt::CaseInsensitive) == 0) { added_.erase(it); break; }
    dropped_.removeAll(t.name);
    // The move comes last because the loop and removeAll above still read t.name.
    added_.push_back(std::make_unique<TableInfo>(std::move(t)));
}

void OverlayCatalogue::drop(const QString& name)
{
    for (auto it = added_.begin(); it != added_.end(); ++it)
        if ((*it)->name.compare(name, Qt::CaseInsensitive) == 0) { added_.erase(it); break; }
    // Recorded even when the table was found in added_, so that a base table of the same name does
    // not show through again.
    dropped_.push_back(name);
}

// ---------------------------------------------------------------- translator

void Translator::record(LiteralUse::Kind kind, const Token& tok, const ColumnType* type, bool negate) const
{
    // Slots are handed out from 0 by batch() when it lifts literals, so a negative slot marks a
    // token that has no place in the original text and cannot become a parameter.
    if (!recording_ || tok.slot < 0 || (tok.kind != Tok::String && tok.kind != Tok::Number))
        return;
    // An integer beyond 64 bits: "- n" is SQLite's smallest integer, "- ?" would be a REAL.
    if (literalClassOf(tok) == u'O')
        return;
    LiteralUse u;
    u.kind = kind;
    u.slot = tok.slot;
    if (type)
        u.type = *type;
    // The sign is a separate token from the number, so it travels with the use and not with the
    // slot.
    u.negate = negate;
    uses_.push_back(u);
}

// The statement's text with the literals used exactly once lifted to parameters; a literal
// the translation used twice (or in a way not recorded) stays as written.
QString Translator::emitDml(const Level& lv, Step& st, ParamNumbers* numbers) const
{
    // Beyond this many recorded uses nothing is lifted and the statement is emitted with its
    // literals in the text, as it is when nothing was recorded.
    constexpr size_t kMaxParameters = 2000;
    if (!recording_ || uses_.empty() || uses_.size() > kMaxParameters)
        return emitLevel(lv);
    // The slots count through the whole batch, so a later statement starts high. Taking the lowest
    // and highest used slot keeps the tables below as small as this statement's own range.
    int lo = uses_.front().slot, hi = lo;
    for (const auto& u : uses_) {
        lo = std::min(lo, u.slot);
        hi = std::max(hi, u.slot);
    }
    ParamNumbers pn;
    pn.slotBase = lo;
    // For uses of slots 4, 6, 6 and 9, lo is 4 and hi is 9, giving six counters: 1, 0, 2, 0, 0, 1.
    // Slots 4 and 9 are lifted; slot 6 was used twice and stays in the text.
    std::vector<int> count(size_t(hi - lo + 1), 0);
    for (const auto& u : uses_)
        ++count[size_t(u.slot - lo)];
    pn.numberOfSlot.assign(count.size(), 0);
    // -1 marks a slot that may become a parameter but has no number yet; 0 leaves the literal as
    // written.
    for (size_t k = 0; k < count.size(); ++k)
        if (count[k] == 1)
            pn.numberOfSlot[k] = -1;
    // The text is emitted before the parameters are collected, because the numbers are read back
    // from pn afterwards.
    QString sql = emitLevel(lv, &pn);
    st.params.reserve(st.params.size() + uses_.size());
    for (const auto& u : uses_) {
        if (count[size_t(u.slot - lo)] != 1)
            continue;
        LiteralUse p = u;
        // A slot still at -1 got no number while the text was emitted; its use is kept with number
        // 0.
        p.number = std::max(0, pn.numberOfSlot[size_t(u.slot - lo)]);
        st.params.push_back(p);
    }
    // Moved out only here, since the loop above still reads numberOfSlot.
    if (numbers)
        *numbers = std::move(pn);
    return sql;
}

// Takes the statement text from stmt_, so statement() and ifStep() set that before doing anything
// that may refuse. Being noreturn, it can end a branch without a return value.
[[noreturn]] void Translator::refuse(const QString& construct) const
{
    throw TsqlError(notSupported(construct, stmt_));
}

// The copying form, for a caller such as ifStep() that needs a vector of its own whether or not a
// token changed.
std::vector<Token> Translator::prepass(const std::vector<Token>& in, bool ddl) const
{
    std::vector<Token> out;
    if (!prepassInto(in, ddl, out))
        out = in;
    return out;
}

// Returns false when no token changed; out is then left unfilled and the caller must go on with
// the input. Constructs that cannot be translated are thrown from here whether or not something
// changed before them.
bool Translator::prepassInto(const std::vector<Token>& in, bool ddl, std::vector<Token>& out) const
{
    // Most statements pass unchanged: out is filled only from the first token that changes,
    // with the tokens before it.
    bool changed = false;
    // Must run before the replacement is pushed. If the first change is at token 5, tokens 0 to 4
    // are copied; later calls do nothing, because the loop has been appending since then.
    auto change = [&](size_t at) {
        if (changed)
            return;
        changed = true;
        out.reserve(in.size() + 2);
        out.assign(in.begin(), in.begin() + long(at));
    };
    auto tok = [](Tok k, const char* text) { Token t; t.kind = k; t.text = QLatin1String(text); return t; };
    for (size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        const Token* next = i + 1 < in.size() ? &in[i + 1] : nullptr;
        switch (t.kind) {
        case Tok::JetDate:
            throw TsqlError(syntaxError(t.text));
        case Tok::Variable: {
            // Three system variables become calls without arguments, so @@IDENTITY turns into
            // tsql_identity(). Another @@ name is refused by that name, a user variable under the
            // general word.
            const QString u = t.text.toUpper();
            const char* fn = u == u"@@IDENTITY" ? "tsql_identity"
                             : u == u"@@TRANCOUNT" ? "tsql_trancount"
                             : u == u"@@ERROR" ? "tsql_error" : nullptr;
            if (!fn)
                refuse(u.startsWith(QLatin1String("@@")) ? u : QStringLiteral("variables"));
            change(i);
            out.push_back(tok(Tok::Word, fn));
            out.push_back(tok(Tok::LParen, "("));
            out.push_back(tok(Tok::RParen, ")"));
            continue;
        }
        case Tok::QName:
            // Drops the owner and its dot: ++i passes the name and the loop's own step passes the
            // dot, so [dbo].T goes on as T.
            if (next && next->kind == Tok::Dot && t.text.compare(u"dbo", Qt::CaseInsensitive) == 0) { change(i); ++i; continue; }
            break;
        case Tok::Word:
            if (t.text.startsWith(QLatin1Char('#')))
                refuse(QStringLiteral("tablas temporales"));
            if (next && next->kind == Tok::Dot) {
                if (t.isWord("dbo")) { change(i); ++i; continue; }
                if (t.isWord("sys") || t.isWord("INFORMATION_SCHEMA"))
                    refuse(t.text + QLatin1Char('.'));
            }
            // A table's index hint: the engine keeps to that index whatever its
            // statistics say, as a statement over a growing table must.
            if (t.isWord("WITH") && next && next->kind == Tok::LParen && i + 6 < in.size() && in[i + 2].isWord("INDEX")
                && in[i + 3].kind == Tok::LParen && (in[i + 4].kind == Tok::Word || in[i + 4].kind == Tok::QName)
                && in[i + 5].kind == Tok::RParen && in[i + 6].kind == Tok::RParen) {
                // WITH (INDEX(ix)) is seven tokens, i to i + 6, and becomes the three tokens
                // INDEXED BY ix, which is SQLite's form of the hint. Adding 6 leaves the last step
                // to the loop.
                change(i);
                out.push_back(tok(Tok::Word, "INDEXED"));
                out.push_back(tok(Tok::Word, "BY"));
                out.push_back(in[i + 4]);
                i += 6;
                continue;
            }
            // Outside DDL the only other WITH let through is (NOLOCK), whose four tokens are
            // removed without a replacement. This test has to follow the index hint, or that would
            // be refused too.
            if (!ddl && t.isWord("WITH")) {
                if (next && next->kind == Tok::LParen && i + 3 < in.size() && in[i + 2].isWord("NOLOCK")
                    && in[i + 3].kind == Tok::RParen) {
                    change(i);
                    i += 3;
                    continue;
                }
                refuse(QStringLiteral("WITH"));
            }
            break;
        case Tok::Op:
            // "Not less than" is the same as >=, and "not greater than" below the same as <=. The
            // token is copied so that only its text changes.
            if (t.text == u"!<") { change(i); Token c = t; c.text = QStringLiteral(">="); out.push_back(c); continue; }
            if (t.text == u"!>") { change(i); Token c = t; c.text = QStringLiteral("<="); out.push_back(c); continue; }
            // SQLite would read || as concatenation, so it must not reach the emitted text.
            if (t.text == u"||") throw TsqlError(syntaxError(QStringLiteral("|")));
            break;
        default:
            break;
        }
        // SQLite accepts an empty IN list and would run the statement, so the error has to be
        // raised here.
        if (t.isWord("IN") && next && next->kind == Tok::LParen && i + 2 < in.size() && in[i + 2].kind == Tok::RParen)
            throw TsqlError(syntaxError(QStringLiteral(")")));
        // Three-part names (database.owner.object): only dbo. is known here.
        if ((t.kind == Tok::Word || t.kind == Tok::QName) && i + 3 < in.size() && in[i + 1].kind == Tok::Dot
            && (in[i + 2].kind == Tok::Word || in[i + 2].kind == Tok::QName) && in[i + 3].kind == Tok::Dot)
            refuse(QStringLiteral("nombre de varias partes %1.%2").arg(t.text, in[i + 2].text));
        // Until the first change nothing is copied; change() fetches the skipped tokens when it is
        // needed.
        if (changed)
            out.push_back(t);
    }
    return changed;
}

// The construct a statement the engine has no translation for is, by its first words; ""
// for any other statement. Refused before anything else in it is read, so that the error
// names the statement and not one of its parts (a DECLARE's variable, a WHILE's condition).
static QString refusedStatement(const std::vector<Token>& toks)
{
    if (toks.empty() || toks.front().kind != Tok::Word)
        return {};
    // Gives an empty string past the end and for a token that is not a plain word, so the
    // comparisons below need no bounds checks.
    auto word = [&](size_t k) { return k < toks.size() && toks[k].kind == Tok::Word ? toks[k].text.toUpper() : QString(); };
    const QString w = word(0);
    static const QSet<QString> whole = {
        QStringLiteral("MERGE"), QStringLiteral("WHILE"), QStringLiteral("BREAK"), QStringLiteral("CONTINUE"),
        QStringLiteral("GOTO"), QStringLiteral("RETURN"), QStringLiteral("WAITFOR"), QStringLiteral("RAISERROR"),
        QStringLiteral("THROW"), QStringLiteral("PRINT"), QStringLiteral("USE"), QStringLiteral("GRANT"),
        QStringLiteral("DENY"), QStringLiteral("REVOKE"), QStringLiteral("OPEN"), QStringLiteral("CLOSE"),
        QStringLiteral("FETCH"), QStringLiteral("DEALLOCATE"), QStringLiteral("CHECKPOINT"), QStringLiteral("DBCC"),
        QStringLiteral("KILL"), QStringLiteral("RECONFIGURE"), QStringLiteral("SHUTDOWN"), QStringLiteral("BACKUP"),
        QStringLiteral("RESTORE"), QStringLiteral("READTEXT"), QStringLiteral("WRITETEXT"), QStringLiteral("UPDATETEXT"),
        QStringLiteral("SETUSER"), QStringLiteral("REVERT"),
    };
    if (whole.contains(w))
        return w;
    if (w == u"TRUNCATE")
        return QStringLiteral("TRUNCATE TABLE");
    if (w == u"BULK")
        return QStringLiteral("BULK INSERT");
    if (w == u"DECLARE") {
        // The word CURSOR comes after the cursor's name, so the whole statement is searched to
        // tell the two kinds of DECLARE apart.
        const bool cursor = std::any_of(toks.begin(), toks.end(), [](const Token& t) { return t.isWord("CURSOR"); });
        return cursor ? QStringLiteral("DECLARE CURSOR") : w;
    }
    if (w == u"WITH")
        return QStringLiteral("WITH (expresión de tabla común)");
    if (w == u"BEGIN") {
        const QString n = word(1);
        if (n == u"TRY" || n == u"CATCH")
            return w + QLatin1Char(' ') + n;
        if (n == u"DISTRIBUTED")
            return QStringLiteral("BEGIN DISTRIBUTED TRANSACTION");
        return {};   // BEGIN TRANSACTION, or BEGIN … END as the dispatch refuses it
    }
    if (w == u"CREATE" || w == u"ALTER") {
        // Index of the word that names the object kind: 1 in CREATE PROC, 3 in CREATE OR ALTER
        // PROC. PROC is widened to PROCEDURE so that both spellings give the same message.
        const size_t at = word(1) == u"OR" && word(2) == u"ALTER" ? 3 : 1;
        const QString what = word(at) == u"PROC" ? QStringLiteral("PROCEDURE") : word(at);
        if (what == u"PROCEDURE" || what == u"FUNCTION" || what == u"TRIGGER")
            return (at == 3 ? QStringLiteral("CREATE OR ALTER ") : w + QLatin1Char(' ')) + what;
        return {};
    }
    // EXEC ('…'), EXEC (@sql) and sp_executesql: a text built at run time, which no translation can see.
    size_t name = w == u"EXEC" || w == u"EXECUTE" ? 1 : 0;
    // Steps over the owner and its dot. In EXEC dbo.sp_executesql the name moves from index 1 to
    // 3; without EXEC it moves from 0 to 2.
    if (word(name) == u"DBO" && name + 1 < toks.size() && toks[name + 1].kind == Tok::Dot)
        name += 2;
    if ((name == 1 && toks.size() > 1 && toks[1].kind == Tok::LParen)
        || (toks.size() > name && (toks[name].kind == Tok::Word || toks[name].kind == Tok::QName)
            && toks[name].text.compare(u"sp_executesql", Qt::CaseInsensitive) == 0))
        return QStringLiteral("EXEC de SQL dinámico");
    return {};
}

// Translates one statement to one step. A TsqlError leaves this method and fails the whole batch,
// while a RuntimeFailure becomes a step that raises the error when it is reached. firstInBatch
// permits a procedure call without EXEC.
Step Translator::statement(const Segment& seg, bool firstInBatch)
{
    stmt_ = seg.source;
    // Checked on the raw tokens, because the prepass would otherwise refuse a variable or a WITH
    // inside the statement first.
    if (const QString construct = refusedStatement(seg.tokens); !construct.isEmpty())
        refuse(construct);
    std::vector<Token> own;
    const bool changed = prepassInto(seg.tokens, false, own);
    const std::vector<Token>& toks = changed ? own : seg.tokens;
    // The tree takes the tokens over when they are this statement's own copy; the IFs
    // around the statement count toward its nesting.
    auto tree = [&] { return changed ? buildTree(std::move(own), ifDepth_) : buildTree(seg.tokens, ifDepth_); };
    if (toks.empty())
        throw TsqlError(syntaxError(seg.source));
    // f and toks may refer to own, which tree() moves away. w is therefore a copy, and nothing
    // after a tree() call may read f or toks.
    const Token& f = toks.front();
    const QString w = f.kind == Tok::Word ? f.text.toUpper() : QString();
    Step st;
    // Uses are recorded only for the four statements whose text may carry parameters, and only
    // when the batch is lifting.
    recording_ = lifting_ && (w == u"INSERT" || w == u"UPDATE" || w == u"DELETE" || w == u"SELECT");
    uses_.clear();
    try {
        if (w == u"SELECT") {
            st = selectStep(tree());
        } else if (w == u"INSERT") {
            st = insertStep(tree());
        } else if (w == u"UPDATE") {
            st = updateStep(tree());
        } else if (w == u"DELETE") {
            st = deleteStep(tree());
        } else if (w == u"EXEC" || w == u"EXECUTE") {
            st = procStep(toks, 1);
        } else if (w == u"BEGIN" || w == u"COMMIT" || w == u"ROLLBACK") {
            const QString n = toks.size() > 1 ? toks[1].text.toUpper() : QString();
            // WORK is accepted after COMMIT and ROLLBACK but not after BEGIN.
            const bool tranWord = n == u"TRAN" || n == u"TRANSACTION" || (w != u"BEGIN" && n == u"WORK");
            if (w == u"BEGIN" && !tranWord)
                refuse(QStringLiteral("BEGIN … END"));
            // Allows the verb alone, the verb with its transaction word, and one more word as a
            // name. COMMIT TRAN T1 has three tokens and passes; COMMIT T1 has two without a
            // transaction word and is a syntax error.
            if (toks.size() > (tranWord ? 3u : 1u) || (toks.size() == 3 && toks[2].kind != Tok::Word))
                throw TsqlError(syntaxError(toks.back().text));
            st.kind = w == u"BEGIN" ? StepKind::BeginTran : w == u"COMMIT" ? StepKind::CommitTran : StepKind::RollbackTran;
        } else if (w == u"SAVE") {
            refuse(QStringLiteral("SAVE TRANSACTION"));
        } else if (w == u"SET") {
            st = setStep(toks);
        } else if (w == u"CREATE" || w == u"ALTER" || w == u"DROP") {
            // Gets the flat tokens and the source text, not a tree.
            st = ddlStep(toks, seg.source);
        } else if (f.kind == Tok::Word && !isKeyword(f.text) && firstInBatch) {
            // A leading word that is no keyword counts as a procedure name only in the batch's
            // first statement; later ones fall through to the syntax error.
            st = procStep(toks, 0);
        } else if (!w.isEmpty() && isStatementKeyword(w)) {
            refuse(w);
        } else {
            throw TsqlError(syntaxError(f.text));
        }
    } catch (const RuntimeFailure& rf) {
        // The partly built step is thrown away. Statements before this one still run, and the
        // error appears only when execution gets here.
        st = Step{};
        st.kind = StepKind::RaiseError;
        st.error = rf.e;
    }
    recording_ = false;
    uses_.clear();
    // Set after the try block so that an error step carries its source and token range as well.
    st.source = seg.source;
    st.firstToken = seg.firstToken;
    st.endToken = seg.endToken;
    return st;
}

// Translates the condition at segs[i], then the one or two branches after it, and leaves i on the
// first segment that does not belong to the IF. branches holds the THEN step and, if there is one,
// the ELSE step.
Step Translator::ifStep(const std::vector<Segment>& segs, size_t& i)
{
    const Segment& seg = segs[i];
    stmt_ = seg.source;
    // An IF inside an IF is a recursion here and in every pass that follows the steps.
    struct Nest {
        // The destructor lowers the depth on every way out, including the throws below, so a
        // failed IF does not count toward the next one.
        int& depth;
        ~Nest() { --depth; }
    } nest{++ifDepth_};
    if (ifDepth_ > kMaxNesting)
        throw TsqlError(nestingTooDeep());
    std::vector<Token> toks = prepass(seg.tokens, false);
    Step st;
    st.kind = StepKind::If;
    st.source = seg.source;
    st.firstToken = seg.firstToken;
    st.endToken = seg.endToken;
    // The condition is emitted by emitLevel() directly, so its literals stay in the text.
    recording_ = false;
    if (toks.size() < 2)
        throw TsqlError(syntaxError(QStringLiteral("IF")));
    // Leaves out the IF word itself. The depth is passed on so that the condition's parentheses
    // count on top of the surrounding IFs.
    Level cond = buildTree(std::vector<Token>(toks.begin() + 1, toks.end()), ifDepth_);
    try {
        processExpr(cond, nullptr);
        // A condition that comes out NULL falls to ELSE 0, so an unknown result takes the ELSE
        // branch, as in T-SQL.
        st.sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(emitLevel(cond));
    } catch (const RuntimeFailure& rf) {
        // The branches are still read below even though this step will not use them; otherwise i
        // would stay on them and they would run as unconditional statements.
        Step r;
        r.kind = StepKind::RaiseError;
        r.error = rf.e;
        r.source = seg.source;
        r.firstToken = seg.firstToken;
        r.endToken = seg.endToken;
        st = r;
    }
    ++i;
    if (i >= segs.size())
        throw TsqlError(syntaxError(seg.tokens.back().text));
    // A nested IF recurses through next() and takes an ELSE that follows it first, so an ELSE
    // belongs to the nearest IF.
    Step thenStep = next(segs, i);
    std::vector<Step> branches;
    branches.push_back(std::move(thenStep));
    if (i < segs.size() && !segs[i].tokens.empty() && segs[i].tokens.front().isWord("ELSE")) {
        // ELSE must stand alone in its segment, with its statement in the next one.
        if (segs[i].tokens.size() != 1)
            throw TsqlError(syntaxError(segs[i].tokens[1].text));
        ++i;
        if (i >= segs.size())
            throw TsqlError(keywordSyntaxError(QStringLiteral("ELSE")));
        branches.push_back(next(segs, i));
    }
    // An IF turned into a raised error gets no branches.
    if (st.kind == StepKind::If)
        st.branches = std::move(branches);
    return st;
}

Step Translator::next(const std::vector<Segment>& segs, size_t& i)
{
    const Segment& seg = segs[i];
    // Relies on the segment having at least one token.
    const Token& f = seg.tokens.front();
    if (f.isWord("IF"))
        return ifStep(segs, i);
    if (f.isWord("ELSE"))
        throw TsqlError(keywordSyntaxError(QStringLiteral("ELSE")));
    // Read before i moves on. The branch of an IF has an index of at least 1, so it is never first
    // and a procedure call there needs EXEC.
    const bool first = i == 0;
    ++i;
    return statement(seg, first);
}

Batch Translator::batch(const QString& text) { return batch(text, false, nullptr); }

Batch Translator::batch(const QString& text, bool lift, std::vector<std::pair<qsizetype, qsizetype>>* spans)
{
    Batch b;
    lifting_ = lift;
    try {
        std::vector<Token> tokens = tokenize(text);
        if (lift) {
            int slot = 0;
            for (Token& t : tokens) {
                if (t.kind != Tok::String && t.kind != Tok::Number)
                    continue;
                // Numbers the literals in text order: in A = 5 AND B = 'x' the 5 gets slot 0 and
                // 'x' slot 1. With an initially empty spans, entry k is the position and length of
                // slot k.
                t.slot = slot++;
                if (spans)
                    spans->emplace_back(t.pos, t.len);
            }
        }
        const auto segs = splitBatch(text, std::move(tokens));
        size_t i = 0;
        while (i < segs.size()) {
            Step st = next(segs, i);
            b.steps.push_back(std::move(st));
        }
    } catch (const TsqlError& e) {
        // One failing statement empties the whole batch, so no caller can run the steps before it.
        b.steps.clear();
        b.error = e.error();
    }
    return b;
}

} // namespace detail

// Translates without lifting, so the literals stay in the SQL text and the DML steps carry no
// parameters for them.
Batch translate(const QString& text, const Catalogue& catalogue)
{
    detail::Translator t(catalogue);
    return t.batch(text);
}

} // namespace platform::db::dialect
