#pragma once
// A bare password box: the opener shows it, reads whether it was accepted and
// compares the typed text with the password it expects. It is only hidden
// between uses, so it keeps whatever the opener left in it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmInputContrasenia : public QDialog {
public:
    explicit FrmInputContrasenia(QWidget* parent = nullptr);

    bool iAcepto = false;

    QLabel* ImgCandado = nullptr;
    QLabel* lblIndicacion = nullptr;
    QLabel* lblIndicacionSalir = nullptr;
    QLineEdit* txtfields = nullptr;  // also filled by the barcode reader's poll while shown
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    // Esc and the title bar's close box count as Cancelar.
    void reject() override;
};
