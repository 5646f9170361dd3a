#pragma once
// The lot, serial and position entry of one article line: what the two entry
// windows do, kept here without widgets so that the requests can run the
// stock choice without showing anything and tests can drive every rule. The
// windows (stock/forms) show these objects' grid and editor and pass the
// operator's keys in; the requests of ClsCmnCptes reach the windows through
// the session's VentanasLotes, handed in by the program at start-up.

#include "platform/grid/flex_grid_model.h"

#include <QString>
#include <functional>
#include <vector>

class Session;

// The floating cell editor as the entry logic sees it: the window keeps its
// text box in step with it.
struct EditorCelda {
    QString Text;
    QString DataField;
    QString Tag;
    int MaxLength = 25;
    bool Visible = false;
    int Fila = -1;      // the cell it was opened over
    int Columna = -1;
};

// What both entry grids share: the grid, the editor over one of its cells,
// and the hooks the window sets to follow them.
class EntradaConEditor {
public:
    explicit EntradaConEditor(Session& s);
    virtual ~EntradaConEditor() = default;

    platform::FlexGridModel MSFlexGrid1;
    EditorCelda TxtEdit;
    QString Caption;
    QString lblArticulo;
    bool Oculto = false;          // hidden by acceptance or cancel: the modal show ends

    // The window's width of n letters "X" in twips; 120 a letter until it says otherwise.
    std::function<int(int)> AnchoX;
    // Called whenever the editor opens, closes or changes, and when the form hides.
    std::function<void()> alCambiarEditor;
    // Gives the grid the focus and lets pending window events run.
    std::function<void()> alDarFocoGrilla;
    // Enter on the last quantity of the position grid: the focus goes on to Aceptar.
    std::function<void()> alIrAAceptar;

    // A key typed on the grid (its KeyAscii): opens the editor over the current cell.
    void MSFlexGrid1_KeyPress(int KeyAscii);
    // A key pressed in the editor: Enter, Esc, Up and Down validate and move.
    void TxtEdit_KeyDown(int KeyCode);
    // The grid got the focus or leaves a cell while the editor is open: the
    // editor's text reaches its cell only when the cell's check accepts it.
    void EscribeEditor();
    void CmdCancelar_Click();

    bool ErrorValidacion() const { return error_; }

protected:
    virtual void TextPropiedades(int Col) = 0;
    virtual bool PuedeEditar(int Col) const = 0;
    // The check of the editor's value for its cell; false after telling the operator.
    virtual bool CampoValida() = 0;
    virtual void EditKeyCode(int KeyCode) = 0;
    void avisa();
    void darFocoGrilla();
    void desplazaSiHaceFalta();
    void ajustaAnchoColumnas();
    void oculta();
    int W(int n) const { return AnchoX ? AnchoX(n) : n * 120; }

    Session& s_;
    bool error_ = false;
};

// FrmCargaLotesySeries: the serials, lots or variants of one line, typed in
// (incoming entry) or chosen from the deposit's stock (stock choice).
class CargaLotesSeries : public EntradaConEditor {
public:
    explicit CargaLotesSeries(Session& s);

    QString Articulo, ArticuloDescripcion, Deposito, IdDeposito;
    double Cantidad = 0;
    bool EsSerie = false, EsLote = false, EsTalle = false, EsSerieYLote = false;
    bool EsConsultaDeSerieLote = false;
    bool MostrarForm = false;
    QString SeriesAnteriores, LotesAnteriores;
    QString Series, Lotes;
    QString SeriesExistentes, LotesExistentes;

    void CargaDatos();
    void CmdAceptar_Click();
    void Toolbar1_ButtonClick(int Index);
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;
    void CompletaTodoIgual();

    // The row key of a data row: lot, char 255, serial (trimmed).
    QString ClaveFila(int Fila) const;

protected:
    void TextPropiedades(int Col) override;
    bool PuedeEditar(int Col) const override;
    bool CampoValida() override;
    void EditKeyCode(int KeyCode) override;

private:
    void InicializaGrid();
    void VerificaAnteriores();
    void VerificaExistenciasEnGrilla();
    void ProponeCantidades();
    void CompletaCantidades();
    QString ListaColumna(int Col, bool Claves) const;
    bool SerieAsterisco = false;
};

// FrmLoteyPosicion: the line's quantity spread over the warehouse positions
// (and lots) that hold stock in the deposit, plus the deposit's own balance.
class LoteyPosicion : public EntradaConEditor {
public:
    explicit LoteyPosicion(Session& s);

    QString Deposito, IUNIDAD, Articulo, ArticuloDescripcion;
    double Cantidad1 = 0;
    bool EsPosicion = false, EsLote = false, EsPosicionYLote = false;
    bool EsConsultaDePosicionLote = false;
    bool MostrarForm = false;
    QString PosicionesAnteriores, LotesAnteriores;
    QString Posiciones, Lotes;

    void CargaDatos();
    void CmdAceptar_Click();
    void Toolbar1_ButtonClick(int Index);
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;

    // The data row of the deposit's own balance; -1 when there is none.
    int FilaDeposito() const { return filaDeposito_; }

protected:
    void TextPropiedades(int Col) override;
    bool PuedeEditar(int Col) const override;
    bool CampoValida() override;
    void EditKeyCode(int KeyCode) override;

private:
    void InicializaGrid();
    void VerificaAnteriores();
    void CargaFilas(bool ConLote);
    void AgregaFilaDeposito(bool Siempre);
    void CompletaCantidades();
    bool CuentaSeriesYLotes(std::vector<QString>& Pos, std::vector<QString>& Cant, std::vector<QString>& Lot);
    int filaDeposito_ = -1;
};

// How the requests show the two windows: each call makes the window over the
// given object, shows it modally and unloads it. Until the program installs
// them a request is answered as a cancel.
struct VentanasLotes {
    std::function<void(CargaLotesSeries&)> CargaLotesySeries;
    std::function<void(LoteyPosicion&)> LoteyPosicion;
};
void InstalaVentanasLotes(Session& s, VentanasLotes ventanas);
VentanasLotes& ventanasLotes(Session& s);

// Leading-number reading of a cell: digits and one point, a leading sign;
// reading stops at the first other character; empty gives 0.
double NumeroInicial(const QString& texto);
// A number as the form writes it into a cell.
QString TextoNumero(double valor);
