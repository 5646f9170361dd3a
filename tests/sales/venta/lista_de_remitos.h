#pragma once

#include "support/ventana_consulta_muda.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace ventatest {

// The lookup's list as the cashier uses it: it notes the statement and
// whether rows carry check boxes, and ticks the keys the test names.
class ListaDeRemitos : public testsupport::VentanaConsultaMuda {
public:
    struct Visto {
        QString sql;
        bool checks = false;
    };
    // `vistos`, when given, collects the lists opened on a statement.
    explicit ListaDeRemitos(QStringList marcadas, std::vector<Visto>* vistos = nullptr)
        : marcadas_(std::move(marcadas)), vistos_(vistos)
    {
    }
    void Cargar() override
    {
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
    }
    void MostrarModal() override
    {
        Cargar();
        if (sql.isEmpty()) {
            // Another pick list (an option menu): the cashier closes it.
            Valores = nullptr;
            return;
        }
        if (vistos_)
            vistos_->push_back({sql, CheckBoxes});
        if (marcadas_.isEmpty()) {
            Valores = nullptr;
            return;
        }
        Valores->append(marcadas_);
    }
private:
    QStringList marcadas_;
    std::vector<Visto>* vistos_;
};

} // namespace ventatest
