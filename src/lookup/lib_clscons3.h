#pragma once
// The lookup request: the one way a screen asks the operator to pick a record.
// A caller sets the inputs it needs (CampoDevuelto, Checks, UsaCantidades, the
// titles in CmpsDevueltos), calls ConsultaSearch with a table name or a ready
// statement, and reads ValorDevuelto or Valores. The session keeps one
// instance (ModGlobal::gConsulta(s)); its windows come from the session's
// FabricaVentanasConsulta.

#include "lookup/ventana_consulta.h"
#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>

class Session;

class Lib_ClsCons3 {
public:
    // Reads the stock colours, "MostrarStockenConsultas" and "UsaConsultaLike"
    // once; a later change of those keys is seen only by a new instance. The
    // session gives the settings, the connection and the lookup windows.
    explicit Lib_ClsCons3(Session& s);
    ~Lib_ClsCons3();

    platform::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4; // stock level colours for the list
    QString MuestraStock;                // "SI" turns the list's stock colouring on
    Coleccion CmpsDevueltos;             // in: titles of the columns wanted back; emptied by every request
    Coleccion Valores;                   // out: the values handed back; nullptr after a cancel
    Coleccion Cantidades;                // out: the list's quantities (always empty); nullptr before the first list
    bool Checks = false;                 // in: multiple choice; every request resets it
    platform::Variant ValorDevuelto;     // out: the chosen value; empty when nothing was chosen
    QString gConnString;                 // the main connection's connection text
    QString gRutaMascaraConsultas;       // path of the definition file "consultas.qvx"
    bool gUsarMascarasConsultas = false; // the lookups read their columns from the definition file
    bool UsaCantidades = false;          // in: the list's quantity keys; no request resets it
    QString CampoDevuelto;               // in: title of the column returned; every request empties it

    // A check list of options, each carrying its starting tick in its first
    // character ("1" ticked). Valores receives the ticked texts (nullptr on a
    // cancel); the result is always empty. A single QStringList argument stands
    // for the whole option list, as an array in the first place does.
    QString CheckOpciones(const QString& Titulo, Coleccion CmpsDevueltos, const QStringList& Opc);
    // A pick list of options; the chosen text, or empty on a cancel.
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);

    // The request. sql is a table or view name, or a ready statement (any text
    // holding "SELECT"). CmpsDevueltos is a copy of the caller's reference: the
    // request empties the collection and drops its own copy. Clave goes to the
    // list's first search box; CampoBusqueda and Where are written back as the
    // request settles them; SentenciaOpcional replaces the statement the column
    // discovery would build; TreeView shows the tree window; ValoresDefault
    // goes to the list unchanged.
    void ConsultaSearch(const QString& sql, Coleccion CmpsDevueltos, QString& Clave, QString& CampoBusqueda,
                        QString& Where, QString& SentenciaOpcional, bool& TreeView, QString& ValoresDefault);
    // The same with the left-out arguments empty.
    void ConsultaSearch(const QString& sql, Coleccion CmpsDevueltos = {});

    // A pick list of the lines of a text file; the chosen line, or empty on a
    // cancel or when the file does not exist (after a message).
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = {});

    // The statement the request would list for these arguments, with Where and
    // CampoBusqueda written back as the request writes them; empty when the
    // definitions refuse the table (after the message). The request itself
    // runs this and then the window step.
    QString SentenciaConsulta(const QString& sql, QString& CampoBusqueda, QString& Where,
                              const QString& SentenciaOpcional, bool& Rechazada);

    // The row limit of the built statements, from "TopConsArt".
    static int LimiteFilas(const QString& ValorTopConsArt);

private:
    bool mUsaConsultaLike = false;
    Session* s_;
};

namespace ModGlobal {

// The session's lookup instance, created on first use.
Lib_ClsCons3& gConsulta(Session& s);

// Lists a ready statement through the shared request with CampoDevuelto as the
// returned column (and the instance's own CmpsDevueltos); the chosen value as
// text, or empty. The lookup the program hands to the lower libraries.
QString BuscaEnConsulta(Session& s, const QString& Sentencia, const QString& CampoDevuelto);

} // namespace ModGlobal
