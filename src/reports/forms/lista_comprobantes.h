#pragma once
// The list both query windows show: rows in columns, the first column the
// row's text and the others its sub-items; a small picture per row chosen by
// name from the window's picture list; check boxes where rows may be ticked;
// sorting by the text of a clicked column, one order for the whole list that
// every click reverses. Row texts cannot be edited.

#include "reports/consulta_cptes.h"

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>
#include <vector>

class ListaComprobantes : public QTreeWidget {
    Q_OBJECT
public:
    // `etiquetas`: the picture names, a picture's index being its position from 1.
    ListaComprobantes(const QStringList& etiquetas, QWidget* parent = nullptr);

    // The headers, cleared and laid again; widths as runs of capital "X".
    void Encolumnar(const std::vector<consultas::Columna>& columnas);
    void setCheckBoxes(bool on) { checkBoxes_ = on; }
    bool checkBoxes() const { return checkBoxes_; }

    // Rows added at the end: the text, the sub-items, the picture (0 none).
    void agregaFilas(const std::vector<consultas::FilaConsulta>& filas);
    // The sort the header clicks left, applied again after new rows came in.
    void reordena();

    // The rows in the list's current order, and the selected one (-1 none).
    std::vector<consultas::FilaElegible> filasElegibles() const;
    int filaSeleccionada() const;

    consultas::Orden orden() const { return orden_; }
    int columnaOrden() const { return columnaOrden_; }
    // A click on a column header: reverses the order and sorts by that column.
    void ColumnClick(int columna);

    QIcon imagen(int indice) const;

private:
    // The widths the columns were laid with, then fitted to the list (see the .cpp).
    void ajustaAnchos();

    std::vector<int> anchosNaturales_;
    QStringList etiquetas_;
    std::vector<QIcon> imagenes_;
    bool checkBoxes_ = false;
    consultas::Orden orden_ = consultas::Orden::SinOrden;
    int columnaOrden_ = -1;
};
