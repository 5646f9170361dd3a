// The stock movement rows of a voucher: one V_MV_STOCK row per article line,
// or per lot, serial or size-colour item of a line, in one pass (or two for
// transfers and production orders). The component discharge and the stock
// entry that close the call are in descarga_insumos.cpp.
//
// Error style: every failure ends the call with HayError True and a message
// the operator has seen; an unexpected error is reported under the name
// "ActualizaStock" and Retry builds the failing row again. Nothing of a call
// that failed may be run: the statements it returns are incomplete.

#include "common/columnas_grillas.h"
#include "voucher/actualiza_stock_estado.h"
#include "voucher/cls_cmn_cptes.h"

#include "accounting/numeracion_comun.h"
#include "common/formatos.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/igual_sin_caso.h"
#include "platform/basic/number.h"
#include "platform/basic/variant.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "stock/numeros_stock.h"
#include "stock/stock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <optional>
#include <string_view>

namespace mb = platform::ui::mb;
namespace col = ColArticulos;
using namespace ModGlobal::Literales;

namespace stockvoucher {

namespace {

const QChar kChr255(0xFF);
const QString kDelGrid = QStringLiteral("ELDELGRID");
constexpr int kAnchoLote = 25;
// The cell that carries the line's ControladoPor (its caption is "ML/M2").
constexpr int kColControladoPorLinea = col::MetrosLinealesCuadrados;
// The origin lot and the customs lot of a line.
constexpr int kColLoteOrigen = col::IdOrigen;
constexpr int kColLoteAduana = col::ControladoPor;

// Texts of other lengths are never equal without regard to case (each character is
// compared folded on its own), so their comparison is not made.
bool igual(QStringView a, QStringView b)
{
    return platform::ascii::igualSinCaso(a, b);
}

// Whether an ASCII text is the upper-case word w in any letter case.
bool esPalabra(QStringView t, std::string_view w)
{
    if (t.size() != static_cast<qsizetype>(w.size()))
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char16_t ch = t[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            ch = static_cast<char16_t>(ch - (u'a' - u'A'));
        if (ch != static_cast<unsigned char>(w[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

constexpr QStringView kInsertStock = u"INSERT INTO V_MV_STOCK";

} // namespace

void literalEn(ModGlobal::FilaSQL& f, QStringView campo, const Texto& valor)
{
    if (valor)
        f.Texto(campo, *valor);
    else
        f.Literal(campo, u"NULL");
}

void numeroEn(ModGlobal::FilaSQL& f, QStringView campo, platform::Currency valor) { f.Importe(campo, valor); }

void numeroEn(ModGlobal::FilaSQL& f, QStringView campo, double valor)
{
    f.Importe(campo, platform::Currency::fromDouble(valor));
}

void claveEn(QString& destino, QStringView texto, int ancho) { ModGlobal::AgregaClaveSQL(destino, texto, ancho); }

QString literal(const Texto& valor)
{
    return valor ? DB_Dll::SQLValue(platform::Variant(*valor), QStringLiteral("'")) : QStringLiteral("NULL");
}

QString literalNumero(platform::Currency valor)
{
    return ModGlobal::LiteralImporte(valor);
}

QString literalNumero(double valor)
{
    return literalNumero(platform::Currency::fromDouble(valor));
}

EscritorStock::EscritorStock(ClsCmnCptes& c, platform::FlexGridModel& g, Session& s)
    : clase(c), grilla(g), sesion(s), db(s.gDB()), utiles(s.gObjUtil()), servicios(c.serviciosStock())
{
}

QString EscritorStock::celda(int fila, int columna) const
{
    // The cell where the grid keeps it (a copy sharing its text), as TextMatrix gives it; a cell
    // out of the grid goes to TextMatrix, which reports it as always.
    if (fila >= 0 && fila < grilla.Rows()) {
        const std::vector<platform::FlexGridModel::Cell>& celdas = grilla.RowCells(fila);
        if (columna >= 0 && static_cast<std::size_t>(columna) < celdas.size())
            return celdas[static_cast<std::size_t>(columna)].text;
    }
    return grilla.TextMatrix(fila, columna);
}
void EscritorStock::setCelda(int fila, int columna, const QString& valor) { grilla.setTextMatrix(fila, columna, valor); }
platform::Currency EscritorStock::monto(const QString& texto) const { return ModGlobal::ImporteCelda(utiles, texto); }
double EscritorStock::doble(const QString& texto) const
{
    // An empty cell (the packages, kilograms and cubic metres of most lines) is no number: 0.
    if (texto.isEmpty())
        return 0.0;
    return platform::number::parseDouble(texto.trimmed()).value_or(0.0);
}
QString EscritorStock::clave(const QString& texto, int ancho) const
{
    // FormatoCodigo of the trimmed text, made in one go (the discharge and the rows ask for a
    // few keys a line): a code of digits only right-aligned in its width with blanks, any
    // other its own key form, the text itself when there was nothing to trim.
    // Most codes come from the grid in their key form already (blanks, then digits to the
    // width's end): that text is its own key form, seen in one look at its characters.
    if (ancho > 0 && texto.size() == ancho) {
        const QChar* p = texto.constData();
        const QChar* const fin = p + ancho;
        while (p != fin && *p == u' ')
            ++p;
        if (p != fin) {
            while (p != fin && p->unicode() >= u'0' && p->unicode() <= u'9')
                ++p;
            if (p == fin)
                return texto;
        }
    }
    const QStringView t = recorte(texto);
    if (t.isEmpty())
        return utiles.FormatoCodigo(texto.trimmed(), ancho);
    bool digitos = true;
    for (const QChar ch : t)
        digitos = digitos && ch >= u'0' && ch <= u'9';
    if (!digitos || t.size() >= ancho)
        return t.size() == texto.size() ? texto : t.toString();
    // Blanks, then the digits to the width: the grid keeps the code in its key form already.
    if (texto.size() == ancho && t.constData() + t.size() == texto.constData() + texto.size()
        && std::all_of(texto.constData(), t.constData(), [](QChar ch) { return ch == u' '; }))
        return texto;
    QString forma(ancho, Qt::Uninitialized);
    QChar* p = std::fill_n(forma.data(), ancho - t.size(), QChar(u' '));
    std::copy(t.begin(), t.end(), p);
    return forma;
}
bool EscritorStock::bandera(const QString& texto) const
{
    // ValorLogico with True by default: false only for the words of no, in any letter case.
    // A text of ASCII is compared without its upper-case copy; any other is upper-cased as
    // ValorLogico does, since some letters become ASCII ones in upper case.
    const QStringView t = recorte(texto);
    for (const QChar ch : t)
        if (ch.unicode() >= 0x80)
            return ModGlobal::ValorLogico(texto.trimmed(), platform::Variant(true));
    switch (t.size()) {
    case 1:
        return !(esPalabra(t, "0") || esPalabra(t, "N"));
    case 2:
        return !esPalabra(t, "NO");
    case 5:
        return !(esPalabra(t, "FALSE") || esPalabra(t, "FALSO"));
    default:
        return true;
    }
}
QString EscritorStock::cfg(const QString& k) const { return ModGlobal::Cfg(sesion, k); }
bool EscritorStock::cfgSi(const QString& k) const { return igual(cfg(k).trimmed(), QStringLiteral("SI")); }
namespace {

// A monotonic clock in milliseconds.
std::int64_t milisegundos()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
        return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    static QElapsedTimer desde = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return desde.elapsed();
}

} // namespace

void EscritorStock::eventos() const
{
    // The window stays responsive while a long voucher is written; a pass of the event
    // loop per line costs more than composing the line, so it runs at most every 20 ms.
    // The clock is asked several times a row: its coarse reading (a few milliseconds fine)
    // is enough for a 20 ms step and far cheaper than the precise one.
    if (!QCoreApplication::instance())
        return;
    const std::int64_t ahora = milisegundos();
    if (ultimosEventos_ && ahora - *ultimosEventos_ < 20)
        return;
    QCoreApplication::processEvents();
    ultimosEventos_ = milisegundos();
}

namespace {

// The master fields the rows and the discharge take from an article, upper case.
constexpr std::string_view kNombresFicha[EscritorStock::kCamposFicha] = {"PROCEDENCIA", "COSTO",
                                                                         "CUENTAPROVEEDOR", "DESCRIPCION"};

// The columns the one read of the voucher's masters asks for: the key and those fields.
const QString kColumnasFicha = QStringLiteral("IDARTICULO, PROCEDENCIA, COSTO, CUENTAPROVEEDOR, DESCRIPCION");

// The place of a field name in kCamposFicha as its upper-case form names it; -1 for
// any other field.
int indiceFicha(const QString& campo)
{
    bool ascii = true;
    for (const QChar ch : campo)
        ascii = ascii && ch.unicode() < 0x80;
    if (!ascii) {
        // Upper-casing may change the length of such a name: compared as it was always.
        const QString nombre = campo.toUpper();
        for (int i = 0; i < EscritorStock::kCamposFicha; ++i)
            if (nombre == QLatin1String(kNombresFicha[i].data(), qsizetype(kNombresFicha[i].size())))
                return i;
        return -1;
    }
    // An ASCII name equals an upper-case one without regard to case exactly when it is that
    // word in any letter case: compared in place, without Qt's folding of each character.
    for (int i = 0; i < EscritorStock::kCamposFicha; ++i)
        if (esPalabra(campo, kNombresFicha[i]))
            return i;
    return -1;
}

} // namespace

// Where the fields of the master rows are in a read: looked up once per read, not once a row.
EscritorStock::ColumnasFicha EscritorStock::columnasFicha(platform::db::Recordset& rs)
{
    ColumnasFicha indices;
    for (int i = 0; i < kCamposFicha; ++i)
        indices[static_cast<std::size_t>(i)] =
            rs.fieldIndex(QString::fromLatin1(kNombresFicha[i].data(), qsizetype(kNombresFicha[i].size())));
    return indices;
}

// The fields the rows take from one master row read (rs on that row, or at
// its end when hay is false: every field empty). A field the row cannot give
// is left out, for DatosTabla to report as it always did.
EscritorStock::Ficha EscritorStock::fichaDe(platform::db::Recordset& rs, bool hay, const ColumnasFicha& indices) const
{
    Ficha ficha;
    for (std::size_t i = 0; i < ficha.size(); ++i) {
        if (!hay) {
            ficha[i] = utiles.SinNuloTexto(platform::Variant(QString()));
            continue;
        }
        if (indices[i] < 0)
            continue;
        try {
            ficha[i] = utiles.SinNuloTexto(platform::Variant(rs.Fields(indices[i]).Value().toText()));
        } catch (const platform::VbError&) {
        }
    }
    return ficha;
}

// The text DB_Dll::DatosTabla would give for that field of the article's master
// row (compared trimmed or exactly, as the caller asks). One read of the row
// serves every field while the batch is composed; a read that failed is not
// remembered, so the next row reads again and the failure is reported as it
// always was.
QString EscritorStock::datoArticulo(const QString& codigo, const QString& campo, bool usaTrim)
{
    const auto directo = [&] {
        return utiles.SinNuloTexto(db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, campo,
                                                 QStringLiteral("IDARTICULO"), 8, QString(), usaTrim));
    };
    const int indice = indiceFicha(campo);
    if (!recuerda() || indice < 0)
        return directo();

    QHash<QString, Ficha>& memo = usaTrim ? fichasT : fichasE;
    auto it = memo.constFind(codigo);
    if (it == memo.constEnd()) {
        // The statement DatosTabla sends for the same question.
        QString sql = QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS with(nolock)  WHERE ")
                      + (usaTrim ? QStringLiteral("LTRIM(RTRIM(IDARTICULO)) ='") + DB_Dll::SQLTexto(platform::vb::Trim(codigo))
                                 : QStringLiteral("IDARTICULO ='") + DB_Dll::SQLTexto(codigo))
                      + QStringLiteral("' ");
        platform::db::Recordset rs;
        db.AbrirRecordset(sql, rs, &db.gCnn, platform::db::ado::adOpenForwardOnly,
                          platform::db::ado::adLockReadOnly, -1, true);
        // A read that did not open has been reported by AbrirRecordset already, and DatosTabla
        // answers empty text after it: the same here, and the next row asks again.
        if (!db.gOpenFlag || rs.State() == platform::db::ado::adStateClosed) {
            if (rs.State() != platform::db::ado::adStateClosed)
                db.CierraRecordset(rs);
            return QString();
        }
        Ficha ficha = fichaDe(rs, !rs.Eof(), columnasFicha(rs));
        db.CierraRecordset(rs);
        it = memo.insert(codigo, std::move(ficha));
    }
    const std::optional<QString>& dato = (*it)[static_cast<std::size_t>(indice)];
    return dato ? *dato : directo();
}

// The master rows of the voucher's articles in one read, answering the exact-key
// questions datoArticulo would ask one article at a time. Only what that one read
// settles is remembered: a key with one row, or with none; a key with two rows,
// and every key when the read cannot be trusted (ModGlobal::LeePorClaves), is left
// to the read of each article, which asks and reports as it always did. The read
// names the key and the fields it keeps: a database without one of them fails it,
// and then each article is read on its own, which leaves that field to DatosTabla.
void EscritorStock::leeFichas(const QStringList& codigos)
{
    if (!recuerda())
        return;
    // Each key once, in the order first asked (a set: a voucher has some fifty lines).
    QStringList pendientes;
    QSet<QString> vistos;
    vistos.reserve(codigos.size());
    for (const QString& c : codigos)
        if (!fichasE.contains(c) && !vistos.contains(c)) {
            vistos.insert(c);
            pendientes << c;
        }
    if (pendientes.size() < 2)
        return;
    std::vector<Ficha> leidas(static_cast<std::size_t>(pendientes.size()));
    std::vector<int> filas(static_cast<std::size_t>(pendientes.size()), 0);
    std::optional<ColumnasFicha> indices;
    if (!ModGlobal::LeePorClaves(db, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IDARTICULO"), pendientes,
                                 [&](qsizetype i, platform::db::Recordset& rs) {
                                     if (!indices)
                                         indices = columnasFicha(rs);
                                     if (++filas[static_cast<std::size_t>(i)] == 1)
                                         leidas[static_cast<std::size_t>(i)] = fichaDe(rs, true, *indices);
                                 },
                                 kColumnasFicha))
        return;
    platform::db::Recordset fin;   // no row: the answer of a read that found none
    for (qsizetype i = 0; i < pendientes.size(); ++i) {
        const int n = filas[static_cast<std::size_t>(i)];
        if (n == 1)
            fichasE.insert(pendientes[i], std::move(leidas[static_cast<std::size_t>(i)]));
        else if (n == 0)
            fichasE.insert(pendientes[i], fichaDe(fin, false, {}));
    }
}

// The component lists of the voucher's articles in one read, each as the
// database's own service lists it for that article (rows in table order, closed
// by one empty record). Only for that service: one handed in instead answers
// article by article. When the read cannot be trusted (ModGlobal::LeePorClaves)
// every article is read on its own, as it always was.
void EscritorStock::leeInsumos(const QStringList& articulos)
{
    if (!recuerda() || !InsumosDeLaBase(servicios))
        return;
    // Each article once, in the order first asked; two articles of one stored key are read
    // each on its own.
    QStringList pendientes, claves;
    QSet<QString> vistos, clavesVistas;
    bool claveRepetida = false;
    for (const QString& a : articulos)
        if (!insumosLeidos.contains(a) && !vistos.contains(a)) {
            vistos.insert(a);
            pendientes << a;
            claves << Stock::ClaveArticulo(a);
            if (clavesVistas.contains(claves.back()))
                claveRepetida = true;
            else
                clavesVistas.insert(claves.back());
        }
    if (pendientes.size() < 2 || claveRepetida)
        return;
    std::vector<InsumosLeidos> leidos(static_cast<std::size_t>(pendientes.size()));
    for (InsumosLeidos& l : leidos)
        l.lista.assign(1, RegistroInsumo{});
    if (!ModGlobal::LeePorClaves(db, QStringLiteral("V_MA_INSUMOS"), QStringLiteral("IDARTICULO"), claves,
                                 [&](qsizetype i, platform::db::Recordset& rs) {
                                     InsumosLeidos& l = leidos[static_cast<std::size_t>(i)];
                                     l.hay = true;
                                     Stock::InsumoDeFila(rs, l.lista.back());
                                     l.lista.push_back(RegistroInsumo{});
                                 }))
        return;
    for (qsizetype i = 0; i < pendientes.size(); ++i)
        insumosLeidos.insert(pendientes[i], std::move(leidos[static_cast<std::size_t>(i)]));
}

// The component list of an article, read once per article while the batch is composed.
bool EscritorStock::insumosDe(const QString& articulo, std::vector<RegistroInsumo>& insumos)
{
    if (!recuerda())
        return servicios.Insumos(articulo, insumos);
    auto it = insumosLeidos.constFind(articulo);
    if (it == insumosLeidos.constEnd()) {
        // A read that failed leaves its error on the connection: it is not remembered (nor is
        // any read made while an earlier error still stands there).
        const bool limpia = db.gCnn.errors().Count() == 0;
        InsumosLeidos leidos;
        leidos.hay = servicios.Insumos(articulo, leidos.lista);
        if (!limpia || db.gCnn.errors().Count() > 0) {
            insumos = leidos.lista;
            return leidos.hay;
        }
        it = insumosLeidos.insert(articulo, std::move(leidos));
    }
    insumos = it->lista;
    return it->hay;
}

bool EscritorStock::abandona(const QString& mensaje, const QString& titulo)
{
    if (!mensaje.isEmpty())
        sesion.msgBox(mensaje, mb::OkOnly | mb::Critical, titulo);
    return false;
}

// ---- the preamble

bool EscritorStock::preambulo()
{
    if (sesion.gUnidadNegocio.trimmed().isEmpty())
        return abandona(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\n"
                                "Verifique si el usuario tiene asignado una unidad de negocio"),
                 QStringLiteral("Atencion!"));

    const bool loteING = cfgSi(QStringLiteral("AsignacionAutomaticaDeLoteING"));
    const bool loteINGOP = cfgSi(QStringLiteral("AsignacionAutomaticaDeLoteINGOP"));
    confirmaUDEquiv = cfgSi(QStringLiteral("ConfirmaUDEquiv"));
    lenDesc = clase.gLenDesc > 0 ? clase.gLenDesc : 100;
    piva = platform::Currency::fromDouble(clase.AlicIVA());

    if (MuestraCartel) {
        progreso = std::make_unique<CorvPrint2::Progreso>();
        progreso->Iniciar(QStringLiteral("Grabando Stock...."), 0);
    }

    esOP = igual(TC.trimmed(), QStringLiteral("OP"));
    if (esOP)
        tieneSPNL = servicios.TieneSPNL(TC, SucNroLetra);

    // The receipt date of a purchase order goes into the same batch as the rows.
    const QString irOblig = cfg(QStringLiteral("IR_Oblig")).trimmed();
    const bool informeRecepcion = !irOblig.isEmpty() && !igual(irOblig, QStringLiteral("NO"));
    const QString tc = TC.trimmed();
    if ((igual(tc, QStringLiteral("FCC")) || igual(tc, QStringLiteral("RMC"))) && !tcOrigenDelGrid && tcOrigen
        && igual(tcOrigen->trimmed(), QStringLiteral("OC")) && !informeRecepcion) {
        const QString donde = QStringLiteral("TC=") + literal(tcOrigen) + QStringLiteral(" and IDCOMPROBANTE=")
                              + literal(cpteOrigen);
        const QString sentencia = QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where ") + donde
                                  + QStringLiteral(" and fecharecepcion is null) ")
                                  + QStringLiteral(" UPDATE c_mv_cpte set FechaRecepcion=") + literal(fecha)
                                  + QStringLiteral(" where ") + donde;
        if (!emite(sentencia, 0))
            return false;
    }

    if (SignoRemota != 0) {
        signo = SignoRemota;
    } else {
        signo = servicios.SignoComprobante(TC);
        // An unknown type must not move stock out: the operator has been told.
        if (signo == 0)
            return abandona(QString());
    }
    signo = signo > 0 ? 1 : -1;

    if (((esOP && loteINGOP) || loteING) && signo == 1) {
        LoteFijo = servicios.LoteAutomatico();
        // The batch claims the lot: a second terminal that read the same number fails on the claim.
        if (!emite(Stock::SentenciaReservaLote(clave(LoteFijo, kAnchoLote)), 0))
            return false;
    }
    eventos();

    // Read with the type's EXTERNO, which the numbering asks next in the same save.
    const QString sistema =
        utiles.SinNuloTexto(ast::numeracion::columnaDelTipo(db, TC, QStringLiteral("SISTEMA")));
    esCompras = igual(sistema.trimmed(), QStringLiteral("COMPRAS"));

    if (!depositoDelGrid) {
        if (deposito && !deposito->trimmed().isEmpty()) {
            deposito = clave(*deposito, 4);
        } else {
            const QString porDefecto = cfg(QStringLiteral("DepositoDefault")).trimmed();
            deposito = porDefecto.isEmpty() ? Texto() : Texto(clave(porDefecto, 4));
        }
    }
    if (!motivoDelGrid) {
        if (motivo && !motivo->trimmed().isEmpty()) {
            motivo = clave(*motivo, 4);
        } else {
            const QString porDefecto = cfg(QStringLiteral("MotivoStockDefault")).trimmed();
            motivo = porDefecto.isEmpty() ? Texto() : Texto(clave(porDefecto, 4));
        }
    }
    if (depositoDestino && !depositoDestino->trimmed().isEmpty())
        depositoDestino = clave(*depositoDestino, 4);
    else
        depositoDestino.reset();

    pasadas = 1;
    if (EsTransferencia)
        pasadas = 2;
    if (esOP)
        pasadas = tieneSPNL ? 1 : 2;

    secuencia = SecuenciaFija > 0 ? SecuenciaFija : 0;
    if (esOP) {
        depositoDestino = deposito;
        platform::db::Recordset rs;
        db.AbrirRecordset(QString(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = ")
                              + literal(clave(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ")
                              + literal(SucNroLetra)),
                          rs);
        float maximo = 0;
        if ((rs.State() != 0) && !rs.Eof())
            maximo = static_cast<float>(utiles.ValorMoneda(utiles.SinNuloTexto(rs.Fields(0).Value())).toDouble());
        db.CierraRecordset(rs);
        secuencia = maximo != 0 ? maximo + 1 : 0;
    }
    return true;
}

// ---- passes, lines and items

bool EscritorStock::pasadaArticulos()
{
    for (pasada = 1; pasada <= pasadas; ++pasada) {
        if (EsTransferencia)
            signo = pasada == 1 ? -1 : 1;
        if (esOP)
            signo = pasada == 1 ? 1 : -1;

        for (int linea = 1; linea < grilla.Rows(); ++linea) {
            if (monto(celda(linea, col::Cantidad)).raw() == 0 && monto(celda(linea, col::CantBl)).raw() == 0)
                continue;
            if (celda(linea, col::Codigo).isEmpty())
                continue;
            if (esOP) {
                const bool producto = celda(linea, col::CantidadInsumo).trimmed() == QStringLiteral("-1");
                if ((pasada == 1) != producto)
                    continue;
            }

            const bool talle = bandera(celda(linea, col::UsaTalle));
            const bool pideSerie = bandera(celda(linea, col::PideSerie));
            const bool pideLote = bandera(celda(linea, col::PideLote));
            const QString c21 = celda(linea, col::NroLote);
            const QString c22 = celda(linea, col::NroSerie);

            std::int32_t n = 0;
            if (signo == 1) {
                if (talle || (pideSerie && EsTransferencia))
                    n = servicios.CuentaSeriesLotes(c21, QString(), false);
                else if (pideSerie)
                    n = servicios.CuentaSeriesLotes(c22, c21, true);
                else
                    n = servicios.CuentaSeriesLotes(c22, c21, false);
            } else {
                // Outgoing items are walked position by position, one row each:
                // counting distinct lots here would stop the walk before a
                // repeated lot's later positions and leave their units in stock.
                n = servicios.CuentaSeriesLotes(c21, QString(), true);
            }

            QString lote, serie;
            const double cantidadLinea = monto(celda(linea, col::Cantidad)).toDouble();
            std::int32_t j = 0;
            for (;;) {
                secuencia += 1;
                j += 1;
                double cantItem = doble(celda(linea, col::Cantidad));
                eventos();
                bool salta = false;
                const QString item21 = servicios.ExtraeSerieLote(celda(linea, col::NroLote), j);
                const QString item22 = servicios.ExtraeSerieLote(celda(linea, col::NroSerie), j);

                if (signo == 1) {
                    lote = clave(item21, kAnchoLote);
                    serie = clave(item22, kAnchoLote);
                    QString perecedero = celda(linea, col::Perecedero);
                    if (perecedero.trimmed().isEmpty())
                        perecedero = QStringLiteral("0");
                    if (bandera(perecedero)) {
                        lote = clave(celda(linea, col::NroLote), kAnchoLote);
                        if (lote.trimmed().isEmpty() && !LoteFijo.trimmed().isEmpty())
                            lote = clave(LoteFijo, kAnchoLote);
                    } else if (talle && !item21.trimmed().isEmpty()) {
                        const int p = item21.indexOf(kChr255);
                        lote = clave(p >= 0 ? item21.left(p) : item21, kAnchoLote);
                        serie.clear();
                        cantItem = doble(item22);
                        salta = cantItem == 0;
                    } else {
                        if (!lote.trimmed().isEmpty() && lote.contains(kChr255)) {
                            lote.chop(1);
                            lote = clave(lote, kAnchoLote);
                        }
                        if (lote.trimmed().isEmpty() && !LoteFijo.trimmed().isEmpty())
                            lote = clave(LoteFijo, kAnchoLote);
                        const QString itemSerie = EsTransferencia ? item21 : item22;
                        if (pideSerie && !itemSerie.trimmed().isEmpty()) {
                            const int p = itemSerie.indexOf(kChr255);
                            if (p >= 0) {
                                lote = clave(itemSerie.left(p), kAnchoLote);
                                serie = clave(itemSerie.mid(p + 1), kAnchoLote);
                            }
                            cantItem = EsTransferencia ? doble(item22) : 1;
                            salta = cantItem == 0;
                        } else if (!pideSerie && LoteFijo.isEmpty()) {
                            if (j > 1)
                                cantItem = doble(item22);
                            salta = cantItem == 0 && pideLote;
                        }
                    }
                } else {
                    if (celda(linea, col::UsaTalle).trimmed().isEmpty())
                        setCelda(linea, col::UsaTalle, QStringLiteral("0"));
                    if (bandera(celda(linea, col::UsaTalle))) {
                        lote = clave(item21, kAnchoLote);
                        if (!lote.trimmed().isEmpty())
                            lote.chop(1);
                        serie.clear();
                        cantItem = doble(item22);
                        salta = cantItem == 0;
                    } else if (!item21.trimmed().isEmpty()) {
                        const int p = item21.indexOf(kChr255);
                        if (p >= 0) {
                            lote = clave(item21.left(p), kAnchoLote);
                            serie = clave(item21.mid(p + 1), kAnchoLote);
                        } else {
                            lote = clave(item21, kAnchoLote);
                            serie.clear();
                        }
                        cantItem = doble(item22);
                        salta = cantItem == 0;
                    } else if (n > 0) {
                        // An empty position of a lot list moves nothing; the
                        // previous item's lot must not be written again.
                        salta = true;
                    }
                }

                if (salta) {
                    secuencia -= 1;
                } else {
                    if (cantItem < 0 && esOP && tieneSPNL)
                        break;
                    if (!fila(linea, j, n, lote, serie, cantItem))
                        return false;
                }

                bool sigue = false;
                if (signo == 1) {
                    if (bandera(celda(linea, col::UsaTalle)) || bandera(celda(linea, col::PideSerie)))
                        sigue = j < n && n > 1;
                    else
                        sigue = j < cantidadLinea && n > 1;
                } else {
                    sigue = j < n && n > 1;
                }
                if (!sigue)
                    break;
            }
        }
    }
    return true;
}

// One stock row: the columns TC to IdUnidad, the row quantity, the later
// columns, then the statement. The line's cells are read where the grid keeps
// them and each literal is written straight into the row (a voucher's stock
// is some fifty columns a row); the cells are taken again after one is
// written and after the event loop has run.
bool EscritorStock::fila(int linea, int, std::int32_t n, const QString& lote, const QString& serie, double cantItem)
{
    CeldasLinea c(grilla, linea);
    // A lot or serial longer than its column would be stored as another lot.
    for (const QString* t : {&lote, &serie})
        if (recorte(*t).size() > kAnchoLote)
            return abandona(QStringLiteral("El lote o la serie \"%1\" del artículo %2 supera los %3 caracteres de la "
                                    "columna; corríjalo antes de grabar.")
                         .arg(t->trimmed(), c[col::Codigo].trimmed())
                         .arg(kAnchoLote));

    // The code as the line holds it (a copy that shares the cell's text, which the event loop
    // may replace) and trimmed in place: most rows only write it.
    const QString codigo = c[col::Codigo];
    const auto articulo = [&codigo] { return recorte(codigo).toString(); };
    ModGlobal::FilaSQL& f = filaSQL;
    f.Nueva();

    f.Literal(u"TC"_col, literal(clave(TC, 4)));
    f.Literal(u"IdComprobante"_col, literal(SucNroLetra));
    if (!esCompras)
        f.Literal(u"IdComplemento"_col,
                  literalNumero(monto(IdComplemento)));
    numeroEn(f, u"Secuencia"_col, static_cast<double>(secuencia));
    f.Literal(u"Fecha"_col, literal(fecha));
    // The session's cash box is only read: its key form goes into the row.
    if (!recorte(sesion.gCaja).isEmpty())
        f.Literal(u"IdCaja"_col, literal(clave(sesion.gCaja, 4)));

    Texto depositoFila;
    if (pasada == 1) {
        if (SignoRemota == 1) {
            depositoFila = deposito;
        } else {
            const QString& d = c[col::Deposito];
            depositoFila = recorte(d).isEmpty()
                               ? deposito
                               : Texto(clave(d, 4));
        }
        // Only the second run of a transfer reads it back.
        if (EsTransferencia)
            depositoLinea[linea] = depositoFila;
    } else {
        depositoFila = depositoDestino;
    }
    literalEn(f, u"IdDeposito"_col, depositoFila);
    if (EsTransferencia)
        literalEn(f, u"IDDEPOSITO_DESTINO"_col, pasada == 1 ? depositoDestino : depositoLinea.value(linea));
    f.Texto(u"IdPosicion"_col, recorte(c[col::Ancho]));
    f.Clave(u"IdArticulo"_col, codigo, 25);
    QStringView descripcion = recorte(c[col::Descripcion]);
    if (descripcion.size() > lenDesc)
        descripcion = descripcion.left(lenDesc);
    f.Texto(u"Descripcion"_col, descripcion);
    eventos();
    c.toma();
    if (recorte(lote).isEmpty())
        f.Literal(u"NroLote"_col, u"NULL"_col);
    else
        f.Texto(u"NroLote"_col, lote);
    const QStringView controlado = recorte(c[kColControladoPorLinea]);
    const QStringView aduana = recorte(c[kColLoteAduana]);
    f.Texto(u"ControladoPor"_col,
            !controlado.isEmpty() ? controlado : (aduana.isEmpty() ? recorte(Aduana) : aduana));
    const QStringView origen = recorte(c[kColLoteOrigen]);
    if (!origen.isEmpty())
        f.Clave(u"IdOrigen"_col, origen, 4);
    else if (!recorte(LoteOrigen).isEmpty())
        f.Clave(u"IdOrigen"_col, LoteOrigen, 4);
    if (recorte(serie).isEmpty())
        f.Literal(u"NroSerie"_col, u"NULL"_col);
    else
        f.Texto(u"NroSerie"_col, serie);
    if (recorte(c[col::Unidad]).isEmpty())
        f.Literal(u"IdUnidad"_col, u"NULL"_col);
    else
        f.Clave(u"IdUnidad"_col, c[col::Unidad], 4);

    // The row quantity.
    const double cantidadLinea = monto(c[col::Cantidad]).toDouble();
    double cantidad = cantidadLinea;
    const bool conSerie = !recorte(serie).isEmpty();
    const bool conLote = !recorte(lote).isEmpty();
    if (signo == 1) {
        if (bandera(c[col::UsaTalle]))
            cantidad = cantItem;
        else if (conSerie && !conLote)
            cantidad = cantItem;
        else if ((conSerie || conLote) && n > 1)
            cantidad = 1;
    } else if (conSerie || conLote || cantItem > 0) {
        const bool otraUnidad = recorte(c[col::Unidad]) != recorte(c[col::UnidadBase]);
        const bool coeficiente = monto(c[col::Coeficiente]) != platform::Currency::fromInt(1);
        if (!(otraUnidad && coeficiente)) {
            cantidad = cantItem;
            setCelda(linea, col::CantidadBase, literalNumero(cantItem));
            c.toma();
        }
    }
    eventos();
    c.toma();
    cantidad *= signo;

    // ---- the later columns
    numeroEn(f, u"Cantidad"_col, cantidad);
    setCelda(linea, col::UnidadEquiv, clave(c[col::UnidadEquiv], 4));
    c.toma();
    if (c[col::Pesable].isEmpty()) {
        setCelda(linea, col::Pesable, QStringLiteral("0"));
        c.toma();
    }
    const QStringView base = recorte(c[col::UnidadBase]);
    const platform::Currency cantBase = monto(c[col::CantidadBase]);
    if (bandera(c[col::Pesable])) {
        if (!base.isEmpty()) {
            numeroEn(f, u"CantidadUD"_col, cantBase * signo);
            f.Clave(u"IdUnidadBase"_col, base, 4);
        }
    } else if (confirmaUDEquiv) {
        numeroEn(f, u"CantidadUD"_col, monto(c[col::CantidadEquiv]) * signo);
        f.Clave(u"IdUnidadBase"_col, c[col::UnidadEquiv], 4);
    } else if (!base.isEmpty()) {
        if (conSerie || conLote)
            numeroEn(f, u"CantidadUD"_col, cantidad);
        else if (signo == -1)
            numeroEn(f, u"CantidadUD"_col, cantBase * signo);
        else if (cantBase.raw() == 0)
            numeroEn(f, u"CantidadUD"_col, cantidad);
        else
            numeroEn(f, u"CantidadUD"_col, cantBase);
        f.Clave(u"IdUnidadBase"_col, base, 4);
    } else {
        if (conSerie || conLote)
            numeroEn(f, u"CantidadUD"_col, cantidad);
        else
            numeroEn(f, u"CantidadUD"_col, monto(c[col::Cantidad]) * signo);
        f.Clave(u"IdUnidadBase"_col, c[col::Unidad], 4);
    }

    const QStringView cuenta = recorte(Cuenta);
    cuentaFila = cuenta.size() == Cuenta.size() ? Cuenta : cuenta.toString();
    if (igual(cuentaFila, u"PorDefault")) {
        cuentaFila = datoArticulo(clave(articulo(), 25), QStringLiteral("CUENTAPROVEEDOR"), true).trimmed();
        if (cuentaFila.isEmpty())
            cuentaFila = QStringLiteral("NULL");
        c.toma();
    }
    if (!igual(recorte(cuentaFila), u"NULL"))
        f.Texto(u"CuentaProveedor"_col, cuentaFila);

    if (motivoDelGrid) {
        const QString m = c[col::MotivoStock].trimmed();
        motivo = m.isEmpty() ? Texto() : Texto(clave(m, 4));
    }
    literalEn(f, u"IdMotivoStock"_col, motivo);
    numeroEn(f, u"PrecioVenta"_col, monto(c[col::Importe]));
    numeroEn(f, u"Importe_S_Iva"_col, monto(c[col::PrecioSinIva]));
    platform::Currency costo = monto(c[col::Costo]);
    if (costo.raw() == 0) {
        costo = monto(datoArticulo(clave(articulo(), 25), QStringLiteral("Costo"), true));
        c.toma();
    }
    numeroEn(f, u"Costo"_col, costo);
    numeroEn(f, u"Impuestos"_col, monto(c[col::Impuestos]) + monto(c[col::Itc]));
    numeroEn(f, u"DtoItem"_col, monto(c[col::PorcDto]));

    if (tcOrigenDelGrid)
        tcOrigen = c[col::CpteOrigen].left(4).trimmed();
    literalEn(f, u"Tc_Origen"_col, tcOrigen);
    if (cpteOrigenDelGrid)
        cpteOrigen = c[col::CpteOrigen].mid(4, 13).trimmed();
    literalEn(f, u"IdComprobante_Origen"_col, cpteOrigen);
    numeroEn(f, u"Id_Origen"_col, monto(c[col::IdCpteOrigen]));

    const platform::Currency tasa = monto(c[col::TasaIva]);
    const bool exento = std::lround(monto(c[col::EsExento]).toDouble()) == -1;
    numeroEn(f, u"IVARI"_col, tasa.raw() == 0 && !exento ? piva : tasa);
    numeroEn(f, u"IVARNI"_col, monto(c[col::TasaIvaRec]));
    if (!igual(recorte(IdTecnico), u"NULL"))
        f.Literal(u"IdTecnico"_col, literal(clave(IdTecnico, 4)));
    if (c[col::Coeficiente].isEmpty()) {
        setCelda(linea, col::Coeficiente, QStringLiteral("1"));
        c.toma();
    }
    numeroEn(f, u"EQUIV_UDBASE"_col, monto(c[col::Coeficiente]));
    numeroEn(f, u"IDINSERT"_col, monto(c[col::IdInsert]));
    numeroEn(f, u"IDCOMPULSA"_col, monto(c[col::IdCompulsa]));
    numeroEn(f, u"Oferta"_col, monto(c[col::Oferta]));
    f.Literal(u"IdVendedor"_col, literal(IdVendedor));
    numeroEn(f, u"Importe_Ud"_col, monto(c[col::ImporteUnidadMadera]));
    f.Clave(u"Ud_Pr"_col, c[col::UnidadMadera], 4);
    f.Literal(u"UNEGOCIO"_col, [&] {
                  const QString unegocio = sesion.gUnidadNegocio.trimmed();
                  return igual(unegocio, QStringLiteral("Null")) ? QStringLiteral("NULL") : literal(clave(unegocio, 4));
              }());
    f.Literal(u"ARTMONEDA"_col, literal(clave(ArtMoneda, 4)));
    numeroEn(f, u"ARTCOTIZACION"_col, ArtCotizacion);
    const platform::Currency comodato = monto(c[col::EnComodato]);
    numeroEn(f, u"EnComodato"_col, comodato);
    if (!hayComodato)
        hayComodato = comodato == platform::Currency::fromInt(1);
    // Whole packages, kilograms and cubic metres, halves to the even neighbour, with the row's sign.
    const auto entero = [&](int columna) {
        return static_cast<double>(std::nearbyint(doble(c[columna]))) * signo;
    };
    numeroEn(f, u"CANT_BL"_col, entero(col::CantBl));
    numeroEn(f, u"CANT_KG"_col, entero(col::CantKg));
    numeroEn(f, u"CANT_M3"_col, entero(col::CantM3));

    eventos();
    if (progreso)
        progreso->Actualizar(0, QStringLiteral("Grabando Stock..."),
                             articulo() + QStringLiteral("  ") + celda(linea, col::Descripcion),
                             QString::number(linea) + QStringLiteral(" de ") + QString::number(grilla.Rows() - 1));
    return emiteFila(linea);
}

// The row just composed as "INSERT INTO V_MV_STOCK(...) VALUES (...)": written straight
// after the batch's last statement, or run at once in the direct mode.
bool EscritorStock::emiteFila(int linea)
{
    if (GeneraSentenciaSQL) {
        // The batch is sized at its first row for as many rows as the grid has lines (it grows
        // by doubling past that): grown from its first row by doubling, the whole text would be
        // copied some seven times on its way to a voucher's fifty rows.
        if (!dimensionado) {
            dimensionado = true;
            const qsizetype fila = 1 + kInsertStock.size() + filaSQL.Largo();
            const qsizetype lineas = std::max(1, grilla.Rows() - 1);
            SqlTemp.reserve(SqlTemp.size() + fila * lineas + fila * lineas / 8 + 256);
        }
        SqlTemp += u'\r';
        filaSQL.ArmaInsert(SqlTemp, kInsertStock);
        return true;
    }
    QString sentencia;
    filaSQL.ArmaInsert(sentencia, kInsertStock);
    return emite(sentencia, linea);
}

// A statement of the call: into the batch, or run at once with the row's
// entry inside the call's transaction (linea 0: no entry of its own).
bool EscritorStock::emite(const QString& sentencia, int linea)
{
    if (GeneraSentenciaSQL) {
        SqlTemp += u'\r';
        SqlTemp += sentencia;
        return true;
    }
    QString texto = sentencia;
    if (linea > 0) {
        QString m = motivo.value_or(QStringLiteral("NULL"));
        QString tc = TC, suc = SucNroLetra.mid(0, 4), nro = SucNroLetra.mid(4, 8), letra = SucNroLetra.mid(12, 1);
        bool esDebito = true;
        int sec = 1;
        bool fallo = false;
        const QString asiento =
            clase.GeneraAsientoStock(grilla, m, tc, suc, nro, letra, fecha, esDebito, 0, linea, sec, &fallo);
        if (fallo)
            return abandona(QString());
        if (!asiento.isEmpty())
            texto += QStringLiteral("\r\n ") + asiento;
    }
    db.gCnn.errors().Clear();
    db.EjecutaConsultaSQL(texto);
    eventos();
    if (db.gCnn.errors().Count() > 0)
        return abandona(db.gCnn.errors().Item(0).Description);
    return true;
}

bool EscritorStock::ejecuta()
{
    bool transaccion = false;
    const auto deshace = [&] {
        if (progreso)
            progreso->Cerrar();
        if (transaccion)
            db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    };
    // The statements that open and close the direct mode's transaction; false
    // when the connection refused one.
    const auto transaccionAceptada = [&](QString sentencia) {
        db.gCnn.errors().Clear();
        db.EjecutaConsultaSQL(sentencia);
        return db.gCnn.errors().Count() == 0 || abandona(db.gCnn.errors().Item(0).Description);
    };
    // An error of the database layer still goes out as it came, after the undo.
    try {
        // The direct mode opens its transaction before any number is drawn.
        if (!GeneraSentenciaSQL) {
            if (!transaccionAceptada(QStringLiteral("BEGIN TRANSACTION"))) {
                deshace();
                return false;
            }
            transaccion = true;
        }
        if (!preambulo() || !pasadaArticulos() || !cierre()
            || (transaccion && !transaccionAceptada(QStringLiteral("COMMIT TRANSACTION")))) {
            deshace();
            return false;
        }
        return true;
    } catch (...) {
        deshace();
        throw;
    }
}

} // namespace stockvoucher

// ---- the voucher-records members

ServiciosStockComprobante& ClsCmnCptes::serviciosStock()
{
    // A copy of this object must not answer through the services of the one it was copied from.
    if (!mServiciosStock || (mServiciosDe && mServiciosDe != this)) {
        mServiciosStock = std::make_shared<ServiciosStockComprobante>(ServiciosStockPorDefecto(*this));
        mServiciosDe = this;
    }
    return *mServiciosStock;
}

void ClsCmnCptes::setServiciosStock(ServiciosStockComprobante servicios)
{
    mServiciosStock = std::make_shared<ServiciosStockComprobante>(std::move(servicios));
    mServiciosDe = nullptr;
}

void ClsCmnCptes::ActualizaStock(platform::FlexGridModel& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                                 const QString& IdComplemento, QString& fecha, QString& IdDeposito,
                                 QString& IdDepositoDestino, QString& IdMotivoStock, QString& TcOrigen,
                                 QString& ComprobanteOrigen, bool& EsTransferencia, QString& Cuenta,
                                 bool& GeneraSentenciaSQL, QString& SqlTemp, bool& HayError, QString& IdTecnico,
                                 QString& LoteFijo, QString& Aduana, QString& LoteOrigen, std::int16_t& SignoRemota,
                                 bool& MuestraCartel, QString& IdVendedor, float& SecuenciaFija, QString& ArtMoneda,
                                 platform::Currency& ArtCotizacion)
{
    using namespace stockvoucher;
    HayError = false;
    Session& s = sesion();
    const QString delGrid = QStringLiteral("ELDELGRID");

    // Error trap ("ActualizaStock"): the database layer's box with Retry and Cancel;
    // Retry builds the voucher's stock again from the start, anything else gives it up.
    std::optional<EscritorStock> w;
    bool depositoDelGrid = false;
    bool rechazado = false;
    const auto escribe = [&] {
        w.emplace(*this, MSFlexGrid2, s);
        w->TC = TC;
        w->SucNroLetra = SucNroLetra;
        w->IdComplemento = IdComplemento;
        w->fecha = fecha;
        w->Cuenta = Cuenta;
        w->IdTecnico = IdTecnico;
        w->IdVendedor = IdVendedor;
        w->ArtMoneda = ArtMoneda;
        w->ArtCotizacion = ArtCotizacion;
        w->LoteFijo = LoteFijo;
        w->Aduana = Aduana;
        w->LoteOrigen = LoteOrigen;
        w->EsTransferencia = EsTransferencia;
        w->GeneraSentenciaSQL = GeneraSentenciaSQL;
        w->MuestraCartel = MuestraCartel;
        w->SignoRemota = SignoRemota;
        w->SecuenciaFija = SecuenciaFija;
        w->SqlTemp = SqlTemp;
        const auto valor = [&](const QString& t, bool& delGridFlag) -> Texto {
            if (t.trimmed().compare(delGrid, Qt::CaseInsensitive) == 0) {
                delGridFlag = true;
                return Texto();
            }
            return t.trimmed().isEmpty() ? Texto() : Texto(t.trimmed());
        };
        depositoDelGrid = false;
        w->deposito = valor(IdDeposito, depositoDelGrid);
        if (depositoDelGrid)
            w->deposito = QString();   // every line names its own; a blank one takes the default below
        w->motivo = valor(IdMotivoStock, w->motivoDelGrid);
        w->tcOrigen = valor(TcOrigen, w->tcOrigenDelGrid);
        w->cpteOrigen = valor(ComprobanteOrigen, w->cpteOrigenDelGrid);
        bool otro = false;
        w->depositoDestino = valor(IdDepositoDestino, otro);
        rechazado = !w->ejecuta();
    };
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("ActualizaStock"), platform::TrapStyle::RetryOrLeave,
                            [&s](const platform::VbError& e, const QString& rutina) {
                                return s.gDB().TratamientoErrores(e, mb::RetryCancel | mb::Critical, rutina);
                            })
            .run({escribe});
    if (r.leftOnError || rechazado) {
        HayError = true;
        return;
    }

    // What the caller reads back: the literal forms of the deposits and the origin voucher, the
    // motive and origin type as the rows left them, the automatic lot.
    SqlTemp = w->SqlTemp;
    LoteFijo = w->LoteFijo;
    if (!depositoDelGrid)
        IdDeposito = literal(w->deposito);
    IdDepositoDestino = literal(w->depositoDestino);
    if (!w->cpteOrigenDelGrid || w->cpteOrigen)
        ComprobanteOrigen = literal(w->cpteOrigen);
    IdMotivoStock = w->motivo.value_or(QStringLiteral("NULL"));
    TcOrigen = w->tcOrigen.value_or(QStringLiteral("NULL"));
}
