#pragma once
// A form's text boxes, check boxes, option buttons and combo boxes, and its
// placement, kept from one use to the next in the form's .PRM file (the file
// and its records: common/valores_formulario.h).

#include <QString>

class QWidget;

namespace ModGlobal {

// The .PRM file of the form: private temporary folder, form name, Sufijo, ".PRM".
QString ArchivoParametrosFormulario(const QWidget& Formulario, const QString& Sufijo);

// Writes the file anew; the placement only when Sufijo is empty. An error is
// shown with its own text and ends the saving.
void GuardaParametrosFormulario(QWidget& Formulario, const QString& Sufijo = {});

// Puts values back (every kept control, or only the one named by Control), then
// with an empty Sufijo the placement, kept on the screen. A missing file is
// created empty. An error ends it silently.
void CargaParametrosFormulario(QWidget& Formulario, const QString& Sufijo = {}, const QString& Control = {});

} // namespace ModGlobal
