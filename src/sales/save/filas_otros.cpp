// The task lines, the other-concept lines and the applied advance invoice as
// rows of the voucher. This step fixes the "OC" row of V_MV_CPTE_OBSERV that
// loading, printing, the fiscal printer and the kitchen order read back.
//
// Error style: no trap of its own; a failure reaches the save's handler.

#include "sales/save/grabacion_venta.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/sentencias_sql.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace {

namespace colOtros = ColOtros;
using platform::Currency;

using platform::vb::sameText;

// Mutual-insurer and delivery-note lines carry no bonus of their own.
bool sinBono(const QString& tipoLinea)
{
    return tipoLinea.isEmpty() || sameText(tipoLinea, QStringLiteral("MUTUAL")) || sameText(tipoLinea, QStringLiteral("RMS"));
}

} // namespace

void GrabacionVenta::AgregaLineasOtrosConceptos()
{
    CorvPrint2::Utiles& u = utiles();

    Form.Actualiza_Tareas(ListaDeSentencias, TC, SucNroLetra);

    ModGlobal::CamposSQL campos;
    // One observation row; the texts are stored as typed, apostrophes included.
    const auto fila = [&](const QString& observacion, const QString& importe, const QString& importeSinIva,
                          const QString& tipoBono, const QString& bono, int secuencia) {
        const auto texto = [&](const char* columna, const QString& valor, bool nueva = false) {
            ModGlobal::AgregaCampo(campos, QString::fromLatin1(columna), valor, QStringLiteral("'"), nueva);
        };
        const auto numero = [&](const char* columna, const QString& valor) {
            ModGlobal::AgregaCampo(campos, QString::fromLatin1(columna), valor, QStringLiteral("@"), false);
        };
        texto("TC", u.FormatoCodigo(TC, 4), true);
        texto("IdComprobante", SucNroLetra);
        texto("IdComplemento", Complemento);
        texto("Tipo_Obs", QStringLiteral("OC"));
        texto("Observacion", observacion);
        numero("Importe", importe);
        numero("Importe_S_IVA", importeSinIva);
        texto("IdTipoBono", tipoBono);
        texto("IdBono", bono);
        numero("secuencia", QString::number(secuencia));
        ModGlobal::ArmaSentenciaSQL(campos, ListaDeSentencias, QStringLiteral("V_MV_CPTE_OBSERV"), false);
    };

    platform::FlexGridModel& g = Form.MSFlexGrid3;
    for (int i = 1; i < g.Rows(); ++i) {
        const QString detalle = g.TextMatrix(i, colOtros::Detalle);
        if (detalle.isEmpty())
            continue;
        const Currency importe = u.ValorMoneda(g.TextMatrix(i, colOtros::Importe));
        const Currency importeSinIva = u.ValorMoneda(g.TextMatrix(i, colOtros::ImporteSinIva));
        // A text of blanks only with no amount is no line; with an amount the line is kept.
        if (detalle.trimmed().isEmpty() && importe.isZero() && importeSinIva.isZero())
            continue;
        const QString tipoLinea = g.TextMatrix(i, colOtros::TipoLinea).trimmed();
        const QString bono = g.TextMatrix(i, colOtros::IdBono).trimmed();
        fila(detalle.trimmed(), importe.toString(), importeSinIva.toString(),
             sinBono(tipoLinea) ? QStringLiteral("Null") : u.FormatoCodigo(tipoLinea, 4),
             bono.isEmpty() || (!tipoLinea.isEmpty() && sinBono(tipoLinea)) ? QStringLiteral("Null") : bono, i);
    }

    const Currency anticipo = Form.totales().mImporteFCAnticipo;
    if (anticipo > Currency()) {
        const QString importe =
            ModGlobal::FormateaNumero(sesion().configuracion(), anticipo.toString(), platform::Variant(-1), false).toString();
        fila(QStringLiteral("** Factura de Anticipo: ") + Form.mNroAnticipo + QStringLiteral(" Importe: ") + importe,
             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Null"), QStringLiteral("Null"), g.Rows());
    }
}

} // namespace ventas
