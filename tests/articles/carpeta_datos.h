#pragma once
// A data folder of the test's own: the pictures a test writes never meet another test's.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

namespace articulostest {

class CarpetaDatosPropia {
public:
    CarpetaDatosPropia() : anterior_(qgetenv("PDV_DATA_DIR")) { qputenv("PDV_DATA_DIR", dir_.path().toUtf8()); }
    ~CarpetaDatosPropia() { qputenv("PDV_DATA_DIR", anterior_); }
    QString ruta() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray anterior_;
};

} // namespace articulostest
