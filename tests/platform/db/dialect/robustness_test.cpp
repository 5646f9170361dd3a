// Truncated and shuffled statements end in an error or a translation, never in a crash.

#include "catalogue_fake.h"
#include <gtest/gtest.h>
#include <QRandomGenerator>
using namespace platform::db::dialect;
TEST(DialectRobustness, MalformedTextsNeverCrashTheTranslator) {
  const char* seeds[] = {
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
  auto& cat = dialect_test::fixtureCatalogue();
  QRandomGenerator rng(42);
  int n = 0;
  for (const char* s : seeds) {
    const QString t = QString::fromUtf8(s);
    for (int i = 0; i <= t.size(); ++i) { translate(t.left(i), cat); translateSchemaBatch(t.left(i), cat); translate(t.mid(i), cat); ++n; }
    QStringList words = t.split(QLatin1Char(' '));
    for (int k = 0; k < 600; ++k) {
      QStringList w = words;
      for (int j = 0; j < 3; ++j) { int a = rng.bounded(int(w.size())); int b = rng.bounded(int(w.size())); std::swap(w[a], w[b]); }
      if (rng.bounded(2)) w.removeAt(rng.bounded(int(w.size())));
      static const char* const extra[] = {"(", ")", "CASE", "END", "SELECT", "TOP", "IN", "(SELECT", "+", "=", ",", "AS", "ON",
                                          "FROM", "WHERE", "ORDER BY", "UNION", "ELSE", "IF", "SET", "VALUES", "COLLATE", "'x'"};
      if (rng.bounded(2)) w.insert(rng.bounded(int(w.size()) + 1), QString::fromLatin1(extra[rng.bounded(int(std::size(extra)))]));
      translate(w.join(QLatin1Char(' ')), cat); translateSchemaBatch(w.join(QLatin1Char(' ')), cat); ++n;
    }
  }
  EXPECT_GT(n, 7000);
}
