#pragma once
// The scale's line settings as the settings dialog reads and writes them:
// "9600,n,8,1" taken apart by position (the stop bits "1.5" are the only
// value with a "."), and put together again from the dialog's choices.

#include <QString>
#include <QStringList>
#include <optional>

namespace balanza {

struct PartesSettings {
    QString velocidad;     // "9600"
    QChar paridad;         // as stored: "n", "E"…
    QString datos;         // "8"
    QString parada;        // "1", "1.5", "2"
};

// nullopt for a text too short for the positions (under 6 characters, or
// under 8 with a ".").
std::optional<PartesSettings> DesarmaSettings(const QString& settings);

// The lists of the dialog.
QStringList Velocidades();
QStringList BitsDatos();
QStringList Paridades();      // "Even", "Odd", "None", "Mark", "Space"
QStringList BitsParada();
// The parity entry a stored letter selects, letter case ignored; -1 for another.
int IndiceParidad(QChar letra);

// "Settings" as OK writes it: speed, the parity entry's first letter, data and
// stop bits, joined by commas.
QString ArmaSettings(const QString& velocidad, const QString& paridad, const QString& datos, const QString& parada);

// "Echo" as written and read back.
QString TextoEco(bool activado);
bool EcoActivado(const QString& valor);

// The keys of the tolerances in the configuration table.
inline const QString ClaveTolerancia = QStringLiteral("TxtTol_DifKG");
QString ClaveFamilia(int fila);      // "DifKG_FAM 1"
QString ClaveToleranciaFila(int fila); // "DifKG 1"

} // namespace balanza
