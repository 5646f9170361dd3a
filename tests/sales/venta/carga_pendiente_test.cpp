// A voucher started from a pending document of the demo shop: the pick
// through a scripted voucher query, the refusals decided before anything is
// written, the copy of the lines and the header, and the application the
// save stores.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "common/columnas_grillas.h"
#include "platform/basic/number.h"
#include "sales/loading/carga_pendiente.h"
#include "sales/navegacion_grilla.h"
#include "voucher/consultas_comprobantes.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

using platform::Currency;
using ventas::FinCarga;
using ventatest::VentaPorLaPuerta;
namespace mr = platform::ui::mr;

// The voucher query as the cashier uses it: it notes what it was asked to
// list and answers with the document the test picks.
struct PedidoConsulta {
    // Both are copied when the dialog is shown, after the sale has set its TC and its filter, so
    // they hold what the sale asked for and not the dialog's starting values.
    QString modo, filtro;
};
// Its modal call returns at once with the result fields filled, so a load runs from start to end
// without a window. The filter is only noted and not applied: the test can pick a document that
// the filter would have left out.
class ConsultaGuionada : public DialogoConsultaComprobantes {
public:
    // The vector is not owned and must outlive the dialog; null means that nothing is noted.
    ConsultaGuionada(QString clave, std::vector<PedidoConsulta>* pedidos) : clave_(std::move(clave)), pedidos_(pedidos) {}
    void MostrarModal() override
    {
        if (pedidos_)
            pedidos_->push_back({TC, filtro});
        // An empty key is how the sale learns that the query was closed without a pick. A picked
        // key goes with complement "0", a closed query with an empty one, so the two fields must
        // change together.
        NroComprobante = clave_;
        IdComplemento = clave_.isEmpty() ? QString() : QStringLiteral("0");
    }

private:
    QString clave_;
    std::vector<PedidoConsulta>* pedidos_;
};

// The hooks set here capture the fixture and write to its members, which are shared by all the
// sales a test opens. The two logs keep growing from one load to the next, so tests that loop
// clear them at the start of a round before they check sizes or sequences.
class CargaDesdePendiente : public VentaPorLaPuerta {
protected:
    // A sale whose query picks `clave` (empty: the cashier closes it).
    std::unique_ptr<ventas::Venta> ventaQueElige(const QString& clave)
    {
        // The pick is kept in the fixture and not in the sale: calling this again also changes
        // what an earlier sale of the same test would pick.
        auto v = abreVenta();
        eleccion = clave;
        // A new dialog is made at each opening and takes the pick as it is at that moment, so one
        // sale can load twice, as the second pick of a billed note does.
        consultaComprobantes = [this]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaGuionada>(eleccion, &pedidos);
        };
        // Notes each switch of the cancel command in order. A load that runs to its end leaves
        // false, then true.
        cancelarHabilitado = [this](bool h) { cancelar.push_back(h); };
        return v;
    }
    // Each line becomes "code|quantity", for example "70002|3", in the order of the sale's lines,
    // so a comparison also catches a changed order or an extra row.
    QStringList codigos(ventas::Venta& v)
    {
        QStringList r;
        for (const auto& l : v.lineas())
            r << l.codigo + u'|' + l.cantidad.toString();
        return r;
    }
    // What a refusal must leave as it was.
    struct Estado {
        QStringList lineas;
        // The applied voucher's branch, number and letter are joined in ap, so a change in any of
        // the three shows as a different key; lblTC holds the applied type.
        QString cuenta, ap, concepto, lblTC;
        // The first three come from the sale's locks on lines, header and quantities, and the last
        // from the rules' mRepartoDeRemito.
        bool detalle = false, encabezado = false, fijas = false, reparto = false;
        int repartoOrigen = 0;
        QString lugar, unegocio;
        // The defaulted comparison covers every member: a field added to the struct enters the
        // refusal checks without further code, provided estado() fills it.
        bool operator==(const Estado&) const = default;
    };
    Estado estado(ventas::Venta& v)
    {
        // The distribution fields and the target unit are read from the sale's rules; the rest
        // comes from the sale's own calls.
        auto& c = ventatest::ReglasDeLaVenta(v);
        // The values are matched to the members by position only. Several neighbours share a type,
        // so two swapped entries would compile and then make a failed comparison point to the
        // wrong field.
        return {codigos(v),
                v.campo(QStringLiteral("CUENTA")),
                v.campo(QStringLiteral("AP_SUCURSAL")) + v.campo(QStringLiteral("AP_NUMERO")) + v.campo(QStringLiteral("AP_LETRA")),
                v.campo(QStringLiteral("CONCEPTO")),
                v.tipoAplicado(),
                v.cierres().lineas,
                v.cierres().encabezado,
                v.cierres().cantidades,
                c.mRepartoDeRemito,
                c.mIdRepartoOrigen,
                v.encabezado().lugarEntrega,
                c.mUnegocioDestino};
    }

    // Read when the query opens, not when the sale is made; empty means that the cashier closes
    // it.
    QString eleccion;
    std::vector<PedidoConsulta> pedidos;
    // One entry for each switch, true when cancel is available.
    std::vector<bool> cancelar;
};

// The note's own observation and the reference to it stay two words apart.
TEST_F(CargaDesdePendiente, TheNotesObservationAndTheReferenceAreKeptApart)
{
    auto remito = abreVenta();
    ASSERT_TRUE(remito->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(remito->ponCliente(QStringLiteral("1103010"))) << vistos();
    // The observation is typed before the save so that it is stored with the note and comes back
    // with its header on the load.
    ASSERT_TRUE(remito->ponCampo(QStringLiteral("CONCEPTO"), QStringLiteral("ENTREGAR POR LA TARDE"))) << vistos();
    ASSERT_TRUE(remito->agregaArticulo(QStringLiteral("70002"), QStringLiteral("3"))) << vistos();
    ASSERT_TRUE(remito->graba()) << vistos();
    const QString nota = remito->ultimoComprobante();

    auto venta = ventaQueElige(nota);
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->cargaPendiente(3)) << vistos();
    // Only the outer blanks are trimmed. The single blank between TARDE and RM is what the test is
    // about, so the rest of the text, with type, key and date, is compared whole.
    EXPECT_EQ(venta->campo(QStringLiteral("CONCEPTO")).trimmed(),
              QStringLiteral("ENTREGAR POR LA TARDE RM ") + nota + QStringLiteral(" (21/12/2026)"));
}

// Follows one note through its whole life: saved, loaded into an invoice, tied to it by the save,
// and refused when it is picked again. The second half needs the application row that the first
// half stored, so the steps cannot be reordered.
TEST_F(CargaDesdePendiente, DeliveryNoteSavedThenBilledByAnInvoiceWhichTheSaveTiesAndASecondPickIsRefused)
{
    // The delivery note, made and saved as the cashier does.
    auto remito = abreVenta();
    ASSERT_TRUE(remito->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(remito->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(remito->agregaArticulo(QStringLiteral("70002"), QStringLiteral("3"))) << vistos();
    ASSERT_TRUE(remito->graba()) << vistos();
    const QString nota = remito->ultimoComprobante();
    // The key is four characters of branch, eight of number and one of letter, 4 + 8 + 1 = 13. The
    // concatenations in the checks and in the SQL below rely on this.
    ASSERT_EQ(nota.size(), 13);

    // The invoice loads it.
    auto venta = ventaQueElige(nota);
    // Type and customer come before the load because the query's filter is built from both.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    // Button 3 loads delivery notes, as the mode noted below shows.
    ASSERT_TRUE(venta->cargaPendiente(3)) << vistos();
    EXPECT_EQ(venta->finCarga(), FinCarga::Cargado);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].modo, QStringLiteral("RM/PENDIENTES"));
    // The text is compared whole, blanks included. The customer restricts the account, and an
    // invoice takes notes with a total not below 0 that are not on loan.
    EXPECT_EQ(pedidos[0].filtro, QStringLiteral(" CUENTA = '1103010' and   (ENCOMODATO = 0 OR ENCOMODATO IS NULL) AND "
                                                " (IMPORTE >= 0 OR IMPORTE IS NULL)"));
    EXPECT_EQ(codigos(*venta), QStringList{QStringLiteral("70002|3")});
    auto& c = ventatest::ReglasDeLaVenta(*venta);
    EXPECT_EQ(venta->tipoAplicado(), QStringLiteral("RM"));
    EXPECT_EQ(venta->campo(QStringLiteral("AP_SUCURSAL")) + venta->campo(QStringLiteral("AP_NUMERO")) + venta->campo(QStringLiteral("AP_LETRA")),
              nota);
    // Only the end is compared, since the note's own observation may stand before the reference.
    EXPECT_TRUE(venta->campo(QStringLiteral("CONCEPTO")).endsWith(QStringLiteral("RM ") + nota + QStringLiteral(" (21/12/2026)")))
        << venta->campo(QStringLiteral("CONCEPTO")).toStdString();
    // The flag marks that the program is entering lines; left on after the load, the sale would go
    // on treating the cashier's lines as its own.
    EXPECT_FALSE(c.mCargandoDetalle);
    // Cancel is taken away while the document is copied and given back at the end, once each.
    EXPECT_EQ(cancelar, (std::vector<bool>{false, true}));

    // Saved, the invoice is tied to the note it bills.
    const Currency total = venta->totales().total;
    // With a total of zero the payment would prove nothing about the save.
    ASSERT_GT(total, Currency());
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(total))) << vistos();
    ASSERT_TRUE(venta->graba()) << vistos();
    const QString factura = venta->ultimoComprobante();
    // The search goes from the note to whatever bills it. The whole list is compared, so a second
    // application of the same note would fail here as well as a missing one.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(TC), SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE LTRIM(TCO_ORIGEN) = 'RM' "
                                   "AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                    + nota + QStringLiteral("'")),
              QStringList{QStringLiteral("FC|") + factura});

    // The same note picked again: billed already, refused with the invoice's key.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    // The same sale goes on: the save left it ready for a new voucher, so type and customer are
    // given again.
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    // Taken after type and customer and right before the load, so that any difference found later
    // comes from the load alone.
    const Estado antes = estado(*venta);
    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue Facturado... ") + factura, mr::OK);
    const auto r = venta->cargaPendiente(3);
    EXPECT_FALSE(r);
    // The refusal is told twice, in the box and in the result, with the same text; the key in it
    // is the invoice's, not the note's.
    EXPECT_EQ(r.mensaje(), QStringLiteral("El Comprobante ya fue Facturado... ") + factura);
    EXPECT_EQ(estado(*venta), antes);
    // The box must really have been shown: an expected box that nobody asked for would otherwise
    // pass unnoticed.
    EXPECT_TRUE(dialogos().allConsumed());
}

// Once the invoice that bills a note is saved, the next voucher must not carry
// the note's key: a second invoice saved with it would bill the note again.
TEST_F(CargaDesdePendiente, TheVoucherAfterASavedLoadedInvoiceStartsWithoutTheNotesKey)
{
    auto remito = abreVenta();
    ASSERT_TRUE(remito->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(remito->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(remito->agregaArticulo(QStringLiteral("70002"), QStringLiteral("1"))) << vistos();
    ASSERT_TRUE(remito->graba()) << vistos();
    const QString nota = remito->ultimoComprobante();

    // This one sale makes both invoices; a new sale would start with an empty header and hide a
    // key left over from the first.
    auto venta = ventaQueElige(nota);
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->cargaPendiente(3)) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    ASSERT_TRUE(venta->graba()) << vistos();
    // Kept now because the next save replaces the sale's last voucher.
    const QString primera = venta->ultimoComprobante();

    // The next voucher's header: no applied voucher, no applied type.
    EXPECT_EQ(venta->campo(QStringLiteral("AP_SUCURSAL")) + venta->campo(QStringLiteral("AP_NUMERO")) + venta->campo(QStringLiteral("AP_LETRA")),
              QString());
    // Three dots are what the applied type shows when no voucher is applied; it is not an empty
    // text.
    EXPECT_EQ(venta->tipoAplicado(), QStringLiteral("..."));

    // A plain invoice for the same customer is saved on its own.
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    // Looked at again because choosing the type and the customer also works on the header and
    // could bring the old key back.
    EXPECT_EQ(venta->campo(QStringLiteral("AP_SUCURSAL")) + venta->campo(QStringLiteral("AP_NUMERO")) + venta->campo(QStringLiteral("AP_LETRA")),
              QString());
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("70002"), QStringLiteral("1"))) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    ASSERT_TRUE(venta->graba()) << vistos();
    const QString segunda = venta->ultimoComprobante();
    // The query below can tell the two invoices apart only if their keys differ.
    ASSERT_NE(segunda, primera);
    // Only the first invoice may be tied to the note. If the key had been carried over, the list
    // would hold a second row with the second invoice.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(TC), SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE LTRIM(TCO_ORIGEN) = 'RM' "
                                   "AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                    + nota + QStringLiteral("'")),
              QStringList{QStringLiteral("FC|") + primera});
}

// Each case starts a voucher with a line already typed, asks for a document that must be refused,
// and compares the state before and after. The message must reach both the box and the result, and
// cancel must end available.
TEST_F(CargaDesdePendiente, RefusalsShowTheirTextAndLeaveTheVoucherAsItWas)
{
    // An empty title accepts any title, and an empty text is replaced in the loop by the long
    // message about credit notes.
    struct Caso {
        const char* nombre;
        const char* tipo;
        int boton;
        const char* clave;   // "" when the refusal comes before the pick
        QString texto;
        QString titulo;
    };
    // The positive note 000100000101R is inserted by the test itself; the other keys must already
    // be in the demo shop.
    const std::vector<Caso> casos = {
        {"voided note", "FC", 3, "000100000901R", QStringLiteral("El Comprobante seleccionado fue anulado previamente!!!!"),
         QStringLiteral("Aviso al Operador!!!")},
        {"negative note into an invoice", "FC", 3, "000100000902R",
         QStringLiteral("Para procesar un Remito con total en negativo debe generar una Nota de Credito"),
         QStringLiteral("Aviso al Operador")},
        {"positive note into a credit note", "NC", 3, "000100000101R", QString(), QStringLiteral("Aviso al Operador")},
        {"F8 on an order note", "NP", 3, "", QStringLiteral("NO PUEDE GENERAR UN PEDIDO BASADO EN UN REMITO!!!"), QString()},
        {"unapproved quote", "FC", 1, "000100000102X", QStringLiteral("El Comprobante seleccionado no fue aprobado!!!!"),
         QStringLiteral("Aviso al Operador!!!")},
    };
    // A positive delivery note of the customer for the credit-note case.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, "
                           "Importe, ANULADA) VALUES ('RM', '000100000101R', 0, '0001', '00000101', 'R', '20261215', '1103010', "
                           "121, 0)"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Both logs are emptied in every round: the check on whether the query opened would
        // otherwise see the openings of earlier cases.
        pedidos.clear();
        cancelar.clear();
        auto venta = ventaQueElige(QString::fromLatin1(k.clave));
        ASSERT_TRUE(venta->eligeTipo(QString::fromLatin1(k.tipo))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        // The line gives the refusal something to spoil: with an empty voucher, a load that wiped
        // the lines before refusing would go unnoticed.
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("70003"))) << vistos();
        const Estado antes = estado(*venta);
        const QString texto = k.texto.isEmpty()
                                  ? QStringLiteral("Solamente puede hacer Nota de Credito por Remitos generados por Devolucion "
                                                   "(Totales en negativo)")
                                  : k.texto;
        // The expected box is queued before the call, because the load shows it and takes its
        // answer while it runs.
        dialogos().expectMsgBox(texto, mr::OK, k.titulo.isEmpty() ? testsupport::TextMatcher::any() : k.titulo);
        const auto r = venta->cargaPendiente(k.boton);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.mensaje(), texto);
        // A refusal is an end of its own, apart from a query closed without a pick and from a
        // fault that the cashier leaves.
        EXPECT_EQ(venta->finCarga(), FinCarga::Rechazado);
        EXPECT_EQ(estado(*venta), antes);
        // Only the last switch is checked, as the cases are refused at different points of the
        // load; what matters is that the cashier ends with cancel available.
        EXPECT_EQ(cancelar.back(), true);
        // The query must have opened exactly in the cases that have a key. An order note asking
        // for delivery notes is refused first, so there the log stays empty.
        EXPECT_EQ(pedidos.empty(), QLatin1String(k.clave).isEmpty());
        EXPECT_TRUE(dialogos().allConsumed());
    }
}

// A credit note takes the notes with a negative total. The same note is loaded twice, plain and as
// a loan return, and both times the lines and their quantities end locked.
TEST_F(CargaDesdePendiente, NegativeNoteIntoACreditNoteLocksItsLinesWithTheMarkerOfItsMode)
{
    // The plain round has to come first: the loan round marks the stored note as on loan, and the
    // mark would stay for a round after it.
    for (const bool comodato : {false, true}) {
        SCOPED_TRACE(comodato ? "loan return" : "plain");
        auto venta = ventaQueElige(QStringLiteral("000100000902R"));
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("NC"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        // Set straight on the rules before the load, since the filter's loan condition follows it:
        // on loan when true, not on loan or Null when false.
        ventatest::ReglasDeLaVenta(*venta).mDevolucionEnComodato = comodato;
        if (comodato)
            ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET EnComodato = 1 WHERE IdComprobante = '000100000902R'"));
        ASSERT_TRUE(venta->cargaPendiente(3)) << vistos();
        // A credit note lists the returns (a total not above 0).
        EXPECT_EQ(pedidos.back().filtro.endsWith((comodato ? QStringLiteral("  (ENCOMODATO = 1)")
                                                           : QStringLiteral("  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)"))
                                                 + QStringLiteral(" AND  (IMPORTE <= 0 OR IMPORTE IS NULL)")),
                  true)
            << pedidos.back().filtro.toStdString();
        // The two modes end in the same way; only the filter and the marker passed to the loader
        // differ.
        EXPECT_EQ(venta->finCarga(), FinCarga::Cargado);
        // The loader negates the quantities it is handed -98 for.
        if (comodato)
            EXPECT_EQ(codigos(*venta), QStringList{QStringLiteral("70002|1")});
        // Lines and quantities have separate locks, so both are checked: a return must match what
        // its note gave back.
        EXPECT_TRUE(venta->cierres().lineas);
        EXPECT_TRUE(venta->cierres().cantidades);
        EXPECT_EQ(venta->tipoAplicado(), QStringLiteral("RM"));
    }
}

// The filter each button hands to the query, by account and settings.
TEST_F(CargaDesdePendiente, FilterByButtonAccountAndSettings)
{
    // Each case is one opening of the query; the expected filter is compared whole, so a changed
    // blank fails too.
    struct Caso {
        int boton;
        const char* tipo;
        const char* cuenta;         // what the account box holds
        const char* aprobacion;     // "RequiereAprobacionLiquidacion"
        const char* ctroDist;       // "CuentaCtroDist"
        QString filtro;
    };
    // "11" is the customer accounts' prefix here: an account box holding only it names no customer.
    sesion->configuracion().gTituloClientes = QStringLiteral("11");
    // A delivery note on any voucher but a credit note: the notes not of a return.
    const QString rmSinComodato = QStringLiteral("  (ENCOMODATO = 0 OR ENCOMODATO IS NULL) AND  (IMPORTE >= 0 OR IMPORTE IS NULL)");
    // The bare prefix "11" is an ordinary account for button 1, giving CUENTA = '11', but counts
    // as no customer for buttons 2, 3 and 4. The "CuentaCtroDist" account is left out when no
    // customer is named; once one is, button 3 drops that exclusion and button 4 keeps it after
    // the customer's condition. "SI" in the approval setting adds APROBADO = 1 for button 2.
    const std::vector<Caso> casos = {
        {1, "FC", "", "NO", "", QString()},
        {1, "FC", "11", "NO", "", QStringLiteral(" CUENTA = '11'")},
        {1, "FC", "1103010", "NO", "", QStringLiteral(" CUENTA = '1103010'")},
        {2, "FC", "", "NO", "", QStringLiteral(" (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0)")},
        {2, "FC", "11", "SI", "", QStringLiteral(" (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0) AND (APROBADO = 1)")},
        {2, "FC", "1103010", "SI", "",
         QStringLiteral(" (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0) AND (APROBADO = 1) AND  CUENTA = '1103010'")},
        {3, "FC", "", "NO", "", QStringLiteral(" ") + rmSinComodato},
        {3, "FC", "11", "NO", "1109999", QStringLiteral(" CUENTA <> '1109999' and ") + rmSinComodato},
        {3, "RM", "1103010", "NO", "1109999", QStringLiteral(" CUENTA = '1103010' and ") + rmSinComodato},
        {4, "FC", "", "NO", "", QStringLiteral(" CUENTA <> ''")},
        {4, "FC", "11", "NO", "1109999", QStringLiteral(" CUENTA <> '1109999'")},
        {4, "FC", "1103010", "NO", "1109999", QStringLiteral(" CUENTA = '1103010' AND  CUENTA <> '1109999'")},
    };
    for (const Caso& k : casos) {
        // The trace names the inputs of the case, as twelve rows run through the same checks.
        SCOPED_TRACE(QStringLiteral("%1 %2 '%3' %4 '%5'")
                         .arg(k.boton)
                         .arg(QLatin1String(k.tipo), QLatin1String(k.cuenta), QLatin1String(k.aprobacion),
                              QLatin1String(k.ctroDist))
                         .toStdString());
        // Both settings are written in every round, empty values included, or a round would
        // inherit those of the one before.
        configura(QStringLiteral("RequiereAprobacionLiquidacion"), QLatin1String(k.aprobacion));
        configura(QStringLiteral("CuentaCtroDist"), QLatin1String(k.ctroDist));
        pedidos.clear();
        // An empty pick ends the load right after the query, so the round tests the filter and
        // nothing that follows it.
        auto venta = ventaQueElige(QString());
        ASSERT_TRUE(venta->eligeTipo(QLatin1String(k.tipo))) << vistos();
        // The account as the cashier types it, not yet checked.
        ASSERT_TRUE(ventas::EdicionVenta(*venta).tecleaCampo(0, QLatin1String(k.cuenta)));
        // Closing the query is not a refusal: the call succeeds, and only the way the load ended
        // tells that no document came.
        ASSERT_TRUE(venta->cargaPendiente(k.boton)) << vistos();
        EXPECT_EQ(venta->finCarga(), FinCarga::SinDocumento);
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].filtro, k.filtro);
    }
    // Coupons and claims load through their own lists, never the voucher
    // query, with cancel available again; no coupon book picked is no document.
    for (const int boton : {5, 6}) {
        pedidos.clear();
        cancelar.clear();
        // A key is ready although no query should open; if one did, the log checked below would
        // show it.
        auto venta = ventaQueElige(QStringLiteral("000100000101X"));
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->cargaPendiente(boton));
        // Button 5 ends without a document because no coupon book is picked, while button 6 hands
        // the work over to another list.
        EXPECT_EQ(venta->finCarga(), boton == 5 ? FinCarga::SinDocumento : FinCarga::Derivado);
        EXPECT_TRUE(pedidos.empty());
        EXPECT_EQ(cancelar, (std::vector<bool>{false, true}));
    }
}

// Quote, work order and order note share the key 000100000101X here, and only the type tells them
// apart. The answer to the box decides which document is copied.
TEST_F(CargaDesdePendiente, QuoteIncludedInAWorkOrderLoadsTheWorkOrderOnYes)
{
    auto venta = ventaQueElige(QStringLiteral("000100000101X"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    // Both keys in the text are the same because the quote and its work order carry the same
    // number.
    dialogos().expectMsgBox(QStringLiteral("El Presupuesto Seleccionado ( 000100000101X ) está incluido en la Orden de "
                                           "Trabajo ( 000100000101X) ¿Desea Realizar la Factura en base a la Orden de "
                                           "Trabajo ?"),
                            mr::Yes, QStringLiteral("Aviso al operador"));
    ASSERT_TRUE(venta->cargaPendiente(1)) << vistos();
    // The invoice is applied to the work order, although button 1 asked for a quote.
    EXPECT_EQ(venta->tipoAplicado(), QStringLiteral("OT"));
    // The work order has two lines and the quote only one, so the list proves which of them was
    // copied.
    EXPECT_EQ(codigos(*venta), (QStringList{QStringLiteral("70002|2"), QStringLiteral("70003|1")}));
    EXPECT_TRUE(venta->campo(QStringLiteral("CONCEPTO")).contains(QStringLiteral("OT 000100000101X (15/12/2026)")));
    EXPECT_TRUE(dialogos().allConsumed());

    // No keeps the quote: its lines, no header copy, no reference text.
    auto otra = ventaQueElige(QStringLiteral("000100000101X"));
    // A second sale is used so that nothing loaded on Yes can be mistaken for the result of No.
    ASSERT_TRUE(otra->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(otra->ponCliente(QStringLiteral("1103010"))) << vistos();
    dialogos().expectMsgBox(contains(QStringLiteral("está incluido en la Orden de Trabajo")), mr::No);
    ASSERT_TRUE(otra->cargaPendiente(1)) << vistos();
    // The quote remains the applied document even though its header and reference are not copied.
    EXPECT_EQ(otra->tipoAplicado(), QStringLiteral("PR"));
    EXPECT_EQ(codigos(*otra), QStringList{QStringLiteral("70002|2")});
    EXPECT_FALSE(otra->campo(QStringLiteral("CONCEPTO")).contains(QStringLiteral("PR ")));
}

// The order note is in another currency: on Yes its prices are converted at the document's rate,
// and the invoice stays in the first currency of the list.
TEST_F(CargaDesdePendiente, OrderNoteInDollarsConvertedOnYesAndTheCurrencyListLocked)
{
    configura(QStringLiteral("UsaMultilesMonedas"), QStringLiteral("SI"));
    // The session's configuration is set as well as the stored setting, because the rules read the
    // flag from there.
    sesion->configuracion().gUsaMultilesMonedas = true;
    auto venta = ventaQueElige(QStringLiteral("000100000101X"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    // The run of blanks before the 2 is the stored code "   2", four characters wide, after the
    // blank that ends the word; trimming the code would break this match.
    dialogos().expectMsgBox(contains(QStringLiteral("El comprobante seleccionado fue cargado en la moneda    2 Cotizacion: ")),
                            mr::Yes, QStringLiteral("Atención"));
    ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
    const auto lineas = venta->lineas();
    ASSERT_EQ(lineas.size(), 1u);
    // The line is 10 dollars at 350.50, so 10 x 350.50 = 3505 in the invoice's currency.
    EXPECT_EQ(lineas[0].precio, Currency::fromDouble(10 * 350.50));
    auto& c = ventatest::ReglasDeLaVenta(*venta);
    // Position 0 of the list is code 1, the currency the prices were converted to.
    EXPECT_EQ(c.CmbMonedaListIndex, 0);
    EXPECT_EQ(venta->encabezado().moneda, QStringLiteral("1"));
    // With the list open, the cashier could change the currency after the conversion and leave
    // prices that no longer match it.
    EXPECT_FALSE(c.CmbMonedaEnabled);
    EXPECT_EQ(venta->tipoAplicado(), QStringLiteral("NP"));
    EXPECT_TRUE(dialogos().allConsumed());
}

// With prepared orders required, an order with nothing prepared is refused, and a prepared one
// brings the quantities left to invoice with their lots, serials, weights and delivery place.
TEST_F(CargaDesdePendiente, PreparedOrderNotesOnlyWithQuantitiesToInvoiceLotsAndTheWeighedUnit)
{
    // Written before the sales are opened; it makes button 4 go through the preparation check.
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    {
        auto venta = ventaQueElige(QStringLiteral("000100000103X"));
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        dialogos().expectMsgBox(QStringLiteral("No puede Facturar esta nota de Pedido\r\nDebe ser preparada previamente"),
                                mr::OK, QStringLiteral("Imposible Facturar NP"));
        EXPECT_FALSE(venta->cargaPendiente(4));
        // The refusal comes before any line is copied.
        EXPECT_TRUE(venta->lineas().empty());
        EXPECT_TRUE(dialogos().allConsumed());
    }
    auto venta = ventaQueElige(QStringLiteral("000100000102X"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
    const auto lineas = venta->lineas();
    // Finds the first row of an article. It returns a copy in an optional, empty when the article
    // was not loaded, so that the checks below can tell a missing row from a row with quantity 0.
    const auto linea = [&](const char* codigo) {
        for (const ventas::LineaVenta& l : lineas)
            if (l.codigo == QLatin1String(codigo))
                return std::optional<ventas::LineaVenta>(l);
        return std::optional<ventas::LineaVenta>();
    };
    // All four are asserted to exist before being read: reading an empty optional is undefined
    // behaviour.
    const auto conLotes = linea("70002"), pesada = linea("70004"), agotada = linea("70003"), sustituta = linea("70001");
    ASSERT_TRUE(conLotes);
    ASSERT_TRUE(pesada);
    ASSERT_TRUE(agotada);
    ASSERT_TRUE(sustituta);
    // Quantities to invoice, "0" where nothing is left.
    EXPECT_EQ(conLotes->cantidad, Currency::fromInt(4));
    // A line with nothing left still has its row, with zero in both its own unit and the base
    // unit, and is not dropped from the voucher.
    EXPECT_EQ(agotada->cantidad, Currency());
    EXPECT_EQ(agotada->cantidadBase, Currency());
    // Lots and serials of the finished preparation only, the second one appended.
    EXPECT_EQ(conLotes->lotes, (QStringList{QStringLiteral("L-0457"), QStringLiteral("L-0458")}));
    // Serials of both lots end up on the single row of the article, in order: a second lot adds to
    // the list instead of replacing it.
    EXPECT_EQ(conLotes->series, (QStringList{QStringLiteral("S-1001"), QStringLiteral("S-1002"), QStringLiteral("S-1003")}));
    EXPECT_FALSE(agotada->lotes.contains(QStringLiteral("L-0999")));
    // The weighed line in its weighed unit: 2.5 of the base unit, factor 1.25.
    EXPECT_EQ(pesada->cantidad, Currency::fromDouble(2.5));
    EXPECT_EQ(pesada->coeficiente, Currency::fromDouble(1.25));
    EXPECT_TRUE(pesada->coeficienteDelArticulo);
    // The weight divided by the factor gives the order's own quantity: 2.5 / 1.25 = 2.
    EXPECT_EQ(pesada->cantidadBase, Currency::fromInt(2));
    // What remains to be applied is counted in the line's weighed unit, 2.5, and not in the base
    // unit, 2.
    EXPECT_EQ(pesada->restoPorAplicar, Currency::fromDouble(2.5));
    EXPECT_EQ(pesada->unidadGuardada, pesada->unidad);
    EXPECT_EQ(venta->tipoAplicado(), QStringLiteral("NP"));
    // The place's name is padded to 100 characters and the address follows, so the second part
    // begins at a fixed position; trimming the name would shift it.
    EXPECT_EQ(venta->encabezado().lugarEntrega,
              QStringLiteral("EXPRESO SUR").leftJustified(100, u' ') + QStringLiteral("RUTA 9 KM 12"));
}

} // namespace

namespace {

// The fault comes from the first switch of the cancel command, so the load breaks off before it
// has copied anything. Leaving the error box must end the load as abandoned, with no lines and the
// loading flag off.
TEST_F(CargaDesdePendiente, AFaultInTheCommandIsReportedAsTbarCargaCpteAndLeavingEndsIt)
{
    auto venta = ventaQueElige(QStringLiteral("000100000101X"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    bool fallado = false;
    // Replaces the hook that keeps the log. It throws only the first time, so that the call that
    // gives cancel back during the clean-up can go through.
    cancelarHabilitado = [&](bool) {
        if (!fallado) {
            fallado = true;
            throw platform::VbError(5, QStringLiteral("falla inyectada"));
        }
    };
    // Abort is the cashier's answer for leaving.
    dialogos().expectMsgBox(contains(QStringLiteral("falla inyectada")), mr::Abort);
    const auto r = venta->cargaPendiente(4);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.mensaje().contains(QStringLiteral("falla inyectada"))) << r.mensaje().toStdString();
    EXPECT_EQ(venta->finCarga(), FinCarga::Abandonado);
    // Asserted first because the last box is read next, and back() on an empty list is undefined
    // behaviour.
    ASSERT_FALSE(dialogos().shown().empty());
    const auto& caja = dialogos().shown().back();
    // The routine's name may stand in the text or in the title of the box; either is accepted.
    EXPECT_TRUE(caja.text.contains(QStringLiteral("TbarCargaCpte")) || caja.title.contains(QStringLiteral("TbarCargaCpte")))
        << caja.title.toStdString() << " / " << caja.text.toStdString();
    EXPECT_TRUE(venta->lineas().empty());
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*venta).mCargandoDetalle);
}

// A fault after the lines were copied (the program entering lines, the
// cancel command taken away): leaving gives the cancel command back and the
// program stops entering lines.
TEST_F(CargaDesdePendiente, AFaultWhileTheLinesAreAdjustedGivesCancelBackAndStopsTheLoading)
{
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    auto venta = ventaQueElige(QStringLiteral("000100000102X"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    // These two keep what the hook saw at the moment of the fault, since the clean-up has changed
    // both by the time the call returns.
    bool cargando = false;
    std::vector<bool> alFallar;
    // Hooked only after type and customer are set, so that those steps cannot trigger the fault.
    // The guard works because the copied log already holds the false of the cancel switch: from
    // then on it is not empty, and the hook does not throw again.
    eventos = [&] {
        if (alFallar.empty()) {
            cargando = ventatest::ReglasDeLaVenta(*venta).mCargandoDetalle;
            alFallar = cancelar;
            throw platform::VbError(5, QStringLiteral("falla inyectada"));
        }
    };
    dialogos().expectMsgBox(contains(QStringLiteral("falla inyectada")), mr::Abort);
    EXPECT_FALSE(venta->cargaPendiente(4));
    EXPECT_EQ(venta->finCarga(), FinCarga::Abandonado);
    // At the fault both were visible: the lines were being entered, cancel was away.
    EXPECT_TRUE(cargando);
    // Exactly one switch had happened by then, the one that took cancel away.
    EXPECT_EQ(alFallar, std::vector<bool>{false});
    EXPECT_FALSE(ventatest::ReglasDeLaVenta(*venta).mCargandoDetalle);
    ASSERT_FALSE(cancelar.empty());
    EXPECT_TRUE(cancelar.back());
}

// An order note billed by its preparations: once a first preparation was
// invoiced, a later finished one with quantities to invoice is loaded again.
TEST_F(CargaDesdePendiente, ALaterFinishedPreparationOfAnInvoicedOrderIsLoaded)
{
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    {
        // The invoice of the first preparation, applied to the order.
        auto factura = abreVenta();
        // This invoice sells an unrelated article; the row inserted below is what ties it to the
        // order, so the order counts as invoiced without having been loaded.
        ASSERT_TRUE(factura->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(factura->ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_TRUE(factura->agregaArticulo(QStringLiteral("104"))) << vistos();
        ASSERT_TRUE(factura->agregaPago(ventas::PagoVenta::Efectivo(factura->totales().total)));
        const auto r = factura->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        const QString clave = factura->ultimoComprobante();
        // The invoice's key is cut into branch, number and letter, 4 + 8 + 1 characters, because
        // the table keeps them in separate columns.
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1103010', 'FC', '%1', '%2', '%3', 'NP', "
                               "'0001', '00000102', 'X', 100)")
                    .arg(clave.mid(0, 4), clave.mid(4, 8), clave.mid(12, 1)));
        // Every line of the order is left with nothing to invoice, as if the first preparation had
        // been billed in full.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 0 WHERE TC = 'NP' AND IdComprobante = '000100000102X'"));
    }
    // Nothing prepared is left to invoice: refused by the preparation check.
    {
        // The message is the one about preparation and not the one about a document already
        // billed: an earlier invoice alone does not close such an order.
        auto venta = ventaQueElige(QStringLiteral("000100000102X"));
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        dialogos().expectMsgBox(QStringLiteral("No puede Facturar esta nota de Pedido\r\nDebe ser preparada previamente"),
                                mr::OK, QStringLiteral("Imposible Facturar NP"));
        EXPECT_FALSE(venta->cargaPendiente(4));
        dialogos().verify();
    }
    // A second preparation finished with article 70003 to invoice.
    ejecuta(QStringLiteral("UPDATE MV_PREPARACION SET fecha_finalizacion = '20261220' WHERE idpreparacion = 2"));
    // Only article 70003 gets a quantity; the finishing date set above and this quantity together
    // make the order loadable again.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 1 WHERE TC = 'NP' AND IdComprobante = "
                           "'000100000102X' AND LTRIM(IdArticulo) = '70003'"));
    auto venta = ventaQueElige(QStringLiteral("000100000102X"));
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
    EXPECT_EQ(venta->finCarga(), FinCarga::Cargado);
    // Looks for this one row and not the whole list, since lines with nothing left can be loaded
    // with quantity 0.
    EXPECT_TRUE(codigos(*venta).contains(QStringLiteral("70003|1"))) << codigos(*venta).join(u',').toStdString();
}

// A void gives a prepared order back exactly what its invoice took of each
// order line: what the line had still to invoice, in the order's unit, not the
// invoice line's quantity (a weighed article is invoiced by weight, 2.5 for
// 2; a substitute stands on its own line). A later invoice's part stays
// taken, a line with nothing left gets nothing, and a second void gives
// nothing more.
TEST_F(CargaDesdePendiente, VoidingAPreparedOrdersInvoiceGivesEachOrderLineBackWhatItTook)
{
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    const QString pedido = QStringLiteral("000100000102X");
    // Each order line reads "article|to invoice|to invoice in its other unit", with -1 for Null in
    // the last. "70004|2|2.5" is the weighed article: 2 in the order's unit, 2.5 by weight.
    const auto pendientes = [&] {
        return filas(QStringLiteral("SELECT LTRIM(IdArticulo), CANTIDADAFACTURAR, ISNULL(CANTIDADAFACTURARUD, -1) FROM "
                                    "V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IdComprobante = '")
                     + pedido + QStringLiteral("' ORDER BY ID"));
    };
    // The results go out through the references because ASSERT macros need a function that returns
    // void; callers wrap the call so that a fatal failure stops the test too.
    const auto factura = [&](QString& clave, QStringList& lineas) {
        auto venta = ventaQueElige(pedido);
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
        // Read before the save, which empties the sale for the next voucher.
        lineas = codigos(*venta);
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
        const auto r = venta->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        clave = venta->ultimoComprobante();
    };
    const auto anula = [&](const QString& clave) {
        auto venta = abreVenta();
        std::vector<QString> s;
        // The void only collects its SQL statements in the vector; the stored data changes when
        // they are run, in the order they were given.
        ventatest::ReglasDeLaVenta(*venta).AnulaComprobante(QStringLiteral("FC"), clave, s);
        for (const QString& e : s)
            ejecuta(e);
    };
    const QStringList alPrincipio = pendientes();
    ASSERT_EQ(alPrincipio, (QStringList{QStringLiteral("70002|4|-1"), QStringLiteral("70004|2|2.5"),
                                        QStringLiteral("70003|0|-1"), QStringLiteral("70001|1|-1")}));

    QString primera, segunda;
    QStringList lineas;
    ASSERT_NO_FATAL_FAILURE(factura(primera, lineas));
    // The weighed article by weight: what its line shows is not what the order gave.
    EXPECT_TRUE(lineas.contains(QStringLiteral("70004|2.5"))) << lineas.join(u',').toStdString();
    // The save brings the quantity to invoice down to 0 but leaves the weight of 70004 at 2.5, so
    // only the middle figure tells what is pending.
    EXPECT_EQ(pendientes(), (QStringList{QStringLiteral("70002|0|-1"), QStringLiteral("70004|0|2.5"),
                                         QStringLiteral("70003|0|-1"), QStringLiteral("70001|0|-1")}));

    // A later preparation gives 70002 one more, which a second invoice takes.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 1 WHERE TC = 'NP' AND IdComprobante = '")
            + pedido + QStringLiteral("' AND LTRIM(IdArticulo) = '70002'"));
    // At this moment only the 1 just added to 70002 is pending, so that is all the second invoice
    // can take from the order.
    ASSERT_NO_FATAL_FAILURE(factura(segunda, lineas));
    EXPECT_TRUE(lineas.contains(QStringLiteral("70002|1"))) << lineas.join(u',').toStdString();

    struct Paso {
        const char* que;
        QString anulada;
        QStringList despues;
    };
    // The first void returns 4 to 70002, where the second invoice's 1 is still taken. Repeating it
    // changes nothing, so the amounts must come from what is still recorded as taken. The later
    // void adds its own 1, 4 + 1 = 5, and touches no other line.
    const Paso pasos[] = {
        {"void of the first invoice", primera,
         {QStringLiteral("70002|4|-1"), QStringLiteral("70004|2|2.5"), QStringLiteral("70003|0|-1"),
          QStringLiteral("70001|1|-1")}},
        {"the same void again", primera,
         {QStringLiteral("70002|4|-1"), QStringLiteral("70004|2|2.5"), QStringLiteral("70003|0|-1"),
          QStringLiteral("70001|1|-1")}},
        {"void of the later invoice", segunda,
         {QStringLiteral("70002|5|-1"), QStringLiteral("70004|2|2.5"), QStringLiteral("70003|0|-1"),
          QStringLiteral("70001|1|-1")}},
    };
    // The steps build on one another: each expected list assumes the voids before it.
    for (const Paso& p : pasos) {
        anula(p.anulada);
        EXPECT_EQ(pendientes(), p.despues) << p.que;
    }
    // What is pending again loads again, as the order had it.
    auto venta = ventaQueElige(pedido);
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
    // The 5 is loaded as one row, joining what the two invoices had taken separately.
    EXPECT_TRUE(codigos(*venta).contains(QStringLiteral("70002|5"))) << codigos(*venta).join(u',').toStdString();
}

// An order holding one article on two lines, billed by its preparations:
// each loaded row takes what its own line has left (not the article's first
// line's), so the invoice bills what was prepared of each line and no more.
// The save leaves both lines with nothing, and its void gives each line back
// its own.
TEST_F(CargaDesdePendiente, TwoLinesOfOneArticleOnAPreparedOrderEachBillTheirOwnQuantity)
{
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    struct Caso {
        const char* que;
        int pendiente1, pendiente2;   // left to invoice on the order's two lines of 104
        // Rows loaded with 0 are not listed here; the test filters them out before comparing.
        QStringList cargadas;         // the loaded rows with a quantity
    };
    // In the last case the article's first line has nothing left, so a load that looked up the
    // quantity by article alone would find 0 for the second line as well.
    const Caso casos[] = {
        {"both lines prepared", 5, 2, {QStringLiteral("104|5"), QStringLiteral("104|2")}},
        {"the first line's larger than the second's", 1, 3, {QStringLiteral("104|1"), QStringLiteral("104|3")}},
        {"only the second line left", 0, 3, {QStringLiteral("104|3")}},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.que);
        // Every case gets an order of its own, since all of them stay stored: the first is 0001 +
        // 00000800 + X. The counter is advanced only on the next line, so key and preparation
        // number move together.
        const QString pedido = QStringLiteral("0001%1X").arg(800 + n, 8, 10, QLatin1Char('0'));
        const int preparacion = 80 + n++;
        // The header's total of 847 is that of both lines ordered in full: 5 x 121 + 2 x 121 = 605
        // + 242.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                               "Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, "
                               "ClasePrecio, IdDeposito, IdLista, Importe, Moneda, Cotizacion, ANULADA, APROBADO, "
                               "FINALIZADA, EnComodato) VALUES ('NP', '%1', 0, '0001', '%2', 'X', '20261220', '1103010', 0, "
                               "'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, '   1', "
                               "'   1', 847, '   1', 1, 0, 1, 0, 0)")
                    .arg(pedido, pedido.mid(4, 8)));
        // Both lines ordered in full (5 and 2) and prepared as far as each is left to invoice.
        const int pedidas[] = {5, 2};
        const int pendientes[] = {caso.pendiente1, caso.pendiente2};
        // The lines differ in sequence, quantities and total but share the article, price and
        // unit, so only the sequence tells one from the other. The last argument fills both the
        // prepared quantity and the one to invoice.
        for (int i = 0; i < 2; ++i)
            ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                                   "Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, "
                                   "Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, Cantidadpreparada, CANTIDADAFACTURAR) "
                                   "VALUES ('NP', '%1', 0, %2, '%3', 'ARTICULO 104', '   1', '   1', %4, %4, 60.5, 121.0, "
                                   "100.0, %5, 121.0, 21, '   1', '   1', %6, %6)")
                        .arg(pedido)
                        .arg(i + 1)
                        .arg(QStringLiteral("104").rightJustified(25))
                        .arg(pedidas[i])
                        .arg(121 * pedidas[i])
                        .arg(pendientes[i]));
        // The finishing date makes the preparation count as finished; without it the order would
        // not be loadable.
        ejecuta(QStringLiteral("INSERT INTO MV_PREPARACION (idpreparacion, fecha_finalizacion) VALUES (%1, '20261220')")
                    .arg(preparacion));
        // The detail names the order and the article but not the line, so nothing in the
        // preparation says which of the two lines a quantity belongs to.
        ejecuta(QStringLiteral("INSERT INTO MV_PREPARACION_DETALLES (idpreparacion, TC, idcomprobante, IdArticulo, NroLote, "
                               "NroSerie) VALUES (%1, 'NP', '%2', '%3', '', '')")
                    .arg(preparacion)
                    .arg(pedido, QStringLiteral("104").rightJustified(25)));
        const auto quedan = [&] {
            return filas(QStringLiteral("SELECT Secuencia, CANTIDADAFACTURAR FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND "
                                        "IdComprobante = '")
                         + pedido + QStringLiteral("' ORDER BY Secuencia"));
        };
        const QStringList alPrincipio = quedan();
        // Makes sure that the order really starts with the quantities of the case, as the check
        // after the void compares with this list.
        ASSERT_EQ(alPrincipio, (QStringList{QStringLiteral("1|%1").arg(caso.pendiente1), QStringLiteral("2|%1").arg(caso.pendiente2)}));

        QString factura;
        {
            auto venta = ventaQueElige(pedido);
            ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
            ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
            // Matching "|0" with its separator drops only the quantity 0: a row such as "104|10"
            // would stay.
            QStringList conCantidad;
            for (const QString& l : codigos(*venta))
                if (!l.endsWith(QLatin1String("|0")))
                    conCantidad << l;
            EXPECT_EQ(conCantidad, caso.cargadas);
            ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
            const auto r = venta->graba();
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
            factura = venta->ultimoComprobante();
        }
        // The sum on the stored invoice must be that of both lines: 5 + 2 = 7, 1 + 3 = 4 and 0 + 3
        // = 3.
        EXPECT_EQ(filas(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IdComprobante = '")
                        + factura + QStringLiteral("'")),
                  QStringList{QString::number(caso.pendiente1 + caso.pendiente2)});
        // Each line is used up on its own; taking everything from the first would leave a
        // remainder on the second.
        EXPECT_EQ(quedan(), (QStringList{QStringLiteral("1|0"), QStringLiteral("2|0")}));

        auto venta = abreVenta();
        std::vector<QString> sentencias;
        ventatest::ReglasDeLaVenta(*venta).AnulaComprobante(QStringLiteral("FC"), factura, sentencias);
        for (const QString& e : sentencias)
            ejecuta(e);
        // The comparison is line by line, so giving back 7 to the first line and 0 to the second
        // would fail although the total is right.
        EXPECT_EQ(quedan(), alPrincipio) << "after the void";
    }
}

// A delivery note that took a prepared order cannot be changed afterwards
// (the modification of delivery notes refuses a note made from an order), so
// the order keeps exactly what the note took of it, recorded line by line,
// and the note's void gives that back once.
TEST_F(CargaDesdePendiente, ANoteThatTookAPreparedOrderIsNotModifiedAndItsVoidGivesTheOrderBackOnce)
{
    configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    const QString pedido = QStringLiteral("000100000102X");
    // Ordered by sequence so that the lists read before and after compare line by line.
    const auto pendientes = [&] {
        return filas(QStringLiteral("SELECT Secuencia, CANTIDADAFACTURAR FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND "
                                    "IdComprobante = '")
                     + pedido + QStringLiteral("' ORDER BY Secuencia"));
    };
    const QStringList alPrincipio = pendientes();
    QString remito;
    {
        auto venta = ventaQueElige(pedido);
        // The document made here is a delivery note, which is saved without a payment.
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        ASSERT_TRUE(venta->cargaPendiente(4)) << vistos();
        const auto r = venta->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        remito = venta->ultimoComprobante();
    }
    // What the order has left once the note is saved; the refused modification must not move it.
    const QStringList tomado = pendientes();
    // Reads what was recorded as taken from each order line, in the order of those lines.
    const auto registrado = [&] {
        return filas(QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad FROM MV_APLICACION_INSUMOS WHERE LTRIM(TC) = 'RM' AND "
                                    "IdComprobante = '")
                     + remito + QStringLiteral("' ORDER BY IdLineaOrigen"));
    };
    const QStringList antesDeModificar = registrado();
    // An empty record would make the later comparison of before and after pass without proving
    // anything; the next check does the same for the quantities taken.
    ASSERT_FALSE(antesDeModificar.isEmpty());
    ASSERT_NE(tomado, alPrincipio);

    {
        // Set before the sale is opened, so that typing a note's key asks to modify that note
        // instead of making a new one.
        sesion->gParametroAdicional = QStringLiteral("ModificacionRemitos");
        // Clears the parameter when the block ends, also when an ASSERT leaves the test early; the
        // voids below need a sale in its ordinary mode.
        const auto restaura = qScopeGuard([&] { sesion->gParametroAdicional.clear(); });
        auto venta = abreVenta();
        dialogos().expectMsgBox(QStringLiteral("El Comprobante fue originado por la Nota de Pedido  ") + pedido
                                    + QStringLiteral(" No se permite modificar Remitos originados por un Pedido!"),
                                mr::OK);
        venta->ponCampo(QStringLiteral("SUCURSAL"), remito.mid(0, 4));
        venta->ponCampo(QStringLiteral("NUMERO"), remito.mid(4, 8));
        // The letter completes the key, so the note is looked up and refused at this field and not
        // at the two before it.
        EXPECT_FALSE(venta->ponCampo(QStringLiteral("LETRA"), remito.mid(12, 1)));
        dialogos().verify();
        EXPECT_TRUE(venta->lineas().empty());
    }
    EXPECT_EQ(pendientes(), tomado);
    EXPECT_EQ(registrado(), antesDeModificar);

    // Both rounds expect the same quantities: giving back twice would leave the order with more to
    // invoice than it had.
    for (const char* vez : {"the void", "the same void again"}) {
        auto venta = abreVenta();
        std::vector<QString> sentencias;
        ventatest::ReglasDeLaVenta(*venta).AnulaComprobante(QStringLiteral("RM"), remito, sentencias);
        for (const QString& e : sentencias)
            ejecuta(e);
        EXPECT_EQ(pendientes(), alPrincipio) << vez;
    }
}

// The header of a stored voucher copied into the one being made.
TEST_F(CargaDesdePendiente, HeaderCopyRecordNameWinsDocumentTypeOnlyIntoAnEmptyBoxWarehouseOfAnotherUnitReplaced)
{
    // Warehouse 7 belongs to unit 2, which is what makes the copy reject it further down.
    ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES ('   7', 'DEPOSITO NORTE', '   2')"));
    // Each value is chosen to differ from what the customer's own data gives, so that the result
    // tells whether the box came from the record or from the account.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Nombre = 'NOMBRE DEL PEDIDO', DOCUMENTOTIPO = '  96', IdDeposito = '   7', "
                           "IdVendedor = NULL, PorcDescuento1 = 5 WHERE TC = 'NP' AND IdComprobante = '000100000103X'"));
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    auto& c = ventatest::ReglasDeLaVenta(*venta);
    // A seller put in beforehand: if V9 were still there at the end, the account's validation
    // would not have filled the box.
    c.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("V9"));
    platform::db::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'NP' AND IdComprobante = '000100000103X'"), rs);
    // The copy reads the current row, so the record must exist before it is handed over.
    ASSERT_FALSE(rs.Eof());
    c.AsignaDatosEncabezadoCpte(rs);
    EXPECT_EQ(venta->campo(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("1103010"));
    // The account is validated during the copy and brings the customer's name, so the record's
    // name has to be put after it.
    EXPECT_EQ(venta->campo(QStringLiteral("NOMBRE")), QStringLiteral("NOMBRE DEL PEDIDO"));
    // The account's validation filled the document type: the record's is not used.
    EXPECT_EQ(venta->campo(QStringLiteral("DocumentoTipo")).trimmed(), QStringLiteral("80"));
    // A warehouse of another business unit gives way to the user's own.
    EXPECT_NE(venta->campo(QStringLiteral("IdDeposito")).trimmed(), QStringLiteral("7"));
    // Being different from 7 is not enough, as an empty box would also pass the check above.
    EXPECT_FALSE(venta->campo(QStringLiteral("IdDeposito")).trimmed().isEmpty());
    // A Null seller leaves the box as the account's validation left it (the
    // customer's seller); the discounts are read.
    EXPECT_EQ(venta->campo(QStringLiteral("IdVendedor")).trimmed(), QStringLiteral("11"));
    // The record's 5 per cent reaches the rules as a number.
    EXPECT_EQ(c.mPorcDescuento1, 5.0);
}

// The list is searched by the record's currency code. A code found selects its entry, takes the
// record's rate and locks the list; a code not found is told to the cashier and leaves selection
// and list as they were.
TEST_F(CargaDesdePendiente, HeaderCopyFindsTheCurrencyByItsCodeAndTellsACodeTheListLacks)
{
    sesion->configuracion().gUsaMultilesMonedas = true;
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
    auto& c = ventatest::ReglasDeLaVenta(*venta);
    // Copies the header of one order into the same sale. The second call starts from what the
    // first one left, which the last checks depend on.
    const auto copia = [&](const char* id) {
        platform::db::Recordset rs;
        gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'NP' AND IdComprobante = '") + QLatin1String(id)
                                 + QStringLiteral("'")),
                             rs);
        c.AsignaDatosEncabezadoCpte(rs);
    };
    copia("000100000101X");   // dollars, code "   2"
    // Code 2 is the second entry of the list, position 1.
    EXPECT_EQ(c.CmbMonedaListIndex, 1);
    EXPECT_EQ(c.mCotizacionCpte, Currency::fromDouble(350.50));
    EXPECT_FALSE(c.CmbMonedaEnabled);

    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Moneda = '   9' WHERE TC = 'NP' AND IdComprobante = '000100000103X'"));
    // The first copy locked the list; opening it by hand lets the last check show that an unknown
    // code does not lock it.
    c.CmbMonedaEnabled = true;
    // The message shows the code without its padding: "   9" is told as 9.
    dialogos().expectMsgBox(contains(QStringLiteral("La moneda 9 del comprobante no figura en la lista de monedas")), mr::OK);
    copia("000100000103X");
    // The position is still the one of the first copy, so the unknown code has not moved the
    // selection.
    EXPECT_EQ(c.CmbMonedaListIndex, 1);
    EXPECT_TRUE(c.CmbMonedaEnabled);
    EXPECT_TRUE(dialogos().allConsumed());
}

} // namespace
