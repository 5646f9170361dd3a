/*
 * Maps the table name behind a sales box to a lookup request and runs that request. PedidoPorTag
 * only decides: it fills a PedidoConsulta with kind, source, filter and returned column.
 * EjecutaPedido then runs the list and table kinds, while BuscaArticulo takes the article kind and
 * builds its filter from the voucher's header. Both work with the object gConsulta returns, so its
 * fields are set before a search and its answer is read straight after. The other functions work
 * on text alone.
 */
#include "sales/consultar.h"

#include "db/db_dll.h"
#include "lookup/arma_consulta.h"
#include "lookup/cuentas.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "platform/corvprint2/utiles.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"

namespace ventas {

namespace {

// Ignores letter case but not spaces: " fecha" does not equal "FECHA", so callers trim where
// padding can occur.
bool igual(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const QChar k255(0xFF);

// A code padded as the masters store it. The padding is plain text work, so the
// lookups' statements are composed without reaching any session.
QString codigoDeConsulta(const QString& codigo, int ancho)
{
    static const CorvPrint2::Utiles formato;
    return formato.FormatoCodigo(codigo, ancho);
}

} // namespace

// The first matching branch wins. The kind stays Ninguna for an empty tag and for the detail
// tables while detalleNoModificable is set; the tag is still returned in both cases. The session
// is needed only by the IMPUTACION branch.
PedidoConsulta PedidoPorTag(Session& s, const ContextoConsulta& c)
{
    PedidoConsulta p;
    p.tag = c.tag;
    // The swap comes before the chain, so the motives table is matched like any other tag and
    // normally ends in the final Tabla branch. An empty tablaMotivos ends as Ninguna.
    if (igual(p.tag, "V_TA_MotivoVta"))
        p.tag = c.tablaMotivos;
    const QString& t = p.tag;
    if (t.isEmpty())
        return p;
    // Sets the four fields of a list lookup together. Without a third argument Where is empty,
    // which suits sources that are whole statements carrying their own condition.
    const auto busqueda = [&](const char* campo, const QString& fuente, const QString& where = {}) {
        p.tipo = TipoConsulta::Busqueda;
        p.CampoDevuelto = QLatin1String(campo);
        p.Fuente = fuente;
        p.Where = where;
    };
    // Texts the cashier typed go into the statements as quoted literals only.
    const QString cuenta = DB_Dll::SQLTexto(c.cuenta.trimmed());

    if (igual(t, "FECHA")) {
        p.tipo = TipoConsulta::Fecha;
    } else if (igual(t, "V_TA_CPRA_VTA")) {
        // CHARINDEX gives a position counted from 1, or 0 when absent: 'CV' gives 2 and is listed,
        // 'C' gives 0 and is not. Null or empty means no restriction, so those rows are listed
        // too.
        busqueda("IDCOND_CPRA_VTA", QStringLiteral("V_TA_CPRA_VTA"),
                 QStringLiteral(" (HABILITADOPARA IS NULL OR HABILITADOPARA = '' OR "
                                "CHARINDEX('V',HABILITADOPARA,1)>0) "));
    } else if (igual(t, "AP_COMPROBANTES")) {
        p.tipo = TipoConsulta::ComprobanteAplicado;
        p.Where = QStringLiteral(" CUENTA = '") + cuenta + QStringLiteral("'");
    } else if (igual(t, "PR_COMPROBANTES")) {
        p.tipo = TipoConsulta::Presupuesto;
    } else if (igual(t, "VT_CLIENTES")) {
        p.tipo = TipoConsulta::Cliente;
        p.CampoDevuelto = QStringLiteral("CODIGO");
        p.Fuente = c.vistaCuentas;
    } else if (igual(t, "ma_cuentassuc")) {
        busqueda("sucursal", QStringLiteral("SELECT SUCURSAL,RAZON_SOCIAL FROM MA_CUENTASSUC WHERE CODIGO = '") + cuenta
                                 + QStringLiteral("' AND DADA_DE_BAJA = 0"));
    } else if (igual(t, "V_MA_ARTICULOS") || igual(t, "V_MA_ARTICULOSESP")) {
        // With the detail locked nothing is filled in, so the kind stays Ninguna rather than
        // falling on to the generic table lookup at the end of the chain.
        if (!c.detalleNoModificable) {
            p.tipo = TipoConsulta::Articulo;
            p.especial = igual(t, "V_MA_ARTICULOSESP");
        }
    } else if (igual(t, "V_TA_TAREAS")) {
        if (!c.detalleNoModificable)
            busqueda("IDTAREA", QStringLiteral("V_TA_TAREAS"), QStringLiteral(" CHARINDEX('V',HABILITARPARA)>0"));
    } else if (igual(t, "IMPUTACION")) {
        p.tipo = TipoConsulta::Imputacion;
        p.CampoDevuelto = QStringLiteral("CODIGO");
        // Makes EjecutaPedido ask for DESCRIPCION as an extra column, which the caller can pick up
        // through Valores.
        p.conCmpsDevueltos = true;
        // TITULO = 0 leaves title accounts out. The text from ObtieneCuentasImpuestos goes between
        // the parentheses as it comes, so it has to be a list ready for SQL.
        p.Fuente = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE  (TIPOVISTA IS NULL OR TIPOVISTA = '') "
                                  "AND  (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '') AND TITULO = 0 and not codigo in(")
                   + ModGlobal::ObtieneCuentasImpuestos(s) + QStringLiteral(") ORDER BY DESCRIPCION");
    } else if (igual(t, "V_TA_VENDEDORES")) {
        busqueda("IDVENDEDOR", QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"));
    } else if (igual(t, "V_MA_PRECIOS") || igual(t, "V_MA_PRECIOSCAB")) {
        if (!c.detalleNoModificable)
            busqueda("IDLISTA", QStringLiteral("SELECT IDLISTA, NOMBRE FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = '")
                                    + DB_Dll::SQLTexto(c.tipoListaPrecios) + QStringLiteral("'"));
    } else if (igual(t, "V_TA_DEPOSITO")) {
        if (!c.detalleNoModificable)
            busqueda("IDDEPOSITO", QStringLiteral("SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO"));
    } else if (igual(t, "V_MV_REPARTO")) {
        p.tipo = TipoConsulta::Reparto;
        p.CampoDevuelto = QStringLiteral("IdComprobante");
        p.Fuente = QStringLiteral("MV_VIAJES");
    } else if (igual(t, "V_TA_Unidad")) {
        // With an article on the line, only units found on either side of one of its equivalences
        // are offered. The join can meet the same unit in several equivalence rows; GROUP BY
        // reduces those to one line.
        if (!c.codigoLinea.isEmpty()) {
            // S_TA_EQUIV is compared with the code formatted to width 25, so the bare text of the
            // line is not used directly.
            const QString codigo = codigoDeConsulta(c.codigoLinea.trimmed(), 25);
            busqueda("idunidad",
                     QStringLiteral("SELECT  V_TA_Unidad.Descripcion, V_TA_Unidad.IdUnidad ")
                         + QStringLiteral(" FROM V_TA_Unidad LEFT OUTER JOIN S_TA_EQUIV ON ")
                         + QStringLiteral(" V_TA_Unidad.IdUnidad = S_TA_EQUIV.IDUNIDAD OR")
                         + QStringLiteral(" V_TA_Unidad.IdUnidad = S_TA_EQUIV.IDUNIDAD_EQUIV ")
                         + QStringLiteral(" WHERE (S_TA_EQUIV.IDARTICULO = '") + DB_Dll::SQLTexto(codigo)
                         + QStringLiteral("') ")
                         + QStringLiteral(" GROUP BY V_TA_Unidad.Descripcion, V_TA_Unidad.IdUnidad "));
        } else {
            busqueda("idunidad", QStringLiteral("v_ta_unidad"));
        }
    } else if (igual(t, "MA_CUENTAS/SOLOIMPUTABLES")) {
        p.tipo = TipoConsulta::CuentaImputable;
        p.CampoDevuelto = QStringLiteral("CODIGO");
        p.conCmpsDevueltos = true;
        p.Fuente = QStringLiteral("MA_CUENTAS");
        p.Where = QStringLiteral("(TIPOVISTA IS NULL OR TIPOVISTA = '') AND  (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '') "
                                 "AND TITULO = 0");
    } else {
        // Any tag not named above is itself taken as the table to look up, so a new plain table
        // needs no branch here.
        p.tipo = TipoConsulta::Tabla;
        p.Fuente = t;
    }
    return p;
}

// Spaces and case do not matter: " ct " gives Marca. The "NM" that BuscaArticulo writes for an
// empty Tag has no test of its own and falls to Estandar.
ModoArticulo ModoBusquedaArticulo(const QString& tag)
{
    if (igual(tag.trimmed(), "MP"))
        return ModoArticulo::Multiple;
    if (igual(tag.trimmed(), "CT"))
        return ModoArticulo::Marca;
    return ModoArticulo::Estandar;
}

QString FiltroListaArticulos(const QString& idLista)
{
    if (idLista.trimmed().isEmpty())
        return {};
    return QStringLiteral(" (v_ma_precios.Idlista = '")
           + DB_Dll::SQLTexto(codigoDeConsulta(idLista.trimmed(), 4))
           + QStringLiteral("' and v_ma_precios.TipoLista = 'V') ");
}

// The deposit alternatives stay inside parentheses so that the later ANDs apply to the whole
// group. With both flags on and a list filter L the result reads (Deposito ... OR ...) AND
// ENCOMODATO = 1 and L. With both flags off it is L alone, or empty when L is empty too.
QString FiltroArticulos(bool stockDeposito, const QString& idDeposito, bool comodato, const QString& filtroLista)
{
    QString f;
    // Rows without a deposit pass as well, so an article with no deposit row of its own is still
    // found.
    if (stockDeposito) {
        f = QStringLiteral(" (Deposito ='")
            + DB_Dll::SQLTexto(codigoDeConsulta(idDeposito.trimmed(), 4))
            + QStringLiteral("' OR DEPOSITO = '' OR DEPOSITO IS NULL) ");
        if (comodato)
            f += QStringLiteral("AND ENCOMODATO = 1 ");
    } else if (comodato) {
        f = QStringLiteral(" ENCOMODATO = 1 ");
    }
    if (!filtroLista.isEmpty())
        f = f.isEmpty() ? filtroLista : f + QStringLiteral(" and ") + filtroLista;
    return f;
}

// The text is matched anywhere in the description and is not trimmed here; BuscaArticulo trims it
// first.
QString SentenciaMarca(const QString& texto)
{
    const QString condicion
        = texto.isEmpty() ? QStringLiteral(" WHERE SUSPENDIDO = 0")
                          : QStringLiteral(" WHERE V_MA_ARTICULOS.DESCRIPCION LIKE '%") + DB_Dll::SQLTexto(texto)
                                + QStringLiteral("%' ") + QStringLiteral(" AND SUSPENDIDO = 0");
    // An article without a type gets NULL from the outer join, and NULL would swallow the whole
    // concatenated description. ISNULL prevents that: 'Mesa' without a type shows as 'Mesa - '.
    return QStringLiteral(" SELECT V_MA_ARTICULOS.IDARTICULO, V_MA_ARTICULOS.DESCRIPCION + ' - ' + "
                          "ISNULL(V_TA_TipoArticulo.Descripcion, ''), V_MA_ARTICULOS.COSTO, V_MA_ARTICULOS.PRECIO1, ")
           + QStringLiteral(" V_MA_ARTICULOS.PRECIO2, V_MA_ARTICULOS.PRECIO3 FROM V_MA_ARTICULOS LEFT OUTER JOIN  "
                            "V_TA_TipoArticulo ON V_MA_ARTICULOS.IdTipo = V_TA_TipoArticulo.IdTipo ")
           + condicion;
}

// Code 411 with description Ventas becomes ÿÿ411ÿÿVentas. The marks are written even around empty
// parts, so two empty texts give four marks.
QString EmpaquetaCuenta(const QString& codigo, const QString& descripcion)
{
    return QString(2, k255) + codigo.trimmed() + QString(2, k255) + descripcion.trimmed();
}

// Trimming serves the comparison only; a text that counts as typed goes back with its spaces. With
// prefix "11", " 11 " gives empty and "110" stays.
QString TextoBusquedaCliente(const QString& texto, const QString& prefijo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || (!prefijo.trimmed().isEmpty() && t.compare(prefijo.trimmed(), Qt::CaseInsensitive) == 0))
        return {};
    return texto;
}

// texto is used only by the customer search in like mode. Kinds without a case here (Ninguna,
// Fecha, ComprobanteAplicado, Presupuesto, Articulo) return empty text.
QString EjecutaPedido(Session& s, const PedidoConsulta& p, QString& texto, bool usaConsultaLike, QStringList* Valores)
{
    Lib_ClsCons3& cons = ModGlobal::gConsulta(s);
    switch (p.tipo) {
    case TipoConsulta::Cliente:
        // This path returns its own answer and leaves Valores untouched. Without like mode the
        // customer request falls through to the shared list, using the Fuente and CampoDevuelto
        // set by PedidoPorTag.
        if (usaConsultaLike) {
            QString tabla = p.Fuente;
            QString resultado;
            ModGlobal::ArmaConsulta(s, tabla, texto, resultado);
            return resultado;
        }
        [[fallthrough]];
    case TipoConsulta::Busqueda:
    case TipoConsulta::Reparto:
    case TipoConsulta::Imputacion:
    case TipoConsulta::CuentaImputable: {
        Coleccion cmps = std::make_shared<QStringList>();
        if (p.conCmpsDevueltos)
            cmps->append(QStringLiteral("DESCRIPCION"));
        QString clave, campoBusqueda, where = p.Where, opcional, defecto;
        bool arbol = false;
        // Has to be set before the search, because ValorDevuelto is read from the same object
        // afterwards.
        cons.CampoDevuelto = p.CampoDevuelto;
        cons.ConsultaSearch(p.Fuente, cmps, clave, campoBusqueda, where, opcional, arbol, defecto);
        // A search that leaves no Valores empties the caller's list, so columns from an earlier
        // lookup cannot be mistaken for this one's.
        if (Valores)
            *Valores = cons.Valores ? *cons.Valores : QStringList();
        return cons.ValorDevuelto.toText();
    }
    case TipoConsulta::Tabla: {
        QString tabla = p.Fuente, display, devuelto, aux, where;
        // Here the answer arrives in devuelto, not in cons, and Valores is not filled.
        Def_QConsulta::ConsultaTabla(s, tabla, display, devuelto, aux, true, where);
        return devuelto;
    }
    default: break;
    }
    return {};
}

BusquedaArticulo BuscaArticulo(ComprobanteVenta& cpte, const PedidoConsulta& p, QString& texto, bool stockDeposito,
                               bool consultaPorCodigo, bool mostrarStock)
{
    BusquedaArticulo b;
    // An empty filter for special articles leaves FiltroArticulos with just the deposit and loan
    // conditions.
    const QString filtroLista = p.especial ? QString() : FiltroListaArticulos(cpte.texto(QStringLiteral("IdLista")));
    b.vista = mostrarStock ? QStringLiteral("Stk_MA_Articulos") : QStringLiteral("V_MA_Articulos");
    // Writes the default back to the toolbar, so the screen and the mode used here agree.
    if (cpte.pantalla.TBarTipoConsultaTag.isEmpty())
        cpte.pantalla.TBarTipoConsultaTag = QStringLiteral("NM");
    b.modo = ModoBusquedaArticulo(cpte.pantalla.TBarTipoConsultaTag);
    Lib_ClsCons3& cons = ModGlobal::gConsulta(cpte.sesion());
    switch (b.modo) {
    case ModoArticulo::Estandar: {
        // Only the standard mode applies a filter. The multiple search passes an empty one and the
        // brand search has its own statement, so b.filtro stays empty for both.
        b.filtro = FiltroArticulos(stockDeposito, cpte.texto(QStringLiteral("iddeposito")), cpte.mEnComodato,
                                   filtroLista);
        QString vista = b.vista, suc, aux, cli;
        ModGlobal::ArmaConsulta(cpte.sesion(), vista, texto, b.respuesta, 0, consultaPorCodigo, b.filtro, suc, aux, cli);
        texto.clear();
        break;
    }
    case ModoArticulo::Multiple: {
        // The flags must be on before ArmaConsulta runs: the choice is then read from cons.Valores
        // and cons.Cantidades, and respuesta is dropped.
        cons.Checks = true;
        cons.UsaCantidades = true;
        cons.CampoDevuelto = QStringLiteral("IDARTICULO");
        QString vista = b.vista, filtro, suc, aux, cli, respuesta;
        ModGlobal::ArmaConsulta(cpte.sesion(), vista, texto, respuesta, 0, false, filtro, suc, aux, cli);
        // The quantity keys belong to this search only.
        cons.UsaCantidades = false;
        texto.clear();
        if (cons.Valores)
            for (const QString& v : *cons.Valores)
                b.codigos << v.trimmed();
        const QStringList cantidades = cons.Cantidades ? *cons.Cantidades : QStringList();
        // Quantities pair with codes by position, and the codes set the length. With three codes
        // and two quantities the third gets empty text, so both lists can be walked with one
        // index.
        for (int i = 0; i < b.codigos.size(); ++i)
            b.cantidades << (i < cantidades.size() ? cantidades.at(i).trimmed() : QString());
        // The chosen articles are entered line by line; no single answer is
        // written after them.
        b.respuesta.clear();
        break;
    }
    case ModoArticulo::Marca: {
        // Copied before texto is cleared; the box ends up empty even when nothing is chosen.
        const QString buscado = texto.trimmed();
        texto.clear();
        cons.CampoDevuelto = QStringLiteral("IdArticulo");
        cons.ConsultaSearch(SentenciaMarca(buscado));
        b.respuesta = cons.ValorDevuelto.toText().trimmed();
        break;
    }
    }
    return b;
}

} // namespace ventas
