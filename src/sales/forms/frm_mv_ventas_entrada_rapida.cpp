// The quick-entry strip on screen: three boxes above the article grid and the
// labels that show the article just entered. What the boxes do is the
// voucher's; this file copies the boxes into the voucher, forwards focus and
// Enter, and paints back what the voucher left.
#include "sales/forms/frm_mv_ventas.h"

#include "platform/toolbar/vendrix.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "session/session_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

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

ventas::CampoVenta& campoAux(ventas::ComprobanteVenta& cv, int caja)
{
    return caja == 1 ? cv.TxtAux1 : caja == 2 ? cv.TxtAux2 : cv.TxtAux3;
}

} // namespace

void FrmMvVentas::CreaEntradaRapida()
{
    if (!FrmCB) {
        FrmCB = new QWidget(this);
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
    LblDescAux = new QLabel(FrmCB);
    LblDescAux->setObjectName(QStringLiteral("LblDescAux"));
    LBLDetalle = new QLabel(FrmCB);
    LBLDetalle->setObjectName(QStringLiteral("LBLDetalle"));
    LblTotal = new QLabel(FrmCB);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblMsj = new QLabel(FrmCB);
    LblMsj->setObjectName(QStringLiteral("LblMsj"));
    LblMsj->setAutoFillBackground(true);
    auto* fila = new QHBoxLayout(FrmCB);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(TxtAux1Caja, 3);
    fila->addWidget(LblDescAux, 3);
    fila->addWidget(TxtAux2Caja, 1);
    fila->addWidget(TxtAux3Caja, 1);
    fila->addWidget(LBLDetalle, 4);
    fila->addWidget(LblTotal, 2);
    fila->addWidget(LblMsj, 3);
    filtroEntradaRapida_ = std::make_unique<FiltroEntradaRapida>(this, nullptr);
    QObject* filtro = filtroEntradaRapida_.get();
    const QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        auto* caja = const_cast<QLineEdit*>(cajas[i]);
        caja->setProperty("CajaAux", i + 1);
        caja->installEventFilter(filtro);
        // What the cashier types in the strip is the voucher's as it is typed.
        connect(caja, &QLineEdit::textChanged, this, [this, i](const QString& t) { campoAux(cpte, i + 1).Text = t; });
    }
}

void FrmMvVentas::TxtAux_KeyPress(int caja, int KeyAscii)
{
    if (caja < 1 || caja > 3)
        return;
    cpte.mHabilitaGridTPV = mHabilitaGridTPV;
    // The strip's boxes are the voucher's as typed: the key is the command,
    // the strip and the lines repaint from the sale's notification.
    venta->tecleaEntradaRapida(caja, KeyAscii);
}

void FrmMvVentas::MuestraEntradaRapida()
{
    QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        const QString& t = campoAux(cpte, i + 1).Text;
        if (cajas[i] && cajas[i]->text() != t)
            cajas[i]->setText(t);
    }
    if (LblDescAux)
        LblDescAux->setText(cpte.pantalla.LblDescAux);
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
    if (entra) {
        if (caja == 1)
            cpte.TxtAux1_GotFocus();
        else if (caja == 2)
            cpte.TxtAux2_GotFocus();
        else
            cpte.TxtAux3_GotFocus();
        const ventas::CampoVenta& c = campoAux(cpte, caja);
        if (c.SelLength > 0)
            cajas[caja - 1]->setSelection(c.SelStart, c.SelLength);
    } else {
        if (caja == 1)
            cpte.TxtAux1_LostFocus();
        else if (caja == 2)
            cpte.TxtAux2_LostFocus();
        else
            cpte.TxtAux3_LostFocus();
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

void FrmMvVentas::PonConsultaHabilitada(bool habilitada)
{
    if (Vendrix1)
        Vendrix1->control().consultaenabled = habilitada;
}

void FrmMvVentas::PonCancelarHabilitada(bool habilitada)
{
    if (Vendrix1)
        Vendrix1->control().cancelarenabled = habilitada;
}

void FrmMvVentas::PintaCajaAux(const QString& nombre, bool conFoco)
{
    QLineEdit* cajas[] = {TxtAux1Caja, TxtAux2Caja, TxtAux3Caja};
    for (int i = 0; i < 3; ++i) {
        if (!cajas[i] || nombre.compare(QStringLiteral("TxtAux%1").arg(i + 1), Qt::CaseInsensitive) != 0)
            continue;
        QPalette p = cajas[i]->palette();
        if (conFoco) {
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

void FrmMvVentas::RepintaDetalle()
{
    if (LBLDetalle) {
        LBLDetalle->setText(cpte.pantalla.LBLDetalle);
        LBLDetalle->repaint();
    }
}
