#pragma once
// The scripting runtime's dictionary: texts as keys, compared exactly; entries in
// the order they were added. Adding a key that is already present fails with
// error 457; reading a key that is absent gives Empty and adds nothing. Held by
// reference: a Variant carries a shared pointer to it, so every copy of that
// Variant reaches the one dictionary.

#include "platform/basic/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

class Dictionary {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    bool Exists(const QString& key) const { return find(key) >= 0; }

    // Raises 457 when the key is already present; the dictionary is then unchanged.
    void Add(const QString& key, Variant value);
    // The value of the key, Empty when the key is absent.
    Variant Item(const QString& key) const;
    // Replaces the key's value, or adds the key at the end.
    void setItem(const QString& key, Variant value);

    // In the order the keys were added.
    QStringList Keys() const;
    std::vector<Variant> Items() const;

private:
    struct Entry {
        QString key;
        Variant value;
    };
    // Most dictionaries hold a handful of keys, where a scan beats hashing;
    // the index is built once they grow past that.
    static constexpr std::size_t kScanLimit = 16;

    qsizetype find(const QString& key) const;

    std::vector<Entry> entries_;
    QHash<QString, qsizetype> index_;
};

} // namespace platform
