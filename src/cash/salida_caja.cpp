/*
 * Checks the fields of a cash movement, fills in what the form shows beside them, and posts the
 * movement as a balanced pair of lines in MV_ASIENTOS. CampoValida judges one field and hands back
 * its rewritten text, and ValidaDatos runs it over the whole movement, so the posting works on
 * padded numbers and full account codes. GrabaMovimiento then settles the period, the registration
 * type and the voucher number statements, opens a transaction, reads the entry number, and has
 * ArmaSentencias build the batch. Nothing is kept here between calls: results travel in the
 * returned structures and in the movement.
 */
#include "cash/salida_caja.h"

#include "accounting/asientos.h"
#include "accounting/control_numeros.h"
#include "accounting/numeracion.h"
#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "platform/basic/dates.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <cmath>

namespace SalidaCaja {

namespace {

namespace vb = platform::vb;
using platform::Variant;

const QString kCrLfCaja = QStringLiteral("\r\n");

// Letter case has to be ignored: DataFields spells the name "CuentaContra" while CampoValida asks
// for "CUENTACONTRA", and the two must meet.
bool esCampoCaja(const QString& dataField, const char* nombre)
{
    return dataField.compare(QLatin1StringView(nombre), Qt::CaseInsensitive) == 0;
}

// Format(texto, "0000"): a number is rounded to a whole one and given leading zeros
// up to the width; any other text stays as typed.
QString cerosCaja(Session& s, const QString& texto, int ancho)
{
    // With a width of 4, "7" becomes "0007" and "-7" becomes "-0007", since the sign is added
    // after the padding; "12345" keeps its five digits, as rightJustified does not cut.
    const QString t = texto.trimmed();
    if (!vb::IsNumeric(t))
        return texto;
    const double v = s.gObjUtil().ValorDoble(t);
    const qint64 n = static_cast<qint64>(std::llround(v));
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(ancho, QLatin1Char('0'));
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

// A column of an account's row, Null read as empty.
QString columnaCuentaCaja(platform::db::Recordset& rs, const char* columna)
{
    return rs[QString::fromLatin1(columna)].Value().toText();
}

} // namespace

// The position of each name must match its value in Campo, because ValidaDatos uses one index for
// both this table and the movement's fields. A new field has to be added to both at the same
// place; a name left out would leave a null pointer at the end.
const std::array<const char*, CantidadCampos> DataFields = {
    "TC", "SUCURSAL", "NUMERO", "LETRA", "CuentaContra", "Fecha", "Importe", "Cuenta", "Observaciones",
};

int IndiceCampo(const QString& DataField)
{
    for (std::size_t i = 0; i < DataFields.size(); ++i)
        if (esCampoCaja(DataField, DataFields[i]))
            return int(i);
    return -1;
}

Etiqueta EtiquetaDe(int indice)
{
    switch (indice) {
    case TC:
        return Etiqueta::Tipo;
    case CUENTA:
        return Etiqueta::Cuenta;
    case CUENTACONTRA:
        return Etiqueta::CuentaContra;
    default:
        return Etiqueta::Ninguna;
    }
}

// Tries the field names one after the other, and each branch returns on its own. The text starts
// as typed and is replaced only once the field's checks have passed, so a refusal gives back what
// was entered.
ResultadoCampo CampoValida(Session& s, const QString& DataField, const QString& Texto, bool Validando)
{
    ResultadoCampo r;
    r.texto = Texto;
    const QString recortado = Texto.trimmed();
    const auto falla = [&r](const QString& mensaje) {
        r.resultado = comun::Resultado::Rechazado(mensaje);
        return r;
    };
    const QString sinEtiqueta = QStringLiteral("...");

    if (esCampoCaja(DataField, "Fecha")) {
        const auto fecha = platform::dates::toDateTime(Texto);
        if (!fecha)
            return falla(QStringLiteral("Debe ingresar un formato de fecha válido."));
        if (!ast::ValidaFechaOperativa(s, fecha->date()))
            return falla(QStringLiteral("La fecha ingresada no respeta los rangos informados en la configuración"));
        return r;
    }
    if (esCampoCaja(DataField, "Cuenta")) {
        // Set ahead of the checks so that a refusal carries the dots instead of leaving the
        // description of an earlier account; success overwrites it further down.
        r.etiqueta = sinEtiqueta;
        if (recortado.isEmpty())
            return falla(QStringLiteral("Debe ingresar una cuenta"));
        QString codigo = recortado;
        platform::db::Recordset rs;
        bool porOpcional = false;
        if (!ModGlobal::BuscaCuenta(s, codigo, rs, true, porOpcional))
            return falla(QStringLiteral("La cuenta ingresada es incorrecta."));
        // An account with a payment kind is the only one that moves the drawer.
        if (s.gObjUtil().SinNuloTexto(rs[QStringLiteral("MedioDePago")].Value()).trimmed().isEmpty())
            return falla(QStringLiteral("La cuenta ingresada es incorrecta. Debe ser una cuenta utilizada como "
                                        "Debitos/Creditos bancarios"));
        r.texto = columnaCuentaCaja(rs, "Codigo");
        r.etiqueta = columnaCuentaCaja(rs, "Descripcion");
        return r;
    }
    if (esCampoCaja(DataField, "Importe")) {
        if (!vb::IsNumeric(Texto))
            return falla(QStringLiteral("Debe ingresar un valor numerico"));
        r.texto = ModGlobal::FormateaNumero(s.configuracion(), Texto, Variant(-1), false).toText();
        return r;
    }
    if (esCampoCaja(DataField, "TC")) {
        r.etiqueta = sinEtiqueta;
        if (recortado.isEmpty())
            return falla(QStringLiteral("Debe ingresar un tipo de comprobante"));
        platform::db::Recordset rs;
        if (!s.gDB().ExisteEnTabla(QStringLiteral("VT_TA_CPTE"), recortado, QStringLiteral("CODIGO"), &rs))
            return falla(QStringLiteral("El TC ingresado no es válido"));
        r.etiqueta = columnaCuentaCaja(rs, "Descripcion");
        // A whole validation must keep the number already in the form, since that is the one about
        // to be posted; asking for another would change it between the check and the posting.
        r.asignarNumero = !Validando;
        return r;
    }
    if (esCampoCaja(DataField, "SUCURSAL") || esCampoCaja(DataField, "NUMERO")) {
        if (recortado.isEmpty())
            return falla(QStringLiteral("Debe ingresar un número de comprobante"));
        // The fixed widths matter later on: with the letter they make the 13-character voucher
        // key, for example "0001" + "00000012" + "X", which ArmaSentencias joins without
        // separators.
        r.texto = cerosCaja(s, Texto, esCampoCaja(DataField, "SUCURSAL") ? 4 : 8);
        return r;
    }
    if (esCampoCaja(DataField, "LETRA")) {
        if (recortado.isEmpty())
            return falla(QStringLiteral("Debe ingresar un número de comprobante"));
        return r;
    }
    if (esCampoCaja(DataField, "CUENTACONTRA")) {
        r.etiqueta = sinEtiqueta;
        if (recortado.isEmpty())
            return falla(QStringLiteral("Debe ingresar una cuenta de contra partida"));
        QString codigo = recortado;
        platform::db::Recordset rs;
        bool porOpcional = false;
        if (!ModGlobal::BuscaCuenta(s, codigo, rs, true, porOpcional))
            return falla(QStringLiteral("La cuenta ingresada no es válida"));
        // A posting account, enabled for cash and banks, that is no payment means; a
        // Null flag denies.
        const Variant titulo = rs[QStringLiteral("Titulo")].Value();
        const Variant cajaYBanco = rs[QStringLiteral("CAJAYBANCO")].Value();
        // The two flags treat Null differently: a Null Titulo counts as no title and lets the
        // account through, while a Null CAJAYBANCO counts as not enabled and refuses it.
        // MedioDePago must be blank here, the opposite of what the Cuenta field demands, so one
        // account cannot pass both checks.
        const bool esTitulo = !titulo.isNullOrEmpty() && titulo.toBool();
        const bool habilitada = !cajaYBanco.isNullOrEmpty() && cajaYBanco.toBool();
        const bool medioDePago = !columnaCuentaCaja(rs, "MedioDePago").trimmed().isEmpty();
        if (esTitulo || !habilitada || medioDePago)
            return falla(QStringLiteral("La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de "
                                        "pago, las cuentas deben estar habilitadas para caja y bancos"));
        r.texto = columnaCuentaCaja(rs, "Codigo");
        r.etiqueta = columnaCuentaCaja(rs, "Descripcion");
        return r;
    }
    // The concept, or any other field: always valid.
    return r;
}

int ValidaDatos(Session& s, Movimiento& m, const std::function<void(int, const ResultadoCampo&)>& AlValidar)
{
    for (int i = 0; i < CantidadCampos; ++i) {
        const ResultadoCampo r =
            CampoValida(s, QString::fromLatin1(DataFields[std::size_t(i)]), m.campos[std::size_t(i)], true);
        // On a refusal r.texto is still the typed text, so this write changes nothing; on success
        // it stores the padded or completed value that the posting will use.
        m.campos[std::size_t(i)] = r.texto;
        if (AlValidar)
            AlValidar(i, r);
        if (r.resultado.rechazado())
            return i;
    }
    return -1;
}

QStringList CargarUnidadesNegocio(Session& s, const QString& Codigo)
{
    DB_Dll& d = s.gDB();
    auto& util = s.gObjUtil();
    QStringList items;
    QString primera;
    platform::db::Recordset rs;
    const auto lee = [&](const QString& sql) {
        d.AbrirRecordset(QString(sql), rs);
        return rs.State() == platform::db::ado::adStateOpen && !rs.Eof();
    };
    bool hay = false;
    // A given code is looked up alone: when it does not exist there is no fallback to the user's
    // unit, and the list holds just the units starting with "A".
    if (!Codigo.trimmed().isEmpty()) {
        hay = lee(QStringLiteral("Select * from v_ta_unidadnegocio  where codigo = '")
                  + DB_Dll::SQLTexto(util.FormatoCodigo(Codigo, 4)) + QStringLiteral("'"));
    } else {
        hay = lee(QStringLiteral("Select unegocio as codigo,descripcion from ta_usuarios inner join v_ta_unidadnegocio on "
                                 "unegocio = codigo where nombre = '")
                  + DB_Dll::SQLTexto(s.gUsuarioLogeado) + QStringLiteral("'"));
        if (!hay)
            hay = lee(QStringLiteral("Select codigo,descripcion from v_ta_unidadnegocio "));
    }
    if (hay) {
        const QString codigo = rs[QStringLiteral("Codigo")].Value().toText();
        items << util.CompletarDerecha(codigo, 4) + QStringLiteral(" ")
                     + rs[QStringLiteral("Descripcion")].Value().toText();
        // Remembered in the four-character form to leave this unit out of the second query, where
        // it would be listed twice if its own code starts with "A".
        primera = util.FormatoCodigo(codigo.trimmed(), 4);
    }
    d.CierraRecordset(rs);
    if (lee(QStringLiteral("Select * from v_ta_unidadnegocio where codigo like 'A%' order by codigo"))) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString codigo = rs[QStringLiteral("Codigo")].Value().toText();
            if (codigo.compare(primera, Qt::CaseInsensitive) == 0)
                continue;
            items << util.CompletarDerecha(codigo, 4) + QStringLiteral(" ")
                         + rs[QStringLiteral("Descripcion")].Value().toText();
        }
    }
    d.CierraRecordset(rs);
    return items;
}

// For "   1 CASA CENTRAL" the first four characters are "   1", which gives "1"; ArmaSentencias
// passes the result through FormatoCodigo again before storing it.
QString UnidadDeItem(const QString& Item) { return Item.left(4).trimmed(); }

Numeracion AsignarNumero(Session& s, const QString& TC, const QString& Unidad)
{
    Numeracion n;
    ast::Obtener_Nro_Comprobante(s, TC, n.Sucursal, n.Numero, n.Letra, n.Modificable, true, QString(), Unidad);
    return n;
}

Apertura DatosApertura(Session& s)
{
    Apertura a;
    a.TC_DEFAULT = ModGlobal::Cfg(s, QStringLiteral("EQU_CYB_CreditoCaja")).trimmed();
    // The setting holds an optional code, so the account is searched by CodigoOpcional and its
    // Codigo is what the form receives.
    a.CUENTA_DEFAULT = s.gDB()
                           .DatosTabla(QStringLiteral("ma_cuentas"), ModGlobal::Cfg(s, QStringLiteral("MedioDePagoContado")),
                                       QStringLiteral("Codigo"), QStringLiteral("CodigoOpcional"))
                           .toText();
    return a;
}

QString DescripcionTipo(Session& s, const QString& TC)
{
    return s.gDB().DatosTabla(QStringLiteral("VT_TA_CPTE"), TC, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")).toText();
}

QString DescripcionCuenta(Session& s, const QString& Cuenta)
{
    return s.gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), Cuenta, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")).toText();
}

// A text other than "INGRESOS" falls to "H", including an empty one or one with blanks around it.
// ArmaSentencias gives the contra account the opposite side, which keeps the entry balanced: an
// outflow of 100 credits CUENTA and debits CUENTACONTRA by 100.
QString LadoMedioDePago(const QString& Tipo)
{
    return Tipo.compare(QStringLiteral("INGRESOS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("D") : QStringLiteral("H");
}

std::vector<QString> ArmaSentencias(Session& s, const Movimiento& m, const Asiento& a, QString& Mensaje)
{
    auto& util = s.gObjUtil();
    // Each entry line is followed by an empty element, where the next statement goes.
    std::vector<QString> lista;
    const QString fecha = m[FECHA];
    const auto dia = platform::dates::toDateTime(fecha);
    const QString mes = dia ? QString::number(dia->date().month()) : QString();
    const platform::Currency importe = util.ValorMoneda(m[IMPORTE]);
    const QString unidad = util.FormatoCodigo(UnidadDeItem(m.UNegocio), 4);
    const QString sucursal = m[SUCURSAL], numero = m[NUMERO], letra = m[LETRA];

    const auto linea = [&](const QString& cuenta, int secuencia, const QString& lado) {
        if (cuenta.trimmed().isEmpty()) {
            Mensaje = MensajeFaltanCuentas;
            return false;
        }
        ModGlobal::CamposSQL c;
        const auto texto = [&](const char* col, const QString& v) {
            // The last argument is true just for the first column added, while the list of fields
            // is still empty; the quote mark is passed for text columns and left empty for
            // numbers.
            ModGlobal::AgregaCampo(c, QString::fromLatin1(col), v, QStringLiteral("'"), c.empty());
        };
        const auto numeroLiteral = [&](const char* col, const QString& literal) {
            ModGlobal::AgregaCampo(c, QString::fromLatin1(col), literal, QString(), c.empty());
        };
        texto("Fecha", fecha);
        texto("MES_OPERATIVO", mes);
        numeroLiteral("[NUMERO ASIENTO]", QString::number(a.NumeroAsiento));
        texto("CUENTA", cuenta.trimmed());
        numeroLiteral("Secuencia", QString::number(secuencia));
        // The header amount keeps its sign while Importe takes the absolute value, so -50 gives
        // CabImporte -50 and Importe 50; the side comes from the movement type alone.
        numeroLiteral("CabImporte", ModGlobal::LiteralImporte(importe));
        texto("FechaSubdiario", fecha);
        texto("[DEBE-HABER]", lado);
        numeroLiteral("Importe", ModGlobal::LiteralImporte(importe.abs()));
        texto("Periodo", QString::number(a.Periodo));
        texto("TC", m[TC]);
        texto("Sucursal", sucursal);
        texto("Numero", numero);
        texto("Letra", letra);
        texto("Tipo_Reg", a.TipoReg);
        // The concept as typed: its apostrophes are doubled by the literal, not removed.
        texto("Detalle", m[OBSERVACIONES]);
        texto("Moneda", QStringLiteral("   1"));
        numeroLiteral("Cotizacion", QStringLiteral("1"));
        texto("Cpte_Origen", m.Recepcion);
        texto("IdCajas", a.IdCajas);
        texto("UNegocio", unidad);
        texto("USUARIO_LOGEADO", a.Usuario);
        texto("Fechahora_Grabacion", a.FechaHora);
        ModGlobal::ArmaSentenciaSQL(c, lista, QStringLiteral("MV_ASIENTOS"), false);
        return true;
    };

    const QString lado = LadoMedioDePago(m.Tipo);
    const QString otroLado = lado == QLatin1String("H") ? QStringLiteral("D") : QStringLiteral("H");
    // The second line is not attempted when the first fails. Statements already gathered are
    // dropped, because half an entry must not reach the batch.
    if (!linea(m[CUENTA], 1, lado) || !linea(m[CUENTACONTRA], 2, otroLado))
        return {};

    // The application of the movement to a reception voucher: only when there is one to
    // apply it to; without it the row would apply nothing to nothing.
    if (m.Recepcion.size() == 13) {
        const auto q = [](const QString& v) { return DB_Dll::SQLValue(Variant(v)); };
        lista.back() = QStringLiteral("\r insert into mv_APLICACION (CUENTA,TC , SUCURSAL, NUMERO, LETRA,  TCO_ORIGEN, "
                                      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, "
                                      "IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN)values(")
                       + q(m[CUENTACONTRA].trimmed()) + QStringLiteral(", 'VJ' ") + QStringLiteral(" , ")
                       + q(m.Recepcion.mid(0, 4)) + QStringLiteral(" , ") + q(m.Recepcion.mid(4, 8))
                       + QStringLiteral(" , ") + q(m.Recepcion.mid(12, 1)) + QStringLiteral(" , ") + q(m[TC])
                       + QStringLiteral(" , ") + q(sucursal) + QStringLiteral(" , ") + q(numero)
                       + QStringLiteral(" , ") + q(letra) + QStringLiteral(" , 0") + QStringLiteral(" , ")
                       + q(m.Recepcion) + QStringLiteral(" , ") + q(sucursal + numero + letra)
                       + QStringLiteral(" , '0'") + QStringLiteral(") ");
        // Opens a fresh empty element; otherwise the voucher number statements below would
        // overwrite the application row.
        lista.emplace_back();
    }
    lista.back() = a.SentenciasNumero;
    return lista;
}

// Works in two stages. Whatever can stop the posting without the entry number is checked first,
// before a transaction is opened here, so those exits return directly. Once BEGIN TRANSACTION has
// succeeded, each way out commits or rolls back first.
Resultado GrabaMovimiento(Session& s, const Movimiento& m, const AntesDelLote& Antes)
{
    DB_Dll& d = s.gDB();
    auto& util = s.gObjUtil();
    Resultado r;
    const QString atencion = QStringLiteral("Atención");
    const auto detiene = [&](const QString& mensaje, const QString& titulo) {
        r.desenlace = Desenlace::Detenido;
        r.resultado = comun::Resultado::Rechazado(mensaje);
        r.Titulo = titulo;
        return r;
    };

    if (m[CUENTA].trimmed().isEmpty() || m[CUENTACONTRA].trimmed().isEmpty())
        return detiene(MensajeFaltanCuentas, atencion);

    Asiento a;
    QString fecha = m[FECHA];
    const auto dia = platform::dates::toDateTime(fecha);
    if (!dia)
        return detiene(QStringLiteral("Debe ingresar un formato de fecha válido."), TituloValidacion);
    // The fiscal year and the registration type decide the entry's series: without them
    // there is no entry to write, never one in a made-up series.
    a.Periodo = ModGlobal::ObtienePeriodo(s, fecha);
    if (a.Periodo == 0)
        return detiene(QStringLiteral("No existe un ejercicio contable para la fecha ") + m[FECHA], atencion);
    const QString tc = m[TC];
    a.TipoReg = ast::ObtieneTipoRegCont(s, tc);
    if (a.TipoReg.isEmpty())
        return detiene(ast::MsgSinTipoRegistro, atencion);
    a.IdCajas = util.FormatoCodigo(s.gCaja, 4);
    a.Usuario = s.gUsuarioLogeado;
    a.FechaHora = platform::dates::format(s.ahora(), QStringLiteral("dd/mm/yyyy hh:nn:ss"));

    // The book moves past the movement's number and the control row records it; the
    // control row's key is what refuses a number another till took meanwhile.
    {
        const QString sistema = d.DatosTabla(QStringLiteral("VT_TA_CPTE"), tc, QStringLiteral("SISTEMA"),
                                             QStringLiteral("CODIGO"))
                                    .toText();
        QString letra = m[LETRA];
        // For voucher "00000012" this is 13: the book is asked about the number that follows the
        // one being posted.
        const qint64 siguiente = static_cast<qint64>(vb::Val(m[NUMERO])) + 1;
        // Fills SentenciasNumero with statements that run later inside the batch, so they take
        // effect only if the entry is stored. They are made once, outside the loop, which is why a
        // retry keeps the same voucher number.
        if (!ast::ConsultaComprobante(s, tc, sistema, m[SUCURSAL], QString::number(siguiente), letra, true,
                                      a.SentenciasNumero, true, false))
            return detiene(QString(), QString());
    }

    // Success is read from the connection's error collection, not from a return value. Since each
    // call empties that collection, whatever is needed from a failure must be read before the next
    // call.
    const auto corre = [&d](const QString& texto) {
        QString sql = texto;
        // A success leaves the collection as it was: what it holds after this batch is this batch's.
        d.gCnn.errors().Clear();
        d.EjecutaConsultaSQL(sql);
        return d.gCnn.errors().Count() == 0;
    };
    const auto primerError = [&d](std::int32_t& nativo) {
        const auto e = d.gCnn.errors().Item(0);
        nativo = e.NativeError;
        return e.Description;
    };

    // Counts the first try as 0, so the batch runs at most ReintentosNumeroAsiento + 1 times.
    for (int intento = 0; intento <= ast::ReintentosNumeroAsiento; ++intento) {
        if (!corre(QStringLiteral("BEGIN TRANSACTION"))) {
            std::int32_t nativo = 0;
            const QString descripcion = primerError(nativo);
            r.desenlace = Desenlace::Rechazado;
            r.resultado = comun::Resultado::Rechazado(descripcion, nativo);
            r.Titulo = TituloValidacion;
            return r;
        }
        // Read inside the transaction: the embedded engine holds the write lock, and a
        // number taken by another till meanwhile fails on the entry-number key instead.
        const auto numero = ast::ValidaTCRegistraciones(s, Variant(dia->date().month()), Variant(a.Periodo), a.TipoReg,
                                                         &d.gCnn);
        if (!numero) {
            corre(QStringLiteral("ROLLBACK TRANSACTION"));
            return detiene(ast::MsgSinNumeroAsiento, atencion);
        }
        a.NumeroAsiento = *numero;
        QString mensaje;
        // Built anew on each attempt because the entry number is part of both lines.
        const std::vector<QString> lista = ArmaSentencias(s, m, a, mensaje);
        if (lista.empty()) {
            corre(QStringLiteral("ROLLBACK TRANSACTION"));
            return detiene(mensaje, atencion);
        }
        QString lote;
        for (const QString& e : lista)
            lote += e + kCrLfCaja;
        if (Antes)
            Antes(intento, a.NumeroAsiento);
        // The commit is tried only when the whole batch ran without errors; a commit that fails
        // takes the same path as a failed batch.
        if (corre(lote) && corre(QStringLiteral("COMMIT TRANSACTION"))) {
            r.desenlace = Desenlace::Grabado;
            r.resultado = comun::Resultado::Hecho();
            r.NumeroAsiento = a.NumeroAsiento;
            return r;
        }
        // The number, the description and the duplicate test are all taken before the rollback,
        // which clears the error collection and would lose them.
        std::int32_t nativo = 0;
        const QString descripcion = primerError(nativo);
        const bool duplicadoAsiento = ast::SoloDuplicadoNumeroAsiento(d.gCnn.errors());
        corre(QStringLiteral("ROLLBACK TRANSACTION"));
        if (duplicadoAsiento)
            continue;   // another till took the entry number: read it again, same voucher number
        // 2627 is SQL Server's violation of a primary key or unique constraint. A clash on the
        // entry number alone has already gone back to the loop, so the duplicate left here is
        // reported as a taken voucher number, with an empty message that leaves the wording to the
        // caller.
        if (nativo == 2627) {
            r.desenlace = Desenlace::NumeroDuplicado;
            r.resultado = comun::Resultado::Rechazado(QString(), nativo);
            return r;
        }
        r.desenlace = Desenlace::Rechazado;
        r.resultado = comun::Resultado::Rechazado(descripcion, nativo);
        r.Titulo = TituloValidacion;
        return r;
    }
    // Reached only when every attempt lost its entry number to a duplicate; each one was rolled
    // back before the next.
    return detiene(ast::MsgSinNumeroAsiento, atencion);
}

} // namespace SalidaCaja
