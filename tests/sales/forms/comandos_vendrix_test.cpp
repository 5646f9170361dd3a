// The commands on the whole voucher: the busy flag, the supervisor password of
// closing and abandoning, and what each command leaves behind. The password
// and the amount on the voucher are the shop's setting and the articles the
// cashier typed; the sale asks and checks, the window shows its password box.

#include "sales/forms/frm_mv_ventas.h"

#include "common/registro_acciones.h"
#include "common/sesion_comun.h"
#include "db/forms/frm_input_contrasenia.h"
#include "platform/corvprint2/utiles.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/venta/arranque_venta.h"
#include "session/inicio/registro_acceso.h"
#include "support/test_database.h"
#include "tienda_demo.h"
#include "totals/cls_totales.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using comuntest::SesionComun;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

const QString kAbandonar = QStringLiteral("¿Realmente desea abandonar la carga de datos?");

// The pending action row is kept for the whole run: each test starts without one.
void olvida()
{
    QString t;
    ModGlobal::RegistraIngresoComprobante(Session::actual(), QString(), QString(), t, false, true);
}

class Comandos : public SesionComun {
protected:
    Comandos()
    {
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        olvida();
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        f = std::make_unique<FrmMvVentas>();
        f->cpte.mTotales = std::make_shared<clsTotales>(*sesion);
    }
    ~Comandos() override { olvida(); }
    QStringList acciones() { return filas(QStringLiteral("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES")); }

    std::vector<int> salidas;
    std::unique_ptr<FrmMvVentas> f;
};

TEST_F(Comandos, APressDuringASaveIsRefusedOnceAndASaveThatEndsLeavesTheToolbarReady)
{
    auto& v = f->Vendrix1->control();
    v.listo = false;
    dialogos().expectMsgBox(QStringLiteral("PROCESANDO ESPERE...!"), mr::OK, QStringLiteral("ATENCION"),
                            mb::OkOnly + mb::Information);
    v.click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(v.listo);
    EXPECT_EQ(dialogos().shown().size(), 1u);
    // A save that ends leaves the toolbar ready: this empty voucher is refused by its checks.
    dialogos().expectMsgBox(QStringLiteral("No se ha Informado la Condición de Iva de la empresa, no podrá continuar. "
                                           "Infórmela en la configuración y vuelva a intentarlo!!!"),
                            mr::OK, QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
    dialogos().expectMsgBox(QStringLiteral("Debe informar el numero del Comprobante!"), mr::OK,
                            QStringLiteral("Atención"), mb::OkOnly + mb::Information);
    dialogos().expectMsgBox(QStringLiteral("Debe informar la Letra del Comprobante!"), mr::OK,
                            QStringLiteral("Atención"), mb::OkOnly + mb::Information);
    f->Vendrix1_click(QStringLiteral("grabar"));
    EXPECT_TRUE(v.listo);
    for (const char* c : {"NUEVO", "borrar", "Planilla", "CONSULTAR", "OTRA"})
        f->Vendrix1_click(QString::fromLatin1(c));
    EXPECT_EQ(dialogos().shown().size(), 4u);
    EXPECT_TRUE(acciones().isEmpty());
}

// The sales window loaded on the demo shop, with the supervisor password the
// shop sets and the articles the cashier types in the strip.
class ComandosEnLaTienda : public ventastest::TiendaDemoVentas {
protected:
    ComandosEnLaTienda()
    {
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        sesion->gUsuarioLogeado = QStringLiteral("sa");
        sesion->gFechaOperativa = QStringLiteral("21/12/2026");
        olvida();
    }
    ~ComandosEnLaTienda() override { olvida(); }

    // The window loaded with the shop's password set ("" none).
    std::unique_ptr<FrmMvVentas> abre(const QString& claveGuardada)
    {
        configura(QStringLiteral("TPV_ClaveCancelar"), claveGuardada);
        auto f = cargaVentanaDeVentas();
        f->ChkCodigoBarra->setChecked(false);
        QApplication::processEvents();
        dialogos().clearShown();
        return f;
    }
    // A credit of 100 typed on the other-concepts grid: the articles may not
    // take the voucher below zero, a credit line may.
    void acredita(FrmMvVentas& f)
    {
        ASSERT_TRUE(f.venta->agregaOtroConcepto(QString(), QStringLiteral("Nota de credito"), QStringLiteral("-100")))
            << vistos();
        QApplication::processEvents();
    }
    platform::Currency total(FrmMvVentas& f) { return f.venta->totales().total; }
    // The messages shown so far, for a failure's report.
    std::string vistos() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            r << s.text;
        return r.join(QStringLiteral(" | ")).toStdString();
    }
    void clave(const QString& texto, bool acepta = true)
    {
        dialogos().onModal<FrmInputContrasenia>([texto, acepta](FrmInputContrasenia& c) {
            EXPECT_TRUE(c.ImgCandado->isVisibleTo(&c));
            c.txtfields->setText(texto);
            c.iAcepto = acepta;
            return acepta ? 1 : 0;
        });
    }
    QStringList modales() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            if (s.kind == QLatin1String("modal"))
                r << s.text;
        return r;
    }
    QStringList acciones()
    {
        return filas(QStringLiteral("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER LIKE '%Cancelcion autorizada%'"));
    }

    std::vector<int> salidas;
};

TEST_F(ComandosEnLaTienda, ThePressAfterARefusedOneIsServed)
{
    auto f = abre(QString());
    tecleaCodigo(*f, QStringLiteral("104"));
    auto& v = f->Vendrix1->control();
    v.listo = false;
    dialogos().expectMsgBox(QStringLiteral("PROCESANDO ESPERE...!"), mr::OK, QStringLiteral("ATENCION"),
                            mb::OkOnly + mb::Information);
    v.click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(v.listo);
    // Served now: no password configured, so only the question.
    dialogos().expectMsgBox(kAbandonar, mr::No, QStringLiteral("Aviso al Operador"),
                            mb::YesNo + mb::Question + mb::DefaultButton2);
    f->Vendrix1_click(QStringLiteral("cancelar"));
    EXPECT_EQ(dialogos().shown().size(), 2u);
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(f->venta->lineas().size(), 1u);
    EXPECT_TRUE(acciones().isEmpty());
}

TEST_F(ComandosEnLaTienda, CloseInCommandLineModeHandsTheScreenBackCancelled)
{
    auto f = abre(QString());
    ventas::ArranqueVenta(*f->venta).ponDesdeParametros(true);
    f->show();
    dialogos().expectMsgBox(kAbandonar, mr::Yes);
    f->Vendrix1_click(QStringLiteral("CERRAR"));
    EXPECT_FALSE(f->pAceptar);
    EXPECT_TRUE(f->pCancelar);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(salidas.empty());
}

TEST_F(ComandosEnLaTienda, AWrongOrCancelledPasswordLeavesTheVoucherUntouched)
{
    struct Caso {
        const char* guardada;   // the stored setting: in the suite's stored form ("codificada") or in clear
        const char* tecleada;
        bool acepta;
        bool mensaje;
    };
    const Caso casos[] = {
        {"codificada", "super2", true, true},
        {"codificada", "", true, true},
        {"Super1", "Super 1", true, true},
        {"Super1", "Super1", false, false},
    };
    auto f = abre(QString());
    tecleaCodigo(*f, QStringLiteral("104"));
    const platform::Currency antes = total(*f);
    ASSERT_GT(antes, platform::Currency()) << vistos();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleada);
        configura(QStringLiteral("TPV_ClaveCancelar"),
                  QString::fromLatin1(c.guardada) == QLatin1String("codificada")
                      ? sesion->gObjUtil().CodificarClave(QStringLiteral("Super1"))
                      : QString::fromLatin1(c.guardada));
        dialogos().clearShown();
        clave(QString::fromLatin1(c.tecleada), c.acepta);
        if (c.mensaje)
            dialogos().expectMsgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mr::OK,
                                    QStringLiteral("ATENCION"), mb::OkOnly + mb::Critical);
        f->Vendrix1_click(QStringLiteral("CANCELAR"));
        EXPECT_EQ(modales(), QStringList{QStringLiteral("FrmInputContrasenia")});
        EXPECT_EQ(dialogos().shown().size(), c.mensaje ? 2u : 1u);
        EXPECT_TRUE(dialogos().allConsumed());
        EXPECT_FALSE(f->iIngresarContra);
        EXPECT_TRUE(f->Vendrix1->control().listo);
    }
    EXPECT_EQ(f->venta->lineas().size(), 1u);
    EXPECT_EQ(total(*f), antes);
    EXPECT_TRUE(acciones().isEmpty());
    // The clear text of an older setting is accepted as typed; then the question, answered No.
    configura(QStringLiteral("TPV_ClaveCancelar"), QStringLiteral("Super1"));
    clave(QStringLiteral("Super1"));
    dialogos().expectMsgBox(kAbandonar, mr::No);
    f->Vendrix1_click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(f->venta->lineas().size(), 1u);
    EXPECT_TRUE(acciones().isEmpty());
}

TEST_F(ComandosEnLaTienda, CloseAsksThePasswordForAnyRunningTotalAndWithYesEndsTheSession)
{
    auto f = abre(QStringLiteral("Super1"));
    // Nothing on screen: only the question.
    dialogos().expectMsgBox(kAbandonar, mr::No);
    f->Vendrix1_click(QStringLiteral("cerrar"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(modales().isEmpty());
    // A credit on the other concepts leaves a negative total: the password is asked too.
    acredita(*f);
    ASSERT_LT(total(*f), platform::Currency()) << vistos();
    dialogos().clearShown();
    clave(QStringLiteral("Super1"));
    QString formulario;
    ModGlobal::RegistraAccesoUsuario(Session::actual(), formulario);
    ASSERT_GT(sesion->gIdAcceso, 0);
    dialogos().expectMsgBox(kAbandonar, mr::Yes);
    f->Vendrix1_click(QStringLiteral("CERRAR"));
    EXPECT_EQ(modales(), QStringList{QStringLiteral("FrmInputContrasenia")});
    EXPECT_TRUE(dialogos().allConsumed());
    // Closing logs no abandonment; the session's connection is gone with it,
    // so the log is read on a new one.
    abreCopia();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")),
              QStringList{QStringLiteral("1")});
    EXPECT_TRUE(acciones().isEmpty());
    EXPECT_EQ(salidas, std::vector<int>{0});
}

TEST_F(ComandosEnLaTienda, CancelWithTheRightPasswordAndYesLogsTheTotalAndResets)
{
    auto f = abre(sesion->gObjUtil().CodificarClave(QStringLiteral("Super1")));
    const QString tipo = f->CmbTC->currentText();
    // A negative running total asks the password as well.
    acredita(*f);
    const platform::Currency antes = total(*f);
    ASSERT_LT(antes, platform::Currency()) << vistos();
    dialogos().clearShown();
    // Trimmed, and compared without regard to letter case.
    clave(QStringLiteral("  sUPER1 "));
    dialogos().expectMsgBox(kAbandonar, mr::Yes, QStringLiteral("Aviso al Operador"));
    f->Vendrix1_click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(modales(), QStringList{QStringLiteral("FrmInputContrasenia")});
    EXPECT_FALSE(f->iIngresarContra);
    const QStringList filas = acciones();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas.front().endsWith(antes.toString() + QStringLiteral(" / Cancelcion autorizada ")))
        << filas.front().toStdString();
    EXPECT_TRUE(f->Vendrix1->control().listo);
    // A new voucher of the same type.
    EXPECT_TRUE(f->venta->lineas().empty());
    EXPECT_EQ(total(*f), platform::Currency());
    EXPECT_EQ(f->CmbTC->currentText(), tipo);
    EXPECT_TRUE(salidas.empty());
}

} // namespace
