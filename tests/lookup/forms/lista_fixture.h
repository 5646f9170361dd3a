#pragma once
// A session for the lookup windows on the demo shop database: the schema and
// the demo rows (10,000 articles, one with an apostrophe, and the article
// families).

#include "common/sesion_comun.h"
#include "support/test_database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace listatest {

// The demo database file, built from schema/ and schema/demo/ once per test
// program; each session works on its own copy.
inline QString archivoBaseDemo()
{
    static QTemporaryDir carpeta;
    static const QString archivo = [] {
        QString error;
        if (!pdv::test::copiaBaseDemo(carpeta.path(), QStringLiteral("DEMO"), &error)) {
            ADD_FAILURE() << "demo database: " << error.toStdString();
            return QString();
        }
        return QDir(carpeta.path()).filePath(QStringLiteral("DEMO.sqlite"));
    }();
    return archivo;
}

// gDB signed in to a copy of the demo database, as the system administrator.
class SesionDemo : public comuntest::SesionComun {
protected:
    SesionDemo()
    {
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        const QString demo = archivoBaseDemo();
        EXPECT_TRUE(QFile::copy(demo, QDir(db.folder()).filePath(QStringLiteral("DEMO.sqlite"))));
        gDB().gCnn.Close();
        abre(gDB(), QStringLiteral("DEMO"));
    }

    // The first column of the first row of a query, as a number.
    long cuenta(const QString& consulta) { return filas(consulta).value(0).section(u'|', 0, 0).toLong(); }
};

} // namespace listatest
