// The scale from the sales screen: "Leer Balanza" opens the weighing window,
// which writes each weighed article into the article grid through the grid's
// cell editor, so the line is checked and priced as a typed one is;
// "Configuracion Balanza" opens the scale settings.

#include "sales/forms/frm_mv_ventas.h"

#include "devices/balanza.h"
#include "devices/forms/frm_pesaje.h"
#include "devices/forms/frm_props.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {

// The sales screen as the weighing window uses it.
class PantallaVentasDeLaVentana : public PantallaVentasBalanza {
public:
    explicit PantallaVentasDeLaVentana(FrmMvVentas& f) : f_(f) {}

    platform::FlexGridModel& GrillaArticulos() override { return f_.MSFlexGrid2; }

    bool AgregaFilaArticulos() override
    {
        const bool hecho = ventas::EdicionVenta(*f_.venta).abreLineaAlFinal(ventas::Grilla::Articulos).hecho();
        f_.MuestraEditor(ventas::Grilla::Articulos);
        return hecho;
    }

    void EscribeCeldaArticulo(int fila, int columna, const QString& dataField, const QString& texto) override
    {
        platform::FlexGridModel& g = f_.MSFlexGrid2;
        if (fila < g.FixedRows() || fila >= g.Rows())
            return;
        if (g.Row() != fila || g.Col() != columna)
            g.setCurrentCell(fila, columna);
        // The editor opens over the cell as a typed key opens it, takes the
        // value and is confirmed with Enter: the screen's own checks run.
        f_.mEditorActivo = f_.txtEdit2;
        ventas::EdicionVenta(*f_.venta).vinculaEditor(ventas::Grilla::Articulos);
        if (!ventas::EdicionVenta(*f_.venta).abreCelda(ventas::Grilla::Articulos, platform::ui::vbkey::Return).hecho())
            return;
        f_.MuestraEditor(ventas::Grilla::Articulos);
        platform::ui::ControlInfo info = platform::ui::controlInfo(f_.txtEdit2);
        info.DataField = dataField;
        platform::ui::setControlInfo(f_.txtEdit2, info);
        f_.txtEdit2->setProperty("DataField", dataField);
        f_.txtEdit2->setText(texto);
        int enter = platform::ui::vbkey::Return;
        f_.TxtEdit2_KeyDown(enter, 0);
    }

    QString TextoEncabezado(const QString& dataField) override
    {
        QLineEdit* c = f_.caja(dataField);
        return c ? c->text() : QString();
    }

    QString TextoTipoComprobante() override { return f_.CmbTC ? f_.CmbTC->currentText() : QString(); }

private:
    FrmMvVentas& f_;
};

} // namespace

void FrmMvVentas::CreaMenuBalanza()
{
    // F11 stays with the special-article search: the item shows no key of its own.
    Mnu_LeerBalanza = MnuComprobante->addAction(QStringLiteral("Leer Balanza"));
    Mnu_LeerBalanza->setObjectName(QStringLiteral("Mnu_LeerBalanza"));
    connect(Mnu_LeerBalanza, &QAction::triggered, this, [this] { Mnu_LeerBalanza_Click(); });
    Mnu_ConfigBalanza = MnuComprobante->addAction(QStringLiteral("Configuracion Balanza"));
    Mnu_ConfigBalanza->setObjectName(QStringLiteral("Mnu_ConfigBalanza"));
    connect(Mnu_ConfigBalanza, &QAction::triggered, this, [this] { Mnu_ConfigBalanza_Click(); });
}

void FrmMvVentas::Mnu_LeerBalanza_Click()
{
    // Failures are passed over.
    try {
        Session& s = Session::actual();
        const QString usa = s.gObjIni().LeerIni(balanza::Almacen, balanza::Seccion, QStringLiteral("USABALANZA"),
                                                QStringLiteral("NO"));
        if (platform::vb::sameText(usa, QStringLiteral("SI"))) {
            if (!pantallaBalanza)
                pantallaBalanza = std::make_shared<PantallaVentasDeLaVentana>(*this);
            if (!frmPesaje)
                frmPesaje = std::make_shared<FrmPesaje>(*pantallaBalanza, this);
            frmPesaje->Mostrar();
        } else {
            s.msgBox(QStringLiteral("Debe configurar la balanza"), platform::ui::mb::OkOnly + platform::ui::mb::Information,
                     QStringLiteral("Atencion"));
            frmProps props(this);
            props.Mostrar();
        }
    } catch (const std::exception&) {
    }
}

void FrmMvVentas::Mnu_ConfigBalanza_Click()
{
    try {
        frmProps props(this);
        props.Mostrar();
    } catch (const std::exception&) {
    }
}
