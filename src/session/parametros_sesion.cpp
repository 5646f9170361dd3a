/*
 * Writes and reads the key=value text that describes a session's connection, and passes the
 * password to a started process apart from that text. The writers escape each value so that the
 * readers can cut at a separator before unescaping, so a change on one side must be matched on the
 * other. A started program gets the password in its environment, a restart under Unix through a
 * pipe, and the receiver looks in the pipe first. That path rests on process-wide state: two
 * environment variables and one static copy of what the pipe held.
 */
#include "session/parametros_sesion.h"

#include "platform/basic/vbstrings.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// The value between the end of the key and the separator (or the end of the text).
QString tramoDeClave(const QString& texto, const QString& clave, QChar separador, bool* hallada)
{
    if (hallada)
        *hallada = false;
    // An empty key would match at position 0 and return the first stretch of text as its value.
    if (clave.isEmpty())
        return {};
    const qsizetype pos = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return {};
    if (hallada)
        *hallada = true;
    const qsizetype desde = pos + clave.size();
    // Searched from the start of the key, so a key must not itself contain the separator.
    const qsizetype hasta = texto.indexOf(separador, pos);
    return hasta < 0 ? texto.mid(desde) : texto.mid(desde, hasta - desde);
}

// Restores the program's own environment variable when the start is done.
class ClaveEnEntorno {
public:
    explicit ClaveEnEntorno(const QString& clave)
        : nombre_(VariableClaveSesion.toLatin1()), previa_(qgetenv(nombre_.constData())),
          habia_(qEnvironmentVariableIsSet(nombre_.constData()))
    {
        if (clave.isEmpty())
            qunsetenv(nombre_.constData());
        else
            qputenv(nombre_.constData(), clave.toUtf8());
    }
    ~ClaveEnEntorno()
    {
        // qgetenv gives an empty array for an unset variable and for an empty one alike; habia_
        // tells them apart, so that an unset variable is not left behind as an empty one.
        if (habia_)
            qputenv(nombre_.constData(), previa_);
        else
            qunsetenv(nombre_.constData());
    }
    ClaveEnEntorno(const ClaveEnEntorno&) = delete;
    ClaveEnEntorno& operator=(const ClaveEnEntorno&) = delete;

private:
    // Declared first because the initialisers of the other two read the environment through it,
    // before the constructor body changes the variable.
    QByteArray nombre_;
    QByteArray previa_;
    bool habia_;
};

} // namespace

// Blanks inside the value stay as they are, since the readers trim only the ends: " a b;" becomes
// "%20a b%3B". In a value of blanks alone inicio reaches the end, so each one is escaped.
QString CodificaValorParametro(const QString& valor)
{
    QString out;
    out.reserve(valor.size());
    qsizetype inicio = 0;
    while (inicio < valor.size() && valor.at(inicio) == u' ')
        ++inicio;
    qsizetype fin = valor.size();
    while (fin > inicio && valor.at(fin - 1) == u' ')
        --fin;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        // Escaping "%" itself keeps a literal "%3B" apart from an escaped ";": it goes out as
        // "%253B".
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u';')
            out += QStringLiteral("%3B");
        else if (c == u'=')
            out += QStringLiteral("%3D");
        else if (c == u' ' && (i < inicio || i >= fin))
            out += QStringLiteral("%20");
        else
            out += c;
    }
    return out;
}

// One pass from left to right that never looks again at what it wrote: "%253B" gives "%3B", not
// ";".
QString DecodificaValorParametro(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == u'%' && i + 2 < texto.size()) {
            const QString codigo = texto.mid(i + 1, 2).toUpper();
            QChar c;
            if (codigo == QLatin1String("25"))
                c = u'%';
            else if (codigo == QLatin1String("3B"))
                c = u';';
            else if (codigo == QLatin1String("3D"))
                c = u'=';
            else if (codigo == QLatin1String("20"))
                c = u' ';
            // An unknown code leaves c null, and the "%" is copied as plain text, so "100%" or
            // "%41" passes unchanged.
            if (!c.isNull()) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += texto.at(i);
    }
    return out;
}

// The "=" and the outer blanks go before the unescaping, so that escaped ones survive: "@Password=
// a%3Db ;" yields the stretch "= a%3Db ", then "a%3Db", then "a=b".
QString ValorParametroSesion(const QString& texto, const QString& clave, bool* hallada)
{
    QString valor = tramoDeClave(texto, clave, u';', hallada);
    valor.remove(u'=');
    return DecodificaValorParametro(vb::Trim(valor));
}

QString ArmaParametrosConexion(const QString& servidor, const QString& base, const QString& usuario,
                               const QString& clave, const QString& parametroAdicional, const QString& caja)
{
    return QStringLiteral("@server=") + CodificaValorParametro(servidor) + QStringLiteral("; @dbname=")
           + CodificaValorParametro(base) + QStringLiteral("; @usuario=") + CodificaValorParametro(usuario)
           + QStringLiteral("; @Password=") + CodificaValorParametro(clave) + QStringLiteral("; @ParametroAdicional=")
           + CodificaValorParametro(parametroAdicional) + QStringLiteral("; @Caja=") + CodificaValorParametro(caja)
           + QStringLiteral(";") + MarcadorCierre;
}

QString ArmaParametrosPrograma(const QString& servidor, const QString& base, const QString& usuario,
                               const QString& parametroAdicional, const QString& usuarioLogeado,
                               const QString& caja)
{
    // "@usuario" must stay ahead of "@UsuarioLogeado": the search ignores case and takes the first
    // match, so in the other order a reader asking for "@usuario" would land on the logged user.
    // The blanks around that last "=" are trimmed on reading.
    return QStringLiteral(" ; @server=") + CodificaValorParametro(servidor) + QStringLiteral("; @dbname=")
           + CodificaValorParametro(base) + QStringLiteral("; @usuario=") + CodificaValorParametro(usuario)
           + QStringLiteral("; @Password=") + QStringLiteral("; @ParametroAdicional=")
           + CodificaValorParametro(parametroAdicional) + QStringLiteral("; ") + MarcadorCierre
           + QStringLiteral(" ; @UsuarioLogeado = ") + CodificaValorParametro(usuarioLogeado)
           + QStringLiteral("; @Caja=") + CodificaValorParametro(caja) + QStringLiteral(";");
}

// "@Password=xy; @Caja=1;" becomes "@Password=; @Caja=1;". The cut ends at the first ";", which
// closes the whole password only because the writers escape a ";" inside it.
QString ParametrosSinClave(const QString& texto)
{
    const QString clave = QStringLiteral("@Password");
    const qsizetype pos = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return texto;
    const qsizetype desde = pos + clave.size();
    const qsizetype hasta = texto.indexOf(u';', pos);
    QString out = texto;
    out.replace(desde, (hasta < 0 ? texto.size() : hasta) - desde, QStringLiteral("="));
    return out;
}

QString LineaDeComandos()
{
    // QCoreApplication::arguments needs a living application object; before that the text is
    // empty.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1).join(u' ');
}

namespace {

// What the restart's pipe held, once read; the pipe itself is closed by then.
struct ClaveDeTuberia {
    QString clave;
};

ClaveDeTuberia& claveDeTuberia()
{
    static ClaveDeTuberia c;
    return c;
}

#ifdef Q_OS_UNIX
// The descriptor the variable names, when it is an inherited pipe; -1 otherwise
// (a number that names a terminal or a file is never read).
int descriptorHeredado()
{
    bool ok = false;
    const int fd = qEnvironmentVariable(VariableTuberiaClave.toLatin1().constData()).trimmed().toInt(&ok);
    // Descriptors 0 to 2 are the standard streams, and a text that is no number fails the
    // conversion.
    if (!ok || fd <= 2)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))
        return -1;
    return fd;
}
#endif

void leeTuberia()
{
    ClaveDeTuberia& c = claveDeTuberia();
#ifdef Q_OS_UNIX
    // Read the first time it is looked for; its variable goes with it.
    if (!qEnvironmentVariableIsSet(VariableTuberiaClave.toLatin1().constData()))
        return;
    const int fd = descriptorHeredado();
    // Removed even when the descriptor is then refused, so that it is tried once and no later
    // child inherits the number.
    qunsetenv(VariableTuberiaClave.toLatin1().constData());
    if (fd < 0)
        return;
    QByteArray datos;
    char bloque[256];
    // A password is short: whatever exceeds a few kilobytes is no password.
    while (datos.size() < 4096) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that every write end is closed and the pipe is drained; an error also ends
        // the loop.
        if (n <= 0)
            break;
        datos.append(bloque, qsizetype(n));
    }
    ::close(fd);
    c.clave = QString::fromUtf8(datos);
#endif
}

} // namespace

// After the first call the pipe's variable is gone, and the answer comes from the static copy.
QString ClaveHeredada()
{
    leeTuberia();
    if (!claveDeTuberia().clave.isEmpty())
        return claveDeTuberia().clave;
    return qEnvironmentVariable(VariableClaveSesion.toLatin1().constData());
}

void OlvidaClaveHeredada()
{
    // Drains and closes a pipe not read yet; otherwise a later ClaveHeredada would still find the
    // password there.
    leeTuberia();
    // The pipe is closed and its variable gone: a later look finds nothing
    // unless a new pipe is named.
    claveDeTuberia() = {};
    qunsetenv(VariableClaveSesion.toLatin1().constData());
}

qint64 ReiniciaProgramaConClave(platform::ProcessLauncher& lanzador, const QString& programa,
                                const QString& parametros, const QString& clave)
{
#ifdef Q_OS_UNIX
    if (!clave.isEmpty()) {
        int fds[2];
        // Both ends start as close-on-exec, so that no other program started meanwhile inherits
        // them.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return 0;
        const QByteArray datos = clave.toUtf8();
        // Written whole before the start: a password fits the pipe's buffer, and
        // the new process finds it complete with the end of data after it.
        qsizetype escritos = 0;
        // write may take only part of the data or be interrupted by a signal, hence the running
        // offset.
        while (escritos < datos.size()) {
            const ssize_t n = ::write(fds[1], datos.constData() + escritos, size_t(datos.size() - escritos));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            escritos += n;
        }
        ::close(fds[1]);
        if (escritos != datos.size()) {
            ::close(fds[0]);
            return 0;
        }
        // Only the read end crosses into the new process, and only for this start.
        ::fcntl(fds[0], F_SETFD, 0);
        const QByteArray nombre = VariableTuberiaClave.toLatin1();
        const bool habia = qEnvironmentVariableIsSet(nombre.constData());
        const QByteArray previa = qgetenv(nombre.constData());
        qputenv(nombre.constData(), QByteArray::number(fds[0]));
        // The password is in the pipe only.
        const ClaveEnEntorno sinClave{QString()};
        // The environment is process-wide, so both variables are set just around the start: the
        // pipe's is put back right after it, the password's when sinClave is destroyed on return.
        const qint64 pid = lanzador.startDetached(programa, QStringList{parametros});
        if (habia)
            qputenv(nombre.constData(), previa);
        else
            qunsetenv(nombre.constData());
        ::close(fds[0]);
        return pid;
    }
#endif
    // On Unix only an empty password gets here; the variable is still hidden, so that the child
    // does not inherit a password this process received.
    const ClaveEnEntorno sinClave{QString()};
    return lanzador.startDetached(programa, QStringList{parametros});
}

qint64 IniciaProgramaConClave(platform::ProcessLauncher& lanzador, const QString& programa,
                              const QString& parametros, const QString& clave)
{
    // Must live until startDetached has returned, since its destructor puts the former value back.
    const ClaveEnEntorno entorno(clave);
    return lanzador.startDetached(programa, QStringList{parametros});
}

// Two names of 30 characters make 61, cut to the first name, "|" and 19 characters of the second.
QString ArmaClaveMaquina(const QString& nombrePC, const QString& nombreUsuario)
{
    QString clave = vb::UCase(nombrePC) + QStringLiteral("|") + vb::UCase(nombreUsuario);
    if (vb::Trim(clave).size() > 50)
        clave = clave.left(50);
    return clave;
}

// With "@Numero", "@TC=FA|@Numero=12|" gives the stretch "=12" and then the text "12". The "=" are
// removed after the unescaping here, so an escaped one goes too.
platform::Variant ObtieneParametro(const QString& texto, const QString& clave)
{
    QString valor = DecodificaValorParametro(tramoDeClave(texto, clave, u'|', nullptr));
    valor.remove(u'=');
    return platform::Variant(vb::Trim(valor));
}

// With ";" and n = 3, "a;b" gives "" because its last piece is element 2, while "a;b;" runs out of
// text and gives "b". An empty separator makes the whole text element 1.
QString ObtieneElemento(QString texto, const std::int32_t& n, const QString& separador)
{
    texto = vb::Trim(texto);
    std::int32_t contador = 0;
    QString elemento;
    while (!texto.isEmpty()) {
        const qsizetype p = separador.isEmpty() ? -1 : texto.indexOf(separador, 0, Qt::CaseInsensitive);
        if (p < 0) {
            ++contador;
            return contador == n ? texto : QString();
        }
        ++contador;
        elemento = vb::Trim(texto.left(p));
        if (contador == n)
            return elemento;
        // Trimming the rest makes a run of blanks count as one separator when the separator is a
        // blank.
        texto = vb::Trim(texto.mid(p + separador.size()));
    }
    return elemento;
}

QString LimpiaNombreServidor(const QString& servidor)
{
    // Left to the cuts below, "sqlite:/datos/x" would lose its prefix and become "datos/x".
    if (servidor.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return servidor;
    QString s = servidor;
    // The "/" is cut first, so that a ":" before it goes with the prefix and is not taken for the
    // port's.
    const qsizetype barra = s.indexOf(u'/');
    if (barra >= 0)
        s = s.mid(barra + 1);
    const qsizetype dosPuntos = s.indexOf(u':');
    if (dosPuntos >= 0)
        s = s.left(dosPuntos);
    return s;
}

} // namespace ModGlobal
