/*
 * Edits the scale's settings: serial port, weighing switches, tray weight and tolerance
 * percentages, overall and for six product families. Mostrar fills the controls through Form_Load,
 * runs the window modally and then lets Form_Unload keep the form's values. Port data, switches,
 * seconds and tray weight go through the two ini helpers, while tolerances and families go through
 * ModGlobal. Saving starts in cmdOK_Click, which checks the twelve family boxes for an
 * administrator before writing; another user's save leaves out what GrabaBalanza writes. The event
 * filter turns keys, focus changes and mouse presses into the txtfields handlers, which share
 * CampoValida and the remembered box mCajaRecordada with the family lookup.
 */
#include "devices/forms/frm_props.h"

#include "common/forms/valores_formulario_form.h"
#include "db/db_dll.h"
#include "db/forms/frm_loginv.h"
#include "devices/ajustes_balanza.h"
#include "devices/balanza.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

// Placeholder for a family's description label; it gives way to the real description once
// CampoValida finds the family code.
const QString kDescripcionVaciaFamilia = QString(43, u'.');

// Reads from the same store and section that grabaAjusteBalanza writes, so a key saved by
// cmdOK_Click is found again by Form_Load. The default stands in for a key that has no stored
// value.
QString leeAjusteBalanza(const QString& clave, const QString& defecto)
{
    return Session::actual().gObjIni().LeerIni(balanza::Almacen, balanza::Seccion, clave, defecto);
}

void grabaAjusteBalanza(const QString& clave, const QString& valor)
{
    Session::actual().gObjIni().GrabarIni(balanza::Almacen, balanza::Seccion, clave, valor);
}

// Form_Load ticks a switch when its stored text equals SI and unticks it for other texts, so these
// two words must stay in step with its comparisons.
QString siNoBalanza(bool marcado)
{
    return marcado ? QStringLiteral("SI") : QStringLiteral("NO");
}

// Changes a copy of the box's own palette and sets it back, so its other colours are kept.
void pintaFondoCaja(QLineEdit* caja, const QColor& fondo)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    caja->setPalette(p);
}

// A 16-bit whole number of a stored text, as the dialog converts its settings.
std::optional<int> enteroAjuste(const QString& texto)
{
    const auto v = platform::number::parseCurrency(texto);
    if (!v)
        return std::nullopt;
    // Half values go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range test follows
    // the rounding, so 32767.5 becomes 32768 and is refused; the 64-bit value lets that test run
    // before the narrowing to int.
    const std::int64_t n = v->toInt64RoundedHalfEven();
    if (n < -32768 || n > 32767)
        return std::nullopt;
    return int(n);
}

} // namespace

// Builds and wires the controls but loads no stored values; that is left to Form_Load at each
// showing. The event filter goes onto the children at the very end because findChildren sees just
// the widgets already in the tree: a control created after that loop would not pass its keys to
// the form.
frmProps::frmProps(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProps"));
    setWindowTitle(QStringLiteral("Propiedades de CommPort"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    // Tight spacing: the dialog with its title bar fits a 768-line screen, so
    // Aceptar and Cancelar are not pushed off its bottom edge.
    raiz->setSpacing(4);
    raiz->setContentsMargins(9, 6, 9, 6);

    auto* arriba = new QHBoxLayout;
    Label6 = new QLabel(QStringLiteral("Para realizar cambios debe tener atributos de Administrador"), this);
    Label6->setStyleSheet(QStringLiteral("font-weight: bold"));
    Label6->setAlignment(Qt::AlignCenter);
    lblusuario = new QLabel(QStringLiteral("Click aqui para cambiar de usuario"), this);
    lblusuario->setObjectName(QStringLiteral("lblusuario"));
    lblusuario->setStyleSheet(QStringLiteral("font-weight: bold; text-decoration: underline; color: blue"));
    lblusuario->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches this label for a mouse release and
    // calls lblusuario_Click.
    lblusuario->installEventFilter(this);
    arriba->addWidget(Label6, 1);
    arriba->addWidget(lblusuario);
    raiz->addLayout(arriba);

    auto* interruptores = new QGridLayout;
    ChkBalanza = new QCheckBox(QStringLiteral("Usa Balanza"), this);
    ChkBalanza->setObjectName(QStringLiteral("ChkBalanza"));
    ChkBalanza->setStyleSheet(QStringLiteral("font-weight: bold"));
    Chkautomatica = new QCheckBox(QStringLiteral("Lectura automatica"), this);
    Chkautomatica->setObjectName(QStringLiteral("Chkautomatica"));
    TxtSegundos = new QLineEdit(this);
    TxtSegundos->setObjectName(QStringLiteral("TxtSegundos"));
    TxtSegundos->setAlignment(Qt::AlignRight);
    TxtSegundos->setToolTip(QStringLiteral("Segundos para lecura automatica"));
    TxtSegundos->setMaximumWidth(60);
    ChkImprimir = new QCheckBox(QStringLiteral("Imprimir etiqueta"), this);
    ChkImprimir->setObjectName(QStringLiteral("ChkImprimir"));
    ChkPideCanasto = new QCheckBox(QStringLiteral("Pide canastos o bandejas  -  Ingrese el peso en gramos"), this);
    ChkPideCanasto->setObjectName(QStringLiteral("ChkPideCanasto"));
    TxtCanasto = new QLineEdit(this);
    TxtCanasto->setObjectName(QStringLiteral("TxtCanasto"));
    TxtCanasto->setAlignment(Qt::AlignRight);
    TxtCanasto->setToolTip(QStringLiteral("Peso en Gramos para bandeja"));
    TxtCanasto->setMaximumWidth(60);
    interruptores->addWidget(ChkBalanza, 0, 0);
    interruptores->addWidget(Chkautomatica, 1, 0);
    interruptores->addWidget(new QLabel(QStringLiteral("Segundos para lectura automatica"), this), 1, 1);
    interruptores->addWidget(TxtSegundos, 1, 2);
    interruptores->addWidget(ChkImprimir, 2, 0);
    interruptores->addWidget(ChkPideCanasto, 3, 0, 1, 2);
    interruptores->addWidget(TxtCanasto, 3, 2);
    raiz->addLayout(interruptores);

    // The port page.
    tabSettings = new QTabWidget(this);
    auto* fraSettings = new QWidget;
    fraSettings->setObjectName(QStringLiteral("fraSettings"));
    auto* puerto = new QGridLayout(fraSettings);
    puerto->setVerticalSpacing(2);
    // The lists are not editable, so each holds either one of its own entries or no selection,
    // which is index -1 and an empty current text.
    const auto combo = [&](const char* nombre) {
        auto* c = new QComboBox(fraSettings);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setEditable(false);
        return c;
    };
    cboPort = combo("cboPort");
    cboSpeed = combo("cboSpeed");
    cboDataBits = combo("cboDataBits");
    cboParity = combo("cboParity");
    cboStopBits = combo("cboStopBits");
    puerto->addWidget(new QLabel(QStringLiteral("Puerto:"), fraSettings), 0, 0);
    puerto->addWidget(cboPort, 0, 1);
    auto* velocidad = new QGroupBox(QStringLiteral("Velocidad máxima"), fraSettings);
    (new QVBoxLayout(velocidad))->addWidget(cboSpeed);
    puerto->addWidget(velocidad, 1, 0, 1, 2);
    auto* conexion = new QGroupBox(QStringLiteral("Preferencias de la conexión"), fraSettings);
    auto* lc = new QGridLayout(conexion);
    lc->setVerticalSpacing(2);
    lc->addWidget(new QLabel(QStringLiteral("Bits de datos:"), conexion), 0, 0);
    lc->addWidget(cboDataBits, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Paridad:"), conexion), 1, 0);
    lc->addWidget(cboParity, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Bits de parada:"), conexion), 2, 0);
    lc->addWidget(cboStopBits, 2, 1);
    puerto->addWidget(conexion, 2, 0, 1, 2);
    auto* eco = new QGroupBox(QStringLiteral("&Eco"), fraSettings);
    auto* le = new QVBoxLayout(eco);
    le->setSpacing(0);
    // The position is the meaning: button 1 is echo on, as optEcho_Click and LoadPropertySettings
    // assume.
    const char* const ecos[] = {"Desactivado", "Activado"};
    for (int i = 0; i < 2; ++i) {
        optEcho[std::size_t(i)] = new QRadioButton(QString::fromLatin1(ecos[i]), eco);
        optEcho[std::size_t(i)]->setObjectName(QStringLiteral("optEcho%1").arg(i));
        le->addWidget(optEcho[std::size_t(i)]);
        // Choosing one radio button also toggles the previous one off, so the signal arrives for
        // both. Acting on the one switched on keeps the old button from overwriting the new
        // choice.
        connect(optEcho[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optEcho_Click(i);
        });
    }
    puerto->addWidget(eco, 0, 2, 2, 1);
    auto* flujo = new QGroupBox(QStringLiteral("Control de &flujo"), fraSettings);
    auto* lf = new QVBoxLayout(flujo);
    lf->setSpacing(0);
    // The order is part of the stored format: the button's index is the number written under
    // Handshaking, so RTS is saved as 2. Reordering these texts would change the meaning of
    // settings already stored.
    const char* const flujos[] = {"Ninguno", "Xon/Xoff", "RTS", "Xon/RTS"};
    for (int i = 0; i < 4; ++i) {
        optFlow[std::size_t(i)] = new QRadioButton(QString::fromLatin1(flujos[i]), flujo);
        optFlow[std::size_t(i)]->setObjectName(QStringLiteral("optFlow%1").arg(i));
        lf->addWidget(optFlow[std::size_t(i)]);
        connect(optFlow[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optFlow_Click(i);
        });
    }
    puerto->addWidget(flujo, 2, 2);
    tabSettings->addTab(fraSettings, QStringLiteral("Propiedades"));
    raiz->addWidget(tabSettings);

    // The tolerances.
    auto* limites = new QGroupBox(QStringLiteral("Limites de tolerancia en Pesajes"), this);
    limites->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold }"));
    auto* ll = new QGridLayout(limites);
    ll->setVerticalSpacing(4);
    auto* nota = new QLabel(QStringLiteral("El peso del producto puede variar hasta el Porcentaje indicado, solo el "
                                           "administrador podrá pesar por debajo de dicho porcentaje !"),
                            limites);
    nota->setWordWrap(true);
    nota->setStyleSheet(QStringLiteral("font-weight: normal"));
    ll->addWidget(nota, 0, 0, 1, 4);
    TxtTol_DifKG = new QLineEdit(limites);
    TxtTol_DifKG->setObjectName(QStringLiteral("TxtTol_DifKG"));
    TxtTol_DifKG->setMaxLength(4);
    TxtTol_DifKG->setMaximumWidth(60);
    ll->addWidget(TxtTol_DifKG, 1, 0);
    ll->addWidget(new QLabel(QStringLiteral("%"), limites), 1, 1);
    auto* excepciones = new QGroupBox(QStringLiteral("Excepciones por familia"), limites);
    excepciones->setStyleSheet(QStringLiteral("font-weight: normal"));
    auto* lx = new QGridLayout(excepciones);
    lx->setVerticalSpacing(2);
    lx->setContentsMargins(9, 4, 9, 4);
    for (int fila = 0; fila < 6; ++fila) {
        for (int k = 0; k < 2; ++k) {
            // The array holds the family codes in 0 to 5 and their percentages in 6 to 11. Row 2
            // therefore gets boxes 2 and 8, with the data fields Fam3 and Tol_DifKG3, since field
            // numbers start at 1.
            const int indice = fila + 6 * k;
            auto* caja = new QLineEdit(excepciones);
            caja->setObjectName(QStringLiteral("txtfields%1").arg(indice));
            caja->setMaxLength(4);
            caja->setMaximumWidth(60);
            platform::ui::ControlInfo info;
            info.Name = QStringLiteral("txtfields");
            info.Index = indice;
            info.DataField = k == 0 ? QStringLiteral("Fam%1").arg(fila + 1) : QStringLiteral("Tol_DifKG%1").arg(fila + 1);
            // The tag names the table the lookup searches. A percentage box carries a single
            // space, which is not empty: CmdConsultar stays enabled there, but no search is run
            // for it.
            info.Tag = k == 0 ? QStringLiteral("v_ta_familias") : QStringLiteral(" ");
            info.MaxLength = 4;
            platform::ui::setControlInfo(caja, info);
            caja->installEventFilter(this);
            txtfields[std::size_t(indice)] = caja;
        }
        lblDesc[std::size_t(fila)] = new QLabel(kDescripcionVaciaFamilia, excepciones);
        lblDesc[std::size_t(fila)]->setObjectName(QStringLiteral("lblDesc%1").arg(fila));
        // Carries the same field name as the code box beside it; CampoValida uses this to find the
        // label that shows the description.
        lblDesc[std::size_t(fila)]->setProperty("DataField", QStringLiteral("Fam%1").arg(fila + 1));
        lx->addWidget(txtfields[std::size_t(fila)], fila, 0);
        lx->addWidget(lblDesc[std::size_t(fila)], fila, 1);
        lx->addWidget(txtfields[std::size_t(fila + 6)], fila, 2);
        lx->addWidget(new QLabel(QStringLiteral("%"), excepciones), fila, 3);
    }
    ll->addWidget(excepciones, 2, 0, 1, 4);
    raiz->addWidget(limites);

    auto* botones = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    CmdConsultar = new QPushButton(QStringLiteral("Consultar"), this);
    CmdConsultar->setObjectName(QStringLiteral("CmdConsultar"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOK, CmdConsultar, cmdCancel}) {
        // Push buttons in a QDialog are auto-default, so Enter in a text box would press one of
        // them. With that off, Enter can serve to check a box and move to the next.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });

    // Keys reach the form before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmProps::~frmProps() = default;

// Form_Unload runs after Aceptar and Cancelar alike, once the modal call returns. Without a dialog
// service the window is not shown, yet the load and unload still run.
void frmProps::Mostrar()
{
    descargado_ = false;
    Form_Load();
    if (const auto& dialogos = Session::actual().services.dialogs)
        dialogos->showModal(*this, QStringLiteral("frmProps"));
    Form_Unload();
}

// Letter case must be ignored here: callers ask for FAM1 while the box was set up as Fam1. Returns
// null when no box has the field, and callers test for that.
QLineEdit* frmProps::cajaPorCampo(const QString& dataField) const
{
    for (QLineEdit* c : txtfields)
        if (platform::ui::controlInfo(c).DataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool frmProps::EsAdministrador() const
{
    // The right of the user signed in now: a supervisor who signed in through
    // "Click aqui para cambiar de usuario" may save, a cashier may not,
    // whoever opened the connection.
    Session& s = Session::actual();
    return balanza::EsAdministrador(s, s.gUsuarioLogeado);
}

// Runs before the window is shown. The family step writes each stored code into its box and then
// calls CampoValida to fetch the description, so a stored code that no longer exists brings up its
// message at this point. The administrator notice comes last and does not stop the window from
// opening.
void frmProps::Form_Load()
{
    // Error trap: each step that fails is passed over.
    const platform::ErrorTrap trap(QStringLiteral("Form_Load"), platform::TrapStyle::SkipStep);
    trap.run({
        [&] { tabSettings->setCurrentIndex(0); },
        [&] { LoadPropertySettings(); },
        [&] { ChkBalanza->setChecked(platform::vb::sameText(leeAjusteBalanza(QStringLiteral("USABALANZA"), QStringLiteral("NO")), QStringLiteral("SI"))); },
        [&] { Chkautomatica->setChecked(platform::vb::sameText(leeAjusteBalanza(QStringLiteral("USABALANZAAUTOMATICA"), QStringLiteral("NO")), QStringLiteral("SI"))); },
        [&] { ChkPideCanasto->setChecked(platform::vb::sameText(leeAjusteBalanza(QStringLiteral("PIDECANASTO"), QStringLiteral("NO")), QStringLiteral("SI"))); },
        [&] { ChkImprimir->setChecked(platform::vb::sameText(leeAjusteBalanza(QStringLiteral("IMPRIMEETIQUETA"), QStringLiteral("NO")), QStringLiteral("SI"))); },
        [&] {
            // GrabaBalanza stores the seconds as typed, so the range is applied here: 1 to 9 is
            // kept, and other values fall back to 1. A stored 12 shows as 1, and so does a text
            // that is no number.
            const auto s = enteroAjuste(leeAjusteBalanza(QStringLiteral("USABALANZASEGUNDOS"), QStringLiteral("1")));
            TxtSegundos->setText(s && *s >= 1 && *s <= 9 ? QString::number(*s) : QStringLiteral("1"));
        },
        [&] {
            // Shown as whole grams. A text that is no number, or a weight beyond 16 bits such as
            // 40000, shows as 0.
            const auto g = enteroAjuste(leeAjusteBalanza(QStringLiteral("PESOCANASTO"), QStringLiteral("0")));
            TxtCanasto->setText(g ? QString::number(*g) : QStringLiteral("0"));
        },
        [&] { TxtTol_DifKG->setText(ModGlobal::Cfg(Session::actual(), balanza::ClaveTolerancia)); },
        [&] {
            // The field numbers run from 1 to 6 while the boxes are indexed from 0, so the boxes
            // are found by field name instead of by arithmetic on n.
            for (int n = 1; n <= 6; ++n) {
                if (QLineEdit* fam = cajaPorCampo(QStringLiteral("FAM%1").arg(n))) {
                    fam->setText(ModGlobal::Cfg(Session::actual(), balanza::ClaveFamilia(n)));
                    CampoValida(fam);
                }
                if (QLineEdit* tol = cajaPorCampo(QStringLiteral("Tol_DifKG%1").arg(n)))
                    tol->setText(ModGlobal::Cfg(Session::actual(), balanza::ClaveToleranciaFila(n)));
            }
        },
        [&] {
            if (!EsAdministrador())
                Session::actual().msgBox(QStringLiteral("Estos cambios solo puede ser realizado por un usuario Administrador"),
                                         mb::OkOnly + mb::Information, QStringLiteral("Atencion"));
        },
    });
}

// The order of the steps matters because a failure skips the rest: the lists must be filled before
// entries are selected, and the flow control and echo are read last. The port number n is kept
// outside the steps because two of them use it.
void frmProps::LoadPropertySettings()
{
    // Error trap: the first failing step ends the filling.
    int n = 0;
    // Raises the one error used for a stored value that does not fit; the catch below ends the
    // filling quietly, without a message.
    const auto falla = [] { throw platform::VbError(380, QStringLiteral("Valor de propiedad no válido")); };
    const platform::ErrorTrap trap(QStringLiteral("LoadPropertySettings"), platform::TrapStyle::None);
    try {
        trap.run({
            [&] { n = int(balanza::NumeroInicial(leeAjusteBalanza(QStringLiteral("CommPort"), QStringLiteral("1")))); },
            [&] {
                cboPort->clear();
                for (int i = 1; i <= 16; ++i)
                    cboPort->addItem(QStringLiteral("COM%1").arg(i));
                // A provisional choice, so a port is selected even if the settings text fails in a
                // later step. Port 3 selects index 2; a number outside 1 to 16 selects COM1.
                cboPort->setCurrentIndex(n >= 1 && n <= 16 ? n - 1 : 0);
            },
            [&] {
                cboSpeed->clear();
                cboSpeed->addItems(balanza::Velocidades());
                cboDataBits->clear();
                cboDataBits->addItems(balanza::BitsDatos());
                cboParity->clear();
                cboParity->addItems(balanza::Paridades());
                cboStopBits->clear();
                cboStopBits->addItems(balanza::BitsParada());
                // Qt selects the first entry when an empty list is filled. Clearing that keeps a
                // default nobody stored from looking like the configured value if the settings
                // text cannot be split.
                for (QComboBox* c : {cboSpeed, cboDataBits, cboParity, cboStopBits})
                    c->setCurrentIndex(-1);
            },
            [&] {
                // The text holds speed, parity, data bits and stop bits in that order: 9600,n,8,1
                // gives 9600, n, 8 and 1. cmdOK_Click passes the lists to ArmaSettings in the same
                // order.
                const auto partes = balanza::DesarmaSettings(leeAjusteBalanza(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1")));
                if (!partes)
                    falla();
                // A value that is no entry of its list leaves that list without a selection.
                cboSpeed->setCurrentIndex(cboSpeed->findText(partes->velocidad));
                cboParity->setCurrentIndex(balanza::IndiceParidad(partes->paridad));
                cboDataBits->setCurrentIndex(cboDataBits->findText(partes->datos));
                cboStopBits->setCurrentIndex(cboStopBits->findText(partes->parada));
            },
            [&] {
                // Zero passes this test and then selects index -1, which is no port. A number such
                // as 20 ends the filling here, leaving COM1 from the earlier step and the flow
                // control and echo untouched.
                if (n < 0 || n > 16)
                    falla();
                cboPort->setCurrentIndex(n - 1);
            },
            [&] {
                const auto h = enteroAjuste(leeAjusteBalanza(QStringLiteral("Handshaking"), QStringLiteral("0")));
                // The value indexes optFlow directly, so the range test must come before it is
                // used: the array's buttons are 0 to 3.
                if (!h || *h < 0 || *h > 3)
                    falla();
                optFlow[std::size_t(*h)]->setChecked(true);
                // The toggled signal is sent just when a button's state changes. If this button
                // was already checked, setChecked does nothing, so the direct call makes sure
                // iFlow matches the stored value.
                optFlow_Click(*h);
            },
            [&] {
                const bool activado = balanza::EcoActivado(leeAjusteBalanza(QStringLiteral("Echo"), QString()));
                optEcho[activado ? 1 : 0]->setChecked(true);
                // Called directly for the same reason as with the flow control: an already checked
                // button sends no signal.
                optEcho_Click(activado ? 1 : 0);
            },
        });
    } catch (const platform::VbError&) {
        // The lists and selections made until the failing step stay.
    }
}

// cmdOK_Click saves iFlow and does not look at the buttons, so a change of selection has to pass
// through here to be stored.
void frmProps::optFlow_Click(int Index)
{
    iFlow = std::int16_t(Index);
}

void frmProps::optEcho_Click(int Index)
{
    iTempEcho = Index == 1;
}

// A failed check returns with the window open and nothing written. Otherwise the port settings and
// three of the switches are written for any user, and the administrator's part is either saved by
// GrabaBalanza or refused with a message. The window then closes in both cases. The port is stored
// as its number, not its list index: COM3, at index 2, is saved as 3.
void frmProps::cmdOK_Click()
{
    // Asked once, so the check of the boxes and the later decision to call GrabaBalanza rest on
    // the same answer.
    const bool administrador = EsAdministrador();
    // What an administrator saves is checked first, every box: a value typed
    // and left with the mouse was never checked, and nothing is written while
    // a box fails.
    if (administrador) {
        for (QLineEdit* caja : txtfields)
            if (!CampoValida(caja))
                return;
    }
    // Error trap: each step that fails is passed over.
    const platform::ErrorTrap trap(QStringLiteral("cmdOK_Click"), platform::TrapStyle::SkipStep);
    trap.run({
        [&] {
            grabaAjusteBalanza(QStringLiteral("Settings"),
                               balanza::ArmaSettings(cboSpeed->currentText(), cboParity->currentText(),
                                                     cboDataBits->currentText(), cboStopBits->currentText()));
        },
        [&] { grabaAjusteBalanza(QStringLiteral("CommPort"), QString::number(cboPort->currentIndex() + 1)); },
        [&] { grabaAjusteBalanza(QStringLiteral("Handshaking"), u' ' + QString::number(iFlow)); },
        [&] { grabaAjusteBalanza(QStringLiteral("Echo"), balanza::TextoEco(iTempEcho)); },
        [&] { grabaAjusteBalanza(QStringLiteral("USABALANZA"), siNoBalanza(ChkBalanza->isChecked())); },
        [&] { grabaAjusteBalanza(QStringLiteral("USABALANZAAUTOMATICA"), siNoBalanza(Chkautomatica->isChecked())); },
        [&] { grabaAjusteBalanza(QStringLiteral("IMPRIMEETIQUETA"), siNoBalanza(ChkImprimir->isChecked())); },
        [&] {
            if (administrador)
                GrabaBalanza();
            else
                Session::actual().msgBox(QStringLiteral("Las configuraciones de Peso y limites se graba solo como administrador "),
                                         mb::OkOnly);
        },
    });
    descargado_ = true;
    accept();
}

// Called by cmdOK_Click for an administrator, after the family boxes have passed their check. The
// tray and seconds values go to the ini store first, then the tolerances and families to the
// configuration. Nothing here undoes the earlier writes when a later one fails.
void frmProps::GrabaBalanza()
{
    // Error trap: the first failing write ends it.
    const auto fila = [](const QString& clave, const QString& valor) {
        // GrabaCfg reports failure by its result. Turning that into an error is what makes the
        // trap stop before the next write.
        if (!ModGlobal::GrabaCfg(Session::actual(), clave, valor, QString(), false, QStringLiteral("DATOS"), true))
            throw platform::VbError(3021, QStringLiteral("No se pudo grabar ") + clave);
    };
    const platform::ErrorTrap trap(QStringLiteral("GrabaBalanza"), platform::TrapStyle::None);
    try {
        trap.run({
            [&] { grabaAjusteBalanza(QStringLiteral("PIDECANASTO"), siNoBalanza(ChkPideCanasto->isChecked())); },
            [&] { grabaAjusteBalanza(QStringLiteral("PESOCANASTO"), TxtCanasto->text()); },
            [&] { grabaAjusteBalanza(QStringLiteral("USABALANZASEGUNDOS"), TxtSegundos->text()); },
            [&] { fila(balanza::ClaveTolerancia, TxtTol_DifKG->text()); },
            [&] {
                for (int n = 1; n <= 6; ++n) {
                    // Each pass saves one row of the window: for n = 2 these are boxes 1 and 7,
                    // under the keys built from 2. A box that is not found is stored as an empty
                    // text.
                    QLineEdit* fam = cajaPorCampo(QStringLiteral("FAM%1").arg(n));
                    QLineEdit* tol = cajaPorCampo(QStringLiteral("Tol_DifKG%1").arg(n));
                    fila(balanza::ClaveFamilia(n), fam ? fam->text() : QString());
                    fila(balanza::ClaveToleranciaFila(n), tol ? tol->text() : QString());
                }
            },
        });
    } catch (const platform::VbError&) {
        // The dialog closes all the same.
    }
}

// The one check behind the load, the navigation keys and Aceptar. A family code must exist in the
// table, and its description is then shown; a percentage must be numeric. An empty box passes, as
// does a null pointer or a field of neither kind. On failure it shows the message, puts the focus
// back on the box and returns false, so callers must not move the focus afterwards.
bool frmProps::CampoValida(QLineEdit* caja)
{
    mFalloValidacion = false;
    if (!caja)
        return true;
    const QString texto = caja->text().trimmed();
    const QString campo = platform::ui::controlInfo(caja).DataField.trimmed();
    QString mensaje;
    // Compares the whole field name, not just its beginning: Fam1 to Fam6 match the prefix Fam,
    // whatever their letter case, and Fam7 would not.
    const auto esCampo = [&](const char* prefijo) {
        for (int n = 1; n <= 6; ++n)
            if (campo.compare(QString::fromLatin1(prefijo) + QString::number(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    Session& s = Session::actual();
    const platform::ErrorTrap trap(QStringLiteral("CAMPO_VALIDA"), platform::TrapStyle::Report,
                                   [&s](const platform::VbError& e, const QString& rutina) {
                                       return s.gObjUtil().TratarError(e, -1, rutina);
                                   });
    trap.run({
        [&] {
            if (esCampo("Fam")) {
                if (texto.isEmpty())
                    return;
                platform::db::Recordset rs;
                // The recordset receives the row found, so the description is read from it without
                // a second query.
                if (s.gDB().ExisteEnTabla(QStringLiteral("V_TA_FAMILIAs"), texto, QStringLiteral("IDFAMILIA"), &rs, 8)) {
                    for (QLabel* l : lblDesc)
                        if (l->property("DataField").toString().compare(campo, Qt::CaseInsensitive) == 0)
                            l->setText(s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("Descripcion")).Value()));
                } else {
                    mensaje = QStringLiteral("Codigo Inexistente!");
                }
            } else if (esCampo("Tol_DifKG")) {
                if (!texto.isEmpty() && !platform::vb::IsNumeric(texto))
                    mensaje = QStringLiteral("Debe ingresar un valor numérico");
            }
        },
    });
    // The message doubles as the result: the trapped steps cannot return a value from this method,
    // so an empty text means the box passed.
    if (mensaje.isEmpty())
        return true;
    mFalloValidacion = true;
    s.msgBox(mensaje, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al operador..."));
    caja->setFocus();
    return false;
}

// Remembers the box because a click on CmdConsultar takes the focus away, and the lookup still has
// to know where to put its value. The text is selected so that typing replaces it.
void frmProps::txtfields_GotFocus(int Index)
{
    QLineEdit* caja = txtfields[std::size_t(Index)];
    mCajaRecordada = caja;
    pintaFondoCaja(caja, QColor(0, 255, 255));
    caja->selectAll();
    CmdConsultar->setEnabled(!platform::ui::controlInfo(caja).Tag.isEmpty());
}

// Restores the colour but leaves mCajaRecordada alone, since the lookup needs it after the focus
// has gone.
void frmProps::txtfields_LostFocus(int Index)
{
    pintaFondoCaja(txtfields[std::size_t(Index)], Qt::white);
}

// Keys that do not navigate are left to the box. A navigation key moves the focus on when the
// check passes; after a failure it stays where CampoValida put it.
void frmProps::txtfields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    CorvPrint2::Controles controles;
    if (!controles.EsTeclaNavegacion(KeyCode))
        return;
    if (CampoValida(txtfields[std::size_t(Index)]))
        focusNextChild();
}

// Sets the remembered box itself before a right click opens the lookup, because CmdConsultar_Click
// takes its target from there.
void frmProps::txtfields_MouseDown(int Index, bool botonDerecho)
{
    mCajaRecordada = txtfields[std::size_t(Index)];
    if (botonDerecho)
        CmdConsultar_Click();
}

// Works on the remembered box, whether it was called by the button, F5 or a right click. It does
// nothing until a box has been visited, or when that box has an empty tag.
void frmProps::CmdConsultar_Click()
{
    QLineEdit* caja = mCajaRecordada;
    if (!caja)
        return;
    const QString tag = platform::ui::controlInfo(caja).Tag;
    if (tag.isEmpty())
        return;
    // The boxes carry this table name in lower case, so an exact comparison would never match.
    if (tag.compare(QLatin1String("V_TA_FAMILIAS"), Qt::CaseInsensitive) == 0) {
        Lib_ClsCons3& consulta = ModGlobal::gConsulta(Session::actual());
        consulta.CampoDevuelto = QStringLiteral("IDFAMILIA");
        consulta.ConsultaSearch(QStringLiteral("select IdFamilia,Descripcion from  V_TA_FAMILIAS order by IdFamilia"));
        // A search that returns nothing empties the box, which CampoValida then accepts as no
        // family.
        caja->setText(consulta.ValorDevuelto.isNullOrEmpty() ? QString() : consulta.ValorDevuelto.toText().trimmed());
    }
    // The focus must be back on the box before Enter is simulated: focusNextChild moves on from
    // the control that has it, which may be the button just clicked.
    caja->setFocus();
    int enter = 13;
    txtfields_KeyDown(platform::ui::controlInfo(caja).Index, enter, 0);
}

// Nothing is refreshed after the sign-in. It takes effect because EsAdministrador asks for the
// signed-in user again when Aceptar is pressed.
void frmProps::lblusuario_Click()
{
    Frm_LoginV login(this);
    if (const auto& dialogos = Session::actual().services.dialogs)
        dialogos->showModal(login, QStringLiteral("Frm_LoginV"));
}

void frmProps::cmdCancel_Click()
{
    descargado_ = true;
    // Calls the base class by name: this class's reject() leads back to cmdCancel_Click, so a
    // plain call would recurse without end.
    QDialog::reject();
}

void frmProps::reject()
{
    // The close box and Esc are Cancel.
    cmdCancel_Click();
}

// The codes are Esc for Cancelar, F2 (F1 + 1) for Aceptar and F5 for the lookup.
void frmProps::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    if (KeyCode == 27)
        cmdCancel_Click();
    else if (KeyCode == vbkey::F1 + 1)
        cmdOK_Click();
    else if (KeyCode == vbkey::F5)
        CmdConsultar_Click();
}

void frmProps::Form_Unload()
{
    // Error trap: a failure to keep the values is passed over.
    const platform::ErrorTrap trap(QStringLiteral("Form_Unload"), platform::TrapStyle::SkipStep);
    trap.run({[&] { ModGlobal::GuardaParametrosFormulario(*this, QString()); }});
}

// Receives the events of the child widgets before they do. Returning true ends an event here, as
// with the user label's click and a key that routeBoxKey reports as handled; focus and mouse
// events of the boxes go on to the base class, so the boxes still react to them normally.
bool frmProps::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblusuario && evento->type() == QEvent::MouseButtonRelease) {
        lblusuario_Click();
        return true;
    }
    // Stays at -1 for a control that is not one of the twelve boxes, which is how the cases below
    // tell the two apart.
    int indice = -1;
    for (std::size_t i = 0; i < txtfields.size(); ++i)
        if (objeto == txtfields[i])
            indice = int(i);
    switch (evento->type()) {
    case QEvent::KeyPress: {
        // The form takes Esc, F2 and F5 from any control; a box takes the other navigation keys.
        platform::ui::BoxKeyHandlers teclas{[this](int& c, int s) {
                                                if (c == 27 || c == vbkey::F1 + 1 || c == vbkey::F5) {
                                                    Form_KeyDown(c, s);
                                                    // Follows the Visual Basic convention, where a key
                                                    // code set to zero means the key has been used up.
                                                    c = 0;
                                                }
                                            },
                                            {},
                                            {}};
        // Replaces the form's handler instead of adding to it: for an event that arrives at a box,
        // the key goes to txtfields_KeyDown.
        if (indice >= 0)
            teclas.keyDown = [&](int& c, int s) { txtfields_KeyDown(indice, c, s); };
        if (platform::ui::routeBoxKey(*static_cast<QKeyEvent*>(evento),
                                      indice >= 0 ? txtfields[std::size_t(indice)] : nullptr, teclas))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (indice >= 0)
            txtfields_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        if (indice >= 0)
            txtfields_LostFocus(indice);
        break;
    case QEvent::MouseButtonPress:
        if (indice >= 0)
            txtfields_MouseDown(indice, static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton);
        break;
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}
