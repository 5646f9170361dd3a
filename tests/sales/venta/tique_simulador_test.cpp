// A ticket of the demo shop sold through the simulator program, set up as
// `scripts/run.sh --fiscal-simulado` sets it up: socat joins two ptys, the
// simulator serves one end with its memory in a folder, the set-up program
// writes this workstation's record and port map entry pointing at the other
// end, and the sale reaches the printer over the serial link the terminal
// installs. The ticket's print destination is the demo data's own.

#include "venta_fixture.h"

#include "fiscal/puesto_simulador.h"
#include "platform/corvprint2/maquina.h"
#include "platform/fiscal/serial_link.h"
#include "platform/serial/comm_port.h"
#include "support/simulador_en_pty.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

class TiqueEnElSimulador : public VentaPorLaPuerta {
protected:
    ~TiqueEnElSimulador() override { serial::setPortMapping(PuestoSimulador::Puerto, QString()); }

    // The set-up program, as the start script runs it, for this session's workstation.
    int configuraPuesto(const QString& dispositivo, QString& salida)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(PDV_PUESTO_SIMULADOR), {QStringLiteral("--puesto"), clavePuesto(), dispositivo});
        if (!p.waitForFinished(30000))
            return -1;
        salida = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString clavePuesto() { return sesion->gObjMaquina().NombrePC() + u'|' + sesion->gObjMaquina().NombreUsuario(); }

};

TEST_F(TiqueEnElSimulador, YerbaAndRiceArePrintedOnTheSimulatorAndTheBooksStoreWhatWasPrinted)
{
    testsupport::SimuladorEnPty simulador(QStringLiteral("COM98"));
    std::string motivo;
    ASSERT_TRUE(simulador.arranca(QStringLiteral(PDV_SIMULADOR_FISCAL), {}, motivo)) << motivo;
    const PtyPair& pty = simulador.pty();

    // Nothing points at the simulator until the set-up program writes it.
    QString salida;
    ASSERT_EQ(configuraPuesto(pty.devicePath(), salida), 0) << salida.toStdString();
    EXPECT_EQ(serial::devicePathFor(PuestoSimulador::Puerto), pty.devicePath());
    ModGlobal::RegistroImpresoraFiscal reg;
    bool encontrada = false;
    ModGlobal::LeeImpresorasFiscales(ModGlobal::ArchivoImpresorasFiscales(), clavePuesto(), reg, encontrada);
    ASSERT_TRUE(encontrada) << salida.toStdString();

    // The printer as the program installs it: the serial link on the record's port.
    auto enlace = std::make_shared<fiscal::SerialLink>(3000);
    Rt_PrnFiscal::InstalaDispositivo(*sesion, [enlace] { return enlace->backEnd(); });

    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    const QString letra = venta->encabezado().letra.trimmed();
    EXPECT_EQ(letra, QStringLiteral("X"));
    const Currency total = venta->totales().total;
    EXPECT_EQ(total, Currency::fromInt(5500));
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(total)));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    const QString id = venta->ultimoComprobante();
    const QString cpte = QStringLiteral(" FROM V_MV_CPTE WHERE LTRIM(TC) = 'TK' AND IdComprobante = '") + id
                         + QStringLiteral("' AND IDCOMPLEMENTO = 0");

    // The printer's ticket, read from the simulator's memory file.
    const QJsonArray documentos = simulador.documentos();
    ASSERT_EQ(documentos.size(), 1) << vistos();
    const QJsonObject tique = documentos.first().toObject();
    const auto impreso = [&](const QJsonValue& v) { return sesion->gObjUtil().ValorMoneda(v.toString()); };
    EXPECT_EQ(impreso(tique.value(QStringLiteral("total"))), Currency::fromInt(5500));

    // Total and VAT per rate: the printer's are the stored voucher's.
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe") + cpte), impreso(tique.value(QStringLiteral("total"))));
    const QJsonObject porTasa = tique.value(QStringLiteral("ivaPorTasa")).toObject();
    QMap<QString, Currency> libros;
    for (const auto& [alicuota, iva] : {std::pair{"AlicIva", "ImporteIVA"}, std::pair{"AlicIva2", "ImporteIVA2"}}) {
        const Currency tasa = importe(QStringLiteral("SELECT ") + QLatin1String(alicuota) + cpte);
        const Currency monto = importe(QStringLiteral("SELECT ") + QLatin1String(iva) + cpte);
        if (!monto.isZero())
            libros[tasa.toString()] += monto;
    }
    QMap<QString, Currency> impresora;
    for (auto it = porTasa.begin(); it != porTasa.end(); ++it)
        if (!impreso(it.value()).isZero())
            impresora[sesion->gObjUtil().ValorMoneda(it.key()).toString()] += impreso(it.value());
    ASSERT_FALSE(impresora.isEmpty());
    EXPECT_EQ(libros, impresora);
    EXPECT_EQ(importe(QStringLiteral("SELECT ImporteIVA + ImporteIVA2") + cpte), impreso(tique.value(QStringLiteral("iva"))));

    // The entry and the cash receipt carry the printed total; the receipt takes the ticket's letter.
    const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE LTRIM(TC) = 'TK' AND SUCURSAL + NUMERO + LETRA = '")
                            + id + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D'")),
              Currency::fromInt(5500));
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H'")),
              Currency::fromInt(5500));
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'TK' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                                "LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << recibo.toStdString();
    EXPECT_EQ(recibo.mid(12, 1), letra);
    EXPECT_EQ(id.mid(12, 1), letra);
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + "
                                     "LETRA = '")
                      + recibo + QStringLiteral("'")),
              Currency::fromInt(5500));

    // The receipt's header repeats the ticket's VAT as printed.
    EXPECT_EQ(importe(QStringLiteral("SELECT ImporteIVA + ImporteIVA2 FROM V_MV_CPTE WHERE TC = 'CBCT' AND IdComprobante = '")
                      + recibo + QStringLiteral("'")),
              impreso(tique.value(QStringLiteral("iva"))));

    // Stored as printed.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*)") + cpte + QStringLiteral(" AND Impreso = 1")), QStringLiteral("1"));
}

// A workstation that already has its own fiscal printer keeps it: the set-up
// writes nothing, and says why. The simulator's own record is written again
// without complaint, and the other workstations' records are left as they were.
TEST_F(TiqueEnElSimulador, TheWorkstationSetUpDoesNotOverwriteARealPrinterAndRespectsTheOtherWorkstations)
{
    const QString archivo = ModGlobal::ArchivoImpresorasFiscales();
    ModGlobal::RegistroImpresoraFiscal otro;
    otro.Clave = QStringLiteral("CAJA02|cajero");
    otro.Modelo = QStringLiteral("HASAR SMH/P-441F");
    otro.Puerto = QStringLiteral("COM2");
    ASSERT_TRUE(ModGlobal::EscribeImpresoraFiscal(archivo, otro));

    QString salida;
    ASSERT_EQ(configuraPuesto(QStringLiteral("/tmp/pc-simulado"), salida), 0) << salida.toStdString();
    ASSERT_EQ(configuraPuesto(QStringLiteral("/tmp/pc-simulado-2"), salida), 0) << salida.toStdString();
    EXPECT_EQ(serial::devicePathFor(PuestoSimulador::Puerto), QStringLiteral("/tmp/pc-simulado-2"));

    ModGlobal::RegistroImpresoraFiscal real = PuestoSimulador::Registro(clavePuesto());
    real.Modelo = QStringLiteral("EPSON TM-T900FA");
    real.Puerto = QStringLiteral("COM1");
    ASSERT_TRUE(ModGlobal::EscribeImpresoraFiscal(archivo, real));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    EXPECT_EQ(antes.size(), 2 * ModGlobal::RegistroImpresoraFiscal::Longitud);

    EXPECT_EQ(configuraPuesto(QStringLiteral("/tmp/pc-simulado-3"), salida), 1);
    EXPECT_TRUE(salida.contains(QStringLiteral("EPSON TM-T900FA"))) << salida.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_EQ(serial::devicePathFor(PuestoSimulador::Puerto), QStringLiteral("/tmp/pc-simulado-2"));
}

} // namespace
