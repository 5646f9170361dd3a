#pragma once
// The suite helper library's open-file dialog: the caller writes the title,
// the filter ("description|pattern", several pairs allowed), the 1-based index
// of the filter shown first and whether the file must exist, shows it, then
// reads the chosen path ("" on cancel) and whether the user cancelled.

#include <QString>
#include <memory>

namespace platform::ui { class DialogService; }

namespace CorvPrint2 {

class DialogoArchivo {
public:
    explicit DialogoArchivo(std::shared_ptr<platform::ui::DialogService> dialogs);

    QString Titulo;
    QString Filtro;
    int IndiceFiltro = 1;
    bool ExigirExistente = true;

    void MostrarAbrir();

    QString NombreArchivo;
    bool Cancelado = false;

private:
    std::shared_ptr<platform::ui::DialogService> dialogs_;
};

} // namespace CorvPrint2
