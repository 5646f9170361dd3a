/*
 * Turns the text that another program passes at start into small structs, and checks that voucher
 * keys have the form in which they are stored. The readers touch no screen: they return values in
 * which a refusal is a text for the operator and an empty text means accepted. The session
 * parameter goes through both LeeModoInicio, which matches it whole, and LeeParametroInicio, which
 * matches its beginning, while the command line goes through LeeCpteDeParametros.
 */
#include "sales/modos_inicio.h"

#include "sales/comprobante_venta.h"
#include "session/parametros_sesion.h"

namespace ventas {

namespace {

bool esModoInicio(const QString& parametro, const char* modo)
{
    return parametro.compare(QLatin1String(modo), Qt::CaseInsensitive) == 0;
}

// Accepts just the characters 0 to 9, where QChar::isDigit would also take the digits of other
// scripts. The length is exact, so "123" fails for 4.
bool soloDigitosModoInicio(const QString& texto, int largo)
{
    if (texto.size() != largo)
        return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Why a 13-character text is no stored voucher key; empty when it is one.
QString defectoDeClaveInicio(const QString& clave, const QString& nombre)
{
    // The length test comes first because at(12) needs 13 characters. "000100001234A" splits into
    // "0001", "00001234" and "A".
    if (clave.size() != 13 || !soloDigitosModoInicio(clave.left(4), 4) || !soloDigitosModoInicio(clave.mid(4, 8), 8)
        || !clave.at(12).isLetter())
        return QStringLiteral("La clave ") + nombre + QStringLiteral(" debe tener 4 dígitos de Punto de Venta, 8 de Número y "
                                                                     "una Letra: \"")
               + clave + QStringLiteral("\"");
    return {};
}

} // namespace

ModoInicio LeeModoInicio(const QString& parametroAdicional)
{
    ModoInicio m;
    m.modificacionRemitos = esModoInicio(parametroAdicional, "ModificacionRemitos");
    m.modificacionPedidos = esModoInicio(parametroAdicional, "ModificacionPedidos");
    m.devolucionEnComodato = esModoInicio(parametroAdicional, "DevolucionEnComodato");
    // A loan return also counts as a loan, so "DevolucionEnComodato" sets two flags and
    // "EnComodato" one.
    m.enComodato = m.devolucionEnComodato || esModoInicio(parametroAdicional, "EnComodato");
    return m;
}

void AplicaModoModificacion(ComprobanteVenta& cpte, const ModoInicio& modo)
{
    // Both flags are overwritten, so a mode without them clears what the voucher had.
    cpte.mModificacionRemitos = modo.modificacionRemitos;
    cpte.mModificacionPedidos = modo.modificacionPedidos;
}

bool CpteDeParametros::completo() const
{
    // Only the type is trimmed here. A blank point of sale, number or letter passes as present and
    // is then refused by defectoDeForma.
    return !TC.trimmed().isEmpty() && !Sucursal.isEmpty() && !Numero.isEmpty() && !Letra.isEmpty() && !Cliente.isEmpty();
}

QString CpteDeParametros::defectoDeForma() const
{
    if (!soloDigitosModoInicio(Sucursal, 4))
        return QStringLiteral("El Punto de Venta del comprobante a cargar debe tener 4 dígitos: ") + Sucursal;
    if (!soloDigitosModoInicio(Numero, 8))
        return QStringLiteral("El Número del comprobante a cargar debe tener 8 dígitos: ") + Numero;
    if (Letra.size() != 1 || !Letra.at(0).isLetter())
        return QStringLiteral("La Letra del comprobante a cargar debe ser una letra: ") + Letra;
    return {};
}

CpteDeParametros LeeCpteDeParametros(const QString& lineaDeComandos)
{
    const auto valor = [&](const char* nombre) {
        return ModGlobal::ObtieneParametro(lineaDeComandos, QLatin1String(nombre)).toText();
    };
    CpteDeParametros p;
    p.TC = valor("@TC");
    // One star is taken off: "*NP" becomes "NP" with proforma set, while "*" alone leaves an empty
    // type, which completo rejects.
    if (p.TC.startsWith(u'*')) {
        p.TC = p.TC.mid(1);
        p.proforma = true;
    }
    p.Sucursal = valor("@Sucursal");
    p.Numero = valor("@Numero");
    p.Letra = valor("@Letra");
    p.Cliente = valor("@Cliente");
    return p;
}

ParametroInicio LeeParametroInicio(const QString& parametroAdicional)
{
    static const QString kPedidos = QStringLiteral("ModificacionPedidos|");
    static const QString kViaje = QStringLiteral("RM|NP");
    ParametroInicio p;
    const QString texto = parametroAdicional.trimmed();
    const bool pedidos = texto.startsWith(kPedidos, Qt::CaseInsensitive);
    const bool viaje = texto.startsWith(kViaje, Qt::CaseInsensitive);
    if (!pedidos && !viaje) {
        // A mode's text elsewhere in the parameter is another program's
        // mistake: said, and the screen starts as without it.
        if (texto.contains(kPedidos, Qt::CaseInsensitive) || texto.contains(kViaje, Qt::CaseInsensitive))
            p.defecto = QStringLiteral("El parámetro de inicio debe comenzar con \"ModificacionPedidos|\" o \"RM|NP\": \"")
                        + texto + QStringLiteral("\"");
        return p;
    }
    // After "RM|NP000100001234A000200000077B" the rest is the two keys, cut at character 13 into
    // order and trip.
    QString resto = texto.mid(pedidos ? kPedidos.size() : kViaje.size()).trimmed();
    // The opener may close the parameter with the separator it uses elsewhere.
    if (resto.endsWith(u'|'))
        resto.chop(1);
    const QString pedido = resto.left(13);
    const QString trip = resto.mid(13).trimmed();
    // A rest shorter than 13 characters comes here whole and is refused for its length. The later
    // checks run only while no defect is found, so the first one is the one reported.
    p.defecto = defectoDeClaveInicio(pedido, QStringLiteral("de la Nota de Pedido"));
    if (p.defecto.isEmpty() && pedidos && !trip.isEmpty())
        p.defecto = QStringLiteral("Después de la clave de la Nota de Pedido no se espera nada más: \"") + trip
                    + QStringLiteral("\"");
    if (p.defecto.isEmpty() && viaje && !trip.isEmpty())
        p.defecto = defectoDeClaveInicio(trip, QStringLiteral("del Viaje"));
    if (!p.defecto.isEmpty())
        return p;
    // The mode and the key are filled in after the last check, so that a caller never sees part of
    // a refused parameter.
    p.modo = pedidos ? ParametroInicio::Modo::ModificacionPedido : ParametroInicio::Modo::RemitoDeViaje;
    p.Sucursal = pedido.left(4);
    p.Numero = pedido.mid(4, 8);
    p.Letra = pedido.mid(12, 1);
    p.Viaje = viaje ? trip : QString();
    return p;
}

} // namespace ventas
