/*
 * Runs the statement held in sql and lists its rows under one search box per column, so that the
 * operator can accept one row or, with ticks, several. Form_Load opens the reader, Encolumnar
 * hands it to datos_, and Leer reads either every row or a first batch that grows as the view
 * scrolls. The rows live in datos_; ListaConsultaQtModelo only shows them, so a change to datos_
 * is followed by reiniciar or filaCambiada. Callers set sql, CheckBoxes and the other inputs
 * before the load, and read Valores and ValorDevuelto once the dialog has closed.
 */
#include "lookup/forms/lib_frmcons3.h"
#include "lookup/forms/panel_articulos_similares.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "lookup/archivos.h"
#include "lookup/lista_consulta.h"
#include "lookup/lista_consulta_anchos.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "platform/db/row_reader.h"
#include "platform/os/paths.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/twips.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <vector>

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vbkey = platform::ui::vbkey;

namespace {

constexpr int ErrorListaSinElemento = 35613;
// Raised by cambiarCantidad when the list has no quantity column or no row is selected.
constexpr int ValorInvalido = 380;
constexpr int TeclaF12 = 123;
// A fill this long shows the progress window; shorter ones are over before it could be read.
constexpr int FilasConProgreso = 20000;
constexpr int PasoProgreso = 10000;

// Serves both as the form's object name and as the name given to the dialog service, so the two
// cannot drift apart.
const QString TipoFormulario = QStringLiteral("Lib_FrmCons3");

// Reads a yes/no setting: " si " and "SI" are true, while an empty text, "S" or "1" is false.
bool esSi(const QString& v)
{
    return v.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// The load's error trap: 35613 is passed over, every other error goes to the
// general error handler with "FORM_LOAD".
platform::ErrorReporter reportadorCarga()
{
    // The session is looked up when an error arrives, not when the reporter is made.
    return [](const VbError& e, const QString& rutina) -> int {
        if (e.Number() == ErrorListaSinElemento)
            return mr::Ignore;
        return ModGlobal::ManejaError(Session::actual(), e, std::nullopt, rutina);
    };
}

// Null while no session is installed or it has no dialog service; the callers test for it and go
// without the dialog.
platform::ui::DialogService* dialogos()
{
    return Session::instalada() ? Session::actual().services.dialogs.get() : nullptr;
}

// The maintenance program of a table and its additional parameter, for "N&uevo".
std::pair<QString, QString> programaDeTabla(const QString& tabla)
{
    // Case and outer blanks do not count. Customers and suppliers share one program and differ
    // only in the parameter, "1" or "0"; the fallback passes the trimmed table name itself, so "
    // V_TA_RUBROS" gives SHELL:MaestroTablas with "V_TA_RUBROS".
    const QString t = tabla.trimmed();
    const auto es = [&](const char* nombre) { return t.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    if (es("VT_CLIENTES"))
        return {QStringLiteral("SHELL:MaestroCuentas"), QStringLiteral("1")};
    if (es("VT_PROVEEDORES"))
        return {QStringLiteral("SHELL:MaestroCuentas"), QStringLiteral("0")};
    if (es("V_TA_Tecnicos"))
        return {QStringLiteral("SHELL:MaestroTecnicos"), QString()};
    if (es("V_TA_VENDEDORES"))
        return {QStringLiteral("SHELL:MaestroVendedores"), QString()};
    if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS"))
        return {QStringLiteral("SHELL:MaestroArticulos"), QString()};
    // V_TA_RUBROS, V_TA_UNIDAD and every other table: the program for small tables.
    return {QStringLiteral("SHELL:MaestroTablas"), t};
}

} // namespace

// ---------------------------------------------------------------- the view's model

ListaConsultaQtModelo::ListaConsultaQtModelo(lista_consulta::ModeloLista& datos, QObject* parent)
    : QAbstractTableModel(parent), datos_(datos)
{
    // Rows read by datos_ reach the view through this callback. The insertion starts at
    // mostradas_, the first row the view does not know yet, whatever first row is reported: with
    // 50 shown and a last row of 99, rows 50 to 99 are inserted and mostradas_ becomes 100.
    datos_.alLeerFilas = [this](int, int ultima) {
        // Rows the view already has need no insertion, and Qt does not allow one whose last row
        // comes before its first.
        if (ultima < mostradas_)
            return;
        beginInsertRows(QModelIndex(), mostradas_, ultima);
        mostradas_ = ultima + 1;
        endInsertRows();
    };
}

ListaConsultaQtModelo::~ListaConsultaQtModelo()
{
    // The callback holds this model's address, so it must not stay behind in data that lives
    // longer than the model.
    datos_.alLeerFilas = nullptr;
}

void ListaConsultaQtModelo::fetchMore(const QModelIndex& parent)
{
    // The table is flat, so only the root has rows to fetch. The new rows are announced through
    // alLeerFilas, not from here.
    if (!parent.isValid())
        datos_.leerMas(lista_consulta::ModeloLista::FilasPorTanda);
}

QVariant ListaConsultaQtModelo::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int fila = index.row();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return datos_.texto(fila, col);
    case Qt::CheckStateRole:
        if (checkBoxes_ && col == 0)
            return datos_.marcada(fila) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole: {
        // A row without a colour of its own returns nothing, which leaves the view's normal text
        // colour. Otherwise the bytes are taken from the low end up: 0x0000FF gives red 255 and
        // 0xFF0000 gives blue 255.
        const std::int64_t c = datos_.color(fila);
        if (c == lista_consulta::ModeloLista::SinColor)
            return {};
        // VB colours hold red in the low byte.
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    case Qt::DecorationRole: {
        if (col != 0)
            return {};
        // The picture belongs to the row and is drawn in its first column only.
        const QString ruta = datos_.miniatura(fila);
        if (ruta.isEmpty())
            return {};
        // Icons are kept by path, because the view asks for this role at every repaint. A picture
        // replaced on disk under the same path keeps its old icon while the entry stays.
        auto it = ImageArticulos.find(ruta);
        if (it == ImageArticulos.end())
            it = ImageArticulos.insert(ruta, QIcon(ruta));
        return it.value();
    }
    default:
        return {};
    }
}

bool ListaConsultaQtModelo::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A tick is the only thing the view may change, and only in a list of ticks; other edits are
    // refused.
    if (!index.isValid() || role != Qt::CheckStateRole || !checkBoxes_)
        return false;
    // The tick belongs to the row, so the column of the index plays no part.
    datos_.setMarcada(index.row(), value.toInt() == Qt::Checked);
    filaCambiada(index.row());
    return true;
}

QVariant ListaConsultaQtModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= datos_.columnCount())
        return {};
    // rotulo changes only what the header shows. Code that needs the column's name, such as the
    // default for CampoDevuelto in CmdAceptar_Click, takes titulo.
    const lista_consulta::Columna& c = datos_.columnas()[static_cast<std::size_t>(section)];
    return c.rotulo.isEmpty() ? c.titulo : c.rotulo;
}

Qt::ItemFlags ListaConsultaQtModelo::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkBoxes_ && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void ListaConsultaQtModelo::filaCambiada(int fila)
{
    // The whole row is announced, since a change of quantity touches its cell and the tick in
    // column 0 together.
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

// ---------------------------------------------------------------- the form

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent)
{
    setObjectName(TipoFormulario);
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setSizeGripEnabled(true);
    // Measures in this form are written in twips, 1440 to the inch, and converted for this widget;
    // at 96 dots per inch 15 twips make one pixel, so 7260 by 6255 is 484 by 417.
    const platform::ui::Twips t(*this);
    resize(t.px(7260), t.px(6255));

    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: #FFC080;"));   // &H0080C0FF&
    QFont titulo(QStringLiteral("Calibri"));
    titulo.setPointSizeF(8.25);
    Label1->setFont(titulo);

    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The list scrolls sideways itself and the search boxes follow its columns.
    HScroll1->hide();

    ListView1 = new QTreeView(picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    modelo_ = new ListaConsultaQtModelo(datos_, this);
    ListView1->setModel(modelo_);
    ListView1->installEventFilter(this);
    // Qt numbers sections from 0 and ListView1_ColumnClick expects columns from 1.
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int s) { ListView1_ColumnClick(s + 1); });
    // The search boxes are separate widgets above the list, so each change of a column's width,
    // and each sideways scroll, has to move them.
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this] { ubicarCajas(); });
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ubicarCajas(); });
    connect(ListView1, &QTreeView::doubleClicked, this, [this] { CmdAceptar_Click(); });

    // The first box exists before any column does: Form_Load writes FiltroInicial into
    // CmbSearch[0] without testing for it, and Form_Resize takes the height of the boxes from it.
    nuevaCajaBusqueda(0);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    Frame1->resize(width(), t.px(735));
    for (QPushButton* b : {CmdAceptar, cmdCancelar, CmdNueva}) {
        b->resize(t.px(1815), t.px(495));
        b->move(0, t.px(120));
        // A button with auto-default takes Enter whenever it has the focus. Of these three only
        // CmdAceptar gets it back below, so Enter on the other two still goes to the dialog's
        // default button.
        b->setAutoDefault(false);
    }
    CmdAceptar->setAutoDefault(true);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });

    // LeeAnchosColumnas reads this path at the load and GrabaAnchosColumnas writes it at the
    // unload.
    rutaAnchos = lista_consulta::RutaAnchosColumnas();
    // A click on an article row shows that article's equivalents over the list.
    InstalaPanelSimilares(*this);
}

Lib_FrmCons3::~Lib_FrmCons3()
{
    // The view lets go of the rows before they go: the dialog's own end still asks the header for sizes.
    ListView1->setModel(nullptr);
    // Deleted here and not left to the parent: QObject deletes its children after the form's own
    // members are gone, and the model's destructor still writes to datos_.
    delete modelo_;
    modelo_ = nullptr;
}

QComboBox* Lib_FrmCons3::nuevaCajaBusqueda(int indice)
{
    const platform::ui::Twips t(*this);
    auto* c = new QComboBox(picFields);
    c->setObjectName(QStringLiteral("CmbSearch"));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    c->resize(t.px(1815), t.px(315));
    // Both the combo box and its inner line edit carry the index, because eventFilter can receive
    // an event from either and finds the column by this property.
    c->setProperty("indice", indice);
    c->lineEdit()->setProperty("indice", indice);
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
    // This fires for text set by code as well as for typing, which is why the load and F5 raise
    // cargando_ around their own changes.
    connect(c, &QComboBox::editTextChanged, this, [this, indice] { CmbSearch_Change(indice); });
    // The vector grows to reach the index, and any gap is filled with null. Encolumnar adds boxes
    // in ascending order, so no gap stays.
    if (static_cast<int>(CmbSearch.size()) <= indice)
        CmbSearch.resize(static_cast<std::size_t>(indice) + 1, nullptr);
    CmbSearch[static_cast<std::size_t>(indice)] = c;
    // Tab goes from each box to the next, which requires the box before this one to exist already.
    if (indice > 0)
        setTabOrder(CmbSearch[static_cast<std::size_t>(indice) - 1], c);
    return c;
}

void Lib_FrmCons3::asegurarCargado()
{
    if (!cargado_)
        Cargar();
}

void Lib_FrmCons3::Cargar()
{
    if (cargado_)
        return;
    // Set before the load runs, so that a call to asegurarCargado from within the load does not
    // start a second one.
    cargado_ = true;
    Form_Load();
}

void Lib_FrmCons3::MostrarModal()
{
    // The load comes first because it fills the list and may already select a row through
    // FiltroInicial; that row is kept, and the first row is taken only when none is selected.
    asegurarCargado();
    // The window opens with the focus in the first search box, so that what
    // the cashier types searches the list. Without it the window manager's
    // activation gives the focus to the first button of the window, "Nuevo".
    if (!CmbSearch.empty() && CmbSearch[0] && CmbSearch[0]->isEnabled())
        CmbSearch[0]->setFocus(Qt::OtherFocusReason);
    // The list stands on its first row, as an empty search text leaves it:
    // Enter as the window opens takes the row shown marked, not nothing.
    if (filaSeleccionada() < 0 && !datos_.vacia())
        seleccionaFila(0);
    // Without a dialog service the form stays loaded but is not shown, and the call returns at
    // once.
    if (platform::ui::DialogService* d = dialogos())
        d->showModal(*this, TipoFormulario);
}

void Lib_FrmCons3::Descargar()
{
    if (!cargado_)
        return;
    // The unload runs while the columns are still there, since it saves their widths. Once
    // cargado_ is false, the next Cargar runs the whole load again.
    Form_Unload();
    cargado_ = false;
    hide();
}

void Lib_FrmCons3::DesmarcaFilas()
{
    datos_.setTodasMarcadas(false);
    modelo_->reiniciar();
}

void Lib_FrmCons3::PoneTitulo(const QString& Titulo)
{
    setWindowTitle(Titulo);
}

void Lib_FrmCons3::OcultaNuevaBusqueda()
{
    CmdNueva->hide();
    // Form_Resize places the two remaining buttons differently when CmdNueva is hidden, so the
    // layout is redone at once.
    Form_Resize();
}

void Lib_FrmCons3::ListaConChecks(bool Checks)
{
    // This switches only the ticks shown by the view. Accepting and loading read the CheckBoxes
    // field, and a load copies that field over this setting.
    modelo_->setCheckBoxes(Checks);
    modelo_->reiniciar();
    // "Marcar" inverts ticks: only a list of ticks has any.
    CmdTodos->setVisible(Checks);
    Form_Resize();
}

void Lib_FrmCons3::ColumnaUnica(const QString& Titulo)
{
    // An option list has no statement: its one column and its rows come from
    // the caller. It has no table either, so nothing for "Nuevo" to maintain;
    // its one column fills the list, which never scrolls sideways.
    listaDeOpciones_ = true;
    datos_.limpiar();
    datos_.agregarColumna(Titulo);
    modelo_->reiniciar();
    CmdNuevo->hide();
    ListView1->header()->setStretchLastSection(true);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Form_Resize();
}

void Lib_FrmCons3::AgregaFila(const QString& Texto, bool Marcada)
{
    // Rows have to be added after the load: Form_Load empties the list even when there is no
    // statement.
    datos_.agregarFila(Texto, Marcada);
    modelo_->reiniciar();
}

int Lib_FrmCons3::AnchoPantalla() const
{
    // The full width of the screen, in twips, including any part a task bar takes; 1024 pixels are
    // assumed when no screen is known.
    const QScreen* s = screen();
    const platform::ui::Twips t(*this);
    return s ? t.twips(s->geometry().width()) : t.twips(1024);
}

void Lib_FrmCons3::PoneAncho(int Twips)
{
    const platform::ui::Twips t(*this);
    // The width by the count of characters assumes the small letters of the
    // lists of old; the window is never narrower than its title and rows need
    // in its own letters, nor wider than the screen.
    int ancho = t.px(Twips);
    // Only an option list is fitted to its content; any other list takes the width asked for as it
    // is.
    if (listaDeOpciones_) {
        const QScreen* s = screen();
        const int pantalla = s ? s->availableGeometry().width() : 1024;
        // The title bar too: the title and the program's name, bold, and the frame's buttons.
        platform::ui::widenForTitle(*this);
        // The largest of the three needs wins and the screen caps it: 300 asked, 420 for the
        // content and a minimum of 380 give 420 on a screen of 1920. The minimum is read after
        // widenForTitle so that a raise made there counts.
        ancho = std::min(std::max({ancho, anchoOpciones(), minimumWidth()}), pantalla);
    }
    resize(ancho, height());
    Form_Resize();
}

int Lib_FrmCons3::anchoOpciones() const
{
    // Starts from the title in the header's font, then widens to the longest row read, measured in
    // the list's own font. A text of 200 pixels with a frame of 1, ticks and a scroll bar of 17
    // gives 200 + 2 + 24 + 24 + 17 = 267.
    int texto = QFontMetrics(ListView1->header()->font()).horizontalAdvance(datos_.columnas().empty()
                                                                                 ? QString()
                                                                                 : datos_.columnas().front().titulo);
    const QFontMetrics filas(ListView1->font());
    for (int i = 0; i < datos_.filasLeidas(); ++i)
        texto = std::max(texto, filas.horizontalAdvance(datos_.valorColumna(i, 0).value_or(QString())));
    // The list's frame and margins, a check box, and the room of a vertical scroll bar.
    const int lista = texto + 2 * ListView1->frameWidth() + 24 + (CheckBoxes ? 24 : 0)
                      + ListView1->verticalScrollBar()->sizeHint().width();
    return lista;
}

int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor)
{
    // The row found is counted from 1; CmbSearch_Change takes 0 or less as no match.
    return datos_.Busqueda(Clave, QueValor);
}

int Lib_FrmCons3::pxDeLetras(int letras) const
{
    // Measures a run of capital X in the list's current font, so the font must be set before
    // columns are sized with it.
    return QFontMetrics(ListView1->font()).horizontalAdvance(QString(letras, u'X'));
}

// ---------------------------------------------------------------- the load

void Lib_FrmCons3::Form_Load()
{
    Session& s = Session::actual();
    // Tells the later steps whether the statement opened. mLector cannot serve for that, because
    // Encolumnar moves it away.
    bool abierto = false;
    // Keeps CmbSearch_Change quiet while the load writes into the search boxes.
    cargando_ = true;

    // The load is a chain of steps run in order under one trap, and later steps rely on earlier
    // ones: the font before the columns are measured, the columns before the rows, the stored
    // widths before the window's width.
    ErrorTrap(QStringLiteral("FORM_LOAD"), TrapStyle::Report, reportadorCarga())
        .run({
            [&] {
                QString aux;
                // One setting gives two values: the answer switches the pictures on, and aux comes
                // back as the suffix of the thumbnails, with "0" standing in for a blank one.
                mConImagenes = esSi(ModGlobal::Cfg(Session::actual(), QStringLiteral("ConsultaArticuloConImagen"), aux));
                mSufijoMiniaturas = aux.trimmed().isEmpty() ? QStringLiteral("0") : aux;
            },
            [&] {
                // Read once per load: the layout runs at every resize.
                pantallaCompleta_ = mConImagenes && esSi(ModGlobal::Cfg(Session::actual(), QStringLiteral("ConsultaArtPCompleta")));
            },
            [&] { mEsArticulos = sql.contains(QLatin1String("articulos"), Qt::CaseInsensitive); },
            [&] {
                // Each load starts new result lists instead of clearing the old ones, so a list
                // that a caller still holds from an earlier load keeps its content.
                Valores = std::make_shared<QStringList>();
                Cantidades = std::make_shared<QStringList>();
            },
            [&] {
                datos_.limpiarFilas();
                modelo_->reiniciar();
                QFont f = ListView1->font();
                f.setBold(true);
                // Set before Encolumnar, because pxDeLetras measures the columns with this font.
                f.setPointSize(10);
                ListView1->setFont(f);
            },
            [&] {
                // Without a statement, as in an option list, the window is only positioned and the
                // remaining steps are left out.
                if (sql.trimmed().isEmpty()) {
                    CorvPrint2::PosicionarFormulario(*this, false);
                    return platform::Flow::Exit;
                }
                return platform::Flow::Next;
            },
            [&] { sql += u' '; },
            [&] { mTabla = lista_consulta::TablaDeSentencia(sql); },
            [&] {
                // Kept from the first load only. F5 rewrites sql and loads again, and
                // CmdNueva_Click comes back to this text.
                if (mSqlOriginal.isEmpty())
                    mSqlOriginal = sql;
                mSqlCuerpo = sql;
            },
            [&] {
                // The database call gets a copy, so sql keeps its text whatever is done to the
                // argument.
                QString sentencia = sql;
                s.gDB().AbrirLector(sentencia, mLector);
                // A statement the database refused was reported there; the list stays without rows.
                abierto = mLector != nullptr;
            },
            [&] { modelo_->setCheckBoxes(CheckBoxes); },
            [&] {
                if (!abierto)
                    return;
                // The columns must come first: Encolumnar gives the reader to datos_, and Leer
                // then reads the rows through datos_.
                Encolumnar();
                Leer(1, 0);
            },
            [&] {
                // Leer has read every row by now when OrdenarPorLwv is set, so the sort covers the
                // whole result.
                if (OrdenarPorLwv && abierto)
                    datos_.ordenar(columnaOrden_, ordenDescendente_);
            },
            [&] { modelo_->reiniciar(); },
            [&] {
                if (!FiltroInicial.trimmed().isEmpty())
                    CmbSearch[0]->setEditText(FiltroInicial);
            },
            [&] { LeeAnchosColumnas(); },
            [&] { CalcularAncho(); },
            [&] { CorvPrint2::PosicionarFormulario(*this, false); },
        });
    cargando_ = false;
    // The text went into the box while cargando_ was on and searched nothing; the search is made
    // here, once the rows are there.
    if (!FiltroInicial.trimmed().isEmpty())
        CmbSearch_Change(0);
}

lista_consulta::OpcionesCarga Lib_FrmCons3::opciones() const
{
    lista_consulta::OpcionesCarga op;
    op.esArticulos = mEsArticulos;
    op.conImagenes = mConImagenes;
    // Looks for either name anywhere in the statement. VT_MA_ARTICULOS contains neither, so a
    // statement on that view alone does not read the eight price names.
    op.titulosPrecio = sql.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive)
                       || sql.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
    op.checkBoxes = CheckBoxes;
    op.muestraStock = esSi(MuestraStock);
    op.arroba10 = ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0;
    op.campoDevuelto = CampoDevuelto;
    op.valoresDefault = ValoresDefault;
    op.stkNiveles = {StkNivel1, StkNivel2, StkNivel3, StkNivel4};
    // The settings are numbered from 1 and the array from 0: NOM_PCLASE1 goes to entry 0 and
    // NOM_PCLASE8 to entry 7.
    if (op.titulosPrecio) {
        for (int i = 0; i < 8; ++i)
            op.nombresPrecio[static_cast<std::size_t>(i)] = ModGlobal::Cfg(Session::actual(), QStringLiteral("NOM_PCLASE") + QString::number(i + 1));
    }
    op.sufijoMiniaturas = mSufijoMiniaturas;
    // Reading the rest of a long list (counting, sorting, a search far down) shows its progress.
    if (Session::instalada()) {
        // Shared by the callbacks below, which run long after this function has returned: the
        // first stores the row count and the second divides by it.
        auto total = std::make_shared<long>(0);
        op.empiezaAvance = [total](long filas) {
            *total = std::max(filas, 1L);
            // The session is tested again inside each callback, because reading may go on later,
            // when the view scrolls.
            if (Session::instalada())
                Session::actual().objeto<CorvPrint2::Progreso>().Iniciar(QStringLiteral("Consulta..."), 0);
        };
        op.avance = [total](int leidas) {
            if (!Session::instalada())
                return;
            // The percentage is worked out in 64 bits so that 100 times the rows cannot overflow:
            // 10000 of 40000 gives 25. The count is held at 1 or more, so the division never meets
            // a zero.
            Session::actual().objeto<CorvPrint2::Progreso>().Actualizar(
                static_cast<int>(100LL * leidas / *total), QStringLiteral("Cargando la consulta"),
                QString::number(leidas) + QStringLiteral(" de ") + QString::number(*total));
        };
        op.terminaAvance = [] {
            if (Session::instalada())
                Session::actual().objeto<CorvPrint2::Progreso>().Cerrar();
        };
        op.filasConAvance = FilasConProgreso;
        op.pasoAvance = PasoProgreso;
    }
    if (mConImagenes && mEsArticulos) {
        // The pictures live where the registration form writes them: below the data folder.
        op.carpetaPrograma = platform::os::dataFolder();
        op.carpetaImagenes = ModGlobal::Cfg(Session::actual(), QStringLiteral("RUTAIMAGENES")).trimmed();
    }
    return op;
}

void Lib_FrmCons3::Encolumnar()
{
    if (!mLector)
        return;
    // The reader now belongs to datos_ and mLector is null, so a second call without a new
    // statement returns at the test above.
    datos_.Encolumnar(std::move(mLector), opciones());
    modelo_->reiniciar();
    // First widths, from the letters each column asks for; stored widths and the fit to the window
    // may change them later.
    for (int i = 0; i < datos_.columnCount(); ++i)
        ListView1->header()->resizeSection(i, pxDeLetras(datos_.columnas()[static_cast<std::size_t>(i)].letras));
    // Boxes are only added, never removed: going from 3 columns to 5 creates boxes 3 and 4, and
    // going back leaves them for ubicarCajas to hide.
    for (int i = static_cast<int>(CmbSearch.size()); i < datos_.columnCount(); ++i)
        nuevaCajaBusqueda(i);
    // Ties each box to the database field of its column. buscarF5 reads it back as DataField, so
    // it is renewed whenever the columns change.
    for (int i = 0; i < datos_.columnCount(); ++i)
        platform::ui::setControlInfo(CmbSearch[static_cast<std::size_t>(i)],
                                     {QStringLiteral("CmbSearch"), i, datos_.columnas()[static_cast<std::size_t>(i)].campo});
}

void Lib_FrmCons3::Leer(int, int)
{
    // A list of ticks hands back every ticked row, and a list sorted at the load shows the
    // statement's rows in another order: both need them all. Any other list shows its first
    // rows now and reads on as the view scrolls.
    if (CheckBoxes || OrdenarPorLwv)
        datos_.leerTodo();
    else
        datos_.leerMas(lista_consulta::ModeloLista::FilasPorTanda);
}

void Lib_FrmCons3::CalcularAncho()
{
    const platform::ui::Twips t(*this);
    int total = 0;
    for (int i = 0; i < datos_.columnCount(); ++i)
        total += ListView1->header()->sectionSize(i);
    // The sum of the columns plus room for the frame and a vertical scroll bar.
    const int listaAncho = total + t.px(360);
    const QScreen* pantalla = screen();
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1024;
    // With 15 twips to the pixel and a screen of 1920: columns of 900 give a list of 924, which
    // fits, so the window takes about 943; columns of 2000 do not fit, and the window takes 1920 -
    // 32 = 1888.
    const int ancho = listaAncho + t.px(360) < anchoPantalla ? listaAncho + t.px(280) : anchoPantalla - t.px(480);
    resize(std::max(ancho, t.px(4000)), height());
    // Called directly as well, because a resize to the same size brings no resize event.
    Form_Resize();
}

void Lib_FrmCons3::Form_Resize()
{
    // An article list with thumbnails opens maximised when the shop asks for it; every other list is normal.
    const bool maximizada = pantallaCompleta_ && mConImagenes && mEsArticulos;
    // The state is touched only when it differs. Changing it resizes the window and comes back
    // here, and the second pass then finds nothing to change.
    if (maximizada != windowState().testFlag(Qt::WindowMaximized))
        setWindowState(maximizada ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
    const platform::ui::Twips t(*this);
    const int alto = height();
    const int ancho = width();
    const int arriba = t.px(360);
    Frame1->setGeometry(0, alto - Frame1->height(), ancho, Frame1->height());
    picFields->setGeometry(0, arriba, ancho, std::max(0, alto - Frame1->height() - arriba));
    const int cajaAlto = CmbSearch.empty() ? t.px(315) : CmbSearch[0]->height();
    // The list starts right below the search boxes; both are children of picFields and share its
    // coordinates.
    ListView1->setGeometry(0, cajaAlto, picFields->width(), std::max(0, picFields->height() - cajaAlto));
    // Needs the list's new width from the line above, and has to finish before the boxes are
    // placed over the columns.
    ajustaColumnasAlAncho();
    // The title band takes the room of the buttons a list does not show.
    int izquierda = 0;
    for (QPushButton* b : {CmdNuevo, CmdTodos}) {
        b->setGeometry(izquierda, 0, t.px(1680), arriba);
        // isHidden tells whether the button itself was hidden. isVisible would be false for both
        // until the window is on screen, and the title would cover them.
        if (!b->isHidden())
            izquierda += t.px(1680);
    }
    Label1->setGeometry(izquierda, 0, std::max(0, ancho - izquierda), arriba);

    CmdAceptar->move(t.px(100), CmdAceptar->y());
    cmdCancelar->move((Frame1->width() - cmdCancelar->width()) / 2, cmdCancelar->y());
    CmdNueva->move(Frame1->width() - (cmdCancelar->width() + t.px(150)), CmdNueva->y());
    if (CmdNueva->isHidden()) {
        // Two buttons of 121 pixels plus a gap of about 27 need 269; in a frame of 250 each
        // shrinks to 60. The next pass needs only 147, so they are not halved again.
        if (CmdAceptar->width() + cmdCancelar->width() + t.px(400) > Frame1->width()) {
            CmdAceptar->resize(CmdAceptar->width() / 2, CmdAceptar->height());
            cmdCancelar->resize(CmdAceptar->width(), cmdCancelar->height());
            cmdCancelar->move(Frame1->width() - (cmdCancelar->width() + t.px(150)), cmdCancelar->y());
        } else {
            cmdCancelar->move(CmdNueva->x(), cmdCancelar->y());
        }
    }
    // Last, because the boxes follow the final widths of the columns.
    ubicarCajas();
}

void Lib_FrmCons3::ajustaColumnasAlAncho()
{
    // The widths by the count of characters give a name column room for the
    // longest name the table can hold, wider than a screen's worth of columns:
    // the columns give back what they hold beyond their title and the rows
    // read, each in proportion, until they fit the list, so that the list
    // does not scroll sideways in everyday use. Columns whose titles and rows
    // need more than the list has keep what they need, and the list scrolls.
    if (listaDeOpciones_)
        return;
    QHeaderView* h = ListView1->header();
    const int columnas = datos_.columnCount();
    // The header may not have taken over the new columns yet; asking it for a missing section
    // would give a meaningless size.
    if (columnas == 0 || h->count() < columnas)
        return;
    // The room of a vertical scroll bar is kept: reading on as the list scrolls
    // brings one.
    const int disponible = ListView1->width() - 2 * ListView1->frameWidth()
                           - ListView1->verticalScrollBar()->sizeHint().width();
    // The list has no usable width before its first layout.
    if (disponible <= 0)
        return;
    int total = 0;
    // A hidden column takes no room and, further down, gives none back.
    for (int i = 0; i < columnas; ++i)
        total += h->isSectionHidden(i) ? 0 : h->sectionSize(i);
    if (total <= disponible)
        return;
    std::vector<int> holgura(static_cast<std::size_t>(columnas), 0);
    long long holguraTotal = 0;
    for (int i = 0; i < columnas; ++i) {
        if (h->isSectionHidden(i))
            continue;
        // QTreeView declares this method protected, so it is called through the base class, where
        // it is public; being virtual, the tree's version still runs.
        const int filas = static_cast<const QAbstractItemView*>(ListView1)->sizeHintForColumn(i);
        const int necesita = std::max(h->sectionSizeHint(i), filas);
        // What the column can give up: its width beyond the larger of its title and its rows, or 0
        // when it is already narrower than that.
        holgura[static_cast<std::size_t>(i)] = std::max(0, h->sectionSize(i) - necesita);
        holguraTotal += holgura[static_cast<std::size_t>(i)];
    }
    if (holguraTotal == 0)
        return;
    // No more is taken than the columns can spare, so none ends below what it needs, even if the
    // list must then scroll.
    const long long sobra = std::min<long long>(total - disponible, holguraTotal);
    for (int i = 0; i < columnas; ++i) {
        // Each share is rounded up, so that the sum does reach the target. Widths 300, 200 and 100
        // in 500 pixels, with 100, 50 and 0 to spare, must lose 100: they give 67, 34 and 0 and
        // end at 233, 166 and 100, or 499.
        const long long cede = (holgura[static_cast<std::size_t>(i)] * sobra + holguraTotal - 1) / holguraTotal;
        if (cede > 0)
            h->resizeSection(i, h->sectionSize(i) - static_cast<int>(cede));
    }
}

void Lib_FrmCons3::ubicarCajas()
{
    const platform::ui::Twips t(*this);
    const QHeaderView* h = ListView1->header();
    for (std::size_t i = 0; i < CmbSearch.size(); ++i) {
        QComboBox* c = CmbSearch[i];
        const int col = static_cast<int>(i);
        // Boxes left over from a wider list are hidden. The first stays even with no columns at
        // all.
        if (col >= datos_.columnCount() && i > 0) {
            c->hide();
            continue;
        }
        // The position already includes the sideways scroll, so a box whose column has moved out
        // to the left gets a negative x and slides out with it.
        const int x = col < datos_.columnCount() ? h->sectionViewportPosition(col) : 0;
        int w = col < datos_.columnCount() ? h->sectionSize(col) - t.px(50) : c->width();
        // An option list's one column is as wide as the list.
        if (listaDeOpciones_ && i == 0)
            w = ListView1->width() - t.px(50);
        // However narrow the column, its box keeps at least 200 twips and may then overlap the
        // next one.
        c->setGeometry(x, 0, std::max(w, t.px(200)), c->height());
        c->show();
    }
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void Lib_FrmCons3::Form_Unload()
{
    UsarUDBC = false;
    // A failure to save the widths is told to the operator and goes no further, so the rows are
    // still released below.
    try {
        if (GrabarCfg)
            GrabaAnchosColumnas();
    } catch (const VbError& e) {
        if (platform::ui::DialogService* d = dialogos())
            d->msgBox(e.Description(), mb::Critical, QStringLiteral("Aviso al Operador"));
    }
    datos_.limpiarFilas();
    modelo_->reiniciar();
}

void Lib_FrmCons3::LeeAnchosColumnas()
{
    if (!ModGlobal::ExisteArchivo(rutaAnchos))
        return;
    // Both names share one entry in the widths file. The new name stays in mTabla, so the widths
    // are saved under it and "Nuevo" picks its program by it.
    if (mTabla.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        mTabla = QStringLiteral("VT_MA_ARTICULOS");
    const platform::ui::Twips t(*this);
    // A column without a stored width comes back empty and keeps the one Encolumnar gave it.
    const auto anchos = lista_consulta::LeeAnchos(rutaAnchos, mTabla, datos_.columnCount());
    for (std::size_t i = 0; i < anchos.size(); ++i) {
        if (anchos[i])
            ListView1->header()->resizeSection(static_cast<int>(i), t.px(static_cast<int>(*anchos[i])));
    }
}

void Lib_FrmCons3::GrabaAnchosColumnas()
{
    const platform::ui::Twips t(*this);
    std::vector<double> anchos;
    // Stored in twips and turned back into pixels when read, so the file does not depend on the
    // screen's resolution.
    for (int i = 0; i < datos_.columnCount(); ++i)
        anchos.push_back(t.twips(ListView1->header()->sectionSize(i)));
    lista_consulta::GrabaLineaAnchos(rutaAnchos, mTabla, lista_consulta::ListaAnchos(anchos));
}

// ---------------------------------------------------------------- keys and events

bool Lib_FrmCons3::eventFilter(QObject* watched, QEvent* event)
{
    // The list has no such property and gets -1; an index of 0 or more means the event comes from
    // a search box.
    const QVariant prop = watched->property("indice");
    const int indice = prop.isValid() ? prop.toInt() : -1;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (indice >= 0)
            CmbSearch_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        if (indice >= 0)
            CmbSearch_LostFocus(indice);
        break;
    case QEvent::MouseButtonRelease:
        // A click in a search box finds again, as a change of its text does.
        if (indice >= 0 && watched != ListView1)
            CmbSearch_Change(indice);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Key handlers work on this code and set it to 0 once they have used the key. A code that
        // is 0 from the start is a key with no equivalent, and it goes to Qt untouched.
        int codigo = platform::ui::vbKeyCode(k->key(), k->modifiers());
        const int shift = platform::ui::vbShiftMask(k->modifiers());
        if (codigo == 0)
            break;
        // The form sees every key first.
        Form_KeyDown(codigo, shift);
        // The form used the key, as with F12 on an article list, so neither the list nor the box
        // may see it.
        if (codigo == 0)
            return true;
        if (watched == ListView1) {
            ListView1_KeyDown(codigo, shift);
            // A key the list's handler did not use returns false, and the tree view then handles
            // it itself, as it does with the arrows.
            return codigo == 0;
        }
        if (indice >= 0) {
            CmbSearch_KeyDown(indice, codigo, shift);
            return codigo == 0;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void Lib_FrmCons3::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame is a cancel.
    if (isVisible() && result() != QDialog::Accepted) {
        // The close is refused and the cancel hides the window through done(), so the results are
        // cleared just as with the button. After an accept the close goes ahead.
        event->ignore();
        cmdCancelar_Click();
        return;
    }
    QDialog::closeEvent(event);
}

void Lib_FrmCons3::reject()
{
    // Esc arrives here. The cancel ends in done() and not in reject(), so the two do not call each
    // other endlessly.
    cmdCancelar_Click();
}

void Lib_FrmCons3::Form_KeyDown(int& KeyCode, int)
{
    if (KeyCode != TeclaF12 || !mEsArticulos)
        return;
    // Marks the key as used before the report opens its question.
    KeyCode = 0;
    informarFaltante();
}

void Lib_FrmCons3::CmbSearch_GotFocus(int Index)
{
    // Kept when the focus moves on to the list, so that agregarAlBuscador knows which box the keys
    // typed there belong to.
    mIndiceBusqueda = Index;
    CmbSearch[static_cast<std::size_t>(Index)]->lineEdit()->setStyleSheet(QStringLiteral("background-color: #00FFFF;"));
}

void Lib_FrmCons3::CmbSearch_LostFocus(int Index)
{
    CmbSearch[static_cast<std::size_t>(Index)]->lineEdit()->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
}

void Lib_FrmCons3::CmbSearch_Change(int Index)
{
    // Text written by the load or by F5 must not search: the rows may be missing or about to be
    // replaced.
    if (cargando_ || Index < 0 || Index >= static_cast<int>(CmbSearch.size()))
        return;
    // The box's index is also its column, and the row comes back counted from 1, hence the
    // subtraction below.
    const int fila = Busqueda(Index, CmbSearch[static_cast<std::size_t>(Index)]->currentText().trimmed());
    if (fila > 0)
        seleccionaFila(fila - 1);
}

void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int& KeyCode, int)
{
    if (KeyCode == platform::ui::vbkey::F5) {
        KeyCode = 0;
        buscarF5(Index);
        return;
    }
    if (KeyCode == vbkey::Up || KeyCode == vbkey::Down || KeyCode == vbkey::PageUp || KeyCode == vbkey::PageDown) {
        // The first press only takes the focus to the list; since the key is used up here, the
        // selected row does not move until the next one.
        KeyCode = 0;
        ListView1->setFocus();
        if (filaSeleccionada() < 0 && !datos_.vacia())
            seleccionaFila(0);
    }
}

void Lib_FrmCons3::buscarF5(int indice)
{
    const QString campo = platform::ui::controlInfo(CmbSearch[static_cast<std::size_t>(indice)]).DataField;
    const QString texto = CmbSearch[static_cast<std::size_t>(indice)]->currentText();
    // Works from the current sql, so each F5 starts from the statement the previous one left. The
    // untouched text stays in mSqlOriginal.
    const lista_consulta::BusquedaF5 r = lista_consulta::NarrowF5(sql, mSqlCuerpo, campo, texto, CfgUsaConsultaLIKE);
    mSqlCola = r.cola;
    mSqlCuerpo = r.cuerpo;
    CmbSearch[static_cast<std::size_t>(indice)]->setEditText(r.textoCaja);
    sql = r.sql;
    // Clearing the box would otherwise search for an empty text in rows that the load below is
    // about to replace.
    cargando_ = true;
    CmbSearch[static_cast<std::size_t>(indice)]->setEditText(QString());
    cargando_ = false;
    mSqlCuerpo = sql;
    Form_Load();
}

void Lib_FrmCons3::ListView1_ColumnClick(int Columna)
{
    columnaOrden_ = Columna - 1;
    // The direction turns at every click, whichever column is clicked: if one click sorts
    // ascending, the next sorts descending even on another column.
    ordenDescendente_ = !ordenDescendente_;
    // Noted before the model restarts. With a row selected, the sorted list goes to its first row;
    // with none selected, it stays that way.
    const int antes = filaSeleccionada();
    datos_.ordenar(columnaOrden_, ordenDescendente_);
    modelo_->reiniciar();
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(columnaOrden_, ordenDescendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (antes >= 0 && datos_.filasLeidas() > 0)
        seleccionaFila(0);
}

void Lib_FrmCons3::ListView1_KeyDown(int& KeyCode, int Shift)
{
    const int codigo = KeyCode;
    // Tested first, because Space means a tick here; in a list without ticks it reaches the end of
    // the method and is typed into the search box.
    if (codigo == vbkey::Space && modelo_->checkBoxes()) {
        const int f = filaSeleccionada();
        if (f >= 0) {
            datos_.setMarcada(f, !datos_.marcada(f));
            modelo_->filaCambiada(f);
        }
        KeyCode = 0;
        return;
    }
    if (codigo == vbkey::Return) {
        KeyCode = 0;
        CmdAceptar_Click();
        return;
    }
    // Insert adds to the quantity, Shift+Insert asks for it and Delete takes from it. Other
    // combinations pass through unused, as both keys do when UsaCantidades is off.
    if ((codigo == vbkey::Insert || codigo == vbkey::Delete) && UsaCantidades) {
        if (codigo == vbkey::Insert && Shift == platform::ui::ShiftMask) {
            KeyCode = 0;
            cambiarCantidad(codigo, Shift);
            return;
        }
        if (Shift == 0) {
            KeyCode = 0;
            cambiarCantidad(codigo, Shift);
            return;
        }
    }
    // In this range the codes of digits and letters equal their characters, so 65 becomes "A";
    // letters arrive in upper case.
    if (codigo >= 47 && codigo <= 93) {
        KeyCode = 0;
        agregarAlBuscador(QString(QChar(codigo)));
        return;
    }
    // Keypad digits type their digit; Backspace takes the last character back.
    if (codigo >= vbkey::Numpad0 && codigo <= vbkey::Numpad0 + 9) {
        KeyCode = 0;
        // The distance from the first keypad key is the digit itself: Numpad0 + 7 gives "7".
        agregarAlBuscador(QString(QChar(u'0' + (codigo - vbkey::Numpad0))));
        return;
    }
    if (codigo == vbkey::Back) {
        KeyCode = 0;
        agregarAlBuscador(QString(), true);
        return;
    }
    if (codigo == vbkey::Space) {
        KeyCode = 0;
        agregarAlBuscador(QStringLiteral(" "));
    }
}

void Lib_FrmCons3::agregarAlBuscador(const QString& texto, bool borrarUltimo)
{
    // With no box to write to, the key is dropped.
    if (mIndiceBusqueda < 0 || mIndiceBusqueda >= static_cast<int>(CmbSearch.size()))
        return;
    QComboBox* c = CmbSearch[static_cast<std::size_t>(mIndiceBusqueda)];
    QString t = c->currentText();
    // Taking a character from an empty text leaves it empty.
    if (borrarUltimo)
        t.chop(1);
    else
        t += texto;
    c->setFocus();
    // Setting the text runs CmbSearch_Change, which finds the row. The focus is already in the
    // box, so the following keys are typed there directly.
    c->setEditText(t);
}

void Lib_FrmCons3::cambiarCantidad(int KeyCode, int Shift)
{
    const int fila = filaSeleccionada();
    ErrorTrap(QStringLiteral("ListView1_KeyDown"), TrapStyle::Report, ModGlobal::reportadorManejaError(Session::actual()))
        .run({[&] {
            // IndiceColumna counts from 1 and texto from 0. A title that is not found gives 0,
            // which becomes -1 here and raises the error below.
            const int c = IndiceColumna(lista_consulta::TituloCantidad()) - 1;
            if (c < 0 || fila < 0)
                platform::raiseError(ValorInvalido, QStringLiteral("ListView1_KeyDown"));
            if (KeyCode == vbkey::Insert && Shift == platform::ui::ShiftMask) {
                std::optional<QString> respuesta;
                if (platform::ui::DialogService* d = dialogos())
                    respuesta = d->inputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                            QStringLiteral("Carga de Datos"), datos_.texto(fila, c));
                // Without an answer, an empty text goes to CantidadIngresada, and the row is still
                // ticked on the next line.
                datos_.setTexto(fila, c, lista_consulta::CantidadIngresada(respuesta.value_or(QString())));
                datos_.setMarcada(fila, true);
            } else if (KeyCode == vbkey::Insert) {
                datos_.setTexto(fila, c, lista_consulta::CantidadMas(datos_.texto(fila, c)));
                datos_.setMarcada(fila, true);
            } else {
                // No remainder means nothing is left to take: the row loses its tick and its
                // quantity goes to "0.00", so it is not handed back on accept.
                const auto resto = lista_consulta::CantidadMenos(datos_.texto(fila, c));
                if (resto) {
                    datos_.setTexto(fila, c, *resto);
                } else {
                    datos_.setMarcada(fila, false);
                    datos_.setTexto(fila, c, QStringLiteral("0.00"));
                }
            }
            modelo_->filaCambiada(fila);
        }});
}

void Lib_FrmCons3::informarFaltante()
{
    const int fila = filaSeleccionada();
    // An empty list has nothing to report.
    if (fila < 0)
        return;
    // A missing column or value gives an empty text, so the question can still be asked.
    const auto valor = [&](const char* titulo) {
        return datos_.valorColumna(fila, IndiceColumna(QLatin1String(titulo))).value_or(QString()).trimmed();
    };
    const QString id = valor("idarticulo");
    const QString descripcion = valor("Descripcion");
    platform::ui::DialogService* d = dialogos();
    // Without a dialog service the question cannot be put, and nothing is recorded.
    if (!d)
        return;
    const int r = d->msgBox(QStringLiteral("Desea informar el articulo ") + id + QStringLiteral(" ") + descripcion
                                + QStringLiteral("\r\n") + QStringLiteral("como un faltante de stock?"),
                            mb::Question + mb::YesNo, QStringLiteral("Atención!"));
    if (r != mr::Yes)
        return;
    try {
        Session& s = Session::actual();
        DB_Dll& db = s.gDB();
        const CorvPrint2::Utiles util;
        // Each value passes through SQLTexto before it goes between the quotes; the article code
        // is first formatted to a width of 25.
        QString sentencia =
            QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('")
            + DB_Dll::SQLTexto(platform::dates::generalText(s.ahora())) + QStringLiteral("','")
            + DB_Dll::SQLTexto(util.FormatoCodigo(id, 25)) + QStringLiteral("','") + DB_Dll::SQLTexto(descripcion)
            + QStringLiteral("','") + DB_Dll::SQLTexto(db.gUsuario) + QStringLiteral("')");
        db.EjecutaConsultaSQL(sentencia);
    } catch (const std::exception&) {
        // The report fails silently, as the database layer's statement runner does.
    }
}

// ---------------------------------------------------------------- commands

void Lib_FrmCons3::CmdAceptar_Click()
{
    ErrorTrap(QStringLiteral("CmdAceptar_Click"), TrapStyle::Report, ModGlobal::reportadorManejaError(Session::actual()))
        .run({[&] {
            // A cancel leaves Valores null, and accepting without a load since then would write
            // through it.
            if (!Valores)
                Valores = std::make_shared<QStringList>();
            if (CheckBoxes) {
                // With no return field named, the ticked rows give back their first column. The
                // choice is stored in CampoDevuelto and stays for later calls.
                if (CampoDevuelto.isEmpty() && datos_.columnCount() > 0)
                    CampoDevuelto = datos_.columnas().front().titulo;
                *Valores << datos_.ValoresMarcados(CampoDevuelto);
                // Leaves only this step; the dialog still closes as accepted below. With ticks
                // ValorDevuelto is not set, and the result is in Valores alone.
                return;
            }
            const int fila = filaSeleccionada();
            // Nothing selected: Valores gets nothing and ValorDevuelto keeps what it had.
            if (fila < 0)
                return;
            const QStringList nombres = CmpsDevueltos ? *CmpsDevueltos : QStringList();
            // The field names are passed only when the caller gave some; a null pointer tells
            // EleccionSimple that there are none.
            const auto e = datos_.EleccionSimple(fila, CmpsDevueltos ? &nombres : nullptr, CampoDevuelto);
            *Valores << e.valores;
            ValorDevuelto = Variant(e.valorDevuelto);
        }});
    // Outside the step above, so that its early returns close the window too. Callers have to look
    // at the values, since an accept does not prove that a row was chosen.
    done(QDialog::Accepted);
}

void Lib_FrmCons3::cmdCancelar_Click()
{
    // After a cancel the value is an empty text and Valores is null, so a caller must test Valores
    // before reading it.
    ValorDevuelto = Variant(QString());
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    done(QDialog::Rejected);
}

void Lib_FrmCons3::CmdNueva_Click()
{
    // Drops what the F5 searches did to the statement. The load also writes FiltroInicial into the
    // first box again, if there is one.
    sql = mSqlOriginal;
    Form_Load();
    if (!CmbSearch.empty())
        CmbSearch[0]->setFocus();
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    // The caller supplies this function; without it "Nuevo" does nothing.
    if (!MenuExes)
        return;
    const auto [programa, parametro] = programaDeTabla(mTabla);
    std::int32_t resultado = 0;
    // The list is not loaded again afterwards: a record added in that program appears once the
    // statement is next run, for instance with "Nueva Busqueda".
    MenuExes(programa, parametro, resultado);
}

void Lib_FrmCons3::CmdTodos_Click()
{
    datos_.invertirMarcas();
    modelo_->reiniciar();
}

int Lib_FrmCons3::filaSeleccionada() const
{
    const QModelIndex i = ListView1->currentIndex();
    // Qt can keep a current row that is not selected, so both are required; otherwise Enter could
    // accept a row that is not shown marked.
    if (i.isValid() && ListView1->selectionModel()->isRowSelected(i.row(), {}))
        return i.row();
    return -1;
}

void Lib_FrmCons3::seleccionaFila(int fila)
{
    // Rows count from 0 here. With 200 rows read, asking for row 349 reads 349 + 1 - 200 = 150
    // more.
    if (fila < 0)
        return;
    // A row past those read is read first.
    if (fila >= datos_.filasLeidas())
        datos_.leerMas(fila + 1 - datos_.filasLeidas());
    // The statement had fewer rows than that; the selection stays where it was.
    if (fila >= datos_.filasLeidas())
        return;
    // The index is valid for a row just read, because datos_ has already announced it to the model
    // through alLeerFilas.
    const QModelIndex i = modelo_->index(fila, 0);
    ListView1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->scrollTo(i);
}
