// A fiscal document's record belongs to the printer it was sent to, known by
// the point of sale that printer states, not by the workstation's name. Two
// tills of one workstation each drive their own printer: a till whose printer
// is silent settles nothing, and never judges the other till's record against
// its own printer; once its printer speaks it still leaves the other printer's
// record alone. A machine renamed (or replaced) keeps its printer: the records
// its old name left are settled by the till of that printer. The simulator
// program serves this till's printer (point of sale 0001) over a socat pair.

#include "impresora_en_pty.h"

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "sales/documentos_fiscales.h"
#include "sales/save/documento_fiscal.h"

#include <QDir>
#include <QFile>

namespace documentoporimpresoratest {

using platform::Currency;
namespace mr = platform::ui::mr;

constexpr int kEsperaMs = 1500;

class DocumentoFiscalPorImpresora : public ventatest::ImpresoraSimulada {
protected:
    // The printer this till talks to, its port set up as the sales' opening does.
    void instala(const QStringList& ensayo = {})
    {
        ASSERT_NO_FATAL_FAILURE(instalaImpresora(ensayo, false, kEsperaMs));
        bool hay = false;
        ModGlobal::LeeImpresorasFiscales(*sesion, hay);
        ASSERT_TRUE(hay);
        Rt_PrnFiscal::InicializaImpresoraFiscal(*sesion);
    }

    // A ticket's record as a till writes it before its printer opens the
    // ticket, by this workstation, for the printer of point of sale `sucursal`.
    qint64 anota(const QString& sucursal, const QString& numero)
    {
        ventas::DocumentoFiscal doc;
        doc.tc = QStringLiteral("TK");
        doc.letra = QStringLiteral("X");
        doc.sucursal = sucursal;
        doc.numero = numero;
        doc.total = Currency::fromInt(1815);
        doc.tcCpte = QStringLiteral("TK  ");
        doc.idComprobante = sucursal + numero + QStringLiteral("X");
        QString error;
        const qint64 id = ventas::AnotaDocumentoFiscal(*sesion, doc, error);
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
    QString estado(qint64 id)
    {
        const QString e = valor(QStringLiteral("SELECT ESTADO FROM MV_DOCUMENTO_FISCAL WHERE ID = %1").arg(id)).trimmed();
        return e.isEmpty() ? QStringLiteral("-") : e;
    }
    std::string cajas() { return documentosfiscalestest::Cajas(*services.scripted); }
};

// The other till of this workstation (its printer at point of sale 0002)
// printed a ticket and left its record; this till's printer is silent for a
// few seconds when its sales open. The till waits for its printer to say who
// it is (0001) and leaves the other printer's record alone: it never judges
// that ticket against its own printer. Later its printer goes silent again
// and the cashier stops waiting: nothing is settled, the cashier is told once,
// and the record still waits for the printer it was sent to.
TEST_F(DocumentoFiscalPorImpresora, ASilentPrinterSettlesNothingAndTheOtherTillsRecordWaitsForItsPrinter)
{
    ASSERT_NO_FATAL_FAILURE(instala({QStringLiteral("--ensayo"), QStringLiteral("calla * 3 1")}));
    const qint64 otra = anota(QStringLiteral("0002"), QStringLiteral("00000007"));

    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 60000;
    services.scripted->clearShown();
    const std::vector<ventas::DocumentoAsentado> esperada = ventas::AsientaDocumentosFiscales(*sesion);
    EXPECT_TRUE(esperada.empty());
    EXPECT_EQ(cajas(), "");
    EXPECT_EQ(estado(otra), QStringLiteral("-"));

    // Silent again, and the cashier does not wait.
    {
        QFile ensayo(QDir(simulador.carpeta()).filePath(QStringLiteral("ensayo.txt")));
        ASSERT_TRUE(ensayo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ensayo.write("calla * 4 1\n");
    }
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 0;
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("no responde")), mr::Cancel,
                                    QStringLiteral("Impresora fiscal sin respuesta"));
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("La terminal lo resolverá")), mr::OK);
    const std::vector<ventas::DocumentoAsentado> callada = ventas::AsientaDocumentosFiscales(*sesion);
    services.scripted->verify();
    // Left unsettled, so that nothing prints on this till while its printer is silent.
    ASSERT_EQ(callada.size(), 1u);
    EXPECT_FALSE(callada.front().asentado);
    EXPECT_FALSE(ventas::TodoAsentado(callada));
    EXPECT_EQ(estado(otra), QStringLiteral("-"));
    EXPECT_NE(cajas().find("TK 0002-00000007"), std::string::npos) << cajas();
    EXPECT_EQ(simulador.documentos().size(), 0);
}

// Records the workstation left under its old name: the one of this printer
// (0001, a ticket it never began) is settled now, the one of the other
// printer (0002) stays for that printer's till.
TEST_F(DocumentoFiscalPorImpresora, ARenamedMachineSettlesWhatItsPrinterLeftUnderTheOldName)
{
    ASSERT_NO_FATAL_FAILURE(instala());
    const qint64 propia = anota(QStringLiteral("0001"), QStringLiteral("00000001"));
    const qint64 otra = anota(QStringLiteral("0002"), QStringLiteral("00000007"));
    ejecuta(QStringLiteral("UPDATE MV_DOCUMENTO_FISCAL SET PC = 'CAJA-VIEJA'"));

    services.scripted->clearShown();
    const std::vector<ventas::DocumentoAsentado> r = ventas::AsientaDocumentosFiscales(*sesion);
    ASSERT_EQ(r.size(), 1u) << cajas();
    EXPECT_EQ(r.front().documento.id, propia);
    EXPECT_TRUE(r.front().asentado);
    EXPECT_EQ(estado(propia), QStringLiteral("NO EMPEZADO"));
    EXPECT_EQ(estado(otra), QStringLiteral("-"));
    // A ticket never begun is dropped without a word.
    EXPECT_EQ(cajas(), "");
}

} // namespace documentoporimpresoratest
