// The opening of each voucher's fiscal document: its kind, the IVA letters,
// the buyer block, the port, and the open command itself.

#include "db/db_dll.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "lookup/cuit.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
using platform::vb::sameText;
using platform::vb::Trim;
using platform::vb::UCase;

// Maps a voucher type to the letter of the fiscal document that opens for it, ignoring case and
// outer blanks, so " fc-r " gives "F". A type outside the table gives an empty text, which
// AbreDocumentoFiscal prints as non-fiscal lines.
QString TipoDocFiscalDe(const QString& tc, const QString& modeloImpresora)
{
    const QString t = UCase(Trim(tc));
    if (t == QLatin1String("FC") || t == QLatin1String("FC-C") || t == QLatin1String("FC-R"))
        return QStringLiteral("F");
    if (t == QLatin1String("ND"))
        return QStringLiteral("D");
    if (t == QLatin1String("TK"))
        return QStringLiteral("G");
    if (t == QLatin1String("TKFC"))
        return QStringLiteral("T");
    if (t == QLatin1String("RM"))
        return QStringLiteral("E");
    if (t == QLatin1String("NC")) {
        // A credit note is the one type whose letter depends on the printer: the three models
        // listed take "M", any other model, a blank one included, takes "N". The model text must
        // match a listed name exactly once trimmed and in capitals.
        const QString m = UCase(Trim(modeloImpresora));
        if (m == QLatin1String("EPSON TMU950 F") || m == QLatin1String("EPSON TM-300 A/F / TM-2000AF")
            || m == QLatin1String("EPSON TM-300 AF+ / TM-2000AF+"))
            return QStringLiteral("M");
        return QStringLiteral("N");
    }
    return {};
}

// Turns the company's own VAT condition code into the printer's letter. Whatever is not listed, a
// blank setting included, comes out as "I", so a missing configuration is not reported here.
QString LetraIvaEmisor(const QString& condIva)
{
    const QString c = Trim(condIva);
    if (c == QLatin1String("2")) return QStringLiteral("R");
    if (c == QLatin1String("3")) return QStringLiteral("F");
    if (c == QLatin1String("4")) return QStringLiteral("E");
    if (c == QLatin1String("5")) return QStringLiteral("M");
    if (c == QLatin1String("6")) return QStringLiteral("S");
    if (c == QLatin1String("8")) return QStringLiteral("N");
    return QStringLiteral("I");
}

// Gives the buyer's VAT condition in two forms: the letter goes into the open command, the number
// into CargarDatosCliente. The numbers do not identify the letters: "2" and "8" both give 3, with
// letters "R" and "N". Unlisted or blank conditions count as "I" with 1.
IvaComprador IvaCompradorDe(const QString& condicionIva)
{
    const QString c = Trim(condicionIva);
    if (c == QLatin1String("2")) return {QStringLiteral("R"), 3};
    if (c == QLatin1String("3")) return {QStringLiteral("F"), 5};
    if (c == QLatin1String("4")) return {QStringLiteral("E"), 6};
    if (c == QLatin1String("5")) return {QStringLiteral("M"), 4};
    if (c == QLatin1String("6")) return {QStringLiteral("S"), 7};
    if (c == QLatin1String("8")) return {QStringLiteral("N"), 3};
    return {QStringLiteral("I"), 1};
}

// Translates the stored document type into the vendor library's numbering, which differs from the
// table's own: "3" becomes 2 and "4" becomes 7. The CUIT flag wins over the type text, and an
// unlisted type gives 0.
std::int16_t CodigoTipoDocumento(bool esCuit, const QString& documentoTipo)
{
    if (esCuit)
        return 3;
    const QString t = UCase(Trim(documentoTipo));
    if (t == QLatin1String("6")) return 1;
    if (t == QLatin1String("3")) return 2;
    if (t == QLatin1String("1")) return 3;
    if (t == QLatin1String("2")) return 4;
    if (t == QLatin1String("5")) return 5;
    if (t == QLatin1String("LC")) return 6;
    if (t == QLatin1String("4")) return 7;
    return 0;
}

// Gathers the document's data into members first, then sets the port, and only then sends the
// opening, so a failure while reading the voucher leaves the port untouched. Each stage runs
// inside paso, and a false from it ends the method with false at once.
bool ImpresionFiscal::AbreDocumentoFiscal()
{
    ModGlobal::RegistroImpresoraFiscal& reg = ModGlobal::gRegImpresoraFiscal(s);
    CorvPrint2::Utiles& util = s.gObjUtil();

    // 1. Document kind; a type outside the table keeps no kind of an earlier
    // voucher: it prints as a non-fiscal text.
    ModeloImpresora = UCase(ModGlobal::LimpiaTextoFijo(reg.Modelo));
    // Needs ModeloImpresora from the line above, since a credit note's letter depends on the
    // model.
    TipoDocFiscal = TipoDocFiscalDe(pTC, ModeloImpresora);

    // A VAT rate the printer's interface has no code for would print its
    // lines untaxed: the voucher is refused before anything reaches the printer.
    QString tasaSinCodigo;
    if (!paso([&] { tasaSinCodigo = TasaQueLaImpresoraNoImprime(); }))
        return false;
    if (!tasaSinCodigo.isEmpty()) {
        FallaDocumento(QStringLiteral("La impresora fiscal no puede imprimir el IVA del ") + tasaSinCodigo
                       + QStringLiteral(" % de este comprobante: solo imprime las alícuotas de 27 %, 21 %, 10,5 % y "
                                        "las líneas exentas. Cambie la alícuota de IVA de esos artículos, o emita el "
                                        "comprobante en una impresora fiscal que la imprima."));
        return true;
    }

    if (!paso([&] {
        // 3. and 4. IVA letters.
        CondIvaEmisor = LetraIvaEmisor(ModGlobal::Cfg(s, QStringLiteral("CONDIVA")));
        // Letter and number are taken from one lookup so that the open command and the library's
        // customer data describe the same VAT condition.
        const IvaComprador comprador = IvaCompradorDe(Campo(QStringLiteral("CondicionIva")));
        CodIvaComprador = comprador.letra;
        IdIvaComprador = comprador.codigo;

        // 5. Width of the buyer lines.
        AnchoCliente = Trim(reg.AnchoCliente);
        // A width that is blank or does not start with a number reads as 0 and falls back to 40.
        // The parcel layout then sets 50 whatever was configured.
        if (platform::vb::Val(AnchoCliente) == 0)
            AnchoCliente = QStringLiteral("40");
        if (EsCaldorin)
            AnchoCliente = QStringLiteral("50");
        const int ancho = static_cast<int>(platform::vb::Val(AnchoCliente));
        // Cuts a buyer line to the configured width. With 40, an address of 30 characters, the
        // joining blank and a locality of 15 make 46, so the last 6 of the locality are lost.
        auto corta = [&](const QString& t) { return t.left(ancho); };

        const QString nombre = Trim(Campo(QStringLiteral("Nombre")));
        const QString cuenta = Trim(Campo(QStringLiteral("Cuenta")));
        const QString telefono = Trim(Campo(QStringLiteral("TELEFONO")));
        const QString domicilio = Trim(Campo(QStringLiteral("Domicilio")));
        const QString localidad = Trim(Campo(QStringLiteral("Localidad")));
        if (!EsCaldorin) {
            // 6. Standard layout.
            NombreLinea1 = corta(nombre);
            if (Trim(NombreLinea1).isEmpty())
                NombreLinea1 = QStringLiteral(".");
            NombreLinea2 = QStringLiteral("Cuenta: ") + cuenta;
            DomicilioLinea1 = corta(domicilio + u' ' + localidad);
            // With both fields empty the joined text is still one blank, so the test has to trim
            // before it can see that there is no address.
            if (Trim(DomicilioLinea1).isEmpty())
                DomicilioLinea1 = QStringLiteral(".");
            const QString vendedor = Trim(Campo(QStringLiteral("IdVendedor")));
            // The second address line serves two uses: the seller's code and name when the voucher
            // has a seller, otherwise the customer's telephone. Either one is cut to the width
            // afterwards.
            if (!vendedor.isEmpty())
                DomicilioLinea2 = vendedor + u' '
                                  + s.gDB()
                                        .DatosTabla(QStringLiteral("v_ta_vendedores"), vendedor,
                                                    QStringLiteral("nombre"), QStringLiteral("idvendedor"), 8,
                                                    QString(), true)
                                        .toText();
            else
                DomicilioLinea2 = QStringLiteral("TE:") + telefono;
            DomicilioLinea2 = corta(DomicilioLinea2);
            // The standard layout has no third line; clearing the member keeps a parcel voucher's
            // text from being sent with this one.
            DomicilioLinea3.clear();
        } else {
            // 7. Parcel layout: the customer sends, the transport address receives.
            NombreLinea1 = (QStringLiteral("REMITENTE: ") + nombre + u' ' + cuenta).left(50);
            // Only three lines are filled here. The parcel layout's second and third address
            // lines, which hold the receiver, are set further down, after the general cleaning.
            NombreLinea2 = QStringLiteral("  TE:") + telefono;
            DomicilioLinea1 = (QStringLiteral("  ") + domicilio + u' ' + localidad).left(50);
        }

        // 8. Identity document and remarks.
        const QString tipoDoc = Trim(Campo(QStringLiteral("documentotipo")));
        const bool esCuit = ModGlobal::EsTipoDocumentoCUIT(s, tipoDoc);
        if (esCuit)
            TipoDocumentoTexto = QStringLiteral("CUIT");
        else
            TipoDocumentoTexto = s.gDB()
                                     .DatosTabla(QStringLiteral("TA_TIPODOCUMENTO"), tipoDoc,
                                                 QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"), 8,
                                                 QString(), true)
                                     .toText();
        // Set for every voucher: an unlisted type never keeps the code of the
        // voucher printed before it.
        IdTipoDocumento = CodigoTipoDocumento(esCuit, tipoDoc);
        // Leaves the number without separators: "30.123.456" becomes "30123456". A voucher with no
        // number sends "0" instead of an empty field.
        NumeroDocumento = util.QuitarCaracteres(Trim(Campo(QStringLiteral("documentonumero"))), QStringLiteral("."),
                                                QStringLiteral("/"), QStringLiteral("-"));
        if (Trim(NumeroDocumento).isEmpty())
            NumeroDocumento = QStringLiteral("0");
        // A working copy: it may be given a default before the opening, while pCpteAsociado stays
        // as received for the vendor library's check.
        ComprobanteAsociado = Trim(pCpteAsociado);
        ValorDeclarado.clear();
        if (EsCaldorin) {
            // Only a parcel voucher with an advance above zero declares a value; in every other
            // case the field stays empty from the clearing above. The amount's dot is replaced by
            // the configured decimal separator.
            const platform::Currency anticipo = CampoImporte(QStringLiteral("impanticipo"));
            if (anticipo > platform::Currency())
                ValorDeclarado = QStringLiteral("VALOR DEC. ")
                                 + anticipo.toString().replace(u'.', util.SeparadorDecimal());
        }
    }))
        return false;

    // 9. The port. A blank port is COM1; the whole number after "COM" is the
    // port ("COM10" is port 10, not 1), as the start-up's set-up sends it.
    if (!paso([&] { FijaIndicadorControl(s, true); }))
        return false;
    // reg refers to the workstation's own record, so the default written here stays in it after
    // this voucher. It also keeps a blank port from reaching the warning below, which is for a
    // port text with no number in it.
    if (Trim(reg.Puerto).isEmpty())
        reg.Puerto = QStringLiteral("COM1 ");
    QString numeroPuerto = NumeroPuerto(reg.Puerto);
    if (numeroPuerto.isEmpty()) {
        s.msgBox(QStringLiteral("ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1"),
                 mb::Critical, QStringLiteral("Atención"));
        numeroPuerto = QStringLiteral("1");
    }
    if (!paso([&] { PRNFiscal_ocx_PortNumber(s, numeroPuerto); }))
        return false;

    // 10. Cleaning of the buyer lines.
    NombreLinea1 = LimpiaTextoFiscal(NombreLinea1);
    NombreLinea2 = LimpiaTextoFiscal(NombreLinea2);
    DomicilioLinea1 = LimpiaTextoFiscal(DomicilioLinea1);
    DomicilioLinea2 = LimpiaTextoFiscal(DomicilioLinea2);
    DomicilioLinea3 = LimpiaTextoFiscal(DomicilioLinea3);
    // Replaces the two lines outright, so it must follow the general cleaning. Only the voucher's
    // own texts are cleaned here; the label and the leading blanks are added afterwards and stay
    // as written.
    if (EsCaldorin) {
        if (!paso([&] {
            QString destino = rsCpte.Fields(QStringLiteral("transporte_domicilio")).Value().toText();
            QString palm = rsCpte.Fields(QStringLiteral("IdPalm")).Value().toText();
            DomicilioLinea2 = QStringLiteral("DESTINATARIO: ") + LimpiaTextoFiscal(destino);
            DomicilioLinea3 = QStringLiteral("  ") + LimpiaTextoFiscal(palm);
        }))
            return false;
    }

    // 11. The buyer's data for the vendor library.
    if (EsT900()) {
        std::int32_t rc = 0;
        if (!paso([&] {
            rc = Biblioteca(s).CargarDatosCliente(NombreLinea1, NombreLinea2, DomicilioLinea1, DomicilioLinea2,
                                                  DomicilioLinea3, IdTipoDocumento, NumeroDocumento, IdIvaComprador);
        }))
            return false;
        // The library answers 0 for success. Any other code gives the whole document up: the
        // operator is told, the connection is closed with errors of that closing held back, and
        // the false return sets this apart from a refused opening.
        if (rc != 0) {
            InformaErrorFiscal(s, rc, QStringLiteral("Error CargarDatosCliente"));
            sinErrores([&] { Biblioteca(s).Desconectar(); });
            pError = -1;
            ImpresionOk = false;
            Abandonada = true;
            return false;
        }
        const QString asociado = Trim(pCpteAsociado);
        // Only a reference of exactly 13 characters is loaded. The first 4 and the next 8 are used
        // and the last is left out: "000100001234B" is sent as "081-0001-00001234". Other lengths
        // go on without loading one.
        if (!asociado.isEmpty() && asociado.size() == 13) {
            if (!paso([&] {
                rc = Biblioteca(s).CargarComprobanteAsociado(QStringLiteral("081-") + asociado.left(4) + u'-'
                                                             + asociado.mid(4, 8));
            }))
                return false;
            if (rc != 0) {
                // A credit note printed without the invoice it corrects is
                // not the document the voucher is: the opening fails.
                InformaErrorFiscal(s, rc, QStringLiteral("Error CargarComprobanteAsociado"));
                ImpresionOk = false;
                DiagnosticoAperturaFallida();
                return true;
            }
        }
    }

    // 12.
    TipoDocumentoTexto = LimpiaTextoFiscal(TipoDocumentoTexto);

    // 13. The opening.
    Impreso = DocumentoEnImpresora{};
    bool conIva = false;
    if (!paso([&] { conIva = PreciosConIvaEnImpresora(); }))
        return false;
    Impreso.conIva = conIva;
    // The printer is told that prices include VAT only when this document needs it and the device
    // does not already work that way. If it refuses, nothing is opened, because the lines would be
    // priced on a basis the printer was not told of.
    if (conIva && !PreciosConIvaDelDispositivo()) {
        bool dicho = false;
        if (!paso([&] { dicho = PreciosConIvaEnDocumento(s, true); }))
            return false;
        if (!dicho) {
            ImpresionOk = false;
            DiagnosticoAperturaFallida();
            return true;
        }
    }
    const QString k = UCase(TipoDocFiscal);
    // A ticket opens without the buyer block. The command answers with a text, and an empty one
    // means it failed.
    if (k == QLatin1String("G")) {
        if (!paso([&] {
            QString tipo = QStringLiteral("TK");
            QString argumento = QStringLiteral("G");
            ImpresionOk = !PRNFiscal_ocx_OpenTicket(s, tipo, argumento).isEmpty();
        }))
            return false;
    } else if (k == QLatin1String("F") || k == QLatin1String("D") || k == QLatin1String("T")
               || k == QLatin1String("E") || k == QLatin1String("N") || k == QLatin1String("M")) {
        if ((k == QLatin1String("N") || k == QLatin1String("M")) && ComprobanteAsociado.isEmpty())
            ComprobanteAsociado = QStringLiteral("11");
        // A buyer with letter "I" is always labelled CUIT in the open command, replacing the
        // description read from the document type table. The number itself is not changed.
        if (CodIvaComprador == QLatin1String("I"))
            TipoDocumentoTexto = QStringLiteral("CUIT");
        // Builds the 19 values of the open command in their fixed order. List positions count from
        // 0 while the AperturaParam names count from 1, so AperturaParam4 is t[3] and
        // AperturaParam19 is t[18]. The members are read at the call, so the changes just above
        // are included.
        auto textos = [&](bool puntos) {
            QStringList t{TipoDocFiscal,      QStringLiteral("C"), LetraCpte,          reg.AperturaParam4,
                          reg.AperturaParam5, reg.AperturaParam6,  CondIvaEmisor,      CodIvaComprador,
                          NombreLinea1,       NombreLinea2,        TipoDocumentoTexto, NumeroDocumento,
                          QStringLiteral("N"), DomicilioLinea1,    DomicilioLinea2,    DomicilioLinea3,
                          ComprobanteAsociado, ValorDeclarado,     reg.AperturaParam19};
            if (!puntos) {
                if (t[14].isEmpty())
                    t[14] = QStringLiteral(".");
            } else {
                // Positions 14 to 18 are the second and third address lines, the associated
                // voucher, the declared value and AperturaParam19. The first attempt puts a dot
                // only in an empty position 14; this one fills all five.
                for (int i = 14; i <= 18; ++i)
                    if (t[i].isEmpty())
                        t[i] = QStringLiteral(".");
            }
            return t;
        };
        if (!paso([&] {
            QStringList t = textos(false);
            ImpresionOk = PRNFiscal_ocx_OpenInvoice(s, t);
        }))
            return false;
        // The second attempt, with dots in the empty fields, is made only when the first was
        // refused by a printer that did answer and is not a T900. paso stands last in the
        // condition, so the return below runs only when that attempt was made and broke off; a
        // plain refusal goes on to the diagnosis.
        if (!ImpresionOk && !EsT900() && !SilencioVisto(s) && !paso([&] {
            QStringList t = textos(true);
            ImpresionOk = PRNFiscal_ocx_OpenInvoice(s, t);
        }))
            return false;
    } else {
        QString fecha;
        if (!paso([&] {
            const platform::Variant f = rsCpte.Fields(QStringLiteral("fecha")).Value();
            // A voucher without a date prints an empty one instead of failing the conversion.
            fecha = f.isNullOrEmpty() ? QString() : f.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        }))
            return false;
        // The header names the voucher being printed (in a range, each its own).
        const QStringList lineas{
            QStringLiteral("Comprobante:") + Trim(pTC) + u' ' + PtoVta + NroCpte + LetraCpte
                + QStringLiteral("      Fecha: ") + fecha,
            QStringLiteral("Sr/s:") + NombreLinea1,
            QStringLiteral("IVA:") + CodIvaComprador,
            TipoDocumentoTexto + u' ' + NumeroDocumento,
            QStringLiteral("-------------------------------------------------"),
        };
        ImpresionOk = true;
        // ImpresionOk holds the result of the latest line, so the loop must stop at the first
        // refusal; a later line that printed would otherwise hide it.
        for (const QString& l : lineas) {
            if (!paso([&] { ImpresionOk = TextoNoFiscal(s, l); }))
                return false;
            if (!ImpresionOk)
                break;
        }
    }

    // 14.
    if (!ImpresionOk)
        DiagnosticoAperturaFallida();
    // A refused opening gets here too, already diagnosed. The caller must look at ImpresionOk,
    // since true only says that no step broke off.
    return true;
}

} // namespace Rt_PrnFiscal
