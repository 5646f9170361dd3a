// The credit note of received coupons: the screen, started with "NCBONOS",
// offers the reception dates still pending; each ticked date gives one line
// per credit account with the coupons' total net of VAT, and the save marks
// those coupons with the note's key so no coupon is credited twice.

#include "sales/bonos_recepcionados.h"

#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/tipos_comprobante.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "common/columnas_grillas.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace ventas {

namespace {

namespace mb = platform::ui::mb;

// Shared by the line's detail and the message about coupons already credited, so the operator
// reads the same wording in both.
const QString kTextoFechaBonos = QStringLiteral(" en la Fecha: ");

// A credit account as a condition on the books: an empty one is a book
// without an account.
QString condicionCuentaBonos(const QString& cuenta)
{
    // Null never equals '' in SQL, so both have to be asked for. The loader turns a Null account
    // into an empty text, and this condition must find those books again from it.
    if (cuenta.trimmed().isEmpty())
        return QStringLiteral("(V_MV_BONOS.CUENTACREDITO IS NULL OR V_MV_BONOS.CUENTACREDITO = '')");
    return QStringLiteral("V_MV_BONOS.CUENTACREDITO = '") + DB_Dll::SQLTexto(cuenta.trimmed()) + QStringLiteral("'");
}

// Every query here and the marking UPDATE use this same condition; if one of them differed, a line
// could sum coupons that the save does not mark, or mark some it never summed.
const QString kBonosPendientes = QStringLiteral("(V_MV_BONOS_DETALLE.IDNC IS NULL OR V_MV_BONOS_DETALLE.IDNC = '')");
// A book is known by its number and its type together; joining by the number alone would mix books
// of different types.
const QString kUnionBonos = QStringLiteral(
    "V_MV_BONOS.IDBONO = V_MV_BONOS_DETALLE.IDBONO AND V_MV_BONOS.IDTIPOBONO = V_MV_BONOS_DETALLE.IDTIPOBONO");

} // namespace

// With a 21 % rate, 1210 becomes 1210 * 100 / 121 = 1000. For condition "2" or "6" and a surcharge
// of 10.5 %, 1315 becomes 1315 * 100 / 131.5 = 1000. Both rates are percentages, not fractions,
// and a rate of zero returns the amount unchanged.
platform::Currency ImporteNetoDeIvaBonos(platform::Currency importe, platform::Currency porcIva,
                                         platform::Currency porcIvaRec, const QString& condicionIva)
{
    const QString c = condicionIva.trimmed();
    const platform::Currency tasa = (c == QLatin1String("2") || c == QLatin1String("6")) ? porcIva + porcIvaRec : porcIva;
    // importe * 100 / (100 + rate): one rounding, at the end, to the amount's four decimals.
    return importe * 100 / (platform::Currency::fromInt(100) + tasa);
}

// Tries one form after another and returns the first that gives a valid date, always as
// "dd/MM/yyyy". The day-first forms go first; ISO texts use other separators and fall through to
// the later attempts.
QString FechaRecepcionBonos(const QString& valor)
{
    const QString t = valor.trimmed();
    for (const char* forma : {"dd/MM/yyyy", "d/M/yyyy"}) {
        // The cut at ten characters drops a time after a full date: "05/03/2024 00:00" is read as
        // "05/03/2024". The second form accepts single digits, so "5/3/2024" also becomes
        // "05/03/2024".
        const QDate d = QDate::fromString(t.left(10).trimmed(), QLatin1String(forma));
        if (d.isValid())
            return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid())
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    const QDate compacta = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
    // The last attempt reads "20240305" as "05/03/2024". A text in none of the forms comes back as
    // it was, only trimmed, and an empty one stays empty, which the loader takes as a date to
    // skip.
    return compacta.isValid() ? compacta.toString(QStringLiteral("dd/MM/yyyy")) : t;
}

// The result decides whether the outputs may be used: the early exits leave them untouched, and a
// line with an empty date fills them and still gives false. An empty account with true is valid
// and means books without an account.
bool LineaDeBonos(const platform::FlexGridModel& otros, int fila, QString& cuenta, QString& fecha)
{
    // The grid ends in a blank row waiting for the next line, and this test passes over it.
    if (otros.TextMatrix(fila, ColOtros::Detalle).trimmed().isEmpty())
        return false;
    const QString bono = otros.TextMatrix(fila, ColOtros::IdBono);
    // The bar tells a coupon line from other concepts: the loader writes the cell as coupon
    // number, "|" and date, so "57|05/03/2024" yields "05/03/2024".
    const int barra = bono.indexOf(u'|');
    if (barra < 0)
        return false;
    fecha = bono.mid(barra + 1).trimmed();
    cuenta = otros.TextMatrix(fila, ColOtros::Cuenta).trimmed();
    return !fecha.isEmpty();
}

QStringList SentenciasMarcaBonos(const platform::FlexGridModel& otros, const QString& idNotaCredito)
{
    QStringList sentencias;
    // Row 0 is skipped as the grid's heading.
    for (int i = 1; i < otros.Rows(); ++i) {
        QString cuenta, fecha;
        if (!LineaDeBonos(otros, i, cuenta, fecha))
            continue;
        // The mark goes on the detail rows, while the account belongs to the book, hence the
        // EXISTS. Because only pending coupons are taken, a second line with the same date and
        // account finds none left and cannot overwrite a mark.
        sentencias << QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC = '") + DB_Dll::SQLTexto(idNotaCredito)
                          + QStringLiteral("' WHERE FECHARECEPCION = '") + DB_Dll::SQLTexto(fecha) + QStringLiteral("' AND ")
                          + kBonosPendientes + QStringLiteral(" AND EXISTS (SELECT * FROM V_MV_BONOS WHERE ") + kUnionBonos
                          + QStringLiteral(" AND ") + condicionCuentaBonos(cuenta) + QStringLiteral(")");
    }
    return sentencias;
}

// ---------------------------------------------------------------------------
// The voucher's side

QString ComprobanteVenta::MarcaBonosEnNotaCredito(const QString& idNotaCredito) const
{
    // All marks travel as one text, a statement per row; a note without coupon lines gives an
    // empty text.
    return SentenciasMarcaBonos(MSFlexGrid3, idNotaCredito).join(QStringLiteral("\r\n"));
}

// Checks again, line by line, that something is still pending, since another note may have taken
// the coupons after the lines were loaded. An empty result means no line has been used up;
// otherwise the text names the account and date of each one.
QString ComprobanteVenta::BonosYaAcreditados()
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    QStringList acreditados;
    for (int i = 1; i < MSFlexGrid3.Rows(); ++i) {
        QString cuenta, fecha;
        if (!LineaDeBonos(MSFlexGrid3, i, cuenta, fecha))
            continue;
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_BONOS_DETALLE INNER JOIN V_MV_BONOS ON ") + kUnionBonos
                             + QStringLiteral(" WHERE FECHARECEPCION = '") + DB_Dll::SQLTexto(fecha)
                             + QStringLiteral("' AND ") + kBonosPendientes + QStringLiteral(" AND ")
                             + condicionCuentaBonos(cuenta)),
                         rs, &d.gCnn, 0, 1, -1, true);
        // A count that could not be read is treated like a count of zero, so its line is reported
        // too and not silently accepted.
        const bool pendientes = rs.State() == 1 && !rs.Eof() && rs.Fields(QStringLiteral("N")).Value().toInt64() > 0;
        if (rs.State() == 1)
            d.CierraRecordset(rs);
        if (!pendientes)
            acreditados << QStringLiteral("Cuenta ") + cuenta + kTextoFechaBonos + fecha;
    }
    if (acreditados.isEmpty())
        return {};
    return QStringLiteral("Los bonos recepcionados de estas líneas ya fueron acreditados en otra Nota de Crédito:\r\n")
           + acreditados.join(QStringLiteral("\r\n"));
}

// Prepares the screen in a fixed order: voucher type, final consumer, dates, lines. `SinCuenta`
// and `Cancelado` return before any line is written, but the type and `mModoNCBonos` are already
// set by then. `Cargados` means the run reached its end, even if no line was added.
ComprobanteVenta::FinBonos ComprobanteVenta::CargaBonosRecepcionados(platform::Currency porcIva,
                                                                      platform::Currency porcIvaRec)
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();
    CorvPrint2::Utiles& u = utiles();

    // 1. The credit note only.
    CmbTC = QStringList{EntradaTipo(QStringLiteral("Nota de Crédito"), QStringLiteral("NC"))};
    CmbTCListIndex = 0;
    mModoNCBonos = true;

    // 2.-4. The final consumer, checked, then locked.
    CampoVenta* cuenta = campo(QStringLiteral("CUENTA"));
    if (!cuenta)
        return FinBonos::SinCuenta;
    cuenta->Text = ModGlobal::Cfg(s, QStringLiteral("CuentaConsunmidorFinal"));
    {
        QString codigo = cuenta->Text;
        platform::db::Recordset rs;
        // An empty code ends the test before the lookup, so a missing setting and an unknown
        // account lead to the same message.
        const bool existe =
            !codigo.trimmed().isEmpty()
            && ModGlobal::BuscaCuentaSucursal(sesion(), mTablaCuentas, codigo, rs, true,
                                              std::int32_t(std::lround(u.ValorDoble(texto(QStringLiteral("SucursalCuenta"))))));
        if (rs.State() == 1)
            d.CierraRecordset(rs);
        if (!existe) {
            const QString mensaje = QStringLiteral("Debe configurar la cuenta a utilizar como Consumidor Final, Verifique "
                                                   "la configuracion del sistema, solapa Ventas, y vuelva a intentarlo...");
            rechaza(mensaje);
            msgBox(mensaje, mb::OkOnly | mb::Information, QStringLiteral("Aviso al Operador!"));
            return FinBonos::SinCuenta;
        }
    }
    mControlActivo = cuenta;
    // The account goes through its field's normal validation, as if typed, and is locked only
    // afterwards. An error raised there shows up in `mHayError`, which is why that flag is read
    // next.
    CampoValida(*cuenta);
    cuenta->Enabled = false;
    if (mHayError)
        return FinBonos::SinCuenta;

    // 5. The coupon lines alone are shown (the services and articles tabs hidden).
    pantalla.SolapaVisible = {false, false, true};

    // 6.-7. The dates still pending, several at once.
    Lib_ClsCons3& consulta = ModGlobal::gConsulta(sesion());
    consulta.Checks = true;
    consulta.CampoDevuelto = QStringLiteral("FECHARECEPCION");
    QString clave, campoBusqueda, filtro, opcional, defecto;
    bool arbol = false;
    consulta.ConsultaSearch(
        QStringLiteral("SELECT FECHARECEPCION, SUM(UNITARIO) AS IMPORTE, ' Resumen del dia...' AS X FROM V_MV_BONOS_DETALLE "
                       "INNER JOIN V_MV_BONOS ON ")
            + kUnionBonos + QStringLiteral(" WHERE ") + kBonosPendientes
            + QStringLiteral(" AND NOT FECHARECEPCION IS NULL GROUP BY FECHARECEPCION ORDER BY FECHARECEPCION"),
        consulta.CmpsDevueltos, clave, campoBusqueda, filtro, opcional, arbol, defecto);
    const Coleccion fechas = consulta.Valores;
    // No collection means the operator left the lookup without choosing.
    if (!fechas) {
        rechaza(QStringLiteral("No se eligió ninguna fecha de recepción"));
        return FinBonos::Cancelado;
    }

    // 8. One line per date and credit account.
    platform::FlexGridModel& g = MSFlexGrid3;
    const QString condicion = texto(QStringLiteral("CONDICIONIVA")).trimmed();
    for (const QString& valor : *fechas) {
        // The date is brought to one form before use because it goes into the queries and also
        // into the line's cell, from which the save's marks and the later check take it.
        const QString fecha = FechaRecepcionBonos(valor);
        if (fecha.isEmpty())
            continue;
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(QStringLiteral("SELECT SUM(V_MV_BONOS.UNITARIO) AS IMPORTE, V_MV_BONOS.CUENTACREDITO AS CUENTACREDITO "
                                        "FROM V_MV_BONOS INNER JOIN V_MV_BONOS_DETALLE ON ")
                             + kUnionBonos + QStringLiteral(" WHERE ") + kBonosPendientes
                             + QStringLiteral(" AND FECHARECEPCION = '") + DB_Dll::SQLTexto(fecha)
                             + QStringLiteral("' GROUP BY FECHARECEPCION, V_MV_BONOS.CUENTACREDITO ORDER BY V_MV_BONOS.CUENTACREDITO")),
                         rs, &d.gCnn, 0, 1, -1, true);
        // A date whose query did not open is left out and the remaining ones still load.
        if (rs.State() != 1)
            continue;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString credito = u.SinNuloTexto(rs.Fields(QStringLiteral("CUENTACREDITO")).Value()).trimmed();
            // VAT is taken off the group's sum, not coupon by coupon, so each line is rounded
            // once.
            const platform::Currency neto = ImporteNetoDeIvaBonos(
                u.ValorMoneda(u.SinNuloTexto(rs.Fields(QStringLiteral("IMPORTE")).Value())), porcIva, porcIvaRec, condicion);
            const QString netoTexto =
                ModGlobal::FormateaNumero(sesion().configuracion(), neto.toString(), platform::Variant(-1), false).toString();
            // Lines are written into the last row, which has to be blank at this point; the row
            // added at the end of each pass keeps it so.
            const int fila = g.Rows() - 1;
            g.setTextMatrix(fila, ColOtros::Cuenta, credito);
            g.setTextMatrix(fila, ColOtros::Detalle,
                            QStringLiteral("Bonos Recepcionados para la Cuenta ") + credito + kTextoFechaBonos + fecha);
            g.setTextMatrix(fila, ColOtros::ImporteSinIva, netoTexto);
            // The first coupon still pending names the line (with its date,
            // which the save's marks read back).
            platform::db::Recordset primero;
            d.AbrirRecordset(QString(QStringLiteral("SELECT V_MV_BONOS.IDBONO AS IDBONO, V_MV_BONOS.IDTIPOBONO AS IDTIPOBONO FROM V_MV_BONOS "
                                            "INNER JOIN V_MV_BONOS_DETALLE ON ")
                                 + kUnionBonos + QStringLiteral(" WHERE ") + condicionCuentaBonos(credito)
                                 + QStringLiteral(" AND FECHARECEPCION = '") + DB_Dll::SQLTexto(fecha)
                                 + QStringLiteral("' AND ") + kBonosPendientes
                                 + QStringLiteral(" ORDER BY V_MV_BONOS.IDBONO")),
                             primero, &d.gCnn, 0, 1, -1, true);
            if (primero.State() == 1 && !primero.Eof()) {
                // Without this cell the line would keep its amount but `LineaDeBonos` would not
                // recognise it, and its coupons would get no mark.
                g.setTextMatrix(fila, ColOtros::IdBono,
                                u.SinNuloTexto(primero.Fields(QStringLiteral("IDBONO")).Value()).trimmed()
                                    + QStringLiteral("|") + fecha);
                g.setTextMatrix(fila, ColOtros::TipoLinea, u.SinNuloTexto(primero.Fields(QStringLiteral("IDTIPOBONO")).Value()));
            }
            if (primero.State() == 1)
                d.CierraRecordset(primero);
            // The amount through its cell's rule, which completes the line.
            g.setRow(fila);
            g.setCol(ColOtros::ImporteSinIva);
            // The validation receives only the edit box, so the cell has to be set up beforehand:
            // row and column on the grid, the active control, and the `DataField` that names the
            // column. The row and column must come first.
            mControlActivo = &txtEdit3;
            txtEdit3.DataField = QStringLiteral("OCImportesiniva");
            txtEdit3.Text = netoTexto;
            CampoValida(txtEdit3);
            // Adds the blank row for the next line; after the last one it stays at the end of the
            // grid.
            g.setRows(g.Rows() + 1);
        }
        d.CierraRecordset(rs);
    }
    // 9.
    if (g.Rows() > 1)
        g.setRow(1);
    return FinBonos::Cargados;
}

} // namespace ventas
