/*
 * Brings the shop's TA_TARJETAS and the central server's into line for one client code, downwards
 * at the start and upwards at the close. Each direction reads the rows of its source whole, looks
 * up the counterpart of each by client and Emisor, and writes one statement where the two differ.
 * The start can insert, update and delete in the shop; the close only inserts and updates on the
 * central server. The start uses gDBRemota as it finds it, so that must be connected beforehand,
 * while the close connects it itself.
 */
#include "session/inicio/sincroniza_tarjetas.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "db/registro_ansi.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/progreso.h"
#include "platform/db/recordset.h"
#include "platform/os/ansi_text_file.h"
#include "session/configuracion.h"
#include "session/inicio/conexion_remota.h"
#include "session/session_state.h"

#include <vector>

namespace Rt_Tarjetas {

namespace {

namespace vb = platform::vb;
namespace ado = platform::db::ado;

// One row of TA_TARJETAS as read, its texts untrimmed.
struct FilaTarjetaSincro {
    // Used just for the text of the progress window; rows of the two databases are matched by
    // client and Emisor, not by this id.
    QString id;
    QString idCliente;
    QString cuenta;
    QString emisor;
    bool baja = false;   // withdrawn on the central server (True or Null)
};

QString textoTarjetaSincro(platform::db::Recordset& rs, const char* nombre)
{
    return rs.Fields(QLatin1String(nombre)).Value().toText();
}

// The rows of a select, read whole and the recordset closed, so that the
// statements run for each row never meet an open cursor.
std::vector<FilaTarjetaSincro> leeTarjetasSincro(DB_Dll& d, const QString& sql, bool conBaja)
{
    std::vector<FilaTarjetaSincro> filas;
    platform::db::Recordset rs;
    QString texto = sql;
    d.AbrirRecordset(texto, rs, &d.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // A select that did not open gives the same empty list as one without rows. For the central
    // list read at the start, this means that nothing in the shop is changed.
    if (rs.State() == ado::adStateClosed)
        return filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaTarjetaSincro f;
        f.id = textoTarjetaSincro(rs, "id");
        f.idCliente = textoTarjetaSincro(rs, "IdCliente");
        f.cuenta = textoTarjetaSincro(rs, "Cuenta");
        f.emisor = textoTarjetaSincro(rs, "Emisor");
        // The column is touched only on request, so a table read with conBaja false need not have
        // it; baja then stays false.
        if (conBaja) {
            const platform::Variant baja = rs.Fields(QStringLiteral("Baja")).Value();
            // Null is tested first, so toBool is not reached for it, and a row without a value
            // counts as withdrawn.
            f.baja = baja.isNull() || baja.toBool();
        }
        filas.push_back(std::move(f));
    }
    d.CierraRecordset(rs);
    return filas;
}

QString selectTarjetasCliente(const QString& cliente)
{
    return QStringLiteral("Select * from TA_TARJETAS where IDCLIENTE = ") + DB_Dll::SQLValue(platform::Variant(cliente));
}

// Client and Emisor together identify a card row in both databases. Extends the client select, so
// the two always filter the client in the same way.
QString selectTarjetaEmisor(const QString& cliente, const QString& emisor)
{
    return selectTarjetasCliente(cliente) + QStringLiteral(" AND EMISOR = ")
           + DB_Dll::SQLValue(platform::Variant(emisor));
}

// Runs one write; a failure leaves a line in the error log with the prefix it
// was for, and the synchronisation goes on with the next row.
void escribeTarjetaSincro(Session& s, DB_Dll& d, const QString& rutina, const QString& emisor, const QString& sql)
{
    QString texto = sql;
    // The number of errors afterwards is the only test of success here, so one left from an
    // earlier statement would be blamed on this write.
    d.gCnn.errors().Clear();
    d.EjecutaConsultaSQL(texto);
    if (d.gCnn.errors().Count() == 0)
        return;
    // Only the first error of the connection is logged. The text goes through ocultaClaves before
    // it reaches the file.
    const QString mensaje = QStringLiteral("Emisor ") + vb::Trim(emisor) + QStringLiteral(": ")
                            + d.gCnn.errors().Item(0).Description;
    // The log has a trap of its own, so a file that cannot be written does not interrupt the
    // caller's loop over the cards.
    platform::ErrorTrap(QStringLiteral("escribeTarjetaSincro"), platform::TrapStyle::SkipStep)
        .run({
            [&] {
                platform::os::appendAnsiLine(ModGlobal::CarpetaLogErrores(s) + QStringLiteral("KQERR.LOG"),
                                             db::lineaLogErrores(s.ahora(), rutina, db::ocultaClaves(mensaje)));
            },
        });
}

// Names just three columns: id is left to the receiving database, so the same card may carry
// different ids in the shop and on the central server.
QString insertTarjetaSincro(const QString& cliente, const QString& cuenta, const QString& emisor)
{
    return QStringLiteral("insert into ta_tarjetas (idcliente,cuenta,emisor) values(")
           + DB_Dll::SQLValue(platform::Variant(cliente)) + QStringLiteral(", ")
           + DB_Dll::SQLValue(platform::Variant(cuenta)) + QStringLiteral(",")
           + DB_Dll::SQLValue(platform::Variant(emisor)) + QStringLiteral(")");
}

// Changes the account of every row with this client and Emisor, should there be more than one.
QString updateCuentaTarjetaSincro(const QString& cliente, const QString& cuenta, const QString& emisor)
{
    return QStringLiteral("UPDATE TA_TARJETAS SET CUENTA = ") + DB_Dll::SQLValue(platform::Variant(cuenta))
           + QStringLiteral(" where IDCLIENTE = ") + DB_Dll::SQLValue(platform::Variant(cliente))
           + QStringLiteral(" AND EMISOR = ") + DB_Dll::SQLValue(platform::Variant(emisor));
}

// The shop's client code; none without the secondary database. A shop without
// one has no rows of its own on the central server, and sends none up.
QString clienteTarjetasSincro(Session& s)
{
    // The code is a configuration key kept in the secondary database. The blank result makes both
    // routines leave before they read or write any card.
    if (!s.gDBSecundaria().gOpenFlag)
        return {};
    return vb::Trim(ModGlobal::CfgKQ(s, QStringLiteral("FTP_CODIGOCTA")));
}

} // namespace

// The central server decides: its rows are walked one by one and the shop follows. Shop rows with
// no central counterpart are not looked at, so they stay.
void SincronizaTarjetasInicio(Session& s)
{
    const QString rutina = QStringLiteral("SincronizaTarjetasInicio");
    // Fetched outside the trap because the closing call after it needs the object whichever way
    // the step ends.
    auto& progreso = s.objeto<CorvPrint2::Progreso>();
    // Error trap: a step that fails is passed over and the rest go on; the
    // progress window is closed in every case.
    platform::ErrorTrap(rutina, platform::TrapStyle::SkipStep)
        .run({
            [&] {
                const QString cliente = clienteTarjetasSincro(s);
                if (cliente.isEmpty())
                    return platform::Flow::Exit;
                DB_Dll& central = s.gDBRemota();
                DB_Dll& tienda = s.gDB();
                const std::vector<FilaTarjetaSincro> centrales =
                    leeTarjetasSincro(central, selectTarjetasCliente(cliente), true);
                // Leaves before the progress window is started; an empty central list is not taken
                // as an order to empty the shop's table.
                if (centrales.empty())
                    return platform::Flow::Exit;
                progreso.Iniciar(QStringLiteral("Actualizando inforacion de Tarjetas/Emisores"), 0);
                for (const FilaTarjetaSincro& c : centrales) {
                    progreso.Actualizar(0, QStringLiteral("Espere por favor"), c.id);
                    const std::vector<FilaTarjetaSincro> propias =
                        leeTarjetasSincro(tienda, selectTarjetaEmisor(c.idCliente, c.emisor), false);
                    if (propias.empty()) {
                        // A card withdrawn centrally that the shop does not have needs no action,
                        // so only active ones are inserted.
                        if (!c.baja)
                            escribeTarjetaSincro(s, tienda, rutina, c.emisor,
                                                 insertTarjetaSincro(vb::Trim(c.idCliente), vb::Trim(c.cuenta),
                                                                     vb::Trim(c.emisor)));
                    } else if (c.baja) {
                        // Deletes by client and Emisor rather than by id, since the ids belong to
                        // each database.
                        escribeTarjetaSincro(s, tienda, rutina, c.emisor,
                                             QStringLiteral("DELETE TA_TARJETAS where IDCLIENTE = ")
                                                 + DB_Dll::SQLValue(platform::Variant(vb::Trim(c.idCliente)))
                                                 + QStringLiteral(" AND EMISOR = ")
                                                 + DB_Dll::SQLValue(platform::Variant(vb::Trim(c.emisor))));
                    } else if (!vb::sameText(vb::Trim(propias.front().cuenta), vb::Trim(c.cuenta))) {
                        // Reached when both sides have the card and it is active. Accounts are
                        // compared trimmed, so "123" against "123  " causes no write, and only the
                        // first shop row found is compared.
                        escribeTarjetaSincro(s, tienda, rutina, c.emisor,
                                             updateCuentaTarjetaSincro(c.idCliente, vb::Trim(c.cuenta), c.emisor));
                    }
                }
                return platform::Flow::Next;
            },
        });
    progreso.Cerrar();
}

// The shop decides here: its rows are walked and the central server receives new cards and changed
// accounts. A card missing in the shop is not removed centrally.
void SincronizaTarjetasCierre(Session& s)
{
    const QString rutina = QStringLiteral("SincronizaTarjetasCierre");
    auto& progreso = s.objeto<CorvPrint2::Progreso>();
    // Error trap: every error is passed over; the progress window is closed in every case.
    platform::ErrorTrap(rutina, platform::TrapStyle::SkipStep)
        .run({
            [&] {
                const QString cliente = clienteTarjetasSincro(s);
                if (cliente.isEmpty())
                    return platform::Flow::Exit;
                DB_Dll& tienda = s.gDB();
                const std::vector<FilaTarjetaSincro> propias =
                    leeTarjetasSincro(tienda, selectTarjetasCliente(cliente), false);
                // Tested before connecting, so a shop without cards does not open the remote link
                // at all.
                if (propias.empty())
                    return platform::Flow::Exit;
                progreso.Iniciar(QStringLiteral("Actualizando Informacion de Tarjetas/Emisores"), 0);
                // Opens the link anew with the values remembered in the session. If the server is
                // blank, ConectaBaseRemota falls back on the settings. Without a connection the
                // step ends and no row is sent.
                if (!ModGlobal::ConectaBaseRemota(s, s.gServidorRemoto, s.gBaseRemota, s.gUsuarioRemoto,
                                                  s.gPasswordRemota, QString(), QString()))
                    return platform::Flow::Exit;
                DB_Dll& central = s.gDBRemota();
                for (const FilaTarjetaSincro& p : propias) {
                    progreso.Actualizar(0, QStringLiteral("Espere por favor"), p.id);
                    // Trimmed once and used for the lookup, the insert and the update alike, so
                    // all three address the same card.
                    const QString idCliente = vb::Trim(p.idCliente);
                    const QString emisor = vb::Trim(p.emisor);
                    // Baja is not asked for, so a withdrawn central row still counts as present
                    // and is not inserted a second time.
                    const std::vector<FilaTarjetaSincro> centrales =
                        leeTarjetasSincro(central, selectTarjetaEmisor(idCliente, emisor), false);
                    if (centrales.empty())
                        escribeTarjetaSincro(s, central, rutina, emisor,
                                             insertTarjetaSincro(idCliente, vb::Trim(p.cuenta), emisor));
                    else if (!vb::sameText(p.cuenta, centrales.front().cuenta))
                        escribeTarjetaSincro(s, central, rutina, emisor,
                                             updateCuentaTarjetaSincro(idCliente, vb::Trim(p.cuenta), emisor));
                }
                return platform::Flow::Next;
            },
        });
    // Stands outside the trap so that it also runs after an early exit or a failed step.
    progreso.Cerrar();
}

} // namespace Rt_Tarjetas
