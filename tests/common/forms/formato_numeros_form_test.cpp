#include "common/forms/formato_numeros_form.h"
#include "common/mascara_hora_casos.h"
#include "common/sesion_comun.h"

#include <QLineEdit>

namespace {

using namespace comuntest;
using ModGlobal::MascaraHora;

// The line edit applies the limit, the text and the selection in an order of
// its own: a new limit writes the text again and drops the selection.
class Formato : public SesionComun {};

TEST_F(Formato, MascaraHoraCompletesTheTimeWithTheSpace)
{
    const std::vector<CasoMascaraHora> casos = casosMascaraHora();
    for (const auto& c : casos) {
        QLineEdit caja;
        caja.setMaxLength(c.maximo);
        caja.setText(c.texto);
        std::int16_t tecla = 32;
        MascaraHora(caja, tecla);
        EXPECT_EQ(tecla, 0);
        EXPECT_EQ(caja.text(), c.resultado) << c.texto.toStdString();
        EXPECT_EQ(caja.selectedText(), c.seleccion) << c.texto.toStdString();
        EXPECT_EQ(caja.maxLength(), c.maximoFinal) << c.texto.toStdString();
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Formato, MascaraHoraLetsTheOtherKeysThrough)
{
    QLineEdit caja;
    caja.setText(QStringLiteral("8"));
    std::int16_t tecla = 56;
    MascaraHora(caja, tecla);
    EXPECT_EQ(tecla, 56);
    EXPECT_EQ(caja.text(), QStringLiteral("8"));
}

} // namespace
