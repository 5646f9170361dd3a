#pragma once
// Where a long UTF-16 text may hold one of a few ASCII words, told by the word's first two
// letters. A save batch runs to tens of kilobytes and is searched for table names and key
// words on its way to the server; Qt's case-insensitive search folds every character of it
// through its tables (a sixth more instructions from F2 to the next voucher), a first letter
// alone ("d", "c", "_") stops such a search at nearly every column name, the first two
// letters at almost none.

#include <QtGlobal>

namespace platform::ascii {

// One opening: two ASCII characters as bit 5 set leaves them (a small letter for a letter of
// either case; "_" reads as 0x7F).
struct Par {
    char16_t primero;
    char16_t segundo;
};

constexpr char16_t conBit5(char16_t c) { return char16_t(c | 0x20); }

template <int N, typename Mira>
void recorrePares(const char16_t* c, qsizetype n, qsizetype desde, const Par (&pares)[N], char16_t solo, Mira mira)
{
    qsizetype i = desde < 0 ? 0 : desde;
    for (; i < n; ++i) {
        bool es = solo && c[i] == solo;
        const char16_t s = i + 1 < n ? conBit5(c[i + 1]) : 0;
        for (int k = 0; k < N && !es; ++k)
            es = conBit5(c[i]) == pares[k].primero && s == pares[k].segundo;
        if (es && mira(i))
            return;
    }
}

} // namespace platform::ascii
