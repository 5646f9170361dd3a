#pragma once
// A workstation with a fiscal printer on the demo shop, through the real sales
// and totals screens. The printer is the simulated device, reached in-process
// on either back end (the maker's library or the control) or over a serial
// cable (a socat pair, the device answering on the far end). A seam in front
// of the back end refuses or breaks a chosen item line, so that a failure can
// be played in the middle of a document. Everything the printer did is read
// back from the device's own memory.

#include "venta_completa_fixture.h"

#include "common/columnas_grillas.h"
#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "fiscal/sesion_fiscal.h"
#include "lookup/ventanas_guionadas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "platform/fiscal/serial_link.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "session/configuracion_tienda.h"
#include "support/pty_pair.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>
#include <QTabWidget>
#include <QTemporaryDir>

namespace ventafiscaltest {

using comuntest::contains;
using platform::Currency;
using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

// How the workstation reaches its printer.
enum class Enlace { Control, Biblioteca, BibliotecaPorCable, ControlPorCable };

inline const char* nombre(Enlace e)
{
    switch (e) {
    case Enlace::Control: return "Control";
    case Enlace::Biblioteca: return "Biblioteca";
    case Enlace::BibliotecaPorCable: return "BibliotecaPorCable";
    case Enlace::ControlPorCable: return "ControlPorCable";
    }
    return "";
}
inline bool esBiblioteca(Enlace e) { return e == Enlace::Biblioteca || e == Enlace::BibliotecaPorCable; }
inline bool porCable(Enlace e) { return e == Enlace::BibliotecaPorCable || e == Enlace::ControlPorCable; }

// What the seam does on an item line: nothing, refuse it, or break the step
// (an error the run's error exit takes).
using AlItem = std::function<bool(int n)>;

class ControlConGuion : public fiscaltest::ControlGrabador {
public:
    ControlConGuion(std::shared_ptr<fiscal::IFiscalControl> in, std::shared_ptr<AlItem> alItem)
        : ControlGrabador(std::move(in), std::make_shared<fiscaltest::Puertos>()), alItem_(std::move(alItem)) {}
    bool TicketItem(const QStringList& a) override { return paso() && ControlGrabador::TicketItem(a); }
    bool InvoiceItem(const QStringList& a) override { return paso() && ControlGrabador::InvoiceItem(a); }

private:
    bool paso() { return !*alItem_ || (*alItem_)(++items_); }
    std::shared_ptr<AlItem> alItem_;
    int items_ = 0;
};

class BibliotecaConGuion : public fiscaltest::BibliotecaGrabadora {
public:
    BibliotecaConGuion(std::shared_ptr<fiscal::IFiscalLibrary> in, std::shared_ptr<AlItem> alItem)
        : BibliotecaGrabadora(std::move(in), std::make_shared<fiscaltest::Puertos>()), alItem_(std::move(alItem)) {}
    std::int32_t ImprimirItem(std::int32_t a, const QString& b, const QString& c, const QString& d, std::int32_t e,
                              bool f, const QString& g, std::int32_t h, const QString& i, const QString& j,
                              std::int32_t k) override
    {
        if (*alItem_ && !(*alItem_)(++items_))
            return fiscal::codigo::ParametroInvalido;
        return BibliotecaGrabadora::ImprimirItem(a, b, c, d, e, f, g, h, i, j, k);
    }

private:
    std::shared_ptr<AlItem> alItem_;
    int items_ = 0;
};

class VentaFiscalBase : public ventacompletatest::VentaCompletaBase {
protected:
    explicit VentaFiscalBase(Enlace enlace = Enlace::Control) : enlace_(enlace)
    {
        // The rice costs 1.250,00 a unit and the sugar 1.105,00 at 10,5 % in the sale lists.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 1250 WHERE LTRIM(IDARTICULO) = '104' AND TIPOLISTA = 'V'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1250, PRECIO2 = 1250 WHERE LTRIM(IdArticulo) = '104'"));
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 1105 WHERE LTRIM(IDARTICULO) = '102' AND TIPOLISTA = 'V'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1105, PRECIO2 = 1105, TasaIVA = 10.5 WHERE "
                               "LTRIM(IdArticulo) = '102'"));
        sesion->configuracion().gMaxDto = Currency::fromInt(30);
        // A ticket goes to the printer under letter "X" (the destination step's rule for "TK").
        destinoFiscal(QStringLiteral("TK"), QStringLiteral("X"), Reemplaza::ElTipo);
        // The printer's day is the shop's: the ticket takes its date from the printer.
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);

        // This workstation's printer record: the model of the back end, the port.
        ventacompletatest::registraImpresoraFiscal(esBiblioteca(enlace) ? fiscaltest::kModeloBiblioteca
                                                                        : fiscaltest::kModeloControl,
                                                   porCable(enlace) ? kPuerto : QStringLiteral("COM3"));

        std::function<fiscal::FiscalBackEnd()> fabrica;
        if (porCable(enlace)) {
            cable = std::make_unique<PtyPair>(kPuerto);
            EXPECT_TRUE(cable->ok()) << cable->error().toStdString();
            extremo = std::make_unique<QSerialPort>(cable->peerPath());
            EXPECT_TRUE(extremo->open(QIODevice::ReadWrite));
            conectaExtremo();
            fabrica = [] { return fiscal::serialLinkBackEnd(500); };
        } else {
            auto dev = dispositivo;
            fabrica = [dev] { return dev->backEnd(); };
        }
        auto guion = alItem;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [fabrica, guion] {
            fiscal::FiscalBackEnd be = fabrica();
            return fiscal::FiscalBackEnd{std::make_shared<BibliotecaConGuion>(be.library, guion),
                                         std::make_shared<ControlConGuion>(be.control, guion)};
        });
    }
    ~VentaFiscalBase() override
    {
        servidor.reset();
        if (extremo)
            extremo->close();
        QFile::remove(ModGlobal::ArchivoImpresorasFiscales());
    }

    // The printer answers on the far end of the cable again, what it heard
    // meanwhile dropped (as a printer switched off and on).
    void conectaExtremo()
    {
        servidor.reset();
        QCoreApplication::processEvents();
        extremo->waitForReadyRead(50);
        extremo->readAll();
        servidor = std::make_unique<fiscal::SerialLinkServer>(*dispositivo, extremo.get());
    }
    // The far end stops answering.
    void cortaCable() { servidor.reset(); }

    // The sales screen, loaded and shown, with the ticket as its entry.
    std::unique_ptr<FrmMvVentas> abrePantalla()
    {
        auto f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
        EXPECT_TRUE(f->CargaFormulario()) << vistos();
        f->mPrimeraActivacion = false;
        f->show();
        QApplication::processEvents();
        EXPECT_TRUE(f->venta->hayImpresoraFiscal()) << vistos();
        dialogos().clearShown();
        return f;
    }

    // The counter's consumer and the articles by code, one unit each.
    void cargaTicket(FrmMvVentas& f, const QStringList& articulos)
    {
        EXPECT_EQ(f.cpte.FNTC().trimmed(), QStringLiteral("TK"));
        ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(f));
        for (const QString& a : articulos) {
            f.TxtAux1Caja->setText(a);
            f.TxtAux_KeyPress(1, 13);
            QApplication::processEvents();
        }
        ASSERT_TRUE(f.cpte.PEnControladorFiscal) << vistos();
    }

    // A line's quantity changed in the grid: its cell chosen, the text typed, Enter.
    void cambiaCantidad(FrmMvVentas& f, int fila, const QString& texto)
    {
        f.SSTab1->setCurrentIndex(1);
        f.MSFlexGrid2.setCurrentCell(fila, ColArticulos::Cantidad);
        f.vistaGrilla2->setFocus();
        QApplication::processEvents();
        pulsa(f.vistaGrilla2, texto.at(0).unicode(), texto.left(1));
        for (QChar ch : texto.mid(1))
            pulsa(f.txtEdit2, ch.unicode(), QString(ch));
        pulsa(f.txtEdit2, Qt::Key_Return);
    }

    // What the cashier does on the totals screen: a discount percentage on the
    // totals tab (none when empty), then the cash handed over on the payments
    // tab (the proposed total when empty), and F2.
    struct Cobro {
        QString descuento;
        QString efectivo;
        bool visto = false;
        Currency total;        // the total the screen showed when accepted
        Currency descontado;   // the discount amount it showed
    };
    void cobra(Cobro& c)
    {
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [this, &c](QDialog& d) {
            auto& p = totalesALaVista(d);
            c.visto = true;
            if (!c.descuento.isEmpty()) {
                p.SSTab1->setCurrentIndex(0);
                QApplication::processEvents();
                QLineEdit* caja = p.TxtFields[std::size_t(p.estado.IndiceCampo(QStringLiteral("PorcentDescuento")))];
                escribe(caja, c.descuento);
                p.SSTab1->setCurrentIndex(1);
                QApplication::processEvents();
            }
            c.total = p.estado.Importe(QStringLiteral("TOTAL"));
            c.descontado = p.pImporteDescuento.interno();
            p.TxtAux1->setFocus(Qt::OtherFocusReason);
            p.TxtAux1->setText(QStringLiteral("EF"));
            pulsa(p.TxtAux1, Qt::Key_Return);
            escribe(p.TxtAux2, c.efectivo.isEmpty() ? platform::number::cellText(c.total) : c.efectivo);
            pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
            return int(QDialog::Accepted);
        });
    }
    static void escribe(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        caja->selectAll();
        for (QChar ch : texto)
            pulsa(caja, ch.unicode(), QString(ch));
        pulsa(caja, Qt::Key_Return);
    }

    // F2 on the sales screen: the totals screen, the save and the printing.
    void graba(FrmMvVentas& f)
    {
        f.Form_KeyDown(113, 0);
        QApplication::processEvents();
    }

    // ---- what the printer's memory holds
    QJsonObject memoriaFiscal() const { return dispositivo->memory(); }
    QJsonArray documentos() const { return memoriaFiscal().value(QStringLiteral("documentos")).toArray(); }
    qint64 contador(const QString& c) const
    {
        return memoriaFiscal().value(QStringLiteral("contadores")).toObject().value(c).toInteger();
    }
    std::string json(const QJsonObject& o) const { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
    std::string diario() const { return dispositivo->journalFunctions().join(u',').toStdString(); }

    // ---- what the shop's books hold of a ticket
    QString donde(const QString& id) const
    {
        return QStringLiteral(" WHERE TC = 'TK' AND IDCOMPROBANTE = '") + id + QStringLiteral("'");
    }
    int cuenta(const QString& sql) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }
    Currency suma(const QString& sql)
    {
        return importe(QStringLiteral("SELECT COALESCE(SUM(IMPORTE), 0) FROM ") + sql);
    }
    QString asiento(const QString& tc, const QString& id, const char* lado) const
    {
        return QStringLiteral("MV_ASIENTOS WHERE TC = '") + tc + QStringLiteral("' AND SUCURSAL = '") + id.left(4)
               + QStringLiteral("' AND NUMERO = '") + id.mid(4, 8) + QStringLiteral("' AND LETRA = '") + id.right(1)
               + QStringLiteral("' AND [DEBE-HABER] = '") + QLatin1String(lado) + QStringLiteral("'");
    }
    // The cash receipt saved with the ticket.
    QString recibo(const QString& id)
    {
        return valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' AND "
                                    "LTRIM(TCO_ORIGEN) = 'TK' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '")
                     + id + QStringLiteral("'"));
    }
    bool anulada(const QString& id)
    {
        const QString a = valor(QStringLiteral("SELECT ANULADA FROM V_MV_CPTE") + donde(id));
        return a == QLatin1String("1") || a.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    }

    static inline const QString kPuerto = QStringLiteral("COM6");
    Enlace enlace_;
    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
    std::shared_ptr<AlItem> alItem = std::make_shared<AlItem>();
    std::unique_ptr<PtyPair> cable;
    std::unique_ptr<QSerialPort> extremo;
    std::unique_ptr<fiscal::SerialLinkServer> servidor;
};

} // namespace ventafiscaltest
