/*
 * Turns a text into Code 39 bars and spaces in two stages: the table gives each character's wide
 * and narrow elements, and the module form widens those elements into runs of 1 and 0. One
 * character without a pattern empties the whole result of both stages.
 */
#include "platform/report/code39.h"

namespace platform::report {

namespace {

// Each character's nine elements, bar first; 1 marks a wide element.
struct PatronCode39 {
    char c;
    const char* anchos;
};

constexpr PatronCode39 kPatronesCode39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

const char* patronCode39(QChar c)
{
    const QChar u = c.toUpper();
    for (const auto& p : kPatronesCode39)
        if (u == QLatin1Char(p.c))
            return p.anchos;
    return nullptr;
}

} // namespace

QString code39Elements(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* p = patronCode39(text.at(i));
        if (!p)
            return {};
        // The gap goes in before each character but the first, so none trails the last.
        if (i > 0)
            out += u'n';
        for (int e = 0; e < 9; ++e)
            out += p[e] == '1' ? u'w' : u'n';
    }
    return out;
}

QString code39Modules(const QString& text, int ratio)
{
    const QString elementos = code39Elements(text);
    QString out;
    // Elements alternate bar and space from the first; each character's gap is
    // a space, which keeps the alternation since every character has nine.
    for (qsizetype i = 0; i < elementos.size(); ++i) {
        // With ratio 2, "*" gives nwnnwnwnn and so 100101101101: three wide and six narrow
        // elements, 12 modules. The gap after it is element 9, an odd index and thus a space, and
        // the next character starts at 10 with a bar.
        const QChar m = i % 2 == 0 ? u'1' : u'0';
        out += QString(elementos.at(i) == u'w' ? ratio : 1, m);
    }
    return out;
}

} // namespace platform::report
