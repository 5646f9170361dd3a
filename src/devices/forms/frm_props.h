#pragma once
// "Propiedades de CommPort": the scale settings dialog. Any user sets the
// scale's serial line and the switches "Usa Balanza", "Lectura automatica" and
// "Imprimir etiqueta" (the "RUSKOVEL" store); the waiting time, the basket and
// the weighing tolerances by family (configuration rows) are saved only for a
// signed-in administrator.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmProps : public QDialog {
    Q_OBJECT
public:
    explicit frmProps(QWidget* parent = nullptr);
    ~frmProps() override;

    // Loads, shows modally through the dialog service and unloads.
    void Mostrar();

    // ---- controls
    QLabel* Label6 = nullptr;
    QLabel* lblusuario = nullptr;
    QCheckBox* ChkBalanza = nullptr;
    QCheckBox* Chkautomatica = nullptr;
    QLineEdit* TxtSegundos = nullptr;
    QCheckBox* ChkImprimir = nullptr;
    QCheckBox* ChkPideCanasto = nullptr;
    QLineEdit* TxtCanasto = nullptr;
    QTabWidget* tabSettings = nullptr;
    QComboBox* cboPort = nullptr;
    QComboBox* cboSpeed = nullptr;
    QComboBox* cboDataBits = nullptr;
    QComboBox* cboParity = nullptr;
    QComboBox* cboStopBits = nullptr;
    std::array<QRadioButton*, 2> optEcho{};
    std::array<QRadioButton*, 4> optFlow{};
    QLineEdit* TxtTol_DifKG = nullptr;
    // 0 to 5 the family codes of rows 1 to 6, 6 to 11 their tolerances.
    std::array<QLineEdit*, 12> txtfields{};
    std::array<QLabel*, 6> lblDesc{};
    QPushButton* cmdOK = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* cmdCancel = nullptr;

    // ---- state
    std::int16_t iFlow = 0;
    bool iTempEcho = false;
    QLineEdit* mCajaRecordada = nullptr;   // the exception box Consultar acts on
    bool mFalloValidacion = false;

    // ---- members
    void Form_Load();
    // Fills the port page from the store; stops at its first failing step.
    void LoadPropertySettings();
    // The administrators' settings; stops at its first failing write.
    void GrabaBalanza();
    // Checks one exception box; false (and the failed-check flag) when it fails,
    // after the message, with the focus back in the box.
    bool CampoValida(QLineEdit* caja);
    void cmdOK_Click();
    void cmdCancel_Click();
    void CmdConsultar_Click();
    void lblusuario_Click();
    void optFlow_Click(int Index);
    void optEcho_Click(int Index);
    void Form_KeyDown(int KeyCode, int Shift);
    void txtfields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);
    void txtfields_MouseDown(int Index, bool botonDerecho);
    void Form_Unload();

    // Whether the signed-in user may save the administrators' settings.
    bool EsAdministrador() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    QLineEdit* cajaPorCampo(const QString& dataField) const;
    bool descargado_ = false;
};
