#pragma once
// The on-screen numeric keypad for touch screens and mouse entry: ten digits,
// the decimal point, "Supr" and "OK". The number being typed lives in a hidden
// text box; every change of it is reported to the host form, which copies it
// into the field that has the user's attention.
//
// The first digit or point pressed after creation, or after OK, replaces the
// value the host wrote through setImporte; later presses append. Writing the
// value does not restart the entry.
//
// Constituent controls are reachable by object name: "CmbBoton0" … "CmbBoton9",
// "CmbBoton10" (the point), "CmdBorrar", "CmdAceptar", "TxtImporte". Each key
// keeps its current background as a VB colour number in the property "BackColor".

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;

class UCTecladoNum : public QWidget {
    Q_OBJECT
public:
    static constexpr int ColorVerdeClaro = 0x0080FF80;
    static constexpr int ColorVerde = 0x0000FF00;
    static constexpr int ColorBotonSistema = static_cast<int>(0x8000000F);
    static constexpr int IndicePunto = 10;

    explicit UCTecladoNum(QWidget* parent = nullptr);

    // Sets the value; when it differs from the current one the host hears it through TeclaPulsada.
    void setImporte(const QString& Importe);
    // Raises TeclaPulsada with a copy of the current value.
    void raiseTeclaPulsada();
    void raiseTeclaOK();
    // Paints the on-screen key of a keyboard key code (backspace, main digits 48–57,
    // keypad digits 96–105) pressed or normal; other codes paint nothing.
    void ColorTeclaPresionada(std::int16_t KeyCode, bool presionada);

signals:
    // The whole current value after every change. What the host writes into it is discarded.
    void TeclaPulsada(QString& valor);
    // OK was pressed; the normalised value has already gone out through TeclaPulsada.
    void TeclaOK();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void pintaTecla(QPushButton* tecla, int color);
    void teclaAbajo(int indice);
    void teclaArriba(int indice);
    void borrar();
    void aceptar();
    void cursorAlFinal(int posicion);

    std::array<QPushButton*, 11> cmbBoton_{};
    QPushButton* cmdBorrar_ = nullptr;
    QPushButton* cmdAceptar_ = nullptr;
    QLineEdit* txtImporte_ = nullptr;
    int colorPresionada_ = ColorVerde;
    int colorNormal_ = ColorBotonSistema;
    bool entradaIniciada_ = false;
};
