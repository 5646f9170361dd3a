#include "session/longitud_columnas.h"

#include "platform/db/dialect/dialect.h"
#include "session/base_demo.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>
#include <vector>

namespace ModGlobal {

namespace {

namespace d = platform::db::dialect;

// The tables and views of the schema files as the database is built from them:
// each batch through the DDL translator, the tables read back from what it wrote,
// so that a later batch (a view over a table) sees the ones before it.
class Esquema : public d::Catalogue {
public:
    explicit Esquema(const QString& carpeta)
    {
        if (carpeta.isEmpty())
            return;
        // The demo subfolder holds rows only: the tables are all in the folder itself.
        const QDir dir(carpeta);
        for (const QString& n : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(n));
            if (f.open(QIODevice::ReadOnly))
                aplica(QString::fromUtf8(f.readAll()));
        }
    }

    const d::TableInfo* find(QStringView nombre) const override
    {
        const auto it = indice_.constFind(nombre.toString().toCaseFolded());
        return it == indice_.constEnd() ? nullptr : tablas_[std::size_t(*it)].get();
    }

private:
    void aplica(const QString& texto)
    {
        for (const QString& lote : d::splitSchemaFile(texto)) {
            const d::Batch b = d::translateSchemaBatch(lote, *this);
            for (const d::Step& paso : b.steps) {
                if (paso.sql.startsWith(QLatin1String("CREATE TABLE"))) {
                    if (auto t = d::parseCreateTable(paso.sql))
                        pon(std::move(*t));
                } else if (paso.sql.startsWith(QLatin1String("CREATE VIEW"))) {
                    d::TableInfo v;
                    v.name = paso.table;
                    v.isView = true;
                    for (const auto& c : paso.columns)
                        v.columns.push_back({c.name, c.type});
                    pon(std::move(v));
                }
            }
        }
    }

    void pon(d::TableInfo t)
    {
        const QString clave = t.name.toCaseFolded();
        if (indice_.contains(clave))
            return;
        indice_.insert(clave, int(tablas_.size()));
        tablas_.push_back(std::make_unique<d::TableInfo>(std::move(t)));
    }

    std::vector<std::unique_ptr<d::TableInfo>> tablas_;
    QHash<QString, int> indice_;
};

} // namespace

int LongitudColumna(const QString& tabla, const QString& columna)
{
    // Read once per folder: the forms ask at every load, the schema does not change while the program runs.
    static QString carpetaLeida;
    static std::unique_ptr<Esquema> esquema;
    const QString carpeta = CarpetaEsquema();
    if (!esquema || carpeta != carpetaLeida) {
        esquema = std::make_unique<Esquema>(carpeta);
        carpetaLeida = carpeta;
    }
    QString nombre = tabla.trimmed();
    if (nombre.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        nombre = nombre.mid(4);
    const d::TableInfo* t = esquema->find(nombre);
    if (!t)
        return 0;
    const d::Column* c = t->column(columna.trimmed());
    if (!c || !c->type.isText() || c->type.length <= 0)
        return 0;
    return c->type.length;
}

} // namespace ModGlobal
