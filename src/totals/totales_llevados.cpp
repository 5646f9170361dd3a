#include "totals/totales_llevados.h"

#include "platform/grid/flex_grid_model.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QObject>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using platform::Currency;

namespace totales {

namespace {

// A rate the slots can be given out by in one go: filed lines of rate 0 (or
// not a number) change the slots by their place among the others, so those
// are filed line by line as the walk does.
bool alicuotaAgrupable(float alicuota)
{
    return alicuota != 0 && !std::isnan(alicuota);
}

} // namespace

class TotalesLlevados::Grilla {
public:
    enum class ClaseGrillaLlevada { Tareas, Articulos, Otros };

    explicit Grilla(ClaseGrillaLlevada clase) : clase_(clase) {}

    bool Acumula(clsTotales& t, const platform::FlexGridModel* g, bool exento, SumasTotales& s);

    std::int64_t leidas = 0;

private:
    struct Fila {
        AporteLinea aporte;  // always the part counted in the kept sums
        bool sucia = true;   // its cells changed since it was read
    };
    struct Archivo {
        Currency iva, neto, bruto, brutoTareas;
        std::int64_t lineas = 0;
    };
    // What decides every line's part at once, besides the line's own cells.
    struct CondicionesLlevadas {
        bool exento = false;
        double alicIVA = 0;
        double alicIvaRec = 0;
        bool ivaRec = false;   // the customer's condition on the totals screen charges the surcharge VAT
        bool m3 = false, bl = false, kg = false;

        bool operator==(const CondicionesLlevadas&) const = default;
    };

    void vincula(const platform::FlexGridModel* g);
    void marca(int fila);
    void inserta(int primera, int cuantas);
    void quita(int primera, int cuantas);
    void cuenta(const AporteLinea& a, int signo);
    AporteLinea lee(const clsTotales& t, int fila, bool exento);
    void leeTodas(const clsTotales& t, bool exento);
    void leeSucias(const clsTotales& t, bool exento);
    CondicionesLlevadas condiciones(const clsTotales& t, bool exento) const;
    bool archiva(clsTotales& t, SumasTotales& s) const;

    const ClaseGrillaLlevada clase_;
    const platform::FlexGridModel* grilla_ = nullptr;
    // The grid's signals reach this object through it; replacing it cuts them.
    std::unique_ptr<QObject> enlaces_;
    std::vector<Fila> filas_;     // one per row of the grid, row 0 the titles
    std::vector<int> sucias_;     // the rows marked, each once
    bool todas_ = true;           // every row is to be read again
    AporteLinea suma_;            // the parts of every row, added
    std::map<float, Archivo> archivos_;  // filed VAT and net by rate
    std::int64_t sueltas_ = 0;    // filed lines of a rate filed line by line
    std::int64_t percepciones_ = 0;
    std::int64_t conCuenta_ = 0;
    CondicionesLlevadas condiciones_;
    QString cuentaRecargo_;
};

void TotalesLlevados::Grilla::vincula(const platform::FlexGridModel* g)
{
    enlaces_ = std::make_unique<QObject>();
    grilla_ = g;
    todas_ = true;
    using M = platform::FlexGridModel;
    QObject::connect(g, &M::cellChanged, enlaces_.get(), [this](int fila, int) { marca(fila); });
    QObject::connect(g, &M::rowsInserted, enlaces_.get(), [this](int primera, int cuantas) { inserta(primera, cuantas); });
    QObject::connect(g, &M::rowsRemoved, enlaces_.get(), [this](int primera, int cuantas) { quita(primera, cuantas); });
    QObject::connect(g, &M::textsReset, enlaces_.get(), [this] { todas_ = true; });
    // A grid made later at the same address is another grid.
    QObject::connect(g, &QObject::destroyed, enlaces_.get(), [this] {
        grilla_ = nullptr;
        todas_ = true;
    });
}

void TotalesLlevados::Grilla::marca(int fila)
{
    if (todas_)
        return;
    if (fila < 0 || fila >= int(filas_.size())) {
        todas_ = true;
        return;
    }
    Fila& f = filas_[std::size_t(fila)];
    if (!f.sucia) {
        f.sucia = true;
        sucias_.push_back(fila);
    }
}

void TotalesLlevados::Grilla::inserta(int primera, int cuantas)
{
    if (todas_)
        return;
    if (primera < 0 || primera > int(filas_.size()) || cuantas < 0) {
        todas_ = true;
        return;
    }
    filas_.insert(filas_.begin() + primera, std::size_t(cuantas), Fila{});
    for (int& f : sucias_)
        if (f >= primera)
            f += cuantas;
    for (int f = primera; f < primera + cuantas; ++f)
        sucias_.push_back(f);
}

void TotalesLlevados::Grilla::quita(int primera, int cuantas)
{
    if (todas_)
        return;
    if (primera < 0 || cuantas < 0 || primera + cuantas > int(filas_.size())) {
        todas_ = true;
        return;
    }
    for (int f = primera; f < primera + cuantas; ++f)
        cuenta(filas_[std::size_t(f)].aporte, -1);
    filas_.erase(filas_.begin() + primera, filas_.begin() + primera + cuantas);
    std::vector<int> quedan;
    quedan.reserve(sucias_.size());
    for (const int f : sucias_) {
        if (f < primera)
            quedan.push_back(f);
        else if (f >= primera + cuantas)
            quedan.push_back(f - cuantas);
    }
    sucias_ = std::move(quedan);
}

void TotalesLlevados::Grilla::cuenta(const AporteLinea& a, int signo)
{
    SumaAporte(suma_, a, signo);
    if (a.archiva) {
        if (alicuotaAgrupable(a.alicuota)) {
            Archivo& ar = archivos_[a.alicuota];
            if (signo > 0) {
                ar.iva += a.ivaArchivado;
                ar.neto += a.netoArchivado;
                ar.bruto += a.brutoArchivado;
                ar.brutoTareas += a.brutoTareaArchivado;
            } else {
                ar.iva -= a.ivaArchivado;
                ar.neto -= a.netoArchivado;
                ar.bruto -= a.brutoArchivado;
                ar.brutoTareas -= a.brutoTareaArchivado;
            }
            ar.lineas += signo;
            if (ar.lineas == 0)
                archivos_.erase(a.alicuota);
        } else {
            sueltas_ += signo;
        }
    }
    if (a.percepcion != AporteLinea::Percepcion::Ninguna)
        percepciones_ += signo;
    if (a.conCuenta)
        conCuenta_ += signo;
}

AporteLinea TotalesLlevados::Grilla::lee(const clsTotales& t, int fila, bool exento)
{
    ++leidas;
    switch (clase_) {
    case ClaseGrillaLlevada::Tareas:
        return AporteTarea(t, *grilla_, fila, exento);
    case ClaseGrillaLlevada::Articulos:
        return AporteArticulo(t, *grilla_, fila, exento);
    case ClaseGrillaLlevada::Otros:
        break;
    }
    return AporteOtroConcepto(t, *grilla_, fila, exento, cuentaRecargo_);
}

void TotalesLlevados::Grilla::leeTodas(const clsTotales& t, bool exento)
{
    // The kept state is cleared first and `todas_` dropped last: a line that
    // cannot be read leaves everything to be read again at the next totalling.
    todas_ = true;
    filas_.assign(std::size_t(grilla_->Rows()), Fila{});
    sucias_.clear();
    suma_ = AporteLinea();
    archivos_.clear();
    sueltas_ = percepciones_ = conCuenta_ = 0;
    if (!filas_.empty())
        filas_[0].sucia = false;
    for (int fila = 1; fila < int(filas_.size()); ++fila) {
        Fila& f = filas_[std::size_t(fila)];
        f.aporte = lee(t, fila, exento);
        cuenta(f.aporte, 1);
        f.sucia = false;
    }
    todas_ = false;
}

void TotalesLlevados::Grilla::leeSucias(const clsTotales& t, bool exento)
{
    // A row read is marked clean at once, so a failure halfway leaves only the
    // rows not yet read in the list.
    for (const int fila : sucias_) {
        Fila& f = filas_[std::size_t(fila)];
        if (!f.sucia)
            continue;
        if (fila == 0) {
            f.sucia = false;
            continue;
        }
        AporteLinea nuevo = lee(t, fila, exento);
        cuenta(f.aporte, -1);
        cuenta(nuevo, 1);
        f.aporte = std::move(nuevo);
        f.sucia = false;
    }
    sucias_.clear();
}

TotalesLlevados::Grilla::CondicionesLlevadas TotalesLlevados::Grilla::condiciones(const clsTotales& t, bool exento) const
{
    CondicionesLlevadas c;
    c.exento = exento;
    c.alicIVA = t.gAlicIVA;
    c.alicIvaRec = t.gAlicIvaRec;
    c.ivaRec = t.CobraIVAREC();
    if (clase_ == ClaseGrillaLlevada::Articulos) {
        const ConfiguracionTienda& cfg = t.SesionTotales().configuracion();
        c.m3 = !cfg.gUnidadMedidaM3.isEmpty();
        c.bl = !cfg.gUnidadMedidaBL.isEmpty();
        c.kg = !cfg.gUnidadMedidaKG.isEmpty();
    }
    return c;
}

bool TotalesLlevados::Grilla::archiva(clsTotales& t, SumasTotales& s) const
{
    if (archivos_.empty() && sueltas_ == 0)
        return true;
    if (sueltas_ > 0) {
        // As the walk: every filed line in the order of the grid.
        for (std::size_t fila = 1; fila < filas_.size(); ++fila) {
            const AporteLinea& a = filas_[fila].aporte;
            if (a.archiva && !ArchivaAlicuota(t, s, a.alicuota, a.ivaArchivado, a.netoArchivado, a.brutoArchivado,
                                               a.brutoTareaArchivado))
                return false;
        }
        return true;
    }
    // Each rate takes its slot where its first line comes in the grid, as
    // the walk gives them out; the lines of a rate add to its slot.
    std::vector<float> orden;
    orden.reserve(archivos_.size());
    for (std::size_t fila = 1; fila < filas_.size() && orden.size() < archivos_.size(); ++fila) {
        const AporteLinea& a = filas_[fila].aporte;
        if (a.archiva && std::find(orden.begin(), orden.end(), a.alicuota) == orden.end())
            orden.push_back(a.alicuota);
    }
    for (const float alicuota : orden) {
        const Archivo& ar = archivos_.at(alicuota);
        if (!ArchivaAlicuota(t, s, alicuota, ar.iva, ar.neto, ar.bruto, ar.brutoTareas))
            return false;
    }
    return true;
}

bool TotalesLlevados::Grilla::Acumula(clsTotales& t, const platform::FlexGridModel* g, bool exento, SumasTotales& s)
{
    if (clase_ == ClaseGrillaLlevada::Articulos)
        t.mTotalBL = t.mTotalM3 = t.mTotalKG = Currency();
    if (!g)
        return true;
    if (g != grilla_)
        vincula(g);
    const CondicionesLlevadas c = condiciones(t, exento);
    if (!(c == condiciones_)) {
        condiciones_ = c;
        todas_ = true;
    }
    if (clase_ == ClaseGrillaLlevada::Otros) {
        // The surcharge account, read again while a kept line names an account;
        // otherwise at the first line read that names one.
        if (conCuenta_ > 0 && !todas_) {
            const QString actual = CuentaRecargoTarjeta(t.SesionTotales());
            if (actual != cuentaRecargo_)
                todas_ = true;
            cuentaRecargo_ = actual;
        } else {
            cuentaRecargo_.clear();
        }
    }
    if (todas_ || int(filas_.size()) != g->Rows())
        leeTodas(t, exento);
    else
        leeSucias(t, exento);

    switch (clase_) {
    case ClaseGrillaLlevada::Tareas:
        break;
    case ClaseGrillaLlevada::Articulos:
        t.mTotalM3 = suma_.m3;
        t.mTotalBL = suma_.bl;
        t.mTotalKG = suma_.kg;
        t.mImporteIVAInsumos += suma_.ivaInsumos;
        break;
    case ClaseGrillaLlevada::Otros:
        s.lRecargoTarjeta = Currency();
        t.mImporteIVAOtros += suma_.ivaOtros;
        if (percepciones_ > 0)
            for (std::size_t fila = 1; fila < filas_.size(); ++fila) {
                const AporteLinea& a = filas_[fila].aporte;
                if (a.percepcion == AporteLinea::Percepcion::IBrutos)
                    s.lLineasPercepcionIBrutos << a.detalle;
                else if (a.percepcion == AporteLinea::Percepcion::IVA)
                    s.lLineasPercepcionIVA << a.detalle;
            }
        break;
    }
    SumaSumas(s, suma_.sumas);
    if (!archiva(t, s))
        return false;
    if (clase_ == ClaseGrillaLlevada::Articulos)
        PoneRedondeoArticulos(s, suma_.redondeo);
    return true;
}

TotalesLlevados::TotalesLlevados()
    : tareas_(std::make_unique<Grilla>(Grilla::ClaseGrillaLlevada::Tareas)),
      articulos_(std::make_unique<Grilla>(Grilla::ClaseGrillaLlevada::Articulos)),
      otros_(std::make_unique<Grilla>(Grilla::ClaseGrillaLlevada::Otros))
{
}

TotalesLlevados::~TotalesLlevados() = default;

bool TotalesLlevados::AcumulaTareas(clsTotales& t, const platform::FlexGridModel* MSFlexGrid1, bool ExIvaServicios,
                                    SumasTotales& s)
{
    return tareas_->Acumula(t, MSFlexGrid1, ExIvaServicios, s);
}

bool TotalesLlevados::AcumulaArticulos(clsTotales& t, const platform::FlexGridModel* MSFlexGrid2, bool ExIvaArticulos,
                                       SumasTotales& s)
{
    return articulos_->Acumula(t, MSFlexGrid2, ExIvaArticulos, s);
}

bool TotalesLlevados::AcumulaOtrosConceptos(clsTotales& t, const platform::FlexGridModel* MSFlexGrid3,
                                            bool ExIvaOtros, SumasTotales& s)
{
    return otros_->Acumula(t, MSFlexGrid3, ExIvaOtros, s);
}

std::int64_t TotalesLlevados::LineasLeidas() const
{
    return tareas_->leidas + articulos_->leidas + otros_->leidas;
}

} // namespace totales
