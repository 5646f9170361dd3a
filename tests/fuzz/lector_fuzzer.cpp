// The barcode reader's byte stream on any bytes, cut into the poll's reads at
// any points: the codes taken are the same however the reads fall, as long as
// each poll brings something (a code is never split or joined by a poll); no
// code holds a terminator or outer blanks; and what a quiet poll takes is only
// what no terminator ended.

#include "fuzz_support.h"

#include "devices/lector_barras.h"
#include <QStringList>
#include "platform/basic/cp1252.h"

#include <vector>

namespace {

// Every code the stream holds, taken at once.
QStringList deUnaVez(const QString& flujo, QString& resto)
{
    QString pendiente = flujo;
    QStringList codigos;
    while (const auto c = devices::SiguienteCodigoLector(pendiente))
        codigos << *c;
    resto = pendiente;
    return codigos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    // The first bytes choose where the polls fall; the rest is what the reader sent.
    std::vector<int> cortes;
    const int n = in.byte() % 16;
    for (int k = 0; k < n; ++k)
        cortes.push_back(1 + in.byte() % 24);
    QByteArray bytes;
    while (!in.empty())
        bytes += char(in.byte());
    const QString flujo = platform::cp1252::decode(bytes);

    QString restoEntero;
    const QStringList esperados = deUnaVez(flujo, restoEntero);

    // Polled: each poll appends what arrived and takes the ended codes.
    QString pendiente;
    QStringList tomados;
    qsizetype at = 0;
    std::size_t k = 0;
    while (at < flujo.size()) {
        const qsizetype largo = cortes.empty() ? flujo.size() : cortes[k++ % cortes.size()];
        pendiente += flujo.mid(at, largo);
        at += largo;
        while (const auto c = devices::SiguienteCodigoLector(pendiente))
            tomados << *c;
    }
    FUZZ_CHECK(tomados == esperados, flujo);
    FUZZ_CHECK(pendiente == restoEntero, flujo);
    for (const QString& c : tomados) {
        FUZZ_CHECK(!c.isEmpty(), flujo);
        FUZZ_CHECK(!c.contains(u'\r') && !c.contains(u'\n'), c);
        FUZZ_CHECK(!c.startsWith(u' ') && !c.endsWith(u' '), c);
    }
    FUZZ_CHECK(!pendiente.contains(u'\r') && !pendiente.contains(u'\n'), pendiente);

    // The quiet poll takes the unended rest whole, and leaves nothing.
    const auto resto = devices::RestoLector(pendiente);
    FUZZ_CHECK(pendiente.isEmpty(), flujo);
    if (resto) {
        FUZZ_CHECK(!resto->isEmpty() && !resto->startsWith(u' ') && !resto->endsWith(u' '), *resto);
        FUZZ_CHECK(restoEntero.contains(*resto), *resto);
    } else {
        FUZZ_CHECK(restoEntero.count(u' ') == restoEntero.size(), restoEntero);
    }

    return 0;
}
