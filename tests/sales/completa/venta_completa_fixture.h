#pragma once
// A sale through the real windows on the demo shop: the sales window, the real
// totals and payment screen, the save; the report printing is left out.

#include "sales/forms/frm_mv_ventas_grabar.h"

#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "lookup/ventanas_guionadas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/corvprint2/utiles.h"
#include "platform/fiscal/simulated_device.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace ventacompletatest {

inline void pulsa(QWidget* w, int key, const QString& texto = {})
{
    QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &r);
    QApplication::processEvents();
}

// This workstation's fiscal printer record: the printer's model and port.
inline void registraImpresoraFiscal(const QString& modelo, const QString& puerto)
{
    ModGlobal::RegistroImpresoraFiscal r;
    r.Clave = QStringLiteral("CAJA01|cajero");
    r.Modelo = modelo;
    r.Puerto = puerto;
    QFile f(ModGlobal::ArchivoImpresorasFiscales());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(r.aBytes());
    f.close();
}

class VentaCompletaBase : public ventastest::TiendaDemoVentas {
protected:
    VentaCompletaBase()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        ventanas.instala(*sesion);
        configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF"));
        PreparaTotalesVenta() = [this](clsTotales& t) { t.CreaFrmMvVTotales = ventanas::FrmMvVentasTotales::Fabrica(*sesion); };
        PreparaGrabacionVenta() = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    }
    ~VentaCompletaBase() override
    {
        PreparaTotalesVenta() = {};
        PreparaGrabacionVenta() = {};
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

    // The counter's final consumer as the voucher's customer.
    void clienteDelMostrador(FrmMvVentas& f)
    {
        QLineEdit* cuenta = f.caja(QStringLiteral("CUENTA"));
        ASSERT_NE(cuenta, nullptr);
        cuenta->setText(QStringLiteral("1103000"));
        ASSERT_TRUE(f.CampoValida(cuenta)) << vistos();
    }

    // A cash invoice dated 21/12/2026 for the counter's customer, with one
    // article 104 typed in the quick-entry strip.
    void facturaDelMostradorConArroz(FrmMvVentas& f)
    {
        f.MnuComprobante1_Click(4);
        QLineEdit* fecha = f.caja(QStringLiteral("FECHA"));
        ASSERT_NE(fecha, nullptr);
        fecha->setText(QStringLiteral("21/12/2026"));
        ASSERT_TRUE(f.CampoValida(fecha)) << vistos();
        ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(f));
        f.TxtAux1Caja->setText(QStringLiteral("104"));
        f.TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
    }

    // The voucher's key: branch, number and letter.
    static QString clave(FrmMvVentas& f)
    {
        return (f.cpte.texto(QStringLiteral("SUCURSAL")) + f.cpte.texto(QStringLiteral("NUMERO"))
                + f.cpte.texto(QStringLiteral("LETRA")))
            .trimmed();
    }

    // The totals screen as the cashier finds it: shown, active, its events run.
    static ventanas::FrmMvVentasTotales& totalesALaVista(QDialog& d)
    {
        auto& p = dynamic_cast<ventanas::FrmMvVentasTotales&>(d);
        p.show();
        p.activateWindow();
        QApplication::processEvents();
        return p;
    }

    // The totals screen as a cashier takes it: Enter on the proposed payment
    // and on its amount, then F2 to accept; what the screen's modal answers.
    static int tomaLoPropuesto(QDialog& d)
    {
        auto& p = totalesALaVista(d);
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux2, Qt::Key_Return);
        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        return int(QDialog::Accepted);
    }

    // Which destinations of the voucher type the fiscal one replaces: all of
    // the type's, or only those of its letter.
    enum class Reemplaza { ElTipo, LaLetra };
    // Vouchers of type tc go to the fiscal printer under the given letter.
    void destinoFiscal(const QString& tc, const QString& letra, Reemplaza r)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = '%1'").arg(tc)
                + (r == Reemplaza::LaLetra ? QStringLiteral(" AND LETRA = '%1'").arg(letra) : QString()));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, "
                               "DestinoDefault) VALUES ('%1', '%2', NULL, '', '1', 0, 'Controlador Fiscal: EPSON')")
                    .arg(tc, letra));
    }

    consultatest::VentanasGuionadas ventanas;
};

// The same sale on a workstation with a fiscal printer: the simulated device
// on the maker's control, reached in-process; its memory read back.
class VentaConImpresor : public VentaCompletaBase {
protected:
    ~VentaConImpresor() override { QFile::remove(ModGlobal::ArchivoImpresorasFiscales()); }

    // The printer record, the destination of vouchers tc, the shop's day
    // (the printer's) and the device installed.
    void impresorFiscal(const QString& tc, const QString& letra, Reemplaza r)
    {
        registraImpresoraFiscal(QStringLiteral("EPSON TM-U220 AF"), QStringLiteral("COM3"));
        destinoFiscal(tc, letra, r);
        services.fakeClock->setNow(QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
        auto dev = dispositivo;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [dev] { return dev->backEnd(); });
    }

    // The sales screen, loaded and shown, the printer found.
    void abreVentas(std::unique_ptr<FrmMvVentas>& f)
    {
        f = std::make_unique<FrmMvVentas>();
        dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Opcion no Implementada!")), platform::ui::mr::OK);
        ASSERT_TRUE(f->CargaFormulario()) << vistos();
        f->mPrimeraActivacion = false;
        f->show();
        QApplication::processEvents();
        ASSERT_TRUE(f->venta->hayImpresoraFiscal()) << vistos();
        dialogos().clearShown();
    }

    std::string diario() const { return dispositivo->journalFunctions().join(u',').toStdString(); }
    QString json(const QJsonValue& v) const
    {
        return v.isObject() ? QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact))
                            : QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    }

    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
};

} // namespace ventacompletatest
