/*
 * Builds a SELECT from a table name, a typed text and a filter, passes it to the session's search
 * object and hands back the value found there. A pass is a list of steps under one error trap;
 * they share local variables, so each step relies on what the earlier ones left in the condition,
 * field list, key column and search text. Fields and key column come from a definitions file; when
 * the table has no line there, one is created and the pass starts again. The kind of table decides
 * the defaults, the returned field and the shape of the statement.
 */
#include "lookup/arma_consulta.h"

#include "common/manejo_errores.h"
#include "lookup/definicion_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lista_consulta.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace ModGlobal {

namespace {

enum class Objetivo { Clientes, Proveedores, Articulos, Contactos, Cuentas, Calles, Localidades, Destinatarios, Eventos,
                      Tropas, Otra };

Objetivo objetivoDe(const QString& tabla)
{
    const auto es = [&](const char* n) { return vb::sameText(tabla, QString::fromLatin1(n)); };
    // VT_CLIENTESvs is treated as clients, and its field list is read from the definition of
    // VT_CLIENTES, but the statement selects from the name given.
    if (es("VT_CLIENTES") || es("VT_CLIENTESvs"))
        return Objetivo::Clientes;
    if (es("VT_PROVEEDORES"))
        return Objetivo::Proveedores;
    if (es("V_MA_ARTICULOS") || es("STK_MA_ARTICULOS"))
        return Objetivo::Articulos;
    if (es("MA_CONTACTOS"))
        return Objetivo::Contactos;
    if (es("MA_CUENTAS"))
        return Objetivo::Cuentas;
    if (es("VT_MAPINFO_CALLES"))
        return Objetivo::Calles;
    if (es("MAPINFO_LOCALIDADES"))
        return Objetivo::Localidades;
    if (es("MA_DESTINATARIOS"))
        return Objetivo::Destinatarios;
    if (es("V_MA_EMAIL"))
        return Objetivo::Eventos;
    if (es("V_MV_TROPA"))
        return Objetivo::Tropas;
    return Objetivo::Otra;
}

// Anything but SI after trimming counts as no, an empty setting included.
bool esSi(const QString& v) { return vb::sameText(vb::Trim(v), QStringLiteral("SI")); }

bool contiene(const QString& texto, const char* buscado)
{
    return texto.contains(QString::fromLatin1(buscado), Qt::CaseInsensitive);
}

void avisoSinCampos(Session& s, const QString& texto)
{
    s.msgBox(texto, mb::Critical | mb::OkOnly, QStringLiteral("Aviso al Operador"));
}

} // namespace

// Campos is added to, while CampoClave is replaced. Without a definition line CampoClave ends
// empty, and callers supply their own key column or stop.
void ArmaCamposConsulta(Session& s, const QString& Tabla, QString& Campos, QString& CampoClave)
{
    CampoClave.clear();
    const QString ruta = gConsulta(s).gRutaMascaraConsultas;
    const QString tabla = vb::Trim(Tabla);
    const bool esStock = vb::sameText(tabla, QStringLiteral("STK_MA_ARTICULOS"));
    bool deArticulos = false;
    // The stock table accepts its own line or that of V_MA_ARTICULOS; deArticulos records that the
    // article line was taken.
    const auto linea = BuscaDefinicionConsulta(ruta, [&](const DefinicionConsulta& d) {
        const QString l = CampoDefinicionLimpio(d.Tabla);
        if (vb::sameText(l, tabla))
            return true;
        deArticulos = esStock && vb::sameText(l, QStringLiteral("V_MA_ARTICULOS"));
        return deArticulos;
    });
    if (linea) {
        QString lista = CampoDefinicionLimpio(linea->Campos);
        QString calificada;
        // Each bar becomes a comma plus the table name: "|IdArticulo|Descripcion|" for
        // V_MA_ARTICULOS ends as "V_MA_ARTICULOS.IdArticulo,V_MA_ARTICULOS.Descripcion". The names
        // keep IdArticulo unambiguous when the price table is joined. A list without a leading bar
        // leaves its first field unqualified.
        if (esStock)
            calificada = QStringLiteral(",STK_MA_ARTICULOS.");
        else if (vb::sameText(tabla, QStringLiteral("V_MA_ARTICULOS")))
            calificada = QStringLiteral(",V_MA_ARTICULOS.");
        if (!calificada.isEmpty()) {
            // The last bar has to go before the replacement; otherwise it would leave a table name
            // without a column at the end, which the comma check below does not catch.
            if (lista.endsWith(u'|'))
                lista.chop(1);
            lista = vb::Trim(lista.replace(u'|', calificada));
        } else {
            lista = vb::Trim(lista.replace(u'|', u','));
        }
        if (lista.startsWith(u','))
            lista.remove(0, 1);
        if (lista.endsWith(u','))
            lista.chop(1);
        // A stock search that borrows the article line gets the stock columns here. They are added
        // after the replacement and so carry no table name; Stock and PuntoPedido depend on
        // gMostrarStockEnConsultas.
        if (deArticulos)
            lista += s.configuracion().gMostrarStockEnConsultas
                ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                : QStringLiteral(",Deposito");
        // Fields the caller passed in stay in front, with no comma added between, and the key is
        // whatever precedes the first comma of the joined list.
        Campos += lista;
        const qsizetype coma = Campos.indexOf(u',');
        CampoClave = coma < 0 ? Campos : Campos.left(coma);
    }
    // The star doubles as the sign that no fields are defined, which ArmaConsulta tests for.
    if (vb::Trim(Campos).isEmpty())
        Campos = QStringLiteral("*");
}

bool ExisteEnArreglo(const QString& Valor, const QStringList& Lista)
{
    for (const QString& v : Lista)
        if (vb::sameText(v, Valor))
            return true;
    return false;
}

// Tabla and Texto change for the caller too: a stock table comes back as V_MA_ARTICULOS, a bare
// account prefix as an empty text, and blanks may come back as percent signs. Filtro is read but
// not written, and the unnamed number is ignored. Resultado keeps its old value when the pass ends
// early; the three outputs after Filtro are written just for recipients with a non-empty result.
void ArmaConsulta(Session& s, QString& Tabla, QString& Texto, QString& Resultado, int, bool ConsultaPorCodigo, QString& Filtro,
                  QString& SucursalDevuelta, QString& AuxDevuelto, QString& ClienteDevuelto)
{
    Lib_ClsCons3& consulta = gConsulta(s);
    const platform::ErrorTrap trap(QStringLiteral("SubConsultaLike"), platform::TrapStyle::Report,
                                   reportadorManejaError(s));
    // These outlive a pass: reintentada limits the creation of a definition to one, and otraPasada
    // asks the loop at the end for another round.
    bool conImagen = false;
    bool reintentada = false;
    bool otraPasada = false;

    int n = 1000;
    QString cond, tablaArt, campos, campoClave, t, join, sql;
    Objetivo objetivo = Objetivo::Otra;
    bool porCodigo = false;
    bool usaLike = false;

    // F(x): the working condition, after x when it says anything.
    const auto F = [&](const char* x) {
        // With the condition "SUSPENDIDO = 0", F(" AND ") gives " AND SUSPENDIDO = 0"; without a
        // condition the keyword is left out, so no statement ends in a bare WHERE.
        return (vb::Trim(cond).isEmpty() ? QString() : QString::fromLatin1(x)) + cond;
    };

    const auto pasada = [&] {
        return trap.run({
            [&] {
                // A second pass starts over, so what the first one built is reset here. tablaArt
                // takes the name before the next step can rename Tabla, because the article
                // statement selects from tablaArt while the definition's filter and the kind go by
                // Tabla.
                n = Lib_ClsCons3::LimiteFilas(Cfg(s, QStringLiteral("TopConsArt")));
                cond = Filtro;
                tablaArt = Tabla;
                campos.clear();
                campoClave.clear();
                join.clear();
                porCodigo = false;
            },
            [&] {
                if (vb::sameText(Tabla, QStringLiteral("STK_MA_ARTICULOS")))
                    Tabla = QStringLiteral("V_MA_ARTICULOS");
                const ConfiguracionTienda& c = s.configuracion();
                // A bare account prefix is no search text.
                if (vb::sameText(Texto, c.gTituloClientes) || vb::sameText(Texto, c.gTituloProveedores))
                    Texto.clear();
            },
            [&] {
                const QString ruta = consulta.gRutaMascaraConsultas;
                if (!ExisteDefinicionConsultas(ruta))
                    return platform::Flow::Next;
                const auto linea = BuscaDefinicionConsulta(ruta, Tabla);
                if (linea) {
                    // Both filters apply when both exist: "Activo = 1" in the definition and "Zona
                    // = 2" from the caller give "Activo = 1 and Zona = 2".
                    const QString df = CampoDefinicionLimpio(linea->Filtro);
                    if (cond.isEmpty())
                        cond = df;
                    else if (!df.isEmpty())
                        cond = df + QStringLiteral(" and ") + Filtro;
                    return platform::Flow::Next;
                }
                // After a second miss the pass continues without a definition instead of creating
                // it again, which keeps the loop finite.
                if (reintentada)
                    return platform::Flow::Next;
                // The flags are set after the call, so a creation that raises an error asks for no
                // further pass. Exit drops the remaining steps, and the new pass reads the line
                // just created.
                CreaDefinicionConsulta(s, Tabla);
                reintentada = true;
                otraPasada = true;
                return platform::Flow::Exit;
            },
            [&] {
                // The returned field is fixed by kind; articles set it in their own step, and for
                // Otra it is unknown until the field list has been read.
                objetivo = objetivoDe(Tabla);
                switch (objetivo) {
                case Objetivo::Clientes:
                case Objetivo::Proveedores:
                case Objetivo::Cuentas:
                    consulta.CampoDevuelto = QStringLiteral("CODIGO");
                    break;
                case Objetivo::Contactos:
                    consulta.CampoDevuelto = QStringLiteral("Nombre_Y_Apellido");
                    break;
                case Objetivo::Calles:
                    consulta.CampoDevuelto = QStringLiteral("STREET");
                    break;
                case Objetivo::Localidades:
                    consulta.CampoDevuelto = QStringLiteral("LOCALIDAD");
                    break;
                case Objetivo::Destinatarios:
                    consulta.CampoDevuelto = QStringLiteral("ID");
                    break;
                case Objetivo::Eventos:
                    consulta.CampoDevuelto = QStringLiteral("EVENTO");
                    break;
                case Objetivo::Tropas:
                    consulta.CampoDevuelto = QStringLiteral("DTE");
                    break;
                case Objetivo::Articulos:
                case Objetivo::Otra:
                    break;
                }
            },
            [&] {
                // Clients get the Dada_De_Baja test added to whatever condition exists; suppliers
                // get it as a default when there is none.
                if (objetivo == Objetivo::Clientes)
                    cond = vb::Trim(cond).isEmpty() ? QStringLiteral("Dada_De_Baja = 0")
                                                    : cond + QStringLiteral(" and Dada_De_Baja = 0");
                else if (objetivo == Objetivo::Proveedores && vb::Trim(cond).isEmpty())
                    cond = QStringLiteral("Dada_De_Baja = 0");
            },
            [&] {
                // Articles read their fields in a later step, once it is settled whether this is a
                // code search, and recipients have a fixed column list in their statement.
                if (objetivo == Objetivo::Articulos || objetivo == Objetivo::Destinatarios)
                    return;
                ArmaCamposConsulta(s, objetivo == Objetivo::Clientes ? QStringLiteral("VT_CLIENTES") : Tabla, campos,
                                   campoClave);
                switch (objetivo) {
                // Streets, localities and events have built-in columns for when no definition
                // names any, so the notice about missing fields does not concern them.
                case Objetivo::Calles:
                    if (campoClave.isEmpty())
                        campoClave = QStringLiteral(" STREET ");
                    if (campos.isEmpty() || campos == u"*")
                        campos = QStringLiteral(" STREET ");
                    break;
                case Objetivo::Localidades:
                    if (campoClave.isEmpty())
                        campoClave = QStringLiteral(" LOCALIDAD ");
                    if (campos.isEmpty() || campos == u"*")
                        campos = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
                    break;
                case Objetivo::Eventos:
                    if (campos == u"*")
                        campos = QStringLiteral("Evento");
                    if (campoClave.isEmpty())
                        campoClave = QStringLiteral("Evento");
                    break;
                // The key is DTe whatever column the definition lists first, the same column that
                // is handed back.
                case Objetivo::Tropas:
                    campoClave = QStringLiteral("DTe");
                    break;
                case Objetivo::Otra:
                    consulta.CampoDevuelto = campoClave;
                    break;
                default:
                    break;
                }
            },
            [&] {
                // The star is left when no definition gave fields. Clients then get the notice and
                // still a list with all columns, limited to n rows and without text or filter; for
                // the other kinds checked here the pass ends after the notice.
                const bool sinCampos = vb::Trim(campos) == u"*";
                switch (objetivo) {
                case Objetivo::Clientes:
                    if (!sinCampos)
                        return platform::Flow::Next;
                    avisoSinCampos(
                        s, QStringLiteral("No hay seleccionados campos personalizados para la consulta de Clientes"));
                    {
                        const QString todo = QStringLiteral("SELECT top ") + QString::number(n)
                            + QStringLiteral(" * FROM VT_CLIENTES  with(nolock) ");
                        consulta.ConsultaSearch(todo, nullptr);
                    }
                    return platform::Flow::Exit;
                case Objetivo::Proveedores:
                    if (!sinCampos)
                        return platform::Flow::Next;
                    avisoSinCampos(
                        s, QStringLiteral("No hay seleccionados campos personalizados para la consulta de Proveedores"));
                    return platform::Flow::Exit;
                case Objetivo::Contactos:
                case Objetivo::Cuentas:
                case Objetivo::Tropas:
                case Objetivo::Otra:
                    if (!sinCampos)
                        return platform::Flow::Next;
                    avisoSinCampos(s, QStringLiteral("No hay seleccionados campos personalizados para la consulta de ")
                                   + vb::Trim(Tabla));
                    return platform::Flow::Exit;
                default:
                    return platform::Flow::Next;
                }
            },
            [&] {
                if (objetivo != Objetivo::Articulos)
                    return platform::Flow::Next;
                if (s.configuracion().gExigeClaveConsultaLike && vb::Trim(Texto).isEmpty()) {
                    s.msgBox(QStringLiteral("Atención, por la gran cantidad de Artículos existentes al consultar se "
                                            "debe ingresar al menos parte de la clave..."),
                             mb::Question | mb::OkOnly, QStringLiteral("Aviso al Operador"));
                    return platform::Flow::Exit;
                }
                // An empty text means a plain listing even when the caller asked for a code
                // search, and the caller's condition then stays.
                porCodigo = !Texto.isEmpty() && ConsultaPorCodigo;
                // A code search drops the caller's price-list condition, and with it
                // the join: the code then names one table only.
                if (porCodigo)
                    cond = QStringLiteral("SUSPENDIDO = 0");
                else if (contiene(cond, "idlista"))
                    join = QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + tablaArt
                        + QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ");
                ArmaCamposConsulta(s, tablaArt, campos, campoClave);
                consulta.CampoDevuelto = QStringLiteral("IDARTICULO");
                if (conImagen)
                    campos += contiene(campos, "STK_MA_ARTICULOS") ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                                                                   : QStringLiteral(",RutaImagen ");
                // This is the test that decided the join, so V_MA_PRECIOS is put in just when it
                // is joined. The replacement works on text: V_MA_ARTICULOS.Precio2 also becomes
                // V_MA_PRECIOS.PRECIO2.
                if (contiene(cond, "idlista")) {
                    campos.replace(QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"),
                                   Qt::CaseInsensitive);
                    campos.replace(QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"),
                                   Qt::CaseInsensitive);
                    campos = vb::Trim(campos);
                }
                // Without an article line there is no list column to search: the code is,
                // the article table's where the price list is joined, which has one too.
                if (porCodigo || campoClave.isEmpty())
                    campoClave = join.isEmpty() ? QStringLiteral("IdArticulo") : tablaArt + QStringLiteral(".IdArticulo");
                return platform::Flow::Next;
            },
            [&] {
                // What was typed matches as typed; only the blanks the switch turns
                // into "%" act as wildcards.
                if (objetivo == Objetivo::Articulos && !Texto.isEmpty()) {
                    usaLike = esSi(Cfg(s, QStringLiteral("UsaConsultaLIKE")));
                    // A code search keeps its blanks as typed; otherwise "caja azul" becomes
                    // caja%azul and finds both words in that order with anything between. The
                    // words are made literal one by one, because doing it after joining would turn
                    // the joining percent signs into literals too.
                    if (usaLike && !porCodigo) {
                        const QStringList palabras = Texto.split(u' ');
                        Texto.replace(u' ', u'%');
                        QStringList seguras;
                        for (const QString& p : palabras)
                            seguras << lista_consulta::TextoLiteralLike(p);
                        t = seguras.join(u'%');
                        return;
                    }
                }
                t = lista_consulta::TextoLiteralLike(vb::Trim(Texto));
            },
            [&] {
                const QString H = QStringLiteral("SELECT top ") + QString::number(n) + u' ' + campos;
                // For articles blanks alone count as text; elsewhere they mean a listing without a
                // search.
                const bool hayTexto = objetivo == Objetivo::Articulos ? !Texto.isEmpty() : !vb::Trim(Texto).isEmpty();
                const QString desde = QStringLiteral(" FROM ");
                switch (objetivo) {
                case Objetivo::Clientes:
                    // The brackets keep the OR together: AND binds first, so without them a row
                    // matching on the key column would skip the condition. Text "perez" with key
                    // Nombre gives (Nombre LIKE '%perez%' OR NUMERO_DOCUMENTO LIKE '%perez%') AND
                    // Dada_De_Baja = 0.
                    sql = hayTexto ? H + desde + Tabla + QStringLiteral(" with(nolock)  WHERE (") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + t
                            + QStringLiteral("%') ") + F(" AND ")
                                   : H + desde + Tabla + QStringLiteral(" with(nolock)  ") + F(" WHERE ");
                    break;
                case Objetivo::Proveedores:
                    sql = hayTexto ? H + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) WHERE ") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + F(" AND ")
                                   : H + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ") + F(" WHERE ");
                    break;
                case Objetivo::Articulos:
                    // UsaConsultaLIKE decides where the text may stand: with it LIKE '%caja%'
                    // finds it anywhere, without it LIKE 'caja%' finds it at the beginning of the
                    // key column. Code searches follow the same switch. The join is empty unless
                    // the condition names a price list.
                    if (!hayTexto)
                        sql = H + desde + tablaArt + QStringLiteral("  with(nolock) ") + join + F(" where ");
                    else if (usaLike)
                        sql = H + desde + tablaArt + QStringLiteral(" with(nolock)  ") + join + QStringLiteral(" WHERE ")
                            + campoClave + QStringLiteral(" LIKE '%") + t + QStringLiteral("%' ") + F(" AND ");
                    else
                        sql = H + desde + tablaArt + QStringLiteral("  with(nolock) ") + join + QStringLiteral(" WHERE ")
                            + campoClave + QStringLiteral(" LIKE '") + t + QStringLiteral("%' ") + F(" AND ");
                    break;
                case Objetivo::Contactos:
                    sql = hayTexto ? H + QStringLiteral(" FROM MA_CONTACTOS  with(nolock) WHERE ") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + F(" AND ")
                                   : H + QStringLiteral(" FROM MA_CONTACTOS  with(nolock) ") + F(" WHERE ");
                    break;
                case Objetivo::Cuentas:
                case Objetivo::Calles:
                case Objetivo::Localidades:
                    sql = hayTexto ? H + desde + Tabla + QStringLiteral("  with(nolock)   WHERE ") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + F(" AND ")
                                   : H + desde + Tabla + QStringLiteral("  with(nolock) ") + F(" WHERE ");
                    break;
                case Objetivo::Destinatarios:
                    // Id joins client, code and branch into one value because a single returned
                    // field is named; the last step cuts it apart again, so the order here must
                    // match the positions there. This statement has no row limit.
                    sql = hayTexto ? QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From "
                                                    "ma_destinatarios WHERE Nombre LIKE '%")
                            + t + QStringLiteral("%'  ") + F(" AND ")
                                   : QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From "
                                                    "ma_destinatarios ")
                            + F(" WHERE ");
                    break;
                case Objetivo::Eventos:
                    sql = hayTexto ? H + QStringLiteral(" FROM V_MA_EMAIL  with(nolock) WHERE ") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + F(" AND ")
                                   : H + QStringLiteral(" FROM V_MA_EMAIL  with(nolock) ") + F(" WHERE ");
                    break;
                case Objetivo::Tropas:
                    sql = hayTexto ? H + desde + Tabla + QStringLiteral("  with(nolock) WHERE ") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + F(" AND ")
                                   : H + desde + Tabla + QStringLiteral("  with(nolock) ") + F(" WHERE ");
                    break;
                case Objetivo::Otra:
                    sql = hayTexto ? H + desde + Tabla + QStringLiteral(" with(nolock)    WHERE ") + campoClave
                            + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'") + F(" AND ")
                                   : H + desde + Tabla + QStringLiteral(" with(nolock)  ") + F(" WHERE ");
                    break;
                }
            },
            [&] {
                const bool conColeccion = objetivo == Objetivo::Articulos || objetivo == Objetivo::Destinatarios;
                consulta.ConsultaSearch(sql, conColeccion ? consulta.CmpsDevueltos : nullptr);
            },
            [&] { Resultado = vb::Trim(consulta.ValorDevuelto.toText()); },
            [&] {
                if (objetivo != Objetivo::Destinatarios || Resultado.isEmpty())
                    return;
                // The untrimmed value is cut, since trimming a client that starts with blanks
                // would shift the positions. Characters 0 to 3 are the client, 4 to 19 the code
                // and 20 to 25 the branch, which relies on columns padded to 4, 16 and 6: "0007",
                // "15" plus 14 blanks and "000002" give 0007, 15 and 000002.
                const QString id = consulta.ValorDevuelto.toText();
                Resultado = vb::Trim(id.mid(4, 16));
                SucursalDevuelta = vb::Trim(id.mid(20, 6));
                AuxDevuelto.clear();
                ClienteDevuelto = vb::Trim(id.left(4));
            },
        });
    };

    // Read once under a run of its own: when the reading fails, conImagen stays false and the
    // search still takes place.
    trap.run({[&] { conImagen = esSi(Cfg(s, QStringLiteral("ConsultaArticuloConImagen"))); }});
    // Two passes at most, because otraPasada is set just while reintentada is still false.
    do {
        otraPasada = false;
        pasada();
    } while (otraPasada);
}

// For callers that need nothing but the value: the filter is copied because the longer form takes
// a changeable reference, and the branch and client of a recipient are dropped. Tabla and Texto
// still change in the caller.
void ArmaConsulta(Session& s, QString& Tabla, QString& Texto, QString& Resultado, bool ConsultaPorCodigo, const QString& Filtro)
{
    QString filtro = Filtro, sucursal, aux, cliente;
    ArmaConsulta(s, Tabla, Texto, Resultado, 0, ConsultaPorCodigo, filtro, sucursal, aux, cliente);
}

} // namespace ModGlobal
