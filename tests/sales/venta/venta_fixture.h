#pragma once
// The demo shop for sales made through the sale's front door: the README's
// demo user, the shop's day, cash as the default payment, the printing of
// vouchers left out, and the workstation's fiscal printer when a test wants
// one (the simulated device on the maker's control, reached in-process).

#include "sales/tienda_demo.h"

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/fiscal/simulated_device.h"
#include "sales/save/grabacion_venta.h"
#include "payment/pantalla_cobro.h"
#include "sales/venta/edicion_venta.h"
#include "sales/venta/venta.h"
#include "support/comprobante_guardado.h"
#include "voucher/consultas_comprobantes.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace ventatest {

// The voucher query of a load, answering with the document the test picks.
class ConsultaQueElige : public DialogoConsultaComprobantes {
public:
    explicit ConsultaQueElige(QString clave) : clave_(std::move(clave)) {}
    void MostrarModal() override
    {
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
};


class VentaPorLaPuerta : public ventastest::TiendaDemo {
protected:
    explicit VentaPorLaPuerta(bool sesionInstalada = true) : TiendaDemo(sesionInstalada)
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
    }
    ~VentaPorLaPuerta() override { QFile::remove(ModGlobal::ArchivoImpresorasFiscales()); }

    // The sale on this shop, its vouchers not printed, its ports reaching
    // what the test sets below.
    std::unique_ptr<ventas::Venta> abreVenta() { return abreVenta(puertosDePrueba()); }
    std::unique_ptr<ventas::Venta> abreVenta(ventas::PuertosVenta puertos)
    {
        return std::make_unique<ventas::Venta>(*sesion, std::move(puertos));
    }

    // This workstation's record in the printers file: the control's model on COM3.
    void registroImpresoraFiscal(const QString& modelo = QStringLiteral("EPSON TM-U220 AF"))
    {
        ModGlobal::RegistroImpresoraFiscal r;
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = modelo;
        r.Puerto = QStringLiteral("COM3");
        QFile f(ModGlobal::ArchivoImpresorasFiscales());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.aBytes());
        f.close();
    }

    // This workstation's fiscal printer; tickets go to it under letter "X".
    void impresorFiscal()
    {
        ASSERT_NO_FATAL_FAILURE(registroImpresoraFiscal());
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TK'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, "
                               "DestinoDefault) VALUES ('TK', 'X', NULL, '', '1', 0, 'Controlador Fiscal: EPSON')"));
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
        auto dev = dispositivo;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [dev] { return dev->backEnd(); });
    }

    // Invoices and ticket-invoices of letters A and B go to the fiscal
    // printer, or with `alImpresor` false to no printer, as a shop without one.
    void facturasAlImpresorFiscal(bool alImpresor = true)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC IN ('FC', 'TKFC')"));
        if (alImpresor)
            for (const char* tc : {"FC", "TKFC"})
                for (const char* letra : {"A", "B"})
                    ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, "
                                           "CANTLINEAS, DestinoDefault) VALUES ('%1', '%2', NULL, '', '1', 0, "
                                           "'Controlador Fiscal: EPSON')")
                                .arg(QLatin1String(tc), QLatin1String(letra)));
    }

    // Paid in cash what the TOTAL shows and saved; the stored voucher read
    // back and checked against that TOTAL and what else `visto` tells.
    pdv::test::ComprobanteGuardado cobraYLee(ventas::Venta& v, pdv::test::LoMostrado visto = {})
    {
        visto.total = v.totales().total;
        visto.cobrado = visto.total;
        EXPECT_TRUE(v.agregaPago(ventas::PagoVenta::Efectivo(visto.total))) << vistos();
        const auto r = v.graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
        return c;
    }

    // The article lines the sale shows, for the checker to compare with the stored ones.
    static std::vector<pdv::test::LineaMostrada> lineasMostradas(const ventas::Venta& v)
    {
        std::vector<pdv::test::LineaMostrada> r;
        for (const ventas::LineaVenta& l : v.lineas())
            if (!l.codigo.trimmed().isEmpty())
                r.push_back({l.codigo.trimmed(), l.cantidad, l.total});
        return r;
    }

    QString valor(const QString& sql)
    {
        platform::db::Recordset rs;
        QString s = sql;
        gDB().AbrirRecordset(s, rs);
        return rs.State() == 0 || rs.Eof() ? QString() : rs.Fields(0).Value().toText();
    }
    platform::Currency importe(const QString& sql) { return sesion->gObjUtil().ValorMoneda(valor(sql)); }
    std::string vistos() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            r << s.title + QStringLiteral(": ") + s.text;
        return r.join(QStringLiteral(" | ")).toStdString();
    }

    // The windows the test's sales open, set before or during a sale; none
    // when unset (nothing picked, the sale's own payment screen).
    std::function<std::unique_ptr<DialogoConsultaComprobantes>()> consultaComprobantes;
    std::function<std::unique_ptr<DialogoConsultaBonos>()> consultaBonos;
    std::function<std::unique_ptr<pagos::PantallaCobro>(std::function<void(pagos::PantallaCobro&)>)> pantallaCobro;
    std::function<void()> eventos;
    // What each save of the fixture's sales is handed before it runs (by
    // default: print nothing) and once it ran, and each change of the cancel
    // command's availability a load makes; set before or during a sale.
    std::function<void(ventas::GrabacionVenta&)> preparaGrabacion = [](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
    };
    std::function<void(ventas::GrabacionVenta&)> alTerminarGrabacion;
    std::function<void(bool)> cancelarHabilitado;
    // The screen the sales opened from now on are shown on (none: no screen steps).
    ventas::VistaGrabacion* pantalla = nullptr;
    ventas::PuertosVenta puertosDePrueba()
    {
        ventas::PuertosVenta p;
        p.pantalla = pantalla;
        p.consultaComprobantes = [this]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return consultaComprobantes ? consultaComprobantes() : nullptr;
        };
        p.consultaBonos = [this]() -> std::unique_ptr<DialogoConsultaBonos> {
            return consultaBonos ? consultaBonos() : nullptr;
        };
        p.pantallaCobro = [this](std::function<void(pagos::PantallaCobro&)> teclea) -> std::unique_ptr<pagos::PantallaCobro> {
            return pantallaCobro ? pantallaCobro(std::move(teclea)) : nullptr;
        };
        p.eventos = [this] {
            if (eventos)
                eventos();
        };
        p.preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            if (preparaGrabacion)
                preparaGrabacion(g);
        };
        p.alTerminarGrabacion = [this](ventas::GrabacionVenta& g) {
            if (alTerminarGrabacion)
                alTerminarGrabacion(g);
        };
        p.cancelarHabilitado = [this](bool habilitado) {
            if (cancelarHabilitado)
                cancelarHabilitado(habilitado);
        };
        return p;
    }

    QTemporaryDir memoria;

    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
};

} // namespace ventatest
