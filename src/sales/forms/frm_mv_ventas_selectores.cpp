// The voucher-type and currency lists and the price-list button of the header.

#include "sales/forms/frm_mv_ventas.h"

#include "common/fecha_servidor.h"
#include "db/db_dll.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/corvprint2/widgets/planilla.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/tipos_comprobante.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

// The type chosen is the sale's: the list only shows it.
QString FrmMvVentas::FNTC() { return cpte.FNTC(); }

void FrmMvVentas::CmbTC_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    switch (KeyCode) {
    case 13:
        // The type's header layout first (it opens the account box for every
        // type but the ticket), so that the focus moves on to that box and not
        // past it while entry is still off.
        ventas::EdicionVenta(*venta).aplicaTipo();
        CorvPrint2::MoverFoco(CmbTC, 13);
        break;
    case 37:
    case 38:
    case 39:
    case 40:
        break;
    case 46:
    case 8:
        KeyCode = 37;
        break;
    default:
        KeyCode = 0;
        break;
    }
    ventas::EdicionVenta(*venta).aplicaTipo();
}

void FrmMvVentas::CmbTC_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 8)
        KeyAscii = 0;
}

void FrmMvVentas::CmdLista_Click()
{
    auto& s = Session::actual();
    QLineEdit* box = caja(QStringLiteral("IDLISTA"));
    const QString clave = s.gObjUtil().FormatoCodigo(box ? box->text().trimmed() : QString(), 4);
    if (clave.isEmpty())
        return;
    DB_Dll& db = s.gDB();
    const QString nombre = db.DatosTabla(QStringLiteral("V_MA_PRECIOS"), clave, QStringLiteral("NOMBRE"),
                                         QStringLiteral("IDLISTA"), 8, QStringLiteral(" TIPOLISTA = 'V'"), true, true)
                               .toText();
    // The key comes from a box the cashier types in: it reaches the statement
    // only quoted.
    QString sql = QStringLiteral("SELECT IDARTICULO,DESCRIPCION,CUENTAPROVEEDOR,COSTO,PRECIO1,PRECIO2,PRECIO3,PRECIO4,"
                                 "PRECIO5 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '")
                  + DB_Dll::SQLTexto(clave) + QStringLiteral("' AND TIPOLISTA = 'V'");
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs);

    // A listing the cashier reads while the voucher stays on screen.
    QStringList columnas;
    QList<QStringList> filas;
    if (rs.State() == platform::db::ado::adStateOpen) {
        for (int c = 0; c < rs.FieldCount(); ++c)
            columnas << rs.Fields(c).Name();
        while (!rs.Eof()) {
            QStringList fila;
            for (int c = 0; c < rs.FieldCount(); ++c)
                fila << rs.Fields(c).Value().toText();
            filas << fila;
            rs.MoveNext();
        }
        rs.Close();
    }
    CorvPrint2::Planilla().MostrarConsulta(this, QStringLiteral("Lista de Precios ") + nombre, columnas, filas);
}
