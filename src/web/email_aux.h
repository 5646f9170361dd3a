#pragma once
// The helpers the e-mail form leans on: the style sheet of the mailed pages with
// a row class per account classification, Windows colours as HTML colours, a
// plain text as a minimal HTML page, the conversion of an exported report to
// PDF, and the file names of the pictures a page links.

#include "platform/basic/variant.h"

#include <QString>

class Session;

namespace eMailAux {

// "Style_CtrlDIFF.css" in the folder: the page sheet's lines with the mailed
// pages' row colours and one ".TableRowClasificacion<code>" class per row of
// ta_clasificaciones (a row whose colour is no whole number gets no class). A
// folder that cannot be written raises.
void CrearHojaEstilos(Session& sesion, const QString& carpeta);

// A Windows colour number (red in the low byte) as "#RRGGBB"; a negative number
// keeps its low six hexadecimal digits. A text that is no whole number raises 13.
QString ColorAHtml(const QString& color);

// Each carriage return becomes "<BR>" in the argument itself; the result wraps
// it as "<HTML><BODY>…</BODY></HTML>".
QString TextoAHtml(QString& texto);

// Converts a report exported as our snapshot (export type 7) into the format of
// `codigo` (31: PDF) at `destino`, without the database. A missing source is told
// in a box ("No se encontró el Reporte: "); other failures in the export's
// error box (Retry runs the step again, Ignore goes on, Abort leaves).
void ExportarArchivo(Session& sesion, const QString& origen, const QString& destino, int codigo);

} // namespace eMailAux

// The picture-name members of the e-mail form, which need no window.
namespace FrmEnviarArchivos {

// Decodes a percent-encoded address part: "+" as a blank when Force, "%25" as a
// literal "%", every "%" and two hexadecimal digits as their character, "/" as
// "\". `Value` keeps that text; the result has its blanks as "_". A "%" not
// followed by two hexadecimal digits stays as written.
QString GetStringFile(QString& Value, bool Force);

// The file name after the last "/" of a picture's address, decoded as above
// with Force; Empty when the address holds no "/".
platform::Variant ObtieneNombreArchivo(const QString& direccion);

} // namespace FrmEnviarArchivos
