#pragma once
// A lookup's list window that does nothing of its own: each operation a test
// does not play is empty, on a screen 15360 twips wide. A test's scripted
// window derives from it and overrides only what it plays.

#include "lookup/ventana_consulta.h"

namespace testsupport {

class VentanaConsultaMuda : public VentanaConsulta {
public:
    void Cargar() override {}
    void MostrarModal() override {}
    void Descargar() override {}
    void DesmarcaFilas() override {}
    void PoneTitulo(const QString&) override {}
    void OcultaNuevaBusqueda() override {}
    void ListaConChecks(bool) override {}
    void ColumnaUnica(const QString&) override {}
    void AgregaFila(const QString&, bool) override {}
    int AnchoPantalla() const override { return 15360; }
    void PoneAncho(int) override {}
};

} // namespace testsupport
