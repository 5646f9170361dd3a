#pragma once
// What a form kept from one use to the next: the values of its text boxes,
// check boxes, option buttons and combo boxes, and its placement, in the
// form's .PRM file: fixed 281-byte records (name 25, value 254, CR LF) in
// cp1252. The files live in the user's private temporary folder, where no
// other user can read or replace them. The form hands in and takes back plain
// values; walking its controls is the forms library's part.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class Session;

namespace ModGlobal {

// One record: the kept control's name (a member of a control array with its
// index right after the name, "txtfields3") and its value as written.
struct ValorFormulario {
    QString Nombre;
    QString Valor;
};

// The .PRM file of the form named NombreFormulario: private temporary folder,
// form name, Sufijo, ".PRM".
QString RutaParametrosFormulario(const QString& NombreFormulario, const QString& Sufijo);

// The placement records "Top", "Left", "Width" and "Height", in twips, of a
// form at Geometria (pixels; its corner is the window's, frame included).
QList<ValorFormulario> ValoresUbicacion(const QRect& Geometria, double TwipsPorPixel);

// Writes the file anew, one record per value in the order given; a name or
// value longer than its field is cut, a character cp1252 lacks becomes "?".
// An error is shown with its own text and ends the saving.
void GuardaValoresFormulario(Session& Sesion, const QString& NombreFormulario, const QString& Sufijo,
                             const QList<ValorFormulario>& Valores);

// A form's .PRM file as it was when read.
class ValoresGuardados {
public:
    // Reads the file, creating it empty when it is missing; error 75 when it
    // cannot be opened.
    ValoresGuardados(const QString& NombreFormulario, const QString& Sufijo);

    // The value of the first record with that name, names trimmed and compared
    // without regard to case; the value comes back with its padding.
    std::optional<QString> Valor(const QString& Nombre) const;

    // Where a form now at Actual goes: each placement record the file holds
    // replaces that part of Actual; a corner off a screen of size Pantalla goes
    // back to 0 and a size larger than the screen is cut to it. A record whose
    // number does not fit 32 bits raises error 6.
    QRect Ubicacion(const QRect& Actual, const QSize& Pantalla, double TwipsPorPixel) const;

private:
    QByteArray datos_;
};

// How an option button's value is written: "True" or "False".
QString ValorOpcion(bool Marcada);

// A kept value read back for each kind of control. A number beyond 32 bits
// raises error 6; a value the control cannot take raises error 380.
QString LeeTexto(const QString& Valor);                   // without blanks at the ends
int LeeEstadoCasilla(const QString& Valor);               // 0 unchecked, 1 checked, 2 greyed
bool LeeOpcion(const QString& Valor);                     // only a false word gives false
int LeeIndiceCombo(const QString& Valor, int Elementos);  // -1 (none) to Elementos - 1

} // namespace ModGlobal
