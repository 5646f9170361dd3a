/*
 * Builds a receipt in the test database and runs the generator that stages it for printing. The
 * constructor loads accounts, a bank and the retention settings; aplicado and linea then add
 * settled vouchers and entry lines under one fixed receipt key. After that genera calls the
 * generator with the same key, and staged reads the resulting AUX_MV_CPTE rows back as text.
 * Vouchers and lines must be in place before genera is called, since it works from the tables.
 */
#pragma once
// A cash receipt "CBCT" 0001-00000007 X settling a ticket, with the accounts of
// its entry: cash, a card, a bank account, third-party cheques, retentions.

#include "imprimir_fixture.h"
#include "printing/imp_recibos.h"

namespace imprimirtest {

class ReciboBase : public ImprimirBase {
protected:
    ReciboBase()
    {
        // The values are code, description, payment method and view type. Accounts 1102 and 1103
        // share the method CH and differ by the view type BC; 2151 and 2152 share RO and are told
        // apart by the settings below.
        for (const char* c : {"('1101', 'Caja', 'EF', NULL)", "('1120001', 'Cliente Gómez', NULL, 'CL')",
                              "('1105', 'Tarjeta Visa', 'TJ', NULL)", "('1102', 'Banco Nación', 'CH', 'BC')",
                              "('1103', 'Valores a depositar', 'CH', NULL)", "('2150', 'Retención IVA', 'RI', NULL)",
                              "('2151', 'Retención SUSS', 'RO', NULL)", "('2152', 'Otras retenciones', 'RO', NULL)",
                              "('2153', 'Retención Ganancias', 'RG', NULL)", "('2154', 'Retención IIBB', 'RB', NULL)"})
            ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago, TIPOVISTA) VALUES ")
                    + QString::fromUtf8(c));
        ejecuta(QStringLiteral("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('11', 'Nación')"));
        // The tests expect 2151 to count as SUSS, although its setting is in lower case, and 2152
        // not to, because "SUX" is a different value.
        configura(QStringLiteral("CTA_RET_OTRA_2151"), QStringLiteral("su"));
        configura(QStringLiteral("CTA_RET_OTRA_2152"), QStringLiteral("SUX"));
    }

    // A settled voucher and this receipt's application of Importe to it.
    void aplicado(const QString& tc, const QString& id, const QString& total, const QString& importe)
    {
        comprobante(tc, id, total);
        // The id is cut into branch, number and letter, so it needs the 4 + 8 + 1 layout:
        // "000200000150B" gives 0002, 00000150 and B. The amount goes in unquoted and must be a
        // number with a decimal point.
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, TC_PRINT, "
                               "IDCOMPROBANTE_PRINT) VALUES ('1120001', 'CBCT', '0001', '00000007', 'X', %1, %2, %3, %4, %5, "
                               "'000100000007X', %6, 'CBCT', '000100000007X')")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id.left(4)), DB_Dll::SQLValue(id.mid(4, 8)),
                         DB_Dll::SQLValue(id.mid(12, 1)), importe, DB_Dll::SQLValue(id)));
    }

    // One line of the receipt's entry; `extra` names further columns and their values.
    void linea(const QString& cuenta, const QString& importe, const QString& dh, const QString& detalle = {},
               const QString& columnas = {}, const QString& valores = {})
    {
        // Successive arg calls fill the lowest marker still left, so their order matters: the
        // extra column names take %1, the sequence %2, and the last call %3 to %7. Extra columns
        // and values must match in number and order.
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, Importe, [DEBE-HABER], Detalle%1) VALUES "
                               "('CBCT', '0001', '00000007', 'X', %2, 7, 12, 2026, 'CB', '20261221', %3, %4, %5, %6%7)")
                    .arg(columnas.isEmpty() ? QString() : u',' + columnas)
                    .arg(++secuencia)
                    .arg(DB_Dll::SQLValue(cuenta), importe, DB_Dll::SQLValue(dh), DB_Dll::SQLValue(detalle),
                         valores.isEmpty() ? QString() : u',' + valores));
    }
    void lineaTarjeta(const QString& importe, const QString& socio = QStringLiteral("'************1111'"))
    {
        // The value socio is pasted in as SQL, so a text needs its own quotes and NULL can be
        // passed as it is.
        linea(QStringLiteral("1105"), importe, QStringLiteral("D"), QString(), QStringLiteral("TJ_NroSocio, TJ_NroCupon, TJ_Cuotas"),
              socio + QStringLiteral(", 'c0042', 3"));
    }

    bool genera(QStringList& parametros, std::int32_t copias = 1, std::int32_t items = -1,
                const QString& cuenta = {})
    {
        // The list is both input and output: the generator adds its parameters to what the caller
        // put there. With items left at -1 no padding rows are expected; with 5, a copy is filled
        // up to five rows.
        return IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(*sesion, QStringLiteral("CBCT"), QStringLiteral("0001"),
                                                                QStringLiteral("00000007"), QStringLiteral("X"), cuenta,
                                                                parametros, copias, items);
    }

    // This workstation's staged rows: Tipo and COLUMNA1 to COLUMNA11, "~" for Null.
    QStringList staged(const QString& usuario = QStringLiteral("CAJA01|CAJERO"))
    {
        QStringList out;
        // Ordering by ID gives the rows in the order they were staged, which the tests compare.
        for (const QString& f : filas(QStringLiteral("SELECT TIPO, IDCOMPLEMENTO, ") + columnas()
                                      + QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = ") + DB_Dll::SQLValue(usuario)
                                      + QStringLiteral(" ORDER BY ID")))
            out << f;
        return out;
    }
    static QString columnas()
    {
        QStringList c;
        // ISNULL keeps a Null apart from an empty text: the first shows as "~", the second as
        // nothing between two bars.
        for (int i = 1; i <= 11; ++i)
            c << QStringLiteral("ISNULL(COLUMNA%1, '~')").arg(i);
        return c.join(u',');
    }

    // Raised before use, so the first entry line gets sequence 1 and lines keep the order of the
    // calls.
    int secuencia = 0;
};

} // namespace imprimirtest
