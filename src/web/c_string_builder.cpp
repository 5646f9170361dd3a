/*
 * Builds a text in one buffer of UTF-16 units that grows by whole chunks, so that many small
 * additions cost few allocations. Methods that add text make room through grow, which checks the
 * size and lets reallocate move the contents, and then copy into place. Counts and positions are
 * checked before the contents change, so a refused call leaves the text as it was. Insert and
 * Remove count positions from 0, Find from 1.
 */
#include "web/c_string_builder.h"

#include "platform/basic/error.h"

#include <algorithm>
#include <cstring>

namespace {

// The counts are kept as bytes, two per character, in 32-bit signed integers:
// a character count beyond this cannot be counted and is an overflow.
constexpr std::int64_t kBuilderMaxChars = INT32_MAX / 2;
// Lets builderCheckCount report a far negative count as an overflow, before the callers' own range
// tests see it.
constexpr std::int64_t kBuilderMinChars = INT32_MIN / 2;

void builderCheckCount(std::int64_t characters)
{
    if (characters > kBuilderMaxChars || characters < kBuilderMinChars)
        platform::raiseError(platform::vberr::Overflow, QStringLiteral("cStringBuilder"));
}

[[noreturn]] void builderOutOfRange()
{
    platform::raiseError(platform::vberr::Subscript, QStringLiteral("cStringBuilder"));
}

} // namespace

// Affects later growth and trimming; the present buffer stays as it is. At least 1 is required
// because grow divides by it.
void cStringBuilder::ChunkSize(std::int32_t characters)
{
    builderCheckCount(characters);
    if (characters < 1)
        platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("cStringBuilder"));
    chunk_ = characters;
}

QString cStringBuilder::toString() const
{
    return used_ == 0 ? QString() : QString(reinterpret_cast<const QChar*>(buffer_.get()), used_);
}

// The capacity must be at least used_, since that many characters are copied.
void cStringBuilder::reallocate(std::int32_t capacity)
{
    // The spare part is never read, so it needs no filling.
    auto bigger = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(capacity));
    if (used_ > 0)
        std::memcpy(bigger.get(), buffer_.get(), static_cast<std::size_t>(used_) * sizeof(char16_t));
    buffer_ = std::move(bigger);
    capacity_ = capacity;
}

void cStringBuilder::grow(std::int64_t needed)
{
    builderCheckCount(needed);
    if (needed <= capacity_)
        return;
    // Rounds up to whole chunks: with capacity 100, chunk 100 and 250 needed, 249 / 100 gives 2
    // chunks and a capacity of 300.
    const std::int64_t chunks = (needed - capacity_ + chunk_ - 1) / chunk_;
    const std::int64_t capacity = capacity_ + chunks * chunk_;
    // Rounding up can pass the limit even when the needed count did not.
    builderCheckCount(capacity);
    reallocate(static_cast<std::int32_t>(capacity));
}

void cStringBuilder::TheString(QStringView text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    builderCheckCount(text.size());
    grow(text.size());
    std::memcpy(buffer_.get(), text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    used_ = static_cast<std::int32_t>(text.size());
}

// Frees the buffer too, while the chunk size is kept.
void cStringBuilder::Clear()
{
    buffer_.reset();
    used_ = 0;
    capacity_ = 0;
}

void cStringBuilder::Append(QStringView text)
{
    if (text.isEmpty())
        return;
    builderCheckCount(text.size());
    grow(std::int64_t(used_) + text.size());
    std::memcpy(buffer_.get() + used_, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    used_ += static_cast<std::int32_t>(text.size());
}

void cStringBuilder::AppendNL(QStringView text)
{
    Append(text);
    Append(u"\r\n");
}

void cStringBuilder::Insert(std::int32_t index, QStringView text)
{
    builderCheckCount(index);
    // An index equal to used_ is valid and appends. A wrong index is an error even if the text is
    // empty.
    if (index < 0 || index > used_)
        builderOutOfRange();
    if (text.isEmpty())
        return;
    builderCheckCount(text.size());
    grow(std::int64_t(used_) + text.size());
    // Taken after grow, which may have replaced the buffer.
    char16_t* at = buffer_.get() + index;
    // The ranges may overlap, hence memmove. Inserting "XY" at 1 in "abcd" moves "bcd" to 3 and
    // gives "aXYbcd".
    std::memmove(at + text.size(), at, static_cast<std::size_t>(used_ - index) * sizeof(char16_t));
    std::memcpy(at, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    used_ += static_cast<std::int32_t>(text.size());
}

void cStringBuilder::Remove(std::int32_t index, std::int32_t count)
{
    builderCheckCount(index);
    builderCheckCount(count);
    const std::int64_t end = std::int64_t(index) + count;
    if (index < 0 || count < 0 || index > used_ || end > used_)
        builderOutOfRange();
    char16_t* at = buffer_.get() + index;
    // Closes the gap and keeps the capacity: removing 2 at 1 from "abcdef" gives "adef".
    std::memmove(at, at + count, static_cast<std::size_t>(used_ - end) * sizeof(char16_t));
    used_ -= count;
}

std::int32_t cStringBuilder::Find(QStringView search, std::int32_t start, std::int32_t mode) const
{
    if (mode != 0 && mode != 1)
        platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("cStringBuilder"));
    // A start below 1 searches from the beginning. "an" in "banana" from 3 is found at 4; 0 means
    // not found.
    const std::int32_t from = std::max(start, 1);
    if (used_ == 0 || from > used_)
        return 0;
    const QStringView built(buffer_.get(), used_);
    const qsizetype at = built.indexOf(search, from - 1, mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return at < 0 ? 0 : static_cast<std::int32_t>(at + 1);
}

void cStringBuilder::HeapMinimize()
{
    std::int32_t capacity = capacity_;
    // Up to one chunk of spare room stays: with chunk 100, 120 used and capacity 500, the result
    // is 200.
    while (capacity - used_ > chunk_)
        capacity -= chunk_;
    if (capacity != capacity_)
        reallocate(capacity);
}
