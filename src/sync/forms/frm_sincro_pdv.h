#pragma once
// "Sincronización Manual Precios/Articulos/Cuentas": the cashier sees how many
// master-data transmissions head office left for this terminal and when the last
// one was applied, and applies them by FTP or from an archive picked on disk.
// Each application is one run of the master-data reception.

#include "sync/recepcion_maestros.h"

#include "sync/forms/frm_splash_datos.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;
class Session;

class FrmSincroPDV : public QDialog {
    Q_OBJECT
public:
    explicit FrmSincroPDV(QWidget* parent = nullptr);
    ~FrmSincroPDV() override;

    QLabel* LblUltimo = nullptr;
    QLabel* LblPendientes = nullptr;
    QPushButton* CmdDescargar = nullptr;    // "Descargar y Aplicar"
    QPushButton* CmdActArchivo = nullptr;   // "Actualizar desde Archivo"
    QLabel* LblProceso = nullptr;

    // The load the screen runs; it holds DesdeArchivo and ArchivoElegido, which
    // live as long as the screen.
    sincro::RecepcionMaestros Recepcion;

    void Form_Load();
    // Shows the pending count and the last applied date; connects first when
    // `conectado` is false and leaves the connection's result in it.
    void VerificaPendientes(bool& conectado);
    // A picked archive (true) or every pending transmission (false). True when
    // every load it ran succeeded (also when there was nothing to load).
    bool DescargarMaestros(bool desdeArchivo);
    void CmdDescargar_Click();
    void CmdActArchivo_Click();
    // The first pending transmission, without asking.
    void DescargarPrecios();
    // When a master-data archive is pending, offers to apply it now.
    void hola();

    // One load of the reception (the screen's own entry to it).
    bool InsertarMaestros(QString& Pc, std::int16_t& id, QString& IdCliente);
    bool InsertarMaestros2(QString& Pc, std::int16_t& id, QString& IdCliente);

    // True while a load runs: both buttons are off.
    bool CargaEnCurso() const { return cargaEnCurso_; }

private:
    Session& sesion_;
    AvisoTransmisionVentana aviso_;
    bool cargaEnCurso_ = false;
    bool conecta();
    void boton(bool desdeArchivo);
};

// Opens the screen modally over the window given (the sales window's Ctrl+R).
void MuestraSincroPDV(QWidget* parent);
