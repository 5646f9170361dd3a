// The account box of the sales window on the demo shop: a code, an optional
// code or a customer's CUIT typed and entered fills the header on screen.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/tienda_demo.h"
#include "sales/sin_impresora_fiscal.h"
#include "lookup/ventanas_guionadas.h"

#include "sales/destino_fiscal.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Types accounts into the header of a sales window and checks what the header then shows. The
// constructor builds the window itself and fills by hand the voucher type, tax settings and grid
// sizes on the voucher before MuestraComprobante puts it on screen. The tests then drive the
// account box through a real Enter key and read the boxes back, so they cover the path from key to
// voucher and back to screen.
class CuentaEnVentana : public ventastest::TiendaDemoVentas {
protected:
    CuentaEnVentana()
    {
        ventanas.instala(*sesion);
        // The clock is fixed at 21/12/2026 18:30 before the window exists, so results don't depend
        // on the day of the run.
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        f = std::make_unique<FrmMvVentas>();
        ventas::ComprobanteVenta& cv = f->cpte;
        cv.setMotorFiscal(std::make_shared<ventastest::SinImpresoraFiscal>());
        {
            // Keeps the combo's signals from reaching the form while the list is rebuilt; the
            // block ends before the voucher is shown.
            const QSignalBlocker b(f->CmbTC);
            f->CmbTC->clear();
            // The item is the name, 30 spaces and the code FC; the voucher's own list below gets
            // the identical text and index 0, so both sides agree.
            f->CmbTC->addItem(QStringLiteral("Factura") + QString(30, u' ') + QStringLiteral("FC"));
            f->CmbTC->setCurrentIndex(0);
        }
        cv.CmbTC = {QStringLiteral("Factura") + QString(30, u' ') + QStringLiteral("FC")};
        cv.CmbTCListIndex = 0;
        cv.mCondivaEmpresa = QStringLiteral("1");
        cv.mTasaIVAGeneral = QStringLiteral("21");
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid1.setRows(2);
        cv.MSFlexGrid2.setRows(2);
        cv.MSFlexGrid3.setRows(2);
        for (auto& c : cv.txtfields)
            c.Enabled = true;
        f->MuestraComprobante();
        f->show();
        QApplication::processEvents();
    }

    // Types the text into the account box and presses Enter.
    void entra(const QString& texto)
    {
        QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
        cuenta->setText(texto);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(cuenta, &e);
        QApplication::processEvents();
    }
    QString enPantalla(const char* dataField) { return f->caja(QString::fromLatin1(dataField))->text().trimmed(); }

    // Declared before the window, so it is destroyed after it.
    consultatest::VentanasGuionadas ventanas;
    std::unique_ptr<FrmMvVentas> f;
};

TEST_F(CuentaEnVentana, ACodeOrAnOptionalCodeOrACuitFillsTheHeader)
{
    struct Caso {
        const char* tipeado;
        const char* cuenta;
        const char* nombre;
    };
    // The box must end up holding the account code, whatever was typed: ANDES becomes 1103010.
    for (const Caso& c : {Caso{"1103016", "1103016", "MAYORISTA DEL CENTRO S.A."},
                          Caso{"ANDES", "1103010", "FERRETERIA LOS ANDES S.A."},
                          Caso{"30-71666666-9", "1103011", "COOPERATIVA ESCOLAR GENERAL PAZ"}}) {
        SCOPED_TRACE(c.tipeado);
        entra(QString::fromLatin1(c.tipeado));
        EXPECT_FALSE(f->cpte.mHayError);
        EXPECT_EQ(enPantalla("CUENTA"), QString::fromLatin1(c.cuenta));
        EXPECT_EQ(enPantalla("Nombre"), QString::fromLatin1(c.nombre));
    }
    dialogos().verify();
}

TEST_F(CuentaEnVentana, ANullBlockIsRefusedOnScreen)
{
    // Scripted before the text is entered, because the refusal comes up while entra is still
    // running.
    dialogos().expectMsgBox(QStringLiteral("La cuenta 1103014 se encuentra BLOQUEADA."), platform::ui::mr::OK);
    entra(QStringLiteral("1103014"));
    EXPECT_TRUE(f->cpte.mHayError);
    EXPECT_TRUE(enPantalla("Nombre").isEmpty());
    dialogos().verify();
}

} // namespace
