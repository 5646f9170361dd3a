// The joint reads answer as the single look-ups they stand for would, taken together: a
// wrong "none" or "each" would let a save skip a check without a trace.

#include "accounting/lectura_conjunta.h"
#include "common/sesion_comun.h"

namespace {

// Loads three accounts whose codes differ in blanks and letters, so that the joint reads are tried
// on the same loose matches as a single look-up.
class LecturaConjunta : public comuntest::SesionComun {
protected:
    LecturaConjunta()
    {
        for (const char* codigo : {"1101", " 2101 ", "GA5301"})
            ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('%1', 'Cuenta')")
                        .arg(QString::fromLatin1(codigo)));
    }
    // Makes one condition per code. The column is trimmed, so the stored " 2101 " answers to 2101,
    // and SQLTexto prepares the code for use between quotes, which O'Neil needs.
    static QStringList porCodigo(const QStringList& codigos)
    {
        QStringList r;
        for (const QString& c : codigos)
            r << QStringLiteral("LTRIM(RTRIM(CODIGO)) ='") + DB_Dll::SQLTexto(c) + u'\'';
        return r;
    }
};

TEST_F(LecturaConjunta, CadaCondicionCuentaComoSuLecturaSola)
{
    struct Caso {
        QStringList codigos;
        bool ninguna;
        bool todas;
    };
    // When some codes exist and others do not, both answers are false: "none" and "all" are not
    // opposites. The lower-case ga5301 must match the stored GA5301.
    const Caso casos[] = {
        {{QStringLiteral("1101")}, false, true},
        {{QStringLiteral("1101"), QStringLiteral("2101"), QStringLiteral("ga5301")}, false, true},
        {{QStringLiteral("1101"), QStringLiteral("9999"), QStringLiteral("2101")}, false, false},
        {{QStringLiteral("9999"), QStringLiteral("1101")}, false, false},
        {{QStringLiteral("9998"), QStringLiteral("9999")}, true, false},
        {{QStringLiteral("O'Neil"), QStringLiteral("1101")}, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigos.join(u',').toStdString());
        // An optional without a value equals neither true nor false, so a read that gave no answer
        // fails here too.
        EXPECT_EQ(ast::NingunaFila(gDB(), QStringLiteral("MA_CUENTAS"), porCodigo(c.codigos)), c.ninguna);
        EXPECT_EQ(ast::TodasConFila(gDB(), QStringLiteral("MA_CUENTAS"), porCodigo(c.codigos)), c.todas);
    }
}

TEST_F(LecturaConjunta, SinRespuestaSeguraNoContestaYNoDejaErrores)
{
    // Nothing to ask, a read that fails, an error already standing: the caller asks one by one.
    EXPECT_EQ(ast::NingunaFila(gDB(), QStringLiteral("MA_CUENTAS"), {}), std::nullopt);
    // An empty list gets no answer instead of a "yes, all of them" that nothing backs.
    EXPECT_EQ(ast::TodasConFila(gDB(), QStringLiteral("MA_CUENTAS"), {}), std::nullopt);
    EXPECT_EQ(ast::NingunaFila(gDB(), QStringLiteral("MA_CUENTAS"), {QStringLiteral("NOEXISTE = 1")}), std::nullopt);
    EXPECT_EQ(ast::TodasConFila(gDB(), QStringLiteral("NOEXISTE"), porCodigo({QStringLiteral("1101")})), std::nullopt);
    // The failed reads above must leave no error behind, or the caller would take it for one of
    // its own.
    EXPECT_EQ(gDB().gCnn.errors().Count(), 0);
    // Puts an error in place before asking. The read must then decline to answer and leave that
    // error for whoever has to handle it, hence the count of 1 afterwards.
    gDB().gCnn.errors().replace({platform::db::DbError{}});
    EXPECT_EQ(ast::NingunaFila(gDB(), QStringLiteral("MA_CUENTAS"), porCodigo({QStringLiteral("9999")})), std::nullopt);
    EXPECT_EQ(gDB().gCnn.errors().Count(), 1);
    gDB().gCnn.errors().Clear();
}

} // namespace
