/*
 * Carries a lookup from the request to the answer: it turns a table name or a ready statement into
 * the SQL to list, opens a list or tree window over it, and copies the operator's choice into the
 * request object. SentenciaConsulta builds the statement and ConsultaSearch hands it to a window
 * made by the session's factory. The option lists and the text file list need no SQL and fill the
 * same kind of window row by row. The object keeps inputs and results between calls, so inputs are
 * set just before a request and results are read before the next one overwrites them.
 */
#include "lookup/lib_clscons3.h"

#include "lookup/archivos.h"
#include "lookup/definicion_consultas.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QFile>
#include <cmath>
#include <limits>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

bool contiene(const QString& texto, const QString& buscado)
{
    return texto.contains(buscado, Qt::CaseInsensitive);
}

QString cfg(Session& s, const QString& clave) { return ModGlobal::Cfg(s, clave); }

// Gives nullptr when no list factory is installed, so callers test the window before they use it.
std::unique_ptr<VentanaConsulta> nuevaLista(Session& s)
{
    FabricaVentanasConsulta& f = s.objeto<FabricaVentanasConsulta>();
    return f.Lista ? f.Lista() : nullptr;
}

std::unique_ptr<VentanaArbol> nuevoArbol(Session& s)
{
    FabricaVentanasConsulta& f = s.objeto<FabricaVentanasConsulta>();
    return f.Arbol ? f.Arbol() : nullptr;
}

// The request passes over a failing step and goes on with the next one.
const platform::ErrorTrap& trampaPasaPorAlto()
{
    static const platform::ErrorTrap trap(QStringLiteral("ConsultaSearch"), platform::TrapStyle::SkipStep);
    return trap;
}

// An empty setting becomes the number 0; otherwise the setting's text is kept as it was read.
platform::Variant nivelStock(Session& s, const QString& clave)
{
    const QString v = cfg(s, clave);
    return v.isEmpty() ? platform::Variant(0) : platform::Variant(v);
}

} // namespace

Lib_ClsCons3::Lib_ClsCons3(Session& s)
    : CmpsDevueltos(std::make_shared<QStringList>()), Valores(std::make_shared<QStringList>()), s_(&s)
{
    // Each setting is a step of its own, so one that fails keeps its initial value and the others
    // are still read.
    trampaPasaPorAlto().run({
        [&] { MuestraStock = cfg(s, QStringLiteral("MostrarStockenConsultas")); },
        [&] { StkNivel1 = nivelStock(s, QStringLiteral("Stk_Nivel1")); },
        [&] { StkNivel2 = nivelStock(s, QStringLiteral("Stk_Nivel2")); },
        [&] { StkNivel3 = nivelStock(s, QStringLiteral("Stk_Nivel3")); },
        [&] { StkNivel4 = nivelStock(s, QStringLiteral("Stk_Nivel4")); },
        [&] { mUsaConsultaLike = vb::sameText(cfg(s, QStringLiteral("UsaConsultaLike")), QStringLiteral("SI")); },
    });
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

int Lib_ClsCons3::LimiteFilas(const QString& ValorTopConsArt)
{
    // Val reads the leading number with a point; halves go to the even number.
    const double v = std::nearbyint(vb::Val(ValorTopConsArt));
    // Zero, a text without a number and a value beyond the int range fall back to 1000 rows. "250"
    // gives 250 and "abc" gives 1000; "0.4" rounds to 0 and so gives 1000 as well.
    if (v == 0 || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<int>::max())
        return 1000;
    return static_cast<int>(v);
}

// Three routes are tried in order: a text that holds SELECT is used as it stands, then the
// definition file is searched, then the table's own columns are probed. CampoBusqueda and Where
// are changed in place, so the caller sees what was settled. Rechazada is set only when the
// definition gives no usable search column; the window step relies on it to open nothing.
QString Lib_ClsCons3::SentenciaConsulta(const QString& sql, QString& CampoBusqueda, QString& Where,
                                        const QString& SentenciaOpcional, bool& Rechazada)
{
    Rechazada = false;
    QString sentencia = sql;
    int n = 1000;
    const auto& trap = trampaPasaPorAlto();
    trap.run({
        [&] {
            // The parentheses keep a condition with OR in one piece when an AND is added behind
            // it: "a=1 or b=2" becomes " (a=1 or b=2) ". One that already starts with a
            // parenthesis is left as it is.
            if (vb::Trim(Where).length() > 1 && !Where.startsWith(u'('))
                Where = QStringLiteral(" (") + Where + QStringLiteral(") ");
        },
        [&] { n = LimiteFilas(cfg(*s_, QStringLiteral("TopConsArt"))); },
    });
    const QString top = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ';

    // A ready statement is listed as it stands, with the caller's condition.
    if (contiene(sql, QStringLiteral("SELECT"))) {
        trap.run({
            [&] {
                // A statement that already names VT_MA_ARTICULOS is not changed twice, because
                // that name does not contain V_MA_ARTICULOS.
                sentencia.replace(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"),
                                  Qt::CaseInsensitive);
            },
            [&] {
                if (vb::Trim(Where).isEmpty())
                    return;
                if (!contiene(Where, QStringLiteral("WHERE")))
                    Where = QStringLiteral(" WHERE ") + Where;
                sentencia += Where;
            },
        });
        return sentencia;
    }

    // The definitions route, when the file has a line for the table.
    if (gUsarMascarasConsultas) {
        // When the search fails or finds no line for the table, d stays empty and the column
        // discovery below takes over.
        std::optional<ModGlobal::DefinicionConsulta> d;
        trap.run({[&] { d = ModGlobal::BuscaDefinicionConsulta(gRutaMascaraConsultas, sql); }});
        if (d) {
            QString t = ModGlobal::CampoDefinicionLimpio(d->Tabla);
            // The column list is stored with bars and becomes a SQL list without a comma at either
            // end: "|CODIGO|NOMBRE|" gives "CODIGO,NOMBRE". An empty list becomes "*".
            QString c = ModGlobal::CampoDefinicionLimpio(d->Campos).replace(u'|', u',');
            if (c.startsWith(u','))
                c.remove(0, 1);
            if (c.endsWith(u','))
                c.chop(1);
            if (vb::Trim(c).isEmpty())
                c = QStringLiteral("*");
            // The first column of the definition serves as search and sort column when the caller
            // named none. That takes a list with at least one comma, so "*" or a single column is
            // refused here with a message and an empty statement.
            if (CampoBusqueda.isEmpty()) {
                if (!c.contains(u',')) {
                    Rechazada = true;
                    s_->msgBox(QStringLiteral("Debe configurar la consulta para esta tabla"),
                               mb::Information | mb::OkOnly, QStringLiteral("Aviso al operador"));
                    return {};
                }
                CampoBusqueda = c.left(c.indexOf(u','));
            }
            QString f = ModGlobal::CampoDefinicionLimpio(d->Filtro);
            // The definition's own filter has precedence; the caller's Where is used only when
            // that filter is empty.
            if (f.isEmpty() && !vb::Trim(Where).isEmpty())
                f = Where;
            // These built-in conditions apply only when neither the definition nor the caller gave
            // a filter. A caller that passes its own Where must include the condition itself to
            // keep it.
            if (vb::sameText(t, QStringLiteral("VT_CLIENTES")) || vb::sameText(t, QStringLiteral("VT_PROVEEDORES"))) {
                if (vb::Trim(f).isEmpty())
                    f = QStringLiteral("Dada_De_Baja = 0");
            } else if (vb::sameText(t, QStringLiteral("V_MA_ARTICULOS"))) {
                t = QStringLiteral("VT_MA_ARTICULOS");
                if (vb::Trim(f).isEmpty())
                    f = QStringLiteral("SUSPENDIDO = 0");
            }
            const QString w = vb::Trim(f).isEmpty() ? QString() : QStringLiteral(" WHERE ");
            if (!CampoBusqueda.isEmpty())
                return top + c + QStringLiteral(" FROM ") + t + QStringLiteral("  with(nolock) ") + w + f
                    + QStringLiteral(" ORDER BY ") + CampoBusqueda;
            return top + c + QStringLiteral(" FROM ") + t + QStringLiteral(" with(nolock) ") + w + f;
        }
    }

    // Column discovery: the table's own fields, probed on one row.
    if (!SentenciaOpcional.isEmpty())
        return SentenciaOpcional;
    QString c;
    // If the probe opens nothing, c stays empty and the statement asks for all columns with "*".
    trap.run({
        [&] {
            if (vb::sameText(sql, QStringLiteral("V_TA_DEPOSITO"))) {
                // The list ends in a comma like the ones built below, because the last character
                // is cut off after the probe.
                c = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
                CampoBusqueda = QStringLiteral("IDDEPOSITO");
                return;
            }
            const bool conId = vb::sameText(sql, QStringLiteral("v_mv_mutuales"))
                || vb::sameText(sql, QStringLiteral("V_MV_TROPA_STOCK"));
            DB_Dll& db = s_->gDB();
            platform::db::Recordset rs;
            QString sonda = QStringLiteral("select top 1 * from ") + sql;
            db.AbrirRecordset(sonda, rs, nullptr, 0, 1, -1, true);
            if (rs.State() == platform::db::ado::adStateOpen) {
                // Each name is put in front, so the columns come out in reverse order. The first
                // column kept becomes the search column until a description, name or detail column
                // replaces it. Fields IdCliente, Nombre, Telefono give
                // "Telefono,Nombre,IdCliente," with Nombre as CampoBusqueda.
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    const QString nombre = rs.Fields(i).Name();
                    const QString mayus = nombre.toUpper();
                    if (mayus == u"ID" || mayus == u"FECHAHORA_MODIFICACION" || mayus == u"FECHAHORA_GRABACION") {
                        // The record id and the two time stamps are left out, except for the two
                        // tables tested above. There such a column is listed and also becomes the
                        // search column.
                        if (!conId)
                            continue;
                        c = nombre + u',' + c;
                        CampoBusqueda = nombre;
                    } else if (mayus == u"DESCRIPCION" || mayus == u"NOMBRE" || mayus == u"DETALLE") {
                        c = nombre + u',' + c;
                        CampoBusqueda = nombre;
                    } else {
                        const bool primero = vb::Trim(c).isEmpty();
                        c = nombre + u',' + c;
                        if (primero)
                            CampoBusqueda = nombre;
                    }
                }
            }
            db.CierraRecordset(rs);
        },
    });
    if (vb::Trim(c).isEmpty())
        c = QStringLiteral(" * ");
    else
        c.chop(1);
    const QString f = u' ' + Where;
    const QString w = vb::Trim(Where).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    return top + c + QStringLiteral(" FROM ") + sql + w + f + QStringLiteral(" ORDER BY ") + CampoBusqueda;
}

// Settles the statement, opens one window, copies its results into the members and then clears the
// inputs that hold for a single request. The window runs modally, so the call returns only after
// the operator has finished. The parameter CmpsDevueltos hides the member of the same name
// throughout the method.
void Lib_ClsCons3::ConsultaSearch(const QString& sql, Coleccion CmpsDevueltos, QString& Clave,
                                  QString& CampoBusqueda, QString& Where, QString& SentenciaOpcional,
                                  bool& TreeView, QString& ValoresDefault)
{
    const auto& trap = trampaPasaPorAlto();
    bool rechazada = false;
    QString sentencia;
    trap.run({[&] { sentencia = SentenciaConsulta(sql, CampoBusqueda, Where, SentenciaOpcional, rechazada); }});

    std::unique_ptr<VentanaConsulta> lista;
    std::unique_ptr<VentanaArbol> arbol;
    if (rechazada) {
        // A refused table opens no window and leaves the same results as a cancel.
        ValorDevuelto = QString();
        Valores = nullptr;
        Checks = false;
    } else if (TreeView) {
        trap.run({
            [&] { arbol = nuevoArbol(*s_); },
            [&] {
                if (!arbol)
                    return;
                arbol->sql = sentencia;
                arbol->CampoDevuelto = CampoDevuelto;
                arbol->CheckBoxes = Checks;
            },
            [&] { Valores = nullptr; },
            [&] {
                if (arbol)
                    arbol->MostrarModal();
            },
            [&] {
                // Without a window the request ends as a cancel.
                ValorDevuelto = arbol ? arbol->ValorDevuelto : platform::Variant(QString());
                Valores = arbol ? arbol->Valores : nullptr;
                Checks = false;
            },
        });
    } else {
        trap.run({
            [&] { lista = nuevaLista(*s_); },
            [&] {
                // The connection text is taken from the database once and then kept for later
                // requests, unless a caller has already set one.
                if (gConnString.isEmpty())
                    gConnString = s_->gDB().gConnString;
            },
            [&] {
                if (!lista)
                    return;
                lista->StkNivel1 = StkNivel1;
                lista->StkNivel2 = StkNivel2;
                lista->StkNivel3 = StkNivel3;
                lista->StkNivel4 = StkNivel4;
                lista->MuestraStock = MuestraStock;
                lista->CfgUsaConsultaLIKE = mUsaConsultaLike;
                // The list is told to sort by itself only when the statement brings no ORDER BY,
                // so a given order is kept.
                lista->OrdenarPorLwv = !contiene(sentencia, QStringLiteral("ORDER BY"));
                lista->FiltroInicial = Clave;
                lista->CampoBusqueda = CampoBusqueda;
                lista->gConnString = gConnString;
                lista->sql = sentencia;
                lista->CampoDevuelto = CampoDevuelto;
                lista->CheckBoxes = Checks;
                lista->UsaCantidades = UsaCantidades;
                lista->ValoresDefault = ValoresDefault;
            },
            [&] {
                // Results of the previous request are dropped before the window opens, so they
                // cannot be taken for an answer to this one.
                Valores = nullptr;
                Cantidades = nullptr;
                if (!lista)
                    return;
                // The window gets the caller's own collection and not a copy, which is why it is
                // emptied only after the window has been shown.
                lista->CmpsDevueltos = CmpsDevueltos;
                lista->Valores = nullptr;
                lista->Cantidades = nullptr;
            },
            [&] {
                // A check list always opens unticked, whatever the load ticked.
                if (lista && Checks) {
                    // The rows must be loaded before they can be unticked, so the load is done
                    // here and not left to the modal show.
                    lista->Cargar();
                    lista->DesmarcaFilas();
                }
            },
            [&] {
                if (lista)
                    lista->MostrarModal();
            },
            [&] {
                // The results are read before the window is unloaded in the last steps. The
                // collections are shared pointers, so they outlive the window.
                Checks = false;
                Valores = lista ? lista->Valores : nullptr;
                Cantidades = lista ? lista->Cantidades : nullptr;
                ValorDevuelto = lista ? lista->ValorDevuelto : platform::Variant(QString());
            },
        });
    }

    // This cleanup stands outside the branches and so runs after a refusal too. The caller's
    // collection is emptied in place, and titles must be added again before the next request.
    trap.run({
        [&] { CampoDevuelto.clear(); },
        [&] {
            if (CmpsDevueltos)
                CmpsDevueltos->clear();
            CmpsDevueltos = nullptr;
        },
        [&] {
            if (lista)
                lista->Descargar();
        },
        [&] {
            if (arbol)
                arbol->Cerrar();
        },
    });
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql, Coleccion CmpsDevueltos)
{
    // The full request takes references, so these locals stand in for the arguments; what it
    // writes back to them is dropped.
    QString clave, campoBusqueda, where, sentenciaOpcional, valoresDefault;
    bool treeView = false;
    ConsultaSearch(sql, std::move(CmpsDevueltos), clave, campoBusqueda, where, sentenciaOpcional, treeView,
                   valoresDefault);
}

namespace {

// Prepares a list window over texts, shows it and reads it back; the option
// lists differ only in their rows, their check boxes and what they read.
void muestraListaOpciones(Session& s, const QString& Titulo, bool conChecks,
                          const std::function<void(VentanaConsulta&, int&)>& filas,
                          const std::function<void(VentanaConsulta&)>& leer)
{
    const platform::ErrorTrap trap(QStringLiteral("ListaOpciones"), platform::TrapStyle::SkipStep);
    std::unique_ptr<VentanaConsulta> v;
    // The longest text in characters, starting with the title; the filas callback raises it for
    // wider rows.
    int m = Titulo.length();
    trap.run({
        [&] {
            v = nuevaLista(s);
            // Without a window the run ends here, because the later steps use it untested. The
            // leer callback is then not called and the callers keep their empty result.
            if (!v)
                return platform::Flow::Exit;
            v->Cargar();
            return platform::Flow::Next;
        },
        [&] {
            v->PoneTitulo(Titulo);
            v->OcultaNuevaBusqueda();
        },
        [&] {
            v->OrdenarPorLwv = true;
            // The rows come from the callback, so no statement or connection is given. The
            // returned column is the single one created below, which bears the same title.
            v->sql.clear();
            v->gConnString.clear();
            v->CampoDevuelto = Titulo;
        },
        [&] {
            v->CheckBoxes = conChecks;
            v->ListaConChecks(conChecks);
        },
        [&] { v->ColumnaUnica(Titulo); },
        [&] { filas(*v, m); },
        [&] {
            // Allows 120 units for each character, up to the width of the screen: 30 characters
            // ask for 3600. The product is made in 64 bits so that a very long line cannot
            // overflow it.
            const qint64 ancho = qint64(m) * 120;
            const int pantalla = v->AnchoPantalla();
            v->PoneAncho(ancho < pantalla ? int(ancho) : pantalla);
        },
        [&] { v->MostrarModal(); },
        [&] { leer(*v); },
        [&] { v->Descargar(); },
    });
}

} // namespace

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc)
{
    QString elegido;
    muestraListaOpciones(
        *s_, Titulo, false,
        [&](VentanaConsulta& v, int& m) {
            // Options are added in the order given, and the width follows the longest one.
            for (const QString& o : Opc) {
                v.AgregaFila(o, false);
                m = std::max(m, int(o.length()));
            }
        },
        [&](VentanaConsulta& v) { elegido = v.ValorDevuelto.toText(); });
    return elegido;
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, Coleccion, const QStringList& Opc)
{
    bool mostrada = false;
    muestraListaOpciones(
        *s_, Titulo, true,
        [&](VentanaConsulta& v, int& m) {
            for (const QString& o : Opc) {
                // The first character is the tick and is not shown: "1Rojo" gives a ticked Rojo
                // and "0Azul" an unticked Azul.
                v.AgregaFila(o.mid(1), o.startsWith(u'1'));
                m = std::max(m, int(o.length()));
            }
        },
        [&](VentanaConsulta& v) {
            mostrada = true;
            Valores = v.Valores;
        });
    // If the results were never read, an earlier list's values must not remain, so the outcome
    // equals a cancel.
    if (!mostrada)
        Valores = nullptr;
    return {};
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&)
{
    if (!ModGlobal::ExisteArchivo(QueArchivo)) {
        s_->msgBox(QStringLiteral("No existe el archivo ") + QueArchivo
                       + QStringLiteral(" que desea consultar consulta "),
                   mb::OkOnly);
        return {};
    }
    QString elegido;
    muestraListaOpciones(
        *s_, Titulo, false,
        [&](VentanaConsulta& v, int& m) {
            QFile f(QueArchivo);
            // A file that cannot be opened leaves the list without rows; the window is still
            // shown.
            if (!f.open(QIODevice::ReadOnly))
                return;
            // The suite's text files are ANSI; a last line without its line end still counts.
            QList<QByteArray> lineas = f.readAll().split('\n');
            // Splitting "A\r\nB\r\n" leaves an empty piece after the last line end, which is
            // dropped here, and the loop removes the carriage returns: the rows are A and B. Empty
            // lines further up stay as empty rows.
            if (!lineas.isEmpty() && lineas.last().isEmpty())
                lineas.removeLast();
            for (QByteArray& b : lineas) {
                if (b.endsWith('\r'))
                    b.chop(1);
                const QString linea = platform::cp1252::decode(b);
                v.AgregaFila(linea, false);
                m = std::max(m, int(linea.length()));
            }
        },
        [&](VentanaConsulta& v) { elegido = v.ValorDevuelto.toText(); });
    return elegido;
}

namespace ModGlobal {

Lib_ClsCons3& gConsulta(Session& s)
{
    return s.objeto<Lib_ClsCons3>();
}

QString BuscaEnConsulta(Session& s, const QString& Sentencia, const QString& CampoDevuelto)
{
    // This is the session's shared instance, so the call overwrites earlier results, and inputs
    // left set there, such as Checks or UsaCantidades, apply to this lookup too. CampoDevuelto
    // must be set on every call because each request empties it.
    Lib_ClsCons3& consulta = gConsulta(s);
    consulta.CampoDevuelto = CampoDevuelto;
    consulta.ConsultaSearch(Sentencia, consulta.CmpsDevueltos);
    return consulta.ValorDevuelto.toText();
}

} // namespace ModGlobal
