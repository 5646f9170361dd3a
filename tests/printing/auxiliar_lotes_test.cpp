// The lots a staged line prints: every list of lots and quantities gives the
// lots the general rule picks (a quantity read above zero), whatever the shape
// of the lists, the blanks, the bars or the serial-lot separator.

#include "auxiliar_fixture.h"

#include "common/cuentas_medio_pago.h"
#include "platform/corvprint2/utiles.h"

#include <gtest/gtest.h>

#include <random>

namespace auxiliartest {
namespace {

using ModGlobal::SeparadorSerieLote;

class LotesDeLinea : public Auxiliar {};

// The rule written out from the list splitting the count is defined by.
QString esperado(QString lotes, const QString& cantidades)
{
    lotes.remove(SeparadorSerieLote);
    QStringList l, q;
    ModGlobal::Cuenta_Series_Y_Lotes(Session::actual(), lotes, l);
    if (cantidades.isEmpty())
        return QString();
    ModGlobal::Cuenta_Series_Y_Lotes(Session::actual(), cantidades, q);
    QString r;
    for (qsizetype i = 0; i < l.size() && i < q.size(); ++i)
        if (Session::actual().gObjUtil().ValorMoneda(q[i]) > platform::Currency())
            r += l[i] + u' ';
    return r;
}

QString azar(std::mt19937& g, const QString& letras, int largoMaximo)
{
    std::uniform_int_distribution<int> largo(0, largoMaximo);
    std::uniform_int_distribution<qsizetype> letra(0, letras.size() - 1);
    QString t;
    for (int n = largo(g); n > 0; --n)
        t += letras.at(letra(g));
    return t;
}

TEST_F(LotesDeLinea, AnyListCountsAsTheGeneralRule)
{
    std::mt19937 g(20261214);
    const QString letrasLote = QStringLiteral("|| LA1") + SeparadorSerieLote;
    const QString letrasCantidad = QStringLiteral("|| 0129x");
    for (int i = 0; i < 4000; ++i) {
        const QString lotes = azar(g, letrasLote, 12);
        const QString cantidades = azar(g, letrasCantidad, 12);
        QString lista = lotes;
        const QString texto = ModGlobal::Cuenta_Series_Lotes(Session::actual(), lista, cantidades);
        QString sinSeparador = lotes;
        sinSeparador.remove(SeparadorSerieLote);
        ASSERT_EQ(texto, esperado(lotes, cantidades)) << "[" << lotes.toStdString() << "] [" << cantidades.toStdString() << "]";
        ASSERT_EQ(lista, sinSeparador);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

// Lists made only of bars still count one empty lot per bar, as the general
// split gives them.
TEST_F(LotesDeLinea, ListsOfBarsAloneCountAsTheGeneralRule)
{
    const QStringList lotes{QStringLiteral("||"), QStringLiteral(" || "), QStringLiteral("|"), QStringLiteral("| |"),
                            QStringLiteral("|||"), QStringLiteral("L1||"), QStringLiteral("||L2")};
    const QStringList cantidades{QStringLiteral("1|1|1"), QStringLiteral("|1|1"), QStringLiteral("||"),
                                 QStringLiteral("2")};
    for (const QString& l : lotes) {
        for (const QString& c : cantidades) {
            QString lista = l;
            EXPECT_EQ(ModGlobal::Cuenta_Series_Lotes(Session::actual(), lista, c), esperado(l, c))
                << "[" << l.toStdString() << "] [" << c.toStdString() << "]";
        }
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
} // namespace auxiliartest
