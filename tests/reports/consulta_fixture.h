/*
 * Fills the test database with a small fixed set of vouchers, on top of the session it inherits.
 * The constructor does all the work through three insert helpers, for sales vouchers, applications
 * of one voucher to another and purchase vouchers, plus direct inserts for tables used once.
 * Numbers, dates, names and counts are repeated literally in the tests, so a change here has to be
 * carried over there. Vouchers are identified by branch, number and letter run together, as in
 * 000100000001A, and the rows refer to each other by that key.
 */
#pragma once
// A shop with a few vouchers of every kind the stored-voucher query lists:
// invoices of two customers (one voided, one approved, one of D'ANGELO),
// delivery notes pending, billed by a live invoice and billed by a voided one,
// a work order, a quote, an order note, a proforma, supplier documents and
// orders, supplier credit-note entries, a transport run and a third party's
// voucher.

#include "common/sesion_comun.h"

namespace consultatest_reports {

// Googletest constructs a new object for every TEST_F, so the constructor's inserts are run again
// before each test body.
class ConsultaFixture : public comuntest::SesionComun {
protected:
    ConsultaFixture()
    {
        venta("FC", "0001", "00000001", "A", "1103010", "ALMACEN SUR", "'10/03/2026 10:11:12'", 0, 0);
        venta("FC", "0001", "00000002", "A", "1103010", "ALMACEN SUR", "NULL", 0, 1);
        venta("FC", "0001", "00000003", "A", "1103011", "D'ANGELO", "NULL", 1, 0);
        venta("FC", "0001", "00000004", "A", "1103012", "KIOSCO", "NULL", 0, 0);
        venta("FC", "0001", "00000005", "A", "1103012", "KIOSCO", "NULL", 1, 0);
        venta("RM", "0001", "00000010", "R", "1103010", "ALMACEN SUR", "NULL", 0, 0);
        venta("RM", "0001", "00000011", "R", "1103010", "ALMACEN SUR", "NULL", 0, 0);
        venta("RM", "0001", "00000012", "R", "1103010", "ALMACEN SUR", "NULL", 0, 0);
        // Invoice 00000004 is live, so note 11 counts as billed; the transport run also needs this
        // application to list the note.
        aplica("FC", "0001", "00000004", "A", "RM", "0001", "00000011", "R");
        // Invoice 00000005 is voided, so note 12 must still count as pending.
        aplica("FC", "0001", "00000005", "A", "RM", "0001", "00000012", "R");
        venta("OT", "0001", "00000020", "X", "1103010", "ALMACEN SUR", "NULL", 0, 1);
        venta("PR", "0001", "00000030", "X", "1103010", "ALMACEN SUR", "NULL", 0, 1);
        venta("NP", "0001", "00000040", "X", "1103010", "ALMACEN SUR", "NULL", 0, 0);
        // Has to follow the inserts of PR and NP, because venta does not fill these two columns.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET FECHAPREPARACION = '12/03/2026', comentarios = 'ver stock' "
                               "WHERE TC IN ('NP', 'PR')"));
        venta("FP", "0001", "00000050", "X", "1103010", "ALMACEN SUR", "NULL", 0, 0);
        compra("FCC", "000200000001A", "2001", 0, 0, "NULL");
        compra("RMC", "000200000002R", "2001", 0, 0, "NULL");
        // Approved, not voided and with a guarantee: the one order the list offers. The next one
        // is voided and must be left out.
        compra("OC", "000200000003X", "2001", 1, 0, "'1'");
        compra("OC", "000200000004X", "2001", 1, 1, "NULL");
        // Two entries of one voucher that differ only in SECUENCIA, to tell the list of first
        // entries from the list of all of them.
        for (int secuencia : {1, 2})
            ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                                   "MES_OPERATIVO, PERIODO, Fecha, Cuenta, Importe, Detalle) VALUES ('NCPE', '0002', "
                                   "'00000009', 'A', %1, 7, 3, 2026, '13/03/2026', '2001', 50, 'DEVOLUCION')")
                        .arg(secuencia));
        // The product is 0 for both lines, so the two rows are identical and the transport query
        // has to group them into one.
        for (int linea : {1, 2})
            ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Fecha, CuentaProveedor, "
                                   "IDVIAJE, Revisado) VALUES ('RM', '000100000011R', %1, '14/03/2026', '1103010', 'TTE', 0)")
                        .arg(0 * linea));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTETERCEROS (id, fecha, IdComprobante, IdComplemento, FECHAENVIADO) "
                               "VALUES (7, '15/03/2026', '000300000001A', 0, '16/03/2026')"));
    }

    // Date, amount and notes are the same for every sales voucher. The recording time is pasted in
    // as SQL, so the caller passes either a quoted date or NULL; the name goes through SQLValue,
    // which is what lets D'ANGELO in. The last two flags are voided, then approved, the reverse of
    // compra.
    void venta(const char* tc, const char* suc, const char* nro, const char* letra, const char* cuenta,
               const char* nombre, const char* grabacion, int anulada, int aprobado)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                               "FechaHora_Grabacion, Cuenta, Nombre, Importe, ANULADA, APROBADO, Observaciones) VALUES "
                               "('%1', '%2', 0, '%3', '%4', '%5', '11/03/2026', %6, '%7', %8, 121.5, %9, %10, 'obs')")
                    .arg(QLatin1String(tc), QLatin1String(suc) + QLatin1String(nro) + QLatin1String(letra),
                         QLatin1String(suc), QLatin1String(nro), QLatin1String(letra), QLatin1String(grabacion),
                         QLatin1String(cuenta), DB_Dll::SQLValue(QString::fromUtf8(nombre)))
                    .arg(anulada)
                    .arg(aprobado));
    }
    // The first four values name the voucher that takes up, the last four the one taken up, whose
    // joined key is also stored as IDCOMPROBANTE_ORIGEN.
    void aplica(const char* tc, const char* suc, const char* nro, const char* letra, const char* tco, const char* suco,
                const char* nroo, const char* letrao)
    {
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE_ORIGEN) VALUES ('1103010', '%1', '%2', "
                               "'%3', '%4', '%5', '%6', '%7', '%8', 121.5, '%9')")
                    .arg(QLatin1String(tc), QLatin1String(suc), QLatin1String(nro), QLatin1String(letra),
                         QLatin1String(tco), QLatin1String(suco), QLatin1String(nroo), QLatin1String(letrao),
                         QLatin1String(suco) + QLatin1String(nroo) + QLatin1String(letrao)));
    }
    // Takes the joined key and cuts it up: 000200000001A gives branch 0002, number 00000001 and
    // letter A, so it must have 13 characters. The guarantee is pasted in as SQL, quotes included.
    // The flags here are approved, then voided.
    void compra(const char* tc, const char* id, const char* cuenta, int aprobado, int anulada, const char* garantia)
    {
        const QString clave = QLatin1String(id);
        ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, SUCURSAL, NUMERO, LETRA, CUENTA, "
                               "NOMBRE, FECHA, IMPORTE, APROBADO, ANULADA, FINALIZADO, Garantia, comentarios) VALUES "
                               "('%1', '%2', 0, '%3', '%4', '%5', '%6', 'FERRETERIA NORTE', '12/03/2026', 80, %7, %8, 0, "
                               "%9, 'urgente')")
                    .arg(QLatin1String(tc), clave, clave.left(4), clave.mid(4, 8), clave.right(1), QLatin1String(cuenta))
                    .arg(aprobado)
                    .arg(anulada)
                    .arg(QLatin1String(garantia)));
    }
};

} // namespace consultatest_reports
