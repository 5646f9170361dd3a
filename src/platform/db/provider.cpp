#include "platform/db/provider.h"

#include "platform/db/sqlite_provider.h"

#include <mutex>
#include <shared_mutex>

namespace platform::db {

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

} // namespace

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
