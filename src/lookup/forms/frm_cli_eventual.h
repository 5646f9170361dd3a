#pragma once
// The walk-in or new customer form: the identity data of the customer of the
// voucher being composed (name, trade name, street, locality, postcode,
// province, IVA condition, document type and number, e-mail), filled by hand
// or from the tax agency's registry by the CUIT or DNI typed in. It ends by
// registering the person as a regular customer ("[F2]"), by accepting the data
// as a walk-in customer ("[F3]"), or by cancel. The same form serves suppliers
// (esCliente false) and a confirmation-only mode (EsDesdeMaestro).
//
// Like the suite's forms it is created empty and loads on the first touch of
// one of its boxes or when shown; accept and walk-in hide it, cancel unloads it.

#include "platform/net/taxpayer_registry.h"

#include <QDialog>
#include <QString>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmCliEventual : public QDialog {
    Q_OBJECT
public:
    explicit FrmCliEventual(QWidget* parent = nullptr);
    ~FrmCliEventual() override;

    // ---- public variables
    bool Aceptar = false;
    QString gCodigo;
    bool esCliente = true;
    bool EsDesdeMaestro = false;
    // Makes the registry client of one taxpayer lookup; the installation's
    // client (none: the unavailable one) unless the caller hands in another.
    platform::net::FabricaRegistro FabricaRegistro;
    // The host of the agency's certificate service.
    QString HostConstancia = QStringLiteral("https://soa.afip.gob.ar");

    // ---- controls; each accessor loads the form first
    QLineEdit* txtFields(int Index);
    // The box whose data field is the name (letter case ignored); null when none.
    QLineEdit* campo(const QString& DataField);
    QLabel* lblDetalle(int Index);
    QLabel* LblProceso();
    QPushButton* CmdValidaCuit();
    QPushButton* CmdConstancia();
    QPushButton* CmdEventual();
    QPushButton* CmdAceptar();
    QPushButton* cmdConsultar();
    QPushButton* CmdCancelar();

    // Shows the form modally through the session's dialog service.
    int Mostrar();
    bool cargado() const { return cargado_; }
    bool fallaValidacion() const { return mFallaValidacion; }
    int indiceFoco() const { return mIndice; }

    // ---- members
    void CmdValidaCuit_Click();
    void CampoValida(QLineEdit* Control);
    QString CodProvincia(const QString& Provincia);
    void Consultar();
    // Register or reuse the account from the boxes; false when nothing could be written.
    bool AgregarCliente(bool ConsFinal);
    bool AgregarProveedor(bool ProveedoresVarios);
    QString UltimoClienteProveedor(const QString& Titulo, bool EsProveedor);

    // ---- events
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void CmdEventual_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdConstancia_Click();
    void txtFields_GotFocus(int Index);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_Validate(int Index);
    void txtFields_LostFocus(int Index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void asegurarCarga();
    void construye();
    void muestraProceso(const QString& texto);
    bool registra(bool proveedor, bool eventual);

    bool cargado_ = false;
    bool construido_ = false;
    bool mFallaValidacion = false;
    int mIndice = 0;
    std::map<int, QLineEdit*> txtFields_;
    std::map<int, bool> causaValidacion_;
    std::map<int, QLabel*> lblDetalle_;
    QLabel* LblProceso_ = nullptr;
    QPushButton* CmdValidaCuit_ = nullptr;
    QPushButton* CmdConstancia_ = nullptr;
    QPushButton* CmdEventual_ = nullptr;
    QPushButton* CmdAceptar_ = nullptr;
    QPushButton* cmdConsultar_ = nullptr;
    QPushButton* CmdCancelar_ = nullptr;
};
