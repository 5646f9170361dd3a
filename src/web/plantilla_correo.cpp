/*
 * Picks the mail template for a voucher type, translates an attachment format to an export code
 * and makes the folder a run exports into. The template search has two stages: the database
 * returns the active rows whose activating text contains the type, then these are read in turn
 * until one names it as a whole item. Settings, database and path helpers come from the session
 * passed in.
 */
#include "web/plantilla_correo.h"

#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/win_path.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace correo {

namespace {

// The type as a LIKE pattern that matches it literally.
QString tipoComoPatronLike(const QString& tc)
{
    QString r;
    for (const QChar c : tc) {
        // These three have a meaning of their own in a LIKE pattern; inside brackets each stands
        // for itself, so "F_C" becomes "F[_]C". A lone "]" needs no brackets.
        if (c == u'%' || c == u'_' || c == u'[')
            r += u'[' + QString(c) + u']';
        else
            r += c;
    }
    return r;
}

PlantillaCorreo leePlantillaCorreo(platform::db::Recordset& rs)
{
    const auto texto = [&rs](const char* campo) { return rs[QString::fromLatin1(campo)].Value().toText(); };
    PlantillaCorreo p;
    p.Evento = texto("Evento");
    p.codigoactivador = texto("codigoactivador");
    const platform::Variant sin = rs[QStringLiteral("SinConfirmacion")].Value();
    // The Null test comes first, so that toBool is asked only of a column with a value.
    p.SinConfirmacion = !sin.isNullOrEmpty() && sin.toBool();
    p.De = texto("De");
    p.Para = texto("Para");
    p.Asunto = texto("Asunto");
    p.mensaje = texto("mensaje");
    return p;
}

} // namespace

bool NombraTipoComprobante(const QString& codigoactivador, const QString& TC)
{
    // The "+" takes a run of separators as one: "FC, NC;ND" gives FC, NC and ND.
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    const QString tipo = TC.trimmed();
    if (tipo.isEmpty())
        return false;
    for (const QString& item : codigoactivador.split(separadores, Qt::SkipEmptyParts))
        if (item.compare(tipo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<PlantillaCorreo> BuscaPlantillaCorreo(Session& sesion, const QString& TC)
{
    DB_Dll& db = sesion.gDB();
    QString sql = QStringLiteral("select * from v_ma_email where codigoactivador like '%")
                  + DB_Dll::SQLTexto(tipoComoPatronLike(TC)) + QStringLiteral("%' and baja = 0");
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (rs.State() != platform::db::ado::adStateOpen)
        return std::nullopt;
    // With FC asked and the rows "FCC,NCC" and "FC;ND" in that order, the first is kept in primera
    // as a fallback; the second names FC, goes to propia and ends the loop. With no rows both stay
    // empty, and so does the result.
    std::optional<PlantillaCorreo> primera;
    std::optional<PlantillaCorreo> propia;
    for (; !rs.Eof(); rs.MoveNext()) {
        PlantillaCorreo p = leePlantillaCorreo(rs);
        if (NombraTipoComprobante(p.codigoactivador, TC)) {
            propia = std::move(p);
            break;
        }
        if (!primera)
            primera = std::move(p);
    }
    db.CierraRecordset(rs);
    return propia ? propia : primera;
}

int CodigoExportacionCorreo(const QString& formato)
{
    const QString f = formato.trimmed().toUpper();
    if (f == QLatin1String("HTML") || f == QLatin1String("HTM"))
        return 22;
    if (f == QLatin1String("RTF"))
        return 15;
    if (f == QLatin1String("XLS"))
        return 25;
    if (f == QLatin1String("PDF"))
        return 31;
    if (f == QLatin1String("RPT"))
        return 7;
    return 0;
}

QString FormatoAdjuntoCorreo(Session& sesion)
{
    const QString f = ModGlobal::Cfg(sesion, QStringLiteral("eMail_formatoadjunto")).trimmed();
    return f.isEmpty() ? QStringLiteral("PDF") : f;
}

QString CreaCarpetaEnvioCorreo(Session& sesion, const QDateTime& momento)
{
    CorvPrint2::Utiles& u = sesion.gObjUtil();
    // TEMP decides whether TMP is taken; on a till neither is usually set, and
    // the user's private temporary folder serves.
    QString base;
    if (!qEnvironmentVariable("TEMP").isEmpty())
        base = qEnvironmentVariable("TMP").trimmed();
    // Reached also when TEMP is set but TMP is empty or blank.
    if (base.isEmpty())
        base = sesion.gObjMaquina().CarpetaTemporal();

    const platform::LocaleProfile& perfil = platform::LocaleProfile::current();
    // A slash left in the name would split one level in two, and Windows refuses a colon:
    // 15/03/2024 becomes 15-03-2024, and 10:30:05 becomes 10.30.05.
    const QString fecha = platform::dates::format(momento, perfil.shortDatePattern).replace(u'/', u'-');
    const QString hora = platform::dates::format(momento, perfil.longTimeFormat).replace(u':', u'.');

    QString carpeta = u.AgregarBarra(base);
    // mkdir makes just the last level of a path, so a parent has to exist before its child: the
    // order of this list is the order of nesting.
    for (const QString& nivel : {QStringLiteral("E-MAILS"), QStringLiteral("ENVIOS"), fecha, hora}) {
        if (!carpeta.endsWith(u'\\') && !carpeta.endsWith(u'/'))
            carpeta += u'/';
        carpeta += nivel;
        const QString ruta = platform::os::WinPath(carpeta);
        if (QFileInfo::exists(ruta))
            continue;
        // The folders hold customers' vouchers: hidden from everyone but this user.
        if (!QDir().mkdir(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw platform::VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + carpeta,
                                    QStringLiteral("VerificaeMail"));
    }
    return u.AgregarBarra(carpeta);
}

} // namespace correo
