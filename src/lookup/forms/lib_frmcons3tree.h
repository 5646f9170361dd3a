#pragma once
// The tree lookup window: the rows of a statement as a hierarchy of codes
// (article families, cost centres, positions, accounts). The operator finds a
// node by typing its code or description, narrows the rows with F5, and picks
// one node or ticks several. The hierarchy lives in arbol_consulta::Arbol.

#include "lookup/arbol_consulta.h"
#include "lookup/ventana_consulta.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Lib_FrmCons3Tree : public QDialog, public VentanaArbol {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- VentanaArbol
    void MostrarModal() override;
    void Cerrar() override;

    void ArmarTreeVFamilias();

    // ---- events, callable as the events call them
    void Form_Load();
    void CmbSearch_Change();
    void CmbSearch_KeyDown(int& KeyCode, int Shift);
    void TreeV_NodeCheck(int nodo);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();

    // ---- controls
    QWidget* picFields = nullptr;
    QTreeWidget* TreeV = nullptr;
    QComboBox* CmbSearch = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    const arbol_consulta::Arbol& arbol() const { return arbol_; }
    // The tree's item of a node, and back.
    QTreeWidgetItem* item(int nodo) const { return items_[static_cast<std::size_t>(nodo)]; }
    int nodoSeleccionado() const;
    void seleccionaNodo(int nodo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void ArmarTreeVAutomatico();
    void armar(bool familias);
    void mostrarArbol();

    arbol_consulta::Arbol arbol_;
    std::vector<QTreeWidgetItem*> items_;
    bool cargado_ = false;
    bool copiandoMarcas_ = false;
    QString mSqlCuerpo;
    QString mSqlCola;
};
