/*
 * Starts the article form as a program of its own: it wires the session, obtains credentials and a
 * server, connects, checks the user and only then builds the form. The order matters, because
 * ValidaUsuario queries the connection that IniciaConexion opens. A start that stops early returns
 * an Arranque whose alta is null, which the caller must test.
 */
#include "app/maestro_articulos.h"

#include "app/cableado.h"
#include "app/principal_pdv.h"
#include "articles/forms/frm_art_alta.h"
#include "db/forms/frm_login_2.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "session/inicio/iniciar_conexion.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

namespace MaestroArticulos {

Arranque Main(const std::optional<QString>& lineaComandos)
{
    Arranque arranque;
    Session& s = Session::actual();
    PrincipalPDV::ConectaSesion(s);
    const QString linea = lineaComandos ? *lineaComandos : ModGlobal::LineaDeComandos();
    QString usuario;
    QString clave;
    if (!PrincipalPDV::CredencialesDeLinea(linea, usuario, clave)) {
        const ResultadoLogin login = PideLogin();
        if (login.resultado.rechazado()) {
            s.terminarPrograma();
            return arranque;
        }
        usuario = login.Usuario;
        clave = login.Password;
    }
    QString servidor = ModGlobal::ValorParametroSesion(linea, QStringLiteral("@Server"));
    QString base = ModGlobal::ValorParametroSesion(linea, QStringLiteral("@DbName"));
    // A blank @Server takes both values from the INI, so a @DbName given alone is overwritten.
    // False means the demo database could not be created; the user has already seen the message.
    if (servidor.trimmed().isEmpty() && !PrincipalPDV::ServidorDesdeIni(servidor, base)) {
        s.terminarPrograma();
        return arranque;
    }

    QString cadena;
    ModGlobal::IniciaConexion(Session::actual(), false, ModGlobal::ArmaParametrosConexion(servidor, base, usuario, clave), cadena, 3);
    if (!s.gDB().gOpenFlag)
        return arranque;
    if (!PrincipalPDV::ValidaUsuario())
        return arranque;
    s.gUsuarioLogeado = s.gDB().gUsuario;

    arranque.alta = std::make_unique<FrmArtAlta>();
    arranque.alta->DesdeConsulta = true;
    const QString lista = platform::vb::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("ListaAltaArticulos")));
    // A blank setting skips FormatoCodigo, so pIdLista stays empty.
    arranque.alta->pIdLista = lista.isEmpty() ? QString() : s.gObjUtil().FormatoCodigo(lista, 4);
    arranque.alta->show();
    arranque.alta->activateWindow();
    return arranque;
}

} // namespace MaestroArticulos
