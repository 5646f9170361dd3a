/*
 * Checks how amounts and times become text and back: rounding and separators of numbers, the price
 * of a length of time, minutes read from typed hours, hours written with a configurable separator,
 * and a time box completed by the space key. Results depend on two settings that the tests change:
 * the regional profile, which is shared beyond the fixture and is put back on destruction, and the
 * session's configuration, held partly in its fields and partly in a table. A test must therefore
 * set the profile or the table row before it calls the function.
 */
#include "common/formato_numeros.h"

#include "common/mascara_hora_casos.h"
#include "common/sesion_comun.h"
#include "platform/basic/locale_profile.h"

namespace {

using namespace comuntest;
using ModGlobal::CajaHora;
using ModGlobal::ConvierteHora;
using ModGlobal::FormateaHora;
using ModGlobal::FormateaNumero;
using ModGlobal::MascaraHora;
using platform::LocaleProfile;

class Formato : public SesionComun {
protected:
    Formato() { sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion"); }
    // The profile is global, so without this a test that changes it would alter the separators and
    // digits seen by later tests.
    ~Formato() override { LocaleProfile::setCurrent(LocaleProfile::argentina()); }

    static void digitosMoneda(int n)
    {
        // Starts from the Argentine profile so that just the number of currency digits differs.
        LocaleProfile p = LocaleProfile::argentina();
        p.currencyDigits = n;
        LocaleProfile::setCurrent(p);
    }
    void separadorHora(const QString& v)
    {
        // The old row goes first, leaving a single value for the key.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'SEPARADORHORA'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SEPARADORHORA', '%1')").arg(v));
    }
};

struct CasoNumero {
    const char* valor;
    // Besides a plain count, 0 takes the regional currency digits, -2 rounds to a whole number and
    // -3 returns the text untouched, spaces included.
    int decimales;
    bool agrupar;
    const char* esperado;
};

TEST_F(Formato, FormateaNumeroRoundsTheExactAmountHalfToEvenWithTheShopsSeparators)
{
    // A half goes to the even neighbour: 1.125 lies midway between 1,12 and 1,13 and gives 1,12,
    // while 1.375 gives 1,38. An amount that rounds to zero loses its sign, as -0.001 shows, and
    // an empty or blank text counts as zero.
    const std::vector<CasoNumero> casos{
        {"1234.5", 2, true, "1.234,50"},
        {"1234.5", 2, false, "1234,50"},
        {"1234.5", -2, true, "1.234"},        // the half goes to the even 1234
        {"0.5", -2, false, "0"},
        {"1.5", -2, false, "2"},
        {"2.5", -2, false, "2"},
        {"1.125", 2, false, "1,12"},
        {"1.375", 2, false, "1,38"},
        {"2.675", 2, false, "2,68"},          // exact four decimals: a true half, to the even 8
        {"2.6751", 2, false, "2,68"},
        {"1234567.891", 0, true, "1.234.567,89"},  // 0: the regional currency digits
        {"", 2, false, "0,00"},
        {"  ", 3, false, "0,000"},
        {"1,5", 6, false, "1,500000"},        // places past the fourth are zeros
        {"1.234,50", 2, false, "1234,50"},    // a grouped display text reads back
        {"-1234567.5", 2, true, "-1.234.567,50"},
        {"-123", 2, true, "-123,00"},         // no separator after the sign
        {"-123456", -2, true, "-123.456"},
        {"-0.001", 2, false, "0,00"},
        {"abc", -3, true, "abc"},
        {" 1.5 ", -3, false, " 1.5 "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormateaNumero(Session::actual().configuracion(), QString::fromUtf8(c.valor), c.decimales, c.agrupar).toText(),
                  QString::fromUtf8(c.esperado))
            << c.valor << " / " << c.decimales << " / " << c.agrupar;
}

TEST_F(Formato, TheConfiguredDecimalsFallBackToThoseOfTheRegionalCurrencyAndMinusTwoNeverDoes)
{
    // Three digits, unlike the usual two, make it visible when the regional value was used.
    digitosMoneda(3);
    struct Caso {
        QString configurados;
        int decimales;
        QString esperado;
    };
    // With -1 the configured text decides: blank or "0" falls back to the three regional digits,
    // "4abc" is read by its leading 4, and "-2" rounds 1.5 to 2. An argument of 0 or -2 overrides
    // it, so a configured "2" has no effect there.
    const std::vector<Caso> casos{
        {" ", -1, "1,500"},   // the reader's blank for a missing key
        {"", -1, "1,500"},
        {"0", -1, "1,500"},
        {"1", -1, "1,5"},
        {"4abc", -1, "1,5000"},
        {"-2", -1, "2"},
        {"2", 0, "1,500"},
        {"2", -2, "2"},
    };
    for (const auto& c : casos) {
        sesion->configuracion().gCantidadDecimales = c.configurados;
        EXPECT_EQ(FormateaNumero(Session::actual().configuracion(), QStringLiteral("1.5"), c.decimales, false).toText(), c.esperado)
            << "'" << c.configurados.toStdString() << "' / " << c.decimales;
    }
}

// A task's time at an hourly amount is worked exactly and rounded once to the
// shown decimals, halves to even as the shown amounts are: rounding the
// product to four decimals first moved the cent of 450,4298 over 0:37
// (277,765043 made 277,7650 and then 277,76).
TEST_F(Formato, ATasksTimeAtItsHourlyAmountIsRoundedOnce)
{
    using platform::Currency;
    // Amounts pass through a double and are brought to four decimals, so both sides compare as
    // exact currency values.
    const auto monto = [](const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); };
    // The amount is per hour and the time in minutes: 153.8843 x 190 / 60 is 487.30028, shown as
    // 487.30 at two decimals.
    const struct {
        const char* hora;
        double minutos;
        const char* decimales;
        const char* esperado;
    } casos[] = {
        {"450.4298", 37, "2", "277.77"},
        {"82.6446", 90, "2", "123.97"},
        {"153.8843", 190, "2", "487.30"},
        {"0.1", 3, "2", "0"},            // 0,005 exactly: a true half, to the even 0,00
        {"0.3", 3, "2", "0.02"},         // 0,015: to the even 0,02
        {"450.4298", 37, "3", "277.765"},
        {"450.4298", 37, "4", "277.765"},   // 277,76504 at four decimals
        {"450.4298", 37, "-2", "278"},
        {"100", 0.5, "2", "0.83"},       // half a minute: 0,8333
        {"-80.5", 45, "2", "-60.38"},    // a returned task: its half to the even 8 as well
    };
    for (const auto& c : casos) {
        sesion->configuracion().gCantidadDecimales = QString::fromLatin1(c.decimales);
        EXPECT_EQ(ModGlobal::ImporteDelTiempo(Session::actual().configuracion(), monto(c.hora), c.minutos), monto(c.esperado))
            << c.hora << " x " << c.minutos << " min at " << c.decimales;
    }
}

TEST_F(Formato, FormateaNumeroFollowsTheRegionalProfileAndRefusesOtherNegativeCounts)
{
    LocaleProfile p;
    p.decimalSeparator = u'.';
    p.thousandsSeparator = u',';
    LocaleProfile::setCurrent(p);
    EXPECT_EQ(FormateaNumero(Session::actual().configuracion(), QStringLiteral("1234.5"), 2, true).toText(), QStringLiteral("1,234.50"));

    try {
        FormateaNumero(Session::actual().configuracion(), QStringLiteral("1"), -4, false);
        // Reached just when nothing was thrown. Error 5 is the classic invalid procedure call or
        // argument.
        FAIL() << "a count of -4 must raise";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}

TEST_F(Formato, ConvierteHoraReturnsTheMinutesOfEveryTextForm)
{
    struct Caso {
        QString hora, horas, minutos;
        bool comoTexto;
        double esperado;
    };
    // The format letters stand for separate boxes left unfilled; they hold no number and must add
    // no minutes.
    const QString H = QStringLiteral("HHHH"), M = QStringLiteral("MM");
    // Text with a colon adds its two parts, so "1,5:10" is 1.5 x 60 + 10 = 100. A full date counts
    // just its time, 10:30 being 630. With an empty text and the flag clear, the separate parts
    // are used: 2 x 60 + 15 = 135.
    const std::vector<Caso> casos{
        {"1:30", H, M, true, 90},
        {"1.5", H, M, true, 90},
        {"26:00", H, M, true, 1560},
        {"2", H, M, true, 120},
        {"abc", H, M, true, 0},
        {"", "2", "15", true, 0},             // the separate texts count only with the flag clear
        {"1:30", H, M, false, 90},
        {"26:00", H, M, false, 1560},          // no valid time: read as text
        {"1.5", H, M, false, 90},
        {"1,5", H, M, true, 90},               // a decimal comma as the shop types quantities
        {"0,25", H, M, false, 15},
        {"1,5:10", H, M, true, 100},
        {"15/03/2024 10:30", H, M, false, 630},
        {"", "2", "15", false, 135},
        {"  ", "0", "45", false, 45},
        {"", H, M, false, 0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ConvierteHora(c.hora, c.horas, c.minutos, c.comoTexto).toDouble(), c.esperado)
            << c.hora.toStdString() << " / " << c.horas.toStdString() << " / " << c.comoTexto;
}

TEST_F(Formato, FormateaHoraWithTheConfiguredSeparator)
{
    struct Caso {
        // No value means that the key is not in the table, as opposed to a key stored blank; both
        // give the colon.
        std::optional<QString> separador;
        bool dosPuntos;
        int minutos;
        QString esperado;
        int horas, resto;  // -1: the out arguments stay as they were
    };
    // 7530 minutes are 125 hours and 30 minutes, so hours may pass 99. With "." the time is
    // written as decimal hours: 1 minute is 0.0167, shown as ".02" with no leading zero. Asking
    // for the colon overrides either separator.
    const std::vector<Caso> casos{
        {std::nullopt, false, 90, "01:30", 1, 30},
        {std::nullopt, false, 7530, "125:30", 125, 30},
        {std::nullopt, false, 0, "00:00", 0, 0},
        {QStringLiteral("   "), false, 90, "01:30", 1, 30},
        {QStringLiteral("h"), false, 605, "10h05", 10, 5},
        {QStringLiteral("h"), true, 605, "10:05", 10, 5},
        {QStringLiteral("."), false, 90, "1.50", -1, -1},
        {QStringLiteral("."), false, 30, ".50", -1, -1},
        {QStringLiteral("."), false, 7530, "125.50", -1, -1},
        {QStringLiteral("."), false, 1, ".02", -1, -1},
        {QStringLiteral("."), true, 90, "01:30", 1, 30},
    };
    for (const auto& c : casos) {
        // Emptying the table keeps the previous case's separator from reaching a case that has
        // none.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        if (c.separador)
            separadorHora(*c.separador);
        // -1 is no possible result, so it shows whether the call wrote the two values.
        std::int32_t horas = -1, resto = -1;
        EXPECT_EQ(FormateaHora(Session::actual(), c.minutos, horas, resto, c.dosPuntos).toText(), c.esperado)
            << c.separador.value_or("-").toStdString() << " / " << c.minutos;
        EXPECT_EQ(horas, c.horas);
        EXPECT_EQ(resto, c.resto);
    }
}

TEST_F(Formato, DecimalHoursTakeAPointEvenWhenTheProfileUsesAComma)
{
    separadorHora(QStringLiteral("."));
    std::int32_t h = 0, m = 0;
    EXPECT_EQ(FormateaHora(Session::actual(), 90, h, m).toText(), QStringLiteral("1.50"));
    LocaleProfile p;
    // The second profile uses a point itself; the same text under both shows that the point does
    // not come from the profile.
    p.decimalSeparator = u'.';
    LocaleProfile::setCurrent(p);
    EXPECT_EQ(FormateaHora(Session::actual(), 90, h, m).toText(), QStringLiteral("1.50"));
}

TEST_F(Formato, MascaraHoraCompletesTheTimeWithTheSpace)
{
    std::vector<CasoMascaraHora> casos = casosMascaraHora();
    casos.push_back({"12:75", 3, "12:00", "00", 32767});   // a limit shorter than the text gives way to none
    casos.push_back({" 7:30 ", 10, " 7:30 ", "", 10});     // a complete time is left as typed
    for (const auto& c : casos) {
        CajaHora caja{c.texto, c.maximo};
        // 32 is the space key. It comes back as 0, which tells the caller that the key was used up
        // and must not be typed into the box.
        std::int16_t tecla = 32;
        MascaraHora(Session::actual(), caja, tecla);
        EXPECT_EQ(tecla, 0);
        EXPECT_EQ(caja.Texto, c.resultado) << c.texto.toStdString();
        // The selection is compared by the text it covers, and its start is ignored when nothing
        // is selected.
        EXPECT_EQ(caja.LargoSeleccion > 0 ? caja.Texto.mid(caja.InicioSeleccion, caja.LargoSeleccion) : QString(),
                  c.seleccion)
            << c.texto.toStdString();
        EXPECT_EQ(caja.LargoMaximo, c.maximoFinal) << c.texto.toStdString();
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Formato, MascaraHoraLetsTheOtherKeysThrough)
{
    // A digit, Enter and no key at all: the key code and the box must come back exactly as they
    // went in.
    for (const std::int16_t otra : {std::int16_t{56}, std::int16_t{13}, std::int16_t{0}}) {
        CajaHora caja{QStringLiteral("8"), 5};
        std::int16_t tecla = otra;
        MascaraHora(Session::actual(), caja, tecla);
        EXPECT_EQ(tecla, otra);
        EXPECT_EQ(caja.Texto, QStringLiteral("8"));
        EXPECT_EQ(caja.LargoMaximo, 5);
        EXPECT_EQ(caja.LargoSeleccion, 0);
    }
}

} // namespace
