/*
 * Holds a single page-aligned block that Allocate takes, zeroes and tries to lock in memory, and
 * that LiberarMemoria unlocks and frees; the destructor ends with the same release. LeerDe and
 * EscribirA copy between the block's start and a caller's span, and quietly copy nothing when the
 * length does not fit. ExtraerUrlCache works on the span passed to it and never touches the block.
 */
#include "web/cls_borra_cache.h"

#include "platform/basic/cp1252.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

ClsBorraCache::~ClsBorraCache() { LiberarMemoria(); }

void ClsBorraCache::Allocate(std::int32_t byteCount)
{
    // The new block is taken before the old one is given back, so a caller that
    // kept the old Handle never finds it naming the new block.
    std::byte* nuevo = nullptr;
    std::size_t reservado = 0;
    if (byteCount > 0) {
        const std::size_t pagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages: with 4096-byte pages, 1 byte reserves 4096 and 4097 bytes
        // reserve 8192. Size still reports the count asked for, so copies are limited to that and
        // not to the padding.
        reservado = (static_cast<std::size_t>(byteCount) + pagina - 1) / pagina * pagina;
        void* p = nullptr;
        if (::posix_memalign(&p, pagina, reservado) == 0) {
            nuevo = static_cast<std::byte*>(p);
            std::memset(nuevo, 0, reservado);
        }
    }
    LiberarMemoria();
    if (!nuevo)
        return;
    bloque_ = nuevo;
    tamano_ = byteCount;
    reservado_ = reservado;
    // A refused lock is not an error: the block is used all the same, and bloqueado_ tells
    // LiberarMemoria whether there is a lock to undo.
    bloqueado_ = ::mlock(bloque_, reservado_) == 0;
}

void ClsBorraCache::LeerDe(std::span<std::byte> destination, std::int32_t length) const
{
    if (!bloque_ || length <= 0 || length > tamano_ || static_cast<std::size_t>(length) > destination.size())
        return;
    std::memcpy(destination.data(), bloque_, static_cast<std::size_t>(length));
}

void ClsBorraCache::EscribirA(std::span<const std::byte> source, std::int32_t length)
{
    if (!bloque_ || length <= 0 || length > tamano_ || static_cast<std::size_t>(length) > source.size())
        return;
    std::memcpy(bloque_, source.data(), static_cast<std::size_t>(length));
}

QString ClsBorraCache::ExtraerUrlCache(std::span<const std::byte> text, std::int32_t largestLength) const
{
    if (largestLength <= 0)
        return {};
    const std::size_t alcance = std::min(text.size(), static_cast<std::size_t>(largestLength));
    const void* nul = std::memchr(text.data(), 0, alcance);
    if (!nul)
        return {};
    const auto largo = static_cast<const std::byte*>(nul) - text.data();
    return platform::cp1252::decode(
        QByteArray(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(largo)));
}

void ClsBorraCache::LiberarMemoria()
{
    if (!bloque_)
        return;
    if (bloqueado_)
        ::munlock(bloque_, reservado_);
    std::free(bloque_);
    bloque_ = nullptr;
    tamano_ = 0;
    reservado_ = 0;
    bloqueado_ = false;
}
