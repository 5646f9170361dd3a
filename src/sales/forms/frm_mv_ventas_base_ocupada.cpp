// The sales window while another till holds the shop database: a statement
// waits on the window's own thread for the other till to let go, so the
// window cannot serve its events meanwhile; the notice is painted at once
// from the wait itself, so the cashier sees why the keys do nothing instead
// of a frozen screen.
#include "sales/forms/frm_mv_ventas.h"

#include "common/registro_acciones.h"
#include "db/db_dll.h"
#include "platform/ui/widgets/status_bar.h"
#include "session/session_state.h"

#include <QLabel>
#include <algorithm>
#include <QPointer>
#include <QStatusBar>

void FrmMvVentas::InstalaAvisoBaseOcupada()
{
    LblBaseOcupada = new QLabel(this);
    LblBaseOcupada->setObjectName(QStringLiteral("LblBaseOcupada"));
    LblBaseOcupada->setAlignment(Qt::AlignCenter);
    LblBaseOcupada->setWordWrap(true);
    LblBaseOcupada->setAutoFillBackground(true);
    LblBaseOcupada->setStyleSheet(QStringLiteral(
        "QLabel { background: #fff3c4; color: #5a3d00; border: 1px solid #c9a227; padding: 6px; font-weight: bold; }"));
    LblBaseOcupada->hide();

    // The connection outlives the window: the notice is told only while the window is there.
    QPointer<FrmMvVentas> ventana(this);
    Session::actual().gDB().gCnn.setBusyNotice([ventana](int esperadoMs, int limiteMs) {
        if (ventana)
            ventana->MuestraBaseOcupada(esperadoMs, limiteMs);
    });
    // The action log is only a record: a write of it that failed is shown where
    // the cashier can read it without being stopped.
    ModGlobal::AlFallarElRegistro([ventana](const QString& mensaje) {
        if (ventana && ventana->sbStatusBar)
            ventana->sbStatusBar->setText(QStringLiteral("MENSAJE"), mensaje);
    });
}

void FrmMvVentas::MuestraBaseOcupada(int esperadoMs, int limiteMs)
{
    if (!LblBaseOcupada)
        return;
    if (esperadoMs < 0) {
        LblBaseOcupada->hide();
        return;
    }
    const int quedan = std::max(0, (limiteMs - esperadoMs + 999) / 1000);
    LblBaseOcupada->setText(
        QStringLiteral("La base de datos está ocupada por otra terminal. Esperando que la libere (hasta %1 s más)…")
            .arg(quedan));
    const int alto = LblBaseOcupada->heightForWidth(std::min(width() - 40, 640));
    const int ancho = std::min(width() - 40, 640);
    const int abajo = height() - (statusBar() ? statusBar()->height() : 0) - 8;
    LblBaseOcupada->setGeometry((width() - ancho) / 2, std::max(0, abajo - std::max(alto, 32)), ancho, std::max(alto, 32));
    LblBaseOcupada->raise();
    LblBaseOcupada->show();
    // No event is served during the wait: the label is painted now.
    LblBaseOcupada->repaint();
}
