// A stored delivery note or order note taken back onto the screen: the
// checks that keep a billed note or an order in the warehouse's hands from
// changing, the load itself, the stored order note shown to be viewed, the
// invoice a credit note refers to, and the question a new order note asks when
// another of today's orders already holds its article.

#include "sales/comprobante_venta.h"

#include "common/fecha_servidor.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/ceros.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"
#include "common/columnas_grillas.h"

#include <QDateTime>

namespace ventas {

namespace {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// The first row of a read-only statement handed to `usaFila`; false when none came back.
template <class F>
bool primeraFilaModificacion(Session& s, QString sql, F&& usaFila)
{
    // The recordset lives only inside this function, so usaFila must copy out what it needs. hay
    // is taken before the close because it depends on the recordset still being open, and a
    // recordset that did not open also gives false.
    DB_Dll& d = s.gDB();
    platform::db::Recordset rs;
    d.AbrirRecordset(sql, rs, &d.gCnn, 0, 1, -1, true);
    const bool hay = rs.State() == 1 && !rs.Eof();
    if (hay)
        usaFila(rs);
    if (rs.State() == 1)
        d.CierraRecordset(rs);
    return hay;
}

QString textoFilaModificacion(Session& s, platform::db::Recordset& rs, const char* columna)
{
    return s.gObjUtil().SinNuloTexto(rs.Fields(QString::fromLatin1(columna)).Value());
}

// The invoices, delivery notes, tickets and proformas that took up a stored
// voucher (trips and receipts are no such use).
QString sqlAplicacionesDelCpte(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    // The parentheses around the list of types are needed: AND binds tighter than OR in SQL, so
    // without them the origin key would restrict only the last type and the other types would
    // match for any voucher.
    return QStringLiteral("SELECT * From MV_APLICACION WHERE (tc = 'FC' or tc = 'RM' OR TC = 'TK' OR TC = 'TKFC' OR TC = "
                          "'FP') and tco_origen = '")
           + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND sucursal_origen = '") + DB_Dll::SQLTexto(Sucursal)
           + QStringLiteral("' AND numero_origen = '") + DB_Dll::SQLTexto(Numero) + QStringLiteral("' AND letra_origen = '")
           + DB_Dll::SQLTexto(Letra) + QStringLiteral("'");
}

// A key box's text in its stored form: digits filled with leading zeros to
// the width, any other text as it is.
QString claveEnSuFormaModificacion(const QString& texto, int ancho)
{
    // With width 8, "123" becomes "00000123", and spaces around the digits are dropped. Text such
    // as "A12", an empty box or a number too large for 64 bits fails the conversion and is
    // returned untouched, spaces included.
    bool numero = false;
    const qint64 n = texto.trimmed().toLongLong(&numero);
    return numero ? ConCeros(n, ancho) : texto;
}

} // namespace

// Returns the reason the delivery note may not be changed, or an empty text when nothing stands
// against it; it shows no message itself. The branch, number and letter are joined without
// separators to form IDCOMPROBANTE, so each must already be in its stored width.
QString ComprobanteVenta::MotivoRemitoNoModificable(const QString& TC, const QString& Sucursal, const QString& Numero,
                                                    const QString& Letra)
{
    Session& s = sesion();
    QString motivo;
    primeraFilaModificacion(s,
                            QStringLiteral("SELECT TCOrigen, ComprobanteOrigen FROM V_MV_CPTE WHERE IDCOMPROBANTE = '")
                                + DB_Dll::SQLTexto((Sucursal + Numero + Letra).trimmed())
                                + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND TC = '") + DB_Dll::SQLTexto(TC)
                                + QStringLiteral("'"),
                            [&](platform::db::Recordset& rs) {
                                // Only an origin of type NP blocks the change; the comparison
                                // ignores case and surrounding spaces. A note that is not found
                                // leaves motivo empty, and the check goes on to the applications.
                                if (textoFilaModificacion(s, rs, "TCOrigen").trimmed().compare(QLatin1String("NP"),
                                                                                               Qt::CaseInsensitive)
                                    == 0)
                                    motivo = QStringLiteral("El Comprobante fue originado por la Nota de Pedido  ")
                                             + textoFilaModificacion(s, rs, "ComprobanteOrigen")
                                             + QStringLiteral(" No se permite modificar Remitos originados por un Pedido!");
                            });
    if (!motivo.isEmpty())
        return motivo;
    // Only the first voucher found is named, even when several took up the note; one is enough to
    // refuse the change.
    primeraFilaModificacion(s, sqlAplicacionesDelCpte(TC, Sucursal, Numero, Letra), [&](platform::db::Recordset& rs) {
        motivo = QStringLiteral("El Comprobante ya fue Facturado... ") + textoFilaModificacion(s, rs, "Sucursal")
                 + textoFilaModificacion(s, rs, "Numero") + textoFilaModificacion(s, rs, "letra");
    });
    return motivo;
}

// Same contract as MotivoRemitoNoModificable: an empty text means the order may be changed. The
// warehouse check comes first, so an order that is both in preparation and already applied reports
// the preparation.
QString ComprobanteVenta::MotivoPedidoNoModificable(const QString& TC, const QString& Sucursal, const QString& Numero,
                                                    const QString& Letra)
{
    Session& s = sesion();
    QString motivo;
    primeraFilaModificacion(s,
                            QStringLiteral("SELECT * From MV_PREPARACION_DETALLES WHERE TC = '") + DB_Dll::SQLTexto(TC)
                                + QStringLiteral("' AND IDCOMPROBANTE = '")
                                + DB_Dll::SQLTexto(Sucursal + Numero + Letra) + QStringLiteral("'"),
                            [&](platform::db::Recordset& rs) {
                                motivo = QStringLiteral("El Comprobante se encuentra en la preparacion de pedidos numero ")
                                         + textoFilaModificacion(s, rs, "idpreparacion")
                                         + QStringLiteral(" No se puede modificar pedidos preparados");
                            });
    if (!motivo.isEmpty())
        return motivo;
    // The type is shown here along with the number, since the shared statement accepts several
    // types of voucher.
    primeraFilaModificacion(s, sqlAplicacionesDelCpte(TC, Sucursal, Numero, Letra), [&](platform::db::Recordset& rs) {
        motivo = QStringLiteral("El Comprobante ya fue procesado en el comprobante... ")
                 + textoFilaModificacion(s, rs, "TC").trimmed() + QStringLiteral(" ")
                 + textoFilaModificacion(s, rs, "Sucursal") + textoFilaModificacion(s, rs, "Numero")
                 + textoFilaModificacion(s, rs, "letra");
    });
    return motivo;
}

// Loads without asking whether the voucher may be changed; the two Motivo methods answer that
// separately. Both locks are released and the grids set up for this type before the loader fills
// them. SucNroLetra is the joined branch, number and letter, as stored in IDCOMPROBANTE.
void ComprobanteVenta::CargaCpteAModificar(const QString& TC, const QString& SucNroLetra)
{
    Session& s = sesion();
    mDetalleBloqueado = false;
    mEncabezadoBloqueado = false;
    vista().InicializaGrillas(TC);
    std::unique_ptr<platform::db::Recordset> leida;
    QString letraDestino;
    // Neither leida nor letraDestino is read after this call; the header comes from the separate
    // query below.
    mCmnCptes().AsignarDatosComprobante(TC, SucNroLetra, QStringLiteral("0"), MSFlexGrid1, MSFlexGrid2, MSFlexGrid3,
                                        false, &leida, false, QString(), mIdReparto, false, QString(), QString(),
                                        letraDestino);
    // The header as stored, read on its own: the loader's recordset may have
    // been moved past its row.
    DB_Dll& d = s.gDB();
    platform::db::Recordset cabecera;
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '") + DB_Dll::SQLTexto(SucNroLetra)
                         + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND TC = '") + DB_Dll::SQLTexto(TC)
                         + QStringLiteral("'")),
                     cabecera, &d.gCnn, 0, 1, -1, true);
    // If the header row is not found the header fields are not assigned, but the method still goes
    // on to refresh the total and enable the detail.
    if (cabecera.State() == 1 && !cabecera.Eof())
        AsignaDatosEncabezadoCpte(cabecera);
    if (cabecera.State() == 1)
        d.CierraRecordset(cabecera);
    // The total is refreshed only now, once both the lines and the header are in place.
    RefrescaTotalCorriente();
    vista().DetalleOn(true);
}

// Runs in three steps: list the vouchers that took up the order, confirm that the order exists,
// then show its header and lines. mensaje is the caller's text and is changed only when
// applications are found.
void ComprobanteVenta::ValidacionesNotasPedidos(QString& mensaje)
{
    Session& s = sesion();
    habilitaCancelar(true);
    // The boxes may hold short numbers, while the queries compare whole stored keys. Branch 1,
    // number 123 and letter A become "0001", "00000123" and "A", joined as "000100000123A".
    const QString sucursal = claveEnSuFormaModificacion(texto(QStringLiteral("SUCURSAL")), 4);
    const QString numero = claveEnSuFormaModificacion(texto(QStringLiteral("NUMERO")), 8);
    const QString letra = texto(QStringLiteral("LETRA"));

    bool aplicado = false;
    {
        DB_Dll& d = s.gDB();
        platform::db::Recordset rs;
        // Wider than sqlAplicacionesDelCpte: here a voucher of whatever type except VJ counts as
        // having taken up the order, not just those of a fixed list.
        d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM MV_APLICACION WHERE TCo_Origen = 'NP' AND Sucursal_Origen = '")
                             + DB_Dll::SQLTexto(sucursal) + QStringLiteral("' AND NUMERO_ORIGEN = '")
                             + DB_Dll::SQLTexto(numero) + QStringLiteral("' AND LETRA_ORIGEN = '")
                             + DB_Dll::SQLTexto(letra) + QStringLiteral("' and TC<>'VJ'")),
                         rs, &d.gCnn, 0, 1, -1, true);
        for (; rs.State() == 1 && !rs.Eof(); rs.MoveNext()) {
            // The first row replaces whatever text the caller passed in, and each row then adds
            // its own line. With no rows mensaje stays as it came.
            if (!aplicado)
                mensaje = QStringLiteral("La Nota de Pedido Ingresada, se encuentra afectada por los siguientes "
                                         "comprobantes : ");
            aplicado = true;
            mensaje += QStringLiteral("\r") + textoFilaModificacion(s, rs, "TC").trimmed() + QStringLiteral("-")
                       + textoFilaModificacion(s, rs, "Sucursal") + textoFilaModificacion(s, rs, "Numero")
                       + textoFilaModificacion(s, rs, "letra");
        }
        if (rs.State() == 1)
            d.CierraRecordset(rs);
    }

    QString cuenta;
    // Tested before the grids are initialised, so a number that does not exist leaves the lines on
    // screen alone. The nolock hint lets SQL Server read without waiting for other sessions'
    // locks, so uncommitted rows can be seen.
    const bool existe = primeraFilaModificacion(
        s,
        QStringLiteral("SELECT * FROM V_MV_CPTE with(nolock)   WHERE IDCOMPROBANTE = '")
            + DB_Dll::SQLTexto(sucursal + numero + letra) + QStringLiteral("' AND TC = 'NP'"),
        [&](platform::db::Recordset& rs) { cuenta = textoFilaModificacion(s, rs, "Cuenta").trimmed(); });
    if (!existe)
        return;

    // aplicado decides only whether this warning is shown. The load below runs for applied and
    // free orders alike.
    if (aplicado) {
        mensaje += QStringLiteral("\r") + QStringLiteral("No se podrá modificar el comprobante solamente podrá visualizarlo.");
        msgBox(mensaje, mb::Question | mb::YesNo, QStringLiteral("Aviso al Operador"));
    }

    vista().InicializaGrillas(FNTC());
    // The order's customer, validated as it stands today, with the order's header;
    // taken before the lines, so the change of customer re-prices nothing.
    {
        // Read again with its own recordset, because the one used for the existence test was
        // closed before primeraFilaModificacion returned. The block closes this one before the
        // loader runs.
        DB_Dll& d = s.gDB();
        platform::db::Recordset cabecera;
        d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '")
                                 + DB_Dll::SQLTexto(sucursal + numero + letra) + QStringLiteral("' AND TC = 'NP'")),
                         cabecera, &d.gCnn, 0, 1, -1, true);
        if (cabecera.State() == 1 && !cabecera.Eof())
            AsignaDatosEncabezadoCpte(cabecera);
        if (cabecera.State() == 1)
            d.CierraRecordset(cabecera);
    }
    (void)cuenta;
    std::unique_ptr<platform::db::Recordset> leida;
    QString letraDestino;
    // A local value is handed to the loader here, where CargaCpteAModificar passes mIdReparto, so
    // the loader is not given the screen's own member for this view.
    std::int32_t reparto = 0;
    mCmnCptes().AsignarDatosComprobante(FNTC(), sucursal + numero + letra, QStringLiteral("0"), MSFlexGrid1,
                                        MSFlexGrid2, MSFlexGrid3, true, &leida, false, QString(), reparto, false,
                                        QString(), QString(), letraDestino);
    RefrescaTotalCorriente();
    // Set after the load, so the header just filled in from the order is what becomes locked.
    mEncabezadoBloqueado = true;
    // The lines are the order's own, bound to no source to check them against.
    mDetalleBloqueado = false;
    vista().DetalleOn(true);
}

// Checks the invoice a credit note refers to and reports through mensaje and mHayError. LrcsTemp
// is not closed here: when the invoice exists it is left open on its row for the caller, who has
// to close it. The three key parts are used as given, so they must already carry their leading
// zeros.
void ComprobanteVenta::ValidacionesFactura(QString& mensaje, QString& AP_Sucursal, QString& AP_Numero, QString& AP_Letra,
                                           platform::db::Recordset& LrcsTemp)
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '")
                         + DB_Dll::SQLTexto(AP_Sucursal + AP_Numero + AP_Letra) + QStringLiteral("' AND TC = 'FC'")),
                     LrcsTemp, &d.gCnn, 0, 1, -1, true);
    // This is the only check that ends the method, since the ones below need a row to read. lblTC
    // is left as it was in this case.
    if (LrcsTemp.State() != 1 || LrcsTemp.Eof()) {
        mensaje = QStringLiteral("La Factura Informada no Existe!!!");
        mHayError = true;
        return;
    }
    pantalla.lblTC = QStringLiteral("FC");
    const platform::Variant anulada = LrcsTemp.Fields(QStringLiteral("Anulada")).Value();
    // The checks from here on do not stop at the first failure, and each one overwrites mensaje.
    // An annulled invoice of another customer therefore shows the customer message. A null or
    // empty flag counts as not annulled.
    if (!anulada.isNullOrEmpty() && anulada.toBool()) {
        mensaje = QStringLiteral("La Factura ya fue anulada!!!");
        mHayError = true;
    }
    if (texto(QStringLiteral("CUENTA")).trimmed().compare(textoFilaModificacion(s, LrcsTemp, "Cuenta").trimmed(),
                                                          Qt::CaseInsensitive)
        != 0) {
        mensaje = QStringLiteral("La Factura informada no pertenece al Cliente Informado");
        mHayError = true;
    }
    const platform::Currency importe = utiles().ValorMoneda(textoFilaModificacion(s, LrcsTemp, "Importe"));
    // An equal amount is accepted: for a credit note of 100, an invoice of 100 passes and one of
    // 99.99 is refused.
    if (importe < utiles().ValorMoneda(pantalla.LblTotal)) {
        mensaje = QStringLiteral("El valor de la Factura es inferior a la Nota de Credito!");
        mHayError = true;
    }
}

// Builds the search for other open orders holding the article of the current grid row: same
// business unit, not yet prepared, annulled or finished. It reads the grid's current row, so that
// row must be the line being typed when it is called.
QString ComprobanteVenta::SentenciaSQL1()
{
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    // The day's orders: from the start of the server's day to the start of
    // the next, whatever time of day each was stored at.
    const QDate hoy = ModGlobal::FechaServidor(s).date();
    const QString desde = platform::dates::sessionDateText(hoy);
    const QString hasta = platform::dates::sessionDateText(hoy.addDays(1));
    // The code is put through FormatoCodigo with width 25 before the comparison with IDARTICULO,
    // as the business unit is with width 4; the grid's own text is only trimmed.
    const QString articulo = u.FormatoCodigo(MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), ColArticulos::Codigo).trimmed(), 25);
    // There is no ORDER BY, so when several orders hold the article the server decides which comes
    // first, and PreguntaCantidadPedido uses just that one. The id selected is the line's, which
    // is what the later update needs.
    return QStringLiteral(" SELECT V_MV_CPTEINSUMOS.id,V_MV_CPTE.IDCOMPROBANTE , V_MV_CPTEINSUMOS.Cantidad FROM ")
           + QStringLiteral(" V_MV_CPTE INNER JOIN V_MV_CPTEINSUMOS ON ")
           + QStringLiteral(" V_MV_CPTE.TC=V_MV_CPTEINSUMOS.TC AND")
           + QStringLiteral(" V_MV_CPTE.IDCOMPROBANTE=V_MV_CPTEINSUMOS.IDCOMPROBANTE WHERE ")
           + QStringLiteral(" V_MV_CPTE.TC='NP' AND V_MV_CPTE.FECHAPREPARACION IS NULL ")
           + QStringLiteral(" AND V_MV_CPTE.FECHA>='") + desde + QStringLiteral("' AND V_MV_CPTE.FECHA<'") + hasta
           + QStringLiteral("' AND V_MV_CPTE.ANULADA=0") + QStringLiteral(" AND V_MV_CPTE.FINALIZADA=0")
           + QStringLiteral(" AND V_MV_CPTE.UNEGOCIO='") + DB_Dll::SQLTexto(u.FormatoCodigo(s.gUnidadNegocio, 4))
           + QStringLiteral("'") + QStringLiteral(" AND V_MV_CPTEINSUMOS.IDARTICULO='") + DB_Dll::SQLTexto(articulo)
           + QStringLiteral("' ");
}

// Offers to change the quantity in the stored order found by SentenciaSQL1. It ends without asking
// when the row has no article or no such order exists, and nothing is written unless the answer is
// Yes.
void ComprobanteVenta::PreguntaCantidadPedido(const QString& cantidad)
{
    Session& s = sesion();
    const QString articulo = MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), ColArticulos::Codigo).trimmed();
    if (articulo.isEmpty())
        return;
    QString id, pedido, pedida;
    // The values are copied out here because the recordset is already closed when the question is
    // shown, so no query stays open while the operator decides.
    if (!primeraFilaModificacion(s, SentenciaSQL1(), [&](platform::db::Recordset& rs) {
            id = textoFilaModificacion(s, rs, "id").trimmed();
            pedido = textoFilaModificacion(s, rs, "IDCOMPROBANTE").trimmed();
            const platform::Variant q = rs.Fields(QStringLiteral("Cantidad")).Value();
            // A null quantity is shown as blank, which keeps it apart from a stored 0.
            pedida = q.isNullOrEmpty() ? QString() : platform::number::cellText(q.toDouble());
        }))
        return;
    // The order the cashier is typing is not yet stored: the row found is another order's.
    const QString pregunta = QStringLiteral("El articulo ") + articulo + QStringLiteral(" ha sido solicitado en el")
                             + QStringLiteral("\r\n") + QStringLiteral("Pedido Nro: ") + pedido + QStringLiteral("\r\n")
                             + QStringLiteral("Cantidad pedida: ") + pedida + QStringLiteral("\r\n")
                             + QStringLiteral("¿Desea modificar la cantidad original del pedido?");
    if (msgBox(pregunta, mb::YesNo | mb::Question, QStringLiteral("Aviso al Operador")) != mr::Yes)
        return;
    // The quantity typed, checked as a number by the quantity rule, written
    // in the database's own number form.
    const double nueva = utiles().ValorDoble(cantidad);
    // The typed quantity replaces the stored one and is not added to it: with 10 stored and 4
    // typed, the line ends at 4. QString::number writes a point as decimal separator whatever the
    // regional settings, so 2.5 goes out as 2.5000; a decimal comma would break the statement.
    // Passing id through toLongLong ensures that only a whole number reaches the WHERE clause.
    // Only CANTIDAD of that single id is set.
    s.gDB().EjecutaConsultaSQL(QString(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = ")
                               + QString::number(nueva, 'f', 4) + QStringLiteral(" WHERE id = ")
                               + QString::number(id.toLongLong())));
}

} // namespace ventas
