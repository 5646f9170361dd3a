/*
 * Drives keyboard entry in the voucher's three grids: which cells may be typed in, what the editor
 * laid over a cell holds, and where the cursor goes next. AbreEditor asks CeldaAbierta and fills
 * the editor; TeclaEditor validates the typing and hands the key to EditKeyCode, which stores the
 * text and moves by column rules; MsflexKey takes the keys pressed on the grid itself. The grids'
 * current row and column are the shared state, so storing a text must come before moving. Grids,
 * editors and totals belong to the voucher, which must outlive this object.
 */
#include "sales/navegacion_grilla.h"

#include "common/grillas.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/currency.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/status_panels.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"
#include "common/columnas_grillas.h"

namespace ventas {

namespace {

namespace vbkey = platform::ui::vbkey;

bool igual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

CorvPrint2::Utiles& utiles()
{
    static CorvPrint2::Utiles textoYNumeros;   // reading a number needs no session
    return textoYNumeros;
}

// Fault 5 (a step the screen cannot take just now) is passed over; any other
// goes to the database layer's error box: Retry, Ignore or leave.
platform::TrapResult atrapa(Session& s, const QString& rutina, std::initializer_list<platform::Step> pasos)
{
    const platform::ErrorReporter reportar = [&s](const platform::VbError& e, const QString& r) {
        if (e.Number() == 5)
            return int(platform::ui::mr::Ignore);
        return s.gDB().TratamientoErrores(e, std::nullopt, r);
    };
    return platform::ErrorTrap(rutina, platform::TrapStyle::Report, reportar).run(pasos);
}

// Compares the amount read from the text, not the text itself, so the way a zero is written is
// left to ValorMoneda.
bool esCero(const QString& texto)
{
    return utiles().ValorMoneda(texto) == platform::Currency();
}

} // namespace

EdicionGrilla::EdicionGrilla(ComprobanteVenta& cpte) : c_(cpte) {}

platform::FlexGridModel& EdicionGrilla::grilla(Grilla g) const
{
    switch (g) {
    case Grilla::Tareas: return c_.MSFlexGrid1;
    case Grilla::Articulos: return c_.MSFlexGrid2;
    // Otros leaves the switch for the return below it, which also gives a result for a value
    // outside the enumeration.
    case Grilla::Otros: break;
    }
    return c_.MSFlexGrid3;
}

CampoVenta& EdicionGrilla::editor(Grilla g) const
{
    switch (g) {
    case Grilla::Tareas: return c_.TxtEdit;
    case Grilla::Articulos: return c_.txtEdit2;
    case Grilla::Otros: break;
    }
    return c_.txtEdit3;
}

// The name is matched without regard to case or outer blanks. When it is no grid editor the result
// is false and g keeps its earlier value.
bool EdicionGrilla::grillaDeEditor(const QString& nombre, Grilla& g)
{
    const QString n = nombre.trimmed();
    if (igual(n, QStringLiteral("TxtEdit")))
        g = Grilla::Tareas;
    else if (igual(n, QStringLiteral("TxtEdit2")))
        g = Grilla::Articulos;
    else if (igual(n, QStringLiteral("TxtEdit3")))
        g = Grilla::Otros;
    else
        return false;
    return true;
}

// One editor serves every column of its grid, so field name, tag and length limit are set again
// from the current column. Without this they would still describe the column edited before.
void EdicionGrilla::Vincula(Grilla g)
{
    CampoVenta& e = editor(g);
    const PropiedadesEditor p = ClsCmnCptes::PropiedadesColumna(e.Name, grilla(g).Col());
    e.DataField = p.DataField;
    e.Tag = p.Tag;
    e.MaxLength = p.MaxLength;
}

// Names must match whole, apart from case and outer blanks: " total " is numeric, "Totales" is
// not.
bool EdicionGrilla::CampoNumerico(const QString& dataField)
{
    static const char* const numericos[] = {"Espesor",     "Ancho",     "Cantidad",   "Largo",      "CantidadEquiv",
                                            "PorcDtoArticulo", "Importe_Ud", "ArtImporte", "Total",    "Impuestos",
                                            "ITC",         "ValorHora", "OCImporteSinIva", "OCImporte"};
    for (const char* n : numericos)
        if (igual(dataField.trimmed(), QLatin1String(n)))
            return true;
    return false;
}

// Looks at the grid's current row, so the cursor must already be on the line in question.
bool EdicionGrilla::tieneCodigo(const platform::FlexGridModel& g) const
{
    return !g.TextMatrix(g.Row(), 0).trimmed().isEmpty();
}

bool EdicionGrilla::esCuentaYOrden() const
{
    return c_.CmbTCText().contains(QStringLiteral("Factura por Cuenta y Orden"), Qt::CaseInsensitive);
}

// The tests run from the general to the particular, and the first refusal decides. They depend on
// the grid's current cell, so the cursor has to be placed before asking.
bool EdicionGrilla::CeldaAbierta(Grilla g) const
{
    if (!mHabilitaGrid || c_.mModoNCBonos)
        return false;
    const platform::FlexGridModel& m = grilla(g);
    const int fila = m.Row();
    const int col = m.Col();
    // Heading rows are never edited.
    if (fila < m.FixedRows())
        return false;
    if (g == Grilla::Articulos) {
        if (c_.mDevolucionEnComodato && col != ColArticulos::Cantidad)
            return false;
        // A thickness or width is open only while the cell is empty or exactly "0"; once it holds
        // any other text, it is closed to typing.
        if (col == ColArticulos::Espesor || col == ColArticulos::Ancho) {
            const QString t = m.TextMatrix(fila, col);
            if (!(t == QLatin1String("0") || t.isEmpty()))
                return false;
        }
    }
    // The text colour doubles as a lock: colorLargo paints a cell with kCeldaCerrada to close it,
    // so changing that colour elsewhere changes what can be edited.
    if (m.CellForeColor() == kCeldaCerrada)
        return false;

    switch (g) {
    case Grilla::Tareas:
        if (c_.mDetalleBloqueado)
            return false;
        if (col == ColTareas::Descripcion || col == ColTareas::Total)
            return false;
        // The columns after the description depend on the code of the row: they open only if the
        // amount of that code may be changed.
        if (col > ColTareas::Descripcion && !ModGlobal::PuedeModificarImporte(c_.sesion(), m.TextMatrix(fila, ColTareas::Codigo)))
            return false;
        return true;
    case Grilla::Articulos: {
        const bool conCodigo = tieneCodigo(m);
        switch (col) {
        case ColArticulos::Codigo: return !c_.mDetalleDeViaje && !c_.mDetalleBloqueado && !mCantidadesFijas;
        // Only a line coded "*" takes a typed description.
        case ColArticulos::Descripcion: return m.TextMatrix(fila, ColArticulos::Codigo).trimmed() == QLatin1String("*");
        case ColArticulos::Unidad: return !c_.mDetalleBloqueado && conCodigo;
        // A quantity needs a code on the line. In a loan return it then stays open whatever the
        // other three flags say, since it is the one column such a return may change.
        case ColArticulos::Cantidad:
            return conCodigo
                   && (c_.mDevolucionEnComodato
                       || !(mCantidadesFijas || mRemitoEnReparto || c_.mRemitosConsolidados));
        case ColArticulos::PorcDto: return mPermiteDescuentos;
        case ColArticulos::Importe: return conCodigo && !c_.mDetalleBloqueado && mPermiteModificarPrecio;
        case ColArticulos::Total:
        case ColArticulos::TotalVisible:
        case ColArticulos::Impuestos: return false;
        default: return true;
        }
    }
    case Grilla::Otros:
        if (c_.mDetalleBloqueado)
            return false;
        // A row that carries a voucher id in IdBono is closed in full, its detail included.
        if (!m.TextMatrix(fila, ColOtros::IdBono).trimmed().isEmpty())
            return false;
        // The detail can be typed only while the row has no account.
        if (col == ColOtros::Detalle)
            return m.TextMatrix(fila, ColOtros::Cuenta).trimmed().isEmpty();
        return col != ColOtros::Importe;
    }
    return false;
}

bool EdicionGrilla::AbreEditor(Grilla g, int KeyAscii)
{
    if (!CeldaAbierta(g))
        return false;
    platform::FlexGridModel& m = grilla(g);
    CampoVenta& e = editor(g);
    // Enter, space and the other codes up to 32 keep the cell's text and put the cursor after it.
    // A printable key starts afresh: 65 leaves "A" in the editor with the cursor at 1.
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        e.Text = m.TextMatrix(m.Row(), m.Col());
        e.SelStart = int(e.Text.size());
    } else {
        e.Text = QString(QChar(KeyAscii));
        e.SelStart = 1;
    }
    e.SelLength = 0;
    e.Visible = true;
    Vincula(g);
    // A cell cut at the bottom brings the next row into sight; a grid that was
    // never laid out (no height) has nothing to scroll.
    if (m.Height() > 0 && m.Height() < m.CellTop() + m.CellHeight())
        m.setTopRow(m.TopRow() + 1);
    c_.mControlActivo = &e;
    RefrescaTotal();
    return true;
}

// Writes to the grid's current cell, so it must run before any move. With the editor hidden it
// does nothing, which keeps a text left from an earlier edit out of the cell.
void EdicionGrilla::Confirma(Grilla g)
{
    CampoVenta& e = editor(g);
    if (!e.Visible)
        return;
    platform::FlexGridModel& m = grilla(g);
    m.setTextMatrix(m.Row(), m.Col(), e.Text);
    e.Visible = false;
}

// False means either that the key is not a navigation key or that the value was refused. In both
// cases the key's move is not made and the text is not stored from here.
bool EdicionGrilla::TeclaEditor(Grilla g, int KeyCode, int Shift)
{
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return false;
    CampoVenta& e = editor(g);
    // Esc abandons the typing: the value is not validated, so no rule can
    // recompute the line from a text the cell will never hold.
    if (KeyCode != vbkey::Escape) {
        c_.mControlActivo = &e;
        if (!c_.CampoValida(e))
            return false;
    }
    EditKeyCode(g, KeyCode, Shift);
    return true;
}

// A false result does not prove that the cell is unchanged: when the refusal comes from a rule run
// by the move, the text has already been stored.
bool EdicionGrilla::ConfirmaConTecla(Grilla g, int KeyCode, int Shift)
{
    // The flag starts clear so that only this key's refusal counts, and it is
    // read after the move as well: a line's rule run by the move may refuse.
    c_.mHayError = false;
    return TeclaEditor(g, KeyCode, Shift) && !c_.mHayError;
}

void EdicionGrilla::EditKeyCode(Grilla g, int KeyCode, int Shift)
{
    atrapa(c_.sesion(), QStringLiteral("EditKeyCode"), {[&] { editKeyCode(g, KeyCode, Shift); }});
}

void EdicionGrilla::editKeyCode(Grilla g, int KeyCode, int /*Shift*/)
{
    if (!mHabilitaGrid)
        return;
    platform::FlexGridModel& m = grilla(g);
    // Shared ending of a move. With a grid height of 100, a cell top of 90 and a cell height of
    // 20, the cell would end at 110, so the grid scrolls by one row before the total is redone.
    const auto final = [&] {
        if (m.Height() > 0 && m.Height() < m.CellTop() + m.CellHeight())
            m.setTopRow(m.TopRow() + 1);
        RefrescaTotal();
    };
    // Hides the editor without storing, so the cell keeps the text it had.
    if (KeyCode == vbkey::Escape) {
        editor(g).Visible = false;
        final();
        return;
    }
    // Other keys neither store the text nor move the cursor; only Enter, up and down get past this
    // point.
    if (KeyCode != vbkey::Return && KeyCode != vbkey::Up && KeyCode != vbkey::Down) {
        final();
        return;
    }
    Confirma(g);

    // The value -1 leaves out the articles grid, whose end of line depends on settings and is
    // decided in muevePorArticulos.
    int ultima = -1;
    if (g == Grilla::Tareas)
        ultima = ColTareas::Total;
    else if (g == Grilla::Otros)
        ultima = igual(c_.texto(QStringLiteral("LETRA")).trimmed(), QStringLiteral("B")) ? ColOtros::Importe
                                                                                         : ColOtros::ImporteSinIva;
    if (ultima >= 0 && m.Col() == ultima) {
        if (!SiguienteFila(g, KeyCode))
            return;
        final();
        return;
    }

    bool fin = false;
    switch (g) {
    case Grilla::Tareas:
        switch (m.Col()) {
        case ColTareas::Codigo: {
            const QString codigo = m.TextMatrix(m.Row(), ColTareas::Codigo).trimmed();
            // A task whose amount may be changed goes on to the quantity, past the description,
            // which is closed to typing. An empty code or a fixed amount ends the line at once.
            if (!codigo.isEmpty() && ModGlobal::PuedeModificarImporte(c_.sesion(), codigo))
                m.setCol(ColTareas::Cantidad);
            else
                fin = !SiguienteFila(g, KeyCode);
            break;
        }
        case ColTareas::Importe: fin = !SiguienteFila(g, KeyCode); break;
        default: m.setCol(m.Col() + 1); break;
        }
        break;
    case Grilla::Otros:
        if (m.Col() == ColOtros::ImporteSinIva || m.Col() == ColOtros::Importe)
            fin = !SiguienteFila(g, KeyCode);
        else
            m.setCol(m.Col() + 1);
        break;
    case Grilla::Articulos:
        // In this grid up and down move by line and skip the column rules, so muevePorArticulos is
        // reached with Enter alone.
        if (KeyCode == vbkey::Down) {
            SiguienteFila(g, KeyCode);
            return;
        }
        if (KeyCode == vbkey::Up) {
            FilaAnterior();
            return;
        }
        muevePorArticulos(KeyCode, fin);
        break;
    }
    // Set when no next line could be reached; the cursor then stays where it is, with no scrolling
    // and no new total.
    if (fin)
        return;
    final();
}

// Chooses the next column of an article line from the current one and the voucher's settings.
// Where the line ends it calls SiguienteFila, and fin tells editKeyCode that this failed.
void EdicionGrilla::muevePorArticulos(int KeyCode, bool& fin)
{
    platform::FlexGridModel& m = c_.MSFlexGrid2;
    const bool maderera = c_.sesion().configuracion().gMaderera;
    // The calculation is a hook that the owner may leave unset, hence the test before the call.
    const auto coeficiente = [&] {
        if (ObtieneCoeficienteEquivalencia)
            ObtieneCoeficienteEquivalencia();
    };
    using namespace ColArticulos;
    switch (m.Col()) {
    case Codigo:
        if (m.TextMatrix(m.Row(), Codigo).trimmed() == QLatin1String("*")) {
            m.setCol(Descripcion);
            return;
        }
        // Deposit, then price list, then the measures or quantity: each stop is skipped when its
        // setting is off, and the cases for Descripcion, Deposito and Lista keep the same order.
        if (c_.mPideDepositoEnCptes)
            m.setCol(Deposito);
        else if (c_.mListaPreciosPorItem)
            m.setCol(Lista);
        else
            ColumnaTrasCodigo();
        // With the bar code box ticked, the move to the next line replaces the column just chosen,
        // so codes can be read one after another. If no line can be added, the cursor stays in
        // that column.
        if (c_.pantalla.ChkCodigoBarra != 0)
            fin = !SiguienteFila(Grilla::Articulos, KeyCode);
        return;
    case Descripcion:
        m.setCol(c_.mPideDepositoEnCptes ? Deposito : c_.mListaPreciosPorItem ? Lista : Cantidad);
        return;
    case Deposito: m.setCol(c_.mListaPreciosPorItem ? Lista : Cantidad); return;
    case Lista:
        if (c_.mListaPreciosPorItem)
            ColumnaTrasCodigo();
        return;
    case Ancho: m.setCol(Unidad); return;
    case Unidad:
        coeficiente();
        // colorLargo leaves the cursor in the length column, so the move to the quantity has to
        // come after it.
        if (maderera)
            colorLargo();
        m.setCol(Cantidad);
        return;
    case Cantidad: reglaCantidad(fin); return;
    case Largo:
        // Without leave to change prices there is nothing more to enter after the length, and the
        // line ends here.
        if (mPermiteModificarPrecio)
            m.setCol(maderera ? UnidadMadera : Importe);
        else
            fin = !SiguienteFila(Grilla::Articulos, KeyCode);
        return;
    case UnidadEquiv:
        coeficiente();
        m.setCol(CantidadEquiv);
        return;
    case CantidadEquiv: m.setCol(maderera ? UnidadMadera : Importe); return;
    case PorcDto: m.setCol(Importe); return;
    case ImporteUnidadMadera:
    case Importe:
    case Total: fin = !SiguienteFila(Grilla::Articulos, KeyCode); return;
    case Impuestos: return;
    default:
        // Columns without a rule of their own step one to the right, and the grid's last column
        // stays put.
        if (m.Col() + 1 < m.Cols())
            m.setCol(m.Col() + 1);
        return;
    }
}

// A blank setting is skipped, since a line with no unit would otherwise equal it and count as
// strips or sheets.
bool EdicionGrilla::esMadTirasOHojas(const QString& unidad) const
{
    const auto& cfg = c_.sesion().configuracion();
    const QString u = unidad.trimmed();
    return (!cfg.gMadTiras.trimmed().isEmpty() && igual(u, cfg.gMadTiras.trimmed()))
           || (!cfg.gMadHojas.trimmed().isEmpty() && igual(u, cfg.gMadHojas.trimmed()));
}

// Opens or closes the length cell of the current row for CeldaAbierta. It opens when the article
// asks for measures ("1") and is sold in strips or sheets. The colour applies to the current cell,
// so the column is moved first and the caller must move it on.
void EdicionGrilla::colorLargo()
{
    platform::FlexGridModel& m = c_.MSFlexGrid2;
    const int fila = m.Row();
    m.setCol(ColArticulos::Largo);
    const bool pide = m.TextMatrix(fila, ColArticulos::PideMedidas).trimmed() == QLatin1String("1")
                      && esMadTirasOHojas(m.TextMatrix(fila, ColArticulos::Unidad));
    m.setCellForeColor(pide ? 0 : kCeldaCerrada);
}

// Decides where Enter leads from the quantity. A line without a price goes to be completed; one
// with a price stops at the discount or the price if the sale may change them, and otherwise ends.
void EdicionGrilla::reglaCantidad(bool& fin)
{
    platform::FlexGridModel& m = c_.MSFlexGrid2;
    const auto& cfg = c_.sesion().configuracion();
    const int fila = m.Row();
    using namespace ColArticulos;
    // Shared by the line without a price and the one whose price may be changed. An equivalent
    // unit that differs from the line's unit comes first, then the timber columns, then the price.
    const auto medidas = [&] {
        if (c_.mConfirmaUDEquiv && m.TextMatrix(fila, UnidadEquiv) != m.TextMatrix(fila, Unidad)) {
            m.setCol(CantidadEquiv);
        } else if (cfg.gMaderera) {
            if (esMadTirasOHojas(m.TextMatrix(fila, Unidad)) && esCero(m.TextMatrix(fila, Largo)))
                m.setCol(Largo);
            else
                m.setCol(UnidadMadera);
        } else {
            m.setCol(Importe);
        }
    };
    const bool sinPrecio = esCero(m.TextMatrix(fila, Importe));
    if (sinPrecio)
        medidas();
    else if (c_.mVentasModificaDescuento)
        m.setCol(PorcDto);
    else if (c_.mVentasModificaPrecio)
        medidas();
    else {
        fin = !SiguienteFila(Grilla::Articulos, vbkey::Return);
        return;
    }
    if (mSeleccionMultiple) {
        // The multiple selection enters its next article on the next line; the
        // price right below must not move it a second line down.
        fin = !SiguienteFila(Grilla::Articulos, vbkey::Return);
        return;
    }
    if (m.Col() == Importe && cfg.gMaderera && m.TextMatrix(fila, PideMedidas).trimmed() == QLatin1String("1")
        && esCero(m.TextMatrix(fila, Largo)) && !cfg.gMadTiras.trimmed().isEmpty()
        && igual(m.TextMatrix(fila, Unidad).trimmed(), cfg.gMadTiras.trimmed()))
        m.setCol(Largo);
    // When prices may not be changed, a stop chosen above is given up for the next line, even on a
    // line without a price. The length is the exception, as it is a measure and not a price.
    if (m.Col() != Largo && !mPermiteModificarPrecio) {
        if (!SiguienteFila(Grilla::Articulos, vbkey::Return)) {
            fin = true;
            return;
        }
    }
    if (ObtieneCoeficienteEquivalencia)
        ObtieneCoeficienteEquivalencia();
}

// Picks the first measure still to be entered. With thickness 0 it is the thickness; with
// thickness 2 and width 0, the width; with both set, the unit. This agrees with CeldaAbierta,
// which closes those two cells once they are filled.
void EdicionGrilla::ColumnaTrasCodigo()
{
    platform::FlexGridModel& m = c_.MSFlexGrid2;
    const int fila = m.Row();
    using namespace ColArticulos;
    // Outside the timber trade there are no measures to ask for.
    if (!c_.sesion().configuracion().gMaderera) {
        m.setCol(Cantidad);
        return;
    }
    if (m.TextMatrix(fila, PideMedidas).trimmed() != QLatin1String("1")) {
        m.setCol(Unidad);
        return;
    }
    if (esCero(m.TextMatrix(fila, Espesor)))
        m.setCol(Espesor);
    else if (esCero(m.TextMatrix(fila, Ancho)))
        m.setCol(Ancho);
    else
        m.setCol(Unidad);
}

// Tells whether the voucher's three grids together leave room for another line. CantLineas returns
// the limit for the notice, and stays 0 for the voucher type that is exempt from the check.
bool EdicionGrilla::CabeOtraLinea(std::int32_t& CantLineas)
{
    CantLineas = 0;
    if (esCuentaYOrden())
        return true;
    std::int32_t usadas = 0;
    return c_.mCmnCptes().ValidaCantidadLineasCpte(c_.FNTC(), c_.texto(QStringLiteral("LETRA")).trimmed(),
                                                    &c_.MSFlexGrid1, &c_.MSFlexGrid2, &c_.MSFlexGrid3, CantLineas,
                                                    usadas, 1, false);
}

void EdicionGrilla::AvisoLimiteLineas(std::int32_t CantLineas) const
{
    c_.msgBox(
        QStringLiteral("No se pueden agregar lineas porque superarían a las autorizadas en Confuiguración de "
                       "Comprobantes ")
            + QString::number(CantLineas),
        platform::ui::mb::OkOnly + platform::ui::mb::Question, QStringLiteral("Aviso al Operador!!!"));
}

// Moves to the next line, adding one at the end if the voucher allows it. False means that the
// cursor has not moved.
bool EdicionGrilla::SiguienteFila(Grilla g, int KeyCode)
{
    platform::FlexGridModel& m = grilla(g);
    if (m.Row() < m.Rows() - 1) {
        // Down keeps the column and the other keys go to column 0. From row 2, column 3, Down
        // leads to 3,3 and Enter to 3,0.
        m.setCurrentCell(m.Row() + 1, KeyCode == vbkey::Down ? m.Col() : 0);
        return true;
    }
    // Checked after the move between existing rows, so a locked detail can still be walked through
    // but does not grow.
    if (c_.mDetalleBloqueado)
        return false;
    std::int32_t limite = 0;
    if (!CabeOtraLinea(limite)) {
        // The cashier is told why no line was added, as Insert tells it.
        if (limite > 0)
            AvisoLimiteLineas(limite);
        return false;
    }
    // With 5 rows the cursor is on row 4; the count becomes 6 and the cursor goes to row 5, column
    // 0, also for Down.
    m.setRows(m.Rows() + 1);
    m.setCurrentCell(m.Rows() - 1, 0);
    return true;
}

void EdicionGrilla::FilaAnterior()
{
    platform::FlexGridModel& m = c_.MSFlexGrid2;
    // Stops at row 1 and keeps the column.
    if (m.Row() > 1)
        m.setRow(m.Row() - 1);
}

// The result is assigned only if the inner call finishes, so a trapped error that is passed over
// reads as no action.
AccionTecla EdicionGrilla::MsflexKey(Grilla g, int KeyCode)
{
    AccionTecla accion = AccionTecla::Ninguna;
    atrapa(c_.sesion(), QStringLiteral("MSFlexGrid1_KeyDown"), {[&] { accion = msflexKey(g, KeyCode); }});
    return accion;
}

AccionTecla EdicionGrilla::msflexKey(Grilla g, int KeyCode)
{
    if (!mHabilitaGrid)
        return AccionTecla::Ninguna;
    const bool cuentaYOrden = esCuentaYOrden();
    // This voucher type takes no keys in the third grid.
    if (cuentaYOrden && g == Grilla::Otros)
        return AccionTecla::Ninguna;
    platform::FlexGridModel& m = grilla(g);
    const auto borra = [&] {
        if (m.Row() < m.FixedRows())
            return;
        // A grid of 2 rows holds one heading and one line. That line is emptied instead of
        // removed, so there is always a row to type in; with 3 rows the current one is really
        // removed.
        if (m.Rows() > 2)
            m.RemoveItem(m.Row());
        else
            ModGlobal::LimpiaFilaGrilla(m, m.Row(), 0);
    };
    // The one change a locked detail accepts: taking a line off a delivery note that is out for
    // delivery. It has to stand before the return for locked details below.
    if (mRemitoEnReparto && c_.mDetalleBloqueado && KeyCode == vbkey::Delete && !c_.mDevolucionEnComodato)
        borra();
    if (c_.mDetalleBloqueado)
        return AccionTecla::Ninguna;

    AccionTecla accion = AccionTecla::Ninguna;
    switch (KeyCode) {
    case vbkey::Delete:
        if (!c_.mDevolucionEnComodato) {
            // Fixed quantities also mean a fixed set of articles, so no line may be taken out;
            // CeldaAbierta closes the code column for the same reason.
            if (mCantidadesFijas && g == Grilla::Articulos)
                return AccionTecla::Ninguna;
            borra();
        }
        RefrescaTotal();
        break;
    case vbkey::End: accion = AccionTecla::SalirDeGrilla; break;
    case vbkey::Insert:
        if (!c_.mDevolucionEnComodato) {
            std::int32_t limite = 0;
            if (!cuentaYOrden && !CabeOtraLinea(limite)) {
                if (limite > 0)
                    AvisoLimiteLineas(limite);
                return AccionTecla::Ninguna;
            }
            // The new line goes below the current one: from row 2 it becomes row 3.
            m.AddItem(QString(), m.Row() + 1);
        }
        break;
    default: break;
    }
    // Keys that get this far refresh the counters, including those that changed nothing.
    CuentaItems(QStringLiteral("Items: "), true);
    return accion;
}

// Besides returning the count of lines, it stores the units in mTotalUnidades, which is only as
// fresh as the last call.
std::int64_t EdicionGrilla::Items()
{
    std::int64_t t = 0, a = 0, o = 0;
    double unidades = 0;
    const std::int64_t n = c_.mCmnCptes().CuentaItems(&c_.MSFlexGrid1, &c_.MSFlexGrid2, &c_.MSFlexGrid3, t, a, o,
                                                       unidades);
    mTotalUnidades = unidades;
    return n;
}

void EdicionGrilla::CuentaItems(const QString& rotuloItems, bool conUnidades)
{
    // Counting comes first because it also brings up to date the units shown below.
    const std::int64_t n = Items();
    // The counters go to the voucher's status panels, which a screen shows.
    platform::ui::StatusPanels& barra = c_.barraEstado();
    ClsCmnCptes::MuestraDetalle(rotuloItems + QString::number(n), barra, 2);
    if (conUnidades)
        ClsCmnCptes::MuestraDetalle(QStringLiteral("Uds: ") + QString::number(mTotalUnidades), barra, 3);
}

// Has a trap of its own because AbreEditor calls it outside the one in EditKeyCode.
void EdicionGrilla::RefrescaTotal()
{
    atrapa(c_.sesion(), QStringLiteral("EditKeyCode"), {[&] { refrescaTotal(); }});
}

void EdicionGrilla::refrescaTotal()
{
    // Created on first use and kept in the voucher, so later refreshes work with the same object.
    if (!c_.mTotales)
        c_.mTotales = std::make_shared<clsTotales>(c_.sesion());
    clsTotales& t = *c_.mTotales;
    // The total is worked out again from the grids' stored cells, so a text still in an open
    // editor does not count until Confirma writes it.
    const platform::Currency total
        = t.ObtieneImporte(&c_.MSFlexGrid1, &c_.MSFlexGrid2, &c_.MSFlexGrid3, c_.texto(QStringLiteral("CONDICIONIVA")),
                           c_.texto(QStringLiteral("LETRA")), c_.texto(QStringLiteral("RETIBR_IDRetencion")),
                           c_.texto(QStringLiteral("RETIVA_IDRetencion")), c_.pantalla.ChkServiciosExentos,
                           c_.pantalla.ChkInsumosExentos, c_.pantalla.ChkOtrosExentos);
    t.MuestraImporte(total.toString(), &c_.barraEstado(), &c_.pantalla.LblTotal);
}

} // namespace ventas
