/*
 * Prints one accounting entry: it builds a selection formula that singles out the entry in
 * MV_ASIENTOS and hands it to the session's report object. The destination is the screen or the
 * printer, and the cost-centre variant uses another report with a subreport.
 */
#include "accounting/imprime_asiento.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/reportes.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace ast {

// Joins seven conditions with AND. Period and voucher key go through SQLValue with the quote
// character; month and entry number are inserted bare, so both must hold a number. A NumeroAsiento
// of " 125 " is trimmed and ends the formula with "= 125".
QString FormulaSeleccionAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                                const QString& Letra, const QString& MesOperativo, const QString& NumeroAsiento,
                                const platform::Variant& Periodo)
{
    const QString q = QStringLiteral("'");
    return QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + DB_Dll::SQLValue(Periodo, q)
           + QStringLiteral(" AND {MV_ASIENTOS.TC} = ") + DB_Dll::SQLValue(platform::vb::Trim(TC), q)
           + QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + DB_Dll::SQLValue(platform::vb::Trim(Sucursal), q)
           + QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + DB_Dll::SQLValue(platform::vb::Trim(Numero), q)
           + QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + DB_Dll::SQLValue(platform::vb::Trim(Letra), q)
           + QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + MesOperativo
           + QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + platform::vb::Trim(NumeroAsiento);
}

void ImprimeAsiento(Session& s, QString& TC, QString& Sucursal, QString& Numero, QString& Letra, QString& MesOperativo,
                    QString& NumeroAsiento, platform::Variant& Periodo, bool& CentroCosto, bool& Pantalla)
{
    CorvPrint2::Reportes& rep = s.gObjReportes();
    const QString seleccion = FormulaSeleccionAsiento(TC, Sucursal, Numero, Letra, MesOperativo, NumeroAsiento, Periodo);
    // Destination and waiting are set before Imprimir, as they are settings of the shared report
    // object.
    rep.Destino(Pantalla ? rep.DestinoPantalla() : rep.DestinoImpresora());
    rep.EsperarFin(true);
    const QString empresa = QStringLiteral("EMPRESA = '") + ModGlobal::Cfg(s, QStringLiteral("NOMBRE")) + QStringLiteral("'");
    const QStringList orden{QString()};
    // CentroCosto decides two arguments together, the report and its subreport; the plain report
    // gets an empty subreport name.
    rep.Imprimir(CentroCosto ? ReporteAsientoCCosto : ReporteAsientos, orden, seleccion, s.gCadenaODBC, empresa,
                 QStringLiteral("ENQUEMONEDA = '1'"), {}, {}, {}, CentroCosto ? SubreporteSueldosCC : QString(), {}, {});
    rep.Liberar(10);
}

} // namespace ast
