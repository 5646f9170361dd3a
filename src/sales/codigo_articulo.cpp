#include "sales/codigo_articulo.h"

#include "common/sentencias_sql.h"
#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "common/grillas.h"
#include "common/formatos.h"
#include "common/registro_acciones.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/celdas_articulo.h"
#include "sales/equivalencias.h"
#include "sales/linea_articulo.h"
#include "sales/lista_precios.h"
#include "sales/precios_linea.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace ventas {

using platform::Currency;
namespace vb = platform::vb;
using platform::Variant;

namespace {

// Article grid columns this rule reads or writes.
constexpr int kCodigo = 0, kDescripcion = 1, kLista = 2, kEspesor = 3, kAncho = 4, kUnidad = 5, kDeposito = 6,
              kCantidad = 7, kLargo = 8, kUnidadEquiv = 9, kCantidadEquiv = 10, kUnidadPrecio = 12,
              kImporteUnidad = 13, kImporte = 14, kExento = 16, kPrecioSinIva = 17, kListaConIva = 26,
              kPrecioConIva = 27, kStockDisponible = 31, kTasaIva = 33, kUnidadBase = 41, kTasaRecargoIva = 45,
              kTipoArticulo = 59, kPresentacion = 60, kUnidadCalculada = 67, kCantidadBase = 74,
              kPesable = 76, kPrecioLista = 78, kPideMedidas = 83, kLargoAnterior = 84, kPercepcion = 98;

constexpr int kBlanco = 0xFFFFFF;
constexpr int kNegro = 0;

QString formateaDecimales(const ConfiguracionTienda& cfg, const QString& numero, int decimales)
{
    return ModGlobal::FormateaNumero(cfg, numero, Variant(decimales), false).toText();
}

QString textoDoble(double x) { return platform::number::cellText(x); }
QString textoMoneda(Currency x) { return platform::number::cellText(x); }

// Everything a refused code must leave as it was: the row (with the running
// total), the validated box, the quantity box and the line's coefficient.
struct EstadoPrevio {
    explicit EstadoPrevio(ComprobanteVenta& c, CampoVenta* control)
        : fila(c), control(control), texto(control ? control->Text : QString()), cantidad(c.TxtAux2.Text),
          coeficiente(c.mCoefEquivalencia)
    {
    }
    void Restaura(ComprobanteVenta& c)
    {
        fila.Restaura();
        if (control)
            control->Text = texto;
        c.TxtAux2.Text = cantidad;
        c.mCoefEquivalencia = coeficiente;
    }
    FilaArticuloGuardada fila;
    CampoVenta* control;
    QString texto, cantidad;
    std::int64_t coeficiente;
};

class Regla {
public:
    Regla(ComprobanteVenta& c, ValidacionCampo& v)
        : c_(c), v_(v), s_(c.sesion()), u_(s_.gObjUtil()), g_(c.MSFlexGrid2), previo_(c, v.control)
    {
    }

    FinRegla Ejecuta();

private:
    QString celda(int col) const { return g_.TextMatrix(g_.Row(), col); }
    void pon(int col, const QString& t) { g_.setTextMatrix(g_.Row(), col, t); }
    // The article's row, on its record: a row of the grid's articles read at once is
    // shared with the other lines, which move it to their own.
    platform::db::Recordset& fila()
    {
        if (posicion_ > 0)
            rs_->setAbsolutePosition(posicion_);
        return *rs_;
    }
    // Field names as literals: a line reads a score of them.
    QString campo(const QString& nombre) { return u_.SinNuloTexto(fila().Fields(nombre).Value()); }
    Variant valor(const QString& nombre) { return fila().Fields(nombre).Value(); }
    clsTotales& totales()
    {
        if (!c_.mTotales)
            c_.mTotales = std::make_shared<clsTotales>(s_);
        return *c_.mTotales;
    }

    // Refusal: the row and the toolbar as they were; the message (empty when a
    // routine already told the cashier) for the validator's failure path.
    FinRegla rechaza(const QString& mensaje)
    {
        previo_.Restaura(c_);
        c_.mHayError = true;
        v_.MensajeValidacion = mensaje;
        return FinRegla::Fallo;
    }
    // A routine that reports its own refusal through mHayError.
    bool falloRutina() const { return c_.mHayError; }

    bool buscaArticulo();
    FinRegla aceptacion();
    FinRegla precio();
    FinRegla cierre();
    bool pesoCreible();
    void medidasMaderera();
    QString depositoLinea();
    QString tipoArticulo(const QString& tipo);

    ComprobanteVenta& c_;
    ValidacionCampo& v_;
    Session& s_;
    CorvPrint2::Utiles& u_;
    platform::FlexGridModel& g_;
    EstadoPrevio previo_;

    // The article's row: read here, or the one an earlier line of the pass read.
    std::shared_ptr<platform::db::Recordset> rs_ = std::make_shared<platform::db::Recordset>();
    long posicion_ = 0;   // see PasadaDeReprecio::ArticuloHallado::posicion
    bool encontrado_ = false;
    double cantidadCodigo_ = 0;
    Currency importeCodigo_;
    QString unidadBaseCodigo_;
    QString descripcionLinea_;
};

QString Regla::depositoLinea()
{
    QString d = c_.texto(QStringLiteral("IdDeposito"));
    // The shop's default deposit: a line never takes the stock-motive key for one.
    if (d.trimmed().isEmpty()) {
        // A repricing pass reads the setting once.
        PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(c_);
        if (pasada && !pasada->DepositoPorDefecto().isEmpty())
            return pasada->DepositoPorDefecto();
        d = ModGlobal::Cfg(s_, QStringLiteral("DEPOSITODEFAULT")).trimmed();
        if (pasada)
            pasada->DepositoPorDefecto() = d;
    }
    return d;
}

// What the look-up of a type's description would answer, from the table of
// types read once in the pass: the description of the one row whose trimmed
// code is the one asked, or nothing when no row can match. None when the
// table could not be read, or when only the look-up itself can tell (a row
// that may match in another case or accent, or several that may).
std::optional<QString> tipoDeLaTabla(Session& s, PasadaDeReprecio& pasada, const QString& tipo)
{
    PasadaDeReprecio::TablaDeTipos& t = pasada.TablaDeTiposDeArticulo();
    if (!t.leida) {
        t.leida = true;
        t.completa = PasadaDeReprecio::LeeDeUnaVez(
            s, QStringLiteral("SELECT IdTipo, Descripcion FROM V_TA_TipoArticulo"), [&](platform::db::Recordset& rs) {
                const QString codigo = vb::Trim(rs.Fields(0).Value().toText());
                t.filas[PasadaDeReprecio::FormaComparable(codigo)].emplace_back(codigo, rs.Fields(1).Value().toText());
            });
        if (!t.completa)
            t.filas.clear();
    }
    if (!t.completa)
        return std::nullopt;
    const QString buscado = vb::Trim(tipo);
    const auto it = t.filas.constFind(PasadaDeReprecio::FormaComparable(buscado));
    if (it == t.filas.constEnd())
        return QString();
    if (it->size() == 1 && it->front().first == buscado)
        return it->front().second;
    return std::nullopt;
}

// The description of the article's type; a repricing pass reads the types once.
QString Regla::tipoArticulo(const QString& tipo)
{
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(c_);
    if (pasada) {
        const auto it = pasada->TiposDeArticulo().constFind(tipo);
        if (it != pasada->TiposDeArticulo().constEnd())
            return *it;
        if (const std::optional<QString> leida = tipoDeLaTabla(s_, *pasada, tipo))
            return *leida;
    }
    const QString descripcion = s_.gDB()
                                    .DatosTabla(QStringLiteral("V_TA_TipoArticulo"), tipo, QStringLiteral("Descripcion"),
                                                QStringLiteral("IdTipo"), 8, QString(), true)
                                    .toText();
    // An empty answer (no such type, or a read that failed and said so) is read again.
    if (pasada && !descripcion.isEmpty())
        pasada->TiposDeArticulo().insert(tipo, descripcion);
    return descripcion;
}

// Whether the article look-up searches the code as it stands, first as an
// article code (and only then as a barcode): no quantity before an asterisk,
// no lot prefix, not a scale label. The code of an article found that way is
// the article's row.
bool buscadoComoCodigo(Session& s, const QString& codigo)
{
    if (codigo.trimmed().isEmpty() || codigo.contains(u'*'))
        return false;
    const ConfiguracionTienda& cfg = s.configuracion();
    if ((cfg.gAsignacionAutomaticaDeLoteING || cfg.gAsignacionAutomaticaDeLoteINGOP)
        && codigo.contains(u'A', Qt::CaseInsensitive))
        return false;
    const EtiquetasBalanza& ean = ModGlobal::AjustesEtiquetas(s);
    return !ModGlobal::LeeEtiqueta(codigo, ean.gTipoEAN, ean.gDecimalesEAN).esEtiqueta;
}

// A repricing pass looks every line's article up: the articles the grid names
// by their own codes are read in one statement, and each such line is answered
// as the look-up would answer it, with its own row of that read. A code not
// found among them (a barcode, another case) is left to the look-up itself.
void leeArticulosDeLaGrilla(Session& s, ComprobanteVenta& c, PasadaDeReprecio& pasada)
{
    if (pasada.ArticulosDeLaGrillaLeidos())
        return;
    pasada.ArticulosDeLaGrillaLeidos() = true;
    // Only codes not asked as barcodes first are answered from the read.
    if (c.pantalla.ChkCodigoBarra != 0)
        return;
    const CorvPrint2::Utiles& u = s.gObjUtil();
    const platform::FlexGridModel& g = c.MSFlexGrid2;
    QHash<QString, QStringList> codigosPorClave;
    QStringList claves;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString codigo = g.TextMatrix(r, kCodigo).trimmed();
        if (!buscadoComoCodigo(s, codigo))
            continue;
        const QString clave = u.FormatoCodigo(codigo, 25);
        QStringList& codigos = codigosPorClave[clave];
        if (codigos.isEmpty())
            claves << clave;
        if (!codigos.contains(codigo))
            codigos << codigo;
    }
    if (claves.size() < 2)
        return;
    const QString sql = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE IDARTICULO IN (")
                        + ModGlobal::ListaDeLiterales(claves) + QStringLiteral(")");
    // The rows stay where they were read: each line moves to its own.
    const std::shared_ptr<platform::db::Recordset> filas = PasadaDeReprecio::LeeYConserva(s, sql);
    if (!filas)
        return;
    try {
        const int columnaId = filas->fieldIndex(QStringLiteral("idArticulo"));
        const int columnaUnidad = filas->fieldIndex(QStringLiteral("UdBase"));
        if (columnaId < 0 || columnaUnidad < 0)
            return;
        for (long posicion = 1; !filas->Eof(); filas->MoveNext(), ++posicion) {
            const QString id = filas->Fields(columnaId).Value().toText();
            const auto it = codigosPorClave.constFind(id);
            if (it == codigosPorClave.constEnd())
                continue;
            const QString unidadBase = u.SinNuloTexto(filas->Fields(columnaUnidad).Value());
            for (const QString& codigo : *it)
                pasada.ArticulosHallados().insert(codigo + QLatin1String("|0"),
                                                  {filas, id, unidadBase, 0, {}, posicion});
        }
    } catch (const platform::VbError&) {
        // A failed read leaves the lines not yet answered to the look-up itself.
    }
}

// The article look-up; inside a repricing pass a code already found there is
// answered as the look-up answered it then, outputs and row alike.
bool Regla::buscaArticulo()
{
    bool porCodigoBarra = c_.pantalla.ChkCodigoBarra != 0;
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(c_);
    QString clave;
    if (pasada) {
        leeArticulosDeLaGrilla(s_, c_, *pasada);
        clave = v_.ValorCampo + (porCodigoBarra ? QLatin1String("|1") : QLatin1String("|0"));
        const auto it = pasada->ArticulosHallados().constFind(clave);
        if (it != pasada->ArticulosHallados().constEnd()) {
            rs_ = it->fila;
            posicion_ = it->posicion;
            v_.ValorCampo = it->codigo;
            unidadBaseCodigo_ = it->unidadBase;
            cantidadCodigo_ = it->cantidad;
            importeCodigo_ = it->importe;
            return true;
        }
    }
    QString descripcion, prefijo;
    std::int16_t modoUnidad = 0;
    const bool hallado = ModGlobal::BuscaArticulo(s_, v_.ValorCampo, *rs_, true, porCodigoBarra, descripcion,
                                                  QString(), unidadBaseCodigo_, QString(), cantidadCodigo_,
                                                  importeCodigo_, prefijo, QString(), modoUnidad);
    if (pasada && hallado)
        pasada->ArticulosHallados().insert(clave, {rs_, v_.ValorCampo, unidadBaseCodigo_, cantidadCodigo_,
                                                   importeCodigo_});
    return hallado;
}

FinRegla Regla::Ejecuta()
{
    c_.mCoefEquivalencia = 10000;
    if (v_.ValorCampo.trimmed().isEmpty()) {
        ModGlobal::LimpiaFilaGrilla(g_, g_.Row(), 1);
        return cierre();
    }

    // A quantity typed before the code ("n*code") is judged as typed, before
    // the look-up turns it into a number: sixteen digits are no amount at all.
    if (const qsizetype asterisco = v_.ValorCampo.indexOf(u'*'); asterisco > 0 && !c_.mValidacionMasiva)
        if (const QString no = CantidadInadmisible(c_, v_.ValorCampo.left(asterisco), 0); !no.isEmpty())
            return rechaza(no);

    encontrado_ = buscaArticulo();
    if (!encontrado_) {
        if (c_.pantalla.ChkCodigoBarra != 0) {
            pon(kDescripcion,
                QStringLiteral("** CODIGO ") + v_.ValorCampo.trimmed() + QStringLiteral(" INEXISTENTE ***"));
            return cierre();
        }
        return rechaza(QStringLiteral("El Código Informado no es Correcto"));
    }
    const FinRegla fin = aceptacion();
    if (fin == FinRegla::Fallo)
        return fin;
    if (!c_.mValidacionMasiva) {
        // A quantity that came with the code ("n*code") is judged as one typed
        // in its cell, before the line is priced on it.
        if (const QString no = CantidadInadmisible(c_, celda(kCantidad), 0); !no.isEmpty())
            return rechaza(no);
        if (!pesoCreible())
            return rechaza(QString());
        if (precio() == FinRegla::Fallo)
            return FinRegla::Fallo;
    } else if (s_.configuracion().gMaderera && celda(kCodigo).trimmed() != QLatin1String("*")
               && celda(kPideMedidas) == QLatin1String("1") && c_.mUsaTipoArtEnDescripcion) {
        const QString pulgada(QChar(34));
        pon(kDescripcion, descripcionLinea_.trimmed() + QStringLiteral(" ") + celda(kEspesor).trimmed() + pulgada
                              + QStringLiteral("x") + celda(kAncho).trimmed() + pulgada);
    }
    return cierre();
}

FinRegla Regla::aceptacion()
{
    const QString codigo = v_.ValorCampo.trimmed();
    pon(kCodigo, codigo);
    if (v_.control)
        v_.control->Text = codigo;

    bool error = false;
    QString mensaje;
    if (!ValidaArticuloEnLista(c_, c_.vista().ModificaListaPrecios(), v_.ValorCampo, error, mensaje))
        return rechaza(mensaje);

    if (cantidadCodigo_ != 0)
        c_.EspecialPDV(cantidadCodigo_);

    if (!importeCodigo_.isZero()) {
        pon(kImporte, formateaDecimales(c_.sesion().configuracion(), importeCodigo_.toString(), -1));
        const Currency recargo = u_.ValorMoneda(c_.texto(QStringLiteral("PorcRecargo")));
        if (recargo > Currency()) {
            const Currency agregado = Currency::fromDouble((importeCodigo_ * recargo).toDouble() / 100);
            importeCodigo_ = u_.ValorMoneda(formateaDecimales(c_.sesion().configuracion(), (importeCodigo_ + agregado).toString(), -1));
            pon(kImporte, formateaDecimales(c_.sesion().configuracion(), importeCodigo_.toString(), -1));
        }
    }

    if (v_.FacturaDeRemito && c_.mDetalleBloqueado) {
        platform::db::Recordset rs;
        s_.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = '")
                                    + DB_Dll::SQLTexto(u_.FormatoCodigo(codigo, 25))
                                    + QStringLiteral("' AND TC = 'RM' AND IDCOMPROBANTE = '")
                                    + DB_Dll::SQLTexto(v_.ClaveAplicada) + QStringLiteral("'")),
                                rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
        const bool abierto = rs.State() == platform::db::ado::adStateOpen;
        const bool hay = abierto && !rs.Eof();
        if (abierto)
            s_.gDB().CierraRecordset(rs);
        if (!hay)
            return rechaza(QStringLiteral("En la facturación de Remitos no puede incluir artículos que no se hayan "
                                          "informado en el Remito original"));
    }
    if (v_.FacturaDePedido && c_.mDetalleBloqueado
        && !ValidaArticuloEnPedido(c_, v_.ValorCampo, c_.texto(QStringLiteral("AP_SUCURSAL")),
                                   c_.texto(QStringLiteral("AP_NUMERO")), c_.texto(QStringLiteral("AP_LETRA"))))
        return rechaza(QString());

    const bool lineaSinCantidad = c_.mValidacionMasiva && u_.ValorMoneda(celda(kCantidad)).isZero();
    // A Null flag was never set: the article is not suspended.
    const Variant suspendido = valor(QStringLiteral("Suspendido"));
    if (!suspendido.isNullOrEmpty() && ModGlobal::ValorLogico(suspendido.toString(), Variant(true))
        && !lineaSinCantidad)
        return rechaza(QStringLiteral("El Código ") + v_.ValorCampo
                       + QStringLiteral(" Informado se encuentra suspendido, para utilizarlo debe habilitarlo desde "
                                        "Maestro de Articulos"));
    if (c_.mEnComodato && !ModGlobal::ValorLogico(campo(QStringLiteral("EnComodato")), Variant(true)))
        return rechaza(QStringLiteral("El Código  ") + v_.ValorCampo
                       + QStringLiteral("  Informado no se encuenta en Comodato") + QStringLiteral("\r\n")
                       + QStringLiteral("Solo se permiten cargar Artículos en Comodato"));
    const Variant bloqueado = valor(QStringLiteral("SUSPENDIDOV"));
    if (!bloqueado.isNullOrEmpty() && bloqueado.toBool() && !lineaSinCantidad)
        return rechaza(QStringLiteral("El código ") + v_.ValorCampo
                       + QStringLiteral(" informado se encuentra bloqueado para ventas.") + QStringLiteral("\r\n")
                       + QStringLiteral("Para usarlo debe habilitarlo desde el maestro de artículos."));

    if (!c_.mPideDepositoEnCptes)
        pon(kDeposito, depositoLinea());

    // A rate of 0, or none at all, is the general rate.
    pon(kTasaIva, campo(QStringLiteral("TasaIVA")));
    if (u_.ValorDoble(celda(kTasaIva)) == 0)
        pon(kTasaIva, c_.mTasaIVAGeneral);

    c_.ExentoPorLey(g_.Row(), campo(QStringLiteral("procedencia")), v_.CondIvaEncabezado);

    const QString condicion = c_.texto(QStringLiteral("CondicionIva")).trimmed();
    if (condicion == QLatin1String("2") || condicion == QLatin1String("6")) {
        const Currency tasa = u_.ValorMoneda(campo(QStringLiteral("TasaIVA")));
        pon(kTasaRecargoIva, tasa.isZero() ? textoDoble(u_.ValorDoble(c_.mTasaIVAGeneral) / 2)
                                           : textoDoble(tasa.toDouble() / 2));
    } else {
        pon(kTasaRecargoIva, QStringLiteral("0"));
    }
    pon(kPercepcion, campo(QStringLiteral("IdPercepcion")));
    descripcionLinea_ = campo(QStringLiteral("Descripcion"));

    if (c_.mValidacionMasiva)
        return FinRegla::Exito;

    pon(kUnidad, campo(QStringLiteral("IdUnidad")).trimmed());
    pon(kPresentacion, campo(QStringLiteral("Presentacion")).trimmed());
    pon(kTipoArticulo, tipoArticulo(campo(QStringLiteral("idTipo"))));
    if (unidadBaseCodigo_.trimmed().isEmpty()) {
        pon(kUnidadBase, campo(QStringLiteral("IdUnidad")));
    } else {
        pon(kUnidadBase, unidadBaseCodigo_);
        pon(kUnidadCalculada, unidadBaseCodigo_);
    }
    c_.MuestraMarca();
    if (c_.mUsaTipoArtEnDescripcion)
        descripcionLinea_ = campo(QStringLiteral("Descripcion")).trimmed() + QStringLiteral(" (") + celda(kTipoArticulo).trimmed()
                            + QStringLiteral(") ") + celda(kPresentacion).trimmed();
    pon(kDescripcion, descripcionLinea_.trimmed());

    c_.AsignaRSArtic(fila());
    if (falloRutina())
        return rechaza(QString());

    if (celda(kCantidad).trimmed().isEmpty())
        pon(kCantidad, QStringLiteral("1"));
    pon(kCantidadBase, celda(kCantidad));

    const QString unidad = u_.FormatoCodigo(celda(kUnidad), 4);
    const QString articulo = u_.FormatoCodigo(v_.ValorCampo, 25);
    platform::db::Recordset eq;
    // An article the pass knows to have no equivalence at all would find none here.
    if (!SinEquivalenciasEnLaPasada(c_, articulo))
        s_.gDB().AbrirRecordset(QString(QStringLiteral("select * from s_ta_equiv where idarticulo='")
                                    + DB_Dll::SQLTexto(articulo) + QStringLiteral("' and idunidad='")
                                    + DB_Dll::SQLTexto(unidad) + QStringLiteral("' and idunidad_equiv<>'")
                                    + DB_Dll::SQLTexto(unidad) + QStringLiteral("'")),
                                eq, nullptr, platform::db::ado::adOpenForwardOnly,
                                platform::db::ado::adLockReadOnly);
    const bool abierto = eq.State() == platform::db::ado::adStateOpen;
    if (!abierto || eq.Eof()) {
        pon(kUnidadEquiv, celda(kUnidad));
        pon(kCantidadEquiv, celda(kCantidad));
        c_.mCoefEquivalencia = 10000;
    } else {
        const Currency coef = eq.Fields(QStringLiteral("Coeficiente")).Value().isNullOrEmpty()
                                  ? Currency()
                                  : eq.Fields(QStringLiteral("Coeficiente")).Value().toCurrency();
        pon(kUnidadEquiv, u_.SinNuloTexto(eq.Fields(QStringLiteral("IDUNIDAD_EQUIV")).Value()));
        pon(kCantidadEquiv, textoDoble(coef.toDouble() * vb::Val(celda(kCantidad))));
        c_.mCoefEquivalencia = coef.raw();
    }
    if (abierto)
        s_.gDB().CierraRecordset(eq);
    return FinRegla::Exito;
}

FinRegla Regla::precio()
{
    if (celda(kDeposito).trimmed().isEmpty())
        pon(kDeposito, depositoLinea());

    QString listaLinea = v_.ListaPrecioCpte;
    if (!celda(kLista).trimmed().isEmpty())
        listaLinea = u_.FormatoCodigo(celda(kLista), 4);

    clsTotales& t = totales();
    const Currency coef = Currency::fromRaw(c_.mCoefEquivalencia);
    double cantidadOferta = cantidadCodigo_;
    const bool porEquivalencia = coef > Currency::fromInt(1) && !listaLinea.trimmed().isEmpty();
    if (porEquivalencia) {
        if (cantidadCodigo_ == 0)
            cantidadCodigo_ = 1;
        cantidadCodigo_ = coef.toDouble() * cantidadCodigo_;
        cantidadOferta = cantidadCodigo_;
    }
    bool listaConIVA = false;
    Currency precioConIVA;
    std::int16_t clase = v_.ClasePrecioCpte;
    QString fecha = c_.texto(QStringLiteral("fecha"));
    const QString fechaCpte = fecha;
    // A voucher without a date is priced at the server's day: a pass asks for it once.
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(c_);
    if (pasada && vb::Trim(fecha).isEmpty()) {
        if (pasada->FechaDelDia().isEmpty())
            pasada->FechaDelDia() = platform::dates::sessionDateText(ModGlobal::FechaServidor(s_).date());
        fecha = pasada->FechaDelDia();
    }
    QString codArtPro;
    Currency precioLista;
    bool hayPrecio = true;
    // Without a list the price comes from the article's master row: the one just read.
    if (listaLinea.trimmed().isEmpty())
        t.UsaFilaLeida(&fila());
    Currency precioUnitario = PrecioListaDeLinea(
        c_, t, listaLinea, clase, v_.ValorCampo, listaConIVA, precioConIVA, c_.mCircuito, u_.ValorDoble(celda(kTasaIva)),
        fechaCpte, fecha, u_.ValorMoneda(c_.texto(QStringLiteral("PorcRecargo"))).toDouble(), c_.mMonedaCpte, codArtPro,
        precioLista, cantidadOferta, &hayPrecio);
    if (porEquivalencia)
        cantidadCodigo_ = 0;
    // The price look-up has told the cashier why there is no price; the line
    // is not sold at 0.
    if (!hayPrecio)
        return rechaza(QString());
    // The line's amount at that price, before the line is totalled on it.
    if (const QString no = CantidadInadmisible(c_, celda(kCantidad), std::max(precioUnitario, precioConIVA).toDouble());
        !no.isEmpty())
        return rechaza(no);

    if (importeCodigo_ > Currency()) {
        if (precioConIVA.isZero() && celda(kExento).trimmed() == QLatin1String("-1"))
            precioConIVA = precioUnitario;
        if (precioConIVA > Currency()) {
            cantidadCodigo_ = u_.ValorDoble(formateaDecimales(c_.sesion().configuracion(), 
                Variant(importeCodigo_.toDouble() / precioConIVA.toDouble()).toString(), -1));
            if (cantidadCodigo_ == 0)
                return rechaza(QStringLiteral("El importe de la etiqueta (") + textoMoneda(importeCodigo_)
                               + QStringLiteral(") no alcanza para una cantidad del artículo a ")
                               + textoMoneda(precioConIVA) + QStringLiteral(": la cantidad resulta 0"));
            importeCodigo_ = Currency::fromDouble(importeCodigo_.toDouble() / cantidadCodigo_);
            c_.TxtAux2.Text = textoDoble(cantidadCodigo_);
            pon(kImporte, textoMoneda(importeCodigo_));
            if (vb::Val(celda(kCantidad)) == -1) {
                pon(kCantidad, textoDoble(-cantidadCodigo_));
                c_.TxtAux2.Text = celda(kCantidad);
            } else {
                pon(kCantidad, textoDoble(cantidadCodigo_));
            }
        } else {
            pon(kImporte, textoMoneda(importeCodigo_));
        }
        if (RecalculaLineaPorPrecio(c_, v_, precioConIVA) == FinRegla::Fallo) {
            const QString mensaje = v_.MensajeValidacion;
            return rechaza(mensaje);
        }
    } else {
        // The unit prices keep four decimals whatever the quantity: a net price
        // cut to the cents for a line of one, and kept whole for "n*code",
        // charged the same article differently by how its quantity was typed.
        const int decimales = 4;
        precioUnitario = u_.ValorMoneda(formateaDecimales(c_.sesion().configuracion(), precioUnitario.toString(), decimales));
        precioConIVA = u_.ValorMoneda(formateaDecimales(c_.sesion().configuracion(), precioConIVA.toString(), decimales));
        pon(kPrecioSinIva, textoMoneda(precioUnitario));
        pon(kPrecioLista, textoMoneda(precioUnitario));
        pon(kPrecioConIva, textoMoneda(precioConIVA));
        pon(kListaConIva, listaConIVA ? QStringLiteral("-1") : QStringLiteral("0"));
    }

    pon(kStockDisponible, QStringLiteral("0"));
    ClsCmnCptes::MuestraDetalleArticulos(g_, c_.barraEstado(), 4);
    QString letra = LetraDeLinea(c_.mCondivaEmpresa, v_.CondIvaEncabezado);
    t.TotalizaLineaArticulos(g_, g_.Row(), letra, v_.ValorCampo, false, false, c_.pantalla.ChkInsumosExentos, true);
    return FinRegla::Exito;
}

// The question a weight no scale weighs asks, as for every road a quantity takes.
bool Regla::pesoCreible() { return PesoConfirmado(c_, g_.Row(), celda(kCantidad)); }

void Regla::medidasMaderera()
{
    const QString pide = campo(QStringLiteral("pidemedidas")).trimmed();
    pon(kPideMedidas, pide.isEmpty() ? QStringLiteral("0")
                                     : (ModGlobal::ValorLogico(pide, Variant(true)) ? QStringLiteral("1")
                                                                                     : QStringLiteral("0")));
    const auto color = [&](int col, int c) {
        g_.setCol(col);
        g_.setCellForeColor(c);
    };
    if (celda(kPideMedidas) == QLatin1String("1")) {
        pon(kEspesor, campo(QStringLiteral("ESPESOR")));
        pon(kAncho, campo(QStringLiteral("Ancho")));
        pon(kLargo, campo(QStringLiteral("Largo")));
        const auto& cfg = s_.configuracion();
        const QString ud = celda(kUnidad).trimmed();
        color(kEspesor, kNegro);
        color(kAncho, kNegro);
        color(kLargo, (ud != cfg.gMadTiras.trimmed() && ud != cfg.gMadHojas.trimmed()) ? kBlanco : kNegro);
    } else {
        color(kEspesor, kBlanco);
        color(kAncho, kBlanco);
        color(kLargo, kBlanco);
    }
}

FinRegla Regla::cierre()
{
    const bool maderera = s_.configuracion().gMaderera;
    const bool revalidando = c_.mValidacionMasiva;
    // A placeholder row (a code the lookup did not find) has no article to take measures from.
    if (maderera && !revalidando && encontrado_ && !v_.ValorCampo.trimmed().isEmpty())
        medidasMaderera();

    if (!revalidando) {
        // Only an article the lookup found has a unit of its own to check.
        if (encontrado_ && celda(kUnidad).trimmed() != unidadBaseCodigo_.trimmed()) {
            const QString unidad = Stock::ObtieneUnidadArticulo(s_, celda(kCodigo)).trimmed();
            if (unidad.isEmpty())
                return rechaza(QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
            if (!c_.CalculaLineaArticulo(false) || falloRutina())
                return rechaza(QString());
            if (!c_.CalculaMedidasMaderera(false) || falloRutina())
                return rechaza(QString());
            pon(kUnidadCalculada, celda(kUnidad));
        }
        pon(kUnidadCalculada, celda(kUnidad));
        pon(kLargoAnterior, celda(kLargo));
        pon(kUnidadPrecio, celda(kUnidad));
        pon(kImporteUnidad, celda(kImporte));
    }
    if (maderera && !revalidando)
        c_.CopiaDatosLineaRepetida(v_.ValorCampo, g_.Row());
    if (!c_.CalculaMedidasMaderera(false) || falloRutina())
        return rechaza(QString());

    if (PasadaDeReprecio* pasada = PasadaDeReprecio::QueDifiere(c_)) {
        pasada->RegistroDebido(c_.mTCActual, c_.mClaveCpteActual);
    } else {
        // No totals yet (nothing priced in this voucher): the total is 0.
        QString texto = c_.mTotales ? c_.mTotales->mTotal.toString() : QStringLiteral("0");
        ModGlobal::RegistraIngresoComprobante(c_.sesion(), c_.mTCActual, c_.mClaveCpteActual, texto, false, false);
    }
    if (encontrado_)
        c_.habilitaGrabarArticulo();
    return FinRegla::Exito;
}

} // namespace

FinRegla ReglaCodigoArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    Regla regla(cpte, v);
    return regla.Ejecuta();
}

} // namespace ventas
