// The printer's subtotal against the stored total: small differences rewrite
// the stored voucher to the printer's amounts once the close is accepted;
// large ones cancel the document.

#include "imprime_fiscal_fixture.h"

namespace {

using namespace imprimefiscaltest;

const QString kTique = QStringLiteral("000100000001B");

class ImprimeFiscalAjuste : public ImpresionFiscalDemo {
protected:
    void SetUp() override
    {
        // One line of 100,05 with VAT: the device computes 82,69 net and 17,36 VAT.
        guardaComprobante(QStringLiteral("TK"), kTique,
                          {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"),
                            QStringLiteral("100.05"), QStringLiteral("82.686")}});
        totales = std::make_unique<clsTotales>(*sesion);
        totales->mAlicIVA = QStringLiteral("21");
        totales->mImporteIVARec = monto("1.25");
        totales->mImpuestoInterno = monto("0.75");
    }

    qint64 cuenta(const QString& condicion)
    {
        return filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE ") + condicion).value(0).toLongLong();
    }
    qint64 acciones()
    {
        return filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'M' AND "
                                    "SYSTEMUSER = 'ajuste x redondeo automatico' AND IdComprobante = '%1'")
                         .arg(kTique))
            .value(0)
            .toLongLong();
    }
};

TEST_F(ImprimeFiscalAjuste, ASubtotalFiveCentsBelowRewritesTheVoucherAfterTheClose)
{
    dispositivo->setSubtotalDifference(QStringLiteral("-0.05"));
    const Resultado r = imprime(QStringLiteral("TK"), kTique, monto("100.05"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.respuesta, QStringLiteral("AJUSTARIMPORTES"));
    ASSERT_EQ(documentos().size(), 1);
    // The stored voucher is the printer's: its total and VAT, and the net that
    // makes them add up with the surcharge VAT and the internal taxes it keeps
    // (100 = 80.64 + 17.36 + 1.25 + 0.75).
    EXPECT_EQ(cuenta(QStringLiteral("Importe = 100 AND NetoGravado = 80.64 AND ImporteIVA = 17.36 "
                                    "AND NetoNoGravado = 0 AND Importe_S_IVA = 80.64 AND ImporteIVA2 = 0")),
              1)
        << filas(QStringLiteral("SELECT Importe, NetoGravado, NetoNoGravado, ImporteIVA FROM V_MV_CPTE")).join(u'\n').toStdString();
    // What the printer does not report keeps its stored value.
    EXPECT_EQ(cuenta(QStringLiteral("ImporteIVARec = 1.25 AND importeImpuestosInternos = 0.75 AND AlicIVA4 = 3")), 1);
    EXPECT_EQ(acciones(), 1);
    EXPECT_EQ(totales->mTotal, monto("100"));
    EXPECT_EQ(totales->mNetoGravado, monto("80.64"));
    EXPECT_EQ(totales->mImporteIVA, monto("17.36"));
    EXPECT_EQ(totales->mImporteIVARec, monto("1.25"));
    EXPECT_EQ(totales->mImpuestoInterno, monto("0.75"));
}

TEST_F(ImprimeFiscalAjuste, DifferencesByAmount)
{
    struct Caso { const char* diferencia; bool ajusta; };
    // Any difference within the limit, a single cent too, takes the books to
    // the printed figures: a printed ticket the books do not hold is what the
    // adjustment is there to prevent.
    const Caso casos[] = {{"-0.01", true}, {"0.01", true}, {"-0.02", true}, {"0.50", true}, {"-1.00", true}, {"0", false}};
    int numero = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.diferencia);
        const QString clave = QStringLiteral("0001%1B").arg(++numero, 8, 10, QLatin1Char('0'));
        guardaComprobante(QStringLiteral("TK"), clave,
                          {{QStringLiteral("A1"), QStringLiteral("YERBA"), QStringLiteral("1"),
                            QStringLiteral("100.05"), QStringLiteral("82.686")}});
        dispositivo->setSubtotalDifference(QString::fromLatin1(c.diferencia));
        const Resultado r = imprime(QStringLiteral("TK"), clave, monto("100.05"));
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.respuesta, c.ajusta ? QStringLiteral("AJUSTARIMPORTES") : QString());
        const Currency esperado = monto("100.05") + monto(c.diferencia);
        EXPECT_EQ(cuenta(QStringLiteral("IdComprobante = '%1' AND Importe = %2")
                             .arg(clave, (c.ajusta ? esperado : monto("100.05")).toString())),
                  1);
    }
}

TEST_F(ImprimeFiscalAjuste, ASubtotalBeyondTheLimitCancelsTheDocumentAndFails)
{
    dispositivo->setSubtotalDifference(QStringLiteral("1.50"));
    dialogos().expectMsgBox(contains(QStringLiteral("difiere del total del comprobante")), mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), kTique, monto("100.05"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.respuesta, QString());
    EXPECT_EQ(abierto(), QString());
    EXPECT_TRUE(documentos().isEmpty());
    EXPECT_EQ(cuenta(QStringLiteral("Importe = 100.05")), 1);
    EXPECT_TRUE(llamadas(QStringLiteral("TicketPayment")).size() <= 1);   // the greeting only; no "Descuento: "
    dialogos().verify();
}

TEST_F(ImprimeFiscalAjuste, TheLimitIsASetting)
{
    configura(Rt_PrnFiscal::kClaveDiferenciaMaxima, QStringLiteral("2"));
    dispositivo->setSubtotalDifference(QStringLiteral("-1.50"));
    const Resultado r = imprime(QStringLiteral("TK"), kTique, monto("100.05"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.respuesta, QStringLiteral("AJUSTARIMPORTES"));
    EXPECT_EQ(cuenta(QStringLiteral("Importe = 98.55")), 1);
}

TEST_F(ImprimeFiscalAjuste, ARefusedCloseRewritesNothing)
{
    dispositivo->setSubtotalDifference(QStringLiteral("-0.05"));
    dispositivo->refuseNextClose(QStringLiteral("ERROR"));
    dialogos().expectMsgBox(QStringLiteral("ERROR"), mr::OK);
    dialogos().expectMsgBox(contains(QStringLiteral("Encienda el controlador Fiscal")), mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), kTique, monto("100.05"));
    EXPECT_EQ(r.error, -1);
    EXPECT_EQ(r.respuesta, QString());
    EXPECT_EQ(cuenta(QStringLiteral("Importe = 100.05")), 1);
    EXPECT_EQ(acciones(), 0);
    EXPECT_EQ(totales->mTotal, Currency());
    dialogos().verify();
}

TEST_F(ImprimeFiscalAjuste, TheUntaxedNetAbsorbsTheDifferenceFromItselfAndNeverGoesBelowZero)
{
    totales->mNetoNoGravado = monto("0.03");
    dispositivo->setSubtotalDifference(QStringLiteral("-0.05"));
    const Resultado r = imprime(QStringLiteral("TK"), kTique, monto("100.05"));
    EXPECT_EQ(r.respuesta, QStringLiteral("AJUSTARIMPORTES"));
    EXPECT_EQ(totales->mNetoNoGravado, Currency());
    EXPECT_EQ(totales->mNetoGravado, monto("80.64"));
    EXPECT_EQ(cuenta(QStringLiteral("NetoNoGravado = 0 AND NetoGravado = 80.64 AND Importe_S_IVA = 80.64")), 1);
}

} // namespace

namespace {

using namespace imprimefiscaltest;

TEST_F(ImprimeFiscalAjuste, AnAdjustmentThatCannotBeStoredLeavesNoActionRowAndNoAnswer)
{
    // The voucher row goes away while the document prints: the rewrite finds
    // nothing, and its action row is rolled back with it.
    alItemControl = [this](int, const QStringList&) {
        sesion->gDB().gCnn.Execute(QStringLiteral("DELETE FROM V_MV_CPTE"));
        return true;
    };
    dispositivo->setSubtotalDifference(QStringLiteral("-0.05"));
    dialogos().expectMsgBox(contains(QStringLiteral("no se pudieron ajustar sus importes")), mr::OK);
    const Resultado r = imprime(QStringLiteral("TK"), kTique, monto("100.05"));
    EXPECT_EQ(r.error, 0);   // the document is printed and closed
    EXPECT_EQ(r.respuesta, QString());
    EXPECT_EQ(documentos().size(), 1);
    EXPECT_EQ(acciones(), 0);
    EXPECT_EQ(totales->mTotal, Currency());
    dialogos().verify();
}

} // namespace
