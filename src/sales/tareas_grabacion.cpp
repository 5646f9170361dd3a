// Service lines of the save and the small values the save asks for while it
// composes its batch: the discount with VAT for the fiscal printing, the
// rounding line of the entry and a line's condensed lots.
//
// Error trap: none in any of them; a failure reaches the save's handler
// before its batch runs. None of them touches the database, apart from the
// configuration reads of the rounding line.

#include "sales/comprobante_venta.h"
#include "sales/lotes_condensados.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/sentencias_sql.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>

namespace vb = platform::vb;

namespace ventas {

namespace {

// A flag cell read as the original's Boolean: 0 is false, any other number
// true, "True"/"False" as written. An empty cell reads false (the reservations
// write "0" into it); any other text is a type error.
bool celdaLogicaTarea(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    if (vb::sameText(t, QStringLiteral("True")))
        return true;
    if (vb::sameText(t, QStringLiteral("False")))
        return false;
    if (!vb::IsNumeric(t))
        throw platform::VbError(13, QStringLiteral("No coinciden los tipos"));
    return vb::Val(t) != 0;
}

} // namespace

void ComprobanteVenta::Actualiza_Tareas(std::vector<QString>& ListaDeSentencias, const QString& TC,
                                        const QString& SucNroLetra)
{
    namespace C = ColTareas;
    const CorvPrint2::Utiles& u = utiles();
    const platform::FlexGridModel& g = MSFlexGrid1;

    // The general rate; a company under VAT condition 5 or 7 charges none.
    const QString condicion = mCondivaEmpresa.trimmed();
    const bool sinIva = condicion == QLatin1String("5") || condicion == QLatin1String("7");
    const platform::Currency tasaGeneral = sinIva ? platform::Currency() : u.ValorMoneda(mTasaIVAGeneral);

    ModGlobal::CamposSQL campos;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        // A code of blanks only is no task: it would store a line no reader ties to a task.
        const QString codigo = g.TextMatrix(fila, C::Codigo).trimmed();
        if (codigo.isEmpty())
            continue;
        const auto celda = [&](int col) { return g.TextMatrix(fila, col); };
        const auto texto = [&](const char* columna, const QString& valor, bool nueva = false) {
            ModGlobal::AgregaCampo(campos, QString::fromLatin1(columna), valor, QStringLiteral("'"), nueva);
        };
        const auto numero = [&](const char* columna, const QString& valor) {
            ModGlobal::AgregaCampo(campos, QString::fromLatin1(columna), valor, QStringLiteral("@"), false);
        };

        texto("TC", u.FormatoCodigo(TC.trimmed(), 4), true);
        texto("IdComprobante", SucNroLetra);
        texto("IdComplemento", QStringLiteral("0"));
        texto("IdTarea", u.FormatoCodigo(codigo, 4));
        texto("Descripcion", celda(C::Descripcion).trimmed());
        texto("DescripcionAdicional", celda(C::ObservAdic).trimmed());
        numero("Horas", ModGlobal::ConvierteHora(celda(C::Cantidad), QStringLiteral("HHHH"), QStringLiteral("MM"), false)
                            .toText());
        numero("ValorHora", celda(C::Importe));
        numero("ValorHora_S_IVA", celda(C::ImporteSinIva));
        numero("Total", celda(C::Total));
        texto("Exento", QString::number(static_cast<std::int64_t>(std::fabs(vb::Val(celda(C::EsExento))))));
        const platform::Currency tasa = u.ValorMoneda(celda(C::TasaIva));
        numero("AlicIVA", (tasa.isZero() ? tasaGeneral : tasa).toString());
        numero("Secuencia", QString::number(fila));
        ModGlobal::ArmaSentenciaSQL(campos, ListaDeSentencias, QStringLiteral("V_MV_CPTETAREAS"), false);
    }
}

platform::Currency ComprobanteVenta::fnImpDtoConIVA()
{
    const clsTotales& t = totales();
    return t.mRepuestosSinIVA + t.mServiciosSinIVA + t.mOtrosSinIVA + t.mImporteIVAInsumos + t.mImpuestoInterno
           - t.mImpuestoITC + t.mPercepcionIVA + t.mPercepcionIBrutos - t.mTotal;
}

bool ComprobanteVenta::CalculaAjusteRedondeo(const platform::Currency& debe, const platform::Currency& haber,
                                             QString& cuenta, platform::Currency& importe, QString& lado,
                                             bool sentidoDirecto)
{
    const QString cuentaRedondeo = ModGlobal::Cfg(sesion(), QStringLiteral("CompraCuentaRedondeo"));
    const QString cuentaDescuentos = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaDesCuentosOtorgados"));
    if (debe == haber)
        return false;
    cuenta = cuentaRedondeo.trimmed().isEmpty() ? cuentaDescuentos : cuentaRedondeo;
    const platform::Currency diferencia = debe - haber;
    if (diferencia.isNegative())
        lado = sentidoDirecto ? QStringLiteral("D") : QStringLiteral("H");
    else
        lado = sentidoDirecto ? QStringLiteral("H") : QStringLiteral("D");
    importe = diferencia.abs();
    return true;
}

bool ComprobanteVenta::ObtieneSeriesLotesLinea(const platform::FlexGridModel& grilla, QString& lotes,
                                               QString& cantidades, int fila, QString* Mensaje)
{
    namespace C = ColArticulos;
    lotes.clear();
    cantidades.clear();
    // A line that asks only for a lot (column 20, stored "-1") is condensed too.
    if (!celdaLogicaTarea(grilla.TextMatrix(fila, C::UsaTalle)) && !celdaLogicaTarea(grilla.TextMatrix(fila, C::Perecedero))
        && !celdaLogicaTarea(grilla.TextMatrix(fila, C::PideLote)))
        return true;

    const std::vector<LoteCondensado> condensados =
        CondensaLotes(grilla.TextMatrix(fila, C::NroLote), grilla.TextMatrix(fila, C::NroSerie));
    lotes = QStringLiteral("|");
    cantidades = QStringLiteral("|");
    for (const LoteCondensado& l : condensados) {
        lotes += l.Lote + QStringLiteral("|");
        cantidades += l.Cantidad.toString() + QStringLiteral("|");
    }

    // Nro_Lote and Nro_Serie hold 50 characters: a cut list would store lots
    // and quantities that no longer pair up.
    const QString lotesGuardados = lotes.trimmed();
    const bool excede = lotesGuardados.size() > LargoLotesLinea
                        || (!lotesGuardados.isEmpty() && cantidades.trimmed().size() > LargoLotesLinea);
    if (!excede)
        return true;
    if (Mensaje)
        *Mensaje = QStringLiteral("La línea ") + QString::number(fila)
                   + QStringLiteral(" de artículos tiene más lotes de los que se pueden guardar (")
                   + QString::number(LargoLotesLinea) + QStringLiteral(" caracteres): ") + lotesGuardados
                   + QStringLiteral(". Divida la línea en varias.");
    return false;
}

std::vector<LoteCondensado> CondensaLotes(const QString& ListaLotes, const QString& ListaCantidades)
{
    std::vector<QString> lotes, cantidades;
    ClsCmnCptes::DescomponeSerieLote(ListaLotes, lotes);
    ClsCmnCptes::DescomponeSerieLote(ListaCantidades, cantidades);
    std::vector<QString> distintos;
    std::vector<LoteCondensado> r;
    for (std::size_t p = 0; p < lotes.size(); ++p) {
        const QString lote = ClsCmnCptes::ExtraeSerieLote(ListaLotes, static_cast<std::int32_t>(p + 1));
        if (lote.isEmpty())
            continue;
        const platform::Currency cantidad =
            p < cantidades.size() ? platform::Currency::fromDouble(vb::Val(cantidades[p])) : platform::Currency();
        const int k = ModGlobal::BuscaEnArreglo(distintos, lote, 0);
        if (k < 0) {
            distintos.push_back(lote);
            r.push_back({lote, cantidad});
        } else {
            r[static_cast<std::size_t>(k)].Cantidad = r[static_cast<std::size_t>(k)].Cantidad + cantidad;
        }
    }
    return r;
}

} // namespace ventas
