#pragma once
// A shop database with voucher books: helpers that write book rows, entry lines
// and control rows the way the suite stores them.

#include "accounting/talonarios.h"
#include "common/sesion_comun.h"

#include <QStringList>

namespace numeraciontest {

// One letter group of a book.
struct GrupoLetra {
    QString letra;
    int sucursal = 1;
    int desde = 1;
    int hasta = 1000;
    QString ultimo = QStringLiteral("1");   // the SQL literal ("NULL" allowed)
    QString vence;                          // empty: no expiry
};

class Numeracion : public comuntest::SesionComun {
protected:
    Numeracion()
    {
        ast::gTalonario = 0;
        sesion->gUsuarioLogeado = QStringLiteral("CAJERO_N2");
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('CAJERO_N2')"));
    }

    // A book row of V_TA_CPTE (or of TA_Comprobantes with a system).
    void libro(const QString& codigo, int talonario, const QString& letras, const std::vector<GrupoLetra>& grupos,
               const QString& extra = {}, const QString& extraValores = {}, const QString& tabla = QStringLiteral("V_TA_CPTE"))
    {
        QString cols = QStringLiteral("CODIGO, TALONARIO, Letras");
        QString vals = QStringLiteral("'%1', %2, '%3'").arg(codigo).arg(talonario).arg(letras);
        for (const GrupoLetra& g : grupos) {
            cols += QStringLiteral(", %1_SUC_DEFAULT, %1_NRO_DESDE, %1_NRO_HASTA, %1_ULTIMO_NRO, %1Vence").arg(g.letra);
            vals += QStringLiteral(", %1, %2, %3, %4, '%5'").arg(g.sucursal).arg(g.desde).arg(g.hasta).arg(g.ultimo, g.vence);
        }
        if (!extra.isEmpty()) {
            cols += QStringLiteral(", ") + extra;
            vals += QStringLiteral(", ") + extraValores;
        }
        ejecuta(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, cols, vals));
    }

    // One entry line of a voucher.
    void asiento(const QString& tc, const QString& suc, const QString& num, const QString& letra, int nroAsiento = 1)
    {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, Cuenta, Importe, [DEBE-HABER]) VALUES ('%1', '%2', '%3', '%4', 1, "
                               "%5, 1, 2026, '1101', 10, 'D')")
                    .arg(tc, suc, num, letra)
                    .arg(nroAsiento));
    }

    QString columna(const QString& sql) { const QStringList f = filas(sql); return f.isEmpty() ? QString() : f.front(); }
};

} // namespace numeraciontest
