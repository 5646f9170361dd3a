// The totals screen on the real window, driven by the totals engine as a
// save drives it: a B voucher of the embedded database with one other
// concept of 100 plus VAT, worked from the keyboard on tab 0.
#include "common/sesion_comun.h"
#include "payment/forms/ventana_totales_fixture.h"
#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using platform::Currency;
namespace mr = platform::ui::mr;

// Checks how the totals fields recompute one another and which of them the cashier may edit. Each
// test registers a lambda for the window by name and then calls totaliza(), which opens it; the
// lambda works the fields and returns the dialog's result. The flag visto proves that the lambda
// ran, since otherwise its checks would be skipped in silence. Amounts are compared both as the
// text shown and as the values behind it, with M turning a literal into Currency; the literal must
// parse, because the result is dereferenced directly.
Currency M(const char* t) { return *platform::number::parseCurrency(QString::fromLatin1(t)); }

class PantallaTotales : public ventanatotalestest::VentanaTotalesFixture<comuntest::SesionComun> {
protected:
    PantallaTotales()
    {
        configuraTienda();
        // The ceiling used by the discount test: 10 is accepted, 35 is refused with a message that
        // quotes the 30.
        sesion->configuracion().gMaxDto = M("30");
        configura(QStringLiteral("PIVARec"), QStringLiteral("10.5"));
        otroConcepto(QStringLiteral("100"));
        creaTotales();
        // A cashier with the discount right, so the discount and rate fields are open.
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, V_Descuentos) VALUES ('CAJERO', 1)"));
        sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
        // Payments are not taken here: tab 1 stays hidden.
        t->mNoMostrarMediosDePago = true;
    }

    // Here a key does not let the events run.
    static void tecla(QWidget* w, int key, const QString& texto = {}) { pulsa(w, key, texto); }

    // Enters a field, types the text over what it shows and presses Enter.
    static void escribe(ventanas::FrmMvVentasTotales& f, QLineEdit* caja, const QString& texto)
    {
        // The events run before the selection, so whatever entering the field does to its text or
        // cursor is over, and the first key then replaces the whole content.
        caja->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        caja->selectAll();
        // For digits the character code equals the Qt key code, '1' being Qt::Key_1, so one value
        // serves both.
        for (QChar c : texto)
            tecla(caja, c.unicode(), QString(c));
        tecla(caja, Qt::Key_Return);
        // Lets anything queued by Enter, such as a focus change, finish before the caller looks at
        // the window.
        QCoreApplication::processEvents();
        (void)f;
    }
    static QLineEdit* caja(ventanas::FrmMvVentasTotales& f, const char* campo)
    {
        // The window's boxes and the field list in estado share the same indices. The name must be
        // an existing field, since the index is used without a check.
        return f.TxtFields[std::size_t(f.estado.IndiceCampo(QLatin1String(campo)))];
    }
    static QString shown(ventanas::FrmMvVentasTotales& f, const char* campo) { return caja(f, campo)->text(); }
    static void muestra(ventanas::FrmMvVentasTotales& f)
    {
        // The window is shown first and tab 0 chosen afterwards, so the fields are on the visible
        // page when the keys arrive.
        aLaVista(f);
        f.SSTab1->setCurrentIndex(0);
    }
};

TEST_F(PantallaTotales, DiscountTypedOnTabZeroRetotalsAndTheLimitKeepsTheFocus)
{
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        muestra(f);
        visto = true;
        EXPECT_EQ(shown(f, "NetoGravado"), QStringLiteral("100,00"));
        EXPECT_EQ(shown(f, "ImporteIVA"), QStringLiteral("21,00"));
        EXPECT_EQ(shown(f, "TOTAL"), QStringLiteral("121,00"));
        EXPECT_EQ(shown(f, "SubOtrosConceptos"), QStringLiteral("100,00"));
        EXPECT_FALSE(f.SSTab1->isTabVisible(1));

        // 10 per cent of 100 takes off 10 and leaves a net of 90; VAT at 21 per cent is 18,90, and
        // the total 108,90.
        escribe(f, caja(f, "PorcentDescuento"), QStringLiteral("10"));
        EXPECT_EQ(shown(f, "ImpDescuento"), QStringLiteral("10,00"));
        EXPECT_EQ(shown(f, "NetoGravado"), QStringLiteral("90,00"));
        EXPECT_EQ(shown(f, "ImporteIVA"), QStringLiteral("18,90"));
        EXPECT_EQ(shown(f, "TOTAL"), QStringLiteral("108,90"));
        EXPECT_EQ(f.pTotal.interno(), M("108.90"));
        EXPECT_EQ(f.pImporteDescuento.interno(), M("10"));
        // An accepted discount lets the focus move on; the refused 35 below keeps it in the field.
        EXPECT_NE(QApplication::focusWidget(), caja(f, "PorcentDescuento"));

        dialogos().expectMsgBox(QStringLiteral("No se puede ingresar un descuento mayor al 30 %"), mr::OK,
                                QStringLiteral("Aviso al operador!!"), platform::ui::mb::Critical);
        escribe(f, caja(f, "PorcentDescuento"), QStringLiteral("35"));
        EXPECT_EQ(QApplication::focusWidget(), caja(f, "PorcentDescuento"));
        // A valid value typed after the refusal must get through again, leaving the window's
        // properties equal to the amounts held in estado.
        escribe(f, caja(f, "PorcentDescuento"), QStringLiteral("10"));
        EXPECT_EQ(f.pTotal.interno(), f.estado.Importe(QStringLiteral("TOTAL")));
        EXPECT_EQ(f.pImporteDescuento.interno(), f.estado.Importe(QStringLiteral("ImpDescuento")));
        // Hidden without acceptance: this is what leaves t->Aceptar false once totaliza() returns.
        f.pAcepto.interno() = false;
        f.hide();
        return int(QDialog::Rejected);
    });
    totaliza();
    ASSERT_TRUE(visto);
    EXPECT_FALSE(t->Aceptar);
}

TEST_F(PantallaTotales, ManualTotalUnlocksTheTotalAndWorksTheNetBackFromIt)
{
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        muestra(f);
        visto = true;
        // The activation put the focus on the articles subtotal, which unlocks TOTAL.
        EXPECT_EQ(QApplication::focusWidget(), caja(f, "SubArticulos"));
        EXPECT_FALSE(caja(f, "TOTAL")->isReadOnly());
        // The sum runs backwards here: 121 / 1.21 gives the net of 100. Enter then moves on to the
        // Aceptar button.
        escribe(f, caja(f, "TOTAL"), QStringLiteral("121"));
        EXPECT_EQ(shown(f, "TOTAL"), QStringLiteral("121,00"));
        EXPECT_EQ(shown(f, "NetoGravado"), QStringLiteral("100,00"));
        EXPECT_EQ(QApplication::focusWidget(), f.CmdAceptar);
        f.hide();
        return int(QDialog::Rejected);
    });
    // The true argument asks for the manual total; the other tests call totaliza() without it.
    totaliza(true);
    ASSERT_TRUE(visto);
}

} // namespace

namespace {

TEST_F(PantallaTotales, WithoutTheDiscountRightTheDiscountAndRateFieldsStayClosed)
{
    // The fixture inserts a user row for CAJERO only, so OTRO has no discount right. The name is
    // changed before totaliza() so that the window opens with it.
    sesion->gUsuarioLogeado = QStringLiteral("OTRO");
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        visto = true;
        for (const char* campo : {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2"})
            EXPECT_FALSE(caja(f, campo)->isEnabled()) << campo;
        // The missing right does not close every discount field: this one stays open.
        EXPECT_TRUE(caja(f, "PorcMDescuento1")->isEnabled());
        // The payment grid is laid out in the narrow set on the designed width.
        EXPECT_EQ(f.MSFlexGrid2.Rows(), 2);
        EXPECT_EQ(f.MSFlexGrid2.Cols(), 18);
        EXPECT_LT(f.MSFlexGrid2.ColWidth(3), f.MSFlexGrid2.ColWidth(7));
        // A width of 0 hides the column, yet it still counts among the 18.
        EXPECT_EQ(f.MSFlexGrid2.ColWidth(9), 0);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Medios de Pago"));
        return int(QDialog::Rejected);
    });
    totaliza();
    EXPECT_TRUE(visto);
}

} // namespace
