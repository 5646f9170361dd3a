/*
 * Gives a voucher's detail grids their columns and tells the shared cell editors which field they
 * serve. One path starts in InicializaGrids, which checks the editors, reads the settings into an
 * AjustesGrillas and passes them to DisponeGrillas; that turns type and settings into two
 * decisions, hidden amounts and visible deposit, and hands each grid present to its own layout
 * function. Those functions empty the grid first, then set base widths and move width between
 * columns, so their statements depend on order. The other path, TextPropiedades, runs per cell
 * edited and looks its values up in PropiedadesColumna. Both paths rest on the shared column
 * constants.
 */
#include "voucher/cls_cmn_cptes.h"

#include "common/columnas_grillas.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/control_info.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QObject>
#include <QVariant>
#include <algorithm>
#include <array>
#include <vector>

namespace vb = platform::vb;
using platform::FlexGridModel;

namespace {

// The value is compared untrimmed; a setting that may be stored with blanks around it has to be
// trimmed by the caller, as LeeAjustesGrillas does for one key.
bool esSi(const QString& valor) { return vb::sameText(valor, QStringLiteral("SI")); }

// Widths in X units of the form's font, and the small set of column moves the
// layout is made of. A width never goes below 0: a negative one would mean
// "the default width" to the grid and show a column the layout hides.
class Disposicion {
public:
    // Both arguments are kept as references, so the grid and the measuring function must outlive
    // this object. The layout functions make it as a local for a single run.
    Disposicion(FlexGridModel& g, const ClsCmnCptes::AnchoTexto& anchoTexto) : g_(g), anchoTexto_(anchoTexto) {}

    // The font does not change while a grid is laid out, so each run of X is
    // measured once.
    int x(int n) const
    {
        // Counts of zero or less stop here, which keeps the index below from going negative. A
        // reduction is therefore written -d.x(3), not d.x(-3), which would take nothing away.
        if (n <= 0)
            return 0;
        // The cache is indexed by the count itself, so it needs n + 1 places. Asking for 37 after
        // 7 grows it from 8 to 38 entries, the new ones marked -1 until measured.
        if (std::size_t(n) >= anchosX_.size())
            anchosX_.resize(std::size_t(n) + 1, -1);
        // The reference is taken after the resize, which could have moved the storage. A measured
        // width of 0 is kept too, since just negative values count as not measured.
        int& ancho = anchosX_[std::size_t(n)];
        if (ancho < 0)
            ancho = anchoTexto_(QString(n, QLatin1Char('X')));
        return ancho;
    }
    int texto(const QString& t) const { return anchoTexto_(t); }

    // A width or alignment the column already has is not set again: every
    // change makes the grid's window lay its columns out anew.
    void ancho(int col, int twips)
    {
        // The comparison uses the clamped width, so hiding an already hidden column with a
        // negative result causes no new layout either.
        const int w = std::max(0, twips);
        if (g_.ColWidth(col) != w)
            g_.setColWidth(col, w);
    }
    int ancho(int col) const { return g_.ColWidth(col); }
    // Works from the column's present width, so the base width must have been set before. A
    // reduction larger than that width ends at 0.
    void suma(int col, int twips) { ancho(col, ancho(col) + twips); }
    void titulo(int col, const QString& t) { g_.setTextMatrix(0, col, t); }
    void columna(int col, int twips, const QString& t) { ancho(col, twips); titulo(col, t); }
    // Without a caption the heading text is blanked as well, so no earlier title stays behind in
    // the hidden column.
    void oculta(int col, const QString& t = {}) { columna(col, 0, t); }
    // The hidden column's width goes to the description column, and the column hides.
    void cede(int col, int descripcion) { suma(descripcion, ancho(col)); ancho(col, 0); }
    void izquierda(int col)
    {
        if (g_.ColAlignment(col) != FlexGridModel::AlignLeftCenter)
            g_.setColAlignment(col, FlexGridModel::AlignLeftCenter);
    }

    // Emptied, with its caption row and one empty line (or more), and its columns.
    void vacia(int filas, int columnas)
    {
        g_.Clear();
        g_.setRows(filas);
        g_.setCols(columnas);
    }

private:
    // Not owned, like the measuring function below.
    FlexGridModel& g_;
    const ClsCmnCptes::AnchoTexto& anchoTexto_;
    mutable std::vector<int> anchosX_;  // twips per count of X; -1 not measured yet
};

// A null editor is accepted because the articles grid may be laid out without one. Going through
// the property system lets a plain QObject stand in for a text box: it just stores the value.
void ocultaEditor(QObject* editor)
{
    if (editor)
        editor->setProperty("visible", false);
}

// The error names InicializaGrids as its source even when DisponeGrillas was called directly and
// found the editor missing.
[[noreturn]] void faltaEditor(const char* nombre)
{
    throw platform::VbError(platform::vberr::ObjectNotSet,
                            QStringLiteral("Falta el editor de celdas %1 de la grilla.").arg(QLatin1String(nombre)),
                            QStringLiteral("InicializaGrids"));
}

// The hidden working columns of the articles grid that the layout captions in
// one pass; the others get their caption where the layout treats them.
QString tituloOcultoArticulos(int col)
{
    using namespace ColArticulos;
    // A column without an entry gives an empty caption, which oculta writes as a blank heading.
    // The range loops in disponeArticulos rely on this to pass whole runs of columns through here.
    switch (col) {
    case Coeficiente: return QStringLiteral("AuxCoeficiente");
    case TipoArticulo: return QStringLiteral("AuxTipoArticulo");
    case RubroArticulo: return QStringLiteral("AuxRubroArticulo");
    case ListaConIva: return QStringLiteral("AuxListaConIVA");
    case PrecioConIva: return QStringLiteral("AuxPrecioConIVA");
    case CantidadInsumo: return QStringLiteral("AuxCantidadInsumo");
    case ImporteDescuento: return QStringLiteral("AuxImporteDescuentoArticulo");
    case TipoCoeficiente: return QStringLiteral("AuxTipoCoeficiente");
    case StockDisponible: return QStringLiteral("AuxStockDisponible");
    case StockMinimo: return QStringLiteral("AuxStockMinimo");
    case TasaIva: return QStringLiteral("AuxTasaIVA");
    case CpteOrigen: return QStringLiteral("AuxCpteOrigen");
    case IdCpteOrigen: return QStringLiteral("AuxIdCpteOrigen");
    case IdOrigen: return QStringLiteral("Lote_Origen");
    case ControladoPor: return QStringLiteral("Lote_Aduana");
    case CodigoPercepcion: return QStringLiteral("AuxCodigoPercepcion");
    default: return {};
    }
}

// Base widths come first, then the amounts give theirs away, and the working columns are hidden
// last. Hidden columns stay in the grid, so code can still store and read values in them.
void disponeTareas(FlexGridModel& g, const ClsCmnCptes::AnchoTexto& tw, bool ocultaImportes, const QString& TC,
                   QObject* editor)
{
    using namespace ColTareas;
    Disposicion d(g, tw);
    d.vacia(Filas, Columnas);
    d.columna(Codigo, d.x(7), QStringLiteral("Código"));
    d.columna(Descripcion, d.x(37), QStringLiteral("Descripción"));
    d.izquierda(Descripcion);
    d.columna(Cantidad, d.x(7), QStringLiteral("Cantidad"));
    d.columna(Importe, d.x(11), QStringLiteral("Importe"));
    d.columna(Total, d.x(11), QStringLiteral("Total"));
    // The grid keeps its overall width: the description grows from 37 X by the 11 of each amount
    // column.
    if (ocultaImportes) {
        d.cede(Importe, Descripcion);
        d.cede(Total, Descripcion);
    }
    // A work order without amounts drops its quantity too, adding 7 X more to the description.
    // Type "OP" also hides amounts but keeps this column.
    if (ocultaImportes && vb::sameText(vb::Trim(TC), QStringLiteral("OT")))
        d.cede(Cantidad, Descripcion);

    d.oculta(ImporteSinIva, QStringLiteral("ImporteSinIVA"));
    d.oculta(ObservAdic, QStringLiteral("AuxObservAdic"));
    d.oculta(EsExento, QStringLiteral("AuxEsExento"));
    d.oculta(FechaInicio, QStringLiteral("AuxFechaInicio"));
    d.oculta(FechaFin, QStringLiteral("AuxFechaFin"));
    d.oculta(IdTecnico, QStringLiteral("AuxIdTecnico"));
    d.oculta(CodigoOriginal, QStringLiteral("CodigoOriginal"));
    d.oculta(FechaRealInicio, QStringLiteral("AuxFechaREALInicio"));
    d.oculta(FechaRealFin, QStringLiteral("AuxFechaREALFin"));
    d.oculta(CuentaContable, QStringLiteral("AuxCuentaContable"));
    d.oculta(Prioridad, QStringLiteral("Prioridad"));
    d.oculta(Usuario, QStringLiteral("Usuario"));
    d.oculta(TasaIva, QStringLiteral("AuxTasaIVA"));
    d.oculta(FhPresentacion, QStringLiteral("AuxFhPresentacion"));
    d.oculta(FhEmision, QStringLiteral("AuxFhEmision"));
    d.oculta(NroExp, QStringLiteral("AuxNroExp"));
    d.oculta(FhEntrega, QStringLiteral("AuxFhEntrega"));
    // A working flag and a column nothing gives a meaning; left at the grid's
    // default width they would show as two empty-headed columns at the end.
    d.oculta(MuestraNeto);
    d.oculta(Libre22);

    g.Refresh();
    ocultaEditor(editor);
}

// Later blocks read widths that earlier ones set, so moving a block changes the result. The system
// splits the layout: stock has no discount, tax or total columns, while a system that is none of
// the three compared below gets the general columns without the sales or purchase extras.
void disponeArticulos(FlexGridModel& g, const ClsCmnCptes::AnchoTexto& tw, const AjustesGrillas& a,
                      bool ocultaImportes, bool muestraDeposito, const QString& TC, QObject* editor)
{
    using namespace ColArticulos;
    Disposicion d(g, tw);
    const bool ventas = vb::sameText(a.Sistema, QStringLiteral("VENTAS"));
    const bool compras = vb::sameText(a.Sistema, QStringLiteral("Compras"));
    const bool stock = vb::sameText(a.Sistema, QStringLiteral("STOCK"));
    // Timber columns need both the session's switch and a sales voucher; purchases and stock keep
    // the ordinary layout in a timber business.
    const bool madera = ventas && a.Maderera;

    d.vacia(Filas, Columnas);
    d.columna(Codigo, d.x(15), ClsCmnCptes::TituloCodigoArticulo(a.NombreArticulos));
    d.izquierda(Codigo);
    d.columna(Descripcion, stock ? d.x(39) : d.x(29), QStringLiteral("Descripción"));
    d.izquierda(Descripcion);
    d.columna(Lista, 0, QStringLiteral("Lista"));
    // The 4 X of the price list column are taken from its neighbours, 1 from the code and 3 from
    // the description, so the row stays as wide as before.
    if (a.ListaPreciosPorItem && ventas) {
        d.suma(Codigo, -d.x(1));
        d.suma(Descripcion, -d.x(3));
        d.ancho(Lista, d.x(4));
    }

    d.columna(Unidad, d.x(4), QStringLiteral("UD"));
    d.columna(Cantidad, d.x(6), QStringLiteral("Cant."));
    // The equivalence columns are closed first, since an earlier layout may have left them open
    // and the block below sets them just when the setting is on.
    d.ancho(UnidadEquiv, 0);
    d.ancho(CantidadEquiv, 0);
    if (a.ConfirmaUDEquiv) {
        d.columna(UnidadEquiv, d.x(7), QStringLiteral("UDEquiv"));
        d.columna(CantidadEquiv, d.x(9), QStringLiteral("Cant. Equiv"));
    }

    d.columna(Deposito, muestraDeposito ? d.x(4) : 0, QStringLiteral("Dep."));
    d.columna(Importe, d.x(11), QStringLiteral("Importe"));

    if (!stock) {
        d.columna(PorcDto, 0, QStringLiteral("% Dto."));
        // The 5 X of the discount column come from amount (1), code (1) and description (3). With
        // the price list also shown, a sales row has code 13, list 4, description 23, amount 10
        // and discount 5: 55 X, the same as the plain 15 + 29 + 11.
        const auto conDescuento = [&] {
            d.suma(Importe, -d.x(1));
            d.suma(Codigo, -d.x(1));
            d.suma(Descripcion, -d.x(3));
            d.ancho(PorcDto, d.x(5));
        };
        // The two conditions need different systems, so the widths are taken away at most once.
        if (a.DescuentoPorArticulos && ventas)
            conDescuento();
        if (a.ComprasDescuentoPorArticulo && compras)
            conDescuento();
    } else {
        d.oculta(PorcDto);
    }

    // This column stays at width 0 in all layouts; the figure the user sees is in TotalVisible.
    d.columna(Total, 0, QStringLiteral("Total"));
    if (!stock)
        d.columna(TotalVisible, d.x(10), QStringLiteral("TOTAL"));
    else
        d.oculta(TotalVisible);

    // Total has no width to give at this point, so outside stock the description gains 11 X from
    // the amount and 10 X from TotalVisible.
    if (ocultaImportes) {
        d.cede(Importe, Descripcion);
        d.cede(Total, Descripcion);
        d.cede(TotalVisible, Descripcion);
    }

    d.oculta(EsExento, QStringLiteral("AuxEsExento"));
    d.oculta(PrecioSinIva, QStringLiteral("AuxPrecioSinIVA"));

    if (!stock) {
        d.columna(Impuestos, d.x(10), QStringLiteral("Impuestos"));
        d.columna(Itc, a.TransporteCombustibles ? d.x(10) : 0, QStringLiteral("ITC"));
    } else {
        d.oculta(Impuestos);
        // The stock layout shows no tax: the fuel transfer tax column hides
        // with the others instead of keeping whatever width it had.
        d.oculta(Itc);
    }

    d.oculta(PideSerie, QStringLiteral("AuxPideSerie"));
    d.oculta(PideLote, QStringLiteral("AuxPidelote"));

    // The widths are measured on longer texts than the captions, which leaves some room around
    // them. Other voucher types keep serials and lots in the same columns, hidden.
    if (vb::sameText(TC, QStringLiteral("DVPE"))) {
        d.columna(NroSerie, d.texto(QStringLiteral("Nro. de Serie")), QStringLiteral("Nro. Serie"));
        d.columna(NroLote, d.texto(QStringLiteral("Nro. de Lote")), QStringLiteral("Nro. Lote"));
    } else {
        d.oculta(NroSerie, QStringLiteral("AuxNroSerie"));
        d.oculta(NroLote, QStringLiteral("AuxNroLote"));
    }

    d.oculta(RestoPorAplicar, QStringLiteral("AuxRestoPorAplicar"));

    if (stock) {
        // The amount's width must be read before the next line clears it. If the amounts were
        // already ceded above, it reads 0 here and the description has had those 11 X, so both
        // ways end at 39 X plus 11 X less the fixed adjustment.
        d.suma(Descripcion, d.ancho(Importe) - ClsCmnCptes::AjusteDescripcionStock);
        d.ancho(Importe, 0);
        // Unit ends at 4 + 4 = 8 X and quantity at 6 + 7 = 13 X.
        d.suma(Unidad, d.x(4));
        d.suma(Cantidad, d.x(7));
    }

    // The remaining working columns, hidden.
    d.oculta(Coeficiente, tituloOcultoArticulos(Coeficiente));
    // These loops run over column numbers, so renumbering the constants or inserting one inside a
    // range changes what gets hidden. A column within a range that should be visible must be given
    // its width after the loops.
    for (int col = TipoArticulo; col <= CuentaContable; ++col)
        d.oculta(col, tituloOcultoArticulos(col));
    for (int col = UnidadBase; col <= CantM3; ++col)
        d.oculta(col);
    for (int col = CantKg; col <= Familia; ++col)
        d.oculta(col);
    d.oculta(MotivoStock);
    // Hidden for the general case; the timber block below opens it again, so this has to stay
    // ahead of that block.
    d.oculta(MetrosLinealesCuadrados);
    d.oculta(PideEquivalencia);
    d.oculta(CodigoPercepcion, tituloOcultoArticulos(CodigoPercepcion));

    d.columna(CantBl, d.x(5), QStringLiteral("Bl/Pq"));
    d.columna(CodProveedor, d.x(11), QStringLiteral("Cod.Proveedor"));

    // Timber sales are priced per timber unit, so ImporteUnidadMadera takes over the "Importe"
    // heading and the ordinary amount column closes while keeping its data.
    if (madera) {
        d.columna(Espesor, d.x(7), QStringLiteral("Espesor"));
        d.columna(Ancho, d.x(7), QStringLiteral("Ancho"));
        d.columna(Largo, d.x(7), QStringLiteral("Largo"));
        d.columna(UnidadMadera, d.x(4), QStringLiteral("UD"));
        d.columna(ImporteUnidadMadera, d.x(9), QStringLiteral("Importe"));
        d.ancho(Importe, 0);
        d.columna(MetrosLinealesCuadrados, d.x(10), QStringLiteral("ML/M2"));
    } else {
        d.oculta(Espesor);
        d.oculta(Ancho);
        d.oculta(UnidadMadera);
        d.oculta(ImporteUnidadMadera);
    }

    d.oculta(PideMedidas, QStringLiteral("PideMedidas"));
    d.oculta(LargoAnt, QStringLiteral("LargoAnt"));
    d.oculta(Oferta);
    d.oculta(EnComodato, QStringLiteral("EnComodato"));
    d.oculta(MKBaseFamilia, QStringLiteral("MKBaseFamilia"));
    d.oculta(CodError, QStringLiteral("CodError"));
    d.oculta(Moneda, QStringLiteral("Moneda"));
    d.oculta(Cotizacion, QStringLiteral("Cotizacion"));
    d.oculta(SecuenciaOrigen, QStringLiteral("AuxSecuenciaOrigen"));
    d.oculta(RedondeoLinea, QStringLiteral("AuxRedondeoLinea"));

    // Runs once all columns are final, so that the grid is refreshed on the complete layout.
    g.Refresh();
    ocultaEditor(editor);
}

// The editor is used without a null check; DisponeGrillas refuses a missing one before it gets
// here. Unlike the other two editors, this one is emptied and its visibility left as it is.
void disponeOtros(FlexGridModel& g, const ClsCmnCptes::AnchoTexto& tw, bool ocultaImportes, QObject* editor)
{
    using namespace ColOtros;
    editor->setProperty("text", QString());
    Disposicion d(g, tw);
    d.vacia(Filas, Columnas);
    d.columna(Detalle, d.x(49), QStringLiteral("Detalle"));
    d.izquierda(Detalle);
    d.columna(ImporteSinIva, d.x(11), QStringLiteral("Importe S/Iva"));
    d.columna(Importe, d.x(11), QStringLiteral("Importe"));
    d.columna(Cuenta, 0, QStringLiteral("Cuenta"));
    // The detail column then takes the whole row: 49 + 11 + 11 = 71 X.
    if (ocultaImportes) {
        d.cede(ImporteSinIva, Detalle);
        d.cede(Importe, Detalle);
    }
    d.oculta(IdBono);
    d.oculta(TipoLinea);
    // The line's VAT rate is a working value the totals read, not something
    // the cashier types: hidden like the other working columns.
    d.oculta(TasaIva);
}

// Depends on neither voucher type nor settings, and has no editor or hidden columns to deal with.
void disponeItems(FlexGridModel& g, const ClsCmnCptes::AnchoTexto& tw)
{
    using namespace ColItems;
    Disposicion d(g, tw);
    d.vacia(Filas, Columnas);
    d.columna(Descripcion, d.x(50), QStringLiteral("Descripcion"));
    d.izquierda(Descripcion);
    d.columna(CantidadItems, d.x(15), QStringLiteral("Cantidad ITEM'S"));
    d.columna(Cantidad, d.x(10), QStringLiteral("Cantidad"));
}

} // namespace

void ClsCmnCptes::InicializaGrids(FlexGridModel* MSFlexGrid1, FlexGridModel* MSFlexGrid2, FlexGridModel* MSFlexGrid3,
                                  QObject* TxtEdit, QObject* txtEdit2, QObject* txtEdit3, const AnchoTexto& TextWidth,
                                  const QString& TC, FlexGridModel* MSFlexGrid4)
{
    // A missing editor is found before anything is read or emptied, so a
    // caller's mistake never leaves half-laid-out grids behind.
    if (MSFlexGrid1 && !TxtEdit)
        faltaEditor("TxtEdit");
    if (MSFlexGrid3 && !txtEdit3)
        faltaEditor("txtEdit3");
    // Without an articles grid, the five configuration keys that just its columns use are not
    // looked up and stay false.
    const AjustesGrillas ajustes = LeeAjustesGrillas(sesion(), TC, MSFlexGrid2 != nullptr);
    DisponeGrillas(ajustes, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, TxtEdit, txtEdit2, txtEdit3, TextWidth, TC,
                   MSFlexGrid4);
}

// A voucher type that is not in V_TA_CPTE ends in an error, not in default settings. Since
// InicializaGrids calls this before the layout, such an error leaves the grids with their former
// content.
AjustesGrillas ClsCmnCptes::LeeAjustesGrillas(Session& s, const QString& TC, bool conArticulos)
{
    AjustesGrillas a;

    platform::db::Recordset rs;
    // The type is trimmed and brought to the four-place code form before the comparison, so
    // callers may pass it as typed. SQLTexto is applied last, on the text that goes between the
    // quotes.
    QString sql = QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE with(nolock) WHERE CODIGO = '")
                  + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(vb::Trim(TC), 4)) + QStringLiteral("'");
    s.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    // No row for the type: reading the field raises, and the caller reports it.
    a.Sistema = vb::Trim(s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("Sistema")).Value()));
    s.gDB().CierraRecordset(rs);

    a.PideDepositoEnCptes = esSi(ModGlobal::Cfg(s, QStringLiteral("PideDepositoEnCptes")));
    // For other types the flag stays false without a lookup; DisponeGrillas consults it for "OT"
    // alone.
    if (vb::sameText(TC, QStringLiteral("OT")))
        a.NoMostrarImportesEnOT = esSi(ModGlobal::Cfg(s, QStringLiteral("NoMostrarImportesEnOT")));
    a.NombreArticulos = ModGlobal::Cfg(s, QStringLiteral("NombreArticulos"));
    if (conArticulos) {
        a.ListaPreciosPorItem = esSi(ModGlobal::Cfg(s, QStringLiteral("V_ListaPreciosPorItemArticulos")));
        a.ConfirmaUDEquiv = esSi(ModGlobal::Cfg(s, QStringLiteral("ConfirmaUDEquiv")));
        a.DescuentoPorArticulos = esSi(ModGlobal::Cfg(s, QStringLiteral("V_DescuentoPorArticulos")));
        a.ComprasDescuentoPorArticulo = esSi(vb::Trim(ModGlobal::Cfg(s, QStringLiteral("ComprasDescuentoPorArticulo"))));
        a.TransporteCombustibles = esSi(ModGlobal::Cfg(s, QStringLiteral("TransporteCombustibles")));
    }
    // Comes from the session's loaded configuration, not from a key lookup like the values above.
    a.Maderera = s.configuracion().gMaderera;
    return a;
}

// Touches no database, so a layout can be tried with settings made by hand. The result depends on
// nothing but the arguments.
void ClsCmnCptes::DisponeGrillas(const AjustesGrillas& Ajustes, FlexGridModel* MSFlexGrid1,
                                 FlexGridModel* MSFlexGrid2, FlexGridModel* MSFlexGrid3, QObject* TxtEdit,
                                 QObject* txtEdit2, QObject* txtEdit3, const AnchoTexto& TextWidth, const QString& TC,
                                 FlexGridModel* MSFlexGrid4)
{
    // Repeated from InicializaGrids because this function can be called on its own. Both checks
    // precede the first layout, so a missing third editor does not leave the first grid already
    // emptied.
    if (MSFlexGrid1 && !TxtEdit)
        faltaEditor("TxtEdit");
    if (MSFlexGrid3 && !txtEdit3)
        faltaEditor("txtEdit3");

    // "OP" hides amounts whatever the settings say, "OT" just when configured. The type is
    // compared as given, without trimming.
    const bool ocultaImportes = vb::sameText(TC, QStringLiteral("OP"))
                                || (vb::sameText(TC, QStringLiteral("OT")) && Ajustes.NoMostrarImportesEnOT);
    // The setting alone is not enough: "OT" and "PR" keep the deposit column closed even when it
    // is on.
    const bool muestraDeposito = Ajustes.PideDepositoEnCptes && !vb::sameText(TC, QStringLiteral("OT"))
                                 && !vb::sameText(TC, QStringLiteral("PR"));

    if (MSFlexGrid1)
        disponeTareas(*MSFlexGrid1, TextWidth, ocultaImportes, TC, TxtEdit);
    if (MSFlexGrid2)
        disponeArticulos(*MSFlexGrid2, TextWidth, Ajustes, ocultaImportes, muestraDeposito, TC, txtEdit2);
    if (MSFlexGrid3)
        disponeOtros(*MSFlexGrid3, TextWidth, ocultaImportes, txtEdit3);
    if (MSFlexGrid4)
        disponeItems(*MSFlexGrid4, TextWidth);
}

// Works in two passes: everything to small letters, then the first character of each word to a
// capital. "CODIGO de barra" becomes "Codigo De Barra".
QString ClsCmnCptes::TituloCodigoArticulo(const QString& NombreArticulos)
{
    // Trimming serves this test alone; blanks around a real value are kept in the caption.
    if (vb::Trim(NombreArticulos).isEmpty())
        return QStringLiteral("Código");
    // A word starts after a blank, a tab or a line break; every other letter
    // goes to small letters.
    QString t = NombreArticulos.toLower();
    bool inicio = true;
    for (QChar& c : t) {
        // A null character separates words too.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0)) {
            inicio = true;
            continue;
        }
        // The first character that is no separator uses up the word's start even if it has no
        // capital form: "3M CINTA" gives "3m Cinta", and "art./cod" gives "Art./cod".
        if (inicio)
            c = c.toUpper();
        inicio = false;
    }
    return t;
}

// A pure lookup: the control name picks the grid, the column picks the entry. The field names
// returned are what the validator and lookup dispatcher switch on, so changing one here means
// changing it there.
PropiedadesEditor ClsCmnCptes::PropiedadesColumna(const QString& NombreControl, int Columna)
{
    const QString nombre = vb::Trim(NombreControl);
    const auto es = [&](const char* n) { return vb::sameText(nombre, QLatin1String(n)); };
    // An entry that names just a field gets no lookup table and a length of 0, meaning no limit.
    const auto p = [](const char* campo, const char* tag = "", int largo = 0) {
        return PropiedadesEditor{QLatin1String(campo), QLatin1String(tag), largo};
    };

    if (es("TxtEdit")) {
        switch (Columna) {
        case ColTareas::Codigo: return p("IdTarea", "v_ta_tareas", 4);
        case ColTareas::Descripcion: return p("Descripcion");
        case ColTareas::Cantidad: return p("HorasEstimadas");
        case ColTareas::Importe: return p("ValorHora");
        case ColTareas::Total: return p("Total");
        default: return {};
        }
    }
    // The auxiliary boxes edit the same grid, so they share one table of entries. TotalVisible has
    // none, though it is the total shown: an editor placed there gets a cleared descriptor.
    if (es("TxtEdit2") || es("TXTAUX1") || es("TXTAUX2") || es("TXTAUX3")) {
        using namespace ColArticulos;
        switch (Columna) {
        case Codigo: return p("IdArticulo", "v_ma_articulos", 35);
        case Descripcion: return p("Descripcion", "", 50);
        case Lista: return p("IdListaPrecioArticulo", "V_MA_PRECIOS", 4);
        case Espesor: return p("Espesor");
        case Ancho: return p("Ancho");
        case Unidad: return p("IdUnidad", "V_TA_UNIDAD", 4);
        case Deposito: return p("IdDepositoArt", "V_TA_DEPOSITO", 4);
        case Cantidad: return p("Cantidad");
        case Largo: return p("Largo");
        case UnidadEquiv: return p("IdUnidadEquiv", "V_TA_UNIDAD", 4);
        case CantidadEquiv: return p("CantidadEquiv");
        case PorcDto: return p("PorcDtoArticulo");
        case UnidadMadera: return p("Ud_Pr", "V_TA_UNIDAD", 4);
        case ImporteUnidadMadera: return p("Importe_Ud");
        case Importe: return p("ArtImporte");
        case Total: return p("Total");
        case Impuestos: return p("Impuestos");
        case Itc: return p("ITC");
        default: return {};
        }
    }
    if (es("TxtEdit3")) {
        switch (Columna) {
        // The one free-text column that also carries a lookup tag, hence a limit far above the 4
        // characters of the code columns.
        case ColOtros::Detalle: return p("OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200);
        case ColOtros::ImporteSinIva: return p("OCImporteSinIva");
        case ColOtros::Importe: return p("OCImporte");
        default: return {};
        }
    }
    return {};
}

// The editor moves from column to column, so all three values are overwritten on each call; a
// column without an entry clears them and no lookup of the previous cell stays active.
void ClsCmnCptes::TextPropiedades(QObject& Editor, int Columna)
{
    platform::ui::ControlInfo info = platform::ui::controlInfo(&Editor);
    const PropiedadesEditor p = PropiedadesColumna(info.Name, Columna);
    info.DataField = p.DataField;
    info.Tag = p.Tag;
    info.MaxLength = p.MaxLength;
    // The descriptor was changed in a local copy and takes effect just when written back. Its
    // other members return as they were read.
    platform::ui::setControlInfo(&Editor, info);
}
