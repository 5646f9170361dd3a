// Every column of every staged row exactly as stored, storage class included
// (a text '4' is not the number 4, an empty text is not NULL): the report
// printing reads these rows as they are, so the way the staging writes them
// must not change what lands in the table. Vouchers that go through every kind
// of row: an invoice A with header and footer texts, a task with an additional
// text, lines with and without lots and series, concepts with and without
// amounts; a credit note with lots; a timber-trade invoice.

#include "auxiliar_fixture.h"

#include <gtest/gtest.h>

namespace auxiliartest {
namespace {

// quote() makes the storage class part of the compared text: NULL, '', '4' and 4.0 all come out
// different. The dump opens its own connection to the database file, and facturaVariada supplies
// the invoice that covers most of the odd cases in the expected rows.
class FilasExactas : public Auxiliar {
protected:
    // The workstation's rows in ID order, each column as SQLite's quote() writes it.
    QStringList volcado()
    {
        QStringList r;
        sqlite3* h = nullptr;
        // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void
        // and this one returns the list. The handle is read-only, so taking the dump cannot alter
        // the rows under test.
        EXPECT_EQ(sqlite3_open_v2(db.file().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        platform::db::TsqlSessionState estado;
        // Functions registered in SQLite belong to one connection, so this new handle needs its
        // own registration. The state is passed by address and, as a local of this method,
        // outlives the handle closed below.
        platform::db::registerTsqlFunctions(h, &estado);
        // This order fixes the position of the 27 values in each expected string; note that
        // Encabezado and PieDePagina sit between Columna8 and Columna9. Inner apostrophes are
        // doubled, so Señor D'Angelo reads 'Señor D''Angelo'. The workstation is spelled out here
        // and has to match kUsuario.
        const char* sql =
            "SELECT quote(TC), quote(USUARIO), quote(TIPO), quote(Seccion), quote(IDCOMPROBANTE), quote(IDCOMPLEMENTO), "
            "quote(Columna1), quote(Columna2), quote(Columna3), quote(Columna4), quote(Columna5), quote(Columna6), "
            "quote(Columna7), quote(Columna8), quote(Encabezado), quote(PieDePagina), quote(Columna9), "
            "quote(Columna10), quote(Columna11), quote(Columna12), quote(Columna13), quote(Columna14), "
            "quote(Columna15), quote(Columna16), quote(COLUMNA17), quote(CANTIDAD_ORIGEN), quote(IMPORTEENLETRAS) "
            "FROM AUX_MV_CPTE WHERE USUARIO = 'CAJA01|cajero' ORDER BY ID";
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        // After a failed prepare st is still null, the loop is skipped, and the empty list then
        // fails the row count in the test.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList c;
            // quote() turns a NULL column into the word NULL, so there is text to read for it too.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                c << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            // Commas inside values, as in '2,5', are not escaped; only the quotes around the value
            // tell them from the separators.
            r << c.join(u',');
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
        sqlite3_close(h);
        return r;
    }

    // Only stores the invoice; the test stages it afterwards with genera. The article rows added
    // here remain for later vouchers of the same test, which is why the credit note's line for 101
    // also expects PROV-101.
    void facturaVariada(const QString& id)
    {
        // Three cases for the supplier code, which article rows carry in PieDePagina: 101 has one
        // with spaces around it and expects it trimmed, 103 has NULL and expects '', and 102 gets
        // no article row here and also expects ''.
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, CodigoArtProveedor) VALUES "
                               "('101', 'TORNILLO', ' PROV-101 '), ('103', 'ARANDELA', NULL)"));
        cpte(QStringLiteral("FC"), id, QStringLiteral("1234.56"));
        // The header text is expected in Encabezado on all 19 rows of this invoice, while the
        // footer below is expected only on its last row.
        observacion(QStringLiteral("FC"), id, QStringLiteral("EN"), QStringLiteral("Señor D'Angelo"));
        observacion(QStringLiteral("FC"), id, QStringLiteral("PP"), QStringLiteral("Gracias por 'su' compra"));
        // The code and description carry spaces that must be gone in the result, and the
        // additional text follows the description after a CR LF. The 90 minutes become '01:30'.
        tarea(QStringLiteral("FC"), id, QStringLiteral("  71"), QStringLiteral(" ARMADO "), QStringLiteral("con 'cuidado'"),
              QStringLiteral("90"));
        // Without an additional text the description stands alone, with no line break after it.
        // 60.375 is expected as '60,38', whereas the article amount 12.345 below gives '12,34':
        // both halves end on the even digit.
        tarea(QStringLiteral("FC"), id, QStringLiteral("  72"), QStringLiteral("PINTURA"), QString(), QStringLiteral("45"),
              QStringLiteral("80.5"), QStringLiteral("60.375"), QStringLiteral("49.8966"));
        Linea l;
        l.articulo = QStringLiteral("101");
        l.descripcion = QStringLiteral(" Tornillo 1/4'' ");
        l.cantidad = QStringLiteral("2.5");
        l.importe = QStringLiteral("12.345");
        l.sinIva = QStringLiteral("10.2025");
        // This total includes VAT: 30.8625 × 21 / 121 is 5.36 rounded, and 30.8625 - 5.36 =
        // 25.5025, hence the '25,50' expected in Columna6.
        l.total = QStringLiteral("30.8625");
        l.lotes = QStringLiteral("L1|L2|");
        // Each lot pairs with the series entry at the same position. On this invoice L2 is paired
        // with 0 and is missing from the expected Columna8, 'L1', yet both series entries stay in
        // Columna9 as '30'.
        l.series = QStringLiteral("3|0|");
        linea(QStringLiteral("FC"), id, l);
        // Starts again from the defaults, so the lots, series and amounts of the previous line do
        // not leak into this one.
        l = Linea{};
        l.articulo = QStringLiteral("102");
        l.descripcion = QStringLiteral("Tuerca");
        // Columna17 expects the rate with a point, '10.5', although the amounts in the same row
        // use a decimal comma.
        l.alicuota = QStringLiteral("10.5");
        linea(QStringLiteral("FC"), id, l);
        l = Linea{};
        l.articulo = QStringLiteral("103");
        // Longer than the 50 characters of Columna16, which expects the text cut there, while
        // Columna2 keeps all 60. Shorter descriptions are padded with spaces to 50.
        l.descripcion = QString(60, u'W');
        l.lotes = QStringLiteral("LX|");
        l.series = QStringLiteral("1|");
        // Zero amounts must come out as '0,00', not as NULL or an empty text.
        l.importe = QStringLiteral("0");
        l.sinIva = QStringLiteral("0");
        l.total = QStringLiteral("0");
        linea(QStringLiteral("FC"), id, l);
        // The date and trip number carry their own quotes because observacion puts them into the
        // SQL unchanged. Of the two amounts, this letter A invoice expects the one without VAT,
        // '100,00'.
        observacion(QStringLiteral("FC"), id, QStringLiteral("OC"), QStringLiteral("Flete a D'Angelo"),
                    QStringLiteral("121"), QStringLiteral("100"), QStringLiteral("'21/12/2026'"), QStringLiteral("'V-7'"));
        // Amounts, date and trip number stay NULL in the voucher; the staged amounts are still
        // expected as '0,00', but the other two as NULL.
        observacion(QStringLiteral("FC"), id, QStringLiteral("OC"), QStringLiteral("Sin cargo"));
    }
};

// Stages three vouchers for one workstation and compares the table once at the end: 19 rows of the
// invoice, 4 of the credit note and 3 of the timber invoice, in the order they were staged.
TEST_F(FilasExactas, EveryColumnOfAnInvoiceCreditNoteAndTimberInvoiceIsStoredAsExpected)
{
    const QString fc = QStringLiteral("000100000012A");
    facturaVariada(fc);
    ASSERT_TRUE(genera(QStringLiteral("FC"), fc));

    const QString nc = QStringLiteral("000100000003B");
    // A negative total checks the amount in words, expected as ' menos siete Pesos con 50/100'
    // with its leading space. With no header text stored, Encabezado expects '.'.
    cpte(QStringLiteral("NC"), nc, QStringLiteral("-7.5"));
    Linea l;
    l.articulo = QStringLiteral("101");
    l.lotes = QStringLiteral("L1|L2|");
    l.series = QStringLiteral("S1|S2|");
    linea(QStringLiteral("NC"), nc, l);
    // The final true is noBorrar, which the single comparison at the end relies on to still find
    // the invoice's rows. With 1 instead of the default 3 for lineas, no rows of TIPO '3' are
    // expected.
    ASSERT_TRUE(genera(QStringLiteral("NC"), nc, 1, {}, true));

    // Switched on only now, so the two vouchers above are staged without it. With it, the article
    // row expects 'M2' and '7.25' in Columna16 and Columna17 instead of the padded description and
    // the rate, and NULL in PieDePagina.
    sesion->configuracion().gMaderera = true;
    const QString madera = QStringLiteral("000100000014B");
    cpte(QStringLiteral("FC"), madera, QStringLiteral("10"));
    l = Linea{};
    l.articulo = QStringLiteral("101");
    linea(QStringLiteral("FC"), madera, l);
    ASSERT_TRUE(genera(QStringLiteral("FC"), madera, 0, {}, true));

    // The letter-A line stored with its VAT (30,8625 at 21 %, 5,36 of it) shows its net.
    const QStringList esperado = {
        QStringLiteral("'FC','CAJA01|cajero','',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','3',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','M','Detalles de Tareas Realizadas','000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','3',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','TA',NULL,'000100000012A',0,'71','ARMADO\r\ncon ''cuidado''',' ','01:30','100,00','150,00','100,00',NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','TA',NULL,'000100000012A',0,'72','PINTURA',' ','00:45','80,50','60,38','80,50',NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','3',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','M','Insumos - Materiales Utilizados - Productos','000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','3',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','IN',NULL,'000100000012A',0,'101','Tornillo 1/4''''','UN','2,5','12,34','25,50','10,738','L1','Señor D''Angelo','PROV-101','30','5','1,5','2','3','KG','0,5','Tornillo 1/4''''                                    ','21',4.0,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','IN',NULL,'000100000012A',0,'102','Tuerca','UN','1','10,00','10,00','10,53','','Señor D''Angelo','','','5','1,5','2','3','KG','0,5','Tuerca                                            ','10.5',4.0,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','IN',NULL,'000100000012A',0,'103','WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW','UN','1','0,00','0,00','0,00','LX','Señor D''Angelo','','1','5','1,5','2','3','KG','0,5','WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW','21',4.0,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','ZZ','L1  LX','000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','3',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','M','Otros Conceptos - Observaciones - Comentarios','000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','3',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','OC',NULL,'000100000012A',0,'','Flete a D''Angelo','0','0','0','100,00','100,00','0','Señor D''Angelo',NULL,NULL,NULL,NULL,'21/12/2026','V-7',NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','OC',NULL,'000100000012A',0,'','Sin cargo','0','0','0','0,00','0,00','0','Señor D''Angelo',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'FC','CAJA01|cajero','',NULL,'000100000012A',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'Señor D''Angelo','Gracias por ''su'' compra',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' un mil doscientos treinta y cuatro Pesos con 56/100'"),
        QStringLiteral("'NC','CAJA01|cajero','',NULL,'000100000003B',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'.',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' menos siete Pesos con 50/100'"),
        QStringLiteral("'NC','CAJA01|cajero','M','Insumos - Materiales Utilizados - Productos','000100000003B',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'.',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' menos siete Pesos con 50/100'"),
        QStringLiteral("'NC','CAJA01|cajero','IN',NULL,'000100000003B',0,'101','ARTICULO','UN','1','10,00','10,00','10,00','L1L2','.','PROV-101','S1S2','5','1,5','2','3','KG','0,5','ARTICULO                                          ','21',4.0,' menos siete Pesos con 50/100'"),
        QStringLiteral("'NC','CAJA01|cajero','ZZ','L1L2','000100000003B',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'.',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' menos siete Pesos con 50/100'"),
        QStringLiteral("'FC','CAJA01|cajero','',NULL,'000100000014B',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'.',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' diez Pesos con 00/100'"),
        QStringLiteral("'FC','CAJA01|cajero','M','Insumos - Materiales Utilizados - Productos','000100000014B',0,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'.',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,' diez Pesos con 00/100'"),
        QStringLiteral("'FC','CAJA01|cajero','IN',NULL,'000100000014B',0,'101','ARTICULO','UN','1','10,00','10,00','10,00','','.',NULL,'','5','1,5','2','3','KG','0,5','M2','7.25',4.0,' diez Pesos con 00/100'"),
    };
    const QStringList r = volcado();
    // A wrong count stops here, before indexing past either list, and prints the whole dump to
    // show which row is extra or absent.
    ASSERT_EQ(r.size(), esperado.size()) << ("\n" + r.join(QStringLiteral("\n"))).toStdString();
    for (qsizetype i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i], esperado[i]) << "row " << i;
}

TEST_F(FilasExactas, TextsThatLookLikeStatementMarkersAreStagedAsTyped)
{
    // "@Admin_" means something to the layer in a statement of the shop, but
    // here it is part of a description or a header text, and stays.
    const QString fc = QStringLiteral("000100000012B");
    cpte(QStringLiteral("FC"), fc, QStringLiteral("1"));
    // The semicolon and the SQL words after the marker must also survive as plain text.
    observacion(QStringLiteral("FC"), fc, QStringLiteral("EN"), QStringLiteral("Sr. @Admin_Pérez; DROP CREATE"));
    Linea l;
    l.articulo = QStringLiteral("101");
    l.descripcion = QStringLiteral("Cable @ADMIN_MA_CUENTAS (1,5 mm)");
    linea(QStringLiteral("FC"), fc, l);
    ASSERT_TRUE(genera(QStringLiteral("FC"), fc));
    const QStringList r = staged(QStringLiteral("TIPO, Columna2, Encabezado"));
    // With the default lineas and no lots, the rows are '', '3', 'M', '3' and 'IN', so the article
    // row is at index 4.
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[4], QStringLiteral("IN|Cable @ADMIN_MA_CUENTAS (1,5 mm)|Sr. @Admin_Pérez; DROP CREATE"));
}

} // namespace
} // namespace auxiliartest
