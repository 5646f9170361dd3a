// The first complete sale through the sales window on the demo shop: a cash
// invoice ("Factura Contado") for the counter's final consumer (letter B), no
// fiscal printer; three articles by barcode, one by scale label, one typed by
// code, one quantity changed in the grid; F2; cash accepted on the totals
// screen. Everything the sale stored is read back and adds up to the header's
// total, and the window waits for the next voucher.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/ventanas_guionadas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"
#include "totals/pantalla_guionada.h"
#include "voucher/columnas_grillas.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using comuntest::contains;
using platform::Currency;
namespace mr = platform::ui::mr;
namespace C = ColArticulos;

void tecla(QWidget* w, int key, const QString& texto = {})
{
    QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &r);
}

class VentaCompleta : public ventastest::TiendaDemoVentas {
protected:
    VentaCompleta()
    {
        // The README's demo user.
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        configura(QStringLiteral("HabilitaGridTPV"), QStringLiteral("SI"));
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        ventanas.instala(*sesion);
        registro = std::make_shared<totalestest::Registro>();
        // The totals and payment screen: the cashier accepts the total in cash.
        PreparaTotalesVenta() = [this](clsTotales& t) {
            t.CreaFrmMvVTotales = [this] {
                totalestest::PantallaGuionada::Guion g;
                g.alMostrar = [this](totalestest::PantallaGuionada& p) {
                    const Currency total = (p.pNetoGravado.interno() + p.pNetoNoGravado.interno()
                                            + p.pImporteIVA.interno() + p.pImporteIVA2.interno()
                                            + p.pImporteIVA3.interno() + p.pPercepcionIVA.interno()
                                            + p.pPercepcionIBrutos.interno() + p.pImpuestoInterno.interno())
                                               .roundHalfEven(2);
                    totalMostrado = total;
                    p.pTotal = total;
                    p.setTexto(FrmMvVentasTotales::Caja::TxtTot_Debitos, total.toString());
                    p.setTexto(FrmMvVentasTotales::Caja::TxtTot_Cobrado, total.toString());
                    p.setTexto(FrmMvVentasTotales::Caja::TxtTot_Creditos, QStringLiteral("0"));
                    p.pCargoMediosDePago = true;
                    p.pImprimirRecibo = false;
                    p.MSFlexGrid2.setCols(18);
                    p.MSFlexGrid2.setRows(3);
                    p.MSFlexGrid2.setTextMatrix(1, 0, QStringLiteral("EF"));
                    p.MSFlexGrid2.setTextMatrix(1, 7, total.toString());
                    p.pAcepto = true;
                };
                return std::make_unique<totalestest::PantallaGuionada>(registro, g);
            };
        };
        PreparaGrabacionVenta() = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [this](const QString& tc, const QString& id) { impresos << tc.trimmed() + u' ' + id; };
        };
    }
    ~VentaCompleta() override
    {
        PreparaTotalesVenta() = {};
        PreparaGrabacionVenta() = {};
    }

    std::unique_ptr<FrmMvVentas> abre()
    {
        auto f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        EXPECT_TRUE(f->CargaFormulario());
        f->mPrimeraActivacion = false;
        f->show();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }

    static void teclea(FrmMvVentas& f, const QString& texto)
    {
        f.TxtAux1Caja->setText(texto);
        f.TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
    }

    QString valor(const QString& sql)
    {
        platform::db::Recordset rs;
        QString s = sql;
        gDB().AbrirRecordset(s, rs);
        return rs.State() == 0 || rs.Eof() ? QString() : rs.Fields(0).Value().toText();
    }
    Currency importe(const QString& sql) { return Currency::fromDouble(valor(sql).toDouble()); }

    std::string vistos() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            r << s.title + QStringLiteral(": ") + s.text;
        return r.join(QStringLiteral(" | ")).toStdString();
    }

    consultatest::VentanasGuionadas ventanas;
    std::shared_ptr<totalestest::Registro> registro;
    Currency totalMostrado;
    QStringList impresos;
};

TEST_F(VentaCompleta, FacturaContadoDeCincoArticulosGuardadaEnteraYLaPantallaEsperaElSiguiente)
{
    auto f = abre();
    // "Factura Contado" (the fifth type shortcut) for the final consumer.
    f->MnuComprobante1_Click(4);
    if (QLineEdit* fecha = f->caja(QStringLiteral("FECHA")); fecha && fecha->text().trimmed().isEmpty()) {
        fecha->setText(QStringLiteral("21/12/2026"));
        ASSERT_TRUE(f->CampoValida(fecha)) << vistos();
    }
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    ASSERT_NE(cuenta, nullptr);
    cuenta->setText(QStringLiteral("1103000"));
    ASSERT_TRUE(f->CampoValida(cuenta)) << vistos();
    ASSERT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("FC"));
    ASSERT_TRUE(f->cpte.mEsFacturaContado);
    EXPECT_EQ(f->cpte.texto(QStringLiteral("LETRA")).trimmed(), QStringLiteral("B"));
    f->TbarImpImprimir->setChecked(true);

    // Three barcodes, a scale label, a code.
    for (const char* codigo : {"7798000100013", "7798000100020", "7798000100037", "2000501012500", "104"})
        teclea(*f, QString::fromLatin1(codigo));
    platform::FlexGridModel& g = f->MSFlexGrid2;
    ASSERT_EQ(g.TextMatrix(5, C::Codigo).trimmed(), QStringLiteral("104")) << vistos();
    // The first line's quantity changed in the grid to 2.
    f->SSTab1->setCurrentIndex(1);
    f->ChkCodigoBarra->setChecked(false);
    g.setCurrentCell(1, C::Cantidad);
    f->vistaGrilla2->setFocus();
    QApplication::processEvents();
    tecla(f->vistaGrilla2, Qt::Key_2, QStringLiteral("2"));
    tecla(f->txtEdit2, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(sesion->gObjUtil().ValorMoneda(g.TextMatrix(1, C::Cantidad)), Currency::fromInt(2)) << vistos();
    const QString id = (f->cpte.texto(QStringLiteral("SUCURSAL")) + f->cpte.texto(QStringLiteral("NUMERO"))
                        + f->cpte.texto(QStringLiteral("LETRA")))
                           .trimmed();

    // F2.
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();

    // The header, its lines and stock.
    const QString cpte = QStringLiteral(" WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id + QStringLiteral("'");
    const Currency total = importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte);
    EXPECT_EQ(total, totalMostrado);
    EXPECT_GT(total, Currency());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS") + cpte), QStringLiteral("5"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK") + cpte), QStringLiteral("5"));
    // The sales entry balances on the total.
    const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL + NUMERO + LETRA = '") + id
                            + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D'")), total);
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H'")), total);
    // The receipt, its application and its entry.
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    EXPECT_EQ(importe(QStringLiteral("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '")
                      + recibo + QStringLiteral("'")),
              total);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = '") + recibo
                    + QStringLiteral("'")),
              QStringLiteral("1"));
    const QString asientoRecibo =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asientoRecibo + QStringLiteral(" AND [DEBE-HABER] = 'D'")),
              total);
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asientoRecibo + QStringLiteral(" AND [DEBE-HABER] = 'H'")),
              total);
    // The book moved past the number used.
    EXPECT_GE(valor(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'")).toLongLong(),
              id.mid(4, 8).toLongLong());
    // The voucher went to its report (print switch on).
    EXPECT_TRUE(impresos.contains(QStringLiteral("FC ") + id)) << impresos.join(u',').toStdString();

    // The window waits for the next voucher: empty, the toolbar ready.
    EXPECT_FALSE(f->cpte.HayArticulos());
    EXPECT_TRUE(f->Vendrix1->control().listo);
    EXPECT_FALSE(f->cpte.mGrabando);
    EXPECT_FALSE(f->cpte.mValidacionMasiva);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

} // namespace
