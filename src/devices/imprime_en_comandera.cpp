/*
 * Prints one voucher as an order ticket on a serial printer, in full or cut down to the lines for
 * the kitchen or the bar. ImprimeComanda finds the printer's record, borrows the barcode reader's
 * CommPort, loads the voucher into a DatosComanda and passes it to ArmaComanda, which touches
 * neither port nor database and returns the strings to send, in order. The small formatting
 * functions serve that layout. The ticket is complete in memory before the first string is sent,
 * and the reader's port settings are put back at the end.
 */
#include "devices/imprime_en_comandera.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/serial/comm_port.h"
#include "platform/ui/dialog_service.h"
#include "printing/comanderas.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <cmath>
#include <limits>

namespace ModImprimeEnComandera {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using ModGlobal::RegistroComandera;
using platform::Currency;
using platform::Flow;
using platform::VbError;

namespace {

// Two decimals, at least one integer digit, no grouping, the shop's separator
// ("###0.00", "#####0.00", "#######0.00").
QString dosDecimalesComanda(Currency valor)
{
    // Both amounts and quantities come through here, so they share one format: 2.345 prints as
    // 2.35, with the shop's separator in place of the point.
    return platform::LocaleProfile::current().formatAmount(valor, 2, false,
                                                           platform::LocaleProfile::Rounding::HalfAwayFromZero);
}

QString cantidadComanda(double cantidad) { return dosDecimalesComanda(Currency::fromDouble(cantidad)); }

// A fixed field's text: no padding, trimmed.
QString textoCampoComanda(const QString& campo)
{
    // The zero characters go before the trim, so that spaces lying in front of them end up at the
    // edge, where Trim reaches them.
    QString t = campo;
    t.remove(QChar(0));
    return vb::Trim(t);
}

// The port number of field 3: "COM" removed in any case, the rest a whole number.
std::int16_t numeroPuertoComanda(const QString& campo)
{
    // "COM3", "com 3" and "3" all give 3. An empty field is not a number and raises the type
    // mismatch, and 40000 raises the overflow because it doesn't fit in 16 bits. ImprimeComanda
    // calls this inside a trapped step, so both errors reach its reporter.
    QString t = textoCampoComanda(campo);
    t.remove(QStringLiteral("COM"), Qt::CaseInsensitive);
    t = vb::Trim(t);
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        throw VbError(platform::vberr::TypeMismatch, QStringLiteral("No coinciden los tipos"));
    if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
        throw VbError(platform::vberr::Overflow, QStringLiteral("Desbordamiento"));
    return std::int16_t(n);
}

} // namespace

// Builds seven characters: ESC, "!", modo, carriage return, ESC, "a", justificacion. With a modo
// or justificacion of 0 the string holds a real zero character, so it must be handled by its
// length and never as zero-terminated text.
QString PrefijoModo(int modo, int justificacion)
{
    return QString(QChar(0x1B)) + QChar(0x21) + QChar(modo) + QChar(0x0D) + QChar(0x1B) + QChar(0x61)
           + QChar(justificacion);
}

// Lays text and amount on one line of Ancho columns. The 9 taken off are the two characters of "$
// " and the 7 of the amount: with 33, the text gets 24 columns and 24 + 2 + 7 makes 33 again. An
// amount longer than 7 characters, such as 12345.67, breaks that sum.
QString FormateaLineaImporte(const QString& Texto, Currency ImporteLinea, double Ancho)
{
    const CorvPrint2::Utiles u;
    const int ancho = int(std::lround(Ancho)) - 9;
    return u.CompletarDerecha(Texto, ancho) + QStringLiteral("$ ") + u.CompletarIzquierda(dosDecimalesComanda(ImporteLinea), 7);
}

// Returns the ticket as a list in sending order, where a mode prefix is often an element of its
// own, ahead of the text it applies to. Order therefore matters as much as content. The time and
// the shop's data come in as arguments, so the same input gives the same list.
QStringList ArmaComanda(const RegistroComandera& r, const DatosComanda& d, const QString& TC,
                        const QString& IdComprobante, bool EsCocina, bool EsBarra, const QDateTime& ahora,
                        const QString& encabezado, const QString& direccion)
{
    const CorvPrint2::Utiles u;
    const bool cocinaOBarra = EsCocina || EsBarra;
    const bool dosRenglones = RegistroComandera::Activo(r.DosRenglones);
    QStringList w;
    if (RegistroComandera::Activo(r.Encabezado)) {
        w << PrefijoModo(0x20, 1);
        const QString t = textoCampoComanda(r.TextoEncabezado);
        // The printer's own heading wins; when it is blank after trimming, the caller's is
        // printed. The address below follows the same rule.
        w << (t.isEmpty() ? encabezado : t) + FinLinea;
    }
    if (RegistroComandera::Activo(r.Direccion)) {
        w << PrefijoModo(0, 1);
        const QString t = textoCampoComanda(r.TextoDireccion);
        w << (t.isEmpty() ? direccion : t) + FinLinea;
    }
    // Sent whether or not the two blocks above were printed, so the date and table lines don't
    // inherit the heading's mode.
    w << PrefijoModo(0, 2) << FinLinea;
    w << platform::dates::format(ahora, QStringLiteral("DD/MM/YY HH:MM")) + FinLinea;
    w << QStringLiteral("MESA:") + d.mesa + QStringLiteral("  Mozo:") + d.mozo + FinLinea;
    if (RegistroComandera::Activo(r.LineaComprobante))
        w << PrefijoModo(0, 2) << TC + u' ' + IdComprobante + FinLinea;
    if (RegistroComandera::Activo(r.LineaCliente))
        w << PrefijoModo(0, 0) << d.nombre + FinLinea << FinLinea << FinLinea;

    for (const LineaComanda& l : d.lineas) {
        double cantidad = l.cantidad;
        // The kitchen ticket asks only for what is still to be prepared: 3 ordered with 1 prepared
        // prints 2, and 3 of 3 skips the line. The routing text may hold the letter anywhere and
        // in either case, so an article routed "CB" appears on both the kitchen's and the bar's
        // tickets.
        if (EsCocina) {
            cantidad = l.cantidad - l.preparada;
            if (cantidad == 0 || !l.ruteo.contains(u'C', Qt::CaseInsensitive))
                continue;
        }
        if (EsBarra) {
            // The bar subtracts a different column from the kitchen's, aFacturar, so the two
            // tickets can show different quantities for the same line.
            cantidad = l.cantidad - l.aFacturar;
            if (cantidad == 0 || !l.ruteo.contains(u'B', Qt::CaseInsensitive))
                continue;
        }
        // A weighed article's quantity is its stored weight: printed and priced as it is.
        const Currency importeLinea = (l.importe * Currency::fromDouble(cantidad)).roundHalfEven(2);
        // Two units at 150 give "[2.00 X $ 150.00]". Only the full ticket uses this text; kitchen
        // and bar tickets carry no prices.
        const QString precio = QStringLiteral("[") + cantidadComanda(cantidad) + QStringLiteral(" X $ ")
                               + dosDecimalesComanda(l.importe) + QStringLiteral("]");
        if (cocinaOBarra) {
            if (dosRenglones)
                w << PrefijoModo(0, 0);
            // The description is cut into pieces of 27 characters, the later ones indented: 60
            // characters print as 27, 27 and 6. Anything past the 81st character is dropped.
            w << cantidadComanda(cantidad) + QStringLiteral("  ") + l.descripcion.mid(0, 27) + FinLinea;
            if (l.descripcion.size() > 27)
                w << QStringLiteral("      ") + l.descripcion.mid(27, 27) + FinLinea;
            if (l.descripcion.size() > 54)
                w << QStringLiteral("      ") + l.descripcion.mid(54, 27) + FinLinea;
        } else if (dosRenglones) {
            // With two lines per article the price goes above, and the description has the 24 text
            // columns to itself.
            w << PrefijoModo(0, 0) << precio + FinLinea << FormateaLineaImporte(l.descripcion, importeLinea, 33) + FinLinea;
        } else {
            // Here price and description share the 24 columns: "[2.00 X $ 150.00]" and its space
            // take 18, which leaves 6 for the description.
            w << FormateaLineaImporte(precio + u' ' + l.descripcion, importeLinea, 33) + FinLinea;
        }
    }

    w << FinLinea << FinLinea << PrefijoModo(0x20, 2);
    // The total is the voucher's stored amount, not a sum of the lines printed above. Kitchen and
    // bar tickets get a bare line end in its place.
    w << (cocinaOBarra ? QString() : QStringLiteral("TOTAL $") + u.CompletarIzquierda(dosDecimalesComanda(d.importe), 9))
             + FinLinea;
    w << FinLinea;
    if (EsCocina)
        w << QStringLiteral("** COCINA **") + FinLinea;
    if (EsBarra)
        w << QStringLiteral("** BARRA **") + FinLinea;
    w << FinLinea << FinLinea;
    if (RegistroComandera::Activo(r.Pie) && !cocinaOBarra)
        w << PrefijoModo(0, 1) << textoCampoComanda(r.TextoPie) + FinLinea;
    w << FinLinea << FinLinea << FinLinea << Corte;
    return w;
}

void ImprimeComanda(Session& s, serial::CommPort& MSComm1, const QString& TC, const QString& IdComprobante,
                    const QString& Destino, bool EsCocina, bool EsBarra)
{
    CorvPrint2::Utiles& u = s.gObjUtil();
    // "Comandera :Cocina" becomes "Cocina", the name that LeeComanderas looks up.
    QString nombre = vb::Trim(u.ReemplazarTexto(Destino, QStringLiteral("Comandera :"), QString()));
    // "Comandera" alone names no printer: the workstation's first one prints.
    if (vb::sameText(nombre, QStringLiteral("Comandera")))
        nombre.clear();
    bool encontrada = false;
    ModGlobal::LeeComanderas(s, encontrada, nombre);
    if (!encontrada) {
        s.msgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
                 mb::Critical, QStringLiteral("Aviso al operador!!! - 7"));
        return;
    }
    // Held as a copy, so the steps below work on the same printer record from start to end.
    const RegistroComandera registro = ModGlobal::gRegComandera(s);

    // The barcode reader's hold on the port, put back once the ticket is out:
    // the reader must keep scanning after an order.
    const QString puertoLector = MSComm1.portName();
    const QString ajustesLector = MSComm1.Settings();
    const bool lectorAbierto = MSComm1.PortOpen();

    // Errors go to the general handler; while the ticket is being written it
    // offers Retry and Cancel only, since a ticket missing a line sends a dish to nobody.
    bool escribiendo = false;
    // The lambda captures escribiendo by reference, so setting it later changes the buttons
    // offered by this same trap.
    const platform::ErrorReporter reporta = [&](const VbError& e, const QString& rutina) {
        return escribiendo ? ModGlobal::ManejaError(s, e, mb::RetryCancel + mb::Critical, rutina)
                           : ModGlobal::ManejaError(s, e, std::nullopt, rutina);
    };
    const platform::ErrorTrap trap(QStringLiteral("ImprimeEnComandera"), platform::TrapStyle::Report, reporta);

    DatosComanda datos;
    QString idVendedor;
    QStringList escrituras;
    bool listo = false;
    const platform::TrapResult preparado = trap.run({
        [&] {
            // Reader and printer share one CommPort object, so the reader's port must be released
            // before the next step changes the number.
            if (MSComm1.PortOpen())
                MSComm1.setPortOpen(false);
        },
        [&] { MSComm1.setCommPort(numeroPuertoComanda(registro.Puerto)); },
        [&] {
            try {
                MSComm1.setPortOpen(true);
            } catch (const std::exception&) {
                s.msgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") + registro.Puerto
                             + QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
                         mb::Critical, QStringLiteral("Aviso al operador!!"));
                // The operator has just been told, so the exception stops here and the step asks
                // to leave. With listo still false, nothing is written.
                return Flow::Exit;
            }
            return Flow::Next;
        },
        [&] {
            platform::db::Recordset rs;
            // NOLOCK reads without waiting for other sessions' locks, at the price of possibly
            // seeing changes not yet committed.
            QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = '") + DB_Dll::SQLTexto(TC)
                          + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(IdComprobante)
                          + QStringLiteral("'");
            s.gDB().AbrirRecordset(sql, rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
            datos.mesa = vb::Trim(u.SinNuloTexto(rs[QStringLiteral("Transporte")].Value()));
            // The next step looks up the waiter's name with this code, so the two can't be
            // swapped.
            idVendedor = vb::Trim(u.SinNuloTexto(rs[QStringLiteral("IdVendedor")].Value()));
            datos.nombre = vb::Trim(u.SinNuloTexto(rs[QStringLiteral("Nombre")].Value()));
            datos.importe = u.ValorMoneda(u.SinNuloTexto(rs[QStringLiteral("Importe")].Value()));
        },
        [&] {
            const QString mozo = u.SinNuloTexto(s.gDB().DatosTabla(QStringLiteral("V_TA_VENDEDORES"), idVendedor,
                                                                   QStringLiteral("NOMBRE"), QStringLiteral("IdVendedor")));
            datos.mozo = vb::Trim(u.CompletarDerecha(mozo, 15));
        },
        [&] {
            platform::db::Recordset rs;
            // The outer join keeps lines whose article has no row in V_MA_ARTICULOS, with a null
            // routing column. The order by ID fixes the sequence of the printed lines.
            QString sql =
                QStringLiteral("SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
                               "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, "
                               "V_MV_CpteInsumos.IMPORTE_S_IVA, V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, "
                               "v_ma_articulos.talledefault FROM V_MV_CPTEINSUMOS LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON "
                               "dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO WHERE TC = '")
                    + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(IdComprobante)
                    + QStringLiteral("' ORDER BY V_MV_CpteInsumos.ID");
            s.gDB().AbrirRecordset(sql, rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
            const auto numero = [&](const char* campo) {
                return u.ValorMoneda(u.SinNuloTexto(rs[QString::fromLatin1(campo)].Value())).toDouble();
            };
            // Emptied first, so that running this step again doesn't print the lines twice.
            datos.lineas.clear();
            for (; !rs.Eof(); rs.MoveNext()) {
                LineaComanda l;
                l.descripcion = u.SinNuloTexto(rs[QStringLiteral("DESCRIPCION")].Value());
                l.cantidad = numero("CANTIDAD");
                l.preparada = numero("Cantidadpreparada");
                l.aFacturar = numero("CANTIDADAFACTURAR");
                l.importe = u.ValorMoneda(u.SinNuloTexto(rs[QStringLiteral("IMPORTE")].Value()));
                l.ruteo = u.SinNuloTexto(rs[QStringLiteral("talledefault")].Value());
                datos.lineas.push_back(std::move(l));
            }
        },
        [&] {
            escrituras = ArmaComanda(registro, datos, TC, IdComprobante, EsCocina, EsBarra, s.ahora(),
                                     ModGlobal::Cfg(s, QStringLiteral("NOMBRE")),
                                     ModGlobal::Cfg(s, QStringLiteral("CALLE")) + u' '
                                         + ModGlobal::Cfg(s, QStringLiteral("NUMERO")) + QStringLiteral(" - ")
                                         + ModGlobal::Cfg(s, QStringLiteral("LOCALIDAD")));
            // Set by the last step alone: the writing below needs both this and a completed run.
            listo = true;
        },
    });

    if (listo && preparado.completed) {
        std::vector<platform::Step> pasos;
        pasos.reserve(std::size_t(escrituras.size()) + 1);
        escribiendo = true;
        // Each string is a step of its own, so a failed write is trapped for that string and not
        // for the whole ticket. The steps hold references into escrituras, which must stay
        // unchanged until the run ends; as_const keeps the loop from detaching the list.
        for (const QString& e : std::as_const(escrituras))
            pasos.emplace_back([&MSComm1, &e] { MSComm1.Output(e); });
        pasos.emplace_back([&] { MSComm1.setPortOpen(false); });
        trap.run(pasos);
    }

    // Whatever happened: the printer's port closed, the reader's back as it was.
    try {
        // The port is already closed if the last step ran, and still open after a failure part
        // way. It must be closed before the reader's name and settings go back, and it is reopened
        // only if the reader had it open.
        if (MSComm1.PortOpen())
            MSComm1.setPortOpen(false);
        MSComm1.setPortName(puertoLector);
        MSComm1.setSettings(ajustesLector);
        if (lectorAbierto)
            MSComm1.setPortOpen(true);
    } catch (const std::exception&) {
        // A reader that cannot take its port again stays closed, as after a
        // failed start; the ticket is not the reader's to report.
    }
}

} // namespace ModImprimeEnComandera
