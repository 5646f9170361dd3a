// A ticket the printer does not finish, through the real screens: the print
// fails mid-document, before the save commits, and the save is rolled back
// (no voucher, stock, entry or application rows). Nothing is left open on the
// printer and its counter has not moved. The cashier presses F2 again: the
// ticket takes the same number and the same fiscal number, and closes.

#include "venta_completa_fiscal_fixture.h"

namespace {

using namespace ventafiscaltest;
using Fin = ventas::ComprobanteVenta::FinGrabar;

const QString kEncienda = QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... ");
const QString kCancelado = QStringLiteral("El comprobante ha sido cancelado");

struct Falla {
    const char* nombre;
    Enlace enlace;
    // Sets the failure up before the screen opens.
    std::function<void(class VentaFiscalFallas&)> prepara;
    // The messages the failure shows before the voiding's, in order.
    std::function<void(class VentaFiscalFallas&)> mensajes;
    // What the cashier mends on the screen before pressing F2 again (nothing
    // when the fault was the printer's).
    std::function<void(class VentaFiscalFallas&, FrmMvVentas&)> corrige;
    // What the cashier does on the screen after typing the articles.
    std::function<void(class VentaFiscalFallas&, FrmMvVentas&)> altera;
    // The articles of the ticket.
    QStringList articulos = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                             QStringLiteral("104"), QStringLiteral("105")};
};

class VentaFiscalFallas : public VentaFiscalBase, public ::testing::WithParamInterface<Falla> {
public:
    VentaFiscalFallas() : VentaFiscalBase(GetParam().enlace) {}

    void espera(const testsupport::TextMatcher& texto, int respuesta = mr::OK, int estilo = testsupport::anyStyle)
    {
        dialogos().expectMsgBox(texto, respuesta, {}, estilo);
    }
    // The item seam: `n` is the item line sent on this document.
    void alItemDe(AlItem a) { *alItem = std::move(a); }
    // How long the run waits for a silent printer before asking the cashier.
    void paciencia(int ms) { Rt_PrnFiscal::estado(*sesion).PacienciaMs = ms; }
    using VentaFiscalBase::cambiaCantidad;
    using VentaFiscalBase::cortaCable;
    using VentaFiscalBase::dispositivo;
    using VentaFiscalBase::ejecuta;
};

TEST_P(VentaFiscalFallas, TheFailureStoresNothingAndTheSameTicketThenTakesItsNumberAndCloses)
{
    const Falla& caso = GetParam();
    caso.prepara(*this);
    auto f = abrePantalla();
    ASSERT_NO_FATAL_FAILURE(cargaTicket(*f, caso.articulos));
    if (caso.altera) {
        ASSERT_NO_FATAL_FAILURE(caso.altera(*this, *f));
    }
    const QString id = clave(*f);
    ASSERT_EQ(id, QStringLiteral("000100000001X"));

    Cobro c;
    cobra(c);
    caso.mensajes(*this);
    // A printer that went silent was asked what became of the ticket, and its
    // one message said it: the save adds none. The cashier who gave up on it
    // is told the terminal will settle the ticket when the printer answers,
    // and nothing more is asked of the printer now; the header keeps its
    // number and date.
    if (!porCable(caso.enlace))
        espera(contains(kCancelado));
    else
        espera(contains(QStringLiteral("La terminal lo resolverá con la impresora cuando responda")));
    graba(*f);
    ASSERT_TRUE(c.visto);
    dialogos().verify();
    EXPECT_EQ(f->cpte.mFinGrabar, Fin::ErrorGrabacion) << vistos();

    // Nothing open on the printer, nothing numbered. A printer that stopped
    // answering for good cannot be told to cancel: the cashier gave up on it,
    // and the next run cancels what was left open before it opens the ticket.
    if (!porCable(caso.enlace)) {
        EXPECT_EQ(dispositivo->openDocumentKind(), QString()) << json(memoriaFiscal());
    }
    EXPECT_EQ(contador(QStringLiteral("BC")), 0);
    EXPECT_TRUE(documentos().isEmpty()) << json(memoriaFiscal());

    // The books keep nothing of the ticket the printer did not issue.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde(id)), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde(id)), 0);
    EXPECT_EQ(cuenta(asiento(QStringLiteral("TK"), id, "D")) + cuenta(asiento(QStringLiteral("TK"), id, "H")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE LTRIM(TCO_ORIGEN) = 'TK' AND SUCURSAL_ORIGEN + "
                                    "NUMERO_ORIGEN + LETRA_ORIGEN = '")
                     + id + QStringLiteral("'")),
              0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // The printer works again; F2 once more on the same ticket (the ticket
    // the printer was left holding is cancelled first).
    *alItem = {};
    if (porCable(caso.enlace))
        conectaExtremo();
    if (caso.corrige)
        caso.corrige(*this, *f);
    dialogos().clearShown();
    Cobro otra;
    cobra(otra);
    graba(*f);
    ASSERT_TRUE(otra.visto);
    ASSERT_EQ(f->cpte.mFinGrabar, Fin::Grabado) << vistos() << " / " << diario();
    const QJsonArray docs = documentos();
    ASSERT_EQ(docs.size(), 1) << json(memoriaFiscal());
    const QJsonObject t = docs[0].toObject();
    EXPECT_EQ(t.value(QStringLiteral("numero")).toInteger(), 1);
    EXPECT_EQ(t.value(QStringLiteral("items")).toArray().size(), caso.articulos.size()) << json(t);
    EXPECT_EQ(dispositivo->openDocumentKind(), QString());
    // One ticket under that key, standing, for the printed total.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde(id)), 1);
    EXPECT_FALSE(anulada(id));
    // A cent between the two is the rounding the run leaves alone.
    const Currency guardado = importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + donde(id));
    const Currency impreso = sesion->gObjUtil().ValorMoneda(t.value(QStringLiteral("total")).toString());
    EXPECT_LE((guardado - impreso).abs(), Currency::fromRaw(100)) << guardado.toString().toStdString() << " / "
                                                                  << impreso.toString().toStdString();
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "D")), otra.total);
    EXPECT_EQ(suma(asiento(QStringLiteral("TK"), id, "H")), otra.total);
}

const Falla kFallas[] = {
    {"ElTerceroDeCincoItemsRechazado", Enlace::Control,
     [](VentaFiscalFallas& t) { t.alItemDe([](int n) { return n != 3; }); },
     [](VentaFiscalFallas& t) {
         t.espera(contains(QStringLiteral("Error en Formato registro ACEITE")));
         t.espera(kEncienda);
     },
     {},
     {}},
    {"UnaLineaDeCuatroMilesimos", Enlace::Biblioteca,
     [](VentaFiscalFallas& t) {
         // A screw at 1,00 a unit, of which 0,004 is sold: a line of 0,004.
         t.ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 1 WHERE LTRIM(IDARTICULO) = '109' AND "
                                  "TIPOLISTA = 'V'"));
         t.ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Descripcion = 'TORNILLO', DescripAbrev = 'TORNILLO', "
                                  "PRECIO1 = 1, PRECIO2 = 1 WHERE LTRIM(IdArticulo) = '109'"));
     },
     [](VentaFiscalFallas& t) {
         t.espera(contains(QStringLiteral("Se abortará el proceso")));
         t.espera(contains(QStringLiteral("Error en Formato registro TORNILLO")));
         t.espera(kEncienda);
     },
     [](VentaFiscalFallas& t, FrmMvVentas& f) { t.cambiaCantidad(f, 2, QStringLiteral("1")); },
     [](VentaFiscalFallas& t, FrmMvVentas& f) {
         t.cambiaCantidad(f, 2, QStringLiteral("0,004"));
         EXPECT_EQ(f.MSFlexGrid2.TextMatrix(2, ColArticulos::Cantidad).trimmed(), QStringLiteral("0,004"));
     },
     {QStringLiteral("101"), QStringLiteral("109")}},
    {"ElCierreRechazadoConB640", Enlace::Control,
     [](VentaFiscalFallas& t) { t.dispositivo->refuseNextClose(QStringLiteral("MEMORIA FISCAL LLENA")); },
     [](VentaFiscalFallas& t) {
         t.espera(QStringLiteral("MEMORIA FISCAL LLENA"));
         t.espera(kEncienda);
     },
     {},
     {}},
    {"SinRespuestaEnElCableAMitadDelTicket", Enlace::ControlPorCable,
     [](VentaFiscalFallas& t) {
         t.paciencia(1500);
         t.alItemDe([&t](int n) {
             if (n == 3)
                 t.cortaCable();
             return true;
         });
     },
     [](VentaFiscalFallas& t) {
         // Nothing more is sent to the printer, and it never speaks again: the
         // cashier is asked to look at it, and gives up.
         t.espera(contains(QStringLiteral("La impresora fiscal no responde")), mr::Cancel, mb::RetryCancel + mb::Critical);
     },
     {},
     {}},
    {"LaSalidaDeErrorRespondidaAbortar", Enlace::Control,
     [](VentaFiscalFallas& t) {
         t.alItemDe([](int n) -> bool {
             if (n == 2)
                 throw platform::VbError(57, QStringLiteral("Error de E/S del dispositivo"));
             return true;
         });
     },
     [](VentaFiscalFallas& t) {
         // Retry and Cancel only: skipping a line would print another document.
         t.espera(contains(QStringLiteral("Error de E/S del dispositivo")), mr::Cancel, mb::RetryCancel + mb::Critical);
         t.espera(kEncienda);
     },
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Failures, VentaFiscalFallas, ::testing::ValuesIn(kFallas),
                         [](const ::testing::TestParamInfo<Falla>& i) { return std::string(i.param.nombre); });

} // namespace
