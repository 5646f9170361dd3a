// The workstation's record in "Printers.Fis": fixed-length cp1252 records,
// fill characters of code 0 and 255, and a reader that never writes.

#include "fiscal/impresoras_fiscales.h"
#include "platform/basic/cp1252.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using ModGlobal::LimpiaTextoFijo;
using ModGlobal::RegistroImpresoraFiscal;

namespace {

// A field of `largo` bytes: the text, then the fill byte.
QByteArray campo(const QString& texto, int largo, char relleno = ' ')
{
    QByteArray b = platform::cp1252::encode(texto);
    // The padding is counted on the encoded bytes, not on characters. A text must encode to at
    // most `largo` bytes: a longer one is not cut and would shift every field after it.
    b.append(QByteArray(largo - b.size(), relleno));
    return b;
}

QByteArray registro(const QString& clave, const QString& modelo, const QString& puerto = QStringLiteral("COM3"),
                    char relleno = ' ')
{
    // Key, model, an empty field and port take 559 bytes, which puts the model at 254 and the port
    // at 554. The rest of the record is fill.
    QByteArray b = campo(clave, 254, relleno) + campo(modelo, 150, relleno) + campo({}, 150, relleno)
                   + campo(puerto, 5, relleno);
    b.append(QByteArray(RegistroImpresoraFiscal::Longitud - b.size(), relleno));
    return b;
}

class ArchivoImpresoras : public ::testing::Test {
protected:
    QString ruta() const { return dir.filePath(QStringLiteral("Printers.Fis")); }
    // Opening with WriteOnly truncates, so a second call replaces the file. The bytes are flushed
    // when f goes out of scope, before a reader opens the path. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void escribe(const QByteArray& bytes)
    {
        QFile f(ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    RegistroImpresoraFiscal reg;
    bool encontrada = false;
};

TEST_F(ArchivoImpresoras, AMissingFileIsNotFoundAndIsNotCreated)
{
    // A marker value: it must survive, which shows that a missing file leaves the caller's record
    // alone.
    reg.Modelo = QStringLiteral("anterior");
    ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral("CAJA01|cajero"), reg, encontrada);
    EXPECT_FALSE(encontrada);
    EXPECT_FALSE(QFile::exists(ruta()));
    EXPECT_EQ(reg.Modelo, QStringLiteral("anterior"));
}

TEST_F(ArchivoImpresoras, TheFirstRecordWithThisKeyAndAModelIsTaken)
{
    // The reader has to pass over another key and then its own key without a model, take the third
    // record, and not go on to the fourth. The key is asked for with spaces around it, so it must
    // be trimmed before comparing.
    escribe(registro(QStringLiteral("OTRA|x"), QStringLiteral("Epson TM-U220"))
            + registro(QStringLiteral("CAJA01|cajero"), QString())
            + registro(QStringLiteral("CAJA01|cajero"), QStringLiteral("Epson TM - T900FA"), QStringLiteral("COM10"))
            + registro(QStringLiteral("CAJA01|cajero"), QStringLiteral("Tercero")));
    ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral(" CAJA01|cajero "), reg, encontrada);
    ASSERT_TRUE(encontrada);
    EXPECT_EQ(LimpiaTextoFijo(reg.Modelo), QStringLiteral("Epson TM - T900FA"));
    EXPECT_EQ(reg.Puerto, QStringLiteral("COM10"));
    // Fields keep their full width with the fill, which is why texts are cleaned before comparing.
    // COM10 needs no cleaning because it takes all five bytes of its field.
    EXPECT_EQ(reg.Clave.size(), 254);
}

TEST_F(ArchivoImpresoras, KeysMatchInAnyCaseAndWithNulOr255Fill)
{
    for (const char relleno : {'\0', '\xff'}) {
        escribe(registro(QStringLiteral("caja01|CAJERO"), QStringLiteral("Epson TM-U220"), QStringLiteral("COM2"), relleno));
        // The first pass leaves this true, and a stale true would hide a failure with the second
        // fill byte.
        encontrada = false;
        ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral("CAJA01|cajero"), reg, encontrada);
        EXPECT_TRUE(encontrada) << int(relleno);
        EXPECT_EQ(LimpiaTextoFijo(reg.Modelo), QStringLiteral("Epson TM-U220"));
        EXPECT_EQ(LimpiaTextoFijo(reg.Puerto), QStringLiteral("COM2"));
    }
}

TEST_F(ArchivoImpresoras, TextsAreReadAsCp1252)
{
    // The euro sign tells cp1252 from Latin-1: it is the single byte 0x80, which Latin-1 reads as
    // a control character.
    escribe(registro(QStringLiteral("CAJA01|cajero"), QStringLiteral("Modelo Ñandú €")));
    ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral("CAJA01|cajero"), reg, encontrada);
    ASSERT_TRUE(encontrada);
    EXPECT_EQ(LimpiaTextoFijo(reg.Modelo), QStringLiteral("Modelo Ñandú €"));
}

TEST_F(ArchivoImpresoras, AShortTailIsIgnored)
{
    // 1.000 bytes: one whole record and 415 bytes of a second one.
    QByteArray b = registro(QStringLiteral("OTRA|x"), QStringLiteral("Uno"))
                   + registro(QStringLiteral("CAJA01|cajero"), QStringLiteral("Dos")).left(415);
    // Guards the arithmetic, 585 + 415. The cut record still holds its whole key and model, 404
    // bytes, so a reader that did not check the length would have found it.
    ASSERT_EQ(b.size(), 1000);
    escribe(b);
    ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral("CAJA01|cajero"), reg, encontrada);
    EXPECT_FALSE(encontrada);
    // The last record read stays in the workstation's record.
    EXPECT_EQ(LimpiaTextoFijo(reg.Modelo), QStringLiteral("Uno"));
}

TEST_F(ArchivoImpresoras, AKeyWithAnEmptyModelDoesNotCount)
{
    // The model is 150 NUL bytes here, which must count as empty once cleaned, not as a text.
    escribe(registro(QStringLiteral("CAJA01|cajero"), QString(), QStringLiteral("COM1"), '\0'));
    ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral("CAJA01|cajero"), reg, encontrada);
    EXPECT_FALSE(encontrada);
}

TEST_F(ArchivoImpresoras, TheFieldsSitAtTheirOffsets)
{
    QByteArray b(RegistroImpresoraFiscal::Longitud, ' ');
    // Each replacement is as long as the bytes it covers. Any other length would move the later
    // fields and change the record's size.
    b.replace(568, 1, "P");
    b.replace(570, 3, "ABC");
    b.replace(573, 1, "Z");
    b.replace(574, 3, " 45");
    b.replace(577, 3, " 30");
    b.replace(580, 1, "S");
    b.replace(581, 1, "s");
    // The last field ends at byte 585, the end of the record.
    b.replace(583, 2, "99");
    const RegistroImpresoraFiscal r = RegistroImpresoraFiscal::desdeBytes(b);
    EXPECT_EQ(r.AperturaParam4, QStringLiteral("P"));
    EXPECT_EQ(r.AperturaParam6, QStringLiteral("ABC"));
    EXPECT_EQ(r.AperturaParam19, QStringLiteral("Z"));
    // desdeBytes does not trim, so the leading space of a width stays.
    EXPECT_EQ(r.AnchoCliente, QStringLiteral(" 45"));
    EXPECT_EQ(r.AnchoDescripcion, QStringLiteral(" 30"));
    EXPECT_EQ(r.CodigoEnDescripcion, QStringLiteral("S"));
    EXPECT_EQ(r.DescripcionMultilinea, QStringLiteral("s"));
    EXPECT_EQ(r.Campo17, QStringLiteral("99"));
    // The round trip also covers bytes 569 and 582, which no field check above looks at.
    EXPECT_EQ(r.aBytes(), b);
}

// Writing a workstation's record: it takes the place of the first record with
// its key, later ones with the key go, and every other record keeps its bytes
// and its place; a cut record at the end stays after the whole ones.
TEST_F(ArchivoImpresoras, WritingARecordReplacesOnlyThatWorkstationsRecord)
{
    // This record is filled with NUL instead of spaces, so a writer that decoded and padded it
    // again could give different bytes. The comparison below asks for the original ones.
    const QByteArray otra = registro(QStringLiteral("OTRA|x"), QStringLiteral("Hasar"), QStringLiteral("COM2"), '\0');
    const QByteArray tercera = registro(QStringLiteral("TERCERA|y"), QStringLiteral("Epson TM-U220"));
    // One hundred bytes end inside the key field, so this piece can't be read as a record.
    const QByteArray cola = registro(QStringLiteral("CUARTA|z"), QStringLiteral("Cortado")).left(100);
    escribe(otra + registro(QStringLiteral("caja01|CAJERO"), QStringLiteral("Viejo")) + tercera
            + registro(QStringLiteral("CAJA01|cajero"), QStringLiteral("Duplicado")) + cola);

    RegistroImpresoraFiscal nuevo;
    nuevo.Clave = QStringLiteral("CAJA01|cajero");
    nuevo.Modelo = QStringLiteral("EPSON TM-U220 AF");
    nuevo.Puerto = QStringLiteral("COM99");
    ASSERT_TRUE(ModGlobal::EscribeImpresoraFiscal(ruta(), nuevo));
    QFile f(ruta());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The new record stands where "Viejo" was, although that key was in another case, and
    // "Duplicado" is gone. aBytes pads the short texts to full fields.
    EXPECT_EQ(f.readAll(), otra + nuevo.aBytes() + tercera + cola);
    // Closed because the same QFile is opened again below, and open fails on a file that is
    // already open.
    f.close();
    ModGlobal::LeeImpresorasFiscales(ruta(), QStringLiteral("CAJA01|cajero"), reg, encontrada);
    ASSERT_TRUE(encontrada);
    EXPECT_EQ(LimpiaTextoFijo(reg.Modelo), QStringLiteral("EPSON TM-U220 AF"));
    EXPECT_EQ(LimpiaTextoFijo(reg.Puerto), QStringLiteral("COM99"));

    // A workstation without a record gets one at the end; a missing file is created.
    const QByteArray caja01 = nuevo.aBytes();
    // Only the key changes, and the bytes of the first record were saved just before because nuevo
    // is used again.
    nuevo.Clave = QStringLiteral("NUEVA|w");
    ASSERT_TRUE(ModGlobal::EscribeImpresoraFiscal(ruta(), nuevo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The new record goes before the cut piece, not at the very end. After it, the record would no
    // longer start at a multiple of the record length and could not be read.
    EXPECT_EQ(f.readAll(), otra + caja01 + tercera + nuevo.aBytes() + cola);
    f.close();
    ASSERT_TRUE(QFile::remove(ruta()));
    ASSERT_TRUE(ModGlobal::EscribeImpresoraFiscal(ruta(), nuevo));
    EXPECT_EQ(QFileInfo(ruta()).size(), RegistroImpresoraFiscal::Longitud);
}

TEST(LimpiaTextoFijo, DropsNul255AndLineFeedThenTrims)
{
    // The fill codes and the line feed go wherever they stand, while the carriage return inside
    // the text stays.
    const QString v = QStringLiteral(" A\nB\rC") + QChar(0) + QChar(255) + QStringLiteral("  ");
    EXPECT_EQ(LimpiaTextoFijo(v), QStringLiteral("AB\rC"));
    EXPECT_EQ(LimpiaTextoFijo(QString(5, QChar(0))), QString());
}

} // namespace
