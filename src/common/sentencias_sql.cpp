#include "common/sentencias_sql.h"

#include "common/formatos.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <QStringList>

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::Variant;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

void exigeCampos(const CamposSQL& campos, const char* rutina)
{
    if (campos.empty())
        platform::raiseError(platform::vberr::Subscript, QString::fromLatin1(rutina));
}

// The size of "(columns) VALUES (literals)", so a statement is built in one allocation.
qsizetype largoInsert(const CamposSQL& campos)
{
    qsizetype largo = 12 + 2 * static_cast<qsizetype>(campos.size());
    for (const auto& c : campos)
        largo += c.Campo.size() + c.Valor.size();
    return largo;
}

// Appends "(columns) VALUES (literals)": a voucher's batch holds a few hundred of them,
// each of some fifty pairs, so the text is sized once and the pieces copied into it.
void agregaColumnasYValores(QString& destino, const CamposSQL& campos)
{
    qsizetype largo = 12;
    for (const auto& c : campos)
        largo += c.Campo.size() + c.Valor.size() + 2;
    if (!campos.empty())
        largo -= 2;   // no comma before the first column nor before the first literal
    const qsizetype inicio = destino.size();
    destino.resize(inicio + largo);
    QChar* p = destino.data() + inicio;
    const auto copia = [&p](QStringView t) {
        std::copy(t.begin(), t.end(), p);
        p += t.size();
    };
    *p++ = u'(';
    bool primera = true;
    for (const auto& c : campos) {
        if (!primera)
            *p++ = u',';
        copia(c.Campo);
        primera = false;
    }
    copia(u") VALUES (");
    primera = true;
    for (const auto& c : campos) {
        if (!primera)
            *p++ = u',';
        copia(c.Valor);
        primera = false;
    }
    *p++ = u')';
    Q_ASSERT(p == destino.data() + destino.size());
}

// A whole number as a cell or a value carries it: an optional minus and 1 to 14
// digits, nothing else (no blanks, signs or separators). Fourteen digits, so
// the amount cannot overflow. canonico: written as Currency::toString writes
// it (no leading zero, no "-0").
struct Entero {
    bool es = false;
    bool canonico = false;
    std::int64_t valor = 0;
};

Entero leeEntero(QStringView t)
{
    // Read over the characters themselves: a line's cells are read a few dozen times each.
    Entero r;
    const char16_t* p = t.utf16();
    const char16_t* const fin = p + t.size();
    const bool negativo = p != fin && *p == u'-';
    if (negativo)
        ++p;
    const qsizetype largo = fin - p;
    if (largo == 0 || largo > 14)
        return r;
    std::int64_t v = 0;
    for (const char16_t* q = p; q != fin; ++q) {
        const unsigned cifra = unsigned(*q) - u'0';
        if (cifra > 9)
            return r;
        v = v * 10 + cifra;
    }
    r.es = true;
    r.valor = negativo ? -v : v;
    r.canonico = *p != u'0' || (largo == 1 && !negativo);
    return r;
}

// A value the caller writes without quotes: a plain number, or a literal the
// caller already quoted, goes in as it is; anything else is quoted, so that no
// value can change the statement.
QString literalSinComillas(const QString& valor)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?\\s*$"));
    static const QRegularExpression citado(QStringLiteral("^\\s*'([^']|'')*'\\s*$"));
    if (numero.match(valor).hasMatch() || citado.match(valor).hasMatch())
        return valor;
    return DB_Dll::SQLValue(Variant(valor), QStringLiteral("'"));
}

} // namespace

void AgregaCampo(CamposSQL& Campos, const QString& Campo, const QString& Valor, const QString& Tipo,
                 bool NuevaLista)
{
    // No error trap: a value the literal refuses reaches the caller's trap.
    if (NuevaLista)
        Campos.assign(1, CampoSQL{});
    else
        Campos.emplace_back();
    CampoSQL& nuevo = Campos.back();
    nuevo.Campo = Campo;
    if (vb::sameText(Valor, QStringLiteral("NULL"))) {
        nuevo.Valor = QStringLiteral("Null");
        return;
    }
    // A whole number already in its literal form is the literal: the lines of a voucher
    // carry mostly such quantities and amounts.
    if (Tipo == QLatin1String("@") && leeEntero(Valor).canonico) {
        nuevo.Valor = Valor;
        return;
    }
    // An empty cell is the amount 0, as SQLValue reads a blank text.
    if (Tipo == QLatin1String("@") && Valor.isEmpty()) {
        nuevo.Valor = QStringLiteral("0");
        return;
    }
    // Any other number SQLValue reads as the amount it is and writes by its toString.
    if (Tipo == QLatin1String("@"))
        if (const std::optional<platform::Currency> importe = platform::number::parseCurrency(Valor)) {
            nuevo.Valor = LiteralImporte(*importe);
            return;
        }
    nuevo.Valor = DB_Dll::SQLValue(Variant(Valor), Tipo);
}

namespace {

// Room for n more characters at the end of t, its size grown by n: where to write them.
// The room grows by doubling, so that a text appended to piece by piece is copied a few
// times in all, not once a piece.
QChar* alFinal(QString& t, qsizetype n)
{
    const qsizetype antes = t.size();
    if (t.capacity() < antes + n)
        t.reserve(std::max<qsizetype>(2 * t.capacity(), antes + n + 64));
    t.resize(antes + n);
    return t.data() + antes;
}

// Whether a text is NULL in any letter case, as vb::sameText compares it: the
// comparison folds each character, so only a text of four can be the word.
bool esNull(QStringView t)
{
    return t.size() == 4 && t.compare(u"NULL", Qt::CaseInsensitive) == 0;
}

// The literals, each written where reserva(n) gives room for its n characters.
template <class Reserva>
void escribeTexto(Reserva&& reserva, QStringView valor)
{
    qsizetype apostrofes = 0;
    for (const QChar c : valor)
        apostrofes += c == u'\'';
    QChar* p = reserva(valor.size() + apostrofes + 2);
    *p++ = u'\'';
    if (apostrofes == 0) {
        p = std::copy(valor.begin(), valor.end(), p);
    } else {
        for (const QChar c : valor) {
            *p++ = c;
            if (c == u'\'')
                *p++ = c;
        }
    }
    *p = u'\'';
}

// Whether a text is already the key form of its code for the width, as the grid keeps most
// codes: blanks, then digits up to the width's last character. Trimmed, it is those digits,
// which right-aligned in the width with blanks give the text back.
bool enFormaDeClave(QStringView texto, int ancho)
{
    if (ancho <= 0 || texto.size() != ancho)
        return false;
    const char16_t* p = texto.utf16();
    const char16_t* const fin = p + ancho;
    while (p != fin && *p == u' ')
        ++p;
    if (p == fin)
        return false;
    for (; p != fin; ++p)
        if (unsigned(*p) - u'0' > 9)
            return false;
    return true;
}

// A text in its key form (enFormaDeClave) quoted: blanks and digits, no apostrophe to double.
template <class Reserva>
void escribeFormaDeClave(Reserva&& reserva, QStringView texto)
{
    QChar* p = reserva(texto.size() + 2);
    *p++ = u'\'';
    p = std::copy(texto.begin(), texto.end(), p);
    *p = u'\'';
}

template <class Reserva>
void escribeClave(Reserva&& reserva, QStringView texto, int ancho)
{
    if (enFormaDeClave(texto, ancho)) {
        escribeFormaDeClave(reserva, texto);
        return;
    }
    // CorvPrint2::Utiles::FormatoCodigo of the trimmed text: a code of digits only is
    // right-aligned in its width, any other stays as it is.
    const QStringView t = texto.isEmpty() || (!texto.front().isSpace() && !texto.back().isSpace())
                              ? texto
                              : texto.trimmed();
    bool digitos = !t.isEmpty();
    for (const QChar ch : t)
        digitos = digitos && ch >= u'0' && ch <= u'9';
    if (!digitos) {
        escribeTexto(reserva, t);
        return;
    }
    const qsizetype blancos = std::max<qsizetype>(0, ancho - t.size());
    QChar* p = reserva(blancos + t.size() + 2);
    *p++ = u'\'';
    p = std::fill_n(p, blancos, QChar(u' '));
    p = std::copy(t.begin(), t.end(), p);
    *p = u'\'';
}

template <class Reserva>
void escribeImporte(Reserva&& reserva, platform::Currency valor)
{
    // Currency::toString's characters, written into the row without a text of their own.
    char16_t buf[platform::Currency::kTextChars];
    const int n = valor.toChars(buf);
    std::copy(buf, buf + n, reinterpret_cast<char16_t*>(reserva(n)));
}

} // namespace

void AgregaTextoSQL(QString& Destino, QStringView Valor)
{
    escribeTexto([&Destino](qsizetype n) { return alFinal(Destino, n); }, Valor);
}

void AgregaClaveSQL(QString& Destino, QStringView Texto, int Ancho)
{
    escribeClave([&Destino](qsizetype n) { return alFinal(Destino, n); }, Texto, Ancho);
}

void AgregaImporteSQL(QString& Destino, platform::Currency Valor)
{
    escribeImporte([&Destino](qsizetype n) { return alFinal(Destino, n); }, Valor);
}

void FilaSQL::Tramo::Crece(qsizetype minimo)
{
    // The storage is used as room only: its size is the room, n what the row has written.
    const auto tamano = static_cast<qsizetype>(texto.size());
    texto.resize(static_cast<std::size_t>(std::max<qsizetype>(2 * tamano, minimo + 256)));
}

void FilaSQL::Nueva()
{
    columnas_.n = 0;
    valores_.n = 0;
    n_ = 0;
}

void FilaSQL::Literal(QStringView Campo, QStringView Valor)
{
    Columna(Campo);
    std::copy(Valor.begin(), Valor.end(), valores_.Reserva(Valor.size()));
}

void FilaSQL::Texto(QStringView Campo, QStringView Valor)
{
    Columna(Campo);
    escribeTexto([this](qsizetype k) { return valores_.Reserva(k); }, Valor);
}

void FilaSQL::Importe(QStringView Campo, platform::Currency Valor)
{
    Columna(Campo);
    escribeImporte([this](qsizetype k) { return valores_.Reserva(k); }, Valor);
}

void FilaSQL::Clave(QStringView Campo, QStringView Texto, int Ancho)
{
    Columna(Campo);
    escribeClave([this](qsizetype k) { return valores_.Reserva(k); }, Texto, Ancho);
}

void FilaSQL::AgregaClave(QStringView Campo, QStringView Texto, int Ancho)
{
    // A code the line keeps in its key form already (digits) is no word: written as it is.
    if (enFormaDeClave(Texto, Ancho)) {
        Columna(Campo);
        escribeFormaDeClave([this](qsizetype k) { return valores_.Reserva(k); }, Texto);
        return;
    }
    // Only a code of other than digits is its own key form, and only such a one can be the word.
    const QStringView t = Texto.trimmed();
    if (esNull(t))
        Literal(Campo, u"Null");
    else
        Clave(Campo, t, Ancho);
}

void FilaSQL::Agrega(QStringView Campo, const QString& Valor, const QString& Tipo)
{
    // AgregaCampo's literal; the rare kinds are written by SQLValue itself, before the
    // column is added, so that a value it refuses leaves the row as it was.
    if (Tipo == QLatin1String("'")) {
        AgregaTexto(Campo, Valor);
    } else if (Tipo == QLatin1String("@")) {
        AgregaNumero(Campo, Valor);
    } else if (vb::sameText(Valor, QStringLiteral("NULL"))) {
        Literal(Campo, u"Null");
    } else {
        const QString literal = DB_Dll::SQLValue(Variant(Valor), Tipo);
        Literal(Campo, literal);
    }
}

void FilaSQL::AgregaTexto(QStringView Campo, QStringView Valor)
{
    if (esNull(Valor))
        Literal(Campo, u"Null");
    else
        Texto(Campo, Valor);
}

void FilaSQL::AgregaNumero(QStringView Campo, const QString& Valor)
{
    if (esNull(Valor)) {
        Literal(Campo, u"Null");
    } else if (leeEntero(Valor).canonico) {
        Literal(Campo, Valor);
    } else if (Valor.isEmpty()) {
        // An empty cell is the amount 0, as SQLValue reads a blank text.
        Literal(Campo, u"0");
    } else if (const std::optional<platform::Currency> importe = platform::number::parseCurrency(Valor)) {
        // The amount SQLValue reads, written as it writes it (toString), without its texts.
        Importe(Campo, *importe);
    } else {
        const QString literal = DB_Dll::SQLValue(Variant(Valor), QStringLiteral("@"));
        Literal(Campo, literal);
    }
}

void FilaSQL::ArmaInsert(QString& Sentencia, QStringView Cabeza) const
{
    if (n_ == 0)
        platform::raiseError(platform::vberr::Subscript, QStringLiteral("ArmaInsert"));
    // The room of a batch the row is appended to grows by doubling (alFinal), not by the row.
    const auto copia = [](QStringView t, QChar* p) { return std::copy(t.begin(), t.end(), p); };
    QChar* p = alFinal(Sentencia, Cabeza.size() + Largo());
    p = copia(Cabeza, p);
    *p++ = u'(';
    p = copia(columnas_.Escrito(), p);
    p = copia(u") VALUES (", p);
    p = copia(valores_.Escrito(), p);
    *p = u')';
}

void FilaSQL::ArmaSentenciaInsert(std::vector<QString>& Lote, QStringView Tabla) const
{
    if (n_ == 0)
        platform::raiseError(platform::vberr::Subscript, QStringLiteral("ArmaSentenciaSQL"));
    QString sentencia;
    sentencia.reserve(13 + Tabla.size() + Largo());
    sentencia += QLatin1StringView("INSERT INTO ");
    sentencia += Tabla;
    sentencia += u' ';
    ArmaInsert(sentencia);
    Lote.push_back(std::move(sentencia));
    Lote.emplace_back();
}

platform::Currency ImporteCelda(const CorvPrint2::Utiles& Utiles, const QString& Texto)
{
    if (Texto.isEmpty())
        return platform::Currency();
    const Entero e = leeEntero(Texto);
    if (e.es)
        return platform::Currency::fromRaw(e.valor * platform::Currency::Scale);
    return Utiles.ValorMoneda(Texto);
}

QString LiteralImporte(platform::Currency Valor)
{
    // SQLValue writes a currency value through its own toString: the same characters, made
    // into the text without a conversion from Latin-1.
    char16_t buf[platform::Currency::kTextChars];
    const int n = Valor.toChars(buf);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

void ArmaSentenciaSQL(CamposSQL& Campos, std::vector<QString>& Lote, const QString& Tabla, bool Actualiza,
                      QString& Condicion, bool Mantener)
{
    // No error trap: an empty list reaches the caller's trap.
    exigeCampos(Campos, "ArmaSentenciaSQL");
    QString sentencia;
    if (!Actualiza) {
        sentencia.reserve(13 + Tabla.size() + largoInsert(Campos));
        sentencia += QLatin1String("INSERT INTO ");
        sentencia += Tabla;
        sentencia += u' ';
        agregaColumnasYValores(sentencia, Campos);
    } else {
        if (!Condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            Condicion = QStringLiteral(" WHERE ") + Condicion;
        qsizetype largo = 13 + Tabla.size() + Condicion.size();
        for (const auto& c : Campos)
            largo += c.Campo.size() + c.Valor.size() + 4;
        sentencia.reserve(largo);
        sentencia += QLatin1String("UPDATE ");
        sentencia += Tabla;
        sentencia += QLatin1String(" SET ");
        bool primera = true;
        for (const auto& c : Campos) {
            if (!primera)
                sentencia += u',';
            sentencia += c.Campo;
            sentencia += QLatin1String(" = ");
            sentencia += c.Valor;
            primera = false;
        }
        sentencia += u' ';
        sentencia += Condicion;
    }
    Lote.push_back(std::move(sentencia));
    Lote.emplace_back();
    if (!Mantener)
        Campos.assign(1, CampoSQL{});
}

void ArmaSentenciaSQL(CamposSQL& Campos, std::vector<QString>& Lote, const QString& Tabla, bool Actualiza,
                      const QString& Condicion, bool Mantener)
{
    QString condicion = Condicion;
    ArmaSentenciaSQL(Campos, Lote, Tabla, Actualiza, condicion, Mantener);
}

void ArmaInsert(QString& Sentencia, CamposSQL& Campos, bool Limpia)
{
    // No error trap: an empty list reaches the caller's trap.
    exigeCampos(Campos, "ArmaInsert");
    Sentencia.reserve(Sentencia.size() + largoInsert(Campos));
    agregaColumnasYValores(Sentencia, Campos);
    if (Limpia)
        Campos.clear();
}

void ValorCampoSQL(CamposSQL& Campos, platform::db::Recordset& Lrcs, QString& Campo, QString& Valor,
                   bool NuevaLista)
{
    // No error trap: a column missing from the recordset reaches the caller's trap.
    Campo.remove(u'[').remove(u']');
    const platform::db::Field& campo = Lrcs.Fields(Campo);
    const int tipo = campo.Type();
    QString clase = QStringLiteral("'");
    if (!DB_Dll::ADOText(tipo)) {
        if (DB_Dll::ADONumeric(tipo)) {
            clase = QStringLiteral("@");
        } else if (DB_Dll::ADOBoolean(tipo)) {
            Valor = ValorLogico(Valor, true) ? QStringLiteral("1") : QStringLiteral("0");
        } else if (DB_Dll::ADOCurrency(tipo)) {
            clase = QStringLiteral("@");
        } else if (DB_Dll::adodate(tipo)) {
            if (!platform::dates::toDateTime(Valor))
                Valor = QStringLiteral("Null");
        }
    } else {
        const int tamano = campo.DefinedSize();
        if (vb::Trim(Valor).isEmpty())
            Valor = QStringLiteral("Null");
        else if (tamano < 30)
            Valor = CorvPrint2::Utiles().FormatoCodigo(Valor, tamano);
        else
            Valor = vb::Trim(Valor);
    }
    AgregaCampo(Campos, Campo, Valor, clase, NuevaLista);
}

bool BuscaRegistro(Session& Sesion, const QString& Tabla, const QString& Valor, const QString& Campo, platform::db::Recordset* Lrcs,
                   int Tipodato, const QString& Condicion, bool SoloLectura)
{
    bool encontrado = false;
    QString sql;
    DB_Dll* gDB = nullptr;
    platform::db::Recordset propio;

    const auto reportar = [&Sesion](const platform::VbError& e, const QString&) {
        auto& dialogos = Sesion.services.dialogs;
        return dialogos ? dialogos->msgBox(e.Description(), mb::AbortRetryIgnore + mb::Critical,
                                           QStringLiteral("Aviso al Operador"))
                        : 0;
    };
    // Error trap: the description is shown with Abort, Retry and Ignore; Retry runs the step
    // again, Ignore goes on, Abort leaves with the result as it stands.
    ErrorTrap(QStringLiteral("BuscaRegistro"), TrapStyle::Report, reportar)
        .run({
            [&] { gDB = &Sesion.gDB(); },
            [&] {
                const QString cabeza = QStringLiteral("SELECT * FROM ") + Tabla;
                if (!Condicion.isEmpty()) {
                    sql = cabeza + QStringLiteral(" with(nolock)  ")
                          + (Condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                               : QStringLiteral(" WHERE "))
                          + Condicion;
                    return;
                }
                const QString donde = QStringLiteral("  with(nolock)  WHERE ");
                switch (Tipodato) {
                case 8:
                    sql = cabeza + donde + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='")
                          + DB_Dll::SQLTexto(Valor) + QStringLiteral("'");
                    break;
                case 7:
                    sql = cabeza + donde + Campo + QStringLiteral(" = ") + literalSinComillas(vb::Trim(Valor))
                          + QStringLiteral(" ");
                    break;
                case 3:
                case 4:
                case 5:
                    sql = cabeza + donde + Campo + QStringLiteral(" = ")
                          + vb::Trim(Variant(vb::Val(Valor)).toString());
                    break;
                default:
                    sql = cabeza + donde + Campo + QStringLiteral(" = ") + literalSinComillas(Valor);
                }
            },
            [&] { sql = gDB->SS_TSinonimos(sql); },
            [&] {
                if (Lrcs) {
                    if (Lrcs->State() != ado::adStateClosed)
                        Lrcs->Close();
                    if (SoloLectura)
                        Lrcs->Open(sql, gDB->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                    else
                        Lrcs->Open(sql, gDB->gCnn, Lrcs->CursorType(), Lrcs->LockType());
                    encontrado = !Lrcs->Bof();
                } else {
                    propio.Open(sql, gDB->gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
                    encontrado = !propio.Bof();
                    propio.Close();
                }
            },
        });
    return encontrado;
}

QString ArmaCondicion(const QString& Columna, const QString& Operador, const std::vector<QString>& Valores,
                      const QString& Union, const QString& Comilla, const Variant& IncluyeNulos, bool SaltaBlancos)
{
    // Never fails: whatever goes wrong gives the condition that holds for every row.
    try {
        if (Valores.empty())
            return QStringLiteral("1=1");
        const bool nulos = IncluyeNulos.toBool();
        // Between apostrophes a value stays one literal.
        const auto valor = [&](const QString& v) {
            return Comilla == QLatin1String("'") ? DB_Dll::SQLTexto(v) : v;
        };
        QString r = Columna + Operador + Comilla + valor(Valores[0]) + Comilla;
        for (std::size_t i = 1; i < Valores.size(); ++i) {
            if (SaltaBlancos && vb::Trim(Valores[i]).isEmpty())
                continue;
            r += Union + Columna + Operador + Comilla + valor(Valores[i]) + Comilla;
        }
        if (nulos)
            r += Union + Columna + QStringLiteral(" is null ");
        return r;
    } catch (const std::exception&) {
        return QStringLiteral("1=1");
    }
}

QString AdaptaSQLOracle(Session& Sesion, const QString& Sentencia)
{
    // No error trap: a failure reaches the caller's trap.
    if (!Sesion.gDB().gConnString.contains(QLatin1String("oracle"), Qt::CaseInsensitive))
        return Sentencia;
    if (CorvPrint2::Utiles().CantidadPalabras(Sentencia) < 2)
        return vb::sameText(Sentencia, QStringLiteral("LEN")) ? QStringLiteral("LENGTH") : Sentencia;
    if (!Sentencia.contains(QLatin1String("top "), Qt::CaseInsensitive))
        return Sentencia;
    const int p = vb::InStr(1, Sentencia, QStringLiteral("top"), vb::Compare::Text);
    const QString cabeza = vb::Left(Sentencia, p - 1);
    const QString resto = vb::Mid(Sentencia, p + 3);
    const int asterisco = vb::InStr(resto, QStringLiteral("*"));
    const QString n = vb::Left(resto, asterisco - 1);
    const QString cola = vb::Mid(resto, asterisco + 1);
    return cabeza + QStringLiteral(" * ") + cola + QStringLiteral(" WHERE ROWNUM <= ") + n;
}

int BuscaEnArreglo(const std::vector<QString>& Arreglo, const QString& Buscado, int Inicio)
{
    if (Inicio < 0)
        platform::raiseError(platform::vberr::Subscript, QStringLiteral("BuscaEnArreglo"));
    for (std::size_t i = static_cast<std::size_t>(Inicio); i < Arreglo.size(); ++i)
        if (vb::sameText(Arreglo[i], Buscado))
            return static_cast<int>(i);
    return -1;
}

bool TieneApostrofe(const QString& Texto) { return Texto.contains(u'\''); }

bool EsNumeroDeFila(const QString& Texto)
{
    const QString t = Texto.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return false;
    return std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

namespace {

bool esClaveSimple(QStringView t)
{
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u' '))
            return false;
    }
    return true;
}

// Two simple keys are the same key for the database when only letter case and trailing
// blanks set them apart, as in its comparisons of key columns; both keys are simple ones
// (esClaveSimple), of ASCII letters, digits and blanks, so their ASCII lower-case forms
// without those blanks compare them: the key's form, one text for all the keys the
// database takes as that one.
QString formaDeClave(QStringView t)
{
    while (t.endsWith(u' '))
        t.chop(1);
    QString forma(t.size(), Qt::Uninitialized);
    QChar* p = forma.data();
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        *p++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    }
    return forma;
}

} // namespace

QString ListaDeLiterales(const QStringList& Textos)
{
    // Each text quoted with its apostrophes doubled (DB_Dll::SQLTexto), written in place.
    qsizetype largo = 0;
    for (const QString& t : Textos)
        largo += t.size() + 3;
    QString lista;
    lista.reserve(largo);
    for (const QString& t : Textos) {
        if (!lista.isEmpty())
            lista += QLatin1Char(',');
        AgregaTextoSQL(lista, t);
    }
    return lista;
}

bool LeePorClaves(DB_Dll& Db, const QString& Tabla, const QString& Columna, const QStringList& Claves,
                  const std::function<void(qsizetype Indice, platform::db::Recordset& Fila)>& Fila,
                  const QString& Columnas)
{
    platform::db::Connection& cnn = Db.gCnn;
    if (Claves.isEmpty() || cnn.errors().Count() > 0 || DB_Dll::nombraOracle(cnn.ConnectionString()))
        return false;
    // Each key by its common form: two keys the database takes as one refuse the read, and a
    // row's key finds the one it answers without comparing it with every key.
    QHash<QString, qsizetype> indices;
    indices.reserve(Claves.size());
    for (qsizetype i = 0; i < Claves.size(); ++i) {
        if (!esClaveSimple(Claves[i]))
            return false;
        QString forma = formaDeClave(Claves[i]);
        if (indices.contains(forma))
            return false;
        indices.insert(std::move(forma), i);
    }
    QString sql = QStringLiteral("SELECT ") + Columnas + QStringLiteral(" FROM ") + Tabla
                  + QStringLiteral(" with(nolock)  WHERE ") + Columna + QStringLiteral(" IN (") + ListaDeLiterales(Claves)
                  + u')';
    sql = Db.SS_TSinonimos(sql);

    platform::db::Recordset rs;
    bool sana = true;
    try {
        rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        for (; sana && !rs.Eof(); rs.MoveNext()) {
            const QString clave = rs.Fields(Columna).Value().toText();
            qsizetype indice = -1;
            if (esClaveSimple(clave))
                indice = indices.value(formaDeClave(clave), -1);
            // A row that answers none of the keys means the database compares otherwise.
            sana = indice >= 0;
            if (sana)
                Fila(indice, rs);
        }
    } catch (const std::exception&) {
        sana = false;
    }
    if (rs.State() != ado::adStateClosed) {
        try {
            rs.Close();
        } catch (const std::exception&) {
            sana = false;
        }
    }
    if (!sana || cnn.errors().Count() > 0) {
        cnn.errors().Clear();
        return false;
    }
    return true;
}

} // namespace ModGlobal
