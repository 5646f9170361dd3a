#pragma once
// The per-installation key that protects the passwords the program stores
// (INI stores, BASES.TXT). Kept in the data folder, readable by the owner only;
// whoever can read it can read those passwords, so it is never copied or logged.

#include <QByteArray>
#include <QString>

namespace platform::os {

inline constexpr int InstallationKeySize = 32;

// The key, created on first use from the system's random generator. Raises
// error 75 when the file cannot be read or created or does not hold a key.
QByteArray installationKey();

// The file that holds it.
QString installationKeyPath();

} // namespace platform::os
