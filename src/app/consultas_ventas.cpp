#include "app/consultas_ventas.h"

#include "reports/forms/frm_cons_comprobantes.h"
#include "reports/forms/frm_consulta_bonos.h"
#include "sales/forms/frm_mv_ventas.h"

namespace PrincipalPDV {

void InstalaConsultasComprobantes(FrmMvVentas& ventas)
{
    // A fresh window per call: each starts from empty public values.
    ventas.DialogoComprobantes = [] { return std::make_unique<FrmConsComprobantes>(); };
    ventas.DialogoBonos = [] { return std::make_unique<frmConsultaBONOS>(); };
}

} // namespace PrincipalPDV
