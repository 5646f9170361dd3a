#pragma once
// Tills of one shop: each with a data folder of its own, so with an installation
// key of its own, and all on the same shop database. `usa` makes one of them the
// till the code under test runs on; the data folder in place before comes back at
// the end.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace testsupport {

class Terminales {
public:
    explicit Terminales(int cuantas = 2) : anterior_(qgetenv("PDV_DATA_DIR"))
    {
        for (int i = 0; i < cuantas; ++i)
            carpetas_.push_back(std::make_unique<QTemporaryDir>());
        usa(0);
    }
    ~Terminales() { qputenv("PDV_DATA_DIR", anterior_); }
    Terminales(const Terminales&) = delete;
    Terminales& operator=(const Terminales&) = delete;

    void usa(int terminal) { qputenv("PDV_DATA_DIR", carpetas_.at(std::size_t(terminal))->path().toUtf8()); }

private:
    QByteArray anterior_;
    std::vector<std::unique_ptr<QTemporaryDir>> carpetas_;
};

} // namespace testsupport
