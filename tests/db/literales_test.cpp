/*
 * Checks the static helpers of DB_Dll that turn values and names into pieces of SQL text, with no
 * database involved. The tests walk tables of inputs and expected results, covering literals
 * first, then the classes of field type numbers, and last the splitting of object names. The
 * locale profile is shared by the whole process, so the test that changes it must put it back. Bad
 * input is expected to throw VbError instead of giving a doubtful text.
 */
#include "db/db_dll.h"
#include "platform/basic/locale_profile.h"

#include <gtest/gtest.h>

using platform::Currency;
using platform::Variant;
using platform::VbError;

namespace {

// One row of the table below. nombre only labels a failure. tipo chooses the form of the literal:
// an apostrophe gives quoted text, "@" gives a number and an empty string gives the value as it
// is.
struct CasoLiteral {
    const char* nombre;
    Variant valor;
    const char* tipo;
    const char* literal;
};

// The same value changes with the type asked for: null is NULL when quoted or bare but 0 as a
// number, and empty text is '' or 0. Two apostrophes give six, because each is doubled and two
// more enclose them. In "1.234,5" the point separates thousands because a comma follows; in
// "1234.5" it is the decimal point. Numbers keep four decimals at most, and a tie goes to the even
// digit, so 0,00005 becomes 0.
TEST(LiteralSQL, WritesEachValueAsTheServerReadsIt)
{
    const CasoLiteral casos[] = {
        {"texto", Variant(QStringLiteral("ABC")), "'", "'ABC'"},
        {"apostrofe duplicado", Variant(QStringLiteral("D'Angelo")), "'", "'D''Angelo'"},
        {"solo apostrofes", Variant(QStringLiteral("''")), "'", "''''''"},
        {"texto vacio", Variant(QString()), "'", "''"},
        {"texto vacio como numero", Variant(QString()), "@", "0"},
        {"blancos como numero", Variant(QStringLiteral("   ")), "@", "0"},
        {"nulo", Variant::null(), "'", "NULL"},
        {"nulo como numero", Variant::null(), "@", "0"},
        {"nulo sin comillas", Variant::null(), "", "NULL"},
        {"vacio sin comillas", Variant(), "", ""},
        {"texto sin comillas", Variant(QStringLiteral("getdate()")), "", "getdate()"},
        {"sin comillas no duplica", Variant(QStringLiteral("'RM'")), "", "'RM'"},
        {"entero", Variant(12), "@", "12"},
        {"negativo con coma", Variant(QStringLiteral("-12,5")), "@", "-12.5"},
        {"doble negativo", Variant(-12.5), "@", "-12.5"},
        {"miles y coma decimal", Variant(QStringLiteral("1.234,5")), "@", "1234.5"},
        {"punto decimal", Variant(QStringLiteral("1234.5")), "@", "1234.5"},
        {"cuatro decimales como maximo", Variant(1.23456789), "@", "1.2346"},
        {"importe", Variant(Currency::fromRaw(-5)), "@", "-0.0005"},
        {"importe texto redondeo par", Variant(QStringLiteral("0,00005")), "@", "0"},
        {"fecha sola", Variant(QDate(2026, 3, 15)), "'", "'15/03/2026'"},
        {"fecha y hora", Variant(QDateTime(QDate(2026, 3, 13), QTime(14, 5, 9))), "'", "'13/03/2026 14:05:09'"},
        {"numero entre comillas", Variant(12.5), "'", "'12.5'"},
        {"booleano entre comillas", Variant(true), "'", "'True'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DB_Dll::SQLValue(c.valor, QString::fromUtf8(c.tipo)), QString::fromUtf8(c.literal)) << c.nombre;
    // Called without a type, the value is written as quoted text.
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("ABC")), QStringLiteral("'ABC'")) << "comilla por omision";
}

TEST(LiteralSQL, DatesDoNotDependOnTheRegionalSettings)
{
    // Starts from the Argentine profile and changes the date separator, the order of day and
    // month, and the decimal separator, so a literal that followed any of them would come out
    // different.
    platform::LocaleProfile otro = platform::LocaleProfile::argentina();
    otro.dateSeparator = u'-';
    otro.shortDatePattern = QStringLiteral("MM-DD-YYYY");
    otro.decimalSeparator = u'.';
    platform::LocaleProfile::setCurrent(otro);
    // Both literals are built while the changed profile is in force, and the profile is put back
    // before the checks, so the tests that follow run with the Argentine one.
    const QString fecha = DB_Dll::SQLValue(Variant(QDate(2026, 3, 15)));
    const QString numero = DB_Dll::SQLValue(Variant(QStringLiteral("7,25")), QStringLiteral("@"));
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    EXPECT_EQ(fecha, QStringLiteral("'15/03/2026'"));
    EXPECT_EQ(numero, QStringLiteral("7.25"));
}

// The whole text has to be a number: "12abc" is not cut to 12, and "1.2.3,4,5" is refused for its
// repeated separators. Dates and booleans are refused as well, though both can be written as
// quoted text.
TEST(LiteralSQL, ANumberThatIsNotOneIsRefusedWithoutBuildingText)
{
    const Variant malos[] = {Variant(QStringLiteral("1 OR 1=1")), Variant(QStringLiteral("12abc")),
                             Variant(QStringLiteral("1.2.3,4,5")), Variant(QDate(2026, 3, 15)), Variant(true)};
    for (const auto& v : malos) {
        try {
            DB_Dll::SQLValue(v, QStringLiteral("@"));
            // Reached only when no exception came, which would mean the value was let through into
            // the SQL. The message shows which one.
            ADD_FAILURE() << v.toText().toStdString();
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), platform::vberr::TypeMismatch);
            EXPECT_TRUE(e.Description().contains(QStringLiteral("no es un número"))) << e.Description().toStdString();
        }
    }
}

// Only doubles the apostrophes; the enclosing ones are left to the caller, unlike SQLValue. The
// LIKE wildcards % and _ pass unchanged, so in a pattern they keep their meaning.
TEST(LiteralSQL, TextForQuotingDoublesTheApostrophes)
{
    EXPECT_EQ(DB_Dll::SQLTexto(QStringLiteral("O'Brien y D'Angelo")), QStringLiteral("O''Brien y D''Angelo"));
    EXPECT_EQ(DB_Dll::SQLTexto(QStringLiteral("%caf_")), QStringLiteral("%caf_"));
}

TEST(TiposDeCampo, EachNumberBelongsToItsClass)
{
    // At most one of the flags is true in each row, so the classes do not overlap: currency and
    // boolean types do not count as numeric. comilla is an apostrophe for dates and texts and
    // empty for everything else.
    struct Caso { int tipo; bool fecha, texto, numero, moneda, booleano; const char* comilla; };
    // The last rows, from 72 on, belong to no class. They must answer false to all five questions
    // and get no quote, rather than fall into some default class.
    const Caso casos[] = {
        {7, true, false, false, false, false, "'"},    {64, true, false, false, false, false, "'"},
        {133, true, false, false, false, false, "'"},  {134, true, false, false, false, false, "'"},
        {135, true, false, false, false, false, "'"},  {137, true, false, false, false, false, "'"},
        {8, false, true, false, false, false, "'"},    {129, false, true, false, false, false, "'"},
        {130, false, true, false, false, false, "'"},  {200, false, true, false, false, false, "'"},
        {201, false, true, false, false, false, "'"},  {202, false, true, false, false, false, "'"},
        {203, false, true, false, false, false, "'"},  {2, false, false, true, false, false, ""},
        {3, false, false, true, false, false, ""},     {4, false, false, true, false, false, ""},
        {5, false, false, true, false, false, ""},     {14, false, false, true, false, false, ""},
        {16, false, false, true, false, false, ""},    {17, false, false, true, false, false, ""},
        {18, false, false, true, false, false, ""},    {19, false, false, true, false, false, ""},
        {20, false, false, true, false, false, ""},    {21, false, false, true, false, false, ""},
        {131, false, false, true, false, false, ""},   {6, false, false, false, true, false, ""},
        {11, false, false, false, false, true, ""},    {72, false, false, false, false, false, ""},
        {205, false, false, false, false, false, ""},  {12, false, false, false, false, false, ""},
        {0, false, false, false, false, false, ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DB_Dll::adodate(c.tipo), c.fecha) << c.tipo;
        EXPECT_EQ(DB_Dll::ADOText(c.tipo), c.texto) << c.tipo;
        EXPECT_EQ(DB_Dll::ADONumeric(c.tipo), c.numero) << c.tipo;
        EXPECT_EQ(DB_Dll::ADOCurrency(c.tipo), c.moneda) << c.tipo;
        EXPECT_EQ(DB_Dll::ADOBoolean(c.tipo), c.booleano) << c.tipo;
        EXPECT_EQ(DB_Dll::ADOComilla(c.tipo), QString::fromUtf8(c.comilla)) << c.tipo;
    }
}

// The name is passed by reference and may come back shortened, so these checks look at the
// variable as well as at the result.
TEST(NombresDeObjetos, PartsOfADottedName)
{
    QString nombre = QStringLiteral("dbo.MA_CUENTAS");
    EXPECT_EQ(DB_Dll::stSTF(nombre, 0), QStringLiteral("dbo"));
    EXPECT_EQ(DB_Dll::stSTF(nombre, 1), QStringLiteral("MA_CUENTAS"));
    EXPECT_EQ(nombre, QStringLiteral("dbo.MA_CUENTAS"));

    // With three parts the number asked for makes no difference: the first part is dropped, and
    // the remaining two are both the result and the new value of the variable. The name is created
    // anew on each pass because the call changes it.
    for (short parte : {0, 1}) {
        QString tres = QStringLiteral("TIENDA.dbo.MA_CUENTAS");
        EXPECT_EQ(DB_Dll::stSTF(tres, parte), QStringLiteral("dbo.MA_CUENTAS"));
        EXPECT_EQ(tres, QStringLiteral("dbo.MA_CUENTAS"));
    }

    // A name without a point counts as the object itself, so part 1 returns it whole, while part 0
    // has no owner to give and throws.
    QString sinPunto = QStringLiteral("MA_CUENTAS");
    EXPECT_EQ(DB_Dll::stSTF(sinPunto, 1), QStringLiteral("MA_CUENTAS"));
    EXPECT_THROW(DB_Dll::stSTF(sinPunto, 0), VbError);

    // The cut is made at the first point, not the last: "dbo.V_TA_CAJAS.x" keeps "V_TA_CAJAS.x".
    // Here too the variable takes the new value.
    QString conDueno = QStringLiteral("dbo.V_TA_CAJAS.x");
    EXPECT_EQ(DB_Dll::StripOwner(conDueno), QStringLiteral("V_TA_CAJAS.x"));
    EXPECT_EQ(conDueno, QStringLiteral("V_TA_CAJAS.x"));
    QString solo = QStringLiteral("V_TA_CAJAS");
    EXPECT_EQ(DB_Dll::StripOwner(solo), QStringLiteral("V_TA_CAJAS"));
}

// AddBrackets encloses a name only when it has a blank and is not enclosed yet, so it can be
// applied twice. StripConnect drops the arrow together with the blank before it. StripFileName
// cuts at the last backslash and gives an empty folder when there is none.
TEST(NombresDeObjetos, BracketsConnectionAndFolder)
{
    struct Caso { const char* funcion; const char* entrada; const char* salida; };
    const Caso casos[] = {
        {"AddBrackets", "Mis Datos", "[Mis Datos]"},
        {"AddBrackets", "MA_CUENTAS", "MA_CUENTAS"},
        {"AddBrackets", "[Mis Datos]", "[Mis Datos]"},
        {"StripBrackets", "[Mis Datos]", "Mis Datos"},
        {"StripBrackets", "MA_CUENTAS", "MA_CUENTAS"},
        {"StripBrackets", "[]", ""},
        {"StripConnect", "MA_CUENTAS -> Central", "MA_CUENTAS"},
        {"StripConnect", "MA_CUENTAS", "MA_CUENTAS"},
        {"StripFileName", "C:\\PDV\\Datos\\base.mdb", "C:\\PDV\\Datos"},
        {"StripFileName", "\\base.mdb", ""},
        {"StripFileName", "base.mdb", ""},
    };
    for (const auto& c : casos) {
        const QString e = QString::fromUtf8(c.entrada);
        const QString f = QString::fromUtf8(c.funcion);
        // Chooses the helper by the name in the row. StripFileName is the last branch, so a
        // misspelt name in the table would end up there and not raise an error.
        const QString r = f == QLatin1String("AddBrackets")     ? DB_Dll::AddBrackets(e)
                          : f == QLatin1String("StripBrackets") ? DB_Dll::StripBrackets(e)
                          : f == QLatin1String("StripConnect")  ? DB_Dll::StripConnect(e)
                                                                : DB_Dll::StripFileName(e);
        EXPECT_EQ(r, QString::fromUtf8(c.salida)) << c.funcion << " " << c.entrada;
    }
    // The limits of the two helpers: "[]" is still a pair and gives an empty name, but a single
    // "[" throws, and so does an arrow with no name before it.
    EXPECT_THROW(DB_Dll::StripBrackets(QStringLiteral("[")), VbError);
    EXPECT_THROW(DB_Dll::StripConnect(QStringLiteral("->Central")), VbError);
}

} // namespace
