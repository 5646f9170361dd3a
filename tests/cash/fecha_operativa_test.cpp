#include "cash/fecha_operativa.h"

#include "common/fecha_servidor.h"
#include "common/sesion_comun.h"
#include "platform/db/fault_injection.h"

namespace {

using comuntest::SesionComun;
using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

QString texto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The routines the cash count form runs as its own copies of the operating-date
// dialog's: the last sales day alone, and the proposal whose unexpected errors go
// to the helper library's box.
class CopiasDelArqueo : public SesionComun {
protected:
    CopiasDelArqueo()
    {
        // The server's clock stands at the moment the test starts: a run over midnight
        // would otherwise hand the code a later day than the one taken here.
        const QDateTime inicio = QDateTime::currentDateTime();
        gDB().gCnn.setClock([inicio] { return inicio; });
        hoy = ModGlobal::FechaServidor(Session::actual()).date();
    }

    void venta(const QString& tc, const QDate& fecha, int numero)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha) VALUES ('%1', "
                               "'0001%2B', 0, '%3')")
                    .arg(tc)
                    .arg(numero, 8, 10, QLatin1Char('0'))
                    .arg(texto(fecha)));
    }
    QStringList dias() { return filas(QStringLiteral("SELECT FECHA FROM V_MV_COMANDACAB ORDER BY FECHA")); }

    // The sales query fails; the database layer's own box is answered with Abort, which
    // leaves the recordset closed.
    void fallaLaConsultaDeVentas()
    {
        auto faults = std::make_shared<platform::db::FaultInjector>();
        gDB().gCnn.setFaultInjector(faults);
        faults->failNextStatements(1, platform::db::serverError(208, QStringLiteral("El nombre de objeto 'v_mv_cpte' no es válido.")));
        dialogos().expectMsgBox(contains(QStringLiteral("v_mv_cpte")), mr::Abort);
    }

    QDate hoy;
};

TEST_F(CopiasDelArqueo, TheLastDayWithMovementNeitherLooksAtClosedDaysNorInsertsAnything)
{
    EXPECT_EQ(FhOperativa::UltimaFechaConMov(*sesion), hoy);

    const QDate viejo = hoy.addDays(-30);
    venta(QStringLiteral("TKFC"), viejo, 1);
    venta(QStringLiteral("NC"), hoy.addDays(-2), 2);   // not a sales voucher type
    ejecuta(QStringLiteral("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA) VALUES ('%1', 1)").arg(texto(viejo)));
    EXPECT_EQ(FhOperativa::UltimaFechaConMov(*sesion), viejo);
    EXPECT_EQ(dias(), QStringList{texto(viejo)});
    EXPECT_TRUE(dialogos().shown().empty());

    // The proposal of the same data moves past the closed day and gives it its row.
    EXPECT_EQ(FhOperativa::UltimaFecha(*sesion, FhOperativa::ErroresPropuesta::TratarError), viejo.addDays(1));
    EXPECT_EQ(dias(), (QStringList{texto(viejo), texto(viejo.addDays(1))}));
}

TEST_F(CopiasDelArqueo, AnErrorInTheProposalGoesToTheLibrarysBoxWhichDecidesWhetherToGoOn)
{
    struct Caso {
        const char* como;
        int respuesta;
        QDate esperado;
        QStringList filas;
    };
    const Caso casos[] = {
        // Leaving returns what was computed so far: no day yet, and no row.
        {"Abort leaves", mr::Abort, QDate(), {}},
        // Going on takes the day as if there were no sales, and gives it its row.
        {"Ignore goes on", mr::Ignore, hoy, {texto(hoy)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        ejecuta(QStringLiteral("DELETE FROM V_MV_COMANDACAB"));
        fallaLaConsultaDeVentas();
        dialogos().expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (3704) No se permite realizar la "
                                               "operación si el objeto está cerrado."),
                                c.respuesta, {}, mb::AbortRetryIgnore + mb::Critical);
        EXPECT_EQ(FhOperativa::UltimaFecha(*sesion, FhOperativa::ErroresPropuesta::TratarError), c.esperado);
        dialogos().verify();
        EXPECT_EQ(dias(), c.filas);
    }
}

TEST_F(CopiasDelArqueo, TheDialogTakesAQueryThatDidNotRunAsADayWithoutSales)
{
    fallaLaConsultaDeVentas();
    EXPECT_EQ(FhOperativa::UltimaFecha(*sesion), hoy);
    dialogos().verify();
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_EQ(dias(), QStringList{texto(hoy)});
}

TEST_F(CopiasDelArqueo, TheFieldValidationOnlyHandlesTheOperatingDate)
{
    bool falla = true;
    FhOperativa::CampoValida(*sesion, QStringLiteral("OTRO"), QStringLiteral("no es fecha"), falla);
    EXPECT_FALSE(falla);
    EXPECT_TRUE(dialogos().shown().empty());

    dialogos().expectMsgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), mr::OK,
                            QStringLiteral("Aviso al operador..."), mb::Critical);
    FhOperativa::CampoValida(*sesion, QStringLiteral("fhoperativa"), QStringLiteral("31/02/2026"), falla);
    EXPECT_TRUE(falla);

    // A day that passes the blocking rules clears the flag an earlier run left set.
    FhOperativa::CampoValida(*sesion, QStringLiteral("FHOPERATIVA"), texto(hoy), falla);
    EXPECT_FALSE(falla);
    dialogos().verify();

    // The checks themselves never clear it.
    falla = true;
    FhOperativa::ValidaFhOperativa(*sesion, texto(hoy), falla);
    EXPECT_TRUE(falla);
}

} // namespace
