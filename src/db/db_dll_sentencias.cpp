// Statements, recordsets and the table-name rules of the shop database.

#include "db/db_dll.h"

#include "db/registro_ansi.h"
#include "platform/basic/pares_ascii.h"
#include "platform/basic/vbstrings.h"
#include "platform/ui/dialog_service.h"

#include <string>
#include <string_view>


using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace ado = platform::db::ado;
namespace hr = platform::db::hr;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

// A character as a case-insensitive comparison sees it (Qt's simple case folding). Only
// ASCII letters and the two characters that fold onto one (long s, Kelvin sign) can equal
// a character of the ASCII words searched for here.
inline char16_t plegado(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c | 0x20) : c;
    if (c == 0x017F)
        return u's';
    if (c == 0x212A)
        return u'k';
    return QChar::toCaseFolded(c);
}

// Whether the text holds the ASCII word, without regard to case. Same answer as
// QString::contains(buscado, Qt::CaseInsensitive), without Qt's character-by-character
// folding through its tables.
bool contiene(const QString& texto, const QLatin1String& buscado)
{
    const qsizetype m = buscado.size();
    const qsizetype n = texto.size();
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.constData());
    const char* w = buscado.data();
    const auto restoIgual = [&](qsizetype i) {
        qsizetype k = 1;
        while (k < m && plegado(c[i + k]) == plegado(char16_t(static_cast<unsigned char>(w[k]))))
            ++k;
        return k == m;
    };
    // A first character other than a letter ("@" of "@Admin_") folds from nothing but itself:
    // each of its places is found by Qt's search of one character, many at a time, instead of
    // folding every character of the text (the statements of a save are read for it one by one).
    const char16_t inicial = char16_t(static_cast<unsigned char>(w[0]));
    if (inicial < 0x80 && !((inicial | 0x20) >= u'a' && (inicial | 0x20) <= u'z')) {
        const QStringView t(texto);
        for (qsizetype i = t.indexOf(QChar(inicial)); i >= 0 && i + m <= n; i = t.indexOf(QChar(inicial), i + 1))
            if (restoIgual(i))
                return true;
        return false;
    }
    const char16_t primero = plegado(inicial);
    for (qsizetype i = 0; i + m <= n; ++i)
        if (plegado(c[i]) == primero && restoIgual(i))
            return true;
    return false;
}

// The four words the table-name rules look for in a text on its way to the server, told
// by their first two letters ("dr", "cr", and "de" for "delete"). "create" only matters once
// "drop" is there, and "delete" once both are: a batch holds neither, so it is read once,
// for "@admin_" and "drop", and the later words are looked for only when the earlier ones
// were found. No character beyond ASCII folds onto a letter of these words (only long s and
// the Kelvin sign fold onto ASCII letters at all), so a word is found exactly where
// contiene() would find it.
struct PalabrasAdmin {
    bool admin = false;    // "@admin_"
    bool drop = false;
    bool create = false;   // looked for only when drop
    bool borra = false;    // "delete", looked for only when drop and create

    explicit PalabrasAdmin(const QString& texto)
        : c(reinterpret_cast<const char16_t*>(texto.constData())), n(texto.size())
    {
        using platform::ascii::Par;
        static constexpr Par drop_[] = {{u'd', u'r'}};
        platform::ascii::recorrePares(c, n, 0, drop_, u'@', [&](qsizetype i) {
            if (c[i] == u'@')
                admin = admin || es(i, "@admin_");
            else
                drop = drop || es(i, "drop");
            return admin && drop;
        });
        static constexpr Par create_[] = {{u'c', u'r'}};
        if (drop)
            platform::ascii::recorrePares(c, n, 0, create_, 0, [&](qsizetype i) { return create = es(i, "create"); });
        static constexpr Par delete_[] = {{u'd', u'e'}};
        if (drop && create)
            platform::ascii::recorrePares(c, n, 0, delete_, 0, [&](qsizetype i) { return borra = es(i, "delete"); });
    }

private:
    const char16_t* c;
    qsizetype n;

    bool es(qsizetype at, std::string_view palabra) const
    {
        if (at + qsizetype(palabra.size()) > n)
            return false;
        for (std::size_t k = 0; k < palabra.size(); ++k)
            if (plegado(c[at + qsizetype(k)]) != char16_t(palabra[k]))
                return false;
        return true;
    }
};

// The statement failed because the connection is gone (the link dropped, or it was never open).
bool conexionMuerta(const platform::db::Connection& cn)
{
    if (cn.errors().Count() == 0)
        return false;
    const platform::db::DbError& e = cn.errors().Item(0);
    return e.Number == hr::ConnectionClosed || (e.Number == hr::Fail && e.SQLState.startsWith(QLatin1String("08")));
}

QString quitaPrefijoAdmin(QString texto)
{
    if (!contiene(texto, QLatin1String("@Admin_")))
        return texto;
    return texto.replace(QLatin1String("@Admin_"), QString(), Qt::CaseInsensitive);
}

// The places where a table name is recognised: after a blank, "(" or "," and
// before a blank or a point, in the five combinations the shop's texts use.
void sinonimo(QString& texto, const QString& tabla, const QString& sinonimo)
{
    static const struct { const char* antes; const char* despues; } formas[] = {
        {" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."},
    };
    for (const auto& f : formas) {
        const QString a = QLatin1String(f.antes), d = QLatin1String(f.despues);
        texto.replace(a + tabla + d, a + sinonimo + d, Qt::CaseInsensitive);
    }
}

} // namespace

QString DB_Dll::ReglaAdmin(const QString& sql) const
{
    const PalabrasAdmin texto(sql);
    const bool admin = texto.admin;
    const auto sinPrefijo = [&] { return admin ? quitaPrefijoAdmin(sql) : sql; };
    if (!(texto.drop && texto.create))
        return sinPrefijo();
    if (!texto.borra)
        return admin ? quitaPrefijoAdmin(sql) : SS_TSinonimos(sql);
    return sinPrefijo();
}

QString DB_Dll::SS_TSinonimos(const QString& sql) const
{
    if (gEsAdmin)
        return quitaPrefijoAdmin(sql);
    const bool confidencialidad = entorno_->confidencialidad && entorno_->confidencialidad();
    if (contiene(sql, QLatin1String("MV_ASIENTOS")) && !confidencialidad)
        return quitaPrefijoAdmin(sql);

    QString t = sql;
    sinonimo(t, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"));
    t.replace(QLatin1String("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."), Qt::CaseInsensitive);
    t.replace(QLatin1String("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), Qt::CaseInsensitive);
    // This program is none of the suite's stock or family programs that read the
    // deposit and family tables unrestricted, so every row applies.
    sinonimo(t, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"));
    sinonimo(t, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"));
    sinonimo(t, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"));
    sinonimo(t, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"));
    sinonimo(t, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"));
    sinonimo(t, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"), QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"));
    return quitaPrefijoAdmin(t);
}

void DB_Dll::perdidaDeConexion()
{
    // Nothing more may reach the database once the operator chose to close.
    try {
        if (gCnn.State() != ado::adStateClosed)
            gCnn.Close();
    } catch (const VbError&) {
    }
    gOpenFlag = false;
    if (entorno_->terminarPrograma)
        entorno_->terminarPrograma();
}

platform::ErrorReporter DB_Dll::reportadorLectura(int& reintentos)
{
    // Error trap: a lost connection is reconnected and the statement repeated once; while the
    // server stays away the operator chooses between waiting and closing the program. Any other
    // error goes to the reporter.
    return [this, &reintentos](const VbError& e, const QString& rutina) -> int {
        const bool perdida = (e.Number() == hr::Fail || e.Number() == hr::ConnectionClosed) && gCnn.errors().Count() > 0;
        if (perdida) {
            ReintentaConectar();
            while (!gOpenFlag) {
                ReintentaConectar();
                if (gOpenFlag)
                    break;
                DB_Dll& g = principal();
                const QString CRLF = QStringLiteral("\r\n");
                const QString texto = CRLF + CRLF + CRLF + QStringLiteral("Se perdio la conexion con la base de datos ")
                                      + g.gDBName + CRLF + QStringLiteral(" Servidor ") + g.gServidor + CRLF + CRLF
                                      + QStringLiteral("Elija SI para reintentar conectarse") + CRLF
                                      + QStringLiteral("Elija NO para cerrar la aplicacion") + CRLF + CRLF + CRLF;
                if (msgBox(texto, mb::YesNo + mb::Critical, QStringLiteral("AVISO AL OPERADOR")) != mr::Yes) {
                    perdidaDeConexion();
                    return 0;
                }
            }
            if (++reintentos < 3)
                return mr::Retry;
        }
        return TratamientoErrores(e, std::nullopt, rutina);
    };
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, platform::db::Recordset& Lrcs,
                            platform::db::Connection* Conexionactiva, int CursorType, int LockType, int Options,
                            bool ConvOracle)
{
    int reintentos = 1;

    const auto reportar = reportadorLectura(reintentos);

    ErrorTrap(QStringLiteral("AbrirRecordset"), TrapStyle::Report, reportar)
        .run({
            [&] { CierraRecordset(Lrcs); },
            [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
            [&] {
                // The caller's variable keeps the synonyms; only the text sent is in Oracle's dialect.
                const bool oracle = ConvOracle && nombraOracle(gCnn.ConnectionString(), 1);
                Lrcs.Open(oracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, Conexionactiva ? *Conexionactiva : gCnn,
                          CursorType, LockType, Options);
            },
        });
}

void DB_Dll::AbrirLector(QString& SentenciaSQL, std::unique_ptr<platform::db::RowReader>& Lector)
{
    int reintentos = 1;
    Lector.reset();
    ErrorTrap(QStringLiteral("AbrirRecordset"), TrapStyle::Report, reportadorLectura(reintentos))
        .run({
            [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
            [&] {
                const bool oracle = nombraOracle(gCnn.ConnectionString(), 1);
                Lector = std::make_unique<platform::db::RowReader>(oracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL,
                                                                   gCnn);
            },
        });
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected,
                                std::shared_ptr<platform::db::Recordset>* Lrcs)
{
    // Error trap: none reaches the caller, who reads the outcome in this connection's error
    // collection. Every error stays there, the truncation (8152) included: the callers test the
    // collection to learn whether the statement ran, and a truncated row was not written.
    ErrorTrap(QStringLiteral("EjecutaConsultaSQL"), TrapStyle::SkipStep)
        .run({
            [&] { SentenciaSQL = ReglaAdmin(SentenciaSQL); },
            [&] {
                if (nombraOracle(gCnn.ConnectionString())) {
                    long propio = 0;
                    try {
                        EjecutaLoteOracle(SentenciaSQL, RecordsAffected ? *RecordsAffected : propio);
                    } catch (const VbError&) {
                        if (conexionMuerta(gCnn))
                            gOpenFlag = false;
                        throw;
                    }
                    return;
                }
                const platform::db::ExecResult r = gCnn.Execute(SentenciaSQL);
                if (RecordsAffected)
                    *RecordsAffected = r.recordsAffected;
                if (Lrcs && *Lrcs)
                    *Lrcs = r.recordset;
                if (!r.ok && conexionMuerta(gCnn))
                    gOpenFlag = false;
            },
        });
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected,
                                 std::shared_ptr<platform::db::Recordset>* Lrcs)
{
    platform::db::ExecResult r;
    // Error trap: none reaches the caller; besides leaving the errors in the collection, an error
    // other than a lost connection, an integrity violation, a missing table or a faulty text is
    // shown to the operator.
    ErrorTrap(QStringLiteral("EjecutaConsultaRSQL"), TrapStyle::SkipStep)
        .run({
            [&] { SentenciaSQL = ReglaAdmin(SentenciaSQL); },
            [&] {
                r = gCnn.Execute(SentenciaSQL);
                if (RecordsAffected)
                    *RecordsAffected = r.recordsAffected;
                if (Lrcs && *Lrcs)
                    *Lrcs = r.recordset;
            },
            [&] {
                if (r.ok || gCnn.errors().Count() == 0)
                    return Flow::Exit;
                if (conexionMuerta(gCnn))
                    gOpenFlag = false;
                const platform::db::DbError& e = gCnn.errors().Item(0);
                const bool pasaPorAlto = e.Number == hr::Fail || e.Number == hr::Integrity || e.Number == hr::NoTable
                                         || e.Number == hr::CommandText
                                         || contiene(SentenciaSQL, QLatin1String("TRANS"));
                if (!pasaPorAlto)
                    msgBox(db::ocultaClaves(e.Description), mb::OkOnly + mb::Critical,
                           QStringLiteral("Aviso al operador!!!"));
                return Flow::Next;
            },
        });
}

void DB_Dll::CierraRecordset(platform::db::Recordset& LrcsTemp)
{
    // Error trap: a pending edit is cancelled before closing, every error of that ignored;
    // any other error goes to the reporter.
    const auto reportar = [&](const VbError& e, const QString& rutina) -> int {
        if (e.Number() == hr::NotAllowed) {
            try {
                LrcsTemp.CancelUpdate();
            } catch (const std::exception&) {
            }
            try {
                if (LrcsTemp.State() != ado::adStateClosed)
                    LrcsTemp.Close();
            } catch (const std::exception&) {
            }
            return mr::Ignore;
        }
        return TratamientoErrores(e, std::nullopt, rutina);
    };
    ErrorTrap(QStringLiteral("CierraRecordset"), TrapStyle::Report, reportar)
        .run({
            [&] {
                if (LrcsTemp.State() != ado::adStateClosed)
                    LrcsTemp.Close();
            },
        });
}

void DB_Dll::QConsulta(const QString&, double, const QString&, const QString&, const QString&,
                       const platform::Variant&)
{
}

void DB_Dll::QGridConsulta(const QString&, const QString&, const QString&, const platform::Variant&,
                           const platform::Variant&)
{
}
