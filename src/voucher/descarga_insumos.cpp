// The close of a voucher's stock update: the components of manufactured
// articles discharged under a "PE" stock voucher, the voucher book of that
// stock voucher, and the stock entry of the whole voucher.

#include "common/columnas_grillas.h"
#include "voucher/actualiza_stock_estado.h"
#include "voucher/cls_cmn_cptes.h"

#include "db/db_dll.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "stock/numeros_stock.h"

#include <algorithm>
#include <vector>

namespace mb = platform::ui::mb;
namespace col = ColArticulos;

namespace stockvoucher {

namespace {

bool igualTexto(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A fixed-length field as stored: without NUL characters, characters of code 255 and line feeds.
QString limpiaTextoFijo(QString t)
{
    t.remove(QChar(0));
    t.remove(QChar(0xFF));
    t.remove(QChar(u'\n'));
    return t;
}

} // namespace

// Works in two passes over the grid: the first gathers the codes so that masters and component
// lists are read together, the second writes the movements. True also means there was nothing to
// discharge; false means the close must stop.
bool EscritorStock::descargarInsumos()
{
    const QStringView tipo = QStringView(TC).trimmed();
    // Vouchers of these types discharge no components here. The result is true so that cierre goes
    // on with the rest.
    for (const char* tc : {"OP", "SPL", "AJP", "AJN"})
        if (tipo.compare(QLatin1String(tc), Qt::CaseInsensitive) == 0)
            return true;
    if (cfgSi(QStringLiteral("DescargaInsumosProduccion")))
        return true;

    QString numeroPE;
    // The second run of a transfer (pasada 3) goes on numbering where the first ended: after 7
    // rows its first one is 8.
    if (pasada != 3)
        secuencia = 0;

    // The masters and component lists of every article the loop below asks about, one read each.
    // Each line's code in its key form is kept for the loop below, which asks it again of the
    // same article (read again from the line, in case the line changed in between).
    QStringList articulos, codigos;
    articulos.reserve(std::max(grilla.Rows() - 1, 0));
    codigos.reserve(std::max(grilla.Rows() - 1, 0));
    // Maps a grid row to its place in articulos and codigos; -1 marks a row that was not gathered,
    // as row 0 never is.
    std::vector<qsizetype> indiceLinea(static_cast<std::size_t>(std::max(grilla.Rows(), 0)), -1);
    for (int linea = 1; linea < grilla.Rows(); ++linea) {
        const CeldasLinea c(grilla, linea);
        if (monto(c[col::Cantidad]).raw() != 0 && !c[col::Codigo].isEmpty()) {
            articulos << recortado(c[col::Codigo]);
            codigos << clave(c[col::Codigo], 25);
            indiceLinea[static_cast<std::size_t>(linea)] = articulos.size() - 1;
        }
    }
    leeFichas(codigos);
    leeInsumos(articulos);

    for (int linea = 1; linea < grilla.Rows(); ++linea) {
        const CeldasLinea c(grilla, linea);
        if (monto(c[col::Cantidad]).raw() == 0 || c[col::Codigo].isEmpty())
            continue;
        // The bound check covers rows added to the grid after the map was sized; they count as not
        // gathered.
        const qsizetype k = static_cast<std::size_t>(linea) < indiceLinea.size()
                                ? indiceLinea[static_cast<std::size_t>(linea)]
                                : -1;
        // The gathered code is used only while the line still shows the same article; otherwise
        // article and key are made again from the present text.
        const bool mismaLinea = k >= 0 && recorte(c[col::Codigo]) == articulos[k];
        const QString articulo = mismaLinea ? articulos[k] : c[col::Codigo].trimmed();
        const QString codigo = mismaLinea ? codigos[k] : clave(articulo, 25);
        double base = monto(c[col::Cantidad]).toDouble();
        const QString& c68 = c[col::PorPorcentaje];
        const bool porPorcentaje = c68.isEmpty() ? false : bandera(c68);
        // For an article made up by percentage the base quantity takes the place of the quantity,
        // but only when it is above zero.
        if (porPorcentaje && monto(c[col::CantidadBase]).raw() > 0)
            base = monto(c[col::CantidadBase]).toDouble();

        // Articles whose PROCEDENCIA is PRODUCCION are passed over, so neither they nor their
        // components get a row.
        const QString procedencia = datoArticulo(codigo, QStringLiteral("PROCEDENCIA"), false);
        if (igualTexto(QStringView(procedencia).trimmed(), u"PRODUCCION"))
            continue;

        std::vector<RegistroInsumo> insumos;
        // This comes before a number is asked for, so a voucher with no components to discharge
        // reserves none.
        if (!insumosDe(articulo, insumos))
            continue;

        // The number is taken at the first article that needs it, and all the later rows of this
        // run share it.
        if (numeroPE.isEmpty()) {
            // The number is laid out as 4 characters, 8 digits and the rest. If the first run took
            // 000100000007X and the service answers the same again, the second run uses
            // 000100000008X. The digits are compared as text, which orders them properly because
            // they are zero-filled to equal length.
            numeroPE = servicios.NumeroComprobanteStock(QStringLiteral("PE"), QStringLiteral("0001"),
                                                        QStringLiteral("X"));
            if (numeroPE.trimmed().isEmpty())
                return abandona(QStringLiteral("No se pudo obtener el número del comprobante de stock \"PE\" para la "
                                        "descarga de insumos."));
            // Both runs of a transfer are built before either is written: the second takes the next number.
            if (!ultimoPE.isEmpty() && numeroPE.mid(4, 8) <= ultimoPE.mid(4, 8))
                numeroPE = numeroPE.left(4)
                           + QStringLiteral("%1").arg(ultimoPE.mid(4, 8).toLongLong() + 1, 8, 10, QChar(u'0'))
                           + numeroPE.mid(12);
            // Kept beyond this call, for the second run of a transfer to compare with.
            ultimoPE = numeroPE;
            // The reservation goes out ahead of the movement rows that carry the number.
            if (!emite(Stock::SentenciaReservaComprobante(QStringLiteral("PE"), numeroPE), 0))
                return false;
        }

        // An article made up by percentage gets a row of its own before its components, with
        // neither component nor lot.
        if (porPorcentaje
            && !insertarMovimientoInsumo(linea, true, articulo, celda(linea, col::Descripcion).trimmed(), nullptr,
                                         nullptr, 0, numeroPE))
            return false;

        for (const RegistroInsumo& insumo : insumos) {
            QString codigo = limpiaTextoFijo(insumo.IdArticuloInsumo).trimmed();
            if (codigo.isEmpty())
                continue;
            QString descripcion;
            bool libre = false;
            // A code such as "*Flete" is free text: "Flete" becomes the description and "*" the
            // code, and the article master is not asked. A lone "*" also skips the search but is
            // not free text, so its description is still looked up.
            if (codigo.size() > 1 && codigo.startsWith(u'*')) {
                descripcion = codigo.mid(1);
                codigo = QStringLiteral("*");
                libre = true;
            }
            // With a base of 50 and a component quantity of 20, a percentage gives 10 and a
            // quantity per unit gives 1000.
            const double cantidad = porPorcentaje ? base * insumo.Cantidad / 100.0 : base * insumo.Cantidad;
            if (!libre && codigo != QStringLiteral("*")) {
                // An unknown component does not stop the voucher. It is noted with its parent
                // article, and cierre shows the list to the operator.
                if (!servicios.BuscaArticulo(codigo)) {
                    componentesOmitidos << QStringLiteral("%1 (de %2)").arg(codigo, articulo);
                    continue;
                }
            }
            if (!libre)
                descripcion = datoArticulo(clave(limpiaTextoFijo(insumo.IdArticuloInsumo), 25),
                                           QStringLiteral("DESCRIPCION"), true)
                                  .trimmed();
            std::vector<RegistroInsumo> lotes;
            // When lots are returned, each gives one row with its own quantity, which is why 0 is
            // passed as cantidad. Otherwise a single row without a lot carries the whole quantity.
            if (servicios.LotesArticulo(codigo, literal(deposito), lotes, cantidad)) {
                for (const RegistroInsumo& lote : lotes) {
                    // The list ends with an empty element; a blank lot with a quantity is what no lot covered.
                    if (limpiaTextoFijo(lote.IdArticuloInsumo).trimmed().isEmpty() && lote.Cantidad == 0)
                        continue;
                    if (!insertarMovimientoInsumo(linea, false, codigo, descripcion, &insumo, &lote, 0, numeroPE))
                        return false;
                }
            } else if (!insertarMovimientoInsumo(linea, false, codigo, descripcion, &insumo, nullptr, cantidad,
                                                 numeroPE)) {
                return false;
            }
        }
    }

    // Both tests are needed: in the second run secuencia may still be above zero from the first
    // although no number was taken. After 00000007 the voucher book receives 00000008.
    if (secuencia > 0 && !numeroPE.trimmed().isEmpty()) {
        const QString siguiente =
            QStringLiteral("%1").arg(numeroPE.mid(4, 8).toLongLong() + 1, 8, 10, QChar(u'0'));
        QString sentencia;
        // A stock voucher whose number cannot be recorded would hand the same number out again.
        if (!servicios.SentenciaTalonario(QStringLiteral("PE"), QStringLiteral("STOCK"), numeroPE.left(4), siguiente,
                                          numeroPE.mid(12, 1), sentencia))
            return abandona(QString());
        // A blank statement means there is nothing to record, and that is not a failure.
        if (!sentencia.trimmed().isEmpty())
            return emite(sentencia, 0);
    }
    return true;
}

// Builds one stock movement in the shared filaSQL and emits it. With filaPropia the row is for the
// article of the line and insumo may be null; without it insumo must be given, since its unit is
// read. A lote, when present, decides the quantity of a component row in place of cantidad.
bool EscritorStock::insertarMovimientoInsumo(int linea, bool filaPropia, const QString& codigo,
                                             const QString& descripcion, const RegistroInsumo* insumo,
                                             const RegistroInsumo* lote, double cantidad, const QString& numeroPE)
{
    secuencia += 1;
    CeldasLinea c(grilla, linea);
    ModGlobal::FilaSQL& f = filaSQL;
    f.Nueva();
    const QString articulo = c[col::Codigo].trimmed();
    const QString codigoInsumo = insumo ? limpiaTextoFijo(insumo->IdArticuloInsumo).trimmed() : QString();
    const QString& c68 = c[col::PorPorcentaje];
    const bool porPorcentaje = c68.isEmpty() ? false : bandera(c68);

    f.Clave(u"TC", u"PE", 4);
    f.Texto(u"IdComprobante", numeroPE);
    if (!esCompras)
        numeroEn(f, u"IdComplemento", monto(IdComplemento));
    numeroEn(f, u"Secuencia", static_cast<double>(secuencia));
    f.Texto(u"Fecha", fecha);
    // In the second run of a transfer the row goes to the destination deposit. Otherwise the
    // deposit of the line comes first, and the voucher's is used when the line has none.
    if (pasada == 3) {
        literalEn(f, u"IdDeposito", depositoDestino);
    } else {
        const QStringView d = QStringView(c[col::Deposito]).trimmed();
        if (d.isEmpty())
            literalEn(f, u"IdDeposito", deposito);
        else
            f.Clave(u"IdDeposito", d, 4);
    }
    f.Clave(u"IdArticulo", filaPropia ? articulo : codigo, 25);
    f.Texto(u"Descripcion", descripcion);
    // A lot travels in the same record type as a component, so its IdArticuloInsumo holds the lot
    // number and not an article code.
    if (lote)
        f.Clave(u"NroLote", utiles.TextoSinRelleno(lote->IdArticuloInsumo), 25);
    else
        f.Texto(u"NroLote", QStringView());
    if (filaPropia) {
        f.Clave(u"IdUnidad", c[col::Unidad], 4);
    } else {
        const QString unidad = limpiaTextoFijo(insumo->IdUnidadInsumo).trimmed();
        if (unidad.isEmpty())
            f.Literal(u"IdUnidad", u"NULL");
        else
            f.Clave(u"IdUnidad", unidad, 4);
    }

    if (filaPropia) {
        // The article itself comes back with the opposite sign of its components.
        const double propia = monto(c[col::Cantidad]).toDouble() * -signo;
        // A weighable article records its base quantity and unit, and this case wins over the
        // equivalent unit. When neither applies, CantidadUD repeats Cantidad and no base unit is
        // written.
        if (bandera(c[col::Pesable])) {
            numeroEn(f, u"CantidadUD", monto(c[col::CantidadBase]) * -signo);
            f.Clave(u"IdUnidadBase", c[col::UnidadBase], 4);
        } else if (confirmaUDEquiv) {
            numeroEn(f, u"CantidadUD", monto(c[col::CantidadEquiv]) * -signo);
            f.Clave(u"IdUnidadBase", c[col::UnidadEquiv], 4);
        } else {
            numeroEn(f, u"CantidadUD", propia);
        }
        numeroEn(f, u"Cantidad", propia);
    } else {
        const double fila = (lote ? lote->Cantidad : cantidad) * signo;
        numeroEn(f, u"CantidadUd", fila);
        numeroEn(f, u"Cantidad", fila);
    }

    // cuentaFila is a member, not a local: obtenerTipoMov later compares the value left by the
    // last row with a setting.
    cuentaFila = Cuenta.trimmed();
    // PorDefault stands for the supplier account in the article master: that of the line's article
    // when it is made up by percentage, else that of the component. A blank account turns into
    // NULL.
    if (igualTexto(cuentaFila, QStringLiteral("PorDefault"))) {
        const QString deQuien = porPorcentaje ? articulo : codigoInsumo;
        cuentaFila = datoArticulo(clave(deQuien, 25), QStringLiteral("CUENTAPROVEEDOR"), true).trimmed();
        if (cuentaFila.isEmpty())
            cuentaFila = QStringLiteral("NULL");
        c.toma();
    }
    // For NULL the column is left out of the row, so the word is not stored as text.
    if (!igualTexto(cuentaFila, QStringLiteral("NULL")))
        f.Texto(u"CuentaProveedor", cuentaFila);
    literalEn(f, u"IdMotivoStock", motivo);
    numeroEn(f, u"PrecioVenta", platform::Currency());
    numeroEn(f, u"Importe_S_iva", platform::Currency());
    platform::Currency costo;
    // The article's own row takes the cost shown in the grid; a component's cost comes from its
    // master record.
    if (filaPropia) {
        costo = monto(c[col::Costo]);
    } else {
        costo = monto(datoArticulo(clave(codigoInsumo, 25), QStringLiteral("Costo"), true));
        c.toma();
    }
    numeroEn(f, u"Costo", costo);
    f.Texto(u"Tc_Origen", TC);
    f.Texto(u"IdComprobante_Origen", SucNroLetra);
    // This is the line's article on component rows too, which ties each component to the article
    // that used it up.
    f.Texto(u"ControladoPor", articulo);
    const QString& unegocio = sesion.gUnidadNegocio;
    if (igualTexto(unegocio.trimmed(), QStringLiteral("Null")))
        f.Literal(u"Unegocio", u"NULL");
    else
        f.Texto(u"Unegocio", unegocio);
    f.Clave(u"ARTMONEDA", ArtMoneda, 4);
    numeroEn(f, u"ARTCOTIZACION", ArtCotizacion);

    // Each row overwrites tcOrigen, so the last one written is what obtenerTipoMov sees.
    if (tcOrigenDelGrid)
        tcOrigen = c[col::CpteOrigen].left(4).trimmed();

    return emiteFila(0);
}

// Sets the movement type from the voucher type, the origin type and, for RM, the comodato flag and
// the account. The RM tests run from special to general, so the plain one must stay last or it
// would hide the others. When no case applies tipoMov keeps its value.
void EscritorStock::obtenerTipoMov()
{
    const QString t = tcOrigen ? tcOrigen->trimmed() : QString();
    const QString tc = TC.trimmed();
    if (igualTexto(tc, QStringLiteral("IR")) && igualTexto(t, QStringLiteral("OC")))
        tipoMov = 5;
    else if (igualTexto(tc, QStringLiteral("RMC")))
        tipoMov = 5;
    else if (igualTexto(tc, QStringLiteral("IR")) && igualTexto(t, QStringLiteral("RM")))
        tipoMov = 4;
    else if (igualTexto(tc, QStringLiteral("RM")) && hayComodato)
        tipoMov = 2;
    else if (igualTexto(tc, QStringLiteral("RM")) && igualTexto(cuentaFila.trimmed(), cfg(QStringLiteral("CuentaCtroDist")).trimmed()))
        tipoMov = 3;
    else if (igualTexto(tc, QStringLiteral("RM")))
        tipoMov = 1;
}

// Finishes the stock update: components first, then the notice about omitted ones, then the stock
// entry. That order matters because the component rows may change cuentaFila and tcOrigen, from
// which the movement type is worked out.
bool EscritorStock::cierre()
{
    eventos();
    if (!descargarInsumos())
        return false;
    // The second run repeats the discharge with the sign turned round, so what left the first
    // deposit enters the destination. signo and pasada keep these new values afterwards.
    if (EsTransferencia) {
        pasada = 3;
        signo = -signo;
        if (!descargarInsumos())
            return false;
    }
    if (progreso)
        progreso->Cerrar();

    // Components that could not be discharged are told, not dropped silently.
    if (!componentesOmitidos.isEmpty())
        sesion.msgBox(QStringLiteral("No se descargaron estos insumos porque no se encontraron en el maestro de "
                                     "artículos:\r\n")
                          + componentesOmitidos.join(QStringLiteral("\r\n")),
                      mb::OkOnly | mb::Exclamation, QStringLiteral("Aviso al operador"));

    if (GeneraSentenciaSQL) {
        obtenerTipoMov();
        // A voucher without a motive passes the word NULL to the stock entry.
        QString m = motivo.value_or(QStringLiteral("NULL"));
        // 000100000123A is split into 0001, 00000123 and A.
        QString tc = TC, suc = SucNroLetra.mid(0, 4), nro = SucNroLetra.mid(4, 8), letra = SucNroLetra.mid(12, 1);
        bool esDebito = true;
        int sec = 1;
        bool fallo = false;
        const QString asiento =
            clase.GeneraAsientoStock(grilla, m, tc, suc, nro, letra, fecha, esDebito, tipoMov, 0, sec, &fallo);
        // The flag tells a failure apart from an empty entry, which is valid and simply adds
        // nothing.
        if (fallo)
            return abandona(QString());
        // The carriage return separates the entry from the statements already gathered in SqlTemp.
        if (!asiento.isEmpty())
            SqlTemp += QChar(u'\r') + asiento;
        eventos();
    }
    return true;
}

} // namespace stockvoucher
