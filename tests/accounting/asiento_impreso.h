/*
 * Test fixture for printing an accounting entry. The constructor points the session at the
 * repository's reports and at a recording device, then stores entry 45 and a decoy, entry 46. A
 * test calls imprime, which asks for entry 45, and then reads from dispositivo what was previewed
 * or printed. The keys written by linea and ccosto and those passed by imprime have to stay in
 * step, or the entry is not found.
 */
#pragma once
// A shop database with one sale's accounting entry (and a second entry that must
// not show), its accounts and cost-centre rows, the report folder of the
// repository, and a report device that keeps what it was handed.

#include "accounting/imprime_asiento.h"
#include "common/sesion_comun.h"
#include "platform/corvprint2/reportes.h"
#include "platform/report/report_runtime.h"

#include <QDir>

namespace asientotest {

namespace rp = platform::report;

class DispositivoRegistrado : public rp::ReportRuntime {
public:
    void preview(const rp::Rendered& r) override { vistas.push_back(r); }
    void print(const rp::Rendered& r, const QString& nombre, int copias) override
    {
        // The renderings pile up, one per call, while the printer name and the copies are those of
        // the last call.
        impresiones.push_back(r);
        impresora = nombre;
        this->copias = copias;
    }
    std::vector<rp::Rendered> vistas, impresiones;
    QString impresora;
    int copias = 0;
};

class AsientoImpreso : public comuntest::SesionComun {
protected:
    AsientoImpreso()
    {
        sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion");
        configura(QStringLiteral("NOMBRE"), QStringLiteral("Kiosco D'Angelo"));
        // The path is fixed at build time from the source folder, so the tests use the
        // repository's own report files.
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/');
        sesion->gObjReportes().Dispositivos(dispositivo);
        sesion->gCadenaODBC = QStringLiteral("DSN=TIENDA; UID=sa; PWD=clave");
        // fromUtf8 keeps the accent of "Débito" intact.
        for (const char* c : {"('1101', 'Caja')", "('4101', 'Ventas')", "('2105', 'IVA Débito Fiscal')"})
            ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ") + QString::fromUtf8(c));
        // The entry balances: 1210 on the debit side (D) against 1000 + 210 on the credit side
        // (H), the 210 being 21% of 1000.
        linea(45, 1, QStringLiteral("1101"), QStringLiteral("1210"), QStringLiteral("D"), QStringLiteral("Cobro contado"));
        linea(45, 2, QStringLiteral("4101"), QStringLiteral("1000"), QStringLiteral("H"), QStringLiteral("Venta"));
        linea(45, 3, QStringLiteral("2105"), QStringLiteral("210"), QStringLiteral("H"), QStringLiteral("IVA 21%"));
        // Same account, month, period and type as the first line, but another voucher and entry
        // number: 777.77 in a printout means the selection let entry 46 through.
        linea(46, 1, QStringLiteral("1101"), QStringLiteral("777.77"), QStringLiteral("D"), QStringLiteral("Otro asiento"), QStringLiteral("00000124"));
        ccosto(45, QStringLiteral("4101"), 2, QStringLiteral("  10"), QStringLiteral("60"), QStringLiteral("600"));
        ccosto(45, QStringLiteral("4101"), 2, QStringLiteral("  20"), QStringLiteral("40"), QStringLiteral("400"));
        ccosto(46, QStringLiteral("1101"), 1, QStringLiteral("  99"), QStringLiteral("100"), QStringLiteral("777.77"));
    }

    void linea(int asiento, int secuencia, const QString& cuenta, const QString& importe, const QString& dh,
               const QString& detalle, const QString& numero = QStringLiteral("00000123"))
    {
        // Each single arg fills the lowest marker left, so their order must follow %1, %2, %3; the
        // last call fills %4 to %7 together. The amount goes in without quotes and must be a plain
        // number with a decimal point.
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Fecha, Cuenta, Importe, [DEBE-HABER], Detalle) VALUES "
                               "('FC', '0001', '%1', 'B', %2, %3, 3, 2024, 'VTA', '20240315', '%4', %5, '%6', '%7')")
                    .arg(numero)
                    .arg(secuencia)
                    .arg(asiento)
                    .arg(cuenta, importe, dh, detalle));
    }
    void ccosto(int asiento, const QString& cuenta, int secuencia, const QString& centro, const QString& porcentaje,
                const QString& importe)
    {
        // Period, month and type repeat the fixed values of linea, so that these rows belong to
        // the same entry.
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, CUENTA, "
                               "SECUENCIA, [DEBE-HABER], CCosto, Porcentaje, Importe) VALUES (2024, 3, %1, 'VTA', '%2', %3, "
                               "'H', '%4', %5, %6)")
                    .arg(asiento)
                    .arg(cuenta)
                    .arg(secuencia)
                    .arg(centro, porcentaje, importe));
    }

    // The entry of the example: FC 0001-00000123 B, month 3 of 2024, entry 45.
    void imprime(bool centroCosto, bool pantalla, QString tc = QStringLiteral("FC"))
    {
        QString suc = QStringLiteral("0001"), nro = QStringLiteral("00000123"), letra = QStringLiteral("B"),
                mes = QStringLiteral("3"), asiento = QStringLiteral("45");
        platform::Variant periodo(QStringLiteral("2024"));
        ast::ImprimeAsiento(*sesion, tc, suc, nro, letra, mes, asiento, periodo, centroCosto, pantalla);
    }

    // Initialised here, it already exists when the constructor's body hands it to the report
    // object; both then share the one device.
    std::shared_ptr<DispositivoRegistrado> dispositivo = std::make_shared<DispositivoRegistrado>();
};

} // namespace asientotest
