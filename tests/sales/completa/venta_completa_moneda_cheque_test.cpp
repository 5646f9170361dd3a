// A cash invoice B of 1.000,00 on a workstation with a fiscal printer, paid on
// the real totals screen with two dollars and a customer's cheque: the dollar
// code opens the currency dialog with the latest quote before today, the
// keypad gives the quantity and the amount follows; the cheque's bank comes
// from the F5 list, serie-number and due date are typed and the clearing is
// left to its default. F2 accepts, the save books the receipt, and the
// printer closes the invoice with the cash and the cheque handed over.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"

#include "common/forms/teclado_numerico.h"
#include "payment/forms/frm_cotiz.h"
#include "payment/pagos_grilla.h"
#include "platform/basic/number.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using ventacompletatest::pulsa;

using platform::Currency;
namespace col = ModMediosDePago::col;

class VentaMonedaCheque : public ventacompletatest::VentaConImpresor {
protected:
    VentaMonedaCheque()
    {
        // One unit of rice makes the invoice's 1.000,00.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 1000 WHERE LTRIM(IDARTICULO) = '104' AND TIPOLISTA = 'V'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1000, PRECIO2 = 1000 WHERE LTRIM(IdArticulo) = '104'"));
        // The dollar's quotes of the last days; none for the day of the sale.
        ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('20261218', 1, 340), "
                               "('20261220', 1, 350.5)"));
        // This workstation's fiscal printer; invoices B go to it.
        impresorFiscal(QStringLiteral("FC"), QStringLiteral("B"), Reemplaza::LaLetra);
        InstalaFrmCotiz();
    }
    ~VentaMonedaCheque() override { ModMediosDePago::InstalaVentanaCotizacion({}); }

    static void entra(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }
    static void clic(QWidget* w)
    {
        const QPointF centro(w->width() / 2.0, w->height() / 2.0);
        for (const auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(tipo, centro, w->mapToGlobal(centro), Qt::LeftButton,
                          tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
        QApplication::processEvents();
    }
    static void escribe(QWidget* w, const QString& texto)
    {
        for (QChar c : texto)
            pulsa(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode(), QString(c));
    }
    // Types a cell of the payment grid as the cashier does: the first key on
    // the grid opens the cell editor with it, the rest goes to the editor, Enter commits.
    static void celda(ventanas::FrmMvVentasTotales& p, int fila, int columna, const QString& texto)
    {
        p.MSFlexGrid2.setCurrentCell(fila, columna);
        p.VistaGrilla2->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        escribe(p.VistaGrilla2, texto.left(1));
        escribe(p.txtEdit2, texto.mid(1));
        pulsa(p.txtEdit2, Qt::Key_Return);
    }
    static std::string json(const QJsonObject& o)
    {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)).toStdString();
    }
    static Currency M(const char* t) { return *platform::number::parseCurrency(QString::fromLatin1(t)); }
};

TEST_F(VentaMonedaCheque, InvoiceBPaidWithDollarsAndAChequeStaysInTheReceiptAndIsClosedOnThePrinterWithTheCheques)
{
    std::unique_ptr<FrmMvVentas> f;
    ASSERT_NO_FATAL_FAILURE(abreVentas(f));

    // "Factura Contado" for the final consumer: letter B, to the fiscal printer.
    f->MnuComprobante1_Click(4);
    ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(*f));
    ASSERT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("FC"));
    f->TxtAux1Caja->setText(QStringLiteral("104"));
    f->TxtAux_KeyPress(1, 13);
    QApplication::processEvents();
    ASSERT_EQ(f->cpte.texto(QStringLiteral("LETRA")).trimmed(), QStringLiteral("B")) << vistos();
    ASSERT_TRUE(f->cpte.PEnControladorFiscal) << vistos();
    const QString id = clave(*f);
    ASSERT_EQ(id.size(), 13);

    QString cotizacionPropuesta, importeConTeclado;
    bool visto = false;
    QStringList filaDolares, filaCheque;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto = true;
        EXPECT_EQ(p.estado.Importe(QStringLiteral("TOTAL")), Currency::fromInt(1000));
        auto& g = p.MSFlexGrid2;

        // The currency dialog: the quote proposed is the latest before today; two
        // dollars on the keypad make 701,00.
        dialogos().onModal<FrmCotiz>([&](FrmCotiz& c) {
            c.show();
            QApplication::processEvents();
            EXPECT_EQ(c.CmbMoneda->currentText(), QStringLiteral("DOLARES"));
            cotizacionPropuesta = c.TxtCotiz->text();
            entra(c.TxtCantidad);
            clic(c.UCTecladoNum1->findChild<QPushButton*>(QStringLiteral("CmbBoton2")));
            importeConTeclado = c.TxtImporte->text();
            EXPECT_EQ(c.TxtCantidad->text(), QStringLiteral("2"));
            clic(c.CmdOK);
            return c.result();
        });
        // The dollars.
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        p.TxtAux1->selectAll();
        escribe(p.TxtAux1, QStringLiteral("US"));
        pulsa(p.TxtAux1, Qt::Key_Return);
        EXPECT_EQ(sesion->gObjUtil().ValorMoneda(p.TxtAux2->text()), Currency::fromInt(701)) << vistos();
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux2, Qt::Key_Return);

        // The cheque for the rest.
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        p.TxtAux1->selectAll();
        escribe(p.TxtAux1, QStringLiteral("CH"));
        pulsa(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        p.TxtAux2->selectAll();
        escribe(p.TxtAux2, QStringLiteral("299"));
        pulsa(p.TxtAux2, Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(2, col::Cpte).trimmed(), QStringLiteral("CH")) << vistos();

        // Its bank from the list (F5 on the bank cell), then serie, number and due date.
        ventanas.usuarioLista = [](consultatest::ListaGuionada& l) { l.acepta(QStringLiteral("  12")); };
        g.setCurrentCell(2, col::CodBco);
        p.VistaGrilla2->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        p.MSFlexGrid2_DblClick();
        QApplication::processEvents();
        const std::size_t listas = ventanas.listas.size();
        pulsa(p.txtEdit2, Qt::Key_F5);
        ventanas.usuarioLista = {};
        EXPECT_EQ(ventanas.listas.size(), listas + 1);
        if (ventanas.listas.size() == listas + 1) {
            EXPECT_EQ(ventanas.listas.back().CampoDevuelto, QStringLiteral("IDBANCO"));
        }
        EXPECT_EQ(g.TextMatrix(2, col::CodBco).trimmed(), QStringLiteral("12")) << vistos();
        EXPECT_EQ(g.TextMatrix(2, col::Banco), QStringLiteral("BANCO DE LA PROVINCIA DE CORDOBA"));
        celda(p, 2, col::Serie, QStringLiteral("A"));
        celda(p, 2, col::Numero, QStringLiteral("123456"));
        celda(p, 2, col::Vencimiento, QStringLiteral("15/01/2027"));

        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        EXPECT_FALSE(p.isVisible()) << vistos();
        for (int c : {col::Cpte, col::Importe, col::Moneda, col::Cotizacion})
            filaDolares << g.TextMatrix(1, c).trimmed();
        for (int c : {col::Cpte, col::CodBco, col::Serie, col::Numero, col::Vencimiento, col::Importe, col::Clearing,
                      col::Moneda})
            filaCheque << g.TextMatrix(2, c).trimmed();
        return int(QDialog::Accepted);
    });

    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    EXPECT_EQ(cotizacionPropuesta, platform::number::cellText(M("350.5")));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(importeConTeclado), Currency::fromInt(701)) << importeConTeclado.toStdString();
    ASSERT_EQ(filaDolares.size(), 4);
    EXPECT_EQ(filaDolares[0], QStringLiteral("US"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(filaDolares[1]), Currency::fromInt(701));
    EXPECT_EQ(filaDolares[2], QStringLiteral("2"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(filaDolares[3]), M("350.5"));
    // The clearing left empty is the 48 hours of a cheque on a bank.
    ASSERT_EQ(filaCheque.size(), 8);
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(filaCheque[5]), Currency::fromInt(299));
    filaCheque[5].clear();
    EXPECT_EQ(filaCheque, (QStringList{QStringLiteral("CH"), QStringLiteral("12"), QStringLiteral("A"),
                                       QStringLiteral("123456"), QStringLiteral("15/01/2027"), QString(),
                                       QStringLiteral("48"), QString()}));
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos() << " / " << diario();
    EXPECT_FALSE(f->cpte.mHayError) << vistos();

    // The receipt's entry: the dollars at their quote, the cheque with its data.
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'FC' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(filas(QStringLiteral("SELECT [DEBE-HABER], Importe, Moneda, Cotizacion") + asiento
                    + QStringLiteral(" AND Cuenta = '1101006'")),
              QStringList{QStringLiteral("D|701|   2|350.5")});
    EXPECT_EQ(filas(QStringLiteral("SELECT [DEBE-HABER], Importe, LTRIM(IdBanco), NroComprobanteBancario, "
                                   "CONVERT(varchar(10), Vencimiento, 103), Clearing")
                    + asiento + QStringLiteral(" AND Cuenta = '1101003'")),
              QStringList{QStringLiteral("D|299|12|A-123456|15/01/2027|48")});
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H'")),
              Currency::fromInt(1000));

    // The printer closed the invoice with the cash (the dollars' worth) and the cheque.
    const QJsonObject memoria = dispositivo->memory();
    EXPECT_EQ(dispositivo->openDocumentKind(), QString()) << diario();
    const QJsonArray documentos = memoria.value(QStringLiteral("documentos")).toArray();
    ASSERT_EQ(documentos.size(), 1) << json(memoria) << " / " << diario();
    const QJsonObject factura = documentos[0].toObject();
    EXPECT_EQ(factura.value(QStringLiteral("tipo")).toString(), QStringLiteral("FC")) << json(factura);
    EXPECT_EQ(factura.value(QStringLiteral("letra")).toString(), QStringLiteral("B")) << json(factura);
    EXPECT_EQ(factura.value(QStringLiteral("total")).toString(), QStringLiteral("1000.00")) << json(factura);
    QStringList pagos;
    for (const QJsonValue& v : factura.value(QStringLiteral("pagos")).toArray())
        pagos << v.toObject().value(QStringLiteral("descripcion")).toString() + u'|'
                     + v.toObject().value(QStringLiteral("importe")).toString();
    EXPECT_TRUE(pagos.contains(QStringLiteral("Cheques |299.00"))) << json(factura);
    EXPECT_TRUE(pagos.contains(QStringLiteral("Efectivo |701.00"))) << json(factura);
}

} // namespace
