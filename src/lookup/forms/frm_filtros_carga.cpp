/*
 * Collects filter values in text boxes and has the filtros_carga functions turn them into the
 * Where text that the caller reads. Those functions work on a plain state struct: estado copies
 * the form into it, the function changes it, and tomaEstado copies the results back. The public
 * flags choose which optional boxes and buttons appear, and they must be set before the first
 * load, which Mostrar or a lookup triggers. Mostrar returns true only if Cancelar has been cleared
 * by the time the dialog closes.
 */
#include "lookup/forms/frm_filtros_carga.h"

#include "lookup/lib_clscons3.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/session_state.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;


// These numbers are the keys of txtFields and lblCampos and the values kept in mCajaActual.
enum Caja { Familias = 0, Marcas = 1, Proveedores = 2, Rubros = 3, Especial = 4, Articulos = 5 };

// What each tag's lookup lists, which column it hands back and whether families show as a tree.
struct Busqueda {
    const char* tag;
    // Either a whole statement, the name of a view, or empty when the statement has to be built at
    // the time of the lookup.
    const char* sql;
    const char* campo;
    bool arbol;
};

// Finds the lookup of a tag, ignoring letter case, or gives null when there is none. The table is
// static, so the returned pointer stays valid after the call.
const Busqueda* busquedaDe(const QString& tag)
{
    static const Busqueda tabla[] = {
        {"FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA ", "IDFAMILIA", true},
        {"MARCAS", "V_TA_TIPOARTICULO", "IdTipo", false},
        {"PROVEEDORES", "VT_PROVEEDORES", "CODIGO", false},
        {"RUBROS", "V_TA_RUBROS", "IdRubro", false},
        {"V_MV_FORMPEDIDOS",
         "SELECT IdFormPedido, FechaCarga,DepositoLocal, DepositoCD, Observaciones,TituloPrimerFiltro as [Tipo "
         "Filtro],  PrimerFiltro as Filtro from v_mv_formPedidos group by idformPedido, fechacarga, "
         "depositolocal,depositoCD, observaciones,tituloprimerfiltro, PrimerFiltro order by idformPedido",
         "IDFORMPEDIDO", false},
        // The statement of the articles is built from the other boxes when the lookup opens.
        {"ARTICULOS", "", "IdArticulo", false},
    };
    for (const Busqueda& b : tabla)
        if (tag.compare(QLatin1String(b.tag), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

} // namespace

// Builds every control, the optional ones hidden, and does not call Form_Load. The load waits for
// asegurarCargado so that flags set after construction still count.
FrmFiltrosCarga::FrmFiltrosCarga(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmFiltrosCarga"));
    setWindowTitle(QStringLiteral("Filtros de Carga"));

    struct Definicion {
        int indice;
        const char* campo;
        const char* tag;
        const char* etiqueta;
    };
    // Especial starts with an empty tag, so cmdConsultar_Click does nothing for it unless the box
    // is given one.
    static const Definicion definiciones[] = {
        {Familias, "Familias", "FAMILIAS", " Familia:"},
        {Marcas, "Marcas", "MARCAS", " Marca:"},
        {Proveedores, "Proveedores", "PROVEEDORES", " Proveedor:"},
        {Rubros, "Rubros", "RUBROS", " Rubro:"},
        {Especial, "Especial", "", "IdForm Toma de Stock:"},
        {Articulos, "Articulos", "ARTICULOS", " Artículos:"},
    };
    for (const Definicion& d : definiciones) {
        auto* caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("txtFields%1").arg(d.indice));
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtFields");
        info.Index = d.indice;
        info.DataField = QString::fromLatin1(d.campo);
        info.Tag = QString::fromLatin1(d.tag);
        platform::ui::setControlInfo(caja, info);
        caja->installEventFilter(this);
        txtFields[d.indice] = caja;
        lblCampos[d.indice] = new QLabel(QString::fromUtf8(d.etiqueta), this);
    }
    // A second name for the same label, not another control.
    lblArt = lblCampos[Articulos];
    lblArt->setObjectName(QStringLiteral("lblArt"));

    FrmEspecial = new QGroupBox(QStringLiteral("Filtros de Carga"), this);
    FrmEspecial->setObjectName(QStringLiteral("FrmEspecial"));
    auto* especial = new QHBoxLayout(FrmEspecial);
    // The box and its label move into the group box, so showing or hiding the group is enough to
    // show or hide both.
    lblCampos[Especial]->setParent(FrmEspecial);
    txtFields[Especial]->setParent(FrmEspecial);
    especial->addWidget(lblCampos[Especial]);
    especial->addWidget(txtFields[Especial]);
    FrmEspecial->setVisible(false);

    cmdAceptar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdConsultar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("&Consultar"),
                                   this);
    cmdConsultar->setObjectName(QStringLiteral("cmdConsultar"));
    cmdCancelar =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdFiltrosFlias = new QPushButton(QStringLiteral("&Proponer Familias"), this);
    cmdFiltrosFlias->setObjectName(QStringLiteral("cmdFiltrosFlias"));
    cmdFiltrosFlias->setVisible(false);
    for (QPushButton* b : {cmdAceptar, cmdConsultar, cmdCancelar, cmdFiltrosFlias}) {
        // Enter in a box moves on to the next control; it never presses a button by itself.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdConsultar, &QPushButton::clicked, this, [this] { cmdConsultar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdFiltrosFlias, &QPushButton::clicked, this, [this] { cmdFiltrosFlias_Click(); });

    auto* grilla = new QGridLayout;
    int fila = 0;
    // Especial is left out because it already sits in the group box above the grid.
    for (int i : {int(Familias), int(Marcas), int(Proveedores), int(Rubros), int(Articulos)}) {
        grilla->addWidget(lblCampos[i], fila, 0);
        grilla->addWidget(txtFields[i], fila, 1);
        ++fila;
    }
    lblArt->setVisible(false);
    txtFields[Articulos]->setVisible(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdConsultar);
    botones->addWidget(cmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(FrmEspecial);
    todo->addLayout(grilla);
    todo->addLayout(botones);
    todo->addWidget(cmdFiltrosFlias);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // The chain leaves out Especial; Form_Load puts it ahead of the families when that filter is
    // on.
    QWidget* anterior = txtFields[Familias];
    for (QWidget* w : {static_cast<QWidget*>(txtFields[Marcas]), static_cast<QWidget*>(txtFields[Proveedores]),
                       static_cast<QWidget*>(txtFields[Rubros]), static_cast<QWidget*>(txtFields[Articulos]),
                       static_cast<QWidget*>(cmdAceptar), static_cast<QWidget*>(cmdConsultar),
                       static_cast<QWidget*>(cmdCancelar), static_cast<QWidget*>(cmdFiltrosFlias)}) {
        setTabOrder(anterior, w);
        anterior = w;
    }
}

// The load comes before the showing, so the flags are applied and the size is settled by then. The
// accept does not clear Cancelar by itself: the new value comes back in the state that ArmaWhere
// passes to tomaEstado.
bool FrmFiltrosCarga::Mostrar()
{
    asegurarCargado();
    // Until an accept says otherwise, whatever closes the form is a cancel.
    Cancelar = true;
    Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmFiltrosCarga"));
    return !Cancelar;
}

void FrmFiltrosCarga::asegurarCargado()
{
    if (mCargado)
        return;
    // Set before the load, so a call back into this method during loading returns at once.
    mCargado = true;
    Form_Load();
}

// Applies the flags to the controls. The families button and the group box are only ever shown
// here, never hidden again, while the articles box follows its flag both ways.
void FrmFiltrosCarga::Form_Load()
{
    // Repeated for a direct call of Form_Load, after which asegurarCargado must not load a second
    // time.
    mCargado = true;
    if (FiltrosFamilias)
        cmdFiltrosFlias->setVisible(true);
    if (FiltroEspecial) {
        FrmEspecial->setVisible(true);
        // The order form box comes first.
        setTabOrder(txtFields[Especial], txtFields[Familias]);
        txtFields[Especial]->setFocus();
    }
    lblArt->setVisible(FiltroArticulos);
    txtFields[Articulos]->setVisible(FiltroArticulos);
    // Has to follow the visibility changes, and the centring has to follow it, since both depend
    // on which controls are showing.
    adjustSize();
    platform::ui::centerOnScreen(*this);
}

// Takes a snapshot of boxes and flags. Changes to the copy reach the form only through tomaEstado.
filtros_carga::EstadoFiltros FrmFiltrosCarga::estado() const
{
    filtros_carga::EstadoFiltros e;
    e.Familias = texto(Familias);
    e.Marcas = texto(Marcas);
    e.Proveedores = texto(Proveedores);
    e.Rubros = texto(Rubros);
    e.Articulos = texto(Articulos);
    e.Especial = texto(Especial);
    e.Where = Where;
    e.FiltrosFamilias = FiltrosFamilias;
    e.FiltroEspecial = FiltroEspecial;
    e.EspecialName = EspecialName;
    e.Cancelar = Cancelar;
    e.SinComodato = SinComodato;
    e.FiltroArticulos = FiltroArticulos;
    e.FamiliasPropuestas = mFamiliasPropuestas;
    return e;
}

// Takes back only what is listed here. Changes that a function makes to the other boxes,
// EspecialName, SinComodato or FiltroArticulos in the struct are dropped.
void FrmFiltrosCarga::tomaEstado(const filtros_carga::EstadoFiltros& e)
{
    // The comparison avoids a needless setText, which would move the cursor and clear the box's
    // undo history.
    if (txtFields.at(Familias)->text() != e.Familias)
        txtFields.at(Familias)->setText(e.Familias);
    Where = e.Where;
    FiltrosFamilias = e.FiltrosFamilias;
    FiltroEspecial = e.FiltroEspecial;
    Cancelar = e.Cancelar;
    mFamiliasPropuestas = e.FamiliasPropuestas;
}

QString FrmFiltrosCarga::texto(int indice) const { return txtFields.at(indice)->text(); }

// Builds Where from the current boxes, with or without the articles box, and reports whether it
// worked.
bool FrmFiltrosCarga::ArmaWhere(bool ConArticulos)
{
    filtros_carga::EstadoFiltros e = estado();
    const QString error = filtros_carga::ArmaWhere(e, ConArticulos);
    // The state is taken back even when there is an error text, so Where and the flags may have
    // changed although the result is false.
    tomaEstado(e);
    if (!error.isEmpty()) {
        Session::actual().msgBox(error, mb::Exclamation, QStringLiteral("Filtros de Carga"));
        return false;
    }
    return true;
}

void FrmFiltrosCarga::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    if (KeyCode == platform::ui::vbkey::F5 && platform::ui::isAvailable(cmdConsultar)) {
        cmdConsultar_Click();
        // Zero tells eventFilter that F5 was used, so the box does not see it.
        KeyCode = 0;
    }
}

void FrmFiltrosCarga::txtFields_GotFocus(int Index) { mCajaActual = Index; }

void FrmFiltrosCarga::txtFields_KeyDown(int /*Index*/, int& KeyCode, int /*Shift*/)
{
    // Enter moves on to the next control and is used up; other keys are the box's.
    if (KeyCode == vbkey::Return) {
        focusNextChild();
        KeyCode = 0;
    }
}

// Opens the lookup that belongs to the box last focused, with several choices allowed, and writes
// the chosen codes back as a comma-separated list. It can run before the form is shown, hence the
// load first.
void FrmFiltrosCarga::cmdConsultar_Click()
{
    asegurarCargado();
    // A negative index means that no box has had the focus yet.
    if (mCajaActual < 0)
        return;
    QLineEdit* caja = txtFields.at(mCajaActual);
    const QString tag = platform::ui::controlInfo(caja).Tag;
    if (tag.isEmpty())
        return;
    if (const Busqueda* b = busquedaDe(tag)) {
        QString sql = QString::fromLatin1(b->sql);
        bool abrir = true;
        // Only the articles row has no statement. If ArmaWhere reports an error, abrir turns false
        // and the lookup stays closed.
        if (sql.isEmpty()) {
            // The articles the other filters leave; the articles box itself stays out.
            abrir = ArmaWhere(false);
            sql = filtros_carga::SentenciaArticulos(Where);
        }
        if (abrir) {
            Lib_ClsCons3& consulta = ModGlobal::gConsulta(Session::actual());
            consulta.Checks = true;
            consulta.CampoDevuelto = QString::fromLatin1(b->campo);
            QString clave, campoBusqueda, where, opcional;
            // The box's present text goes in as the default of the lookup.
            QString defecto = caja->text();
            bool arbol = b->arbol;
            consulta.ConsultaSearch(sql, nullptr, clave, campoBusqueda, where, opcional, arbol, defecto);
            // Without a list of values the box keeps its text, while an empty list clears it.
            // Codes "001 " and "002" become "001,002".
            if (consulta.Valores) {
                QStringList codigos;
                for (const QString& v : *consulta.Valores)
                    codigos << v.trimmed();
                caja->setText(codigos.join(QLatin1Char(',')));
            }
        }
    }
    // A click leaves the focus on the button. It has to return to the box first, because the Enter
    // replayed below moves on from whichever control has the focus.
    caja->setFocus();
    int tecla = vbkey::Return;
    txtFields_KeyDown(mCajaActual, tecla, 0);
}

void FrmFiltrosCarga::cmdAceptar_Click()
{
    // On an error the message has already been shown, and the form stays open for a correction.
    if (!ArmaWhere(true))
        return;
    done(QDialog::Accepted);
}

// An accept that also asks for the proposed families. Both flags are set first because the accept
// copies them into the state through estado.
void FrmFiltrosCarga::cmdFiltrosFlias_Click()
{
    FiltrosFamilias = true;
    mFamiliasPropuestas = true;
    cmdAceptar_Click();
}

void FrmFiltrosCarga::cmdCancelar_Click()
{
    filtros_carga::EstadoFiltros e = estado();
    filtros_carga::Cancela(e);
    tomaEstado(e);
    // Uses done because reject is overridden to come back to this method.
    done(QDialog::Rejected);
}

void FrmFiltrosCarga::reject()
{
    // Esc and the window's close box are the cancel.
    cmdCancelar_Click();
}

// Passes key presses to the form and then to the box, and records which box gets the focus. Esc is
// not used up here: it goes on to QDialog, which calls reject and so the cancel.
bool FrmFiltrosCarga::eventFilter(QObject* watched, QEvent* event)
{
    // Stays -1 for the buttons, so they get the form's keys but not the Enter handling of the
    // boxes.
    int indice = -1;
    for (const auto& [i, caja] : txtFields)
        if (caja == watched)
            indice = i;
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // The handlers compare with vbkey codes, so the Qt key is translated first. The same
        // variable then passes through both handlers, and 0 after either one stops the event.
        int codigo = platform::ui::vbKeyCode(tecla->key(), tecla->modifiers());
        const int shift = platform::ui::vbShiftMask(tecla->modifiers());
        // The form sees every key before its controls.
        Form_KeyDown(codigo, shift);
        if (codigo == 0)
            return true;
        if (indice >= 0) {
            txtFields_KeyDown(indice, codigo, shift);
            if (codigo == 0)
                return true;
        }
    } else if (event->type() == QEvent::FocusIn && indice >= 0) {
        txtFields_GotFocus(indice);
    }
    return QDialog::eventFilter(watched, event);
}
