/*
 * Sets up a session with configuration rows, eight voucher types and three empty grids, then lets
 * a test store a voucher and load it into those grids through ClsCmnCptes. The insert helpers turn
 * field and value pairs into SQL text and run it at once, so the rows must be in place before the
 * load is called. Loaded rows are read back as cell texts and compared over the full width of the
 * grid, where a column the test does not name is expected to be empty. The constructor replaces
 * the current locale profile, which the loaded number texts depend on, and the destructor sets the
 * Argentine one.
 */
#pragma once
// A shop database with stored vouchers to load into fresh detail grids: small
// builders for headers, lines, articles and settings, and whole grid rows as
// lists of cell texts to compare against expected ones.

#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/variant.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "voucher/cls_cmn_cptes.h"

#include <QStringList>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

namespace cargatest {

using platform::Variant;
using Campos = std::initializer_list<std::pair<const char*, Variant>>;
using Celdas = std::map<int, QString>;

inline Variant nulo() { return Variant::null(); }

class CargaFixture : public comuntest::SesionComun {
protected:
    CargaFixture()
    {
        // Cells hold numbers with a point here, so the expected texts read plainly.
        platform::LocaleProfile perfil = platform::LocaleProfile::argentina();
        perfil.decimalSeparator = u'.';
        perfil.thousandsSeparator = u',';
        platform::LocaleProfile::setCurrent(perfil);

        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        // A test that needs a voucher type outside this list has to insert its V_TA_CPTE row
        // itself.
        for (const char* tc : {"RM", "NC", "FC", "NP", "FP", "NCFP", "PR", "OT"})
            inserta(QStringLiteral("V_TA_CPTE"), {{"CODIGO", tc}, {"DESCRIPCION", tc}, {"Sistema", "VENTAS"}});
        prepara(tareas, ColTareas::Columnas);
        prepara(articulos, ColArticulos::Columnas);
        prepara(otros, ColOtros::Columnas);
    }
    ~CargaFixture() override { platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina()); }

    static void prepara(platform::FlexGridModel& g, int columnas)
    {
        // Leaves one heading row and one blank row. The row count is set before the fixed row so
        // that a normal row remains beside it, and clearing comes last so that it covers the final
        // size.
        g.setFixedCols(0);
        g.setCols(columnas);
        g.setRows(2);
        g.setFixedRows(1);
        g.Clear();
    }

    void inserta(const QString& tabla, Campos campos)
    {
        QStringList nombres, valores;
        for (const auto& [n, v] : campos) {
            nombres << QLatin1String(n);
            valores << (v.isNumber() ? DB_Dll::SQLValue(v, QStringLiteral("@")) : DB_Dll::SQLValue(v));
        }
        // The three texts are placed in one pass, so a value that contains something like %2 is
        // not substituted again. Table and column names go in as they are; only the values pass
        // through SQLValue.
        ejecuta(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, nombres.join(u','), valores.join(u',')));
    }

    // A stored sales voucher's header; complement 0.
    void cabecera(const QString& tc, const QString& id, Campos extra = {})
    {
        // The key columns are already here, so `extra` must not name them again: an INSERT rejects
        // a column listed twice.
        std::vector<std::pair<const char*, Variant>> c{{"TC", tc}, {"IdComprobante", id}, {"IdComplemento", 0}};
        c.insert(c.end(), extra.begin(), extra.end());
        insertaVector(QStringLiteral("V_MV_CPTE"), c);
    }
    void linea(const QString& tc, const QString& id, Campos campos)
    {
        std::vector<std::pair<const char*, Variant>> c{{"TC", tc}, {"IdComprobante", id}, {"IdComplemento", 0}};
        c.insert(c.end(), campos.begin(), campos.end());
        insertaVector(QStringLiteral("V_MV_CPTEINSUMOS"), c);
    }
    // A stock row another voucher made from the voucher `id` of type `tc`:
    // what the pending-delivery question counts as moved.
    void movido(const QString& tc, const QString& id, const QString& articulo, double cantidad)
    {
        // The moving voucher is the same for every call; what ties the row to the tested voucher
        // is the origin type and number.
        inserta(QStringLiteral("V_MV_STOCK"), {{"TC", "RM"}, {"IdComprobante", "999900000001R"}, {"IdComplemento", 0},
                                              {"IdArticulo", articulo}, {"Cantidad", cantidad}, {"Tc_Origen", tc},
                                              {"IdComprobante_Origen", id}});
    }
    void articulo(const QString& codigo, Campos campos)
    {
        std::vector<std::pair<const char*, Variant>> c{{"IdArticulo", codigo}};
        c.insert(c.end(), campos.begin(), campos.end());
        insertaVector(QStringLiteral("V_MA_ARTICULOS"), c);
    }
    // Does the work of inserta for lists put together at run time, since an initializer_list
    // cannot be extended.
    void insertaVector(const QString& tabla, const std::vector<std::pair<const char*, Variant>>& c)
    {
        QStringList nombres, valores;
        for (const auto& [n, v] : c) {
            nombres << QLatin1String(n);
            valores << (v.isNumber() ? DB_Dll::SQLValue(v, QStringLiteral("@")) : DB_Dll::SQLValue(v));
        }
        ejecuta(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, nombres.join(u','), valores.join(u',')));
    }

    ClsCmnCptes& cptes()
    {
        // Built on first use, after the constructor has filled the session, and reused by later
        // loads in the same test.
        if (!cptes_)
            cptes_ = std::make_unique<ClsCmnCptes>(*sesion);
        return *cptes_;
    }

    // The load as the sales screen calls it for a voucher being made as `destino`.
    bool carga(const QString& tc, const QString& id, const QString& destino, QString letra = QStringLiteral("A"),
               std::unique_ptr<platform::db::Recordset>* cabeceraDevuelta = nullptr, bool convertir = false,
               std::int32_t reparto = 0)
    {
        // Kept in members so a test can still look at them after the load; each call starts them
        // again from its own arguments.
        idReparto = reparto;
        letraDestino = letra;
        return cptes().AsignarDatosComprobante(tc, id, QStringLiteral("0"), tareas, articulos, otros, false,
                                               cabeceraDevuelta, false, QString(), idReparto, convertir, QString(),
                                               destino, letraDestino);
    }

    static QStringList fila(const platform::FlexGridModel& g, int r)
    {
        QStringList out;
        for (int c = 0; c < g.Cols(); ++c)
            out << g.TextMatrix(r, c);
        return out;
    }
    // Builds a full row from the named cells: 4 columns with {1: "A"} give "", "A", "", "". A key
    // at or beyond `columnas` is not looked at.
    static QStringList esperada(int columnas, const Celdas& celdas)
    {
        QStringList out;
        for (int c = 0; c < columnas; ++c) {
            const auto it = celdas.find(c);
            out << (it == celdas.end() ? QString() : it->second);
        }
        return out;
    }
    // The differing cells, "col: got != expected", for a readable failure.
    static QString diferencias(const QStringList& real, const QStringList& esperado)
    {
        QStringList d;
        for (int c = 0; c < std::max(real.size(), esperado.size()); ++c) {
            const QString a = c < real.size() ? real[c] : QStringLiteral("<none>");
            const QString b = c < esperado.size() ? esperado[c] : QStringLiteral("<none>");
            if (a != b)
                d << QStringLiteral("%1: \"%2\" != \"%3\"").arg(c).arg(a, b);
        }
        return d.join(QStringLiteral("; "));
    }

    platform::FlexGridModel tareas, articulos, otros;
    std::int32_t idReparto = 0;
    QString letraDestino;

private:
    std::unique_ptr<ClsCmnCptes> cptes_;
};

// A macro, so that a failure points at the test's own line. It calls fila and esperada unqualified
// and therefore works inside CargaFixture tests. Both `grilla` and `r` are evaluated twice, and a
// braced cell list with commas needs its own parentheses or a variable.
#define EXPECT_FILA(grilla, r, celdas)                                                                        \
    do {                                                                                                      \
        const QStringList real_ = fila((grilla), (r));                                                        \
        const QStringList esperado_ = esperada((grilla).Cols(), (celdas));                                    \
        EXPECT_EQ(real_, esperado_) << "row " << (r) << ": " << diferencias(real_, esperado_).toStdString(); \
    } while (false)

} // namespace cargatest
