#pragma once
// Equality without regard to case, as QStringView::compare(Qt::CaseInsensitive) == 0 says,
// with ASCII letters folded in place: names and codes are nearly always ASCII, and Qt's
// folding of every character cost more than the comparison itself.

#include <QStringView>

namespace platform::ascii {

// Texts of the same length only: the caller knows texts of another length are not equal
// (every character is folded on its own, within its plane). Once a character beyond ASCII
// differs, Qt's folding decides for the whole texts: a few fold onto ASCII letters (the
// Kelvin sign, the long s), and a surrogate pair folds only whole.
inline bool igualSinCaso(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (b.size() != n)
        return false;
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i], d = y[i];
        if (c == d)
            continue;
        if ((c | d) >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (d >= u'A' && d <= u'Z')
            d = char16_t(d + (u'a' - u'A'));
        if (c != d)
            return false;
    }
    return true;
}

} // namespace platform::ascii
