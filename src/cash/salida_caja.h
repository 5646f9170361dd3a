#pragma once
// Cash paid out or taken in outside a sale (the "Movimientos de Caja" form):
// the checks of each field, the business units the form lists, the number of
// the movement's voucher, and the posting of the movement as a two-line
// accounting entry with its voucher number, in one transaction.
//
// The form keeps its widgets; what it shows and stores is computed here from
// the plain values of its fields, so the checks and the posting are reached
// without a window. Messages are returned to the form, which shows them.

#include "common/resultado.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Session;

namespace SalidaCaja {

// The text fields of the form, in the order they are validated.
enum Campo { TC = 0, SUCURSAL, NUMERO, LETRA, CUENTACONTRA, FECHA, IMPORTE, CUENTA, OBSERVACIONES, CantidadCampos };

// The data field of each text field.
extern const std::array<const char*, CantidadCampos> DataFields;

// The index of the field whose data field is the name, letter case aside; -1 when none.
int IndiceCampo(const QString& DataField);

inline const QString TituloValidacion = QStringLiteral("KQ - Aviso al Usuario");
inline const QString ConceptoInicial = QStringLiteral("Egreso de caja");
// The key the "print a witness copy" box is stored under.
inline const QString ClaveImprimir = QStringLiteral("VEZI_ImprimirSalidaCaja");

// The values of the form at a posting.
struct Movimiento {
    std::array<QString, CantidadCampos> campos;   // by Campo
    QString Tipo;          // the movement type's text ("Egresos", "INGRESOS" or typed)
    QString UNegocio;      // the business unit's list item ("   1 CASA CENTRAL")
    QString Recepcion;     // a reception voucher (point of sale, number, letter); nobody sets it

    QString& operator[](Campo c) { return campos[std::size_t(c)]; }
    const QString& operator[](Campo c) const { return campos[std::size_t(c)]; }
};

// Which label of the form goes with a field.
enum class Etiqueta { Ninguna, Tipo, Cuenta, CuentaContra };
Etiqueta EtiquetaDe(int indice);

// The outcome of the check of one field.
struct ResultadoCampo {
    comun::Resultado resultado = comun::Resultado::Hecho();   // refused: the message shown
    QString texto;                     // the field's text afterwards (completed or rewritten)
    std::optional<QString> etiqueta;   // the label's new text, when the check sets it
    bool asignarNumero = false;        // a valid type outside a whole validation takes a new number
};

// Checks and completes one field by its data field. Validando: a whole validation
// runs, so a valid type does not ask for a new number.
ResultadoCampo CampoValida(Session& s, const QString& DataField, const QString& Texto, bool Validando = false);

// Checks every field in order and stops at the first that fails; the completed
// texts are written back into the movement. Each result goes to AlValidar (the
// form shows it). Returns the index of the field that failed, -1 when all pass.
int ValidaDatos(Session& s, Movimiento& m,
                const std::function<void(int indice, const ResultadoCampo&)>& AlValidar = {});

// The business units the list shows: the given unit, else the user's, else the
// first one; then the units whose code starts with "A" but that one. Each item is
// the code filled to four characters, a blank and the description.
QStringList CargarUnidadesNegocio(Session& s, const QString& Codigo);

// The unit of a list item: its first four characters, trimmed.
QString UnidadDeItem(const QString& Item);

// The voucher number the books propose for the type and unit.
struct Numeracion {
    QString Sucursal, Numero, Letra;
    bool Modificable = false;   // the book lets the cashier change it
};
Numeracion AsignarNumero(Session& s, const QString& TC, const QString& Unidad);

// What the sales window hands the form: the configured type and the cash account.
struct Apertura {
    QString TC_DEFAULT;
    QString CUENTA_DEFAULT;
};
Apertura DatosApertura(Session& s);

// The description of a voucher type and of an account; empty when there is none.
QString DescripcionTipo(Session& s, const QString& TC);
QString DescripcionCuenta(Session& s, const QString& Cuenta);

// ---- the posting

// The side of the payment account: "D" for an income ("INGRESOS", any case), else "H".
QString LadoMedioDePago(const QString& Tipo);

// What the statements are built from, besides the form's values.
struct Asiento {
    std::int32_t NumeroAsiento = 0;
    int Periodo = 0;
    QString TipoReg;
    QString IdCajas;         // the cash box in key form
    QString Usuario;
    QString FechaHora;       // the time of the posting, as text
    QString SentenciasNumero;   // the book and control-row statements
};

// The statement list of a posting, in order: the two entry lines, the
// application row (only with a reception voucher of 13 characters), the voucher
// number statements. Empty, with the message in Mensaje, when an entry line has
// no account.
std::vector<QString> ArmaSentencias(Session& s, const Movimiento& m, const Asiento& a, QString& Mensaje);

inline const QString MensajeFaltanCuentas =
    QStringLiteral("Faltan configurar las cuentas.") + QStringLiteral("\r\n") + QStringLiteral("Imposible realizar el asiento.");

enum class Desenlace {
    Grabado,
    NumeroDuplicado,   // the voucher number was taken meanwhile: nothing stored
    Rechazado,         // the server refused the batch: nothing stored, the refusal holds its number and description
    Detenido,          // a configuration or reading problem stopped it; the refusal says which (may be empty: already told)
};

struct Resultado {
    Desenlace desenlace = Desenlace::Detenido;
    // Done only when Grabado; a refused batch carries the server's error number.
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
    QString Titulo;
    std::int32_t NumeroAsiento = 0;
};

// Seen by tests: called inside the posting's transaction once the entry number
// was read, just before the batch runs; intento counts from 0.
using AntesDelLote = std::function<void(int intento, std::int32_t numeroAsiento)>;

// Posts the movement (already validated) in one transaction. The entry number
// is read inside it; a duplicate of the entry number reads it again and runs the
// batch again, at most ast::ReintentosNumeroAsiento more times, with the same
// voucher number.
Resultado GrabaMovimiento(Session& s, const Movimiento& m, const AntesDelLote& Antes = {});

} // namespace SalidaCaja
