#pragma once
// "Filtros de Carga": lists of families, article types, suppliers, categories
// and, optionally, articles, each picked by multiple selection in the shared
// lookup, turned into the WHERE clause of an article query. The caller sets
// the in variables before the form loads, shows it, and reads Where, Cancelar
// and FiltrosFamilias once it has hidden itself.

#include "lookup/arma_where.h"

#include <QDialog>
#include <QString>
#include <map>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmFiltrosCarga : public QDialog {
    Q_OBJECT
public:
    explicit FrmFiltrosCarga(QWidget* parent = nullptr);

    // Loads the form when it is not loaded yet (the load reads FiltrosFamilias,
    // FiltroEspecial and FiltroArticulos), then shows it modally through the
    // session's dialog service. Returns True when the operator accepted.
    bool Mostrar();

    // ---- public variables
    QString Where;                 // out: the clause built on accept; empty after cancel
    bool FiltrosFamilias = false;  // in: show "&Proponer Familias"; out: closed by that button
    bool FiltroEspecial = false;   // in: the stock-take order form box
    QString EspecialName;          // in: the column of the stock-take clause
    bool Cancelar = false;         // out: True after cancel
    bool SinComodato = false;      // in: leave out articles on loan
    bool FiltroArticulos = false;  // in: the articles box takes part

    // ---- controls: txtFields(0) Familias, (1) Marcas, (2) Proveedores, (3) Rubros, (4) Especial, (5) Articulos
    std::map<int, QLineEdit*> txtFields;
    std::map<int, QLabel*> lblCampos;
    QLabel* lblArt = nullptr;
    QGroupBox* FrmEspecial = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdConsultar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdFiltrosFlias = nullptr;

    // Builds Where from the boxes; True lets the articles box take part. Returns
    // False after telling the operator why the clause could not be built.
    bool ArmaWhere(bool ConArticulos);

    // ---- events, callable as the events call them
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void txtFields_GotFocus(int Index);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void cmdConsultar_Click();
    void cmdAceptar_Click();
    void cmdFiltrosFlias_Click();
    void cmdCancelar_Click();

    bool cargado() const { return mCargado; }
    // The box that last received the focus; -1 before any.
    int cajaActual() const { return mCajaActual; }

    // Esc and the window's close box are the cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void asegurarCargado();
    filtros_carga::EstadoFiltros estado() const;
    void tomaEstado(const filtros_carga::EstadoFiltros& e);
    QString texto(int indice) const;

    bool mCargado = false;
    int mCajaActual = -1;
    bool mFamiliasPropuestas = false;
};
