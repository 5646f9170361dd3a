/*
 * Lets the cashier correct the payment grid through one floating text box laid over the current
 * cell. A grid key or double click goes to MsflexGridEdt, which asks CeldaEditable and then either
 * opens the box, moves to the next row or does nothing. A navigation key in the box runs the field
 * check first; EditKeyCode then hands the focus to the grid, whose focus handler stores the text
 * through GrabaEditor before the current cell moves. EstadoPagos carries the covered cell and the
 * last accepted text between these handlers, so the check, the store and the move must keep that
 * order.
 */
#include "payment/edicion_grilla_pagos.h"

#include "accounting/cuentas_medios_pago.h"
#include "payment/auxiliares_pagos.h"
#include "payment/pagos_grilla.h"
#include "payment/valida_totales.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/controles.h"
#include "session/session_state.h"

#include <initializer_list>

namespace pagos {

namespace vb = platform::vb;
namespace colp = ModMediosDePago::col;

namespace {

// The position of an entry in kColumnas is its grid column number, so entries cannot be reordered
// or dropped without shifting the fields of the columns after them.
struct Columna {
    const char* campo;
    int largo;
    const char* tag;
};

// Data field, maximum length and look-up tag of each visible column.
constexpr Columna kColumnas[] = {
    {"MP_Cuenta", 200, ""},      {"MP_Descripcion", 0, ""}, {"MP_Banco", 4, "V_TA_BANCOS"},
    {"", 0, ""},                 {"MP_Serie", 8, "Serie"},  {"MP_Comprobante", 0, ""},
    {"MP_Vencimiento", 10, "FECHA"}, {"MP_Importe", 0, ""},  {"MP_CLEARING", 0, ""},
};


// Runs a routine's body under its error trap: error 5 ends the routine without a
// word (but in the grid's key handler), any other error goes to the error reporter
// under the routine's name and ends the routine.
template <class F>
void conTrampa(EstadoTotales& e, const QString& rutina, F&& f)
{
    // The test is on the literal name that MsflexKey passes; changing that text there would
    // silence error 5 for Delete and Insert too.
    const bool callaLlamadaInvalida = rutina != QStringLiteral("MSFlexGrid1_KeyDown");
    platform::ErrorTrap(rutina, platform::TrapStyle::ReportAndLeave,
                        [&e, callaLlamadaInvalida](const platform::VbError& err, const QString& r) {
                            if (err.Number() != platform::vberr::InvalidCall || !callaLlamadaInvalida)
                                e.sesion.gDB().TratamientoErrores(err, std::nullopt, r);
                            return 0;
                        })
        .run({[&f] { f(); }});
}

// What kind of payment a row holds, worked out afresh from its code on each call. The flags do not
// exclude one another: CeldaEditable tests for a cheque that is not also a bank account.
struct TipoFila {
    QString codigo;
    bool efectivo = false;   // EF and the retentions
    bool tarjeta = false;
    bool cheque = false;
    bool banco = false;
    bool cpteCliente = false;  // "NC", "CB"
    bool cpteProveedor = false; // "PG", "NCC"
};

TipoFila tipoFila(EstadoTotales& e, int fila)
{
    TipoFila t;
    t.codigo = vb::Trim(e.p.MSFlexGrid2.TextMatrix(fila, colp::Cpte));
    // A row without a code keeps every flag false and skips the account look-ups, so only the
    // rules common to all rows apply to it.
    if (t.codigo.isEmpty())
        return t;
    QString desc;
    QString codigo;
    // Only the returned answers count; desc and codigo are not read afterwards.
    t.efectivo = ast::ValidaCuentaEfectivo(e.sesion, t.codigo, desc, QString());
    t.tarjeta = ast::ValidaCuentaTarjeta(e.sesion, t.codigo, desc, QString());
    t.cheque = ast::ValidaCuentaCheque(e.sesion, t.codigo, desc, QString());
    t.banco = ast::ValidaCuentaBanco(e.sesion, t.codigo, codigo, QString(), desc);
    t.cpteCliente = vb::sameText(t.codigo, QStringLiteral("NC")) || vb::sameText(t.codigo, QStringLiteral("CB"));
    t.cpteProveedor = vb::sameText(t.codigo, QStringLiteral("PG")) || vb::sameText(t.codigo, QStringLiteral("NCC"));
    return t;
}

bool en(int c, std::initializer_list<int> lista)
{
    for (int x : lista)
        if (x == c)
            return true;
    return false;
}

// Moves the view down by one row when the current cell ends below the grid. With a height of 300,
// a cell at 290 that is 20 high ends at 310, so the top row advances by one.
void scroll(EstadoTotales& e)
{
    auto& g = e.p.MSFlexGrid2;
    if (g.Height() < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
}

} // namespace

int MaxLengthColumna(int Columna)
{
    // The limit 8 is the last index of kColumnas and is repeated in TextPropiedades; a new column
    // needs all three changed. Outside the range the answer is 0, the same value as for no limit.
    if (Columna < 0 || Columna > 8)
        return 0;
    return kColumnas[Columna].largo;
}

void TextPropiedades(EstadoTotales& e, Control& Texto, int Columna)
{
    // The boxes are told apart by address, so the caller must pass the form's own control and not
    // a copy.
    if (&Texto != &e.txtEdit2 && &Texto != &e.TxtAux1 && &Texto != &e.TxtAux2)
        return;
    // Cleared before the range test, so that a column beyond 8 does not keep the field and tag of
    // the column visited before.
    Texto.DataField.clear();
    Texto.Tag.clear();
    if (Columna < 0 || Columna > 8)
        return;
    Texto.DataField = QString::fromLatin1(kColumnas[Columna].campo);
    Texto.Tag = QString::fromLatin1(kColumnas[Columna].tag);
}

EdicionCelda CeldaEditable(EstadoTotales& e, int fila, int columna)
{
    auto& g = e.p.MSFlexGrid2;
    const TipoFila t = tipoFila(e, fila);
    // Val gives 0 for an empty text, so an empty currency and currency 1 both count as local,
    // while 2 is foreign.
    const bool extranjera = vb::Val(g.TextMatrix(fila, colp::Moneda)) > 1;
    const bool saldada = g.TextMatrix(fila, colp::Observaciones).startsWith(QLatin1Char('@'));
    const bool comoEfectivo = t.efectivo || t.tarjeta;
    if (!e.p.pEsProveedores.interno()) {
        if (en(columna, {1, 3}))
            return EdicionCelda::NoEditable;
        if (comoEfectivo && en(columna, {8, 5, 4, 6, 2}))
            return EdicionCelda::NoEditable;
        if (t.cpteCliente && en(columna, {8, 4}))
            return EdicionCelda::NoEditable;
    } else {
        if (en(columna, {1, 3, 15}))
            return EdicionCelda::NoEditable;
        if (comoEfectivo && en(columna, {8, 5, 4, 6, 2}))
            return EdicionCelda::NoEditable;
        // A row that is both cheque and bank account keeps these columns open.
        if (t.cheque && !t.banco && en(columna, {7, 6, 8}))
            return EdicionCelda::NoEditable;
        if (t.cpteProveedor && en(columna, {8, 4}))
            return EdicionCelda::NoEditable;
    }
    // Reached only when the rules above left the amount open: on the supplier side a cheque
    // without bank account answers NoEditable even in foreign currency, so the cursor stays.
    if (columna == colp::Importe && (extranjera || saldada))
        return EdicionCelda::Salta;
    return EdicionCelda::Editable;
}

void SiguienteFila(EstadoTotales& e)
{
    auto& g = e.p.MSFlexGrid2;
    if (g.Row() < g.Rows() - 1) {
        g.setRow(g.Row() + 1);
    } else {
        // The row must exist before it becomes current. With 5 rows and row 4 current, the grid
        // grows to 6 rows and row 5 is selected.
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
    }
    g.setCol(0);
}

// Only works out the target; it neither moves the cursor nor adds a row, so filaNueva may lie one
// past the last row. EditKeyCode sees the changed row and calls SiguienteFila.
void SiguienteCelda(EstadoTotales& e, int fila, int columna, int& filaNueva, int& columnaNueva)
{
    auto& g = e.p.MSFlexGrid2;
    const TipoFila t = tipoFila(e, fila);
    auto proximaFila = [&] {
        filaNueva = fila + 1;
        columnaNueva = 0;
    };
    filaNueva = fila;
    switch (columna) {
    case colp::Clearing:
        proximaFila();
        break;
    case colp::Cpte:
        // Cash and card rows jump straight to the amount because CeldaEditable closes the bank,
        // series, number, due date and clearing columns for them.
        columnaNueva = (t.efectivo || t.tarjeta) ? colp::Importe : colp::CodBco;
        break;
    case colp::CodBco:
        columnaNueva = colp::Serie;
        break;
    case colp::Numero:
        columnaNueva = t.cpteCliente ? colp::Importe : colp::Vencimiento;
        break;
    case colp::Importe:
        // For these rows the amount is the last cell of the walk, since clearing is closed to them
        // on the customer side.
        if (t.cpteCliente || t.efectivo || t.tarjeta)
            proximaFila();
        else
            columnaNueva = colp::Clearing;
        break;
    default:
        columnaNueva = columna + 1;
        break;
    }
    (void)g;
}

void MsflexGridEdt(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii)
{
    conTrampa(e, QStringLiteral("MSFLEXGRIDEDT"), [&] {
        auto& g = e.p.MSFlexGrid2;
        const EdicionCelda que = CeldaEditable(e, g.Row(), g.Col());
        if (que == EdicionCelda::NoEditable)
            return;
        if (que == EdicionCelda::Salta) {
            const bool extranjera = vb::Val(g.TextMatrix(g.Row(), colp::Moneda)) > 1;
            SiguienteFila(e);
            if (extranjera && !e.p.pEsProveedores.interno() && e.p.pEsFacturaContado.interno())
                MediosPagoDefault(e, ep);
            return;
        }
        ep.edLeft = g.Left() + g.CellLeft();
        ep.edTop = g.Top() + g.CellTop();
        ep.edWidth = g.CellWidth();
        ep.edHeight = g.CellHeight();
        // The covered cell is remembered because the grid's current cell may have changed by the
        // time the text is stored.
        ep.edFila = g.Row();
        ep.edColumna = g.Col();
        // A new edit must not inherit the acceptance of the previous one, or GrabaEditor could
        // skip the check.
        ep.edValidado = false;
        e.txtEdit2.Visible = true;
        TextPropiedades(e, e.txtEdit2, g.Col());
        // A space (32) opens the box with the cell's text and a selection start of 1000, beyond
        // the longest limit of 200. Key 53 opens it with "5" and the start at 1, after that
        // character. A negative key opens it empty.
        if (KeyAscii >= 0 && KeyAscii <= 32) {
            e.txtEdit2.Text = g.TextMatrix(g.Row(), g.Col());
            ep.edSelStart = 1000;
        } else {
            e.txtEdit2.Text = KeyAscii < 0 ? QString() : QString(QChar(KeyAscii));
            ep.edSelStart = 1;
        }
        scroll(e);
        foco(e, QStringLiteral("txtEdit2"));
    });
}

bool GrabaEditor(EstadoTotales& e, EstadoPagos& ep, int fila, int columna)
{
    if (!e.txtEdit2.Visible)
        return true;
    // Text already accepted by txtEdit2_KeyDown is not checked twice; if it differs by even one
    // character from the accepted text, it is checked again.
    if (!ep.edValidado || ep.edTextoValidado != e.txtEdit2.Text) {
        TextPropiedades(e, e.txtEdit2, columna);
        e.mTextoActivo = &e.txtEdit2;
        CampoValida(e, e.txtEdit2);
        if (e.mErrorCampo)
            return false;
    }
    auto& g = e.p.MSFlexGrid2;
    // Row 0 and cells outside the grid are not written, but the editor still closes and the answer
    // is true.
    if (fila >= 1 && fila < g.Rows() && columna >= 0 && columna < g.Cols())
        g.setTextMatrix(fila, columna, e.txtEdit2.Text);
    e.txtEdit2.Visible = false;
    ep.edValidado = false;
    return true;
}

void EditKeyCode(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift)
{
    (void)Shift;
    conTrampa(e, QStringLiteral("EditKeyCode"), [&] {
        auto& g = e.p.MSFlexGrid2;
        // The grid takes the focus and its focus event writes the editor's text
        // into the edited cell before the current cell moves.
        auto enfocaGrilla = [&] {
            // The direct call covers the case where no focus event was processed. If the event has
            // already stored the text, the box is hidden and the second call only resets its
            // properties.
            foco(e, QStringLiteral("MSFlexGrid2"));
            if (ep.procesarEventos)
                ep.procesarEventos();
            MSFlexGrid2_GotFocus(e, ep);
        };
        switch (KeyCode) {
        case 13: {
            enfocaGrilla();
            // A box still open means the text was refused, so the cursor must stay on its cell.
            if (e.txtEdit2.Visible)
                break;
            int fila = 0;
            int columna = 0;
            SiguienteCelda(e, g.Row(), g.Col(), fila, columna);
            if (fila != g.Row())
                SiguienteFila(e);
            else
                g.setCol(columna);
            break;
        }
        case 27:
            // Hidden before the grid takes the focus; otherwise the grid's focus handler would
            // store the abandoned text.
            e.txtEdit2.Visible = false;
            ep.edValidado = false;
            foco(e, QStringLiteral("MSFlexGrid2"));
            break;
        case 38:
            enfocaGrilla();
            if (!e.txtEdit2.Visible && g.Row() > g.FixedRows())
                g.setRow(g.Row() - 1);
            break;
        case 40:
            enfocaGrilla();
            // Unlike Enter, Down stops at the last row without appending one, and it goes to
            // column 0, while Up keeps the column.
            if (!e.txtEdit2.Visible && g.Row() < g.Rows() - 1)
                g.setCurrentCell(g.Row() + 1, 0);
            break;
        default:
            break;
        }
        scroll(e);
    });
}

void MsflexKey(EstadoTotales& e, EstadoPagos& ep, int& KeyCode)
{
    (void)ep;
    conTrampa(e, QStringLiteral("MSFlexGrid1_KeyDown"), [&] {
        auto& g = e.p.MSFlexGrid2;
        if (KeyCode == 46)
            PagoCpteMPVaciaLinea(e, g.Row());
        else if (KeyCode == 45)
            g.AddItem(QString(), g.Row() + 1);
    });
}

// ---- grid events

void MSFlexGrid2_EnterCell(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    if (MovimientoInterno::enCurso())
        return;
    e.mTextoActivo = &e.txtEdit2;
    TextPropiedades(e, e.txtEdit2, e.p.MSFlexGrid2.Col());
}

void MSFlexGrid2_LeaveCell(EstadoTotales& e, EstadoPagos& ep)
{
    if (MovimientoInterno::enCurso() || !e.txtEdit2.Visible)
        return;
    // The cashier left the cell with the editor open: its text reaches the
    // cell only when the validator takes it; otherwise the cell keeps its value.
    if (!GrabaEditor(e, ep, ep.edFila, ep.edColumna)) {
        e.txtEdit2.Visible = false;
        ep.edValidado = false;
    }
}

void MSFlexGrid2_GotFocus(EstadoTotales& e, EstadoPagos& ep)
{
    auto& g = e.p.MSFlexGrid2;
    if (!e.txtEdit2.Visible) {
        TextPropiedades(e, e.txtEdit2, g.Col());
        e.mTextoActivo = &e.txtEdit2;
        return;
    }
    if (GrabaEditor(e, ep, ep.edFila, ep.edColumna)) {
        TextPropiedades(e, e.txtEdit2, g.Col());
        e.mTextoActivo = &e.txtEdit2;
        bool lerror = false;
        // Totals are taken after the store so that they include the new text.
        ObtieneTotales(e, lerror);
    } else {
        // Refused: the editor stays open with what was typed.
        foco(e, QStringLiteral("txtEdit2"));
    }
}

void MSFlexGrid2_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift)
{
    (void)Shift;
    MsflexKey(e, ep, KeyCode);
    TextPropiedades(e, e.txtEdit2, e.p.MSFlexGrid2.Col());
    e.mTextoActivo = &e.txtEdit2;
    e.txtEdit2.Text = vb::Trim(e.txtEdit2.Text);
}

void MSFlexGrid2_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii)
{
    TextPropiedades(e, e.txtEdit2, e.p.MSFlexGrid2.Col());
    // Works on a copy, so the caller's key code stays as it came.
    int tecla = KeyAscii;
    MsflexGridEdt(e, ep, tecla);
}

void MSFlexGrid2_DblClick(EstadoTotales& e, EstadoPagos& ep)
{
    int espacio = 32;
    MsflexGridEdt(e, ep, espacio);
    e.mTextoActivo = &e.txtEdit2;
    TextPropiedades(e, e.txtEdit2, e.p.MSFlexGrid2.Col());
}

// ---- editor events

void txtEdit2_GotFocus(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    e.txtEdit2.BackColor = e.sesion.configuracion().gColorFondo;
    e.txtEdit2.ForeColor = e.sesion.configuracion().gColorLetra;
    e.mTextoActivo = &e.txtEdit2;
    TextPropiedades(e, e.txtEdit2, ep.edColumna);
}

void txtEdit2_LostFocus(EstadoTotales& e, EstadoPagos& ep)
{
    (void)ep;
    e.txtEdit2.BackColor = ColorBlanco;
    e.txtEdit2.ForeColor = ColorNegro;
}

void txtEdit2_KeyDown(EstadoTotales& e, EstadoPagos& ep, int& KeyCode, int Shift)
{
    (void)Shift;
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    // Escape abandons the edit: nothing is checked and nothing reaches the row
    // (the amount check would write column 7 on its own).
    if (KeyCode == 27) {
        int tecla = KeyCode;
        EditKeyCode(e, ep, tecla, 0);
        return;
    }
    TextPropiedades(e, e.txtEdit2, e.txtEdit2.Visible ? ep.edColumna : e.p.MSFlexGrid2.Col());
    e.mTextoActivo = &e.txtEdit2;
    CampoValida(e, e.txtEdit2);
    // Read before EditKeyCode, whose focus handling resets DataField to the grid's current column.
    const QString campo = e.txtEdit2.DataField;
    if (!e.mErrorCampo) {
        // Set before EditKeyCode so that GrabaEditor, reached through the grid's focus handler,
        // accepts this text without a second check.
        ep.edValidado = true;
        ep.edTextoValidado = e.txtEdit2.Text;
        int tecla = KeyCode;
        EditKeyCode(e, ep, tecla, 0);
    }
    if (vb::sameText(campo, QStringLiteral("MP_IMPORTE")))
        MediosPagoDefault(e, ep);
}

void txtEdit2_KeyPress(EstadoTotales& e, EstadoPagos& ep, int& KeyAscii)
{
    (void)KeyAscii;
    TextPropiedades(e, e.txtEdit2, e.txtEdit2.Visible ? ep.edColumna : e.p.MSFlexGrid2.Col());
    e.mTextoActivo = &e.txtEdit2;
}

} // namespace pagos
