/*
 * Lists the coupon books of one coupon type and turns the choice made among them into a text of
 * book numbers. SentenciaBonos builds the statement, LeeBonos runs it and hands over one FilaBono
 * per record, and EligeBonos later works on rows that carry a tick. Nothing is kept between calls
 * except the static list of picture names. Title and statement both test soloPendientes first, so
 * with both flags set each of them means pending.
 */
#include "reports/consulta_bonos.h"

#include "reports/consulta_cptes.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/row_reader.h"

namespace consultas {

// BONO goes after the shared names, so the indexes of those stay the same: Anulado is still 2 and
// BONO becomes 12.
const QStringList& EtiquetasImagenesBonos()
{
    static const QStringList etiquetas = EtiquetasImagenes() + QStringList{QStringLiteral("BONO")};
    return etiquetas;
}

QString TituloBonos(bool soloPendientes, bool soloFacturadas)
{
    if (soloPendientes)
        return QStringLiteral("Consulta de Chequeras de Bonos Pendientes de Facturar");
    if (soloFacturadas)
        return QStringLiteral("Consulta de Chequeras de Bonos Facturados");
    return QStringLiteral("Consulta de Chequeras de Bonos Pendientes y Facturados");
}

QString TipoBonoClave(const QString& idTipoBono)
{
    // The default is written already padded to the four places that FormatoCodigo is asked for.
    const QString tipo = idTipoBono.trimmed().isEmpty() ? QStringLiteral("   1") : idTipoBono;
    return CorvPrint2::Utiles().FormatoCodigo(tipo, 4);
}

QString SentenciaBonos(const QString& cuenta, const QString& idTipoBono, bool soloPendientes, bool soloFacturadas)
{
    // The literal for IDTIPOBONO is left open here; each of the three branches below starts with
    // the quote that closes it.
    QString s = QStringLiteral(" SELECT FECHACARGA, CUENTA , DESCRIPCIONCUENTA, IDBONO,DESDE, HASTA, TOTAL, ANULADO FROM "
                               "V_MV_BONOS WHERE  IDTIPOBONO='")
                + DB_Dll::SQLTexto(TipoBonoClave(idTipoBono));
    if (soloPendientes)
        s += QStringLiteral("' and  TC is null and idcomprobante is null ");
    else if (soloFacturadas)
        s += QStringLiteral("' and not TC is null and not idcomprobante is null ");
    else
        s += QStringLiteral("'  ");
    if (!cuenta.trimmed().isEmpty())
        s += QStringLiteral(" AND cuenta='") + DB_Dll::SQLTexto(cuenta.trimmed()) + QStringLiteral("'");
    else
        s += QStringLiteral(" ");
    return s + QStringLiteral(" ORDER BY IDBONO DESC");
}

namespace {

bool bonoAnulado(const platform::Variant& v)
{
    // A Null, an empty value or one that does not convert counts as not voided, so an odd flag
    // does not break off the list.
    if (v.isNullOrEmpty())
        return false;
    try {
        return v.toBool();
    } catch (const platform::VbError&) {
        return false;
    }
}

} // namespace

bool LeeBonos(DB_Dll& db, QString sentencia, const std::function<void(FilaBono&&)>& alFila)
{
    std::unique_ptr<platform::db::RowReader> lector;
    std::vector<std::vector<platform::Variant>> tanda;
    const platform::ErrorReporter reporta = [&db](const platform::VbError& e, const QString&) {
        return db.TratamientoErrores(e);
    };
    const int bono = ObtieneIndiceImagen(EtiquetasImagenesBonos(), QStringLiteral("BONO"));
    const int anulado = ObtieneIndiceImagen(EtiquetasImagenesBonos(), QStringLiteral("Anulado"));
    const platform::TrapResult r =
        platform::ErrorTrap(QString(), platform::TrapStyle::Report, reporta)
            .run({
                [&] { db.AbrirLector(sentencia, lector); },
                [&]() -> platform::Flow {
                    if (!lector)
                        return platform::Flow::Exit;
                    const CorvPrint2::Utiles u;
                    std::vector<int> col;
                    // The positions in this list are fixed: 0 becomes the row text, 1 to 6 the
                    // subitems in that order, and 7 decides the picture. A column missing from the
                    // result has a negative index and gives an empty text.
                    for (const char* n : {"FECHACARGA", "IDBONO", "CUENTA", "DESCRIPCIONCUENTA", "DESDE", "HASTA", "TOTAL",
                                          "ANULADO"})
                        col.push_back(lector->fieldIndex(QLatin1String(n)));
                    const auto texto = [&](const std::vector<platform::Variant>& f, int i) {
                        return col[std::size_t(i)] < 0 ? QString() : u.SinNuloTexto(f[std::size_t(col[std::size_t(i)])]);
                    };
                    while (!lector->atEnd()) {
                        tanda.clear();
                        // Rows come in batches of up to 256. A failed fetch is raised as an error
                        // so that it reaches the reporter above like any other.
                        if (!lector->fetch(256, tanda))
                            throw platform::VbError(-2147467259, QStringLiteral("No se pudieron leer las chequeras."));
                        for (const auto& f : tanda) {
                            FilaBono b;
                            b.imagen = col[7] >= 0 && bonoAnulado(f[std::size_t(col[7])]) ? anulado : bono;
                            b.texto = texto(f, 0);
                            for (int i = 1; i <= 6; ++i)
                                b.subitems << texto(f, i);
                            alFila(std::move(b));
                        }
                    }
                    return platform::Flow::Next;
                },
            });
    return !r.leftOnError;
}

QString EligeBonos(const std::vector<BonoElegible>& filas, int seleccionada)
{
    // Without a valid selected row the ticks do not count either. With book 8 selected and 7 and 9
    // ticked the result is "7,9"; with no ticks it is "8".
    if (seleccionada < 0 || seleccionada >= int(filas.size()))
        return {};
    QStringList tildadas;
    for (const BonoElegible& f : filas)
        if (f.tildada)
            tildadas << f.idBono;
    return tildadas.isEmpty() ? filas[std::size_t(seleccionada)].idBono : tildadas.join(u',');
}

} // namespace consultas
