/*
 * Looks up how a voucher type and letter is printed: the printer, copies, lines and default
 * destination in TA_CONFIG_IMP_CPTE. A row for the given user is tried first, then the row whose
 * USUARIO is null. The lookup is a list of small steps sharing one recordset, run in order under
 * an error trap, and results go back through the reference parameters. A separate check triggers
 * the reading of the fiscal printers.
 */
#include "printing/impresora_comprobante.h"

#include "common/manejo_errores.h"
#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "fiscal/impresoras_fiscales.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "printing/reporte_comprobante.h"
#include "session/session_state.h"

#include <cmath>

namespace ModGlobal {

namespace {

// The number a text starts with, as the nearest 16-bit integer (halves to even);
// beyond the range it is the overflow error 6.
std::int16_t EnteroCorto(const QString& texto)
{
    const double v = std::nearbyint(platform::vb::Val(texto));
    // The range is tested after rounding: "32767.4" becomes 32767 and passes, "32767.5" becomes
    // 32768 and raises error 6. "2.5" gives 2 and "3.5" gives 4.
    if (v < -32768.0 || v > 32767.0)
        throw platform::VbError(6, QStringLiteral("Desbordamiento"), QStringLiteral("ObtieneImpresoraComprobante"));
    return static_cast<std::int16_t>(v);
}

} // namespace

void ObtieneImpresoraComprobante(Session& s, const QString& TC, const QString& Letra, QString& Impresora,
                                 std::int16_t& CantCopias, std::int16_t& CantLineas, QString& DestinoDefault,
                                 QString& Usuario)
{
    DB_Dll& g = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    platform::db::Recordset rs;
    // Eof is asked only once the recordset is known to be open, since a query step may have ended
    // without opening it.
    const auto abierto = [&] { return rs.State() == platform::db::ado::adStateOpen; };
    // Error trap: ManejaError decides; Retry runs the step again, Ignore goes on, anything else leaves.
    platform::ErrorTrap(QStringLiteral("ObtieneImpresoraComprobante"), platform::TrapStyle::Report,
                        reportadorManejaError(s))
        .run({
            [&] {
                // Usuario is also an output: a blank one comes back holding the workstation name.
                if (platform::vb::Trim(Usuario).isEmpty())
                    Usuario = NombrePuesto(s);
            },
            [&] {
                abreConsulta(g, QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = '")
                                     + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND LETRA = '")
                                     + DB_Dll::SQLTexto(Letra) + QStringLiteral("' AND USUARIO = '")
                                     + DB_Dll::SQLTexto(Usuario) + QStringLiteral("'"),
                                 rs);
            },
            [&] {
                // Runs only when the user's own row is absent, so that row wins over the general
                // one.
                if (!abierto() || rs.Eof())
                    abreConsulta(g, QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = '")
                                         + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND LETRA = '")
                                         + DB_Dll::SQLTexto(Letra) + QStringLiteral("' AND USUARIO IS NULL"),
                                     rs);
            },
            [&] {
                // Neither row exists: Exit skips the field steps, so CantLineas and DestinoDefault
                // keep the caller's values.
                if (!abierto() || rs.Eof()) {
                    Impresora.clear();
                    CantCopias = 0;
                    return platform::Flow::Exit;
                }
                // Each field is read in its own step, so ignoring an overflow in CantCopias leaves
                // that value as it was and still reads CantLineas.
                return platform::Flow::Next;
            },
            [&] { Impresora = platform::vb::Trim(u.SinNuloTexto(rs.Fields(QStringLiteral("Impresora")).Value())); },
            [&] { CantCopias = EnteroCorto(u.SinNuloTexto(rs.Fields(QStringLiteral("CantCopias")).Value())); },
            [&] { CantLineas = EnteroCorto(u.SinNuloTexto(rs.Fields(QStringLiteral("CantLineas")).Value())); },
            [&] {
                DestinoDefault = platform::vb::Trim(u.SinNuloTexto(rs.Fields(QStringLiteral("DestinoDefault")).Value()));
            },
        });
    // Placed after the trap so that the early exit closes the recordset too.
    if (abierto())
        g.CierraRecordset(rs);
}

bool VerificaImpresoraComprobante(Session& s, const QString&, const QString&)
{
    bool encontrada = false;
    LeeImpresorasFiscales(s, encontrada);
    return true;
}

} // namespace ModGlobal
