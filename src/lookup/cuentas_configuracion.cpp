#include "lookup/cuentas_configuracion.h"

#include "platform/basic/vbstrings.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>

namespace vb = platform::vb;

namespace {

ConfiguracionCuentas& parte(Session& s) { return s.configuracion().parte<ConfiguracionCuentas>(); }

// A level's digits: the value as a whole number, 0 when it is none.
int digitos(const QString& clave)
{
    const QString v = vb::Trim(ModGlobal::Cfg(clave));
    return vb::IsNumeric(v) ? int(vb::Val(v)) : 0;
}

QString junto(const QString& configurada, const QString& nombre)
{
    if (!configurada.isEmpty())
        return configurada;
    return QDir(QCoreApplication::applicationDirPath()).filePath(nombre);
}

} // namespace

QString ConfiguracionCuentas::rutaCertificado() const
{
    return junto(gCertificadoPadron, QStringLiteral("Certificado.crt"));
}

QString ConfiguracionCuentas::rutaClavePrivada() const
{
    return junto(gClavePrivadaPadron, QStringLiteral("CPrivada.key"));
}

namespace ast {

void CargaDigitosNiveles(Session& s)
{
    ConfiguracionCuentas& c = parte(s);
    c.gDigitosCapitulo = digitos(QStringLiteral("Digitos_Capitulo"));
    c.gDigitosSubCapitulo = digitos(QStringLiteral("Digitos_SubCapitulo"));
    c.gDigitosRubro = digitos(QStringLiteral("Digitos_Rubro"));
    c.gDigitosSubRubro = digitos(QStringLiteral("Digitos_SubRubro"));
    c.gDigitosCuenta = digitos(QStringLiteral("Digitos_Cuenta"));
    c.gDigitosSubCuenta = digitos(QStringLiteral("Digitos_SubCuenta"));
    c.gDigitosTotal = c.gDigitosCapitulo + c.gDigitosSubCapitulo + c.gDigitosRubro + c.gDigitosSubRubro
                      + c.gDigitosCuenta + c.gDigitosSubCuenta;
}

void CargaPosicionesNiveles(Session& s)
{
    ConfiguracionCuentas& c = parte(s);
    c.gPosCapitulo = digitos(QStringLiteral("DIGITOS_CAPITULO"));
    c.gPosSubCapitulo = c.gPosCapitulo + digitos(QStringLiteral("DIGITOS_SUBCAPITULO"));
    c.gPosRubro = c.gPosSubCapitulo + digitos(QStringLiteral("DIGITOS_RUBRO"));
    c.gPosSubRubro = c.gPosRubro + digitos(QStringLiteral("DIGITOS_SUBRUBRO"));
    c.gPosCuenta = c.gPosSubRubro + digitos(QStringLiteral("DIGITOS_CUENTA"));
    c.gPosSubCuenta = c.gPosCuenta + digitos(QStringLiteral("DIGITOS_SUBCUENTA"));
}

} // namespace ast

namespace ModGlobal {

void CargaConfiguracionCuentas(Session& s)
{
    ast::CargaDigitosNiveles(s);
    ast::CargaPosicionesNiveles(s);
    ConfiguracionCuentas& c = parte(s);
    c.gUsaServidorTPV = !vb::Trim(Cfg(QStringLiteral("TPV_SERVER"))).isEmpty();

    // The registry credentials live in the secondary database; without it the defaults stay.
    c.gCuitRepresentada = ConfiguracionCuentas::cuitRepresentadaPorDefecto();
    c.gCertificadoPadron.clear();
    c.gClavePrivadaPadron.clear();
    if (!s.gDBSecundaria().gOpenFlag)
        return;
    const QString cuit = vb::Trim(CfgKQ(QStringLiteral("CuitSistemas")));
    if (!cuit.isEmpty())
        c.gCuitRepresentada = cuit;
    c.gCertificadoPadron = vb::Trim(CfgKQ(QStringLiteral("CertificadoSistemas")));
    c.gClavePrivadaPadron = vb::Trim(CfgKQ(QStringLiteral("ClavePrivadaSistemas")));
}

void registraConfiguracionCuentas(ConfiguracionTienda& c)
{
    c.alCargar([](Session& s) { CargaConfiguracionCuentas(s); });
}

} // namespace ModGlobal
