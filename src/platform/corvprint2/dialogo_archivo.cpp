/*
 * Copies the caller's settings into a request, shows the open dialog and turns the answer into one
 * path and a cancelled flag. Both results are overwritten by each completed call.
 */
#include "platform/corvprint2/dialogo_archivo.h"

#include "platform/basic/error.h"
#include "platform/ui/dialog_service.h"

namespace CorvPrint2 {

DialogoArchivo::DialogoArchivo(std::shared_ptr<platform::ui::DialogService> dialogs) : dialogs_(std::move(dialogs)) {}

void DialogoArchivo::MostrarAbrir()
{
    if (!dialogs_)
        platform::raiseError(platform::vberr::ObjectNotSet, QStringLiteral("DialogoArchivo.MostrarAbrir"));
    platform::ui::FileDialogRequest request;
    request.title = Titulo;
    request.filter = Filtro;
    request.filterIndex = IndiceFiltro;
    request.mustExist = ExigirExistente;
    request.multiSelect = false;
    const platform::ui::FileDialogResult result = dialogs_->openFiles(request);
    // An answer without paths counts as cancelled, which also keeps front() from reading an empty
    // list.
    Cancelado = result.cancelled || result.paths.isEmpty();
    NombreArchivo = Cancelado ? QString() : result.paths.front();
}

} // namespace CorvPrint2
