// The stock movement rows of a voucher, built as the save's batch and run in
// one transaction on a database built from schema/, then read back.

#include "stock_fixture.h"

#include "accounting/asientos.h"

namespace {

using namespace stocktest;

// Separates lot from serial inside one entry of the NroLote cell, whose entries stand between
// bars. "|L1", this character, "S1|L2|" is two entries: lot L1 with serial S1, and lot L2 without
// a serial.
const QString R255 = QString(QChar(0xFF));

class ActualizaStock : public StockFixture {};

// Pins the column mapping of a single row: the grid's Importe lands in PrecioVenta and
// PrecioSinIva in Importe_S_Iva. The entered 2 is stored as -2 because the sale takes goods out,
// and codes are stored right-aligned in four characters.
TEST_F(ActualizaStock, PlainSaleLineGivesOneOutgoingRowWithEveryColumnAsStored)
{
    // UsaTalle is passed empty on purpose: the call fills it in the grid itself, which the check
    // for "0" below relies on. CantBl 2.5 is stored as -2, a whole number with the row's sign.
    linea(QStringLiteral("A1"), QStringLiteral("2"),
          {{col::UnidadBase, QStringLiteral("1")}, {col::Importe, QStringLiteral("12.1")},
           {col::PrecioSinIva, QStringLiteral("10")}, {col::Costo, QStringLiteral("7.5")},
           {col::CantBl, QStringLiteral("2.5")}, {col::UsaTalle, QString()}});
    Llamada l;
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    // The leading carriage return lets this text be appended directly to a batch that already
    // holds other statements.
    EXPECT_TRUE(l.SqlTemp.startsWith(QChar(u'\r')));
    EXPECT_EQ(grilla.TextMatrix(1, col::UsaTalle), QStringLiteral("0"));
    ASSERT_TRUE(corre(l.SqlTemp));
    EXPECT_EQ(stock(QStringLiteral("TC, IdComprobante, IdComplemento, Secuencia, IdCaja, IdDeposito, IdArticulo, "
                                   "NroLote, NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, CuentaProveedor, "
                                   "IdMotivoStock, PrecioVenta, Importe_S_Iva, Costo, Tc_Origen, IdComprobante_Origen, "
                                   "IVARI, EQUIV_UDBASE, IdVendedor, UNEGOCIO, ARTMONEDA, CANT_BL, IdTecnico")),
              QStringList({QStringLiteral("FC|000100000015B|0|1|   2|   1|A1|||   1|-2|-2|   1|C001|   1|12.1|10|7.5|||"
                                          "21|1|   3|   1|   1|-2|")}));
    // The session is only read: its cash box keeps its own form.
    EXPECT_EQ(sesion->gCaja, QStringLiteral("2"));
    // The call writes its prepared values back into the Llamada. The deposit returns as a quoted
    // SQL literal and the motive as bare padded text, so code that uses them afterwards must not
    // quote the deposit again.
    EXPECT_EQ(l.IdDeposito, QStringLiteral("'   1'"));
    EXPECT_EQ(l.IdMotivoStock, QStringLiteral("   1"));
    EXPECT_TRUE(dialogos().shown().empty());
}

// The mixed voucher: a plain line, a line split over a lot-and-serial item and
// a lot, a serial alone, a kit with components and a line in another unit;
// then the sale's cost entry in the same batch.
TEST_F(ActualizaStock, MixedVoucherLeavesItsRowsTheDischargeAndTheCostEntry)
{
    // Takes the map by value, so the base unit is added to a copy. Because insert replaces an
    // existing key, a UnidadBase given by the caller would be overwritten with 1.
    auto con = [&](QMap<int, QString> m) {
        m.insert(col::UnidadBase, QStringLiteral("1"));
        return m;
    };
    linea(QStringLiteral("A1"), QStringLiteral("2"), con({{col::Costo, QStringLiteral("10")}}));
    // NroSerie carries the quantities here, matched to the NroLote entries by position: 1 for L1
    // with serial S1 and 2 for L2, together the line's 3. The line therefore becomes two rows,
    // sequences 2 and 3.
    linea(QStringLiteral("A2"), QStringLiteral("3"),
          con({{col::Costo, QStringLiteral("5")}, {col::NroLote, QStringLiteral("|L1") + R255 + QStringLiteral("S1|L2|")},
               {col::NroSerie, QStringLiteral("|1|2|")}}));
    linea(QStringLiteral("KIT"), QStringLiteral("3"), con({{col::Costo, QStringLiteral("20")}}));
    // 1.5 in unit 2 with coefficient 2 is 3 base units, so the row stores Cantidad -1.5 and
    // CantidadUD -3. The cost entry multiplies by the entered 1.5, giving 15 and not 30.
    linea(QStringLiteral("A1"), QStringLiteral("1.5"),
          con({{col::Unidad, QStringLiteral("2")}, {col::Coeficiente, QStringLiteral("2")},
               {col::CantidadBase, QStringLiteral("3")}, {col::Costo, QStringLiteral("10")}}));
    // An entry that starts with the separator has a serial but no lot, so the row must show an
    // empty NroLote and S9 in NroSerie.
    linea(QStringLiteral("A2"), QStringLiteral("1"),
          con({{col::Costo, QStringLiteral("5")}, {col::NroLote, QStringLiteral("|") + R255 + QStringLiteral("S9|")},
               {col::NroSerie, QStringLiteral("|1|")}}));

    Llamada l;
    actualiza(l);
    ASSERT_FALSE(l.HayError);

    // The sale's own call for the cost of goods sold goes into the same batch.
    QString motivo = QStringLiteral("   1"), tc = QStringLiteral("FC"), suc = QStringLiteral("0001"),
            nro = QStringLiteral("00000015"), letra = QStringLiteral("B");
    // fallo starts as true so that the assertion after the call proves GeneraAsientoStock cleared
    // it, not merely that it left it alone.
    bool debito = false, fallo = true;
    int secuencia = 1;
    const QString cmv = clase().GeneraAsientoStock(grilla, motivo, tc, suc, nro, letra, l.fecha, debito, 99, 0,
                                                   secuencia, &fallo);
    ASSERT_FALSE(fallo);
    QString error;
    // The cost entry's text has to follow the stock text, with a carriage return to keep the two
    // sets of statements apart in one batch.
    ASSERT_TRUE(corre(l.SqlTemp + QChar(u'\r') + cmv, &error)) << error.toStdString();

    // Sequences run on through split lines, from 1 to 6 on the sale. The kit's components go to a
    // PE voucher numbered from 1 again, with the kit's code in ControladoPor: 3 kits take 6 of C1
    // and 1.5 of C2.
    EXPECT_EQ(stock(QStringLiteral("TC, IdComprobante, Secuencia, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, "
                                   "CantidadUD, IdUnidadBase, ControladoPor")),
              QStringList({
                  QStringLiteral("FC|000100000015B|1|A1|||   1|-2|-2|   1|"),
                  QStringLiteral("FC|000100000015B|2|A2|L1|S1|   1|-1|-1|   1|"),
                  QStringLiteral("FC|000100000015B|3|A2|L2||   1|-2|-2|   1|"),
                  QStringLiteral("FC|000100000015B|4|KIT|||   1|-3|-3|   1|"),
                  QStringLiteral("FC|000100000015B|5|A1|||   2|-1.5|-3|   1|"),
                  QStringLiteral("FC|000100000015B|6|A2||S9|   1|-1|-1|   1|"),
                  QStringLiteral("PE|000100000001X|1|C1|||   1|-6|-6||KIT"),
                  QStringLiteral("PE|000100000001X|2|C2|||   1|-1.5|-1.5||KIT"),
              }));
    // Both component rows share one PE voucher, so a single number is recorded as taken.
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM STK_NUMEROS_STOCK")),
              QStringList({QStringLiteral("PE|000100000001X")}));
    // Cost: A1 2 x 10 + 1.5 x 10 and KIT 3 x 20 on MERC-A; A2 3 x 5 + 1 x 5 on MERC-B.
    EXPECT_EQ(asiento(), QStringList({
                             QStringLiteral("CMV|0001|00000001|B|1|CMV-CTA|D|115|115|CMV-CTA|FC|000100000015B"),
                             QStringLiteral("CMV|0001|00000001|B|2|MERC-A|H|95|115|CMV-CTA|FC|000100000015B"),
                             QStringLiteral("CMV|0001|00000001|B|3|MERC-B|H|20|115|CMV-CTA|FC|000100000015B"),
                         }));
}

TEST_F(ActualizaStock, EdgeCasesLeaveTheRowsTheirVouchersDescribe)
{
    const QString cols = QStringLiteral(
        "TC, IdComprobante, Secuencia, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo, NroLote, NroSerie, Cantidad");
    // One table entry: prepara fills the grid, changes the Llamada or seeds the database before
    // the call, and esperado lists the rows in the order of the final query, PE rows last.
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> prepara;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"plain sale",
         [this](Llamada&) { linea(QStringLiteral("A1"), QStringLiteral("2")); },
         {QStringLiteral("FC|000100000015B|1|   1||A1|||-2")}},
        {"line without quantity or code gives nothing; a package quantity alone is enough",
         [this](Llamada&) {
             // The two skipped lines use up no sequence number, which is why the A2 line below
             // still gets 1. Its row has Cantidad 0, since only the package quantity was entered.
             linea(QStringLiteral("A1"), QStringLiteral("0"));
             linea(QString(), QStringLiteral("4"));
             linea(QStringLiteral("A2"), QStringLiteral("0"), {{col::CantBl, QStringLiteral("3")}});
         },
         {QStringLiteral("FC|000100000015B|1|   1||A2|||0")}},
        {"outgoing lot split skips an item without quantity",
         [this](Llamada&) {
             // The quantities 1, 0 and 2 belong to L1, L2 and L3. L2 is dropped without leaving a
             // gap, so L3 gets sequence 2, and the rows still add up to the line's 3.
             linea(QStringLiteral("A2"), QStringLiteral("3"),
                     {{col::UnidadBase, QStringLiteral("1")}, {col::NroLote, QStringLiteral("|L1|L2|L3|")},
                      {col::NroSerie, QStringLiteral("|1|0|2|")}});
         },
         {QStringLiteral("FC|000100000015B|1|   1||A2|L1||-1"), QStringLiteral("FC|000100000015B|2|   1||A2|L3||-2")}},
        {"incoming serials, one row each",
         [this](Llamada& l) {
             l.TC = QStringLiteral("NC");
             // With PideSerie at -1 the NroSerie cell holds serials instead of quantities. Each
             // serial is paired with the lot in the same position and becomes a row of quantity 1,
             // positive because this voucher brings goods in.
             linea(QStringLiteral("A2"), QStringLiteral("2"),
                     {{col::PideSerie, QStringLiteral("-1")}, {col::NroLote, QStringLiteral("|LX|LX|")},
                      {col::NroSerie, QStringLiteral("|S1|S2|")}});
         },
         {QStringLiteral("NC|000100000015B|1|   1||A2|LX|S1|1"), QStringLiteral("NC|000100000015B|2|   1||A2|LX|S2|1")}},
        {"transfer: out of the line's deposit, then into the destination, kit discharged twice",
         [this](Llamada& l) {
             l.TC = QStringLiteral("TR");
             l.EsTransferencia = true;
             l.IdDepositoDestino = QStringLiteral("5");
             // The line's own deposit 3 is the source, not the one in the Llamada. All outgoing
             // rows come first, and the second pass swaps deposit and destination. Sequences do
             // not restart here: the PE rows continue with 5 to 8.
             linea(QStringLiteral("A1"), QStringLiteral("2"), {{col::Deposito, QStringLiteral("3")}});
             linea(QStringLiteral("KIT"), QStringLiteral("1"), {{col::Deposito, QStringLiteral("3")}});
         },
         {QStringLiteral("TR|000100000015B|1|   3|   5|A1|||-2"), QStringLiteral("TR|000100000015B|2|   3|   5|KIT|||-1"),
          QStringLiteral("TR|000100000015B|3|   5|   3|A1|||2"), QStringLiteral("TR|000100000015B|4|   5|   3|KIT|||1"),
          QStringLiteral("PE|000100000001X|5|   5||C1|||2"), QStringLiteral("PE|000100000001X|6|   5||C2|||0.5"),
          QStringLiteral("PE|000100000002X|7|   5||C1|||-2"), QStringLiteral("PE|000100000002X|8|   5||C2|||-0.5")}},
        {"production order: products in their line deposit, then components out of the order's deposit",
         [this](Llamada& l) {
             l.TC = QStringLiteral("OP");
             // The component is entered before the product to show that grid order does not
             // decide: the line marked with CantidadInsumo -1 is written first, as +2, and C1
             // follows as -4 from deposit 1.
             linea(QStringLiteral("C1"), QStringLiteral("4"));
             linea(QStringLiteral("KIT"), QStringLiteral("2"),
                     {{col::CantidadInsumo, QStringLiteral("-1")}, {col::Deposito, QStringLiteral("2")}});
         },
         {QStringLiteral("OP|000100000015B|1|   2||KIT|||2"), QStringLiteral("OP|000100000015B|2|   1||C1|||-4")}},
        {"production order with its special rows: products only, numbered after the stored rows",
         [this](Llamada& l) {
             l.TC = QStringLiteral("OP");
             // The seeded row names this order in its origin columns, and that suppresses the
             // component rows. Its own voucher is a different one, so its Secuencia 1 does not
             // push the order's numbering and KIT still gets 1.
             ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad, "
                                      "Tc_Origen, IdComprobante_Origen) VALUES ('spnl', '000100000099X', 1, 'KIT', 1, "
                                      "'OP', '000100000015B')"));
             linea(QStringLiteral("C1"), QStringLiteral("4"));
             linea(QStringLiteral("KIT"), QStringLiteral("2"), {{col::CantidadInsumo, QStringLiteral("-1")}});
         },
         {QStringLiteral("OP|000100000015B|1|   1||KIT|||2")}},
        {"fixed sequence",
         [this](Llamada& l) {
             // The fixed value is the number before the first row, not the first row's own: 10
             // gives 11 and 12.
             l.SecuenciaFija = 10;
             linea(QStringLiteral("A1"), QStringLiteral("1"));
             linea(QStringLiteral("A2"), QStringLiteral("1"));
         },
         {QStringLiteral("FC|000100000015B|11|   1||A1|||-1"), QStringLiteral("FC|000100000015B|12|   1||A2|||-1")}},
        {"components with lots: one row per lot entry, the rest without lot",
         [this](Llamada&) {
             // Three kits need 6 of C1. LA is used first although it is stored second: all 4 of
             // it, then 2 of the 8 in LB. C2 has no lot in stock, so its 1.5 goes out in a row
             // without a lot.
             ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, "
                                      "NroLote, Cantidad) VALUES ('SI', '000100000001X', 1, '   1', 'C1', 'LB', 8)"));
             ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, "
                                      "NroLote, Cantidad) VALUES ('SI', '000100000001X', 2, '   1', 'C1', 'LA', 4)"));
             linea(QStringLiteral("KIT"), QStringLiteral("3"));
         },
         {QStringLiteral("FC|000100000015B|1|   1||KIT|||-3"), QStringLiteral("PE|000100000001X|1|   1||C1|LA||-4"),
          QStringLiteral("PE|000100000001X|2|   1||C1|LB||-2"), QStringLiteral("PE|000100000001X|3|   1||C2|||-1.5")}},
        {"blank deposit takes the default one",
         [this](Llamada& l) {
             // The Llamada starts with deposit 1, so the 9 in the expected row can only come from
             // the fallback.
             l.IdDeposito.clear();
             linea(QStringLiteral("A1"), QStringLiteral("1"));
         },
         {QStringLiteral("FC|000100000015B|1|   9||A1|||-1")}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Stored rows influence later calls, through the lots available and the sequence a
        // production order continues from, so leftovers of one case would change the next.
        ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        ejecuta(QStringLiteral("DELETE FROM STK_NUMEROS_STOCK"));
        // Puts the PE counter back to zero so that the first discharge of every case is
        // 000100000001X, as the expected rows assume.
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 0 WHERE CODIGO = 'PE'"));
        // Keeps only the heading row; the voucher's lines start at row 1.
        grilla.setRows(1);
        // Drops the object under test so that nothing it holds from one case reaches the next.
        clase_.reset();
        Llamada l;
        // Has to run after the clean-up, which would delete the rows it seeds, and before the
        // call, which reads what it sets.
        k.prepara(l);
        actualiza(l);
        ASSERT_FALSE(l.HayError);
        QString error;
        ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
        // The type filter hides the seeded SI and spnl rows. PE rows are sorted last because their
        // sequences may start at 1 again and would otherwise mix with the voucher's own.
        EXPECT_EQ(filas(QStringLiteral("SELECT ") + cols
                        + QStringLiteral(" FROM V_MV_STOCK WHERE TC IN ('FC', 'NC', 'TR', 'OP', 'PE') ORDER BY CASE "
                                         "WHEN TC = 'PE' THEN 1 ELSE 0 END, Secuencia")),
                  k.esperado);
    }
}

TEST_F(ActualizaStock, ProductionOrderContinuesAfterItsStoredRows)
{
    // The order already has a row with Secuencia 5. The new row is expected at 7, so 6 stays
    // unused, unlike the fixed sequence, where the next number is taken.
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad) VALUES "
                           "('OP', '000100000015B', 5, 'KIT', 1)"));
    linea(QStringLiteral("KIT"), QStringLiteral("2"), {{col::CantidadInsumo, QStringLiteral("-1")}});
    Llamada l;
    l.TC = QStringLiteral("OP");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    ASSERT_TRUE(corre(l.SqlTemp));
    EXPECT_EQ(filas(QStringLiteral("SELECT Secuencia FROM V_MV_STOCK WHERE TC = 'OP' ORDER BY Secuencia")),
              QStringList({QStringLiteral("5"), QStringLiteral("7")}));
}

// The batch is SQL text, so a quote in a value would end its literal early. The six columns read
// back cover values from the grid, from the Llamada and from the session, each of which must be
// escaped once and only once.
TEST_F(ActualizaStock, QuotesInTextsAreStoredAsTyped)
{
    sesion->gCaja = QStringLiteral("2'");
    linea(QStringLiteral("A1"), QStringLiteral("1"),
          {{col::Descripcion, QStringLiteral("D'Artagnan; DROP")}, {col::Ancho, QStringLiteral("P'1")},
           {col::NroLote, QStringLiteral("|L'1|")}, {col::NroSerie, QStringLiteral("|1|")}});
    Llamada l;
    l.Cuenta = QStringLiteral("O'HARA");
    l.Aduana = QStringLiteral("AD'U");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    QString error;
    ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    EXPECT_EQ(stock(QStringLiteral("Descripcion, IdPosicion, NroLote, CuentaProveedor, ControladoPor, IdCaja")),
              QStringList({QStringLiteral("D'Artagnan; DROP|P'1|L'1|O'HARA|AD'U|2'")}));
    // Escaping must work on a copy: a doubled quote left in the session would be escaped again by
    // the next voucher.
    EXPECT_EQ(sesion->gCaja, QStringLiteral("2'"));
}

TEST_F(ActualizaStock, TheWordNullIsStoredAsNull)
{
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    Llamada l;
    l.IdMotivoStock.clear();   // no motive and no "MotivoStockDefault"
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    ASSERT_TRUE(corre(l.SqlTemp));
    // IS NULL tells a real null from the four-letter text, which would be stored if the word were
    // put between quotes in the statement.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdMotivoStock IS NULL AND Tc_Origen IS NULL "
                                   "AND IdComprobante_Origen IS NULL")),
              QStringList({QStringLiteral("1")}));
    // The word also comes back in the Llamada, so a caller sees "NULL" where it had passed an
    // empty text.
    EXPECT_EQ(l.TcOrigen, QStringLiteral("NULL"));
    EXPECT_EQ(l.IdMotivoStock, QStringLiteral("NULL"));
}

TEST_F(ActualizaStock, OriginFromTheGridIsWrittenPerLine)
{
    // The cell joins type and number: the type is padded to four characters and the rest is the
    // voucher number, so "RM  000200000031A" splits into RM and 000200000031A.
    linea(QStringLiteral("A1"), QStringLiteral("1"), {{col::CpteOrigen, QStringLiteral("RM  000200000031A")}});
    linea(QStringLiteral("A2"), QStringLiteral("1"), {{col::CpteOrigen, QStringLiteral("NP  000200000032A")}});
    Llamada l;
    // This word in both fields makes each row take its origin from its own line's CpteOrigen, so
    // one voucher can refer to several.
    l.TcOrigen = l.ComprobanteOrigen = QStringLiteral("ELDELGRID");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    ASSERT_TRUE(corre(l.SqlTemp));
    EXPECT_EQ(stock(QStringLiteral("IdArticulo, Tc_Origen, IdComprobante_Origen")),
              QStringList({QStringLiteral("A1|RM|000200000031A"), QStringLiteral("A2|NP|000200000032A")}));
}

TEST_F(ActualizaStock, PackageKilogramAndCubicMetreQuantitiesAreWholeWithTheSign)
{
    // The values are chosen to show rounding with halves going to the even number: 2.5 gives 2,
    // 3.5 gives 4 and 0.4 gives 0. Rounding halves up would give 3 for the first, and cutting off
    // decimals would give 3 for the second.
    linea(QStringLiteral("A1"), QStringLiteral("1"),
          {{col::CantBl, QStringLiteral("2.5")}, {col::CantKg, QStringLiteral("3.5")}, {col::CantM3, QStringLiteral("0.4")}});
    Llamada l;
    actualiza(l);
    ASSERT_TRUE(corre(l.SqlTemp));
    EXPECT_EQ(stock(QStringLiteral("CANT_BL, CANT_KG, CANT_M3")), QStringList({QStringLiteral("-2|-4|0")}));
}

TEST_F(ActualizaStock, RefusalsStopTheCallWithAMessageAndNoStatement)
{
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> prepara;
        const char* mensaje;
    };
    const std::vector<Caso> casos = {
        {"no business unit",
         [this](Llamada&) { sesion->gUnidadNegocio = QStringLiteral("   "); },
         "ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO"},
        {"unknown voucher type",
         [](Llamada& l) { l.TC = QStringLiteral("ZZ"); },
         "El Tipo de Comprobante informado no existe"},
        {"lot longer than its column",
         [this](Llamada&) {
             // 26 letters, one more than the column takes.
             grilla.setTextMatrix(1, col::NroLote, QStringLiteral("|ABCDEFGHIJKLMNOPQRSTUVWXYZ|"));
             grilla.setTextMatrix(1, col::NroSerie, QStringLiteral("|1|"));
         },
         "supera los 25 caracteres"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Forgets the messages of earlier cases, so that the count of exactly one below belongs to
        // this case.
        dialogos().clearShown();
        dialogos().expectMsgBox(contains(QString::fromUtf8(k.mensaje)), mr::OK);
        // The first case blanks the business unit in the shared session; without restoring it, the
        // later cases would stop at that refusal instead of their own.
        sesion->gUnidadNegocio = QStringLiteral("   1");
        grilla.setRows(1);
        // The line must exist before prepara runs, because the lot case edits row 1.
        linea(QStringLiteral("A1"), QStringLiteral("1"));
        Llamada l;
        // Stands for statements that other parts of the save have already added. A refused call
        // must hand them back unchanged, with nothing appended.
        l.SqlTemp = QStringLiteral("\rPREVIO");
        k.prepara(l);
        actualiza(l);
        EXPECT_TRUE(l.HayError);
        EXPECT_EQ(l.SqlTemp, QStringLiteral("\rPREVIO"));
        ASSERT_EQ(dialogos().shown().size(), 1u);
        EXPECT_TRUE(dialogos().shown()[0].text.contains(QString::fromUtf8(k.mensaje)))
            << dialogos().shown()[0].text.toStdString();
    }
}

TEST_F(ActualizaStock, AutomaticLotGoesToIncomingLinesAndIsClaimedInTheBatch)
{
    configura(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
    // The highest stored lot is 12, right-aligned with spaces, so the next automatic lot is 13.
    // LoteFijo returns it bare, while the stored row and the claim hold it padded.
    ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, NroLote, Cantidad) VALUES "
                           "('SI', '000100000001X', 1, 'A1', '                       12', 1)"));
    linea(QStringLiteral("A1"), QStringLiteral("2"));
    Llamada l;
    l.TC = QStringLiteral("NC");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    EXPECT_EQ(l.LoteFijo, QStringLiteral("13"));
    ASSERT_TRUE(corre(l.SqlTemp));
    EXPECT_EQ(filas(QStringLiteral("SELECT NroLote, Cantidad FROM V_MV_STOCK WHERE TC = 'NC'")),
              QStringList({QStringLiteral("                       13|2")}));
    // The claim is written by the same batch as the row, so a batch that is rolled back does not
    // leave the lot taken.
    EXPECT_EQ(filas(QStringLiteral("SELECT NroLote FROM STK_LOTES_AUTOMATICOS")),
              QStringList({QStringLiteral("                       13")}));

    // An outgoing voucher takes no automatic lot.
    Llamada venta;
    // Grid and configuration are unchanged, so the voucher type alone makes the difference.
    actualiza(venta);
    EXPECT_TRUE(venta.LoteFijo.isEmpty());
    EXPECT_FALSE(venta.SqlTemp.contains(QStringLiteral("STK_LOTES_AUTOMATICOS")));
}

TEST_F(ActualizaStock, ReceiptDateOfThePurchaseOrderIsUpdatedInsideTheBatch)
{
    ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('OC', '000100000044X', 0)"));
    linea(QStringLiteral("A1"), QStringLiteral("2"));
    Llamada l;
    l.TC = QStringLiteral("FCC");
    l.TcOrigen = QStringLiteral("OC");
    l.ComprobanteOrigen = QStringLiteral("000100000044X");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    // Nothing was written before the batch runs.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE FechaRecepcion IS NULL")),
              QStringList({QStringLiteral("1")}));
    // Like the deposit, the origin number comes back as a quoted SQL literal, not as it was passed
    // in.
    EXPECT_EQ(l.ComprobanteOrigen, QStringLiteral("'000100000044X'"));
    QString error;
    ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE FechaRecepcion IS NOT NULL")),
              QStringList({QStringLiteral("1")}));
    // A purchase type writes no complement.
    EXPECT_EQ(stock(QStringLiteral("IdComplemento, Cantidad, Tc_Origen, IdComprobante_Origen")),
              QStringList({QStringLiteral("|2|OC|000100000044X")}));
}

TEST_F(ActualizaStock, DirectModeWritesEverythingInOneTransactionOrNothing)
{
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    linea(QStringLiteral("KIT"), QStringLiteral("1"));
    Llamada l;
    // With this off, the call runs its statements itself in its own transaction instead of leaving
    // them in SqlTemp for the caller.
    l.GeneraSentenciaSQL = false;
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    // One row for A1, one for the kit and one for each of its two components.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), QStringList({QStringLiteral("4")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT @@TRANCOUNT")), QStringList({QStringLiteral("0")}));

    // A row the database refuses (a salesperson longer than its column) undoes the rows before it.
    ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
    ejecuta(QStringLiteral("DELETE FROM STK_NUMEROS_STOCK"));
    Llamada malo;
    malo.GeneraSentenciaSQL = false;
    malo.IdVendedor = QStringLiteral("DEMASIADO LARGO");
    dialogos().expectMsgBox(TextMatcher::any(), mr::OK, TextMatcher("Aviso al operador"));
    actualiza(malo);
    EXPECT_TRUE(malo.HayError);
    ASSERT_EQ(dialogos().shown().size(), 1u);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")), QStringList({QStringLiteral("0")}));
    // Zero shows that the failed call also closed its transaction; one left open would hold locks
    // and swallow the connection's later work.
    EXPECT_EQ(filas(QStringLiteral("SELECT @@TRANCOUNT")), QStringList({QStringLiteral("0")}));
}

TEST_F(ActualizaStock, AnUnexpectedErrorIsReportedAndRetryOrFailure)
{
    // Automatic lots must be on, and the vouchers below incoming, or the replaced service would
    // not be called and no error would arise.
    configura(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
    linea(QStringLiteral("A1"), QStringLiteral("1"));
    int llamadas = 0;
    ServiciosStockComprobante sv = ServiciosStockPorDefecto(clase());
    // Keeps the real service before its slot is overwritten, so that the replacement can pass
    // later calls on to it.
    const auto lote = sv.LoteAutomatico;
    // Fails on the first call only, so a retry gets through. It captures the counter and the saved
    // service by reference, so both must live as long as the call can use them.
    sv.LoteAutomatico = [&]() -> QString {
        if (++llamadas == 1)
            throw platform::VbError(3704, QStringLiteral("Conexion perdida"));
        return lote();
    };
    clase().setServiciosStock(sv);

    // Retry builds the voucher's stock again.
    dialogos().expectMsgBox(contains(QStringLiteral("Conexion perdida")), mr::Retry,
                            TextMatcher::containing(QStringLiteral("ActualizaStock")));
    Llamada l;
    l.TC = QStringLiteral("NC");
    actualiza(l);
    EXPECT_FALSE(l.HayError);
    // Exactly one insert shows that the retry starts over and does not append to what the failed
    // attempt had built.
    EXPECT_EQ(l.SqlTemp.count(QStringLiteral("INSERT INTO V_MV_STOCK")), 1);

    // Any other answer gives the voucher's stock up: failure, and nothing added to the batch.
    llamadas = 0;
    // With the counter back at zero the first call fails again, this time answered with Cancel.
    dialogos().expectMsgBox(contains(QStringLiteral("Conexion perdida")), mr::Cancel);
    Llamada m;
    m.TC = QStringLiteral("NC");
    actualiza(m);
    EXPECT_TRUE(m.HayError);
    EXPECT_TRUE(m.SqlTemp.isEmpty());
}

} // namespace
