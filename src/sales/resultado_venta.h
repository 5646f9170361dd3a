#pragma once
// How a sale's command or one of the voucher's rules ended: done, or refused
// with the refusal's number and the message the cashier was shown. The rules
// hand their refusal to the sale as this value; nobody reads it back from a
// message box.

#include <QString>
#include <utility>

namespace ventas {

class Resultado {
public:
    static Resultado Hecho() { return Resultado(true, 0, {}); }
    static Resultado Rechazado(QString mensaje, int numero = 0) { return Resultado(false, numero, std::move(mensaje)); }
    bool hecho() const { return hecho_; }
    explicit operator bool() const { return hecho_; }
    const QString& mensaje() const { return mensaje_; }
    // The error number a trapped fault carried; 0 for a rule's own refusal.
    int numero() const { return numero_; }

private:
    Resultado(bool hecho, int numero, QString mensaje) : hecho_(hecho), numero_(numero), mensaje_(std::move(mensaje)) {}
    bool hecho_;
    int numero_;
    QString mensaje_;
};

} // namespace ventas
