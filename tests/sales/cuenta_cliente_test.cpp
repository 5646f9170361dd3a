// The customer account box, the account's data in the header, the sale
// condition, the party fields and the voucher's price list, on the demo shop.

#include "sales/forms/tienda_demo.h"
#include "sales/sin_impresora_fiscal.h"
#include "lookup/ventanas_guionadas.h"

#include "sales/comprobante_venta.h"
#include "sales/datos_cliente.h"
#include "sales/destino_fiscal.h"
#include "common/fecha_servidor.h"
#include "totals/cls_totales.h"

#include <QStringList>

#include <tuple>
#include <utility>

using comuntest::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// The screen's steps as the account rule asks them: the occasional-customer form and entry on recorded.
class VistaCliente : public ventas::VistaVenta {
public:
    // Both counters start at zero for each test, because the test framework builds a new fixture
    // object every time. A test can therefore compare them with absolute numbers.
    int eventual = 0;
    int detalleOn = 0;
    void MnuCliEventual_Click() override { ++eventual; }
    // Counts only the calls that turn entry on; a call with false adds nothing, so the counter
    // can't show that entry was turned off again.
    void DetalleOn(bool activar) override { detalleOn += activar ? 1 : 0; }
};

// Each test drives the voucher through this fixture: it picks a voucher type, types into a box,
// runs the validator and then reads the header, the flags and the scripted windows. The demo
// shop's session and database come from the base class.
class ClienteDemo : public ventastest::TiendaDemoVentas {
protected:
    ClienteDemo()
    {
        ventanas.instala(*sesion);
        // The demo shop's day, late in the afternoon.
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        // The voucher gets the view's address, not a copy, so the counters the tests read are the
        // ones the account rule increments.
        cv.setVista(&vista);
        cv.setMotorFiscal(std::make_shared<ventastest::SinImpresoraFiscal>());
        // The order of these entries doesn't matter to the tests, which look a type up by its
        // code. What matters is which types are present: a ticket for a registered customer turns
        // into TKFC only while TKFC is listed.
        cv.CmbTC = {ventastest::entradaTC("Factura", "FC"), ventastest::entradaTC("Ticket", "TK"), ventastest::entradaTC("Ticket Factura", "TKFC"),
                    ventastest::entradaTC("Remito", "RM"), ventastest::entradaTC("Nota de Crédito", "NC")};
        cv.mCondivaEmpresa = QStringLiteral("1");
        cv.mTasaIVAGeneral = QStringLiteral("21");
        cv.MSFlexGrid1.setCols(30);
        // The repricing tests read cells up to column 59 of this grid, so it needs far more
        // columns than the other two.
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid1.setRows(2);
        // Row 0 is not used for lines in these tests; the first voucher line is row 1, so two rows
        // leave room for one line.
        cv.MSFlexGrid2.setRows(2);
        cv.MSFlexGrid3.setRows(2);
        cv.txtEdit2.Name = QStringLiteral("txtEdit2");
        // Comes after CmbTC is filled, since the selection is found by looking the code up in that
        // list.
        elige("FC");
    }

    // Stores a position, not the code. A test that replaces CmbTC has to call this again
    // afterwards, or the old position would point into the new list.
    void elige(const char* codigo) { cv.CmbTCListIndex = cv.ObtieneIndexTC(QString::fromLatin1(codigo)); }
    // Dereferences the result without a check, so the name must be that of a header box the
    // voucher really has.
    ventas::CampoVenta& caja(const char* dataField) { return *cv.campo(QString::fromLatin1(dataField)); }
    // Trims because codes can be stored padded with spaces, such as '   1' for list 1. A test that
    // cares about the padding reads cv.texto or the box itself.
    QString texto(const char* dataField) { return cv.texto(QString::fromLatin1(dataField)).trimmed(); }

    // Types a value into a header box and runs the validator on it, as its Enter key does.
    bool valida(const char* dataField, const QString& valor)
    {
        // The text stays in the box whatever the validator decides, unless the validator itself
        // replaces it, as it does when an optional code or a CUIT becomes an account code.
        caja(dataField).Text = valor;
        cv.CampoValida(caja(dataField));
        // The error flag belongs to the validation just run: a good value is accepted right after
        // a refused one without the test resetting anything.
        return !cv.mHayError;
    }

    // The sale-condition question answers with this option; empty cancels.
    void respondeCondicion(const QString& opcion)
    {
        // The option is captured by value because the answer is given later, when the validator
        // opens the list, and the caller's string may be gone by then. The answer stays in force
        // until another call replaces it.
        ventanas.usuarioLista = [opcion](consultatest::ListaGuionada& l) {
            if (opcion.isEmpty())
                l.ValorDevuelto = QString();
            else
                l.acepta(opcion);
        };
    }

    consultatest::VentanasGuionadas ventanas;
    VistaCliente vista;
    // Declared last, so it is destroyed first, while the view it points to and the scripted
    // windows still exist.
    ventas::ComprobanteVenta cv{*sesion};
};

// ---------------------------------------------------------------------------
// The account box

TEST_F(ClienteDemo, AnAccountByCodeFillsTheHeaderWithTheCustomer)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("1103010"));
    EXPECT_EQ(texto("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
    // Read without trimming on purpose: the trailing space shows that the address is copied
    // exactly as the account holds it.
    EXPECT_EQ(cv.texto(QStringLiteral("DOMICILIO")), QStringLiteral("AV. COLON 3300 "));
    EXPECT_EQ(texto("LOCALIDAD"), QStringLiteral("CORDOBA"));
    EXPECT_EQ(texto("CONDICIONIVA"), QStringLiteral("1"));
    EXPECT_EQ(texto("DOCUMENTONUMERO"), QStringLiteral("30-71555555-3"));
    EXPECT_EQ(texto("IdVendedor"), QStringLiteral("11"));
    EXPECT_EQ(texto("IDLISTA"), QStringLiteral("1"));
    EXPECT_EQ(texto("IDCOND_CPRA_VTA"), QStringLiteral("22"));
    EXPECT_EQ(texto("CONCEPTO"), QStringLiteral("ENTREGAR POR LA TARDE"));
    EXPECT_EQ(texto("CodigoImputacion"), QStringLiteral("4101"));
    EXPECT_EQ(cv.mLugarEntrega, QStringLiteral("DEPOSITO CALLE SANTA ROSA 1500"));
    EXPECT_EQ(cv.mDescuentoCuenta, 5.0);
    // The accepted code is remembered as the previous account; the next change of customer is
    // compared with it and, if refused, goes back to it.
    EXPECT_EQ(cv.mCuentaAnterior, QStringLiteral("1103010"));
    EXPECT_FALSE(cv.mCuentaEsProveedor);
    EXPECT_EQ(cv.estadoPantalla.alertaCuenta.veces, 1);
    EXPECT_EQ(cv.estadoPantalla.alertaCuenta.valor, QStringLiteral("1103010"));
    // Only a lower bound, since the test needs entry to be on and not a fixed number of calls.
    EXPECT_GE(vista.detalleOn, 1);
    // An invoice asks cash or current account once.
    ASSERT_EQ(ventanas.listas.size(), 1u);
    // The size was asserted just above, so reading the first element can't run past an empty
    // vector.
    EXPECT_EQ(ventanas.listas[0].titulo, QStringLiteral("CONDICION DE VENTA"));
    dialogos().verify();
}

TEST_F(ClienteDemo, AnOptionalCodeIsReplacedByTheAccountsCode)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("ANDES")));
    // Compared trimmed, so the test fixes which code replaces the typed text and not how that code
    // is padded.
    EXPECT_EQ(cv.txtfields[0].Text.trimmed(), QStringLiteral("1103010"));
    EXPECT_EQ(texto("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
}

TEST_F(ClienteDemo, ACustomersCuitIsReplacedByItsCode)
{
    // That customer's condition carries a surcharge: the notice comes once.
    dialogos().expectMsgBox(contains("tiene un recargo del 10"), mr::OK, QStringLiteral("Atención"),
                            mb::OkOnly + mb::Information);
    // The expected notice is queued before this call because the box opens, and must be answered,
    // inside the validation.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("20-33444555-1")));
    EXPECT_EQ(cv.txtfields[0].Text.trimmed(), QStringLiteral("1103012"));
    EXPECT_EQ(texto("Nombre"), QStringLiteral("RAMIREZ PABLO ANDRES"));
    EXPECT_EQ(texto("PorcRecargo"), QStringLiteral("10"));
    dialogos().verify();
}

TEST_F(ClienteDemo, AnUnknownTextGoesToTheFinalConsumerWithTheOccasionalCustomerForm)
{
    // An unknown text is not an error outside a bulk re-validation: the call succeeds and the
    // header changes to the final consumer's account, 1103000.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("JUAN DE LA CALLE")));
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("1103000"));
    // What the operator typed is not lost; it moves from the account box to the document number.
    // The form itself is only counted here, so this value was written by the account rule.
    EXPECT_EQ(texto("DOCUMENTONUMERO"), QStringLiteral("JUAN DE LA CALLE"));
    EXPECT_EQ(vista.eventual, 1);
    EXPECT_EQ(cv.mCuentaAnterior, QStringLiteral("1103000"));
}

TEST_F(ClienteDemo, AnUnknownTextWhileRevalidatingIsRefusedWithTheThreeConditions)
{
    // With this flag on, the fallback to the final consumer is closed, so the same text as in the
    // previous test is refused and the occasional-customer form stays shut.
    cv.mValidacionMasiva = true;
    dialogos().expectMsgBox(QStringLiteral("Atención, para que la cuenta sea valida se debe cumplir que:\r\r* La CUENTA "
                                           "existe\r* La CUENTA es un CLIENTE\r* La cuenta tiene datos adicionales\r\r"
                                           "Verifique los datos y vuelva a intentarlo!!!"),
                            mr::OK, QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("JUAN DE LA CALLE")));
    EXPECT_EQ(vista.eventual, 0);
    dialogos().verify();
}

TEST_F(ClienteDemo, ADocumentLeadingToANonexistentAccountDoesNotStartOverEndlessly)
{
    // The document belongs to a customer row whose code the accounts searched
    // (the suppliers, on an invoice on behalf of a supplier) and the ledger do
    // not hold: the document leads there once, then the text counts as unknown.
    ejecuta(QStringLiteral("DROP VIEW VT_ClientesVs"));
    ejecuta(QStringLiteral("DROP VIEW VT_CLIENTES"));
    // A plain table takes the view's name, with only a code and a document number. That allows a
    // customer row with no account behind it.
    ejecuta(QStringLiteral("CREATE TABLE VT_CLIENTES (CODIGO varchar(15), NUMERO_DOCUMENTO varchar(13))"));
    ejecuta(QStringLiteral("INSERT INTO VT_CLIENTES (CODIGO, NUMERO_DOCUMENTO) VALUES ('1103099', '20-99888777-1')"));
    cv.mTablaCuentas = QStringLiteral("VT_Proveedores");
    // The path is 20-99888777-1, then code 1103099 through the document, then no such account,
    // then 1103000. Without a stop after the first jump the search would repeat itself.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("20-99888777-1")));
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("1103000"));
    EXPECT_EQ(texto("DOCUMENTONUMERO"), QStringLiteral("20-99888777-1"));
    // One form, not several, shows that the fallback ran a single time.
    EXPECT_EQ(vista.eventual, 1);
}

TEST_F(ClienteDemo, ANullBlockIsRefusedAsBlocked)
{
    // The block starts as null in this account's row and is treated like 1. Of the three values
    // tried in this test, null, 0 and 1, only 0 lets the account through.
    dialogos().expectMsgBox(QStringLiteral("La cuenta 1103014 se encuentra BLOQUEADA."), mr::OK,
                            QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("1103014")));
    // A refused account never reaches the alert step, which an accepted one runs once.
    EXPECT_EQ(cv.estadoPantalla.alertaCuenta.veces, 0);
    dialogos().verify();

    ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET BLOQUEO = 0 WHERE CODIGO = '1103014'"));
    EXPECT_TRUE(valida("CUENTA", QStringLiteral("1103014")));
    // The account was accepted a moment ago. Refusing it now shows that the block is read again at
    // each validation and not remembered.
    ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET BLOQUEO = 1 WHERE CODIGO = '1103014'"));
    dialogos().expectMsgBox(QStringLiteral("La cuenta 1103014 se encuentra BLOQUEADA."), mr::OK);
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("1103014")));
    dialogos().verify();
}

TEST_F(ClienteDemo, TheDistributionCentreAccountIsReserved)
{
    // This account is an ordinary valid customer in the other tests, so the reservation alone is
    // what makes it fail here.
    cv.mCuentaCtroDist = QStringLiteral("1103010");
    dialogos().expectMsgBox(QStringLiteral("Cuenta Reservada para Pedidos de Reposicion y Transferencias"), mr::OK);
    // The spaces around the code check that the comparison with the reserved account ignores them;
    // otherwise padding would get round the rule.
    EXPECT_FALSE(valida("CUENTA", QStringLiteral(" 1103010 ")));
    dialogos().verify();
}

TEST_F(ClienteDemo, AWrongCuitIsRefusedAfterCopyingTheData)
{
    dialogos().expectMsgBox(QStringLiteral("Numero de CUIT/CUIL incorrecto!\r\nCorrija estos datos y vuelva a intentarlo"),
                            mr::OK, QStringLiteral("Aviso al operador"));
    // The last digit is wrong: weighting 3071777777 by 5,4,3,2,7,6,5,4,3,2 gives 227, the
    // remainder by 11 is 7, and 11 - 7 = 4, not 5.
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("1103015")));
    // The refusal comes after the copy, so the header already shows the refused customer. Code
    // that runs after a failure can't assume the header is untouched.
    EXPECT_EQ(texto("Nombre"), QStringLiteral("TALLERES DEL SUR S.R.L."));
    EXPECT_EQ(texto("DOCUMENTONUMERO"), QStringLiteral("30-71777777-5"));
    dialogos().verify();
}

TEST_F(ClienteDemo, ARegisteredTaxpayersTicketBecomesATicketInvoice)
{
    elige("TK");
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    // The voucher type was changed by the account's validation, not by the test: TK was selected
    // and a registered taxpayer moved it to TKFC.
    EXPECT_EQ(cv.FNTC(), QStringLiteral("TKFC"));

    // A final consumer keeps the ticket and is never asked cash or account.
    elige("TK");
    // Drops whatever the first customer's validation recorded, so an empty list at the end speaks
    // for the final consumer alone.
    ventanas.listas.clear();
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103000")));
    EXPECT_EQ(cv.FNTC(), QStringLiteral("TK"));
    EXPECT_TRUE(ventanas.listas.empty());
}

TEST_F(ClienteDemo, WithoutTicketInvoiceInTheListATicketIsOnlyForAFinalConsumer)
{
    cv.CmbTC = {ventastest::entradaTC("Factura", "FC"), ventastest::entradaTC("Ticket", "TK")};
    // The selection has to be made again, because the stored position referred to the longer list.
    elige("TK");
    dialogos().expectMsgBox(QStringLiteral("Los comprobantes tickets solo pueden ser a Consumidor Final"), mr::OK);
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("1103010")));
    // With no TKFC to move to, the type stays as the operator left it and it is the account that
    // gets refused.
    EXPECT_EQ(cv.FNTC(), QStringLiteral("TK"));
    dialogos().verify();
}

TEST_F(ClienteDemo, ExemptionsComeFromTheAccountAndConditionSevenMarksAllThree)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103011")));
    EXPECT_TRUE(cv.pantalla.ChkServiciosExentos);
    EXPECT_FALSE(cv.pantalla.ChkInsumosExentos);
    EXPECT_FALSE(cv.pantalla.ChkOtrosExentos);

    // Validated over the previous customer without clearing anything, so the two marks that were
    // off have to be turned on by this account.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103013")));
    EXPECT_TRUE(cv.pantalla.ChkServiciosExentos);
    EXPECT_TRUE(cv.pantalla.ChkInsumosExentos);
    EXPECT_TRUE(cv.pantalla.ChkOtrosExentos);
}

TEST_F(ClienteDemo, WhileRevalidatingTheCreditLimitComesFromTheAccountJustReadAndFromNoEarlierOne)
{
    // The rule's own customer row serves the credit check: its limit is the one
    // compared, and a limit changed before the next check of the account counts.
    cv.mValidacionMasiva = true;
    // The total is set directly, without lines. It must lie between the two limits used here: 1000
    // is above 1 and below 900000000.
    cv.totales().mTotal = platform::Currency::fromInt(1000);
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 1 WHERE CODIGO = '1103010'"));
    // The carriage return after the 1 is part of the match, so a limit that merely begins with 1,
    // such as 1000, would not pass.
    dialogos().expectMsgBox(contains("Credito Excedido, Limite establecido: 1\r"), mr::OK, QStringLiteral("ATENCIóN!!!"));
    // The result is ignored because the test is about which limit is compared, not about whether
    // the account is accepted.
    valida("CUENTA", QStringLiteral("1103010"));
    dialogos().verify();
    EXPECT_TRUE(cv.mAvisoCreditoMostrado);

    // Forgets the first notice; otherwise the search through the shown messages at the end would
    // find it and fail.
    dialogos().clearShown();
    // Reset by hand so that a true value at the end could only come from the second validation.
    cv.mAvisoCreditoMostrado = false;
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 900000000 WHERE CODIGO = '1103010'"));
    valida("CUENTA", QStringLiteral("1103010"));
    EXPECT_FALSE(cv.mAvisoCreditoMostrado);
    // Looks through all the messages instead of expecting none, so another notice during the
    // validation doesn't break this test.
    for (const auto& m : services.scripted->shown())
        EXPECT_FALSE(m.text.contains(QLatin1String("Credito Excedido"))) << m.text.toStdString();
}

TEST_F(ClienteDemo, ADeactivatedAccountIsRefused)
{
    ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET DADA_DE_BAJA = 1 WHERE CODIGO = '1103016'"));
    dialogos().expectMsgBox(
        QStringLiteral("La cuenta informada se encuentra cancelada o bloqueada!\r\nCorrija estos datos y vuelva a intentarlo"),
        mr::OK);
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("1103016")));
    dialogos().verify();
}

// ---------------------------------------------------------------------------
// Cash or current account

TEST_F(ClienteDemo, CurrentAccountWithCashInTheMasterIsDeniedAndStaysCash)
{
    respondeCondicion(ventas::kOpcionCuentaCorriente);
    // Starts as current account so that the later check for cash proves the rule changed it, and
    // not that it was cash all along.
    cv.mEsContado = false;
    dialogos().expectMsgBox(
        QStringLiteral("No puede Seleccionar Cta Corriente teniendo informado Contado en el maestro de clientes"), mr::OK,
        QStringLiteral("Aviso al Operador"), mb::OkOnly + mb::Critical);
    // The denial concerns only the chosen option: the customer is still accepted and the sale
    // falls back to cash.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103011")));
    EXPECT_TRUE(cv.mEsContado);
    dialogos().verify();

    respondeCondicion(ventas::kOpcionCuentaCorriente);
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    EXPECT_FALSE(cv.mEsContado);
    // Cancel keeps the earlier answer.
    respondeCondicion(QString());
    // Asks the question directly, without validating the account again, so only the cancelled
    // answer can affect the flag.
    cv.ConfirmaCondicionVenta();
    EXPECT_FALSE(cv.mEsContado);
}

// ---------------------------------------------------------------------------
// Deposit and condition of the seller

TEST_F(ClienteDemo, TheSellerInTwoSlotsTakesTheConditionOfTheFirst)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    // The account came in with seller 11 and condition 22. Seller 12 fills two of its slots with
    // different conditions, and the first slot's 24 wins.
    ASSERT_TRUE(valida("IdVendedor", QStringLiteral("12")));
    EXPECT_EQ(texto("IDCOND_CPRA_VTA"), QStringLiteral("24"));

    // A seller that is none of the account's leaves the condition.
    ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('  13', 'OTRO')"));
    // The seller is stored as '  13' and typed as 13, so the validator has to match the padded
    // code. Being a known seller is enough to be accepted; being one of the account's is not
    // required.
    ASSERT_TRUE(valida("IdVendedor", QStringLiteral("13")));
    EXPECT_EQ(texto("IDCOND_CPRA_VTA"), QStringLiteral("24"));

    // A bulk re-validation changes neither deposit nor condition.
    cv.ponTexto(QStringLiteral("IDDEPOSITO"), QStringLiteral("X"));
    // Written straight into the box, without its validator. Seller 11 came with condition 22 when
    // the account was loaded, so a condition still at 24 shows that nothing was applied.
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("11"));
    cv.mValidacionMasiva = true;
    cv.CargarDeposito();
    EXPECT_EQ(texto("IDDEPOSITO"), QStringLiteral("X"));
    EXPECT_EQ(texto("IDCOND_CPRA_VTA"), QStringLiteral("24"));
}

TEST_F(ClienteDemo, ANonexistentSellerIsRefused)
{
    dialogos().expectMsgBox(QStringLiteral("El Vendedor Informado no existe"), mr::OK);
    EXPECT_FALSE(valida("IdVendedor", QStringLiteral("77")));
    dialogos().verify();
    // An empty seller is accepted: only a code that is filled in has to exist.
    EXPECT_TRUE(valida("IdVendedor", QString()));
}

TEST_F(ClienteDemo, WithNoWarehouseFromTheSellerOrTheTypeTheDefaultWarehouseStays)
{
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("12"));
    cv.ponTexto(QStringLiteral("IDDEPOSITO"), QString());
    // There is no WHERE, so every voucher type loses its warehouse, whichever one is selected.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET IdDeposito = NULL"));
    cv.CargarDeposito();
    // The box was emptied beforehand, so this 1 was filled in by CargarDeposito.
    EXPECT_EQ(texto("IDDEPOSITO"), QStringLiteral("1"));
}

TEST_F(ClienteDemo, BlanqueaEncabezadoKeepsTheAccountAndTheDots)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    // Clears the party's data only. The account code and the seller remain, and the label goes
    // back to its three dots instead of being emptied.
    cv.Blanquea_Encabezado();
    for (const char* df : {"Nombre", "DOMICILIO", "LOCALIDAD", "CODIGOPOSTAL", "IDPROVINCIA", "TELEFONO", "DOCUMENTOTIPO",
                           "DOCUMENTONUMERO", "CONDICIONIVA"})
        EXPECT_TRUE(texto(df).isEmpty()) << df;
    EXPECT_EQ(cv.pantalla.TxtCliente, QStringLiteral("..."));
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("1103010"));
    EXPECT_EQ(texto("IdVendedor"), QStringLiteral("11"));
}

// ---------------------------------------------------------------------------
// Sale condition, party fields

TEST_F(ClienteDemo, AConditionWithASurchargeWarnsOnceAndSetsTheDueDate)
{
    // Must be set before the condition is validated, because the due date is counted from it.
    cv.ponTexto(QStringLiteral("Fecha"), QStringLiteral("21/12/2026"));
    dialogos().expectMsgBox(QStringLiteral("Atención, el sistema recalculará los precios, la condicion de venta de este "
                                           "cliente tiene un recargo del 10 %"),
                            mr::OK, QStringLiteral("Atención"), mb::OkOnly + mb::Information);
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("23")));
    EXPECT_EQ(texto("PorcRecargo"), QStringLiteral("10"));
    // The condition gives 60 days: 10 left in December, 31 in January and 19 in February.
    EXPECT_EQ(cv.pantalla.lblDescVencimiento, QStringLiteral("19/02/2027"));
    dialogos().verify();

    // The same surcharge again: no notice.
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("23")));

    // No surcharge where there was one: the notice names 0 %, the box is emptied.
    dialogos().expectMsgBox(contains("tiene un recargo del 0 %"), mr::OK);
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("22")));
    // An empty and a null QString compare equal in Qt, so this holds for either; what matters is
    // that no 0 is left in the box.
    EXPECT_EQ(texto("PorcRecargo"), QString());
    dialogos().verify();

    // Null days: the due date is the voucher date; no date, no due date.
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("24")));
    EXPECT_EQ(cv.pantalla.lblDescVencimiento, QStringLiteral("21/12/2026"));
    cv.ponTexto(QStringLiteral("Fecha"), QStringLiteral("no es fecha"));
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("24")));
    // A date that can't be read doesn't make the condition fail; the label just shows an empty
    // date mask.
    EXPECT_EQ(cv.pantalla.lblDescVencimiento, QStringLiteral(" /  /"));

    dialogos().expectMsgBox(contains("V_TA_Cpra_Vta no existe"), mr::OK);
    EXPECT_FALSE(valida("IDCOND_CPRA_VTA", QStringLiteral("98")));
    dialogos().verify();
}

TEST_F(ClienteDemo, WhileRevalidatingTheConditionOnlyRefreshesTheDueDate)
{
    cv.ponTexto(QStringLiteral("Fecha"), QStringLiteral("21/12/2026"));
    cv.mValidacionMasiva = true;
    // The same condition that warns outside a bulk re-validation. Here no notice is expected and
    // the surcharge box stays empty, while the due date is still worked out.
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("23")));
    EXPECT_EQ(texto("PorcRecargo"), QString());
    EXPECT_EQ(cv.pantalla.lblDescVencimiento, QStringLiteral("19/02/2027"));
}

TEST_F(ClienteDemo, ThePriceClassGoesFromZeroToEight)
{
    // The class is checked as a range and not as a whole number, so 2.5 passes.
    EXPECT_TRUE(valida("CLASEPR", QStringLiteral("2.5")));
    // The nearest whole numbers outside the range, one on each side.
    for (const char* mala : {"-1", "9"}) {
        dialogos().expectMsgBox(
            QStringLiteral("La Clase de Precio Informada es Incorrecta Debe ser de 1 a 8 o 0 para el costo"), mr::OK);
        EXPECT_FALSE(valida("CLASEPR", QString::fromLatin1(mala))) << mala;
    }
    dialogos().verify();
}

TEST_F(ClienteDemo, TheAppliedVouchersKeyCarriesItsLeadingZeros)
{
    // The branch is filled to four digits and the number to eight, so 12 becomes 0012 and 345
    // becomes 00000345. The letter is left as typed.
    EXPECT_TRUE(valida("AP_SUCURSAL", QStringLiteral("12")));
    EXPECT_EQ(texto("AP_SUCURSAL"), QStringLiteral("0012"));
    EXPECT_TRUE(valida("AP_NUMERO", QStringLiteral("345")));
    EXPECT_EQ(texto("AP_NUMERO"), QStringLiteral("00000345"));
    EXPECT_TRUE(valida("AP_LETRA", QStringLiteral("A")));
    EXPECT_EQ(texto("AP_LETRA"), QStringLiteral("A"));
}

TEST_F(ClienteDemo, TheDocumentNumberIsCheckedOnlyForCuit)
{
    cv.ponTexto(QStringLiteral("DOCUMENTOTIPO"), QStringLiteral("80"));
    dialogos().expectMsgBox(QStringLiteral("Numero de CUIT/CUIL incorrecto!"), mr::OK);
    // For 3071555555 the weighted sum is 173, the remainder by 11 is 8, and 11 - 8 = 3. A final 4
    // is therefore refused and the 3 tried next is accepted.
    EXPECT_FALSE(valida("DOCUMENTONUMERO", QStringLiteral("30-71555555-4")));
    dialogos().verify();
    EXPECT_TRUE(valida("DOCUMENTONUMERO", QStringLiteral("30-71555555-3")));
    cv.ponTexto(QStringLiteral("DOCUMENTOTIPO"), QStringLiteral("96"));
    // Far too short for a CUIT, yet accepted, because the check depends on the document type in
    // the header and 96 doesn't ask for it.
    EXPECT_TRUE(valida("DOCUMENTONUMERO", QStringLiteral("12345")));
}

TEST_F(ClienteDemo, ProvinceAndVatConditionAreCheckedAgainstTheirTable)
{
    EXPECT_TRUE(valida("IDPROVINCIA", QStringLiteral("4")));
    dialogos().expectMsgBox(contains("IDPROVINCIA no existe"), mr::OK);
    EXPECT_FALSE(valida("IDPROVINCIA", QStringLiteral("88")));
    // Puts a known province back in place of the refused 88 before the next box is checked.
    cv.ponTexto(QStringLiteral("IDPROVINCIA"), QStringLiteral("4"));
    EXPECT_TRUE(valida("CONDICIONIVA", QStringLiteral("5")));
    dialogos().expectMsgBox(contains("CONDICIONIVA no existe"), mr::OK);
    EXPECT_FALSE(valida("CONDICIONIVA", QStringLiteral("88")));
    dialogos().verify();
}

// ---------------------------------------------------------------------------
// Exempt by law

TEST_F(ClienteDemo, ExentoPorLeyMarksOnlyAFinalConsumerWithTheLegend)
{
    // The mark is in column 16, so the grid needs at least 17 columns.
    cv.MSFlexGrid2.setCols(20);
    cv.MSFlexGrid2.setRows(2);
    struct Caso {
        const char* iva;
        const char* leyenda;
        bool marca;
    };
    // The cases vary one thing at a time: spaces and letter case are ignored, EXENTO without LEY
    // is not enough, and the right legend with condition 1 instead of 3 marks nothing.
    for (const Caso& c : {Caso{" 3 ", "exento ley", true}, Caso{"3", "EXENTO", false}, Caso{"1", "EXENTO LEY", false},
                          Caso{"3", " EXENTO LEY ", true}}) {
        // Needed on every pass: the rule only sets the mark, so a mark from an earlier case would
        // carry over to the next one.
        cv.MSFlexGrid2.setTextMatrix(1, 16, QStringLiteral("0"));
        cv.ExentoPorLey(1, QString::fromLatin1(c.leyenda), QString::fromLatin1(c.iva));
        EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(1, 16) == QStringLiteral("1"), c.marca) << c.iva << "/" << c.leyenda;
    }
    // It never clears the mark.
    cv.MSFlexGrid2.setTextMatrix(1, 16, QStringLiteral("1"));
    cv.ExentoPorLey(1, QStringLiteral("OTRA"), QStringLiteral("1"));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(1, 16), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// The voucher's price list

TEST_F(ClienteDemo, AListValidUntilTodayHoldsAllDay)
{
    // The server's clock stands on the list's last day, well after midnight.
    const QDateTime ahora = ModGlobal::FechaServidor(Session::actual());
    // These two assertions guard the test's own premise. At exactly midnight, or on another day,
    // the list could be accepted or refused without showing that its last day counts in full.
    ASSERT_EQ(ahora.date(), QDate(2026, 12, 21));
    ASSERT_GT(ahora.time(), QTime(0, 0));
    EXPECT_TRUE(valida("IDLISTA", QStringLiteral("14")));
}

TEST_F(ClienteDemo, AnExpiredListOrOneOutsideTheCircuitIsRefused)
{
    dialogos().expectMsgBox(QStringLiteral("La lista de precios ingresada no está bajo los períodos de vigencia.\r\n"
                                           "Vigencia Desde: 01/06/2026\r\n VigenciaHasta: 31/08/2026"),
                            mr::OK);
    // The list ended on 31/08/2026 and the demo shop's day is 21/12/2026, so it is refused by its
    // dates although it exists.
    EXPECT_FALSE(valida("IDLISTA", QStringLiteral("15")));
    dialogos().expectMsgBox(QStringLiteral("La Lista de precios informada no existe!!!"), mr::OK);
    // A list outside the circuit gets the same message as one that doesn't exist.
    EXPECT_FALSE(valida("IDLISTA", QStringLiteral("3")));
    dialogos().verify();
    // A list without an end date is open.
    EXPECT_TRUE(valida("IDLISTA", QStringLiteral("2")));
    EXPECT_TRUE(valida("IDLISTA", QString()));
}

TEST_F(ClienteDemo, WithoutLinesChangingListOrCustomerAsksNothing)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    ASSERT_TRUE(valida("IDLISTA", QStringLiteral("2")));
    // The same change of customer makes the voucher ask when it has lines. Here there is nothing
    // to reprice, so no question is expected.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103016")));
    dialogos().verify();
}

// ---------------------------------------------------------------------------
// Repricing after a change of customer or list

class ClienteConLineas : public ClienteDemo {
protected:
    // The registered customer on the general list, with three priced lines.
    void SetUp() override
    {
        // The loading is done in SetUp and not in a constructor because ASSERT macros need a
        // function that returns nothing. If one of them fails here, the test body is not run.
        ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
        // Row 0 plus the three lines.
        cv.MSFlexGrid2.setRows(4);
        int fila = 1;
        for (const char* articulo : {"101", "102", "103"}) {
            // The article box has no row of its own. The validator works on the grid's current
            // cell, so row and column must be set before each call.
            cv.MSFlexGrid2.setRow(fila);
            cv.MSFlexGrid2.setCol(0);
            cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
            cv.txtEdit2.Text = QString::fromLatin1(articulo);
            cv.CampoValida(cv.txtEdit2);
            ASSERT_FALSE(cv.mHayError) << articulo;
            ++fila;
        }
        // Entering the lines must not leave any question pending, so what each test expects starts
        // from a clean script.
        dialogos().verify();
        for (int r = 1; r <= 3; ++r)
            antes << precio(r);
    }

    // Returns the text as the grid shows it, with a decimal comma, such as 3999,00; the tests
    // compare strings and not amounts.
    QString precio(int fila) const { return cv.MSFlexGrid2.TextMatrix(fila, 14); }

    // The prices on list 1 before the test changes anything. It counts from 0 and the lines from
    // 1, so line r is at r - 1.
    QStringList antes;
};

// Contains an accented letter and is a plain char pointer, so each use converts it with fromUtf8.
const char* const kPreguntaCambioCuenta = "Al cambiar el codigo de cuenta, el sistema revisará y ajustara los precios con la "
                                     "condicion del cliente\r\nSi elige no, se restaura el cliente anterior";

TEST_F(ClienteConLineas, AnotherCustomerWithAnotherListAsksOnceAndRepricesTheThreeLines)
{
    dialogos().expectMsgBox(QString::fromUtf8(kPreguntaCambioCuenta), mr::Yes, QStringLiteral("Atencion!"),
                            mb::YesNo + mb::Question);
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103016")));
    dialogos().verify();
    EXPECT_EQ(texto("IDLISTA"), QStringLiteral("2"));
    EXPECT_EQ(cv.mCuentaAnterior, QStringLiteral("1103016"));
    for (int r = 1; r <= 3; ++r) {
        // A line that lost its article would also show a different price, so the article is
        // checked before the price.
        EXPECT_FALSE(cv.MSFlexGrid2.TextMatrix(r, 0).trimmed().isEmpty()) << r;
        EXPECT_NE(precio(r), antes[r - 1]) << r;
    }
}

TEST_F(ClienteConLineas, AnsweringNoRestoresThePreviousCustomer)
{
    // The order matters: the question is answered No first, and only then comes the notice that
    // the customer was not changed.
    dialogos()
        .expectMsgBox(QString::fromUtf8(kPreguntaCambioCuenta), mr::No)
        .expectMsgBox(QStringLiteral("No se puede cambiar el cliente, puede intentarlo nuevamente"), mr::OK,
                      QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(valida("CUENTA", QStringLiteral("1103016")));
    dialogos().verify();
    EXPECT_EQ(cv.txtfields[0].Text, QStringLiteral("1103010"));
    // The whole customer comes back, not just the code: the name and the price list also return to
    // those of 1103010.
    EXPECT_EQ(texto("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
    EXPECT_EQ(texto("IDLISTA"), QStringLiteral("1"));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(precio(r), antes[r - 1]) << r;
}

TEST_F(ClienteConLineas, TheSameCustomerOrOneWithTheSameListDoesNotAsk)
{
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    // Another registered customer on the same list.
    ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET BLOQUEO = 0 WHERE CODIGO = '1103014'"));
    // This account is blocked in the demo shop, so it had to be unblocked first to get as far as
    // the comparison of lists.
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103014")));
    dialogos().verify();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(precio(r), antes[r - 1]) << r;
}

TEST_F(ClienteConLineas, ChangingTheListAsksOnlyOnceAndRepricesOnce)
{
    dialogos().expectMsgBox(QStringLiteral("Desea que el sistema recalcule los precios en base a la lista seleccionada?"),
                            mr::Yes, QStringLiteral("Atencion!"), mb::YesNo + mb::Question);
    ASSERT_TRUE(valida("IDLISTA", QStringLiteral("2")));
    dialogos().verify();
    for (int r = 1; r <= 3; ++r)
        EXPECT_NE(precio(r), antes[r - 1]) << r;

    // No keeps the prices.
    dialogos().expectMsgBox(contains("recalcule los precios"), mr::No);
    // Taken after the first change, so it is a list 2 price and not one of those saved in SetUp.
    const QString conLista2 = precio(1);
    // Answering No declines only the recalculation; list 1 itself is accepted, and the line keeps
    // its list 2 price.
    ASSERT_TRUE(valida("IDLISTA", QStringLiteral("1")));
    dialogos().verify();
    EXPECT_EQ(precio(1), conLista2);
}

TEST_F(ClienteConLineas, AConditionWithASurchargeWarnsOnceAndRepricesTheLines)
{
    dialogos().expectMsgBox(contains("tiene un recargo del 10 %"), mr::OK, QStringLiteral("Atención"));
    ASSERT_TRUE(valida("IDCOND_CPRA_VTA", QStringLiteral("23")));
    dialogos().verify();
    EXPECT_EQ(texto("PorcRecargo"), QStringLiteral("10"));
    for (int r = 1; r <= 3; ++r)
        EXPECT_NE(precio(r), antes[r - 1]) << r;
}

// A repricing pass reads each article, the grid's unit equivalences and the
// article types once for all its lines; what changes between two changes of
// customer is read again by the second.
TEST_F(ClienteConLineas, WhatChangesBetweenTwoCustomerChangesIsReadAgain)
{
    // Two questions are queued because the list changes twice, from 1 to 2 and back to 1, with
    // lines present each time.
    dialogos()
        .expectMsgBox(QString::fromUtf8(kPreguntaCambioCuenta), mr::Yes)
        .expectMsgBox(QString::fromUtf8(kPreguntaCambioCuenta), mr::Yes);
    const auto celda = [&](int fila, int columna) { return cv.MSFlexGrid2.TextMatrix(fila, columna); };
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103016")));
    // These three values are the state before the updates; without them the later checks could not
    // show that anything was read again.
    EXPECT_EQ(celda(1, 1), QStringLiteral("YERBA MATE 1 KG"));
    EXPECT_EQ(celda(2, 9).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(celda(3, 59), QString());

    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Descripcion = 'YERBA MATE SUAVE 1 KG' "
                           "WHERE IdArticulo = '                      101'"));
    // Gives article 102 an equivalence it didn't have. After the second change its line shows unit
    // '   3' in column 9 and 12 in column 10.
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                           "VALUES ('                      102', '   1', '   3', 12)"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('  77', 'ALMACEN')"));
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET IdTipo = '  77' WHERE IdArticulo = '                      103'"));
    // Only the list 1 price changes. The next customer is on list 1, so the new amount must appear
    // in that pass.
    ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 3999 WHERE IDLISTA = '   1' "
                           "AND IdArticulo = '                      101'"));
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103010")));
    dialogos().verify();
    EXPECT_EQ(celda(1, 1), QStringLiteral("YERBA MATE SUAVE 1 KG"));
    EXPECT_EQ(precio(1), QStringLiteral("3999,00"));
    // Article 103 got a new type but no new price, so going to list 2 and back has to return
    // exactly the first figure.
    EXPECT_EQ(precio(3), antes[2]);
    EXPECT_EQ(celda(2, 9), QStringLiteral("   3"));
    EXPECT_EQ(celda(2, 10), QStringLiteral("12"));
    EXPECT_EQ(celda(3, 59), QStringLiteral("ALMACEN"));
}

// The lines of a repricing pass take their prices from one read of the list:
// two codes the database tells apart, though alike but for an accent, each keep
// their own price.
TEST_F(ClienteConLineas, EachLineTakesThePriceOfItsOwnArticle)
{
    // Each code has its own list 1 and list 2 price, and the four amounts all differ, so a
    // mixed-up article or list would show in the result.
    for (const auto& [codigo, lista1, lista2] : {std::tuple{"CAFE", "1000", "900"}, std::tuple{"CAFÉ", "2000", "1800"}}) {
        ejecuta(QString::fromUtf8("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UD_STOCK, PRECIO1, "
                                  "TasaIVA, Exento, Pesable, UsaSerie, UsaLote, Suspendido, SuspendidoV, EnComodato) "
                                  "VALUES ('%1', 'ARTICULO %1', '   1', '   1', %2, 21, 0, 0, 0, 0, 0, 0, 0)")
                    .arg(QString::fromUtf8(codigo), QString::fromLatin1(lista1)));
        // Adds two price rows per article, one for each list, so the later change of customer
        // finds a price on either list.
        for (const auto& [idLista, importe] : {std::pair{"   1", lista1}, std::pair{"   2", lista2}})
            ejecuta(QString::fromUtf8("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1, "
                                      "IDMONEDA, Idunidad) VALUES ('%1', '%2', 'V', 1, %3, '   1', '   1')")
                        .arg(QString::fromLatin1(idLista), QString::fromUtf8(codigo), QString::fromLatin1(importe)));
    }
    // Keeps the three lines from SetUp and adds rows 4 and 5 for the new articles.
    cv.MSFlexGrid2.setRows(6);
    int fila = 4;
    for (const char* codigo : {"CAFE", "CAFÉ"}) {
        cv.MSFlexGrid2.setRow(fila++);
        cv.MSFlexGrid2.setCol(0);
        cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
        cv.txtEdit2.Text = QString::fromUtf8(codigo);
        cv.CampoValida(cv.txtEdit2);
        ASSERT_FALSE(cv.mHayError) << codigo;
    }
    // The starting point on list 1, where each line was priced by itself as it was entered and not
    // in a repricing pass.
    EXPECT_EQ(precio(4), QStringLiteral("1000,00"));
    EXPECT_EQ(precio(5), QStringLiteral("2000,00"));

    dialogos().expectMsgBox(QString::fromUtf8(kPreguntaCambioCuenta), mr::Yes);
    ASSERT_TRUE(valida("CUENTA", QStringLiteral("1103016")));
    dialogos().verify();
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(4, 1), QStringLiteral("ARTICULO CAFE"));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(5, 1), QString::fromUtf8("ARTICULO CAFÉ"));
    EXPECT_EQ(precio(4), QStringLiteral("900,00"));
    EXPECT_EQ(precio(5), QStringLiteral("1800,00"));
}

} // namespace
