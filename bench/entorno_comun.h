// What every bench on a real session needs before it measures anything: a store
// database built from the project's schema in a scratch folder, a session whose
// dialogs never wait for an operator, and that session connected to the store.
// A bench that cannot get any of these has nothing to measure, so it stops at once.
#pragma once

#include "db/db_dll.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/schema_applier.h"
#include "platform/os/host_machine_info.h"
#include "platform/os/system_clock.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/operator_wait.h"
#include "session/base_demo.h"
#include "session/session_state.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

// No box may wait for an operator here: every dialog answers at once.
class SinDialogos : public platform::ui::DialogService {
public:
    int msgBox(const QString& t, int, const QString&) override
    {
        platform::ui::beforeOperatorWait();
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
        return platform::ui::mr::Cancel;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    void timedNotice(const QString&, const QString&, int) override {}
    int showModal(QDialog&, const QString&) override
    {
        platform::ui::beforeOperatorWait();
        return 0;
    }
    platform::ui::FileDialogResult openFiles(const platform::ui::FileDialogRequest&) override { return {}; }
    platform::ui::FileDialogResult saveFile(const platform::ui::FileDialogRequest&) override { return {}; }
    std::optional<QString> pickFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> pickDate(const QString&) override { return {}; }
    QString applicationTitle() const override { return QStringLiteral("bench"); }
};

// TIENDA.sqlite in `carpeta`, built from the schema folder of the source tree.
inline void creaTienda(const QString& carpeta)
{
    const auto r = platform::db::SchemaApplier::createDatabase(QStringLiteral(PDV_SOURCE_DIR "/schema"),
                                                               QDir(carpeta).filePath(QStringLiteral("TIENDA.sqlite")));
    if (!r.ok) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(r.message));
        std::exit(1);
    }
}

// A fresh session, installed as the current one, with dialogs that answer at once.
inline Session& instalaSesion()
{
    platform::Services servicios;
    servicios.dialogs = std::make_shared<SinDialogos>();
    Session::instalar(std::make_unique<Session>(servicios));
    return Session::actual();
}

// DEMO.sqlite in `carpeta`: the demo shop on its operating date, built from the
// schema folder of the source tree.
inline void creaDemo(const QString& carpeta)
{
    QString error;
    if (!CreaBaseDemo(carpeta, QStringLiteral("DEMO"), QDate(2026, 12, 21), QStringLiteral(PDV_SOURCE_DIR "/schema"),
                      &error)) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        std::exit(1);
    }
}

// A fresh session on the demo shop copied into `carpeta` (DEMO.sqlite), signed in
// as its administrator on the demo's operating date, with the machine's clock.
inline Session& abreDemo(const QString& carpeta)
{
    platform::Services servicios;
    servicios.dialogs = std::make_shared<SinDialogos>();
    servicios.clock = std::make_shared<platform::os::SystemClock>();
    servicios.machine = std::make_shared<platform::os::HostMachineInfo>();
    Session::instalar(std::make_unique<Session>(servicios));
    Session& s = Session::actual();
    s.gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    s.gUsuarioLogeado = QStringLiteral("DEMO");
    s.gUnidadNegocio = QStringLiteral("   1");
    s.gFechaOperativa = QStringLiteral("21/12/2026");
    DB_Dll& db = s.gDB();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("DEMO");
    db.OpenServerADODB(false, 3, QString(), true, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "no connection\n");
        std::exit(1);
    }
    return s;
}

// The current session's connection opened on the TIENDA database in `carpeta`.
inline void conectaTienda(const QString& carpeta)
{
    DB_Dll& db = Session::actual().gDB();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("TIENDA");
    db.gUsuario = QStringLiteral("sa");
    db.gUserPassWord = QStringLiteral("clave");
    db.OpenServerADODB(false, 3, QString(), true, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "no connection\n");
        std::exit(1);
    }
}

// One statement on the current session's connection; a failed one would leave
// the bench measuring something other than what it says. A bench's setup may
// rewrite a grown customer's history in one statement (every voucher's kept
// share worked again): it is given the time that takes, not the till's timeout.
inline void ejecuta(const QString& sql)
{
    auto& cn = Session::actual().gDB().gCnn;
    const int espera = cn.CommandTimeout();
    cn.setCommandTimeout(0);
    const auto r = cn.Execute(sql);
    cn.setCommandTimeout(espera);
    if (!r.ok) {
        std::fprintf(stderr, "failed: %s: %s\n", qPrintable(sql.left(200)),
                     cn.errors().Count() ? qPrintable(cn.errors()[0].Description) : "");
        std::exit(1);
    }
}

// A barcode of twelve digits completed with its EAN-13 check digit.
inline QString ean13(const QString& doce)
{
    int suma = 0;
    for (int i = 0; i < 12; ++i)
        suma += (doce[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return doce + QString::number((10 - suma % 10) % 10);
}

// The barcode and the code of generated article number i.
inline QString barra(int i) { return ean13(QStringLiteral("779%1").arg(i, 9, 10, QChar(u'0'))); }
inline QString codigo(int i) { return QString::number(100000 + i); }

// Articles 1 to `cantidad` on the current session's connection, each with its
// code, barcode, unit 1, a price and 21 % VAT, written 500 to a statement; the
// caller holds the transaction.
inline void agregaArticulosDePrueba(int cantidad)
{
    CorvPrint2::Utiles u;
    QString lote;
    for (int i = 1; i <= cantidad; ++i) {
        lote += (lote.isEmpty() ? QString() : QStringLiteral(","))
                + QStringLiteral("('%1','%2','ARTICULO DE PRUEBA %3','   1',%4.25,21)")
                      .arg(u.FormatoCodigo(codigo(i), 25), u.FormatoCodigo(barra(i), 25))
                      .arg(i)
                      .arg(i % 500);
        if (i % 500 == 0 || i == cantidad) {
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, CodigoBarra, Descripcion, IdUnidad, "
                                   "PRECIO1, TasaIVA) VALUES ")
                    + lote);
            lote.clear();
        }
    }
}

} // namespace bench
