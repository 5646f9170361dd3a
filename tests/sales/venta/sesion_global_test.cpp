// The engine takes the session it works on; the global session is for windows
// and the program. No engine folder (all of src/ but the program, the forms,
// the widgets and the tools) reaches it: a use fails here, naming the files.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Where the global session is the program's or a window's to reach.
bool fueraDelMotor(const QString& carpeta)
{
    const QStringList partes = carpeta.split(u'/');
    return carpeta == QLatin1String("src/app") || carpeta.startsWith(QLatin1String("src/app/"))
           || carpeta.startsWith(QLatin1String("src/tools")) || partes.contains(QLatin1String("forms"))
           || partes.contains(QLatin1String("widgets"));
}

// The uses in each engine folder's sources: "file: n" per file, by folder. The
// session's own declaration and definition are not uses.
QMap<QString, QStringList> usosSesionGlobal(QMap<QString, int>& totales)
{
    static const QRegularExpression uso(QStringLiteral("Session::actual\\s*\\("));
    const QDir raiz(QStringLiteral(PDV_SOURCE_DIR));
    QMap<QString, QStringList> detalle;
    QDirIterator it(raiz.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = raiz.relativeFilePath(it.next());
        const QString carpeta = ruta.section(u'/', 0, -2);
        if (fueraDelMotor(carpeta) || ruta.startsWith(QLatin1String("src/session/session_state.")))
            continue;
        QFile f(raiz.filePath(ruta));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const int n = int(QString::fromUtf8(f.readAll()).count(uso));
        if (n == 0)
            continue;
        totales[carpeta] += n;
        detalle[carpeta] << ruta + QStringLiteral(": ") + QString::number(n);
    }
    return detalle;
}

TEST(SesionGlobal, NoEngineFolderUsesTheGlobalSession)
{
    // The walk starts where the session's own definition is.
    ASSERT_TRUE(QFile::exists(QStringLiteral(PDV_SOURCE_DIR "/src/session/session_state.cpp")));
    QMap<QString, int> totales;
    const QMap<QString, QStringList> detalle = usosSesionGlobal(totales);
    for (auto it = totales.cbegin(); it != totales.cend(); ++it)
        ADD_FAILURE() << it.key().toStdString() << " reaches Session::actual() " << it.value()
                      << " times; pass the Session& instead:\n" << detalle.value(it.key()).join(u'\n').toStdString();
}

// The walk itself: it reaches the sale's folders and leaves the windows and the program out.
TEST(SesionGlobal, TheCountLeavesOutOnlyTheProgramTheFormsAndTheWidgets)
{
    EXPECT_TRUE(fueraDelMotor(QStringLiteral("src/app")));
    EXPECT_TRUE(fueraDelMotor(QStringLiteral("src/sales/forms")));
    EXPECT_TRUE(fueraDelMotor(QStringLiteral("src/platform/grid/widgets")));
    for (const char* motor : {"src/sales/venta", "src/sales/save", "src/payment", "src/common", "src/session/inicio",
                              "src/platform/db"})
        EXPECT_FALSE(fueraDelMotor(QString::fromLatin1(motor))) << motor;
}

// The shop's readers that fall back on the global session when called without one: in the
// engine they are called with the session at hand as first argument. A call is caught by
// its first argument, which must name a session (s, s_, sesion, sesion(), e.sesion, cv.sesion()...);
// a declaration names its Session& parameter there.
QStringList lecturasSinSesion(const QString& carpeta)
{
    static const QRegularExpression llamada(QStringLiteral(
        "\\b(Cfg|CfgKQ|FechaServidor|ExisteComprobante|ObtieneCotizacion|ObtienePeriodo|LeeJuntas)\\s*\\(\\s*([^,()]*(\\(\\))?)"));
    static const QRegularExpression nombraSesion(
        QStringLiteral("^(?:Session&\\s*\\w+|(?:[\\w]+(?:\\(\\))?(?:\\.|->))*(s|s_|sesion|sesion_|Sesion)(?:\\(\\))?)$"));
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
    for (const char* carpeta : {"src/sales/venta", "src/sales", "src/sales/save", "src/payment", "src/accounting",
                                "src/lookup"}) {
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
        QStringLiteral("^(?:Session&\\s*\\w+|(?:[\\w]+(?:\\(\\))?(?:\\.|->))*(s|s_|sesion|sesion_|Sesion)(?:\\(\\))?)$"));
    const auto conSesion = [&](const QString& texto) {
        const auto m = llamada.match(texto);
        return m.hasMatch() && nombraSesion.match(m.captured(2).trimmed()).hasMatch();
    };
    for (const char* bien : {"ModGlobal::Cfg(sesion(), QStringLiteral(\"X\"))", "ModGlobal::Cfg(e.sesion, clave)",
                             "ModGlobal::FechaServidor(cpte.sesion()).date()", "ast::ExisteComprobante(s, tc, id, &rs)",
                             "ModGlobal::ObtieneCotizacion(s_, moneda, fecha)",
                             "bool ExisteComprobante(Session& s, const QString& TC, const QString& Id)"})
        EXPECT_TRUE(conSesion(QString::fromLatin1(bien))) << bien;
    for (const char* mal : {"ModGlobal::Cfg(QStringLiteral(\"X\"))", "ModGlobal::FechaServidor().date()",
                            "ast::ExisteComprobante(QStringLiteral(\"RM\"), id)", "ModGlobal::ObtienePeriodo(fecha)",
                            "ModGlobal::CfgKQ(clave)"})
        EXPECT_FALSE(conSesion(QString::fromLatin1(mal))) << mal;
}

} // namespace
