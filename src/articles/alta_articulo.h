#pragma once
// The article registration's work on the article table: the article that
// already has a barcode, and the saves of a new article or a changed one.

#include "common/resultado.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DB_Dll;
class Session;
namespace platform::db { class Recordset; }

namespace AltaArticulo {

enum class Busqueda { Encontrado, NoEncontrado, Fallo };

// The article whose main barcode is the text (blanks around it ignored), in its
// stored key form or as typed; `Articulo` is left on its row. Fallo when the
// lookup failed and the database layer's box was left: the caller cannot tell
// whether the barcode is an article. Both forms are read through the barcode's
// index, so the check costs the same on any number of articles.
Busqueda BuscaCodigoBarra(DB_Dll& db, const QString& Codigo, platform::db::Recordset& Articulo);

} // namespace AltaArticulo

// ---- saving an article

namespace AltaArticulo {

// What the form holds when it is saved, as typed.
struct DatosArticulo {
    QString IdArticulo;          // the article code box (an update writes under it)
    QString Codigo;              // the barcode
    QString Descripcion;
    QString IdRubro, IdTipo, IdUnidad;          // the code boxes
    QString DescRubro, DescTipo, DescUnidad;    // their description boxes
    QString CuentaProveedor;
    QString CodigoArtProveedor;
    QString Costo, Precio, TasaIVA;
    bool Exento = false;
};

// The shop's settings a save reads.
struct AjustesAlta {
    bool Retail = false;
    QString ClasePrecio = QStringLiteral("1");   // sale class, "PRECIO" + class
    QString ClaseListaProv;                      // retail: the class that receives the cost
    QString TipoLista = QStringLiteral("V");
    QString IdLista;                             // the price list; blank: no price row
    bool CodigoBarraAutomatico = false;          // the barcode becomes the article's row number
};

struct OpcionesAlta {
    // Shows a message to the operator: a refused statement, no free code.
    std::function<void(const QString&)> avisa;
    // The picture's path for an article code; empty when the article has no picture.
    std::function<QString(const QString& IdArticulo)> rutaImagen;
    // Runs before each statement that writes, with its number from 0 (tests inject failures there).
    std::function<void(int)> antesDeEscribir;
    int intentos = 5;
};

struct Grabacion {
    // Refused: why (already shown when not empty), with the server's error number when it refused.
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
    QString IdArticulo;                  // key form
    QString IdRubro, IdTipo, IdUnidad;   // the codes written (key form)
    QString RutaImagen;
};

// The amounts of an article a shop can sell at: none below zero, none at or
// beyond a hundred thousand million, so that a line of thousands of units
// still fits the currency.
enum class CampoImporte { Costo, Precio };
inline constexpr long long ImporteMaximoAlta = 100000000000LL;
// The field's message for a typed amount the save refuses (no number, negative,
// out of range); nullopt for a blank box or an amount in range. Never raises.
std::optional<QString> ImporteInvalido(CampoImporte campo, const QString& texto);

// A new article under the next free code after the highest numeric one, with its
// code-table rows and its price row, in one transaction: all of it or nothing.
Grabacion GrabaNuevo(Session& s, const DatosArticulo& d, const AjustesAlta& a, const OpcionesAlta& o);

// The article of the code box: updated when `Existe`, inserted under that code
// when `EsNuevo` (with the unit equivalences shared by all articles), with its
// code-table rows and its price row, in one transaction.
Grabacion Actualiza(Session& s, const DatosArticulo& d, const AjustesAlta& a, bool EsNuevo, bool Existe,
                    const OpcionesAlta& o);

// The six code-table statements: each code inserted with its description when
// the table lacks it, its description replaced when the table has it. An empty
// code writes nothing, nor does an empty description replace a stored one.
std::vector<QString> SentenciasCodigos(const QString& IdRubro, const QString& DescRubro, const QString& IdTipo,
                                       const QString& DescTipo, const QString& IdUnidad, const QString& DescUnidad);

} // namespace AltaArticulo
