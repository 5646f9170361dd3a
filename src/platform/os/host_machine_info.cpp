/*
 * Works out both names in the constructor and stores them, so the getters hand back the same
 * values for the life of the object.
 */
#include "platform/os/host_machine_info.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform::os {

namespace {

constexpr int MaxComputerName = 31;

// The account entry of the effective user comes first; the environment variables serve only when
// it gives no name. Empty when neither does.
QString loginName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    for (const char* var : {"USER", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

} // namespace

HostMachineInfo::HostMachineInfo(const QString& computerNameOverride)
    : computerName_(computerNameOverride.trimmed().isEmpty()
                        ? computerNameFromHostName(QSysInfo::machineHostName())
                        : computerNameOverride.trimmed().left(MaxComputerName)),
      userName_(loginName())
{
}

QString HostMachineInfo::computerNameFromHostName(const QString& hostName)
{
    // "caja1.local" gives "caja1"; the length limit applies after the cut.
    return hostName.trimmed().section(QLatin1Char('.'), 0, 0).left(MaxComputerName);
}

} // namespace platform::os
