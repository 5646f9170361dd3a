// The cells of an other-concept line.
#include "sales/celdas_otros.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/grillas.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/celdas_articulo.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

namespace ventas {

namespace {

namespace O = ColOtros;

// Each rule judges the typed text, writes it to the current row of the other-concepts grid and
// ends by refreshing the voucher's running total. Both amounts meet in the amount without VAT: the
// one typed with VAT is first reduced to its net. The line is then totalled here from the grid
// row, not from the typed text, so the cells must be written before this call.
void totalizaLineaOtros(ComprobanteVenta& cpte)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid3;
    TotalesCelda(cpte).TotalizaLineaOtrosConceptos(g, g.Row(), LetraLinea(cpte), false, false,
                                                    cpte.pantalla.ChkOtrosExentos);
}

// A line with an amount and no description gets a placeholder one.
void descripcionProvisoria(ComprobanteVenta& cpte, const QString& valor)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid3;
    // A blank or zero amount adds no placeholder, and a description already in the row is kept.
    if (platform::vb::Val(valor) != 0 && g.TextMatrix(g.Row(), O::Detalle).trimmed().isEmpty())
        g.setTextMatrix(g.Row(), O::Detalle, QStringLiteral("..."));
}

} // namespace

FinRegla ReglaDescripcionOtro(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    platform::FlexGridModel& g = cpte.MSFlexGrid3;
    const int fila = g.Row();
    if (v.ValorCampo.isEmpty()) {
        ModGlobal::LimpiaFilaGrilla(g, fila, 1);
    } else {
        const QString marca(2, QChar(255));
        if (v.ValorCampo.startsWith(marca)) {
            // The account lookup hands back marker, account, marker, description.
            // Without the second marker there is no account to take.
            const int fin = v.ValorCampo.indexOf(marca, 2, Qt::CaseInsensitive);
            // With "411" between the markers, the second marker is found at index 5 and mid(2, 3)
            // gives "411". With no second marker the account cell keeps what it had.
            if (fin >= 0)
                g.setTextMatrix(fila, O::Cuenta, v.ValorCampo.mid(2, fin - 2));
            QString valor = v.ValorCampo;
            valor.replace(QChar(255), QChar(u' '));
            valor = valor.trimmed();
            g.setTextMatrix(fila, O::Detalle, valor);
            // The box and the value under validation take the same text as the cell, so no marker
            // characters remain in either.
            v.control->Text = valor;
            v.ValorCampo = valor;
        }
    }
    // Runs for an emptied description too, since clearing the row can take an amount away with it.
    RefrescaTotalParcial(cpte);
    return FinRegla::Exito;
}

FinRegla ReglaImporteSinIvaOtro(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    // Checked before any cell is written, so a refused amount leaves the row as it was.
    if (!VacioONumero(v.ValorCampo))
        return FallaCelda(cpte, v, kNoNumerico);
    platform::FlexGridModel& g = cpte.MSFlexGrid3;
    g.setTextMatrix(g.Row(), O::ImporteSinIva, v.ValorCampo);
    totalizaLineaOtros(cpte);
    descripcionProvisoria(cpte, v.ValorCampo);
    RefrescaTotalParcial(cpte);
    return FinRegla::Exito;
}

FinRegla ReglaImporteOtro(ComprobanteVenta& cpte, ValidacionCampo& v)
{
    // The re-totalling of every line works from the amount without VAT.
    if (cpte.mValidacionMasiva)
        return FinRegla::Exito;
    if (!VacioONumero(v.ValorCampo))
        return FallaCelda(cpte, v, kNoNumerico);
    platform::FlexGridModel& g = cpte.MSFlexGrid3;
    const int fila = g.Row();
    g.setTextMatrix(fila, O::Importe,
                    ModGlobal::FormateaNumero(cpte.sesion().configuracion(), v.ValorCampo, platform::Variant(-1), false).toText());
    QString letra = LetraLinea(cpte);
    // The last argument is 0 here, where the hourly rate of a task passes its line's VAT rate.
    const platform::Currency neto = TotalesCelda(cpte).ImporteSinIvaSegunLetra(
        cpte.utiles().ValorMoneda(v.ValorCampo), letra, false, cpte.pantalla.ChkOtrosExentos, 0);
    // This net must be stored before the line is totalled; it is also what a later re-validation
    // starts from, as this rule is then skipped.
    g.setTextMatrix(fila, O::ImporteSinIva, platform::number::cellText(neto));
    totalizaLineaOtros(cpte);
    descripcionProvisoria(cpte, v.ValorCampo);
    RefrescaTotalParcial(cpte);
    return FinRegla::Exito;
}

} // namespace ventas
