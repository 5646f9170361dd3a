// Members the sales window keeps ready for a later caller: the import of
// article lines from a text file, the voucher of the form's recordset shown,
// and the customer's advance invoices offered for an invoice.

#include "sales/venta/edicion_venta.h"
#include "tienda_demo.h"

#include "platform/basic/cp1252.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/save/grabacion_venta.h"
#include "common/columnas_grillas.h"
#include "voucher/consultas_comprobantes.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

namespace mr = platform::ui::mr;
using testsupport::contains;

class MiembrosVentana : public ventastest::TiendaDemoVentas {
protected:
    MiembrosVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    }

    // A text file in the shop's code page, lines ended CR LF as a Windows editor writes them.
    QString archivo(const QStringList& lineas)
    {
        const QString ruta = carpeta.filePath(QStringLiteral("pedido.txt"));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::cp1252::encode(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return ruta;
    }

    static platform::ui::FileDialogResult elegido(const QString& ruta) { return {false, {ruta}}; }

    // The article lines as the grid holds them: code, quantity, unit price, total.
    static QStringList lineasDe(const std::vector<ventas::LineaVenta>& lineas)
    {
        QStringList r;
        for (const auto& l : lineas)
            r << l.codigo.trimmed() + u'|' + l.cantidad.toString() + u'|' + l.precio.toString() + u'|'
                     + l.total.toString();
        return r;
    }

    // A sale stored through the sale's door; its key.
    QString grabaVenta(const QString& tipo, const QString& codigo, const QString& cantidad)
    {
        ventas::PuertosVenta puertos;
        puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ventas::Venta v(*sesion, std::move(puertos));
        EXPECT_TRUE(v.eligeTipo(tipo));
        EXPECT_TRUE(v.ponCliente(QStringLiteral("1103010")));
        EXPECT_TRUE(v.agregaArticulo(codigo, cantidad));
        EXPECT_TRUE(v.graba());
        return v.ultimoComprobante();
    }

    QTemporaryDir carpeta;
};

const char* const kPreguntaImportar = "Este proceso toma el contenido del archivo de texto seleccionado";

// The owner's order file: two good lines, an unknown code, a line of two
// fields, a quantity that is no number and a quantity 0. The good lines are
// priced exactly as the cashier's typing prices them, the zero quantity is
// entered as 1, and one message after "Proceso Completado!" names the lines
// left out.
TEST_F(MiembrosVentana, ImportsTheFilesLinesAsTypedAndNamesTheOnesLeftOut)
{
    const QString ruta = archivo({
        QStringLiteral("104\tARROZ LARGO FINO\t3"),
        QStringLiteral("7798000100013\tYERBA MATE 1 KG\t2"),
        QStringLiteral("999999\tNO EXISTE\t1"),
        QStringLiteral("70002\tDOS CAMPOS"),
        QStringLiteral("104\tARROZ\tabc"),
        QString::fromUtf8("70002\tCAÑA \"DULCE\"\t0"),
    });
    auto f = cargaVentanaDeVentas();
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));

    dialogos().expectMsgBox(contains(QLatin1String(kPreguntaImportar)), mr::Yes, QStringLiteral("Atención"));
    dialogos().expectOpenFiles(elegido(ruta));
    dialogos().expectMsgBox(QStringLiteral("Proceso Completado!"), mr::OK);
    dialogos().expectMsgBox(contains(QStringLiteral("No se ingresaron")), mr::OK, QStringLiteral("Atención"));
    f->Importar();
    EXPECT_TRUE(dialogos().allConsumed());
    const QString resumen = dialogos().shown().back().text;
    EXPECT_TRUE(resumen.contains(QStringLiteral("Línea 3, código 999999"))) << resumen.toStdString();
    EXPECT_TRUE(resumen.contains(QStringLiteral("Línea 5, código 104: la cantidad \"abc\" no es un número")))
        << resumen.toStdString();
    EXPECT_EQ(resumen.count(QStringLiteral("Línea ")), 2) << resumen.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(f->cpte.mCargandoDetalle);

    // The same lines typed by the cashier.
    ventas::Venta tecleada(*sesion);
    ASSERT_TRUE(tecleada.eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(tecleada.ponCliente(QStringLiteral("1103010")));
    ASSERT_TRUE(tecleada.agregaArticulo(QStringLiteral("104"), QStringLiteral("3")));
    ASSERT_TRUE(tecleada.agregaArticulo(QStringLiteral("7798000100013"), QStringLiteral("2")));
    ASSERT_TRUE(tecleada.agregaArticulo(QStringLiteral("70002"), QStringLiteral("1")));
    EXPECT_EQ(lineasDe(f->venta->lineas()), lineasDe(tecleada.lineas()));
    EXPECT_EQ(f->venta->lineas().size(), 3u);
    EXPECT_EQ(f->venta->totales().total, tecleada.totales().total);
}

// No at the question, or a cancelled file dialog: nothing changes and the
// busy pointer is never turned on.
TEST_F(MiembrosVentana, ANoOrTheCancelledDialogChangesNothing)
{
    auto f = cargaVentanaDeVentas();
    ASSERT_TRUE(f->venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2")));
    const QStringList antes = lineasDe(f->venta->lineas());
    dialogos().clearShown();

    dialogos().expectMsgBox(contains(QLatin1String(kPreguntaImportar)), mr::No);
    f->Importar();
    dialogos().expectMsgBox(contains(QLatin1String(kPreguntaImportar)), mr::Yes);
    dialogos().expectOpenFiles({});
    f->Importar();
    EXPECT_TRUE(dialogos().allConsumed());
    for (const auto& d : dialogos().shown())
        EXPECT_TRUE(d.kind != QLatin1String("msgBox") || d.text.contains(QLatin1String(kPreguntaImportar)))
            << d.text.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(lineasDe(f->venta->lineas()), antes);
}

// The import keeps only the grid's first two lines: with more typed, the
// cashier is asked first, and No ends the import with them kept; Yes drops
// them and the file's lines follow the first two.
TEST_F(MiembrosVentana, BeforeRemovingTypedLinesItAsksHowMany)
{
    const QString ruta = archivo({QStringLiteral("104\tARROZ\t5")});
    auto f = cargaVentanaDeVentas();
    for (const char* codigo : {"104", "70002", "7798000100013", "104"})
        ASSERT_TRUE(f->venta->agregaArticulo(QLatin1String(codigo), QStringLiteral("1")));
    ASSERT_EQ(f->venta->lineas().size(), 4u);
    const QStringList antes = lineasDe(f->venta->lineas());

    dialogos().expectMsgBox(contains(QLatin1String(kPreguntaImportar)), mr::Yes);
    dialogos().expectOpenFiles(elegido(ruta));
    dialogos().expectMsgBox(contains(QStringLiteral("se quitarán 2 líneas ya ingresadas")), mr::No,
                            QStringLiteral("Atención"));
    f->Importar();
    EXPECT_EQ(lineasDe(f->venta->lineas()), antes);

    dialogos().expectMsgBox(contains(QLatin1String(kPreguntaImportar)), mr::Yes);
    dialogos().expectOpenFiles(elegido(ruta));
    dialogos().expectMsgBox(contains(QStringLiteral("se quitarán 2 líneas")), mr::Yes);
    dialogos().expectMsgBox(QStringLiteral("Proceso Completado!"), mr::OK);
    f->Importar();
    EXPECT_TRUE(dialogos().allConsumed());
    const auto despues = f->venta->lineas();
    ASSERT_EQ(despues.size(), 3u);
    EXPECT_EQ(lineasDe(despues).mid(0, 2), antes.mid(0, 2));
    EXPECT_EQ(despues[2].codigo.trimmed(), QStringLiteral("104"));
    EXPECT_EQ(despues[2].cantidad, platform::Currency::fromInt(5));
}

// A file that cannot be read is reported as "Especial"; the grid stays as it was.
TEST_F(MiembrosVentana, AFileThatCannotBeReadIsReportedAndDoesNotChangeTheGrid)
{
    auto f = cargaVentanaDeVentas();
    for (const char* codigo : {"104", "70002", "104"})
        ASSERT_TRUE(f->venta->agregaArticulo(QLatin1String(codigo), QStringLiteral("1")));
    const QStringList antes = lineasDe(f->venta->lineas());
    dialogos().expectMsgBox(contains(QLatin1String(kPreguntaImportar)), mr::Yes);
    dialogos().expectOpenFiles(elegido(carpeta.filePath(QStringLiteral("no-esta.txt"))));
    dialogos().expectMsgBox(contains(QStringLiteral("se quitarán 1 línea ya ingresada")), mr::Yes);
    dialogos().expectMsgBox(contains(QStringLiteral("no-esta.txt")), mr::Abort, QStringLiteral("Especial"));
    f->Importar();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(lineasDe(f->venta->lineas()), antes);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f->isEnabled());
}

// The voucher query of the advance invoices: what it was asked, and the key the cashier picks.
class ConsultaAnticipos : public DialogoConsultaComprobantes {
public:
    ConsultaAnticipos(QString clave, QString* modo, QString* filtroVisto, int* veces)
        : clave_(std::move(clave)), modo_(modo), filtro_(filtroVisto), veces_(veces)
    {
    }
    void MostrarModal() override
    {
        ++*veces_;
        *modo_ = TC;
        *filtro_ = filtro;
        NroComprobante = clave_;
    }

private:
    QString clave_;
    QString* modo_;
    QString* filtro_;
    int* veces_;
};

// The voucher the form's recordset stands on: a stored invoice with an origin.
TEST_F(MiembrosVentana, AsignarDatosShowsTheRecordsetsVoucher)
{
    const QString clave = grabaVenta(QStringLiteral("FC"), QStringLiteral("104"), QStringLiteral("3"));
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TCOrigen = 'RM', ComprobanteOrigen = '00010000777R' WHERE TC = 'FC' AND "
                           "IdComprobante = '")
            + clave + QStringLiteral("'"));
    auto f = cargaVentanaDeVentas();
    f->cpte.mSaldoClienteTexto = QStringLiteral("1500");
    f->cpte.mLrcs = std::make_shared<platform::db::Recordset>();
    gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + clave
                                 + QStringLiteral("'")),
                         *f->cpte.mLrcs);
    f->AsignarDatos();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(f->cpte.mSaldoClienteTexto, QStringLiteral("No Obtenido"));
    EXPECT_EQ(f->caja(QStringLiteral("FECHA"))->text(), filas(QStringLiteral("SELECT CONVERT(varchar(10), Fecha, 103) FROM "
                                                                             "V_MV_CPTE WHERE IdComprobante = '")
                                                              + clave + QStringLiteral("' AND TC = 'FC'"))
                                                            .value(0));
    EXPECT_EQ(f->caja(QStringLiteral("SUCURSAL"))->text() + f->caja(QStringLiteral("NUMERO"))->text()
                  + f->caja(QStringLiteral("LETRA"))->text(),
              clave);
    EXPECT_EQ(f->caja(QStringLiteral("CUENTA"))->text().trimmed(), QStringLiteral("1103010"));
    EXPECT_EQ(f->caja(QStringLiteral("NOMBRE"))->text(),
              filas(QStringLiteral("SELECT RTRIM(LTRIM(Nombre)) FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + clave
                    + QStringLiteral("'"))
                  .value(0));
    const auto lineas = f->venta->lineas();
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].codigo.trimmed(), QStringLiteral("104"));
    EXPECT_EQ(lineas[0].cantidad, platform::Currency::fromInt(3));
    EXPECT_EQ(f->MSFlexGrid2.TextMatrix(1, ColArticulos::Codigo).trimmed(), QStringLiteral("104"));
    // The TOTAL box shows the voucher shown.
    EXPECT_GT(f->venta->totales().total, platform::Currency());
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(f->LblTotal->text()).toString(), f->venta->totales().total.toString());

    // An empty recordset: the grids laid out anew, no box touched.
    f->caja(QStringLiteral("NOMBRE"))->setText(QStringLiteral("QUEDA"));
    f->cpte.mSaldoClienteTexto = QStringLiteral("1500");
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE 1 = 0"), *f->cpte.mLrcs);
    f->AsignarDatos();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(f->cpte.mSaldoClienteTexto, QStringLiteral("No Obtenido"));
    EXPECT_EQ(f->caja(QStringLiteral("NOMBRE"))->text(), QStringLiteral("QUEDA"));
    EXPECT_TRUE(f->venta->lineas().empty());
    EXPECT_GE(f->MSFlexGrid2.Rows(), 2);
    EXPECT_TRUE(sesion->gObjUtil().ValorMoneda(f->LblTotal->text()).isZero());
}

// A customer with two advance invoices, one voided: the cashier is told,
// the query lists only the live one of this customer, and the pick is kept
// with its net amount; a cancelled query leaves both empty.
TEST_F(MiembrosVentana, ConsultaFCAnticiposOffersTheCustomersUnvoidedOnes)
{
    const QString viva = grabaVenta(QStringLiteral("FC"), QStringLiteral("104"), QStringLiteral("1"));
    const QString anulada = grabaVenta(QStringLiteral("FC"), QStringLiteral("104"), QStringLiteral("2"));
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Anticipo = 1, Importe_S_IVA = 5000 WHERE TC = 'FC' AND IdComprobante = '")
            + viva + QStringLiteral("'"));
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Anticipo = 1, ANULADA = 1 WHERE TC = 'FC' AND IdComprobante = '") + anulada
            + QStringLiteral("'"));

    auto f = cargaVentanaDeVentas();
    QString modo, filtro, clave = viva;
    int veces = 0;
    f->DialogoComprobantes = [&]() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<ConsultaAnticipos>(clave, &modo, &filtro, &veces);
    };
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    QString cliente = QStringLiteral("1103010");
    dialogos().expectMsgBox(contains(QStringLiteral("El cliente tiene Facturas de Anticipos sin Aplicar")), mr::OK,
                            QStringLiteral("Atención"));
    f->ConsultaFCAnticipos(cliente);
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(modo, QStringLiteral("FC/ANTICIPOS"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTE WHERE ") + filtro), QStringList{viva});
    EXPECT_EQ(f->cpte.mNroAnticipo, viva);
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(f->cpte.mImporteAnticipo), platform::Currency::fromInt(5000));
    EXPECT_EQ(cliente, QStringLiteral("1103010"));

    clave.clear();
    dialogos().expectMsgBox(contains(QStringLiteral("El cliente tiene Facturas de Anticipos sin Aplicar")), mr::OK);
    f->ConsultaFCAnticipos(cliente);
    EXPECT_TRUE(f->cpte.mNroAnticipo.isEmpty());
    EXPECT_TRUE(f->cpte.mImporteAnticipo.isEmpty());

    // A delivery note, a credit note, the advance-invoice entry or no customer run no query and say nothing.
    veces = 0;
    dialogos().clearShown();
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("RM")));
    f->ConsultaFCAnticipos(cliente);
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("NC")));
    f->ConsultaFCAnticipos(cliente);
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).agregaEntradaTipo(QStringLiteral("FACTURA ANTICIPO"), QStringLiteral("FC-A")));
    ASSERT_TRUE(ventas::EdicionVenta(*f->venta).eligeEntradaTipo(int(f->cpte.CmbTC.size()) - 1));
    f->ConsultaFCAnticipos(cliente);
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    QString nadie;
    f->ConsultaFCAnticipos(nadie);
    EXPECT_EQ(veces, 0);
    for (const auto& d : dialogos().shown())
        EXPECT_FALSE(d.text.contains(QStringLiteral("Anticipos"))) << d.text.toStdString();
}

} // namespace
