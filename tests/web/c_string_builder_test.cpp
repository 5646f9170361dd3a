/*
 * Checks a growing text buffer through its public calls: what it holds, how much room it keeps,
 * and what it refuses. Length counts the characters built so far, while Capacity counts those
 * there is room for and moves in whole multiples of ChunkSize. Append, Insert and TheString may
 * grow the buffer, Remove shortens the text without giving room back, and HeapMinimize, Clear or
 * an empty TheString release it. Refusals are read as error numbers through vbErrorOf, and the
 * tests then look at the builder again to see that its state was kept.
 */
#include "platform/basic/error.h"
#include "web/c_string_builder.h"

#include "support/qt_print.h"
#include "support/vb_error_of.h"

#include <gtest/gtest.h>

using testsupport::vbErrorOf;

namespace {

// Fills the builder through Append, so tests using it start with one default chunk of 8192 rather
// than an exact fit. The text is read as Latin-1, one character per byte.
cStringBuilder builderWith(const char* text)
{
    cStringBuilder b;
    b.Append(QString::fromLatin1(text));
    return b;
}

} // namespace

TEST(StringBuilder, StartsEmptyAndGrowsByWholeChunks)
{
    cStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_EQ(b.toString(), QString());

    b.Append(u"abc");
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.Length(), 3);

    // A long text takes every chunk it needs in one growth.
    cStringBuilder big;
    // 20000 characters need 2.4 chunks, rounded up to three: 3 * 8192 = 24576.
    big.Append(QString(20000, u'x'));
    EXPECT_EQ(big.Capacity(), 24576);
    EXPECT_EQ(big.Length(), 20000);
}

TEST(StringBuilder, OneCharacterAtATimeGrowsOncePerChunk)
{
    cStringBuilder b;
    QString expected;
    int growths = 0;
    for (int i = 0; i < 100000; ++i) {
        const char16_t c = static_cast<char16_t>(u'a' + i % 26);
        const std::int32_t before = b.Capacity();
        // The view points at a local that is gone after this pass, so the builder must copy the
        // character; the comparison after the loop would show it if it kept the pointer.
        b.Append(QStringView(&c, 1));
        // The comparison adds 1 when the capacity moved and 0 otherwise.
        growths += b.Capacity() != before;
        expected += QChar(c);
    }
    // 100000 / 8192 is 12.2, so 13 chunks are taken one by one, and 13 * 8192 = 106496.
    EXPECT_EQ(growths, 13);
    EXPECT_EQ(b.Capacity(), 106496);
    EXPECT_EQ(b.Length(), 100000);
    EXPECT_EQ(b.toString(), expected);
}

TEST(StringBuilder, HeapMinimizeLeavesAtMostOneChunkSpare)
{
    cStringBuilder b;
    b.ChunkSize(10);
    // 25 letters in chunks of 10 take three chunks, leaving 5 spare. That is less than a chunk, so
    // the first HeapMinimize has nothing to release.
    b.Append(u"abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(b.Capacity(), 30);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 30);   // spare 5
    // Remove moves the last five letters to the front and leaves the capacity at 30; giving back
    // the two unused chunks is left to HeapMinimize.
    b.Remove(0, 20);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 10);   // spare was 25
    EXPECT_EQ(b.toString(), QStringLiteral("uvwxy"));
    // Appending after the buffer shrank shows that the write position followed the text.
    b.Append(u"z");
    EXPECT_EQ(b.toString(), QStringLiteral("uvwxyz"));
}

TEST(StringBuilder, AChunkSizeThatCannotGrowIsRefusedAndTheOldOneKept)
{
    cStringBuilder b;
    for (std::int32_t bad : {0, -5})
        EXPECT_EQ(vbErrorOf([&] { b.ChunkSize(bad); }), platform::vberr::InvalidCall) << bad;
    // Counted in bytes, two per character, in 32 bits.
    EXPECT_EQ(vbErrorOf([&] { b.ChunkSize(0x40000000); }), platform::vberr::Overflow);
    // A refused size must leave the old one working, since the next Append divides its growth by
    // it.
    EXPECT_EQ(b.ChunkSize(), 8192);
    b.Append(u"a");
    EXPECT_EQ(b.Capacity(), 8192);
}

TEST(StringBuilder, InsertsAndRemovesInPlaceWithinTheBuiltText)
{
    struct {
        const char* name;
        std::function<void(cStringBuilder&)> change;
        const char* result;
        // The expected error number, 0 when the change must succeed. Offsets for Insert and Remove
        // count from 0, so 6 is the end of "abcdef" and still valid, while 7 is not.
        std::int32_t error;
    } cases[] = {
        {"insert inside", [](cStringBuilder& b) { b.Insert(3, u"XY"); }, "abcXYdef", 0},
        {"insert at Length appends", [](cStringBuilder& b) { b.Insert(6, u"XY"); }, "abcdefXY", 0},
        {"insert at 0 prepends", [](cStringBuilder& b) { b.InsertByVal(0, QStringLiteral("XY")); }, "XYabcdef", 0},
        {"insert past the end", [](cStringBuilder& b) { b.Insert(7, u"XY"); }, "abcdef", platform::vberr::Subscript},
        {"insert before the start", [](cStringBuilder& b) { b.Insert(-1, u"XY"); }, "abcdef",
         platform::vberr::Subscript},
        {"remove inside", [](cStringBuilder& b) { b.Remove(1, 2); }, "adef", 0},
        {"remove past the end", [](cStringBuilder& b) { b.Remove(4, 3); }, "abcdef", platform::vberr::Subscript},
        {"remove nothing at the end", [](cStringBuilder& b) { b.Remove(6, 0); }, "abcdef", 0},
        {"remove a negative count", [](cStringBuilder& b) { b.Remove(2, -1); }, "abcdef", platform::vberr::Subscript},
        {"remove from before the start", [](cStringBuilder& b) { b.Remove(-1, 1); }, "abcdef",
         platform::vberr::Subscript},
        {"remove more than can be counted", [](cStringBuilder& b) { b.Remove(0, 0x40000000); }, "abcdef",
         platform::vberr::Overflow},
    };
    for (const auto& c : cases) {
        cStringBuilder b = builderWith("abcdef");
        // Text and length are checked after a refusal too: a refused change must leave the builder
        // exactly as it was, not half moved.
        EXPECT_EQ(vbErrorOf([&] { c.change(b); }), c.error) << c.name;
        EXPECT_EQ(b.toString(), QString::fromLatin1(c.result)) << c.name;
        EXPECT_EQ(b.Length(), static_cast<std::int32_t>(qstrlen(c.result))) << c.name;
    }

    // A long insertion grows the buffer and keeps the tail.
    cStringBuilder b = builderWith("abcdef");
    // 6 + 9000 = 9006 characters pass the first chunk, so the capacity goes to two chunks, 16384.
    b.Insert(1, QString(9000, u'-'));
    EXPECT_EQ(b.Capacity(), 16384);
    EXPECT_EQ(b.toString(), u'a' + QString(9000, u'-') + QStringLiteral("bcdef"));
}

TEST(StringBuilder, FindsOnlyInTheBuiltText)
{
    const cStringBuilder b = builderWith("abcabc");
    struct {
        const char* search;
        std::int32_t start;
        std::int32_t mode;
        // Positions found count from 1, and 0 means not found. The start counts from 1 as well,
        // with 0 or less meaning the beginning: "c" from 4 skips the match at 3 and gives 6, while
        // "bc" from 6 misses the one beginning at 5. Mode 0 compares exactly and mode 1 ignores
        // case.
        std::int32_t position;
    } cases[] = {
        {"c", 0, 0, 3}, {"c", 4, 0, 6}, {"C", 0, 0, 0}, {"C", 0, 1, 3}, {"c", -3, 0, 3},
        {"bc", 6, 0, 0}, {"abc", 2, 0, 4}, {"c", 7, 0, 0}, {"abcabcd", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.Find(QString::fromLatin1(c.search), c.start, c.mode), c.position)
            << c.search << " from " << c.start << " mode " << c.mode;
    EXPECT_EQ(b.Find(u"C"), 0);   // without a mode: exact
    EXPECT_EQ(vbErrorOf([&] { b.Find(u"c", 0, 2); }), platform::vberr::InvalidCall);

    // What a removal leaves behind in the spare part is never found.
    cStringBuilder shortened = builderWith("abcdef");
    shortened.Remove(3, 3);
    EXPECT_EQ(shortened.Find(u"e"), 0);
    // "cd" would begin in the kept text and end in the removed part, so the search has to stop at
    // Length for the end of a match as well as its start.
    EXPECT_EQ(shortened.Find(u"cd"), 0);
}

TEST(StringBuilder, TheStringReplacesTheContent)
{
    cStringBuilder b = builderWith("abcdef");
    b.TheString(u"xy");
    EXPECT_EQ(b.toString(), QStringLiteral("xy"));
    EXPECT_EQ(b.Capacity(), 8192);   // large enough already
    b.TheString(QString(20000, u'z'));
    EXPECT_EQ(b.Capacity(), 24576);
    EXPECT_EQ(b.Length(), 20000);
    // Empty text releases the whole buffer, unlike a shorter text, which keeps the room already
    // taken.
    b.TheString(u"");
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.toString(), QString());

    b.ChunkSize(4);
    b.Append(u"ab");
    b.Clear();
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 4);   // the chunk size outlives a Clear
}

TEST(StringBuilder, AppendNLEndsTheLineWithCrLf)
{
    cStringBuilder b;
    b.AppendNL(u"x");
    EXPECT_EQ(b.toString(), QStringLiteral("x\r\n"));
    EXPECT_EQ(b.Length(), 3);
    b.AppendByVal(QStringLiteral("y"));
    EXPECT_EQ(b.toString(), QStringLiteral("x\r\ny"));
}
