/*
 * Feeds literal texts to JSON::ParseText and checks two results together: the tree that comes
 * back, flattened to one line by jsonDump, and the problems left in JSON::ErrorText. A damaged
 * text still yields a partial tree, so neither half alone tells what happened. The error text
 * belongs to the latest parse and has to be read before the next one starts. Beyond the
 * table-driven cases, separate tests look at number types, the nesting limit and the key lookups
 * of the article form.
 */
#include "platform/basic/collection.h"
#include "platform/basic/dictionary.h"
#include "platform/basic/locale_profile.h"
#include "web/json.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using platform::Variant;
using platform::VarType;

namespace {

// The tree as one line: {key=value,…}, [value,…], 'text', numbers as read,
// true/false, null, and <empty> for the empty value (also no object at all).
QString jsonDump(const Variant& v)
{
    if (const auto d = v.dictionary()) {
        QStringList parts;
        // Keys are not sorted here, so the expected texts also pin the order Keys() gives:
        // {a=1,A=2} follows the input, where a plain code-point sort would put A first.
        const QStringList keys = d->Keys();
        for (const QString& k : keys)
            parts << k + u'=' + jsonDump(d->Item(k));
        return u'{' + parts.join(u',') + u'}';
    }
    if (const auto c = v.collection()) {
        QStringList parts;
        // The collection counts from 1, and Count() itself is a valid index.
        for (int i = 1; i <= c->Count(); ++i)
            parts << jsonDump(c->Item(i));
        return u'[' + parts.join(u',') + u']';
    }
    switch (v.type()) {
    case VarType::Empty: return QStringLiteral("<empty>");
    case VarType::Null: return QStringLiteral("null");
    case VarType::String: return u'\'' + v.toString() + u'\'';
    case VarType::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Decimal is the only numeric label. A number read as another type would print as "?" and its
    // type name, and the case would fail.
    case VarType::Decimal: return v.toString();
    default: return QStringLiteral("?") + v.typeName();
    }
}

// The message without its tail: the cases append ": ", the key and a line break, as in ": a\r\n".
const QString kDuplicate = QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");

// text is the input, read the expected jsonDump form, and errors the whole expected error text
// including the closing \r\n of its last line.
struct JsonCase {
    const char* name;
    QString text;
    QString read;
    QString errors;
};

// EXPECT rather than ASSERT, so one failing case does not hide those after it; the streamed name
// tells which case it was.
void checkJsonCases(const std::vector<JsonCase>& cases)
{
    for (const auto& c : cases) {
        const Variant result = JSON::ParseText(c.text);
        EXPECT_EQ(jsonDump(result), c.read) << c.name;
        // Still the text of the parse above, because jsonDump only walks the result and starts no
        // parse of its own.
        EXPECT_EQ(JSON::ErrorText(), c.errors) << c.name;
    }
}

} // namespace

TEST(JsonParse, ReadsLenientTextsAndReportsEachProblemOnItsLine)
{
    // Positions count from 1: in {"t":tru} the word starts at position 6. A repeated key ends its
    // object, so c is lost after the second a, and one level down the failure is reported for x
    // and again for the enclosing a, which also drops b. A missing end quotes at most the last 20
    // characters of the text, hence the cut through GALLETITAS.
    checkJsonCases({
        {"empty text", "", "<empty>", "Invalid JSON"},
        {"a leading letter", "abc{\"a\":1}", "<empty>", "Invalid JSON"},
        {"line comment before the object", "// reply\r\n{\"a\":1}", "{a=1}", ""},
        {"block comment before the object", "/* reply\n of the service */ {\"a\":1}", "{a=1}", ""},
        {"parentheses around the object", "({\"a\":1})", "{a=1}", ""},
        {"keys without quotes and in single quotes", "{a:1, 'b':2}", "{a=1,b=2}", ""},
        {"a blank inside a key", "{\"first name\":\"x\"}", "{firstname='x'}", ""},
        {"keys that differ in case", "{\"a\":1,\"A\":2}", "{a=1,A=2}", ""},
        {"entries without commas", "{\"a\":1 \"b\":'x'}", "{a=1,b='x'}", ""},
        {"a key given twice", "{\"a\":1,\"b\":2,\"a\":3,\"c\":4}", "{a=1,b=2}", kDuplicate + ": a\r\n"},
        {"a key given twice one level down", "{\"a\":{\"x\":1,\"x\":2,\"y\":3},\"b\":4}", "{a={x=1}}",
         kDuplicate + ": x\r\n" + kDuplicate + ": a\r\n"},
        {"an array of three numbers", "[3, 1, 2]", "[3,1,2]", ""},
        {"a \\u escape", "{\"t\":\"a\\u0041b\"}", "{t='aAb'}", ""},
        {"escapes of every letter", "['\\\"\\\\\\/\\'\\n\\t']", "['\"\\/'\n\t']", ""},
        {"a backslash before no escape letter", "{\"t\":\"a\\qb\"}", "{t='aqb'}", ""},
        {"a capitalised True", "{\"t\":True,\"u\":1}", "{}", "No coinciden los tipos: t\r\n"},
        {"an invalid word after a key", "{\"t\":tru}", "{t=false,tru}=<empty>}",
         "Invalid Boolean at position 6 : tru}\r\nMissing '}': {\"t\":tru}\r\n"},
        {"a number running into the end", "[1,2", "[1,<empty>]", "Missing ']': [1,2\r\n"},
        {"an unterminated text", "{\"a\":\"abc", "{a='abc'}", "Missing '}': {\"a\":\"abc\r\n"},
        {"text after the value", "{\"a\":1} and more [", "{a=1}", ""},
        {"a trailing comma", "[1,2,]", "[1,2]", "No coinciden los tipos: ]\r\n"},
        {"a key without its colon", "{\"a\" 1}", "{a=1}", "Invalid Key at position 6 : a\r\n"},
        {"the missing end of a long text", "{\"descripcion\":\"GALLETITAS DULCES 200 G\"",
         "{descripcion='GALLETITAS DULCES 200 G'}", "Missing '}': ETITAS DULCES 200 G\"\r\n"},
    });
}

TEST(JsonParse, AnInvalidWordInAnArrayEndsTheArrayInsteadOfLoopingForEver)
{
    checkJsonCases({
        {"invalid true", "[tru]", "[false]", "Invalid Boolean at position 2 : tru]\r\nInvalid Boolean: tru]\r\n"},
        {"invalid null inside an object", "{\"a\":[1,nul,2],\"b\":3}", "{a=[1,<empty>]}",
         "Invalid null value at position 9 : nul,2],\"b\":3}\r\nInvalid null value: nul,2],\"b\":3}\r\n"
         "Invalid null value: a\r\n"},
        {"valid words still read", "[true,false,null]", "[true,false,null]", ""},
    });
}

TEST(JsonParse, NumbersReadByJsonsOwnRuleUnderTheShopsProfile)
{
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    // With a comma as the profile's separator, reading 1.5 correctly shows that the parser does
    // not follow the profile.
    ASSERT_EQ(platform::LocaleProfile::current().decimalSeparator, u',');
    // Exponents are worked out while reading: -2.5e3 becomes -2500 and 2e-2 becomes 0.02. The
    // 28-digit integer keeps every digit, while 1e29 overflows, leaves its array empty and is
    // reported for the array and then for the key n.
    checkJsonCases({
        {"decimals and exponents", "[1.5, -2.5e3, 1234567890123456789012345678, 0.1, 1E2, .5, 5., +7, 2e-2]",
         "[1.5,-2500,1234567890123456789012345678,0.1,100,0.5,5,7,0.02]", ""},
        {"two decimal points", "[1.2.3]", "[]", "No coinciden los tipos: ]\r\n"},
        {"an exponent without digits", "{\"n\":1e}", "{}", "No coinciden los tipos: n\r\n"},
        {"signs in the middle", "[1-2]", "[]", "No coinciden los tipos: ]\r\n"},
        {"beyond the decimal's range", "{\"n\":[1e29]}", "{n=[]}", "Desbordamiento: ]}\r\nDesbordamiento: n\r\n"},
    });
    const auto numbers = JSON::ParseText(QStringLiteral("[1.5]")).collection();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->Item(1).type(), VarType::Decimal);
    // The raw value is the amount times 10000, so 1.5 is 15000.
    EXPECT_EQ(numbers->Item(1).toCurrency(), platform::Currency::fromRaw(15000));
}

TEST(JsonParse, EveryCallStartsWithAnEmptyErrorText)
{
    // An unfinished array leaves an error behind; the valid text that follows must not inherit it.
    JSON::ParseText(QStringLiteral("[1,"));
    EXPECT_FALSE(JSON::ErrorText().isEmpty());
    JSON::ParseText(QStringLiteral("[1]"));
    EXPECT_EQ(JSON::ErrorText(), QString());
}

TEST(JsonParse, NestingDeeperThanTheLimitIsAReadFailureOfEveryLevel)
{
    const int limit = JSON::MaxNesting;
    auto nested = [](int levels) { return QString(levels, u'[') + QString(levels, u']'); };
    // Follows the first element down and counts collections: "[[]]" gives 2. The parameter is a
    // copy because the loop overwrites it.
    auto depthOf = [](Variant v) {
        int depth = 0;
        while (const auto c = v.collection()) {
            ++depth;
            // An empty collection is the innermost level and has no Item(1) to step into.
            if (c->Count() == 0)
                break;
            v = c->Item(1);
        }
        return depth;
    };

    EXPECT_EQ(depthOf(JSON::ParseText(nested(limit))), limit);
    EXPECT_EQ(JSON::ErrorText(), QString());

    const Variant tooDeep = JSON::ParseText(nested(limit + 1));
    EXPECT_EQ(depthOf(tooDeep), limit);
    // The excerpt starts at the refused opening and is cut to 20 characters: that "[" and 19 of
    // the closings. Each level still open repeats the same line, which gives one line per
    // permitted level.
    const QString line = QStringLiteral("Nesting too deep: [") + QString(19, u']') + QStringLiteral("\r\n");
    EXPECT_EQ(JSON::ErrorText(), line.repeated(limit));

    // A reply of nothing but openings: no crash, a collection, and the depth named.
    const Variant openings = JSON::ParseText(QString(100000, u'['));
    EXPECT_EQ(openings.typeName(), QStringLiteral("Collection"));
    EXPECT_TRUE(JSON::ErrorText().startsWith(QStringLiteral("Nesting too deep: ") + QString(20, u'[') + "\r\n"));
    // The count stops at the limit although 100000 brackets came in, so the error text does not
    // grow with the input.
    EXPECT_EQ(JSON::ErrorText().count(QStringLiteral("Nesting too deep")), limit);
}

// The article registration form drops every "[" and "]" of the service's reply,
// parses it, and reads the descriptions by key without looking at the error text.
TEST(JsonParse, WhatTheArticleFormReadsFromTheServicesReply)
{
    const QString article = QStringLiteral("{\"descripcion\":\"X\",\"descMarca\":null,\"descUnidad\":\"UN\"}");
    // One bare object, one in an array, and two in an array. Without brackets the last becomes two
    // objects with a comma between them, and the parser reads the first and ignores what follows.
    for (const QString& reply : {article, u'[' + article + u']', u'[' + article + u',' + article + u']'}) {
        QString text = reply;
        text.remove(u'[').remove(u']');
        const auto fields = JSON::ParseText(text).dictionary();
        ASSERT_TRUE(fields) << reply.toStdString();
        EXPECT_EQ(fields->Item(QStringLiteral("descripcion")), Variant(QStringLiteral("X")));
        // A key the reply lacks gives an empty value that reads as an empty text, whereas a key
        // sent as null gives Null; the next checks keep the two apart.
        EXPECT_TRUE(fields->Item(QStringLiteral("descRubro")).isEmpty());
        EXPECT_EQ(fields->Item(QStringLiteral("descRubro")).toText(), QString());
        EXPECT_TRUE(fields->Item(QStringLiteral("descMarca")).isNull());
        EXPECT_EQ(fields->Item(QStringLiteral("descUnidad")), Variant(QStringLiteral("UN")));
    }

    // Read as it comes, the array holds the object as its first element.
    const auto elements = JSON::ParseText(u'[' + article + u']').collection();
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->Count(), 1);
    EXPECT_EQ(elements->Item(1).dictionary()->Item(QStringLiteral("descripcion")), Variant(QStringLiteral("X")));
}
