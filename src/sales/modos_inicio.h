#pragma once
// How another program starts the sales screen: the session's start mode (a
// stored delivery note or order note to change, a loan delivery or return)
// and a stored voucher named on the command line that the new voucher is
// made from.

#include <QString>

namespace ventas {

class ComprobanteVenta;

// The start mode as the session's additional parameter gives it, compared
// whole and without regard to case ("ModificacionRemitos|x" is no mode).
struct ModoInicio {
    bool modificacionRemitos = false;
    bool modificacionPedidos = false;
    bool enComodato = false;             // "EnComodato" and "DevolucionEnComodato"
    bool devolucionEnComodato = false;   // "DevolucionEnComodato"
};
ModoInicio LeeModoInicio(const QString& parametroAdicional);

// The voucher's modification flags of the mode; the type list reads them.
void AplicaModoModificacion(ComprobanteVenta& cpte, const ModoInicio& modo);

// The source voucher of the command line ("@TC=NP|@Sucursal=0001|…|"). A
// leading "*" on the type asks for a proforma and is taken off the type.
struct CpteDeParametros {
    QString TC, Sucursal, Numero, Letra, Cliente;
    bool proforma = false;
    // All five values are there: the voucher is to be loaded.
    bool completo() const;
    // The key joined as it is stored: point of sale, number, letter.
    QString clave() const { return Sucursal + Numero + Letra; }
    // Why the key is not of a stored key's form (4 digits, 8 digits, one
    // letter); empty when it is.
    QString defectoDeForma() const;
};
CpteDeParametros LeeCpteDeParametros(const QString& lineaDeComandos);

} // namespace ventas
