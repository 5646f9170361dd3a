#pragma once
// The card data of a card payment row (payment grid columns 9 to 13): member
// number, coupon, instalments, authorisation and remarks, asked in the card
// data dialog (FrmDatosTarjeta) or filled without asking, by the account's
// NoPideDatosTarjeta switch.
//
// A card number never stays in clear: whatever reaches column 9, the entry or
// the receipt is at most its first six and last four digits. A swipe's track
// text stays inside the dialog. The dialog lives in the forms library and is
// reached through VentanaDatosTarjeta; its decisions are DatosTarjeta here.

#include "common/resultado.h"
#include "platform/grid/flex_grid_model.h"

#include <QString>
#include <functional>
#include <memory>

class Session;

namespace ModMediosDePago {

// A card number of 13 to 19 digits (separators and blanks ignored) as its first
// six digits, asterisks and its last four; any other text comes back unchanged.
QString EnmascaraTarjeta(const QString& texto);

// The dialog's values and what its keys and buttons decide.
class DatosTarjeta {
public:
    // ---- public values, fed by the caller and read back
    QString pCodigoCta;
    QString pDescripcionCta;
    QString SocioNro;
    QString CuponNro;
    QString Cuotas;
    QString Autorizacion;
    QString Observaciones;

    // ---- the fields by data field
    QString SOCIO;
    QString CUPONNRO;
    QString CUOTAS;
    QString AUTORIZACION;
    QString OBSERVACIONES;

    bool mErrorCampo = false;

    // The heading: pCodigoCta + " - " + pDescripcionCta.
    QString Titulo() const;
    // Public values, trimmed, into the fields (SocioNro masked).
    void AsignarDatos();
    // The fields, trimmed, into the public values (SOCIO masked).
    void TomarDatos();
    // Empties the five values.
    void InicializaDatos();
    // Refuses nothing; clears the failure flag.
    void CampoValida();

    // Enter in "SOCIO": a "%B" swipe fills SOCIO with the masked number and
    // OBSERVACIONES with the cardholder name and returns true (focus to
    // CUPONNRO); a swipe without a usable "&" is left untouched. A typed card
    // number is masked. False when nothing was read from a swipe.
    bool SocioEnter();

    enum class Aceptacion { Cierra, PreguntaObligatorios };
    // CmdAceptar: takes the data; PreguntaObligatorios when number, coupon,
    // instalments or authorisation is empty (the caller asks, Yes keeps the dialog).
    Aceptacion Aceptar();
    // CmdCancelar, Esc and the close box: the five values emptied.
    void Cancelar();

    // The question of an incomplete acceptance.
    static const QString& PreguntaObligatorios();
};

class VentanaDatosTarjeta {
public:
    virtual ~VentanaDatosTarjeta() = default;
    // Shows the dialog modally on `d` and returns when it hides.
    virtual void Muestra(DatosTarjeta& d) = 0;
};

// The session's hand-in; without it the dialog acts as cancelled.
struct FabricaVentanaDatosTarjeta {
    std::function<std::unique_ptr<VentanaDatosTarjeta>()> crea;
};
void InstalaVentanaDatosTarjeta(Session& s, std::function<std::unique_ptr<VentanaDatosTarjeta>()> crea);

// Feeds the dialog with the seven texts, shows it and copies them back (the
// member number masked).
// `ventana`, when given, opens the window instead of the session's.
void PideDatosTarjetaCredito(Session& s, QString& pCodigoCta, QString& pDescripcionCta, QString& socio,
                             QString& cupon, QString& cuotas, QString& autorizacion, QString& observaciones,
                             const std::function<std::unique_ptr<VentanaDatosTarjeta>()>& ventana = {});

// True when the card account of payment code `codigoOpcional` asks for card
// data (its NoPideDatosTarjeta switch is true).
bool PideDatosTarjeta(Session& s, const QString& codigoOpcional);

// The card-data step of the amount check of a card row: the dialog or the
// placeholders, written trimmed into columns 9 to 13 of row `fila`.
void PasoDatosTarjeta(Session& s, platform::FlexGridModel& grilla, int fila,
                      const std::function<std::unique_ptr<VentanaDatosTarjeta>()>& ventana = {});

// The acceptance check of a card row: for an account that asks for card data
// a row missing number, coupon or authorisation is refused with the message;
// for an account that does not, empty columns 9, 10, 12, 13 get "1".
comun::Resultado CompletaDatosTarjetaAlAceptar(Session& s, platform::FlexGridModel& grilla, int fila);

} // namespace ModMediosDePago
