#pragma once
// The operating-date dialog: proposes the business day the sales screen works
// under (making sure that day has its row in the day table), lets the operator
// change it, checks it against the sales closing date and the closed days, warns
// about an earlier day still open and about a stale cash close, and on
// acceptance writes it into the session's gFechaOperativa. Closing it without
// accepting ends the program.

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <map>

class QLabel;
class QLineEdit;
class QToolButton;

class FrmFhOperativa : public QDialog {
    Q_OBJECT
public:
    // Creating the form loads it: the proposal is computed (which may insert the
    // day's row) and fills the date field.
    explicit FrmFhOperativa(QWidget* parent = nullptr);

    // Creates the dialog, shows it modally through the session's dialog service
    // and unloads it: what the start-up does when the date is not the server's.
    static void Mostrar();

    // ---- controls
    std::array<QLineEdit*, 1> txtFields{};   // txtFields(0): the date, data field "FHOPERATIVA"
    std::map<int, QLabel*> LblTit;           // LblTit(8): "Fecha Operativa"
    QToolButton* CmdSearch = nullptr;        // accepts the date ("Continuar")

    // ---- members (what they compute is in cash/fecha_operativa.h)
    // The proposed day: the last sales day (or the server's day), the next day
    // when that one is closed; its day row is inserted when missing.
    QDate UltimaFecha();
    // The checks on the date field's text; sets the failure flag when a blocking
    // rule fails and never clears it.
    void ValidaFhOperativa();
    // Validates a control by its data field; only "FHOPERATIVA" is handled.
    void CampoValida(QObject* Control);

    // ---- events
    void Form_Load();
    void CmdSearch_Click();
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    // The shared key filter may change or refuse the typed character (0).
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_LostFocus(int Index);
    // Ends the program when no date was accepted.
    void Form_Unload();

    bool fallaValidacion() const { return mFallaValidacion; }
    bool fechaAceptada() const { return mFechaAceptada; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mFallaValidacion = false;
    bool mFechaAceptada = false;
};
