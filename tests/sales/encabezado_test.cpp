// The voucher key of the header (date, point of sale, number, letter and a
// stored voucher of the same key), the fiscal destination step with a
// scripted printer, and the header code fields.

#include "venta_fixture.h"

#include "sales/destino_fiscal.h"
#include "session/configuracion_tienda.h"

using namespace ventatest;
using numeraciontest::GrupoLetra;
using ventas::CampoVenta;
using testsupport::contains;
namespace mr = platform::ui::mr;

namespace {

// The printer modules as a test scripts them; every question is recorded.
class ImpresoraGuionada : public ventas::MotorDestinoFiscal {
public:
    // The answer to whether fiscal printers are registered. Tests about typed keys set it to false
    // so that the letter check does not go on to take a number from the printer.
    bool registro = true;
    // The text decides the branch: with this one the form ends up in fiscal printer mode, with
    // "Pantalla" it does not.
    QString destino = QStringLiteral("Controlador Fiscal: Epson");
    QString puntoVenta = QStringLiteral("0005");
    QString numero = QStringLiteral("00000123");
    QString letraImpresora;   // the letter the printer answers; empty: the one asked
    // Year, month and day in two digits each: 261214 is 14 December 2026. An empty text stands for
    // a printer that gave no date.
    QString fecha = QStringLiteral("261214");
    // Filled in the order of the calls, by the destination and number questions alone. The
    // registration, check and date methods answer without leaving a trace here.
    QStringList preguntas;

    bool LeeImpresorasFiscales() override { return registro; }
    QString ObtieneImpresoraComprobante(const QString& TC, const QString& Letra) override
    {
        preguntas << QStringLiteral("destino ") + TC + u' ' + Letra;
        return destino;
    }
    bool VerificaImpresoraComprobante(const QString&, const QString&) override { return true; }
    // Letra goes in as the letter asked for and comes out as the printer's answer. The point of
    // sale and number are only written, so what the caller had in them is lost.
    void ObtieneNumeroFiscal(const QString& TC, QString& Letra, QString& PuntoVenta, QString& Numero) override
    {
        // Noted before Letra can be overwritten, so the list shows the letter that was asked, not
        // the one answered.
        preguntas << QStringLiteral("numero ") + TC + u' ' + Letra;
        if (!letraImpresora.isEmpty())
            Letra = letraImpresora;
        PuntoVenta = puntoVenta;
        Numero = numero;
    }
    QString ObtieneFechaFiscal() override { return fecha; }
};

// Starts each test with an FC in progress, a numbering book for letters A and B and a scripted
// printer connected to the form. A test fills the boxes through clave or caja, and valida then
// runs the real check of one box. The printer's answers can be changed at any point before that,
// since they are read when the form asks.
class Encabezado : public Venta {
protected:
    Encabezado()
    {
        // The range of accepted dates. It is wide enough for the 2024 and 2026 dates used below
        // and leaves out the 2019 one, which is there to be refused.
        configura(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/01/2020"));
        configura(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2030"));
        // Point of sale 3 with separate numbering for each letter: A stands at 14 and B at 40. The
        // numbers are far enough apart to tell which letter's book a box was filled from.
        libro(QStringLiteral("FC"), 1, QStringLiteral("AB"),
              {GrupoLetra{QStringLiteral("A"), 3, 1, 1000, QStringLiteral("14")},
               GrupoLetra{QStringLiteral("B"), 3, 1, 1000, QStringLiteral("40")}},
              QStringLiteral("MODIFICANUMERACION"), QStringLiteral("1"));
        // The fixture keeps its own pointer to the printer handed to the form, so changing a field
        // here changes what the form is told next.
        impresora = std::make_shared<ImpresoraGuionada>();
        cv.setMotorFiscal(impresora);
        // All boxes start enabled, so one found disabled later was locked by the step under test.
        for (CampoVenta& c : cv.txtfields)
            c.Enabled = true;
        elige(QStringLiteral("FC"));
    }

    // The pointer from campo is dereferenced unchecked, so the name must be that of a field the
    // form has.
    CampoVenta& caja(const char* df) { return *cv.campo(QString::fromLatin1(df)); }
    // Types a value into a header box and validates it; true when accepted.
    bool valida(const char* df, const QString& valor)
    {
        // The text is put straight into the box, so nothing is checked until the call below.
        // Validation may rewrite it, and tests read the box again to see the padded or replaced
        // value.
        caja(df).Text = valor;
        cv.CampoValida(caja(df));
        return !cv.mHayError;
    }
    // Sets the three boxes without validating any. Tests often leave the letter empty and then
    // validate it, because that is the step where the whole key is compared with the stored
    // vouchers.
    void clave(const QString& suc, const QString& num, const QString& letra)
    {
        caja("SUCURSAL").Text = suc;
        caja("NUMERO").Text = num;
        caja("LETRA").Text = letra;
    }
    void guardado(const QString& tc, const QString& clave, const QString& anulada)
    {
        // anulada goes in unquoted, so a test can store 0, 1 or NULL. The key has to come already
        // joined, as in 000300000015A.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('%1', '%2', 0, %3)")
                    .arg(tc, clave, anulada));
    }

    std::shared_ptr<ImpresoraGuionada> impresora;
};

TEST_F(Encabezado, AnEmptyDateProposesTheServersWithoutMovingTheOperatingDate)
{
    // The clock is set five days after the operating date of 15/06/2026, so the proposed date
    // shows which of the two it was taken from.
    gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 6, 20), QTime(9, 0)); });
    dialogos().expectMsgBox(QStringLiteral("Debe informar la fecha!!!"), mr::OK, QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(valida("FECHA", QString()));
    EXPECT_EQ(caja("FECHA").Text, QStringLiteral("20/06/2026"));
    EXPECT_EQ(sesion->gFechaOperativa, QStringLiteral("15/06/2026"));
    // Enter again accepts the proposal.
    EXPECT_TRUE(valida("FECHA", caja("FECHA").Text));
}

TEST_F(Encabezado, DatesThatAreInvalidOutOfRangeOrBeforeTheLastInvoice)
{
    caja("SUCURSAL").Text = QStringLiteral("0003");
    // The invoice that sets the lower limit: dated 10/05/2024, with an amount of 100, at the point
    // of sale now in the box.
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, Fecha, Importe) VALUES ('FC', '0003', '00000009', 'B', 1, 1, 5, "
                           "2024, '10/05/2024', 100)"));
    // A later entry with no amount does not count.
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, Fecha, Importe) VALUES ('FC', '0003', '00000010', 'A', 1, 2, 5, "
                           "2024, '20/05/2024', 0)"));
    struct Caso {
        const char* fecha;
        const char* mensaje;   // "" accepted
    };
    // The checks run in the order of the first three cases. 10/05/2019 is also earlier than the
    // last invoice, yet gets the range message. The limit itself is accepted: 09/05 is refused and
    // 10/05 passes. If the entry without amount counted, 10/05 would be refused too, because that
    // one is dated 20/05.
    const Caso casos[] = {
        {"31/02/2024", "La Fecha Ingresada no es válida!!!"},
        {"10/05/2019", "La Fecha Ingresada no esta dentro del Rango Posible"},
        {"09/05/2024", "La fecha del comprobante no puede ser menor a la ingresada en el comprobante anterior (10/05/2024)"},
        {"10/05/2024", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha);
        // The messages contain accented letters and need UTF-8; the dates are plain ASCII, so
        // Latin-1 is enough for them below.
        const QString mensaje = QString::fromUtf8(c.mensaje);
        if (!mensaje.isEmpty())
            dialogos().expectMsgBox(mensaje, mr::OK);
        EXPECT_EQ(valida("FECHA", QString::fromLatin1(c.fecha)), mensaje.isEmpty());
    }
    // Without the check, or for a type outside the invoices, the earlier date passes.
    configura(QStringLiteral("NOVALIDARFECHAFACTURA"), QStringLiteral("SI"));
    // The date refused in the loop is now accepted with the same invoice stored, so the setting
    // alone makes the difference. It is then set back to NO, to show that the type RM is enough by
    // itself.
    EXPECT_TRUE(valida("FECHA", QStringLiteral("09/05/2024")));
    configura(QStringLiteral("NOVALIDARFECHAFACTURA"), QStringLiteral("NO"));
    elige(QStringLiteral("RM"));
    EXPECT_TRUE(valida("FECHA", QStringLiteral("09/05/2024")));
}

TEST_F(Encabezado, PointOfSaleAndNumberInTheirFormOfFourAndEightDigits)
{
    caja("LETRA").Text = QStringLiteral("A");
    EXPECT_TRUE(valida("SUCURSAL", QStringLiteral("3")));
    EXPECT_EQ(caja("SUCURSAL").Text, QStringLiteral("0003"));
    // The number the book of point of sale 3 holds for the letter.
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000014"));
    // None of the three gives a number above zero: two are zeros of different length and one is
    // not numeric. They share one message.
    for (const char* mal : {"0", "000", "abc"}) {
        SCOPED_TRACE(mal);
        dialogos().expectMsgBox(QStringLiteral("Debe Informar la sucursal de Comprobante"), mr::OK);
        EXPECT_FALSE(valida("SUCURSAL", QString::fromLatin1(mal)));
    }
    dialogos().expectMsgBox(contains(QStringLiteral("El punto de venta informado no corresponde")), mr::OK);
    // 7 is a proper number, but the book loaded here has only point of sale 3, so the refusal and
    // its message are different.
    EXPECT_FALSE(valida("SUCURSAL", QStringLiteral("7")));

    EXPECT_TRUE(valida("NUMERO", QStringLiteral("15")));
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000015"));
    dialogos().expectMsgBox(QStringLiteral("Debe Informar el Numero de Comprobante"), mr::OK);
    EXPECT_FALSE(valida("NUMERO", QStringLiteral("0")));
    // The box is padded although the value is refused, so the user sees eight zeros and not the
    // single one that was typed.
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000000"));

    // The fiscal printer numbers the voucher: the boxes are taken as they are.
    cv.PEnControladorFiscal = true;
    EXPECT_TRUE(valida("SUCURSAL", QStringLiteral("0")));
    EXPECT_TRUE(valida("NUMERO", QStringLiteral("7")));
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("7"));
}

TEST_F(Encabezado, TheLetterIsCheckedAndAChangedLetterRenumbers)
{
    // Without registered printers, the number can only come from what was typed or from the book.
    impresora->registro = false;
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QString());
    // Z is a letter outside the list. The comma appears in the list as a separator, so a plain
    // search of that text would find it.
    for (const char* mal : {"Z", ","}) {
        dialogos().expectMsgBox(QStringLiteral("La Letra Informada es Incorrecta, debe ser A, B, C, E, R, X, M"), mr::OK);
        EXPECT_FALSE(valida("LETRA", QString::fromLatin1(mal)));
    }
    EXPECT_TRUE(valida("LETRA", QStringLiteral("a")));
    EXPECT_EQ(cv.mUltimaLetra, QStringLiteral("a"));
    // The book stands at 14 for A, but the typed 15 is kept: the first accepted letter does not
    // renumber. mUltimaLetra holds it just as it was typed, in lower case.
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000015"));
    // The customer makes it a B: the voucher takes the B book's number.
    caja("CONDICIONIVA").Text = QStringLiteral("5");
    // A number neither book would propose, so that the 40 found afterwards can only come from the
    // change to B.
    caja("NUMERO").Text = QStringLiteral("00000099");
    EXPECT_TRUE(valida("LETRA", QStringLiteral("B")));
    EXPECT_EQ(caja("LETRA").Text, QStringLiteral("B"));
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000040"));
    EXPECT_EQ(cv.mUltimaLetra, QStringLiteral("B"));
}

TEST_F(Encabezado, AKeyAlreadySavedOrWithAnEntryIsRefused)
{
    impresora->registro = false;
    guardado(QStringLiteral("FC"), QStringLiteral("000300000015A"), QStringLiteral("0"));
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QString());
    // The pre-save pass gives the voucher the next free number instead.
    cv.mValidacionMasiva = true;
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    // Compares the joined key and not a particular number; what matters is that the voucher has
    // moved off the stored one.
    EXPECT_NE(caja("SUCURSAL").Text + caja("NUMERO").Text + caja("LETRA").Text, QStringLiteral("000300000015A"));
    EXPECT_TRUE(dialogos().shown().empty());
    cv.mValidacionMasiva = false;
    // Typed again because the pass above changed the number, and without the stored key there
    // would be nothing to refuse.
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QString());
    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue Cargado!!!"), mr::OK);
    EXPECT_FALSE(valida("LETRA", QStringLiteral("A")));
    // Only the entry is left of it.
    asiento(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000017"), QStringLiteral("A"));
    // No V_MV_CPTE row exists for number 17, so the refusal has to come from the accounting entry.
    // It is given an account, and the next insert makes that account a customer's.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET Cuenta = '100' WHERE NUMERO = '00000017'"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('100', 'Cliente', 'CL')"));
    clave(QStringLiteral("0003"), QStringLiteral("00000017"), QString());
    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue Cargado!!!"), mr::OK);
    EXPECT_FALSE(valida("LETRA", QStringLiteral("A")));
}

TEST_F(Encabezado, WithTheFiscalPrinterAVoidedVoucherIsReplacedWithoutAsking)
{
    guardado(QStringLiteral("FC"), QStringLiteral("000300000015A"), QStringLiteral("1"));
    cv.PEnControladorFiscal = true;
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QString());
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    EXPECT_TRUE(dialogos().shown().empty());
    ASSERT_TRUE(cv.mReemplazoCpte.has_value());
    // The replacement keeps the key in three parts. It is the typed key of the stored voucher, not
    // the 0005 and 00000123 the scripted printer answers with.
    EXPECT_EQ(cv.mReemplazoCpte->Sucursal + cv.mReemplazoCpte->Numero + cv.mReemplazoCpte->Letra,
              QStringLiteral("000300000015A"));
    // Nothing is deleted until the new voucher is saved; a reset forgets the replacement.
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), QStringLiteral("1"));
    cv.Inicializa();
    EXPECT_FALSE(cv.mReemplazoCpte.has_value());
}

TEST_F(Encabezado, WithoutTheFiscalPrinterAVoidedVoucherIsReportedWithItsLastAction)
{
    // A NULL in ANULADA is treated like a voided voucher, not like a live one: the form reports
    // the voiding and does not say that the voucher was already loaded.
    guardado(QStringLiteral("FC"), QStringLiteral("000300000015A"), QStringLiteral("NULL"));
    // Both actions carry the same time, so the time cannot tell which is the last. CAJA2 is
    // inserted second and is the one the message must name.
    for (const char* pc : {"CAJA1", "CAJA2"})
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, "
                               "Usuario, PC, SYSTEMUSER) VALUES ('FC', '000300000015A', 0, 'B', '01/06/2026 10:00:00', "
                               "'ana', '%1', 'KOVARPOSTERMINAL')")
                    .arg(QString::fromLatin1(pc)));
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QString());
    // The expected text stops just before the date, so the way the form writes the time is not
    // tied down here.
    dialogos().expectMsgBox(
        contains(QStringLiteral("El Comprobante Fue Anulado Previamente en la Terminal CAJA2 Por el Usuario de Redana "
                                "(KOVARPOSTERMINAL) el ")),
        mr::OK, QStringLiteral("Aviso al operador"));
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    // The key is accepted after the notice, but no removal is recorded. That is the difference
    // from the fiscal printer case above.
    EXPECT_FALSE(cv.mReemplazoCpte.has_value());
}

TEST_F(Encabezado, ARecordedVoucherWithTheFiscalPrinterIsReplacedOnlyOnYes)
{
    guardado(QStringLiteral("FC"), QStringLiteral("000300000015A"), QStringLiteral("0"));
    cv.PEnControladorFiscal = true;
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QString());
    const QString pregunta = QStringLiteral(
        "Atención, el comprobante FC 0003 00000015A ya se encuentra registrado,-Desea que el Sistema anule "
        "automaticamente el comprobante registrado para volver a cargarlo...?");
    // Answering No leads to a second box that says how to remove the voucher by hand, and then to
    // the refusal. Both are announced in the order in which they appear.
    dialogos().expectMsgBox(pregunta, mr::No, QStringLiteral("AVISO AL OPERADOR!"));
    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue Cargado!, si está utilizando un Controlador Fiscal, "
                                           "deberá Eliminar (Desde el Menú utilidades) el Comprobante FC 000300000015A"),
                            mr::OK);
    EXPECT_FALSE(valida("LETRA", QStringLiteral("A")));
    EXPECT_FALSE(cv.mReemplazoCpte.has_value());
    dialogos().expectMsgBox(pregunta, mr::Yes, QStringLiteral("AVISO AL OPERADOR!"));
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    ASSERT_TRUE(cv.mReemplazoCpte.has_value());
    // The pre-save pass meets the same stored voucher: already on its way out, no second question.
    cv.mValidacionMasiva = true;
    // No box is announced for this pass, so a repeated question would be unexpected. The recorded
    // replacement also keeps the voucher from being moved to the next free number, as happens in
    // this pass without one.
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    EXPECT_TRUE(cv.mReemplazoCpte.has_value());
    // Another key drops the replacement.
    cv.mValidacionMasiva = false;
    // The printer is switched off so that the typed key 0003-00000020-A is the one compared.
    // Nothing is stored under it, so it is accepted and the old removal must be forgotten; keeping
    // it would delete voucher 15 when number 20 is saved.
    impresora->registro = false;
    cv.PEnControladorFiscal = false;
    clave(QStringLiteral("0003"), QStringLiteral("00000020"), QString());
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    EXPECT_FALSE(cv.mReemplazoCpte.has_value());
}

TEST_F(Encabezado, TheFiscalPrinterGivesPointOfSaleNumberLetterAndDateAndLocksTheBoxes)
{
    // Point of sale, number and date all differ from the printer's answers, so a box that was not
    // overwritten shows up. The letter is the same because the printer returns the one asked.
    clave(QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    caja("FECHA").Text = QStringLiteral("15/06/2026");
    caja("CONDICIONIVA").Text = QStringLiteral("1");
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    // The destination is asked first, and the number only once that turns out to be a fiscal
    // printer.
    EXPECT_EQ(impresora->preguntas, (QStringList{QStringLiteral("destino FC A"), QStringLiteral("numero FC A")}));
    EXPECT_EQ(cv.LblDestinoDefault, QStringLiteral("Destino: Controlador Fiscal: Epson"));
    EXPECT_TRUE(cv.PEnControladorFiscal);
    EXPECT_EQ(caja("SUCURSAL").Text, QStringLiteral("0005"));
    EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000123"));
    EXPECT_EQ(caja("LETRA").Text, QStringLiteral("A"));
    // The printer's 261214 is turned round to day, month and year, and the year keeps its two
    // digits.
    EXPECT_EQ(caja("FECHA").Text, QStringLiteral("14/12/26"));
    for (const char* df : {"SUCURSAL", "NUMERO", "LETRA", "FECHA"})
        EXPECT_FALSE(caja(df).Enabled) << df;
}

// A printer that gives no number, or that stops answering after its number
// and gives no date (or no date it could have), numbers nothing: the boxes
// stay as they were, the date a date, and there is no fiscal printer.
TEST_F(Encabezado, WithoutANumberOrADateFromTheFiscalPrinterTheBoxesStayAsTheyWereAndThereIsNoFiscalPrinter)
{
    struct Caso {
        const char* nombre;
        const char* numero;
        const char* fecha;
    };
    // Each case spoils one answer and leaves the other usable. 261314 has the right length but
    // gives month 13, so checking for an empty text would not be enough.
    const Caso casos[] = {
        {"no number", "", "261214"},
        {"no date", "00000123", ""},
        {"a date that is none", "00000123", "261314"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        impresora->numero = QString::fromLatin1(c.numero);
        impresora->fecha = QString::fromLatin1(c.fecha);
        // The passes share one form, so the mode, the boxes and their enabled state are put back
        // before each.
        cv.PEnControladorFiscal = false;
        clave(QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
        for (const char* df : {"SUCURSAL", "LETRA", "FECHA"})
            caja(df).Enabled = true;
        caja("FECHA").Text = QStringLiteral("15/06/2026");
        // Disabled on purpose, unlike the other three. Undoing the step by enabling all four boxes
        // would fail here; each one has to get back the state it had.
        caja("NUMERO").Enabled = false;
        dialogos().expectMsgBox(QStringLiteral("No se puede conectar al controlador Fiscal"), mr::OK);
        EXPECT_FALSE(valida("LETRA", QStringLiteral("A")));
        // Checked inside the loop, so that a missing message is reported under the case that
        // caused it.
        dialogos().verify();
        EXPECT_FALSE(cv.PEnControladorFiscal);
        EXPECT_EQ(caja("SUCURSAL").Text, QStringLiteral("0003"));
        // In the two cases with a bad date the printer had already given 00000123. The old number
        // shows that nothing is written to the boxes until all the answers are usable.
        EXPECT_EQ(caja("NUMERO").Text, QStringLiteral("00000015"));
        EXPECT_EQ(caja("LETRA").Text, QStringLiteral("A"));
        EXPECT_EQ(caja("FECHA").Text, QStringLiteral("15/06/2026"));
        EXPECT_TRUE(caja("SUCURSAL").Enabled);
        EXPECT_FALSE(caja("NUMERO").Enabled);
        EXPECT_TRUE(caja("LETRA").Enabled);
        EXPECT_TRUE(caja("FECHA").Enabled);
    }
}

TEST_F(Encabezado, TheLetterAskedOfTheFiscalPrinterByTypeAndCondition)
{
    struct Caso {
        const char* tc;
        const char* letra;
        const char* condicion;
        const char* pedida;   // "" no destination asked
        const char* enCaja;
    };
    // The letter asked and the letter in the box can differ: a TK with condition 1 asks for X
    // while the box keeps B. An FC with condition 5 has its A changed to B in both places. FP asks
    // nothing at all.
    const Caso casos[] = {
        {"TK", "B", "1", "destino TK X", "B"},   {"TK", "C", "5", "destino TK C", "C"},
        {"FC", "A", "5", "destino FC B", "B"},   {"FC", "A", "1", "destino FC A", "A"},
        {"RM", "R", "3", "destino RM R", "R"},   {"FP", "X", "1", "", "X"},
    };
    impresora->destino = QStringLiteral("Pantalla");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + c.condicion);
        impresora->preguntas.clear();
        elige(QString::fromLatin1(c.tc));
        caja("LETRA").Text = QString::fromLatin1(c.letra);
        caja("CONDICIONIVA").Text = QString::fromLatin1(c.condicion);
        // The step is called directly with the letter box as its control, which leaves out the
        // checks of letter and stored key that valida would run.
        ventas::ValidacionCampo v;
        v.control = &caja("LETRA");
        // Set beforehand, so the false expected below proves that the step cleared it. That holds
        // for FP too, where no destination is asked.
        cv.PEnControladorFiscal = true;
        EXPECT_TRUE(cv.DestinoFiscal(v, QStringLiteral("0003"), QStringLiteral("00000015")));
        EXPECT_FALSE(cv.PEnControladorFiscal);
        EXPECT_EQ(impresora->preguntas.join(u','), QString::fromLatin1(c.pedida));
        EXPECT_EQ(caja("LETRA").Text, QString::fromLatin1(c.enCaja));
    }
}

TEST_F(Encabezado, AVatConditionThatIsNotANumberIsRefusedAsACode)
{
    caja("CONDICIONIVA").Text = QStringLiteral("RI");
    ventas::ValidacionCampo v;
    v.control = &caja("LETRA");
    EXPECT_FALSE(cv.DestinoFiscal(v, QStringLiteral("0003"), QStringLiteral("00000015")));
    // The refusal is left in the validation record and no box is shown, because the step is called
    // without the field check around it.
    EXPECT_EQ(v.MensajeValidacion, QStringLiteral("El Código informado para el Campo: CONDICIONIVA no existe"));
    EXPECT_TRUE(impresora->preguntas.isEmpty());
}

TEST_F(Encabezado, WithTheNumberCheckedAtTheSaveTheStepOnlyActsInTheRevalidation)
{
    cv.mValidaNumeroFiscalAlGrabar = true;
    ventas::ValidacionCampo v;
    v.control = &caja("LETRA");
    caja("LETRA").Text = QStringLiteral("A");
    EXPECT_TRUE(cv.DestinoFiscal(v, QStringLiteral("0003"), QStringLiteral("00000015")));
    EXPECT_TRUE(impresora->preguntas.isEmpty());
    // The call is repeated with this flag as the only change, so it alone decides whether the
    // printer is asked.
    cv.mValidacionMasiva = true;
    EXPECT_TRUE(cv.DestinoFiscal(v, QStringLiteral("0003"), QStringLiteral("00000015")));
    EXPECT_TRUE(cv.PEnControladorFiscal);
}

TEST_F(Encabezado, TheImputationCodeIsStoredAsAnAccountCodeAndNonImputableAccountsAreRefused)
{
    // 5101 passes every rule and can also be found by its optional code VV. Account 5000 breaks
    // two, as a title and as a means of payment, and gets the title's message, so that rule is
    // looked at first.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, TITULO, TIPOVISTA, MedioDePago) "
                           "VALUES ('5101', 'Ventas varias', 'VV', 0, NULL, NULL), "
                           "('5000', 'Ventas', NULL, 1, NULL, 'EF'), ('1120', 'Deudores', NULL, 0, 'CL', NULL), "
                           "('1110', 'Caja', NULL, 0, NULL, 'EF')"));
    EXPECT_TRUE(valida("CodigoImputacion", QStringLiteral("VV")));
    EXPECT_EQ(caja("CodigoImputacion").Text, QStringLiteral("5101"));
    EXPECT_EQ(cv.LblImputacion, QStringLiteral("Ventas varias"));
    const std::pair<const char*, const char*> rechazos[] = {
        {"9999", "Codigo de Cuenta Inexistente "},
        {"5000", "Codigo de Cuenta no Imputable"},
        {"1120", "Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser de un Cliente, Proveedor o de "
                 "Bancos"},
        {"1110", "Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser utilizada como medios de pago"},
    };
    for (const auto& [codigo, mensaje] : rechazos) {
        SCOPED_TRACE(codigo);
        dialogos().expectMsgBox(QString::fromUtf8(mensaje), mr::OK);
        EXPECT_FALSE(valida("CodigoImputacion", QString::fromLatin1(codigo)));
    }
    // Still the name from the accepted code: the four refusals do not touch the label.
    EXPECT_EQ(cv.LblImputacion, QStringLiteral("Ventas varias"));
    EXPECT_TRUE(valida("CodigoImputacion", QString()));
}

TEST_F(Encabezado, AWarehouseChangeReachesOnlyTheLinesWithACode)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('1', 'Central'), "
                           "('2', 'Norte')"));
    cv.MSFlexGrid2.setCols(8);
    cv.MSFlexGrid2.setRows(4);
    cv.MSFlexGrid2.setTextMatrix(1, 0, QStringLiteral("ART1"));
    // Row 2 is left without a code, between two rows that have one, so a loop that stops at the
    // first empty line would miss row 3.
    cv.MSFlexGrid2.setTextMatrix(3, 0, QStringLiteral("ART2"));
    // All three rows start with warehouse 1 in column 6, the empty one too, so a row that was
    // wrongly changed or skipped can be told apart.
    for (int r = 1; r < 4; ++r)
        cv.MSFlexGrid2.setTextMatrix(r, 6, QStringLiteral("1"));
    // Puts the header at warehouse 1 first, so that the 2 validated next is a change and not a
    // first value.
    EXPECT_TRUE(valida("IdDeposito", QStringLiteral("1")));
    EXPECT_TRUE(valida("IdDeposito", QStringLiteral("2")));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(1, 6), QStringLiteral("2"));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(2, 6), QStringLiteral("1"));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(3, 6), QStringLiteral("2"));
    // Each line asking its own deposit: no line changes.
    cv.mPideDepositoEnCptes = true;
    EXPECT_TRUE(valida("IdDeposito", QStringLiteral("1")));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(1, 6), QStringLiteral("2"));
    dialogos().expectMsgBox(contains(QStringLiteral("no existe")), mr::OK);
    EXPECT_FALSE(valida("IdDeposito", QStringLiteral("7")));
}

} // namespace
