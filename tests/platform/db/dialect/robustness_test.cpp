// Truncated and shuffled statements: the translator never throws; what it refuses
// carries a SQL Server error number and a message, as the error the provider then
// raises; and every SQLite text of what it accepts compiles in SQLite against the
// same schema, or fails there only as malformed text or on a name the schema does
// not have, which the provider reports as SQL Server does (102, 207, 208).

#include "sqlite_harness.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <QSet>

#include <functional>

using namespace platform::db::dialect;

namespace {

const char* const kSemillas[] = {
    "SELECT TOP 1 * FROM V_MA_ARTICULOS with(nolock)  WHERE LTRIM(RTRIM(IDARTICULO)) ='abc' ORDER BY IDARTICULO DESC",
    "if exists (select * from ma_cuentas_saldos where cuenta = '1' and idvendedor = '2') UPDATE MA_CUENTAS_SALDOS set saldo = saldo + 10 where cuenta = '1' else insert into  MA_CUENTAS_SALDOS (cuenta, idvendedor, saldo) values ('1','2',10)",
    "SELECT     TOP 100 PERCENT IdFamilia, DESCRIPCION, (SELECT     TOP 1 IDUNIDAD FROM V_MA_ARTICULOS a  Where a.IdFamilia = V_MA_ARTICULOS.IdFamilia ORDER BY IDUNIDAD DESC) AS [relative] FROM V_MA_ARTICULOS",
    "INSERT INTO AUX_MV_CPTE (FECHA, IMPORTE, TC) VALUES (convert(varchar(10), getdate(), 103), 2 * 1.5, LTRIM(USUARIO))",
    "SELECT * FROM V_MV_CPTE WHERE FECHA IN ('01/02/2026', '20260301') OR FECHA BETWEEN '1/1/2026' AND '13/03/2026 14:05' AND CASE WHEN TC = 'a' THEN 1 ELSE 0 END = 1",
    "UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1, FECHA = '03/03/26 14:05'  WHERE V_MV_CPTE.IDCOMPROBANTE = '1' AND DATENAME(dw, FECHA) IN ('Domingo')",
    "CREATE TABLE T (A int IDENTITY(1,1) NOT NULL, B varchar(4) NULL CONSTRAINT DF_T_B DEFAULT ('x'), C AS (B + B), CONSTRAINT PK_T PRIMARY KEY (A), CONSTRAINT FK_T FOREIGN KEY (B) REFERENCES V_TA_Unidad (IDUNIDAD) ON DELETE CASCADE)",
    "ALTER TABLE dbo.TA_CONFIG ADD NUEVA varchar(10) Null  CONSTRAINT DF_TA_CONFIG_NUEVA DEFAULT ('x')",
    "exec sp_ActualizaControlTransmision 'M','C1-0','13/12/2025 10:15:00','   1',5",
    "CREATE VIEW V AS /* c */ SELECT Cliente + Codigo AS X, (SELECT MAX(FECHA) FROM AUX_MV_CPTE) AS F FROM MA_CUENTAS",
};

// Every text the property runs on: each seed cut at every place from either end, and
// shuffled with words swapped, dropped and inserted.
void porCadaTexto(const std::function<void(const QString&)>& f)
{
    QRandomGenerator rng(42);
    static const char* const extra[] = {"(", ")", "CASE", "END", "SELECT", "TOP", "IN", "(SELECT", "+", "=", ",", "AS", "ON",
                                        "FROM", "WHERE", "ORDER BY", "UNION", "ELSE", "IF", "SET", "VALUES", "COLLATE", "'x'"};
    for (const char* s : kSemillas) {
        const QString t = QString::fromUtf8(s);
        for (int i = 0; i <= t.size(); ++i) {
            f(t.left(i));
            f(t.mid(i));
        }
        const QStringList palabras = t.split(QLatin1Char(' '));
        for (int k = 0; k < 600; ++k) {
            QStringList w = palabras;
            for (int j = 0; j < 3; ++j)
                std::swap(w[rng.bounded(int(w.size()))], w[rng.bounded(int(w.size()))]);
            if (rng.bounded(2))
                w.removeAt(rng.bounded(int(w.size())));
            if (rng.bounded(2))
                w.insert(rng.bounded(int(w.size()) + 1), QString::fromLatin1(extra[rng.bounded(int(std::size(extra)))]));
            f(w.join(QLatin1Char(' ')));
        }
    }
}

struct Hallazgos {
    int textos = 0;
    int aceptados = 0;
    int rechazados = 0;
    int fallidos = 0;          // texts that broke a property
    QStringList faltas;        // the first few distinct faults, each with a text that shows it
    QSet<QString> vistas;

    void falta(const QString& texto, const QString& que)
    {
        ++fallidos;
        if (vistas.contains(que) || faltas.size() >= 12)
            return;
        vistas.insert(que);
        faltas << que + QStringLiteral("\n    in: ") + texto;
    }
};

// SQLite's refusals the provider turns into SQL Server's own: malformed text (102)
// and a name the schema does not have (207, 208). The translator leaves those to
// SQLite; any other refusal of a text it accepted is a fault of the translation.
bool esRechazoPrevisto(const QString& error)
{
    return error.startsWith(QLatin1String("no such table: ")) || error.startsWith(QLatin1String("no such column: "))
           || error.startsWith(QLatin1String("near \"")) || error.startsWith(QLatin1String("incomplete input"))
           // "SELECT *" without FROM: the server refuses it as well (263).
           || error.startsWith(QLatin1String("no tables specified"));
}

void compruebaPasos(dialect_test::SqliteHarness& sqlite, const std::vector<Step>& pasos, const QString& texto,
                    Hallazgos& h)
{
    for (const Step& p : pasos) {
        if (p.kind == StepKind::RaiseError) {
            if (p.error.native == 0 || p.error.description.isEmpty())
                h.falta(texto, QStringLiteral("a raised error without number or message"));
            continue;
        }
        if (!p.sql.isEmpty() && (p.kind == StepKind::Sql || p.kind == StepKind::If || p.kind == StepKind::AddColumn)) {
            // EXPLAIN compiles the statement without running it.
            const QString error = sqlite.exec(QStringLiteral("EXPLAIN ") + p.sql);
            if (!error.isEmpty() && !esRechazoPrevisto(error))
                h.falta(texto, QStringLiteral("SQLite: ") + error + QStringLiteral("\n    sql: ") + p.sql);
        }
        compruebaPasos(sqlite, p.branches, texto, h);
    }
}

void compruebaLote(dialect_test::SqliteHarness& sqlite, const Batch& b, const QString& texto, Hallazgos& h)
{
    if (!b.ok()) {
        ++h.rechazados;
        if (b.error->native == 0 || b.error->description.trimmed().isEmpty())
            h.falta(texto, QStringLiteral("a refusal without number or message"));
        if (!b.steps.empty())
            h.falta(texto, QStringLiteral("a refusal with steps to run"));
        return;
    }
    ++h.aceptados;
    compruebaPasos(sqlite, b.steps, texto, h);
}

TEST(DialectRobustness, MalformedTextsAreRefusedWithANumberOrTranslatedIntoTextsSQLiteCompiles)
{
    dialect_test::SqliteHarness sqlite;
    Hallazgos h;
    porCadaTexto([&](const QString& texto) {
        ++h.textos;
        try {
            compruebaLote(sqlite, translate(texto, sqlite.catalogue()), texto, h);
            compruebaLote(sqlite, translateSchemaBatch(texto, sqlite.catalogue()), texto, h);
        } catch (const std::exception& e) {
            h.falta(texto, QStringLiteral("an exception escaped: ") + QString::fromUtf8(e.what()));
        }
    });
    EXPECT_EQ(h.fallidos, 0) << h.faltas.join(QStringLiteral("\n")).toStdString();
    // Both outcomes are exercised, so neither property holds only because nothing reached it.
    EXPECT_GT(h.textos, 7000);
    EXPECT_GT(h.aceptados, 500);
    EXPECT_GT(h.rechazados, 500);
}

} // namespace
