// The first complete sale through the sales window on the demo shop: a cash
// invoice ("Factura Contado") for the counter's final consumer (letter B), no
// fiscal printer; three articles by barcode, one by scale label, one typed by
// code, one quantity changed in the grid; F2; cash accepted on the totals
// screen. Everything the sale stored is read back and adds up to the header's
// total, the invoice comes out of its report as a PDF holding its lines and
// total, and the window waits for the next voucher.

#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/ventanas_guionadas.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/report/painting.h"
#include "platform/report/report_runtime.h"
#include "platform/report/widgets/pdf_texto.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"
#include "common/columnas_grillas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using comuntest::contains;
using platform::Currency;
namespace mr = platform::ui::mr;
namespace C = ColArticulos;

// The report devices: the voucher's pages go to a PDF file instead of the
// screen, as the run-time's PDF export writes it.
class DispositivoPdf : public platform::report::ReportRuntime {
public:
    explicit DispositivoPdf(QString carpeta) : carpeta_(std::move(carpeta)) {}
    void preview(const platform::report::Rendered& r) override { guarda(r); }
    void print(const platform::report::Rendered& r, const QString&, int) override { guarda(r); }
    QStringList titulos;
    QStringList archivos;
    std::vector<platform::report::Rendered> vistas;

private:
    void guarda(const platform::report::Rendered& r)
    {
        titulos << r.title;
        vistas.push_back(r);
        const QString ruta = QDir(carpeta_).filePath(QStringLiteral("informe%1.pdf").arg(archivos.size() + 1));
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(platform::report::toPdf(r));
        archivos << ruta;
    }
    QString carpeta_;
};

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
        // The README's demo user, on the demo shop as it is built.
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        ventanas.instala(*sesion);
        // The totals and payment screen is the window's own, shown offscreen.
        PreparaTotalesVenta() = {};
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
        // The voucher prints through its real report, shipped beside the program.
        PreparaGrabacionVenta() = {};
        dispositivo = std::make_shared<DispositivoPdf>(salida.path());
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports"))
                                            + u'/');
        sesion->gObjReportes().Dispositivos(dispositivo);
    }
    ~VentaCompleta() override { PreparaTotalesVenta() = {}; }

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

    // "Factura Contado" (the fifth type shortcut) for the counter's final
    // consumer, dated the operating day when the date is empty.
    void facturaContado(FrmMvVentas& f)
    {
        f.MnuComprobante1_Click(4);
        if (QLineEdit* fecha = f.caja(QStringLiteral("FECHA")); fecha && fecha->text().trimmed().isEmpty()) {
            fecha->setText(QStringLiteral("21/12/2026"));
            ASSERT_TRUE(f.CampoValida(fecha)) << vistos();
        }
        QLineEdit* cuenta = f.caja(QStringLiteral("CUENTA"));
        ASSERT_NE(cuenta, nullptr);
        cuenta->setText(QStringLiteral("1103000"));
        ASSERT_TRUE(f.CampoValida(cuenta)) << vistos();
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

    // The next showing of the totals and payment screen: the cashier reads
    // the total and accepts it in cash with F2, or leaves the screen.
    void cobraEnTotales(bool acepta = true)
    {
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [this, acepta](QDialog& d) {
            auto& p = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
            p.show();
            p.activateWindow();
            QApplication::processEvents();
            totalMostrado = p.estado.Importe(QStringLiteral("TOTAL"));
            if (!acepta) {
                p.CmdCancelar->click();
                QApplication::processEvents();
                return int(QDialog::Rejected);
            }
            tecla(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
            QApplication::processEvents();
            return int(QDialog::Accepted);
        });
    }

    consultatest::VentanasGuionadas ventanas;
    Currency totalMostrado;
    QTemporaryDir salida;
    std::shared_ptr<DispositivoPdf> dispositivo;
};

// An amount as the voucher's report writes it: decimal comma, two decimals,
// with or without the thousands' dot.
bool contieneImporte(const QString& texto, const Currency& importe)
{
    const QString simple = QString::number(importe.toDouble(), 'f', 2).replace(u'.', u',');
    QString miles = simple;
    for (qsizetype i = miles.indexOf(u',') - 3; i > 0 && miles[i - 1].isDigit(); i -= 3)
        miles.insert(i, u'.');
    return texto.contains(simple) || texto.contains(miles);
}

TEST_F(VentaCompleta, CashInvoiceOfFiveArticlesIsSavedWholeAndTheScreenWaitsForTheNext)
{
    auto f = abre();
    // "Factura Contado" (the fifth type shortcut) for the final consumer.
    ASSERT_NO_FATAL_FAILURE(facturaContado(*f));
    ASSERT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("FC"));
    ASSERT_TRUE(f->cpte.mEsFacturaContado);
    EXPECT_EQ(f->cpte.texto(QStringLiteral("LETRA")).trimmed(), QStringLiteral("B"));
    f->TbarImpImprimir->setChecked(true);

    // Three barcodes, a scale label, a code.
    for (const char* codigo : {"7798000100013", "7798000100020", "7798000100037", "2000501012500", "104"})
        teclea(*f, QString::fromLatin1(codigo));
    platform::FlexGridModel& g = f->MSFlexGrid2;
    ASSERT_EQ(g.TextMatrix(5, C::Codigo).trimmed(), QStringLiteral("104")) << vistos();
    // The first line's quantity changed in the grid to 2: its cell clicked,
    // "2" typed, Enter.
    f->SSTab1->setCurrentIndex(1);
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
    cobraEnTotales();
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
    // The voucher went to its report (print switch on): one PDF of the
    // invoice B holding its five lines and its total.
    ASSERT_EQ(dispositivo->archivos.size(), 1) << vistos();
    EXPECT_EQ(dispositivo->titulos.value(0), QStringLiteral("Factura B"));
    QFile pdf(dispositivo->archivos.value(0));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const QString texto = reporttest::textoDePdf(bytes);
    for (const char* d : {"YERBA", "AZUCAR", "ACEITE", "QUESO CREMOSO", "ARROZ"})
        EXPECT_TRUE(texto.contains(QLatin1String(d), Qt::CaseInsensitive)) << d << " not in:\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(id.mid(4, 8))) << texto.toStdString();
    EXPECT_TRUE(contieneImporte(texto, total)) << total.toString().toStdString() << " not in:\n" << texto.toStdString();

    // The window waits for the next voucher: empty, the toolbar ready.
    EXPECT_FALSE(f->cpte.HayArticulos());
    EXPECT_TRUE(f->Vendrix1->control().listo);
    EXPECT_FALSE(f->cpte.mGrabando);
    EXPECT_FALSE(f->cpte.mValidacionMasiva);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

TEST_F(VentaCompleta, AnInvoiceInDollarsWarnsOfTheConversionAtTheDaysRate)
{
    // A shop that sells in several currencies shows their list on the header.
    configura(QStringLiteral("UsaMultilesMonedas"), QStringLiteral("SI"));
    sesion->configuracion().gUsaMultilesMonedas = true;
    auto f = abre();
    ASSERT_NO_FATAL_FAILURE(facturaContado(*f));
    teclea(*f, QStringLiteral("104"));
    // The dollar, chosen in the currency list: the demo's rate is 1050.5.
    const int dolar = f->CmbMoneda->findText(QStringLiteral("DOLARES"), Qt::MatchContains);
    ASSERT_GT(dolar, 0);
    f->CmbMoneda->setCurrentIndex(dolar);
    QApplication::processEvents();
    dialogos().clearShown();
    const QString facturas = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'"));
    // The notice quotes the rate as the list's tool tip shows it, in the
    // shop's decimal separator.
    QString tasa = QStringLiteral("1050.5");
    tasa.replace(u'.', sesion->gObjUtil().SeparadorDecimal());
    EXPECT_TRUE(f->CmbMoneda->toolTip().endsWith(QStringLiteral("Cotización: ") + tasa)) << f->CmbMoneda->toolTip().toStdString();
    dialogos().expectMsgBox(contains(QStringLiteral("segun cotización actual: ") + tasa), mr::OK);
    // The cashier reads the notice and leaves the totals screen.
    cobraEnTotales(false);
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    EXPECT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::TotalesCancelados) << vistos();
    ASSERT_FALSE(services.scripted->shown().empty());
    const auto& aviso = services.scripted->shown().front();
    EXPECT_EQ(aviso.title, QStringLiteral("Aviso al operador"));
    EXPECT_TRUE(aviso.text.startsWith(QStringLiteral("Los Totales estan expresados en la moneda DOLARES, recuerde que")))
        << vistos();
    // Nothing stored; the invoice stays on screen.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")), facturas);
    EXPECT_TRUE(f->cpte.HayArticulos());
    EXPECT_FALSE(f->cpte.mGrabando);
}

TEST_F(VentaCompleta, WithLimiteMemFacThreeTheProgramRestartsAfterTheThirdSale)
{
    configura(QStringLiteral("LimiteMemFac"), QStringLiteral("3"));
    int salidas = 0;
    sesion->salir = [&salidas](int) { ++salidas; };
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).toInt();
    auto f = abre();
    ASSERT_EQ(f->cpte.mLimiteMemFac, 3);
    for (int venta = 1; venta <= 3; ++venta) {
        ASSERT_NO_FATAL_FAILURE(facturaContado(*f));
        teclea(*f, QStringLiteral("104"));
        cobraEnTotales();
        f->Form_KeyDown(113, 0);
        QApplication::processEvents();
        ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << venta << ": " << vistos();
        // Only the third sale starts a new copy of the program and ends this one.
        EXPECT_EQ(services.launcher->calls().size(), venta == 3 ? 1u : 0u) << venta;
        EXPECT_EQ(f->mReiniciando, venta == 3) << venta;
    }
    const auto& llamada = services.launcher->calls().front();
    EXPECT_EQ(llamada.program, QCoreApplication::applicationFilePath());
    ASSERT_EQ(llamada.arguments.size(), 1);
    EXPECT_TRUE(llamada.arguments.front().endsWith(QStringLiteral(" ;@PREVIAINSTANCIA")));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(salidas, 1);
    // The three invoices are stored whole before the restart.
    abreCopia();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).toInt(), antes + 3);
    sesion->salir = {};
}

// The printed invoice shows what an Argentine voucher must: the shop (name,
// address, CUIT, VAT condition), the buyer (name, VAT condition, document),
// the letter, number and date, the lines, the VAT only where the letter shows
// it (A, never B), the total and the amount in words; and nothing on the page
// is cut at the edge of its box, the section headings included.
TEST_F(VentaCompleta, ThePrintedInvoiceShowsShopBuyerVatByTheLetterAndNothingCut)
{
    struct Caso {
        QString cuenta, letra;
        QStringList muestra, calla;
    };
    const QStringList comercio{QStringLiteral("COMERCIO DEMO S.A."), QStringLiteral("AV. GENERAL PAZ 1250"),
                               QStringLiteral("5000 CORDOBA"), QStringLiteral("CUIT:30-00000000-0"),
                               QStringLiteral("IVA:Responsable Inscripto"), QStringLiteral("Fecha 21/12/2026"),
                               QStringLiteral("Insumos - Materiales Utilizados - Productos"),
                               QStringLiteral("YERBA MATE 1 KG"), QStringLiteral("ARROZ LARGO FINO 1 KG"),
                               QStringLiteral("PAN LACTAL 550 G"), QStringLiteral("SON: SIETE MIL OCHOCIENTOS PESOS CON")};
    const Caso casos[] = {
        {QStringLiteral("1103000"), QStringLiteral("B"),
         comercio + QStringList{QStringLiteral("FACTURA"), QStringLiteral("Cód. 06"),
                                QStringLiteral("Señor(es): CONSUMIDOR FINAL"), QStringLiteral("IVA: Consumidor Final"),
                                QStringLiteral("DNI")},
         {QStringLiteral("Neto Gravado"), QStringLiteral("IVA 21"), QStringLiteral("IVA 10")}},
        {QStringLiteral("1103010"), QStringLiteral("A"),
         comercio + QStringList{QStringLiteral("FACTURA"), QStringLiteral("Cód. 01"),
                                QStringLiteral("Señor(es): FERRETERIA LOS ANDES S.A."), QStringLiteral("AV. COLON 3300"),
                                QStringLiteral("IVA: Responsable Inscripto"), QStringLiteral("CUIT 30-71555555-3"),
                                QStringLiteral("Neto Gravado"),
                                QStringLiteral("IVA 21,00 %"), QStringLiteral("IVA 10,50 %")},
         {QStringLiteral("Consumidor Final")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra.toStdString());
        auto f = abre();
        ASSERT_NO_FATAL_FAILURE(facturaContado(*f));
        QLineEdit* cuenta = f->caja(QStringLiteral("CUENTA"));
        cuenta->setText(c.cuenta);
        ASSERT_TRUE(f->CampoValida(cuenta)) << vistos();
        ASSERT_EQ(f->cpte.texto(QStringLiteral("LETRA")).trimmed(), c.letra);
        f->TbarImpImprimir->setChecked(true);
        // YERBA MATE and ARROZ (VAT 21 %), PAN LACTAL (VAT 10.5 %) by their codes.
        for (const char* codigo : {"101", "104", "110"})
            teclea(*f, QString::fromLatin1(codigo));
        const QString id = (f->cpte.texto(QStringLiteral("SUCURSAL")) + f->cpte.texto(QStringLiteral("NUMERO"))
                            + f->cpte.texto(QStringLiteral("LETRA")))
                               .trimmed();
        const std::size_t impresos = dispositivo->vistas.size();
        cobraEnTotales();
        f->Form_KeyDown(113, 0);
        QApplication::processEvents();
        ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
        ASSERT_GT(dispositivo->vistas.size(), impresos) << vistos();
        const platform::report::Rendered& hoja = dispositivo->vistas[impresos];
        const QString texto = reporttest::textoDePdf(platform::report::toPdf(hoja));
        QStringList muestra = c.muestra;
        muestra << id.left(4) + u'-' + id.mid(4, 8);
        for (const QString& e : muestra)
            EXPECT_TRUE(texto.contains(e)) << e.toStdString() << " not in:\n" << texto.toStdString();
        for (const QString& e : c.calla)
            EXPECT_FALSE(texto.contains(e)) << e.toStdString() << " in:\n" << texto.toStdString();
        const Currency total =
            importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id
                    + QStringLiteral("'"));
        EXPECT_TRUE(contieneImporte(texto, total)) << total.toString().toStdString() << " not in:\n" << texto.toStdString();
        EXPECT_EQ(reporttest::textosCortados(hoja), QStringList());
    }
}

// The status band tells the cashier what the terminal is doing while the
// window waits: the drawer of a cash sale, then the save, beside the detail
// label's "Actualizando base de datos... "; the terminal server's line again
// once the voucher is stored. Each text is painted when it is set, as the
// cashier sees it.
TEST_F(VentaCompleta, TheStatusBandSaysDrawerAndSavingWhileTheWindowWaits)
{
    auto f = abre();
    auto* banda = f->findChild<QLabel*>(QStringLiteral("LblMsj"));
    ASSERT_NE(banda, nullptr);
    // The save's own detail line beside the band, not the strip's article label.
    auto* detalle = f->findChild<QLabel*>(QStringLiteral("lblDetalle"));
    ASSERT_NE(detalle, nullptr);
    struct Pintado : QObject {
        QLabel* banda = nullptr;
        QLabel* detalle = nullptr;
        QStringList vistos;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == banda && e->type() == QEvent::Paint
                && (vistos.isEmpty() || !vistos.last().startsWith(banda->text() + u'|')))
                vistos << banda->text() + u'|' + detalle->text();
            return false;
        }
    } pintado;
    pintado.banda = banda;
    pintado.detalle = detalle;
    ASSERT_NO_FATAL_FAILURE(facturaContado(*f));
    teclea(*f, QStringLiteral("104"));
    banda->installEventFilter(&pintado);
    cobraEnTotales();
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    banda->removeEventFilter(&pintado);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    // The texts as painted, each with the detail label beside it.
    QStringList bandas;
    for (const QString& v : pintado.vistos)
        bandas << v.section(u'|', 0, 0);
    const std::string todo = pintado.vistos.join(u'\n').toStdString();
    const qsizetype cajon = bandas.indexOf(QStringLiteral("ABRIR CAJON DINERO"));
    const qsizetype grabando = bandas.indexOf(QStringLiteral("GRABANDO DATOS... ESPERE.."));
    ASSERT_GE(cajon, 0) << todo;
    EXPECT_EQ(bandas.value(cajon + 1), QStringLiteral("...")) << todo;
    ASSERT_GT(grabando, cajon) << todo;
    EXPECT_EQ(pintado.vistos[grabando].section(u'|', 1), QStringLiteral("Actualizando base de datos... ")) << todo;
    EXPECT_EQ(bandas.value(grabando + 1), QStringLiteral("Servidor: NO CONECTADO")) << todo;
    // The next voucher's band is the connection's again, as the sale's screen state says.
    EXPECT_EQ(banda->text(), f->cpte.pantalla.LblMsj);
    EXPECT_EQ(banda->text(), QStringLiteral("Servidor: NO CONECTADO"));
}

// A terminal bound to the demo's point of sale 0001, with its terminal server
// (the central database itself) reached directly: nothing is asked at load,
// the window shows the server, and the terminal's code "7" goes on every row
// of the sale's entry and of its receipt's.
TEST_F(VentaCompleta, ATerminalWithAServerAsksNothingAndLeavesItsCodeInTheEntries)
{
    pdv::test::TestDatabase servidor{QStringLiteral("OTRA")};
    servidor.addCentralDatabase(QStringLiteral("CENTRAL"));
    configura(QStringLiteral("TPV_SERVER"), QStringLiteral("sqlite:") + servidor.folder());
    configura(QStringLiteral("TPV_DBNAME"), QStringLiteral("CENTRAL"));
    configura(QStringLiteral("TPV_SUCURSAL"), QStringLiteral("0001"));
    configura(QStringLiteral("TPV_PORINTERNET"), QStringLiteral("NO"));
    configura(QStringLiteral("TPV_CODIGO"), QStringLiteral("7"));
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    EXPECT_EQ(dialogos().shown().size(), 1u) << vistos();
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();
    EXPECT_EQ(f->cpte.TPVCodigo, QStringLiteral("7"));
    EXPECT_EQ(f->LblMsj->text(), QStringLiteral("Servidor: sqlite:") + servidor.folder() + QStringLiteral(" Db: CENTRAL"));

    ASSERT_NO_FATAL_FAILURE(facturaContado(*f));
    teclea(*f, QStringLiteral("104"));
    const QString id = (f->cpte.texto(QStringLiteral("SUCURSAL")) + f->cpte.texto(QStringLiteral("NUMERO"))
                        + f->cpte.texto(QStringLiteral("LETRA")))
                           .trimmed();
    EXPECT_TRUE(id.startsWith(QStringLiteral("0001"))) << id.toStdString();
    cobraEnTotales();
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL + NUMERO + LETRA = '") + id
                            + QStringLiteral("'");
    EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*)") + asiento).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*)") + asiento + QStringLiteral(" AND Ajuste_Hasta = '   7'")),
              valor(QStringLiteral("SELECT COUNT(*)") + asiento));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND ISNULL(Ajuste_Hasta, '') "
                                   "<> '   7' AND SUCURSAL + NUMERO + LETRA IN "
                                   "(SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' AND "
                                   "SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                  + id + QStringLiteral("')")),
              QStringLiteral("0"));
}

} // namespace
