#pragma once
// "Sincronizando...": the corner window that shows, table by table, how the
// registration of a transmission goes (in progress, arrived whole, came short). It
// never takes the focus and closes itself a minute after its last update.
// FrmSplashBCK, the clock window, shows a title, a state and a message beside a
// running clock.

#include "sync/registrar_transmision.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QTimer;

class FrmSplashDatos : public QWidget {
    Q_OBJECT
public:
    explicit FrmSplashDatos(QWidget* parent = nullptr);

    static constexpr int Filas = 14;
    QLabel* LblTitulo = nullptr;
    std::array<QLabel*, Filas> ImgDato{};
    std::array<QLabel*, Filas> LblDato{};
    QTimer* Timer1 = nullptr;

    // The picture of a state (1 in progress, 2 whole, 3 short), 16 by 16 pixels.
    static QPixmap ImagenEstado(int estado);
    // The state whose picture a row shows; 0 before any.
    int EstadoFila(int Index) const;

    void ActualizarInfo(int Index, const QString& Dato, const QString& Titulo, const QString& Estado);
    // A minute after the last update: slides out and closes, or closes if the slide fails.
    void Timer1_Timer();

    // The window of the program, made when missing (hidden until slid in); `crear`
    // false only looks.
    static FrmSplashDatos* Instancia(bool crear = true);

private:
    std::array<int, Filas> estados_{};
};

// The progress window as the registration drives it.
class AvisoTransmisionVentana : public sincro::AvisoTransmision {
public:
    void DeslizarVentana(int Direccion, int Opacidad, int Paso, int Ancho, int Alto) override;
    void ActualizarInfo(int Index, const QString& Dato, const QString& Titulo, const QString& Estado) override;
    void PonTitulo(const QString& Titulo) override;
};

class FrmSplashBCK : public QWidget {
    Q_OBJECT
public:
    explicit FrmSplashBCK(QWidget* parent = nullptr);

    QLabel* LblTitulo = nullptr;
    QLabel* LblEstado = nullptr;
    QLabel* LblMensaje = nullptr;
    QLabel* ImgReloj = nullptr;
    QTimer* Timer1 = nullptr;

    // Frame 1 to 4 of the clock, 64 by 64 pixels: the arrowhead a quarter turn further each.
    static QPixmap CuadroReloj(int cuadro);
    int CuadroMostrado() const { return cuadroMostrado_; }

    // A blank text keeps its line; starts the clock.
    void ActualizarDatos(const QString& Titulo, const QString& Estado, const QString& mensaje);
    void Timer1_Timer();

private:
    std::int16_t contador_ = 0;
    int cuadroMostrado_ = 1;
};
