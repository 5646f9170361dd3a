/*
 * Runs the currency dialog of a foreign-currency payment and returns what the cashier accepted.
 * PideCotizacionMoneda fills a DatosCotizacion with the currency list, the account's currency and
 * the day's quote, hands it to a window callback and copies the boxes back. The window works on
 * that same object: each keypad entry recomputes the amount, and ValidaAceptar decides whether the
 * dialog may close. The currency must be selected before the quote is looked up, because the
 * lookup uses the selected code. The installed window is one shared by the whole process.
 */
#include "payment/cotizacion_moneda.h"

#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::Currency;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModMediosDePago {

namespace {

const QString TituloAviso = QStringLiteral("Aviso al operador");

// A function-local static is built on first use, so a window can be installed during start-up
// whatever the initialisation order of other statics.
VentanaCotizacion& ventanaInstalada()
{
    static VentanaCotizacion ventana;
    return ventana;
}

// A currency code as a whole number, when it is one.
std::optional<qlonglong> numeroDeCodigo(const QString& codigo)
{
    // ok turns false for letters, empty text and numbers beyond 64 bits; such codes are then
    // compared as text.
    bool ok = false;
    const qlonglong n = codigo.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

Currency valor(const QString& texto)
{
    // Unreadable text counts as zero here, so a caller that must tell a bad entry from a real 0
    // has to test isNumeric first, as ValidaAceptar does.
    return platform::number::parseCurrency(texto).value_or(Currency());
}

} // namespace

bool DatosCotizacion::CargarMonedas(DB_Dll& db)
{
    Descripciones.clear();
    Codigos.clear();
    ListIndex = -1;
    try {
        platform::db::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO"), rs);
        while (!rs.Eof()) {
            Descripciones << vb::Trim(rs[QStringLiteral("Descripcion")].Value().toText());
            Codigos << vb::Trim(rs[QStringLiteral("CODIGO")].Value().toText());
            rs.MoveNext();
        }
    } catch (const platform::VbError&) {
        // The dialog opens all the same; a currency it could not list is then
        // refused by SeleccionaMoneda.
        if (!Codigos.isEmpty())
            ListIndex = 0;
        return false;
    }
    if (!Codigos.isEmpty())
        ListIndex = 0;
    return true;
}

bool DatosCotizacion::SeleccionaMoneda(const QString& moneda)
{
    const QString buscado = moneda.trimmed();
    if (buscado.isEmpty())
        return false;
    const auto numero = numeroDeCodigo(buscado);
    for (int i = 0; i < Codigos.size(); ++i) {
        const auto n = numeroDeCodigo(Codigos.at(i));
        // "0002" in the table matches "2" by number; a code with letters matches by text, whatever
        // its case. The first match wins.
        if ((numero && n && *numero == *n) || vb::sameText(Codigos.at(i), buscado)) {
            ListIndex = i;
            return true;
        }
    }
    return false;
}

QString DatosCotizacion::CodigoSeleccionado() const
{
    if (ListIndex < 0 || ListIndex >= Codigos.size())
        return {};
    const QString c = Codigos.at(ListIndex);
    const auto n = numeroDeCodigo(c);
    // A table code "0002" is returned as "2", so callers get one spelling however the table pads
    // it.
    return n ? QString::number(*n) : c;
}

void DatosCotizacion::ObtieneTxtImporte()
{
    try {
        // A quote of 350 and a quantity of 20 give 7000. A blank box counts as zero, so the
        // product is then zero, not an error.
        const Currency producto = valor(TxtCotiz) * valor(TxtCantidad);
        TxtImporte = ModGlobal::FormateaNumero(Sesion->configuracion(), platform::number::cellText(producto), -1, false).toText();
    } catch (const platform::VbError&) {
        // Beyond the amount range: no amount, and Aceptar says why.
        TxtImporte.clear();
    }
}

QString DatosCotizacion::ValidaAceptar()
{
    // Must run before the checks: an empty TxtImporte is how an overflowing product is recognised
    // below.
    ObtieneTxtImporte();
    const QString cotiz = vb::Trim(TxtCotiz);
    if (!platform::number::isNumeric(cotiz))
        return QStringLiteral("El campo cotización debe ser numérico");
    const Currency q = valor(cotiz);
    if (q.isZero())
        return QStringLiteral("La cotización no puede ser un Cero (0)");
    // A negative quote would book the payment as money given back.
    if (q.isNegative())
        return QStringLiteral("La cotización no puede ser negativa");
    if (TxtImporte.isEmpty())
        return QStringLiteral("El importe (cantidad por cotización) excede el máximo permitido");
    return {};
}

void DatosCotizacion::TeclaPulsada(const QString& texto)
{
    switch (Activa) {
    case Caja::Cotizacion: TxtCotiz = texto; break;
    case Caja::Cantidad: TxtCantidad = texto; break;
    case Caja::Importe: TxtImporte = texto; break;
    case Caja::Ninguna: break;
    }
    // Text keyed into the Importe box is replaced at once by quote × quantity.
    ObtieneTxtImporte();
}

QString DatosCotizacion::TextoActivo() const
{
    switch (Activa) {
    case Caja::Cotizacion: return TxtCotiz;
    case Caja::Cantidad: return TxtCantidad;
    case Caja::Importe: return TxtImporte;
    case Caja::Ninguna: break;
    }
    return {};
}

void InstalaVentanaCotizacion(VentanaCotizacion ventana)
{
    ventanaInstalada() = std::move(ventana);
}

bool PideCotizacionMoneda(Session& s, QString& moneda, QString& cotizacion, QString& cantidad, QString& importe,
                          QString& fecha, const VentanaCotizacion& ventanaPropia)
{
    // The refusal leaves cantidad and fecha as they are at that moment.
    const auto rechaza = [&] {
        moneda.clear();
        cotizacion.clear();
        importe.clear();
        return false;
    };

    DatosCotizacion datos;
    datos.Sesion = &s;
    datos.TxtCantidad = cantidad;
    datos.TxtImporte = importe;
    datos.CargarMonedas(s.gDB());

    // By its code, never by list position: a code the table lacks would
    // otherwise come back as the first entry, local currency.
    if (!datos.SeleccionaMoneda(moneda)) {
        s.msgBox(QStringLiteral("La moneda \"") + moneda.trimmed()
                     + QStringLiteral("\" de la cuenta no existe en la tabla de monedas. No se puede tomar el pago."),
                 mb::Critical, TituloAviso);
        return rechaza();
    }
    const auto dia = platform::dates::toDateTime(fecha);
    if (!dia) {
        s.msgBox(QStringLiteral("La fecha de la cotización no es válida: ") + fecha, mb::Critical, TituloAviso);
        return rechaza();
    }

    QString codigo = datos.CodigoSeleccionado();
    // The lookup gets copies, so the caller's fecha keeps its text whatever happens to the
    // argument.
    QString fechaCotizacion = fecha;
    bool leida = false;
    const Currency q = ModGlobal::ObtieneCotizacion(s, codigo, fechaCotizacion, &leida);
    // No quote on or before the day proposes 0, which Aceptar refuses until
    // the cashier types one.
    datos.TxtCotiz = platform::number::cellText(leida ? q : Currency());

    // A window passed by the caller wins over the installed one; with neither, acepto stays false
    // and the request ends as cancelled.
    const VentanaCotizacion& ventana = ventanaPropia ? ventanaPropia : ventanaInstalada();
    const bool acepto = ventana && ventana(datos);
    // Copied before the acceptance test, so a cancelled dialog still returns the quantity typed.
    cantidad = datos.TxtCantidad;
    if (!acepto)
        return rechaza();
    cotizacion = datos.TxtCotiz;
    importe = datos.TxtImporte;
    // Read again from the list because the window can change ListIndex while it is open.
    moneda = datos.CodigoSeleccionado();
    return true;
}

} // namespace ModMediosDePago
