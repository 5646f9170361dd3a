// The quick-entry strip on the sales window of the demo shop: a code, a
// barcode, a quantity in front of the code, a priced scale label, a weighed
// article, an unknown code and a box of twelve, each committed through the
// boxes with the running total of the grids on the label.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/ventanas_guionadas.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/corvprint2/utiles.h"
#include "sales/linea_articulo.h"
#include "sales/venta/edicion_venta.h"
#include "tienda_demo.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;
namespace C = ventas::columnas;
using platform::Currency;

QString ean13(const QString& doce)
{
    int suma = 0;
    for (int i = 0; i < 12; ++i)
        suma += (doce[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return doce + QString::number((10 - suma % 10) % 10);
}

class EntradaRapidaPantalla : public ventastest::TiendaDemoVentas {
protected:
    EntradaRapidaPantalla()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    std::unique_ptr<FrmMvVentas> abre()
    {
        auto f = cargaVentanaDeVentas();
        f->show();
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }

    // Types into a box of the strip and presses Enter there.
    static void teclea(FrmMvVentas& f, int caja, const QString& texto)
    {
        QLineEdit* cajas[] = {f.TxtAux1Caja, f.TxtAux2Caja, f.TxtAux3Caja};
        cajas[caja - 1]->setText(texto);
        f.TxtAux_KeyPress(caja, 13);
        QApplication::processEvents();
    }

    Currency valor(const QString& t) { return sesion->gObjUtil().ValorMoneda(t); }

    // After a commit: the line holds what the filled columns say and the label shows the grids' total.
    void compruebaLinea(FrmMvVentas& f, int fila, const QString& codigo, Currency cantidad)
    {
        const platform::FlexGridModel& g = f.MSFlexGrid2;
        EXPECT_EQ(g.TextMatrix(fila, C::Codigo).trimmed(), codigo);
        EXPECT_FALSE(g.TextMatrix(fila, C::Descripcion).trimmed().isEmpty());
        EXPECT_EQ(valor(g.TextMatrix(fila, C::Cantidad)), cantidad);
        EXPECT_GT(valor(g.TextMatrix(fila, C::Importe)), Currency());
        EXPECT_GT(valor(g.TextMatrix(fila, C::PrecioSinIva)), Currency());
        EXPECT_NE(g.TextMatrix(fila, C::TasaIva).trimmed(), QString());
        EXPECT_NE(g.TextMatrix(fila, C::TipoCoeficiente), QString());
        EXPECT_TRUE(g.TextMatrix(fila, C::Pesable) == QLatin1String("-1") || g.TextMatrix(fila, C::Pesable) == QLatin1String("0"));
        EXPECT_GT(valor(g.TextMatrix(fila, C::Total)), Currency());
        EXPECT_EQ(g.Rows(), fila + 2);
        EXPECT_TRUE(g.TextMatrix(g.Rows() - 1, C::Codigo).trimmed().isEmpty());
        EXPECT_TRUE(f.TxtAux1Caja->text().isEmpty());
        EXPECT_TRUE(f.TxtAux2Caja->text().isEmpty());
        EXPECT_EQ(f.mCajaAuxFoco, QStringLiteral("TxtAux1"));
        clsTotales t(*sesion);
        ventas::ComprobanteVenta& cv = f.cpte;
        QString esperado;
        t.MuestraImporte(t.ObtieneImporte(&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3,
                                          cv.texto(QStringLiteral("CONDICIONIVA")), cv.texto(QStringLiteral("LETRA")),
                                          cv.texto(QStringLiteral("RETIBR_IdRetencion")),
                                          cv.texto(QStringLiteral("RETIVA_IdRetencion")), false, false, false)
                             .toString(),
                         nullptr, &esperado);
        EXPECT_EQ(f.LblTotal->text(), esperado);
        EXPECT_GT(valor(f.LblTotal->text().remove(QLatin1Char('$')).trimmed()), Currency());
    }

    consultatest::VentanasGuionadas ventanas;
};

TEST_F(EntradaRapidaPantalla, BarcodeQuantityInFrontAndPriceLabel)
{
    configura(QStringLiteral("TIPOEAN"), QStringLiteral("CCCCCTTTTTT"));
    configura(QStringLiteral("DECIMALESEAN"), QStringLiteral("2"));
    ModGlobal::CargaEtiquetasBalanza(*sesion);
    auto f = abre();

    teclea(*f, 1, QStringLiteral("70003"));
    ASSERT_TRUE(dialogos().shown().empty()) << dialogos().shown().front().text.toStdString();
    compruebaLinea(*f, 1, QStringLiteral("70003"), Currency::fromInt(1));

    teclea(*f, 1, ean13(QStringLiteral("779800070002")));
    compruebaLinea(*f, 2, QStringLiteral("70002"), Currency::fromInt(1));

    teclea(*f, 1, QStringLiteral("3*70003"));
    compruebaLinea(*f, 3, QStringLiteral("70003"), Currency::fromInt(3));

    // 150 on the label of an article of 100: one and a half.
    teclea(*f, 1, ean13(QStringLiteral("270001015000")));
    compruebaLinea(*f, 4, QStringLiteral("70001"), Currency::fromDouble(1.5));
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_TRUE(f->HayArticulos());
}

TEST_F(EntradaRapidaPantalla, AWeighedArticleTypedShortStopsAtThePrice)
{
    auto f = abre();
    teclea(*f, 1, QStringLiteral("70004"));
    EXPECT_EQ(f->mCajaAuxFoco, QStringLiteral("TxtAux3"));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, C::Pesable), QStringLiteral("-1"));
    EXPECT_EQ(f->MSFlexGrid2.Rows(), 2);
    EXPECT_EQ(f->TxtAux1Caja->text(), QStringLiteral("70004"));
    EXPECT_FALSE(f->LBLDetalle->text().isEmpty());
}

TEST_F(EntradaRapidaPantalla, AnUnknownCodeInBarcodeMode)
{
    auto f = abre();
    f->ChkCodigoBarra->setChecked(true);
    ASSERT_EQ(f->cpte.pantalla.ChkCodigoBarra, 1);
    dialogos().expectMsgBox(contains(QStringLiteral(" INEXISTENTE ***")), mr::OK, QStringLiteral("AVISO AL OPERADOR"),
                            mb::OkOnly + mb::Critical);
    teclea(*f, 1, QStringLiteral("7799999999994"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(f->MSFlexGrid2.TextMatrix(1, C::Descripcion).contains(QStringLiteral("INEXISTENTE")));
    EXPECT_EQ(f->mCajaAuxFoco, QStringLiteral("TxtAux1"));
}

// A code the box refuses in barcode mode (a quantity no line takes, a
// suspended article): the code stays in its box, and the empty line it was
// to go on stays empty, with no text of the refusal written in it (the box's
// message says why); the line before it is untouched.
TEST_F(EntradaRapidaPantalla, ACodeRefusedInBarcodeModeLeavesTheEmptyLineEmpty)
{
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Suspendido = 1 WHERE LTRIM(IdArticulo) = '102'"));
    auto f = abre();
    f->ChkCodigoBarra->setChecked(true);
    ASSERT_EQ(f->cpte.pantalla.ChkCodigoBarra, 1);
    teclea(*f, 1, QStringLiteral("104"));
    ASSERT_EQ(f->MSFlexGrid2.TextMatrix(1, C::Codigo).trimmed(), QStringLiteral("104"));
    const QString descripcion = f->MSFlexGrid2.TextMatrix(1, C::Descripcion);
    struct Caso {
        const char* codigo;
        const char* mensaje;
    };
    for (const Caso c : {Caso{"12345678901234*104", "Cantidad Incorrecta!"}, Caso{"102", "suspendido"}}) {
        SCOPED_TRACE(c.codigo);
        dialogos().expectMsgBox(contains(QString::fromUtf8(c.mensaje)), mr::OK);
        teclea(*f, 1, QString::fromLatin1(c.codigo));
        EXPECT_TRUE(dialogos().allConsumed());
        EXPECT_EQ(f->TxtAux1Caja->text(), QString::fromLatin1(c.codigo));
        const platform::FlexGridModel& g = f->MSFlexGrid2;
        EXPECT_EQ(g.TextMatrix(1, C::Descripcion), descripcion);
        ASSERT_EQ(g.Rows(), 3);
        for (int col = 0; col < g.Cols(); ++col)
            EXPECT_EQ(g.TextMatrix(2, col), QString()) << col;
        EXPECT_EQ(f->venta->lineas().size(), 1u);
        EXPECT_EQ(f->mCajaAuxFoco, QStringLiteral("TxtAux1"));
    }
}

TEST_F(EntradaRapidaPantalla, TheBoxOfTwelveCarriesItsCoefficient)
{
    auto f = abre();
    teclea(*f, 1, QStringLiteral("70002"));
    compruebaLinea(*f, 1, QStringLiteral("70002"), Currency::fromInt(1));
    // The line changed to the box of twelve is priced again in that unit.
    platform::FlexGridModel& g = f->MSFlexGrid2;
    const Currency unidad = valor(g.TextMatrix(1, C::Importe));
    g.setRow(1);
    g.setTextMatrix(1, C::Unidad, QStringLiteral("   3"));
    ASSERT_TRUE(f->cpte.CalculaLineaArticulo());
    EXPECT_EQ(g.TextMatrix(1, C::Coeficiente), QStringLiteral("12"));
    EXPECT_EQ(g.TextMatrix(1, C::TipoCoeficiente), QStringLiteral("/"));
    EXPECT_LT(valor(g.TextMatrix(1, C::Importe)), unidad);
    f->cpte.RefrescaTotalCorriente();
    // Run on the voucher outside a command: the sale's notification takes it to the window.
    ventas::EdicionVenta(*f->venta).muestraPantalla();
    EXPECT_EQ(f->LblTotal->text(), f->cpte.pantalla.LblTotal);
}

} // namespace
