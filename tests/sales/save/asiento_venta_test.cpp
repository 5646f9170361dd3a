// The sales entry of a voucher on the demo shop, composed by the save's step
// and run as the save runs its batch: which rows the ledger receives, on which
// accounts and sides, and when the save stops instead of booking a wrong entry.

#include "asiento_venta_fixture.h"

#include "platform/ui/dialog_service.h"

#include <functional>

namespace mr = platform::ui::mr;

namespace {

using namespace asientotest;

const QString kBalance = QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!");

class AsientoVenta : public AsientoDemo {
protected:
    // An invoice of 121 for a registered customer: 100 of goods, 21 of VAT.
    void factura121()
    {
        tot().mTotal = pesos("121");
        tot().mImporteIVA = pesos("21");
        tot().mRepuestosSinIVA = pesos("100");
        tot().mNetoGravado = pesos("100");
    }

    // Runs the step expecting it to stop with a message that contains `texto`.
    void esperaDetencion(const QString& texto)
    {
        dialogos().expectMsgBox(testsupport::contains(texto), mr::OK, QStringLiteral("Atención!!!"));
        EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Abortado);
        EXPECT_TRUE(g->HayError);
        dialogos().verify();
    }
};

TEST_F(AsientoVenta, AnInvoiceOf121DebitsTheCustomerAndCreditsVatAndSales)
{
    factura121();
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());

    EXPECT_EQ(asiento(), (QStringList{"1103010|D|121", "2104001|H|21", "4101001|H|100"}));
    EXPECT_EQ(g->TotalDebe, pesos("121"));
    EXPECT_EQ(g->TotalHaber, pesos("121"));
    // Filed under its own type, in the sales subdiary, numbered 1 in the voucher's month and period.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT TIPO_REG, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO FROM MV_ASIENTOS")),
              QStringList{QStringLiteral("VENTAS|1|12|2026")});
    // Only the first row carries the VAT book.
    EXPECT_EQ(asiento(QStringLiteral(", LIVA_TOTAL")),
              (QStringList{"1103010|D|121|121", "2104001|H|21|", "4101001|H|100|"}));
    // The lines listed, the four discount texts included although none is booked.
    EXPECT_EQ(g->ResumenAsiento, QStringLiteral("\rCliente 1103010  D 121"
                                                "\rIVA 2104001  H 21"
                                                "\r Cuenta de Ventas  (4101001)  H 100"
                                                "\rDescuentos Otorgados  5101001  D 0"
                                                "\rDescuentos Otorgados  (Servicios)  D 0"
                                                "\rDescuentos Otorgados  (Insumos)  D 0"
                                                "\rDescuentos Otorgados  (Otros Conceptos)  D 0"));
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(u'|').toStdString();
}

TEST_F(AsientoVenta, ACreditNoteCarriesTheSameRowsOnTheOtherSide)
{
    tipo("NC");
    factura121();
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(), (QStringList{"1103010|H|121", "2104001|D|21", "4101001|D|100"}));
}

TEST_F(AsientoVenta, TheInvoiceOnBehalfOfAnotherIsPostedOnTheCreditNotesSide)
{
    cv.CmbTCListIndex = 3;
    cv.mCuentaYOrden = true;
    factura121();
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    // The purchase-side VAT account of the shop's tax accounts.
    EXPECT_EQ(asiento(), (QStringList{"1103010|H|121", "1104001|D|21", "4101001|D|100"}));
}

TEST_F(AsientoVenta, Condition2AddsTheSurchargeAfterTheVat)
{
    condicion("2");
    tot().mTotal = pesos("131.5");
    tot().mImporteIVA = pesos("21");
    tot().mImporteIVARec = pesos("10.5");
    tot().mRepuestosSinIVA = pesos("100");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(), (QStringList{"1103010|D|131.5", "2104001|H|21", "2104002|H|10.5", "4101001|H|100"}));
}

TEST_F(AsientoVenta, TheAppliedAdvanceInvoiceIsDebitedWithTheAdvancesMotive)
{
    tot().mTotal = pesos("121");
    tot().mImporteIVA = pesos("21");
    tot().mRepuestosSinIVA = pesos("300");
    tot().mImporteFCAnticipo = pesos("200");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(QStringLiteral(", IdMotivo")),
              (QStringList{"1103010|D|121|   1", "2105001|D|200|   2", "2104001|H|21|   1", "4101001|H|300|   1"}));
    EXPECT_EQ(g->MotivoVenta, QStringLiteral("   1"));
    EXPECT_FALSE(g->EsAnticipo);
}

TEST_F(AsientoVenta, EachDiscountGoesToItsAccountAndThoseWithoutTheirOwnToTheGeneralOne)
{
    configura(QStringLiteral("CuentaDesCuentosOtorgados-insumos"), QStringLiteral("5101002"));
    tot().mTotal = pesos("93");
    tot().mImporteIVA = pesos("21");
    tot().mRepuestosSinIVA = pesos("100");
    tot().mImporteDescuento = pesos("10");
    tot().mImporteDescuento1 = pesos("5");
    tot().mImporteDescuento2 = pesos("8");
    tot().mImporteDescuento3 = pesos("5");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(), (QStringList{"1103010|D|93", "2104001|H|21", "4101001|H|100", "5101001|D|10", "5101001|D|5",
                                      "5101002|D|8", "5101001|D|5"}));
    EXPECT_TRUE(g->ResumenAsiento.contains(QStringLiteral("\rDescuentos Otorgados  (Insumos)5101002  D 8")));
}

TEST_F(AsientoVenta, InternalTaxesAndPerceptionsAreCredited)
{
    tot().mTotal = pesos("136");
    tot().mImporteIVA = pesos("21");
    tot().mRepuestosSinIVA = pesos("100");
    tot().mImpuestoInterno = pesos("7");
    tot().mPercepcionIBrutos = pesos("3");
    tot().mPercepcionIVA = pesos("5");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(), (QStringList{"1103010|D|136", "2104001|H|21", "4101001|H|100", "2104005|H|7", "2104004|H|3",
                                      "2104003|H|5"}));
}

TEST_F(AsientoVenta, ARoundingDifferenceIsClosedOnTheRoundingAccount)
{
    for (const char* tc : {"FC", "NC"}) {
        SCOPED_TRACE(tc);
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        tipo(tc);
        g->ListaDeSentencias.assign(1, QString());
        g->TotalDebe = g->TotalHaber = Currency();
        // Exempt customer: no VAT; the total carries four decimals the net does not.
        condicion("4");
        tot().mImporteIVA = Currency();
        tot().mRepuestosSinIVA = pesos("100");
        tot().mTotal = pesos("100.0003");
        if (QLatin1String(tc) == QLatin1String("NC")) {
            // The same debit and credit totals on a credit note.
            tot().mTotal = pesos("100");
            tot().mRepuestosSinIVA = pesos("100.0003");
        }
        EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
        ASSERT_TRUE(ejecutaLote());
        const QStringList filas = asiento();
        ASSERT_EQ(filas.size(), 3);
        EXPECT_EQ(filas.last(), QStringLiteral("5101003|H|0.0003"));
        EXPECT_EQ(g->TotalDebe, g->TotalHaber);
        EXPECT_TRUE(g->ResumenAsiento.endsWith(QStringLiteral("Ajuste por Redondeo (5101003)  DebeHaber = H  Importe  0.0003\r")));
    }
}

TEST_F(AsientoVenta, WithoutARoundingOrDiscountsAccountTheSmallDifferenceGetsNoRow)
{
    configura(QStringLiteral("CompraCuentaRedondeo"), QStringLiteral(""));
    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral(""));
    ejecuta(QStringLiteral("UPDATE TA_CUENTASIVA SET V_DFI_DESCUENTO = NULL"));
    ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET V_DFI_DESCUENTO = NULL"));
    condicion("4");
    tot().mRepuestosSinIVA = pesos("100");
    tot().mTotal = pesos("100.05");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(), (QStringList{"1103010|D|100.05", "4101001|H|100"}));
    EXPECT_TRUE(g->ResumenAsiento.endsWith(QStringLiteral("Ajuste por Redondeo ()  DebeHaber = H  Importe  0.05\r")));
}

// A gap of 0.2 is the most a rounding line closes; beyond it a line is missing.
class BrechaAsiento;

struct Brecha {
    const char* nombre;
    std::function<void(BrechaAsiento&)> prepara;
    bool detiene;
};

void PrintTo(const Brecha& b, std::ostream* os) { *os << b.nombre; }

class BrechaAsiento : public AsientoVenta, public ::testing::WithParamInterface<Brecha> {
public:
    using AsientoVenta::condicion;
    using AsientoVenta::cv;
    using AsientoVenta::ejecuta;
    using AsientoVenta::tot;
};

TEST_P(BrechaAsiento, OnlyARoundingDifferenceIsClosedWithALine)
{
    const Brecha& b = GetParam();
    tot().mRepuestosSinIVA = pesos("100");
    b.prepara(*this);
    if (!b.detiene) {
        EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
        ASSERT_TRUE(ejecutaLote());
        EXPECT_EQ(g->TotalDebe, g->TotalHaber);
        EXPECT_TRUE(mensajes().isEmpty());
        return;
    }
    esperaDetencion(kBalance);
    // The message lists the lines written so far, so the cashier sees what is missing.
    const QString texto = mensajes().value(0);
    EXPECT_TRUE(texto.startsWith(kBalance + QLatin1Char('\r') + QStringLiteral("\rCliente 1103010  D "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(" Cuenta de Ventas  (4101001)  H 100"))) << texto.toStdString();
    // Nothing of the entry reaches the ledger: the batch is not run.
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM MV_ASIENTOS")).isEmpty());
}

const Brecha kBrechas[] = {
    {"DeDosDecimosSeCierra", [](BrechaAsiento& f) { f.condicion("4"); f.tot().mTotal = pesos("100.2"); }, false},
    {"DeVeintiunCentesimosDetiene", [](BrechaAsiento& f) { f.condicion("4"); f.tot().mTotal = pesos("100.21"); }, true},
    // Condition 9 has no VAT line: its 21 of VAT would otherwise land on the rounding account.
    {"IvaSinLineaDeIva",
     [](BrechaAsiento& f) {
         f.ejecuta(QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, Servicios, Repuestos, otros) "
                                  "VALUES ('   1', '   9', '4101002', '4101001', '4101003')"));
         f.condicion("9");
         f.tot().mImporteIVA = pesos("21");
         f.tot().mTotal = pesos("121");
     },
     true},
    // Article accounts cover 100 of 150 and no input row names the rest.
    {"RestoSinCuentaDeVentas",
     [](BrechaAsiento& f) {
         f.condicion("4");
         f.tot().mRepuestosSinIVA = pesos("150");
         f.tot().mTotal = pesos("150");
         auto& g2 = f.cv.MSFlexGrid2;
         g2.setRows(3);
         g2.setTextMatrix(1, 0, QStringLiteral("101"));
         g2.setTextMatrix(1, 7, QStringLiteral("1"));
         g2.setTextMatrix(1, 17, QStringLiteral("100"));
         g2.setTextMatrix(1, 39, QStringLiteral("4101001"));
         f.ejecuta(QStringLiteral("DELETE FROM V_TA_INPUT_VENTAS WHERE CONDIVA = '   4'"));
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Gaps, BrechaAsiento, ::testing::ValuesIn(kBrechas),
                         [](const ::testing::TestParamInfo<Brecha>& i) { return std::string(i.param.nombre); });

TEST_F(AsientoVenta, AVoucherAlreadyPostedIsNotPostedTwice)
{
    factura121();
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES "
                           "('FC', '0001', '00000001', 'A', 1, 125, 3, 2026, 'VENTAS', '1103010', 121, 'D')"));
    for (bool fiscal : {false, true}) {
        SCOPED_TRACE(fiscal);
        // A fiscal voucher is no exception: a second entry would double its VAT.
        cv.PEnControladorFiscal = fiscal;
        g->HayError = false;
        services.scripted->clearShown();
        esperaDetencion(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento 03 - 000125"));
        EXPECT_EQ(g->MensajeAborto, QStringLiteral("El comprobante ya ha Sido Cargado. Asiento 03 - 000125"));
    }

    // The rebuild after the fiscal printer's adjustment replaces its own entry,
    // after the receipt left its last card row's data in the record.
    g->HayError = false;
    cv.PEnControladorFiscal = true;
    g->RegenerandoAsiento = true;
    g->MonedaComprobante = QStringLiteral("   2");
    g->Cotiza = pesos("3");
    g->LineaAsiento.IdBanco = QStringLiteral("   7");
    g->LineaAsiento.EsTarjeta = true;
    g->LineaAsiento.NroSocio = QStringLiteral("4509");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    EXPECT_FALSE(g->HayError);
    EXPECT_EQ(g->LineaAsiento.Secuencia, 3);
    ASSERT_TRUE(ejecutaLote());
    // The voucher's own currency and rate, and no payment data.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT Moneda, Cotizacion, COALESCE(IdBanco, '-'), COALESCE(TJ_NroSocio, '-') "
                                   "FROM MV_ASIENTOS WHERE MES_OPERATIVO = 12")),
              QStringList{QStringLiteral("   1|1|-|-")});
}

// The entry found is another voucher's when another till stored a voucher under
// this key first: the step then tells nothing and answers so, for the save to
// ask the command for a new number instead of calling the voucher loaded.
TEST_F(AsientoVenta, AnotherVouchersEntryWithThisNumberAsksForANewNumberWithoutAMessage)
{
    factura121();
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                           "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES "
                           "('FC', '0001', '00000001', 'A', 1, 125, 3, 2026, 'VENTAS', '1103010', 50, 'D')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) "
                           "VALUES ('FC', '000100000001A', 0, 0)"));
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::NumeroAjeno);
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_TRUE(g->MensajeAborto.isEmpty());
    EXPECT_EQ(g->LineaAsiento.Secuencia, 0);
    EXPECT_TRUE(g->LineasAsiento.empty());
}

// Set-up the entry cannot do without: the step stops with the configuration's message.
class FaltaConfiguracion;

struct Falta {
    const char* nombre;
    std::function<void(FaltaConfiguracion&)> prepara;
    const char* mensaje;
};

void PrintTo(const Falta& f, std::ostream* os) { *os << f.nombre; }

class FaltaConfiguracion : public AsientoVenta, public ::testing::WithParamInterface<Falta> {
public:
    using AsientoVenta::configura;
    using AsientoVenta::ejecuta;
    using AsientoVenta::tot;
};

TEST_P(FaltaConfiguracion, StopsTheSaveBeforeWritingALine)
{
    const Falta& f = GetParam();
    factura121();
    f.prepara(*this);
    esperaDetencion(QString::fromUtf8(f.mensaje));
    EXPECT_EQ(g->LineaAsiento.Secuencia, 0);
    EXPECT_TRUE(g->TotalDebe.isZero());
}

const Falta kFaltas[] = {
    {"CuentaDeIvaFueraDelPlan",
     [](FaltaConfiguracion& f) { f.ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET DFI_IVARI = '2199999'")); },
     "No existe la cuenta 2199999 Informada en la Configuracion de IVA"},
    {"ImpuestosInternosSinCuenta",
     [](FaltaConfiguracion& f) {
         f.ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET V_DFI_IMPINT = NULL"));
         f.ejecuta(QStringLiteral("UPDATE TA_CUENTASIVA SET V_DFI_IMPINT = NULL"));
         f.tot().mImpuestoInterno = pesos("7");
     },
     "No se ha informado la cuenta para imputar los impuestos internos"},
    {"DescuentosSinCuenta",
     [](FaltaConfiguracion& f) {
         f.ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET V_DFI_DESCUENTO = NULL"));
         f.ejecuta(QStringLiteral("UPDATE TA_CUENTASIVA SET V_DFI_DESCUENTO = NULL"));
         f.configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral(""));
         f.tot().mImporteDescuento = pesos("10");
     },
     "No se ha informado la cuenta para imputar los Descuentos"},
    {"SinEquivalenciaContable",
     [](FaltaConfiguracion& f) { f.ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_FC'")); },
     "No se ha informado la equivalencia del Tipo de comprobante al sistema contable"},
};

INSTANTIATE_TEST_SUITE_P(MissingSettings, FaltaConfiguracion, ::testing::ValuesIn(kFaltas),
                         [](const ::testing::TestParamInfo<Falta>& i) { return std::string(i.param.nombre); });

TEST_F(AsientoVenta, WithoutInputAccountsForTheMotiveItStopsWithoutWritingLines)
{
    factura121();
    ejecuta(QStringLiteral("DELETE FROM V_TA_INPUT_VENTAS WHERE IDMOTIVOVTA = '   1' AND CONDIVA = '   1'"));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("No se han informado cuentas para este Motivo")), mr::OK);
    dialogos().expectMsgBox(testsupport::contains(QString()), mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Abortado);
    EXPECT_EQ(g->LineaAsiento.Secuencia, 0);
}

TEST_F(AsientoVenta, TheCostOfGoodsIsAnItemOfTheBatchEvenWhenEmpty)
{
    factura121();
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    // The three rows, then the (empty) cost-of-goods element, then the open slot.
    ASSERT_EQ(g->ListaDeSentencias.size(), 5u);
    EXPECT_TRUE(g->ListaDeSentencias[3].isEmpty());
    EXPECT_TRUE(g->ListaDeSentencias[4].isEmpty());
}

TEST_F(AsientoVenta, InAnotherCurrencyEveryRowIsConvertedTheRoundingOneToo)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    cv.CmbMoneda = {QStringLiteral("PESOS"), QStringLiteral("DOLARES")};
    cv.CmbMonedaListIndex = 1;
    g->MonedaComprobante = QStringLiteral("2");
    g->Cotiza = pesos("1050.5");
    condicion("4");
    tot().mRepuestosSinIVA = pesos("100");
    tot().mTotal = pesos("100.0002");
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    // The conversion is the last element, after the rounding row.
    ASSERT_GE(g->ListaDeSentencias.size(), 2u);
    EXPECT_TRUE(g->ListaDeSentencias[g->ListaDeSentencias.size() - 2].startsWith(
        QStringLiteral("\rupdate mv_asientos set importe = importe * 1050.5, Moneda = '   2', COTIZACION =  1050.5\r")));
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(asiento(QStringLiteral(", Moneda, Cotizacion, CabImporte")),
              (QStringList{"1103010|D|105050.2101|   2|1050.5|105050.2101", "4101001|H|105050|   2|1050.5|105050.2101",
                           "5101003|H|0.2101|   2|1050.5|105050.2101"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT LIVA_TOTAL, LIVA_IMPNETOGRAV FROM MV_ASIENTOS WHERE SECUENCIA = 1")),
              QStringList{QStringLiteral("105050.2101|0")});
}

TEST_F(AsientoVenta, InTheLocalCurrencyThereIsNoConversion)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    cv.CmbMonedaListIndex = 0;
    factura121();
    EXPECT_EQ(g->GeneraAsientoVenta(), ventas::FinAsiento::Escrito);
    for (const QString& s : g->ListaDeSentencias)
        EXPECT_FALSE(s.contains(QStringLiteral("update mv_asientos"), Qt::CaseInsensitive));
    QString sql = QStringLiteral("sin tocar");
    g->ArmaSQLAsientosMoneda(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("00000001"),
                             QStringLiteral("A"), 12, 1, QStringLiteral("VENTAS"), QStringLiteral("2026"),
                             QStringLiteral("1"), pesos("1"), sql);
    EXPECT_EQ(sql, QStringLiteral("sin tocar"));
}

} // namespace
