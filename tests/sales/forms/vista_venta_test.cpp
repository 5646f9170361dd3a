// The sales window as a view of its sale: what the cashier types or chooses is
// the voucher's as it changes (nothing is copied in before a rule runs), and
// a type the sale chooses is painted on the list without running its click.

#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/venta/edicion_venta.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace {

using comuntest::SesionComun;

class VistaDeLaVenta : public SesionComun {
protected:
    void agregaTipos()
    {
        ASSERT_TRUE(ventas::EdicionVenta(*f.venta).agregaEntradaTipo(QStringLiteral("Factura"), QStringLiteral("FC")));
        ASSERT_TRUE(ventas::EdicionVenta(*f.venta).agregaEntradaTipo(QStringLiteral("Ticket"), QStringLiteral("TK")));
    }

    FrmMvVentas f;
};

TEST_F(VistaDeLaVenta, WhatTheCashierTypesOrTogglesIsTheVouchersAtOnce)
{
    f.caja(QStringLiteral("Nombre"))->setText(QStringLiteral("Juan Perez"));
    f.caja(QStringLiteral("CUENTA"))->setText(QStringLiteral("C100"));
    EXPECT_EQ(f.cpte.texto(QStringLiteral("Nombre")), QStringLiteral("Juan Perez"));
    EXPECT_EQ(f.cpte.texto(QStringLiteral("CUENTA")), QStringLiteral("C100"));

    // The quick-entry strip too: the code and quantity as they are typed.
    f.TxtAux1Caja->setText(QStringLiteral("104"));
    f.TxtAux2Caja->setText(QStringLiteral("3"));
    EXPECT_EQ(f.cpte.TxtAux1.Text, QStringLiteral("104"));
    EXPECT_EQ(f.cpte.TxtAux2.Text, QStringLiteral("3"));

    f.TbarImpFijarFecha->setChecked(true);
    f.TbarImpFijarCliente->setChecked(true);
    EXPECT_EQ(f.cpte.pantalla.TbarImp[2], 1);
    EXPECT_EQ(f.cpte.pantalla.TbarImp[3], 1);
    f.TbarImpFijarCliente->setChecked(false);
    EXPECT_EQ(f.cpte.pantalla.TbarImp[3], 0);

    // Entries added to the list, even with its signals held, are the voucher's entries.
    agregaTipos();
    ASSERT_EQ(f.cpte.CmbTC.size(), 2);
    EXPECT_EQ(f.cpte.CmbTC.at(1), f.CmbTC->itemText(1));
}

TEST_F(VistaDeLaVenta, ATypeTheSaleChoosesIsPaintedWithoutRunningTheListsClick)
{
    agregaTipos();
    {
        const QSignalBlocker bloqueo(f.CmbTC);
        f.CmbTC->setCurrentIndex(0);
    }
    f.cpte.CmbTCListIndex = 0;
    // The list's click would take the lookup command away.
    f.Vendrix1->control().consultaenabled = true;
    f.cpte.CmbTCListIndex = 1;
    f.MuestraVenta(ventas::CambiosVenta::todo());
    EXPECT_EQ(f.CmbTC->currentIndex(), 1);
    EXPECT_EQ(f.FNTC().trimmed(), QStringLiteral("TK"));
    EXPECT_TRUE(f.Vendrix1->control().consultaenabled);

    // The sale's list changed as a whole (a load from another document): the list shows it.
    f.cpte.CmbTC = QStringList{QStringLiteral("Remito") + QString(30, u' ') + QStringLiteral("RM")};
    f.cpte.CmbTCListIndex = 0;
    f.MuestraVenta(ventas::CambiosVenta::todo());
    ASSERT_EQ(f.CmbTC->count(), 1);
    EXPECT_EQ(f.CmbTC->currentIndex(), 0);
    EXPECT_EQ(f.cpte.CmbTC.size(), 1);
}

} // namespace
