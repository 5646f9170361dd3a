#pragma once
// The sales screen's one lookup command, without a window: which lookup the
// focused box's table name (its Tag) asks for, with which source, filter and
// returned column, the article search modes, and running the chosen lookup.
// What happens to the answer (the box's own Enter handling) is the window's.

#include <QString>
#include <QStringList>

class Session;

namespace ventas {

class ComprobanteVenta;

// The kinds of lookup a box can ask for.
enum class TipoConsulta {
    Ninguna,          // no table, or the detail is locked for this table
    Fecha,            // date picker
    Busqueda,         // the shared list lookup over Fuente/Where, CampoDevuelto back
    ComprobanteAplicado,  // the voucher this one applies ("AP_COMPROBANTES")
    Presupuesto,      // the budget the voucher comes from ("PR_COMPROBANTES")
    Cliente,          // customer account
    Articulo,         // article search by the search mode
    Imputacion,       // imputation account, with its description
    Reparto,          // delivery trip, written into the delivery box
    CuentaImputable,  // other-concept account: packed code and description
    Tabla,            // the table-name lookup for any other table
};

// Article search modes kept in the search toolbar's Tag.
enum class ModoArticulo { Estandar, Multiple, Marca };

// What the dispatcher decided for a box.
struct PedidoConsulta {
    TipoConsulta tipo = TipoConsulta::Ninguna;
    QString tag;             // the table name it was chosen by (after the motive swap)
    QString CampoDevuelto;
    QString Fuente;          // table, view or statement
    QString Where;
    bool conCmpsDevueltos = false;   // "DESCRIPCION" is asked back too
    bool especial = false;   // F11: the special-article table, never the list filter
};

// Values of the screen the dispatcher reads.
struct ContextoConsulta {
    QString tag;             // Tag of the active box (or the F11 table)
    QString cuenta;          // text of the account box (not trimmed)
    QString tablaMotivos;    // replaces "V_TA_MotivoVta"
    QString vistaCuentas;    // accounts view of the customer search
    QString tipoListaPrecios = QStringLiteral("V");
    bool detalleNoModificable = false;
    QString codigoLinea;     // article code of the current article line (unit lookup)
};

// The lookup for a box, by its tag (letter case ignored).
PedidoConsulta PedidoPorTag(Session& s, const ContextoConsulta& c);

// The search mode of the toolbar Tag: "MP" multiple, "CT" brand, any other standard.
ModoArticulo ModoBusquedaArticulo(const QString& tag);

// The article search's list filter for the header list code ("" without a list).
QString FiltroListaArticulos(const QString& idLista);
// The standard search's filter: deposit (when stock per deposit is ticked),
// loan articles (loan mode) and the list filter, joined by " and ".
QString FiltroArticulos(bool stockDeposito, const QString& idDeposito, bool comodato, const QString& filtroLista);
// The brand search's statement for a search text (empty: every article not suspended).
QString SentenciaMarca(const QString& texto);

// The packed answer of the other-concept account lookup: code and description
// each after two characters 255.
QString EmpaquetaCuenta(const QString& codigo, const QString& descripcion);

// The customer search text: a box holding only the account prefix the reset
// put there ("11" in the demo) counts as nothing typed; anything else stays.
QString TextoBusquedaCliente(const QString& texto, const QString& prefijo);

// Runs a Busqueda, Cliente, Imputacion, Reparto, CuentaImputable or Tabla
// request through the shared lookup; the chosen value, or "" when nothing was
// chosen. Valores receives the returned columns (description lookups).
QString EjecutaPedido(Session& s, const PedidoConsulta& p, QString& texto, bool usaConsultaLike, QStringList* Valores = nullptr);

// The article search. texto is the box text (emptied); returns the chosen
// code(s): one code for the standard and brand searches; for a multiple
// selection codigos and cantidades get the chosen articles and the quantities
// typed in the list (empty text where none was typed).
struct BusquedaArticulo {
    ModoArticulo modo = ModoArticulo::Estandar;
    QString vista;           // "Stk_MA_Articulos" or "V_MA_Articulos"
    QString filtro;
    QString respuesta;
    QStringList codigos;
    QStringList cantidades;
};
BusquedaArticulo BuscaArticulo(ComprobanteVenta& cpte, const PedidoConsulta& p, QString& texto, bool stockDeposito,
                               bool consultaPorCodigo, bool mostrarStock);

} // namespace ventas
