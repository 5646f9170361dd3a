#pragma once
// Which report file prints a voucher, and from which file each copy prints:
// the electronic-voucher forms, the business unit's R delivery-note form, the
// workstation's and the shop's rows of TA_REPORTES, and the default forms of
// the program folder. Also the company name and CUIT of a business unit, and
// the report and selection formula of each voucher type.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class Session;

namespace ModGlobal {

// Copy files, entries 1 to 4 (entry 0 unused): copies 1, 2, 3 and the fourth and later.
using ArchivosCopia = std::array<QString, 5>;

// The report file of the report name (type + "-" + letter, or a fixed name);
// fills Archivos[1..4]. SwitchPuesto empty or blank looks for this
// workstation's row first. IdComprobante: the voucher key, for the
// electronic-voucher forms. An empty result: no form exists for the name
// anywhere (the operator was told once).
QString NombreReporte(Session& s, const QString& Clave, const QString& SwitchPuesto, ArchivosCopia& Archivos,
                      const QString& IdComprobante = {});
// The same within one print: a message already in `avisados` is not shown again.
QString NombreReporte(Session& s, const QString& Clave, const QString& SwitchPuesto, ArchivosCopia& Archivos,
                      const QString& IdComprobante, QStringList* avisados);

// The file to print with for a file taken from a table (may be empty) and the
// report name: a bare name goes to the program folder; a missing file falls to
// the default form of the name. Empty when no form exists at all. The message
// about a missing file shows once per `avisados` list (one print).
QString ObtieneArchivoReporte(Session& s, const QString& Archivo, const QString& Clave,
                              QStringList* avisados = nullptr);

// The program folder the bare report names resolve in, with a trailing separator.
QString CarpetaReportes(Session& s);

// Company name and CUIT of the business unit; the configured "NOMBRE" and
// "cuit" when the unit gives none (both from one source).
void ObtieneDatosUnidadNegocio(Session& s, const QString& Unidad, QString& Nombre, QString& Cuit);

// The workstation name pair: computer name "|" user name, as the library gives them.
QString NombrePuesto(Session& s);

// The report and selection step of the print dispatch for one voucher type.
struct PasoReporte {
    QString TC, IdComprobante, IdComplemento, Letra;
    QString Reporte;                 // in: override; out: the resolved file (unchanged when none)
    bool SinFiltroComprobante = false;
    bool EsStock = false;
    QString DestinoDefault;
    QString Seleccion;               // in/out
    QStringList Orden;               // in/out (entry 0)
    ArchivosCopia Archivos;          // out
    std::int16_t Destino = -1;       // in/out ("PEC" to the printer)
    bool Resuelto = false;           // a report key was resolved
    QStringList* Avisados = nullptr; // the messages of this print, each shown once
};
void SeleccionReporteComprobante(Session& s, PasoReporte& p);

} // namespace ModGlobal
