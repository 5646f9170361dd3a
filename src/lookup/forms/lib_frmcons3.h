#pragma once
// The lookup list window: the rows of a statement with one column and one
// search box per field, where the operator finds a row by typing, narrows the
// statement with F5, sorts by a column, ticks rows or enters quantities and
// accepts or cancels. The public variables are those of VentanaConsulta, the
// lookup request's view of the window; the rows live in an engine-side model
// (lista_consulta::ModeloLista) that the view only shows.

#include "lookup/lista_consulta_modelo.h"
#include "lookup/ventana_consulta.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeView;

namespace CorvPrint2 { class Progreso; }
namespace platform::db { class RowReader; }

// The view's window on the engine-side rows: the rows read so far, and the next
// batch read when the view scrolls past the last of them.
class ListaConsultaQtModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListaConsultaQtModelo(lista_consulta::ModeloLista& datos, QObject* parent = nullptr);
    ~ListaConsultaQtModelo() override;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : mostradas_; }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && datos_.quedanFilas(); }
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : datos_.columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setCheckBoxes(bool on) { checkBoxes_ = on; }
    bool checkBoxes() const { return checkBoxes_; }
    // Everything changed (a load, a sort, the ticks of every row).
    void reiniciar()
    {
        beginResetModel();
        mostradas_ = datos_.filasLeidas();
        endResetModel();
    }
    void filaCambiada(int fila);

private:
    lista_consulta::ModeloLista& datos_;
    // The rows the view was told of: the engine reads more (a search, a row asked for by
    // number) and tells this model, which tells the view.
    int mostradas_ = 0;
    bool checkBoxes_ = false;
    // A thumbnail is read from its file once for the life of the window.
    mutable QHash<QString, QIcon> ImageArticulos;
};

class Lib_FrmCons3 : public QDialog, public VentanaConsulta {
    Q_OBJECT
public:
    // Starts a program of the suite ("SHELL:" + name) with an additional
    // parameter, as the program's launcher does; the result is not looked at.
    using Lanzador = std::function<void(const QString& programa, const QString& parametro, std::int32_t& resultado)>;

    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- VentanaConsulta
    void Cargar() override;
    void MostrarModal() override;
    void Descargar() override;
    void DesmarcaFilas() override;
    void PoneTitulo(const QString& Titulo) override;
    void OcultaNuevaBusqueda() override;
    void ListaConChecks(bool Checks) override;
    void ColumnaUnica(const QString& Titulo) override;
    void AgregaFila(const QString& Texto, bool Marcada) override;
    int AnchoPantalla() const override;
    void PoneAncho(int Twips) override;

    // The launcher "N&uevo" starts the table's maintenance program with.
    Lanzador MenuExes;

    // ---- public methods
    int Busqueda(int Clave, const QString& QueValor);
    int IndiceColumna(const QString& Columna) const { return datos_.IndiceColumna(Columna); }
    void Encolumnar();
    void CalcularAncho();

    // ---- the load and the event handlers, callable as the events call them
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmbSearch_GotFocus(int Index);
    void CmbSearch_LostFocus(int Index);
    void CmbSearch_Change(int Index);
    void CmbSearch_KeyDown(int Index, int& KeyCode, int Shift);
    void ListView1_ColumnClick(int Columna);
    void ListView1_KeyDown(int& KeyCode, int Shift);
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();

    // ---- controls, named as the form names them
    QLabel* Label1 = nullptr;
    QPushButton* CmdNuevo = nullptr;
    QPushButton* CmdTodos = nullptr;
    QWidget* picFields = nullptr;
    QScrollBar* HScroll1 = nullptr;
    std::vector<QComboBox*> CmbSearch;
    QTreeView* ListView1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    // ---- what the tests and the request read
    const lista_consulta::ModeloLista& filas() const { return datos_; }
    bool cargado() const { return cargado_; }
    // 0-based row selected in the list, -1 when none.
    int filaSeleccionada() const;
    void seleccionaFila(int fila);
    const QString& tabla() const { return mTabla; }
    const QString& sqlOriginal() const { return mSqlOriginal; }
    bool ordenDescendente() const { return ordenDescendente_; }
    int columnaOrden() const { return columnaOrden_; }
    int indiceBusqueda() const { return mIndiceBusqueda; }
    // Where the widths are remembered; the program's data folder unless a test says otherwise.
    QString rutaAnchos;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void asegurarCargado();
    QComboBox* nuevaCajaBusqueda(int indice);
    // Reads the first rows: a batch, or every row when the list ticks or sorts them at once.
    void Leer(int Cdesde, int Cuantas);
    void LeeAnchosColumnas();
    void GrabaAnchosColumnas();
    void ubicarCajas();
    // Narrows the columns to the list's width as far as their titles and rows allow.
    void ajustaColumnasAlAncho();
    void buscarF5(int indice);
    void agregarAlBuscador(const QString& texto, bool borrarUltimo = false);
    void cambiarCantidad(int KeyCode, int Shift);
    void informarFaltante();
    int pxDeLetras(int letras) const;
    lista_consulta::OpcionesCarga opciones() const;

    lista_consulta::ModeloLista datos_;
    ListaConsultaQtModelo* modelo_ = nullptr;
    bool cargado_ = false;
    bool cargando_ = false;
    // The statement's rows, from its opening during the load until the columns are made.
    std::unique_ptr<platform::db::RowReader> mLector;

    // ---- private state of the form
    bool mEsArticulos = false;
    bool mConImagenes = false;
    QString mSufijoMiniaturas;
    QString mTabla;
    QString mSqlOriginal;
    QString mSqlCuerpo;
    QString mSqlCola;
    int mIndiceBusqueda = 0;
    bool pantallaCompleta_ = false;   // "ConsultaArtPCompleta" with thumbnails on
    int columnaOrden_ = 0;
    // The list opens in ascending order; each click on a title flips it.
    bool ordenDescendente_ = false;
    // An option list (no statement): one column of texts the caller gives.
    bool listaDeOpciones_ = false;
    // The width an option list needs to show its column and its rows whole.
    int anchoOpciones() const;
};

// Installs the real lookup windows into the session's factory, with the
// launcher "N&uevo" starts programs through.
class Session;
void InstalaVentanasConsulta(Session& s, Lib_FrmCons3::Lanzador lanzador);
