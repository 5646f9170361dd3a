// The header key of an invoice on the demo shop's sales window: date order,
// point of sale and number from the book, the letter, a stored key, and the
// fiscal printer taking over point of sale, number, letter and date.

#include "sales/forms/frm_mv_ventas.h"

#include "sales/destino_fiscal.h"
#include "tienda_demo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

using testsupport::contains;
namespace mr = platform::ui::mr;

// Stands in for the fiscal printer engine with fixed answers. While registro is false it reports
// no fiscal printers, so the first two tests number from the book; the last two set it to true.
class ImpresoraDePrueba : public ventas::MotorDestinoFiscal {
public:
    bool registro = false;
    // Kept as a field so that a test can empty it and play a controller that answers without a
    // number.
    QString numero = QStringLiteral("00000321");
    bool LeeImpresorasFiscales() override { return registro; }
    QString ObtieneImpresoraComprobante(const QString&, const QString&) override
    {
        return QStringLiteral("Controlador Fiscal: Hasar");
    }
    bool VerificaImpresoraComprobante(const QString&, const QString&) override { return true; }
    void ObtieneNumeroFiscal(const QString&, QString&, QString& PuntoVenta, QString& Numero) override
    {
        PuntoVenta = QStringLiteral("0007");
        Numero = numero;
    }
    // Year, month, day in two digits each: 261221 has to come out in the date box as 21/12/26.
    QString ObtieneFechaFiscal() override { return QStringLiteral("261221"); }
};

class EncabezadoPantalla : public ventastest::TiendaDemoVentas {
protected:
    EncabezadoPantalla()
    {
        // The two dates bound a range that holds the 2026 dates typed in the tests, so a refusal
        // there has another cause.
        configura(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/01/2020"));
        configura(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2030"));
        // A second invoice book, for point of sale 3, letters A and B.
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, ModificaNumeracion, "
            "Letras, A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO, B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, "
            "B_ULTIMO_NRO) VALUES ('FC', 3, 'Factura', 'VENTAS', 'D', 'S', 1, 1, 'AB', 3, 1, 99999999, 41, 3, 1, "
            "99999999, 7)"));
        f = std::make_unique<FrmMvVentas>();
        f->CargaTiposComprobante();
        f->cpte.mCondivaEmpresa = QStringLiteral("1");
        impresora = std::make_shared<ImpresoraDePrueba>();
        f->cpte.setMotorFiscal(impresora);
        // The voucher code is matched on the last four characters of the item text, trimmed. If no
        // item ends in FC, the combo keeps the index it had.
        for (int i = 0; i < f->CmbTC->count(); ++i)
            if (f->CmbTC->itemText(i).right(4).trimmed() == QLatin1String("FC")) {
                // Signals stay blocked until the end of this block, so choosing the item does not
                // set off the slots connected to the combo.
                const QSignalBlocker b(f->CmbTC);
                f->CmbTC->setCurrentIndex(i);
                break;
            }
        // The fields are opened on the voucher before it is shown; the last two tests read from
        // the boxes whether they are still open or were locked.
        for (auto& c : f->cpte.txtfields)
            c.Enabled = true;
        f->MuestraComprobante();
    }

    QLineEdit* caja(const char* df) { return f->caja(QString::fromLatin1(df)); }
    // Types the value and calls the window's validation directly, with no need for focus or key
    // events. The return value is the verdict; the box may hold a rewritten text afterwards, as
    // "3" becomes "0003".
    bool valida(const char* df, const QString& valor)
    {
        caja(df)->setText(valor);
        return f->CampoValida(caja(df));
    }

    std::unique_ptr<FrmMvVentas> f;
    // Shared with the voucher, so changing registro or numero here is seen by the engine already
    // installed there.
    std::shared_ptr<ImpresoraDePrueba> impresora;
};

TEST_F(EncabezadoPantalla, AnInvoiceDatedBeforeTheLastOneIsRefusedUnlessConfigured)
{
    caja("SUCURSAL")->setText(QStringLiteral("0003"));
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, Fecha, Importe) VALUES ('FC', '0003', '00000041', 'A', 1, 1, 5, "
                           "2026, '10/05/2026', 250)"));
    dialogos().expectMsgBox(
        QStringLiteral("La fecha del comprobante no puede ser menor a la ingresada en el comprobante anterior (10/05/2026)"),
        mr::OK, QStringLiteral("Aviso al operador"));
    // One day before the stored invoice of 10/05/2026 at the same point of sale. The expected
    // message is queued first because the box is answered inside this call.
    EXPECT_FALSE(valida("FECHA", QStringLiteral("09/05/2026")));
    // The same date passes on the window already open, so the setting takes effect without loading
    // the form again.
    configura(QStringLiteral("NOVALIDARFECHAFACTURA"), QStringLiteral("SI"));
    EXPECT_TRUE(valida("FECHA", QStringLiteral("09/05/2026")));
}

TEST_F(EncabezadoPantalla, PointOfSaleLetterAndStoredKey)
{
    caja("LETRA")->setText(QStringLiteral("A"));
    caja("FECHA")->setText(QStringLiteral("21/12/2026"));
    EXPECT_TRUE(valida("SUCURSAL", QStringLiteral("3")));
    EXPECT_EQ(caja("SUCURSAL")->text(), QStringLiteral("0003"));
    // The book's A_ULTIMO_NRO of 41 is offered as it stands, padded to eight digits, not as 42.
    EXPECT_EQ(caja("NUMERO")->text(), QStringLiteral("00000041"));

    dialogos().expectMsgBox(QStringLiteral("La Letra Informada es Incorrecta, debe ser A, B, C, E, R, X, M"), mr::OK);
    EXPECT_FALSE(valida("LETRA", QStringLiteral("Z")));
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    EXPECT_EQ(caja("NUMERO")->text(), QStringLiteral("00000041"));

    // A stored key is refused.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', "
                           "'000300000041A', 0, 0)"));
    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue Cargado!!!"), mr::OK);
    // The key joins point of sale, number and letter: 0003, 00000041 and A give 000300000041A. The
    // same letter was accepted above, so the stored row alone makes the difference.
    EXPECT_FALSE(valida("LETRA", QStringLiteral("A")));
}

TEST_F(EncabezadoPantalla, TheFiscalControllerNumbersAndLocksTheFourBoxes)
{
    impresora->registro = true;
    caja("SUCURSAL")->setText(QStringLiteral("0001"));
    caja("NUMERO")->setText(QStringLiteral("00000001"));
    caja("FECHA")->setText(QStringLiteral("21/12/2026"));
    caja("CONDICIONIVA")->setText(QStringLiteral("1"));
    // Validating the letter is the step that brings in the controller; the other boxes were filled
    // with plain setText.
    EXPECT_TRUE(valida("LETRA", QStringLiteral("A")));
    EXPECT_EQ(f->LblDestinoDefault->text(), QStringLiteral("Destino: Controlador Fiscal: Hasar"));
    EXPECT_TRUE(f->cpte.PEnControladorFiscal);
    EXPECT_EQ(caja("SUCURSAL")->text(), QStringLiteral("0007"));
    EXPECT_EQ(caja("NUMERO")->text(), QStringLiteral("00000321"));
    EXPECT_EQ(caja("LETRA")->text(), QStringLiteral("A"));
    // The typed date had a four-digit year, so the short form shows that the text was replaced by
    // the printer's.
    EXPECT_EQ(caja("FECHA")->text(), QStringLiteral("21/12/26"));
    for (const char* df : {"SUCURSAL", "NUMERO", "LETRA", "FECHA"})
        EXPECT_FALSE(caja(df)->isEnabled()) << df;
}

TEST_F(EncabezadoPantalla, AControllerWithoutANumberLeavesTheBoxesAsTheyWere)
{
    impresora->registro = true;
    // The engine still answers 0007 as point of sale, yet 0001 must remain below: without a number
    // no part of its answer may reach the boxes.
    impresora->numero.clear();
    caja("SUCURSAL")->setText(QStringLiteral("0001"));
    caja("NUMERO")->setText(QStringLiteral("00000001"));
    caja("FECHA")->setText(QStringLiteral("21/12/2026"));
    dialogos().expectMsgBox(QStringLiteral("No se puede conectar al controlador Fiscal"), mr::OK);
    EXPECT_FALSE(valida("LETRA", QStringLiteral("A")));
    EXPECT_FALSE(f->cpte.PEnControladorFiscal);
    EXPECT_EQ(caja("SUCURSAL")->text(), QStringLiteral("0001"));
    EXPECT_EQ(caja("NUMERO")->text(), QStringLiteral("00000001"));
    for (const char* df : {"SUCURSAL", "NUMERO", "LETRA", "FECHA"})
        EXPECT_TRUE(caja(df)->isEnabled()) << df;
}

} // namespace
