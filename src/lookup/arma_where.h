#pragma once
// The WHERE clause of an article query built from the load filters: lists of
// families, article types (brands), suppliers, categories (rubros) and,
// optionally, articles, each a comma-separated list of codes typed or picked
// by multiple selection, plus the stock-take order forms of the special mode
// and the exclusion of articles on loan. The load filter form holds these
// values in its boxes and variables; the builder works on them without a window.

#include <QString>

namespace filtros_carga {

// The form's boxes and variables as the builder reads and writes them.
struct EstadoFiltros {
    // ---- boxes, each a comma-separated list of codes
    QString Familias;
    QString Marcas;
    QString Proveedores;
    QString Rubros;
    QString Articulos;
    QString Especial;      // order form numbers of the stock-take mode

    // ---- the form's public variables
    QString Where;                 // out: the clause; empty after cancel
    bool FiltrosFamilias = false;  // in: show "&Proponer Familias"; out: closed by that button
    bool FiltroEspecial = false;   // in: the stock-take mode
    QString EspecialName;          // in: the column the order form numbers are compared with
    bool Cancelar = false;         // out: True after cancel
    bool SinComodato = false;      // in: leave out articles on loan
    bool FiltroArticulos = false;  // in: the articles box takes part

    // Set by "&Proponer Familias", cleared by cancel.
    bool FamiliasPropuestas = false;
};

// Builds Where from the boxes. ConArticulos: the articles box may take part
// (the accept passes True; the article lookup, which lists the articles the
// other filters leave, passes False). The family box is written back without
// blanks. Every code goes between quotes with its own quotes doubled, so a
// typed apostrophe stays inside its literal.
//
// Returns an empty text when the clause was built, or the message that tells
// the operator why it could not be: the order form numbers of the stock-take
// mode must be whole numbers, and the column they are compared with must be a
// plain column name. On failure Where is left empty.
QString ArmaWhere(EstadoFiltros& f, bool ConArticulos);

// The cancel of the form: everything the caller reads says "nothing chosen".
void Cancela(EstadoFiltros& f);

// The statement the articles box lists: the articles the other filters leave.
QString SentenciaArticulos(const QString& Where);

} // namespace filtros_carga
