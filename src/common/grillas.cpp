/*
 * Separate helpers that share no state of their own: two work on a grid model alone, the others
 * answer from the session's database or configuration. PuedeModificarImporte reports its errors
 * itself, while the currency list lets them through to the caller.
 */
#include "common/grillas.h"

#include "common/manejo_errores.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace ModGlobal {

void LimpiaFilaGrilla(platform::FlexGridModel& Grilla, int Fila, int PrimeraColumna)
{
    for (int col = PrimeraColumna; col <= Grilla.Cols() - 1; ++col)
        Grilla.setTextMatrix(Fila, col, QString());
}

// Absent grids are passed over and the search stops at the first filled row. A grid with Rows() of
// 1 has only row 0, so its loop never runs and it counts as empty.
bool VerificaFilasGrillas(const platform::FlexGridModel* Grilla1, const platform::FlexGridModel* Grilla2,
                          const platform::FlexGridModel* Grilla3)
{
    for (const platform::FlexGridModel* grilla : {Grilla1, Grilla2, Grilla3}) {
        if (!grilla)
            continue;
        for (int fila = 1; fila <= grilla->Rows() - 1; ++fila) {
            if (!grilla->TextMatrix(fila, 0).trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

bool PuedeModificarImporte(Session& Sesion, const QString& Tarea)
{
    Session& s = Sesion;
    // Stays false until a row has been read, so a failed query gives the same answer as an unknown
    // task.
    bool resultado = false;
    platform::db::Recordset rs;
    platform::ErrorTrap trap(QStringLiteral("PuedeModificarImporte"), platform::TrapStyle::Report,
                             reportadorManejaError(s));
    trap.run({
        [&] {
            const QString clave = s.gObjUtil().FormatoCodigo(Tarea.trimmed(), 4);
            QString sql = QStringLiteral("SELECT * FROM V_TA_TAREAS  with(nolock)  WHERE IDTAREA = ")
                          + DB_Dll::SQLValue(platform::Variant(clave));
            s.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        },
        [&] {
            if (!rs.Eof())
                resultado = rs.Fields(QStringLiteral("modificavalor")).Value().toBool();
        },
        [&] { s.gDB().CierraRecordset(rs); },
    });
    return resultado;
}

// Only the descriptions are kept, so a position in the list stands for the rank of the currency by
// CODIGO. A visible box may be empty if the table is.
ComboMonedas CargaListaMonedas(Session& s)
{
    ComboMonedas combo;
    combo.Visible = s.configuracion().gUsaMultilesMonedas;
    if (combo.Visible) {
        platform::db::Recordset rs;
        s.gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO"), rs,
                               nullptr, 0, 1, -1, true);
        for (; !rs.Eof(); rs.MoveNext())
            combo.Descripciones
                << s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("Descripcion")).Value()).trimmed().toUpper();
    }
    return combo;
}

bool ExisteAlicuotaIVA(Session& Sesion, float Alicuota)
{
    // Both sides are compared as Currency, since a float such as 10.7 has a binary tail that would
    // not equal the configured figure.
    const auto tasa = platform::Currency::fromDouble(static_cast<double>(Alicuota));
    const CorvPrint2::Utiles& util = Sesion.gObjUtil();
    for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"}) {
        // A rate of 0 is found as soon as one of the five settings is empty.
        if (util.ValorMoneda(Cfg(Sesion, QString::fromLatin1(clave))) == tasa)
            return true;
    }
    return false;
}

} // namespace ModGlobal
