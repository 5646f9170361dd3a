// A task is charged with its VAT whatever its letter shows of it: a letter-A
// task shows its net and is charged its net and VAT, a letter-B task
// shows and is charged its amount with VAT; the TOTAL and the stored amount
// are the articles and the tasks with their VAT, and the tasks' net stored
// apart is worked back from what the tasks show.

#include "venta_fixture.h"

#include "totals/acumulacion.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventatest::VentaPorLaPuerta;

Currency pesos(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

struct TareaDelCaso {
    const char* codigo;
    const char* duracion;
    const char* valorHora;   // typed by the cashier ("" keeps the task's own rate)
};

class TareasConSuIva : public VentaPorLaPuerta {
protected:
    TareasConSuIva()
    {
        // Task 73 is the exempt one of these sales; 72 is sold as it comes.
        ejecuta(QStringLiteral("UPDATE V_TA_TAREAS SET exento = 1, HABILITARPARA = 'VC', modificavalor = 1 WHERE IDTAREA = '  73'"));
    }

    std::unique_ptr<ventas::Venta> venta(bool letraA)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(letraA ? QStringLiteral("FC") : QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(v->ponCliente(letraA ? QStringLiteral("1103010") : QStringLiteral("1103000"))) << vistos();
        EXPECT_EQ(v->encabezado().letra, letraA ? QStringLiteral("A") : QStringLiteral("B"));
        return v;
    }

    bool exenta(const QString& codigo) { return codigo.trimmed() == QLatin1String("73"); }

    // What a task that shows its net is charged: its hourly net and that
    // net's VAT at 21 %, times its time.
    static Currency conSuIva(const ventas::TareaVenta& t)
    {
        const QStringList hm = t.duracion.split(u':');
        const double minutos = hm.value(0).toDouble() * 60 + hm.value(1).toDouble();
        const double hora = t.valorHoraSinIva.toDouble();
        return (Currency::fromDouble(hora * minutos / 60.0) + Currency::fromDouble(hora * 21 / 100.0 / 60.0 * minutos))
            .roundHalfEven(2);
    }
};

TEST_F(TareasConSuIva, ATaskIsChargedWithItsVatOnEitherLetterAndItsNetIsWhatItShows)
{
    const struct {
        const char* nombre;
        std::vector<TareaDelCaso> tareas;
        // Letter A: the TOTAL and the tasks' net stored, when the case pins them.
        const char* totalA;
        const char* serviciosA;
    } casos[] = {
        // The task shows its net 487,30 on A (153,8843 an hour without VAT
        // times 3:10, rounded once; 153,88 an hour shown): 589,63 with its
        // VAT, as on B, whose net it is.
        {"186,20 la hora, 3:10", {{"71", "3:10", "186,20"}}, "5489.63", "487.30"},
        {"la tarifa de la tarea, 1:30", {{"71", "1:30", ""}}, "5081.50", "150"},
        {"133,33 la hora, 2:25", {{"72", "2:25", "133,33"}}, nullptr, nullptr},
        {"tarea exenta", {{"73", "1:45", "99,99"}}, nullptr, nullptr},
        {"varias tareas",
         {{"71", "3:10", "186,20"}, {"72", "0:50", "77,77"}, {"73", "2:05", "45,45"}},
         nullptr,
         nullptr},
        {"varias gravadas", {{"71", "1:07", "101,01"}, {"72", "4:33", "211,11"}}, nullptr, nullptr},
    };
    for (const auto& caso : casos) {
        for (const bool letraA : {true, false}) {
            SCOPED_TRACE(std::string(caso.nombre) + (letraA ? " / A" : " / B"));
            auto v = venta(letraA);
            ASSERT_TRUE(v->agregaArticulo(QStringLiteral("105"), QStringLiteral("5"))) << vistos();
            for (const TareaDelCaso& t : caso.tareas)
                ASSERT_TRUE(v->agregaTarea(QLatin1String(t.codigo), QLatin1String(t.duracion),
                                           QLatin1String(t.valorHora)))
                    << vistos();
            Currency articulos;
            for (const auto& l : v->lineas())
                articulos += l.total;
            // What each task is charged, and its net, from what it shows.
            Currency conIva, netos, gravadas;
            for (const ventas::TareaVenta& t : v->tareas()) {
                if (exenta(t.codigo)) {
                    conIva += t.total;
                    netos += t.total;
                } else if (letraA) {
                    conIva += conSuIva(t);
                    netos += t.total;
                } else {
                    conIva += t.total;
                    gravadas += t.total;
                }
            }
            netos += gravadas - totales::IvaIncluido(sesion->configuracion(), gravadas, 21);
            EXPECT_EQ(v->totales().total, articulos + conIva);
            const auto c = cobraYLee(*v);
            EXPECT_EQ(c.importe, articulos + conIva) << pdv::test::Describe(c).toStdString();
            EXPECT_EQ(c.importeServicios, netos) << pdv::test::Describe(c).toStdString();
            EXPECT_EQ(c.importeInsumos + c.importeServicios + c.importeOtros, c.netoGravado + c.netoNoGravado);
            if (letraA && caso.totalA) {
                EXPECT_EQ(c.importe, pesos(caso.totalA));
                EXPECT_EQ(c.importeServicios, pesos(caso.serviciosA));
            }
        }
    }
}

} // namespace
