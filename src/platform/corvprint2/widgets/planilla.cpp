/*
 * Copies rows already in memory into a table window that Qt owns from then on, and steps the
 * keyboard focus to the next control able to take it. The two functions share no state.
 */
#include "platform/corvprint2/widgets/planilla.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace CorvPrint2 {

QDialog* Planilla::MostrarConsulta(QWidget* padre, const QString& titulo, const QStringList& columnas,
                                   const QList<QStringList>& filas)
{
    auto* ventana = new QDialog(padre);
    ventana->setObjectName(QStringLiteral("PlanillaConsulta"));
    // Closing deletes the window, so the returned pointer must not be used after that.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->setWindowTitle(titulo);
    auto* tabla = new QTableWidget(int(filas.size()), int(columnas.size()), ventana);
    tabla->setObjectName(QStringLiteral("Planilla"));
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setHorizontalHeaderLabels(columnas);
    // A row shorter than columnas leaves its last cells without an item; values beyond the last
    // column are dropped.
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < columnas.size() && c < filas[f].size(); ++c)
            tabla->setItem(f, c, new QTableWidgetItem(filas[f][c]));
    auto* capa = new QVBoxLayout(ventana);
    capa->addWidget(tabla);
    ventana->show();
    return ventana;
}

void MoverFoco(QWidget* desde, int keyCode)
{
    if (keyCode != 13 || !desde)
        return;
    if (QWidget* siguiente = desde->nextInFocusChain()) {
        // Past the controls that cannot take the focus.
        QWidget* w = siguiente;
        // The focus chain is a ring: coming back to desde ends the search and the focus stays.
        while (w && w != desde && (!w->isEnabled() || !w->isVisible() || w->focusPolicy() == Qt::NoFocus))
            w = w->nextInFocusChain();
        if (w && w != desde)
            w->setFocus(Qt::TabFocusReason);
    }
}

} // namespace CorvPrint2
