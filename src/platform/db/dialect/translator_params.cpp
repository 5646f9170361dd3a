// Auto-parameterisation: statements keyed by their shape, literals lifted to parameters
// and bound with the values the translation gives them.

#include "platform/db/dialect/dialect.h"
#include "platform/db/dialect/lexer.h"
#include "platform/db/dialect/semantics_internal.h"
#include "platform/db/dialect/translator_internal.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace platform::db::dialect {

using namespace lex;

// ---------------------------------------------------------------- auto-parameterisation

bool shapeOf(const QString& text, Shape& out) { return lex::shapeOfText(text, out); }

bool statementsOf(const Shape& shape, std::vector<ShapeStatement>& out) { return lex::statementsOfShape(shape, out); }

Batch translateParameterised(const QString& text, const Catalogue& catalogue)
{
    detail::Translator t(catalogue);
    return t.batch(text, true, nullptr);
}

template <class Test>
static bool anyStep(const Step& s, Test&& test)
{
    return test(s) || std::any_of(s.branches.begin(), s.branches.end(), [&](const Step& b) { return anyStep(b, test); });
}

static bool changesSchema(const Step& s)
{
    return s.isDdl || s.kind == StepKind::AddColumn || s.kind == StepKind::DropConstraint;
}

// A translation that holds only for the text it was made from: a step that raises (a value
// that failed), or DDL (a view keeps its text as written, comments included).
static bool onlyForItsText(const Step& step)
{
    return anyStep(step, [](const Step& s) { return s.kind == StepKind::RaiseError || changesSchema(s); });
}

// Token and slot numbers moved by the statement's place in its batch.
static void shift(Step& s, int byTokens, int bySlots)
{
    if (s.firstToken >= 0)
        s.firstToken += byTokens;
    if (s.endToken >= 0)
        s.endToken += byTokens;
    for (auto& p : s.params)
        p.slot += bySlots;
    for (auto& b : s.branches)
        shift(b, byTokens, bySlots);
}

static void setSources(Step& s, const QString& text, const Shape& shape)
{
    const auto n = qsizetype(shape.tokenPos.size());
    if (s.firstToken >= 0 && s.firstToken < n) {
        const qsizetype b = shape.tokenPos[size_t(s.firstToken)];
        const qsizetype e = s.endToken >= 0 && s.endToken < n ? shape.tokenPos[size_t(s.endToken)] : text.size();
        s.source = text.mid(b, e - b);
    }
    for (auto& b : s.branches)
        setSources(b, text, shape);
}

// The slots (counted from the statement's first) that the statement's steps bind.
static void liftedSlots(const Step& s, std::vector<char>& lifted)
{
    for (const auto& p : s.params)
        if (p.slot >= 0 && size_t(p.slot) < lifted.size())
            lifted[size_t(p.slot)] = 1;
    for (const auto& b : s.branches)
        liftedSlots(b, lifted);
}

static QStringView keyOf(const Shape& shape, const ShapeStatement& at)
{
    const qsizetype b = shape.keyPos[size_t(at.firstToken)];
    return QStringView(shape.key).mid(b, shape.keyPos[size_t(at.endToken)] - b);
}

struct StatementTranslations::Known {
    Step step;                      // tokens and slots counted from the statement's first
    std::vector<int> fixedSlots;    // literals left in the texts
    QStringList fixedTexts;         // as written
    int tokens = 0;
    int literals = 0;               // its String and Number tokens (slots)
    QString key;
    std::vector<qsizetype> keyPos;  // from the key's start, then its end
};

namespace {

using Known = StatementTranslations::Known;

// One way a known statement is written: its text with the lifted literals cut out. A batch
// whose statements are each written as one seen before is matched against these texts
// without being scanned: the literals and the blanks between statements are read as the
// scanner reads them, everything else must be the same characters.
struct Form {
    std::shared_ptr<const Known> known;
    std::vector<QString> pieces;    // around the holes: one more than holes
    struct Hole {
        int slot = 0;               // from the statement's first
        char16_t cls = 0;
    };
    std::vector<Hole> holes;
    std::vector<Form*> next;        // forms seen right after this one, the latest first
    // Whether a statement of that form after this one, with only blanks between, is a
    // statement of its own (the splitter decides; it may read the second as part of the first).
    std::vector<std::pair<const Form*, bool>> joins;
    // How many pieces and holes another form has in common with this one from its start:
    // the forms of one statement with a literal written otherwise (a whole quantity, then a
    // fractional one) part only there, and a statement that is not of this form is read on
    // from there as one of that one.
    std::vector<std::pair<const Form*, size_t>> prefixes;

    size_t commonPrefix(const Form& other)
    {
        for (const auto& [f, n] : prefixes)
            if (f == &other)
                return n;
        size_t n = 0;
        while (n < holes.size() && n < other.holes.size() && holes[n].slot == other.holes[n].slot
               && holes[n].cls == other.holes[n].cls && pieces[n] == other.pieces[n])
            ++n;
        if (prefixes.size() >= 16)
            prefixes.clear();
        prefixes.emplace_back(&other, n);
        return n;
    }
};

// How far a form was matched: the piece (or the hole after it) that did not match.
struct Reach {
    size_t k = 0;
};

constexpr size_t kFollowers = 8;

// The literals the known translation left in its text are written the same at `at`.
bool sameFixedLiterals(const Known& k, const QString& text, const Shape& shape, const ShapeStatement& at)
{
    for (size_t f = 0; f < k.fixedSlots.size(); ++f) {
        const auto& l = shape.literals[size_t(at.firstSlot + k.fixedSlots[f])];
        if (QStringView(text).mid(l.pos, l.len) != k.fixedTexts[qsizetype(f)])
            return false;
    }
    return true;
}

void putFirst(std::vector<Form*>& list, Form* f)
{
    auto it = std::find(list.begin(), list.end(), f);
    if (it != list.end())
        list.erase(it);
    list.insert(list.begin(), f);
    if (list.size() > kFollowers)
        list.pop_back();
}

// Where a literal of the form read at `at` in text ends, or -1: the class it was written
// in must be the one the hole was cut for.
qsizetype readHoleAsScanned(const QString& text, qsizetype at, const Form::Hole& h, Shape::Literal& out);

// A save batch has a literal for nearly every column it writes: read where it stands, the
// usual ASCII texts and numbers in one pass over their characters, anything else as the
// scanner reads it.
qsizetype readHole(const QString& text, qsizetype at, const Form::Hole& h, Shape::Literal& out)
{
    const char16_t* const c = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    if (at >= n)
        return -1;
    if (c[at] == u'\'') {
        if (h.cls != u'S')
            return -1;
        // Four characters at a time up to the one that may be a quote.
        constexpr std::uint64_t kOnes = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
        qsizetype i = at + 1;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t w;
            std::memcpy(&w, c + i, sizeof w);
            w ^= 0x27 * kOnes;
            if (((w - kOnes) & ~w & kHigh) != 0)
                break;
        }
        for (; i < n; ++i) {
            if (c[i] != u'\'')
                continue;
            if (i + 1 < n && c[i + 1] == u'\'') {
                ++i;
                continue;
            }
            out = {at, i + 1 - at, true, false, u'S'};
            return i + 1;
        }
        return -1;
    }
    auto digit = [](char16_t d) { return d >= u'0' && d <= u'9'; };
    if (!digit(c[at]))
        return readHoleAsScanned(text, at, h, out);
    // Digits, a point and digits, an exponent: what numberEnd reads, with the class of the
    // number (literalClass) told on the way. A character beyond ASCII (a digit of another
    // script) is left to the scanner.
    qsizetype i = at;
    while (i < n && digit(c[i]))
        ++i;
    char16_t cls = u'I';
    if (i < n && c[i] == u'.') {
        cls = u'D';
        ++i;
        while (i < n && digit(c[i]))
            ++i;
    }
    if (i < n && (c[i] == u'e' || c[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (c[j] == u'+' || c[j] == u'-'))
            ++j;
        if (j < n && c[j] >= 0x80)
            return readHoleAsScanned(text, at, h, out);
        if (j < n && digit(c[j])) {
            i = j;
            while (i < n && digit(c[i]))
                ++i;
            if (cls == u'I')
                cls = u'E';
        }
    }
    if (i < n && c[i] >= 0x80)
        return readHoleAsScanned(text, at, h, out);
    if (cls == u'I' && i - at > 18)
        return readHoleAsScanned(text, at, h, out);
    if (cls != h.cls)
        return -1;
    out = {at, i - at, false, false, cls};
    return i;
}

qsizetype readHoleAsScanned(const QString& text, qsizetype at, const Form::Hole& h, Shape::Literal& out)
{
    Tok kind = Tok::Word;
    bool national = false;
    const qsizetype e = lex::literalEnd(text, at, kind, national);
    if (e < 0)
        return -1;
    const char16_t cls = literalClassOf(QStringView(text).mid(at, e - at), kind, national);
    if (cls != h.cls)
        return -1;
    out = {at, e - at, kind == Tok::String, national, cls};
    return e;
}

// The end of form f written at `at` in text, or -1; the lifted literals go to literals
// from slotBase.
qsizetype matchForm(const Form& f, const QString& text, qsizetype at, int slotBase, std::vector<Shape::Literal>& literals,
                    size_t fromPiece = 0, Reach* reach = nullptr)
{
    const char16_t* const all = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    size_t k = fromPiece;
    auto failed = [&] {
        if (reach)
            reach->k = k;
        return qsizetype(-1);
    };
    for (;; ++k) {
        // Every statement of a batch is compared with a form or two: compared in place, not
        // through a view of the text.
        const QString& piece = f.pieces[k];
        const qsizetype len = piece.size();
        if (len > n - at)
            return failed();
        const char16_t* const p = reinterpret_cast<const char16_t*>(piece.constData());
        if (len <= 4) {
            // ", " between the values of a row: not worth a call.
            for (qsizetype i = 0; i < len; ++i)
                if (all[at + i] != p[i])
                    return failed();
        } else if (std::memcmp(all + at, p, size_t(len) * sizeof(char16_t)) != 0) {
            return failed();
        }
        at += len;
        if (k == f.holes.size())
            return at;
        at = readHole(text, at, f.holes[k], literals[size_t(slotBase + f.holes[k].slot)]);
        if (at < 0)
            return failed();
    }
}

// Where piece k of f begins in text when the form matched up to it from `at`: its pieces
// and the literals read into its holes.
qsizetype pieceStart(const Form& f, qsizetype at, size_t k, int slotBase, const std::vector<Shape::Literal>& literals)
{
    for (size_t j = 0; j < k; ++j)
        at += f.pieces[j].size() + literals[size_t(slotBase + f.holes[j].slot)].len;
    return at;
}

// The statement `at` of text as a form of known: false when it cannot be one (a number
// next to a name or a point could run into it once written otherwise).
bool formOf(const QString& text, const Shape& shape, const ShapeStatement& at, const std::shared_ptr<const Known>& known,
            Form& out)
{
    std::vector<char> lifted(size_t(known->literals), 0);
    liftedSlots(known->step, lifted);
    const qsizetype begin = shape.tokenPos[size_t(at.firstToken)];
    // The last token's end: a literal's length is in the shape, any other token's in its key.
    const size_t last = size_t(at.endToken - 1);
    qsizetype end;
    if (at.endSlot > at.firstSlot && shape.literals[size_t(at.endSlot - 1)].pos == shape.tokenPos[last]) {
        const auto& l = shape.literals[size_t(at.endSlot - 1)];
        end = l.pos + l.len;
    } else {
        const qsizetype kp = shape.keyPos[last];
        const char16_t* key = reinterpret_cast<const char16_t*>(shape.key.constData());
        end = shape.tokenPos[last] + (qsizetype(key[kp + 1]) | (qsizetype(key[kp + 2]) << 16));
    }
    out.known = known;
    qsizetype piece = begin;
    for (int r = 0; r < known->literals; ++r) {
        if (!lifted[size_t(r)])
            continue;
        const auto& l = shape.literals[size_t(at.firstSlot + r)];
        if (!l.string) {
            const QChar before = l.pos > 0 ? text[l.pos - 1] : QChar();
            const QChar after = l.pos + l.len < text.size() ? text[l.pos + l.len] : QChar();
            if (before.isLetterOrNumber() || before == u'_' || before == u'.' || after.isLetterOrNumber() || after == u'.')
                return false;
        }
        out.pieces.push_back(text.mid(piece, l.pos - piece));
        out.holes.push_back({r, l.cls});
        piece = l.pos + l.len;
    }
    out.pieces.push_back(text.mid(piece, end - piece));
    return true;
}

} // namespace

struct StatementTranslations::Table {
    struct Hash {
        using is_transparent = void;
        size_t operator()(QStringView k) const noexcept { return qHash(k); }
        size_t operator()(const QString& k) const noexcept { return qHash(QStringView(k)); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    std::unordered_map<QString, std::shared_ptr<const Known>, Hash, Equal> byKey;
    qsizetype chars = 0;
    std::vector<std::unique_ptr<Form>> forms;
    std::vector<Form*> starters;    // forms that began a batch, the latest first

    // Whether b right after a, with only blanks between, begins a statement of its own.
    bool separate(Form& a, const Form& b)
    {
        if (a.joins.size() > 0 && a.joins.front().first == &b)   // a voucher's lines: one after another
            return a.joins.front().second;
        for (const auto& [f, yes] : a.joins)
            if (f == &b)
                return yes;
        Shape both;
        both.key = a.known->key + b.known->key;
        for (const qsizetype k : a.known->keyPos)
            both.keyPos.push_back(k);
        both.keyPos.pop_back();
        for (const qsizetype k : b.known->keyPos)
            both.keyPos.push_back(a.known->key.size() + k);
        both.tokenPos.assign(both.keyPos.size() - 1, 0);
        std::vector<ShapeStatement> split;
        const bool yes = lex::statementsOfShape(both, split) && split.size() == 2 && split[0].endToken == a.known->tokens;
        a.joins.emplace_back(&b, yes);
        return yes;
    }
};

namespace {
// A save batch holds a few dozen distinct statements; the limits only bound what texts
// built with ever new forms (names from data) can make the table hold.
constexpr size_t kStatementLimit = 2048;
constexpr qsizetype kStatementKeyChars = 4 * 1024 * 1024;
}

StatementTranslations::StatementTranslations() : table_(std::make_unique<Table>()) {}
StatementTranslations::~StatementTranslations() = default;

void StatementTranslations::clear()
{
    table_->starters.clear();
    table_->forms.clear();
    table_->byKey.clear();
    table_->chars = 0;
}

size_t StatementTranslations::size() const { return table_->byKey.size(); }

bool StatementTranslations::reuse(const QString& text, const Shape& shape, const std::vector<ShapeStatement>& statements,
                                  Batch& out) const
{
    out.steps.clear();
    out.error.reset();
    out.steps.reserve(statements.size());
    for (const auto& at : statements) {
        const auto it = table_->byKey.find(keyOf(shape, at));
        if (it == table_->byKey.end())
            return false;
        const Known& k = *it->second;
        if (!sameFixedLiterals(k, text, shape, at))
            return false;
        Step s = k.step;
        shift(s, at.firstToken, at.firstSlot);
        setSources(s, text, shape);
        out.steps.push_back(std::move(s));
    }
    return true;
}

void StatementTranslations::keep(const Batch& translated, const QString& text, const Shape& shape,
                                 const std::vector<ShapeStatement>& statements)
{
    // After DDL the batch's statements were translated against the objects it makes.
    if (!translated.ok() || translated.steps.size() != statements.size()
        || std::any_of(translated.steps.begin(), translated.steps.end(),
                       [](const Step& s) { return anyStep(s, changesSchema); }))
        return;
    for (size_t i = 0; i < statements.size(); ++i) {
        const ShapeStatement& at = statements[i];
        const Step& step = translated.steps[i];
        // A name first in a batch calls a procedure; the same statement anywhere else is an error.
        if (onlyForItsText(step) || anyStep(step, [](const Step& s) { return s.kind == StepKind::ProcCall; })
            || step.firstToken != at.firstToken)
            continue;
        const QStringView key = keyOf(shape, at);
        auto it = table_->byKey.find(key);
        if (it != table_->byKey.end() && sameFixedLiterals(*it->second, text, shape, at))
            continue;   // the same translation: the forms that lead to it stay linked
        if (table_->byKey.size() >= kStatementLimit || table_->chars + key.size() > kStatementKeyChars) {
            clear();
            it = table_->byKey.end();
        }
        auto k = std::make_shared<Known>();
        k->step = step;
        k->step.source.clear();
        shift(k->step, -at.firstToken, -at.firstSlot);
        k->tokens = at.endToken - at.firstToken;
        k->literals = at.endSlot - at.firstSlot;
        k->key = key.toString();
        k->keyPos.reserve(size_t(k->tokens + 1));
        for (int t = at.firstToken; t <= at.endToken; ++t)
            k->keyPos.push_back(shape.keyPos[size_t(t)] - shape.keyPos[size_t(at.firstToken)]);
        std::vector<char> lifted(size_t(k->literals), 0);
        liftedSlots(k->step, lifted);
        for (size_t r = 0; r < lifted.size(); ++r) {
            if (lifted[r])
                continue;
            const auto& l = shape.literals[size_t(at.firstSlot) + r];
            k->fixedSlots.push_back(int(r));
            k->fixedTexts.push_back(text.mid(l.pos, l.len));
        }
        if (it != table_->byKey.end()) {
            it->second = std::move(k);
        } else {
            table_->chars += key.size();
            table_->byKey.emplace(k->key, std::move(k));
        }
    }
}

// The forms of the batch's statements, linked in the order they came; a statement that
// is not known, or guards others (IF), breaks the chain.
static void learnForms(StatementTranslations::Table& t, const QString& text, const Shape& shape,
                       const std::vector<ShapeStatement>& statements)
{
    constexpr size_t kFormLimit = 4 * kStatementLimit;
    if (t.forms.size() + statements.size() > kFormLimit) {
        t.forms.clear();
        t.starters.clear();
    }
    Form* previous = nullptr;
    for (size_t i = 0; i < statements.size(); ++i) {
        const ShapeStatement& at = statements[i];
        Form* form = nullptr;
        const auto it = t.byKey.find(keyOf(shape, at));
        // Known with the literals left in this text (a statement not kept from this batch may
        // be known from another with other values there), and no statements of its own.
        if (it != t.byKey.end() && it->second->step.branches.empty() && sameFixedLiterals(*it->second, text, shape, at)) {
            const qsizetype begin = shape.tokenPos[size_t(at.firstToken)];
            std::vector<Shape::Literal> scratch(size_t(it->second->literals));
            for (const auto& f : t.forms)
                if (f->known == it->second && matchForm(*f, text, begin, 0, scratch) >= 0) {
                    form = f.get();
                    break;
                }
            if (!form) {
                auto made = std::make_unique<Form>();
                if (formOf(text, shape, at, it->second, *made)) {
                    form = made.get();
                    t.forms.push_back(std::move(made));
                }
            }
        }
        if (form && i == 0)
            putFirst(t.starters, form);
        if (form && previous)
            putFirst(previous->next, form);
        previous = form;
    }
}

namespace {
// A statement of a batch matched to a known form.
struct Placed {
    Form* form;
    qsizetype begin;
    qsizetype end;      // where the token after it begins, or the text's end
    int firstToken;
    int firstSlot;
};
} // namespace

// The statements of text as known forms, with the literals in shape; false when a statement
// is not written as one seen before.
static bool matchForms(StatementTranslations::Table& t, const QString& text, std::vector<Placed>& placed, Shape& shape)
{
    if (t.starters.empty())
        return false;
    placed.clear();
    shape.literals.clear();
    // Sized once for the usual batch: statements of a hundred characters or more, a literal
    // every dozen.
    placed.reserve(size_t(text.size() / 64 + 8));
    shape.literals.reserve(size_t(text.size() / 12 + 8));
    const qsizetype n = text.size();
    qsizetype at = lex::blanksEnd(text, 0);
    int tokens = 0;
    int slotCount = 0;
    Form* previous = nullptr;
    bool semicolon = true;      // before the first statement nothing can join it
    while (at >= 0 && at < n) {
        const std::vector<Form*>& candidates = previous ? previous->next : t.starters;
        Form* found = nullptr;
        qsizetype end = -1;
        // The last form that failed here, and how far it went: a form with the same start
        // goes on from where they part, its literals up to there read already.
        Form* failed = nullptr;
        Reach reach;
        auto tryForm = [&](Form* f) {
            // Grown by half again when short, cut to size at the end.
            const size_t need = size_t(slotCount + f->known->literals);
            if (shape.literals.size() < need)
                shape.literals.resize(std::max(need, shape.literals.size() * 3 / 2));
            size_t from = 0;
            if (failed && reach.k > 0)
                from = std::min(failed->commonPrefix(*f), reach.k);
            const qsizetype start = from > 0 ? pieceStart(*f, at, from, slotCount, shape.literals) : at;
            end = matchForm(*f, text, start, slotCount, shape.literals, from, &reach);
            if (end >= 0)
                return true;
            failed = f;
            return false;
        };
        if (previous && tryForm(previous))
            found = previous;
        for (size_t c = 0; !found && c < candidates.size(); ++c)
            if (candidates[c] != previous && tryForm(candidates[c]))
                found = candidates[c];
        // A form not seen in this place before: most fail on their first characters, so all
        // of a small table are tried before the text is scanned.
        constexpr size_t kTriedAll = 256;
        for (size_t c = 0; !found && t.forms.size() <= kTriedAll && c < t.forms.size(); ++c)
            if (tryForm(t.forms[c].get())) {
                found = t.forms[c].get();
                putFirst(previous ? previous->next : t.starters, found);
            }
        if (!found || (!semicolon && !t.separate(*previous, *found)))
            return false;
        // The statement must end where its last token does. Statements of a batch are
        // parted by a line end or two, read here; a comment is the scanner's to read.
        qsizetype next = end;
        while (next < n && (text[next] == u'\r' || text[next] == u'\n' || text[next] == u' '))
            ++next;
        if (next < n && (text[next] == u'-' || text[next] == u'/' || text[next].unicode() >= 0x80
                         || text[next].isSpace()))
            next = lex::blanksEnd(text, next);
        if (next < 0 || (next == end && end < n && text[end] != u';'))
            return false;
        placed.push_back({found, at, next, tokens, slotCount});
        tokens += found->known->tokens;
        slotCount += found->known->literals;
        semicolon = false;
        while (next >= 0 && next < n && text[next] == u';') {
            semicolon = true;
            ++tokens;
            next = lex::blanksEnd(text, next + 1);
        }
        previous = found;
        at = next;
    }
    shape.literals.resize(size_t(slotCount));
    return at >= 0;
}

// The translation of text made of known forms, as translateParameterised would make it.
static void buildBatch(const std::vector<Placed>& placed, const QString& text, Batch& out)
{
    out.steps.clear();
    out.error.reset();
    out.steps.reserve(placed.size());
    for (const Placed& p : placed) {
        Step s = p.form->known->step;
        shift(s, p.firstToken, p.firstSlot);
        s.source = text.mid(p.begin, p.end - p.begin);
        out.steps.push_back(std::move(s));
    }
}

bool StatementTranslations::recognise(const QString& text, RecognisedBatch& out, Shape& shape)
{
    std::vector<Placed> placed;
    out.statements.clear();
    out.held.clear();
    if (!matchForms(*table_, text, placed, shape))
        return false;
    out.statements.reserve(placed.size());
    out.held.reserve(16);
    const Known* last = nullptr;
    for (const Placed& p : placed) {
        const Known* k = p.form->known.get();
        // A voucher's lines share one translation: held once for the run of them.
        if (k != last)
            out.held.push_back(p.form->known);
        last = k;
        out.statements.push_back({&k->step, p.firstToken, p.firstSlot, p.begin, p.end});
    }
    return true;
}

Step stepOf(const RecognisedStatement& r, const QString& text)
{
    Step s = *r.step;
    shift(s, r.firstToken, r.firstSlot);
    s.source = text.mid(r.begin, r.end - r.begin);
    return s;
}

StatementTranslations::Result StatementTranslations::translate(const QString& text, const Catalogue& catalogue,
                                                               Batch& out, Shape& shape, bool tryForms)
{
    if (tryForms) {
        std::vector<Placed> placed;
        if (matchForms(*table_, text, placed, shape)) {
            buildBatch(placed, text, out);
            return Result::Recognised;
        }
    }
    std::vector<ShapeStatement> statements;
    if (!shapeOf(text, shape) || !statementsOf(shape, statements))
        return Result::NotParameterised;
    Result r = Result::Reused;
    if (!reuse(text, shape, statements, out)) {
        out = translateParameterised(text, catalogue);
        keep(out, text, shape, statements);
        r = Result::Translated;
    }
    learnForms(*table_, text, shape, statements);
    return r;
}

// A decimal text whose value is exactly a double: SQLite's reading and the exact one agree.
static bool exactInBinary(QStringView t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    std::uint64_t n = 0;
    int digits = 0, frac = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.') { if (point) return false; point = true; continue; }
        if (c < u'0' || c > u'9') break;
        any = true;
        if (n == 0 && c == u'0') { if (point) ++frac; continue; }
        if (++digits > 18) return false;
        n = n * 10 + (c - u'0');
        if (point) ++frac;
    }
    if (!any) return false;
    int exp = 0;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E') return false;
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) { neg = t[i] == u'-'; ++i; }
        if (i >= t.size()) return false;
        for (; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9' || exp > 1000) return false;
            exp = exp * 10 + (c - u'0');
        }
        if (neg) exp = -exp;
    }
    if (n == 0)
        return true;
    int k = frac - exp;   // value = n / 10^k
    while (k > 0 && n % 10 == 0) { n /= 10; --k; }
    constexpr std::uint64_t kExact = std::uint64_t(1) << 53;
    if (k <= 0) {
        for (; k < 0; ++k) {
            if (n > kExact / 10) return false;
            n *= 10;
        }
        return n <= kExact;
    }
    if (k > 22) return false;
    std::uint64_t five = 1;
    for (int j = 0; j < k; ++j) five *= 5;
    return n % five == 0 && n / five <= kExact;
}

// A double whose exact decimal value has at most 15 significant digits (12.5, 100.25, any
// amount of four decimals that is a sum of halves): that value is its shortest text, since
// any shorter decimal lies further from it than half a unit in its last binary place, and
// SQLite reads that text back exactly.
static bool shortExactDecimal(double d)
{
    int e = 0;
    const double m = std::frexp(std::abs(d), &e);   // |d| = m · 2^e, m in [0.5, 1)
    auto mantissa = std::uint64_t(std::ldexp(m, 53));
    int exp2 = e - 53;
    if (mantissa == 0)
        return true;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++exp2;
    }
    if (exp2 >= 0 || exp2 < -22)
        return false;
    // |d| = mantissa · 5^k / 10^k: its digits are those of mantissa · 5^k.
    unsigned __int128 digits = mantissa;
    for (int k = 0; k < -exp2; ++k)
        digits *= 5;
    return digits < 1000000000000000ull;
}

static BoundValue boundOf(const Value& v)
{
    if (const auto* d = std::get_if<double>(&v)) {
        // A whole number below 10^15 is exact in binary and its shortest text is that
        // number: the text need not be written to know it.
        if (std::abs(*d) < 1e15 && std::trunc(*d) == *d)
            return {.value = v};
        if (std::isfinite(*d) && shortExactDecimal(*d))
            return {.value = v};
        // The text the literal would have had, as SQLite would have read it.
        const QString text = detail::literalTextOf(v);
        if (!exactInBinary(text))
            return {.value = Value{text}, .sqliteReal = true};
    }
    return {.value = v};
}

// Errors are rare: the list is sized only when one occurs.
static void setError(Bindings& out, const Shape& shape, int slot, const Error& e)
{
    if (out.errors.empty())
        out.errors.resize(shape.literals.size());
    out.errors[size_t(slot)] = e;
}

// The value a lifted literal is bound with, or the error its conversion raises.
static std::optional<Error> settle(const LiteralUse& p, const Shape::Literal& l, QStringView raw, BoundValue& bound)
{
    Value v;
    if (l.string) {
        QStringView inner = raw.mid(l.national ? 2 : 1);
        inner.chop(1);
        QString value = inner.toString();
        if (inner.contains(QLatin1Char('\'')))   // a single character search; nearly always absent
            value.replace(QLatin1String("''"), QLatin1String("'"));
        v = std::move(value);
    } else if (l.cls == u'I') {
        qint64 n = 0;
        v = std::int64_t(detail::shortDigitsValue(raw, n) ? n : raw.toLongLong());
    } else {
        v = lex::numberValue(raw);
    }
    switch (p.kind) {
    case LiteralUse::Kind::Verbatim:
        bound.value = v;
        if (!l.string && l.cls != u'I' && !exactInBinary(raw)) {
            bound.value = raw.toString();
            bound.sqliteReal = true;
        }
        break;
    case LiteralUse::Kind::Coerce:
        if (p.negate) {
            if (const auto* i = std::get_if<std::int64_t>(&v)) v = -*i;
            else if (const auto* d = std::get_if<double>(&v)) v = -*d;
        }
        try {
            bound = boundOf(coerceToColumn(v, p.type));
        } catch (const TsqlError& e) {
            if (e.error().native == 8152)
                bound = boundOf(v);   // left as written: the length CHECK raises it
            else
                return e.error();
        }
        break;
    case LiteralUse::Kind::Date:
        try {
            bound.value = parseDateText(std::get<QString>(v));
        } catch (const TsqlError& e) {
            return e.error();
        }
        break;
    }
    return std::nullopt;
}

namespace {

// The literals settled so far in a batch, by what decides how they settle: the same text
// in the same use to a column of the same type settles the same (the conversions are pure
// functions of these). A batch repeats most of its values: the voucher's number in every
// row, its date, the prices and articles of its lines.
class SettledLiterals {
public:
    // plainTexts: text literals whose UTF-8 is their characters go to out.utf8 straight from
    // the batch text, their value left empty, and every other text value goes there as it is
    // settled (finish() then cuts out.utf8 to what was written). utf8Room: the bytes expected.
    SettledLiterals(size_t literals, Bindings& out, const Shape& shape, bool plainTexts = false, qsizetype utf8Room = 0)
        : out_(out), shape_(shape), plainTexts_(plainTexts)
    {
        size_t n = 16;
        while (n < literals / 2 && n < 1024)
            n <<= 1;
        entries_.resize(n);
        if (plainTexts_) {
            used_ = out_.utf8.size();
            out_.utf8.resize(used_ + std::max<qsizetype>(utf8Room, 64));
        }
    }

    void finish()
    {
        if (plainTexts_)
            out_.utf8.resize(used_);
    }

    void settle(const LiteralUse& p, int slot, const Shape::Literal& l, QStringView raw)
    {
        // Texts written as they are bound and whole numbers cost less to settle again than
        // to look up.
        if (plainTexts_ && (l.string ? plainText(p, l, raw, out_.values[size_t(slot)])
                                     : l.cls == u'I' && wholeNumber(p, raw, out_.values[size_t(slot)])))
            return;
        settleOnce(p, slot, l, raw);
    }

private:
    // Kept out of settle(): the quick paths above run without the frame of this one.
    [[gnu::noinline]] void settleOnce(const LiteralUse& p, int slot, const Shape::Literal& l, QStringView raw)
    {
        // Literals of one batch differ mostly at their ends (numbers, codes, lines): those,
        // the length and the use pick the entry; the whole text decides a hit.
        const qsizetype n = raw.size();
        const char16_t* c = raw.utf16();
        size_t h = size_t(n) * 31u + size_t(p.kind) * 7u + size_t(p.type.base) * 131u + size_t(p.negate);
        if (n > 0)
            h = h * 16777619u ^ c[n - 1];
        if (n > 1)
            h = h * 16777619u ^ c[n - 2];
        if (n > 2)
            h = h * 16777619u ^ c[n / 2];
        // And its start: quantities of a batch ("3.5", "4.5") differ there.
        if (n > 0)
            h = h * 16777619u ^ c[0];
        Entry& e = entries_[(h ^ (h >> 7)) & (entries_.size() - 1)];
        if (e.slot >= 0 && e.raw.size() == n && std::equal(c, c + n, e.raw.utf16()) && e.kind == p.kind
            && e.negate == p.negate && sameType(e.type, p.type)) {
            if (size_t(e.slot) < out_.errors.size() && out_.errors[size_t(e.slot)])
                setError(out_, shape_, slot, *out_.errors[size_t(e.slot)]);
            else
                out_.values[size_t(slot)] = out_.values[size_t(e.slot)];
            return;
        }
        BoundValue& bound = out_.values[size_t(slot)];
        bound = BoundValue{};
        if (const auto error = dialect::settle(p, l, raw, bound))
            setError(out_, shape_, slot, *error);
        else if (plainTexts_)
            writeUtf8(bound);   // once, for every slot that takes the same value
        e = {slot, raw, p.kind, p.negate, p.type};
    }

    // A whole number of up to 15 digits bound as written (an integer), or assigned to a column of
    // a number type it fits (counts, flags, whole amounts): what settle() gives it, without the
    // general conversion. One that does not fit goes the general way, which raises its error.
    static bool wholeNumber(const LiteralUse& p, QStringView raw, BoundValue& bound)
    {
        if ((p.kind != LiteralUse::Kind::Verbatim && p.kind != LiteralUse::Kind::Coerce) || raw.isEmpty()
            || raw.size() > 15)
            return false;
        std::int64_t v = 0;
        for (const QChar ch : raw) {
            const char16_t d = ch.unicode();
            if (d < u'0' || d > u'9')
                return false;
            v = v * 10 + (d - u'0');
        }
        if (p.kind == LiteralUse::Kind::Verbatim) {
            clear(bound);
            bound.value = v;
            return true;
        }
        const std::int64_t n = p.negate ? -v : v;
        Value value;
        switch (p.type.base) {
        case BaseType::Float:
        case BaseType::Real:
            value = double(n);
            break;
        case BaseType::TinyInt:
        case BaseType::SmallInt:
        case BaseType::Int:
        case BaseType::BigInt:
            if (!sem::integerFits(n, p.type))
                return false;
            value = n;
            break;
        case BaseType::Bit:
            value = std::int64_t(n != 0);
            break;
        // Below 10^15, and so exact in binary: the amount is bound as that number.
        case BaseType::Money:
        case BaseType::SmallMoney:
        case BaseType::Decimal:
            if (!sem::decimalFits(double(n), p.type))
                return false;
            value = double(n);
            break;
        default:
            return false;
        }
        clear(bound);
        bound.value = std::move(value);
        return true;
    }
    // A text literal that settles to its own characters, all ASCII and no quote among them
    // (the common code, name or description): its UTF-8 is written from the batch text.
    bool plainText(const LiteralUse& p, const Shape::Literal& l, QStringView raw, BoundValue& bound)
    {
        if (!l.string)
            return false;
        const qsizetype skip = l.national ? 2 : 1;
        const qsizetype n = raw.size() - skip - 1;
        if (n < 0)
            return false;
        if (p.kind == LiteralUse::Kind::Coerce) {
            // What coerceToColumn gives a text for these types: the text itself, unless it is
            // longer than the column.
            switch (p.type.base) {
            case BaseType::VarChar:
            case BaseType::NVarChar:
                if (p.type.length >= 0 && n > p.type.length)
                    return false;
                break;
            case BaseType::Text:
            case BaseType::NText:
            case BaseType::UniqueIdentifier:
                break;
            default:
                return false;
            }
        } else if (p.kind != LiteralUse::Kind::Verbatim) {
            return false;
        }
        const char16_t* c = raw.utf16() + skip;
        // Copied while checked: what was written past the used bytes is left for the next.
        char* to = room(n + 1);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t ch = c[i];
            if (ch >= 0x80 || ch == u'\'' || ch == 0)
                return false;
            to[i] = char(ch);
        }
        to[n] = '\0';
        clear(bound);
        bound.utf8At = used_;
        bound.utf8Size = int(n);
        bound.utf8Terminated = true;
        used_ += n + 1;
        return true;
    }
    // Where the next n bytes of UTF-8 go (not yet counted as used).
    char* room(qsizetype n)
    {
        if (used_ + n > out_.utf8.size())
            out_.utf8.resize(std::max(2 * out_.utf8.size(), used_ + n));
        return out_.utf8.data() + used_;
    }
    // A settled text value in UTF-8, ended by a NUL (as appendUtf8 writes it).
    void writeUtf8(BoundValue& v)
    {
        const auto* s = std::get_if<QString>(&v.value);
        if (!s || v.sqliteReal || v.utf8At >= 0)
            return;
        const QChar* p = s->constData();
        const qsizetype n = s->size();
        qsizetype ascii = 0;
        while (ascii < n && p[ascii].unicode() < 0x80)
            ++ascii;
        qsizetype bytes = n;
        if (ascii == n) {
            char* to = room(n + 1);
            for (qsizetype i = 0; i < n; ++i)
                to[i] = char(p[i].unicode());
        } else {
            const QByteArray u = s->toUtf8();
            bytes = u.size();
            std::memcpy(room(bytes + 1), u.constData(), size_t(bytes));
        }
        out_.utf8.data()[used_ + bytes] = '\0';
        v.utf8At = used_;
        v.utf8Size = int(bytes);
        v.utf8Terminated = !s->contains(QChar(0));
        used_ += bytes + 1;
    }
    // A slot of fresh bindings holds nothing; one settled before (a literal two steps share)
    // is emptied first.
    static void clear(BoundValue& b)
    {
        if (b.value.index() != 0 || b.utf8At >= 0 || b.sqliteReal)
            b = BoundValue{};
    }
    static bool sameType(const ColumnType& a, const ColumnType& b)
    {
        return a.base == b.base && a.length == b.length && a.precision == b.precision && a.scale == b.scale
               && a.identity == b.identity && a.nullable == b.nullable && a.hasDefault == b.hasDefault;
    }
    struct Entry {
        int slot = -1;      // where its value, or its error, was settled
        QStringView raw;
        LiteralUse::Kind kind = LiteralUse::Kind::Verbatim;
        bool negate = false;
        ColumnType type;
    };
    Bindings& out_;
    const Shape& shape_;
    bool plainTexts_ = false;
    qsizetype used_ = 0;
    std::vector<Entry> entries_;
};

} // namespace

static void bindSteps(const std::vector<Step>& steps, int slotBase, const QString& text, const Shape& shape,
                      SettledLiterals& settled)
{
    for (const auto& s : steps) {
        for (const auto& p : s.params) {
            const int slot = slotBase + p.slot;
            if (p.slot < 0 || size_t(slot) >= shape.literals.size())
                continue;
            const auto& l = shape.literals[size_t(slot)];
            settled.settle(p, slot, l, QStringView(text).mid(l.pos, l.len));
        }
        bindSteps(s.branches, slotBase, text, shape, settled);
    }
}

// A text value once more in UTF-8, at the end of out.utf8.
static void appendUtf8(Bindings& out, BoundValue& v)
{
    const auto* s = std::get_if<QString>(&v.value);
    if (!s || v.sqliteReal || v.utf8At >= 0)
        return;
    v.utf8At = out.utf8.size();
    const QChar* p = s->constData();
    const qsizetype n = s->size();
    qsizetype ascii = 0;
    while (ascii < n && p[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii == n) {
        out.utf8.resize(v.utf8At + n);
        char* to = out.utf8.data() + v.utf8At;
        for (qsizetype i = 0; i < n; ++i)
            to[i] = char(p[i].unicode());
    } else {
        out.utf8.append(s->toUtf8());
    }
    v.utf8Size = int(out.utf8.size() - v.utf8At);
    // Ended by a NUL SQLite may count on: its text functions (the length checks of
    // every text column) then read the value where it is rather than copy it to add one.
    v.utf8Terminated = !s->contains(QChar(0));
    out.utf8.append('\0');
}

// The text values not yet there once more in UTF-8, after what is there already.
static void textsToUtf8(Bindings& out)
{
    qsizetype size = out.utf8.size();
    for (const BoundValue& v : out.values)
        if (const auto* s = std::get_if<QString>(&v.value); s && !v.sqliteReal && v.utf8At < 0)
            size += 3 * s->size() + 1;
    out.utf8.reserve(size);
    for (BoundValue& v : out.values)
        appendUtf8(out, v);
}

Bindings bindLiterals(const Batch& b, const QString& text, const Shape& shape)
{
    Bindings out;
    out.values.resize(shape.literals.size());
    SettledLiterals settled(shape.literals.size(), out, shape);
    bindSteps(b.steps, 0, text, shape, settled);
    textsToUtf8(out);
    return out;
}

Bindings bindLiterals(const RecognisedBatch& b, const QString& text, const Shape& shape)
{
    Bindings out;
    out.values.resize(shape.literals.size());
    // The plain texts take at most a byte a character of the batch and a NUL each.
    SettledLiterals settled(shape.literals.size(), out, shape, true, text.size() + qsizetype(shape.literals.size()) + 16);
    const QChar* const chars = text.constData();
    const size_t literals = shape.literals.size();
    for (const RecognisedStatement& r : b.statements) {
        for (const auto& p : r.step->params) {
            const int slot = r.firstSlot + p.slot;
            if (p.slot < 0 || size_t(slot) >= literals)
                continue;
            // The literal as matched: within the text by construction.
            const auto& l = shape.literals[size_t(slot)];
            settled.settle(p, slot, l, QStringView(chars + l.pos, l.len));
        }
        bindSteps(r.step->branches, r.firstSlot, text, shape, settled);
    }
    // Every text value is in utf8 already, copies of one value sharing its bytes.
    settled.finish();
    return out;
}

} // namespace platform::db::dialect
