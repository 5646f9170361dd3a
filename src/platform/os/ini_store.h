#pragma once
// Small settings stores in INI form ("[Section]" then "Key=Value" lines).
// A store named without a folder ("QT582xb.INI", "RUSKOVEL") lives in the data
// folder. Section and key names compare without regard to letter case and keep
// the case they were first written with. Values come back exactly as written:
// a value with blanks at either end, or one enclosed in double quotes, is
// stored inside a pair of double quotes, which reading removes again; other
// values are stored bare and read back trimmed, so a hand-edited "Key = value"
// still reads "value". Files are UTF-8, replaced atomically on every write and
// readable by the owner only (some hold the encoded database login).

#include <QString>
#include <QStringList>

namespace platform::os {

class IniStore {
public:
    explicit IniStore(QString store);

    // The file the store lives in (found without regard to case in the data folder).
    QString path() const;

    // The stored value; the default when the file, section or key is missing or
    // the file cannot be read.
    QString read(const QString& section, const QString& key, const QString& defaultValue = {}) const;

    // Writes the value, creating file and section when missing. Raises error 5
    // for an empty section or key, a line break in any of the three texts, "="
    // in the key, a key beginning with ";", "#" or "[" (its line would read as a
    // comment or a section header) or "]" in the section; error 75 when the file
    // cannot be written.
    void write(const QString& section, const QString& key, const QString& value);

    // The section names in the order the file has them; the keys of one section
    // (the first of that name). Empty when the file cannot be read.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    QStringList load() const;

    QString store_;
};

} // namespace platform::os
