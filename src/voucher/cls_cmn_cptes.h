#pragma once
// The voucher-record services: the columns of the four detail grids of a
// voucher and the properties of the cell editors that serve them.
//
// The grids are engine models; the sales window only shows them. Column
// numbers are those of common/columnas_grillas.h.

#include <QString>
#include <functional>

#include "platform/basic/currency.h"
#include "voucher/actualiza_stock.h"

#include <cstdint>
#include <memory>

#include <optional>
#include <cstdint>
#include <vector>
#include "platform/basic/variant.h"

class QObject;
class DialogoConsultaComprobantes;
class FormularioCargosReales;
namespace platform { class FlexGridModel; }
namespace platform::db { class Recordset; }  // the stored-voucher loader hands back its header
// Grid checks and stock members (voucher/control_grillas.h, voucher/grilla_items.h)
class Session;
namespace platform::ui { class StatusPanels; }
struct PestanasDetalle;

// What the grid layout depends on besides the voucher type. Read from the
// database by ClsCmnCptes::LeeAjustesGrillas; a test or a caller that already
// knows them hands them to ClsCmnCptes::DisponeGrillas directly.
struct AjustesGrillas {
    QString Sistema;                        // SISTEMA of the type's V_TA_CPTE row, trimmed
    bool PideDepositoEnCptes = false;       // "PideDepositoEnCptes"
    bool NoMostrarImportesEnOT = false;     // "NoMostrarImportesEnOT" (read for "OT" only)
    bool ListaPreciosPorItem = false;       // "V_ListaPreciosPorItemArticulos"
    bool ConfirmaUDEquiv = false;           // "ConfirmaUDEquiv"
    bool DescuentoPorArticulos = false;     // "V_DescuentoPorArticulos"
    bool ComprasDescuentoPorArticulo = false;  // "ComprasDescuentoPorArticulo", trimmed
    bool TransporteCombustibles = false;    // "TransporteCombustibles"
    QString NombreArticulos;                // "NombreArticulos" as stored: the article-code caption
    bool Maderera = false;                  // timber-trade mode of the session
};

// What a cell editor takes for one column: the field the validator and the
// lookup dispatcher switch on, the table the lookup offers, and the most
// characters the user may type (0: no limit).
struct PropiedadesEditor {
    QString DataField;
    QString Tag;
    int MaxLength = 0;
    friend bool operator==(const PropiedadesEditor&, const PropiedadesEditor&) = default;
};

class ClsCmnCptes {
public:
    // The sales form's text-width function: the width in twips of a text in the
    // form's current font. Column widths are counted in capital X of that font.
    using AnchoTexto = std::function<int(const QString&)>;

    // The fixed adjustment of the description column in the stock layout.
    static constexpr int AjusteDescripcionStock = 480;  // twips

    // Gives the grids their columns for the voucher type about to be entered:
    // count, captions, widths (0 hides a column and keeps its data) and the
    // alignment of the description columns. It empties the grids, so it runs
    // only when a voucher starts. Any grid may be null and is then left alone;
    // the tasks and other-concepts editors must be given with their grid (the
    // articles editor may be null). Editors are the window's text boxes (or any
    // object with "visible" and "text" properties): the tasks and articles
    // editors are hidden, the other-concepts editor's text emptied.
    // Errors (no V_TA_CPTE row for the type, a failing query, a missing editor)
    // are raised to the caller's error handler.
    void InicializaGrids(platform::FlexGridModel* MSFlexGrid1, platform::FlexGridModel* MSFlexGrid2,
                         platform::FlexGridModel* MSFlexGrid3, QObject* TxtEdit, QObject* txtEdit2,
                         QObject* txtEdit3, const AnchoTexto& TextWidth, const QString& TC,
                         platform::FlexGridModel* MSFlexGrid4 = nullptr);

    // The settings the layout reads: the type's system from V_TA_CPTE, the
    // configuration keys and the session's timber switch. Keys that only the
    // articles grid uses are read when that grid is laid out.
    static AjustesGrillas LeeAjustesGrillas(Session& s, const QString& TC, bool conArticulos = true);

    // The layout itself, on settings already read.
    static void DisponeGrillas(const AjustesGrillas& Ajustes, platform::FlexGridModel* MSFlexGrid1,
                               platform::FlexGridModel* MSFlexGrid2, platform::FlexGridModel* MSFlexGrid3,
                               QObject* TxtEdit, QObject* txtEdit2, QObject* txtEdit3, const AnchoTexto& TextWidth,
                               const QString& TC, platform::FlexGridModel* MSFlexGrid4 = nullptr);

    // Sets the editor's DataField, Tag and MaxLength (its control descriptor)
    // for the column of the cell it is about to serve. The editor is told apart
    // by its control name: "TxtEdit" the tasks grid; "TxtEdit2", "TxtAux1",
    // "TxtAux2", "TxtAux3" the articles grid; "TxtEdit3" the other-concepts
    // grid (blanks around the name and letter case do not matter). A column
    // without an entry, or another name, leaves the three cleared.
    //
    // Only the descriptor changes: the window applies MaxLength to the text box
    // when it places the editor over a cell, so that text already typed into
    // the box is never cut by a shorter limit.
    void TextPropiedades(QObject& Editor, int Columna);

    // The properties for a control name and a column, as TextPropiedades sets them.
    static PropiedadesEditor PropiedadesColumna(const QString& NombreControl, int Columna);

    // The caption of the article-code column for the configured value: the
    // value with the first letter of each word in capitals and the rest in
    // small letters; "Código" when it is empty or blanks only.
    static QString TituloCodigoArticulo(const QString& NombreArticulos);

    // ---- the voucher action log (voucher/buchon.cpp)

    // The log row of a saved voucher: "A" when lEsAlta, else "M" when
    // lEsModificacion, else "B", stamped with the server's date and time. With
    // GeneraSentencia the INSERT goes to SentenciaSQL for the caller's batch and
    // nothing is written; otherwise it runs at once. Every value is quoted; the
    // complement must be a whole number and an empty entry number writes 0.
    // False when the row could not be built or written; the operator has then
    // been shown the error.
    bool ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                         const QString& NroAsiento);

    // ---- voucher look-ups (voucher/consultas_comprobantes.cpp)

    // Lets the user pick a stored voucher in the query dialog: Respuesta gets
    // the chosen identifier (empty when nothing was chosen), IdComplemento and
    // Proveedor the dialog's values. An error is shown with the database
    // layer's reporter; leaving on it keeps the outputs not yet copied.
    void ConsultaComprobante(DialogoConsultaComprobantes& Dialogo, const QString& TC, QString& Respuesta,
                             const std::optional<QString>& filtro, QString& IdComplemento, QString& Proveedor);

    // Whether a voucher names the given one as its origin (voided ones only
    // when TenerEnCuentaAnulados). An origin whose identifier or complement
    // is not of a voucher's form is told to the operator and gives false.
    bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra, const QString& Complemento,
                                         bool TenerEnCuentaAnulados);

    // The total of the live vouchers, of any complement, made from the given
    // one; 0 when there is none or the origin is not of a voucher's form.
    platform::Currency ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra);

    // The balance of the applied charges of an account; 0 when there is none
    // or the operator leaves on an error.
    platform::Currency ImporteCargosReales(const QString& Cuenta);

    // Hands the customer and the registration to the caller's charges form and shows it.
    void ControlDeCargosReales(FormularioCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                               const QString& Matricula);

    // How much of an article of a voucher is still to deliver: the first
    // line's ordered quantity less what stock has moved, never below 0.
    // Aplicado gets the delivered quantity.
    double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& idArticulo,
                           double& Aplicado);

    // ---- loading a stored voucher into the grids
    // (voucher/carga_comprobante.cpp, voucher/carga_articulos.cpp)

    // Copies a stored voucher (its task lines, article lines and "OC"
    // observation lines) into the three grids, after what they already hold;
    // each block fills the grid's last row first and leaves one empty row at
    // its end. Compras reads the purchase tables ("C_") and finds the voucher
    // by the supplier account Proveedor instead of its complement.
    //
    // LrcsCpte, when given, receives the source's header recordset, open on its
    // row; otherwise the header is closed. IdRepartoRM comes in as -98 for a
    // negative-quantity load and goes back as the header's delivery id.
    // LetraDestino becomes "A" when an invoice is made with no letter yet.
    // NPP_Cliente and NPP_IDCpte keep the order note that needs more than one
    // page of CpteDestino.
    //
    // Lines the page limit leaves out and lines of another business unit are
    // named to the operator in one message. Returns false, after telling the
    // operator, when the origin is not of a voucher's form, has no header row,
    // its internal order-note repair failed, or the operator left the error box;
    // the grids then keep what was written so far. Inicializar has no effect.
    bool AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                 platform::FlexGridModel& MSFlexGrid1, platform::FlexGridModel& MSFlexGrid2,
                                 platform::FlexGridModel& MSFlexGrid3, bool Inicializar,
                                 std::unique_ptr<platform::db::Recordset>* LrcsCpte, bool Compras,
                                 const QString& Proveedor, std::int32_t& IdRepartoRM, bool ConvertirMoneda,
                                 const QString& WhrTareas, const QString& CpteDestino, QString& LetraDestino);

    // ---- grid checks, status texts and the item-count grid
    // (voucher/estado_cmn_cptes.cpp, voucher/control_grillas.cpp, voucher/grilla_items.cpp)

    // The instance's settings are read once, when it is made, from the
    // configuration of the session given (the installed session by default;
    // none installed leaves the values a missing key gives).
    explicit ClsCmnCptes(Session& s);

    // Set by the save from the screen's supplier-side flag: the debit note being
    // saved is a supplier's. It turns the VAT-book sign of "ND".
    bool DebitoProveedor = false;
    // Length of stock-row descriptions ("LenDescripcion"; 100 when it reads 0).
    std::int16_t gLenDesc = 100;
    // The order note the voucher loader carries into an "FC" or "FP" voucher.
    QString NPP_Cliente;
    QString NPP_IDCpte;
    // An electronic voucher has no line limit.
    bool esElectronica = false;
    bool esCreditoElectronica = false;

    // The settings as read when the instance was made.
    double AlicIVA() const { return mAlicIVA; }            // "PIVA"
    double AlicIvaRec() const { return mAlicIvaRec; }      // "PIVARec"
    bool AsientosXStock() const { return mAsientosXStock; } // "AsientosXStock" is "SI"
    // The session the instance reads and reports through.
    Session& sesion() const;

    // Whether the used rows of the three grids (any may be null) plus Agragarle
    // fit the line limit of the type and letter in TA_CONFIG_IMP_CPTE (read
    // unless LineasAnteriores; CantLineas returns it, 0 meaning no limit).
    // CantLineasUsadas returns the rows counted (left alone when there is no
    // limit). False, with the counts as far as they got, when the operator left
    // the error report.
    bool ValidaCantidadLineasCpte(const QString& TC, const QString& Letra, const platform::FlexGridModel* MSFlexGrid1,
                                  const platform::FlexGridModel* MSFlexGrid2,
                                  const platform::FlexGridModel* MSFlexGrid3, std::int32_t& CantLineas,
                                  std::int32_t& CantLineasUsadas, std::int32_t Agragarle, bool LineasAnteriores);

    // The used rows of each grid (any may be null) and the units of the
    // articles grid (column 7, four decimals each); returns the three counts added.
    std::int64_t CuentaItems(const platform::FlexGridModel* MSFlexGrid1, const platform::FlexGridModel* MSFlexGrid2,
                             const platform::FlexGridModel* MSFlexGrid3, std::int64_t& CantTareas,
                             std::int64_t& CantArticulos, std::int64_t& CantOtrosConceptos, double& TotUnidades);

    // The current row's detail in the status bar (panels numbered from 1).
    static void MuestraDetalleTareas(const platform::FlexGridModel& MSFlexGrid1, platform::ui::StatusPanels& StatB);
    static void MuestraDetalleArticulos(const platform::FlexGridModel& MSFlexGrid2, platform::ui::StatusPanels& StatB,
                                        std::int32_t Columna);
    static void MuestraDetalleOtrosConceptos(const platform::FlexGridModel& MSFlexGrid3,
                                             platform::ui::StatusPanels& StatB);
    static void MuestraDetalle(const QString& Detalle, platform::ui::StatusPanels& StatB, std::int32_t Columna);

    // Background colour (Windows colour number) of a whole row / of a column
    // between two rows (-1: the first / the last row).
    static void PintarFila(std::int32_t Fila, platform::FlexGridModel& Grilla, std::int32_t Color);
    static void PintarColuma(std::int32_t Columna, platform::FlexGridModel& Grilla, std::int32_t FilaDesde,
                             std::int32_t FilaHasta, std::int32_t Color);

    // Code searches on column 0, trimmed and without regard to case.
    // ExisteEnGrid looks at every row, the heading row included.
    static bool ExisteEnGrid(const platform::FlexGridModel& Grilla, const QString& idArt);
    static bool TareaRepetida(const platform::FlexGridModel& MSFlexGrid1, const QString& Tarea,
                              std::int32_t FilaIgnorar, std::int32_t& FilaEncontrada);
    static bool ArticuloRepetido(const platform::FlexGridModel& MSFlexGrid2, const QString& Articulo,
                                 std::int32_t FilaIgnorar, std::int32_t& FilaEncontrada);
    static bool OtrosConceptosRepetidos(const platform::FlexGridModel& MSFlexGrid3, const QString& OtroConcepto,
                                        std::int32_t FilaIgnorar, std::int32_t& FilaEncontrada);

    // Whether the value has a fraction; beyond the 16-bit range raises error 6.
    static bool NumeroEsFraccion(const platform::Variant& Numero);

    // Rebuilds the item-count grid: one line per shown tab (caption, used rows,
    // quantity) and, under the articles, one line per rubro (AbiertoPorRubro)
    // or article type (AbiertoPorTipo).
    void TotalizadorControl(const platform::FlexGridModel& MSFlexGrid1, const platform::FlexGridModel& MSFlexGrid2,
                            const platform::FlexGridModel& MSFlexGrid3, platform::FlexGridModel& MSFlexGrid4,
                            const PestanasDetalle& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo);

    // ---- stock sign, automatic lots, lot and serial lists
    // (voucher/stock_signo.cpp, voucher/lotes_series.cpp)

    // The stock sign (LibroIVA false) or the VAT-book sign (true) of the
    // voucher type: +1 or -1; 0 only for a type missing from V_TA_CPTE, after
    // telling the operator. The caller stops on 0.
    int ObtieneSignoComprobante(const QString& TC, bool LibroIVA);

    // Whether stock rows of type "spnl" already point back to the production order.
    bool TieneSPNL(const QString& Tcp, const QString& IdCptep);

    // The next automatic lot as a plain number ("1" when there is none). Call it
    // inside the save's transaction and claim it in the same batch
    // (Stock::SentenciaReservaLote): the register refuses a lot taken twice.
    QString ObtieneLoteAutomatico();

    // ---- pipe lists: items each closed by "|", canonically opened by one "|"
    // (|A|B|); a lot-and-serial item is lot + char 255 + serial. Arrays are
    // indexed from 0 and end with one extra empty element.

    // The trimmed items, then one empty element.
    static void DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo);
    // The item at the 1-based position, untrimmed; empty when there is none.
    static QString ExtraeSerieLote(const QString& Serie_Lote, std::int32_t QuePosicion);
    // The number of items; 0 for the empty text.
    static std::int32_t Cantidad_Series_Lotes(const QString& Pipes);
    // The number of serial items (of lot items when there are no serials); without
    // SinConsolidar, of distinct non-blank ones.
    static std::int32_t Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar);
    // The 1-based position of the first item equal to QueSerieLote; the number of
    // items plus one when absent; 0 for a text without "|".
    static std::int32_t Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);
    // The lot paired with the first quantity above 0 (empty when none); removes
    // every char 255 from both lists.
    static QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote);
    // The distinct items, each after one blank.
    static QString StrSerieLote(const QString& Serie_Lote);
    // Splits "position*quantity" items and their lots into three arrays.
    static void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                               std::vector<QString>& ArrPosiciones,
                                               std::vector<QString>& ArrCantidades, std::vector<QString>& ArrLote);
    // Every plain item made a lot-and-serial item with an empty serial.
    static QString InsertaCHR255(const QString& iPipe);

    // (instance state read when the instance is made: voucher/estado_cmn_cptes.cpp)
private:
    void CargaAjustes(Session& s);
    Session* sesion_ = nullptr;
    double mAlicIVA = 0;        // "PIVA"
    double mAlicIvaRec = 0;     // "PIVARec"
    bool mAsientosXStock = false;
public:

    // ---- stock movement rows, the stock entry and component discharge

    // Turns the article lines of the articles grid into stock movement rows
    // (voucher/actualiza_stock.cpp), discharges the components of manufactured
    // articles under a "PE" stock voucher (voucher/descarga_insumos.cpp) and
    // adds the stock entry. With GeneraSentenciaSQL every statement is appended
    // to SqlTemp after a carriage return and nothing runs; otherwise the rows
    // and their entries run at once in one transaction of their own. HayError
    // is True when the voucher's stock could not be built whole; the operator
    // has then been told why and SqlTemp must not be run.
    void ActualizaStock(platform::FlexGridModel& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                        const QString& IdComplemento, QString& fecha, QString& IdDeposito,
                        QString& IdDepositoDestino, QString& IdMotivoStock, QString& TcOrigen,
                        QString& ComprobanteOrigen, bool& EsTransferencia, QString& Cuenta,
                        bool& GeneraSentenciaSQL, QString& SqlTemp, bool& HayError, QString& IdTecnico,
                        QString& LoteFijo, QString& Aduana, QString& LoteOrigen, std::int16_t& SignoRemota,
                        bool& MuestraCartel, QString& IdVendedor, float& SecuenciaFija, QString& ArtMoneda,
                        platform::Currency& ArtCotizacion);

    // The stock entry of a voucher (voucher/asiento_stock.cpp): the statements
    // of its lines, each after CR LF; empty when the voucher books no stock
    // entry. Fallo (when given) is set True when the entry should exist but
    // cannot be built (no cost account, an article without its merchandise
    // account, an entry that would not balance, no registration type); the
    // operator has been told and the caller's save must stop.
    QString GeneraAsientoStock(platform::FlexGridModel& Grid, QString& eMotivoStock, QString& TC, QString& suc,
                               QString& Nro, QString& letra, const QString& fecha, bool& EsDebito, int TipoMov,
                               std::int32_t SoloRegistro, int& Secuencia, bool* Fallo = nullptr);

    // What the stock rows and the stock entry ask of the rest of the system;
    // the database's own services until a caller installs others.
    ServiciosStockComprobante& serviciosStock();
    void setServiciosStock(ServiciosStockComprobante servicios);

    // The last stock entry number this object handed out (0 before any): a
    // second entry in the same save batch is numbered after it even before
    // the first one has been written.
    std::int32_t mNroAsientoStock = 0;
    std::shared_ptr<ServiciosStockComprobante> mServiciosStock;
    const ClsCmnCptes* mServiciosDe = nullptr;   // the object the default services answer for

    // ---- lot, serial and position requests
    // (voucher/pide_lotes.cpp). The requests open the entry windows the
    // program installed (InstalaVentanasLotes); the stock choice can also run
    // without any window, on its own proposal.
    void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                       QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle);
    void PideSerieLote_Salidas(const platform::FlexGridModel& Grilla, const QString& Articulo,
                               const QString& Descripcion, double& Cantidad, const QString& SeriesLoteAnt,
                               const QString& CantidadANT, QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote,
                               bool Serie, bool Talle, QString& Deposito, bool MostrarForm);
    // The lists (column 21) and quantities (column 22) of the article's lines,
    // joined into one list each. ExcluyeLista/ExcluyeCantidades, when not
    // empty, leave out the first line holding exactly those two lists.
    static void CuentaLotesEnGrilla(const platform::FlexGridModel& Grilla, const QString& Articulo,
                                    QString& LotesEnGrid, QString& CantidadesEnGrid,
                                    const QString& ExcluyeLista = {}, const QString& ExcluyeCantidades = {});
    void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                          const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                          bool Posicion, bool Lote);
    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& idArticulo, const QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);
    double ObtieneStockLOTE(const QString& idArticulo, const QString& IdDeposito, const QString& NroLote);
    double ObtieneStock(const QString& idArticulo, QString& IdDeposito, const QString& NroLote,
                        const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad);
};
