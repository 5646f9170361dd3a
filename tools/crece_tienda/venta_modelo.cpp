/*
 * Runs five fixed sales, one after another, through a single `ventas::Venta` on the caller's
 * session, to leave saved model documents and the sum they leave owed. The table mark is taken
 * first, then the session is adjusted, and each sale goes through type, customer, five articles,
 * payment and save. A dialog wrapper answers the one question a part payment raises and passes the
 * others to the session's dialogs. The first refused step ends the run with its name in `error`,
 * while a scope guard puts the changed settings back.
 */
#include "venta_modelo.h"

#include "db/db_dll.h"
#include "platform/db/sqlite_provider.h"
#include "platform/ui/dialog_service.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QScopeGuard>

namespace crece_tienda {

namespace {

namespace mr = platform::ui::mr;

// The session's dialogs, but for the cashier who accepts collecting part of a
// sale and leaving the rest on account.
class CobraEnParte : public platform::ui::DialogService {
public:
    // `d` may be null: each override then returns a neutral answer, such as Cancel, no value or 0,
    // instead of calling through it.
    explicit CobraEnParte(std::shared_ptr<platform::ui::DialogService> d) : d_(std::move(d)) {}
    int msgBox(const QString& t, int estilo, const QString& titulo) override
    {
        // Only the start of the text is compared, so whatever follows it may vary. The match
        // depends on this exact wording: if the message changes, the question goes to the
        // session's dialogs.
        if (t.startsWith(QLatin1String("La suma de Debitos Supera el Total Cobrado")))
            return mr::Yes;
        return d_ ? d_->msgBox(t, estilo, titulo) : mr::Cancel;
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& x, bool m) override
    {
        return d_ ? d_->inputBox(p, t, x, m) : std::nullopt;
    }
    void timedNotice(const QString& t, const QString& ti, int s) override
    {
        if (d_)
            d_->timedNotice(t, ti, s);
    }
    int showModal(QDialog& d, const QString& n) override { return d_ ? d_->showModal(d, n) : 0; }
    platform::ui::FileDialogResult openFiles(const platform::ui::FileDialogRequest& r) override
    {
        return d_ ? d_->openFiles(r) : platform::ui::FileDialogResult{};
    }
    platform::ui::FileDialogResult saveFile(const platform::ui::FileDialogRequest& r) override
    {
        return d_ ? d_->saveFile(r) : platform::ui::FileDialogResult{};
    }
    std::optional<QString> pickFolder(const QString& t, const QString& i) override
    {
        return d_ ? d_->pickFolder(t, i) : std::nullopt;
    }
    std::optional<QString> pickDate(const QString& c) override { return d_ ? d_->pickDate(c) : std::nullopt; }
    QString applicationTitle() const override { return d_ ? d_->applicationTitle() : QString(); }

private:
    std::shared_ptr<platform::ui::DialogService> d_;
};

} // namespace

bool VentasModelo(Session& s, Marca& marca, QString& error, platform::Currency* adeudado)
{
    // The cast gives null for any other kind of provider, and a null handle is refused too,
    // because the mark below is taken from the SQLite handle itself.
    auto* prov = dynamic_cast<platform::db::SqliteProvider*>(s.gDB().gCnn.core()->provider.get());
    if (!prov || !prov->handle()) {
        error = QStringLiteral("la sesión no está en una base embebida");
        return false;
    }
    // Must come before the first sale, so that the mark describes the tables without the model
    // documents.
    marca = MarcaTablas(prov->handle());
    // The shop sells proformas (the sale's list of types is read as it is made).
    const bool proforma = s.configuracion().gUsaFacturaProforma;
    s.configuracion().gUsaFacturaProforma = true;
    ventas::PuertosVenta puertos;
    puertos.dialogos = std::make_shared<CobraEnParte>(s.services.dialogs);
    // Replaces the report step of each save with a function that does nothing, so the save runs
    // without printing.
    puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    ventas::Venta venta(s, std::move(puertos));
    const auto falla = [&](const QString& paso) {
        error = paso;
        return false;
    };
    enum class Pago { Efectivo, Tarjeta, Nada, Parte };
    struct Modelo {
        const char* tipo;
        const char* cliente;
        Pago pago;
    };
    // The shop's cash account proposed for the cash sales, as the callers set
    // it; none for those on account, so that nothing is collected but what is given.
    const auto medioContado = [&](const QString& valor) {
        // Deleting before inserting leaves a single row for the key, whether or not one was there.
        QString sql = QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'");
        s.gDB().EjecutaConsultaSQL(sql);
        sql = QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', %1)")
                  .arg(DB_Dll::SQLValue(valor));
        s.gDB().EjecutaConsultaSQL(sql);
    };
    // Read before the loop first blanks the setting, since this is the value put back later.
    const QString contado = s.gDB().DatosTabla(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("MedioDePagoContado"),
                                               QStringLiteral("VALOR"), QStringLiteral("CLAVE")).toText();
    // Runs on every return from here on, so a sale refused while the setting is blank still leaves
    // the session as it was found.
    const auto restaura = qScopeGuard([&] {
        medioContado(contado);
        s.configuracion().gUsaFacturaProforma = proforma;
    });
    const platform::Currency enParte = platform::Currency::fromInt(5000);
    platform::Currency debe;
    for (const Modelo& m : {Modelo{"FC-C", "1103000", Pago::Efectivo}, Modelo{"FC-C", "1103001", Pago::Tarjeta},
                            Modelo{"FC", "1103010", Pago::Nada}, Modelo{"FC", "1103010", Pago::Parte},
                            Modelo{"FP", "1103010", Pago::Parte}}) {
        // Both kinds need the proposed account blank before the type and customer are chosen, and
        // it stays so until the sale is saved.
        const bool aCuenta = m.pago == Pago::Nada || m.pago == Pago::Parte;
        if (aCuenta)
            medioContado(QString());
        if (!venta.eligeTipo(QString::fromLatin1(m.tipo)) || !venta.ponCliente(QString::fromLatin1(m.cliente)))
            return falla(QStringLiteral("%1 a %2").arg(QLatin1String(m.tipo), QLatin1String(m.cliente)));
        for (const char* codigo : {"101", "102", "103", "104", "105"})
            if (!venta.agregaArticulo(QString::fromLatin1(codigo)))
                return falla(QStringLiteral("articulo %1").arg(QLatin1String(codigo)));
        // Taken once the five articles are in, as the cash payment and the debt are both worked
        // out from it.
        const auto total = venta.totales().total;
        bool pago = true;
        switch (m.pago) {
        case Pago::Efectivo:
            pago = bool(venta.agregaPago(ventas::PagoVenta::Efectivo(total)));
            break;
        case Pago::Tarjeta:
            pago = bool(venta.agregaPago(ventas::PagoVenta::Tarjeta(QStringLiteral("VI"), 1,
                                                                    QStringLiteral("4509950123456789"),
                                                                    QStringLiteral("778"), QStringLiteral("A1"))));
            break;
        case Pago::Parte:
            pago = bool(venta.agregaPago(ventas::PagoVenta::Efectivo(enParte)));
            // With a total of 12000, for example, 5000 is collected and 7000 is added to the debt.
            debe += total - enParte;
            break;
        case Pago::Nada:
            debe += total;
            break;
        }
        // A sale with nothing paid passes here, because `pago` starts true and that case leaves it
        // alone.
        if (!pago)
            return falla(QStringLiteral("pago"));
        if (!venta.graba())
            return falla(QStringLiteral("grabación %1").arg(QLatin1String(m.tipo)));
        // Puts the account back before the next sale; the same `venta` goes on to it with no reset
        // here.
        if (aCuenta)
            medioContado(contado);
    }
    // Reached only when all five sales were saved; after a failure `adeudado` keeps the caller's
    // value, though earlier sales are not undone here.
    if (adeudado)
        *adeudado = debe;
    return true;
}

} // namespace crece_tienda
