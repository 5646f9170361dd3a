// A cash ticket on a workstation with a fiscal printer, through the real sales
// and totals screens: the totals screen proposes the shop's cash payment, the
// cashier pays with a larger note and sees the change, F2 opens the printer's
// drawer, the save stores the voucher and the receipt, and the after-commit
// print closes the ticket on the printer with its item and the cash payment.
// Everything the printer did is read back from the simulated device itself.

#include "sales/forms/frm_mv_ventas.h"
#include "venta_completa_fixture.h"
#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/ventanas_guionadas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using ventacompletatest::pulsa;

using platform::Currency;

class VentaCompletaFiscal : public ventacompletatest::VentaConImpresor {
protected:
    VentaCompletaFiscal()
    {
        // The rice costs 1.250,00 a unit in the sale lists, so one unit makes the ticket's total.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 1250 WHERE LTRIM(IDARTICULO) = '104' AND TIPOLISTA = 'V'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1250, PRECIO2 = 1250 WHERE LTRIM(IdArticulo) = '104'"));
        // This workstation's printer record and a ticket destination on the fiscal printer: a
        // ticket goes to the printer under letter "X" (the destination step's rule for "TK").
        // The printer's day is the shop's: the ticket takes its date from the printer.
        impresorFiscal(QStringLiteral("TK"), QStringLiteral("X"), Reemplaza::ElTipo);
    }

    int cajones() const
    {
        return dispositivo->memory().value(QStringLiteral("estadoDia")).toObject().value(QStringLiteral("cajon")).toInt();
    }
    // Drawer 1 commands in the printer's journal.
    int ordenesDeCajon() const
    {
        int n = 0;
        for (const QJsonValue& v : dispositivo->journal()) {
            const QJsonObject o = v.toObject();
            n += o.value(QStringLiteral("f")).toString() == QLatin1String("Drawer")
                 && o.value(QStringLiteral("a")).toArray().first().toString() == QLatin1String("1");
        }
        return n;
    }
};

TEST_F(VentaCompletaFiscal, TicketPaidWithALargerNoteOpensThePrintersDrawerAndIsPrintedWithTheCashAndTheChange)
{
    std::unique_ptr<FrmMvVentas> f;
    ASSERT_NO_FATAL_FAILURE(abreVentas(f));

    // The starting entry with a fiscal printer is the ticket.
    EXPECT_EQ(f->cpte.FNTC().trimmed(), QStringLiteral("TK"));
    ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(*f));
    f->TxtAux1Caja->setText(QStringLiteral("104"));
    f->TxtAux_KeyPress(1, 13);
    QApplication::processEvents();
    EXPECT_EQ(cajones(), 0);
    // The printer numbers the ticket and gives its date; a ticket of letter B goes to the printer as "X".
    ASSERT_TRUE(f->cpte.PEnControladorFiscal) << vistos();
    EXPECT_EQ(f->cpte.LblDestinoDefault, QStringLiteral("Destino: Controlador Fiscal: EPSON"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("FECHA")).trimmed(), QStringLiteral("21/12/26"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("SUCURSAL")).trimmed(), QStringLiteral("0001"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("NUMERO")).trimmed(), QStringLiteral("00000001"));
    EXPECT_EQ(f->cpte.texto(QStringLiteral("LETRA")).trimmed(), QStringLiteral("X"));
    const QString id = clave(*f);
    ASSERT_EQ(id.size(), 13);

    Currency total;
    bool visto = false;
    int cajonAntes = -1, cajonAlAceptar = -1;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto = true;
        total = p.estado.Importe(QStringLiteral("TOTAL"));
        EXPECT_EQ(total, Currency::fromInt(1250));
        EXPECT_EQ(p.SSTab1->currentIndex(), 1);
        EXPECT_EQ(p.TxtAux1->text(), QStringLiteral("EF"));
        EXPECT_EQ(p.LblDescAux->text(), QStringLiteral("CAJA EFECTIVO"));
        EXPECT_EQ(p.TxtAux2->text(), platform::number::cellText(Currency::fromInt(1250)));

        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        p.TxtAux2->selectAll();
        for (QChar c : QStringLiteral("1300"))
            pulsa(p.TxtAux2, c.unicode(), QString(c));
        pulsa(p.TxtAux2, Qt::Key_Return);

        EXPECT_EQ(sesion->gObjUtil().ValorMoneda(p.MSFlexGrid2.TextMatrix(2, 7)), Currency::fromInt(-50));
        EXPECT_EQ(p.MSFlexGrid2.backColorAt(2, 7), 0xFF) << "the change in red";
        EXPECT_EQ(p.lblVuelto->text(), QStringLiteral("Su vuelto: 50,00"));
        cajonAntes = cajones();
        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        cajonAlAceptar = cajones();
        EXPECT_EQ(ordenesDeCajon(), 1) << diario();
        EXPECT_FALSE(p.isVisible());
        return int(QDialog::Accepted);
    });

    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos() << " / " << diario();
    // F2 on the totals screen opened the printer's drawer; the cash sale's
    // own drawer step opens it once more while saving.
    EXPECT_EQ(cajonAntes, 0) << diario();
    EXPECT_EQ(cajonAlAceptar, 1) << diario();
    EXPECT_EQ(cajones(), 2) << diario();

    // The printer closed the ticket with its item and the cash handed over.
    const QJsonObject memoria = dispositivo->memory();
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    EXPECT_EQ(memoria.value(QStringLiteral("contadores")).toObject().value(QStringLiteral("BC")).toInteger(), 1);
    const QJsonArray documentos = memoria.value(QStringLiteral("documentos")).toArray();
    ASSERT_EQ(documentos.size(), 1) << json(memoria).toStdString();
    const QJsonObject tique = documentos[0].toObject();
    EXPECT_EQ(tique.value(QStringLiteral("tipo")).toString(), QStringLiteral("TK"));
    EXPECT_EQ(tique.value(QStringLiteral("numero")).toInteger(), 1);
    EXPECT_EQ(tique.value(QStringLiteral("total")).toString(), QStringLiteral("1250.00"));
    const QJsonArray items = tique.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 1) << json(tique).toStdString();
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("descripcion")).toString(), QStringLiteral("ARROZ LARGO FINO 1 K"));
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("cantidad")).toString(), QStringLiteral("1.000"));
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("1250.00"));
    const QJsonArray pagos = tique.value(QStringLiteral("pagos")).toArray();
    ASSERT_EQ(pagos.size(), 1) << json(tique).toStdString();
    EXPECT_EQ(pagos[0].toObject().value(QStringLiteral("forma")).toInt(), 8) << "cash";
    EXPECT_EQ(pagos[0].toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("1300.00"));

    // The voucher stands as stored, with the total the printer printed.
    EXPECT_FALSE(f->cpte.mHayError) << vistos();
    const Currency impreso = sesion->gObjUtil().ValorMoneda(tique.value(QStringLiteral("total")).toString());
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(TC) = 'TK' AND IdComprobante = '") + id
                      + QStringLiteral("'")),
              impreso);
    EXPECT_EQ(impreso, total);

    // The receipt's entry: the cash received on one side, the change given back on the other.
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'TK' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D' AND CUENTA = '1101001'")),
              Currency::fromInt(1300));
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H' AND CUENTA = '1101001'")),
              Currency::fromInt(50));
}

} // namespace
