/*
 * Writes vouchers straight into the shop's tables, runs the staging on them and reads back what it
 * left. A test first calls cpte and adds detail with linea, tarea and observacion, then calls
 * genera, and finally looks at the result through staged or tipos. The helpers remember no current
 * voucher: what ties the rows together is the same type and number passed to each call. Database,
 * session and SQL execution come from the base class.
 */
#pragma once
// A fresh shop database with stored vouchers written row by row, and the
// staging run called as the save calls it; the staged rows are read back in
// ID order. The workstation is "CAJA01|cajero".

#include "support/test_database.h"
#include "common/sesion_comun.h"

#include "platform/db/sqlite_functions.h"
#include "printing/auxiliar_comprobantes.h"
#include "session/configuracion_tienda.h"

#include <sqlite3.h>

namespace auxiliartest {

using comuntest::SesionComun;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

// The expected rows and the query in the exact-rows test repeat this value as a literal, so a
// change here has to be made there too.
inline const QString kUsuario = QStringLiteral("CAJA01|cajero");

class Auxiliar : public SesionComun {
protected:
    // Set in the constructor, so it is in place before a test body stages anything.
    Auxiliar() { sesion->configuracion().gCantidadDecimales = QStringLiteral("2"); }

    // A stored voucher row.
    void cpte(const QString& tc, const QString& id, const QString& importe, const QString& moneda = QStringLiteral("1"),
              int complemento = 0, const QString& condicionIva = QStringLiteral("1"),
              const QString& tcOrigen = QString(), const QString& origen = QString())
    {
        // Importe goes into the statement unquoted and must be a valid SQL number with a decimal
        // point, such as -7.5; the texts pass through SQLValue. An empty origin is written as
        // NULL, not as an empty text.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Importe, Moneda, CondicionIva, "
                               "TCOrigen, ComprobanteOrigen) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id), QString::number(complemento), importe,
                         DB_Dll::SQLValue(moneda), DB_Dll::SQLValue(condicionIva),
                         tcOrigen.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(tcOrigen),
                         origen.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(origen)));
    }

    // Quantities and amounts are strings so that they reach the SQL digit for digit as the test
    // wrote them. The defaults give one unit at 10, with the same figure with and without VAT.
    struct Linea {
        QString articulo, descripcion = QStringLiteral("ARTICULO"), unidad = QStringLiteral("UN");
        QString cantidad = QStringLiteral("1"), importe = QStringLiteral("10"), sinIva = QStringLiteral("10");
        QString total = QStringLiteral("10"), alicuota = QStringLiteral("21"), lotes, series;
        QString tc;   // the line's own type; the voucher's when empty
        int complemento = 0;
    };
    void linea(const QString& tc, const QString& id, const Linea& l)
    {
        // The values fixed at the end all differ, so two swapped columns would show up in the
        // staged row. Placeholders are filled in two passes, %1 to %9 and then %10 to %13, so the
        // first nine values must not contain a percent sign followed by a digit.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, "
                               "IdUnidad, Cantidad, Importe, Importe_S_IVA, Total, AlicIVA, Nro_Lote, Nro_Serie, "
                               "PorcDto, Impuestos, ControladoPor, CantidadUD, IdUnidadBase, EQUIV_UDBASE, "
                               "CANTIDAD_ORIGEN, UD_PR, IMPORTE_UD) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, "
                               "%11, %12, %13, 5, 1.5, '2', 3, 'KG', 0.5, 4, 'M2', 7.25)")
                    .arg(DB_Dll::SQLValue(l.tc.isEmpty() ? tc : l.tc), DB_Dll::SQLValue(id),
                         QString::number(l.complemento), DB_Dll::SQLValue(l.articulo), DB_Dll::SQLValue(l.descripcion),
                         DB_Dll::SQLValue(l.unidad), l.cantidad, l.importe, l.sinIva)
                    .arg(l.total, l.alicuota, DB_Dll::SQLValue(l.lotes), DB_Dll::SQLValue(l.series)));
    }

    void tarea(const QString& tc, const QString& id, const QString& codigo, const QString& descripcion,
               const QString& adicional, const QString& minutos, const QString& valorHora = QStringLiteral("100"),
               const QString& total = QStringLiteral("150"), const QString& sinIva = QStringLiteral("82.6446"))
    {
        // The parameters end with total and then sinIva, but the columns want them the other way
        // round, so the last two arguments are swapped on purpose. Horas takes minutes: 90 is
        // staged as '01:30'.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IdTarea, Descripcion, "
                               "DescripcionAdicional, Horas, ValorHora, ValorHora_S_IVA, Total) VALUES "
                               "(%1, %2, 0, %3, %4, %5, %6, %7, %8, %9)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id), DB_Dll::SQLValue(codigo),
                         DB_Dll::SQLValue(descripcion), DB_Dll::SQLValue(adicional), minutos, valorHora, sinIva, total));
    }

    void observacion(const QString& tc, const QString& id, const QString& tipo, const QString& texto,
                     const QString& importe = QStringLiteral("NULL"), const QString& sinIva = QStringLiteral("NULL"),
                     const QString& fechavj = QStringLiteral("NULL"), const QString& viaje = QStringLiteral("NULL"))
    {
        // The last four values are inserted as raw SQL, which lets NULL be their default; a caller
        // passing a text must include the quotes, as in '21/12/2026'.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
                               "Importe, Importe_S_IVA, fechavj, NroViaje) VALUES (%1, %2, 0, %3, %4, %5, %6, %7, %8)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id), DB_Dll::SQLValue(tipo), DB_Dll::SQLValue(texto),
                         importe, sinIva, fechavj, viaje));
    }

    // The staging of one stored voucher, as the save asks for it.
    bool genera(const QString& tc, const QString& id, std::int16_t lineas = 3, const QString& idTarea = {},
                bool noBorrar = false)
    {
        // Cuts the 13-character number by position: 000100000012A becomes 0001, 00000012 and A. A
        // number of another length would be split in the wrong places.
        return ModGlobal::GeneraAuxiliarComprobantes(*sesion, tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1),
                                                     QStringLiteral("0"), lineas, {}, {}, {}, {}, {}, {}, idTarea,
                                                     noBorrar);
    }

    // The staged rows of the workstation in ID order, as "kind|columns…".
    QStringList staged(const QString& columnas = QStringLiteral("TIPO, Seccion"),
                       const QString& usuario = kUsuario)
    {
        // The column list is pasted in as SQL, so expressions such as ISNULL(...) work too.
        return filas(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = ")
                     + DB_Dll::SQLValue(usuario) + QStringLiteral(" ORDER BY ID"));
    }
    QStringList tipos(const QString& usuario = kUsuario)
    {
        QStringList r;
        // A NULL kind arrives as the word null and an empty one is shown as '', so the two stay
        // distinct and visible in a failure message.
        for (const QString& f : staged(QStringLiteral("ISNULL(TIPO, 'null')"), usuario))
            r << (f.isEmpty() ? QStringLiteral("''") : f);
        return r;
    }

    // SQL straight on the shop file, past the dialect (a trigger that refuses a row).
    void sqliteDirecto(const QString& sql)
    {
        const QString error = pdv::test::sqliteDirecto(db.file(), sql);
        // ASSERT only leaves this helper: the test is marked as failed, but its body goes on after
        // the call.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

} // namespace auxiliartest
