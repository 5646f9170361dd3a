// The totals window and the card, instalment, card-data and currency dialogs
// as the cashier sees them: on every tab each visible widget lies inside its
// parent and none covers another (the cash and card pictures once covered a
// "Total" caption and the first payment's code).
#include "common/sesion_comun.h"
#include "payment/forms/frm_cotiz.h"
#include "payment/forms/frm_cuotas.h"
#include "payment/forms/frm_datos_tarjeta.h"
#include "payment/forms/frm_tarjeta.h"
#include "payment/forms/ventana_totales_fixture.h"
#include "support/arbol_widgets.h"

#include <QApplication>
#include <QTabWidget>

namespace {

class VentanasALaVista : public ventanatotalestest::VentanaTotalesFixture<comuntest::SesionComun> {
protected:
    VentanasALaVista()
    {
        configuraTienda();
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, "
                               "CodigoOpcional, MedioDePago) VALUES ('1110001', 'CAJA EFECTIVO', 0, 0, 0, '1', 'EF')"));
        otroConcepto(QStringLiteral("100"));
        creaTotales();
        tipoComprobante = QStringLiteral("TK");
    }

    static QString problemas(QWidget& w)
    {
        w.show();
        QCoreApplication::processEvents();
        return pdv::test::revisaArbolWidgets(w).join(QLatin1Char('\n'));
    }
};

TEST_F(VentanasALaVista, LaVentanaDeTotalesEnSusDosSolapas)
{
    bool vista = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        aLaVista(f);
        vista = true;
        // 9510 twips wide at 96 dots an inch. (Its 6525 twips of height,
        // 435 px, do not hold the tabs' rows yet: the layout grows it.)
        EXPECT_EQ(f.width(), 634);
        for (int solapa = 0; solapa < f.SSTab1->count(); ++solapa) {
            if (!f.SSTab1->isTabVisible(solapa))
                continue;
            SCOPED_TRACE(solapa);
            f.SSTab1->setCurrentIndex(solapa);
            EXPECT_EQ(problemas(f), QString());
        }
        return platform::ui::mr::Cancel;
    });
    totaliza();
    EXPECT_TRUE(vista);
}

TEST_F(VentanasALaVista, LosDialogosDeTarjetaCuotasDatosYMoneda)
{
    Rt_Tarjetas::EleccionTarjeta eleccion(*sesion);
    frmTarjeta tarjeta(eleccion);
    EXPECT_EQ(problemas(tarjeta), QString());
    ModMediosDePago::EdicionCuotas cuotas(*sesion);
    FrmCuotas ventanaCuotas(cuotas);
    EXPECT_EQ(problemas(ventanaCuotas), QString());
    ModMediosDePago::DatosTarjeta datos;
    FrmDatosTarjeta ventanaDatos(datos);
    EXPECT_EQ(problemas(ventanaDatos), QString());
    ModMediosDePago::DatosCotizacion cotizacion;
    FrmCotiz ventanaCotiz(cotizacion);
    EXPECT_EQ(problemas(ventanaCotiz), QString());
}

} // namespace
