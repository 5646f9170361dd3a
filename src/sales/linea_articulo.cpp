// Filling, pricing and netting the article lines of the voucher.
#include "sales/linea_articulo.h"

#include "common/sentencias_sql.h"
#include "accounting/letra_comprobante.h"
#include "common/fecha_servidor.h"
#include "common/registro_acciones.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/maderera.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "totals/cls_totales.h"

#include <algorithm>
#include <bit>
#include <cmath>

using platform::Currency;
namespace vb = platform::vb;

namespace ventas {

namespace {

namespace C = columnas;
namespace mb = platform::ui::mb;

using platform::vb::sameText;

QString textoCampo(const CorvPrint2::Utiles& u, platform::db::Recordset& rs, const QString& nombre)
{
    return u.SinNuloTexto(rs.Fields(nombre).Value());
}

// "-1" for a set flag, "0" for a clear, empty or null one.
QString bandera(const CorvPrint2::Utiles& u, platform::db::Recordset& rs, const QString& nombre)
{
    // The words are tested as well as the number because Val finds no digits in "True" and gives
    // 0. Both "1" and "-1" come out as "-1", so the routines below can compare the cell with that
    // exact text.
    const QString t = textoCampo(u, rs, nombre).trimmed();
    const bool activa = sameText(t, QStringLiteral("true")) || sameText(t, QStringLiteral("verdadero")) || vb::Val(t) != 0;
    return activa ? QStringLiteral("-1") : QStringLiteral("0");
}

QString formatea(const ConfiguracionTienda& cfg, const QString& valor)
{
    return ModGlobal::FormateaNumero(cfg, valor, platform::Variant(-1), false).toText();
}

clsTotales& totalesDe(ComprobanteVenta& cv)
{
    // The totals object is made on first need and then kept in the voucher, so the callers share
    // one set of figures. RegistroDebido and Cierra test mTotales themselves instead, and log "0"
    // when there is no object yet.
    if (!cv.mTotales)
        cv.mTotales = std::make_shared<clsTotales>(cv.sesion());
    return *cv.mTotales;
}

// Steps shared by every path once the unit prices are set: the line's
// amounts by the totals engine, then the running total.
bool colaDeLinea(ComprobanteVenta& cv)
{
    const QString letra =
        LetraDeLinea(cv.mCondivaEmpresa, cv.texto(QStringLiteral("CONDICIONIVA")).trimmed());
    QString letraLinea = letra;
    platform::FlexGridModel& g = cv.MSFlexGrid2;
    const int r = g.Row();
    // The line's amounts must be worked out before the running total is refreshed, since that
    // total is computed from the grids. Inside a deferring pass the refresh only leaves a note,
    // and the sum waits for Cierra.
    totalesDe(cv).TotalizaLineaArticulos(g, r, letraLinea, g.TextMatrix(r, C::Codigo), false, false,
                                         cv.pantalla.ChkInsumosExentos, true);
    cv.RefrescaTotalCorriente();
    return true;
}

} // namespace

// Works on the grid's current row, by one of three paths: a timber conversion, a change of unit
// through an equivalence, or the article's own unit. The first two end in the line tail, which
// nets the price and settles the price with VAT; the third does both itself. False means a
// conversion failed and mHayError is set. True can also mean there was nothing to do: a blank
// unit, or a unit already priced.
bool ComprobanteVenta::CalculaLineaArticulo(bool CambioLargo)
{
    using namespace maderera;
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    // Each call reads the grid afresh, so a cel after a pon sees the new text. The tail depends on
    // this: it picks up the Importe and TasaIva that the paths above have just written.
    const auto cel = [&](int c) { return g.TextMatrix(r, c); };
    const auto pon = [&](int c, const QString& t) { g.setTextMatrix(r, c, t); };

    const QString unidad = cel(C::Unidad).trimmed();
    if (unidad.isEmpty())
        return true;
    const Ajustes aj = DesdeConfiguracion(s.configuracion());
    const QString condIva = texto(QStringLiteral("CONDICIONIVA")).trimmed();
    const QString letra = LetraDeLinea(mCondivaEmpresa, condIva);
    clsTotales& tot = totalesDe(*this);

    // How column 27 is to be kept when the list price includes VAT and the
    // letter is not B: the price with VAT the line already holds, carried into
    // the line's unit when the unit changed.
    QString operadorAplicado;
    double coeficienteAplicado = 0;
    bool recalculaConIva = false;

    if (EsLineaMaderera(unidad, cel(C::UnidadPrecio).trimmed(), aj)) {
        const QString udLinea = cel(C::Unidad);
        const QString udPrecio = cel(C::UnidadPrecio);
        Medidas m;
        m.E = u.ValorMoneda(cel(C::Espesor));
        m.W = u.ValorMoneda(cel(C::Ancho));
        // For these units thickness and width are divided by 2.54 before the piece rules see them,
        // so 5.08 becomes 2. Only the copy in m changes; the cells keep what was typed.
        if (EsHoja(udLinea, aj)) {
            m.E = Currency::fromDouble(m.E.toDouble() / 2.54);
            m.W = Currency::fromDouble(m.W.toDouble() / 2.54);
        }
        m.Largo = u.ValorDoble(cel(C::Coeficiente));
        m.LargoAnt = u.ValorDoble(cel(C::LargoAnterior));
        // The price starts from ImporteUnidad and the result goes to Importe. Pricing the line
        // again therefore starts from the same unit price, not from one already converted.
        Currency V = u.ValorMoneda(cel(C::ImporteUnidad));
        V = ReglasPiezaAB(V, udLinea, udPrecio, m, CambioLargo, aj);
        // Thickness is read again from the cell because m.E may have been divided above. With no
        // length and no width, and a price per aj.M2, the price is simply multiplied by it: 10
        // with a thickness of 3 gives 30, and Conversion is skipped.
        const Currency espesorTal = u.ValorMoneda(cel(C::Espesor));
        if (EsHoja(udLinea, aj) && u.ValorMoneda(cel(C::Coeficiente)).isZero() && u.ValorMoneda(cel(C::Ancho)).isZero()
            && espesorTal > Currency() && !aj.M2.isEmpty() && sameText(udPrecio, aj.M2)) {
            V = V * espesorTal;
        } else {
            QString mensaje;
            // A failed conversion leaves before Importe is written, so the cell keeps its earlier
            // price. The message is held back while a detail is being loaded, but mHayError is set
            // either way, and the caller can tell from it or from the false result.
            if (!Conversion(V, Normaliza(udPrecio.trimmed(), aj), Normaliza(unidad, aj), m, aj, mensaje)) {
                mHayError = true;
                if (!mCargandoDetalle)
                    msgBox(mensaje, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al operador"));
                return false;
            }
            V = ReglaPiezaC(V, udLinea, m, aj);
        }
        pon(C::Importe, platform::number::cellText(V));
        // This path yields no operator and coefficient with which to carry the old price with VAT
        // along, so the tail must work it out again from the new net.
        recalculaConIva = true;
    } else {
        const QString base = cel(C::UnidadBase).trimmed();
        const QString ultima = cel(C::UnidadCalculada).trimmed();
        QString desde;
        // Decides which unit the present price is in. With base KG and the line changed to CJ, the
        // start is KG; if UnidadCalculada already says CJ, the price is done and the routine
        // leaves. Going back from CJ to KG, the start is CJ. UnidadCalculada is only read here: it
        // must hold the new unit before the line is calculated again, or the coefficient would be
        // applied twice.
        if (!sameText(unidad, base)) {
            if (sameText(unidad, ultima))
                return true;
            desde = base;
        } else if (!ultima.isEmpty() && !sameText(ultima, unidad)) {
            desde = ultima;
        }
        if (!desde.isEmpty() || !sameText(unidad, base)) {
            QString operador;
            double coeficiente = 0;
            bool sinUnidad = false;
            bool huboError = false;
            const bool hay = Stock::IdArticuloTieneEquivalencias(s, cel(C::Codigo).trimmed(), cel(C::Unidad), operador,
                                                                 desde, coeficiente, sinUnidad, &huboError);
            // Without an equivalence the coefficient goes back to the neutral "1" and "*", so no
            // factor from an earlier unit stays on the line. Price and cost are left as they were.
            if (!hay || huboError) {
                pon(C::Coeficiente, QStringLiteral("1"));
                pon(C::TipoCoeficiente, QStringLiteral("*"));
                mHayError = true;
                msgBox(QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base"), mb::OkOnly);
                return false;
            }
            // Price and cost are carried with the same operator and coefficient, so the margin
            // between them stays in one unit. The pair is also kept for the tail, which may have
            // to carry the list's price with VAT in the same way.
            pon(C::Coeficiente, platform::number::cellText(coeficiente));
            pon(C::TipoCoeficiente, operador);
            pon(C::Importe, platform::number::cellText(Stock::AplicaCoeficienteImporte(u.ValorMoneda(cel(C::Importe)), operador, coeficiente)));
            pon(C::Costo, platform::number::cellText(Stock::AplicaCoeficienteImporte(u.ValorMoneda(cel(C::Costo)), operador, coeficiente)));
            operadorAplicado = operador;
            coeficienteAplicado = coeficiente;
        } else {
            // Plain path: the line stays in the article's own unit. The price is
            // netted at the line's own rate; the general rate only stands in for
            // a rate not yet set.
            double tasa = u.ValorDoble(cel(C::TasaIva).trimmed());
            if (tasa == 0)
                tasa = u.ValorDoble(mTasaIVAGeneral);
            const Currency precio = u.ValorMoneda(cel(C::Importe));
            // ImporteSinIvaDeLinea may change the letter it is given to "B". It gets a copy, so
            // that the test on letra below still sees the letter of the two VAT conditions.
            QString letraNeto = letra;
            const Currency neto = ImporteSinIvaDeLinea(*this, tot, precio, letraNeto, false, false, tasa);
            pon(C::Importe, platform::number::cellText(precio));
            pon(C::PrecioOriginal, platform::number::cellText(precio));
            pon(C::PrecioSinIva, platform::number::cellText(neto));
            pon(C::Coeficiente, QStringLiteral("1"));
            pon(C::TipoCoeficiente, QStringLiteral("*"));
            if (cel(C::ListaConIva) == QLatin1String("-1") && cel(C::Exento) != QLatin1String("-1")
                && !sameText(letra, QStringLiteral("B")) && !u.ValorMoneda(cel(C::PrecioConIva)).isZero()) {
                // the list's own price with VAT stays
            } else {
                pon(C::PrecioConIva, platform::number::cellText(tot.ImporteConIva(neto, tasa)));
            }
            return colaDeLinea(*this);
        }
    }

    // Line tail.
    if (u.ValorDoble(cel(C::TasaIva).trimmed()) == 0)
        pon(C::TasaIva, mTasaIVAGeneral);
    // Importe is formatted first and then read back from the cell, so the net and the price with
    // VAT are worked out from the figure the line shows.
    pon(C::Importe, formatea(s.configuracion(), cel(C::Importe)));
    const bool exento = cel(C::Exento).trimmed() != QLatin1String("0") && vb::Val(cel(C::Exento)) != 0;
    const double tasa = u.ValorDoble(cel(C::TasaIva));
    QString letraNeto = letra;
    const Currency neto = ImporteSinIvaDeLinea(*this, tot, u.ValorMoneda(cel(C::Importe)), letraNeto, exento,
                                               pantalla.ChkInsumosExentos, tasa);
    pon(C::PrecioSinIva, platform::number::cellText(neto));
    // An exempt line carries no VAT, so both prices are the net one. Under letter B, Importe
    // already includes VAT and is copied as it stands. For other letters the tax is added to the
    // net, unless the list's own price with VAT has to be kept.
    if (cel(C::Exento) == QLatin1String("-1")) {
        pon(C::PrecioConIva, formatea(s.configuracion(), cel(C::PrecioSinIva)));
    } else if (sameText(letra, QStringLiteral("B"))) {
        pon(C::PrecioConIva, cel(C::Importe));
    } else if (cel(C::ListaConIva) != QLatin1String("-1")) {
        pon(C::PrecioConIva, formatea(s.configuracion(), platform::number::cellText(tot.ImporteConIva(neto, tasa))));
    } else {
        // The list price includes VAT: the line keeps the list's price with
        // VAT (in the line's unit), which the line totalling reads as the
        // unit price of a B line.
        const Currency conIva = u.ValorMoneda(cel(C::PrecioConIva));
        // The list's price is rebuilt from the net only after a timber conversion or when the cell
        // holds zero. After a change of unit it is multiplied or divided like Importe; with
        // neither, the cell is not touched.
        if (recalculaConIva || conIva.isZero())
            pon(C::PrecioConIva, formatea(s.configuracion(), platform::number::cellText(tot.ImporteConIva(neto, tasa))));
        else if (!operadorAplicado.isEmpty())
            pon(C::PrecioConIva,
                formatea(s.configuracion(), platform::number::cellText(Stock::AplicaCoeficienteImporte(conIva, operadorAplicado, coeficienteAplicado))));
    }
    return colaDeLinea(*this);
}

namespace {

void refrescaTotal(ComprobanteVenta& cv)
{
    clsTotales& tot = totalesDe(cv);
    // Totals the three grids at once, whether or not a pass is under way. It must stay apart from
    // RefrescaTotalCorriente, because Cierra calls it while its own pass is still linked to the
    // voucher.
    const Currency total = tot.ObtieneImporte(
        &cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3, cv.texto(QStringLiteral("CONDICIONIVA")),
        cv.texto(QStringLiteral("LETRA")), cv.texto(QStringLiteral("RETIBR_IdRetencion")),
        cv.texto(QStringLiteral("RETIVA_IdRetencion")), cv.pantalla.ChkServiciosExentos, cv.pantalla.ChkInsumosExentos,
        cv.pantalla.ChkOtrosExentos);
    tot.MuestraImporte(total.toString(), &cv.barraEstado(), &cv.pantalla.LblTotal);
    cv.totalCambiado();
}

} // namespace

void ComprobanteVenta::RefrescaTotalCorriente()
{
    // The note goes to the outermost deferring pass, even when an inner one is running, because
    // that is the one whose Cierra acts on it. A pass that only remembers is not found here, so
    // its lines total at once.
    if (PasadaDeReprecio* p = PasadaDeReprecio::QueDifiere(*this)) {
        p->TotalDebido();
        return;
    }
    refrescaTotal(*this);
}

// The passes of a voucher form a chain through anterior_. Whether this is the outermost deferring
// one is decided before it joins the chain; afterwards QueDifiere would find this very pass and
// the answer would be false. A deferring pass inside one that only remembers still counts as
// outermost and settles its own work.
PasadaDeReprecio::PasadaDeReprecio(ComprobanteVenta& cv, bool Difiere)
    : cv_(cv), anterior_(cv.pasadaEnCurso_), difiere_(Difiere), exterior_(Difiere && QueDifiere(cv) == nullptr)
{
    cv.pasadaEnCurso_ = this;
}

// Only unlinks the pass; whatever is still due is dropped unless Cierra ran before. Passes must
// end in the reverse order of their creation, as local objects do, or the chain would point at one
// that is gone.
PasadaDeReprecio::~PasadaDeReprecio() { cv_.pasadaEnCurso_ = anterior_; }

PasadaDeReprecio* PasadaDeReprecio::Exterior(const ComprobanteVenta& cv, bool SoloLasQueDifieren)
{
    PasadaDeReprecio* exterior = nullptr;
    // The walk goes from the innermost pass outwards and keeps overwriting the result, so the last
    // match is the outermost. With a deferring pass inside a remembering one, EnCurso gives the
    // outer and QueDifiere the inner.
    for (PasadaDeReprecio* p = cv.pasadaEnCurso_; p; p = p->anterior_)
        if (p->difiere_ || !SoloLasQueDifieren)
            exterior = p;
    return exterior;
}

// The outermost pass of either kind is the one that holds the remembered reads, so what a nested
// pass learns is still there for the lines after it.
PasadaDeReprecio* PasadaDeReprecio::EnCurso(const ComprobanteVenta& cv) { return Exterior(cv, false); }

// The outermost deferring pass: the one that settles.
PasadaDeReprecio* PasadaDeReprecio::QueDifiere(const ComprobanteVenta& cv) { return Exterior(cv, true); }

QStringList PasadaDeReprecio::ClavesDeLaGrilla() const
{
    const CorvPrint2::Utiles& u = cv_.utiles();
    const platform::FlexGridModel& g = cv_.MSFlexGrid2;
    QSet<QString> vistos;
    QStringList claves;
    // Row 0 holds no article and is passed over, as are rows without a code. Two rows whose codes
    // take the same key form give one entry, and the list keeps the order in which the codes first
    // appear.
    for (int r = 1; r < g.Rows(); ++r) {
        const QString codigo = g.TextMatrix(r, C::Codigo).trimmed();
        if (codigo.isEmpty())
            continue;
        const QString clave = u.FormatoCodigo(codigo, 25);
        if (vistos.contains(clave))
            continue;
        vistos.insert(clave);
        claves << clave;
    }
    return claves;
}

namespace {

std::shared_ptr<platform::db::Recordset> abreEnLaPasada(DB_Dll& d, const QString& sql, int cursor)
{
    // A database error becomes a null result with no message. The batch reads are only a shortcut,
    // so their failure must not stop the voucher.
    try {
        auto rs = std::make_shared<platform::db::Recordset>();
        rs->Open(d.SS_TSinonimos(sql), d.gCnn, cursor, platform::db::ado::adLockReadOnly);
        return rs;
    } catch (const platform::VbError&) {
        return nullptr;
    }
}

} // namespace

bool PasadaDeReprecio::LeeDeUnaVez(Session& s, const QString& sql, const std::function<void(platform::db::Recordset&)>& fila)
{
    const auto rs = abreEnLaPasada(s.gDB(), sql, platform::db::ado::adOpenForwardOnly);
    if (!rs)
        return false;
    // The handler covers the row function too, so a VbError thrown by fila also gives false. Rows
    // handed over before the error have already been processed; on false the caller must not take
    // what it gathered as the full answer.
    try {
        for (; !rs->Eof(); rs->MoveNext())
            fila(*rs);
        rs->Close();
        return true;
    } catch (const platform::VbError&) {
        return false;
    }
}

std::shared_ptr<platform::db::Recordset> PasadaDeReprecio::LeeYConserva(Session& s, const QString& sql)
{
    // Static: the lines visit the rows in any order.
    return abreEnLaPasada(s.gDB(), sql, platform::db::ado::adOpenStatic);
}

QString PasadaDeReprecio::FormaComparable(const QString& texto)
{
    // Only blanks at the end are dropped; leading ones still tell two codes apart. "AB1  " gives
    // "ab1".
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == u' ')
        --n;
    // Codes are mostly plain ASCII: folding is then lowering the letters, and
    // there is nothing to decompose or leave out.
    bool ascii = true;
    for (qsizetype i = 0; ascii && i < n; ++i)
        ascii = texto.at(i).unicode() < 0x80;
    if (ascii) {
        QString forma = texto.left(n);
        for (QChar& c : forma)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return forma;
    }
    // Decomposing splits an accented letter into its base letter and a mark, and the loop then
    // leaves the mark out: "Ñandú" gives "nandu". Plain ASCII text would come out of this path the
    // same as from the shortcut above.
    const QString plegado = texto.left(n).toCaseFolded().normalized(QString::NormalizationForm_D);
    QString forma;
    forma.reserve(plegado.size());
    for (const QChar c : plegado)
        if (c.category() != QChar::Mark_NonSpacing)
            forma.append(c);
    return forma;
}

void PasadaDeReprecio::RegistroDebido(const QString& tipo, const QString& clave)
{
    // One entry is held per pass, so a later line replaces the type and key of an earlier one. If
    // the total is not due, its text is taken now, since later changes must not alter it;
    // otherwise Cierra reads it after the final sum.
    registroDebido_ = true;
    tipo_ = tipo;
    clave_ = clave;
    registroConTotalFinal_ = totalDebido_;
    if (!registroConTotalFinal_)
        textoRegistro_ = cv_.mTotales ? cv_.mTotales->mTotal.toString() : QStringLiteral("0");
}

void PasadaDeReprecio::RechazoTrasReprecio(int fila, const std::vector<QString>& filaAntes)
{
    // An entry that already has its text fixed is right as it stands. Only one waiting for the
    // final total would otherwise record the refused line's new price.
    if (!registroDebido_ || !registroConTotalFinal_)
        return;
    platform::FlexGridModel& g = cv_.MSFlexGrid2;
    const int columnas = std::min<int>(g.Cols(), int(filaAntes.size()));
    std::vector<QString> repreciada;
    repreciada.reserve(std::size_t(columnas));
    // The totals are computed from the grid itself, so the row is given back its old cells for one
    // calculation and then its repriced ones. Stopping at the shorter of the two widths keeps both
    // loops within the saved row and the grid.
    for (int c = 0; c < columnas; ++c) {
        repreciada.push_back(g.TextMatrix(fila, c));
        g.setTextMatrix(fila, c, filaAntes[std::size_t(c)]);
    }
    clsTotales& tot = totalesDe(cv_);
    textoRegistro_ = tot.ObtieneImporte(&cv_.MSFlexGrid1, &cv_.MSFlexGrid2, &cv_.MSFlexGrid3,
                                        cv_.texto(QStringLiteral("CONDICIONIVA")), cv_.texto(QStringLiteral("LETRA")),
                                        cv_.texto(QStringLiteral("RETIBR_IdRetencion")),
                                        cv_.texto(QStringLiteral("RETIVA_IdRetencion")), cv_.pantalla.ChkServiciosExentos,
                                        cv_.pantalla.ChkInsumosExentos, cv_.pantalla.ChkOtrosExentos)
                         .toString();
    // From here Cierra logs the text just taken. If the line went from 100 to 120 and was refused,
    // the log gets the total with 100 while the screen gets the one with 120.
    registroConTotalFinal_ = false;
    for (int c = 0; c < columnas; ++c)
        g.setTextMatrix(fila, c, repreciada[std::size_t(c)]);
    // The grid is back as the refusal left it: its total is due again.
    totalDebido_ = true;
}

void PasadaDeReprecio::Cierra()
{
    // An inner pass leaves everything to the outer one. The order below matters: the total is
    // computed first because the log entry may need it. Each flag is cleared before its action, so
    // a second call does not repeat the work.
    if (!exterior_)
        return;
    if (totalDebido_) {
        totalDebido_ = false;
        refrescaTotal(cv_);
    }
    if (relacionDebida_) {
        relacionDebida_ = false;
        cv_.VerRelacion();
    }
    if (registroDebido_) {
        registroDebido_ = false;
        QString texto = !registroConTotalFinal_ ? textoRegistro_
                        : cv_.mTotales          ? cv_.mTotales->mTotal.toString()
                                                : QStringLiteral("0");
        ModGlobal::RegistraIngresoComprobante(cv_.sesion(), tipo_, clave_, texto, false, false);
    }
}

void ComprobanteVenta::AsignaRSArtic(platform::db::Recordset& LrcsTemp)
{
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const auto pon = [&](int c, const QString& t) { g.setTextMatrix(r, c, t); };
    const auto campo = [&](const QString& n) { return textoCampo(u, LrcsTemp, n); };

    // A newly loaded article starts in its own unit, so a coefficient left in the row from another
    // article must go.
    pon(C::Coeficiente, QStringLiteral("1"));
    pon(C::TipoCoeficiente, QStringLiteral("*"));
    pon(40, campo(QStringLiteral("Impuestos")));
    pon(C::Exento, bandera(u, LrcsTemp, QStringLiteral("exento")));
    ExentoPorLey(r, campo(QStringLiteral("procedencia")), texto(QStringLiteral("CONDICIONIVA")).trimmed());
    pon(19, bandera(u, LrcsTemp, QStringLiteral("UsaSerie")));
    pon(20, bandera(u, LrcsTemp, QStringLiteral("UsaLote")));
    pon(46, bandera(u, LrcsTemp, QStringLiteral("Perecedero")));
    pon(61, bandera(u, LrcsTemp, QStringLiteral("UsaTalle")));
    pon(25, campo(QStringLiteral("idRubro")).trimmed());
    pon(24, campo(QStringLiteral("idTipo")).trimmed());
    pon(39, campo(QStringLiteral("CuentaContable")).trimmed());
    pon(C::CodigoBarra, campo(QStringLiteral("CodigoBarra")).trimmed());
    pon(72, platform::number::cellText(u.ValorDoble(campo(QStringLiteral("PuntoMaximo")))));
    pon(71, platform::number::cellText(u.ValorDoble(campo(QStringLiteral("PuntoPedido")))));
    // Comes from the row, not from the record, so the line's deposit has to be filled before this
    // routine is called.
    pon(73, g.TextMatrix(r, C::Deposito));
    pon(C::Familia, campo(QStringLiteral("IdFamilia")).trimmed());
    pon(88, mEnComodato ? QStringLiteral("1") : QStringLiteral("0"));
    QString moneda = campo(QStringLiteral("Moneda"));
    pon(C::MonedaCosto, moneda);
    // The rate starts at 1 so that the product further down leaves a cost in the local currency
    // unchanged. A foreign cost of 10 at a rate of 350 becomes 3500.
    pon(C::CotizacionCosto, QStringLiteral("1"));
    const QString costo = campo(QStringLiteral("Costo")).trimmed();
    pon(C::Costo, costo);
    pon(C::Pesable, bandera(u, LrcsTemp, QStringLiteral("Pesable")));

    // A cost without a currency is in the local one.
    if (mMonedaCpte.trimmed() == QLatin1String("1") && !moneda.trimmed().isEmpty() && vb::Val(moneda) != 1) {
        QString fecha = texto(QStringLiteral("Fecha"));
        bool leida = true;
        const Currency cotizacion = ModGlobal::ObtieneCotizacion(sesion(), moneda, fecha, &leida);
        // The routine returns nothing, so mHayError is the caller's only sign of this failure. It
        // leaves before ValidaFamilia, with cost and rate both at 0.
        if (!leida || cotizacion.isZero()) {
            // A cost at rate 0 would value the line at nothing.
            pon(C::Costo, QStringLiteral("0"));
            pon(C::CotizacionCosto, QStringLiteral("0"));
            mHayError = true;
            if (!mCargandoDetalle)
                msgBox(QStringLiteral("No se encontro la cotizacion de la moneda %1 al %2: no se puede valorizar el costo del articulo")
                             .arg(moneda.trimmed(), fecha),
                         mb::OkOnly + mb::Critical, QStringLiteral("Aviso al operador"));
            return;
        }
        pon(C::CotizacionCosto, platform::number::cellText(cotizacion));
    }
    const Currency costoMoneda = costo.isEmpty() ? Currency() : u.ValorMoneda(costo);
    pon(C::Costo, platform::number::cellText((u.ValorMoneda(g.TextMatrix(r, C::CotizacionCosto)) * costoMoneda)));

    ValidaFamilia();
}

void ComprobanteVenta::EspecialPDV(double CantidadEsp)
{
    // Zero stands for no special quantity, and the line keeps its own. Otherwise the edit box and
    // the cell get the same text, so that neither can later overwrite the other with an old value.
    if (CantidadEsp == 0)
        return;
    const QString t = platform::number::cellText(CantidadEsp);
    TxtAux2.Text = t;
    MSFlexGrid2.setTextMatrix(MSFlexGrid2.Row(), C::Cantidad, t);
}

void ComprobanteVenta::RestaNegativo(int Fila)
{
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    // Refuses heading rows and rows outside the grid, so Fila may be any number.
    if (Fila < g.FixedRows() || Fila >= g.Rows())
        return;
    const QString articulo = g.TextMatrix(Fila, C::Codigo).trimmed();
    double resto = u.ValorDoble(g.TextMatrix(Fila, C::Cantidad));
    if (!(resto < 0))
        return;
    // Uses up the negative quantity against the article's positive rows, from the top. With -5 in
    // Fila and rows of 3 and 4, the first drops to 0 and leaves -2, the second drops to 2 and
    // leaves 0. With only the row of 3, Fila ends at -2. Rows used up stay in the grid with
    // quantity 0.
    for (int i = 1; i < g.Rows(); ++i) {
        if (i == Fila || !sameText(g.TextMatrix(i, C::Codigo).trimmed(), articulo))
            continue;
        const double q = u.ValorDoble(g.TextMatrix(i, C::Cantidad));
        if (!(q > 0) || resto == 0)
            continue;
        double nueva = resto + q;
        if (nueva < 0)
            nueva = 0;
        if (Currency::fromDouble(q).toDouble() > std::fabs(resto))
            resto = 0;
        else
            resto = -(std::fabs(resto) - q);
        g.setTextMatrix(i, C::Cantidad, platform::number::cellText(nueva));
    }
    g.setTextMatrix(Fila, C::Cantidad, platform::number::cellText(resto));
}

QString LetraDeLinea(const QString& CondivaEmpresa, const QString& CondivaCliente)
{
    return ast::ObtieneLetraComprobante(CondivaEmpresa, CondivaCliente);
}

Currency ImporteSinIvaDeLinea(ComprobanteVenta& cv, clsTotales& t, Currency Importe, QString& letra, bool exento,
                              bool ClienteExento, double Alic)
{
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(cv);
    if (!pasada || !pasada->alicuotasLeidas_) {
        // Outside a pass, and for the first line of one, the totals object does the work. Its
        // general rate can be copied only after this call, which is what reads it.
        const Currency neto = t.ImporteSinIvaSegunLetra(Importe, letra, exento, ClienteExento, Alic);
        if (pasada) {
            pasada->alicuotaGeneral_ = t.gAlicIVA;
            pasada->alicuotasLeidas_ = true;
        }
        return neto;
    }
    // The same steps as the totals object's, on the rates read at the pass's first line.
    const double a = Alic == 0 ? pasada->alicuotaGeneral_ : Alic;
    const auto es = [&](const char* l) { return letra.compare(QLatin1String(l), Qt::CaseInsensitive) == 0; };
    // The letter is changed in the caller's own variable, so callers that need the original pass a
    // copy. Without final prices, 121 under letter A comes back as 121, while under letter B it
    // goes through ImporteSinAlicIva at rate a.
    if (!es("C") && !es("B") && t.PreciosFinales())
        letra = QStringLiteral("B");
    if ((es("B") || es("C")) && !exento && (!ClienteExento || t.PreciosFinales()))
        return t.ImporteSinAlicIva(Importe, a);
    return Importe;
}

// The statement of the price look-up with the grid's codes for its one code.
// A row is handed to a line only when no other row of the read has the same
// comparable form of its code, so that the look-up could not find another one;
// the line then finds it by its code as stored.
const PasadaDeReprecio::PreciosDeLista& PasadaDeReprecio::PreciosDeLaGrilla(const QString& IdLista,
                                                                            const QString& TipoLista)
{
    const CorvPrint2::Utiles& u = cv_.utiles();
    const QString lista = u.FormatoCodigo(IdLista, 4);
    const QString clave = lista + QChar(0x1F) + TipoLista;
    auto it = preciosDeLaGrilla_.constFind(clave);
    if (it != preciosDeLaGrilla_.constEnd())
        return *it;
    // The entry is created before the read, so a failed read or a grid with too few codes is
    // remembered as empty and not tried again for each line. The reference points into the hash,
    // which may move its entries as it grows: use it before asking for another list.
    PreciosDeLista& leidas = preciosDeLaGrilla_[clave];
    const QStringList codigos = ClavesDeLaGrilla();
    // With a single code, a batch read would save nothing over the line's own look-up.
    if (codigos.size() < 2)
        return leidas;
    leidas.filas = PasadaDeReprecio::LeeYConserva(cv_.sesion(),
        QStringLiteral("SELECT * FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '") + DB_Dll::SQLTexto(lista)
        + QStringLiteral("' AND TIPOLISTA = '") + DB_Dll::SQLTexto(TipoLista) + QStringLiteral("' AND IDARTICULO IN (")
        + ModGlobal::ListaDeLiterales(codigos) + QStringLiteral(")"));
    if (!leidas.filas)
        return leidas;
    platform::db::Recordset& rs = *leidas.filas;
    try {
        const int columna = rs.fieldIndex(QStringLiteral("IDARTICULO"));
        if (columna < 0)
            return leidas;
        // Forms are counted over all the rows before one is accepted, because a clash may turn up
        // further down. "ab1" and "AB1 " share the form "ab1", so neither gets a position and
        // their lines ask for themselves. A code that is not text is counted too, but never
        // offered.
        QHash<QString, int> porForma;
        struct Fila {
            QString codigo, forma;
            long posicion;
        };
        std::vector<Fila> filas;
        for (long posicion = 1; !rs.Eof(); rs.MoveNext(), ++posicion) {
            const platform::Variant v = rs.Fields(columna).Value();
            const QString codigo = v.isString() ? v.stringRef() : QString();
            QString forma = PasadaDeReprecio::FormaComparable(codigo);
            ++porForma[forma];
            if (v.isString())
                filas.push_back({codigo, std::move(forma), posicion});
        }
        for (const Fila& f : filas)
            if (porForma.value(f.forma) == 1)
                leidas.posiciones.insert(f.codigo, f.posicion);
    } catch (const platform::VbError&) {
        // After an error the count of forms may be incomplete, so no row can be said to be the
        // only match. With no positions, every line falls back on its own look-up.
        leidas.posiciones.clear();
    }
    return leidas;
}

Currency PrecioListaDeLinea(ComprobanteVenta& cv, clsTotales& t, const QString& IdLista, std::int16_t& ClasePR,
                            const QString& CodArticulo, bool& TieneIVA, Currency& PrecioConIVA,
                            const QString& TipoLista, double TasaIVA, const QString& fechaClave, QString& FechaCPte,
                            double PorcRecargo, const QString& MonedaCpte, QString& CodArtPro, Currency& Precio_Lista,
                            double CantidadOferta, bool* PrecioEncontrado)
{
    Session& s = cv.sesion();
    CorvPrint2::Utiles& u = cv.utiles();
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(cv);
    const QString lista = IdLista.trimmed().isEmpty() ? QString() : u.FormatoCodigo(IdLista.trimmed(), 4);
    const QString articulo = u.FormatoCodigo(CodArticulo.trimmed(), 25);
    const bool recordable = pasada && !lista.isEmpty() && TipoLista == QLatin1String("V") && ClasePR >= 0
                            && ClasePR <= 8 && !s.configuracion().gUsaMultilesMonedas
                            && pasada->ArticulosEnLista().contains(articulo + QLatin1Char('|') + lista);
    QString clave;
    if (recordable) {
        // A number of the question stands in the key by its bits: the same bits, the same number.
        const auto bits = [](double x) { return QString::number(std::bit_cast<qint64>(x), 16); };
        // The key is built before the look-up because several of these arguments are also its
        // results and would have changed by then. TipoLista is left out since only "V" gets this
        // far. The separator keeps neighbouring texts from running together into the same key.
        clave = QStringList{lista,
                            QString::number(ClasePR),
                            articulo,
                            TieneIVA ? QStringLiteral("1") : QStringLiteral("0"),
                            QString::number(PrecioConIVA.raw()),
                            bits(TasaIVA),
                            fechaClave,
                            bits(PorcRecargo),
                            MonedaCpte,
                            bits(CantidadOferta)}
                    .join(QChar(0x1F));
        const auto it = pasada->Precios().constFind(clave);
        if (it != pasada->Precios().constEnd()) {
            t.UsaFilaLeida(nullptr);
            // The look-up answers through its reference arguments as well, so a remembered answer
            // has to fill in each of them. The found flag is true because only found prices are
            // stored.
            ClasePR = it->clase;
            TieneIVA = it->tieneIva;
            PrecioConIVA = it->precioConIva;
            FechaCPte = it->fecha;
            CodArtPro = it->codArtPro;
            Precio_Lista = it->precioLista;
            if (PrecioEncontrado)
                *PrecioEncontrado = true;
            return it->precio;
        }
    }
    if (pasada && !vb::Trim(IdLista).isEmpty()) {
        const PasadaDeReprecio::PreciosDeLista& filas = pasada->PreciosDeLaGrilla(IdLista, TipoLista);
        // Positions start at 1, so the default 0 means the batch has no certain row for this code.
        // The row is handed over before ImporteLista runs; otherwise that call searches by itself.
        const long posicion = filas.posiciones.value(u.FormatoCodigo(vb::Trim(CodArticulo), 25), 0);
        if (posicion > 0)
            t.UsaFilaDeLista(filas.filas.get(), posicion);
    }
    bool encontrado = true;
    const Currency precio = t.ImporteLista(IdLista, ClasePR, CodArticulo, TieneIVA, PrecioConIVA, TipoLista, TasaIVA,
                                           FechaCPte, PorcRecargo, MonedaCpte, CodArtPro, Precio_Lista, false, nullptr,
                                           false, CantidadOferta, &encontrado);
    if (PrecioEncontrado)
        *PrecioEncontrado = encontrado;
    // Stores the arguments as the look-up left them, under the key of how they came in. A price
    // not found is not stored, so the next line with the same question looks again.
    if (recordable && encontrado)
        pasada->Precios().insert(clave, {precio, ClasePR, TieneIVA, PrecioConIVA, FechaCPte, CodArtPro, Precio_Lista});
    return precio;
}

} // namespace ventas
