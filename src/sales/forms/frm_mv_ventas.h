#pragma once
// The sales screen's main window. For now a thin shell: its status bar shows
// where the terminal is connected, it loads the user's rights, changes the user
// after a supervisor check, restarts the program on the same session, and ends
// the session when it closes.

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLineEdit;
class QToolBar;

namespace platform { class FlexGridView; }
namespace platform::ui { class StatusBar; }

class FrmMvVentas : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMvVentas(QWidget* parent = nullptr);

    // ---- controls
    QToolBar* TbarImp = nullptr;            // print toolbar; its tool tip names the user
    QAction* CmdCambioUsuario = nullptr;    // TbarImp button "CambioUsuario"
    // Panels "VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE".
    platform::ui::StatusBar* sbStatusBar = nullptr;

    // The detail grids of the voucher being entered: engine models that the
    // views below only show (tasks, articles, other concepts, item count).
    platform::FlexGridModel MSFlexGrid1;
    platform::FlexGridModel MSFlexGrid2;
    platform::FlexGridModel MSFlexGrid3;
    platform::FlexGridModel MSFlexGrid4;
    platform::FlexGridView* vistaGrilla1 = nullptr;
    platform::FlexGridView* vistaGrilla2 = nullptr;
    platform::FlexGridView* vistaGrilla3 = nullptr;
    platform::FlexGridView* vistaGrilla4 = nullptr;
    // The floating cell editors of the tasks, articles and other-concepts grids.
    QLineEdit* TxtEdit = nullptr;
    QLineEdit* txtEdit2 = nullptr;
    QLineEdit* txtEdit3 = nullptr;

    // The width in twips of a text in the form's current font: the measure of
    // the grids' X units.
    int TextWidth(const QString& texto) const;
    // Lays the four grids out for the voucher type about to be entered; errors
    // reach the caller.
    void InicializaGrids(const QString& TC);

    // The text of a status bar panel by its key ("USUARIO", "CAJA"), letter case
    // ignored; "" for a key the bar does not have.
    QString panel(const QString& clave) const;

    // ---- what DatosUsuario loads from the user's row
    bool V_ModificaPrecio = false;
    bool V_CantidadNegativa = false;
    bool V_Descuentos = false;
    bool V_Recargos = false;
    bool V_Abrircajon = false;
    QString IdCaja;
    QString IdDeposito;
    platform::Currency PorcRecargo;
    QString IDLISTA;

    // The window's set-up when it is created: the connection panels of the status bar.
    void Form_Load();
    // Loads the row of the signed-in user; the print toolbar's tool tip names the user.
    void DatosUsuario();
    // A toolbar button, by its key.
    void TbarImp_ButtonClick(const QString& clave);
    // After a supervisor signs in, the session is opened again as that user and
    // the connection panels are filled again.
    void CambioUsuario();
    // Starts the program again on this session (restart path) and ends this one.
    void Autollamada();
    // Ends the session: the exit time of the access row, the shared objects released.
    void Form_Unload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool descargado_ = false;
};
