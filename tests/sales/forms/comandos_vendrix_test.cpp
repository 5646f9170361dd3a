// The commands on the whole voucher: the busy flag, the supervisor password of
// closing and abandoning, and what each command leaves behind.

#include "sales/forms/frm_mv_ventas.h"

#include "common/registro_acciones.h"
#include "common/sesion_comun.h"
#include "db/forms/frm_input_contrasenia.h"
#include "platform/corvprint2/utiles.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "session/inicio/registro_acceso.h"
#include "support/test_database.h"
#include "totals/cls_totales.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using comuntest::SesionComun;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

const QString kAbandonar = QStringLiteral("¿Realmente desea abandonar la carga de datos?");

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
    // The pending action row is kept for the whole run: each test starts without one.
    static void olvida()
    {
        QString t;
        ModGlobal::RegistraIngresoComprobante(QString(), QString(), t, false, true);
    }
    void total(std::int64_t diezmilesimos) { f->cpte.mTotales->mTotal = platform::Currency::fromRaw(diezmilesimos); }
    // The password box answered with a text, or cancelled.
    void clave(const QString& texto, bool acepta = true)
    {
        dialogos().onModal<FrmInputContrasenia>([texto, acepta](FrmInputContrasenia& c) {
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
    QStringList acciones() { return filas(QStringLiteral("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES")); }

    std::vector<int> salidas;
    std::unique_ptr<FrmMvVentas> f;
};

TEST_F(Comandos, APressDuringASaveIsRefusedOnceAndTheNextIsServed)
{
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
    EXPECT_EQ(dialogos().shown().size(), 5u);
    EXPECT_TRUE(acciones().isEmpty());
}

TEST_F(Comandos, AWrongOrCancelledPasswordLeavesTheVoucherUntouched)
{
    struct Caso {
        const char* guardada;   // the stored setting: hashed ("H1:") or the clear text of older settings
        const char* tecleada;
        bool acepta;
        bool mensaje;
    };
    const Caso casos[] = {
        {"hash", "super1", true, true},   // letter case counts
        {"hash", "", true, true},
        {"Super1", "SUPER1", true, true},
        {"Super1", "Super1", false, false},
    };
    total(500000);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleada);
        f->gClaveCancelarTPV = QString::fromLatin1(c.guardada) == QLatin1String("hash")
                                   ? sesion->gObjUtil().GenerarHashClave(QStringLiteral("Super1"))
                                   : QString::fromLatin1(c.guardada);
        dialogos().clearShown();
        clave(QString::fromLatin1(c.tecleada), c.acepta);
        if (c.mensaje)
            dialogos().expectMsgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mr::OK,
                                    QStringLiteral("ATENCION"), mb::OkOnly + mb::Critical);
        f->Vendrix1_click(QStringLiteral("CANCELAR"));
        EXPECT_EQ(dialogos().shown().size(), c.mensaje ? 2u : 1u);
        EXPECT_TRUE(dialogos().allConsumed());
    }
    EXPECT_EQ(f->cpte.mTotales->mTotal, platform::Currency::fromRaw(500000));
    EXPECT_TRUE(acciones().isEmpty());
    // The clear text of an older setting is accepted as typed.
    f->gClaveCancelarTPV = QStringLiteral("Super1");
    clave(QStringLiteral("Super1"));
    dialogos().expectMsgBox(kAbandonar, mr::No);
    f->Vendrix1_click(QStringLiteral("CANCELAR"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(Comandos, CloseAsksThePasswordForAnyRunningTotalAndWithYesEndsTheSession)
{
    f->gClaveCancelarTPV = QStringLiteral("Super1");
    // Nothing on screen: only the question.
    total(0);
    dialogos().expectMsgBox(kAbandonar, mr::No);
    f->Vendrix1_click(QStringLiteral("cerrar"));
    EXPECT_TRUE(modales().isEmpty());
    // A negative total asks the password too.
    total(-10000);
    clave(QStringLiteral("Super1"));
    QString formulario;
    ModGlobal::RegistraAccesoUsuario(formulario);
    ASSERT_GT(sesion->gIdAcceso, 0);
    dialogos().expectMsgBox(kAbandonar, mr::Yes);
    f->Vendrix1_click(QStringLiteral("CERRAR"));
    EXPECT_EQ(modales(), QStringList{QStringLiteral("FrmInputContrasenia")});
    // The session's connection is gone with it: the log is read on a new one.
    auto c = db.open();
    const auto r = c->Execute(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL"));
    ASSERT_TRUE(r.ok && r.recordset);
    EXPECT_EQ(r.recordset->Fields(0).Value().toText(), QStringLiteral("1"));
    EXPECT_EQ(salidas, std::vector<int>{0});
}

TEST_F(Comandos, CloseInCommandLineModeHandsTheScreenBackCancelled)
{
    f->venta->ponDesdeParametros(true);
    f->show();
    dialogos().expectMsgBox(kAbandonar, mr::Yes);
    f->Vendrix1_click(QStringLiteral("CERRAR"));
    EXPECT_FALSE(f->pAceptar);
    EXPECT_TRUE(f->pCancelar);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(salidas.empty());
}

// The demo shop, where the screen can reset for a new voucher.
class ComandosDemo : public Comandos {
protected:
    ComandosDemo()
    {
        QString error;
        EXPECT_TRUE(pdv::test::copiaBaseDemo(carpeta.path(), QStringLiteral("DEMO"), &error))
            << error.toStdString();
        DB_Dll& d = gDB();
        d.gCnn.Close();
        d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
        d.gDBName = QStringLiteral("DEMO");
        d.OpenServerADODB(false, 3, QString(), true, false);
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    }
    QTemporaryDir carpeta;
};

TEST_F(ComandosDemo, CancelWithTheRightPasswordAndYesLogsTheTotalAndResets)
{
    sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    f->CargaTiposComprobante();
    f->DetalleOn(true);
    f->cpte.mIdRepartoOrigen = 7;
    f->gClaveCancelarTPV = sesion->gObjUtil().GenerarHashClave(QStringLiteral("Super1"));
    total(-125000);   // a negative running total asks the password as well
    clave(QStringLiteral("  Super1 "));
    dialogos().expectMsgBox(kAbandonar, mr::Yes, QStringLiteral("Aviso al Operador"));
    f->Vendrix1_click(QStringLiteral("CANCELAR"));
    EXPECT_EQ(modales(), QStringList{QStringLiteral("FrmInputContrasenia")});
    EXPECT_FALSE(f->iIngresarContra);
    const QStringList filas = acciones();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas.front().endsWith(QStringLiteral("-12.5 / Cancelcion autorizada "))) << filas.front().toStdString();
    EXPECT_TRUE(f->Vendrix1->control().listo);
    EXPECT_EQ(f->cpte.mIdRepartoOrigen, 0);   // reset for a new voucher
    EXPECT_TRUE(salidas.empty());
}

} // namespace
