#pragma once
// The simulator program (tools/simulador_fiscal) serving a fiscal printer on
// the far end of a socat pair, as the start script runs it: the terminal opens
// the pair's other end through the port map, the program keeps its fiscal
// memory in a folder of its own. Rehearsal orders ("--ensayo ORDEN") make it
// go silent or refuse a call.

#include "support/pty_pair.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace testsupport {

class SimuladorEnPty {
public:
    // The pair, with `puerto` ("COM3") mapped to the terminal's end.
    explicit SimuladorEnPty(const QString& puerto = QStringLiteral("COM3"));
    // Stops the program (its memory is already in the folder).
    ~SimuladorEnPty();
    SimuladorEnPty(const SimuladorEnPty&) = delete;
    SimuladorEnPty& operator=(const SimuladorEnPty&) = delete;

    // Starts `programa` with `opciones` before its device and folder; false,
    // with the reason in `motivo`, when it does not say it serves.
    bool arranca(const QString& programa, const QStringList& opciones, std::string& motivo);
    void detiene();

    const PtyPair& pty() const { return pty_; }
    QString carpeta() const { return memoria_.path(); }
    // The fiscal memory as the program last wrote it; its closed documents.
    QJsonObject memoria() const;
    QJsonArray documentos() const { return memoria().value(QStringLiteral("documentos")).toArray(); }
    // What the program wrote to its error output so far.
    QString errores();
    // What the program wrote to its output since it was last started ("listo",
    // "callado tras FUNCION" when a rehearsed silence begins), after waiting
    // up to `esperaMs` for more.
    QString salida(int esperaMs = 0);

private:
    PtyPair pty_;
    QTemporaryDir memoria_;
    QProcess proceso_;
    QString errores_;
    QByteArray salida_;
};

} // namespace testsupport
