// The stock entry of a voucher, run as the save runs its batch and read back
// from MV_ASIENTOS.

#include "stock_fixture.h"

namespace {

using namespace stocktest;

// The tests share one grid, `grilla`, and one object under test reached through `clase()`. A test
// fills the grid, gets the SQL text from `genera`, runs it with `corre` and reads the tables back
// with `filas`. Nothing is in the table until `corre` has run, so a test that skips it can only
// look at the text.
class AsientoStock : public StockFixture {
protected:
    // Holds both the returned SQL and the arguments that the call may change. `secuencia` starts
    // at 1 and comes back as the next free line number, so an entry of three lines leaves 4.
    struct Resultado {
        QString texto;
        bool fallo = false;
        bool debito = false;
        int secuencia = 1;
        QString tc;
        QString motivo;
    };

    // The voucher is 0001, `nro`, letter B, dated 14/12/2026. `tc` and `motivo` are copied into
    // the result and passed from there, so a test can read what the call left in them: FC comes
    // back as CMV, and a motive may come back replaced by the configured one.
    Resultado genera(const QString& tc, int tipoMov, const QString& nro = QStringLiteral("00000015"),
                     std::int32_t soloRegistro = 0, const QString& motivo = QStringLiteral("   1"))
    {
        Resultado r;
        r.tc = tc;
        r.motivo = motivo;
        QString suc = QStringLiteral("0001"), n = nro, letra = QStringLiteral("B");
        r.texto = clase().GeneraAsientoStock(grilla, r.motivo, r.tc, suc, n, letra, QStringLiteral("14/12/2026"),
                                             r.debito, tipoMov, soloRegistro, r.secuencia, &r.fallo);
        return r;
    }

    // The two costs differ so that each line can be told apart by its amount: 2 x 10 = 20 for A1
    // and 3 x 5 = 15 for A2, 35 in all.
    void dosArticulos(const QString& cantidad2 = QStringLiteral("3"))
    {
        linea(QStringLiteral("A1"), QStringLiteral("2"), {{col::Costo, QStringLiteral("10")}});
        linea(QStringLiteral("A2"), cantidad2, {{col::Costo, QStringLiteral("5")}});
    }

    // Sorted by entry number and then by line, because the expected lists compare position by
    // position.
    QStringList lineas()
    {
        return filas(QStringLiteral("SELECT TC, NUMERO, SECUENCIA, [NUMERO ASIENTO], Cuenta, [DEBE-HABER], Importe "
                                    "FROM MV_ASIENTOS ORDER BY [NUMERO ASIENTO], SECUENCIA"));
    }
};

TEST_F(AsientoStock, SaleDebitsTheCostOfGoodsSoldAndCreditsEachMerchandiseAccount)
{
    dosArticulos();
    const Resultado r = genera(QStringLiteral("FC"), 99);
    ASSERT_FALSE(r.fallo);
    EXPECT_TRUE(r.debito);
    // A sale's entry is stored under a type of its own, CMV, with its own number 00000001. The
    // invoice it came from stays in the last two columns read below: FC and 000100000015B, which
    // is 0001, 00000015 and B joined.
    EXPECT_EQ(r.tc, QStringLiteral("CMV"));
    EXPECT_EQ(r.secuencia, 4);
    // A stale control row of the entry's key goes first, in the same batch.
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("\r\nDELETE V_MV_CTROL_CPTE WHERE TC = 'CMV' AND SUCURSAL = '0001' "
                                                  "AND NUMERO = '00000001' AND LETRA = 'B' AND NOT EXISTS")))
        << r.texto.toStdString();
    // The first ")\r\n" closes the DELETE, and one position after its bracket is the line break
    // that opens the INSERT. The equality therefore proves that nothing stands between the two
    // statements.
    EXPECT_EQ(r.texto.indexOf(QStringLiteral("\r\nINSERT INTO MV_ASIENTOS (")), r.texto.indexOf(QStringLiteral(")\r\n")) + 1);
    // Two control rows are planted: one with the key the entry is about to take and one with the
    // next number. Only the first may go, which shows that the DELETE is bound to the full key.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CMV', '0001', '00000001', "
                           "'B'), ('CMV', '0001', '00000002', 'B')"));
    QString error;
    ASSERT_TRUE(corre(r.texto, &error)) << error.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO FROM V_MV_CTROL_CPTE")), QStringList{QStringLiteral("00000002")});
    // The entry balances: one debit of 35 against credits of 20 and 15, with the counter line
    // first.
    EXPECT_EQ(asiento(), QStringList({
                             QStringLiteral("CMV|0001|00000001|B|1|CMV-CTA|D|35|35|CMV-CTA|FC|000100000015B"),
                             QStringLiteral("CMV|0001|00000001|B|2|MERC-A|H|20|35|CMV-CTA|FC|000100000015B"),
                             QStringLiteral("CMV|0001|00000001|B|3|MERC-B|H|15|35|CMV-CTA|FC|000100000015B"),
                         }));
    // DISTINCT folds the three lines into one row only if they agree on all these columns, so a
    // single result proves that the shared data is the same on each line. Month 12 and year 2026
    // come from the voucher's date.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, Detalle, "
                                   "USUARIO_LOGEADO, Moneda, Cotizacion, CabNombre, IdCajas, Unegocio FROM MV_ASIENTOS")),
              QStringList({QStringLiteral("1|12|2026|VTAS|Venta contado|CAJERO|   1|1|   1|   2|   1")}));
}

TEST_F(AsientoStock, SideAndPresenceFollowTheVoucherTypeAndMovement)
{
    struct Caso {
        const char* tc;
        int tipoMov;
        const char* contra;   // side of the counter line; "" = no entry
    };
    // The movement matters as much as the type: ND and FC give no entry with movement 0, though ND
    // with 99 gives a debit here and FC does in the test above. Credit notes turn the sides round.
    const Caso casos[] = {{"NC", 99, "H"}, {"NCFP", 99, "H"}, {"TK", 99, "D"}, {"ND", 99, "D"},
                          {"PR", 99, ""},  {"NP", 99, ""},    {"TKFC", 0, ""}, {"FC", 0, ""},
                          {"ND", 0, ""},   {"FCC", 99, ""},   {"RM", 1, "D"},  {"IR", 4, "H"}};
    // RM and IR take their motive from the settings, so both must be set before the loop for those
    // two cases to have an account.
    configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("1"));
    configura(QStringLiteral("MotivoStockTransferencias"), QStringLiteral("1"));
    dosArticulos();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc);
        const Resultado r = genera(QString::fromLatin1(k.tc), k.tipoMov);
        EXPECT_FALSE(r.fallo);
        if (!*k.contra) {
            EXPECT_TRUE(r.texto.isEmpty());
            continue;
        }
        // The query below reads the whole table, so the lines of the previous case have to go
        // first.
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        ASSERT_TRUE(corre(r.texto));
        // The merchandise lines stand on the side opposite the counter line, whichever that is.
        const QString otro = QString::fromLatin1(k.contra) == QStringLiteral("D") ? QStringLiteral("H") : QStringLiteral("D");
        EXPECT_EQ(filas(QStringLiteral("SELECT [DEBE-HABER], Importe FROM MV_ASIENTOS ORDER BY SECUENCIA")),
                  QStringList({QString::fromLatin1(k.contra) + QStringLiteral("|35"), otro + QStringLiteral("|20"),
                               otro + QStringLiteral("|15")}));
    }
}

TEST_F(AsientoStock, ReceiptAgainstAnOrderIsCostedAtThePriceWithoutVat)
{
    configura(QStringLiteral("MotivoStockRecepcionOC"), QStringLiteral("1"));
    linea(QStringLiteral("A1"), QStringLiteral("2"), {{col::Costo, QStringLiteral("10")}, {col::PrecioSinIva, QStringLiteral("8")}});
    // The motive passed in is one that does not exist, so the "1" read back can only come from the
    // setting. The amount is 2 x 8 = 16 from the price without VAT; the cost would have given 20.
    const Resultado r = genera(QStringLiteral("RMC"), 0, QStringLiteral("00000015"), 0, QStringLiteral("XX"));
    ASSERT_FALSE(r.fallo);
    EXPECT_FALSE(r.debito);
    EXPECT_EQ(r.motivo, QStringLiteral("1"));
    ASSERT_TRUE(corre(r.texto));
    EXPECT_EQ(filas(QStringLiteral("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS ORDER BY SECUENCIA")),
              QStringList({QStringLiteral("STK-SAL|H|16"), QStringLiteral("MERC-A|D|16")}));
}

TEST_F(AsientoStock, AmountsOfOneArticleAddUpAndMixedSignsStayBalanced)
{
    linea(QStringLiteral("A1"), QStringLiteral("2"), {{col::Costo, QStringLiteral("10")}});
    // The lower-case code has to fall in with A1: 20 + 10 = 30 on MERC-A. A2 comes to -2 x 5 =
    // -10, which is written as a positive 10 on the other side. The counter line is 30 - 10 = 20,
    // so debits of 20 + 10 meet the credit of 30.
    linea(QStringLiteral("a1"), QStringLiteral("1"), {{col::Costo, QStringLiteral("10")}});
    linea(QStringLiteral("A2"), QStringLiteral("-2"), {{col::Costo, QStringLiteral("5")}});
    const Resultado r = genera(QStringLiteral("FC"), 99);
    ASSERT_FALSE(r.fallo);
    ASSERT_TRUE(corre(r.texto));
    EXPECT_EQ(filas(QStringLiteral("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS ORDER BY SECUENCIA")),
              QStringList({QStringLiteral("CMV-CTA|D|20"), QStringLiteral("MERC-A|H|30"), QStringLiteral("MERC-B|D|10")}));
}

TEST_F(AsientoStock, EntriesThatCannotBeBuiltWholeStopTheSaveWithTheirMessage)
{
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        const char* mensaje;
    };
    const std::vector<Caso> casos = {
        {"article without merchandise account",
         [this] { ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET cuentacontableC = NULL WHERE IdArticulo = 'A2'")); },
         "A2"},
        {"sale motive without cost account",
         [this] { ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET COSTO_MERCADERIA = NULL")); },
         "No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta"},
        {"total cost below zero",
         [this] { grilla.setTextMatrix(2, col::Cantidad, QStringLiteral("-9")); },
         "no balancear"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Cutting the grid to its heading row puts A1 back on row 1 and A2 on row 2. The case that
        // changes row 2 depends on this, and it also clears the quantity that case leaves behind.
        grilla.setRows(1);
        dosArticulos();
        clase_.reset();
        k.prepara();
        // The message box has to be announced before the call that raises it. Only a part of its
        // text is compared.
        dialogos().expectMsgBox(contains(QString::fromUtf8(k.mensaje)), mr::OK);
        const Resultado r = genera(QStringLiteral("FC"), 99);
        EXPECT_TRUE(r.fallo);
        EXPECT_TRUE(r.texto.isEmpty());
        // Both accounts are put back after each case, whichever one was cleared, so that the next
        // case fails for its own reason alone.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET cuentacontableC = 'MERC-B' WHERE IdArticulo = 'A2'"));
        ejecuta(QStringLiteral("UPDATE V_TA_INPUT_VENTAS SET COSTO_MERCADERIA = 'CMV-CTA'"));
    }
}

TEST_F(AsientoStock, SecondEntryOfTheSameBatchTakesTheNextNumber)
{
    configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("1"));
    dosArticulos();
    const Resultado a = genera(QStringLiteral("RM"), 1, QStringLiteral("00000015"));
    // The second text is built before the first has run, so the table cannot supply the number
    // yet. The object has to remember that it already gave out 1.
    const Resultado b = genera(QStringLiteral("RM"), 1, QStringLiteral("00000016"));
    ASSERT_FALSE(a.fallo || b.fallo);
    QString error;
    ASSERT_TRUE(corre(a.texto + b.texto, &error)) << error.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT NUMERO, [NUMERO ASIENTO] FROM MV_ASIENTOS ORDER BY NUMERO")),
              QStringList({QStringLiteral("00000015|1"), QStringLiteral("00000016|2")}));

    // A later object reads the stored numbers again.
    clase_.reset();
    const Resultado c = genera(QStringLiteral("RM"), 1, QStringLiteral("00000017"));
    ASSERT_TRUE(corre(c.texto));
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE NUMERO = '00000017'")),
              QStringList({QStringLiteral("3")}));
    // A voucher that already has its entry gets none.
    EXPECT_TRUE(genera(QStringLiteral("RM"), 1, QStringLiteral("00000017")).texto.isEmpty());
}

TEST_F(AsientoStock, RowByRowModeAddsToTheLinesAlreadyWritten)
{
    linea(QStringLiteral("A1"), QStringLiteral("2"), {{col::Costo, QStringLiteral("10")}});
    linea(QStringLiteral("KIT"), QStringLiteral("1"), {{col::Costo, QStringLiteral("5")}});
    // The fifth argument names the grid row to enter: 1 here and 2 below. Both articles post to
    // MERC-A, so the second call has lines to add to: 20 + 5 = 25 on each side, still with two
    // lines in all.
    const Resultado uno = genera(QStringLiteral("RM"), 0, QStringLiteral("00000015"), 1);
    // The first batch is run before the second text is built, so the lines to be updated are
    // already stored.
    ASSERT_TRUE(corre(uno.texto));
    const Resultado dos = genera(QStringLiteral("RM"), 0, QStringLiteral("00000015"), 2);
    EXPECT_TRUE(dos.texto.contains(QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 5")));
    ASSERT_TRUE(corre(dos.texto));
    EXPECT_EQ(lineas(), QStringList({QStringLiteral("RM|00000015|1|1|STK-SAL|D|25"),
                                     QStringLiteral("RM|00000015|2|1|MERC-A|H|25")}));
}

TEST_F(AsientoStock, BlankCashBoxAndNullBusinessUnitAreWrittenAsNull)
{
    sesion->gCaja = QStringLiteral("   ");
    // The business unit holds the word "Null" as text, not an empty value, and must still reach
    // the table as a real NULL. The count of 3 covers the whole entry.
    sesion->gUnidadNegocio = QStringLiteral("Null");
    dosArticulos();
    const Resultado r = genera(QStringLiteral("FC"), 99);
    ASSERT_TRUE(corre(r.texto));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE IdCajas IS NULL AND Unegocio IS NULL")),
              QStringList({QStringLiteral("3")}));
}

TEST_F(AsientoStock, DeliveryNoteStockUpdateEndsWithItsEntry)
{
    configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("1"));
    dosArticulos();
    Llamada l;
    l.TC = QStringLiteral("RM");
    // The stock update returns one batch in `SqlTemp` that holds the stock rows and the entry, so
    // a single run must produce both: two stock rows and three entry lines.
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    QString error;
    ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'RM'")), QStringList({QStringLiteral("2")}));
    EXPECT_EQ(lineas(), QStringList({QStringLiteral("RM|00000015|1|1|STK-SAL|D|35"),
                                     QStringLiteral("RM|00000015|2|1|MERC-A|H|20"),
                                     QStringLiteral("RM|00000015|3|1|MERC-B|H|15")}));
}

TEST_F(AsientoStock, MovementKindOfTheStockUpdateChoosesTheMotiveAndSide)
{
    const char* const motivos[][3] = {{"5", "Remito", "STK-REM"},     {"6", "Comodato", "STK-COM"},
                                      {"7", "Transferencia", "STK-TRF"}, {"8", "Recepcion", "STK-REC"}};
    // The motives are stored with their number padded to four characters, while the settings below
    // hold the bare digit, so the lookup has to bridge the two forms. Each motive has its own
    // account, which lets the counter line show which one was chosen.
    for (const auto& m : motivos)
        ejecuta(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion, CUENTACONTABLE) VALUES "
                               "('   %1', '%2', '%3')")
                    .arg(QString::fromLatin1(m[0]), QString::fromLatin1(m[1]), QString::fromLatin1(m[2])));
    configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("5"));
    configura(QStringLiteral("MotivoStockComodato"), QStringLiteral("6"));
    configura(QStringLiteral("MotivoStockTransferencias"), QStringLiteral("7"));
    configura(QStringLiteral("MotivoStockRecepcionOC"), QStringLiteral("8"));
    configura(QStringLiteral("CuentaCtroDist"), QStringLiteral("CTRO"));
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* tcOrigen;
        const char* cuenta;
        const char* comodato;
        const char* esperado;   // counter line: account, side, amount
    };
    // All cases move 2 units. They are costed at 10, giving 20, except the receipt against an
    // order, which takes the price of 8 and gives 16. The lent flag sits on the grid line, while
    // the distribution centre is recognised by the voucher's account.
    const Caso casos[] = {
        {"delivery note", "RM", "", "C001", "0", "STK-REM|D|20"},
        {"goods lent", "RM", "", "C001", "1", "STK-COM|D|20"},
        {"to the distribution centre", "RM", "", "CTRO", "0", "STK-TRF|D|20"},
        {"receipt of a delivery note", "IR", "RM", "C001", "0", "STK-TRF|H|20"},
        {"receipt against an order, at the price without VAT", "IR", "OC", "C001", "0", "STK-REC|H|16"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        grilla.setRows(1);
        clase_.reset();
        linea(QStringLiteral("A1"), QStringLiteral("2"),
              {{col::Costo, QStringLiteral("10")}, {col::PrecioSinIva, QStringLiteral("8")},
               {col::EnComodato, QString::fromLatin1(k.comodato)}});
        Llamada l;
        l.TC = QString::fromLatin1(k.tc);
        l.TcOrigen = QString::fromLatin1(k.tcOrigen);
        l.Cuenta = QString::fromLatin1(k.cuenta);
        actualiza(l);
        ASSERT_FALSE(l.HayError);
        QString error;
        ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
        EXPECT_EQ(filas(QStringLiteral("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS WHERE SECUENCIA = 1")),
                  QStringList({QString::fromLatin1(k.esperado)}));
        // Each case uses the same voucher number, so its stock rows are removed before the next
        // one runs.
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    }
}

} // namespace
