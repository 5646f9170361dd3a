/*
 * Decides which report files, record selection and company data a voucher is printed with.
 * SeleccionReporteComprobante builds the selection for the type and asks NombreReporte for the
 * files of up to four copies. NombreReporte searches TA_REPORTES and passes the names it finds to
 * ObtieneArchivoReporte, which turns them into existing paths or falls back to a default form. The
 * later steps of NombreReporte overrule the earlier ones, so their order is the priority. The list
 * of messages already shown travels down the same path and keeps one box from appearing twice.
 */
#include "printing/reporte_comprobante.h"

#include "common/manejo_errores.h"
#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "lookup/archivos.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/win_path.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace ModGlobal {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

bool abierto(const platform::db::Recordset& rs) { return rs.State() == platform::db::ado::adStateOpen; }

// Whether the report run-time would find the form: the same resolution of "\"
// and of letter case as the print itself.
bool existeFormulario(Session& s, const QString& archivo)
{
    return !vb::Trim(archivo).isEmpty() && ExisteArchivo(s.gObjReportes().RutaInforme(archivo));
}

bool tieneCarpeta(const QString& archivo) { return archivo.contains(u'/') || archivo.contains(u'\\'); }

// "C:..." names a drive of the original system.
bool tieneUnidad(const QString& archivo)
{
    // After trimming, " c:\x" counts as a drive and "1:x" does not, as just a plain ASCII letter
    // before the colon is accepted.
    const QString a = archivo.trimmed();
    return a.size() >= 2 && a[1] == u':' && a[0].isLetter() && a[0].unicode() < 128;
}

// The type code of a report name: the text before its first "-"; none without one.
QString codigoTipo(const QString& clave)
{
    const int guion = clave.indexOf(u'-');
    return guion < 0 ? QString() : clave.left(guion);
}

// A purchase type ("Compras" in V_TA_CPTE); a failing test counts as not one.
bool esTipoCompras(Session& s, const QString& codigo)
{
    // Declared outside the trap, so a lookup that fails leaves it false and the caller goes on.
    bool compras = false;
    platform::ErrorTrap(QStringLiteral("esTipoCompras"), platform::TrapStyle::SkipStep).run({[&] {
        const QString sistema = s.gDB()
                                    .DatosTabla(QStringLiteral("V_TA_CPTE"), vb::Trim(codigo), QStringLiteral("SISTEMA"),
                                                QStringLiteral("Codigo"))
                                    .toText();
        compras = vb::sameText(vb::Trim(sistema), QStringLiteral("Compras"));
    }});
    return compras;
}

// The default form of a report name, or its substitutes (the type code's form,
// the purchase form); empty when none of them exists.
QString formularioPorDefecto(Session& s, const QString& Clave)
{
    const QString carpeta = CarpetaReportes(s);
    QString archivo = carpeta + Clave + QStringLiteral(".rpt");
    if (existeFormulario(s, archivo))
        return archivo;
    const int n = Clave.size();
    // One-based position of the first hyphen, 0 when there is none.
    const int guion = Clave.indexOf(u'-') + 1;
    // Accepts codes of two to four characters followed by a hyphen and one letter: "FC-A" has
    // length 4 and hyphen 3, "CBCT-X" length 6 and hyphen 5. Dropping the last two characters
    // gives the form of the type, FC.RPT or CBCT.RPT.
    if ((n == 4 && guion == 3) || (n == 5 && guion == 4) || (n == 6 && guion == 5)) {
        archivo = carpeta + Clave.left(n - 2) + QStringLiteral(".RPT");
        if (!existeFormulario(s, archivo))
            archivo.clear();
    } else if (esTipoCompras(s, Clave)) {
        archivo = carpeta + QStringLiteral("CpteCompras.RPT");
    } else {
        archivo.clear();
    }
    // Second chance by type code: for "FCC-A" without FCC.RPT, the code "FCC" is tested as a
    // purchase type.
    if (archivo.isEmpty()) {
        const QString tipo = Clave.contains(u'-') ? codigoTipo(Clave) : Clave;
        if (esTipoCompras(s, tipo))
            archivo = carpeta + QStringLiteral("CpteCompras.RPT");
    }
    // The purchase form was chosen without looking for it, so it is tested here; callers get an
    // existing form or an empty text.
    return existeFormulario(s, archivo) ? archivo : QString();
}

// One box per distinct text within one print.
void avisa(Session& s, QStringList* avisados, const QString& texto)
{
    // Without a list nothing is remembered, and the box appears on every call.
    if (avisados) {
        if (avisados->contains(texto))
            return;
        avisados->append(texto);
    }
    s.msgBox(texto, mb::Critical + mb::OkOnly, QStringLiteral("Aviso al Operador"));
}

// Names both the path tried and the report name. The text is also the key for avisa, so one path
// missing under two report names is told twice.
QString textoArchivoFaltante(const QString& archivo, const QString& Clave)
{
    return QStringLiteral("No se encuentra el Archivo ") + archivo + QStringLiteral(" (") + Clave + QStringLiteral(")")
           + QStringLiteral(" por favor verifique la configuración de Reportes");
}

} // namespace

// Gives a pair such as "CAJA1|OPERADOR". It is the prefix of the workstation's rows in TA_REPORTES
// and the USUARIO value in some selections, so changing its form would break both matches.
QString NombrePuesto(Session& s)
{
    return s.gObjMaquina().NombrePC() + u'|' + s.gObjMaquina().NombreUsuario();
}

// Falls back to the program folder when no report folder is set. The closing separator lets
// callers append a file name directly.
QString CarpetaReportes(Session& s)
{
    const QString ruta = s.gObjReportes().RutaReportes();
    return s.gObjUtil().AgregarBarra(ruta.isEmpty() ? QCoreApplication::applicationDirPath() : ruta);
}

// Brings the configured text to a full path, tests it, and falls back to the default form of
// Clave. The result is a form that exists or an empty text, never a path that was not found.
QString ObtieneArchivoReporte(Session& s, const QString& Archivo, const QString& Clave, QStringList* avisados)
{
    const QString carpeta = CarpetaReportes(s);
    // With nothing configured the default form is the normal choice and is used without a message;
    // a box appears just when there is none.
    if (Archivo.isEmpty()) {
        const QString archivo = formularioPorDefecto(s, Clave);
        if (archivo.isEmpty())
            avisa(s, avisados, textoArchivoFaltante(carpeta + Clave + QStringLiteral(".rpt"), Clave));
        return archivo;
    }
    QString archivo = Archivo;
    if (archivo.contains(u'\\') || tieneUnidad(archivo)) {
        // A row written on the original system ("C:\Reportes\FC-A.RPT") opens
        // through the drive map, never as typed; a relative one in the program folder.
        archivo = vb::Trim(archivo);
        // The extension is added before the drive mapping, so a row such as "sub\FC-A" is looked
        // up as "sub\FC-A.rpt" below the report folder.
        if (!archivo.endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive))
            archivo += QStringLiteral(".rpt");
        archivo = platform::os::WinPath(archivo);
        if (QDir::isRelativePath(archivo))
            archivo = platform::os::WinPath(carpeta + archivo);
    } else if (!vb::Trim(archivo).endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive)) {
        // A plain "FC-A" becomes the report folder plus "FC-A.rpt".
        archivo = carpeta + archivo + QStringLiteral(".rpt");
    } else if (!tieneCarpeta(archivo)) {
        // "FC-A.rpt" lacks just the folder. A name with "/" and the extension matches no branch
        // and is tested as it stands.
        archivo = carpeta + vb::Trim(archivo);
    }
    if (existeFormulario(s, archivo))
        return archivo;
    // Here a file was configured but not found, so the operator is told even when a substitute
    // takes its place.
    const QString sustituto = formularioPorDefecto(s, Clave);
    if (sustituto.isEmpty()) {
        avisa(s, avisados, textoArchivoFaltante(archivo, Clave));
        return {};
    }
    avisa(s, avisados,
          textoArchivoFaltante(archivo, Clave) + QStringLiteral("\r\n Se tomara en su lugar el formulario ") + sustituto);
    return sustituto;
}

// Keeps its own message list, so boxes are not repeated within this call, though they can be
// across calls.
QString NombreReporte(Session& s, const QString& Clave, const QString& SwitchPuesto, ArchivosCopia& Archivos,
                      const QString& IdComprobante)
{
    QStringList avisados;
    return NombreReporte(s, Clave, SwitchPuesto, Archivos, IdComprobante, &avisados);
}

// Goes through the sources in order: workstation row, shop-wide row, default form, then the
// overrides for RM with letter R and for electronic vouchers. Entries 1 to 4 of Archivos receive
// the copies' files, and the return value is the general choice.
QString NombreReporte(Session& s, const QString& Clave, const QString& SwitchPuesto, ArchivosCopia& Archivos,
                      const QString& IdComprobante, QStringList* avisados)
{
    DB_Dll& g = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    const QString tipo = codigoTipo(Clave);
    // Differs from Clave by its first letter alone: clave is the trimmed voucher identifier, Clave
    // the report name such as "FC-A".
    const QString clave = vb::Trim(IdComprobante);
    // Each configured name is tested against the same Clave, so an empty column resolves to the
    // default form of that report.
    const auto prueba = [&](const QString& archivo) { return ObtieneArchivoReporte(s, archivo, Clave, avisados); };
    const auto columna = [&](platform::db::Recordset& rs, const char* nombre) {
        return u.SinNuloTexto(rs.Fields(QString::fromLatin1(nombre)).Value());
    };
    QString eleccion;
    bool electronico = false;
    bool hallado = false;
    platform::db::Recordset rs;
    // Leaves rs on the row it found, which the column reads after it depend on.
    const auto consulta = [&](const QString& nombre) {
        abreConsulta(g, QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = '")
                             + DB_Dll::SQLTexto(vb::Trim(nombre)) + QStringLiteral("'"),
                         rs);
        return abierto(rs) && !rs.Eof();
    };
    // Resolves the four columns independently: an empty Archivo2 gets the default form here, not
    // the file of the first copy.
    const auto cadaColumna = [&] {
        eleccion = prueba(columna(rs, "Archivo"));
        Archivos[1] = prueba(columna(rs, "Archivo"));
        Archivos[2] = prueba(columna(rs, "Archivo2"));
        Archivos[3] = prueba(columna(rs, "Archivo3"));
        Archivos[4] = prueba(columna(rs, "Archivo4"));
    };
    // Error trap: ManejaError decides; Retry runs the step again, Ignore goes on, anything else returns the choice so far.
    platform::ErrorTrap(QStringLiteral("NombreReporte$"), platform::TrapStyle::Report, reportadorManejaError(s))
        .run({
            [&] {
                // Worked out first but used by the last step, which overrules the files chosen in
                // between.
                electronico = g.ExisteEnTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), QString(), QStringLiteral("TC"),
                                              nullptr, 8,
                                              QStringLiteral(" TC='") + DB_Dll::SQLTexto(tipo)
                                                  + QStringLiteral("' AND IDCOMPROBANTE='") + DB_Dll::SQLTexto(clave)
                                                  + QStringLiteral("'"));
            },
            [&] {
                // A blank SwitchPuesto asks for the workstation's own row, "CAJA1|OPERADOR|FC-A";
                // any other text searches for the plain report name straight away.
                const QString nombre = vb::Trim(SwitchPuesto).isEmpty() ? NombrePuesto(s) + u'|' + Clave : Clave;
                if (consulta(nombre)) {
                    hallado = true;
                    cadaColumna();
                }
            },
            [&] {
                if (hallado || !consulta(Clave))
                    return;
                hallado = true;
                eleccion = prueba(columna(rs, "Archivo"));
                Archivos[1] = eleccion;
                // The shop-wide row carries a copy's file over to the copies after it.
                const QString a2 = columna(rs, "Archivo2"), a3 = columna(rs, "Archivo3"), a4 = columna(rs, "Archivo4");
                // With Archivo "FC-A", Archivo3 "FC-C" and the other two empty, the copies print
                // FC-A, FC-A, FC-C and FC-C.
                Archivos[2] = a2.isEmpty() ? Archivos[1] : prueba(a2);
                Archivos[3] = a3.isEmpty() ? Archivos[2] : prueba(a3);
                Archivos[4] = a4.isEmpty() ? Archivos[3] : prueba(a4);
            },
            [&] {
                if (hallado)
                    return;
                // This report may borrow the row of OPG-X or PG-X. The query has no order, so if
                // both exist the database decides which one comes first.
                if (vb::sameText(Clave, QStringLiteral("LiqOpg"))) {
                    abreConsulta(g, QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'OPG-X' OR "
                                                    "NOMBRE = 'PG-X' "),
                                     rs);
                    if (abierto(rs) && !rs.Eof()) {
                        hallado = true;
                        cadaColumna();
                        return;
                    }
                }
                // No row: the default form, tested once; every copy prints it.
                eleccion = prueba(QString());
                for (int i = 1; i <= 4; ++i)
                    Archivos[i] = eleccion;
            },
            [&] {
                // Closed before the overrides, which open sets of their own.
                if (abierto(rs))
                    g.CierraRecordset(rs);
            },
            [&] {
                // Applies to type RM when the voucher identifier ends in R; without an identifier
                // the step is passed over.
                if (!vb::sameText(vb::Trim(tipo), QStringLiteral("RM")) || !vb::sameText(clave.right(1), QStringLiteral("R")))
                    return;
                const QString unidad = g.DatosTabla(QStringLiteral("V_MV_CPTE"), clave, QStringLiteral("UNEGOCIO"),
                                                    QStringLiteral("IDCOMPROBANTE"), 8,
                                                    QStringLiteral(" TC='RM' AND IDCOMPROBANTE='")
                                                        + DB_Dll::SQLTexto(clave) + QStringLiteral("'"))
                                           .toText();
                // A voucher without a business unit keeps the files chosen so far.
                if (vb::Trim(unidad).isEmpty())
                    return;
                platform::db::Recordset un;
                abreConsulta(g, QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO='")
                                     + DB_Dll::SQLTexto(u.FormatoCodigo(unidad, 4)) + QStringLiteral("'"),
                                 un);
                const bool existe = abierto(un) && !un.Eof();
                const QString ruta = existe ? vb::Trim(columna(un, "ruta_reporte")) : QString();
                if (abierto(un))
                    g.CierraRecordset(un);
                // A unit with its own folder settles the matter: if RM-R.rpt is not there, the
                // earlier files stay and the general folder below is not tried.
                if (!ruta.isEmpty()) {
                    const QString archivo = u.AgregarBarra(ruta) + QStringLiteral("RM-R.rpt");
                    if (existeFormulario(s, archivo))
                        for (int i = 1; i <= 4; ++i)
                            Archivos[i] = archivo;
                    return;
                }
                const QString carpeta = vb::Trim(Cfg(s, QStringLiteral("RUTA_FORMULARIOS_EFACTURA")));
                if (!carpeta.isEmpty()) {
                    const QString archivo = u.AgregarBarra(carpeta) + QStringLiteral("RM-R.rpt");
                    // Tested directly and not through prueba, so a missing override raises no box
                    // and changes nothing.
                    if (existeFormulario(s, archivo)) {
                        eleccion = archivo;
                        for (int i = 1; i <= 4; ++i)
                            Archivos[i] = archivo;
                    }
                }
            },
            [&] {
                // Runs last, so for an electronic voucher this form replaces whatever the rows or
                // the RM step chose.
                if (!electronico)
                    return;
                QString carpeta;
                if (!clave.isEmpty()) {
                    platform::db::Recordset un;
                    // The first four characters of the identifier are the point of sale; blanks on
                    // the left are dropped on both sides before comparing.
                    abreConsulta(g, QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV)='")
                                         + DB_Dll::SQLTexto(vb::Trim(clave.left(4))) + QStringLiteral("'"),
                                     un);
                    if (abierto(un) && !un.Eof()) {
                        const platform::Variant usa = un.Fields(QStringLiteral("usaefc")).Value();
                        const QString ruta = vb::Trim(columna(un, "ruta_reporte"));
                        // The unit's folder counts when the unit is flagged usaefc and has a path.
                        // Otherwise the general folder is used, and without that one the earlier
                        // choice stands.
                        if (!usa.isNullOrEmpty() && usa.toBool() && !ruta.isEmpty())
                            carpeta = ruta;
                    }
                    if (abierto(un))
                        g.CierraRecordset(un);
                }
                if (carpeta.isEmpty())
                    carpeta = vb::Trim(Cfg(s, QStringLiteral("RUTA_FORMULARIOS_EFACTURA")));
                if (carpeta.isEmpty())
                    return;
                // "FC-A" looks for "eFC-A.RPT" in that folder. If it is missing, prueba reports it
                // and falls back to the default form of FC-A; the result is used for all four
                // copies.
                eleccion = prueba(u.AgregarBarra(carpeta) + QStringLiteral("e") + Clave + QStringLiteral(".RPT"));
                for (int i = 1; i <= 4; ++i)
                    Archivos[i] = eleccion;
            },
        });
    // Needed when the trap left before the closing step above had run.
    if (abierto(rs))
        g.CierraRecordset(rs);
    return eleccion;
}

// Fills in the company name and CUIT, from the business unit if it is found and from the
// configuration for whatever is still empty. Texts the caller passes in are not cleared first, so
// a non-empty one survives when there is no unit.
void ObtieneDatosUnidadNegocio(Session& s, const QString& Unidad, QString& Nombre, QString& Cuit)
{
    if (!Unidad.isEmpty()) {
        DB_Dll& g = s.gDB();
        platform::db::Recordset rs;
        if (g.ExisteEnTabla(QStringLiteral("V_TA_UNIDADNEGOCIO"), s.gObjUtil().FormatoCodigo(Unidad, 4),
                            QStringLiteral("CODIGO"), &rs)) {
            Nombre = s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("razon_social")).Value());
            Cuit = s.gObjUtil().SinNuloTexto(rs.Fields(QStringLiteral("Cuit")).Value());
            // Name and CUIT always come from one source.
            if (Cuit.isEmpty())
                Nombre.clear();
        }
        if (abierto(rs))
            g.CierraRecordset(rs);
    }
    if (Nombre.isEmpty())
        Nombre = Cfg(s, QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty())
        Cuit = Cfg(s, QStringLiteral("cuit"));
}

} // namespace ModGlobal

namespace ModGlobal {

// Extends p with the selection, sort order and files of its type, and for PEC possibly the
// destination. A type without a branch leaves p as the stock block left it, and Resuelto then
// tells the caller whether any report was looked up.
void SeleccionReporteComprobante(Session& s, PasoReporte& p)
{
    CorvPrint2::Utiles& u = s.gObjUtil();
    const QString tc = vb::UCase(vb::Trim(p.TC));
    const QString id = vb::Trim(p.IdComprobante);
    // Values go into the formula's literals with their quotes doubled, so a
    // quote in a name stays part of the value.
    const auto lit = [](const QString& v) { return DB_Dll::SQLTexto(v); };
    // Two different owners of auxiliary rows: some types filter USUARIO by the workstation pair,
    // the payment and CB types by gClaveMaquina. Exchanging them would select rows stored under
    // another key.
    const QString puesto = lit(NombrePuesto(s));
    const QString clave = lit(s.gClaveMaquina);
    const auto fc = [&](const QString& x) { return lit(u.FormatoCodigo(x, 4)); };
    // Puts AND in front just when there is already a selection, so conditions from the caller stay
    // in force and an empty start gives no leading AND.
    const auto agrega = [&](const QString& fragmento) {
        if (!vb::Trim(p.Seleccion).isEmpty())
            p.Seleccion += QStringLiteral(" AND ");
        p.Seleccion += fragmento;
    };
    // The second argument is SwitchPuesto: left empty, the workstation's row is tried first. The
    // third is the voucher identifier, which the electronic and RM overrides need and which just
    // the first group of types below passes.
    const auto resuelve = [&](const QString& nombre, const QString& segundo = {}, const QString& cuarto = {}) {
        p.Reporte = NombreReporte(s, nombre, segundo, p.Archivos, cuarto, p.Avisados);
        p.Resuelto = true;
    };
    // Makes sure there is a first entry before writing to it, as callers may pass an empty list.
    const auto orden0 = [&](const QString& valor) {
        if (p.Orden.isEmpty())
            p.Orden << QString();
        p.Orden[0] = valor;
    };
    // Exact comparison, which works because tc was trimmed and put in upper case.
    const auto en = [&](std::initializer_list<const char*> lista) {
        for (const char* t : lista)
            if (tc == QLatin1String(t))
                return true;
        return false;
    };
    const bool sinFiltro = p.SinFiltroComprobante;
    const QString letraClave = p.TC.trimmed() + u'-' + p.Letra;
    const bool esCertificado = p.Reporte.compare(QLatin1String("RETIGAN"), Qt::CaseInsensitive) == 0
                               || p.Reporte.compare(QLatin1String("RETIBR"), Qt::CaseInsensitive) == 0
                               || p.Reporte.compare(QLatin1String("RETIVA"), Qt::CaseInsensitive) == 0
                               || p.Reporte.compare(QLatin1String("RETSUSS"), Qt::CaseInsensitive) == 0;

    // This block does not end the function: a stock type that also has a branch below gets the
    // conditions of both, and the report resolved last is the one kept.
    if (p.EsStock) {
        agrega(QStringLiteral(" {V_MV_STOCK.TC} = '") + lit(p.TC) + u'\'');
        if (!sinFiltro)
            agrega(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' "));
        orden0(QString());
        resuelve(QStringLiteral("STK5"));
    }

    if (en({"OT", "PR", "RM", "FC", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "REC"})) {
        agrega(QStringLiteral(" {V_MV_CPTE.TC} = '") + fc(p.TC) + u'\'');
        // With sinFiltro the type condition remains and the caller's own selection decides which
        // vouchers appear. IdComplemento goes in without quotes and therefore has to be a number.
        if (!sinFiltro)
            agrega(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ")
                   + p.IdComplemento + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = '") + puesto + u'\'');
        // Read before resuelve, which overwrites p.Reporte with the file it finds.
        const bool alternos = vb::sameText(vb::Trim(p.Reporte), QStringLiteral("OT2"));
        resuelve(letraClave, {}, id);
        if (alternos) {
            // FC-A.rpt becomes FC-A2.rpt. A missing form (already reported) stays missing.
            const auto alterno = [](QString& f) {
                if (!f.isEmpty())
                    f = f.left(std::max<qsizetype>(0, f.size() - 4)) + QStringLiteral("2.rpt");
            };
            // Applied to the general choice and to each copy's file; whether the altered names
            // exist is checked at print time.
            alterno(p.Reporte);
            for (int i = 1; i <= 4; ++i)
                alterno(p.Archivos[i]);
        }
    } else if (tc == u"OP") {
        agrega(QStringLiteral(" {V_MV_CPTE.TC} = '") + fc(p.TC) + u'\'');
        if (!sinFiltro)
            agrega(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' "));
        resuelve(letraClave);
        // Sorts the supplies in the order of their Id.
        orden0(QStringLiteral("+{V_Mv_CpteInsumos.Id}"));
    } else if (tc == u"PE") {
        // Adds no condition, so the caller's selection goes to the report unchanged.
        resuelve(QStringLiteral("ParteConsumoPE"));
        orden0(QString());
    } else if (tc == u"IR") {
        agrega(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!sinFiltro)
            agrega(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' "));
        resuelve(QStringLiteral("IR-OC"));
        orden0(QString());
    } else if (en({"PEC", "PECO", "PEBA", "PEBR"})) {
        // All four order types read the voucher stored as PE; they differ in the form they print.
        agrega(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' AND {V_MV_CPTE.TC} = 'PE'"));
        resuelve(tc == u"PEC"    ? QStringLiteral("COMANDA")
                 : tc == u"PECO" ? QStringLiteral("COMANDA_COCINA")
                 : tc == u"PEBA" ? QStringLiteral("COMANDA_BAR")
                                 : QStringLiteral("COMANDA_BAR2"));
        // Replaces even a destination the caller chose; other configured texts leave it alone.
        if (tc == u"PEC" && vb::sameText(p.DestinoDefault, QStringLiteral("Impresora")))
            p.Destino = s.gObjReportes().DestinoImpresora();
    } else if (tc == u"T3") {
        // Replaces the selection instead of extending it, and reads the voucher as type OT. With
        // sinFiltro the caller's text stays as it was.
        if (!sinFiltro)
            p.Seleccion = QStringLiteral("({v_mv_cpte.tc} = 'OT') and (") + QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '")
                          + lit(id) + QStringLiteral("' ") + QStringLiteral(")");
        resuelve(QStringLiteral("RP_MV_3ros"), s.gClaveMaquina);
    } else if (tc == u"LQ") {
        // Replaces the selection in every case, without regard to sinFiltro.
        p.Seleccion = QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' AND {V_MV_CPTE.TC} = 'OT'");
        resuelve(QStringLiteral("RP_Liq_Com"), s.gClaveMaquina);
    } else if (en({"STK5", "STK7"})) {
        if (p.Reporte.compare(QLatin1String("STK5CLIENTE"), Qt::CaseInsensitive) != 0)
            resuelve(letraClave);
    } else if (tc == u"OPG") {
        // Whatever the caller selected is dropped here, and again for PG and PGFP.
        p.Seleccion.clear();
        agrega(QStringLiteral("{V_MV_CPTE.TC} = '") + fc(p.TC) + u'\'');
        if (esCertificado) {
            if (!sinFiltro)
                agrega(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + u'\'');
        } else {
            if (!sinFiltro)
                agrega(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + u'\''
                       + QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = '") + clave + u'\'');
            resuelve(letraClave);
        }
    } else if (en({"PG", "PGFP"})) {
        p.Seleccion.clear();
        if (esCertificado) {
            agrega(QStringLiteral("{V_MV_CPTE.TC} = '") + fc(p.TC) + u'\'');
            if (!sinFiltro)
                agrega(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + u'\'');
            resuelve(p.Reporte);
        } else {
            // The payment is read from the auxiliary rows of this machine key. That condition
            // stays with sinFiltro too, which drops just the voucher's identifier and complement.
            agrega(QStringLiteral("{AUX_MV_CPTE.TC} = '") + fc(p.TC) + u'\'');
            agrega(QStringLiteral("{AUX_MV_CPTE.USUARIO} = '") + clave + u'\'');
            if (!sinFiltro)
                agrega(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + lit(id)
                       + QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") + p.IdComplemento);
            resuelve(QStringLiteral("LiqOPG"));
        }
    } else if (en({"CB", "CBCT", "CBFP"})) {
        // The CB types filter by identifier, complement and machine key whatever sinFiltro says.
        agrega(QStringLiteral(" {AUX_MV_CPTE.TC} = '") + fc(p.TC) + u'\'');
        agrega(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ")
               + p.IdComplemento);
        agrega(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = '") + clave + u'\'');
        resuelve(letraClave);
        // Resets the whole sort list to a single empty entry, where orden0 would change the first
        // one alone.
        p.Orden = QStringList{QString()};
    } else if (tc == u"AUTOT") {
        // Prints OT vouchers with a form of its own, so the condition names OT and not the type
        // passed in.
        agrega(QStringLiteral(" {V_MV_CPTE.TC} = '") + fc(QStringLiteral("OT")) + u'\'');
        if (!sinFiltro)
            agrega(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = ")
                   + p.IdComplemento + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = '") + puesto + u'\'');
        resuelve(QStringLiteral("AutOT"));
        orden0(QStringLiteral("+{Aux_Mv_Cpte.ID}"));
        // All copies use the general file, overriding any separate files per copy in the row.
        for (int i = 1; i <= 4; ++i)
            p.Archivos[i] = p.Reporte;
    } else if (en({"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
        // Purchase vouchers are read from C_MV_CPTE, always filtered by identifier, and by the
        // trimmed type without the four-character formatting used for the sales types.
        agrega(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '") + lit(id) + QStringLiteral("' AND {C_MV_CPTE.TC} = '")
               + lit(vb::Trim(p.TC)) + u'\'');
        resuelve(letraClave);
    }
}

} // namespace ModGlobal
