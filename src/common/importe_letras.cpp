/*
 * Reads a number text digit by digit, without passing through floating point, and spells its
 * integer part in Spanish. leeNumero splits the text into sign, integer digits and decimals,
 * enterosDe makes the integer value, and enLetras checks the limit and adds the sign around
 * palabras, which joins the words. ImporteEnLetras also rounds the cents and must do so before
 * spelling, because rounding can raise the integer part. Both public conversions fill the word
 * tables first, since palabras reads them without a check.
 */
#include "common/importe_letras.h"

#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <mutex>

namespace ModGlobal {

namespace {

// The five word tables, indexed from 0; index 0 of each holds "".
struct TablasNumeros {
    std::array<QString, 10> unidades;
    std::array<QString, 10> decenas;
    std::array<QString, 10> decenasUnidas;
    std::array<QString, 16> onceAQuince;
    std::array<QString, 11> centenas;
};

// Built at the first call, so the tables exist even if a conversion runs while other static
// objects are still being constructed.
TablasNumeros& tablas()
{
    static TablasNumeros t;
    return t;
}

std::once_flag tablasCargadas;

// The flag makes the conversions fill the tables once, and a second thread waits here until they
// are complete.
void cargaTablas()
{
    std::call_once(tablasCargadas, [] { CargaTablaNumeros(); });
}

// Both limits end here: too many digits in enterosDe and too large a value in enLetras.
[[noreturn]] void fueraDeRango()
{
    throw platform::VbError(6, QStringLiteral("El importe es demasiado grande para escribirlo en letras "
                                              "(el máximo es 999.999.999.999,99)."),
                            QStringLiteral("ImporteEnLetras"));
}

// A number text under the locale profile: optional sign, digits with the
// profile's thousands separator anywhere in the integer part, then the decimal
// separator and more digits. Nothing else is a number.
struct NumeroLeido {
    // The sign as written, even for "-0"; the callers drop it when nothing but zero remains.
    bool negativo = false;
    QString enteros;     // digits only, leading zeros dropped ("" for zero)
    QString decimales;   // digits only, as written
};

// With a decimal comma and a thousands point, "-1.234,50" gives negativo, enteros "1234" and
// decimales "50". An empty result means the text is no number.
std::optional<NumeroLeido> leeNumero(const QString& texto, QChar separador)
{
    const platform::LocaleProfile& perfil = platform::LocaleProfile::current();
    // If both separators are the same character it counts as the decimal one, and no thousands
    // separator is accepted.
    const QChar miles = perfil.thousandsSeparator != separador ? perfil.thousandsSeparator : QChar();
    NumeroLeido n;
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto)
        if (!c.isSpace())
            t += c;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        n.negativo = t[i] == u'-';
        ++i;
    }
    // A lone sign or separator has no digit and is refused, while ",5" is accepted as zero with
    // the decimals "5".
    bool hayDigitos = false;
    bool enDecimales = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            hayDigitos = true;
            (enDecimales ? n.decimales : n.enteros) += c;
        } else if (c == separador && !enDecimales) {
            // A second decimal separator, or a thousands separator after the first, falls through
            // to the refusal below.
            enDecimales = true;
        } else if (!miles.isNull() && c == miles && !enDecimales) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!hayDigitos)
        return std::nullopt;
    // Leading zeros must go because enterosDe judges the size by counting digits.
    while (n.enteros.startsWith(u'0'))
        n.enteros.remove(0, 1);
    return n;
}

std::int64_t enterosDe(const QString& digitos)
{
    // Thirteen digits already pass the largest value that can be spelled.
    if (digitos.size() > 13)
        fueraDeRango();
    // No digits give 0. Thirteen digits fit easily in 64 bits, and the values among them that are
    // too large are refused later by enLetras.
    std::int64_t v = 0;
    for (const QChar c : digitos)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

// The integer value (absolute) in words, for a value of 1 or more.
QString palabras(std::int64_t valor)
{
    const TablasNumeros& w = tablas();
    // Padding to 12 digits lets each group be cut at a fixed place: 1234 becomes "000000001234",
    // so group 1 is "234" and group 2 is "001". The value must not exceed kMaximoEnLetras, or the
    // positions would shift.
    const QString digitos = QStringLiteral("%1").arg(valor, 12, 10, QChar(u'0'));
    // Groups of three from the right: 1 units, 2 thousands, 3 millions, 4 thousands of millions.
    std::array<QString, 5> grupo;
    for (int g = 1; g <= 4; ++g)
        grupo[g] = digitos.mid(12 - 3 * g, 3);
    // The highest group that is not zero; stopping there keeps words of empty groups off the
    // front.
    int ultimo = 1;
    for (int g = 4; g >= 1; --g)
        if (grupo[g] != QLatin1String("000")) {
            ultimo = g;
            break;
        }
    QString texto;
    // The text grows from right to left: each turn puts its group in front, then the word that
    // links it to the next group. For 1234 the first turn gives "mil doscientos treinta y cuatro"
    // and the second puts "un" before it.
    for (int g = 1; g <= ultimo; ++g) {
        const QString& d = grupo[g];
        const int d1 = d[0].unicode() - u'0';
        const int d2 = d[1].unicode() - u'0';
        const int d3 = d[2].unicode() - u'0';
        const int n = d2 * 10 + d3;
        QString resto;
        // 30 is a word of its own, 11 to 15 have their own table, and the rest are joined: 16 is
        // "dieci" with "seis", 34 is "treinta y " with "cuatro".
        if (d3 == 0)
            resto = w.decenas[d2];
        else if (n >= 11 && n <= 15)
            resto = w.onceAQuince[n];
        else
            resto = w.decenasUnidas[d2] + w.unidades[d3];
        QString cientos;
        // An exact hundred is "cien", but 101 is "ciento un".
        if (d1 == 1 && n == 0)
            cientos = w.centenas[10];
        else
            cientos = w.centenas[d1];
        texto = cientos + QLatin1Char(' ') + resto + QLatin1Char(' ') + texto;
        if (g == 1 && grupo[2] != QLatin1String("000"))
            texto = QStringLiteral(" mil ") + texto;
        if (g == 2 && valor > 999'999)
            texto = (valor > 1'999'999 ? QStringLiteral(" millones ") : QStringLiteral("un millón ")) + texto;
        if (g == 3 && grupo[4] != QLatin1String("000"))
            texto = QStringLiteral(" mil ") + texto;
    }
    // Empty groups and the padded link words leave runs of blanks, which must be reduced to one
    // before the comparison below can match.
    texto = texto.simplified();
    // 1.000.000 to 1.999.999 spell their millions group "un" before "un millón".
    const QString dobleUn = w.unidades[1] + QStringLiteral(" un millón");
    if (texto.startsWith(dobleUn))
        texto = texto.mid(w.unidades[1].size() + 1);
    return texto;
}

QString enLetras(bool negativo, std::int64_t valor)
{
    if (valor > kMaximoEnLetras)
        fueraDeRango();
    // Zero needs its own word because palabras would return an empty text for it.
    const QString texto = valor < 1 ? QStringLiteral("cero") : palabras(valor);
    return negativo ? QStringLiteral("menos ") + texto : texto;
}

} // namespace

void CargaTablaNumeros()
{
    TablasNumeros& t = tablas();
    t.unidades = {QString(), QStringLiteral("un"), QStringLiteral("dos"), QStringLiteral("tres"),
                  QStringLiteral("cuatro"), QStringLiteral("cinco"), QStringLiteral("seis"), QStringLiteral("siete"),
                  QStringLiteral("ocho"), QStringLiteral("nueve")};
    t.decenas = {QString(), QStringLiteral("diez"), QStringLiteral("veinte"), QStringLiteral("treinta"),
                 QStringLiteral("cuarenta"), QStringLiteral("cincuenta"), QStringLiteral("sesenta"),
                 QStringLiteral("setenta"), QStringLiteral("ochenta"), QStringLiteral("noventa")};
    // The joining "y" and its blanks are part of the entry, since palabras adds the unit with
    // nothing between.
    t.decenasUnidas = {QString(), QStringLiteral("dieci"), QStringLiteral("veinti"), QStringLiteral("treinta y "),
                       QStringLiteral("cuarenta y "), QStringLiteral("cincuenta y "), QStringLiteral("sesenta y "),
                       QStringLiteral("setenta y "), QStringLiteral("ochenta y "), QStringLiteral("noventa y ")};
    t.onceAQuince = {};
    t.onceAQuince[11] = QStringLiteral("once");
    t.onceAQuince[12] = QStringLiteral("doce");
    t.onceAQuince[13] = QStringLiteral("trece");
    t.onceAQuince[14] = QStringLiteral("catorce");
    t.onceAQuince[15] = QStringLiteral("quince");
    // Index 10 holds the exact hundred; a hundreds digit never reaches it by itself.
    t.centenas = {QString(), QStringLiteral("ciento"), QStringLiteral("doscientos"), QStringLiteral("trescientos"),
                  QStringLiteral("cuatrocientos"), QStringLiteral("quinientos"), QStringLiteral("seiscientos"),
                  QStringLiteral("setecientos"), QStringLiteral("ochocientos"), QStringLiteral("novecientos"),
                  QStringLiteral("cien")};
}

QString NumeroEnLetras(const QString& Numero)
{
    cargaTablas();
    const std::optional<NumeroLeido> n =
        leeNumero(Numero, platform::LocaleProfile::current().decimalSeparator);
    if (!n)
        return QStringLiteral("cero");
    const std::int64_t valor = enterosDe(n->enteros);
    // Below 1 reads "cero" without a sign, as the integer part of an amount does.
    return enLetras(n->negativo && valor >= 1, valor);
}

QString ImporteEnLetras(const QString& Importe, std::optional<int> Ancho, const std::optional<QString>& Moneda,
                        const std::optional<QString>& /*Centavos*/)
{
    cargaTablas();
    const QString moneda = Moneda ? QLatin1Char(' ') + Moneda->trimmed() + QLatin1Char(' ') : QStringLiteral(" ");
    const std::optional<NumeroLeido> n =
        leeNumero(Importe, platform::LocaleProfile::current().decimalSeparator);

    std::int64_t enteros = 0;
    int centavos = 0;
    bool negativo = false;
    if (n) {
        enteros = enterosDe(n->enteros);
        // Rounded to the cent, halves to even, from every written digit, so the
        // words say what the figures print.
        const QString dec = n->decimales;
        // A missing digit counts as 0, so "5" means 50 cents.
        centavos = (dec.size() > 0 ? dec[0].unicode() - u'0' : 0) * 10 + (dec.size() > 1 ? dec[1].unicode() - u'0' : 0);
        bool sube = false;
        if (dec.size() > 2) {
            const int siguiente = dec[2].unicode() - u'0';
            bool restoNoCero = false;
            for (qsizetype i = 3; i < dec.size(); ++i)
                restoNoCero = restoNoCero || dec[i] != u'0';
            // A bare half goes to the even cent: ,565 stays 56 and ,575 becomes 58, but ,5651 is
            // above the half and becomes 57.
            sube = siguiente > 5 || (siguiente == 5 && (restoNoCero || centavos % 2 == 1));
        }
        // The cents are raised only when sube is true. 1234,999 takes 99 to 100, which becomes 0
        // cents and 1235.
        if (sube && ++centavos == 100) {
            centavos = 0;
            ++enteros;
        }
        // Decided after rounding, so "-0,004" loses its sign and reads as plain zero.
        negativo = n->negativo && (enteros > 0 || centavos > 0);
    }

    const QString fraccion = QStringLiteral("con ") + QStringLiteral("%1").arg(centavos, 2, 10, QChar(u'0'))
                             + QStringLiteral("/100");
    QString texto = enLetras(negativo, enteros) + moneda;
    if (!Ancho || *Ancho == 0)
        return texto + fraccion;
    while (texto.endsWith(u' '))
        texto.chop(1);
    const int ancho = *Ancho;
    // With a width of 12, "cero Pesos" gets two blanks on its right; longer words are cut even in
    // mid-word. A negative width leaves no words, only the cents part.
    texto = ancho > 0 ? texto.left(ancho).leftJustified(ancho, u' ') : QString();
    return texto + QLatin1Char(' ') + fraccion;
}

} // namespace ModGlobal
