// The GRABAR command from F2 to the reset for the next voucher (checks, the
// totals screen scripted to accept cash, the payment check, the save, the
// reset to a ticket), against the save alone (ActualizarDatos) of the same
// cash ticket. The ticket is typed through the field rules outside the timing
// in both cases; no fiscal printer. Each side starts on its own fresh demo
// shop and saves the same number of tickets: several checks read the entries
// and vouchers already stored, so a side that ran on the other's leftovers,
// or saved more tickets, would be timed on a bigger shop.
#include "entorno_comun.h"

#include "platform/os/host_machine_info.h"
#include "platform/os/system_clock.h"
#include "sales/comprobante_venta.h"
#include "sales/destino_fiscal.h"
#include "sales/save/grabacion_venta.h"
#include "session/base_demo.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "totals/pantalla_totales.h"
#include "voucher/columnas_grillas.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using platform::Currency;

class SinImpresoraFiscal : public ventas::MotorDestinoFiscal {
public:
    bool LeeImpresorasFiscales() override { return false; }
    QString ObtieneImpresoraComprobante(const QString&, const QString&) override { return QStringLiteral("Pantalla"); }
    bool VerificaImpresoraComprobante(const QString&, const QString&) override { return true; }
    void ObtieneNumeroFiscal(const QString&, QString&, QString&, QString&) override {}
    QString ObtieneFechaFiscal() override { return {}; }
};

// The totals screen as a cashier who accepts the total in cash.
class PantallaAcepta : public FrmMvVentasTotales {
public:
    void Show() override
    {
        const Currency total = pNetoGravado.interno() + pNetoNoGravado.interno() + pImporteIVA.interno()
                               + pImporteIVA2.interno() + pImporteIVA3.interno() + pPercepcionIVA.interno()
                               + pPercepcionIBrutos.interno() + pImpuestoInterno.interno();
        pTotal = total;
        textos_[0] = total.toString();
        textos_[1] = total.toString();
        pCargoMediosDePago = true;
        MSFlexGrid2.setCols(18);
        MSFlexGrid2.setRows(3);
        MSFlexGrid2.setTextMatrix(1, 0, QStringLiteral("EF"));
        MSFlexGrid2.setTextMatrix(1, 7, total.toString());
        pAcepto = true;
    }
    QString Texto(Caja c) const override
    {
        if (c == Caja::TxtTot_Debitos)
            return textos_[0];
        if (c == Caja::TxtTot_Cobrado)
            return textos_[1];
        return QStringLiteral("0");
    }

private:
    QString textos_[2];
};

class PasosBench : public ventas::ComprobanteVenta::PasosGrabar {
public:
    void ActualizarDatos(ventas::ComprobanteVenta& cv) override
    {
        ventas::GrabacionVenta g(cv);
        g.ActualizarDatos();
    }
    Currency ImporteMaximoTique(ventas::ComprobanteVenta&, const QString&) override { return {}; }
    void PreparaTotales(clsTotales& t) override
    {
        t.CreaFrmMvVTotales = [] { return std::make_unique<PantallaAcepta>(); };
    }
};

// The bench's session, installed before the vouchers that work on it are made.
Session& instalaSesionDelBanco()
{
    platform::Services servicios;
    servicios.dialogs = std::make_shared<bench::SinDialogos>();
    servicios.clock = std::make_shared<platform::os::SystemClock>();
    servicios.machine = std::make_shared<platform::os::HostMachineInfo>();
    Session::instalar(std::make_unique<Session>(servicios));
    return Session::actual();
}

struct Entorno {
    Session& sesion = instalaSesionDelBanco();
    Entorno()
    {
        static int argc = 1;
        static char nombre[] = "grabar_bench";
        static char* argv[] = {nombre, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        QString error;
        if (!CreaBaseDemo(dir.path(), QStringLiteral("DEMO"), QDate(2026, 12, 21), QStringLiteral(PDV_SOURCE_DIR "/schema"),
                          &error)) {
            std::fprintf(stderr, "demo: %s\n", qPrintable(error));
            std::exit(1);
        }
        Session& s = Session::actual();
        s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        s.gUsuarioLogeado = QStringLiteral("CAJERO");
        s.gUnidadNegocio = QStringLiteral("   1");
        DB_Dll& db = s.gDB();
        db.gServidor = QStringLiteral("sqlite:") + dir.path();
        db.gDBName = QStringLiteral("DEMO");
        db.OpenServerADODB(false, 3, QString(), true, false);
        if (!db.gOpenFlag) {
            std::fprintf(stderr, "no connection\n");
            std::exit(1);
        }
        cv.setMotorFiscal(std::make_shared<SinImpresoraFiscal>());
        cv.CmbTC = {QStringLiteral("Ticket") + QString(30, u' ') + QStringLiteral("TK")};
        cv.mCondivaEmpresa = QStringLiteral("1");
        cv.mTasaIVAGeneral = QStringLiteral("21");
        cv.txtEdit2.Name = QStringLiteral("txtEdit2");
    }

    QString valor(const QString& sql)
    {
        platform::db::Recordset rs;
        QString s = sql;
        Session::actual().gDB().AbrirRecordset(s, rs);
        return rs.State() == 0 || rs.Eof() ? QString() : rs.Fields(0).Value().toText();
    }

    bool valida(const char* campo, const QString& v)
    {
        ventas::CampoVenta* c = cv.campo(QString::fromLatin1(campo));
        c->Text = v;
        cv.CampoValida(*c);
        return !cv.mHayError;
    }

    // A cash ticket of five articles for the counter's consumer, typed through the rules.
    bool tipea()
    {
        cv.mTotales.reset();
        for (platform::FlexGridModel* g : {&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3}) {
            g->setRows(1);
            g->setRows(2);
        }
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(30);
        cv.mHayError = false;
        cv.CmbTCListIndex = 0;
        cv.FNTC();
        if (!valida("FECHA", QStringLiteral("21/12/2026")))
            return false;
        const QString ultimo = valor(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'TK'"));
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(ultimo.toLongLong() + 1, 8, 10, QChar(u'0')));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
        if (!valida("CUENTA", QStringLiteral("1103000")))
            return false;
        auto& g = cv.MSFlexGrid2;
        for (const char* codigo : {"101", "102", "103", "104", "105"}) {
            const int fila = g.Rows() - 1;
            g.setRows(fila + 2);
            g.setRow(fila);
            g.setCol(ColArticulos::Codigo);
            cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
            cv.txtEdit2.Text = QString::fromLatin1(codigo);
            cv.CampoValida(cv.txtEdit2);
            if (cv.mHayError)
                return false;
        }
        return true;
    }

    // The totals the accepted screen would leave, for the save alone.
    void totalesAceptados()
    {
        cv.MuestraTotalComprobante();
        clsTotales& t = cv.totales();
        const Currency total = t.mTotal;
        t.mNetoGravado = Currency::fromDouble(total.toDouble() / 1.21).roundHalfEven(2);
        t.mImporteIVA = total - t.mNetoGravado;
        t.mAlicIVA = QStringLiteral("21");
        t.mTienePagos = true;
        t.mTotalCobrado = total;
        t.mTotalDebitos = total;
        t.FrmMvVTotales = std::make_unique<PantallaAcepta>();
        t.FrmMvVTotales->Show();
        t.FrmMvVTotales->MSFlexGrid2.setTextMatrix(1, 7, total.toString());
    }

    QTemporaryDir dir;
    ventas::ComprobanteVenta cv{sesion};
};

std::unique_ptr<Entorno>& tienda()
{
    static std::unique_ptr<Entorno> t;
    return t;
}

// A fresh shop for each benchmark, built before its timing. The previous shop
// goes first, while its own session is still the one installed; the last one
// goes at exit, before the session does.
Entorno& entorno(int cual)
{
    static int actual = -1;
    if (actual != cual) {
        tienda().reset();
        tienda() = std::make_unique<Entorno>();
        actual = cual;
        static const bool alSalir = (std::atexit([] { tienda().reset(); }), true);
        (void)alSalir;
    }
    return *tienda();
}

// Tickets saved by each side.
constexpr int kTiques = 150;

void BM_ActualizarDatosSolo(benchmark::State& state)
{
    Entorno& e = entorno(0);
    for (auto _ : state) {
        state.PauseTiming();
        if (!e.tipea()) {
            state.SkipWithError("typing refused");
            break;
        }
        e.totalesAceptados();
        e.cv.mHayError = false;
        state.ResumeTiming();
        ventas::GrabacionVenta g(e.cv);
        g.ActualizarDatos();
        if (e.cv.mHayError) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_ActualizarDatosSolo)->Unit(benchmark::kMillisecond)->Iterations(kTiques);

void BM_GrabarDeF2AlReinicio(benchmark::State& state)
{
    Entorno& e = entorno(1);
    PasosBench pasos;
    for (auto _ : state) {
        state.PauseTiming();
        if (!e.tipea()) {
            state.SkipWithError("typing refused");
            break;
        }
        state.ResumeTiming();
        e.cv.GRABAR(pasos);
        if (e.cv.mFinGrabar != ventas::ComprobanteVenta::FinGrabar::Grabado) {
            state.SkipWithError("GRABAR did not save");
            break;
        }
    }
}
BENCHMARK(BM_GrabarDeF2AlReinicio)->Unit(benchmark::kMillisecond)->Iterations(kTiques);

} // namespace
