#pragma once
// The suite helper library's text and number helpers. The class has no state
// of its own beyond the dialog service its error box goes through, so one
// instance may serve every caller.

#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/basic/variant.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

class QObject;

namespace platform::ui { class DialogService; }

namespace CorvPrint2 {

class Utiles {
public:
    explicit Utiles(std::shared_ptr<platform::ui::DialogService> dialogs = {});
    void setDialogService(std::shared_ptr<platform::ui::DialogService> dialogs);

    // Null and Empty give ""; any other value comes back unchanged.
    platform::Variant SinNulo(const platform::Variant& valor) const;
    // The text form of SinNulo.
    QString SinNuloTexto(const platform::Variant& valor) const;

    // A blank text or one that is not a number gives 0; beyond the currency range raises error 6.
    platform::Currency ValorMoneda(const QString& texto) const;
    // Rounded half to even to a whole number; beyond 32 bits raises error 6.
    std::int32_t ValorLargo(const QString& texto) const;
    // The double of a number text; a blank text or one that is not a number gives 0.
    double ValorDoble(const QString& texto) const;
    // True when the value equals one element of the list, letter case exact.
    bool EstaEnLista(const QString& valor, std::initializer_list<QString> lista) const;

    // Every occurrence, letter case exact.
    QString Reemplazar(const QString& texto, const QString& buscado, const QString& reemplazo) const;
    // Every occurrence, letter case ignored.
    QString ReemplazarTexto(const QString& texto, const QString& buscado, const QString& reemplazo) const;
    // A fixed-length field without its trailing blanks and NUL characters; leading blanks stay.
    QString TextoSinRelleno(const QString& campo) const;
    // The date picker: on OK the text becomes the chosen day "DD/MM/YYYY"; on
    // cancel, or without a dialog service, it stays as it was.
    void ElegirFecha(QString& texto) const;
    // Removes every occurrence of t1, then of t2, then of t3; letter case exact.
    QString QuitarCaracteres(const QString& texto, const QString& t1, const QString& t2 = {},
                             const QString& t3 = {}) const;
    // One trailing separator: "\" or "/" already there counts; "" stays "".
    QString AgregarBarra(const QString& ruta) const;
    // The parts of a path: the folder with its trailing separator, the name
    // without extension, the extension without its dot, and the whole file name.
    // A backslash and "/" both separate folders.
    void SepararRuta(const QString& ruta, QString& carpeta, QString& nombre, QString& extension,
                     QString& archivo) const;
    // 1 shows the busy pointer over the program (each call pushes one); 0 takes
    // every push away. Without a window system nothing happens.
    void CursorEspera(int estado) const;
    // A code of digits only, right-aligned in `ancho` characters with blanks and
    // never cut; anything else exactly as given.
    QString FormatoCodigo(const QString& codigo, int ancho = 4) const;
    // Exactly `ancho` characters: cut, or blanks added on the right.
    QString CompletarDerecha(const QString& texto, int ancho) const;
    // Right-aligned in `ancho` characters with blanks on the left; a longer text
    // comes back whole, since cutting the leading digits of an amount would
    // print another amount.
    QString CompletarIzquierda(const QString& texto, int ancho) const;
    // Words separated by runs of blanks, tabs and line breaks.
    int CantidadPalabras(const QString& texto) const;

    // A cleaned copy: characters below 32 and 127, "'" and '"' removed, then
    // blanks trimmed ("'RM  '" gives "RM").
    static QString LimpiarTexto(const QString& texto);
    // The decimal separator of the locale profile.
    QChar SeparadorDecimal() const;
    // The number with "." as decimal separator and no grouping; the digit counts
    // are accepted and not used (the caller pads). A text that is not a number
    // comes back trimmed and otherwise unchanged.
    QString ConvertirComaDecimal(const QString& texto, int digitosEnteros = 0, int digitosDecimales = 0) const;

    // The stored form of a password kept where the suite's other programs and the
    // shop's other tills read it (TA_USUARIOS, configuration keys): "S1:" +
    // base64url, turned back by DecodificarClave on any till without a key of its
    // own. It keeps the password out of sight, not out of reach: whoever reads the
    // row and has this program can read the password. "" stays "".
    QString CodificarClave(const QString& texto) const;
    // The stored form of a secret kept only in this till's own files (the INI
    // store, BASES.TXT): "E1:" + base64url of an encryption under this
    // installation's key, which no other till has. "" stays "".
    QString SellarClave(const QString& texto) const;

    // How a stored password was found.
    enum class FormaClave {
        Vacia,       // nothing stored
        Clara,       // typed by hand in clear: read as it stands
        Compartida,  // the suite's stored form of CodificarClave
        Sellada,     // sealed with this installation's key (SellarClave)
        UnaVia,      // "H1:", a one-way form an earlier version wrote for sign-in passwords
        Ilegible,    // sealed with another installation's key, or damaged
    };
    struct ClaveLeida {
        QString clara;   // "" for UnaVia and Ilegible
        FormaClave forma = FormaClave::Vacia;
    };
    ClaveLeida LeerClave(const QString& almacenada) const;
    // The clear text of a stored form (LeerClave's); "" when it cannot be read.
    QString DecodificarClave(const QString& texto) const;
    // True when `tecleada` is the password held in `almacenada`, compared without
    // regard to letter case; the sign-in, the lock screen and the supervisor
    // checks all compare through here. A one-way "H1:" form can only be verified
    // with the letters as they were stored. When it matches a form only this till
    // can read ("H1:", or sealed with this installation's key), `compartida`
    // (when given) receives the suite's stored form the caller writes in its
    // place; otherwise it is left empty.
    bool VerificarClave(const QString& tecleada, const QString& almacenada, QString* compartida = nullptr) const;

    // True for a member of a control array.
    bool EsArrayDeControles(const QObject* control) const;

    // Shows "Ha ocurrido el Siguiente Error (n) description" and returns the
    // button pressed. Without buttons: Abort/Retry/Ignore with the critical
    // icon. Title: the routine, else the application title. Error 0 shows
    // nothing and gives 0.
    int TratarError(const platform::VbError& error, int botones = -1, const QString& rutina = {}) const;

private:
    std::shared_ptr<platform::ui::DialogService> dialogs_;
};

} // namespace CorvPrint2
