/*
 * Fills the account settings that the session's shop configuration holds, reading them from the
 * configuration keys. The registered loader reads the level keys twice, first as separate digit
 * counts and then as running end positions, and goes on to the terminal server switch and the
 * registry credentials. The login file paths are worked out only when asked for, from what the
 * loader stored.
 */
#include "lookup/cuentas_configuracion.h"

#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>

namespace vb = platform::vb;

namespace {

ConfiguracionCuentas& parte(Session& s) { return s.configuracion().parte<ConfiguracionCuentas>(); }

// A level's setting: the number at the start of its text, blanks skipped
// anywhere ("1 2" is 12, "2 abc" is 2); 0 when it starts with none.
double valorNivel(Session& s, const QString& clave)
{
    return vb::Val(ModGlobal::Cfg(s, clave));
}

// Rounded half to even into the 16 bits a level count has; beyond them an overflow.
int entero16(double v)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested on the
    // rounded value and before the cast: 32767.4 fits as 32767, while 32767.5 becomes 32768 and
    // throws.
    const double r = std::nearbyint(v);
    if (r < -32768.0 || r > 32767.0)
        throw platform::VbError(6, QStringLiteral("Desbordamiento"));
    return static_cast<int>(r);
}

int digitos(Session& s, const QString& clave)
{
    return entero16(valorNivel(s, clave));
}

// A level's end position: the previous one plus the level's setting, added before rounding.
int posicion(Session& s, int anterior, const QString& clave)
{
    // With a previous position of 1 and a setting of 1.5, the sum 2.5 gives 2; rounding the
    // setting first would give 3.
    return entero16(anterior + valorNivel(s, clave));
}

QString junto(const QString& configurada, const QString& nombre)
{
    if (!configurada.isEmpty())
        return configurada;
    // Needs the application object to exist already, since Qt takes the program's folder from it.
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
    c.gDigitosCapitulo = digitos(s, QStringLiteral("Digitos_Capitulo"));
    c.gDigitosSubCapitulo = digitos(s, QStringLiteral("Digitos_SubCapitulo"));
    c.gDigitosRubro = digitos(s, QStringLiteral("Digitos_Rubro"));
    c.gDigitosSubRubro = digitos(s, QStringLiteral("Digitos_SubRubro"));
    c.gDigitosCuenta = digitos(s, QStringLiteral("Digitos_Cuenta"));
    c.gDigitosSubCuenta = digitos(s, QStringLiteral("Digitos_SubCuenta"));
    // Added as plain int, without the 16-bit limit that applies to each count.
    c.gDigitosTotal = c.gDigitosCapitulo + c.gDigitosSubCapitulo + c.gDigitosRubro + c.gDigitosSubRubro
                      + c.gDigitosCuenta + c.gDigitosSubCuenta;
}

void CargaPosicionesNiveles(Session& s)
{
    ConfiguracionCuentas& c = parte(s);
    c.gPosCapitulo = digitos(s, QStringLiteral("DIGITOS_CAPITULO"));
    // Each line uses the position set just before it, so the order must stay. Settings 1, 1, 2, 2,
    // 3, 4 give positions 1, 2, 4, 6, 9, 13, and a level set to 0 ends where the previous one
    // does.
    c.gPosSubCapitulo = posicion(s, c.gPosCapitulo, QStringLiteral("DIGITOS_SUBCAPITULO"));
    c.gPosRubro = posicion(s, c.gPosSubCapitulo, QStringLiteral("DIGITOS_RUBRO"));
    c.gPosSubRubro = posicion(s, c.gPosRubro, QStringLiteral("DIGITOS_SUBRUBRO"));
    c.gPosCuenta = posicion(s, c.gPosSubRubro, QStringLiteral("DIGITOS_CUENTA"));
    c.gPosSubCuenta = posicion(s, c.gPosCuenta, QStringLiteral("DIGITOS_SUBCUENTA"));
}

} // namespace ast

namespace ModGlobal {

void CargaConfiguracionCuentas(Session& s)
{
    // A level setting out of range throws from here, before the server switch and the credentials
    // are touched.
    ast::CargaDigitosNiveles(s);
    ast::CargaPosicionesNiveles(s);
    ConfiguracionCuentas& c = parte(s);
    // Any text that is not blank turns it on, even "0".
    c.gUsaServidorTPV = !vb::Trim(Cfg(s, QStringLiteral("TPV_SERVER"))).isEmpty();

    // The registry credentials live in the secondary database; without it the defaults stay.
    c.gCuitRepresentada = ConfiguracionCuentas::cuitRepresentadaPorDefecto();
    // Cleared before the early return, so a reload without the secondary database does not keep
    // paths from an earlier load.
    c.gCertificadoPadron.clear();
    c.gClavePrivadaPadron.clear();
    if (!s.gDBSecundaria().gOpenFlag)
        return;
    const QString cuit = vb::Trim(CfgKQ(s, QStringLiteral("CuitSistemas")));
    if (!cuit.isEmpty())
        c.gCuitRepresentada = cuit;
    // Stored even when blank, unlike the CUIT above, because an empty path already stands for the
    // default file.
    c.gCertificadoPadron = vb::Trim(CfgKQ(s, QStringLiteral("CertificadoSistemas")));
    c.gClavePrivadaPadron = vb::Trim(CfgKQ(s, QStringLiteral("ClavePrivadaSistemas")));
}

void registraConfiguracionCuentas(ConfiguracionTienda& c)
{
    c.alCargar([](Session& s) { CargaConfiguracionCuentas(s); });
}

} // namespace ModGlobal
