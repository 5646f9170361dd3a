/*
 * Builds a RAR 4 archive in memory and can write it to a file. The bytes are a signature, an
 * archive header, then for each entry a file header followed by its unchanged contents, and an end
 * block. Each header is composed without its checksum, which bloqueRar puts in front, so every
 * field must be in place before that call.
 */
#include "rar4_writer.h"

#include <QFile>
#include <zlib.h>

namespace pdv::test {

namespace {

// Low byte first whatever the host's order, and bits above 16 are dropped: 0x1234 gives 34 12.
void le16Rar(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void le32Rar(QByteArray& b, quint32 v)
{
    le16Rar(b, v & 0xFFFF);
    le16Rar(b, v >> 16);
}

quint32 crcRar(const QByteArray& b)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

// A block: its CRC (low half of the CRC-32 of everything after it) and the rest.
QByteArray bloqueRar(const QByteArray& cuerpo)
{
    QByteArray b;
    le16Rar(b, crcRar(cuerpo) & 0xFFFF);
    return b + cuerpo;
}

} // namespace

QByteArray archivoRar4(const std::vector<std::pair<QString, QByteArray>>& entradas)
{
    // The length is explicit because the signature ends in a zero byte, which a plain C string
    // would lose.
    QByteArray a = QByteArray("Rar!\x1a\x07\x00", 7);
    QByteArray principal;
    principal.append(char(0x73));   // archive header
    le16Rar(principal, 0);          // flags
    // Counts the checksum too: 2 + type 1 + flags 2 + size 2 + the 6 zero bytes below.
    le16Rar(principal, 13);         // size
    le16Rar(principal, 0);
    le32Rar(principal, 0);
    a += bloqueRar(principal);
    for (const auto& [nombre, datos] : entradas) {
        const QByteArray n = nombre.toLatin1();
        QByteArray h;
        h.append(char(0x74));                  // file header
        le16Rar(h, 0x8000);                    // data follows the header
        // The fixed fields take 32 bytes with the checksum, so a 9-byte name gives 41.
        le16Rar(h, quint32(32 + n.size()));
        le32Rar(h, quint32(datos.size()));     // packed size
        le32Rar(h, quint32(datos.size()));     // unpacked size
        h.append(char(2));                     // written on Windows
        le32Rar(h, crcRar(datos));
        // Packed DOS time: the year counts from 1980, so 46 is 2026.
        le32Rar(h, (46u << 25) | (3u << 21) | (15u << 16) | (10u << 11));   // 15/03/2026 10:00
        h.append(char(20));                    // version to extract
        h.append(char(0x30));                  // stored
        le16Rar(h, quint32(n.size()));
        le32Rar(h, 0x20);                      // archive attribute
        h += n;
        a += bloqueRar(h) + datos;
    }
    QByteArray fin;
    fin.append(char(0x7B));
    le16Rar(fin, 0x4000);
    le16Rar(fin, 7);
    a += bloqueRar(fin);
    return a;
}

bool escribeRar4(const QString& ruta, const std::vector<std::pair<QString, QByteArray>>& entradas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray a = archivoRar4(entradas);
    return f.write(a) == a.size();
}

} // namespace pdv::test
