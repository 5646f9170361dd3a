#pragma once
// The account settings: the digit count and end position of each level of the
// chart of accounts, whether the terminal works with a terminal server (whose
// running balances then answer the balance questions), and the credentials of
// the taxpayer registry lookup. Kept in the shop configuration as a struct of its own,
// loaded by every session load once registraConfiguracionCuentas has handed
// its loader in.

#include <QString>

class ConfiguracionTienda;
class Session;

struct ConfiguracionCuentas {
    // Digits of each chart level: Capitulo, SubCapitulo, Rubro, SubRubro, Cuenta, SubCuenta.
    int gDigitosCapitulo = 0;
    int gDigitosSubCapitulo = 0;
    int gDigitosRubro = 0;
    int gDigitosSubRubro = 0;
    int gDigitosCuenta = 0;
    int gDigitosSubCuenta = 0;
    int gDigitosTotal = 0;
    // End position of each level inside an account code, same order.
    int gPosCapitulo = 0;
    int gPosSubCapitulo = 0;
    int gPosRubro = 0;
    int gPosSubRubro = 0;
    int gPosCuenta = 0;
    int gPosSubCuenta = 0;

    bool gUsaServidorTPV = false;     // "TPV_SERVER" not empty

    // The taxpayer registry lookup: the CUIT it asks on behalf of and the login
    // files. Secondary database keys "CuitSistemas", "CertificadoSistemas" and
    // "ClavePrivadaSistemas"; an empty value keeps the default.
    QString gCuitRepresentada = cuitRepresentadaPorDefecto();
    QString gCertificadoPadron;       // empty: "Certificado.crt" in the program's folder
    QString gClavePrivadaPadron;      // empty: "CPrivada.key" in the program's folder

    static QString cuitRepresentadaPorDefecto() { return QStringLiteral("20111111112"); }
    // The login files, the defaults beside the program when no setting names them.
    QString rutaCertificado() const;
    QString rutaClavePrivada() const;
};

namespace ast {

// Reads "Digitos_Capitulo" … "Digitos_SubCuenta" (a value that is no number is 0)
// into the account settings, with their sum.
void CargaDigitosNiveles(Session& s);
// Reads the same keys and sets each level's end position: the first level's
// digits, then each next level adds its own.
void CargaPosicionesNiveles(Session& s);

} // namespace ast

namespace ModGlobal {

// Loads every account setting; what the session load runs.
void CargaConfiguracionCuentas(Session& s);
// Hands the loader to the shop configuration; the program calls it once at start-up.
void registraConfiguracionCuentas(ConfiguracionTienda& c);

} // namespace ModGlobal
