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

// A stored voucher the warehouse's programs hand over in the session's
// additional parameter: "ModificacionPedidos|" and an order's key (the order
// opened to be changed), or "RM|NP", an order's key and a trip's (a delivery
// note made from the order, priced from the trip's purchases). The mode's text
// must begin the parameter (any case) and each key be of the stored form: 4
// digits, 8 digits, a letter; the trip's key may be left out.
struct ParametroInicio {
    enum class Modo { Ninguno, ModificacionPedido, RemitoDeViaje };
    Modo modo = Modo::Ninguno;
    QString Sucursal, Numero, Letra;   // the order's key
    QString Viaje;                     // the trip's key (13 characters), or empty
    // Why the parameter names a mode but cannot be acted on; empty otherwise.
    // A refused parameter has no mode.
    QString defecto;
    QString clave() const { return Sucursal + Numero + Letra; }
};
ParametroInicio LeeParametroInicio(const QString& parametroAdicional);

} // namespace ventas
