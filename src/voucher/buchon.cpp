// The voucher action-log row of a saved voucher (V_MV_CPTEACCIONES).

#include "voucher/cls_cmn_cptes.h"

#include "common/fecha_servidor.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "voucher/auxiliares_comprobante.h"

#include <exception>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

const QString kRutina = QStringLiteral("ActualizaBuchon");

using auxcpte::esEntero;

} // namespace

bool ClsCmnCptes::ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                  bool lEsAlta, bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                                  const QString& NroAsiento)
{
    Session& s = sesion();
    DB_Dll& d = s.gDB();

    // A log row that cannot be written is told to the operator: the save relies on it being there.
    const auto informa = [&](const platform::VbError& e) {
        d.TratamientoErrores(e, mb::OkOnly | mb::Critical, kRutina);
        return false;
    };

    try {
        // The complement goes into the statement as a bare number, so it must be one.
        if (!esEntero(IdComplemento))
            return informa(platform::VbError(
                13, QStringLiteral("El complemento del comprobante no es un número: \"%1\".").arg(IdComplemento)));

        const CorvPrint2::Utiles utiles;
        const QString accion = lEsAlta ? QStringLiteral("A") : (lEsModificacion ? QStringLiteral("M") : QStringLiteral("B"));
        // The server's clock, so that every workstation stamps the log alike, with the full year.
        const QString fechaHora = DB_Dll::SQLValue(platform::Variant(ModGlobal::FechaServidor(s)));

        ModGlobal::CamposSQL campos;
        ModGlobal::AgregaCampo(campos, QStringLiteral("TC"), utiles.FormatoCodigo(vb::Trim(TC), 4), QStringLiteral("'"), true);
        ModGlobal::AgregaCampo(campos, QStringLiteral("IdComprobante"), SucNroLetra, QStringLiteral("'"), false);
        ModGlobal::AgregaCampo(campos, QStringLiteral("IdComplemento"), IdComplemento.trimmed(), QStringLiteral("@"), false);
        ModGlobal::AgregaCampo(campos, QStringLiteral("Tipo_accion"), accion, QStringLiteral("'"), false);
        campos.push_back({QStringLiteral("FECHAHORA"), fechaHora});
        ModGlobal::AgregaCampo(campos, QStringLiteral("Usuario"), s.gUsuarioLogeado, QStringLiteral("'"), false);
        ModGlobal::AgregaCampo(campos, QStringLiteral("PC"), s.gObjMaquina().NombrePC(), QStringLiteral("'"), false);
        ModGlobal::AgregaCampo(campos, QStringLiteral("SYSTEMUSER"), s.nombreEjecutable(), QStringLiteral("'"), false);
        campos.push_back({QStringLiteral("NUMEROASIENTO"),
                          DB_Dll::SQLValue(platform::Variant(utiles.ValorMoneda(NroAsiento)), QStringLiteral("@"))});

        QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        ModGlobal::ArmaInsert(sentencia, campos, true);

        if (GeneraSentencia) {
            SentenciaSQL = sentencia;
            return true;
        }

        // The layer's runner is silent; its connection's error collection tells whether the row went in.
        d.gCnn.errors().Clear();
        d.EjecutaConsultaSQL(sentencia);
        if (d.gCnn.errors().Count() > 0) {
            const auto& e = d.gCnn.errors().Item(0);
            return informa(platform::VbError(e.Number, e.Description));
        }
        return true;
    } catch (const platform::VbError& e) {
        return informa(e);
    } catch (const std::exception& e) {
        return informa(platform::VbError(51, QString::fromLocal8Bit(e.what())));
    }
}
