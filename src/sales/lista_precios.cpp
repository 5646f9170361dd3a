#include "sales/lista_precios.h"

#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"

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

bool ValidaArticuloEnLista(ComprobanteVenta& cv, bool ModificaListaPrecios, const QString& Codigo, bool& Error,
                           QString& Mensaje)
{
    auto& s = Session::actual();
    const auto& u = s.gObjUtil();
    const QString tc = cv.FNTC();
    const bool esFactura = u.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND")});
    if (ModificaListaPrecios && !esFactura)
        return true;
    const QString lista = cv.texto(QStringLiteral("IDLISTA")).trimmed();
    if (lista.isEmpty())
        return true;
    const QString condicion = QStringLiteral("IDARTICULO='") + DB_Dll::SQLTexto(u.FormatoCodigo(Codigo, 25))
                              + QStringLiteral("' AND IDLISTA='") + DB_Dll::SQLTexto(u.FormatoCodigo(lista, 4))
                              + QStringLiteral("' AND TIPOLISTA='V'");
    if (s.gDB().ExisteEnTabla(QStringLiteral("V_MA_PRECIOS"), QString(), QStringLiteral("IDARTICULO"), nullptr, 8,
                              condicion, true))
        return true;
    cv.txtEdit2.Text.clear();
    Mensaje = QStringLiteral("El Artículo informado no existe en la lista de precios especificada");
    Error = true;
    return false;
}

} // namespace ventas
