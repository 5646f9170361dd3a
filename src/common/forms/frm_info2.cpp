/*
 * Shows program, server and user data in a dialog and, while its check box is on, a running list
 * of activity messages. Loading is tied to visibility: the first showEvent runs Form_Load, and
 * done runs Form_Unload, so the next show starts afresh. Messages enter through Aviso, which moves
 * the step indicator on at each call but shows and logs only while mostrarActividad_ is set. That
 * flag is copied from the check box by AjustaPantalla, which also picks the window's height.
 */
#include "common/forms/frm_info2.h"

#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/maquina.h"
#include "platform/os/ansi_text_file.h"
#include "platform/os/paths.h"
#include "platform/os/program_version.h"
#include "platform/ui/msgbox_layout.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"
#include "sync/miru_cloud.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <cstdint>
#include <iterator>

namespace {

using platform::ui::Twips;

// Sizes are in twips (1440 to the inch) and go through Twips to become pixels of this window.
constexpr int AnchoVentana = 7620;
constexpr int AltoConActividad = 6240;
constexpr int AltoSoloInformacion = 2385;

// Colours as the form was designed, in the 0x00BBGGRR notation.
QColor colorVb(std::uint32_t bgr)
{
    // The lowest byte is red: 0x00C0FFFF gives red 255, green 255 and blue 192, a pale yellow.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Sets two palette roles because a label paints its background from Window and a list from Base;
// with both set, one helper serves either widget.
void pintaFondo(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

// One state of the indicator: the bar text and the background that LblInfo takes with it.
struct PasoIndicador {
    const char* texto;
    std::uint32_t color;
};

// The step indicator's states, in the order the calls go through them.
constexpr PasoIndicador Pasos[] = {
    {"|......", 0x00C0FFFF},  // pale yellow
    {"||.....", 0x00C0FFFF},
    {"|||....", 0x00C0FFC0},  // pale green
    {"||||...", 0x00C0FFFF},
    {"|||||..", 0x00FFFFC0},  // pale cyan
    {"||||||.", 0x00FFC0C0},  // pale blue
    {"||||||| ", 0x00C0FFFF},
};
// Taken from the table, so the wrap in Aviso follows when a state is added or removed.
constexpr std::int16_t CantidadPasos = std::int16_t(std::size(Pasos));

// The present time in the locale's long format. It uses the session's clock when a session is
// installed and the workstation's otherwise, so a line can be stamped without a session.
QString horaLarga()
{
    const QDateTime ahora = Session::instalada() ? Session::actual().ahora() : QDateTime::currentDateTime();
    const platform::LocaleProfile& perfil = platform::LocaleProfile::current();
    return platform::dates::format(ahora, perfil.longTimeFormat, perfil);
}

} // namespace

FrmInfo2::FrmInfo2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInfo2"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Información del Sistema"));
    const Twips t(*this);
    // This height only lasts until Form_Load, where AjustaPantalla sets one of the two working
    // heights.
    setFixedSize(t.px(AnchoVentana), t.px(5760));

    auto* marco = new QGroupBox(this);
    marco->setGeometry(t.caja(120, 0, 5895, 2295));

    LblMensaje = new QLabel(marco);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setGeometry(t.caja(120, 240, 5655, 1935));
    LblMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblMensaje->setTextFormat(Qt::PlainText);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(t.caja(6240, 240, 1335, 375));
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);

    ChkActividad = new QCheckBox(QStringLiteral("&Ver Actividad Actual"), this);
    ChkActividad->setObjectName(QStringLiteral("ChkActividad"));
    ChkActividad->setGeometry(t.caja(6120, 1200, 1335, 615));

    LblInfo = new QLabel(QStringLiteral("..."), this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setGeometry(t.caja(120, 2280, 7335, 195));
    LblInfo->setTextFormat(Qt::PlainText);
    // A label does not fill its own background by default; without this the step colours would not
    // show.
    LblInfo->setAutoFillBackground(true);
    pintaFondo(LblInfo, colorVb(0x00FFC0C0));

    LstActividad = new QListWidget(this);
    LstActividad->setObjectName(QStringLiteral("LstActividad"));
    LstActividad->setGeometry(t.caja(120, 2520, 7335, 3180));
    pintaFondo(LstActividad, Qt::white);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    // The clicked signal comes from the user's action and not from setChecked, so Form_Load can
    // clear the box without running the handler.
    connect(ChkActividad, &QCheckBox::clicked, this, [this] { ChkActividad_Click(); });
}

void FrmInfo2::Form_Load()
{
    // showEvent loads only while this is false. A window merely hidden and shown again therefore
    // keeps its list and figures, while one closed through done is loaded anew.
    cargado_ = true;
    // An unloaded window comes back as a new one: empty list, design indicator, first step.
    paso_ = 0;
    LstActividad->clear();
    LblInfo->setText(QStringLiteral("..."));
    pintaFondo(LblInfo, colorVb(0x00FFC0C0));
    QString tamanio, versionSql, edicion, maquinaSql;
    QString servidor, base, nombrePc, usuario;
    // Each value is fetched in a step of its own: a step that fails is skipped and the rest still
    // run. The texts start out empty, so a value that could not be read leaves its line with the
    // label alone.
    const platform::ErrorTrap trap(QStringLiteral("FrmInfo2.Form_Load"), platform::TrapStyle::SkipStep);
    trap.run({
        [&] { MiruCloud::TamanioBaseDatos(Session::actual(), tamanio); },
        [&] { MiruCloud::DatosServidorSQL(Session::actual(), versionSql, edicion, maquinaSql); },
        [&] { servidor = Session::actual().gDB().gServidor; },
        [&] { base = Session::actual().gDB().gDBName; },
        [&] { nombrePc = Session::actual().gObjMaquina().NombrePC(); },
        [&] { usuario = Session::actual().gUsuarioLogeado; },
    });

    const auto version = platform::os::ProgramVersion::current();
    const QStringList lineas = {
        QGuiApplication::applicationDisplayName() + QStringLiteral(" - Monitor de Actividades "),
        QStringLiteral(" VERSION....: ") + QString::number(version.major) + QStringLiteral("  revision: ")
            + QString::number(version.minor),
        QStringLiteral(" SERVIDOR...: ") + servidor,
        QStringLiteral(" BASE.......: ") + base,
        QStringLiteral(" TAMAÑO.....:") + tamanio,
        QStringLiteral(" VERSION SQL: ") + versionSql + u' ' + edicion,
        QStringLiteral(" NOMBRE PC..: ") + nombrePc,
        QStringLiteral(" USUARIO....: ") + usuario,
    };
    LblMensaje->setText(platform::ui::messageTextForDisplay(lineas.join(QStringLiteral("\r\n"))));
    // The box is cleared before AjustaPantalla, which reads it: the window thus opens at the low
    // height with the monitor off.
    ChkActividad->setChecked(false);
    AjustaPantalla();
}

void FrmInfo2::AjustaPantalla()
{
    const Twips t(*this);
    // Aviso looks at this copy and not at the box, so code that changes the box itself must call
    // this method afterwards.
    mostrarActividad_ = ChkActividad->isChecked();
    setFixedSize(t.px(AnchoVentana), t.px(mostrarActividad_ ? AltoConActividad : AltoSoloInformacion));
}

void FrmInfo2::ChkActividad_Click()
{
    // Must come before the message: it sets mostrarActividad_, without which Aviso would drop the
    // line.
    AjustaPantalla();
    if (mostrarActividad_)
        Aviso(QStringLiteral("*** MOSTRAR ACTIVIDAD = ") + platform::Variant(true).toText(), false);
}

void FrmInfo2::Aviso(const QString& mensaje, bool secundario)
{
    const PasoIndicador& paso = Pasos[paso_ >= 0 && paso_ < CantidadPasos ? paso_ : 0];
    // Advances before the test below, so calls made while the monitor is off count as steps too.
    // After the last state, 6, the result is (6 + 1) % 7 = 0 and the bar starts again.
    paso_ = std::int16_t((paso_ + 1) % CantidadPasos);
    if (!mostrarActividad_)
        return;

    const QString indicador = QString::fromLatin1(paso.texto);
    QString linea;
    const platform::ErrorTrap trap(QStringLiteral("FrmInfo2.Aviso"), platform::TrapStyle::SkipStep);
    // The line is composed first because both the list and the log use it, and they then carry the
    // same time.
    trap.run({
        [&] { linea = horaLarga() + QStringLiteral(" | ") + mensaje; },
        [&] {
            pintaFondo(LblInfo, colorVb(paso.color));
            // A secondary message appears beside the bar and stays out of the list; the log step
            // below still writes its line.
            if (secundario) {
                LblInfo->setText(indicador + u' ' + mensaje);
            } else {
                LblInfo->setText(indicador);
                LstActividad->addItem(linea);
            }
        },
        // A log that cannot be written loses the line; the monitor goes on.
        [&] { platform::os::appendAnsiLine(platform::os::dataFile(platform::os::files::ControlTimerLog), linea); },
    });
}

void FrmInfo2::CmdAceptar_Click()
{
    // Closes through done, so the unloading is not repeated here.
    done(QDialog::Accepted);
}

void FrmInfo2::Form_Unload()
{
    // From here on Aviso only advances the step; nothing is shown or logged until the box is
    // checked again.
    mostrarActividad_ = false;
    cargado_ = false;
}

void FrmInfo2::showEvent(QShowEvent* event)
{
    if (!cargado_)
        Form_Load();
    QDialog::showEvent(event);
}

void FrmInfo2::done(int result)
{
    // Unloads before the base class hides the dialog and emits its signals, so a slot that shows
    // the window again finds cargado_ false and gets a fresh load.
    Form_Unload();
    QDialog::done(result);
}

void FrmInfo2::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // The base class would treat Esc as a rejection and close the dialog, so the key stops
        // here.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
