/*
 * Lets translations be tested without a database. SQL Server DDL is split into batches, and each
 * batch is translated against the tables already held, so it can refer only to objects made before
 * it. The resulting tables and views are added as entries, which the translator then finds by
 * name. The fixture catalogue is built once and shared, so whatever a test adds to it stays for
 * the tests that follow in the same process.
 */
#pragma once
// An in-memory catalogue for the dialect tests, built from SQL Server DDL through
// the schema translator and read back with parseCreateTable, as the provider does.

#include "platform/db/dialect/dialect.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dialect_test {
using namespace platform::db::dialect;

class FakeCatalogue : public platform::db::dialect::Catalogue {
public:
    // Compares names without regard to case, as in SQL Server, and gives null for an unknown one.
    // The entry stays owned by the catalogue. If two entries have the same name, the one added
    // first is found.
    const platform::db::dialect::TableInfo* find(QStringView name) const override
    {
        for (const auto& t : tables_)
            if (t->name.compare(name, Qt::CaseInsensitive) == 0)
                return t.get();
        return nullptr;
    }
    void add(platform::db::dialect::TableInfo t)
    {
        tables_.push_back(std::make_unique<platform::db::dialect::TableInfo>(std::move(t)));
    }
    // Applies one schema batch; returns its SQLite statements (empty on error, with *error set).
    std::vector<platform::db::dialect::Step> apply(const QString& ddl, platform::db::dialect::Error* error = nullptr);

private:
    // Each entry has its own allocation, so pointers handed out by find stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<platform::db::dialect::TableInfo>> tables_;
};

// The shop-like tables the dialect tests use.




inline std::vector<platform::db::dialect::Step> FakeCatalogue::apply(const QString& ddl, platform::db::dialect::Error* error)
{
    std::vector<platform::db::dialect::Step> all;
    for (const QString& batch : splitSchemaFile(ddl)) {
        platform::db::dialect::Batch b = translateSchemaBatch(batch, *this);
        if (!b.ok()) {
            // The result is empty on error, but tables from the batches before the failing one
            // stay in the catalogue.
            if (error) *error = *b.error;
            return {};
        }
        for (auto& st : b.steps) {
            if (st.sql.startsWith(QLatin1String("CREATE TABLE"))) {
                // The entry is read from the translated SQLite text, not from the SQL Server text.
                // Text that cannot be parsed adds no entry, though its step is still returned.
                if (auto t = parseCreateTable(st.sql)) add(*t);
            } else if (st.sql.startsWith(QLatin1String("CREATE VIEW"))) {
                // A view has no column definitions to parse, so its columns come from the
                // translated SELECT. VT_CLIENTES, for instance, gets Codigo, Nombre and Clave.
                platform::db::dialect::TableInfo v;
                v.name = st.table;
                v.isView = true;
                // This takes the batch as it was written, before translation.
                v.synonymOf = synonymBase(batch.trimmed());
                for (const auto& c : st.columns) v.columns.push_back({c.name, c.type});
                add(v);
            }
            all.push_back(st);
        }
    }
    return all;
}

// The order of the batches matters: SS_MA_CUENTAS selects * from MA_CUENTAS, so that table has to
// be in the catalogue first.
inline const QString& fixtureSchema()
{
    static const QString s = QStringLiteral(R"(
SET ANSI_NULLS ON
GO
CREATE TABLE dbo.TA_COTIZACION (fecha_hora datetime NOT NULL, cotizacion money NULL)
GO
CREATE TABLE dbo.V_TA_Unidad (IDUNIDAD varchar(4) NOT NULL CONSTRAINT PK_V_TA_Unidad PRIMARY KEY, DESCRIPCION varchar(40) NULL)
GO
CREATE TABLE dbo.V_MA_ARTICULOS (
  id int IDENTITY(1,1) NOT NULL,
  IDARTICULO varchar(25) NOT NULL,
  DESCRIPCION varchar(100) NULL,
  IDUNIDAD varchar(4) NULL CONSTRAINT FK_V_MA_ARTICULOS_V_TA_Unidad REFERENCES V_TA_Unidad (IDUNIDAD),
  UMCB1 varchar(4) NULL,
  IdFamilia varchar(4) NULL,
  PRECIO1 money NULL CONSTRAINT DF_V_MA_ARTICULOS_PRECIO1 DEFAULT ((0)),
  HABILITADOPARA varchar(10) NULL,
  CONSTRAINT PK_V_MA_ARTICULOS PRIMARY KEY CLUSTERED (IDARTICULO)
)
GO
CREATE TABLE dbo.AUX_MV_CPTE (ID int IDENTITY(1,1) NOT NULL CONSTRAINT PK_AUX_MV_CPTE PRIMARY KEY, TC varchar(4) NULL,
  USUARIO varchar(50) NULL, Tipo varchar(10) NULL, FECHA datetime NULL, IMPORTE money NULL)
GO
CREATE TABLE dbo.V_MV_CPTE (TC varchar(4) NOT NULL, IDCOMPROBANTE varchar(13) NOT NULL, SUCURSAL varchar(4) NULL,
  NUMERO varchar(8) NULL, LETRA varchar(1) NULL, FECHA datetime NULL, FINALIZADA bit NULL, IMPORTE money NULL,
  CONSTRAINT PK_V_MV_CPTE PRIMARY KEY (TC, IDCOMPROBANTE))
GO
CREATE TABLE dbo.MA_CUENTAS (Codigo varchar(15) NOT NULL CONSTRAINT PK_MA_CUENTAS PRIMARY KEY, DESCRIPCION varchar(60) NULL,
  MedioDePago varchar(4) NULL, Cliente varchar(4) NULL, Sucursal varchar(4) NULL)
GO
CREATE VIEW dbo.SS_MA_CUENTAS AS SELECT * FROM dbo.MA_CUENTAS
GO
CREATE TABLE dbo.MA_CUENTAS_SALDOS (cuenta varchar(15) NOT NULL, idvendedor varchar(4) NOT NULL, saldo money NULL,
  CONSTRAINT UQ_MA_CUENTAS_SALDOS UNIQUE (cuenta, idvendedor))
GO
CREATE TABLE dbo.MV_ASIENTOS ([NUMERO ASIENTO] int NULL, [DEBE-HABER] varchar(1) NULL, PERIODO varchar(4) NULL,
  importe money NULL, FECHA datetime NULL, [FECHA DESDE] datetime NULL, CANT decimal(18,2) NULL)
GO
CREATE TABLE dbo.MA_CALENDARIO (Fecha datetime NOT NULL CONSTRAINT PK_MA_CALENDARIO PRIMARY KEY, nolaborable bit NULL)
GO
CREATE TABLE dbo.TA_CONFIG (CLAVE varchar(30) NOT NULL, VALOR varchar(100) NULL, ACTIVO bit NULL, CANT int NULL)
GO
CREATE TABLE dbo.TA_NUMEROS (ID int NULL, CHICO tinyint NULL, MEDIO smallint NULL, GRANDE bigint NULL, MARCA bit NULL,
  MONTO money NULL, MONTOCHICO smallmoney NULL, TASA decimal(4,2) NULL, CANT decimal(18,2) NULL, ENTERO decimal(15,0) NULL,
  FACTOR float NULL, PESO real NULL)
GO
CREATE VIEW dbo.VT_CLIENTES AS /* ours: test view */ SELECT Codigo, DESCRIPCION AS Nombre, Cliente + Sucursal AS Clave FROM dbo.MA_CUENTAS
GO
)");
    return s;
}

inline FakeCatalogue& fixtureCatalogue()
{
    // Built on first use and kept until the process ends, so references to it stay valid in all
    // tests.
    static FakeCatalogue* c = [] {
        auto* cat = new FakeCatalogue;
        cat->apply(fixtureSchema());
        return cat;
    }();
    return *c;
}

} // namespace dialect_test

#include <ostream>
// GoogleTest finds this by argument-dependent lookup. QString lives in the global namespace, so
// the function has to stand outside dialect_test to be used for readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
