/*
 * Runs the cash movement form: it builds the controls in code, fills in defaults, validates fields
 * one by one and posts the movement. Buttons, toolbar actions and function keys meet in
 * EjecutaAccion, while the event filter turns Qt focus and key events into the field handlers.
 * CampoValida and GrabaMovimiento hand the rules to the SalidaCaja functions and report back
 * through ErrorValidacion and NumeroDuplicado, which the callers read right after the call.
 * CampoActual and IndiceActual remember the last field entered for the lookup and the keypad. The
 * opener must set the defaults before Form_Load, which reads them.
 */
#include "cash/forms/frm_salida_caja.h"

#include "common/fecha_servidor.h"
#include "common/forms/teclado_numerico.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/configuracion.h"
#include "session/forms/configura_formulario.h"
#include "session/session_state.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;
using namespace SalidaCaja;

// Each step of an event or of the loading goes on after an unexpected error.
void pasosSalidaCaja(const char* rutina, std::vector<platform::Step> pasos)
{
    // Callers capture locals by reference and read the flags straight after this call, so the
    // steps have to run before it returns. What must survive a failure belongs in a step of its
    // own: an error drops the rest of its step.
    platform::ErrorTrap(QString::fromLatin1(rutina), platform::TrapStyle::SkipStep).run(std::move(pasos));
}

void colorFondoSalidaCaja(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}

// One row per text field. The tag selects the lookup that ConsultaCampo opens, and an empty tag
// means the field has none.
struct DefinicionCampoCaja {
    const char* etiqueta;   // nullptr: no caption of its own
    const char* tag;
    int largo;              // 0: no limit
};

// Rows are found by position, so their order must match the field index constants. "Imputacion" is
// the counter-account and "Medio de Pago" the cash account; both carry the same tag and so share
// one lookup.
const DefinicionCampoCaja kCamposCaja[CantidadCampos] = {
    {"Comprobante", "VT_TA_CPTE", 4}, {nullptr, "", 4},           {nullptr, "", 8},
    {nullptr, "", 1},                 {"Imputacion", "MA_CUENTAS", 20}, {"Fecha", "FECHA", 10},
    {"Importe", "", 0},               {"Medio de Pago", "MA_CUENTAS", 20}, {"Concepto", "", 254},
};

} // namespace

FrmSalidaCaja::FrmSalidaCaja(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmSalidaCaja"));
    setWindowTitle(QStringLiteral("Movimientos de Caja"));

    for (int i = 0; i < CantidadCampos; ++i) {
        const DefinicionCampoCaja& def = kCamposCaja[i];
        QWidget* w = nullptr;
        if (i == OBSERVACIONES) {
            auto* caja = new QPlainTextEdit(this);
            caja->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this, Tab would insert a tab character in the concept instead of moving to
            // the next control.
            caja->setTabChangesFocus(true);
            caja->setFixedHeight(60);
            w = caja;
        } else {
            auto* caja = new QLineEdit(this);
            if (def.largo > 0)
                caja->setMaxLength(def.largo);
            w = caja;
        }
        w->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        // This record ties the box to its behaviour later on: CampoValida picks the check by
        // DataField, and ConsultaCampo picks the lookup by Tag.
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("TxtFields");
        info.Index = i;
        info.DataField = QString::fromLatin1(DataFields[std::size_t(i)]);
        info.Tag = QString::fromLatin1(def.tag);
        info.MaxLength = def.largo;
        if (i == IMPORTE)
            info.Content = platform::ui::ContentKind::Number;
        platform::ui::setControlInfo(w, info);
        // The field handlers are reached through eventFilter alone, so a box without this filter
        // would get no colouring, validation or shortcuts.
        w->installEventFilter(this);
        TxtFields[std::size_t(i)] = w;
    }
    // The date is disabled in the design; the loading enables it.
    TxtFields[FECHA]->setEnabled(false);

    lblTC = new QLabel(QStringLiteral("..."), this);
    lblTC->setObjectName(QStringLiteral("lblTC"));
    lblcuenta = new QLabel(QStringLiteral("..."), this);
    lblcuenta->setObjectName(QStringLiteral("lblcuenta"));
    lblCuentaContra = new QLabel(QStringLiteral("..."), this);
    lblCuentaContra->setObjectName(QStringLiteral("lblCuentaContra"));

    CmbTipo = new QComboBox(this);
    CmbTipo->setObjectName(QStringLiteral("CmbTipo"));
    CmbTipo->setEditable(true);
    cboUNegocio = new QComboBox(this);
    cboUNegocio->setObjectName(QStringLiteral("cboUNegocio"));
    cboUNegocio->setEnabled(false);
    ChkImprimir = new QCheckBox(QStringLiteral("&Imprimir comprobante Testigo "), this);
    ChkImprimir->setObjectName(QStringLiteral("ChkImprimir"));
    {
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("ChkImprimir");
        info.DataField = ClaveImprimir;
        platform::ui::setControlInfo(ChkImprimir, info);
    }
    ChkImprimir->installEventFilter(this);

    CmdConsultarDatos = new QPushButton(QStringLiteral("Consultar"), this);
    CmdConsultarDatos->setObjectName(QStringLiteral("CmdConsultarDatos"));
    CmdGuardar = new QPushButton(QStringLiteral("Guardar"), this);
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    CmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    // In a QDialog, push buttons are auto-default and Enter would press one. Here Return means
    // "accept the field and go on", so that is turned off.
    for (QPushButton* b : {CmdConsultarDatos, CmdGuardar, CmdSalir}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    const char* const claves[] = {"Consultar", "Grabar", "Salir"};
    const char* const ayudas[] = {"[F5] Consultar", "[F2] Grabar", "[ESC] Salir"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = Toolbar1->addAction(QString::fromLatin1(claves[i]));
        a->setObjectName(QString::fromLatin1(claves[i]));
        a->setToolTip(QString::fromLatin1(ayudas[i]));
        // Each lambda keeps its own copy of the key, since the loop variable is gone when the
        // action fires. EjecutaAccion ignores letter case, so "Grabar" here and "GRABAR" from the
        // button do the same.
        const QString clave = QString::fromLatin1(claves[i]);
        connect(a, &QAction::triggered, this, [this, clave] { EjecutaAccion(clave); });
        // Kept because TxtFields_GotFocus enables or disables this action as the focus moves
        // between fields with and without a lookup.
        if (i == 0)
            accionConsultar_ = a;
    }
    Toolbar1->setVisible(false);

    UCTecladoNum1 = new UCTecladoNum(this);
    UCTecladoNum1->setObjectName(QStringLiteral("UCTecladoNum1"));
    // The keypad places its keys itself: its size is the one it made for them.
    UCTecladoNum1->setFixedSize(UCTecladoNum1->size());

    // The frame " Datos del Asiento " with every text field.
    auto* marco = new QGroupBox(QStringLiteral(" Datos del Asiento "), this);
    auto* g = new QGridLayout(marco);
    const auto etiqueta = [this](int i) { return new QLabel(QString::fromLatin1(kCamposCaja[i].etiqueta), this); };
    int fila = 0;
    g->addWidget(etiqueta(TC), fila, 0);
    {
        auto* numero = new QHBoxLayout;
        for (int i : {TC, SUCURSAL, NUMERO, LETRA}) {
            numero->addWidget(TxtFields[std::size_t(i)]);
            TxtFields[std::size_t(i)]->setFixedWidth(i == NUMERO ? 90 : i == LETRA ? 30 : 50);
        }
        numero->addWidget(lblTC, 1);
        // The row counter advances with the last item placed in a row, so the caption before it
        // shares the row: voucher 0, cash account 1, date and amount 2, counter-account 3, concept
        // 4, unit 5, check box 6.
        g->addLayout(numero, fila++, 1);
    }
    g->addWidget(etiqueta(CUENTA), fila, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(TxtFields[CUENTA]);
        TxtFields[CUENTA]->setFixedWidth(120);
        h->addWidget(lblcuenta, 1);
        g->addLayout(h, fila++, 1);
    }
    g->addWidget(etiqueta(FECHA), fila, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(TxtFields[FECHA]);
        TxtFields[FECHA]->setFixedWidth(100);
        h->addWidget(new QLabel(QStringLiteral("Importe"), this));
        h->addWidget(TxtFields[IMPORTE]);
        TxtFields[IMPORTE]->setFixedWidth(110);
        h->addWidget(new QLabel(QStringLiteral("Tipo de Movimiento"), this));
        h->addWidget(CmbTipo, 1);
        g->addLayout(h, fila++, 1);
    }
    g->addWidget(etiqueta(CUENTACONTRA), fila, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(TxtFields[CUENTACONTRA]);
        TxtFields[CUENTACONTRA]->setFixedWidth(120);
        h->addWidget(lblCuentaContra, 1);
        g->addLayout(h, fila++, 1);
    }
    g->addWidget(etiqueta(OBSERVACIONES), fila, 0, Qt::AlignTop);
    g->addWidget(TxtFields[OBSERVACIONES], fila++, 1);
    auto* unidad = new QLabel(QStringLiteral("Unidad de Negocio:"), this);
    QFont negrita = unidad->font();
    negrita.setBold(true);
    unidad->setFont(negrita);
    g->addWidget(unidad, fila, 0);
    g->addWidget(cboUNegocio, fila++, 1);
    g->addWidget(ChkImprimir, fila++, 1);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(marco, 1);
    arriba->addWidget(UCTecladoNum1, 0, Qt::AlignTop);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdConsultarDatos);
    botones->addWidget(CmdGuardar);
    botones->addWidget(CmdSalir);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Toolbar1);
    todo->addLayout(arriba);
    todo->addLayout(botones);

    // The tab order follows the validation order.
    QWidget* anterior = nullptr;
    for (QWidget* w : {TxtFields[TC], TxtFields[SUCURSAL], TxtFields[NUMERO], TxtFields[LETRA], TxtFields[CUENTA],
                       TxtFields[FECHA], TxtFields[IMPORTE], static_cast<QWidget*>(CmbTipo), TxtFields[CUENTACONTRA],
                       TxtFields[OBSERVACIONES], static_cast<QWidget*>(cboUNegocio),
                       static_cast<QWidget*>(ChkImprimir), static_cast<QWidget*>(CmdConsultarDatos),
                       static_cast<QWidget*>(CmdGuardar), static_cast<QWidget*>(CmdSalir)}) {
        // Return and the arrow keys walk this same chain through focusNextPrevChild, so reordering
        // the list also changes where those keys lead.
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }

    connect(CmdConsultarDatos, &QPushButton::clicked, this, [this] { EjecutaAccion(QStringLiteral("CONSULTAR")); });
    connect(CmdGuardar, &QPushButton::clicked, this, [this] { EjecutaAccion(QStringLiteral("GRABAR")); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { EjecutaAccion(QStringLiteral("SALIR")); });
    connect(UCTecladoNum1, &UCTecladoNum::TeclaPulsada, this,
            [this](QString& valor) { UCTecladoNum1_TeclaPulsada(valor); });
    connect(UCTecladoNum1, &UCTecladoNum::TeclaOK, this, [this] { UCTecladoNum1_TeclaOK(); });
    // Choosing a unit, by the program or by the cashier, numbers the voucher for it.
    connect(cboUNegocio, &QComboBox::currentIndexChanged, this, [this](int) {
        // AsignarNumero lets errors through, so the trap for this path is placed here. The signal
        // also comes with index -1 when a filled list is emptied, and the numbering then runs with
        // an empty unit text.
        pasosSalidaCaja("cboUNegocio_Click", {[this] { AsignarNumero(); }});
    });
}

// The fields are stored as plain QWidget pointers because one is a multi-line box, hence the two
// casts. Index is not checked and must lie between 0 and CantidadCampos - 1.
QString FrmSalidaCaja::Texto(int Index) const
{
    QWidget* w = TxtFields[std::size_t(Index)];
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

// A line box cuts the text at its maximum length, so Texto may return less than was put in: five
// characters set on the voucher type come back as four.
void FrmSalidaCaja::PonTexto(int Index, const QString& Texto)
{
    QWidget* w = TxtFields[std::size_t(Index)];
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(Texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(Texto);
}

// IndiceCampo answers with a negative index for an unknown name, which must be caught before it is
// used on the array.
QWidget* FrmSalidaCaja::Campo(const QString& DataField) const
{
    const int i = SalidaCaja::IndiceCampo(DataField);
    return i < 0 ? nullptr : TxtFields[std::size_t(i)];
}

// Call it once the opener has set TC_DEFAULT and CUENTA_DEFAULT, because Inicializa reads both.
// The steps are separate so that, for example, a failed configuration read still leaves the
// movement types loaded.
void FrmSalidaCaja::Form_Load()
{
    pasosSalidaCaja("Form_Load", {
        [this] {
            // The size has to be settled first, since centring depends on it.
            adjustSize();
            platform::ui::centerOnScreen(*this);
        },
        [this] { ModGlobal::ConfiguraFormulario(*this); },
        [this] { Inicializa(false); },
        [this] { cboUNegocio->setEnabled(true); },
        [this] {
            // The text of the chosen item goes as it is into Movimiento::Tipo, so rewording an
            // item changes what the posting receives.
            CmbTipo->clear();
            CmbTipo->addItems({QStringLiteral("Egresos"), QStringLiteral("INGRESOS")});
            CmbTipo->setCurrentIndex(0);
        },
        [this] {
            // The proposed date is checked at once.
            int tecla = vbkey::Return;
            // Takes the same path as Return typed in the date box: validation first, then, if the
            // date is accepted, the move to the next field. The key goes in a variable because the
            // handler takes it by reference.
            TxtFields_KeyDown(FECHA, tecla, 0);
        },
    });
}

// The configured voucher type goes in first and TC_DEFAULT then overrides it. The type must be in
// its box before any numbering, because AsignarNumero reads it from there. The parameter has no
// effect.
void FrmSalidaCaja::Inicializa(bool /*MantenerPrimerosCampos*/)
{
    Session& s = Session::actual();
    pasosSalidaCaja("Inicializa", {
        [&] { PonTexto(TC, ModGlobal::Cfg(s, QStringLiteral("TPV_TCEGRESO"))); },
        [&] {
            // A plain return ends just this step; the steps after it still run.
            if (TC_DEFAULT.isEmpty())
                return;
            PonTexto(TC, TC_DEFAULT);
            // On the first opening the unit list is still empty here, so this number is
            // provisional: loading the units further down numbers the voucher again. Should this
            // call fail, the description below is skipped with it.
            AsignarNumero();
            lblTC->setText(DescripcionTipo(s, TC_DEFAULT));
        },
        [&] {
            if (CUENTA_DEFAULT.isEmpty())
                return;
            PonTexto(CUENTA, CUENTA_DEFAULT);
            lblcuenta->setText(DescripcionCuenta(s, CUENTA_DEFAULT));
        },
        [&] {
            // The server date is a proposal for an empty box; a date already there is kept.
            if (Texto(FECHA).trimmed().isEmpty())
                PonTexto(FECHA, platform::dates::sessionDateText(ModGlobal::FechaServidor(s).date()));
        },
        [&] { TxtFields[FECHA]->setEnabled(true); },
        [&] { PonTexto(IMPORTE, QString()); },
        [&] { PonTexto(OBSERVACIONES, ConceptoInicial); },
        [&] {
            const QString contra = ModGlobal::Cfg(s, QStringLiteral("TPV_CUENTAEGRESO"));
            PonTexto(CUENTACONTRA, contra);
            // The counter-account is named from the opening, as the cash account is,
            // not only once a posting has checked it.
            if (!contra.trimmed().isEmpty())
                lblCuentaContra->setText(DescripcionCuenta(s, contra));
        },
        [&] { CargarUnidadesNegocio(QString()); },
        [&] { UCTecladoNum1->setImporte(QString()); },
    });
}

// The list is filled by the SalidaCaja function of the same name. The qualifier on that call is
// required: unqualified, the name would find this member, which returns nothing.
void FrmSalidaCaja::CargarUnidadesNegocio(const QString& codigo)
{
    pasosSalidaCaja("CargarUnidadesNegocio", {
        [&] {
            cboUNegocio->clear();
            cboUNegocio->addItems(SalidaCaja::CargarUnidadesNegocio(Session::actual(), codigo));
            // Selecting the first item numbers the voucher (the list's own signal).
            if (cboUNegocio->count() > 0)
                cboUNegocio->setCurrentIndex(0);
        },
    });
}

// Numbers the voucher from the type in its box and the unit selected in the list, so both must be
// up to date before the call. It overwrites whatever the three number boxes held.
void FrmSalidaCaja::AsignarNumero()
{
    // No trap of its own: errors reach the calling handler.
    const Numeracion n = SalidaCaja::AsignarNumero(Session::actual(), Texto(TC), UnidadDeItem(cboUNegocio->currentText()));
    PonTexto(SUCURSAL, n.Sucursal);
    PonTexto(NUMERO, n.Numero);
    PonTexto(LETRA, n.Letra);
    // A numbering that may not be changed disables the three boxes, which also takes them out of
    // the Tab, Return and arrow path. ValidaDatos still checks them, as it goes by index and not
    // by focus.
    for (int i : {SUCURSAL, NUMERO, LETRA})
        TxtFields[std::size_t(i)]->setEnabled(n.Modificable);
}

// Puts the outcome of a check on screen. CampoValida calls it before looking at the rejection, so
// a rejected field also shows the text and caption that came back.
void FrmSalidaCaja::aplica(int Index, const ResultadoCampo& r)
{
    // Setting the text moves the cursor and drops the selection, so an unchanged text is left
    // alone.
    if (r.texto != Texto(Index))
        PonTexto(Index, r.texto);
    // With no caption in the result, the label keeps what it showed. EtiquetaDe decides which of
    // the three labels belongs to the field.
    if (r.etiqueta) {
        switch (EtiquetaDe(Index)) {
        case Etiqueta::Tipo:
            lblTC->setText(*r.etiqueta);
            break;
        case Etiqueta::Cuenta:
            lblcuenta->setText(*r.etiqueta);
            break;
        case Etiqueta::CuentaContra:
            lblCuentaContra->setText(*r.etiqueta);
            break;
        case Etiqueta::Ninguna:
            break;
        }
    }
}

void FrmSalidaCaja::muestraFalla(int Index, const ResultadoCampo& r)
{
    // Set outside the trapped steps, so the field counts as rejected even if the message or the
    // focus change fails. The focus comes after the message, once the box has closed.
    ErrorValidacion = true;
    pasosSalidaCaja("CampoValida", {
        [&] { Session::actual().msgBox(r.resultado.mensaje(), mb::Critical | mb::OkOnly, TituloValidacion); },
        [&] { TxtFields[std::size_t(Index)]->setFocus(); },
    });
}

// Checks one field and leaves the verdict in ErrorValidacion, which it clears on entry. The flag
// therefore speaks for the last field checked, and callers must read it before checking another.
void FrmSalidaCaja::CampoValida(QWidget* texto)
{
    ErrorValidacion = false;
    // A widget that is not one of the fields makes find return the end, so i equals CantidadCampos
    // and the routine leaves with no error set.
    const int i = int(std::find(TxtFields.begin(), TxtFields.end(), texto) - TxtFields.begin());
    if (i < 0 || i >= CantidadCampos)
        return;
    // Validando tells the check whether it is part of the full pass before posting or comes from
    // leaving a single field.
    const ResultadoCampo r = SalidaCaja::CampoValida(Session::actual(), platform::ui::controlInfo(texto).DataField,
                                                     Texto(i), Validando);
    aplica(i, r);
    if (r.resultado.rechazado()) {
        muestraFalla(i, r);
        return;
    }
    // Renumbering waits until the field is accepted, so a rejected value leaves the current number
    // untouched.
    if (r.asignarNumero)
        AsignarNumero();
}

bool FrmSalidaCaja::ValidaDatos()
{
    // Raised for the whole pass and lowered after the trap, so an error inside the loop cannot
    // leave it set for later single-field checks.
    Validando = true;
    pasosSalidaCaja("ValidaDatos", {
        [&] {
            for (int i = 0; i < CantidadCampos; ++i) {
                CampoValida(TxtFields[std::size_t(i)]);
                // Stopping here is essential: the next CampoValida would clear the flag, and a
                // good field after a bad one would hide the rejection. It also keeps the focus on
                // the first field that failed.
                if (ErrorValidacion)
                    break;
            }
        },
    });
    Validando = false;
    return !ErrorValidacion;
}

// Opens the lookup that suits the last field entered, then treats the result as if typed and
// confirmed with Return. A field without a tag matches neither branch but still goes through the
// last two steps, so it is validated too.
void FrmSalidaCaja::ConsultaCampo()
{
    if (!CampoActual)
        return;
    const QString tag = platform::ui::controlInfo(CampoActual).Tag;
    Session& s = Session::actual();
    pasosSalidaCaja("ConsultaCampo", {
        [&] {
            if (tag.compare(QStringLiteral("FECHA"), Qt::CaseInsensitive) == 0) {
                // ElegirFecha works on a local copy that starts with the current text, and the box
                // is rewritten from that copy.
                QString fecha = Texto(IndiceActual);
                s.gObjUtil().ElegirFecha(fecha);
                PonTexto(IndiceActual, fecha);
            } else if (tag.compare(QStringLiteral("MA_CUENTAS"), Qt::CaseInsensitive) == 0
                       || tag.compare(QStringLiteral("VT_TA_CPTE"), Qt::CaseInsensitive) == 0) {
                Lib_ClsCons3& c = ModGlobal::gConsulta(Session::actual());
                c.CampoDevuelto = QStringLiteral("CODIGO");
                QString clave, campo, opcional, defaults;
                // Account searches are limited to cash and bank accounts that are not titles and
                // have no payment means. Voucher types get no condition.
                QString condicion = tag.compare(QStringLiteral("MA_CUENTAS"), Qt::CaseInsensitive) == 0
                                        ? QStringLiteral("(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND "
                                                         "CAJAYBANCO = 1")
                                        : QString();
                bool arbol = false;
                c.ConsultaSearch(tag.toUpper(), {}, clave, campo, condicion, opcional, arbol, defaults);
                PonTexto(IndiceActual, c.ValorDevuelto.toText());
            }
        },
        [&] { CampoActual->setFocus(); },
        [&] {
            // The simulated Return validates the code picked, which also brings its description
            // into the label, and then moves on.
            int tecla = vbkey::Return;
            TxtFields_KeyDown(IndiceActual, tecla, 0);
        },
    });
}

// Takes the texts as they stand in the boxes. GrabaMovimiento calls it after ValidaDatos, so
// corrections made by the checks are included.
SalidaCaja::Movimiento FrmSalidaCaja::movimiento() const
{
    Movimiento m;
    for (int i = 0; i < CantidadCampos; ++i)
        m.campos[std::size_t(i)] = Texto(i);
    m.Tipo = CmbTipo->currentText();
    m.UNegocio = cboUNegocio->currentText();
    m.Recepcion = Recepcion;
    return m;
}

// Makes one attempt at posting and reports through the two flags: neither set means stored,
// NumeroDuplicado asks EjecutaAccion for another try, and ErrorValidacion means stop.
void FrmSalidaCaja::GrabaMovimiento()
{
    Session& s = Session::actual();
    if (!ValidaDatos())
        return;
    const Resultado r = SalidaCaja::GrabaMovimiento(s, movimiento());
    switch (r.desenlace) {
    case Desenlace::Grabado:
        return;
    case Desenlace::NumeroDuplicado:
        // No message here, because the caller renumbers and tries again. This routine does not
        // clear the flag; the retry loop does.
        NumeroDuplicado = true;
        return;
    case Desenlace::Rechazado:
        // Nothing was stored: the form keeps the movement for the cashier to try again.
        ErrorValidacion = true;
        s.msgBox(r.resultado.mensaje(), mb::Critical | mb::OkOnly, TituloValidacion);
        return;
    case Desenlace::Detenido:
        ErrorValidacion = true;
        // An empty message stops the action just the same, but without a box. The title comes from
        // the result here, unlike in the rejection above.
        if (!r.resultado.mensaje().isEmpty())
            s.msgBox(r.resultado.mensaje(), mb::Critical | mb::OkOnly, r.Titulo);
        return;
    }
}

void FrmSalidaCaja::EjecutaAccion(const QString& accion)
{
    Aceptar = false;
    Session& s = Session::actual();
    if (accion.compare(QStringLiteral("GRABAR"), Qt::CaseInsensitive) == 0) {
        int intentos = 0;
        for (;;) {
            // The count runs from 0 to 4, which allows five postings. The fifth duplicate raises
            // it to 5, and the next pass gives up before posting again.
            if (intentos > 4) {
                s.msgBox(QStringLiteral("Se ha detectado la numeracion duplicada!") + QStringLiteral("\r\n")
                             + QStringLiteral("Cambie la misma y vuelva a intentarlo!"),
                         mb::Information | mb::OkOnly, QStringLiteral("Atención"));
                return;
            }
            GrabaMovimiento();
            // Both success and rejection leave the loop here; ErrorValidacion tells them apart
            // below.
            if (!NumeroDuplicado)
                break;
            ++intentos;
            ErrorValidacion = false;
            // Must be cleared before the next pass: left set, a successful posting would look like
            // another duplicate and the movement would be posted again.
            NumeroDuplicado = false;
            AsignarNumero();
            // Kept for the notice after a successful retry. Branch 0001, number 00000012 and
            // letter X give "0001 00000012X".
            MensajeNumero = Texto(SUCURSAL) + QStringLiteral(" ") + Texto(NUMERO) + Texto(LETRA);
        }
        if (ErrorValidacion)
            return;
        // Filled when a duplicate forced a new number, so the cashier learns that the voucher
        // differs from the one first shown. An ordinary posting shows no notice.
        if (!MensajeNumero.isEmpty()) {
            s.msgBox(QStringLiteral("El numero asignado es: ") + MensajeNumero, mb::Information | mb::OkOnly,
                     QStringLiteral("Aviso al Operador"));
            MensajeNumero.clear();
        }
        // Just the amount and the concept are emptied. Type, accounts, date and unit stay for the
        // next movement, which gets its number before the focus returns to the amount.
        PonTexto(IMPORTE, QString());
        PonTexto(OBSERVACIONES, ConceptoInicial);
        AsignarNumero();
        TxtFields[IMPORTE]->setFocus();
    } else if (accion.compare(QStringLiteral("CONSULTAR"), Qt::CaseInsensitive) == 0) {
        ConsultaCampo();
    } else if (accion.compare(QStringLiteral("SALIR"), Qt::CaseInsensitive) == 0) {
        // Hiding ends the modal display; the opener unloads the form.
        hide();
    }
}

void FrmSalidaCaja::TxtFields_GotFocus(int Index)
{
    pasosSalidaCaja("TxtFields_GotFocus", {
        [&] {
            // Both must change together, since ConsultaCampo uses the pair. Losing the focus does
            // not clear them, so a click on Consultar or on the keypad still acts on the field the
            // cashier was in.
            IndiceActual = Index;
            CampoActual = TxtFields[std::size_t(Index)];
        },
        [&] { colorFondoSalidaCaja(CampoActual, QColor(0, 255, 255)); },
        [&] {
            // With everything selected, the first character typed replaces the old value.
            if (auto* l = qobject_cast<QLineEdit*>(CampoActual))
                l->selectAll();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(CampoActual))
                p->selectAll();
        },
        [&] { accionConsultar_->setEnabled(!platform::ui::controlInfo(CampoActual).Tag.isEmpty()); },
    });
}

void FrmSalidaCaja::TxtFields_LostFocus(int Index)
{
    pasosSalidaCaja("TxtFields_LostFocus", {[&] { colorFondoSalidaCaja(TxtFields[std::size_t(Index)], Qt::white); }});
}

void FrmSalidaCaja::mueveFoco(QWidget* desde, int KeyCode)
{
    // focusNextPrevChild starts from the widget that has the focus. The simulated Return of
    // Form_Load or ConsultaCampo may come while the focus is elsewhere, so it is brought to the
    // field first. Keys other than Up, Down and Return leave it there.
    desde->setFocus();
    if (KeyCode == vbkey::Up)
        focusNextPrevChild(false);
    else if (KeyCode == vbkey::Return || KeyCode == vbkey::Down)
        focusNextPrevChild(true);
}

// Validates a field when a navigation key is pressed and moves on if it is accepted. Other keys
// leave at once, so nothing is checked while the cashier is still typing.
void FrmSalidaCaja::TxtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    pasosSalidaCaja("TxtFields_KeyDown", {
        [&] {
            if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
                return platform::Flow::Exit;
            QWidget* caja = TxtFields[std::size_t(Index)];
            CampoValida(caja);
            if (ErrorValidacion)
                return platform::Flow::Exit;
            // The concept is validated but keeps the focus, because Up and Down have their own use
            // inside a multi-line box.
            if (platform::ui::controlInfo(caja).DataField.compare(QStringLiteral("OBSERVACIONES"), Qt::CaseInsensitive)
                == 0)
                return platform::Flow::Exit;
            mueveFoco(caja, KeyCode);
            return platform::Flow::Next;
        },
    });
}

void FrmSalidaCaja::TxtFields_KeyPress(int Index, int& KeyAscii)
{
    const int tecleada = KeyAscii;
    pasosSalidaCaja("TxtFields_KeyPress", {
        [&] {
            if (Index == FECHA) {
                // Backspace is exempt: on "31" the slash would be added and then deleted in place
                // of the 1.
                if (KeyAscii != vbkey::Back) {
                    auto* l = qobject_cast<QLineEdit*>(TxtFields[FECHA]);
                    // The length is tested before the typed character goes in, so the slash lands
                    // ahead of it: "31" and a 1 give "31/1", and "31/12" and a 2 give "31/12/2".
                    if (l && (l->text().size() == 2 || l->text().size() == 5)) {
                        l->setText(l->text() + QStringLiteral("/"));
                        l->setCursorPosition(int(l->text().size()));
                    }
                }
            } else {
                CorvPrint2::Controles().FiltrarTecla(TxtFields[std::size_t(Index)], KeyAscii);
            }
        },
    });
    (void)tecleada;
    // Enter is swallowed: the concept never takes a line break from the keyboard.
    if (KeyAscii == vbkey::Return)
        KeyAscii = 0;
}

// Handles the shortcuts of the whole form, both from the text boxes and from keyPressEvent. A code
// set to 0 on return tells the caller that the key has been used.
void FrmSalidaCaja::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    // The code after F1 is F2, the posting key.
    if (KeyCode == vbkey::F1 + 1)
        EjecutaAccion(QStringLiteral("GRABAR"));
    else if (KeyCode == vbkey::F5)
        EjecutaAccion(QStringLiteral("CONSULTAR"));
    else if (KeyCode == vbkey::Escape)
        EjecutaAccion(QStringLiteral("SALIR"));
    else
        return;
    KeyCode = 0;
}

// The keypad sends the complete value, which replaces the text of the last field entered instead
// of being added to it.
void FrmSalidaCaja::UCTecladoNum1_TeclaPulsada(const QString& valor)
{
    pasosSalidaCaja("UCTecladoNum1_TeclaPulsada", {[&] { PonTexto(IndiceActual, valor); }});
}

void FrmSalidaCaja::UCTecladoNum1_TeclaOK()
{
    // As a Tab keystroke: the focus moves to the next control.
    pasosSalidaCaja("UCTecladoNum1_TeclaOK", {[&] {
                        // Pressing a keypad key can take the focus away from the field, so it is
                        // given back first; otherwise the next control would be counted from the
                        // keypad. The field is not validated here.
                        if (CampoActual)
                            CampoActual->setFocus();
                        focusNextPrevChild(true);
                    }});
}

void FrmSalidaCaja::ChkImprimir_LostFocus()
{
    pasosSalidaCaja("ChkImprimir_LostFocus", {[&] {
                        // The choice is stored as 1 or 0 when the focus leaves the box, not at
                        // each click, under the same key the constructor gives the control as its
                        // DataField.
                        ModGlobal::GrabaCfg(Session::actual(), ClaveImprimir, platform::Variant(ChkImprimir->isChecked() ? 1 : 0), QString(),
                                            false, QStringLiteral("DATOS"), true);
                    }});
}

// Focus events are observed and passed on, so the widgets still do their own focus handling. A key
// press stops here when routeBoxKey reports it as handled.
bool FrmSalidaCaja::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ChkImprimir && event->type() == QEvent::FocusOut) {
        ChkImprimir_LostFocus();
        return false;
    }
    const auto it = std::find(TxtFields.begin(), TxtFields.end(), watched);
    if (it == TxtFields.end())
        return QDialog::eventFilter(watched, event);
    const int i = int(it - TxtFields.begin());
    switch (event->type()) {
    case QEvent::FocusIn:
        TxtFields_GotFocus(i);
        break;
    case QEvent::FocusOut:
        TxtFields_LostFocus(i);
        break;
    case QEvent::KeyPress: {
        // The form sees the keys first; only a line box takes typed characters.
        auto* caja = qobject_cast<QLineEdit*>(TxtFields[std::size_t(i)]);
        // The handlers capture locals of this call by reference, so they are valid just while
        // routeBoxKey runs. The third one starts empty and is filled below for line boxes.
        platform::ui::BoxKeyHandlers teclas{[this](int& c, int s) { Form_KeyDown(c, s); },
                                            [&](int& c, int s) { TxtFields_KeyDown(i, c, s); },
                                            {}};
        if (caja)
            teclas.keyPress = [&](int& KeyAscii) { TxtFields_KeyPress(i, KeyAscii); };
        if (platform::ui::routeBoxKey(*static_cast<QKeyEvent*>(event), caja, teclas))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys that the focused control did not use, such as F2 pressed on a button, so the
// shortcuts also work outside the text boxes.
void FrmSalidaCaja::keyPressEvent(QKeyEvent* event)
{
    int codigo = platform::ui::vbKeyCode(event->key(), event->modifiers());
    Form_KeyDown(codigo, platform::ui::vbShiftMask(event->modifiers()));
    // Esc never reaches the dialog's own handling: SALIR hides the form.
    event->accept();
    // A code of 0 means a shortcut has already acted, and passing the key on could make the dialog
    // act a second time.
    if (codigo != 0 && event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void MuestraSalidaCaja(QWidget* parent)
{
    Session& s = Session::actual();
    // The form lives on the stack, so its controls and texts are gone when this function returns.
    // The defaults go in before Form_Load, and the loading comes before the modal display so that
    // the form appears already filled.
    FrmSalidaCaja form(parent);
    const Apertura a = DatosApertura(s);
    form.TC_DEFAULT = a.TC_DEFAULT;
    form.CUENTA_DEFAULT = a.CUENTA_DEFAULT;
    form.Importe.clear();
    form.Form_Load();
    s.services.dialogs->showModal(form, QStringLiteral("FrmSalidaCaja"));
    // The opener reads the flag and does not act on it.
    (void)form.Aceptar;
}
