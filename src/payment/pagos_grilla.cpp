/*
 * Lays out the payment grid and turns its rows into plain values. The layout is driven by one
 * table of columns: each entry becomes a width step and a title step, queued and then run in order
 * under an error trap. Reading goes the other way: a row counts as a payment by its code cell
 * alone, and that one test decides what is read, counted or left out. Row 0 holds the titles, so
 * the scans start at row 1.
 */
#include "payment/pagos_grilla.h"

#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "session/session_state.h"

namespace ModMediosDePago {

namespace {

// numero is the grid column, which differs from the entry's place in the table: Serie comes third
// here but is column 4.
struct Columna {
    int numero;
    const char* titulo;
    int angosta;   // X count of the narrow set; 0 hides the column
    int ancha;     // X count of the wide set
};

// In the order the layout writes them.
constexpr Columna columnas[] = {
    {col::Cpte, "Cpte", 6, 6},
    {col::Descripcion, "Descripción", 23, 23},
    {col::Serie, "Serie", 4, 4},
    {col::Numero, "Numero", 5, 8},
    {col::Vencimiento, "Vencimiento", 7, 10},
    {col::Importe, "Importe", 10, 10},
    {col::CodBco, "Cod.Bco.", 4, 6},
    {col::Banco, "Banco", 4, 16},
    {col::Clearing, "Clearing", 3, 6},
    {col::SocioNro, "SocioNro", 0, 0},
    {col::CuponNro, "CuponNro", 0, 0},
    {col::Cuotas, "Cuotas", 0, 0},
    {col::Autorizacion, "Autorizacion", 0, 0},
    {col::Observaciones, "Observaciones", 0, 0},
    {col::AuxCuentaOrigen, "AuxCuentaOrigen", 0, 0},
    {col::AuxMedioDePago, "AuxMedioDePago", 0, 0},
    {col::Moneda, "Moneda", 0, 0},
    {col::Cotizacion, "Cotizacion", 0, 0},
};

QString equis(int n) { return QString(n, QLatin1Char('X')); }

} // namespace

void InicializaGridsMP(platform::FlexGridModel& grid, const AnchoTexto& anchoTexto, Session& sesion)
{
    // Names the failing step in the error text. It becomes 1 once the columns exist and grows
    // after each title is written, so a failure on the third entry, Serie, reports 3.
    int NroErr = 0;
    // Until the width is measured the wide set stands: an ignored failure of
    // that step leaves it.
    bool ancha = true;
    // A hidden column has an X count of 0, so its sample is empty and its width is 0 without
    // calling the measurer.
    const auto medida = [&](const QString& muestra) { return muestra.isEmpty() ? 0 : anchoTexto(muestra); };
    std::vector<platform::Step> pasos;
    pasos.emplace_back([&] { ancha = grid.Width() > AnchoGrillaAncha; });
    pasos.emplace_back([&] { grid.Clear(); });
    pasos.emplace_back([&] { grid.setRows(2); });
    pasos.emplace_back([&] { grid.setCols(col::Cantidad); NroErr = 1; });
    for (const Columna& c : columnas) {
        // ancha is read when the step runs, not when it is queued, so the widths follow the
        // measurement made by the first step.
        pasos.emplace_back([&, c] { grid.setColWidth(c.numero, medida(equis(ancha ? c.ancha : c.angosta))); });
        pasos.emplace_back([&, c] {
            grid.setTextMatrix(0, c.numero, QString::fromUtf8(c.titulo));
            ++NroErr;
        });
    }
    DB_Dll& db = sesion.gDB();
    platform::ErrorTrap trap(QStringLiteral("InicializaGridsMP"), platform::TrapStyle::Report,
                             [&](const platform::VbError& e, const QString&) {
                                 return db.TratamientoErrores(e, std::nullopt,
                                                              QStringLiteral("InicializaGridsMP NroErr% = ")
                                                                  + QString::number(NroErr));
                             });
    // The steps hold references to locals of this function, so they have to run before it returns.
    trap.run(std::move(pasos));
}

bool EsPago(const platform::FlexGridModel& grid, int fila)
{
    return !grid.TextMatrix(fila, col::Cpte).trimmed().isEmpty();
}

bool HayPagos(const platform::FlexGridModel& grid)
{
    for (int fila = 1; fila < grid.Rows(); ++fila)
        if (EsPago(grid, fila))
            return true;
    return false;
}

void BlanqueaFila(platform::FlexGridModel& grid, int fila, int desde)
{
    for (int c = desde; c < grid.Cols(); ++c)
        grid.setTextMatrix(fila, c, QString());
}

PagoGrilla LeePago(const platform::FlexGridModel& grid, int fila)
{
    PagoGrilla p;
    p.fila = fila;
    // A row without a code gives back only its row number; the other members keep their defaults.
    if (!EsPago(grid, fila))
        return p;
    // A column the grid does not have reads as empty text.
    const auto celda = [&](int c) { return c < grid.Cols() ? grid.TextMatrix(fila, c) : QString(); };
    p.codigo = celda(col::Cpte).trimmed();
    p.moneda = celda(col::Moneda).trimmed();
    // With no currency code the rate is 1 whatever the rate cell holds.
    if (p.moneda.isEmpty()) {
        p.moneda = QStringLiteral("1");
        p.cotizacion = platform::Currency::fromInt(1);
    } else {
        p.cotizacion = platform::number::parseCurrency(celda(col::Cotizacion).trimmed()).value_or(platform::Currency{});
    }
    p.importe = platform::number::parseCurrency(celda(col::Importe)).value_or(platform::Currency{});
    p.codBanco = celda(col::CodBco);
    p.serie = celda(col::Serie);
    p.numero = celda(col::Numero);
    // With serie "A" and numero "123" this gives "A-123"; with both empty it is just "-".
    p.serieNumero = p.serie + QLatin1Char('-') + p.numero;
    p.vencimientoTexto = celda(col::Vencimiento);
    // The strict form needs two digits for day and month, so "5/3/2024" fails here and is read by
    // the second form as 5 March.
    p.vencimiento = QDate::fromString(p.vencimientoTexto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!p.vencimiento.isValid())
        p.vencimiento = QDate::fromString(p.vencimientoTexto.trimmed(), QStringLiteral("d/M/yyyy"));
    p.clearing = static_cast<int>(platform::vb::Val(celda(col::Clearing)));
    p.socio = celda(col::SocioNro).trimmed();
    p.cupon = celda(col::CuponNro).trimmed();
    p.cuotas = celda(col::Cuotas).trimmed();
    p.autorizacion = celda(col::Autorizacion).trimmed();
    p.observaciones = celda(col::Observaciones).trimmed();
    return p;
}

std::vector<PagoGrilla> LeePagos(const platform::FlexGridModel& grid)
{
    std::vector<PagoGrilla> pagos;
    // The position in the result is not the grid row: with payments on rows 1 and 3, the second
    // element has fila 3.
    for (int fila = 1; fila < grid.Rows(); ++fila)
        if (EsPago(grid, fila))
            pagos.push_back(LeePago(grid, fila));
    return pagos;
}

} // namespace ModMediosDePago
