#pragma once
// The workstation's fiscal printer settings: one fixed-length record per
// workstation in the file "Printers.Fis" (cp1252, 585 bytes a record, no
// header), keyed by "COMPUTER|USER". The terminal only reads it; the
// simulated-printer set-up writes this workstation's record.

#include <QByteArray>
#include <QString>

class Session;

namespace ModGlobal {

// One record as stored: every field keeps its full fixed length, fill
// characters included (callers clean them with LimpiaTextoFijo).
struct RegistroImpresoraFiscal {
    static constexpr int Longitud = 585;

    QString Clave;                   // 254: "COMPUTER|USER"
    QString Modelo;                  // 150: the printer model
    QString Campo3;                  // 150
    QString Puerto;                  // 5: "COMn" or "USB"; blank means "COM1"
    QString Campo5;                  // 5
    QString Campo6;                  // 3
    QString Campo7;                  // 1
    QString AperturaParam4;          // 1: 4th text of the invoice opening
    QString AperturaParam5;          // 1: 5th
    QString AperturaParam6;          // 3: 6th
    QString AperturaParam19;         // 1: 19th
    QString AnchoCliente;            // 3: customer line width; 0 means 40
    QString AnchoDescripcion;        // 3: item description width; 1 or less means 20
    QString CodigoEnDescripcion;     // 1: "S" puts the code before the description
    QString DescripcionMultilinea;   // 1: "S" lets a description run over up to four lines
    QString Campo16;                 // 1
    QString Campo17;                 // 2

    // The record from its 585 bytes (a shorter text is filled with blanks).
    static RegistroImpresoraFiscal desdeBytes(const QByteArray& bytes);
    // The 585 bytes of the record, each field blank-filled or cut to its length.
    QByteArray aBytes() const;
};

// This workstation's record as the last search left it (program-wide, kept
// by the session).
RegistroImpresoraFiscal& gRegImpresoraFiscal(Session& s);

// The value without the characters of code 0, 255 and 10, then trimmed.
QString LimpiaTextoFijo(const QString& valor);

// Looks up this workstation's record in "Printers.Fis" of the data folder and
// leaves it in gRegImpresoraFiscal. Sets Encontrada to true when a record with
// this workstation's key (letter case ignored) and a model was found; never
// sets it to false. Reports nothing: a missing or unreadable file is "not
// found", and a missing file stays missing.
void LeeImpresorasFiscales(Session& s, bool& Encontrada);

// The same search on a given file and key.
void LeeImpresorasFiscales(const QString& archivo, const QString& claveMaquina,
                           RegistroImpresoraFiscal& registro, bool& Encontrada);

// Writes the record into the file: it takes the place of the first record with
// its key (trimmed, letter case ignored), any later record with that key is
// dropped, and every other record keeps its bytes and its place; with none it
// goes at the end. A missing file is created. False when the file cannot be
// read or replaced (the file is then left as it was).
bool EscribeImpresoraFiscal(const QString& archivo, const RegistroImpresoraFiscal& registro);

// The path of "Printers.Fis" in the data folder.
QString ArchivoImpresorasFiscales();

} // namespace ModGlobal
