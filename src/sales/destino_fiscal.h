#pragma once
// Whether the voucher being typed is issued by the fiscal printer. The
// questions the step asks of the printer modules (the workstation's fiscal
// printer record, the default destination of a voucher type, the printer's
// next number and date) go through MotorDestinoFiscal, so that the screen can
// be driven without a printer and the tests can script the answers.

#include <QString>
#include <memory>

class Session;

namespace ventas {

class ComprobanteVenta;
struct ValidacionCampo;

// The printer modules as the destination step sees them.
class MotorDestinoFiscal {
public:
    virtual ~MotorDestinoFiscal() = default;
    // The session whose printer set-up the modules below read; the voucher
    // hands its own to the motor it is given.
    void usaSesion(Session& s) { sesion_ = &s; }
    // True when this workstation has a fiscal printer record.
    virtual bool LeeImpresorasFiscales();
    // The default destination of the type and letter ("Pantalla",
    // "Controlador Fiscal: …"); "" when none is configured.
    virtual QString ObtieneImpresoraComprobante(const QString& TC, const QString& Letra);
    // Reloads the printer set-up of the type and letter.
    virtual bool VerificaImpresoraComprobante(const QString& TC, const QString& Letra);
    // The printer's letter, point of sale "0000" and next number; an empty
    // number when the printer gave none.
    virtual void ObtieneNumeroFiscal(const QString& TC, QString& Letra, QString& PuntoVenta, QString& Numero);
    // The printer's date as yymmdd; "" when the printer did not answer.
    virtual QString ObtieneFechaFiscal();

protected:
    // The session handed in; a motor used before any voucher took it is a
    // programming fault, reported rather than read through a null.
    Session& sesion() const;

private:
    Session* sesion_ = nullptr;
};

// The printer modules of the session: the fiscal printer record and the
// printer's number and date from the fiscal module; the destination from
// TA_CONFIG_IMP_CPTE (this workstation's row first, then the common one).
std::shared_ptr<MotorDestinoFiscal> MotorDestinoFiscalSesion(Session& s);

// The name of the suite's other sales program, under which the step never
// hands a voucher to the fiscal printer.
inline const QString ProgramaVentasSuite = QStringLiteral("KOVARPOS1");

// The fiscal destination step, run after an accepted account or letter.
// PuntoVenta and Numero are the values the calling rule read on its entry
// ("0000" and "00000000" forms). False: the step refused (mHayError set and
// v.MensajeValidacion holding the reason); the caller takes the failure path.
bool DestinoFiscal(ComprobanteVenta& cpte, ValidacionCampo& v, const QString& PuntoVenta, const QString& Numero);

} // namespace ventas
