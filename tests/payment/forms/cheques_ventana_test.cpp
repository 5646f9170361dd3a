// A supplier's payment on the real totals window: F5 on the serie cell picks
// a cheque from the portfolio, which fills the row by itself; the open cell
// editor is closed without writing what it held over the row, and the cursor
// waits on the next row's payment code. The same cheque picked again leaves
// only the newer row.
#include "payment/cheques_fixture.h"

#include "payment/forms/ventana_totales_fixture.h"
#include "platform/basic/number.h"
#include "platform/grid/widgets/flex_grid_view.h"

#include <QApplication>
#include <QLineEdit>

using namespace chequestest;
using ventanatotalestest::VentanaTotalesFixture;

namespace {

using platform::Currency;

class ChequesVentana : public VentanaTotalesFixture<ChequesFixture> {
protected:
    ChequesVentana()
    {
        configuraTienda();
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
        otroConcepto(QStringLiteral("1000"));
        creaTotales();
        ventanas.usuarioLista = [](consultatest::ListaGuionada& l) {
            l.acepta(QStringLiteral("12-345678"), {QStringLiteral("  12"), QStringLiteral("0")});
        };
    }

    // The cashier on the serie cell of a row: a key opens the editor with
    // it, then F5.
    static void consultaEnLaSerie(ventanas::FrmMvVentasTotales& p, int fila)
    {
        p.MSFlexGrid2.setCurrentCell(fila, col::Serie);
        p.VistaGrilla2->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        tecla(p.VistaGrilla2, Qt::Key_9, QStringLiteral("9"));
        EXPECT_TRUE(p.estado.txtEdit2.Visible);
        EXPECT_EQ(p.txtEdit2->text(), QStringLiteral("9"));
        tecla(p.txtEdit2, Qt::Key_F5);
    }

    // Columns 0, 2 to 8 and 14; the amount as a number (the screen repaints its form).
    QStringList fila(const platform::FlexGridModel& g, int f)
    {
        QStringList r;
        for (int c : {0, 2, 3, 4, 5, 6, 7, 8, 14})
            r << (c == col::Importe && !g.TextMatrix(f, c).isEmpty()
                      ? sesion->gObjUtil().ValorMoneda(g.TextMatrix(f, c)).toString()
                      : g.TextMatrix(f, c));
        return r;
    }
};

TEST_F(ChequesVentana, APortfolioChequeFillsTheRowWithoutTheEditorOverwritingItAndChosenAgainRemovesThePreviousRow)
{
    const QStringList cheque{QStringLiteral("3"),
                             QStringLiteral("  12"),
                             QStringLiteral("BANCO DOCE"),
                             QStringLiteral("12"),
                             QStringLiteral("345678"),
                             QStringLiteral("15/01/2027"),
                             Currency::fromInt(299).toString(),
                             QStringLiteral("48"),
                             QStringLiteral("1130001")};
    bool visto = false;
    QStringList primera, trasFoco, filaSiguiente, tras2;
    int filaActual = -1, columnaActual = -1, conCheque = 0;
    bool editorVisible = true;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        aLaVista(p);
        visto = true;
        // A payment to a supplier: the serie's look-up is the portfolio.
        p.pEsProveedores.interno() = true;
        auto& g = p.MSFlexGrid2;

        consultaEnLaSerie(p, 1);
        primera = fila(g, 1);
        editorVisible = p.estado.txtEdit2.Visible || p.txtEdit2->isVisible();
        filaActual = g.Row();
        columnaActual = g.Col();
        // The grid taking the focus back writes nothing anywhere.
        p.VistaGrilla2->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        trasFoco = fila(g, 1);
        filaSiguiente = fila(g, 2);

        dialogos().expectMsgBox(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila 1"), mr::OK);
        consultaEnLaSerie(p, 2);
        for (int f = 1; f < g.Rows(); ++f) {
            if (g.TextMatrix(f, col::Numero) == QLatin1String("345678")) {
                ++conCheque;
                tras2 = fila(g, f);
            }
        }
        return int(QDialog::Rejected);
    });
    totaliza();
    ASSERT_TRUE(visto);
    EXPECT_EQ(primera, cheque);
    EXPECT_FALSE(editorVisible);
    EXPECT_EQ(filaActual, 2);
    EXPECT_EQ(columnaActual, 0);
    EXPECT_EQ(trasFoco, cheque);
    EXPECT_EQ(filaSiguiente, QStringList(9, QString()));
    EXPECT_EQ(conCheque, 1);
    EXPECT_EQ(tras2, cheque);
    ASSERT_EQ(ventanas.listas.size(), 2u);
}

TEST_F(ChequesVentana, WhatIsTypedOverTheProposedCodeAndInTheChequeCellsStaysAsTyped)
{
    bool visto = false;
    QString codigo;
    QStringList celdas;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        aLaVista(p);
        visto = true;
        auto& g = p.MSFlexGrid2;
        // The proposed cash code, selected, is replaced by what the cashier types.
        EXPECT_EQ(p.TxtAux1->text(), QStringLiteral("1"));
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        p.TxtAux1->selectAll();
        tecla(p.TxtAux1, Qt::Key_3, QStringLiteral("3"));
        codigo = p.TxtAux1->text();
        tecla(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        p.TxtAux2->selectAll();
        for (QChar c : QStringLiteral("100"))
            tecla(p.TxtAux2, c.unicode(), QString(c));
        tecla(p.TxtAux2, Qt::Key_Return);
        // Each cell: the first key on the grid opens the editor, the rest follow in order.
        const auto escribe = [&](int columna, const QString& texto) {
            g.setCurrentCell(1, columna);
            p.VistaGrilla2->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            tecla(p.VistaGrilla2, texto.at(0).unicode(), texto.left(1));
            for (QChar c : texto.mid(1))
                tecla(p.txtEdit2, c.unicode(), QString(c));
            tecla(p.txtEdit2, Qt::Key_Return);
        };
        escribe(col::CodBco, QStringLiteral("12"));
        escribe(col::Numero, QStringLiteral("345678"));
        escribe(col::Vencimiento, QStringLiteral("15/01/2027"));
        for (int c : {0, 2, 3, 5, 6})
            celdas << g.TextMatrix(1, c).trimmed();
        return int(QDialog::Rejected);
    });
    totaliza();
    ASSERT_TRUE(visto);
    EXPECT_EQ(codigo, QStringLiteral("3"));
    EXPECT_EQ(celdas, (QStringList{QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("BANCO DOCE"),
                                   QStringLiteral("345678"), QStringLiteral("15/01/2027")}));
    // Nothing was refused on the way: the screen itself is the only dialog shown.
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

} // namespace
