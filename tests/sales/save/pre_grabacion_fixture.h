#pragma once
// A voucher ready for the opening steps of the save: the default deposit and
// stock motive configured, the fiscal year of the voucher date, a sale motive
// and a complete header. Each test changes what it is about.

#include "platform/ui/dialog_service.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta_fixture.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

#include <functional>

namespace pregrabaciontest {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

class PreGrabacion : public ventatest::Venta {
protected:
    PreGrabacion()
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'Central')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion) VALUES ('01', 'Venta')"));
        configura(QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("   1"));
        configura(QStringLiteral("MOTIVOSTOCKDEFAULT"), QStringLiteral("01"));
        ejecuta(QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
                               "VALUES (2026, 'Ejercicio 2026', '01/01/2026', '31/12/2026')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES ('   3', 'Venta mostrador')"));
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        // The article grid as the screen lays it out, with no lines yet.
        cv.MSFlexGrid2.setCols(80);
        cv.MSFlexGrid2.setRows(2);
        elige(QStringLiteral("RM"));
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000042"));
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("R"));
        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("15/06/2026"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C1"));
        cv.ponTexto(QStringLiteral("CONDICIONIVA"), QStringLiteral("1"));
        cv.ponTexto(QStringLiteral("IDMOTIVOVTA"), QStringLiteral("3"));
        cv.ponTexto(QStringLiteral("IDCOND_CPRA_VTA"), QStringLiteral(" 2 "));
        cv.pantalla.lblTC = QStringLiteral("...");
        cv.pantalla.lblDescVencimiento = QStringLiteral("30/06/2026");
    }

    // Runs one opening step (or all of them) as the save would: true when it
    // went on, false when it ended the save.
    bool corre(const std::function<bool(ventas::GrabacionVenta&)>& paso) { return paso(g); }
    bool pasosPrevios() { return corre([](ventas::GrabacionVenta& x) { return x.PasosPrevios(); }); }

    // The stop box of the save with its message.
    void esperaAborto(const QString& texto)
    {
        dialogos().expectMsgBox(texto, mr::OK, QStringLiteral("Atención!!!"), mb::Critical | mb::OkOnly);
    }

    ventas::GrabacionVenta g{cv};
};

} // namespace pregrabaciontest
