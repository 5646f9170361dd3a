#include "platform/os/system_clock.h"

namespace platform::os {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace platform::os
