#pragma once
// The sales screen's command source: eight commands, each with its enabled
// flag, a busy flag, and a fixed hot key per command. A key handed in raises the
// command bound to it when that command is enabled; nothing else is raised.
// It knows no window, so the screen's commands can be driven without one.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::toolbar {

class Vendrix {
public:
    Vendrix();

    // The command words, in the order of the buttons.
    static const QStringList& Comandos();

    // Raised with the command word.
    std::function<void(const QString& Boton)> click;

    bool nuevoenabled = false;
    bool borrarenabled = false;
    bool grabarenabled = false;
    bool planillaenabled = false;
    bool consultaenabled = false;
    bool reporteenabled = false;
    bool cancelarenabled = false;
    bool cerrarenabled = false;

    bool listo = true;
    int modo = 0;
    QString StyleBar = QStringLiteral("1");

    // Whether the command word (any letter case) may be raised now.
    bool Habilitado(const QString& Boton) const;
    // The hot key of the command word as a Windows virtual-key code (F2 is
    // 113); 0 for a word without one.
    static int Tecla(const QString& Boton);
    // The command bound to the key, "" when none.
    static QString ComandoDeTecla(int keyCode);

    // Raises the command of the key when it is enabled. The key code is left
    // as it is, so the focused control still sees the key. Returns whether a
    // command was raised.
    bool ProcesarTecla(int& keyCode);
    // Raises the command when it is enabled; false when not.
    bool Pulsar(const QString& Boton);
};

} // namespace platform::toolbar
