// Cash paid out or taken in from the sales window: Ctrl+P opens "Movimientos de
// Caja" on the demo shop, the cashier types the amount and F2 posts it.

#include "cash/forms/frm_salida_caja.h"
#include "common/fecha_servidor.h"
#include "common/forms/teclado_numerico.h"
#include "platform/basic/dates.h"
#include "sales/forms/tienda_demo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace SalidaCaja;
using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// The events go straight to the widget with sendEvent, which returns once they are handled; a key
// the widget does not accept passes on to its parents, so the form can see F2 or Esc sent to a
// box. The queue is then emptied, so a caller can check the result at once.
void teclaCaja(QWidget* w, int key, const QString& texto = {}, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent p(QEvent::KeyPress, key, mod, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, key, mod, texto);
    QApplication::sendEvent(w, &r);
    QApplication::processEvents();
}

// Each character goes as a key of its own, so the box's key handlers see the amount as it is
// typed. Qt's codes for digits and punctuation equal the character's own, while those for letters
// equal the capital: 'b' is sent with the code of 'B' and the text "b".
void escribeCaja(QWidget* w, const QString& texto)
{
    for (const QChar c : texto)
        teclaCaja(w, c.unicode() >= 'a' ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode()), QString(c));
}

class SalidasDeCaja : public ventastest::TiendaDemoVentas {
protected:
    SalidasDeCaja()
    {
        // The session is filled in before the window loads on it. The rows expected further down
        // carry these values, the till padded to four places: "1" is stored as "   1".
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gCaja = QStringLiteral("1");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        ventana = cargaVentanaDeVentas();
    }

    // Ctrl+P on the sales window, with the cashier's work on the form.
    void abre(std::function<void(FrmSalidaCaja&)> trabajo)
    {
        // Proves that the handler ran. Without it, a menu action that opened no form would skip
        // every check in the work and the test would still pass.
        bool abierto = false;
        // The handler has to be in place before the action is triggered, because the form opens
        // modally: the work runs inside trigger(), and what it returns is taken as the dialog's
        // result.
        dialogos().onModal<FrmSalidaCaja>([&](FrmSalidaCaja& f) {
            abierto = true;
            f.show();
            QApplication::processEvents();
            trabajo(f);
            return int(QDialog::Rejected);
        });
        QAction* a = ventana->MnuComprobante3[0];
        // A fatal failure here leaves only this helper, not the test that called it, so the work
        // does not run and the caller goes on to its next line.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QStringLiteral("Salidas de Caja (Egresos)"));
        EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        EXPECT_TRUE(ventana->MnuComprobante->actions().contains(a));
        a->trigger();
        EXPECT_TRUE(abierto);
    }

    // The box takes the focus before the typing, and F2 is sent to that same box. Nothing is
    // cleared first, so the amount is added to whatever the box does with its present text.
    void importeYF2(FrmSalidaCaja& f, const QString& importe)
    {
        QWidget* caja = f.TxtFields[IMPORTE];
        caja->setFocus();
        QApplication::processEvents();
        escribeCaja(caja, importe);
        teclaCaja(caja, Qt::Key_F2);
    }

    // The whole set of cash movements, one string a row with its columns joined by "|". The order
    // by number and sequence is what lets a test compare the list as it stands.
    QStringList lineas()
    {
        return filas(QStringLiteral(
            "SELECT CUENTA, [DEBE-HABER], SECUENCIA, CABIMPORTE, IMPORTE, NUMERO, MONEDA, IDCAJAS, UNEGOCIO, "
            "USUARIO_LOGEADO FROM MV_ASIENTOS WHERE TC = 'CC' ORDER BY NUMERO, SECUENCIA"));
    }
    // Writes to the shop's database file without going through the session, as another till would.
    // The tests take an empty answer as success.
    QString otraTerminal(const QString& sql) { return pdv::test::sqliteDirecto(QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")), sql); }

    std::unique_ptr<FrmMvVentas> ventana;
};

TEST_F(SalidasDeCaja, CtrlPProposesTheOutflowAndF2PostsItAndPreparesTheNext)
{
    // The server's clock stands still for the test: the proposed day and the one checked
    // stay the same over midnight.
    const QDateTime inicio = QDateTime::currentDateTime();
    gDB().gCnn.setClock([inicio] { return inicio; });
    abre([&](FrmSalidaCaja& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Movimientos de Caja"));
        EXPECT_EQ(f.Texto(TC), "CC");
        EXPECT_EQ(f.lblTC->text(), "MOVIMIENTOS DE CAJA");
        EXPECT_EQ(f.Texto(SUCURSAL) + " " + f.Texto(NUMERO) + " " + f.Texto(LETRA), "0001 00000001 X");
        EXPECT_EQ(f.Texto(CUENTA), "1101001");
        EXPECT_EQ(f.lblcuenta->text(), "CAJA EFECTIVO");
        EXPECT_EQ(f.Texto(CUENTACONTRA), "5101004");
        EXPECT_EQ(f.lblCuentaContra->text(), "GASTOS VARIOS DE CAJA");
        EXPECT_EQ(f.Texto(OBSERVACIONES), "Egreso de caja");
        EXPECT_EQ(f.Texto(FECHA), platform::dates::sessionDateText(ModGlobal::FechaServidor(Session::actual()).date()));
        EXPECT_EQ(f.CmbTipo->currentText(), "Egresos");
        ASSERT_GT(f.cboUNegocio->count(), 0);
        EXPECT_EQ(f.cboUNegocio->itemText(0), "   1 CASA CENTRAL");
        // No key of the keypad stands as the form's default button (drawn so,
        // and pressed by Enter).
        for (const QPushButton* b : f.UCTecladoNum1->findChildren<QPushButton*>()) {
            EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
            EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
        }

        importeYF2(f, QStringLiteral("150,50"));
        // The outflow makes two lines of the same amount: the cash account on the H side first,
        // then the contra account on the D side. The typed "150,50" is stored as the number 150.5.
        EXPECT_EQ(lineas(), (QStringList{"1101001|H|1|150.5|150.5|00000001|   1|   1|   1|DEMO",
                                         "5101004|D|2|150.5|150.5|00000001|   1|   1|   1|DEMO"}));
        // Both lines belong to one accounting entry, so they share a single entry number.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = 'CC'")),
                  QStringList{"1"});
        EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'CC'")), QStringList{"00000001"});
        EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM MV_APLICACION")).isEmpty());
        // After posting, the form is ready for the next movement: the number goes from 1 to 2, the
        // amount is emptied and has the focus, and the contra account stays.
        EXPECT_EQ(f.Texto(NUMERO), "00000002");
        EXPECT_EQ(f.Texto(IMPORTE), "");
        EXPECT_EQ(f.focusWidget(), f.TxtFields[IMPORTE]);
        EXPECT_EQ(f.lblCuentaContra->text(), "GASTOS VARIOS DE CAJA");

        // An income the next time: the cash account takes the debit.
        f.CmbTipo->setEditText(QStringLiteral("INGRESOS"));
        // The sign does not choose the side, the type does. CABIMPORTE keeps -20 as typed, while
        // IMPORTE holds 20 and the cash line stays on D.
        importeYF2(f, QStringLiteral("-20"));
        EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, [DEBE-HABER], CABIMPORTE, IMPORTE FROM MV_ASIENTOS "
                                       "WHERE TC = 'CC' AND NUMERO = '00000002' ORDER BY SECUENCIA")),
                  (QStringList{"1101001|D|-20|20", "5101004|H|-20|20"}));

        // The witness-copy box is remembered when it is left.
        f.ChkImprimir->setChecked(true);
        // Checking the box from code moves no focus, so the event of leaving it is sent by hand.
        QFocusEvent sale(QEvent::FocusOut);
        QApplication::sendEvent(f.ChkImprimir, &sale);
        EXPECT_EQ(filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'VEZI_ImprimirSalidaCaja'")),
                  QStringList{"1"});

        // Esc leaves the form.
        teclaCaja(f.TxtFields[IMPORTE], Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(SalidasDeCaja, ANumberTakenByAnotherTerminalMovesToTheNextAndSaysSo)
{
    abre([&](FrmSalidaCaja& f) {
        // The form must have taken its number before the other till stores the same one; the clash
        // is found only when F2 posts.
        ASSERT_EQ(f.Texto(NUMERO), "00000001");
        // Another till stores its movement under 00000001 meanwhile.
        ASSERT_EQ(otraTerminal(QStringLiteral(
                      "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CC', '0001', '00000001', 'X');"
                      "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'CC';"
                      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], MES_OPERATIVO, "
                      "PERIODO, TIPO_REG, CUENTA, IMPORTE, [DEBE-HABER]) VALUES ('CC', '0001', '00000001', 'X', 1, 1, 12, "
                      "2026, 'CAJA', '1101001', 5, 'H');")),
                  QString());
        // Number 1 is taken, so the movement goes under 2 and the operator is told. The entry
        // number becomes 2 as well, since the other till's line used 1, and the form then proposes
        // 3.
        dialogos().expectMsgBox("El numero asignado es: 0001 00000002X", mr::OK, "Aviso al Operador");
        importeYF2(f, QStringLiteral("10"));
        EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO, SECUENCIA, [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE TC = 'CC' "
                                       "AND CUENTA = '5101004'")),
                  QStringList{"00000002|2|2"});
        EXPECT_EQ(f.Texto(NUMERO), "00000003");
    });
    EXPECT_TRUE(dialogos().allConsumed());
}

// The control table holds 00000001 to 00000006 while the counter of the type is left alone, so the
// form goes on proposing numbers already taken.
TEST_F(SalidasDeCaja, FiveDuplicateNumbersAreReportedAndNothingIsStored)
{
    // Control rows of numbers that the book still proposes: every posting is refused.
    for (int n = 1; n <= 6; ++n)
        ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CC', '0001', '%1', 'X')")
                    .arg(n, 8, 10, QLatin1Char('0')));
    abre([&](FrmSalidaCaja& f) {
        dialogos().expectMsgBox("Se ha detectado la numeracion duplicada!\r\nCambie la misma y vuelva a intentarlo!",
                                mr::OK, "Atención", mb::Information);
        importeYF2(f, QStringLiteral("10"));
        EXPECT_TRUE(lineas().isEmpty());
        // A refused posting keeps the amount, shown with two decimals, so the cashier can try
        // again; a posted one empties the box.
        EXPECT_EQ(f.Texto(IMPORTE), "10,00");
    });
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(SalidasDeCaja, AnotherServerErrorIsShownAndTheFormKeepsTheData)
{
    // Without the control table the posting fails for a reason other than a duplicate number. The
    // form still opens and proposes its number.
    ASSERT_EQ(otraTerminal(QStringLiteral("DROP TABLE V_MV_CTROL_CPTE")), QString());
    abre([&](FrmSalidaCaja& f) {
        dialogos().expectMsgBox(contains(QStringLiteral("V_MV_CTROL_CPTE")), mr::OK, "KQ - Aviso al Usuario",
                                mb::Critical);
        // The apostrophe checks that the text is still in the box, unchanged, after the failed
        // posting.
        f.PonTexto(OBSERVACIONES, QStringLiteral("Pago a D'Angelo"));
        importeYF2(f, QStringLiteral("10"));
        EXPECT_TRUE(lineas().isEmpty());
        EXPECT_EQ(f.Texto(IMPORTE), "10,00");
        EXPECT_EQ(f.Texto(OBSERVACIONES), "Pago a D'Angelo");
        EXPECT_EQ(f.Texto(NUMERO), "00000001");
    });
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(SalidasDeCaja, ADateOutsideTheOperatingRangeIsRefusedOnLoading)
{
    configura(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("30/11/2026"));
    // Expected before the form is opened, because the date is checked while the form loads, ahead
    // of the work passed to abre. The form opens all the same, with its validation error set.
    dialogos().expectMsgBox("La fecha ingresada no respeta los rangos informados en la configuración", mr::OK,
                            "KQ - Aviso al Usuario", mb::Critical);
    abre([&](FrmSalidaCaja& f) { EXPECT_TRUE(f.errorValidacion()); });
    EXPECT_TRUE(dialogos().allConsumed());
}

} // namespace
