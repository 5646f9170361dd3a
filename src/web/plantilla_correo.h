#pragma once
// The parts of mailing a voucher by its type's template that need no window:
// which template serves a voucher type, the export code of the attachment's
// format, and the dated work folder each run exports into.

#include <QDateTime>
#include <QString>
#include <optional>

class Session;

namespace correo {

// One row of v_ma_email, Null columns read as empty (SinConfirmacion as false).
struct PlantillaCorreo {
    QString Evento;
    QString codigoactivador;
    bool SinConfirmacion = false;
    QString De, Para, Asunto, mensaje;
};

// True when the activating text names the type as one of its items: the text
// split at commas, semicolons and blanks, compared without regard to case.
bool NombraTipoComprobante(const QString& codigoactivador, const QString& TC);

// The active template of the type: among the rows whose activating text holds
// the type anywhere, the first one that names it as an item, else the first one
// (so "FC" takes its own template over "FCC,NCC"). None when no row holds it or
// the table could not be read (the database layer told the operator).
std::optional<PlantillaCorreo> BuscaPlantillaCorreo(Session& sesion, const QString& TC);

// The report's export code for an attachment format, compared without regard
// to case: HTML/HTM 22, RTF 15, XLS 25, PDF 31, RPT 7, anything else 0.
int CodigoExportacionCorreo(const QString& formato);

// The attachment format configured ("eMail_formatoadjunto", trimmed; "PDF"
// when empty), as written.
QString FormatoAdjuntoCorreo(Session& sesion);

// Makes the run's work folder below the temporary folder: "E-MAILS", "ENVIOS",
// the date and the time of `momento` in the shop's formats ("/" as "-", ":"
// as "."), one level each. A level that does not exist is created readable by
// this user only; an entry already there (two runs in one second) is used as
// it is. Returns the folder with a trailing separator; raises error 75 when a
// level cannot be made.
QString CreaCarpetaEnvioCorreo(Session& sesion, const QDateTime& momento);

} // namespace correo
