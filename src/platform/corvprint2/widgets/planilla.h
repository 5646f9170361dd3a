#pragma once
// The suite helper library's query listing: a window that shows the rows of a
// statement, column titles first, for reading only. It is not modal, so the
// window that opened it stays usable; it closes itself and is released when
// the operator closes it. The caller runs the statement and hands the rows.

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace CorvPrint2 {

class Planilla {
public:
    // Shows the listing over padre and returns it (object name "PlanillaConsulta").
    QDialog* MostrarConsulta(QWidget* padre, const QString& titulo, const QStringList& columnas,
                             const QList<QStringList>& filas);
};

// With Enter (13) the focus moves from the control to the next one in the tab
// order; other keys leave it where it is.
void MoverFoco(QWidget* desde, int keyCode);

} // namespace CorvPrint2
