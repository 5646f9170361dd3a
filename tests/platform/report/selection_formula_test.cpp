#include "platform/basic/error.h"
#include "platform/report/selection_formula.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <cctype>

using platform::report::SelectionFormula;

namespace {

const QStringList Tablas{QStringLiteral("MV_ASIENTOS"), QStringLiteral("V_MV_CPTE"), QStringLiteral("Aux_MV_CPte"),
                         QStringLiteral("V_MV_STOCK")};

QString valores(const platform::report::SqlCondition& c)
{
    QStringList out;
    for (const auto& v : c.values)
        out << (v.isNull() ? QStringLiteral("NULL") : v.isString() ? QStringLiteral("'") + v.toText() + u'\'' : v.toText());
    return out.join(QStringLiteral(" | "));
}

struct Caso {
    const char* formula;
    const char* sql;
    const char* valores;
};
// Names the case by its formula in the test list, letters and digits only.
void PrintTo(const Caso& c, std::ostream* os)
{
    for (const char* p = c.formula; *p; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class FormasDeLasLlamadas : public ::testing::TestWithParam<Caso> {};

TEST_P(FormasDeLasLlamadas, BecomeAConditionWithBoundValues)
{
    const Caso& c = GetParam();
    const auto sql = SelectionFormula::parse(QString::fromUtf8(c.formula), Tablas).toSql();
    EXPECT_EQ(sql.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(valores(sql), QString::fromUtf8(c.valores));
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormasDeLasLlamadas,
    ::testing::Values(
        // The entry printout's formula: quoted texts, an unquoted month, a field name with a blank.
        Caso{"{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
             "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'B' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
             "{MV_ASIENTOS.NUMERO ASIENTO} = 45",
             "((((((([MV_ASIENTOS].[PERIODO] = ?) AND ([MV_ASIENTOS].[TC] = ?)) AND ([MV_ASIENTOS].[SUCURSAL] = ?)) AND "
             "([MV_ASIENTOS].[NUMERO] = ?)) AND ([MV_ASIENTOS].[LETRA] = ?)) AND ([MV_ASIENTOS].[MES_OPERATIVO] = ?)) AND "
             "([MV_ASIENTOS].[NUMERO ASIENTO] = ?))",
             "'2024' | 'FC' | '0001' | '00000123' | 'B' | 3 | 45"},
        // A fragment that begins with a blank, joined by an AND followed by two blanks; table case differs.
        Caso{" {V_MV_CPTE.TC} = 'FC' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000200000150B' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 "
             "AND {Aux_MV_CPte.USUARIO} = 'CAJA01|cajero'",
             "(((([V_MV_CPTE].[TC] = ?) AND ([V_MV_CPTE].[IDCOMPROBANTE] = ?)) AND ([V_MV_CPTE].[IDCOMPLEMENTO] = ?)) AND "
             "([Aux_MV_CPte].[USUARIO] = ?))",
             "'FC' | '000200000150B' | 0 | 'CAJA01|cajero'"},
        // Lower-case keywords and table names, parentheses.
        Caso{"({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' )",
             "(([V_MV_CPTE].[tc] = ?) AND ([V_MV_CPTE].[IDCOMPROBANTE] = ?))", "'OT' | '000100000007X'"},
        // OR, NOT and precedence: AND binds tighter than OR.
        Caso{"{V_MV_STOCK.TC} = 'IR' OR NOT {V_MV_STOCK.TC} <> 'AJP' AND {V_MV_STOCK.IDCOMPROBANTE} >= '0001'",
             "(([V_MV_STOCK].[TC] = ?) OR ((NOT ([V_MV_STOCK].[TC] <> ?)) AND ([V_MV_STOCK].[IDCOMPROBANTE] >= ?)))",
             "'IR' | 'AJP' | '0001'"},
        // Numbers with decimals and signs, every comparison operator, a field against a field.
        Caso{"{V_MV_CPTE.TOTAL} > -1.5 and {V_MV_CPTE.TOTAL} <= 10 and {V_MV_CPTE.A} < {V_MV_CPTE.B}",
             "((([V_MV_CPTE].[TOTAL] > ?) AND ([V_MV_CPTE].[TOTAL] <= ?)) AND ([V_MV_CPTE].[A] < [V_MV_CPTE].[B]))",
             "-1.5 | 10"},
        // A missing value written as NULL means "has no value".
        Caso{"{MV_ASIENTOS.PERIODO} = NULL AND {MV_ASIENTOS.TC} <> NULL",
             "(([MV_ASIENTOS].[PERIODO] IS NULL) AND ([MV_ASIENTOS].[TC] IS NOT NULL))", ""},
        // A doubled quote is one quote of the value.
        Caso{"{Aux_MV_CPte.USUARIO} = 'O''Brien'", "([Aux_MV_CPte].[USUARIO] = ?)", "'O'Brien'"},
        // An injection attempt inside a quoted value stays one value.
        Caso{"{V_MV_CPTE.TC} = 'x'' OR 1=1; DROP TABLE MV_ASIENTOS; --'", "([V_MV_CPTE].[TC] = ?)",
             "'x' OR 1=1; DROP TABLE MV_ASIENTOS; --'"},
        // Empty and blank formulas select every row.
        Caso{"", "", ""}, Caso{"   ", "", ""}));

class FormulasRechazadas : public ::testing::TestWithParam<const char*> {};

TEST_P(FormulasRechazadas, RaiseAnErrorAndNeverChangeTheirMeaning)
{
    try {
        (void)SelectionFormula::parse(QString::fromUtf8(GetParam()), Tablas);
        FAIL() << "accepted: " << GetParam();
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::report::ErrorFormula);
        EXPECT_TRUE(e.Description().startsWith(QStringLiteral("Error en la fórmula de selección"))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulasRechazadas,
    ::testing::Values(
        "{MA_USUARIOS.PASSWORD} = 'x'",                            // a table the report does not declare
        "{V_MV_CPTE.TC} = 'x'; DELETE FROM MV_ASIENTOS",           // text after the value
        "{V_MV_CPTE.TC} = 'x' OR '1'='1'",                          // a comparison without a field
        "{V_MV_CPTE.TC} = 'sin cerrar",                             // unterminated literal
        "{V_MV_CPTE.TC = 'FC'",                                      // unterminated field
        "({V_MV_CPTE.TC} = 'FC'",                                    // unbalanced parenthesis
        "{V_MV_CPTE.TC] = 1} = 1",                                   // a name that would end the identifier
        "{V_MV_CPTE.TC} LIKE 'F%'",                                  // a construct the language lacks
        "{V_MV_CPTE.TC} = 'FC' AND",                                 // ends too soon
        "{TC} = 'FC'",                                               // a field without its table
        "{V_MV_CPTE.TOTAL} > NULL",                                  // NULL only with = and <>
        "{V_MV_CPTE.TC} = 'FC' -- comentario"));

TEST(CamposDeLaFormula, AreListedWithTheTableAsTheReportDeclaresIt)
{
    const auto f = SelectionFormula::parse(QStringLiteral("{mv_asientos.TC} = 'FC' AND {MV_ASIENTOS.NUMERO ASIENTO} = 4"), Tablas);
    const auto campos = f.fields();
    ASSERT_EQ(campos.size(), 2u);
    EXPECT_EQ(campos[0].table, QStringLiteral("MV_ASIENTOS"));
    EXPECT_EQ(campos[1].quoted(), QStringLiteral("[MV_ASIENTOS].[NUMERO ASIENTO]"));
}

} // namespace
