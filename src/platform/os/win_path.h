#pragma once
// Paths that come from data written for Windows ("C:\REPORTES\FC-A.RPT",
// "folder\\QUENTARO.EXE") turned into paths this system can open. Both "\" and
// "/" separate folders and a run of separators counts as one. A drive letter
// stands for a folder of this machine: section "Unidades" of QT582xb.INI maps
// it ("C:=reportes" or "C:=/srv/pdv/c"); a relative folder, and an unmapped
// letter (its own folder "C"), live in the data folder. Every part of the path
// that already exists is found without regard to letter case, so a table that
// names "FC-A.RPT" opens "FC-A.rpt"; the parts that do not exist keep the
// spelling they were given.

#include <QString>

namespace platform::os {

inline const QString SeccionUnidades = QStringLiteral("Unidades");

// The path `texto` names. A drive path comes back absolute and never climbs
// above its drive's folder ("C:\..\x" is "C:\x", as on the original system); a
// path without drive keeps being absolute or relative as given. An empty or
// blank text comes back empty.
QString WinPath(const QString& texto);

// The folder a drive letter ("C" or "c") stands for, without a trailing separator.
QString CarpetaDeUnidad(QChar letra);

} // namespace platform::os
