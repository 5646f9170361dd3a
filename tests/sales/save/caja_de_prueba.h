#pragma once
// A till process of the multi-process trials (two tills on one file, kill -9):
// its own session installed on the shop file DEMO in the folder given, the
// demo user on business unit 1 and the trials' day and clock, as a till signs
// in.

#include "support/fake_services.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "session/session_state.h"

#include <QDateTime>
#include <cstdio>
#include <memory>

namespace testsupport {

// The till's session, or nullptr (with a line on stderr) when the file does not open.
inline Session* abreCajaDePrueba(TestServices& services, const QString& carpeta, const QString& proceso)
{
    auto propia = std::make_unique<Session>(services);
    Session& s = *propia;
    s.salir = [](int) {};
    s.reportarError = ModGlobal::reportadorManejaError(s);
    Session::instalar(std::move(propia));
    DB_Dll& d = s.gDB();
    d.entorno()->nombreProceso = proceso;
    d.gServidor = QStringLiteral("sqlite:") + carpeta;
    d.gDBName = QStringLiteral("DEMO");
    d.OpenServerADODB(false, 3, QString(), true, false);
    if (!d.gOpenFlag) {
        std::fprintf(stderr, "no se pudo abrir la base\n");
        return nullptr;
    }
    s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    s.gUsuarioLogeado = QStringLiteral("DEMO");
    s.gUnidadNegocio = QStringLiteral("   1");
    s.gFechaOperativa = QStringLiteral("21/12/2026");
    d.gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
    return &s;
}

} // namespace testsupport
