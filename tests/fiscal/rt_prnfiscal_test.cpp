// The fiscal module against the simulated device, on each back end: the port
// set-up, numbering, limits, the drawer, and what happens when the device refuses.

#include "sesion_fiscal.h"
#include "tique_de_prueba.h"

#include "fiscal/lineas_fiscales.h"

#include "platform/basic/error.h"

using namespace fiscaltest;
using testsupport::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Adds nothing to SesionFiscal. It gives these tests a suite of their own, with the session,
// simulated device, port record and dialogs they share.
class ModuloFiscal : public SesionFiscal {};

// The model is changed three times within one session, so an answer remembered from the first call
// would fail the later checks. The first name also shows that case and stray spaces do not matter.
TEST_F(ModuloFiscal, TheModelPicksTheBackEndOnEveryCall)
{
    usa(QStringLiteral("  epson tm - t900fa  "));
    EXPECT_TRUE(Rt_PrnFiscal::ModeloEsT900(s));
    usa(QString());
    EXPECT_FALSE(Rt_PrnFiscal::ModeloEsT900(s));
    usa(kModeloControl);
    EXPECT_FALSE(Rt_PrnFiscal::ModeloEsT900(s));
}

TEST_F(ModuloFiscal, PortSetUpPerBackEnd)
{
    struct Caso {
        const char* puerto;
        bool aviso;
        const char* biblioteca;  // what ConfigurarPuerto receives
        int control;             // what the control's port number becomes
    };
    // A COM port without a usable number falls back to 1 with a notice, while an empty port and
    // LPT1 fall back to 1 silently. USB is passed to the library as a word but to the control as
    // port 0.
    const Caso casos[] = {
        {"", false, "1", 1},      {"COM3", false, "3", 3},   {"COM10", false, "10", 10},
        {"COMX", true, "1", 1},   {"COM", true, "1", 1},     {"USB", false, "USB", 0},
        {"usb", false, "USB", 0}, {"LPT1", false, "1", 1},
    };
    for (const Caso& c : casos) {
        for (const bool biblioteca : {true, false}) {
            SCOPED_TRACE(std::string(c.puerto) + (biblioteca ? " library" : " control"));
            usa(biblioteca ? kModeloBiblioteca : kModeloControl, QString::fromUtf8(c.puerto), false);
            *puertos = Puertos{};
            if (c.aviso)
                dialogos().expectMsgBox(contains(QStringLiteral("se intentará utilizar el COM1")), mr::OK,
                                        QStringLiteral("Atención"), mb::Critical);
            // The port record was emptied just before this call, so the lists checked below hold
            // what the set-up itself sent and nothing from selecting the model.
            Rt_PrnFiscal::InicializaImpresoraFiscal(s);
            dialogos().verify();
            if (biblioteca) {
                // Each back end must leave the other's lists empty: a set-up that configured both
                // would pass the value checks alone.
                EXPECT_EQ(puertos->configurados, QStringList{QString::fromUtf8(c.biblioteca)});
                EXPECT_TRUE(puertos->numeros.isEmpty());
                EXPECT_TRUE(puertos->indicador.isEmpty());
            } else {
                // The control takes the port as a number and then has its indicator switched on,
                // once each.
                EXPECT_EQ(puertos->numeros, QList<int>{c.control});
                EXPECT_EQ(puertos->indicador, QList<bool>{true});
                EXPECT_TRUE(puertos->configurados.isEmpty());
            }
        }
    }
    // A port that is not a number cannot reach the control.
    usa(kModeloControl, QStringLiteral("COM3"), false);
    // The set-up above turns the port into digits before it reaches this function. Called directly
    // with "X" it must raise a type mismatch, and returning normally counts as a failure.
    try {
        Rt_PrnFiscal::PRNFiscal_ocx_PortNumber(s, QStringLiteral("X"));
        ADD_FAILURE() << "accepted";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::TypeMismatch);
    }

    // The library's connection: "already connected" passes, another code shows.
    usa(kModeloBiblioteca, QStringLiteral("COM3"), false);
    // One refusal of Conectar with code 5 is queued. The box must carry the text of the code
    // followed by the code itself, under a title that names the call and the function.
    dispositivo->refuseNext(QStringLiteral("Conectar"), 1, 5);
    dialogos().expectMsgBox(fiscal::textoCodigo(5) + QStringLiteral(" 5"), mr::OK,
                            QStringLiteral("Conectar, PRNFiscal_ocx_PortNumber"), mb::Information);
    Rt_PrnFiscal::PRNFiscal_ocx_PortNumber(s, QStringLiteral("3"));
    dialogos().verify();
    // Forgets the box of the first connection, so that the emptiness check below speaks of the
    // second connection alone.
    dialogos().clearShown();
    dispositivo->refuseNext(QStringLiteral("Conectar"), 1, fiscal::codigo::YaConectado);
    Rt_PrnFiscal::PRNFiscal_ocx_PortNumber(s, QStringLiteral("3"));
    EXPECT_TRUE(dialogos().shown().empty());

    // A blank port is stored as COM1.
    usa(kModeloControl, QString());
    EXPECT_EQ(ModGlobal::gRegImpresoraFiscal(s).Puerto.trimmed(), QStringLiteral("COM1"));
}

// The key is built from four digits of point of sale, eight of the next number and the letter.
// With point of sale 7 and a last BC number of 41, TK B gives 0007, 00000042 and B.
TEST_F(ModuloFiscal, NextNumberPerTypeAndLetterOnTheControl)
{
    dispositivo->setPointOfSale(7);
    dispositivo->setLastNumber(QStringLiteral("BC"), 41);
    dispositivo->setLastNumber(QStringLiteral("A"), 9);
    dispositivo->setLastNumber(QStringLiteral("NCA"), 3);
    dispositivo->setLastNumber(QStringLiteral("NC"), 5);
    dispositivo->setLastNumber(QStringLiteral("RM"), 70);
    struct Caso { const char* tipo; const char* letra; const char* esperado; const char* letraFinal; };
    // Letters B and C, and every TK, read the BC counter, while letter A of TKFC, FC and ND reads
    // A. Credit notes have NCA and NC, and RM its own. A TK asked with A or r is numbered as X, so
    // 41 still leads to 42.
    const Caso casos[] = {
        {"TK", "B", "000700000042B", "B"},   {"TK", "A", "000700000042X", "X"}, {"TK", "r", "000700000042X", "X"},
        {"TKFC", "A", "000700000010A", "A"}, {"TKFC", "B", "000700000042B", "B"},
        {"FC", "A", "000700000010A", "A"},   {"FC", "C", "000700000042C", "C"},
        {"NC", "A", "000700000004A", "A"},   {"NC", "B", "000700000006B", "B"},
        {"RM", "R", "000700000071R", "R"},   {"ND", "A", "000700000010A", "A"},
    };
    for (const Caso& c : casos) {
        // The letter is passed by reference and may be rewritten, so each case starts from a fresh
        // variable and the final letter is checked as a result of its own.
        QString letra = QString::fromUtf8(c.letra);
        QString pv, numero;
        EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QString::fromUtf8(c.tipo), letra, pv, numero),
                  QString::fromUtf8(c.esperado)) << c.tipo << c.letra;
        EXPECT_EQ(letra, QString::fromUtf8(c.letraFinal));
        EXPECT_EQ(pv, QStringLiteral("0007"));
    }
}

TEST_F(ModuloFiscal, NextNumberOnTheLibrary)
{
    usa(kModeloBiblioteca);
    dispositivo->setPointOfSale(12);
    dispositivo->setLastNumber(QStringLiteral("BC"), 99);
    dispositivo->setLastNumber(QStringLiteral("NCA"), 4);
    struct Caso { const char* tipo; const char* letra; const char* esperado; };
    // On the library TK and TKFC of letter B share a counter, so 99 leads to 100 for both. NC of
    // letter A goes from 4 to 5.
    const Caso casos[] = {{"TK", "B", "001200000100B"}, {"TKFC", "B", "001200000100B"}, {"NC", "A", "001200000005A"}};
    for (const Caso& c : casos) {
        QString letra = QString::fromUtf8(c.letra);
        QString pv, numero;
        EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QString::fromUtf8(c.tipo), letra, pv, numero),
                  QString::fromUtf8(c.esperado)) << c.tipo;
        EXPECT_EQ(pv, QStringLiteral("0012"));
    }
}

// The next number of the numbering and the last number asked after a silence
// read one counter per type and letter, on each back end: were they to name
// different counters, a document the printer closed would be judged one that
// never began.
TEST_F(ModuloFiscal, TheNextNumberAndTheLastNumberAfterASilenceReadTheSameCounter)
{
    struct Caso {
        const char* tipo;
        const char* letra;
        bool control;      // a counter on the control
        bool biblioteca;   // and on the library
    };
    // The two flags differ where the back ends do: the library has no counter for FC, RM or a TKFC
    // of letter C. The padded lower-case " tkfc " with " a " must find the same counter as the
    // tidy form, and PR has none on either side.
    const Caso casos[] = {
        {"TK", "B", true, true},    {"TK", "A", true, true},    {"TK", "X", true, true},
        {"TKFC", "A", true, true},  {"TKFC", "B", true, true},  {"TKFC", "c", true, false},
        {"FC", "A", true, false},   {"FC", "B", true, false},   {"FC", "C", true, false},
        {"NC", "A", true, true},    {"NC", "B", true, true},    {"NC", "C", true, true},
        {"NC", "x", true, true},    {"ND", "A", true, true},    {"ND", "B", true, true},
        {"ND", "C", true, true},    {"RM", "R", true, false},   {" tkfc ", " a ", true, true},
        {"PR", "B", false, false},
    };
    for (const bool biblioteca : {false, true}) {
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        // Every counter a different number.
        dispositivo->setLastNumber(QStringLiteral("BC"), 41);
        dispositivo->setLastNumber(QStringLiteral("A"), 9);
        dispositivo->setLastNumber(QStringLiteral("NCA"), 3);
        dispositivo->setLastNumber(QStringLiteral("NC"), 5);
        dispositivo->setLastNumber(QStringLiteral("RM"), 70);
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.tipo) + " " + c.letra + (biblioteca ? " library" : " control"));
            const QString tipo = QString::fromUtf8(c.tipo);
            const bool numera = biblioteca ? c.biblioteca : c.control;
            QString letra = QString::fromUtf8(c.letra), pv, numero;
            if (!numera)
                dialogos().expectMsgBox(contains(QStringLiteral("no numera comprobantes")), mr::OK);
            // This call may rewrite letra, as it does when a TK is asked with letter A and becomes
            // X.
            const QString siguiente = Rt_PrnFiscal::ObtieneNumeroFiscal(s, tipo, letra, pv, numero);
            dialogos().verify();
            bool respondio = false;
            // The letter is taken from the case again and not from letra, so that both functions
            // start from the same input.
            const std::optional<qint64> ultimo =
                Rt_PrnFiscal::UltimoNumeroDocumento(s, tipo, QString::fromUtf8(c.letra), respondio);
            // A type without a counter still counts as answered. The caller can thus tell "there
            // is no such counter" from "the printer said nothing", although both leave it without
            // a number.
            EXPECT_TRUE(respondio);
            if (!numera) {
                EXPECT_EQ(siguiente, QString());
                EXPECT_FALSE(ultimo.has_value());
                continue;
            }
            ASSERT_FALSE(siguiente.isEmpty());
            ASSERT_TRUE(ultimo.has_value());
            // Nothing is printed between the two calls, so last plus one must be the next number:
            // for TK B, 41 + 1 = 42. Since no two counters hold the same value, reading a
            // different one breaks the equality.
            EXPECT_EQ(*ultimo + 1, numero.toLongLong());
        }
    }
}

// Whether a document is open, asked of each back end: the control's status
// tells it; the library's question is a cancel, which says whether it
// cancelled one. A printer that refuses the question leaves it unknown.
TEST_F(ModuloFiscal, WhetherADocumentIsOpenOnEachBackEnd)
{
    struct Caso {
        const char* tipo;   // left open: "" none, "T" ticket, "F" invoice-kind, "X" non-fiscal
        const char* letra;
    };
    const Caso casos[] = {{"", ""}, {"T", "B"}, {"F", "A"}, {"F", "B"}, {"X", ""}};
    for (const bool biblioteca : {false, true}) {
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.tipo) + c.letra + (biblioteca ? " library" : " control"));
            const bool hay = *c.tipo != 0;
            if (hay)
                dispositivo->leaveDocumentOpen(QString::fromUtf8(c.tipo), QString::fromUtf8(c.letra));
            // Where the answer should be the opposite, these starting values expose a call that
            // forgets to set its outputs.
            bool sabido = false, cancelado = true;
            const bool abierto = Rt_PrnFiscal::DocumentoFiscalAbierto(s, sabido, &cancelado);
            EXPECT_TRUE(sabido);
            // On the library the question has already closed the document by the time it returns,
            // so the result is "not open" and cancelado reports what happened. On the control the
            // question only reads the status.
            EXPECT_EQ(abierto, hay && !biblioteca);
            EXPECT_EQ(cancelado, hay && biblioteca);
            // The device confirms the difference: after the question a document is still open on
            // the control, and none on the library.
            EXPECT_EQ(dispositivo->openDocumentKind().isEmpty(), !hay || biblioteca);
            // Closes what the control left open, so the next case starts from a device with no
            // document.
            Rt_PrnFiscal::CancelaComprobanteAbierto(s);
        }
        // Refused, the question has no answer: the document counts as open.
        dispositivo->leaveDocumentOpen(QStringLiteral("F"), QStringLiteral("B"));
        // The refusal is queued on the call each back end uses to ask: Cancelar on the library,
        // Status on the control.
        dispositivo->refuseNext(biblioteca ? QStringLiteral("Cancelar") : QStringLiteral("Status"), 1,
                                fiscal::codigo::ImpresoraApagada);
        // Both start as true, since a refused question must set both to false.
        bool sabido = true, cancelado = true;
        // Open is the cautious answer when nothing is known. A caller must look at sabido before
        // relying on it.
        EXPECT_TRUE(Rt_PrnFiscal::DocumentoFiscalAbierto(s, sabido, &cancelado));
        EXPECT_FALSE(sabido);
        EXPECT_FALSE(cancelado);
        // The refused cancel did not touch the document, so it is still open on the library too
        // and has to be cancelled below.
        EXPECT_FALSE(dispositivo->openDocumentKind().isEmpty());
        Rt_PrnFiscal::CancelaComprobanteAbierto(s);
    }
    dialogos().verify();
}

TEST_F(ModuloFiscal, NumberingRefusesWithAMessageInsteadOfStartingAtOne)
{
    for (const bool biblioteca : {true, false}) {
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        // A letter outside B, A, C, X, R: nothing asked, nothing said.
        QString letra = QStringLiteral("E"), pv, numero = QStringLiteral("intacto");
        EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero), QString());
        // The marker survives, which shows that the letter is checked before numero is written.
        EXPECT_EQ(numero, QStringLiteral("intacto"));
        EXPECT_TRUE(dialogos().shown().empty());
    }

    // The library has no code for a C ticket-invoice.
    usa(kModeloBiblioteca);
    // The same letter C is numbered for a TKFC on the control, so the refusal belongs to the back
    // end and not to the letter.
    QString letra = QStringLiteral("C"), pv, numero;
    dialogos().expectMsgBox(contains(QStringLiteral("no numera comprobantes TKFC letra C")), mr::OK);
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TKFC"), letra, pv, numero), QString());
    EXPECT_TRUE(numero.isEmpty());

    // The last-number query fails: its error shows and nothing is numbered.
    dispositivo->refuseNext(QStringLiteral("ConsultarNumeroComprobanteUltimo"), 1, fiscal::codigo::SinRespuesta);
    letra = QStringLiteral("B");
    dialogos().expectMsgBox(contains(fiscal::textoCodigo(fiscal::codigo::SinRespuesta) + QStringLiteral(" 1")), mr::OK,
                            QStringLiteral("Atención"), mb::Information);
    // An empty key is the whole signal to the caller. Taking the failed query as a last number of
    // zero would yield number 1 and clash with documents already printed.
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero), QString());
    EXPECT_TRUE(numero.isEmpty());

    // The point of sale cannot be read: no voucher key without it.
    dispositivo->refuseNext(QStringLiteral("ConsultarNumeroPuntoDeVenta"), 1, fiscal::codigo::SinRespuesta);
    // The device code is the same as in the refusal before, so it is the title that tells which of
    // the two queries failed.
    dialogos().expectMsgBox(contains(fiscal::textoCodigo(fiscal::codigo::SinRespuesta)), mr::OK,
                            QStringLiteral("PFGetSucursal_kq"), mb::Information);
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero), QString());
    EXPECT_TRUE(numero.isEmpty());

    // On the control a failed counters request refuses too.
    usa(kModeloControl);
    // The control reads its counters through Status, so that is the call to refuse. No box is
    // expected here, unlike on the library.
    dispositivo->refuseNext(QStringLiteral("Status"), 1, fiscal::codigo::SinRespuesta);
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero), QString());
    dialogos().verify();
}

TEST_F(ModuloFiscal, ThePrinterCapabilitiesDecideOnTheControl)
{
    // The three flags stand for ticket, ticket-invoice and invoice, in that order. This printer
    // can print tickets and nothing else.
    dispositivo->setCapabilities(true, false, false);
    QString letra = QStringLiteral("B"), pv, numero;
    dialogos().expectMsgBox(QStringLiteral("No se puede Emitir Tique-Factura en el Controlador Fiscal conectado"), mr::OK,
                            {}, mb::OkOnly);
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TKFC"), letra, pv, numero), QString());
    EXPECT_EQ(pv, QStringLiteral("0001"));  // already set when the refusal comes
    EXPECT_TRUE(numero.isEmpty());
    dialogos().expectMsgBox(QStringLiteral("No se puede Emitir Factura/Nota de Debito en el Controlador Fiscal conectado"),
                            mr::OK);
    // A debit note depends on the invoice flag, which is off.
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("ND"), letra, pv, numero), QString());
    // The two refusals do not block the session: a TK, which the printer can print, still gets its
    // number.
    EXPECT_FALSE(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero).isEmpty());
    // The capabilities stay in the session's state after a numbering call, where other code can
    // read them.
    EXPECT_TRUE(Rt_PrnFiscal::estado(s).PuedeTique);
    EXPECT_FALSE(Rt_PrnFiscal::estado(s).PuedeFactura);

    // A credit note needs invoices or ticket-invoices.
    dispositivo->setCapabilities(false, true, false);
    // With the ticket-invoice flag alone a credit note passes, while the RM below needs the
    // invoice flag and is refused with the invoice message.
    EXPECT_FALSE(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("NC"), letra, pv, numero).isEmpty());
    dialogos().expectMsgBox(QStringLiteral("No se puede Emitir Factura en el Controlador Fiscal conectado"), mr::OK);
    EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("RM"), letra, pv, numero), QString());
    dialogos().verify();

    // The library has no characteristics request: fixed flags, and no answer.
    usa(kModeloBiblioteca);
    // False means here that no answer came from a device, not that the flags are unset: the fixed
    // values below are in place after the call.
    EXPECT_FALSE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("P")));
    EXPECT_TRUE(Rt_PrnFiscal::estado(s).PuedeTique);
    EXPECT_TRUE(Rt_PrnFiscal::estado(s).PuedeTiqueFactura);
    EXPECT_FALSE(Rt_PrnFiscal::estado(s).PuedeFactura);
}

TEST_F(ModuloFiscal, MaximumTicketAmountOnTheControl)
{
    // A new printer answers no limit of its own (0): the fixed 250 000,00.
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("TKFC")), platform::Currency::fromInt(250000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("NC")), platform::Currency::fromInt(250000));
    // The printer's own limit replaces the fixed one for TKFC and NC. TK keeps its fixed 25 000,
    // although 1000 is lower, and RM gives zero because it has no limit of this kind.
    dispositivo->setMaximumAmount(QStringLiteral("1000.00"));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("TK")), platform::Currency::fromInt(25000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("TKFC")), platform::Currency::fromInt(1000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("nc")), platform::Currency::fromInt(1000));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("RM")), platform::Currency());
    // A limit of "0" is read as "no limit of its own" and brings back the fixed amount. Taken
    // literally it would forbid every ticket-invoice.
    dispositivo->setMaximumAmount(QStringLiteral("0"));
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("TKFC")), platform::Currency::fromInt(250000));
    // A device that does not answer still gives the fixed limits.
    dispositivo->setPrinterOff(true);
    EXPECT_EQ(Rt_PrnFiscal::ImporteMaximoTique(s, QStringLiteral("TK")), platform::Currency::fromInt(25000));
}

TEST_F(ModuloFiscal, TheDrawerOpensOnEitherBackEndAndNeverComplains)
{
    usa(kModeloBiblioteca);
    dispositivo->clearJournal();
    Rt_PrnFiscal::AbrirCajon(s);
    const QJsonArray j = dispositivo->journal();
    ASSERT_FALSE(j.isEmpty());
    // The library opens the drawer with a raw command. The last journal entry is the one examined,
    // so calls made before it do not matter.
    EXPECT_EQ(j.last().toObject().value(QStringLiteral("f")).toString(), QStringLiteral("EnviarComando"));
    EXPECT_EQ(j.last().toObject().value(QStringLiteral("a")).toArray().at(0).toString(), QStringLiteral("0707|0000"));

    usa(kModeloControl);
    dispositivo->clearJournal();
    Rt_PrnFiscal::AbrirCajon(s);
    // On the control the indicator is switched off before the drawer command and on again after
    // it. The order is checked because leaving it off would change how later calls behave.
    EXPECT_EQ(dispositivo->journalFunctions(),
              (QStringList{QStringLiteral("Indicator"), QStringLiteral("Drawer"), QStringLiteral("Indicator")}));
    // The list also holds values from the set-up, so only its last two are compared.
    EXPECT_EQ(puertos->indicador.mid(puertos->indicador.size() - 2), (QList<bool>{false, true}));

    // With the printer off, the drawer is tried on the control and then on the library, and
    // neither attempt may show a box.
    dispositivo->setPrinterOff(true);
    Rt_PrnFiscal::AbrirCajon(s);
    usa(kModeloBiblioteca, QStringLiteral("COM3"), false);
    Rt_PrnFiscal::AbrirCajon(s);
    EXPECT_TRUE(dialogos().shown().empty());
}

// The program always installs the serial link; a till whose workstation has
// no record of its own must not send the drawer's commands to a port nobody
// configured (each one waits seconds for an answer on the window's thread).
TEST_F(ModuloFiscal, WithoutThisWorkstationsRecordTheDrawerSendsNothing)
{
    // A reference into the session: assigning to r replaces the record that AbrirCajon reads.
    auto& r = ModGlobal::gRegImpresoraFiscal(s);
    for (const char* caso : {"sin registro", "registro de otra terminal"}) {
        SCOPED_TRACE(caso);
        r = ModGlobal::RegistroImpresoraFiscal();
        if (QLatin1String(caso) != QLatin1String("sin registro")) {
            // Model and port are valid in this second case, so the key of another workstation is
            // the one thing that can hold the commands back.
            r.Clave = QStringLiteral("CAJA02|otro");
            r.Modelo = kModeloControl;
            r.Puerto = QStringLiteral("COM3");
        }
        dispositivo->clearJournal();
        puertos->indicador.clear();
        Rt_PrnFiscal::AbrirCajon(s);
        // The journal shows that no command went out, and the port record that the indicator was
        // not touched either.
        EXPECT_TRUE(dispositivo->journal().isEmpty());
        EXPECT_TRUE(puertos->indicador.isEmpty());
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ModuloFiscal, ATicketPrintsOnEachBackEnd)
{
    for (const bool biblioteca : {true, false}) {
        SCOPED_TRACE(biblioteca ? "library" : "control");
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        imprimeTique(s);
        // Both passes print into the same memory and the library goes first, so the control's
        // ticket is number 2. The next number is then 2 after the first pass and 3 after the
        // second.
        compruebaTiqueEnMemoria(memoria(), biblioteca ? 1 : 2);
        QString letra = QStringLiteral("B"), pv, numero;
        EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero),
                  biblioteca ? QStringLiteral("000100000002B") : QStringLiteral("000100000003B"));
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ModuloFiscal, ARefusedItemOnTheLibraryCancelsTheTicket)
{
    usa(kModeloBiblioteca);
    QString tipo = QStringLiteral("TK"), arg;
    // "1" is the success answer of these calls and an empty string the refusal. ASSERT is used
    // because the rest makes no sense without an open ticket.
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, arg), QStringLiteral("1"));
    dispositivo->refuseNext(QStringLiteral("ImprimirItem"), 1, fiscal::codigo::ParametroInvalido);
    dialogos().expectMsgBox(QStringLiteral("Se abortará el proceso\n")
                                + fiscal::textoCodigo(fiscal::codigo::ParametroInvalido),
                            mr::OK, QStringLiteral("SendTicketItem"), mb::Critical);
    QStringList item = itemTique(QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("21"));
    // The call cancels the ticket itself before returning empty, so its caller must not go on
    // sending items or try to close.
    EXPECT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, item), QString());
    dialogos().verify();
    // The cancel is checked in two places, the device's open document and the record of it in
    // memory, since the two could drift apart.
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_EQ(abierto().value(QStringLiteral("tipo")).toString(), QString());
}

TEST_F(ModuloFiscal, AnItemBelowOneCentIsRefusedAndCancels)
{
    usa(kModeloBiblioteca);
    QString tipo = QStringLiteral("TK"), arg;
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, arg), QStringLiteral("1"));
    // No refusal is queued in this test: the price of 0.004 is enough to abort, as it comes to
    // zero at two decimals.
    dialogos().expectMsgBox(contains(QStringLiteral("Se abortará el proceso")), mr::OK, QStringLiteral("SendTicketItem"));
    QStringList item = itemTique(QStringLiteral("CLAVO"), QStringLiteral("1"), QStringLiteral("0.004"), QStringLiteral("21"));
    EXPECT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, item), QString());
    dialogos().verify();
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
}

TEST_F(ModuloFiscal, ARefusedCloseB640ShowsTheMessageAndCancels)
{
    QString tipo = QStringLiteral("TK"), arg;
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, arg), QStringLiteral("1"));
    QStringList item = itemTique(QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("21"));
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, item), QStringLiteral("1"));
    // The refusal carries a text of its own, which must reach the user unchanged.
    dispositivo->refuseNextClose(QStringLiteral("Pago insuficiente"));
    dialogos().expectMsgBox(QStringLiteral("Pago insuficiente"), mr::OK, QStringLiteral("Atencion"), mb::Information);
    // The starting value shows that CerrarTique overwrites the argument with the status of the
    // refused close.
    QString estadoFiscal = QStringLiteral("previo");
    EXPECT_FALSE(Rt_PrnFiscal::CerrarTique(s, estadoFiscal));
    EXPECT_EQ(estadoFiscal, QStringLiteral("B640"));
    dialogos().verify();
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    // The cancel leaves InvoicePayment as the last call in the journal: on the control a document
    // is cancelled through a payment call.
    EXPECT_EQ(dispositivo->journalFunctions().last(), QStringLiteral("InvoicePayment"));
}

TEST_F(ModuloFiscal, ANewDayWithDocumentsPendingRefusesOpeningsUntilAZ)
{
    for (const bool biblioteca : {true, false}) {
        SCOPED_TRACE(biblioteca ? "library" : "control");
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        // The day change matters because a document is pending. Without this ticket the next
        // opening would have nothing to wait for.
        imprimeTique(s);
        services.fakeClock->setNow(services.fakeClock->now().addDays(1));
        QString tipo = QStringLiteral("TK"), arg;
        // The library explains the refusal in a box. The control returns empty without one, and
        // its reason has to be read from the status, as done below.
        if (biblioteca)
            dialogos().expectMsgBox(contains(fiscal::textoCodigo(fiscal::codigo::CierreZPendiente)), mr::OK,
                                    QStringLiteral("OpenTicket"));
        EXPECT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, arg), QString());
        dialogos().verify();
        if (!biblioteca) {
            ASSERT_TRUE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("N")));
            // Entry 2 of the answer table differs from the 0000 that a printer with nothing
            // pending gives.
            EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 2), QStringLiteral("8A20"));
        }
        ASSERT_TRUE(Rt_PrnFiscal::CierreFiscalXZ(s, QStringLiteral("Z"), QString()));
        // The Z empties the list of pending documents, and that is what lets the same opening
        // succeed on the next call. It also gives the second pass a clean start after the clock
        // has moved.
        EXPECT_TRUE(memoria().value(QStringLiteral("documentos")).toArray().isEmpty());
        ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, arg), QStringLiteral("1"));
        Rt_PrnFiscal::CancelaComprobanteAbierto(s);
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    }
}

TEST_F(ModuloFiscal, TheCancelsCloseWhatIsOpenOnEitherBackEnd)
{
    for (const bool biblioteca : {true, false}) {
        SCOPED_TRACE(biblioteca ? "library" : "control");
        usa(biblioteca ? kModeloBiblioteca : kModeloControl);
        // Each cancel gets a document of its own kind: an invoice-kind one for
        // CancelaFacturaAbierta, a ticket for CancelaComprobanteAbierto.
        dispositivo->leaveDocumentOpen(QStringLiteral("F"), QStringLiteral("A"));
        Rt_PrnFiscal::CancelaFacturaAbierta(s);
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
        dispositivo->leaveDocumentOpen(QStringLiteral("T"));
        Rt_PrnFiscal::CancelaComprobanteAbierto(s);
        EXPECT_EQ(dispositivo->openDocumentKind(), QString());
        // Nothing open: still nothing said.
        Rt_PrnFiscal::CancelaComprobanteAbierto(s);
        // Callers may cancel without asking first whether something is open, so a repeated cancel
        // has to stay silent.
        Rt_PrnFiscal::CancelaFacturaAbierta(s);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ModuloFiscal, InvoicePaymentAndOtherTaxesReturnTheDevicesAnswer)
{
    // Nothing open: the device refuses, and the wrappers say so.
    QString d = QStringLiteral("Efectivo"), imp = QStringLiteral("000001000"), k = QStringLiteral("T"), t = QStringLiteral("FC");
    // The two wrappers report a refusal differently: the payment returns an empty string, the
    // other taxes return false.
    EXPECT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendInvoicePayment(s, d, imp, k, 0, t), QString());
    QString desc = QStringLiteral("Percepcion"), kind = QStringLiteral("O"), cuarto;
    EXPECT_FALSE(Rt_PrnFiscal::OtrosTributos(s, desc, kind, imp, cuarto, 6));

    usa(kModeloBiblioteca);
    QString abre = QStringLiteral("T");
    QStringList apertura{abre};
    ASSERT_TRUE(Rt_PrnFiscal::PRNFiscal_ocx_OpenInvoice(s, apertura));
    // The library gets this amount with a decimal point, while the control call above used plain
    // fixed digits.
    QString importe = QStringLiteral("0000001.50");
    EXPECT_TRUE(Rt_PrnFiscal::OtrosTributos(s, desc, kind, importe, cuarto, 6));
    // The closing greeting sends nothing; an empty payment sends nothing.
    QString g = QStringLiteral("Gracias por su compra"), cero = QStringLiteral("000000000"), vacio;
    dispositivo->clearJournal();
    // Both answer "1" although the journal stays empty. A caller therefore cannot take "1" as
    // proof that something reached the device.
    EXPECT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendInvoicePayment(s, g, cero, k, 0, t), QStringLiteral("1"));
    EXPECT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendInvoicePayment(s, vacio, cero, k, 0, t), QStringLiteral("1"));
    EXPECT_TRUE(dispositivo->journalFunctions().isEmpty());
    Rt_PrnFiscal::CancelaComprobanteAbierto(s);
}

TEST_F(ModuloFiscal, DiscountsGoAsAdjustmentOrRawCommandOnTheLibrary)
{
    usa(kModeloBiblioteca);
    QString tipo = QStringLiteral("TK"), arg;
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, arg), QStringLiteral("1"));
    QStringList item = itemTique(QStringLiteral("YERBA"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("21"));
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, item), QStringLiteral("1"));
    // 000000500 is 5,00 in fixed digits with two decimals.
    QString d = QStringLiteral("Descuento"), imp = QStringLiteral("000000500"), k = QStringLiteral("D");
    ASSERT_TRUE(Rt_PrnFiscal::PagoTique(s, d, imp, k, 0, tipo));
    // PagoTique rewrites the caller's amount in place, from 000000500 to the dotted form that the
    // library's adjustment takes.
    EXPECT_EQ(imp, QStringLiteral("0000005.00"));
    QJsonArray j = dispositivo->journal();
    EXPECT_EQ(j.last().toObject().value(QStringLiteral("f")).toString(), QStringLiteral("CargarAjuste"));
    EXPECT_EQ(j.last().toObject().value(QStringLiteral("a")).toArray().at(3).toString(), QStringLiteral("0"));
    Rt_PrnFiscal::CancelaComprobanteAbierto(s);

    QStringList apertura{QStringLiteral("T")};
    ASSERT_TRUE(Rt_PrnFiscal::PRNFiscal_ocx_OpenInvoice(s, apertura));
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, item), QStringLiteral("1"));
    QString otro = QStringLiteral("TKFC");
    // The amount has to be set again, because the previous call left it in the dotted form.
    imp = QStringLiteral("000000500");
    ASSERT_TRUE(Rt_PrnFiscal::PagoTique(s, d, imp, k, 2100, otro));
    j = dispositivo->journal();
    // On a ticket-invoice with rate 2100 the same discount goes out as a raw command, which
    // carries the amount in its fixed digits and the rate as given.
    EXPECT_EQ(j.last().toObject().value(QStringLiteral("a")).toArray().at(0).toString(),
              QStringLiteral("0B04|0000|Descuento|000000500|2100|0|7"));
    Rt_PrnFiscal::CancelaComprobanteAbierto(s);
}

TEST_F(ModuloFiscal, AnInvoiceItemWithAText9PrintsItAsTheDescription)
{
    QStringList t(12);
    t[0] = QStringLiteral("DESCRIPCION");
    t[7] = QStringLiteral("OCHO");
    t[8] = QStringLiteral("NUEVE");
    usa(kModeloControl);
    Rt_PrnFiscal::ItemFactura(s, t);  // nothing open: refused, but the texts have turned
    // The three texts turn in a circle: the ninth becomes the description, the description moves
    // to the eighth place and the eighth to the ninth. The caller's list is changed, so sending
    // the same list twice would turn them again.
    EXPECT_EQ(t[0], QStringLiteral("NUEVE"));
    EXPECT_EQ(t[7], QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(t[8], QStringLiteral("OCHO"));
}

TEST_F(ModuloFiscal, AnswerTableFollowsTheControlAndAnErrorCanBeIgnored)
{
    ASSERT_TRUE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("C")));
    // RespuestaFiscal counts entries from 1, while the respuesta array used further down counts
    // from 0: entry 3 is respuesta[2] and entry 5 is respuesta[4].
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 4), QStringLiteral("0001"));
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 2), QStringLiteral("0000"));
    // The date request on either back end lands in entry 3.
    const QString hoy = services.fakeClock->now().date().toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ(Rt_PrnFiscal::ObtieneFechaFiscal(s), hoy);
    usa(kModeloBiblioteca);
    // Entry 3 still holds the date read through the control. Emptying it makes sure that the next
    // date comes from the library.
    Rt_PrnFiscal::estado(s).respuesta[2].clear();
    EXPECT_EQ(Rt_PrnFiscal::ObtieneFechaFiscal(s), hoy);
    // Library status "A" empties entries 5 and 7 and sends nothing.
    Rt_PrnFiscal::estado(s).respuesta[4] = QStringLiteral("x");
    dispositivo->clearJournal();
    EXPECT_FALSE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("A")));
    EXPECT_TRUE(Rt_PrnFiscal::RespuestaFiscal(s, 5).isEmpty());
    EXPECT_TRUE(dispositivo->journalFunctions().isEmpty());
}

TEST_F(ModuloFiscal, WithoutADeviceTheCallsRaiseAndTheDrawerStaysQuiet)
{
    Session otra(services);
    ModGlobal::gRegImpresoraFiscal(otra).Modelo = kModeloControl;
    // The drawer call has to return without raising: an exception that escaped here would fail the
    // test before the next step.
    Rt_PrnFiscal::AbrirCajon(otra);
    try {
        // The same session has a model but no device installed, and a status request must report
        // that as an error instead of returning an empty answer.
        Rt_PrnFiscal::ConsultaEstadoFiscal(otra, QStringLiteral("N"));
        ADD_FAILURE() << "no error";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::ObjectNotSet);
    }
}

} // namespace

namespace {

// A control whose answer field 3 (table entry 5) cannot be read once.
class ControlConFalla : public fiscaltest::ControlGrabador {
public:
    using ControlGrabador::ControlGrabador;
    // Throws for field 3 while failures remain and counts them down, so a second reading of the
    // field gets the real answer from the base class.
    QString Answer(int field) const override
    {
        if (field == 3 && fallas > 0) {
            --fallas;
            // The number 380 is what the tests look for in the text of the box.
            throw platform::VbError(380, QStringLiteral("Valor de propiedad no válido"));
        }
        return ControlGrabador::Answer(field);
    }
    // Mutable because Answer is const. A test can set it back to 1 to make the next reading fail
    // again.
    mutable int fallas = 1;
};

// Puts the failing control in place of the simulated one while keeping the same library, so that
// status requests go through the normal code and meet one unreadable field.
class RespuestaConFalla : public fiscaltest::SesionFiscal {
protected:
    RespuestaConFalla()
    {
        // Local copies let the lambda hold the device and the port record by value, without
        // depending on the fixture object.
        auto dev = dispositivo;
        auto p = puertos;
        Rt_PrnFiscal::InstalaDispositivo(s, [dev, p] {
            fiscal::FiscalBackEnd be = dev->backEnd();
            return fiscal::FiscalBackEnd{be.library, std::make_shared<ControlConFalla>(be.control, p)};
        });
        // Every entry gets a marker, which tells an entry that was not read from one that was read
        // as empty.
        Rt_PrnFiscal::estado(s).respuesta.fill(QStringLiteral("viejo"));
    }
};

TEST_F(RespuestaConFalla, IgnoreKeepsTheEntryAndReadsTheRest)
{
    // Ignore skips the failing entry and goes on with the next.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("(380)")), mr::Ignore, QStringLiteral("CargarRespuesta"));
    ASSERT_TRUE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("A")));
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 5), QStringLiteral("viejo"));
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 7), QStringLiteral("00000000"));
    // The marker is gone from entry 19, so the loading went on well past the failure in entry 5.
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 19), QString());
    dialogos().verify();
}

TEST_F(RespuestaConFalla, RetryReadsTheEntryAgainAndAbortLeavesTheRest)
{
    // Retry reads the same entry again. The single failure is spent by then, so entry 5 receives
    // the real answer and one box is enough.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("(380)")), mr::Retry);
    ASSERT_TRUE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("A")));
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 5), QStringLiteral("00000000"));

    // The first request has overwritten the markers, and the abort below can be judged only
    // against fresh ones.
    Rt_PrnFiscal::estado(s).respuesta.fill(QStringLiteral("viejo"));
    // Reaches the control installed by the fixture. The cast to a reference throws if some other
    // control is in place, so the test cannot go on with a control that does not fail.
    auto& c = dynamic_cast<ControlConFalla&>(Rt_PrnFiscal::Control(s));
    c.fallas = 1;
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("(380)")), mr::Abort);
    // The request returns true even after Abort, so the result does not tell a caller that the
    // table is only partly loaded.
    ASSERT_TRUE(Rt_PrnFiscal::ConsultaEstadoFiscal(s, QStringLiteral("A")));
    // Entry 4 is read before the failure and loses its marker. Entry 5 and entry 19 keep theirs,
    // because Abort stops the loading at the failing entry.
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 4), QString());
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 5), QStringLiteral("viejo"));
    EXPECT_EQ(Rt_PrnFiscal::RespuestaFiscal(s, 19), QStringLiteral("viejo"));
    dialogos().verify();
}

} // namespace
