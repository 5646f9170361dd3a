/*
 * Builds the text of the batch, FTP and SQL scripts that fetch an archive of table files, unpack
 * it and load it into a SQL Server database, and writes such lines to disk. The Lineas functions
 * only compose lists of strings; nothing here runs a script. The scripts meet by fixed names
 * inside CarpetaRecepcion: the batch reads comandos.txt and Insertar.SQL there, so the FTP and SQL
 * lines must be stored under those names before it starts. The SQL expects each unpacked file at
 * the path RutaTabla gives.
 */
#include "sync/archivos_recepcion.h"

#include "platform/os/ansi_text_file.h"
#include "platform/os/win_path.h"
#include "platform/ui/ui_pump.h"

#include <QFile>

namespace sincro {

const std::vector<TablaRecepcion>& TablasDelScript()
{
    // The order here is the order of the load blocks in LineasInsertar. The third value is only
    // the word printed in the log, so it need not match the file name (UNEGOCIO for
    // UNIDADESNEGOCIO.TXT).
    static const std::vector<TablaRecepcion> tablas = {
        {QStringLiteral("RUBROS.TXT"), QStringLiteral("V_TA_RUBROS"), QStringLiteral("RUBROS")},
        {QStringLiteral("FAMILIAS.TXT"), QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("FAMILIAS")},
        {QStringLiteral("MARCAS.TXT"), QStringLiteral("V_TA_TipoArticulo"), QStringLiteral("MARCAS")},
        {QStringLiteral("UNIDADES.TXT"), QStringLiteral("V_TA_UNIDAD"), QStringLiteral("UNIDADES")},
        {QStringLiteral("ARTICULOS.TXT"), QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("ARTICULOS")},
        {QStringLiteral("CAJAS.TXT"), QStringLiteral("V_TA_CAJAS"), QStringLiteral("CAJAS")},
        {QStringLiteral("UNIDADESNEGOCIO.TXT"), QStringLiteral("V_TA_UnidadNegocio"), QStringLiteral("UNEGOCIO")},
        {QStringLiteral("EJERCICIOS.TXT"), QStringLiteral("MV_EJERCICIOS"), QStringLiteral("EJERCICIOS")},
        {QStringLiteral("PRECIOS.TXT"), QStringLiteral("V_MA_PRECIOS"), QStringLiteral("PRECIOS")},
        {QStringLiteral("PRECIOSCAB.TXT"), QStringLiteral("V_MA_PRECIOSCAB"), QStringLiteral("PRECIOSCAB")},
        {QStringLiteral("CUENTAS.TXT"), QStringLiteral("MA_CUENTAS"), QStringLiteral("CUENTAS")},
        {QStringLiteral("CUENTASADIC.TXT"), QStringLiteral("MA_CUENTASADIC"), QStringLiteral("CUENTASADIC")},
    };
    return tablas;
}

const std::vector<TablaRegistrada>& TablasARegistrar()
{
    // Holds the same twelve files as TablasDelScript in another order and without labels; a table
    // added to one list is not picked up by the other. V_TA_TIPOARTICULO and V_TA_UNIDADNEGOCIO
    // differ in letter case between the lists, so match names without regard to case.
    static const std::vector<TablaRegistrada> tablas = {
        {QStringLiteral("ARTICULOS.TXT"), QStringLiteral("V_MA_ARTICULOS")},
        {QStringLiteral("CUENTAS.TXT"), QStringLiteral("MA_CUENTAS")},
        {QStringLiteral("CUENTASADIC.TXT"), QStringLiteral("MA_CUENTASADIC")},
        {QStringLiteral("FAMILIAS.TXT"), QStringLiteral("V_TA_FAMILIAS")},
        {QStringLiteral("MARCAS.TXT"), QStringLiteral("V_TA_TIPOARTICULO")},
        {QStringLiteral("RUBROS.TXT"), QStringLiteral("V_TA_RUBROS")},
        {QStringLiteral("UNIDADES.TXT"), QStringLiteral("V_TA_UNIDAD")},
        {QStringLiteral("PRECIOS.TXT"), QStringLiteral("V_MA_PRECIOS")},
        {QStringLiteral("PRECIOSCAB.TXT"), QStringLiteral("V_MA_PRECIOSCAB")},
        {QStringLiteral("EJERCICIOS.TXT"), QStringLiteral("MV_EJERCICIOS")},
        {QStringLiteral("CAJAS.TXT"), QStringLiteral("V_TA_CAJAS")},
        {QStringLiteral("UNIDADESNEGOCIO.TXT"), QStringLiteral("V_TA_UNIDADNEGOCIO")},
    };
    return tablas;
}

bool CrearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega)
{
    const QString ruta = platform::os::WinPath(Ruta);
    // An empty converted path counts as a failed write and nothing is attempted.
    const bool escrito = !ruta.isEmpty() && platform::os::writeAnsiLine(ruta, Dato, NoAgrega);
    // A long script is written line by line; the screen repaints meanwhile.
    platform::ui::UiPump::processPending();
    return escrito;
}

bool EscribeLineas(const QString& Ruta, const QStringList& lineas)
{
    for (qsizetype i = 0; i < lineas.size(); ++i)
        if (!CrearArchivo(Ruta, lineas[i], i == 0))
            return false;
    return true;
}

QString SelloCorrida(const QDateTime& momento)
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    // Numbers carry no leading zeros: 09:05:07 in March 2024 gives 2024_3_9_5_7, so sorting by
    // name is not sorting by time.
    return QStringLiteral("%1_%2_%3_%4_%5").arg(d.year()).arg(d.month()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString HerramientaConsulta(const QString& version)
{
    // The dot is part of the test: "8.00" selects OSQL, while "10.50" yields "10" and selects
    // SQLcmd, as does an empty version.
    return version.left(2).compare(QLatin1String("8."), Qt::CaseInsensitive) == 0 ? QStringLiteral("OSQL.EXE")
                                                                                   : QStringLiteral("SQLcmd.EXE");
}

QString RutaTabla(const QString& archivo)
{
    return CarpetaRecepcion + QLatin1Char('\\') + CarpetaTablas + QLatin1Char('\\') + archivo;
}

QStringList LineasDescargar(const DatosBatch& datos)
{
    const QString carpeta = CarpetaRecepcion + QLatin1Char('\\');
    QStringList l;
    l << QStringLiteral("@ECHO OFF") << QStringLiteral("cd ") + carpeta;
    if (datos.archivoElegido) {
        // A chosen archive is unpacked directly and the FTP step is left out. The x command keeps
        // the folders stored in the archive, so it must itself hold the subfolder named by
        // CarpetaTablas.
        l << QStringLiteral("rar x ") + *datos.archivoElegido + QLatin1Char(' ') + carpeta;
    } else {
        // With -n the client does not log in by itself, which is why LineasComandos sends its own
        // user command; -i turns off prompting and -s names the command file.
        l << QStringLiteral("ftp.exe -n -i -s:") + carpeta + QStringLiteral("comandos.txt");
        l << QStringLiteral("rar x ") + carpeta + QStringLiteral("TABLAS.rar ") + carpeta;
    }
    // The stamp in the log name keeps a later run from overwriting this run's results.
    l << datos.herramienta + QStringLiteral(" -S") + datos.servidor + QStringLiteral(" -d master -U ") + datos.baseDatos
             + QStringLiteral(" -P ") + datos.baseDatos + QStringLiteral(" -i ") + carpeta + QStringLiteral("Insertar.SQL -o ")
             + carpeta + QStringLiteral("Insertar_") + datos.sello + QStringLiteral(".LOG");
    return l;
}

QStringList LineasComandos(const QString& servidorFtp, const QString& usuario, const QString& idCliente,
                           const std::optional<QString>& ruta)
{
    QStringList l;
    // The lcd puts the download in the folder where the batch then looks for TABLAS.rar.
    l << QStringLiteral("open ") + servidorFtp << QStringLiteral("user ") + usuario
      << QStringLiteral("lcd ") + CarpetaRecepcion << QStringLiteral("cd Clientes") << QStringLiteral("cd ") + idCliente;
    // This cd is relative to the client's folder, so client 15 with ruta X ends in Clientes/15/X.
    // Without a value the archive is taken from the client's folder itself.
    if (ruta)
        l << QStringLiteral("cd ") + *ruta;
    l << QStringLiteral("binary") << QStringLiteral("get TABLAS.RAR") << QStringLiteral("quit");
    return l;
}

QStringList LineasInsertar(const QString& baseDatos)
{
    QStringList l;
    // The two variables are declared once for all blocks. A GO between blocks would end the batch
    // and lose them.
    l << QStringLiteral("USE ") + baseDatos << QStringLiteral("SET QUOTED_IDENTIFIER ON")
      << QStringLiteral("DECLARE @Archivo varchar(255)") << QStringLiteral("DECLARE @Existe int") << QString();
    const auto& tablas = TablasDelScript();
    for (std::size_t i = 0; i < tablas.size(); ++i) {
        const TablaRecepcion& t = tablas[i];
        const QString ruta = RutaTabla(t.archivo);
        // Each table has its own transaction, so one failed load leaves the others standing.
        // TRUNCATE is inside it, and the rollback brings the old rows back. @@ERROR is reset by
        // every statement, so its test must directly follow the BULK INSERT. The server resolves
        // the file path, both for xp_fileexist and for the load, so the folder must exist under
        // that path as the server sees it. Fields are separated by a plus sign and a broken bar
        // (U+00A6), which the ANSI file must be able to hold.
        l << QStringLiteral("BEGIN TRANSACTION") << QStringLiteral("SELECT @Archivo='") + ruta + QLatin1Char('\'')
          << QStringLiteral("EXEC Master.dbo.xp_fileexist @Archivo , @Existe OUT") << QStringLiteral("if @Existe=1")
          << QStringLiteral("BEGIN") << QStringLiteral("TRUNCATE TABLE ") + t.tabla
          << QStringLiteral("BULK INSERT ") + baseDatos + QStringLiteral(".dbo.") + t.tabla + QStringLiteral(" From '") + ruta
                 + QStringLiteral("' WITH (FIELDTERMINATOR ='+") + QChar(0x00A6) + QStringLiteral("');")
          << QStringLiteral("IF @@ERROR=0") << QStringLiteral("    BEGIN") << QStringLiteral("        COMMIT TRANSACTION")
          << QStringLiteral("        Print '") + t.etiqueta + QStringLiteral(" CORRECTO.';") << QStringLiteral("    End")
          << QStringLiteral("Else") << QStringLiteral("    BEGIN")
          << QStringLiteral("        Print '") + t.etiqueta + QStringLiteral(" INCORRECTO.';")
          << QStringLiteral("        ROLLBACK TRANSACTION") << QStringLiteral("    End") << QStringLiteral("END")
          // A missing file closes the transaction its block opened; left open, it took the
          // loads of every later block with it when the tool disconnected.
          << QStringLiteral("ELSE") << QStringLiteral("BEGIN") << QStringLiteral("PRINT 'NO'")
          << QStringLiteral("COMMIT TRANSACTION") << QStringLiteral("END");
        if (i + 1 < tablas.size())
            l << QString();
    }
    return l;
}

} // namespace sincro
