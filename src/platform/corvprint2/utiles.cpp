/*
 * Gathers small conversions for values, text and paths, plus the reading and writing of stored
 * passwords and the error dialog. A stored password carries a prefix naming its form: LeerClave
 * picks the decoder from it, and VerificarClave builds on LeerClave but handles the one-way form
 * itself. CodificarClave and SellarClave write the shared and the sealed form. The only state is
 * the dialog service, which the date picker does without when absent, while TratarError raises.
 */
#include "platform/corvprint2/utiles.h"

#include <QStringDecoder>

#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/crypto.h"
#include "platform/os/secret_key.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

#include <optional>

namespace CorvPrint2 {

using platform::Currency;
using platform::Variant;

namespace {

// These prefixes are part of the stored data: changing one makes existing values fall through to
// the clear-text case of LeerClave.
const QString EncryptedPrefix = QStringLiteral("E1:");
const QString HashPrefix = QStringLiteral("H1:");
const QString SharedPrefix = QStringLiteral("S1:");
// Writing and reading must use the same context bytes; a changed context leaves values already
// stored unreadable.
const QByteArray EncryptedContext = QByteArrayLiteral("CorvPrint2.E1");
const QByteArray SharedContext = QByteArrayLiteral("CorvPrint2.S1");
const QByteArray SharedCheckContext = QByteArrayLiteral("CorvPrint2.S1.control");

// A stored count beyond this is not ours; refusing it keeps a tampered row from
// tying up the terminal.
constexpr int MaxHashIterations = 10000000;
// The shared form: a short random salt, so that equal passwords do not look
// equal, and a short check, so that a damaged value reads as damaged rather than
// as another password. A password of up to 66 bytes (letters without accents
// take one each) fits the 100 characters of TA_USUARIOS.Password.
constexpr int SharedSaltSize = 4;
// With 66 password bytes the total is 4 + 2 + 66 = 72 bytes, which is 96 base64 characters and 99
// with the prefix. One byte more would need at least 101.
constexpr int SharedCheckSize = 2;

// Strips only the plain blank, unlike QString::trimmed, so tabs and line ends stay. A text of
// blanks gives an empty one.
QString trimSpaces(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

bool verifyHash(const QString& typed, const QString& stored)
{
    // "H1:" iterations ":" salt ":" hash, both in base64url.
    const QStringList parts = stored.mid(HashPrefix.size()).split(u':');
    // The base64url alphabet has no colon, so a well-formed value splits into exactly three parts.
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxHashIterations)
        return false;
    const auto salt = platform::os::fromBase64Url(parts[1]);
    const auto hash = platform::os::fromBase64Url(parts[2]);
    // The stored hash decides how many bytes are derived below, so its length is bounded, and an
    // empty one is refused because it would leave nothing to compare.
    if (!salt || !hash || hash->isEmpty() || hash->size() > 64)
        return false;
    const QByteArray computed = platform::os::pbkdf2Sha256(typed.toUtf8(), *salt, iterations, int(hash->size()));
    return platform::os::constantTimeEqual(computed, *hash);
}

// The clear text of an "E1:" stored form; nullopt when it is damaged or sealed
// with another installation's key.
// The password's own text from its UTF-8 bytes: a leading U+FEFF is one of its
// characters, not a byte-order mark to drop.
QString textoDeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

std::optional<QString> decrypt(const QString& stored)
{
    const auto box = platform::os::fromBase64Url(stored.mid(EncryptedPrefix.size()));
    if (!box)
        return std::nullopt;
    // The key belongs to this installation, so a value sealed under another key fails to open and
    // comes back as nullopt.
    const auto plain = platform::os::aesGcmOpen(platform::os::installationKey(), *box, EncryptedContext);
    if (!plain)
        return std::nullopt;
    return textoDeUtf8(*plain);
}

QByteArray sha256(std::initializer_list<QByteArrayView> parts)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The parts are hashed as one joined run of bytes without separators; their order is therefore
    // part of the stored format.
    for (const QByteArrayView p : parts)
        h.addData(p);
    return h.result();
}

// The shared form's mask: a fixed, public derivation of the salt. It hides the
// password from the eye, and from nothing else.
QByteArray sharedMasked(const QByteArray& salt, QByteArray bytes)
{
    // Each round adds 32 bytes of SHA-256: 40 bytes of text take two blocks, and the last 24 mask
    // bytes go unused.
    QByteArray mask;
    for (quint32 block = 0; mask.size() < bytes.size(); ++block) {
        // The counter is written high byte first by shifts, so the mask is the same on every
        // machine.
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mask += sha256({SharedContext, salt, QByteArrayView(counter, 4)});
    }
    // XOR undoes itself, so this one function both masks and unmasks.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ mask[i]);
    return bytes;
}

QByteArray sharedCheck(const QByteArray& salt, const QByteArray& plain)
{
    return sha256({SharedCheckContext, salt, plain}).left(SharedCheckSize);
}

std::optional<QString> decodeShared(const QString& stored)
{
    const auto bytes = platform::os::fromBase64Url(stored.mid(SharedPrefix.size()));
    // At least one password byte must follow the salt and the check, since CodificarClave never
    // writes this form for an empty password.
    if (!bytes || bytes->size() <= SharedSaltSize + SharedCheckSize)
        return std::nullopt;
    const QByteArray salt = bytes->left(SharedSaltSize);
    // Bytes 0 to 3 are the salt, 4 and 5 the check, and the rest the masked text. Unmasking comes
    // first because the check is computed over the clear bytes.
    const QByteArray plain = sharedMasked(salt, bytes->mid(SharedSaltSize + SharedCheckSize));
    if (!platform::os::constantTimeEqual(sharedCheck(salt, plain), bytes->mid(SharedSaltSize, SharedCheckSize)))
        return std::nullopt;
    return textoDeUtf8(plain);
}

} // namespace

Utiles::Utiles(std::shared_ptr<platform::ui::DialogService> dialogs) : dialogs_(std::move(dialogs)) {}

void Utiles::setDialogService(std::shared_ptr<platform::ui::DialogService> dialogs)
{
    dialogs_ = std::move(dialogs);
}

Variant Utiles::SinNulo(const Variant& valor) const
{
    // Null and Empty become an empty text; other values keep their own type, unlike in
    // SinNuloTexto.
    return valor.isNullOrEmpty() ? Variant(QString()) : valor;
}

QString Utiles::SinNuloTexto(const Variant& valor) const
{
    return valor.toText();
}

Currency Utiles::ValorMoneda(const QString& texto) const
{
    return platform::number::parseCurrency(texto).value_or(Currency());
}

std::int32_t Utiles::ValorLargo(const QString& texto) const
{
    // Goes through ValorMoneda, so both accept the same texts and an unreadable one is converted
    // from the default Currency.
    return ValorMoneda(texto).toLong();
}

double Utiles::ValorDoble(const QString& texto) const
{
    return platform::number::parseDouble(texto).value_or(0.0);
}

bool Utiles::EstaEnLista(const QString& valor, std::initializer_list<QString> lista) const
{
    for (const QString& e : lista)
        if (e == valor)
            return true;
    return false;
}

QString Utiles::Reemplazar(const QString& texto, const QString& buscado, const QString& reemplazo) const
{
    // Qt would insert the replacement around every character when the searched text is empty: "ab"
    // with "-" would become "-a-b-".
    if (buscado.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscado, reemplazo, Qt::CaseSensitive);
}

QString Utiles::ReemplazarTexto(const QString& texto, const QString& buscado, const QString& reemplazo) const
{
    if (buscado.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscado, reemplazo, Qt::CaseInsensitive);
}

QString Utiles::TextoSinRelleno(const QString& campo) const
{
    qsizetype fin = campo.size();
    // QChar() is the null character, so fixed-width padding of either kind is removed from the
    // end; leading blanks stay.
    while (fin > 0 && (campo.at(fin - 1) == u' ' || campo.at(fin - 1) == QChar()))
        --fin;
    return campo.left(fin);
}

void Utiles::ElegirFecha(QString& texto) const
{
    if (!dialogs_)
        return;
    // Without a chosen date the caller's text keeps its old value.
    if (const auto elegida = dialogs_->pickDate(texto))
        texto = *elegida;
}

QString Utiles::QuitarCaracteres(const QString& texto, const QString& t1, const QString& t2, const QString& t3) const
{
    // The removals run one after another on the shrinking text: taking "-" and then "()" out of
    // "a(-)b" leaves "ab".
    QString r = texto;
    for (const QString* t : {&t1, &t2, &t3})
        if (!t->isEmpty())
            r.remove(*t, Qt::CaseSensitive);
    return r;
}

QString Utiles::AgregarBarra(const QString& ruta) const
{
    // An empty path stays empty; adding a slash would turn it into the root folder.
    if (ruta.isEmpty() || ruta.endsWith(u'/') || ruta.endsWith(u'\\'))
        return ruta;
    return ruta + u'/';
}

void Utiles::SepararRuta(const QString& ruta, QString& carpeta, QString& nombre, QString& extension,
                         QString& archivo) const
{
    // "C:\datos\a.b.txt" gives folder "C:\datos\", file "a.b.txt", name "a.b" and extension "txt".
    // With no separator the position is -1, so the folder is empty and the file is the whole text.
    const qsizetype barra = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    carpeta = ruta.left(barra + 1);
    archivo = ruta.mid(barra + 1);
    const qsizetype punto = archivo.lastIndexOf(u'.');
    if (punto < 0) {
        nombre = archivo;
        extension.clear();
    } else {
        nombre = archivo.left(punto);
        extension = archivo.mid(punto + 1);
    }
}

void Utiles::CursorEspera(int estado) const
{
    // A program without a graphical application object has no cursor to change.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (estado != 0) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return;
    }
    // Override cursors are stacked, one for each call that set one. A single call with 0 takes
    // them all off, however many waits were started.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QString Utiles::FormatoCodigo(const QString& codigo, int ancho) const
{
    const QString t = trimSpaces(codigo);
    // Only codes made of digits are aligned: " 12" at width 5 becomes "   12". Other codes come
    // back untouched, with their own blanks, and longer digit codes are not cut.
    if (!platform::vb::onlyDigits(t))
        return codigo;
    return t.size() >= ancho ? t : t.rightJustified(ancho, u' ');
}

QString Utiles::CompletarDerecha(const QString& texto, int ancho) const
{
    if (ancho <= 0)
        return {};
    // The last argument also cuts: "ABCDEF" at width 4 gives "ABCD". CompletarIzquierda leaves
    // longer texts whole.
    return texto.leftJustified(ancho, u' ', true);
}

QString Utiles::CompletarIzquierda(const QString& texto, int ancho) const
{
    return texto.size() >= ancho ? texto : texto.rightJustified(ancho, u' ');
}

int Utiles::CantidadPalabras(const QString& texto) const
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : texto) {
        const bool separator = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
        // A word is counted at its first character, so repeated or outer separators add nothing: "
        // uno  dos" gives 2.
        if (!separator && !inWord)
            ++count;
        inWord = !separator;
    }
    return count;
}

QString Utiles::CodificarClave(const QString& texto) const
{
    if (texto.isEmpty())
        return {};
    // The random salt makes two calls with the same password give different texts, so stored
    // values must be compared through VerificarClave, not directly.
    const QByteArray plain = texto.toUtf8();
    const QByteArray salt = platform::os::randomBytes(SharedSaltSize);
    return SharedPrefix + platform::os::toBase64Url(salt + sharedCheck(salt, plain) + sharedMasked(salt, plain));
}

QString Utiles::SellarClave(const QString& texto) const
{
    // An empty password is stored as an empty text with no prefix, the same as in CodificarClave.
    if (texto.isEmpty())
        return {};
    const QByteArray box =
        platform::os::aesGcmSeal(platform::os::installationKey(), texto.toUtf8(), EncryptedContext);
    return EncryptedPrefix + platform::os::toBase64Url(box);
}

Utiles::ClaveLeida Utiles::LeerClave(const QString& almacenada) const
{
    if (almacenada.isEmpty())
        return {};
    // A one-way value has no clear text to give back; the form tells the caller why it is empty.
    if (almacenada.startsWith(HashPrefix))
        return {QString(), FormaClave::UnaVia};
    // Turns a failed decode into Ilegible, so that it differs from a password that was read.
    const auto abierta = [](const std::optional<QString>& clara, FormaClave forma) {
        return clara ? ClaveLeida{*clara, forma} : ClaveLeida{QString(), FormaClave::Ilegible};
    };
    if (almacenada.startsWith(SharedPrefix))
        return abierta(decodeShared(almacenada), FormaClave::Compartida);
    if (almacenada.startsWith(EncryptedPrefix))
        return abierta(decrypt(almacenada), FormaClave::Sellada);
    return {almacenada, FormaClave::Clara};
}

QString Utiles::DecodificarClave(const QString& texto) const
{
    // One-way and unreadable values both give an empty text here; LeerClave tells them apart.
    return LeerClave(texto).clara;
}

bool Utiles::VerificarClave(const QString& tecleada, const QString& almacenada, QString* compartida) const
{
    // Cleared before any test, so a failed match leaves no text from an earlier call. It is filled
    // only after a match with a hashed or sealed value; shared and clear ones leave it empty.
    if (compartida)
        compartida->clear();
    if (almacenada.startsWith(HashPrefix)) {
        if (!verifyHash(tecleada, almacenada))
            return false;
        // The hash matched the letters exactly as typed: they are the password.
        if (compartida)
            *compartida = CodificarClave(tecleada);
        return true;
    }
    // From here on the clear text is known, so letter case is ignored, whereas a hash matches only
    // the exact letters typed.
    const ClaveLeida leida = LeerClave(almacenada);
    // A stored form that cannot be read matches nothing, not even an empty password.
    if (leida.forma == FormaClave::Ilegible || leida.clara.compare(tecleada, Qt::CaseInsensitive) != 0)
        return false;
    // Its own letters, not the typed ones: they may differ in case.
    if (compartida && leida.forma == FormaClave::Sellada)
        *compartida = CodificarClave(leida.clara);
    return true;
}

bool Utiles::EsArrayDeControles(const QObject* control) const
{
    return control && platform::ui::controlInfo(control).Index >= 0;
}

int Utiles::TratarError(const platform::VbError& error, int botones, const QString& rutina) const
{
    // Number 0 means no error, so it returns before the dialog service is needed.
    if (error.Number() == 0)
        return 0;
    if (!dialogs_)
        platform::raiseError(platform::vberr::ObjectNotSet, QStringLiteral("Utiles.TratarError"));
    namespace mb = platform::ui::mb;
    // Only a negative value asks for the default buttons and icon; 0 is passed on as a style of
    // its own.
    const int style = botones < 0 ? mb::AbortRetryIgnore + mb::Critical : botones;
    const QString text = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number())
                         + QStringLiteral(") ") + error.Description();
    const QString title = rutina.isEmpty() ? dialogs_->applicationTitle() : rutina;
    return dialogs_->msgBox(text, style, title);
}

} // namespace CorvPrint2
