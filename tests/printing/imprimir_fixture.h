/*
 * Sets up what a voucher needs to be printed and captures the result in memory. The constructor
 * fills the session and the settings, and the helpers then add the voucher with its staged row,
 * the print configuration and the form files. A print runs through the session's report object and
 * ends in DispositivoRegistrado, whose lists the tests read, with texto flattening a rendering for
 * searches. The voucher and its staged row share type, number and complement, and the staged row
 * also carries the user from puesto().
 */
#pragma once
// A shop database with the company's settings, this workstation ("CAJA01" /
// "cajero"), the repository's report folder (or a folder of forms made for
// the test) and a report device that keeps what it was handed.

#include "common/sesion_comun.h"
#include "platform/corvprint2/reportes.h"
#include "platform/report/report_runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace imprimirtest {

namespace rp = platform::report;
using comuntest::contains;

// Stands in for screen and printer. print adds to impresiones and impresoras together, so the same
// index in both belongs to one copy. Nothing empties the lists except the test.
class DispositivoRegistrado : public rp::ReportRuntime {
public:
    void preview(const rp::Rendered& r) override { vistas.push_back(r); }
    void print(const rp::Rendered& r, const QString& nombre, int) override
    {
        impresiones.push_back(r);
        impresoras << nombre;
    }
    std::vector<rp::Rendered> vistas, impresiones;
    QStringList impresoras;
};

// The closing slash matters, because callers append file names directly. PDV_SOURCE_DIR must be
// defined by the build as a string literal.
inline QString carpetaRepositorio()
{
    return QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/';
}

// Every text of a rendered report, one line per section instance.
inline QString texto(const rp::Rendered& r) { return r.textLines().join(u'\n'); }

class ImprimirBase : public comuntest::SesionComun {
protected:
    ImprimirBase()
    {
        sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion");
        // Upper-case user here, lower-case in puesto(): the staged rows are stored under the
        // latter.
        sesion->gClaveMaquina = QStringLiteral("CAJA01|CAJERO");
        sesion->gCadenaODBC = QStringLiteral("DSN=TIENDA; UID=sa; PWD=clave");
        sesion->gObjReportes().RutaReportes(carpetaRepositorio());
        // dispositivo already exists at this point, since member initializers run before the
        // constructor's body.
        sesion->gObjReportes().Dispositivos(dispositivo);
        configura(QStringLiteral("NOMBRE"), QStringLiteral("Almacén D'Angelo"));
        configura(QStringLiteral("cuit"), QStringLiteral("30-11111111-1"));
        configura(QStringLiteral("CALLE"), QStringLiteral("Mitre"));
        configura(QStringLiteral("NUMERO"), QStringLiteral("120"));
        configura(QStringLiteral("PISO"), QStringLiteral("1"));
        configura(QStringLiteral("Departamento"), QStringLiteral("B"));
        configura(QStringLiteral("LOCALIDAD"), QStringLiteral("Rosario"));
        configura(QStringLiteral("CPOSTAL"), QStringLiteral("2000"));
        configura(QStringLiteral("TELEFONO"), QStringLiteral(" 4400000 "));
        configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        // The code is padded to four characters while the CONDIVA setting above is a bare "1"; the
        // printed description depends on the two being matched.
        ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'Responsable Inscripto')"));
        // The third value is the system each type belongs to; AS, under CONTABLE, is the one the
        // accounting entry test uses.
        for (const char* v : {"('FC', 'Factura', 'VENTAS')", "('TK', 'Tique', 'VENTAS')", "('CBCT', 'Recibo', 'VENTAS')",
                              "('AJ', 'Ajuste', 'STOCK')", "('AS', 'Asiento manual', 'CONTABLE')",
                              "('FCC', 'Factura compra', 'Compras')"})
            ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema) VALUES ") + QString::fromUtf8(v));
    }

    QString puesto() const { return QStringLiteral("CAJA01|cajero"); }

    // A folder of forms made for the test: each named file a copy of the
    // repository's FC-B with its own title, so each print tells its file.
    QString carpetaFormularios(const QStringList& nombres)
    {
        QFile fuente(carpetaRepositorio() + QStringLiteral("FC-B.rpt"));
        EXPECT_TRUE(fuente.open(QIODevice::ReadOnly));
        const QByteArray base = fuente.readAll();
        for (const QString& n : nombres) {
            QByteArray t = base;
            // Matches the title exactly as it is written in the repository's FC-B.rpt. If that
            // text changes, nothing is replaced, all the forms keep one title and the tests that
            // compare titles fail.
            t.replace("\"title\": \"Factura B\"", "\"title\": \"" + n.toUtf8() + "\"");
            QFile f(QDir(formularios.path()).filePath(n));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(t);
        }
        // The folder belongs to the formularios member and is deleted with the fixture, so the
        // path is good only during the test.
        return formularios.path() + u'/';
    }

    // An empty usuario is stored as NULL, a row tied to no workstation. copias is text, which lets
    // a test store a value such as "3 copias".
    void configuracionImpresion(const QString& tc, const QString& letra, const QString& impresora, const QString& copias,
                                const QString& destino, const QString& usuario = {})
    {
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CANTLINEAS, "
                               "DestinoDefault) VALUES (%1, %2, %3, %4, %5, 20, %6)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(letra),
                         usuario.isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(usuario),
                         DB_Dll::SQLValue(impresora), DB_Dll::SQLValue(copias), DB_Dll::SQLValue(destino)));
    }

    // A stored voucher with its staged rows under this workstation.
    void comprobante(const QString& tc, const QString& id, const QString& importe = QStringLiteral("1242"),
                     const QString& unidad = QStringLiteral("   1"))
    {
        // The number is cut by position: 000200000150B gives branch 0002, number 00000150 and
        // letter B, so id needs all 13 characters. importe goes in unquoted and must be a plain
        // SQL number with a decimal point.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                               "Cuenta, Importe, UNEGOCIO) VALUES (%1, %2, 0, %3, %4, %5, '20261221', '1120001', %6, %7)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id), DB_Dll::SQLValue(id.left(4)),
                         DB_Dll::SQLValue(id.mid(4, 8)), DB_Dll::SQLValue(id.mid(12, 1)), importe,
                         DB_Dll::SQLValue(unidad)));
        // The staged line is fixed, 2 at 621,00 making 1242,00, and does not follow importe when a
        // test passes another amount.
        ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, Columna1, "
                               "Columna2, Columna4, Columna5, Columna6, IMPORTEENLETRAS) VALUES (%1, %2, %3, 0, 'IN', "
                               "'A001', 'Yerba 1kg', '2', '621,00', '1242,00', ' un mil doscientos cuarenta y dos')")
                    .arg(DB_Dll::SQLValue(puesto()), DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id)));
    }

    std::shared_ptr<DispositivoRegistrado> dispositivo = std::make_shared<DispositivoRegistrado>();
    QTemporaryDir formularios;
};

} // namespace imprimirtest
