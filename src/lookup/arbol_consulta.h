#pragma once
// The tree lookup's hierarchy, kept apart from the tree view: nodes keyed "A"
// plus their code, the root "A" ("Consulta..."), parents found from the
// database (families) or from the longest code that begins the row's code,
// the find-by-beginning of the search box, tick propagation and the choice.

#include "platform/basic/error_trap.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DB_Dll;
namespace platform::db { class Recordset; }

namespace arbol_consulta {

struct Nodo {
    QString clave;
    QString texto;
    int padre = -1;          // -1 for the root
    std::vector<int> hijos;
    bool marcado = false;
};

// Raised by Arbol::agregar, as the tree control raised them.
inline constexpr int ClaveDuplicada = 35602;
inline constexpr int PadreInexistente = 35601;

class Arbol {
public:
    Arbol() { limpiar(); }

    // Only the root remains.
    void limpiar();
    int size() const { return static_cast<int>(nodos_.size()); }
    const Nodo& nodo(int i) const { return nodos_[static_cast<std::size_t>(i)]; }
    // The node of a key (letter case ignored), -1 when none.
    int indice(const QString& clave) const;

    // Adds a node below the node keyed `clavePadre`. A key already in the tree
    // raises 35602, an unknown parent 35601.
    int agregar(const QString& clave, const QString& texto, const QString& clavePadre);
    // The parent of a new key in the general tree: the node with the longest
    // key that begins the new key (letter case ignored); the root at least.
    int padreAutomatico(const QString& clave) const;

    // The node's code: its key from the second character on.
    QString codigo(int i) const { return nodo(i).clave.mid(1); }

    // The first node whose code part (text before its first "-") or description
    // part (text after it) begins with `texto`, letter case ignored; -1 when none.
    int buscarComienzo(const QString& texto) const;

    // Ticks or unticks the node; its descendants down to six levels follow it.
    void marcar(int i, bool marcado);

private:
    std::vector<Nodo> nodos_;
    QHash<QString, int> porClave_;   // lower-case key → node
};

// The family statement: every family with its parent, the greatest code that
// sorts before it and is shorter, computed by the database.
QString SentenciaFamilias();

// Builds the tree from the rows of `rs` (code, description, and for families
// the parent column "relative"). A row whose node cannot be added goes to the
// reporter with the builder's name: Retry tries the row again, Ignore leaves
// it out, anything else ends the building.
void ArmarFamilias(Arbol& arbol, platform::db::Recordset& rs, const platform::ErrorReporter& reportar);
void ArmarAutomatico(Arbol& arbol, platform::db::Recordset& rs, const platform::ErrorReporter& reportar);

// The values a multiple choice hands back, by the returned field: the ticked
// nodes' codes for "IDFAMILIA" and "CODIGO", the position's field for
// "IDPOSICION"; nothing for any other field.
QStringList ValoresMarcados(const Arbol& arbol, const QString& campoDevuelto, DB_Dll& db);
// The value of a single choice; nullopt when the field is none of the three
// (the caller's value stays as it was).
std::optional<QString> ValorElegido(const QString& codigo, const QString& campoDevuelto, DB_Dll& db);

} // namespace arbol_consulta
