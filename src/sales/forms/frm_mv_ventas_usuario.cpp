// The signed-in user's rights on the sales screen and the change of user.

#include "sales/forms/frm_mv_ventas.h"

#include "db/db_dll.h"
#include "db/forms/frm_loginv.h"
#include "platform/basic/error_trap.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/status_bar.h"
#include "sales/lista_precios.h"
#include "sales/venta/arranque_venta.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

// Applies the signed-in user's rights to the sales window and lets another user sign in while the
// window stays open. DatosUsuario copies the rights row read by the sale into the window's
// members, buttons and boxes. CambioUsuario tries the new login on the session's database, goes
// back to the previous one if it is refused, and otherwise ends by running DatosUsuario again. The
// article check relies on the price-list right that DatosUsuario stored, so the rights have to be
// loaded before articles are checked.
bool FrmMvVentas::ObtienePermisoListaPrecios(const QString& Nombre)
{
    return ventas::ObtienePermisoListaPrecios(Session::actual().gDB(), Nombre);
}

bool FrmMvVentas::ValidaArticuloEnLista(const QString& Codigo, bool& Error, QString& Mensaje)
{
    const bool aceptado = ventas::ValidaArticuloEnLista(cpte, mModificaListaPrecios, Codigo, Error, Mensaje);
    // A refused code is wiped from the edit box; Error and Mensaje go back to the caller, since
    // nothing is shown here.
    if (!aceptado)
        txtEdit2->clear();
    return aceptado;
}

void FrmMvVentas::DatosUsuario()
{
    // The row is the sale's to read; the window shows what it says.
    const ventas::DatosUsuarioVenta& d = ventas::ArranqueVenta(*venta).leeDatosUsuario();
    const QString usuario = Session::actual().gUsuarioLogeado;
    // These flags are copied whether or not a row was found, while the till, warehouse, surcharge
    // and list below change only when there is one.
    mModificaPrecio = d.modificaPrecio;
    mCantidadNegativa = d.cantidadNegativa;
    mDescuentos = d.descuentos;
    mRecargos = d.recargos;
    mModificaListaPrecios = d.modificaListaPrecios;
    V_ModificaPrecio = d.vModificaPrecio;
    V_CantidadNegativa = d.vCantidadNegativa;
    V_Descuentos = d.vDescuentos;
    V_Recargos = d.vRecargos;
    V_Abrircajon = d.vAbrircajon;
    if (d.existe) {
        IdCaja = d.idCaja;
        IdDeposito = d.idDeposito;
        PorcRecargo = d.porcRecargo;
        IDLISTA = d.idLista;
        TbarImp->setToolTip(QStringLiteral("Usuario: ") + usuario);
        CmdCambioUsuario->setToolTip(TbarImp->toolTip());
        // The drawer item first, then its side button.
        if (d.abreCajon && MnuComprobante6)
            MnuComprobante6->setEnabled(*d.abreCajon);
        // Presence is tested first, then the value: a stored false disables the button, while an
        // absent value leaves it as it was.
        if (d.abreCajon && Image1[11])
            Image1[11]->setEnabled(*d.abreCajon);
        // A blank warehouse leaves the box's text alone. With " 02 " the box shows "02", while
        // IdDeposito was given the untrimmed value.
        if (QLineEdit* w = caja(QStringLiteral("IdDeposito")); w && !d.idDeposito.trimmed().isEmpty())
            w->setText(d.idDeposito.trimmed());
    } else if (d.leida) {
        // No row: the change of user is off until the form loads again.
        CmdCambioUsuario->setEnabled(false);
        TbarImp->setToolTip(QStringLiteral("Usuario: ") + usuario + QStringLiteral("(Inexistente)"));
        CmdCambioUsuario->setToolTip(TbarImp->toolTip());
    }
    // The boxes the user's rights open are the sale's; the window repaints them from its notification.
    ventas::EdicionVenta(*venta).habilitaCampo(QStringLiteral("PorcRecargo"), mRecargos);
    // Reached with or without a row, and a false right is passed on too, so the previous user's
    // setting is not simply left standing.
    ventas::EdicionVenta(*venta).habilitaCampo(QStringLiteral("IDLISTA"), mModificaListaPrecios);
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
    // Copies are needed because abrirCon overwrites these fields of db before it opens; both
    // attempts use the same server and database and differ only in user and password.
    const QString servidor = db.gServidor;
    const QString base = db.gDBName;
    const QString dbUsuario = db.gUsuario;
    const QString dbClave = db.gUserPassWord;

    Frm_LoginV login;
    s.services.dialogs->showModal(login, QStringLiteral("Frm_LoginV"));
    // Cancelling leaves here before the connection has been touched.
    if (!login.OK)
        return;

    const auto cerrar = [&] {
        // Either sign of an open connection is enough to close it, so one left half open by a
        // failed attempt is closed too.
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
        // cerrar runs before each attempt and clears this flag, so a true value belongs to the
        // attempt just made.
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
    // The trial connection only proved the login; it is closed before IniciaConexion gets the same
    // server, database and trimmed credentials.
    cerrar();

    platform::ErrorTrap(QStringLiteral("CambioUsuario"), platform::TrapStyle::SkipInvalidCall)
        .run({
            [&] {
                QString cadena;
                ModGlobal::IniciaConexion(Session::actual(), false, ModGlobal::ArmaParametrosConexion(servidor, base,
                                                                                   login.Usuario.trimmed(),
                                                                                   login.Clave.trimmed()),
                                          cadena, 3);
            },
            [&] {
                // Built from the fields of db after the reconnection, together with the session's
                // current till, so it has to follow the step above. DatosUsuario comes last, to
                // read the rights once the new user's connection is in place.
                s.gParametrosConexion = ModGlobal::ArmaParametrosConexion(
                    db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord, s.gParametroAdicional, s.gCaja);
            },
            [&] {
                sbStatusBar->setText(QStringLiteral("SERVER"), QString());
                ModGlobal::MuestraDatosConexion(Session::actual(), *sbStatusBar, QString());
            },
            [&] { DatosUsuario(); },
        });
}
