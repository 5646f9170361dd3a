// A delivery note billed through the sales window (F8): the list offers only
// the notes the voucher may take, and once one is loaded the screen shows
// what the sale holds: the running total, the note's type beside the
// applied-voucher boxes, and nothing of the note left on the next voucher.

#include "tienda_demo.h"

#include "common/columnas_grillas.h"
#include "platform/db/recordset.h"
#include "sales/save/grabacion_venta.h"
#include "voucher/consultas_comprobantes.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <map>

namespace {

namespace mr = platform::ui::mr;
using platform::Currency;

// The voucher query as the window's list runs it: the customer's pending
// notes under the filter the window hands it; the cashier picks the note the
// test names (when the list offers it).
class ListaDePendientes : public DialogoConsultaComprobantes {
public:
    ListaDePendientes(QStringList* listadas, QString elegida) : listadas_(listadas), elegida_(std::move(elegida)) {}
    void MostrarModal() override
    {
        DB_Dll& d = Session::actual().gDB();
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes WHERE TC = 'RM' AND ") + filtro
                                 + QStringLiteral(" ORDER BY IDCOMPROBANTE")),
                         rs);
        listadas_->clear();
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
            *listadas_ << rs.Fields(QStringLiteral("IDCOMPROBANTE")).Value().toText().trimmed();
        d.CierraRecordset(rs);
        if (listadas_->contains(elegida_)) {
            NroComprobante = elegida_;
            IdComplemento = QStringLiteral("0");
        }
    }

private:
    QStringList* listadas_;
    QString elegida_;
};

class RemitoEnPantalla : public ventastest::TiendaDemoVentas {
protected:
    RemitoEnPantalla()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }

    // F8 on the voucher on screen, the cashier picking `nota` if listed; the
    // notes the list offered.
    QStringList f8(FrmMvVentas& f, const QString& nota)
    {
        QStringList listadas;
        f.DialogoComprobantes = [&]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ListaDePendientes>(&listadas, nota);
        };
        f.Form_KeyDown(119, 0);   // F8
        return listadas;
    }

    Currency valor(const QString& t) { return sesion->gObjUtil().ValorMoneda(QString(t).remove(u'$').trimmed()); }
};

// The note with a positive total (911: 2 paints and an installation) and the
// return (902, a negative total) of customer 1103010.
const QString kRemito = QStringLiteral("000100000911R");
const QString kDevolucion = QStringLiteral("000100000902R");

struct CasoLista {
    const char* tipo;
    const char* listada;     // offered by the list
    const char* no_listada;  // not offered: the load would refuse it
};

class ListaDeRemitos : public RemitoEnPantalla, public ::testing::WithParamInterface<CasoLista> {};

// Whatever the list offers, picked, loads without a refusal.
TEST_P(ListaDeRemitos, OffersOnlyWhatThePickTakes)
{
    const CasoLista& caso = GetParam();
    auto f = cargaVentanaDeVentas();
    ASSERT_TRUE(f->venta->eligeTipo(QString::fromLatin1(caso.tipo)));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    dialogos().clearShown();
    const QStringList listadas = f8(*f, QString::fromLatin1(caso.listada));
    EXPECT_TRUE(listadas.contains(QString::fromLatin1(caso.listada))) << listadas.join(u' ').toStdString();
    EXPECT_FALSE(listadas.contains(QString::fromLatin1(caso.no_listada))) << listadas.join(u' ').toStdString();
    EXPECT_TRUE(dialogos().shown().empty()) << dialogos().shown().front().text.toStdString();
    EXPECT_EQ(f->caja(QStringLiteral("AP_SUCURSAL"))->text() + f->caja(QStringLiteral("AP_NUMERO"))->text()
                  + f->caja(QStringLiteral("AP_LETRA"))->text(),
              QString::fromLatin1(caso.listada));
}

INSTANTIATE_TEST_SUITE_P(PorTipo, ListaDeRemitos,
                         ::testing::Values(CasoLista{"FC", "000100000911R", "000100000902R"},
                                           CasoLista{"NC", "000100000902R", "000100000911R"}));

// The TOTAL box follows the load, a change of a loaded line and the next
// voucher; the note's type stands beside the applied-voucher boxes while it
// is applied, and no label of the note stays on the next voucher.
TEST_F(RemitoEnPantalla, TheScreenFollowsTheLoadedNote)
{
    auto f = abreVentanaDeVentas();
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    auto* lblTC = f->findChild<QLabel*>(QStringLiteral("lblTC"));
    ASSERT_NE(lblTC, nullptr) << "no label beside the applied-voucher boxes";
    // The labels of the header as they stand before the load.
    QStringList antes;
    for (QLabel* l : f->FrmEnc->findChildren<QLabel*>())
        if (l != lblTC && l->isVisible() && !l->text().trimmed().isEmpty())
            antes << l->text();

    ASSERT_TRUE(f8(*f, kRemito).contains(kRemito));
    ASSERT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("70020"));
    const Currency total = f->venta->totales().total;
    EXPECT_GT(total, Currency());
    EXPECT_EQ(valor(f->LblTotal->text()).toString(), total.toString());
    EXPECT_TRUE(lblTC->isVisible());
    EXPECT_EQ(lblTC->text(), QStringLiteral("RM"));

    // A loaded line changed: the box follows the sale.
    ASSERT_TRUE(f->venta->cambiaCantidad(1, QStringLiteral("3")));
    EXPECT_NE(f->venta->totales().total, total);
    EXPECT_EQ(valor(f->LblTotal->text()).toString(), f->venta->totales().total.toString());

    // Saved, paid in cash: the next voucher shows nothing of the note.
    f->PreparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    ASSERT_TRUE(f->venta->agregaPago(ventas::PagoVenta::Efectivo(f->venta->totales().total)));
    // The payment screen takes the cash as the cashier's F2 does.
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [](QDialog& d) {
        pulsaF2EnLaPantallaDeCobro(d);
        return int(QDialog::Accepted);
    });
    f->Form_KeyDown(113, 0);   // F2
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado);
    ASSERT_TRUE(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed().isEmpty());
    EXPECT_EQ(valor(f->LblTotal->text()).toString(), Currency().toString());
    EXPECT_NE(lblTC->text(), QStringLiteral("RM"));
    QStringList despues;
    for (QLabel* l : f->FrmEnc->findChildren<QLabel*>())
        if (l != lblTC && l->isVisible() && !l->text().trimmed().isEmpty())
            despues << l->text();
    for (const QString& t : despues)
        EXPECT_TRUE(antes.contains(t)) << "left on the next voucher: " << t.toStdString();
}

// The note's installation task comes with its tab, which the type alone does
// not show: the cashier sees the task the TOTAL counts, beside the paints.
TEST_F(RemitoEnPantalla, ATaskTheNoteBringsShowsOnItsTab)
{
    auto f = abreVentanaDeVentas();
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    EXPECT_FALSE(f->SSTab1->isTabVisible(0));
    ASSERT_TRUE(f8(*f, kRemito).contains(kRemito));
    EXPECT_EQ(f->MSFlexGrid1.TextMatrix(1, ColTareas::Codigo).trimmed(), QStringLiteral("71"));
    EXPECT_TRUE(f->SSTab1->isTabVisible(0));
    EXPECT_TRUE(f->SSTab1->isTabVisible(1));
    EXPECT_EQ(valor(f->LblTotal->text()), Currency::fromDouble(423.5));
}

// The task's duration typed in its cell by the cashier takes a decimal comma
// as every other quantity of the shop does, as well as a point or hours and
// minutes; a text that is no duration is refused and the line stays.
TEST_F(RemitoEnPantalla, ATasksDurationTypedInItsCellTakesADecimalComma)
{
    auto f = abreVentanaDeVentas();
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    ASSERT_TRUE(f8(*f, kRemito).contains(kRemito));
    platform::FlexGridModel& g = f->MSFlexGrid1;
    ASSERT_EQ(g.TextMatrix(1, ColTareas::Codigo).trimmed(), QStringLiteral("71"));
    f->SSTab1->setCurrentIndex(0);
    QApplication::processEvents();
    // Letter A: the task's line shows its net, the hour's net times the hours.
    const double porHora = valor(g.TextMatrix(1, ColTareas::ImporteSinIva)).toDouble();
    ASSERT_GT(porHora, 0);
    std::map<int, Currency> totalPorHoras;

    struct Caso {
        const char* tecleado;
        const char* refusal;   // empty: taken
        int centesimosDeHora;  // the line's hours when taken, in hundredths
    };
    const Caso casos[] = {
        {"0,5", "", 50}, {"1,25", "", 125}, {"1.5", "", 150}, {"1:30", "", 150}, {"2", "", 200},
        {"1,2,5", "Debe ingresar un valor numerico: horas, u horas:minutos", 200},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString texto = QString::fromLatin1(c.tecleado);
        if (*c.refusal)
            dialogos().expectMsgBox(QString::fromLatin1(c.refusal), mr::OK);
        g.setCurrentCell(1, ColTareas::Cantidad);
        f->vistaGrilla1->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        for (const QChar ch : texto)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        ASSERT_TRUE(f->TxtEdit->isVisible()) << "the duration's editor did not open";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(dialogos().allConsumed());
        if (*c.refusal) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        } else {
            EXPECT_EQ(g.TextMatrix(1, ColTareas::Cantidad), texto);
        }
        EXPECT_FALSE(f->TxtEdit->isVisible());
        // The line and the TOTAL follow the hours: the same hours, the same TOTAL.
        const Currency linea = Currency::fromDouble(porHora * c.centesimosDeHora / 100.0).roundHalfEven(2);
        EXPECT_EQ(valor(g.TextMatrix(1, ColTareas::Total)), linea) << g.TextMatrix(1, ColTareas::Total).toStdString();
        const Currency total = f->venta->totales().total;
        EXPECT_EQ(valor(f->LblTotal->text()), total);
        const auto [visto, nuevo] = totalPorHoras.emplace(c.centesimosDeHora, total);
        if (!nuevo)
            EXPECT_EQ(visto->second, total);
        for (const auto& [horas, otro] : totalPorHoras)
            if (horas < c.centesimosDeHora)
                EXPECT_LT(otro, total);
    }
}

// The unit prices of the grid keep the shop's two decimals whatever the
// quantity, before and after F2's totalling: a weighed line or two units sold
// do not turn 9800,00 into 9800,000.
TEST_F(RemitoEnPantalla, UnitPricesKeepTheShopsDecimalsWhateverTheQuantity)
{
    auto f = abreVentanaDeVentas();
    // Each quantity typed before its code, as the cashier does.
    for (const char* codigo : {"104", "2*104", "0,75*00501", "1,25*00501"})
        ASSERT_TRUE(f->venta->agregaArticulo(QString::fromLatin1(codigo))) << codigo;
    const auto precios = [&] {
        QStringList v;
        for (int r = 1; r < f->MSFlexGrid2.Rows(); ++r)
            if (!f->MSFlexGrid2.TextMatrix(r, ColArticulos::Codigo).trimmed().isEmpty())
                v << f->MSFlexGrid2.TextMatrix(r, ColArticulos::Importe);
        return v;
    };
    const QStringList antes = precios();
    ASSERT_EQ(antes.size(), 4);
    // F2 totals the voucher for the payment screen, which the cashier leaves.
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [](QDialog&) { return int(QDialog::Rejected); });
    f->Form_KeyDown(113, 0);   // F2
    const QStringList despues = precios();
    ASSERT_EQ(despues.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(valor(despues[i]).toString(), valor(antes[i]).toString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d\\d$")).match(despues[i]).hasMatch()) << despues[i].toStdString();
    }
    // The same article shows the same price whatever its quantity.
    EXPECT_EQ(despues[0], despues[1]);
    EXPECT_EQ(despues[2], despues[3]);
}

} // namespace
