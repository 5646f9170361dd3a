// A value a grid cell's check refuses, typed on the real window by keys and by
// mouse: once the refusal's box is gone and the window is back at the front,
// the cell is either still open on the refused text, with the focus, for the
// cashier to correct, or shows the value the line charges; leaving it by any
// other road (a click elsewhere, F2 and the totals screen left by Escape,
// another window in front, F2 through the save) shows that value. The line,
// the TOTAL and the stored voucher stay at the value before, as the cell then
// shows, and a stored save asks nothing more.

#include "venta_completa_fixture.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "sales/venta/edicion_venta.h"
#include "support/comprobante_guardado.h"
#include "support/ventana_consulta_muda.h"
#include "lookup/ventana_consulta.h"
#include "voucher/consultas_comprobantes.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

using comuntest::contains;
using platform::Currency;
namespace mr = platform::ui::mr;
namespace CA = ColArticulos;
namespace CT = ColTareas;

// The list of pending delivery notes, the cashier picking the demo's note
// with the installation task.
class NotaConTarea : public DialogoConsultaComprobantes {
public:
    void MostrarModal() override
    {
        NroComprobante = QStringLiteral("000100000911R");
        IdComplemento = QStringLiteral("0");
    }
};

// How the cashier leaves what was typed in the cell.
enum class Salida {
    Enter,         // Enter: the cell's check runs
    ClickCodigo,   // a click on the code box above the grid
    ClickCelda,    // a click on another cell of the same line
    Ninguna,       // nothing: the cell stays open on what was typed
};

// What comes next, with the cell still open (its value refused, or never
// confirmed).
enum class Luego {
    Nada,          // the refusal's box closes and the window is back in front
    F2YEscape,     // F2, and the totals screen left by Escape
    OtraVentana,   // another window comes in front, then goes
};

struct CasoCelda {
    int col;
    const char* tecleado;
    Salida salida;
    const char* rechazo;   // part of the box's text; empty: no box; "*": whatever it says
    Luego luego = Luego::Nada;
};

class CeldaRechazada : public ventacompletatest::VentaCompletaBase {
protected:
    void SetUp() override
    {
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        f = cargaVentanaDeVentas();
        f->ChkCodigoBarra->setChecked(false);
        f->resize(1024, 768);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        ASSERT_TRUE(f->cpte.mHabilitaGridTPV) << "the demo shop edits the grid's cells";
        dialogos().clearShown();
    }

    QWidget* foco() const { return QApplication::focusWidget() ? QApplication::focusWidget() : f.get(); }
    Currency valorDe(const QString& t) const
    {
        return sesion->gObjUtil().ValorMoneda(QString(t).remove(u'.').remove(u'$').trimmed());
    }
    Currency total() const { return valorDe(f->LblTotal->text()); }

    // The message box closing: another window had the front, and the sales
    // window gets it back, as a real box leaves it.
    void vuelveAlFrente()
    {
        QWidget otra;
        otra.resize(200, 100);
        otra.show();
        otra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
        otra.close();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QApplication::processEvents();
    }

    // Customer 1103010 on an invoice, its delivery note loaded (F8): two
    // paints and the installation task of 1:30; the services tab in front.
    void notaConTarea()
    {
        ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
        ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
        f->DialogoComprobantes = [] { return std::unique_ptr<DialogoConsultaComprobantes>(new NotaConTarea); };
        f->Form_KeyDown(119, 0);   // F8
        QApplication::processEvents();
        ASSERT_EQ(f->MSFlexGrid1.TextMatrix(1, CT::Codigo).trimmed(), QStringLiteral("71")) << vistos();
        ASSERT_TRUE(f->SSTab1->isTabVisible(0));
        f->SSTab1->setCurrentIndex(0);
        QApplication::processEvents();
        dialogos().clearShown();
    }

    // The rice by its code in the code box, one unit.
    void arroz()
    {
        f->TxtAux1Caja->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f->TxtAux1Caja, QStringLiteral("104"));
        QTest::keyClick(f->TxtAux1Caja, Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyClick(foco(), Qt::Key_Return);   // its price as proposed
        QApplication::processEvents();
        ASSERT_EQ(f->MSFlexGrid2.TextMatrix(1, CA::Codigo).trimmed(), QStringLiteral("104")) << vistos();
        f->SSTab1->setCurrentIndex(1);
        QApplication::processEvents();
        dialogos().clearShown();
    }

    // A click on the cell, what is typed there, and the way out.
    void escribeEnCelda(platform::FlexGridView* vista, QLineEdit* editor, int fila, int col, const QString& texto,
                        Salida salida, int otraCol)
    {
        const QRect celda = vista->visualRect(vista->model()->index(fila, col));
        ASSERT_TRUE(celda.isValid());
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
        QApplication::processEvents();
        for (const QChar c : texto)
            QTest::keyClicks(foco(), QString(c));
        ASSERT_TRUE(editor->isVisible()) << "the cell's editor did not open";
        ASSERT_EQ(editor->text(), texto);
        switch (salida) {
        case Salida::Enter: QTest::keyClick(foco(), Qt::Key_Return); break;
        case Salida::ClickCodigo:
            QTest::mouseClick(f->TxtAux1Caja, Qt::LeftButton, {}, f->TxtAux1Caja->rect().center());
            break;
        case Salida::ClickCelda: {
            const QRect otra = vista->visualRect(vista->model()->index(fila, otraCol));
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, otra.center());
            break;
        }
        case Salida::Ninguna: break;
        }
        QApplication::processEvents();
    }

    // After the way out (and the refusal's box, when there was one): the cell
    // open on the text typed with the focus, to be corrected, which a click
    // on the code box then drops; or closed. Either way it then reads `antes`.
    void enReposo(QLineEdit* editor, const platform::FlexGridModel& g, int fila, int col, const QString& tecleado,
                  const QString& antes)
    {
        if (editor->isVisible()) {
            EXPECT_EQ(QApplication::focusWidget(), editor) << "an open cell without the focus reads as at rest";
            EXPECT_EQ(editor->text(), tecleado);
            QTest::mouseClick(f->TxtAux1Caja, Qt::LeftButton, {}, f->TxtAux1Caja->rect().center());
            QApplication::processEvents();
        }
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(g.TextMatrix(fila, col), antes);
    }

    // F2 over the open cell: the totals screen proposes the TOTAL the lines
    // charge, and Escape leaves it; the window is back in front.
    void f2YEscape(const Currency& propuestoEsperado)
    {
        Currency propuesto;
        bool mostrada = false;
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
            auto& p = totalesALaVista(d);
            mostrada = true;
            const QString rotulo = p.LBLTOTAL->text();   // "Total :   <amount>"
            propuesto = valorDe(rotulo.mid(rotulo.lastIndexOf(u':') + 1));
            ventacompletatest::pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_Escape);
            return int(QDialog::Rejected);
        });
        QTest::keyClick(foco(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_TRUE(dialogos().allConsumed()) << vistos();
        dialogos().dropExpectations();
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(propuesto, propuestoEsperado);
        EXPECT_NE(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QApplication::processEvents();
    }

    // Another window in front of the open cell: while it is there the cell
    // already reads what the line charges (an open cell without the focus
    // would show the typed text in the resting colours), and once the sales
    // window is back the cashier goes on from the code box.
    void otraVentanaDelante(QLineEdit* editor, const platform::FlexGridModel& g, int col, const QString& antes)
    {
        QWidget otra;
        otra.resize(200, 100);
        otra.show();
        otra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
        QApplication::processEvents();
        EXPECT_FALSE(editor->isVisible()) << "an open cell without the focus reads as at rest";
        EXPECT_EQ(g.TextMatrix(1, col), antes);
        otra.close();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QApplication::processEvents();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    }

    // Each case typed in line 1 of the grid shown by `vista`, left its way;
    // then the cell, the line's total (column `colTotal`) and the TOTAL as
    // they were. `antesDeCadaCaso` runs before each.
    template <std::size_t N>
    void recorre(const CasoCelda (&casos)[N], const std::function<void()>& antesDeCadaCaso,
                 platform::FlexGridView* vista, QLineEdit* editor, platform::FlexGridModel& g, int colTotal, int otraCol)
    {
        const QString linea = g.TextMatrix(1, colTotal);
        const Currency antes = total();
        for (const CasoCelda& c : casos) {
            SCOPED_TRACE(c.col);
            SCOPED_TRACE(c.tecleado);
            SCOPED_TRACE(int(c.salida));
            antesDeCadaCaso();
            QApplication::processEvents();
            const QString celda = g.TextMatrix(1, c.col);
            if (*c.rechazo)
                dialogos().expectMsgBox(QLatin1String(c.rechazo) == QLatin1String("*")
                                            ? testsupport::TextMatcher::any()
                                            : contains(QString::fromUtf8(c.rechazo)),
                                        mr::OK);
            ASSERT_NO_FATAL_FAILURE(
                escribeEnCelda(vista, editor, 1, c.col, QString::fromLatin1(c.tecleado), c.salida, otraCol));
            EXPECT_TRUE(dialogos().allConsumed()) << vistos();
            dialogos().dropExpectations();
            switch (c.luego) {
            case Luego::Nada:
                if (*c.rechazo) {
                    ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());
                }
                enReposo(editor, g, 1, c.col, QString::fromLatin1(c.tecleado), celda);
                break;
            case Luego::F2YEscape:
                ASSERT_TRUE(editor->isVisible()) << "the cell is open as F2 comes";
                ASSERT_NO_FATAL_FAILURE(f2YEscape(antes));
                EXPECT_FALSE(editor->isVisible()) << "the cell is still open on " << editor->text().toStdString();
                EXPECT_EQ(g.TextMatrix(1, c.col), celda);
                break;
            case Luego::OtraVentana:
                ASSERT_TRUE(editor->isVisible()) << "the cell is open as the other window comes";
                ASSERT_NO_FATAL_FAILURE(otraVentanaDelante(editor, g, c.col, celda));
                break;
            }
            EXPECT_EQ(g.TextMatrix(1, colTotal), linea);
            EXPECT_EQ(total(), antes);
        }
    }

    // F2 through the totals screen, taking what it proposes; the stored
    // voucher, checked against the TOTAL the cashier saw. Nothing but the
    // totals screen comes up: the window resets once and asks nothing about
    // the voucher it stored.
    pdv::test::ComprobanteGuardado f2YGuardado()
    {
        dialogos().clearShown();
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) { return tomaLoPropuesto(d); });
        const Currency visto = total();
        QTest::keyClick(foco(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        EXPECT_EQ(dialogos().shown().size(), 1u) << vistos();
        EXPECT_TRUE(dialogos().allConsumed()) << vistos();
        EXPECT_EQ(total(), Currency()) << "the next voucher starts empty";
        pdv::test::ComprobanteGuardado guardado
            = pdv::test::LeeComprobanteGuardado(gDB().gCnn, f->venta->ultimoTipo(), f->venta->ultimoComprobante());
        EXPECT_TRUE(guardado.existe) << vistos();
        pdv::test::LoMostrado lo;
        lo.total = visto;
        const QStringList faltas = pdv::test::FaltasDelComprobante(guardado, lo);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n"
                                      << pdv::test::Describe(guardado).toStdString();
        return guardado;
    }

    std::unique_ptr<FrmMvVentas> f;
};

// The task's code and time: refused by their checks (Enter) or left by the
// mouse, the cells read the task and the 1:30 the line, the TOTAL and the
// save charge.
TEST_F(CeldaRechazada, ATasksTimeAtRestIsTheTimeTheLineCharges)
{
    ASSERT_NO_FATAL_FAILURE(notaConTarea());
    platform::FlexGridModel& g = f->MSFlexGrid1;
    const QString hora = g.TextMatrix(1, CT::Cantidad);
    ASSERT_EQ(ModGlobal::ConvierteHora(hora, QString(), QString(), true).toDouble(), 90.0) << hora.toStdString();
    const Currency antes = total();
    ASSERT_GT(antes, Currency());

    const CasoCelda casos[] = {
        {CT::Cantidad, "1,2,5", Salida::Enter, "Debe ingresar un valor numerico"},
        {CT::Cantidad, "0", Salida::Enter, "La cantidad de horas debe ser mayor a cero"},
        {CT::Cantidad, "3", Salida::ClickCodigo, ""},
        {CT::Cantidad, "3", Salida::ClickCelda, ""},
        // A code the task master lacks, typed over the task's: the line keeps its task.
        {CT::Codigo, "99", Salida::Enter, "El Código Informado no es correcto"},
        // The refused time, or one typed and never confirmed, left by F2 and
        // the totals screen's Escape, or by another window in front.
        {CT::Cantidad, "1,2,5", Salida::Enter, "Debe ingresar un valor numerico", Luego::F2YEscape},
        {CT::Cantidad, "1,2,5", Salida::Enter, "Debe ingresar un valor numerico", Luego::OtraVentana},
        {CT::Cantidad, "3", Salida::Ninguna, "", Luego::F2YEscape},
        {CT::Cantidad, "3", Salida::Ninguna, "", Luego::OtraVentana},
    };
    const auto servicios = [this] { f->SSTab1->setCurrentIndex(0); };
    ASSERT_NO_FATAL_FAILURE(recorre(casos, servicios, f->vistaGrilla1, f->TxtEdit, g, CT::Total, CT::Importe));
    EXPECT_EQ(g.TextMatrix(1, CT::Cantidad), hora);

    // The cashier's whole road: the refused time, F2 and Escape back, then
    // F2 through the save.
    servicios();
    QApplication::processEvents();
    dialogos().expectMsgBox(contains(QStringLiteral("Debe ingresar un valor numerico")), mr::OK);
    ASSERT_NO_FATAL_FAILURE(
        escribeEnCelda(f->vistaGrilla1, f->TxtEdit, 1, CT::Cantidad, QStringLiteral("1,2,5"), Salida::Enter, CT::Importe));
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    ASSERT_TRUE(f->TxtEdit->isVisible());
    ASSERT_NO_FATAL_FAILURE(f2YEscape(antes));
    EXPECT_EQ(g.TextMatrix(1, CT::Cantidad), hora);
    const pdv::test::ComprobanteGuardado guardado = f2YGuardado();
    EXPECT_EQ(guardado.importe, antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT Horas FROM V_MV_CPTETAREAS WHERE LTRIM(TC) = '") + f->venta->ultimoTipo().trimmed()
                    + QStringLiteral("' AND IdComprobante = '") + f->venta->ultimoComprobante() + QStringLiteral("'"))
                  .toDouble(),
              90.0);
}

// Tab in an open cell goes on in the grid's order as Enter does, Shift+Tab
// withdraws the value as Esc does, and Tab on the grid goes to the code box:
// never to a header box whose selected text the next key would replace.
TEST_F(CeldaRechazada, TabFromAGridCellFollowsTheGridsOrderNeverIntoAHeaderBox)
{
    ASSERT_NO_FATAL_FAILURE(notaConTarea());
    platform::FlexGridModel& g = f->MSFlexGrid1;
    const QString hora = g.TextMatrix(1, CT::Cantidad);
    const auto enEncabezado = [this] {
        for (QLineEdit* c : f->txtfields)
            if (c && c == QApplication::focusWidget())
                return true;
        return false;
    };

    ASSERT_NO_FATAL_FAILURE(
        escribeEnCelda(f->vistaGrilla1, f->TxtEdit, 1, CT::Cantidad, QStringLiteral("9"), Salida::Ninguna, CT::Importe));
    QTest::keyClick(foco(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_FALSE(f->TxtEdit->isVisible());
    EXPECT_EQ(g.TextMatrix(1, CT::Cantidad), hora);
    EXPECT_FALSE(enEncabezado());

    ASSERT_NO_FATAL_FAILURE(
        escribeEnCelda(f->vistaGrilla1, f->TxtEdit, 1, CT::Cantidad, QStringLiteral("2"), Salida::Ninguna, CT::Importe));
    QTest::keyClick(foco(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
    EXPECT_FALSE(f->TxtEdit->isVisible());
    EXPECT_EQ(ModGlobal::ConvierteHora(g.TextMatrix(1, CT::Cantidad), QString(), QString(), true).toDouble(), 120.0);
    EXPECT_EQ(valorDe(g.TextMatrix(1, CT::Total)), Currency::fromInt(200));
    EXPECT_FALSE(enEncabezado());

    f->vistaGrilla1->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(f->vistaGrilla1, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
}

// The window closing a header box that holds the focus (the reset after a
// save closes the customer box) hands the focus on as Tab would; the box is
// not left by the cashier and is not checked again: no question about the
// customer comes up over the window.
TEST_F(CeldaRechazada, AHeaderBoxTheWindowClosesUnderTheFocusIsNotCheckedAsLeft)
{
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    QApplication::processEvents();
    // The lists the sale would open (the sale condition's among them), counted.
    struct Lista : testsupport::VentanaConsultaMuda {
        explicit Lista(QStringList& t) : titulos(t) {}
        void PoneTitulo(const QString& t) override { titulos << t; }
        QStringList& titulos;
    };
    QStringList listas;
    sesion->objeto<FabricaVentanasConsulta>().Lista = [&listas] { return std::make_unique<Lista>(listas); };
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_NE(cuenta, nullptr);
    cuenta->setEnabled(true);
    cuenta->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), cuenta);
    dialogos().clearShown();
    cuenta->setEnabled(false);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), cuenta);
    EXPECT_TRUE(listas.isEmpty()) << listas.join(u',').toStdString();
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
    EXPECT_EQ(cuenta->text().trimmed(), QStringLiteral("1103010"));
    sesion->objeto<FabricaVentanasConsulta>().Lista = nullptr;
}

// The article's quantity, then every other checked cell of its line: a value
// refused (Enter) or left by the mouse leaves the cell, the line and the TOTAL
// as they were, and F2 stores the line as the cell shows it.
TEST_F(CeldaRechazada, AnArticlesCellsAtRestShowWhatTheLineCharges)
{
    ASSERT_NO_FATAL_FAILURE(arroz());
    platform::FlexGridModel& g = f->MSFlexGrid2;
    const Currency antes = total();
    ASSERT_GT(antes, Currency());

    const CasoCelda casos[] = {
        {CA::Cantidad, ",", Salida::Enter, "Debe ingresar un valor numerico"},
        {CA::Cantidad, "1234567890123", Salida::Enter, "Cantidad Incorrecta!"},
        {CA::Cantidad, "3", Salida::ClickCodigo, ""},
        {CA::Cantidad, "3", Salida::ClickCelda, ""},
        {CA::Importe, ",", Salida::Enter, "Precio Incorrecto!"},
        {CA::Importe, "5", Salida::ClickCodigo, ""},
        {CA::PorcDto, "150", Salida::Enter, "No se puede ingresar un descuento mayor al"},
        {CA::PorcDto, ",", Salida::Enter, "Debe ingresar un valor numerico"},
        {CA::Unidad, "ZZ", Salida::Enter, "La Unidad informada no existe!!!"},
        {CA::Deposito, "99", Salida::Enter, "*"},
        {CA::Lista, "999", Salida::Enter, "La Lista de precios informada no existe!!!"},
        {CA::Cantidad, ",", Salida::Enter, "Debe ingresar un valor numerico", Luego::F2YEscape},
        {CA::Cantidad, "3", Salida::Ninguna, "", Luego::F2YEscape},
        {CA::Importe, ",", Salida::Enter, "Precio Incorrecto!", Luego::OtraVentana},
        {CA::Importe, "5", Salida::Ninguna, "", Luego::OtraVentana},
    };
    // The demo hides the line's list, deposit and discount (and the window
    // lays its widths out again as it comes to the front); a shop that shows
    // them edits them in place as well.
    const auto muestraOcultas = [&g] {
        for (const int col : {CA::Lista, CA::Deposito, CA::PorcDto})
            g.setColWidth(col, 900);
    };
    ASSERT_NO_FATAL_FAILURE(recorre(casos, muestraOcultas, f->vistaGrilla2, f->txtEdit2, g, CA::TotalVisible, CA::Descripcion));

    // F2 through the save with a quantity typed and never confirmed.
    ASSERT_NO_FATAL_FAILURE(
        escribeEnCelda(f->vistaGrilla2, f->txtEdit2, 1, CA::Cantidad, QStringLiteral("7"), Salida::Ninguna, CA::Descripcion));
    const pdv::test::ComprobanteGuardado guardado = f2YGuardado();
    EXPECT_EQ(guardado.importe, antes);
    ASSERT_EQ(guardado.lineas.size(), 1u) << pdv::test::Describe(guardado).toStdString();
    EXPECT_DOUBLE_EQ(guardado.lineas[0].cantidad, 1.0);
}

// An other concept's amount that is no number, refused at Enter, is not kept
// in its cell when the window gets the front back or the cashier clicks
// elsewhere; a number left there by the mouse is.
TEST_F(CeldaRechazada, AnOtherConceptsAmountRefusedIsNotKeptInItsCell)
{
    ASSERT_NO_FATAL_FAILURE(arroz());
    ASSERT_TRUE(f->venta->agregaOtroConcepto(QString(), QStringLiteral("FLETE"), QStringLiteral("100")));
    // Entry turned on again lays the tabs out: the line brings its own.
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).activaDetalle(true));
    QApplication::processEvents();
    ASSERT_TRUE(f->SSTab1->isTabVisible(2));
    f->SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    platform::FlexGridModel& g = f->MSFlexGrid3;
    const QString importe = g.TextMatrix(1, ColOtros::ImporteSinIva);
    ASSERT_EQ(valorDe(importe), Currency::fromInt(100));
    const Currency antes = total();

    dialogos().expectMsgBox(contains(QStringLiteral("Debe ingresar un valor numerico")), mr::OK);
    ASSERT_NO_FATAL_FAILURE(escribeEnCelda(f->vistaGrilla3, f->txtEdit3, 1, ColOtros::ImporteSinIva,
                                           QStringLiteral(","), Salida::Enter, ColOtros::Detalle));
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    ASSERT_NO_FATAL_FAILURE(vuelveAlFrente());
    enReposo(f->txtEdit3, g, 1, ColOtros::ImporteSinIva, QStringLiteral(","), importe);
    EXPECT_EQ(total(), antes);

    ASSERT_NO_FATAL_FAILURE(escribeEnCelda(f->vistaGrilla3, f->txtEdit3, 1, ColOtros::ImporteSinIva,
                                           QStringLiteral("50"), Salida::ClickCodigo, ColOtros::Detalle));
    EXPECT_FALSE(f->txtEdit3->isVisible());
    EXPECT_EQ(valorDe(g.TextMatrix(1, ColOtros::ImporteSinIva)), Currency::fromInt(50));
}

} // namespace
