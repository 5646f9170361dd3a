// The receipt of a sale paid on the totals screen: its number and book, its
// entry from the payment grid, its application to the sale and its header row,
// all as statements of the sale's batch that one transaction stores or drops.

#include "sales/venta_fixture.h"

#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"
#include "totals/pantalla_totales.h"

#include <QStringList>

using comuntest::contains;
namespace mr = platform::ui::mr;

namespace {

using platform::Currency;

Currency pesos(double v) { return Currency::fromDouble(v); }

// One payment row as the totals screen leaves it in its grid.
struct Pago {
    // Takes code, amount, bank and due date. They are texts because the grid holds texts, which
    // lets a test enter an amount such as "12x".
    Pago(QString c, QString i, QString b = {}, QString v = {})
        : codigo(std::move(c)), importe(std::move(i)), banco(std::move(b)), vencimiento(std::move(v))
    {
    }
    QString codigo;
    QString importe;
    QString banco;
    QString vencimiento;
    QString serie = QStringLiteral("A");
    QString numero = QStringLiteral("123");
    QString socio, cupon, cuotas, autorizacion;
};

// Shared ground of the receipt tests. A test fills the grid with pagos(), composes with
// generaRecibo() and runs the result with ejecutaLote() or loteRechazado(). These last two read
// grabacion, so generaRecibo() has to come first.
class Recibo : public ventatest::Venta {
protected:
    // Sets up a sale whose receipt goes through without a question; the tests then alter or remove
    // one piece of it and look at the effect.
    Recibo()
    {
        sesion->configuracion().gPeriodo = 2026;
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        sesion->gUnidadNegocio = QStringLiteral("   1");
        // The equivalence to the accounting system: with this key blank the receipt is refused.
        configura(QStringLiteral("EQU_CBCT"), QStringLiteral("CBCT"));
        configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("4102001"));
        // The withholding accounts are required as well; setting CB_RETIB to null is enough to
        // stop the receipt.
        ejecuta(QStringLiteral("INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO) "
                               "VALUES ('1104004', '1104005', '1104006', '4102001')"));
        ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('COB', 'COBRANZAS')"));
        // Links the receipt type to subdiary COB, the code that the entry lines later show in
        // TIPO_REG.
        ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CBCT', 'COB')"));
        // The grid names a payment by its optional code, the second argument, and the line is
        // booked to the account, the first: EF goes to 1101001.
        cuentaPago(QStringLiteral("1101001"), QStringLiteral("EF"), QStringLiteral("EF"));
        cuentaPago(QStringLiteral("1101002"), QStringLiteral("TJ"), QStringLiteral("TJ"));
        cuentaPago(QStringLiteral("1101003"), QStringLiteral("CH"), QStringLiteral("CH"));
        cuentaPago(QStringLiteral("1101004"), QStringLiteral("DB"), QStringLiteral("DB"));
        // CB and NC, two lines below, have the valid means EF, so their refusal must come from the
        // code itself. BC has the means XX and stands for an account of another kind.
        cuentaPago(QStringLiteral("1101005"), QStringLiteral("CB"), QStringLiteral("EF"));
        cuentaPago(QStringLiteral("1101006"), QStringLiteral("BC"), QStringLiteral("XX"));
        cuentaPago(QStringLiteral("1101007"), QStringLiteral("NC"), QStringLiteral("EF"));
        // The book begins at 1, hence the first receipt 000100000001B. The proforma's receipt has
        // a book of its own, CBFP, with letter X.
        libro(QStringLiteral("CBCT"), 1, QStringLiteral("B"), {{QStringLiteral("B"), 1, 1, 99999999, QStringLiteral("1"), QString()}});
        libro(QStringLiteral("CBFP"), 1, QStringLiteral("X"), {{QStringLiteral("X"), 1, 1, 99999999, QStringLiteral("1"), QString()}});

        cabecera(QStringLiteral("TK"), QStringLiteral("B"));
        clsTotales& t = cv.totales();
        // Total, collected and debits are all 121. Debits above the amount collected would bring
        // up a confirmation, so a test that changes one of the figures must consider the others.
        t.mTotal = pesos(121);
        t.mTienePagos = true;
        t.mTotalCobrado = pesos(121);
        t.mTotalDebitos = pesos(121);
        // grilla() reaches into this screen, so it has to exist before the grid is sized.
        t.FrmMvVTotales = std::make_unique<PantallaTotales>();
        // Columns 0 to 17: the last two, 16 and 17, hold the currency of the row and its rate.
        grilla().setCols(18);
        grilla().setRows(2);   // the title row and the empty row the screen keeps
    }

    void cuentaPago(const QString& codigo, const QString& opcional, const QString& medio)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, CodigoOpcional, MedioDePago) "
                               "VALUES ('%1', 'MEDIO %2', 0, '%2', '%3')")
                    .arg(codigo, opcional, medio));
    }

    // Makes the sale 0001 00000005 with the given type and letter. generaRecibo() builds
    // SucNroLetra with the same branch and number, so change them in both places or in neither.
    void cabecera(const QString& tipo, const QString& letra)
    {
        elige(tipo);
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000005"));
        cv.ponTexto(QStringLiteral("LETRA"), letra);
        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("15/06/2026"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("1120001"));
        cv.ponTexto(QStringLiteral("SucursalCuenta"), QStringLiteral("0"));
        cv.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("Cob.") + tipo + QStringLiteral(" 000100000005") + letra);
    }

    platform::FlexGridModel& grilla() { return cv.totales().FrmMvVTotales->MSFlexGrid2; }

    // Rows before the empty row the screen keeps last.
    void pagos(const std::vector<Pago>& filas)
    {
        // Two more than the payments, for the title row and the empty last row: two payments make
        // four rows. Columns 16 and 17 are not written here, so a test that needs them sets them
        // after this call.
        grilla().setRows(static_cast<int>(filas.size()) + 2);
        for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
            const Pago& p = filas[static_cast<std::size_t>(i)];
            // Row 0 is the title, so the first payment goes to row 1. The messages count the same
            // way: "fila 2" is the second payment.
            const int f = i + 1;
            grilla().setTextMatrix(f, 0, p.codigo);
            grilla().setTextMatrix(f, 2, p.banco);
            grilla().setTextMatrix(f, 4, p.serie);
            grilla().setTextMatrix(f, 5, p.numero);
            grilla().setTextMatrix(f, 6, p.vencimiento);
            grilla().setTextMatrix(f, 7, p.importe);
            grilla().setTextMatrix(f, 9, p.socio);
            grilla().setTextMatrix(f, 10, p.cupon);
            grilla().setTextMatrix(f, 11, p.cuotas);
            grilla().setTextMatrix(f, 12, p.autorizacion);
        }
    }

    // A complete card payment, except that the instalments stay empty; the stored line then shows
    // 1.
    static Pago tarjeta(const QString& importe)
    {
        Pago p{QStringLiteral("TJ"), importe};
        p.socio = QStringLiteral("4509");
        p.cupon = QStringLiteral("77");
        p.autorizacion = QStringLiteral("A1");
        return p;
    }

    // The receipt step of one save, with what the steps before it left.
    bool generaRecibo(const QString& tc)
    {
        // A new save on each call, so totals, flags and statements of an earlier call do not carry
        // over. The earlier object is destroyed here, and a reference taken to it must not be used
        // afterwards.
        grabacion = std::make_unique<ventas::GrabacionVenta>(cv);
        ventas::GrabacionVenta& g = *grabacion;
        // The batch as the opening steps leave it: one empty entry.
        g.ListaDeSentencias = {QString()};
        // On entry TC is the type of the sale; after the call it is the type of the receipt.
        g.TC = tc;
        g.CuentaCliente = QStringLiteral("1120001");
        g.MonedaComprobante = QStringLiteral("   1");
        g.Cotiza = pesos(1);
        // The letter comes from the header, so cabecera() must already have set the voucher that
        // is being paid.
        g.SucNroLetra = QStringLiteral("000100000005") + cv.texto(QStringLiteral("LETRA"));
        return g.GeneraReciboCobranza();
    }

    // The batch in one transaction, as the save sends it; committed or rolled back.
    bool ejecutaLote(bool confirmar = true)
    {
        // Opening and statements travel as one text. The closing statement is sent separately,
        // once the errors are known.
        QString texto = QStringLiteral("BEGIN TRANSACTION \r\r");
        for (const QString& s : grabacion->ListaDeSentencias)
            texto += QStringLiteral("\r") + s;
        texto += QStringLiteral("\r\r\r");
        gDB().EjecutaConsultaSQL(texto);
        // The connection's error list decides the outcome. An error also fails the test here, with
        // the description the database gave.
        const bool ok = gDB().gCnn.errors().Count() == 0;
        EXPECT_TRUE(ok) << (ok ? std::string() : gDB().gCnn.errors().Item(0).Description.toStdString());
        gDB().gCnn.errors().Clear();
        // Without confirmation the batch is rolled back even when it ran well. The result tells
        // whether the statements ran, not whether they were stored.
        gDB().EjecutaConsultaSQL(QString(confirmar && ok ? "COMMIT TRANSACTION" : "ROLLBACK TRANSACTION"));
        return ok;
    }

    // The batch run as above when the database refuses it: the first error's native number.
    int loteRechazado()
    {
        QString texto = QStringLiteral("BEGIN TRANSACTION \r\r");
        for (const QString& s : grabacion->ListaDeSentencias)
            texto += QStringLiteral("\r") + s;
        gDB().EjecutaConsultaSQL(texto);
        // Read before the list is cleared; 0 means that the database accepted the batch.
        const int nativo = gDB().gCnn.errors().Count() ? gDB().gCnn.errors().Item(0).NativeError : 0;
        gDB().gCnn.errors().Clear();
        // Undoes whatever ran before the error, so the test can count the rows that remain.
        gDB().EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        return nativo;
    }

    QString lote() const { return QStringList(grabacion->ListaDeSentencias.begin(), grabacion->ListaDeSentencias.end()).join(u'\n'); }

    QStringList lineas()
    {
        // Ordered by sequence because the position is part of what is checked: the customer's line
        // first, then the payments in grid order.
        return filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE FROM MV_ASIENTOS "
                                    "ORDER BY SECUENCIA"));
    }
    QStringList aplicaciones()
    {
        // The first key is the voucher that applies, the _ORIGEN key the one it is applied to. The
        // credit note test depends on telling these two apart.
        return filas(QStringLiteral("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                    "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM MV_APLICACION"));
    }
    int cuenta(const QString& tabla) { return columna(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt(); }

    std::unique_ptr<ventas::GrabacionVenta> grabacion;
};

TEST_F(Recibo, ATicketPaidInCashAndByCardStoresItsReceiptInTheSameTransaction)
{
    // 100 in cash and 21 by card make the 121 of the sale.
    pagos({{QStringLiteral("EF"), QStringLiteral("100")}, tarjeta(QStringLiteral("21"))});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    ventas::GrabacionVenta& g = *grabacion;

    // TC now names the receipt while SucNroLetra is again the key of the sale, so the two do not
    // belong together here; the receipt's own key is IdRecibo.
    EXPECT_EQ(g.TC, QStringLiteral("CBCT"));
    EXPECT_EQ(g.IdRecibo, QStringLiteral("000100000001B"));
    EXPECT_EQ(g.SucNroLetra, QStringLiteral("000100000005B"));   // the sale's key back after the header row
    // Debit is 100 + 21 from the payments and credit the 121 of the customer.
    EXPECT_EQ(g.TotalDebe, pesos(121));
    EXPECT_EQ(g.TotalHaber, pesos(121));
    EXPECT_EQ(g.TotalEfectivo, pesos(100));
    EXPECT_EQ(g.TotalTarjetas, pesos(21));
    // The sequence has counted three lines: customer, cash and card.
    EXPECT_EQ(g.SecuenciaRecibo, 3);
    EXPECT_EQ(g.ResumenAsiento, QStringLiteral("\rCliente 1120001  H 121\rMP 1101001  D 100\rMP 1101002  D 21"));

    // Composing wrote nothing: the receipt is statements of the batch.
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION")), 0);
    // The advance of the book is also a statement of the batch, so before the run the book still
    // shows 1.
    EXPECT_EQ(columna(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'")), QStringLiteral("1"));

    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(lineas(), (QStringList{QStringLiteral("CBCT|0001|00000001|B|1120001|H|121"),
                                     QStringLiteral("CBCT|0001|00000001|B|1101001|D|100"),
                                     QStringLiteral("CBCT|0001|00000001|B|1101002|D|21")}));
    // The card's data reach its line. Instalments were left empty and are stored as 1.
    EXPECT_EQ(filas(QStringLiteral("SELECT TIPO_REG, TJ_NroSocio, TJ_NroCupon, TJ_Cuotas, TJ_Autorizo FROM MV_ASIENTOS "
                                   "WHERE CUENTA = '1101002'")),
              QStringList{QStringLiteral("COB|4509|77|1|A1")});
    EXPECT_EQ(aplicaciones(), QStringList{QStringLiteral("1120001|CBCT|0001|00000001|B|TK|0001|00000005|B|121")});
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IdComprobante FROM V_MV_CPTE")),
              QStringList{QStringLiteral("CBCT|000100000001B")});
    // Number 1 was used, so the book moves to 2 with the same batch that stores the receipt.
    EXPECT_EQ(columna(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'")), QStringLiteral("2"));
}

TEST_F(Recibo, AnUndoneBatchLeavesNeitherAReceiptNorABookAdvance)
{
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    // The statements run without error and are then rolled back, so the zeros below are due to the
    // rollback and not to a failed batch.
    ASSERT_TRUE(ejecutaLote(false));
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE")), 0);
    EXPECT_EQ(columna(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'")), QStringLiteral("1"));
}

TEST_F(Recibo, NegativeCashIsChangeAndIsPostedOnTheOtherSide)
{
    // 150 received and 29 given back: 150 - 29 = 121, the amount of the sale.
    pagos({{QStringLiteral("EF"), QStringLiteral("150")}, {QStringLiteral("EF"), QStringLiteral("-29")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    // The cash total is net of the change, and the change is kept apart as a positive figure.
    EXPECT_EQ(grabacion->TotalEfectivo, pesos(121));
    EXPECT_EQ(grabacion->TotalVuelto, pesos(29));
    ASSERT_TRUE(ejecutaLote());
    // The negative row becomes a credit of 29 to the cash account and not a debit of -29. Both
    // sides then add up to 150: 150 against 121 + 29.
    EXPECT_EQ(lineas(), (QStringList{QStringLiteral("CBCT|0001|00000001|B|1120001|H|121"),
                                     QStringLiteral("CBCT|0001|00000001|B|1101001|D|150"),
                                     QStringLiteral("CBCT|0001|00000001|B|1101001|H|29")}));
}

TEST_F(Recibo, TheReceiptOfACreditNoteAppliesItAsTheApplyingVoucher)
{
    cabecera(QStringLiteral("NC"), QStringLiteral("B"));
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("NC")));
    ASSERT_TRUE(ejecutaLote());
    // The customer is paid back: customer debit, cash credit.
    EXPECT_EQ(lineas(), (QStringList{QStringLiteral("CBCT|0001|00000001|B|1120001|D|121"),
                                     QStringLiteral("CBCT|0001|00000001|B|1101001|H|121")}));
    // Compared with a ticket the roles are exchanged: the note is the applying voucher and the
    // receipt stands in the _ORIGEN columns.
    EXPECT_EQ(aplicaciones(), QStringList{QStringLiteral("1120001|NC|0001|00000005|B|CBCT|0001|00000001|B|121")});
}

TEST_F(Recibo, AProformaHasACBFPReceiptThatIsNotSwapped)
{
    // Letter X, because the CBFP book was set up for that letter.
    cabecera(QStringLiteral("FP"), QStringLiteral("X"));
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("FP")));
    EXPECT_EQ(grabacion->TC, QStringLiteral("CBFP"));
    ASSERT_TRUE(ejecutaLote());
    // Same order as for a ticket: the receipt applies and the proforma is the origin.
    EXPECT_EQ(aplicaciones(), QStringList{QStringLiteral("1120001|CBFP|0001|00000001|X|FP|0001|00000005|X|121")});
}

TEST_F(Recibo, CollectingLessLimitsTheApplication)
{
    // 121 to collect, 100 taken: the cashier confirms, and the receipt applies what it took.
    cv.totales().mTotalCobrado = pesos(100);
    // The debits are still the constructor's 121 against 100 collected, which is what brings up
    // the question.
    pagos({{QStringLiteral("EF"), QStringLiteral("100")}});
    dialogos().expectMsgBox(contains(QStringLiteral("La suma de Debitos Supera el Total Cobrado")), mr::Yes,
                            QStringLiteral("Atención!"));
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    ASSERT_TRUE(ejecutaLote());
    // 100 and not 121: the remaining 21 of the ticket stay unapplied.
    EXPECT_EQ(aplicaciones(), QStringList{QStringLiteral("1120001|CBCT|0001|00000001|B|TK|0001|00000005|B|100")});
}

// Collected money that no line books would leave the drawer and the ledger apart.
TEST_F(Recibo, APaymentThatMakesNoLineStopsTheSaveNamingTheRow)
{
    const struct {
        const char* codigo;
        const char* motivo;
    } casos[] = {
        {"ZZ", "no corresponde a una cuenta"},   // no account
        {"BC", "no corresponde a una cuenta"},   // an account of another kind
        {"CB", "comprobante de crédito"},
        {"NC", "comprobante de crédito"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // A good cash row goes first, so the message has to point to row 2 and the amount 21, not
        // merely to the first payment.
        pagos({{QStringLiteral("EF"), QStringLiteral("100")}, {QString::fromLatin1(c.codigo), QStringLiteral("21")}});
        dialogos().expectMsgBox(contains(QStringLiteral("fila 2 (código \"") + QString::fromLatin1(c.codigo)),
                                mr::OK, QStringLiteral("Atención!!!"));
        EXPECT_FALSE(generaRecibo(QStringLiteral("TK")));
        EXPECT_TRUE(grabacion->HayError);
        EXPECT_TRUE(dialogos().allConsumed());
        // The expected box matched the row and the code; the reason and the amount are checked in
        // the same text. The test for an empty list is needed because back() on one is undefined.
        const QString mensaje = mensajes().isEmpty() ? QString() : mensajes().back();
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.motivo))) << mensaje.toStdString();
        // The blank after 21 keeps a longer figure beginning with 21 from matching.
        EXPECT_TRUE(mensaje.contains(QStringLiteral("el importe 21 "))) << mensaje.toStdString();
    }
}

TEST_F(Recibo, AZeroAmountPaymentGivesNoLineAndDoesNotStop)
{
    // ZZ has no account and stops the save with an amount of 21, as the test above shows. With 0
    // there is no money to book, so the row is passed over.
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}, {QStringLiteral("ZZ"), QStringLiteral("0")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    ASSERT_TRUE(ejecutaLote());
    // The customer and the cash.
    EXPECT_EQ(lineas().size(), 2);
}

TEST_F(Recibo, ADebitCarriesItsOwnDueDateOrTheVouchers)
{
    // Three rows of 100 need the three totals at 300; leaving one at 121 would make them disagree
    // with the grid.
    cv.totales().mTotal = pesos(300);
    cv.totales().mTotalCobrado = pesos(300);
    cv.totales().mTotalDebitos = pesos(300);
    Pago cheque{QStringLiteral("CH"), QStringLiteral("100"), QStringLiteral("7"), QStringLiteral("20/08/2026")};
    Pago debitoSinFecha{QStringLiteral("DB"), QStringLiteral("100"), QStringLiteral("11")};
    Pago debitoConFecha{QStringLiteral("DB"), QStringLiteral("100"), QStringLiteral("11"), QStringLiteral("01/07/2026")};
    pagos({cheque, debitoSinFecha, debitoConFecha});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    // The cheque alone counts here; the two DB rows are not added.
    EXPECT_EQ(grabacion->TotalCheques, pesos(100));
    ASSERT_TRUE(ejecutaLote());
    // The filter on the bank leaves out the customer's line, and the order by sequence keeps the
    // rows in grid order.
    const QStringList v = filas(QStringLiteral("SELECT CUENTA, IdBanco, ChPropio, Vencimiento FROM MV_ASIENTOS "
                                               "WHERE IdBanco IS NOT NULL ORDER BY SECUENCIA"));
    // ASSERT, because the lines below index the three rows.
    ASSERT_EQ(v.size(), 3);
    // Bank codes are stored right-aligned in four characters. The cheque has ChPropio True and the
    // DB rows False. Comparing the start leaves room for a time after the date.
    EXPECT_TRUE(v[0].startsWith(QStringLiteral("1101003|   7|True|20/08/2026"))) << v[0].toStdString();
    // This row came without a date, so it takes that of the voucher, 15/06/2026.
    EXPECT_TRUE(v[1].startsWith(QStringLiteral("1101004|  11|False|15/06/2026"))) << v[1].toStdString();
    EXPECT_TRUE(v[2].startsWith(QStringLiteral("1101004|  11|False|01/07/2026"))) << v[2].toStdString();
}

TEST_F(Recibo, MissingDataStopsWithThePaymentMethodsMessage)
{
    // The payments of this test are for the full 121 and lack or spoil a single value, so the
    // message can be due to that value only.
    Pago sinCupon = tarjeta(QStringLiteral("121"));
    sinCupon.cupon.clear();
    Pago chequeSinBanco{QStringLiteral("CH"), QStringLiteral("121"), QString(), QStringLiteral("20/08/2026")};
    Pago chequeSinFecha{QStringLiteral("CH"), QStringLiteral("121"), QStringLiteral("7"), QStringLiteral("pronto")};
    const struct {
        Pago pago;
        QString mensaje;
    } casos[] = {
        {sinCupon, QStringLiteral("Los Campos Nº de Socio")},
        {chequeSinBanco, QStringLiteral("No se ha informado el Codigo de Banco")},
        {chequeSinFecha, QStringLiteral("vencimiento que no es una fecha (pronto)")},
        {{QStringLiteral("EF"), QStringLiteral("12x")}, QStringLiteral("importe que no es un número (12x)")},
    };
    // Each round replaces the grid with one payment and composes with a new save.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        pagos({c.pago});
        dialogos().expectMsgBox(contains(c.mensaje), mr::OK, QStringLiteral("Atención!!!"));
        EXPECT_FALSE(generaRecibo(QStringLiteral("TK")));
        EXPECT_TRUE(dialogos().allConsumed());
    }
}

TEST_F(Recibo, TheNumberGoesPastTheStoredEntriesAndTheBookRecordsTheOneUsed)
{
    // Entries 1 and 2 exist while the book still says 1. Taking the book at its word would repeat
    // a number, so the receipt passes to 3.
    asiento(QStringLiteral("CBCT"), QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("B"), 1);
    asiento(QStringLiteral("CBCT"), QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("B"), 2);
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    EXPECT_EQ(grabacion->IdRecibo, QStringLiteral("000100000003B"));
    ASSERT_TRUE(ejecutaLote());
    // The book is set from the number used, 3 + 1 = 4, and not from its old value plus one, which
    // would be 2.
    EXPECT_EQ(columna(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CBCT'")), QStringLiteral("4"));
}

TEST_F(Recibo, DebitsGreaterThanWhatWasCollectedAskOnce)
{
    // Debits of 150 against 121 collected bring up the question.
    cv.totales().mTotalDebitos = pesos(150);
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    // No leads to a second box that states the reason, and the receipt is refused; the order of
    // these two expectations is the order of the boxes.
    dialogos().expectMsgBox(contains(QStringLiteral("La suma de Debitos Supera el Total Cobrado")), mr::No);
    dialogos().expectMsgBox(QStringLiteral("La suma de los Debitos supera el Total Cobrado!"), mr::OK,
                            QStringLiteral("Atención!!!"));
    EXPECT_FALSE(generaRecibo(QStringLiteral("TK")));

    // The same figures answered Yes: a single question, no second box, and the receipt is
    // composed.
    dialogos().expectMsgBox(contains(QStringLiteral("La suma de Debitos Supera el Total Cobrado")), mr::Yes);
    EXPECT_TRUE(generaRecibo(QStringLiteral("TK")));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(Recibo, WithoutWithholdingOrEquivalenceAccountsThereIsNoReceipt)
{
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    // Blanks the equivalence set by the constructor; nothing else is missing yet.
    configura(QStringLiteral("EQU_CBCT"), QString());
    dialogos().expectMsgBox(QStringLiteral("No se ha informado la equivalencia del Tipo de comprobante al sistema contable"),
                            mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(generaRecibo(QStringLiteral("TK")));
    // The equivalence is still blank here, yet the message expected is the one about the
    // withholding account. This fixes the order of the checks: withholding accounts before
    // equivalence.
    ejecuta(QStringLiteral("UPDATE TA_CUENTASIVA SET CB_RETIB = NULL"));
    dialogos().expectMsgBox(QStringLiteral("No se ha informado la Cuenta Retención Ingresos Brutos"), mr::OK,
                            QStringLiteral("Atención!!!"));
    EXPECT_FALSE(generaRecibo(QStringLiteral("TK")));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(Recibo, ANumberAnotherTerminalStoredFirstRefusesTheWholeBatch)
{
    pagos({{QStringLiteral("EF"), QStringLiteral("121")}});
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    // The number is settled when the receipt is composed but taken only when the batch runs, so
    // another till can use it in between.
    ASSERT_EQ(grabacion->IdRecibo, QStringLiteral("000100000001B"));
    // Another till stores that receipt between the reading and the run.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('CBCT', '000100000001B', 0)"));
    // 2627 is SQL Server's error for a duplicate value under a primary key or unique constraint.
    EXPECT_EQ(loteRechazado(), 2627);
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION")), 0);
    // The one row is the other till's; this receipt left no header, entry or application.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE")), 1);
}

TEST_F(Recibo, EachLineCarriesItsRowsCurrencyAndWithoutARateItIsNotSaved)
{
    cv.totales().mTotalCobrado = pesos(121);
    Pago dolares{QStringLiteral("EF"), QStringLiteral("21")};
    pagos({{QStringLiteral("EF"), QStringLiteral("100")}, dolares});
    // Currency and rate go in after pagos(), for the second payment: currency 2 at 1000.
    grilla().setTextMatrix(2, 16, QStringLiteral("2"));
    grilla().setTextMatrix(2, 17, QStringLiteral("1000"));
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    // The header row that follows sees the currency of the last row read: the
    // empty row the screen keeps last, so the shop's own.
    EXPECT_EQ(grabacion->MonedaComprobante, QStringLiteral("   1"));
    // The rate is back at 1 too; if the 1000 of the second payment stayed behind, the header row
    // would carry it.
    EXPECT_EQ(grabacion->Cotiza, pesos(1));
    ASSERT_TRUE(ejecutaLote());
    // The lines keep their own currency: the customer and the first cash row in currency 1 at rate
    // 1, the second cash row in currency 2 at 1000.
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, MONEDA, COTIZACION FROM MV_ASIENTOS ORDER BY SECUENCIA")),
              (QStringList{QStringLiteral("1120001|   1|1"), QStringLiteral("1101001|   1|1"),
                           QStringLiteral("1101001|   2|1000")}));

    // The currency stays at 2 and only the rate goes. The receipt is refused with the row named,
    // and does not fall back to rate 1.
    grilla().setTextMatrix(2, 17, QString());
    dialogos().expectMsgBox(contains(QStringLiteral("fila 2 (código \"EF\") está en la moneda 2 sin cotización")),
                            mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(generaRecibo(QStringLiteral("TK")));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(Recibo, WithNothingCollectedThereIsNoCustomerLineButItIsSummarised)
{
    // Both figures at zero, so the debits do not exceed what was collected and no question
    // appears. The grid has just its empty row.
    cv.totales().mTotalCobrado = Currency{};
    cv.totales().mTotalDebitos = Currency{};
    ASSERT_TRUE(generaRecibo(QStringLiteral("TK")));
    // The summary names the customer even with 0, although no entry line is made for it.
    EXPECT_EQ(grabacion->ResumenAsiento, QStringLiteral("\rCliente 1120001  H 0"));
    EXPECT_TRUE(grabacion->LineasAsiento.empty());
    ASSERT_TRUE(ejecutaLote());
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS")), 0);
    // The application is still stored, with amount 0.
    EXPECT_EQ(aplicaciones(), QStringList{QStringLiteral("1120001|CBCT|0001|00000001|B|TK|0001|00000005|B|0")});
}

} // namespace
