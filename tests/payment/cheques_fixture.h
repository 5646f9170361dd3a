#pragma once
// The cheque cells of the payment grid without the window: a fresh shop
// database with a cash account, a third-party cheque account and an own bank
// account with its chequebook, two banks, one cheque in the portfolio and one
// own cheque already signed; the screen's engine state over a bare screen
// interface with the cheque cases installed.

#include "common/sesion_comun.h"
#include "lookup/ventanas_guionadas.h"
#include "payment/cheques.h"
#include "payment/estado_totales.h"
#include "payment/pagos_grilla.h"
#include "payment/valida_cheques.h"
#include "platform/corvprint2/utiles.h"

#include <memory>

namespace chequestest {

using namespace comuntest;
namespace col = ModMediosDePago::col;

class ChequesFixture : public SesionComun {
protected:
    ChequesFixture()
    {
        cuenta("1110001", "1", "CAJA EFECTIVO", "EF");
        cuenta("1110003", "3", "VALORES A DEPOSITAR", "CH");
        cuenta("11100007", "8", "BANCO SIETE CTA CTE", "CH", "BC");
        cuenta("11200007", "9", "BANCO SIETE DIFERIDOS", "CH", "BC");
        cuenta("1130001", "30", "CLIENTE QUE ENTREGO", "");
        // Levels 1, 1, 2, 4, 3, 2: a bank code has the four digits after "1110".
        for (const auto& [k, v] : {std::pair{"Digitos_Capitulo", "1"}, {"Digitos_SubCapitulo", "1"},
                                   {"Digitos_Rubro", "2"}, {"Digitos_SubRubro", "4"}, {"Digitos_Cuenta", "3"},
                                   {"Digitos_SubCuenta", "2"}})
            configura(QString::fromLatin1(k), QString::fromLatin1(v));
        configura(QStringLiteral("TituloBancos"), QStringLiteral("1110"));
        configura(QStringLiteral("TITULOBANCOSDIFERIDO"), QStringLiteral("1120"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, SERIE, Numero_Desde, Numero_Hasta, "
                               "CuentaBanco, CuentaBancoDiferido) VALUES ('   7', 'A', 100, 150, '11100007', "
                               "'11200007')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'BANCO SIETE'), "
                               "('  12', 'BANCO DOCE'), ('  48', 'BANCO SIN CUENTA')"));
        // A customer's cheque received on the cheque account, still in hand.
        linea("1110003", "D", "  12", "12-345678", "299", "'15/01/2027'", "48", "'1130001'");
        // An own cheque already drawn on the bank's deferred account.
        linea("11200007", "H", "   7", "A-120", "500", "NULL", "NULL", "NULL");

        e = std::make_unique<pagos::EstadoTotales>(pantalla, *sesion);
        ModMediosDePago::InstalaCasosCheque(*e);
        auto& g = grilla();
        g.setCols(19);
        g.setRows(2);
        g.setFixedRows(1);
        g.setCurrentCell(1, 0);
        ventanas.instala(*sesion);
    }

    void cuenta(const char* codigo, const char* opcional, const char* descripcion, const char* medio,
                const char* vista = nullptr)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago, TIPOVISTA, "
                               "TITULO) VALUES (%1, %2, %3, %4, %5, 0)")
                    .arg(DB_Dll::SQLValue(QString::fromLatin1(codigo)),
                         DB_Dll::SQLValue(QString::fromLatin1(opcional)),
                         DB_Dll::SQLValue(QString::fromLatin1(descripcion)),
                         DB_Dll::SQLValue(QString::fromLatin1(medio)),
                         vista ? DB_Dll::SQLValue(QString::fromLatin1(vista)) : QStringLiteral("NULL")));
    }

    int secuencia = 0;
    void linea(const char* cuentaLinea, const char* dh, const char* banco, const char* nro, const char* importe,
               const char* vencimiento, const char* clearing, const char* origen)
    {
        ++secuencia;
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, [DEBE-HABER], IdBanco, "
                               "NroComprobanteBancario, Importe, Vencimiento, Clearing, CuentaOrigen) VALUES ('CB', "
                               "'0001', '00000001', 'B', %1, 1, 3, 2026, '', '%2', '%3', '%4', '%5', %6, %7, %8, %9)")
                    .arg(secuencia)
                    .arg(QString::fromLatin1(cuentaLinea), QString::fromLatin1(dh), QString::fromLatin1(banco),
                         QString::fromLatin1(nro), QString::fromLatin1(importe), QString::fromLatin1(vencimiento),
                         QString::fromLatin1(clearing), QString::fromLatin1(origen)));
    }

    platform::FlexGridModel& grilla() { return pantalla.MSFlexGrid2; }
    QString celda(int fila, int c) { return grilla().TextMatrix(fila, c); }

    // A payment row with its code, bank and serie, made the current row.
    void fila(int f, const QString& codigo, const QString& banco = {}, const QString& serie = {},
              const QString& numero = {})
    {
        auto& g = grilla();
        if (g.Rows() <= f + 1)
            g.setRows(f + 2);
        g.setTextMatrix(f, col::Cpte, codigo);
        g.setTextMatrix(f, col::CodBco, banco);
        g.setTextMatrix(f, col::Serie, serie);
        g.setTextMatrix(f, col::Numero, numero);
        g.setCurrentCell(f, col::Cpte);
    }

    // The cell case as the screen's validator runs it: the failure message, or empty.
    QString valida(const char* campo, const QString& texto)
    {
        ModMediosDePago::ContextoCheques ctx = ModMediosDePago::ContextoDe(*e);
        const auto r = ModMediosDePago::CampoValidaCheque(ctx, QString::fromLatin1(campo), texto);
        EXPECT_TRUE(r.Atendido) << campo;
        return r.resultado.mensaje();
    }

    PantallaTotales pantalla;
    std::unique_ptr<pagos::EstadoTotales> e;
    consultatest::VentanasGuionadas ventanas;
};

} // namespace chequestest
