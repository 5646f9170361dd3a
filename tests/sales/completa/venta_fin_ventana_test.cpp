// How the sales window of the demo shop stands after each way a voucher ends,
// by keys and clicks on the real window: a save that printed, "Cancelar" and
// "Sí", a save refused (the totals screen left, a ticket over the printer's
// maximum). Each leaves one state: the counter's customer accepted in a
// greyed box, the title of the voucher under entry, the focus in the code
// box; and it stays so when the window comes back to the front after a
// message box or a print dialog closed over it. Ctrl+D is the way to change
// the customer: left with Escape, it puts the customer back in the box, open.

#include "escribe_en.h"
#include "venta_completa_fixture.h"

#include "support/comprobante_guardado.h"

#include "payment/forms/frm_mv_ventas_totales.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using comuntest::contains;
using ventacompletatest::escribeEn;
using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;
using Fin = ventas::ComprobanteVenta::FinGrabar;

// The window's caption while a voucher of that type is entered.
QString tituloDeCarga(const char* tipo)
{
    return QStringLiteral("Carga de Comprobantes") + QString(25, u' ') + QString::fromLatin1(tipo);
}

class FinDeVentaEnVentana : public ventacompletatest::VentaConImpresor {
protected:
    ~FinDeVentaEnVentana() override = default;

    void abre()
    {
        // The shop's day, which every voucher takes.
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        ASSERT_TRUE(f->CargaFormulario()) << vistos();
        f->resize(1024, 768);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        dialogos().clearShown();
        PreparaGrabacionVenta() = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [this](const QString& tc, const QString& id) { impresos << tc.trimmed() + u'|' + id.trimmed(); };
        };
    }

    QLineEdit* cuenta() const { return f->caja(QStringLiteral("CUENTA")); }
    QString enPantalla(const char* campo) const { return f->caja(QString::fromLatin1(campo))->text().trimmed(); }
    QWidget* foco() const { return QApplication::focusWidget() ? QApplication::focusWidget() : f.get(); }

    // What is typed in the code box, and Enter.
    void tecleaCodigo(const QString& codigo)
    {
        f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f->TxtAux1Caja, codigo);
        QTest::keyClick(f->TxtAux1Caja, Qt::Key_Return);
        QApplication::processEvents();
    }

    // F2: on the totals screen the cashier takes the proposed cash and
    // accepts it with F2, or leaves the screen; `mensaje`, the box the save
    // then shows.
    void f2(bool acepta = true, const QString& mensaje = {})
    {
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [acepta](QDialog& d) {
            if (!acepta)
                return int(QDialog::Rejected);
            return tomaLoPropuesto(d);
        });
        if (!mensaje.isEmpty())
            dialogos().expectMsgBox(mensaje, mr::OK, QStringLiteral("Atencion"));
        QTest::keyClick(foco(), Qt::Key_F2);
        QApplication::processEvents();
    }

    // Another window takes the front and gives it back, as a message box, a
    // print dialog or a lookup closing over the sales window does.
    void vuelveAlFrente()
    {
        QWidget otra;
        otra.resize(200, 100);
        otra.show();
        otra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
        otra.close();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }

    // The one state every ending leaves: the counter's customer accepted in
    // a greyed box, the caption of the type under entry, the focus in the
    // code box; and the same once the window comes back to the front.
    void comoTrasCadaFin(const char* tipo)
    {
        for (const char* momento : {"after the ending", "back at the front"}) {
            SCOPED_TRACE(momento);
            if (QLatin1String(momento) == QLatin1String("back at the front")) {
                ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());
            }
            EXPECT_FALSE(cuenta()->isEnabled()) << "the customer box is open";
            EXPECT_EQ(enPantalla("CUENTA"), QStringLiteral("1103000"));
            EXPECT_EQ(enPantalla("Nombre"), QStringLiteral("CONSUMIDOR FINAL"));
            EXPECT_EQ(f->windowTitle(), tituloDeCarga(tipo));
            // The window's focus child: the front is the window manager's to give back.
            EXPECT_EQ(f->focusWidget(), f->TxtAux1Caja)
                << (f->focusWidget() ? f->focusWidget()->objectName().toStdString() : "none");
        }
        EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    }

    std::unique_ptr<FrmMvVentas> f;
    QStringList impresos;
};

// Without a fiscal printer the window opens on "Factura Contado".
class FinDeFacturaEnVentana : public FinDeVentaEnVentana {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(abre()); }
};

struct Final {
    const char* nombre;
    Fin fin;           // how the save ended; Ninguno: no save
    bool quedaLinea;   // the voucher stays on screen
};

TEST_F(FinDeFacturaEnVentana, EveryEndingLeavesTheCustomerBoxGreyedAlsoOnceTheWindowIsBackAtTheFront)
{
    const Final finales[] = {
        {"a save that printed", Fin::Grabado, false},
        {"Cancelar and Si", Fin::Ninguno, false},
        {"the totals screen left", Fin::TotalesCancelados, true},
    };
    ASSERT_EQ(f->FNTC().trimmed(), QStringLiteral("FC"));
    for (const Final& fin : finales) {
        SCOPED_TRACE(fin.nombre);
        dialogos().clearShown();
        impresos.clear();
        tecleaCodigo(QStringLiteral("104"));
        ASSERT_TRUE(f->HayArticulos()) << vistos();
        const QString clave = VentaCompletaBase::clave(*f);
        switch (fin.fin) {
        case Fin::Grabado:
            ASSERT_TRUE(ventas::EdicionVenta(*f->venta).marcaImpresion(1, true));
            f2();
            ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos();
            EXPECT_EQ(impresos, QStringList{QStringLiteral("FC|") + clave});
            break;
        case Fin::Ninguno:
            dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
            f->Image1[12]->click();
            QApplication::processEvents();
            EXPECT_TRUE(dialogos().allConsumed()) << vistos();
            break;
        default:
            f2(false);
            EXPECT_EQ(f->cpte.mFinGrabar, fin.fin) << vistos();
            break;
        }
        EXPECT_EQ(f->HayArticulos(), fin.quedaLinea);
        ASSERT_NO_FATAL_FAILURE(comoTrasCadaFin("FACTURA CONTADO"));
        if (fin.quedaLinea) {
            dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
            f->Image1[12]->click();
            QApplication::processEvents();
        }
    }
}

// Ctrl+D is how this shop's cashier changes the accepted customer. Left with
// Escape, the customer stays, in the box now open, so that a code may be
// typed there; a window coming back to the front leaves it open, and the
// next accepted customer closes it again.
TEST_F(FinDeFacturaEnVentana, CtrlDLeftWithEscapePutsTheCustomerBackInTheOpenBox)
{
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) {
        if (l.titulo == QLatin1String("CONDICION DE VENTA"))
            l.acepta(QStringLiteral("C O N T A D O "));
        else
            l.acepta(QStringLiteral("1103010"));
    };
    QTest::keyClick(foco(), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(enPantalla("CUENTA"), QStringLiteral("1103010")) << vistos();
    ASSERT_FALSE(cuenta()->isEnabled());

    ventanas.usuarioLista = {};   // the lookup left with Escape
    QTest::keyClick(foco(), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_FALSE(ventanas.listas.empty());
    for (const char* momento : {"after Escape", "back at the front"}) {
        SCOPED_TRACE(momento);
        if (QLatin1String(momento) == QLatin1String("back at the front")) {
            ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());
        }
        EXPECT_TRUE(cuenta()->isEnabled());
        EXPECT_EQ(enPantalla("CUENTA"), QStringLiteral("1103010"));
        EXPECT_EQ(enPantalla("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
        EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    }

    escribeEn(cuenta(), QStringLiteral("1103000"));
    EXPECT_EQ(enPantalla("CUENTA"), QStringLiteral("1103000")) << vistos();
    EXPECT_EQ(enPantalla("Nombre"), QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_FALSE(cuenta()->isEnabled());
}

// The row of load shortcuts ("(F12) - Cargar desde Presupuestos"...) stands
// on the invoice the window opens on and on the next one after each ending:
// a save that printed (its preview closing over the window), "Cancelar" and
// "Sí" (its question's box), an article chosen with F5 (its lookup); a window
// coming back to the front shows it still.
TEST_F(FinDeFacturaEnVentana, TheRowOfLoadShortcutsStandsOnEveryInvoiceWhateverClosedOverTheWindow)
{
    const auto filaDeCargas = [&](const char* momento) {
        SCOPED_TRACE(momento);
        ASSERT_EQ(f->FNTC().trimmed(), QStringLiteral("FC"));
        EXPECT_TRUE(f->TbrCargaCpte->isVisible()) << "the row of load shortcuts is blank";
        EXPECT_TRUE(f->TbrCargaCpteBoton[1]->isVisible());
        ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());
        EXPECT_TRUE(f->TbrCargaCpte->isVisible()) << "blank once the window came back to the front";
    };
    ASSERT_NO_FATAL_FAILURE(filaDeCargas("the window opened"));

    tecleaCodigo(QStringLiteral("104"));
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).marcaImpresion(1, true));
    f2();
    ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos();
    ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());   // the preview closed
    ASSERT_NO_FATAL_FAILURE(filaDeCargas("a printed save"));

    tecleaCodigo(QStringLiteral("104"));
    dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
    f->Image1[12]->click();
    QApplication::processEvents();
    ASSERT_TRUE(dialogos().allConsumed()) << vistos();
    ASSERT_NO_FATAL_FAILURE(filaDeCargas("Cancelar and Si"));

    // F5 in the code box: the article chosen goes in as its line.
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) { l.acepta(QStringLiteral("104")); };
    f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->TxtAux1Caja, Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_FALSE(ventanas.listas.empty());
    ASSERT_TRUE(f->HayArticulos()) << vistos();
    ASSERT_NO_FATAL_FAILURE(filaDeCargas("an article chosen with F5"));
}

// A workstation with the fiscal printer opens on the ticket, which the
// printer takes up to 25 000,00.
class FinDeTicketEnVentana : public FinDeVentaEnVentana {
protected:
    void SetUp() override
    {
        impresorFiscal(QStringLiteral("TK"), QStringLiteral("X"), Reemplaza::LaLetra);
        ASSERT_NO_FATAL_FAILURE(abre());
        ASSERT_TRUE(f->venta->hayImpresoraFiscal()) << vistos();
    }
    int documentosFiscales() const { return dispositivo->memory().value(QStringLiteral("documentos")).toArray().size(); }
};

// The README's five-article sale comes to 25 630,00: as a ticket it is
// refused, nothing is stored or printed and the sale stays as entered; the
// same lines made a ticket-invoice (Ctrl+B) for the counter's final consumer
// go through the fiscal printer: printed once as a ticket-invoice B and
// stored once with the printer's number and figures; the next voucher is a
// ticket again.
TEST_F(FinDeTicketEnVentana, ASaleOverTheTicketsMaximumIsRefusedAndGoesThroughTheFiscalPrinterAsATicketInvoice)
{
    ASSERT_EQ(f->FNTC().trimmed(), QStringLiteral("TK"));
    for (const char* a : {"7798000100013", "7798000100013", "7798000100020", "7798000100037", "2000501012500", "104"})
        tecleaCodigo(QString::fromLatin1(a));
    ASSERT_EQ(f->LblTotal->text().trimmed(), QStringLiteral("25630,00")) << vistos();
    const std::size_t lineas = f->venta->lineas().size();

    const QString guardados = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));
    f2(true, QStringLiteral("El total del comprobante supera el maximo permitido\r\nTotal = 25630 Maximo permitido 25000"));
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    EXPECT_EQ(f->cpte.mFinGrabar, Fin::MaximoTique);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), guardados);
    EXPECT_EQ(documentosFiscales(), 0);
    EXPECT_EQ(f->venta->lineas().size(), lineas);
    EXPECT_EQ(f->LblTotal->text().trimmed(), QStringLiteral("25630,00"));
    ASSERT_NO_FATAL_FAILURE(comoTrasCadaFin("TICKET"));

    // Ctrl+B: the ticket-invoice, its customer picked in the lookup it opens.
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) { l.acepta(QStringLiteral("1103000")); };
    QTest::keyClick(foco(), Qt::Key_B, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f->CmbTC->currentText().right(4).trimmed(), QStringLiteral("TKFC")) << vistos();
    EXPECT_EQ(f->windowTitle(), tituloDeCarga("TICKET FACTURA"));
    EXPECT_EQ(enPantalla("CUENTA"), QStringLiteral("1103000"));
    EXPECT_EQ(enPantalla("LETRA"), QStringLiteral("B"));
    EXPECT_EQ(f->venta->lineas().size(), lineas);
    dialogos().clearShown();
    pdv::test::LoMostrado visto;
    visto.total = f->venta->totales().total;
    visto.cobrado = visto.total;
    f2();
    ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_TRUE(impresos.isEmpty()) << impresos.join(u' ').toStdString();

    // Printed once, stored once, the books with the printer's document.
    const QJsonArray documentos = dispositivo->memory().value(QStringLiteral("documentos")).toArray();
    ASSERT_EQ(documentos.size(), 1) << json(documentos).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = 'TKFC'")), QStringLiteral("1"));
    EXPECT_EQ(f->venta->ultimoTipo().trimmed(), QStringLiteral("TKFC"));
    auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, f->venta->ultimoTipo(), f->venta->ultimoComprobante());
    ASSERT_TRUE(c.existe) << f->venta->ultimoComprobante().toStdString();
    EXPECT_EQ(c.letra.trimmed(), QStringLiteral("B"));
    EXPECT_EQ(c.importe, platform::Currency::fromInt(25630));
    c.documentoFiscal = documentos.first().toObject();
    const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString()
                                  << "\n" << json(documentos).toStdString();

    EXPECT_EQ(f->FNTC().trimmed(), QStringLiteral("TK"));
    ASSERT_NO_FATAL_FAILURE(comoTrasCadaFin("TICKET"));
}

// A print the printer refused ends with the sale on screen as the cashier
// typed it: the surcharge typed in "% Recargo" and the prices it made, the
// header under the printer's next number and letter, the title of the type
// under entry, the terminal server's line back on the message line (no
// "GRABANDO" left there), and no notice of the sale condition's surcharge.
// F2 again prints and stores that same sale.
TEST_F(FinDeTicketEnVentana, ARefusedPrintLeavesTheSaleAsTypedWithItsSurchargeAndThePrintersNextNumber)
{
    ASSERT_EQ(f->FNTC().trimmed(), QStringLiteral("TK"));
    QLineEdit* recargo = f->caja(QStringLiteral("PorcRecargo"));
    ASSERT_NE(recargo, nullptr);
    escribeEn(recargo, QStringLiteral("10"));
    tecleaCodigo(QStringLiteral("104"));
    ASSERT_TRUE(f->HayArticulos()) << vistos();
    const QString total = f->LblTotal->text().trimmed();
    const platform::Currency totalVenta = f->venta->totales().total;
    const QString precio = f->TxtAux3Caja->text().trimmed();
    ASSERT_EQ(enPantalla("PorcRecargo"), QStringLiteral("10")) << vistos();

    // The printer refuses the ticket's item: the ticket is cancelled, nothing stored.
    dispositivo->refuseNext(QStringLiteral("TicketItem"), 1, fiscal::codigo::ParametroInvalido);
    dialogos().clearShown();
    // The printer's failure is told in the run's own words, whichever they are.
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [](QDialog& d) { return tomaLoPropuesto(d); });
    for (int i = 0; i < 8; ++i)
        dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK);
    QTest::keyClick(foco(), Qt::Key_F2);
    QApplication::processEvents();
    dialogos().dropExpectations();
    ASSERT_NE(f->cpte.mFinGrabar, Fin::Grabado) << vistos();
    for (const auto& visto : dialogos().shown())
        EXPECT_FALSE(visto.text.contains(QStringLiteral("recargo del"))) << visto.text.toStdString();
    const int impresos = documentosFiscales();

    SCOPED_TRACE(vistos());
    EXPECT_EQ(enPantalla("PorcRecargo"), QStringLiteral("10"));
    EXPECT_EQ(f->LblTotal->text().trimmed(), total);
    EXPECT_EQ(f->TxtAux3Caja->text().trimmed(), precio);
    EXPECT_EQ(f->windowTitle(), tituloDeCarga("TICKET"));
    // The printer's next ticket: its point of sale, the number after its last, letter X.
    const qint64 ultimo =
        dispositivo->memory().value(QStringLiteral("contadores")).toObject().value(QStringLiteral("BC")).toInteger();
    EXPECT_EQ(enPantalla("SUCURSAL"), QStringLiteral("0001"));
    EXPECT_EQ(enPantalla("NUMERO"), QString::number(ultimo + 1).rightJustified(8, u'0'));
    EXPECT_EQ(enPantalla("LETRA"), QStringLiteral("X"));
    // The message line is back on the terminal server's line, as the window's load set it.
    EXPECT_EQ(f->LblMsj->text(), QStringLiteral("Servidor: NO CONECTADO"));
    EXPECT_FALSE(f->lblDetalle->text().contains(QStringLiteral("Actualizando")));
    EXPECT_FALSE(f->LBLDetalle->text().contains(QStringLiteral("GRABANDO")));

    // F2 again: the same sale, its surcharge included, printed and stored once.
    dialogos().clearShown();
    // The window manager gives the front back once the boxes are gone.
    ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());
    f2();
    ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_EQ(documentosFiscales(), impresos + 1);
    EXPECT_EQ(f->venta->ultimoTipo().trimmed(), QStringLiteral("TK"));
    const QString donde = QStringLiteral(" FROM V_MV_CPTE WHERE LTRIM(TC) = 'TK' AND IDCOMPROBANTE = '")
                          + f->venta->ultimoComprobante() + QStringLiteral("'");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*)") + donde), QStringLiteral("1"));
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe") + donde), totalVenta);
    EXPECT_EQ(importe(QStringLiteral("SELECT PorcRecargo") + donde), platform::Currency::fromInt(10));
}

// A printer that does not answer when F2 asks it for the ticket's number and
// date: the save is refused as the printer not answering, the date box keeps a
// date, and nothing is stored or printed.
TEST_F(FinDeTicketEnVentana, APrinterThatDoesNotAnswerAtF2LeavesTheDateAndRefusesTheSave)
{
    tecleaCodigo(QStringLiteral("104"));
    ASSERT_TRUE(f->HayArticulos()) << vistos();
    const QString fecha = enPantalla("FECHA");
    ASSERT_TRUE(QDate::fromString(fecha, QStringLiteral("dd/MM/yy")).isValid()
                || QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy")).isValid())
        << fecha.toStdString();
    const QString guardados = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));
    struct Caso {
        const char* nombre;
        std::function<void()> calla;
    };
    const Caso casos[] = {
        {"silent from the number on", [this] { dispositivo->setPrinterOff(true); }},
        {"silent at the date", [this] { dispositivo->refuseNext(QStringLiteral("DateTime"), 1, fiscal::codigo::ImpresoraApagada); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.calla();
        dialogos().clearShown();
        dialogos().expectMsgBox(QStringLiteral("No se puede conectar al controlador Fiscal"), mr::OK);
        QTest::keyClick(foco(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_TRUE(dialogos().allConsumed()) << vistos();
        dialogos().dropExpectations();
        dispositivo->setPrinterOff(false);
        EXPECT_NE(f->cpte.mFinGrabar, Fin::Grabado);
        EXPECT_EQ(enPantalla("FECHA"), fecha);
        for (const auto& visto : dialogos().shown())
            EXPECT_FALSE(visto.text.contains(QStringLiteral("Fecha Ingresada"))) << visto.text.toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), guardados);
        EXPECT_EQ(documentosFiscales(), 0);
        EXPECT_TRUE(f->HayArticulos());
    }
}

} // namespace
