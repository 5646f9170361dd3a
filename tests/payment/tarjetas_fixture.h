/*
 * Builds the session that the card tests share and replaces the three card dialogs with scripted
 * ones. The constructor opens the secondary database, inserts the accounts and installs a factory
 * per dialog; each factory hands the matching callback and counter to a window. When payment code
 * shows such a window, the window counts the call and lets the callback edit the dialog's model.
 * Tests must therefore assign the callback before the call that opens the dialog, and can
 * afterwards check the counter to see whether it opened.
 */
#pragma once
// A shop database with card accounts, issuer prefixes and instalment plans,
// the secondary database holding the shop's client code, and windows for the
// three card dialogs that play the cashier through a callback.

#include "common/sesion_comun.h"
#include "payment/cuotas.h"
#include "payment/datos_tarjeta.h"
#include "payment/rt_tarjetas.h"

#include <functional>

namespace tarjetastest {

// One template serves all three dialogs: Motor is the model that the callback edits, Interfaz the
// window interface that the payment code calls.
template <class Motor, class Interfaz>
class VentanaGuionada : public Interfaz {
public:
    explicit VentanaGuionada(std::function<void(Motor&)> f, int& veces) : f_(std::move(f)), veces_(veces) {}
    void Muestra(Motor& m) override
    {
        // Counted before the callback is looked at, so a dialog that a test did not expect still
        // shows in the counter.
        ++veces_;
        // Calling an empty std::function throws, so without a callback the window returns and
        // leaves the model as it was.
        if (f_)
            f_(m);
    }

private:
    std::function<void(Motor&)> f_;
    // Refers to the fixture's own counter, which must outlive the window; a copy would lose the
    // count when the window is destroyed.
    int& veces_;
};

class SesionTarjetas : public comuntest::SesionComun {
protected:
    SesionTarjetas()
    {
        db.addDatabase(QStringLiteral("SECUNDARIA"));
        abre(sesion->gDBSecundaria(), QStringLiteral("SECUNDARIA"));
        // This client code goes to the secondary database and equals the default client of
        // prefijo, so rows added without a client belong to this shop.
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FTP_CODIGOCTA', 'SHOP1')"),
                &sesion->gDBSecundaria());
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        // The last argument is what separates the three accounts: in the tests 1 makes the card
        // data be asked for, while 0 and NULL do not, whatever the column's name suggests.
        cuenta(QStringLiteral("1101010"), QStringLiteral("TARJETA VISA"), QStringLiteral("VI"), QStringLiteral("1"));
        cuenta(QStringLiteral("1101011"), QStringLiteral("TARJETA MASTER"), QStringLiteral("MC"), QStringLiteral("0"));
        cuenta(QStringLiteral("1101012"), QStringLiteral("TARJETA NARANJA"), QStringLiteral("NARAN"), QStringLiteral("NULL"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago) "
                               "VALUES ('1101001', 'CAJA EFECTIVO', 'EF', 'EF')"));
        Rt_Tarjetas::InstalaVentanaTarjeta(*sesion, [this] {
            return std::make_unique<VentanaGuionada<Rt_Tarjetas::EleccionTarjeta, Rt_Tarjetas::VentanaTarjeta>>(
                alElegir, vecesEleccion);
        });
        ModMediosDePago::InstalaVentanaDatosTarjeta(*sesion, [this] {
            return std::make_unique<VentanaGuionada<ModMediosDePago::DatosTarjeta, ModMediosDePago::VentanaDatosTarjeta>>(
                alPedirDatos, vecesDatos);
        });
        ModMediosDePago::InstalaVentanaCuotas(*sesion, [this] {
            return std::make_unique<VentanaGuionada<ModMediosDePago::EdicionCuotas, ModMediosDePago::VentanaCuotas>>(
                alElegirCuotas, vecesCuotas);
        });
    }

    void cuenta(const QString& codigo, const QString& desc, const QString& opcional, const QString& pideDatos)
    {
        // The fourth value stands without quotes so that the text NULL becomes a real SQL null.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago, "
                               "NoPideDatosTarjeta) VALUES ('%1', '%2', '%3', 'TJ', %4)")
                    .arg(codigo, desc, opcional, pideDatos));
    }
    // Takes the issuer first and the account second, the reverse of the column order in the
    // statement.
    void prefijo(const QString& emisor, const QString& cuenta, const QString& cliente = QStringLiteral("SHOP1"))
    {
        ejecuta(QStringLiteral("INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR) VALUES ('%1', '%2', '%3')")
                    .arg(cliente, cuenta, emisor));
    }
    void plan(const QString& cuenta, int cuotas, const QString& recargo)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, Recargo) VALUES ('%1', %2, %3)")
                    .arg(cuenta)
                    .arg(cuotas)
                    .arg(recargo));
    }
    // Rows sort by issuer as text and then by client, so "3" comes before "45" and "45" before
    // "4509950".
    QStringList prefijos() { return filas(QStringLiteral("SELECT IDCLIENTE, CUENTA, EMISOR FROM TA_TARJETAS ORDER BY EMISOR, IDCLIENTE")); }

    std::function<void(Rt_Tarjetas::EleccionTarjeta&)> alElegir;
    std::function<void(ModMediosDePago::DatosTarjeta&)> alPedirDatos;
    std::function<void(ModMediosDePago::EdicionCuotas&)> alElegirCuotas;
    int vecesEleccion = 0;
    int vecesDatos = 0;
    int vecesCuotas = 0;
};

} // namespace tarjetastest
