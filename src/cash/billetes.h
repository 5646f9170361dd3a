#pragma once
// The cash count of the "Apertura de Caja" form: the accounts that have
// denominations with what was already counted, one account's denominations and
// pieces, the running total, the save of an account's count and of a load
// guide, the change the till opens the day with, and the settings the count
// relies on.
//
// A day's closing (V_MV_CIERRECAJA, one per cash box and operating day) is
// opened only by the day's first save of a count, a guide or the change, inside
// that save's transaction; looking at the form or at an account writes nothing.
// The form keeps its boxes; what they show and what is stored is computed here
// from their texts, so every rule is reached without a window.

#include "common/resultado.h"
#include "platform/basic/currency.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Session;

namespace Billetes {

// The pairs of boxes: twelve the cashier sees, twelve more kept hidden that
// still count in the total and in every save.
inline constexpr int CantidadPares = 24;
inline constexpr int ParesVisibles = 12;

// One pair: the denomination's text and the pieces' text, as the boxes hold them.
struct Par {
    QString Denominacion;
    QString Cantidad;
};
using Pares = std::array<Par, CantidadPares>;

// The code of the cash account: the account whose optional code is the
// configured cash payment means ("MedioDePagoContado"); empty when none.
QString CuentaEfectivo(Session& s);

// The session's cash box as the closings store it, right-aligned in four.
QString CodigoCaja(Session& s);

// The closing of the cash box for the day; 0 when the day has none. Writes nothing.
std::int32_t BuscaCierre(Session& s, const QDate& dia);
// The same for a date text as the form holds it; 0 when it is no date.
std::int32_t BuscaCierre(Session& s, const QString& dia);

// ---- the list of accounts

struct ItemArqueo {
    QString Cuenta;         // the first account of the group, as stored
    QString Descripcion;    // its description, as stored
    platform::Currency Total;
};

// The accounts that have denominations, in account order, with what each has
// counted in the closing (or in the guide when NroGuia is not blank). Adjacent
// accounts whose descriptions differ only in case and outer blanks make one item;
// an empty description always starts an item of its own. Card accounts, whose
// instalment plans share the denominations' table, are no cash and are left out.
// nullopt when no account has denominations: the list stays as it was.
std::optional<std::vector<ItemArqueo>> CargarArqueo(Session& s, std::int32_t IdCierre, const QString& NroGuia);

// A total as the list shows it: a plain number with the shop's decimal separator, "0" for nothing.
QString TextoTotalLista(platform::Currency total);

// The stored pieces of one account and denomination ("0" when none); the row's
// Valor when its Cantidad is 0.
QString ObtieneCantidad(Session& s, std::int32_t IdCierre, const QString& NroGuia, platform::Currency Denominacion,
                        const QString& Cuenta);

// ---- one account in the boxes

// What the boxes of an account hold: the stored rows of the closing (of the
// guide, for every account, when NroGuia is not blank), else the account's
// denominations highest first with empty pieces. Rows past the 24th have no box.
struct CargaCuenta {
    Pares pares;
    bool guardadas = false;   // the stored rows were loaded
};
CargaCuenta CargaBillCuenta(Session& s, std::int32_t IdCierre, const QString& NroGuia, const QString& Cuenta);

// The amount of the boxes: each denomination times its pieces, all 24 pairs; an
// empty or non-numeric box counts 0. Beyond the amount's range raises error 6.
platform::Currency Totaliza(const Pares& pares);
// The total as the total box shows it: the configured decimals, no grouping.
QString TextoTotal(Session& s, platform::Currency total);

// The pieces text of the first box whose denomination is the value; "0" when none.
QString ObtieneCambio2(const Pares& pares, platform::Currency Denominacion);
// The opening change stored for the denomination under the change account, in
// the closing (or the guide); "0" when none.
QString ObtieneInicial(Session& s, std::int32_t IdCierre, const QString& CuentaMoneda, const QString& NroGuia,
                       platform::Currency Denominacion);

// ---- saves

// Where a save stands, for tests that make another till act at that moment.
enum class Momento {
    AntesDelIntento,       // before the transaction of an attempt begins
    AntesDeAbrirCierre,    // inside it, the day has no closing and its row is about to be written
    AntesDelLote,          // inside it, just before the rows are written
};
using Vigia = std::function<void(Momento, int intento)>;

// How many times a save takes up a closing another till opened meanwhile.
inline constexpr int ReintentosCierre = 3;

struct Grabacion {
    // Refused: what to tell, and the server's error number when the database refused.
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
    bool escribio = false;          // rows were written (a change of an existing closing writes none)
    std::int32_t IdCierre = 0;      // the closing the save found or opened (0 when it failed before)
    QString Titulo;
};

inline const QString TituloGrabacion = QStringLiteral("KQ - Aviso al Usuario");

// Saves the boxes as the count of the account in the day's closing (the day of
// the proposed operating date), opening the closing when the day has none. The
// account's earlier rows are replaced in the same transaction; the opening
// change of the change account is read before they go, so a count of the change
// account keeps it. A failure keeps the earlier rows.
Grabacion GrabaBilletes(Session& s, const QString& Cuenta, const Pares& pares, const QString& CuentaMoneda,
                        const QString& NroGuia, const Vigia& vigia = {});

// What [F2] reports in ordinary mode: the amount of the boxes.
platform::Currency ImporteBilletes(const Pares& pares);

// Saves all 24 pairs, filled or not, as the rows of the load guide under the
// cash account, replacing the guide's earlier rows in one transaction (a failure
// keeps them). The rows belong to the day's closing, opened when missing.
Grabacion GrabaGuia(Session& s, const QString& NroGuia, const Pares& pares, const Vigia& vigia = {});

// ---- the change

// The boxes as the change operations leave them.
struct Cajas {
    Pares pares;
    std::array<bool, CantidadPares> habilitada{};   // the pieces box takes typing
    QString total;                                  // the total box's text
};

// Fills the boxes with the change to confirm: today's confirmed change; failing
// that, the final change of the last sales day; failing that, the change
// account's denominations with the change stored in today's closing or, with no
// closing, the configured quantities "Cantidad_0".."Cantidad_23". Boxes it fills
// from a closing's rows are disabled; the quantity boxes are enabled only when
// today has no closing. IdCierre takes today's closing when there is one.
void CargarCierreCaja(Session& s, const QString& CuentaMoneda, Cajas& cajas, std::int32_t& IdCierre);

// Opens today's closing with the change of the boxes, closing row and change
// rows in one transaction. An existing closing keeps its change: nothing is
// written and IdCierre takes that closing. A closing another till opened
// meanwhile is taken up the same way.
Grabacion GrabaCambio(Session& s, const QString& CuentaMoneda, const Pares& pares, std::int32_t& IdCierre,
                      const Vigia& vigia = {});

// The opening change stored in the closing for the account and denomination; "0" when none.
QString ObtieneCambio(Session& s, std::int32_t IdCierre, platform::Currency Denominacion, const QString& Cuenta);

// ---- the settings

// The cash settings the count relies on: defaults for "TPV_CAJADESTINO",
// "MedioDePagoContado" and "EQU_CYB_CreditoCaja" when they are blank, a warning
// when "TPV_CUENTADIF" is, a check of the cash credit's voucher type, and the
// cash account's eleven denominations when it has none (in one transaction; a
// failure is told). Without a cash account the program ends in order (its exit
// time written) and the result is false.
bool DatosObligatorios(Session& s, const Vigia& vigia = {});

// The denominations a cash account starts with, highest first.
inline const std::array<const char*, 11> DenominacionesIniciales = {"100",  "50",   "20",   "10",  "5",   "2",
                                                                     "1",    "0.50", "0.25", "0.10", "0.05"};

} // namespace Billetes
