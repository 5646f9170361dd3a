// Invoices, credit notes and delivery notes on a workstation with a fiscal
// printer, saved through the engine (the screens add nothing to what is
// checked here) and printed by the after-commit step on the simulated device:
// each reaches the printer as its own document kind, a credit note carrying
// the invoice it corrects.

#include "sales/save/grabacion_fixture.h"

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

class VentaFiscalTipos : public grabaciontest::GrabacionDemo, public ::testing::WithParamInterface<QString> {
protected:
    VentaFiscalTipos()
    {
        cv.CmbTC << ventastest::entradaTC("Ticket", "TK");
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
        dispositivo->setCapabilities(true, true, true);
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

    // The voucher on screen goes to the fiscal printer, then is saved.
    void grabaEnImpresora()
    {
        cv.PEnControladorFiscal = true;
        cv.LblDestinoDefault = QStringLiteral("Destino: Controlador Fiscal: EPSON");
        asientaIva21();
        graba();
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

TEST_P(VentaFiscalTipos, UnaFacturaAConUnaTareaYUnOtroConceptoImprimeCadaUnoComoLinea)
{
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("FC"), kClienteA, QStringLiteral("A")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    agregaTarea(QStringLiteral("  71"), QStringLiteral("ARMADO"), QStringLiteral("1"), QStringLiteral("100"));
    agregaObservacion(QStringLiteral("FLETE"));
    cv.MSFlexGrid3.setTextMatrix(1, ColOtros::Importe, QStringLiteral("121"));
    cv.MSFlexGrid3.setTextMatrix(1, ColOtros::ImporteSinIva, QStringLiteral("100"));
    cv.MSFlexGrid3.setTextMatrix(1, ColOtros::TasaIva, QStringLiteral("21"));
    const QString id = clave();
    grabaEnImpresora();
    ASSERT_FALSE(cv.mHayError) << vistos();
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

TEST_P(VentaFiscalTipos, UnaNotaDeCreditoBLlevaLaFacturaQueCorrige)
{
    // The invoice it corrects, saved and printed first.
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("FC"), kConsumidor, QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    const QString factura = clave();
    grabaEnImpresora();
    ASSERT_FALSE(cv.mHayError) << vistos();

    cv.Inicializa();
    for (platform::FlexGridModel* g : {&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3}) {
        g->setRows(1);
        g->setRows(2);
    }
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("NC"), kConsumidor, QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), factura.mid(0, 4));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), factura.mid(4, 8));
    cv.ponTexto(QStringLiteral("AP_LETRA"), factura.mid(12, 1));
    const QString id = clave();
    grabaEnImpresora();
    ASSERT_FALSE(cv.mHayError) << vistos();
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

TEST_P(VentaFiscalTipos, UnRemitoSeImprimeComoRemitoSinPrecios)
{
    ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("RM"), kClienteA, QStringLiteral("R")));
    ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101"), QStringLiteral("102")}));
    const QString id = clave();
    grabaEnImpresora();
    ASSERT_FALSE(cv.mHayError) << vistos();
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

INSTANTIATE_TEST_SUITE_P(PorEnlace, VentaFiscalTipos,
                         ::testing::Values(fiscaltest::kModeloControl, fiscaltest::kModeloBiblioteca),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             return std::string(i.param == fiscaltest::kModeloBiblioteca ? "Biblioteca" : "Control");
                         });

} // namespace
