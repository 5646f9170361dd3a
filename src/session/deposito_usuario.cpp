/*
 * Answers three questions about a user by querying the shop's main database: whether an account is
 * open to the user's group, which warehouse to propose, and whether a warehouse belongs to a
 * business unit. The functions share no state of their own and do not call each other; each works
 * on the session passed in. The warehouse choice runs in two stages: the business unit's own row
 * settles it when one is found, and only without it are the unit's warehouses walked and weighed
 * against two configured ones. Values placed in SQL text go through DB_Dll::SQLTexto.
 */
#include "session/deposito_usuario.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"

using platform::Variant;
namespace ado = platform::db::ado;
namespace vb = platform::vb;

namespace ModGlobal {

bool CuentaHabilitadaUsuario(Session& Sesion, const QString& Usuario, const QString& Cuenta)
{
    Session& s = Sesion;
    // The flag is the session's copy of the setting, so with the lock off no query is made at all.
    if (!s.configuracion().gBloqueoActivo)
        return true;
    DB_Dll& d = s.gDB();
    const QString grupo =
        d.DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("GRUPO"), QStringLiteral("NOMBRE"))
            .toText();
    if (vb::Trim(grupo).isEmpty())
        return true;
    // The cashier types the account: both values go into the statement quoted.
    const QString condicion = QStringLiteral(" CUENTA = '") + DB_Dll::SQLTexto(Cuenta)
                              + QStringLiteral("' AND GRUPOUSER = '") + DB_Dll::SQLTexto(grupo) + QStringLiteral("'");
    // The first lookup asks for the account and the group together. Only when it fails does the
    // second ask for the account alone, so an account listed solely for other groups is refused.
    if (d.ExisteEnTabla(QStringLiteral("MA_CUENTAS_USUARIOS"), QString(), QStringLiteral("CUENTA"), nullptr, 8,
                        condicion))
        return true;
    // An account that no group lists is open to everyone.
    return !d.ExisteEnTabla(QStringLiteral("MA_CUENTAS_USUARIOS"), Cuenta, QStringLiteral("CUENTA"));
}

QString ObtieneDepositoUsuario(Session& Sesion, const QString& Usuario, bool UsaDepositoDif, QString& Motivo,
                               bool& ModificaDiferencias)
{
    Session& s = Sesion;
    DB_Dll& d = s.gDB();
    const CorvPrint2::Utiles& util = s.gObjUtil();

    // Cfg gives " " for a missing key; the trim turns that into "", which the test on porDefecto
    // below relies on.
    const QString centro = vb::Trim(Cfg(s, QStringLiteral("DEPOSITO_CENTRODISTRIBUCION")));
    const QString porDefecto = vb::Trim(Cfg(s, QStringLiteral("DepositoDefault")));

    const QString depositoUsuario = util.SinNuloTexto(
        d.DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("IDDEPOSITO"), QStringLiteral("NOMBRE")));
    QString unidad = util.SinNuloTexto(
        d.DatosTabla(QStringLiteral("TA_USUARIOS"), Usuario, QStringLiteral("UNEGOCIO"), QStringLiteral("NOMBRE")));
    // A user without a business unit works with the shop's one from the configuration.
    if (vb::Trim(unidad).isEmpty())
        unidad = Cfg(s, QStringLiteral("UNEGOCIO"));

    platform::db::Recordset rs;
    // An empty text in depositosasociados passes the condition: such a unit proposes no warehouse.
    d.AbrirRecordset(QString(QStringLiteral("Select * from v_ta_unidadnegocio  with(nolock)  where codigo = '")
                         + DB_Dll::SQLTexto(util.FormatoCodigo(unidad, 4))
                         + QStringLiteral("' and (not depositosasociados is null or depositosasociados <> '')")),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // The unit's row ends the search even when the chosen column is blank: the result is then ""
    // and the warehouses are not walked.
    if (!rs.Eof()) {
        const QString deposito = util.SinNuloTexto(
            rs[UsaDepositoDif ? QStringLiteral("IDDEPOSITODIF") : QStringLiteral("depositosasociados")].Value());
        Motivo = util.SinNuloTexto(rs[QStringLiteral("MOTIVOPARADIFERENCIAS")].Value());
        const Variant modifica = util.SinNulo(rs[QStringLiteral("MODIFICADIFERENCIAS")].Value());
        // A blank column gives true; otherwise the flag is the opposite of the stored value.
        ModificaDiferencias = modifica.toText().isEmpty() ? true : !modifica.toBool();
        d.CierraRecordset(rs);
        return deposito;
    }

    d.AbrirRecordset(QString(QStringLiteral("Select * from @admin_v_ta_deposito  with(nolock)  where UNIDADNEGOCIO = '")
                         + DB_Dll::SQLTexto(unidad) + QStringLiteral("' ORDER BY IDDEPOSITO")),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof()) {
        d.CierraRecordset(rs);
        return QString();
    }

    QString resultado;
    bool vistoPorDefecto = false;
    // resultado takes each row's code in turn, so a walk that ends without a break leaves the last
    // warehouse in it. The centre is tested before the user's warehouse and therefore wins when
    // both are the same.
    for (; !rs.Eof(); rs.MoveNext()) {
        resultado = util.SinNuloTexto(rs[QStringLiteral("IdDeposito")].Value());
        const QString candidato = vb::Trim(resultado);
        if (vb::sameText(candidato, centro)) {
            resultado = centro;
            break;
        }
        // The user's warehouse is compared as stored: one kept with blanks is never chosen here.
        if (vb::sameText(candidato, depositoUsuario)) {
            resultado = depositoUsuario;
            break;
        }
        if (vb::sameText(candidato, porDefecto))
            vistoPorDefecto = true;
    }
    d.CierraRecordset(rs);

    // Reaching the centre settles the matter, even if the default warehouse was passed on the way.
    if (vb::sameText(resultado, centro))
        return resultado;
    // With rows 0001, 0002, 0003, default 0001 and user's warehouse 0003, the walk stops at 0003
    // having seen 0001, and 0001 is returned. With user's warehouse 0001 and default 0002 it stops
    // before reaching the default, and 0001 stays.
    if (!porDefecto.isEmpty() && vistoPorDefecto && !vb::sameText(resultado, porDefecto))
        return porDefecto;
    return resultado;
}

bool ObtieneUnidadNegocioDeposito(Session& Sesion, const QString& Unidad, const QString& Deposito)
{
    Session& s = Sesion;
    DB_Dll& d = s.gDB();
    const CorvPrint2::Utiles& util = s.gObjUtil();

    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("Select * from v_ta_deposito  with(nolock)  where iddeposito = '")
                         + DB_Dll::SQLTexto(util.FormatoCodigo(Deposito, 4)) + QStringLiteral("'")),
                     rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Stays false when no row has the code, so an unknown warehouse belongs to no unit.
    bool pertenece = false;
    if (!rs.Eof()) {
        const QString unidad = util.SinNuloTexto(rs[QStringLiteral("UnidadNegocio")].Value());
        pertenece = unidad.isEmpty() || vb::sameText(vb::Trim(unidad), vb::Trim(Unidad));
    }
    d.CierraRecordset(rs);
    return pertenece;
}

} // namespace ModGlobal
