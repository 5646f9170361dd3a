#pragma once
// A sale through the real windows on the demo shop: the sales window, the real
// totals and payment screen, the save; the report printing is left out.

#include "sales/forms/frm_mv_ventas_grabar.h"

#include "lookup/ventanas_guionadas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/corvprint2/utiles.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QKeyEvent>

namespace ventacompletatest {

inline void pulsa(QWidget* w, int key, const QString& texto = {})
{
    QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &r);
    QApplication::processEvents();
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

    consultatest::VentanasGuionadas ventanas;
};

} // namespace ventacompletatest
