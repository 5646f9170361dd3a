#pragma once
// The serial scale as the weighing window sees it, without a window: how its
// replies are framed and turned into kilograms, what its port events mean, the
// weighable articles' list lines, and what a weighed line's labels carry. The
// window (devices/forms/frm_pesaje.h) drives the port and shows the results.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Session;

namespace balanza {

// The scale settings store and its section.
inline const QString Almacen = QStringLiteral("RUSKOVEL");
inline const QString Seccion = QStringLiteral("PROPIEDADES");

// The one request the scale answers: ENQ.
inline const QString Pedido = QString(QChar(5));

// The character a scale's reply opens with (STX).
inline constexpr QChar Inicio = QChar(2);

// The characters received since the last complete reading. A reading is 9
// characters, or 10 when a "-" stands at its second position or later; what
// arrives in the same chunk beyond that belongs to the reading. An STX starts
// the reading afresh: what came before it is dropped.
struct Recepcion {
    QString mLectura;
    std::int16_t mLargoLectura = 9;

    // Appends a chunk; true when it completed a reading, which `lectura` then
    // holds and mLectura is emptied.
    bool Recibe(const QString& entrada, QString& lectura);
    // Forgets a partial reading: a new request's reply starts here.
    void Descarta() { mLectura.clear(); }
};

// The most a reading may say: seven digits, 999999,9 kilos. A longer number is
// line noise or a scale that is not ours, never a weight to sell.
inline constexpr std::int64_t LecturaMaxima = 9999999;

// What became of a complete reading.
enum class EstadoLectura {
    Vacia,         // blank: nothing to show
    Leida,         // the kilos are given
    Ilegible,      // the cleaned text is no number
    FueraDeRango,  // a number beyond LecturaMaxima either way
};

// The kilos a complete reading stands for, as the kilos box shows them: the
// cleaned reading's number divided by 10 with as many decimals as it needs,
// the profile's decimal separator and no grouping (1234 gives "123,4").
// nullopt unless `estado` is Leida. Never raises, whatever the bytes.
std::optional<QString> KilosDeLectura(const QString& lectura, EstadoLectura& estado);

// The status line's text for a reading that gave no kilos; "" for a blank one.
QString MensajeLectura(EstadoLectura estado, const QString& lectura);

// The port event's texts: an event text for the status line, an error text for
// the status line and the OK/Cancel box, or neither (sent, framing, parity).
struct TextoEvento {
    QString evento;
    QString error;
};
TextoEvento TextoDeEvento(int commEvent);

// "USABALANZASEGUNDOS" as the timer's interval: 1 to 9 seconds, 1 second for
// anything else. `valido` is false for a text that is no number.
int IntervaloLectura(const QString& segundos, bool& valido);

// The number at the start of a text with "." as the decimal point; 0 when the
// text begins with no number ("12,5" reads 12, "abc" 0).
double NumeroInicial(const QString& texto);

// A product-list line: the description cut or filled to 45 characters, then the
// trimmed code cut or filled to 15; and the code a clicked line stands for.
QString LineaProducto(const QString& descripcion, const QString& codigo);
QString CodigoDeLinea(const QString& linea);

// The statement of the weighable articles.
QString SentenciaPesables();
// The statement of the weighable lines of the listed vouchers: the types and
// numbers are comma-separated lists paired by position from the second element
// on. Every value is quoted. nullopt when the lists yield no voucher, or hold
// fewer numbers than types: the list then stays empty.
std::optional<QString> SentenciaComprobantes(const QString& pTCs, const QString& pIdComprobantes);

// How many labels a weighed line gets: the copies box's number, rounded half to
// even; the line's packages when more than one. Never below 0.
int CantidadEtiquetas(const QString& copias, platform::Currency bultos);

// One part of a label's barcode: a number text becomes that number rounded,
// with leading zeros to 5 digits at least; any other text stays as it is.
// nullopt for a number no amount holds (15 digits and more): no label can
// carry it. Never raises.
std::optional<QString> ParteCodigoBarras(const QString& texto);
// The label's barcode text: the article part, then the weight part with every
// "." and the profile's decimal separator removed (123 at "1.250" gives
// "0012301250"; 501 at "12,5" gives "0050100125"). nullopt when a part is
// refused.
std::optional<QString> CodigoBarrasEtiqueta(const QString& articulo, const QString& kilos);
// The status line's text for a label refused.
QString MensajeEtiquetaFueraDeRango(const QString& articulo, const QString& kilos);

// The label's customer ("25 - CONSUMIDOR FINAL") and order ("FC0001" + number + letter).
QString TextoCliente(const QString& cuenta, const QString& nombre);
QString TextoPedido(const QString& entradaTipo, const QString& sucursal, const QString& numero, const QString& letra);

// The label report's formulas, as the report run-time takes them.
QString FormulaCliente(const QString& cliente);
QString FormulaPedido(const QString& pedido);
QString FormulaEan(const QString& codigoBarras);

// The label report beside the program.
inline const QString ReporteEtiquetas = QStringLiteral("V_MV_ETIQUETAS_BALANZA.rpt");

// Whether the signed-in user is an administrator: the user's own row of
// TA_USUARIOS with Administrador 1. No row, a Null, or an unreadable table
// deny.
bool EsAdministrador(Session& s, const QString& usuario);

} // namespace balanza
