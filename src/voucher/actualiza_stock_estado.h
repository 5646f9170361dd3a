#pragma once
// The working state of one ActualizaStock call, shared by the article rows
// (actualiza_stock.cpp) and the component discharge (descarga_insumos.cpp).
// Not part of the voucher library's interface.

#include "common/sentencias_sql.h"
#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"
#include "voucher/actualiza_stock.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ClsCmnCptes;
class DB_Dll;
class Session;
namespace platform::db { class Recordset; }
namespace CorvPrint2 { class Utiles; class Progreso; }

namespace stockvoucher {

// A value that goes into a column: a text (written quoted, apostrophes
// doubled) or SQL NULL.
using Texto = std::optional<QString>;

QString literal(const Texto& valor);
QString literalNumero(platform::Currency valor);
QString literalNumero(double valor);

// The same literals written into a row being composed: the column with literal(valor),
// with literalNumero(valor), and (claveEn) the literal of a code in its stored key form
// (the trimmed text as CorvPrint2::Utiles::FormatoCodigo gives it for that width).
void literalEn(ModGlobal::FilaSQL& f, QStringView campo, const Texto& valor);
void numeroEn(ModGlobal::FilaSQL& f, QStringView campo, platform::Currency valor);
void numeroEn(ModGlobal::FilaSQL& f, QStringView campo, double valor);
void claveEn(QString& destino, QStringView texto, int ancho);

// QStringView::trimmed, without its call when there is nothing to trim, as in most cells,
// nor for the blanks the grid pads its codes with. Asked some twenty times a row: written in
// place where it is asked.
[[gnu::always_inline]] inline QStringView recorte(QStringView t)
{
    if (t.isEmpty() || (!t.front().isSpace() && !t.back().isSpace()))
        return t;
    qsizetype desde = 0, hasta = t.size();
    while (desde < hasta && t[desde] == u' ')
        ++desde;
    while (hasta > desde && t[hasta - 1] == u' ')
        --hasta;
    t = t.sliced(desde, hasta - desde);
    return t.isEmpty() || (!t.front().isSpace() && !t.back().isSpace()) ? t : t.trimmed();
}

// QString::trimmed's text by way of recorte: the text itself when there is nothing to trim.
inline QString recortado(const QString& t)
{
    const QStringView r = recorte(t);
    return r.size() == t.size() ? t : r.toString();
}

// The cells of one line of a grid, read where the grid keeps them instead of one copy
// per read. Taken again (toma) after a cell of the grid is written or the event loop has
// run. A column out of the grid is read through TextMatrix, which reports it as always.
class CeldasLinea {
public:
    CeldasLinea(const platform::FlexGridModel& grilla, int linea) : grilla_(grilla), linea_(linea) { toma(); }
    void toma() { celdas_ = &grilla_.RowCells(linea_); }
    // Read a few dozen times a row: the cell of the grid in line, the column out of it apart.
    [[gnu::always_inline]] const QString& operator[](int columna) const
    {
        if (columna >= 0 && static_cast<std::size_t>(columna) < celdas_->size()) [[likely]]
            return (*celdas_)[static_cast<std::size_t>(columna)].text;
        return fuera(columna);
    }

private:
    [[gnu::noinline]] const QString& fuera(int columna) const
    {
        fuera_ = grilla_.TextMatrix(linea_, columna);
        return fuera_;
    }

    const platform::FlexGridModel& grilla_;
    int linea_;
    const std::vector<platform::FlexGridModel::Cell>* celdas_ = nullptr;
    mutable QString fuera_;
};

class EscritorStock {
public:
    EscritorStock(ClsCmnCptes& clase, platform::FlexGridModel& grilla, Session& sesion);

    // ---- the call's parameters as the caller gave them (by reference where the caller reads them back)
    QString TC, SucNroLetra, IdComplemento, fecha, Cuenta, IdTecnico, IdVendedor, ArtMoneda;
    QString LoteFijo, Aduana, LoteOrigen;
    platform::Currency ArtCotizacion;
    bool EsTransferencia = false;
    bool GeneraSentenciaSQL = true;
    bool MuestraCartel = false;
    std::int16_t SignoRemota = 0;
    float SecuenciaFija = 0;

    // ---- the working forms of the deposit, motive and origin parameters
    Texto deposito;           // the voucher's deposit (key form); NULL when none
    Texto depositoDestino;    // the counterpart deposit (key form); NULL when none
    Texto motivo;             // the stock motive (key form); NULL when none
    Texto tcOrigen;           // the origin type; NULL when none
    Texto cpteOrigen;         // the origin voucher; NULL when none
    bool depositoDelGrid = false, tcOrigenDelGrid = false, cpteOrigenDelGrid = false, motivoDelGrid = false;

    // ---- what the rows share
    QString SqlTemp;                 // the statements, each after CR
    int signo = -1;
    int pasada = 1;
    int pasadas = 1;
    float secuencia = 0;
    bool esOP = false;
    bool tieneSPNL = false;
    bool esCompras = false;
    bool confirmaUDEquiv = false;
    bool hayComodato = false;
    QString cuentaFila;               // the account the last row resolved ("NULL" for none)
    int lenDesc = 100;
    platform::Currency piva;
    QMap<int, Texto> depositoLinea;   // pass-1 deposit of each line (transfers)
    QStringList componentesOmitidos;  // components the discharge could not find
    QString ultimoPE;                 // the last stock-voucher id this call drew
    int tipoMov = 0;

    // The whole call; false when it had to stop (HayError).
    bool ejecuta();

    // ---- steps of the call
    // Each answers false when the voucher's stock cannot be built whole: the
    // operator has been told, and the call stops where it stands.
    [[nodiscard]] bool preambulo();
    [[nodiscard]] bool pasadaArticulos();
    [[nodiscard]] bool fila(int linea, int j, std::int32_t n, const QString& lote, const QString& serie,
                            double cantItem);
    [[nodiscard]] bool emite(const QString& sentencia, int linea);
    [[nodiscard]] bool emiteFila(int linea);
    [[nodiscard]] bool descargarInsumos();
    [[nodiscard]] bool insertarMovimientoInsumo(int linea, bool filaPropia, const QString& codigo,
                                                const QString& descripcion, const RegistroInsumo* insumo,
                                                const RegistroInsumo* lote, double cantidad, const QString& numeroPE);
    void obtenerTipoMov();
    [[nodiscard]] bool cierre();

    // ---- helpers
    // The article master and the component list, read once per article while
    // the batch is composed (nothing is written before the batch runs, so the
    // master cannot change under it); in the direct mode every row reads them
    // again, as rows are written in between.
    QString datoArticulo(const QString& codigo, const QString& campo, bool usaTrim);
    void leeFichas(const QStringList& codigos);
    void leeInsumos(const QStringList& articulos);
    bool insumosDe(const QString& articulo, std::vector<RegistroInsumo>& insumos);

    QString celda(int fila, int col) const;
    void setCelda(int fila, int col, const QString& valor);
    platform::Currency monto(const QString& texto) const;
    double doble(const QString& texto) const;
    QString clave(const QString& texto, int ancho) const;   // trimmed, in its stored key form
    bool bandera(const QString& texto) const;               // a flag cell, default True
    QString cfg(const QString& clave) const;
    bool cfgSi(const QString& clave) const;
    void eventos() const;
    // Tells the operator why the call stops (nothing when the message is empty,
    // as the one who failed has told already); answers false for the step to return.
    [[nodiscard]] bool abandona(const QString& mensaje, const QString& titulo = QStringLiteral("Aviso al operador"));

    ClsCmnCptes& clase;
    platform::FlexGridModel& grilla;
    Session& sesion;
    DB_Dll& db;
    CorvPrint2::Utiles& utiles;
    ServiciosStockComprobante& servicios;
    std::unique_ptr<CorvPrint2::Progreso> progreso;
    ModGlobal::FilaSQL filaSQL;   // the row being composed, its room kept from row to row
    bool dimensionado = false;    // SqlTemp sized for the call's rows (emiteFila)
    QString pidioCaja;

    // The master fields the writer asks about (PROCEDENCIA, COSTO, CUENTAPROVEEDOR, DESCRIPCION).
    static constexpr int kCamposFicha = 4;

private:
    // When the window last had its pass of the event loop (eventos()), in milliseconds.
    mutable std::optional<std::int64_t> ultimosEventos_;
    struct InsumosLeidos {
        bool hay = false;
        std::vector<RegistroInsumo> lista;
    };
    bool recuerda() const { return GeneraSentenciaSQL && !sinMemoria; }
    // Each field's text, none where the row could not give it.
    using Ficha = std::array<std::optional<QString>, kCamposFicha>;
    // Each field's column in a read; -1 where it has none.
    using ColumnasFicha = std::array<int, kCamposFicha>;
    static ColumnasFicha columnasFicha(platform::db::Recordset& rs);
    Ficha fichaDe(platform::db::Recordset& rs, bool hay, const ColumnasFicha& indices) const;
    // by the stored code, compared trimmed (T) or exactly (E)
    QHash<QString, Ficha> fichasT, fichasE;
    QHash<QString, InsumosLeidos> insumosLeidos;

public:
    // Tests: every row reads the master again, as the direct mode does.
    static inline bool sinMemoria = false;
};

} // namespace stockvoucher
