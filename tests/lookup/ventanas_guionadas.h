#pragma once
// Scripted lookup windows: they record what the request handed them and what
// was done to them, and play the operator through a script when shown. The
// fixture installs them in the session's window factory.

#include "support/ventana_consulta_muda.h"
#include "session/session_state.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace consultatest {

struct Fila {
    QString texto;
    bool marcada = false;
};

class ListaGuionada : public testsupport::VentanaConsultaMuda {
public:
    // What the operator does when the window is shown; the default cancels.
    std::function<void(ListaGuionada&)> usuario;

    // What happened to the window, in order ("Cargar", "DesmarcaFilas", ...).
    QStringList pasos;
    bool cargada = false;
    QString titulo;
    bool nuevaOculta = false;
    bool listaConChecks = false;
    QString columna;
    std::vector<Fila> filas;
    int ancho = -1;
    int anchoPantalla = 15360;
    // The variables as they stood when the window was shown.
    QString sqlAlMostrar;
    bool checkBoxesAlMostrar = false;

    void Cargar() override
    {
        pasos << QStringLiteral("Cargar");
        cargaSiFalta();
    }
    void MostrarModal() override
    {
        pasos << QStringLiteral("MostrarModal");
        cargaSiFalta();
        sqlAlMostrar = sql;
        checkBoxesAlMostrar = CheckBoxes;
        if (usuario) {
            usuario(*this);
        } else {
            ValorDevuelto = QString();
            CmpsDevueltos = nullptr;
            Valores = nullptr;
        }
    }
    void Descargar() override { pasos << QStringLiteral("Descargar"); }
    void DesmarcaFilas() override
    {
        pasos << QStringLiteral("DesmarcaFilas");
        for (Fila& f : filas)
            f.marcada = false;
    }
    void PoneTitulo(const QString& t) override { titulo = t; }
    void OcultaNuevaBusqueda() override { nuevaOculta = true; }
    void ListaConChecks(bool c) override { listaConChecks = c; }
    void ColumnaUnica(const QString& t) override { columna = t; }
    void AgregaFila(const QString& t, bool m) override { filas.push_back({t, m}); }
    int AnchoPantalla() const override { return anchoPantalla; }
    void PoneAncho(int t) override { ancho = t; }

    // The operator's choices, as the real window hands them back.
    void acepta(const QString& valor, const QStringList& valores = {})
    {
        ValorDevuelto = valor;
        Valores->append(valores);
    }
    void aceptaMarcadas()
    {
        for (const Fila& f : filas)
            if (f.marcada)
                Valores->append(f.texto);
    }

private:
    void cargaSiFalta()
    {
        if (cargada)
            return;
        cargada = true;
        // A load makes new collections; rows the statement ticks start ticked.
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
        if (!sql.isEmpty())
            filas.push_back({QStringLiteral("fila del listado"), CheckBoxes});
    }
};

class ArbolGuionado : public VentanaArbol {
public:
    std::function<void(ArbolGuionado&)> usuario;
    QStringList pasos;

    void MostrarModal() override
    {
        pasos << QStringLiteral("MostrarModal");
        Valores = std::make_shared<QStringList>();
        if (usuario) {
            usuario(*this);
        } else {
            ValorDevuelto = QString();
            CmpsDevueltos = nullptr;
        }
    }
    void Cerrar() override { pasos << QStringLiteral("Cerrar"); }
};

// Installs the scripted windows. A window the request drops leaves a copy of
// itself here, for the test to read afterwards.
struct VentanasGuionadas {
    std::vector<ListaGuionada> listas;
    std::vector<ArbolGuionado> arboles;
    std::function<void(ListaGuionada&)> usuarioLista;
    std::function<void(ArbolGuionado&)> usuarioArbol;

    void instala(Session& s)
    {
        FabricaVentanasConsulta& f = s.objeto<FabricaVentanasConsulta>();
        f.Lista = [this]() -> std::unique_ptr<VentanaConsulta> {
            auto v = std::make_unique<Recuerdo<ListaGuionada>>(listas);
            v->usuario = usuarioLista;
            return v;
        };
        f.Arbol = [this]() -> std::unique_ptr<VentanaArbol> {
            auto v = std::make_unique<Recuerdo<ArbolGuionado>>(arboles);
            v->usuario = usuarioArbol;
            return v;
        };
    }

private:
    template <class T>
    struct Recuerdo : T {
        explicit Recuerdo(std::vector<T>& r) : registro(r) {}
        ~Recuerdo() override { registro.push_back(static_cast<const T&>(*this)); }
        std::vector<T>& registro;
    };
};

} // namespace consultatest
