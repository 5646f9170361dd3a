// The voucher query window as the cashier reaches it from the sales window the
// program builds: invoices saved through the window, then F5 in the
// applied-voucher box of a credit note lists the customer's invoices, a part
// of a number narrows them, Enter fills the box; Cancelar leaves it. And the
// pending delivery notes an invoice's F8 lists after real saves: a note billed
// by a live invoice is gone, one whose invoice was voided is back, on every
// search.

#include "sales/completa/venta_completa_fixture.h"

#include "app/consultas_ventas.h"
#include "common/columnas_grillas.h"
#include "reports/forms/frm_cons_comprobantes.h"
#include "reports/forms/lista_comprobantes.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;

QStringList numerosListados(const ListaComprobantes& l)
{
    QStringList r;
    for (int i = 0; i < l.topLevelItemCount(); ++i)
        r << l.topLevelItem(i)->text(1);
    return r;
}

class ConsultaDesdeVentas : public ventacompletatest::VentaCompletaBase {
protected:
    ConsultaDesdeVentas()
    {
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
    }

    // The sales window as the program opens it, the query windows handed in.
    std::unique_ptr<FrmMvVentas> abreVentas()
    {
        auto f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        EXPECT_TRUE(f->CargaFormulario());
        PrincipalPDV::InstalaConsultasComprobantes(*f);
        f->mPrimeraActivacion = false;
        f->show();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }

    // An invoice for `cuenta` typed on the window and saved with F2, the
    // totals screen accepted as it opens; its key.
    QString facturaPorLaVentana(FrmMvVentas& f, const QString& cuenta)
    {
        [&] {
            ASSERT_TRUE(f.venta->eligeTipo(QStringLiteral("FC"))) << vistos();
            QLineEdit* caja = f.caja(QStringLiteral("CUENTA"));
            ASSERT_NE(caja, nullptr);
            caja->setText(cuenta);
            ASSERT_TRUE(f.CampoValida(caja)) << vistos();
            f.TxtAux1Caja->setText(QStringLiteral("104"));
            f.TxtAux_KeyPress(1, 13);
            QApplication::processEvents();
        }();
        if (HasFatalFailure())
            return {};
        const QString id = clave(f);
        bool visto = false;
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
            auto& p = totalesALaVista(d);
            visto = true;
            pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
            return int(QDialog::Accepted);
        });
        f.Form_KeyDown(113, 0);   // F2
        QApplication::processEvents();
        EXPECT_TRUE(visto);
        EXPECT_EQ(f.cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        EXPECT_EQ(valor(QStringLiteral("SELECT Cuenta FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + id
                        + QStringLiteral("'")),
                  cuenta);
        return id;
    }

    // F5 in the applied-voucher number box of the voucher on screen.
    void f5EnAplicado(FrmMvVentas& f)
    {
        QLineEdit* numero = f.caja(QStringLiteral("AP_NUMERO"));
        ASSERT_NE(numero, nullptr);
        ASSERT_TRUE(numero->isVisible());
        // The window active again after the totals screen; then the cashier's click.
        f.activateWindow();
        QApplication::processEvents();
        numero->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(f.mEditorActivo, numero) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none")) << " active " << (f.mEditorActivo ? f.mEditorActivo->objectName().toStdString() : "");
        pulsa(numero, Qt::Key_F5);
    }

    static QString aplicado(FrmMvVentas& f)
    {
        return f.caja(QStringLiteral("AP_SUCURSAL"))->text() + f.caja(QStringLiteral("AP_NUMERO"))->text()
               + f.caja(QStringLiteral("AP_LETRA"))->text();
    }
};

TEST_F(ConsultaDesdeVentas, F5OnACreditNoteListsTheCustomersInvoicesNarrowsByNumberAndEnterFillsTheBoxes)
{
    auto f = abreVentas();
    QStringList suyas;
    for (const char* cuenta : {"1103010", "1103011", "1103010"}) {
        const QString id = facturaPorLaVentana(*f, QString::fromLatin1(cuenta));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(id.size(), 13);
        if (QLatin1String(cuenta) == QLatin1String("1103010"))
            suyas.prepend(id);   // the list shows the latest first
    }

    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("NC"))) << vistos();
    QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
    cuenta->setText(QStringLiteral("1103010"));
    ASSERT_TRUE(f->CampoValida(cuenta)) << vistos();

    // Cancelar first: the boxes stay as they were.
    const QString antes = aplicado(*f);
    dialogos().onModal<FrmConsComprobantes>([&](FrmConsComprobantes& d) {
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(numerosListados(*d.ListView1), suyas);
        pulsa(d.ListView1, Qt::Key_Escape);
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(f5EnAplicado(*f));
    dialogos().verify();
    EXPECT_EQ(aplicado(*f), antes);

    // Part of the first invoice's number, Buscar, Enter on the row left.
    const QString primera = suyas.last();
    dialogos().onModal<FrmConsComprobantes>([&](FrmConsComprobantes& d) {
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Consulta de Comprobantes"));
        EXPECT_EQ(numerosListados(*d.ListView1), suyas);
        EXPECT_TRUE(d.ListView1->hasFocus());
        d.TxtNumero->setFocus(Qt::OtherFocusReason);
        d.TxtNumero->setText(primera.mid(8));   // "0001A": the end of its number
        pulsa(d.TxtNumero, Qt::Key_Return);
        EXPECT_TRUE(d.CmdBuscar->hasFocus());
        pulsa(d.CmdBuscar, Qt::Key_Return);
        EXPECT_EQ(numerosListados(*d.ListView1), QStringList{primera});
        d.ListView1->setFocus(Qt::OtherFocusReason);
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(0));
        pulsa(d.ListView1, Qt::Key_Return);
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(f5EnAplicado(*f));
    dialogos().verify();
    EXPECT_EQ(f->caja(QStringLiteral("AP_SUCURSAL"))->text(), primera.left(4));
    EXPECT_EQ(f->caja(QStringLiteral("AP_NUMERO"))->text(), primera.mid(4, 8));
    EXPECT_EQ(f->caja(QStringLiteral("AP_LETRA"))->text(), primera.right(1));
}

// The delivery notes an invoice loads: billed ones go, one whose invoice was
// voided comes back, and a cash delivery note ("UsaRemitoContado" "SI") stays
// to be billed although its receipt names it; the real query window lists
// them after real saves, on every search.
TEST_F(ConsultaDesdeVentas, F8ListsANoteWhoseInvoiceWasVoidedAndAPaidNoteButNeverOneALiveInvoiceBills)
{
    // The query the invoice's load shows, set by the load below.
    std::function<std::unique_ptr<DialogoConsultaComprobantes>()> consulta;
    const auto nuevaVenta = [this, &consulta] {
        ventas::PuertosVenta puertos;
        puertos.consultaComprobantes = [&consulta]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return consulta ? consulta() : nullptr;
        };
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        auto v = std::make_unique<ventas::Venta>(*sesion, std::move(puertos));
        return v;
    };
    const auto remito = [&](QString& nota, bool pagado) {
        auto v = nuevaVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("RM"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("70002"), QStringLiteral("2"))) << vistos();
        if (pagado)
            ASSERT_TRUE(v->agregaPago(ventas::PagoVenta::Efectivo(v->totales().total))) << vistos();
        ASSERT_TRUE(v->graba()) << vistos();
        nota = v->ultimoComprobante();
    };
    // The real query window on an invoice's F8 load, worked by `trabajo`.
    const auto cargaConLaVentana = [&](ventas::Venta& v, std::function<int(FrmConsComprobantes&)> trabajo) {
        consulta = [] { return std::make_unique<FrmConsComprobantes>(); };
        dialogos().onModal<FrmConsComprobantes>([trabajo](FrmConsComprobantes& d) {
            d.show();
            QApplication::processEvents();
            return trabajo(d);
        });
        const auto r = v.cargaPendiente(3);
        dialogos().verify();
        return r;
    };
    QStringList notas{QString(), QString()};
    for (QString& nota : notas) {
        ASSERT_NO_FATAL_FAILURE(remito(nota, false));
    }
    // Only this test's notes count: the demo shop holds some of its own.
    const auto nuestras = [&notas](const ListaComprobantes& l) {
        QStringList r;
        for (const QString& n : numerosListados(l))
            if (notas.contains(n))
                r << n;
        return r;
    };
    // Each note billed by an invoice saved through the sale, picked in the window.
    QStringList facturas;
    for (const QString& nota : notas) {
        auto venta = nuevaVenta();
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_TRUE(cargaConLaVentana(*venta, [&](FrmConsComprobantes& d) {
            const QStringList listadas = numerosListados(*d.ListView1);
            const int fila = int(listadas.indexOf(nota));
            EXPECT_GE(fila, 0) << listadas.join(u' ').toStdString();
            d.ListView1->setCurrentItem(d.ListView1->topLevelItem(std::max(fila, 0)));
            pulsa(d.ListView1, Qt::Key_Return);
            return d.result();
        })) << vistos();
        ASSERT_EQ(venta->campo(QStringLiteral("AP_SUCURSAL")) + venta->campo(QStringLiteral("AP_NUMERO")) + venta->campo(QStringLiteral("AP_LETRA")),
                  nota);
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
        ASSERT_TRUE(venta->graba()) << vistos();
        facturas << venta->ultimoComprobante();
    }
    // Cash delivery notes from here on: the next one is paid as it is saved.
    configura(QStringLiteral("UsaRemitoContado"), QStringLiteral("SI"));
    QString pagada;
    ASSERT_NO_FATAL_FAILURE(remito(pagada, true));
    ASSERT_EQ(filas(QStringLiteral("SELECT LTRIM(TC) FROM MV_APLICACION WHERE SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                    + pagada + QStringLiteral("'")),
              QStringList{QStringLiteral("CBCT")});
    notas << pagada;

    auto otra = nuevaVenta();
    ASSERT_TRUE(otra->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(otra->ponCliente(QStringLiteral("1103010"))) << vistos();
    // Both billed: neither is offered; the paid note is.
    cargaConLaVentana(*otra, [&](FrmConsComprobantes& d) {
        EXPECT_TRUE(d.ultimaSentencia().contains(QStringLiteral("V_RemitosPendientes"))) << d.ultimaSentencia().toStdString();
        EXPECT_EQ(nuestras(*d.ListView1), QStringList{pagada});
        d.CmdCancelar->click();
        return d.result();
    });
    // The second invoice voided: its note is pending again, on every search.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'FC' AND IdComprobante = '") + facturas.at(1)
            + QStringLiteral("'"));
    cargaConLaVentana(*otra, [&](FrmConsComprobantes& d) {
        const QStringList pendientes{pagada, notas.at(1)};
        EXPECT_EQ(nuestras(*d.ListView1), pendientes);
        for (int vez = 0; vez < 2; ++vez) {
            d.CmdBuscar->click();
            EXPECT_EQ(nuestras(*d.ListView1), pendientes) << vez;
        }
        d.CmdCancelar->click();
        return d.result();
    });
    // The paid note the list offers is loaded when picked, as the
    // consolidation would load it.
    const auto r = cargaConLaVentana(*otra, [&](FrmConsComprobantes& d) {
        const int fila = int(numerosListados(*d.ListView1).indexOf(pagada));
        EXPECT_GE(fila, 0);
        if (fila >= 0) {
            d.ListView1->setCurrentItem(d.ListView1->topLevelItem(fila));
            d.ListView1->topLevelItem(fila)->setSelected(true);
        }
        d.CmdAceptar->click();
        return d.result();
    });
    EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(otra->campo(QStringLiteral("AP_SUCURSAL")) + otra->campo(QStringLiteral("AP_NUMERO"))
                  + otra->campo(QStringLiteral("AP_LETRA")),
              pagada);
    EXPECT_FALSE(otra->lineas().empty());
}

} // namespace
