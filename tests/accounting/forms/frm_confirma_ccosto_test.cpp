#include "accounting/centros_costo.h"
#include "accounting/forms/frm_confirma_ccosto.h"
#include "common/sesion_comun.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "session/configuracion_tienda.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace comuntest;
using platform::Currency;

namespace {

class PantallaCCosto : public SesionComun {
protected:
    PantallaCCosto()
    {
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        InstalaConfirmacionCCosto(*sesion);
        ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, Titulo) VALUES ('A', 'Ventas', 0), "
                               "('B', 'Compras', 0)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CC_DIST) VALUES ('5101', 'Gastos', NULL)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, "
                               "Pideconfirmacion) VALUES ('5101', 'A', 100, 0, 0)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_CCDIST (CODIGO, Nombre, Concepto, CCOSTO, PORCENTAJE, "
                               "PIDECONFIRMACION) VALUES ('D1', 'Mitades', 'Gastos', 'A', 50, 0), "
                               "('D1', 'Mitades', 'Gastos', 'B', 50, 0)"));
    }

    static ast::LineaAsiento linea(const QString& importe)
    {
        ast::LineaAsiento l;
        l.agrega(QStringLiteral("TC"), QStringLiteral("FC"));
        l.agrega(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        l.agrega(QStringLiteral("NUMERO"), QStringLiteral("00000042"));
        l.agrega(QStringLiteral("LETRA"), QStringLiteral("B"));
        l.agrega(QStringLiteral("SECUENCIA"), platform::Variant(std::int64_t(1)));
        l.agrega(QStringLiteral("NUMERO ASIENTO"), platform::Variant(std::int64_t(9)));
        l.agrega(QStringLiteral("PERIODO"), platform::Variant(std::int64_t(2026)));
        l.agrega(QStringLiteral("TIPO_REG"), QStringLiteral("VTA"));
        l.agrega(QStringLiteral("Cuenta"), QStringLiteral("5101"));
        l.agrega(QStringLiteral("DEBE-HABER"), QStringLiteral("D"));
        l.agrega(QStringLiteral("Moneda"), QStringLiteral("1"));
        l.agrega(QStringLiteral("Fecha"), platform::Variant(QDate(2026, 3, 15)));
        l.agrega(QStringLiteral("Importe"), platform::Variant(Currency::fromDouble(importe.toDouble())));
        return l;
    }

    // Types a text into the floating editor of a cell and confirms it with Enter.
    static void escribe(FrmConfirmaCCosto& f, int fila, int col, const QString& texto)
    {
        f.d.FgCCosto.setCurrentCell(fila, col);
        int k = 32;
        f.MsflexGridEdt(k);
        ASSERT_FALSE(f.txtEdit2->isHidden());
        f.txtEdit2->setText(texto);
        f.txtEdit2_KeyDown(13);
    }
};

TEST_F(PantallaCCosto, TheOperatorEditsTheRowsAndAccepts)
{
    ast::ClsCCosto cc(*sesion);
    ASSERT_TRUE(cc.HayCuentasCC({linea(QStringLiteral("100.01"))}));
    dialogos().onModal<FrmConfirmaCCosto>([&](FrmConfirmaCCosto& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Confirmación de Centros de Costo"));
        EXPECT_EQ(f.LblTitulo->text(), QStringLiteral("FC 0001-00000042 B"));
        EXPECT_EQ(f.d.FgCCosto.TextMatrix(1, 4), QStringLiteral("100,01"));
        // Row 1 down to a third, a new row for B with the rest.
        escribe(f, 1, 3, QStringLiteral("40"));
        EXPECT_EQ(f.d.FgCCosto.TextMatrix(1, 3), QStringLiteral("40,00"));
        EXPECT_EQ(f.d.FgCCosto.TextMatrix(1, 4), QStringLiteral("40,00"));
        // Enter on the last row's amount appends a numbered row and moves to its centre.
        escribe(f, 1, 4, QStringLiteral("40"));
        EXPECT_EQ(f.d.FgCCosto.Rows(), 3);
        EXPECT_EQ(f.d.FgCCosto.TextMatrix(2, 0), QStringLiteral("2"));
        EXPECT_EQ(f.d.FgCCosto.Row(), 2);
        EXPECT_EQ(f.d.FgCCosto.Col(), 1);
        escribe(f, 2, 1, QStringLiteral("b"));
        EXPECT_EQ(f.d.FgCCosto.TextMatrix(2, 2), QStringLiteral("Compras"));
        EXPECT_EQ(f.d.FgCCosto.Col(), 3);
        escribe(f, 2, 3, QStringLiteral("60"));
        EXPECT_EQ(f.d.FgCCosto.TextMatrix(2, 4), QStringLiteral("60,01"));
        f.CmdAceptar_Click();
        EXPECT_FALSE(f.d.gCancelar);
        EXPECT_TRUE(f.isHidden());
        return 1;
    });
    // The account's own rows ask for confirmation (their flag is false).
    const QString script = cc.SCriptCCosto(true);
    ASSERT_NE(script, ast::TextoCancelado);
    for (const QString& s : script.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        ejecuta(s);
    EXPECT_EQ(filas(QStringLiteral("SELECT CCosto, ROUND(Importe * 100, 0) FROM MV_ASIENTOSCCOSTO "
                                   "ORDER BY CCosto")),
              (QStringList{QStringLiteral("A|4000"), QStringLiteral("b|6001")}));
}

TEST_F(PantallaCCosto, AcceptWithADistributionThatDoesNotAddUpShowsTheLimits)
{
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5101"), Currency::fromInt(10)));
    FrmConfirmaCCosto f(d);
    escribe(f, 1, 3, QStringLiteral("90"));
    dialogos().expectMsgBox(contains(QStringLiteral("    Porcentaje = 90,00\r\n    Importe = 9,00\r\n")), mr::OK,
                            QStringLiteral("ATENCIÓN"), mb::OkOnly | mb::Critical);
    f.CmdAceptar_Click();
    // A typed error keeps the editor open with its message.
    dialogos().expectMsgBox(QStringLiteral("El porcentaje debe ser un valor entre 0 y 100!!!"), mr::OK,
                            QStringLiteral("Aviso al operador..."));
    escribe(f, 1, 3, QStringLiteral("101"));
    EXPECT_TRUE(f.lHayError);
    EXPECT_FALSE(f.txtEdit2->isHidden());
}

TEST_F(PantallaCCosto, CancelAndClosingByTheWindowFrameCancelTheSave)
{
    ast::ClsCCosto cc(*sesion);
    ASSERT_TRUE(cc.HayCuentasCC({linea(QStringLiteral("10"))}));
    ejecuta(QStringLiteral("UPDATE MA_CUENTASCCOSTO SET Pideconfirmacion = 0"));
    dialogos().onModal<FrmConfirmaCCosto>([](FrmConfirmaCCosto& f) {
        f.CmdCancelar_Click();
        return 0;
    });
    EXPECT_EQ(cc.SCriptCCosto(true), ast::TextoCancelado);

    dialogos().onModal<FrmConfirmaCCosto>([](FrmConfirmaCCosto& f) {
        // Even with the flag cleared by someone, the close box cancels.
        f.d.gCancelar = false;
        QCloseEvent cierre;
        QApplication::sendEvent(&f, &cierre);
        EXPECT_TRUE(f.d.gCancelar);
        return 0;
    });
    EXPECT_EQ(cc.SCriptCCosto(true), ast::TextoCancelado);
    EXPECT_EQ(ast::gSecuenciaCC(), 0);

    // Esc is Cancel too.
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5101"), Currency::fromInt(10)));
    FrmConfirmaCCosto f(d);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.FgCCosto, &esc);
    EXPECT_TRUE(d.gCancelar);
}

TEST_F(PantallaCCosto, TheEditorTakesTheDecimalSeparatorOnlyOnceAndTheArrowsMoveTheGrid)
{
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5101"), Currency::fromInt(10)));
    d.AgregaFila();
    FrmConfirmaCCosto f(d);
    d.FgCCosto.setCurrentCell(1, 3);
    f.MsflexGridEdt('1');
    EXPECT_EQ(f.txtEdit2->text(), QStringLiteral("1"));
    int k = '.';
    f.txtEdit2_KeyPress(k);
    EXPECT_EQ(k, int(u','));
    f.txtEdit2->setText(QStringLiteral("1,5"));
    k = ',';
    f.txtEdit2_KeyPress(k);
    EXPECT_EQ(k, 0);
    // Down commits the cell and goes to column 0 of the next row.
    f.txtEdit2_KeyDown(40);
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 3), QStringLiteral("1,50"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 4), QStringLiteral("0,15"));
    EXPECT_EQ(d.FgCCosto.Row(), 2);
    EXPECT_EQ(d.FgCCosto.Col(), 0);
    EXPECT_TRUE(f.txtEdit2->isHidden());
    // F5 on a percentage has nothing to look up.
    f.TextPropiedades(3);
    f.CmdConsultar_Click();
    EXPECT_TRUE(f.txtEdit2->isHidden());
}

TEST_F(PantallaCCosto, TheChosenTableRebuildsTheGridAndTheRowKeys)
{
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5101"), Currency::fromDouble(0.05)));
    FrmConfirmaCCosto f(d);
    ASSERT_EQ(f.cboTablasDist->count(), 2);
    f.cboTablasDist->setCurrentIndex(1);
    ASSERT_EQ(d.FgCCosto.Rows(), 3);
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 4), QStringLiteral("0,02"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(2, 4), QStringLiteral("0,03"));
    // Insert appends a numbered row; Delete below the first removes it.
    d.FgCCosto.setCurrentCell(1, 1);
    f.MsflexKey(45);
    EXPECT_EQ(d.FgCCosto.Rows(), 4);
    EXPECT_EQ(d.FgCCosto.TextMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(d.FgCCosto.Row(), 1);
    d.FgCCosto.setCurrentCell(2, 1);
    f.MsflexKey(46);
    EXPECT_EQ(d.FgCCosto.Rows(), 3);
    EXPECT_EQ(d.FgCCosto.TextMatrix(2, 0), QStringLiteral("3"));
    // Typing on the line number moves to the centre without editing.
    d.FgCCosto.setCurrentCell(1, 0);
    f.MsflexGridEdt('x');
    EXPECT_EQ(d.FgCCosto.Col(), 1);
    EXPECT_TRUE(f.txtEdit2->isHidden());
    f.cboTablasDist->setCurrentIndex(0);
    EXPECT_EQ(d.FgCCosto.Rows(), 1);
}

// A value typed into the editor and left without Enter (a click on another
// cell, or Accept straight away) is checked as a confirmed one: a valid
// percentage recomputes its amount before Accept weighs the distribution, a
// refused one is told and leaves the cell as it was.
TEST_F(PantallaCCosto, WhatIsTypedAndLeftWithAClickOrAcceptIsValidated)
{
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5101"), Currency::fromInt(10)));
    ASSERT_EQ(d.FgCCosto.TextMatrix(1, 4), QStringLiteral("10,00"));
    FrmConfirmaCCosto f(d);
    const auto tecleaSinConfirmar = [&](int col, const QString& texto) {
        d.FgCCosto.setCurrentCell(1, col);
        int k = 32;
        f.MsflexGridEdt(k);
        ASSERT_FALSE(f.txtEdit2->isHidden());
        f.txtEdit2->setText(texto);
    };

    // Half of the line typed, then Accept: the amount follows and the
    // distribution no longer closes.
    tecleaSinConfirmar(3, QStringLiteral("50"));
    dialogos().expectMsgBox(contains(QStringLiteral("    Porcentaje = 50,00\r\n    Importe = 5,00\r\n")), mr::OK,
                            QStringLiteral("ATENCIÓN"), mb::OkOnly | mb::Critical);
    f.CmdAceptar_Click();
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 3), QStringLiteral("50,00"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 4), QStringLiteral("5,00"));
    EXPECT_TRUE(f.txtEdit2->isHidden());

    // An amount over the line's, left by a click on the grid: told, the cell kept.
    tecleaSinConfirmar(4, QStringLiteral("11"));
    dialogos().expectMsgBox(QStringLiteral("El importe no puede ser mayor al importe total!!!"), mr::OK,
                            QStringLiteral("Aviso al operador..."));
    f.FgCCosto->setFocus();
    d.FgCCosto.setCurrentCell(1, 1);
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 4), QStringLiteral("5,00"));
    EXPECT_TRUE(f.txtEdit2->isHidden());
    EXPECT_EQ(dialogos().shown().size(), 2u);

    // The whole line typed as an amount, left by moving to another cell: the
    // percentage follows and Accept takes it.
    f.txtEdit2->setFocus();
    tecleaSinConfirmar(4, QStringLiteral("10"));
    d.FgCCosto.setCurrentCell(1, 1);
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 3), QStringLiteral("100,00"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 4), QStringLiteral("10,00"));
    f.CmdAceptar_Click();
    EXPECT_FALSE(d.gCancelar);
}

} // namespace
