/*
 * Turns a sale held by a voucher form into a JSON text, and such a text back into a form. toma
 * gathers the boxes, flags, three grids, delivery-note quantities, totals and, if there is one,
 * the payment screen; DevuelveVentaImpresa writes the same parts back under the same keys. Three
 * macro lists name the plain members, and each list is expanded once for writing and once for
 * reading, so both directions cover the same names. The printer's figures travel in the same text
 * under a key of their own, which the restore does not read. EsLaVentaImpresa compares two sales
 * through a reduced view of that JSON rather than the whole text.
 */
#include "sales/save/venta_impresa.h"

#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"
#include "totals/cls_totales.h"
#include "totals/pantalla_totales.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace ventas {

using platform::Currency;

namespace {

// An amount as its exact ten-thousandths, so that nothing is rounded on the way.
QJsonValue valor(const Currency& c) { return QString::number(c.raw()); }
// The member's own type picks the overload when a macro list is expanded, so a listed member needs
// both a valor and a lee for its type.
QJsonValue valor(const QString& t) { return t; }
QJsonValue valor(bool b) { return b; }
QJsonValue valor(double d) { return d; }
QJsonValue valor(int i) { return i; }

// Undoes valor: the text holds ten-thousandths, so 12.34 is kept as "123400" and comes back
// through fromRaw without passing through a double. Text that is no whole number gives 0.
void lee(const QJsonValue& v, Currency& c) { c = Currency::fromRaw(v.toString().toLongLong()); }
// In this and the other overloads a key absent from the text arrives as an undefined value and
// reads as empty, false or 0. The member is overwritten with that default; it does not keep what
// it had.
void lee(const QJsonValue& v, QString& t) { t = v.toString(); }
void lee(const QJsonValue& v, bool& b) { b = v.toBool(); }
void lee(const QJsonValue& v, double& d) { d = v.toDouble(); }
void lee(const QJsonValue& v, int& i) { i = v.toInt(); }

// The voucher's flags and values its save reads besides the boxes and grids.
#define VENTA_IMPRESA_FORM(X)                                                                                        \
    X(mRemitosConsolidados) X(mRepartoDeRemito) X(mCuentaEsProveedor) X(mDetalleDeViaje) X(mDetalleCargado)          \
    X(mEsContado) X(mModificandoPedido) X(mFacturaNPPreparadas) X(mEsCpteInterno) X(mEsFacturaContado)               \
    X(mEsFacturaYRemito) X(mEsFacturaAnticipo) X(mEsRemitoTransporte) X(mEsProveedor) X(mCuentaYOrden)              \
    X(mEnComodato) X(mDevolucionEnComodato) X(mModificacionRemitos) X(mModificacionPedidos) X(mModoNCBonos)          \
    X(PEnControladorFiscal) X(mTieneImpresoraFiscal) X(mRobaIvaProforma) X(mPideOrdenDeCompraFC)                     \
    X(mAcotaLargoOCenFC) X(mUsaTipoArtEnDescripcion) X(mUsaFacturaProformaSinRegistracion) X(mPideDepositoEnCptes)   \
    X(mListaPreciosPorItem) X(PedidoParcial) X(FinalizarPedido) X(CreditoSoloAviso) X(EsCpteGenerado)                \
    X(mLugarEntrega) X(mFechaEntrega) X(mChoferEntrega) X(mFechaAnterior) X(mCuentaAnterior) X(mMonedaCpte)          \
    X(mUltimaLetra) X(mCondivaEmpresa) X(mCuentaCtroDist) X(mTasaIVAGeneral) X(mTCActual) X(mClaveCpteActual)        \
    X(mIdCpteActual) X(mCircuito) X(mTablaMotivos) X(mTablaCuentas) X(mTablaActiva) X(LblDestinoDefault)             \
    X(LblImputacion) X(mCuentaPrincipal) X(TPVCodigo) X(mUnegocioDestino) X(mNroAnticipo) X(mImporteAnticipo)        \
    X(mPorcDescuento1) X(mPorcDescuento2) X(mPorcDescuento3) X(mPorcDescuento4) X(mAlicuotaIVAOrigen)                \
    X(mDescuentoCuenta) X(mCotizacionCpte) X(CmbTCListIndex) X(CmbMonedaListIndex)

// The totals the composition reads, as the totals and payment screen left them.
#define VENTA_IMPRESA_TOTALES(X)                                                                                     \
    X(apTC) X(apCpte) X(mTotalCobrarComanda) X(mDescuento) X(mDescuento1) X(mDescuento2) X(mDescuento3)              \
    X(mImporteFCAnticipo) X(mImporteDescuento) X(mImporteDescuento1) X(mImporteDescuento2) X(mImporteDescuento3)     \
    X(mNetoNOGravadoInsumos) X(mNoTrasladarDtoACosto) X(mSubtotal) X(mAlicIVA) X(mAlicIVARec) X(mAlicIVA2)           \
    X(mAlicIVA3) X(mImporteIVA) X(mImporteIVARec) X(mImporteIVA2) X(mImporteIVA3) X(mImporteIVAInsumos)              \
    X(mImporteIVAOtros) X(mCtaPercepcionesOTRAS) X(mPercepcionIVA) X(mPercepcionOTRAS) X(mPercepcionIBrutos)         \
    X(mRetencionGanancias) X(mImpuestoInterno) X(mImpuestoITC) X(mNetoGravado) X(mNetoNoGravado) X(mTotal)           \
    X(mServiciosSinIVA) X(mRepuestosSinIVA) X(mOtrosSinIVA) X(mTotalM3) X(mTotalBL) X(mTotalKG) X(Aceptar)           \
    X(NoCalculaDescuentos) X(mNoMostrarMediosDePago) X(mEsProveedores) X(mEsModificacion) X(mEsFacturaContado)       \
    X(mTotalDebitos) X(mTotalCobrado) X(mTotalCreditos) X(mTotalDescuentos) X(mTotalRetGan) X(mTotalRetIB)          \
    X(mTotalRetIVA) X(mTotalRetOTRAS) X(mTotalAnticipo) X(mTienePagos) X(mImprimirRecibo) X(mPorcentajeRetGan)       \
    X(mPorcentajeRetIB) X(mPorcentajeRetIVA) X(MPorcRecargo) X(MPorcMDescuento1) X(MPorcMDescuento2)                 \
    X(MPorcMDescuento3) X(MPorcMDescuento4) X(MPorcMDescuento5) X(MImpMDescuento1) X(MImpMDescuento2)                \
    X(MImpMDescuento3) X(MImpMDescuento4) X(MImpMDescuento5) X(mOcultarTotales) X(mFechaCpte) X(gAlicIVA)            \
    X(gAlicIvaRec) X(gDevolucionProveedor) X(MpNombreEfectivo) X(MpNombreTarjeta) X(mCotizacion) X(mProveedor)       \
    X(mTc) X(mSucursal) X(mNumero) X(mLetra)

// The totals and payment screen's variables the save reads.
#define VENTA_IMPRESA_PANTALLA(X)                                                                                    \
    X(apTC) X(apCpte) X(pCondicionIVA) X(pIdPercepIVA) X(pIdPercepIB) X(pesModificacion) X(pTotalManual) X(pParcial) \
    X(pImpuestoInterno) X(pimpuestoITC) X(pNetoGravado) X(pNetoNoGravado) X(pNetoGravado1) X(pNetoGravado2)          \
    X(pNetoGravado3) X(pAlicIVA) X(pAlicIVA2) X(pAlicIVA3) X(pAlicIVARec) X(pImporteIVA) X(pImporteIVARec)          \
    X(pImporteIVA2) X(pImporteIVA3) X(pImporteFCAnticipo) X(pDescuento) X(pDescuento1) X(pDescuento2) X(pDescuento3) \
    X(pServiciosSinIVA) X(pRepuestosSinIVA) X(pOtrosSinIVA) X(pNoHabilitarMediosDePago) X(pEsProveedores)            \
    X(pEsFacturaContado) X(pTieneTasaIVADiferencial) X(pImporteIvaServicios) X(pNetoGravadoServicios)                \
    X(pNetoNOGravadoServicios) X(pImporteIvaInsumos) X(pNetoGravadoInsumos) X(pNetoNOGravadoInsumos)                 \
    X(pImporteIvaOtrosC) X(pNetoGravadoOtrosC) X(pNetoNOGravadoOtrosC) X(pTotalCobrarComanda) X(pCotizacion)         \
    X(pPercepcionIVA) X(pPercepcionIBrutos) X(pTotal) X(pPreciosConIva) X(pBrutoGravado1) X(pBrutoGravado2)          \
    X(pBrutoGravado3) X(YaPaso) X(TcCtrol) X(pAcepto) X(pCargoMediosDePago) X(pImprimirRecibo) X(pImporteDescuento)  \
    X(pImporteDescuento1) X(pImporteDescuento2) X(pImporteDescuento3) X(pSubtotal) X(pCtaPercepcionesOtras)          \
    X(pPercepcionOTRAS) X(mTotalRetGan) X(mTotalRetIB) X(mTotalRetIVA) X(mTotalRetOTRAS) X(PorcMDescuento1)          \
    X(PorcMDescuento2) X(PorcMDescuento3) X(PorcMDescuento4) X(PorcMDescuento5) X(ImpMDescuento1) X(ImpMDescuento2)  \
    X(ImpMDescuento3) X(ImpMDescuento4) X(ImpMDescuento5) X(MpNombreEfectivo)

// Also used for the printer's figures, so the "totales" and "impresora" objects have the same
// shape and ponCifras can read either.
QJsonObject cifras(const clsTotales& t)
{
    QJsonObject o;
// The member's name becomes the JSON key. Renaming a member in the list therefore changes the key,
// and a text stored under the old name would give the default for it.
#define TOMA(n) o[QStringLiteral(#n)] = valor(t.n);
    VENTA_IMPRESA_TOTALES(TOMA)
#undef TOMA
    return o;
}

// Overwrites the members named in the list and leaves the rest of t alone, the payment screen
// included.
void ponCifras(const QJsonObject& o, clsTotales& t)
{
#define LEE(n) lee(o[QStringLiteral(#n)], t.n);
    VENTA_IMPRESA_TOTALES(LEE)
#undef LEE
}

// Keeps sizes, fixed counts and cell texts, nothing of the grid's looks. A grid of 3 rows by 2
// columns with one fixed row gives filas 3, columnas 2, fijas 1 and three arrays of two texts; the
// heading row is among them.
QJsonObject grilla(const platform::FlexGridModel& g)
{
    QJsonObject o;
    o[QStringLiteral("filas")] = g.Rows();
    o[QStringLiteral("columnas")] = g.Cols();
    o[QStringLiteral("fijas")] = g.FixedRows();
    o[QStringLiteral("colFijas")] = g.FixedCols();
    QJsonArray celdas;
    for (int f = 0; f < g.Rows(); ++f) {
        QJsonArray fila;
        for (int c = 0; c < g.Cols(); ++c)
            fila.append(g.TextMatrix(f, c));
        celdas.append(fila);
    }
    o[QStringLiteral("celdas")] = celdas;
    return o;
}

void ponGrilla(platform::FlexGridModel& g, const QJsonObject& o)
{
    const int filas = o[QStringLiteral("filas")].toInt();
    const int columnas = o[QStringLiteral("columnas")].toInt();
    // The fixed counts go to 0 before the resize and are set again after it, so the counts of the
    // old grid never stand against a new size that may be smaller.
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setCols(columnas);
    g.setRows(filas);
    g.setFixedRows(o[QStringLiteral("fijas")].toInt());
    g.setFixedCols(o[QStringLiteral("colFijas")].toInt());
    const QJsonArray celdas = o[QStringLiteral("celdas")].toArray();
    // Bounded by the declared size and by what the arrays really hold: a short array leaves the
    // remaining cells as the resize left them, and surplus cells are ignored.
    for (int f = 0; f < filas && f < celdas.size(); ++f) {
        const QJsonArray fila = celdas[f].toArray();
        for (int c = 0; c < columnas && c < fila.size(); ++c)
            g.setTextMatrix(f, c, fila[c].toString());
    }
}

QJsonArray lista(const QStringList& l) { return QJsonArray::fromStringList(l); }
// A value that is missing or is no array gives an empty list.
QStringList deLista(const QJsonValue& v)
{
    QStringList l;
    for (const QJsonValue& e : v.toArray())
        l << e.toString();
    return l;
}

// What the cashier sees of a sale and can change: the customer, and each
// line's code, description, quantity, discount, price and total, in the grids'
// order. The save itself writes other cells and boxes (the concept, a code's
// padding) that the cashier never typed.
QJsonArray loQueSeVende(const QJsonObject& venta)
{
    // One set of column numbers per grid, in the order toma appends the grids; reordering either
    // one alone would compare the wrong cells. Of the boxes only CUENTA enters the result, so a
    // change in the totals, the payments or another box does not make two sales differ.
    static const std::vector<std::vector<int>> columnas = {{0, 1, 2, 3, 4}, {0, 1, 7, 11, 14, 15}, {0, 1, 2, 3}};
    QJsonArray r;
    r.append(venta[QStringLiteral("campos")].toObject()[QStringLiteral("CUENTA")].toString().trimmed());
    const QJsonArray grillas = venta[QStringLiteral("grillas")].toArray();
    for (qsizetype g = 0; g < grillas.size() && g < qsizetype(columnas.size()); ++g) {
        const QJsonObject o = grillas[g].toObject();
        const QJsonArray celdas = o[QStringLiteral("celdas")].toArray();
        // Starts after the fixed rows, so headings are not compared.
        for (qsizetype f = o[QStringLiteral("fijas")].toInt(); f < celdas.size(); ++f) {
            const QJsonArray fila = celdas[f].toArray();
            QStringList vista;
            bool algo = false;
            for (const int c : columnas[std::size_t(g)]) {
                // A column beyond the end of the row reads as empty text instead of failing.
                // Trimming keeps padding from counting as a change.
                const QString t = fila.at(c).toString().trimmed();
                algo = algo || !t.isEmpty();
                vista << t;
            }
            // A row blank in the columns looked at is left out, so spare empty rows do not matter,
            // while the order of the filled ones does. The grid's number leads the text: a row of
            // the first grid with A1, Aceite, 2, 50 and 100 becomes "0\|A1\|Aceite\|2\|50\|100",
            // and the same cells in the third grid could not pass for it.
            if (algo)
                r.append(QString::number(g) + u'|' + vista.join(u'|'));
        }
    }
    return r;
}

QJsonObject toma(ComprobanteVenta& form)
{
    QJsonObject o;
    QJsonObject campos;
    // Boxes are keyed by DataField, and those without one are not kept. If two share a DataField
    // the later one's text is stored, and the restore gives it to both.
    for (const CampoVenta& c : form.txtfields)
        if (!c.DataField.isEmpty())
            campos[c.DataField] = c.Text;
    o[QStringLiteral("campos")] = campos;
    o[QStringLiteral("reparto")] = form.txtReparto.Text;
    o[QStringLiteral("cmbTC")] = lista(form.CmbTC);
    o[QStringLiteral("cmbMoneda")] = lista(form.CmbMoneda);
    QJsonObject valores;
// Expanded over the form's members here; the values set after it are outside the list and need
// their own line both here and in DevuelveVentaImpresa.
#define TOMA(n) valores[QStringLiteral(#n)] = valor(form.n);
    VENTA_IMPRESA_FORM(TOMA)
#undef TOMA
    valores[QStringLiteral("mIdReparto")] = static_cast<int>(form.mIdReparto);
    valores[QStringLiteral("mIdRepartoOrigen")] = static_cast<int>(form.mIdRepartoOrigen);
    valores[QStringLiteral("ChkServiciosExentos")] = form.pantalla.ChkServiciosExentos;
    valores[QStringLiteral("ChkInsumosExentos")] = form.pantalla.ChkInsumosExentos;
    valores[QStringLiteral("ChkOtrosExentos")] = form.pantalla.ChkOtrosExentos;
    valores[QStringLiteral("lblTC")] = form.pantalla.lblTC;
    valores[QStringLiteral("lblDescVencimiento")] = form.pantalla.lblDescVencimiento;
    o[QStringLiteral("valores")] = valores;
    QJsonArray grillas;
    // The position in this array is the grid's only identity: the restore and loQueSeVende both go
    // by index.
    grillas.append(grilla(form.MSFlexGrid1));
    grillas.append(grilla(form.MSFlexGrid2));
    grillas.append(grilla(form.MSFlexGrid3));
    o[QStringLiteral("grillas")] = grillas;
    QJsonObject tomas;
    // Keyed by the delivery note's key, with one array of article, line and quantity per entry.
    // The line number goes as text, so its exact value does not depend on how JSON numbers are
    // held; the restore reads the three by position.
    for (const auto& [clave, lineas] : form.mCantidadesRemitos) {
        QJsonArray a;
        for (const TomaDeLinea& t : lineas)
            a.append(QJsonArray{t.articulo, QString::number(t.linea), t.cantidad});
        tomas[clave] = a;
    }
    o[QStringLiteral("tomasRemitos")] = tomas;

    clsTotales& t = form.totales();
    o[QStringLiteral("totales")] = cifras(t);
    // Without a payment screen both "pantallaTotales" and "pagos" are absent, and that absence
    // tells the restore to leave the voucher without one.
    if (t.FrmMvVTotales) {
        PantallaTotales& p = *t.FrmMvVTotales;
        QJsonObject pantalla;
// interno() reaches the value behind the screen's variable; the restore assigns through the same
// call.
#define TOMA(n) pantalla[QStringLiteral(#n)] = valor(p.n.interno());
        VENTA_IMPRESA_PANTALLA(TOMA)
#undef TOMA
        pantalla[QStringLiteral("MpNombreTarjeta")] = p.MpNombreTarjeta.interno().toText();
        // Asked through the virtual method and kept as text, because the screen that later stands
        // in for this one has only the answer to give.
        pantalla[QStringLiteral("ChkNoPasarACosto")] = p.ValorChkNoPasarACosto();
        o[QStringLiteral("pantallaTotales")] = pantalla;
        // This is the payment screen's own MSFlexGrid2, not the form's grid of the same name,
        // which is already in "grillas".
        o[QStringLiteral("pagos")] = grilla(p.MSFlexGrid2);
    }
    return o;
}

// The screen a voucher made for the booking keeps its payments on: it shows
// nothing and answers the box the save reads with the value it was taken with.
class PantallaDeLaVentaImpresa : public PantallaTotales {
public:
    // Holds "0" until the restore puts the taken answer here. The method below is virtual, so code
    // that knows only PantallaTotales gets this value too.
    QString noPasarACosto = QStringLiteral("0");
    QString ValorChkNoPasarACosto() const override { return noPasarACosto; }
};

} // namespace

QByteArray TomaVentaImpresa(ComprobanteVenta& form)
{
    return QJsonDocument(toma(form)).toJson(QJsonDocument::Compact);
}

// The form is filled step by step, not all at once. Text that is no JSON object is refused before
// anything is written, but the check on the grids comes after the boxes, lists and flags are set,
// so after a false answer the form must not be used as a sale.
bool DevuelveVentaImpresa(ComprobanteVenta& form, const QByteArray& venta, QString& error)
{
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(venta, &e);
    // Valid JSON is not enough: "[]" parses without error and is still refused, since the parts
    // are looked up by key.
    if (e.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("La venta anotada no se puede leer: ") + e.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    const QJsonObject campos = o[QStringLiteral("campos")].toObject();
    for (CampoVenta& c : form.txtfields)
        if (!c.DataField.isEmpty() && campos.contains(c.DataField))
            c.Text = campos[c.DataField].toString();
    form.txtReparto.Text = o[QStringLiteral("reparto")].toString();
    form.CmbTC = deLista(o[QStringLiteral("cmbTC")]);
    form.CmbMoneda = deLista(o[QStringLiteral("cmbMoneda")]);
    const QJsonObject valores = o[QStringLiteral("valores")].toObject();
#define LEE(n) lee(valores[QStringLiteral(#n)], form.n);
    VENTA_IMPRESA_FORM(LEE)
#undef LEE
    form.mIdReparto = valores[QStringLiteral("mIdReparto")].toInt();
    form.mIdRepartoOrigen = valores[QStringLiteral("mIdRepartoOrigen")].toInt();
    form.pantalla.ChkServiciosExentos = valores[QStringLiteral("ChkServiciosExentos")].toBool();
    form.pantalla.ChkInsumosExentos = valores[QStringLiteral("ChkInsumosExentos")].toBool();
    form.pantalla.ChkOtrosExentos = valores[QStringLiteral("ChkOtrosExentos")].toBool();
    form.pantalla.lblTC = valores[QStringLiteral("lblTC")].toString();
    form.pantalla.lblDescVencimiento = valores[QStringLiteral("lblDescVencimiento")].toString();
    const QJsonArray grillas = o[QStringLiteral("grillas")].toArray();
    // Exactly three are required because the next lines take them by index.
    if (grillas.size() != 3) {
        error = QStringLiteral("La venta anotada no tiene sus líneas.");
        return false;
    }
    ponGrilla(form.MSFlexGrid1, grillas[0].toObject());
    ponGrilla(form.MSFlexGrid2, grillas[1].toObject());
    ponGrilla(form.MSFlexGrid3, grillas[2].toObject());
    // Emptied first, because the entries are appended: quantities already on the form would
    // otherwise be added to those of the text.
    form.mCantidadesRemitos.clear();
    const QJsonObject tomas = o[QStringLiteral("tomasRemitos")].toObject();
    for (auto it = tomas.begin(); it != tomas.end(); ++it) {
        std::vector<TomaDeLinea>& lineas = form.mCantidadesRemitos[it.key()];
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonArray a = v.toArray();
            lineas.push_back({a[0].toString(), a[1].toString().toLongLong(), a[2].toDouble()});
        }
    }

    clsTotales& t = form.totales();
    ponCifras(o[QStringLiteral("totales")].toObject(), t);
    // Drops a payment screen the voucher may already have, so that a sale taken without one ends
    // without one.
    t.FrmMvVTotales.reset();
    if (o.contains(QStringLiteral("pantallaTotales"))) {
        // Filled while still local and handed to the totals at the end, which then own it.
        auto p = std::make_unique<PantallaDeLaVentaImpresa>();
        const QJsonObject pantalla = o[QStringLiteral("pantallaTotales")].toObject();
#define LEE(n) lee(pantalla[QStringLiteral(#n)], p->n.interno());
        VENTA_IMPRESA_PANTALLA(LEE)
#undef LEE
        p->MpNombreTarjeta.interno() = platform::Variant(pantalla[QStringLiteral("MpNombreTarjeta")].toString());
        p->noPasarACosto = pantalla[QStringLiteral("ChkNoPasarACosto")].toString();
        ponGrilla(p->MSFlexGrid2, o[QStringLiteral("pagos")].toObject());
        t.FrmMvVTotales = std::move(p);
    }
    return true;
}

// Adds the figures under "impresora" and leaves "totales" as it was; figures added earlier are
// replaced. The text given is not altered, so the caller has to keep the one returned.
QByteArray ConCifrasDeLaImpresora(const QByteArray& venta, const clsTotales& impresos)
{
    QJsonObject o = QJsonDocument::fromJson(venta).object();
    o[QStringLiteral("impresora")] = cifras(impresos);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool PonCifrasDeLaImpresora(const QByteArray& venta, clsTotales& t)
{
    // Text that cannot be parsed, or has no "impresora" object, ends as an empty object here, and
    // the function answers false before t is touched.
    const QJsonObject impresas = QJsonDocument::fromJson(venta).object().value(QStringLiteral("impresora")).toObject();
    if (impresas.isEmpty())
        return false;
    ponCifras(impresas, t);
    return true;
}

// The form is taken afresh with toma and both sides go through the same reduction, so only what
// loQueSeVende keeps is compared. Cells are compared as text: a quantity changed from 2 to 3 makes
// the sales differ, and so would "2" against "2.00". Unreadable text counts as a different sale.
bool EsLaVentaImpresa(ComprobanteVenta& form, const QByteArray& venta)
{
    const QJsonDocument doc = QJsonDocument::fromJson(venta);
    if (!doc.isObject())
        return false;
    return loQueSeVende(toma(form)) == loQueSeVende(doc.object());
}

} // namespace ventas
