#pragma once
// The demo shop with a voucher ready to save: the header typed through the
// field rules (date, number from the books, letter, customer), article lines
// entered by code, and helpers to add lot and serial lines, a task, an other
// concept, and to read back what a save stored. Each test gets its own copy
// of the shop database.

#include "support/test_database.h"
#include "sales/venta_demo.h"

#include "common/columnas_grillas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_functions.h"
#include "sales/comprobante_venta.h"
#include "sales/destino_fiscal.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <QDir>
#include <QStringList>
#include <sqlite3.h>

namespace grabaciontest {

namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

class GrabacionDemo : public ventastest::VentaDemo {
protected:
    GrabacionDemo()
    {
        sesion->gUnidadNegocio = QStringLiteral("   1");
        configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
        cv.CmbTC = {ventastest::entradaTC("Factura", "FC"),       ventastest::entradaTC("Remito", "RM"),
                    ventastest::entradaTC("Remito Transporte", "RM-T"), ventastest::entradaTC("Nota de Pedidos", "NP"),
                    ventastest::entradaTC("Nota de Crédito", "NC")};
    }

    // The shop's database file, for a second terminal or a trigger.
    QString archivoBase() const { return QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")); }

    // Runs SQL straight on the file, past the dialect (triggers, a second terminal).
    void sqliteDirecto(const QString& sql)
    {
        const QString error = pdv::test::sqliteDirecto(archivoBase(), sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }


    // The header of a new voucher of type `codigo` for customer `cuenta`.
    void cargaEncabezado(const QString& codigo, const QString& cuenta, const QString& letra)
    {
        cv.CmbTCListIndex = cv.ObtieneIndexTC(codigo);
        cv.FNTC();
        ASSERT_TRUE(valida("FECHA", QStringLiteral("21/12/2026"))) << vistos();
        // The number the type's book offers next, as the command proposes it.
        const QString base = cv.FNTC().trimmed();
        const QString ultimo = valor(QStringLiteral("SELECT ") + letra + QStringLiteral("_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '")
                                     + base + QStringLiteral("'"));
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(ultimo.toLongLong() + 1, 8, 10, QChar(u'0')));
        cv.ponTexto(QStringLiteral("LETRA"), letra);
        ASSERT_TRUE(valida("CUENTA", cuenta)) << vistos();
    }

    // Article lines by code, then the messages so far forgotten.
    void cargaLineas(const QStringList& articulos)
    {
        for (const QString& a : articulos)
            ASSERT_TRUE(lineaDeArticulo(a)) << a.toStdString() << ": " << vistos();
    }

    // The last article line becomes a lot line: lots and their quantities.
    void hazLineaDeLotes(int fila, const QString& lotes, const QString& cantidades, const QString& cantidad)
    {
        auto& g = cv.MSFlexGrid2;
        g.setTextMatrix(fila, ColArticulos::PideLote, QStringLiteral("-1"));
        g.setTextMatrix(fila, ColArticulos::NroLote, lotes);
        g.setTextMatrix(fila, ColArticulos::NroSerie, cantidades);
        g.setTextMatrix(fila, ColArticulos::Cantidad, cantidad);
    }
    void hazLineaDeSeries(int fila, const QString& series, const QString& cantidad)
    {
        auto& g = cv.MSFlexGrid2;
        g.setTextMatrix(fila, ColArticulos::PideSerie, QStringLiteral("-1"));
        g.setTextMatrix(fila, ColArticulos::NroSerie, series);
        g.setTextMatrix(fila, ColArticulos::Cantidad, cantidad);
    }

    void agregaTarea(const QString& codigo, const QString& descripcion, const QString& horas, const QString& valor)
    {
        auto& g = cv.MSFlexGrid1;
        const int fila = g.Rows() - 1;
        g.setRows(fila + 2);
        g.setTextMatrix(fila, ColTareas::Codigo, codigo);
        g.setTextMatrix(fila, ColTareas::Descripcion, descripcion);
        g.setTextMatrix(fila, ColTareas::Cantidad, horas);
        g.setTextMatrix(fila, ColTareas::Importe, valor);
        g.setTextMatrix(fila, ColTareas::ImporteSinIva, valor);
        g.setTextMatrix(fila, ColTareas::Total, valor);
    }

    void agregaObservacion(const QString& detalle)
    {
        auto& g = cv.MSFlexGrid3;
        const int fila = g.Rows() - 1;
        g.setRows(fila + 2);
        g.setTextMatrix(fila, ColOtros::Detalle, detalle);
        g.setTextMatrix(fila, ColOtros::Importe, QStringLiteral("0"));
        g.setTextMatrix(fila, ColOtros::ImporteSinIva, QStringLiteral("0"));
    }

    // One save, as the GRABAR command calls it.
    void graba()
    {
        cv.mHayError = false;
        ventas::GrabacionVenta g(cv);
        g.AntesDeEjecutar = antesDeEjecutar;
        g.ActualizarDatos();
        ultimoLote = g.TextoLote;
    }

    // The voucher's total shown, and the VAT the totals screen settles on it
    // at 21%; the dialogs seen so far forgotten.
    void asientaIva21()
    {
        cv.MuestraTotalComprobante();
        clsTotales& t = cv.totales();
        t.mNetoGravado = platform::Currency::fromDouble(t.mTotal.toDouble() / 1.21).roundHalfEven(2);
        t.mImporteIVA = t.mTotal - t.mNetoGravado;
        t.mAlicIVA = QStringLiteral("21");
        services.scripted->clearShown();
    }

    // The rows staged for a workstation's report (the fake machine's by
    // default), in the order they were written.
    QStringList staged(const QString& columnas, const QString& usuario = QStringLiteral("CAJA01|cajero"))
    {
        return filas(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = '")
                     + usuario + QStringLiteral("' ORDER BY ID"));
    }

    // An invoice A for `cliente`: two article lines (101, and 104 of lots L1
    // and L2), a task of 1:30, an other concept, and the header text
    // `encabezado` and a footer text with apostrophes stored in the save's own
    // transaction; saved with its printing on, each report printed kept in
    // `impreso` as "TC|IdComprobante".
    void grabaFacturaConTextos(const QString& cliente, const QString& encabezado, QStringList& impreso,
                               bool sinError)
    {
        ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("FC"), cliente, QStringLiteral("A")));
        ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101"), QStringLiteral("104")}));
        hazLineaDeLotes(2, QStringLiteral("L1|L2|"), QStringLiteral("2|1|"), QStringLiteral("3"));
        agregaTarea(QStringLiteral("  71"), QStringLiteral("ARMADO"), QStringLiteral("1:30"), QStringLiteral("100"));
        agregaObservacion(QStringLiteral("Flete a D'Angelo"));
        asientaIva21();

        cv.mHayError = false;
        cv.pantalla.TbarImp[1] = 1;
        ventas::GrabacionVenta g(cv);
        g.ImprimeReporte = [&impreso](const QString& tc, const QString& id) {
            impreso << tc.trimmed() + QStringLiteral("|") + id;
        };
        g.AntesDeEjecutar = [&](int) {
            const QString textos =
                QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion) "
                               "VALUES ('FC', '%1', 0, 'EN', '%2'), ('FC', '%1', 0, 'PP', "
                               "'Gracias por su compra, vuelva ''pronto''')")
                    .arg(clave(), QString(encabezado).replace(u'\'', QStringLiteral("''")));
            const qsizetype fin = g.TextoLote.lastIndexOf(QLatin1Char('\r'));
            g.TextoLote.insert(fin, QStringLiteral("\r") + textos + QStringLiteral("\r"));
        };
        g.ActualizarDatos();
        if (sinError) {
            ASSERT_FALSE(cv.mHayError) << vistos();
        }
    }

    // The key the header holds.
    QString clave() const
    {
        return (cv.texto(QStringLiteral("SUCURSAL")) + cv.texto(QStringLiteral("NUMERO")) + cv.texto(QStringLiteral("LETRA")))
            .trimmed();
    }

    // First column of the first row, as text ("" when none).
    QString valor(const QString& sql)
    {
        platform::db::Recordset rs;
        QString s = sql;
        gDB().AbrirRecordset(s, rs);
        if (rs.State() == 0 || rs.Eof())
            return {};
        return rs.Fields(0).Value().toText();
    }
    int cuenta(const QString& sql) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }


    std::function<void(int)> antesDeEjecutar;
    QString ultimoLote;
};

} // namespace grabaciontest
