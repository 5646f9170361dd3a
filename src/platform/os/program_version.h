#pragma once
// The running program's version as the screens show it: major, minor and revision,
// each a plain number (App.Major, App.Minor, App.Revision), from the version the
// program entry sets on the application.

#include <QCoreApplication>
#include <QVersionNumber>

namespace platform::os {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    static ProgramVersion current()
    {
        const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
        return {v.majorVersion(), v.minorVersion(), v.microVersion()};
    }
};

} // namespace platform::os
