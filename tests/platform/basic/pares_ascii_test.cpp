// The two-letter openings are found wherever they fall: at the edge of a block of eight
// characters or across two, at the very end, in any case, and never in letters beyond ASCII.
#include "platform/basic/pares_ascii.h"
#include "support/azar.h"

#include <QString>
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

using platform::ascii::Par;
using platform::ascii::recorrePares;

namespace {

std::vector<qsizetype> hallados(const QString& t, qsizetype desde = 0)
{
    static constexpr Par pares[] = {{u'd', u'r'}, {0x7F, u'a'}};
    std::vector<qsizetype> v;
    recorrePares(reinterpret_cast<const char16_t*>(t.constData()), t.size(), desde, pares, u'@', [&](qsizetype i) {
        const QString dos = t.mid(i, 2).toLower();
        if (t[i] == u'@' || dos == QLatin1String("dr") || dos == QLatin1String("_a"))
            v.push_back(i);
        return false;
    });
    return v;
}

} // namespace

TEST(ParesAscii, EachOpeningIsFoundAnywhereInTheText)
{
    for (int largo = 2; largo < 40; ++largo)
        for (int en = 0; en + 2 <= largo; ++en)
            for (const char* apertura : {"dr", "DR", "dR", "_a", "_A", "@x"}) {
                QString t(largo, u'x');
                t.replace(en, 2, QLatin1String(apertura));
                EXPECT_EQ(hallados(t), std::vector<qsizetype>{en}) << largo << " " << en << " " << apertura;
                if (en > 0)
                    EXPECT_TRUE(hallados(t, en + 1).empty()) << largo << " " << en << " " << apertura;
            }
}

TEST(ParesAscii, ConsecutiveOpeningsAreAllFound)
{
    for (int largo = 4; largo < 40; ++largo)
        for (int en = 0; en + 4 <= largo; ++en) {
            QString t(largo, u'x');
            t.replace(en, 4, QLatin1String("dR_a"));
            EXPECT_EQ(hallados(t), (std::vector<qsizetype>{en, en + 2})) << largo << " " << en;
            t = QString(largo, u'x');
            t.replace(en, 3, QLatin1String("@@@"));
            EXPECT_EQ(hallados(t), (std::vector<qsizetype>{en, en + 1, en + 2})) << largo << " " << en;
        }
}

TEST(ParesAscii, NothingBeyondAsciiOrByHalvesIsTakenForAnOpening)
{
    const QString casos[] = {
        QStringLiteral("ÐR dŔ D\u0152 \u0164R d"),      // letters beyond ASCII whose low byte looks like one
        QStringLiteral("xxxxxxxxxxxxxxd"),             // the first letter alone at the end
        QStringLiteral("xxxxxxx_ xxxxxxxx\u007Fb"),    // the underscore with another letter
        QString(),
    };
    for (const QString& t : casos)
        EXPECT_TRUE(hallados(t).empty()) << t.toStdString();
    // Stopping at the first one leaves the rest unread.
    const QString dos = QStringLiteral("xxdrxxxxxxxxxxxxxxxdrxx");
    int llamadas = 0;
    static constexpr Par dr[] = {{u'd', u'r'}};
    recorrePares(reinterpret_cast<const char16_t*>(dos.constData()), dos.size(), 0, dr, 0, [&](qsizetype) {
        ++llamadas;
        return true;
    });
    EXPECT_EQ(llamadas, 1);
}

// Against a plain reading of every place, on texts of openings, near-misses and characters of
// every width (one byte beyond ASCII, two bytes, and those that read as negative numbers),
// placed at every distance from the blocks the search reads at once (8, 16 and 32 wide).
TEST(ParesAscii, FindsTheSameAsReadingCharacterByCharacter)
{
    const QString piezas[] = {
        QStringLiteral("dr"), QStringLiteral("DR"), QStringLiteral("_a"), QStringLiteral("_A"), QStringLiteral("@"),
        QStringLiteral("d"), QStringLiteral("r"), QStringLiteral("_"), QStringLiteral("x"), QStringLiteral("xxxxxxx"),
        QStringLiteral("\u00C4R"), QStringLiteral("d\u0152"), QStringLiteral("\uFF24R"), QStringLiteral("d\uFF32"),
        QStringLiteral("\u0164"), QStringLiteral("\uFFFF"), QStringLiteral("\u0040"), QStringLiteral("\u0100"),
        QStringLiteral("\u00FF"), QStringLiteral("\u8000"), QStringLiteral("\u7FFF"), QStringLiteral("\u00DF"),
    };
    const auto esApertura = [](const QString& t, qsizetype i) {
        if (t[i] == u'@')
            return true;
        if (i + 1 >= t.size())
            return false;
        const char16_t a = t[i].unicode() | 0x20, b = t[i + 1].unicode() | 0x20;
        return (a == u'd' && b == u'r') || (a == 0x7F && b == u'a');
    };
    pdv::test::Azar azar(12345);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        const QString t = azar.texto(piezas, 40);
        const qsizetype desde = t.isEmpty() ? 0 : qsizetype(azar(std::uint32_t(t.size())));
        std::vector<qsizetype> esperado;
        for (qsizetype i = desde; i < t.size(); ++i)
            if (esApertura(t, i))
                esperado.push_back(i);
        std::vector<qsizetype> visto;
        static constexpr Par pares[] = {{u'd', u'r'}, {0x7F, u'a'}};
        recorrePares(reinterpret_cast<const char16_t*>(t.constData()), t.size(), desde, pares, u'@', [&](qsizetype i) {
            EXPECT_TRUE(visto.empty() || i > visto.back()) << "fuera de orden en " << i;
            if (esApertura(t, i))
                visto.push_back(i);
            return false;
        });
        EXPECT_EQ(visto, esperado) << vuelta;
    }
}
