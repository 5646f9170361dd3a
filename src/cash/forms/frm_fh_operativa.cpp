#include "cash/forms/frm_fh_operativa.h"

#include "cash/fecha_operativa.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/controles.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/session_state.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <optional>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

DB_Dll& gDB() { return Session::actual().gDB(); }

// IsDate of a typed text.
bool esFecha(const QString& texto) { return platform::dates::toDateTime(texto).has_value(); }

// The index of the member of the array whose data field is the name; -1 when none.
template <std::size_t N>
int IndiceCampo(const QString& nombre, const std::array<QLineEdit*, N>& controles)
{
    for (std::size_t i = 0; i < N; ++i)
        if (platform::ui::controlInfo(controles[i]).DataField.compare(nombre, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

FrmFhOperativa::FrmFhOperativa(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmFhOperativa"));
    setWindowTitle(QStringLiteral("Fecha Operativa"));

    auto* etiqueta = new QLabel(QStringLiteral("Fecha Operativa"), this);
    etiqueta->setObjectName(QStringLiteral("LblTit"));
    platform::ui::ControlInfo infoEtiqueta;
    infoEtiqueta.Name = QStringLiteral("LblTit");
    infoEtiqueta.Index = 8;
    platform::ui::setControlInfo(etiqueta, infoEtiqueta);
    LblTit[8] = etiqueta;

    auto* fecha = new QLineEdit(this);
    fecha->setObjectName(QStringLiteral("txtFields"));
    fecha->setMaxLength(10);
    platform::ui::ControlInfo info;
    info.Name = QStringLiteral("txtFields");
    info.Index = 0;
    info.DataField = QStringLiteral("FHOPERATIVA");
    info.Tag = QStringLiteral("fecha");
    info.MaxLength = 10;
    platform::ui::setControlInfo(fecha, info);
    fecha->installEventFilter(this);
    txtFields[0] = fecha;

    CmdSearch = new QToolButton(this);
    CmdSearch->setObjectName(QStringLiteral("CmdSearch"));
    CmdSearch->setToolTip(QStringLiteral("Continuar"));
    CmdSearch->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    CmdSearch->setIconSize(QSize(32, 32));
    connect(CmdSearch, &QToolButton::clicked, this, [this] { CmdSearch_Click(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(etiqueta, 0, 0);
    grid->addWidget(fecha, 0, 1);
    grid->addWidget(CmdSearch, 0, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

void FrmFhOperativa::Mostrar()
{
    FrmFhOperativa form;
    Session::actual().services.dialogs->showModal(form, QStringLiteral("FrmFhOperativa"));
    form.Form_Unload();
}

void FrmFhOperativa::Form_Load()
{
    // Centred on the screen.
    adjustSize();
    platform::ui::centerOnScreen(*this);
    txtFields[0]->setText(platform::dates::sessionDateText(UltimaFecha()));
}

QDate FrmFhOperativa::UltimaFecha()
{
    return FhOperativa::UltimaFecha(Session::actual(), FhOperativa::ErroresPropuesta::DelDialogo);
}

void FrmFhOperativa::ValidaFhOperativa()
{
    // No trap of its own: an error reaches the trap of the caller.
    const int i = IndiceCampo(QStringLiteral("FHOPERATIVA"), txtFields);
    if (i < 0)
        platform::raiseError(340, QStringLiteral("FrmFhOperativa"));
    FhOperativa::ValidaFhOperativa(Session::actual(), txtFields[std::size_t(i)]->text(), mFallaValidacion);
}

void FrmFhOperativa::CampoValida(QObject* Control)
{
    // A control that holds no text is no date.
    const auto* caja = qobject_cast<const QLineEdit*>(Control);
    FhOperativa::CampoValida(Session::actual(), platform::ui::controlInfo(Control).DataField,
                             caja ? caja->text() : QString(), mFallaValidacion);
}

void FrmFhOperativa::CmdSearch_Click()
{
    // Error trap: the checks' errors go to the database layer's reporter and keep the dialog open.
    platform::ErrorTrap(QStringLiteral("CmdSearch_Click"), platform::TrapStyle::Report, gDB().reportador())
        .run({
            [&] {
                if (!esFecha(txtFields[0]->text())) {
                    Session::actual().msgBox(QStringLiteral("FECHA INCORRECTA"), mb::OkOnly);
                    return platform::Flow::Exit;
                }
                mFallaValidacion = false;
                ValidaFhOperativa();
                if (mFallaValidacion)
                    return platform::Flow::Exit;
                Session::actual().gFechaOperativa = txtFields[0]->text();
                mFechaAceptada = true;
                // Hiding ends the modal display; the caller unloads the form.
                setResult(QDialog::Accepted);
                hide();
                return platform::Flow::Next;
            },
        });
}

void FrmFhOperativa::txtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    CampoValida(txtFields[std::size_t(Index)]);
    if (mFallaValidacion)
        return;
    // Enter moves on to the next control and is used up.
    if (KeyCode == vbkey::Return) {
        focusNextChild();
        KeyCode = 0;
    }
}

void FrmFhOperativa::txtFields_KeyPress(int Index, int& KeyAscii)
{
    // Errors in the filter are ignored: the character goes in as typed.
    const int tecleada = KeyAscii;
    try {
        CorvPrint2::Controles().FiltrarTecla(txtFields[std::size_t(Index)], KeyAscii);
    } catch (const std::exception&) {
        KeyAscii = tecleada;
    }
}

void FrmFhOperativa::txtFields_LostFocus(int Index)
{
    QLineEdit* caja = txtFields[std::size_t(Index)];
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    caja->setPalette(p);
}

void FrmFhOperativa::Form_Unload()
{
    if (!mFechaAceptada)
        Session::actual().terminarPrograma();
}

bool FrmFhOperativa::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFields[0]) {
        if (event->type() == QEvent::KeyPress) {
            // A navigation key never reaches the dialog: Esc must not close it, nor Enter press a button.
            if (platform::ui::routeBoxKey(*static_cast<QKeyEvent*>(event), txtFields[0],
                                          {{},
                                           [this](int& c, int s) { txtFields_KeyDown(0, c, s); },
                                           [this](int& KeyAscii) { txtFields_KeyPress(0, KeyAscii); }}))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            txtFields_LostFocus(0);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmFhOperativa::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the dialog: only the accepted date or the close box leaves it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
