/*
 * Checks how customer and supplier accounts are registered: first the numbering functions on their
 * own, then whole registrations against a test database. A registration reads its parameters from
 * the session, reuses an account with the same document number, or else writes one row in
 * MA_CUENTAS and one in MA_CUENTASADIC under a new code. The tests read the rows back as text with
 * the columns joined by bars. New codes follow the highest one stored, so the order of
 * registrations inside a test decides the expected codes.
 */
#include "sesion_cuentas.h"
#include "lookup/alta_cuentas.h"
#include "lookup/cuentas_configuracion.h"
#include "support/vb_error_of.h"

#include <QSet>
#include <thread>

namespace {

using namespace comuntest;
using AltaCuentas::Campos;
using AltaCuentas::Parametros;
using AltaCuentas::Resultado;
using Estado = AltaCuentas::Resultado::Estado;

class AltaDeCuentas : public cuentastest::SesionCuentas {
protected:
    // Inserts both rows of an account directly, so a test can choose the code, the view type and
    // the written form of the number. An empty tipo becomes NULL, which keeps the account out of
    // the customer view. The overload with one argument does something unrelated: it counts the
    // rows of a table.
    void cuenta(const QString& codigo, const QString& tipo, const QString& documento)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES (%1, 'x', %2)")
                    .arg(DB_Dll::SQLValue(codigo), tipo.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(tipo)));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, NUMERO_DOCUMENTO) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(codigo), DB_Dll::SQLValue(documento)));
    }

    // The parameters are read again on each call, so a setting or prefix changed between two
    // registrations counts for the second.
    Resultado registra(bool proveedor, bool eventual, const Campos& c)
    {
        return AltaCuentas::Registra(gDB(), AltaCuentas::LeeParametros(*sesion, proveedor, eventual), c);
    }

    static Campos persona()
    {
        Campos c;
        c.CONTACTO = QStringLiteral("Juan O'Hara");
        c.FANTASIA = QStringLiteral("La Esquina");
        c.CALLE = QStringLiteral("Av. Siempre Viva 742");
        c.CPOSTAL = QStringLiteral("1405");
        c.LOCALIDAD = QStringLiteral("CABA");
        c.PROVINCIA = QStringLiteral("2");
        c.IVA = QStringLiteral("1");
        c.DOCUMENTOTIPO = QStringLiteral("1");
        c.NUMERO_DOCUMENTO = QStringLiteral("20111111112");
        c.MAIL = QStringLiteral("juan@example.com");
        return c;
    }

    int cuenta(const QString& tabla) { return filas(QStringLiteral("SELECT * FROM ") + tabla).size(); }
};

TEST(NumeracionDeCuentas, CodeLengthFollowsTheFirstLevelWithoutDigits)
{
    struct Caso {
        int digitos[6];
        int longitud;
    };
    // The length is the end position of the last level before the first one without digits: 1, 1,
    // 1, 2, 0 gives 5. Digits after such a gap do not count, so 1, 2, 0, 3 gives 3, and six filled
    // levels give the whole sum. A gap in the first or second level gives 0.
    const Caso casos[] = {
        {{1, 1, 1, 0, 0, 0}, 3},
        {{1, 2, 0, 3, 0, 0}, 3},
        {{1, 1, 1, 2, 0, 0}, 5},
        {{1, 1, 1, 1, 4, 0}, 8},
        {{1, 1, 1, 1, 1, 5}, 10},
        {{0, 1, 1, 1, 1, 1}, 0},
        {{1, 0, 1, 1, 1, 1}, 0},
    };
    for (const Caso& c : casos) {
        ConfiguracionCuentas n;
        int* d[] = {&n.gDigitosCapitulo, &n.gDigitosSubCapitulo, &n.gDigitosRubro,
                    &n.gDigitosSubRubro, &n.gDigitosCuenta,      &n.gDigitosSubCuenta};
        int* p[] = {&n.gPosCapitulo, &n.gPosSubCapitulo, &n.gPosRubro, &n.gPosSubRubro, &n.gPosCuenta, &n.gPosSubCuenta};
        int suma = 0;
        for (int i = 0; i < 6; ++i) {
            *d[i] = c.digitos[i];
            // Each position is the running total up to its level: digits 1, 1, 1, 2, 0, 0 give
            // positions 1, 2, 3, 5, 5, 5.
            suma += c.digitos[i];
            *p[i] = suma;
        }
        EXPECT_EQ(AltaCuentas::LongitudCodigo(n), c.longitud) << c.digitos[0] << c.digitos[1] << c.digitos[2];
    }
}

TEST(NumeracionDeCuentas, NextCodeIsThePrefixAndTheNumberZeroFilled)
{
    struct Caso {
        const char* titulo;
        int longitud;
        const char* maximo;
        const char* codigo;
    };
    // The number is what follows the prefix, and the fill width is the length less the trimmed
    // prefix. For 207 the rest 07 reads as 7, the next is 8, and 3 - 1 = 2 digits make 208. An
    // empty maximum counts as 0 and gives 201.
    const Caso casos[] = {
        {"2", 3, "207", "208"},
        {"2", 3, "", "201"},
        {"2", 3, "299", "2100"},        // more digits than the width: all kept
        {"", 3, "041", "042"},
        {"", 0, "41", "42"},
        {"C", 6, "C00012X", "C00013"},  // the number at the start of the rest
        {"C", 6, "CABC", "C00001"},     // no number: 0
        {" C ", 4, "C009", " C 010"},   // the prefix counts trimmed and is kept as configured
    };
    for (const Caso& c : casos) {
        const QString titulo = QString::fromLatin1(c.titulo);
        const auto n = AltaCuentas::NumeroDeCodigo(QString::fromLatin1(c.maximo), titulo);
        EXPECT_EQ(AltaCuentas::ArmaCodigo(titulo, c.longitud, n + 1), QString::fromLatin1(c.codigo)) << c.maximo;
    }
    // A prefix longer than the code leaves a negative width, 0 - 1 and 3 - 4 here, and raises
    // error 5. A width of exactly 0 is valid, as the case with 41 shows.
    EXPECT_EQ(testsupport::vbErrorOf([] { AltaCuentas::ArmaCodigo(QStringLiteral("2"), 0, 1); }), 5);
    EXPECT_EQ(testsupport::vbErrorOf([] { AltaCuentas::ArmaCodigo(QStringLiteral("2000"), 3, 1); }), 5);
}

TEST(NumeracionDeCuentas, ThePrefixMatchesItselfOnlyInTheLikePattern)
{
    EXPECT_EQ(AltaCuentas::SentenciaMaximo(QStringLiteral("2"), false),
              QStringLiteral("SELECT MAX(CODIGO) AS CODIGO FROM VT_CLIENTES  with(nolock) WHERE CODIGO LIKE '2%' "));
    // Wildcards in the prefix go into brackets and the quote is doubled. Unescaped, the underscore
    // would match any character and the maximum could come from another prefix.
    EXPECT_EQ(AltaCuentas::SentenciaMaximo(QStringLiteral("A_'%["), true),
              QStringLiteral("SELECT MAX(CODIGO) AS CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE CODIGO LIKE "
                             "'A[_]''[%][[]%' "));
}

TEST_F(AltaDeCuentas, NewCustomerGetsTheNextCodeAndBothRowsAsTyped)
{
    cuenta(QStringLiteral("207"), QStringLiteral("CL"), QStringLiteral("1"));
    configura(QStringLiteral("VEZI_LISTAPR"), QStringLiteral("2"));
    configura(QStringLiteral("MotivoVentasDefault"), QStringLiteral("5"));
    Campos c = persona();
    // The street is cut to the 50 characters the column keeps, while an overlong mail makes the
    // registration fail in a later test.
    c.CALLE = QString(60, u'x');
    const Resultado r = registra(false, false, c);
    ASSERT_EQ(r.estado, Estado::Creada) << r.resultado.mensaje().toStdString();
    EXPECT_EQ(r.codigo, QStringLiteral("208"));
    EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO, DESCRIPCION, TIPOVISTA, LIBRO_IVA_VENTAS, DV FROM MA_CUENTAS WHERE CODIGO = '208'")),
              QStringList{QStringLiteral("208|Juan O'Hara|CL|True|0")});
    // The names cross over: the typed CONTACTO is the account's DESCRIPCION, and FANTASIA fills
    // the CONTACTO column. The sales motive comes from the setting, padded on the left to four
    // characters.
    EXPECT_EQ(filas(QStringLiteral("SELECT CONTACTO, IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, CALLE, CPOSTAL, "
                                   "LOCALIDAD, PROVINCIA, PAIS, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, MAIL FROM "
                                   "MA_CUENTASADIC WHERE CODIGO = '208'")),
              QStringList{QStringLiteral("La Esquina| |2| |   5|") + QString(50, u'x')
                          + QStringLiteral("|1405|CABA|   2|   1|1|20111111112|1|juan@example.com")});
}

TEST_F(AltaDeCuentas, WalkInAndSupplierRowsTakeTheirFixedValues)
{
    Campos blancos;
    blancos.CALLE = QStringLiteral("   ");
    blancos.LOCALIDAD = QStringLiteral("  ");
    blancos.CPOSTAL = QStringLiteral(" ");

    // With empty tables customers start at 201 and the next one gets 202. Suppliers count on their
    // own from 301.
    const Resultado eventual = registra(false, true, Campos{});
    ASSERT_EQ(eventual.estado, Estado::Creada);
    EXPECT_EQ(eventual.codigo, QStringLiteral("201"));
    EXPECT_EQ(filas(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '201'")),
              QStringList{QStringLiteral("Consumidor Final")});
    EXPECT_EQ(filas(QStringLiteral("SELECT CONTACTO, CALLE, CPOSTAL, LOCALIDAD, PROVINCIA, DOCUMENTO_TIPO, "
                                   "NUMERO_DOCUMENTO, IVA, MAIL FROM MA_CUENTASADIC WHERE CODIGO = '201'")),
              QStringList{QStringLiteral("|.|1|.|   1|3|99999999995|3|")});

    // A regular customer's blank street and town become a dot and the postal code becomes 1, but
    // the missing document number stays empty.
    const Resultado cliente = registra(false, false, blancos);
    ASSERT_EQ(cliente.estado, Estado::Creada);
    EXPECT_EQ(filas(QStringLiteral("SELECT CALLE, CPOSTAL, LOCALIDAD, NUMERO_DOCUMENTO FROM MA_CUENTASADIC WHERE "
                                   "CODIGO = '202'")),
              QStringList{QStringLiteral(".|1|.|")});

    // A supplier's blanks are stored as typed, unlike a customer's, and the empty document number
    // becomes 111.
    const Resultado proveedor = registra(true, false, blancos);
    ASSERT_EQ(proveedor.estado, Estado::Creada);
    EXPECT_EQ(proveedor.codigo, QStringLiteral("301"));
    EXPECT_EQ(filas(QStringLiteral("SELECT TIPOVISTA, LIBRO_IVA_VENTAS FROM MA_CUENTAS WHERE CODIGO = '301'")),
              QStringList{QStringLiteral("PR|True")});
    EXPECT_EQ(filas(QStringLiteral("SELECT CONTACTO, IDCOND_CPRA_VTA, IdLISTA, CLASE, IdMotivoCpra, CALLE, CPOSTAL, "
                                   "LOCALIDAD, NUMERO_DOCUMENTO, IVA, FCC_Sin_OC FROM MA_CUENTASADIC WHERE CODIGO = '301'")),
              QStringList{QStringLiteral(".|   1|||   1|   | |  |111|   1|True")});

    // A walk-in supplier ignores the person typed: 20111111112 gives way to 11111 and province 2
    // to 1.
    const Resultado varios = registra(true, true, persona());
    ASSERT_EQ(varios.estado, Estado::Creada);
    EXPECT_EQ(filas(QStringLiteral("SELECT CONTACTO, PROVINCIA, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA FROM "
                                   "MA_CUENTASADIC WHERE CODIGO = '302'")),
              QStringList{QStringLiteral(".|   1|   1|11111|   1")});
}

TEST_F(AltaDeCuentas, AnExistingAccountWithTheNumberIsReusedInEitherWrittenForm)
{
    cuenta(QStringLiteral("205"), QStringLiteral("CL"), QStringLiteral("12-34567890-3"));
    cuenta(QStringLiteral("206"), QStringLiteral("CL"), QStringLiteral("20111111112"));
    cuenta(QStringLiteral("207"), QStringLiteral("CL"), QStringLiteral("30.12345678/9"));
    struct Caso {
        const char* numero;
        const char* codigo;
    };
    // The number is matched bare or dashed as two, eight and one digits: 12345678903 finds
    // 12-34567890-3, and 20-11111111-2 finds 20111111112. Surrounding blanks are dropped. The last
    // case matches because it is typed exactly as stored.
    const Caso casos[] = {
        {"12345678903", "205"},
        {"20-11111111-2", "206"},
        {" 20111111112 ", "206"},
        {"30.12345678/9", "207"},
    };
    for (const Caso& caso : casos) {
        Campos c = persona();
        c.NUMERO_DOCUMENTO = QString::fromLatin1(caso.numero);
        const Resultado r = registra(false, false, c);
        EXPECT_EQ(r.estado, Estado::Reutilizada) << caso.numero;
        EXPECT_EQ(r.codigo, QString::fromLatin1(caso.codigo)) << caso.numero;
    }
    EXPECT_EQ(cuenta(QStringLiteral("MA_CUENTAS")), 3);
    // Typed otherwise, a number stored with "/" or "." is not recognised.
    Campos c = persona();
    c.NUMERO_DOCUMENTO = QStringLiteral("30123456789");
    EXPECT_EQ(registra(false, false, c).estado, Estado::Creada);
}

TEST_F(AltaDeCuentas, AnEmptyDocumentNumberIsNeverAttachedToAnAccountWithoutOne)
{
    // In T-SQL comparisons trailing blanks do not count, so this number equals an empty one, and a
    // search for the empty number would reuse 205.
    cuenta(QStringLiteral("205"), QStringLiteral("CL"), QStringLiteral("   "));
    Campos c = persona();
    c.NUMERO_DOCUMENTO.clear();
    const Resultado eventual = registra(false, true, c);
    EXPECT_EQ(eventual.estado, Estado::Creada);
    EXPECT_EQ(eventual.codigo, QStringLiteral("206"));
    const Resultado habitual = registra(false, false, c);
    EXPECT_EQ(habitual.estado, Estado::Creada);
    EXPECT_EQ(habitual.codigo, QStringLiteral("207"));
}

TEST_F(AltaDeCuentas, ACodeTakenByAnAccountTheViewDoesNotShowMovesOnToTheNextNumber)
{
    cuenta(QStringLiteral("202"), QStringLiteral("CL"), QStringLiteral("1"));
    cuenta(QStringLiteral("203"), QString(), QStringLiteral("2"));   // no TIPOVISTA: not a customer of the view
    cuenta(QStringLiteral("204"), QStringLiteral("PR"), QStringLiteral("3"));
    // The maximum is read through the customer view, where 202 is the highest. 203 and 204 are
    // taken in the table itself, so the registration has to pass over both.
    const Resultado r = registra(false, false, persona());
    ASSERT_EQ(r.estado, Estado::Creada) << r.resultado.mensaje().toStdString();
    EXPECT_EQ(r.codigo, QStringLiteral("205"));
    EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO_DOCUMENTO FROM MA_CUENTASADIC WHERE CODIGO = '205'")),
              QStringList{QStringLiteral("20111111112")});
}

TEST_F(AltaDeCuentas, ARefusedAdditionalRowLeavesNoAccountBehind)
{
    Campos c = persona();
    c.MAIL = QString(300, u'm');   // longer than the column
    const Resultado r = registra(false, false, c);
    EXPECT_EQ(r.estado, Estado::Fallo);
    EXPECT_FALSE(r.resultado.mensaje().isEmpty());
    // The refused MA_CUENTASADIC row must take the account row with it, and no transaction may
    // stay open for the next call on this connection.
    EXPECT_EQ(cuenta(QStringLiteral("MA_CUENTAS")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MA_CUENTASADIC")), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // The same person, corrected, gets the code that was not used.
    EXPECT_EQ(registra(false, false, persona()).codigo, QStringLiteral("201"));
}

TEST_F(AltaDeCuentas, LevelsThatDoNotFitThePrefixWriteNothingButAnAccountCanStillBeReused)
{
    // Without digits in the second level the code length is 0, too short for a prefix, so building
    // the code raises error 5, which comes back as SinCodigo.
    configura(QStringLiteral("Digitos_SubCapitulo"), QStringLiteral("0"));
    const Resultado sin = registra(false, false, persona());
    EXPECT_EQ(sin.estado, Estado::SinCodigo);
    // The trapped fault's number goes on to the error box with it.
    EXPECT_EQ(sin.resultado.numero(), platform::vberr::InvalidCall);
    EXPECT_EQ(cuenta(QStringLiteral("MA_CUENTAS")), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // Reuse is decided before a code is needed, so the unusable length does not matter here.
    cuenta(QStringLiteral("209"), QStringLiteral("CL"), QStringLiteral("20111111112"));
    EXPECT_EQ(registra(false, false, persona()).estado, Estado::Reutilizada);

    // With no prefix the code is the bare number.
    sesion->configuracion().gTituloClientes.clear();
    // Needs another number, since the person's own would reuse 209 again. With the prefix empty
    // the width is 0, so the number after 209 is written unfilled.
    Campos otra = persona();
    otra.NUMERO_DOCUMENTO = QStringLiteral("12345678903");
    const Resultado r = registra(false, false, otra);
    EXPECT_EQ(r.estado, Estado::Creada);
    EXPECT_EQ(r.codigo, QStringLiteral("210"));
}

TEST_F(AltaDeCuentas, TwoWorkstationsAddingAtOnceGetDistinctCodesAndLoseNothing)
{
    std::unique_ptr<DB_Dll> a = std::make_unique<DB_Dll>();
    std::unique_ptr<DB_Dll> b = std::make_unique<DB_Dll>();
    abre(*a, QStringLiteral("TIENDA"));
    abre(*b, QStringLiteral("TIENDA"));
    // Read once before the threads start, so neither of them touches the shared session.
    const Parametros p = AltaCuentas::LeeParametros(*sesion, false, false);
    Parametros largo = p;
    largo.longitudCodigo = 6;
    constexpr int porPuesto = 15;
    std::vector<Resultado> deA, deB;
    // Number and contact get the same text, such as A3, which the final query relies on. The
    // different marks keep one workstation from reusing the other's accounts.
    const auto trabaja = [&](DB_Dll& db, std::vector<Resultado>& out, const QString& marca) {
        for (int i = 0; i < porPuesto; ++i) {
            Campos c = persona();
            c.NUMERO_DOCUMENTO = marca + QString::number(i);
            c.CONTACTO = marca + QString::number(i);
            out.push_back(AltaCuentas::Registra(db, largo, c));
        }
    };
    // Each thread has its own connection and its own result vector, so no lock is needed; the
    // vectors are read after both joins.
    std::thread ta([&] { trabaja(*a, deA, QStringLiteral("A")); });
    std::thread tb([&] { trabaja(*b, deB, QStringLiteral("B")); });
    ta.join();
    tb.join();

    QSet<QString> codigos;
    for (const auto* lista : {&deA, &deB})
        for (const Resultado& r : *lista) {
            EXPECT_EQ(r.estado, Estado::Creada) << r.resultado.mensaje().toStdString();
            codigos.insert(r.codigo);
        }
    EXPECT_EQ(codigos.size(), 2 * porPuesto);
    EXPECT_EQ(cuenta(QStringLiteral("MA_CUENTAS")), 2 * porPuesto);
    EXPECT_EQ(cuenta(QStringLiteral("MA_CUENTASADIC")), 2 * porPuesto);
    // DESCRIPCION comes from the contact, so it equals the number when both rows stem from one
    // registration. Rows mixed under one code would lower the count below 30.
    EXPECT_EQ(filas(QStringLiteral("SELECT c.CODIGO FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO "
                                   "WHERE a.NUMERO_DOCUMENTO = c.DESCRIPCION"))
                  .size(),
              2 * porPuesto);
}

} // namespace
