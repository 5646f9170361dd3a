// A till with a serial barcode reader, on the demo shop: the reader set up
// from the sales window's menu, codes scanned through a pty and taken by the
// window's timer, the advertising pictures turned over in the band below the
// voucher, and the form's one-line file writer.

#include "sales/forms/frm_mv_ventas.h"

#include "db/forms/frm_input_contrasenia.h"
#include "devices/forms/frm_config_lector.h"
#include "platform/basic/currency.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "sales/forms/cuadro_publicidad.h"
#include "sales/linea_articulo.h"
#include "support/azar.h"
#include "support/pty_pair.h"
#include "tienda_demo.h"
#include "web/mod_descarga_img.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTemporaryDir>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;
namespace C = ventas::columnas;

const QString kAvisoReingreso =
    QStringLiteral("Para que los cambios tengan efectos deberá salir y volver a ingresar al sistema");
const QString kYerba = QStringLiteral("7798000100013");

class LectorVentana : public ventastest::TiendaDemoVentas {
protected:
    LectorVentana() { sesion->gUsuarioLogeado = QStringLiteral("sa"); }

    // The three rows of this computer, "key|value|group", by key.
    QStringList filasLector()
    {
        return filas(QStringLiteral("SELECT CLAVE, VALOR, GRUPO FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CfgScanner%' "
                                    "ORDER BY CLAVE"));
    }
    void lectorEnCom(const QString& puerto)
    {
        configura(QStringLiteral("CfgScannerPuerto_CAJA01"), puerto);
        configura(QStringLiteral("CfgScannerSettings_CAJA01"), QStringLiteral("9600,n,8,1"));
        configura(QStringLiteral("CfgScannerTimer_CAJA01"), QStringLiteral("200"));
    }
    std::unique_ptr<FrmMvVentas> abre()
    {
        auto f = cargaVentanaDeVentas();
        // A screen tall enough for the advertising band at its drawn size
        // (on a 768-line screen the band gives way to the voucher).
        f->resize(1366, 1000);
        f->show();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }
    // The reader double sends the bytes; back once the window's port holds them.
    static void escanea(QSerialPort& lector, FrmMvVentas& f, const QByteArray& bytes)
    {
        const int antes = f.MSComm1->InBufferCount();
        // The test gives the reader's ticks itself: on a loaded machine the
        // bytes can take longer than the interval to arrive, and a real tick
        // meanwhile would enter them before the test looks.
        const int intervalo = f.Timer1->Interval();
        f.Timer1->setInterval(3600 * 1000);
        lector.write(bytes);
        lector.waitForBytesWritten(2000);
        QElapsedTimer reloj;
        reloj.start();
        while (f.MSComm1->InBufferCount() < antes + bytes.size() && reloj.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        f.Timer1->setInterval(intervalo);
        ASSERT_EQ(f.MSComm1->InBufferCount(), antes + bytes.size());
    }
    static int lineasConCodigo(const FrmMvVentas& f)
    {
        int n = 0;
        for (int r = 1; r < f.MSFlexGrid2.Rows(); ++r)
            if (!f.MSFlexGrid2.TextMatrix(r, C::Codigo).trimmed().isEmpty())
                ++n;
        return n;
    }
};

TEST_F(LectorVentana, TheMenuItemSetsTheReaderUpStoresItsRowsAndReopensThePortAtOnce)
{
    PtyPair cable(QStringLiteral("COM2"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    auto f = abre();
    ASSERT_FALSE(f->MSComm1->PortOpen());
    ASSERT_EQ(f->Timer1->Interval(), 10000);
    ASSERT_TRUE(f->MnuComprobante->actions().contains(f->MnuLectorBarras));
    EXPECT_EQ(f->MnuLectorBarras->text(), QStringLiteral("Configuración Lector de Codigo de Barras"));

    dialogos().onModal<FrmConfigLector>([&](FrmConfigLector& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Configuracion de Lector de Codigo de Barras"));
        d.CmbPuertos->setCurrentIndex(1);
        d.CmbBaudios->setCurrentText(QStringLiteral("19200"));
        d.CmbParidad->setCurrentText(QStringLiteral("Impar"));
        d.CmbBits->setCurrentText(QStringLiteral("7"));
        d.CmbParada->setCurrentText(QStringLiteral("2"));
        d.CmbIntervalo->setEditText(QStringLiteral("300"));
        d.CmdGuardar->click();
        return d.result();
    });
    // A pseudo-terminal keeps 8 data bits and no parity whatever it is told:
    // the port refuses these settings, which is told; the rows are stored.
    dialogos().expectMsgBox(QStringLiteral("Valor de propiedad no válido"), mr::OK, QStringLiteral("Atencion"));
    dialogos().expectMsgBox(kAvisoReingreso, mr::OK, QStringLiteral("Atencion"), mb::OkOnly + mb::Information);
    f->MnuLectorBarras->trigger();
    EXPECT_TRUE(dialogos().allConsumed());

    EXPECT_EQ(filasLector(), (QStringList{"CFGSCANNERPUERTO_CAJA01|2|DATOS", "CFGSCANNERSETTINGS_CAJA01|19200,o,7,2|DATOS",
                                          "CFGSCANNERTIMER_CAJA01|300|DATOS"}));
    EXPECT_EQ(f->MSComm1->commPort(), 2);
    EXPECT_EQ(f->MSComm1->Settings(), QStringLiteral("19200,o,7,2"));
    // The chosen interval waits for the next start.
    EXPECT_EQ(f->Timer1->Interval(), 200);

    // Again with line settings the pty takes: the port is open on COM2 at 19200.
    dialogos().onModal<FrmConfigLector>([&](FrmConfigLector& d) {
        EXPECT_EQ(d.CmbPuertos->currentText(), QStringLiteral("COM2"));
        EXPECT_EQ(d.CmbIntervalo->currentText(), QStringLiteral("300"));
        d.CmbBaudios->setCurrentText(QStringLiteral("19200"));
        d.CmbParada->setCurrentText(QStringLiteral("2"));
        d.CmdGuardar->click();
        return d.result();
    });
    dialogos().expectMsgBox(kAvisoReingreso, mr::OK, QStringLiteral("Atencion"), mb::OkOnly + mb::Information);
    f->MnuLectorBarras->trigger();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(f->MSComm1->PortOpen());
    EXPECT_EQ(f->MSComm1->commPort(), 2);
    EXPECT_EQ(f->MSComm1->Settings(), QStringLiteral("19200,n,8,2"));
    EXPECT_EQ(f->Timer1->Interval(), 200);
    EXPECT_EQ(filasLector().value(1), QStringLiteral("CFGSCANNERSETTINGS_CAJA01|19200,n,8,2|DATOS"));

    // The reader now works on the open window.
    QSerialPort lector(cable.peerPath());
    ASSERT_TRUE(lector.open(QIODevice::ReadWrite));
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, kYerba.toLatin1()));
    f->Timer1->fire();
    f->Timer1->fire();
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, C::Codigo).trimmed(), QStringLiteral("101"));
    f->MSComm1->setPortOpen(false);
}

TEST_F(LectorVentana, AScanIsEnteredAtTheFirstQuietTickWithWhatTheCashierTypedFirst)
{
    PtyPair cable(QStringLiteral("COM3"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    lectorEnCom(QStringLiteral("3"));
    auto f = abre();
    ASSERT_TRUE(f->MSComm1->PortOpen());
    QSerialPort lector(cable.peerPath());
    ASSERT_TRUE(lector.open(QIODevice::ReadWrite));

    // Held while it arrives; the tick that brings nothing enters it.
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, kYerba.toLatin1()));
    f->Timer1->fire();
    EXPECT_EQ(lineasConCodigo(*f), 0);
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), 1);
    EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(1, C::Descripcion).contains(QStringLiteral("YERBA MATE")));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(f->MSFlexGrid2.TextMatrix(1, C::Cantidad)), platform::Currency::fromInt(1));
    EXPECT_TRUE(dialogos().shown().empty());

    // A quantity typed before the scan goes with it.
    f->TxtAux1Caja->setText(QStringLiteral("3*"));
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, kYerba.toLatin1()));
    f->Timer1->fire();
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), 2);
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(f->MSFlexGrid2.TextMatrix(2, C::Cantidad)), platform::Currency::fromInt(3));

    // A code whose bytes straddle a tick is one code, not two failed halves.
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, "7798000"));
    f->Timer1->fire();
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, "100013"));
    f->Timer1->fire();
    EXPECT_EQ(lineasConCodigo(*f), 2);
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), 3);
    EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(3, C::Descripcion).contains(QStringLiteral("YERBA MATE")));
    EXPECT_TRUE(dialogos().shown().empty());

    // Blanks alone are consumed and nothing is entered.
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, "    "));
    f->Timer1->fire();
    f->Timer1->fire();
    EXPECT_EQ(lineasConCodigo(*f), 3);
    EXPECT_EQ(f->MSComm1->InBufferCount(), 0);
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
    f->MSComm1->setPortOpen(false);
}

TEST_F(LectorVentana, CodesEndAtTheReadersTerminatorSoScansCloseTogetherStayTwo)
{
    PtyPair cable(QStringLiteral("COM3"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    lectorEnCom(QStringLiteral("3"));
    configura(QStringLiteral("CfgScannerTimer_CAJA01"), QStringLiteral("900"));
    auto f = abre();
    ASSERT_TRUE(f->MSComm1->PortOpen());
    ASSERT_EQ(f->Timer1->Interval(), 900);
    QSerialPort lector(cable.peerPath());
    ASSERT_TRUE(lector.open(QIODevice::ReadWrite));
    const QByteArray yerba = kYerba.toLatin1();
    const QByteArray otro = "7798000100020";

    // Two scans within one poll: one tick takes both, CR or LF or both ending each.
    const struct {
        const char* terminador;
    } casos[] = {{"\r"}, {"\n"}, {"\r\n"}};
    int lineas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.terminador);
        ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, yerba + c.terminador + otro + c.terminador));
        f->Timer1->fire();
        lineas += 2;
        ASSERT_EQ(lineasConCodigo(*f), lineas);
        EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(lineas - 1, C::Descripcion).contains(QStringLiteral("YERBA MATE")));
        EXPECT_FALSE(f->MSFlexGrid2.TextMatrix(lineas, C::Descripcion).isEmpty());
        EXPECT_NE(f->MSFlexGrid2.TextMatrix(lineas, C::Codigo), f->MSFlexGrid2.TextMatrix(lineas - 1, C::Codigo));
    }
    EXPECT_TRUE(dialogos().shown().empty());

    // A code split by a tick is joined and taken at its terminator, without
    // waiting for a quiet tick; the start of the next one waits.
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, "77980001"));
    f->Timer1->fire();
    EXPECT_EQ(lineasConCodigo(*f), lineas);
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, "00013\r7798"));
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), ++lineas);
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, "000100020\r"));
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), ++lineas);
    EXPECT_TRUE(f->MSComm1->InBufferCount() == 0);
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());

    // On the running poll: two scans 0.7 s apart, every 900 ms.
    f->Timer1->setEnabled(true);
    lector.write(yerba + "\r");
    lector.waitForBytesWritten(2000);
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 700)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    lector.write(otro + "\r");
    lector.waitForBytesWritten(2000);
    while (lineasConCodigo(*f) < lineas + 2 && reloj.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(lineasConCodigo(*f), lineas + 2);
    EXPECT_TRUE(dialogos().shown().empty());
    f->MSComm1->setPortOpen(false);
}

TEST_F(LectorVentana, AStreamOfScansCutAtRandomPointsEntersEachCodeOnce)
{
    PtyPair cable(QStringLiteral("COM3"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    lectorEnCom(QStringLiteral("3"));
    auto f = abre();
    QSerialPort lector(cable.peerPath());
    ASSERT_TRUE(lector.open(QIODevice::ReadWrite));
    const std::uint32_t semilla = 104;
    SCOPED_TRACE(testing::Message() << "seed " << semilla);
    pdv::test::Azar azar(semilla);
    const char* codigos[] = {"7798000100013", "7798000100020"};
    const char* terminadores[] = {"\r", "\n", "\r\n"};
    QByteArray flujo;
    QStringList esperados;
    for (int i = 0; i < 12; ++i) {
        const char* c = codigos[azar(2)];
        // Blanks around a code, and empty lines between codes, are nothing.
        flujo += QByteArray(int(azar(2)), ' ') + c + QByteArray(int(azar(2)), ' ') + terminadores[azar(3)];
        if (azar(4) == 0)
            flujo += "\r\n";
        esperados << QLatin1String(c);
    }
    // The reads fall anywhere; each poll brings some of it.
    for (qsizetype at = 0; at < flujo.size();) {
        const qsizetype largo = 1 + qsizetype(azar(20));
        ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, flujo.mid(at, largo)));
        at += largo;
        f->Timer1->fire();
    }
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), esperados.size());
    for (int r = 1; r <= esperados.size(); ++r) {
        const QString articulo = f->MSFlexGrid2.TextMatrix(r, C::Codigo).trimmed();
        EXPECT_EQ(articulo, esperados[r - 1] == QLatin1String(codigos[0]) ? QStringLiteral("101") : QStringLiteral("102")) << r;
    }
    EXPECT_TRUE(dialogos().shown().empty());
    f->MSComm1->setPortOpen(false);
}

TEST_F(LectorVentana, AReaderOnAMissingDeviceIsToldAsMissingAtTheLoad)
{
    serial::setPortMapping(QStringLiteral("COM9"), QDir::temp().filePath(QStringLiteral("no-existe-lector")));
    lectorEnCom(QStringLiteral("9"));
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("no existe el dispositivo")), mr::Ignore);
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    EXPECT_TRUE(f->CargaFormulario());
    serial::setPortMapping(QStringLiteral("COM9"), QString());
    EXPECT_TRUE(dialogos().allConsumed());
    ASSERT_FALSE(dialogos().shown().empty());
    EXPECT_FALSE(dialogos().shown().front().text.contains(QStringLiteral("bloqueado"))) << dialogos().shown().front().text.toStdString();
    EXPECT_FALSE(f->MSComm1->PortOpen());
}

TEST_F(LectorVentana, WhileTheCloseCommandAsksThePasswordAScanFillsItsBoxOnly)
{
    PtyPair cable(QStringLiteral("COM3"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    lectorEnCom(QStringLiteral("3"));
    configura(QStringLiteral("TPV_ClaveCancelar"), QStringLiteral("Super1"));
    auto f = abre();
    QSerialPort lector(cable.peerPath());
    ASSERT_TRUE(lector.open(QIODevice::ReadWrite));
    ASSERT_NO_FATAL_FAILURE(escanea(lector, *f, kYerba.toLatin1()));
    f->Timer1->fire();
    f->Timer1->fire();
    ASSERT_EQ(lineasConCodigo(*f), 1);
    const QString total = f->LblTotal->text();

    QString enLaCaja;
    dialogos().onModal<FrmInputContrasenia>([&](FrmInputContrasenia& caja) {
        // The ticks come while the box is up.
        escanea(lector, *f, "SUPER1 ");
        f->Timer1->fire();
        f->Timer1->fire();
        enLaCaja = caja.txtfields->text();
        // Not accepted by the scan alone.
        EXPECT_FALSE(caja.iAcepto);
        caja.CmdCancelar->click();
        return 0;
    });
    f->Vendrix1_click(QStringLiteral("CERRAR"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(enLaCaja, QStringLiteral("SUPER1"));
    EXPECT_EQ(lineasConCodigo(*f), 1);
    EXPECT_TRUE(f->TxtAux1Caja->text().isEmpty());
    EXPECT_EQ(f->LblTotal->text(), total);
    EXPECT_FALSE(f->iIngresarContra);
    f->MSComm1->setPortOpen(false);
}

// ---- the settings dialog on its own, on the sales window's port and timer

class DialogoLector : public LectorVentana {
protected:
    // Opens the dialog as the menu does and lets `trabajo` play the operator;
    // `avisos` expects the boxes it shows.
    void abreDialogo(const std::function<void(FrmConfigLector&)>& trabajo, const std::function<void()>& avisos = {})
    {
        dialogos().onModal<FrmConfigLector>([&](FrmConfigLector& d) {
            trabajo(d);
            return d.result();
        });
        if (avisos)
            avisos();
        FrmConfigLector d(puerto, reloj);
        d.Mostrar();
        EXPECT_TRUE(dialogos().allConsumed());
    }
    serial::CommPort puerto;
    platform::ui::Timer reloj;
};

TEST_F(DialogoLector, OpensWithTheStoredPortAndIntervalAndTheFixedLineSettings)
{
    struct Caso {
        const char* descripcion;
        std::optional<const char*> puerto;    // none: no row
        std::optional<const char*> intervalo;
        const char* textoPuerto;
        int indicePuerto;
        const char* textoIntervalo;
    };
    const Caso casos[] = {
        {"no rows", std::nullopt, std::nullopt, "", -1, "200"},
        {"port 6", "6", "250", "COM6", 5, "250"},
        {"port 0", "0", "300", "", -1, "300"},
        {"an empty port", "", "", "COM1", 0, "200"},
        {"port 7, typed once", "7", "100", "COM7", -1, "100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CfgScanner%'"));
        if (c.puerto)
            ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CFGSCANNERPUERTO_CAJA01', '%1')")
                        .arg(QLatin1String(*c.puerto)));
        if (c.intervalo)
            configura(QStringLiteral("CfgScannerTimer_CAJA01"), QLatin1String(*c.intervalo));
        abreDialogo([&](FrmConfigLector& d) {
            EXPECT_EQ(d.CmbPuertos->count(), 6);
            EXPECT_EQ(d.CmbPuertos->currentText(), QLatin1String(c.textoPuerto));
            EXPECT_EQ(d.CmbPuertos->currentIndex(), c.indicePuerto);
            EXPECT_EQ(d.CmbBaudios->currentText(), QStringLiteral("9600"));
            EXPECT_EQ(d.CmbParidad->currentText(), QStringLiteral("Ninguna"));
            EXPECT_EQ(d.CmbBits->currentText(), QStringLiteral("8"));
            EXPECT_EQ(d.CmbParada->currentText(), QStringLiteral("1"));
            EXPECT_EQ(d.CmbIntervalo->currentText(), QLatin1String(c.textoIntervalo));
            EXPECT_EQ(d.CmbIntervalo->count(), 10);
            EXPECT_TRUE(d.Option2->isChecked());
            d.CmdSalir->click();
        });
    }
}

TEST_F(DialogoLector, SavesWhatItShowsAndRefusesWhatNoPortTakes)
{
    PtyPair cable(QStringLiteral("COM4"));
    ASSERT_TRUE(cable.ok()) << cable.error().toStdString();
    struct Caso {
        const char* descripcion;
        const char* paridad;
        const char* baudios;
        const char* puerto;
        bool usb;
        const char* ajustes;    // nullptr: refused
        const char* aviso;
    };
    const Caso casos[] = {
        {"lower-case space", "espacio", "9600", "COM4", false, "9600,s,8,1", nullptr},
        {"USB reader, serial values", "Ninguna", "4800", "COM4", true, "4800,n,8,1", nullptr},
        {"another parity word", "Otra", "9600", "COM4", false, nullptr, "La paridad debe ser"},
        {"a speed that is no number", "Par", "rapido", "COM4", false, nullptr, "Baudios"},
        {"a port that is no number", "Par", "9600", "COMX", false, nullptr, "El puerto debe ser"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CfgScanner%'"));
        reloj.setInterval(10000);
        // Saving on an open port closes it and opens it again.
        const bool abiertoAntes = puerto.PortOpen();
        const QString ajustesAntes = puerto.Settings();
        bool abiertoTrasGuardar = false;
        abreDialogo(
            [&](FrmConfigLector& d) {
                bool cerrado = false;
                QObject::connect(&d, &QDialog::finished, &d, [&] { cerrado = true; });
                (c.usb ? d.Option1 : d.Option2)->setChecked(true);
                d.CmbPuertos->setEditText(QLatin1String(c.puerto));
                d.CmbBaudios->setEditText(QLatin1String(c.baudios));
                d.CmbParidad->setEditText(QLatin1String(c.paridad));
                d.CmdGuardar->click();
                abiertoTrasGuardar = !cerrado;
                if (!cerrado)
                    d.CmdSalir->click();
            },
            [&] {
                if (c.ajustes)
                    dialogos().expectMsgBox(kAvisoReingreso, mr::OK, QStringLiteral("Atencion"));
                else
                    dialogos().expectMsgBox(contains(QLatin1String(c.aviso)), mr::OK, QStringLiteral("Atencion"));
            });
        if (!c.ajustes) {
            // Refused: the dialog stayed open, nothing stored, the port and timer as they were.
            EXPECT_TRUE(abiertoTrasGuardar);
            EXPECT_TRUE(filasLector().isEmpty());
            EXPECT_EQ(puerto.PortOpen(), abiertoAntes);
            EXPECT_EQ(puerto.Settings(), ajustesAntes);
            EXPECT_EQ(reloj.Interval(), 10000);
            continue;
        }
        EXPECT_EQ(filasLector(), (QStringList{"CFGSCANNERPUERTO_CAJA01|4|DATOS",
                                              QStringLiteral("CFGSCANNERSETTINGS_CAJA01|%1|DATOS").arg(QLatin1String(c.ajustes)),
                                              "CFGSCANNERTIMER_CAJA01|200|DATOS"}));
        EXPECT_TRUE(puerto.PortOpen());
        EXPECT_EQ(puerto.Settings(), QLatin1String(c.ajustes));
        EXPECT_EQ(reloj.Interval(), 200);
    }
    puerto.setPortOpen(false);
}

TEST_F(DialogoLector, SalirStoresNothingAndAPortThatWillNotOpenIsToldButStored)
{
    lectorEnCom(QStringLiteral("3"));
    reloj.setInterval(10000);
    const QStringList antes = filasLector();
    abreDialogo([&](FrmConfigLector& d) {
        d.CmbPuertos->setCurrentIndex(4);
        d.CmbIntervalo->setEditText(QStringLiteral("900"));
        d.CmdSalir->click();
    });
    EXPECT_EQ(filasLector(), antes);
    EXPECT_FALSE(puerto.PortOpen());
    EXPECT_EQ(reloj.Interval(), 10000);

    // COM9 leads to no device here (a name in this program's own folder, which no other test
    // can create): its error is shown, the rows stored all the same.
    serial::setPortMapping(QStringLiteral("COM9"), QDir(platform::os::dataFolder()).filePath(QStringLiteral("no-existe-lector")));
    abreDialogo(
        [&](FrmConfigLector& d) {
            d.CmbPuertos->setEditText(QStringLiteral("COM9"));
            d.CmbIntervalo->setEditText(QStringLiteral("450 ms"));
            d.CmdGuardar->click();
        },
        [&] {
            dialogos().expectMsgBox(contains(QStringLiteral("no existe el dispositivo")), mr::OK,
                                    QStringLiteral("Atencion"));
            dialogos().expectMsgBox(kAvisoReingreso, mr::OK, QStringLiteral("Atencion"));
        });
    serial::setPortMapping(QStringLiteral("COM9"), QString());
    EXPECT_FALSE(puerto.PortOpen());
    EXPECT_EQ(puerto.commPort(), 9);
    EXPECT_EQ(reloj.Interval(), 200);
    EXPECT_EQ(filasLector(), (QStringList{"CFGSCANNERPUERTO_CAJA01|9|DATOS", "CFGSCANNERSETTINGS_CAJA01|9600,n,8,1|DATOS",
                                          "CFGSCANNERTIMER_CAJA01|450|DATOS"}));
}

// ---- the advertising pictures

class PublicidadVentana : public LectorVentana {
protected:
    PublicidadVentana()
    {
        ModDescargaIMG::IndiceImagen().clear();
        QDir(carpetaImagenes()).removeRecursively();
    }
    ~PublicidadVentana() override { QDir(carpetaImagenes()).removeRecursively(); }

    static QString carpetaImagenes() { return QDir(platform::os::dataFolder()).filePath(QStringLiteral("IMAGENES")); }
    static void dibuja(const QString& ruta, QColor color, const char* formato)
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(ruta, formato)) << ruta.toStdString();
    }
    // The picture files of a folder in the order the file system lists them.
    static QStringList listado(const QString& carpeta)
    {
        QStringList out;
        for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
            if (ModDescargaIMG::EsArchivoImagen(n))
                out << QDir(carpeta).filePath(n);
        return out;
    }
};

TEST_F(PublicidadVentana, TheLoadMakesTheFolderAndEachTickShowsTheNextPictureWrapping)
{
    {
        // First start: the folders are made, the band keeps no picture.
        auto f = abre();
        const QString carpeta = QDir(carpetaImagenes()).filePath(QStringLiteral("IMAGENES_PUBLICIDAD"));
        EXPECT_TRUE(QDir(carpeta).exists());
        EXPECT_TRUE(f->PicPublicidad->archivoMostrado().isEmpty());
        EXPECT_EQ(ModDescargaIMG::IndiceImagen(), QStringLiteral("1"));
        // The band sits below the voucher, as large as it was drawn on a
        // screen with room for it.
        EXPECT_EQ(f->PicPublicidad->size(), QSize(713, 97));
        EXPECT_TRUE(f->PicPublicidad->isVisible());

        dibuja(QDir(carpeta).filePath(QStringLiteral("uno.png")), Qt::red, "PNG");
        dibuja(QDir(carpeta).filePath(QStringLiteral("dos.JPG")), Qt::green, "JPG");
        dibuja(QDir(carpeta).filePath(QStringLiteral("tres.jpeg")), Qt::blue, "JPG");
    }
    const QString carpeta = QDir(carpetaImagenes()).filePath(QStringLiteral("IMAGENES_PUBLICIDAD"));
    const QStringList orden = listado(carpeta);
    ASSERT_EQ(orden.size(), 3);
    ModDescargaIMG::IndiceImagen().clear();
    auto f = abre();
    EXPECT_EQ(f->PicPublicidad->archivoMostrado(), orden[0]);
    EXPECT_FALSE(f->PicPublicidad->pixmap().isNull());
    EXPECT_EQ(ModDescargaIMG::IndiceImagen(), QStringLiteral("2"));
    const int esperado[] = {1, 2, 0};
    const char* indices[] = {"3", "4", "2"};
    for (int i = 0; i < 3; ++i) {
        // Without a reader the tick only turns the picture over.
        f->Timer1->fire();
        EXPECT_EQ(f->PicPublicidad->archivoMostrado(), orden[esperado[i]]) << i;
        EXPECT_EQ(ModDescargaIMG::IndiceImagen(), QLatin1String(indices[i])) << i;
    }
}

TEST_F(PublicidadVentana, TheRotationCountsOnlyPicturesAndPassesADamagedOne)
{
    QTemporaryDir dir;
    const QString carpeta = dir.path();
    CuadroPublicidad cuadro;
    // A folder with a text file alone: the box keeps its picture, the index is "1".
    {
        QFile t(QDir(carpeta).filePath(QStringLiteral("leame.txt")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("hola");
    }
    QTemporaryDir otra;
    dibuja(QDir(otra.path()).filePath(QStringLiteral("previa.png")), Qt::yellow, "PNG");
    ASSERT_TRUE(cuadro.CargaImagen(QDir(otra.path()).filePath(QStringLiteral("previa.png"))));
    ModDescargaIMG::IndiceImagen() = QStringLiteral("3");
    ModDescargaIMG::MostrarSiguienteImagen(cuadro, carpeta);
    EXPECT_EQ(cuadro.archivoMostrado(), QDir(otra.path()).filePath(QStringLiteral("previa.png")));
    EXPECT_EQ(ModDescargaIMG::IndiceImagen(), QStringLiteral("1"));

    // Which names are pictures: the ending alone, letter case ignored.
    const std::pair<const char*, bool> nombres[] = {
        {"a.Png", true}, {"b.JPG", true}, {"c.jpeg", true}, {"d.gif", true}, {"e.bmp", false},
        {"f.tif", false}, {"sinpuntopng", true}, {"g.png.txt", false},
    };
    for (const auto& [nombre, es] : nombres)
        EXPECT_EQ(ModDescargaIMG::EsArchivoImagen(QLatin1String(nombre)), es) << nombre;
    dibuja(QDir(carpeta).filePath(QStringLiteral("a.Png")), Qt::red, "PNG");
    dibuja(QDir(carpeta).filePath(QStringLiteral("e.bmp")), Qt::black, "BMP");
    dibuja(QDir(carpeta).filePath(QStringLiteral("c.jpeg")), Qt::green, "JPG");
    {
        QFile roto(QDir(carpeta).filePath(QStringLiteral("roto.png")));
        ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
        roto.write("\x89PNG\r\n\x1a\n no es una imagen");
    }
    const QStringList orden = listado(carpeta);
    ASSERT_EQ(orden.size(), 3);   // the .bmp and the .txt do not count
    const int roto = int(orden.indexOf(QDir(carpeta).filePath(QStringLiteral("roto.png"))));
    ASSERT_GE(roto, 0);

    // With the index beyond the three pictures the first one is shown.
    ModDescargaIMG::IndiceImagen() = QStringLiteral("4");
    QString anterior = cuadro.archivoMostrado();
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        const int n = vuelta % 3;
        ModDescargaIMG::MostrarSiguienteImagen(cuadro, carpeta);
        // The damaged one leaves the previous picture; the next call shows the one after it.
        const QString esperado = n == roto ? anterior : orden[n];
        EXPECT_EQ(cuadro.archivoMostrado(), esperado) << vuelta;
        EXPECT_EQ(ModDescargaIMG::IndiceImagen(), QString::number(n + 2)) << vuelta;
        anterior = cuadro.archivoMostrado();
    }

    // A folder that does not exist is an empty one.
    ModDescargaIMG::MostrarSiguienteImagen(cuadro, QDir(carpeta).filePath(QStringLiteral("no-esta")));
    EXPECT_EQ(ModDescargaIMG::IndiceImagen(), QStringLiteral("1"));
    EXPECT_EQ(cuadro.archivoMostrado(), anterior);
}

TEST_F(LectorVentana, CrearArchivoWritesOneAnsiLineAnewOrAppended)
{
    QTemporaryDir dir;
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("salida.txt"));
    const auto contenido = [&] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    };
    FrmMvVentas::CrearArchivo(ruta, QStringLiteral("primera ¦ línea"), false);
    EXPECT_EQ(contenido(), QByteArray("primera \xA6 l\xEDnea\r\n"));
    FrmMvVentas::CrearArchivo(ruta, QStringLiteral("segunda"), false);
    EXPECT_EQ(contenido(), QByteArray("primera \xA6 l\xEDnea\r\nsegunda\r\n"));
    FrmMvVentas::CrearArchivo(ruta, QStringLiteral("sola"), true);
    EXPECT_EQ(contenido(), QByteArray("sola\r\n"));
    // A folder that does not exist: nothing written, nothing told.
    FrmMvVentas::CrearArchivo(QDir(dir.path()).filePath(QStringLiteral("no/esta.txt")), QStringLiteral("x"), true);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("no/esta.txt"))));
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
