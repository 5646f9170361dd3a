#include "platform/db/provider.h"

#include "platform/db/sqlite_provider.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <shared_mutex>

namespace platform::db {

int busyLimitMs(const ConnectionSettings& settings)
{
    const auto ms = [](int seconds) { return seconds <= 0 ? INT_MAX : seconds * 1000; };
    return std::min(ms(settings.commandTimeout), ms(settings.busyTimeout));
}

namespace {

struct ProviderRegistry {
    std::shared_mutex lock;
    std::vector<ProviderFactory> factories;
    // The embedded engine is part of the layer, so its factory is there before anything
    // else is registered: tests and tools open shop files without any start-up.
    ProviderRegistry() : factories{&embeddedProviderFor} {}
};

ProviderRegistry& providerRegistry()
{
    static ProviderRegistry r;
    return r;
}

// A read already made in full, handed out a batch at a time.
class WholeReadStream : public RowStream {
public:
    explicit WholeReadStream(SharedRows rows) : rows_(std::move(rows)) {}
    const std::vector<ColumnInfo>& columns() const override { return rows_.get().columns; }
    Outcome fetch(int count, std::vector<std::vector<Variant>>& out) override
    {
        const auto& all = rows_.get().rows;
        for (int i = 0; i < count && next_ < all.size(); ++i)
            out.push_back(all[next_++]);
        return {};
    }
    bool atEnd() const override { return next_ >= rows_.get().rows.size(); }
    long totalRows() override { return static_cast<long>(rows_.get().rows.size()); }

private:
    SharedRows rows_;
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<RowStream> Provider::openStream(const QString& text, Outcome& out)
{
    ExecOutcome r = execute(text, false);
    out.add(r);
    if (r.failed)
        return nullptr;
    return std::make_unique<WholeReadStream>(r.rows ? std::move(r.rows) : SharedRows(ResultSet{}));
}

void registerProviderFactory(ProviderFactory factory)
{
    ProviderRegistry& r = providerRegistry();
    std::unique_lock guard(r.lock);
    r.factories.push_back(std::move(factory));
}

std::unique_ptr<Provider> makeRegisteredProvider(const ConnectionString& cs)
{
    ProviderRegistry& r = providerRegistry();
    std::vector<ProviderFactory> factories;
    {
        // A copy: a factory runs outside the lock, free to register another.
        std::shared_lock guard(r.lock);
        factories = r.factories;
    }
    for (const auto& f : factories)
        if (auto p = f(cs))
            return p;
    return nullptr;
}

QString rowInsertText(const QString& quotedTable, const QStringList& quotedColumns)
{
    QString sql = QStringLiteral("INSERT INTO ") + quotedTable;
    if (quotedColumns.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    QStringList marks;
    for (qsizetype i = 0; i < quotedColumns.size(); ++i)
        marks << QStringLiteral("?");
    return sql + QStringLiteral(" (") + quotedColumns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
         + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace platform::db
