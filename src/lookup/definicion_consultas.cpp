/*
 * Reads and extends a binary file of fixed-length records that tells the lookups which columns to
 * show for a table. The record builder and the record reader share one layout, so a change of
 * width in one must be made in the other and in the record length. Searches read from the start
 * and stop at the first accepted record; additions go after the last complete one. The two writers
 * differ on failure: the one for the default lines throws, the one for the batch views returns
 * silently.
 */
#include "lookup/definicion_consultas.h"

#include "lookup/lib_clscons3.h"
#include "lookup/lista_consulta_anchos.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// 100 + 100 + 500 + 500 bytes of fields plus 2 for the line end. Every record offset is a multiple
// of this.
constexpr qint64 LargoRegistro = 1202;

// The field at its fixed width: cut, or padded with blanks.
QByteArray campoFijo(const QString& valor, int ancho)
{
    // Encoding comes before cutting because the width counts bytes; Windows-1252 uses one byte per
    // character, so the cut cannot split one.
    QByteArray b = platform::cp1252::encode(valor).left(ancho);
    b.append(QByteArray(ancho - b.size(), ' '));
    return b;
}

// Does not return, so its callers need no exit of their own after it.
[[noreturn]] void noSePuedeEscribir(const QFile& f)
{
    throw platform::VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + f.fileName() + QStringLiteral(" (")
                                    + f.errorString() + QStringLiteral(")"),
                            QStringLiteral("CargaDefinicionTablas"));
}

QByteArray registro(const DefinicionConsulta& d)
{
    QByteArray r;
    r.reserve(LargoRegistro);
    r += campoFijo(vb::Trim(d.NombreConsulta), 100);
    // The table name is the one field not trimmed; trailing blanks merge with the fill and readers
    // trim them anyway.
    r += campoFijo(d.Tabla, 100);
    r += campoFijo(vb::Trim(d.Campos), 500);
    r += campoFijo(vb::Trim(d.Filtro), 500);
    r += "\r\n";
    return r;
}

DefinicionConsulta leeRegistro(QByteArray r)
{
    // A short record at the end of the file reads as if filled with zeros.
    r.append(QByteArray(LargoRegistro - r.size(), '\0'));
    return {platform::cp1252::decode(r.mid(0, 100)), platform::cp1252::decode(r.mid(100, 100)),
            platform::cp1252::decode(r.mid(200, 500)), platform::cp1252::decode(r.mid(700, 500))};
}

} // namespace

QString CampoDefinicionLimpio(const QString& Campo)
{
    QString c = Campo;
    // Removal precedes trimming, because zeros after the blanks would keep the trim from reaching
    // them.
    c.remove(QChar(0));
    c.remove(QChar(0x00FF));
    return vb::Trim(c);
}

bool ExisteDefinicionConsultas(const QString& Ruta)
{
    return !Ruta.isEmpty() && QFileInfo(Ruta).isFile();
}

std::optional<DefinicionConsulta> BuscaDefinicionConsulta(
    const QString& Ruta, const std::function<bool(const DefinicionConsulta&)>& Acepta)
{
    if (!ExisteDefinicionConsultas(Ruta))
        return std::nullopt;
    QFile f(Ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!f.atEnd()) {
        // The last read may return less than a full record, and that remainder is still offered to
        // Acepta.
        const QByteArray r = f.read(LargoRegistro);
        // An empty read ends the loop even if the end was not reported, so a read error cannot
        // keep it running.
        if (r.isEmpty())
            break;
        DefinicionConsulta d = leeRegistro(r);
        if (Acepta(d))
            return d;
    }
    return std::nullopt;
}

std::optional<DefinicionConsulta> BuscaDefinicionConsulta(const QString& Ruta, const QString& Tabla)
{
    // Both sides are trimmed, so the fixed-width fill does not affect the match.
    const QString buscada = vb::Trim(Tabla);
    return BuscaDefinicionConsulta(Ruta, [&](const DefinicionConsulta& d) {
        return vb::sameText(CampoDefinicionLimpio(d.Tabla), buscada);
    });
}

void CargaDefinicionTablas(Session& s)
{
    static const DefinicionConsulta lineas[] = {
        {QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("|DESCRIPCION|IDARTICULO|"), {}},
        {QStringLiteral("CLIENTES"), QStringLiteral("VT_CLIENTES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|CONTACTO|"), {}},
        {QStringLiteral("PROVEEDORES"), QStringLiteral("VT_PROVEEDORES"), QStringLiteral("|RAZON_SOCIAL|CODIGO|"), {}},
        {QStringLiteral("CONTACTOS"), QStringLiteral("MA_CONTACTOS"),
         QStringLiteral("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"), {}},
        {QStringLiteral("VENDEDORES"), QStringLiteral("V_TA_VENDEDORES"), QStringLiteral("|NOMBRE|IDVENDEDOR|"), {}},
        {QStringLiteral("TECNICOS"), QStringLiteral("V_TA_TECNICOS"), QStringLiteral("|NOMBRE|IDTECNICO|"), {}},
        {QStringLiteral("MANTENIMIENTOS"), QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"), QStringLiteral("|DESCRIPCION|CODIGO|"), {}},
        {QStringLiteral("TAREAS"), QStringLiteral("V_TA_Tareas  "), QStringLiteral("|Descripcion|IdTarea|"), {}},
        {QStringLiteral("UnidadNegocio"), QStringLiteral("V_TA_UnidadNegocio"), QStringLiteral("|Descripcion|Codigo|"), {}},
        {QStringLiteral("DEPOSITO"), QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("|Descripcion|IdDeposito|"), {}},
    };

    QFile f(gConsulta(s).gRutaMascaraConsultas);
    // Read-write mode creates a missing file but does not empty an existing one, as write-only
    // mode would.
    if (!f.open(QIODevice::ReadWrite))
        noSePuedeEscribir(f);
    for (const DefinicionConsulta& d : lineas) {
        // A trailing partial record is written over.
        const qint64 numero = f.size() / LargoRegistro;
        const QByteArray r = registro(d);
        if (!f.seek(numero * LargoRegistro) || f.write(r) != r.size())
            noSePuedeEscribir(f);
    }
    f.close();
}

void CreaDefinicionConsulta(Session& s, const QString& Tabla)
{
    // The columns and widths of an entry correspond by position, so both lists need the same
    // number of items.
    struct Lote {
        const char* tabla;
        const char* nombre;
        const char* campos;
        const char* anchos;
    };
    static const Lote lotes[] = {
        {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
         "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
        {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
         "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
    };
    for (const Lote& l : lotes) {
        if (!vb::sameText(Tabla, QString::fromLatin1(l.tabla)))
            continue;
        // The whole file is rewritten so that a failed write leaves the old one;
        // a trailing partial record is written over, as an in-place append would.
        const QString ruta = gConsulta(s).gRutaMascaraConsultas;
        QByteArray contenido;
        {
            QFile actual(ruta);
            if (actual.exists()) {
                // A missing file counts as empty, but one that cannot be read ends the work, since
                // rewriting it would lose its records.
                if (!actual.open(QIODevice::ReadOnly))
                    return;
                contenido = actual.readAll();
            }
        }
        // Integer division drops the remainder: 3000 bytes become 2404.
        contenido.truncate(contenido.size() / LargoRegistro * LargoRegistro);
        contenido += registro({QString::fromLatin1(l.nombre), Tabla, QString::fromLatin1(l.campos), {}});
        QSaveFile f(ruta);
        // The new content replaces the old file only at commit, so leaving earlier discards it.
        if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size() || !f.commit())
            return;
        QString tabla = Tabla;
        QString anchos = QString::fromLatin1(l.anchos);
        // Reached only after a successful commit, so a failed write stores no widths.
        GuardaAnchoColumnas(tabla, anchos);
    }
}

} // namespace ModGlobal
