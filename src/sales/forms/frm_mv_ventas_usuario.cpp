// The signed-in user's rights on the sales screen and the change of user.

#include "sales/forms/frm_mv_ventas.h"

#include "db/db_dll.h"
#include "db/forms/frm_loginv.h"
#include "platform/basic/error_trap.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/lista_precios.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Enables a header box on screen and in the voucher object, which repaints it.
void habilitaCaja(FrmMvVentas& f, const QString& campo, bool activa)
{
    if (QLineEdit* w = f.caja(campo))
        w->setEnabled(activa);
    if (ventas::CampoVenta* c = f.cpte.campo(campo))
        c->Enabled = activa;
}

} // namespace

bool FrmMvVentas::ObtienePermisoListaPrecios(const QString& Nombre)
{
    return ventas::ObtienePermisoListaPrecios(Session::actual().gDB(), Nombre);
}

bool FrmMvVentas::ValidaArticuloEnLista(const QString& Codigo, bool& Error, QString& Mensaje)
{
    TomaComprobante();
    const bool aceptado = ventas::ValidaArticuloEnLista(cpte, mModificaListaPrecios, Codigo, Error, Mensaje);
    if (!aceptado)
        txtEdit2->clear();
    return aceptado;
}

void FrmMvVentas::DatosUsuario()
{
    auto& s = Session::actual();
    const QString usuario = s.gUsuarioLogeado;
    // Rights are denied until the user's row grants them: a read that fails
    // must not leave the previous user's rights in place.
    mModificaPrecio = mCantidadNegativa = mDescuentos = mRecargos = false;
    mModificaListaPrecios = false;
    V_ModificaPrecio = V_CantidadNegativa = V_Descuentos = V_Recargos = V_Abrircajon = false;
    bool leida = false;
    bool hayFila = false;
    platform::db::Recordset rs;

    // Every statement that fails is passed over; the routine reports nothing.
    platform::ErrorTrap(QStringLiteral("DatosUsuario"), platform::TrapStyle::SkipStep)
        .run({
            [&] {
                QString sql = QStringLiteral("SELECT * FROM TA_Usuarios WHERE LTRIM(RTRIM(Nombre)) = '")
                                    + DB_Dll::SQLTexto(usuario.trimmed()) + QStringLiteral("'");
                s.gDB().AbrirRecordset(sql, rs);
                leida = rs.State() == platform::db::ado::adStateOpen;
                hayFila = leida && !rs.Eof();
            },
            [&] {
                if (!leida || hayFila)
                    return;
                // No row: the change of user is off until the form loads again.
                CmdCambioUsuario->setEnabled(false);
                TbarImp->setToolTip(QStringLiteral("Usuario: ") + usuario + QStringLiteral("(Inexistente)"));
                CmdCambioUsuario->setToolTip(TbarImp->toolTip());
                mModificaPrecio = mCantidadNegativa = mDescuentos = mRecargos = true;
            },
            [&] {
                if (!hayFila)
                    return;
                TbarImp->setToolTip(QStringLiteral("Usuario: ") + usuario);
                CmdCambioUsuario->setToolTip(TbarImp->toolTip());
                const auto valor = [&](const char* campo) { return rs.Fields(QString::fromLatin1(campo)).Value(); };
                const auto derecho = [&](const char* campo) {
                    const platform::Variant v = valor(campo);
                    return v.isNullOrEmpty() ? true : v.toBool();
                };
                const auto bit = [&](const char* campo) {
                    const platform::Variant v = valor(campo);
                    return !v.isNullOrEmpty() && v.toBool();
                };
                mModificaPrecio = derecho("V_ModificaPrecio");
                mCantidadNegativa = derecho("V_CantidadNegativa");
                mDescuentos = derecho("V_Descuentos");
                mRecargos = derecho("V_Recargos");
                // The stored values as they stand, for the screens that read them.
                V_ModificaPrecio = bit("V_ModificaPrecio");
                V_CantidadNegativa = bit("V_CantidadNegativa");
                V_Descuentos = bit("V_Descuentos");
                V_Recargos = bit("V_Recargos");
                V_Abrircajon = bit("V_Abrircajon");
                const platform::Variant cajon = valor("V_Abrircajon");
                if (!cajon.isNullOrEmpty() && Image1[11])
                    Image1[11]->setEnabled(cajon.toBool());
                const platform::Variant caja = valor("idcaja");
                IdCaja = caja.isNullOrEmpty() ? QString() : caja.toText();
                s.gCaja = IdCaja;
                IdDeposito = valor("IdDeposito").toText();
                if (!IdDeposito.trimmed().isEmpty()) {
                    const QString deposito = IdDeposito.trimmed();
                    if (QLineEdit* w = this->caja(QStringLiteral("IdDeposito")))
                        w->setText(deposito);
                    cpte.ponTexto(QStringLiteral("IdDeposito"), deposito);
                }
                const platform::Variant recargo = valor("PorcRecargo");
                PorcRecargo = recargo.isNullOrEmpty() ? platform::Currency() : recargo.toCurrency();
                IDLISTA = valor("IDLISTA").toText();
            },
            [&] {
                if (rs.State() == platform::db::ado::adStateOpen)
                    s.gDB().CierraRecordset(rs);
            },
            [&] { habilitaCaja(*this, QStringLiteral("PorcRecargo"), mRecargos); },
            [&] { mModificaListaPrecios = leida && ObtienePermisoListaPrecios(usuario); },
            [&] { habilitaCaja(*this, QStringLiteral("IDLISTA"), mModificaListaPrecios); },
        });
    // The quantity cell of the voucher checks this right.
    cpte.mPermiteCantidadNegativa = mCantidadNegativa;
}

void FrmMvVentas::TbarImp_ButtonClick(const QString& clave)
{
    if (clave.compare(QStringLiteral("CambioUsuario"), Qt::CaseInsensitive) == 0)
        CambioUsuario();
}

void FrmMvVentas::CambioUsuario()
{
    auto& s = Session::actual();
    DB_Dll& db = s.gDB();
    // What the sign-in box and the reconnection change, to put back when the
    // new user's connection cannot be opened.
    const QString usuarioAnterior = s.gUsuarioLogeado;
    const QString cajaAnterior = s.gCaja;
    const QString servidor = db.gServidor;
    const QString base = db.gDBName;
    const QString dbUsuario = db.gUsuario;
    const QString dbClave = db.gUserPassWord;

    Frm_LoginV login;
    s.services.dialogs->showModal(login, QStringLiteral("Frm_LoginV"));
    if (!login.OK)
        return;

    const auto cerrar = [&] {
        if (db.gOpenFlag || db.gCnn.State() != platform::db::ado::adStateClosed)
            db.gCnn.Close();
        db.gOpenFlag = false;
    };
    const auto abrirCon = [&](const QString& u, const QString& c) {
        db.gServidor = servidor;
        db.gDBName = base;
        db.gUsuario = u;
        db.gUserPassWord = c;
        db.OpenServerADODB(false, 3, QString(), true, true);
        return db.gOpenFlag;
    };

    // The new credentials are tried first: a refused login must not end the
    // program, it goes back to the previous user's connection.
    cerrar();
    if (!abrirCon(login.Usuario.trimmed(), login.Clave.trimmed())) {
        cerrar();
        abrirCon(dbUsuario, dbClave);
        s.gUsuarioLogeado = usuarioAnterior;
        s.gCaja = cajaAnterior;
        s.services.dialogs->msgBox(QStringLiteral("No se pudo conectar con el usuario ") + login.Usuario.trimmed()
                                       + QStringLiteral(". Se mantiene el usuario ") + usuarioAnterior
                                       + QStringLiteral("."),
                                   platform::ui::mb::OkOnly + platform::ui::mb::Exclamation,
                                   QStringLiteral("Aviso al Operador"));
        return;
    }
    cerrar();

    platform::ErrorTrap(QStringLiteral("CambioUsuario"), platform::TrapStyle::SkipInvalidCall)
        .run({
            [&] {
                QString cadena;
                ModGlobal::IniciaConexion(false, ModGlobal::ArmaParametrosConexion(servidor, base,
                                                                                   login.Usuario.trimmed(),
                                                                                   login.Clave.trimmed()),
                                          cadena, 3);
            },
            [&] {
                s.gParametrosConexion = ModGlobal::ArmaParametrosConexion(
                    db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord, s.gParametroAdicional, s.gCaja);
            },
            [&] {
                sbStatusBar->setText(QStringLiteral("SERVER"), QString());
                ModGlobal::MuestraDatosConexion(*sbStatusBar, QString());
            },
            [&] { DatosUsuario(); },
        });
}
