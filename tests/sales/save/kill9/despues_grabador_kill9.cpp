// The saver the kill -9 trial starts and kills: on the shop database folder it
// is given, it sells cash invoices through the sale's commands and saves them
// one after the other, for ever. It writes "LISTO" once its session is open
// and "G" right before each save runs, so the trial can aim its kill at it.

#include "sales/save/caja_de_prueba.h"
#include "support/fake_services.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace {

void anunciaAlJuicio(const char* linea)
{
    std::fputs(linea, stdout);
    std::fflush(stdout);
}

// One cash invoice of one article for the counter's consumer; false when a
// command was refused.
bool vendeFacturaContado(ventas::Venta& venta)
{
    if (!venta.eligeTipo(QStringLiteral("FC-C")) || !venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))
        || !venta.ponCliente(QStringLiteral("1103000")) || !venta.agregaArticulo(QStringLiteral("101")))
        return false;
    return bool(venta.agregaPago(ventas::PagoVenta::Efectivo(venta.totales().total)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s CARPETA_DE_LA_BASE\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    testsupport::TestServices services = testsupport::makeTestServices();
    Session* sesion = testsupport::abreCajaDePrueba(services, carpeta, QStringLiteral("PDVKILL9"));
    if (!sesion)
        return 3;
    Session& s = *sesion;

    ventas::PuertosVenta puertos;
    puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        anunciaAlJuicio("G\n");
    };
    ventas::Venta venta(s, std::move(puertos));

    anunciaAlJuicio("LISTO\n");
    for (;;) {
        if (!vendeFacturaContado(venta)) {
            anunciaAlJuicio("RECHAZADO\n");
            return 4;
        }
        if (!venta.graba()) {
            anunciaAlJuicio("ERROR\n");
            return 5;
        }
    }
}
