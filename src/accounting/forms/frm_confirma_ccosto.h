#pragma once
// "Confirmación de Centros de Costo": the modal screen on which the operator
// checks and edits how one entry line is spread over cost centres. It works on
// the line's DistribucionCC (accounting/centros_costo.h), which keeps the grid,
// the labels and the flags; the screen shows them, edits the grid through a
// floating editor and hides itself on Accept (gCancelar False) or on Cancel,
// Esc or its close box (gCancelar True).

#include "accounting/centros_costo.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;
namespace platform { class FlexGridView; }

class FrmConfirmaCCosto : public QDialog {
    Q_OBJECT
public:
    explicit FrmConfirmaCCosto(ast::DistribucionCC& distribucion, QWidget* parent = nullptr);
    ~FrmConfirmaCCosto() override;

    // Shows the screen modally through the session's dialog service.
    void Mostrar();

    ast::DistribucionCC& d;

    // ---- controls
    QLabel* LblTitulo = nullptr;
    QLabel* lblCuenta = nullptr;
    QLabel* lblImporte = nullptr;
    QComboBox* cboTablasDist = nullptr;
    platform::FlexGridView* FgCCosto = nullptr;
    QLineEdit* txtEdit2 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdConsultar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    bool lHayError = false;

    // ---- members and events, callable as the events call them
    void CmdAceptar_Click();
    void CmdConsultar_Click();
    void CmdCancelar_Click();
    void CampoValida();
    void TextPropiedades(int Columna);
    void MsflexGridEdt(int KeyAscii);
    void EditKeyCode(int KeyCode);
    void MsflexKey(int KeyCode);
    void txtEdit2_KeyDown(int KeyCode);
    void txtEdit2_KeyPress(int& KeyAscii);
    void cboTablasDist_Click();

    // Esc and the window's close box are Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresca();
    // Puts the editor's (already validated) text into the current cell and hides it.
    void cierraEditor();
    // The editor left by a click elsewhere or by Accept: its text is validated
    // like a confirmed one and, when it passes, goes into the cell; a refused
    // text (the operator saw why) leaves the cell as it was. False when refused.
    bool dejaEditor();
    bool cargando_ = false;
};

// The screen as the engine asks for it; installed by the program at start-up.
void InstalaConfirmacionCCosto(Session& s);
