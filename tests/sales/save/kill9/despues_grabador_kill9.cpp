// The saver the kill -9 trial starts and kills: on the shop database folder it
// is given, it types cash tickets through the field rules and saves them one
// after the other, for ever. It writes "LISTO" once its session is open and
// "G" right before each save, so the trial can aim its kill at the save.

#include "lookup/ventanas_guionadas.h"
#include "sales/sin_impresora_fiscal.h"
#include "support/fake_services.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "platform/db/recordset.h"
#include "sales/comprobante_venta.h"
#include "sales/save/grabacion_venta.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/columnas_grillas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace {

QString valor(DB_Dll& d, const QString& sql)
{
    platform::db::Recordset rs;
    QString s = sql;
    d.AbrirRecordset(s, rs);
    if (rs.State() == 0 || rs.Eof())
        return {};
    return rs.Fields(0).Value().toText();
}

bool valida(ventas::ComprobanteVenta& cv, const char* campo, const QString& v)
{
    ventas::CampoVenta* c = cv.campo(QString::fromLatin1(campo));
    c->Text = v;
    cv.CampoValida(*c);
    return !cv.mHayError;
}

void grillasNuevas(ventas::ComprobanteVenta& cv)
{
    for (platform::FlexGridModel* g : {&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3}) {
        g->setRows(1);
        g->setRows(2);
    }
    cv.MSFlexGrid1.setCols(30);
    cv.MSFlexGrid2.setCols(100);
    cv.MSFlexGrid3.setCols(30);
}

// One cash ticket of one article, typed and paid; false when a rule refused it.
bool cargaTicket(ventas::ComprobanteVenta& cv, DB_Dll& d)
{
    cv.mTotales.reset();
    grillasNuevas(cv);
    cv.mHayError = false;
    cv.CmbTCListIndex = cv.ObtieneIndexTC(QStringLiteral("TK"));
    cv.FNTC();
    if (!valida(cv, "FECHA", QStringLiteral("21/12/2026")))
        return false;
    const QString ultimo = valor(d, QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'"));
    cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(ultimo.toLongLong() + 1, 8, 10, QChar(u'0')));
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
    if (!valida(cv, "CUENTA", QStringLiteral("1103000")))
        return false;
    auto& g = cv.MSFlexGrid2;
    g.setRow(1);
    g.setCol(ColArticulos::Codigo);
    g.setRows(3);
    cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
    cv.txtEdit2.Text = QStringLiteral("101");
    cv.CampoValida(cv.txtEdit2);
    if (cv.mHayError)
        return false;
    cv.MuestraTotalComprobante();
    clsTotales& t = cv.totales();
    const platform::Currency total = t.mTotal;
    t.mNetoGravado = platform::Currency::fromDouble(total.toDouble() / 1.21).roundHalfEven(2);
    t.mImporteIVA = total - t.mNetoGravado;
    t.mAlicIVA = QStringLiteral("21");
    t.mTienePagos = true;
    t.mTotalCobrado = total;
    t.mTotalDebitos = total;
    if (!t.FrmMvVTotales)
        t.FrmMvVTotales = std::make_unique<FrmMvVentasTotales>();
    platform::FlexGridModel& pagos = t.FrmMvVTotales->MSFlexGrid2;
    pagos.setCols(18);
    pagos.setRows(3);
    pagos.setTextMatrix(1, 0, QStringLiteral("EF"));
    pagos.setTextMatrix(1, 7, total.toString());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s CARPETA_DE_LA_BASE\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    testsupport::TestServices services = testsupport::makeTestServices();
    auto propia = std::make_unique<Session>(services);
    Session& s = *propia;
    s.salir = [](int) {};
    s.reportarError = ModGlobal::reportadorManejaError();
    Session::instalar(std::move(propia));
    DB_Dll& d = s.gDB();
    d.entorno()->nombreProceso = QStringLiteral("PDVKILL9");
    d.gServidor = QStringLiteral("sqlite:") + carpeta;
    d.gDBName = QStringLiteral("DEMO");
    d.OpenServerADODB(false, 3, QString(), true, false);
    if (!d.gOpenFlag) {
        std::fprintf(stderr, "no se pudo abrir la base\n");
        return 3;
    }
    s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    s.gUnidadNegocio = QStringLiteral("   1");
    d.gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });

    consultatest::VentanasGuionadas ventanas;
    ventanas.instala(s);
    ventas::ComprobanteVenta cv{s};
    cv.setMotorFiscal(std::make_shared<ventastest::SinImpresoraFiscal>());
    cv.mCondivaEmpresa = QStringLiteral("1");
    cv.mTasaIVAGeneral = QStringLiteral("21");
    cv.txtEdit2.Name = QStringLiteral("txtEdit2");
    cv.CmbTC = {ventastest::entradaTC("Ticket", "TK")};

    std::fputs("LISTO\n", stdout);
    std::fflush(stdout);
    for (;;) {
        if (!cargaTicket(cv, d)) {
            std::fputs("RECHAZADO\n", stdout);
            std::fflush(stdout);
            return 4;
        }
        std::fputs("G\n", stdout);
        std::fflush(stdout);
        ventas::GrabacionVenta g(cv);
        g.ActualizarDatos();
        if (cv.mHayError) {
            std::fputs("ERROR\n", stdout);
            std::fflush(stdout);
            return 5;
        }
    }
}
