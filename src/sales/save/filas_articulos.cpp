// The article lines of the voucher as V_MV_CPTEINSUMOS rows. This step fixes
// the row every reader of stored lines relies on (loading a voucher, printing,
// the fiscal printer, the kitchen order): its columns, their order and forms.
//
// Error style: no trap of its own. A failure to read a cell strictly (the
// loan-return quantity) reaches the save's handler; a line that cannot be
// stored whole stops the save through AbortarGrabacion, naming the line, and
// the step answers false.

#include "sales/save/grabacion_venta.h"

#include "common/columnas_grillas.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"
#include "sales/pedidos_preparados.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace ventas {

namespace {

namespace colArt = ColArticulos;
using platform::Currency;
using namespace ModGlobal::Literales;

// Amounts of up to fourteen whole digits, which a number literal's text gives back exactly.
constexpr std::int64_t kMaximoExacto = 100000000000000LL * platform::Currency::Scale;

using platform::vb::sameText;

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

// Whether a line asks for no lot, size or serial in the plainest way, as most lines do: its
// size, perishable and lot flags each blank or "0", which ComprobanteVenta::ObtieneSeriesLotesLinea
// reads as False and then gives empty lists. Any other text (a number, a word, blanks) is left to
// that reading, as is a flag column the line does not have.
bool sinLotes(const std::vector<platform::FlexGridModel::Cell>& celdas)
{
    for (const int columna : {colArt::UsaTalle, colArt::Perecedero, colArt::PideLote}) {
        if (columna < 0 || static_cast<std::size_t>(columna) >= celdas.size())
            return false;
        const QString& t = celdas[static_cast<std::size_t>(columna)].text;
        if (!t.isEmpty() && !(t.size() == 1 && t[0] == u'0'))
            return false;
    }
    return true;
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

bool GrabacionVenta::AgregaLineasArticulos()
{
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    const ConfiguracionTienda& tienda = s.configuracion();
    platform::FlexGridModel& g = Form.MSFlexGrid2;
    const auto celda = [&g](int fila, int columna) { return g.TextMatrix(fila, columna); };
    const auto monto = [&u](const QString& texto) { return ModGlobal::ImporteCelda(u, texto); };

    // What the form reads when it loads: description length, general rate, order-note invoicing.
    const int largoDescripcion = Form.mCmnCptes().gLenDesc > 0 ? Form.mCmnCptes().gLenDesc : 100;
    const Currency alicIvaGeneral = monto(Form.mTasaIVAGeneral);
    const bool facturaNPPreparadas = sameText(ModGlobal::Cfg(sesion(), QStringLiteral("FacturaNPPreparadas")), QStringLiteral("SI"));
    const bool conRecargo = CondicionIva.trimmed() == QStringLiteral("2") || CondicionIva.trimmed() == QStringLiteral("6");
    const bool maderera = tienda.gMaderera;
    const QString unidadBultos = tienda.gUnidadMedidaBL;
    const QString listaEncabezado = Form.texto(QStringLiteral("IDLISTA")).trimmed();
    // A voucher loaded from one delivery note or order note keeps what each of
    // its lines took of which line of the origin (a prepared order's invoice
    // keeps it its own way; a consolidation keeps it per note).
    const QString tcOrigen = AP_TC.trimmed();
    const bool guardaTomaDeLineas = !AP_SucNroLetra.trimmed().isEmpty()
                                    && (sameText(tcOrigen, QStringLiteral("RM")) || sameText(tcOrigen, QStringLiteral("NP")))
                                    && !(facturaNPPreparadas && sameText(tcOrigen, QStringLiteral("NP")));

    const Currency percepcionPorLinea =
        Form.totales().ImporteProporcionalPercep(Form.MSFlexGrid1, Form.MSFlexGrid2, Form.MSFlexGrid3);

    // The general rate every line repeats, made once.
    const QString alicIvaGeneralTexto = alicIvaGeneral.toString();

    // Each line's statement is written straight into one row kept from line to line.
    ModGlobal::FilaSQL fila;
    // A trimmed code in its key form (Utiles::FormatoCodigo), as a text column.
    const auto clave = [&fila](QStringView columna, QStringView t, int ancho) { fila.AgregaClave(columna, t, ancho); };
    // A trimmed code in its key form, or Null when blank.
    const auto claveONull = [&](QStringView columna, QStringView t) {
        if (t.isEmpty())
            fila.Literal(columna, u"Null"_col);
        else
            clave(columna, t, 4);
    };
    // A whole number's digits, without a text of their own.
    const auto digitos = [](char16_t* buf, long long valor) {
        char ascii[24];
        const auto r = std::to_chars(ascii, ascii + sizeof ascii, valor);
        const qsizetype n = r.ptr - ascii;
        for (qsizetype k = 0; k < n; ++k)
            buf[k] = static_cast<char16_t>(ascii[k]);
        return QStringView(buf, n);
    };

    // Two entries a line (the statement and the empty one after it).
    if (g.Rows() > 1)
        ListaDeSentencias.reserve(ListaDeSentencias.size() + 2 * static_cast<std::size_t>(g.Rows() - 1));
    for (int i = 1; i < g.Rows(); ++i) {
        const QString codigo = g.TextMatrix(i, colArt::Codigo);
        if (codigo.isEmpty())
            continue;
        // A code of blanks only is no article: it would store a line no reader can tie to an article.
        if (QStringView(codigo).trimmed().isEmpty()) {
            if (!monto(celda(i, colArt::Total)).isZero()) {
                MensajeAborto = QStringLiteral("La línea ") + QString::number(i)
                                + QStringLiteral(" de artículos tiene importe pero no tiene código de artículo.");
                return AbortarGrabacion();
            }
            continue;
        }
        // The code in its key form goes into the row as it is written; as a text of its own
        // only for the package conversion and the order note, which few lines need.
        std::optional<QString> articuloTexto;
        const auto articulo = [&]() -> const QString& {
            if (!articuloTexto)
                articuloTexto = u.FormatoCodigo(codigo.trimmed(), 25);
            return *articuloTexto;
        };

        QString lotes, series, mensaje;
        if (!sinLotes(g.RowCells(i)) && !Form.ObtieneSeriesLotesLinea(g, lotes, series, i, &mensaje)) {
            MensajeAborto = mensaje;
            return AbortarGrabacion();
        }
        lotes = lotes.trimmed();
        series = lotes.isEmpty() ? QString() : series.trimmed();

        // The line's cells are read where the grid keeps them, taken again after the
        // conversion to packages, the one call below that reads the database.
        const std::vector<platform::FlexGridModel::Cell>* celdas = &g.RowCells(i);
        QString fuera;
        const auto c = [&](int columna) -> const QString& {
            if (columna >= 0 && static_cast<std::size_t>(columna) < celdas->size())
                return (*celdas)[static_cast<std::size_t>(columna)].text;
            fuera = g.TextMatrix(i, columna);   // a column out of the grid is reported as always
            return fuera;
        };
        const auto texto = [&](QStringView columna, QStringView valor) { fila.AgregaTexto(columna, valor); };
        const auto numero = [&](QStringView columna, const QString& valor) { fila.AgregaNumero(columna, valor); };

        fila.Nueva();
        texto(u"TC"_col, u.FormatoCodigo(TC, 4));
        texto(u"IdComprobante"_col, SucNroLetra);
        texto(u"IdComplemento"_col, u"0"_col);
        fila.AgregaClave(u"IdArticulo"_col, codigo, 25);
        texto(u"Descripcion"_col, QStringView(c(colArt::Descripcion)).trimmed().left(largoDescripcion).trimmed());
        texto(u"Nro_Lote"_col, lotes);
        const QStringView origen = QStringView(c(colArt::IdOrigen)).trimmed();
        if (!origen.isEmpty())
            clave(u"IdOrigen"_col, origen, 4);
        texto(u"Nro_Serie"_col, series);
        claveONull(u"IdUnidad"_col, QStringView(c(colArt::Unidad)).trimmed());
        claveONull(u"IdUnidadBase"_col, QStringView(c(colArt::UnidadEquiv)).trimmed());

        const QString cantidadCelda = c(colArt::Cantidad);
        QString cantidad = cantidadCelda;
        if (Form.mDevolucionEnComodato) {
            // Goods coming back from a loan enter the line as a negative quantity.
            const std::optional<double> q = platform::number::parseDouble(cantidadCelda.trimmed());
            if (!q)
                platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("ActualizarDatos"));
            cantidad = textoDoble(-*q);
        }
        numero(u"Cantidad"_col, cantidad);
        numero(u"CantidadUD"_col, c(colArt::Coeficiente));
        if (maderera)
            numero(u"EQUIV_UDBASE"_col, c(colArt::Coeficiente));
        else if (monto(c(colArt::CantidadEquiv)) > Currency())
            numero(u"EQUIV_UDBASE"_col,
                   textoDoble(monto(cantidadCelda).toDouble() / monto(c(colArt::CantidadEquiv)).toDouble()));
        else
            fila.Literal(u"EQUIV_UDBASE"_col, u"1"_col);
        numero(u"Costo"_col, c(colArt::Costo));
        numero(u"Importe"_col, c(colArt::Importe));
        numero(u"Importe_S_IVA"_col, c(colArt::PrecioSinIva));
        numero(u"Impuestos"_col, c(colArt::Impuestos));
        numero(u"Total"_col, c(colArt::Total));
        const long long exento = entero(c(colArt::EsExento));
        char16_t buf[24];
        texto(u"Exento"_col, digitos(buf, std::llabs(exento)));
        const QStringView listaLinea = QStringView(c(colArt::Lista)).trimmed();
        claveONull(u"IdLista"_col, listaLinea.isEmpty() ? QStringView(listaEncabezado) : listaLinea);
        numero(u"PorcDto"_col, c(colArt::PorcDto));
        numero(u"ImporteDto"_col, c(colArt::ImporteDescuento));

        Currency tasaLinea;
        if (monto(c(colArt::TasaIva)).isZero() && exento != -1) {
            numero(u"AlicIVA"_col, alicIvaGeneralTexto);
            tasaLinea = alicIvaGeneral;
        } else {
            numero(u"AlicIVA"_col, c(colArt::TasaIva));
            tasaLinea = monto(c(colArt::TasaIva));
        }
        if (Form.pantalla.ChkInsumosExentos)
            tasaLinea = Currency();
        if (conRecargo && exento != -1)
            numero(u"AlicIVARec"_col, c(colArt::TasaIvaRec));

        const Currency precio = monto(c(colArt::PrecioSinIva));
        const Currency iva = Currency::fromDouble((precio * tasaLinea).toDouble() / 100);
        const Currency totalFinal =
            ((precio + iva) + monto(c(colArt::Impuestos))) * monto(cantidadCelda) + percepcionPorLinea;
        // Written as the number literal reads its text back: the same amount, but for one of
        // more than fourteen whole digits, which is read back the general way.
        if (totalFinal.raw() > -kMaximoExacto && totalFinal.raw() < kMaximoExacto)
            fila.Importe(u"TotalFinal"_col, totalFinal);
        else
            numero(u"TotalFinal"_col, totalFinal.toString());
        texto(u"IdCaja"_col, u.FormatoCodigo(s.gCaja, 4));
        texto(u"Presentacion"_col, c(colArt::Presentacion));
        numero(u"PrecioOld"_col, c(colArt::PrecioOld));
        if (maderera) {
            numero(u"Espesor"_col, c(colArt::Espesor));
            numero(u"Ancho"_col, c(colArt::Ancho));
            texto(u"UD_PR"_col, u.FormatoCodigo(c(colArt::UnidadMadera), 4));
            numero(u"IMPORTE_UD"_col, c(colArt::ImporteUnidadMadera));
        }
        if (!unidadBultos.isEmpty()) {
            const double bultos = cantidadEnBultos(s, articulo(), c(colArt::Unidad).trimmed(),
                                                   monto(cantidadCelda).toDouble(), unidadBultos);
            celdas = &g.RowCells(i);
            if (bultos > 0)
                texto(u"ControladoPor"_col, textoDoble(bultos));
        }
        numero(u"CANTIDAD_ORIGEN"_col, c(colArt::RestoPorAplicar));
        claveONull(u"IdDeposito"_col, QStringView(c(colArt::Deposito)).trimmed());
        fila.Literal(u"Secuencia"_col, digitos(buf, i));

        fila.ArmaSentenciaInsert(ListaDeSentencias, u"V_MV_CPTEINSUMOS "_col);

        if (guardaTomaDeLineas)
            Agrega(SentenciaTomaDeLinea(u.FormatoCodigo(TC, 4), SucNroLetra, i, u.FormatoCodigo(tcOrigen, 4),
                                        AP_SucNroLetra.trimmed(), c(colArt::SecuenciaOrigen)));

        // Invoicing a prepared order note leaves nothing of this article to invoice on it;
        // what its lines had is kept first, for a void to give back.
        if (facturaNPPreparadas && sameText(AP_TC.trimmed(), QStringLiteral("NP"))) {
            Agrega(SentenciaTomaPedidoPreparado(u.FormatoCodigo(TC, 4), SucNroLetra, AP_TC, AP_SucNroLetra, articulo()));
            Agrega(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR=0 WHERE ") + QStringLiteral(" TC=")
                   + DB_Dll::SQLValue(platform::Variant(AP_TC), QStringLiteral("'"))
                   + QStringLiteral(" AND IDCOMPROBANTE=")
                   + DB_Dll::SQLValue(platform::Variant(AP_SucNroLetra), QStringLiteral("'"))
                   + QStringLiteral(" AND IDarticulo=") + DB_Dll::SQLValue(platform::Variant(articulo()), QStringLiteral("'")));
        }
    }
    return true;
}

} // namespace ventas
