#pragma once
// Copying stored delivery notes into the detail grids of the voucher being
// made, one after another, so that one invoice takes several notes: each
// note's tasks, article lines (only what is still to deliver, equal lines
// merged across notes) and other concepts are appended after what the grids
// already hold. Only the database is read; nothing is written.

#include "sales/pedidos_preparados.h"

#include <QString>
#include <QStringList>
#include <map>

class ClsCmnCptes;
class Session;
namespace platform { class FlexGridModel; }

namespace ventas {

// What the article master says of an article, as the copy writes it.
struct AtributosArticulo {
    bool hallado = false;
    QString tipo, presentacion, exento, serie, lote, perecedero, talle, pesable, barra;
    QString pideMedidas;   // PIDEMEDIDAS as stored, trimmed ("" without row)
};
// What the notes of one consolidation share: each article is read once.
struct MemoriaCopiaRemitos {
    std::map<QString, AtributosArticulo> articulos;
    TomasDeRemitos tomado;
};

// Copies the delivery note `IdComprobante` into the three grids, after the
// rows they hold. Its errors go to the shop's error box as
// "AsignarDatosPresupuesto": Retry runs the failing step again, Ignore goes on
// with the next, any other answer leaves at once and the answer is false (the
// rows written so far stay; the caller decides what becomes of them).
// `Avisos` receives what the copy could not take as stored (lines whose
// quantities cancel out and were not merged). A line of which nothing is left
// to bill is not copied.
bool AsignarDatosPresupuesto(Session& s, ClsCmnCptes& registros, const QString& IdComprobante, platform::FlexGridModel& GrillaTareas,
                             platform::FlexGridModel& GrillaArticulos, platform::FlexGridModel& GrillaConceptos,
                             QStringList* Avisos = nullptr, MemoriaCopiaRemitos* Memoria = nullptr);

// How much of an article a voucher delivered per delivery round has still to
// deliver: the quantity entered on it less what stock rows made from it
// moved, never below 0. The same question the voucher records answer.
double CantRepartoPend(ClsCmnCptes& registros, const QString& TC, const QString& IdComprobante, const QString& IdArticulo);

// The texts of the consolidation's marker rows for the keys of the notes
// taken, in order: at most 18 keys a row, joined by "," (251 characters), so
// each fits the observation row the save stores it in.
QStringList TextosMarcaRemitos(const QStringList& claves);
inline constexpr int kClavesPorMarca = 18;

} // namespace ventas
