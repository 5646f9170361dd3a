// Filling, pricing and netting the article lines of the voucher.
#include "sales/linea_articulo.h"

#include "accounting/letra_comprobante.h"
#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/maderera.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "totals/cls_totales.h"

#include <cmath>

using platform::Currency;
namespace vb = platform::vb;

namespace ventas {

namespace {

namespace C = columnas;
namespace mb = platform::ui::mb;

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString textoCampo(platform::db::Recordset& rs, const char* nombre)
{
    return Session::actual().gObjUtil().SinNuloTexto(rs.Fields(QString::fromLatin1(nombre)).Value());
}

// "-1" for a set flag, "0" for a clear, empty or null one.
QString bandera(platform::db::Recordset& rs, const char* nombre)
{
    const QString t = textoCampo(rs, nombre).trimmed();
    const bool activa = igual(t, QStringLiteral("true")) || igual(t, QStringLiteral("verdadero")) || vb::Val(t) != 0;
    return activa ? QStringLiteral("-1") : QStringLiteral("0");
}

QString formatea(const QString& valor)
{
    return ModGlobal::FormateaNumero(valor, platform::Variant(-1), false).toText();
}

clsTotales& totalesDe(ComprobanteVenta& cv)
{
    if (!cv.mTotales)
        cv.mTotales = std::make_shared<clsTotales>(Session::actual());
    return *cv.mTotales;
}

// Steps shared by every path once the unit prices are set: the line's
// amounts by the totals engine, then the running total.
bool colaDeLinea(ComprobanteVenta& cv)
{
    const QString letra =
        ast::ObtieneLetraComprobante(cv.mCondivaEmpresa, cv.texto(QStringLiteral("CONDICIONIVA")).trimmed());
    QString letraLinea = letra;
    platform::FlexGridModel& g = cv.MSFlexGrid2;
    const int r = g.Row();
    totalesDe(cv).TotalizaLineaArticulos(g, r, letraLinea, g.TextMatrix(r, C::Codigo), false, false,
                                         cv.pantalla.ChkInsumosExentos, true);
    cv.RefrescaTotalCorriente();
    return true;
}

} // namespace

bool ComprobanteVenta::CalculaLineaArticulo(bool CambioLargo)
{
    using namespace maderera;
    Session& s = Session::actual();
    CorvPrint2::Utiles& u = s.gObjUtil();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const auto cel = [&](int c) { return g.TextMatrix(r, c); };
    const auto pon = [&](int c, const QString& t) { g.setTextMatrix(r, c, t); };

    const QString unidad = cel(C::Unidad).trimmed();
    if (unidad.isEmpty())
        return true;
    const Ajustes aj = DesdeConfiguracion(s.configuracion());
    const QString condIva = texto(QStringLiteral("CONDICIONIVA")).trimmed();
    const QString letra = ast::ObtieneLetraComprobante(mCondivaEmpresa, condIva);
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
        if (EsHoja(udLinea, aj)) {
            m.E = Currency::fromDouble(m.E.toDouble() / 2.54);
            m.W = Currency::fromDouble(m.W.toDouble() / 2.54);
        }
        m.Largo = u.ValorDoble(cel(C::Coeficiente));
        m.LargoAnt = u.ValorDoble(cel(C::LargoAnterior));
        Currency V = u.ValorMoneda(cel(C::ImporteUnidad));
        V = ReglasPiezaAB(V, udLinea, udPrecio, m, CambioLargo, aj);
        const Currency espesorTal = u.ValorMoneda(cel(C::Espesor));
        if (EsHoja(udLinea, aj) && u.ValorMoneda(cel(C::Coeficiente)).isZero() && u.ValorMoneda(cel(C::Ancho)).isZero()
            && espesorTal > Currency() && !aj.M2.isEmpty() && igual(udPrecio, aj.M2)) {
            V = V * espesorTal;
        } else {
            QString mensaje;
            if (!Conversion(V, Normaliza(udPrecio.trimmed(), aj), Normaliza(unidad, aj), m, aj, mensaje)) {
                mHayError = true;
                if (!mCargandoDetalle)
                    s.msgBox(mensaje, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al operador"));
                return false;
            }
            V = ReglaPiezaC(V, udLinea, m, aj);
        }
        pon(C::Importe, platform::number::cellText(V));
        recalculaConIva = true;
    } else {
        const QString base = cel(C::UnidadBase).trimmed();
        const QString ultima = cel(C::UnidadCalculada).trimmed();
        QString desde;
        if (!igual(unidad, base)) {
            if (igual(unidad, ultima))
                return true;
            desde = base;
        } else if (!ultima.isEmpty() && !igual(ultima, unidad)) {
            desde = ultima;
        }
        if (!desde.isEmpty() || !igual(unidad, base)) {
            QString operador;
            double coeficiente = 0;
            bool sinUnidad = false;
            bool huboError = false;
            const bool hay = Stock::IdArticuloTieneEquivalencias(s, cel(C::Codigo).trimmed(), cel(C::Unidad), operador,
                                                                 desde, coeficiente, sinUnidad, &huboError);
            if (!hay || huboError) {
                pon(C::Coeficiente, QStringLiteral("1"));
                pon(C::TipoCoeficiente, QStringLiteral("*"));
                mHayError = true;
                s.msgBox(QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base"), mb::OkOnly);
                return false;
            }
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
            QString letraNeto = letra;
            const Currency neto = tot.ImporteSinIvaSegunLetra(precio, letraNeto, false, false, tasa);
            pon(C::Importe, platform::number::cellText(precio));
            pon(C::PrecioOriginal, platform::number::cellText(precio));
            pon(C::PrecioSinIva, platform::number::cellText(neto));
            pon(C::Coeficiente, QStringLiteral("1"));
            pon(C::TipoCoeficiente, QStringLiteral("*"));
            if (cel(C::ListaConIva) == QLatin1String("-1") && cel(C::Exento) != QLatin1String("-1")
                && !igual(letra, QStringLiteral("B")) && !u.ValorMoneda(cel(C::PrecioConIva)).isZero()) {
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
    pon(C::Importe, formatea(cel(C::Importe)));
    const bool exento = cel(C::Exento).trimmed() != QLatin1String("0") && vb::Val(cel(C::Exento)) != 0;
    const double tasa = u.ValorDoble(cel(C::TasaIva));
    QString letraNeto = letra;
    const Currency neto = tot.ImporteSinIvaSegunLetra(u.ValorMoneda(cel(C::Importe)), letraNeto, exento,
                                                      pantalla.ChkInsumosExentos, tasa);
    pon(C::PrecioSinIva, platform::number::cellText(neto));
    if (cel(C::Exento) == QLatin1String("-1")) {
        pon(C::PrecioConIva, formatea(cel(C::PrecioSinIva)));
    } else if (igual(letra, QStringLiteral("B"))) {
        pon(C::PrecioConIva, cel(C::Importe));
    } else if (cel(C::ListaConIva) != QLatin1String("-1")) {
        pon(C::PrecioConIva, formatea(platform::number::cellText(tot.ImporteConIva(neto, tasa))));
    } else {
        // The list price includes VAT: the line keeps the list's price with
        // VAT (in the line's unit), which the line totalling reads as the
        // unit price of a B line.
        const Currency conIva = u.ValorMoneda(cel(C::PrecioConIva));
        if (recalculaConIva || conIva.isZero())
            pon(C::PrecioConIva, formatea(platform::number::cellText(tot.ImporteConIva(neto, tasa))));
        else if (!operadorAplicado.isEmpty())
            pon(C::PrecioConIva,
                formatea(platform::number::cellText(Stock::AplicaCoeficienteImporte(conIva, operadorAplicado, coeficienteAplicado))));
    }
    return colaDeLinea(*this);
}

void ComprobanteVenta::RefrescaTotalCorriente()
{
    clsTotales& tot = totalesDe(*this);
    const Currency total = tot.ObtieneImporte(
        &MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, texto(QStringLiteral("CONDICIONIVA")), texto(QStringLiteral("LETRA")),
        texto(QStringLiteral("RETIBR_IdRetencion")), texto(QStringLiteral("RETIVA_IdRetencion")),
        pantalla.ChkServiciosExentos, pantalla.ChkInsumosExentos, pantalla.ChkOtrosExentos);
    tot.MuestraImporte(total.toString(), vista().BarraEstado(), &pantalla.LblTotal);
    vista().MuestraTotal();
}

void ComprobanteVenta::AsignaRSArtic(platform::db::Recordset& LrcsTemp)
{
    Session& s = Session::actual();
    CorvPrint2::Utiles& u = s.gObjUtil();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const auto pon = [&](int c, const QString& t) { g.setTextMatrix(r, c, t); };
    const auto campo = [&](const char* n) { return textoCampo(LrcsTemp, n); };

    pon(C::Coeficiente, QStringLiteral("1"));
    pon(C::TipoCoeficiente, QStringLiteral("*"));
    pon(40, campo("Impuestos"));
    pon(C::Exento, bandera(LrcsTemp, "exento"));
    ExentoPorLey(r, campo("procedencia"), texto(QStringLiteral("CONDICIONIVA")).trimmed());
    pon(19, bandera(LrcsTemp, "UsaSerie"));
    pon(20, bandera(LrcsTemp, "UsaLote"));
    pon(46, bandera(LrcsTemp, "Perecedero"));
    pon(61, bandera(LrcsTemp, "UsaTalle"));
    pon(25, campo("idRubro").trimmed());
    pon(24, campo("idTipo").trimmed());
    pon(39, campo("CuentaContable").trimmed());
    pon(C::CodigoBarra, campo("CodigoBarra").trimmed());
    pon(72, platform::number::cellText(u.ValorDoble(campo("PuntoMaximo"))));
    pon(71, platform::number::cellText(u.ValorDoble(campo("PuntoPedido"))));
    pon(73, g.TextMatrix(r, C::Deposito));
    pon(C::Familia, campo("IdFamilia").trimmed());
    pon(88, mEnComodato ? QStringLiteral("1") : QStringLiteral("0"));
    QString moneda = campo("Moneda");
    pon(C::MonedaCosto, moneda);
    pon(C::CotizacionCosto, QStringLiteral("1"));
    const QString costo = campo("Costo").trimmed();
    pon(C::Costo, costo);
    pon(C::Pesable, bandera(LrcsTemp, "Pesable"));

    // A cost without a currency is in the local one.
    if (mMonedaCpte.trimmed() == QLatin1String("1") && !moneda.trimmed().isEmpty() && vb::Val(moneda) != 1) {
        QString fecha = texto(QStringLiteral("Fecha"));
        bool leida = true;
        const Currency cotizacion = ModGlobal::ObtieneCotizacion(moneda, fecha, &leida);
        if (!leida || cotizacion.isZero()) {
            // A cost at rate 0 would value the line at nothing.
            pon(C::Costo, QStringLiteral("0"));
            pon(C::CotizacionCosto, QStringLiteral("0"));
            mHayError = true;
            if (!mCargandoDetalle)
                s.msgBox(QStringLiteral("No se encontro la cotizacion de la moneda %1 al %2: no se puede valorizar el costo del articulo")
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
    if (CantidadEsp == 0)
        return;
    const QString t = platform::number::cellText(CantidadEsp);
    TxtAux2.Text = t;
    MSFlexGrid2.setTextMatrix(MSFlexGrid2.Row(), C::Cantidad, t);
}

void ComprobanteVenta::RestaNegativo(int Fila)
{
    CorvPrint2::Utiles& u = Session::actual().gObjUtil();
    platform::FlexGridModel& g = MSFlexGrid2;
    if (Fila < g.FixedRows() || Fila >= g.Rows())
        return;
    const QString articulo = g.TextMatrix(Fila, C::Codigo).trimmed();
    double resto = u.ValorDoble(g.TextMatrix(Fila, C::Cantidad));
    if (!(resto < 0))
        return;
    for (int i = 1; i < g.Rows(); ++i) {
        if (i == Fila || !igual(g.TextMatrix(i, C::Codigo).trimmed(), articulo))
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

} // namespace ventas
