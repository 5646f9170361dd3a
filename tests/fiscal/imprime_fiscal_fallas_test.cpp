// Failures of the fiscal print run: each leaves no document open on the
// device, the fiscal counter where it was, pError raised, and the next ticket
// closes normally.

#include "imprime_fiscal_fixture.h"

#include "platform/fiscal/serial_link.h"
#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QSerialPort>

namespace {

using namespace imprimefiscaltest;

const QString kTiqueFallas = QStringLiteral("000100000001B");
const QString kSiguiente = QStringLiteral("000100000002B");
const QString kEncienda = QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... ");

QList<Articulo> cincoLineas()
{
    QList<Articulo> r;
    for (int i = 1; i <= 5; ++i)
        r << Articulo{QStringLiteral("A%1").arg(i), QStringLiteral("ITEM %1").arg(i), QStringLiteral("1"),
                      QStringLiteral("10"), QStringLiteral("8.2645")};
    return r;
}

class ImprimeFiscalFallas : public ImpresionFiscalDemo {
protected:
    // After a failure: nothing open, nothing numbered; the next ticket takes
    // the first number.
    void compruebaSiguienteTiqueCierra()
    {
        EXPECT_EQ(abierto(), QString()) << json(memoriaFiscal()).toStdString();
        EXPECT_TRUE(documentos().isEmpty()) << json(memoriaFiscal()).toStdString();
        alItemControl = {};
        alItemBiblioteca = {};
        const QString clave = QStringLiteral("000100000009B");
        guardaComprobante(QStringLiteral("TK"), clave,
                          {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                            QStringLiteral("8.2645")}});
        const Resultado r = imprime(QStringLiteral("TK"), clave, monto("10"));
        EXPECT_EQ(r.error, 0);
        ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
        EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("numero")).toInteger(), 1);
        EXPECT_EQ(abierto(), QString());
    }

    // The run over the range of the two tickets kTiqueFallas and kSiguiente.
    Resultado imprimeRango()
    {
        Resultado r;
        r.tc = QStringLiteral("TK");
        QString respuesta, tarjeta;
        Currency descuento;
        totales = std::make_unique<clsTotales>(*sesion);
        Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, kTiqueFallas.left(4), kTiqueFallas.mid(4, 8),
                                         kTiqueFallas.mid(12, 1), QStringLiteral("0"), *totales, r.falla, 3,
                                         kSiguiente.left(4), kSiguiente.mid(4, 8), kSiguiente.mid(12, 1),
                                         QStringLiteral("0"), {}, {}, monto("50"), {}, {}, descuento, respuesta, {},
                                         tarjeta, {});
        return r;
    }
};

// Leaving the error exit, or a buyer the library refuses, ends the whole run:
// the next voucher of the range never reaches the device.
TEST_F(ImprimeFiscalFallas, TheErrorExitAnsweredCancelEndsTheWholeRange)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    guardaComprobante(QStringLiteral("TK"), kSiguiente, cincoLineas());
    alItemControl = [](int n, const QStringList&) -> bool {
        if (n == 2)
            throw platform::VbError(57, QStringLiteral("Error de E/S del dispositivo"));
        return true;
    };
    dialogos().expectMsgBox(contains(QStringLiteral("Error de E/S del dispositivo")), mr::Cancel);
    dialogos().expectMsgBox(kEncienda, mr::OK, QStringLiteral("Aviso al operador"));
    const Resultado r = imprimeRango();
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, -1);
    EXPECT_EQ(control->items, 2);
    EXPECT_EQ(llamadas(QStringLiteral("OpenTicket")).size(), 1);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
}

TEST_F(ImprimeFiscalFallas, ABuyerTheLibraryRefusesEndsTheWholeRange)
{
    instala(fiscaltest::kModeloBiblioteca);
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    guardaComprobante(QStringLiteral("TK"), kSiguiente, cincoLineas());
    dispositivo->refuseNext(QStringLiteral("CargarDatosCliente"), 1, fiscal::codigo::ParametroInvalido);
    dialogos().expectMsgBox(contains(QStringLiteral("Se abortará el proceso")), mr::OK,
                            QStringLiteral("Error CargarDatosCliente"));
    const Resultado r = imprimeRango();
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, 0);
    EXPECT_EQ(llamadas(QStringLiteral("CargarDatosCliente")).size(), 1);
    EXPECT_TRUE(llamadas(QStringLiteral("AbrirComprobante")).isEmpty());
    EXPECT_EQ(biblioteca->items, 0);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
}

TEST_F(ImprimeFiscalFallas, TheThirdOfFiveItemsRefusedOnTheControl)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    alItemControl = [](int n, const QStringList&) { return n != 3; };
    dialogos().expectMsgBox(QStringLiteral("Error en Formato registro ITEM 3"), mr::OK);
    dialogos().expectMsgBox(kEncienda, mr::OK, QStringLiteral("Aviso al operador"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, -1);
    EXPECT_EQ(control->items, 3);   // lines four and five never sent
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, TheThirdOfFiveItemsRefusedOnTheLibrary)
{
    instala(fiscaltest::kModeloBiblioteca);
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    alItemBiblioteca = [](int n) { return n != 3; };
    dialogos().expectMsgBox(contains(QStringLiteral("Se abortará el proceso")), mr::OK,
                            QStringLiteral("SendTicketItem"));
    dialogos().expectMsgBox(QStringLiteral("Error en Formato registro ITEM 3"), mr::OK);
    dialogos().expectMsgBox(kEncienda, mr::OK, QStringLiteral("Aviso al operador"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(biblioteca->items, 3);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, ALineOfLessThanACentIsRefusedAndCancelled)
{
    instala(fiscaltest::kModeloBiblioteca);
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas,
                      {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("8.2645")},
                       {QStringLiteral("A2"), QStringLiteral("TORNILLO"), QStringLiteral("1"), QStringLiteral("0.004"),
                        QStringLiteral("0.0033")}});
    dialogos().expectMsgBox(contains(QStringLiteral("Se abortará el proceso")), mr::OK);
    dialogos().expectMsgBox(QStringLiteral("Error en Formato registro TORNILLO"), mr::OK);
    dialogos().expectMsgBox(kEncienda, mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("10"));
    EXPECT_EQ(r.error, -1);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, ACloseRefusedWithB640IsCancelledWithoutTheDailyClosingWarning)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    dispositivo->refuseNextClose(QStringLiteral("MEMORIA FISCAL LLENA"));
    dialogos().expectMsgBox(QStringLiteral("MEMORIA FISCAL LLENA"), mr::OK, QStringLiteral("Atencion"));
    dialogos().expectMsgBox(kEncienda, mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, -1);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, AnotherRefusedCloseIsCancelledWithoutTheDailyClosingWarningWhenNoneIsDue)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    // The run's first step, the cancel of a leftover document, also tries a close.
    dispositivo->refuseNext(QStringLiteral("CloseTicket"), 2, fiscal::codigo::ParametroInvalido);
    // The printer's status says no daily closing is due: the warning would mislead.
    dialogos().expectMsgBox(kEncienda, mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
}

TEST_F(ImprimeFiscalFallas, TheErrorExitAnsweredAbortCancelsAndStopsTheRun)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    alItemControl = [](int n, const QStringList&) -> bool {
        if (n == 2)
            throw platform::VbError(57, QStringLiteral("Error de E/S del dispositivo"));
        return true;
    };
    // Retry and Cancel only: skipping a line would print a different document.
    dialogos().expectMsgBox(contains(QStringLiteral("Error de E/S del dispositivo")), mr::Cancel,
                            QStringLiteral("IMPRIMIRCPTEFISCAL"), platform::ui::mb::RetryCancel + platform::ui::mb::Critical);
    dialogos().expectMsgBox(kEncienda, mr::OK, QStringLiteral("Aviso al operador"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, -1);
    EXPECT_EQ(control->items, 2);
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
}

// The printer switched off while the error box is up: leaving the error exit,
// the cancel cannot be seen done, and the operator is told that, never that
// the document was cancelled (the run's message, which the save shows as its
// own). Switched on again, the next run cancels what was left and prints.
TEST_F(ImprimeFiscalFallas, TheErrorExitWithThePrinterOffNeverSaysTheDocumentWasCancelled)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    alItemControl = [this](int n, const QStringList&) -> bool {
        if (n == 2) {
            dispositivo->setPrinterOff(true);
            throw platform::VbError(57, QStringLiteral("Error de E/S del dispositivo"));
        }
        return true;
    };
    dialogos().expectMsgBox(contains(QStringLiteral("Error de E/S del dispositivo")), mr::Cancel);
    dialogos().expectMsgBox(contains(QStringLiteral("No se pudo confirmar la cancelación del comprobante TK 0001-00000001")),
                            mr::OK, QStringLiteral("Error en Impresora Fiscal!"));
    dialogos().expectMsgBox(kEncienda, mr::OK, QStringLiteral("Aviso al operador"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, -1);
    dialogos().verify();
    EXPECT_NE(Rt_PrnFiscal::estado(*sesion).AvisoImpresion.indexOf(QStringLiteral("puede seguir abierto")), -1);
    EXPECT_FALSE(abierto().isEmpty()) << json(memoriaFiscal()).toStdString();

    dispositivo->setPrinterOff(false);
    alItemControl = {};
    guardaComprobante(QStringLiteral("TK"), kSiguiente,
                      {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("8.2645")}});
    const Resultado r2 = imprime(QStringLiteral("TK"), kSiguiente, monto("10"));
    EXPECT_EQ(r2.error, 0);
    EXPECT_TRUE(Rt_PrnFiscal::estado(*sesion).AvisoImpresion.isEmpty());
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    EXPECT_EQ(abierto(), QString());
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, TheErrorExitAnsweredRetryRunsTheStepAgainAndPrints)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    bool fallo = false;
    alItemControl = [&fallo](int n, const QStringList&) -> bool {
        if (n == 2 && !fallo) {
            fallo = true;
            throw platform::VbError(57, QStringLiteral("Error de E/S del dispositivo"));
        }
        return true;
    };
    dialogos().expectMsgBox(contains(QStringLiteral("Error de E/S del dispositivo")), mr::Retry);
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.falla, 0);
    ASSERT_EQ(documentos().size(), 1);
    EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("items")).toArray().size(), 5);
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, RefusedOpeningsDiagnoseEachVoucherAndStartTheUtilityOnce)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    guardaComprobante(QStringLiteral("TK"), kSiguiente, cincoLineas());
    dispositivo->refuseNext(QStringLiteral("OpenTicket"), 2, fiscal::codigo::CierreZPendiente);
    // Each diagnosis shows the status words the printer gives when asked
    // after the refusal; the utility is not mapped on this machine.
    const auto diagnostico = contains(QStringLiteral("Estado Memoria Fiscal: 0000"));
    dialogos().expectMsgBox(diagnostico, mr::OK, QStringLiteral("Error en Impresora Fiscal!"));
    dialogos().expectMsgBox(contains(QStringLiteral(" no encontrado !")), mr::OK, QStringLiteral("Atención"));
    dialogos().expectMsgBox(diagnostico, mr::OK, QStringLiteral("Error en Impresora Fiscal!"));
    Resultado r;
    r.tc = QStringLiteral("TK");
    QString respuesta, tarjeta;
    Currency d;
    totales = std::make_unique<clsTotales>(*sesion);
    const QStringList ids = filas(QStringLiteral("SELECT ID FROM V_MV_CPTE ORDER BY ID"));
    Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, {}, {}, {}, QStringLiteral("0"), *totales, r.falla, 3, {},
                                     {}, {}, {}, ids.join(u','), {}, monto("50"), {}, {}, d, respuesta, {}, tarjeta, {});
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(llamadas(QStringLiteral("OpenTicket")).size(), 2);
    EXPECT_TRUE(llamadas(QStringLiteral("TicketItem")).isEmpty());
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
}

TEST_F(ImprimeFiscalFallas, AFailedVoucherKeepsTheFlagRaisedWhenALaterOneCloses)
{
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    guardaComprobante(QStringLiteral("TK"), kSiguiente, cincoLineas());
    alItemControl = [](int n, const QStringList&) { return n != 3; };
    dialogos().expectMsgBox(QStringLiteral("Error en Formato registro ITEM 3"), mr::OK);
    dialogos().expectMsgBox(kEncienda, mr::OK);
    Resultado r;
    r.tc = QStringLiteral("TK");
    QString respuesta, tarjeta;
    Currency d;
    totales = std::make_unique<clsTotales>(*sesion);
    Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, QStringLiteral("0001"), QStringLiteral("00000001"),
                                     QStringLiteral("B"), QStringLiteral("0"), *totales, r.falla, 3,
                                     QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("B"),
                                     QStringLiteral("0"), {}, {}, monto("50"), {}, {}, d, respuesta, {}, tarjeta, {});
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(documentos().size(), 1);   // the second voucher printed
    dialogos().verify();
}

TEST_F(ImprimeFiscalFallas, NoAnswerOnTheLinkMidDocumentIsAskedAboutAndTheNextRunCancelsTheLeftover)
{
    // A port of its own, so that other cable tests may run beside this one.
    PtyPair pty(QStringLiteral("COM8"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    QSerialPort extremo(pty.peerPath());
    ASSERT_TRUE(extremo.open(QIODevice::ReadWrite));
    auto servidor = std::make_unique<fiscal::SerialLinkServer>(*dispositivo, &extremo);
    instala(fiscaltest::kModeloControl, [] { return fiscal::serialLinkBackEnd(500); }, QStringLiteral("COM8"));

    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    // The cable goes silent before the third line.
    alItemControl = [&servidor](int n, const QStringList&) {
        if (n == 3)
            servidor.reset();
        return true;
    };
    // After the silence nothing more goes to the printer; it is asked what
    // became of the ticket until the cashier, asked to look at it, gives up,
    // and is told the terminal will settle it when the printer answers.
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 1500;
    dialogos().expectMsgBox(contains(QStringLiteral("La impresora fiscal no responde")), mr::Cancel,
                            QStringLiteral("Impresora fiscal sin respuesta"), platform::ui::mb::RetryCancel + platform::ui::mb::Critical);
    dialogos().expectMsgBox(contains(QStringLiteral("La terminal lo resolverá con la impresora cuando responda")),
                            mr::OK, QStringLiteral("Aviso al operador"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.falla, -1);
    EXPECT_TRUE(Rt_PrnFiscal::estado(*sesion).DocumentoIncierto);
    dialogos().verify();

    // The printer answers again: the next run cancels what was left open and prints.
    alItemControl = {};
    // What the silent far end received meanwhile is dropped, as a printer
    // switched off and on again would.
    QCoreApplication::processEvents();
    extremo.waitForReadyRead(100);
    extremo.readAll();
    servidor = std::make_unique<fiscal::SerialLinkServer>(*dispositivo, &extremo);
    guardaComprobante(QStringLiteral("TK"), kSiguiente,
                      {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("8.2645")}});
    const Resultado r2 = imprime(QStringLiteral("TK"), kSiguiente, monto("10"));
    EXPECT_EQ(r2.error, 0);
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("numero")).toInteger(), 1);
    EXPECT_EQ(abierto(), QString());
    dialogos().verify();
}

// The printer goes silent after carrying out the close, and when it speaks
// again refuses the questions for its counter a few times: without the
// counter nothing is judged, so the ticket it closed is the voucher's, never
// one that "never began".
TEST_F(ImprimeFiscalFallas, AClosedTicketIsNotJudgedNeverBegunWhenTheCounterIsRefusedAfterASilence)
{
    PtyPair pty(QStringLiteral("COM8"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    QSerialPort extremo(pty.peerPath());
    ASSERT_TRUE(extremo.open(QIODevice::ReadWrite));
    fiscal::SerialLinkServer servidor(*dispositivo, &extremo);
    instala(fiscaltest::kModeloControl, [] { return fiscal::serialLinkBackEnd(500); }, QStringLiteral("COM8"));
    guardaComprobante(QStringLiteral("TK"), kTiqueFallas, cincoLineas());
    // The run's first cancel spends the first close; the ticket's is the second.
    dispositivo->stallAfter(QStringLiteral("CloseTicket"), 1500, 2);
    // More refusals than questions the silence can hold (each waits 500 ms):
    // some fall on questions the printer answers.
    dispositivo->refuseNext(QStringLiteral("Status"), 6, fiscal::codigo::ImpresoraApagada);
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 60000;
    dialogos().expectMsgBox(contains(QStringLiteral("emitió el comprobante TK 0001-00000001")), mr::OK,
                            QStringLiteral("Aviso al operador"));
    const Resultado r = imprime(QStringLiteral("TK"), kTiqueFallas, monto("50"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.falla, 0);
    dialogos().verify();
    ASSERT_EQ(documentos().size(), 1) << json(memoriaFiscal()).toStdString();
    EXPECT_EQ(documentos().at(0).toObject().value(QStringLiteral("numero")).toInteger(), 1);
    EXPECT_EQ(abierto(), QString());
    QList<int> refusados;
    for (const auto& e : dispositivo->journal())
        if (e.toObject().value(QStringLiteral("f")).toString() == QLatin1String("Status"))
            refusados << e.toObject().value(QStringLiteral("r")).toInt();
    EXPECT_EQ(refusados.count(fiscal::codigo::ImpresoraApagada), 6) << json(memoriaFiscal()).toStdString();
}

} // namespace

namespace {

using namespace imprimefiscaltest;

TEST_F(ImprimeFiscalFallas, ARefusedAssociatedVoucherFailsTheCreditNoteOpening)
{
    instala(fiscaltest::kModeloBiblioteca);
    guardaComprobante(QStringLiteral("NC"), QStringLiteral("000100000003B"),
                      {{QStringLiteral("A1"), QStringLiteral("DEVOLUCION"), QStringLiteral("1"), QStringLiteral("121"),
                        QStringLiteral("100")}});
    dispositivo->refuseNext(QStringLiteral("CargarComprobanteAsociado"), 1, fiscal::codigo::ParametroInvalido);
    dialogos().expectMsgBox(contains(QStringLiteral("Se abortará el proceso")), mr::OK,
                            QStringLiteral("Error CargarComprobanteAsociado"));
    // The library leaves no status words: the likely causes are shown all the same.
    dialogos().expectMsgBox(contains(QStringLiteral("Otros Posibles Origenes del Error: ")), mr::OK,
                            QStringLiteral("Error en Impresora Fiscal!"));
    dialogos().expectMsgBox(contains(QStringLiteral(" no encontrado !")), mr::OK);
    const Resultado r = imprime(QStringLiteral("NC"), QStringLiteral("000100000003B"), monto("121"), {},
                                QStringLiteral("000100000012B"));
    EXPECT_EQ(r.error, -1);
    EXPECT_TRUE(llamadas(QStringLiteral("AbrirComprobante")).isEmpty());
    dialogos().verify();
    compruebaSiguienteTiqueCierra();
}

} // namespace
