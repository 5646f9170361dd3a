#pragma once
// ADO-style connection strings: "PROVIDER=SQLOLEDB;Server=…;Database =…;UId=…;Pwd=…;".
// Keys ignore case and the blanks around them; the server form "sqlite:FOLDER"
// selects the embedded engine, whose databases are the files FOLDER/<Database>.sqlite.
// A value may be written inside double or single quotes (a doubled quote stands for one).

#include <QString>
#include <utility>
#include <vector>

namespace platform::db {

class ConnectionString {
public:
    static ConnectionString parse(const QString& text);
    // A value as it must be written after "Key=": as it is when it reads back alike, else
    // inside double quotes with inner quotes doubled (OLE DB's rule), so a password holding
    // ";" stays one value.
    static QString quoteValue(const QString& value);

    // Value of a key (any case, any of its usual aliases), "" when absent.
    QString value(const QString& key) const;
    bool has(const QString& key) const;
    // Gives a key that value: the first pair under any of its aliases takes it and the
    // others go; without one, the pair is added at the end.
    void set(const QString& key, const QString& value);

    QString provider() const { return value(QStringLiteral("Provider")); }
    QString server() const;        // "Server", "Data Source", "Address"
    QString database() const;      // "Database", "Initial Catalog"
    QString user() const;          // "UId", "User Id", "User"
    QString password() const;      // "Pwd", "Password"

    bool isEmbedded() const;                   // server "sqlite:FOLDER"
    QString embeddedFolder() const;            // FOLDER of that form
    // File of a database of the embedded server; "" when the server is not embedded.
    QString embeddedFile(const QString& databaseName) const;

    // The text with every password value replaced by "***": the only form that may be logged.
    QString redacted() const;

private:
    std::vector<std::pair<QString, QString>> pairs_;   // keys trimmed, in order
};

} // namespace platform::db
