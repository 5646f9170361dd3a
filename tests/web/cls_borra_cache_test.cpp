// The locked buffer of cache records: its block, the copies in and out, and the
// texts read from records.

#include "web/cls_borra_cache.h"

#include "support/qt_print.h"

#include <QFile>
#include <QString>
#include <array>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Only a view: the memory must outlive the call it is passed to. The length is given apart so that
// a record may hold NULs or be cut short.
std::span<const std::byte> bytesDeRegistro(const char* texto, std::size_t n)
{
    return {reinterpret_cast<const std::byte*>(texto), n};
}

// The permissions ("rw-p") of the mapping of this process that holds the address.
QString permisosDeLaMemoria(std::uintptr_t direccion)
{
    // Each line of the map begins with "from-to perms", the addresses in hexadecimal without a
    // prefix.
    QFile mapas(QStringLiteral("/proc/self/maps"));
    if (!mapas.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // a file of /proc tells no size, so it is read whole rather than to its end
    for (const QByteArray& bruta : mapas.readAll().split('\n')) {
        const QString linea = QString::fromLatin1(bruta);
        const QStringList partes = linea.split(u' ', Qt::SkipEmptyParts);
        // The text ends in a line break, so the split yields an empty last piece, which has no
        // range to read.
        if (partes.size() < 2)
            continue;
        const QStringList rango = partes[0].split(u'-');
        const auto desde = rango[0].toULongLong(nullptr, 16);
        const auto hasta = rango[1].toULongLong(nullptr, 16);
        // The end address is the first one outside the mapping, hence the strict comparison; with
        // <= an address could be matched to the mapping before its own.
        if (direccion >= desde && direccion < hasta)
            return partes[1];
    }
    // An address in no mapping gives an empty text, which fails the callers' check for four
    // characters.
    return {};
}

TEST(CacheBuffer, TheBlockIsTakenReleasedAndTakenAgain)
{
    ClsBorraCache b;
    EXPECT_EQ(b.Handle(), 0u);
    b.Allocate(4096);
    const auto primero = b.Handle();
    ASSERT_NE(primero, 0u);
    EXPECT_EQ(b.Size(), 4096);
    b.Allocate(4096);
    EXPECT_NE(b.Handle(), 0u);
    // Allocating over a held block gives another address, so a handle read before Allocate must
    // not be used after it.
    EXPECT_NE(b.Handle(), primero);
    b.LiberarMemoria();
    EXPECT_EQ(b.Handle(), 0u);
    EXPECT_FALSE(b.Locked());
    // Releasing twice is allowed and leaves the handle at 0.
    b.LiberarMemoria();
    EXPECT_EQ(b.Handle(), 0u);
    // A size of zero or less takes no block, and the handle stays 0 rather than an error being
    // raised.
    b.Allocate(0);
    EXPECT_EQ(b.Handle(), 0u);
    b.Allocate(-1);
    EXPECT_EQ(b.Handle(), 0u);
}

TEST(CacheBuffer, NoPageOfTheBlockCanBeRun)
{
    ClsBorraCache b;
    // 12298 bytes reach into a fourth page, so the loop looks at offsets 0, 4096, 8192 and 12288.
    b.Allocate(3 * 4096 + 10);
    ASSERT_NE(b.Handle(), 0u);
    for (std::uintptr_t d = b.Handle(); d < b.Handle() + static_cast<std::uintptr_t>(b.Size()); d += 4096) {
        const QString permisos = permisosDeLaMemoria(d);
        ASSERT_EQ(permisos.size(), 4) << d;
        EXPECT_TRUE(permisos.startsWith(QStringLiteral("rw"))) << permisos.toStdString();
        // The third letter is the execute flag, "x" or "-".
        EXPECT_NE(permisos[2], u'x') << permisos.toStdString();
    }
}

TEST(CacheBuffer, RecordsGoInAndComeBackWithinTheBlockAndTheCallersMemory)
{
    ClsBorraCache b;
    std::array<std::byte, 8> destino{};
    const char registro[] = "0123456789ABCDEF";
    // without a block nothing moves
    b.EscribirA(bytesDeRegistro(registro, 16), 8);
    b.LeerDe(destino, 8);
    EXPECT_EQ(destino, (std::array<std::byte, 8>{}));

    b.Allocate(16);
    b.EscribirA(bytesDeRegistro(registro, 16), 16);
    // Reading fewer bytes than the block holds is fine; the length only has to fit both the block
    // and the destination.
    b.LeerDe(destino, 8);
    EXPECT_EQ(std::memcmp(destino.data(), "01234567", 8), 0);

    // each refused both ways: the block keeps what it held, the caller's memory too
    const struct {
        const char* caso;
        std::size_t memoria;
        std::int32_t largo;
    } refusals[] = {
        {"length 0", 16, 0},
        {"negative length", 16, -4},
        {"beyond the block", 32, 17},
        {"beyond the caller's memory", 4, 8},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.caso);
        ClsBorraCache x;
        // A fresh block per case, filled with known bytes, so one refusal cannot hide what another
        // one damaged.
        x.Allocate(16);
        x.EscribirA(bytesDeRegistro(registro, 16), 16);
        const std::vector<char> datos(c.memoria, 'z');
        x.EscribirA(bytesDeRegistro(datos.data(), datos.size()), c.largo);
        // The filler 0x55 occurs in neither the record nor the 'z' data, so a single byte copied
        // out would show.
        std::vector<std::byte> sale(c.memoria, std::byte{0x55});
        x.LeerDe(sale, c.largo);
        for (std::byte v : sale)
            ASSERT_EQ(v, std::byte{0x55});
        std::array<std::byte, 16> bloque{};
        // A full read of the 16 bytes shows that the refused write put no 'z' in the block, not
        // even the part that would have fitted.
        x.LeerDe(bloque, 16);
        EXPECT_EQ(std::memcmp(bloque.data(), registro, 16), 0);
    }
}

TEST(CacheBuffer, AUrlIsReadUpToItsNulWithinTheLargestLength)
{
    ClsBorraCache b;
    // The address takes 24 bytes, its two trailing blanks included, and the NUL is the 25th. A
    // largest length of 25 therefore reaches the NUL and 24 does not. Byte F1 must come back as
    // "ñ", and the blanks are not trimmed.
    const char entrada[] = "http://tienda/a\xf1o.html  \0resto";
    const auto bytes = bytesDeRegistro(entrada, sizeof entrada);
    EXPECT_EQ(b.ExtraerUrlCache(bytes, 260), QStringLiteral("http://tienda/año.html  "));
    EXPECT_EQ(b.ExtraerUrlCache(bytes, 25), QStringLiteral("http://tienda/año.html  "));
    // no NUL within the largest length, or within the record: nothing
    EXPECT_EQ(b.ExtraerUrlCache(bytes, 24), QString());
    // The record's own size limits the search as well: ten bytes without a NUL give nothing
    // although 260 are allowed.
    EXPECT_EQ(b.ExtraerUrlCache(bytesDeRegistro(entrada, 10), 260), QString());
    EXPECT_EQ(b.ExtraerUrlCache(bytes, 0), QString());
    EXPECT_EQ(b.ExtraerUrlCache(bytesDeRegistro("\0", 1), 10), QString());
}

} // namespace
