/*
 * Runs a report from name to output: Imprimir checks the settings, gathers formulas and subreports
 * into a request, lets the engine render it, and enviar passes the result to the chosen
 * destination. Destination, export settings and base formulas live in the object and carry over to
 * later prints, so they must be set before Imprimir. Preview and printer are looked for only after
 * rendering, while file exports work without them.
 */
#include "platform/corvprint2/reportes.h"

#include "platform/basic/error.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "platform/report/data_source.h"
#include "platform/report/engine.h"
#include "platform/report/exports.h"
#include "platform/report/report_runtime.h"

#include <QDir>
#include <QFileInfo>

namespace CorvPrint2 {

namespace rp = platform::report;

namespace {

QString conBarras(QString p)
{
    return p.replace(u'\\', u'/');
}

// Never returns, so callers can use the pointer they tested right after the check.
[[noreturn]] void sinObjeto(const QString& que)
{
    throw platform::VbError(platform::vberr::ObjectNotSet, que, QStringLiteral("Reportes"));
}

} // namespace

Reportes::Reportes() = default;
Reportes::Reportes(std::shared_ptr<rp::ReportRuntime> dispositivos, std::shared_ptr<rp::DataSource> datos)
    : dispositivos_(std::move(dispositivos)), datos_(std::move(datos)) {}
Reportes::~Reportes() = default;

void Reportes::Datos(std::shared_ptr<rp::DataSource> datos) { datos_ = std::move(datos); }
void Reportes::Dispositivos(std::shared_ptr<rp::ReportRuntime> dispositivos) { dispositivos_ = std::move(dispositivos); }

void Reportes::CargarFormulas(const QStringList& lista, int inicio)
{
    // Each call replaces the earlier base formulas instead of adding to them.
    formulasBase_.clear();
    // A negative start counts as 0, and a start past the end leaves the list empty.
    for (int i = std::max(0, inicio); i < lista.size(); ++i) {
        if (auto f = rp::parseFormulaAssignment(lista[i]))
            formulasBase_.push_back(*f);
    }
}

void Reportes::AsignarPropiedad(const QString& nombre, const platform::Variant& valor)
{
    if (nombre.compare(QLatin1String("PrintFileName"), Qt::CaseInsensitive) == 0) {
        archivoExportacion_ = valor.toText();
    } else if (nombre.compare(QLatin1String("PrintFileType"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        // A number is cut to its whole part; the text " 31 " gives 31, and a text that is not a
        // whole number gives 0.
        const int codigo = valor.isNumber() ? int(valor.toDouble()) : valor.toText().trimmed().toInt(&ok);
        tipoExportacion_ = valor.isNumber() || ok ? codigo : 0;
    } else {
        throw platform::VbError(platform::vberr::InvalidProperty,
                                QStringLiteral("El informe no tiene la propiedad %1.").arg(nombre), QStringLiteral("Reportes"));
    }
}

void Reportes::Liberar(int) {}

QString Reportes::RutaInforme(const QString& archivo) const
{
    const QString a = conBarras(archivo.trimmed());
    // A drive marks a path even without a slash, so "C:FC-A.rpt" is not looked up in the report
    // folder.
    const bool conUnidad = a.size() >= 2 && a[1] == u':';
    if (!a.contains(u'/') && !conUnidad) {
        QString nombre = a;
        // Both "FC-A" and "FC-A.RPT" name one report; the ending is added only when missing in any
        // letter case.
        if (!nombre.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
            nombre += QStringLiteral(".rpt");
        QString carpeta = platform::os::WinPath(rutaReportes_);
        // With no report folder set, bare names are looked up in the working directory.
        if (carpeta.isEmpty())
            carpeta = QStringLiteral(".");
        return platform::os::findInFolder(carpeta, nombre);
    }
    // A path written on the original system ("C:\REPORTES\FC-A.RPT") opens
    // through the drive map, every part found whatever its letter case.
    return platform::os::WinPath(a);
}

void Reportes::Imprimir(const QString& archivo, const QStringList& orden, const QString& seleccion, const QString&,
                        const QString& formula1, const QString& formula2, const QString& formula3,
                        const QString& formula4, const QString& formula5, const QString& subreporte1,
                        const QString& subreporte2, const QString& subreporte3)
{
    // Tested before the engine is built, because the engine is given the dereferenced connection.
    if (!datos_)
        sinObjeto(QStringLiteral("El informe no tiene conexión con la base de datos."));
    // A file type the export does not have is refused before anything is read.
    if (destino_ == DestinoArchivo()) {
        if (tipoExportacion_ != rp::tipo::Pdf && tipoExportacion_ != rp::tipo::Html && tipoExportacion_ != rp::tipo::Rtf
            && tipoExportacion_ != rp::tipo::Xls && tipoExportacion_ != rp::tipo::Rpt)
            throw platform::VbError(platform::vberr::InvalidProperty, rp::MensajeFormatoNoSoportado, QStringLiteral("Reportes"));
        if (archivoExportacion_.trimmed().isEmpty())
            throw platform::VbError(platform::vberr::InvalidProperty,
                                    QStringLiteral("Falta el nombre del archivo de exportación."), QStringLiteral("Reportes"));
    }
    rp::Request pedido;
    pedido.file = RutaInforme(archivo);
    pedido.sortList = orden;
    pedido.selection = seleccion;
    // The job works on a copy, so formulas given to this call are not kept for the next print.
    // They are placed after the base ones.
    pedido.formulas = formulasBase_;
    for (const QString* f : {&formula1, &formula2, &formula3, &formula4, &formula5}) {
        if (auto par = rp::parseFormulaAssignment(*f))
            pedido.formulas.push_back(*par);
    }
    for (const QString* s : {&subreporte1, &subreporte2, &subreporte3}) {
        // Blank subreport arguments are skipped, so the ones given close up: a blank first and a
        // filled second argument make a list of one.
        if (!s->trimmed().isEmpty())
            pedido.subreports << s->trimmed();
    }
    // The engine resolves names through RutaInforme, so they follow the same folder, ending and
    // drive rules as the main report.
    rp::Engine motor(*datos_, [this](const QString& nombre) { return RutaInforme(nombre); });
    const rp::Rendered informe = motor.run(pedido);
    enviar(informe, archivo);
}

void Reportes::enviar(const rp::Rendered& informe, const QString& archivo)
{
    // The numbers match the Destino... functions of the class. Code 0 and any unlisted code end in
    // the preview.
    switch (destino_) {
    case 1:
        if (!dispositivos_)
            sinObjeto(QStringLiteral("No hay impresora disponible para el informe."));
        // A copy count of 0 or less prints one copy.
        dispositivos_->print(informe, nombreImpresora_, std::max<int>(1, copias_));
        return;
    case 2:
        rp::exportToFile(informe, tipoExportacion_, conBarras(archivoExportacion_));
        return;
    case 3: {
        // No recipient is known here: the PDF is left in the private temporary folder and previewed.
        const QString nombre = QFileInfo(conBarras(archivo.trimmed())).completeBaseName();
        rp::exportToFile(informe, rp::tipo::Pdf,
                         QDir(platform::os::privateTempFolder()).filePath(nombre + QStringLiteral(".pdf")));
        // The PDF is written before the preview is tried, so it exists even when the missing
        // preview raises an error.
        [[fallthrough]];
    }
    default:
        if (!dispositivos_)
            sinObjeto(QStringLiteral("No hay vista previa disponible para el informe."));
        dispositivos_->preview(informe);
        return;
    }
}

} // namespace CorvPrint2
