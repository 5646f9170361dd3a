// The unit equivalence of an article line and the information strip under the grid.
#include "sales/equivalencias.h"

#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"

#include <functional>

using platform::Currency;

namespace ventas {

namespace {
namespace C = columnas;
using platform::vb::sameText;
} // namespace

// The first call within a pass reads the codes of the whole grid with one query and leaves two
// sets in the pass, the codes asked and those found. Later calls answer from the sets without
// touching the database.
bool SinEquivalenciasEnLaPasada(ComprobanteVenta& cv, const QString& articulo)
{
    PasadaDeReprecio* pasada = PasadaDeReprecio::EnCurso(cv);
    if (!pasada)
        return false;
    PasadaDeReprecio::Equivalencias& e = pasada->EquivalenciasDeLaGrilla();
    if (!e.leidas) {
        // Marked before the read is tried: after a failure, or with fewer than two codes, the pass
        // does not try again and its later calls keep answering false, which means "not known".
        e.leidas = true;
        const QStringList codigos = pasada->ClavesDeLaGrilla();
        if (codigos.size() < 2)
            return false;
        QSet<QString> halladas;
        const bool leida = PasadaDeReprecio::LeeDeUnaVez(
            cv.sesion(),
            QStringLiteral("SELECT IDARTICULO FROM s_ta_equiv WHERE IDARTICULO IN (") + ModGlobal::ListaDeLiterales(codigos)
                + QStringLiteral(")"),
            [&](platform::db::Recordset& rs) {
                halladas.insert(PasadaDeReprecio::FormaComparable(rs.Fields(0).Value().toText()));
            });
        if (!leida)
            return false;
        // Filled only after a successful read. Codes noted as asked without an answer would pass
        // for articles without equivalences.
        for (const QString& c : codigos)
            e.preguntadas.insert(PasadaDeReprecio::FormaComparable(c));
        e.halladas = std::move(halladas);
    }
    const QString forma = PasadaDeReprecio::FormaComparable(articulo);
    // With A and B asked and only A found, B gives true, A gives false, and a code C that was
    // never asked gives false too.
    return e.preguntadas.contains(forma) && !e.halladas.contains(forma);
}

// Works on the grid's current row, so the caller places the row first. The coefficient is looked
// up from the line's unit to the equivalent unit, then the other way round, and falls back to 1.
void ComprobanteVenta::ObtieneCoeficienteEquivalencia()
{
    if (!mConfirmaUDEquiv)
        return;
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const QString articulo = u.FormatoCodigo(g.TextMatrix(r, C::Codigo), 25);
    const QString unidad = u.FormatoCodigo(g.TextMatrix(r, C::Unidad), 4);
    const QString equivalente = u.FormatoCodigo(g.TextMatrix(r, C::UnidadEquiv), 4);
    const auto condicion = [&](const QString& desde, const QString& hasta) {
        return QStringLiteral(" idarticulo = '") + DB_Dll::SQLTexto(articulo) + QStringLiteral("' and idunidad = '")
               + DB_Dll::SQLTexto(desde) + QStringLiteral("' and idunidad_equiv= '") + DB_Dll::SQLTexto(hasta)
               + QStringLiteral("'");
    };
    DB_Dll& base = s.gDB();
    QString respuesta = base.DatosTabla(QStringLiteral("s_ta_equiv"), articulo, QStringLiteral("Coeficiente"),
                                        QStringLiteral("idarticulo"), 8, condicion(unidad, equivalente), true, false)
                            .toText();
    bool inversa = false;
    if (respuesta.isEmpty()) {
        respuesta = base.DatosTabla(QStringLiteral("s_ta_equiv"), articulo, QStringLiteral("Coeficiente"),
                                    QStringLiteral("idarticulo"), 8, condicion(equivalente, unidad), true, false)
                        .toText();
        inversa = true;
    }
    Currency coef = u.ValorMoneda(respuesta);
    // Covers both a pair found in neither direction and a stored zero. It has to come before the
    // division below, and clearing the inverse flag makes the equivalent quantity equal the
    // quantity.
    if (coef.isZero()) {
        coef = Currency::fromInt(1);
        inversa = false;
    }
    // Keeps the coefficient as it was read, whichever direction matched; the direction only
    // decides how the cell below is worked out.
    mCoefEquivalencia = coef.raw();
    const Currency cantidad = u.ValorMoneda(g.TextMatrix(r, C::Cantidad));
    // With a coefficient of 12, a direct match turns quantity 3 into 36, and an inverse match
    // turns quantity 36 into 3.
    if (inversa)
        g.setTextMatrix(r, C::CantidadEquiv, platform::number::cellText(cantidad.toDouble() / coef.toDouble()));
    else
        g.setTextMatrix(r, C::CantidadEquiv, platform::number::cellText((cantidad * coef)));
}

// Besides filling the detail label and the four information texts from the current row, the last
// step writes the base quantity into the grid.
void ComprobanteVenta::MuestraMarca()
{
    CorvPrint2::Utiles& u = utiles();
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const auto cel = [&](int c) { return g.TextMatrix(r, c); };
    // Each step stands alone: one that cannot be done leaves the next to run.
    const auto paso = [](const std::function<void()>& f) {
        // Only VbError is swallowed here; another kind of exception leaves the method and skips
        // the remaining steps.
        try {
            f();
        } catch (const platform::VbError&) {
        }
    };
    paso([&] {
        // An empty line shows the description of the line above it, such as the article just
        // committed. Row 1 is left out because the row above it holds the captions.
        if (r > 1 && cel(C::Descripcion).trimmed().isEmpty())
            pantalla.LBLDetalle = g.TextMatrix(r - 1, C::Descripcion).trimmed();
        else
            pantalla.LBLDetalle = cel(C::Descripcion).trimmed();
        detalleCambiado();
    });
    paso([&] {
        lblStockInfo[0] = cel(C::CodigoBarra).trimmed();
        lblStockInfo[1] = cel(59).trimmed();
        lblStockInfo[2] = cel(60).trimmed();
    });
    paso([&] {
        const QString base = cel(C::UnidadBase).trimmed();
        if (!base.isEmpty() && !sameText(base, cel(C::Unidad).trimmed())) {
            // Leaves this step only, with the base quantity and the fourth text as they were. It
            // also keeps a zero factor away from the division.
            if (!(u.ValorMoneda(cel(C::Coeficiente)) > Currency()))
                return;
            const double factor = u.ValorDoble(cel(C::Coeficiente));
            const double cantidad = u.ValorDoble(cel(C::Cantidad));
            // A type of "*" multiplies and any other text divides: factor 12 and quantity 3 give
            // 36 or 0.25.
            const double enBase = cel(C::TipoCoeficiente) == QLatin1String("*") ? factor * cantidad : cantidad / factor;
            g.setTextMatrix(r, C::CantidadBase, platform::number::cellText(enBase));
            lblStockInfo[3] = QStringLiteral("Equiv. ") + platform::number::cellText(Currency::fromDouble(enBase)) + QStringLiteral(" ")
                              + base;
        } else {
            lblStockInfo[3] = cel(C::Unidad).trimmed();
        }
    });
}

// Takes unit, coefficient and price data from the first other line with the same code, letter case
// ignored. Fila itself is skipped, since it could match its own code; without a match the line
// stays unchanged.
void ComprobanteVenta::CopiaDatosLineaRepetida(const QString& Codigo, int Fila)
{
    platform::FlexGridModel& g = MSFlexGrid2;
    const QString codigo = Codigo.trimmed();
    for (int i = 1; i < g.Rows(); ++i) {
        if (i == Fila || !sameText(g.TextMatrix(i, C::Codigo).trimmed(), codigo))
            continue;
        for (int c : {int(C::Coeficiente), int(C::Unidad), int(C::Importe), int(C::UnidadPrecio), int(C::ImporteUnidad)})
            g.setTextMatrix(Fila, c, g.TextMatrix(i, c));
        return;
    }
}

} // namespace ventas
