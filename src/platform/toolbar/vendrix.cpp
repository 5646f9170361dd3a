#include "platform/toolbar/vendrix.h"

#include <Qt>

namespace platform::toolbar {

namespace {

struct Enlace {
    const char* palabra;
    int tecla;  // a Windows virtual-key code, as the sales form's key events carry them
};

constexpr const char* kComandos[] = {"NUEVO", "BORRAR", "GRABAR", "PLANILLA",
                                     "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR"};

// Only the save and the lookup have a hot key: every other function key
// belongs to the screen's own handlers (F7 to F9 and F12 load source
// documents, F11 the special-article search) and Esc to the cell editors.
constexpr int kVkF2 = 113;
constexpr int kVkF5 = 116;
constexpr Enlace kEnlaces[] = {{"GRABAR", kVkF2}, {"CONSULTAR", kVkF5}};

} // namespace

Vendrix::Vendrix() = default;

const QStringList& Vendrix::Comandos()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const char* c : kComandos)
            l << QLatin1String(c);
        return l;
    }();
    return lista;
}

bool Vendrix::Habilitado(const QString& Boton) const
{
    const QString b = Boton.trimmed().toUpper();
    if (b == QLatin1String("NUEVO")) return nuevoenabled;
    if (b == QLatin1String("BORRAR")) return borrarenabled;
    if (b == QLatin1String("GRABAR")) return grabarenabled;
    if (b == QLatin1String("PLANILLA")) return planillaenabled;
    if (b == QLatin1String("CONSULTAR")) return consultaenabled;
    if (b == QLatin1String("REPORTE")) return reporteenabled;
    if (b == QLatin1String("CANCELAR")) return cancelarenabled;
    if (b == QLatin1String("CERRAR")) return cerrarenabled;
    return false;
}

int Vendrix::Tecla(const QString& Boton)
{
    const QString b = Boton.trimmed().toUpper();
    for (const auto& e : kEnlaces)
        if (b == QLatin1String(e.palabra))
            return e.tecla;
    return 0;
}

QString Vendrix::ComandoDeTecla(int keyCode)
{
    for (const auto& e : kEnlaces)
        if (e.tecla == keyCode)
            return QLatin1String(e.palabra);
    return {};
}

bool Vendrix::ProcesarTecla(int& keyCode)
{
    const QString b = ComandoDeTecla(keyCode);
    if (b.isEmpty() || !Habilitado(b))
        return false;
    // The key is not spent: the focused control still receives it.
    if (click)
        click(b);
    return true;
}

bool Vendrix::Pulsar(const QString& Boton)
{
    if (!Habilitado(Boton))
        return false;
    if (click)
        click(Boton.trimmed().toUpper());
    return true;
}

} // namespace platform::toolbar
