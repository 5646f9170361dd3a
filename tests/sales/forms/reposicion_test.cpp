// The small controls around the header and the detail: the delivery-run box,
// the customer summary, the barcode switch, the replenishment panel and the
// surcharge box that follows the user's right.

#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using comuntest::SesionComun;

// Drives the sales window's small controls straight on a bare FrmMvVentas, built afresh for each
// check on the common test session. State crosses between widgets and voucher in both directions:
// a test sets fields of cpte and calls MuestraComprobante to paint them, or clicks and types on
// the widgets and reads cpte back. Message boxes go through dialogos(), where an expected one has
// to be scripted before the key that raises it.
class Reposicion : public SesionComun {
protected:
    void tecla(QWidget* w, Qt::Key k, const QString& texto = {})
    {
        // sendEvent delivers the press straight to the widget and returns once it is handled, so
        // the effect can be checked on the next line without focus or an event loop. The text is
        // what an edit box would insert.
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Reposicion, TheReplenishmentGridHasItsTitleRowAndSevenColumns)
{
    FrmMvVentas f;
    f.InicializaGrillaReposicion();
    const std::vector<std::pair<QString, int>> esperadas{
        {QStringLiteral("Artículo"), 1250}, {QStringLiteral("Descripción"), 2000}, {QStringLiteral("Vendido"), 1000},
        {QStringLiteral("Mínimo"), 1000},   {QStringLiteral("Stock"), 1000},        {QStringLiteral("Pendiente"), 1000},
        {QStringLiteral("A Reponer"), 1000},
    };
    ASSERT_EQ(f.MSFlexGrid5.Cols(), int(esperadas.size()));
    // One row in all and one fixed row: the titles are there and no data row is.
    EXPECT_EQ(f.MSFlexGrid5.Rows(), 1);
    EXPECT_EQ(f.MSFlexGrid5.FixedRows(), 1);
    for (int c = 0; c < int(esperadas.size()); ++c) {
        EXPECT_EQ(f.MSFlexGrid5.TextMatrix(0, c), esperadas[std::size_t(c)].first) << c;
        EXPECT_EQ(f.MSFlexGrid5.ColWidth(c), esperadas[std::size_t(c)].second) << c;
    }
}

TEST_F(Reposicion, ThePanelOpensOverTheDetailClosesBackToItsButtonAndTheResetHidesTheButton)
{
    FrmMvVentas f;
    f.show();
    // isHidden looks at the widget's own hidden state, not at whether its ancestors are on screen.
    EXPECT_TRUE(f.cmdAbrirInfoRep->isHidden());
    EXPECT_TRUE(f.frmInfoRep->isHidden());
    EXPECT_EQ(f.frmInfoRep->title(), QStringLiteral("  Información de Reposición"));

    // click() works on an enabled button even while it is out of sight, so the close handler runs
    // here before the panel was ever opened.
    f.cmdCerrarInfo->click();
    EXPECT_TRUE(f.frmInfoRep->isHidden());
    EXPECT_FALSE(f.cmdAbrirInfoRep->isHidden());
    f.cmdAbrirInfoRep->click();
    EXPECT_TRUE(f.cmdAbrirInfoRep->isHidden());
    EXPECT_FALSE(f.frmInfoRep->isHidden());
    // 8580 by 1605 twips at the screen's resolution.
    const double twips = 1440.0 / f.logicalDpiX();
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so the panel measures 572 by 107 pixels; the
    // tolerance of one absorbs rounding at other resolutions.
    EXPECT_NEAR(f.frmInfoRep->width(), 8580 / twips, 1.0);
    EXPECT_NEAR(f.frmInfoRep->height(), 1605 / twips, 1.0);

    // The reset puts both away; the window paints what it left.
    f.cmdCerrarInfo->click();
    // The close just left the button showing, so only the repaint from this flag can hide it.
    f.cpte.pantalla.cmdAbrirInfoRepVisible = false;
    f.MuestraComprobante();
    EXPECT_TRUE(f.cmdAbrirInfoRep->isHidden());
    EXPECT_TRUE(f.frmInfoRep->isHidden());
}

TEST_F(Reposicion, TheBarcodeSwitchShowsTheQuickEntryFrameWhateverItsValueAndTheValidatorSeesIt)
{
    FrmMvVentas f;
    ASSERT_TRUE(f.ChkCodigoBarra);
    EXPECT_TRUE(f.ChkCodigoBarra->isChecked());   // the scanner mode when the window opens
    EXPECT_EQ(f.cpte.pantalla.ChkCodigoBarra, 1);
    // A plain widget stands in for the frame; the window is its parent and deletes it.
    f.FrmCB = new QWidget(&f);
    f.FrmCB->hide();
    f.ChkCodigoBarra->click();
    EXPECT_FALSE(f.ChkCodigoBarra->isChecked());
    EXPECT_EQ(f.cpte.pantalla.ChkCodigoBarra, 0);
    EXPECT_FALSE(f.FrmCB->isHidden());
    // Hidden again so that the second click, which turns the switch on, has to show the frame by
    // itself.
    f.FrmCB->hide();
    f.ChkCodigoBarra->click();
    EXPECT_EQ(f.cpte.pantalla.ChkCodigoBarra, 1);
    EXPECT_FALSE(f.FrmCB->isHidden());
}

TEST_F(Reposicion, NothingTypedReachesTheCustomerSummary)
{
    FrmMvVentas f;
    f.cpte.pantalla.TxtCliente = QStringLiteral("CLIENTE 42\nSAN MARTIN 100");
    f.MuestraComprobante();
    const QString antes = f.TxtCliente->toPlainText();
    EXPECT_EQ(antes, QStringLiteral("CLIENTE 42\nSAN MARTIN 100"));
    tecla(f.TxtCliente, Qt::Key_A, QStringLiteral("a"));
    tecla(f.TxtCliente, Qt::Key_Backspace, QStringLiteral("\b"));
    tecla(f.TxtCliente, Qt::Key_Delete);
    tecla(f.TxtCliente, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f.TxtCliente->toPlainText(), antes);
    // The handler takes the character by reference and sets it to zero, which swallows the key.
    int ascii = 'x';
    f.TxtCliente_KeyPress(ascii);
    EXPECT_EQ(ascii, 0);
}

TEST_F(Reposicion, TheDeliveryRunBoxValidatesOnANavigationKeyAndKeepsTheFocusOnARefusal)
{
    FrmMvVentas f;
    // The box must be visible before the focus is asked for, since Qt gives none to a hidden
    // widget.
    f.cpte.txtReparto.Visible = true;
    f.MuestraComprobante();
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    f.txtReparto->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.txtReparto);
    EXPECT_EQ(f.cpte.mControlActivo, &f.cpte.txtReparto);
    EXPECT_EQ(f.txtReparto->palette().color(QPalette::Base), QColor(0x00, 0xFF, 0xFF));

    // Without the company's VAT condition the validator refuses every field.
    tecla(f.txtReparto, Qt::Key_X, QStringLiteral("x"));   // not a navigation key: typing only
    EXPECT_TRUE(dialogos().shown().empty());
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Condición de Iva de la empresa")),
                            platform::ui::mr::OK);
    tecla(f.txtReparto, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(f.txtReparto->text(), QStringLiteral("x"));   // Enter never reaches the text
    EXPECT_EQ(QApplication::focusWidget(), f.txtReparto);

    f.cpte.mCondivaEmpresa = QStringLiteral("1");
    f.txtReparto->clear();
    tecla(f.txtReparto, Qt::Key_Return, QStringLiteral("\r"));
    // shown() still holds the earlier refusal, so a count of one means the second Enter raised no
    // box.
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_NE(QApplication::focusWidget(), f.txtReparto);
    EXPECT_EQ(f.txtReparto->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(Reposicion, TheSurchargeBoxFollowsTheUsersRightWhereANullColumnGrants)
{
    ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, V_Recargos) "
                           "VALUES ('NULOS', 'x', NULL), ('SINRECARGO', 'x', 0), ('CONRECARGO', 'x', 1)"));
    struct Caso {
        const char* usuario;
        bool habilitada;
    };
    for (const Caso& c : {Caso{"NULOS", true}, Caso{"SINRECARGO", false}, Caso{"CONRECARGO", true}}) {
        SCOPED_TRACE(c.usuario);
        FrmMvVentas f;
        // Set before DatosUsuario, which applies the rights of the logged-in user.
        sesion->gUsuarioLogeado = QLatin1String(c.usuario);
        f.DatosUsuario();
        // The layout by voucher type applies the same right, entry on or off.
        f.DetalleOn(true);
        EXPECT_EQ(f.caja(QStringLiteral("PorcRecargo"))->isEnabled(), c.habilitada);
        f.DetalleOn(false);
        EXPECT_EQ(f.caja(QStringLiteral("PorcRecargo"))->isEnabled(), c.habilitada);
    }
}

} // namespace
