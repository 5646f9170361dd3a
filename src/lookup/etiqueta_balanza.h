#pragma once
// Scale labels: the barcode a weighing scale prints carries an article code and
// one value (the label's total amount, the weight or a count), laid out as the
// shop configured for all its labels. The article lookup splits such a code
// before it searches it.

#include "platform/basic/currency.h"

#include <QString>
#include <optional>

class Session;

// The shop's two label settings, one part of the shop configuration. The sales
// screen reads them when it opens, and every session load reads them again.
struct EtiquetasBalanza {
    QString gTipoEAN;                        // "TIPOEAN" as the reader returns it (untrimmed): the layout name
    QString gDecimalesEAN = QStringLiteral("2"); // "DECIMALESEAN", trimmed; "2" when empty

    bool cargada = false;      // read at least once from the configuration
    bool registrada = false;   // its loader is among the session load's loaders
    QString decimalesAvisados; // the refused decimals setting the operator was already told of
};

// What a code holds when it is read as a scale label.
struct LecturaEtiqueta {
    bool esEtiqueta = false;   // one of the label forms: all digits, 13 starting "2" or 12 starting "0", with or without a minus
    int signo = 1;             // -1 when a minus was typed in front of it (a return)
    QString sinSigno;          // the code without its minus
    bool decodificada = false; // a configured layout applies and the check digit is right
    QString articulo;          // the article code the layout takes from it
    std::optional<double> cantidad;            // the quantity the layout sets (weight, count, or the sign)
    std::optional<platform::Currency> importe; // the label's total amount, never signed
};

namespace ModGlobal {

// The divisor of a label's value for a decimals setting: 1, 10, 100, 1000 or 10000
// for 0 to 4; nothing for any other setting (2.5, -1, 5, a word).
std::optional<int> DivisorEAN(const QString& DecimalesEAN);

// The greatest weight a scale label of the shop's layout can carry: its five
// weight digits all nines, read with the decimals setting (the default "2"
// when the setting gives no divisor). A weight typed beyond it was not read
// off the shop's scale.
double PesoMaximoEtiqueta(const QString& TipoEAN, const QString& DecimalesEAN);

// True when the layout name (compared without regard to case) is one the labels can have.
bool EsTipoEAN(const QString& TipoEAN);

// True when the last digit of a 13-digit code is its EAN-13 check digit; a 12-digit
// code is checked as the 13-digit code with a leading zero (UPC-A).
bool DigitoControlEANValido(const QString& Digitos);

// Reads a code as a scale label under the given settings; a pure function. A
// label is decoded only when the layout is one of the names, its check digit is
// right and, for a layout that reads a value, the decimals setting gives a divisor.
LecturaEtiqueta LeeEtiqueta(const QString& Codigo, const QString& TipoEAN, const QString& DecimalesEAN);

// Applies LeeEtiqueta to the lookup's arguments: a label loses its minus; a decoded
// one puts its article code into Codigo and its quantity and amount into Cantidad
// and Importe (each only where the layout sets it). True when the label was decoded.
bool DecodificaEtiqueta(QString& Codigo, double& Cantidad, platform::Currency& Importe, const QString& TipoEAN,
                        const QString& DecimalesEAN);

// The session's label settings, read on first use; the first use also hands
// their loader to the session load.
EtiquetasBalanza& AjustesEtiquetas(Session& s);

// Reads "TIPOEAN" and "DECIMALESEAN" into the session's settings. A decimals setting
// outside 0 to 4 with a layout configured is told to the operator once.
void CargaEtiquetasBalanza(Session& s);

} // namespace ModGlobal
