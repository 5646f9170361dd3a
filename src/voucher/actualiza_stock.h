#pragma once
// What the stock rows of a voucher, its component discharge and its stock
// entry ask of the rest of the system: the sign of a voucher type, lots and
// serial lists, components and lots of an article, the stock-voucher and
// entry numbers, the voucher book. Each is a replaceable function so that the
// save, and the tests, can hand in their own; ServiciosStockPorDefecto gives
// the ones that read the shop database through the session's gDB.
//
// Every number drawn here (automatic lot, stock-voucher id, "CMV" number,
// entry number) is read on the session's connection: the save opens its
// transaction before it asks for the statements, so the number is taken
// inside that transaction, and the direct mode of ActualizaStock opens one
// itself before the first number is drawn.

#include "stock/stock.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// A component of an article (code, unit, quantity per unit), or a lot and the
// quantity taken from it.
using RegistroInsumo = Stock::RegistroInsumo;

struct ServiciosStockComprobante {
    // The stock sign of a voucher type, +1 in and -1 out; 0 for a type that
    // does not exist (the operator has been told).
    std::function<int(const QString& TC)> SignoComprobante;
    // The next automatic lot number, as a plain decimal text.
    std::function<QString()> LoteAutomatico;
    // Whether a production order already has its special ("spnl") rows.
    std::function<bool(const QString& TC, const QString& SucNroLetra)> TieneSPNL;
    // Items of a line's serial and lot lists (not consolidated when asked).
    std::function<std::int32_t(const QString& PipeSeries, const QString& PipeLotes, bool SinConsolidar)>
        CuentaSeriesLotes;
    // The item at a 1-based position of a pipe list; empty beyond the last.
    std::function<QString(const QString& Lista, int Posicion)> ExtraeSerieLote;
    // The components of an article, in table order; false when it has none.
    std::function<bool(const QString& IdArticulo, std::vector<RegistroInsumo>& Insumos)> Insumos;
    // The next 13-character id of a stock voucher of that type, branch and
    // letter; empty when none could be drawn.
    std::function<QString(const QString& TC, const QString& Sucursal, const QString& Letra)>
        NumeroComprobanteStock;
    // Shares a quantity over the lots of an article in a deposit (a quoted
    // literal); true when lots with stock exist.
    std::function<bool(const QString& IdArticulo, const QString& Deposito, std::vector<RegistroInsumo>& Lotes,
                       double Cantidad)>
        LotesArticulo;
    // Finds an article by any of its codes; may replace the code by the
    // article's own.
    std::function<bool(QString& Codigo)> BuscaArticulo;
    // The statement that moves a voucher book on to Numero (the used number
    // plus one) into Sentencia (empty when the book needs no change); false
    // when the number cannot be recorded (the operator has been told).
    std::function<bool(const QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                       const QString& Letra, QString& Sentencia)>
        SentenciaTalonario;

    // The next number (8 digits) of a voucher type for a branch and letter;
    // empty when there is none (the operator has been told).
    std::function<QString(const QString& TC, const QString& Sucursal, const QString& Letra)> NumeroComprobante;
    // Whether entry lines of that voucher exist already.
    std::function<bool(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)>
        ExisteAsiento;
    // The registration type of a voucher type; blank when it has none.
    std::function<QString(const QString& TC)> TipoRegistro;
    // The next entry number of a month, fiscal year and registration type.
    std::function<std::int32_t(int Mes, const QString& Periodo, const QString& TipoReg)> NumeroAsiento;
};

class ClsCmnCptes;

// The services that read the shop database through the session's gDB; the
// sign, lot and list questions are answered by the given voucher-records object.
ServiciosStockComprobante ServiciosStockPorDefecto(ClsCmnCptes& Clase);

// Whether the services answer the component lists from the shop database as
// ServiciosStockPorDefecto does (and not through a function handed in instead).
bool InsumosDeLaBase(const ServiciosStockComprobante& Servicios);
