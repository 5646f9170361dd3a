// The cells of an article line.
#include "sales/celdas_articulo.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/registro_acciones.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/linea_articulo.h"
#include "sales/precios_linea.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ventas {

namespace {

using platform::Currency;
namespace CA = ColArticulos;

using platform::vb::sameText;

// An amount as the grid keeps it: the configured decimals, no grouping.
QString formateado(const ConfiguracionTienda& cfg, const QString& texto)
{
    return ModGlobal::FormateaNumero(cfg, texto, platform::Variant(-1), false).toText();
}

CorvPrint2::Utiles& util(const ComprobanteVenta& cpte) { return cpte.utiles(); }

// The current article row recomputed by the totals engine.
void totalizaLineaArticulo(ComprobanteVenta& cpte)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    QString letra = LetraLinea(cpte);
    TotalesCelda(cpte).TotalizaLineaArticulos(g, fila, letra, g.TextMatrix(fila, CA::Codigo), false, false,
                                               cpte.pantalla.ChkInsumosExentos, true);
}

// The running total; a voucher may not fall below zero while it is entered.
FinRegla totalNoNegativo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    RefrescaTotalParcial(cpte);
    if (TotalesCelda(cpte).mTotal < Currency())
        return FallaCelda(cpte, v, QStringLiteral("El parcial no puede ser inferior a cero"));
    return FinRegla::Exito;
}

// The unit exists in the unit table (compared trimmed).
FinRegla compruebaUnidad(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!ModGlobal::BuscaRegistro(cpte.sesion(), QStringLiteral("V_TA_UNIDAD"), v.ValorCampo, QStringLiteral("IDUNIDAD")))
        return FallaCelda(cpte, v, QStringLiteral("La Unidad informada no existe!!!"));
    return FinRegla::Exito;
}

// The article's base unit; a line without an article, or an article the
// master lacks, has none.
QString unidadBase(Session& s, const QString& articulo)
{
    if (articulo.trimmed().isEmpty())
        return {};
    try {
        return Stock::ObtieneUnidadArticulo(s, articulo).trimmed();
    } catch (const platform::VbError& e) {
        if (e.Number() == 3021)
            return {};
        throw;
    }
}

// The article grid's texts as they were before a cell rule wrote anything: a
// refused value is taken back whole (the line, and any earlier line a
// negative quantity netted against), so that what the cashier was told was
// refused is never left in the voucher and never reaches the save.
class ArticulosAntesDeLaCelda {
public:
    // What a rule may write: the whole grid, or only the current line (a
    // rule that touches no other line need not copy a long voucher on every
    // entry).
    enum class Alcance { Grilla, Linea };

    explicit ArticulosAntesDeLaCelda(const platform::FlexGridModel& g, Alcance alcance = Alcance::Grilla)
        : filas_(g.Rows()), columnas_(g.Cols()), desde_(alcance == Alcance::Linea ? g.Row() : 0),
          hasta_(alcance == Alcance::Linea ? std::min(g.Row() + 1, filas_) : filas_)
    {
        textos_.reserve(std::size_t(std::max(0, hasta_ - desde_)) * std::size_t(columnas_));
        for (int f = desde_; f < hasta_; ++f)
            for (int c = 0; c < columnas_; ++c)
                textos_.push_back(g.TextMatrix(f, c));
    }

    // Puts back every cell that changed and shows the running total again.
    void devuelve(ComprobanteVenta& cpte) const
    {
        platform::FlexGridModel& g = cpte.MSFlexGrid2;
        const int fila = g.Row();
        if (g.Rows() < filas_)
            g.setRows(filas_);
        for (int f = desde_; f < hasta_; ++f)
            for (int c = 0; c < columnas_ && c < g.Cols(); ++c) {
                const QString& antes = textos_[std::size_t(f - desde_) * std::size_t(columnas_) + std::size_t(c)];
                if (g.TextMatrix(f, c) != antes)
                    g.setTextMatrix(f, c, antes);
            }
        if (fila < g.Rows())
            g.setRow(fila);
        RefrescaTotalParcial(cpte);
    }

private:
    int filas_, columnas_, desde_, hasta_;
    std::vector<QString> textos_;
};

// A line's amount (quantity by unit price) the voucher can carry: the totals,
// their taxes and surcharges and the stored amounts are kept in the currency
// type, and a line far beyond any sale would overflow them on the way.
constexpr double kImporteMaximoDeLinea = 1e12;
const QString& textoImporteExcesivo()
{
    static const QString t = QStringLiteral("El importe de la línea (cantidad por precio) no puede llegar a "
                                            "1.000.000.000.000.");
    return t;
}
bool importeDeLineaAdmisible(double cantidad, double precio)
{
    return std::fabs(cantidad * precio) < kImporteMaximoDeLinea;
}

// The decimals an amount is kept with, as the grid writes it.
int decimalesDelImporte(const ConfiguracionTienda& cfg)
{
    const QString cero = formateado(cfg, QStringLiteral("0"));
    int n = 0;
    for (int i = int(cero.size()) - 1; i >= 0 && cero.at(i).isDigit(); --i)
        ++n;
    return n == int(cero.size()) ? 0 : n;
}

} // namespace

FinRegla FallaCelda(ComprobanteVenta& cpte, ValidacionCampo& v, const QString& mensaje)
{
    cpte.mHayError = true;
    v.MensajeValidacion = mensaje;
    return FinRegla::Fallo;
}

bool VacioONumero(const QString& texto) { return texto.trimmed().isEmpty() || platform::vb::IsNumeric(texto); }

clsTotales& TotalesCelda(ComprobanteVenta& cpte)
{
    if (!cpte.mTotales)
        cpte.mTotales = std::make_shared<clsTotales>(cpte.sesion());
    return *cpte.mTotales;
}

QString LetraLinea(const ComprobanteVenta& cpte)
{
    return LetraDeLinea(cpte.mCondivaEmpresa, cpte.texto(QStringLiteral("CONDICIONIVA")).trimmed());
}

Currency RefrescaTotalParcial(ComprobanteVenta& cpte)
{
    clsTotales& t = TotalesCelda(cpte);
    const PresentacionVenta& p = cpte.pantalla;
    const Currency total = t.ObtieneImporte(
        &cpte.MSFlexGrid1, &cpte.MSFlexGrid2, &cpte.MSFlexGrid3, cpte.texto(QStringLiteral("CONDICIONIVA")),
        cpte.texto(QStringLiteral("LETRA")), cpte.texto(QStringLiteral("RETIBR_IDRetencion")),
        cpte.texto(QStringLiteral("RETIVA_IDRetencion")), p.ChkServiciosExentos, p.ChkInsumosExentos,
        p.ChkOtrosExentos);
    t.MuestraImporte(platform::number::cellText(total), &cpte.barraEstado(), &cpte.pantalla.LblTotal);
    return total;
}

namespace {
FinRegla aplicaCantidad(ComprobanteVenta& cpte, ValidacionCampo& v, QString valor);
} // namespace

QString CantidadInadmisible(const ComprobanteVenta& cpte, const QString& cantidad, double precio)
{
    if (cantidad.trimmed().size() > 12)
        return QStringLiteral("Cantidad Incorrecta!");
    if (!importeDeLineaAdmisible(util(cpte).ValorDoble(cantidad), precio))
        return QStringLiteral("Cantidad Incorrecta!") + QChar(13) + textoImporteExcesivo();
    return {};
}

bool PesoConfirmado(ComprobanteVenta& cpte, int fila, const QString& cantidad)
{
    const platform::FlexGridModel& g = cpte.MSFlexGrid2;
    if (g.TextMatrix(fila, CA::Pesable) != QLatin1String("-1"))
        return true;
    const double kilos = std::fabs(util(cpte).ValorDoble(cantidad));
    Session& s = cpte.sesion();
    const EtiquetasBalanza& ean = ModGlobal::AjustesEtiquetas(s);
    const double maximo = ModGlobal::PesoMaximoEtiqueta(ean.gTipoEAN, ean.gDecimalesEAN);
    if (kilos <= maximo)
        return true;
    const auto tres = [&](double x) {
        return ModGlobal::FormateaNumero(s.configuracion(), platform::number::cellText(x), platform::Variant(3), false)
            .toText();
    };
    const QString texto = QStringLiteral("La cantidad informada de ") + g.TextMatrix(fila, CA::Descripcion).trimmed()
                          + QStringLiteral(" es ") + tres(kilos) + QStringLiteral(", más de lo que pesa una balanza (")
                          + tres(maximo) + QStringLiteral(").\r\n¿Confirma la cantidad?");
    return cpte.msgBox(texto, platform::ui::mb::YesNo + platform::ui::mb::Question + platform::ui::mb::DefaultButton2,
                       QStringLiteral("AVISO AL OPERADOR"))
           == platform::ui::mr::Yes;
}

FinRegla ReglaCantidad(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    QString valor = v.ValorCampo;

    // One sign in front at most: "1-2" is no quantity.
    if (!platform::vb::IsNumeric(valor))
        return FallaCelda(cpte, v, kNoNumerico);

    if (util(cpte).ValorDoble(valor) < 0 && !cpte.mValidacionMasiva && !cpte.mPermiteCantidadNegativa) {
        // The line goes: the cashier enters the article again.
        v.control->Text.clear();
        for (int col : {CA::Cantidad, CA::Total, CA::Descripcion, CA::Codigo, CA::Importe, CA::Unidad, CA::TotalVisible})
            g.setTextMatrix(fila, col, QString());
        cpte.pantalla.LblDescAux.clear();
        cpte.TxtAux1.Text.clear();
        cpte.TxtAux2.Text.clear();
        cpte.TxtAux3.Text.clear();
        return FallaCelda(cpte, v, QStringLiteral("No esta habilitado para ingresar cantidades en negativo"));
    }

    if (const QString no = CantidadInadmisible(cpte, valor, util(cpte).ValorDoble(g.TextMatrix(fila, CA::Importe)));
        !no.isEmpty())
        return FallaCelda(cpte, v, no);
    // A weight no scale weighs is asked here as the code box asks it; a stored
    // voucher read again was asked when it was typed.
    if (!cpte.mValidacionMasiva && !PesoConfirmado(cpte, fila, valor)) {
        // The cashier said No: the line keeps its weight, and the grid's
        // editor closes over the cell as Esc closes it, so that the cell shows
        // the quantity the line, the TOTAL and the save go on with.
        if (v.control == &cpte.txtEdit2) {
            v.control->Text = g.TextMatrix(fila, CA::Cantidad);
            v.control->Visible = false;
        }
        return FallaCelda(cpte, v, QString());
    }

    // From here on a refusal takes the cashier's quantity back out of the grid.
    // Only a negative quantity writes other lines (it nets against earlier
    // ones); any other quantity changes its own line alone.
    const bool negativa = util(cpte).ValorMoneda(valor) < Currency();
    const ArticulosAntesDeLaCelda antes(g, negativa ? ArticulosAntesDeLaCelda::Alcance::Grilla
                                                    : ArticulosAntesDeLaCelda::Alcance::Linea);
    const FinRegla fin = aplicaCantidad(cpte, v, valor);
    if (fin == FinRegla::Fallo)
        antes.devuelve(cpte);
    return fin;
}

namespace {

// The quantity written into its line and the line and the voucher recomputed;
// what the quantity cell does once the typed text passed its own checks.
FinRegla aplicaCantidad(ComprobanteVenta& cpte, ValidacionCampo& v, QString valor)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    g.setTextMatrix(fila, CA::Cantidad, valor);

    if (util(cpte).ValorMoneda(valor) < Currency()) {
        cpte.RestaNegativo(fila);
        valor = g.TextMatrix(fila, CA::Cantidad);
    }

    const QString articulo = g.TextMatrix(fila, CA::Codigo);
    if (!articulo.trimmed().isEmpty()) {
        if (cpte.mDetalleBloqueado && (v.FacturaDeRemito || (v.FacturaDePedido && !cpte.mValidacionMasiva))) {
            const Currency maximo = util(cpte).ValorMoneda(g.TextMatrix(fila, CA::RestoPorAplicar));
            if (maximo > Currency() && util(cpte).ValorDoble(valor) > maximo.toDouble())
                return FallaCelda(cpte, v,
                             QStringLiteral("La cantidad supera el maximo disponible") + QChar(13)
                                 + QStringLiteral("Máximo Disponible a aplicar en este comprobante ")
                                 + ModGlobal::FormateaNumero(cpte.sesion().configuracion(), maximo.toString(), platform::Variant(2), false).toText());
        }

        if (!v.FacturaDeOT && cpte.mValidacionMasiva) {
            // The stock of the line's own article, deposit and unit; a reading
            // that fails counts as none, so the password is asked rather than skipped.
            Session& s = cpte.sesion();
            double disponible = 0;
            if (s.configuracion().gPideClaveStockNeg) {
                QString unidad = g.TextMatrix(fila, CA::UnidadBase).trimmed();
                if (unidad.isEmpty())
                    unidad = g.TextMatrix(fila, CA::Unidad).trimmed();
                bool fallo = false;
                disponible = Stock::ControlStock(s, g.TextMatrix(fila, CA::Deposito).trimmed(), articulo, unidad, &fallo);
                if (fallo)
                    disponible = 0;
            }
            MarcaStockNegativo(cpte, valor, disponible);
        }

        g.setTextMatrix(fila, CA::Cantidad, valor);
        g.setTextMatrix(fila, CA::CantidadBase, g.TextMatrix(fila, CA::Cantidad));
        totalizaLineaArticulo(cpte);

        // A new order note: another of today's orders may already ask for the article.
        if (!cpte.mValidacionMasiva && !cpte.mCargandoDetalle && !cpte.mModificandoPedido && !cpte.mModificacionPedidos
            && sameText(cpte.FNTC().trimmed(), QStringLiteral("NP")))
            cpte.PreguntaCantidadPedido(valor);
    }

    if (!cpte.CalculaMedidasMaderera(false))
        return FinRegla::Fallo;

    if (totalNoNegativo(cpte, v) == FinRegla::Fallo)
        return FinRegla::Fallo;

    QString texto = platform::number::cellText(TotalesCelda(cpte).mTotal);
    ModGlobal::RegistraIngresoComprobante(cpte.sesion(), cpte.mTCActual, cpte.mClaveCpteActual, texto, false, false);
    return FinRegla::Exito;
}

} // namespace

FinRegla ReglaImporteArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (v.ValorCampo.size() > 12 || !platform::vb::IsNumeric(v.ValorCampo))
        return FallaCelda(cpte, v, QStringLiteral("Precio Incorrecto!"));
    // A price with more decimals than amounts keep would be stored as another
    // price than the one typed: the cashier is told instead of it being rounded.
    const QString precio = formateado(cpte.sesion().configuracion(), v.ValorCampo);
    if (util(cpte).ValorMoneda(precio) != util(cpte).ValorMoneda(v.ValorCampo)) {
        const int decimales = decimalesDelImporte(cpte.sesion().configuracion());
        return FallaCelda(cpte, v,
                          QStringLiteral("Precio Incorrecto!") + QChar(13)
                              + (decimales == 0 ? QStringLiteral("El precio no admite decimales.")
                                                : QStringLiteral("El precio admite hasta %1 decimales.").arg(decimales)));
    }
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    if (!importeDeLineaAdmisible(util(cpte).ValorDoble(g.TextMatrix(g.Row(), CA::Cantidad)), util(cpte).ValorDoble(precio)))
        return FallaCelda(cpte, v, QStringLiteral("Precio Incorrecto!") + QChar(13) + textoImporteExcesivo());
    // A refused price is taken back out of the line: a line left with it
    // would reach the save with the amounts the cashier was told were refused.
    const ArticulosAntesDeLaCelda antes(g);
    g.setTextMatrix(g.Row(), CA::Importe, precio);
    FinRegla fin = RecalculaLineaPorPrecio(cpte, v);
    if (fin != FinRegla::Fallo)
        fin = totalNoNegativo(cpte, v);
    if (fin == FinRegla::Fallo)
        antes.devuelve(cpte);
    return fin;
}

FinRegla ReglaDescuentoArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!VacioONumero(v.ValorCampo))
        return FallaCelda(cpte, v, kNoNumerico);
    // Checked before the cell is written: a refused discount leaves the line
    // and its amounts as they were.
    const Currency d = util(cpte).ValorMoneda(v.ValorCampo);
    const Currency maximo = cpte.sesion().configuracion().gMaxDto;
    if (d > Currency() && d != Currency::fromInt(100) && d > maximo)
        return FallaCelda(cpte, v,
                     QStringLiteral("No se puede ingresar un descuento mayor al ") + platform::number::cellText(maximo)
                         + QStringLiteral(" %"));
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    g.setTextMatrix(g.Row(), CA::PorcDto, v.ValorCampo);
    totalizaLineaArticulo(cpte);
    return FinRegla::Exito;
}

FinRegla ReglaImporteUnidadMadera(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!VacioONumero(v.ValorCampo))
        return FallaCelda(cpte, v, QStringLiteral("Precio Incorrecto!"));
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const QString importe = formateado(cpte.sesion().configuracion(), v.ValorCampo);
    g.setTextMatrix(g.Row(), CA::ImporteUnidadMadera, importe);
    g.setTextMatrix(g.Row(), CA::Importe, importe);
    if (!cpte.CalculaLineaArticulo(false) || !cpte.CalculaMedidasMaderera(false))
        return FinRegla::Fallo;
    return FinRegla::Exito;
}

FinRegla ReglaImpuestosArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!VacioONumero(v.ValorCampo))
        return FallaCelda(cpte, v, kNoNumerico);
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    g.setTextMatrix(g.Row(), CA::Impuestos, v.ValorCampo);
    return RecalculaLineaPorPrecio(cpte, v);
}

FinRegla ReglaMedidaMadera(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!cpte.sesion().configuracion().gMaderera)
        return FinRegla::Exito;
    if (!VacioONumero(v.ValorCampo))
        return FallaCelda(cpte, v, kNoNumerico);
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    if (sameText(v.NombreCampo, QStringLiteral("LARGO"))) {
        g.setTextMatrix(fila, CA::LargoAnt, g.TextMatrix(fila, CA::Largo));
        g.setTextMatrix(fila, CA::Largo, v.ValorCampo);
        if (!cpte.CalculaLineaArticulo(true) || !cpte.CalculaMedidasMaderera(true))
            return FinRegla::Fallo;
        totalizaLineaArticulo(cpte);
        return FinRegla::Exito;
    }
    g.setTextMatrix(fila, sameText(v.NombreCampo, QStringLiteral("Espesor")) ? CA::Espesor : CA::Ancho, v.ValorCampo);
    if (!cpte.CalculaLineaArticulo(false) || !cpte.CalculaMedidasMaderera(false))
        return FinRegla::Fallo;
    return FinRegla::Exito;
}

FinRegla ReglaUnidadArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (compruebaUnidad(cpte, v) == FinRegla::Fallo)
        return FinRegla::Fallo;
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    if (unidadBase(cpte.sesion(), g.TextMatrix(fila, CA::Codigo)).isEmpty())
        return FallaCelda(cpte, v, QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
    const bool delPrecio = sameText(v.NombreCampo, QStringLiteral("UD_PR"));
    g.setTextMatrix(fila, delPrecio ? CA::UnidadMadera : CA::Unidad, v.ValorCampo);
    if (!cpte.CalculaLineaArticulo(false) || !cpte.CalculaMedidasMaderera(false))
        return FinRegla::Fallo;
    if (!delPrecio)
        g.setTextMatrix(fila, CA::UnidadGuardada, g.TextMatrix(fila, CA::Unidad));
    return FinRegla::Exito;
}

FinRegla ReglaUnidadEquivalente(ComprobanteVenta& cpte, ValidacionCampo& v) { return compruebaUnidad(cpte, v); }

FinRegla ReglaDepositoArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!cpte.CompruebaCodigoTabla(v))
        return FinRegla::Fallo;
    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    const double stock = Stock::ControlStock(cpte.sesion(), v.ValorCampo, g.TextMatrix(fila, CA::Codigo),
                                             g.TextMatrix(fila, CA::UnidadBase).trimmed());
    g.setTextMatrix(fila, CA::StockDisponible, platform::number::cellText(stock));
    ClsCmnCptes::MuestraDetalleArticulos(g, cpte.barraEstado(), 4);
    return FinRegla::Exito;
}

FinRegla ReglaListaArticulo(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    const QString lista = v.ValorCampo;
    if (lista.isEmpty()) {
        cpte.mUltimaListaArticulo.clear();
        return FinRegla::Exito;
    }

    // The list is checked and the price found before the line is touched: a
    // refused list leaves the line's price where it was.
    const QString condicion = QStringLiteral(" IDLISTA = '") + DB_Dll::SQLTexto(util(cpte).FormatoCodigo(lista, 4))
                              + QStringLiteral("' AND TIPOLISTA = '") + DB_Dll::SQLTexto(cpte.mCircuito)
                              + QStringLiteral("'");
    if (!ModGlobal::BuscaRegistro(cpte.sesion(), QStringLiteral("V_MA_PRECIOScab"), lista, QStringLiteral("IDLISTA"), nullptr, 8,
                                  condicion))
        return FallaCelda(cpte, v, QStringLiteral("La Lista de precios informada no existe!!!"));

    platform::FlexGridModel& g = cpte.MSFlexGrid2;
    const int fila = g.Row();
    std::int16_t clase = v.ClasePrecioCpte;
    bool tieneIVA = false;
    Currency conIVA;
    QString fecha = cpte.texto(QStringLiteral("fecha"));
    QString codArtPro;
    Currency precioLista;
    bool encontrado = true;
    const Currency precio = TotalesCelda(cpte).ImporteLista(
        lista, clase, g.TextMatrix(fila, CA::Codigo), tieneIVA, conIVA, cpte.mCircuito,
        util(cpte).ValorDoble(g.TextMatrix(fila, CA::TasaIva)), fecha,
        util(cpte).ValorMoneda(cpte.texto(QStringLiteral("PorcRecargo"))).toDouble(), cpte.mMonedaCpte, codArtPro,
        precioLista, false, nullptr, false, 0, &encontrado);
    if (!encontrado && !g.TextMatrix(fila, CA::Codigo).trimmed().isEmpty()) {
        // The price lookup has told the cashier why; the line keeps its price.
        cpte.mHayError = true;
        return FinRegla::Fallo;
    }

    if (!sameText(lista.trimmed(), cpte.mUltimaListaArticulo.trimmed()))
        g.setTextMatrix(fila, CA::Importe, QString());
    const QString operador = g.TextMatrix(fila, CA::TipoCoeficiente);
    const double coeficiente = util(cpte).ValorDoble(g.TextMatrix(fila, CA::Coeficiente));
    g.setTextMatrix(fila, CA::PrecioSinIva,
                    platform::number::cellText(Stock::AplicaCoeficienteImporte(precio, operador, coeficiente)));
    g.setTextMatrix(fila, CA::PrecioConIva,
                    platform::number::cellText(Stock::AplicaCoeficienteImporte(conIVA, operador, coeficiente)));
    g.setTextMatrix(fila, CA::ListaConIva, tieneIVA ? QStringLiteral("-1") : QStringLiteral("0"));
    totalizaLineaArticulo(cpte);
    g.setTextMatrix(fila, CA::ImporteUnidadMadera, g.TextMatrix(fila, CA::Importe));
    cpte.mUltimaListaArticulo = lista;
    return FinRegla::Exito;
}

} // namespace ventas
