#pragma once
// "Receptor Balanza": the operator picks a weighable article, the scale sends
// its weight into the kilos box, and "AGREGAR [F2]" adds the article with that
// weight to the voucher on the sales screen through the sales screen's own
// cell editor, so the line is checked and priced as if typed. Each added line
// is listed here and may print its barcode labels.

#include "devices/balanza.h"
#include "platform/grid/flex_grid_model.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace platform { class FlexGridView; }
namespace serial { class CommPort; }

// What the weighing window uses of the sales screen: its article grid, a value
// written into a cell of it through the screen's cell editor, and the header
// texts a label carries.
class PantallaVentasBalanza {
public:
    virtual ~PantallaVentasBalanza() = default;
    // MSFlexGrid2.
    virtual platform::FlexGridModel& GrillaArticulos() = 0;
    // A line at the end of the grid (its empty last line, else one more, as
    // the screen allows) made the current row at column 0; false when the
    // screen takes no more lines.
    virtual bool AgregaFilaArticulos() = 0;
    // Makes the cell current, sets txtEdit2's data field and text and calls
    // TxtEdit2_KeyDown with Enter. The row is given: after the code the
    // screen's editing may already have moved on to the next line.
    virtual void EscribeCeldaArticulo(int fila, int columna, const QString& dataField, const QString& texto) = 0;
    // A header box's text by its data field (letter case ignored); "" when none.
    virtual QString TextoEncabezado(const QString& dataField) = 0;
    // CmbTC's text.
    virtual QString TextoTipoComprobante() = 0;
};

class FrmPesaje : public QDialog {
    Q_OBJECT
public:
    explicit FrmPesaje(PantallaVentasBalanza& ventas, QWidget* parent = nullptr);
    ~FrmPesaje() override;

    // Loads, shows modally through the dialog service and unloads. The window
    // state (a partial reading included) stays for the next showing.
    void Mostrar();

    // ---- public variables, read at the load
    QString pTCs;
    QString pIdComprobantes;

    // ---- window state
    bool mErrorValidacion = false;
    std::int16_t mSegundos = 1;
    balanza::Recepcion recepcion;   // mLectura, mLargoLectura

    // ---- controls
    QPushButton* cmdConsultar = nullptr;
    QPushButton* CmdSalir = nullptr;
    QCheckBox* Chkautomatica = nullptr;
    QGroupBox* FrmBalanza = nullptr;
    std::array<QLineEdit*, 2> txtfields{};   // 0 the article, 1 the kilos
    QLabel* lblCategoria = nullptr;
    QPushButton* CmdAgregar = nullptr;
    QPushButton* CMdPesar = nullptr;
    platform::FlexGridModel MSFlexGrid5;
    platform::FlexGridView* vistaGrilla5 = nullptr;
    QLabel* lblDetalle = nullptr;
    QCheckBox* ChkImprimir = nullptr;
    QLineEdit* txtCopiasEtiqueta = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* LstProductos = nullptr;
    QTimer* Timer1 = nullptr;
    std::unique_ptr<serial::CommPort> MSComm1;

    // ---- members
    // The opening; false when the scale is not enabled (the window then closes).
    bool Form_Load();
    void AbrirComm();
    void Cargarproductos();
    void CampoValida(int Index);
    void InicializaDatos();
    // The request ("&PESAR", the timer, the opening); a closed port sends nothing.
    void CMdPesar_Click();
    void Timer1_Timer();
    void MSComm1_OnComm();
    // The reception itself, which MSComm1_OnComm runs inside its trap.
    void RecibeEventoPuerto();
    void LstProductos_Click(int fila);
    void Consultar();
    void CmdAgregar_Click();
    void Chkautomatica_Click();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload();
    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);
    void txtfields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtfields_KeyPress(int Index, int& KeyAscii);
    void txtfields_Validate(int Index);

    // Prints the labels of a weighed line with the article and weight it was
    // added with; a label that cannot print ends the printing, its error on
    // the status line. The packages are those of the sales grid's row `fila`,
    // the weighed line (the screen's current row may have moved on).
    void ImprimeEtiquetas(int fila, const QString& articulo, const QString& kilos);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void ponEstado(const QString& texto);
    PantallaVentasBalanza& ventas_;
    bool descargado_ = false;
    // The status line tells of a reading the scale sent garbled.
    bool lecturaFallida_ = false;
};
