// Invoices, credit notes and delivery notes on a workstation with a fiscal
// printer, sold through the sale (the screens add nothing to what is checked
// here) and printed by the after-commit step on the simulated device:
// each reaches the printer as its own document kind, a credit note carrying
// the invoice it corrects.

#include "sales/save/venta_grabacion_fixture.h"

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "fiscal/sesion_fiscal.h"
#include "platform/fiscal/simulated_device.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

const QString kClienteA = QStringLiteral("1103010");     // a registered customer: letter A
const QString kConsumidor = QStringLiteral("1103000");   // the counter's final consumer: letter B

class VentaFiscalTipos : public ventatest::GrabacionPorLaVenta, public ::testing::WithParamInterface<QString> {
protected:
    VentaFiscalTipos()
    {
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
        dispositivo->setCapabilities(true, true, true);
        // The save checks a credit note against the printer's largest amount: this one takes the article sold.
        dispositivo->setMaximumAmount(QStringLiteral("10000.00"));
        auto dev = dispositivo;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [dev] { return dev->backEnd(); });
        auto& r = ModGlobal::gRegImpresoraFiscal(*sesion);
        r = ModGlobal::RegistroImpresoraFiscal{};
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = GetParam().leftJustified(150, u' ');
        r.Puerto = QStringLiteral("COM3");
        r.AnchoDescripcion = QStringLiteral("30 ");
        Rt_PrnFiscal::InicializaImpresoraFiscal(*sesion);
        dispositivo->clearJournal();
    }

    bool biblioteca() const { return GetParam() == fiscaltest::kModeloBiblioteca; }

    // A voucher of type `tipo` for `cuenta` with article lines by code.
    void vende(const QString& tipo, const QString& cuenta, const QStringList& articulos)
    {
        ASSERT_TRUE(venta->eligeTipo(tipo)) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(cuenta)) << vistos();
        for (const QString& a : articulos)
            ASSERT_TRUE(venta->agregaArticulo(a)) << a.toStdString() << ": " << vistos();
        services.scripted->clearShown();
    }

    // The voucher under way goes to the fiscal printer, then is saved.
    ventas::Resultado grabaEnImpresora()
    {
        preparaGrabacion = [](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            g.Form.PEnControladorFiscal = true;
            g.Form.LblDestinoDefault = QStringLiteral("Destino: Controlador Fiscal: EPSON");
        };
        return venta->graba();
    }

    QJsonArray documentos() const { return dispositivo->memory().value(QStringLiteral("documentos")).toArray(); }
    std::string json(const QJsonValue& v) const
    {
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    bool anulada(const QString& tc, const QString& id)
    {
        const QString a = valor(QStringLiteral("SELECT ANULADA FROM V_MV_CPTE WHERE TC = '") + tc
                                + QStringLiteral("' AND IDCOMPROBANTE = '") + id + QStringLiteral("'"));
        return a == QLatin1String("1") || a.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    }

    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
};

TEST_P(VentaFiscalTipos, AnInvoiceAWithATaskAndAnOtherConceptPrintsEachAsALine)
{
    // The task is printed by its stored description.
    ejecuta(QStringLiteral("UPDATE V_TA_TAREAS SET Descripcion = 'ARMADO' WHERE IDTAREA = '  71'"));
    ASSERT_NO_FATAL_FAILURE(vende(QStringLiteral("FC"), kClienteA, {QStringLiteral("101")}));
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("A"));
    ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1"), QStringLiteral("100"))) << vistos();
    // An invoice A takes the concept's amount without VAT.
    ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("FLETE"), QStringLiteral("100"))) << vistos();
    ASSERT_EQ(venta->otrosConceptos().at(0).importe, platform::Currency::fromInt(121));
    const QString id = clave();
    const ventas::Resultado r = grabaEnImpresora();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_FALSE(anulada(QStringLiteral("FC"), id));

    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 1) << vistos();
    const QJsonObject d = docs[0].toObject();
    EXPECT_EQ(d.value(QStringLiteral("tipo")).toString(), QStringLiteral("FC")) << json(d);
    EXPECT_EQ(d.value(QStringLiteral("letra")).toString(), QStringLiteral("A"));
    const QJsonArray items = d.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 3) << json(d);
    QStringList descripciones;
    for (const QJsonValue& v : items)
        descripciones << v.toObject().value(QStringLiteral("descripcion")).toString();
    EXPECT_EQ(descripciones, (QStringList{QStringLiteral("ARMADO"), QStringLiteral("YERBA MATE 1 KG"),
                                          QStringLiteral("FLETE")}))
        << json(d);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
}

TEST_P(VentaFiscalTipos, ACreditNoteBCarriesTheInvoiceItCorrects)
{
    // The invoice it corrects, saved and printed first.
    ASSERT_NO_FATAL_FAILURE(vende(QStringLiteral("FC"), kConsumidor, {QStringLiteral("101")}));
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
    ventas::Resultado r = grabaEnImpresora();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_EQ(venta->ultimoTipo().trimmed(), QStringLiteral("FC"));
    const QString factura = venta->ultimoComprobante();

    ASSERT_NO_FATAL_FAILURE(vende(QStringLiteral("NC"), kConsumidor, {QStringLiteral("101")}));
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("FC"), factura)) << vistos();
    const QString id = clave();
    r = grabaEnImpresora();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_FALSE(anulada(QStringLiteral("NC"), id));

    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 2) << vistos();
    const QJsonObject nc = docs[1].toObject();
    EXPECT_EQ(nc.value(QStringLiteral("tipo")).toString(), QStringLiteral("NC")) << json(nc);
    EXPECT_EQ(nc.value(QStringLiteral("letra")).toString(), QStringLiteral("B"));
    EXPECT_EQ(nc.value(QStringLiteral("items")).toArray().size(), 1);
    // On the library the invoice goes as "081-" point of sale "-" number; the
    // control takes the key in its opening.
    const QString asociado = nc.value(QStringLiteral("asociado")).toString();
    if (biblioteca())
        EXPECT_EQ(asociado, QStringLiteral("081-") + factura.left(4) + u'-' + factura.mid(4, 8)) << json(nc);
    else
        EXPECT_EQ(asociado, factura) << json(nc);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
}

TEST_P(VentaFiscalTipos, ADeliveryNoteIsPrintedAsADeliveryNoteWithoutPrices)
{
    ASSERT_NO_FATAL_FAILURE(vende(QStringLiteral("RM"), kClienteA, {QStringLiteral("101"), QStringLiteral("102")}));
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("R"));
    const QString id = clave();
    const ventas::Resultado r = grabaEnImpresora();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_FALSE(anulada(QStringLiteral("RM"), id));

    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 1) << vistos();
    const QJsonObject d = docs[0].toObject();
    EXPECT_EQ(d.value(QStringLiteral("tipo")).toString(), QStringLiteral("RM")) << json(d);
    // The control opens it with the voucher's letter; the library's device
    // letters it by the buyer.
    if (!biblioteca()) {
        EXPECT_EQ(d.value(QStringLiteral("letra")).toString(), QStringLiteral("R"));
    }
    const QJsonArray items = d.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2) << json(d);
    for (const QJsonValue& v : items)
        EXPECT_EQ(v.toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("0.00")) << json(d);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
}

// A discounted line of an invoice B goes at its own price with the control's
// discount of the item: the printed total is the one shown (the discounted
// unit price, 1237,005, printed 3711,00), on either interface.
TEST_P(VentaFiscalTipos, AnInvoiceBWithADiscountedLinePrintsTheTotalShown)
{
    sesion->configuracion().gMaxDto = platform::Currency::fromInt(100);
    ASSERT_NO_FATAL_FAILURE(vende(QStringLiteral("FC"), kConsumidor, {QStringLiteral("104")}));
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
    ASSERT_TRUE(venta->cambiaCantidad(1, QStringLiteral("3"))) << vistos();
    ASSERT_TRUE(venta->cambiaPrecio(1, QStringLiteral("1374,45"))) << vistos();
    ASSERT_TRUE(venta->cambiaDescuento(1, QStringLiteral("10"))) << vistos();
    const platform::Currency mostrado = venta->totales().total;
    ASSERT_EQ(mostrado, platform::Currency::fromRaw(37110200));
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(mostrado))) << vistos();
    const ventas::Resultado r = grabaEnImpresora();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 1) << vistos();
    const QJsonObject d = docs[0].toObject();
    EXPECT_EQ(d.value(QStringLiteral("total")).toString(), QStringLiteral("3711.02")) << json(d);
    EXPECT_EQ(d.value(QStringLiteral("items")).toArray().at(0).toObject().value(QStringLiteral("importe")).toString(),
              QStringLiteral("4123.35"))
        << json(d);
    EXPECT_EQ(d.value(QStringLiteral("descuentos")).toArray().size(), 1) << json(d);
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE LTRIM(TC) = 'FC' AND IDCOMPROBANTE = '")
                      + venta->ultimoComprobante() + QStringLiteral("'")),
              mostrado);
}

INSTANTIATE_TEST_SUITE_P(PerLink, VentaFiscalTipos,
                         ::testing::Values(fiscaltest::kModeloControl, fiscaltest::kModeloBiblioteca),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             return std::string(i.param == fiscaltest::kModeloBiblioteca ? "Biblioteca" : "Control");
                         });

} // namespace
