// One invoice for a week of delivery notes on the demo shop: F8 with
// consolidation on opens the multiple choice of the customer's notes, the
// ticked notes are copied into one voucher (equal lines merged with their
// lots), and the save ties the invoice to every note.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "common/columnas_grillas.h"
#include "lookup/ventana_consulta.h"
#include "sales/loading/carga_pendiente.h"
#include "support/comprobante_guardado.h"
#include "lista_de_remitos.h"

#include <QStringList>

namespace {

using ventatest::ListaDeRemitos;
using platform::Currency;
using ventas::FinCarga;
using ventatest::VentaPorLaPuerta;
using testsupport::contains;
namespace mr = platform::ui::mr;
namespace A = ColArticulos;

// The keys are written as SUCURSAL + NUMERO + LETRA run together: 0001, 00000911, R. The tests
// compare them with IdComprobante and with those three fields joined, so the zero padding must
// stay.
const QString kRemito1 = QStringLiteral("000100000911R");
const QString kRemito2 = QStringLiteral("000100000912R");
const QString kRemito3 = QStringLiteral("000100000913R");

// Runs the sales with consolidation switched on. A test says what will be ticked with tilda(),
// opens an invoice with factura(), loads with cargaPendiente(3), and then reads the voucher
// through the text helpers and the list that was shown through `listas`.
class RemitosConsolidados : public VentaPorLaPuerta {
protected:
    // Set here so that it is already on when a test opens its first sale.
    RemitosConsolidados() { configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI")); }

    // The cashier ticks `claves` in the list (none: closes it).
    void tilda(const QStringList& claves)
    {
        // The window is built later, when the load asks for it, so `claves` is captured by copy:
        // the caller's temporary list is gone by then. Calling tilda() again replaces the factory
        // for the loads that follow.
        sesion->objeto<FabricaVentanasConsulta>().Lista = [this, claves]() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<ListaDeRemitos>(claves, &listas);
        };
    }
    // Opens a new sale as FC; an empty `cliente` skips the customer step. It returns a value, so
    // it can use EXPECT but not ASSERT: a refused type or customer is reported and the test still
    // goes on with the sale.
    std::unique_ptr<ventas::Venta> factura(const QString& cliente)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        if (!cliente.isEmpty())
            EXPECT_TRUE(v->ponCliente(cliente)) << vistos();
        return v;
    }
    // One text per line, in voucher order: code|quantity|lots|series. Empty lists keep their bars,
    // so one unit of 70003 without lots or series reads "70003|1||".
    static QStringList articulos(ventas::Venta& v)
    {
        QStringList r;
        for (const ventas::LineaVenta& l : v.lineas())
            r << l.codigo + u'|' + l.cantidad.toString() + u'|' + l.lotes.join(u',') + u'|' + l.series.join(u',');
        return r;
    }
    // Rows without a description are skipped, so blank rows of the voucher do not count. The rest
    // read description|line type.
    static QStringList otros(ventas::Venta& v)
    {
        QStringList r;
        for (const ventas::OtroConceptoVenta& o : v.otrosConceptos())
            if (!o.descripcion.isEmpty())
                r << o.descripcion + u'|' + o.tipoLinea;
        return r;
    }
    // Joins the three applied-to fields in the order of the kRemito keys, so the result compares
    // with them directly. Nothing is trimmed here: a test that expects no note has to trim it.
    static QString aplicado(ventas::Venta& v)
    {
        return v.campo(QStringLiteral("AP_SUCURSAL")) + v.campo(QStringLiteral("AP_NUMERO")) + v.campo(QStringLiteral("AP_LETRA"));
    }

    // Filled through the pointer the factory hands to each list window, so an empty vector after a
    // load tells that no list was opened.
    std::vector<ListaDeRemitos::Visto> listas;
};

// Follows the whole road: the statement behind the list, the voucher after the copy, and the
// application rows the save writes.
TEST_F(RemitosConsolidados, ThreeNotesOfAWeekBecomeOneInvoiceTiedToEachNote)
{
    tilda({kRemito1, kRemito2, kRemito3});
    auto v = factura(QStringLiteral("1103010"));
    ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
    EXPECT_EQ(v->finCarga(), FinCarga::Cargado);

    // The multiple choice of the customer's notes not finished.
    ASSERT_EQ(listas.size(), 1u);
    EXPECT_TRUE(listas[0].checks);
    // The text is compared character by character, double spaces included. The date bound is the
    // day after the operating date with a strict <, so a note of the operating date itself comes
    // in whatever its hour.
    EXPECT_EQ(listas[0].sql,
              QStringLiteral(" SELECT FECHA,IDCOMPROBANTE, NOMBRE, Importe FROM V_MV_CPTE WHERE TC = 'RM' AND FINALIZADA = 0 "
                             "AND FECHA < '20261222'  and  CUENTA = '1103010' and   (ENCOMODATO = 0 OR ENCOMODATO IS NULL) "
                             "AND  (IMPORTE >= 0 OR IMPORTE IS NULL) ORDER BY FECHA, IDCOMPROBANTE"));
    // The list the statement gives: the week's notes among the customer's.
    const QStringList listadas = filas(listas[0].sql);
    // The recorded statement is run again on the shop's data. Each key must be found in exactly
    // one row; other notes of the customer may be listed too.
    for (const QString& k : {kRemito1, kRemito2, kRemito3})
        EXPECT_TRUE(listadas.filter(k).size() == 1) << k.toStdString() << ": " << listadas.join(u' ').toStdString();

    // The paint of two notes on one line of 5 with both lots; the task; the marker.
    EXPECT_EQ(articulos(*v), (QStringList{QStringLiteral("70020|5|L1,L2|2,3"), QStringLiteral("70003|1||")}));
    // The task comes from the first note: blanking that note's hours is what stops the copy in
    // ACopyLeftAtTheErrorBoxEmptiesWhatTheConsolidationFilled.
    const auto tareas = v->tareas();
    ASSERT_EQ(tareas.size(), 1u);
    EXPECT_EQ(tareas[0].codigo, QStringLiteral("71"));
    EXPECT_EQ(tareas[0].duracion, QStringLiteral("01:30"));
    // One row names the whole set, joined by commas, with line type RMS. The applied-to fields
    // checked below have room for one number and hold the first note's.
    EXPECT_EQ(otros(*v), QStringList{kRemito1 + u',' + kRemito2 + u',' + kRemito3 + QStringLiteral("|RMS")});
    auto& c = ventatest::ReglasDeLaVenta(*v);
    EXPECT_EQ(v->tipoAplicado(), QStringLiteral("RMS"));
    EXPECT_EQ(aplicado(*v), kRemito1);
    EXPECT_TRUE(c.mRemitosConsolidados);
    EXPECT_TRUE(v->cierres().lineas);

    // F2 and cash: one application row per note, with the note's total.
    const Currency total = v->totales().total;
    // Stops here on an empty load, so that the payment and the save below are not tried with a
    // zero total.
    ASSERT_GT(total, Currency());
    ASSERT_TRUE(v->agregaPago(ventas::PagoVenta::Efectivo(total))) << vistos();
    ASSERT_TRUE(v->graba()) << vistos();
    const QString fc = v->ultimoComprobante();
    // The origin type RM keeps other applications of this invoice out, and the order by origin
    // number makes the rows follow the notes. Their amounts, 423.5 + 363 + 80, add up to the 866.5
    // that TheInvoiceBillsTheSumOfItsNotes expects as the invoice's total.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(TC), SUCURSAL + NUMERO + LETRA, CUENTA, SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                   "LETRA_ORIGEN, IMPORTE FROM MV_APLICACION WHERE LTRIM(TCO_ORIGEN) = 'RM' AND "
                                   "SUCURSAL + NUMERO + LETRA = '")
                    + fc + QStringLiteral("' ORDER BY NUMERO_ORIGEN")),
              (QStringList{QStringLiteral("FC|") + fc + QStringLiteral("|1103010|") + kRemito1 + QStringLiteral("|423.5"),
                           QStringLiteral("FC|") + fc + QStringLiteral("|1103010|") + kRemito2 + QStringLiteral("|363"),
                           QStringLiteral("FC|") + fc + QStringLiteral("|1103010|") + kRemito3 + QStringLiteral("|80")}));
}

// A note dated after the operating date is not offered: no voucher of the
// day may bill it.
TEST_F(RemitosConsolidados, ANoteDatedAfterTheOperatingDateIsNotListed)
{
    // One day past the operating date is the nearest date that must be left out: the list's
    // statement asks for FECHA < '20261222'.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Fecha = '22/12/2026' WHERE TC = 'RM' AND IdComprobante = '") + kRemito3
            + QStringLiteral("'"));
    tilda({kRemito1});
    auto v = factura(QStringLiteral("1103010"));
    ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
    ASSERT_EQ(listas.size(), 1u);
    const QStringList listadas = filas(listas[0].sql);
    // The first note is the control: it shows that the list still works and that the third is
    // missing because of its date.
    EXPECT_EQ(listadas.filter(kRemito1).size(), 1) << listadas.join(u' ').toStdString();
    EXPECT_TRUE(listadas.filter(kRemito3).isEmpty()) << listadas.join(u' ').toStdString();
}

// The load must refuse before it opens the list. A note is set to be ticked all the same, so a
// list opened by mistake would show in `listas` and could change the voucher.
TEST_F(RemitosConsolidados, WithoutACustomerNothingIsListedNorChanged)
{
    tilda({kRemito1});
    auto v = factura(QString());
    // The type leaves the customers' prefix in the account box; the cashier clears it.
    ASSERT_TRUE(ventas::EdicionVenta(*v).tecleaCampo(0, QString()));
    // Taken after the account box is cleared, so the comparisons below measure the load alone.
    const QStringList antes = articulos(*v);
    const QString lbl = v->tipoAplicado();
    dialogos().expectMsgBox(QStringLiteral("Debe informar un Cliente para la consulta de Remitos Selectiva!!!"), mr::OK,
                            QStringLiteral("Aviso al Usuario"));
    const auto r = v->cargaPendiente(3);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("Debe informar un Cliente para la consulta de Remitos Selectiva!!!"));
    EXPECT_TRUE(listas.empty());
    EXPECT_EQ(articulos(*v), antes);
    EXPECT_EQ(v->tipoAplicado(), lbl);
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*v).mRemitosConsolidados);
    EXPECT_TRUE(dialogos().allConsumed());
}

// The list shows every note not finished, billed or not; a note an earlier
// invoice took up in full is left out and named, the others are loaded.
TEST_F(RemitosConsolidados, ANoteAlreadyBilledIsLeftOutAndNamed)
{
    // The first invoice has to be saved, not just loaded, for the third note to count as billed.
    tilda({kRemito3});
    auto primera = factura(QStringLiteral("1103010"));
    ASSERT_TRUE(primera->cargaPendiente(3)) << vistos();
    ASSERT_TRUE(primera->agregaPago(ventas::PagoVenta::Efectivo(primera->totales().total))) << vistos();
    ASSERT_TRUE(primera->graba()) << vistos();

    tilda({kRemito2, kRemito3});
    auto v = factura(QStringLiteral("1103010"));
    dialogos().expectMsgBox(contains(kRemito3), mr::OK, QStringLiteral("Aviso al Usuario"));
    ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
    // Just the second note's 3 units with lot L2; nothing of the third note is added.
    EXPECT_EQ(articulos(*v), QStringList{QStringLiteral("70020|3|L2|3")});
    EXPECT_EQ(otros(*v), QStringList{kRemito2 + QStringLiteral("|RMS")});
    EXPECT_EQ(aplicado(*v), kRemito2);
    EXPECT_TRUE(dialogos().allConsumed());

    // Only billed notes ticked: nothing is loaded.
    tilda({kRemito3});
    auto otra = factura(QStringLiteral("1103010"));
    dialogos().expectMsgBox(contains(kRemito3), mr::OK, QStringLiteral("Aviso al Usuario"));
    // With nothing left to load the call fails, unlike a cancelled choice, which returns true with
    // SinDocumento.
    EXPECT_FALSE(otra->cargaPendiente(3));
    EXPECT_TRUE(articulos(*otra).isEmpty());
    EXPECT_NE(otra->tipoAplicado(), QStringLiteral("RMS"));
}

TEST_F(RemitosConsolidados, ACancelledChoiceLeavesTheVoucherAsItWas)
{
    tilda({});
    auto v = factura(QStringLiteral("1103010"));
    // A line typed beforehand, to show that cancelling neither clears nor replaces what the
    // voucher held.
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("70002"), QStringLiteral("2"))) << vistos();
    std::vector<bool> cancelar;
    cancelarHabilitado = [&](bool h) { cancelar.push_back(h); };
    EXPECT_TRUE(v->cargaPendiente(3));
    EXPECT_EQ(v->finCarga(), FinCarga::SinDocumento);
    EXPECT_EQ(articulos(*v), QStringList{QStringLiteral("70002|2||")});
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*v).mRemitosConsolidados);
    // Cancel is disabled for the load and enabled again, also when the cashier chooses nothing.
    EXPECT_EQ(cancelar, (std::vector<bool>{false, true}));
}

// A copy the cashier leaves at the error box leaves nothing of the set behind:
// half of a set of notes is never saved as the whole.
TEST_F(RemitosConsolidados, ACopyLeftAtTheErrorBoxEmptiesWhatTheConsolidationFilled)
{
    // Without hours the note's task cannot be copied, which brings up the error box answered with
    // Abort below.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTETAREAS SET Horas = NULL WHERE IdComprobante = '") + kRemito1 + u'\'');
    // The third note has no error of its own, so the empty voucher below shows that a sound note
    // does not stay either.
    tilda({kRemito3, kRemito1});
    auto v = factura(QStringLiteral("1103010"));
    const QString lbl = v->tipoAplicado();
    dialogos().expectMsgBox(contains(QStringLiteral("no tiene horas")), mr::Abort);
    dialogos().expectMsgBox(QStringLiteral("Se abandonó la copia del remito ") + kRemito1
                                + QStringLiteral(": no se cargó ninguno de los remitos elegidos."),
                            mr::OK, QStringLiteral("Aviso al Usuario"));
    const auto r = v->cargaPendiente(3);
    EXPECT_FALSE(r);
    // Abandonado with a failed result tells this end apart from SinDocumento, where the cashier
    // chose nothing and the call succeeds.
    EXPECT_EQ(v->finCarga(), FinCarga::Abandonado);
    EXPECT_TRUE(articulos(*v).isEmpty());
    EXPECT_TRUE(v->tareas().empty());
    EXPECT_TRUE(otros(*v).isEmpty());
    EXPECT_EQ(v->tipoAplicado(), lbl);
    EXPECT_TRUE(aplicado(*v).trimmed().isEmpty());
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*v).mRemitosConsolidados);
    EXPECT_TRUE(dialogos().allConsumed());
}

// The invoice bills what the notes hold, to the cent, and the books keep it:
// merged lines keep their notes' prices.
TEST_F(RemitosConsolidados, TheInvoiceBillsTheSumOfItsNotes)
{
    // The expected total is written out, not taken from the voucher, so a wrong price in the merge
    // cannot confirm itself: 423.5 + 363 + 80 = 866.5.
    const struct {
        QStringList notas;
        const char* total;
    } casos[] = {{{kRemito1, kRemito2, kRemito3}, "866.5"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.notas.join(u' ').toStdString());
        tilda(caso.notas);
        auto v = factura(QStringLiteral("1103010"));
        ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
        const Currency esperado = Currency::fromDouble(QByteArray(caso.total).toDouble());
        EXPECT_EQ(v->totales().total.toString(), esperado.toString());
        ASSERT_TRUE(v->agregaPago(ventas::PagoVenta::Efectivo(v->totales().total))) << vistos();
        const bool ok = bool(v->graba());
        ASSERT_TRUE(ok) << vistos();
        // Read back from the database, so the stored amount is checked apart from the total the
        // sale showed.
        const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
        EXPECT_EQ(c.importe.toString(), esperado.toString()) << pdv::test::Describe(c).toStdString();
        pdv::test::LoMostrado visto;
        visto.total = esperado;
        visto.mueveStock = false;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    }
}

// Notes of an article with internal taxes: the invoice shows and charges the
// taxes of each note once, merged or not.
TEST_F(RemitosConsolidados, NotesWithInternalTaxesAreBilledAsTheyWereSold)
{
    // Two notes per case, typed as quantity*code: the same article in equal and in different
    // quantities, two different articles, and a fractional quantity, where rounding could part the
    // invoice from its notes.
    const struct {
        const char* primera;
        const char* segunda;
    } casos[] = {{"2*111", "2*111"}, {"2*111", "3*111"}, {"1*103", "3*111"}, {"1,333*111", "2*111"}};
    // Codes are stored right-justified to 25 characters, so "111" is looked for behind 22 spaces.
    // The tax is set before the notes are sold, so that they carry it.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'")
                .arg(QStringLiteral("111").rightJustified(25, u' ')));
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.primera) + " + " + caso.segunda);
        QStringList claves;
        Currency sumaNotas;
        for (const char* linea : {caso.primera, caso.segunda}) {
            auto n = abreVenta();
            ASSERT_TRUE(n->eligeTipo(QStringLiteral("RM"))) << vistos();
            ASSERT_TRUE(n->ponCliente(QStringLiteral("1103010"))) << vistos();
            ASSERT_TRUE(n->agregaArticulo(QString::fromLatin1(linea))) << vistos();
            // Added up from what each note showed before its save; this sum is what the invoice
            // must charge.
            sumaNotas = sumaNotas + n->totales().total;
            ASSERT_TRUE(n->graba()) << vistos();
            claves << n->ultimoComprobante();
        }
        tilda(claves);
        auto v = factura(QStringLiteral("1103010"));
        ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
        EXPECT_EQ(v->totales().total.toString(), sumaNotas.toString());
        Currency sumaLineas;
        for (const auto& l : v->lineas())
            sumaLineas = sumaLineas + l.total;
        // The total alone could match while a tax was missing from the lines or repeated in them,
        // so the lines are added up too.
        EXPECT_EQ(sumaLineas.toString(), sumaNotas.toString());
        ASSERT_TRUE(v->agregaPago(ventas::PagoVenta::Efectivo(v->totales().total))) << vistos();
        ASSERT_TRUE(v->graba()) << vistos();
        const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
        pdv::test::LoMostrado visto;
        visto.total = sumaNotas;
        visto.sumaLineas = sumaLineas;
        visto.mueveStock = false;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    }
}

} // namespace
