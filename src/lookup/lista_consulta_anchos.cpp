/*
 * Reads and rewrites a small text file that pairs a key with one string of widths. Both directions
 * go through leeLineas, which loads the whole file as pairs: LeeAnchos parses the matching ones,
 * while GrabaLineaAnchos rebuilds the text from the others and appends the new pair. ListaAnchos
 * builds the string that LeeAnchos later splits, so the bar and the decimal format have to agree
 * between the two. A failed write is thrown by GrabaLineaAnchos and swallowed by
 * GuardaAnchoColumnas.
 */
#include "lookup/lista_consulta_anchos.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QSaveFile>

namespace lista_consulta {

namespace {

struct Linea {
    QString clave;
    QString anchos;
};

// One field of a line written by the suite's sequential writer: quoted, or bare up to the comma.
QString campo(const QString& linea, qsizetype& pos)
{
    while (pos < linea.size() && linea.at(pos) == u' ')
        ++pos;
    QString valor;
    if (pos < linea.size() && linea.at(pos) == u'"') {
        // Without a closing quote the rest of the line is the value and pos goes to the end, so
        // the next call returns an empty field.
        const qsizetype fin = linea.indexOf(u'"', pos + 1);
        valor = fin < 0 ? linea.mid(pos + 1) : linea.mid(pos + 1, fin - pos - 1);
        pos = fin < 0 ? linea.size() : fin + 1;
        // Anything between the closing quote and the comma is skipped, which leaves pos at the
        // start of the next field.
        const qsizetype coma = linea.indexOf(u',', pos);
        pos = coma < 0 ? linea.size() : coma + 1;
    } else {
        const qsizetype coma = linea.indexOf(u',', pos);
        valor = (coma < 0 ? linea.mid(pos) : linea.mid(pos, coma - pos)).trimmed();
        pos = coma < 0 ? linea.size() : coma + 1;
    }
    return valor;
}

std::vector<Linea> leeLineas(const QString& ruta)
{
    std::vector<Linea> lineas;
    QFile f(ruta);
    // A file that cannot be opened reads as no lines, so GrabaLineaAnchos then writes a file
    // holding just the new one.
    if (!f.open(QIODevice::ReadOnly))
        return lineas;
    const QString texto = platform::cp1252::decode(f.readAll());
    for (QString l : texto.split(u'\n')) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.trimmed().isEmpty())
            continue;
        qsizetype pos = 0;
        Linea r;
        r.clave = campo(l, pos);
        r.anchos = campo(l, pos);
        lineas.push_back(r);
    }
    return lineas;
}

QString lineaTexto(const QString& clave, const QString& anchos)
{
    return QStringLiteral("\"") + clave + QStringLiteral("\",\"") + anchos + QStringLiteral("\"\r\n");
}

[[noreturn]] void noSePuedeEscribir(const QString& ruta, const QString& detalle)
{
    throw platform::VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta
                                    + QStringLiteral(" (") + detalle + QStringLiteral(")"),
                            QStringLiteral("GrabaAnchosColumnas"));
}

} // namespace

QString RutaAnchosColumnas()
{
    return platform::os::dataFile(QStringLiteral("CONSULTASLEN.QVX"));
}

std::vector<std::optional<double>> LeeAnchos(const QString& ruta, const QString& tabla, int columnas)
{
    // A negative count is raised to 0 first; cast as it is, it would ask for an enormous vector.
    std::vector<std::optional<double>> anchos(static_cast<std::size_t>(std::max(columnas, 0)));
    const QString buscada = tabla.trimmed();
    for (const Linea& l : leeLineas(ruta)) {
        if (l.clave.compare(buscada, Qt::CaseInsensitive) != 0)
            continue;
        // With three columns, "1200|900|" sets the first to 1200 and the second to 900; the third
        // finds no bar and stays without a value.
        QStringView resto(l.anchos);
        for (std::size_t i = 0; i < anchos.size(); ++i) {
            const qsizetype barra = resto.indexOf(u'|');
            if (barra < 0)
                return anchos;
            const auto w = platform::number::parseCurrency(resto.left(barra).toString());
            if (!w)
                return anchos;
            anchos[i] = w->toDouble();
            resto = resto.mid(barra + 1);
        }
    }
    return anchos;
}

QString ListaAnchos(const std::vector<double>& anchos)
{
    const QChar separador = platform::LocaleProfile::current().decimalSeparator;
    QString lista;
    for (const double w : anchos) {
        // 1440 and 1234.5 under a decimal comma give "1440|1234,5|". That comma does not split the
        // field on reading because lineaTexto quotes the whole list.
        lista += QString::number(static_cast<float>(w), 'g', 7).replace(u'.', separador);
        lista += u'|';
    }
    return lista;
}

void GrabaLineaAnchos(const QString& ruta, const QString& tabla, const QString& lista)
{
    QString texto;
    for (const Linea& l : leeLineas(ruta)) {
        if (l.clave.compare(tabla.trimmed(), Qt::CaseInsensitive) != 0)
            texto += lineaTexto(l.clave, l.anchos);
    }
    texto += lineaTexto(tabla, lista);

    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        noSePuedeEscribir(ruta, f.errorString());
    // The result of the write needs no check here: QSaveFile remembers a write error and makes
    // commit fail.
    f.write(platform::cp1252::encode(texto));
    if (!f.commit())
        noSePuedeEscribir(ruta, f.errorString());
}

} // namespace lista_consulta

namespace ModGlobal {

void GuardaAnchoColumnas(QString& tabla, QString& lista)
{
    try {
        lista_consulta::GrabaLineaAnchos(lista_consulta::RutaAnchosColumnas(), tabla, lista);
    } catch (const std::exception&) {
        // The shared writer passes every failure over: the widths are only a convenience.
    }
}

} // namespace ModGlobal
