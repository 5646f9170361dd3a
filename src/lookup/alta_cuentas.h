#pragma once
// New customer and supplier accounts: the person typed into the customer form
// becomes an account of the chart (MA_CUENTAS) with its additional data
// (MA_CUENTASADIC), or an existing account with the same document number is
// reused. Each kind has a walk-in variant, the shop's generic account
// ("Consumidor Final", "Proveedores Varios"), written with fixed values.
//
// The new code is the kind's prefix followed by the next number, zero-filled
// to the length of an account code of the chart. It is taken inside the one
// transaction that writes both rows, so two workstations adding accounts at
// the same moment never get the same code and an account is never left
// without its additional data; a code that is already taken (an account the
// kind's view does not show) moves on to the next number, a bounded number of
// times.

#include "common/resultado.h"

#include <QString>
#include <cstdint>

class DB_Dll;
class Session;
struct ConfiguracionCuentas;

namespace AltaCuentas {

// The form's boxes, by data field, as typed.
struct Campos {
    QString CONTACTO;
    QString FANTASIA;
    QString CALLE;
    QString CPOSTAL;
    QString LOCALIDAD;
    QString PROVINCIA;
    QString IVA;
    QString DOCUMENTOTIPO;
    QString NUMERO_DOCUMENTO;
    QString MAIL;
};

// What a registration reads of the configuration, in the form it is written.
struct Parametros {
    bool esProveedor = false;
    bool eventual = false;
    QString titulo;            // the kind's code prefix, as configured
    int longitudCodigo = 0;    // the end position of the deepest chart level in use
    QString idLista;           // customers: "VEZI_LISTAPR" as read; suppliers: empty
    QString clase;             // customers: "ClaseDePrecioDefault" as read; suppliers: empty
    QString motivo;            // IDMOTIVOVTA / IdMotivoCpra, 4-character code form
    QString condicion;         // IDCOND_CPRA_VTA, 4-character code form
};

struct Resultado {
    enum class Estado {
        Reutilizada,   // an account with the document number exists; nothing written
        Creada,        // both rows written
        SinCodigo,     // the numbering failed (the chart's levels do not fit the prefix); nothing written
        Fallo,         // the database refused; nothing written
    };
    Estado estado = Estado::Fallo;
    QString codigo;    // the reused or new code
    // Refused for SinCodigo and Fallo: why, with the error's number.
    comun::Resultado resultado = comun::Resultado::Rechazado(QString());
};

// How many codes are tried after a code turns out to be taken.
inline constexpr int IntentosCodigo = 20;

// The code length of the chart: the end position of the level before the first
// level without digits (0 when Capitulo or SubCapitulo has none).
int LongitudCodigo(const ConfiguracionCuentas& c);

// The number inside the greatest code under the prefix: the characters after
// the trimmed prefix, read as the number they start with (0 when none).
std::int64_t NumeroDeCodigo(const QString& maximo, const QString& Titulo);

// The prefix followed by the number with at least (longitud - trimmed prefix
// length) digits, zero-filled. Raises error 5 when that width is below 0.
QString ArmaCodigo(const QString& Titulo, int longitud, std::int64_t numero);

// The statement of the greatest code of the kind's view under the prefix.
QString SentenciaMaximo(const QString& Titulo, bool esProveedor);

// The statements of the two rows.
QString SentenciaCuenta(const Parametros& p, const QString& codigo, const Campos& c);
QString SentenciaAdicional(const Parametros& p, const QString& codigo, const Campos& c);

// The code of the account of the kind's view that holds the document number
// (trimmed), or its other written form (eleven digits <-> NN-NNNNNNNN-N); empty
// when none. An empty number matches no account.
QString BuscaExistente(DB_Dll& db, bool esProveedor, const QString& numeroDocumento);

// The configuration a registration of the kind reads, with the chart's levels read afresh.
Parametros LeeParametros(Session& s, bool esProveedor, bool eventual);

// Reuses or writes the account on `db`. Shows nothing.
Resultado Registra(DB_Dll& db, const Parametros& p, const Campos& c);

// The registration of the customer form: reuses or writes the account, and on
// success puts its code into gCodigo. A numbering failure shows the helper
// library's error box ("UltimoClienteProveedor"), a refused statement the
// server's message; both leave gCodigo as it was and return false.
bool Agrega(Session& s, bool esProveedor, bool eventual, const Campos& c, QString& gCodigo);

// The next code of the kind, as a question: nothing is written. Empty after an
// error, which the helper library's error box reports.
QString UltimoClienteProveedor(Session& s, const QString& Titulo, bool EsProveedor);

} // namespace AltaCuentas
