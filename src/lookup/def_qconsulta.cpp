/*
 * Chooses the display, key and second column for a table name from an ordered list of rules, then
 * runs the shared lookup with them and hands back the chosen value. ColumnasTabla walks the rules
 * and rewrites its arguments in place; ConsultaTabla calls it first, because the SELECT is built
 * from those rewritten texts. The lookup object belongs to the session and is shared: the key
 * column is stored in it before the search and the chosen value is read from it afterwards.
 * Whether a definitions file is in use decides how the search is called.
 */
#include "lookup/def_qconsulta.h"

#include "lookup/definicion_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/vbstrings.h"
#include "session/session_state.h"

#include <QStringList>
#include <vector>

namespace vb = platform::vb;

namespace Def_QConsulta {

namespace {

// How a rule gives the key column.
enum class Clave {
    Fija,             // the text as written
    TrasPrefijo,      // "ID" + the name after the prefix (found in any case), one final S dropped
    DesdeSexto,       // "ID" + the name from its sixth character, one final S dropped
    DesdeSextoEntero, // "ID" + the name from its sixth character, as it stands
};

struct Regla {
    // The names the rule takes: exact names (any case), or, with `tres` set, the
    // names whose first three characters are `tres` and, when `seis` is not
    // empty, whose first six upper-cased are one of `seis`.
    QStringList nombres;
    // Empty marks a rule by exact names; toma looks at nombres only in that case.
    QString tres;
    QStringList seis;

    QString display;
    Clave modoClave = Clave::Fija;
    QString clave; // the key, or the prefix a derived key follows
    QString aux;
    QString renombre; // the view the table is read through, when any
    // When set, a match ends the search and the rule's other columns are not applied.
    bool sinCambio = false;
};

// The other rule makers that set columns build on this one. An omitted aux stays empty, and
// applying the rule then clears the caller's second column.
Regla exacta(QStringList nombres, QString display, QString clave, QString aux = {})
{
    Regla r;
    r.nombres = std::move(nombres);
    r.display = std::move(display);
    r.clave = std::move(clave);
    r.aux = std::move(aux);
    return r;
}

// The prefix is stored in the clave field, which claveDe reads as a prefix or as a finished key
// depending on modoClave. The modes that start at the sixth character cut by position and need no
// prefix.
Regla derivada(QStringList nombres, QString display, Clave modo, QString prefijo = {}, QString aux = {})
{
    Regla r = exacta(std::move(nombres), std::move(display), std::move(prefijo), std::move(aux));
    r.modoClave = modo;
    return r;
}

// An empty seis takes every name that starts with tres, so such a rule must come after the
// narrower ones of the same family.
Regla prefijo(QString tres, QStringList seis, QString display, QString clave, QString aux)
{
    Regla r = exacta({}, std::move(display), std::move(clave), std::move(aux));
    r.tres = std::move(tres);
    r.seis = std::move(seis);
    return r;
}

Regla intacta(QString tres)
{
    Regla r;
    r.tres = std::move(tres);
    r.sinCambio = true;
    return r;
}

// Tested in order; the first that takes the name decides. A name no rule takes
// keeps the caller's columns.
const std::vector<Regla>& reglas()
{
    // Built once, on the first call, and then shared by reference; the rules do not change
    // afterwards.
    static const std::vector<Regla> tabla = [] {
        const QString V_TA = QStringLiteral("V_TA_");
        const QString TA = QStringLiteral("TA_");
        std::vector<Regla> r;
        Regla cpte = exacta({QStringLiteral("TA_COMPROBANTES"), QStringLiteral("V_TA_Cpte")}, QStringLiteral("Descripcion"),
                            QStringLiteral("Codigo"));
        // Renaming affects only the FROM part; the display and key columns are those set just
        // above.
        cpte.renombre = QStringLiteral("VT_TA_Cpte");
        r.push_back(cpte);
        r.push_back(exacta({QStringLiteral("V_TA_PERCEPCION")}, QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION")));
        // A derived key would drop only the final S and give IDRETENCIONE, so this key is written
        // out.
        r.push_back(exacta({QStringLiteral("V_TA_RETENCIONES")}, QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION")));
        r.push_back(exacta({QStringLiteral("V_TA_UNIDADNEGOCIO")}, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")));
        r.push_back(exacta({QStringLiteral("V_ta_PoliticaPrecios")}, QStringLiteral("Descripcion"), QStringLiteral("codigo")));
        r.push_back(exacta({QStringLiteral("V_TA_CATEGORIAARTICULO")}, QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria")));

        // The sales code tables.
        r.push_back(exacta({QStringLiteral("V_TA_Cajas")}, QStringLiteral("DESCRIPCION"), QStringLiteral("IDCajas")));
        // V_TA_Bancos gives IDBanco, while V_TA_MotivoVta has no final S to lose and gives
        // IDMotivoVta.
        r.push_back(derivada({QStringLiteral("V_TA_Bancos"), QStringLiteral("V_TA_MotivoVta"), QStringLiteral("V_TA_MotivoCpra"),
                              QStringLiteral("V_TA_Deposito")},
                             QStringLiteral("DESCRIPCION"), Clave::TrasPrefijo, V_TA));
        r.push_back(derivada({QStringLiteral("V_TA_Tecnicos")}, QStringLiteral("NOMBRE"), Clave::TrasPrefijo, V_TA));
        r.push_back(derivada({QStringLiteral("V_TA_Tareas"), QStringLiteral("V_TA_Unidad")}, QStringLiteral("DESCRIPCION"),
                             Clave::TrasPrefijo, V_TA));
        r.push_back(exacta({QStringLiteral("V_TA_TipoArticulo")}, QStringLiteral("DESCRIPCION"), QStringLiteral("IDTIPO")));
        r.push_back(derivada({QStringLiteral("V_TA_Rubros"), QStringLiteral("V_TA_MotivoStock")}, QStringLiteral("DESCRIPCION"),
                             Clave::TrasPrefijo, V_TA));
        // The key holds COND_, which is not in the table name, so it cannot be derived.
        r.push_back(exacta({QStringLiteral("V_TA_CPRA_VTA")}, QStringLiteral("DESCRIPCION"), QStringLiteral("IDCOND_CPRA_VTA")));
        r.push_back(derivada({QStringLiteral("V_TA_CATEGORIA"), QStringLiteral("V_TA_DESTINO"), QStringLiteral("V_TA_ORIGEN")},
                             QStringLiteral("DESCRIPCION"), Clave::TrasPrefijo, V_TA));

        // The personnel tables.
        r.push_back(derivada({QStringLiteral("P_TA_NIVELESTUDIO"), QStringLiteral("P_TA_CONOCIMIENTOS"),
                              QStringLiteral("P_TA_Categorizacion"), QStringLiteral("P_TA_CentroMedico"),
                              QStringLiteral("P_TA_FormasDePago")},
                             QStringLiteral("Descripcion"), Clave::DesdeSexto));
        // P_MA_ is also five characters long, so the same cut gives IDEmpresa.
        r.push_back(derivada({QStringLiteral("P_MA_Empresas")}, QStringLiteral("NombreEmpresa"), Clave::DesdeSexto));
        r.push_back(derivada({QStringLiteral("P_TA_ZONARESIDENCIA"), QStringLiteral("P_TA_ObraSocial"),
                              QStringLiteral("P_TA_MotivoEgreso"), QStringLiteral("P_TA_Grupos"),
                              QStringLiteral("P_TA_EstadoBusqueda")},
                             QStringLiteral("Descripcion"), Clave::DesdeSexto));
        // The final S belongs to this key: P_TA_Areas gives IDAreas.
        r.push_back(derivada({QStringLiteral("P_TA_Areas")}, QStringLiteral("Descripcion"), Clave::DesdeSextoEntero));
        r.push_back(derivada({QStringLiteral("P_TA_IDIOMAS"), QStringLiteral("P_TA_TITULOs"), QStringLiteral("P_TA_ESTADOPOSTULANTE"),
                              QStringLiteral("P_TA_Parentesco"), QStringLiteral("P_TA_EstadoCivil")},
                             QStringLiteral("Descripcion"), Clave::DesdeSexto));
        // The prefix here is only P_, so cutting at the sixth character would leave DICATOS; hence
        // the fixed key.
        r.push_back(exacta({QStringLiteral("P_SINDICATOS")}, QStringLiteral("Descripcion"), QStringLiteral("IdSindicato")));
        r.push_back(derivada({QStringLiteral("P_TA_Funciones")}, QStringLiteral("DESCRIPCION"), Clave::DesdeSextoEntero));

        // The code tables.
        r.push_back(derivada({QStringLiteral("TA_Categoria"), QStringLiteral("TA_Deposito"), QStringLiteral("TA_MotivoStock"),
                              QStringLiteral("TA_Rubros")},
                             QStringLiteral("DESCRIPCION"), Clave::TrasPrefijo, TA));
        r.push_back(exacta({QStringLiteral("TA_TipoArticulo")}, QStringLiteral("DESCRIPCION"), QStringLiteral("IDTIPO")));

        r.push_back(exacta({QStringLiteral("P_MA_Clientes")}, QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE")));
        r.push_back(exacta({QStringLiteral("TA_Cpte")}, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"),
                           QStringLiteral("DESCRIPCION")));
        // Fixed for the same reason as the plural in ES above: dropping one S would leave
        // IDVENDEDORE.
        r.push_back(exacta({QStringLiteral("V_TA_VENDEDORES")}, QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"),
                           QStringLiteral("NOMBRE")));
        // Yields IDARTICULO, the same key that MA_ARTICULOS gets below from its shorter prefix.
        r.push_back(derivada({QStringLiteral("V_MA_ARTICULOS")}, QStringLiteral("DESCRIPCION"), Clave::TrasPrefijo,
                             QStringLiteral("V_MA_"), QStringLiteral("DESCRIPCION")));
        r.push_back(exacta({QStringLiteral("V_MV_COTIZAR")}, QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"),
                           QStringLiteral("COT_OBSERVACIONES")));
        r.push_back(derivada({QStringLiteral("MA_ARTICULOS")}, QStringLiteral("DESCRIPCION"), Clave::TrasPrefijo,
                             QStringLiteral("MA_"), QStringLiteral("DESCRIPCION")));
        // One column serves as display, key and second column, so the chosen value is the name
        // itself.
        r.push_back(exacta({QStringLiteral("MA_MODELOS")}, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE")));
        r.push_back(exacta({QStringLiteral("MA_CHOFERES")}, QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"),
                           QStringLiteral("NOMBRES")));
        r.push_back(exacta({QStringLiteral("MA_DESTINATARIOS")}, QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"),
                           QStringLiteral("NOMBRE")));
        // The display text may be a list of columns, because it is pasted into the SELECT as it
        // stands.
        r.push_back(exacta({QStringLiteral("MA_VEHICULOS")}, QStringLiteral("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"),
                           QStringLiteral("PATENTE"), QStringLiteral("MODELO")));
        r.push_back(exacta({QStringLiteral("MV_EJERCICIOS")}, QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"),
                           QStringLiteral("DESCRIPCION")));
        r.push_back(exacta({QStringLiteral("TA_USUARIOS")}, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE")));

        // From here on the rules take whole families by the first three characters. The exact
        // names above are exceptions to them, so a new exception must be added before this point.
        // V_TA_ names are not caught, as they start with V_T.
        r.push_back(prefijo(TA, {}, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")));
        // MA_PROVEEDORES, for instance, is recognised by its first six characters, MA_PRO.
        r.push_back(prefijo(QStringLiteral("MA_"),
                            {QStringLiteral("MA_PRO"), QStringLiteral("MA_VEN"), QStringLiteral("MA_TRA"),
                             QStringLiteral("MA_CON"), QStringLiteral("MA_AGE")},
                            QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social")));
        r.push_back(prefijo(QStringLiteral("MA_"), {QStringLiteral("MA_CLI")}, QStringLiteral("Razon_Social"),
                            QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal")));
        // Takes the MA_ names left over by the two rules above; placed before them it would hide
        // both.
        r.push_back(prefijo(QStringLiteral("MA_"), {}, QStringLiteral("Descripcion"), QStringLiteral("Codigo"),
                            QStringLiteral("Descripcion")));
        // The bracket counts as a character, so the six compared here are [MA_CA.
        r.push_back(prefijo(QStringLiteral("[MA"), {QStringLiteral("[MA_CA")}, QStringLiteral("nombre"), QStringLiteral("Codigo"),
                            QStringLiteral("nombre")));
        r.push_back(prefijo(QStringLiteral("MV_"), {QStringLiteral("MV_PRO")}, QStringLiteral("ASUNTO"), QStringLiteral("ID"),
                            QStringLiteral("ASUNTO")));
        // The remaining [MA and MV_ names end here with the caller's columns. These two rules must
        // follow the narrower ones of their families, or those would not be reached.
        r.push_back(intacta(QStringLiteral("[MA")));
        r.push_back(intacta(QStringLiteral("MV_")));
        return r;
    }();
    return tabla;
}

// Tests a name against one rule, in exactly one of two ways: by the list of full names, or by the
// first three characters and then, if required, the first six.
bool toma(const Regla& r, const QString& tabla)
{
    if (r.tres.isEmpty()) {
        for (const QString& n : r.nombres)
            if (vb::sameText(tabla, n))
                return true;
        return false;
    }
    if (!vb::sameText(tabla.left(3), r.tres))
        return false;
    if (r.seis.isEmpty())
        return true;
    // This comparison respects case and only the table name is upper-cased, so the entries of seis
    // must be written in capitals.
    return r.seis.contains(tabla.left(6).toUpper());
}

// Removes a single letter at most, in either case: Rubros becomes Rubro and TITULOs becomes
// TITULO.
QString sinEseFinal(QString clave)
{
    if (clave.endsWith(u'S') || clave.endsWith(u's'))
        clave.chop(1);
    return clave;
}

// The key keeps the letters as the caller wrote the name.
QString claveDe(const Regla& r, const QString& tabla)
{
    switch (r.modoClave) {
    case Clave::Fija:
        return r.clave;
    case Clave::TrasPrefijo: {
        // The names listed for this mode all begin with their prefix, so p is 0 and the cut falls
        // right after it. A name added to such a rule must contain the prefix too. For v_ta_bancos
        // the result is IDbanco.
        const qsizetype p = tabla.indexOf(r.clave, 0, Qt::CaseInsensitive);
        return sinEseFinal(QStringLiteral("ID") + tabla.mid(p + r.clave.length()));
    }
    case Clave::DesdeSexto:
        return sinEseFinal(QStringLiteral("ID") + tabla.mid(5));
    case Clave::DesdeSextoEntero:
        return QStringLiteral("ID") + tabla.mid(5);
    }
    return r.clave;
}

// The programs of the suite that share this module but never list from the
// definitions file.
bool usaArchivoDefiniciones(Session& s, const Lib_ClsCons3& consulta)
{
    if (!ModGlobal::ExisteDefinicionConsultas(consulta.gRutaMascaraConsultas))
        return false;
    const QString programa = s.nombreEjecutable();
    return !vb::sameText(programa, QStringLiteral("tolvex")) && !vb::sameText(programa, QStringLiteral("rururer"));
}

} // namespace

// Tabla is both input and output, and the three columns are overwritten only when a rule with
// columns takes the name.
void ColumnasTabla(QString& Tabla, QString& CmpDisplay, QString& CampoDevuelto, QString& CampoAux)
{
    for (const Regla& r : reglas()) {
        if (!toma(r, Tabla))
            continue;
        if (r.sinCambio)
            return;
        CmpDisplay = r.display;
        // The key is derived from the name as the caller gave it, so this has to come before Tabla
        // is renamed.
        CampoDevuelto = claveDe(r, Tabla);
        CampoAux = r.aux;
        if (!r.renombre.isEmpty())
            Tabla = r.renombre;
        return;
    }
}

void ConsultaTabla(Session& s, QString& Tabla, QString& CmpDisplay, QString& CampoDevuelto, QString& CampoAux, bool Mostrar,
                   QString& SqlWhere)
{
    // Must run before anything else: the statements below use the possibly renamed table and the
    // chosen columns.
    ColumnasTabla(Tabla, CmpDisplay, CampoDevuelto, CampoAux);
    Lib_ClsCons3& consulta = ModGlobal::gConsulta(s);
    QString vacio1, vacio2, vacio3;
    bool arbol = false;
    if (usaArchivoDefiniciones(s, consulta)) {
        // The lookup opens whatever Mostrar says: the file decides the columns.
        if (vb::sameText(Tabla, QStringLiteral("VT_CLIENTES")) || vb::sameText(Tabla, QStringLiteral("VT_PROVEEDORES")))
            CampoDevuelto = QStringLiteral("CODIGO");
        // SqlWhere is appended as it stands, so it must bring its own WHERE word. With V_TA_Bancos
        // and no condition the text is "select DESCRIPCION,IDBanco from V_TA_Bancos" followed by a
        // blank.
        QString sentencia = QStringLiteral("select ") + CmpDisplay + u',' + CampoDevuelto + QStringLiteral(" from ") + Tabla
            + u' ' + SqlWhere;
        consulta.CampoDevuelto = CampoDevuelto;
        // Here the table name goes first and the statement sixth; in the other branch the
        // statement takes the first place.
        consulta.ConsultaSearch(Tabla, nullptr, vacio1, vacio2, SqlWhere, sentencia, arbol, vacio3);
    } else {
        // On this exit CampoDevuelto still holds the key column's name, not a chosen value.
        if (!Mostrar)
            return;
        // Happens only when no rule set a display column, as those that set columns give a
        // non-empty one. The key is still added after the asterisk, and the caller sees the
        // changed text.
        if (vb::Trim(CmpDisplay).isEmpty())
            CmpDisplay = QStringLiteral(" * ");
        consulta.CampoDevuelto = CampoDevuelto;
        const QString sentencia = QStringLiteral("select ") + CmpDisplay + u',' + CampoDevuelto + QStringLiteral(" from ")
            + Tabla + u' ' + SqlWhere;
        // Local texts are passed here, so the caller's SqlWhere keeps its value in this branch; it
        // has already gone into the statement.
        QString where, opcional;
        consulta.ConsultaSearch(sentencia, nullptr, vacio1, vacio2, where, opcional, arbol, vacio3);
    }
    // From here CampoDevuelto changes meaning, from column name to chosen value. A caller that
    // needs the column name again must keep its own copy or call ColumnasTabla.
    const QString valor = consulta.ValorDevuelto.toText();
    CampoDevuelto = valor.isEmpty() ? QString() : valor;
}

} // namespace Def_QConsulta
