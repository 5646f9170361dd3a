#include "session/configuracion.h"

#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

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

QString leeConfiguracion(Base base, const QString& Clave, QString& Auxiliar)
{
    const QString rutina = base == Base::Principal ? QStringLiteral("Cfg") : QStringLiteral("CfgKQ");
    const CorvPrint2::Utiles utiles;
    Session* s = nullptr;
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    QString sql, resultado;

    // Error trap: errors go to the general error handler (the session's reporter) with the
    // routine's name; Ignore goes on with the next step, any other answer (Retry included) closes
    // the recordset and gives an empty text.
    const auto reportar = [&s](const platform::VbError& e, const QString& r) {
        Session* sesion = s ? s : (Session::instalada() ? &Session::actual() : nullptr);
        const int respuesta = sesion && sesion->reportarError ? sesion->reportarError(e, r) : mr::Abort;
        return respuesta == mr::Ignore ? mr::Ignore : mr::Abort;
    };
    const platform::TrapResult fin =
        ErrorTrap(rutina, TrapStyle::Report, reportar)
            .run({
                [&] {
                    s = &Session::actual();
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
    return resultado;
}

bool grabaConfiguracion(Base base, const QString& Clave, const Variant& Valor, const QString& Auxiliar,
                        bool PoliticaNegocio, const QString& Grupo, bool Recortar)
{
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
                    s = &Session::actual();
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

QString Cfg(const QString& Clave, QString& Auxiliar) { return leeConfiguracion(Base::Principal, Clave, Auxiliar); }

QString Cfg(const QString& Clave)
{
    QString auxiliar;
    return Cfg(Clave, auxiliar);
}

QString CfgKQ(const QString& Clave, QString& Auxiliar) { return leeConfiguracion(Base::Secundaria, Clave, Auxiliar); }

QString CfgKQ(const QString& Clave)
{
    QString auxiliar;
    return CfgKQ(Clave, auxiliar);
}

bool GrabaCfg(const QString& Clave, const Variant& Valor, const QString& Auxiliar, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar)
{
    return grabaConfiguracion(Base::Principal, Clave, Valor, Auxiliar, PoliticaNegocio, Grupo, Recortar);
}

bool GrabaCfgKQ(const QString& Clave, const Variant& Valor, const QString& Auxiliar, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar)
{
    return grabaConfiguracion(Base::Secundaria, Clave, Valor, Auxiliar, PoliticaNegocio, Grupo, Recortar);
}

} // namespace ModGlobal
