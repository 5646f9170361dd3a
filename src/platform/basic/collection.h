#pragma once
// The platform's Collection: values in the order they were added, reached by
// their 1-based position. Held by reference: a Variant carries a shared pointer
// to it, so every copy of that Variant reaches the one collection.

#include "platform/basic/variant.h"

#include <vector>

namespace platform {

class Collection {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Add(Variant value) { items_.push_back(std::move(value)); }
    // The value at the 1-based position; error 9 outside 1 … Count.
    const Variant& Item(std::int32_t index) const;

private:
    std::vector<Variant> items_;
};

} // namespace platform
