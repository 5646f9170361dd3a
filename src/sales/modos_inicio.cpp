#include "sales/modos_inicio.h"

#include "sales/comprobante_venta.h"
#include "session/parametros_sesion.h"

namespace ventas {

namespace {

bool esModoInicio(const QString& parametro, const char* modo)
{
    return parametro.compare(QLatin1String(modo), Qt::CaseInsensitive) == 0;
}

bool soloDigitosModoInicio(const QString& texto, int largo)
{
    if (texto.size() != largo)
        return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

ModoInicio LeeModoInicio(const QString& parametroAdicional)
{
    ModoInicio m;
    m.modificacionRemitos = esModoInicio(parametroAdicional, "ModificacionRemitos");
    m.modificacionPedidos = esModoInicio(parametroAdicional, "ModificacionPedidos");
    m.devolucionEnComodato = esModoInicio(parametroAdicional, "DevolucionEnComodato");
    m.enComodato = m.devolucionEnComodato || esModoInicio(parametroAdicional, "EnComodato");
    return m;
}

void AplicaModoModificacion(ComprobanteVenta& cpte, const ModoInicio& modo)
{
    cpte.mModificacionRemitos = modo.modificacionRemitos;
    cpte.mModificacionPedidos = modo.modificacionPedidos;
}

bool CpteDeParametros::completo() const
{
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

} // namespace ventas
