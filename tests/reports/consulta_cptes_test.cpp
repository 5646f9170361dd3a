// The stored-voucher query without its window: the statement each kind,
// condition, setting and search builds (exactly), each run on the embedded
// engine over the fixture's vouchers; the pending views; the rows and their
// pictures; the choice per kind of type; the sort order.

#include "consulta_fixture.h"

#include "reports/consulta_bonos.h"
#include "reports/consulta_cptes.h"

#include <QHash>
#include <map>

namespace {

using namespace consultas;

// One row of the statement table: the inputs the query form would supply, the exact text they must
// build and how many rows that text must read. The first test turns each row into a statement,
// compares it character by character and then runs it, so a change in spacing fails the case even
// where the engine would not mind.
struct CasoSentencia {
    const char* nombre;
    const char* tc;
    // Goes into the statement as given. The leading blank shows up in the expected text: " CUENTA
    // = '2001'" after "AND " becomes "AND  CUENTA = '2001'" with two blanks. A condition of blanks
    // alone must not leave an AND with nothing behind it, and third-party vouchers ignore the
    // condition altogether.
    const char* filtro;
    // Compared without regard to case: the Q2a row passes "si" and still expects the text that
    // reads V_RemitosPendientes directly.
    const char* remitoContado;   // "UsaRemitoContado"
    // Used twice by the test: as the answer given to the statement builder and as the setting
    // stored in the database, because the pending view depends on it as well.
    const char* entregaParcial;  // "EntregaParcialRemito"
    // Empty text adds no search, but a box of blanks does: it is trimmed and becomes LIKE '%%'. A
    // quote is doubled, so d'a is sent as '%d''a%'.
    const char* buscaNombre;
    // When both boxes are filled the number is used and the name dropped. Wildcards are put in
    // brackets so that they match themselves: 0_0[% is sent as 0[_]0[[][%].
    const char* buscaNumero;
    // Holds the complete statement, including double and trailing blanks, which are part of the
    // comparison.
    const char* sentencia;
    // Counts rows after reading, so it is tied to the fixture's vouchers: adding an invoice there
    // changes the 5 expected for every plain FC list. Q2d expects 0 because under partial
    // deliveries a note needs article lines to be pending, and the fixture stores none.
    int filas;
};

// The texts as the query must send them, spacing included.
const CasoSentencia CasosSentencia[] = {
    {"Q1 pending purchase delivery notes", "RM/PENDIENTES_COMPRAS", "", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes with(nolock) WHERE "
     "TC = 'RMC'  ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q1 with a condition", "rm/pendientes_compras", " CUENTA = '2001'", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes with(nolock) WHERE "
     "TC = 'RMC'  AND  CUENTA = '2001' ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q2a pending delivery notes of an account, cash delivery notes", "RM/PENDIENTES", " CUENTA = '1103010'", "si", "NO",
     "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS OBSERVACIONES FROM "
     "V_RemitosPendientes with(nolock) WHERE TC = 'RM'  AND  CUENTA = '1103010' ORDER BY IDCOMPROBANTE DESC",
     2},
    {"Q2b the same without cash delivery notes", "RM/PENDIENTES", " CUENTA = '1103010'", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, OBSERVACIONES,FechaHora_Grabacion  "
     "FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM' AND  CUENTA = '1103010'  AND FINALIZADA = 0 AND "
     "BLOQUEADA = 0 AND IDCOMPROBANTE IN (SELECT p.IDCOMPROBANTE FROM V_RemitosPendientes p WHERE p.TC = 'RM') "
     "ORDER BY IDCOMPROBANTE DESC",
     2},
    {"Q2c every pending delivery note", "RM/PENDIENTES", "", "SI", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM V_RemitosPendientes "
     "with(nolock) WHERE TC = 'RM' ORDER BY IDCOMPROBANTE DESC",
     2},
    {"Q2d partial deliveries read the vouchers", "RM/PENDIENTES", "  ", "SI", "SI", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,"
     "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM' AND FINALIZADA = 0 AND "
     "BLOQUEADA = 0 AND IDCOMPROBANTE IN (SELECT p.IDCOMPROBANTE FROM V_RemitosPendientes p WHERE p.TC = 'RM') "
     "ORDER BY IDCOMPROBANTE DESC",
     0},
    {"Q3 third parties ignore the search", "T3", " CUENTA = 'x'", "NO", "NO", "ALMACEN", "0001",
     "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO", 1},
    {"Q4a supplier credit entries of a supplier", "NCPE", " CUENTA = '2001'", "NO", "NO", "ALMACEN", "",
     "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCPE' AND  CUENTA = '2001' ORDER BY SUCURSAL, NUMERO, LETRA "
     "DESC ",
     2},
    {"Q4b their first rows only", "NDPR", "", "NO", "NO", "", "",
     "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NDPR' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC",
     0},
    {"Q5a supplier invoices of a supplier", "FCC", " CUENTA = '2001'", "NO", "NO", "", "",
     "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'FCC' AND  CUENTA = '2001' ORDER BY IDCOMPROBANTE DESC ", 1},
    {"Q5b plain purchase delivery notes", "RMC", "", "NO", "NO", "", "",
     "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'RMC' ORDER BY IDCOMPROBANTE DESC", 1},
    {"Q6 pending work orders", "OT/PENDIENTES", "", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, Importe,FechaHora_Grabacion,"
     "FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT' ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q7a work orders of an account", "OT", " CUENTA = '1103010'", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe,FechaHora_Grabacion,"
     "FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT' AND  CUENTA = '1103010' ORDER BY "
     "IDCOMPROBANTE DESC",
     1},
    {"Q7b every work order", "OT", "", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe FROM "
     "V_OT_Pendientes with(nolock) WHERE TC = 'OT'  ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q8a pending order notes of an account", "NP/PENDIENTES", " CUENTA = '1103010'", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe, FechaPreparacion, "
     "fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  "
     "WHERE TC = 'NP' AND  CUENTA = '1103010' AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q8b every pending order note", "NP/PENDIENTES", "", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe,FechaPreparacion,"
     "fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) "
     "WHERE TC = 'NP' AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q9a pending quotes of an account", "PR/PENDIENTES", " CUENTA = '1103010'", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios,Fechahora_grabacion,"
     "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR' AND APROBADO = 1 AND  CUENTA = '1103010' AND "
     "FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q9b every pending quote", "PR/PENDIENTES", "", "NO", "NO", "", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM V_PR_PENDIENTES "
     "with(nolock)  WHERE TC = 'PR' AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q10 purchase orders lose the word where", "OC", "WHERE CUENTA = '2001'", "NO", "NO", "", "",
     " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia FROM "
     "C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) AND  CUENTA = "
     "'2001' ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q10 a where inside a value stays", "OC", " NOMBRE <> 'Somewhere' ", "NO", "NO", "", "",
     " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia FROM "
     "C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) AND  NOMBRE <> "
     "'Somewhere'  ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q11 proformas with a blank condition", "FP/PENDIENTES", "   ", "NO", "NO", "alma", "",
     " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,"
     "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'FP'     AND NOMBRE LIKE '%alma%'   AND FINALIZADA = 0 "
     "ORDER BY IDCOMPROBANTE DESC",
     1},
    {"Q12 the transport run", "RM/TRANSPORTE", "", "NO", "NO", "ALMACEN", "",
     "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, dbo.V_MV_Stock.FECHA,"
     "dbo.V_MV_Stock.CUENTAPROVEEDOR  FROM         dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION ON "
     "dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND dbo.V_MV_Stock.TC = "
     "dbo.MV_APLICACION.Tco_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
     "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR "
     "dbo.MV_APLICACION.TC = N'TK')  GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,"
     "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC,dbo.V_MV_Stock.IDCOMPROBANTE,"
     "dbo.V_MV_Stock.IDCOMPLEMENTO",
     1},
    {"Q13a delivery notes of an account", "RM", " CUENTA = '1103010'", "SI", "NO", "", "",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND TC = 'RM' AND  CUENTA = '1103010' ORDER BY  "
     "IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ",
     3},
    {"Q13b advances list as invoices", "FC/ANTICIPOS", " CUENTA = '1103010'", "NO", "NO", "", "",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = 'FC' AND  CUENTA = '1103010' ORDER BY  IDCOMPROBANTE DESC, "
     "IDCOMPLEMENTO ASC  ",
     2},
    {"Q13c every delivery note", "RM", "", "NO", "NO", "", "",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = 'RM' ORDER BY "
     "IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
     3},
    {"Q13d every invoice", "FC", "", "NO", "NO", "", "",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC' ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC", 5},
    {"a name with a quote finds it", "FC", "", "NO", "NO", "d'a", "",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%d''a%'  ORDER BY IDCOMPROBANTE DESC, "
     "IDCOMPLEMENTO ASC",
     1},
    {"the number wins over the name", "FC", "", "NO", "NO", "ALMACEN", " 0002 ",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND IDCOMPROBANTE LIKE '%0002%'  ORDER BY IDCOMPROBANTE "
     "DESC, IDCOMPLEMENTO ASC",
     1},
    {"placeholders in any case search nothing", "FC", "", "NO", "NO", "BUSCAR POR NOMBRE...", "buscar por numero...",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC' ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC", 5},
    {"a typed wildcard is a plain character", "FC", "", "NO", "NO", "", "0_0[%",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND IDCOMPROBANTE LIKE '%0[_]0[[][%]%'  ORDER BY "
     "IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
     0},
    {"a box of blanks matches every named row", "FC", "", "NO", "NO", "   ", "",
     "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%%'  ORDER BY IDCOMPROBANTE DESC, "
     "IDCOMPLEMENTO ASC",
     5},
};

// Adds two helpers to the fixture's shop: one runs a finished statement, the other goes from the
// text of a kind to its rows, so that the tests below can speak of rows only.
class ConsultaCptesTest : public consultatest_reports::ConsultaFixture {
protected:
    // Reads every row of the statement into a vector, in the order the engine returns them. A
    // failed read is reported through EXPECT_TRUE, since ASSERT macros cannot be used in a
    // function that returns a value; the caller then still gets the rows read so far and should
    // check the size before indexing.
    std::vector<FilaConsulta> lee(const Modo& m, const QString& sentencia)
    {
        std::vector<FilaConsulta> filas;
        // The callback takes over each row by moving it and returns true every time, so it never
        // asks for the reading to end early.
        EXPECT_TRUE(LeeFilas(gDB(), m, sentencia, BusquedasEn(gDB()), [&](FilaConsulta&& f) {
            filas.push_back(std::move(f));
            return true;
        }));
        return filas;
    }
    // Runs the same steps as the query itself: decode the kind, turn the two search boxes into one
    // condition, build the statement, read it. Every setting is answered with NO, so a test that
    // depends on a setting has to build its statement itself, as the one on the operating date
    // does.
    std::vector<FilaConsulta> consulta(const char* tc, QString filtro = {}, const QString& nombre = {},
                                       const QString& numero = {})
    {
        const Modo m = DecodificaModo(QLatin1String(tc));
        return lee(m, SentenciaConsulta(m, filtro, CondicionBusqueda(nombre, numero),
                                        [](const QString&) { return QStringLiteral("NO"); }));
    }
};

// For each row of the table the statement is built, compared, and then run as built, not as
// expected. A text that matches the table but that the engine rejects, or that picks other
// vouchers, therefore fails too.
TEST_F(ConsultaCptesTest, EachKindBuildsItsStatementAndItRunsOverTheShop)
{
    for (const CasoSentencia& c : CasosSentencia) {
        // Adds the case's name to each failure inside the loop, which would otherwise show only
        // the shared source line.
        SCOPED_TRACE(c.nombre);
        const Modo m = DecodificaModo(QLatin1String(c.tc));
        // Records which settings the builder asks for. Pending purchase notes decode to RMC, not
        // RM, so they must leave this list empty although they are pending too.
        QStringList leidos;
        const LeeAjuste ajuste = [&](const QString& clave) {
            leidos << clave;
            // Any key other than UsaRemitoContado gets the partial-delivery answer, so a third
            // setting read by the builder would silently receive that value.
            return QLatin1String(clave == QStringLiteral("UsaRemitoContado") ? c.remitoContado : c.entregaParcial);
        };
        QString filtro = QString::fromUtf8(c.filtro);
        const QString s = SentenciaConsulta(m, filtro, CondicionBusqueda(QString::fromUtf8(c.buscaNombre),
                                                                         QString::fromUtf8(c.buscaNumero)),
                                            ajuste);
        EXPECT_EQ(s, QString::fromUtf8(c.sentencia));
        // The settings are read only for pending delivery notes.
        EXPECT_EQ(!leidos.isEmpty(), m.tc == QStringLiteral("RM") && m.pendientes) << leidos.join(u',').toStdString();
        // The lambda above reaches only the builder. The view V_RemitosPendientes takes the
        // setting from the database, so it is stored before each run; without this a case would
        // run under the value left by the case before it.
        configura(QStringLiteral("EntregaParcialRemito"), QLatin1String(c.entregaParcial));
        EXPECT_EQ(int(lee(m, s).size()), c.filas) << s.toStdString();
        // A failed statement must not go unnoticed behind a message box, so the run also has to
        // end without any dialog shown.
        EXPECT_TRUE(dialogos().shown().empty());
    }
}

// Covers the two steps that come before and after the statement: splitting the text of a kind into
// type and flags, and choosing the list's columns for that type.
TEST_F(ConsultaCptesTest, KindsDecodeToTheirTypeAndColumns)
{
    // Known kinds are recognised in any case but only as a whole: "np/pendientes" gives NP, while
    // "RM/PENDIENTES " with a trailing blank is handed back unchanged and without flags. A plain
    // type also keeps its case, so "pr" stays "pr" and later steps must compare it without regard
    // to case.
    const struct {
        const char* dado;
        const char* tc;
        // Differs from the type only for the transport run, whose vouchers are RM but whose list
        // has its own columns under RM-T.
        const char* columnas;
        // Having PENDIENTES in its text does not by itself make a kind pending: FP/PENDIENTES
        // decodes with the flag off.
        bool pendientes, transporte;
    } casos[] = {
        {"RM/PENDIENTES", "RM", "RM", true, false},          {"np/pendientes", "NP", "NP", true, false},
        {"OT/PENDIENTES", "OT", "OT", true, false},          {"RM/PENDIENTES_COMPRAS", "RMC", "RMC", true, false},
        {"PR/PENDIENTES", "PR", "PR", true, false},          {"FC/ANTICIPOS", "FC", "FC", false, false},
        {"RM/TRANSPORTE", "RM", "RM-T", false, true},        {"FP/PENDIENTES", "FP", "FP", false, false},
        {"pr", "pr", "pr", false, false},                    {"RM/PENDIENTES ", "RM/PENDIENTES ", "RM/PENDIENTES ", false, false},
    };
    for (const auto& c : casos) {
        const Modo m = DecodificaModo(QLatin1String(c.dado));
        EXPECT_EQ(m.tc, QLatin1String(c.tc)) << c.dado;
        EXPECT_EQ(m.tcColumnas, QLatin1String(c.columnas)) << c.dado;
        EXPECT_EQ(m.pendientes, c.pendientes) << c.dado;
        EXPECT_EQ(m.transporte, c.transporte) << c.dado;
    }
    // Flattens the columns into one string so that titles, order and sizes are compared at once: a
    // title FECHA with equis 20 becomes FECHA20.
    const auto titulos = [](const QString& tc) {
        QStringList t;
        for (const auto& c : Encolumnar(tc))
            t << c.titulo + QString::number(c.equis);
        return t.join(u',');
    };
    EXPECT_EQ(titulos(QStringLiteral("RM-T")), QStringLiteral("ID5,COMPROBANTE15,COMPLEMENTO6,FECHA20,CUENTA13"));
    // Lower-case "nc" and "pr" must still find their own columns, because decoding leaves a plain
    // type in the case it was given.
    EXPECT_EQ(titulos(QStringLiteral("nc")), QStringLiteral("FECHA20,COMPROBANTE15,ID5,NOMBRE21,Referencia15,IMPORTE10"));
    EXPECT_EQ(titulos(QStringLiteral("NDPR")),
              QStringLiteral("FECHA13,COMPROBANTE15,PROVEEDOR15,NOMBRE21,CONCEPTO21,IMPORTE10"));
    EXPECT_EQ(titulos(QStringLiteral("pr")), QStringLiteral("FECHA13,COMPROBANTE15,NOMBRE21,ID5,Referencia21,IMPORTE10"));
    EXPECT_EQ(titulos(QStringLiteral("T3")), QStringLiteral("Nº Int.7,FECHA13,COMPROBANTE15,ID4,FH Envio10,FH Recep10"));
    EXPECT_EQ(titulos(QStringLiteral("OC")),
              QStringLiteral("FECHA13,PROVEEDOR13,COMPROBANTE17,IMPORTE9,COMENTARIOS15,Inf. Recepción15"));
    // A type nobody knows still gets a full set of six columns, so the list is never left without
    // a header.
    EXPECT_EQ(titulos(QStringLiteral("XX")),
              QStringLiteral("FECHA13,COMPROBANTE15,CUENTA15,NOMBRE21,CONCEPTO21,IMPORTE10"));
}

// The lookup trims the name and ignores case. Unknown and empty names both give 8, so a row always
// has a picture to show. The numbers are the ones the row tests expect in imagen, so moving a
// label in the list changes those as well.
TEST_F(ConsultaCptesTest, PicturesAreFoundByNameWithTheGenericOneForAnyOther)
{
    const QStringList& e = EtiquetasImagenes();
    EXPECT_EQ(ObtieneIndiceImagen(e, QStringLiteral("pr")), 1);
    EXPECT_EQ(ObtieneIndiceImagen(e, QStringLiteral("  anulado ")), 2);
    EXPECT_EQ(ObtieneIndiceImagen(e, QStringLiteral("OCG")), 11);
    EXPECT_EQ(ObtieneIndiceImagen(e, QStringLiteral("ZZ")), 8);
    EXPECT_EQ(ObtieneIndiceImagen(e, QString()), 8);
    // The voucher-list labels and the bonus labels are separate lists; the index holds only for
    // the list it was looked up in.
    EXPECT_EQ(ObtieneIndiceImagen(EtiquetasImagenesBonos(), QStringLiteral("bono")), 12);
}

// The general rows: the recording time, else the date; the complement and the
// notes only for the types that show them; voided before approved.
TEST_F(ConsultaCptesTest, InvoiceRowsShowRecordingTimeOrDateAndTheirPictures)
{
    // No condition and no search, so all five invoices come back. They are ordered by descending
    // number: index 4 is 00000001, index 3 is 00000002 and index 2 is 00000003.
    const auto filas = consulta("FC");
    ASSERT_EQ(filas.size(), 5u);
    const FilaConsulta& uno = filas[4];   // newest number first
    // Only this invoice has a recording time, and it is shown in full with its hour. The others
    // fall back to the date.
    EXPECT_EQ(uno.texto, QStringLiteral("10/03/2026 10:11:12"));
    EXPECT_EQ(uno.subitems, (QStringList{QStringLiteral("000100000001A"), QStringLiteral("0"), QStringLiteral("ALMACEN SUR"),
                                         QStringLiteral("obs"), QStringLiteral("121.5")}));
    EXPECT_EQ(uno.imagen, 4);
    // Stored without a recording time, so its date 11/03/2026 is shown instead, with a two-digit
    // year.
    EXPECT_EQ(filas[3].texto, QStringLiteral("11/03/26"));
    EXPECT_EQ(filas[3].imagen, 3);   // approved
    EXPECT_EQ(filas[2].imagen, 2);   // voided
    // The name was stored through SQL quoting and must come back with its single quote.
    EXPECT_EQ(filas[2].subitems.at(2), QStringLiteral("D'ANGELO"));

    const auto remitos = consulta("RM");
    // Stops the test here on an empty list, since the next lines index the first row.
    ASSERT_FALSE(remitos.empty());
    // The stored complement is 0, as for the invoices above, yet the column must be empty rather
    // than show 0.
    EXPECT_EQ(remitos[0].subitems.at(1), QString());               // no complement for delivery notes
    EXPECT_EQ(remitos[0].subitems.at(3), QStringLiteral("obs"));   // their notes shown
    EXPECT_EQ(remitos[0].imagen, 8);
}

// Each block checks a type whose row is filled differently from the general one. The sizes are
// asserted first because the rows are then indexed.
TEST_F(ConsultaCptesTest, RowGroupsFillTheirColumns)
{
    const auto pr = consulta("PR/PENDIENTES");
    ASSERT_EQ(pr.size(), 1u);
    EXPECT_EQ(pr[0].subitems, (QStringList{QStringLiteral("000100000030X"), QStringLiteral("ALMACEN SUR"), QString(),
                                           QStringLiteral("ver stock"), QStringLiteral("121.5")}));
    // The quote is stored as approved, which the pending query demands, yet it keeps its own
    // picture 1 instead of the approved picture 3.
    EXPECT_EQ(pr[0].imagen, 1);

    // This order note is stored with APROBADO 0; the approved picture comes from its preparation
    // date, which the fixture sets afterwards.
    const auto np = consulta("NP/PENDIENTES");
    ASSERT_EQ(np.size(), 1u);
    EXPECT_EQ(np[0].imagen, 3);   // prepared: approved picture

    // The fixture has two orders; the condition ANULADA = 0 in the statement drops 000200000004X.
    const auto oc = consulta("OC");   // the voided order is not offered
    ASSERT_EQ(oc.size(), 1u);
    EXPECT_EQ(oc[0].imagen, 11);   // guarantee
    // Account and name share one column here, joined by a blank.
    EXPECT_EQ(oc[0].subitems.at(0), QStringLiteral("2001 FERRETERIA NORTE"));
    EXPECT_EQ(oc[0].subitems.at(1), QStringLiteral("000200000003X"));

    // The voucher has two accounting entries. Without a condition the statement asks for SECUENCIA
    // = 1 and lists it once, whereas the supplier's own list in the table (Q4a) shows both
    // entries.
    const auto ncpe = consulta("NCPE");
    ASSERT_EQ(ncpe.size(), 1u);
    EXPECT_EQ(ncpe[0].texto, QStringLiteral("13/03/26"));
    EXPECT_EQ(ncpe[0].subitems.mid(0, 2), (QStringList{QStringLiteral("000200000009A"), QStringLiteral("2001")}));
    EXPECT_EQ(ncpe[0].subitems.at(3), QStringLiteral("DEVOLUCION"));

    // The third party's row leads with the internal number, 7, and the date moves into the first
    // subitem, so the voucher number is found at index 1.
    const auto t3 = consulta("T3");
    ASSERT_EQ(t3.size(), 1u);
    EXPECT_EQ(t3[0].texto, QStringLiteral("7"));
    EXPECT_EQ(t3[0].subitems.at(1), QStringLiteral("000300000001A"));
    EXPECT_EQ(t3[0].imagen, 0);

    // The two stock lines of note 000100000011R share date, complement and account, so the GROUP
    // BY folds them into one row. The note is listed only because an FC is applied to it.
    const auto tte = consulta("RM/TRANSPORTE");
    ASSERT_EQ(tte.size(), 1u);
    EXPECT_EQ(tte[0].texto, QString());
    // With the main text left empty, the voucher number is the first subitem, followed by
    // complement, date and account.
    EXPECT_EQ(tte[0].subitems, (QStringList{QStringLiteral("000100000011R"), QStringLiteral("0"),
                                            QStringLiteral("14/03/26"), QStringLiteral("1103010")}));
}

// Checks the view directly, without the query on top, in both ways it can judge a note: by whether
// a live voucher took it up, or by the quantities still left.
TEST_F(ConsultaCptesTest, ADelivererNoteStaysPendingUntilALiveVoucherTakesItUp)
{
    // Set explicitly so that the result does not lean on the value the session starts with. Note
    // 10 was never billed and note 12 only by a voided invoice, so both are pending; note 11 was
    // billed by the live invoice 00000004.
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("NO"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes ORDER BY IDCOMPROBANTE")),
              (QStringList{QStringLiteral("000100000010R"), QStringLiteral("000100000012R")}));
    // Under partial deliveries a note stays pending while an article has quantity left.
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
    // Gives note 11 five units of one article. Notes 10 and 12 have no article lines and therefore
    // drop out of the list under this setting.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad) VALUES "
                           "('RM', '000100000011R', 0, '70001', 5)"));
    // Names note 11 as the origin of the invoice before the invoice gets its article line, so that
    // its quantity can be counted against the note.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TCOrigen = 'RM', ComprobanteOrigen = '000100000011R' WHERE TC = 'FC' "
                           "AND IdComprobante = '000100000004A'"));
    // The invoice takes 2 of the 5 units, which leaves 3, so the note is still pending.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad) VALUES "
                           "('FC', '000100000004A', 0, '70001', 2)"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes")),
              QStringList{QStringLiteral("000100000011R")});
    // Touches only the invoice's line; the note keeps its 5 units. With 5 delivered of 5 nothing
    // is left and the list becomes empty.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET Cantidad = 5 WHERE TC = 'FC'"));
    EXPECT_TRUE(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes")).isEmpty());
}

// The pending delivery-note list offers no note dated after the operating
// date (no voucher of that date may bill it), on every road of the statement;
// a note of the operating date itself is offered whatever its time of day.
TEST_F(ConsultaCptesTest, PendingDeliveryNotesDatedAfterTheOperatingDateAreNotOffered)
{
    // Moves note 10 one day past the date used below, while note 12 stays on that day but late in
    // the afternoon. Comparing against midnight of 11/03 would wrongly lose note 12.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Fecha = '12/03/2026' WHERE TC = 'RM' AND IdComprobante = '000100000010R'"));
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Fecha = '11/03/2026 18:30:00' WHERE TC = 'RM' AND IdComprobante = '000100000012R'"));
    // Crosses the two inputs that change the statement's shape, an account condition and the
    // cash-note setting. Partial deliveries stay at NO throughout: the fixture has no article
    // lines, so under SI the list would be empty and the first check would fail.
    const struct {
        const char* filtro;
        const char* remitoContado;
        const char* entregaParcial;
    } caminos[] = {{" CUENTA = '1103010'", "SI", "NO"}, {" CUENTA = '1103010'", "NO", "NO"}, {"", "SI", "NO"},
                   {"", "NO", "NO"}};
    for (const auto& c : caminos) {
        SCOPED_TRACE(std::string(c.filtro) + " " + c.remitoContado + " " + c.entregaParcial);
        configura(QStringLiteral("EntregaParcialRemito"), QLatin1String(c.entregaParcial));
        const auto ajuste = [&](const QString& clave) {
            return QLatin1String(clave == QStringLiteral("UsaRemitoContado") ? c.remitoContado : c.entregaParcial);
        };
        // Builds and runs the list for one operating date and returns it as a single string. Text
        // and subitems are joined so that a voucher number is found whichever column it lands in.
        const auto lista = [&](const QString& fecha) {
            Modo m = DecodificaModo(QStringLiteral("RM/PENDIENTES"));
            // Decoding knows nothing of the date, so it is set on the mode afterwards and before
            // the statement is built.
            m.fechaOperativa = fecha;
            QString filtro = QLatin1String(c.filtro);
            QStringList r;
            for (const FilaConsulta& f : lee(m, SentenciaConsulta(m, filtro, QString(), ajuste)))
                r << (f.texto + f.subitems.join(u' '));
            return r.join(u',');
        };
        // An empty operating date sets no limit. This also proves that both notes are pending
        // here, so a note absent further down is absent because of its date.
        const QString todas = lista(QString());
        EXPECT_TRUE(todas.contains(QStringLiteral("000100000010R")) && todas.contains(QStringLiteral("000100000012R")))
            << todas.toStdString();
        const QString hasta11 = lista(QStringLiteral("11/03/2026"));
        EXPECT_FALSE(hasta11.contains(QStringLiteral("000100000010R"))) << hasta11.toStdString();
        EXPECT_TRUE(hasta11.contains(QStringLiteral("000100000012R"))) << hasta11.toStdString();
        // On 12/03 both notes qualify. The whole string is compared, so the limit may not alter
        // the order or the contents of the rows either.
        EXPECT_EQ(lista(QStringLiteral("12/03/2026")), todas);
    }
}

// A row of fields held in memory, so that ArmaFila can be tested with combinations of values no
// statement would return.
class CamposFijos : public CamposFila {
public:
    // Keys must be stored in lower case, because the lookup lowers the name it is asked for; a key
    // with a capital would never be found.
    std::map<QString, platform::Variant> v;
    // A field that was not set reads as null, as an empty database column would, so a test names
    // only the fields it cares about.
    platform::Variant valor(const QString& c) const override
    {
        const auto it = v.find(c.toLower());
        return it == v.end() ? platform::Variant::null() : it->second;
    }
};

// The statement for orders leaves out voided ones, so the voided picture can only be checked on a
// row built by hand. The same fields are changed step by step, and each check relies on the values
// set before it.
TEST(ConsultaCptesFilas, OrdersTakeTheGuaranteePictureThenTheVoidedOne)
{
    Modo m = DecodificaModo(QStringLiteral("OC"));
    CamposFijos c;
    c.v[QStringLiteral("garantia")] = platform::Variant(QStringLiteral("1"));
    EXPECT_EQ(ArmaFila(m, c, {}).imagen, 11);
    c.v[QStringLiteral("anulada")] = platform::Variant(true);
    // The guarantee is still set at this point, so this shows that voided takes precedence over
    // it.
    EXPECT_EQ(ArmaFila(m, c, {}).imagen, 2);
    // The text "no" does not count as a guarantee. With the voided mark cleared as well, the order
    // falls back to its plain picture, 10.
    c.v[QStringLiteral("garantia")] = platform::Variant(QStringLiteral("no"));
    c.v[QStringLiteral("anulada")] = platform::Variant::null();
    EXPECT_EQ(ArmaFila(m, c, {}).imagen, 10);
}

// Checks which column of the chosen row becomes the voucher number, the complement or the supplier
// for each type. Every cell holds a different letter, so a wrong row or column shows at once in
// the result.
TEST(ConsultaCptesEleccion, EachKindOfTypeHandsBackItsColumns)
{
    const auto fila = [](const char* t, QStringList s, bool tick = false) {
        return FilaElegible{QLatin1String(t), std::move(s), tick};
    };
    // The second and fourth rows are ticked. Only orders look at the ticks; the other types in the
    // table follow the selected index alone.
    const std::vector<FilaElegible> filas{
        fila("f1", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
        fila("f2", {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}, true),
        fila("f3", {QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i")}),
        fila("f4", {QStringLiteral("j"), QStringLiteral("k"), QStringLiteral("l")}, true),
    };
    // For OC the ticked rows win over the selected one: index 0 is selected, yet the result joins
    // the second subitems of f2 and f4 as "e,k". T3 returns the row's main text, "f3", where the
    // others return a subitem. With index -1 nothing is chosen, even for OC with ticked rows.
    const struct {
        const char* tc;
        int sel;
        const char* nro;
        const char* complemento;   // "-" untouched
        const char* proveedor;
    } casos[] = {
        {"FC", 0, "a", "b", "-"},   {"rm", 2, "g", "h", "-"},  {"NCPE", 0, "a", "-", "b"}, {"pr", 2, "g", "0", "-"},
        {"T3", 2, "f3", "0", "-"},  {"OC", 0, "e,k", "0", "-"}, {"XX", 2, "g", "-", "-"},   {"FC", -1, "", "-", "-"},
        {"OC", -1, "", "-", "-"},
    };
    for (const auto& c : casos) {
        const Eleccion e = EligeComprobante(QLatin1String(c.tc), filas, c.sel);
        EXPECT_EQ(e.NroComprobante, QLatin1String(c.nro)) << c.tc << c.sel;
        // An empty optional means the choice leaves that value alone, which differs from handing
        // back "0"; value_or with "-" keeps the two apart in the table.
        EXPECT_EQ(e.IdComplemento.value_or(QStringLiteral("-")), QLatin1String(c.complemento)) << c.tc;
        EXPECT_EQ(e.Proveedor.value_or(QStringLiteral("-")), QLatin1String(c.proveedor)) << c.tc;
    }
    // Nothing ticked: the selected order.
    std::vector<FilaElegible> sinTildes = filas;
    for (auto& f : sinTildes)
        f.tildada = false;
    // Row 2 is f3, and orders take their second subitem, so the result is "h".
    EXPECT_EQ(EligeComprobante(QStringLiteral("OC"), sinTildes, 2).NroComprobante, QStringLiteral("h"));
}

// The unsorted state exists only before the first click. From then on the order alternates, so the
// third click gives ascending again and never returns to unsorted.
TEST(ConsultaCptesOrden, EveryHeaderClickReversesTheOrder)
{
    Orden o = Orden::SinOrden;
    o = SiguienteOrden(o);
    EXPECT_EQ(o, Orden::Ascendente);
    o = SiguienteOrden(o);
    EXPECT_EQ(o, Orden::Descendente);
    o = SiguienteOrden(o);
    EXPECT_EQ(o, Orden::Ascendente);
}

// The condition is placed behind an AND, where a leading WHERE would break the statement, so the
// word is removed in any case and at any position.
TEST(ConsultaCptesWhere, OnlyTheWordWhereOutsideValuesGoes)
{
    // Only the word itself goes and the blanks around it stay, so "and Where nombre" becomes "and
    // nombre" with two blanks.
    EXPECT_EQ(QuitaPalabraWhere(QStringLiteral("WHERE cuenta = 'x' and Where nombre = 'Somewhere'")),
              QStringLiteral(" cuenta = 'x' and  nombre = 'Somewhere'"));
    // Neither the quoted 'where' nor the longer word somewhere may be touched: the first is a
    // value, the second another name.
    EXPECT_EQ(QuitaPalabraWhere(QStringLiteral("nombre = 'where' or somewhere = 1")),
              QStringLiteral("nombre = 'where' or somewhere = 1"));
}

} // namespace
