// The sales window of the demo shop at a cashier's pace: what the code box,
// the price box and the reader do with each entry of a table (the box that
// holds the focus, what each box shows, the lines), and the window after
// "Cancelar" and "Sí", whose controls are enabled as when it opened.

#include "sales/forms/frm_mv_ventas.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include "lookup/ventanas_guionadas.h"
#include "tienda_demo.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTableView>

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

class RitmoCajeroVentana : public ventastest::TiendaDemoVentas {
protected:
    RitmoCajeroVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        ventanas.instala(*sesion);
    }

    // "code quantity" of every line with an article.
    static QStringList lineas(FrmMvVentas& f)
    {
        QStringList r;
        for (const ventas::LineaVenta& l : f.venta->lineas())
            if (!l.codigo.trimmed().isEmpty())
                r << l.codigo.trimmed() + u' ' + l.cantidad.toString();
        return r;
    }

    // Every named control of the window and whether the cashier can use it.
    static QMap<QString, bool> habilitados(FrmMvVentas& f)
    {
        QMap<QString, bool> r;
        for (QWidget* w : f.findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                r[w->objectName() + u'#' + QString::number(quintptr(w), 16)] = w->isEnabled();
        return r;
    }

    consultatest::VentanasGuionadas ventanas;
};

struct EntradaCajero {
    const char* nombre;
    int caja;               // 1 code box, 3 price box, 0 the reader
    const char* texto;
    const char* mensaje;    // a part of the one message shown, "" none
    const char* foco;       // the strip's box with the focus afterwards
    // The code box's text afterwards (an article's own code once found), all
    // of it selected when a refused code stays there.
    const char* codigo;
    QStringList lineas;
};

TEST_F(RitmoCajeroVentana, EachEntryLeavesTheFocusTheBoxesAndTheLinesAsTheCashierMeans)
{
    // One sale, entry after entry, as a cashier goes on.
    const std::vector<EntradaCajero> entradas = {
        {"a weighed article with its quantity waits for its price", 1, "0,750*00501", "", "TxtAux3", "00501",
         {QStringLiteral("00501 0.75")}},
        {"a scale label scanned there goes after it", 3, "2000501012500", "", "TxtAux1", "",
         {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25")}},
        {"thirteen digits of quantity are refused before they make a line", 1, "1000000000000*101", "Cantidad Incorrecta!",
         "TxtAux1", "1000000000000*101", {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25")}},
        {"sixteen digits of quantity are refused as thirteen are", 1, "9999999999999999*101", "Cantidad Incorrecta!",
         "TxtAux1", "9999999999999999*101", {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25")}},
        {"the next code replaces the refused one", 1, "3*104", "", "TxtAux1", "",
         {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25"), QStringLiteral("104 3")}},
        {"again a weighed article waiting for its price", 1, "0,5*00501", "", "TxtAux3", "00501",
         {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25"), QStringLiteral("104 3"), QStringLiteral("00501 0.5")}},
        {"and the reader's code goes after it", 0, "7798000100013", "", "TxtAux1", "",
         {QStringLiteral("00501 0.75"), QStringLiteral("00501 1.25"), QStringLiteral("104 3"), QStringLiteral("00501 0.5"),
          QStringLiteral("101 1")}},
    };
    auto f = abreVentanaDeVentas();
    QLineEdit* cajas[] = {f->TxtAux1Caja, f->TxtAux2Caja, f->TxtAux3Caja};
    for (const EntradaCajero& e : entradas) {
        SCOPED_TRACE(e.nombre);
        dialogos().clearShown();
        if (*e.mensaje)
            dialogos().expectMsgBox(contains(QString::fromUtf8(e.mensaje)), mr::OK);
        if (e.caja == 0) {
            f->IngresaCodigoLeido(QString::fromLatin1(e.texto));
        } else {
            QLineEdit* c = cajas[e.caja - 1];
            c->setFocus();
            c->setText(QString::fromLatin1(e.texto));
            f->TxtAux_KeyPress(e.caja, 13);
        }
        QApplication::processEvents();
        EXPECT_TRUE(dialogos().allConsumed());
        EXPECT_EQ(dialogos().shown().size(), *e.mensaje ? 1u : 0u);
        EXPECT_EQ(f->mCajaAuxFoco.toStdString(), e.foco);
        EXPECT_EQ(f->TxtAux1Caja->text().toStdString(), e.codigo);
        if (*e.mensaje && QApplication::focusWidget() == f->TxtAux1Caja)
            EXPECT_EQ(f->TxtAux1Caja->selectedText().toStdString(), e.codigo);
        EXPECT_EQ(lineas(*f), e.lineas);
    }
}

TEST_F(RitmoCajeroVentana, AfterCancelarTheWindowIsEnabledAsWhenItOpened)
{
    auto f = abreVentanaDeVentas();
    const QMap<QString, bool> alAbrir = habilitados(*f);
    ASSERT_TRUE(f->vistaGrilla2->isEnabled());

    tecleaCodigo(*f, QStringLiteral("104"));
    ASSERT_EQ(lineas(*f), QStringList{QStringLiteral("104 1")});
    dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::Yes);
    f->Vendrix1_click(QStringLiteral("CANCELAR"));
    QApplication::processEvents();
    EXPECT_TRUE(dialogos().allConsumed());
    ASSERT_TRUE(lineas(*f).isEmpty());

    const QMap<QString, bool> ahora = habilitados(*f);
    for (auto it = alAbrir.cbegin(); it != alAbrir.cend(); ++it)
        EXPECT_EQ(ahora.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(f->vistaGrilla2->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);
}

} // namespace
