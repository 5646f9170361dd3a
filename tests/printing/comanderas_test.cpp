// The order printers' file: which record a workstation and a destination name
// choose, and that reading never creates or changes the file.

#include "common/sesion_comun.h"
#include "printing/comanderas.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using ModGlobal::RegistroComandera;

RegistroComandera comandera(const QString& clave, const QString& nombre, const QString& puerto = QStringLiteral("COM4"))
{
    RegistroComandera r;
    r.ClavePuesto = clave;
    r.Nombre = nombre;
    r.Puerto = puerto;
    return r;
}

class Comanderas : public comuntest::SesionComun {
protected:
    QString archivo() const { return dir.filePath(QStringLiteral("Comanderas.cfg")); }
    void escribe(const std::vector<RegistroComandera>& registros, const QByteArray& cola = {})
    {
        QFile f(archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const RegistroComandera& r : registros)
            f.write(r.aBytes());
        f.write(cola);
    }
    // The search for "CAJA01|cajero": found, and the port of the record left behind.
    std::pair<bool, QString> busca(const QString& nombre)
    {
        bool encontrada = false;
        registro = RegistroComandera();
        ModGlobal::LeeComanderas(archivo(), QStringLiteral(" CAJA01|cajero "), nombre, registro, encontrada);
        return {encontrada, registro.Puerto.trimmed()};
    }
    QTemporaryDir dir;
    RegistroComandera registro;
};

TEST_F(Comanderas, TheFirstNamedRecordOfThisWorkstationWinsAndNamesMatchWithoutCase)
{
    escribe({comandera(QStringLiteral("CAJA02|cajero"), QStringLiteral("COCINA"), QStringLiteral("COM1")),
             comandera(QStringLiteral("CAJA01|cajero"), QString(), QStringLiteral("COM2")),
             comandera(QStringLiteral("caja01|CAJERO"), QStringLiteral("COCINA"), QStringLiteral("COM3")),
             comandera(QStringLiteral("CAJA01|cajero"), QStringLiteral("BARRA"), QStringLiteral("COM4"))});
    struct Caso {
        const char* nombre;
        bool encontrada;
        const char* puerto;   // the record left in memory: the chosen one, or the last read
    } casos[] = {
        {"", true, "COM3"},          // the blank name is skipped, the key matches in any case
        {"cocina", true, "COM3"},
        {"Barra", true, "COM4"},
        {" cocina", false, "COM4"},  // the name is compared as given
        {"POSTRES", false, "COM4"},
    };
    for (const Caso& c : casos) {
        const auto [encontrada, puerto] = busca(QString::fromLatin1(c.nombre));
        EXPECT_EQ(encontrada, c.encontrada) << c.nombre;
        EXPECT_EQ(puerto, QString::fromLatin1(c.puerto)) << c.nombre;
    }
}

TEST_F(Comanderas, OnlyWholeRecordsCountAndAMissingFileStaysMissing)
{
    // 1,000 bytes: one record and 90 bytes that are no record.
    escribe({comandera(QStringLiteral("OTRA|otro"), QStringLiteral("COCINA"))},
            comandera(QStringLiteral("CAJA01|cajero"), QStringLiteral("COCINA")).aBytes().left(90));
    ASSERT_EQ(QFile(archivo()).size(), 1000);
    EXPECT_EQ(busca(QString()), std::make_pair(false, QStringLiteral("COM4")));
    EXPECT_EQ(registro.ClavePuesto.trimmed(), QStringLiteral("OTRA|otro"));

    QFile::remove(archivo());
    EXPECT_FALSE(busca(QString()).first);
    EXPECT_FALSE(QFile::exists(archivo()));
    // A file that cannot be read has no records either.
    escribe({comandera(QStringLiteral("CAJA01|cajero"), QStringLiteral("COCINA"))});
    QFile(archivo()).setPermissions(QFileDevice::Permissions());
    if (!QFile(archivo()).open(QIODevice::ReadOnly))   // root reads it all the same
        EXPECT_FALSE(busca(QString()).first);
}

TEST_F(Comanderas, TheSessionSearchUsesThisWorkstationAndLeavesTheRecordInTheSession)
{
    const QString enDatos = ModGlobal::ArchivoComanderas();
    QFile::remove(enDatos);
    bool encontrada = false;
    ModGlobal::LeeComanderas(*sesion, encontrada, QString());
    EXPECT_FALSE(encontrada);
    EXPECT_FALSE(QFile::exists(enDatos));

    RegistroComandera r = comandera(QStringLiteral("CAJA01|cajero"), QStringLiteral("COCINA"));
    r.Encabezado = QStringLiteral("s");
    r.Direccion = QStringLiteral("N");
    r.TextoEncabezado = QStringLiteral("La Parrilla");
    {
        QFile f(enDatos);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.aBytes());
    }
    ModGlobal::LeeComanderas(*sesion, encontrada, QStringLiteral("Cocina"));
    EXPECT_TRUE(encontrada);
    const RegistroComandera& g = ModGlobal::gRegComandera(*sesion);
    EXPECT_EQ(g.TextoEncabezado, QStringLiteral("La Parrilla").leftJustified(150));
    EXPECT_TRUE(RegistroComandera::Activo(g.Encabezado));   // "s" counts as set
    EXPECT_FALSE(RegistroComandera::Activo(g.Direccion));
    EXPECT_FALSE(RegistroComandera::Activo(g.Pie));
    QFile::remove(enDatos);
}

} // namespace
