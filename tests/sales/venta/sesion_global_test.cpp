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

TEST(SesionGlobal, TheSalesEngineFoldersAddNoUsesOfTheGlobalSession)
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

// The shop's readers that fall back on the global session when called without one: in the
// engine they are called with the session at hand as first argument. A call is caught by
// its first argument, which must name a session (s, s_, sesion, sesion(), e.sesion, cv.sesion()...).
QStringList lecturasSinSesion(const QString& carpeta)
{
    static const QRegularExpression llamada(QStringLiteral(
        "\\b(Cfg|CfgKQ|FechaServidor|ExisteComprobante|ObtieneCotizacion|ObtienePeriodo|LeeJuntas)\\s*\\(\\s*([^,()]*(\\(\\))?)"));
    static const QRegularExpression nombraSesion(
        QStringLiteral("^(?:[\\w]+(?:\\(\\))?(?:\\.|->))*(s|s_|sesion|sesion_|Sesion)(?:\\(\\))?$"));
    QStringList halladas;
    const QDir dir(QStringLiteral(PDV_SOURCE_DIR "/") + carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            const QString linea = lineas[i].trimmed();
            if (linea.startsWith(QStringLiteral("//")))
                continue;
            auto it = llamada.globalMatch(linea);
            while (it.hasNext()) {
                const auto m = it.next();
                if (!nombraSesion.match(m.captured(2).trimmed()).hasMatch())
                    halladas << nombre + u':' + QString::number(i + 1) + QStringLiteral(": ") + linea;
            }
        }
    }
    return halladas;
}

TEST(SesionGlobal, TheSalesEngineReadsTheSettingsAndTheServerWithItsOwnSession)
{
    for (const char* carpeta : {"src/sales/venta", "src/sales", "src/sales/save", "src/payment"}) {
        const QStringList halladas = lecturasSinSesion(QString::fromLatin1(carpeta));
        EXPECT_TRUE(halladas.isEmpty()) << carpeta << " reads the shop through the global session; pass the Session& "
                                        << "as first argument:\n"
                                        << halladas.join(u'\n').toStdString();
    }
}

// A box raised straight on the dialog service fails on a session without one (a
// benchmark, the kill -9 trial): the engine asks through the session's checked
// msgBox / inputBox.
TEST(SesionGlobal, TheSalesEngineDoesNotUseTheDialogServiceWithoutCheckingIt)
{
    static const QRegularExpression directo(QStringLiteral("services\\.dialogs\\s*->"));
    for (const char* carpeta : {"src/sales/venta", "src/sales", "src/sales/save", "src/payment"}) {
        const QDir dir(QStringLiteral(PDV_SOURCE_DIR "/") + QString::fromLatin1(carpeta));
        for (const QString& nombre : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
            QFile f(dir.filePath(nombre));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
            EXPECT_FALSE(QString::fromUtf8(f.readAll()).contains(directo))
                << carpeta << "/" << nombre.toStdString() << " calls the dialog service unchecked";
        }
    }
}

// The check itself: the session-less forms are caught, the session forms pass.
TEST(SesionGlobal, TheReadCheckTellsApartTheFormsWithAndWithoutASession)
{
    const QRegularExpression llamada(QStringLiteral(
        "\\b(Cfg|CfgKQ|FechaServidor|ExisteComprobante|ObtieneCotizacion|ObtienePeriodo|LeeJuntas)\\s*\\(\\s*([^,()]*(\\(\\))?)"));
    const QRegularExpression nombraSesion(
        QStringLiteral("^(?:[\\w]+(?:\\(\\))?(?:\\.|->))*(s|s_|sesion|sesion_|Sesion)(?:\\(\\))?$"));
    const auto conSesion = [&](const QString& texto) {
        const auto m = llamada.match(texto);
        return m.hasMatch() && nombraSesion.match(m.captured(2).trimmed()).hasMatch();
    };
    for (const char* bien : {"ModGlobal::Cfg(sesion(), QStringLiteral(\"X\"))", "ModGlobal::Cfg(Session::actual(), e.sesion, clave)",
                             "ModGlobal::FechaServidor(cpte.sesion()).date()", "ast::ExisteComprobante(s, tc, id, &rs)",
                             "ModGlobal::ObtieneCotizacion(s_, moneda, fecha)"})
        EXPECT_TRUE(conSesion(QString::fromLatin1(bien))) << bien;
    for (const char* mal : {"ModGlobal::Cfg(Session::actual(), QStringLiteral(\"X\"))", "ModGlobal::FechaServidor(Session::actual()).date()",
                            "ast::ExisteComprobante(QStringLiteral(\"RM\"), id)", "ModGlobal::ObtienePeriodo(Session::actual(), fecha)",
                            "ModGlobal::CfgKQ(Session::actual(), clave)"})
        EXPECT_FALSE(conSesion(QString::fromLatin1(mal))) << mal;
}

} // namespace
