// Portfolio cheques becoming payment rows, and the look-ups of F5.

#include "cheques_fixture.h"

using namespace chequestest;

namespace {

using Cartera = ChequesFixture;

// The bank is given as 12 while the fixture stores it padded to four places, and the number
// arrives with blanks around it; both must still match the stored cheque 12-345678. The text
// before the hyphen becomes the series and the rest the number.
TEST_F(Cartera, APortfolioChequeFillsTheRowAndAddsAnEmptyOne)
{
    // The code cell starts empty, so the 3 expected below has to come from the cheque's own
    // account, 1110003. This call also takes the grid from two rows to three.
    fila(1, QString());
    QString banco = QStringLiteral("12");
    QString nro = QStringLiteral(" 12-345678 ");
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    ASSERT_TRUE(ModMediosDePago::AgregaCheque(ctx, banco, nro));
    EXPECT_EQ(celda(1, col::CodBco), QStringLiteral("12"));
    EXPECT_EQ(celda(1, col::Serie), QStringLiteral("12"));
    EXPECT_EQ(celda(1, col::Numero), QStringLiteral("345678"));
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(celda(1, col::Importe)), platform::Currency::fromInt(299));
    EXPECT_EQ(celda(1, col::Vencimiento), QStringLiteral("15/01/2027"));
    EXPECT_EQ(celda(1, col::Clearing), QStringLiteral("48"));
    EXPECT_EQ(celda(1, col::Banco), QStringLiteral("BANCO DOCE"));
    EXPECT_EQ(celda(1, col::Cpte), QStringLiteral("3"));
    EXPECT_EQ(celda(1, col::AuxCuentaOrigen), QStringLiteral("1130001"));
    // Three rows before the call, four after it, and the current row stays on the cheque instead
    // of moving to the new one.
    EXPECT_EQ(grilla().Rows(), 4);
    EXPECT_EQ(grilla().Row(), 1);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cartera, ChoosingTheSameChequeAgainRemovesThePreviousRow)
{
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    QString banco = QStringLiteral("12");
    QString nro = QStringLiteral("12-345678");
    fila(1, QString());
    ASSERT_TRUE(ModMediosDePago::AgregaCheque(ctx, banco, nro));
    // Row 2 becomes the current row, so the second call meets the cheque already sitting in row 1.
    fila(2, QString());
    dialogos().expectMsgBox(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila 1"), mr::OK);
    ASSERT_TRUE(ModMediosDePago::AgregaCheque(ctx, banco, nro));
    // One row holds the cheque now: the one just written.
    int conCheque = 0;
    // The count runs over the whole grid because removing a row shifts the ones below it; row 0 is
    // the fixed header.
    for (int f = 1; f < grilla().Rows(); ++f)
        if (celda(f, col::Numero) == QLatin1String("345678"))
            ++conCheque;
    EXPECT_EQ(conCheque, 1);
}

// 12-999 shares bank and series with the stored cheque, so only the number fails to match. The
// grid keeps the three rows that fila left.
TEST_F(Cartera, AChequeNotInThePortfolioWritesNothingAndGivesNoWarning)
{
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    fila(1, QStringLiteral("3"));
    QString banco = QStringLiteral("12");
    QString nro = QStringLiteral("12-999");
    EXPECT_FALSE(ModMediosDePago::AgregaCheque(ctx, banco, nro));
    EXPECT_EQ(celda(1, col::Numero), QString());
    EXPECT_EQ(grilla().Rows(), 3);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cartera, ANumberStoredWithoutAHyphenIsRefusedWithAWarningInsteadOfBeingSplitWrongly)
{
    // Same account and debit side as the fixture's cheque, so what stops this one is the missing
    // hyphen: nothing marks where the series ends. The warning sets this refusal apart from that
    // of a cheque that is not found, which is silent.
    linea("1110003", "D", "  12", "777", "10", "NULL", "NULL", "NULL");
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    fila(1, QString());
    QString banco = QStringLiteral("12");
    QString nro = QStringLiteral("777");
    dialogos().expectMsgBox(contains(QStringLiteral("777")), mr::OK, QStringLiteral("Aviso al operador!!"));
    EXPECT_FALSE(ModMediosDePago::AgregaCheque(ctx, banco, nro));
    EXPECT_EQ(celda(1, col::Serie), QString());
    EXPECT_EQ(celda(1, col::Importe), QString());
}

TEST_F(Cartera, ThePortfolioListShowsTheChequesByDueDate)
{
    // Inserted after the fixture's cheque but due five days before it, so insertion order would
    // give the opposite list. The own cheque A-120, a credit on another account, must not appear.
    linea("1110003", "D", "   7", "A-9", "50", "'10/01/2027'", "24", "NULL");
    QStringList nros;
    for (const QString& f : filas(ModMediosDePago::SentenciaChequesEnCartera()))
        nros << f.section(u'|', 5, 5);
    EXPECT_EQ(nros, (QStringList{QStringLiteral("A-9"), QStringLiteral("12-345678")}));
}

TEST_F(Cartera, F5OnTheSeriesOfASaleDoesNothing)
{
    pantalla.pEsProveedores.interno() = false;
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    const auto r = ModMediosDePago::ConsultaPorTag(ctx, QStringLiteral("serie"));
    EXPECT_EQ(r.Que, ModMediosDePago::ResultadoConsulta::Paso::Nada);
    // A scripted window leaves its copy in listas when it is destroyed, so an empty list after the
    // call means none was opened.
    EXPECT_TRUE(ventanas.listas.empty());
}

TEST_F(Cartera, F5OnTheSeriesOfASupplierLoadsTheChosenCheque)
{
    pantalla.pEsProveedores.interno() = true;
    fila(1, QString());
    // The script has to be set before the look-up, because the factory copies it into each window
    // it creates. The cheque number goes back as the main value and the padded bank as the first
    // of the extra ones.
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) {
        l.acepta(QStringLiteral("12-345678"), {QStringLiteral("  12"), QStringLiteral("0")});
    };
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    const auto r = ModMediosDePago::ConsultaPorTag(ctx, QStringLiteral("Serie"));
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(ventanas.listas[0].sqlAlMostrar, ModMediosDePago::SentenciaChequesEnCartera());
    EXPECT_EQ(r.Que, ModMediosDePago::ResultadoConsulta::Paso::ChequeAgregado);
    // Valor carries the payment code of the cheque's account, not the number the operator picked.
    EXPECT_EQ(r.Valor, QStringLiteral("3"));
    EXPECT_EQ(celda(1, col::Numero), QStringLiteral("345678"));
}

TEST_F(Cartera, F5OnTheBankReturnsTheChosenCode)
{
    // The list hands the code back padded, as the table stores it, and the result must carry it
    // trimmed.
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) { l.acepta(QStringLiteral("  12")); };
    ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
    const auto r = ModMediosDePago::ConsultaPorTag(ctx, QStringLiteral("V_TA_BANCOS"));
    EXPECT_EQ(r.Que, ModMediosDePago::ResultadoConsulta::Paso::Escribir);
    EXPECT_EQ(r.Valor, QStringLiteral("12"));
    ASSERT_EQ(ventanas.listas.size(), 1u);
    EXPECT_EQ(ventanas.listas[0].CampoDevuelto, QStringLiteral("IDBANCO"));
}

} // namespace
