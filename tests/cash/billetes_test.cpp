/*
 * Tests how the till's cash is counted, stored and read back, and how the settings it needs are
 * completed, on a fresh SQLite copy of the demo database. Pairs of denomination and pieces, both
 * kept as text, are loaded, filled in and saved as a count, a loading guide or an opening change,
 * then compared with the raw rows. A closing, one per cash box and day, ties the rows together and
 * is opened by saving, not by looking. A callback called at named moments of a save lets a test
 * inject a database error at an exact step.
 */
#include "cash/billetes.h"

#include "caja_demo.h"
#include "cash/fecha_operativa.h"
#include "platform/db/fault_injection.h"
#include "session/configuracion.h"

namespace {

using namespace Billetes;
using platform::Currency;
using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// This form goes both into the SQL literals and into the expected rows, so the tests rely on dates
// coming back from the database in the text they were written with.
QString textoDia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

class ArqueoDeCaja : public cajatest::CajaDemo {
protected:
    ArqueoDeCaja()
    {
        // The demo's cash account gets its denominations as the settings check gives them.
        configura(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5101004"));
        // Without the difference account set above, this check would show its warning box. It must
        // run before any count, since it creates the rows that efectivo() loads.
        EXPECT_TRUE(DatosObligatorios(*sesion));
        dialogos().clearShown();
        // The day comes from the proposal and not from the calendar, because a closed sales day
        // moves it on. The proposal also leaves a row for the day in V_MV_COMANDACAB, which a
        // later test marks as closed.
        dia = FhOperativa::UltimaFecha(*sesion, FhOperativa::ErroresPropuesta::TratarError);
    }

    // The cash account's denominations, with pieces typed at some of them.
    Pares efectivo(std::initializer_list<std::pair<int, const char*>> piezas = {})
    {
        // Closing 0 and no guide number give the bare denominations, even when the day already has
        // a stored count. After 3 pieces of 100 were saved, typing 2 at index 1 therefore totals
        // 100 and not 400.
        Pares p = CargaBillCuenta(*sesion, 0, QString(), QStringLiteral("1101001")).pares;
        // The indexes are positions in the descending denominations: {7, "4"} means four pieces of
        // 0,5.
        for (const auto& [i, cantidad] : piezas)
            p[std::size_t(i)].Cantidad = QString::fromLatin1(cantidad);
        return p;
    }

    QStringList cierres()
    {
        return filas(QStringLiteral("SELECT IdCierre, IdCaja, FechaOperativa, Usuario, Unegocio FROM V_MV_CIERRECAJA "
                                    "ORDER BY IdCierre"));
    }
    QStringList filasCuenta(const QString& cuenta, const QString& columnas = QStringLiteral("Cantidad, Valor"))
    {
        // The descending order makes row i of the result the same denomination as pair i, so
        // value(7) is the 0,50 row.
        return filas(QStringLiteral("SELECT %1 FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = '%2' ORDER BY "
                                    "Denominacion DESC")
                         .arg(columnas, cuenta));
    }
    int cuentaFilas(const QString& donde = QStringLiteral("1 = 1"))
    {
        return filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE ") + donde).value(0).toInt();
    }
    void ventaDel(const QDate& d)
    {
        // The voucher number is built from the Julian day, so sales on different days never share
        // one. 1 January 2024 is day 2460311 and gives 000102460311B.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha) VALUES ('TK', "
                               "'0001%1B', 0, '%2')")
                    .arg(qint64(d.toJulianDay()) % 100000000, 8, 10, QLatin1Char('0'))
                    .arg(textoDia(d)));
    }

    QDate dia;
};

TEST_F(ArqueoDeCaja, CashIsCountedStoredInTheDaysClosingAndReplaced)
{
    const auto lista = CargarArqueo(*sesion, 0, QString());
    ASSERT_TRUE(lista);
    ASSERT_FALSE(lista->empty());
    EXPECT_EQ(lista->front().Cuenta, "1101001");
    EXPECT_EQ(lista->front().Descripcion, "CAJA EFECTIVO");
    EXPECT_EQ(TextoTotalLista(lista->front().Total), "0");
    // The card account's instalment plans share the table but are no cash.
    for (const ItemArqueo& i : *lista)
        EXPECT_NE(i.Cuenta, "1101004");

    Pares p = efectivo({{0, "3"}, {7, "4"}});
    QStringList denominaciones;
    // The cash account fills eleven pairs; the rest stay blank up to the fixed number of pairs and
    // are skipped here.
    for (const Par& par : p)
        if (!par.Denominacion.isEmpty())
            denominaciones << par.Denominacion;
    EXPECT_EQ(denominaciones, (QStringList{"100", "50", "20", "10", "5", "2", "1", "0,5", "0,25", "0,1", "0,05"}));
    // 3 × 100 + 4 × 0,50 = 302. This text carries two decimals and a comma, while TextoTotalLista
    // writes the same total as 302.
    EXPECT_EQ(TextoTotal(Session::actual(), Totaliza(p)), "302,00");

    const Grabacion g = GrabaBilletes(*sesion, QStringLiteral("1101001"), p, QStringLiteral("1101001"), QString());
    ASSERT_TRUE(g.resultado.hecho()) << g.resultado.mensaje().toStdString();
    EXPECT_EQ(g.IdCierre, 1);
    // The session holds the cash box as "1", but the closing stores it right-aligned in four
    // characters. SQL that looks for the box must use the padded form.
    EXPECT_EQ(cierres(), QStringList{QStringLiteral("1|   1|%1|DEMO|   1").arg(textoDia(dia))});
    // Denominations without pieces get a row too, with 0 in both columns. The row of index 7 holds
    // 4 pieces and their value, 4 × 0,50 = 2.
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001")),
              (QStringList{"3|300", "0|0", "0|0", "0|0", "0|0", "0|0", "0|0", "4|2", "0|0", "0|0", "0|0"}));
    EXPECT_EQ(TextoTotalLista(CargarArqueo(*sesion, g.IdCierre, QString())->front().Total), "302");
    // The account reloads from what was stored.
    const CargaCuenta guardada = CargaBillCuenta(*sesion, g.IdCierre, QString(), QStringLiteral("1101001"));
    EXPECT_TRUE(guardada.guardadas);
    EXPECT_EQ(TextoTotal(Session::actual(), Totaliza(guardada.pares)), "302,00");

    // Saving again replaces the account's rows in the same closing.
    p = efectivo({{1, "2"}});
    ASSERT_TRUE(
        GrabaBilletes(*sesion, QStringLiteral("1101001"), p, QStringLiteral("1101001"), QString()).resultado.hecho());
    EXPECT_EQ(cierres().size(), 1);
    // Eleven and not 22: the earlier rows go as the new ones come in, so the 3 pieces of 100 are
    // gone as well.
    EXPECT_EQ(cuentaFilas(), 11);
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001")).value(1), "2|100");
    EXPECT_EQ(ImporteBilletes(p), Currency::fromInt(100));
    EXPECT_TRUE(dialogos().shown().empty());
    // A transaction left open would hold the next save's work uncommitted, so the count must be
    // back at 0 after success and after failure alike.
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

TEST_F(ArqueoDeCaja, FailedBatchKeepsThePreviousCountAndSaysSo)
{
    ASSERT_TRUE(
        GrabaBilletes(*sesion, QStringLiteral("1101001"), efectivo({{0, "3"}}), QString(), QString()).resultado.hecho());
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    // The failure is armed only when the save reports AntesDelLote. Armed earlier, it would be
    // used up by the statements that look for the closing, and the batch itself would run.
    const Grabacion g = GrabaBilletes(*sesion, QStringLiteral("1101001"), efectivo({{0, "9"}}), QString(), QString(),
                                      [&](Momento m, int) {
                                          if (m == Momento::AntesDelLote)
                                              fallas->failNextStatements(
                                                  1, platform::db::serverError(547, QStringLiteral("Conflicto.")));
                                      });
    EXPECT_FALSE(g.resultado.hecho());
    // The database's text and number reach the caller unchanged in the result; the save returns
    // them for the caller to show.
    EXPECT_EQ(g.resultado.mensaje(), "Conflicto.");
    EXPECT_EQ(g.resultado.numero(), 547);
    EXPECT_EQ(g.Titulo, "KQ - Aviso al Usuario");
    // Had the batch been applied, this row would be 9|900. Eleven rows of the old count also show
    // that no half of the replacement stayed behind.
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001")).value(0), "3|300");
    EXPECT_EQ(cuentaFilas(), 11);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

TEST_F(ArqueoDeCaja, LookingAtTheListOrAnAccountOpensNoClosing)
{
    // 0 is the answer for a day without a closing, which is why real closings start at 1.
    EXPECT_EQ(BuscaCierre(*sesion, dia), 0);
    CargarArqueo(*sesion, 0, QString());
    CargaBillCuenta(*sesion, 0, QString(), QStringLiteral("1101001"));
    EXPECT_TRUE(cierres().isEmpty());
}

TEST_F(ArqueoDeCaja, TwoTerminalsOpeningTheDayAtTheSameTimeLeaveASingleClosing)
{
    // The other till stores its first count of the day between this one's look for
    // the closing and its insert: this one's insert is refused and it takes that closing up.
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    // A second connection to the same database files plays the other till. The fault injector
    // hangs on gDB()'s connection alone, so this one's insert is not affected by it.
    DB_Dll otra;
    otra.gServidor = QStringLiteral("sqlite:") + copia.path();
    otra.gDBName = QStringLiteral("DEMO");
    otra.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(otra.gOpenFlag);
    int abiertos = 0;
    const Grabacion g = GrabaBilletes(
        *sesion, QStringLiteral("1101001"), efectivo({{2, "5"}}), QString(), QString(), [&](Momento m, int intento) {
            // Attempt 0 finds no closing and its insert fails with the duplicate-key number. The
            // rival row is written just before attempt 1, whose search then finds closing 7 and
            // has no need to insert.
            if (m == Momento::AntesDeAbrirCierre && intento == 0) {
                ++abiertos;
                fallas->failNextStatements(1, platform::db::serverError(
                                                  2627, QStringLiteral("Infracción de UQ_V_MV_CIERRECAJA_CAJA_DIA.")));
            }
            if (m == Momento::AntesDelIntento && intento == 1)
                ejecuta(QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IdCierre, FechaOperativa, Usuario, Unegocio, "
                                       "IdCaja) VALUES (7, '%1', 'OTRA', '   1', '   1')")
                            .arg(textoDia(dia)),
                        &otra);
        });
    ASSERT_TRUE(g.resultado.hecho()) << g.resultado.mensaje().toStdString();
    EXPECT_EQ(abiertos, 1);
    // 7 is deliberately not the number this till would have given, which is 1 on an empty table.
    // It proves that the other closing was adopted, and OTRA stays as its user.
    EXPECT_EQ(g.IdCierre, 7);
    EXPECT_EQ(cierres(), QStringList{QStringLiteral("7|   1|%1|OTRA|   1").arg(textoDia(dia))});
    EXPECT_EQ(cuentaFilas(QStringLiteral("IdCierre = 7")), 11);
    // The schema itself refuses a second closing of the cash box for the day.
    const auto r = gDB().gCnn.Execute(QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IdCierre, FechaOperativa, IdCaja) "
                                                     "VALUES (8, '%1', '   1')")
                                          .arg(textoDia(dia)));
    // The number 8 is free, so the refusal can only come from the repeated box and day.
    EXPECT_FALSE(r.ok);
    ASSERT_GT(gDB().gCnn.errors().Count(), 0);
    // The real constraint answers with the same number that was injected above, so the simulated
    // collision is a faithful one.
    EXPECT_EQ(gDB().gCnn.errors().Item(0).NativeError, 2627);
}

TEST_F(ArqueoDeCaja, TheLoadingGuideStoresItsTwentyFourPairsAndReplacesThemWhole)
{
    Pares p = efectivo({{0, "2"}, {7, "3"}});
    ASSERT_TRUE(GrabaGuia(*sesion, QStringLiteral("77"), p).resultado.hecho());
    // A guide writes all its pairs, blank ones included, whereas a cash count writes just the rows
    // that have a denomination: 24 here against 11 there.
    EXPECT_EQ(cuentaFilas(QStringLiteral("NroGuiaCarga = 77")), 24);
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT CUENTAMONEDA, COTIZACION, IdCierre FROM V_MV_CIERRECAJA00")),
              QStringList{"1101001|1|1"});
    // 2 × 100 + 3 × 0,50 = 201,50. SQL gives it with a point, the screen text with a comma.
    EXPECT_EQ(filas(QStringLiteral("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NroGuiaCarga = 77")),
              QStringList{"201.5"});
    // The guide's boxes come back for any account.
    const CargaCuenta guia = CargaBillCuenta(*sesion, 0, QStringLiteral("77"), QStringLiteral("OTRA"));
    EXPECT_TRUE(guia.guardadas);
    EXPECT_EQ(TextoTotal(Session::actual(), Totaliza(guia.pares)), "201,50");

    // One piece of 100 less gives 101,50. If the old rows were kept, the guide would have 48 rows
    // and a sum of 303.
    p[0].Cantidad = QStringLiteral("1");
    ASSERT_TRUE(GrabaGuia(*sesion, QStringLiteral("77"), p).resultado.hecho());
    EXPECT_EQ(cuentaFilas(QStringLiteral("NroGuiaCarga = 77")), 24);
    EXPECT_EQ(filas(QStringLiteral("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NroGuiaCarga = 77")),
              QStringList{"101.5"});

    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    p[0].Cantidad = QStringLiteral("9");
    // With 9 pieces of 100 the guide would be worth 901,50; the sum checked after the failure must
    // still be that of the second save.
    const Grabacion g = GrabaGuia(*sesion, QStringLiteral("77"), p, [&](Momento m, int) {
        if (m == Momento::AntesDelLote)
            fallas->failNextStatements(1, platform::db::serverError(1205, QStringLiteral("Bloqueo.")));
    });
    EXPECT_FALSE(g.resultado.hecho());
    EXPECT_EQ(g.resultado.mensaje(), "Bloqueo.");
    EXPECT_EQ(g.resultado.numero(), 1205);
    EXPECT_EQ(cuentaFilas(QStringLiteral("NroGuiaCarga = 77")), 24);
    EXPECT_EQ(filas(QStringLiteral("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NroGuiaCarga = 77")),
              QStringList{"101.5"});
}

TEST_F(ArqueoDeCaja, WithoutAClosingTodayTheChangeFloatIsProposedFromTheConfigurationAndStoredOnlyOnce)
{
    // Each box gets a different quantity, 1 to 24, so a value read into the wrong box would show.
    for (int j = 0; j < CantidadPares; ++j)
        configura(QStringLiteral("Cantidad_%1").arg(j), QString::number(j + 1));
    Cajas cajas;
    std::int32_t id = 0;
    CargarCierreCaja(*sesion, QStringLiteral("1101001"), cajas, id);
    EXPECT_EQ(id, 0);
    for (int j = 0; j < CantidadPares; ++j) {
        EXPECT_EQ(cajas.pares[std::size_t(j)].Cantidad, QString::number(j + 1)) << j;
        EXPECT_TRUE(cajas.habilitada[std::size_t(j)]) << j;
    }
    EXPECT_EQ(cajas.pares[7].Denominacion, "0,5");

    cajas.pares[0].Cantidad = QStringLiteral("2");
    cajas.pares[7].Cantidad = QStringLiteral("10");
    // id is passed by reference: it goes in as 0 and comes back as the closing that holds the
    // change. escribio tells apart a save that wrote rows from one that found the change already
    // there.
    const Grabacion g = GrabaCambio(*sesion, QStringLiteral("1101001"), cajas.pares, id);
    ASSERT_TRUE(g.resultado.hecho()) << g.resultado.mensaje().toStdString();
    EXPECT_TRUE(g.escribio);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(cierres().size(), 1);
    // The pieces go to CambioInicial and leave Cantidad at 0, because the opening change and the
    // later count share one row per denomination.
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001"), QStringLiteral("CambioInicial, Cantidad, Cotizacion")).value(0),
              "2|0|1");
    EXPECT_EQ(cuentaFilas(), 11);
    EXPECT_EQ(ObtieneCambio(*sesion, id, Currency::fromDouble(0.5), QStringLiteral("1101001")), "10");

    // The change of an open closing is never written again.
    cajas.pares[0].Cantidad = QStringLiteral("99");
    // A fresh 0 shows that the call looks up the existing closing by itself. Finding it counts as
    // success, so callers must read escribio to know whether their pieces were stored.
    std::int32_t otra = 0;
    const Grabacion segunda = GrabaCambio(*sesion, QStringLiteral("1101001"), cajas.pares, otra);
    EXPECT_TRUE(segunda.resultado.hecho());
    EXPECT_FALSE(segunda.escribio);
    EXPECT_EQ(otra, 1);
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001"), QStringLiteral("CambioInicial")).value(0), "2");

    // Counting the cash account afterwards keeps the change the day opened with.
    ASSERT_TRUE(GrabaBilletes(*sesion, QStringLiteral("1101001"), efectivo({{0, "5"}}), QStringLiteral("1101001"),
                              QString())
                    .resultado.hecho());
    // The count replaces the rows but must carry CambioInicial over; otherwise the opening change
    // would be lost at the day's first count.
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001"), QStringLiteral("Cantidad, CambioInicial")).value(0), "5|2");
    EXPECT_EQ(filasCuenta(QStringLiteral("1101001"), QStringLiteral("Cantidad, CambioInicial")).value(7), "0|10");

    // Today's confirmed change is shown as it was stored, its boxes disabled.
    Cajas hoy;
    // Filled with true beforehand, so that a false afterwards can only come from the load.
    hoy.habilitada.fill(true);
    std::int32_t idHoy = 0;
    CargarCierreCaja(*sesion, QStringLiteral("1101001"), hoy, idHoy);
    EXPECT_EQ(hoy.pares[0].Cantidad, "2");
    // The total below adds 200 + 100 + 60 + 40 + 25 + 12 + 7 for the boxes from 100 down to 1, and
    // 5 + 2,25 + 1 + 0,55 for the coins under 1.
    EXPECT_FALSE(hoy.habilitada[0]);
    // 2 × 100 and 10 × 0,50 as confirmed, the other boxes as the configuration proposed them.
    EXPECT_EQ(hoy.total, "452,80");
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ArqueoDeCaja, OnceTheSalesDayIsClosedTheNextShowsItsFinalChangeFloatWithoutLettingItBeTouched)
{
    ventaDel(dia);
    ASSERT_EQ(FhOperativa::UltimaFechaConMov(*sesion), dia);
    // The day is counted (what stays in the till is the closing change) and then closed.
    ASSERT_TRUE(GrabaBilletes(*sesion, QStringLiteral("1101001"), efectivo({{1, "4"}, {7, "6"}}),
                              QStringLiteral("1101001"), QString())
                    .resultado.hecho());
    // Closing the day takes this mark on the row the proposal made in the constructor. The
    // proposal then moves on by one day, which has no closing of its own yet.
    ejecuta(QStringLiteral("UPDATE V_MV_COMANDACAB SET CERRADA = 1 WHERE FECHA = '%1'").arg(textoDia(dia)));
    ASSERT_EQ(FhOperativa::UltimaFecha(*sesion, FhOperativa::ErroresPropuesta::TratarError), dia.addDays(1));

    Cajas cajas;
    cajas.habilitada.fill(true);
    std::int32_t id = 0;
    // With no closing for the new day, the pieces counted in the last sales day's closing are
    // shown as its opening change, and the configured quantities are not used.
    CargarCierreCaja(*sesion, QStringLiteral("1101001"), cajas, id);
    EXPECT_EQ(cajas.pares[1].Denominacion, "50");
    EXPECT_EQ(cajas.pares[1].Cantidad, "4");
    EXPECT_EQ(cajas.pares[7].Cantidad, "6");
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(cajas.habilitada[std::size_t(i)]) << i;
    // Index 11 has no denomination, so the load leaves its flag as it was filled above.
    EXPECT_TRUE(cajas.habilitada[11]);
    // 4 × 50 + 6 × 0,50 = 203. The id stays 0 because the closing read belongs to the day before.
    EXPECT_EQ(cajas.total, "203,00");
    EXPECT_EQ(id, 0);
}

TEST_F(ArqueoDeCaja, TheHiddenPairsCountInTheTotalAndInTheSave)
{
    Pares p;
    // Denominations 24 down to 1 with one piece each fill the pairs completely, beyond the boxes
    // the form shows.
    for (int i = 0; i < CantidadPares; ++i)
        p[std::size_t(i)] = Par{QString::number(CantidadPares - i), QStringLiteral("1")};
    // 24 + 23 + … + 1
    EXPECT_EQ(Totaliza(p), Currency::fromInt(300));
    EXPECT_EQ(ImporteBilletes(p), Currency::fromInt(300));
    ASSERT_TRUE(GrabaBilletes(*sesion, QStringLiteral("1101001"), p, QString(), QString()).resultado.hecho());
    EXPECT_EQ(cuentaFilas(), 24);
    EXPECT_EQ(filas(QStringLiteral("SELECT SUM(Valor) FROM V_MV_CIERRECAJA00")), QStringList{"300"});
    // An empty or blank denomination is no row; a text that is no number counts 0.
    p[23].Denominacion = QStringLiteral("  ");
    p[22].Cantidad = QStringLiteral("abc");
    // Index 23 has denomination 1 and drops out for its blank text; index 22 has denomination 2
    // and counts no pieces. That leaves 297.
    EXPECT_EQ(Totaliza(p), Currency::fromInt(300 - 1 - 2));
}

TEST_F(ArqueoDeCaja, TheListGroupsNeighbouringAccountsWithTheSameDescriptionAndReadsTheValueOfAZeroQuantity)
{
    // The list is built from this table, so emptying it leaves just the four accounts inserted
    // next.
    ejecuta(QStringLiteral("DELETE FROM TA_MONEDAS_BILLETE"));
    for (const char* cuenta : {"1109001", "1109002", "1109003", "1109004"})
        ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('%1', 10)")
                    .arg(QString::fromLatin1(cuenta)));
    // The four descriptions cover the cases of the grouping: the same word in other case and with
    // blanks around it, a NULL and an empty text.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA) VALUES "
                           "('1109001', 'Dolares', 0, 0, 0)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA) VALUES "
                           "('1109002', '  DOLARES ', 0, 0, 0)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA) VALUES "
                           "('1109003', NULL, 0, 0, 0)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA) VALUES "
                           "('1109004', '', 0, 0, 0)"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_CIERRECAJA (IdCierre, FechaOperativa, IdCaja) VALUES (5, '%1', '   1')")
                .arg(textoDia(dia)));
    struct Fila {
        const char* cuenta;
        const char* cantidad;
        const char* valor;
    };
    for (const Fila& f : {Fila{"1109001", "2", "20"}, Fila{"1109002", "0", "3"}, Fila{"1109003", "1", "10"}})
        ejecuta(QStringLiteral("INSERT INTO V_MV_CIERRECAJA00 (IdCierre, CUENTAMONEDA, Denominacion, Cantidad, Valor, "
                               "NroGuiaCarga) VALUES (5, '%1', 10, %2, %3, 0)")
                    .arg(QString::fromLatin1(f.cuenta), QString::fromLatin1(f.cantidad), QString::fromLatin1(f.valor)));

    // The stored quantity is 0 and the value 3, and the value is what comes back.
    EXPECT_EQ(ObtieneCantidad(*sesion, 5, QString(), Currency::fromInt(10), QStringLiteral("1109002")), "3");
    EXPECT_EQ(ObtieneCantidad(*sesion, 5, QString(), Currency::fromInt(10), QStringLiteral("1109001")), "2");
    // A denomination without a row gives "0" and not an empty text.
    EXPECT_EQ(ObtieneCantidad(*sesion, 5, QString(), Currency::fromInt(5), QStringLiteral("1109001")), "0");

    const auto lista = CargarArqueo(*sesion, 5, QString());
    ASSERT_TRUE(lista);
    QStringList vista;
    // The grouped total is 2 × 10 for the first account plus 3 × 10 for the second, 50 in all.
    // Account 1109004 has no row in the closing and is still listed, with 0.
    for (const ItemArqueo& i : *lista)
        vista << i.Cuenta + QLatin1Char('|') + i.Descripcion + QLatin1Char('|') + TextoTotalLista(i.Total);
    // The first two are one item under the first account; a value read for a count of
    // no pieces still multiplies by the denomination; empty descriptions stand alone.
    EXPECT_EQ(vista, (QStringList{"1109001|Dolares|50", "1109003||10", "1109004||0"}));
}

TEST_F(ArqueoDeCaja, WithoutDenominationsTheListStaysAsItWas)
{
    ejecuta(QStringLiteral("DELETE FROM TA_MONEDAS_BILLETE"));
    // The missing result tells the caller to keep the list it has, which an empty list could not
    // express.
    EXPECT_FALSE(CargarArqueo(*sesion, 0, QString()));
    EXPECT_FALSE(CargaBillCuenta(*sesion, 0, QString(), QStringLiteral("1101001")).guardadas);
}

// The settings check is not run in advance here, so each test can prepare the configuration that
// its own first run will meet.
class AjustesDeCaja : public cajatest::CajaDemo {
protected:
    QString valor(const char* clave)
    {
        return filas(QStringLiteral("SELECT VALOR, Grupo FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                         .arg(QString::fromLatin1(clave)))
            .value(0);
    }
    int denominaciones()
    {
        return filas(QStringLiteral("SELECT COUNT(*) FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1101001'")).value(0).toInt();
    }
    // Deleting the keys makes the test independent of what the demo database has configured.
    void sinLasCuatroClaves()
    {
        for (const char* clave : {"TPV_CAJADESTINO", "TPV_CUENTADIF", "MedioDePagoContado", "EQU_CYB_CreditoCaja"})
            ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QString::fromLatin1(clave)));
    }
};

TEST_F(AjustesDeCaja, WithoutTheKeysWritesTheirValuesWarnsAndGivesCashItsElevenDenominations)
{
    sinLasCuatroClaves();
    // The answer must be queued before the call, because the box appears while the check is
    // running.
    dialogos().expectMsgBox(contains(QStringLiteral("Debe configurar una cuenta contable con el codigo para "
                                                    "diferencias de Balanceo ")),
                            mr::OK, QStringLiteral("Aviso al operador!"), mb::OkOnly | mb::Question);
    // A missing difference account is only warned about: the check still succeeds and goes on to
    // the denominations.
    EXPECT_TRUE(DatosObligatorios(*sesion));
    dialogos().verify();
    EXPECT_EQ(valor("TPV_CAJADESTINO"), "1|DATOS");
    EXPECT_EQ(valor("MedioDePagoContado"), "EF|DATOS");
    EXPECT_EQ(valor("EQU_CYB_CreditoCaja"), "CC|DATOS");
    EXPECT_EQ(filas(QStringLiteral("SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1101001' ORDER BY "
                                   "DENOMINACION DESC")),
              (QStringList{"100", "50", "20", "10", "5", "2", "1", "0.5", "0.25", "0.1", "0.05"}));

    // A second run writes nothing more.
    configura(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5101004"));
    dialogos().clearShown();
    EXPECT_TRUE(DatosObligatorios(*sesion));
    EXPECT_EQ(denominaciones(), 11);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(AjustesDeCaja, ACreditTypeThatDoesNotExistIsWarnedAboutWithTheTypeAsConfigured)
{
    configura(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5101004"));
    // The blanks are part of the case: the expected message has one on each side of XX.
    configura(QStringLiteral("EQU_CYB_CreditoCaja"), QStringLiteral(" XX "));
    dialogos().expectMsgBox(QStringLiteral("Error, Comprobante XX , no se ha encontrado el comprobante configurado"),
                            mr::OK, QStringLiteral("ATENCION"), mb::Critical);
    EXPECT_TRUE(DatosObligatorios(*sesion));
    dialogos().verify();
    EXPECT_EQ(denominaciones(), 11);
}

TEST_F(AjustesDeCaja, WithoutACashAccountEndsTheProgramInAnOrderlyWay)
{
    configura(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5101004"));
    // Cash is found through the optional code EF of the chart of accounts. Without such an account
    // there is nothing to count into, and the check fails instead of warning.
    ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET CodigoOpcional = NULL WHERE CodigoOpcional = 'EF'"));
    int salidas = 0, egresos = 0;
    // Replacing the exit with a counter keeps the test process alive, so the steps around it can
    // be checked.
    sesion->salir = [&](int) { ++salidas; };
    sesion->registraEgreso = [&] { ++egresos; };
    sesion->gIdAcceso = 1;
    dialogos().expectMsgBox(QStringLiteral("Debe configurar una cuenta contable con el codigo opcional EF\r\nNo podra "
                                           "continuar hasta realizar esta configuracion"),
                            mr::OK);
    EXPECT_FALSE(DatosObligatorios(*sesion));
    dialogos().verify();
    // The exit and its record must each happen once, and the connection must be closed by then.
    EXPECT_EQ(salidas, 1);
    EXPECT_EQ(egresos, 1);
    EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_F(AjustesDeCaja, TheElevenDenominationsGoTogetherAndAFailureIsTold)
{
    configura(QStringLiteral("TPV_CUENTADIF"), QStringLiteral("5101004"));
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    dialogos().expectMsgBox(contains(QStringLiteral("Disco lleno.")), mr::OK, QStringLiteral("KQ - Aviso al Usuario"),
                            mb::Critical);
    // The first statement of the batch fails, yet the check returns true: the error is shown and
    // the program may go on.
    EXPECT_TRUE(DatosObligatorios(*sesion, [&](Momento m, int) {
        if (m == Momento::AntesDelLote)
            fallas->failNextStatements(1, platform::db::serverError(1105, QStringLiteral("Disco lleno.")));
    }));
    dialogos().verify();
    // None rather than some: a partial set would leave the cashier unable to count certain notes.
    EXPECT_EQ(denominaciones(), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

} // namespace
