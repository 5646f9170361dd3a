#include "accounting/control_numeros.h"
#include "accounting/numeracion_comun.h"
#include "accounting/talonarios.h"
#include "platform/basic/vbstrings.h"
#include "numeracion_fixture.h"

using namespace numeraciontest;
using comuntest::contains;
namespace mr = platform::ui::mr;

namespace {

class Talonarios : public Numeracion {
protected:
    struct Propuesta {
        bool ok = false;
        QString sucursal, numero, letra, hasta;
        bool modifica = false;
    };
    Propuesta propone(const QString& tc, const QString& sucursal = {}, const QString& letra = {},
                      const QString& unidad = {}, const QString& fecha = {})
    {
        Propuesta p;
        p.sucursal = sucursal;
        p.letra = letra;
        p.ok = ast::Obtener_Nro_Comprobante_Contable(*sesion, tc, p.sucursal, p.numero, p.letra, p.modifica, fecha, unidad, p.hasta);
        return p;
    }
    void usuario(const QString& sucot, const QString& letot)
    {
        ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET sucot = '%1', letot = '%2' WHERE NOMBRE = 'CAJERO_N2'").arg(sucot, letot));
    }
};

TEST_F(Talonarios, TheBookIsChosenByUserAndLetter)
{
    libro("FC", 1, "AB", {{"A", 1, 1, 500, "10"}, {"B", 1, 1, 500, "20"}});
    libro("FC", 2, "AB", {{"A", 2, 1, 500, "30"}, {"B", 2, 1, 500, "40"}});

    struct Caso {
        const char* sucot;
        const char* letot;
        const char* sucursal;
        const char* letra;
        const char* esperado;   // branch|number|letter|book
    };
    const Caso casos[] = {
        {"0002", "B", "", "", "0002|00000040|B|2"},    // the user's branch and letter
        {"0000", "", "", "A", "0001|00000010|A|1"},    // "0000" is no branch
        {"", "", "*0002", "B", "0002|00000040|B|2"},   // a branch asked for with "*"
        {"", "", "", "*B", "0001|00000020|B|1"},       // a letter asked for with "*"
    };
    for (const Caso& c : casos) {
        usuario(c.sucot, c.letot);
        ast::gTalonario = 0;
        const Propuesta p = propone("FC", c.sucursal, c.letra);
        SCOPED_TRACE(c.esperado);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(QStringList({p.sucursal, p.numero, p.letra, QString::number(ast::gTalonario)}).join(u'|'),
                  QString(c.esperado));
        EXPECT_EQ(p.hasta, QStringLiteral("00000500"));
        EXPECT_TRUE(p.modifica);   // an empty flag reads as yes
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Talonarios, ABranchWithoutABookOfItsOwnGetsNoProposalForInvoices)
{
    // "0009" filters nothing (no book of that branch), and then every book of another
    // branch is skipped for "FC": there is no proposal, and the operator is told.
    libro("FC", 1, "A", {{"A", 1, 1, 500, "10"}});
    usuario("0009", "");
    dialogos().expectMsgBox(contains(ast::MsgConfigurarNumeracion), mr::OK);
    EXPECT_FALSE(propone("FC").ok);
    // A type without branch fit ("NP") takes the book.
    libro("NP", 1, "A", {{"A", 1, 1, 500, "10"}});
    const Propuesta p = propone("NP", "0009", "A");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.sucursal, QStringLiteral("0001"));
}

TEST_F(Talonarios, TheLetterIsFittedToTheBookExceptInWorkOrders)
{
    libro("ND", 1, "B", {{"B", 1, 1, 500, "7"}, {"A", 1, 1, 500, "3"}});
    libro("OT", 1, "B", {{"B", 1, 1, 500, "7"}, {"A", 1, 1, 500, "3"}});
    Propuesta p = propone("ND", "0001", "A");
    EXPECT_EQ(p.letra, QStringLiteral("B"));
    EXPECT_EQ(p.numero, QStringLiteral("00000007"));
    p = propone("OT", "0001", "A");
    EXPECT_EQ(p.letra, QStringLiteral("A"));
    EXPECT_EQ(p.numero, QStringLiteral("00000003"));
}

TEST_F(Talonarios, AnExhaustedBookGivesWayToTheNextWithoutWarning)
{
    libro("NC", 1, "A", {{"A", 1, 1, 500, "500"}});
    libro("NC", 2, "A", {{"A", 1, 501, 900, "0"}});
    const Propuesta p = propone("NC", "0001", "A");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.numero, QStringLiteral("00000001"));   // a next number of 0 proposes the first
    EXPECT_EQ(ast::gTalonario, 2);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Talonarios, AllBooksExhaustedWarnOnceAndGiveNoNumber)
{
    libro("NC", 1, "A", {{"A", 1, 1, 500, "500"}});
    libro("NC", 2, "A", {{"A", 1, 501, 900, "901"}});
    dialogos().expectMsgBox(
        "Todos los talonarios del comprobante NC se encuentran utilizados, debe dar de alta un nuevo talonario para "
        "el comprobante NC",
        mr::OK);
    const Propuesta p = propone("NC", "0001", "A");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.numero, QString());
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

TEST_F(Talonarios, WithoutABookThereIsNoPlausibleProposal)
{
    // Not "1", "1", "X": the save stops with the configuration message.
    dialogos().expectMsgBox(contains(ast::MsgConfigurarNumeracion), mr::OK);
    const Propuesta p = propone("PR", {}, {});
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.numero, QStringLiteral("1"));
}

TEST_F(Talonarios, ALetterThatIsNoBookLetterNamesNoColumns)
{
    libro("PR", 1, "Z", {{"A", 1, 1, 500, "5"}});
    dialogos().expectMsgBox(ast::MsgLetraInvalida, mr::OK);
    EXPECT_FALSE(propone("PR", {}, "A").ok);
    EXPECT_FALSE(ast::EsLetraComprobante("A'--"));
    EXPECT_FALSE(ast::EsLetraComprobante("AB"));
    EXPECT_TRUE(ast::EsLetraComprobante(" m "));
}

TEST_F(Talonarios, AUnitWithoutBooksUsesThoseOfAnyUnit)
{
    libro("PR", 1, "A", {{"A", 1, 1, 500, "5"}}, "UNEGOCIO", "'   1'");
    libro("PR", 2, "A", {{"A", 3, 1, 500, "9"}}, "UNEGOCIO", "'   2'");
    EXPECT_EQ(propone("PR", {}, "A", "2").sucursal, QStringLiteral("0003"));
    EXPECT_EQ(propone("PR", {}, "A", "7").sucursal, QStringLiteral("0001"));
}

TEST_F(Talonarios, AnExpiredBookIsSkipped)
{
    libro("PR", 1, "A", {{"A", 1, 1, 500, "5", "10/01/2026"}});
    libro("PR", 2, "A", {{"A", 2, 1, 500, "9", "28/02/2026"}});
    EXPECT_EQ(propone("PR", {}, "A", {}, "15/02/2026").sucursal, QStringLiteral("0002"));
    // Dates compare as dates, not as texts ("09/02/2026" sorts before "10/01/2026").
    EXPECT_EQ(propone("PR", {}, "A", {}, "09/02/2026").sucursal, QStringLiteral("0002"));
    EXPECT_EQ(propone("PR", {}, "A", {}, "").sucursal, QStringLiteral("0001"));
}

class ValidaNumeracion : public Talonarios {
protected:
    bool valida(const QString& tc, const QString& suc, const QString& numero, QString& letra, QString& mensaje,
                const QString& fecha = {})
    {
        return ast::ValidaNumeracion(*sesion, tc, suc, numero, letra, mensaje, fecha);
    }
};

TEST_F(ValidaNumeracion, TheRangeOfTheBranchsBook)
{
    libro("FC", 4, "AB", {{"A", 1, 100, 200, "150"}});
    libro("FC", 5, "AB", {{"A", 1, 201, 300, "250"}});
    const QString cierre = QStringLiteral("\r\r") + ast::MsgVerifiqueTabla;
    struct Caso {
        const char* numero;
        bool ok;
        int libro;
        QString mensaje;
    };
    const Caso casos[] = {
        {"100", true, 4, {}},
        {"200", true, 4, {}},
        {"201", true, 5, {}},
        {"300", true, 5, {}},
        {"301", false, 5,
         QStringLiteral("\rEl Número de comprobante (301) no respeta el parametro NRO HASTA del comprobante (300) , Nro "
                        "de Control: 5")
             + cierre},
        {"0", false, 5, cierre},
    };
    for (const Caso& c : casos) {
        QString letra = QStringLiteral("A");
        QString mensaje;
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(valida("FC", "0001", c.numero, letra, mensaje), c.ok);
        EXPECT_EQ(ast::gTalonario, c.libro);
        EXPECT_EQ(mensaje, c.mensaje);
    }
    // Below the range of the remembered book.
    QString letra = QStringLiteral("A");
    QString mensaje;
    ast::gTalonario = 5;
    EXPECT_FALSE(valida("FC", "0001", "50", letra, mensaje));
    EXPECT_EQ(mensaje, QStringLiteral("\rEl Número de comprobante (50) no respeta el parametro NRO DESDE del comprobante "
                                      "(201) , Nro de Control: 5")
                           + cierre);
}

TEST_F(ValidaNumeracion, LettersExternalBooksAndExpiredOnes)
{
    QString letra = QStringLiteral("Q");
    QString mensaje;
    EXPECT_FALSE(valida("FC", "0001", "5", letra, mensaje));
    EXPECT_EQ(mensaje, QStringLiteral(" La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"));
    letra = QStringLiteral("A,B");   // a piece of the list is no letter
    EXPECT_FALSE(valida("FC", "0001", "5", letra, mensaje));

    // No book: the configuration message; the empty letter comes back "X".
    letra.clear();
    EXPECT_FALSE(valida("FC", "0001", "5", letra, mensaje));
    EXPECT_EQ(letra, QStringLiteral("X"));
    EXPECT_EQ(mensaje, ast::MsgConfigurarNumeracion);

    // A book the operator numbers freely, once the proposal remembered it.
    libro("RM", 1, "X", {{"X", 1, 0, 0, "0"}}, "ModificaNumeracion", "1");
    ast::gTalonario = 1;
    letra = QStringLiteral("X");
    EXPECT_TRUE(valida("RM", "0001", "987654", letra, mensaje));
    EXPECT_TRUE(mensaje.isEmpty());

    // A type numbered outside the books accepts anything; an empty EXTERNO is not external.
    libro("TK", 1, "B", {{"B", 1, 1, 10, "3"}}, "EXTERNO", "'SI'");
    letra = QStringLiteral("B");
    EXPECT_TRUE(valida("TK", "0001", "999", letra, mensaje));
    libro("NP", 1, "B", {{"B", 1, 1, 10, "3"}}, "EXTERNO", "''");
    EXPECT_FALSE(valida("NP", "0001", "999", letra, mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("NRO HASTA")));

    // An expired range.
    libro("ND", 7, "A", {{"A", 1, 1, 10, "3", "31/01/2026"}});
    letra = QStringLiteral("A");
    EXPECT_TRUE(valida("ND", "0001", "5", letra, mensaje, "31/01/2026"));
    EXPECT_FALSE(valida("ND", "0001", "5", letra, mensaje, "01/02/2026"));
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral(
        "El rango de numeracion del comprobante ND Control nro: 7 se encuenta vencida...! Debe dar de alta")));
}

// The books of the branch are gone through in the order the database gives them: the last
// one whose range holds the number is the book, and an external one ends the search. The
// book is then the first row of its number, of whichever branch; the number is recorded
// only when that row is the branch's.
TEST_F(ValidaNumeracion, TheBooksAreWalkedInTheirOrderAndTheBookIsTheFirstRowOfItsNumber)
{
    const auto sinSucursal = [this](int talonario) {
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Letras, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO) "
                               "VALUES ('FC', %1, 'A', 1, 9999, 1)")
                    .arg(talonario));
    };
    libro("FC", 7, "A", {{"A", 2, 1, 10, "5"}});   // number 7 of another branch, first
    sinSucursal(8);
    libro("FC", 4, "A", {{"A", 1, 100, 200, "100"}});
    libro("FC", 6, "A", {{"A", 2, 100, 500, "300"}});
    libro("FC", 5, "A", {{"A", 1, 150, 300, "170"}});
    libro("FC", 7, "A", {{"A", 1, 301, 400, "310"}});
    libro("NP", 4, "A", {{"A", 1, 1, 9999, "1"}});   // another type
    struct Caso {
        const char* numero;
        bool ok;
        int libro;
        const char* mensaje;   // a part of it; empty: none
        const char* sentencia;   // a part of the book's statement; empty: none
    };
    const auto probar = [&](const Caso* casos, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const Caso& c = casos[i];
            SCOPED_TRACE(c.numero);
            ast::gTalonario = 0;
            QString letra = QStringLiteral("A");
            QString mensaje;
            EXPECT_EQ(valida("FC", "0001", c.numero, letra, mensaje), c.ok);
            EXPECT_EQ(ast::gTalonario, c.libro);
            if (*c.mensaje)
                EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.mensaje))) << mensaje.toStdString();
            else
                EXPECT_TRUE(mensaje.isEmpty()) << mensaje.toStdString();

            // Without a book the number cannot be recorded.
            if (c.libro == 0)
                dialogos().expectMsgBox(contains(ast::MsgComprobanteNoConfigurado), mr::OK);
            ast::gTalonario = 0;
            QString sql;
            letra = QStringLiteral("A");
            EXPECT_EQ(c.libro != 0, ast::ConsultaComprobante(*sesion, "FC", "VENTAS", "0001", QString::number(QString::fromLatin1(c.numero).toInt() + 1),
                                                 letra, true, sql, false, false));
            EXPECT_EQ(ast::gTalonario, c.libro);
            if (*c.sentencia)
                EXPECT_TRUE(sql.contains(QString::fromLatin1(c.sentencia))) << sql.toStdString();
            else
                EXPECT_TRUE(sql.isEmpty()) << sql.toStdString();
        }
    };
    const Caso casos[] = {
        {"120", true, 4, "", "TALONARIO=4 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 121)"},
        {"180", true, 5, "", "TALONARIO=5 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 181)"},   // the later one
        {"160", true, 5, "", ""},                       // the book is already past it
        {"350", false, 7, "NRO HASTA del comprobante (10)", ""},   // number 7's first row is another branch's
        {"600", false, 0, "numeracióN", ""},            // no book of the branch holds it
    };
    probar(casos, std::size(casos));

    // An external book of the branch ends the search, its own range unread.
    libro("FC", 9, "A", {{"A", 1, 1, 50, "1"}}, "EXTERNO", "'SI'");
    const Caso conExterno[] = {
        {"180", true, 5, "", "TALONARIO=5 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 181)"},
        {"20", false, 0, "numeracióN", ""},
    };
    probar(conExterno, std::size(conExterno));
}

// The type's EXTERNO as the one-column read gives it is what the whole row read by
// DB_Dll::DatosTabla gives: the first row of the trimmed code, Null and no row alike empty.
TEST_F(ValidaNumeracion, TheTypesExternoIsThatOfTheFirstRowOfItsCode)
{
    const auto fila = [this](const char* codigo, int talonario, const char* externo) {
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Letras, EXTERNO, SISTEMA) VALUES ('%1', %2, "
                               "'A', %3, 'S%2')")
                    .arg(QString::fromLatin1(codigo))
                    .arg(talonario)
                    .arg(QString::fromLatin1(externo)));
    };
    fila("TK", 1, "' SI '");
    fila(" PX", 1, "'SI'");
    fila("NP", 1, "''");
    fila("FC", 1, "NULL");
    fila("RM", 1, "'NO'");
    fila("RM", 2, "'SI'");
    const struct {
        const char* clave;
        const char* externo;
    } casos[] = {{"TK", "SI"}, {"PX", "SI"}, {"NP", ""}, {"FC", ""}, {"RM", "NO"}, {"ZZ", ""}, {" RM ", "NO"}};
    for (const auto& c : casos) {
        const QString clave = QString::fromLatin1(c.clave);
        const QString porFila = platform::vb::Trim(
            gDB().DatosTabla(QStringLiteral("V_TA_CPTE"), clave, QStringLiteral("EXTERNO"), QStringLiteral("CODIGO"), 8,
                             QString(), true, false)
                .toText());
        EXPECT_EQ(porFila, QString::fromLatin1(c.externo)) << c.clave;
        EXPECT_EQ(ast::numeracion::externoDelTipo(gDB(), clave), porFila) << c.clave;
        // The other columns asked of the type give what DatosTabla gives: the system read with
        // EXTERNO, any other column by DatosTabla itself.
        for (const char* columna : {"SISTEMA", "LETRAS"}) {
            const QString col = QString::fromLatin1(columna);
            const QString directo =
                gDB().DatosTabla(QStringLiteral("V_TA_CPTE"), clave, col, QStringLiteral("Codigo"), 8, QString(), true, true)
                    .toText();
            EXPECT_EQ(ast::numeracion::columnaDelTipo(gDB(), clave, col).toText(), directo) << c.clave << columna;
        }
        EXPECT_EQ(gDB().gCnn.errors().Count(), 0);
    }
}

// The EXTERNO of a type is read in one text with its SISTEMA, which the stock writer asks
// first, so the answer may come from that read: a change of the row written in between,
// inside the save's transaction or outside, is what it gives.
TEST_F(ValidaNumeracion, TheExternoReadWithTheTypesSistemaSeesWhatIsWrittenAfterwards)
{
    libro("FC", 1, "A", {{"A", 1, 1, 10, "3"}}, "EXTERNO, SISTEMA", "'NO', 'VENTAS'");
    const auto sistema = [this] {
        return ast::numeracion::columnaDelTipo(gDB(), QStringLiteral("FC"), QStringLiteral("SISTEMA")).toText();
    };
    const struct {
        const char* externo;   // written before the reads; null: nothing written
        bool enTransaccion;
        const char* leido;
        bool fueraDelLibro;    // whether number 999 passes the check
    } pasos[] = {
        {nullptr, false, "NO", false}, {"'SI'", false, "SI", true}, {"NULL", false, "", false},
        {"'SI'", true, "SI", true},    {"'NO'", true, "NO", false},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::string(p.externo ? p.externo : "-") + (p.enTransaccion ? " en transacción" : ""));
        // The lookup first, as in a save, then the write, then the type's EXTERNO.
        EXPECT_EQ(sistema(), QStringLiteral("VENTAS"));
        if (p.enTransaccion)
            ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        if (p.externo)
            ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET EXTERNO = %1 WHERE CODIGO = 'FC'").arg(QLatin1String(p.externo)));
        EXPECT_EQ(ast::numeracion::externoDelTipo(gDB(), QStringLiteral("FC")), QLatin1String(p.leido));
        QString letra = QStringLiteral("A");
        QString mensaje;
        EXPECT_EQ(valida("FC", "0001", "999", letra, mensaje), p.fueraDelLibro);
        if (p.enTransaccion)
            ejecuta(QStringLiteral("COMMIT TRANSACTION"));
        EXPECT_EQ(gDB().gCnn.errors().Count(), 0);
    }
}

TEST_F(Talonarios, LastNumberOfABranch)
{
    libro("FC", 1, "AB", {{"A", 1, 1, 500, "41"}}, "UNEGOCIO", "'   1'");
    libro("FC", 2, "AB", {{"A", 2, 1, 500, "77"}}, "UNEGOCIO", "'   2'");
    QString numero = QStringLiteral("x");
    EXPECT_TRUE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "0002", "A", numero, false, {}));
    EXPECT_EQ(numero, QStringLiteral("00000077"));

    // An entry already uses the number: past the highest entry number.
    asiento("FC", "0002", "00000077", "A");
    asiento("FC", "0002", "00000080", "A", 2);
    EXPECT_TRUE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "0002", "A", numero, true, {}));
    EXPECT_EQ(numero, QStringLiteral("00000081"));

    // A branch with no book, "9900", another unit's branch, an invalid letter.
    numero = QStringLiteral("keep");
    EXPECT_FALSE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "0003", "A", numero, false, {}));
    EXPECT_TRUE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "9900", "A", numero, false, {}));
    EXPECT_EQ(numero, QStringLiteral("keep"));
    dialogos().expectMsgBox("La unidad de negocio actual es distinta al punto de venta utilizado", mr::OK,
                            "Aviso al operador");
    EXPECT_FALSE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "0002", "A", numero, false, "1"));
    EXPECT_TRUE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "0002", "A", numero, false, "2"));
    EXPECT_FALSE(ast::ObtieneUltimoNumeroCpte(*sesion, "FC", "0002", "A' OR 1=1 --", numero, false, {}));

    // A type without books is not refused; an external one never reads a book.
    numero = QStringLiteral("keep");
    EXPECT_TRUE(ast::ObtieneUltimoNumeroCpte(*sesion, "PR", "0005", "A", numero, false, {}));
    EXPECT_EQ(numero, QStringLiteral("keep"));
    libro("TK", 1, "B", {}, "EXTERNO", "'S'");
    EXPECT_TRUE(ast::ObtieneUltimoNumeroCpte(*sesion, "TK", "0005", "B", numero, false, {}));
}

TEST_F(Talonarios, AFailedReadOffersNoIgnoreAndGivesNoProposal)
{
    ejecuta(QStringLiteral("DROP TABLE V_TA_CPTE"));
    // The layer's own box first, then the proposal's, which has only Retry and Cancel.
    dialogos().expectMsgBox(contains("Ha ocurrido el Siguiente Error"), mr::Abort);
    dialogos().expectMsgBox(contains("Ha ocurrido el Siguiente Error"), mr::Cancel, {},
                            platform::ui::mb::RetryCancel + platform::ui::mb::Critical);
    EXPECT_FALSE(propone("PR", "0001", "A").ok);
}

} // namespace
