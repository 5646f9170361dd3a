// Card account from a card number.
#include "payment/rt_tarjetas.h"

#include "db/db_dll.h"
#include "payment/datos_tarjeta.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace Rt_Tarjetas {

namespace {

namespace mb = platform::ui::mb;

// Payment grid columns this part writes.
constexpr int ColCpte = 0;
constexpr int ColDescripcion = 1;
constexpr int ColSocio = 9;
constexpr int ColCupon = 10;
constexpr int ColAutorizacion = 12;
constexpr int ColObservaciones = 13;

// Used twice: a shorter text is not looked up at all, and a learned prefix is the first 7 digits
// of the number.
constexpr int LargoEmisor = 7;
// Blanks between description and code in a list item. EligeItem cuts at the same length, so both
// uses have to change together.
constexpr int BlancosItem = 100;

QString campo(platform::db::Recordset& rs, const QString& nombre)
{
    return rs.Fields(nombre).Value().toText().trimmed();
}

// Unexpected errors go to the library's error box: Retry runs the step again,
// Ignore goes on, anything else leaves the routine.
platform::ErrorTrap trampa(Session& s)
{
    return platform::ErrorTrap(QString(), platform::TrapStyle::Report,
                               [&s](const platform::VbError& e, const QString&) { return s.gObjUtil().TratarError(e); });
}

// The shop's client code: the learned prefixes belong to it.
// A terminal without the secondary database has no client code.
QString codigoCliente(Session& s)
{
    if (!s.gDBSecundaria().gOpenFlag)
        return {};
    return ModGlobal::CfgKQ(s, QStringLiteral("FTP_CODIGOCTA")).trimmed();
}

QString condicionCliente(const QString& cliente)
{
    // ISNULL makes rows with a null client match an empty client code, so a shop without a code
    // finds both kinds.
    return QStringLiteral("ISNULL(IDCLIENTE, '') = ") + DB_Dll::SQLValue(cliente);
}

} // namespace

// Reduces typed, swiped or masked text to its digits. "%B4500123^X" loses the "%" and then the
// "B", and stops at "^", giving "4500123"; "450012***99" stops at the first asterisk, giving
// "450012". Spaces and dashes between digits are skipped.
QString DigitosTarjeta(const QString& texto)
{
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('%')))
        t.remove(0, 1);
    if (t.startsWith(QLatin1Char('B'), Qt::CaseInsensitive))
        t.remove(0, 1);
    if (t.startsWith(QChar(0x00F1), Qt::CaseInsensitive))
        t.remove(0, 1);
    // The number ends at a track's field separator, or where a stored masked
    // number hides its middle digits.
    QString digitos;
    for (const QChar c : t) {
        if (c == QLatin1Char('&') || c == QLatin1Char('^') || c == QLatin1Char('=') || c == QLatin1Char('*'))
            break;
        // isDigit also accepts digits of other scripts; the range test keeps only 0 to 9.
        if (c.isDigit() && c.unicode() < 128)
            digitos += c;
    }
    return digitos;
}

// Works in two steps: the first finds the account by prefix, the second turns that account into
// its payment code. texto is also an output, as the number comes back masked. A text under 7
// characters leaves texto, emisor and codigo as the caller passed them, and the second step then
// works with that codigo.
void BuscaCuentaTarjeta(Session& s, QString& texto, QString& emisor, QString& codigo, QString& codigoOpcional)
{
    DB_Dll& db = s.gDB();
    trampa(s).run({
        [&] {
            if (texto.size() < LargoEmisor)
                return platform::Flow::Next;
            // The digits are taken before texto is overwritten, because the search and the prefix
            // need them unmasked.
            const QString digitos = DigitosTarjeta(texto);
            texto = ModMediosDePago::EnmascaraTarjeta(digitos);
            emisor = digitos.left(LargoEmisor);
            codigo.clear();
            if (digitos.isEmpty())
                return platform::Flow::Next;
            // Every stored prefix that begins the number is a candidate; the
            // longest wins, so a shortened number never falls on another
            // issuer's longer prefix. Among equals the shop's own row wins.
            QStringList prefijos;
            // A number starting 4500 yields '4', '45', '450', '4500' and so on, up to 20 digits,
            // so one query fetches the stored prefixes of every length.
            for (int n = 1; n <= std::min<int>(digitos.size(), 20); ++n)
                prefijos << DB_Dll::SQLValue(digitos.left(n));
            QString sql = QStringLiteral("SELECT IDCLIENTE, CUENTA, EMISOR FROM TA_TARJETAS WHERE LTRIM(RTRIM(EMISOR)) IN (")
                          + prefijos.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY id");
            const QString cliente = codigoCliente(s);
            platform::db::Recordset rs;
            db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            int mejorLargo = 0;
            bool mejorPropio = false;
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString cuenta = campo(rs, QStringLiteral("CUENTA"));
                // A row without an account cannot win, even with the longest prefix.
                if (cuenta.isEmpty())
                    continue;
                const int largo = campo(rs, QStringLiteral("EMISOR")).size();
                const bool propio = campo(rs, QStringLiteral("IDCLIENTE")) == cliente;
                // Say the rows are "4500" of another shop, "450012" of another shop and "450012"
                // of this one: the first wins with 4, the second with 6, and the third replaces it
                // as the shop's own. Further equal rows change nothing, so among them the lowest
                // id stays.
                if (largo > mejorLargo || (largo == mejorLargo && propio && !mejorPropio)) {
                    mejorLargo = largo;
                    mejorPropio = propio;
                    codigo = cuenta;
                }
            }
            db.CierraRecordset(rs);
            return platform::Flow::Next;
        },
        [&] {
            // With no account there is nothing to look up, so the payment code is emptied and the
            // routine ends.
            if (codigo.isEmpty()) {
                codigoOpcional.clear();
                return platform::Flow::Exit;
            }
            // An account missing from the chart gives no payment code, never a stale one.
            codigoOpcional.clear();
            QString sql = QStringLiteral("select * from ma_cuentas where codigo = ") + DB_Dll::SQLValue(codigo);
            platform::db::Recordset rs;
            db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            if (!rs.Eof())
                codigoOpcional = campo(rs, QStringLiteral("CodigoOpcional"));
            db.CierraRecordset(rs);
            return platform::Flow::Next;
        },
    });
}

// ---- frmTarjeta

EleccionTarjeta::EleccionTarjeta(Session& s) : s_(s) {}

// Prepares the choice before the window is shown: client code, list of cards, proposed code and
// its check. The client code is kept in cliente_ because Aceptar learns the prefix under it.
void EleccionTarjeta::Cargar()
{
    DB_Dll& db = s_.gDB();
    cliente_ = codigoCliente(s_);
    // The list: errors are passed over and the list stays as it was.
    try {
        QString sql = QStringLiteral(
            "SELECT CODIGOopcional,DESCRIPCION FROM MA_CUENTAS WHERE MEDIODEPAGO = 'TJ' ORDER BY DESCRIPCION");
        platform::db::Recordset rs;
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        // The old list is dropped only when the query brings rows, so an empty result keeps it
        // too.
        if (!rs.Eof()) {
            LstTarjetas.clear();
            codigosLista_.clear();
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString codigo = rs.Fields(QStringLiteral("CODIGOopcional")).Value().toText();
                LstTarjetas << campo(rs, QStringLiteral("DESCRIPCION")) + QString(BlancosItem, QLatin1Char(' ')) + codigo;
                // Filled in step with LstTarjetas: EligeItem uses one index for both lists.
                codigosLista_ << codigo.trimmed();
            }
        }
        db.CierraRecordset(rs);
    } catch (const platform::VbError&) {
    }
    // Has to come before the masking below, since it takes the prefix from the full number. It
    // masks longer texts itself but leaves one under 7 characters untouched.
    BuscaCuentaTarjeta(s_, codtarjeta, emisor_, cuenta_, CodigoOpcional);
    // What the cashier typed or swiped does not stay in the window in clear.
    codtarjeta = ModMediosDePago::EnmascaraTarjeta(codtarjeta);
    // Kept apart from the box, which the cashier may change, so that Aceptar can tell whether the
    // proposal was kept.
    propuesto_ = CodigoOpcional;
    TxtAux1 = CodigoOpcional;
    // An empty box is not a wrong code: the cashier has not chosen yet.
    if (!TxtAux1.trimmed().isEmpty())
        ValidaCodigo();
}

// True only when the code exists in the accounts; the description is then filled and the focus
// mark set. An empty box returns false without a message, an unknown code shows one and empties
// the box and description, and a database error returns false with the box as it was.
bool EleccionTarjeta::ValidaCodigo()
{
    focoEnAceptar = false;
    const QString codigo = TxtAux1.trimmed();
    if (codigo.isEmpty())
        return false;
    try {
        DB_Dll& db = s_.gDB();
        QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE LTRIM(RTRIM(CodigoOpcional)) = ")
                      + DB_Dll::SQLValue(codigo);
        platform::db::Recordset rs;
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        const bool hay = !rs.Eof();
        if (hay)
            LblDescAux = rs.Fields(QStringLiteral("Descripcion")).Value().toText();
        // The recordset is closed before the message below, so it is not held open while the box
        // waits for an answer.
        db.CierraRecordset(rs);
        if (hay) {
            focoEnAceptar = true;
            return true;
        }
        s_.msgBox(QStringLiteral("CODIGO INCORRECTO"), mb::Information, QStringLiteral("ATENCION"));
        TxtAux1.clear();
        LblDescAux.clear();
    } catch (const platform::VbError&) {
    }
    return false;
}

void EleccionTarjeta::EligeItem(int indice)
{
    // An index outside the list, such as -1 for no selection, leaves the box as it is.
    if (indice < 0 || indice >= LstTarjetas.size())
        return;
    // The whole payment code, however long: the list only shows descriptions.
    TxtAux1 = indice < codigosLista_.size() ? codigosLista_.at(indice) : LstTarjetas.at(indice).right(4);
    // "CREDITO" plus 100 blanks plus the code is cut to the word and 93 blanks, then trimmed to
    // "CREDITO". A description longer than 100 characters loses its end.
    LblDescAux = LstTarjetas.at(indice).left(BlancosItem).trimmed();
}

// Learns the prefix when it can and then accepts the code. Learning is a side task: if it fails,
// the cashier sees a message at most and the choice still stands.
void EleccionTarjeta::Aceptar()
{
    const QString codigo = TxtAux1.trimmed();
    const QString emisor = emisor_.trimmed();
    DB_Dll& db = s_.gDB();
    // Learning: a prefix is replaced whole or not at all, within this shop's
    // rows. No prefix (a text too short to be a card) or no account learns nothing.
    if (!emisor.isEmpty() && !codigo.isEmpty()) {
        // The same condition serves the SELECT and the DELETE, so the rows found are the ones
        // replaced.
        const QString donde = QStringLiteral(" WHERE LTRIM(RTRIM(EMISOR)) = ") + DB_Dll::SQLValue(emisor)
                              + QStringLiteral(" AND ") + condicionCliente(cliente_);
        bool existe = false;
        QString cuenta;
        try {
            QString sql = QStringLiteral("SELECT * FROM TA_TARJETAS") + donde;
            platform::db::Recordset rs;
            db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            existe = !rs.Eof();
            db.CierraRecordset(rs);
            // Translates the payment code in the box to the account code, which is what
            // TA_TARJETAS stores.
            cuenta = db.DatosTabla(QStringLiteral("ma_cuentas"), codigo, QStringLiteral("Codigo"),
                                   QStringLiteral("CodigoOpcional"))
                         .toText()
                         .trimmed();
        } catch (const platform::VbError&) {
            // An empty account switches the learning off below, so nothing is written after a
            // failed lookup.
            cuenta.clear();
        }
        // Nothing needs writing when the shop already has this very prefix and the proposal was
        // kept. If the proposal came from a shorter prefix, say "4500" for 4500123, existe is
        // false and the full prefix is stored for the shop.
        const bool igualPropuesto = existe && codigo.compare(propuesto_.trimmed(), Qt::CaseInsensitive) == 0;
        if (!igualPropuesto && !cuenta.isEmpty()) {
            auto& cn = db.gCnn;
            // Old entries would otherwise be counted as failures of the first statement.
            cn.errors().Clear();
            QString error;
            // Runs a statement only while none has failed and keeps the first error. A failed
            // INSERT therefore also skips the COMMIT, which leaves the DELETE to be rolled back.
            auto corre = [&](const QString& sql) {
                if (!error.isEmpty())
                    return;
                const auto r = cn.Execute(sql);
                if (!r.ok || cn.errors().Count() > 0)
                    error = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("error");
            };
            corre(QStringLiteral("BEGIN TRANSACTION"));
            if (existe)
                corre(QStringLiteral("DELETE FROM TA_TARJETAS") + donde);
            corre(QStringLiteral("insert into ta_tarjetas (idcliente,cuenta,emisor) values(") + DB_Dll::SQLValue(cliente_)
                  + QStringLiteral(", ") + DB_Dll::SQLValue(cuenta) + QStringLiteral(",") + DB_Dll::SQLValue(emisor)
                  + QStringLiteral(")"));
            corre(QStringLiteral("COMMIT TRANSACTION"));
            if (!error.isEmpty()) {
                cn.errors().Clear();
                // The transaction may not be open any more, or may never have begun, so the count
                // is asked before rolling back.
                if (cn.transactionCount() > 0)
                    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
                cn.errors().Clear();
                s_.msgBox(QStringLiteral("Error en gracion de tarjeta ") + error, mb::OkOnly);
            }
        }
    }
    CodigoOpcional = codigo;
    pAceptar = true;
}

void EleccionTarjeta::Cancelar() { pAceptar = false; }

// ---- the window hand-in

void InstalaVentanaTarjeta(Session& s, std::function<std::unique_ptr<VentanaTarjeta>()> crea)
{
    s.objeto<FabricaVentanaTarjeta>().crea = std::move(crea);
}

// Runs the whole choice and returns whether it was accepted. CodigoOpcional is written only then;
// on cancel, or with no window installed, the caller's value stays.
bool EligeTarjeta(Session& s, const QString& codtarjeta, QString& CodigoOpcional)
{
    // Declared before the window, so it is destroyed after it; the window works on this object by
    // reference.
    EleccionTarjeta e(s);
    e.codtarjeta = codtarjeta;
    e.pAceptar = false;
    e.Cargar();
    const auto& fabrica = s.objeto<FabricaVentanaTarjeta>();
    std::unique_ptr<VentanaTarjeta> ventana = fabrica.crea ? fabrica.crea() : nullptr;
    if (!ventana)
        return false;
    ventana->Muestra(e);
    if (e.pAceptar)
        CodigoOpcional = e.CodigoOpcional;
    return e.pAceptar;
}

// ---- the payment-code check and CmdCorrigeTJ

PasoTarjeta PasoNumeroTarjeta(Session& s, QString& codigo, QString& emisor)
{
    const QString texto = codigo.trimmed();
    // Length alone separates a card from a payment code: 10 characters are left alone as a code,
    // 11 go to the card lookup.
    if (texto.size() <= 10)
        return PasoTarjeta::NoEsTarjeta;
    // The lookup masks the text it is given, so it gets a copy; the choice window below still
    // needs the full number to find its prefix.
    QString copia = texto;
    QString cuenta;
    QString opcional;
    BuscaCuentaTarjeta(s, copia, emisor, cuenta, opcional);
    // Tests the payment code and not the account, so an account that has none also goes to the
    // choice window.
    if (!opcional.isEmpty()) {
        codigo = opcional;
        return PasoTarjeta::Encontrada;
    }
    QString elegido;
    if (EligeTarjeta(s, texto, elegido)) {
        codigo = elegido;
        return PasoTarjeta::Elegida;
    }
    // A cancelled choice empties the code, so the card number does not remain as one.
    codigo.clear();
    return PasoTarjeta::Rechazada;
}

// Chooses the card again for a row already in the grid, starting from the number in its SocioNro
// cell. That number may be masked, in which case only the digits before the first asterisk count.
bool CmdCorrigeTJ_Click(Session& s, platform::FlexGridModel& grilla, int fila, QString& TxtAux1, QString& LblDescAux)
{
    QString elegido;
    const bool acepto = EligeTarjeta(s, grilla.TextMatrix(fila, ColSocio), elegido);
    if (!acepto) {
        TxtAux1.clear();
        LblDescAux.clear();
        // With the code cell empty the row no longer counts as a payment, although its other cells
        // keep their content.
        grilla.setTextMatrix(fila, ColCpte, QString());
        grilla.setTextMatrix(fila, ColDescripcion, QString());
        return false;
    }
    // Separate steps let Ignore pass over one failure, such as the description lookup, and still
    // run the rest. The true returned afterwards means a card was chosen, not that each cell was
    // written.
    trampa(s).run({
        [&] {
            TxtAux1 = elegido;
            grilla.setTextMatrix(fila, ColCpte, TxtAux1);
        },
        [&] {
            LblDescAux = s.gDB()
                             .DatosTabla(QStringLiteral("MA_CUENTAS"), TxtAux1, QStringLiteral("DESCRIPCION"),
                                         QStringLiteral("CODIGOOPCIONAL"))
                             .toText();
            grilla.setTextMatrix(fila, ColDescripcion, LblDescAux);
        },
        [&] {
            // The card data the row already holds stay (a coupon, an
            // authorisation, the "@" surcharge its amount includes); only
            // empty ones get the placeholder.
            for (const int col : {ColSocio, ColCupon, ColAutorizacion, ColObservaciones})
                if (grilla.TextMatrix(fila, col).trimmed().isEmpty())
                    grilla.setTextMatrix(fila, col, QStringLiteral("1"));
        },
    });
    return true;
}

} // namespace Rt_Tarjetas
