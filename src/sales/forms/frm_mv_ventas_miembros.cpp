// Members of the sales window that no command of the window calls yet: the
// form recordset's voucher shown, the advance invoices offered, the import of
// article lines from a text file. Each is the sale's command; the window
// repaints from the sale's notification.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/venta/arranque_venta.h"

#include <QCoreApplication>

void FrmMvVentas::AsignarDatos()
{
    ventas::ArranqueVenta(*venta).muestraComprobanteDelRecordset();
}

void FrmMvVentas::ConsultaFCAnticipos(QString& lCliente)
{
    ventas::ArranqueVenta(*venta).consultaAnticipos(lCliente);
}

void FrmMvVentas::Importar()
{
    ventas::ArranqueVenta::PasosImportacion pasos;
    pasos.eventos = [] { QCoreApplication::processEvents(); };
    ventas::ArranqueVenta(*venta).importaArticulos(pasos);
}
