#pragma once
// Where a long UTF-16 text may hold one of a few ASCII words, told by the word's first two
// letters and looked at sixteen or thirty-two characters at a time. A save batch runs to
// tens of kilobytes and is searched for table names and key words on its way to the server;
// a first letter alone ("d", "c", "_") stops such a search at nearly every column name, the
// first two letters at almost none.

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PLATFORM_ASCII_AVX2 1
#endif

namespace platform::ascii {

// One opening: two ASCII characters as bit 5 set leaves them (a small letter for a letter of
// either case; "_" reads as 0x7F).
struct Par {
    char16_t primero;
    char16_t segundo;
};

constexpr char16_t conBit5(char16_t c) { return char16_t(c | 0x20); }

#if defined(PLATFORM_ASCII_AVX2)
namespace detalle {

// Whether the processor has AVX2 (asked once): the program is built for any x86-64.
inline bool conAvx2()
{
    static const bool hay = __builtin_cpu_supports("avx2");
    return hay;
}

// The places j to j+31 that hold an opening of recorrePares, one bit each: the thirty-three
// characters from j packed to bytes as its sixteen-wide step packs them (the packing works
// within each half of the register, and the quarters are put back in order).
template <int N>
__attribute__((target("avx2"), always_inline)) inline unsigned aperturas32(const char16_t* c, qsizetype j, const __m256i (&uno)[N],
                                                    const __m256i (&dos)[N], __m256i aparte, bool solo)
{
    const __m256i bit5 = _mm256_set1_epi8(0x20);
    const __m256i v = _mm256_permute4x64_epi64(
        _mm256_packus_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j + 16))),
        0xD8);
    const __m256i s = _mm256_or_si256(
        _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j + 1)),
                                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j + 17))),
                                 0xD8),
        bit5);
    const __m256i p = _mm256_or_si256(v, bit5);
    __m256i hay = solo ? _mm256_cmpeq_epi8(v, aparte) : _mm256_setzero_si256();
    for (int k = 0; k < N; ++k)
        hay = _mm256_or_si256(hay, _mm256_and_si256(_mm256_cmpeq_epi8(p, uno[k]), _mm256_cmpeq_epi8(s, dos[k])));
    return unsigned(_mm256_movemask_epi8(hay));
}

// The search of recorrePares thirty-two characters at a time, up to the text's last character.
// Moves i to what it left; true when mira stopped.
template <int N, typename Mira>
__attribute__((target("avx2"))) bool recorre32(const char16_t* c, qsizetype n, qsizetype& i, const Par (&pares)[N],
                                               char16_t solo, Mira& mira)
{
    if (n - i < 33)
        return false;
    __m256i uno[N], dos[N];
    for (int k = 0; k < N; ++k) {
        uno[k] = _mm256_set1_epi8(char(pares[k].primero));
        dos[k] = _mm256_set1_epi8(char(pares[k].segundo));
    }
    const __m256i aparte = _mm256_set1_epi8(char(solo));
    for (; i + 33 <= n; i += 32)
        for (unsigned m = aperturas32(c, i, uno, dos, aparte, solo != 0); m; m &= m - 1)
            if (mira(i + __builtin_ctz(m)))
                return true;
    // What is left but the last character is read as the text's last whole block, without the
    // places read already: the remainder of each text costs one block, not a walk.
    if (i < n - 1) {
        const qsizetype j = n - 33;
        const unsigned leidos = (1u << (i - j)) - 1;   // i - j is 1 to 31
        i = n - 1;
        for (unsigned m = aperturas32(c, j, uno, dos, aparte, solo != 0) & ~leidos; m; m &= m - 1)
            if (mira(j + __builtin_ctz(m)))
                return true;
    }
    return false;
}

} // namespace detalle
#endif

// Calls mira(i) at every i, in order from desde, where characters i and i+1 with bit 5 set
// are one of the pares, or where character i is solo (when not 0). It may call it at other
// places too, never skips one: mira checks the word itself, and returns true to stop.
// Setting bit 5 turns no code unit beyond ASCII into an ASCII one, so nothing beyond ASCII
// is ever taken for one of the words' letters.
template <int N, typename Mira>
void recorrePares(const char16_t* c, qsizetype n, qsizetype desde, const Par (&pares)[N], char16_t solo, Mira mira)
{
    qsizetype i = desde < 0 ? 0 : desde;
#if defined(PLATFORM_ASCII_AVX2)
    if (n - i >= 33 && detalle::conAvx2() && detalle::recorre32(c, n, i, pares, solo, mira))
        return;
#endif
#if defined(__SSE2__)
    const __m128i bit5 = _mm_set1_epi16(0x20);
    __m128i uno[N], dos[N];
    for (int k = 0; k < N; ++k) {
        uno[k] = _mm_set1_epi16(short(pares[k].primero));
        dos[k] = _mm_set1_epi16(short(pares[k].segundo));
    }
    const __m128i aparte = _mm_set1_epi16(short(solo));
    // Sixteen characters at a time as bytes: packing keeps a character of one byte as it is and
    // turns a wider one into 0x00 or 0xFF, neither of them (bit 5 set or not) a letter, an
    // underscore or the solo character, so no opening is lost and none is made up.
    {
        const __m128i bit5b = _mm_set1_epi8(0x20);
        __m128i uno8[N], dos8[N];
        for (int k = 0; k < N; ++k) {
            uno8[k] = _mm_set1_epi8(char(pares[k].primero));
            dos8[k] = _mm_set1_epi8(char(pares[k].segundo));
        }
        const __m128i aparte8 = _mm_set1_epi8(char(solo));
        for (; i + 17 <= n; i += 16) {
            const __m128i v = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 8)));
            const __m128i p = _mm_or_si128(v, bit5b);
            const __m128i s = _mm_or_si128(
                _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 1)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 9))),
                bit5b);
            __m128i hay = solo ? _mm_cmpeq_epi8(v, aparte8) : _mm_setzero_si128();
            for (int k = 0; k < N; ++k)
                hay = _mm_or_si128(hay, _mm_and_si128(_mm_cmpeq_epi8(p, uno8[k]), _mm_cmpeq_epi8(s, dos8[k])));
            unsigned mascara = unsigned(_mm_movemask_epi8(hay));
            while (mascara) {
                if (mira(i + __builtin_ctz(mascara)))
                    return;
                mascara &= mascara - 1;
            }
        }
    }
    for (; i + 9 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const __m128i p = _mm_or_si128(v, bit5);
        const __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i + 1)), bit5);
        __m128i hay = solo ? _mm_cmpeq_epi16(v, aparte) : _mm_setzero_si128();
        for (int k = 0; k < N; ++k)
            hay = _mm_or_si128(hay, _mm_and_si128(_mm_cmpeq_epi16(p, uno[k]), _mm_cmpeq_epi16(s, dos[k])));
        int mascara = _mm_movemask_epi8(hay);
        while (mascara) {
            const int bit = __builtin_ctz(unsigned(mascara));
            if (mira(i + bit / 2))
                return;
            mascara &= ~(3 << bit);
        }
    }
#endif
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
