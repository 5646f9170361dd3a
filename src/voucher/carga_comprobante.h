#pragma once
// The stored-voucher loader behind ClsCmnCptes::AsignarDatosComprobante: one
// object per call holds what the whole load shares (settings read at its
// start, the four recordsets, the line being loaded) so that every stage of a
// line is a small member of its own.
//
// voucher/carga_comprobante.cpp holds the frame, the internal order-note
// repair, the task lines and the observation lines; voucher/carga_articulos.cpp
// the article lines, whose stages run in the order lineaArticulo gives.

#include "platform/basic/currency.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ClsCmnCptes;
class ConfiguracionTienda;
class Session;
namespace platform { class FlexGridModel; }

namespace carga {

// ---- value conventions shared by every block

// A field's value as the text a cell holds: Null and Empty give "", numbers
// are written plainly with the locale profile's decimal separator, dates in
// their general text form. Not trimmed.
QString textoCampo(const platform::Variant& v);
// The same, trimmed.
QString texto(const platform::Variant& v);
// A computed number as a cell holds it (locale separator, no grouping, only
// the digits needed).
QString textoNumero(platform::Currency valor);
QString textoNumero(double valor);
// A cell text read back as an amount or a double; empty or not a number is 0.
platform::Currency moneda(const QString& texto);
double doble(const QString& texto);
// A field as an amount or a double; nullopt for Null, Empty or a text that is
// no number.
std::optional<platform::Currency> importe(const platform::Variant& v);
std::optional<double> numero(const platform::Variant& v);
// A yes/no field: Null, Empty and blank texts are no.
bool verdadero(const platform::Variant& v);

// Whether a task's total as a stored line holds it is its net: the total a
// letter that shows nets gives the line, its hourly net times its time rounded
// once as amounts are shown, or, as earlier vouchers stored it, the hourly net
// at the shown decimals times the time. A line shows its amount with VAT
// otherwise. A stored task line does not say which its voucher showed (a note
// typed for a registered customer stores its net, one for a final consumer its
// amount with VAT), so only where stored rows are read, the load of a stored
// voucher and the printed line, is it told by its figures; the totals read the
// line's own mark (ColTareas::MuestraNeto).
bool TotalDeTareaEsNeto(const ConfiguracionTienda& Configuracion, platform::Currency total,
                        platform::Currency valorHoraSinIva, double minutos);

// A task line just copied from a stored voucher's row (its hourly rate as
// shown, hourly net, time, total, exemption and rate in their cells): marks
// how that row showed its total, and, when it showed it with VAT, puts in the
// hourly net the four-decimal net of its hourly rate with VAT, which the
// stored net of two decimals may miss by a fraction (100 an hour with VAT is
// 82,6446, stored 82,64, which times 1:30 with its VAT charges 149,99 for
// 150,00). The line is then what it charged, and the line recomputation can
// show it again for another letter.
void LeeTareaGuardada(const ConfiguracionTienda& Configuracion, platform::FlexGridModel& g, int fila);

class CargaComprobante {
public:
    struct Parametros {
        const QString& TC;
        const QString& SucNroLetra;
        const QString& IdComplemento;
        platform::FlexGridModel& MSFlexGrid1;
        platform::FlexGridModel& MSFlexGrid2;
        platform::FlexGridModel& MSFlexGrid3;
        std::unique_ptr<platform::db::Recordset>* LrcsCpte;
        bool Compras;
        const QString& Proveedor;
        std::int32_t& IdRepartoRM;
        bool ConvertirMoneda;
        const QString& WhrTareas;
        const QString& CpteDestino;
        QString& LetraDestino;
    };

    CargaComprobante(ClsCmnCptes& cptes, Session& s, Parametros p);
    ~CargaComprobante();

    bool ejecuta();

private:
    // ---- frame (carga_comprobante.cpp)
    // The stages below answer false when the operator left the loader's
    // error box: the load ends where it stands.
    bool origenValido();
    [[nodiscard]] bool leeAjustes();
    [[nodiscard]] bool abreRecordsets();
    bool reparaNotaPedidoInterna();
    void avisoFinal();

    // ---- task and observation lines (carga_comprobante.cpp)
    [[nodiscard]] bool cargaTareas();
    [[nodiscard]] bool filaTarea();
    [[nodiscard]] bool cargaObservaciones();
    [[nodiscard]] bool filaObservacion();

    // ---- article lines (carga_articulos.cpp)
    // How a stage that may drop the line left it.
    enum class Linea { Sigue, Salta, Abandonada };
    [[nodiscard]] bool cargaArticulos();
    [[nodiscard]] bool avisoPaginas();
    void nombraLineasExcedidas();
    [[nodiscard]] bool lineaArticulo();
    [[nodiscard]] Linea preparaFila();
    [[nodiscard]] bool cantidadAplicada();
    // What live vouchers took of the origin's line `id`: the origin's lines are
    // read in one statement at the first line that asks, and looked up after.
    double tomadoDeLinea(std::int64_t id);
    [[nodiscard]] Linea articuloYCantidad();
    [[nodiscard]] bool precioUnitario();
    [[nodiscard]] bool atributosArticulo();
    [[nodiscard]] bool unidadesYPresentacion();
    [[nodiscard]] bool importes();
    [[nodiscard]] bool lotesSeriesOrigen();
    [[nodiscard]] bool exentoTasaYTotal();
    [[nodiscard]] bool restoOrigenYMedidas();
    // The row the line was merged into, or -1 when it kept its own row.
    [[nodiscard]] bool unidadesMaderaYConsolidacion(int& fusionada);
    bool sinDiferenciaAlUnir(int j, int L) const;
    static platform::Currency mediaPorCantidad(platform::Currency a, platform::Currency qa, platform::Currency b,
                                               platform::Currency qb);
    [[nodiscard]] bool cierreLinea(int filaFusionada);

    // ---- helpers
    // Runs the statements of a stage under the loader's error box: Retry runs
    // the failing one again, Ignore goes on; false when the operator left.
    [[nodiscard]] bool pasos(std::vector<platform::Step> lista);
    platform::Variant cab(const QString& campo);
    platform::Variant lin(const QString& campo);
    platform::Variant art(const QString& campo);
    int fila() const;                 // the articles grid's last row
    QString celda(int col) const;     // of that row
    void celda(int col, const QString& texto);
    QString nombreLinea();            // code and description of the current line, for messages
    bool tipoEs(const QString& tc, const char* codigo) const;
    bool idRepartoCabeceraEs(double valor);

    ClsCmnCptes& c_;
    Session& s_;
    Parametros p_;
    platform::ErrorTrap trampa_;

    // Settings and switches of the whole load.
    bool descargaStockRemitos_ = false;
    bool entregaParcial_ = true;
    bool negativo_ = false;
    std::int64_t limite_ = 9999;
    bool fuenteCompras_ = false;          // the type's system is "COMPRAS"
    QString prefijo_;
    QString condicion_;
    platform::Currency cotizacion_;       // the header's rate, when amounts are converted
    platform::db::Recordset tareas_;
    platform::db::Recordset lineas_;
    platform::db::Recordset observ_;
    platform::db::Recordset precioLista_;
    std::unique_ptr<platform::db::Recordset> cabecera_;

    // The article line being loaded.
    std::int64_t lineasCargadas_ = 0;     // against the page limit
    std::int16_t modoUnidadNegocio_ = 0;
    QSet<QString> articulosCargados_;     // one row per article for sources delivered per delivery note
    double aplicado_ = 0;
    QHash<std::int64_t, double> tomadas_;  // by the origin line's ID; a line not in it had nothing taken
    bool tomadasLeidas_ = false;
    bool pideDeposito_ = false;
    bool articuloHallado_ = false;
    QString descripAbrev_;
    QString procedencia_;
    platform::db::Recordset articulo_;

    // What the operator is told at the end of the load.
    QStringList excedidas_;               // left out by the page limit
    QStringList otraUnidad_;              // dropped by the business-unit rule
    QStringList notas_;                   // ordinary data the load could not take as stored
};

} // namespace carga
