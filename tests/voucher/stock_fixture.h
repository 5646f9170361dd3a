/*
 * Sets up a small shop in the database, gathers the many arguments of ActualizaStock in one value
 * with usable defaults, and offers helpers to run a batch and read the result as text. A test adds
 * grid rows with linea, adjusts a Llamada, passes it to actualiza, runs the batch text through
 * corre and compares the rows from stock and asiento. The grid and the ClsCmnCptes object live as
 * long as the test, so rows add up and a second call meets whatever the first one left.
 */
#pragma once
// A shop database with voucher types, articles (plain, lot, serial, a kit
// with components, a produced article), stock and sale motives and the
// subdiaries, a signed-in session, and the call of ActualizaStock with what
// the sales save passes. Batches run the way the save runs them: one
// transaction on the embedded engine, then the rows are read back.

#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/grid/flex_grid_model.h"
#include "session/configuracion.h"
#include "voucher/cls_cmn_cptes.h"

#include <QMap>

#include <memory>

namespace stocktest {

namespace col = ColArticulos;
using comuntest::contains;
using comuntest::TextMatcher;
namespace mr = platform::ui::mr;

// The parameters of one ActualizaStock call, set as the sales save sets them.
struct Llamada {
    // The defaults describe one ordinary sale, so a test changes just the fields it is about. The
    // type has to be one of those the fixture inserts into V_TA_CPTE.
    QString TC = QStringLiteral("FC");
    QString SucNroLetra = QStringLiteral("000100000015B");
    QString IdComplemento = QStringLiteral("0");
    // The date is text with the day first, as 14 shows, and its year agrees with the 2026 period
    // the fixture sets in the configuration.
    QString fecha = QStringLiteral("14/12/2026");
    QString IdDeposito = QStringLiteral("1");
    QString IdDepositoDestino;
    // Given without padding, although the motive is stored as '   1'. The seller and currency
    // below are already in the padded form, so both ways of passing a key occur in one call.
    QString IdMotivoStock = QStringLiteral("1");
    QString TcOrigen;
    QString ComprobanteOrigen;
    bool EsTransferencia = false;
    QString Cuenta = QStringLiteral("C001");
    bool GeneraSentenciaSQL = true;
    QString SqlTemp;
    bool HayError = false;
    QString IdTecnico = QStringLiteral("Null");
    QString LoteFijo;
    QString Aduana;
    QString LoteOrigen;
    std::int16_t SignoRemota = 0;
    bool MuestraCartel = false;
    QString IdVendedor = QStringLiteral("   3");
    float SecuenciaFija = 0;
    QString ArtMoneda = QStringLiteral("   1");
    platform::Currency ArtCotizacion = platform::Currency::fromInt(1);
};

// The shop data goes in from the constructor, after the base class has been built, because it
// needs the session and connection held there.
class StockFixture : public comuntest::SesionComun {
protected:
    StockFixture()
    {
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gCaja = QStringLiteral("2");
        sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
        sesion->configuracion().gPeriodo = 2026;
        // The grid must be as wide as the column constants before any cell is set by them.
        grilla.setCols(col::Columnas);
        // Row 0 is kept as the heading, so the first linea fills row 1.
        grilla.setRows(1);

        struct Tipo { const char* codigo; const char* es; const char* sistema; };
        // The second value is the stock direction, S for going out and E for coming in. PR has an
        // empty text there, which is stored as '' and not as NULL.
        const Tipo tiposCpte[] = {{"FC", "S", "Ventas"}, {"TK", "S", "Ventas"}, {"NC", "E", "Ventas"},
                                  {"RM", "S", "Ventas"}, {"TR", "S", "Ventas"}, {"OP", "E", "Ventas"},
                                  {"FCC", "E", "Compras"}, {"RMC", "E", "Compras"}, {"IR", "E", "Ventas"},
                                  {"PR", "", "Ventas"}};
        // The code fills both %1 places, so a type's description equals its code. The values go
        // between quotes as they are, which suits these fixed codes but not a text with an
        // apostrophe.
        for (const Tipo& t : tiposCpte)
            ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES) VALUES ('%1', '%1', '%2', '%3')")
                        .arg(QString::fromLatin1(t.codigo), QString::fromLatin1(t.sistema), QString::fromLatin1(t.es)));
        // The books of the stock vouchers and of the cost-of-goods-sold entries.
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, "
                               "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('PE', 'Descarga de insumos', 'STOCK', 'X', 1, 1, "
                               "99999999, 0)"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, Letras, B_SUC_DEFAULT, B_NRO_DESDE, "
                               "B_NRO_HASTA, B_ULTIMO_NRO) VALUES ('CMV', 'Costo de mercaderia', 'Contable', 'B', 1, 1, "
                               "99999999, 0)"));
        // Unit keys are stored padded to four characters. The grid rows carry a bare "1", so the
        // two forms have to be brought together before they match.
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   1', 'UNIDAD')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('   2', 'KILO')"));
        articulo(QStringLiteral("A1"), QStringLiteral("Articulo uno"), QStringLiteral("10"), QStringLiteral("MERC-A"));
        articulo(QStringLiteral("A2"), QStringLiteral("Articulo dos"), QStringLiteral("5"), QStringLiteral("MERC-B"));
        articulo(QStringLiteral("KIT"), QStringLiteral("Kit armado"), QStringLiteral("20"), QStringLiteral("MERC-A"));
        // The apostrophe in this description shows up in any statement that copies a component's
        // text, and breaks it if the text is not escaped.
        articulo(QStringLiteral("C1"), QStringLiteral("Componente O'Brien"), QStringLiteral("3"), QStringLiteral("MERC-B"));
        articulo(QStringLiteral("C2"), QStringLiteral("Componente dos"), QStringLiteral("4"), QStringLiteral("MERC-B"));
        articulo(QStringLiteral("PROD"), QStringLiteral("Producido"), QStringLiteral("7"), QStringLiteral("MERC-A"));
        // articulo does not set the origin, so the produced article needs this update once its row
        // exists.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET procedencia = 'PRODUCCION' WHERE IdArticulo = 'PROD'"));
        // One kit takes 2 of C1 at 3 and 0.5 of C2 at 4, that is 6 + 2 = 8, while the kit's own
        // cost is 20. The figures differ on purpose enough to tell which cost an entry was made
        // from. In the same way PROD costs 7 and its one C1 costs 3.
        insumo(QStringLiteral("KIT"), QStringLiteral("C1"), QStringLiteral("   1"), 2);
        insumo(QStringLiteral("KIT"), QStringLiteral("C2"), QStringLiteral("   1"), 0.5);
        insumo(QStringLiteral("PROD"), QStringLiteral("C1"), QStringLiteral("   1"), 1);

        // The stock motive and the sale motive name different accounts, STK-SAL and CMV-CTA, so an
        // entry shows which table its account came from.
        ejecuta(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion, CUENTACONTABLE) VALUES "
                               "('   1', 'Salida de mercaderia', 'STK-SAL')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES ('   1', 'Venta contado')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, COSTO_MERCADERIA) VALUES "
                               "('   1', '   1', 'CMV-CTA')"));
        ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('VTAS', 'Ventas')"));
        // Only these types are tied to a subdiary. FC, the default type of a Llamada, is not among
        // them, so a test that needs it there must add the row.
        for (const char* tc : {"CMV", "RM", "RMC", "TR", "NC"})
            ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('%1', 'VTAS')")
                        .arg(QString::fromLatin1(tc)));
        configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        // The default deposit is 9 while a Llamada asks for 1, so a row that fell back on the
        // configuration can be told apart.
        configura(QStringLiteral("DepositoDefault"), QStringLiteral("9"));
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    }

    // The texts are quoted and escaped by SQLValue, but the cost goes in bare. It must be a number
    // written the SQL way, with a point for decimals.
    void articulo(const QString& id, const QString& descripcion, const QString& costo, const QString& cuenta)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, cuentacontableC, "
                               "CuentaProveedor) VALUES (%1, %2, '   1', %3, %4, 'PROV-1')")
                    .arg(DB_Dll::SQLValue(platform::Variant(id)), DB_Dll::SQLValue(platform::Variant(descripcion)), costo,
                         DB_Dll::SQLValue(platform::Variant(cuenta))));
    }

    // The codes go between quotes without escaping, so they must hold no apostrophe. The quantity
    // is filled in by a second arg call, which writes 0.5 with a point whatever the system's
    // locale.
    void insumo(const QString& articulo, const QString& componente, const QString& unidad, double cantidad)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                               "VALUES ('%1', '%2', '%3', %4)")
                    .arg(articulo, componente, unidad)
                    .arg(cantidad));
    }

    // A line of the articles grid: the code, description, unit, deposit and
    // quantity, plus any other cells by column.
    int linea(const QString& codigo, const QString& cantidad, const QMap<int, QString>& otras = {})
    {
        // The old row count is the index of the new row, so it is taken before the grid grows. It
        // is returned so that a test can go on editing that row.
        const int f = grilla.Rows();
        grilla.setRows(f + 1);
        grilla.setTextMatrix(f, col::Codigo, codigo);
        grilla.setTextMatrix(f, col::Descripcion, QStringLiteral("Desc ") + codigo);
        grilla.setTextMatrix(f, col::Unidad, QStringLiteral("1"));
        grilla.setTextMatrix(f, col::Cantidad, cantidad);
        // The four flags are written as "0" and not left blank, which makes the row a plain
        // article unless the caller says otherwise.
        grilla.setTextMatrix(f, col::PideSerie, QStringLiteral("0"));
        grilla.setTextMatrix(f, col::PideLote, QStringLiteral("0"));
        grilla.setTextMatrix(f, col::UsaTalle, QStringLiteral("0"));
        grilla.setTextMatrix(f, col::Pesable, QStringLiteral("0"));
        // The caller's cells are set last, so they can replace a default as well as add a column.
        // Passing col::PideLote with "1", for instance, wins over the "0" above.
        for (auto it = otras.begin(); it != otras.end(); ++it)
            grilla.setTextMatrix(f, it.key(), it.value());
        return f;
    }

    // The object is made at first use, so a test can still change the session before that. Later
    // calls return the same object, with any state it has kept.
    ClsCmnCptes& clase()
    {
        if (!clase_)
            clase_ = std::make_unique<ClsCmnCptes>(Session::actual());
        return *clase_;
    }

    // l is taken by reference so that results such as the batch text and the error flag can be
    // read from it afterwards. Many neighbouring arguments are QString, and the compiler would not
    // notice two of them swapped, so the order has to be kept by hand.
    void actualiza(Llamada& l)
    {
        clase().ActualizaStock(grilla, l.TC, l.SucNroLetra, l.IdComplemento, l.fecha, l.IdDeposito,
                               l.IdDepositoDestino, l.IdMotivoStock, l.TcOrigen, l.ComprobanteOrigen,
                               l.EsTransferencia, l.Cuenta, l.GeneraSentenciaSQL, l.SqlTemp, l.HayError, l.IdTecnico,
                               l.LoteFijo, l.Aduana, l.LoteOrigen, l.SignoRemota, l.MuestraCartel, l.IdVendedor,
                               l.SecuenciaFija, l.ArtMoneda, l.ArtCotizacion);
    }

    // The batch run as the save runs it: one transaction; false (with the first error) when it failed.
    bool corre(const QString& lote, QString* error = nullptr)
    {
        DB_Dll& d = gDB();
        // Errors left by an earlier statement would otherwise be counted against this batch.
        d.gCnn.errors().Clear();
        // The opening of the transaction and the batch travel as one text, parted by carriage
        // returns.
        d.EjecutaConsultaSQL(QString(QStringLiteral("BEGIN TRANSACTION \r\r") + lote));
        if (d.gCnn.errors().Count() > 0) {
            // The message is copied before the rollback, since that is another statement on the
            // same connection and could change the error list.
            if (error)
                *error = d.gCnn.errors().Item(0).Description;
            d.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            return false;
        }
        d.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        return true;
    }

    // The stock rows, in the order they were numbered.
    QStringList stock(const QString& columnas = QStringLiteral(
                          "TC, IdComprobante, Secuencia, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo, NroLote, NroSerie, "
                          "Cantidad, ControladoPor"))
    {
        // Rows of type PE are put after the others, whatever their sequence numbers. Sorting by
        // Secuencia alone would mix them in wherever the two numberings overlap.
        return filas(QStringLiteral("SELECT ") + columnas
                     + QStringLiteral(" FROM V_MV_STOCK ORDER BY CASE WHEN TC = 'PE' THEN 1 ELSE 0 END, Secuencia"));
    }

    QStringList asiento()
    {
        // The brackets around DEBE-HABER are needed because the hyphen would otherwise be read as
        // a subtraction of two columns.
        return filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, Cuenta, [DEBE-HABER], Importe, "
                                    "CabImporte, CabCuenta, TC_ORIGEN, CPTE_ORIGEN FROM MV_ASIENTOS ORDER BY SECUENCIA"));
    }

    platform::FlexGridModel grilla;
    // Empty until clase() is called. Members of this class are destroyed before the base class, so
    // the object is gone before the session the base holds.
    std::unique_ptr<ClsCmnCptes> clase_;
};

} // namespace stocktest
