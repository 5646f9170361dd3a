// Taking a cash payment on the real totals window, driven by the totals
// engine as a save drives it: the cash proposed with its description and the
// amount, the code confirmed with Enter, a larger amount typed, the change row
// in red and the banner, then F2: the drawer and the screen hidden.
#include "common/sesion_comun.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/columnas_grillas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using platform::Currency;

class PagosVentana : public comuntest::SesionComun {
protected:
    PagosVentana()
    {
        platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        configura(QStringLiteral("condiva"), QStringLiteral("1"));
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, "
                               "CodigoOpcional, MedioDePago) VALUES ('1110001', 'CAJA EFECTIVO', 0, 0, 0, '1', 'EF')"));
        otros.setCols(ColOtros::Columnas);
        otros.setRows(2);
        otros.setFixedCols(0);
        otros.setTextMatrix(1, ColOtros::Detalle, QStringLiteral("Flete"));
        otros.setTextMatrix(1, ColOtros::ImporteSinIva, QStringLiteral("100"));
        otros.setTextMatrix(1, ColOtros::TasaIva, QStringLiteral("21"));
        t = std::make_unique<clsTotales>(*sesion);
        t->CreaFrmMvVTotales = ventanas::FrmMvVentasTotales::Fabrica(*sesion);
    }

    void totaliza()
    {
        QString condicion = QStringLiteral("5");
        QString letra = QStringLiteral("B");
        bool exS = false, exA = false, exO = false;
        bool muestra = true;
        QString proveedor = QStringLiteral("NOENVIADO");
        QString condicionCpra;
        bool solo = false;
        QString ib, iva;
        bool totalManual = false;
        QString tc = QStringLiteral("TK");
        QString sucursal;
        bool tarjeta = false;
        t->Totalizar(nullptr, nullptr, &otros, condicion, letra, exS, exA, exO, muestra, proveedor, condicionCpra,
                     solo, ib, iva, totalManual, tc, sucursal, tarjeta);
    }

    static void tecla(QWidget* w, int key, const QString& texto = {})
    {
        QKeyEvent baja(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(w, &baja);
        QKeyEvent sube(QEvent::KeyRelease, key, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(w, &sube);
        QCoreApplication::processEvents();
    }

    platform::FlexGridModel otros;
    std::unique_ptr<clsTotales> t;
};

TEST_F(PagosVentana, EfectivoPropuestoVueltoYF2AbreElCajonYOculta)
{
    bool visto = false;
    int cajones = 0;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& f = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        f.show();
        f.activateWindow();
        QCoreApplication::processEvents();
        visto = true;
        f.ep.abrirCajon = [&] { ++cajones; };
        EXPECT_EQ(f.TxtAux1->text(), QStringLiteral("1"));
        EXPECT_EQ(f.LblDescAux->text(), QStringLiteral("CAJA EFECTIVO"));
        EXPECT_EQ(f.TxtAux2->text(), QStringLiteral("121"));

        f.TxtAux1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        tecla(f.TxtAux1, Qt::Key_Return);
        EXPECT_EQ(f.MSFlexGrid2.TextMatrix(1, 0), QStringLiteral("   1"));
        f.TxtAux2->setFocus(Qt::OtherFocusReason);
        f.TxtAux2->selectAll();
        for (QChar c : QStringLiteral("150"))
            tecla(f.TxtAux2, c.unicode(), QString(c));
        tecla(f.TxtAux2, Qt::Key_Return);

        EXPECT_EQ(f.MSFlexGrid2.TextMatrix(2, 0), QStringLiteral("1"));
        EXPECT_EQ(f.MSFlexGrid2.TextMatrix(2, 7), QStringLiteral("-29,00"));
        EXPECT_EQ(f.MSFlexGrid2.backColorAt(2, 7), 0xFF);
        EXPECT_EQ(f.lblVuelto->text(), QStringLiteral("Su vuelto: 29,00"));

        tecla(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F2);
        EXPECT_FALSE(f.isVisible());
        return int(QDialog::Accepted);
    });
    totaliza();
    ASSERT_TRUE(visto);
    EXPECT_EQ(cajones, 1);
    EXPECT_TRUE(t->Aceptar);
}

} // namespace
