/*
 * Runs the real print routine against a simulated device, with a wrapper around each back end that
 * can make a chosen item fail. The constructor creates the device and installs the control model;
 * a test may call instala again for another model or link. From there a test stores rows with
 * guardaComprobante, sets alItemControl or alItemBiblioteca if an item is to fail, and calls
 * imprime. The outcome is read from three places: the Resultado, the device's memory and journal,
 * and the item counters of the current wrappers.
 */
#pragma once
// A shop database with stored vouchers and a simulated fiscal printer: the
// print run reads the voucher rows back and sends them to the device, whose
// fiscal memory tells what was printed. The vouchers are stored as the save
// leaves them (header, article, task and other-concept rows).

#include "common/sesion_comun.h"
#include "sesion_fiscal.h"

#include "fiscal/imprimir_cpte_fiscal.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"
#include "totals/cls_totales.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace imprimefiscaltest {

using platform::Currency;
namespace mr = platform::ui::mr;
using testsupport::contains;

// Currency holds four decimals as a scaled integer, so "8.2645" becomes 82645 and "10" becomes
// 100000. Rounding rather than truncating keeps a product that lands just under a whole number
// from losing a unit. Text that is not a number gives zero.
inline Currency monto(const char* texto)
{
    return Currency::fromRaw(static_cast<std::int64_t>(std::llround(std::atof(texto) * 10000)));
}

// An article line as stored.
struct Articulo {
    QString codigo;
    QString descripcion;
    // This and the other amounts go into the INSERT unquoted, so they must be plain decimals with
    // a point.
    QString cantidad;        // "2", "-1"
    QString importe;         // unit price with VAT
    QString importeSinIva;   // unit price without VAT
    QString alicuota = QStringLiteral("21");
    QString impuestos = QStringLiteral("0");
    QString porcDto = QStringLiteral("0");
    int exento = 0;
};

// What the run answered.
struct Resultado {
    std::int16_t error = 0;
    std::int16_t falla = 0;
    QString respuesta;
    QString tc;
};

// Back end seam: a control or library that fails on demand, over any back end.
class ControlConFallas : public fiscaltest::ControlGrabador {
public:
    using ControlGrabador::ControlGrabador;
    // The number is a running count that starts at 1 for each wrapper and is shared by TicketItem
    // and InvoiceItem. An empty function accepts every item.
    std::function<bool(int n, const QStringList&)> alItem;   // false refuses; may throw
    int items = 0;
    bool TicketItem(const QStringList& a) override
    {
        // Counted before the hook is asked, so a refused or throwing item counts too: refusing n
        // == 3 leaves items at 3. A line sent again after a retry gets a new number.
        ++items;
        // A refusal returns here, so the wrapped back end never receives the item.
        if (alItem && !alItem(items, a))
            return false;
        return ControlGrabador::TicketItem(a);
    }
    bool InvoiceItem(const QStringList& a) override
    {
        ++items;
        if (alItem && !alItem(items, a))
            return false;
        return ControlGrabador::InvoiceItem(a);
    }
};

class BibliotecaConFallas : public fiscaltest::BibliotecaGrabadora {
public:
    using BibliotecaGrabadora::BibliotecaGrabadora;
    std::function<bool(int n)> alItem;
    int items = 0;
    std::int32_t ImprimirItem(std::int32_t a, const QString& b, const QString& c, const QString& d, std::int32_t e,
                              bool f, const QString& g, std::int32_t h, const QString& i, const QString& j,
                              std::int32_t k) override
    {
        ++items;
        // The library answers with a code instead of a bool, so a refusal has to be turned into an
        // error code.
        if (alItem && !alItem(items))
            return fiscal::codigo::ParametroInvalido;
        return BibliotecaGrabadora::ImprimirItem(a, b, c, d, e, f, g, h, i, j, k);
    }
};

class ImpresionFiscalDemo : public comuntest::SesionComun {
protected:
    ImpresionFiscalDemo()
    {
        // The fiscal memory lives in this test's own temporary directory, so no documents or
        // numbers carry over from another test.
        dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        configura(QStringLiteral("PIVAREC"), QStringLiteral("10.5"));
        configura(QStringLiteral("CONDIVA"), QStringLiteral("1"));
        configura(QStringLiteral("PFVendedor"), QStringLiteral("NO"));
        // Deleting first avoids a duplicate whatever the database already held. Seller 7 and
        // document type 80 are the ones guardaComprobante writes in its headers.
        ejecuta(QStringLiteral("DELETE FROM V_TA_VENDEDORES WHERE IdVendedor = '7'"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IdVendedor, Nombre) VALUES ('7', 'ANA LOPEZ')"));
        ejecuta(QStringLiteral("DELETE FROM TA_TIPODOCUMENTO"));
        ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES ('80', 'CUIT')"));
        ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES ('96', 'DNI')"));
        ejecuta(QStringLiteral("INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES ('99', 'OTRO')"));
        instala(fiscaltest::kModeloControl);
    }

    // The back end of every new host instance wraps the device in the failing seams.
    void instala(const QString& modelo, std::function<fiscal::FiscalBackEnd()> fabrica = {},
                 const QString& puerto = QStringLiteral("COM3"))
    {
        // Without a factory the simulated device is called directly. The lambda holds its own
        // shared pointer, which keeps the device alive as long as the factory exists.
        if (!fabrica) {
            auto dev = dispositivo;
            fabrica = [dev] { return dev->backEnd(); };
        }
        auto p = puertos;
        // A plain pointer: the installed factory and its hooks must not run once the fixture is
        // destroyed.
        auto self = this;
        Rt_PrnFiscal::InstalaDispositivo(*sesion, [fabrica, p, self] {
            fiscal::FiscalBackEnd be = fabrica();
            auto c = std::make_shared<ControlConFallas>(be.control, p);
            auto b = std::make_shared<BibliotecaConFallas>(be.library, p);
            // The fixture's hook is looked up at each item, not copied, so a test can set or clear
            // it after instala and the change applies to the next item.
            c->alItem = [self](int n, const QStringList& a) { return self->alItemControl ? self->alItemControl(n, a) : true; };
            b->alItem = [self](int n) { return self->alItemBiblioteca ? self->alItemBiblioteca(n) : true; };
            // Points to the newest wrapper, whose count starts at zero. Both pointers are null
            // until the factory has run.
            self->control = c;
            self->biblioteca = b;
            return fiscal::FiscalBackEnd{b, c};
        });
        // A reference to the session's own record. It is reset first so that no field from an
        // earlier instala survives, and it must be filled before the initialisation below.
        auto& r = ModGlobal::gRegImpresoraFiscal(*sesion);
        r = ModGlobal::RegistroImpresoraFiscal{};
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = modelo.leftJustified(150, u' ');
        r.Puerto = puerto;
        r.AnchoDescripcion = QStringLiteral("20 ");
        r.DescripcionMultilinea = QStringLiteral("S");
        Rt_PrnFiscal::InicializaImpresoraFiscal(*sesion);
        // Drops the calls made during installation, so llamadas shows only what came afterwards.
        dispositivo->clearJournal();
    }

    bool esBiblioteca() const
    {
        return Rt_PrnFiscal::ModeloEsT900(*sesion);
    }

    // A stored voucher: header and article lines. Importe is the sum of the lines.
    void guardaComprobante(const QString& tc, const QString& clave, const QList<Articulo>& lineas,
                           const QString& condicionIva = QStringLiteral("5"), const QString& importe = {},
                           const QString& extra = {})
    {
        // Quantity times unit price, so a negative quantity subtracts; porcDto and impuestos do
        // not enter. Five lines of 10 and 8.2645 give a total of 50, a net of 41.3225 and VAT of
        // 8.6775, stored as 41.32 and 8.68.
        Currency total, neto, iva;
        for (const Articulo& a : lineas) {
            const Currency q = monto(a.cantidad.toLatin1().constData());
            total += q * monto(a.importe.toLatin1().constData());
            neto += q * monto(a.importeSinIva.toLatin1().constData());
        }
        iva = total - neto;
        // A given importe replaces only the header total; net and VAT still come from the lines.
        const QString t = importe.isEmpty() ? total.roundHalfEven(2).toString() : importe;
        // The key is cut by position: 000100000001B gives 0001, 00000001 and B.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                               "Fecha, Cuenta, Nombre, DOMICILIO, Localidad, TELEFONO, DOCUMENTOTIPO, "
                               "DOCUMENTONUMERO, CondicionIva, IDCOND_CPRA_VTA, IdVendedor, Importe, Importe_S_IVA, "
                               "NetoGravado, NetoNoGravado, ImporteIVA, ImporteIVA2, ImporteIVARec, "
                               "importeImpuestosInternos, AlicIva, AlicIVA4, RETIBR_Importe) VALUES ('%1', '%2', 0, "
                               "'%3', '%4', '%5', '21/12/2026', '000123', 'PEÑA HNOS', 'SAN MARTIN 100', 'ROSARIO', "
                               "'4400000', '80', '30-71234567-8', '%6', '1', '7', %7, %8, %8, 0, %9, 0, 1.25, "
                               "0.75, 21, 3, 0)")
                    .arg(tc, clave, clave.left(4), clave.mid(4, 8), clave.mid(12, 1),
                         condicionIva, t, neto.roundHalfEven(2).toString(), iva.roundHalfEven(2).toString()));
        // Runs between header and lines, so it can alter the header just stored but finds no
        // article rows of this voucher yet.
        if (!extra.isEmpty())
            ejecuta(extra);
        // Each arg call fills the lowest markers left: the first takes %1 to %9, then alicuota
        // goes to %10 and exento to %11, so their order matters.
        for (const Articulo& a : lineas)
            ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
                                   "Descripcion, IdUnidad, IdLista, Cantidad, Importe, Importe_S_IVA, Impuestos, "
                                   "PorcDto, AlicIVA, Exento) VALUES ('%1', '%2', 0, '%3', '%4', 'UD', '1', %5, %6, "
                                   "%7, %8, %9, %10, %11)")
                        .arg(tc, clave, a.codigo, a.descripcion, a.cantidad,
                             a.importe, a.importeSinIva, a.impuestos, a.porcDto)
                        .arg(a.alicuota)
                        .arg(a.exento));
    }

    // The run as the save calls it: the one voucher, its payments.
    Resultado imprime(const QString& tc, const QString& clave, const Currency& efectivo,
                      const Currency& descuento = {}, const QString& asociado = {},
                      const Currency& cheques = {}, const Currency& tarjetas = {})
    {
        Resultado r;
        r.tc = tc;
        // Starts non-empty, so a test can tell whether the run replaced the text.
        r.respuesta = QStringLiteral("lo que traiga");
        QString tarjeta = QStringLiteral("Tarjeta ");
        Currency d = descuento;
        // Created on the first run and reused by later ones in the same test, unless the test
        // replaces it.
        if (!totales)
            totales = std::make_unique<clsTotales>(*sesion);
        // The second end of the range stays empty because a single voucher is printed. Error and
        // falla come back through r.
        Rt_PrnFiscal::IMPRIMIRCPTEFISCAL(*sesion, r.error, r.tc, clave.left(4), clave.mid(4, 8), clave.mid(12, 1),
                                         QStringLiteral("0"), *totales, r.falla, 3, {}, {}, {}, {}, {}, {}, efectivo,
                                         cheques, tarjetas, d, r.respuesta, asociado, tarjeta,
                                         QStringLiteral("Efectivo "));
        return r;
    }

    QJsonObject memoriaFiscal() const { return dispositivo->memory(); }
    QJsonArray documentos() const { return memoriaFiscal().value(QStringLiteral("documentos")).toArray(); }
    QString abierto() const { return dispositivo->openDocumentKind(); }
    // A counter that does not exist reads as 0, the same as one never used, so a misspelt name
    // goes unnoticed.
    qint64 contador(const QString& nombre) const
    {
        return memoriaFiscal().value(QStringLiteral("contadores")).toObject().value(nombre).toInteger();
    }
    // The calls of one function in the device's journal, each as its arguments.
    QList<QStringList> llamadas(const QString& funcion) const
    {
        return dispositivo->journalCalls(funcion);
    }
    QString json(const QJsonObject& o) const { return QString::fromUtf8(QJsonDocument(o).toJson()); }

    // Declared before dispositivo, so the fixture lets go of the device before the directory is
    // removed.
    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
    std::shared_ptr<fiscaltest::Puertos> puertos = std::make_shared<fiscaltest::Puertos>();
    std::shared_ptr<ControlConFallas> control;
    std::shared_ptr<BibliotecaConFallas> biblioteca;
    std::function<bool(int, const QStringList&)> alItemControl;
    std::function<bool(int)> alItemBiblioteca;
    std::unique_ptr<clsTotales> totales;
};

} // namespace imprimefiscaltest
