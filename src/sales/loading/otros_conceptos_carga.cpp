// The loads that fill the other-concepts grid instead of copying a document:
// the customer's coupon books and mutual-insurer claims pending invoicing,
// and, on an invoice issued on a supplier's behalf, the entry lines of the
// supplier's pending credit note. The save marks the books and claims with the
// voucher that bills them, in its own transaction.

#include "sales/loading/carga_pendiente.h"

#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "common/columnas_grillas.h"
#include "common/sentencias_sql.h"
#include "voucher/consultas_comprobantes.h"

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using platform::Currency;

namespace {

// The text comes back as stored apart from Null, blanks included. Callers that compare it or
// measure its length trim it themselves, as the test for a 13-character origin key does.
QString campoCargaOtros(CorvPrint2::Utiles& u, platform::db::Recordset& rs, const char* nombre)
{
    return u.SinNuloTexto(rs.Fields(QLatin1String(nombre)).Value());
}

// A field's value in the text form the system gives dates and amounts.
QString textoCampoCargaOtros(platform::db::Recordset& rs, const char* nombre)
{
    const platform::Variant v = rs.Fields(QLatin1String(nombre)).Value();
    // A Null date or amount becomes an empty text, so a line's description built from it keeps its
    // fixed words with a gap between them.
    if (v.isNullOrEmpty())
        return {};
    if (v.isDate())
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    // Numbers pass through Currency and come out as a grid cell holds them, so the text can go
    // into an amount cell or an entry box as it is.
    if (v.isNumber())
        return platform::number::cellText(v.toCurrency());
    return v.toText();
}

// An amount field; Null is 0.
Currency importeCargaOtros(platform::db::Recordset& rs, const char* nombre)
{
    const platform::Variant v = rs.Fields(QLatin1String(nombre)).Value();
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

QString formateaImporteCarga(const ConfiguracionTienda& cfg, const Currency& importe)
{
    return ModGlobal::FormateaNumero(cfg, importe.toString(), platform::Variant(-1), false).toText();
}


} // namespace

// Takes the VAT out of an amount that includes it, dividing by one plus the rate. The rates are
// percentages, not fractions. Conditions "2" and "6" add PorcIVARec to the divisor. With 21 and 5,
// a total of 126 gives 126 / 1.26 = 100 under condition "2"; under another condition 121 gives 121
// / 1.21 = 100. With a rate of 0 the total comes back unchanged.
Currency ImporteSinIvaIncluido(Currency Total, double PorcIVA, double PorcIVARec, const QString& CondicionIva)
{
    const QString cond = CondicionIva.trimmed();
    const double tasa = (cond == QLatin1String("2") || cond == QLatin1String("6")) ? PorcIVA + PorcIVARec : PorcIVA;
    return Currency::fromDouble(Total.toDouble() / (tasa / 100 + 1));
}

// Sets both rates on each path, so callers need not rely on what the variables held. A company
// whose own condition is 5 or 7 gets 0 and 0, and ImporteSinIvaIncluido then leaves its totals
// whole. Otherwise the rates are read from the settings PIVA and PIVAREC at each call.
void TasasIvaVentas(Session& s, double& PorcIVA, double& PorcIVARec)
{
    const auto condicion = s.configuracion().gCondIvaEmpresa;
    if (condicion == 5 || condicion == 7) {
        PorcIVA = 0;
        PorcIVARec = 0;
        return;
    }
    PorcIVA = s.gObjUtil().ValorMoneda(ModGlobal::Cfg(s, QStringLiteral("PIVA"))).toDouble();
    PorcIVARec = s.gObjUtil().ValorMoneda(ModGlobal::Cfg(s, QStringLiteral("PIVAREC"))).toDouble();
}

// ---------------------------------------------------------------------------
// Coupon books

bool CargaPendiente::CargaBonosPendientes()
{
    Session& s = c_.sesion();
    CorvPrint2::Utiles& u = c_.utiles();
    // Stays empty when there is no dialog to open, which then ends the load in the same way as
    // choosing nothing.
    QString elegidos;
    if (std::unique_ptr<DialogoConsultaBonos> d = p_.dialogoBonos ? p_.dialogoBonos() : nullptr) {
        d->IN_Cuenta = cuenta_;
        // The leading blanks are part of the type key; without them it would be a different text
        // to compare with.
        d->IN_idTipoBONO = QStringLiteral("   1");
        d->IN_SoloChequerasPendientes = true;
        d->OUT_NroComprobante.clear();
        d->MostrarModal();
        elegidos = d->OUT_NroComprobante;
    }
    // The numbers go into the statement unquoted: only whole numbers pass.
    QStringList numeros;
    // Empty pieces, texts that are no row number and repeats are dropped, so "12,,12,15" becomes
    // 12 and 15. A book named twice could not add a second number to the list.
    for (const QString& n : elegidos.split(u',', Qt::SkipEmptyParts))
        if (ModGlobal::EsNumeroDeFila(n) && !numeros.contains(n.trimmed()))
            numeros << n.trimmed();
    // This is the one way out with false, and it comes before the grids are touched: a cancelled
    // choice leaves the voucher as it was.
    if (numeros.isEmpty())
        return false;

    // Laid out for the voucher's own type: no type row answers an empty one.
    c_.vista().InicializaGrillas(c_.FNTC());
    double piva = 0, pivarec = 0;
    TasasIvaVentas(s, piva, pivarec);
    const QString condicion = c_.texto(QStringLiteral("condicioniva"));

    // The books are read first, then written one by one: each line's check
    // reads the database itself.
    struct LibroBonos {
        QString cuenta, detalle, tipo, numero;
        Currency total;
    };
    std::vector<LibroBonos> libros;
    {
        platform::db::Recordset rs;
        s.gDB().AbrirRecordset(QString(QStringLiteral("select * from v_mv_bonos where idbono IN(") + numeros.join(u',')
                                       + QStringLiteral(")")),
                               rs);
        // The State test covers a query that did not open: the loop is then skipped and the list
        // stays empty, as when no book is found.
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
            libros.push_back({campoCargaOtros(u, rs, "CUENTACREDITO"),
                              QStringLiteral("Por emision Bonos Nro ") + textoCampoCargaOtros(rs, "Desde")
                                  + QStringLiteral(" Hasta ") + textoCampoCargaOtros(rs, "Hasta")
                                  + QStringLiteral(" Fecha: ") + textoCampoCargaOtros(rs, "FechaCarga")
                                  + QStringLiteral(" $ ") + textoCampoCargaOtros(rs, "Unitario") + QStringLiteral(" c/u"),
                              campoCargaOtros(u, rs, "IdTipoBono"), campoCargaOtros(u, rs, "IdBono"),
                              importeCargaOtros(rs, "Total")});
        s.gDB().CierraRecordset(rs);
    }
    // The answer is true although no line was written, because the grids have already been laid
    // out again and what they held is gone.
    if (libros.empty())
        return true;
    // The lines go to the other-concepts tab, shown even where the type hides it.
    c_.pantalla.SolapaVisible[2] = true;
    c_.pantalla.SolapaActual = 2;
    platform::FlexGridModel& g = c_.MSFlexGrid3;
    for (const LibroBonos& l : libros) {
        // The last row is the free one. Each book fills it and then adds another below, so the
        // next book finds an empty row and the grid ends with one ready for typing.
        const int fila = g.Rows() - 1;
        g.setCurrentCell(fila, ColOtros::ImporteSinIva);
        g.setTextMatrix(fila, ColOtros::Cuenta, l.cuenta);
        g.setTextMatrix(fila, ColOtros::Detalle, l.detalle);
        // The book's total includes VAT while this column holds the net amount, so the tax is
        // taken out first, by the rates and the customer's condition read above.
        const QString importe = formateaImporteCarga(c_.sesion().configuracion(), ImporteSinIvaIncluido(l.total, piva, pivarec, condicion));
        g.setTextMatrix(fila, ColOtros::ImporteSinIva, importe);
        g.setTextMatrix(fila, ColOtros::TipoLinea, l.tipo);
        g.setTextMatrix(fila, ColOtros::IdBono, l.numero);
        // The amount is put through the entry box's own check, as if typed. The box carries the
        // text and the name of the field but no row, so the current cell set at the top of the
        // loop must stay on this line until the check has run.
        c_.txtEdit3.Text = importe;
        c_.txtEdit3.DataField = QStringLiteral("OCImporteSinIva");
        c_.txtEdit3.Tag.clear();
        c_.mControlActivo = &c_.txtEdit3;
        c_.CampoValida(c_.txtEdit3);
        // Cleared once the check is over, so the box does not remain marked as the active control
        // after a load in which nobody typed.
        c_.mControlActivo = nullptr;
        g.setRows(g.Rows() + 1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Mutual-insurer claims

void CargaPendiente::CargaMutualesAFacturar()
{
    Session& s = c_.sesion();
    CorvPrint2::Utiles& u = c_.utiles();
    // The account comes from the settings and is the same for each claim. It is checked before the
    // lookup opens, so a missing or unknown account ends the load with a message and leaves the
    // grids and tabs alone.
    QString cuenta = ModGlobal::Cfg(s, QStringLiteral("CuentaMutuales")).trimmed();
    if (cuenta.isEmpty()) {
        mensaje_ = QStringLiteral("Debe configurar la cuenta para Mutuales a Facturar desde configuración del sistema");
        c_.msgBox(mensaje_, mb::Information | mb::OkOnly, QStringLiteral("Aviso al Usuario"));
        return;
    }
    {
        platform::db::Recordset rs;
        bool opcional = false;
        const bool hallada = ModGlobal::BuscaCuenta(c_.sesion(), cuenta, rs, true, opcional);
        // The recordset serves just to learn whether the account exists. It is closed before the
        // answer is looked at, so the path that leaves with a message does not keep it open.
        if (rs.State() != 0)
            s.gDB().CierraRecordset(rs);
        if (!hallada) {
            mensaje_ = QStringLiteral(
                "Debe configurar correctamente la cuenta para Mutuales a Facturar desde configuración del sistema");
            c_.msgBox(mensaje_, mb::Information | mb::OkOnly, QStringLiteral("Aviso al Usuario"));
            return;
        }
    }

    Lib_ClsCons3& consulta = ModGlobal::gConsulta(s);
    consulta.CampoDevuelto = QStringLiteral("Id");
    // With checks on, several claims can be ticked at once; they are read back from Valores, not
    // from the single key passed to the search.
    consulta.Checks = true;
    // The lines go to the other-concepts tab, shown even where the type hides it.
    c_.pantalla.SolapaVisible[2] = true;
    c_.pantalla.SolapaActual = 2;
    QString clave, campo, opcional, defecto;
    // Offers the claims of the customer on screen that no invoice has taken yet; FACTURA counts as
    // free both when Null and when empty.
    QString where = QStringLiteral(" (FACTURA IS NULL OR FACTURA='') AND CUENTA='")
                    + DB_Dll::SQLTexto(c_.texto(QStringLiteral("CUENTA"))) + QStringLiteral("'");
    bool arbol = false;
    consulta.ConsultaSearch(QStringLiteral("V_MV_MUTUALES"), nullptr, clave, campo, where, opcional, arbol, defecto);
    const Coleccion valores = consulta.Valores;
    // Leaves without writing a line, but the other-concepts tab is already in front and stays
    // there.
    if (!valores || valores->isEmpty())
        return;

    double piva = 0, pivarec = 0;
    TasasIvaVentas(s, piva, pivarec);
    const QString condicion = c_.texto(QStringLiteral("CONDICIONIVA")).trimmed();
    platform::FlexGridModel& g = c_.MSFlexGrid3;
    for (const QString& valor : *valores) {
        if (p_.eventos)
            p_.eventos();
        // The claim's number goes into the statement unquoted: a value that is
        // no whole number is not a claim id the lookup can have handed back.
        if (!ModGlobal::EsNumeroDeFila(valor)) {
            mensaje_ = QStringLiteral("Debe incluir en la configuración de consultas el campo Id para la tabla Mutuales");
            c_.msgBox(mensaje_, mb::Information | mb::OkOnly, QStringLiteral("Atención"));
            return;
        }
        platform::db::Recordset rs;
        s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_MUTUALES WHERE ID=") + valor.trimmed()), rs);
        // A claim that can no longer be read is passed over without a message and without using up
        // a row.
        if (rs.State() != 0 && !rs.Eof()) {
            // The grids are not laid out again here, so the claims go after what the grid already
            // holds. A row is added only when the last one has an account: with the last row 3
            // filled, the claim goes to row 4; with row 3 free, it goes to row 3. No spare row is
            // left at the end, unlike the coupon book load.
            if (!g.TextMatrix(g.Rows() - 1, ColOtros::Cuenta).trimmed().isEmpty())
                g.setRows(g.Rows() + 1);
            const int fila = g.Rows() - 1;
            g.setTextMatrix(fila, ColOtros::IdBono, valor.trimmed());
            g.setTextMatrix(fila, ColOtros::TipoLinea, QStringLiteral("Mutual"));
            g.setTextMatrix(fila, ColOtros::Cuenta, cuenta);
            g.setTextMatrix(fila, ColOtros::Detalle,
                            QStringLiteral("(") + cuenta + QStringLiteral(") ") + campoCargaOtros(u, rs, "IdMutual")
                                + QStringLiteral(" ") + campoCargaOtros(u, rs, "Observaciones"));
            const Currency importe = importeCargaOtros(rs, "Importe");
            // Both amounts are written directly, with no pass through the entry box: the net here
            // and the stored amount, VAT included, in the next column. At 21 percent a claim of
            // 1210 shows 1000 and 1210.
            g.setTextMatrix(fila, ColOtros::ImporteSinIva,
                            platform::number::cellText(ImporteSinIvaIncluido(importe, piva, pivarec, condicion)));
            g.setTextMatrix(fila, ColOtros::Importe, formateaImporteCarga(c_.sesion().configuracion(), importe));
        }
        s.gDB().CierraRecordset(rs);
    }
}

// ---------------------------------------------------------------------------
// The supplier's pending credit note

void CargaPendiente::CargaNotaCreditoPendiente(const QString& clave)
{
    Session& s = c_.sesion();
    CorvPrint2::Utiles& u = c_.utiles();
    DB_Dll& d = s.gDB();
    // Entry lines on this account are left out of the copy. An empty setting leaves out none.
    const QString omitida = ModGlobal::Cfg(s, QStringLiteral("CUENTADIFMERCADERIAIVA")).trimmed();
    // The key is cut by position into 4 characters of branch, 8 of number and 1 of letter:
    // "000100000123A" gives "0001", "00000123" and "A". The three parts go to the screen before
    // the note is searched for, so they stay there even when it has no entry lines.
    const QString sucursal = clave.mid(0, 4), numero = clave.mid(4, 8), letra = clave.mid(12, 1);
    c_.ponTexto(QStringLiteral("AP_SUCURSAL"), sucursal);
    c_.ponTexto(QStringLiteral("AP_NUMERO"), numero);
    c_.ponTexto(QStringLiteral("AP_LETRA"), letra);
    c_.pantalla.lblTC = QStringLiteral("NCPE");

    platform::db::Recordset rs;
    // The order matters: the first line by SECUENCIA supplies the account, the origin and the
    // description for the header, and the lines after it become the grid's rows.
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = 'NCPE' AND SUCURSAL = '")
                             + DB_Dll::SQLTexto(sucursal) + QStringLiteral("' AND NUMERO = '") + DB_Dll::SQLTexto(numero)
                             + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(letra)
                             + QStringLiteral("' ORDER BY SECUENCIA")),
                     rs);
    if (rs.State() != 0 && !rs.Eof()) {
        // The VAT rate of the origin invoice's line of the same account.
        const QString origen = campoCargaOtros(u, rs, "Cpte_Origen").trimmed();
        const QString cuentaPrimera = campoCargaOtros(u, rs, "Cuenta");
        // Only a full key of 13 characters can be cut into branch, number and letter. With any
        // other length the general sales rate is used instead, which is 0 for a company of
        // condition 5 or 7.
        if (origen.size() == 13) {
            const QString condicion =
                QStringLiteral("  TC = '") + DB_Dll::SQLTexto(campoCargaOtros(u, rs, "Tc_Origen"))
                + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(origen.mid(0, 4))
                + QStringLiteral("' AND NUMERO = '") + DB_Dll::SQLTexto(origen.mid(4, 8))
                + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(origen.mid(12, 1)) + QStringLiteral("'");
            const platform::Variant tasa = d.DatosTabla(QStringLiteral("mv_asientos"), cuentaPrimera,
                                                        QStringLiteral("liva_aliciva"), QStringLiteral("CUENTA"), 8,
                                                        condicion, false, false);
            // An origin line that is not found, or has no rate, gives 0 and does not fall back to
            // the general rate.
            c_.mAlicuotaIVAOrigen = tasa.isNullOrEmpty() ? 0.0 : tasa.toCurrency().toDouble();
        } else {
            double piva = 0, pivarec = 0;
            TasasIvaVentas(s, piva, pivarec);
            c_.mAlicuotaIVAOrigen = piva;
        }
        // Read now because the loop below moves the recordset off the first line, while the text
        // is written only after the last one.
        const QString descripcion = campoCargaOtros(u, rs, "Detalle");

        // The first line's account becomes the voucher's account and is validated as if typed.
        // This is done before the grids are laid out and filled, so nothing the check does to them
        // can touch the copied lines.
        if (CampoVenta* caja = c_.campo(QStringLiteral("cuenta"))) {
            caja->Text = cuentaPrimera;
            c_.mControlActivo = caja;
            c_.CampoValida(*caja);
            c_.mControlActivo = nullptr;
        }
        c_.vista().InicializaGrillas(c_.FNTC());
        // The note's lines are other concepts: their tab is shown and comes forward.
        c_.pantalla.SolapaVisible[2] = true;
        c_.pantalla.SolapaActual = 2;

        platform::FlexGridModel& g = c_.MSFlexGrid3;
        // Starts by moving on, since the first line has already gone into the header. A note with
        // that line alone gives no amount rows, just the description.
        for (rs.MoveNext(); !rs.Eof(); rs.MoveNext()) {
            const QString cuenta = campoCargaOtros(u, rs, "Cuenta");
            if (!omitida.isEmpty() && vb::sameText(omitida, cuenta.trimmed()))
                continue;
            const int fila = g.Rows() - 1;
            g.setCurrentCell(fila, ColOtros::Detalle);
            g.setTextMatrix(fila, ColOtros::Cuenta, cuenta);
            const QString nombre = u.SinNuloTexto(d.DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta,
                                                               QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"), 8,
                                                               QString(), true, false));
            g.setTextMatrix(fila, ColOtros::Detalle, cuenta + QStringLiteral(" ") + nombre);
            // Taken as stored, with no VAT removed, unlike the amounts of coupon books and claims.
            const QString importe = textoCampoCargaOtros(rs, "Importe");
            g.setTextMatrix(fila, ColOtros::ImporteSinIva, importe);
            g.setTextMatrix(fila, ColOtros::IdBono, QStringLiteral("0"));
            g.setCurrentCell(fila, ColOtros::ImporteSinIva);
            c_.txtEdit3.Text = importe;
            c_.txtEdit3.DataField = QStringLiteral("OCImporteSinIva");
            c_.txtEdit3.Tag.clear();
            c_.mControlActivo = &c_.txtEdit3;
            c_.CampoValida(c_.txtEdit3);
            c_.mControlActivo = nullptr;
            g.setRows(g.Rows() + 1);
        }

        // The description in rows of 45 characters; an empty one still adds a row.
        QString resto = descripcion;
        // A text of 100 characters gives rows of 45, 45 and 10; one of exactly 45 gives a single
        // row, because the rest is then empty and the loop ends.
        do {
            const QString pieza = resto.size() > 45 ? resto.left(45) : resto;
            resto = resto.size() > 45 ? resto.mid(45) : QString();
            const int fila = g.Rows() - 1;
            g.setCurrentCell(fila, ColOtros::Detalle);
            g.setTextMatrix(fila, ColOtros::Detalle, pieza);
            // Amount, account and book number are left blank, so the row carries text alone, and
            // it does not go through the amount check that the entry lines get.
            g.setTextMatrix(fila, ColOtros::ImporteSinIva, QString());
            g.setTextMatrix(fila, ColOtros::Cuenta, QString());
            g.setTextMatrix(fila, ColOtros::IdBono, QString());
            g.setCurrentCell(fila, ColOtros::ImporteSinIva);
            g.setRows(g.Rows() + 1);
        } while (!resto.isEmpty());
    }
    d.CierraRecordset(rs);
    // Runs whether or not the note had lines.
    c_.vista().DetalleOn(true);
}

} // namespace ventas
