#pragma once
// The two entry windows of lots, serials and positions. Each shows the grid
// and the floating editor of its entry object (voucher/pide_lotes.h) and
// passes the operator's keys, clicks and toolbar buttons to it; the rules
// live in the entry object.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class Session;
class EntradaConEditor;
class CargaLotesSeries;
class LoteyPosicion;
namespace platform { class FlexGridView; }

class VentanaEntradaLotes : public QDialog {
    Q_OBJECT
public:
    VentanaEntradaLotes(EntradaConEditor& entrada, const QStringList& botones, QWidget* parent = nullptr);
    ~VentanaEntradaLotes() override;

    platform::FlexGridView* MSFlexGrid1() const { return vista_; }
    QLineEdit* TxtEdit() const { return editor_; }
    QPushButton* CmdAceptar() const { return aceptar_; }
    QPushButton* CmdCancelar() const { return cancelar_; }
    QToolBar* Toolbar1() const { return barra_; }
    QLabel* lblArticulo() const { return etiqueta_; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void reject() override;
    virtual void aceptar() = 0;
    virtual void boton(int indice) = 0;

private:
    void sigueEditor();
    EntradaConEditor& entrada_;
    platform::FlexGridView* vista_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QToolBar* barra_ = nullptr;
    QLabel* etiqueta_ = nullptr;
};

class FrmCargaLotesySeries : public VentanaEntradaLotes {
    Q_OBJECT
public:
    explicit FrmCargaLotesySeries(CargaLotesSeries& datos, QWidget* parent = nullptr);
    CargaLotesSeries& datos() const { return datos_; }

protected:
    void aceptar() override;
    void boton(int indice) override;

private:
    CargaLotesSeries& datos_;
};

class FrmLoteyPosicion : public VentanaEntradaLotes {
    Q_OBJECT
public:
    explicit FrmLoteyPosicion(LoteyPosicion& datos, QWidget* parent = nullptr);
    LoteyPosicion& datos() const { return datos_; }

protected:
    void aceptar() override;
    void boton(int indice) override;

private:
    LoteyPosicion& datos_;
};

// Hands the two windows to the lot, serial and position requests of the session.
void InstalaVentanasLotesStock(Session& s);
