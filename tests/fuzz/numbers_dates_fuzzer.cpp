// The number and date parsers on any text, and the round trips the program relies on:
// an amount written by Currency or by the regional formatter reads back as that amount,
// a date written as CStr, as the session date or by Format reads back as that date.
// The input is read twice: as text for the parsers, and as raw numbers for the values
// that are formatted and read back.

#include "fuzz_support.h"

#include "platform/basic/currency.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/dialect/dialect.h"

#include <cmath>
#include <cstring>

using platform::Currency;
using platform::LocaleProfile;
using platform::Variant;
using platform::VbError;
namespace number = platform::number;
namespace dates = platform::dates;

namespace {

QString amount(Currency c) { return QStringLiteral("%1 (raw %2)").arg(c.toString()).arg(c.raw()); }

// Any text: the parsers agree with each other and raise nothing but overflow.
void parseText(const QString& text)
{
    const auto scanned = number::scan(text);
    FUZZ_CHECK(number::isNumeric(text) == scanned.has_value(), text);
    FUZZ_CHECK(platform::vb::IsNumeric(text) == scanned.has_value(), text);
    std::optional<Currency> c;
    bool overflow = false;
    try {
        c = number::parseCurrency(text);
    } catch (const VbError& e) {
        FUZZ_CHECK(e.Number() == platform::vberr::Overflow, text);
        overflow = true;
    }
    FUZZ_CHECK(overflow || c.has_value() == scanned.has_value(), text);
    const auto d = number::parseDouble(text);
    if (c) {
        // The same amount to every reader: the double within the fourth decimal's rounding.
        FUZZ_CHECK(d.has_value(), text);
        FUZZ_CHECK(std::fabs(*d - c->toDouble()) <= 0.00005 + std::fabs(*d) * 1e-15, text + QStringLiteral(" | ") + amount(*c));
        const auto again = number::parseCurrency(c->toString());
        FUZZ_CHECK(again && *again == *c, text + QStringLiteral(" | ") + amount(*c));
        FUZZ_CHECK(Variant(text).toCurrency() == *c, text);
    }
    try {
        const double v = platform::vb::Val(text);
        FUZZ_CHECK(std::isfinite(v), text);
    } catch (const VbError& e) {
        FUZZ_CHECK(e.Number() == platform::vberr::Overflow, text);
    }

    const dates::DateText dt = dates::parseDateText(text);
    if (dt.ok() && dt.form != dates::DateText::Form::TimeOnly)
        FUZZ_CHECK(dt.date.isValid() && dt.time.isValid(), text);
    if (const auto when = dates::toDateTime(text)) {
        // CStr of what CDate read reads back as the same moment (to the second: CStr has no milliseconds).
        const QString general = dates::generalText(*when);
        const auto again = dates::toDateTime(general);
        QDateTime expected = *when;
        expected.setTime(QTime(when->time().hour(), when->time().minute(), when->time().second()));
        FUZZ_CHECK(again && *again == expected, text + QStringLiteral(" | ") + general);
    }
    dates::parseSessionDate(text);
    dates::format(QDateTime(QDate(2026, 3, 15), QTime(14, 5, 9)), text);

    try {
        const QString canonical = platform::db::dialect::parseDateText(text);
        FUZZ_CHECK(canonical.size() == 23, text + QStringLiteral(" | ") + canonical);
    } catch (const platform::db::dialect::TsqlError& e) {
        FUZZ_CHECK(e.error().native == 241 || e.error().native == 242, text + QStringLiteral(" | ") + e.error().description);
    }
}

// An amount written every way the program writes one reads back as that amount.
void amountRoundTrip(fuzz::Bytes& in)
{
    const Currency c = Currency::fromRaw(std::int64_t(in.u64()));
    const std::uint8_t how = in.byte();

    auto parsed = number::parseCurrency(c.toString());
    FUZZ_CHECK(parsed && *parsed == c, amount(c));
    parsed = number::parseCurrency(c.toFixed(4));
    FUZZ_CHECK(parsed && *parsed == c, c.toFixed(4) + QStringLiteral(" | ") + amount(c));
    FUZZ_CHECK(Variant(Variant(c).toString()).toCurrency() == c, amount(c));

    const int decimals = how % 6;
    try {
        const Currency rounded = c.roundHalfAwayFromZero(decimals);
        parsed = number::parseCurrency(c.toFixed(decimals));
        FUZZ_CHECK(parsed && *parsed == rounded, c.toFixed(decimals) + QStringLiteral(" | ") + amount(c));

        LocaleProfile profile = LocaleProfile::argentina();
        if (how & 0x40)
            std::swap(profile.decimalSeparator, profile.thousandsSeparator);
        const bool grouping = how & 0x80;
        const QString shown = profile.formatAmount(c, decimals, grouping, LocaleProfile::Rounding::HalfAwayFromZero);
        // One separator alone is read as the decimal point ("1.234" is 1,234 by the rule):
        // a whole amount with one group is the one text the rule cannot tell apart.
        const bool ambiguous = decimals == 0 && grouping && shown.count(profile.thousandsSeparator) == 1;
        if (!ambiguous) {
            parsed = number::parseCurrency(shown);
            FUZZ_CHECK(parsed && *parsed == rounded, shown + QStringLiteral(" | ") + amount(c));
        }
    } catch (const VbError& e) {
        FUZZ_CHECK(e.Number() == platform::vberr::Overflow, amount(c));   // rounding past the range
    }

    // Through double: exact while the amount has fewer significant bits than a double.
    if (c.raw() > -(std::int64_t(1) << 50) && c.raw() < (std::int64_t(1) << 50)) {
        FUZZ_CHECK(Currency::fromDouble(c.toDouble()) == c, amount(c));
        const auto d = number::parseDouble(c.toString());
        FUZZ_CHECK(d && *d == c.toDouble(), amount(c));
    }

    // Arithmetic raises overflow or division by zero, never anything undefined.
    const Currency other = Currency::fromRaw(std::int64_t(in.u64()));
    auto guarded = [&](auto f) {
        try {
            f();
        } catch (const VbError& e) {
            FUZZ_CHECK(e.Number() == platform::vberr::Overflow || e.Number() == platform::vberr::DivisionByZero,
                       amount(c) + QStringLiteral(" with ") + amount(other));
        }
    };
    guarded([&] { (void)(c + other); });
    guarded([&] { (void)(c - other); });
    guarded([&] { (void)(c * other); });
    guarded([&] { (void)(c / other); });
    guarded([&] { (void)(c * std::int64_t(other.raw() % 100000)); });
    guarded([&] { (void)(-c); });
    guarded([&] { (void)c.abs(); });
    guarded([&] { (void)c.floor(); });
    guarded([&] { (void)c.fix(); });
    guarded([&] { (void)c.toLong(); });
    guarded([&] { (void)c.roundHalfEven(how % 5); });
    guarded([&] { (void)Variant(c).toInt64(); });

    double x;
    const std::uint64_t bits = in.u64();
    std::memcpy(&x, &bits, sizeof x);
    guarded([&] { (void)Currency::fromDouble(x); });
    guarded([&] { (void)Variant(x).toCurrency(); });
    guarded([&] { (void)Variant(x).toInt64(); });
    if (std::isfinite(x)) {
        // Val reads back what CStr-like formatting writes.
        const QString t = QString::number(x, 'g', 17);
        FUZZ_CHECK(platform::vb::Val(t) == x, t);
    }
}

// A date written by CStr, as the session date and by Format patterns reads back.
void dateRoundTrip(fuzz::Bytes& in)
{
    const int year = 1 + int(in.u64() % 9999);
    const int month = 1 + in.byte() % 12;
    const int day = 1 + in.byte() % QDate(year, month, 1).daysInMonth();
    const std::uint8_t t = in.byte();
    const QTime time = (t & 1) ? QTime(0, 0) : QTime(in.byte() % 24, in.byte() % 60, in.byte() % 60);
    const QDateTime when(QDate(year, month, day), time);
    const QString shown = when.toString(Qt::ISODate);

    const QString general = dates::generalText(when);
    const auto again = dates::toDateTime(general);
    FUZZ_CHECK(again && *again == when, general + QStringLiteral(" | ") + shown);

    LocaleProfile profile = LocaleProfile::argentina();
    if (t & 2) {
        profile.dateSeparator = u'-';
        profile.shortDatePattern = QStringLiteral("dd/mm/yyyy");
    }
    const QString session = dates::sessionDateText(when.date(), profile);
    const auto read = dates::parseSessionDate(session, profile);
    FUZZ_CHECK(read && *read == when.date(), session + QStringLiteral(" | ") + shown);

    // Patterns the program formats with and reads back as dates.
    const LocaleProfile plain = LocaleProfile::argentina();
    for (const char* pattern : {"dd/mm/yyyy hh:nn:ss", "yyyymmdd hh:mm:ss", "d/m/yyyy h:nn:ss", "yyyy-mm-dd hh:nn:ss",
                                "yyyy-mm-ddThh:nn:ss"}) {
        const QString text = dates::format(when, QString::fromLatin1(pattern), plain);
        const auto back = dates::toDateTime(text);
        FUZZ_CHECK(back && *back == when, QString::fromLatin1(pattern) + QStringLiteral(" -> ") + text
                                              + QStringLiteral(" | ") + shown);
    }
    // Two-digit years read back inside the original's window.
    if (year >= dates::VbTwoDigitYearMax - 99 && year <= dates::VbTwoDigitYearMax) {
        const QString text = dates::format(when, QStringLiteral("dd/mm/yy hh:nn:ss"), plain);
        const auto back = dates::toDateTime(text);
        FUZZ_CHECK(back && *back == when, text + QStringLiteral(" | ") + shown);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    parseText(fuzz::text(data, size));
    fuzz::Bytes in(data, size);
    amountRoundTrip(in);
    dateRoundTrip(in);
    return 0;
}
