#pragma once
// Where the program keeps the files it writes, and the one spelling of each
// file name. The original placed its settings and logs beside the program,
// which is not writable on an installed Linux system; every such file lives
// in the data folder instead.

#include <QString>

namespace platform::os {

// Canonical names of the files the program writes in the data folder.
namespace files {
inline const QString Qt582xbIni = QStringLiteral("QT582xb.INI");
inline const QString Ruskovel = QStringLiteral("RUSKOVEL");
inline const QString BasesTxt = QStringLiteral("BASES.TXT");
inline const QString KqerrLog = QStringLiteral("KQERR.LOG");
inline const QString EventvscLog = QStringLiteral("EVENTVSC.LOG");
inline const QString ControlTimerLog = QStringLiteral("ControlTimer.log");
inline const QString PrintersFis = QStringLiteral("Printers.Fis");
inline const QString ComanderasCfg = QStringLiteral("Comanderas.cfg");
// The sales window's control lines, tab-separated so a spreadsheet opens them as a table.
inline const QString CtCpteErXls = QStringLiteral("CtCpteER.xls");
// The per-installation key that protects stored passwords.
inline const QString InstallationKey = QStringLiteral("instalacion.key");
} // namespace files

// $PDV_DATA_DIR when set, else the per-user data folder of "terminal-pdv".
// Created (mode 0700) when missing. Absolute, without a trailing separator.
// Raises error 75 when it cannot be created.
QString dataFolder();

// The path of `name` inside `folder`: an existing entry whose name equals
// `name` without regard to letter case when there is one, else folder + "/" + name.
QString findInFolder(const QString& folder, const QString& name);

// findInFolder(dataFolder(), name).
QString dataFile(const QString& name);

// A folder private to this user (mode 0700) for the program's temporary files,
// created on first use. Without a trailing separator. Raises error 75 when it
// cannot be created or is not private.
QString privateTempFolder();

} // namespace platform::os
