// Texts far deeper or longer than the system writes. Nesting beyond the limit is refused
// with SQL Server's error instead of ending the process; long lists and batches come out
// term by term as short ones do.

#include "catalogue_fake.h"
#include "sqlite_harness.h"

#include "platform/db/dialect/lexer.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace dialect_test;
using platform::db::dialect::lex::kMaxNesting;

namespace {

// Generates SQL texts by repeating a piece a given number of times, translates them against the
// fixture catalogue and compares the resulting batch with what the count predicts. The nesting
// tests share one table of generators, each taking a level count, and use it at kMaxNesting and
// one above, both on the test's own thread and on one with a small stack. The long-text tests
// build the source and its expected SQLite text side by side from the same index, so one wrong
// term shows as a difference. The last two also run long texts through SqliteHarness, to see how
// the result behaves in SQLite itself.
Batch translateLong(const QString& text) { return translate(text, fixtureCatalogue()); }

// A count of 0 gives an empty string, which the generators below rely on: those that ask for d - 1
// pieces are still well formed at one level.
QString times(const char* piece, int n) { return QString::fromUtf8(piece).repeated(n); }

// Texts whose nesting is `d` levels: parentheses, CASE, calls, subqueries, derived tables,
// IFs, and their mixtures, in each kind of statement.
struct Deep {
    const char* name;
    // Has to return exactly the number of levels asked for. The tests use kMaxNesting and
    // kMaxNesting + 1, so a generator that is off by one fails at one end or the other.
    std::function<QString(int)> text;
};

// The list is built once, on the first call, and holds functions instead of texts, so each caller
// picks its own depth. A new construct that can nest is covered by both the limit test and the
// small-stack test once it has an entry here.
const std::vector<Deep>& deepTexts()
{
    // Some generators repeat d - 1 times because the text around the repeated piece brings one
    // level itself: the list ('x') after IN, the parenthesis of VALUES, the column list of CREATE
    // TABLE, or the first IF of an ELSE IF chain. With d = 3, the subquery entry nests two SELECTs
    // and then ('x').
    static const std::vector<Deep> texts = {
        {"parentheses", [](int d) { return "SELECT * FROM V_MV_CPTE WHERE " + times("(", d) + "TC = 'x'" + times(")", d); }},
        {"CASE in CASE",
         [](int d) { return "SELECT " + times("CASE WHEN TC = 'a' THEN ", d) + "1" + times(" END", d) + " FROM V_MV_CPTE"; }},
        {"calls", [](int d) { return "SELECT " + times("LTRIM(", d) + "TC" + times(")", d) + " FROM V_MV_CPTE"; }},
        {"text '+' in parentheses", [](int d) { return "SELECT " + times("(TC + ", d) + "'a'" + times(")", d) + " FROM V_MV_CPTE"; }},
        {"subqueries",
         [](int d) {
             // The innermost ('x') is the last level, so d - 1 subqueries and this list add up to
             // d.
             return "SELECT TC FROM V_MV_CPTE WHERE TC IN " + times("(SELECT TC FROM V_MV_CPTE WHERE TC IN ", d - 1) + "('x')"
                    + times(")", d - 1);
         }},
        {"compared subqueries",
         [](int d) {
             // Here ('x') is a parenthesised value compared with '=', not a list, and it still
             // counts as the last level. The '+' inside each WHERE adds a text concatenation to
             // rewrite at each depth.
             return "SELECT * FROM V_MV_CPTE WHERE TC = " + times("(SELECT MAX(TC) FROM V_MV_CPTE WHERE TC + IDCOMPROBANTE = ", d - 1)
                    + "('x')" + times(")", d - 1);
         }},
        {"EXISTS in EXISTS",
         [](int d) {
             // All d levels come from the EXISTS subqueries, since the innermost condition has no
             // parentheses of its own.
             return "SELECT * FROM V_MV_CPTE WHERE " + times("EXISTS (SELECT * FROM V_MV_CPTE WHERE ", d) + "TC = 'x'"
                    + times(")", d);
         }},
        {"derived tables",
         [](int d) { return times("SELECT * FROM (", d) + "SELECT TC FROM V_MV_CPTE" + times(") AS x", d); }},
        {"UNIONs in derived tables",
         [](int d) {
             // The repeated piece leaves its UNION open, so each further level sits in the second
             // member of the one outside it. That reaches the nesting through the set operator as
             // well as through FROM.
             return times("SELECT * FROM (SELECT TC FROM V_MV_CPTE WHERE TC = 'a' UNION ", d) + "SELECT TC FROM V_MV_CPTE"
                    + times(") AS x", d);
         }},
        {"UPDATE with subqueries",
         [](int d) {
             return "UPDATE V_MV_CPTE SET SUCURSAL = '1' WHERE TC IN " + times("(SELECT TC FROM V_MV_CPTE WHERE TC IN ", d - 1)
                    + "('x')" + times(")", d - 1);
         }},
        {"INSERT value in parentheses",
         [](int d) { return "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES (" + times("(", d - 1) + "'a'" + times(")", d - 1) + ", 'b')"; }},
        {"IF in IF", [](int d) { return times("IF 1 = 1 ", d) + "SELECT 1"; }},
        {"ELSE IF chain",
         [](int d) { return "IF 1 = 1 SELECT 1 " + times("ELSE IF 1 = 1 SELECT 1 ", d - 1); }},
        {"IFs around derived tables",
         [](int d) { return times("IF 1 = 1 ", d / 2) + times("SELECT * FROM (", d - d / 2) + "SELECT TC FROM V_MV_CPTE" + times(") AS x", d - d / 2); }},
        {"IFs around a nested condition",
         [](int d) { return times("IF 1 = 1 ", d / 2) + "IF " + times("(", d - d / 2 - 1) + "1 = 1" + times(")", d - d / 2 - 1) + " SELECT 1"; }},
        {"CREATE TABLE default",
         [](int d) { return "CREATE TABLE Z (A int NULL CONSTRAINT DF_Z DEFAULT " + times("(", d - 1) + "1" + times(")", d - 1) + ")"; }},
    };
    return texts;
}

// The ASSERT has to come first: it leaves this helper when the batch was accepted, and the lines
// after it dereference b.error. It leaves only the helper, so the calling test goes on to its next
// text.
void expectTooDeep(const Batch& b, const std::string& what)
{
    ASSERT_FALSE(b.ok()) << what;
    EXPECT_EQ(b.error->native, 191) << what << " -> " << b.error->description.toStdString();
    EXPECT_EQ(b.error->sqlState, QStringLiteral("42000")) << what;
    EXPECT_EQ(b.error->description,
              QStringLiteral("Alguna parte de la instrucción SQL está anidada demasiado profundamente. Vuelva a escribir la "
                             "consulta o divídala en consultas más pequeñas."))
        << what;
    // A refusal must not leave a partial translation behind, or the statements before the deep one
    // could still be run.
    EXPECT_TRUE(b.steps.empty()) << what;
}

// The stack of the thread below: what a secondary thread gets by default on some platforms
// (512 KB); the sanitizers' frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint kSmallStack = 4 * 512 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Four times the plain size, 2 MiB. The __has_feature test stands in an #if of its own because a
// compiler without that macro could not parse it in the same condition as defined().
constexpr uint kSmallStack = 4 * 512 * 1024;
#else
constexpr uint kSmallStack = 512 * 1024;
#endif
#else
constexpr uint kSmallStack = 512 * 1024;
#endif

} // namespace

// Checks both sides of the limit for each construct, so the same constant has to govern them all,
// including mixtures: with d levels split between IFs and parentheses, the two kinds must add up
// in one count. The entry name decides the second translator, so a schema-only text needs a name
// starting with CREATE.
TEST(DialectNesting, TheDeepestTextAllowedTranslatesAndOneLevelMoreIsRefusedWith191)
{
    for (const Deep& d : deepTexts()) {
        const Batch ok = translateLong(d.text(kMaxNesting));
        EXPECT_TRUE(ok.ok()) << d.name << " -> " << (ok.ok() ? std::string() : ok.error->description.toStdString());
        expectTooDeep(translateLong(d.text(kMaxNesting + 1)), d.name);
        // The same limit holds for the schema applier's translation and the parameterised one.
        if (QString(d.name).startsWith(QLatin1String("CREATE")))
            expectTooDeep(translateSchemaBatch(d.text(kMaxNesting + 1), fixtureCatalogue()), d.name);
        else
            expectTooDeep(translateParameterised(d.text(kMaxNesting + 1), fixtureCatalogue()), d.name);
    }
}

// The unclosed texts are also syntax errors, yet 191 is expected of them. The depth therefore has
// to be checked on the way in, before the parser gets to the end of the text and finds the closing
// part absent.
TEST(DialectNesting, TextsThatUsedToOverflowTheStackGiveTheErrorInstead)
{
    const struct { const char* name; QString text; } cases[] = {
        {"24,000 nested parentheses", "SELECT * FROM V_MV_CPTE WHERE " + times("(", 24000) + "TC = 'x'" + times(")", 24000)},
        {"43,700 unclosed parentheses", "SELECT " + times("(", 43700)},
        {"7,300 nested IFs", times("IF 1 = 1 ", 7300) + "SELECT 1"},
        {"7,300 nested IFs before an INSERT", times("IF 1 = 1 ", 7300) + "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('a', 'b')"},
        {"20,000 unclosed CASEs", "SELECT " + times("CASE WHEN 1 = 1 THEN ", 20000) + "1"},
        {"10,000 nested subqueries",
         "SELECT TC FROM V_MV_CPTE WHERE TC IN " + times("(SELECT TC FROM V_MV_CPTE WHERE TC IN ", 10000) + "('x')" + times(")", 10000)},
    };
    for (const auto& c : cases) {
        expectTooDeep(translateLong(c.text), c.name);
        expectTooDeep(translateParameterised(c.text, fixtureCatalogue()), c.name);
    }
    // Unbalanced the other way there is no recursion to stop: the syntax error as before.
    const Batch closing = translateLong("SELECT 1" + times(")", 43700));
    ASSERT_FALSE(closing.ok());
    EXPECT_EQ(closing.error->native, 102);
}

// A stack overflow here would end the whole test process and not be recorded as a failure, so the
// test passes only if the deepest accepted text fits in kSmallStack. Raising kMaxNesting, or
// adding large locals to the recursive functions, is what this test guards against.
TEST(DialectNesting, TheDeepestTextsTranslateOnAThreadWithASmallStack)
{
    // The worker only collects names, and the assertions are made on the test's thread. The vector
    // needs no lock because it is read after wait() has returned.
    std::vector<QString> failures;
    QThread* thread = QThread::create([&] {
        for (const Deep& d : deepTexts()) {
            const Batch b = translateLong(d.text(kMaxNesting));
            if (!b.ok())
                failures.push_back(QString::fromUtf8(d.name));
            // The refusal has its own cost in stack, as the parser is at full depth when it gives
            // up, so one level more is tried on this thread too.
            if (translateLong(d.text(kMaxNesting + 1)).ok())
                failures.push_back(QString::fromUtf8(d.name) + QStringLiteral(" (one more)"));
        }
    });
    // The size applies to a thread that has not started yet, so it must be set before start().
    thread->setStackSize(kSmallStack);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(120000)));
    // Reached only once wait() has reported the end of the thread, since destroying a running
    // QThread aborts the program.
    delete thread;
    EXPECT_TRUE(failures.empty()) << QStringList(failures.begin(), failures.end()).join(QStringLiteral(", ")).toStdString();
}

// Each case gives the i-th term twice, as written and as translated, and both lists are joined
// with the same separator. Comparing the whole text catches a term that is dropped, doubled,
// reordered or treated differently once the list grows long.
TEST(DialectLongTexts, EveryTermOfALongListIsRewrittenAsInAShortOne)
{
    constexpr int n = 20000;
    struct Case {
        const char* name;
        std::function<QString(int)> term;       // the i-th term as written
        std::function<QString(int)> expected;   // and as translated
        const char* head;                       // before the terms, written and translated alike
        const char* separator;
        const char* tail;
        // Needed where the rewrite falls outside the terms: in an IN list the collation goes on
        // the left operand, which belongs to the head. While null, the written head or tail is
        // expected unchanged.
        const char* translatedHead = nullptr;   // when the translation writes the head otherwise
        const char* translatedTail = nullptr;
    };
    // The day runs from 1 to 28, so the date exists whatever the index: i = 27 gives 28/03/2026
    // and i = 28 starts again at 01/03/2026. The lambda canonical must use the same formula, or
    // the two lists would drift apart.
    const auto date = [](int i) { return QStringLiteral("%1/03/2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')); };
    const auto canonical = [](int i) { return QStringLiteral("'2026-03-%1 00:00:00.000'").arg(i % 28 + 1, 2, 10, QLatin1Char('0')); };
    // Divisors use i + 1 so that none is zero. The division cases differ on purpose: a constant
    // divisor only needs a cast, as in IMPORTE / CAST(1 AS REAL) for i = 0, while a column as
    // divisor goes through tsql_div, which also carries the type of the result.
    const Case cases[] = {
        {"OR of text comparisons", [](int i) { return QStringLiteral("TC = 'k%1'").arg(i); },
         [](int i) { return QStringLiteral("TC COLLATE TSQL_CI_AS = 'k%1'").arg(i); }, "SELECT * FROM V_MV_CPTE WHERE ", " OR ", ""},
        {"OR of a text column against numbers", [](int i) { return QStringLiteral("TC = %1").arg(i); },
         [](int i) { return QStringLiteral("tsql_num(TC) COLLATE TSQL_CI_AS = %1").arg(i); }, "SELECT * FROM V_MV_CPTE WHERE ",
         " OR ", ""},
        {"OR of text '+' chains", [](int i) { return QStringLiteral("TC + IDCOMPROBANTE = '%1'").arg(i); },
         [](int i) { return QStringLiteral("(TC) || (IDCOMPROBANTE) COLLATE TSQL_CI_AS = '%1'").arg(i); },
         "SELECT * FROM V_MV_CPTE WHERE ", " OR ", ""},
        {"OR of date ranges",
         [&](int i) { return QStringLiteral("FECHA BETWEEN '%1' AND '%1 23:00'").arg(date(i)); },
         [&](int i) {
             // The written upper bound has only hours and minutes, and the translation completes
             // it: for i = 0, '01/03/2026 23:00' becomes '2026-03-01 23:00:00.000'.
             return QStringLiteral("FECHA COLLATE TSQL_CI_AS BETWEEN %1 AND %2")
                 .arg(canonical(i), QString(canonical(i)).replace(QLatin1String("00:00:00"), QLatin1String("23:00:00")));
         },
         "SELECT * FROM V_MV_CPTE WHERE ", " OR ", ""},
        {"IN list of texts", [](int i) { return QStringLiteral("'k%1'").arg(i); }, [](int i) { return QStringLiteral("'k%1'").arg(i); },
         "SELECT * FROM V_MV_CPTE WHERE TC IN (", ", ", ")", "SELECT * FROM V_MV_CPTE WHERE TC COLLATE TSQL_CI_AS IN ("},
        {"IN list of dates", [&](int i) { return QLatin1Char('\'') + date(i) + QLatin1Char('\''); }, canonical,
         "SELECT * FROM V_MV_CPTE WHERE FECHA IN (", ", ", ")", "SELECT * FROM V_MV_CPTE WHERE FECHA COLLATE TSQL_CI_AS IN ("},
        {"CASE of many WHENs", [](int i) { return QStringLiteral("WHEN TC = 'k%1' THEN %1").arg(i); },
         [](int i) { return QStringLiteral("WHEN TC COLLATE TSQL_CI_AS = 'k%1' THEN %1").arg(i); }, "SELECT CASE ", " ",
         " END FROM V_MV_CPTE"},
        {"select items named with '='", [](int i) { return QStringLiteral("c%1 = TC + 'x'").arg(i); },
         [](int i) { return QStringLiteral("(TC) || ('x') AS c%1").arg(i); }, "SELECT ", ", ", " FROM V_MV_CPTE"},
        {"ORDER BY expressions", [](int i) { return QStringLiteral("TC + '%1'").arg(i); },
         [](int i) { return QStringLiteral("(TC) || ('%1') COLLATE TSQL_CI_AS").arg(i); }, "SELECT TC FROM V_MV_CPTE ORDER BY ", ", ", ""},
        {"DISTINCT text expressions", [](int i) { return QStringLiteral("LTRIM(TC) AS c%1").arg(i); },
         [](int i) { return QStringLiteral("LTRIM(TC) COLLATE TSQL_CI_AS AS c%1").arg(i); }, "SELECT DISTINCT ", ", ", " FROM V_MV_CPTE"},
        {"sum of money divisions", [](int i) { return QStringLiteral("IMPORTE / %1").arg(i + 1); },
         [](int i) { return QStringLiteral("IMPORTE / CAST(%1 AS REAL)").arg(i + 1); }, "SELECT ", " + ", " FROM V_MV_CPTE"},
        {"sum of remainders", [](int i) { return QStringLiteral("IMPORTE % %1").arg(i + 1); },
         [](int i) { return QStringLiteral("tsql_mod(IMPORTE, %1, 'money')").arg(i + 1); }, "SELECT ", " - ", " FROM V_MV_CPTE"},
        {"OR of divisions by a column",
         [](int i) { return QStringLiteral("[NUMERO ASIENTO] / [NUMERO ASIENTO] = %1").arg(i); },
         [](int i) { return QStringLiteral("tsql_div(\"NUMERO ASIENTO\", \"NUMERO ASIENTO\", 'int') COLLATE TSQL_CI_AS = %1").arg(i); },
         "SELECT * FROM MV_ASIENTOS WHERE ", " OR ", ""},
        {"UNION members", [](int i) { return QStringLiteral("SELECT LTRIM(TC) FROM V_MV_CPTE WHERE TC = 'k%1'").arg(i); },
         [](int i) { return QStringLiteral("SELECT LTRIM(TC) COLLATE TSQL_CI_AS FROM V_MV_CPTE WHERE TC COLLATE TSQL_CI_AS = 'k%1'").arg(i); },
         "", " UNION ", ""},
    };
    for (const Case& c : cases) {
        // The UNION case takes 2,000 members instead of 20,000. It is picked by the start of its
        // name, so renaming it would give it the full count.
        const int count = QString(c.name).startsWith(QLatin1String("UNION")) ? n / 10 : n;
        QStringList written, translated;
        for (int i = 0; i < count; ++i) {
            written << c.term(i);
            translated << c.expected(i);
        }
        const QString text = QString::fromUtf8(c.head) + written.join(QString::fromUtf8(c.separator)) + QString::fromUtf8(c.tail);
        const QString sql = QString::fromUtf8(c.translatedHead ? c.translatedHead : c.head)
                            + translated.join(QString::fromUtf8(c.separator))
                            + QString::fromUtf8(c.translatedTail ? c.translatedTail : c.tail);
        const Batch b = translateLong(text);
        // The message dereferences b.error, which is set only on a refusal. That holds because the
        // streamed part of a gtest assertion is evaluated only when the assertion fails.
        ASSERT_TRUE(b.ok()) << c.name << " -> " << b.error->description.toStdString();
        ASSERT_EQ(b.steps.size(), 1u) << c.name;
        // Compared with EXPECT_TRUE instead of EXPECT_EQ, because a failure would otherwise print
        // both texts, hundreds of thousands of characters each.
        EXPECT_TRUE(b.steps[0].sql == sql) << c.name << ": the translation differs from the term-by-term one at character "
                                           << [&] {
                                                  qsizetype k = 0;
                                                  // Stops at the first differing character, or at the
                                                  // end of the shorter text when one is a prefix of
                                                  // the other.
                                                  while (k < sql.size() && k < b.steps[0].sql.size() && sql[k] == b.steps[0].sql[k])
                                                      ++k;
                                                  return k;
                                              }();
    }
}

TEST(DialectLongTexts, ALongChainOfArithmeticIsRewrittenInOnePass)
{
    // One chain of 20,000 operations: the calls that check each integer operation and each
    // division nest only so deep, and beyond that the chain's result is checked once (what
    // overflows 64 bits still shows there) and divisors are checked one by one.
    constexpr int n = 20000;
    const auto occurrences = [](const QString& sql, const char* what) { return sql.count(QLatin1String(what)); };
    const Batch sum = translateLong("SELECT " + QStringList(n, QStringLiteral("CANT")).join(QStringLiteral(" + ")) + " FROM TA_CONFIG");
    ASSERT_TRUE(sum.ok()) << sum.error->description.toStdString();
    const QString& sumSql = sum.steps.front().sql;
    // The chain has 19,999 additions but only nine checking calls. Wrapping each addition would
    // nest the SQL as deep as the chain is long.
    EXPECT_EQ(occurrences(sumSql, "tsql_checked("), 9);
    EXPECT_EQ(occurrences(sumSql, "CANT"), n);
    // The last call closes after the final term, so the result of the whole chain is still checked
    // against int.
    EXPECT_TRUE(sumSql.endsWith(QLatin1String(" + CANT, 'int') FROM TA_CONFIG"))) << sumSql.right(80).toStdString();
    EXPECT_EQ(sum.steps.front().columns.at(0).type.sqlServerName(), QStringLiteral("int"));

    const Batch quotient = translateLong("SELECT " + QStringList(n, QStringLiteral("IMPORTE")).join(QStringLiteral(" / ")) + " FROM V_MV_CPTE");
    ASSERT_TRUE(quotient.ok()) << quotient.error->description.toStdString();
    const QString& quotientSql = quotient.steps.front().sql;
    EXPECT_EQ(occurrences(quotientSql, "tsql_div("), 8);
    // Of the 19,999 divisions, 8 go through tsql_div and the other 19,991 keep the plain operator,
    // each with its own check for a zero divisor. The two counts together show that no division is
    // left without one.
    EXPECT_EQ(occurrences(quotientSql, "/ CAST(tsql_nonzero(IMPORTE) AS REAL)"), n - 1 - 8);
    EXPECT_EQ(quotient.steps.front().columns.at(0).type.sqlServerName(), QStringLiteral("money"));

    // Both run on SQLite as far as its own limit on a tree's depth, and give the server's
    // error beyond it.
    SqliteHarness h;
    ASSERT_TRUE(h.run(QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('a', 2)")).sqliteError.isEmpty());
    // 900 factors of 2 pass the limit of int and that of 64 bits, yet 2^900 still fits in a
    // double, so the overflow must be noticed by the check and does not show up as infinity.
    const auto few = h.run("SELECT " + QStringList(900, QStringLiteral("CANT")).join(QStringLiteral(" * ")) + " FROM TA_CONFIG");
    ASSERT_TRUE(few.error) << "2^900 is beyond int";
    EXPECT_EQ(few.error->native, 8115);
    const auto many = h.run("SELECT " + QStringList(n, QStringLiteral("CANT")).join(QStringLiteral(" + ")) + " FROM TA_CONFIG");
    // The sum itself would be 40,000, well inside int, so a refusal can only come from the length
    // of the chain. Either kind of error will do; what fails the test is a run that reports none.
    EXPECT_FALSE(many.sqliteError.isEmpty() && !many.error);
}

// Nothing but a line break separates the statements, so the translator has to find where each one
// begins. Odd indexes add an UPDATE: 5,000 INSERTs and 2,500 UPDATEs make 7,500 steps, and since
// 4,999 is odd the last step is an UPDATE.
TEST(DialectLongTexts, ALongBatchIsSplitIntoEveryStatementAndRuns)
{
    constexpr int n = 5000;
    QString text;
    for (int i = 0; i < n; ++i) {
        text += QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('TK', '%1', '21/12/2026')\r\n").arg(i);
        if (i % 2)
            text += QStringLiteral("UPDATE V_MV_CPTE SET SUCURSAL = '0002' WHERE TC = 'tk' AND IDCOMPROBANTE = '%1'\r\n").arg(i);
    }
    const Batch b = translateLong(text);
    ASSERT_TRUE(b.ok()) << b.error->description.toStdString();
    ASSERT_EQ(b.steps.size(), size_t(n + n / 2));
    EXPECT_EQ(b.steps.back().sql,
              QStringLiteral("UPDATE \"V_MV_CPTE\" SET \"SUCURSAL\" = '0002' WHERE TC COLLATE TSQL_CI_AS = 'tk' AND IDCOMPROBANTE "
                             "COLLATE TSQL_CI_AS = '%1'").arg(n - 1));

    SqliteHarness h;
    const auto r = h.run(text);
    ASSERT_FALSE(r.error) << r.error->description.toStdString();
    ASSERT_TRUE(r.sqliteError.isEmpty()) << r.sqliteError.toStdString();
    std::vector<QStringList> rows;
    // The comparison inside SUM yields 0 or 1, so it counts the updated rows. It reaches 2,500
    // only if 'tk' in the UPDATE finds the rows stored as 'TK'.
    ASSERT_EQ(h.exec(QStringLiteral("SELECT COUNT(*), SUM(SUCURSAL = '0002'), MIN(FECHA) FROM V_MV_CPTE"), &rows), QString());
    EXPECT_EQ(rows.at(0), (QStringList{QString::number(n), QString::number(n / 2), QStringLiteral("2026-12-21 00:00:00.000")}));

    // A long IN list reaches SQLite and finds its rows whatever their case.
    QStringList keys;
    // The keys go from 0 to 19,999 but only 0 to 4,999 were inserted, so a count of 5,000 shows
    // that the list neither loses matches nor adds any.
    for (int i = 0; i < 20000; ++i)
        keys << QStringLiteral("'%1'").arg(i);
    const auto found = h.run(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'tk' AND IDCOMPROBANTE IN (%1)").arg(keys.join(u',')));
    ASSERT_FALSE(found.error);
    ASSERT_TRUE(found.sqliteError.isEmpty()) << found.sqliteError.toStdString();
    EXPECT_EQ(found.rows.at(0).at(0), QString::number(n));
}
