/*
 * Shows a short-lived note near the pointer and uses it for the alerts recorded on an account.
 * MuestraAlertaCuenta looks up an active alert and passes its text to MuestraToolTip, which reuses
 * the one window held in gFrmToolTip or creates it. That window starts its timer when built; the
 * tick hides it, clears the global pointer and schedules its deletion, so the next note gets a new
 * window and a new count.
 */
#include "common/forms/tooltip.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/timer.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

// Design size of the window in twips.
constexpr int AnchoTwips = 1905;
constexpr int AltoTwips = 255;
// The note's background, a VB colour number (&HBBGGRR): pale yellow.
constexpr unsigned ColorFondo = 0x00C0FFFF;

QColor colorVB(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// A QPointer turns null by itself when the window is deleted, so instancia() never hands out a
// dead one.
QPointer<frmToolTip> gFrmToolTip;
std::function<QPoint()> gLectorPuntero;
QPoint gPunto;

int aPixeles(const QWidget& w, int twips)
{
    return platform::ui::Twips(w).px(twips);
}

} // namespace

frmToolTip& frmToolTip::instancia()
{
    if (!gFrmToolTip)
        gFrmToolTip = new frmToolTip;
    return *gFrmToolTip;
}

frmToolTip* frmToolTip::existente()
{
    return gFrmToolTip.data();
}

frmToolTip::frmToolTip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmToolTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(aPixeles(*this, AnchoTwips), aPixeles(*this, AltoTwips));

    lblTip = new QLabel(QStringLiteral("ToolTip "), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->move(0, 0);
    lblTip->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTip->setLineWidth(1);
    lblTip->setAutoFillBackground(true);
    QPalette p = lblTip->palette();
    p.setColor(QPalette::Window, colorVB(ColorFondo));
    p.setColor(QPalette::WindowText, QGuiApplication::palette().color(QPalette::WindowText));
    lblTip->setPalette(p);
    lblTip->adjustSize();

    // The window's life is counted from its load, not from each note shown.
    Timer1 = new platform::ui::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setEnabled(true);
    Timer1->onTimer([this] { Timer1_Timer(); });
}

frmToolTip::~frmToolTip()
{
    // By the time deleteLater() takes effect a newer window may be in the pointer; the test keeps
    // the old one from clearing it.
    if (gFrmToolTip == this)
        gFrmToolTip = nullptr;
}

void frmToolTip::Timer1_Timer()
{
    Form_Unload();
}

void frmToolTip::Form_Unload()
{
    Timer1->setEnabled(false);
    hide();
    if (gFrmToolTip == this)
        gFrmToolTip = nullptr;
    // Destroyed once the tick that unloads it has returned.
    deleteLater();
}

namespace Tooltip {

void setLectorPuntero(std::function<QPoint()> lector)
{
    gLectorPuntero = std::move(lector);
}

QPoint PuntoUltimaAlerta()
{
    return gPunto;
}

// Right of and below the pointer when there is room, otherwise on the other side. On a 1024 x 768
// screen at 0,0 a 200 x 18 note goes from 100,100 to 102,120; from 900,760 both sums pass the edge
// and it goes to 698,740.
QPoint PosicionNota(const QPoint& puntero, const QSize& ventana, const QRect& pantalla)
{
    int dx = 2;
    if (puntero.x() + dx + ventana.width() > pantalla.x() + pantalla.width())
        dx = -2 - ventana.width();
    int dy = 20;
    if (puntero.y() + dy + ventana.height() > pantalla.y() + pantalla.height())
        dy = -2 - ventana.height();
    return {puntero.x() + dx, puntero.y() + dy};
}

void MuestraToolTip(const QString& texto, const QPoint& punto)
{
    frmToolTip& f = frmToolTip::instancia();
    // Hidden while text, size and place change, so the old note is not seen jumping about.
    f.hide();
    f.lblTip->setText(QStringLiteral(" ") + platform::vb::Trim(texto) + QStringLiteral(" "));
    f.lblTip->adjustSize();
    f.lblTip->resize(f.lblTip->width(), f.lblTip->height() + 1);
    f.resize(f.lblTip->size());

    // A point between or outside the screens has none; the primary screen then serves, and a fixed
    // area if there is no screen at all.
    const QScreen* pantalla = QGuiApplication::screenAt(punto);
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->geometry() : QRect(0, 0, 1024, 768);
    f.move(PosicionNota(punto, f.size(), area));
    f.raise();
    f.show();
}

void MuestraAlertaCuenta(const QString& cuenta)
{
    // No error trap: errors reach the caller's.
    DB_Dll& d = Session::actual().gDB();
    platform::db::Recordset rs;
    // The code typed by the cashier goes into the statement as a quoted literal.
    QString sql = QStringLiteral("SELECT * FROM MV_ALERTA  with(nolock)  WHERE CUENTA = ") + DB_Dll::SQLValue(cuenta)
                  + QStringLiteral(" AND ACTIVO = 1");
    d.AbrirRecordset(sql, rs);
    if (!rs.Bof()) {
        // The position is kept for PuntoUltimaAlerta(); without a matching row it keeps its
        // earlier value and nothing is shown. Only the row the recordset opens on is used.
        gPunto = gLectorPuntero ? gLectorPuntero() : QCursor::pos();
        const platform::Variant mensaje = rs[QStringLiteral("mensaje")].Value();
        if (mensaje.isNull())
            platform::raiseError(platform::vberr::InvalidUseOfNull, QStringLiteral("MuestraAlertaCuenta"));
        MuestraToolTip(mensaje.toText(), gPunto);
    }
    d.CierraRecordset(rs);
}

} // namespace Tooltip
