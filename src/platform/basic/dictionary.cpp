/*
 * Stores entries in a vector in the order of insertion and locates keys by position, scanning up
 * to 16 entries and using a hash index beyond that. Reads and writes by key all start from find,
 * which answers -1 for an absent key. Entries are not removed or moved, so the positions held in
 * the index stay right.
 */
#include "platform/basic/dictionary.h"
#include "platform/basic/error.h"

namespace platform {

qsizetype Dictionary::find(const QString& key) const
{
    if (entries_.size() <= kScanLimit) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].key == key)
                return static_cast<qsizetype>(i);
        return -1;
    }
    return index_.value(key, -1);
}

void Dictionary::Add(const QString& key, Variant value)
{
    if (find(key) >= 0)
        raiseError(vberr::KeyExists);
    entries_.push_back({key, std::move(value)});
    // The 17th entry indexes all keys at once, just as find stops scanning; from the 18th on, only
    // the new key is added.
    if (entries_.size() == kScanLimit + 1) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            index_.insert(entries_[i].key, static_cast<qsizetype>(i));
    } else if (entries_.size() > kScanLimit + 1) {
        index_.insert(key, static_cast<qsizetype>(entries_.size() - 1));
    }
}

Variant Dictionary::Item(const QString& key) const
{
    const qsizetype i = find(key);
    return i < 0 ? Variant() : entries_[static_cast<std::size_t>(i)].value;
}

void Dictionary::setItem(const QString& key, Variant value)
{
    const qsizetype i = find(key);
    if (i < 0)
        Add(key, std::move(value));
    else
        entries_[static_cast<std::size_t>(i)].value = std::move(value);
}

QStringList Dictionary::Keys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(entries_.size()));
    for (const Entry& e : entries_)
        keys.append(e.key);
    return keys;
}

std::vector<Variant> Dictionary::Items() const
{
    std::vector<Variant> items;
    items.reserve(entries_.size());
    for (const Entry& e : entries_)
        items.push_back(e.value);
    return items;
}

} // namespace platform
