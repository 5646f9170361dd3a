#include "platform/toolbar/vendrix.h"

#include <Qt>

namespace platform::toolbar {

namespace {

struct Enlace {
    const char* palabra;
    int tecla;
};

// Function keys not taken by the screen's own handlers (F7 to F9 and F12 load
// source documents).
constexpr Enlace kEnlaces[] = {
    {"NUEVO", Qt::Key_F2},    {"BORRAR", Qt::Key_F3},  {"GRABAR", Qt::Key_F5}, {"PLANILLA", Qt::Key_F6},
    {"CONSULTAR", Qt::Key_F4}, {"REPORTE", Qt::Key_F10}, {"CERRAR", Qt::Key_F11}, {"CANCELAR", Qt::Key_Escape},
};

} // namespace

Vendrix::Vendrix() = default;

const QStringList& Vendrix::Comandos()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const auto& e : kEnlaces)
            l << QLatin1String(e.palabra);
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
    keyCode = 0;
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
