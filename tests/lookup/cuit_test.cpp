/*
 * Checks the validation of CUIT numbers and the document types that call for it. The check digit
 * test works on the text alone and needs no session, while the type functions read
 * TA_TIPODOCUMENTO, which each test fills with the rows it needs. ValidaCUIT joins the two: the
 * type decides whether the number is checked, accepted unseen or refused.
 */
#include "common/sesion_comun.h"
#include "lookup/cuit.h"

namespace {

using namespace comuntest;

// The tests count on the type table starting without rows, since one of them expects an empty
// answer before its first insert.
class DocumentosCuit : public SesionComun {
protected:
    void tipo(const QString& codigo, const QString& descripcion)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(codigo), DB_Dll::SQLValue(descripcion)));
    }
};

TEST(CuitValido, ElevenDigitsWithTheRightCheckDigit)
{
    struct Caso {
        const char* numero;
        bool valido;
    };
    // The digits are multiplied by 5 4 3 2 7 6 5 4 3 2 1 and the sum must be a multiple of 11. For
    // 20111111112 that is 10 + 0 + 3 + 2 + 7 + 6 + 5 + 4 + 3 + 2 + 2 = 44. Dashes, dots, slashes
    // and blanks are dropped first, but a letter is not: it makes the number invalid. Eleven zeros
    // add up to 0 and so pass.
    const Caso casos[] = {
        {"12-34567890-3", true},     // 198 = 18 x 11
        {"12345678903", true},
        {"12 34567890 3", true},
        {"12.34567890.3", true},
        {"12/34567890/3", true},
        {" 12-34567890-3 ", true},
        {"20-11111111-2", true},
        {"12-34567890-4", false},    // 199: remainder 1
        {"1234567890", false},       // ten digits
        {"0000000000", false},       // ten digits whose sum is a multiple of 11
        {"00000000000", true},
        {"1234567890300", false},    // thirteen digits: the unweighted tail no longer passes
        {"A12345678903", false},     // a letter no longer passes unweighted
        {"1234567890A", false},
        {"", false},
        {"---", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModGlobal::CuitValido(QString::fromLatin1(c.numero)), c.valido) << c.numero;
}

TEST_F(DocumentosCuit, TypesAreKnownByDescriptionIgnoringCaseAndBlanks)
{
    tipo(QStringLiteral("1"), QStringLiteral("Cuit"));
    // CUIL counts as a CUIT type here. Blanks around the description, dots and letter case make no
    // difference, and type 4 shows that the last dot may be missing.
    tipo(QStringLiteral("2"), QStringLiteral("  c.u.i.l.  "));
    tipo(QStringLiteral("3"), QStringLiteral("DNI"));
    tipo(QStringLiteral("4"), QStringLiteral("C.U.I.T"));
    EXPECT_TRUE(ModGlobal::EsTipoDocumentoCUIT(*sesion, QStringLiteral("1")));
    EXPECT_TRUE(ModGlobal::EsTipoDocumentoCUIT(*sesion, QStringLiteral(" 2 ")));
    EXPECT_TRUE(ModGlobal::EsTipoDocumentoCUIT(*sesion, QStringLiteral("4")));
    EXPECT_FALSE(ModGlobal::EsTipoDocumentoCUIT(*sesion, QStringLiteral("3")));
    EXPECT_FALSE(ModGlobal::EsTipoDocumentoCUIT(*sesion, QStringLiteral("9")));
}

TEST_F(DocumentosCuit, ObtieneCodigoCUITSkipsCuilRowsAndIsEmptyWithoutACuitRow)
{
    EXPECT_EQ(ModGlobal::ObtieneCodigoCUIT(*sesion), QString());
    // Unlike the type test above, this search must pass over CUIL, even when its row comes first.
    tipo(QStringLiteral("  2"), QStringLiteral("CUIL"));
    tipo(QStringLiteral("3"), QStringLiteral("DNI"));
    EXPECT_EQ(ModGlobal::ObtieneCodigoCUIT(*sesion), QString());
    tipo(QStringLiteral("  4"), QStringLiteral("c.u.i.t."));
    // The code is stored padded and comes back trimmed.
    EXPECT_EQ(ModGlobal::ObtieneCodigoCUIT(*sesion), QStringLiteral("4"));
}

TEST_F(DocumentosCuit, ValidaCUITChecksCuitTypesAcceptsOtherTypesAndRefusesUnknownTypes)
{
    tipo(QStringLiteral("1"), QStringLiteral("CUIT"));
    tipo(QStringLiteral("2"), QStringLiteral("CUIL"));
    tipo(QStringLiteral("3"), QStringLiteral("DNI"));
    struct Caso {
        const char* numero;
        const char* tipo;
        bool valido;
    };
    // The type is what matters first. Under DNI any text passes, while an unknown or empty type
    // refuses even a number whose check digit is right. An empty number under CUIT fails because
    // it does not have eleven digits.
    const Caso casos[] = {
        {"12-34567890-3", "1", true},
        {"12-34567890-4", "1", false},
        {"12-34567890-3", "2", true},
        {"", "1", false},
        {"12345678", "3", true},        // a DNI is not checked
        {"cualquier cosa", "3", true},
        {"12-34567890-3", "9", false},  // no such type: nothing is accepted
        {"12345678", "", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModGlobal::ValidaCUIT(*sesion, QString::fromLatin1(c.numero), QString::fromLatin1(c.tipo)), c.valido)
            << c.numero << " / " << c.tipo;
}

} // namespace
