// A voucher type chosen on a sale under way gives the header a sale freshly
// opened on that type has: the letter the type's books carry or the customer's
// VAT condition gives, the point of sale and number of that book, and the
// customer's account, name, document and VAT condition. A delivery note chosen
// this way is stored under its own letter and numbered from its own book.

#include "venta_fixture.h"

#include "sales/venta/edicion_venta.h"

#include "platform/basic/dates.h"

#include <QStringList>

namespace {

// The header boxes a voucher stores, by data field.
const char* const kCamposCabecera[] = {"CUENTA",        "Nombre",        "DOMICILIO",   "LOCALIDAD",   "CODIGOPOSTAL",
                               "IDPROVINCIA",   "DOCUMENTOTIPO", "DOCUMENTONUMERO", "TELEFONO", "CONDICIONIVA",
                               "SucursalCuenta", "SUCURSAL",     "NUMERO",      "LETRA",       "Fecha",
                               "AP_SUCURSAL",   "AP_NUMERO",     "AP_LETRA",    "IDCOND_CPRA_VTA", "CLASEPR",
                               "IdMotivoVta",   "IdVendedor",    "IDLISTA",     "IDDEPOSITO",  "CodigoImputacion",
                               "RETIVA_IdRetencion", "RETIBR_IdRetencion", "PorcRecargo", "CONCEPTO"};

QStringList cabecera(const ventas::Venta& v)
{
    const ventas::EncabezadoVenta e = v.encabezado();
    QStringList r{QStringLiteral("tipo=") + e.tipo, QStringLiteral("tipoBase=") + e.tipoBase};
    for (const char* df : kCamposCabecera) {
        QString valor = v.campo(QLatin1String(df)).trimmed();
        // The day, whether the fiscal printer wrote it with two digits of year or the reset with four.
        if (qstrcmp(df, "Fecha") == 0)
            if (const auto d = platform::dates::toDateTime(valor))
                valor = d->date().toString(Qt::ISODate);
        r << QStringLiteral("%1=%2").arg(QLatin1String(df), valor);
    }
    return r;
}

std::string diferenciasCabecera(const QStringList& elegido, const QStringList& fresco)
{
    QStringList d;
    for (int i = 0; i < std::max(elegido.size(), fresco.size()); ++i) {
        const QString x = i < elegido.size() ? elegido[i] : QString();
        const QString y = i < fresco.size() ? fresco[i] : QString();
        if (x != y)
            d << QStringLiteral("chosen: [%1]  fresh: [%2]").arg(x, y);
    }
    return d.join(u'\n').toStdString();
}

struct CasoTipo {
    const char* nombre;
    const char* tipo;
    const char* cliente;   // empty: the counter's final consumer the sale opens on
    const char* letra;     // the letter a sale freshly opened on the type has
    // What offers the type: a fiscal printer, the proformas, a setting turned on.
    bool fiscal = false;
    bool proforma = false;
    const char* ajuste = nullptr;
};

class TipoElegidoAlAbrir : public ventatest::VentaPorLaPuerta {};

class TipoElegido : public ventatest::VentaPorLaPuerta, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TipoElegido, GivesTheHeaderOfASaleFreshlyOpenedOnThatType)
{
    const CasoTipo& c = GetParam();
    if (c.fiscal)
        ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    sesion->configuracion().gUsaFacturaProforma = c.proforma;
    if (c.ajuste)
        configura(QLatin1String(c.ajuste), QStringLiteral("SI"));
    const QString tipo = QLatin1String(c.tipo);
    const QString cliente = QLatin1String(c.cliente);

    // The type chosen on a sale under way, its customer already in the header.
    auto venta = abreVenta();
    if (!cliente.isEmpty())
        ASSERT_TRUE(venta->ponCliente(cliente)) << vistos();
    const auto eleccion = venta->eligeTipo(tipo);
    ASSERT_TRUE(eleccion) << eleccion.mensaje().toStdString() << " | " << vistos();

    // A sale opened and cleared on the type, then given the customer.
    auto fresca = abreVenta();
    ASSERT_TRUE(fresca->eligeTipo(tipo)) << vistos();
    ASSERT_TRUE(ventas::EdicionVenta(*fresca).limpia()) << vistos();
    if (!cliente.isEmpty())
        ASSERT_TRUE(fresca->ponCliente(cliente)) << vistos();

    ASSERT_EQ(fresca->encabezado().letra, QLatin1String(c.letra));
    const QStringList elegido = cabecera(*venta);
    const QStringList fresco = cabecera(*fresca);
    EXPECT_EQ(elegido, fresco) << diferenciasCabecera(elegido, fresco);
}

// A delivery note chosen on the sale as it opened, on the counter's final
// consumer, is stored under its book's letter R and takes the number of that
// book; the invoice books are left as they were.
TEST_F(TipoElegidoAlAbrir, ADeliveryNoteChosenOnAnOpenSaleIsStoredUnderItsOwnBook)
{
    auto venta = abreVenta();
    ASSERT_EQ(venta->encabezado().tipoBase, QStringLiteral("FC"));
    const QString libros = QStringLiteral("SELECT CODIGO, A_ULTIMO_NRO, B_ULTIMO_NRO, R_ULTIMO_NRO FROM V_TA_CPTE "
                                          "WHERE CODIGO IN ('FC', 'RM') AND Sistema = 'VENTAS' ORDER BY CODIGO");
    const QStringList antes = filas(libros);
    const auto eleccion = venta->eligeTipo(QStringLiteral("RM"));
    ASSERT_TRUE(eleccion) << eleccion.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(venta->encabezado().letra, QStringLiteral("R"));
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    const QString id = venta->ultimoComprobante();
    ASSERT_EQ(id.size(), 13) << id.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(RTRIM(Cuenta)), SUCURSAL, NUMERO, LETRA FROM V_MV_CPTE "
                                   "WHERE LTRIM(TC) = 'RM' AND IdComprobante = '")
                    + id + QStringLiteral("'")),
              QStringList{QStringLiteral("1103000|%1|%2|R").arg(id.left(4), id.mid(4, 8))});
    EXPECT_EQ(id.right(1), QStringLiteral("R"));
    // Only the delivery notes' book moved, past the number used.
    QStringList despues = antes;
    for (QString& f : despues)
        if (f.startsWith(QStringLiteral("RM|")))
            f = f.section(u'|', 0, 2) + u'|' + QString::number(id.mid(4, 8).toLongLong() + 1);
    EXPECT_EQ(filas(libros), despues);
}

INSTANTIATE_TEST_SUITE_P(
    EachType, TipoElegido,
    ::testing::Values(CasoTipo{"FC_ConsumidorFinal", "FC", "", "B"}, CasoTipo{"FC_ResponsableInscripto", "FC", "1103010", "A"},
                      CasoTipo{"FCC_ConsumidorFinal", "FC-C", "", "B"},
                      CasoTipo{"FCC_ResponsableInscripto", "FC-C", "1103010", "A"},
                      CasoTipo{"NC_ConsumidorFinal", "NC", "", "B"}, CasoTipo{"NC_ResponsableInscripto", "NC", "1103010", "A"},
                      CasoTipo{"ND_ConsumidorFinal", "ND", "", "B"}, CasoTipo{"ND_ResponsableInscripto", "ND", "1103010", "A"},
                      CasoTipo{"RM_ConsumidorFinal", "RM", "", "R"}, CasoTipo{"RM_ResponsableInscripto", "RM", "1103010", "R"},
                      CasoTipo{"RMC_ConsumidorFinal", "RM-C", "", "X", false, false, "UsaRemitoContado"},
                      CasoTipo{"NP_ConsumidorFinal", "NP", "", "X"}, CasoTipo{"NP_ResponsableInscripto", "NP", "1103010", "X"},
                      CasoTipo{"FP_ConsumidorFinal", "FP", "", "X", false, true},
                      CasoTipo{"FP_ResponsableInscripto", "FP", "1103010", "X", false, true},
                      CasoTipo{"NCFP_ConsumidorFinal", "NCFP", "", "X", false, true},
                      // The ticket book's letter becomes the fiscal printer's X.
                      CasoTipo{"TK_ConsumidorFinal", "TK", "", "X", true},
                      CasoTipo{"TKFC_ResponsableInscripto", "TKFC", "1103010", "A", true}),
    [](const ::testing::TestParamInfo<CasoTipo>& i) { return std::string(i.param.nombre); });

} // namespace
