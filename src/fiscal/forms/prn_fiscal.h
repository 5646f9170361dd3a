#pragma once
// The fiscal utilities window: the daily closings X and Z, the cancel of a
// document left open in the printer, and five diagnostic status commands
// whose answer shows in 20 labelled fields. The commands go to the
// workstation's active back end through the fiscal module.

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class Session;

class PRNFiscal : public QDialog {
    Q_OBJECT
public:
    explicit PRNFiscal(Session& s, QWidget* parent = nullptr);

    // ---- controls, named as the window names them
    std::array<QPushButton*, 2> Command2{};      // (0) "X", (1) "Z"
    QPushButton* CmdCancela = nullptr;
    QPushButton* CmdCancelaTickets = nullptr;
    QPushButton* CmdSalir = nullptr;
    std::array<QRadioButton*, 5> OptEstado{};
    QPushButton* CmdComando = nullptr;
    std::array<QLabel*, 20> Label2{};            // field names, index 0 to 19
    std::array<QLabel*, 21> Labels{};            // answer values 1 to 20 (index 0 unused)
    QLabel* LabelsTitulo = nullptr;              // Labels(31): "Respuesta del Comando"

    // Fills the answer labels from the module's answer table; field 20 stays empty.
    void CargarCampos();

    // ---- events
    void Form_Load();
    void CmdComando_Click();
    void Command2_Click(int Index);
    void CmdCancela_Click();
    void CmdCancelaTickets_Click();
    void CmdSalir_Click();

private:
    // Runs a handler; an error the device raises is shown to the operator
    // instead of escaping the window.
    template <class F>
    void protegido(const QString& rutina, F&& paso);

    Session& s_;
};

namespace Rt_PrnFiscal {
// Shows the utilities window modally; when it closes, the module drops its
// control, so the next control operation starts a new one.
void MuestraUtilidadesFiscales(Session& s);
void MuestraUtilidadesFiscales();
} // namespace Rt_PrnFiscal
