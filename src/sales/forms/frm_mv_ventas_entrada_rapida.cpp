// The quick-entry strip on screen: three boxes above the article grid and the
// labels that show the article just entered. What the boxes do is the
// sale's; this file sends it what is typed, the focus and Enter, and paints
// back what the sale holds.
#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/vendrix.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QEvent>
#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScopedValueRollback>

namespace {

// Focus and Enter of the three boxes, routed to the window.
class FiltroEntradaRapida : public QObject {
public:
    FiltroEntradaRapida(FrmMvVentas* ventana, QObject* padre) : QObject(padre), ventana_(ventana) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        const int caja = objeto->property("CajaAux").toInt();
        if (caja < 1 || caja > 3)
            return false;
        switch (evento->type()) {
        case QEvent::FocusIn:
            ventana_->TxtAux_Foco(caja, true);
            break;
        case QEvent::FocusOut:
            ventana_->TxtAux_Foco(caja, false);
            break;
        case QEvent::KeyPress: {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                ventana_->TxtAux_KeyPress(caja, 13);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    FrmMvVentas* ventana_;
};

// The description beside the code box. The strip gives it what the code box
// and the amounts leave, a few letters on a 1024-pixel screen: a description
// too long for the box is written smaller, on two lines when one is not
// enough, so that it reads whole without moving anything around it.
class DescripcionAjustada : public QLabel {
public:
    using QLabel::QLabel;

    void fijaLetra(const QFont& f)
    {
        base_ = f;
        ajusta();
    }
    void ponTexto(const QString& t)
    {
        if (t == text())
            return;
        setText(t);
        ajusta();
    }
    // Its height is the strip's, whatever its lines.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        ajusta();
    }

private:
    void ajusta()
    {
        const QRect r = contentsRect().adjusted(margin() + 2, margin(), -margin() - 2, -margin());
        if (r.width() <= 0 || r.height() <= 0)
            return;
        const QString t = text();
        const qreal grande = base_.pointSizeF() > 0 ? base_.pointSizeF() : 10;
        const qreal menor = std::min<qreal>(grande, 6);
        QFont f = base_;
        bool dosLineas = false;
        for (qreal pt = grande;; pt -= 0.5) {
            f.setPointSizeF(std::max(pt, menor));
            const QFontMetrics m(f);
            if (m.horizontalAdvance(t) <= r.width()) {
                dosLineas = false;
                break;
            }
            dosLineas = true;
            const QRect b = m.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, t);
            if ((b.height() <= r.height() && b.width() <= r.width()) || pt <= menor)
                break;
        }
        if (wordWrap() != dosLineas)
            setWordWrap(dosLineas);
        if (font() != f)
            setFont(f);
    }

    QFont base_;
};

// The running total. Its box is as wide as an eight-figure total in its
// large letters, whatever it shows, so that the captions and boxes beside it
// never move as the total grows; a total longer than that is written in
// smaller letters, so that it still reads whole.
class TotalAjustado : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return {anchoFijo(), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {anchoFijo(), QLabel::minimumSizeHint().height()}; }

    // The letter size the text is written in: the label's own, or smaller
    // until the text fits.
    QFont letraQueCabe() const
    {
        QFont f = font();
        const int ancho = contentsRect().width();
        const qreal menor = std::min<qreal>(f.pointSizeF(), 6);
        while (f.pointSizeF() > menor && QFontMetrics(f).horizontalAdvance(text()) > ancho)
            f.setPointSizeF(std::max(menor, f.pointSizeF() - 0.5));
        return f;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(letraQueCabe());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), static_cast<int>(alignment()), text());
    }

private:
    int anchoFijo() const { return QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000000,00")) + 8; }
};

ventas::CampoVenta& campoAux(ventas::ComprobanteVenta& cv, int caja)
{
    return caja == 1 ? cv.TxtAux1 : caja == 2 ? cv.TxtAux2 : cv.TxtAux3;
}

} // namespace

void FrmMvVentas::CreaEntradaRapida()
{
    QWidget* centro = centralWidget();
    if (!FrmCB) {
        FrmCB = new QWidget(centro);
        FrmCB->setObjectName(QStringLiteral("FrmCB"));
    }
    if (!TxtAux1Caja) {
        TxtAux1Caja = new QLineEdit(FrmCB);
        TxtAux1Caja->setObjectName(QStringLiteral("TxtAux1"));
    }
    TxtAux2Caja = new QLineEdit(FrmCB);
    TxtAux2Caja->setObjectName(QStringLiteral("TxtAux2"));
    TxtAux3Caja = new QLineEdit(FrmCB);
    TxtAux3Caja->setObjectName(QStringLiteral("TxtAux3"));
    auto* descripcion = new DescripcionAjustada(FrmCB);
    LblDescAux = descripcion;
    LblDescAux->setObjectName(QStringLiteral("LblDescAux"));
    LBLDetalle = new QLabel(FrmCB);
    LBLDetalle->setObjectName(QStringLiteral("LBLDetalle"));
    auto* marcoTotal = new QFrame(FrmCB);
    marcoTotal->setObjectName(QStringLiteral("MarcoTotal"));
    marcoTotal->setFrameShape(QFrame::StyledPanel);
    marcoTotal->setFrameShadow(QFrame::Sunken);
    LblTotal = new TotalAjustado(marcoTotal);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    auto* tituloTotal = new QLabel(QStringLiteral("TOTAL"), marcoTotal);
    tituloTotal->setObjectName(QStringLiteral("LblTituloTotal"));

    // The code box is where the scanner and the cashier type: wide, in a
    // larger font; the article just entered reads large beneath; the running
    // total reads from across the counter.
    QFont grande = FrmCB->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    for (QLineEdit* caja : {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja})
        caja->setFont(grande);
    const QFontMetrics medida(grande);
    TxtAux1Caja->setMinimumWidth(std::max(220, medida.horizontalAdvance(QString(16, QLatin1Char('0'))) + 16));
    TxtAux2Caja->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("00000,000")) + 16);
    TxtAux2Caja->setMaximumWidth(TxtAux2Caja->minimumWidth());
    TxtAux3Caja->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("0000000,00")) + 16);
    TxtAux3Caja->setMaximumWidth(TxtAux3Caja->minimumWidth());
    QFont negrita = grande;
    negrita.setBold(true);
    LblDescAux->setFrameShape(QFrame::StyledPanel);
    LblDescAux->setFrameShadow(QFrame::Sunken);
    LblDescAux->setMinimumWidth(120);
    // Neither its text nor its letter size moves the strip.
    LblDescAux->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    descripcion->fijaLetra(negrita);
    QFont detalle = FrmCB->font();
    detalle.setPointSizeF(detalle.pointSizeF() * 2);
    detalle.setBold(true);
    LBLDetalle->setFont(detalle);
    LBLDetalle->setMinimumHeight(QFontMetrics(detalle).height() + 4);
    // A long description is cut, never widens the window.
    LBLDetalle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont total = FrmCB->font();
    total.setPointSizeF(total.pointSizeF() * 3);
    total.setBold(true);
    LblTotal->setFont(total);
    LblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its width is its own, never the text's: see TotalAjustado.
    LblTotal->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    marcoTotal->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    tituloTotal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* capaTotal = new QVBoxLayout(marcoTotal);
    capaTotal->setContentsMargins(6, 2, 6, 2);
    capaTotal->setSpacing(0);
    capaTotal->addWidget(tituloTotal);
    capaTotal->addWidget(LblTotal, 1);

    auto* rejilla = new QGridLayout(FrmCB);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setHorizontalSpacing(4);
    rejilla->setVerticalSpacing(2);
    const auto rotulo = [&](const char* texto, QLineEdit* caja, const char* nombre) {
        auto* l = new QLabel(QString::fromUtf8(texto), FrmCB);
        l->setObjectName(QLatin1String(nombre));
        l->setBuddy(caja);
        return l;
    };
    rejilla->addWidget(rotulo("Código", TxtAux1Caja, "LblTxtAux1"), 0, 0);
    rejilla->addWidget(TxtAux1Caja, 0, 1);
    rejilla->addWidget(LblDescAux, 0, 2);
    rejilla->addWidget(rotulo("Cantidad", TxtAux2Caja, "LblTxtAux2"), 0, 3);
    rejilla->addWidget(TxtAux2Caja, 0, 4);
    rejilla->addWidget(rotulo("Precio", TxtAux3Caja, "LblTxtAux3"), 0, 5);
    rejilla->addWidget(TxtAux3Caja, 0, 6);
    rejilla->addWidget(LBLDetalle, 1, 0, 1, 7);
    rejilla->addWidget(marcoTotal, 0, 7, 2, 1);
    rejilla->setColumnStretch(1, 2);
    rejilla->setColumnStretch(2, 3);

    // Above the article grid.
    if (auto* columnas = qobject_cast<QBoxLayout*>(centro->layout())) {
        const int detalle = FrmDetalle ? columnas->indexOf(FrmDetalle) : -1;
        columnas->insertWidget(detalle >= 0 ? detalle : columnas->count(), FrmCB);
    }
    filtroEntradaRapida_ = std::make_unique<FiltroEntradaRapida>(this, nullptr);
    QObject* filtro = filtroEntradaRapida_.get();
    const QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        auto* caja = const_cast<QLineEdit*>(cajas[i]);
        caja->setProperty("CajaAux", i + 1);
        caja->installEventFilter(filtro);
        // What the cashier types in the strip goes to the sale as it is typed;
        // the strip's repaint sends back what the sale holds, which changes nothing.
        connect(caja, &QLineEdit::textChanged, this, [this, i](const QString& t) { ventas::EdicionVenta(*venta).tecleaCajaRapida(i + 1, t); });
    }
}

void FrmMvVentas::TxtAux_KeyPress(int caja, int KeyAscii)
{
    if (caja < 1 || caja > 3)
        return;
    // The strip's boxes are the voucher's as typed: the key is the command,
    // the strip and the lines repaint from the sale's notification.
    ventas::EdicionVenta(*venta).tecleaEntradaRapida(caja, KeyAscii);
}

void FrmMvVentas::MuestraEntradaRapida()
{
    QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        const QString& t = campoAux(cpte, i + 1).Text;
        if (cajas[i] && cajas[i]->text() != t)
            cajas[i]->setText(t);
    }
    // A code left in the box for the next scan or key to replace shows selected.
    const ventas::CampoVenta& codigo = cpte.TxtAux1;
    if (TxtAux1Caja && TxtAux1Caja->hasFocus() && codigo.SelLength > 0 && !TxtAux1Caja->hasSelectedText())
        TxtAux1Caja->setSelection(codigo.SelStart, codigo.SelLength);
    if (LblDescAux)
        static_cast<DescripcionAjustada*>(LblDescAux)->ponTexto(cpte.pantalla.LblDescAux);
    if (LBLDetalle)
        LBLDetalle->setText(cpte.pantalla.LBLDetalle);
    if (LblMsj)
        LblMsj->setText(cpte.pantalla.LblMsj);
}

void FrmMvVentas::TxtAux_Foco(int caja, bool entra)
{
    if (caja < 1 || caja > 3)
        return;
    QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    const QString nombre = QStringLiteral("TxtAux") + QString::number(caja);
    // A focus the box's rules ask for while Qt is still handing the focus to
    // it (the quantity box sends the cashier back to an empty code box) is
    // put once this change is over; see AplicaFocoPedido.
    const QScopedValueRollback<bool> cambiando(mCambiandoFocoEntradaRapida, true);
    if (entra) {
        // The box entered is the one the lookup command (F5) works on, however
        // it got the focus: the cashier's click, Tab, or the window's own move
        // at open.
        mEditorActivo = cajas[caja - 1];
        // The strip's colours and a focus sent back come with the sale's notification.
        ventas::EdicionVenta(*venta).entraEnCampo(nombre);
        const ventas::CampoVenta& c = campoAux(cpte, caja);
        if (c.SelLength > 0)
            cajas[caja - 1]->setSelection(c.SelStart, c.SelLength);
    } else {
        ventas::EdicionVenta(*venta).saleDeCampo(nombre);
    }
}

bool FrmMvVentas::PonFocoEntradaRapida(const QString& nombre)
{
    QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        if (nombre.compare(QStringLiteral("TxtAux%1").arg(i + 1), Qt::CaseInsensitive) != 0)
            continue;
        mCajaAuxFoco = QStringLiteral("TxtAux%1").arg(i + 1);
        if (cajas[i] && cajas[i]->isEnabled())
            cajas[i]->setFocus();
        return true;
    }
    return false;
}

void FrmMvVentas::PintaCajasAux()
{
    QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        if (!cajas[i])
            continue;
        QPalette p = cajas[i]->palette();
        if (cpte.estadoPantalla.cajaAuxConFoco[std::size_t(i)]) {
            const auto& c = Session::actual().configuracion();
            const auto color = [](std::int32_t bgr) {
                return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
            };
            p.setColor(QPalette::Base, color(c.gColorFondo));
            p.setColor(QPalette::Text, color(c.gColorLetra));
        } else {
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
        }
        cajas[i]->setPalette(p);
    }
}

void FrmMvVentas::MuestraTotal()
{
    if (LblTotal)
        LblTotal->setText(cpte.pantalla.LblTotal);
}

void FrmMvVentas::MuestraDetalle()
{
    // The article just entered reads at once, before a message about it.
    if (LBLDetalle) {
        LBLDetalle->setText(cpte.pantalla.LBLDetalle);
        LBLDetalle->repaint();
    }
}
