#pragma once
// The suite helper library's report run-time interface: one shared instance per
// session. A print job reads our report definition (".rpt", JSON), selects its
// rows on the session's connection with the caller's selection formula turned
// into a bound condition, lays out the pages and sends them to the destination:
// the screen preview, the printer, a file export or the e-mail form.
//
// State set by one caller stays for the next (the destination, the export file
// and type): callers set what they need.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform::report {
class DataSource;
class ReportRuntime;
struct Rendered;
} // namespace platform::report

namespace CorvPrint2 {

class Reportes {
public:
    Reportes();
    // `dispositivos`: preview and printer (may be null: only file exports then);
    // `datos`: the session's main connection.
    Reportes(std::shared_ptr<platform::report::ReportRuntime> dispositivos,
             std::shared_ptr<platform::report::DataSource> datos);
    ~Reportes();

    // Folder in which bare report names are looked up.
    void RutaReportes(const QString& carpeta) { rutaReportes_ = carpeta; }
    const QString& RutaReportes() const { return rutaReportes_; }

    // Destination codes.
    std::int16_t DestinoPantalla() const { return 0; }
    std::int16_t DestinoImpresora() const { return 1; }
    std::int16_t DestinoArchivo() const { return 2; }
    std::int16_t DestinoCorreo() const { return 3; }
    std::int16_t Destino() const { return destino_; }
    void Destino(std::int16_t codigo) { destino_ = codigo; }

    // Keeps the non-empty entries of `lista` from index `inicio` on as the base
    // formulas of every later print ("NombreEmpresa = '…'").
    void CargarFormulas(const QStringList& lista, int inicio = 0);

    // One print job, run to its end. `archivo`: a bare name looked for in
    // RutaReportes with ".rpt" added, or a path ("\" or "/", letter case of the
    // file name ignored). `orden`: "+{TABLE.FIELD}" / "-{TABLE.FIELD}" entries.
    // `conexion` is accepted for the callers' sake and never used nor kept: the
    // rows come from the session's connection. Errors reach the caller as VbError.
    void Imprimir(const QString& archivo, const QStringList& orden, const QString& seleccion, const QString& conexion,
                  const QString& formula1 = {}, const QString& formula2 = {}, const QString& formula3 = {},
                  const QString& formula4 = {}, const QString& formula5 = {}, const QString& subreporte1 = {},
                  const QString& subreporte2 = {}, const QString& subreporte3 = {});

    // Printer of DestinoImpresora, chosen by name without regard to case; driver and port kept only.
    const QString& NombreImpresora() const { return nombreImpresora_; }
    void NombreImpresora(const QString& v) { nombreImpresora_ = v; }
    const QString& ControladorImpresora() const { return controladorImpresora_; }
    void ControladorImpresora(const QString& v) { controladorImpresora_ = v; }
    const QString& PuertoImpresora() const { return puertoImpresora_; }
    void PuertoImpresora(const QString& v) { puertoImpresora_ = v; }
    std::int16_t Copias() const { return copias_; }
    void Copias(std::int16_t n) { copias_ = n; }
    // No printer dialog is ever shown, so this is kept only.
    bool ImpresionDirecta() const { return impresionDirecta_; }
    void ImpresionDirecta(bool v) { impresionDirecta_ = v; }
    // Every print reads its rows afresh and runs to its end, so these two are kept only.
    bool DescartarDatosGuardados() const { return descartarDatosGuardados_; }
    void DescartarDatosGuardados(bool v) { descartarDatosGuardados_ = v; }
    bool EsperarFin() const { return esperarFin_; }
    void EsperarFin(bool v) { esperarFin_ = v; }

    // "PrintFileName" (export path) and "PrintFileType" (export type code, as a number
    // or as its text: 22 HTML, 15 RTF, 25 XLS, 31 PDF, 7 RPT). Other names raise 380.
    void AsignarPropiedad(const QString& nombre, const platform::Variant& valor);
    const QString& PrintFileName() const { return archivoExportacion_; }
    int PrintFileType() const { return tipoExportacion_; }

    // Ends a batch of prints; nothing stays open between prints, so nothing to close.
    void Liberar(int cantidad);

    // The path a report name resolves to (a missing file keeps the name as given).
    QString RutaInforme(const QString& archivo) const;

    void Datos(std::shared_ptr<platform::report::DataSource> datos);
    void Dispositivos(std::shared_ptr<platform::report::ReportRuntime> dispositivos);

private:
    void enviar(const platform::report::Rendered& informe, const QString& archivo);

    std::shared_ptr<platform::report::ReportRuntime> dispositivos_;
    std::shared_ptr<platform::report::DataSource> datos_;
    QString rutaReportes_;
    std::int16_t destino_ = 0;
    std::vector<std::pair<QString, QString>> formulasBase_;
    QString nombreImpresora_, controladorImpresora_, puertoImpresora_;
    std::int16_t copias_ = 1;
    bool impresionDirecta_ = false;
    bool descartarDatosGuardados_ = false;
    bool esperarFin_ = false;
    QString archivoExportacion_;
    int tipoExportacion_ = 0;
};

} // namespace CorvPrint2
