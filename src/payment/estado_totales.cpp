/*
 * Prepares a totals and payment screen and handles the editing of its totals boxes as plain data.
 * The constructor gives each box its data field and lock, then CargaFormulario fills in rates,
 * bases, visibility and captions, with a CalcularTotales run in the middle that the later steps
 * read from. After that the focus and key handlers work by box index: they validate through
 * CampoValida, colour the box and pass through Resalta, which also copies edited nets back into
 * the public variables. With a manual total, Resalta leads to ReconstruyeTotalManual and a new
 * calculation, while NetoDesdeTotal works in the other direction, from TOTAL to the taxed net.
 */
#include "payment/estado_totales.h"

#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "payment/calculo_totales.h"
#include "payment/pagos_grilla.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/controles.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "payment/valida_totales.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "session/session_state.h"

namespace pagos {

namespace {

// Data fields of TxtFields, by index.
constexpr const char* camposDatos[CantidadCamposTotales] = {
    "Parcial", "PorcentDescuento", "ImpDescuento", "AlicIva", "ImporteIVA", "AlicIVARec", "ImpIVARec",
    "PercepIVA", "PercepIb", "ImpuestoInt", "NetoGravado", "NetoNoGravado", "TOTAL", "SubTOTAL",
    "SubServicios", "SubArticulos", "SubOtrosConceptos", "ImpMDescuento1", "ImpMDescuento2", "ImpMDescuento3",
    "ImpMDescuento4", "ImpMDescuento5", "PorcMDescuento1", "PorcMDescuento2", "PorcMDescuento3",
    "PorcMDescuento4", "PorcMDescuento5", "AlicIVA2", "ImpIVA2", "PorcentDescuento1", "PorcentDescuento2",
    "PorcentDescuento3", "ImpDescuento1", "ImpDescuento2", "ImpDescuento3", "AlicIVA3", "ImpIVA3", "ITC",
};

// Designed as editable.
bool editable(int i) { return i == 1 || i == 2 || i == 3 || i == 5 || (i >= 22 && i <= 27) || (i >= 29 && i <= 31) || i == 35; }

} // namespace

// Boxes are bound by position: entry i of camposDatos names TxtFields[i], and editable, etiquetaDe
// and Resalta use the same raw indices. Inserting or moving a name therefore means renumbering all
// of them.
EstadoTotales::EstadoTotales(PantallaTotales& pantalla, Session& s) : p(pantalla), sesion(s)
{
    for (int i = 0; i < CantidadCamposTotales; ++i) {
        TxtFields[std::size_t(i)].DataField = QString::fromLatin1(camposDatos[i]);
        TxtFields[std::size_t(i)].Locked = !editable(i);
    }
    // Index 0 is Parcial; CargaFormulario enables it again for suppliers.
    TxtFields[0].Enabled = false;
    // TOTAL and the three tab subtotals. TxtFields_LostFocus restores this same yellow for the
    // same four fields, so the two lists must agree.
    for (int i : {12, 14, 15, 16})
        TxtFields[std::size_t(i)].BackColor = ColorAmarilloClaro;
    TxtAux1.DataField = QStringLiteral("MP_CUENTA");
    // A Control starts with the text "0.00", so the payment boxes and sums have to be emptied
    // explicitly to open blank.
    TxtAux1.Text.clear();
    TxtAux2.DataField = QStringLiteral("MP_IMPORTE");
    TxtAux2.Text.clear();
    txtEdit2.Text.clear();
    for (Control* c : {&TxtTot_Debitos, &TxtTot_Cobrado, &TxtTot_Creditos, &TxtTot_Descuentos, &TxtImporteRecargo,
                       &TxtAnticipo})
        c->Text.clear();
    Caption = QStringLiteral("Totales");
    // Row labels as designed; "Parcial" and "Descuento %" are drawn bold.
    const std::pair<const char*, const char*> rotulos[] = {
        {"lblTotales(0)", "Parcial"},
        {"lblTotales(1)", "Descuento %"},
        {"lblTotales(2)", "Alicuota IVA Adicional%"},
        {"lblTotales(3)", "Alicuota IVA %"},
        {"lblTotales(4)", "Alicuota IVA Recargo (R.No Insc.)  % "},
        {"lblTotales(5)", "Percepción IVA"},
        {"lblTotales(6)", "Percepción Ingresos Brutos"},
        {"lblTotales(7)", "Impuestos Internos"},
        {"lblTotales(8)", "Neto Gravado"},
        {"lblTotales(9)", "Neto No Gravado"},
        {"lblTotales(21)", "Alicuota IVA Adicional%"},
        {"lbldescServicios", "Servicios"},
        {"lbldescArticulos", "Artículos"},
        {"LblOtrosConceptos", "Otros Conceptos"},
    };
    // etiqueta creates a missing label on first use, so a misspelt name here raises no error; it
    // only adds a label under the wrong name.
    for (const auto& [nombre, texto] : rotulos)
        etiqueta(QString::fromLatin1(nombre)).Caption = QString::fromUtf8(texto);
    etiqueta(QStringLiteral("lblTotales(0)")).FontBold = true;
    etiqueta(QStringLiteral("lblTotales(1)")).FontBold = true;
    InstalaCasosPago(*this);
}

// Linear search that ignores letter case, which is why callers can write "total", "PercepIB" or
// "AlicIvaRec" for fields stored as "TOTAL", "PercepIb" and "AlicIVARec".
int EstadoTotales::IndiceCampo(const QString& dataField) const
{
    for (int i = 0; i < CantidadCamposTotales; ++i)
        if (TxtFields[std::size_t(i)].DataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Control& EstadoTotales::Campo(const QString& dataField)
{
    const int i = IndiceCampo(dataField);
    // An unknown data field raises error 340 instead of returning a dummy box, so a mistyped name
    // stops the step that used it. Callers that only want to test for a field use IndiceCampo and
    // its -1.
    if (i < 0)
        throw platform::VbError(340, QStringLiteral("El elemento de la matriz de controles '%1' no existe").arg(dataField));
    return TxtFields[std::size_t(i)];
}

const Control& EstadoTotales::Campo(const QString& dataField) const
{
    // Casting the const away is harmless because the other overload only searches and returns a
    // reference; this one hands it back as const.
    return const_cast<EstadoTotales*>(this)->Campo(dataField);
}

platform::Currency EstadoTotales::Importe(const QString& dataField) const
{
    // Reads the text of the box, whether or not it is visible, so a hidden field still contributes
    // the amount it holds.
    return sesion.gObjUtil().ValorMoneda(Campo(dataField).Text);
}

QString EstadoTotales::Formatea(const Currency& valor) const
{
    return Formatea(valor.toString());
}

QString EstadoTotales::Formatea(const QString& texto) const
{
    return ModGlobal::FormateaNumero(sesion.configuracion(), texto, platform::Variant(-1), false).toString();
}

namespace {

// Anything other than "SI" in any letter case, including an empty setting, counts as no.
bool esSI(const QString& valor) { return valor.compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }

// Each word's first letter upper case, the rest lower case.
QString nombrePropio(const QString& texto)
{
    // Lowering the whole text first lets the loop deal only with word starts: "OTROS CONCEPTOS"
    // becomes "otros conceptos" and then "Otros Conceptos".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isLetter() || c.isDigit()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            // Only a space opens a new word. Punctuation closes the current one, so "ALTA-BAJA"
            // gives "Alta-baja", and a word that follows an opening bracket stays in lower case.
            inicio = c.isSpace();
        }
    }
    return r;
}

void muestraCampo(EstadoTotales& e, const char* campo, bool visible)
{
    e.Campo(QLatin1String(campo)).Visible = visible;
}

// Maps a box index to the label of its row. The numbers in the label names are not box indices:
// box 4 (ImporteIVA) belongs to "lblTotales(3)", and box 36 (ImpIVA3) to "lblTotales(2)". The
// subtotal, discount percentage and discount amount of a tab share one label, as boxes 14, 29 and
// 32 do. Boxes without a row label, such as 12 (TOTAL), give nullptr.
const char* etiquetaDe(int indice)
{
    switch (indice) {
    case 0: return "lblTotales(0)";
    case 4: return "lblTotales(3)";
    case 6: return "lblTotales(4)";
    case 7: return "lblTotales(5)";
    case 8: return "lblTotales(6)";
    case 9: return "lblTotales(7)";
    case 10: return "lblTotales(8)";
    case 11: return "lblTotales(9)";
    case 13: return "lblTotales(1)";
    case 28: return "lblTotales(21)";
    case 36: return "lblTotales(2)";
    case 14: case 29: case 32: return "lbldescServicios";
    case 15: case 30: case 33: return "lbldescArticulos";
    case 16: case 31: case 34: return "LblOtrosConceptos";
    default: return nullptr;
    }
}

} // namespace

// The load is cut into small steps because the trap works step by step: an error loses the rest of
// its own step, and the answer decides whether the following ones run. Statements that depend on
// each other belong in one step, and the order of the steps matters, since later ones read what
// earlier ones wrote.
void CargaFormulario(EstadoTotales& e, platform::FlexGridModel& grilla,
                     const std::function<int(const QString&)>& anchoTexto)
{
    PantallaTotales& p = e.p;
    auto& util = e.sesion.gObjUtil();
    const auto cfg = [&e](const char* clave) { return ModGlobal::Cfg(e.sesion, QLatin1String(clave)); };
    DB_Dll& db = e.sesion.gDB();
    const platform::ErrorReporter informa = db.reportador();
    // A focus request raises error 5 while the window is not shown yet; that
    // step is passed over without a word.
    platform::ErrorTrap trap(QStringLiteral("Form_Load"), platform::TrapStyle::Report,
                             [informa](const platform::VbError& error, const QString& rutina) {
                                 if (error.Number() == 5)
                                     return 5;
                                 // With no reporter the answer is 3, which is not Ignore, so the
                                 // remaining steps of the load are abandoned.
                                 return informa ? informa(error, rutina) : 3;
                             });
    trap.run({
        [&] { e.mIntentosSinPago = 0; },
        [&] {
            // The configured rate is only a default: a rate other than zero set before the load is
            // kept. The surcharge rate in the next step is overwritten unconditionally.
            if (util.ValorMoneda(p.pAlicIVA.interno()).isZero())
                p.pAlicIVA.interno() = cfg("PIVA");
        },
        [&] { p.pAlicIVARec.interno() = cfg("PIVARec"); },
        [&] { e.mMedioDePagoContado = cfg("MedioDePagoContado"); },
        [&] { e.mUsaDescuentoPorSolapa = esSI(cfg("UsaDescuentoDiferencialPorSolapa")); },
        [&] {
            e.mCobranzaPFSoloEfectivo = esSI(cfg("CobranzaPFSoloEfectivo"));
            e.mAceptando = false;
        },
        [&] {
            // Has to follow the step that loads pAlicIVARec from the configuration, or the zero
            // written here would be overwritten. Only conditions "2" and "6" keep the configured
            // surcharge rate.
            const QString condicion = p.pCondicionIVA.interno().trimmed();
            if (condicion != QLatin1String("2") && condicion != QLatin1String("6"))
                p.pAlicIVARec.interno() = QStringLiteral("0");
        },
        [&] {
            // For suppliers the nets come in from the public variables and become the bases as
            // they stand. Otherwise the second and third VAT rows appear only if their amount is
            // above zero: with pImporteIVA2 at 0, the rate box, the amount box and the label of
            // that row are all hidden together.
            if (p.pEsProveedores.interno()) {
                e.mBaseParcial = p.pParcial.interno();
                e.mBaseNetoGravado = p.pNetoGravado.interno();
                e.mBaseNetoGravado1 = p.pNetoGravado1.interno();
                e.mBaseNetoGravado2 = p.pNetoGravado2.interno();
                e.mBaseNetoGravado3 = p.pNetoGravado3.interno();
                e.mBaseNetoNoGravado = p.pNetoNoGravado.interno();
            } else {
                const bool linea2 = p.pImporteIVA2.interno() > platform::Currency();
                const bool linea3 = p.pImporteIVA3.interno() > platform::Currency();
                muestraCampo(e, "AlicIVA2", linea2);
                muestraCampo(e, "ImpIVA2", linea2);
                e.etiqueta(QStringLiteral("lblTotales(21)")).Visible = linea2;   // data field "ALICIVA2"
                muestraCampo(e, "AlicIVA3", linea3);
                muestraCampo(e, "ImpIVA3", linea3);
                e.etiqueta(QStringLiteral("lblTotales(2)")).Visible = linea3;    // data field "ALICIVA3"
            }
        },
        [&] {
            // The bases and recalculation flags are set just before the CalcularTotales step, so
            // that the calculation finds the amounts of this opening and not those of a previous
            // state.
            e.mBaseParcial = p.pParcial.interno();
            e.mBaseServicios = p.pServiciosSinIVA.interno();
            e.mBaseArticulos = p.pRepuestosSinIVA.interno();
            e.mBaseOtrosConceptos = p.pOtrosSinIVA.interno();
            e.mRecalculaIVA = true;
            e.mRecalculaIVA2 = true;
        },
        [&] { CalcularTotales(e, true, false); },
        [&] {
            // Replaces the designed captions with the configured tab names. An empty setting
            // leaves the label blank, as the designed text is not kept as a fallback.
            e.etiqueta(QStringLiteral("lbldescServicios")).Caption = nombrePropio(cfg("SolapaServicios").trimmed());
            e.etiqueta(QStringLiteral("lbldescArticulos")).Caption = nombrePropio(cfg("SolapaArticulos").trimmed());
            e.etiqueta(QStringLiteral("LblOtrosConceptos")).Caption = nombrePropio(cfg("SolapaOConceptos").trimmed());
        },
        [&] { e.Tab1Visible = !p.pNoHabilitarMediosDePago.interno(); },
        [&] {
            if (e.Tab1Visible)
                e.TabActual = 1;
        },
        [&] {
            ModMediosDePago::InicializaGridsMP(grilla, anchoTexto, e.sesion);
            grilla.Refresh();
            e.txtEdit2.Visible = false;
        },
        [&] {
            // The argument is the tab being left, not the one to open. It is 1 only when the
            // payment tab is visible and this is a cash invoice; in other cases it is 0.
            if (e.SSTab1_Click)
                e.SSTab1_Click(e.Tab1Visible && p.pEsFacturaContado.interno() ? 1 : 0);
            p.pCargoMediosDePago.interno() = false;
        },
        [&] {
            muestraCampo(e, "AlicIVA", !p.pTieneTasaIVADiferencial.interno());
            muestraCampo(e, "AlicIVARec", !p.pTieneTasaIVADiferencial.interno());
        },
        [&] {
            // The constructor locked all of these, so the step matters for suppliers, whose taxes,
            // nets and subtotals are typed in by hand.
            for (const char* campo : {"ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpuestoInt", "NetoGravado",
                                      "NetoNoGravado", "PercepIVA", "PercepIB", "SubServicios", "SubArticulos",
                                      "SubOtrosConceptos"})
                e.Campo(QLatin1String(campo)).Locked = !p.pEsProveedores.interno();
        },
        [&] {
            // Discounts per tab need both the setting and a screen that is not for suppliers.
            // Boxes and percentage labels follow the same flag, so no label is left beside a
            // hidden box.
            const bool porSolapa = !p.pEsProveedores.interno() && e.mUsaDescuentoPorSolapa;
            for (const char* campo : {"PorcentDescuento1", "PorcentDescuento2", "PorcentDescuento3", "ImpDescuento1",
                                      "ImpDescuento2", "ImpDescuento3"})
                muestraCampo(e, campo, porSolapa);
            for (int i = 0; i < 3; ++i)
                e.etiqueta(QStringLiteral("lblPorcDto(%1)").arg(i)).Visible = porSolapa;
        },
        [&] {
            // Taken after CalcularTotales, so these hold the texts as calculated and not the
            // "0.00" each box starts with.
            e.mUltPorcentDescuento = e.Texto(QStringLiteral("PorcentDescuento"));
            e.mUltPorcentDescuento1 = e.Texto(QStringLiteral("PorcentDescuento1"));
            e.mUltPorcentDescuento2 = e.Texto(QStringLiteral("PorcentDescuento2"));
            e.mUltPorcentDescuento3 = e.Texto(QStringLiteral("PorcentDescuento3"));
            e.mUltAlicIva = e.Texto(QStringLiteral("AlicIva"));
            e.mUltAlicIvaRec = e.Texto(QStringLiteral("AlicIvaRec"));
        },
        [&] { e.Campo(QStringLiteral("Parcial")).Enabled = p.pEsProveedores.interno(); },
        [&] {
            e.etiqueta(QStringLiteral("LBLTOTAL")).Caption =
                QStringLiteral("Total :   ") + e.Formatea(e.Texto(QStringLiteral("total")));
        },
        [&] {
            // Only a quote above 1 converts. A total of 100.00 at a quote of 3 sets
            // pTotalCobrarComanda to 300.00 and shows it in the caption and in TxtTot_Debitos,
            // while the TOTAL box keeps 100.00. At 1 or less the caption of the previous step
            // stays.
            if (p.pCotizacion.interno() > platform::Currency::fromInt(1)) {
                p.pTotalCobrarComanda.interno() = e.Importe(QStringLiteral("total")) * p.pCotizacion.interno();
                e.etiqueta(QStringLiteral("LBLTOTAL")).Caption =
                    QStringLiteral("Total :   ") + e.Formatea(p.pTotalCobrarComanda.interno());
                e.TxtTot_Debitos.Text = platform::number::cellText(p.pTotalCobrarComanda.interno());
            }
        },
        [&] {
            // A cash invoice gets its default payment even when the payment tab is hidden.
            if (e.Tab1Visible || p.pEsFacturaContado.interno()) {
                if (e.MediosPagoDefault)
                    e.MediosPagoDefault();
                Etiqueta& vuelto = e.etiqueta(QStringLiteral("lblVuelto"));
                vuelto.ForeColor = ColorBlanco;
                vuelto.BackColor = ColorNegro;
                // The focus request comes last in its step: if it raises error 5, the default
                // payment and the colours are already in place.
                if (e.ventana.foco)
                    e.ventana.foco(QStringLiteral("TxtAux1"));
            }
        },
        [&] {
            e.Caption = p.pCotizacion.interno() > platform::Currency::fromInt(1)
                            ? QStringLiteral("Medios de Pago - Cotizacion Moneda: ")
                                  + platform::number::cellText(p.pCotizacion.interno())
                            : QStringLiteral("Medios de Pago");
        },
        [&] {
            if (e.CargaBotonesMP)
                e.CargaBotonesMP();
        },
        [&] { e.CmdCorrigeTJVisible = false; },
    });
}

void Activa(EstadoTotales& e)
{
    if (e.p.pTotalManual.interno() && e.ventana.foco)
        e.ventana.foco(QStringLiteral("SubArticulos"));
}

void TxtFields_GotFocus(EstadoTotales& e, int Index)
{
    Control& c = e.TxtFields[std::size_t(Index)];
    c.BackColor = e.sesion.configuracion().gColorFondo;
    c.ForeColor = e.sesion.configuracion().gColorLetra;
    // More than a highlight: on the net and tab fields Resalta also stores amounts and may
    // recalculate, so simply entering such a box runs that work.
    Resalta(e, Index, true);
}

void TxtFields_KeyDown(EstadoTotales& e, int Index, int KeyCode)
{
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    Control& c = e.TxtFields[std::size_t(Index)];
    // Validation must come before any focus move, because mErrorCampo decides below whether the
    // cursor may leave the box.
    CampoValida(e, c);
    const bool esTotal = Index == e.IndiceCampo(QStringLiteral("TOTAL"));
    if (!e.mErrorCampo) {
        // An unlocked PercepIb jumps straight to TOTAL, and TOTAL to the accept button; the
        // remaining fields, and a locked PercepIb, follow the normal focus order.
        if (Index == e.IndiceCampo(QStringLiteral("PercepIb")) && !c.Locked) {
            if (e.ventana.foco)
                e.ventana.foco(QStringLiteral("TOTAL"));
        } else if (esTotal) {
            if (e.ventana.foco)
                e.ventana.foco(QStringLiteral("CmdAceptar"));
        } else if (e.ventana.moverFoco) {
            e.ventana.moverFoco(KeyCode);
        }
    }
    // TOTAL starts out locked, and in these handlers it is ReconstruyeTotalManual that unlocks it,
    // so this applies to totals typed by hand.
    if (esTotal && !c.Locked)
        NetoDesdeTotal(e);
}

void TxtFields_KeyPress(EstadoTotales&, int, int&) {}

void TxtFields_Validate(EstadoTotales& e, int Index) { CampoValida(e, e.TxtFields[std::size_t(Index)]); }

// Undoes the colours of TxtFields_GotFocus. Resalta runs after the edit here, and this is the call
// that carries the newly typed amount into the state.
void TxtFields_LostFocus(EstadoTotales& e, int Index)
{
    Control& c = e.TxtFields[std::size_t(Index)];
    const bool amarillo = Index == e.IndiceCampo(QStringLiteral("SubServicios"))
                          || Index == e.IndiceCampo(QStringLiteral("SubArticulos"))
                          || Index == e.IndiceCampo(QStringLiteral("SubOtrosConceptos"))
                          || Index == e.IndiceCampo(QStringLiteral("TOTAL"));
    c.BackColor = amarillo ? ColorAmarilloClaro : ColorBlanco;
    c.ForeColor = ColorNegro;
    Resalta(e, Index, false);
}

void Resalta(EstadoTotales& e, int lIndex, bool Resaltado)
{
    // While the screen is accepting, nothing below runs: neither the highlight nor the storing of
    // amounts, so focus changes at that moment cannot alter the totals.
    if (e.mAceptando)
        return;
    if (lIndex < 0 || lIndex > 36)
        return;
    const char* nombre = etiquetaDe(lIndex);
    // Returning here also skips the storing below, so a field that must store its amount needs an
    // entry in etiquetaDe. Indices 10, 11, 14 to 16 and 29 to 34 have one.
    if (!nombre)
        return;
    Etiqueta& l = e.etiqueta(QLatin1String(nombre));
    l.FontBold = Resaltado;
    l.ForeColor = Resaltado ? ColorAzul : ColorNegro;
    PantallaTotales& p = e.p;
    // The public variable and the base are kept equal for both nets, 10 being the taxed one and 11
    // the untaxed one.
    if (lIndex == 10) {
        p.pNetoGravado.interno() = e.Importe(QStringLiteral("NetoGravado"));
        e.mBaseNetoGravado = p.pNetoGravado.interno();
    } else if (lIndex == 11) {
        p.pNetoNoGravado.interno() = e.Importe(QStringLiteral("NetoNoGravado"));
        e.mBaseNetoNoGravado = p.pNetoNoGravado.interno();
    } else if ((lIndex >= 14 && lIndex <= 16) || (lIndex >= 29 && lIndex <= 34)) {
        ReconstruyeTotalManual(e);
    }
}

void ReconstruyeTotalManual(EstadoTotales& e)
{
    PantallaTotales& p = e.p;
    if (!p.pTotalManual.interno())
        return;
    e.Campo(QStringLiteral("TOTAL")).Locked = false;
    p.pDescuento1.interno() = e.Importe(QStringLiteral("PorcentDescuento1")).toDouble();
    p.pDescuento2.interno() = e.Importe(QStringLiteral("PorcentDescuento2")).toDouble();
    p.pDescuento3.interno() = e.Importe(QStringLiteral("PorcentDescuento3")).toDouble();
    e.mBaseServicios = e.Importe(QStringLiteral("SubServicios"));
    e.mBaseArticulos = e.Importe(QStringLiteral("SubArticulos"));
    e.mBaseOtrosConceptos = e.Importe(QStringLiteral("SubOtrosConceptos"));
    // The partial is the sum of the three subtotals: 100.00, 50.00 and 25.00 give 175.00. The
    // whole of it then becomes the taxed net too, replacing whatever NetoGravado showed.
    p.pParcial.interno() = e.mBaseServicios + e.mBaseArticulos + e.mBaseOtrosConceptos;
    e.mBaseParcial = p.pParcial.interno();
    e.Texto(QStringLiteral("Parcial")) = platform::number::cellText(p.pParcial.interno());
    p.pNetoGravado.interno() = p.pParcial.interno();
    e.Texto(QStringLiteral("NetoGravado")) = platform::number::cellText(p.pNetoGravado.interno());
    // Goes last, once percentages, bases, partial and net are all in place for the calculation.
    CalcularTotales(e, false, false);
}

// Works from the shown texts: a TOTAL of 121.00 with 21.00 in ImporteIVA and zeros elsewhere gives
// 100.00. If the deductions exceed the total, as with 10.00 less 21.00, the net becomes 0. Only
// the text of the box changes here; pNetoGravado and its base take the value when Resalta next
// runs for that box.
void NetoDesdeTotal(EstadoTotales& e)
{
    platform::Currency neto = e.Importe(QStringLiteral("TOTAL"));
    for (const char* campo : {"PercepIb", "PercepIVA", "ImpuestoInt", "ImpIVA3", "ImpIVA2", "ImpIVARec", "ImporteIVA",
                              "NetoNoGravado"})
        neto -= e.Importe(QLatin1String(campo));
    if (neto < platform::Currency())
        neto = {};
    e.Texto(QStringLiteral("NetoGravado")) = e.Formatea(neto);
}

} // namespace pagos
