/*
 * Turns a description into its code in one of several tables, reusing the stored code when there
 * is one and inserting a new row when there is not. ElCodigo cleans the text and picks the routine
 * by the kind's name. The three storing routines share one cycle: look the description up, compute
 * the next code from the current maximum, insert, and start over with a fresh lookup if the key
 * was taken meanwhile. No lock or transaction is held between reading the maximum and inserting,
 * so the table's key is what keeps codes unique.
 */
#include "articles/codigos_maestros.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"

#include <optional>

namespace CodigosMaestros {

namespace {

namespace vbcod = platform::vb;
namespace adocod = platform::db::ado;

// What an insert of a new code came to.
enum class InsercionCodigo { Hecha, Ocupada, Rechazada };

// The native number SQL Server gives a duplicate key.
constexpr int claveDuplicadaCodigo = 2627;

void avisaCodigo(const Opciones& o, const QString& texto)
{
    if (o.avisa)
        o.avisa(texto);
}

// The one value of "… AS Maximo" of the statement: nothing when no row came
// (or the statement failed), Null when no code matched.
std::optional<platform::Variant> maximoCodigo(DB_Dll& db, QString sql)
{
    platform::db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, adocod::adOpenForwardOnly, adocod::adLockReadOnly, -1, true);
    // The state is tested first: a closed recordset has no position or field to read.
    if (rs.State() == adocod::adStateClosed || rs.Bof() || rs.Eof())
        return std::nullopt;
    return rs.Fields(QStringLiteral("Maximo")).Value();
}

InsercionCodigo insertaCodigo(DB_Dll& db, QString sql, const Opciones& o)
{
    if (o.antesDeInsertar)
        o.antesDeInsertar();
    // Errors left by an earlier statement would be counted against this insert, which is judged by
    // this collection alone.
    db.gCnn.errors().Clear();
    db.EjecutaConsultaSQL(sql);
    const platform::db::Errors& errores = db.gCnn.errors();
    if (errores.Count() == 0)
        return InsercionCodigo::Hecha;
    // Items count from 0 and the first error decides. A taken key is reported silently so the
    // caller can try again; any other error is shown and ends the attempt.
    if (errores.Item(0).NativeError == claveDuplicadaCodigo)
        return InsercionCodigo::Ocupada;
    avisaCodigo(o, errores.Item(0).Description);
    return InsercionCodigo::Rechazada;
}

// One probe of the first-character scan: the next code of the range that
// begins with `c`, or empty when the range gives none.
QString sondeaPrimerCaracter(DB_Dll& db, const QString& tabla, const QString& columna, QChar c)
{
    const std::optional<platform::Variant> m = maximoCodigo(
        db, QStringLiteral("SELECT MAX(") + columna + QStringLiteral(") AS Maximo From ") + tabla
                + QStringLiteral(" WHERE (SUBSTRING(") + columna + QStringLiteral(", 1, 1) = ")
                + DB_Dll::SQLValue(QString(c)) + QStringLiteral(") "));
    if (!m)
        return {};
    QString codigo;
    const bool blanco = c == u' ';
    const bool digito = c.isDigit();
    // MAX over no rows gives Null. Digit 3 then starts at 3000 and letter B at B1, which
    // reescribeCodigo later makes B001. The blank range is continued when it has codes but not
    // started.
    if (m->isNullOrEmpty()) {
        if (blanco)
            return {};
        codigo = digito ? QString(c) + QStringLiteral("000") : QString(c) + u'1';
    } else {
        const QString maximo = m->toText();
        const auto siguiente = [](const QString& t) {
            return QString::number(static_cast<qint64>(vbcod::Val(vbcod::Trim(t))) + 1);
        };
        // Traced: maximum "  12" gives " 13", "1005" gives "1006", and "A012" gives "A13". The
        // letter is cut off before the conversion because Val stops at the first character that is
        // no number and would read "A012" as 0.
        if (blanco)
            codigo = QStringLiteral(" ") + siguiente(maximo);
        else if (digito)
            codigo = siguiente(maximo);
        else
            codigo = QString(c) + siguiente(maximo.mid(1));
    }
    // Five characters mean the range has run out: " 999" leads to " 1000", "9999" to "10000",
    // "A999" to "A1000".
    return codigo.size() > 4 ? QString() : codigo;
}

// The code's first character and the leading number of the rest in three digits.
QString reescribeCodigo(const QString& codigo)
{
    // "A13" becomes "A013", " 13" becomes " 013", and "1006" is rebuilt unchanged from "1" and 6.
    const qint64 n = static_cast<qint64>(vbcod::Val(codigo.mid(1)));
    return codigo.left(1) + QString::number(n).rightJustified(3, u'0');
}

// The next free four-character code of the table; empty when every range is full.
QString barridoPrimerCaracter(DB_Dll& db, const QString& tabla, const QString& columna)
{
    // The ranges are tried in a fixed order: blank, 1 to 9, A to Z, a to z. `ultimo` remembers
    // which range the code in hand was probed for, so it must change together with `codigo`.
    QString codigo = sondeaPrimerCaracter(db, tabla, columna, u' ');
    QChar ultimo = u' ';
    for (char d = '1'; d <= '9'; ++d) {
        // A code is accepted when it still begins with its own range's character. With 1999
        // stored, range 1 gives 2000; that is no code of range 1, so range 2 is probed and may
        // answer 2000 or, if it holds 2040, 2041.
        if (!codigo.isEmpty() && codigo.at(0) == ultimo)
            break;
        // A code of another range (the maximum of 1 gave 2000) is made again by its own probe.
        ultimo = QChar::fromLatin1(d);
        codigo = sondeaPrimerCaracter(db, tabla, columna, ultimo);
    }
    for (const char inicio : {'A', 'a'}) {
        // A code already found above skips this loop and goes straight to the rewriting, so blank
        // and digit codes get their three digits here too.
        for (char l = inicio; l < inicio + 26 && codigo.isEmpty(); ++l)
            codigo = sondeaPrimerCaracter(db, tabla, columna, QChar::fromLatin1(l));
        if (!codigo.isEmpty())
            return reescribeCodigo(codigo);
    }
    return {};
}

// One table whose codes come from the first-character scan, with the column name as each of its
// three statements spells it.
struct TablaDeCodigos {
    const char* clase;
    const char* columnaLeida;
    const char* columnaMaximo;
    const char* columnaInsert;
    // Whether the scanned code passes through FormatoCodigo with width 4 before it is inserted and
    // returned.
    bool formatea;
};

// ElCodigo compares these names without regard to case, but the statements use the caller's
// spelling of the table.
const TablaDeCodigos tablasDeCodigos[] = {
    {"v_ta_tipoarticulo", "idTipo", "IdTipo", "idtipo", false},
    {"v_ta_rubros", "idRubro", "IdRubro", "idrubro", true},
    {"v_ta_Unidad", "IdUnidad", "IdUnidad", "idUnidad", true},
};

QString codigoDeTabla(DB_Dll& db, const QString& tabla, const TablaDeCodigos& t, const QString& descripcion,
                      const Opciones& o)
{
    const CorvPrint2::Utiles u;
    // `intentos` counts the repetitions, so the default 5 allows six passes in all.
    for (int intento = 0; intento <= o.intentos; ++intento) {
        platform::db::Recordset rs;
        // Looked up again on each pass: if the other till stored this very description, its code
        // is returned and no second row is made.
        if (db.ExisteEnTablaST(tabla, descripcion, QStringLiteral("descripcion"), &rs, 8, QString(), true))
            return rs.Fields(QString::fromLatin1(t.columnaLeida)).Value().toText();
        QString codigo = barridoPrimerCaracter(db, tabla, QString::fromLatin1(t.columnaMaximo));
        if (codigo.isEmpty()) {
            avisaCodigo(o, QStringLiteral("No hay codigos libres en ") + tabla);
            return {};
        }
        if (t.formatea)
            codigo = u.FormatoCodigo(codigo, 4);
        const InsercionCodigo r = insertaCodigo(
            db,
            QStringLiteral("insert into ") + tabla + u'(' + QString::fromLatin1(t.columnaInsert)
                + QStringLiteral(",descripcion) values(") + DB_Dll::SQLValue(codigo) + u',' + DB_Dll::SQLValue(descripcion)
                + u')',
            o);
        // A taken code matches neither test and falls through to the next pass, where the scan
        // sees the new maximum.
        if (r == InsercionCodigo::Hecha)
            return codigo;
        if (r == InsercionCodigo::Rechazada)
            return {};
    }
    avisaCodigo(o, QStringLiteral("No hay codigos libres en ") + tabla);
    return {};
}

QString codigoDeFamilia(DB_Dll& db, const QString& tabla, QString& Descripcion, const Opciones& o)
{
    // Walks the path from the top level down, finding or creating each level under the code of the
    // one before. Levels made before a later one fails stay in the table.
    const QStringList niveles = Descripcion.split(QChar(255));
    QString codigo;
    QString padre;
    for (qsizetype n = 1; n <= niveles.size(); ++n) {
        // Level n has codes of 2n characters: "03" at the first level, "0308" at the second.
        const int k = static_cast<int>(2 * n);
        const QString texto = vbcod::Trim(niveles.at(n - 1));
        Descripcion = texto;
        // An empty level adds nothing: `codigo` and `padre` keep the values of the level above.
        if (texto.isEmpty())
            continue;
        // The length keeps the search on one level; without it the maximum could come from a
        // grandchild, whose code begins with the same digits.
        const QString deNivel = QStringLiteral("LEN(LTRIM(RTRIM(Idfamilia))) = ") + QString::number(k);
        // A level is its parent's child: a namesake under another parent is another family.
        const QString bajoPadre = padre.isEmpty() ? QString()
                                                  : QStringLiteral(" and substring(idfamilia,1,")
                                                        + QString::number(padre.size()) + QStringLiteral(") = ")
                                                        + DB_Dll::SQLValue(padre);
        bool hecho = false;
        for (int intento = 0; intento <= o.intentos && !hecho; ++intento) {
            platform::db::Recordset rs;
            if (db.ExisteEnTablaST(tabla, texto, QStringLiteral("descripcion"), &rs, 8,
                                   QStringLiteral(" where Descripcion = ") + DB_Dll::SQLValue(texto) + QStringLiteral(" and ")
                                       + deNivel + bajoPadre,
                                   true)) {
                codigo = padre = vbcod::Trim(rs.Fields(QStringLiteral("IdFamilia")).Value().toText());
                hecho = true;
                break;
            }
            const std::optional<platform::Variant> m =
                maximoCodigo(db, QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From ") + tabla + QStringLiteral(" WHERE ")
                                     + deNivel + bajoPadre + u' ');
            QString nuevo;
            // With no rows yet, the first level starts at "01" and parent "03" gets "0301".
            // Otherwise "07" leads to "08", and "0307" under "03" is cut to "07", raised to 8 and
            // joined again as "0308".
            if (m && m->isNullOrEmpty())
                nuevo = padre.isEmpty() ? QString::number(1).rightJustified(k, u'0') : padre + QStringLiteral("01");
            else if (m && padre.isEmpty())
                nuevo = QString::number(static_cast<qint64>(vbcod::Val(m->toText())) + 1).rightJustified(k, u'0');
            else if (m)
                nuevo = padre
                        + QString::number(static_cast<qint64>(vbcod::Val(vbcod::Trim(m->toText()).mid(padre.size()))) + 1)
                              .rightJustified(2, u'0');
            nuevo = vbcod::Trim(nuevo);
            // The length is the overflow test: "0399" leads to "03100", five characters where four
            // are due. A maximum that could not be read leaves `nuevo` empty and ends here too.
            if (nuevo.size() != k) {
                // Level full (99 children) or no answer: nothing fits here.
                avisaCodigo(o, QStringLiteral("No hay codigos libres en ") + tabla);
                return {};
            }
            const InsercionCodigo r = insertaCodigo(db,
                                                    QStringLiteral("insert into ") + tabla
                                                        + QStringLiteral("(idfamilia,descripcion) values(")
                                                        + DB_Dll::SQLValue(nuevo) + u',' + DB_Dll::SQLValue(texto) + u')',
                                                    o);
            if (r == InsercionCodigo::Ocupada)
                continue;
            // A refused level leaves nothing to hang the next ones from.
            if (r == InsercionCodigo::Rechazada)
                return {};
            // The new code becomes the parent that filters and prefixes the next level.
            codigo = padre = nuevo;
            hecho = true;
        }
        if (!hecho) {
            avisaCodigo(o, QStringLiteral("No hay codigos libres en ") + tabla);
            return {};
        }
    }
    return codigo;
}

QString codigoDeConfiguracion(DB_Dll& db, const QString& clase, bool esTalle, const QString& Descripcion,
                              const Opciones& o)
{
    const CorvPrint2::Utiles u;
    // The trimmed text serves the blank test, the search and the key.
    const QString recortada = vbcod::Trim(Descripcion);
    if (recortada.isEmpty())
        return {};
    const QString prefijo = esTalle ? QStringLiteral("TALLE_ART_") : QStringLiteral("COLOR_ART_");
    for (int intento = 0; intento <= o.intentos; ++intento) {
        platform::db::Recordset rs;
        QString lectura = QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE VALOR = ") + DB_Dll::SQLValue(recortada)
                          + QStringLiteral(" AND CLAVE LIKE '") + prefijo + QStringLiteral("%'");
        db.AbrirRecordset(lectura, rs, nullptr, adocod::adOpenForwardOnly, adocod::adLockReadOnly, -1, true);
        // The columns swap their usual roles in this table: Valor holds the size or colour name
        // and Descripcion holds its code.
        if (rs.State() != adocod::adStateClosed && !rs.Eof())
            return rs.Fields(QStringLiteral("Descripcion")).Value().toText();
        const std::optional<platform::Variant> m =
            maximoCodigo(db, QStringLiteral("SELECT MAX(DESCRIPCION) AS Maximo From TA_CONFIGURACION WHERE CLAVE LIKE ")
                                 + DB_Dll::SQLValue(clase + QStringLiteral("_ART_%")) + u' ');
        QString codigo;
        if (!m || m->isNullOrEmpty())
            codigo = u.FormatoCodigo(QStringLiteral("1"), 25);
        else
            codigo = u.FormatoCodigo(
                QString::number(static_cast<qint64>(vbcod::Val(m->toText().mid(1))) + 1), 25);
        codigo = u.FormatoCodigo(codigo, 25);
        // A size is stored trimmed and a colour as it was given, while the key uses the trimmed
        // text for both.
        const QString valor = esTalle ? recortada : Descripcion;
        const InsercionCodigo r = insertaCodigo(
            db,
            QStringLiteral("insert into TA_CONFIGURACION (Grupo,Clave,Valor,Descripcion) values('DATOS',")
                + DB_Dll::SQLValue(prefijo + recortada) + u',' + DB_Dll::SQLValue(valor) + u','
                + DB_Dll::SQLValue(codigo) + u')',
            o);
        if (r == InsercionCodigo::Hecha)
            return codigo;
        if (r == InsercionCodigo::Rechazada)
            return {};
    }
    avisaCodigo(o, QStringLiteral("No hay codigos libres en TA_CONFIGURACION"));
    return {};
}

} // namespace

QString CodigoSexo(const QString& Descripcion)
{
    // Whole words are compared after upper-casing and without trimming: "men" gives M, "masc"
    // gives U.
    const QString d = Descripcion.toUpper();
    const auto es = [&](std::initializer_list<const char*> palabras) {
        for (const char* p : palabras)
            if (d == QLatin1String(p))
                return true;
        return false;
    };
    if (es({"M", "MASCULINO", "MAN", "MEN"}))
        return QStringLiteral("M");
    // An empty description counts as F, not as U.
    if (es({"F", "FEMENINO", "FEMALE", ""}))
        return QStringLiteral("F");
    if (es({"D", "DERECHO", "DERECHA"}))
        return QStringLiteral("D");
    if (es({"I", "IZQUIERDO", "IZQUIERDA"}))
        return QStringLiteral("I");
    return QStringLiteral("U");
}

// The cleaning comes before the choice of routine, so the lookup, the insert and the caller's own
// string share one text. The kinds are tried one after another; "Sexo" is answered from the word
// list without touching the database.
QString ElCodigo(DB_Dll& db, const QString& Tabla, QString& Descripcion, const Opciones& opciones)
{
    // Double quotes and commas would split the description in the files the codes
    // travel in; an apostrophe is part of the name and is quoted where it goes.
    Descripcion = CorvPrint2::Utiles().QuitarCaracteres(Descripcion, QStringLiteral("\""), QStringLiteral(","));
    for (const TablaDeCodigos& t : tablasDeCodigos)
        if (Tabla.compare(QLatin1String(t.clase), Qt::CaseInsensitive) == 0)
            return codigoDeTabla(db, Tabla, t, Descripcion, opciones);
    if (Tabla.compare(QLatin1String("v_ta_familias"), Qt::CaseInsensitive) == 0)
        return codigoDeFamilia(db, Tabla, Descripcion, opciones);
    if (Tabla.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0)
        return codigoDeConfiguracion(db, Tabla, false, Descripcion, opciones);
    if (Tabla.compare(QLatin1String("Talle"), Qt::CaseInsensitive) == 0)
        return codigoDeConfiguracion(db, Tabla, true, Descripcion, opciones);
    if (Tabla.compare(QLatin1String("Sexo"), Qt::CaseInsensitive) == 0)
        return CodigoSexo(Descripcion);
    return {};
}

} // namespace CodigosMaestros
