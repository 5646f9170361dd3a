#pragma once
// The workstation's wall clock.

#include "platform/services.h"

namespace platform::os {

class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

} // namespace platform::os
