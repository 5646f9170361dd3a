#pragma once
// One block of memory, kept out of swap when the system allows it, into which
// records are copied and out of which they are copied back, with a reader of the
// NUL-terminated texts (a cache entry's URL) such records hold. Made as the
// buffer of the browser cache's entry records.
//
// The block is ordinary heap memory that can be read and written, never run.
// Copies take the caller's memory as a span and copy only what lies inside both
// that span and the block; anything else is refused and copies nothing, which is
// what the block's users had from the range tests of the original.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

class ClsBorraCache {
public:
    ClsBorraCache() = default;
    ~ClsBorraCache();
    ClsBorraCache(const ClsBorraCache&) = delete;
    ClsBorraCache& operator=(const ClsBorraCache&) = delete;

    // Start of the block; 0 when none is held.
    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(bloque_); }
    // Whether the block is kept in memory; a system that refuses leaves it unlocked.
    bool Locked() const { return bloqueado_; }
    std::int32_t Size() const { return tamano_; }

    // Releases the block held and takes one of byteCount bytes, zero-filled; a
    // count of 0 or below, or memory refused, leaves no block (Handle 0).
    void Allocate(std::int32_t byteCount);
    // Copies length bytes from the start of the block into destination; nothing
    // unless 0 < length, and length fits both the block and the destination.
    void LeerDe(std::span<std::byte> destination, std::int32_t length) const;
    // Copies length bytes from source into the start of the block, on the same terms.
    void EscribirA(std::span<const std::byte> source, std::int32_t length);
    // The Windows-1252 text at the start of the record, up to its NUL; empty when
    // no NUL lies within both the largest length and the record.
    QString ExtraerUrlCache(std::span<const std::byte> text, std::int32_t largestLength) const;
    // Unlocks and frees the block; nothing when none is held.
    void LiberarMemoria();

private:
    std::byte* bloque_ = nullptr;
    std::int32_t tamano_ = 0;
    std::size_t reservado_ = 0;   // whole pages, so locking touches no neighbour's memory
    bool bloqueado_ = false;
};
