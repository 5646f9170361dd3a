// A whole invoice sold through the sale on the demo shop: the checks before
// the save pass it, and refuse it with the rule's own words when one thing is
// wrong; a change of customer reprices its lines from the new customer's
// price list.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "common/columnas_grillas.h"
#include "platform/corvprint2/utiles.h"
#include "sales/comprobante_venta.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;
namespace col = ColArticulos;

namespace {

class FacturaDemo : public ventatest::VentaPorLaPuerta {
protected:
    QString texto(const char* dataField) { return venta->campo(QString::fromLatin1(dataField)).trimmed(); }

    // An invoice for `cuenta` (whose condition gives the letter), dated as the
    // cashier types it, then one line per article.
    void cargaFactura(const QString& cuenta, const QString& letra, const QStringList& articulos)
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(cuenta)) << vistos();
        ASSERT_EQ(venta->encabezado().letra, letra);
        for (const QString& a : articulos)
            ASSERT_TRUE(venta->agregaArticulo(a)) << a.toStdString() << ": " << vistos();
        dialogos().verify();
        services.scripted->clearShown();
    }

    QStringList lineas() const
    {
        QStringList r;
        for (const ventas::LineaVenta& l : venta->lineas())
            r << l.codigo + QLatin1Char('|') + l.cantidad.toString() + QLatin1Char('|') + l.precio.toString();
        return r;
    }

    // The line on the grid's row `fila` (1 the first), as the sale reads it.
    ventas::LineaVenta linea(int fila) const
    {
        for (const ventas::LineaVenta& l : venta->lineas())
            if (l.fila == fila)
                return l;
        ADD_FAILURE() << "no line on row " << fila;
        return {};
    }
    double tasa(int fila) const { return sesion->gObjUtil().ValorDoble(linea(fila).alicuota); }

    std::unique_ptr<ventas::Venta> venta = abreVenta();
    // The sale's voucher: the checks before the save are run on it as the
    // save runs them, and its rules' own state.
    ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
};

const QStringList kTresArticulos{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")};

// ---------------------------------------------------------------------------
// The checks before the save

TEST_F(FacturaDemo, ACompleteDemoInvoicePassesThePriorChecks)
{
    ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"), kTresArticulos));
    ASSERT_EQ(lineas().size(), 3);
    const QStringList antes = lineas();

    EXPECT_TRUE(cv.DatosValidos()) << vistos();
    EXPECT_FALSE(venta->huboError());
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_FALSE(cv.mCpteBloqueado);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
    // The key in its stored form, the header and the lines as entered.
    EXPECT_EQ(venta->campo(QStringLiteral("SUCURSAL")), QStringLiteral("0001"));
    EXPECT_EQ(venta->campo(QStringLiteral("NUMERO")), QStringLiteral("00000001"));
    EXPECT_EQ(texto("LETRA"), QStringLiteral("A"));
    EXPECT_EQ(venta->campo(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("1103010"));
    EXPECT_EQ(texto("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
    EXPECT_EQ(lineas(), antes);

    // Twice in a row gives the same answer: the first run leaves nothing behind.
    EXPECT_TRUE(cv.DatosValidos()) << vistos();
    EXPECT_EQ(lineas(), antes);
}

TEST_F(FacturaDemo, AnInvoiceOfInStoreArticlesAndOfAnotherRateAlsoPasses)
{
    ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"),
                 {QStringLiteral("70001"), QStringLiteral("70003"), QStringLiteral("70004")}));
    ASSERT_EQ(lineas().size(), 3);
    EXPECT_EQ(tasa(3), 10.5);
    EXPECT_TRUE(cv.DatosValidos()) << vistos();
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
}

TEST_F(FacturaDemo, AnEmptyDetailAnsweredYesPasses)
{
    ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"), {}));
    dialogos().expectMsgBox(QStringLiteral("Atención!!!, no se han informado datos en el detalle del Comprobante, "
                                           "¿Es esto Correcto?"),
                            mr::Yes, QStringLiteral("Aviso al Operador!!!"), mb::YesNo + mb::Question);
    EXPECT_TRUE(cv.DatosValidos()) << vistos();
    dialogos().verify();
}

TEST_F(FacturaDemo, AKeyStoredMeanwhileMovesToTheNextNumber)
{
    ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"), kTresArticulos));
    // Another till saved number 1 while this invoice was being entered.
    ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '000100000001A', 0, 0)"));
    EXPECT_TRUE(cv.DatosValidos()) << vistos();
    EXPECT_EQ(venta->campo(QStringLiteral("SUCURSAL")), QStringLiteral("0001"));
    EXPECT_EQ(venta->campo(QStringLiteral("NUMERO")), QStringLiteral("00000002"));
    EXPECT_EQ(texto("LETRA"), QStringLiteral("A"));
}

// The lines' articles are read once for the whole re-check, and again at the
// next one: an article suspended between two checks refuses the second.
TEST_F(FacturaDemo, AnArticleSuspendedBetweenTwoChecksRefusesTheSecond)
{
    ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"), kTresArticulos));
    ASSERT_TRUE(cv.DatosValidos()) << vistos();
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Suspendido = 1 WHERE IdArticulo = '%1'")
                .arg(QString(25 - 3, u' ') + QStringLiteral("102")));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Informado se encuentra suspendido")), mr::OK);
    EXPECT_FALSE(cv.DatosValidos());
    EXPECT_TRUE(venta->huboError());
    dialogos().verify();
}

// Boxes that first note the text of the voucher's open "IN" row of the action log.
class DialogosQueLeenElRegistro : public testsupport::ScriptedDialogs {
public:
    std::function<void()> alMostrar;
    int msgBox(const QString& texto, int estilo, const QString& titulo) override
    {
        if (alMostrar)
            alMostrar();
        return ScriptedDialogs::msgBox(texto, estilo, titulo);
    }
};

// The re-check rewrites the voucher's open row of the action log at every line,
// and those rewrites are written together: a check that refuses the invoice
// leaves them in the table, already while the cashier reads why.
TEST_F(FacturaDemo, ARefusalLeavesTheCurrentRowWithWhatTheCheckRewrote)
{
    ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"), kTresArticulos));
    ejecuta(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET CANTLINEAS = 1 WHERE TC = 'FC' AND LETRA = 'A'"));
    const QString enCurso = QStringLiteral("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'IN'");
    ejecuta(QStringLiteral("UPDATE V_MV_CPTEACCIONES SET SYSTEMUSER = 'antes' WHERE Tipo_accion = 'IN'"));
    ASSERT_EQ(filas(enCurso), QStringList{QStringLiteral("antes")});

    auto dialogos = std::make_shared<DialogosQueLeenElRegistro>();
    QStringList alAviso;
    dialogos->alMostrar = [&] { alAviso << filas(enCurso); };
    dialogos->expectMsgBox(testsupport::contains(QStringLiteral("Supera a las autorizadas")), mr::OK);
    const auto anteriores = sesion->services.dialogs;
    sesion->services.dialogs = dialogos;
    const bool valido = cv.DatosValidos();
    sesion->services.dialogs = anteriores;

    EXPECT_FALSE(valido);
    dialogos->verify();
    const QStringList despues = filas(enCurso);
    ASSERT_EQ(despues.size(), 1);
    EXPECT_TRUE(despues[0].startsWith(QStringLiteral("21/12/2026 18:30:00 $ "))) << despues[0].toStdString();
    EXPECT_EQ(alAviso, despues);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

// One thing wrong in an otherwise complete invoice: what breaks it and the
// texts shown in order (each one a rule's or a check's own words, here by a
// piece that names the fault).
class RechazoDemo;

struct Rechazo {
    const char* nombre;
    std::function<void(RechazoDemo&)> estropea;
    QStringList textos;
};

void PrintTo(const Rechazo& r, std::ostream* os) { *os << r.nombre; }

class RechazoDemo : public FacturaDemo, public ::testing::WithParamInterface<Rechazo> {
public:
    // What the cases reach to break the invoice.
    using FacturaDemo::cv;
    using FacturaDemo::ejecuta;
};

TEST_P(RechazoDemo, ThePriorCheckRefusesWithTheRulesText)
{
    const Rechazo& c = GetParam();
    const bool sinDetalle = c.textos.value(0).startsWith(QStringLiteral("Atención!!!"));
    ASSERT_NO_FATAL_FAILURE(
        cargaFactura(QStringLiteral("1103010"), QStringLiteral("A"), sinDetalle ? QStringList{} : kTresArticulos));
    const QStringList antes = lineas();
    const QString cuenta = venta->campo(QStringLiteral("CUENTA"));
    c.estropea(*this);
    for (const QString& t : c.textos)
        dialogos().expectMsgBox(testsupport::contains(t), sinDetalle ? mr::No : mr::OK);

    cv.tomaRechazo();
    EXPECT_FALSE(cv.DatosValidos()) << c.nombre;
    EXPECT_TRUE(venta->huboError()) << c.nombre;
    // The refusal handed to the sale is the last thing the cashier was told.
    const auto rechazo = cv.tomaRechazo();
    ASSERT_TRUE(rechazo.has_value()) << c.nombre;
    EXPECT_TRUE(c.textos.last().contains(rechazo->mensaje().trimmed()) || rechazo->mensaje().contains(c.textos.last()))
        << c.nombre << ": " << rechazo->mensaje().toStdString();
    EXPECT_FALSE(cv.mValidacionMasiva) << c.nombre;
    dialogos().verify();
    QStringList vistosTextos;
    for (const auto& s : services.scripted->shown())
        if (s.kind == QLatin1String("msgBox"))
            vistosTextos << s.text;
    ASSERT_EQ(vistosTextos.size(), c.textos.size()) << c.nombre;
    for (int i = 0; i < c.textos.size(); ++i)
        EXPECT_TRUE(vistosTextos[i].contains(c.textos[i])) << c.nombre << ": " << vistosTextos[i].toStdString();
    // A refusal loses nothing the cashier entered.
    EXPECT_EQ(lineas(), antes) << c.nombre;
    EXPECT_EQ(venta->campo(QStringLiteral("CUENTA")), cuenta) << c.nombre;
}

QString codigoArticulo(const char* codigo)
{
    return QString(25 - int(qstrlen(codigo)), u' ') + QString::fromLatin1(codigo);
}

const Rechazo kRechazos[] = {
    {"DetalleVacioContestadoQueNo", [](RechazoDemo&) {},
     {QStringLiteral("Atención!!!, no se han informado datos en el detalle del Comprobante, ¿Es esto Correcto?")}},
    {"CuentaBloqueadaDespuesDeCargada",
     [](RechazoDemo& f) {
         f.ejecuta(
             QStringLiteral("UPDATE MA_CUENTAS SET BLOQUEO = 1 WHERE CODIGO = '1103010'"));
     },
     {QStringLiteral("La cuenta 1103010 se encuentra BLOQUEADA.")}},
    {"LetraQueElTipoNoTiene",
     [](RechazoDemo& f) { f.cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("C")); },
     {QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo")}},
    // No book can be looked up for a letter that is none: the point of sale refuses first.
    {"LetraInexistente",
     [](RechazoDemo& f) { f.cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("Z")); },
     {QStringLiteral("El punto de venta informado no corresponde con la configuración del comprobante ingresado.\r\n"
                     "Verifique las Tablas de Comprobantes")}},
    {"SinNombre",
     [](RechazoDemo& f) { f.cv.ponTexto(QStringLiteral("Nombre"), QString()); },
     {QStringLiteral("Se debe informar el Campo: Nombre")}},
    // The number's own refusal, then the check of the key, in one run.
    {"SinNumero",
     [](RechazoDemo& f) { f.cv.ponTexto(QStringLiteral("NUMERO"), QString()); },
     {QStringLiteral("Se debe informar el Campo: NUMERO"), QStringLiteral("Debe informar el numero del Comprobante!")}},
    {"VendedorDadoDeBaja",
     [](RechazoDemo& f) {
         f.ejecuta(QStringLiteral("DELETE FROM V_TA_VENDEDORES WHERE IdVendedor = '  11'"));
     },
     {QStringLiteral("Codigo Inexistente, Tabla V_TA_VENDEDORES")}},
};

INSTANTIATE_TEST_SUITE_P(OneThingWrong, RechazoDemo, ::testing::ValuesIn(kRechazos),
                         [](const ::testing::TestParamInfo<Rechazo>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------------------
// Repricing from the new customer's list

class RepreciaDemo : public FacturaDemo {
protected:
    // Three lines on the general list for a customer billed under letter B;
    // the sugar pays the reduced rate.
    void SetUp() override
    {
        ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IVA = '   5' WHERE CODIGO IN ('1103010', '1103016')"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 10.5 WHERE IdArticulo = '%1'")
                    .arg(codigoArticulo("102")));
        ASSERT_NO_FATAL_FAILURE(cargaFactura(QStringLiteral("1103010"), QStringLiteral("B"), kTresArticulos));
        ASSERT_EQ(texto("IDLISTA"), QStringLiteral("1"));
        ASSERT_EQ(lineas().size(), 3);
        antes = lineas();
    }

    QStringList antes;
};

const char* const kPreguntaCuentaDemo = "Al cambiar el codigo de cuenta, el sistema revisará y ajustara los precios con la "
                                     "condicion del cliente\r\nSi elige no, se restaura el cliente anterior";

TEST_F(RepreciaDemo, TheLinesComeInWithTheGeneralListsPrices)
{
    struct Linea {
        double conIva, tasa;
    };
    const Linea general[] = {{3850.00, 21}, {1290.00, 10.5}, {2740.00, 21}};
    for (int f = 1; f <= 3; ++f) {
        const Linea& l = general[f - 1];
        EXPECT_NEAR(linea(f).precio.toDouble(), l.conIva, 0.005) << f;
        EXPECT_EQ(tasa(f), l.tasa) << f;
        EXPECT_NEAR(linea(f).precioSinIva.toDouble(), l.conIva / (1 + l.tasa / 100), 0.005) << f;
    }
}

TEST_F(RepreciaDemo, AnsweringYesTakesTheWholesaleListsPricesWithEachLinesRate)
{
    dialogos().expectMsgBox(QString::fromUtf8(kPreguntaCuentaDemo), mr::Yes, QStringLiteral("Atencion!"),
                            mb::YesNo + mb::Question);
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103016"))) << vistos();
    dialogos().verify();
    EXPECT_EQ(texto("IDLISTA"), QStringLiteral("2"));
    EXPECT_EQ(texto("Nombre"), QStringLiteral("MAYORISTA DEL CENTRO S.A."));
    EXPECT_EQ(cv.mCuentaAnterior, QStringLiteral("1103016"));

    // Under B the unit price shown is the list's price with VAT; the price
    // without VAT comes out at each line's own rate.
    struct Linea {
        const char* codigo;
        double conIva, tasa;
    };
    const Linea mayorista[] = {{"101", 3465.00, 21}, {"102", 1161.00, 10.5}, {"103", 2466.00, 21}};
    for (int f = 1; f <= 3; ++f) {
        const Linea& l = mayorista[f - 1];
        EXPECT_EQ(linea(f).codigo, QString::fromLatin1(l.codigo)) << f;
        EXPECT_EQ(linea(f).cantidad.toDouble(), 1.0) << f;
        EXPECT_NEAR(linea(f).precio.toDouble(), l.conIva, 0.005) << f;
        EXPECT_NEAR(linea(f).precioConIva.toDouble(), l.conIva, 0.005) << f;
        EXPECT_EQ(tasa(f), l.tasa) << f;
        EXPECT_NEAR(linea(f).precioSinIva.toDouble(), l.conIva / (1 + l.tasa / 100), 0.005) << f;
    }
    EXPECT_NEAR(venta->totales().total.toDouble(), 3465.00 + 1161.00 + 2466.00, 0.005);

    // The repriced voucher is one the save accepts.
    EXPECT_TRUE(cv.DatosValidos()) << vistos();
}

TEST_F(RepreciaDemo, AnsweringNoLeavesThePreviousCustomerAndPrices)
{
    const double totalAntes = venta->totales().total.toDouble();
    dialogos()
        .expectMsgBox(QString::fromUtf8(kPreguntaCuentaDemo), mr::No)
        .expectMsgBox(QStringLiteral("No se puede cambiar el cliente, puede intentarlo nuevamente"), mr::OK,
                      QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(venta->ponCliente(QStringLiteral("1103016")));
    dialogos().verify();
    EXPECT_EQ(venta->campo(QStringLiteral("CUENTA")).trimmed(), QStringLiteral("1103010"));
    EXPECT_EQ(texto("Nombre"), QStringLiteral("FERRETERIA LOS ANDES S.A."));
    EXPECT_EQ(texto("IDLISTA"), QStringLiteral("1"));
    EXPECT_EQ(cv.mCuentaAnterior, QStringLiteral("1103010"));
    EXPECT_EQ(lineas(), antes);
    EXPECT_NEAR(venta->totales().total.toDouble(), totalAntes, 0.005);
}

} // namespace
