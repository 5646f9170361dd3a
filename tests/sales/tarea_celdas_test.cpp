// The cells of a task line: code, duration and hourly rate.

#include "celda_fixture.h"

using namespace celdatest;
namespace T = ColTareas;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Confirms cells of the task grid as the editor would and checks what the validation writes to the
// rest of the line. tarea writes the code cell and confirms it, which fills description, net rate,
// account, VAT data and duration. Confirming a duration or a rate afterwards recomputes the line
// from those cells, so the tests confirm the task first. Rate and total follow the customer's
// letter: net under A, with VAT under B.
class Tareas : public Celdas {
protected:
    Tareas()
    {
        // Codes are stored right-aligned to four characters, while the tests type them bare. Task
        // 1 defaults to 90 minutes, task 2 has neither hours nor VAT, and task 3 lacks the V in
        // HABILITARPARA, which keeps it out of sales.
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, DescripcionAdicional, ValorHora, HorasEstimadas, exento, "
            "TasaIVA, CuentaContable, HABILITARPARA) VALUES "
            "('   1', ' INSTALACION ', 'en domicilio', 100, 90, 0, 21, '41101', 'V'), "
            "('   2', 'REVISION', NULL, 50, NULL, 0, 0, '41102', 'CV'), "
            "('   3', 'FLETE COMPRAS', NULL, 10, 60, 0, 21, '41103', 'C')"));
    }

    platform::FlexGridModel& g() { return cv.MSFlexGrid1; }
    QString celda(int fila, int col) { return g().TextMatrix(fila, col); }
    bool tarea(int fila, const QString& codigo)
    {
        g().setTextMatrix(fila, T::Codigo, codigo);   // the editor writes the code cell
        return confirma(1, fila, QStringLiteral("IdTarea"), codigo, QStringLiteral("v_ta_tareas"));
    }
};

TEST_F(Tareas, ANumericCodeIsLookedUpAlignedAndFillsTheLine)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    EXPECT_EQ(celda(1, T::Descripcion), QStringLiteral("INSTALACION"));
    EXPECT_EQ(importe(celda(1, T::ImporteSinIva)), M(100));
    EXPECT_EQ(celda(1, T::CuentaContable), QStringLiteral("41101"));
    EXPECT_EQ(celda(1, T::Cantidad), QStringLiteral("01:30"));   // 90 minutes, the task's default
    EXPECT_EQ(celda(1, T::EsExento), QStringLiteral("0"));
    EXPECT_EQ(celda(1, T::TasaIva), QStringLiteral("21"));
    EXPECT_EQ(celda(1, T::ObservAdic), QStringLiteral("en domicilio"));
    // Letter A: the rate shown is the net one; 1:30 at 100 is 150.
    EXPECT_EQ(importe(celda(1, T::Importe)), M(100));
    EXPECT_EQ(importe(celda(1, T::Total)), M(150));
    // The running total follows.
    EXPECT_FALSE(cv.pantalla.LblTotal.isEmpty());
    // The line total stays net, but the running total adds 21 % VAT: 150 x 1.21 = 181.5.
    EXPECT_EQ(importe(cv.pantalla.LblTotal), importe(QStringLiteral("181.5")));
}

// All the spellings mean 90 minutes: 0:90 passes the hour mark in minutes, and 1,50 is one and a
// half hours, not one hour fifty. The cell keeps the text as typed; only the total is computed
// from it.
TEST_F(Tareas, OneAndAHalfHoursAtOneHundredTotalOneHundredAndFifty)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    ASSERT_EQ(importe(celda(1, T::Importe)), M(100));
    // A decimal comma is the fraction of an hour, as every other quantity of the shop takes it.
    for (const char* duracion : {"1:30", "1.5", "0:90", "1,5", "1,50"}) {
        SCOPED_TRACE(duracion);
        ASSERT_TRUE(confirma(1, 1, QStringLiteral("HorasEstimadas"), QString::fromLatin1(duracion)));
        EXPECT_EQ(celda(1, T::Cantidad), QString::fromLatin1(duracion));
        EXPECT_EQ(importe(celda(1, T::Total)), M(150));
    }
}

TEST_F(Tareas, ATaskWithoutADefaultDurationLeavesItToTheCashier)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("2")));
    // A null HorasEstimadas gives an empty duration, and the code is accepted all the same; the 2
    // confirmed below then makes 2 x 50 = 100.
    EXPECT_EQ(celda(1, T::Cantidad), QString());
    EXPECT_EQ(celda(1, T::Descripcion), QStringLiteral("REVISION"));
    ASSERT_TRUE(confirma(1, 1, QStringLiteral("HorasEstimadas"), QStringLiteral("2")));
    EXPECT_EQ(importe(celda(1, T::Total)), M(100));
}

TEST_F(Tareas, ATaskOutsideSalesIsRefusedLikeANonexistentOne)
{
    for (const char* codigo : {"3", "99"}) {
        SCOPED_TRACE(codigo);
        g().setTextMatrix(1, T::Descripcion, QStringLiteral("vieja"));
        g().setTextMatrix(1, T::Total, QStringLiteral("10"));
        espera(QStringLiteral("El Código Informado no es correcto"));
        EXPECT_FALSE(tarea(1, QString::fromLatin1(codigo)));
        // The line is left as it was: the refused code changes nothing it charges.
        EXPECT_EQ(celda(1, T::Descripcion), QStringLiteral("vieja"));
        EXPECT_EQ(celda(1, T::Total), QStringLiteral("10"));
    }
    dialogos().verify();
}

TEST_F(Tareas, ClearingTheCodeEmptiesTheLineWithoutWarning)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    g().setTextMatrix(1, T::Codigo, QString());
    ASSERT_TRUE(confirma(1, 1, QStringLiteral("IdTarea"), QString()));
    for (int col = 1; col < T::Columnas; ++col)
        EXPECT_EQ(celda(1, col), QString()) << col;
}

TEST_F(Tareas, ARepeatedTaskReportsTheLineAndIsAccepted)
{
    ASSERT_TRUE(tarea(2, QStringLiteral("1")));
    dialogos().expectMsgBox(QStringLiteral("Tarea/Servicio ya informado en la Linea:  2\r\nSe agrega también en la Linea:  4"),
                            mr::OK, QStringLiteral("Aviso al Operador"), mb::OkOnly + mb::Information);
    ASSERT_TRUE(tarea(4, QStringLiteral("1")));
    EXPECT_EQ(celda(4, T::Descripcion), QStringLiteral("INSTALACION"));
    dialogos().verify();
}

TEST_F(Tareas, ADurationAlreadyThereIsKeptWhenTheTaskChanges)
{
    // The task's default hours do not replace a duration already entered: the total is 2 x 100 =
    // 200 instead of the 150 that 90 minutes would give.
    g().setTextMatrix(1, T::Cantidad, QStringLiteral("2:00"));
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    EXPECT_EQ(celda(1, T::Cantidad), QStringLiteral("2:00"));
    EXPECT_EQ(importe(celda(1, T::Total)), M(200));
}

TEST_F(Tareas, ZeroNegativeOrNonNumericDurationsAreRefusedWithoutTouchingTheLine)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    const QString antes = celda(1, T::Cantidad);
    const QString cero = QStringLiteral("La cantidad de horas debe ser mayor a cero");
    const QString noNumero = QStringLiteral("Debe ingresar un valor numerico: horas, u horas:minutos");
    // A number that is not above zero gets one message, and text that is neither hours nor
    // hours:minutes gets the other. So -1 is a number that is too small, while 1-2 and 1:30:10 are
    // no duration at all.
    const std::vector<std::pair<const char*, QString>> casos{
        {"0", cero}, {"0:00", cero}, {"-1", cero}, {"", cero}, {"abc", noNumero}, {"1:xx", noNumero},
        {"1-2", noNumero}, {"1:30:10", noNumero}};
    for (const auto& [texto, mensaje] : casos) {
        SCOPED_TRACE(texto);
        espera(mensaje);
        EXPECT_FALSE(confirma(1, 1, QStringLiteral("HorasEstimadas"), QString::fromLatin1(texto)));
        EXPECT_EQ(celda(1, T::Cantidad), antes);
        EXPECT_EQ(importe(celda(1, T::Total)), M(150));
    }
    dialogos().verify();
}

TEST_F(Tareas, AnHourlyRateWithVatUnderLetterBStoresTheNet)
{
    // The customer comes first because the letter decides how a typed rate is read. Under B, 121
    // includes VAT: 121 / 1.21 = 100 is stored as the net, and the total is 1.5 x 121 = 181.5.
    cliente(QStringLiteral("5"));
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    ASSERT_TRUE(confirma(1, 1, QStringLiteral("ValorHora"), QStringLiteral("121")));
    EXPECT_EQ(importe(celda(1, T::ImporteSinIva)), M(100));
    EXPECT_EQ(importe(celda(1, T::Importe)), M(121));   // shown again with VAT
    EXPECT_EQ(importe(celda(1, T::Total)), importe(QStringLiteral("181.5")));
}

TEST_F(Tareas, AnHourlyRateThatIsNotANumberIsRefused)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    espera(QStringLiteral("Debe ingresar un valor numerico"));
    // The leading 12 must not be taken as the rate; the whole text has to be a number.
    EXPECT_FALSE(confirma(1, 1, QStringLiteral("ValorHora"), QStringLiteral("12a")));
    EXPECT_EQ(importe(celda(1, T::ImporteSinIva)), M(100));
    dialogos().verify();
}

TEST_F(Tareas, TheRevalidationKeepsWhatWasChangedByHand)
{
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    g().setTextMatrix(1, T::Descripcion, QStringLiteral("Instalación especial"));
    g().setTextMatrix(1, T::ImporteSinIva, QStringLiteral("80"));
    g().setTextMatrix(1, T::ObservAdic, QString());
    // The flag marks the confirmation as part of a re-totalling pass instead of an operator's
    // choice of task. The edited description and net rate then survive, and the total follows the
    // edit: 80 x 1.5 = 120.
    cv.mValidacionMasiva = true;
    ASSERT_TRUE(tarea(1, QStringLiteral("1")));
    cv.mValidacionMasiva = false;
    EXPECT_EQ(celda(1, T::Descripcion), QStringLiteral("Instalación especial"));
    EXPECT_EQ(importe(celda(1, T::ImporteSinIva)), M(80));
    EXPECT_EQ(importe(celda(1, T::Total)), M(120));
    EXPECT_EQ(celda(1, T::ObservAdic), QStringLiteral("en domicilio"));   // a blank one is filled
}

} // namespace
