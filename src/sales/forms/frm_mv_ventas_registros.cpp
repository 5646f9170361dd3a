// Two append-only logs the sales window keeps in the data folder for whoever
// looks into a voucher later: a control line per call, tab-separated so a
// spreadsheet opens the file as a table, and a dated event line. Neither ever
// fails its caller: what cannot be read or written is left out.

#include "sales/forms/frm_mv_ventas.h"

#include "common/formatos.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/locale_profile.h"
#include "platform/os/ansi_text_file.h"
#include "platform/os/paths.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QLineEdit>

namespace {

// The amount as the shop writes a plain number: its decimal separator, no grouping, no trailing zeros.
QString totalComoTextoDeControl(const platform::Currency& total)
{
    QString texto = total.toString();
    texto.replace(QLatin1Char('.'), platform::LocaleProfile::current().decimalSeparator);
    return texto;
}

} // namespace

void FrmMvVentas::ControlCptes(const QString& mensaje)
{
    // Every failure is passed over: a part that cannot be read leaves the line empty.
    QString linea;
    try {
        auto& s = Session::actual();
        QLineEdit* fecha = caja(QStringLiteral("FECHA"));
        QLineEdit* sucursal = caja(QStringLiteral("SUCURSAL"));
        QLineEdit* numero = caja(QStringLiteral("NUMERO"));
        QLineEdit* letra = caja(QStringLiteral("LETRA"));
        if (fecha && sucursal && numero && letra) {
            venta->totales();
            const QChar tab(u'\t');
            linea = s.gDB().gUsuario + tab + fecha->text() + tab + FNTC() + tab + sucursal->text() + tab
                    + numero->text() + tab + letra->text() + tab + totalComoTextoDeControl(cpte.totales().mTotal)
                    + tab + platform::dates::generalText(s.ahora()) + tab + mensaje;
        }
    } catch (const std::exception&) {
        linea.clear();
    }
    try {
        platform::os::appendAnsiLine(platform::os::dataFile(platform::os::files::CtCpteErXls), linea);
    } catch (const std::exception&) {
    }
}

// Kept for its callers: it writes nothing.
void FrmMvVentas::ControlCptes2(const QString& /*mensaje*/) {}

void FrmMvVentas::RegistraEventosVsC(const QString& mensaje)
{
    // Every failure is passed over.
    try {
        auto& s = Session::actual();
        const QString linea = platform::dates::format(s.ahora(), ModGlobal::FormatoFechaHora())
                              + NombreEjecutableLogico() + cpte.mTCActual + QLatin1Char(' ') + cpte.mIdCpteActual
                              + mensaje;
        platform::os::appendAnsiLine(platform::os::dataFile(platform::os::files::EventvscLog), linea);
    } catch (const std::exception&) {
    }
}
