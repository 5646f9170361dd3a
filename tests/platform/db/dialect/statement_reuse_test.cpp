// Statement translations reused by shape: a batch made of statements seen before, in any
// number and order, must come out exactly as translating it afresh would make it (SQL,
// sources, lifted literals and their bound values and errors), and a statement whose
// translation could differ must never be taken from another batch.

#include "catalogue_fake.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace dialect_test;

namespace {

// A value as SQL text, the way the translation writes a literal it leaves in place.
QString sqlText(const BoundValue& b)
{
    const Value& v = b.value;
    if (isNull(v)) return QStringLiteral("NULL");
    if (const auto* i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v)) return QString::number(*d, 'g', 17);
    const QString& t = std::get<QString>(v);
    return b.sqliteReal ? t : QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// What a step does when it is reached: the error it raises, or its SQL with each parameter
// written as the value bound to it. Two translations that run alike read the same: a
// literal that one leaves in the text and another lifts (a text too long for its column,
// refused by the column's check either way), and a value that fails its conversion at
// translation (the step raises) or when bound (its statement raises before it runs).
QString describe(const Step& s, const Bindings& bindings, int depth = 0)
{
    QString head;
    if (s.kind == StepKind::RaiseError)
        head = QStringLiteral("raises %1").arg(s.error.native);
    for (const auto& p : s.params) {
        const size_t slot = size_t(p.slot);
        if (head.isEmpty() && slot < bindings.errors.size() && bindings.errors[slot])
            head = QStringLiteral("raises %1").arg(bindings.errors[slot]->native);
    }
    if (head.isEmpty()) {
        QString sql = s.sql;
        for (auto p = s.params.rbegin(); p != s.params.rend(); ++p)
            if (p->number > 0 && size_t(p->slot) < bindings.values.size())
                sql.replace(QRegularExpression(QStringLiteral("\\?%1(?![0-9])").arg(p->number)),
                            sqlText(bindings.values[size_t(p->slot)]));
        head = QStringLiteral("kind=%1 sql=[%2] rows=%3 ddl=%4 table=%5 upd=[%6|%7] proc=%8")
                   .arg(int(s.kind)).arg(sql).arg(s.returnsRows).arg(s.isDdl)
                   .arg(s.table, s.updatableTable, s.updatableSql, s.procName);
    }
    QStringList out;
    out << head << QStringLiteral("source=[%1] tokens=%2..%3").arg(s.source).arg(s.firstToken).arg(s.endToken);
    if (s.kind == StepKind::RaiseError || head.startsWith(QLatin1String("raises")))
        return out.join(QLatin1Char('\n') + QString(depth * 2 + 2, QLatin1Char(' ')));
    for (const auto& c : s.columns)
        out << QStringLiteral("column %1 %2").arg(c.name, c.type.sqlServerName());
    for (const auto& a : s.procArgs)
        out << QStringLiteral("arg %1").arg(sqlText({a}));
    for (const auto& b : s.branches)
        out << describe(b, bindings, depth + 1);
    return out.join(QLatin1Char('\n') + QString(depth * 2 + 2, QLatin1Char(' ')));
}

QString describe(const Batch& b, const Bindings& bindings)
{
    if (!b.ok())
        return QStringLiteral("error %1").arg(b.error->native);
    QStringList out;
    for (const auto& s : b.steps)
        out << describe(s, bindings);
    return out.join(QLatin1Char('\n'));
}

struct Parsed {
    Shape shape;
    std::vector<ShapeStatement> statements;
    bool split = false;
};

Parsed parse(const QString& text)
{
    Parsed p;
    p.split = shapeOf(text, p.shape) && statementsOf(p.shape, p.statements);
    return p;
}

// What the provider runs for a text seen for the first time.
QString fresh(const QString& text)
{
    const Batch b = translateParameterised(text, fixtureCatalogue());
    const Parsed p = parse(text);
    return describe(b, b.ok() && p.split ? bindLiterals(b, text, p.shape) : Bindings{});
}

void keep(StatementTranslations& known, const QString& text)
{
    const Parsed p = parse(text);
    if (p.split)
        known.keep(translateParameterised(text, fixtureCatalogue()), text, p.shape, p.statements);
}

// The text's translation made of known statements, or "not reused".
QString reused(const StatementTranslations& known, const QString& text)
{
    const Parsed p = parse(text);
    Batch b;
    if (!p.split || !known.reuse(text, p.shape, p.statements, b))
        return QStringLiteral("not reused");
    return describe(b, bindLiterals(b, text, p.shape));
}

// The text through the provider's entry: how it was translated, and what came of it.
struct Through {
    StatementTranslations::Result how;
    QString described;
};
Through translated(StatementTranslations& known, const QString& text)
{
    Batch b;
    Shape literals;
    const auto how = known.translate(text, fixtureCatalogue(), b, literals);
    if (how == StatementTranslations::Result::NotParameterised)
        return {how, QString()};
    return {how, describe(b, bindLiterals(b, text, literals))};
}

// What the provider runs for a batch recognised in its text: the shared translations read as
// the steps they stand for, and the values bound to them, texts read back from their UTF-8
// (which must be what the value says, ended by a NUL where the binding says so).
QString recognisedAs(StatementTranslations& known, const QString& text)
{
    RecognisedBatch r;
    Shape literals;
    if (!known.recognise(text, r, literals))
        return QStringLiteral("not recognised");
    Batch b;
    for (const RecognisedStatement& s : r.statements)
        b.steps.push_back(stepOf(s, text));
    Bindings bindings = bindLiterals(r, text, literals);
    for (BoundValue& v : bindings.values) {
        if (v.utf8At < 0)
            continue;
        const QString t = QString::fromUtf8(bindings.utf8.constData() + v.utf8At, v.utf8Size);
        if (v.utf8Terminated && bindings.utf8.at(v.utf8At + v.utf8Size) != '\0')
            return QStringLiteral("not ended by a NUL: ") + t;
        if (const auto* value = std::get_if<QString>(&v.value)) {
            if (*value != t)
                return QStringLiteral("UTF-8 of another text: ") + t;
        } else if (isNull(v.value)) {
            v.value = t;
        } else {
            return QStringLiteral("UTF-8 for a number: ") + t;
        }
    }
    return describe(b, bindings);
}

const char* const kSave =
    "BEGIN TRANSACTION \r\r"
    "INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES ('FC', 'pc1|JUAN', 'A', '15/03/2026', 12.5)\r"
    "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES (1, 'D', '15/03/2026', -100.25)\r"
    "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES (2, 'H', '15/03/2026', 100.25)\r"
    "if exists (select * from ma_cuentas_saldos where cuenta = '1' and idvendedor = '2') UPDATE MA_CUENTAS_SALDOS set "
    "saldo = saldo + 10 where cuenta = '1' else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, saldo) values ('1','2',10)\r"
    "UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1, IMPORTE = 200.5  WHERE V_MV_CPTE.IDCOMPROBANTE = '00010000012B'";

} // namespace

TEST(DialectStatementReuse, ABatchOfKnownStatementsTranslatesAsItWouldAfresh)
{
    StatementTranslations known;
    keep(known, QString::fromUtf8(kSave));
    const char* const batches[] = {
        // More lines, other values, another order, CR LF and ';' between statements.
        "BEGIN TRANSACTION \r\r"
        "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES (7, 'H', '16/03/26 14:05', -3.75)\r\n"
        "INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES ('TK', 'd''Angelo', '', '20270101', 0.1);"
        "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES (8, 'D', '16/03/2026', -1.5)\r"
        "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES (9, 'D', '17/03/2026', -2.5)\r"
        "UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 0, IMPORTE = 1.23456  WHERE V_MV_CPTE.IDCOMPROBANTE = 'X'",
        // The guarded write with other values, and a comment between statements.
        "if exists (select * from ma_cuentas_saldos where cuenta = '1' and idvendedor = '2') UPDATE MA_CUENTAS_SALDOS set "
        "saldo = saldo + 10 where cuenta = '1' else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, saldo) values ('1','2',10)"
        " -- saldo\r"
        "INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES ('NC', 'x', 'B', '01/01/2000', 99.99)",
        // Values that fail their conversion: the errors the fresh translation binds.
        "INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES ('FC', 'pc1', 'A', '31/02/2026', 1.5)\r"
        "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES (3, 'DH', '2026-03-15', -0.00005)",
        // A statement of the batch on its own.
        "BEGIN TRANSACTION",
    };
    for (const char* b : batches) {
        const QString text = QString::fromUtf8(b);
        EXPECT_EQ(reused(known, text), fresh(text)) << b;
    }

    // Through the provider's entry: a batch written as one seen before is recognised in its
    // text, and it too comes out as fresh (a guarded write is always read from its shape).
    StatementTranslations recognising;
    translated(recognising, QString::fromUtf8(kSave));
    for (const char* b : batches) {
        const QString text = QString::fromUtf8(b);
        const Through first = translated(recognising, text);
        EXPECT_NE(first.how, StatementTranslations::Result::Translated) << b;
        EXPECT_EQ(first.described, fresh(text)) << b;
        const Through again = translated(recognising, text);
        EXPECT_EQ(again.how, text.contains(QLatin1String("if exists")) ? StatementTranslations::Result::Reused
                                                                         : StatementTranslations::Result::Recognised) << b;
        EXPECT_EQ(again.described, fresh(text)) << b;
    }
}

// Two forms of one statement that part only at a late literal (a whole amount, then a
// fractional one), in turns; texts with quotes, letters beyond ASCII, national texts, empty
// texts, texts too long for their column, values that fail.
TEST(DialectStatementReuse, ARecognisedBatchRunsItsSharedTranslationsAsAFreshTranslation)
{
    auto line = [](qint64 n, const char* dh, const char* importe, const char* cant) {
        return QStringLiteral("INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], PERIODO, importe, CANT) "
                              "VALUES (%1, '%2', '2026', %3, %4)").arg(n).arg(QLatin1String(dh), QLatin1String(importe),
                                                                        QLatin1String(cant));
    };
    auto header = [](const char* tc, const char* usuario, const char* tipo, const char* fecha, const char* importe) {
        return QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES (%1, %2, %3, %4, %5)")
            .arg(QString::fromUtf8(tc), QString::fromUtf8(usuario), QString::fromUtf8(tipo), QString::fromUtf8(fecha),
                 QString::fromUtf8(importe));
    };
    const QStringList seed{QStringLiteral("BEGIN TRANSACTION"), line(1, "D", "10", "2"), line(2, "H", "10.5", "2.5"),
                           header("'FC'", "'pc1'", "'A'", "'15/03/2026'", "12.5"),
                           header("'FC'", "N'pc1'", "'A'", "'15/03/2026'", "12.5")};
    StatementTranslations known;
    translated(known, seed.join(QLatin1Char('\r')));

    const QStringList batches[] = {
        {line(3, "D", "11", "3"), line(4, "H", "11.5", "3.5"), line(5, "D", "12", "4"), line(6, "H", "0.25", "0.5"),
         line(7, "H", "13.5", "4.5"), line(8, "D", "14", "5")},
        {QStringLiteral("BEGIN TRANSACTION"), header("'TK'", "'d''Angelo'", "''", "'20270101'", "0.1"),
         header("'NC'", "'ñandú'", "'B'", "'01/01/2000'", "99.99"),
         header("'NC'", "N'ñandú ''x'''", "'C'", "'2/1/2000'", "1.5"), line(9, "DH", "1.23456", "99.995")},
        // Too long for its column (the column's check refuses it), a date that is none, numbers
        // beyond int.
        {header("'FACTURA'", "'x'", "'ABCDEFGHIJKLMNOPQRSTUVWXYZ'", "'16/03/26 14:05'", "1.5"),
         header("'FC'", "'x'", "'A'", "'31/02/2026'", "1.5"), line(123456789012345, "D", "1", "1"),
         line(1234567890123456789, "D", "1.5", "1.5")},
    };
    for (const QStringList& b : batches) {
        const QString text = b.join(QLatin1Char('\r'));
        EXPECT_EQ(recognisedAs(known, text), fresh(text)) << text.toStdString();
    }
    // A statement in a form not seen, or a text that does not split: not recognised.
    EXPECT_EQ(recognisedAs(known, line(1, "D", "10", "2.5")), QStringLiteral("not recognised"));
    EXPECT_EQ(recognisedAs(known, line(1, "D", "10", "2") + QStringLiteral("\rGO")), QStringLiteral("not recognised"));
}

// Texts of every length up to a dozen characters, with a doubled quote, a letter beyond
// ASCII or a NUL at each place: bound from the batch text only while plain, else settled.
TEST(DialectStatementReuse, ARecognisedTextIsBoundAsWrittenWhateverCharacterStandsWhere)
{
    auto header = [](const QString& usuario) {
        return QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES ('FC', %1, 'A', "
                              "'15/03/2026', 1.5)").arg(usuario);
    };
    StatementTranslations known;
    translated(known, header(QStringLiteral("'pc1'")));
    const QString plain = QStringLiteral("abcdefghijkl");
    const QString odd[] = {QStringLiteral("''"), QStringLiteral("\u00f1"), QString(QChar(0)), QStringLiteral("\u20ac")};
    QStringList batch;
    for (qsizetype len = 0; len <= plain.size(); ++len) {
        batch << header(QLatin1Char('\'') + plain.left(len) + QLatin1Char('\''));
        for (const QString& c : odd)
            for (qsizetype at = 0; at < len; ++at) {
                QString t = plain.left(len);
                t.replace(at, 1, c);
                batch << header(QLatin1Char('\'') + t + QLatin1Char('\''));
            }
    }
    const QString text = batch.join(QLatin1Char('\r'));
    EXPECT_EQ(recognisedAs(known, text), fresh(text));
}

TEST(DialectStatementReuse, AStatementIsTakenFromAnotherBatchOnlyWhereItsTranslationWouldBeTheSame)
{
    const struct { const char* kept; const char* probe; } cases[] = {
        // Names in another case are another statement (result names and messages keep the case written).
        {"UPDATE V_MV_CPTE SET FINALIZADA = 1 WHERE IDCOMPROBANTE = 'A'", "UPDATE V_MV_CPTE SET FINALIZADA = 1 WHERE idcomprobante = 'B'"},
        // Literals the translation uses in place of a parameter must be the same.
        {"INSERT INTO TA_CONFIG (CLAVE, VALOR) VALUES ('k', 'a' + 'b')", "INSERT INTO TA_CONFIG (CLAVE, VALOR) VALUES ('k', 'c' + 'd')"},
        {"SELECT VALOR + 'a' FROM TA_CONFIG WHERE CLAVE = 'a'\rUPDATE TA_CONFIG SET CANT = 1 WHERE CLAVE = 'a'",
         "SELECT VALOR + 'b' FROM TA_CONFIG WHERE CLAVE = 'a'\rUPDATE TA_CONFIG SET CANT = 1 WHERE CLAVE = 'a'"},
        // A number written another way is another statement form (integer, decimal, exponent).
        {"UPDATE TA_CONFIG SET CANT = 12 WHERE CLAVE = 'a'", "UPDATE TA_CONFIG SET CANT = 12.5 WHERE CLAVE = 'a'"},
        {"UPDATE TA_CONFIG SET CANT = 12 WHERE CLAVE = 'a'", "UPDATE TA_CONFIG SET CANT = 1e3 WHERE CLAVE = 'a'"},
        // A translation that raised holds for its own values only.
        {"INSERT INTO AUX_MV_CPTE (ID, TC) VALUES (5, 'FC')", "INSERT INTO AUX_MV_CPTE (ID, TC) VALUES (6, 'FC')"},
        // A name first in a batch is a procedure call, anywhere else an error.
        {"kq_CreaCalendario '20270101','20271231'", "kq_CreaCalendario '20280101','20281231'"},
        {"INSERT INTO TA_CONFIG (CLAVE) VALUES ('a')\rkq_CreaCalendario '20270101','20271231'",
         "INSERT INTO TA_CONFIG (CLAVE) VALUES ('b')"},
        // Statements after DDL were translated against the objects it made.
        {"CREATE TABLE NUEVA (A int NULL)\rINSERT INTO TA_CONFIG (CLAVE) VALUES ('a')", "INSERT INTO TA_CONFIG (CLAVE) VALUES ('b')"},
        // A batch that does not split is the translator's to refuse.
        {"INSERT INTO TA_CONFIG (CLAVE) VALUES ('a')", "INSERT INTO TA_CONFIG (CLAVE) VALUES ('a')\rGO\rINSERT INTO TA_CONFIG (CLAVE) VALUES ('b')"},
        {"IF EXISTS (SELECT 1 FROM TA_CONFIG) DELETE TA_CONFIG WHERE CLAVE = 'a'", "IF EXISTS (SELECT 1 FROM TA_CONFIG)"},
    };
    for (const auto& c : cases) {
        StatementTranslations known;
        keep(known, QString::fromUtf8(c.kept));
        EXPECT_EQ(reused(known, QString::fromUtf8(c.probe)), QStringLiteral("not reused")) << c.kept << "\n -> " << c.probe;
        // Nor is it recognised in the text, however often the first batch came.
        StatementTranslations recognising;
        for (int k = 0; k < 2; ++k)
            translated(recognising, QString::fromUtf8(c.kept));
        const auto how = translated(recognising, QString::fromUtf8(c.probe)).how;
        EXPECT_TRUE(how == StatementTranslations::Result::Translated || how == StatementTranslations::Result::NotParameterised)
            << c.kept << "\n -> " << c.probe;
    }
}

// Statements are recognised in the text only where the text is read as it was before: the
// same characters around the literals, blanks (or ';') after each statement.
TEST(DialectStatementReuse, ATextWrittenOtherwiseIsReadFromItsShape)
{
    const QString insert = QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('a', 1)");
    const QString update = QStringLiteral("UPDATE TA_CONFIG SET CANT = 2 WHERE CLAVE = 'a'");
    StatementTranslations known;
    translated(known, insert + QLatin1Char('\r') + update);
    translated(known, update + QLatin1Char('\r') + insert);
    const struct { QString text; StatementTranslations::Result how; } cases[] = {
        {QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('it''s', 10)\rUPDATE TA_CONFIG SET CANT = 2 WHERE CLAVE = N'b'"),
         StatementTranslations::Result::Translated},
        {QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('b', 10) ; -- x\r/* y */UPDATE TA_CONFIG SET CANT = 3 WHERE CLAVE = 'b';"),
         StatementTranslations::Result::Recognised},
        {QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('b', 10)UPDATE TA_CONFIG SET CANT = 3 WHERE CLAVE = 'b'"),
         StatementTranslations::Result::Reused},
        {QStringLiteral("INSERT INTO TA_CONFIG (CLAVE,CANT) VALUES ('b', 10)\rUPDATE TA_CONFIG SET CANT = 3 WHERE CLAVE = 'b'"),
         StatementTranslations::Result::Reused},
        {QStringLiteral("INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('b', 10.5)\rUPDATE TA_CONFIG SET CANT = 3 WHERE CLAVE = 'b'"),
         StatementTranslations::Result::Translated},
        {QStringLiteral("UPDATE TA_CONFIG SET CANT = 3 WHERE CLAVE = 'b' \rINSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ('c', 11) GO"),
         StatementTranslations::Result::NotParameterised},
        {QStringLiteral("UPDATE TA_CONFIG SET CANT = 3 WHERE CLAVE = 'b' /* no end"), StatementTranslations::Result::NotParameterised},
    };
    for (const auto& c : cases) {
        const Through got = translated(known, c.text);
        EXPECT_EQ(int(got.how), int(c.how)) << c.text.toStdString();
        if (got.how != StatementTranslations::Result::NotParameterised) {
            EXPECT_EQ(got.described, fresh(c.text)) << c.text.toStdString();
        }
    }
}

// Random batches of statements the system writes, with random values and separators: a
// batch that can be made of kept statements must equal its fresh translation, and the
// statements found in a shape must be the steps the translator makes of it.
TEST(DialectStatementReuse, RandomBatchesOfKnownStatementsMatchTheirFreshTranslation)
{
    const char* const forms[] = {
        "INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, FECHA, IMPORTE) VALUES ({s}, {s}, {s}, {s}, {n})",
        "UPDATE V_MV_CPTE SET FINALIZADA = {n}, IMPORTE = {n} WHERE TC = {s} AND IDCOMPROBANTE = {s}",
        "DELETE AUX_MV_CPTE WHERE USUARIO = {s}",
        "if exists (select * from ma_cuentas_saldos where cuenta = {s} and idvendedor = {s}) UPDATE MA_CUENTAS_SALDOS set "
        "saldo = saldo + {n} where cuenta = {s} else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, saldo) values ({s},{s},{n})",
        " IF NOT EXISTS(SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = {s}) INSERT INTO TA_CONFIG (CLAVE, CANT) VALUES ({s}, {n})",
        "INSERT INTO TA_CONFIG (CLAVE, VALOR) VALUES ({s}, {s} + {s})",
        "UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1  WHERE V_MV_CPTE.IDCOMPROBANTE = {s}",
        "update mv_asientos set importe = {n}\r,CANT = {n} where PERIODO = {s}",
        "INSERT INTO MV_ASIENTOS ([NUMERO ASIENTO], [DEBE-HABER], FECHA, importe) VALUES ({n}, {s}, {s}, -{n})",
        "SELECT CLAVE FROM TA_CONFIG WHERE CLAVE = {s}",
        "BEGIN TRANSACTION",
        "COMMIT TRANSACTION",
        "INSERT INTO AUX_MV_CPTE (ID, TC) VALUES ({n}, {s})",
        "INSERT INTO TA_CONFIG (CLAVE, CANT) SELECT CLAVE, CANT + {n} FROM TA_CONFIG WHERE CLAVE = {s}",
        "UPDATE TA_CONFIG SET VALOR = CASE WHEN CANT > {n} THEN {s} ELSE {s} END WHERE CLAVE = {s}",
        "SET NOCOUNT ON",
        "insert into aux_mv_cpte (tc) values ({s})",
        "kq_CreaCalendario {s},{s}",
        "DELETE FROM TA_CONFIG WHERE CLAVE IN ({s}, {s}) AND CANT BETWEEN {n} AND {n}",
    };
    const char* const strings[] = {"'x'", "'it''s'", "''", "'15/03/2026'", "'31/02/2026'", "'1x'", "N'ñ'", "'20270101'",
                                   "'ABCDEFGHIJKLMNOPQRSTUVWXYZ'", "'12'"};
    const char* const numbers[] = {"0", "12", "7", "12.5", "0.1", "1e3", "99999999999999999999", "1.23456"};
    const char* const separators[] = {"\r", "\r\n", " ", ";", "; -- nota\r", "\r/* c */ ", "\r\r", "", "\t/**/"};
    QRandomGenerator rng(20261221);
    auto pick = [&](const auto& list) { return QString::fromUtf8(list[rng.bounded(int(std::size(list)))]); };
    auto batch = [&] {
        QString text;
        const int n = 1 + rng.bounded(6);
        for (int i = 0; i < n; ++i) {
            QString s = pick(forms);
            while (s.contains(QLatin1String("{s}")))
                s.replace(s.indexOf(QLatin1String("{s}")), 3, pick(strings));
            while (s.contains(QLatin1String("{n}")))
                s.replace(s.indexOf(QLatin1String("{n}")), 3, pick(numbers));
            text += (i ? pick(separators) : QString()) + s;
        }
        return text;
    };

    StatementTranslations known;        // through its shape only
    StatementTranslations recognising;  // as the provider asks: written forms first
    int reusedBatches = 0;
    int recognisedBatches = 0;
    int sharedBatches = 0;
    for (int k = 0; k < 2000; ++k) {
        const QString text = batch();
        const QString expected = fresh(text);
        const QString got = reused(known, text);
        if (got != QStringLiteral("not reused")) {
            ++reusedBatches;
            ASSERT_EQ(got, expected) << text.toStdString();
        }
        // Run from the shared translations, as the provider runs a batch recognised in its text.
        const QString shared = recognisedAs(recognising, text);
        if (shared != QStringLiteral("not recognised")) {
            ++sharedBatches;
            ASSERT_EQ(shared, expected) << text.toStdString();
        }
        Batch made;
        Shape literals;
        const auto how = recognising.translate(text, fixtureCatalogue(), made, literals);
        if (how != StatementTranslations::Result::NotParameterised) {
            ASSERT_EQ(describe(made, bindLiterals(made, text, literals)), expected) << text.toStdString();
        }
        recognisedBatches += how == StatementTranslations::Result::Recognised;
        const Batch b = translateParameterised(text, fixtureCatalogue());
        const Parsed p = parse(text);
        if (b.ok()) {
            ASSERT_TRUE(p.split) << text.toStdString();
            ASSERT_EQ(p.statements.size(), b.steps.size()) << text.toStdString();
            for (size_t i = 0; i < b.steps.size(); ++i)
                ASSERT_EQ(p.statements[i].firstToken, b.steps[i].firstToken) << text.toStdString();
        }
        keep(known, text);
    }
    // Many batches later in the run are made of statements kept from earlier ones.
    EXPECT_GT(reusedBatches, 200);
    EXPECT_GT(recognisedBatches, 30);
    EXPECT_GT(sharedBatches, 30);
}

// Whole numbers written into columns of every number type, at and past the edge of each
// type's range, as written and negated: a recognised batch binds each the value a fresh
// translation binds it, of the same type (an amount as a float, a count as an integer), and
// raises where it raises.
TEST(DialectStatementReuse, AWholeNumberIsBoundAsAFreshTranslationBindsItInEveryNumberColumn)
{
    const char* const columns[] = {"ID", "CHICO", "MEDIO", "GRANDE", "MARCA", "MONTO", "MONTOCHICO", "TASA", "CANT",
                                   "ENTERO", "FACTOR", "PESO"};
    // A statement a column, so that a value one column refuses leaves the others to compare.
    const auto batch = [&](const QString& v) {
        QStringList out;
        for (const char* c : columns)
            out << QStringLiteral("INSERT INTO TA_NUMEROS (%1) VALUES (%2)").arg(QLatin1String(c), v);
        return out.join(QLatin1Char('\r'));
    };
    StatementTranslations known;
    // A negated seed every column takes (a tinyint refuses any other).
    for (const char* seed : {"5", "50", "-0"})
        translated(known, batch(QString::fromLatin1(seed)));

    // What a statement does: each parameter's value with its type, or the error it raises.
    const auto typed = [](const Step& s, const Bindings& b) {
        if (s.kind == StepKind::RaiseError)
            return QStringLiteral("raises %1").arg(s.error.native);
        QStringList out;
        for (const auto& p : s.params) {
            const size_t slot = size_t(p.slot);
            if (slot < b.errors.size() && b.errors[slot])
                return QStringLiteral("raises %1").arg(b.errors[slot]->native);
            const BoundValue& v = b.values.at(slot);
            out << QStringLiteral("%1:%2%3").arg(v.value.index()).arg(sqlText(v)).arg(v.sqliteReal ? "r" : "");
        }
        return out.join(QLatin1Char(' '));
    };
    const char* const numbers[] = {
        "0", "00", "1", "9", "99", "100", "255", "256", "32767", "32768", "214748", "214749", "2147483647",
        "2147483648", "9999999999999", "10000000000000", "922337203685477", "922337203685478", "999999999999999",
        "1000000000000000", "123456789012345678",
    };
    int recognised = 0;
    for (const char* n : numbers) {
        for (const QString& v : {QString::fromLatin1(n), QLatin1Char('-') + QString::fromLatin1(n)}) {
            const QString text = batch(v);
            RecognisedBatch r;
            Shape literals;
            if (!known.recognise(text, r, literals))
                continue;
            ++recognised;
            const Bindings shared = bindLiterals(r, text, literals);
            const Batch b = translateParameterised(text, fixtureCatalogue());
            const Parsed p = parse(text);
            ASSERT_TRUE(b.ok() && p.split) << text.toStdString();
            const Bindings alone = bindLiterals(b, text, p.shape);
            ASSERT_EQ(r.statements.size(), b.steps.size());
            for (size_t i = 0; i < b.steps.size(); ++i)
                EXPECT_EQ(typed(stepOf(r.statements[i], text), shared), typed(b.steps[i], alone))
                    << columns[i] << " = " << v.toStdString();
        }
    }
    // Every batch of numbers the seeds' forms take (those past 64 bits are lifted otherwise).
    EXPECT_GE(recognised, 2 * int(std::size(numbers)) - 2);
}

// SQL Server reads "TOP 1>Y" as a syntax error: the select list cannot start with an
// operator. Taking it as "1 > Y" once gave a translation whose count the cache then served
// for "TOP 55>Y".
TEST(DialectStatementReuse, ATopWhoseSelectListStartsWithAnOperatorIsRefusedAndNoCountIsServedForAnother)
{
    const char* const refused[] = {
        "SELECT TOP 1>CANT FROM TA_CONFIG",
        "SELECT TOP 1 >= CANT FROM TA_CONFIG",
        "SELECT TOP 1=CANT FROM TA_CONFIG",
        "SELECT TOP (1) <> CANT FROM TA_CONFIG",
        "SELECT TOP 100 PERCENT * 2 FROM TA_CONFIG",
        "SELECT CLAVE FROM TA_CONFIG WHERE CANT IN (SELECT TOP 1 > CANT FROM TA_CONFIG)",
    };
    for (const char* t : refused) {
        const Batch b = translateParameterised(QString::fromUtf8(t), fixtureCatalogue());
        EXPECT_FALSE(b.ok()) << t;
        if (b.ok())
            continue;
        EXPECT_EQ(b.error->native, 102) << t;
        EXPECT_TRUE(b.error->description.startsWith(QStringLiteral("Sintaxis incorrecta cerca de '")))
            << b.error->description.toStdString();
    }
    // A count is never served for another: a kept TOP n is reused only for the same n.
    const struct { const char* kept; const char* probe; } pairs[] = {
        {"SELECT TOP 1>CANT FROM TA_CONFIG", "SELECT TOP 55>CANT FROM TA_CONFIG"},
        {"SELECT TOP 1 CANT FROM TA_CONFIG", "SELECT TOP 55 CANT FROM TA_CONFIG"},
        {"SELECT TOP 1 -CANT FROM TA_CONFIG", "SELECT TOP 55 -CANT FROM TA_CONFIG"},
        {"SELECT TOP (1) CANT FROM TA_CONFIG WHERE CANT > 2", "SELECT TOP (55) CANT FROM TA_CONFIG WHERE CANT > 3"},
    };
    for (const auto& p : pairs) {
        StatementTranslations known;
        keep(known, QString::fromUtf8(p.kept));
        const QString probe = QString::fromUtf8(p.probe);
        const QString r = reused(known, probe);
        if (r != QStringLiteral("not reused"))
            EXPECT_EQ(r, fresh(probe)) << p.kept << "\n -> " << p.probe;
        StatementTranslations entry;
        for (int k = 0; k < 2; ++k)
            translated(entry, QString::fromUtf8(p.kept));
        const Through t = translated(entry, probe);
        if (t.how != StatementTranslations::Result::NotParameterised)
            EXPECT_EQ(t.described, fresh(probe)) << p.kept << "\n -> " << p.probe;
    }
}
