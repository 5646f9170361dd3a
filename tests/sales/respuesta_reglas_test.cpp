// The rules the sale calls from outside the voucher answer whether the value was
// accepted, and the voucher's own flag, which its other rules read, says the same.

#include "venta_fixture.h"
#include "linea_fixture.h"

#include "sales/navegacion_grilla.h"
#include "sales/tecla_caja_rapida.h"

#include <functional>

using namespace ventatest;
using ventas::ComprobanteVenta;
using ventas::FinRegla;
using ventas::Grilla;
using ventas::ValidacionCampo;
namespace C = ventas::columnas;
namespace mr = platform::ui::mr;

namespace {

class RespuestaReglas : public Venta {
protected:
    RespuestaReglas()
    {
        ejecuta(QStringLiteral("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'BUENOS AIRES')"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'RESPONSABLE INSCRIPTO')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('   2', 'ana perez')"));
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        elige(QStringLiteral("FC"));
        lineatest::preparaGrillas(cv);
        edicion.mHabilitaGrid = true;
        // Stand-ins of the line rules: the code "E" and the quantity "0" are refused.
        cv.registraRegla(QStringLiteral("IdArticulo"), [](ComprobanteVenta& c, ValidacionCampo& v) {
            const int f = c.MSFlexGrid2.Row();
            if (v.ValorCampo == QLatin1String("E")) {
                c.mHayError = true;
                v.MensajeValidacion = QStringLiteral("Codigo rechazado");
                return FinRegla::Fallo;
            }
            c.MSFlexGrid2.setTextMatrix(f, C::Codigo, v.ValorCampo);
            c.MSFlexGrid2.setTextMatrix(f, C::Descripcion, QStringLiteral("ARTICULO ") + v.ValorCampo);
            c.MSFlexGrid2.setTextMatrix(f, C::Importe, QStringLiteral("100"));
            c.MSFlexGrid2.setTextMatrix(f, C::Pesable, QStringLiteral("0"));
            return FinRegla::Exito;
        });
        cv.registraRegla(QStringLiteral("Cantidad"), [](ComprobanteVenta& c, ValidacionCampo& v) {
            if (v.ValorCampo == QLatin1String("0")) {
                c.mHayError = true;
                v.MensajeValidacion = QStringLiteral("Cantidad invalida");
                return FinRegla::Fallo;
            }
            c.MSFlexGrid2.setTextMatrix(c.MSFlexGrid2.Row(), C::Cantidad, v.ValorCampo);
            return FinRegla::Exito;
        });
    }

    bool campo(const char* dataField, const QString& texto)
    {
        ventas::CampoVenta& c = *cv.campo(QString::fromLatin1(dataField));
        c.Text = texto;
        cv.mControlActivo = &c;
        return cv.CampoValida(c);
    }

    bool cajaRapida(const QString& codigo, const QString& cantidad, int caja, int tecla = 13)
    {
        cv.TxtAux1.Text = codigo;
        cv.TxtAux2.Text = cantidad;
        return ventas::TeclaCajaRapida(cv, caja, tecla);
    }

    // The quantity cell of an article line, typed and confirmed with a key.
    bool celdaCantidad(const QString& texto, int tecla = 13)
    {
        cv.MSFlexGrid2.setTextMatrix(1, C::Codigo, QStringLiteral("A1"));
        cv.MSFlexGrid2.setTextMatrix(1, C::Cantidad, QStringLiteral("2"));
        cv.MSFlexGrid2.setCurrentCell(1, C::Cantidad);
        if (!edicion.AbreEditor(Grilla::Articulos, 13)) {
            ADD_FAILURE() << "the quantity cell did not open";
            return false;
        }
        cv.txtEdit2.Text = texto;
        return edicion.ConfirmaConTecla(Grilla::Articulos, tecla, 0);
    }

    ventas::EdicionGrilla edicion{cv};
};

TEST_F(RespuestaReglas, TheAnswerAndTheVouchersFlagAgree)
{
    const struct Caso {
        const char* caso;
        std::function<bool()> llamada;
        bool aceptado;
        const char* aviso;   // the refusal's box, or none
        bool bandera;        // the voucher's flag afterwards
    } casos[] = {
        {"an optional header field left empty", [this] { return campo("DOCUMENTONUMERO", QString()); }, true,
         nullptr, false},
        {"a required header field left empty", [this] { return campo("CUENTA", QStringLiteral("  ")); },
         false, "Se debe informar el Campo: CUENTA", true},
        // The field's rule passes; the descriptions shown after it find a code
        // their table lacks, and that refuses the field.
        {"a field whose rule passes but a header code has no description",
         [this] {
             cv.campo(QStringLiteral("IDPROVINCIA"))->Text = QStringLiteral("88");
             const bool r = campo("IdVendedor", QStringLiteral("   2"));
             cv.campo(QStringLiteral("IDPROVINCIA"))->Text = QStringLiteral("1");
             return r;
         },
         false, "Codigo Inexistente, Tabla TA_ESTADOS", true},
        {"a code in the quick-entry box",
         [this] { return cajaRapida(QStringLiteral("A1"), QString(), 1); }, true, nullptr, false},
        {"a refused code in the quick-entry box",
         [this] { return cajaRapida(QStringLiteral("E"), QString(), 1); }, false, "Codigo rechazado",
         true},
        {"a refused quantity in the quick-entry box",
         [this] { return cajaRapida(QStringLiteral("A1"), QStringLiteral("0"), 2); }, false,
         "Cantidad invalida", true},
        {"a key the quick-entry box ignores",
         [this] { return cajaRapida(QStringLiteral("E"), QString(), 1, 'x'); }, true, nullptr, false},
        {"a quantity confirmed in its cell", [this] { return celdaCantidad(QStringLiteral("3")); },
         true, nullptr, false},
        {"a refused quantity in its cell", [this] { return celdaCantidad(QStringLiteral("0")); },
         false, "Cantidad invalida", true},
        // Not a refusal: the editor did not take the key, and no rule ran.
        {"a key the cell's editor does not take",
         [this] { return celdaCantidad(QStringLiteral("3"), 'x'); }, false, nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Every call comes after an earlier refusal, whose flag is still up.
        cv.mHayError = true;
        if (c.aviso)
            dialogos().expectMsgBox(QString::fromUtf8(c.aviso), mr::OK);
        cv.tomaRechazo();
        EXPECT_EQ(c.llamada(), c.aceptado);
        EXPECT_EQ(cv.mHayError, c.bandera);
        EXPECT_TRUE(dialogos().allConsumed());
        // A refusal the cashier was shown is also the one handed to the sale.
        const auto rechazo = cv.tomaRechazo();
        if (c.aviso) {
            ASSERT_TRUE(rechazo.has_value());
            EXPECT_EQ(rechazo->mensaje(), QString::fromUtf8(c.aviso));
        }
    }
    dialogos().verify();

    // A box the quick entry does not have refuses with its reason and no box.
    EXPECT_FALSE(cajaRapida(QStringLiteral("A1"), QString(), 4));
    const auto rechazo = cv.tomaRechazo();
    ASSERT_TRUE(rechazo.has_value());
    EXPECT_EQ(rechazo->mensaje(), QStringLiteral("Caja de entrada rápida inexistente"));
}

} // namespace
