// The scale through the real windows on the demo shop: the settings dialog
// from the sales screen's menu, then the weighing window with a scale on a
// pty answering the request, the weighed article added to the voucher through
// the sales screen's cell editor, and its label on a recording printer.

#include "devices/forms/frm_pesaje.h"
#include "devices/forms/frm_props.h"
#include "common/forms/msgbox_temporal.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion.h"
#include "platform/os/ini_store.h"
#include "platform/report/report_runtime.h"
#include "platform/serial/comm_port.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/tienda_demo.h"
#include "support/pty_pair.h"
#include "common/columnas_grillas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <deque>
#include <functional>
#include <iostream>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;
namespace C = ColArticulos;

bool bombeaHasta(const std::function<bool()>& listo, int ms = 30000)
{
    const QDeadlineTimer plazo(ms);
    while (!listo()) {
        if (plazo.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The printer: keeps the labels it was sent.
class ImpresoraEtiquetas : public platform::report::ReportRuntime {
public:
    void preview(const platform::report::Rendered& r) override { paginas.push_back(r); }
    void print(const platform::report::Rendered& r, const QString&, int) override { paginas.push_back(r); }
    std::vector<platform::report::Rendered> paginas;
    // Every text of every label, one line per label section.
    QString textos() const
    {
        QStringList t;
        for (const auto& r : paginas)
            t << r.textLines();
        return t.join(u'\n');
    }
};

// The scale on the far end: each ENQ is answered with STX, seven digits and
// CR, a byte at a time.
class BalanzaSimulada {
public:
    explicit BalanzaSimulada(const QString& ruta)
    {
        puerto.setPortName(ruta);
        abierta = puerto.open(QIODevice::ReadWrite);
        QObject::connect(&puerto, &QSerialPort::readyRead, [this] {
            const QByteArray llegado = puerto.readAll();
            pedidos += int(llegado.count('\x05'));
            for (int i = 0; i < llegado.count('\x05'); ++i) {
                if (!guion.empty()) {
                    for (const QByteArray& escrito : guion.front()) {
                        puerto.write(escrito);
                        puerto.flush();
                    }
                    guion.pop_front();
                    continue;
                }
                const QByteArray respuesta = QByteArray("\x02") + digitos + QByteArray("\r");
                for (const char c : respuesta) {
                    puerto.write(&c, 1);
                    puerto.flush();
                }
            }
        });
    }
    QSerialPort puerto;
    bool abierta = false;
    int pedidos = 0;
    QByteArray digitos = "0000125";
    // Scripted answers, one per request while any is left: the writes it makes, as
    // they are cut.
    std::deque<QList<QByteArray>> guion;
};

class BalanzaVentana : public ventastest::TiendaDemoVentas {
protected:
    BalanzaVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("SI"));
        QFile::remove(platform::os::IniStore(QStringLiteral("RUSKOVEL")).path());
        impresora = std::make_shared<ImpresoraEtiquetas>();
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/');
        sesion->gObjReportes().Dispositivos(impresora);
    }

    static QString ajuste(const QString& clave)
    {
        return CorvPrint2::Ini().LeerIni(QStringLiteral("RUSKOVEL"), QStringLiteral("PROPIEDADES"), clave,
                                         QStringLiteral("<ninguno>"));
    }
    static void ponAjuste(const QString& clave, const QString& valor)
    {
        CorvPrint2::Ini().GrabarIni(QStringLiteral("RUSKOVEL"), QStringLiteral("PROPIEDADES"), clave, valor);
    }

    std::shared_ptr<ImpresoraEtiquetas> impresora;
};

TEST_F(BalanzaVentana, ConfiguredFromTheMenuItWeighsQuesoIntoTheVoucherAndPrintsItsLabel)
{
    PtyPair pty(QStringLiteral("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    BalanzaSimulada balanza(pty.peerPath());
    ASSERT_TRUE(balanza.abierta);
    auto f = cargaVentanaDeVentas();
    ASSERT_TRUE(f->Mnu_LeerBalanza && f->Mnu_ConfigBalanza);
    f->mPrimeraActivacion = false;
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_TRUE(cuenta);
    cuenta->setText(QStringLiteral("1103000"));
    ASSERT_TRUE(f->CampoValida(cuenta));
    EXPECT_EQ(f->Mnu_LeerBalanza->text(), QStringLiteral("Leer Balanza"));
    EXPECT_TRUE(f->MnuComprobante->actions().contains(f->Mnu_ConfigBalanza));

    dialogos().onModal<frmProps>([](frmProps& p) {
        p.ChkBalanza->setChecked(true);
        p.cboPort->setCurrentIndex(p.cboPort->findText(QStringLiteral("COM3")));
        p.cboSpeed->setCurrentIndex(p.cboSpeed->findText(QStringLiteral("9600")));
        p.cboParity->setCurrentIndex(p.cboParity->findText(QStringLiteral("None")));
        p.cboDataBits->setCurrentIndex(p.cboDataBits->findText(QStringLiteral("8")));
        p.cboStopBits->setCurrentIndex(p.cboStopBits->findText(QStringLiteral("1")));
        p.optFlow[0]->setChecked(true);
        p.cmdOK_Click();
        return int(QDialog::Accepted);
    });
    f->Mnu_ConfigBalanza->trigger();
    EXPECT_EQ(ajuste(QStringLiteral("Settings")), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(ajuste(QStringLiteral("CommPort")), QStringLiteral("3"));
    EXPECT_EQ(ajuste(QStringLiteral("Handshaking")), QStringLiteral(" 0"));
    EXPECT_EQ(ajuste(QStringLiteral("USABALANZA")), QStringLiteral("SI"));

    QStringList grilla;
    dialogos().onModal<FrmPesaje>([&](FrmPesaje& w) {
        // The opening's one request brings the scale's reading.
        EXPECT_TRUE(bombeaHasta([&] { return w.txtfields[1]->text() == QStringLiteral("12,5"); }))
            << w.txtfields[1]->text().toStdString() << " / " << w.lblDetalle->text().toStdString();
        EXPECT_EQ(balanza.pedidos, 1);
        const auto items = w.LstProductos->findItems(QStringLiteral("QUESO CREMOSO X KG"), Qt::MatchStartsWith);
        EXPECT_EQ(items.size(), 1);
        if (items.isEmpty())
            return int(QDialog::Rejected);
        w.LstProductos_Click(w.LstProductos->row(items.front()));
        EXPECT_EQ(w.txtfields[0]->text(), QStringLiteral("00501"));
        EXPECT_EQ(w.lblCategoria->text(), QStringLiteral("QUESO CREMOSO X KG"));
        w.CmdAgregar_Click();
        for (int c = 0; c < 3; ++c)
            grilla << w.MSFlexGrid5.TextMatrix(1, c);
        EXPECT_EQ(w.MSFlexGrid5.Rows(), 3);
        w.CmdSalir->click();
        return int(QDialog::Rejected);
    });
    f->Mnu_LeerBalanza->trigger();
    EXPECT_TRUE(dialogos().allConsumed());

    EXPECT_EQ(grilla, (QStringList{QStringLiteral("1"), QStringLiteral("QUESO CREMOSO X KG"), QStringLiteral("12,5")}));
    platform::FlexGridModel& g = f->MSFlexGrid2;
    EXPECT_EQ(g.TextMatrix(1, C::Codigo).trimmed(), QStringLiteral("00501"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(g.TextMatrix(1, C::Cantidad)), platform::Currency::fromDouble(12.5));
    EXPECT_FALSE(sesion->gObjUtil().ValorMoneda(g.TextMatrix(1, C::Importe)).isZero());
    const auto lineas = f->venta->lineas();
    ASSERT_EQ(lineas.size(), 1u);

    ASSERT_EQ(impresora->paginas.size(), 1u);
    const QString etiqueta = impresora->textos();
    EXPECT_TRUE(etiqueta.contains(QStringLiteral("1103000 - CONSUMIDOR FINAL"))) << etiqueta.toStdString();
    EXPECT_TRUE(etiqueta.contains(QStringLiteral("*0050100125*"))) << etiqueta.toStdString();
    const QString pedido = f->CmbTC->currentText().right(5).trimmed() + f->caja(QStringLiteral("SUCURSAL"))->text().trimmed()
                           + f->caja(QStringLiteral("NUMERO"))->text().trimmed() + f->caja(QStringLiteral("LETRA"))->text().trimmed();
    EXPECT_TRUE(etiqueta.contains(QStringLiteral("Pedido: ") + pedido)) << etiqueta.toStdString();
    EXPECT_EQ(ModGlobal::Cfg(Session::actual(), QStringLiteral("COPIAS_ETIQUETAS_ROMANEO")), QStringLiteral("1"));
}

TEST_F(BalanzaVentana, AScaleNotEnabledLeadsToTheSettingsAndAMissingPortToItsErrorAndTheSettings)
{
    auto f = cargaVentanaDeVentas();
    ponAjuste(QStringLiteral("USABALANZA"), QStringLiteral("NO"));
    dialogos().expectMsgBox(QStringLiteral("Debe configurar la balanza"), mr::OK, QStringLiteral("Atencion"));
    dialogos().onModal<frmProps>([](frmProps& p) {
        p.cmdCancel_Click();
        return int(QDialog::Rejected);
    });
    f->Mnu_LeerBalanza->trigger();
    EXPECT_TRUE(dialogos().allConsumed());

    // COM9 is mapped to no device: its error, the settings, and the window stays usable.
    serial::setPortMapping(QStringLiteral("COM9"), QStringLiteral("/nonexistent/ttyBalanza"));
    ponAjuste(QStringLiteral("USABALANZA"), QStringLiteral("SI"));
    ponAjuste(QStringLiteral("CommPort"), QStringLiteral("9"));
    ponAjuste(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    ponAjuste(QStringLiteral("Handshaking"), QStringLiteral(" 0"));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK, {}, platform::ui::mb::Exclamation);
    dialogos().onModal<frmProps>([](frmProps& p) {
        p.cmdCancel_Click();
        return int(QDialog::Rejected);
    });
    bool usable = false;
    dialogos().onModal<FrmPesaje>([&](FrmPesaje& w) {
        EXPECT_FALSE(w.MSComm1->PortOpen());
        w.CMdPesar_Click();   // nothing sent, nothing shown
        usable = w.LstProductos->count() > 0 && w.MSFlexGrid5.Rows() == 2;
        return int(QDialog::Rejected);
    });
    f->Mnu_LeerBalanza->trigger();
    EXPECT_TRUE(usable);
    EXPECT_TRUE(dialogos().allConsumed());
    ASSERT_GE(dialogos().shown().size(), 1u);
}

TEST_F(BalanzaVentana, ASixteenDigitReplyIsRefusedOnTheStatusLineAndTheWindowKeepsItsVoucher)
{
    PtyPair pty(QStringLiteral("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    BalanzaSimulada balanza(pty.peerPath());
    ASSERT_TRUE(balanza.abierta);
    ponAjuste(QStringLiteral("USABALANZA"), QStringLiteral("SI"));
    ponAjuste(QStringLiteral("CommPort"), QStringLiteral("3"));
    ponAjuste(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    ponAjuste(QStringLiteral("Handshaking"), QStringLiteral(" 0"));
    auto f = cargaVentanaDeVentas();
    f->mPrimeraActivacion = false;
    f->show();

    bool abiertaTrasElRuido = false;
    QString estado, kilosTrasElRuido;
    dialogos().onModal<FrmPesaje>([&](FrmPesaje& w) {
        // On screen, as the modal showing puts it.
        w.show();
        EXPECT_TRUE(bombeaHasta([&] { return w.txtfields[1]->text() == QStringLiteral("12,5"); }))
            << w.lblDetalle->text().toStdString();
        const auto items = w.LstProductos->findItems(QStringLiteral("QUESO CREMOSO X KG"), Qt::MatchStartsWith);
        if (items.isEmpty()) {
            ADD_FAILURE() << "no QUESO in the list";
            return int(QDialog::Rejected);
        }
        w.ChkImprimir->setChecked(false);
        w.LstProductos_Click(w.LstProductos->row(items.front()));
        w.CmdAgregar_Click();

        // The noisy reply, sixteen digits in one write.
        balanza.digitos = "9999999999999999";
        w.CMdPesar_Click();
        EXPECT_TRUE(bombeaHasta([&] { return w.lblDetalle->text().contains(QStringLiteral("fuera de rango")); }))
            << w.lblDetalle->text().toStdString();
        estado = w.lblDetalle->text();
        kilosTrasElRuido = w.txtfields[1]->text();
        abiertaTrasElRuido = w.isVisible();

        // The next good reading takes the weight and the refusal leaves the status line.
        balanza.digitos = "0000130";
        w.CMdPesar_Click();
        EXPECT_TRUE(bombeaHasta([&] { return w.txtfields[1]->text() == QStringLiteral("13"); }))
            << w.txtfields[1]->text().toStdString();
        EXPECT_EQ(w.lblDetalle->text(), QString());

        // A weight typed beyond any label is refused on the status line too.
        w.ChkImprimir->setChecked(true);
        w.ImprimeEtiquetas(1, QStringLiteral("00501"), QStringLiteral("999999999999999"));
        EXPECT_TRUE(w.lblDetalle->text().contains(QStringLiteral("fuera de rango para el código de barras")))
            << w.lblDetalle->text().toStdString();
        w.CmdSalir->click();
        return int(QDialog::Rejected);
    });
    f->Mnu_LeerBalanza->trigger();
    EXPECT_TRUE(dialogos().allConsumed());

    EXPECT_TRUE(abiertaTrasElRuido);
    // A reply is framed by its length: on a busy machine the pty may hand the
    // window the first nine or more digits before the rest, and those are the
    // reading refused.
    const QString refusal = QStringLiteral("Lectura de la balanza fuera de rango, no se toma: ");
    EXPECT_TRUE(estado.startsWith(refusal)) << estado.toStdString();
    const QString cifras = estado.mid(refusal.size());
    EXPECT_TRUE(cifras.size() >= 9 && cifras.size() <= 16 && cifras == QString(cifras.size(), u'9')) << estado.toStdString();
    EXPECT_EQ(kilosTrasElRuido, QStringLiteral("12,5"));
    EXPECT_TRUE(impresora->paginas.empty());
    // The sales window is still up with the weighed line in its voucher.
    EXPECT_TRUE(f->isVisible());
    const auto lineas = f->venta->lineas();
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, C::Codigo).trimmed(), QStringLiteral("00501"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(f->MSFlexGrid2.TextMatrix(1, C::Cantidad)), platform::Currency::fromDouble(12.5));
}

// A scale that sends noise longer than a reading, cut across writes, and the noise's
// tail only when the next request comes, just before its good reply: the tail would
// join that reply and spoil it, so the window drops it and takes the reading whole.
TEST_F(BalanzaVentana, NoiseCutAcrossWritesAndItsTailBeforeTheNextReplyLeaveTheGoodReadingWhole)
{
    PtyPair pty(QStringLiteral("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    BalanzaSimulada balanza(pty.peerPath());
    ASSERT_TRUE(balanza.abierta);
    ponAjuste(QStringLiteral("USABALANZA"), QStringLiteral("SI"));
    ponAjuste(QStringLiteral("CommPort"), QStringLiteral("3"));
    ponAjuste(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
    auto f = cargaVentanaDeVentas();
    f->mPrimeraActivacion = false;
    f->show();

    QString trasElRuido, kilosTrasElRuido, kilos, estadoFinal;
    dialogos().onModal<FrmPesaje>([&](FrmPesaje& w) {
        w.show();
        EXPECT_TRUE(bombeaHasta([&] { return w.txtfields[1]->text() == QStringLiteral("12,5"); }))
            << w.lblDetalle->text().toStdString();

        // Noise: the first part of a long reply, in two writes.
        balanza.guion.push_back({QByteArray("\x02" "9999"), QByteArray("99999")});
        // Then its tail, and the good reply cut in two, all after the next request.
        balanza.guion.push_back({QByteArray("9999\r"), QByteArray("\x02" "000"), QByteArray("0130\r")});
        w.CMdPesar_Click();
        EXPECT_TRUE(bombeaHasta([&] { return w.lblDetalle->text().contains(QStringLiteral("fuera de rango")); }))
            << w.lblDetalle->text().toStdString();
        trasElRuido = w.lblDetalle->text();
        kilosTrasElRuido = w.txtfields[1]->text();

        w.CMdPesar_Click();
        EXPECT_TRUE(bombeaHasta([&] { return balanza.guion.empty() && w.txtfields[1]->text() == QStringLiteral("13"); }))
            << w.txtfields[1]->text().toStdString() << " / " << w.lblDetalle->text().toStdString();
        kilos = w.txtfields[1]->text();
        estadoFinal = w.lblDetalle->text();
        w.CmdSalir->click();
        return int(QDialog::Rejected);
    });
    f->Mnu_LeerBalanza->trigger();
    EXPECT_TRUE(dialogos().allConsumed());

    EXPECT_TRUE(trasElRuido.startsWith(QStringLiteral("Lectura de la balanza fuera de rango, no se toma: 99999999")))
        << trasElRuido.toStdString();
    EXPECT_EQ(kilosTrasElRuido, QStringLiteral("12,5"));
    EXPECT_EQ(kilos, QStringLiteral("13"));
    EXPECT_EQ(estadoFinal, QString());
    EXPECT_EQ(balanza.pedidos, 3);
}

} // namespace
