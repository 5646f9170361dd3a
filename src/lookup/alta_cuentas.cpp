/*
 * Creates client and supplier accounts, giving each the next number under a title prefix. Agrega
 * gathers settings through LeeParametros and passes them to Registra, which first looks for an
 * account with the same document number. If none is found, Registra opens a transaction, reads the
 * greatest code, builds the next one and inserts a row in MA_CUENTAS and, where needed, one in
 * MA_CUENTASADIC. Registra shows no messages: its outcome travels back in a Resultado that Agrega
 * turns into a dialog or a code. UltimoClienteProveedor works out the next code by the same
 * helpers but inserts nothing.
 */
#include "lookup/alta_cuentas.h"

#include "db/db_dll.h"
#include "lookup/cuentas_configuracion.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace AltaCuentas {

namespace {

// Adds the surrounding quotes itself, so a caller must not put its own around the result.
QString texto(const QString& v) { return QStringLiteral("'") + DB_Dll::SQLTexto(v) + QStringLiteral("'"); }

// A prefix inside a LIKE pattern matches itself only.
QString patronLiteral(const QString& v)
{
    // Brackets make a LIKE wildcard literal: "10_" becomes "10[_]". SQLTexto runs last, over the
    // finished pattern, and the quotes and the closing % are left to SentenciaMaximo.
    QString out;
    for (const QChar c : v) {
        if (c == u'%' || c == u'_' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return DB_Dll::SQLTexto(out);
}

// The two differ on a text of spaces: siVacio keeps it, siBlanco replaces it. Neither trims the
// value it keeps.
QString siVacio(const QString& v, const QString& otro) { return v.isEmpty() ? otro : v; }
QString siBlanco(const QString& v, const QString& otro) { return vb::Trim(v).isEmpty() ? otro : v; }

// Reads the connection's first error and leaves its native number in nativo, or 0 when the
// connection lists none. Registra compares that number to tell a duplicate key from other
// failures.
QString primerError(DB_Dll& db, std::int32_t& nativo)
{
    const auto& errores = db.gCnn.errors();
    if (errores.Count() == 0) {
        nativo = 0;
        return QStringLiteral("Error desconocido de la base de datos");
    }
    nativo = errores.Item(0).NativeError;
    return errores.Item(0).Description;
}

QString vista(bool esProveedor)
{
    return esProveedor ? QStringLiteral("VT_PROVEEDORES") : QStringLiteral("VT_CLIENTES");
}

} // namespace

// Walks the levels from the top and stops at the first one without digits, returning the position
// of the level before it. With digits down to Rubro and none in SubRubro the result is gPosRubro.
// Levels below a gap are ignored. The result is 0 when either of the first two levels is missing,
// and ArmaCodigo then rejects any title that is not blank.
int LongitudCodigo(const ConfiguracionCuentas& c)
{
    if (c.gDigitosCapitulo == 0 || c.gDigitosSubCapitulo == 0)
        return 0;
    if (c.gDigitosRubro == 0)
        return c.gPosSubCapitulo;
    if (c.gDigitosSubRubro == 0)
        return c.gPosRubro;
    if (c.gDigitosCuenta == 0)
        return c.gPosSubRubro;
    if (c.gDigitosSubCuenta == 0)
        return c.gPosCuenta;
    return c.gPosSubCuenta;
}

// Drops as many characters as the trimmed title has and reads the rest as a number: title "112"
// and greatest code "112000045" leave "000045", so 45. An empty maximum gives 0, which makes 1 the
// first number of a title.
std::int64_t NumeroDeCodigo(const QString& maximo, const QString& Titulo)
{
    const int p = vb::Len(vb::Trim(Titulo));
    const QString s = vb::Mid(vb::Trim(maximo), p + 1);
    return static_cast<std::int64_t>(vb::Val(s));
}

// Pads the number with zeros up to the configured length: title "112", length 9 and number 46
// leave a width of 6 and give "112000046".
QString ArmaCodigo(const QString& Titulo, int longitud, std::int64_t numero)
{
    const int ancho = longitud - vb::Len(vb::Trim(Titulo));
    // The title alone is already longer than a whole code, so no number can fit. Registra catches
    // this error as SinCodigo, and UltimoClienteProveedor leaves it to its trap.
    if (ancho < 0)
        platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("UltimoClienteProveedor"));
    QString n = QString::number(numero);
    if (n.size() < ancho)
        n = QString(ancho - n.size(), u'0') + n;
    return Titulo + n;
}

// MAX without GROUP BY returns one row even when no code matches, with a Null in it, so callers
// must deal with the Null as well as with Eof.
QString SentenciaMaximo(const QString& Titulo, bool esProveedor)
{
    return QStringLiteral("SELECT MAX(CODIGO) AS CODIGO FROM ") + vista(esProveedor)
           + QStringLiteral("  with(nolock) WHERE CODIGO LIKE '") + patronLiteral(Titulo) + QStringLiteral("%' ");
}

// The values go by position: the eight constants after the description fill TITULO through
// DADA_DE_BAJA, so a new column must be added at the same place in both lists. An eventual account
// takes a fixed description and ignores CONTACTO.
QString SentenciaCuenta(const Parametros& p, const QString& codigo, const Campos& c)
{
    const QString descripcion = p.eventual ? (p.esProveedor ? QStringLiteral("Proveedores Varios")
                                                            : QStringLiteral("Consumidor Final"))
                                           : c.CONTACTO;
    return QStringLiteral("INSERT INTO MA_CUENTAS(CODIGO,DV,DESCRIPCION,TITULO,AJUSTE,INDICE,BLOQUEO,"
                          "LIBRO_IVA_COMPRAS,LIBRO_IVA_VENTAS,BIENES,DADA_DE_BAJA,TIPOVISTA,CAJAYBANCO) VALUES (")
           + texto(codigo) + QStringLiteral(",0,") + texto(descripcion) + QStringLiteral(",0,0,0,0,0,1,0,0,")
           + texto(p.esProveedor ? QStringLiteral("PR") : QStringLiteral("CL")) + QStringLiteral(",0)");
}

// Builds the values in the order of the column list, which differs by branch: clients end in MAIL,
// suppliers in FCC_Sin_OC. Each branch must push exactly as many values as its INSERT names.
QString SentenciaAdicional(const Parametros& p, const QString& codigo, const Campos& c)
{
    // A "1" right-aligned to four characters, the width asked of FormatoCodigo. It is the PAIS of
    // every row and the default for several blank codes.
    const QString uno4 = QStringLiteral("   1");
    const CorvPrint2::Utiles utiles;
    const QString provincia = siBlanco(utiles.FormatoCodigo(c.PROVINCIA, 4), uno4);
    QStringList v;
    v << texto(codigo);
    if (!p.esProveedor) {
        v << texto(p.eventual ? QString() : c.FANTASIA) << texto(p.condicion) << texto(p.idLista) << texto(p.clase)
          << texto(p.motivo);
        // An eventual client takes only the province from c; address, document, IVA and mail are
        // fixed here.
        if (p.eventual) {
            v << texto(QStringLiteral(".")) << texto(QStringLiteral("1")) << texto(QStringLiteral("."))
              << texto(provincia) << texto(uno4) << texto(QStringLiteral("3")) << texto(QStringLiteral("99999999995"))
              << texto(QStringLiteral("3")) << texto(QString());
        } else {
            // A blank street becomes "." and a longer one is cut to 50 characters.
            // NUMERO_DOCUMENTO has no default here, while a supplier without one is stored with
            // "111".
            v << texto(vb::Trim(c.CALLE).isEmpty() ? QStringLiteral(".") : vb::Left(c.CALLE, 50))
              << texto(siBlanco(c.CPOSTAL, QStringLiteral("1"))) << texto(siBlanco(c.LOCALIDAD, QStringLiteral(".")))
              << texto(provincia) << texto(uno4) << texto(siBlanco(c.DOCUMENTOTIPO, uno4)) << texto(c.NUMERO_DOCUMENTO)
              << texto(siBlanco(c.IVA, uno4)) << texto(c.MAIL);
        }
        return QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,IDMOTIVOVTA,"
                              "CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,NUMERO_DOCUMENTO,IVA, MAIL) VALUES (")
               + v.join(u',') + QStringLiteral(")");
    }
    // Suppliers have no price list or class, so both columns get an empty text to keep the
    // positions.
    v << texto(p.eventual ? QStringLiteral(".") : siVacio(c.FANTASIA, QStringLiteral("."))) << texto(p.condicion)
      << texto(QString()) << texto(QString()) << texto(p.motivo);
    // Nothing of c reaches the row of an eventual supplier, not even the province.
    if (p.eventual) {
        v << texto(QStringLiteral(".")) << texto(QStringLiteral("1")) << texto(QStringLiteral(".")) << texto(uno4)
          << texto(uno4) << texto(uno4) << texto(QStringLiteral("11111")) << texto(uno4);
    } else {
        v << texto(c.CALLE.isEmpty() ? QStringLiteral(".") : vb::Left(c.CALLE, 50))
          << texto(siVacio(c.CPOSTAL, QStringLiteral("1"))) << texto(siVacio(c.LOCALIDAD, QStringLiteral(".")))
          << texto(provincia) << texto(uno4) << texto(siBlanco(c.DOCUMENTOTIPO, uno4))
          << texto(siVacio(c.NUMERO_DOCUMENTO, QStringLiteral("111"))) << texto(siBlanco(c.IVA, uno4));
    }
    v << QStringLiteral("1");
    return QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,IdMotivoCpra ,"
                          "CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,NUMERO_DOCUMENTO,IVA,FCC_Sin_OC) VALUES (")
           + v.join(u',') + QStringLiteral(")");
}

// Returns a null QString when no account has the number, and an empty but not null one when the
// account found has no code. Callers must therefore test isNull, not isEmpty.
QString BuscaExistente(DB_Dll& db, bool esProveedor, const QString& numeroDocumento)
{
    const QString n = vb::Trim(numeroDocumento);
    // An empty number names nobody: it must not pick whichever account was stored without one.
    if (n.isEmpty())
        return QString();
    const auto busca = [&](const QString& candidato) {
        platform::db::Recordset rs;
        if (!db.ExisteEnTabla(vista(esProveedor), candidato, QStringLiteral("NUMERO_DOCUMENTO"), &rs, 8, QString(),
                              true))
            return QString();
        QString codigo = CorvPrint2::Utiles().SinNuloTexto(rs[QStringLiteral("Codigo")].Value());
        // A row found with a Null code still counts as found.
        return codigo.isNull() ? QStringLiteral("") : codigo;
    };
    QString codigo = busca(n);
    if (!codigo.isNull())
        return codigo;
    QString otra;
    // The number may be stored with or without separators, so the other form is tried second.
    // "20-12345678-9" has 13 characters and is searched again as "20123456789"; "20123456789" is
    // searched again as "20-12345678-9".
    if (n.size() == 13) {
        otra = n;
        otra.remove(u'-');
        otra.remove(u'/');
        otra.remove(u'.');
    } else {
        otra = vb::Left(n, 2) + QStringLiteral("-") + vb::Mid(n, 3, 8) + QStringLiteral("-") + vb::Right(n, 1);
    }
    return busca(otra);
}

Parametros LeeParametros(Session& s, bool esProveedor, bool eventual)
{
    // Both loads must run before LongitudCodigo, which works on the level digits and positions
    // held in the session's configuration.
    ast::CargaDigitosNiveles(s);
    ast::CargaPosicionesNiveles(s);
    const ConfiguracionCuentas& niveles = s.configuracion().parte<ConfiguracionCuentas>();
    const CorvPrint2::Utiles& utiles = s.gObjUtil();
    Parametros p;
    p.esProveedor = esProveedor;
    p.eventual = eventual;
    p.longitudCodigo = LongitudCodigo(niveles);
    if (!esProveedor) {
        p.titulo = s.configuracion().gTituloClientes;
        p.idLista = ModGlobal::Cfg(s, QStringLiteral("VEZI_LISTAPR"));
        p.clase = ModGlobal::Cfg(s, QStringLiteral("ClaseDePrecioDefault"));
        p.motivo = utiles.FormatoCodigo(ModGlobal::Cfg(s, QStringLiteral("MotivoVentasDefault")), 4);
        p.condicion = utiles.FormatoCodigo(ModGlobal::Cfg(s, QStringLiteral("CondicionVentaDefault")), 4);
    } else {
        p.titulo = s.configuracion().gTituloProveedores;
        // A purchase setting that is blank or "0" counts as "1" before it is formatted. The sales
        // settings above get no such default.
        const auto codigoCompra = [&](const QString& clave) {
            QString v = vb::Trim(ModGlobal::Cfg(s, clave));
            if (v.isEmpty() || v == QLatin1String("0"))
                v = QStringLiteral("1");
            return utiles.FormatoCodigo(v, 4);
        };
        p.motivo = codigoCompra(QStringLiteral("MotivoComprasDefault"));
        p.condicion = codigoCompra(QStringLiteral("CondicionCompraDefault"));
    }
    return p;
}

// Reports every outcome through the returned Resultado. The search for an existing account comes
// before the transaction, so a reused account writes nothing.
Resultado Registra(DB_Dll& db, const Parametros& p, const Campos& c)
{
    Resultado r;
    const QString existente = BuscaExistente(db, p.esProveedor, c.NUMERO_DOCUMENTO);
    if (!existente.isNull()) {
        r.estado = Resultado::Estado::Reutilizada;
        r.resultado = comun::Resultado::Hecho();
        r.codigo = existente;
        return r;
    }

    // Common way out for failures. The count is checked because BEGIN itself may have failed,
    // leaving nothing to undo. In SQL Server a plain ROLLBACK goes back to the outermost
    // transaction, so it would also end one opened by the caller. The code is cleared so that none
    // is handed on for a row that was undone.
    const auto falla = [&](Resultado::Estado estado, const QString& mensaje, std::int32_t numero) {
        if (db.gCnn.transactionCount() > 0)
            db.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        r.estado = estado;
        r.resultado = comun::Resultado::Rechazado(mensaje, numero);
        r.codigo.clear();
        return r;
    };
    const auto ejecuta = [&](const QString& sql) { return db.gCnn.Execute(db.ReglaAdmin(sql)); };
    std::int32_t nativo = 0;

    if (!db.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")))
        return falla(Resultado::Estado::Fallo, primerError(db, nativo), nativo);

    // The greatest code is read under the transaction's write lock: no other
    // workstation can take a code between this read and the insert.
    const auto maximo = db.gCnn.Execute(db.SS_TSinonimos(SentenciaMaximo(p.titulo, p.esProveedor)));
    if (!maximo)
        return falla(Resultado::Estado::Fallo, primerError(db, nativo), nativo);
    QString mayor;
    if (maximo.recordset && !maximo.recordset->Eof())
        mayor = CorvPrint2::Utiles().SinNuloTexto(maximo.recordset->Fields(0).Value());
    // With no earlier code under the title, mayor is empty and numbering starts at 1.
    std::int64_t numero = NumeroDeCodigo(mayor, p.titulo) + 1;

    QString codigo;
    // Each duplicate moves on to the following number without reading the maximum again: if 46 is
    // taken, 47 is tried. At most IntentosCodigo inserts are attempted.
    for (int intento = 0;; ++intento, ++numero) {
        if (intento == IntentosCodigo)
            return falla(Resultado::Estado::Fallo,
                         QStringLiteral("No se encontró un código libre para la cuenta nueva"), 0);
        // Kept apart from database failures, because Agrega shows SinCodigo through TratarError
        // and Fallo as a plain message.
        try {
            codigo = ArmaCodigo(p.titulo, p.longitudCodigo, numero);
        } catch (const platform::VbError& e) {
            Resultado sin = falla(Resultado::Estado::SinCodigo, e.Description(), e.Number());
            return sin;
        }
        if (ejecuta(SentenciaCuenta(p, codigo, c)))
            break;
        const QString mensaje = primerError(db, nativo);
        // 2627 is SQL Server's violation of a primary key or unique constraint: the code is taken,
        // so the loop goes on. Any other error would come back with the next number too, so it
        // ends the attempt.
        if (nativo != 2627)
            return falla(Resultado::Estado::Fallo, mensaje, nativo);
    }

    // The additional row may already exist for this code; it is then left as it is. Both sides are
    // trimmed so that padding does not hide it.
    const auto adicional = db.gCnn.Execute(QStringLiteral("SELECT CODIGO FROM MA_CUENTASADIC WHERE LTRIM(RTRIM(CODIGO)) = ")
                                           + texto(vb::Trim(codigo)));
    if (!adicional)
        return falla(Resultado::Estado::Fallo, primerError(db, nativo), nativo);
    if (!adicional.recordset || adicional.recordset->Eof()) {
        if (!ejecuta(SentenciaAdicional(p, codigo, c)))
            return falla(Resultado::Estado::Fallo, primerError(db, nativo), nativo);
    }
    // Both rows become permanent together here, and only then does the result carry the code.
    if (!db.gCnn.Execute(QStringLiteral("COMMIT TRANSACTION")))
        return falla(Resultado::Estado::Fallo, primerError(db, nativo), nativo);

    r.estado = Resultado::Estado::Creada;
    r.resultado = comun::Resultado::Hecho();
    r.codigo = codigo;
    return r;
}

// Returns true for a reused account as well as for a new one. gCodigo is changed only in those
// cases, so after a false it still holds the caller's value.
bool Agrega(Session& s, bool esProveedor, bool eventual, const Campos& c, QString& gCodigo)
{
    const Parametros p = LeeParametros(s, esProveedor, eventual);
    const Resultado r = Registra(s.gDB(), p, c);
    switch (r.estado) {
    case Resultado::Estado::Reutilizada:
    case Resultado::Estado::Creada:
        gCodigo = r.codigo;
        return true;
    case Resultado::Estado::SinCodigo:
        // The error is rebuilt from the number and message that Registra stored, since the
        // exception itself was caught there.
        s.gObjUtil().TratarError(platform::VbError(r.resultado.numero(), r.resultado.mensaje()), mb::OkOnly + mb::Critical,
                                 QStringLiteral("UltimoClienteProveedor"));
        return false;
    case Resultado::Estado::Fallo:
        s.msgBox(r.resultado.mensaje(), mb::OkOnly);
        return false;
    }
    return false;
}

// Gives the next code without reserving it: two calls with no insert between them return the same
// code. The result is empty if the last step fails.
QString UltimoClienteProveedor(Session& s, const QString& Titulo, bool EsProveedor)
{
    // These live outside the steps because each step is a separate lambda and a later one uses
    // what an earlier one left. If the first fails and is ignored, longitud stays 0 and ArmaCodigo
    // raises for a title that is not blank.
    QString resultado, mayor;
    int longitud = 0;
    platform::db::Recordset rs;
    const auto reportar = [&s](const platform::VbError& e, const QString& rutina) {
        return s.gObjUtil().TratarError(e, -1, rutina);
    };
    // Error trap: the helper library's error box; Retry runs the step again, Ignore goes on.
    platform::ErrorTrap(QStringLiteral("UltimoClienteProveedor"), platform::TrapStyle::Report, reportar)
        .run({
            [&] {
                ast::CargaDigitosNiveles(s);
                ast::CargaPosicionesNiveles(s);
                longitud = LongitudCodigo(s.configuracion().parte<ConfiguracionCuentas>());
            },
            [&] { s.gDB().AbrirRecordset(SentenciaMaximo(Titulo, EsProveedor), rs, nullptr, 0, 1); },
            [&] {
                // The recordset is still closed if the opening step failed and was ignored, so its
                // state is checked before Eof.
                if (rs.State() != 0 && !rs.Eof())
                    mayor = s.gObjUtil().SinNuloTexto(rs[QStringLiteral("CODIGO")].Value());
            },
            [&] { resultado = ArmaCodigo(Titulo, longitud, NumeroDeCodigo(mayor, Titulo) + 1); },
        });
    return resultado;
}

} // namespace AltaCuentas
