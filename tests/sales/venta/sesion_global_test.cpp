// The sale's engine takes the session it works on; the global session is for
// windows and the program. The folders that still reach it may only reach it
// less: a new use fails here, naming the files, and a removed one lowers the
// ceiling below.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct CarpetaSinSesionGlobal {
    const char* carpeta;   // from the repository root; its own files only, not subfolders
    int maximo;            // uses left to remove
};

// Counts the uses in the folder's sources; `detalle` gets "file: n" per file.
int usosSesionGlobal(const QString& carpeta, QStringList& detalle)
{
    static const QRegularExpression uso(QStringLiteral("Session::actual\\s*\\("));
    int total = 0;
    const QDir dir(QStringLiteral(PDV_SOURCE_DIR "/") + carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const int n = int(QString::fromUtf8(f.readAll()).count(uso));
        if (n > 0)
            detalle << nombre + QStringLiteral(": ") + QString::number(n);
        total += n;
    }
    return total;
}

TEST(SesionGlobal, LasCarpetasDelMotorDeVentasNoSumanUsosDeLaSesionGlobal)
{
    const CarpetaSinSesionGlobal carpetas[] = {
        {"src/sales/venta", 0},
        {"src/sales", 0},
        {"src/sales/save", 0},
        {"src/payment", 0},
    };
    for (const auto& c : carpetas) {
        QStringList detalle;
        const int usos = usosSesionGlobal(QString::fromLatin1(c.carpeta), detalle);
        EXPECT_LE(usos, c.maximo) << c.carpeta << " reaches Session::actual() " << usos << " times (at most " << c.maximo
                                  << "); pass the Session& instead:\n"
                                  << detalle.join(u'\n').toStdString();
        EXPECT_TRUE(QDir(QStringLiteral(PDV_SOURCE_DIR "/") + QString::fromLatin1(c.carpeta)).exists()) << c.carpeta;
    }
}

} // namespace
