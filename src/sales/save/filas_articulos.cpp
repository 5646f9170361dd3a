// The article lines of the voucher as V_MV_CPTEINSUMOS rows. This step fixes
// the row every reader of stored lines relies on (loading a voucher, printing,
// the fiscal printer, the kitchen order): its columns, their order and forms.
//
// Error style: no trap of its own. A failure to read a cell strictly (the
// loan-return quantity) reaches the save's handler; a line that cannot be
// stored whole stops the save through AbortarGrabacion, naming the line.

#include "sales/save/grabacion_venta.h"

#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/columnas_grillas.h"

#include <cmath>

namespace ventas {

namespace {

namespace col = ColArticulos;
using platform::Currency;

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The number in a flag cell rounded to a whole number ("-1" exempt); 0 when it is no number.
long long entero(const QString& texto)
{
    return std::llround(platform::number::parseDouble(texto.trimmed()).value_or(0.0));
}

// A double written so that the number literal reads it back: plain digits, "." decimal point.
QString textoDoble(double valor)
{
    QString t = QString::number(valor, 'f', 10);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
}

// The package quantity of a line. An article without an equivalence between
// its line unit and the package unit keeps its quantity, as the conversion
// always gave it; any other failure of the conversion reaches the caller.
double cantidadEnBultos(Session& s, const QString& articulo, const QString& unidad, double cantidad,
                        const QString& unidadBultos)
{
    QString hasta = unidad;
    try {
        return Stock::ConvierteCantidadUnidadInversa(s, articulo, hasta, cantidad, unidadBultos);
    } catch (const platform::VbError& e) {
        if (e.Number() != Stock::ErrorEquivalencia)
            throw;
        return cantidad;
    }
}

} // namespace

void GrabacionVenta::AgregaLineasArticulos()
{
    Session& s = Session::actual();
    CorvPrint2::Utiles& u = s.gObjUtil();
    const ConfiguracionTienda& tienda = s.configuracion();
    platform::FlexGridModel& g = Form.MSFlexGrid2;
    const auto celda = [&g](int fila, int columna) { return g.TextMatrix(fila, columna); };
    const auto monto = [&u](const QString& texto) { return ModGlobal::ImporteCelda(u, texto); };

    // What the form reads when it loads: description length, general rate, order-note invoicing.
    const int largoDescripcion = Form.mCmnCptes().gLenDesc > 0 ? Form.mCmnCptes().gLenDesc : 100;
    const Currency alicIvaGeneral = monto(Form.mTasaIVAGeneral);
    const bool facturaNPPreparadas = igual(ModGlobal::Cfg(QStringLiteral("FacturaNPPreparadas")), QStringLiteral("SI"));
    const bool conRecargo = CondicionIva.trimmed() == QStringLiteral("2") || CondicionIva.trimmed() == QStringLiteral("6");
    const bool maderera = tienda.gMaderera;
    const QString unidadBultos = tienda.gUnidadMedidaBL;
    const QString listaEncabezado = Form.texto(QStringLiteral("IDLISTA")).trimmed();

    const Currency percepcionPorLinea =
        Form.totales().ImporteProporcionalPercep(Form.MSFlexGrid1, Form.MSFlexGrid2, Form.MSFlexGrid3);

    ModGlobal::CamposSQL campos;
    for (int i = 1; i < g.Rows(); ++i) {
        const QString codigo = celda(i, col::Codigo);
        if (codigo.isEmpty())
            continue;
        // A code of blanks only is no article: it would store a line no reader can tie to an article.
        if (codigo.trimmed().isEmpty()) {
            if (!monto(celda(i, col::Total)).isZero()) {
                MensajeAborto = QStringLiteral("La línea ") + QString::number(i)
                                + QStringLiteral(" de artículos tiene importe pero no tiene código de artículo.");
                AbortarGrabacion();
            }
            continue;
        }
        const QString articulo = u.FormatoCodigo(codigo.trimmed(), 25);

        QString lotes, series, mensaje;
        if (!Form.ObtieneSeriesLotesLinea(g, lotes, series, i, &mensaje)) {
            MensajeAborto = mensaje;
            AbortarGrabacion();
        }
        lotes = lotes.trimmed();
        series = lotes.isEmpty() ? QString() : series.trimmed();

        // Column names as literals: a voucher's lines add a few thousand fields.
        const auto texto = [&](const QString& columna, const QString& valor, bool nueva = false) {
            ModGlobal::AgregaCampo(campos, columna, valor, QStringLiteral("'"), nueva);
        };
        const auto numero = [&](const QString& columna, const QString& valor) {
            ModGlobal::AgregaCampo(campos, columna, valor, QStringLiteral("@"), false);
        };
        const auto claveONull = [&](const QString& valor) {
            return valor.isEmpty() ? QStringLiteral("Null") : u.FormatoCodigo(valor, 4);
        };

        texto(QStringLiteral("TC"), u.FormatoCodigo(TC, 4), true);
        texto(QStringLiteral("IdComprobante"), SucNroLetra);
        texto(QStringLiteral("IdComplemento"), QStringLiteral("0"));
        texto(QStringLiteral("IdArticulo"), articulo);
        texto(QStringLiteral("Descripcion"), celda(i, col::Descripcion).trimmed().left(largoDescripcion).trimmed());
        texto(QStringLiteral("Nro_Lote"), lotes);
        const QString origen = celda(i, col::IdOrigen).trimmed();
        if (!origen.isEmpty())
            texto(QStringLiteral("IdOrigen"), u.FormatoCodigo(origen, 4));
        texto(QStringLiteral("Nro_Serie"), series);
        texto(QStringLiteral("IdUnidad"), claveONull(celda(i, col::Unidad).trimmed()));
        texto(QStringLiteral("IdUnidadBase"), claveONull(celda(i, col::UnidadEquiv).trimmed()));

        const QString cantidadCelda = celda(i, col::Cantidad);
        QString cantidad = cantidadCelda;
        if (Form.mDevolucionEnComodato) {
            // Goods coming back from a loan enter the line as a negative quantity.
            const std::optional<double> q = platform::number::parseDouble(cantidadCelda.trimmed());
            if (!q)
                platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("ActualizarDatos"));
            cantidad = textoDoble(-*q);
        }
        numero(QStringLiteral("Cantidad"), cantidad);
        numero(QStringLiteral("CantidadUD"), celda(i, col::Coeficiente));
        QString equivalencia = QStringLiteral("1");
        if (maderera)
            equivalencia = celda(i, col::Coeficiente);
        else if (monto(celda(i, col::CantidadEquiv)) > Currency())
            equivalencia = textoDoble(monto(cantidadCelda).toDouble() / monto(celda(i, col::CantidadEquiv)).toDouble());
        numero(QStringLiteral("EQUIV_UDBASE"), equivalencia);
        numero(QStringLiteral("Costo"), celda(i, col::Costo));
        numero(QStringLiteral("Importe"), celda(i, col::Importe));
        numero(QStringLiteral("Importe_S_IVA"), celda(i, col::PrecioSinIva));
        numero(QStringLiteral("Impuestos"), celda(i, col::Impuestos));
        numero(QStringLiteral("Total"), celda(i, col::Total));
        const long long exento = entero(celda(i, col::EsExento));
        texto(QStringLiteral("Exento"), QString::number(std::llabs(exento)));
        const QString listaLinea = celda(i, col::Lista).trimmed();
        texto(QStringLiteral("IdLista"), claveONull(listaLinea.isEmpty() ? listaEncabezado : listaLinea));
        numero(QStringLiteral("PorcDto"), celda(i, col::PorcDto));
        numero(QStringLiteral("ImporteDto"), celda(i, col::ImporteDescuento));

        Currency tasaLinea;
        if (monto(celda(i, col::TasaIva)).isZero() && exento != -1) {
            numero(QStringLiteral("AlicIVA"), alicIvaGeneral.toString());
            tasaLinea = alicIvaGeneral;
        } else {
            numero(QStringLiteral("AlicIVA"), celda(i, col::TasaIva));
            tasaLinea = monto(celda(i, col::TasaIva));
        }
        if (Form.pantalla.ChkInsumosExentos)
            tasaLinea = Currency();
        if (conRecargo && exento != -1)
            numero(QStringLiteral("AlicIVARec"), celda(i, col::TasaIvaRec));

        const Currency precio = monto(celda(i, col::PrecioSinIva));
        const Currency iva = Currency::fromDouble((precio * tasaLinea).toDouble() / 100);
        const Currency totalFinal =
            ((precio + iva) + monto(celda(i, col::Impuestos))) * monto(cantidadCelda) + percepcionPorLinea;
        numero(QStringLiteral("TotalFinal"), totalFinal.toString());
        texto(QStringLiteral("IdCaja"), u.FormatoCodigo(s.gCaja, 4));
        texto(QStringLiteral("Presentacion"), celda(i, col::Presentacion));
        numero(QStringLiteral("PrecioOld"), celda(i, col::PrecioOld));
        if (maderera) {
            numero(QStringLiteral("Espesor"), celda(i, col::Espesor));
            numero(QStringLiteral("Ancho"), celda(i, col::Ancho));
            texto(QStringLiteral("UD_PR"), u.FormatoCodigo(celda(i, col::UnidadMadera), 4));
            numero(QStringLiteral("IMPORTE_UD"), celda(i, col::ImporteUnidadMadera));
        }
        if (!unidadBultos.isEmpty()) {
            const double bultos = cantidadEnBultos(s, articulo, celda(i, col::Unidad).trimmed(),
                                                   monto(cantidadCelda).toDouble(), unidadBultos);
            if (bultos > 0)
                texto(QStringLiteral("ControladoPor"), textoDoble(bultos));
        }
        numero(QStringLiteral("CANTIDAD_ORIGEN"), celda(i, col::RestoPorAplicar));
        texto(QStringLiteral("IdDeposito"), claveONull(celda(i, col::Deposito).trimmed()));
        numero(QStringLiteral("Secuencia"), QString::number(i));

        ModGlobal::ArmaSentenciaSQL(campos, ListaDeSentencias, QStringLiteral("V_MV_CPTEINSUMOS "), false);

        // Invoicing a prepared order note leaves nothing of this article to invoice on it.
        if (facturaNPPreparadas && igual(AP_TC.trimmed(), QStringLiteral("NP"))) {
            Agrega(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR=0 WHERE ") + QStringLiteral(" TC=")
                   + DB_Dll::SQLValue(platform::Variant(AP_TC), QStringLiteral("'"))
                   + QStringLiteral(" AND IDCOMPROBANTE=")
                   + DB_Dll::SQLValue(platform::Variant(AP_SucNroLetra), QStringLiteral("'"))
                   + QStringLiteral(" AND IDarticulo=") + DB_Dll::SQLValue(platform::Variant(articulo), QStringLiteral("'")));
        }
    }
}

} // namespace ventas
