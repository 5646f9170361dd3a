// The sales window bills a customer's coupon books and an invoice issued on a
// supplier's behalf: the point of sale of an invoice offers the pending books,
// the ticked books show on the other-concepts tab, and the "Recalcular" button
// over row 4 writes the consignment commission.

#include "sales/venta/edicion_venta.h"
#include "tienda_demo.h"

#include "platform/grid/widgets/flex_grid_view.h"
#include "common/columnas_grillas.h"
#include "voucher/consultas_comprobantes.h"

#include "support/ventana_consulta_muda.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

namespace mr = platform::ui::mr;
using testsupport::contains;

// Answers the coupon-book query without opening a window. It copies out the account it was opened
// with, so a test can check what the sales window asked for.
class BonosDeVentana : public DialogoConsultaBonos {
public:
    // The pointer is borrowed, not owned: the test's string has to be alive whenever the query is
    // shown.
    explicit BonosDeVentana(QString* cuenta) : cuenta_(cuenta) {}
    void MostrarModal() override
    {
        *cuenta_ = IN_Cuenta;
        // Two book numbers joined by a comma. The first test expects them to become two separate
        // lines, 100,00 in row 1 and 200,00 in row 2.
        OUT_NroComprobante = QStringLiteral("1,2");
    }

private:
    QString* cuenta_;
};

// The voucher query picking the supplier's pending credit note of the demo shop.
class NotaPendienteDeVentana : public DialogoConsultaComprobantes {
public:
    void MostrarModal() override
    {
        NroComprobante = QStringLiteral("000200000045A");
        IdComplemento = QStringLiteral("0");
    }
};

// The lookup's multiple choice ticking the insurer claims 7 and 9.
class MutualesDeVentana : public testsupport::VentanaConsultaMuda {
public:
    // Puts new empty lists in place on every call, which gives MostrarModal a valid list to append
    // to and drops earlier choices.
    void Cargar() override
    {
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
    }
    void MostrarModal() override
    {
        Cargar();
        // A lookup shown without a query yields a null list instead of an empty one, so the two
        // ticked claims come back only when the caller has set sql.
        if (sql.isEmpty())
            Valores = nullptr;
        else
            Valores->append({QStringLiteral("7"), QStringLiteral("9")});
    }
};

class OtrosConceptosVentana : public ventastest::TiendaDemoVentas {
protected:
    // The session values are set in the constructor, before a test body loads its window. The
    // business unit is padded with spaces to four characters.
    OtrosConceptosVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }
};

TEST_F(OtrosConceptosVentana, PointOfSaleOfAnInvoiceOffersTheBooksAndTheTabShowsThem)
{
    auto f = cargaVentanaDeVentas();
    QString cuenta;
    f->DialogoBonos = [&]() -> std::unique_ptr<DialogoConsultaBonos> { return std::make_unique<BonosDeVentana>(&cuenta); };
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    f->show();
    // The answer is queued before the validation because the question is raised while CampoValida
    // runs. Answering Yes is what leads on to the query for the books.
    dialogos().expectMsgBox(contains(QStringLiteral("Tiene bonos pendientes de facturar.")), mr::Yes);
    ASSERT_TRUE(f->CampoValida(f->caja(QStringLiteral("SUCURSAL"))));
    QApplication::processEvents();
    EXPECT_TRUE(dialogos().allConsumed());
    // The recorded account shows that the customer's code reached the query before it was shown.
    EXPECT_EQ(cuenta, QStringLiteral("1103010"));
    EXPECT_TRUE(f->MSFlexGrid3.TextMatrix(1, ColOtros::Detalle).startsWith(QStringLiteral("Por emision Bonos Nro 1 ")));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(1, ColOtros::ImporteSinIva), QStringLiteral("100,00"));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(2, ColOtros::ImporteSinIva), QStringLiteral("200,00"));
    // The invoice's type hides the other concepts; the books bring them forward.
    EXPECT_EQ(f->SSTab1->currentIndex(), 2);
    EXPECT_TRUE(f->vistaGrilla3->isVisible());
    EXPECT_FALSE(f->cmdRecalComision->isVisible());
}

TEST_F(OtrosConceptosVentana, CouponAndClaimButtonsBringTheirLinesForward)
{
    // Each case pairs a toolbar index with the start of the text expected in row 1: index 5 brings
    // the books, index 6 the claims.
    struct Caso {
        int boton;
        const char* inicio;   // the first line's text
    } casos[] = {{5, "Por emision Bonos Nro 1 "}, {6, "("}};
    for (const Caso& c : casos) {
        // A new window for each case keeps the first case's lines and open tab from satisfying the
        // checks of the second.
        auto f = cargaVentanaDeVentas();
        QString cuenta;
        f->DialogoBonos = [&]() -> std::unique_ptr<DialogoConsultaBonos> { return std::make_unique<BonosDeVentana>(&cuenta); };
        sesion->objeto<FabricaVentanasConsulta>().Lista = []() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<MutualesDeVentana>();
        };
        ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
        ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
        f->show();
        QApplication::processEvents();
        // Pins the starting state: tab 1 is current and tab 2 hidden. Without it, finding tab 2 in
        // front later would not prove that the button brought it there.
        ASSERT_EQ(f->SSTab1->currentIndex(), 1) << c.boton;
        ASSERT_FALSE(f->SSTab1->isTabVisible(2)) << c.boton;
        f->TbrCargaCpteBoton[std::size_t(c.boton)]->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(f->MSFlexGrid3.TextMatrix(1, ColOtros::Detalle).startsWith(QLatin1String(c.inicio))) << c.boton;
        EXPECT_EQ(f->SSTab1->currentIndex(), 2) << c.boton;
        EXPECT_TRUE(f->vistaGrilla3->isVisible()) << c.boton;
        // Turning entry on again keeps the lines' tab: nothing billed is hidden.
        ASSERT_TRUE(ventas::EdicionVenta(*f->venta).activaDetalle(true));
        QApplication::processEvents();
        EXPECT_TRUE(f->SSTab1->isTabVisible(2)) << c.boton;
        EXPECT_EQ(f->SSTab1->currentIndex(), 2) << c.boton;
    }
}

TEST_F(OtrosConceptosVentana, SupplierCreditNoteShowsItsLinesOnTheOtherConcepts)
{
    auto f = cargaVentanaDeVentas();
    f->DialogoComprobantes = []() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<NotaPendienteDeVentana>();
    };
    // The type is searched by the start of its text, so the test does not depend on its position
    // in the list. -1 means not found, and the assertion below stops the test before it is used as
    // an index.
    int indice = -1;
    for (int i = 0; i < f->cpte.CmbTC.size(); ++i)
        if (f->cpte.CmbTC.at(i).startsWith(QLatin1String("Factura por Cuenta y Orden")))
            indice = i;
    ASSERT_GE(indice, 0);
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).eligeEntradaTipo(indice));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("2101001")));
    f->show();
    QApplication::processEvents();
    // The same toolbar index that brings books for an FC invoice brings the supplier's voucher
    // under this type.
    f->TbrCargaCpteBoton[5]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(1, ColOtros::Detalle), QStringLiteral("4101001 VENTAS DE MERCADERIAS"));
    // The load turns entry on at its end; the note's lines stay in sight.
    EXPECT_TRUE(f->SSTab1->isTabVisible(2));
    EXPECT_EQ(f->SSTab1->currentIndex(), 2);
    EXPECT_TRUE(f->vistaGrilla3->isVisible());
}


TEST_F(OtrosConceptosVentana, RecalcularWritesTheCommissionOverRowFour)
{
    auto f = cargaVentanaDeVentas();
    int indice = -1;
    for (int i = 0; i < f->cpte.CmbTC.size(); ++i)
        if (f->cpte.CmbTC.at(i).startsWith(QLatin1String("Factura por Cuenta y Orden")))
            indice = i;
    ASSERT_GE(indice, 0);
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).eligeEntradaTipo(indice));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("2101001")));
    // The base for the commission: 1000 here gives the -100,00 expected in row 4, a tenth of it
    // with the sign reversed.
    ASSERT_TRUE(f->venta->agregaOtroConcepto(QStringLiteral("4101001"), QStringLiteral("VENTAS"), QStringLiteral("1000")));
    // A fixed size keeps the geometry checks below from depending on the window's default size.
    f->resize(1366, 768);
    f->show();
    ASSERT_TRUE(f->venta->recalculaComision());
    f->SSTab1->setCurrentIndex(2);   // the cashier looks at the other concepts
    QApplication::processEvents();
    ASSERT_TRUE(f->cmdRecalComision->isVisible());
    // The button sits on row 4 at the end of the detail cell: the word
    // "Comision" and the amount beside it stay in sight.
    const auto sobreFilaCuatro = [&] {
        // visualRect answers in viewport coordinates, while a widget's geometry is relative to its
        // parent. The two compare directly only while the button is a child of the grid's
        // viewport.
        const auto celda = [&](int columna) {
            return f->vistaGrilla3->visualRect(f->vistaGrilla3->model()->index(4, columna));
        };
        const QRect boton = f->cmdRecalComision->geometry();
        const QRect detalle = celda(ColOtros::Detalle);
        EXPECT_EQ(boton.top(), detalle.top());
        EXPECT_EQ(boton.bottom(), detalle.bottom());
        EXPECT_EQ(boton.right(), detalle.right());
        // The button may cover the end of the detail cell, but its left edge must lie beyond the
        // width of the word measured in the window's font.
        EXPECT_GT(boton.left(), detalle.left() + f->fontMetrics().horizontalAdvance(QStringLiteral("Comision")));
        EXPECT_FALSE(boton.intersects(celda(ColOtros::ImporteSinIva)));
        EXPECT_TRUE(f->vistaGrilla3->viewport()->rect().contains(boton));
    };
    // Checked before and after the click, because recalculating writes to the grid again and the
    // button must still be over its row.
    sobreFilaCuatro();
    f->cmdRecalComision->click();
    QApplication::processEvents();
    sobreFilaCuatro();
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(4, ColOtros::Detalle), QStringLiteral("Comision"));
    EXPECT_EQ(f->MSFlexGrid3.TextMatrix(4, ColOtros::ImporteSinIva), QStringLiteral("-100,00"));
    EXPECT_TRUE(f->MSFlexGrid3.TextMatrix(2, ColOtros::Detalle).startsWith(QStringLiteral("Neto Gravado:")));
}

} // namespace
