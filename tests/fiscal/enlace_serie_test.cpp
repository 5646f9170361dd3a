// The whole road over a serial cable: the workstation's "Printers.Fis" names
// COM3, COM3 is one end of a socat pair, and the simulated printer answers on
// the other end. Each back end prints a ticket, numbers the next one and opens
// the drawer; the same run in-process leaves the same journal.

#include "sesion_fiscal.h"
#include "tique_de_prueba.h"

#include "platform/fiscal/serial_link.h"
#include "platform/basic/cp1252.h"
#include "support/extremo_callado.h"
#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>

using namespace fiscaltest;

namespace {

void escribePrintersFis(const QString& modelo, const QString& puerto)
{
    ModGlobal::RegistroImpresoraFiscal r;
    r.Clave = QStringLiteral("CAJA01|cajero");
    r.Modelo = modelo;
    r.Puerto = puerto;
    QFile f(ModGlobal::ArchivoImpresorasFiscales());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Another workstation's record first, padded with NULs as the shop's tool leaves them.
    QByteArray otra = platform::cp1252::encode(QStringLiteral("OTRA|x"));
    otra.append(QByteArray(ModGlobal::RegistroImpresoraFiscal::Longitud - otra.size(), '\0'));
    f.write(otra);
    f.write(r.aBytes());
}

// What the session does at the start of the sales screen.
void arranca(Session& s)
{
    bool encontrada = false;
    ModGlobal::LeeImpresorasFiscales(s, encontrada);
    ASSERT_TRUE(encontrada);
    Rt_PrnFiscal::InicializaImpresoraFiscal(s);
}

// The functions a ticket run calls, in order, from the device's journal.
QStringList recorrido(const fiscal::SimulatedDevice& d)
{
    QStringList r;
    for (const QJsonValue& v : d.journal()) {
        const QJsonObject o = v.toObject();
        // Connecting is the link's own business: over the cable the client
        // answers it before the far end hears anything.
        const QString f = o.value(QStringLiteral("f")).toString();
        if (f == QLatin1String("Conectar") || f == QLatin1String("Desconectar"))
            continue;
        QStringList a;
        for (const QJsonValue& x : o.value(QStringLiteral("a")).toArray())
            a << x.toString();
        r << o.value(QStringLiteral("f")).toString() + u'(' + a.join(u',') + u')' + u'='
                 + QString::number(o.value(QStringLiteral("r")).toInt());
    }
    return r;
}

class EnlaceSerie : public ::testing::Test {
protected:
    EnlaceSerie() : services(testsupport::makeTestServices()) {}
    ~EnlaceSerie() override { QFile::remove(ModGlobal::ArchivoImpresorasFiscales()); }
    testsupport::TestServices services;
};

TEST_F(EnlaceSerie, ATicketOverTheCableOnEachBackEndMatchesTheInProcessRun)
{
    PtyPair pty(QStringLiteral("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();

    for (const QString& modelo : {kModeloBiblioteca, kModeloControl}) {
        SCOPED_TRACE(modelo.toStdString());
        escribePrintersFis(modelo, QStringLiteral("COM3"));

        // The printer on the far end of the cable.
        QTemporaryDir memoriaLejana;
        fiscal::SimulatedDevice lejano(memoriaLejana.path(), services.clock);
        QSerialPort extremo(pty.peerPath());
        ASSERT_TRUE(extremo.open(QIODevice::ReadWrite));
        fiscal::SerialLinkServer servidor(lejano, &extremo);

        Session s(services);
        Rt_PrnFiscal::InstalaDispositivo(s, [] { return fiscal::serialLinkBackEnd(3000); });
        arranca(s);
        imprimeTique(s);
        compruebaTiqueEnMemoria(lejano.memory(), 1);
        QString letra = QStringLiteral("B"), pv, numero;
        EXPECT_EQ(Rt_PrnFiscal::ObtieneNumeroFiscal(s, QStringLiteral("TK"), letra, pv, numero),
                  QStringLiteral("000100000002B"));
        EXPECT_EQ(numero, QStringLiteral("00000002"));
        // The drawer's commands (one with the library, three with the control)
        // are handed to the link: the call returns before the far end hears them
        // (it hears through this thread's events, which a waiting call would run).
        const qsizetype antesDelCajon = recorrido(lejano).size();
        Rt_PrnFiscal::AbrirCajon(s);
        EXPECT_EQ(recorrido(lejano).size(), antesDelCajon);
        const QDeadlineTimer plazo(30000);
        const qsizetype comandosDelCajon = modelo == kModeloBiblioteca ? 1 : 3;
        while (recorrido(lejano).size() < antesDelCajon + comandosDelCajon && !plazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(lejano.memory().value(QStringLiteral("estadoDia")).toObject().value(QStringLiteral("cajon")).toInt(), 1);
        const QStringList porCable = recorrido(lejano);
        EXPECT_TRUE(porCable.last().startsWith(modelo == kModeloBiblioteca ? QStringLiteral("EnviarComando(0707|0000)")
                                                                            : QStringLiteral("Indicator(")))
            << porCable.join(u'\n').toStdString();
        EXPECT_TRUE(services.scripted->shown().empty());

        // The same steps on a device in this process.
        QTemporaryDir memoriaLocal;
        auto local = std::make_shared<fiscal::SimulatedDevice>(memoriaLocal.path(), services.clock);
        Session t(services);
        Rt_PrnFiscal::InstalaDispositivo(t, [local] { return local->backEnd(); });
        arranca(t);
        imprimeTique(t);
        QString l2 = QStringLiteral("B"), pv2, n2;
        Rt_PrnFiscal::ObtieneNumeroFiscal(t, QStringLiteral("TK"), l2, pv2, n2);
        Rt_PrnFiscal::AbrirCajon(t);
        EXPECT_EQ(recorrido(*local), porCable);

        // The next document's prices with VAT, told over the cable as in this process.
        EXPECT_TRUE(Rt_PrnFiscal::PreciosConIvaEnDocumento(s, true));
        EXPECT_TRUE(Rt_PrnFiscal::PreciosConIvaEnDocumento(t, true));
        EXPECT_EQ(recorrido(lejano).last(), recorrido(*local).last());
        EXPECT_EQ(recorrido(lejano).last(), modelo == kModeloBiblioteca ? QStringLiteral("ConfigurarPreciosConIva(1)=0")
                                                                          : QStringLiteral("PricesWithVat(1)=0"));
        extremo.close();
    }
}

// The printer hears the request and never answers: the start-up tells the cashier
// the printer does not answer, and goes on.
TEST_F(EnlaceSerie, WithNothingAnsweringOnTheFarEndConnectingFailsAndSaysSo)
{
    PtyPair pty(QStringLiteral("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    testsupport::ExtremoCallado lejano(pty.peerPath());
    ASSERT_TRUE(lejano.abierto());
    escribePrintersFis(kModeloBiblioteca, QStringLiteral("COM3"));
    Session s(services);
    Rt_PrnFiscal::InstalaDispositivo(s, [] { return fiscal::serialLinkBackEnd(500); });
    services.scripted->expectMsgBox(testsupport::contains(fiscal::textoCodigo(fiscal::codigo::SinRespuesta)),
                                    platform::ui::mr::OK, QStringLiteral("Conectar, PRNFiscal_ocx_PortNumber"));
    arranca(s);
    services.scripted->verify();
    // What went unanswered did reach the far end.
    ASSERT_TRUE(lejano.esperaOir(1));
    EXPECT_EQ(lejano.oidas().front(), QStringLiteral("Conectar"));
}

} // namespace
