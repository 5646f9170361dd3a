// The totals screen's questions about the chart of accounts and the numbering
// of a receipt issued from the screen itself. The answers come from the
// payment engine, which only reads.

#include "payment/forms/frm_mv_ventas_totales.h"

#include "db/db_dll.h"
#include "payment/cuentas_recibo.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "session/session_state.h"

#include <QLineEdit>

namespace ventanas {

namespace {

// The screen's box whose data field is `campo` (letter case ignored); null when none.
QLineEdit* cajaReciboPorDato(FrmMvVentasTotales& f, const QString& campo)
{
    for (std::size_t i = 0; i < f.estado.TxtFields.size(); ++i)
        if (platform::vb::sameText(f.estado.TxtFields[i].DataField, campo))
            return f.TxtFields[i];
    return nullptr;
}

} // namespace

bool FrmMvVentasTotales::EsBiendeUso(const QString& QueCuenta, QString& CDAcum, QString& CdEjer)
{
    return pagos::EsBiendeUso(sesion, QueCuenta, CDAcum, CdEjer);
}

QString FrmMvVentasTotales::ObtieneEQCpteCont(const QString& tc) { return pagos::ObtieneEQCpteCont(sesion, tc); }

QString FrmMvVentasTotales::ObtieneTipoRegCont() { return pagos::ObtieneTipoRegCont(sesion); }

QString FrmMvVentasTotales::NumerarEnBaseA(const QString& tc) { return pagos::NumerarEnBaseA(sesion, tc); }

void FrmMvVentasTotales::AsignarNumeroComprobante()
{
    QLineEdit* sucursal = cajaReciboPorDato(*this, QStringLiteral("SUCURSAL"));
    QLineEdit* numero = cajaReciboPorDato(*this, QStringLiteral("NUMERO"));
    QLineEdit* letra = cajaReciboPorDato(*this, QStringLiteral("LETRA"));
    // A screen without the receipt's fields has nothing to show: the books are not even asked.
    if (!sucursal && !numero && !letra)
        return;
    QLineEdit* cuenta = cajaReciboPorDato(*this, QStringLiteral("CABCUENTA"));
    pagos::NumeroRecibo r;
    // Error trap: the database layer's error box; Retry asks again, Ignore goes on.
    platform::ErrorTrap(QStringLiteral("AsignarNumeroComprobante"), platform::TrapStyle::Report,
                        sesion.gDB().reportador())
        .run({
            [&] { r = pagos::ProximoNumeroRecibo(sesion, cuenta ? cuenta->text() : QString()); },
            [&] {
                if (sucursal)
                    sucursal->setText(r.Sucursal);
            },
            [&] {
                if (numero)
                    numero->setText(r.Numero);
            },
            [&] {
                if (letra)
                    letra->setText(r.Letra);
            },
        });
}

} // namespace ventanas
