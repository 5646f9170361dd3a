/*
 * Settles whether the fiscal printer numbers and dates the voucher on screen and, when it does,
 * fills the header boxes with its answers. ComprobanteVenta::DestinoFiscal puts the questions to a
 * MotorDestinoFiscal, whose base methods read the session's printer modules and
 * TA_CONFIG_IMP_CPTE. The voucher builds that engine on first use or takes one through
 * setMotorFiscal, and hands it its own session either way. The step goes in order: voucher type,
 * letter, destination, number, date, since each answer feeds the next. The outcome stays in
 * PEnControladorFiscal, which the branch, number and letter rules read afterwards.
 */
#include "sales/destino_fiscal.h"

#include "platform/basic/vbstrings.h"
#include "sales/comprobante_venta.h"

#include "db/db_dll.h"
#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <QDate>

#include <array>
#include <stdexcept>

namespace ventas {

namespace {

using platform::vb::sameText;

// The module the session's printer set-up is read through.
class MotorSesion final : public MotorDestinoFiscal {};

} // namespace

Session& MotorDestinoFiscal::sesion() const
{
    if (!sesion_)
        throw std::logic_error("MotorDestinoFiscal: no session was handed in");
    return *sesion_;
}

bool MotorDestinoFiscal::LeeImpresorasFiscales()
{
    bool encontrada = false;
    ModGlobal::LeeImpresorasFiscales(sesion(), encontrada);
    return encontrada;
}

QString MotorDestinoFiscal::ObtieneImpresoraComprobante(const QString& TC, const QString& Letra)
{
    Session& s = sesion();
    DB_Dll& base = s.gDB();
    // The workstation is known by machine and user together, so two users of one machine can have
    // different destinations: CAJA1 and ana give "CAJA1|ana".
    const QString puesto = s.gObjMaquina().NombrePC() + u'|' + s.gObjMaquina().NombreUsuario();
    // Brings the common row (USUARIO null) and this workstation's row in one query; with no ORDER
    // BY, which one counts is settled after the loop and not by arrival.
    QString sql = QStringLiteral("SELECT USUARIO, DestinoDefault FROM TA_CONFIG_IMP_CPTE WHERE TC = '")
                        + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(TC.trimmed(), 4))
                        + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(Letra.trimmed())
                        + QStringLiteral("' AND (USUARIO IS NULL OR USUARIO = '") + DB_Dll::SQLTexto(puesto)
                        + QStringLiteral("')");
    platform::db::Recordset rs;
    base.AbrirRecordset(sql, rs, &base.gCnn, 0, 1, -1, true);
    QString comun, propio;
    bool hayPropio = false;
    while (rs.State() == 1 && !rs.Eof()) {
        const platform::Variant usuario = rs.Fields(QStringLiteral("USUARIO")).Value();
        const QString destino = rs.Fields(QStringLiteral("DestinoDefault")).Value().toText().trimmed();
        if (usuario.isNull()) {
            comun = destino;
        } else {
            propio = destino;
            // Kept apart from the text, because a workstation row with an empty destination must
            // still win over the common one.
            hayPropio = true;
        }
        rs.MoveNext();
    }
    if (rs.State() == 1)
        base.CierraRecordset(rs);
    return hayPropio ? propio : comun;
}

bool MotorDestinoFiscal::VerificaImpresoraComprobante(const QString& /*TC*/, const QString& /*Letra*/)
{
    bool encontrada = false;
    ModGlobal::LeeImpresorasFiscales(sesion(), encontrada);
    return true;
}

void MotorDestinoFiscal::ObtieneNumeroFiscal(const QString& TC, QString& Letra, QString& PuntoVenta,
                                             QString& Numero)
{
    // The number handed in is the one the header held; a printer that gave
    // none (no answer, a type it cannot issue) must not leave it standing as
    // if the printer had numbered the voucher.
    if (Rt_PrnFiscal::ObtieneNumeroFiscal(sesion(), TC, Letra, PuntoVenta, Numero).isEmpty())
        Numero.clear();
}

QString MotorDestinoFiscal::ObtieneFechaFiscal() { return Rt_PrnFiscal::ObtieneFechaFiscal(sesion()); }

std::shared_ptr<MotorDestinoFiscal> MotorDestinoFiscalSesion(Session& s)
{
    // MotorSesion overrides nothing, so the base class's database and printer calls are the ones
    // that run.
    auto motor = std::make_shared<MotorSesion>();
    motor->usaSesion(s);
    return motor;
}

bool DestinoFiscal(ComprobanteVenta& cpte, ValidacionCampo& v, const QString& PuntoVenta, const QString& Numero)
{
    return cpte.DestinoFiscal(v, PuntoVenta, Numero);
}

void ComprobanteVenta::setMotorFiscal(std::shared_ptr<MotorDestinoFiscal> motor)
{
    // A null engine is accepted: motorFiscal() then builds the session's own at the next use.
    if (motor)
        motor->usaSesion(sesion_);
    mMotorFiscal = std::move(motor);
}

MotorDestinoFiscal& ComprobanteVenta::motorFiscal()
{
    if (!mMotorFiscal)
        mMotorFiscal = MotorDestinoFiscalSesion(sesion_);
    return *mMotorFiscal;
}

// True means no objection, whether or not the printer issues the voucher; which of the two it was
// is read from PEnControladorFiscal.
bool ComprobanteVenta::DestinoFiscal(ValidacionCampo& v, const QString& PuntoVenta, const QString& Numero)
{
    Session& s = sesion();
    if (sameText(s.nombreEjecutable().trimmed(), ProgramaVentasSuite)) {
        mTieneImpresoraFiscal = false;
        return true;
    }
    // With the number checked at saving time, the printer is asked only by
    // the pre-save pass.
    if (mValidaNumeroFiscalAlGrabar && !mValidacionMasiva)
        return true;

    ponPunteroEspera(true);
    // Its destructor takes the wait pointer off at each return below, and also when a printer or
    // database call throws.
    struct PunteroDelDestinoFiscal {
        ComprobanteVenta& cv;
        ~PunteroDelDestinoFiscal() { cv.ponPunteroEspera(false); }
    } puntero{*this};

    MotorDestinoFiscal& motor = motorFiscal();
    // A negative answer leaves the flag as it was, so a printer already known is not forgotten
    // here.
    if (motor.LeeImpresorasFiscales())
        mTieneImpresoraFiscal = true;

    const QString tc = FNTC().trimmed();
    static const QStringList fiscales{QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("TKFC"),
                                      QStringLiteral("RM"), QStringLiteral("NC"), QStringLiteral("ND")};
    // The type is matched whole: "FC" goes on to the printer questions, while "FC-C" leaves here
    // as a voucher the printer does not number.
    if (!fiscales.contains(tc, Qt::CaseInsensitive) || !mTieneImpresoraFiscal) {
        PEnControladorFiscal = false;
        return true;
    }

    QString letra;
    // A ticket keeps C or X and falls back to X, a delivery note keeps the letter in its box, and
    // the other types start from A until the customer's VAT condition says otherwise.
    if (sameText(tc, QStringLiteral("TK"))) {
        letra = texto(QStringLiteral("LETRA")).trimmed();
        if (!sameText(letra, QStringLiteral("C")) && !sameText(letra, QStringLiteral("X")))
            letra = QStringLiteral("X");
    } else if (sameText(tc, QStringLiteral("RM"))) {
        letra = texto(QStringLiteral("LETRA")).trimmed();
    } else {
        letra = QStringLiteral("A");
    }
    if (!sameText(tc, QStringLiteral("TK"))) {
        const QString condicion = texto(QStringLiteral("CONDICIONIVA")).trimmed();
        // A condition that is no number is a wrong code, not a fault of the
        // screen; an empty one (no customer yet) asks nothing of the letter.
        bool esNumero = false;
        const double valor = condicion.toDouble(&esNumero);
        if (!condicion.isEmpty() && !esNumero) {
            mHayError = true;
            v.MensajeValidacion = QStringLiteral("El Código informado para el Campo: CONDICIONIVA no existe");
            return false;
        }
        // An invoice with condition "4" turns to B, in the header too; with "1" it stays at A and
        // the box is not written yet. A delivery note keeps its own letter under either condition.
        if (esNumero && (valor == 3 || valor == 4 || valor == 5)) {
            if (!sameText(tc, QStringLiteral("RM")))
                letra = QStringLiteral("B");
            ponTexto(QStringLiteral("LETRA"), letra);
        }
    }

    // The label is shown text and also the value tested below, so changing its "Destino: " prefix
    // would break that test.
    LblDestinoDefault = QStringLiteral("Destino: ") + motor.ObtieneImpresoraComprobante(tc, letra);
    motor.VerificaImpresoraComprobante(tc, letra);

    // The 28 characters include the closing colon, so a destination of "Controlador Fiscal"
    // without it does not count as the printer.
    if (!sameText(LblDestinoDefault.left(28), QStringLiteral("Destino: Controlador Fiscal:"))) {
        PEnControladorFiscal = false;
        return true;
    }

    // Copies, because the engine writes its answers into them; the letter may come back changed as
    // well.
    QString puntoVenta = PuntoVenta;
    QString numero = Numero;
    motor.ObtieneNumeroFiscal(tc, letra, puntoVenta, numero);

    static const std::array<const char*, 4> claves{"SUCURSAL", "NUMERO", "LETRA", "FECHA"};
    struct Caja {
        QString texto;
        bool habilitada = true;
    };
    // Must be taken before the first write, as a refusal puts back both the text and the enabled
    // state. A box the header lacks is skipped in both directions.
    std::array<Caja, 4> antes;
    for (std::size_t i = 0; i < claves.size(); ++i)
        if (const CampoVenta* c = campo(QString::fromLatin1(claves[i])))
            antes[i] = {c->Text, c->Enabled};

    // Each box written is also disabled, so the printer's values cannot be typed over.
    const auto escribe = [this](const char* df, const QString& valor) {
        if (CampoVenta* c = campo(QString::fromLatin1(df))) {
            c->Text = valor;
            c->Enabled = false;
        }
    };
    escribe("SUCURSAL", puntoVenta);
    escribe("NUMERO", numero);
    escribe("LETRA", letra);

    // The header must agree with a refusal: the boxes as they were and no
    // printer numbering claimed.
    const auto sinImpresora = [&] {
        for (std::size_t i = 0; i < claves.size(); ++i)
            if (CampoVenta* c = campo(QString::fromLatin1(claves[i]))) {
                c->Text = antes[i].texto;
                c->Enabled = antes[i].habilitada;
            }
        PEnControladorFiscal = false;
        mHayError = true;
        v.MensajeValidacion = QStringLiteral("No se puede conectar al controlador Fiscal");
        return false;
    };
    if (numero.trimmed().isEmpty())
        return sinImpresora();

    // The printer's date (yymmdd) becomes dd/mm/yy. A printer that stopped
    // answering after its number gives none: the voucher keeps its date and
    // is not taken as the printer's, rather than a date box of "//".
    const QString f = motor.ObtieneFechaFiscal();
    // For example "240315" becomes "15/03/24". A short answer gives empty pieces here and is
    // turned away by the size test that follows.
    const QString fecha = f.mid(4, 2) + u'/' + f.mid(2, 2) + u'/' + f.mid(0, 2);
    // The length and the calendar are both tested: "241301" has six digits but month 13, so it
    // counts as no answer.
    if (f.size() != 6 || !QDate::fromString(f, QStringLiteral("yyMMdd")).isValid())
        return sinImpresora();
    escribe("FECHA", fecha);
    // Set once both number and date have arrived, so the other rules never take a half-answered
    // printer as the one numbering the voucher.
    PEnControladorFiscal = true;
    return true;
}

} // namespace ventas
