#pragma once
// The shop's settings: rows of key and value in the configuration table of the
// main database (Cfg, GrabaCfg) and of the secondary database (CfgKQ,
// GrabaCfgKQ). Every read is one query, except inside a MemoriaCfg.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>

#include <memory>

class Session;

namespace ModGlobal {

// The value of the key in the main database; the row's auxiliary value goes to
// Auxiliar. A missing key reads as " " and empties Auxiliar; a closed main
// connection gives "" at once and leaves Auxiliar as it was. "THEME" with no
// value reads as "1". The key is trimmed; letter case does not matter.
QString Cfg(Session& Sesion, const QString& Clave, QString& Auxiliar);
QString Cfg(Session& Sesion, const QString& Clave);

// While one lives, a key of the main database read without error is read once:
// a save asks for the same keys at several of its steps and writes none of them
// while it composes. Opened by the operation and closed when it ends, so no
// answer outlives it; GrabaCfg and GrabaCfgKQ forget what was read. A second
// one opened inside the first changes nothing.
struct MemoriaCfgDatos;
class MemoriaCfg {
public:
    // On the session the caller works on; what it reads is kept by that session while this lives.
    explicit MemoriaCfg(Session& Sesion);
    ~MemoriaCfg();
    // While one is open: these keys of the main database are read by one query
    // and remembered as each read alone would have answered (a key without a row
    // reads as " "). Only on the embedded engine, and only plain keys (letters,
    // digits, "_", "-"); a query that fails remembers nothing, and a key with
    // several rows is left to its own read. Nothing is reported.
    static void LeeJuntas(Session& Sesion, const QStringList& Claves);
    MemoriaCfg(const MemoriaCfg&) = delete;
    MemoriaCfg& operator=(const MemoriaCfg&) = delete;

private:
    explicit MemoriaCfg(Session* sesion);
    Session* sesion_ = nullptr;                 // null when another one was open on the session
    std::unique_ptr<MemoriaCfgDatos> datos_;
};

// The same reader on the secondary database (no test of its connection first).
QString CfgKQ(Session& Sesion, const QString& Clave, QString& Auxiliar);
QString CfgKQ(Session& Sesion, const QString& Clave);

// Writes the key (stored trimmed and in upper case) into the main database:
// the row is added when missing, else updated. An empty Auxiliar keeps the
// row's auxiliary value. Returns false when the row could not be written (no
// configuration table named yet, the statement or the update refused); the
// operator is not told.
bool GrabaCfg(Session& Sesion, const QString& Clave, const platform::Variant& Valor, const QString& Auxiliar = {},
              bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"), bool Recortar = true);

// A password kept as a key's value (of the main database, or of the secondary one
// with `Secundaria`): its clear text. The value stays in the form every till and
// the suite read (the suite helper's stored form, or clear as typed by hand); one
// sealed with this till's key by an earlier version is written back in the
// suite's form. A value this till cannot read gives "" and, in `Ilegible`, the
// message for the operator (empty otherwise). A key without a value reads as Cfg
// reads it.
QString CfgClave(Session& Sesion, const QString& Clave, bool Secundaria, QString& Ilegible);

// The same writer on the secondary database.
bool GrabaCfgKQ(Session& Sesion, const QString& Clave, const platform::Variant& Valor, const QString& Auxiliar = {},
                bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"), bool Recortar = true);

} // namespace ModGlobal
