// The sales window's voucher-type and lookup shortcuts and the occasional
// customer, on the demo shop.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/forms/frm_cli_eventual.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/venta/edicion_venta.h"
#include "tienda_demo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QKeyEvent>

namespace {

using testsupport::contains;

// Takes the type code from the end of a list entry: the last four characters, trimmed. "FC-C"
// fills all four, while "NC" comes out alone if blanks precede it.
QString cola(const QString& entrada) { return entrada.right(4).trimmed(); }

// Runs the sales window's menu handlers on the demo shop and checks which voucher type, lookup and
// validation follow. The constructor replaces the lookup command and two field rules with
// recorders, so consultas holds the controls that asked for a lookup and validados the values that
// were validated. Each test sets the boxes, calls a handler and reads those lists along with the
// window's state. The window opens on the cash invoice, FC-C, which some tests rely on.
class Atajos : public ventastest::TiendaDemoVentas {
protected:
    Atajos()
    {
        f = std::make_unique<FrmMvVentas>();
        // Fills the type list before the tests run, since the handlers pick their voucher type
        // from it.
        f->CargaTiposComprobante();
        f->cpte.mCondivaEmpresa = QStringLiteral("1");
        // The lookup and the field rules are other parts' business: record them.
        f->CmdConsultar = [this] {
            // Joins the control's name and index: "txtfields0" is element 0 of txtfields, and
            // "TxtAux1-1" is TxtAux1 with index -1. A question mark means that no control was
            // active.
            consultas << (f->cpte.mControlActivo ? f->cpte.mControlActivo->Name + QString::number(f->cpte.mControlActivo->Index)
                                                 : QStringLiteral("?"));
        };
        for (const char* campo : {"CUENTA", "CONDICIONIVA"}) {
            const QString c = QString::fromLatin1(campo);
            // The field name is captured by value because the rule outlives the loop pass. It
            // accepts every value, so the handlers run on to their end, and notes entries such as
            // "CUENTA=C100".
            f->cpte.registraRegla(c, [this, c](ventas::ComprobanteVenta&, ventas::ValidacionCampo& v) {
                validados << c + QLatin1Char('=') + v.ValorCampo;
                return ventas::FinRegla::Exito;
            });
        }
    }

    QLineEdit* caja(const char* campo) { return f->caja(QString::fromLatin1(campo)); }
    QString tipo() const { return cola(f->CmbTC->currentText()); }
    // A ticket entry for a workstation without a fiscal printer (the list only
    // offers it with one).
    void agregaTicket() { ASSERT_TRUE(ventas::EdicionVenta(*f->venta).agregaEntradaTipo(QStringLiteral("Ticket"), QStringLiteral("TK"))); }

    std::unique_ptr<FrmMvVentas> f;
    QStringList consultas;
    QStringList validados;
};

TEST_F(Atajos, TheOperationsMenuCarriesTheItemsWithTheirShortcuts)
{
    ASSERT_TRUE(f->MnuComprobante);
    EXPECT_EQ(f->menuBar()->actions().front()->text(), QStringLiteral("&Operaciones    [ Alt ]"));
    QStringList items;
    // Each item becomes "text|shortcut", with nothing after the bar if it has no shortcut. The
    // comparison is exact, covering order and trailing blanks as well.
    for (QAction* a : f->MnuComprobante->actions())
        items << a->text() + QLatin1Char('|') + a->shortcut().toString();
    // The first five items match indices 0 to 4 of MnuComprobante1_Click; the customer and article
    // searches are 0 and 1 of MnuComprobante2_Click.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Comprobante TICKET|Ctrl+A"),
                                  QStringLiteral("Comprobante TICKET FACTURA|Ctrl+B"),
                                  QStringLiteral("Comprobante FACTURA PROFORMA|Ctrl+C"),
                                  QStringLiteral("Comprobante NOTA DE CREDITO |Ctrl+N"),
                                  QStringLiteral("Comprobante FACTURA CONTADO|Ctrl+F"),
                                  QStringLiteral("Buscar Cliente|Ctrl+D"), QStringLiteral("Buscar Articulo|Ctrl+E"),
                                  QStringLiteral("Salidas de Caja (Egresos)|Ctrl+P"),
                                  QStringLiteral("Transferencias Parciales|Ctrl+G"),
                                  QStringLiteral("Consulta Saldos de Caja|Ctrl+S"),
                                  QStringLiteral("Punto de Venta en Espera|Ctrl+W"),
                                  QStringLiteral("Cierre X-Z Utilidades del Controlador Fiscal |Ctrl+Z"),
                                  QStringLiteral("Recepcion Manual de Precios/Clientes|Ctrl+R"),
                                  QStringLiteral("Abrir Cajon|Ctrl+J"),
                                  QStringLiteral("Cobranza en Cuenta Corriente|Ctrl+U"),
                                  QStringLiteral("Carga Cliente Eventual|Ctrl+I"),
                                  QStringLiteral("Configuración Lector de Codigo de Barras|"),
                                  // F11 stays with the special-article search.
                                  QStringLiteral("Leer Balanza|"), QStringLiteral("Configuracion Balanza|"),
                                  QStringLiteral("Cerrar Sesion|Ctrl+O"), QStringLiteral("&Salir|")}));
}

TEST_F(Atajos, CreditNoteValidatesTheAccountAsItStands)
{
    caja("CUENTA")->setText(QStringLiteral("C100"));
    f->MnuComprobante1_Click(3);
    EXPECT_EQ(tipo(), QStringLiteral("NC"));
    // The rule receives the account exactly as typed, and no lookup opens, in contrast to the cash
    // invoice.
    EXPECT_EQ(validados, QStringList{QStringLiteral("CUENTA=C100")});
    EXPECT_TRUE(consultas.isEmpty());
}

TEST_F(Atajos, CashInvoiceEmptiesTheAccountAndOpensTheCustomerLookup)
{
    // Switches to the credit note first, because the window already starts on FC-C and the change
    // of type would otherwise not show.
    f->MnuComprobante1_Click(3);
    caja("CUENTA")->setText(QStringLiteral("C100"));
    // Drops what the credit note step recorded, so the final check concerns the cash invoice
    // alone.
    validados.clear();
    f->MnuComprobante1_Click(4);
    EXPECT_EQ(tipo(), QStringLiteral("FC-C"));
    // The account box is the active control at the moment the lookup opens, so the chosen customer
    // has a box to land in.
    EXPECT_EQ(consultas, QStringList{QStringLiteral("txtfields0")});
    EXPECT_TRUE(caja("CUENTA")->text().isEmpty());
    EXPECT_FALSE(caja("CUENTA")->property("CausesValidation").toBool());
    EXPECT_TRUE(f->Vendrix1->control().consultaenabled);
    EXPECT_TRUE(validados.isEmpty());
}

TEST_F(Atajos, ATypeMissingFromTheListLeavesTheCurrentOne)
{
    // No fiscal printer: no ticket entries; the cash invoice stays in force
    // and, being a cash invoice, still leads to the customer lookup.
    ASSERT_EQ(tipo(), QStringLiteral("FC-C"));
    f->MnuComprobante1_Click(1);
    EXPECT_EQ(tipo(), QStringLiteral("FC-C"));
    EXPECT_EQ(consultas.size(), 1);
}

TEST_F(Atajos, TicketDisablesTheAccountAndValidatesTheDefaultAccount)
{
    agregaTicket();
    caja("CUENTA")->setText(QStringLiteral("CF"));
    f->MnuComprobante1_Click(0);
    EXPECT_EQ(tipo(), QStringLiteral("TK"));
    // The account can no longer be edited on a ticket, yet its content is still put through the
    // rule.
    EXPECT_FALSE(caja("CUENTA")->isEnabled());
    EXPECT_EQ(validados, QStringList{QStringLiteral("CUENTA=CF")});
}

TEST_F(Atajos, CustomerLookupOnATicketWithAnAccountOnlyTellsTheRule)
{
    agregaTicket();
    // The ticket entry was just added at the end of the list, so it has the last index.
    f->SeleccionaTC(f->CmbTC->count() - 1);
    ASSERT_EQ(tipo(), QStringLiteral("TK"));
    caja("CUENTA")->setText(QStringLiteral("CF"));
    dialogos().expectMsgBox(QStringLiteral("Los comprobantes tickets solo pueden ser a Consumidor Final"),
                            platform::ui::mr::OK, {}, platform::ui::mb::OkOnly);
    f->MnuComprobante2_Click(0);
    // Fails if the expected message was not shown; the empty list below then proves that the
    // message took the place of the lookup.
    dialogos().verify();
    EXPECT_TRUE(consultas.isEmpty());

    // An account of blanks counts as empty, so the same ticket now reaches the customer lookup.
    caja("CUENTA")->setText(QStringLiteral("  "));
    f->MnuComprobante2_Click(0);
    EXPECT_EQ(consultas, QStringList{QStringLiteral("txtfields0")});
}

TEST_F(Atajos, ArticleLookupOpensOnTheQuickEntryBox)
{
    f->TxtAux1Caja->setText(QStringLiteral("xx"));
    f->MnuComprobante2_Click(1);
    EXPECT_EQ(consultas, QStringList{QStringLiteral("TxtAux1-1")});
    // The leftover text is cleared before the lookup opens, and unlike the account box in the cash
    // invoice case this one keeps its validation on.
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());
    EXPECT_TRUE(f->TxtAux1Caja->property("CausesValidation").toBool());
    // Index 2 belongs to an item other than the two searches and must not add a lookup.
    f->MnuComprobante2_Click(2);
    EXPECT_EQ(consultas.size(), 1);
}

TEST_F(Atajos, AnEnabledMenuShortcutWinsOverTheBoxsOwnEditingKey)
{
    // Before a shortcut runs, the focused box is asked whether the key is its
    // own; a box that takes it keeps the menu item from running.
    const auto tomaLaCaja = [&](Qt::Key tecla) {
        QKeyEvent e(QEvent::ShortcutOverride, tecla, Qt::ControlModifier);
        // A new event starts out as accepted. Without this call, a box that leaves the key alone
        // would look as if it had taken it.
        e.ignore();
        QApplication::sendEvent(f->TxtAux1Caja, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(tomaLaCaja(Qt::Key_E));   // "Buscar Articulo"
    // The proforma item is disabled on this shop: Ctrl+C stays the box's copy.
    ASSERT_FALSE(f->MnuComprobante1[2]->isEnabled());
    EXPECT_TRUE(tomaLaCaja(Qt::Key_C));
}

TEST_F(Atajos, OccasionalCustomerOpensWithVatOneAndCopiesTheAcceptedDataBack)
{
    caja("Nombre")->setText(QStringLiteral("Juan Perez"));
    caja("DOMICILIO")->setText(QStringLiteral("Mitre 10"));
    caja("CONDICIONIVA")->setText(QStringLiteral("3"));
    QStringList vistos;
    // Plays the operator while the dialog is open: it notes what the dialog was given, then edits
    // two fields and accepts.
    dialogos().onModal<FrmCliEventual>([&](FrmCliEventual& c) {
        vistos << c.campo(QStringLiteral("CONTACTO"))->text() << c.campo(QStringLiteral("CALLE"))->text()
               << c.campo(QStringLiteral("IVA"))->text();
        EXPECT_TRUE(c.esCliente);
        c.campo(QStringLiteral("CONTACTO"))->setText(QStringLiteral("Maria Gomez"));
        c.campo(QStringLiteral("IVA"))->setText(QStringLiteral("5"));
        // The handler is given both signs of acceptance, this flag and the dialog's result code.
        c.Aceptar = true;
        return int(QDialog::Accepted);
    });
    f->MnuCliEventual_Click();
    dialogos().verify();
    // The window held VAT condition 3, but the dialog must open with 1; name and address are
    // passed on unchanged.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Juan Perez"), QStringLiteral("Mitre 10"), QStringLiteral("1")}));
    EXPECT_EQ(caja("Nombre")->text(), QStringLiteral("Maria Gomez"));
    EXPECT_EQ(caja("CONDICIONIVA")->text(), QStringLiteral("5"));
    // The rule sees 5, so the new condition is copied back before it is validated.
    EXPECT_EQ(validados, QStringList{QStringLiteral("CONDICIONIVA=5")});
}

TEST_F(Atajos, CancellingTheOccasionalCustomerStillRenumbersAndRevalidatesTheVatCondition)
{
    caja("Nombre")->setText(QStringLiteral("Juan Perez"));
    caja("CONDICIONIVA")->setText(QStringLiteral("3"));
    // Emptied beforehand, so a filled number afterwards can only come from the handler.
    caja("NUMERO")->clear();
    dialogos().onModal<FrmCliEventual>([&](FrmCliEventual& c) {
        // An edit made before cancelling, which must not reach the window's name box.
        c.campo(QStringLiteral("CONTACTO"))->setText(QStringLiteral("otro"));
        return int(QDialog::Rejected);
    });
    f->MnuCliEventual_Click();
    dialogos().verify();
    EXPECT_EQ(caja("Nombre")->text(), QStringLiteral("Juan Perez"));
    EXPECT_FALSE(caja("NUMERO")->text().isEmpty());
    // The value validated is the window's own 3, not the 1 the dialog starts from, so cancelling
    // leaves the condition as it was.
    EXPECT_EQ(validados, QStringList{QStringLiteral("CONDICIONIVA=3")});
}

} // namespace
