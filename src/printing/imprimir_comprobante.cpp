/*
 * Prints one stored voucher as a chain of steps under one error trap. The first steps classify the
 * type and collect formulas, printer, copies and default destination; SeleccionReporteComprobante
 * then supplies the selection and the file of each copy. The last step picks the route: order
 * printer, no print at all, or the report run-time, and only the last of these sets porInforme,
 * which opens a second chain that prints the copies. Accounting vouchers leave early through
 * ImprimeAsientoComprobante. The steps share local variables by reference and the session's report
 * object, so formulas, destination and printer have to be set in this order before the first
 * Imprimir.
 */
#include "printing/imprimir_comprobante.h"

#include "common/manejo_errores.h"
#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "lookup/archivos.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "printing/impresora_comprobante.h"
#include "printing/mails_cuenta.h"
#include "printing/reporte_comprobante.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <algorithm>

namespace ModGlobal {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using platform::Flow;

namespace {

// Holder under which the session keeps the order-ticket callback. Its own type is the key that
// InstalaImprimeComanda and the dispatch share, and a callback that was never assigned tests false
// there.
struct ComandaInstalada {
    FuncionImprimeComanda imprime;
};

// Whole-text match that ignores letter case but not blanks, so "fc" matches "FC" and " FC" does
// not; callers pass trimmed text where padding is possible.
bool esUno(const QString& valor, std::initializer_list<const char*> lista)
{
    for (const char* t : lista)
        if (valor.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Replaces whatever callback was there before. It has to run before the first order ticket, since
// the dispatch looks the callback up at print time and quietly ends when it is empty.
void InstalaImprimeComanda(Session& s, FuncionImprimeComanda imprime)
{
    s.objeto<ComandaInstalada>().imprime = std::move(imprime);
}

// Shows the box on every call; the rule of one box per print is kept by faltaFormulario, not here.
void MensajeFormularioInexistente(Session& s, const QString& Archivo)
{
    s.msgBox(QStringLiteral("No se encuentra el Formulario ") + Archivo, mb::Information, QStringLiteral("Atención"));
}

// Orden, Seleccion and Destino are working variables of the caller that come back changed. Most
// importantly, where a type extends the selection, passing the returned text to a second voucher
// would join the conditions of both with AND, so start each print from a fresh one.
void ImprimirComprobante(Session& s, const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         const QString& Reporte, QStringList& Orden, QString& Seleccion,
                         const QStringList& Parametros, std::int16_t& Destino, bool SinFiltroComprobante,
                         const QString& Fecha, const QString& Formulario, bool& EsAsiento, bool UnaCopia)
{
    DB_Dll& g = s.gDB();
    CorvPrint2::Utiles& u = s.gObjUtil();
    CorvPrint2::Reportes& rep = s.gObjReportes();
    // The trimmed copy serves the comparisons; queries and calls further down receive TC as it
    // came.
    const QString tipo = vb::Trim(TC);
    const QString lit = DB_Dll::SQLTexto(TC);
    const QString litId = DB_Dll::SQLTexto(IdComprobante);

    // Each missing form is told once per print.
    QStringList avisados;
    // The whole message is the key, so three copies that lack the same file raise one box. The
    // same list goes to the report step through paso.Avisados, whose messages are worded
    // differently and therefore never silence these.
    const auto faltaFormulario = [&](const QString& archivo) {
        const QString texto = QStringLiteral("No se encuentra el Formulario ") + archivo;
        if (avisados.contains(texto))
            return;
        avisados << texto;
        MensajeFormularioInexistente(s, archivo);
    };
    // Asks through RutaInforme, so the file tested is the path the report object resolves; a blank
    // name fails before any path is built.
    const auto existe = [&](const QString& archivo) {
        return !vb::Trim(archivo).isEmpty() && ExisteArchivo(rep.RutaInforme(archivo));
    };

    bool esStock = false, esElectronico = false;
    QString nombreEmpresa, cuitEmpresa, unidad;
    // The list keeps one empty slot at its end: formula() fills it and adds the next, so two
    // formulas make three entries, the last one empty.
    QStringList formulas{QString()};
    const auto formula = [&](const QString& f) {
        formulas.last() = f;
        formulas << QString();
    };
    QString direccion, localidad, codigoPostal, telefono;
    QString impresora, destinoDefault, usuario;
    std::int16_t cantCopias = 0, cantLineas = 0;
    QString reporte = Reporte;
    PasoReporte paso;
    bool porInforme = false;   // the voucher goes through its report
    // Index 12 is the thirteenth character: "000100000012A" gives "A". A shorter identifier gives
    // an empty letter.
    const QString letra = IdComprobante.mid(12, 1);

    // Does nothing unless the report object is already set to the printer, so it must follow
    // rep.Destino(Destino). "Caja|LPT1:" gives the name "Caja", used as driver too, and the port
    // "LPT1:". Each copy calls it again before printing.
    const auto aplicaImpresora = [&] {
        if (rep.Destino() != rep.DestinoImpresora())
            return;
        // A text without "|" names the printer alone.
        const int barra = impresora.indexOf(u'|');
        const QString nombre = vb::Trim(barra < 0 ? impresora : impresora.left(barra));
        const QString puerto = barra < 0 ? QString() : vb::Trim(impresora.mid(barra + 1));
        rep.NombreImpresora(nombre);
        rep.ControladorImpresora(nombre);
        rep.PuertoImpresora(puerto);
    };

    const platform::ErrorTrap trap(QStringLiteral("ImprimirComprobante"), platform::TrapStyle::Report,
                                   reportadorManejaError(s));
    // Error trap: ManejaError decides; Retry runs the step again, Ignore goes on,
    // anything else leaves. The report object is released on every way out.
    platform::TrapResult r = trap.run({
        [&] {
            const auto sistema = [&](const char* nombre) {
                return g.ExisteEnTabla(QStringLiteral("V_TA_CPTE"), QString(), QStringLiteral("CODIGO"), nullptr, 8,
                                       QStringLiteral(" CODIGO='") + lit + QStringLiteral("' AND SISTEMA = '")
                                           + QString::fromLatin1(nombre) + QStringLiteral("'"));
            };
            // EsAsiento is raised here but never lowered, so a true from the caller stands. NCPE
            // and RN count as accounting types whatever the table says.
            if (sistema("CONTABLE") || esUno(tipo, {"NCPE", "RN"}))
                EsAsiento = true;
            esStock = sistema("STOCK");
        },
        [&] {
            // Leaving here keeps porInforme false: the voucher's own report is skipped and just
            // the release at the end still runs.
            if (!EsAsiento)
                return Flow::Next;
            ImprimeAsientoComprobante(s, TC, IdComprobante, Fecha,
                                      vb::sameText(Formulario, QStringLiteral("Asientos con Centro de Costo")));
            return Flow::Exit;
        },
        [&] {
            // Other types keep unidad empty, which makes the next step take company name and CUIT
            // from the configuration.
            if (!esUno(tipo, {"OT", "PR", "RM", "FC", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "CB", "CBFP",
                              "CBCT", "OPG", "PG", "REC"}))
                return;
            platform::db::Recordset rs;
            abreConsulta(g, QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = '") + lit
                                 + QStringLiteral("' AND IDCOMPROBANTE = '") + litId + QStringLiteral("'"),
                             rs);
            // Without an open set there is nothing to read or close, and unidad stays empty as it
            // does for a voucher that is not found.
            if (rs.State() == platform::db::ado::adStateOpen) {
                if (!rs.Eof())
                    unidad = u.SinNuloTexto(rs.Fields(QStringLiteral("UNegocio")).Value());
                g.CierraRecordset(rs);
            }
        },
        [&] { ObtieneDatosUnidadNegocio(s, unidad, nombreEmpresa, cuitEmpresa); },
        [&] {
            // Stock vouchers leave these four texts empty. For the others they are kept outside
            // the formula list as well, because imprimeA passes them directly to the report.
            if (!esStock) {
                // With CALLE "Norte", NUMERO "120", PISO "2" and Departamento "B" the text is
                // Direccion = 'Norte 120  2 B', a ready formula assignment with its own quotes.
                direccion = QStringLiteral("Direccion = '") + Cfg(s, QStringLiteral("CALLE")) + u' '
                            + Cfg(s, QStringLiteral("NUMERO")) + QStringLiteral("  ") + Cfg(s, QStringLiteral("PISO")) + u' '
                            + Cfg(s, QStringLiteral("Departamento")) + u'\'';
                localidad = QStringLiteral("Localidad= '") + Cfg(s, QStringLiteral("LOCALIDAD")) + u'\'';
                codigoPostal = QStringLiteral("CodigoPostal= '") + Cfg(s, QStringLiteral("CPOSTAL")) + u'\'';
                telefono = QStringLiteral("Telefono= 'Telefono:") + vb::Trim(Cfg(s, QStringLiteral("TELEFONO"))) + u'\'';
            }
            // IR builds the address texts but does not load them as formulas; stock vouchers have
            // none to load.
            if (!vb::sameText(tipo, QStringLiteral("IR")) && !esStock) {
                formula(QStringLiteral("NombreEmpresa = '") + nombreEmpresa + u'\'');
                formula(direccion);
                formula(localidad);
                formula(codigoPostal);
                formula(telefono);
            }
        },
        [&] {
            // Reporte is still the name the caller passed, since the report step that replaces it
            // with a file runs later.
            if (esUno(vb::Trim(Reporte), {"STK5", "STK7", "RMC", "STK5CLIENTE"}) || esUno(tipo, {"T3", "IR"}) || esStock)
                return;
            // The configuration holds a code; the form gets the description that TA_CONDIVA has
            // for it.
            formula(QStringLiteral("Condicion IVA= 'IVA:")
                    + g.DatosTabla(QStringLiteral("TA_CONDIVA"), Cfg(s, QStringLiteral("CONDIVA")),
                                   QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"))
                          .toText()
                    + u'\'');
            formula(QStringLiteral("CUIT= 'CUIT:") + cuitEmpresa + u'\'');
        },
        [&] {
            // Caller formulas come after the company ones. A stock voucher adds none at any step,
            // so its list reaches CargarFormulas with the empty slot alone.
            if (!esStock)
                for (const QString& p : Parametros)
                    formula(p);
        },
        [&] {
            // PEC has no printer set-up of its own and uses the one of PE. This must come before
            // the next two steps, which overrule the copy count it returns.
            ObtieneImpresoraComprobante(s, vb::sameText(tipo, QStringLiteral("PEC")) ? QStringLiteral("PE") : TC, letra,
                                        impresora, cantCopias, cantLineas, destinoDefault, usuario);
        },
        [&] {
            if (!g.ExisteEnTabla(QStringLiteral("V_MV_CPTE_ELECTRONICOS"), QString(), QStringLiteral("TC"), nullptr, 8,
                                 QStringLiteral(" TC='") + lit + QStringLiteral("' AND IDCOMPROBANTE='") + litId
                                     + QStringLiteral("'")))
                return;
            esElectronico = true;
            // Electronic vouchers take their copies from the configuration, not from the printer
            // row. Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4.
            const std::int64_t n = u.ValorMoneda(Cfg(s, QStringLiteral("copias_efactura"))).toInt64RoundedHalfEven();
            // Limited before the cast, as 40000 would otherwise wrap to -25536 in 16 bits; it
            // becomes 32767. Negative values become 0 and then one copy.
            cantCopias = static_cast<std::int16_t>(std::clamp<std::int64_t>(n, 0, 32767));
            if (cantCopias == 0)
                cantCopias = 1;
        },
        [&] {
            // Overrules both the printer row and the electronic setting, which is why it comes
            // after them.
            if (UnaCopia)
                cantCopias = 1;
        },
        [&] {
            // paso carries the values into the report step and its results out. Archivos and
            // Resuelto are not copied back: the copy steps read them from paso later on.
            paso.TC = TC;
            paso.IdComprobante = IdComprobante;
            paso.IdComplemento = IdComplemento;
            paso.Letra = letra;
            paso.Reporte = reporte;
            paso.SinFiltroComprobante = SinFiltroComprobante;
            paso.EsStock = esStock;
            paso.DestinoDefault = destinoDefault;
            paso.Seleccion = Seleccion;
            paso.Orden = Orden;
            paso.Destino = Destino;
            paso.Avisados = &avisados;
            SeleccionReporteComprobante(s, paso);
            Seleccion = paso.Seleccion;
            Orden = paso.Orden;
            reporte = paso.Reporte;
            Destino = paso.Destino;
        },
        [&] { rep.CargarFormulas(formulas, 0); },
        [&] {
            // Has to follow the report step, which may already have put a code here for PEC. Any
            // other code the caller passed is kept as well. "Ninguno" previews just like
            // "Pantalla", and a text that matches none of the names, such as an empty one, gives
            // 0.
            if (Destino == -1) {
                if (esUno(destinoDefault, {"Pantalla", "Ninguno"}))
                    Destino = rep.DestinoPantalla();
                else if (vb::sameText(destinoDefault, QStringLiteral("Impresora")))
                    Destino = rep.DestinoImpresora();
                else if (vb::sameText(destinoDefault, QStringLiteral("E-M@ail")))
                    Destino = rep.DestinoCorreo();
                else
                    Destino = 0;
            }
            rep.Destino(Destino);
        },
        [&] { aplicaImpresora(); },
        [&] {
            // A workstation without a printer row reports 0 copies, and the loop below would then
            // create no print step.
            if (cantCopias == 0)
                cantCopias = 1;
        },
        [&] {
            // These exits look at the configured text, not at Destino, so they hold even when the
            // caller asked for a destination of its own.
            if (vb::sameText(destinoDefault, QStringLiteral("Selectivo")))
                return Flow::Exit;
            // Printed on the fiscal printer, not here (also "Controlador Fiscal: <model>").
            if (destinoDefault.startsWith(QLatin1String("Controlador Fiscal:"), Qt::CaseInsensitive))
                return Flow::Exit;
            if (destinoDefault.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
                const FuncionImprimeComanda& imprime = s.objeto<ComandaInstalada>().imprime;
                if (imprime) {
                    // The PE family is sent under the plain type PE, with the flags telling the
                    // variants apart: PECO is kitchen only, PEBA and PEBR bar only, PE and PEC
                    // neither.
                    if (vb::sameText(tipo.left(2), QStringLiteral("PE"))) {
                        const bool cocina = vb::sameText(tipo, QStringLiteral("PECO"));
                        const bool bar = esUno(tipo, {"PEBA", "PEBR"});
                        imprime(QStringLiteral("PE"), IdComprobante, destinoDefault, cocina, bar);
                    } else {
                        imprime(TC, IdComprobante, destinoDefault, false, false);
                    }
                }
                return Flow::Exit;
            }
            // Reached when no exit above was taken, so the flag means that the report has to be
            // printed.
            porInforme = true;
            return Flow::Next;
        },
    });

    // The copies form a second chain because their number and files are not known until the first
    // one has ended.
    if (porInforme && !r.leftOnError) {
        // The two groups choose the argument layout: esA passes company name and address, esB
        // passes the names RP_CPTESER and RP_CpteObs.
        const bool esA = esUno(tipo, {"T3", "LQ"});
        const bool esB = esUno(tipo, {"RMC", "OC", "FCC", "NCC", "LNCC", "NDC", "LNDC", "FPC"});
        const QString empresaA = QStringLiteral("Empresa='") + Cfg(s, QStringLiteral("Nombre")) + u'\'';
        const auto imprimeA = [&](const QString& archivo) {
            rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC, empresaA, direccion, localidad, codigoPostal,
                         telefono);
        };
        // A form the report step could not resolve at all is missing too.
        const auto sinArchivo = [&](const QString& archivo) {
            // An empty name after a resolved report stays silent, since ObtieneArchivoReporte
            // tells about forms it cannot find. If no branch resolved one, the name is made from
            // type and letter, as in "XX-A".
            if (!archivo.isEmpty())
                faltaFormulario(archivo);
            else if (!paso.Resuelto)
                faltaFormulario(tipo + u'-' + letra);
        };
        std::vector<platform::Step> pasos;
        if (vb::Trim(Formulario).isEmpty() || vb::sameText(vb::Trim(Formulario), QStringLiteral("Todos"))) {
            // The steps run after this block has ended, so the file index and the last file live
            // in shared pointers copied into each step, and c is copied too; references to them
            // would dangle.
            auto k = std::make_shared<int>(0);
            // Holds the file of the copy just before, so a preview skips a file when it repeats
            // directly.
            auto ultimo = std::make_shared<QString>();
            for (int c = 1; c <= cantCopias; ++c) {
                pasos.emplace_back([&, c, k, ultimo] {
                    aplicaImpresora();
                    *k = std::min(*k + 1, 4);
                    // The index moves on with each run of a copy step and stops at 4, so five
                    // copies use files 1, 2, 3, 4 and 4. Entry 0 is not read.
                    const QString archivo = paso.Archivos[*k];
                    const auto fin = [&] { *ultimo = archivo; };
                    // These types leave before the preview test and the copy labels: each copy is
                    // shown, and none is marked.
                    if (esA) {
                        if (!existe(archivo))
                            sinArchivo(archivo);
                        else
                            imprimeA(archivo);
                        return fin();
                    }
                    if (!existe(archivo)) {
                        sinArchivo(archivo);
                        return fin();
                    }
                    // A preview shows each distinct file once.
                    if (rep.Destino() == rep.DestinoPantalla() && !ultimo->isEmpty()
                        && archivo.compare(*ultimo, Qt::CaseInsensitive) == 0)
                        return fin();
                    // The third copy and all after it are "TRIPLICADO". The label reaches the form
                    // in the electronic layout and in the plain one at the end; the other layouts
                    // do not pass it.
                    const QString leyenda = c == 1 ? LeyendaOriginal : c == 2 ? LeyendaDuplicado : LeyendaTriplicado;
                    // The first match decides the layout, so esElectronico matters only for types
                    // and reports not caught above it.
                    if (esB)
                        rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC, {}, {}, {}, {}, {},
                                     QStringLiteral("RP_CPTESER"), {}, QStringLiteral("RP_CpteObs"));
                    else if (esUno(reporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"}))
                        rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC);
                    else if (esUno(tipo, {"OPG", "PG"}))
                        rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC, {}, {}, {}, {}, {},
                                     vb::sameText(Cfg(s, QStringLiteral("ImpresionPagosConSubReporte")), QStringLiteral("SI"))
                                         ? QStringLiteral("OPGSR")
                                         : QString());
                    else if (vb::sameText(tipo, QStringLiteral("OP")))
                        rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC, {}, {}, {}, {}, {},
                                     QStringLiteral("opSub"));
                    else if (esElectronico) {
                        // Builds a single heading line such as "Norte 120 (1000) Centro - Sur
                        // Tel:555".
                        const QString linea = vb::Trim(Cfg(s, QStringLiteral("CALLE"))) + u' '
                                              + vb::Trim(Cfg(s, QStringLiteral("NUMERO"))) + QStringLiteral(" (")
                                              + vb::Trim(Cfg(s, QStringLiteral("CPOSTAL"))) + QStringLiteral(") ")
                                              + vb::Trim(Cfg(s, QStringLiteral("Localidad"))) + QStringLiteral(" - ")
                                              + vb::Trim(Cfg(s, QStringLiteral("PROVINCIA"))) + QStringLiteral(" Tel:")
                                              + vb::Trim(Cfg(s, QStringLiteral("TELEFONO")));
                        // The usual formula names carry other content here: Localidad the gross
                        // income number, Direccion the start of activities, CodigoPostal the copy
                        // label. A form for electronic vouchers has to place them with that in
                        // mind.
                        rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC,
                                     QStringLiteral("NombreEmpresa='") + nombreEmpresa + u'\'',
                                     QStringLiteral("Localidad='") + QStringLiteral("Ingresos Brutos: ")
                                         + vb::Trim(Cfg(s, QStringLiteral("NROINGRESOSBRUTOS"))) + u'\'',
                                     QStringLiteral("Direccion='") + QStringLiteral("Inicio de Actividades: ")
                                         + vb::Trim(Cfg(s, QStringLiteral("INICIOACTIVIDADES"))) + u'\'',
                                     QStringLiteral("Encabezado='") + linea + u'\'',
                                     QStringLiteral("CodigoPostal='") + leyenda + u'\'');
                    } else
                        rep.Imprimir(archivo, Orden, Seleccion, s.gCadenaODBC, {}, {}, {},
                                     QStringLiteral("Encabezado = '") + leyenda + u'\'');
                    fin();
                });
            }
        } else {
            // A named form is printed once whatever cantCopias says, and uses the printer settings
            // left by the first chain.
            pasos.emplace_back([&] {
                if (!existe(Formulario)) {
                    faltaFormulario(Formulario);
                    return;
                }
                // When reporte is one of the four names tested below, Formulario merely has to
                // exist: what goes to the printer is reporte itself.
                if (esA)
                    imprimeA(Formulario);
                else if (esB)
                    rep.Imprimir(Formulario, Orden, Seleccion, s.gCadenaODBC, {}, {}, {}, {}, {},
                                 QStringLiteral("RP_CPTESER"), {}, QStringLiteral("RP_CpteObs"));
                else if (!esUno(reporte, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
                    rep.Imprimir(Formulario, Orden, Seleccion, s.gCadenaODBC);
                else
                    rep.Imprimir(reporte, Orden, Seleccion, s.gCadenaODBC);
            });
        }
        // Runs under the same trap, so an error in one copy gets the same Retry, Ignore or leave
        // choice as the steps above.
        trap.run(std::move(pasos));
    }
    // The report's release is a courtesy: its failure is passed over.
    platform::ErrorTrap(QStringLiteral("ImprimirComprobante"), platform::TrapStyle::SkipStep)
        .run({[&] { rep.Liberar(30); }});
}

} // namespace ModGlobal
