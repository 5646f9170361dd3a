/*
 * Gives the current local time by asking the shared date functions.
 */
#include "platform/os/system_clock.h"

#include "platform/basic/dates.h"

namespace platform::os {

QDateTime SystemClock::now() const
{
    return platform::dates::localNow();
}

} // namespace platform::os
