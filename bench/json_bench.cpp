// The JSON reader on a 5 MB reply of 20,000 article objects, against Qt's own
// QJsonDocument::fromJson of the same bytes in the same run. Both start from the
// UTF-8 bytes as they come off the wire and end with their tree released.
// Counter "vs_QJsonDocument": the reader's time over Qt's.

#include "platform/basic/collection.h"
#include "web/json.h"

#include <QJsonDocument>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

QByteArray articlesReply()
{
    QByteArray text = "[";
    for (int i = 0; i < 20000; ++i) {
        if (i > 0)
            text += ",\n";
        QByteArray article = QStringLiteral(
            "{\"codigo\":\"%1\",\"codigoBarras\":\"779%2\",\"descripcion\":\"GALLETITAS N\u00ba %1\","
            "\"descRubro\":\"ALMAC\u00c9N\",\"descMarca\":\"MARCA %3\",\"descFamilia\":\"GALLETITAS\","
            "\"descUnidad\":\"UN\",\"precio\":%4.%5,\"activo\":true,"
            "\"imagen\":null,\"obs\":\"caja \\\"x12\\\" ")
                                 .arg(i)
                                 .arg(i, 10, 10, QChar(u'0'))
                                 .arg(i % 97)
                                 .arg(100 + i % 9000)
                                 .arg(i % 100, 2, 10, QChar(u'0'))
                                 .toUtf8();
        // 250 bytes an article with its separator: 5 MB in all.
        while (article.size() < 246)
            article += 'x';
        text += article + "\"}";
    }
    text += "]";
    return text;
}

const QByteArray& reply()
{
    static const QByteArray r = articlesReply();
    return r;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_JsonParseText_Articles(benchmark::State& state)
{
    const QByteArray& bytes = reply();
    std::chrono::steady_clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            const platform::Variant tree = JSON::ParseText(QString::fromUtf8(bytes));
            benchmark::DoNotOptimize(tree.collection()->Count());
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        const auto t2 = std::chrono::steady_clock::now();
        {
            const QJsonDocument doc = QJsonDocument::fromJson(bytes);
            benchmark::DoNotOptimize(doc.isArray());
        }
        const auto t3 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        ours += t1 - t0;
        theirs += t3 - t2;
    }
    if (!JSON::ErrorText().isEmpty())
        state.SkipWithError("the reply did not read cleanly");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["vs_QJsonDocument"] = seconds(ours) / seconds(theirs);
}
BENCHMARK(BM_JsonParseText_Articles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor alone, for the record.
void BM_QJsonDocumentFromJson_Articles(benchmark::State& state)
{
    const QByteArray& bytes = reply();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(doc.isArray());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_QJsonDocumentFromJson_Articles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
