// Values a cashier can type that the database could not hold, or that the
// field's rule refuses: each is refused at the field with its own Spanish
// message (never an engine error box), and the line and the voucher stay as
// they were before the cashier typed it.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "sales/comprobante_venta.h"
#include "common/columnas_grillas.h"

#include <QStringList>
#include <functional>

namespace {

namespace col = ColArticulos;

class EntradaFueraDeRango : public ventatest::VentaPorLaPuerta {
protected:
    // Every cell of the article grid and every header box, as text: what the
    // voucher holds as the cashier sees it.
    QStringList estado() const
    {
        const ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
        QStringList r;
        for (int f = 0; f < cv.MSFlexGrid2.Rows(); ++f)
            for (int c = 0; c < cv.MSFlexGrid2.Cols(); ++c)
                r << cv.MSFlexGrid2.TextMatrix(f, c);
        for (const auto& campo : cv.txtfields)
            r << campo.DataField + u'=' + campo.Text;
        r << venta->totales().total.toString();
        return r;
    }

    std::unique_ptr<ventas::Venta> venta = abreVenta();
};

struct CasoEntrada {
    const char* nombre;
    std::function<ventas::Resultado(ventas::Venta&)> teclea;
    const char* mensaje;   // a part of the message the cashier is shown
};

TEST_F(EntradaFueraDeRango, EachEntryIsRefusedInItsFieldAndDoesNotStayInTheVoucher)
{
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();

    const std::vector<CasoEntrada> casos = {
        {"cantidad de doce cifras", [](ventas::Venta& v) { return v.cambiaCantidad(1, QStringLiteral("999999999999")); },
         "Cantidad Incorrecta!"},
        {"cantidad de trece cifras delante del código",
         [](ventas::Venta& v) { return v.agregaArticulo(QStringLiteral("1000000000000*101")); }, "Cantidad Incorrecta!"},
        {"cantidad delante del código cuya línea no cabe en un importe",
         [](ventas::Venta& v) { return v.agregaArticulo(QStringLiteral("999999999999*101")); },
         "no puede llegar a 1.000.000.000.000"},
        {"fecha que no existe", [](ventas::Venta& v) { return v.ponCampo(QStringLiteral("FECHA"), QStringLiteral("31/02/2026")); },
         "La Fecha Ingresada no es válida"},
        {"nombre más largo que su columna",
         [](ventas::Venta& v) { return v.ponCampo(QStringLiteral("Nombre"), QString(151, QLatin1Char('N'))); },
         "El campo Nombre admite hasta 150 caracteres"},
        {"precio negativo", [](ventas::Venta& v) { return v.cambiaPrecio(1, QStringLiteral("-0,01")); },
         "El parcial no puede ser inferior a cero"},
        {"precio con cinco decimales", [](ventas::Venta& v) { return v.cambiaPrecio(1, QStringLiteral("12,34567")); },
         "El precio admite hasta 2 decimales"},
    };
    for (const CasoEntrada& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        services.scripted->clearShown();
        const QStringList antes = estado();
        services.scripted->expectMsgBox(testsupport::contains(QString::fromUtf8(caso.mensaje)), platform::ui::mr::OK,
                                        QStringLiteral("Aviso al operador"));
        const ventas::Resultado r = caso.teclea(*venta);
        services.scripted->verify();
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.mensaje().contains(QString::fromUtf8(caso.mensaje))) << r.mensaje().toStdString();
        EXPECT_EQ(services.scripted->shown().size(), 1u) << vistos();
        const QStringList despues = estado();
        for (int i = 0; i < antes.size(); ++i)
            if (antes[i] != despues.value(i))
                ADD_FAILURE() << i << ": " << antes[i].toStdString() << " -> " << despues.value(i).toStdString();
    }

    // Nothing refused reached the voucher: it saves as it was before, balanced.
    const platform::Currency total = venta->totales().total;
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(total))) << vistos();
    const ventas::Resultado grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
    const QString cpte = QStringLiteral(" WHERE TC = 'FC' AND IdComprobante = '") + venta->ultimoComprobante() + u'\'';
    EXPECT_EQ(valor(QStringLiteral("SELECT CONVERT(varchar(10), FECHA, 103) FROM V_MV_CPTE") + cpte), QStringLiteral("21/12/2026"));
    EXPECT_LT(valor(QStringLiteral("SELECT LEN(Nombre) FROM V_MV_CPTE") + cpte).toInt(), 150);
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte), total);
    EXPECT_EQ(valor(QStringLiteral("SELECT Cantidad FROM V_MV_CPTEINSUMOS") + cpte).toDouble(), 1.0);
}

// A price with no more decimals than amounts keep is taken as typed, trailing zeros or not.
TEST_F(EntradaFueraDeRango, APriceWithTheDecimalsThatAreStoredIsAccepted)
{
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    const std::pair<const char*, platform::Currency> casos[] = {
        {"12,5", platform::Currency::fromRaw(125000)},
        {"12,3400", platform::Currency::fromRaw(123400)},
        {"7", platform::Currency::fromInt(7)},
    };
    for (const auto& [texto, precio] : casos) {
        const ventas::Resultado r = venta->cambiaPrecio(1, QString::fromLatin1(texto));
        ASSERT_TRUE(r) << texto << ": " << r.mensaje().toStdString() << " | " << vistos();
        ASSERT_EQ(venta->lineas().size(), 1u);
        EXPECT_EQ(venta->lineas().front().precio, precio) << texto;
    }
}

} // namespace
