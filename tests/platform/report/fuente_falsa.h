#pragma once
// A data source for the run-time's tests: records every query with its bound
// values and answers from the rows a test gives per table.

#include "platform/report/data_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

namespace reporttest {

using platform::Variant;
using platform::report::Rows;

class FuenteFalsa : public platform::report::DataSource {
public:
    struct Consulta {
        QString sql;
        std::vector<Variant> valores;
    };

    // Rows answered to a query whose FROM names `tabla` first.
    void filas(const QString& tabla, Rows rows) { porTabla_[tabla.toUpper()] = std::move(rows); }

    Rows query(const QString& sql, const std::vector<Variant>& params) override
    {
        consultas.push_back({sql, params});
        const int from = sql.indexOf(QLatin1String(" FROM "));
        const QString tabla = sql.mid(from + 6).section(u' ', 0, 0).toUpper();
        Rows r = porTabla_[tabla];
        // A sub-report's link compares its fields with the current row: keep the matching rows.
        if (!params.empty() && sql.contains(QLatin1String(" = ?")) && filtrarPorVinculo) {
            Rows f;
            f.columns = r.columns;
            for (const auto& row : r.values) {
                if (row[0].toText() == params[0].toText())
                    f.values.push_back(row);
            }
            return f;
        }
        return r;
    }

    std::vector<Consulta> consultas;
    bool filtrarPorVinculo = false;

private:
    std::map<QString, Rows> porTabla_;
};

// Writes a definition file into a folder.
inline void escribe(const QString& carpeta, const QString& nombre, const QByteArray& json)
{
    QFile f(QDir(carpeta).filePath(nombre));
    f.open(QIODevice::WriteOnly);
    f.write(json);
}

// A small voucher-lines report: a group per account with its subtotal, a report total,
// a page header with the company formula and the page number, and a linked sub-report.
inline const QByteArray DefinicionLineas = R"({
 "format": "kq-report/1",
 "title": "Lineas",
 "source": "LINEAS LEFT JOIN CUENTAS ON CUENTAS.CODIGO = LINEAS.CUENTA",
 "tables": ["LINEAS", "CUENTAS"],
 "fields": ["LINEAS.CUENTA", "CUENTAS.NOMBRE", "LINEAS.IMPORTE", "LINEAS.FECHA",
            {"name": "CALC.DOBLE", "sql": "[LINEAS].[IMPORTE] * 2"}],
 "order": ["+{LINEAS.FECHA}"],
 "page": {"width": 100, "height": 60, "margins": [5, 5, 5, 5]},
 "formulas": {"EMPRESA": "Sin nombre", "LEYENDA": "por defecto"},
 "sections": {
  "pageHeader": {"height": 10, "items": [
    {"text": "{@Empresa}", "box": [0, 0, 60, 5]},
    {"text": "Pag {#page}", "box": [60, 0, 30, 5], "align": "right"}]},
  "reportHeader": {"height": 5, "items": [{"text": "Leyenda: {@LEYENDA}", "box": [0, 0, 90, 5]}]},
  "detail": {"height": 5, "items": [
    {"text": "{LINEAS.CUENTA}", "box": [0, 0, 20, 5]},
    {"text": "{CUENTAS.NOMBRE}{LINEAS.NO_EXISTE}", "box": [20, 0, 40, 5]},
    {"text": "{LINEAS.IMPORTE}", "box": [60, 0, 30, 5], "align": "right", "format": "money"}]},
  "reportFooter": {"height": 5, "items": [
    {"text": "Total", "box": [0, 0, 20, 5]},
    {"sum": "LINEAS.IMPORTE", "box": [60, 0, 30, 5], "align": "right"}]}
 },
 "groups": [{"field": "LINEAS.CUENTA",
   "header": {"height": 5, "items": [
     {"text": "Cuenta {LINEAS.CUENTA}", "box": [0, 0, 60, 5]},
     {"subreport": "Notas", "links": {"NOTAS.CUENTA": "LINEAS.CUENTA"}}]},
   "footer": {"height": 5, "items": [{"sum": "LINEAS.IMPORTE", "box": [60, 0, 30, 5], "align": "right"}]}}]
})";

inline const QByteArray DefinicionNotas = R"({
 "format": "kq-report/1",
 "source": "NOTAS",
 "tables": ["NOTAS"],
 "fields": ["NOTAS.CUENTA", "NOTAS.TEXTO"],
 "sections": {"detail": {"height": 5, "items": [{"text": "Nota: {NOTAS.TEXTO}", "box": [5, 0, 80, 5]}]}}
})";

inline Rows filasLineas()
{
    Rows r;
    r.columns = {QStringLiteral("CUENTA"), QStringLiteral("NOMBRE"), QStringLiteral("IMPORTE"), QStringLiteral("FECHA"),
                 QStringLiteral("DOBLE")};
    auto fila = [&](const char* cuenta, const char* nombre, double importe) {
        r.values.push_back({Variant(QString::fromUtf8(cuenta)), Variant(QString::fromUtf8(nombre)),
                            Variant(platform::Currency::fromDouble(importe)), Variant(QDate(2026, 3, 1)), Variant(importe * 2)});
    };
    fila("1101", "Caja", 100.5);
    fila("1101", "Caja", 1000);
    fila("2101", "Proveedores", -0.25);
    return r;
}

inline Rows filasNotas()
{
    Rows r;
    r.columns = {QStringLiteral("CUENTA"), QStringLiteral("TEXTO")};
    r.values.push_back({Variant(QStringLiteral("2101")), Variant(QStringLiteral("revisar saldo"))});
    return r;
}

} // namespace reporttest
