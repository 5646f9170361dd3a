// The sales window while another till holds the shop database: the cashier
// types an article, the window waits for the database on its own thread and
// shows a notice while it does, instead of a screen that looks frozen; the
// action log's write that gave up is told on the status bar, the line is
// entered all the same, and the notice goes once the wait is over.

#include "venta_completa_fixture.h"

#include "platform/ui/widgets/status_bar.h"
#include "sales/forms/frm_mv_ventas.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

// Every text the notice had when it was painted.
class PinturasDelAviso : public QObject {
public:
    QStringList textos;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            if (auto* l = qobject_cast<QLabel*>(objeto))
                textos << l->text();
        return false;
    }
};

class VentanaConLaBaseOcupada : public ventacompletatest::VentaCompletaBase {
protected:
    ~VentanaConLaBaseOcupada() override
    {
        if (otraCaja.state() != QProcess::NotRunning) {
            otraCaja.kill();
            otraCaja.waitForFinished(5000);
        }
    }

    // Another till takes the file's write lock until its input is closed; back once it holds it.
    void otraCajaRetieneLaBase()
    {
        otraCaja.setProcessChannelMode(QProcess::MergedChannels);
        otraCaja.start(QStringLiteral(PDV_CAJA_QUE_VENDE), {nueva->path(), QStringLiteral("bloquea"), QStringLiteral("120000")});
        ASSERT_TRUE(otraCaja.waitForStarted(10000));
        QByteArray dicho;
        while (!dicho.contains("BLOQUEADA") && otraCaja.state() == QProcess::Running) {
            otraCaja.waitForReadyRead(50);
            dicho += otraCaja.readAll();
        }
        ASSERT_TRUE(dicho.contains("BLOQUEADA")) << dicho.toStdString();
    }

    QProcess otraCaja;
};

TEST_F(VentanaConLaBaseOcupada, WhileAnotherTillHoldsTheDatabaseTheWindowSaysSoAndThenGoesOn)
{
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario()) << vistos();
    f->mPrimeraActivacion = false;
    f->resize(1200, 760);
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();

    // A cash invoice for the counter's customer, before the other till takes the database.
    f->MnuComprobante1_Click(4);
    QLineEdit* fecha = f->caja(QStringLiteral("FECHA"));
    ASSERT_NE(fecha, nullptr);
    fecha->setText(QStringLiteral("21/12/2026"));
    ASSERT_TRUE(f->CampoValida(fecha)) << vistos();
    ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(*f));
    ASSERT_NE(f->LblBaseOcupada, nullptr);
    EXPECT_FALSE(f->LblBaseOcupada->isVisible());

    PinturasDelAviso pinturas;
    f->LblBaseOcupada->installEventFilter(&pinturas);
    gDB().gCnn.setCommandTimeout(1);
    ASSERT_NO_FATAL_FAILURE(otraCajaRetieneLaBase());

    // The cashier enters article 104 while the other till holds the database.
    f->TxtAux1Caja->setText(QStringLiteral("104"));
    f->TxtAux_KeyPress(1, 13);
    QApplication::processEvents();

    // The notice was painted during the wait, and is gone once it is over.
    ASSERT_FALSE(pinturas.textos.isEmpty());
    EXPECT_TRUE(pinturas.textos.front().contains(QStringLiteral("ocupada por otra terminal")))
        << pinturas.textos.front().toStdString();
    EXPECT_FALSE(f->LblBaseOcupada->isVisible());
    // The line is there; what could not be written is told without a box.
    EXPECT_EQ(f->cpte.MSFlexGrid2.TextMatrix(1, 0).trimmed(), QStringLiteral("104"));
    EXPECT_TRUE(f->sbStatusBar->Text(QStringLiteral("MENSAJE")).contains(QStringLiteral("No se pudo registrar")))
        << f->sbStatusBar->Text(QStringLiteral("MENSAJE")).toStdString();
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
    f->LblBaseOcupada->removeEventFilter(&pinturas);
    otraCaja.closeWriteChannel();
    ASSERT_TRUE(otraCaja.waitForFinished(10000));
}

} // namespace
