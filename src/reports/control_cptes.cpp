/*
 * Builds the difference-control page as an HTML file, with the style sheet it links to. Filters
 * become one SQL condition, the condition becomes a voucher statement, and each row read from the
 * recordset becomes a table row written straight to disk. The extended variant opens a second
 * statement with the same condition for a summary table, so both tables cover the same vouchers.
 * Writing goes through a small cp1252 file class whose errors are raised as VbError; while a page
 * is built each step runs under a retry trap, and once a step is abandoned the later ones do
 * nothing and the file is removed.
 */
#include "reports/control_cptes.h"

#include "db/db_dll.h"
#include "lookup/cuentas_configuracion.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/win_path.h"
#include "platform/ui/ui_pump.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "web/hoja_estilos_ctrldiff.h"

#include <QFile>
#include <QRegularExpression>

namespace control_diferencias {

namespace {

// A page or sheet written as the suite's other programs read text: cp1252, each
// line ended by CR LF.
class PaginaAnsiCtrlDiff {
public:
    // Keeps the path and touches no disk: the file is created in abrir, so generar can build this
    // object before its trapped steps begin.
    explicit PaginaAnsiCtrlDiff(const QString& ruta) : archivo_(ruta) {}
    void abrir()
    {
        // Truncate replaces a page left by an earlier run. Whatever the reason the open fails, the
        // error raised is number 76 with the file's path.
        if (!archivo_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw platform::VbError(76, QStringLiteral("No se encontró la ruta de acceso: ") + archivo_.fileName(),
                                    QStringLiteral("Generar"));
    }
    void linea(const QString& texto)
    {
        // The line ending is joined to the text first, so one write and one size check cover both.
        const QByteArray bytes = platform::cp1252::encode(texto) + QByteArrayLiteral("\r\n");
        // A short write counts as a failure just like -1 does; without the comparison a full disk
        // could leave a cut line unnoticed.
        if (archivo_.write(bytes) != bytes.size())
            throw platform::VbError(57, QStringLiteral("Error de E/S en el archivo ") + archivo_.fileName(),
                                    QStringLiteral("Generar"));
    }
    void cerrar()
    {
        // Closing a file that is not open does nothing, so no error is raised for it.
        if (archivo_.isOpen()) {
            archivo_.close();
            // QFile buffers its writes, so a failure may show up only when close flushes them.
            // Leaving the close to the destructor would lose that error.
            if (archivo_.error() != QFileDevice::NoError)
                throw platform::VbError(57, QStringLiteral("Error de E/S en el archivo ") + archivo_.fileName(),
                                        QStringLiteral("Generar"));
        }
    }
    void descartar()
    {
        // Closed before it is removed, because Windows does not delete a file that is still held
        // open this way.
        archivo_.close();
        archivo_.remove();
    }

private:
    QFile archivo_;
};

// A field's value as text joined to text gives it under the shop's regional
// settings: dates in the short form (with the time when it is not midnight),
// numbers with the regional decimal separator and no grouping; Null is empty.
QString textoRegionalCtrlDiff(const platform::Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    if (v.isDate())
        return platform::dates::generalText(v.toDateTime());
    if (v.isNumber()) {
        QString t = v.toString();
        // The number's text carries a point as its decimal mark: with a comma as the regional
        // separator, "1234.5" becomes "1234,5".
        t.replace(u'.', platform::LocaleProfile::current().decimalSeparator);
        return t;
    }
    return v.toString();
}

// A value written into the page: escaped, so that a name holding "<" or "&"
// shows as written instead of changing the page.
QString celdaCtrlDiff(const platform::Variant& v)
{
    // The regional text is made first and escaped last, so whatever the formatting yields is
    // escaped as well.
    return textoRegionalCtrlDiff(v).toHtmlEscaped();
}

// A numeric text with leading zeros to the mask's width; anything else unchanged.
QString mascaraCerosCtrlDiff(const QString& valor, int ancho)
{
    // Compiled once and kept between calls. The "+" asks for at least one digit, so an empty text
    // is returned as it came.
    static const QRegularExpression soloDigitos(QStringLiteral("^\\d+$"));
    const QString t = valor.trimmed();
    if (!soloDigitos.match(t).hasMatch())
        return valor;
    // Padding never cuts: with width 4, "12" becomes "0012" while "12345" stays whole. The digits
    // come back trimmed, whereas a text that is not all digits comes back with its blanks.
    return t.rightJustified(ancho, u'0');
}

// Decides between LIKE and "=" in Condicion. A text with just "_" or "[" is no pattern and is
// compared for equality.
bool tieneComodinCtrlDiff(const QString& v)
{
    return v.contains(u'*') || v.contains(u'%');
}

// A LIKE pattern where "*" and "%" are the operator's wildcards: "*" becomes "%",
// "_" and "[" match themselves, quotes are doubled.
QString patronComodinCtrlDiff(const QString& v)
{
    // Built character by character so that the brackets added for one character are not escaped
    // again by a later replacement. "AB_1*" becomes "AB[_]1%", and a typed "%" passes through as
    // it is. SQLValue then quotes the finished pattern.
    QString p;
    for (const QChar c : v) {
        if (c == u'*')
            p += u'%';
        else if (c == u'_')
            p += QStringLiteral("[_]");
        else if (c == u'[')
            p += QStringLiteral("[[]");
        else
            p += c;
    }
    return DB_Dll::SQLValue(p);
}

// Bare clauses, without WHERE or AND: Condicion adds the joining word. The types named here must
// agree with the list of excluded types in Condicion, which decides when this text replaces an
// equality test.
const QString ExclusionVtasCtrlDiff =
    QStringLiteral("  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'");
const QString ExclusionCptesCtrlDiff =
    QStringLiteral("  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP' AND V_MV_CPTE.tc<>'PE'");

// Loads the digits and then the positions of the account levels into the session, and hands back a
// reference to the session's own settings, not a snapshot. The three level methods of the class
// start here.
const ConfiguracionCuentas& nivelesCtrlDiff(Session& s)
{
    ast::CargaDigitosNiveles(s);
    ast::CargaPosicionesNiveles(s);
    return s.configuracion().parte<ConfiguracionCuentas>();
}

// The row of the level table an account code's length falls on: 0 for the top
// (empty code or exactly the first level), 1 to 5 for the levels below, 6 beyond.
int filaNivelCtrlDiff(int L, const ConfiguracionCuentas& n)
{
    // The tests run from the shortest level to the longest and the first that fits wins, so the
    // level ends must not decrease. With ends 1, 2, 4, 6, 8 and 10, lengths 3 and 4 both give row
    // 2, and length 11 gives row 6. The first level needs an exact match: a non-empty code shorter
    // than it falls into row 1.
    if (L == 0 || L == n.gPosCapitulo)
        return 0;
    if (L <= n.gPosSubCapitulo)
        return 1;
    if (L <= n.gPosRubro)
        return 2;
    if (L <= n.gPosSubRubro)
        return 3;
    if (L <= n.gPosCuenta)
        return 4;
    if (L <= n.gPosSubCuenta)
        return 5;
    return 6;
}

} // namespace

// Writes the sheet line by line into the given folder, replacing one already there. No trap
// surrounds it, unlike generar: an error from opening, writing or closing goes up to the caller.
// The page links to the sheet by file name alone, so the folder should be the one that holds the
// page.
void ControlDiferencias::writeStyleCSS(const QString& strDirectorio) const
{
    PaginaAnsiCtrlDiff hoja(platform::os::WinPath(sesion_.gObjUtil().AgregarBarra(strDirectorio) + hoja_ctrldiff::NombreArchivo));
    hoja.abrir();
    for (const QString& l : hoja_ctrldiff::Lineas())
        hoja.linea(l);
    hoja.cerrar();
}

QString ControlDiferencias::ObtenerColorNivel(const QString& Cuenta) const
{
    // One colour for each row filaNivelCtrlDiff can return, 0 to 6, in that order; a new level
    // needs an entry here and in the tables of the two methods below.
    static const char* const colores[] = {"#f9aba9", "#f0aaa8", "#f0bab7", "#f0cac6", "#ffcac4", "#ffcac3", "#f0cac0"};
    const ConfiguracionCuentas& n = nivelesCtrlDiff(sesion_);
    const int L = int(Cuenta.size());
    // The empty code takes the top level's colour whatever the first level's end.
    return QString::fromLatin1(colores[L == 0 ? 0 : filaNivelCtrlDiff(L, n)]);
}

// Gives the code length of the level under the one this code is on. With level ends 1, 2, 4, 6, 8
// and 10, a code of length 4 gives 6. From the account level down the answer stays at the last
// end, 10, so a caller stepping down gets no length beyond it.
std::int16_t ControlDiferencias::ObtenerProximaCuenta(const QString& Cuenta) const
{
    const ConfiguracionCuentas& n = nivelesCtrlDiff(sesion_);
    const int L = int(Cuenta.size());
    // Row 0 holds both the empty code and a full first-level code, but their next levels differ:
    // the empty one goes to the first level, the other to the second. Hence the separate answer
    // before the table is used.
    if (L == 0)
        return std::int16_t(n.gPosCapitulo);
    const int proximas[] = {n.gPosSubCapitulo, n.gPosRubro, n.gPosSubRubro, n.gPosCuenta,
                            n.gPosSubCuenta, n.gPosSubCuenta, n.gPosSubCuenta};
    return std::int16_t(proximas[filaNivelCtrlDiff(L, n)]);
}

// The counterpart of ObtenerProximaCuenta: the code length of the level above. With ends 1, 2, 4,
// 6, 8 and 10, length 4 gives 2 and length 10 gives 8; a code longer than the last level gives 10.
// Row 0 gives 0, so the empty code needs no case of its own.
std::int16_t ControlDiferencias::ObtenerAnteriorCuenta(const QString& Cuenta) const
{
    const ConfiguracionCuentas& n = nivelesCtrlDiff(sesion_);
    const int anteriores[] = {0, n.gPosCapitulo, n.gPosSubCapitulo, n.gPosRubro,
                              n.gPosSubRubro, n.gPosCuenta, n.gPosSubCuenta};
    return std::int16_t(anteriores[filaNivelCtrlDiff(int(Cuenta.size()), n)]);
}

// Returns the head as one string without line breaks, which generar writes as a single line. The
// title is escaped because it comes from the caller.
QString ControlDiferencias::getCabeceraHTML(const QString& Titulo, bool blnWithFrames) const
{
    const QString dq2 = QStringLiteral("\"\"");
    QString h = QStringLiteral("<HTML>") + QStringLiteral("<HEAD>");
    h += QStringLiteral("<META NAME=") + dq2 + QStringLiteral("; GENERATOR; ") + dq2 + QStringLiteral("; CONTENT = ") + dq2;
    h += NombreProducto;
    h += dq2 + QStringLiteral(" > ");
    h += QStringLiteral("<META HTTP-EQUIV=") + dq2 + QStringLiteral("Content-Type") + dq2 + QStringLiteral("; CONTENT = ")
         + dq2 + QStringLiteral("; Text / html; Charset = iso - 8859 - 1; ") + dq2 + QStringLiteral(" > ");
    h += QStringLiteral("<!-- Generado por Control de Diferencias - ");
    h += sesion_.ahora().date().toString(QStringLiteral("dd-MM-yyyy"));
    h += QStringLiteral("-->");
    h += QStringLiteral("<TITLE> ") + Titulo.toHtmlEscaped() + QStringLiteral("</TITLE>");
    // The link holds the bare file name, the same constant writeStyleCSS uses, so the browser
    // looks for the sheet next to the page.
    h += QStringLiteral("<LINK REL =\"stylesheet\" TYPE=\"text/css\" HREF=\"") + hoja_ctrldiff::NombreArchivo
         + QStringLiteral("\" TITLE=\"Style\">");
    h += QStringLiteral("</HEAD>");
    if (!blnWithFrames)
        h += QStringLiteral("<BODY>");
    return h;
}

// Turns the filters into text that goes straight after FROM or the join. A type clause is added in
// every case, so the result is never empty, even when no filter is filled in. Column names shared
// with the line view carry the V_MV_CPTE prefix, since the same condition also serves the joined
// detail statement.
QString ControlDiferencias::Condicion(const Filtros& f) const
{
    QString cond;
    // The first clause gets WHERE and the later ones AND, so the clauses below can be skipped or
    // reordered without touching the joining words.
    auto agrega = [&cond](const QString& clausula) {
        cond += (cond.trimmed().isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + clausula;
    };
    // Both ends of the date and account ranges are inclusive, and either end may be given alone.
    if (!f.Fecha_Desde.isEmpty())
        agrega(QStringLiteral(" FECHA>=") + DB_Dll::SQLValue(f.Fecha_Desde));
    if (!f.Fecha_Hasta.isEmpty())
        agrega(QStringLiteral("  FECHA<=") + DB_Dll::SQLValue(f.Fecha_Hasta));
    if (!f.Cuenta_Desde.isEmpty())
        agrega(QStringLiteral("  CUENTA>=") + DB_Dll::SQLValue(f.Cuenta_Desde));
    if (!f.Cuenta_Hasta.isEmpty())
        agrega(QStringLiteral("  CUENTA<=") + DB_Dll::SQLValue(f.Cuenta_Hasta));
    // A name without a wildcard must match whole; the user has to type "*" or "%" for a partial
    // search.
    if (!f.NombreLike.isEmpty()) {
        if (tieneComodinCtrlDiff(f.NombreLike))
            agrega(QStringLiteral("  nombre like ") + patronComodinCtrlDiff(f.NombreLike));
        else
            agrega(QStringLiteral("  nombre = ") + DB_Dll::SQLValue(f.NombreLike));
    }
    // The type test is exact: "pg" is no excluded type.
    const QStringList excluidos = variante_.ampliada
                                      ? QStringList{QStringLiteral("PG"), QStringLiteral("OPG"), QStringLiteral("PGFP"),
                                                    QStringLiteral("PE")}
                                      : QStringList{QStringLiteral("PG"), QStringLiteral("OPG"), QStringLiteral("PGFP")};
    // Asking for an excluded type does not list that type: it yields the same exclusion as an
    // empty filter. With "PG" the page shows all the types that are not excluded, while "FP" gives
    // an equality test.
    if (f.Tc_Origen.isEmpty())
        agrega(variante_.ampliada ? ExclusionCptesCtrlDiff : ExclusionVtasCtrlDiff);
    else if (excluidos.contains(f.Tc_Origen))
        agrega(variante_.ampliada ? ExclusionCptesCtrlDiff + u' ' : ExclusionVtasCtrlDiff);
    else
        agrega(QStringLiteral("  V_MV_CPTE.tc=") + DB_Dll::SQLValue(f.Tc_Origen));
    // IDCOMPROBANTE is read by position: characters 1 to 4 are the branch, 5 to 12 the number and
    // 13 the letter. The branch and number are padded to those widths, since "12" would not equal
    // the stored "0012".
    if (!f.Suc_Origen.isEmpty())
        agrega(QStringLiteral("  substring(V_MV_CPTE.IDCOMPROBANTE,1,4)=")
               + DB_Dll::SQLValue(mascaraCerosCtrlDiff(f.Suc_Origen, 4)));
    if (!f.Numero_Origen.isEmpty())
        agrega(QStringLiteral(" substring(V_MV_CPTE.IDCOMPROBANTE,5,8)=")
               + DB_Dll::SQLValue(mascaraCerosCtrlDiff(f.Numero_Origen, 8)));
    if (!f.Letra_Origen.isEmpty())
        agrega(QStringLiteral("  substring(V_MV_CPTE.IDCOMPROBANTE,13,1)=") + DB_Dll::SQLValue(f.Letra_Origen));
    // This clause is joined to the type test above instead of replacing it: asking for "FP" while
    // the setting is off gives two conditions that no voucher meets, and so an empty table.
    if (variante_.ampliada && !sesion_.configuracion().gUsaFacturaProforma)
        agrega(QStringLiteral("  (V_MV_CPTE.tc <>'FP' AND V_MV_CPTE.tc <>'CBFP' and V_MV_CPTE.tc <>'NCFP')"));
    if (!f.Usuario.isEmpty()) {
        if (tieneComodinCtrlDiff(f.Usuario))
            agrega(QStringLiteral("  USUARIO like ") + patronComodinCtrlDiff(f.Usuario));
        else
            agrega(QStringLiteral("  USUARIO = ") + DB_Dll::SQLValue(f.Usuario));
    }
    // The plain page ignores this filter. The code is brought to four places by FormatoCodigo
    // before it is compared; a text of blanks counts as no filter.
    if (variante_.ampliada && !f.Unegs.trimmed().isEmpty())
        agrega(QStringLiteral("  V_MV_CPTE.UNEGOCIO=") + DB_Dll::SQLValue(sesion_.gObjUtil().FormatoCodigo(f.Unegs, 4)));
    // A Null mark counts as not voided. Comparing with 0 alone would drop those rows, because a
    // comparison with NULL is not true in SQL.
    if (variante_.ampliada)
        agrega(QStringLiteral("  (V_MV_CPTE.ANULADA=0 OR V_MV_CPTE.ANULADA IS NULL) "));
    return cond;
}

// Puts the statement together for the four cases of plain or extended, with or without lines.
// There is no aggregate, so GROUP BY serves to merge identical rows and has to name each selected
// column; a column added to a SELECT must be added to its GROUP BY too. In the ORDER BY, "desc"
// applies to USUARIO alone.
QString ControlDiferencias::SentenciaComprobantes(const QString& condicion, bool ConDetalle) const
{
    // The line's amount is aliased: the voucher's and the line's would otherwise share
    // one name, and the detail cell would show the voucher's.
    const QString columnasLinea =
        QStringLiteral(" V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, "
                       "V_MV_CpteInsumos.CANTIDAD, V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE AS ImporteLinea, "
                       "V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva   from V_MV_CPTE ");
    // An outer join, so a voucher without lines still gives one row; its line columns are Null and
    // appear as empty cells.
    const QString union_ = QStringLiteral("LEFT OUTER JOIN V_MV_CpteInsumos ON V_MV_Cpte.TC = V_MV_CpteInsumos.TC AND "
                                          "V_MV_Cpte.IDCOMPROBANTE = V_MV_CpteInsumos.IDCOMPROBANTE ");
    // Continues the GROUP BY list, hence the leading comma, and closes the statement with the
    // ORDER BY. It fits only directly after the voucher columns of that list, just as
    // columnasLinea fits only after the voucher columns of the SELECT.
    const QString colaDetalle =
        QStringLiteral(", V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, "
                       "V_MV_CpteInsumos.CANTIDAD, V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE, "
                       "V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva order by FECHA,V_MV_CPTE.tc,"
                       "V_MV_CPTE.idcomprobante,cuenta,nombre,USUARIO desc");
    // The plain variant leaves the state dates, seller, transport and business unit out of its
    // statements; generar reads UNegocio just for the extended one.
    if (!variante_.ampliada) {
        if (!ConDetalle)
            return QStringLiteral("Select fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe, USUARIO from V_MV_CPTE ")
                   + condicion
                   + QStringLiteral("  GROUP BY fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe,USUARIO order by "
                                    "FECHA,tc,idcomprobante,cuenta,nombre,USUARIO desc");
        return QStringLiteral("Select fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe, USUARIO ,")
               + columnasLinea + union_ + condicion
               + QStringLiteral("  GROUP BY fecha,V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe,USUARIO ")
               + colaDetalle;
    }
    if (!ConDetalle)
        return QStringLiteral("Select fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO,TC,IDCOMPROBANTE,"
                              "cuenta,nombre, importe, USUARIO from V_MV_CPTE ")
               + condicion
               + QStringLiteral("  GROUP BY fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO,TC,"
                                "IDCOMPROBANTE,cuenta,nombre, importe,USUARIO order by FECHA,tc,idcomprobante,cuenta,"
                                "nombre,USUARIO desc");
    return QStringLiteral("Select fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO,V_MV_CPTE.TC,"
                          "V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe, USUARIO ,")
           + columnasLinea + union_ + condicion
           + QStringLiteral("  GROUP BY fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO,V_MV_CPTE.TC,"
                            "V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe,USUARIO ")
           + colaDetalle;
}

// Reads the voucher view without joining the lines, so a voucher's amount is not repeated once for
// each of its lines, even when the page above shows the detail. The sum is aliased back to
// "importe", the name generar reads.
QString ControlDiferencias::SentenciaResumen(const QString& condicion)
{
    return QStringLiteral("Select UNEGOCIO,TC,sum(importe) as importe from V_MV_CPTE ") + condicion
           + QStringLiteral("  GROUP BY UNEGOCIO,TC order by unegocio,tc ");
}

// Writes the whole page from top to bottom as a series of trapped steps: head, title, captions,
// voucher rows, the summary for the extended variant, and the closing tags. The recordset is
// shared by both tables, and the flag abandonada links the steps.
void ControlDiferencias::generar(const QString& strNombreArchivo, const QString& Titulo, const Filtros& f,
                                 bool ConDetalle) const
{
    const bool ampliada = variante_.ampliada;
    PaginaAnsiCtrlDiff pagina(platform::os::WinPath(strNombreArchivo));
    platform::db::Recordset rs;
    bool abandonada = false;

    // Error trap ("Generar"): the utility library's box for each step of the page;
    // Retry runs the step again, any other answer abandons the page (nothing more
    // is written and the file goes).
    const platform::ErrorTrap trampaPagina(QStringLiteral("Generar"), platform::TrapStyle::RetryOrLeave,
                                           [this](const platform::VbError& e, const QString& rutina) {
                                               return sesion_.gObjUtil().TratarError(e, -1, rutina);
                                           });
    // Each piece of work passes through here. After an abandoned step the later calls return at
    // once, so the straight sequence below needs no checks, but a loop must test the flag itself.
    // Retry repeats the whole body, which is why the steps are kept small.
    auto paso = [&](auto&& cuerpo) {
        if (abandonada)
            return;
        if (trampaPagina.run({[&cuerpo] { cuerpo(); }}).leftOnError)
            abandonada = true;
    };

    paso([&] { pagina.abrir(); });
    paso([&] { pagina.linea(getCabeceraHTML(QStringLiteral("CtrlDiff"), false)); });
    paso([&] {
        pagina.linea(QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo>"
                                    "<td ALIGN=center >")
                     + Titulo.toHtmlEscaped() + QStringLiteral("</td><TD ALIGN=right ></td></TR></TABLE>&nbsp"));
    });
    // The captions and the row cells further down are two separate lists in the same order; a
    // column added to one needs its place in the other, under the same ampliada or ConDetalle
    // test.
    paso([&] {
        pagina.linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"));
        pagina.linea(QStringLiteral("<TR> "));
        QStringList titulos = {QStringLiteral(" Fecha "), QStringLiteral(" Tc"), QStringLiteral(" Numero"),
                               QStringLiteral(" Cuenta "), QStringLiteral(" Nombre ")};
        for (const QString& t : titulos)
            pagina.linea(QStringLiteral("<TD CLASS=TableCaption>") + t + QStringLiteral("</TD>"));
        pagina.linea(QStringLiteral("<TD CLASS=TableCaption align=right> Importe </TD>"));
        if (ampliada)
            pagina.linea(QStringLiteral("<TD CLASS=TableCaption> U.Neg </TD>"));
        pagina.linea(QStringLiteral("<TD CLASS=TableCaption> Usuario </TD>"));
        if (ampliada)
            pagina.linea(QStringLiteral("<TD CLASS=TableCaption> Acción </TD>"));
        if (ConDetalle) {
            for (const char* t : {" Articulo ", " Descripcion ", " Unidad ", " Cantidad ", " Importe ", " Total ",
                                  " Alic.Iva "})
                pagina.linea(QStringLiteral("<TD CLASS=TableCaption>") + QString::fromLatin1(t) + QStringLiteral("</TD>"));
        }
        pagina.linea(QStringLiteral("</TR>"));
    });

    // Built once and used for both statements, which keeps the summary in line with the rows
    // listed above it.
    const QString condicion = Condicion(f);
    // A statement the database refuses was shown by the database layer already: the
    // page stops there without a second box.
    auto abre = [&](const QString& sentencia) {
        // The statement is copied inside the step, so a retry starts from the original text even
        // if the call changed its copy.
        paso([&] {
            QString sql = sentencia;
            sesion_.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            // A recordset that is not open without an error having been raised means the database
            // layer has dealt with the failure, so the flag is set directly.
            if (rs.State() != platform::db::ado::adStateOpen)
                abandonada = true;
        });
    };
    abre(SentenciaComprobantes(condicion, ConDetalle));

    const QString td = QStringLiteral("<TD CLASS=TableRow2>");
    while (!abandonada) {
        bool fin = false;
        // The end test is a step of its own: retrying it repeats the test and not a row.
        paso([&] { fin = rs.Eof(); });
        // The flag must be looked at here as well: a step that is abandoned leaves fin false, and
        // the row code would go on to run without a valid position.
        if (abandonada || fin)
            break;
        paso([&] {
            // Lets waiting window events run between rows, so that the program keeps answering
            // during a long page.
            platform::ui::UiPump::processPending();
            const QString tc = celdaCtrlDiff(rs.Fields(QStringLiteral("TC")).Value());
            const QString id = celdaCtrlDiff(rs.Fields(QStringLiteral("IdComprobante")).Value());
            // The shared tail of the row's links, from which the host tells the voucher. Type CB
            // with number 000100000345B gives "_TCorigen_CB_CpteOrigen_000100000345B" for the two
            // voucher links and "ACCION_CB_CpteOrigen_000100000345B" for the action.
            const QString destino = tc + QStringLiteral("_CpteOrigen_") + id;
            QString fila = td + celdaCtrlDiff(rs.Fields(QStringLiteral("fecha")).Value()) + QStringLiteral("</TD>");
            fila += QStringLiteral("<TD CLASS=TableRow2><B><A HREF=_TCorigen_") + destino + u'>' + tc
                    + QStringLiteral("</TD></B>");
            fila += QStringLiteral("<TD CLASS=TableRow2><B><A HREF=_TCorigen_") + destino + u'>' + id
                    + QStringLiteral("</TD></B>");
            fila += td + celdaCtrlDiff(rs.Fields(QStringLiteral("Cuenta")).Value()) + QStringLiteral("</TD>");
            fila += td + celdaCtrlDiff(rs.Fields(QStringLiteral("Nombre")).Value()) + QStringLiteral("</TD>");
            fila += QStringLiteral("<TD CLASS=TableRow2 align=right> ") + celdaCtrlDiff(rs.Fields(QStringLiteral("Importe")).Value())
                    + QStringLiteral("</TD>");
            if (ampliada)
                fila += td + celdaCtrlDiff(rs.Fields(QStringLiteral("UNegocio")).Value()) + QStringLiteral(" </TD>");
            fila += QStringLiteral("<TD CLASS=TableRow2> ") + celdaCtrlDiff(rs.Fields(QStringLiteral("Usuario")).Value())
                    + QStringLiteral("</TD>");
            if (ampliada) {
                // The type is compared in its raw form, not in the escaped form used for the
                // cells. The comparison is exact; for types other than these three the action cell
                // is still written, with no text in its link.
                const QString tcCrudo = rs.Fields(QStringLiteral("TC")).Value().toText();
                const bool modificable = tcCrudo == QLatin1String("CB") || tcCrudo == QLatin1String("CBCT")
                                         || tcCrudo == QLatin1String("CBFP");
                fila += QStringLiteral(" <TD CLASS=TableRow2><B><A HREF=ACCION_") + destino + u'>'
                        + (modificable ? QStringLiteral("Modificar") : QString()) + QStringLiteral("</A></TD>");
            }
            if (ConDetalle) {
                fila += u' ';
                // In the order of the detail captions. ImporteLinea is the alias given in
                // SentenciaComprobantes; "Importe" here would be the voucher's amount.
                for (const char* campo : {"idArticulo", "Descripcion", "IdUnidad", "Cantidad", "ImporteLinea", "Total",
                                          "AlicIVA"})
                    fila += td + celdaCtrlDiff(rs.Fields(QString::fromLatin1(campo)).Value()) + QStringLiteral("</TD>");
            }
            // Nothing is written until the whole row has been put together, so a field that cannot
            // be read leaves no half row in the file before a retry.
            pagina.linea(QStringLiteral("<TR>"));
            pagina.linea(fila + QStringLiteral("</TR>"));
            // Moves on last, so that a retry after a failed read or write still stands on the same
            // voucher.
            rs.MoveNext();
        });
    }
    paso([&] { pagina.linea(QStringLiteral("</TABLE>")); });

    if (ampliada) {
        paso([&] {
            pagina.linea(QStringLiteral("<br>"));
            pagina.linea(QStringLiteral("<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo>"
                                        "<td ALIGN=center > RESUMEN POR UNIDAD DE NEGOCIO Y COMPROBANTE</td>"
                                        "<TD ALIGN=right ></td></TR></TABLE>&nbsp"));
            pagina.linea(QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>"));
            pagina.linea(QStringLiteral("<TR> "));
            pagina.linea(QStringLiteral("<TD CLASS=TableCaption> U.Neg </TD>"));
            pagina.linea(QStringLiteral("<TD CLASS=TableCaption> Tc</TD>"));
            pagina.linea(QStringLiteral("<TD CLASS=TableCaption align=right> Importe </TD>"));
            pagina.linea(QStringLiteral("</TR>"));
        });
        // Reopens the shared recordset on the summary; the voucher rows are finished with by now.
        abre(SentenciaResumen(condicion));
        while (!abandonada) {
            bool fin = false;
            paso([&] { fin = rs.Eof(); });
            if (abandonada || fin)
                break;
            paso([&] {
                platform::ui::UiPump::processPending();
                pagina.linea(QStringLiteral("<TR>"));
                pagina.linea(td + celdaCtrlDiff(rs.Fields(QStringLiteral("UNegocio")).Value()) + QStringLiteral("</TD>")
                             + td + celdaCtrlDiff(rs.Fields(QStringLiteral("TC")).Value()) + QStringLiteral("</TD>")
                             + QStringLiteral("<TD CLASS=TableRow2 align=right> ")
                             + celdaCtrlDiff(rs.Fields(QStringLiteral("Importe")).Value()) + QStringLiteral("</TD>")
                             + QStringLiteral("</TR>"));
                rs.MoveNext();
            });
        }
        paso([&] { pagina.linea(QStringLiteral("</TABLE>")); });
    }
    // The close is part of a trapped step because it can fail while flushing, and such a page must
    // be treated as incomplete too.
    paso([&] {
        pagina.linea(QStringLiteral("</body></html>"));
        pagina.cerrar();
    });
    // Outside the steps on purpose, so that it also runs after the page was abandoned.
    sesion_.gDB().CierraRecordset(rs);
    // The last act: with the flag set, the partly written file is closed and deleted, so the host
    // finds no cut page.
    if (abandonada)
        pagina.descartar();
}

void clsCtrolConsCptesVtas::writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString&,
                                      const QString& Fecha_Desde, const QString& Fecha_Hasta,
                                      const QString& Cuenta_Desde, const QString& Cuenta_Hasta,
                                      const QString& NombreLike, const QString& Tc_Origen, const QString& Suc_Origen,
                                      const QString& Numero_Origen, const QString& Letra_Origen, const QStringList&,
                                      const QString& Usuario, bool ConDetalle) const
{
    // Filtros is filled by position and its members are all QString, so a swapped pair would
    // compile without a word; keep the order of the struct. The last one, Unegs, is empty because
    // the plain page has no business unit filter.
    generar(strNombreArchivo, Titulo,
            Filtros{Fecha_Desde, Fecha_Hasta, Cuenta_Desde, Cuenta_Hasta, NombreLike, Tc_Origen, Suc_Origen,
                    Numero_Origen, Letra_Origen, Usuario, QString()},
            ConDetalle);
}

void clsCtrolCptes::writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString&,
                              const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                              const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                              const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                              const QStringList&, const QString& Usuario, bool ConDetalle, const QString& Unegs) const
{
    // Same positional order as in the plain class, with the business unit passed on at the end.
    // Condicion reads that member only for the extended variant, which this class sets in its
    // constructor.
    generar(strNombreArchivo, Titulo,
            Filtros{Fecha_Desde, Fecha_Hasta, Cuenta_Desde, Cuenta_Hasta, NombreLike, Tc_Origen, Suc_Origen,
                    Numero_Origen, Letra_Origen, Usuario, Unegs},
            ConDetalle);
}

} // namespace control_diferencias
