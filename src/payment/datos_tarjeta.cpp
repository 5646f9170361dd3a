// The card data of a card payment row.
#include "payment/datos_tarjeta.h"
#include "payment/pagos_grilla.h"

#include "db/db_dll.h"
#include "payment/rt_tarjetas.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QRegularExpression>

namespace ModMediosDePago {

namespace {


// Keeps the first six and last four digits: "1234567890123456" becomes "123456******3456". The
// text must hold at least ten digits, which callers ensure by testing for 13 to 19 first.
QString enmascara(const QString& digitos)
{
    return digitos.left(6) + QString(digitos.size() - 10, QLatin1Char('*')) + digitos.right(4);
}

// Tests the length only; no check digit is verified.
bool esNumeroTarjeta(const QString& digitos) { return digitos.size() >= 13 && digitos.size() <= 19; }


// The card account of a payment code: code, description, kind, view and the
// data switch. Empty code when there is none.
struct CuentaTarjeta {
    QString codigo;
    QString descripcion;
    QString medio;
    QString vista;
    QString pideDatos;
};

// A blank code returns an empty record without a query, and an unknown code gives the same result.
// Its empty switch then reads as "do not ask" in switchPide. If several accounts share the code,
// the first row returned is used.
CuentaTarjeta leeCuenta(Session& s, const QString& codigoOpcional)
{
    CuentaTarjeta c;
    if (codigoOpcional.trimmed().isEmpty())
        return c;
    DB_Dll& db = s.gDB();
    QString sql = QStringLiteral("SELECT CODIGO, Descripcion, MedioDePago, TipoVista, NoPideDatosTarjeta FROM MA_CUENTAS "
                                 "WHERE LTRIM(RTRIM(CODIGOOPCIONAL)) = ")
                  + DB_Dll::SQLValue(codigoOpcional.trimmed());
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (!rs.Eof()) {
        c.codigo = rs.Fields(QStringLiteral("CODIGO")).Value().toText();
        c.descripcion = rs.Fields(QStringLiteral("Descripcion")).Value().toText();
        c.medio = rs.Fields(QStringLiteral("MedioDePago")).Value().toText().trimmed();
        c.vista = rs.Fields(QStringLiteral("TipoVista")).Value().toText().trimmed();
        c.pideDatos = rs.Fields(QStringLiteral("NoPideDatosTarjeta")).Value().toText().trimmed();
    }
    db.CierraRecordset(rs);
    return c;
}

// The switch is a Boolean column: true asks for the data; false and Null do not.
bool switchPide(const QString& valor)
{
    // The column arrives as text, so the false value is recognised in Spanish, in English and as
    // "0"; an empty text stands for Null. Whatever else it holds means ask.
    return !(valor.isEmpty() || platform::vb::sameText(valor, QStringLiteral("Falso")) || platform::vb::sameText(valor, QStringLiteral("False"))
             || valor == QStringLiteral("0"));
}

} // namespace

// Replaces card numbers inside a text by their masked form and leaves the rest of the text alone.
// It runs at several points between the dialog and the row, which works because an already masked
// number has no digit run long enough to match again.
QString EnmascaraTarjeta(const QString& texto)
{
    const QString t = texto.trimmed();
    // A reader's track: only the masked number may leave it.
    if (t.startsWith(QLatin1Char('%')) || t.startsWith(QLatin1Char(';'))) {
        QString pista = t.mid(1);
        const QString digitos = Rt_Tarjetas::DigitosTarjeta(pista);
        // A track whose digits do not have a card number's length gives an empty text, so the raw
        // track is never returned.
        return esNumeroTarjeta(digitos) ? enmascara(digitos) : QString();
    }
    // Any run of 13 to 19 digits (single blanks or dashes between them allowed).
    static const QRegularExpression numero(QStringLiteral("(?<![0-9])[0-9](?:[ -]?[0-9]){12,18}(?![0-9])"));
    // The look-around conditions in the pattern keep an unbroken run of 20 or more digits from
    // matching in part.
    QString salida;
    qsizetype desde = 0;
    auto it = numero.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        QString digitos = m.captured(0);
        digitos.remove(QLatin1Char(' '));
        digitos.remove(QLatin1Char('-'));
        // Copies the text before the number, then the masked digits. Separators inside the number
        // are lost: "1234-5678-9012-3456" becomes "123456******3456".
        salida += texto.mid(desde, m.capturedStart(0) - desde) + enmascara(digitos);
        desde = m.capturedEnd(0);
    }
    // A match ends at position 13 or later, so 0 can only mean that nothing matched; the text then
    // returns untouched, blanks included.
    if (desde == 0)
        return texto;
    return salida + texto.mid(desde);
}

// ---- the dialog's decisions

QString DatosTarjeta::Titulo() const { return pCodigoCta + QStringLiteral(" - ") + pDescripcionCta; }

// Moves the incoming values into the upper-case fields the dialog edits; TomarDatos is the way
// back. Numbers are masked before they can be shown.
void DatosTarjeta::AsignarDatos()
{
    SOCIO = EnmascaraTarjeta(SocioNro.trimmed());
    CUPONNRO = CuponNro.trimmed();
    CUOTAS = Cuotas.trimmed();
    AUTORIZACION = Autorizacion.trimmed();
    OBSERVACIONES = EnmascaraTarjeta(Observaciones.trimmed());
}

void DatosTarjeta::TomarDatos()
{
    // Masked again because the cashier may have typed a full number, here or in the remarks, after
    // AsignarDatos ran.
    SocioNro = EnmascaraTarjeta(SOCIO.trimmed());
    CuponNro = CUPONNRO.trimmed();
    Cuotas = CUOTAS.trimmed();
    Autorizacion = AUTORIZACION.trimmed();
    Observaciones = EnmascaraTarjeta(OBSERVACIONES.trimmed());
}

// Clears the five card values but keeps the account's code and description.
void DatosTarjeta::InicializaDatos()
{
    SocioNro.clear();
    CuponNro.clear();
    Cuotas.clear();
    Autorizacion.clear();
    Observaciones.clear();
}

void DatosTarjeta::CampoValida() { mErrorCampo = false; }

// Handles Enter in the SOCIO box and returns true only when a card track was split into number and
// holder. Otherwise it returns false, even if the field was masked or shortened.
bool DatosTarjeta::SocioEnter()
{
    const QString t = SOCIO.trimmed();
    if (t.left(2).compare(QStringLiteral("%b"), Qt::CaseInsensitive) == 0) {
        const QString pista = t.mid(2);
        // For "%B1234567890123456&NAME&REST", pista starts at the first digit and n is 16: the
        // number goes masked into SOCIO and NAME into OBSERVACIONES. A missing separator gives -1,
        // which the next test also rejects.
        const qsizetype n = pista.indexOf(QLatin1Char('&'));
        // No number before the separator: the field stays as it is.
        if (n <= 1)
            return false;
        const QString resto = pista.mid(n + 1);
        const qsizetype fin = resto.indexOf(QLatin1Char('&'));
        // Without a second separator the rest may hold the track's data, not a
        // name: the remarks get nothing of it.
        const QString titular = fin >= 0 ? resto.left(fin).trimmed() : QString();
        const QString digitos = Rt_Tarjetas::DigitosTarjeta(pista.left(n));
        // Text that does not have a card number's length is shown as it was read, trimmed.
        SOCIO = esNumeroTarjeta(digitos) ? enmascara(digitos) : pista.left(n).trimmed();
        OBSERVACIONES = titular;
        return true;
    }
    if (t.size() > 10) {
        const QString enmascarado = EnmascaraTarjeta(t);
        // A masked number must skip the ten-character cut below, which would drop its last digits.
        // Other long entries are cleaned and cut to ten; entries of ten characters or fewer stay
        // as typed.
        if (enmascarado != t) {
            SOCIO = enmascarado;
        } else {
            CorvPrint2::Utiles u;
            QString limpio = u.LimpiarTexto(t);
            if (limpio.size() > 10)
                limpio = limpio.left(10);
            SOCIO = limpio;
        }
    }
    CampoValida();
    return false;
}

DatosTarjeta::Aceptacion DatosTarjeta::Aceptar()
{
    // Comes first because the test below looks at the taken values, not at the boxes.
    TomarDatos();
    CampoValida();
    // Remarks are optional. A blank in the other four does not refuse the data by itself; it only
    // tells the dialog to put the question of PreguntaObligatorios.
    if (CuponNro.isEmpty() || SocioNro.isEmpty() || Cuotas.isEmpty() || Autorizacion.isEmpty())
        return Aceptacion::PreguntaObligatorios;
    return Aceptacion::Cierra;
}

// The emptied values are what PideDatosTarjetaCredito copies back, so cancelling blanks the
// caller's card data instead of restoring what was there.
void DatosTarjeta::Cancelar() { InicializaDatos(); }

const QString& DatosTarjeta::PreguntaObligatorios()
{
    static const QString t = QStringLiteral(
        "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, deberá completarlos "
        "antes de iniciar la grabación en caso contrario se abortará la misma. ¿Desea completarlos ahora?");
    return t;
}

// ---- the hand-in and the procedure

void InstalaVentanaDatosTarjeta(Session& s, std::function<std::unique_ptr<VentanaDatosTarjeta>()> crea)
{
    s.objeto<FabricaVentanaDatosTarjeta>().crea = std::move(crea);
}

void PideDatosTarjetaCredito(Session& s, QString& pCodigoCta, QString& pDescripcionCta, QString& socio, QString& cupon,
                             QString& cuotas, QString& autorizacion, QString& observaciones,
                             const std::function<std::unique_ptr<VentanaDatosTarjeta>()>& ventanaPropia)
{
    DB_Dll& db = s.gDB();
    DatosTarjeta d;
    // Declared outside the steps, so the window stays alive until the procedure returns.
    std::unique_ptr<VentanaDatosTarjeta> ventana;
    platform::ErrorTrap(QStringLiteral("PideDatosTarjetaCredito"), platform::TrapStyle::Report,
                        [&db](const platform::VbError& e, const QString& rutina) {
                            return db.TratamientoErrores(e, std::nullopt, rutina);
                        })
        .run({
            [&] {
                // The values are loaded before AsignarDatos, which fills the dialog's fields from
                // them.
                d.pCodigoCta = pCodigoCta;
                d.pDescripcionCta = pDescripcionCta;
                d.SocioNro = socio;
                d.CuponNro = cupon;
                d.Cuotas = cuotas;
                d.Autorizacion = autorizacion;
                d.Observaciones = observaciones;
                d.AsignarDatos();
            },
            [&] {
                const auto& fabrica = s.objeto<FabricaVentanaDatosTarjeta>();
                // The caller's factory wins over the session's. Without a window the data are
                // cancelled, and the last step then hands back blanks.
                const auto& crea = ventanaPropia ? ventanaPropia : fabrica.crea;
                ventana = crea ? crea() : nullptr;
                if (ventana)
                    ventana->Muestra(d);
                else
                    d.Cancelar();
            },
            [&] {
                pCodigoCta = d.pCodigoCta;
                pDescripcionCta = d.pDescripcionCta;
                // Masked once more because the window has direct access to d and may have changed
                // these values without TomarDatos.
                socio = EnmascaraTarjeta(d.SocioNro);
                cupon = d.CuponNro;
                cuotas = d.Cuotas;
                autorizacion = d.Autorizacion;
                observaciones = EnmascaraTarjeta(d.Observaciones);
            },
        });
}

bool PideDatosTarjeta(Session& s, const QString& codigoOpcional)
{
    return switchPide(leeCuenta(s, codigoOpcional).pideDatos);
}

// Fills the card columns of a payment row in one of three ways: the dialog when the account asks
// for data, "1" placeholders around a surcharge chosen earlier, or "1" placeholders alone. The
// surcharge must already be in the row, since its "@" remark decides between the last two.
void PasoDatosTarjeta(Session& s, platform::FlexGridModel& grilla, int fila,
                      const std::function<std::unique_ptr<VentanaDatosTarjeta>()>& ventana)
{
    const QString codigo = grilla.TextMatrix(fila, col::Cpte).trimmed();
    const CuentaTarjeta cuenta = leeCuenta(s, codigo);
    QString socio = grilla.TextMatrix(fila, col::SocioNro).trimmed();
    QString cupon = grilla.TextMatrix(fila, col::CuponNro).trimmed();
    QString cuotas = grilla.TextMatrix(fila, col::Cuotas).trimmed();
    QString autorizacion = grilla.TextMatrix(fila, col::Autorizacion).trimmed();
    QString observaciones = grilla.TextMatrix(fila, col::Observaciones).trimmed();
    const bool conRecargo = observaciones.startsWith(QLatin1Char('@'));
    // Kept aside because the dialog call overwrites observaciones and cuotas, and a cancellation
    // empties them.
    const QString marca = observaciones;
    const QString cuotasPlan = cuotas;

    if (switchPide(cuenta.pideDatos)) {
        QString cta = cuenta.codigo;
        QString desc = cuenta.descripcion;
        PideDatosTarjetaCredito(s, cta, desc, socio, cupon, cuotas, autorizacion, observaciones, ventana);
        // The surcharge the row's amount includes, and the plan's instalments,
        // outlive whatever the dialog returns.
        if (conRecargo) {
            // RecargoDeFila reads the surcharge from this mark; losing it would leave an amount
            // that includes a surcharge nobody can separate. A remark typed in the dialog
            // therefore gives way to it. Instalments typed in the dialog are kept, and the plan's
            // return only when it gives none.
            observaciones = marca;
            if (cuotas.trimmed().isEmpty())
                cuotas = cuotasPlan;
        }
    } else if (conRecargo) {
        // The account asks for nothing, so the required columns get "1" while the plan's
        // instalments and the "@" mark stay as the row had them.
        socio = cupon = autorizacion = QStringLiteral("1");
        cuotas = grilla.TextMatrix(fila, col::Cuotas);
        observaciones = grilla.TextMatrix(fila, col::Observaciones);
    } else {
        if (socio.isEmpty())
            socio = QStringLiteral("1");
        // Without a surcharge the instalments also become 1; only a member number already in the
        // row is kept.
        cupon = cuotas = autorizacion = observaciones = QStringLiteral("1");
    }
    grilla.setTextMatrix(fila, col::SocioNro, EnmascaraTarjeta(socio.trimmed()));
    grilla.setTextMatrix(fila, col::CuponNro, cupon.trimmed());
    grilla.setTextMatrix(fila, col::Cuotas, cuotas.trimmed());
    grilla.setTextMatrix(fila, col::Autorizacion, autorizacion.trimmed());
    grilla.setTextMatrix(fila, col::Observaciones, EnmascaraTarjeta(observaciones.trimmed()));
}

// Last check of a card row when the screen is accepted. Missing data of an account that asks for
// them reject the row with a message naming each blank column; this is where a dialog cancelled
// earlier comes to light.
comun::Resultado CompletaDatosTarjetaAlAceptar(Session& s, platform::FlexGridModel& grilla, int fila)
{
    const CuentaTarjeta cuenta = leeCuenta(s, grilla.TextMatrix(fila, col::Cpte));
    // Rows of unknown accounts, of payment kinds other than "TJ" or of accounts with a view of
    // their own pass unchecked.
    if (cuenta.codigo.isEmpty() || !platform::vb::sameText(cuenta.medio, QStringLiteral("TJ")) || !cuenta.vista.isEmpty())
        return comun::Resultado::Hecho();
    if (switchPide(cuenta.pideDatos)) {
        QStringList faltan;
        if (grilla.TextMatrix(fila, col::SocioNro).trimmed().isEmpty())
            faltan << QStringLiteral("Nº de Socio");
        if (grilla.TextMatrix(fila, col::CuponNro).trimmed().isEmpty())
            faltan << QStringLiteral("Nº de Cupón");
        if (grilla.TextMatrix(fila, col::Autorizacion).trimmed().isEmpty())
            faltan << QStringLiteral("Autorización");
        if (faltan.isEmpty())
            return comun::Resultado::Hecho();
        return comun::Resultado::Rechazado(
            QStringLiteral("Faltan datos de la tarjeta ") + cuenta.descripcion.trimmed()
            + QStringLiteral(" (fila %1): ").arg(fila) + faltan.join(QStringLiteral(", "))
            + QStringLiteral(". Son obligatorios: ingrese el importe de la fila nuevamente para completarlos."));
    }
    // A blank member number is taken as a row that still lacks its placeholders, so the card
    // columns other than the instalments get the same "1" PasoDatosTarjeta writes. A row with a
    // value there is left as it is.
    if (grilla.TextMatrix(fila, col::SocioNro).trimmed().isEmpty())
        for (const int col : {col::SocioNro, col::CuponNro, col::Autorizacion, col::Observaciones})
            grilla.setTextMatrix(fila, col, QStringLiteral("1"));
    return comun::Resultado::Hecho();
}

} // namespace ModMediosDePago
