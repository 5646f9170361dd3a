// Members of the sales window that no command of the window calls yet: the
// form recordset's voucher shown, the advance invoices offered, the import of
// article lines from a text file. Each is the sale's command; the window
// repaints from the sale's notification.

#include "sales/forms/frm_mv_ventas.h"

#include <QCoreApplication>

void FrmMvVentas::AsignarDatos()
{
    venta->muestraComprobanteDelRecordset();
}

void FrmMvVentas::ConsultaFCAnticipos(QString& lCliente)
{
    venta->consultaAnticipos(lCliente);
}

void FrmMvVentas::Importar()
{
    ventas::Venta::PasosImportacion pasos;
    pasos.eventos = [] { QCoreApplication::processEvents(); };
    venta->importaArticulos(pasos);
}
