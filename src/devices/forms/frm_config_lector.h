#pragma once
// "Configuracion de Lector de Codigo de Barras": the serial barcode reader of
// this workstation (port, line settings, poll interval). Saving stores three
// configuration rows keyed by the computer's name and reopens the sales
// screen's port at once, with its poll at 200 ms; the stored interval applies
// from the next start.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace serial { class CommPort; }
namespace platform::ui { class Timer; }

class FrmConfigLector : public QDialog {
    Q_OBJECT
public:
    // The sales screen's serial port and the timer that polls it.
    FrmConfigLector(serial::CommPort& puerto, platform::ui::Timer& temporizador, QWidget* parent = nullptr);
    ~FrmConfigLector() override;

    // Loads (lists rebuilt, stored port and interval read again), shows
    // modally through the dialog service and unloads.
    void Mostrar();

    // ---- controls
    QRadioButton* Option1 = nullptr;    // "Lector USB"
    QRadioButton* Option2 = nullptr;    // "Lector RS-232"
    QComboBox* CmbPuertos = nullptr;
    QComboBox* CmbBaudios = nullptr;
    QComboBox* CmbParidad = nullptr;
    QComboBox* CmbBits = nullptr;
    QComboBox* CmbParada = nullptr;
    QComboBox* CmbIntervalo = nullptr;
    QPushButton* CmdGuardar = nullptr;
    QPushButton* CmdSalir = nullptr;

    void Form_Load();
    // Checks the port and line settings (a refusal leaves everything as it
    // was and the dialog open), reopens the sales screen's port, stores the
    // three rows and closes.
    void CmdGuardar_Click();
    void CmdSalir_Click();

    // The settings text's parity letter of a parity box text ("" for none of the five).
    static QString LetraParidad(const QString& texto);

protected:
    void reject() override;

private:
    serial::CommPort& puerto_;
    platform::ui::Timer& temporizador_;
};
