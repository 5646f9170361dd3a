#include "sales/lista_precios.h"

#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/basic/error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"
#include "sales/linea_articulo.h"
#include "session/session_state.h"

#include <QSet>
#include <QStringList>

namespace ventas {

bool ObtienePermisoListaPrecios(DB_Dll& db, const QString& Nombre)
{
    // The name is typed by whoever signs in: it goes into the statement quoted.
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE='") + DB_Dll::SQLTexto(Nombre)
                        + QStringLiteral("'");
    bool permiso = false;
    db.AbrirRecordset(sql, rs);
    if (rs.State() == platform::db::ado::adStateOpen) {
        if (!rs.Eof()) {
            const platform::Variant v = rs.Fields(QStringLiteral("ModificaListaPrecios")).Value();
            if (!v.isNullOrEmpty())
                permiso = v.toBool();
        }
        db.CierraRecordset(rs);
    }
    return permiso;
}

namespace {

// A repricing pass asks every line whether its article is in the list: the
// list's rows for the whole grid, which the pass reads once for the lines'
// prices too, answer instead. Those rows are the list's rows of articles the
// master holds: a code among them is in the list; any other (or all of them,
// when the read failed, which is not reported here) is left to the line's own
// check, with whatever it shows.
void LeeArticulosDeLaGrilla(const CorvPrint2::Utiles& u, PasadaDeReprecio& pasada, const QString& listaClave)
{
    if (pasada.ListasLeidas().contains(listaClave))
        return;
    pasada.ListasLeidas().insert(listaClave);
    const PasadaDeReprecio::PreciosDeLista& precios = pasada.PreciosDeLaGrilla(listaClave, QStringLiteral("V"));
    if (!precios.filas)
        return;
    platform::db::Recordset& rs = *precios.filas;
    try {
        const int columna = rs.fieldIndex(QStringLiteral("IDARTICULO"));
        if (columna < 0)
            return;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            pasada.ArticulosEnLista().insert(u.FormatoCodigo(u.SinNuloTexto(rs.Fields(columna).Value()).trimmed(), 25)
                                             + QLatin1Char('|') + listaClave);
    } catch (const platform::VbError&) {
        // The rows taken so far are in the list all the same.
    }
}

} // namespace

bool ValidaArticuloEnLista(ComprobanteVenta& cv, bool ModificaListaPrecios, const QString& Codigo, bool& Error,
                           QString& Mensaje)
{
    auto& s = cv.sesion();
    const auto& u = cv.utiles();
    const QString tc = cv.FNTC();
    const bool esFactura = u.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")});
    if (ModificaListaPrecios && !esFactura)
        return true;
    const QString lista = cv.texto(QStringLiteral("IDLISTA")).trimmed();
    if (lista.isEmpty())
        return true;
    const QString articulo = u.FormatoCodigo(Codigo, 25);
    const QString listaClave = u.FormatoCodigo(lista, 4);
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(cv);
    const QString clave = articulo + QLatin1Char('|') + listaClave;
    if (pasada)
        LeeArticulosDeLaGrilla(u, *pasada, listaClave);
    bool hay = pasada && pasada->ArticulosEnLista().contains(clave);
    if (!hay) {
        const QString condicion = QStringLiteral("IDARTICULO='") + DB_Dll::SQLTexto(articulo)
                                  + QStringLiteral("' AND IDLISTA='") + DB_Dll::SQLTexto(listaClave)
                                  + QStringLiteral("' AND TIPOLISTA='V'");
        hay = s.gDB().ExisteEnTabla(QStringLiteral("V_MA_PRECIOS"), QString(), QStringLiteral("IDARTICULO"), nullptr, 8,
                                    condicion, true);
        // Only a row found is kept: a refusal (or a failed read, which answers
        // the same) is asked again, with whatever it shows.
        if (pasada && hay)
            pasada->ArticulosEnLista().insert(clave);
    }
    if (hay)
        return true;
    cv.txtEdit2.Text.clear();
    Mensaje = QStringLiteral("El Artículo informado no existe en la lista de precios especificada");
    Error = true;
    return false;
}

} // namespace ventas
