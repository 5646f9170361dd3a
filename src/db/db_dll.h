#pragma once
// The database layer object: one connection and the parameters it was opened
// with. Every statement of the system goes through an instance of it. The
// session keeps the instances (gDB, gDBSecundaria, gDBRemota, gDBServidorTPV)
// and hands each the same environment, through which an instance reaches the
// main instance, the dialogs, the clock, the connection form and the orderly
// end of the program.

#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/dialogo_archivo.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_reader.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform { class Clock; }
namespace platform::ui { class DialogService; }


// What the connection form shows and what the operator confirms there.
struct DatosAcceso {
    QString gDBName;
    QString gServidor;
    QString gUsuario;
    QString gUserPassWord;
    int plataforma = 0;   // entry of the platform list: 0 "SQL Server", 1 "ORACLE"
};

class DB_Dll {
public:
    struct Entorno {
        std::shared_ptr<platform::ui::DialogService> dialogs;
        std::shared_ptr<platform::Clock> clock;                 // the system clock when empty
        // The main instance gDB; the instance itself when empty.
        std::function<DB_Dll&()> principal;
        // The session flag gConfidencialidad; false when empty.
        std::function<bool()> confidencialidad;
        // The connection form: shows the current values and returns what the
        // operator accepted, nullopt when cancelled (or when no form is installed).
        std::function<std::optional<DatosAcceso>(const DatosAcceso&)> pedirParametros;
        // Ends the program at once after the operator refused to wait for a lost
        // connection. It must not write to any database. When empty the instance
        // only closes its connection.
        std::function<void()> terminarPrograma;
        // Executable name without extension, shown in the connection-error box;
        // the running program's when empty.
        QString nombreProceso;
    };

    explicit DB_Dll(std::shared_ptr<Entorno> entorno = {});
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    void setEntorno(std::shared_ptr<Entorno> entorno);
    const std::shared_ptr<Entorno>& entorno() const { return entorno_; }

    // ---- public state
    std::unique_ptr<CorvPrint2::DialogoArchivo> CmdDlg;   // created by OpenLocalADODB on first use
    bool gOpenFlag = false;
    platform::Variant gIgnoraPassWord;
    platform::db::Connection gCnn;
    QString gProveedor;
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;

    // ---- lookups
    platform::Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                                  std::optional<int> Tipo = std::nullopt, QString* Condicion = nullptr);
    platform::Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                                  std::optional<int> Tipo = std::nullopt,
                                  const std::optional<QString>& Condicion = std::nullopt);

    // ---- connections
    void OpenServerADODB(bool PideParametrosSQL = false, int lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void ReintentaConectar();
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));

    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                         platform::db::Recordset* Lrcs = nullptr, int Tipodato = 8, const QString& Condicion = {},
                         bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       platform::db::Recordset* Lrcs = nullptr, int Tipodato = 8, const QString& Condicion = {},
                       bool SoloLectura = true);
    platform::Variant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                                 const QString& Campo = QStringLiteral("Codigo"), int Tipodato = 8,
                                 const QString& Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);

    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // ---- statements and recordsets
    void AbrirRecordset(QString& SentenciaSQL, platform::db::Recordset& Lrcs,
                        platform::db::Connection* Conexionactiva = nullptr, int CursorType = 0, int LockType = 1,
                        int Options = -1, bool ConvOracle = true);
    void AbrirRecordset(QString&& SentenciaSQL, platform::db::Recordset& Lrcs,
                        platform::db::Connection* Conexionactiva = nullptr, int CursorType = 0, int LockType = 1,
                        int Options = -1, bool ConvOracle = true)
    {
        AbrirRecordset(SentenciaSQL, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
    }
    // The rows of a read a batch at a time (platform::db::RowReader), for a list that shows
    // its first rows before the rest are read. The statement goes as AbrirRecordset sends it
    // and its errors are handled the same way; `Lector` stays empty when it cannot run.
    void AbrirLector(QString& SentenciaSQL, std::unique_ptr<platform::db::RowReader>& Lector);
    void EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                            std::shared_ptr<platform::db::Recordset>* Lrcs = nullptr);
    void EjecutaConsultaSQL(QString&& SentenciaSQL, long* RecordsAffected = nullptr,
                            std::shared_ptr<platform::db::Recordset>* Lrcs = nullptr)
    {
        EjecutaConsultaSQL(SentenciaSQL, RecordsAffected, Lrcs);
    }
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             std::shared_ptr<platform::db::Recordset>* Lrcs = nullptr);
    void CierraRecordset(platform::db::Recordset& LrcsTemp);
    QString SS_TSinonimos(const QString& sql) const;
    // The "@ADMIN_" rule every action statement passes before it runs.
    QString ReglaAdmin(const QString& sql) const;
    void QConsulta(const QString&, double, const QString&, const QString&,
                   const QString& CmpDisplay = QStringLiteral("Codigo"), const platform::Variant& SQLWHERE = {});
    void QGridConsulta(const QString&, const QString&, const QString&, const platform::Variant& = {},
                       const platform::Variant& = {});

    platform::Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, int Tipo = 8,
                                        const QString& Condicion = {});

    // ---- schema probes
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const std::optional<QString>& ValorDefault = std::nullopt);
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = {},
                    bool PermiteNulos = false, const std::optional<QString>& ValorDefault = std::nullopt);

    // ---- error reporter
    QString ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const platform::Variant& valor) { gLogErr = valor.toText(); }
    int TratamientoErrores(const platform::VbError& CodErr, std::optional<int> Botones = std::nullopt,
                           const std::optional<QString>& Rutina = std::nullopt);
    // The reporter the error trap of any routine hands its errors to.
    platform::ErrorReporter reportador();

    // ---- SQL literals, field types and name helpers
    // The literal of a value: "'" quotes it (apostrophes inside doubled), "@" writes it as a
    // number with a decimal point (a text that is no number raises 13), any other kind bare.
    // Null gives NULL, or 0 with "@". Dates are written "dd/mm/yyyy hh:mm:ss", the day alone
    // at midnight, whatever the regional settings.
    static QString SQLValue(const platform::Variant& Valor, const QString& Tipo = QStringLiteral("'"));
    // A text for the inside of quotes a statement already holds: each apostrophe doubled.
    static QString SQLTexto(const QString& Valor);
    static bool adodate(int Qtype);
    static bool ADOText(int Qtype);
    static bool ADONumeric(int Qtype);
    static bool ADOCurrency(int Qtype);
    static bool ADOBoolean(int Qtype);
    static QString ADOComilla(int Qtype);
    static QString stSTF(QString& rsName, short rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);

    // ---- Oracle dialect
    // The text in the Oracle dialect when this instance's connection string names Oracle;
    // otherwise the text unchanged.
    QString ORACLE_Dicc(const QString& Valor) const;

    // The SQL Server / Oracle connection string of the current parameters.
    QString armaConnString() const;
    // True when the text holds "ORACLE" (any case) at the 0-based position desde or later.
    static bool nombraOracle(const QString& cadena, int desde = 0);

private:
    DB_Dll& principal();
    platform::ui::DialogService* dialogs() const;
    int msgBox(const QString& text, int style, const QString& title = {}) const;
    bool pedirParametros();
    QString nombreProceso() const;
    bool existeEnTabla(bool st, const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       platform::db::Recordset* Lrcs, int Tipodato, const QString& Condicion, bool SoloLectura);
    void perdidaDeConexion();
    // The error trap of the reads: a lost connection is reconnected and the read tried again.
    platform::ErrorReporter reportadorLectura(int& reintentos);
    QString EjecutaLoteOracle(QString& SentenciaSQL, long& RecordsAffected);
    static QString DescartaSentenciaOracle(QString& s);
    static QString normalizaLoteOracle(const QString& lote);
    // An Oracle connection string of the ADO provider turned into the ODBC data source of that name.
    static QString cadenaODBCOracle(const QString& cadena);
    // Opens gCnn; an Oracle string without its ODBC driver fails with a text that says so.
    void abreConexion(const QString& cadena, const QString& usuario, const QString& clave);
    // The connection's notice of the statistics brought up to date at its open, shown
    // through the dialog service.
    void preparaAvisoMantenimiento();
    // The program's own connection to the shop (not a second database of the server).
    bool esConexionDeLaTienda();
    // An embedded shop file brought to this program's schema steps before it is
    // opened; false, the operator told why, when the file is newer than the
    // program or a step failed.
    bool actualizaArchivoEmbebido();
    // A SQL Server shop database read for the steps it records, as an embedded
    // file is: one holding a step this program does not know (a newer build
    // changed it) is refused with the file's message and the connection closed,
    // false; one lacking steps of this program opens, the operator told which
    // steps it lacks and the script that adds them.
    bool revisaPasosDeLaBase();

    std::shared_ptr<Entorno> entorno_;
};
