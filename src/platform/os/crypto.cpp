/*
 * Wraps OpenSSL calls behind QByteArray values. Sealing draws a nonce from randomBytes, encrypts,
 * and packs nonce, ciphertext and tag into one box; opening cuts the box at the same fixed sizes
 * and gives out the plaintext only after the tag has been checked. The functions that produce
 * bytes raise an error on failure, while the two that take in a box or a text answer nullopt, so
 * bad input is an ordinary result there.
 */
#include "platform/os/crypto.h"

#include "platform/basic/error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace platform::os {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The deleter frees the context on every way out, a raised error included. The pointer is null
// when allocation fails, so callers test it before use.
CipherCtx newCtx()
{
    return CipherCtx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// data() detaches a shared array first, so OpenSSL writes into this array's own storage and not
// into that of another copy.
unsigned char* bytes(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

[[noreturn]] void raiseCryptoFailure()
{
    raiseError(vberr::InvalidCall, QStringLiteral("crypto"));
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        raiseCryptoFailure();
    return out;
}

QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& plaintext, const QByteArray& associatedData)
{
    if (key.size() != 32)
        raiseCryptoFailure();
    const QByteArray nonce = randomBytes(AesGcmNonceSize);
    auto ctx = newCtx();
    QByteArray cipher(plaintext.size(), '\0');
    QByteArray tag(AesGcmTagSize, '\0');
    int len = 0, total = 0;
    // The cipher is chosen first without key or nonce, because the nonce length must be set before
    // the nonce is handed over. Associated data goes in with a null output, ahead of the
    // plaintext: it is authenticated but not encrypted.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, AesGcmNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || (!associatedData.isEmpty()
            && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData), int(associatedData.size())) != 1)
        || (!plaintext.isEmpty()
            && EVP_EncryptUpdate(ctx.get(), bytes(cipher), &len, bytes(plaintext), int(plaintext.size())) != 1))
        raiseCryptoFailure();
    // With an empty plaintext, len may still hold the size of the associated data, say 5, which is
    // no ciphertext; total must then start at 0.
    total = plaintext.isEmpty() ? 0 : len;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + total, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, AesGcmTagSize, tag.data()) != 1)
        raiseCryptoFailure();
    total += len;
    cipher.truncate(total);
    // A plaintext of 20 bytes gives a box of 12 + 20 + 16 = 48 bytes.
    return nonce + cipher + tag;
}

std::optional<QByteArray> aesGcmOpen(const QByteArray& key, const QByteArray& box, const QByteArray& associatedData)
{
    if (key.size() != 32 || box.size() < AesGcmNonceSize + AesGcmTagSize)
        return std::nullopt;
    const QByteArray nonce = box.left(AesGcmNonceSize);
    const QByteArray cipher = box.mid(AesGcmNonceSize, box.size() - AesGcmNonceSize - AesGcmTagSize);
    QByteArray tag = box.right(AesGcmTagSize);
    QByteArray plain(cipher.size(), '\0');
    auto ctx = newCtx();
    int len = 0, total = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, AesGcmNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || (!associatedData.isEmpty()
            && EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData), int(associatedData.size())) != 1)
        || (!cipher.isEmpty()
            && EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, bytes(cipher), int(cipher.size())) != 1))
        return std::nullopt;
    total = cipher.isEmpty() ? 0 : len;
    // The tag has to be set before the final call, which does the check. Until that succeeds the
    // bytes in plain are unverified and must not leave the function.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, AesGcmTagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + total, &len) != 1)
        return std::nullopt;
    total += len;
    plain.truncate(total);
    return plain;
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out(length, '\0');
    if (iterations < 1 || length < 1
        || PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), bytes(salt), int(salt.size()), iterations,
                             EVP_sha256(), length, bytes(out)) != 1)
        raiseCryptoFailure();
    return out;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    // The size test must come first: CRYPTO_memcmp reads a.size() bytes from both arrays.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString toBase64Url(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Both "QQ" and "QR" decode to the single byte 0x41, but that byte encodes to "QQ", so "QR" is
// refused by the last test. An empty text gives an empty array.
std::optional<QByteArray> fromBase64Url(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-'
                        || u == '_';
        if (!ok)
            return std::nullopt;
    }
    // Four characters carry three bytes; a single one left over has only 6 bits, too few for a
    // byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    auto r = QByteArray::fromBase64Encoding(text.toLatin1(),
                                            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                                | QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    // The last character's spare bits are not data: a text that differs from
    // the encoding of what it decodes to was changed, and is no stored form.
    if (toBase64Url(r.decoded) != text)
        return std::nullopt;
    return r.decoded;
}

} // namespace platform::os
