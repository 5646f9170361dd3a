// The article grid by keyboard on the demo shop: typing opens the cell editor,
// Enter validates and moves on, Esc abandons, and the grid's own keys act on
// whole lines; then the lookup command (F5) with a scripted lookup window.

#include "sales/forms/frm_mv_ventas.h"

#include "common/columnas_grillas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/ventanas_guionadas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "sales/venta/arranque_venta.h"
#include "session/configuracion_tienda.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

// A key pressed and released on a widget, through the application's filters.
void tecla(QWidget* w, int key, const QString& texto = {})
{
    // Both events go through sendEvent, so they are handled before the function returns and the
    // order press, release is certain.
    QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &r);
}

// Qt key codes for letters are the uppercase characters, so 'a' is sent as key 0x41 with the text
// "a"; digits are the same in both. An empty text sends nothing.
void teclas(QWidget* w, const QString& texto)
{
    for (const QChar c : texto)
        tecla(w, c.toUpper().unicode(), QString(c));
}

// Keyboard focus needs an active window, and activation arrives later as an event. Events are
// pumped in turns of up to 50 ms until the window is active or 30 seconds have gone; the result
// tells which.
bool esperaActiva(QWidget* w)
{
    QElapsedTimer t;
    t.start();
    w->activateWindow();
    while (!w->isActiveWindow() && t.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return w->isActiveWindow();
}

// Each test opens its own window with abre, types through escribe and reads the cells back from
// the grid's model. The settings are written in the constructor so that they are in place before
// the window loads.
class EditorGrilla : public ventastest::TiendaDemoVentas {
protected:
    EditorGrilla()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("SI"));
        configura(QStringLiteral("VentasModificaPrecio"), QStringLiteral("SI"));
        ventanas.instala(*sesion);
    }

    // Leaves the window active, with a customer already validated, the second tab page in front
    // and the grid focused on its first line's first column. Tests rely on that position when they
    // call escribe straight away.
    std::unique_ptr<FrmMvVentas> abre()
    {
        auto f = cargaVentanaDeVentas();
        // "sa" has no user row: the sale's grids grant every editing right.
        EXPECT_TRUE(ventas::ArranqueVenta(*f->venta).usuario().modificaPrecio);
        EXPECT_TRUE(ventas::ArranqueVenta(*f->venta).usuario().descuentos);
        f->ChkCodigoBarra->setChecked(false);
        // The header's first-activation check of the account is not what
        // these tests are about.
        f->mPrimeraActivacion = false;
        // The window waits for its voucher: the cashier enters the customer.
        if (QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"))) {
            cuenta->setText(QStringLiteral("1103001"));
            // The account is validated by a direct call, with no key press, so the window needs
            // neither focus nor to be shown yet.
            EXPECT_TRUE(f->CampoValida(cuenta));
        }
        f->show();
        EXPECT_TRUE(esperaActiva(f.get()));
        f->SSTab1->setCurrentIndex(1);
        f->MSFlexGrid2.setCurrentCell(1, 0);
        f->vistaGrilla2->setFocus();
        QApplication::processEvents();
        return f;
    }

    // Types a value on the grid's current cell: the first key opens the
    // editor, the rest goes into it, Enter confirms.
    static void escribe(FrmMvVentas& f, const QString& texto, Qt::Key fin = Qt::Key_Return)
    {
        // For "150" the grid gets "1" and the editor gets "50" and the closing key. With a single
        // character such as "3" the editor gets only the closing key.
        teclas(f.vistaGrilla2, texto.left(1));
        teclas(f.txtEdit2, texto.mid(1));
        tecla(f.txtEdit2, fin);
        QApplication::processEvents();
    }

    // Amounts are compared as Currency, so a cell's decimals or separators don't matter.
    static platform::Currency valor(const QString& t) { return Session::actual().gObjUtil().ValorMoneda(t); }

    consultatest::VentanasGuionadas ventanas;
};

// With the price right the cursor goes from code to quantity to price and then to a new line;
// without it the price column is skipped.
TEST_F(EditorGrilla, CodeQuantityPriceAndTheNextLineByKeyboard)
{
    auto f = abre();
    platform::FlexGridModel& g = f->MSFlexGrid2;

    escribe(*f, QStringLiteral("101"));
    ASSERT_FALSE(g.TextMatrix(1, ColArticulos::Codigo).trimmed().isEmpty()) << dialogos().shown().size();
    EXPECT_EQ(g.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("101"));
    EXPECT_FALSE(g.TextMatrix(1, ColArticulos::Descripcion).trimmed().isEmpty());
    EXPECT_FALSE(f->txtEdit2->isVisible());
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), ColArticulos::Cantidad);

    escribe(*f, QStringLiteral("3"));
    EXPECT_EQ(valor(g.TextMatrix(1, ColArticulos::Cantidad)), platform::Currency::fromInt(3));
    EXPECT_EQ(g.Col(), ColArticulos::Importe);

    escribe(*f, QStringLiteral("150"));
    EXPECT_EQ(valor(g.TextMatrix(1, ColArticulos::Importe)), platform::Currency::fromInt(150));
    // Row 0 is the heading, row 1 the finished line and row 2 the empty one opened by confirming
    // the price.
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), ColArticulos::Codigo);

    // Without the price right the quantity leads to the next line: the
    // cashier's row takes it away, read by the sale.
    sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
    // The window is already open, so the change of user takes effect through this call; the
    // assertion below makes sure it did before the typing goes on.
    f->DatosUsuario();
    ASSERT_FALSE(ventas::ArranqueVenta(*f->venta).usuario().modificaPrecio);
    escribe(*f, QStringLiteral("102"));
    ASSERT_EQ(g.Col(), ColArticulos::Cantidad);
    escribe(*f, QStringLiteral("2"));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), ColArticulos::Codigo);

    // Esc leaves the cell as it was.
    g.setCurrentCell(1, ColArticulos::Cantidad);
    f->vistaGrilla2->setFocus();
    // The line still holds the 3 entered at the start, so a 9 that got through would show.
    escribe(*f, QStringLiteral("9"), Qt::Key_Escape);
    EXPECT_EQ(valor(g.TextMatrix(1, ColArticulos::Cantidad)), platform::Currency::fromInt(3));
    EXPECT_FALSE(f->txtEdit2->isVisible());
    EXPECT_EQ(g.Row(), 1);
    EXPECT_TRUE(dialogos().allConsumed());
}

// A weight no scale weighs is asked in the quantity cell as the code box asks
// it: No leaves the line's weight as it was, Yes takes the one typed.
TEST_F(EditorGrilla, AWeightTypedInAWeighedLinesQuantityCellIsAskedAsTheCodeBoxAsksIt)
{
    auto f = abre();
    platform::FlexGridModel& g = f->MSFlexGrid2;
    // The weight goes before the asterisk and the code after it, with a decimal comma: 0,750 gives
    // a quantity of 0.75.
    escribe(*f, QStringLiteral("0,750*00501"));
    ASSERT_EQ(g.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("00501"));
    ASSERT_EQ(valor(g.TextMatrix(1, ColArticulos::Cantidad)), platform::Currency::fromDouble(0.75));
    ASSERT_TRUE(dialogos().allConsumed());

    // No has to come first: it must leave the 0.75 of the line as entered, while Yes changes it to
    // 5010.75 for good.
    for (const int respuesta : {int(mr::No), int(mr::Yes)}) {
        SCOPED_TRACE(respuesta == mr::Yes ? "Yes" : "No");
        dialogos().clearShown();
        dialogos().expectMsgBox(contains(QStringLiteral("¿Confirma la cantidad?")), respuesta, QStringLiteral("AVISO AL OPERADOR"));
        g.setCurrentCell(1, ColArticulos::Cantidad);
        f->vistaGrilla2->setFocus();
        escribe(*f, QStringLiteral("5010,75"));
        // An editor still open after the answer is closed with Esc, so the next pass starts from
        // the grid again.
        if (f->txtEdit2->isVisible())
            tecla(f->txtEdit2, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(dialogos().allConsumed());
        // Exactly one box per pass: closing the editor must not ask the question a second time.
        EXPECT_EQ(dialogos().shown().size(), 1u);
        EXPECT_EQ(valor(g.TextMatrix(1, ColArticulos::Cantidad)),
                  platform::Currency::fromDouble(respuesta == mr::Yes ? 5010.75 : 0.75));
    }
}

// The cursor skips quantity and price, so two codes in a row fill rows 1 and 2 and leave it on row
// 3.
TEST_F(EditorGrilla, BarcodeModeGoesToTheNextLineAfterEachCode)
{
    auto f = abre();
    f->ChkCodigoBarra->setChecked(true);
    platform::FlexGridModel& g = f->MSFlexGrid2;
    escribe(*f, QStringLiteral("101"));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), ColArticulos::Codigo);
    escribe(*f, QStringLiteral("102"));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.TextMatrix(2, ColArticulos::Codigo).trimmed(), QStringLiteral("102"));
}

TEST_F(EditorGrilla, GridKeysDeleteInsertAndEnd)
{
    // Removes the shop's own line limits, so the row inserted further down is the only one that
    // can apply.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
    auto f = abre();
    platform::FlexGridModel& g = f->MSFlexGrid2;
    // Written straight into the model, without the editor and its validation.
    g.setTextMatrix(1, ColArticulos::Codigo, QStringLiteral("101"));
    g.setTextMatrix(1, ColArticulos::Cantidad, QStringLiteral("4"));

    // Delete on the only line empties it.
    tecla(f->vistaGrilla2, Qt::Key_Delete);
    // The heading and one blank line remain: the last line is emptied, not removed.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_TRUE(g.TextMatrix(1, ColArticulos::Codigo).isEmpty());
    EXPECT_TRUE(g.TextMatrix(1, ColArticulos::Cantidad).isEmpty());

    // Insert over the configured limit shows the message and adds nothing.
    const QString tc = f->FNTC().trimmed();
    const QString letra = f->caja(QStringLiteral("LETRA"))->text().trimmed();
    // The limit is stored under the type and letter the window shows at this moment, so it applies
    // to this voucher. It allows 1 line, and the grid already has one.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('%1', '%2', 1)")
                .arg(tc, letra));
    g.setTextMatrix(1, ColArticulos::Codigo, QStringLiteral("101"));
    dialogos().expectMsgBox(contains(QStringLiteral("autorizadas en Confuiguración de Comprobantes 1")), mr::OK,
                            QStringLiteral("Aviso al Operador!!!"));
    tecla(f->vistaGrilla2, Qt::Key_Insert);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_TRUE(dialogos().allConsumed());

    // End leaves the grid.
    f->vistaGrilla2->setFocus();
    QApplication::processEvents();
    // Without this check the last expectation would also pass if the grid had never had the focus.
    ASSERT_EQ(QApplication::focusWidget(), f->vistaGrilla2);
    tecla(f->vistaGrilla2, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), f->vistaGrilla2);
}

TEST_F(EditorGrilla, TheOtherConceptDescriptionStopsAtTheColumnWidthButBackspaceShortensIt)
{
    configura(QStringLiteral("AcotaLargoOCenFC"), QStringLiteral("SI"));
    auto f = abre();
    ASSERT_TRUE(f->cpte.mAcotaLargoOCenFC);
    f->MSFlexGrid3.setCurrentCell(1, ColOtros::Detalle);
    f->txtEdit3->setText(QString(400, QLatin1Char('W')));
    // Confirms that 400 letters really fill the column, whatever font is in use; otherwise the
    // refusal below would prove nothing.
    ASSERT_GE(f->TextWidth(f->txtEdit3->text()), f->MSFlexGrid3.ColWidth(ColOtros::Detalle));
    int k = 'A';
    // The key is passed by reference and comes back as 0 when it is refused. Backspace (8) must
    // come back unchanged on the same full text, and 'A' must pass again once the text is a single
    // W.
    f->TxtEdit_KeyPress(f->txtEdit3, k);
    EXPECT_EQ(k, 0);
    k = 8;
    f->TxtEdit_KeyPress(f->txtEdit3, k);
    EXPECT_EQ(k, 8);
    f->txtEdit3->setText(QStringLiteral("W"));
    k = 'A';
    f->TxtEdit_KeyPress(f->txtEdit3, k);
    EXPECT_EQ(k, 'A');
}

TEST_F(EditorGrilla, F5StandardSearchEntersTheChosenArticle)
{
    auto f = abre();
    // Runs as the user when the lookup window opens, and so must be set before F5.
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) { l.acepta(QStringLiteral("103")); };
    f->cpte.pantalla.TBarTipoConsultaTag = QStringLiteral("NM");
    // The cell editor already counts as the active editor although no cell is being edited; the
    // lookup starts from there.
    ASSERT_EQ(f->mEditorActivo, f->txtEdit2);
    // F5 as the form receives it: a Windows key code.
    f->Form_KeyDown(116, 0);
    QApplication::processEvents();
    platform::FlexGridModel& g = f->MSFlexGrid2;
    ASSERT_FALSE(ventanas.listas.empty());
    EXPECT_EQ(g.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("103"));
    // The line was validated: the article's description and quantity are in.
    EXPECT_FALSE(g.TextMatrix(1, ColArticulos::Descripcion).trimmed().isEmpty());
    EXPECT_FALSE(g.TextMatrix(1, ColArticulos::Cantidad).trimmed().isEmpty());
    EXPECT_FALSE(f->txtEdit2->isVisible());
}

TEST_F(EditorGrilla, F5MultipleSelectionEntersEachArticleWithItsQuantity)
{
    auto f = abre();
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) {
        // The single value stays empty and the answer goes in two parallel lists matched by
        // position: 101 with 2, 102 with 1, 103 with 5.
        l.ValorDevuelto = QString();
        l.Valores->append({QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")});
        l.Cantidades->append({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("5")});
    };
    f->cpte.pantalla.TBarTipoConsultaTag = QStringLiteral("MP");
    const std::size_t antes = ventanas.listas.size();
    f->Vendrix1_click(QStringLiteral("CONSULTAR"));
    QApplication::processEvents();
    platform::FlexGridModel& g = f->MSFlexGrid2;
    // Counted against the number before the command, so lookups from opening the window don't
    // matter and a second one here would fail.
    ASSERT_EQ(ventanas.listas.size(), antes + 1);
    EXPECT_TRUE(ventanas.listas.back().checkBoxesAlMostrar);
    const char* codigos[] = {"101", "102", "103"};
    const int cantidades[] = {2, 1, 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.TextMatrix(i + 1, ColArticulos::Codigo).trimmed(), QLatin1String(codigos[i]));
        EXPECT_EQ(valor(g.TextMatrix(i + 1, ColArticulos::Cantidad)), platform::Currency::fromInt(cantidades[i]));
    }
    // Nothing more is written after the selection.
    EXPECT_TRUE(g.TextMatrix(4, ColArticulos::Codigo).trimmed().isEmpty());
    // Both flags are down again once the lines are in, the second of them on an object reached
    // through the session rather than the window.
    EXPECT_FALSE(f->edicion.mSeleccionMultiple);
    EXPECT_FALSE(ModGlobal::gConsulta(Session::actual()).UsaCantidades);
}

TEST_F(EditorGrilla, F5OnTheAccountWritesTheCustomerBackAndValidatesIt)
{
    auto f = abre();
    sesion->configuracion().gUsaConsultaLike = false;
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_NE(cuenta, nullptr);
    // A disabled box can't take the focus, and the lookup needs the account to be the active
    // editor.
    cuenta->setEnabled(true);
    ventanas.usuarioLista = [&](consultatest::ListaGuionada& l) {
        l.acepta(QStringLiteral("1103002"));
    };
    cuenta->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(f->mEditorActivo, cuenta);
    // The typed text differs from both the customer set by abre (1103001) and the one chosen
    // (1103002), so the final value can only come from the lookup.
    cuenta->setText(QStringLiteral("1105"));
    f->CmdConsultar();
    QApplication::processEvents();
    ASSERT_FALSE(ventanas.listas.empty());
    EXPECT_EQ(cuenta->text().trimmed(), QStringLiteral("1103002"));
    // The box alone would show just the text written back; the remembered account and the
    // customer's name show that it was validated as well.
    EXPECT_EQ(f->cpte.mCuentaAnterior.trimmed(), QStringLiteral("1103002"));
    EXPECT_EQ(f->caja(QStringLiteral("NOMBRE"))->text().trimmed(), QStringLiteral("PEREZ JUAN CARLOS"));
}

} // namespace
