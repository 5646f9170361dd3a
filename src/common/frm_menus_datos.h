#pragma once
// The table of the shared pop-up menus: every pop-up and item is one record, so
// adding or changing an item never means new code. The menus form builds its
// pop-ups from it; the table itself needs no window.

#include <span>

// How an entry of the table behaves. A pop-up's items follow it in the table;
// an entry whose parent is a submenu item sits one level deeper.
namespace frm_menus {
enum Marca : unsigned {
    Ninguna = 0,
    Emergente = 1u << 0,     // a top-level pop-up (its parent is "")
    Separador = 1u << 1,
    OcultaForm = 1u << 2,    // the click also hides the form
    SinManejador = 1u << 3,  // the click changes nothing
    Marcado = 1u << 4,       // shown checked; a click keeps the check
    Invisible = 1u << 5,
    ListaEtiqueta = 1u << 6, // run-time list: a click stores the element's tag
    ListaTitulo = 1u << 7,   // run-time list: a click stores the element's caption without blanks at the ends
    Submenu = 1u << 8,       // the item opens the entries whose parent it is
};

struct Registro {
    const char* padre;   // "" for a pop-up
    const char* nombre;  // nullptr for a separator
    const char* titulo;  // UTF-8, "&" marks the access key
    const char* palabra; // stored in PRespuesta; nullptr stores nothing
    unsigned marcas;
};

// Every pop-up and item, in the order the form shows them.
std::span<const Registro> tabla();
} // namespace frm_menus
