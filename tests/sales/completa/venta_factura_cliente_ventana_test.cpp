// A cashier starts an invoice for a named customer on the real sales window
// of the demo shop, by mouse and keys only: the type picked from the list (by
// a click or by the arrows and Enter) leads to the account box, the customer
// typed there is accepted, an article goes in and F2 takes the voucher
// through the totals screen to the save. Ctrl+D opens the customer lookup
// even once the shop closed the account box after the first accepted account.

#include "escribe_en.h"
#include "venta_completa_fixture.h"

#include "payment/forms/frm_mv_ventas_totales.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/venta/venta.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include "support/test_database.h"

namespace {

using comuntest::contains;
using ventacompletatest::escribeEn;
using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;

class FacturaAClienteEnVentana : public ventacompletatest::VentaCompletaBase {
protected:
    void SetUp() override
    {
        f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        ASSERT_TRUE(f->CargaFormulario()) << vistos();
        f->resize(1024, 768);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        QApplication::processEvents();
        dialogos().clearShown();
    }

    QLineEdit* cuenta() const { return f->caja(QStringLiteral("CUENTA")); }
    QString enPantalla(const char* campo) const { return f->caja(QString::fromLatin1(campo))->text().trimmed(); }

    int entrada(const char* titulo, const char* codigo) const
    {
        for (int i = 0; i < f->CmbTC->count(); ++i) {
            const QString e = f->CmbTC->itemText(i);
            if (e.right(4).trimmed() == QLatin1String(codigo) && e.left(30).trimmed() == QLatin1String(titulo))
                return i;
        }
        return -1;
    }

    // A click on the type list and one on the entry in the list that drops down.
    void eligeConElMouse(int indice)
    {
        QTest::mouseClick(f->CmbTC, Qt::LeftButton);
        QApplication::processEvents();
        QAbstractItemView* lista = f->CmbTC->view();
        ASSERT_TRUE(lista->isVisible()) << "the type list did not drop down";
        const QRect r = lista->visualRect(f->CmbTC->model()->index(indice, 0));
        // A release too soon after the list dropped down is taken for the
        // opening click's own; a cashier's second click comes later.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseMove(lista->viewport(), r.center());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }

    // From the account box on: customer 1103010, rice, and F2 through the
    // totals screen with the proposed cash, to the saved voucher.
    // When F2 opens the totals screen, the cashier takes the cash it proposes
    // and accepts it; `visto` tells that the screen opened.
    void cobraLoPropuesto(bool& visto)
    {
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&visto](QDialog& d) {
            visto = true;
            return tomaLoPropuesto(d);
        });
    }

    void vendeArrozAlCliente()
    {
        ASSERT_TRUE(cuenta()->isEnabled()) << "the account box is closed";
        escribeEn(cuenta(), QStringLiteral("1103010"));
        EXPECT_FALSE(f->cpte.mHayError) << vistos();
        ASSERT_EQ(enPantalla("CUENTA"), QStringLiteral("1103010")) << vistos();
        EXPECT_EQ(enPantalla("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
        // This test's shop has no server date: the cashier types the day.
        escribeEn(f->caja(QStringLiteral("FECHA")), QStringLiteral("21/12/2026"));
        EXPECT_EQ(enPantalla("FECHA"), QStringLiteral("21/12/2026")) << vistos();

        escribeEn(f->TxtAux1Caja, QStringLiteral("104"));
        ASSERT_TRUE(f->HayArticulos()) << vistos();
        EXPECT_FALSE(vistos().find("INEXISTENTE") != std::string::npos) << vistos();

        const QString tc = f->FNTC().trimmed();
        const QString clave = VentaCompletaBase::clave(*f);
        bool totales = false;
        cobraLoPropuesto(totales);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_F2);
        QApplication::processEvents();
        ASSERT_TRUE(totales) << "F2 did not reach the totals screen; " << vistos();
        ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        EXPECT_EQ(valor(QStringLiteral("SELECT Cuenta FROM V_MV_CPTE WHERE LTRIM(TC) = '") + tc
                        + QStringLiteral("' AND IdComprobante = '") + clave + QStringLiteral("'"))
                      .trimmed(),
                  QStringLiteral("1103010"));
    }

    std::unique_ptr<FrmMvVentas> f;
};

TEST_F(FacturaAClienteEnVentana, FacturaChosenWithTheMouseLeadsToTheAccountAndIsSaved)
{
    const int factura = entrada("Factura", "FC");
    ASSERT_GE(factura, 0);
    ASSERT_NE(factura, f->CmbTC->currentIndex()) << "the window should open on another type";
    ASSERT_NO_FATAL_FAILURE(eligeConElMouse(factura));
    ASSERT_EQ(f->CmbTC->currentIndex(), factura);
    EXPECT_EQ(f->FNTC().trimmed(), QStringLiteral("FC"));
    // The account box is open, holds the focus and looks usable.
    EXPECT_TRUE(cuenta()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), cuenta());
    ASSERT_NO_FATAL_FAILURE(vendeArrozAlCliente());
}

TEST_F(FacturaAClienteEnVentana, FacturaChosenWithTheArrowsAndEnterLeadsToTheAccountAndIsSaved)
{
    const int factura = entrada("Factura", "FC");
    ASSERT_GE(factura, 0);
    f->CmbTC->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const Qt::Key flecha = factura < f->CmbTC->currentIndex() ? Qt::Key_Up : Qt::Key_Down;
    for (int n = std::abs(factura - f->CmbTC->currentIndex()); n > 0; --n)
        QTest::keyClick(f->CmbTC, flecha);
    ASSERT_EQ(f->CmbTC->currentIndex(), factura);
    QTest::keyClick(f->CmbTC, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cuenta())
        << "focus in " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    ASSERT_NO_FATAL_FAILURE(vendeArrozAlCliente());
}

TEST_F(FacturaAClienteEnVentana, CtrlDOpensTheCustomerLookupEvenWithTheAccountClosed)
{
    // The counter's account accepted: this shop then closes the account box.
    escribeEn(cuenta(), QStringLiteral("1103000"));
    ASSERT_EQ(enPantalla("CUENTA"), QStringLiteral("1103000")) << vistos();
    EXPECT_FALSE(cuenta()->isEnabled());
    // A closed box looks closed: the focus colours leave its disabled look alone.
    EXPECT_NE(cuenta()->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));

    QStringList mostradas;
    ventanas.usuarioLista = [&](consultatest::ListaGuionada& l) {
        mostradas << l.titulo + QStringLiteral(" | ") + l.sqlAlMostrar;
        if (mostradas.size() == 1)
            l.acepta(QStringLiteral("1103010"));
    };
    f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->TxtAux1Caja, Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_FALSE(mostradas.isEmpty()) << "no lookup was shown";
    EXPECT_TRUE(mostradas.front().contains(QLatin1String("Clientes"), Qt::CaseInsensitive)) << mostradas.join(u'\n').toStdString();
    EXPECT_EQ(enPantalla("CUENTA"), QStringLiteral("1103010")) << vistos();
    EXPECT_EQ(enPantalla("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
    EXPECT_FALSE(f->cpte.mHayError) << vistos();
}

// The cancel side button after a customer picked with Ctrl+D: the next voucher
// is the counter's again, header and all, and it is stored and printed so.
TEST_F(FacturaAClienteEnVentana, AfterCancelarTheNextVoucherIsStoredAndPrintedForTheCounter)
{
    // The shop's day, which the reset gives the next voucher.
    sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    QStringList impresos;
    PreparaGrabacionVenta() = [&](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [&](const QString& tc, const QString& id) { impresos << tc.trimmed() + u'|' + id.trimmed(); };
    };
    // Ctrl+D, 1103010 picked from the lookup, and cash for the sale condition.
    ventanas.usuarioLista = [&](consultatest::ListaGuionada& l) {
        if (l.titulo == QLatin1String("CONDICION DE VENTA"))
            l.acepta(QStringLiteral("C O N T A D O "));
        else
            l.acepta(QStringLiteral("1103010"));
    };
    f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->TxtAux1Caja, Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(enPantalla("CUENTA"), QStringLiteral("1103010")) << vistos();
    ASSERT_EQ(enPantalla("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
    ASSERT_EQ(enPantalla("LETRA"), QStringLiteral("A"));
    escribeEn(f->TxtAux1Caja, QStringLiteral("104"));
    ASSERT_TRUE(f->HayArticulos()) << vistos();

    // The side button "Cancelar", and Yes.
    dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
    f->Image1[12]->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    EXPECT_FALSE(f->HayArticulos());
    EXPECT_EQ(enPantalla("CUENTA"), QStringLiteral("1103000"));
    EXPECT_EQ(enPantalla("Nombre"), QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_EQ(enPantalla("DOCUMENTONUMERO"), QString());
    EXPECT_EQ(enPantalla("LETRA"), QStringLiteral("B"));

    // An article, F2 and the cash the totals screen proposes; the voucher printed.
    EXPECT_EQ(enPantalla("FECHA"), QStringLiteral("21/12/2026"));
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).marcaImpresion(1, true));
    escribeEn(f->TxtAux1Caja, QStringLiteral("104"));
    ASSERT_TRUE(f->HayArticulos()) << vistos();
    const QString clave = VentaCompletaBase::clave(*f);
    bool totales = false;
    cobraLoPropuesto(totales);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(totales) << "F2 did not reach the totals screen; " << vistos();
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    ASSERT_TRUE(clave.endsWith(u'B')) << clave.toStdString();
    QStringList guardada;
    for (const char* c : {"Cuenta", "Nombre", "LETRA", "CONDICIONIVA", "DOCUMENTONUMERO"})
        guardada << valor(QStringLiteral("SELECT %1 FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IdComprobante = '%2'")
                              .arg(QLatin1String(c), clave))
                        .trimmed();
    EXPECT_EQ(guardada.join(u'|'), QStringLiteral("1103000|CONSUMIDOR FINAL|B|") + guardada[3] + QStringLiteral("|"));
    EXPECT_NE(guardada[3], QStringLiteral("1"));
    // The entry is charged to the account the voucher names, and the print is its letter's.
    EXPECT_EQ(impresos, QStringList{QStringLiteral("FC|") + clave}) << vistos();
}

// A save the database refused (a full disk) and then F2 again once the cause
// is gone: the voucher on screen is stored, with one payment.
TEST_F(FacturaAClienteEnVentana, AfterARefusedSaveTheNextF2Stores)
{
    const QString base = QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite"));
    escribeEn(cuenta(), QStringLiteral("1103000"));
    escribeEn(f->caja(QStringLiteral("FECHA")), QStringLiteral("21/12/2026"));
    escribeEn(f->TxtAux1Caja, QStringLiteral("104"));
    ASSERT_TRUE(f->HayArticulos()) << vistos();
    const QString clave = VentaCompletaBase::clave(*f);
    // F2 through the totals screen with the proposed cash; `rechazo`: the
    // message the refused save shows after it.
    const auto f2 = [&](const QString& rechazo) {
        bool totales = false;
        cobraLoPropuesto(totales);
        if (!rechazo.isEmpty())
            dialogos().expectMsgBox(contains(rechazo), mr::OK);
        // The cashier is back in the code box after the message.
        f->activateWindow();
        f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f->TxtAux1Caja, Qt::Key_F2);
        QApplication::processEvents();
        return totales;
    };
    const int recibos = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = 'CBCT'")).toInt();
    ASSERT_EQ(pdv::test::sqliteDirecto(base, QStringLiteral("CREATE TRIGGER rechaza_cpte BEFORE INSERT ON V_MV_CPTE "
                                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")),
              QString());
    ASSERT_TRUE(f2(QStringLiteral("disco lleno"))) << vistos();
    EXPECT_NE(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado);
    dialogos().verify();
    ASSERT_EQ(pdv::test::sqliteDirecto(base, QStringLiteral("DROP TRIGGER rechaza_cpte")), QString());

    ASSERT_TRUE(f2(QString())) << vistos() << " focus "
                               << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                               : std::string("none"))
                               << " listo " << f->Vendrix1->control().listo << " grabar " << f->Vendrix1->control().grabarenabled;
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IdComprobante = '") + clave
                    + QStringLiteral("'")),
              QStringLiteral("1"));
    // One receipt, with the one payment of the second F2.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = 'CBCT'")).toInt(), recibos + 1);
}

} // namespace
