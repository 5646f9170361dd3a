#pragma once
// The workstation's order printers (kitchen, bar): one fixed-length record per
// workstation and printer in "Comanderas.cfg" of the data folder (cp1252, 910
// bytes a record, no header), keyed by "COMPUTER|USER". The terminal only reads
// it; whoever installs the printer writes it.

#include <QByteArray>
#include <QString>

class Session;

namespace ModGlobal {

// One record as stored: every field keeps its full fixed length, fill
// characters included (TextoSinRelleno cleans them).
struct RegistroComandera {
    static constexpr int Longitud = 910;

    QString ClavePuesto;        // 1, 254: "COMPUTER|USER"
    QString Nombre;             // 2, 150: the printer's name; a blank one is never chosen
    QString Puerto;             // 3, 5: "COMn" or the number alone
    QString Campo4;             // 4, 2: read by nothing
    QString Encabezado;         // 5, 1: "S" prints the heading, double width, centred
    QString TextoEncabezado;    // 6, 150: blank: the shop's name
    QString Direccion;          // 7, 1: "S" prints the address, centred
    QString TextoDireccion;     // 8, 150: blank: street, number and locality
    QString LineaComprobante;   // 9, 1: "S" prints the voucher type and key
    QString LineaCliente;       // 10, 1: "S" prints the customer's name
    QString Pie;                // 11, 1: "S" prints the footer (priced orders only)
    QString TextoPie;           // 12, 150
    QString Campo13;            // 13, 1
    QString Campo14;            // 14, 20
    QString Campo15;            // 15, 20
    QString DosRenglones;       // 16, 1: "S" puts quantity and price on a row of their own
    QString Campo17;            // 17, 2

    // The record from its 910 bytes (a shorter text is filled with blanks).
    static RegistroComandera desdeBytes(const QByteArray& bytes);
    // The 910 bytes of the record, each field blank-filled or cut to its length.
    QByteArray aBytes() const;

    // A switch field holds "S", in any case.
    static bool Activo(const QString& campo);
};

// The record the last search left (program-wide, kept by the session).
RegistroComandera& gRegComandera(Session& s);

// Looks up this workstation's order printer in "Comanderas.cfg" of the data
// folder and leaves each record it reads in gRegComandera. Stops at the first
// record whose key equals NombrePC "|" NombreUsuario (trimmed, letter case
// ignored), whose printer name is not blank and, when Nombre is not empty,
// equals Nombre (letter case ignored, Nombre as given). Sets Encontrada to true
// there; never sets it to false. Reports nothing: a missing or unreadable file
// has no records, and a missing file stays missing.
void LeeComanderas(Session& s, bool& Encontrada, const QString& Nombre);

// The same search on a given file and key.
void LeeComanderas(const QString& archivo, const QString& clavePuesto, const QString& Nombre,
                   RegistroComandera& registro, bool& Encontrada);

// The path of "Comanderas.cfg" in the data folder.
QString ArchivoComanderas();

} // namespace ModGlobal
