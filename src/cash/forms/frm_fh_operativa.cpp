#include "cash/forms/frm_fh_operativa.h"

#include "common/fecha_servidor.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/configuracion.h"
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
using platform::Variant;

const QString kCrLf = QStringLiteral("\r\n");

DB_Dll& gDB() { return Session::actual().gDB(); }

// IsDate / CDate of a typed text.
std::optional<QDateTime> comoFecha(const QString& texto) { return platform::dates::toDateTime(texto); }

// A value read from the database as a date; nullopt for Null or a value that is no date.
std::optional<QDateTime> fechaDe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isDate())
        return v.toDateTime();
    return comoFecha(v.toText());
}

// The general date form of a date value ("dd/mm/yyyy hh:mm:ss", the day alone at midnight).
QString formaGeneral(const QDateTime& v) { return platform::dates::generalText(v); }

// DateDiff("h", desde, hasta): hour boundaries crossed, not whole hours elapsed.
qint64 limitesDeHora(const QDateTime& desde, const QDateTime& hasta)
{
    const QDateTime a(desde.date(), QTime(desde.time().hour(), 0));
    const QDateTime b(hasta.date(), QTime(hasta.time().hour(), 0));
    return a.secsTo(b) / 3600;
}

// Keys that confirm or leave a field: Enter, Esc, Up, Down.
bool EsTeclaNavegacion(int keyCode)
{
    return keyCode == vbkey::Return || keyCode == vbkey::Escape || keyCode == vbkey::Up || keyCode == vbkey::Down;
}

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
    // No trap of its own: the database layer reports its errors in its own boxes and a
    // query that could not run leaves the proposal on the server's day.
    QDate dia;
    platform::db::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = "
                                        "'tkfc' or tc = 'fp' or tc = 'fc') "),
                         rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
    std::optional<QDateTime> ultima;
    if (rs.State() == platform::db::ado::adStateOpen) {
        if (!rs.Eof())
            ultima = fechaDe(rs.Fields(QStringLiteral("Fh")).Value());
        gDB().CierraRecordset(rs);
    }
    dia = ultima ? ultima->date() : ModGlobal::FechaServidor().date();

    QString texto = platform::dates::sessionDateText(dia);
    if (gDB().ExisteEnTablaST(QStringLiteral("V_MV_COMANDACAB"), texto, QStringLiteral("FECHA"), nullptr, 8,
                              QStringLiteral("FECHA='") + DB_Dll::SQLTexto(texto) + QStringLiteral("' AND CERRADA=1"),
                              false)) {
        dia = dia.addDays(1);
        texto = platform::dates::sessionDateText(dia);
    }
    // The day is compared as a date: the column's trimmed text is not the day's text on either engine.
    if (!gDB().ExisteEnTabla(QStringLiteral("V_MV_COMANDACAB"), texto, QStringLiteral("FECHA"), nullptr, 8,
                             QStringLiteral("FECHA='") + DB_Dll::SQLTexto(texto) + QStringLiteral("'"), true))
        gDB().EjecutaConsultaSQL(QString(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES('")
                                         + DB_Dll::SQLTexto(texto) + QStringLiteral("')")));
    return dia;
}

void FrmFhOperativa::ValidaFhOperativa()
{
    // No trap of its own: an error reaches the trap of the caller.
    const int i = IndiceCampo(QStringLiteral("FHOPERATIVA"), txtFields);
    if (i < 0)
        platform::raiseError(340, QStringLiteral("FrmFhOperativa"));
    const QString t = txtFields[std::size_t(i)]->text();
    const std::optional<QDateTime> fechaT = comoFecha(t);
    const QString literal = DB_Dll::SQLTexto(t);

    // The sales closing date blocks every day up to it.
    const QString cierre = ModGlobal::Cfg(QStringLiteral("CIERREVENTAS"));
    if (const auto c = comoFecha(cierre); c && fechaT && *fechaT <= *c) {
        Session::actual().msgBox(QStringLiteral("La fecha operativa ingresada debe ser mayor al cierre de ventas: ") + cierre,
               mb::Information, QStringLiteral("Aviso al Usuario"));
        mFallaValidacion = true;
        return;
    }

    // A closed day blocks.
    {
        platform::db::Recordset rs;
        if (gDB().ExisteEnTablaST(QStringLiteral("V_MV_COMANDACAB"), t, QStringLiteral("FECHA"), &rs, 8,
                                  QStringLiteral("FECHA='") + literal + QStringLiteral("' AND CERRADA=1"), false)) {
            auto& util = Session::actual().gObjUtil();
            const Variant usuario = rs.Fields(QStringLiteral("Usuario")).Value();
            const Variant cuando = rs.Fields(QStringLiteral("FechaHora")).Value();
            const auto cuandoFecha = fechaDe(cuando);
            Session::actual().msgBox(QStringLiteral("La fecha operativa ingresada se encuentra cerrada!!!") + kCrLf + kCrLf
                       + QStringLiteral("Datos de Cierre:") + kCrLf + QStringLiteral("Usuario: ")
                       + util.SinNuloTexto(usuario) + kCrLf + QStringLiteral("Fecha: ")
                       + (cuandoFecha ? formaGeneral(*cuandoFecha) : util.SinNuloTexto(cuando)),
                   mb::Critical, QStringLiteral("Atención"));
            mFallaValidacion = true;
            return;
        }
    }

    // An earlier day still open only warns.
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral("Select max(fecha) as fhoperativa from v_mv_comandacab where (cerrada is null or "
                                     "cerrada = 0) and fecha <> '")
                      + literal + QStringLiteral("'");
        gDB().AbrirRecordset(sql, rs);
        std::optional<QDateTime> abierta;
        if (rs.State() == platform::db::ado::adStateOpen && !rs.Eof())
            abierta = fechaDe(rs.Fields(QStringLiteral("fhoperativa")).Value());
        const QDate d = abierta ? abierta->date() : ModGlobal::FechaServidor().date();
        const QString textoD = platform::dates::format(d, QStringLiteral("dd/mm/yyyy"));
        if (fechaT && *fechaT > QDateTime(d, QTime(0, 0)))
            Session::actual().msgBox(QStringLiteral("Antes de abrir una nueva fecha operativa debe cerrar el dia ") + textoD
                       + QStringLiteral("!!!") + kCrLf + kCrLf,
                   mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
    }

    // A cash close older than a day only warns.
    {
        platform::db::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral(" SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB"), rs);
        std::optional<QDateTime> ultimo;
        if (rs.State() == platform::db::ado::adStateOpen && !rs.Eof())
            ultimo = fechaDe(rs.Fields(QStringLiteral("fechahora")).Value());
        if (!ultimo)
            return;
        if (limitesDeHora(*ultimo, ModGlobal::FechaServidor()) > 24)
            Session::actual().msgBox(QStringLiteral(" El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda "
                                  "realizar el cierre de caja ")
                       + kCrLf + kCrLf + QStringLiteral(" Ultimo cierre: ") + formaGeneral(*ultimo) + kCrLf
                       + QStringLiteral(" Dato Actual: ") + formaGeneral(ModGlobal::FechaServidor()),
                   mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
    }
}

void FrmFhOperativa::CampoValida(QObject* Control)
{
    // Error trap: the database layer's reporter; Retry runs the step again, Ignore goes on.
    platform::ErrorTrap(QStringLiteral("CAMPO_VALIDA"), platform::TrapStyle::Report, gDB().reportador())
        .run({
            [&] { mFallaValidacion = false; },
            [&] {
                if (platform::ui::controlInfo(Control).DataField.compare(QStringLiteral("FHOPERATIVA"),
                                                                         Qt::CaseInsensitive) != 0)
                    return platform::Flow::Exit;
                const auto* caja = qobject_cast<const QLineEdit*>(Control);
                if (!caja || !comoFecha(caja->text())) {
                    mFallaValidacion = true;
                    Session::actual().msgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), mb::Critical,
                           QStringLiteral("Aviso al operador..."));
                    return platform::Flow::Exit;
                }
                return platform::Flow::Next;
            },
            [&] { ValidaFhOperativa(); },
        });
}

void FrmFhOperativa::CmdSearch_Click()
{
    // Error trap: the checks' errors go to the database layer's reporter and keep the dialog open.
    platform::ErrorTrap(QStringLiteral("CmdSearch_Click"), platform::TrapStyle::Report, gDB().reportador())
        .run({
            [&] {
                if (!comoFecha(txtFields[0]->text())) {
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
    if (!EsTeclaNavegacion(KeyCode))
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
            auto* tecla = static_cast<QKeyEvent*>(event);
            int codigo = platform::ui::vbKeyCode(tecla->key(), tecla->modifiers());
            if (EsTeclaNavegacion(codigo)) {
                txtFields_KeyDown(0, codigo, platform::ui::vbShiftMask(tecla->modifiers()));
                // A navigation key never reaches the dialog: Esc must not close it, nor Enter press a button.
                return true;
            }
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
