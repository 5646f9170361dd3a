#pragma once
// The few cryptographic operations the program needs, over OpenSSL's libcrypto:
// random bytes, authenticated encryption and password hashing.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::os {

// Bytes from the system's cryptographic random generator; raises error 5 when it fails.
QByteArray randomBytes(int count);

inline constexpr int AesGcmNonceSize = 12;
inline constexpr int AesGcmTagSize = 16;

// AES-256-GCM under a 32-byte key with a fresh random nonce:
// nonce (12 bytes) + ciphertext + tag (16 bytes).
QByteArray aesGcmSeal(const QByteArray& key, const QByteArray& plaintext, const QByteArray& associatedData);
// The plaintext, or nullopt when the box is damaged, forged or under another key.
std::optional<QByteArray> aesGcmOpen(const QByteArray& key, const QByteArray& box, const QByteArray& associatedData);

// PBKDF2 with HMAC-SHA256.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// Comparison whose time does not depend on where the texts differ.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b);

// Base64url without padding, and its strict inverse (nullopt for any other text).
QString toBase64Url(const QByteArray& bytes);
std::optional<QByteArray> fromBase64Url(const QString& text);

} // namespace platform::os
