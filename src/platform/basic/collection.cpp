/*
 * Bounds-checks a 1-based position, then reads the zero-based vector slot, so 1 gives items_[0].
 */
#include "platform/basic/collection.h"
#include "platform/basic/error.h"

namespace platform {

const Variant& Collection::Item(std::int32_t index) const
{
    if (index < 1 || index > Count())
        raiseError(vberr::Subscript);
    return items_[static_cast<std::size_t>(index - 1)];
}

} // namespace platform
