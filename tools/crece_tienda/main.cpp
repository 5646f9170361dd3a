// crece_tienda: grows a demo shop to the size of a shop that has sold for
// years, to try the till (or measure it) on it.
//   crece_tienda [--estadisticas=viejas|ninguna|frescas] CARPETA ARTICULOS [CUENTAS [COMPROBANTES]]
// Builds the demo shop (CARPETA/DEMO.sqlite) from the schema folder next to the
// program's sources, or the one PDV_SCHEMA_DIR names; makes the model sales
// through the sale's front door, dated yesterday by the machine's clock; and
// copies them COMPROBANTES times, dated before them, a copy to each account in
// turn; prints what each copy leaves its account owing. Statistics
// are left as a running shop has them (a young shop's) unless asked otherwise.
#include "crece_tienda.h"
#include "venta_modelo.h"

#include "entorno_comun.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    crece_tienda::Opciones opciones;
    if (!a.isEmpty() && a.front().startsWith(QStringLiteral("--estadisticas="))) {
        const QString e = a.takeFirst().mid(15);
        if (e == QLatin1String("ninguna"))
            opciones.estadisticas = crece_tienda::Estadisticas::Ninguna;
        else if (e == QLatin1String("frescas"))
            opciones.estadisticas = crece_tienda::Estadisticas::Frescas;
        else if (e != QLatin1String("viejas")) {
            std::fprintf(stderr, "estadisticas: viejas, ninguna o frescas\n");
            return 2;
        }
    }
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: crece_tienda [--estadisticas=viejas|ninguna|frescas] CARPETA ARTICULOS [CUENTAS "
                             "[COMPROBANTES]]\n");
        return 2;
    }
    const QString carpeta = a[0];
    const QString esquema = qEnvironmentVariable("PDV_SCHEMA_DIR", QStringLiteral(PDV_SOURCE_DIR "/schema"));
    QString error;
    QDir().mkpath(carpeta);
    // The model sales are the shop's latest vouchers and every copy is dated
    // before them: dated yesterday, the till's first voucher of today follows
    // them, as it does in a shop that sold until yesterday.
    const QDate ayer = QDate::currentDate().addDays(-1);
    if (!CreaBaseDemo(carpeta, QStringLiteral("DEMO"), ayer, esquema, &error)) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        return 1;
    }
    crece_tienda::Marca marca;
    platform::Currency adeudado;
    {
        Session& s = bench::abreDemo(carpeta);
        s.gFechaOperativa = ayer.toString(QStringLiteral("dd/MM/yyyy"));
        s.gDB().gCnn.Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'"));
        s.gDB().gCnn.Execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', 'EF')"));
        if (!crece_tienda::VentasModelo(s, marca, error, &adeudado)) {
            std::fprintf(stderr, "venta modelo: %s\n", qPrintable(error));
            return 1;
        }
        s.gDB().gCnn.Close();
        Session::instalar(nullptr);
    }
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("DEMO.sqlite"));
    crece_tienda::Tamano t;
    t.articulos = a[1].toInt();
    t.cuentas = a.size() > 2 ? a[2].toInt() : 0;
    t.comprobantes = a.size() > 3 ? a[3].toInt() : 0;
    opciones.modelo = &marca;
    opciones.avance = [](const QString& linea) {
        std::fprintf(stderr, "%s\n", qPrintable(linea));
        std::fflush(stderr);
    };
    const auto r = crece_tienda::CreceTienda(archivo, t, opciones);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%s: %d articulos agregados, %d cuentas, %d copias de %d comprobantes modelo (%d filas): %lld filas "
                "agregadas, %lld omitidas, en %.1f s\n",
                qPrintable(archivo), r.articulosAgregados, t.cuentas, t.comprobantes, r.comprobantesModelo,
                r.filasModelo, r.filasAgregadas, r.filasOmitidas, r.segundos);
    // What the balance bench checks the balance it reads against.
    if (t.cuentas > 0)
        std::printf("cada copia deja adeudado %s a su cuenta; la cuenta %s tiene %lld copias y debe %s\n",
                    qPrintable(adeudado.toString()), qPrintable(crece_tienda::CuentaGenerada(1)),
                    crece_tienda::CopiasDeLaCuenta(1, t),
                    qPrintable((adeudado * crece_tienda::CopiasDeLaCuenta(1, t)).toString()));
    return 0;
}
