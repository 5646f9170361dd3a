#pragma once
// In-place editing of the three detail grids, without a window: which cell an
// editor may open on, what the editor takes from its column, what a confirming
// key does (validate, commit the text into the cell, move to the next cell the
// line needs or to a new line) and what the grid's own keys do to whole lines.
//
// The window (FrmMvVentas) owns the widgets: it copies the editor's text in,
// calls these routines and then places, shows or hides the editor as the
// voucher object says (`CampoVenta::Visible`). Tests drive the same routines
// with a voucher object alone.

#include "sales/comprobante_venta.h"

#include <QString>
#include <functional>

namespace platform { class FlexGridModel; }

namespace ventas {

// The three editable grids, by the number in their name.
enum class Grilla { Tareas = 1, Articulos = 2, Otros = 3 };

// Text colour that marks a closed cell (white).
inline constexpr int kCeldaCerrada = 0xFFFFFF;

// What a grid key asks of the window after the line work.
enum class AccionTecla { Ninguna, SalirDeGrilla };

class EdicionGrilla {
public:
    explicit EdicionGrilla(ComprobanteVenta& cpte);

    // ---- screen state the voucher object does not keep
    bool mHabilitaGrid = false;              // HabilitaGridTPV = "SI"
    bool mCantidadesFijas = false;           // codes and quantities fixed by the source document
    bool mRemitoEnReparto = false;           // loaded from a delivery note of a delivery run
    bool mPermiteModificarPrecio = true;     // user right V_ModificaPrecio
    bool mPermiteDescuentos = true;          // user right V_Descuentos
    bool mSeleccionMultiple = false;         // the lookup feeds a multiple selection
    double mTotalUnidades = 0;               // units of the article lines last counted

    // Unit coefficient of the current article line; the article-line routines
    // plug theirs in (nothing by default).
    std::function<void()> ObtieneCoeficienteEquivalencia;
    // Article information labels of the current line (nothing by default).
    std::function<void()> MuestraMarca;

    // ---- grids and editors
    platform::FlexGridModel& grilla(Grilla g) const;
    CampoVenta& editor(Grilla g) const;
    // The grid an editor name serves ("TxtEdit", "txtEdit2", "txtEdit3"), any case.
    static bool grillaDeEditor(const QString& nombre, Grilla& g);

    // Data field, tag and maximum length of the editor for the grid's current column.
    void Vincula(Grilla g);
    // Whether the data field of a cell holds a number (the key filter's kind).
    static bool CampoNumerico(const QString& dataField);

    // ---- opening an editor
    // Whether the editor may open on the grid's current cell (switch, locks,
    // closed cells, column rules per grid, mode and right).
    bool CeldaAbierta(Grilla g) const;
    // Opens the editor over the current cell: its text is the cell's for a
    // control code or blank (0-32), else the typed character; bound to the
    // column and shown (Visible). KeyAscii must have passed the key filter.
    // False when the cell stays closed. Refreshes the voucher total.
    bool AbreEditor(Grilla g, int KeyAscii);

    // ---- confirming keys
    // The editor's KeyDown: a navigation key validates the editor; an accepted
    // value goes on to EditKeyCode. False when the key was not handled or the
    // value was refused (the editor stays open).
    bool TeclaEditor(Grilla g, int KeyCode, int Shift);
    // The same key for a caller outside the voucher, which does not read the
    // voucher's flag: true when the key was taken and nothing was refused on
    // the way, the move after the commit included. A refusal raises mHayError
    // as well; a key the editor does not take leaves it down.
    [[nodiscard]] bool ConfirmaConTecla(Grilla g, int KeyCode, int Shift);
    // Commits the editor (Enter, Up, Down) or closes it unchanged (Esc) and moves.
    void EditKeyCode(Grilla g, int KeyCode, int Shift);
    // Next line; on the last line a new one when the limit allows. False: the
    // key handling ends there (locked detail or line limit).
    bool SiguienteFila(Grilla g, int KeyCode);
    void FilaAnterior();
    // The first column after an article code (measures, unit or quantity).
    void ColumnaTrasCodigo();
    // Writes the editor's text into the current cell and hides it (the grid's GotFocus).
    void Confirma(Grilla g);

    // ---- grid keys (Delete, Insert, End)
    AccionTecla MsflexKey(Grilla g, int KeyCode);

    // ---- status and total
    // The running total of the three grids into pantalla.LblTotal (and the screen's status bar).
    void RefrescaTotal();
    // Item lines and units into panels 2 and 3 ("Items: ", "Uds: ").
    void CuentaItems(const QString& rotuloItems, bool conUnidades);
    // Item count of the three grids; writes mTotalUnidades.
    std::int64_t Items();

    // The printed-line limit of the type and letter, checked as one more line;
    // CantLineas gets the configured limit (0 none).
    bool CabeOtraLinea(std::int32_t& CantLineas);
    // The message of a line over the limit (the one Insert shows).
    void AvisoLimiteLineas(std::int32_t CantLineas) const;

private:
    AccionTecla msflexKey(Grilla g, int KeyCode);
    void editKeyCode(Grilla g, int KeyCode, int Shift);
    void refrescaTotal();
    bool esCuentaYOrden() const;
    bool tieneCodigo(const platform::FlexGridModel& g) const;
    void muevePorArticulos(int KeyCode, bool& fin);
    void reglaCantidad(bool& fin);
    void colorLargo();
    bool esMadTirasOHojas(const QString& unidad) const;

    ComprobanteVenta& c_;
};

} // namespace ventas
