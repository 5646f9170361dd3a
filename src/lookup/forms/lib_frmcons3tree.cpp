/*
 * Runs a statement, shows its rows as a tree in a dialog and hands back the value of the selected
 * node or of the ticked ones. The nodes live in arbol_ and the widget's items are made from it in
 * the same order, so one number indexes arbol_ and items_ and is stored as the item's UserRole
 * data. A tick goes from the widget to arbol_ and the resulting marks are copied back, with
 * copiandoMarcas_ muting the signals meanwhile. sql and CheckBoxes must be set before the first
 * MostrarModal, which does the load.
 */
#include "lookup/forms/lib_frmcons3tree.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "lookup/lista_consulta.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::Variant;
namespace vbkey = platform::ui::vbkey;

namespace {

// Matches the name anywhere in the statement, in upper or lower case; armar then replaces the
// whole statement with the families one.
bool esFamilias(const QString& sql)
{
    return sql.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive);
}

} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    const platform::ui::Twips t(*this);
    // A twip is 1/1440 inch: at 96 dpi, 6000 by 6255 twips is 400 by 417 pixels.
    resize(t.px(6000), t.px(6255));

    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    CmbSearch = new QComboBox(picFields);
    CmbSearch->setObjectName(QStringLiteral("CmbSearch"));
    CmbSearch->setEditable(true);
    CmbSearch->setInsertPolicy(QComboBox::NoInsert);
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // The keys and clicks of an editable combo box go to its inner line edit, so the filter has to
    // be installed there.
    CmbSearch->lineEdit()->installEventFilter(this);
    TreeV = new QTreeWidget(picFields);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    auto* v = new QVBoxLayout(picFields);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(CmbSearch);
    v->addWidget(TreeV);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // With autoDefault on, a focused button would take over Enter; off, Enter stays with
    // CmdAceptar.
    CmdCancelar->setAutoDefault(false);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    CmdNueva->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    botones->addWidget(CmdNueva);
    auto* l = new QVBoxLayout(this);
    l->addWidget(picFields, 1);
    l->addLayout(botones);

    connect(CmbSearch, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(); });
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        // itemChanged also fires for changes made by code, so without this test copying the marks
        // would re-enter TreeV_NodeCheck.
        if (copiandoMarcas_)
            return;
        const int n = it->data(0, Qt::UserRole).toInt();
        TreeV_NodeCheck(n);
    });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

void Lib_FrmCons3Tree::MostrarModal()
{
    // Loads once: after accepting or cancelling, the next showing keeps the same tree and ticks
    // until Cerrar resets cargado_.
    if (!cargado_) {
        cargado_ = true;
        Form_Load();
    }
    CorvPrint2::PosicionarFormulario(*this, false);
    if (Session::instalada() && Session::actual().services.dialogs)
        Session::actual().services.dialogs->showModal(*this, QStringLiteral("Lib_FrmCons3Tree"));
}

void Lib_FrmCons3Tree::Cerrar()
{
    arbol_.limpiar();
    TreeV->clear();
    // clear() has just deleted the items, so these pointers must go with them.
    items_.clear();
    cargado_ = false;
    hide();
}

void Lib_FrmCons3Tree::Form_Load()
{
    cargado_ = true;
    // A new list for each load, F5 included, so values gathered before a reload are not carried
    // over.
    Valores = std::make_shared<QStringList>();
    armar(esFamilias(sql));
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    sql = arbol_consulta::SentenciaFamilias();
    armar(true);
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    // Builds the general tree even when sql names the families view, and leaves sql as it is.
    armar(false);
}

void Lib_FrmCons3Tree::armar(bool familias)
{
    if (familias)
        sql = arbol_consulta::SentenciaFamilias();
    // Emptied before the statement opens, so a failed opening ends in an empty tree and not in the
    // previous rows.
    arbol_.limpiar();
    platform::db::Recordset rs;
    bool abierto = false;
    const QString rutina = familias ? QStringLiteral("ArmarTreeVFamilias") : QStringLiteral("ArmarTreeVAutomatico");
    ErrorTrap(rutina, TrapStyle::Report, ModGlobal::reportadorManejaError(Session::actual()))
        .run({[&] {
            DB_Dll& db = Session::actual().gDB();
            // The call gets a copy, so sql stays intact for the next F5 to narrow.
            QString sentencia = sql;
            db.AbrirRecordset(sentencia, rs, &db.gCnn, 0, 1, -1, true);
            abierto = rs.State() != platform::db::ado::adStateClosed;
        }});
    if (abierto) {
        if (familias)
            arbol_consulta::ArmarFamilias(arbol_, rs, ModGlobal::reportadorManejaError(Session::actual()));
        else
            arbol_consulta::ArmarAutomatico(arbol_, rs, ModGlobal::reportadorManejaError(Session::actual()));
        rs.Close();
    }
    mostrarArbol();
}

void Lib_FrmCons3Tree::mostrarArbol()
{
    copiandoMarcas_ = true;
    TreeV->clear();
    items_.assign(static_cast<std::size_t>(arbol_.size()), nullptr);
    for (int i = 0; i < arbol_.size(); ++i) {
        const arbol_consulta::Nodo& n = arbol_.nodo(i);
        // A parent must have a lower number than its children, because its item is looked up here
        // while the list is being filled. With parents -1, 0, 1, node 0 goes at the top, node 1
        // under items_[0] and node 2 under items_[1].
        QTreeWidgetItem* it = n.padre < 0 ? new QTreeWidgetItem(TreeV) : new QTreeWidgetItem(items_[static_cast<std::size_t>(n.padre)]);
        it->setText(0, n.texto);
        it->setData(0, Qt::UserRole, i);
        // An item that is never given a check state shows no box.
        if (CheckBoxes)
            it->setCheckState(0, n.marcado ? Qt::Checked : Qt::Unchecked);
        items_[static_cast<std::size_t>(i)] = it;
    }
    if (!items_.empty())
        items_.front()->setExpanded(true);
    copiandoMarcas_ = false;
}

int Lib_FrmCons3Tree::nodoSeleccionado() const
{
    const QTreeWidgetItem* it = TreeV->currentItem();
    return it ? it->data(0, Qt::UserRole).toInt() : -1;
}

void Lib_FrmCons3Tree::seleccionaNodo(int nodo)
{
    if (nodo < 0 || nodo >= static_cast<int>(items_.size()))
        return;
    TreeV->setCurrentItem(items_[static_cast<std::size_t>(nodo)]);
    TreeV->scrollToItem(items_[static_cast<std::size_t>(nodo)]);
}

void Lib_FrmCons3Tree::CmbSearch_Change()
{
    const int n = arbol_.buscarComienzo(CmbSearch->currentText());
    // Without a match the current selection stays.
    if (n >= 0)
        seleccionaNodo(n);
}

// Setting KeyCode to 0 tells eventFilter that the key is used up. F5 narrows the statement already
// in sql, so repeated presses add up; the families statement is only run again.
void Lib_FrmCons3Tree::CmbSearch_KeyDown(int& KeyCode, int)
{
    if (KeyCode == platform::ui::vbkey::F5) {
        KeyCode = 0;
        if (!esFamilias(sql))
            sql = lista_consulta::NarrowF5Arbol(sql, CmbSearch->currentText());
        // Must follow the narrowing, which reads this text; it also fires CmbSearch_Change, still
        // on the old tree.
        CmbSearch->setEditText(QString());
        Form_Load();
        return;
    }
    if (KeyCode == vbkey::Down || KeyCode == vbkey::Up || KeyCode == vbkey::PageDown || KeyCode == vbkey::PageUp) {
        KeyCode = 0;
        TreeV->setFocus();
    }
}

void Lib_FrmCons3Tree::TreeV_NodeCheck(int nodo)
{
    if (nodo < 0 || nodo >= arbol_.size())
        return;
    // marcar works on the whole tree, so every node's mark is copied back below, not just this
    // one's.
    arbol_.marcar(nodo, items_[static_cast<std::size_t>(nodo)]->checkState(0) == Qt::Checked);
    copiandoMarcas_ = true;
    for (int i = 0; i < arbol_.size(); ++i)
        items_[static_cast<std::size_t>(i)]->setCheckState(0, arbol_.nodo(i).marcado ? Qt::Checked : Qt::Unchecked);
    copiandoMarcas_ = false;
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    ErrorTrap(QStringLiteral("CmdAceptar_Click"), TrapStyle::Report, ModGlobal::reportadorManejaError(Session::actual()))
        .run({[&] {
            DB_Dll& db = Session::actual().gDB();
            if (CheckBoxes) {
                // Cancelling drops the list and a second showing does not reload, so it may be
                // missing here.
                if (!Valores)
                    Valores = std::make_shared<QStringList>();
                *Valores << arbol_consulta::ValoresMarcados(arbol_, CampoDevuelto, db);
                // Leaves only the lambda; the dialog still closes as accepted. The same holds when
                // no node is selected, and ValorDevuelto then keeps its earlier value.
                return;
            }
            const int n = nodoSeleccionado();
            if (n < 0)
                return;
            if (const auto v = arbol_consulta::ValorElegido(arbol_.codigo(n), CampoDevuelto, db))
                ValorDevuelto = Variant(*v);
        }});
    done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    ValorDevuelto = Variant(QString());
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    done(QDialog::Rejected);
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Goes through armar and not Form_Load, so Valores is kept.
    armar(esFamilias(sql));
}

// Escape and the title bar's close button arrive here, so they clear the results just as the
// button does.
void Lib_FrmCons3Tree::reject()
{
    CmdCancelar_Click();
}

bool Lib_FrmCons3Tree::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the search box finds again, as a change of its text does.
    if (watched == CmbSearch->lineEdit() && event->type() == QEvent::MouseButtonRelease)
        CmbSearch_Change();
    if (watched == CmbSearch->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        int codigo = platform::ui::vbKeyCode(k->key(), k->modifiers());
        CmbSearch_KeyDown(codigo, platform::ui::vbShiftMask(k->modifiers()));
        // Down, for example, moves the focus to the tree and comes back as 0, so the line edit
        // never sees it; other keys go on to it.
        if (codigo == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
