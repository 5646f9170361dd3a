#pragma once
// The programs' application object. Qt cannot carry an exception out of an
// event handler: one that escapes a slot, a timer or a port's event ends the
// program with the voucher on screen. Every event therefore passes one
// last-resort trap on its way in, which hands what escaped to the program's
// error handler and lets the window go on.

#include "platform/basic/error.h"

#include <QApplication>
#include <QString>
#include <functional>
#include <optional>

class QEvent;
class QObject;

namespace platform::ui {

// Told of an error that left an event handler, with the routine it came from
// ("FrmPesaje.CmdAgregar"). It shows and logs it; it must not raise.
using ErrorEscapado = std::function<void(const VbError& error, const QString& rutina)>;

// The routine an event was meant for: the window's name, then the receiver's
// (its class when it has no name).
QString rutinaDeEvento(QObject* receptor, QEvent* evento);

// Runs the dispatch of one event; whatever escapes it goes to `alEscapar` as an
// error (a standard exception by the trap's numbers, anything else as error
// 51), and the event counts as not handled. Nothing escapes this call.
bool despachaSinEscape(QObject* receptor, QEvent* evento, const std::function<bool()>& despacho,
                       const ErrorEscapado& alEscapar);

class AplicacionPdv : public QApplication {
public:
    AplicacionPdv(int& argc, char** argv);

    // The handler of what escapes; without one, the error is written to the
    // program's standard error and the window goes on all the same.
    void alEscaparError(ErrorEscapado manejador) { manejador_ = std::move(manejador); }

    bool notify(QObject* receptor, QEvent* evento) override;

private:
    ErrorEscapado manejador_;
};

} // namespace platform::ui
