#pragma once
// Card account from a card number. The cashier may type or swipe the card
// into the payment-code box instead of a payment code: the issuer prefixes
// learned in TA_TARJETAS lead to the card account; when none matches, the
// card-choice window (frmTarjeta) lets the cashier pick the account and the
// prefix is learned for the next card of that issuer.
//
// The window lives in the forms library and is reached through VentanaTarjeta,
// which the program installs; what it decides (list, code check, learning) is
// EleccionTarjeta here, so tests work it without a window. No clear card
// number is kept: only the first six and the last four digits, or the
// seven-digit issuer prefix, outlive a call.

#include "platform/grid/flex_grid_model.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Session;

namespace Rt_Tarjetas {

// Cleans texto (7 characters or more) and finds the card account by the
// longest stored issuer prefix that begins the card number. texto comes back
// masked; emisor gets the number's first 7 digits; codigo the account found
// (MA_CUENTAS.CODIGO, empty when none); codigoOpcional its payment code.
// Below 7 characters nothing is searched and codigo is kept as passed.
void BuscaCuentaTarjeta(Session& s, QString& texto, QString& emisor, QString& codigo, QString& codigoOpcional);

// The digits of the card number in a typed or swiped text: reader lead
// characters dropped ("%", "B", "ñ"), the number ending at the first field
// separator of a track ("&" or "^"), everything but digits removed.
QString DigitosTarjeta(const QString& texto);

// The message of a card number whose account choice was refused.
inline const QString MensajeTarjetaRechazada = QStringLiteral("Vuelva a informar el medio depago");

// ---- the card-choice window (frmTarjeta)

// What the window shows and decides; one per choice.
class EleccionTarjeta {
public:
    explicit EleccionTarjeta(Session& s);

    // ---- public values
    QString codtarjeta;      // in: the card text as entered (kept only until Cargar)
    QString CodigoOpcional;  // out: the payment code of the chosen account
    bool pAceptar = false;   // out

    // ---- what the window shows
    QString TxtAux1;         // the code box
    QString LblDescAux;      // the account's description
    QStringList LstTarjetas; // the card accounts: description, 100 blanks, payment code
    bool focoEnAceptar = false; // a valid code moves the focus to cmdAceptar

    // Load: client code, list, look-up of the card, validation of the code box.
    void Cargar();
    // Validates the code box (Enter, leaving it, last step of loading); a wrong
    // code shows "CODIGO INCORRECTO" and clears the box. True when found.
    bool ValidaCodigo();
    // A click or double click on list item `indice`: its code into the box.
    void EligeItem(int indice);
    // cmdAceptar: learns the prefix (one transaction) and accepts.
    void Aceptar();
    // cmdCancelar and the close box.
    void Cancelar();

    // The issuer prefix read from the card (first 7 digits); empty below 7 characters.
    const QString& emisor() const { return emisor_; }

private:
    Session& s_;
    QString cliente_;
    QString emisor_;
    QString cuenta_;
    QString propuesto_;
    QStringList codigosLista_;
};

// The window, installed by the forms side: shows it modally on `e`, which it
// leaves accepted (pAceptar) or not.
class VentanaTarjeta {
public:
    virtual ~VentanaTarjeta() = default;
    virtual void Muestra(EleccionTarjeta& e) = 0;
};

// The session's hand-in; without it every choice is a cancel.
struct FabricaVentanaTarjeta {
    std::function<std::unique_ptr<VentanaTarjeta>()> crea;
};
void InstalaVentanaTarjeta(Session& s, std::function<std::unique_ptr<VentanaTarjeta>()> crea);

// Runs one choice for a card text: loads, shows, reads back. True when accepted;
// CodigoOpcional then holds the chosen payment code.
bool EligeTarjeta(Session& s, const QString& codtarjeta, QString& CodigoOpcional);

// ---- the payment-code check and the "&Corrige" button of the payment tab

enum class PasoTarjeta {
    NoEsTarjeta, // 10 characters or fewer: an ordinary payment code
    Encontrada,  // the issuer prefix gave the card account
    Elegida,     // the cashier chose the account in frmTarjeta
    Rechazada    // the choice was cancelled: clear code box and column 0, fail with MensajeTarjetaRechazada
};

// The card-number step of the payment-code check. For a trimmed code longer
// than 10 characters (CmdCorrigeTJ is then shown) finds or lets the cashier
// choose the card account and puts its payment code into `codigo`; `emisor`
// gets the number's issuer prefix (column 9 when the account asks no data).
// `codigo` never comes back holding the card number.
PasoTarjeta PasoNumeroTarjeta(Session& s, QString& codigo, QString& emisor);

// CmdCorrigeTJ: re-chooses the card account of payment row `fila` (its column 9
// as card text). Accepted: TxtAux1 and column 0 get the code, LblDescAux and
// column 1 its description, column 9 stays ("1" when empty), 10, 12, 13 "1".
// Cancelled: TxtAux1, LblDescAux, columns 0 and 1 cleared. True when accepted.
bool CmdCorrigeTJ_Click(Session& s, platform::FlexGridModel& grilla, int fila, QString& TxtAux1,
                        QString& LblDescAux);

} // namespace Rt_Tarjetas
