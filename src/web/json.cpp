#include "web/json.h"

#include "platform/basic/collection.h"
#include "platform/basic/dictionary.h"
#include "platform/basic/error.h"
#include "web/c_string_builder.h"

#include <QHash>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <optional>

using platform::Variant;

namespace JSON {

namespace {

// The keys of a reply repeat from object to object: each distinct key is kept
// once and shared, instead of a new text for every entry.
class JsonKeyCache {
public:
    const QString& get(QStringView key)
    {
        QString& slot = slots_[qHash(key) & (slots_.size() - 1)];
        if (slot != key)
            slot = key.toString();
        return slot;
    }

private:
    std::array<QString, 256> slots_;
};

// The module's state for the parse under way: its error text, read back through
// ErrorText, and the failure the readers pass up from an entry's value to every
// enclosing object and array.
struct JsonModuleState {
    QString errorText;
    std::optional<QString> failure;
    int depth = 0;
    JsonKeyCache keys;
};

JsonModuleState& jsonState()
{
    static JsonModuleState state;
    return state;
}

// The stack's own failure in the platform: the number a caller would see for it.
constexpr std::int32_t kJsonNestingError = 28;

const QString kJsonCrLf = QStringLiteral("\r\n");

// The code unit at the 1-based position; -1 beyond either end, which reads as the end of the text.
inline int jsonCharAt(const QString& text, std::int32_t position)
{
    return position >= 1 && position <= text.size() ? text.at(position - 1).unicode() : -1;
}

inline bool jsonWithin(const QString& text, std::int32_t position)
{
    return position >= 1 && position <= text.size();
}

QString jsonRest(const QString& text, std::int32_t position)
{
    return jsonWithin(text, position) ? text.mid(position - 1) : QString();
}

QString jsonTwenty(const QString& text, std::int32_t position)
{
    return jsonWithin(text, position) ? text.mid(position - 1, 20) : QString();
}

void jsonAddLine(const QString& line)
{
    QString& e = jsonState().errorText;
    e += line;
    e += kJsonCrLf;
}

// One more object or array open while it is read.
class JsonLevel {
public:
    JsonLevel() { ++jsonState().depth; }
    ~JsonLevel() { --jsonState().depth; }
    JsonLevel(const JsonLevel&) = delete;
    JsonLevel& operator=(const JsonLevel&) = delete;
};

inline bool jsonIsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The collected characters of a number read by JSON's rule: a sign, digits with
// at most one "." and at least one digit, then "e" or "E", a sign and digits.
// Anything else is a type mismatch; a value beyond the decimal's range an overflow.
platform::Decimal jsonNumberValue(QStringView s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    QVarLengthArray<char16_t, 64> digits;
    while (i < n && jsonIsDigit(s[i]))
        digits.append(s[i++].unicode());
    std::int64_t fraction = 0;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && jsonIsDigit(s[i])) {
            digits.append(s[i++].unicode());
            ++fraction;
        }
    }
    if (digits.isEmpty())
        platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("JSON"));
    std::int64_t exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            negativeExponent = s[i++] == u'-';
        if (i == n || !jsonIsDigit(s[i]))
            platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("JSON"));
        while (i < n && jsonIsDigit(s[i])) {
            // Past a billion the value is zero or out of range anyway.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[i].unicode() - u'0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("JSON"));
    return platform::Decimal::fromScientific(negative, QStringView(digits.data(), digits.size()),
                                             exponent - fraction);
}

} // namespace

// The readers take the text and a 1-based position, which they move past what
// they consumed.
void SkipBlanks(const QString& text, std::int32_t& position);
Variant ReadValue(const QString& text, std::int32_t& position);
Variant ReadObject(const QString& text, std::int32_t& position);
Variant ReadArray(const QString& text, std::int32_t& position);
QString ReadKey(const QString& text, std::int32_t& position);
QString ReadString(const QString& text, std::int32_t& position);
Variant ReadNumber(const QString& text, std::int32_t& position);
bool ReadBoolean(const QString& text, std::int32_t& position);
Variant ReadNull(const QString& text, std::int32_t& position);

Variant ParseText(const QString& text)
{
    JsonModuleState& state = jsonState();
    state.errorText.clear();
    state.failure.reset();
    state.depth = 0;
    std::int32_t position = 1;
    SkipBlanks(text, position);
    switch (jsonCharAt(text, position)) {
    case '{':
        return ReadObject(text, position);
    case '[':
        return ReadArray(text, position);
    default:
        state.errorText = QStringLiteral("Invalid JSON");
        return {};
    }
}

QString ErrorText()
{
    return jsonState().errorText;
}

void SkipBlanks(const QString& text, std::int32_t& position)
{
    bool pending = false;     // a "/" or "*" that may begin or end a comment
    bool inComment = false;
    bool blockComment = false;
    for (;;) {
        const int c = jsonCharAt(text, position);
        switch (c) {
        case -1:
            return;
        case '\r':
        case '\n':
            if (!blockComment) {
                pending = false;
                inComment = false;
            }
            break;
        case '\t':
        case ' ':
        case '(':
        case ')':
            break;
        case '/':
            if (!blockComment) {
                if (pending) {
                    pending = false;
                    inComment = true;
                } else {
                    pending = true;
                    inComment = false;
                    blockComment = false;
                }
            } else if (pending) {
                pending = inComment = blockComment = false;
            }
            break;
        case '*':
            if (pending) {
                pending = false;
                inComment = true;
                blockComment = true;
            } else {
                pending = true;
            }
            break;
        default:
            if (!inComment)
                return;
            break;
        }
        ++position;
    }
}

Variant ReadValue(const QString& text, std::int32_t& position)
{
    SkipBlanks(text, position);
    switch (jsonCharAt(text, position)) {
    case '{':
    case '[':
        // Past the limit a reply is no article's: end the read instead of the stack.
        if (jsonState().depth >= MaxNesting)
            throw platform::VbError(kJsonNestingError, QStringLiteral("Nesting too deep"), QStringLiteral("JSON"));
        return jsonCharAt(text, position) == '{' ? ReadObject(text, position) : ReadArray(text, position);
    case '"':
    case '\'':
        return ReadString(text, position);
    case 't':
    case 'f':
        return ReadBoolean(text, position);
    case 'n':
        return ReadNull(text, position);
    default:
        return ReadNumber(text, position);
    }
}

Variant ReadObject(const QString& text, std::int32_t& position)
{
    JsonLevel level;
    JsonModuleState& state = jsonState();
    auto dictionary = std::make_shared<platform::Dictionary>();
    SkipBlanks(text, position);
    if (jsonCharAt(text, position) != '{') {
        jsonAddLine(QStringLiteral("Invalid Object at position %1 : ").arg(position) + jsonRest(text, position));
        return dictionary;
    }
    ++position;
    for (;;) {
        SkipBlanks(text, position);
        const int c = jsonCharAt(text, position);
        if (c == '}') {
            ++position;
            return dictionary;
        }
        if (c == ',') {
            ++position;
            SkipBlanks(text, position);
        } else if (c == -1) {
            jsonAddLine(QStringLiteral("Missing '}': ") + text.right(20));
            return dictionary;
        }
        const QString key = ReadKey(text, position);
        state.failure.reset();
        try {
            Variant value = ReadValue(text, position);
            dictionary->Add(key, std::move(value));
        } catch (const platform::VbError& e) {
            state.failure = e.Description();
        }
        if (state.failure) {
            jsonAddLine(*state.failure + QStringLiteral(": ") + key);
            return dictionary;
        }
    }
}

Variant ReadArray(const QString& text, std::int32_t& position)
{
    JsonLevel level;
    JsonModuleState& state = jsonState();
    auto collection = std::make_shared<platform::Collection>();
    SkipBlanks(text, position);
    if (jsonCharAt(text, position) != '[') {
        jsonAddLine(QStringLiteral("Invalid Array at position %1 : ").arg(position) + jsonTwenty(text, position));
        return collection;
    }
    ++position;
    for (;;) {
        SkipBlanks(text, position);
        const int c = jsonCharAt(text, position);
        if (c == ']') {
            ++position;
            return collection;
        }
        if (c == ',') {
            ++position;
            SkipBlanks(text, position);
        } else if (c == -1) {
            jsonAddLine(QStringLiteral("Missing ']': ") + text.right(20));
            return collection;
        }
        state.failure.reset();
        const std::int32_t before = position;
        try {
            collection->Add(ReadValue(text, position));
        } catch (const platform::VbError& e) {
            state.failure = e.Description();
        }
        // An invalid true, false or null leaves the position on its word. An object
        // goes on by reading that word as its next key; an array has no keys, and
        // reading the word again would add elements for ever: it ends here instead.
        if (!state.failure && position == before && jsonWithin(text, position)) {
            state.failure = jsonCharAt(text, position) == 'n' ? QStringLiteral("Invalid null value")
                                                              : QStringLiteral("Invalid Boolean");
        }
        if (state.failure) {
            jsonAddLine(*state.failure + QStringLiteral(": ") + jsonTwenty(text, position));
            return collection;
        }
    }
}

QString ReadKey(const QString& text, std::int32_t& position)
{
    SkipBlanks(text, position);
    bool doubleQuoted = false;
    bool singleQuoted = false;
    QVarLengthArray<char16_t, 64> key;
    auto keyText = [&key] { return jsonState().keys.get(QStringView(key.data(), key.size())); };
    while (jsonWithin(text, position)) {
        const char16_t c = text.at(position - 1).unicode();
        switch (c) {
        case u'"':
        case u'\'': {
            ++position;
            bool& quoted = c == u'"' ? doubleQuoted : singleQuoted;
            quoted = !quoted;
            if (!quoted) {
                SkipBlanks(text, position);
                if (jsonCharAt(text, position) != ':') {
                    jsonAddLine(QStringLiteral("Invalid Key at position %1 : ").arg(position) + keyText());
                    return keyText();
                }
            }
            break;
        }
        case u':':
            ++position;
            if (!doubleQuoted && !singleQuoted)
                return keyText();
            key.append(c);
            break;
        case u' ':
        case u'\t':
        case u'\r':
        case u'\n':
            ++position;
            break;
        default:
            key.append(c);
            ++position;
            break;
        }
    }
    return keyText();
}

QString ReadString(const QString& text, std::int32_t& position)
{
    SkipBlanks(text, position);
    const int quote = jsonCharAt(text, position);
    ++position;
    cStringBuilder built;
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    while (jsonWithin(text, position)) {
        // The plain run up to the next escape or quote goes in at once.
        std::int32_t end = position;
        while (end <= length && chars[end - 1] != u'\\' && chars[end - 1] != quote)
            ++end;
        if (end > position) {
            built.Append(QStringView(chars + position - 1, end - position));
            position = end;
            continue;
        }
        if (chars[position - 1] == quote) {
            ++position;
            return built.toString();
        }
        ++position;   // to the escape letter
        const int letter = jsonCharAt(text, position);
        char16_t unit = 0;
        switch (letter) {
        case '"': case '\\': case '/': case '\'':
            unit = static_cast<char16_t>(letter);
            break;
        case 'b': unit = 8; break;
        case 'f': unit = 12; break;
        case 'n': unit = 10; break;
        case 'r': unit = 13; break;
        case 't': unit = 9; break;
        case 'u': {
            ++position;
            unsigned value = 0;
            for (std::int32_t i = 0; i < 4; ++i) {
                const int h = jsonCharAt(text, position + i);
                int digit;
                if (h >= '0' && h <= '9') digit = h - '0';
                else if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
                else if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
                else break;
                value = value * 16 + static_cast<unsigned>(digit);
            }
            position += 4;
            const char16_t u = static_cast<char16_t>(value);
            built.Append(QStringView(&u, 1));
            continue;
        }
        default:
            // Not an escape: the backslash alone is dropped and the letter read as it is.
            continue;
        }
        built.Append(QStringView(&unit, 1));
        ++position;
    }
    return built.toString();
}

Variant ReadNumber(const QString& text, std::int32_t& position)
{
    SkipBlanks(text, position);
    const std::int32_t start = position;
    for (;;) {
        const int c = jsonCharAt(text, position);
        if (c == -1)
            return {};   // runs into the end: nothing to convert
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            break;
        ++position;
    }
    return jsonNumberValue(QStringView(text).mid(start - 1, position - start));
}

bool ReadBoolean(const QString& text, std::int32_t& position)
{
    SkipBlanks(text, position);
    const QStringView from = QStringView(text).mid(position - 1);
    if (from.startsWith(u"true")) {
        position += 4;
        return true;
    }
    if (from.startsWith(u"false")) {
        position += 5;
        return false;
    }
    jsonAddLine(QStringLiteral("Invalid Boolean at position %1 : ").arg(position) + jsonRest(text, position));
    return false;
}

Variant ReadNull(const QString& text, std::int32_t& position)
{
    SkipBlanks(text, position);
    if (QStringView(text).mid(position - 1).startsWith(u"null")) {
        position += 4;
        return Variant::null();
    }
    jsonAddLine(QStringLiteral("Invalid null value at position %1 : ").arg(position) + jsonRest(text, position));
    return {};
}

} // namespace JSON
