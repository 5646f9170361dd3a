#include "lookup/forms/lib_frmcons3.h"
#include "lookup/forms/lib_frmcons3tree.h"

#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"
#include "session/session_state.h"

void InstalaVentanasConsulta(Session& s, Lib_FrmCons3::Lanzador lanzador)
{
    FabricaVentanasConsulta& fabrica = s.objeto<FabricaVentanasConsulta>();
    fabrica.Lista = [lanzador]() -> std::unique_ptr<VentanaConsulta> {
        auto v = std::make_unique<Lib_FrmCons3>();
        v->MenuExes = lanzador;
        return v;
    };
    fabrica.Arbol = []() -> std::unique_ptr<VentanaArbol> { return std::make_unique<Lib_FrmCons3Tree>(); };
    // The long fills of the lookups (and the rest of the program) show the shared progress window.
    CorvPrint2::InstalaVentanaProgreso(s.objeto<CorvPrint2::Progreso>());
}
