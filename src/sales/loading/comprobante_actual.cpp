// The voucher the sales form's recordset stands on, shown on screen.

#include "sales/loading/miembros_formulario.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

namespace ventas {

namespace {

// Each field of the row into the header box whose data field names it,
// letter case ignored; a field no box names is passed over.
void cargaCajasDeLaFilaActual(ComprobanteVenta& c, platform::db::Recordset& rs)
{
    const CorvPrint2::Utiles u;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        platform::db::Field& campo = rs.Fields(i);
        const QString nombre = campo.Name();
        for (CampoVenta& caja : c.txtfields)
            if (!caja.DataField.isEmpty() && caja.DataField.compare(nombre, Qt::CaseInsensitive) == 0)
                caja.Text = u.SinNuloTexto(campo.Value());
    }
}

} // namespace

void AsignarDatos(ComprobanteVenta& c)
{
    Session& s = c.sesion();
    const CorvPrint2::Utiles u;
    std::shared_ptr<platform::db::Recordset> rs = c.mLrcs;
    const auto hayFila = [&] { return rs && rs->State() != 0 && !rs->Bof() && !rs->Eof(); };
    const auto campo = [&](const char* nombre) { return u.SinNuloTexto(rs->Fields(QLatin1String(nombre)).Value()); };
    QString T, K, C;

    platform::ErrorTrap(QStringLiteral("Asignar Datos"), platform::TrapStyle::Report, s.gDB().reportador())
        .run({
            [&] {
                c.mSaldoClienteTexto = QStringLiteral("No Obtenido");
                c.mSaldoVendedorLeido = {};
            },
            [&] {
                const QString tipo = hayFila() ? campo("TC").trimmed() : c.FNTC().trimmed();
                c.vista().InicializaGrillas(tipo);
            },
            [&] { return hayFila() ? platform::Flow::Next : platform::Flow::Exit; },
            [&] {
                T = campo("TC").trimmed();
                K = campo("IdComprobante").trimmed();
                C = campo("IdComplemento");
            },
            [&] { c.ponTexto(QStringLiteral("FECHA"), campo("fecha")); },
            [&] { cargaCajasDeLaFilaActual(c, *rs); },
            [&] { c.ponTexto(QStringLiteral("NOMBRE"), campo("Nombre").trimmed()); },
            [&] {
                // A key shorter than its 13 characters gives the parts it has.
                c.ponTexto(QStringLiteral("SUCURSAL"), K.mid(0, 4));
                c.ponTexto(QStringLiteral("NUMERO"), K.mid(4, 8));
                c.ponTexto(QStringLiteral("LETRA"), K.mid(12, 1));
            },
            [&] {
                std::int32_t reparto = 0;
                QString letra;
                c.mCmnCptes().AsignarDatosComprobante(T, K, C, c.MSFlexGrid1, c.MSFlexGrid2, c.MSFlexGrid3, false,
                                                      nullptr, false, QString(), reparto, false, QString(), QString(),
                                                      letra);
            },
        });
    // The running total is that of the lines shown, none included.
    c.RefrescaTotalCorriente();
}

} // namespace ventas
