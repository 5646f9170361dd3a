// The column of picture buttons down the left edge of the sales window: mouse
// access to the operations the cashier uses most. While the pointer rests on
// a button a red " *" marks it and a transparent area laid over it takes its
// clicks, so a click always runs the button the marker was last placed on.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/ui/widgets/twips.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// One side button: its place in twips, the caption drawn on its picture, and
// whether it lies at the left edge itself.
struct BotonLateral {
    int top;
    int ancho;
    int alto;
    int left;
    const char* rotulo;
    const char* ayuda;
};

// By index, as the click table numbers them; button 14 sits between 8 and 9.
const BotonLateral kBotonesLaterales[15] = {
    {40, 900, 315, 0, "Ticket", "Comprobante TICKET"},
    {400, 900, 320, 20, "Tique Fac.", "Comprobante TICKET FACTURA"},
    // Square in the design; kept to the row's pitch so it never covers the button below.
    {740, 405, 320, 0, "Prof.", "Comprobante FACTURA PROFORMA"},
    {1080, 900, 320, 20, "N. Crédito", "Comprobante NOTA DE CREDITO"},
    {1420, 900, 320, 20, "Artículos", "Buscar Articulo"},
    {1760, 900, 320, 20, "Clientes", "Buscar Cliente"},
    {2100, 900, 320, 20, "Eventual", "Carga Cliente Eventual"},
    {2480, 900, 320, 20, "Cobranza", "Cobranza en Cuenta Corriente"},
    {2860, 900, 320, 20, "Espera", "Punto de Venta en Espera"},
    {3620, 900, 320, 20, "Transfer.", "Transferencias Parciales"},
    {4000, 900, 320, 20, "Cierre X-Z", "Cierre X-Z Utilidades del Controlador Fiscal"},
    {4380, 885, 345, 0, "Cajón", "Abrir Cajon"},
    {4760, 900, 320, 20, "Cancelar", "Cancelar el comprobante"},
    {5140, 900, 320, 20, "Cerrar", "Cerrar Sesion"},
    {3240, 900, 320, 20, "Grabar", "[F2] Grabar"},
};

// The click area laid over a marked button and the marker's fixed measure.
constexpr int AnchoImgMov = 1095;
constexpr int AltoImgMov = 400;
constexpr int AnchoImgMove = 900;

// The column is drawn a sixteenth smaller than designed, so that it fits
// beside the grids on a screen of 768 lines.
class EscalaColumna {
public:
    explicit EscalaColumna(const QWidget& w) : t_(w) {}
    int px(int twips) const { return t_.px(twips * 15 / 16); }
    int twips(int pixeles) const { return t_.twips(pixeles) * 16 / 15; }
    QRect caja(int x, int y, int ancho, int alto) const { return {px(x), px(y), px(ancho), px(alto)}; }

private:
    platform::ui::Twips t_;
};

// The caption size that fits the widest caption on a plate of this size, so all read alike.
int altoRotulosLaterales(const QSize& tamanio)
{
    QFont letra;
    letra.setBold(true);
    int alto = std::max(8, tamanio.height() - 8);
    for (const BotonLateral& b : kBotonesLaterales) {
        for (; alto > 7; --alto) {
            letra.setPixelSize(alto);
            if (QFontMetrics(letra).horizontalAdvance(QString::fromUtf8(b.rotulo)) <= tamanio.width() - 6)
                break;
        }
    }
    return alto;
}

// Our picture for a side button: a raised plate with its caption.
QPixmap dibujoBotonLateral(const QSize& tamanio, const QString& rotulo, int altoLetra)
{
    QPixmap p(tamanio);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fondo(0, 0, 0, tamanio.height());
    fondo.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    fondo.setColorAt(1, QColor(0x9d, 0xb8, 0xd9));
    pintor.setBrush(fondo);
    pintor.setPen(QColor(0x4a, 0x6a, 0x94));
    pintor.drawRoundedRect(QRectF(0.5, 0.5, tamanio.width() - 1, tamanio.height() - 1), 3, 3);
    QFont letra = pintor.font();
    letra.setBold(true);
    letra.setPixelSize(altoLetra);
    pintor.setFont(letra);
    pintor.setPen(QColor(0x12, 0x2a, 0x4c));
    pintor.drawText(QRect(QPoint(0, 0), tamanio), Qt::AlignCenter, rotulo);
    return p;
}

// Hands the pointer's movements and the click area's clicks to the window's handlers.
class PunteroImagenes : public QObject {
public:
    explicit PunteroImagenes(FrmMvVentas* f) : QObject(f), f_(f) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseMove) {
            // A movement over a button or the click area is theirs: it must not
            // travel on to the form beneath, whose own movement hides the marker.
            for (std::size_t i = 0; i < f_->Image1.size(); ++i) {
                if (objeto == f_->Image1[i]) {
                    // A disabled button receives no pointer events.
                    if (f_->Image1[i]->isEnabled())
                        f_->Image1_MouseMove(int(i));
                    return true;
                }
            }
            if (objeto == f_->ImgMov)
                return true;
            if (objeto == f_->BarraImagenes || objeto == f_->BarraImagenes->parentWidget()
                || objeto == f_->centralWidget())
                f_->Form_MouseMove();
            return false;
        }
        // The pointer gone from the column (to the grid, the header, a box shown
        // over it) takes the marker with it: it marks what a click would run.
        if (objeto == f_->BarraImagenes && evento->type() == QEvent::Leave) {
            f_->Form_MouseMove();
            return false;
        }
        if (objeto == f_->ImgMov && evento->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(evento);
            if (m->button() == Qt::LeftButton && f_->ImgMov->rect().contains(m->position().toPoint()))
                f_->ImgMov_Click();
            return true;
        }
        return false;
    }

private:
    FrmMvVentas* f_;
};

} // namespace

void FrmMvVentas::CreaImagenesLaterales()
{
    // The column stands left of the detail tabs, below the header: the
    // detail's row of the window becomes the column and the detail side by side.
    auto* centro = centralWidget();
    auto* fila = new QWidget(centro);
    fila->setObjectName(QStringLiteral("FilaImagenesDetalle"));
    auto* lado = new QHBoxLayout(fila);
    lado->setContentsMargins(0, 0, 0, 0);
    lado->setSpacing(2);
    BarraImagenes = new QWidget(fila);
    BarraImagenes->setObjectName(QStringLiteral("BarraImagenes"));
    lado->addWidget(BarraImagenes, 0, Qt::AlignTop);
    if (auto* columnas = qobject_cast<QBoxLayout*>(centro->layout()); columnas && FrmDetalle
                                                                       && columnas->indexOf(FrmDetalle) >= 0) {
        columnas->replaceWidget(FrmDetalle, fila);
        lado->addWidget(FrmDetalle, 1);
    }
    const EscalaColumna t(*BarraImagenes);
    BarraImagenes->setFixedSize(t.px(AnchoImgMov + 60), t.px(5140 + AltoImgMov));
    BarraImagenes->setMouseTracking(true);
    auto* puntero = new PunteroImagenes(this);
    BarraImagenes->installEventFilter(puntero);
    // The bare form around the column.
    for (QWidget* fondo : {BarraImagenes->parentWidget(), centralWidget()}) {
        if (fondo) {
            fondo->setMouseTracking(true);
            fondo->installEventFilter(puntero);
        }
    }
    const int altoLetra = altoRotulosLaterales(t.caja(0, 0, 900, 320).size());
    for (std::size_t i = 0; i < Image1.size(); ++i) {
        const BotonLateral& b = kBotonesLaterales[i];
        auto* boton = new QToolButton(BarraImagenes);
        boton->setObjectName(QStringLiteral("Image1_%1").arg(i));
        boton->setGeometry(t.caja(b.left, b.top, b.ancho, b.alto));
        boton->setAutoRaise(true);
        boton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        boton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
        boton->setIconSize(boton->size());
        boton->setIcon(QIcon(dibujoBotonLateral(boton->size(), QString::fromUtf8(b.rotulo), altoLetra)));
        boton->setToolTip(QString::fromUtf8(b.ayuda));
        boton->setFocusPolicy(Qt::NoFocus);
        boton->setMouseTracking(true);
        boton->installEventFilter(puntero);
        connect(boton, &QToolButton::clicked, this, [this, i] { Image1_Click(int(i)); });
        Image1[i] = boton;
    }
    // Only its width is used: it places the marker.
    ImgMove = new QWidget(BarraImagenes);
    ImgMove->setObjectName(QStringLiteral("ImgMove"));
    ImgMove->setGeometry(t.caja(20, 740, AnchoImgMove, 320));
    ImgMove->hide();

    ImgMov = new QWidget(BarraImagenes);
    ImgMov->setObjectName(QStringLiteral("ImgMov"));
    ImgMov->setProperty("pdvFlotaSobreHermanos", true);   // over the marked button, by design
    ImgMov->installEventFilter(puntero);
    ImgMov->hide();

    LblFlecha = new QLabel(QStringLiteral(" *"), BarraImagenes);
    LblFlecha->setObjectName(QStringLiteral("LblFlecha"));
    LblFlecha->setProperty("pdvFlotaSobreHermanos", true);
    LblFlecha->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont negrita = LblFlecha->font();
    negrita.setBold(true);
    LblFlecha->setFont(negrita);
    LblFlecha->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    LblFlecha->adjustSize();
    LblFlecha->hide();
}

void FrmMvVentas::Image1_Click(int Index)
{
    switch (Index) {
    case 0:
    case 1:
    case 2:
    case 3:
        MnuComprobante1_Click(Index);
        break;
    case 4:
        MnuComprobante2_Click(1);
        break;
    case 5:
        MnuComprobante2_Click(0);
        break;
    case 6:
        MnuCliEventual_Click();
        break;
    case 7:
        mnu_CbzaCtaCte_Click();
        break;
    case 8:
        MnuComprobante4_Click(0);
        break;
    case 9:
        MnuTransParciales_Click();
        break;
    case 10:
        MnuComprobante44_Click(1);
        break;
    case 11:
        MnuComprobante6_Click();
        break;
    case 12:
        Vendrix1_click(QStringLiteral("CANCELAR"));
        break;
    case 13:
        Vendrix1_click(QStringLiteral("CERRAR"));
        break;
    case 14:
        // As the top-level save item: whatever the toolbar's save flag.
        Vendrix1_click(QStringLiteral("GRABAR"));
        break;
    default:
        break;
    }
}

void FrmMvVentas::Image1_MouseMove(int Index)
{
    if (Index < 0 || Index >= int(Image1.size()) || !Image1[std::size_t(Index)])
        return;
    const EscalaColumna t(*BarraImagenes);
    const BotonLateral& b = kBotonesLaterales[Index];
    ImgMov->setGeometry(t.caja(b.left + 10, b.top, AnchoImgMov, AltoImgMov));
    ImgMov->show();
    ImgMov->raise();
    LblFlecha->move(t.px(t.twips(ImgMove->width()) + b.left - 100), t.px(b.top));
    LblFlecha->show();
    LblFlecha->raise();
    MarcaImagenActiva(Index);
}

void FrmMvVentas::MarcaImagenActiva(int Index)
{
    if (mImagenBajoCursor == Index)
        return;
    mImagenBajoCursor = Index;
    // Entering another button than the one last marked hides the marker until the next movement.
    if (mImagenResaltada != Index) {
        ImgMov->hide();
        LblFlecha->hide();
    }
    mImagenResaltada = Index;
}

void FrmMvVentas::Form_MouseMove()
{
    if (LblFlecha)
        LblFlecha->hide();
    if (ImgMov)
        ImgMov->hide();
    mImagenBajoCursor = 1000;
}

void FrmMvVentas::ImgMov_Click() { Image1_Click(mImagenResaltada); }
