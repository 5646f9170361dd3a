// The other-concept loads on the demo shop: the customer's coupon books and
// mutual-insurer claims billed once and marked by the save in its own
// transaction, a supplier's pending credit note copied into an invoice issued
// on the supplier's behalf, and that invoice's consignment commission.

#include "sales/venta/edicion_venta.h"
#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "support/ventana_consulta_muda.h"
#include "sales/loading/carga_pendiente.h"
#include "sales/save/grabacion_venta.h"
#include "sales/save/venta_impresa.h"
#include "support/test_database.h"
#include "common/columnas_grillas.h"
#include "voucher/consultas_comprobantes.h"

#include <QDir>
#include <QStringList>

namespace {

using platform::Currency;
using ventatest::VentaPorLaPuerta;
using testsupport::contains;
namespace mr = platform::ui::mr;
namespace O = ColOtros;

// The coupon query as the cashier uses it: it notes what it was asked for and
// ticks the books the test names.
class BonosGuionados : public DialogoConsultaBonos {
public:
    // `pedidos` belongs to the test and must outlive the dialog, which the sale creates and drops
    // on its own.
    BonosGuionados(QString elegidos, std::vector<QString>* pedidos) : elegidos_(std::move(elegidos)), pedidos_(pedidos) {}
    void MostrarModal() override
    {
        // The note reads account, coupon type and 1 or 0 for pending books only. It is written
        // before the answer, so the test sees the question even when no book is chosen.
        pedidos_->push_back(IN_Cuenta + u'|' + IN_idTipoBONO + u'|' + (IN_SoloChequerasPendientes ? u'1' : u'0'));
        // The chosen books travel as one text separated by commas, such as 1,2.
        OUT_NroComprobante = elegidos_;
    }

private:
    QString elegidos_;
    std::vector<QString>* pedidos_;
};

// The lookup's multiple choice: notes its statement and ticks the ids named.
class ListaDeMutuales : public testsupport::VentanaConsultaMuda {
public:
    // `vistas` is not owned. It gathers the notes of successive lists, since each opening builds a
    // new object.
    ListaDeMutuales(QStringList marcadas, QStringList* vistas) : marcadas_(std::move(marcadas)), vistas_(vistas) {}
    void Cargar() override
    {
        // Fresh lists on each load, so ticks from an earlier opening cannot remain and
        // MostrarModal() has a list to append to.
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
    }
    void MostrarModal() override
    {
        Cargar();
        // Lists without a statement are left before the note is taken, so they do not count in the
        // test's record. A null Valores is how the list says that nothing was chosen.
        if (sql.isEmpty()) {
            // Another pick list (an option menu): the cashier closes it.
            Valores = nullptr;
            return;
        }
        // The check-box state is put at the end of the statement, so a test can check it with
        // endsWith and search the filter in the same text.
        vistas_->append(sql + QStringLiteral(" |checks=") + (CheckBoxes ? u'1' : u'0'));
        if (marcadas_.isEmpty())
            Valores = nullptr;
        else
            Valores->append(marcadas_);
    }
private:
    QStringList marcadas_;
    QStringList* vistas_;
};

// The voucher query answering with one key.
class NotaGuionada : public DialogoConsultaComprobantes {
public:
    // `clave` is the 13-character key the query will answer with; `pedidos` stays with the test.
    NotaGuionada(QString clave, QStringList* pedidos) : clave_(std::move(clave)), pedidos_(pedidos) {}
    void MostrarModal() override
    {
        // Type and filter are noted as the sale set them, which lets a test check what was on
        // offer although the answer is fixed.
        pedidos_->append(TC + u'|' + filtro);
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
    QStringList* pedidos_;
};

// The sale asks factories for its dialogs, and these helpers install factories whose dialogs
// answer by script and write down what they were asked. A factory has to be in place before the
// load that opens its dialog. Tests then read the grid for the lines, and the database for what
// the save marked.
class OtrosConceptosCarga : public VentaPorLaPuerta {
protected:
    // Opens an invoice with a customer and makes the coupon query answer with `bonos`. It stops
    // before the point of sale, because setting that field is what brings up the offer of pending
    // books.
    std::unique_ptr<ventas::Venta> factura(const QString& cliente, const QString& bonos = {})
    {
        auto v = abreVenta();
        // `bonos` is captured by value because the factory is used after this function has
        // returned; the record is a fixture member and can be reached through this.
        consultaBonos = [this, bonos]() -> std::unique_ptr<DialogoConsultaBonos> {
            return std::make_unique<BonosGuionados>(bonos, &pedidosBonos);
        };
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        EXPECT_TRUE(v->ponCliente(cliente)) << vistos();
        return v;
    }
    void tilda(const QStringList& ids)
    {
        // Replaces the session's list factory, so it covers the lists opened from here on, option
        // menus included. The ids are copied into the lambda, and each opening gets its own
        // dialog.
        sesion->objeto<FabricaVentanasConsulta>().Lista = [this, ids]() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<ListaDeMutuales>(ids, &listas);
        };
    }
    // Gives the grid rows as text, by default description and net amount. Tests name further
    // columns to see the account, the line type and the id that the save works from.
    static QStringList otros(ventas::Venta& v, std::initializer_list<int> columnas = {O::Detalle, O::ImporteSinIva})
    {
        QStringList r;
        // The rows as the grid lays them out: a description wrapped over
        // rows, a text row's amount cells left empty.
        const platform::FlexGridModel& g = ventatest::ReglasDeLaVenta(v).MSFlexGrid3;
        // Row 0 is the heading. Rows without a description are skipped, so unused rows of the grid
        // do not show up in the comparison.
        for (int i = 1; i < g.Rows(); ++i) {
            if (g.TextMatrix(i, O::Detalle).isEmpty())
                continue;
            QStringList celdas;
            for (int c : columnas)
                celdas << g.TextMatrix(i, c);
            r << celdas.join(u'|');
        }
        return r;
    }
    QStringList filas(const QString& sql)
    {
        platform::db::Recordset rs;
        // A named copy, because the statement is handed over as a variable and the parameter is
        // const.
        QString s = sql;
        gDB().AbrirRecordset(s, rs);
        QStringList r;
        // The state is asked first, so a recordset that did not open ends the loop before Eof is
        // called on it. The result is then an empty list, the same as for no rows.
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i)
                c << rs.Fields(i).Value().toText();
            r << c.join(u'|');
        }
        return r;
    }
    // The path of the database file the sale works on, for the statements that sqliteDirecto runs
    // beside the sale's own connection.
    QString archivo() const { return QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")); }
    // Pays the whole total in cash and saves. The total is read at this moment, so the lines must
    // already be loaded; a refused payment gives false without trying the save.
    bool graba(ventas::Venta& v)
    {
        if (!v.agregaPago(ventas::PagoVenta::Efectivo(v.totales().total)))
            return false;
        return v.graba().hecho();
    }

    // The invoice issued on a supplier's behalf, chosen by its caption.
    static bool cuentaYOrden(ventas::Venta& v)
    {
        // The entry is found by the start of its caption and chosen by its position, so the test
        // does not depend on the order of the types. If it is not on offer the answer is false.
        const QStringList& tipos = v.entradasTipo();
        for (int i = 0; i < tipos.size(); ++i)
            if (tipos.at(i).startsWith(QLatin1String("Factura por Cuenta y Orden")))
                return ventas::EdicionVenta(v).eligeEntradaTipo(i).hecho();
        return false;
    }

    // Filled by the scripted dialogs through pointers. They are members so that they live as long
    // as the factories that refer to them.
    std::vector<QString> pedidosBonos;
    QStringList listas;
};

TEST(ImporteSinIvaIncluido, DividesByTheRateAndTheSurchargeForConditionsTwoAndSix)
{
    // The expected amounts are raw Currency values in ten-thousandths. For condition 1, 121 / 1.21
    // = 100, raw 1000000. For conditions 2 and 6 the surcharge joins the divisor: 121 / 1.315 =
    // 92.0152, raw 920152. With both rates at zero the divisor is 1 and the amount stays 121.
    // Blanks around the condition make no difference.
    struct Caso {
        double total, piva, rec;
        const char* condicion;
        qint64 esperado;   // ten-thousandths
    } casos[] = {
        {121, 21, 10.5, "1", 1000000},  {121, 21, 10.5, " 1 ", 1000000}, {121, 21, 10.5, "2", 920152},
        {121, 21, 10.5, "6", 920152},   {121, 0, 0, "1", 1210000},       {121, 0, 0, "2", 1210000},
        {242, 21, 10.5, "4", 2000000},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ventas::ImporteSinIvaIncluido(Currency::fromDouble(c.total), c.piva, c.rec, QLatin1String(c.condicion)),
                  Currency::fromRaw(c.esperado))
            << c.total << " " << c.condicion;
}

TEST_F(OtrosConceptosCarga, CompanyOfConditionFiveOrSevenChargesNoVat)
{
    for (std::int16_t condicion : {5, 7}) {
        sesion->configuracion().gCondIvaEmpresa = condicion;
        // Started at -1 so that a zero proves the call wrote it and did not just leave the
        // variables alone.
        double piva = -1, rec = -1;
        ventas::TasasIvaVentas(*sesion, piva, rec);
        EXPECT_EQ(piva, 0);
        EXPECT_EQ(rec, 0);
    }
    // The counter-check: with condition 1 the same call gives 21, so the zeros above come from the
    // condition and not from missing rates.
    sesion->configuracion().gCondIvaEmpresa = 1;
    double piva = 0, rec = 0;
    ventas::TasasIvaVentas(*sesion, piva, rec);
    EXPECT_EQ(piva, 21);
}

TEST_F(OtrosConceptosCarga, CouponBooksOfferedAfterThePointOfSaleBilledOnceAndMarkedBySave)
{
    // Queued before the sale is opened; the question comes up when the point of sale is set, and
    // Yes leads on to the coupon query.
    dialogos().expectMsgBox(contains(QStringLiteral("Tiene bonos pendientes de facturar.")), mr::Yes,
                            QStringLiteral("Atención"));
    auto v = factura(QStringLiteral("1103010"), QStringLiteral("1,2"));
    // The field receives the value it already has; setting it is enough to bring up the offer.
    ASSERT_TRUE(v->ponCampo(QStringLiteral("SUCURSAL"), v->campo(QStringLiteral("SUCURSAL")))) << vistos();
    // One query, for this customer, type 1 with its leading blanks, and pending books only.
    ASSERT_EQ(pedidosBonos, std::vector<QString>{QStringLiteral("1103010|   1|1")});
    // Book 1 has coupons 1 to 10, so 10 x 12.1 = 121 and, without 21% VAT, 100. Book 2 has 11 to
    // 30, so 20 x 12.1 = 242 and 200. The last two columns hold the type and number by which the
    // save finds the book to mark.
    EXPECT_EQ(otros(*v, {O::Detalle, O::ImporteSinIva, O::Importe, O::Cuenta, O::TipoLinea, O::IdBono}),
              (QStringList{QStringLiteral("Por emision Bonos Nro 1 Hasta 10 Fecha: 01/12/2026 $ 12,1 c/u|100,00|121,00|4101003|   1|1"),
                           QStringLiteral("Por emision Bonos Nro 11 Hasta 30 Fecha: 02/12/2026 $ 12,1 c/u|200,00|242,00|4101003|   1|2")}));
    EXPECT_EQ(ventas::EdicionVenta(*v).solapaActual(), 2);

    ASSERT_TRUE(ventas::EdicionVenta(*v).numera(false)) << vistos();
    ASSERT_TRUE(graba(*v)) << vistos();
    const QString clave = v->ultimoComprobante();
    // Ordered by sequence, so the stored rows must also keep the order of the grid.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdTipoBono, IdBono FROM V_MV_CPTE_OBSERV WHERE IdComprobante = '") + clave
                    + QStringLiteral("' ORDER BY secuencia")),
              (QStringList{QStringLiteral("   1|1"), QStringLiteral("   1|2")}));
    // Books from 7401 are the demo's received coupons, credited by their own notes.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO, TC, IDCOMPROBANTE FROM V_MV_BONOS WHERE IDBONO < 7400 ORDER BY IDBONO")),
              (QStringList{QStringLiteral("1|FC|") + clave, QStringLiteral("2|FC|") + clave}));

    // The next invoice for the customer has nothing left to offer.
    auto siguiente = factura(QStringLiteral("1103010"));
    // Setting the point of sale again would ask about pending books if one were left. Both are
    // marked now, so no second question is queued.
    ASSERT_TRUE(siguiente->ponCampo(QStringLiteral("SUCURSAL"), siguiente->campo(QStringLiteral("SUCURSAL"))))
        << vistos();
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(OtrosConceptosCarga, ABookAnotherVoucherTookMeanwhileStopsTheSaveNamingIt)
{
    auto v = factura(QStringLiteral("1103010"), QStringLiteral("1,2"));
    // Load 5 is called directly, so the question about pending books does not come up and none is
    // queued.
    ASSERT_TRUE(v->cargaPendiente(5)) << vistos();
    ASSERT_EQ(otros(*v).size(), 2);
    // Changes the book after it was loaded, outside the sale's connection, as another till would.
    // sqliteDirecto answers with an error text, so an empty one means the update ran.
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo(), QStringLiteral("UPDATE V_MV_BONOS SET TC = 'FC', IDCOMPROBANTE = "
                                                                 "'000900000001A' WHERE IDBONO = 2")),
              QString());
    dialogos().expectMsgBox(contains(QStringLiteral("Otro comprobante ya facturó el bono: 2")), mr::OK);
    EXPECT_FALSE(graba(*v));
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    // Book 1 was still free and yet stays unmarked: one book that is taken undoes the marks of the
    // whole save.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO, TC, IDCOMPROBANTE FROM V_MV_BONOS WHERE IDBONO < 7400 ORDER BY IDBONO")),
              (QStringList{QStringLiteral("1||"), QStringLiteral("2|FC|000900000001A")}));
    // The voucher goes with the marks: no invoice of this customer remains.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA = '1103010'")),
              QStringList{QStringLiteral("0")});
}

TEST_F(OtrosConceptosCarga, ClaimsTickedBecomeLinesOnTheInsurerAccountAndTheSaveMarksThem)
{
    // The ids are ticked in advance; the list that uses them is opened by load 6.
    tilda({QStringLiteral("7"), QStringLiteral("9")});
    auto v = factura(QStringLiteral("1103010"));
    ASSERT_TRUE(v->cargaPendiente(6)) << vistos();
    ASSERT_EQ(listas.size(), 1) << listas.join(u'\n').toStdString();
    EXPECT_TRUE(listas[0].endsWith(QStringLiteral("|checks=1"))) << listas[0].toStdString();
    // The list offers claims of this customer that carry no invoice yet, the same condition that
    // the marking statement repeats at the save.
    EXPECT_TRUE(listas[0].contains(QStringLiteral("(FACTURA IS NULL OR FACTURA='') AND CUENTA='1103010'")))
        << listas[0].toStdString();
    // The lines go to the insurer's account 1102001 and not to a sales account. The claim's id
    // travels in the column that holds the book number for coupons, and the type Mutual tells the
    // two apart.
    EXPECT_EQ(otros(*v, {O::Detalle, O::ImporteSinIva, O::Importe, O::Cuenta, O::TipoLinea, O::IdBono}),
              (QStringList{QStringLiteral("(1102001)   12 ORDEN 4411 MARZO|100|121,00|1102001|Mutual|7"),
                           QStringLiteral("(1102001)   14 ORDEN 4412 MARZO|100|121,00|1102001|Mutual|9")}));
    ASSERT_TRUE(graba(*v)) << vistos();
    const QString clave = v->ultimoComprobante();
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, FACTURA FROM V_MV_MUTUALES ORDER BY ID")),
              (QStringList{QStringLiteral("7|") + clave, QStringLiteral("9|") + clave}));
    // The observation rows carry no coupon for a claim.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV WHERE IdComprobante = '") + clave
                    + QStringLiteral("' AND IdBono IS NULL")),
              QStringList{QStringLiteral("2")});
}

TEST_F(OtrosConceptosCarga, AClaimInvoicedByAnotherConnectionBeforeTheSaveStopsItAndNothingIsStored)
{
    tilda({QStringLiteral("7"), QStringLiteral("9")});
    auto v = factura(QStringLiteral("1103010"));
    ASSERT_TRUE(v->cargaPendiente(6)) << vistos();
    // Claim 9 is billed elsewhere after the list was read, so the grid still shows it as pending
    // and the conflict can come out only at the save.
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo(), QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA = '000900000002A' "
                                                                 "WHERE ID = 9")),
              QString());
    dialogos().expectMsgBox(contains(QStringLiteral("Otro comprobante ya facturó la mutual: 9")), mr::OK);
    EXPECT_FALSE(graba(*v));
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    // Claim 7 is left without an invoice although nobody else took it, since the save is undone as
    // a whole.
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, FACTURA FROM V_MV_MUTUALES ORDER BY ID")),
              (QStringList{QStringLiteral("7|"), QStringLiteral("9|000900000002A")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA = '1103010'")),
              QStringList{QStringLiteral("0")});
    // The ledger is checked too: an entry without its voucher would leave the books with a sale
    // that does not exist.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE PERIODO = 2026")), QStringList{QStringLiteral("0")});
}

// A document the printer printed is booked from the sale its record keeps,
// by the save in its booking mode, after another voucher billed one of its
// claims meanwhile: the document exists, so it is stored, the conflict is
// told, and the claim keeps the other voucher's invoice (billed once).
TEST_F(OtrosConceptosCarga, ThePrintedDocumentsBookingStoresItAndTellsTheClaimAnotherVoucherBilled)
{
    tilda({QStringLiteral("7"), QStringLiteral("9")});
    auto v = factura(QStringLiteral("1103010"));
    ASSERT_TRUE(v->cargaPendiente(6)) << vistos();
    // The sale as the save takes it for its record, before its transaction;
    // that save then ends with nothing stored (the till died).
    QByteArray venta;
    // The hook receives the save object before it runs. It silences the printing, takes the copy
    // of the sale, and throws from AntesDeEjecutar so that the save fails after the copy exists.
    // `venta` is captured by reference and has to outlive the hook.
    preparaGrabacion = [&](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        venta = ventas::TomaVentaImpresa(g.Form);
        g.AntesDeEjecutar = [](int) { throw std::runtime_error("caida"); };
    };
    dialogos().expectMsgBox(contains(QStringLiteral("caida")), mr::OK);
    EXPECT_FALSE(graba(*v));
    // Removed because it would make later saves fail as well, and because it refers to a local
    // variable of this test.
    preparaGrabacion = nullptr;
    ASSERT_FALSE(venta.isEmpty());
    // Kept from the first sale: it goes into the booking below and is what the stored amount is
    // compared with.
    const Currency total = v->totales().total;
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA = '1103010'")),
              QStringList{QStringLiteral("0")});
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo(), QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA = '000900000002A' "
                                                                 "WHERE ID = 9")),
              QString());

    // Clears the record of the failed save's message, so that the later check for no dialogs
    // speaks about the booking alone.
    dialogos().clearShown();
    // A new voucher object filled from the saved copy and not from `v`, as it would be after the
    // program had been started again.
    ventas::ComprobanteVenta cv(*sesion);
    QString error;
    ASSERT_TRUE(ventas::DevuelveVentaImpresa(cv, venta, error)) << error.toStdString();
    ventas::GrabacionVenta g(cv);
    g.ImprimeReporte = [](const QString&, const QString&) {};
    // This turns on the booking mode and hands over the total of the printed document. It must be
    // set before ActualizarDatos(), which decides by it how to treat a conflict.
    g.Asentando = ventas::GrabacionVenta::DocumentoImpreso{0, total};
    const ventas::ResultadoGrabacion r = g.ActualizarDatos();
    EXPECT_EQ(r.fin, ventas::FinGrabacion::Grabada) << vistos();
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
    // The conflict that stops an ordinary save is collected here instead, with no dialog, and the
    // caller has to read it from Conflictos.
    EXPECT_EQ(g.Conflictos, QStringList{QStringLiteral("Otro comprobante ya facturó la mutual: 9")});
    const QString clave = cv.UltimoIdComprobante;
    // Claim 7 takes the new key, while claim 9 keeps the invoice it already had.
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, FACTURA FROM V_MV_MUTUALES ORDER BY ID")),
              (QStringList{QStringLiteral("7|") + clave, QStringLiteral("9|000900000002A")}));
    // The count and the sum together show one voucher for the full amount, with claim 9 still in
    // its total although it was not marked.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*), SUM(IMPORTE) FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA = '1103010'")),
              QStringList{QStringLiteral("1|") + total.toString()});
}

TEST_F(OtrosConceptosCarga, UnconfiguredInsurerAccountIsToldAndLoadsNothing)
{
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '' WHERE CLAVE = 'CuentaMutuales'"));
    tilda({QStringLiteral("7")});
    auto v = factura(QStringLiteral("1103010"));
    dialogos().expectMsgBox(
        QStringLiteral("Debe configurar la cuenta para Mutuales a Facturar desde configuración del sistema"), mr::OK,
        QStringLiteral("Aviso al Usuario"));
    // The load itself answers with success; the missing account is told to the cashier by the
    // dialog and not by the result.
    ASSERT_TRUE(v->cargaPendiente(6)) << vistos();
    // The account is looked at before the list is opened, so the cashier is not asked to tick
    // claims that could not be loaded.
    EXPECT_TRUE(listas.isEmpty()) << listas.join(u'\n').toStdString() << vistos();
    EXPECT_TRUE(otros(*v).isEmpty());
}

TEST_F(OtrosConceptosCarga, ClaimMarkingTextTouchesPendingClaimsOnly)
{
    auto v = factura(QStringLiteral("1103010"));
    ventas::GrabacionVenta g(ventatest::ReglasDeLaVenta(*v));
    // Without claim lines there is no statement at all, rather than an UPDATE with an empty list
    // of ids.
    EXPECT_EQ(g.MarcaMutualesFacturadas(QStringLiteral("000100000010A")), QString());
    platform::FlexGridModel& grilla = ventatest::ReglasDeLaVenta(*v).MSFlexGrid3;
    // The heading and three lines.
    grilla.setRows(4);
    const auto linea = [&](int fila, const char* tipo, const char* id) {
        grilla.setTextMatrix(fila, O::Detalle, QStringLiteral("x"));
        grilla.setTextMatrix(fila, O::TipoLinea, QLatin1String(tipo));
        grilla.setTextMatrix(fila, O::IdBono, QLatin1String(id));
    };
    // Rows 1 and 3 are claims in different letter case and row 2 is none, so the statement must
    // name 7 and 9 and leave out the 0.
    linea(1, "Mutual", "7");
    linea(2, "", "0");
    linea(3, "MUTUAL", "9");
    // The condition on FACTURA keeps a claim billed meanwhile from being overwritten. The text is
    // compared in full, so the parentheses around the ids matter: AND binds tighter than OR, and
    // without them the condition would cover ID 9 alone.
    EXPECT_EQ(g.MarcaMutualesFacturadas(QStringLiteral("000100000010A")),
              QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA='000100000010A'  where (ID =7 or ID =9) AND (FACTURA IS NULL "
                             "OR FACTURA='')"));
}

TEST_F(OtrosConceptosCarga, PendingCreditNoteOfTheSupplierFillsTheInvoiceOnItsBehalf)
{
    QStringList pedidos;
    auto v = abreVenta();
    // Installed before the load that opens the query. `pedidos` is captured by reference, so it
    // has to live as long as the factory is used.
    consultaComprobantes = [&]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<NotaGuionada>(QStringLiteral("000200000045A"), &pedidos);
    };
    // The type comes before the customer because the account that follows is a supplier's, and
    // because load 5 brings credit notes instead of coupon books once this type is set.
    ASSERT_TRUE(cuentaYOrden(*v)) << vistos();
    ASSERT_TRUE(ventatest::ReglasDeLaVenta(*v).mCuentaYOrden);
    ASSERT_TRUE(v->ponCliente(QStringLiteral("2101001"))) << vistos();
    ASSERT_TRUE(v->cargaPendiente(5)) << vistos();
    ASSERT_EQ(pedidos.size(), 1);
    // Type NCPE with the filter for notes not yet reconciled; a NULL mark counts as not
    // reconciled.
    EXPECT_TRUE(pedidos[0].startsWith(QStringLiteral("NCPE| (CONCILIADO = 0 OR CONCILIADO IS NULL) AND ")))
        << pedidos[0].toStdString();
    auto& c = ventatest::ReglasDeLaVenta(*v);
    EXPECT_EQ(v->campo(QStringLiteral("CUENTA")), QStringLiteral("2101001"));
    // The note's own rate of 10.5 is kept on the sale, apart from the 21 used for ordinary sales.
    EXPECT_DOUBLE_EQ(c.mAlicuotaIVAOrigen, 10.5);
    EXPECT_EQ(v->tipoAplicado(), QStringLiteral("NCPE"));
    EXPECT_EQ(v->campo(QStringLiteral("AP_SUCURSAL")) + v->campo(QStringLiteral("AP_NUMERO")) + v->campo(QStringLiteral("AP_LETRA")),
              QStringLiteral("000200000045A"));
    // Lines 2 and 3 as concepts; line 4, the VAT difference, none; the
    // description in rows of 45 and 5.
    EXPECT_EQ(otros(*v, {O::Detalle, O::ImporteSinIva, O::Cuenta, O::IdBono}),
              (QStringList{QStringLiteral("4101001 VENTAS DE MERCADERIAS|600,00|4101001|0"),
                           QStringLiteral("4101003 OTROS INGRESOS POR VENTAS|400,00|4101003|0"),
                           QStringLiteral("NOTA DE CREDITO POR DEVOLUCION DE MERCADERIA |||"),
                           QStringLiteral("VENCI|||")}));
}

TEST_F(OtrosConceptosCarga, ConsignmentCommissionIsTenPercentOfTheNetAndStaysTheSameOnASecondRun)
{
    auto v = abreVenta();
    ASSERT_TRUE(cuentaYOrden(*v)) << vistos();
    ASSERT_TRUE(v->ponCliente(QStringLiteral("2101001"))) << vistos();
    ASSERT_TRUE(v->agregaOtroConcepto(QStringLiteral("4101001"), QStringLiteral("VENTAS"), QStringLiteral("1000")))
        << vistos();
    // The net is 1000 and the commission 10% of it, -100. The second turn must replace the three
    // calculated rows: adding them again would lengthen the list, and counting the commission in
    // the net would give 10% of 900, which is -90.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(v->recalculaComision()) << vistos();
        EXPECT_EQ(otros(*v), (QStringList{QStringLiteral("4101001  VENTAS|1000"),
                                          QStringLiteral("Neto Gravado:                   1000|"),
                                          QStringLiteral("Ventas Realizadas:            1000|"),
                                          QStringLiteral("Comision|-100,00")}))
            << vez;
        EXPECT_TRUE(ventatest::ReglasDeLaVenta(*v).pantalla.cmdRecalComisionVisible);
    }
}

TEST_F(OtrosConceptosCarga, SaveRefusesWhenTheCommissionRowHoldsAnotherConceptAndStoresNothing)
{
    auto v = abreVenta();
    ASSERT_TRUE(cuentaYOrden(*v)) << vistos();
    ASSERT_TRUE(v->ponCliente(QStringLiteral("2101001"))) << vistos();
    ASSERT_TRUE(v->ponCampo(QStringLiteral("CodigoImputacion"), QStringLiteral("4101001"))) << vistos();
    ASSERT_TRUE(v->ponCampo(QStringLiteral("IdMotivoVta"), QStringLiteral("1"))) << vistos();
    // Four concepts fill the first four rows, so the fourth, where the commission belongs, holds
    // the FLETE of 30.
    for (const char* importe : {"1000", "10", "20", "30"})
        ASSERT_TRUE(v->agregaOtroConcepto(QStringLiteral("4101001"), QStringLiteral("FLETE"), QLatin1String(importe)))
            << vistos();
    dialogos().expectMsgBox(contains(QStringLiteral("La cuarta fila debe ser la de comisión.")), mr::OK,
                            QStringLiteral("Aviso al Usuario"));
    // Saved directly and not through the fixture's graba(), which would add a payment and reduce
    // the result to a bool; the message is needed below.
    const auto r = v->graba();
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.mensaje().startsWith(QStringLiteral("La cuarta fila debe ser la de comisión."))) << r.mensaje().toStdString();
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    // The refusal also stays on the sale as a flag, apart from the message and the result.
    EXPECT_TRUE(ventatest::ReglasDeLaVenta(*v).mComisionRechazada);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = '2101001'")),
              QStringList{QStringLiteral("0")});
}

} // namespace
