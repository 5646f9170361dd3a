/*
 * Drives the cash count form as a cashier would, with clicks and key presses, and compares its
 * widgets with the rows it stores. The list of accounts is on tab 0 and the pieces of the chosen
 * account on tab 1; CmdSiguiente leads to the pieces and Command1 saves them and returns to the
 * list. F2 accepts and closes the form, and Aceptar tells the opener whether that happened. In
 * guide mode F2 also does the saving, while in a cash count it reloads what was saved before.
 */
#include "cash/forms/frm_billetes.h"

#include "cash/billetes.h"
#include "cash/caja_demo.h"
#include "cash/fecha_operativa.h"
#include "platform/basic/dates.h"
#include "platform/db/fault_injection.h"
#include "platform/ui/widgets/status_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using platform::Currency;
namespace mr = platform::ui::mr;

// The form as an opener would show it on the demo shop: the cash settings
// checked first, the day the operating-date proposal gives.
class AperturaDeCaja : public cajatest::CajaDemo {
protected:
    AperturaDeCaja()
    {
        configura(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5101004"));
        // This must come before a form is opened, as it gives the cash account the denominations
        // that fill the boxes.
        EXPECT_TRUE(Billetes::DatosObligatorios(*sesion));
        dia = FhOperativa::UltimaFecha(*sesion, FhOperativa::ErroresPropuesta::TratarError);
    }

    // The date, mode and guide number are set before show(), as an opener must do. The caller owns
    // the form, which outlives its closing, so Aceptar and ImporteBilletes can still be read
    // afterwards.
    std::unique_ptr<FrmBilletes> abre(bool noEsGuia = true, const QString& guia = {})
    {
        auto f = std::make_unique<FrmBilletes>();
        f->FechaOperativa = platform::dates::sessionDateText(dia);
        f->NoEsGuiaCarga = noEsGuia;
        f->NroGuia = guia;
        f->show();
        return f;
    }

    void teclea(QWidget* w, Qt::Key k)
    {
        // sendEvent delivers the key at once, so the form's handlers have finished when this
        // returns and no event loop is needed.
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void escribe(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus();
        // Selecting the old text makes the first key replace it. One event per character passes
        // through the form's key handling, which setText would skip.
        caja->selectAll();
        for (QChar c : texto) {
            QKeyEvent e(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(caja, &e);
        }
    }
    QStringList item(const FrmBilletes& f, int i)
    {
        const QTreeWidgetItem* it = f.ListView1->topLevelItem(i);
        // A missing row gives an empty list, so the comparison fails cleanly instead of reading
        // through a null item.
        return it ? QStringList{it->text(0), it->text(1), it->text(2)} : QStringList{};
    }
    QStringList cierres()
    {
        return filas(QStringLiteral("SELECT IdCierre, IdCaja, FechaOperativa FROM V_MV_CIERRECAJA"));
    }
    QStringList cuenta()
    {
        return filas(QStringLiteral("SELECT Cantidad, Valor FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = '1101001' "
                                    "ORDER BY Denominacion DESC"));
    }

    QDate dia;
};

TEST_F(AperturaDeCaja, TheCashierCountsTheCashSavesItAndAcceptsWithF2)
{
    auto f = abre();
    EXPECT_EQ(f->windowTitle(), "Apertura de Caja");
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    EXPECT_EQ(item(*f, 0), (QStringList{"1101001", "CAJA EFECTIVO", "0"}));
    EXPECT_EQ(f->cuentaMoneda(), "1101001");
    EXPECT_FALSE(f->sbStatusBar->Text(QStringLiteral("SERVER")).isEmpty());
    EXPECT_EQ(f->LblUsuario->text(), "DEMO");

    // The form opens on tab 1, so the test first goes back to the list; otherwise the click on
    // CmdSiguiente would show no change of tab.
    f->SSTab1->setCurrentIndex(0);
    f->CmdSiguiente->click();
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    EXPECT_EQ(f->LblEfectivo->text(), "CAJA EFECTIVO");
    const QStringList esperadas{"100", "50", "20", "10", "5", "2", "1", "0,5", "0,25", "0,1", "0,05"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(f->TxtBilletes[std::size_t(i)]->text(), esperadas[i]) << i;
    // The account has eleven denominations: the twelfth box is shown blank, and index 12 belongs
    // to the pairs without a visible box.
    EXPECT_TRUE(f->TxtBilletes[11]->text().isEmpty());
    EXPECT_FALSE(f->TxtBilletes[12]->isVisible());

    escribe(f->TxtCantidad[0], QStringLiteral("3"));
    // Enter goes on to the next pieces box.
    teclea(f->TxtCantidad[0], Qt::Key_Return);
    escribe(f->TxtCantidad[7], QStringLiteral("4"));
    // The total follows the typing, before anything is saved: 3 × 100 + 4 × 0,50.
    EXPECT_EQ(f->TxtTotal->text(), "302,00");

    f->Command1->click();
    EXPECT_EQ(cierres(), QStringList{QStringLiteral("1|   1|%1").arg(platform::dates::sessionDateText(dia))});
    EXPECT_EQ(cuenta(), (QStringList{"3|300", "0|0", "0|0", "0|0", "0|0", "0|0", "0|0", "4|2", "0|0", "0|0", "0|0"}));
    EXPECT_EQ(f->SSTab1->currentIndex(), 0);
    EXPECT_EQ(item(*f, 0), (QStringList{"1101001", "CAJA EFECTIVO", "302"}));
    // Saving clears the boxes, so going in again has to read the stored pieces back.
    EXPECT_TRUE(f->TxtBilletes[0]->text().isEmpty());

    // Saving again replaces the account's rows.
    f->CmdSiguiente->click();
    EXPECT_EQ(f->TxtCantidad[0]->text(), "3");
    escribe(f->TxtCantidad[0], QStringLiteral("1"));
    f->Command1->click();
    EXPECT_EQ(cierres().size(), 1);
    EXPECT_EQ(cuenta().size(), 11);
    EXPECT_EQ(cuenta().value(0), "1|100");

    // F2 reloads the cash account from what was stored and reports it.
    escribe(f->TxtCantidad[1], QStringLiteral("9"));
    teclea(f->TxtCantidad[1], Qt::Key_F2);
    // 1 × 100 + 4 × 0,50 = 102. The 9 typed at 50 was never saved and would have added 450, so the
    // amount reported is the stored one.
    EXPECT_EQ(f->ImporteBilletes, Currency::fromInt(102));
    EXPECT_TRUE(f->Aceptar);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(AperturaDeCaja, OpeningAndClosingWithoutSavingOpensNoClosing)
{
    auto f = abre();
    f->SSTab1->setCurrentIndex(0);
    f->CmdSiguiente->click();
    // Escape is sent to the form itself, and the second form is closed as a window. Both ways out
    // leave Aceptar false.
    teclea(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Aceptar);
    EXPECT_TRUE(cierres().isEmpty());

    auto g = abre();
    g->close();
    EXPECT_FALSE(g->Aceptar);
    EXPECT_TRUE(cierres().isEmpty());
}

TEST_F(AperturaDeCaja, TheGuideIsStoredWithF2AndAFailureLeavesThePreviousOneAndTheForm)
{
    auto f = abre(false, QStringLiteral("77"));
    f->SSTab1->setCurrentIndex(0);
    f->CmdSiguiente->click();
    escribe(f->TxtCantidad[2], QStringLiteral("5"));
    // In this mode the key stores the guide: 5 × 20 = 100, over 24 rows.
    teclea(f->TxtCantidad[2], Qt::Key_F2);
    EXPECT_TRUE(f->Aceptar);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NroGuiaCarga = 77")),
              QStringList{"24|100"});

    auto g = abre(false, QStringLiteral("77"));
    g->SSTab1->setCurrentIndex(0);
    g->CmdSiguiente->click();
    // The guide's own rows come back, whatever the account.
    EXPECT_EQ(g->TxtCantidad[0]->text(), "0");
    EXPECT_EQ(g->TxtCantidad[2]->text(), "5");
    escribe(g->TxtCantidad[2], QStringLiteral("1"));
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    // The form hands this callback on to the save, which lets the test break the batch from
    // outside.
    g->vigiaGrabacion = [&](Billetes::Momento m, int) {
        if (m == Billetes::Momento::AntesDelLote)
            fallas->failNextStatements(1, platform::db::serverError(1205, QStringLiteral("Bloqueo.")));
    };
    dialogos().expectMsgBox(QStringLiteral("Bloqueo."), mr::OK, QStringLiteral("KQ - Aviso al Usuario"));
    g->CmdAceptar->click();
    dialogos().verify();
    // Resetting clears any failure still armed, so that the queries below reach the database.
    fallas->reset();
    // The form stays open for another try, and Aceptar stays false so the opener does not take the
    // guide as stored. A successful save would have left a sum of 20.
    EXPECT_TRUE(g->isVisible());
    EXPECT_FALSE(g->Aceptar);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NroGuiaCarga = 77")),
              QStringList{"24|100"});
}

TEST_F(AperturaDeCaja, TheDaysChangeFloatIsProposedStoredAndThenShownUntouched)
{
    configura(QStringLiteral("Cantidad_0"), QStringLiteral("2"));
    auto f = abre();
    // The change float is not loaded on opening; the opener asks for it. Only box 0 is configured
    // with pieces, hence the total of 2 × 100.
    f->CargarCierreCaja();
    EXPECT_EQ(f->TxtBilletes[0]->text(), "100");
    EXPECT_EQ(f->TxtCantidad[0]->text(), "2");
    EXPECT_TRUE(f->TxtCantidad[0]->isEnabled());
    EXPECT_EQ(f->TxtTotal->text(), "200,00");
    f->GrabaCambio();
    EXPECT_EQ(f->idCierre(), 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT CambioInicial FROM V_MV_CIERRECAJA00 WHERE Denominacion = 100")),
              QStringList{"2"});

    auto g = abre();
    g->CargarCierreCaja();
    EXPECT_EQ(g->TxtCantidad[0]->text(), "2");
    // The stored change locks the box: the second form finds the closing of the same day and shows
    // it for reading only.
    EXPECT_FALSE(g->TxtCantidad[0]->isEnabled());
    EXPECT_EQ(g->ObtieneCambio(Currency::fromInt(100), QStringLiteral("1101001")), "2");
}

} // namespace
