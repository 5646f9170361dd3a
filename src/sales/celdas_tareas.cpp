// The cells of a task line.
#include "sales/celdas_tareas.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/grillas.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "sales/celdas_articulo.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <QRegularExpression>
#include <cmath>

namespace ventas {

namespace {

using platform::Currency;
namespace T = ColTareas;
namespace mb = platform::ui::mb;

CorvPrint2::Utiles& utilTareas(const ComprobanteVenta& cpte) { return cpte.utiles(); }

// The current task row recomputed by the totals engine, then the running total.
void totalizaLineaTarea(ComprobanteVenta& cpte, const QString& tarea)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid1;
    TotalesCelda(cpte).TotalizaLineaTareas(g, g.Row(), LetraLinea(cpte), tarea, false,
                                            cpte.pantalla.ChkServiciosExentos);
    RefrescaTotalParcial(cpte);
}

// A duration the totals read as the cashier meant it: hours, or hours and
// minutes around a colon, a point or a comma for the fraction of an hour.
bool esDuracion(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\s*-?\s*(\d+([.,]\d*)?|[.,]\d+)\s*(:\s*\d+\s*)?$)"));
    return forma.match(texto).hasMatch();
}

} // namespace

FinRegla ReglaCodigoTarea(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid1;
    const int fila = g.Row();
    if (v.ValorCampo.isEmpty()) {
        ModGlobal::LimpiaFilaGrilla(g, fila, 1);
        return FinRegla::Exito;
    }

    const QString codigo = utilTareas(cpte).FormatoCodigo(v.ValorCampo, 4);
    const QString condicion = QStringLiteral(" IDTAREA = '") + DB_Dll::SQLTexto(codigo)
                              + QStringLiteral("' AND CHARINDEX('V',HABILITARPARA)>0");
    platform::db::Recordset rs;
    if (!ModGlobal::BuscaRegistro(cpte.sesion(), QStringLiteral("V_TA_TAREAS"), v.ValorCampo, QStringLiteral("IDTAREA"), &rs, 8,
                                  condicion, true)) {
        // The line keeps the task it had, as every refused cell leaves its
        // line: a line emptied under a code cell that still names its task
        // would show a task the voucher no longer charges.
        return FallaCelda(cpte, v, QStringLiteral("El Código Informado no es correcto"));
    }

    std::int32_t repetida = 0;
    // A warning that asks nothing: it informs, and says that the task goes
    // on this line too (a repeated task is accepted).
    if (ClsCmnCptes::TareaRepetida(g, v.ValorCampo, fila, repetida))
        cpte.msgBox(QStringLiteral("Tarea/Servicio ya informado en la Linea:  ") + QString::number(repetida)
                        + QStringLiteral("\r\nSe agrega también en la Linea:  ") + QString::number(fila),
                    mb::OkOnly + mb::Information, QStringLiteral("Aviso al Operador"));

    const auto campo = [&rs](const char* nombre) { return rs.Fields(QString::fromLatin1(nombre)).Value(); };
    if (!cpte.mValidacionMasiva) {
        g.setTextMatrix(fila, T::Descripcion, campo("Descripcion").toText().trimmed());
        g.setTextMatrix(fila, T::Importe,
                        ModGlobal::FormateaNumero(cpte.sesion().configuracion(), campo("ValorHora").toText(), platform::Variant(-1), false).toText());
        g.setTextMatrix(fila, T::CuentaContable, campo("CuentaContable").toText());
        // A task without a default duration leaves an empty duration for the cashier.
        const platform::Variant horas = campo("HorasEstimadas");
        if (g.TextMatrix(fila, T::Cantidad).isEmpty() && !horas.isNullOrEmpty()) {
            std::int32_t h = 0, m = 0;
            g.setTextMatrix(fila, T::Cantidad,
                            ModGlobal::FormateaHora(cpte.sesion(), platform::Variant(horas.toLong()), h, m, false).toText());
        }
        const platform::Variant valorHora = campo("ValorHora");
        g.setTextMatrix(fila, T::ImporteSinIva,
                        platform::number::cellText(valorHora.isNullOrEmpty() ? Currency() : valorHora.toCurrency()));
        const platform::Variant exento = campo("exento");
        g.setTextMatrix(fila, T::EsExento,
                        !exento.isNullOrEmpty() && exento.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        const platform::Variant tasa = campo("TasaIVA");
        g.setTextMatrix(fila, T::TasaIva, platform::number::cellText(tasa.isNullOrEmpty() ? 0.0 : tasa.toDouble()));
    }
    if (g.TextMatrix(fila, T::ObservAdic).trimmed().isEmpty())
        g.setTextMatrix(fila, T::ObservAdic, campo("DescripcionAdicional").toText());

    totalizaLineaTarea(cpte, v.ValorCampo);
    return FinRegla::Exito;
}

FinRegla ReglaHorasTarea(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!v.ValorCampo.isEmpty() && !esDuracion(v.ValorCampo))
        return FallaCelda(cpte, v, QStringLiteral("Debe ingresar un valor numerico: horas, u horas:minutos"));
    const double minutos =
        std::nearbyint(ModGlobal::ConvierteHora(v.ValorCampo, QString(), QString(), true).toDouble());
    if (minutos <= 0)
        return FallaCelda(cpte, v, QStringLiteral("La cantidad de horas debe ser mayor a cero"));
    platform::FlexGridModel& g = cpte.MSFlexGrid1;
    g.setTextMatrix(g.Row(), T::Cantidad, v.ValorCampo);
    totalizaLineaTarea(cpte, g.TextMatrix(g.Row(), T::Codigo));
    return FinRegla::Exito;
}

FinRegla ReglaValorHora(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    if (!v.ValorCampo.isEmpty() && !platform::vb::IsNumeric(v.ValorCampo))
        return FallaCelda(cpte, v, QStringLiteral("Debe ingresar un valor numerico"));
    platform::FlexGridModel& g = cpte.MSFlexGrid1;
    const int fila = g.Row();
    const bool clienteExento =
        utilTareas(cpte).ValorLargo(g.TextMatrix(fila, T::EsExento)) != 0 || cpte.pantalla.ChkServiciosExentos;
    QString letra = LetraLinea(cpte);
    const Currency neto = TotalesCelda(cpte).ImporteSinIvaSegunLetra(
        utilTareas(cpte).ValorMoneda(v.ValorCampo), letra, false, clienteExento, utilTareas(cpte).ValorDoble(g.TextMatrix(fila, T::TasaIva)));
    g.setTextMatrix(fila, T::ImporteSinIva, platform::number::cellText(neto));
    totalizaLineaTarea(cpte, g.TextMatrix(fila, T::Codigo));
    return FinRegla::Exito;
}

} // namespace ventas
