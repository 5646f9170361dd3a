/*
 * Runs ast::CrearDiasCotizacion and ast::LlenarHuecosCotizacion against the session's database and
 * reads back what they leave in TA_COTIZACION. The first works from the dates of a fiscal year in
 * MV_EJERCICIOS, the second from two dates given directly. The tests plant the rows they need,
 * make the calls and compare the table through resumen() and distintas(). A message box has to be
 * announced to dialogos() before the call that shows it.
 */
#include "accounting/cotizaciones.h"
#include "common/sesion_comun.h"

using namespace comuntest;

namespace {

class DiasCotizacion : public SesionComun {
protected:
    // The dates are spliced in as raw SQL, so the caller brings the quotes; that is what lets a
    // test pass NULL.
    void ejercicio(int periodo, const QString& desde, const QString& hasta)
    {
        ejecuta(QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES (")
                + QString::number(periodo) + QStringLiteral(", 'EJERCICIO', ") + desde + QStringLiteral(", ") + hasta
                + QStringLiteral(")"));
    }
    // Gives one text, count|first|last. With no rows MIN and MAX are NULL and print as nothing,
    // hence "0||".
    QStringList resumen()
    {
        return filas(QStringLiteral("SELECT COUNT(*), MIN(FECHA_HORA), MAX(FECHA_HORA) FROM TA_COTIZACION"));
    }
    // Days whose five rates are not all 1.
    QStringList distintas()
    {
        // The IS NULL tests are needed because NULL <> 1 is not true in SQL: a row whose only
        // oddity is a NULL rate would otherwise drop out.
        return filas(QStringLiteral("SELECT FECHA_HORA, Moneda1, moneda2, moneda3, moneda4, moneda5 FROM TA_COTIZACION "
                                    "WHERE Moneda1 <> 1 OR moneda2 <> 1 OR moneda3 <> 1 OR moneda4 <> 1 OR moneda5 <> 1 "
                                    "OR Moneda1 IS NULL OR moneda2 IS NULL OR moneda3 IS NULL OR moneda4 IS NULL "
                                    "OR moneda5 IS NULL ORDER BY FECHA_HORA"));
    }
};

TEST_F(DiasCotizacion, EveryDayOfTheFiscalYearGetsARowWithRateOne)
{
    ejercicio(2027, QStringLiteral("'01/01/2027'"), QStringLiteral("'31/12/2027'"));
    ejercicio(2028, QStringLiteral("'01/01/2028'"), QStringLiteral("'31/12/2028'"));
    std::int32_t periodo = 2027;
    ast::CrearDiasCotizacion(*sesion, periodo);
    EXPECT_EQ(resumen(), QStringList{QStringLiteral("365|01/01/2027|31/12/2027")});
    EXPECT_TRUE(distintas().isEmpty());

    periodo = 2028;   // a leap year
    ast::CrearDiasCotizacion(*sesion, periodo);
    // The rows of 2027 are still there, so the count is limited to 2028; the whole table would
    // give 731.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION WHERE YEAR(FECHA_HORA) = 2028")),
              QStringList{QStringLiteral("366")});
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DiasCotizacion, DaysThatAlreadyHaveARowStayAsTheyWereAndASecondPassAddsNothing)
{
    ejercicio(7, QStringLiteral("'01/03/2027'"), QStringLiteral("'31/03/2027'"));
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, moneda2, moneda3, moneda4, moneda5) "
                           "VALUES ('10/03/2027', 1, 350.5, 1000.1234, 4, NULL)"));
    // The day before the year keeps its row too, and is not where the fill starts.
    ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, moneda2) VALUES ('28/02/2027', 349)"));
    std::int32_t periodo = 7;
    ast::CrearDiasCotizacion(*sesion, periodo);
    const QStringList esperadas{QStringLiteral("28/02/2027|1|349|1|1|1"),
                                QStringLiteral("10/03/2027|1|350.5|1000.1234|4|")};
    EXPECT_EQ(distintas(), esperadas);
    // 31 days of March plus 28/02 make 32; the planted 10/03 is one of the 31.
    EXPECT_EQ(resumen(), QStringList{QStringLiteral("32|28/02/2027|31/03/2027")});

    ast::CrearDiasCotizacion(*sesion, periodo);
    EXPECT_EQ(resumen(), QStringList{QStringLiteral("32|28/02/2027|31/03/2027")});
    EXPECT_EQ(distintas(), esperadas);
}

TEST_F(DiasCotizacion, AMissingFiscalYearOrABackwardRangeAddsNothing)
{
    std::int32_t periodo = 1999;
    ast::CrearDiasCotizacion(*sesion, periodo);
    // Start after end, then start equal to end: in both the day after the start already lies past
    // the end.
    ast::LlenarHuecosCotizacion(*sesion, QDate(2027, 3, 31), QDate(2027, 3, 1));
    ast::LlenarHuecosCotizacion(*sesion, QDate(2027, 3, 31), QDate(2027, 3, 31));
    EXPECT_EQ(resumen(), QStringList{QStringLiteral("0||")});

    // The first day filled is the one after the start.
    ast::LlenarHuecosCotizacion(*sesion, QDate(2027, 3, 30), QDate(2027, 3, 31));
    EXPECT_EQ(resumen(), QStringList{QStringLiteral("1|31/03/2027|31/03/2027")});
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DiasCotizacion, AFiscalYearWithoutDatesGoesToTheErrorReport)
{
    ejercicio(8, QStringLiteral("NULL"), QStringLiteral("'31/03/2027'"));
    // Without the start date the year cannot be filled; the valid end date alone must not produce
    // rows.
    dialogos().expectMsgBox(TextMatcher::any(), mr::Abort, contains(QStringLiteral("CrearDiasCotizacion")));
    std::int32_t periodo = 8;
    ast::CrearDiasCotizacion(*sesion, periodo);
    EXPECT_EQ(resumen(), QStringList{QStringLiteral("0||")});
}

} // namespace
