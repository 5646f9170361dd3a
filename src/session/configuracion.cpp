#include "session/configuracion.h"

#include "db/clave_usuario.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/dialect/dialect.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_provider.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <exception>
#include <vector>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
namespace ado = platform::db::ado;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

enum class Base { Principal, Secundaria };

} // namespace

// The keys a MemoriaCfg has read on its session: for one connection and table.
struct MemoriaCfgDatos {
    const DB_Dll* db = nullptr;
    QString tabla;
    struct Valor {
        QString resultado, auxiliar;
    };
    QHash<QString, Valor> valores;

    void olvida()
    {
        db = nullptr;
        tabla.clear();
        valores.clear();
    }
};

namespace {

using Memoria = MemoriaCfgDatos;

// The answer a MemoriaCfg holds for the key, when the read would go to the same table of the
// same open connection.
const Memoria::Valor* recordada(Session& s, const QString& Clave)
{
    if (!s.memoriaCfg || s.memoriaCfg->valores.isEmpty())
        return nullptr;
    const Memoria& m = *s.memoriaCfg;
    if (&s.gDB() != m.db || !m.db->gOpenFlag || s.gTablaConfiguracion != m.tabla)
        return nullptr;
    const auto it = m.valores.constFind(Clave);
    return it == m.valores.constEnd() ? nullptr : &*it;
}

void recuerda(const Session& s, const DB_Dll& d, const QString& Clave, const QString& resultado,
              const QString& Auxiliar)
{
    if (!s.memoriaCfg)
        return;
    Memoria& m = *s.memoriaCfg;
    if (m.db != &d || m.tabla != s.gTablaConfiguracion) {
        m.olvida();
        m.db = &d;
        m.tabla = s.gTablaConfiguracion;
    }
    m.valores.insert(Clave, Memoria::Valor{resultado, Auxiliar});
}

QString leeConfiguracion(Session& sesion, Base base, const QString& Clave, QString& Auxiliar)
{
    const QString rutina = base == Base::Principal ? QStringLiteral("Cfg") : QStringLiteral("CfgKQ");
    const CorvPrint2::Utiles utiles;
    Session* s = nullptr;
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    QString sql, resultado;
    bool leida = false;   // the row (or its absence) was read from an open recordset

    if (base == Base::Principal) {
        if (const Memoria::Valor* v = recordada(sesion, Clave)) {
            Auxiliar = v->auxiliar;
            return v->resultado;
        }
    }

    // Error trap: errors go to the general error handler (the session's reporter) with the
    // routine's name; Ignore goes on with the next step, any other answer (Retry included) closes
    // the recordset and gives an empty text.
    const auto reportar = [&s, &sesion](const platform::VbError& e, const QString& r) {
        Session* informa = s ? s : &sesion;
        const int respuesta = informa && informa->reportarError ? informa->reportarError(e, r) : mr::Abort;
        return respuesta == mr::Ignore ? mr::Ignore : mr::Abort;
    };
    const platform::TrapResult fin =
        ErrorTrap(rutina, TrapStyle::Report, reportar)
            .run({
                [&] {
                    s = &sesion;
                    d = base == Base::Principal ? &s->gDB() : &s->gDBSecundaria();
                },
                [&] { return base == Base::Principal && !d->gOpenFlag ? Flow::Exit : Flow::Next; },
                [&] {
                    if (vb::Trim(s->gTablaConfiguracion).isEmpty())
                        s->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
                },
                [&] {
                    sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + s->gTablaConfiguracion
                          + QStringLiteral(" with(nolock)  WHERE CLAVE = '") + DB_Dll::SQLTexto(vb::Trim(Clave))
                          + QStringLiteral("'");
                },
                [&] {
                    const QString clave = vb::Trim(Clave);
                    if (vb::sameText(clave, QStringLiteral("[FECHA DESDE]"))
                        || vb::sameText(clave, QStringLiteral("[FECHA HASTA]")))
                        sql = vb::UCase(sql);
                },
                [&] { d->AbrirRecordset(sql, rs, &d->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly); },
                [&] {
                    if (rs.Bof()) {
                        resultado = QStringLiteral(" ");
                        Auxiliar.clear();
                    } else {
                        resultado = utiles.SinNuloTexto(rs[QStringLiteral("Valor")].Value());
                        Auxiliar = utiles.SinNuloTexto(rs[QStringLiteral("ValorAux")].Value());
                    }
                    leida = rs.State() != ado::adStateClosed;
                },
                [&] { d->CierraRecordset(rs); },
                [&] {
                    if (vb::sameText(Clave, QStringLiteral("THEME")) && vb::Trim(resultado).isEmpty())
                        resultado = QStringLiteral("1");
                },
            });
    if (fin.leftOnError) {
        try {
            if (rs.State() != ado::adStateClosed)
                rs.Close();
        } catch (const std::exception&) {
        }
        return {};
    }
    // Only a read that met no error at all is remembered: a failing one reports itself again.
    if (base == Base::Principal && leida && fin.completed && !fin.lastError && s && d)
        recuerda(*s, *d, Clave, resultado, Auxiliar);
    return resultado;
}

bool grabaConfiguracion(Session& sesion, Base base, const QString& Clave, const Variant& Valor, const QString& Auxiliar,
                        bool PoliticaNegocio, const QString& Grupo, bool Recortar)
{
    // A key written is read again by the next Cfg.
    if (sesion.memoriaCfg)
        sesion.memoriaCfg->olvida();
    const CorvPrint2::Utiles utiles;
    Session* s = nullptr;
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    QString sql;

    // Error trap: the first failing step ends the write without a word to the operator, and the
    // caller learns from the result that nothing was written.
    const platform::TrapResult fin =
        ErrorTrap(base == Base::Principal ? QStringLiteral("GrabaCfg") : QStringLiteral("GrabaCfgKQ"),
                  TrapStyle::Report, [](const platform::VbError&, const QString&) { return mr::Abort; })
            .run({
                [&] {
                    s = &sesion;
                    d = base == Base::Principal ? &s->gDB() : &s->gDBSecundaria();
                },
                [&] {
                    // No table named yet: the statement could only fail.
                    if (vb::Trim(s->gTablaConfiguracion).isEmpty())
                        platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("GrabaCfg"));
                },
                [&] {
                    sql = QStringLiteral("SELECT * FROM ") + s->gTablaConfiguracion
                          + QStringLiteral(" with(nolock)  WHERE CLAVE = '") + DB_Dll::SQLTexto(Clave)
                          + QStringLiteral("'");
                },
                [&] {
                    d->AbrirRecordset(sql, rs, &d->gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
                    if (rs.State() == ado::adStateClosed)
                        platform::raiseError(platform::db::hr::ObjectClosed, QStringLiteral("GrabaCfg"));
                },
                [&] {
                    if (rs.Bof() && rs.Eof())
                        rs.AddNew();
                    else
                        rs.MoveFirst();
                },
                [&] {
                    rs[QStringLiteral("Grupo")] = utiles.SinNulo(Grupo);
                    rs[QStringLiteral("Clave")] = utiles.SinNulo(vb::UCase(vb::Trim(Clave)));
                    rs[QStringLiteral("Valor")] = Recortar ? Variant(vb::Trim(utiles.SinNuloTexto(Valor)))
                                                           : utiles.SinNulo(Valor);
                    rs[QStringLiteral("PoliticaNegocio")] = utiles.SinNulo(PoliticaNegocio);
                    if (!Auxiliar.isEmpty())
                        rs[QStringLiteral("ValorAux")] = utiles.SinNulo(vb::Trim(Auxiliar));
                },
                [&] { rs.Update(); },
                [&] { d->CierraRecordset(rs); },
            });
    if (fin.leftOnError) {
        try {
            if (rs.State() != ado::adStateClosed) {
                if (rs.EditMode() != ado::adEditNone)
                    rs.CancelUpdate();
                rs.Close();
            }
        } catch (const std::exception&) {
        }
        return false;
    }
    return true;
}

} // namespace

MemoriaCfg::MemoriaCfg(Session& Sesion) : MemoriaCfg(&Sesion) {}

MemoriaCfg::MemoriaCfg(Session* sesion)
{
    if (!sesion || sesion->memoriaCfg)
        return;
    datos_ = std::make_unique<MemoriaCfgDatos>();
    sesion_ = sesion;
    sesion_->memoriaCfg = datos_.get();
}

MemoriaCfg::~MemoriaCfg()
{
    if (sesion_)
        sesion_->memoriaCfg = nullptr;
}

namespace {

// A key the joined read can answer exactly as its own read: no blanks to trim,
// nothing to quote, not one of the keys the reader treats apart.
bool clavePlana(const QString& clave)
{
    if (clave.isEmpty() || vb::sameText(clave, QStringLiteral("THEME")))
        return false;
    for (const QChar c : clave)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'-')))
            return false;
    return true;
}

bool esAscii(QStringView t)
{
    for (const QChar c : t)
        if (c.unicode() >= 128)
            return false;
    return true;
}

} // namespace

void MemoriaCfg::LeeJuntas(Session& s, const QStringList& Claves)
{
    if (!s.memoriaCfg || Claves.isEmpty())
        return;
    DB_Dll& d = s.gDB();
    // Only on the embedded engine, whose key equality is known here to the letter
    // (its TSQL_CI_AS): a server's own collation decides its reads alone.
    if (!d.gOpenFlag || vb::Trim(s.gTablaConfiguracion).isEmpty() || !d.gCnn.core()->provider
        || !dynamic_cast<const platform::db::SqliteProvider*>(d.gCnn.core()->provider.get()))
        return;

    // The keys by their ASCII upper-case form: the engine's equality for an ASCII
    // stored key (trailing blanks aside, letter case aside), and their quoted list.
    QStringList claves;
    QHash<QString, QList<qsizetype>> porForma;
    QString lista;
    for (const QString& c : Claves) {
        if (!clavePlana(c) || claves.contains(c))
            continue;
        porForma[c.toUpper()].append(claves.size());
        claves << c;
    }
    for (const QString& c : claves) {
        if (!lista.isEmpty())
            lista += QLatin1Char(',');
        lista += QLatin1Char('\'') + DB_Dll::SQLTexto(c) + QLatin1Char('\'');
    }
    if (claves.isEmpty())
        return;

    struct Fila {
        int vistas = 0;
        QString valor, auxiliar;
    };
    std::vector<Fila> filas(std::size_t(claves.size()));
    const CorvPrint2::Utiles utiles;
    try {
        platform::db::Recordset rs;
        // Only the rows of the keys asked for: a shop's table holds hundreds of keys, and the
        // column's own equality picks the same rows each key's read would.
        rs.Open(d.SS_TSinonimos(QStringLiteral("SELECT CLAVE, VALOR, valoraux FROM ") + s.gTablaConfiguracion
                                + QStringLiteral(" with(nolock)  WHERE CLAVE IN (") + lista + QLatin1Char(')')),
                d.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.State() == ado::adStateClosed)
            return;
        // The three columns found once by name: an open read keeps its columns from row
        // to row. A name the read lacks is still asked for by name at each row, where
        // the error it raises stops the reading as before.
        const QString nClave = QStringLiteral("CLAVE"), nValor = QStringLiteral("Valor"),
                      nAuxiliar = QStringLiteral("ValorAux");
        const int iClave = rs.fieldIndex(nClave), iValor = rs.fieldIndex(nValor), iAuxiliar = rs.fieldIndex(nAuxiliar);
        const auto columna = [&rs](int i, const QString& nombre) -> platform::db::Field& {
            return i >= 0 ? rs.Fields(i) : rs.Fields(nombre);
        };
        while (!rs.Eof()) {
            const QString guardada = utiles.SinNuloTexto(columna(iClave, nClave).Value());
            QList<qsizetype> iguales;
            if (esAscii(guardada)) {
                qsizetype n = guardada.size();
                while (n > 0 && guardada[n - 1] == u' ')
                    --n;
                iguales = porForma.value(guardada.left(n).toUpper());
            } else {
                for (qsizetype i = 0; i < claves.size(); ++i)
                    if (platform::db::dialect::compareTsqlCiAs(guardada, claves[i]) == 0)
                        iguales.append(i);
            }
            if (!iguales.isEmpty()) {
                const QString valor = utiles.SinNuloTexto(columna(iValor, nValor).Value());
                const QString auxiliar = utiles.SinNuloTexto(columna(iAuxiliar, nAuxiliar).Value());
                for (const qsizetype i : iguales) {
                    Fila& f = filas[std::size_t(i)];
                    ++f.vistas;
                    f.valor = valor;
                    f.auxiliar = auxiliar;
                }
            }
            rs.MoveNext();
        }
        rs.Close();
    } catch (const std::exception&) {
        return;
    }
    for (qsizetype i = 0; i < claves.size(); ++i) {
        const Fila& f = filas[std::size_t(i)];
        if (f.vistas == 0)
            recuerda(s, d, claves[i], QStringLiteral(" "), QString());
        else if (f.vistas == 1)
            recuerda(s, d, claves[i], f.valor, f.auxiliar);
        // A key with several rows is read on its own: which of them comes first is that read's.
    }
}

QString Cfg(Session& Sesion, const QString& Clave, QString& Auxiliar)
{
    return leeConfiguracion(Sesion, Base::Principal, Clave, Auxiliar);
}

QString Cfg(Session& Sesion, const QString& Clave)
{
    QString auxiliar;
    return Cfg(Sesion, Clave, auxiliar);
}

QString CfgKQ(Session& Sesion, const QString& Clave, QString& Auxiliar)
{
    return leeConfiguracion(Sesion, Base::Secundaria, Clave, Auxiliar);
}

QString CfgKQ(Session& Sesion, const QString& Clave)
{
    QString auxiliar;
    return leeConfiguracion(Sesion, Base::Secundaria, Clave, auxiliar);
}

QString CfgClave(Session& Sesion, const QString& Clave, bool Secundaria, QString& Ilegible)
{
    const QString guardada = Secundaria ? CfgKQ(Sesion, Clave) : Cfg(Sesion, Clave);
    DB_Dll& d = Secundaria ? Sesion.gDBSecundaria() : Sesion.gDB();
    bool reescrita = false;
    const db::ClaveCompartida leida =
        db::LeeClaveCompartida(d, Sesion.gTablaConfiguracion, QStringLiteral("VALOR"),
                               QStringLiteral("CLAVE = ") + DB_Dll::SQLValue(vb::Trim(Clave)), guardada, vb::Trim(Clave),
                               &reescrita);
    if (reescrita && !Secundaria && Sesion.memoriaCfg)
        Sesion.memoriaCfg->olvida();
    Ilegible = leida.error;
    return leida.clara;
}

bool GrabaCfg(Session& Sesion, const QString& Clave, const Variant& Valor, const QString& Auxiliar, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar)
{
    return grabaConfiguracion(Sesion, Base::Principal, Clave, Valor, Auxiliar, PoliticaNegocio, Grupo, Recortar);
}

bool GrabaCfgKQ(Session& Sesion, const QString& Clave, const Variant& Valor, const QString& Auxiliar, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar)
{
    return grabaConfiguracion(Sesion, Base::Secundaria, Clave, Valor, Auxiliar, PoliticaNegocio, Grupo, Recortar);
}

} // namespace ModGlobal
