/*
 * Covers two containers, Dictionary with text keys and Collection with positions, and how a
 * Variant holds either of them. Dictionary keeps insertion order, reads a missing key as Empty and
 * refuses to add a key twice; Collection raises an error for a position outside 1 to Count. A
 * Variant made from a shared pointer refers to the container without copying it, so changes made
 * through the pointer show in copies of the Variant.
 */
#include "platform/basic/collection.h"
#include "platform/basic/dictionary.h"
#include "platform/basic/error.h"
#include "platform/basic/variant.h"

#include "support/qt_print.h"
#include "support/vb_error_of.h"

#include <gtest/gtest.h>

using platform::Collection;
using platform::Dictionary;
using platform::Variant;
using platform::VarType;
using testsupport::vbErrorOf;

TEST(Dictionary, KeepsKeysExactlyAndInTheOrderAdded)
{
    Dictionary d;
    d.Add(QStringLiteral("b"), Variant(QStringLiteral("1")));
    d.Add(QStringLiteral("a"), Variant(2));
    // Keys differ by case, so A is a third key beside a.
    d.Add(QStringLiteral("A"), Variant::null());
    EXPECT_EQ(d.Keys(), QStringList({"b", "a", "A"}));
    EXPECT_EQ(d.Items(), std::vector<Variant>({Variant(QStringLiteral("1")), Variant(2), Variant::null()}));
    EXPECT_EQ(d.Item(QStringLiteral("a")), Variant(2));
    EXPECT_TRUE(d.Item(QStringLiteral("A")).isNull());

    // An absent key reads as Empty and is not added by the reading.
    EXPECT_TRUE(d.Item(QStringLiteral("c")).isEmpty());
    EXPECT_FALSE(d.Exists(QStringLiteral("c")));
    EXPECT_EQ(d.Count(), 3);

    // Replacing the value of a leaves its place in the order unchanged, while the absent z is
    // added at the end.
    d.setItem(QStringLiteral("a"), Variant(5));
    d.setItem(QStringLiteral("z"), Variant(6));
    EXPECT_EQ(d.Keys(), QStringList({"b", "a", "A", "z"}));
    EXPECT_EQ(d.Item(QStringLiteral("a")), Variant(5));
}

TEST(Dictionary, AKeyAddedTwiceFailsAndKeepsTheFirstValueAtAnySize)
{
    // The rules must hold for few keys and for many, and on both sides of 16.
    for (int size : {3, 16, 17, 40}) {
        Dictionary d;
        for (int i = 0; i < size; ++i)
            d.Add(QStringLiteral("k%1").arg(i), Variant(i));
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(d.Item(QStringLiteral("k%1").arg(i)), Variant(i)) << size;
        // The failed Add must leave no trace: neither the count nor the stored value may change.
        EXPECT_EQ(vbErrorOf([&] { d.Add(QStringLiteral("k%1").arg(size - 1), Variant(-1)); }), 457) << size;
        EXPECT_EQ(d.Count(), size);
        EXPECT_EQ(d.Item(QStringLiteral("k%1").arg(size - 1)), Variant(size - 1));
        EXPECT_FALSE(d.Exists(QStringLiteral("K0")));
        d.setItem(QStringLiteral("k0"), Variant(99));
        EXPECT_EQ(d.Item(QStringLiteral("k0")), Variant(99));
        EXPECT_EQ(d.Count(), size);
    }
}

TEST(Collection, CountsFromOneAndRefusesPositionsOutside)
{
    Collection c;
    c.Add(Variant(QStringLiteral("x")));
    c.Add(Variant());
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1), Variant(QStringLiteral("x")));
    EXPECT_TRUE(c.Item(2).isEmpty());
    // Position 3 is the first past Count, and 0 the one before the first.
    for (int i : {0, 3, -1})
        EXPECT_EQ(vbErrorOf([&] { c.Item(i); }), platform::vberr::Subscript) << i;
}

TEST(ObjectVariant, CopiesReferToTheOneObjectAndNameItsClass)
{
    auto d = std::make_shared<Dictionary>();
    const Variant v(d);
    const Variant copy = v;
    d->Add(QStringLiteral("k"), Variant(1));
    EXPECT_EQ(copy.dictionary()->Count(), 1);
    EXPECT_EQ(v, copy);
    EXPECT_FALSE(v == Variant(std::make_shared<Dictionary>()));
    EXPECT_EQ(v.type(), VarType::Object);
    EXPECT_EQ(v.typeName(), QStringLiteral("Dictionary"));
    // Asking for the other kind of container gives a null pointer and raises no error, so callers
    // can test for it.
    EXPECT_EQ(copy.collection(), nullptr);

    const Variant c(std::make_shared<Collection>());
    EXPECT_EQ(c.typeName(), QStringLiteral("Collection"));
    EXPECT_EQ(c.dictionary(), nullptr);
    EXPECT_FALSE(c.isNumber());

    // An object has no text or number of its own.
    EXPECT_EQ(vbErrorOf([&] { v.toString(); }), platform::vberr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([&] { c.toDouble(); }), platform::vberr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([&] { c.toBool(); }), platform::vberr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([&] { v.toCurrency(); }), platform::vberr::TypeMismatch);
}
