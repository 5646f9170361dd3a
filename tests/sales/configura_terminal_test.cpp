// A terminal binding itself to its point of sale: the default voucher types,
// the question and its answers, the books of the other points of sale, the
// transaction that keeps all or nothing, and the terminal server's connection.

#include "sales/configura_terminal.h"

#include "common/sesion_comun.h"

using namespace comuntest;

namespace {

// Runs the point-of-sale set-up of a terminal against a test shop database and a second test
// database that plays the terminal server. The fixture stores the server's keys and five numbered
// books, so that each test starts from a known set of rows. A test queues the dialogs it expects,
// runs the set-up through one helper that checks that the queue was used up, and then reads keys
// and books back with SQL. Removing the stored TPV_SUCURSAL key between runs makes the set-up ask
// again; with the key in place it asks nothing.
class ConfiguraTerminal : public SesionComun {
protected:
    // The server database is a member, so it already exists when this body runs, although it is
    // declared at the end of the class.
    ConfiguraTerminal()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        servidor.addCentralDatabase(QStringLiteral("CENTRAL"));
        // The server address is the folder of the test database behind a "sqlite:" prefix, and
        // TPV_DBNAME picks the database in it. Tests that need an unreachable or absent server
        // overwrite or delete these keys.
        configura(QStringLiteral("TPV_SERVER"), QStringLiteral("sqlite:") + servidor.folder());
        configura(QStringLiteral("TPV_DBNAME"), QStringLiteral("CENTRAL"));
        // Books of point of sale 1 (one of them kept by its system), and one of point 3.
        for (const char* fila : {"'FC','VENTAS',1,57", "'PG','COMPRAS',1,9", "'CC','CONTABLE',1,4", "'XX','STOCK',1,2",
                                 "'TK','VENTAS',3,120"})
            ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema, X_SUC_DEFAULT, X_ULTIMO_NRO) VALUES (%1)")
                        .arg(QLatin1String(fila)));
    }

    // Gives the first stored value of a key, or "<ninguna>" when there is no row, so that a key
    // never stored can be told from one stored empty.
    QString cfg(const QString& clave)
    {
        return filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ") + DB_Dll::SQLValue(clave))
            .value(0, QStringLiteral("<ninguna>"));
    }
    // Each row comes back as one text with its columns joined by bars, such as "TK|VENTAS|120".
    // The fixed order lets a test compare the whole list.
    QStringList libros(int punto)
    {
        return filas(QStringLiteral("SELECT CODIGO, Sistema, X_ULTIMO_NRO FROM V_TA_CPTE WHERE X_SUC_DEFAULT = %1 "
                                    "ORDER BY CODIGO, Sistema")
                         .arg(punto));
    }
    // The expected dialogs must be queued before this call, because the check right after the
    // set-up fails on one that was not shown and prints those still pending. An empty function
    // stands for a terminal without a fiscal printer.
    ventas::PuntoDeVentaTerminal configuraPunto(std::function<QString()> fiscal = {})
    {
        const auto r = ventas::ConfiguraPuntoDeVenta(*sesion, fiscal);
        EXPECT_TRUE(dialogos().allConsumed()) << dialogos().pending();
        return r;
    }
    // Queues one answer to the point-of-sale question. No value means the operator cancels, which
    // is a different case from an empty text.
    void pregunta(std::optional<QString> respuesta)
    {
        dialogos().expectInput(contains(QStringLiteral("Ingrese el Punto de Venta: ")), std::move(respuesta),
                               contains(QStringLiteral("Configuración de Punto de Venta")));
    }
    // Queues the questions about deleting the books of other points; the texts are fixed to point
    // 0003. Leave the second answer without a value when the first is No, since the second
    // question then does not come and would stay pending.
    void confirmaciones(int primera, std::optional<int> segunda)
    {
        dialogos().expectMsgBox(contains(QStringLiteral("Se eliminará toda la configuración de comprobantes que no "
                                                        "sea del punto de venta 0003 \r\n\r\n¿Confirma?")),
                                primera, contains(QStringLiteral("ATENCIÓN")), mb::YesNo | mb::Question);
        if (segunda)
            dialogos().expectMsgBox(contains(QStringLiteral("Si el Punto de Venta 0003 es incorrecto")), *segunda,
                                    contains(QStringLiteral("ATENCIÓN")), mb::YesNo | mb::Question);
    }

    pdv::test::TestDatabase servidor{QStringLiteral("OTRA")};
};

TEST_F(ConfiguraTerminal, TheDefaultTypeStatementCarriesThePointOfSaleAndTheColumnsOfItsSystem)
{
    // The text "0003" ends up as the bare number 3 in the three SUC_DEFAULT columns. TK gets the
    // single letter X, and its three number ranges run from 1 to 99999999.
    EXPECT_EQ(ventas::SentenciaAltaTipoCpte(QStringLiteral("TK"), QStringLiteral("TICKET"), QStringLiteral("0003"),
                                            QStringLiteral("VENTAS")),
              QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,PIDEVENCIMIENTO,"
                             "ModificaNumeracion,Letras,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,B_ULTIMO_NRO,B_NRO_DESDE,"
                             "B_NRO_HASTA,X_ULTIMO_NRO,X_NRO_DESDE,X_NRO_HASTA,A_SUC_DEFAULT,B_SUC_DEFAULT,"
                             "X_SUC_DEFAULT,signo,TALONARIO,UNEGOCIO )  VALUES('TK','TICKET','VENTAS','D','S',0,0,'X',"
                             "1,1,99999999,1,1,99999999,1,1,99999999,3,3,3,1,0,NULL)"));
    // A quote inside a value is doubled.
    EXPECT_TRUE(ventas::SentenciaAltaTipoCpte(QStringLiteral("FC"), QStringLiteral("D'ARC"), QStringLiteral("12"),
                                              QStringLiteral("VENTAS"))
                    .contains(QStringLiteral("'FC','D''ARC','VENTAS','D','S',0,0,'ABX'")));

    // The whole batch on the shop, each type read back with its derived columns.
    ejecuta(ventas::LoteAltaTiposCpte(QStringLiteral("0005")));
    // ISNULL makes a NULL visible as "<nulo>". That shows that the CC type stores an empty text in
    // ES, while UNEGOCIO is NULL in all 19 rows. The sign is separate from DEBEHABER: NC is H with
    // -1, but NCPE is H with 1.
    EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO, DESCRIPCION, Sistema, DEBEHABER, ISNULL(ES, '<nulo>'), Letras, Signo, "
                                   "A_SUC_DEFAULT, B_SUC_DEFAULT, X_NRO_HASTA, TALONARIO, ISNULL(UNEGOCIO, '<nulo>') "
                                   "FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 5 ORDER BY CODIGO, Sistema")),
              (QStringList{
                  "CB|COBRANZA|VENTAS|D|S|ABX|1|5|5|99999999|0|<nulo>",
                  "CBCT|COBRANZA CONTADO|VENTAS|D|S|ABX|1|5|5|99999999|0|<nulo>",
                  "CBFP|COBRANZA PROFORMA|VENTAS|D|S|X|1|5|5|99999999|0|<nulo>",
                  "CC|COBRANZA|CONTABLE|D||X|-1|5|5|99999999|0|<nulo>",
                  "FC|FACTURA DE VENTA|VENTAS|D|S|ABX|1|5|5|99999999|0|<nulo>",
                  "FCC|FACTURA DE COMPRA|COMPRAS|H|E|ABX|1|5|5|99999999|0|<nulo>",
                  "FP|FACTURA PROFORMA|VENTAS|D|S|X|1|5|5|99999999|0|<nulo>",
                  "FPC|FACTURA PROFORMA DE COMPRA|COMPRAS|H|E|X|1|5|5|99999999|0|<nulo>",
                  "NC|NOTA DE CRÉDITO|VENTAS|H|E|ABX|-1|5|5|99999999|0|<nulo>",
                  "NCC|NOTA DE CRÉDITO DE COMPRA|COMPRAS|D|S|ABX|-1|5|5|99999999|0|<nulo>",
                  "NCCP|NOTA DE CRÉDITO PROFORMA DE COMPRAS |COMPRAS|D|S|X|-1|5|5|99999999|0|<nulo>",
                  "NCFP|NOTA DE CRÉDITO PROFORMA|VENTAS|H|E|X|-1|5|5|99999999|0|<nulo>",
                  "NCPE|NOTA DE CRÉDITO PENDIENTE|COMPRAS|H|E|ABX|1|5|5|99999999|0|<nulo>",
                  "ND|NOTA DE DÉBITO|VENTAS|D|S|ABX|1|5|5|99999999|0|<nulo>",
                  "NDC|NOTA DE DÉBITO DE COMPRA|COMPRAS|H|E|ABX|1|5|5|99999999|0|<nulo>",
                  "PG|PAGOS|COMPRAS|H|E|ABX|1|5|5|99999999|0|<nulo>",
                  "PGFP|PAGO PROFORMA|COMPRAS|H|E|X|1|5|5|99999999|0|<nulo>",
                  "TK|TICKET|VENTAS|D|S|X|1|5|5|99999999|0|<nulo>",
                  "TKFC|TICKET FACTURA|VENTAS|D|S|AB|1|5|5|99999999|0|<nulo>",
              }));
    // Run again, the guards add nothing.
    ejecuta(ventas::LoteAltaTiposCpte(QStringLiteral("5")));
    // "5" and "0005" are the same point, so the second batch finds the rows of the first and the
    // count stays at 19.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 5")), QStringList{"19"});
}

TEST_F(ConfiguraTerminal, OnlyAWholeNumberFromOneTo9999IsAPointOfSale)
{
    // Blanks around the number are dropped and a good answer is padded to four digits; a refused
    // one gives an empty text. The last case has the value 1 but is refused for its fourteen
    // characters, so the length counts as well as the value.
    const std::pair<const char*, const char*> casos[] = {
        {"3", "0003"}, {" 0003 ", "0003"}, {"9999", "9999"}, {"0", ""},     {"abc", ""},  {"10000", ""},
        {"-1", ""},    {"3.5", ""},        {"3a", ""},       {"", ""},      {"00000000000001", ""},
    };
    for (const auto& [respuesta, esperado] : casos)
        EXPECT_EQ(ventas::PuntoDeVentaValido(QLatin1String(respuesta)), QLatin1String(esperado)) << respuesta;
    // Formatting only pads and does not validate: "3" becomes "0003", while "12345" and "A1" come
    // back unchanged. Range checks belong to PuntoDeVentaValido.
    EXPECT_EQ(ventas::FormatoPuntoDeVenta(QStringLiteral("3")), QStringLiteral("0003"));
    EXPECT_EQ(ventas::FormatoPuntoDeVenta(QStringLiteral("12345")), QStringLiteral("12345"));
    EXPECT_EQ(ventas::FormatoPuntoDeVenta(QStringLiteral("A1")), QStringLiteral("A1"));
}

TEST_F(ConfiguraTerminal, TheTerminalCodeIsTakenOnlyWithATerminalServer)
{
    // A null pointer means that the key is not stored at all, and an empty text that it is stored
    // empty. The last field is what the output argument must hold after the call.
    struct Caso {
        const char* servidor;
        const char* codigo;
        const char* sucursal;
        bool resultado;
        const char* tpvCodigo;
    };
    // A server of blanks counts as none. With a server, the trimmed TPV_CODIGO is used; if it is
    // empty the trimmed TPV_SUCURSAL takes its place, so " 0003 " gives "0003". With neither key
    // the call still answers true, with an empty code.
    const Caso casos[] = {
        {nullptr, "7", "0003", false, "anterior"},
        {"   ", "7", "0003", false, "anterior"},
        {"SRV1", " 7 ", "0003", true, "7"},
        {"SRV1", "", " 0003 ", true, "0003"},
        {"SRV1", nullptr, nullptr, true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.servidor ? c.servidor : "<sin clave>");
        // Also removes the keys stored by the fixture, so that the first case really runs without
        // TPV_SERVER.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        if (c.servidor)
            configura(QStringLiteral("TPV_SERVER"), QLatin1String(c.servidor));
        if (c.codigo)
            configura(QStringLiteral("TPV_CODIGO"), QLatin1String(c.codigo));
        if (c.sucursal)
            configura(QStringLiteral("TPV_SUCURSAL"), QLatin1String(c.sucursal));
        // The starting value shows whether the output was written: it must survive a false answer,
        // and be replaced after a true one even when the new code is empty.
        QString tpv = QStringLiteral("anterior");
        EXPECT_EQ(ventas::ObtieneCodigoTPV(*sesion, tpv), c.resultado);
        EXPECT_EQ(tpv, QLatin1String(c.tpvCodigo));
    }
    // Without a server the set-up asks and touches nothing.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    const auto r = configuraPunto();
    EXPECT_FALSE(r.servidor);
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_EQ(cfg(QStringLiteral("TPV_SUCURSAL")), QStringLiteral("<ninguna>"));
    // Five is the number of books the fixture inserted, so no default type was added.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE")), QStringList{"5"});
}

TEST_F(ConfiguraTerminal, AStoredPointOfSaleIsShownAndNothingIsAskedOrAdded)
{
    configura(QStringLiteral("TPV_SUCURSAL"), QStringLiteral("3"));
    // The callback fails the test if it is called at all, because a stored point of sale must
    // settle the matter before the printer is read.
    const auto r = configuraPunto([] {
        ADD_FAILURE() << "the printer is asked only at the first set-up";
        return QString();
    });
    EXPECT_TRUE(r.servidor);
    // The stored "3" is returned padded. Point 3 has just its TK book here, and the count of five
    // below shows that its missing types are not filled in on a later start.
    EXPECT_EQ(r.puntoDeVenta, QStringLiteral("0003"));
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE")), QStringList{"5"});
}

TEST_F(ConfiguraTerminal, WrongAnswersAreAskedAgainAndCancelStoresNothing)
{
    // "0" and "abc" are refused and asked again; 3 is taken.
    pregunta(QStringLiteral("0"));
    // Each refusal shows this message and then the question comes back, so the dialogs must be
    // queued in alternating order.
    dialogos().expectMsgBox(contains(ventas::MsgPuntoDeVentaInvalido), mr::OK);
    pregunta(QStringLiteral("abc"));
    dialogos().expectMsgBox(contains(ventas::MsgPuntoDeVentaInvalido), mr::OK);
    pregunta(QStringLiteral(" 3 "));
    // Point 1 still has books, which is why the deletion question follows the accepted answer. The
    // No keeps them.
    confirmaciones(mr::No, std::nullopt);
    EXPECT_EQ(configuraPunto().puntoDeVenta, QStringLiteral("0003"));
    EXPECT_EQ(cfg(QStringLiteral("TPV_SUCURSAL")), QStringLiteral("0003"));
    // The key is also filed under a group, which the other checks of this test would not notice.
    EXPECT_EQ(filas(QStringLiteral("SELECT Grupo FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'")),
              QStringList{"DATOS"});

    // Cancel, and an answer left empty, store nothing and leave the header alone.
    for (const std::optional<QString>& respuesta : {std::optional<QString>(), std::optional<QString>(QString())}) {
        // With the key from the previous run still stored, the set-up would show that point and
        // ask nothing.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'"));
        // Takes away the types added by the earlier run and keeps the original TK book, so that
        // any type added after a cancel would show up below.
        ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 3 AND CODIGO <> 'TK'"));
        pregunta(respuesta);
        const auto r = configuraPunto();
        // The server flag tells that a terminal server is configured, so it stays true when the
        // operator gives no point of sale.
        EXPECT_TRUE(r.servidor);
        EXPECT_TRUE(r.puntoDeVenta.isEmpty());
        EXPECT_EQ(cfg(QStringLiteral("TPV_SUCURSAL")), QStringLiteral("<ninguna>"));
        EXPECT_EQ(libros(3), QStringList{"TK|VENTAS|120"});
    }
}

TEST_F(ConfiguraTerminal, TheOtherPointsBooksGoOnlyAfterTwoYesesAndTheMissingTypesAreAdded)
{
    // The books of point 1 in the order libros returns them, with the last numbers set by the
    // fixture. Any deletion or renumbering would break the comparison.
    const QStringList punto1{"CC|CONTABLE|4", "FC|VENTAS|57", "PG|COMPRAS|9", "XX|STOCK|2"};
    // No to the first or to the second question deletes nothing; the types are added all the same.
    for (const std::pair<int, std::optional<int>> respuestas :
         {std::pair<int, std::optional<int>>{mr::No, std::nullopt}, {mr::Yes, mr::No}}) {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'"));
        pregunta(QStringLiteral("3"));
        confirmaciones(respuestas.first, respuestas.second);
        EXPECT_EQ(configuraPunto().puntoDeVenta, QStringLiteral("0003"));
        EXPECT_EQ(libros(1), punto1);
        const QStringList tres = libros(3);
        // In the first round 18 types join the existing TK. In the second all 19 are already
        // there, so the same size also shows that none is added twice.
        EXPECT_EQ(tres.size(), 19);
        // The type the point already had keeps its numbering.
        EXPECT_TRUE(tres.contains(QStringLiteral("TK|VENTAS|120")));
        // A type added by the set-up starts at number 1, unlike the existing TK, which stays at
        // 120.
        EXPECT_TRUE(tres.contains(QStringLiteral("FC|VENTAS|1")));
    }

    // Yes to both: the other point's VENTAS, COMPRAS and CC books go, its other systems stay.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'"));
    pregunta(QStringLiteral("3"));
    confirmaciones(mr::Yes, mr::Yes);
    configuraPunto();
    EXPECT_EQ(libros(1), QStringList{"XX|STOCK|2"});
    // The deletion leaves the chosen point alone, whose 19 types are still complete.
    EXPECT_EQ(libros(3).size(), 19);

    // Nothing of another point left: no question at all.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'"));
    // Empties the record of shown dialogs so that the size checked below counts this run alone.
    dialogos().clearShown();
    pregunta(QStringLiteral("3"));
    configuraPunto();
    // The one dialog is the point-of-sale question itself. The STOCK book of point 1 is still
    // there but does not bring up the deletion question.
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

TEST_F(ConfiguraTerminal, TheFiscalPrintersPointOfSaleWinsOverTheTypedOne)
{
    pregunta(QStringLiteral("3"));
    // The question already names 0005, so the printer's number has replaced the typed 3 before
    // anything is asked about other points or stored.
    dialogos().expectMsgBox(contains(QStringLiteral("que no sea del punto de venta 0005 ")), mr::No);
    // The printer's text is trimmed like a typed answer: " 0005 " is returned and stored as
    // "0005".
    EXPECT_EQ(configuraPunto([] { return QStringLiteral(" 0005 "); }).puntoDeVenta, QStringLiteral("0005"));
    EXPECT_EQ(cfg(QStringLiteral("TPV_SUCURSAL")), QStringLiteral("0005"));
    EXPECT_EQ(libros(5).size(), 19);
    // The typed point gets no default types; it keeps just the TK book it had.
    EXPECT_TRUE(libros(3) == QStringList{"TK|VENTAS|120"});

    // A printer that reports none leaves the typed one.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'"));
    pregunta(QStringLiteral("3"));
    // The question comes up again because points 1 and 5 both have books by now.
    confirmaciones(mr::No, std::nullopt);
    EXPECT_EQ(configuraPunto([] { return QString(); }).puntoDeVenta, QStringLiteral("0003"));
    EXPECT_EQ(cfg(QStringLiteral("TPV_SUCURSAL")), QStringLiteral("0003"));
}

TEST_F(ConfiguraTerminal, AFailedInsertLeavesNoTypeNoDeletionAndNoKeyAndIsAskedAgainNextTime)
{
    // The shop refuses the ticket type of point 3 in the middle of the batch.
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(),
                                       QStringLiteral("CREATE TRIGGER rechaza_tk BEFORE INSERT ON V_TA_CPTE "
                                                      "WHEN NEW.CODIGO = 'TKFC' BEGIN SELECT RAISE(ABORT, "
                                                      "'tipo rechazado'); END")),
              QString());
    pregunta(QStringLiteral("3"));
    // Yes to both matters here: the books of point 1 are then part of what the failed insert has
    // to bring back.
    confirmaciones(mr::Yes, mr::Yes);
    // The trigger's own text must reach the operator, in a box with just an OK button.
    dialogos().expectMsgBox(contains(QStringLiteral("tipo rechazado")), mr::OK, {}, mb::OkOnly);
    const auto r = configuraPunto();
    // The result is empty although 3 was typed, so a caller does not go on with a point of sale
    // that was not stored.
    EXPECT_TRUE(r.puntoDeVenta.isEmpty());
    EXPECT_EQ(cfg(QStringLiteral("TPV_SUCURSAL")), QStringLiteral("<ninguna>"));
    // RAISE(ABORT) undoes only the statement that failed. The four books are back, and point 3 has
    // no new type, because the whole transaction is rolled back.
    EXPECT_EQ(libros(1).size(), 4);
    EXPECT_EQ(libros(3), QStringList{"TK|VENTAS|120"});
    // The connection is left without a transaction: a later statement commits by itself.
    ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema, X_SUC_DEFAULT) VALUES ('ZZ', 'VENTAS', 8)"));
    // This statement goes to the database file directly. A write transaction left open by the
    // session would hold SQLite's lock, and the result would be an error text instead of an empty
    // one.
    EXPECT_EQ(pdv::test::sqliteDirecto(db.file(), QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO = 'ZZ'")),
              QString());

    // The next start asks again.
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(), QStringLiteral("DROP TRIGGER rechaza_tk")), QString());
    // The failed run stored no key, so the question appears again. Without the trigger the same
    // answer now completes all 19 types.
    pregunta(QStringLiteral("3"));
    confirmaciones(mr::No, std::nullopt);
    EXPECT_EQ(configuraPunto().puntoDeVenta, QStringLiteral("0003"));
    EXPECT_EQ(libros(3).size(), 19);
}

TEST_F(ConfiguraTerminal, NoOverTheInternetOpensTheTerminalServerAndAFailureIsToldOnce)
{
    // With the point of sale already stored, the runs below show no question and only the
    // connection is under test.
    configura(QStringLiteral("TPV_SUCURSAL"), QStringLiteral("0003"));
    DB_Dll& tpv = sesion->gDBServidorTPV();
    // An empty value and "SI" both leave the connection closed. It opens for "no", whatever its
    // case and the blanks around it.
    for (const char* valor : {"", "SI"}) {
        configura(QStringLiteral("TPV_PORINTERNET"), QLatin1String(valor));
        configuraPunto();
        EXPECT_FALSE(tpv.gOpenFlag) << valor;
    }
    configura(QStringLiteral("TPV_PORINTERNET"), QStringLiteral(" no "));
    configuraPunto();
    // Stops the test here on failure, since the query below needs an open connection.
    ASSERT_TRUE(tpv.gOpenFlag);
    EXPECT_EQ(tpv.gDBName, QStringLiteral("CENTRAL"));
    // Reading a table through this connection proves that it works, beyond the flag being set. The
    // table exists and is empty.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_TPV"), &tpv), QStringList{"0"});

    // Opened again: the open connection is closed first; a server that cannot
    // be reached is told, and the terminal goes on locally.
    configura(QStringLiteral("TPV_DBNAME"), QStringLiteral("NOEXISTE"));
    // Both the folder and the database name are now wrong, so the new attempt cannot succeed.
    configura(QStringLiteral("TPV_SERVER"), QStringLiteral("sqlite:/no/existe"));
    dialogos().expectMsgBox(contains(QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando "
                                                    "en modo local.")),
                            mr::OK, contains(QStringLiteral("Aviso al operador!")), mb::OkOnly | mb::Critical);
    const auto r = configuraPunto();
    EXPECT_EQ(r.puntoDeVenta, QStringLiteral("0003"));
    // The flag was true before this run. False now means that the earlier connection was dropped
    // and not kept in use after the failed attempt.
    EXPECT_FALSE(tpv.gOpenFlag);
}

} // namespace
