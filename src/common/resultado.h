#pragma once
// How a routine that may refuse ended: done, or refused with the refusal's
// number and the message the cashier is shown. Every library answers its
// refusals with this one value, so a caller passes a refusal on whole (its
// number and its words) instead of copying fields between look-alike shapes.
// A result that also carries what the routine found or made keeps that beside
// a member of this type.

#include <QString>
#include <utility>

namespace comun {

class Resultado {
public:
    static Resultado Hecho() { return Resultado(true, 0, {}); }
    // numero: 0 for a rule's own refusal; the engine's or driver's error number
    // when the refusal is a trapped fault.
    static Resultado Rechazado(QString mensaje, int numero = 0) { return Resultado(false, numero, std::move(mensaje)); }

    bool hecho() const { return hecho_; }
    bool rechazado() const { return !hecho_; }
    explicit operator bool() const { return hecho_; }
    const QString& mensaje() const { return mensaje_; }
    int numero() const { return numero_; }

    friend bool operator==(const Resultado&, const Resultado&) = default;

private:
    Resultado(bool hecho, int numero, QString mensaje) : hecho_(hecho), numero_(numero), mensaje_(std::move(mensaje)) {}
    bool hecho_;
    int numero_;
    QString mensaje_;
};

} // namespace comun
