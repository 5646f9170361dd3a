/*
 * Paints two small tool windows that report on work in progress: a grid of fourteen rows with a
 * state picture each, and a title, state and message beside a drawn clock. Calls made on
 * AvisoTransmisionVentana reach one shared grid window, which Instancia makes on demand and
 * forgets once Qt deletes it. Every update of the grid restarts a one-minute timer whose timeout
 * slides it out and closes it. The clock window has no such countdown; its timer only changes the
 * frame once a second.
 */
#include "sync/forms/frm_splash_datos.h"

#include "platform/ui/widgets/twips.h"
#include "sync/forms/mod_notificacion.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace {

using platform::ui::twips;

// In row order: the index given to ActualizarInfo picks the row, the first seven filling the left
// column and the rest the right one.
const char* const TextosInicialesSplash[FrmSplashDatos::Filas] = {
    "Articulos", "Precios", "Listas", "Cuentas", "CuentasAdic", "Rubros", "Cajas",
    "U. Negocio", "Ejercicios", "Unidades", "Marcas", "Familias", "Monedas", "Vendedores",
};

// A QPointer turns null when its window is deleted, so a window closed with WA_DeleteOnClose
// leaves no dangling pointer and the next Instancia call can make a new one.
QPointer<FrmSplashDatos>& ventanaSplashDatos()
{
    static QPointer<FrmSplashDatos> ventana;
    return ventana;
}

QFont fuenteSplash(double puntos, bool negrita = false)
{
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

} // namespace

FrmSplashDatos::FrmSplashDatos(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FrmSplashDatos"));
    setWindowTitle(QStringLiteral("Sincronizando..."));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setFocusPolicy(Qt::NoFocus);
    // Twips at 15 to the pixel: 3000 by 2910 gives 200 by 194 pixels.
    resize(3000 / 15, 2910 / 15);
    LblTitulo = new QLabel(QStringLiteral("Enviando Datos"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    LblTitulo->setFont(fuenteSplash(8.25));
    LblTitulo->setAlignment(Qt::AlignCenter);
    LblTitulo->setGeometry(twips(0, 120, 2895, 255));
    for (int i = 0; i < Filas; ++i) {
        // Seven rows to a column, 240 twips apart. Row 9 goes to the right column (1560) at 600 +
        // 240 * 2 = 1080, level with row 2.
        const int izquierda = i < 7 ? 0 : 1560;
        const int arriba = 600 + 240 * (i % 7);
        ImgDato[i] = new QLabel(this);
        ImgDato[i]->setObjectName(QStringLiteral("ImgDato_%1").arg(i));
        ImgDato[i]->setGeometry(twips(izquierda, arriba, 240, 240));
        ImgDato[i]->hide();
        LblDato[i] = new QLabel(QLatin1String(TextosInicialesSplash[i]), this);
        LblDato[i]->setObjectName(QStringLiteral("LblDato_%1").arg(i));
        LblDato[i]->setFont(fuenteSplash(9));
        LblDato[i]->move(twips(izquierda + 360, arriba, 0, 0).topLeft());
        LblDato[i]->adjustSize();
        LblDato[i]->hide();
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

QPixmap FrmSplashDatos::ImagenEstado(int estado)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (estado) {
    case 1: {   // blue round sign, a double arrow to the right
        g.setBrush(QColor(30, 100, 210));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        g.setBrush(Qt::white);
        for (double x : {4.0, 8.0})
            g.drawPolygon(QPolygonF({QPointF(x, 4.5), QPointF(x + 4.5, 8), QPointF(x, 11.5)}));
        break;
    }
    case 2: {   // green round sign, a triangle to the right
        g.setBrush(QColor(30, 160, 60));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        g.setBrush(Qt::white);
        g.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(12, 8), QPointF(6, 12)}));
        break;
    }
    case 3: {   // red prohibition sign
        // The 2.5 pen straddles the circle's edge, reaching from 0.25 to 15.75, so the ring stays
        // within the 16 pixels.
        QPen pen(QColor(210, 30, 30), 2.5);
        g.setPen(pen);
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        g.drawLine(QPointF(3.8, 3.8), QPointF(12.2, 12.2));
        break;
    }
    default:
        break;
    }
    return p;
}

int FrmSplashDatos::EstadoFila(int Index) const
{
    return Index >= 0 && Index < Filas ? estados_[Index] : 0;
}

void FrmSplashDatos::ActualizarInfo(int Index, const QString& Dato, const QString& Titulo, const QString& Estado)
{
    // A failing step is passed over: an index outside the rows changes none, while
    // the title and the countdown are still set.
    if (!Titulo.isEmpty())
        LblTitulo->setText(Titulo);
    // Row 0 starts a new round: the rows of the previous one are hidden and come back one by one
    // with their own updates. Their stored states and pictures are kept.
    if (Index == 0)
        for (int i = 0; i < Filas; ++i) {
            LblDato[i]->hide();
            ImgDato[i]->hide();
        }
    if (Index >= 0 && Index < Filas) {
        QLabel* l = LblDato[Index];
        l->show();
        l->setText(Dato.trimmed());
        l->adjustSize();
        // Painted at once, so the row shows even while the caller keeps the event loop waiting.
        l->repaint();
        bool esNumero = false;
        const int estado = Estado.trimmed().toInt(&esNumero);
        // Text that is not a number from 1 to 3 leaves the row's earlier picture and state alone;
        // the picture label is shown either way.
        if (esNumero && estado >= 1 && estado <= 3) {
            ImgDato[Index]->setPixmap(ImagenEstado(estado));
            estados_[Index] = estado;
        }
        ImgDato[Index]->show();
    }
    // Starting a running timer begins its wait anew, so the minute counts from the latest update.
    Timer1->setInterval(60000);
    Timer1->start();
}

void FrmSplashDatos::Timer1_Timer()
{
    // The timer repeats and the slide processes events, so it is stopped first to keep another
    // timeout from entering here in mid-slide.
    Timer1->stop();
    // The slide must never keep the window open nor stop the program.
    try {
        ModNotificacion::DeslizarVentana(*this, 1, 200, 5, 3000, 2910);
    } catch (...) {
    }
    // A slide that finished has already closed the window; this call serves one that threw. The
    // object is still alive here because WA_DeleteOnClose leaves the deletion to the event loop.
    close();
}

FrmSplashDatos* FrmSplashDatos::Instancia(bool crear)
{
    QPointer<FrmSplashDatos>& v = ventanaSplashDatos();
    if (!v && crear)
        v = new FrmSplashDatos();
    return v.data();
}

void AvisoTransmisionVentana::DeslizarVentana(int Direccion, int Opacidad, int Paso, int Ancho, int Alto)
{
    // Only sliding in (0) may create the window; sliding out a missing one does nothing.
    FrmSplashDatos* v = FrmSplashDatos::Instancia(Direccion == 0);
    if (v)
        ModNotificacion::DeslizarVentana(*v, Direccion, Opacidad, Paso, Ancho, Alto);
}

void AvisoTransmisionVentana::ActualizarInfo(int Index, const QString& Dato, const QString& Titulo, const QString& Estado)
{
    FrmSplashDatos::Instancia()->ActualizarInfo(Index, Dato, Titulo, Estado);
}

void AvisoTransmisionVentana::PonTitulo(const QString& Titulo)
{
    // No window open: nothing to show the title in.
    FrmSplashDatos* v = FrmSplashDatos::Instancia(false);
    if (!v)
        return;
    v->LblTitulo->setText(Titulo);
    v->LblTitulo->repaint();
}

// ------------------------------------------------------------------ clock window

FrmSplashBCK::FrmSplashBCK(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSplashBCK"));
    setWindowTitle(QStringLiteral("Realizando BackUp"));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    resize(3990 / 15, 1350 / 15);
    auto etiqueta = [this](const char* nombre, QRect caja, QFont fuente) {
        auto* l = new QLabel(QStringLiteral("..."), this);
        l->setObjectName(QLatin1String(nombre));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(fuente);
        l->setGeometry(caja);
        return l;
    };
    LblTitulo = etiqueta("LblTitulo", twips(0, 120, 3975, 255), fuenteSplash(12, true));
    LblEstado = etiqueta("LblEstado", twips(0, 600, 3135, 375), fuenteSplash(8.25));
    LblMensaje = etiqueta("LblMensaje", twips(0, 1080, 3135, 255), fuenteSplash(8.25));
    ImgReloj = new QLabel(this);
    ImgReloj->setObjectName(QStringLiteral("ImgReloj"));
    ImgReloj->setGeometry(twips(3000, 360, 960, 960));
    ImgReloj->setPixmap(CuadroReloj(1));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

QPixmap FrmSplashBCK::CuadroReloj(int cuadro)
{
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The face.
    g.setPen(QPen(QColor(60, 60, 60), 2));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(14, 14, 36, 36));
    g.drawLine(QPointF(32, 32), QPointF(32, 20));
    g.drawLine(QPointF(32, 32), QPointF(41, 32));
    // The orange ring and its arrowhead: bottom, right, top, left for frames 1 to 4.
    g.setPen(QPen(QColor(240, 140, 20), 4));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(5, 5, 54, 54));
    // Screen y grows downwards, so 90° points down. Frame 1 gives 90° and puts the ring point at
    // (32, 59), frame 2 gives 0° and (59, 32), frame 3 gives -90° and (32, 5).
    const double angulo = (90.0 - 90.0 * (cuadro - 1)) * M_PI / 180.0;   // 90° is the bottom on screen
    const QPointF punta(32 + 27 * std::cos(angulo), 32 + 27 * std::sin(angulo));
    const QPointF tangente(-std::sin(angulo), std::cos(angulo));
    const QPointF radial(std::cos(angulo), std::sin(angulo));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(240, 140, 20));
    // The tip lies 8 pixels along the tangent and the base 2 behind the ring point, 7 to either
    // side. In frame 1 the tip is at (24, 59) and the base at x = 34.
    g.drawPolygon(QPolygonF({punta + tangente * 8, punta - tangente * 2 + radial * 7, punta - tangente * 2 - radial * 7}));
    return p;
}

void FrmSplashBCK::ActualizarDatos(const QString& Titulo, const QString& Estado, const QString& mensaje)
{
    const std::pair<QLabel*, const QString*> lineas[] = {{LblTitulo, &Titulo}, {LblEstado, &Estado}, {LblMensaje, &mensaje}};
    for (const auto& [l, texto] : lineas)
        if (!texto->trimmed().isEmpty()) {
            l->setText(*texto);
            l->repaint();
        }
    Timer1->start();
}

void FrmSplashBCK::Timer1_Timer()
{
    // The counter names the next frame to draw. It starts at 0, so the first tick draws frame 1
    // again, then 2, 3, 4 and back to 1.
    if (contador_ == 0)
        contador_ = 1;
    if (contador_ >= 1 && contador_ <= 4) {
        QCoreApplication::processEvents();
        ImgReloj->setPixmap(CuadroReloj(contador_));
        cuadroMostrado_ = contador_;
    }
    contador_ = contador_ >= 4 ? 1 : std::int16_t(contador_ + 1);
}
