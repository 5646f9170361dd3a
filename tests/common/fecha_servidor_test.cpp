/*
 * Checks the server's date with its fallbacks, the fiscal period of a date, the creation of next
 * year's calendar and the reading of currency rates. The fixture puts a fixed clock on the
 * connection, so the server's "now" is whatever servidorEn last set, while the workstation keeps a
 * fixed day of its own. Failures are injected into the connection and show up in three places that
 * the tests compare: the message box, the error log on disk and the returned value. The rate tests
 * reuse that fixture and add two days of quotes.
 */
#include "common/fecha_servidor.h"
#include "common/manejo_errores.h"
#include "common/procedimientos_calendario.h"
#include "sesion_comun.h"

#include "platform/basic/dates.h"
#include "platform/db/fault_injection.h"

#include <QFile>

using namespace comuntest;
using platform::Currency;

namespace {

// Arguments go day, month, year, in the order of the date texts used here, and not in QDate's
// order.
QDateTime fh(int d, int m, int y, int hh = 0, int mm = 0, int ss = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms));
}

class FechaServidorTest : public SesionComun {
protected:
    FechaServidorTest()
    {
        ModGlobal::RegistraProcedimientosCalendario();
        // The log is a file that outlives a test, so it is removed before each one; otherwise
        // older entries could satisfy or spoil the checks on its text.
        QFile::remove(logErrores());
        // The 789 milliseconds are there to show whether a result was cut to whole seconds.
        servidorEn(fh(21, 12, 2026, 10, 15, 0, 789));
    }

    void servidorEn(const QDateTime& momento)
    {
        // The moment is captured by value because the connection keeps the clock after this call
        // has returned.
        gDB().gCnn.setClock([momento] { return momento; });
    }

    // The server's clock fails once: the box of the database layer is answered with Ignore.
    void servidorSinFecha()
    {
        // The injector also makes serverNow() give no value, so the date has to be asked for with
        // a statement, and that statement is the one that fails. It stays on the connection after
        // the failure has been used up.
        auto faults = std::make_shared<platform::db::FaultInjector>();
        gDB().gCnn.setFaultInjector(faults);
        faults->failNextStatements(1, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
        dialogos().expectMsgBox(contains(QStringLiteral("conversión")), mr::Ignore);
    }

    static QString logErrores() { return ModGlobal::CarpetaLogErrores(Session::actual()) + QStringLiteral("KQERR.LOG"); }
    static QString leeLog()
    {
        QFile f(logErrores());
        // A log that does not exist reads as an empty text, which is how the tests check that
        // nothing was logged.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // The texts are taken by value because ObtieneCotizacion trims or fills in its arguments; the
    // callers' tables stay as they were.
    Currency cotizacion(QString moneda, QString fecha, bool* leida = nullptr)
    {
        return ModGlobal::ObtieneCotizacion(Session::actual(), moneda, fecha, leida);
    }
};

TEST_F(FechaServidorTest, TheServerGivesItsTimeWithoutMilliseconds)
{
    EXPECT_EQ(ModGlobal::FechaServidor(Session::actual()), fh(21, 12, 2026, 10, 15, 0));
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_TRUE(leeLog().isEmpty());
}

TEST_F(FechaServidorTest, TheTimeWithoutAStatementIsTheOneTheReadWouldGive)
{
    // The embedded engine answers from its clock without a statement: the value must be the
    // read's, to the type and the millisecond, and the save's date the same to the second.
    const QDateTime utc(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    const QDateTime casos[] = {
        fh(21, 12, 2026, 10, 15, 0, 789),
        fh(31, 12, 2026, 23, 59, 59, 999),   // never rounded into the next second (or year)
        fh(1, 1, 2027),
        fh(29, 2, 2028, 12, 0, 0, 1),
        fh(1, 1, 1900, 0, 0, 1),
        utc,                                 // the clock's own fields, as the text getdate() writes
    };
    for (const QDateTime& momento : casos) {
        SCOPED_TRACE(momento.toString(Qt::ISODateWithMs).toStdString());
        servidorEn(momento);
        platform::db::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs);
        ASSERT_FALSE(rs.Eof());
        // The value is copied out before the recordset is closed.
        const platform::Variant leida = rs[QStringLiteral("fecha")].Value();
        gDB().CierraRecordset(rs);

        const std::optional<platform::Variant> sinLectura = gDB().gCnn.serverNow();
        // An assertion that stops the test, since the lines below dereference the optional.
        ASSERT_TRUE(sinLectura.has_value());
        EXPECT_EQ(sinLectura->type(), leida.type());
        EXPECT_EQ(sinLectura->toDateTime(), leida.toDateTime());
        const QDateTime l = leida.toDateTime();
        // The expected date drops the milliseconds and does not round them: 23:59:59.999 on
        // 31/12/2026 must give 23:59:59 of the same day.
        EXPECT_EQ(ModGlobal::FechaServidor(Session::actual()),
                  QDateTime(l.date(), QTime(l.time().hour(), l.time().minute(), l.time().second())));
    }
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_TRUE(leeLog().isEmpty());

    // The read leaves no error standing on the connection (@@ERROR); neither does its stand-in.
    gDB().gCnn.Execute(QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (A) VALUES (1)"));
    // The failed insert leaves its error number on the connection. Asking for the time must clear
    // it as a successful read would, so the next statement finds 0.
    ASSERT_TRUE(gDB().gCnn.serverNow().has_value());
    EXPECT_EQ(filas(QStringLiteral("SELECT @@ERROR")), QStringList{QStringLiteral("0")});

    // A closed connection, or one with a test's faults, has only the read.
    gDB().gCnn.setFaultInjector(std::make_shared<platform::db::FaultInjector>());
    EXPECT_FALSE(gDB().gCnn.serverNow().has_value());
    // The injector is taken off first, so that the closed connection is the sole reason for the
    // missing value below.
    gDB().gCnn.setFaultInjector(nullptr);
    gDB().gCnn.Close();
    EXPECT_FALSE(gDB().gCnn.serverNow().has_value());
}

TEST_F(FechaServidorTest, WithoutTheServerDateItUsesFechaOperHastaOrTheClockAndLogsIt)
{
    // The workstation's clock stands at 15/03/2024 10:30:00.
    struct Caso {
        // The configured date counts just when this flag is set; the last case has a valid date
        // with the flag clear and gets the clock.
        bool utilizarFechaDia;
        QString fechaOperHasta;   // null: key not written
        // The key may hold a date alone, which gives midnight, or a date with its time, which is
        // kept. A missing key or a text that is no date falls through to the workstation's clock.
        QDateTime esperada;
        QString origen;
    };
    const Caso casos[] = {
        {true, QStringLiteral("15/03/2026"), fh(15, 3, 2026), QStringLiteral("FECHAOPERHASTA")},
        {true, QStringLiteral("15/03/2026 18:20:05"), fh(15, 3, 2026, 18, 20, 5), QStringLiteral("FECHAOPERHASTA")},
        {true, QString(), fh(15, 3, 2024, 10, 30), QStringLiteral("reloj")},
        {true, QStringLiteral("no es fecha"), fh(15, 3, 2024, 10, 30), QStringLiteral("reloj")},
        {false, QStringLiteral("15/03/2026"), fh(15, 3, 2024, 10, 30), QStringLiteral("reloj")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fechaOperHasta.toStdString());
        // Starting each case with no log ties the entries found below to that case.
        QFile::remove(logErrores());
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        if (!c.fechaOperHasta.isNull())
            ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FECHAOPERHASTA', '")
                    + c.fechaOperHasta + QStringLiteral("')"));
        sesion->configuracion().gUtilizarFechaDia = c.utilizarFechaDia;
        // This must come after the configuration has been written: the injected failure hits the
        // next statement, whichever it is, and would otherwise be spent on the delete or the
        // insert.
        servidorSinFecha();
        EXPECT_EQ(ModGlobal::FechaServidor(Session::actual()), c.esperada);
        // Checking the boxes inside the loop makes each case answer for its own one.
        dialogos().verify();
        const QString log = leeLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Rutina: FechaServidor"))) << log.toStdString();
        // The log has to name the date that was finally used, and the next check where it came
        // from.
        EXPECT_TRUE(log.contains(platform::dates::generalText(c.esperada))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.origen)) << log.toStdString();
    }
}

TEST_F(FechaServidorTest, ThePeriodIsTheFiscalYearThatContainsTheDate)
{
    ejecuta(QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
                           "(2025, 'EJERCICIO 2025', '01/01/2025', '31/12/2025')"));
    ejecuta(QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
                           "(2026, 'EJERCICIO 2026', '01/01/2026', '31/12/2026')"));
    // Both ends of a year belong to it, and a time of day does not push a date out. A date that no
    // year contains gives 0 and no error.
    const std::pair<QString, std::int16_t> casos[] = {
        {QStringLiteral("31/12/2025"), 2025},   // the last day belongs to its year
        {QStringLiteral("1/1/2026"), 2026},
        {QStringLiteral("15/03/2026 18:00:00"), 2026},
        {QStringLiteral("31/12/2024"), 0},
        {QStringLiteral("01/01/2027"), 0},
    };
    for (const auto& [fecha, periodo] : casos) {
        QString f = fecha;
        EXPECT_EQ(ModGlobal::ObtienePeriodo(Session::actual(), f), periodo) << fecha.toStdString();
    }
    QString noEsFecha = QStringLiteral("mañana");
    // A text that is no date raises an error, unlike a valid date outside the loaded years, which
    // gives 0.
    EXPECT_THROW(ModGlobal::ObtienePeriodo(Session::actual(), noEsFecha), platform::VbError);
}

TEST_F(FechaServidorTest, NextYearsCalendarIsCreatedFromThe21stOfDecember)
{
    // A Sunday of the current year is not touched by the marking of the next one.
    ejecuta(QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES ('20/12/2026', 0)"));

    // One second before the 21st nothing is created: the count stays at the single row inserted
    // above.
    servidorEn(fh(20, 12, 2026, 23, 59, 59));
    EXPECT_TRUE(ModGlobal::CreaCalendarioAnual(Session::actual()).isEmpty());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO")), QStringList{QStringLiteral("1")});

    // The first and the last day of the period when the calendar is created are both tried.
    for (const QDateTime& hoy : {fh(21, 12, 2026, 8), fh(31, 12, 2026, 23)}) {
        SCOPED_TRACE(hoy.toString().toStdString());
        // Next year's rows are removed so that the second date has to create them again; the row
        // of 2026 stays.
        ejecuta(QStringLiteral("DELETE FROM MA_CALENDARIO WHERE YEAR(Fecha) = 2027"));
        servidorEn(hoy);
        ModGlobal::CreaCalendarioAnual(Session::actual());
        // 2027 is no leap year, so a full calendar is 365 rows, and the two limits show that it
        // neither starts late nor runs over.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*), MIN(Fecha), MAX(Fecha) FROM MA_CALENDARIO WHERE YEAR(Fecha) = 2027")),
                  QStringList{QStringLiteral("365|01/01/2027|31/12/2027")});
        // 2027 starts on a Friday: its 52 Sundays run from 3 January to 26 December.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*), MIN(Fecha), MAX(Fecha) FROM MA_CALENDARIO WHERE nolaborable = 1")),
                  QStringList{QStringLiteral("52|03/01/2027|26/12/2027")});
        // Together with the count of 52 this shows that the marked days are Sundays; the engine
        // gives day names in Spanish.
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1 AND "
                                       "DATENAME(dw, Fecha) <> 'Domingo'")),
                  QStringList{QStringLiteral("0")});
    }
    // 20/12/2026 is also a Sunday and was stored as a working day, so a marking that reached
    // beyond 2027 would change it.
    EXPECT_EQ(filas(QStringLiteral("SELECT nolaborable FROM MA_CALENDARIO WHERE Fecha = '20/12/2026'")),
              QStringList{QStringLiteral("False")});
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(FechaServidorTest, AnErrorOfTheProcedureReachesTheCaller)
{
    // The date lies within the creating period, so the call really gets as far as the dropped
    // table.
    servidorEn(fh(28, 12, 2026, 9));
    ejecuta(QStringLiteral("DROP TABLE MA_CALENDARIO"));
    EXPECT_THROW(ModGlobal::CreaCalendarioAnual(Session::actual()), platform::VbError);
    EXPECT_TRUE(dialogos().shown().empty());
}

class CotizacionTest : public FechaServidorTest {
protected:
    CotizacionTest()
    {
        // The 11th is left without a row, so asking for it must go back to the 10th. The null
        // moneda5 on the 12th separates an empty rate from a missing row.
        ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2, Moneda3, Moneda4, moneda5) "
                               "VALUES ('10/03/2026', 1.25, 350.5, 1000.1234, 4, 5)"));
        ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2, Moneda3, Moneda4, moneda5) "
                               "VALUES ('12/03/2026', 1, 360, 1010, 4, NULL)"));
    }
};

TEST_F(CotizacionTest, TheExactDayOrTheLastDayBefore)
{
    struct Caso {
        QString moneda, fecha;
        QString esperada;
    };
    // Currency 2 on the 11th takes 350.5 from the 10th, and at the end of the year 360 from the
    // 12th. The spaces in " 5 " are trimmed. Currency 1 gives 1 without any quote, and still
    // counts as read.
    const Caso casos[] = {
        {QStringLiteral("2"), QStringLiteral("10/03/2026"), QStringLiteral("350.5")},
        {QStringLiteral("3"), QStringLiteral("10/03/2026"), QStringLiteral("1000.1234")},
        {QStringLiteral("1"), QStringLiteral("10/03/2026"), QStringLiteral("1")},      // the day's row: 1, not Moneda1
        {QStringLiteral("1"), QStringLiteral("11/03/2026"), QStringLiteral("1.25")},   // no row: the earlier Moneda1
        {QStringLiteral("2"), QStringLiteral("11/03/2026"), QStringLiteral("350.5")},
        {QStringLiteral("2"), QStringLiteral("31/12/2026"), QStringLiteral("360")},
        {QStringLiteral(" 5 "), QStringLiteral("11/03/2026"), QStringLiteral("5")},
        {QStringLiteral("1"), QStringLiteral("01/01/2020"), QStringLiteral("1")},      // local currency, no quote at all
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.moneda + QStringLiteral(" ") + c.fecha).toStdString());
        // The flag starts with the opposite of the expected value, so the call has to write it.
        bool leida = false;
        EXPECT_EQ(cotizacion(c.moneda, c.fecha, &leida).toString(), c.esperada);
        EXPECT_TRUE(leida);
    }
    EXPECT_TRUE(leeLog().isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(CotizacionTest, ARateThatCannotBeReadIsReportedAndLogged)
{
    struct Caso {
        QString moneda, fecha;
        QString esperada;
        QString motivo;
    };
    // An empty rate is not replaced by an older one: for currency 5 the 13th goes back to the
    // 12th, finds null and gives 0, although the 10th has 5. A foreign currency with no earlier
    // quote gives 1, but flagged as unread, so the rate alone does not tell success from failure.
    const Caso casos[] = {
        {QStringLiteral("2"), QStringLiteral("01/01/2020"), QStringLiteral("1"), QStringLiteral("no hay cotización")},
        {QStringLiteral("5"), QStringLiteral("12/03/2026"), QStringLiteral("0"), QStringLiteral("vacía")},
        {QStringLiteral("5"), QStringLiteral("13/03/2026"), QStringLiteral("0"), QStringLiteral("vacía")},
        {QStringLiteral("7"), QStringLiteral("11/03/2026"), QStringLiteral("0"), QStringLiteral("de 1 a 5")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.moneda + QStringLiteral(" ") + c.fecha).toStdString());
        QFile::remove(logErrores());
        bool leida = true;
        EXPECT_EQ(cotizacion(c.moneda, c.fecha, &leida).toString(), c.esperada);
        EXPECT_FALSE(leida);
        const QString log = leeLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Rutina: ObtieneCotizacion"))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.motivo)) << log.toStdString();
    }

    // A lost read: the layer's box is answered, the rate is 0 and flagged.
    QFile::remove(logErrores());
    auto faults = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(faults);
    // Two statements are made to fail, each with its own box. The row for 10/03/2026 exists with
    // 350.5, so the 0 below comes from the failure and not from missing data.
    faults->failNextStatements(2, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
    dialogos().expectMsgBox(contains(QStringLiteral("conversión")), mr::Ignore)
        .expectMsgBox(contains(QStringLiteral("conversión")), mr::Ignore);
    bool leida = true;
    EXPECT_EQ(cotizacion(QStringLiteral("2"), QStringLiteral("10/03/2026"), &leida), Currency());
    EXPECT_FALSE(leida);
    EXPECT_TRUE(leeLog().contains(QStringLiteral("Rutina: ObtieneCotizacion")));
}

TEST_F(CotizacionTest, AnEmptyCurrencyGivesOneWithoutReadingAndAnEmptyDateIsToday)
{
    // A blank currency ends the work early: the caller's text is trimmed to empty, and the date is
    // left alone even though it is no date.
    QString moneda = QStringLiteral("   ");
    QString fecha = QStringLiteral("no se mira");
    bool leida = false;
    EXPECT_EQ(ModGlobal::ObtieneCotizacion(Session::actual(), moneda, fecha, &leida), Currency::fromInt(1));
    EXPECT_TRUE(leida);
    EXPECT_EQ(moneda, QString());
    EXPECT_EQ(fecha, QStringLiteral("no se mira"));

    // The workstation's day is 15/03/2024, before every quote.
    moneda = QStringLiteral(" 2 ");
    fecha = QStringLiteral("  ");
    // The flag's argument is left out here, as it is optional. Both texts come back changed: the
    // currency trimmed and the date filled with the workstation's day.
    EXPECT_EQ(ModGlobal::ObtieneCotizacion(Session::actual(), moneda, fecha), Currency::fromInt(1));
    EXPECT_EQ(moneda, QStringLiteral("2"));
    EXPECT_EQ(fecha, QStringLiteral("15/03/2024"));
}

TEST_F(CotizacionTest, ADateWithAnApostropheDoesNotBreakTheStatement)
{
    QString moneda = QStringLiteral("2");
    // If the apostrophe closed the literal, the condition after it would match the stored rows and
    // a rate would come back. Quoted as one text, it can just fail to convert to a date.
    QString fecha = QStringLiteral("10/03/2026' OR '1'='1");
    bool leida = true;
    // The text is no date: the layer reports the conversion and the rate is flagged as unread.
    dialogos().expectMsgBox(TextMatcher::any(), mr::Ignore).expectMsgBox(TextMatcher::any(), mr::Ignore);
    EXPECT_EQ(ModGlobal::ObtieneCotizacion(Session::actual(), moneda, fecha, &leida), Currency());
    EXPECT_FALSE(leida);
}

} // namespace
