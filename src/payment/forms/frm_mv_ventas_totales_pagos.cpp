// The payment tab of the totals screen: the code and amount boxes, the quick
// buttons, Timer1 and the repaint of tab 1. What each event decides is the
// payment engine's (payment/valida_pagos.h, payment/totales_pagos.h); this
// file copies what was typed into the engine state, runs the engine and shows
// what it leaves.

#include "payment/forms/frm_mv_ventas_totales.h"

#include "payment/acepta_pagos.h"
#include "payment/edicion_grilla_pagos.h"
#include "payment/valida_pagos.h"
#include "platform/basic/vbstrings.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/ui_pump.h"
#include "session/session_state.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace ventanas {

namespace {

// The low byte is red and the third is blue, the reverse of the usual RRGGBB reading: 0x0000FF
// gives red and 0xFF0000 gives blue. The top byte is dropped.
QColor colorVb(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void pintaColores(QWidget* w, std::int32_t fondo, std::int32_t letra)
{
    if (!w)
        return;
    QPalette p = w->palette();
    // An edit box paints with Base and Text, a label with Window and WindowText. Setting both
    // pairs lets one helper serve TxtAux1 and lblVuelto alike.
    p.setColor(QPalette::Base, colorVb(fondo));
    p.setColor(QPalette::Window, colorVb(fondo));
    p.setColor(QPalette::Text, colorVb(letra));
    p.setColor(QPalette::WindowText, colorVb(letra));
    w->setPalette(p);
    // Without this a label leaves its background unpainted and only the letters would change
    // colour.
    w->setAutoFillBackground(true);
}

// QLineEdit::setText moves the cursor to the end and drops the selection even when the text is the
// same. MuestraPagos runs after nearly every event, so an equal text must leave the box untouched.
void ponTexto(QLineEdit* caja, const QString& texto)
{
    if (caja && caja->text() != texto)
        caja->setText(texto);
}

// Clicks on a picture or its label.
class ClicBoton : public QObject {
public:
    // The parent is the watched widget itself, so Qt deletes the filter along with it.
    ClicBoton(QObject* parent, std::function<void()> accion) : QObject(parent), accion_(std::move(accion)) {}

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::MouseButtonRelease) {
            accion_();
            // The release ends here: the picture or label does not see it.
            return true;
        }
        return QObject::eventFilter(o, ev);
    }

private:
    std::function<void()> accion_;
};

} // namespace

// Trims the id and reads it as a number, so " 103 " finds the cash picture. An id that is not a
// number, or is not in the table, gives a null pixmap.
QPixmap FrmMvVentasTotales::ImagenBotonPago(const QString& id)
{
    // Our own plain pictures: a card of a colour per button, or notes and coins
    // for cash (103). No brand artwork.
    struct Dibujo {
        int id;
        QColor fondo;
        const char* texto;
    };
    static const Dibujo dibujos[] = {
        {101, QColor(0x1a, 0x3a, 0x8a), "CREDITO"},  {102, QColor(0x1a, 0x6a, 0x8a), "DEBITO"},
        {103, QColor(0x2e, 0x8b, 0x57), "EFECTIVO"}, {104, QColor(0xb0, 0x40, 0x20), "TARJETA"},
        {105, QColor(0x20, 0x60, 0xa0), "DEBITO"},   {106, QColor(0xe0, 0x80, 0x20), "TARJETA"},
        {107, QColor(0x30, 0x80, 0x90), "TARJETA"},  {108, QColor(0x60, 0x30, 0x90), "TARJETA"},
        {109, QColor(0x10, 0x40, 0x70), "DEBITO"},
    };
    bool ok = false;
    const int numero = platform::vb::Trim(id).toInt(&ok);
    for (const Dibujo& d : dibujos) {
        if (!ok || d.id != numero)
            continue;
        QPixmap pm(80, 48);
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Cash is two overlapping notes and two coins; the later shapes cover the earlier ones, so
        // the order of the calls is the depth of the drawing.
        if (numero == 103) {
            p.setBrush(d.fondo);
            p.setPen(Qt::darkGreen);
            p.drawRect(6, 10, 44, 24);
            p.drawRect(10, 14, 44, 24);
            p.setBrush(QColor(0xd4, 0xaf, 0x37));
            p.drawEllipse(56, 22, 16, 16);
            p.drawEllipse(60, 8, 14, 14);
        } else {
            p.setBrush(d.fondo);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(4, 4, 72, 40, 6, 6);
            p.setBrush(QColor(0xd4, 0xaf, 0x37));
            p.drawRect(12, 14, 12, 9);
            // The card and its gold rectangle are drawn without an outline; the pen comes back
            // only now, because drawText paints with it.
            p.setPen(Qt::white);
            QFont f = p.font();
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(4, 28, 72, 14), Qt::AlignCenter, QString::fromLatin1(d.texto));
        }
        return pm;
    }
    return {};
}

// Meant to run once per window, after its controls are built: a second run would connect every
// signal again and handle each event twice. The ten pictures and code labels must exist by then.
void FrmMvVentasTotales::InstalaPagos()
{
    // The engine hooks, the buttons and the hiding are the screen's own wiring;
    // here the payment tab's controls, keys and the grid. The opening's quick
    // buttons get their pictures too.
    estado.CargaBotonesMP = [this] { CargaBotonesRapidos(); };
    if (Timer1)
        connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // A click on a quick button's picture or on its code.
    for (int i = 0; i < 10; ++i) {
        // The index is captured by value, so each filter keeps its own slot; the picture and the
        // label of slot 3 both run ImgMP_Click(3).
        ImgMP[std::size_t(i)]->installEventFilter(new ClicBoton(ImgMP[std::size_t(i)], [this, i] { ImgMP_Click(i); }));
        LblCod[std::size_t(i)]->installEventFilter(new ClicBoton(LblCod[std::size_t(i)], [this, i] { ImgMP_Click(i); }));
    }
    // textEdited fires for typing but not for setText, so what MuestraPagos writes into a box does
    // not come back here as if the cashier had typed it.
    if (TxtAux1)
        connect(TxtAux1, &QLineEdit::textEdited, this, [this](const QString& t) { estado.TxtAux1.Text = t; });
    if (TxtAux2)
        connect(TxtAux2, &QLineEdit::textEdited, this, [this](const QString& t) { estado.TxtAux2.Text = t; });
    if (txtEdit2)
        connect(txtEdit2, &QLineEdit::textEdited, this, [this](const QString& t) {
            estado.txtEdit2.Text = t;
            // New typing voids an earlier validation of the cell, which was made on the previous
            // text.
            ep.edValidado = false;
        });
    InstalaGrillaPagos();
    InstalaTeclasPagos();
}

void FrmMvVentasTotales::CargaBotonesRapidos()
{
    // The engine must run first: it leaves the picture ids in ep.ImgMPImagen that the loop reads.
    // A slot with an empty id keeps the picture it had.
    pagos::CargaBotonesRapidos(estado, ep);
    for (int i = 0; i < 10; ++i) {
        if (ImgMP[std::size_t(i)] && !ep.ImgMPImagen[std::size_t(i)].isEmpty())
            ImgMP[std::size_t(i)]->setPixmap(ImagenBotonPago(ep.ImgMPImagen[std::size_t(i)]));
    }
    MuestraPagos();
}

// Copies one way, from estado and ep to the controls. Text typed in a box must reach estado before
// this is called: with "12" in the box and "1" in estado, the box would go back to "1". That is
// why the key handlers read their box first.
void FrmMvVentasTotales::MuestraPagos()
{
    ponTexto(TxtAux1, estado.TxtAux1.Text);
    ponTexto(TxtAux2, estado.TxtAux2.Text);
    pintaColores(TxtAux1, estado.TxtAux1.BackColor, estado.TxtAux1.ForeColor);
    pintaColores(TxtAux2, estado.TxtAux2.BackColor, estado.TxtAux2.ForeColor);
    // Setting the length resets the text, losing the selection and the
    // cursor of a box being typed in: only when it changes.
    if (TxtAux1 && TxtAux1->maxLength() != 250)
        TxtAux1->setMaxLength(250);
    if (LblDescAux)
        LblDescAux->setText(estado.etiqueta(QStringLiteral("LblDescAux")).Caption);
    if (LBLTOTAL)
        LBLTOTAL->setText(estado.etiqueta(QStringLiteral("LBLTOTAL")).Caption);
    if (lblVuelto) {
        lblVuelto->setText(estado.etiqueta(QStringLiteral("lblVuelto")).Caption);
        pintaColores(lblVuelto, ep.lblVueltoBackColor, ep.lblVueltoForeColor);
    }
    ponTexto(TxtTot_Debitos, estado.TxtTot_Debitos.Text);
    ponTexto(TxtTot_Cobrado, estado.TxtTot_Cobrado.Text);
    ponTexto(TxtTot_Creditos, estado.TxtTot_Creditos.Text);
    ponTexto(TxtTot_Descuentos, estado.TxtTot_Descuentos.Text);
    ponTexto(TxtImporteRecargo, estado.TxtImporteRecargo.Text);
    ponTexto(TxtAnticipo, estado.TxtAnticipo.Text);
    if (CmdCorrigeTJ)
        CmdCorrigeTJ->setVisible(estado.CmdCorrigeTJVisible);
    if (txtEdit2) {
        ponTexto(txtEdit2, estado.txtEdit2.Text);
        // A column with no limit of its own gets 32767, the default of QLineEdit, so the limit of
        // the column edited before does not carry over.
        const int largo = pagos::MaxLengthColumna(ep.edColumna) > 0 ? pagos::MaxLengthColumna(ep.edColumna) : 32767;
        if (txtEdit2->maxLength() != largo)
            txtEdit2->setMaxLength(largo);
        pintaColores(txtEdit2, estado.txtEdit2.BackColor, estado.txtEdit2.ForeColor);
        if (estado.txtEdit2.Visible && VistaGrilla2) {
            // The cell's position counts from the grid view, while setGeometry counts from the
            // parent; adding the view's x and y puts the editor over the current cell.
            txtEdit2->setGeometry(VistaGrilla2->x() + VistaGrilla2->toPixels(MSFlexGrid2.CellLeft()),
                                  VistaGrilla2->y() + VistaGrilla2->toPixels(MSFlexGrid2.CellTop()),
                                  VistaGrilla2->toPixels(ep.edWidth), VistaGrilla2->toPixels(ep.edHeight));
            // The cursor is placed when the editor opens; afterwards it is the
            // cashier's, or every key would land at the opening position.
            if (!txtEdit2->isVisible())
                txtEdit2->setCursorPosition(std::min<int>(ep.edSelStart, int(txtEdit2->text().size())));
            // Keeps the editor in front of the grid it overlaps.
            txtEdit2->raise();
        }
        // Must stay after the isVisible test above, which tells an opening editor from one that is
        // merely repainted.
        txtEdit2->setVisible(estado.txtEdit2.Visible);
    }
    if (Timer1) {
        if (ep.Timer1Enabled) {
            // Starting a running QTimer restarts its count. With an interval of 500 ms and a
            // repaint every 200 ms, an unconditional start would keep it from ever firing.
            if (Timer1->interval() != ep.Timer1Interval || !Timer1->isActive())
                Timer1->start(ep.Timer1Interval);
        } else {
            Timer1->stop();
        }
    }
    for (int i = 0; i < 10; ++i)
        if (LblCod[std::size_t(i)])
            LblCod[std::size_t(i)]->setText(ep.LblCodCaption[std::size_t(i)]);
    if (SSTab1)
        MuestraSolapa();
    setWindowTitle(estado.Caption);
}

void FrmMvVentasTotales::ImgMP_Click(int Index)
{
    // Index is the button's slot, 0 to 9, not the payment code shown on it.
    pagos::ImgMP_Click(estado, ep, Index);
    Refrescar();
    MuestraPagos();
}

void FrmMvVentasTotales::TxtAux1_KeyPress(int& KeyAscii)
{
    // Read again from the box because Enter can also come from code, as at the end of
    // CmdConsultar, and not only after typing.
    if (TxtAux1)
        estado.TxtAux1.Text = TxtAux1->text();
    pagos::TxtAux1_KeyPress(estado, ep, KeyAscii);
    Refrescar();
    MuestraPagos();
}

void FrmMvVentasTotales::TxtAux2_KeyPress(int& KeyAscii)
{
    // Same order as in the code box: the engine must judge the amount now in the box, and
    // MuestraPagos would overwrite one that had not been copied.
    if (TxtAux2)
        estado.TxtAux2.Text = TxtAux2->text();
    pagos::TxtAux2_KeyPress(estado, ep, KeyAscii);
    Refrescar();
    MuestraPagos();
}

// The engine's tick controls the timer through ep.Timer1Enabled and ep.Timer1Interval; the
// MuestraPagos call at the end is what applies them to the Qt timer.
void FrmMvVentasTotales::Timer1_Timer()
{
    pagos::Timer1_Timer(estado, ep);
    Refrescar();
    MuestraPagos();
}

void FrmMvVentasTotales::SSTab1_Click(int tabAnterior)
{
    // estado takes the new tab before the engine runs, so the tab left behind is known only from
    // tabAnterior. The currentChanged handler saves it before calling, and skips the call when
    // estado already holds the new tab.
    if (SSTab1)
        estado.TabActual = SSTab1->currentIndex();
    pagos::SSTab1_Click(estado, ep, tabAnterior);
    Refrescar();
    MuestraPagos();
}

} // namespace ventanas
