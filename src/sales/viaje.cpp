// Trips: a transport delivery note opens a trip; a voucher put into an
// existing trip is tied to it.
//
// Error trap: none. A failure reaches the save's handler before its batch runs.
//
// The trip's number is not fixed while the batch is composed: two terminals
// composing at once would both read the same free number. The batch entry
// takes it itself, inside the save's transaction, as the greater of the
// book's proposal and the highest stored trip of the point of sale plus one,
// under the key of MV_VIAJES; the application row and the book then read the
// number the trip row took.

#include "sales/comprobante_venta.h"

#include "accounting/control_numeros.h"
#include "accounting/numeracion.h"
#include "db/db_dll.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/textos_venta.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace vb = platform::vb;

namespace ventas {

namespace {

// The columns of an application row, in the order its values are written.
const QString kInsertAplicacion = QStringLiteral(
    " insert into mv_APLICACION (CUENTA,TC , SUCURSAL, NUMERO, LETRA,  TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
    "LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN)");

// SQL pieces of the trip number of one point of sale, letter "X".
struct NumeroViaje {
    QString sucursal;   // "0000"
    std::int64_t propuesto = 1;

    QString filtro() const
    {
        return QStringLiteral("TC = 'VJ' AND SUBSTRING(IDCOMPROBANTE,1,4) = ") + literalSql(sucursal)
               + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X'");
    }
    // The highest stored trip key of the point of sale.
    QString ultimaClave() const
    {
        return QStringLiteral("(SELECT MAX(IDCOMPROBANTE) FROM MV_VIAJES WHERE ") + filtro() + QStringLiteral(")");
    }
    // The number the new trip takes: the proposal, or past the highest stored trip.
    QString siguiente() const
    {
        const QString p = QString::number(propuesto);
        const QString ultimo = QStringLiteral("CONVERT(int, SUBSTRING(MAX(IDCOMPROBANTE),5,8))");
        return QStringLiteral("(SELECT CASE WHEN MAX(IDCOMPROBANTE) IS NULL OR ") + ultimo + QStringLiteral(" < ") + p
               + QStringLiteral(" THEN ") + p + QStringLiteral(" ELSE ") + ultimo + QStringLiteral(" + 1 END FROM MV_VIAJES WHERE ")
               + filtro() + QStringLiteral(")");
    }
    // The number of the trip stored last (the one this batch wrote).
    QString usado() const
    {
        return QStringLiteral("(SELECT CONVERT(int, SUBSTRING(MAX(IDCOMPROBANTE),5,8)) FROM MV_VIAJES WHERE ") + filtro()
               + QStringLiteral(")");
    }
    // A number expression as its 8-digit text.
    static QString ocho(const QString& numero)
    {
        return QStringLiteral("SUBSTRING(CONVERT(varchar(9), 100000000 + ") + numero + QStringLiteral("), 2, 8)");
    }
    QString claveNueva() const
    {
        return literalSql(sucursal) + QStringLiteral(" + ") + ocho(siguiente()) + QStringLiteral(" + 'X'");
    }
};

// Replaces the one occurrence of `de` in `texto`; anything else means the book
// wrote a statement of a shape this step does not know, and the save stops
// rather than record a number it did not use.
void reemplazaUnico(QString& texto, const QString& de, const QString& por)
{
    if (texto.count(de) != 1)
        throw platform::VbError(
            5, QStringLiteral("No se pudo registrar el número del viaje en el talonario de \"VJ\""));
    texto.replace(de, por);
}

// The book's statements, written by the numbering for the proposed number,
// made to record the number the trip row took instead.
QString libroConNumeroUsado(QString sql, const NumeroViaje& n)
{
    if (sql.trimmed().isEmpty())
        return {};
    const QString siguienteLibro = QString::number(n.propuesto + 1);
    const QString usadoMasUno = n.usado() + QStringLiteral(" + 1");
    if (sql.contains(QLatin1String("_ULTIMO_NRO"))) {
        reemplazaUnico(sql, QStringLiteral("_ULTIMO_NRO = ") + siguienteLibro + QStringLiteral(" WHERE "),
                       QStringLiteral("_ULTIMO_NRO = ") + usadoMasUno + QStringLiteral(" WHERE "));
        reemplazaUnico(sql, QStringLiteral("_ULTIMO_NRO < ") + siguienteLibro + QStringLiteral(")"),
                       QStringLiteral("_ULTIMO_NRO < ") + usadoMasUno + QStringLiteral(")"));
    }
    if (sql.contains(QLatin1String("V_MV_CTROL_CPTE"))) {
        const QString propuesto8 = QString::number(n.propuesto).rightJustified(8, u'0');
        reemplazaUnico(sql, QStringLiteral(") VALUES ('"), QStringLiteral(") SELECT '"));
        reemplazaUnico(sql, QStringLiteral("','") + propuesto8 + QStringLiteral("','X')"),
                       QStringLiteral("',") + NumeroViaje::ocho(n.usado()) + QStringLiteral(",'X'"));
    }
    return sql;
}

} // namespace

void ComprobanteVenta::ActualizaViaje(std::vector<QString>& ListaDeSentencias, const QString& TC,
                                      const QString& SucNroLetra)
{
    if (!vb::sameText(TC.trimmed(), QStringLiteral("RM")))
        return;
    Session& s = sesion();
    const CorvPrint2::Utiles& u = utiles();

    // The book's proposal; the batch moves past trips stored meanwhile.
    QString sucursal, numero, letra = QStringLiteral("X");
    bool modifica = false;
    ast::Obtener_Nro_Comprobante(s, QStringLiteral("VJ"), sucursal, numero, letra, modifica, true, QString(), QString());
    NumeroViaje n;
    n.propuesto = std::max<std::int64_t>(1, static_cast<std::int64_t>(vb::Val(numero)));
    n.sucursal = QString::number(static_cast<std::int64_t>(vb::Val(sucursal))).rightJustified(4, u'0');

    // The driver: a code the master lacks leaves vehicle and name empty.
    const QString chofer = u.FormatoCodigo(mChoferEntrega, 4);
    QString vehiculo, nombre;
    {
        platform::db::Recordset rs;
        QString consulta = QStringLiteral("Select * from ma_choferes where codigo = ") + literalSql(chofer);
        db().AbrirRecordset(consulta, rs);
        if (!rs.Eof()) {
            const auto campo = [&](const char* c) { return u.SinNuloTexto(rs.Fields(QString::fromLatin1(c)).Value()); };
            nombre = campo("apellido") + QStringLiteral(", ") + campo("Nombres");
            vehiculo = campo("VEHICULO");
        }
        db().CierraRecordset(rs);
    }

    // The book records the trip number; its statements are rewritten below to
    // read the number the trip row took.
    QString libro;
    QString letraLibro = QStringLiteral("X");
    if (!ast::ConsultaComprobante(s, QStringLiteral("VJ"), QStringLiteral("Ventas"), n.sucursal,
                                  QStringLiteral(" ") + QString::number(n.propuesto + 1), letraLibro, true, libro, true,
                                  false))
        throw platform::VbError(5, QStringLiteral("No se pudo registrar el número del viaje en el talonario de \"VJ\""));

    clsTotales& t = totales();
    QString sql = QStringLiteral(
                        " insert into mv_VIAJES (TC,IDCOMPROBANTE, fecha,vehiculo, chofer,Nombre_chofer, Precinto,"
                        "Observaciones, Total_kilos, Total_bultos, Total_m3)")
                    + QStringLiteral(" select 'VJ', ") + n.claveNueva() + QStringLiteral(",  ") + literalSql(mFechaEntrega)
                    + QStringLiteral(" ,  ") + literalSql(vehiculo) + QStringLiteral(" , ") + literalSql(chofer) + QStringLiteral(" , ")
                    + literalSql(nombre.trimmed()) + QStringLiteral(" , ''") + QStringLiteral(" , ") + literalSql(mLugarEntrega.trimmed())
                    + QStringLiteral(" , ") + t.mTotalKG.toString() + QStringLiteral(" , ") + t.mTotalBL.toString()
                    + QStringLiteral(" , ") + t.mTotalM3.toString() + QStringLiteral(" ");

    // The application row ties the delivery note to the trip row just written.
    sql += CR + kInsertAplicacion + QStringLiteral(" select ") + literalSql(texto(QStringLiteral("CUENTA")).trimmed())
             + QStringLiteral(", 'VJ' ") + QStringLiteral(" , SUBSTRING(IDCOMPROBANTE,1,4)")
             + QStringLiteral(" , SUBSTRING(IDCOMPROBANTE,5,8)") + QStringLiteral(" , 'X'") + QStringLiteral(" , ") + literalSql(TC)
             + QStringLiteral(" , ") + literalSql(vb::Mid(SucNroLetra, 1, 4)) + QStringLiteral(" , ") + literalSql(vb::Mid(SucNroLetra, 5, 8))
             + QStringLiteral(" , ") + literalSql(vb::Mid(SucNroLetra, 13, 1)) + QStringLiteral(" , ") + t.mTotal.toString()
             + QStringLiteral(" , IDCOMPROBANTE") + QStringLiteral(" , ") + literalSql(SucNroLetra) + QStringLiteral(" , '0'")
             + QStringLiteral(" FROM MV_VIAJES WHERE TC = 'VJ' AND IDCOMPROBANTE = ") + n.ultimaClave()
             + QStringLiteral(" ");

    const QString sqlLibro = libroConNumeroUsado(libro, n);
    if (!sqlLibro.isEmpty())
        sql += CR + sqlLibro;
    agregaSentencia(ListaDeSentencias, sql);
}

bool ComprobanteVenta::ActualizaVinculoViaje(std::vector<QString>& ListaDeSentencias, const QString& SucNroLetra,
                                             QString& Mensaje)
{
    const QString viaje = txtReparto.Text.trimmed();
    // A key of any other length would split into shifted point of sale, number and letter.
    if (viaje.size() != 13) {
        Mensaje = QStringLiteral("El viaje informado (") + viaje
                  + QStringLiteral(") no es una clave de viaje válida: punto de venta, número y letra");
        return false;
    }
    const QString tc = FNTC();
    agregaSentencia(ListaDeSentencias, QStringLiteral("DELETE FROM MV_APLICACION WHERE TC='VJ' AND TCO_ORIGEN=") + literalSql(tc)
                                  + QStringLiteral(" AND IDCOMPROBANTE_ORIGEN=") + literalSql(SucNroLetra));
    const auto formato = [&](const QString& campo, int ancho) {
        return QString::number(static_cast<std::int64_t>(vb::Val(texto(campo)))).rightJustified(ancho, u'0');
    };
    agregaSentencia(ListaDeSentencias,
           kInsertAplicacion + QStringLiteral("values(") + literalSql(texto(QStringLiteral("cuenta"))) + QStringLiteral(", 'VJ' ")
               + QStringLiteral(" , ") + literalSql(vb::Mid(viaje, 1, 4)) + QStringLiteral(" , ") + literalSql(vb::Mid(viaje, 5, 8))
               + QStringLiteral(" , ") + literalSql(vb::Mid(viaje, 13, 1)) + QStringLiteral(" , ") + literalSql(tc)
               + QStringLiteral(" , ") + literalSql(formato(QStringLiteral("sucursal"), 4)) + QStringLiteral(" , ")
               + literalSql(formato(QStringLiteral("numero"), 8)) + QStringLiteral(" , ") + literalSql(texto(QStringLiteral("letra")))
               + QStringLiteral(" , ") + totales().mTotal.toString() + QStringLiteral(" , ") + literalSql(viaje) + QStringLiteral(" , ")
               + literalSql(SucNroLetra) + QStringLiteral(" , ") + literalSql(QStringLiteral("0")) + QStringLiteral(") "));
    return true;
}

} // namespace ventas
