/*
 * Checks how the load-filter form turns codes typed or picked in its boxes into the SQL clause
 * left in Where. The caller sets the option flags, Form_Load shows the matching controls, accept
 * builds the clause and hides the form, and cancel empties it. FiltrosFamilias works in both
 * directions: going in it asks for the proposal button, coming out it tells whether that button
 * did the accepting. Lookups serve the box that last got the focus, and scripts in ventanas supply
 * the picked codes.
 */
#include "lookup/forms/frm_filtros_carga.h"
#include "lookup/sesion_consultas.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace consultatest;

// Positions in txtFields, also passed to txtFields_GotFocus, so they must follow the form's own
// order.
enum { Familias = 0, Marcas = 1, Proveedores = 2, Rubros = 3, Especial = 4, Articulos = 5 };

void pulsaTecla(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

class FiltrosDeCarga : public SesionConsultas {
protected:
    // Form_Load reads the option flags, so a test that needs an optional control sets its flag
    // before calling this.
    void abre()
    {
        form.Form_Load();
        form.show();
        form.activateWindow();
        QCoreApplication::processEvents();
    }
    // The focus on a box, as the operator's click gives it.
    void enfoca(int i)
    {
        form.txtFields[i]->setFocus();
        // Called by hand as well, so the form knows its current box whether or not the window
        // system delivers a focus event.
        form.txtFields_GotFocus(i);
    }

    FrmFiltrosCarga form;
};

TEST_F(FiltrosDeCarga, TheLoadShowsTheOptionalControlsTheCallerAskedFor)
{
    {
        // A second form with untouched flags shows the defaults. isVisibleTo tells whether a
        // control would appear with its form, so neither form has to be shown.
        FrmFiltrosCarga f;
        f.Form_Load();
        EXPECT_FALSE(f.cmdFiltrosFlias->isVisibleTo(&f));
        EXPECT_FALSE(f.FrmEspecial->isVisibleTo(&f));
        EXPECT_FALSE(f.txtFields[Articulos]->isVisibleTo(&f));
        EXPECT_FALSE(f.lblArt->isVisibleTo(&f));
    }
    form.FiltrosFamilias = true;
    form.FiltroEspecial = true;
    form.FiltroArticulos = true;
    form.Form_Load();
    EXPECT_EQ(form.windowTitle(), "Filtros de Carga");
    EXPECT_TRUE(form.cmdFiltrosFlias->isVisibleTo(&form));
    EXPECT_TRUE(form.FrmEspecial->isVisibleTo(&form));
    EXPECT_TRUE(form.txtFields[Articulos]->isVisibleTo(&form));
    EXPECT_EQ(form.lblArt->text(), " Artículos:");
    EXPECT_EQ(form.cmdFiltrosFlias->text(), "&Proponer Familias");
}

TEST_F(FiltrosDeCarga, AcceptBuildsTheClauseAndTidiesTheFamilyBox)
{
    abre();
    form.FiltrosFamilias = true;
    form.txtFields[Familias]->setText("1, 2");
    form.txtFields[Proveedores]->setText("P1, P2");
    form.cmdAceptar_Click();
    // Each filled box adds one condition, joined by "and". The family text "1, 2" gives '1','2'
    // without the blank, while the supplier text "P1, P2" keeps it and gives ' P2'.
    EXPECT_EQ(form.Where, " where idfamilia in ('1','2')  and CUENTAPROVEEDOR in ('P1',' P2') ");
    EXPECT_EQ(form.txtFields[Familias]->text(), "1,2");
    EXPECT_FALSE(form.Cancelar);
    // A plain accept drops the flag set above; only this tells the caller that no proposal was
    // asked for.
    EXPECT_FALSE(form.FiltrosFamilias);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FiltrosDeCarga, TheProposalButtonAcceptsAndSaysItWasUsed)
{
    form.FiltrosFamilias = true;
    abre();
    form.txtFields[Rubros]->setText("R1");
    form.cmdFiltrosFlias_Click();
    EXPECT_TRUE(form.FiltrosFamilias);
    // A single filled box gives a clause without "and"; ltrim lets the typed code match one stored
    // with leading blanks.
    EXPECT_EQ(form.Where, " where ltrim(IdRubro) in ('R1') ");
    EXPECT_FALSE(form.Cancelar);
}

TEST_F(FiltrosDeCarga, CancelClearsTheClauseAndTheSpecialModeAndKeepsTheBoxes)
{
    form.FiltroEspecial = true;
    form.FiltrosFamilias = true;
    abre();
    form.txtFields[Familias]->setText("1");
    // Accepting first leaves a clause in Where, so the cancel below has something to clear.
    form.cmdAceptar_Click();
    form.show();
    form.cmdCancelar_Click();
    EXPECT_TRUE(form.Cancelar);
    EXPECT_EQ(form.Where, "");
    EXPECT_FALSE(form.FiltroEspecial);
    EXPECT_FALSE(form.FiltrosFamilias);
    EXPECT_EQ(form.txtFields[Familias]->text(), "1");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FiltrosDeCarga, ShowingReadsAsCancelUnlessAccepted)
{
    dialogos().onModal<FrmFiltrosCarga>([](FrmFiltrosCarga& f) {
        // The window's close box.
        f.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(form.Mostrar());
    EXPECT_TRUE(form.Cancelar);

    dialogos().onModal<FrmFiltrosCarga>([](FrmFiltrosCarga& f) {
        f.txtFields[Marcas]->setText("7");
        f.cmdAceptar_Click();
        return int(QDialog::Accepted);
    });
    // The same form is shown again after a cancel, so Cancelar from the first round must not carry
    // over into this result.
    EXPECT_TRUE(form.Mostrar());
    EXPECT_EQ(form.Where, " where ltrim(IdTipo) in ('7') ");
}

TEST_F(FiltrosDeCarga, EscInABoxIsACancel)
{
    abre();
    form.txtFields[Marcas]->setText("7");
    // Builds a clause and hides the form, so that Escape has both a clause to clear and a window
    // to close.
    form.cmdAceptar_Click();
    form.show();
    form.txtFields[Marcas]->setFocus();
    pulsaTecla(form.txtFields[Marcas], Qt::Key_Escape);
    EXPECT_TRUE(form.Cancelar);
    EXPECT_EQ(form.Where, "");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FiltrosDeCarga, OrderFormsThatAreNoNumbersKeepTheFormOpenWithAMessage)
{
    form.FiltroEspecial = true;
    // Names the column that the special box filters on, as the clause at the end of this test
    // shows.
    form.EspecialName = "IdFormPedido";
    abre();
    // Number lists go into the clause unquoted, so this text would close the bracket and add a
    // condition of its own; it is refused before Where is built.
    form.txtFields[Especial]->setText("1) or (1=1");
    dialogos().expectMsgBox("Los formularios de toma de stock deben ser números separados por comas.", mr::OK,
                            "Filtros de Carga");
    form.cmdAceptar_Click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Where, "");

    form.txtFields[Especial]->setText("12, 15");
    form.cmdAceptar_Click();
    // The numbers enter as typed, blank included: "12, 15" becomes in (12, 15).
    EXPECT_EQ(form.Where, " where IdFormPedido in (12, 15) ");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FiltrosDeCarga, ALookupWritesTheTickedCodesAndACancelledOneLeavesTheBox)
{
    abre();
    form.txtFields[Marcas]->setText("3");
    // The ticked codes replace the old "3" instead of joining it, and " 7 " is trimmed, which
    // gives "7,9".
    ventanas.usuarioLista = [](ListaGuionada& l) { l.Valores->append({QStringLiteral(" 7 "), QStringLiteral("9")}); };
    enfoca(Marcas);
    pulsaTecla(form.txtFields[Marcas], Qt::Key_F5);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_TRUE(ventanas.listas[0].CheckBoxes);
    // The box's present text goes to the list as its default values.
    EXPECT_EQ(ventanas.listas[0].ValoresDefault, "3");
    EXPECT_EQ(ventanas.listas[0].CampoDevuelto, "IdTipo");
    EXPECT_TRUE(ventanas.listas[0].sqlAlMostrar.contains("V_TA_TIPOARTICULO", Qt::CaseInsensitive));
    EXPECT_EQ(form.txtFields[Marcas]->text(), "7,9");
    // The lookup moves the focus on, as Enter does.
    EXPECT_EQ(form.focusWidget(), form.txtFields[Proveedores]);

    // Without a script the list closes with nothing ticked. The focus had moved on, so the box is
    // entered again first.
    ventanas.usuarioLista = nullptr;
    enfoca(Marcas);
    form.cmdConsultar_Click();
    EXPECT_EQ(ventanas.listas.size(), 2u);
    EXPECT_EQ(form.txtFields[Marcas]->text(), "7,9");
}

TEST_F(FiltrosDeCarga, FamiliesArePickedInTheTree)
{
    abre();
    // Families come from the tree window, with a script of its own; the blank after F2 is trimmed
    // on the way to the box.
    ventanas.usuarioArbol = [](ArbolGuionado& a) { a.Valores->append({QStringLiteral("F1"), QStringLiteral("F2 ")}); };
    enfoca(Familias);
    form.cmdConsultar_Click();
    ASSERT_EQ(ventanas.arboles.size(), 1u);
    EXPECT_TRUE(ventanas.listas.empty());
    EXPECT_EQ(form.txtFields[Familias]->text(), "F1,F2");
}

TEST_F(FiltrosDeCarga, TheArticleLookupListsWhatTheOtherFiltersLeaveWithoutTheArticlesBox)
{
    form.FiltroArticulos = true;
    abre();
    form.txtFields[Familias]->setText("F1");
    // The articles box must stay out of its own lookup, or the list would offer just the articles
    // already entered.
    form.txtFields[Articulos]->setText("A9");
    enfoca(Articulos);
    form.cmdConsultar_Click();
    ASSERT_EQ(ventanas.listas.size(), 1u);
    const QString sql = ventanas.listas[0].sqlAlMostrar;
    EXPECT_TRUE(sql.contains("idfamilia in ('F1')", Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_FALSE(sql.contains("'A9'")) << sql.toStdString();
    EXPECT_EQ(ventanas.listas[0].CampoDevuelto, "IdArticulo");
}

TEST_F(FiltrosDeCarga, F5DoesNothingBeforeABoxHadTheFocusOrWhileTheLookupButtonIsOff)
{
    form.Form_Load();
    // The form is loaded but no box has had the focus, so there is no field to look up.
    form.cmdConsultar_Click();
    EXPECT_TRUE(ventanas.listas.empty());
    EXPECT_TRUE(ventanas.arboles.empty());

    abre();
    enfoca(Rubros);
    // F5 has to respect the button's state, because the key goes to the text box and not to the
    // button.
    form.cmdConsultar->setEnabled(false);
    pulsaTecla(form.txtFields[Rubros], Qt::Key_F5);
    EXPECT_TRUE(ventanas.listas.empty());

    // The order form box carries no lookup of its own.
    form.cmdConsultar->setEnabled(true);
    enfoca(Especial);
    form.cmdConsultar_Click();
    EXPECT_TRUE(ventanas.listas.empty());
}

} // namespace
