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
#include <functional>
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
    // Whether a header click left an order that new rows are sorted into.
    bool ordenada() const { return columnaOrden_ >= 0 && orden_ != consultas::Orden::SinOrden; }
    // A click on a column header: reverses the order and sorts by that column,
    // every row of the list first read (antesDeOrdenar).
    void ColumnClick(int columna);
    // Reads the rows of the list not read yet: a sort is of the whole list.
    std::function<void()> antesDeOrdenar;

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
