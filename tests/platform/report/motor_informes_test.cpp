#include "fuente_falsa.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/reportes.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "platform/report/engine.h"
#include "platform/report/exports.h"
#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace reporttest;
namespace rp = platform::report;

namespace {

class MotorInformes : public ::testing::Test {
protected:
    MotorInformes()
    {
        escribe(dir.path(), QStringLiteral("LINEAS.rpt"), DefinicionLineas);
        escribe(dir.path(), QStringLiteral("Notas.rpt"), DefinicionNotas);
        fuente = std::make_shared<FuenteFalsa>();
        fuente->filas(QStringLiteral("LINEAS"), filasLineas());
        fuente->filas(QStringLiteral("NOTAS"), filasNotas());
        fuente->filtrarPorVinculo = true;
        rep.Datos(fuente);
        rep.RutaReportes(dir.path() + QStringLiteral("\\"));
    }

    rp::Rendered corre(const QString& seleccion = {}, const QStringList& orden = {},
                       const QStringList& subinformes = {QStringLiteral("Notas")})
    {
        rp::Request r;
        r.file = rep.RutaInforme(QStringLiteral("Lineas"));
        r.selection = seleccion;
        r.sortList = orden;
        r.subreports = subinformes;
        r.formulas = {{QStringLiteral("EMPRESA"), QStringLiteral("La Tienda")}};
        rp::Engine motor(*fuente, [this](const QString& n) { return rep.RutaInforme(n); });
        return motor.run(r);
    }

    // Reports on the file destination read what they wrote back.
    QByteArray exporta(const QVariant& tipo, const QString& nombre)
    {
        const QString ruta = QDir(dir.path()).filePath(nombre);
        rep.Destino(rep.DestinoArchivo());
        rep.AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(ruta));
        rep.AsignarPropiedad(QStringLiteral("PrintFileType"),
                             tipo.typeId() == QMetaType::QString ? platform::Variant(tipo.toString()) : platform::Variant(tipo.toInt()));
        rep.Imprimir(QStringLiteral("lineas"), {QString()}, QStringLiteral("{LINEAS.CUENTA} <> 'x'"),
                     QStringLiteral("DSN=TIENDA; UID=sa; PWD=secreta"), QStringLiteral("EMPRESA = 'La Tienda'"));
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir;
    std::shared_ptr<FuenteFalsa> fuente;
    CorvPrint2::Reportes rep;
};

TEST_F(MotorInformes, BuildsTheQueryWithTheSelectionBoundAndTheGroupsFirstInTheOrder)
{
    const rp::Definition def = rp::loadDefinition(rep.RutaInforme(QStringLiteral("LINEAS")));
    const auto q = rp::buildQuery(def, QStringLiteral("{lineas.CUENTA} = '11''01'"), {QString(), QStringLiteral("-{LINEAS.IMPORTE}")});
    EXPECT_EQ(q.sql, QStringLiteral("SELECT [LINEAS].[CUENTA], [CUENTAS].[NOMBRE], [LINEAS].[IMPORTE], [LINEAS].[FECHA], "
                                    "[LINEAS].[IMPORTE] * 2 FROM LINEAS LEFT JOIN CUENTAS ON CUENTAS.CODIGO = LINEAS.CUENTA "
                                    "WHERE ([LINEAS].[CUENTA] = ?) ORDER BY [LINEAS].[CUENTA], [LINEAS].[IMPORTE] DESC"));
    ASSERT_EQ(q.values.size(), 1u);
    EXPECT_EQ(q.values[0].toText(), QStringLiteral("11'01"));
    // Without a caller's sort the definition's own applies; a sort entry on an unknown table is refused.
    EXPECT_TRUE(rp::buildQuery(def, {}, {QString()}).sql.endsWith(QStringLiteral("ORDER BY [LINEAS].[CUENTA], [LINEAS].[FECHA]")));
    EXPECT_THROW(rp::buildQuery(def, {}, {QStringLiteral("+{MA_USUARIOS.CLAVE}")}), platform::VbError);
}

TEST_F(MotorInformes, PrintsGroupsWithSubtotalsTotalLinkedSubreportAndPages)
{
    const rp::Rendered r = corre();
    ASSERT_EQ(r.pages.size(), 2u);
    const QStringList lineas = r.textLines();
    const QStringList esperadas{
        // page 1: header, report header, first group with its subtotal, second group with its note
        QStringLiteral("La Tienda\tPag 1"), QStringLiteral("Leyenda: por defecto"), QStringLiteral("Cuenta 1101"),
        QStringLiteral("1101\tCaja\t100,50"), QStringLiteral("1101\tCaja\t1.000,00"), QStringLiteral("1.100,50"),
        QStringLiteral("Cuenta 2101"), QStringLiteral("Nota: revisar saldo"), QStringLiteral("2101\tProveedores\t-0,25"),
        // page 2: the header again, the group's subtotal and the report total
        QStringLiteral("La Tienda\tPag 2"), QStringLiteral("-0,25"), QStringLiteral("Total\t1.100,25")};
    EXPECT_EQ(lineas, esperadas);
    // The note's query compares its link field with the group's current value, bound.
    ASSERT_EQ(fuente->consultas.size(), 3u);
    EXPECT_TRUE(fuente->consultas[1].sql.contains(QStringLiteral("WHERE [NOTAS].[CUENTA] = ?")));
    EXPECT_EQ(fuente->consultas[1].valores[0].toText(), QStringLiteral("1101"));
    EXPECT_EQ(fuente->consultas[2].valores[0].toText(), QStringLiteral("2101"));
    // Placed boxes are on the paper: the detail's amount is right of the left margin.
    EXPECT_DOUBLE_EQ(r.pages[0].lines[3].items[2].box.left(), 65.0);
}

TEST_F(MotorInformes, ASubreportNobodyAskedForIsNotRead)
{
    const rp::Rendered r = corre({}, {}, {});
    EXPECT_EQ(fuente->consultas.size(), 1u);
    EXPECT_FALSE(r.textLines().contains(QStringLiteral("Nota: revisar saldo")));
}

// A line that only some rows need (a second VAT rate, a discount) prints when
// its field holds a value other than 0 or blank; a text can print in capitals.
// A condition on a field the report does not read is refused when the
// definition is read, not left to hide its item for ever.
TEST_F(MotorInformes, AConditionalItemPrintsOnlyWithAValueAndTheTextMayGoInCapitals)
{
    escribe(dir.path(), QStringLiteral("Condicion.rpt"), R"({
 "format": "kq-report/1",
 "source": "LINEAS LEFT JOIN CUENTAS ON CUENTAS.CODIGO = LINEAS.CUENTA",
 "tables": ["LINEAS", "CUENTAS"],
 "fields": ["LINEAS.CUENTA", "CUENTAS.NOMBRE", "LINEAS.IMPORTE"],
 "sections": {"detail": {"height": 15, "items": [
    {"text": "Son: {CUENTAS.NOMBRE}", "box": [0, 0, 40, 5], "format": "upper"},
    {"text": "{LINEAS.IMPORTE}", "box": [40, 5, 30, 5], "format": "money", "when": "LINEAS.IMPORTE"},
    {"text": "nombre", "box": [70, 5, 20, 5], "when": "cuentas.nombre"},
    {"text": "fin", "box": [0, 10, 20, 5]}]}}
})");
    Rows filas;
    filas.columns = {QStringLiteral("CUENTA"), QStringLiteral("NOMBRE"), QStringLiteral("IMPORTE")};
    filas.values.push_back({Variant(QStringLiteral("1101")), Variant(QStringLiteral("cinco Pesos con 00/100")),
                            Variant(platform::Currency::fromInt(5))});
    filas.values.push_back({Variant(QStringLiteral("1102")), Variant(QStringLiteral("  ")), Variant(platform::Currency())});
    filas.values.push_back({Variant(QStringLiteral("1103")), Variant::null(), Variant(0.0)});
    filas.values.push_back({Variant(QStringLiteral("1104")), Variant(QStringLiteral("x")), Variant::null()});
    fuente->filas(QStringLiteral("LINEAS"), filas);
    rp::Request r;
    r.file = rep.RutaInforme(QStringLiteral("Condicion"));
    rp::Engine motor(*fuente, [this](const QString& n) { return rep.RutaInforme(n); });
    const rp::Rendered hecho = motor.run(r);
    EXPECT_EQ(hecho.textLines(), (QStringList{QStringLiteral("Son: CINCO PESOS CON 00/100\t5,00\tnombre\tfin"),
                                              QStringLiteral("Son:   \tfin"), QStringLiteral("Son: \tfin"),
                                              QStringLiteral("Son: X\tnombre\tfin")}));
    // A band its conditions leave empty closes up: the last line moves up
    // into it and the section is that much shorter.
    ASSERT_EQ(hecho.pages.size(), 1u);
    const auto& lineas = hecho.pages[0].lines;
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_DOUBLE_EQ(lineas[0].items.back().box.top() - lineas[0].items.front().box.top(), 10.0);
    EXPECT_DOUBLE_EQ(lineas[1].items.back().box.top() - lineas[1].items.front().box.top(), 5.0);
    EXPECT_DOUBLE_EQ(lineas[2].items.front().box.top() - lineas[1].items.front().box.top(), 10.0);
    EXPECT_DOUBLE_EQ(lineas[3].items.front().box.top() - lineas[2].items.front().box.top(), 10.0);
    EXPECT_DOUBLE_EQ(lineas[3].items.back().box.top() - lineas[3].items.front().box.top(), 10.0);

    try {
        rp::parseDefinition(R"({"format": "kq-report/1", "source": "LINEAS", "fields": ["LINEAS.CUENTA"],
 "sections": {"detail": {"height": 5, "items": [{"text": "x", "box": [0, 0, 9, 5], "when": "LINEAS.IVA2"}]}}})",
                            QStringLiteral("Cond.rpt"));
        FAIL();
    } catch (const platform::VbError& e) {
        EXPECT_TRUE(e.Description().contains(QStringLiteral("LINEAS.IVA2"))) << e.what();
    }
}

// A text marked to wrap (a task's description on an invoice) prints whole,
// broken between words over as many lines as its box's width takes, each line
// of the text on a line of its own; its row grows by those lines and the next
// row starts below them. Another row keeps its height.
TEST_F(MotorInformes, AWrappedTextPrintsWholeBrokenBetweenWordsAndItsRowGrows)
{
    escribe(dir.path(), QStringLiteral("Envuelve.rpt"), R"({
 "format": "kq-report/1",
 "source": "LINEAS",
 "tables": ["LINEAS"],
 "fields": ["LINEAS.CUENTA", "LINEAS.NOMBRE"],
 "sections": {"detail": {"height": 5, "items": [
    {"text": "{LINEAS.CUENTA}", "box": [0, 0, 20, 5]},
    {"text": "{LINEAS.NOMBRE}", "box": [20, 0, 40, 5], "wrap": true}]}}
})");
    const QString larga = QStringLiteral("INSTALACION DE AIRE ACONDICIONADO SPLIT FRIO CALOR CON CAÑERIA DE COBRE "
                                         "HASTA CUATRO METROS Y SOPORTE");
    Rows filas;
    filas.columns = {QStringLiteral("CUENTA"), QStringLiteral("NOMBRE")};
    filas.values.push_back({Variant(QStringLiteral("71")), Variant(larga + QStringLiteral("\r\nIncluye traslado"))});
    filas.values.push_back({Variant(QStringLiteral("72")), Variant(QStringLiteral("CORTA"))});
    fuente->filas(QStringLiteral("LINEAS"), filas);
    rp::Request r;
    r.file = rep.RutaInforme(QStringLiteral("Envuelve"));
    rp::Engine motor(*fuente, [this](const QString& n) { return rep.RutaInforme(n); });
    const rp::Rendered hecho = motor.run(r);
    ASSERT_EQ(hecho.pages.size(), 1u);
    const auto& lineas = hecho.pages[0].lines;
    ASSERT_EQ(lineas.size(), 2u);
    const rp::Placed& texto = lineas[0].items.at(1);
    const QStringList partes = texto.text.split(u'\n');
    ASSERT_GE(partes.size(), 3) << texto.text.toStdString();
    // Every word whole, in its order; the additional text on a line of its own.
    EXPECT_EQ(partes.mid(0, partes.size() - 1).join(u' ').split(u' '), larga.split(u' ')) << texto.text.toStdString();
    EXPECT_EQ(partes.back(), QStringLiteral("Incluye traslado"));
    // The row is as tall as its lines, and the next one starts below it.
    EXPECT_GT(texto.box.height(), 5.0 * 2);
    EXPECT_DOUBLE_EQ(lineas[1].items.front().box.top() - lineas[0].items.front().box.top(), texto.box.height());
    EXPECT_EQ(lineas[1].items.at(1).text, QStringLiteral("CORTA"));
    EXPECT_DOUBLE_EQ(lineas[1].items.at(1).box.height(), 5.0);
}

TEST(FormulasDelInforme, NameEqualsValueWithOnePairOfQuotesRemoved)
{
    struct Caso { QString texto; QString nombre; QString valor; };
    const std::vector<Caso> casos{
        {QStringLiteral("NombreEmpresa = 'La Tienda'"), QStringLiteral("NombreEmpresa"), QStringLiteral("La Tienda")},
        {QStringLiteral("Localidad= 'Rosario'"), QStringLiteral("Localidad"), QStringLiteral("Rosario")},
        {QStringLiteral("Ean='*0012301250*'"), QStringLiteral("Ean"), QStringLiteral("*0012301250*")},
        {QStringLiteral(" EMPRESA = 'D'Angelo = Hnos' "), QStringLiteral("EMPRESA"), QStringLiteral("D'Angelo = Hnos")},
        {QStringLiteral("ENQUEMONEDA = 1"), QStringLiteral("ENQUEMONEDA"), QStringLiteral("1")},
    };
    for (const Caso& c : casos) {
        const auto f = rp::parseFormulaAssignment(c.texto);
        ASSERT_TRUE(f.has_value()) << c.texto.toStdString();
        EXPECT_EQ(f->first, c.nombre);
        EXPECT_EQ(f->second, c.valor);
    }
    EXPECT_FALSE(rp::parseFormulaAssignment(QStringLiteral("  ")).has_value());
    EXPECT_FALSE(rp::parseFormulaAssignment(QStringLiteral("sin igual")).has_value());
}

TEST_F(MotorInformes, BaseFormulasAreReplacedByTheCallersOfTheSameName)
{
    rep.CargarFormulas({QStringLiteral("ignorada = 'x'"), QString(), QStringLiteral("leyenda = 'de la base'"),
                        QStringLiteral("EMPRESA = 'Base'")},
                       1);
    const QString xls = platform::cp1252::decode(exporta(25, QStringLiteral("lineas.xls")));
    EXPECT_TRUE(xls.startsWith(QStringLiteral("La Tienda\tPag 1\r\nLeyenda: de la base\r\n"))) << xls.toStdString();
}

TEST_F(MotorInformes, ExportsHtmlXlsRtfAndASnapshotByItsCode)
{
    const QString html = QString::fromUtf8(exporta(QStringLiteral("22"), QStringLiteral("lineas.htm")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td style=\"text-align:right\">1.000,00</td>")));
    const QString xls = platform::cp1252::decode(exporta(25, QStringLiteral("lineas.xls")));
    EXPECT_TRUE(xls.contains(QStringLiteral("2101\tProveedores\t-0,25\r\n")));
    const QByteArray rtf = exporta(15, QStringLiteral("lineas.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("1101\\tab Caja\\tab 1.000,00\\par"));
    const QJsonObject snap = QJsonDocument::fromJson(exporta(QStringLiteral("7"), QStringLiteral("lineas.rpt"))).object();
    EXPECT_EQ(snap.value(QStringLiteral("rows")).toArray().size(), 3);
    EXPECT_EQ(snap.value(QStringLiteral("formulas")).toObject().value(QStringLiteral("EMPRESA")).toString(),
              QStringLiteral("La Tienda"));
    EXPECT_EQ(snap.value(QStringLiteral("definition")).toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Lineas"));
    // The connection text with its password never reaches the data source.
    for (const auto& c : fuente->consultas)
        EXPECT_FALSE(c.sql.contains(QStringLiteral("PWD"))) << c.sql.toStdString();
}

TEST_F(MotorInformes, AnUnknownExportTypeIsRefusedWithoutReadingOrWriting)
{
    for (const QVariant& tipo : {QVariant(0), QVariant(QStringLiteral("PDFX")), QVariant(99)}) {
        fuente->consultas.clear();
        try {
            exporta(tipo, QStringLiteral("nada.out"));
            FAIL() << "accepted " << tipo.toString().toStdString();
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Description(), QStringLiteral("Formato de exportación no soportado"));
        }
        EXPECT_TRUE(fuente->consultas.empty());
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("nada.out"))));
    }
}

TEST_F(MotorInformes, ReportNamesAndErrorsThatReachTheCaller)
{
    // A bare name is found in the report folder whatever its letter case; a path with "\" is used as given.
    EXPECT_EQ(rep.RutaInforme(QStringLiteral("lineas")), QDir(dir.path()).filePath(QStringLiteral("LINEAS.rpt")));
    EXPECT_EQ(rep.RutaInforme(dir.path() + QStringLiteral("\\lineas.RPT")), QDir(dir.path()).filePath(QStringLiteral("LINEAS.rpt")));
    // A drive path goes through the drive map, for a report and for the report folder alike.
    platform::os::IniStore(platform::os::files::Qt582xbIni)
        .write(platform::os::SeccionUnidades, QStringLiteral("R:"), dir.path());
    EXPECT_EQ(rep.RutaInforme(QStringLiteral("R:\\lineas.rpt")), QDir(dir.path()).filePath(QStringLiteral("LINEAS.rpt")));
    EXPECT_EQ(rep.RutaInforme(QStringLiteral("r:lineas.rpt")), QDir(dir.path()).filePath(QStringLiteral("LINEAS.rpt")));
    rep.RutaReportes(QStringLiteral("R:\\"));
    EXPECT_EQ(rep.RutaInforme(QStringLiteral("notas")), QDir(dir.path()).filePath(QStringLiteral("Notas.rpt")));
    rep.RutaReportes(dir.path() + QStringLiteral("\\"));
    platform::os::IniStore(platform::os::files::Qt582xbIni).write(platform::os::SeccionUnidades, QStringLiteral("R:"), QString());
    rep.Destino(rep.DestinoPantalla());
    try {
        rep.Imprimir(QStringLiteral("NoExiste"), {}, {}, {});
        FAIL();
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), 53);
    }
    // Preview without a device, and a report object without a connection.
    EXPECT_THROW(rep.Imprimir(QStringLiteral("Lineas"), {}, {}, {}), platform::VbError);
    CorvPrint2::Reportes sinDatos;
    try {
        sinDatos.Imprimir(QStringLiteral("Lineas"), {}, {}, {});
        FAIL();
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::ObjectNotSet);
    }
    EXPECT_THROW(rep.AsignarPropiedad(QStringLiteral("OtraCosa"), platform::Variant(1)), platform::VbError);
    // A definition that is not ours says so.
    escribe(dir.path(), QStringLiteral("Ajeno.rpt"), "\xD0\xCF\x11\xE0 binario");
    try {
        rep.Imprimir(QStringLiteral("Ajeno"), {}, {}, {});
        FAIL();
    } catch (const platform::VbError& e) {
        EXPECT_TRUE(e.Description().startsWith(QStringLiteral("El informe Ajeno.rpt no es válido"))) << e.what();
    }
}

TEST_F(MotorInformes, TheDestinationAndTheExportStayForTheNextPrint)
{
    exporta(22, QStringLiteral("primera.htm"));
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("primera.htm"));
    QFile::remove(ruta);
    rep.Imprimir(QStringLiteral("Lineas"), {}, {}, {});
    EXPECT_EQ(rep.Destino(), rep.DestinoArchivo());
    EXPECT_TRUE(QFile::exists(ruta));
}

} // namespace
