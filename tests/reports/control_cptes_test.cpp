// The "Control de Diferencias" page of both report classes on a small shop:
// its style sheet and header byte for byte, the condition each filter adds, the
// page read back row by row, the detail rows, a failure that leaves no page,
// and the chart-of-accounts levels.

#include "common/sesion_comun.h"
#include "reports/control_cptes.h"
#include "session/configuracion_tienda.h"

#include "platform/basic/cp1252.h"

#include <QDir>
#include <array>
#include <functional>
#include <QFile>
#include <QTemporaryDir>

namespace {

using control_diferencias::Filtros;
using comuntest::contains;
namespace mr = platform::ui::mr;

// Returns the raw bytes with no text conversion, so comparisons also see line ends and encoding. A
// file that cannot be opened gives an empty array, the same as an empty file; lineasPagina reports
// that case through its check on the final CR LF.
QByteArray leeBytesCtrl(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Each test gets its own seeded shop and its own folder. The tests compare row counts, order and
// amounts with exactly this data, so a voucher or line added here changes the expected lists, the
// summary table and the detail rows further down.
class ControlCptesTest : public comuntest::SesionComun {
protected:
    ControlCptesTest()
    {
        // The header carries the current date in a comment, so the clock is fixed: 5 March 2026
        // has to appear there as 05-03-2026.
        services.fakeClock->setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
        // The angle brackets and ampersand in the name show that the page escapes text, the amount
        // shows the decimal comma (121.5 becomes 121,5), and the earlier date puts this voucher
        // first in the list.
        cpte("FC", "000100000001B", "04/03/2026", "1103010", "<b>Ana & Co", "121.5", "   1", "DEMO", 0);
        cpte("NC", "000100000002B", "05/03/2026", "1103011", "D'ANGELO", "50", "   2", "CAJERO", 0);
        // PG is left out by both report classes, PE only by clsCtrolCptes, and FP by clsCtrolCptes
        // while gUsaFacturaProforma is false. Together with the voided invoice below, that leaves
        // three of the seven vouchers on the extended page and six on the plain one.
        cpte("PG", "000100000003X", "05/03/2026", "1103010", "COBRO", "30", "   1", "DEMO", 0);
        cpte("PE", "000100000004X", "05/03/2026", "1103010", "PEDIDO", "40", "   1", "DEMO", 0);
        cpte("FP", "000100000005X", "05/03/2026", "1103010", "PROFORMA", "60", "   2", "DEMO", 0);
        cpte("CBCT", "000100000006X", "05/03/2026", "1103012", "KIOSCO", "70", "   1", "DEMO", 0);
        // The only voided voucher. It shares type and business unit with the first invoice, so if
        // it slipped into the extended page, its 999 would also disturb the summary, which expects
        // 121,5 for FC in unit 1.
        cpte("FC", "000100000007B", "05/03/2026", "1103012", "KIOSCO", "999", "   1", "DEMO", 1);
        // The three totals add up to the voucher's own amount: 21 + 30 + 70.5 = 121.5.
        linea("FC", "000100000001B", "101", "ARROZ", "2", "10.5", "21");
        linea("FC", "000100000001B", "102", "FIDEOS", "1", "30", "30");
        linea("FC", "000100000001B", "103", "ACEITE", "3", "23.5", "70.5");
        // Two identical lines on purpose: 25 + 25 matches the voucher's 50, yet the detail page is
        // expected to show them as a single row.
        linea("NC", "000100000002B", "104", "YERBA", "1", "25", "25");
        linea("NC", "000100000002B", "104", "YERBA", "1", "25", "25");
        // Set explicitly because clsCtrolCptes adds its condition against FP, CBFP and NCFP only
        // while this is false; the filter test later switches it on to see the condition go.
        sesion->configuracion().gUsaFacturaProforma = false;
    }

    // Text values go through SQLValue, which is what lets a name such as D'ANGELO be stored; the
    // amount is inserted as it stands and must be a valid SQL number. The eight strings fill %1 to
    // %8 in one pass, and the integer then takes the one marker left, %9.
    void cpte(const char* tc, const char* id, const char* fecha, const char* cuenta, const char* nombre,
              const char* importe, const char* unidad, const char* usuario, int anulada)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, Importe, "
                               "UNEGOCIO, USUARIO, ANULADA) VALUES (%1, %2, 0, %3, %4, %5, %6, %7, %8, %9)")
                    .arg(DB_Dll::SQLValue(QString::fromLatin1(tc)), DB_Dll::SQLValue(QString::fromLatin1(id)),
                         DB_Dll::SQLValue(QString::fromLatin1(fecha)), DB_Dll::SQLValue(QString::fromLatin1(cuenta)),
                         DB_Dll::SQLValue(QString::fromUtf8(nombre)), QLatin1String(importe),
                         DB_Dll::SQLValue(QString::fromLatin1(unidad)), DB_Dll::SQLValue(QString::fromLatin1(usuario)))
                    .arg(anulada));
    }
    // The quotes are part of the statement here and the values are not escaped, so the texts
    // passed in must not contain an apostrophe. Unit UN, cost 1 and VAT rate 21 are the same for
    // each line, and the detail test relies on the unit and the rate.
    void linea(const char* tc, const char* id, const char* art, const char* desc, const char* cant,
               const char* importe, const char* total)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, "
                               "IdUnidad, Cantidad, Costo, Importe, Total, AlicIVA) VALUES ('%1', '%2', 0, '%3', '%4', "
                               "'UN', %5, 1, %6, %7, 21)")
                    .arg(QLatin1String(tc), QLatin1String(id), QLatin1String(art), QLatin1String(desc),
                         QLatin1String(cant), QLatin1String(importe), QLatin1String(total)));
    }

    // The page's lines as the browser reads them: cp1252, CR LF.
    QStringList lineasPagina(const QString& ruta)
    {
        const QByteArray bytes = leeBytesCtrl(ruta);
        // A page that was not written reads as empty bytes and fails here, instead of passing on
        // as a page without rows.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList l = platform::cp1252::decode(bytes).split(QStringLiteral("\r\n"));
        // The closing CR LF makes split return one empty piece at the end: two lines give three
        // pieces. Dropping it lets l.last() be the real last line of the page.
        l.removeLast();
        return l;
    }
    // The row lines of the voucher table (each follows a "<TR>" line).
    static QStringList filasPagina(const QStringList& lineas, int tabla = 0)
    {
        QStringList filas;
        // Starts at -1 so that the first matching table becomes number 0, the voucher list, and
        // the next one number 1, the summary.
        int vista = -1;
        // Stops one line early because the row's content is read from lineas[i + 1].
        for (int i = 0; i + 1 < lineas.size(); ++i) {
            // The title's table opens with other attributes and is therefore not counted.
            if (lineas[i].startsWith(QLatin1String("<TABLE CLASS=TableDetalles")))
                ++vista;
            // The comparison is exact on purpose: the caption row of the voucher table is written
            // with a blank after the tag, so it does not match and the captions are not taken for
            // data.
            if (vista == tabla && lineas[i] == QLatin1String("<TR>"))
                filas << lineas[i + 1];
        }
        return filas;
    }

    // Created with the fixture and deleted with it, so pages from one test cannot be found by
    // another.
    QTemporaryDir carpeta;
};

TEST_F(ControlCptesTest, StyleSheetAndHeaderAreWrittenByteForByte)
{
    // The caller gives only the folder; the file name is the writer's own and must agree with the
    // one the page header links to.
    clsCtrolCptes(*sesion).writeStyleCSS(carpeta.path());
    EXPECT_EQ(leeBytesCtrl(carpeta.filePath(QStringLiteral("Style_CtrlDIFF.css"))),
              leeBytesCtrl(QStringLiteral(PDV_FIXTURES_DIR "/correo/Style_CtrlDIFF.css")));

    // The doubled quotation marks and odd spacing are the expected output, not a slip in the
    // escaping. Changing them here means changing the bytes the page is required to have.
    const QString esperada =
        QStringLiteral("<HTML><HEAD><META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"Terminal Punto de Venta\"\" > "
                       "<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > "
                       "<!-- Generado por Control de Diferencias - 05-03-2026--><TITLE> CtrlDiff</TITLE>"
                       "<LINK REL =\"stylesheet\" TYPE=\"text/css\" HREF=\"Style_CtrlDIFF.css\" TITLE=\"Style\"></HEAD>");
    // Same header for both classes except for the end: clsCtrolConsCptesVtas opens the body in it,
    // while clsCtrolCptes, called with true, stops after the head.
    EXPECT_EQ(clsCtrolConsCptesVtas(*sesion).getCabeceraHTML(QStringLiteral("CtrlDiff")), esperada + "<BODY>");
    EXPECT_EQ(clsCtrolCptes(*sesion).getCabeceraHTML(QStringLiteral("CtrlDiff"), true), esperada);
}

TEST_F(ControlCptesTest, EachFilterAddsItsClauseWithItsValueQuoted)
{
    // The blanks at the start belong to the clause. The conditions are compared as whole strings,
    // so spacing counts as much as content.
    const QString exclVtas = QStringLiteral("  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'");
    const QString exclCptes = exclVtas + QStringLiteral(" AND V_MV_CPTE.tc<>'PE'");
    const QString proforma = QStringLiteral(" AND   (V_MV_CPTE.tc <>'FP' AND V_MV_CPTE.tc <>'CBFP' and V_MV_CPTE.tc <>'NCFP')");
    const QString anulada = QStringLiteral(" AND   (V_MV_CPTE.ANULADA=0 OR V_MV_CPTE.ANULADA IS NULL) ");
    // One set of filters with the full condition expected from each class. An empty cptes means
    // that clsCtrolCptes is not checked for that case.
    struct Caso {
        const char* que;
        std::function<void(Filtros&)> pon;
        QString vtas;    // clsCtrolConsCptesVtas
        QString cptes;   // clsCtrolCptes without the pro-forma types
    };
    // The cases pin down these rules. An asterisk becomes % and switches the name from = to like;
    // an underscore becomes [_] so that it matches itself; an apostrophe is doubled. A type filter
    // replaces the exclusion list unless the type is itself excluded, in which case the list stays
    // and the filter is dropped. The type comparison is case sensitive, so pg passes as a filter.
    // A blank account is a real filter, while a business unit of blanks is none.
    const std::vector<Caso> casos = {
        {"nothing", [](Filtros&) {}, " WHERE " + exclVtas, " WHERE " + exclCptes + proforma + anulada},
        {"dates and accounts",
         [](Filtros& f) {
             // Both ends of each range are inclusive, and the dates reach the statement as the
             // day/month/year text given here.
             f.Fecha_Desde = "01/03/2026";
             f.Fecha_Hasta = "31/03/2026";
             f.Cuenta_Desde = "1103010";
             f.Cuenta_Hasta = "1103012";
         },
         " WHERE  FECHA>='01/03/2026' AND   FECHA<='31/03/2026' AND   CUENTA>='1103010' AND   CUENTA<='1103012' AND "
             + exclVtas,
         ""},
        {"name with a wildcard", [](Filtros& f) { f.NombreLike = "GARC*"; },
         " WHERE   nombre like 'GARC%' AND " + exclVtas, ""},
        {"lone percent", [](Filtros& f) { f.NombreLike = "%"; }, " WHERE   nombre like '%' AND " + exclVtas, ""},
        {"underscore matches itself", [](Filtros& f) { f.NombreLike = "A_B*"; },
         " WHERE   nombre like 'A[_]B%' AND " + exclVtas, ""},
        {"name with a quote", [](Filtros& f) { f.NombreLike = "D'ANGELO"; },
         " WHERE   nombre = 'D''ANGELO' AND " + exclVtas, ""},
        {"a blank is a filter", [](Filtros& f) { f.Cuenta_Desde = " "; },
         " WHERE   CUENTA>=' ' AND " + exclVtas, ""},
        {"an excluded type", [](Filtros& f) { f.Tc_Origen = "PG"; }, " WHERE " + exclVtas,
         " WHERE " + exclCptes + " " + proforma + anulada},
        {"PE only excluded by the extended page", [](Filtros& f) { f.Tc_Origen = "PE"; },
         " WHERE   V_MV_CPTE.tc='PE'", " WHERE " + exclCptes + " " + proforma + anulada},
        {"lower case is no excluded type", [](Filtros& f) { f.Tc_Origen = "pg"; }, " WHERE   V_MV_CPTE.tc='pg'",
         " WHERE   V_MV_CPTE.tc='pg'" + proforma + anulada},
        {"key parts",
         [](Filtros& f) {
             // The voucher key is cut by position: four digits of branch, eight of number, one
             // letter. The parts are padded with zeros to fit, so 5 becomes 0005, 123 becomes
             // 00000123, and the letter is read at position 4 + 8 + 1 = 13.
             f.Tc_Origen = "FC";
             f.Suc_Origen = "5";
             f.Numero_Origen = "123";
             f.Letra_Origen = "B";
         },
         " WHERE   V_MV_CPTE.tc='FC' AND   substring(V_MV_CPTE.IDCOMPROBANTE,1,4)='0005' AND  "
         "substring(V_MV_CPTE.IDCOMPROBANTE,5,8)='00000123' AND   substring(V_MV_CPTE.IDCOMPROBANTE,13,1)='B'",
         ""},
        {"user exact and with a wildcard", [](Filtros& f) { f.Usuario = "CAJ*"; },
         " WHERE " + exclVtas + " AND   USUARIO like 'CAJ%'", ""},
        {"business unit", [](Filtros& f) { f.Unegs = "1"; }, " WHERE " + exclVtas,
         " WHERE " + exclCptes + proforma + " AND   V_MV_CPTE.UNEGOCIO='   1'" + anulada},
        {"business unit of blanks", [](Filtros& f) { f.Unegs = "  "; }, " WHERE " + exclVtas,
         " WHERE " + exclCptes + proforma + anulada},
    };
    for (const Caso& c : casos) {
        // A new Filtros for each case, so that a value set by one case does not reach the next.
        Filtros f;
        c.pon(f);
        EXPECT_EQ(clsCtrolConsCptesVtas(*sesion).Condicion(f), c.vtas) << c.que;
        if (!c.cptes.isEmpty())
            EXPECT_EQ(clsCtrolCptes(*sesion).Condicion(f), c.cptes) << c.que;
    }
    // With pro-forma invoices in use their exclusion disappears, while the ones for payments, PE
    // and voided vouchers stay.
    sesion->configuracion().gUsaFacturaProforma = true;
    EXPECT_EQ(clsCtrolCptes(*sesion).Condicion(Filtros{}), " WHERE " + exclCptes + anulada);
}

TEST_F(ControlCptesTest, ExtendedPageListsTheLiveVouchersWithLinksAndTheSummary)
{
    const QString pagina = carpeta.filePath(QStringLiteral("ctrl.htm"));
    // The filters are all left empty, so what is missing from the page is missing because of the
    // class's fixed conditions.
    clsCtrolCptes(*sesion).writeHTML(pagina, QStringLiteral("Control <del> marzo"), {}, {}, {}, {}, {}, {}, {}, {}, {},
                                     {}, {});
    const QStringList l = lineasPagina(pagina);
    ASSERT_GE(l.size(), 5);
    EXPECT_TRUE(l[0].contains(QLatin1String("<TITLE> CtrlDiff</TITLE>")));
    EXPECT_EQ(l[1], "<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td ALIGN=center >"
                    "Control &lt;del&gt; marzo</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
    // Twelve lines: the table tag, the row tag, nine captions and the closing row tag. The blank
    // after the row tag matters to filasPagina, which skips the caption row because of it.
    EXPECT_EQ(l.mid(2, 12).join(u'\n'), QStringLiteral("<TABLE CLASS=TableDetalles WIDTH=100%>\n<TR> \n"
                                                       "<TD CLASS=TableCaption> Fecha </TD>\n<TD CLASS=TableCaption> Tc</TD>\n"
                                                       "<TD CLASS=TableCaption> Numero</TD>\n<TD CLASS=TableCaption> Cuenta </TD>\n"
                                                       "<TD CLASS=TableCaption> Nombre </TD>\n"
                                                       "<TD CLASS=TableCaption align=right> Importe </TD>\n"
                                                       "<TD CLASS=TableCaption> U.Neg </TD>\n<TD CLASS=TableCaption> Usuario </TD>\n"
                                                       "<TD CLASS=TableCaption> Acción </TD>\n</TR>"));
    const QStringList filas = filasPagina(l);
    ASSERT_EQ(filas.size(), 3) << l.join(u'\n').toStdString();
    // The type and the number both link to the voucher. The action link is present for an invoice
    // too, but without text; the next row shows that CBCT gets the word Modificar.
    EXPECT_EQ(filas[0], "<TD CLASS=TableRow2>04/03/2026</TD>"
                        "<TD CLASS=TableRow2><B><A HREF=_TCorigen_FC_CpteOrigen_000100000001B>FC</TD></B>"
                        "<TD CLASS=TableRow2><B><A HREF=_TCorigen_FC_CpteOrigen_000100000001B>000100000001B</TD></B>"
                        "<TD CLASS=TableRow2>1103010</TD><TD CLASS=TableRow2>&lt;b&gt;Ana &amp; Co</TD>"
                        "<TD CLASS=TableRow2 align=right> 121,5</TD><TD CLASS=TableRow2>   1 </TD>"
                        "<TD CLASS=TableRow2> DEMO</TD> <TD CLASS=TableRow2><B><A HREF=ACCION_FC_CpteOrigen_000100000001B>"
                        "</A></TD></TR>");
    EXPECT_TRUE(filas[1].contains(QLatin1String("_TCorigen_CBCT_CpteOrigen_000100000006X>CBCT")));
    EXPECT_TRUE(filas[1].endsWith(QLatin1String("<A HREF=ACCION_CBCT_CpteOrigen_000100000006X>Modificar</A></TD></TR>")));
    EXPECT_TRUE(filas[2].contains(QLatin1String(">D'ANGELO<")));
    EXPECT_FALSE(l.join(u'\n').contains(QLatin1String("000100000007B"))) << "a voided voucher is listed";

    // One row per business unit and type, in that order. The voided 999 is absent from the FC
    // amount, and the NC amount is shown without a sign.
    EXPECT_EQ(filasPagina(l, 1), (QStringList{
                                     "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>CBCT</TD><TD CLASS=TableRow2 align=right> 70</TD></TR>",
                                     "<TD CLASS=TableRow2>   1</TD><TD CLASS=TableRow2>FC</TD><TD CLASS=TableRow2 align=right> 121,5</TD></TR>",
                                     "<TD CLASS=TableRow2>   2</TD><TD CLASS=TableRow2>NC</TD><TD CLASS=TableRow2 align=right> 50</TD></TR>",
                                 }));
    EXPECT_EQ(l.last(), "</body></html>");
    EXPECT_EQ(l[l.size() - 2], "</TABLE>");
}

TEST_F(ControlCptesTest, PlainPageListsEveryTypeButPaymentsAndFindsANameWithAQuote)
{
    const QString pagina = carpeta.filePath(QStringLiteral("ctrl.htm"));
    clsCtrolConsCptesVtas r(*sesion);
    r.writeHTML(pagina, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    QStringList tipos;
    // Takes what lies between the first link marker and the next, then cuts at the closing
    // bracket, which leaves the voucher number: 000100000001B for the first row. Despite its name,
    // the list holds numbers, not types.
    for (const QString& f : filasPagina(lineasPagina(pagina)))
        tipos << f.section(QLatin1String("_CpteOrigen_"), 1, 1).section(u'>', 0, 0);
    // Ordered by date and then by type: the FC of 4 March, then CBCT, FC, FP, NC and PE of the
    // 5th. The voided invoice, the pro-forma and the PE are listed here, unlike on the extended
    // page.
    EXPECT_EQ(tipos, (QStringList{"000100000001B", "000100000006X", "000100000007B", "000100000005X", "000100000002B",
                                  "000100000004X"}));

    // Written over the same file as before, so finding a single row also shows that the earlier
    // page was replaced.
    r.writeHTML(pagina, QStringLiteral("T"), {}, {}, {}, {}, {}, QStringLiteral("D'ANGELO"), {}, {}, {}, {}, {});
    const QStringList filas = filasPagina(lineasPagina(pagina));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0].contains(QLatin1String("000100000002B")));
    EXPECT_FALSE(filas[0].contains(QLatin1String("ACCION_")));

    // No rows: the captions and the closed table, then the end of the page.
    r.writeHTML(pagina, QStringLiteral("T"), {}, {}, {}, {}, {}, QStringLiteral("NADIE"), {}, {}, {}, {}, {});
    const QStringList vacia = lineasPagina(pagina);
    EXPECT_EQ(vacia.mid(vacia.size() - 3), (QStringList{"</TR>", "</TABLE>", "</body></html>"}));
}

TEST_F(ControlCptesTest, DetailRowsCarryTheLinesAmounts)
{
    const QString pagina = carpeta.filePath(QStringLiteral("detalle.htm"));
    // The final true asks for the detail columns, which turns the list from one row per voucher
    // into one row per voucher line.
    clsCtrolCptes(*sesion).writeHTML(pagina, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, true);
    const QStringList l = lineasPagina(pagina);
    EXPECT_TRUE(l.contains(QStringLiteral("<TD CLASS=TableCaption> Alic.Iva </TD>")));
    const QStringList filas = filasPagina(l);
    // Three lines of the FC, one row for the CBCT that has none, and one for the two identical NC
    // lines: 3 + 1 + 1.
    ASSERT_EQ(filas.size(), 5) << filas.join(u'\n').toStdString();
    // Everything after the action cell. The type and number cells close without this exact
    // sequence, so its first occurrence is the end of the action link.
    auto detalle = [](const QString& fila) { return fila.section(QLatin1String("</A></TD> "), 1); };
    EXPECT_EQ(detalle(filas[0]), "<TD CLASS=TableRow2>101</TD><TD CLASS=TableRow2>ARROZ</TD><TD CLASS=TableRow2>UN</TD>"
                                 "<TD CLASS=TableRow2>2</TD><TD CLASS=TableRow2>10,5</TD><TD CLASS=TableRow2>21</TD>"
                                 "<TD CLASS=TableRow2>21</TD></TR>");
    EXPECT_TRUE(detalle(filas[1]).startsWith(QLatin1String("<TD CLASS=TableRow2>102</TD>")));
    EXPECT_TRUE(detalle(filas[2]).startsWith(QLatin1String("<TD CLASS=TableRow2>103</TD>")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(filas[i].contains(QLatin1String("> 121,5</TD>"))) << "the voucher's amount in its own cell";
    // A voucher without lines still keeps its row, with the seven detail cells empty.
    EXPECT_EQ(detalle(filas[3]), QStringLiteral("<TD CLASS=TableRow2></TD>").repeated(7) + "</TR>") << "CBCT has no lines";
    EXPECT_TRUE(detalle(filas[4]).startsWith(QLatin1String("<TD CLASS=TableRow2>104</TD><TD CLASS=TableRow2>YERBA</TD>")));
}

TEST_F(ControlCptesTest, AFailingStatementShowsOneBoxAndLeavesNoPage)
{
    // Only the detail page needs this table, so removing it makes the statement fail after the
    // fixture has been set up normally.
    ejecuta(QStringLiteral("DROP TABLE V_MV_CPTEINSUMOS"));
    const QString pagina = carpeta.filePath(QStringLiteral("falla.htm"));
    dialogos().expectMsgBox(contains(QStringLiteral("V_MV_CpteInsumos")), mr::Abort);
    clsCtrolCptes(*sesion).writeHTML(pagina, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, true);
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(pagina));

    // A folder that is not there: the writer's own box, once, titled with its routine.
    dialogos().clearShown();
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Ignore,
                            QStringLiteral("Generar"));
    // The folder named no does not exist in the temporary directory, so the file cannot be created
    // there.
    const QString perdida = carpeta.filePath(QStringLiteral("no/existe.htm"));
    clsCtrolConsCptesVtas(*sesion).writeHTML(perdida, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(perdida));
}

TEST_F(ControlCptesTest, AccountLevelsFollowTheSettingsOfTheMoment)
{
    // Stores the six digit counts, from chapter down to sub-account. Accounts are judged against
    // the running totals of these counts.
    auto niveles = [&](std::array<int, 6> d) {
        const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro", "Digitos_SubRubro",
                                "Digitos_Cuenta", "Digitos_SubCuenta"};
        for (int i = 0; i < 6; ++i)
            configura(QLatin1String(claves[i]), QString::number(d[std::size_t(i)]));
    };
    struct Caso {
        int largo;
        const char* color;
        int proxima, anterior;
    };
    auto comprueba = [&](const std::vector<Caso>& casos, const char* que) {
        for (const Caso& c : casos) {
            // Only the length decides the level, so any digit will do as filler.
            const QString cuenta(c.largo, u'1');
            // Both classes are checked through ControlDiferencias and must give the same answers.
            // They are built anew for each case, after niveles has stored the settings.
            for (const control_diferencias::ControlDiferencias& r :
                 {control_diferencias::ControlDiferencias(clsCtrolCptes(*sesion)),
                  control_diferencias::ControlDiferencias(clsCtrolConsCptesVtas(*sesion))}) {
                EXPECT_EQ(r.ObtenerColorNivel(cuenta), QLatin1String(c.color)) << que << " length " << c.largo;
                EXPECT_EQ(r.ObtenerProximaCuenta(cuenta), c.proxima) << que << " length " << c.largo;
                EXPECT_EQ(r.ObtenerAnteriorCuenta(cuenta), c.anterior) << que << " length " << c.largo;
            }
        }
    };
    // The levels end at 1, 2, 4, 6, 10 and 14 digits. Length 2 is a full second level: next 4,
    // previous 1. Length 3 lies inside the third, so next is 6 and previous 2. Length 14 has
    // nothing below it and stays at 14; length 15 is past the end and gives 14 both ways.
    niveles({1, 1, 2, 2, 4, 4});
    comprueba({{0, "#f9aba9", 1, 0}, {1, "#f9aba9", 2, 0}, {2, "#f0aaa8", 4, 1}, {3, "#f0bab7", 6, 2},
               {14, "#ffcac3", 14, 10}, {15, "#f0cac0", 14, 14}},
              "1,1,2,2,4,4");
    // The sixth level adds no digits, so the fifth and sixth both end at 10; length 10 is answered
    // as the fifth, with previous 8. Length 1, short of the first level, is expected to give the
    // second level's colour with next 6 and previous 2.
    niveles({2, 2, 2, 2, 2, 0});
    comprueba({{10, "#ffcac4", 10, 8}, {1, "#f0aaa8", 6, 2}}, "2,2,2,2,2,0");
    // With no digits configured, both neighbours are 0 whatever the length. An empty account keeps
    // the first colour, and a longer one gets the colour used past the last level.
    niveles({0, 0, 0, 0, 0, 0});
    comprueba({{0, "#f9aba9", 0, 0}, {3, "#f0cac0", 0, 0}}, "none");
}

} // namespace
