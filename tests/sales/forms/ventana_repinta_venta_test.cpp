// The sales window on the demo shop as a view of its sale on the paths that
// used to write into the voucher by hand: the cancel command, the window's
// activation, the shop's grid switch and the type list. Each is a command on
// the sale, and what the window shows afterwards comes from the sale's
// notification.

#include "sales/forms/frm_mv_ventas.h"

#include "common/columnas_grillas.h"
#include "lookup/ventanas_guionadas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/tipos_comprobante.h"
#include "sales/venta/arranque_venta.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;
using platform::Currency;

class VentanaRepintaVenta : public ventastest::TiendaDemoVentas {
protected:
    VentanaRepintaVenta()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    // A typed character on the article grid's current cell.
    static void teclaEnGrilla(FrmMvVentas& f, QChar c)
    {
        QKeyEvent p(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.vistaGrilla2, &p);
        QKeyEvent r(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.vistaGrilla2, &r);
        QApplication::processEvents();
    }

    Currency valor(QString t) { return sesion->gObjUtil().ValorMoneda(t.remove(QLatin1Char('$')).trimmed()); }

    consultatest::VentanasGuionadas ventanas;
};

TEST_F(VentanaRepintaVenta, CancelarEmptiesTheGridTheTotalAndTheStripFromTheSalesNotice)
{
    auto f = abreVentanaDeVentas();
    const QString tipo = f->CmbTC->currentText();
    tecleaCodigo(*f, QStringLiteral("70003"));
    tecleaCodigo(*f, QStringLiteral("3*70003"));
    ASSERT_TRUE(dialogos().shown().empty()) << dialogos().shown().front().text.toStdString();
    ASSERT_EQ(f->venta->lineas().size(), 2u);
    ASSERT_GT(valor(f->LblTotal->text()), Currency());
    // Something typed in the strip and left there goes with the voucher.
    f->TxtAux1Caja->setText(QStringLiteral("70002"));

    dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
    f->Vendrix1_click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(dialogos().allConsumed());

    // The sale dropped its lines and the window shows it did.
    EXPECT_TRUE(f->venta->lineas().empty());
    EXPECT_FALSE(f->HayArticulos());
    EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed().isEmpty());
    EXPECT_EQ(valor(f->LblTotal->text()), Currency());
    EXPECT_EQ(f->LblTotal->text(), f->cpte.pantalla.LblTotal);
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());
    // A voucher of the same type, its default account on the box, the form's
    // recordset open again, the toolbar ready.
    EXPECT_EQ(f->CmbTC->currentText(), tipo);
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text().trimmed(), QStringLiteral("1103000"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("1103000"));
    ASSERT_TRUE(f->cpte.mLrcs);
    EXPECT_EQ(f->cpte.mLrcs->State(), platform::db::ado::adStateOpen);
    EXPECT_TRUE(f->Vendrix1->control().listo);

    // The next voucher is entered as the first one was.
    tecleaCodigo(*f, QStringLiteral("70003"));
    EXPECT_EQ(f->venta->lineas().size(), 1u);
    EXPECT_GT(valor(f->LblTotal->text()), Currency());
}

TEST_F(VentanaRepintaVenta, TheActivationShowsTheDefaultAccountTheTypeGivesBackToTheSale)
{
    auto f = abreVentanaDeVentas();
    f->mPrimeraActivacion = false;
    // The cashier empties the account box: the voucher's account is empty too.
    f->caja(QStringLiteral("CUENTA"))->setText(QString());
    ASSERT_TRUE(f->cpte.texto(QStringLiteral("CUENTA")).isEmpty());

    f->Form_Activate();
    EXPECT_EQ(f->cpte.texto(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("1103000"));
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text().trimmed(), QStringLiteral("1103000"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(VentanaRepintaVenta, TheGridsFollowTheSwitchTheSaleReadsNotTheWindowsCopy)
{
    configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("NO"));
    auto f = abreVentanaDeVentas();
    ASSERT_FALSE(ventas::ArranqueVenta(*f->venta).grillaHabilitada());
    f->SSTab1->setCurrentIndex(1);
    f->MSFlexGrid2.setCurrentCell(1, ColArticulos::Codigo);
    f->vistaGrilla2->setFocus();

    // The switch off: a key on the grid opens no editor.
    teclaEnGrilla(*f, u'7');
    EXPECT_FALSE(f->txtEdit2->isVisible());

    // The shop turns it on and the sale reads it again: the same key opens
    // the editor over the cell, with the key typed.
    configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("SI"));
    ASSERT_TRUE(ventas::ArranqueVenta(*f->venta).leeAjustes());
    EXPECT_TRUE(ventas::ArranqueVenta(*f->venta).grillaHabilitada());
    f->MSFlexGrid2.setCurrentCell(1, ColArticulos::Codigo);
    f->vistaGrilla2->setFocus();
    teclaEnGrilla(*f, u'7');
    EXPECT_TRUE(f->txtEdit2->isVisible());
    EXPECT_EQ(f->txtEdit2->text(), QStringLiteral("7"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(VentanaRepintaVenta, TheTypeListIsRepaintedFromTheSaleEvenWithTheSameRows)
{
    auto f = abreVentanaDeVentas();
    const QString tipo = f->CmbTC->currentText();
    ASSERT_EQ(f->CmbTC->count(), ventas::ArranqueVenta(*f->venta).tipos().lista.size());
    ASSERT_EQ(f->cpte.CmbTC, ventas::ArranqueVenta(*f->venta).tipos().lista);

    // The sale's list changes an entry but keeps its length (a load from
    // another document renames its type): the window's list shows the new one.
    QStringList otra = f->cpte.CmbTC;
    otra[0] = ventas::EntradaTipo(QStringLiteral("Factura Cargada"), QStringLiteral("FC"));
    f->cpte.CmbTC = otra;
    f->MuestraVenta(ventas::CambiosVenta::todo());
    EXPECT_EQ(f->CmbTC->itemText(0), otra[0]);
    EXPECT_EQ(f->CmbTC->currentText(), tipo);
    EXPECT_EQ(f->cpte.CmbTC, otra);
}

} // namespace
