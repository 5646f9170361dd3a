// The demo's installation task costs the same loaded from delivery note
// 0001-00000911-R as typed by hand over the same 1:30: the line shows the same
// hourly amounts and total, the invoice stores the same task row, on letter A
// (its net shown, 150,00) and on letter B (its amount with VAT, 181,50). The
// note itself adds up: its amount is its lines' total, which the loaded
// invoice charges.

#include "venta_fixture.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventatest::ConsultaQueElige;
using ventatest::VentaPorLaPuerta;

const QString kNotaDeLaDemo = QStringLiteral("000100000911R");

Currency montoDe(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class TareaDeLaDemo : public VentaPorLaPuerta {
protected:
    // An invoice of customer 1103010 (letter A), or of the final consumer 1103000 (letter B).
    std::unique_ptr<ventas::Venta> factura(bool letraA)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(letraA ? QStringLiteral("FC") : QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(v->ponCliente(letraA ? QStringLiteral("1103010") : QStringLiteral("1103000"))) << vistos();
        return v;
    }

    // The stored task rows of the sale's last voucher: code, minutes, hourly
    // amount, hourly net, total, rate.
    QStringList tareasGuardadas(const ventas::Venta& v)
    {
        return filas(QStringLiteral("SELECT LTRIM(IdTarea), Horas, ValorHora, ValorHora_S_IVA, Total, AlicIVA FROM "
                                    "V_MV_CPTETAREAS WHERE TC = '%1' AND IdComprobante = '%2' ORDER BY ID")
                         .arg(v.ultimoTipo(), v.ultimoComprobante()));
    }

    static QString describe(const ventas::TareaVenta& t)
    {
        return QStringLiteral("%1 %2/%3 = %4")
            .arg(t.codigo.trimmed(), t.valorHora.toString(), t.valorHoraSinIva.toString(), t.total.toString());
    }
};

TEST_F(TareaDeLaDemo, TheNotesTaskCostsWhatTheSameTaskTypedCostsOnEitherLetter)
{
    // The note as the demo holds it: its task worked from the master's net rate,
    // its amount its lines' total with VAT.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdTarea), Horas, ValorHora, ValorHora_S_IVA, Total FROM V_MV_CPTETAREAS "
                                   "WHERE TC = 'RM' AND IdComprobante = '%1'")
                        .arg(kNotaDeLaDemo)),
              QStringList{QStringLiteral("71|90|121|100|181.5")});
    EXPECT_EQ(importe(QStringLiteral("SELECT ValorHora FROM V_TA_TAREAS WHERE IDTAREA = '  71'")), montoDe("100"));
    const Currency delRemito = importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'RM' AND IdComprobante = '%1'").arg(kNotaDeLaDemo));
    EXPECT_EQ(delRemito, importe(QStringLiteral("SELECT SUM(Total) FROM V_MV_CPTEINSUMOS WHERE TC = 'RM' AND IdComprobante = '%1'").arg(kNotaDeLaDemo))
                             + importe(QStringLiteral("SELECT SUM(Total) FROM V_MV_CPTETAREAS WHERE TC = 'RM' AND IdComprobante = '%1'")
                                           .arg(kNotaDeLaDemo)));
    EXPECT_EQ(delRemito, montoDe("423.5"));

    const struct {
        bool letraA;
        const char* valorHora;   // shown
        const char* total;       // the task line's total shown
        const char* guardada;    // the invoice's stored task row
    } casos[] = {
        {true, "100", "150", "71|90|100|100|150|21"},
        {false, "121", "181.5", "71|90|121|100|181.5|21"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.letraA ? "A" : "B");
        // The note is the final consumer's for the invoice of letter B, its rows as they are.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Cuenta = '%1', Nombre = '%2', CondicionIva = '%3' WHERE TC = 'RM' AND "
                               "IdComprobante = '%4'")
                    .arg(caso.letraA ? QStringLiteral("1103010") : QStringLiteral("1103000"),
                         caso.letraA ? QStringLiteral("FERRETERIA LOS ANDES S.A.") : QStringLiteral("CONSUMIDOR FINAL"),
                         caso.letraA ? QStringLiteral("   1") : QStringLiteral("   3"), kNotaDeLaDemo));

        auto tecleada = factura(caso.letraA);
        ASSERT_TRUE(tecleada->agregaTarea(QStringLiteral("71"), QStringLiteral("1:30"))) << vistos();
        ASSERT_EQ(tecleada->tareas().size(), 1u);
        const ventas::TareaVenta aMano = tecleada->tareas()[0];
        EXPECT_EQ(aMano.valorHora, montoDe(caso.valorHora)) << describe(aMano).toStdString();
        EXPECT_EQ(aMano.valorHoraSinIva, montoDe("100")) << describe(aMano).toStdString();
        EXPECT_EQ(aMano.total, montoDe(caso.total)) << describe(aMano).toStdString();
        const Currency totalAMano = tecleada->totales().total;
        EXPECT_EQ(totalAMano, montoDe("181.5"));
        const auto cTecleada = cobraYLee(*tecleada);
        EXPECT_EQ(tareasGuardadas(*tecleada), QStringList{QString::fromLatin1(caso.guardada)});

        auto cargada = factura(caso.letraA);
        consultaComprobantes = [] { return std::make_unique<ConsultaQueElige>(kNotaDeLaDemo); };
        const auto r = cargada->cargaPendiente(3);
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        ASSERT_EQ(cargada->finCarga(), ventas::FinCarga::Cargado) << vistos();
        EXPECT_EQ(cargada->encabezado().letra, caso.letraA ? QStringLiteral("A") : QStringLiteral("B"));
        ASSERT_EQ(cargada->tareas().size(), 1u) << vistos();
        const ventas::TareaVenta delRemitoCargado = cargada->tareas()[0];
        EXPECT_EQ(describe(delRemitoCargado), describe(aMano));
        // The paints and the task: what the note charged.
        EXPECT_EQ(cargada->totales().total, delRemito);
        EXPECT_EQ(cargada->totales().total - totalAMano, montoDe("242"));
        const auto cCargada = cobraYLee(*cargada);
        EXPECT_EQ(tareasGuardadas(*cargada), QStringList{QString::fromLatin1(caso.guardada)});
        EXPECT_EQ(cCargada.sumaTareas, cTecleada.sumaTareas);
        if (caso.letraA)
            EXPECT_EQ(cCargada.importeServicios, cTecleada.importeServicios) << pdv::test::Describe(cCargada).toStdString();

        // The note is billed once; the next letter bills it again.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = '%1' AND IdComprobante = '%2'")
                    .arg(cargada->ultimoTipo(), cargada->ultimoComprobante()));
    }
}

} // namespace
