// The one reader of SQL value lists: what a list of keys, a VALUES list and a
// batch's INSERT read back into, whatever quotes and parentheses they hold.

#include "platform/db/lista_sql.h"

#include <gtest/gtest.h>

namespace sql = platform::db::sql;

namespace {

struct CasoLista {
    const char* texto;
    std::vector<const char*> fuentes;      // each item as written
    std::vector<const char*> literales;    // each item's literal value, "-" when it is not one literal
};

TEST(ListaSql, ReadsEachItemAsTheDatabaseReadsIt)
{
    const CasoLista casos[] = {
        {"'A', 'B'", {"'A'", "'B'"}, {"A", "B"}},
        {"'1, dos', 3", {"'1, dos'", "3"}, {"1, dos", "-"}},                    // a comma in quotes stays
        {"'O''Brien', 'x'", {"'O''Brien'", "'x'"}, {"O'Brien", "x"}},           // a doubled quote is one
        {"N'Año', 'b'", {"N'Año'", "'b'"}, {"Año", "b"}},                        // N'' is a literal
        {"ISNULL(a, 0), 'x,y'", {"ISNULL(a, 0)", "'x,y'"}, {"-", "x,y"}},        // commas in parentheses stay
        {"  12 ,  0001-00000042  ", {"12", "0001-00000042"}, {"-", "-"}},       // blanks around an item go
        {"'  con blancos  '", {"'  con blancos  '"}, {"  con blancos  "}},       // blanks inside quotes stay
        {"'a',,'b'", {"'a'", "", "'b'"}, {"a", "-", "b"}},                       // an empty item is kept empty
        {"'', ''''", {"''", "''''"}, {"", "'"}},
        {"'a' 'b'", {"'a' 'b'"}, {"-"}},                                         // two literals are no one literal
    };
    for (const CasoLista& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto items = sql::listaDeValores(QString::fromUtf8(c.texto));
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), c.fuentes.size());
        for (std::size_t i = 0; i < items->size(); ++i) {
            EXPECT_EQ((*items)[i].fuente, QString::fromUtf8(c.fuentes[i]));
            if (QString::fromUtf8(c.literales[i]) == QStringLiteral("-"))
                EXPECT_FALSE((*items)[i].literal);
            else
                EXPECT_EQ((*items)[i].literal.value_or(QStringLiteral("<ninguno>")), QString::fromUtf8(c.literales[i]));
        }
    }
}

TEST(ListaSql, AListThatCannotBeReadGivesNoItems)
{
    for (const char* texto : {"'a', 'abierta, b", "'a', (1, 2", "1), 2", "'a', b?"}) {
        SCOPED_TRACE(texto);
        EXPECT_FALSE(sql::listaDeValores(QString::fromUtf8(texto)));
    }
}

TEST(ListaSql, ReadsTheListsOfAnInsert)
{
    const QString t = QStringLiteral("INSERT INTO MV_ASIENTOS ([Debe-Haber], Cuenta, Importe, Obs) "
                                     "VALUES (N'D', '1.1.01', CONVERT(money, '12,50'), NULL) ; SELECT 1");
    const auto k = sql::piezas(t);
    ASSERT_TRUE(k);
    std::size_t i = 0;
    while (!(*k)[i].esSimbolo(u'('))
        ++i;
    std::vector<sql::Valor> columnas;
    std::vector<sql::Valor> valores;
    ASSERT_TRUE(sql::listaEntreParentesis(t, *k, i, columnas));
    ASSERT_TRUE((*k)[i].esPalabra("VALUES"));
    ++i;
    ASSERT_TRUE(sql::listaEntreParentesis(t, *k, i, valores));
    EXPECT_TRUE((*k)[i].esSimbolo(u';'));   // past the list's ")"

    ASSERT_EQ(columnas.size(), 4u);
    EXPECT_EQ(columnas[0].nombre.value_or(QString()), QStringLiteral("Debe-Haber"));
    EXPECT_EQ(columnas[1].nombre.value_or(QString()), QStringLiteral("Cuenta"));
    ASSERT_EQ(valores.size(), 4u);
    EXPECT_EQ(valores[0].literal.value_or(QString()), QStringLiteral("D"));
    EXPECT_EQ(valores[1].literal.value_or(QString()), QStringLiteral("1.1.01"));
    EXPECT_EQ(valores[2].fuente, QStringLiteral("CONVERT(money, '12,50')"));
    EXPECT_TRUE(valores[3].nulo);

    std::size_t sinLista = 0;
    EXPECT_FALSE(sql::listaEntreParentesis(t, *k, sinLista, columnas));   // "INSERT" is no "("
}

} // namespace
