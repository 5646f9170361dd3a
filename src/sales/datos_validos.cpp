// The checks that run just before a voucher is saved. Every header box and
// every article line goes through the one field validator again, with the
// re-validation flag set so that the validator leaves out its entry-time
// questions; what the validator refuses refuses the voucher.

#include "sales/datos_validos.h"
#include "sales/ceros.h"

#include "common/columnas_grillas.h"
#include "common/grillas.h"
#include "common/registro_acciones.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/precios_linea.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/deposito_usuario.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>
#include <exception>

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

// VB's Str of a whole number: a positive number gets one leading blank.
QString numeroConSigno(std::int64_t n)
{
    // 12 gives " 12", 0 gives " 0" and -3 gives "-3"; the line-count message shows these blanks
    // inside its parentheses.
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

} // namespace

// One edit box serves several grid columns. This gives it the identity of the wanted column, so it
// must run before the box is handed to CampoValida, or the value would be checked under the column
// used last.
void aplicaPropiedades(CampoVenta& editor, int columna)
{
    const PropiedadesEditor p = ClsCmnCptes::PropiedadesColumna(editor.Name, columna);
    editor.DataField = p.DataField;
    editor.Tag = p.Tag;
    editor.MaxLength = p.MaxLength;
}

// Percentage gained over cost once the discount, an amount and not a percentage, is taken off the
// net price. Cost 100, price 150 and discount 10 give (140 / 100 - 1) * 100 = 40.
platform::Currency MarkUpReal(platform::Currency costo, platform::Currency precioSinIva, platform::Currency descuento)
{
    // A cost or price of zero or less allows no meaningful ratio (a zero cost would divide by
    // zero), so a fixed 100 is returned, which passes any base up to 100.
    if (costo <= platform::Currency() || precioSinIva <= platform::Currency())
        return platform::Currency::fromInt(100);
    const double mk = ((precioSinIva - descuento).toDouble() / costo.toDouble() - 1.0) * 100.0;
    return platform::Currency::fromDouble(mk);
}

QString MensajeMarkUp(const QString& codigo, const QString& descripcion, platform::Currency markUpReal,
                      const QString& markUpBase)
{
    return QStringLiteral("Articulo: ") + codigo.trimmed() + QStringLiteral(" ") + descripcion.trimmed() + CRLF
           + QStringLiteral("El Mark UP Real informado (") + totales::texto(markUpReal)
           + QStringLiteral("%) esta por debajo del Mark Up base informado para la familia del producto! (")
           + markUpBase + QStringLiteral("%)");
}

// Lots and quantities are two parallel lists matched by position. The walk ends at the first blank
// lot, and lots with quantity zero are left out: lots A, B, C with 2, 0, 1 return A and C joined
// by a semicolon.
QString ComprobanteVenta::LotesReales(const QString& LoteSerieNVO, const QString& CantidadesNvo)
{
    const CorvPrint2::Utiles& u = utiles();
    QString resultado;
    for (int pos = 1;; ++pos) {
        const QString elemento = ClsCmnCptes::ExtraeSerieLote(LoteSerieNVO, pos);
        if (elemento.trimmed().isEmpty())
            return resultado;
        // The lot code is the part of the element before character 0xFF. An element without that
        // character raises an error rather than being skipped.
        const int corte = elemento.indexOf(QChar(0xFF));
        if (corte < 0)
            platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("LotesReales"));
        const QString lote = u.FormatoCodigo(elemento.left(corte).trimmed(), 25);
        if (u.ValorDoble(ClsCmnCptes::ExtraeSerieLote(CantidadesNvo, pos)) != 0) {
            if (!resultado.isEmpty())
                resultado += QLatin1Char(';');
            resultado += lote;
        }
    }
}

// Runs in stages: header boxes, empty-detail question, article lines, number of lines, then
// number, letter and total. The first stages are skipped once something has been refused; the last
// three checks run regardless. The local fallo gathers the refusals and is what the result and
// mHayError are finally taken from.
bool ComprobanteVenta::DatosValidos()
{
    // Error trap: any run-time error shows "Error en DatosValidos" and the
    // voucher is refused; the flags keep what they held.
    Session& s = sesion();
    const CorvPrint2::Utiles& u = utiles();
    try {
        // Each line's re-check rewrites the voucher's "IN" row of the action log:
        // those rewrites are written together when the check ends (or before a box
        // of the check, so a refusal leaves the row's last total while it is read).
        const ModGlobal::AgrupaIngresoComprobante registroAgrupado;
        // The settings the check asks for, read by one query and kept while it lasts.
        const ModGlobal::MemoriaCfg ajustes(s);
        static const QStringList clavesDelControl{QStringLiteral("IMPRIMEORIGENLOTE"), QStringLiteral("FECHAOPERDESDE"),
                                                  QStringLiteral("FECHAOPERHASTA"),
                                                  QStringLiteral("NOVALIDARFECHAFACTURA")};
        ModGlobal::MemoriaCfg::LeeJuntas(s, clavesDelControl);
        // Boxes inside the check go through this helper, so the pending log row is written before
        // the program waits for the cashier. The trap at the end calls msgBox directly.
        const auto aviso = [&s, this](const QString& texto, int estilo, const QString& titulo) {
            ModGlobal::EscribeIngresoPendiente();
            return msgBox(texto, estilo, titulo);
        };
        // A box that refuses the voucher: its text is the check's answer too.
        const auto avisoRechazo = [&](const QString& texto, int estilo, const QString& titulo) {
            rechaza(texto);
            return aviso(texto, estilo, titulo);
        };
        bool fallo = false;
        mHayError = false;
        mCpteBloqueado = false;
        const bool imprimeOrigenLote = vb::sameText(ModGlobal::Cfg(sesion(), QStringLiteral("IMPRIMEORIGENLOTE")).trimmed(),
                                                    QStringLiteral("SI"));
        const bool pideClaveMarkUp = s.configuracion().gPideClaveMarkUpBase;
        const QString tc = FNTC().trimmed();

        // A refusal stays a refusal: a later field the validator accepts
        // must not wipe it (the validator clears its flag on entry).
        const auto valida = [&](CampoVenta& c) {
            const bool aceptado = CampoValida(c);
            fallo = fallo || !aceptado;
            mHayError = fallo;
        };

        // Header boxes in index order.
        for (CampoVenta& c : txtfields) {
            mValidacionMasiva = true;
            // The province is not validated here. An empty one is filled from the customer's
            // master record, and one already present is kept.
            if (vb::sameText(c.DataField, QStringLiteral("IDPROVINCIA"))) {
                if (c.Text.isEmpty())
                    c.Text = db().DatosTabla(QStringLiteral("ma_cuentasadic"), texto(QStringLiteral("cuenta")).trimmed(),
                                             QStringLiteral("provincia"))
                                 .toText();
            } else {
                valida(c);
            }
            // Cleared before the loop can break, so a refused header box does not leave the
            // re-validation flag set.
            mValidacionMasiva = false;
            if (fallo)
                break;
        }

        if (!fallo && !ModGlobal::VerificaFilasGrillas(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3)) {
            const int r = aviso(QStringLiteral("Atención!!!, no se han informado datos en el detalle del "
                                               "Comprobante, ¿Es esto Correcto?"),
                                mb::YesNo + mb::Question, QStringLiteral("Aviso al Operador!!!"));
            // Only an explicit No refuses the voucher; any other answer goes on with the empty
            // detail.
            if (r == platform::ui::mr::No) {
                // The cashier declined the empty detail: the warning is the reason.
                rechaza(QStringLiteral("Atención!!!, no se han informado datos en el detalle del Comprobante"));
                fallo = true;
            }
        }

        if (!fallo) {
            // From here the flag stays set over all the article lines and is cleared at the end of
            // the method, not line by line as with the header boxes.
            mValidacionMasiva = true;
            mHayPendientes = false;
            auto& g = MSFlexGrid2;
            for (int i = 1; i < g.Rows(); ++i) {
                g.setRow(i);
                g.setCol(ColArticulos::Cantidad);
                // Pending means that the quantity and the amount left to apply differ as text.
                // This is tested before incomplete lines are skipped, so a line without an article
                // code can also set the flag.
                if (vb::StrComp(g.TextMatrix(i, ColArticulos::Cantidad), g.TextMatrix(i, ColArticulos::RestoPorAplicar), vb::Compare::Text)
                    != 0)
                    mHayPendientes = true;
                const platform::Currency cantidad = u.ValorMoneda(g.TextMatrix(i, ColArticulos::Cantidad));
                // A line with no code or a zero quantity is not an article line: nothing below
                // applies to it, and it cannot refuse the voucher.
                if (g.TextMatrix(i, ColArticulos::Codigo).trimmed().isEmpty() || cantidad.isZero())
                    continue;

                // The quantity is re-entered through the grid's edit box as if typed: text first,
                // then the column's properties, then the validator.
                txtEdit2.Text = totales::texto(cantidad);
                aplicaPropiedades(txtEdit2, ColArticulos::Cantidad);
                valida(txtEdit2);

                if (imprimeOrigenLote) {
                    QString resto = LotesReales(g.TextMatrix(i, ColArticulos::NroLote), g.TextMatrix(i, ColArticulos::NroSerie));
                    // Takes one lot per turn off the front of the list: "A;B" yields A and leaves
                    // "B"; the next turn finds no semicolon, yields B and empties the list, which
                    // ends the loop.
                    while (!resto.trimmed().isEmpty()) {
                        const int pc = resto.indexOf(QLatin1Char(';'));
                        QString lote;
                        if (pc < 0) {
                            lote = resto;
                            resto.clear();
                        } else {
                            lote = resto.left(pc);
                            resto = resto.mid(pc + 1);
                        }
                        AgregaOrigenLote(lote);
                    }
                }

                const platform::Currency base = u.ValorMoneda(g.TextMatrix(i, ColArticulos::MKBaseFamilia));
                // The markup is controlled for the five listed types when the setting asks for it,
                // or for every type when mControlMarkUpBase is set. A family base of zero or less
                // switches the control off for that line.
                const bool controla = (esUnoDe(tc, {"NP", "FC", "ND", "RM", "FP"}) && pideClaveMarkUp)
                                      || mControlMarkUpBase;
                if (controla && base > platform::Currency()) {
                    const platform::Currency real =
                        MarkUpReal(u.ValorMoneda(g.TextMatrix(i, ColArticulos::Costo)), u.ValorMoneda(g.TextMatrix(i, ColArticulos::PrecioSinIva)),
                                   u.ValorMoneda(g.TextMatrix(i, ColArticulos::ImporteDescuento)));
                    // With base 30, cost 100, net price 120 and no discount the real markup is 20,
                    // so the line falls short; a markup equal to the base passes. FC and RM are
                    // refused, NP goes on but is marked as blocked, and other types are not
                    // refused for this.
                    if (real < base) {
                        bool rechaza = false;
                        if (esUnoDe(tc, {"FC", "RM"}))
                            rechaza = true;
                        else if (vb::sameText(tc, QStringLiteral("NP")))
                            mCpteBloqueado = true;
                        fallo = fallo || rechaza;
                        mHayError = fallo;
                        const QString mensaje = MensajeMarkUp(g.TextMatrix(i, ColArticulos::Codigo), g.TextMatrix(i, ColArticulos::Descripcion),
                                                              real, g.TextMatrix(i, ColArticulos::MKBaseFamilia));
                        if (mCpteBloqueado) {
                            aviso(mensaje + CRLF + CRLF
                                      + QStringLiteral("EL COMPROBANTE QUEDARA BLOQUEADO HASTA SU APROBACION!"),
                                  mb::Information, QStringLiteral("Aviso al Operador!"));
                        } else if (pideClaveMarkUp) {
                            // In this branch the line carries the code "01" as its mark, and a box
                            // appears only if the voucher is refused; an ND or FP below the base
                            // gets the mark alone.
                            g.setTextMatrix(i, ColArticulos::CodError, QStringLiteral("01"));
                            // A refused voucher always says why.
                            if (rechaza)
                                avisoRechazo(mensaje, mb::Information, QStringLiteral("Aviso al Operador!"));
                        } else {
                            aviso(mensaje, mb::Information, QStringLiteral("Aviso al Operador!"));
                        }
                        if (fallo)
                            break;
                    }
                }

                // A discount is re-checked only when above zero, through the same edit box, which
                // now has to take on the discount column.
                const platform::Currency dto = u.ValorMoneda(g.TextMatrix(i, ColArticulos::PorcDto));
                if (dto > platform::Currency()) {
                    txtEdit2.Text = totales::texto(dto);
                    aplicaPropiedades(txtEdit2, ColArticulos::PorcDto);
                    valida(txtEdit2);
                }
                if (fallo)
                    break;
            }
        }

        // The line limit depends on voucher type and letter, and all three grids are passed for
        // the count. Vouchers whose type text contains this phrase are exempt.
        if (!fallo && !CmbTCText().contains(QLatin1String("Factura por Cuenta y Orden"), Qt::CaseInsensitive)) {
            std::int32_t cantLineas = 0;
            std::int32_t usadas = 0;
            if (!mCmnCptes().ValidaCantidadLineasCpte(tc, texto(QStringLiteral("LETRA")).trimmed(), &MSFlexGrid1,
                                                      &MSFlexGrid2, &MSFlexGrid3, cantLineas, usadas, 0, false)) {
                fallo = true;
                avisoRechazo(QStringLiteral("La Cantidad de Lineas del Comprobante (") + numeroConSigno(usadas)
                          + QStringLiteral(") Supera a las autorizadas desde la Asignación de Comprobantes(")
                          + numeroConSigno(cantLineas) + QStringLiteral(")"),
                      mb::Critical, QStringLiteral("Aviso al Operador"));
            }
        }

        // Number and letter are checked whatever happened before, so the
        // cashier sees every missing piece in one run.
        const QString sucursal = ConCeros(u.ValorLargo(texto(QStringLiteral("SUCURSAL"))), 4);
        const std::int32_t nro = u.ValorLargo(texto(QStringLiteral("NUMERO")));
        const QString numero = ConCeros(nro, 8);
        const QString letra = texto(QStringLiteral("LETRA")).trimmed();
        // The number is read as a whole number before this test, so a box holding only zeros
        // counts as missing too.
        if (nro == 0) {
            fallo = true;
            avisoRechazo(QStringLiteral("Debe informar el numero del Comprobante!"), mb::Information, QStringLiteral("Atención"));
        }
        if (letra.isEmpty()) {
            fallo = true;
            avisoRechazo(QStringLiteral("Debe informar la Letra del Comprobante!"), mb::Information, QStringLiteral("Atención"));
        }
        // Branch and number go back to their boxes in the form ConCeros gives them, for widths 4
        // and 8, even when the voucher has been refused.
        ponTexto(QStringLiteral("SUCURSAL"), sucursal);
        ponTexto(QStringLiteral("NUMERO"), numero);

        // A total of exactly zero is accepted; a negative one is refused for every type except RM.
        if (totales().mTotal < platform::Currency() && !vb::sameText(tc, QStringLiteral("RM"))) {
            avisoRechazo(QStringLiteral("El total del comprobante no puede ser inferior a 0"), mb::Information,
                  QStringLiteral("Aviso al Operador!"));
            fallo = true;
        }

        mValidacionMasiva = false;
        mHayError = fallo;
        return !fallo;
    } catch (const std::exception&) {
        msgBox(QStringLiteral("Error en DatosValidos"), mb::OkOnly);
        return false;
    }
}

// Adds one line of origin text for the lot to the third grid. A blank lot, or one with no dispatch
// row that has an origin, adds nothing.
void ComprobanteVenta::AgregaOrigenLote(const QString& lote)
{
    if (lote.trimmed().isEmpty())
        return;
    const CorvPrint2::Utiles& u = utiles();
    platform::db::Recordset rs;
    QString sql = QStringLiteral("Select * from stk_despachos where NroLote = '") + DB_Dll::SQLTexto(lote)
                  + QStringLiteral("' AND (NOT IDORIGEN IS NULL)");
    db().AbrirRecordset(sql, rs);
    if (rs.Eof()) {
        db().CierraRecordset(rs);
        return;
    }
    // Reads from the open recordset, so the text has to be complete before the recordset is
    // closed. Only the first matching dispatch is used.
    const auto campo = [&](const char* nombre) { return u.SinNuloTexto(rs.Fields(QString::fromLatin1(nombre)).Value()); };
    const QString detalle = campo("NroLote") + QStringLiteral(" Ent.") + campo("fecha") + QStringLiteral(" Ad. ")
                            + campo("ControladoPor") + QStringLiteral(" Orig. ") + campo("Descripcion");
    db().CierraRecordset(rs);
    std::int32_t fila = 0;
    // Repeats are dropped, so a lot shared by several articles, or a second run of the check, does
    // not list the same origin twice. The last row is kept as the free one: with 3 rows the text
    // goes to row 2 and a fourth row is added.
    if (!ClsCmnCptes::OtrosConceptosRepetidos(MSFlexGrid3, detalle.trimmed(), -1, fila)) {
        MSFlexGrid3.setTextMatrix(MSFlexGrid3.Rows() - 1, 0, detalle);
        MSFlexGrid3.setRows(MSFlexGrid3.Rows() + 1);
    }
}

// A separate pass over the article lines for forced prices. It resets mHayError on entry, so its
// result replaces the one DatosValidos left, and it stops at the first refused line.
bool ComprobanteVenta::DatosValidos2()
{
    bool fallo = false;
    mHayError = false;
    mValidacionMasiva = true;
    try {
        auto& g = MSFlexGrid2;
        for (int i = 1; i < g.Rows(); ++i) {
            // The price analysis is given the voucher but no row number, so the line has to be
            // made current before the call.
            g.setRow(i);
            if (g.TextMatrix(i, ColArticulos::Codigo).trimmed().isEmpty()
                || utiles().ValorMoneda(g.TextMatrix(i, ColArticulos::Cantidad)).isZero())
                continue;
            QString mensaje;
            ventas::AnalizaPrecioForzado(*this, mensaje);
            // The text is the verdict: an empty message accepts the line, and any other refuses
            // the voucher and is shown after the article's code and description.
            if (!mensaje.isEmpty()) {
                fallo = true;
                const QString aviso = QStringLiteral("Articulo: ") + g.TextMatrix(i, ColArticulos::Codigo).trimmed()
                                      + QStringLiteral(" ") + g.TextMatrix(i, ColArticulos::Descripcion).trimmed() + CRLF
                                      + mensaje;
                rechaza(aviso);
                msgBox(aviso, mb::Information, QStringLiteral("Aviso al Operador!"));
                break;
            }
        }
    } catch (...) {
        // The flag must not outlive the check, or the next field the cashier
        // types would skip its entry-time steps.
        mValidacionMasiva = false;
        // Unlike DatosValidos, this check does not turn an error into a refusal: the caller
        // receives the exception and must handle it.
        throw;
    }
    mValidacionMasiva = false;
    mHayError = fallo;
    return !fallo;
}

// Checks that the default deposit and stock reason are configured and exist in their tables. All
// the tests run and each failure overwrites the message, so with several failures the caller sees
// only the last. An empty message means success.
bool ComprobanteVenta::ValidacionesPrevias(QString& mensaje)
{
    Session& s = sesion();
    mensaje.clear();
    const QString deposito = ModGlobal::Cfg(sesion(), QStringLiteral("DEPOSITODEFAULT")).trimmed();
    const QString motivo = ModGlobal::Cfg(sesion(), QStringLiteral("MOTIVOSTOCKDEFAULT")).trimmed();

    // A deposit already in the header makes up for a missing default in this test, but the table
    // lookup below still uses the configured default.
    if (texto(QStringLiteral("IDDEPOSITO")).isEmpty() && deposito.isEmpty())
        mensaje = QStringLiteral("Debe configurar el Deposito por Omision");
    if (motivo.isEmpty())
        mensaje = QStringLiteral("Debe configurar el Motivo de Stock por Omision");
    // A default deposit absent from the table is tolerated if the logged-in user has a deposit of
    // their own; only when both are lacking is the message set.
    if (!ModGlobal::BuscaRegistro(sesion(), QStringLiteral("V_TA_DEPOSITO"), deposito, QStringLiteral("IdDeposito"))) {
        QString motivoUsuario;
        bool modificaDiferencias = false;
        if (ModGlobal::ObtieneDepositoUsuario(s, s.gUsuarioLogeado, false, motivoUsuario, modificaDiferencias).isEmpty())
            mensaje = QStringLiteral("Debe dar de Alta el Deposito ")
                      + ModGlobal::Cfg(sesion(), QStringLiteral("DepositoDefault")).trimmed() + QStringLiteral(" Desde Tablas");
    }
    if (!ModGlobal::BuscaRegistro(sesion(), QStringLiteral("V_TA_MOTIVOSTOCK"), motivo, QStringLiteral("IdMotivoStock")))
        mensaje = QStringLiteral("Debe dar de Alta el Motivo de Stock ")
                  + ModGlobal::Cfg(sesion(), QStringLiteral("MotivoStockDefault")).trimmed() + QStringLiteral(" Desde Tablas");
    return mensaje.isEmpty();
}

} // namespace ventas
