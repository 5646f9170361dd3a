/*
 * Decides whether an identity number is acceptable for its document type, by reading the type's
 * description from the database and applying a modulo 11 check where that description calls for
 * it. ValidaCUIT looks the type up first, then either runs the arithmetic or only asks whether the
 * type exists. The session supplies the database access, while CuitValido works on the text alone
 * and needs no session.
 */
#include "lookup/cuit.h"

#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// The whole description must equal one of the four spellings, so a longer text that merely
// contains "CUIT" does not count.
bool esDescripcionCuit(const QString& descripcion)
{
    const QString d = vb::UCase(vb::Trim(descripcion));
    return d == QLatin1String("CUIT.") || d == QLatin1String("CUIT") || d == QLatin1String("C.U.I.T.")
           || d == QLatin1String("C.U.I.T");
}

bool esDescripcionCuil(const QString& descripcion)
{
    const QString d = vb::UCase(vb::Trim(descripcion));
    return d == QLatin1String("CUIL.") || d == QLatin1String("CUIL") || d == QLatin1String("C.U.I.L.")
           || d == QLatin1String("C.U.I.L");
}

} // namespace

QString ObtieneCodigoCUIT(Session& s)
{
    // No trap of its own: an error reaches the caller's handler.
    DB_Dll& db = s.gDB();
    platform::db::Recordset rs;
    QString codigo;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_TIPODOCUMENTO"), rs, nullptr, 0, 1);
    if (rs.State() != 0) {
        for (; !rs.Eof(); rs.MoveNext()) {
            if (esDescripcionCuit(s.gObjUtil().SinNuloTexto(rs[QStringLiteral("Descripcion")].Value()))) {
                codigo = s.gObjUtil().SinNuloTexto(rs[QStringLiteral("Codigo")].Value());
                // Leaves the loop rather than the function, so that the recordset is still closed
                // below.
                break;
            }
        }
    }
    db.CierraRecordset(rs);
    return vb::Trim(codigo);
}

bool EsTipoDocumentoCUIT(Session& s, const QString& TipoDocumento)
{
    const QString descripcion = s.gDB()
                                    .DatosTabla(QStringLiteral("TA_TIPODOCUMENTO"), TipoDocumento,
                                                QStringLiteral("Descripcion"), QStringLiteral("Codigo"), 8, QString(),
                                                true, false)
                                    .toText();
    return esDescripcionCuit(descripcion) || esDescripcionCuil(descripcion);
}

bool CuitValido(const QString& Numero)
{
    QString texto = Numero;
    // Separators go before the length test: 20-12345678-6 has 13 characters as typed and 11 when
    // measured.
    texto.remove(u'-');
    texto.remove(u'/');
    texto.remove(u'.');
    texto.remove(u' ');
    // Exactly eleven digits: a letter or a twelfth digit would otherwise pass unweighted.
    if (texto.size() != 11)
        return false;
    // For 20123456786 the products are 10+0+3+4+21+24+25+24+21+16+6 = 154 = 14 * 11, so it passes;
    // a last digit of 5 gives 153 and fails.
    static const int pesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int suma = 0;
    for (int i = 0; i < 11; ++i) {
        const QChar c = texto.at(i);
        // Only 0 to 9 pass, which the subtraction below relies on.
        if (c < u'0' || c > u'9')
            return false;
        suma += (c.unicode() - u'0') * pesos[i];
    }
    return suma % 11 == 0;
}

bool ValidaCUIT(Session& s, const QString& Numero, const QString& TipoDocumento)
{
    // No trap of its own; DatosTabla reports a database error itself.
    const QString tipo = vb::Trim(TipoDocumento);
    // False means either another type or no such row, so a second lookup has to tell the two
    // apart.
    if (!EsTipoDocumentoCUIT(s, tipo)) {
        // A type the table does not hold is an error of the data, not a licence for any number.
        const bool existe = s.gDB().ExisteEnTabla(QStringLiteral("TA_TIPODOCUMENTO"), tipo,
                                                                   QStringLiteral("Codigo"), nullptr, 8, QString(),
                                                                   true);
        return existe;
    }
    return CuitValido(Numero);
}

} // namespace ModGlobal
