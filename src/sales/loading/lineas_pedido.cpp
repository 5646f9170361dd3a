// An order note's lines after the copy: substitutes entered again, the
// quantities still to invoice, the weighed unit, and the lots and serials of
// its finished preparations.

#include "sales/loading/carga_pendiente.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/comprobante_venta.h"
#include "sales/linea_articulo.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <set>

namespace ventas {

namespace vb = platform::vb;

namespace {

// Columns of the article grid this step reads or writes besides the named ones.
constexpr int kColCantidadBasePedido = 74;   // the quantity as the validation keeps it
constexpr int kColPesableSwitch = 76;         // weighed article, "-1" / "0"
constexpr int kColPrecioListaPedido = 79;
constexpr int kColImporteAuxPedido = 42;

QString codigoFilaPedido(ComprobanteVenta& c, int fila)
{
    return c.utiles().FormatoCodigo(vb::Trim(c.MSFlexGrid2.TextMatrix(fila, ColArticulos::Codigo)), 25);
}

// A lot or serial text appended to a cell: whole into an empty cell, without
// its leading separator after a text already there.
QString agregaListaPedido(const QString& celda, const QString& texto)
{
    if (celda.trimmed().isEmpty())
        return celda + texto;
    return celda + texto.mid(1);
}

} // namespace

void AjustaLineasPedido(ComprobanteVenta& c, const QString& TC, const QString& Clave, bool FacturaNPPreparadas,
                        const std::function<void(int fila)>& reingresaArticulo, const std::function<void()>& eventos,
                        bool quitaSinSaldo)
{
    Session& s = c.sesion();
    DB_Dll& d = s.gDB();
    CorvPrint2::Utiles& u = c.utiles();
    platform::FlexGridModel& g = c.MSFlexGrid2;
    const QString literalTC = DB_Dll::SQLValue(TC);
    const QString literalClave = DB_Dll::SQLValue(Clave);

    // 1. Substitutes: validated and priced again as if the cashier typed them.
    if (TC.trimmed() == QLatin1String("NP")) {
        const int n = g.Rows() - 1;
        for (int i = 1; i <= n; ++i) {
            const QString codigo = codigoFilaPedido(c, i);
            const QString sustituto =
                d.DatosTabla(QStringLiteral("V_MV_CPTEINSUMOS"), QStringLiteral("NP"), QStringLiteral("SUSTITUTO_DE"),
                             QStringLiteral("TC"), 8,
                             QStringLiteral("TC='NP' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(Clave)
                                 + QStringLiteral("' AND IDARTICULO = '") + DB_Dll::SQLTexto(codigo) + QStringLiteral("'"),
                             true, false)
                    .toText();
            if (!sustituto.trimmed().isEmpty() && reingresaArticulo) {
                g.setRow(i);
                g.setCol(ColArticulos::Codigo);
                reingresaArticulo(i);
            }
        }
    }

    // 2. The label shows the source.
    c.pantalla.lblTC = TC;
    if (!vb::sameText(c.pantalla.lblTC, QStringLiteral("NP")) || !FacturaNPPreparadas)
        return;

    std::set<int> cambiadas;
    // 3. Quantities still to invoice.
    {
        int n = g.Rows() - 1;
        for (int r = 1; r <= n; ++r) {
            if (eventos)
                eventos();
            g.setRow(r);
            const QString delArticulo =
                QStringLiteral(" Select idarticulo, cantidadafacturar, CANTIDADAFACTURARUD  From v_mv_cpteinsumos"
                               " WHERE  v_mv_cpteinsumos.TC=")
                + literalTC + QStringLiteral(" and  v_mv_cpteinsumos.idcomprobante= ") + literalClave
                + QStringLiteral(" and idarticulo = '") + DB_Dll::SQLTexto(codigoFilaPedido(c, r)) + QStringLiteral("'");
            // Each row takes what its own order line has left: an order may
            // hold one article on several lines, and the article's first line
            // is not the row's. A row that does not name its line (or names
            // one the order lacks) takes the article's first line.
            bool conSecuencia = false;
            const qlonglong secuencia = vb::Trim(g.TextMatrix(r, ColArticulos::SecuenciaOrigen)).toLongLong(&conSecuencia);
            platform::db::Recordset rs;
            if (conSecuencia) {
                d.AbrirRecordset(QString(delArticulo + QStringLiteral(" and Secuencia = ") + QString::number(secuencia)), rs);
                if (rs.State() == 0 || rs.Eof())
                    d.CierraRecordset(rs);
            }
            if (rs.State() == 0)
                d.AbrirRecordset(QString(delArticulo), rs);
            if (rs.State() == 0 || rs.Eof()) {
                d.CierraRecordset(rs);
                continue;
            }
            // The quantities as a cell holds a number (the shop's decimal separator).
            const auto cantidad = [&](const char* campo) {
                const platform::Variant v = rs.Fields(QLatin1String(campo)).Value();
                return v.isNullOrEmpty() ? QString() : platform::number::cellText(v.toDouble());
            };
            const QString Q = cantidad("cantidadafacturar");
            const QString QW = cantidad("CANTIDADAFACTURARUD");
            d.CierraRecordset(rs);
            const auto cel = [&](int col) { return g.TextMatrix(r, col); };
            const auto pon = [&](int col, const QString& t) { g.setTextMatrix(r, col, t); };
            const platform::Currency B = u.ValorMoneda(Q);
            if (B.isZero() && quitaSinSaldo) {
                // Nothing left to invoice: the line goes (the last one is emptied, a grid keeps one).
                if (g.Rows() - g.FixedRows() > 1) {
                    g.RemoveItem(r);
                    --r;
                    --n;
                } else {
                    for (int col = 0; col < g.Cols(); ++col)
                        g.setTextMatrix(r, col, QString());
                }
                std::set<int> despues;
                for (const int f : cambiadas)
                    despues.insert(f > r ? f - 1 : f);
                cambiadas.swap(despues);
                continue;
            }
            if (B.isZero()) {
                pon(ColArticulos::Cantidad, QStringLiteral("0"));
                pon(kColCantidadBasePedido, QStringLiteral("0"));
                cambiadas.insert(r);
                continue;
            }
            pon(ColArticulos::Cantidad, Q);
            cambiadas.insert(r);
            const bool pesable = vb::Val(cel(kColPesableSwitch)) != 0;
            const platform::Currency W = u.ValorMoneda(QW);
            if (!pesable || W.toDouble() / B.toDouble() <= 0)
                continue;
            const double F = u.ValorDoble(QW) / u.ValorDoble(Q);
            if (F == 0)
                continue;
            const QString unidadLinea = cel(ColArticulos::Unidad);
            const QString unidadBase = cel(ColArticulos::UnidadBase);
            const auto dividido = [&](int col) {
                const double q = u.ValorMoneda(cel(col)).toDouble() / F;
                return ModGlobal::FormateaNumero(c.sesion().configuracion(), platform::number::cellText(q), platform::Variant(-1), false).toText();
            };
            pon(ColArticulos::Cantidad, QW);
            pon(ColArticulos::Unidad, unidadBase);
            pon(ColArticulos::UnidadBase, unidadLinea);
            pon(kColCantidadBasePedido, Q);
            pon(ColArticulos::Coeficiente, platform::number::cellText(F));
            pon(ColArticulos::TipoCoeficiente, QStringLiteral("*"));
            pon(ColArticulos::UnidadGuardada, cel(ColArticulos::Unidad));
            pon(ColArticulos::Costo, dividido(ColArticulos::Costo));
            pon(kColPrecioListaPedido, dividido(kColPrecioListaPedido));
            pon(ColArticulos::PrecioSinIva, dividido(ColArticulos::PrecioSinIva));
            pon(kColImporteAuxPedido, dividido(kColImporteAuxPedido));
            pon(ColArticulos::Importe, dividido(ColArticulos::Importe));
            pon(ColArticulos::RestoPorAplicar, QW);
        }
    }

    // 4. Lots and serials of the finished preparations.
    {
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(QStringLiteral(" Select idarticulo,nroserie,nrolote From MV_PREPARACION_DETALLES, MV_PREPARACION "
                                        " WHERE MV_PREPARACION_DETALLES.TC=")
                             + literalTC + QStringLiteral(" and MV_PREPARACION_DETALLES.idcomprobante= ") + literalClave
                             + QStringLiteral(" and MV_PREPARACION.idpreparacion = MV_PREPARACION_DETALLES.idpreparacion"
                                              " and not MV_PREPARACION.fecha_finalizacion is null ")),
                         rs);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
            const QString articulo = u.SinNuloTexto(rs.Fields(QStringLiteral("idarticulo")).Value());
            for (int r = 1; r < g.Rows(); ++r) {
                g.setRow(r);
                if (codigoFilaPedido(c, r).compare(u.FormatoCodigo(vb::Trim(articulo), 25), Qt::CaseInsensitive) != 0)
                    continue;
                g.setTextMatrix(r, ColArticulos::NroLote,
                                agregaListaPedido(g.TextMatrix(r, ColArticulos::NroLote),
                                                  u.SinNuloTexto(rs.Fields(QStringLiteral("nrolote")).Value())));
                g.setTextMatrix(r, ColArticulos::NroSerie,
                                agregaListaPedido(g.TextMatrix(r, ColArticulos::NroSerie),
                                                  u.SinNuloTexto(rs.Fields(QStringLiteral("nroserie")).Value())));
                break;
            }
        }
        d.CierraRecordset(rs);
    }

    // The lines whose quantity, unit or unit amounts changed carry totals of
    // the old values: totalled again, and the running total with them.
    if (!cambiadas.empty())
        TotalizaLineasCargadas(c, &cambiadas);
}

void TotalizaLineasCargadas(ComprobanteVenta& c, const std::set<int>* filas)
{
    platform::FlexGridModel& g = c.MSFlexGrid2;
    QString letra = LetraDeLinea(c.mCondivaEmpresa, c.texto(QStringLiteral("CONDICIONIVA")).trimmed());
    const auto totaliza = [&](int r) {
        if (r < 1 || r >= g.Rows() || vb::Trim(g.TextMatrix(r, ColArticulos::Codigo)).isEmpty())
            return;
        g.setRow(r);
        // The routine turns the letter into the one the line is priced by.
        QString letraLinea = letra;
        c.totales().TotalizaLineaArticulos(g, r, letraLinea, g.TextMatrix(r, ColArticulos::Codigo), false, false,
                                           c.pantalla.ChkInsumosExentos, true);
    };
    if (filas) {
        for (const int r : *filas)
            totaliza(r);
    } else {
        for (int r = 1; r < g.Rows(); ++r)
            totaliza(r);
        // The task lines as well, as a typed task line is totalled: each shows
        // its net or its amount with VAT as the voucher's letter says, and is
        // marked so for the totals.
        platform::FlexGridModel& tareas = c.MSFlexGrid1;
        for (int r = 1; r < tareas.Rows(); ++r) {
            const QString tarea = vb::Trim(tareas.TextMatrix(r, ColTareas::Codigo));
            if (!tarea.isEmpty())
                c.totales().TotalizaLineaTareas(tareas, r, letra, tarea, false, c.pantalla.ChkServiciosExentos);
        }
    }
    c.RefrescaTotalCorriente();
}

} // namespace ventas
