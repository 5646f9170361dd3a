#pragma once
// The number of the VbError a call raises, 0 when it raises none.

#include "platform/basic/error.h"

#include <cstdint>
#include <functional>

namespace testsupport {

inline std::int32_t vbErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::VbError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace testsupport
