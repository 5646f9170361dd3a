/*
 * Tells the central server how many rows a table has in the shop database, then reads the control
 * row back and compares its count with the local one. RegistrarTransmision is a list of steps that
 * one ErrorTrap runs in order, and a step that answers Flow::Exit ends the list. The steps share
 * captured locals and the caller's reference parameters, so their order counts: the table is
 * counted and summed before Tabla is overwritten. EtiquetaTabla supplies the label, and
 * SentenciaControlTransmision only builds the text of the call.
 */
#include "sync/registrar_transmision.h"

#include "common/fecha_servidor.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace sincro {

namespace {

// Plain pointers to literals, which lets the list below be constexpr.
struct EtiquetaRegistro {
    const char* tabla;
    const char* etiqueta;
};

// The tables a reception registers, with the label head office knows them by.
constexpr EtiquetaRegistro EtiquetasRegistro[] = {
    {"V_MA_ARTICULOS", "Articulos"},       {"MA_CUENTAS", "Cuentas"},        {"MA_CUENTASADIC", "CuentasAdic"},
    {"V_TA_FAMILIAS", "Familias"},         {"V_TA_TIPOARTICULO", "Marcas"},  {"V_TA_RUBROS", "Rubros"},
    {"V_TA_UNIDAD", "Unidades"},           {"V_MA_PRECIOS", "Precios"},      {"V_MA_PRECIOSCAB", "Listas"},
    {"MV_EJERCICIOS", "Ejercicios"},       {"V_TA_CAJAS", "Cajas"},          {"V_TA_UNIDADNEGOCIO", "Unegocio"},
    {"TA_MONEDAS_BILLETE", "Monedas"},     {"V_TA_VENDEDORES", "Vendedores"},
};

} // namespace

// Case is ignored, so "v_ta_cajas" gives "Cajas". An unknown table gives an empty text, which
// RegistrarTransmision takes as a sign to keep the label it was passed.
QString EtiquetaTabla(const QString& tabla)
{
    for (const EtiquetaRegistro& e : EtiquetasRegistro)
        if (tabla.compare(QLatin1String(e.tabla), Qt::CaseInsensitive) == 0)
            return QLatin1String(e.etiqueta);
    return {};
}

} // namespace sincro

namespace ModBackup {

// The four numbers in the middle depend on the direction: receiving sends cost, count, 0, 0 and
// sending sends 0, 0, cost, count. Without a cost its place takes 1 when receiving and 0 when
// sending, so 25 rows received give 1,25,0,0. The embedded sp_ActualizaControlTransmision reads
// the count from the second or the fourth of them accordingly.
QString SentenciaControlTransmision(bool recibe, const QString& IdCliente, std::int32_t Idsincro, const QString& fechaHora,
                                    const QString& CodigoTPV, const QString& costo, std::int32_t registros,
                                    const QString& sucursal, const QString& Etiqueta, const QString& unegocio,
                                    const QString& Tabla, std::int32_t Transmision)
{
    // Client and sync number travel as one argument, 'C1-7'. The embedded procedure splits it at
    // the last dash, so a client code with dashes of its own survives.
    QString sql = QStringLiteral("exec sp_ActualizaControlTransmision ") + (recibe ? QStringLiteral("'M','") : QStringLiteral("'A','"))
                  + DB_Dll::SQLTexto(IdCliente) + QLatin1Char('-') + QString::number(Idsincro) + QStringLiteral("','")
                  + DB_Dll::SQLTexto(fechaHora) + QStringLiteral("','") + DB_Dll::SQLTexto(CodigoTPV);
    const QString cuenta = QString::number(registros);
    // costo goes in unquoted and without SQLTexto, so it must already be a number in SQL form.
    if (!recibe && !costo.isEmpty())
        sql += QStringLiteral("',0,0,") + costo + QLatin1Char(',') + cuenta + QStringLiteral(",'");
    else if (!recibe)
        sql += QStringLiteral("',0,0,0,") + cuenta + QStringLiteral(",'");
    else if (!costo.isEmpty())
        sql += QStringLiteral("',") + costo + QLatin1Char(',') + cuenta + QStringLiteral(",0,0,'");
    else
        sql += QStringLiteral("',1,") + cuenta + QStringLiteral(",0,0,'");
    // Each branch above ends with an opening quote, which the branch value continues and closes.
    sql += DB_Dll::SQLTexto(sucursal) + QStringLiteral("','") + DB_Dll::SQLTexto(Etiqueta) + QStringLiteral("','")
           + DB_Dll::SQLTexto(unegocio) + QStringLiteral("','") + DB_Dll::SQLTexto(Tabla) + QStringLiteral("',")
           + QString::number(Transmision);
    return sql;
}

// CodigoTPV, Tabla and Etiqueta come back rewritten, even when a later step leaves early. aviso
// may be null, and the steps then skip the progress window.
void RegistrarTransmision(Session& sesion, sincro::AvisoTransmision* aviso, QString& IdCliente, QString& CodigoTPV,
                          QString& Tabla, QString& Etiqueta, std::int32_t& Transmision, bool& GrabarLocal,
                          bool& ConexionRemota, std::int16_t& Fila, platform::Variant& Mostrar, std::int32_t& Idsincro)
{
    // Error trap: the helper library's box; Retry runs the step again, Ignore goes on,
    // anything else leaves. Nothing reaches the caller.
    CorvPrint2::Utiles& util = sesion.gObjUtil();
    const platform::ErrorTrap trampa(QStringLiteral("RegistrarTransmision"), platform::TrapStyle::Report,
                                     [&util](const platform::VbError& e, const QString&) { return util.TratarError(e); });
    DB_Dll& local = sesion.gDB();
    DB_Dll& remota = sesion.gDBRemota();
    std::int32_t registros = 0;
    // Empty means that no cost applies, which is not the same as a cost of zero.
    QString costo;
    bool recibe = false;
    QString titulo;
    QString sucursal, unegocio;
    // Read once and used for both the call and the read-back, so a registration that crosses
    // midnight still looks for the day it sent.
    QDateTime fechaHora;
    QString costoSql;
    // A null or empty Variant counts as false and is never handed to toBool.
    const bool mostrar = !Mostrar.isNull() && !Mostrar.isEmpty() && Mostrar.toBool();
    auto mensajes = [] { QCoreApplication::processEvents(); };
    auto lee = [](DB_Dll& db, QString sql, platform::db::Recordset& rs, int cursor, int bloqueo) {
        db.AbrirRecordset(sql, rs, nullptr, cursor, bloqueo, -1, true);
    };

    // Retry repeats only the step that failed. The first one leaves before anything is changed
    // when there is no remote connection.
    trampa.run({
        [&] { return ConexionRemota ? platform::Flow::Next : platform::Flow::Exit; },
        // The table's name goes into the statement as it is: it must be a table of the
        // shop database, never a text that could carry SQL.
        [&] {
            // Letters, digits and underscores only, not starting with a digit: "V_TA_CAJAS"
            // passes, "dbo.V_TA_CAJAS" does not. The pattern comes first, so ExisteTablaDB is
            // asked only about plain names.
            static const QRegularExpression nombreTabla(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (nombreTabla.match(Tabla).hasMatch() && local.ExisteTablaDB(Tabla))
                return platform::Flow::Next;
            sesion.msgBox(QStringLiteral("La tabla \"%1\" no es una tabla de la base de datos; no se registra su transmisión.")
                              .arg(Tabla),
                          platform::ui::mb::Critical, QStringLiteral("Aviso al Operador"));
            return platform::Flow::Exit;
        },
        [&] {
            platform::db::Recordset rs;
            lee(local, QStringLiteral("SELECT COUNT(*) As Registros FROM ") + Tabla, rs, 0, 1);
            if (!(rs.Bof() && rs.Eof()))
                registros = util.ValorMoneda(util.SinNuloTexto(rs.Fields(QStringLiteral("Registros")).Value())).toLong();
        },
        [&] {
            // Only these two tables are summed; for the others costo stays empty.
            if (Tabla.compare(QLatin1String("V_MA_PRECIOS"), Qt::CaseInsensitive) != 0
                && Tabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) != 0)
                return;
            platform::db::Recordset rs;
            lee(local, QStringLiteral("SELECT SUM(COSTO) AS COSTO FROM ") + Tabla, rs, 0, 1);
            if (!(rs.Bof() && rs.Eof()))
                costo = util.SinNuloTexto(rs.Fields(QStringLiteral("Costo")).Value());
        },
        [&] {
            // "V_MA_PRECIOS" with label "E" becomes Tabla "Maestros" with label "Precios".
            // Anything that needs the real table name has to run before this step.
            const QString etiqueta = sincro::EtiquetaTabla(Tabla);
            if (!etiqueta.isEmpty())
                Etiqueta = etiqueta;
            Tabla = QStringLiteral("Maestros");
        },
        [&] {
            // A non-blank TPV_SERVER setting means receiving, which decides the title and the form
            // of the control call.
            recibe = !ModGlobal::Cfg(sesion, QStringLiteral("TPV_SERVER")).trimmed().isEmpty();
            titulo = recibe ? QStringLiteral("Recibiendo Información") : QStringLiteral("Enviando Información");
        },
        [&] {
            // The window slides in for row 0 only, so once in a load that numbers its tables from
            // 0.
            if (mostrar && aviso && Fila == 0)
                aviso->DeslizarVentana(0, 220, 5, 3000, 2910);
        },
        [&] {
            if (mostrar && aviso)
                aviso->ActualizarInfo(Fila, Etiqueta, titulo, QStringLiteral("1"));
        },
        [&] {
            // The code may gain leading blanks here, which is why the queries below compare LTRIM
            // of the column with the trimmed code.
            CodigoTPV = util.FormatoCodigo(CodigoTPV, 4);
            mensajes();
        },
        [&] {
            platform::db::Recordset rs;
            lee(remota, QStringLiteral("SELECT * FROM V_TA_TPV WHERE IDCLIENTE=") + DB_Dll::SQLValue(IdCliente)
                                      + QStringLiteral(" AND LTRIM(CODIGO)=") + DB_Dll::SQLValue(CodigoTPV.trimmed()),
                rs, 0, 1);
            // A terminal that the central server does not list for this client ends the
            // registration without a message, and no control row is sent.
            if (rs.Bof() && rs.Eof())
                return platform::Flow::Exit;
            sucursal = util.SinNuloTexto(rs.Fields(QStringLiteral("Sucursal")).Value()).trimmed();
            unegocio = util.FormatoCodigo(util.SinNuloTexto(rs.Fields(QStringLiteral("UNegocio")).Value()));
            rs.Close();
            mensajes();
            return platform::Flow::Next;
        },
        [&] { fechaHora = ModGlobal::FechaServidor(sesion); },
        [&] {
            // With no cost costoSql stays empty, and that selects the form of the call without
            // one.
            if (!costo.isEmpty())
                costoSql = DB_Dll::SQLValue(platform::Variant(util.ValorMoneda(costo)), QStringLiteral("@"));
        },
        [&] {
            remota.gCnn.errors().Clear();
            remota.EjecutaConsultaSQL(QString(SentenciaControlTransmision(recibe, IdCliente, Idsincro,
                                                                  platform::dates::generalText(fechaHora), CodigoTPV,
                                                                  costoSql, registros, sucursal, Etiqueta, unegocio, Tabla,
                                                                  Transmision)));
        },
        [&] {
            // An error is shown but does not end the list: the local record and the read-back
            // still run.
            if (remota.gCnn.errors().Count() > 0)
                sesion.msgBox(remota.gCnn.errors().Item(0).Description, platform::ui::mb::OkOnly);
        },
        [&] {
            if (!GrabarLocal)
                return;
            const QString importe = costo.isEmpty() ? QStringLiteral("0")
                                                    : DB_Dll::SQLValue(platform::Variant(util.ValorMoneda(costo)), QStringLiteral("@"));
            // Style 103 gives the day as dd/mm/yyyy text, without the hour. importe falls back to
            // "0" because the list of values needs a number in that place.
            local.EjecutaConsultaSQL(QString(
                QStringLiteral("INSERT INTO MV_TRANSMISIONESCTROL (Fecha,Codigo,Sucursal,TPV,ImporteTPV,RegistrosTPV,Unegocio,"
                               "Tipo,Tabla,Transmision,PDV_ORG,Registros,Importe)")
                + QStringLiteral(" VALUES (convert(varchar(10), getdate(), 103),") + DB_Dll::SQLValue(Etiqueta)
                + QLatin1Char(',') + DB_Dll::SQLValue(sucursal) + QLatin1Char(',') + DB_Dll::SQLValue(CodigoTPV)
                + QStringLiteral(",0,0,") + DB_Dll::SQLValue(unegocio) + QStringLiteral(",'E',") + DB_Dll::SQLValue(Tabla)
                + QLatin1Char(',') + QString::number(Transmision) + QLatin1Char(',') + DB_Dll::SQLValue(CodigoTPV)
                + QLatin1Char(',') + QString::number(registros) + QLatin1Char(',') + importe + QLatin1Char(')')));
        },
        [&] {
            mensajes();
            // The control row is kept under the date sent with the call (the server's),
            // whatever the workstation's clock says.
            platform::db::Recordset rs;
            // The search uses the date alone: the embedded procedure stores one row per day at
            // 00:00, so a time of day would miss it.
            lee(remota,
                QStringLiteral("SELECT * FROM MV_TRANSMISIONESCTROL WHERE IDCLIENTE=") + DB_Dll::SQLValue(IdCliente)
                    + QStringLiteral(" AND LTRIM(TPV)=") + DB_Dll::SQLValue(CodigoTPV.trimmed())
                    + QStringLiteral(" AND CODIGO=") + DB_Dll::SQLValue(Etiqueta) + QStringLiteral(" AND FECHA=")
                    + DB_Dll::SQLValue(platform::dates::sessionDateText(fechaHora.date()))
                    + QStringLiteral(" AND SUCURSAL=") + DB_Dll::SQLValue(sucursal)
                    + QStringLiteral(" AND Idsincro=") + QString::number(Idsincro),
                rs, 2, 3);
            // Without a control row the line in the window keeps the "1" set earlier.
            if (rs.Bof() && rs.Eof())
                return;
            const std::int32_t central =
                util.ValorMoneda(util.SinNuloTexto(rs.Fields(QStringLiteral("Registros")).Value())).toLong();
            // 90 rows here against 100 at the central server give "3"; 100 or 110 against 100 give
            // "2".
            if (aviso)
                aviso->ActualizarInfo(Fila, Etiqueta, titulo, registros < central ? QStringLiteral("3") : QStringLiteral("2"));
        },
    });
}

} // namespace ModBackup
