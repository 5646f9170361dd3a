#pragma once
// What both programs set up on their application object before anything is
// shown: Qt's own dialogs (print, preview, file) in Spanish, and the
// last-resort trap of the event dispatch wired to the general error handler.

#include <QString>

class QCoreApplication;

namespace platform::ui { class AplicacionPdv; }

namespace PrincipalPDV {

// Loads Qt's Spanish translations into the application; false when the
// installation has none (the dialogs then stay in Qt's English).
bool CargaTraduccionesQt(QCoreApplication& app);

// The escaped error goes to ModGlobal::ManejaError with an OK button: its box
// and its line in KQERR.LOG; the window and its voucher go on.
void InstalaUltimoRecurso(platform::ui::AplicacionPdv& app);

// Both of the above.
void PreparaAplicacion(platform::ui::AplicacionPdv& app);

} // namespace PrincipalPDV
