#pragma once
// Staging a stored receipt (collection "CB", "CBFP", "CBCT") or payment order
// ("PG", "OPG", "PGFP") in AUX_MV_CPTE for its report: the settled vouchers on
// the left of each row, the payment means and other credits on the right,
// filler rows up to the form's lines, further copies on the same page, and the
// report parameters of the totals.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class Session;

namespace IMP_Recibos {

// Stages the receipt TC / Sucursal (4) + Numero (8) + Letra (1) under the
// machine key (gClaveMaquina), after deleting that workstation's earlier rows,
// and writes the eleven report parameters at positions 1 to 11 of Parametros
// (position 0 kept). CuentaFiltro: customer or supplier account, empty for
// none. CopiasPorPagina above 1 stages copies "2", "3"…; ItemsPorPagina -1:
// no filler rows. The whole staging is one transaction: true when it was
// stored (also a receipt with nothing to stage); false when it failed, after
// the message was shown, with nothing staged and Parametros untouched, so
// the caller prints nothing.
bool GeneraAuxiliarRecibo_PagoCobranza(Session& s, const QString& TC, const QString& Sucursal,
                                       const QString& Numero, const QString& Letra, const QString& CuentaFiltro,
                                       QStringList& Parametros, std::int32_t CopiasPorPagina,
                                       std::int32_t ItemsPorPagina);

// The retention-account tests: codigo when MA_CUENTAS has it with that kind
// (RI, RG, RB, RO), else empty; an empty code gives empty without a query, and
// so does a query the database refused (the layer has shown it).
QString CuentaRetencionIVA(Session& s, const QString& codigo);
QString CuentaRetencionGanancias(Session& s, const QString& codigo);
QString CuentaRetencionIBrutos(Session& s, const QString& codigo);
QString CuentaRetencionOtras(Session& s, const QString& codigo);

// The totals of one staging that become the report parameters.
struct TotalesRecibo {
    platform::Currency TotalComprobantes, TotalAplicado, TotalSaldo, TotalMediosPago;
    platform::Currency TotalRetGanancias, TotalRetIVA, TotalRetIBrutos, TotalRetSUSS, TotalRetOtras;
    platform::Currency TotalDescuentos;
    QString Concepto;
};

// The eleven parameters "Prm_ImporteCpte = '…'" … "Prm_Concepto = '…'" written
// at positions 1 to 11 of Parametros; position 0 kept, anything above 11 dropped.
void EscribeParametros(Session& s, const TotalesRecibo& t, QStringList& Parametros);

// Does nothing; the article lookup of the sales screen calls it.
void ConsultaDeRubroTipoProveedorArticulos(QString& Texto1, QString& Texto2);

} // namespace IMP_Recibos
