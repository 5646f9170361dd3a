// Writes the schema steps built into the program as one script for a shop's
// SQL Server database:
//
//   pdv_script_sqlserver <output file>

#include "db/pasos_esquema.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: pdv_script_sqlserver <archivo de salida>\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "pdv_script_sqlserver: %s\n", qPrintable(f.errorString()));
        return 1;
    }
    f.write(db::ScriptSqlServer().toUtf8());
    return f.error() == QFile::NoError ? 0 : 1;
}
