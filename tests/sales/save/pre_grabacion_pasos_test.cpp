// The opening steps of the save: the checks that may refuse the voucher, the
// header read into the save's values, the batch started, and the flags by
// voucher type that decide stock, VAT book and accounting entry.

#include "lookup/cuentas_configuracion.h"
#include "pre_grabacion_fixture.h"

#include <QDateTime>

namespace {

using platform::Currency;
using pregrabaciontest::PreGrabacion;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// ---------------------------------------------------------------------------
// Number present

TEST_F(PreGrabacion, VoucherWithoutNumberStopsNamingTheMissingNumber)
{
    // Four spellings of "no number": empty, eight zeros, a single zero and blanks. The four rounds
    // share the one save g, so HayError goes back to false first; otherwise the true left by one
    // round would satisfy the check of the next.
    for (const char* numero : {"", "00000000", "0", "   "}) {
        SCOPED_TRACE(numero);
        g.HayError = false;
        cv.ponTexto(QStringLiteral("NUMERO"), QString::fromLatin1(numero));
        esperaAborto(QStringLiteral("Debe informar el numero del Comprobante!"));
        EXPECT_FALSE(pasosPrevios());
        EXPECT_TRUE(g.HayError);
        // Verified inside the loop, so a box that did not appear is reported under the number that
        // caused it.
        dialogos().verify();
        // Nothing of the voucher was composed.
        EXPECT_TRUE(g.ListaDeSentencias.empty());
    }
}

// The counterpart of the refusals: the header as the fixture leaves it, with nothing changed,
// passes the checks silently. The other cases can therefore put a refusal down to the one value
// they alter.
TEST_F(PreGrabacion, CompleteHeaderGoesOnWithoutAnyMessage)
{
    EXPECT_TRUE(pasosPrevios());
    EXPECT_FALSE(g.HayError);
    EXPECT_TRUE(dialogos().shown().empty());
}

// ---------------------------------------------------------------------------
// Credit limit

class CreditoAlGrabar : public PreGrabacion {
protected:
    // Builds a customer just over the limit by way of this voucher: limit 1000, balance 900,
    // voucher total 150, so 900 + 150 = 1050.
    CreditoAlGrabar()
    {
        sesion->configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV = true;
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, CodigoOpcional) VALUES "
                               "('C1', 'Cliente C1', 'CL', 'OPCC1')"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, LIMITE_CREDITO) VALUES ('C1', 1000)"));
        // The balance alone stays under the limit. The warning appears only if the check adds the
        // total of the voucher being saved.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_SALDOS (cuenta, idvendedor, SALDO) VALUES ('C1', '', 900)"));
        cv.totales().mTotal = Currency::fromInt(150);
        // The type has to be one that meets the credit check; with TK, TKFC, NC or NP no box would
        // appear and the expectations below would stay unanswered.
        elige(QStringLiteral("FC"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
    }
    // Queues the answer to the warning of the check itself. Call it before pasosPrevios() and
    // before queuing the box that follows, since the warning comes first. Only a part of the text
    // is compared, up to the limit of 1000.
    void esperaAvisoDelLimite()
    {
        dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Credito Excedido, Limite establecido: 1000")),
                                mr::OK, QStringLiteral("ATENCIóN!!!"));
    }
};

TEST_F(CreditoAlGrabar, ExcessRefusedWhenTheShopDoesNotAllowIt)
{
    // A warning given while the voucher was entered does not let it through: the check runs again.
    cv.mAvisoCreditoMostrado = true;
    // Two boxes in this order: the warning of the check, then the refusal of the save. Compare the
    // next test, where CreditoSoloAviso replaces the second one by a question.
    esperaAvisoDelLimite();
    dialogos().expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"), mr::OK,
                            QStringLiteral("Aviso al Operador!"), mb::Information | mb::OkOnly);
    EXPECT_FALSE(pasosPrevios());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
    // No second, empty box after the refusal.
    EXPECT_EQ(dialogos().shown().size(), 2u);
}

TEST_F(CreditoAlGrabar, ExcessAcceptedAsWarningPutsTheAuditRowFirstInTheBatch)
{
    // With this switch the excess no longer refuses by itself: the operator is asked, and Yes lets
    // the save go on in exchange for an audit row.
    cv.CreditoSoloAviso = true;
    // The apostrophe would close the SQL literal early if it went into the audit statement
    // undoubled; running the statement further down proves that it does not.
    sesion->gUsuarioLogeado = QStringLiteral("O'Neill");
    esperaAvisoDelLimite();
    const QString pregunta = QStringLiteral("Credito Excedido!!!!\r\n\r\nEl sistema le permitira continuar, generando "
                                            "un informe para su posterior auditoria...\r\n\r\n-Desdea continuar...?");
    // The whole question is compared here, with its title and buttons, while the test of the
    // answer No matches a fragment.
    dialogos().expectMsgBox(pregunta, mr::Yes, QStringLiteral("Aviso al Operador!"), mb::Question | mb::YesNo);
    ASSERT_TRUE(pasosPrevios());
    dialogos().verify();

    // Two entries instead of the usual one: the audit statement goes ahead of the empty entry that
    // opens a batch. ASSERT, because the next lines index both entries.
    ASSERT_EQ(g.ListaDeSentencias.size(), 2u);
    EXPECT_EQ(g.ListaDeSentencias[0], g.SentenciaAuditoria);
    EXPECT_TRUE(g.ListaDeSentencias[1].isEmpty());
    // Only the beginning is compared as text; the values after it include the date and time of the
    // session and are checked from the stored row instead.
    EXPECT_TRUE(g.SentenciaAuditoria.startsWith(
        QStringLiteral(" INSERT INTO MA_CLAVEPIN (FECHASOLICITUD,HORASOLICITUD,TC,IDCOMPROBANTE,MOTIVO,Mensaje_1,"
                       "Autorizado,Mensaje_2,usuario)  VALUES('")));

    // Stored as written, the user's apostrophe included.
    ejecuta(g.SentenciaAuditoria);
    // The expected date and time come from the session's clock in the stored form: two-digit year,
    // then hours and minutes without seconds. The key 000100000042A is branch, number and the
    // letter A set by the constructor.
    const QDateTime ahora = sesion->ahora();
    EXPECT_EQ(filas(QStringLiteral("SELECT FECHASOLICITUD, HORASOLICITUD, TC, IDCOMPROBANTE, MOTIVO, Mensaje_1, "
                                   "Autorizado, usuario FROM MA_CLAVEPIN")),
              QStringList{ahora.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("|")
                          + ahora.toString(QStringLiteral("hh:mm"))
                          + QStringLiteral("|FC|000100000042A|02|Credito Excedido|True|O'Neill")});
    // Read apart from the other columns because the text begins with a no-break space (U+00A0),
    // which looks like an ordinary blank in a listing but does not compare equal to one.
    const QString mensaje2 = filas(QStringLiteral("SELECT Mensaje_2 FROM MA_CLAVEPIN")).value(0);
    EXPECT_EQ(mensaje2, QChar(0x00A0) + QStringLiteral("La configuracion del sistema lo autoriza automaticamente"));
}

// The same question answered No. The save fails with HayError set, but the operator has already
// decided, so no further refusal box follows.
TEST_F(CreditoAlGrabar, ExcessAsWarningAnsweredNoRefusesWithoutAnotherBox)
{
    cv.CreditoSoloAviso = true;
    esperaAvisoDelLimite();
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("-Desdea continuar...?")), mr::No);
    EXPECT_FALSE(pasosPrevios());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
    // The two boxes are the warning and the question.
    EXPECT_EQ(dialogos().shown().size(), 2u);
    // A voucher refused here leaves no audit statement behind; the row belongs to an accepted
    // excess.
    EXPECT_TRUE(g.SentenciaAuditoria.isEmpty());
}

TEST_F(CreditoAlGrabar, PasswordSwitchOrTypesWithoutCreditCheckAskNothing)
{
    // With the password switch the check deals with an excess itself: its own
    // warning, and the save neither refuses nor asks.
    sesion->configuracion().gPideClaveLimiteCredito = true;
    // The warning is still expected, but it is the last box: neither the refusal nor the question
    // of the tests above is queued, so one of them appearing would make the case fail.
    esperaAvisoDelLimite();
    EXPECT_TRUE(pasosPrevios());
    dialogos().verify();
    EXPECT_TRUE(g.SentenciaAuditoria.isEmpty());
    // Switched off again so that the types below pass because of their type and not because of the
    // password switch.
    sesion->configuracion().gPideClaveLimiteCredito = false;
    // Forgets the warning of the first part; the check for no boxes after the loop then speaks for
    // the four types alone.
    dialogos().clearShown();

    // Tickets, credit and debit notes and order notes never meet the check.
    for (const char* tipo : {"TK", "TKFC", "NC", "NP"}) {
        SCOPED_TRACE(tipo);
        // A new save for each type over the same voucher, so nothing left by the run before can
        // influence it. The customer and the total of 150 are still those that exceed the limit
        // with an FC.
        ventas::GrabacionVenta otra(cv);
        elige(QString::fromLatin1(tipo));
        EXPECT_TRUE(otra.PasosPrevios());
    }
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_FALSE(g.HayError);
}

// ---------------------------------------------------------------------------
// Default deposit and stock motive

TEST_F(PreGrabacion, MissingStockMotiveShowsTheCheckMessageOnceAndRefuses)
{
    // Makes motive 99 the default although the tables have no such motive; the code then turns up
    // in the message.
    configura(QStringLiteral("MOTIVOSTOCKDEFAULT"), QStringLiteral("99"));
    dialogos().expectMsgBox(QStringLiteral("Debe dar de Alta el Motivo de Stock 99 Desde Tablas"), mr::OK, {},
                            mb::OkOnly);
    EXPECT_FALSE(pasosPrevios());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
    // Exactly one box: the step that refuses relies on the message of the check and does not add
    // one of its own.
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

// ---------------------------------------------------------------------------
// Header values, dates, period, start of the batch

TEST_F(PreGrabacion, HeaderIsReadOnceIntoTheSaveValues)
{
    // The three parts of the origin key are joined as 4 + 8 + 1 characters: 0002, 00000007 and X
    // give 000200000007X. The blank after the letter, and those around the date and the account,
    // must be gone from the values read.
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), QStringLiteral("0002"));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("00000007"));
    cv.ponTexto(QStringLiteral("AP_LETRA"), QStringLiteral("X "));
    cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral(" 15/06/2026 "));
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral(" C1 "));
    // Set to the opposite of what is expected, as is the period in the next line, so the checks
    // below prove that the steps write both and do not merely find them so.
    g.Renumerar = true;
    sesion->configuracion().gPeriodo = 0;
    ASSERT_TRUE(pasosPrevios());

    EXPECT_EQ(g.TC, QStringLiteral("RM"));
    // The voucher's own key has the same shape: 0001 + 00000042 + R.
    EXPECT_EQ(g.SucNroLetra, QStringLiteral("000100000042R"));
    EXPECT_EQ(g.Complemento, QStringLiteral("0"));
    EXPECT_EQ(g.FechaCpte, QStringLiteral("15/06/2026"));
    // The VAT condition and the sale motive are expected right-aligned in four characters, three
    // blanks and the digit, whereas CondVta is the bare "2". Code that compares or stores these
    // values has to respect the difference.
    EXPECT_EQ(g.CondicionIva, QStringLiteral("   1"));
    EXPECT_EQ(g.MotivoVenta, QStringLiteral("   3"));
    EXPECT_EQ(g.DescripcionMotivo, QStringLiteral("Venta mostrador"));
    EXPECT_EQ(g.CuentaCliente, QStringLiteral("C1"));
    EXPECT_EQ(g.CondVta, QStringLiteral("2"));
    EXPECT_EQ(g.AP_SucNroLetra, QStringLiteral("000200000007X"));
    // The period was 0 and takes the year of the voucher date, 15/06/2026.
    EXPECT_EQ(sesion->configuracion().gPeriodo, 2026);
    // The last type and key are written to the voucher object, not to the save, so they remain
    // there when the save object is gone.
    EXPECT_EQ(cv.UltimoTC, QStringLiteral("RM"));
    EXPECT_EQ(cv.UltimoIdComprobante, QStringLiteral("000100000042R"));
    // Single currency: rate 1 in currency "   1".
    EXPECT_EQ(g.Cotiza, Currency::fromInt(1));
    // The currency code is padded to four characters as well.
    EXPECT_EQ(g.MonedaComprobante, QStringLiteral("   1"));
    // The batch starts with exactly one empty entry and the save's own state clear.
    EXPECT_EQ(g.ListaDeSentencias, std::vector<QString>{QString()});
    // Renumerar went in as true; a renumbering asked for earlier must not reach this batch.
    EXPECT_FALSE(g.Renumerar);
    EXPECT_FALSE(g.EnTransaccion);
    EXPECT_TRUE(g.TotalDebe.isZero());
    EXPECT_TRUE(g.TotalHaber.isZero());
}

TEST_F(PreGrabacion, DueDateThatIsNoDateBecomesTheVoucherDate)
{
    // The separators of an empty date box. The text is not blank, so a test for emptiness alone
    // would let it through as a due date.
    cv.pantalla.lblDescVencimiento = QStringLiteral(" /  /");
    ASSERT_TRUE(pasosPrevios());
    EXPECT_EQ(cv.pantalla.lblDescVencimiento, QStringLiteral("15/06/2026"));

    // The second half shows that a real due date is kept, even though it differs from the voucher
    // date. A new save is used because the first one has already run its steps.
    ventas::GrabacionVenta otra(cv);
    cv.pantalla.lblDescVencimiento = QStringLiteral("20/07/2026");
    EXPECT_TRUE(otra.PasosPrevios());
    EXPECT_EQ(cv.pantalla.lblDescVencimiento, QStringLiteral("20/07/2026"));
}

TEST_F(PreGrabacion, SeveralCurrenciesWithoutChoiceTakeCurrencyZeroAtRateOne)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    // -1 is a list with nothing selected. The save goes on with currency 0 at rate 1 and does not
    // refuse.
    cv.CmbMonedaListIndex = -1;
    ASSERT_TRUE(pasosPrevios());
    EXPECT_EQ(g.NroMoneda, QStringLiteral("0"));
    EXPECT_EQ(g.CotizacionMoneda, Currency::fromInt(1));
    EXPECT_EQ(g.Cotiza, Currency::fromInt(1));
    EXPECT_EQ(g.MonedaComprobante, QStringLiteral("   0"));
}

TEST_F(PreGrabacion, ForeignCurrencyTakesItsRateOfTheVoucherDate)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    // The rate is dated five days before the voucher: 10/06 serves for 15/06, so no row of the
    // same day is needed. Moneda1 holds 1 and Moneda2 holds 950.5, which tells apart the column
    // that was read.
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('10/06/2026', 1, 950.5)"));
    // The list counts from zero: index 1 is currency 2, whose rate is in column Moneda2.
    cv.CmbMonedaListIndex = 1;
    ASSERT_TRUE(pasosPrevios());
    EXPECT_EQ(g.NroMoneda, QStringLiteral("2"));
    EXPECT_EQ(g.Cotiza, Currency::fromDouble(950.5));
    EXPECT_EQ(g.MonedaComprobante, QStringLiteral("   2"));
}

TEST_F(PreGrabacion, ForeignCurrencyWithoutRateStopsInsteadOfSavingAtRateOne)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    // Index 2 is currency 3, for which no rate was stored. The save must stop and name currency
    // and date, since going on at rate 1 would value the voucher wrongly.
    cv.CmbMonedaListIndex = 2;
    esperaAborto(QStringLiteral("No existe la cotizacion de la moneda 3 al 15/06/2026"));
    EXPECT_FALSE(pasosPrevios());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
}

TEST_F(PreGrabacion, ArticleLinesOfQuantityZeroReachTheRowsBlank)
{
    platform::FlexGridModel& g2 = cv.MSFlexGrid2;
    g2.setCols(80);
    // The title row plus three article lines, rows 1 to 3.
    g2.setRows(4);
    // Fills one line: code in column 0, description in 1, quantity in 7. Columns 14 and 15 receive
    // a value just so that the blanking of them can be seen.
    const auto linea = [&](int fila, const char* codigo, const char* cantidad) {
        g2.setTextMatrix(fila, 0, QString::fromLatin1(codigo));
        g2.setTextMatrix(fila, 1, QStringLiteral("Descripcion"));
        g2.setTextMatrix(fila, 7, QString::fromLatin1(cantidad));
        g2.setTextMatrix(fila, 14, QStringLiteral("10"));
        g2.setTextMatrix(fila, 15, QStringLiteral("10"));
    };
    // Three cases: an article with quantity zero is blanked, the code "*" is kept in spite of its
    // zero, and an article with quantity 2 is kept.
    linea(1, "A1", "0");
    linea(2, "*", "0");
    linea(3, "A2", "2");
    ASSERT_TRUE(pasosPrevios());
    // The line is emptied, not removed, so the lines after it keep their row numbers: A2 is still
    // in row 3.
    EXPECT_EQ(g2.TextMatrix(1, 0), QString());
    EXPECT_EQ(g2.TextMatrix(1, 1), QString());
    EXPECT_EQ(g2.TextMatrix(1, 14), QString());
    EXPECT_EQ(g2.TextMatrix(1, 15), QString());
    EXPECT_EQ(g2.TextMatrix(2, 0), QStringLiteral("*"));
    EXPECT_EQ(g2.TextMatrix(3, 0), QStringLiteral("A2"));
}

// ---------------------------------------------------------------------------
// Origin type and flags by voucher type

struct CasoTipo {
    const char* tipo;          // entry of CmbTC (by code, or by description when it has blanks)
    const char* caption;       // lblTC
    const char* origen;        // AP_ key joined ("" none)
    const char* descargaRemitos;
    // Expected results, in this order: DescargaStock, LibroIVA and Contabiliza.
    bool descarga, libro, contabiliza;
    // Expected AP_TC once the steps have run; for NC it can differ from the caption.
    const char* apTC;
};
// Names the case by its type and caption in the test list.
void PrintTo(const CasoTipo& c, std::ostream* os)
{
    *os << c.tipo << " / " << c.caption;
}

// Joins the voucher fixture with one row of the table. GoogleTest builds a new object per row, so
// the cases share no state.
class FlagsPorTipo : public PreGrabacion, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(FlagsPorTipo, TypeDecidesStockBookEntryAndOriginType)
{
    const CasoTipo& c = GetParam();
    const QString tipo = QString::fromLatin1(c.tipo);
    // A blank in the text marks a description, such as "Factura por Cuenta y Orden", which is
    // shown under its own text because its flags differ from those of a plain FC.
    if (tipo.contains(u' '))
        eligeDescripcion(tipo);
    else
        elige(tipo);
    cv.pantalla.lblTC = QString::fromLatin1(c.caption);
    const QString origen = QString::fromLatin1(c.origen);
    // Cuts the joined key back into its fields: 000100000001X gives 0001, 00000001 and X. With an
    // empty key the three fields are empty, which means no origin voucher.
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), origen.left(4));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), origen.mid(4, 8));
    cv.ponTexto(QStringLiteral("AP_LETRA"), origen.mid(12));
    // Written in every case, empty where the row is not about delivery notes.
    configura(QStringLiteral("DescargaStockRemitos"), QString::fromLatin1(c.descargaRemitos));
    // Preset to true so that the check below shows the steps clearing it.
    g.EsAnticipo = true;

    ASSERT_TRUE(pasosPrevios());
    EXPECT_EQ(g.DescargaStock, c.descarga);
    EXPECT_EQ(g.LibroIVA, c.libro);
    EXPECT_EQ(g.Contabiliza, c.contabiliza);
    EXPECT_FALSE(g.EsAnticipo);
    EXPECT_EQ(g.AP_TC, QString::fromLatin1(c.apTC));
}

// Read the rows in pairs. FC with caption OT keeps stock untouched only when an origin key is
// present; without the key it unloads. The caption "np" stays as typed for FC but becomes NP for
// NC. "si" counts like "SI" for delivery notes.
INSTANTIATE_TEST_SUITE_P(Types, FlagsPorTipo,
    ::testing::Values(
        // Delivery notes: stock only with "DescargaStockRemitos", never an entry.
        CasoTipo{"RM", "...", "", "SI", true, false, false, "..."},
        CasoTipo{"RM", "...", "", "si", true, false, false, "..."},
        CasoTipo{"RM", "...", "", "NO", false, false, false, "..."},
        // Invoices: the caption as it stands, no default.
        CasoTipo{"FC", "", "", "", true, true, true, ""},
        CasoTipo{"FC", "np", "000100000001X", "", true, true, true, "np"},
        CasoTipo{"FC", "OT", "000100000001X", "", false, true, true, "OT"},
        CasoTipo{"FC", "OT", "", "", true, true, true, "OT"},
        CasoTipo{"Factura por Cuenta y Orden", "...", "", "", false, true, true, "..."},
        CasoTipo{"FC", "RM", "000100000001X", "", true, true, true, "RM"},
        CasoTipo{"TK", "...", "", "", true, true, true, "..."},
        CasoTipo{"TKFC", "...", "", "", true, true, true, "..."},
        // Credit and debit notes: "FC" when the caption is empty; an order note caption in any case gives "NP".
        CasoTipo{"NC", "", "", "", true, true, true, "FC"},
        CasoTipo{"NC", "np", "", "", true, true, true, "NP"},
        CasoTipo{"NC", "...", "", "", true, true, true, "..."},
        // Proformas and order notes.
        CasoTipo{"FP", "", "", "", true, false, true, ""},
        CasoTipo{"NP", "...", "", "", false, false, false, "..."}));

TEST_F(PreGrabacion, InvoiceOfADeliveryNoteInARoundWritesNoStock)
{
    // An invoice whose origin is the delivery note 0001 00000005 R. In the table above FC with an
    // RM caption unloads stock; here the stored row of the note changes that.
    elige(QStringLiteral("FC"));
    cv.pantalla.lblTC = QStringLiteral("RM");
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("00000005"));
    cv.ponTexto(QStringLiteral("AP_LETRA"), QStringLiteral("R"));
    // The key has to equal the three AP_ fields joined, or the note would not be found. IdReparto
    // -1 is the value that keeps the invoice from unloading stock.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, IdReparto) "
                           "VALUES ('RM', '000100000005R', 0, -1)"));
    ASSERT_TRUE(pasosPrevios());
    EXPECT_FALSE(g.DescargaStock);

    // The same note with IdReparto 4: the invoice unloads again, so it is the value -1, not the
    // mere existence of the row, that decides.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET IdReparto = 4"));
    ventas::GrabacionVenta otra(cv);
    EXPECT_TRUE(otra.PasosPrevios());
    EXPECT_TRUE(otra.DescargaStock);
}

TEST_F(PreGrabacion, ProformaWithoutRegistrationGetsNoEntry)
{
    elige(QStringLiteral("FP"));
    // Compare the FP row of the table, which gets an entry: the switch takes away the entry alone
    // and stock is still unloaded.
    cv.mUsaFacturaProformaSinRegistracion = true;
    ASSERT_TRUE(pasosPrevios());
    EXPECT_FALSE(g.Contabiliza);
    EXPECT_TRUE(g.DescargaStock);
}

TEST_F(PreGrabacion, UnknownVoucherTypeStopsTheSave)
{
    // OT is accepted as the caption of an origin voucher, but it has no rule as the type being
    // saved. The entry is appended, so its index is the size of the list minus one.
    cv.CmbTC << ventatest::Venta::entrada("Orden de Trabajo", "OT");
    cv.CmbTCListIndex = int(cv.CmbTC.size()) - 1;
    esperaAborto(QStringLiteral("Comprobante inexistente"));
    EXPECT_FALSE(pasosPrevios());
    EXPECT_TRUE(g.HayError);
    dialogos().verify();
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// From the header to the stored row

TEST_F(PreGrabacion, HeaderFullOfApostrophesIsStoredVerbatimThroughTheSaveValues)
{
    // Doubled quotes inside the literal: the stored values are M'1 and Venta 'especial'.
    ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES ('M''1', 'Venta ''especial''')"));
    elige(QStringLiteral("FC"));
    // From here the header fields carry apostrophes. A statement that did not double one would
    // fail to run or store another text.
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("'"));
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C'1"));
    cv.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("D'Angelo"));
    cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("I'"));
    cv.ponTexto(QStringLiteral("IDMOTIVOVTA"), QStringLiteral("M'1"));
    cv.ponTexto(QStringLiteral("IDCOND_CPRA_VTA"), QStringLiteral("C'"));
    // The apostrophes take the place of digits, so the widths stay 4, 8 and 1 and the joined key
    // is 0'010000'009X.
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), QStringLiteral("0'01"));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("0000'009"));
    cv.ponTexto(QStringLiteral("AP_LETRA"), QStringLiteral("X"));
    cv.pantalla.lblTC = QStringLiteral("R'");
    ASSERT_TRUE(pasosPrevios());
    // The lookup by motive M'1 is a query too, so the apostrophe has to survive the reading as
    // well as the writing.
    EXPECT_EQ(g.DescripcionMotivo, QStringLiteral("Venta 'especial'"));

    // Receives the values of the save as they were read. The quotes are to be doubled once, where
    // the statement is composed; doubling them earlier as well would store two.
    cv.ActualizaDetalleComprobante(g.ListaDeSentencias, g.TC, g.SucNroLetra, g.CondicionIva, g.CondVta,
                                   g.AP_SucNroLetra, g.AP_TC, g.Cotiza, g.DescargaStock, cv.mEnComodato);
    // Skips the empty entry that opens the batch, as there is nothing in it to run.
    for (const QString& s : g.ListaDeSentencias)
        if (!s.isEmpty())
            ejecuta(s);
    // The row must give back the header exactly, including the letter ' as the last character of
    // the voucher's own key.
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IdComprobante, LETRA, Cuenta, Nombre, CondicionIva, IDCOND_CPRA_VTA, "
                                   "idmotivocpravta, TCOrigen, ComprobanteOrigen FROM V_MV_CPTE")),
              QStringList{QStringLiteral("FC|000100000042'|'|C'1|D'Angelo|I'|C'|M'1|R'|0'010000'009X")});
}

} // namespace
