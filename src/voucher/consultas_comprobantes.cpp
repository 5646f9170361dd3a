// Small questions about stored vouchers: the voucher picked in the query
// dialog, the vouchers made from another, the applied charges of an account
// and what of an article is still to deliver.

#include "voucher/consultas_comprobantes.h"
#include "voucher/auxiliares_comprobante.h"
#include "voucher/cls_cmn_cptes.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <algorithm>

using platform::ErrorTrap;
using platform::TrapStyle;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

// A value as it goes between the quotes of a statement.
QString q(const QString& valor) { return DB_Dll::SQLTexto(valor); }

QString codigoTipo(const QString& tc) { return CorvPrint2::Utiles().FormatoCodigo(vb::Trim(tc), 4); }
QString codigoArticulo(const QString& art) { return CorvPrint2::Utiles().FormatoCodigo(vb::Trim(art), 25); }

// A voucher is named by a type of up to 4 characters and an identifier of up to
// 13 (point of sale, number and letter); anything else names no voucher, and
// is told rather than searched for.
bool esComprobante(const QString& tc, const QString& id)
{
    // Lengths are measured after trimming, so a field of blanks counts as empty and padding does
    // not use up the limit: "FC " has size 2 here and passes.
    const QString t = vb::Trim(tc);
    const QString i = vb::Trim(id);
    return !t.isEmpty() && t.size() <= 4 && !i.isEmpty() && i.size() <= 13;
}

using auxcpte::esEntero;

void avisaOrigenInvalido(Session& s, const QString& tc, const QString& id)
{
    // Both texts go in through one two-argument arg call, so a "%2" typed inside the type is shown
    // as it is and not taken for a placeholder.
    s.msgBox(QStringLiteral("El comprobante de origen \"%1 %2\" no es válido.").arg(vb::Trim(tc), vb::Trim(id)),
                             mb::OkOnly | mb::Exclamation);
}

// Asked before a recordset is read, so that an opening that did not succeed counts as no rows in
// the callers.
bool abierto(const platform::db::Recordset& rs) { return rs.State() == platform::db::ado::adStateOpen; }

// A field of the current row as a double; Null or a missing row reads 0.
double doble(platform::db::Recordset& rs, const QString& campo)
{
    // The open test has to come first: the short circuit keeps Eof from being asked of a recordset
    // that is not open.
    if (!abierto(rs) || rs.Eof())
        return 0;
    // A SUM over no rows still returns one row, holding Null, so the Eof test above does not catch
    // that case and the value itself must be checked.
    const platform::Variant v = rs.Fields(campo).Value();
    return v.isNullOrEmpty() ? 0 : v.toDouble();
}

} // namespace

// Runs the dialog as a list of ordered steps: the inputs go in, the old choice is cleared, the
// dialog is shown, and the results are copied once it has closed. Only NroComprobante is cleared
// beforehand, so a caller should look at Respuesta first and use IdComplemento and Proveedor only
// when it is not empty.
void ClsCmnCptes::ConsultaComprobante(DialogoConsultaComprobantes& Dialogo, const QString& TC, QString& Respuesta,
                                      const std::optional<QString>& filtro, QString& IdComplemento, QString& Proveedor)
{
    DB_Dll& d = sesion().gDB();
    ErrorTrap(QStringLiteral("ConsultaComprobante"), TrapStyle::Report, d.reportador())
        .run({
            [&] { Dialogo.TC = TC; },
            [&] { Dialogo.filtro = filtro.value_or(QString()); },
            [&] { Dialogo.NroComprobante.clear(); },
            [&] { Dialogo.MostrarModal(); },
            [&] { Respuesta = Dialogo.NroComprobante; },
            [&] { IdComplemento = Dialogo.IdComplemento; },
            [&] { Proveedor = Dialogo.Proveedor; },
        });
}

// Looks for rows that name this voucher as their origin, by type, identifier and complement. With
// TenerEnCuentaAnulados true the ANULADA condition is left out, so annulled vouchers count too. An
// invalid key also returns false, after a message, so false alone does not prove that a search was
// made.
bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra,
                                                  const QString& Complemento, bool TenerEnCuentaAnulados)
{
    if (!esComprobante(TC, SucNroLetra) || !esEntero(Complemento)) {
        avisaOrigenInvalido(sesion(), TC, SucNroLetra);
        return false;
    }
    DB_Dll& d = sesion().gDB();
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = '") + q(codigoTipo(TC))
                         + QStringLiteral("' AND COMPROBANTEORIGEN = '") + q(vb::Trim(SucNroLetra))
                         + QStringLiteral("' AND COMPLEMENTOORIGEN = '") + q(Complemento.trimmed()) + QStringLiteral("' ")
                         + (TenerEnCuentaAnulados ? QString() : QStringLiteral(" AND ANULADA = 0"))),
                     rs);
    // The answer is worked out before the recordset is closed, because it depends on its state and
    // position.
    const bool hay = abierto(rs) && !rs.Eof();
    d.CierraRecordset(rs);
    return hay;
}

// Adds up Importe over the vouchers that are not annulled and name this one as origin. The
// complement takes no part in the condition, so rows for any complement of the same type and
// identifier are added together. Rows of 100, Null and 50 give 150; an invalid key or no rows give
// zero.
platform::Currency ClsCmnCptes::ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra)
{
    if (!esComprobante(TC, SucNroLetra)) {
        avisaOrigenInvalido(sesion(), TC, SucNroLetra);
        return {};
    }
    DB_Dll& d = sesion().gDB();
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = '") + q(codigoTipo(TC))
                         + QStringLiteral("' AND COMPROBANTEORIGEN = '") + q(vb::Trim(SucNroLetra))
                         + QStringLiteral("' AND ANULADA = 0")),
                     rs);
    platform::Currency total;
    if (abierto(rs)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const platform::Variant v = rs.Fields(QStringLiteral("Importe")).Value();
            if (!v.isNullOrEmpty())
                total += v.toCurrency();
        }
    }
    d.CierraRecordset(rs);
    return total;
}

// The database does the adding, so at most one row is read. Zero is returned for an account
// without charges and also when the trap reports that it was left on an error.
platform::Currency ClsCmnCptes::ImporteCargosReales(const QString& Cuenta)
{
    DB_Dll& d = sesion().gDB();
    platform::db::Recordset rs;
    platform::Currency importe;
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("ImporteCargosReales@"), TrapStyle::Report, d.reportador())
            .run({
                [&] {
                    d.AbrirRecordset(QString(QStringLiteral("SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = '")
                                         + q(vb::Trim(Cuenta)) + QStringLiteral("'")),
                                     rs);
                },
                [&] {
                    // This return ends only the current step; importe keeps its initial zero and
                    // the closing below still runs.
                    if (!abierto(rs) || rs.Eof())
                        return;
                    // The sum is Null when no charge matches, so it passes through SinNuloTexto
                    // before being converted to currency.
                    importe = CorvPrint2::Utiles().ValorMoneda(
                        CorvPrint2::Utiles().SinNuloTexto(rs.Fields(QStringLiteral("Importe")).Value()));
                },
            });
    // Closing stands outside the trapped steps so that it is also reached when one of them has
    // failed.
    d.CierraRecordset(rs);
    return r.leftOnError ? platform::Currency() : importe;
}

void ClsCmnCptes::ControlDeCargosReales(FormularioCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                                        const QString& Matricula)
{
    // Both values must be in the form before it is shown, since MostrarModal takes no arguments;
    // nothing is read back afterwards.
    FrmCtrlCargosReales.Cliente = Cliente;
    FrmCtrlCargosReales.Matricula = Matricula;
    FrmCtrlCargosReales.MostrarModal();
}

// Compares the quantity on the voucher with the summed stock movements for the same type,
// identifier and article. Both queries share one condition, so a change to it affects both sides
// of the subtraction.
double ClsCmnCptes::CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& idArticulo,
                                    double& Aplicado)
{
    DB_Dll& d = sesion().gDB();
    // The type goes in as given here, unlike the other look-ups.
    const QString condicion = QString(QStringLiteral("(TC = '") + q(TC) + QStringLiteral("') AND IDCOMPROBANTE = '")
                              + q(vb::Trim(SucNroLetra)) + QStringLiteral("' AND IDARTICULO = '")
                              + q(codigoArticulo(idArticulo)) + QStringLiteral("'"));
    platform::db::Recordset rs;
    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE ") + condicion), rs);
    // Taken from the first row returned, without adding further rows; no row gives 0.
    const double pedido = doble(rs, QStringLiteral("Cantidad"));
    d.CierraRecordset(rs);

    d.AbrirRecordset(QString(QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE ") + condicion), rs);
    const double entregado = doble(rs, QStringLiteral("CANTIDAD"));
    // Closed before the calculation, as the same recordset served both queries and its values are
    // already in local variables.
    d.CierraRecordset(rs);

    Aplicado = entregado;
    // Taking the larger figure first keeps the result from going below zero: 10 ordered and 4
    // delivered leave 6, while 10 ordered and 12 delivered give 12 - 12 = 0, with Aplicado still
    // reporting 12.
    return std::max(pedido, entregado) - entregado;
}
