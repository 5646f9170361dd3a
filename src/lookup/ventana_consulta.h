#pragma once
// The windows a lookup shows, as the lookup object sees them: the list window
// (Lib_FrmCons3), the tree window (Lib_FrmCons3Tree) and the factory that makes
// a fresh one for each request. The engine knows only these interfaces; the
// forms library adapts its Qt windows to them and the program installs the
// factory at start-up. Tests install a scripted window instead.
//
// How a request uses a window: it makes one through the factory, writes the
// public variables below, loads and shows it modally, reads the outputs when
// MostrarModal returns (accept and cancel only hide the window), then calls
// Descargar and drops it. A window lives for one request only.
//
// Collections: a Coleccion is the VB Collection object the lookups pass around;
// nullptr is "no object". It is shared, so a window that empties or fills the
// collection it was handed does so in the caller's collection too.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

using Coleccion = std::shared_ptr<QStringList>;

// The list window of a lookup. The data members are the form's public
// variables, in the form's order; the request writes the inputs before Cargar
// or MostrarModal, the window reads them at its load and writes the outputs
// before MostrarModal returns.
class VentanaConsulta {
public:
    virtual ~VentanaConsulta() = default;

    // in: colours (whole numbers) of the four stock levels of an article row
    platform::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    // in: "SI" in any case turns the stock colouring of article rows on
    QString MuestraStock;
    // in: the statement whose rows are listed; empty for the option lists
    QString sql;
    // in: title of the column whose value is handed back; at load it also
    //     decides which rows start ticked (see ValoresDefault)
    QString CampoDevuelto;
    // in: titles of the columns handed back in Valores on a single choice; the
    //     window sets it to nullptr on cancel (only its own copy)
    Coleccion CmpsDevueltos;
    // in: rows carry check boxes (multiple choice)
    bool CheckBoxes = false;
    // in: the connection text; the window does not use it
    QString gConnString;
    // out: the chosen value; empty text after a cancel
    platform::Variant ValorDevuelto;
    // in: text put into the first search box after the load
    QString FiltroInicial;
    // in: the search column chosen by the request; the window does not use it
    QString CampoBusqueda;
    // in: sort the list after loading
    bool OrdenarPorLwv = false;
    // out: the values handed back (single choice: the CmpsDevueltos columns;
    //      check list: the ticked rows' values); a new empty collection at every
    //      load, nullptr after a cancel
    Coleccion Valores;
    // out: a new empty collection at every load; the window never adds to it
    Coleccion Cantidades;
    // in: the quantity keys (Insert, Delete, Shift+Insert) are on
    bool UsaCantidades = false;
    // in: key values of the rows that start ticked; "@10" widens the columns
    QString ValoresDefault;
    // in: the search boxes look for the text anywhere, not only at the start
    bool CfgUsaConsultaLIKE = false;
    // in: save the column widths at unload; lookups leave it false
    bool GrabarCfg = false;
    // in: read the statement through a database instance of the window's own
    bool UsarUDBC = false;

    // Loads the window now (its load runs with the variables as they stand) when
    // it is not loaded yet. With an empty sql the load stops after making new
    // Valores and Cantidades and placing the window: no columns, no rows.
    virtual void Cargar() = 0;
    // Shows the window modally, loading it first when it is not loaded, and
    // returns when accept or cancel hides it, with the outputs written.
    virtual void MostrarModal() = 0;
    // Unloads the window (its unload runs: the width memory, clean-up). The
    // request calls it once, after reading the outputs.
    virtual void Descargar() = 0;

    // Clears the tick of every row; the request calls it after Cargar so that a
    // check list opens with no row ticked.
    virtual void DesmarcaFilas() = 0;

    // ---- the option menus, check lists and lists from a file, which fill the
    //      loaded window themselves instead of giving it a statement
    // The window's caption.
    virtual void PoneTitulo(const QString& Titulo) = 0;
    // Hides "&Nueva Busqueda"; the layout then rearranges accept and cancel.
    virtual void OcultaNuevaBusqueda() = 0;
    // Turns the list's own check boxes on or off (CheckBoxes is set apart).
    virtual void ListaConChecks(bool Checks) = 0;
    // Clears the column headers and adds one column titled Titulo, with an empty
    // key and the list's width; search box 0 takes the list's width too.
    virtual void ColumnaUnica(const QString& Titulo) = 0;
    // Adds a row whose item text is Texto, shown and handed back unchanged
    // (blanks included), ticked when Marcada.
    virtual void AgregaFila(const QString& Texto, bool Marcada) = 0;
    // The screen's width, in twips.
    virtual int AnchoPantalla() const = 0;
    // Sets the window's width, in twips, and refreshes it.
    virtual void PoneAncho(int Twips) = 0;
};

// The tree window of a lookup (code hierarchies such as article families and
// cost centres). Members as above: inputs before MostrarModal, outputs after.
class VentanaArbol {
public:
    virtual ~VentanaArbol() = default;

    // in: the statement that feeds the tree (first column code, second description)
    QString sql;
    // in: what is returned: "IDFAMILIA", "IDPOSICION" or "CODIGO" (any case)
    QString CampoDevuelto;
    // in: multiple selection with check boxes
    bool CheckBoxes = false;
    // out: the chosen value (single selection)
    platform::Variant ValorDevuelto;
    // out: the ticked values (multiple selection); a new collection at the load
    Coleccion Valores;
    // set to nullptr by cancel; the request never sets it
    Coleccion CmpsDevueltos;

    // Loads the window when needed and shows it modally; returns when accept or
    // cancel hides it.
    virtual void MostrarModal() = 0;
    // Closes the window (its unload removes every node).
    virtual void Cerrar() = 0;
};

// Makes the lookup windows. The program installs the real windows at start-up
// into the session's instance (Session::objeto<FabricaVentanasConsulta>());
// tests install scripted ones. A factory left empty, or one that answers
// nullptr, makes the request behave as a cancelled window.
struct FabricaVentanasConsulta {
    std::function<std::unique_ptr<VentanaConsulta>()> Lista;
    std::function<std::unique_ptr<VentanaArbol>()> Arbol;
};
