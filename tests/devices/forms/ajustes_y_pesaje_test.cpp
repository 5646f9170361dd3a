// The scale settings dialog's reading and writing by user, and the weighing
// window's refusals and port events, on the demo shop.

#include "common/forms/msgbox_temporal.h"
#include "devices/forms/frm_pesaje.h"
#include "devices/forms/frm_props.h"
#include "platform/corvprint2/ini.h"
#include "platform/os/ini_store.h"
#include "platform/serial/comm_port.h"
#include "sales/forms/tienda_demo.h"
#include "session/configuracion.h"
#include "support/pty_pair.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSerialPort>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

// A sales screen that records what the weighing window asks of it.
class VentasGrabadas : public PantallaVentasBalanza {
public:
    platform::FlexGridModel grilla;
    QStringList escrito;
    VentasGrabadas()
    {
        grilla.setCols(64);
        grilla.setRows(2);
        grilla.setFixedRows(1);
    }
    platform::FlexGridModel& GrillaArticulos() override { return grilla; }
    bool AgregaFilaArticulos() override
    {
        grilla.setCurrentCell(grilla.Rows() - 1, 0);
        return true;
    }
    void EscribeCeldaArticulo(int fila, int columna, const QString& campo, const QString& texto) override
    {
        escrito << campo + u'=' + texto;
        if (!(rechazaCantidad && campo == QLatin1String("Cantidad")))
            grilla.setTextMatrix(fila, columna, texto);
    }
    bool rechazaCantidad = false;
    QString TextoEncabezado(const QString&) override { return {}; }
    QString TextoTipoComprobante() override { return {}; }
};

class AjustesYPesaje : public ventastest::TiendaDemoVentas {
protected:
    AjustesYPesaje()
    {
        QFile::remove(platform::os::IniStore(QStringLiteral("RUSKOVEL")).path());
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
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
    int filasDatos() { return int(filas(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE Grupo = 'DATOS' AND "
                                                         "(CLAVE LIKE 'DIFKG%' OR CLAVE = 'TXTTOL_DIFKG')")).size()); }
};

TEST_F(AjustesYPesaje, StoredSettingsSelectTheirEntriesAndACashiersOkWritesOnlyTheLine)
{
    sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
    ponAjuste(QStringLiteral("Settings"), QStringLiteral("19200,o,7,1.5"));
    ponAjuste(QStringLiteral("Handshaking"), QStringLiteral(" 3"));
    ponAjuste(QStringLiteral("USABALANZASEGUNDOS"), QStringLiteral("4"));
    configura(QStringLiteral("DifKG_FAM 2"), QStringLiteral("ZZ"));
    dialogos().expectMsgBox(QStringLiteral("Codigo Inexistente!"), mr::OK, QStringLiteral("Aviso al operador..."));
    dialogos().expectMsgBox(QStringLiteral("Estos cambios solo puede ser realizado por un usuario Administrador"), mr::OK,
                            QStringLiteral("Atencion"));
    dialogos().onModal<frmProps>([this](frmProps& p) {
        dialogos().expectMsgBox(QStringLiteral("Las configuraciones de Peso y limites se graba solo como administrador "), mr::OK);
        EXPECT_EQ(p.cboSpeed->currentText(), QStringLiteral("19200"));
        EXPECT_EQ(p.cboParity->currentText(), QStringLiteral("Odd"));
        EXPECT_EQ(p.cboDataBits->currentText(), QStringLiteral("7"));
        EXPECT_EQ(p.cboStopBits->currentText(), QStringLiteral("1.5"));
        EXPECT_EQ(p.cboPort->currentText(), QStringLiteral("COM1"));
        EXPECT_TRUE(p.optFlow[3]->isChecked());
        EXPECT_EQ(p.lblDesc[1]->text(), QString(43, u'.'));
        p.TxtSegundos->setText(QStringLiteral("7"));
        p.cmdOK_Click();
        return int(QDialog::Accepted);
    });
    frmProps f;
    f.Mostrar();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(ajuste(QStringLiteral("Settings")), QStringLiteral("19200,O,7,1.5"));
    EXPECT_EQ(ajuste(QStringLiteral("Handshaking")), QStringLiteral(" 3"));
    EXPECT_EQ(ajuste(QStringLiteral("CommPort")), QStringLiteral("1"));
    EXPECT_EQ(ajuste(QStringLiteral("Echo")), QStringLiteral("False"));
    for (const char* k : {"USABALANZA", "USABALANZAAUTOMATICA", "IMPRIMEETIQUETA"})
        EXPECT_EQ(ajuste(QString::fromLatin1(k)), QStringLiteral("NO")) << k;
    // Seven keys only: the waiting time and the basket stay as they were.
    EXPECT_EQ(ajuste(QStringLiteral("USABALANZASEGUNDOS")), QStringLiteral("4"));
    EXPECT_EQ(ajuste(QStringLiteral("PIDECANASTO")), QStringLiteral("<ninguno>"));
    EXPECT_EQ(ModGlobal::Cfg(Session::actual(), QStringLiteral("DifKG_FAM 2")), QStringLiteral("ZZ"));
    EXPECT_EQ(ModGlobal::Cfg(Session::actual(), QStringLiteral("TxtTol_DifKG")), QStringLiteral(" "));
}

TEST_F(AjustesYPesaje, AnAdministratorSignedInLaterSavesAndEveryBoxIsCheckedFirst)
{
    // The connection's user is a cashier; a supervisor signs in through the
    // dialog's link and may then save the tolerances.
    sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
    dialogos().expectMsgBox(QStringLiteral("Estos cambios solo puede ser realizado por un usuario Administrador"), mr::OK);
    dialogos().onModal<frmProps>([this](frmProps& p) {
        dialogos().expectMsgBox(QStringLiteral("Debe ingresar un valor numérico"), mr::OK, QStringLiteral("Aviso al operador..."));
        sesion->gUsuarioLogeado = QStringLiteral("SUPERVISOR");   // what the user-change dialog does
        // A tolerance typed and left by the mouse is checked at OK: nothing is written.
        p.txtfields[7]->setText(QStringLiteral("abc"));
        p.cmdOK_Click();
        EXPECT_EQ(ajuste(QStringLiteral("Settings")), QStringLiteral("<ninguno>"));
        p.txtfields[7]->clear();
        p.cmdOK_Click();
        return int(QDialog::Accepted);
    });
    frmProps f;
    f.Mostrar();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(ajuste(QStringLiteral("Settings")), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(ajuste(QStringLiteral("USABALANZASEGUNDOS")), QStringLiteral("1"));
    EXPECT_EQ(ajuste(QStringLiteral("PESOCANASTO")), QStringLiteral("0"));
    EXPECT_EQ(filasDatos(), 13);
    EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'DIFKG%' AND ISNULL(VALOR, '') <> ''")).size(), 0);
}

class PesajeSolo : public AjustesYPesaje {
protected:
    PesajeSolo()
    {
        ponAjuste(QStringLiteral("USABALANZA"), QStringLiteral("si"));
        ponAjuste(QStringLiteral("CommPort"), QStringLiteral("3"));
        ponAjuste(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1"));
        ponAjuste(QStringLiteral("Handshaking"), QStringLiteral(" 0"));
    }
    VentasGrabadas ventas;
};

TEST_F(PesajeSolo, RefusedArticlesAndWeightsAddNothingAndEventsShowOnTheStatusLine)
{
    PtyPair pty(QStringLiteral("COM3"));
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    QSerialPort par;
    par.setPortName(pty.peerPath());
    ASSERT_TRUE(par.open(QIODevice::ReadWrite));
    FrmPesaje w(ventas);
    ASSERT_TRUE(w.Form_Load());
    ASSERT_TRUE(w.MSComm1->PortOpen());

    // No article, a weight of 0 or of letters: nothing happens.
    w.CmdAgregar_Click();
    w.txtfields[0]->setText(QStringLiteral("00501"));
    w.CampoValida(0);
    for (const char* kilos : {"0", "abc"}) {
        w.txtfields[1]->setText(QString::fromLatin1(kilos));
        w.CmdAgregar_Click();
    }
    // An unknown article: the notice for 2 seconds, the box emptied.
    dialogos().onModal<FrmMsgBox>([](FrmMsgBox& m) {
        EXPECT_EQ(m.mensaje, QStringLiteral("El articulo no existe"));
        EXPECT_EQ(m.Espera, 2);
        return int(QDialog::Accepted);
    });
    w.txtfields[0]->setText(QStringLiteral("NOEXISTE"));
    w.CampoValida(0);
    EXPECT_TRUE(w.mErrorValidacion);
    EXPECT_EQ(w.lblCategoria->text(), QStringLiteral("INEXTISTENTE!!!!"));
    w.txtfields[1]->setText(QStringLiteral("2"));
    w.CmdAgregar_Click();
    // An article not sold by weight: 5 seconds, and adding is refused until
    // the kilos box is validated again.
    dialogos().onModal<FrmMsgBox>([](FrmMsgBox& m) {
        EXPECT_EQ(m.mensaje, QStringLiteral("El articulo elegido no es pesable"));
        EXPECT_EQ(m.Espera, 5);
        return int(QDialog::Accepted);
    });
    w.txtfields[0]->setText(QStringLiteral("104"));
    w.CampoValida(0);
    w.CmdAgregar_Click();
    EXPECT_TRUE(ventas.escrito.isEmpty()) << ventas.escrito.join(u' ').toStdString();
    EXPECT_EQ(w.MSFlexGrid5.Rows(), 2);
    // Enter in the kilos box validates it, which clears the refusal; a
    // quantity the sales screen did not take then gives no weighed row.
    int enter = 13;
    w.txtfields_KeyDown(1, enter, 0);
    EXPECT_FALSE(w.mErrorValidacion);
    w.ChkImprimir->setChecked(false);
    ventas.rechazaCantidad = true;
    w.CmdAgregar_Click();
    EXPECT_EQ(ventas.escrito, (QStringList{QStringLiteral("IdArticulo=104"), QStringLiteral("Cantidad=2")}));
    EXPECT_EQ(w.MSFlexGrid5.Rows(), 2);
    ventas.rechazaCantidad = false;
    ventas.grilla.setRows(2);
    ventas.grilla.setTextMatrix(1, 0, QString());
    w.CmdAgregar_Click();
    EXPECT_EQ(w.MSFlexGrid5.Rows(), 3);
    EXPECT_EQ(w.MSFlexGrid5.TextMatrix(1, 2), QStringLiteral("2"));

    // Port events: 3 shows on the status line at the clock's time; 1, 1004 and 1009 nothing.
    services.fakeClock->setNow(QDateTime(QDate(2026, 5, 4), QTime(10, 15, 0)));
    w.MSComm1->injectEvent(3);
    EXPECT_EQ(w.lblDetalle->text(), QStringLiteral("Estado:Detectado cambio en CTS 10:15:00"));
    for (int nada : {1, 1004, 1009}) {
        w.lblDetalle->setText(QStringLiteral("x"));
        w.MSComm1->injectEvent(nada);
        EXPECT_EQ(w.lblDetalle->text(), QStringLiteral("x")) << nada;
    }
    // An error answered Cancel closes the port: later requests reach nobody.
    dialogos().expectMsgBox(QStringLiteral("Error recibiendo DCB"), mr::Cancel,
                            QStringLiteral("Haga clic en Cancelar para salir, clic en Aceptar para ignorar."));
    w.MSComm1->injectEvent(1011);
    EXPECT_FALSE(w.MSComm1->PortOpen());
    par.readAll();
    w.CMdPesar_Click();
    QApplication::processEvents();
    EXPECT_FALSE(par.waitForReadyRead(200));
    EXPECT_TRUE(dialogos().allConsumed());
    w.Form_Unload();
}

} // namespace

namespace {

// The settings dialog with its title bar fits a 768-line screen: its buttons
// are not pushed past the bottom edge, where a cashier could not press them.
TEST_F(AjustesYPesaje, TheDialogFitsAScreenOf768Lines)
{
    frmProps p;
    const int barraDeTitulo = 30;
    EXPECT_LE(p.sizeHint().height() + barraDeTitulo, 768 - 20) << p.sizeHint().height();
    EXPECT_LE(p.minimumSizeHint().height() + barraDeTitulo, 768 - 20);
}

} // namespace
