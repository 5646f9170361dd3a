// A ticket paid partly in cash and partly by card in instalments, through the
// real sales and totals screens on a workstation with a fiscal printer: the
// cashier swipes the card into the payment-code box, the card account comes
// from the issuer prefix (learned on the first card of the issuer through the
// card-choice window), the instalment window adds the plan's surcharge and the
// card-data window takes the card's data. F2 adds the surcharge line to the
// ticket, the save stores voucher and receipt, the printer closes the ticket
// with both payments, and the receipt is staged and printed through the report
// run-time with the company's data and the amount in words.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "../../platform/report/widgets/pdf_texto.h"
#include "payment/forms/frm_cuotas.h"
#include "payment/forms/frm_datos_tarjeta.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "payment/cuotas.h"
#include "payment/forms/frm_tarjeta.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/reportes.h"
#include "platform/report/painting.h"
#include "platform/report/report_runtime.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using ventacompletatest::pulsa;

using platform::Currency;
namespace rp = platform::report;

Currency pesos(const char* texto) { return *platform::number::parseCurrency(QString::fromLatin1(texto)); }

// What a keyboard-wedge card reader types: the track, then its Enter.
void pasaTarjeta(QWidget* caja, const QString& pista)
{
    for (QChar c : pista)
        pulsa(caja, c.toUpper().unicode(), QString(c));
    pulsa(caja, Qt::Key_Return, QStringLiteral("\r"));
}

// The report device of the workstation: keeps what it was handed.
class DispositivoInformes : public rp::ReportRuntime {
public:
    void preview(const rp::Rendered& r) override { vistas.push_back(r); }
    void print(const rp::Rendered& r, const QString&, int) override { impresiones.push_back(r); }
    std::vector<rp::Rendered> vistas, impresiones;
};

const QString kPista = QStringLiteral("%B4509950123456789&PEREZ/JUAN&2712101000000");
const QString kEnmascarada = QStringLiteral("450995******6789");

class VentaCompletaTarjeta : public ventacompletatest::VentaConImpresor {
protected:
    VentaCompletaTarjeta()
    {
        // Rice at 1.000,00 and noodles at 242,00: one of each makes the ticket's 1.242,00.
        precio(QStringLiteral("104"), 1000);
        precio(QStringLiteral("105"), 242);
        // This workstation's fiscal printer; a ticket goes to it under letter "X".
        impresorFiscal(QStringLiteral("TK"), QStringLiteral("X"), Reemplaza::ElTipo);

        // The card windows as the program installs them.
        InstalaVentanasTarjetas(*sesion);

        // The receipt prints for real (the demo sends it to the screen) from the shipped definitions.
        PreparaGrabacionVenta() = {};
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/');
        sesion->gObjReportes().Dispositivos(informes);
        configura(QStringLiteral("CALLE"), QStringLiteral("Mitre"));
        configura(QStringLiteral("NUMERO"), QStringLiteral("120"));
        configura(QStringLiteral("LOCALIDAD"), QStringLiteral("Rosario"));
        configura(QStringLiteral("TELEFONO"), QStringLiteral("4400000"));
        // Five rows a copy, two copies a page.
        configura(QStringLiteral("CobranzasItems"), QStringLiteral("5"));
        configura(QStringLiteral("CobranzasCopiasPorPagina"), QStringLiteral("2"));
    }
    void precio(const QString& articulo, int importe)
    {
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = %1 WHERE LTRIM(IDARTICULO) = '%2' AND TIPOLISTA = 'V'")
                    .arg(importe)
                    .arg(articulo));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = %1, PRECIO2 = %1 WHERE LTRIM(IdArticulo) = '%2'")
                    .arg(importe)
                    .arg(articulo));
    }

    QJsonArray documentos() const { return dispositivo->memory().value(QStringLiteral("documentos")).toArray(); }

    // Customer, then the two articles; the voucher's key.
    QString cargaTique(FrmMvVentas& f)
    {
        QLineEdit* cuenta = f.caja(QStringLiteral("CUENTA"));
        EXPECT_NE(cuenta, nullptr);
        if (!cuenta)
            return {};
        cuenta->setText(QStringLiteral("1103000"));
        EXPECT_TRUE(f.CampoValida(cuenta)) << vistos();
        for (const char* articulo : {"104", "105"}) {
            f.TxtAux1Caja->setText(QString::fromLatin1(articulo));
            f.TxtAux_KeyPress(1, 13);
            QApplication::processEvents();
        }
        return clave(f);
    }

    static int filaDeTarjeta(platform::FlexGridModel& g)
    {
        for (int fila = g.Rows() - 1; fila > 0; --fila)
            if (g.TextMatrix(fila, 0).trimmed() == QLatin1String("VI"))
                return fila;
        return -1;
    }

    // The swipe into the code box; the reader's Enter arms the quiet tick and
    // the box hides what it holds. The first tick comes while keys still
    // arrive and waits; the next, quiet, commits the card.
    void pasaPorLaCaja(ventanas::FrmMvVentasTotales& p)
    {
        // The reader's quiet ticks are the test's own to give: a real one, coming in the
        // middle of a swipe that a loaded machine types slowly, would commit it early.
        const QSignalBlocker ticsDeLaPrueba(p.Timer1);
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        // A proposed code is rubbed out first.
        p.TxtAux1->end(false);
        for (int i = 0; i < 10 && !p.TxtAux1->text().isEmpty(); ++i)
            pulsa(p.TxtAux1, Qt::Key_Backspace);
        pasaTarjeta(p.TxtAux1, kPista);
        EXPECT_TRUE(p.Timer1->isActive()) << "the reader's Enter waits for the quiet tick";
        EXPECT_EQ(p.estado.TxtAux1.ForeColor, p.estado.TxtAux1.BackColor) << "the number is not shown";
        const QString pasada = p.estado.TxtAux1.Text;
        EXPECT_EQ(pasada, kPista);
        p.Timer1_Timer();
        EXPECT_TRUE(p.Timer1->isActive());
        EXPECT_EQ(p.estado.TxtAux1.Text, pasada) << "nothing committed yet";
        p.Timer1_Timer();
        QApplication::processEvents();
        EXPECT_FALSE(p.Timer1->isActive());
        EXPECT_FALSE(p.TxtAux1->text().contains(QStringLiteral("4509950123456789")));
        EXPECT_FALSE(p.estado.TxtAux1.Text.contains(QStringLiteral("4509950123456789")));
    }

    // The card-data window: the card swiped into the member box, coupon and authorisation typed.
    void datosDeTarjeta(bool* visto)
    {
        dialogos().onModal<FrmDatosTarjeta>([visto](FrmDatosTarjeta& d) {
            *visto = true;
            d.TxtSocio->setFocus(Qt::OtherFocusReason);
            d.TxtSocio->setText(kPista);
            pulsa(d.TxtSocio, Qt::Key_Return, QStringLiteral("\r"));
            EXPECT_EQ(d.TxtSocio->text(), kEnmascarada);
            d.TxtCupon->setText(QStringLiteral("778"));
            d.TxtAutorizacion->setText(QStringLiteral("A55"));
            // Without a plan the row carries no instalments: the cashier types the one.
            if (d.TxtCuotas->text().trimmed().isEmpty())
                d.TxtCuotas->setText(QStringLiteral("1"));
            d.CmdAceptar->click();
            return int(QDialog::Accepted);
        });
    }

    std::shared_ptr<DispositivoInformes> informes = std::make_shared<DispositivoInformes>();
};

TEST_F(VentaCompletaTarjeta, CashAndCardInThreeInstalmentsWithASurchargeArePrintedOnTheTicketAndOnTheReceipt)
{
    std::unique_ptr<FrmMvVentas> f;
    ASSERT_NO_FATAL_FAILURE(abreVentas(f));

    const QString id = cargaTique(*f);
    ASSERT_EQ(id.size(), 13);
    ASSERT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("TK"));

    bool visto = false, eligio = false, cuotas = false, datos = false;
    Currency totalAntes, debitosFinal, enTarjeta, enCaja;
    QString socioEnFila, observacionesEnFila;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto = true;
        totalAntes = p.estado.Importe(QStringLiteral("TOTAL"));
        EXPECT_EQ(totalAntes, Currency::fromInt(1242));
        p.ChkImprimeCobranza->setChecked(true);

        // 1.000 in cash on the proposed cash row.
        EXPECT_EQ(p.TxtAux1->text(), QStringLiteral("EF"));
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        p.TxtAux2->selectAll();
        for (QChar c : QStringLiteral("1000"))
            pulsa(p.TxtAux2, c.unicode(), QString(c));
        pulsa(p.TxtAux2, Qt::Key_Return);

        // The issuer is new: the cashier picks the card account; the prefix is learned.
        dialogos().onModal<frmTarjeta>([&](frmTarjeta& t) {
            eligio = true;
            int fila = -1;
            for (int i = 0; i < t.LstTarjetas->count(); ++i)
                if (t.LstTarjetas->item(i)->text().startsWith(QStringLiteral("TARJETA DE CREDITO VISA")))
                    fila = i;
            EXPECT_GE(fila, 0);
            t.LstTarjetas->setCurrentRow(fila);
            EXPECT_EQ(t.TxtAux1->text(), QStringLiteral("VI"));
            t.cmdAceptar->click();
            return int(QDialog::Accepted);
        });
        // Three instalments: the 10 % plan on the 242,00 still to pay.
        dialogos().onModal<FrmCuotas>([&](FrmCuotas& c) {
            cuotas = true;
            EXPECT_EQ(c.TxtFields[3]->text(), QStringLiteral("242"));
            c.TxtFields[0]->setFocus(Qt::OtherFocusReason);
            c.TxtFields[0]->setText(QStringLiteral("3"));
            pulsa(c.TxtFields[0], Qt::Key_Return, QStringLiteral("\r"));
            EXPECT_EQ(pesos(c.TxtFields[2]->text().toLatin1().constData()), pesos("24,20"));
            EXPECT_EQ(pesos(c.TxtFields[1]->text().toLatin1().constData()), pesos("266,20"));
            pulsa(c.TxtFields[1], Qt::Key_F2);
            return int(QDialog::Accepted);
        });
        datosDeTarjeta(&datos);
        pasaPorLaCaja(p);

        auto& g = p.MSFlexGrid2;
        const int fila = filaDeTarjeta(g);
        if (fila <= 0) {
            ADD_FAILURE() << "no card row";
            return int(QDialog::Rejected);
        }
        enCaja = sesion->gObjUtil().ValorMoneda(g.TextMatrix(1, 7));
        enTarjeta = sesion->gObjUtil().ValorMoneda(g.TextMatrix(fila, 7));
        socioEnFila = g.TextMatrix(fila, 9);
        observacionesEnFila = g.TextMatrix(fila, 13);
        EXPECT_EQ(g.TextMatrix(fila, 11).trimmed(), QStringLiteral("3"));

        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        debitosFinal = sesion->gObjUtil().ValorMoneda(p.estado.TxtTot_Debitos.Text);
        EXPECT_FALSE(p.isVisible()) << vistos();
        return int(QDialog::Accepted);
    });

    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(eligio && cuotas && datos) << vistos();
    EXPECT_EQ(enCaja, Currency::fromInt(1000));
    EXPECT_EQ(enTarjeta, pesos("266,20"));
    EXPECT_EQ(socioEnFila, kEnmascarada);
    EXPECT_TRUE(observacionesEnFila.startsWith(u'@')) << "the surcharge marker outlives the card data";
    EXPECT_EQ(ModMediosDePago::RecargoDeFila(observacionesEnFila), pesos("24,20"));
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    EXPECT_FALSE(f->cpte.mHayError) << vistos();

    // The issuer prefix was learned for this shop's card account.
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, EMISOR FROM TA_TARJETAS")),
              QStringList{QStringLiteral("1101004|4509950")});

    // The surcharge is counted once: on the ticket, in the stored voucher and on the printer.
    const Currency total = pesos("1266,20");
    EXPECT_EQ(debitosFinal, total) << "the vouchers to settle, surcharge included once";
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(TC) = 'TK' AND IdComprobante = '") + id
                      + QStringLiteral("'")),
              total);
    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 1) << json(dispositivo->memory()).toStdString();
    const QJsonObject tique = docs[0].toObject();
    EXPECT_EQ(tique.value(QStringLiteral("tipo")).toString(), QStringLiteral("TK"));
    EXPECT_EQ(tique.value(QStringLiteral("total")).toString(), QStringLiteral("1266.20")) << json(tique).toStdString();
    // The two articles and the surcharge line, each with its VAT; both payments by their kind.
    QStringList lineas;
    for (const QJsonValue& v : tique.value(QStringLiteral("items")).toArray()) {
        const QJsonObject o = v.toObject();
        lineas << o.value(QStringLiteral("descripcion")).toString() + u'=' + o.value(QStringLiteral("importe")).toString()
                      + QStringLiteral(" iva ") + o.value(QStringLiteral("iva")).toString();
    }
    EXPECT_EQ(lineas, (QStringList{QStringLiteral("ARROZ LARGO FINO 1 K=1000.00 iva 173.55"),
                                   QStringLiteral("FIDEOS SPAGHETTI 500=242.00 iva 42.00"),
                                   QStringLiteral("RECARGO=24.20 iva 4.20")}))
        << json(tique).toStdString();
    EXPECT_EQ(tique.value(QStringLiteral("iva")).toString(), QStringLiteral("219.75"));
    QStringList pagos;
    for (const QJsonValue& v : tique.value(QStringLiteral("pagos")).toArray())
        pagos << QString::number(v.toObject().value(QStringLiteral("forma")).toInt()) + u'='
                     + v.toObject().value(QStringLiteral("importe")).toString();
    EXPECT_EQ(pagos, (QStringList{QStringLiteral("8=1000.00"), QStringLiteral("20=266.20")})) << json(tique).toStdString();

    // The receipt's entry: cash, and the card row with the masked number, the coupon and the instalments.
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'TK' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '")
                      + recibo + QStringLiteral("'")),
              total)
        << "the receipt settles the ticket with its surcharge, once";
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D' AND CUENTA = '1101001'")),
              Currency::fromInt(1000));
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D'")), total);
    EXPECT_EQ(filas(QStringLiteral("SELECT IMPORTE, TJ_NroSocio, TJ_NroCupon, TJ_Cuotas") + asiento
                    + QStringLiteral(" AND CUENTA = '1101004'")),
              QStringList{QStringLiteral("266.2|") + kEnmascarada + QStringLiteral("|778|3")});
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TJ_NroSocio LIKE '%4509950123456789%' OR Detalle "
                                     "LIKE '%4509950123456789%'"))
                    .isEmpty());

    // The receipt staged: the ticket on the left, cash and card on the right, filler up to five rows, two copies.
    const QStringList staged = filas(QStringLiteral("SELECT TIPO, ISNULL(COLUMNA2, '~'), ISNULL(COLUMNA3, '~'), "
                                                    "ISNULL(COLUMNA4, '~'), ISNULL(COLUMNA5, '~'), ISNULL(COLUMNA6, '~'), "
                                                    "ISNULL(COLUMNA7, '~'), ISNULL(COLUMNA8, '~') FROM AUX_MV_CPTE WHERE "
                                                    "TC = 'CBCT' AND IDCOMPROBANTE = '")
                                     + recibo + QStringLiteral("' AND USUARIO = ") + DB_Dll::SQLValue(sesion->gClaveMaquina)
                                     + QStringLiteral(" ORDER BY ID"));
    ASSERT_EQ(staged.size(), 10) << staged.join(u'\n').toStdString();
    EXPECT_EQ(staged[0], QStringLiteral("1|TK-") + id + QStringLiteral("|1266,20|CAJA EFECTIVO|~|~|~|1000,00"))
        << staged.join(u'\n').toStdString();
    EXPECT_TRUE(staged[1].startsWith(QStringLiteral("1|~|~|TARJETA DE CREDITO VISA")))
        << staged.join(u'\n').toStdString();
    EXPECT_TRUE(staged[1].endsWith(QStringLiteral("|778|Socio: ") + kEnmascarada + QStringLiteral("| Nº Cuotas 3|266,20")))
        << staged.join(u'\n').toStdString();
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(staged[i], QStringLiteral("1|~|~|  |~|~|~|~")) << i;
    for (int i = 5; i < 10; ++i) {
        QString copia = staged[i - 5];
        EXPECT_EQ(staged[i], copia.replace(0, 1, QStringLiteral("2"))) << i;
    }

    // Printed through the run-time to the screen, once; as a PDF it reads as the customer's receipt.
    ASSERT_EQ(informes->vistas.size(), 1u) << vistos();
    EXPECT_TRUE(informes->impresiones.empty());
    const QString pdf = reporttest::textoDePdf(rp::toPdf(informes->vistas[0]));
    // The company of the shop's business unit, the address of its settings.
    for (const QString& e : {QStringLiteral("COMERCIO DEMO S.A."), QStringLiteral("CUIT:30-00000000-0"), QStringLiteral("Mitre 120"),
                             QStringLiteral("1266,20"), QStringLiteral("Un Mil Doscientos Sesenta Y Seis Pesos Con 20/100"),
                             QStringLiteral("TK-") + id, QStringLiteral("Socio: ") + kEnmascarada,
                             QStringLiteral("Nº Cuotas 3"), QStringLiteral("Copia 2")})
        EXPECT_TRUE(pdf.contains(e)) << e.toStdString() << " not in:\n" << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("4509950123456789")));

    // A second sale with the same card: the learned prefix finds the account, no choice window.
    dialogos().clearShown();
    const QString id2 = cargaTique(*f);
    ASSERT_EQ(id2.size(), 13);
    ASSERT_NE(id2, id);
    bool visto2 = false, datos2 = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto2 = true;
        // No instalments this time: the plan window cancelled leaves one instalment and no surcharge.
        dialogos().onModal<FrmCuotas>([](FrmCuotas& c) {
            c.reject();
            return int(QDialog::Rejected);
        });
        datosDeTarjeta(&datos2);
        pasaPorLaCaja(p);
        EXPECT_EQ(p.TxtAux1->text().trimmed(), QStringLiteral("VI"));
        // The amount proposed is what the ticket still lacks; its Enter asks the card data.
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux2, Qt::Key_Return);
        auto& g = p.MSFlexGrid2;
        const int fila = filaDeTarjeta(g);
        if (fila <= 0) {
            ADD_FAILURE() << "no card row";
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(sesion->gObjUtil().ValorMoneda(g.TextMatrix(fila, 7)), Currency::fromInt(1242));
        EXPECT_FALSE(g.TextMatrix(fila, 13).startsWith(u'@'));
        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        EXPECT_FALSE(p.isVisible()) << vistos();
        return int(QDialog::Accepted);
    });
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto2);
    EXPECT_TRUE(datos2);
    EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, EMISOR FROM TA_TARJETAS")), QStringList{QStringLiteral("1101004|4509950")});
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(TC) = 'TK' AND IdComprobante = '") + id2
                      + QStringLiteral("'")),
              Currency::fromInt(1242));
    ASSERT_EQ(documentos().size(), 2);
    EXPECT_EQ(documentos()[1].toObject().value(QStringLiteral("total")).toString(), QStringLiteral("1242.00"));
}

} // namespace
