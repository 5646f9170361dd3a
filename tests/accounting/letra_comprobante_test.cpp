/*
 * Runs pairs of shop and customer conditions through ObtieneLetraComprobante and compares the
 * letter.
 */
#include "accounting/letra_comprobante.h"

#include <gtest/gtest.h>

namespace {

struct CasoLetra {
    const char* empresa;
    const char* cliente;
    const char* letra;
};

TEST(LetraComprobante, FromShopAndCustomerConditions)
{
    // With shop 1, customer numbers up to 2 give A and 3 to 5 give B; the other shop values give
    // C, even for customer 1.
    const CasoLetra casos[] = {
        {"1", "1", "A"},
        {"1", "2", "A"},
        {"1", "3", "B"},
        {"1", "5", "B"},
        {"1", "", "A"},           // no number reads as 0
        {"1", "XX", "A"},
        {"1", "4 - Exento", "B"}, // only the leading number counts
        {"2", "1", "C"},
        {"6", "1", "C"},
        {"", "1", "C"},
        {" 1", "3", "B"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ast::ObtieneLetraComprobante(c.empresa, c.cliente), QString(c.letra))
            << c.empresa << " / " << c.cliente;
}

} // namespace
