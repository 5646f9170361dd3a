// The totals window and the card, instalment, card-data and currency dialogs
// as the cashier sees them: on every tab each visible widget lies inside its
// parent and none covers another (the cash and card pictures once covered a
// "Total" caption and the first payment's code), and the totals window keeps
// its designed size.
#include "common/sesion_comun.h"
#include "payment/forms/frm_cotiz.h"
#include "payment/forms/frm_cuotas.h"
#include "payment/forms/frm_datos_tarjeta.h"
#include "payment/forms/frm_tarjeta.h"
#include "payment/forms/ventana_totales_fixture.h"
#include "support/arbol_widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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

// The captions of the totals tab shown on a row whose fields are all hidden.
QStringList rotulosSinCampo(ventanas::FrmMvVentasTotales& f)
{
    QStringList huerfanos;
    auto* marco = f.findChild<QGroupBox*>(QStringLiteral("FrameTot"));
    auto* rejilla = marco ? qobject_cast<QGridLayout*>(marco->layout()) : nullptr;
    if (!rejilla)
        return {QStringLiteral("sin FrameTot")};
    for (int i = 0; i < rejilla->count(); ++i) {
        auto* rotulo = qobject_cast<QLabel*>(rejilla->itemAt(i)->widget());
        if (!rotulo || !rotulo->isVisibleTo(marco))
            continue;
        int fila = 0, columna = 0, filas = 0, columnas = 0;
        rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
        bool conCampo = false;
        for (int j = 0; j < rejilla->count(); ++j) {
            int f2 = 0, c2 = 0, fs2 = 0, cs2 = 0;
            rejilla->getItemPosition(j, &f2, &c2, &fs2, &cs2);
            auto* campo = qobject_cast<QLineEdit*>(rejilla->itemAt(j)->widget());
            // The fields of the caption's own half of the frame.
            if (campo && f2 == fila && c2 / 3 == columna / 3 && campo->isVisibleTo(marco))
                conCampo = true;
        }
        if (!conCampo)
            huerfanos << rotulo->objectName() + QLatin1Char(' ') + rotulo->text();
    }
    return huerfanos;
}

// The settings that give the totals tab its most rows: the per-tab discounts
// of a customer voucher, and the cascaded discounts of a supplier voucher
// beside both additional rates.
struct DisposicionTotales {
    const char* nombre;
    bool proveedor;
    const char* porSolapa;   // UsaDescuentoDiferencialPorSolapa
    const char* multiples;   // UsaMultiplesDescuentosCompras
};

TEST_F(VentanasALaVista, TheTotalsWindowOnItsTwoTabs)
{
    // Two quick buttons with their pictures: cash and a card.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES "
                           "('0MpMasUtilizados', '1', '103'), ('1MpMasUtilizados', 'TJ', '104')"));
    const DisposicionTotales disposiciones[] = {
        {"consumidor final", false, "NO", "NO"},
        {"descuentos por solapa", false, "SI", "NO"},
        {"proveedor con descuentos en cascada", true, "NO", "SI"},
    };
    for (const DisposicionTotales& d : disposiciones) {
        SCOPED_TRACE(d.nombre);
        configura(QStringLiteral("UsaDescuentoDiferencialPorSolapa"), QString::fromLatin1(d.porSolapa));
        configura(QStringLiteral("UsaMultiplesDescuentosCompras"), QString::fromLatin1(d.multiples));
        creaTotales();
        t->mEsProveedores = d.proveedor;
        bool vista = false;
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& dialogo) {
            auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(dialogo);
            aLaVista(f);
            vista = true;
            // 9510 × 6525 twips at 96 dots an inch: every row fits without
            // the layout growing the window.
            EXPECT_EQ(f.size(), QSize(634, 435));
            QWidget* totales = f.SSTab1->widget(0);
            EXPECT_EQ(f.FrameMultiples->isVisibleTo(totales), d.proveedor);
            EXPECT_EQ(f.TxtFields[29]->isVisibleTo(totales), QLatin1String(d.porSolapa) == QLatin1String("SI"));
            EXPECT_EQ(rotulosSinCampo(f), QStringList());
            for (QLabel* porcentaje : f.lblPorcDto)
                if (porcentaje->isVisibleTo(totales))
                    EXPECT_FALSE(porcentaje->text().isEmpty());
            // Each tab as the cashier brings it up: the bar and the page
            // together, the caption the engine gives it. Leaving the payment
            // tab commits the code in its box as the focus goes.
            for (const int solapa : {0, 1, 0, 1}) {
                if (!f.SSTab1->isTabVisible(solapa))
                    continue;
                SCOPED_TRACE(solapa);
                f.SSTab1->setCurrentIndex(solapa);
                QCoreApplication::processEvents();
                EXPECT_EQ(f.SSTab1->currentIndex(), solapa);
                EXPECT_EQ(f.SSTab1->currentWidget(), f.SSTab1->widget(solapa));
                EXPECT_EQ(f.windowTitle(),
                          solapa == 0 ? QStringLiteral("Totales") : QStringLiteral("Totales - Carga de Medios de Pago"));
                if (solapa == 1) {
                    for (int boton : {0, 1}) {
                        EXPECT_TRUE(f.ImgMP[std::size_t(boton)]->isVisible());
                        EXPECT_FALSE(f.ImgMP[std::size_t(boton)]->pixmap().isNull());
                        EXPECT_TRUE(f.LblCod[std::size_t(boton)]->isVisible());
                    }
                    EXPECT_EQ(f.LblCod[1]->text(), QStringLiteral("TJ"));
                }
                EXPECT_EQ(problemas(f), QString());
                EXPECT_EQ(f.size(), QSize(634, 435));
            }
            return platform::ui::mr::Cancel;
        });
        totaliza();
        EXPECT_TRUE(vista);
    }
}

TEST_F(VentanasALaVista, TheCardInstalmentsDataAndCurrencyDialogs)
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
    cotizacion.Sesion = sesion;
    FrmCotiz ventanaCotiz(cotizacion);
    EXPECT_EQ(problemas(ventanaCotiz), QString());
}

} // namespace
