#pragma once
// The article master program: the article registration form on its own, as
// the suite's "MaestroArticulos" that an article list's "N&uevo" starts. It
// signs in from the session text it is handed (the password from its
// environment), or through the login window when started alone, and shows the
// form for articles looked up ("DesdeConsulta"), whose prices go to the list of
// the configuration key "ListaAltaArticulos" (blank: no price row).

#include <QString>
#include <memory>
#include <optional>

class FrmArtAlta;

namespace MaestroArticulos {

// The executable the suite name maps to unless the workstation says otherwise.
inline const QString Ejecutable = QStringLiteral("terminal-pdv-articulos");

struct Arranque {
    // The form, shown; null when the start ended the program.
    std::unique_ptr<FrmArtAlta> alta;
};

// Runs the start on the command line (the process's own when not given).
Arranque Main(const std::optional<QString>& lineaComandos = std::nullopt);

} // namespace MaestroArticulos
