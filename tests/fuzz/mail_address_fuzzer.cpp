// The mail address check and the headers built from what it accepts. The contracts:
//  - a list is accepted only when every address in it is one (esDireccionDeCorreo),
//    and no accepted name or address carries a control character;
//  - the To header made from an accepted list holds no line break but the folds it
//    makes itself (CR LF then a blank), no NUL, and only ASCII; each of its lines is
//    within the standard's 998 characters;
//  - each mailbox read back through the check gives the same address;
//  - a refused list says why in a message with no control character in it (the
//    operator's box shows it as written);
//  - the Subject and an attachment's Content-Disposition made from any text are ASCII
//    with no line break but their folds.

#include "fuzz_support.h"

#include "platform/net/mail_headers.h"

namespace n = platform::net;

namespace {

bool onlyFolds(const QByteArray& h)
{
    for (qsizetype i = 0; i < h.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(h[i]);
        if (c == '\r') {
            if (i + 2 >= h.size() || h[i + 1] != '\n' || (h[i + 2] != ' ' && h[i + 2] != '\t'))
                return false;
            i += 2;
            continue;
        }
        if (c == '\n' || c == 0 || c >= 0x80)
            return false;
    }
    for (const QByteArray& line : h.split('\n'))
        if (line.size() > 998)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);

    QString error;
    const auto lista = n::leeListaDeCorreo(text, error);
    if (!lista) {
        FUZZ_CHECK(!error.isEmpty() && !n::tieneControl(error), text + QStringLiteral("\n--- ") + error);
    } else {
        for (const n::DireccionCorreo& d : *lista) {
            FUZZ_CHECK(!n::tieneControl(d.nombre) && !n::tieneControl(d.direccion), text);
            if (d.direccion.isEmpty())
                continue;
            FUZZ_CHECK(n::esDireccionDeCorreo(d.direccion), text + QStringLiteral("\n--- ") + d.direccion);
            // The mailbox, read back, is the same address.
            const QByteArray uno = n::buzon(d);
            FUZZ_CHECK(onlyFolds(uno), text + QStringLiteral("\n--- ") + QString::fromLatin1(uno));
            QString otro;
            const QString plano = QString::fromLatin1(uno).remove(QStringLiteral("\r\n"));
            // The reader bounds a typed name; encoded words make a name longer than
            // the one typed, so only a mailbox whose written name is within that
            // bound is read back.
            const qsizetype abre = plano.lastIndexOf(u'<');
            if (abre > 0 && plano.left(abre).trimmed().size() > 200)
                continue;
            const auto leida = n::leeListaDeCorreo(plano, otro);
            FUZZ_CHECK(leida && leida->size() == 1
                           && leida->first().direccion == QString::fromLatin1(n::direccionAscii(d.direccion)),
                       text + QStringLiteral("\n--- ") + QString::fromLatin1(uno) + QStringLiteral("\n--- ") + otro);
        }
        const QByteArray para = n::listaDeBuzones(*lista);
        FUZZ_CHECK(onlyFolds(para), text + QStringLiteral("\n--- ") + QString::fromLatin1(para));
    }

    const QByteArray asunto = n::encabezadoCodificado(text);
    FUZZ_CHECK(onlyFolds(asunto), text);
    const QByteArray adjunto = n::disposicionDeAdjunto(text);
    FUZZ_CHECK(onlyFolds(adjunto), text + QStringLiteral("\n--- ") + QString::fromLatin1(adjunto));
    return 0;
}
