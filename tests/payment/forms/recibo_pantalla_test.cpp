// The totals screen's receipt and account questions on the real window: the
// screen has none of the receipt's fields, so numbering a receipt shows and
// writes nothing, while the account questions answer through the window.

#include "common/sesion_comun.h"
#include "payment/forms/frm_mv_ventas_totales.h"

#include <QLineEdit>

namespace {

class ReciboPantalla : public comuntest::SesionComun {};

TEST_F(ReciboPantalla, WithoutTheReceiptFieldsTheNumberingNeitherWritesNorShowsAnything)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BIENES, Codigo_Deprec_Acumulada, "
                           "Codigo_Deprec_Ejercicio) VALUES ('1301001', 'RODADOS', 1, '1301901', '5201001')"));
    configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    ventanas::FrmMvVentasTotales f(*sesion);
    EXPECT_EQ(f.FNTC(), QStringLiteral("CB"));
    for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA", "CABCUENTA"})
        for (const auto& c : f.estado.TxtFields)
            EXPECT_NE(c.DataField.toUpper(), QLatin1String(campo));

    QStringList antes;
    for (QLineEdit* c : f.TxtFields)
        antes << c->text();
    const auto filasControl = filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE"));
    f.AsignarNumeroComprobante();
    QStringList despues;
    for (QLineEdit* c : f.TxtFields)
        despues << c->text();
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), filasControl);
    EXPECT_TRUE(dialogos().shown().empty());

    QString acumulada, ejercicio;
    EXPECT_TRUE(f.EsBiendeUso(QStringLiteral(" 1301001 "), acumulada, ejercicio));
    EXPECT_EQ(acumulada + QLatin1Char('/') + ejercicio, QStringLiteral("1301901/5201001"));
    EXPECT_EQ(f.NumerarEnBaseA(QStringLiteral(" FC ")), QStringLiteral(" FC "));
}

} // namespace
