/*
 * Plays a fiscal printer in software: one JSON object holds its numbering, day, open document and
 * journal, and is written to disk as calls are made. Two in-process front ends, a library that
 * returns codes and a control that returns Booleans, turn their own argument formats into the same
 * operations on that shared state, so a document opened through one is seen by the other. A
 * printer call runs begin, then its operation if nothing stops it, then finish, which journals and
 * saves it. Documents are opened, gather lines, and on closing take a number and join the day's
 * list, which a Z closing empties. The public methods at the end set up the printer and arrange
 * refusals, silences and differences for later calls to meet.
 */
#include "platform/fiscal/simulated_device_impl.h"

#include "platform/basic/error.h"
#include "platform/fiscal/textos_fiscales.h"
#include "platform/services.h"

#include <QDate>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace fiscal {

namespace {

const QString kArchivo = QStringLiteral("memoria_fiscal.json");
// The journal is part of the memory that is rewritten on every journaled call, so its length
// bounds the cost of each save. finish drops the oldest entries once there are more than this.
constexpr int kDiarioMaximo = 5000;

using textos::k;

// Gives each top-level key its starting value. The constructor copies from here the keys a loaded
// file lacks, so a key added here also reaches memories already on disk. Keys inside a nested
// object are not merged that way: their readers must accept their absence, as cancel does with
// "cancelados", which reads as 0 until first counted.
QJsonObject nuevaMemoria(const QString& fecha)
{
    QJsonObject m;
    m[k("puntoDeVenta")] = 1;
    m[k("permite")] = QJsonObject{{k("tique"), true}, {k("tiqueFactura"), true}, {k("factura"), true}};
    // The largest ticket-invoice or credit note the printer answers in its
    // characteristics; 0, as a printer without a limit of its own answers,
    // leaves the terminal its fixed 250 000,00.
    m[k("importeMaximo")] = k("0");
    // letterForBuyer issues letters A and B under this value alone; a seller with any other value
    // gets C.
    m[k("condicionEmisor")] = k("I");
    m[k("fecha")] = fecha;
    // The value of each counter is the last number issued, so the first document of a counter gets
    // 1. counterOf decides which kinds share one.
    m[k("contadores")] = QJsonObject{{k("BC"), 0}, {k("A"), 0}, {k("NCA"), 0}, {k("NC"), 0}, {k("RM"), 0}};
    // An empty kind is how "no document open" is written. close and cancel put this same object
    // back.
    m[k("abierto")] = QJsonObject{{k("tipo"), QString()}};
    m[k("documentos")] = QJsonArray();
    m[k("cierresZ")] = QJsonArray();
    m[k("estadoDia")] = QJsonObject{{k("cierreZPendiente"), false}, {k("ultimoZ"), 0}, {k("cajon"), 0}};
    m[k("diario")] = QJsonArray();
    return m;
}

// Turns a rate in hundredths of a percent into text: 1050 gives "10.50". The remainder is padded
// to two digits, so that 505 gives "5.05" and not "5.5".
QString tasaTexto(int rateBp)
{
    return QStringLiteral("%1.%2").arg(rateBp / 100).arg(rateBp % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---- amounts ----------------------------------------------------------------

namespace monto {

// Reads a decimal text into ten-thousandths, the scale of quantities and prices here: "12,5" gives
// 125000. Point and comma both mark the decimals, and a second mark refuses the text, so
// "1.234,56" with a thousands separator is not accepted. Empty text is 0 or a refusal, as the
// caller asks.
std::optional<std::int64_t> parseDecimal(const QString& text, bool allowEmpty)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return allowEmpty ? std::optional<std::int64_t>(0) : std::nullopt;
    QString whole, frac;
    bool point = false;
    for (const QChar ch : t) {
        if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
            if (point)
                return std::nullopt;
            point = true;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            (point ? frac : whole) += ch;
        } else {
            return std::nullopt; // a sign, a blank inside, a letter
        }
    }
    // A lone "." has no digits and is refused, while "5." and ".5" pass. More than four decimals
    // are refused rather than rounded, and fourteen whole digits times 10000 still fit in 64 bits.
    if ((whole.isEmpty() && frac.isEmpty()) || frac.size() > 4 || whole.size() > 14)
        return std::nullopt;
    // Padding to four digits gives the decimals their weight: ".5" must count as 5000
    // ten-thousandths, not 5.
    while (frac.size() < 4)
        frac += QLatin1Char('0');
    return whole.toLongLong() * 10000 + frac.toLongLong();
}

// Reads digits with an implied decimal point into the same ten-thousandths as parseDecimal: "1250"
// with 2 decimals is 12.50 and gives 125000. A written point, comma or sign refuses the text.
// Seventeen digits leave room for the 9+8 form in which the control gives internal taxes.
std::optional<std::int64_t> parseFixed(const QString& text, int decimals, bool allowEmpty)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return allowEmpty ? std::optional<std::int64_t>(0) : std::nullopt;
    if (t.size() > 17)
        return std::nullopt;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    std::int64_t v = t.toLongLong();
    for (int i = decimals; i < 4; ++i)
        v *= 10;
    // Decimals past the fourth are cut, not rounded: with 8 decimals "150019999" (1.50019999)
    // gives 15001.
    for (int i = 4; i < decimals; ++i)
        v /= 10;
    return v;
}

// Writes cents as the amount text the memory stores, the form centsOf reads back. The sign is set
// apart first because -5 / 100 is 0 and would lose it: -5 gives "-0.05".
QString cents(std::int64_t c)
{
    const bool neg = c < 0;
    const std::int64_t a = neg ? -c : c;
    return QStringLiteral("%1%2.%3").arg(neg ? QStringLiteral("-") : QString()).arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Writes cents as zero-filled digits for the answer fields: 1250 at width 12 gives "000000001250".
// The form has no place for a sign, so a negative amount becomes zeros. The width is a minimum,
// and a longer number is not cut.
QString fixed(std::int64_t c, int width)
{
    return QStringLiteral("%1").arg(c < 0 ? 0 : c, width, 10, QLatin1Char('0'));
}

// Divides rounding to the nearest whole, with ties going to the even neighbour: 25 / 10 gives 2
// and 35 / 10 gives 4. The sign is taken off first, so a negative amount rounds as the mirror of
// the positive one. b must be positive; a is 128 bits wide because callers pass the product of two
// 64-bit amounts.
std::int64_t divHalfEven(__int128 a, __int128 b)
{
    const bool neg = a < 0;
    if (neg)
        a = -a;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (r * 2 > b || (r * 2 == b && (q % 2) == 1))
        ++q;
    return static_cast<std::int64_t>(neg ? -q : q);
}

} // namespace monto

// One table serves both front ends: the control shows the text in its first answer field, and the
// library gives it through ConsultarDescripcionDeError. A code without a case still gets a text.
QString textoCodigo(std::int32_t code)
{
    switch (code) {
    case codigo::Ok: return QStringLiteral("Sin error");
    case codigo::SinRespuesta: return QStringLiteral("La impresora fiscal no responde");
    case codigo::PuertoNoDisponible: return QStringLiteral("No se puede abrir el puerto de la impresora fiscal");
    case codigo::NoConectado: return QStringLiteral("La impresora fiscal no está conectada");
    case codigo::ComprobanteAbierto: return QStringLiteral("Hay un comprobante abierto");
    case codigo::SinComprobanteAbierto: return QStringLiteral("No hay un comprobante abierto");
    case codigo::CierreZPendiente: return QStringLiteral("Es necesario hacer un cierre Z");
    case codigo::ImporteInvalido: return QStringLiteral("Importe o cantidad no válido");
    case codigo::ImporteMinimo: return QStringLiteral("El importe del ítem es menor que el mínimo");
    case codigo::ParametroInvalido: return QStringLiteral("Parámetro no válido");
    case codigo::ImpresoraApagada: return QStringLiteral("La impresora fiscal está apagada");
    case codigo::CierreRechazado: return QStringLiteral("La impresora rechazó el cierre del comprobante");
    case codigo::ComandoDesconocido: return QStringLiteral("Comando desconocido");
    case codigo::MemoriaFiscal: return QStringLiteral("Error al grabar la memoria fiscal");
    case codigo::NoPermitido: return QStringLiteral("La impresora no emite ese tipo de comprobante");
    case codigo::SinItems: return QStringLiteral("El comprobante no tiene ítems");
    case codigo::PagoInsuficiente: return QStringLiteral("Los pagos no cubren el total del comprobante");
    case codigo::YaConectado: return QStringLiteral("La impresora fiscal ya está conectada");
    default: return QStringLiteral("Error desconocido");
    }
}

// ---- the device's state -----------------------------------------------------

SimulatedDevice::Impl::Impl(QString f, std::shared_ptr<platform::Clock> c)
    : folder(std::move(f)), clock(std::move(c))
{
    // A file that is absent, cannot be opened or does not hold a JSON object adds nothing to mem,
    // and the loop below then supplies every key: the device starts as a new one.
    QFile file(QDir(folder).filePath(kArchivo));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isObject())
            mem = doc.object();
    }
    // Loaded values win over fresh ones, so the numbering, the open document and the day's state
    // carry on across a restart of the program.
    const QJsonObject fresh = nuevaMemoria(dateText());
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
        if (!mem.contains(it.key()))
            mem.insert(it.key(), it.value());
}

// The ISO form lets begin detect a change of day by comparing texts. The given clock rules when
// there is one, so a rehearsal can choose the date.
QString SimulatedDevice::Impl::dateText() const
{
    return (clock ? clock->today() : QDate::currentDate()).toString(Qt::ISODate);
}

// QSaveFile writes beside the target and replaces it on commit, so an interrupted save leaves the
// previous memory whole. Errors of the write itself need no check here, since commit reports them
// too.
bool SimulatedDevice::Impl::save()
{
    QDir().mkpath(folder);
    QSaveFile file(QDir(folder).filePath(kArchivo));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(mem).toJson(QJsonDocument::Indented));
    return file.commit();
}

// The printer word is the same in each of these states; the fiscal word carries the difference.
// With the printer off, begin empties both instead.
void SimulatedDevice::Impl::setStatusWords(const QString& fiscal)
{
    printerStatus = QStringLiteral("0000");
    fiscalStatus = fiscal;
}

// First half of each journaled call: renews the answers, then checks in this order the power, the
// day and any arranged refusal. A code other than Ok makes the caller skip the operation, but
// finish must still follow so that the attempt is journaled and the changes made here are saved.
std::int32_t SimulatedDevice::Impl::begin(const QString& function)
{
    // All 17 fields are renewed so that no answer of the previous call can be read as one of this
    // call. The operations index this list directly and rely on its length.
    answers = QStringList(17, QString());
    // Leaves before the day and the refusals are looked at: calls made with the printer off do not
    // use up an arranged refusal.
    if (off) {
        printerStatus.clear();
        fiscalStatus.clear();
        return codigo::ImpresoraApagada;
    }
    // A new day with documents since the last Z: openings wait for the Z.
    const QString today = dateText();
    // The date moves on even when there are no documents, so this runs once for each change of
    // date. The pending flag is stored, not worked out again: once raised it stays, through
    // restarts too, until a Z in closing lowers it.
    if (mem.value(k("fecha")).toString() != today) {
        QJsonObject dia = mem.value(k("estadoDia")).toObject();
        if (!mem.value(k("documentos")).toArray().isEmpty())
            dia[k("cierreZPendiente")] = true;
        mem[k("estadoDia")] = dia;
        mem[k("fecha")] = today;
    }
    const bool zPendiente = mem.value(k("estadoDia")).toObject().value(k("cierreZPendiente")).toBool();
    setStatusWords(zPendiente ? estado::CierreZPendiente : estado::Normal);
    // skip lets the calls before the chosen one through, then count refuses the following ones.
    // refuseNext with count 2 and occurrence 3 stores skip 2: calls one and two pass, three and
    // four are refused, and the entry goes. The code is copied out first because erase ends the
    // use of the iterator.
    auto it = refusals.find(function);
    if (it != refusals.end() && it->skip > 0) {
        --it->skip;
    } else if (it != refusals.end() && it->count > 0) {
        const std::int32_t code = it->code;
        if (--it->count == 0)
            refusals.erase(it);
        answers[0] = textoCodigo(code);
        return code;
    }
    return codigo::Ok;
}

// Second half of each journaled call: adds function, arguments and result to the journal and
// writes the whole memory, so the call's changes and its entry reach the disk together. Refused
// calls are recorded as well.
std::int32_t SimulatedDevice::Impl::finish(const QString& function, const QStringList& args, std::int32_t code)
{
    QJsonArray diario = mem.value(k("diario")).toArray();
    QJsonObject entry{{k("f"), function}, {k("a"), QJsonArray::fromStringList(args)}, {k("r"), code}};
    diario.append(entry);
    while (diario.size() > kDiarioMaximo)
        diario.removeFirst();
    mem[k("diario")] = diario;
    // A call that succeeded but could not be stored is reported as a failure. A call that had
    // already failed keeps its own code, which tells the caller more.
    if (!save() && code == codigo::Ok)
        return codigo::MemoriaFiscal;
    return code;
}

bool SimulatedDevice::Impl::hasOpen() const
{
    return !openKind().isEmpty();
}

// Says which counter numbers a document. Tickets share BC with the invoices, ticket-invoices and
// debit notes whose letter is not A: after ticket 7, a TKFC with letter B is number 8. Credit
// notes have a counter for A and one for other letters, and RM has one whatever the letter.
QString SimulatedDevice::Impl::counterOf(const QString& kind, const QString& letter) const
{
    const bool a = letter.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    if (kind == QLatin1String("TK"))
        return k("BC");
    if (kind == QLatin1String("NC"))
        return a ? k("NCA") : k("NC");
    if (kind == QLatin1String("RM"))
        return k("RM");
    if (kind == QLatin1String("TKFC") || kind == QLatin1String("FC") || kind == QLatin1String("ND"))
        return a ? k("A") : k("BC");
    return {};
}

// A counter that is not in the memory reads as 0, the same as one that has issued nothing.
std::int64_t SimulatedDevice::Impl::lastNumber(const QString& counter) const
{
    return mem.value(k("contadores")).toObject().value(counter).toInteger();
}

// For a seller with "I", buyer code 1 gives A and any other code gives B, including the 0 used
// when no customer was loaded. The library needs this because its opening call carries no letter;
// the control brings its own.
QString SimulatedDevice::Impl::letterForBuyer(int buyerVatCode) const
{
    if (mem.value(k("condicionEmisor")).toString().compare(QLatin1String("I"), Qt::CaseInsensitive) != 0)
        return k("C");
    return buyerVatCode == 1 ? k("A") : k("B");
}

// The rate for discounts that carry none of their own, in hundredths of a percent. Before the
// first item it is 2100, so a discount can still be entered.
int SimulatedDevice::Impl::lastItemRate() const
{
    const QJsonArray items = openDoc().value(k("items")).toArray();
    return items.isEmpty() ? 2100 : items.last().toObject().value(k("tasaBp")).toInt();
}

// Starts a document of the given kind. The checks come before any change, so a refused opening
// keeps the pending customer, associated document and price mode for the next attempt. A
// successful one uses them all up.
std::int32_t SimulatedDevice::Impl::open(const QString& kind, const QString& letter, bool pricesIncludeVat)
{
    if (hasOpen()) {
        setStatusWords(estado::ComprobanteAbierto);
        return codigo::ComprobanteAbierto;
    }
    // Non-fiscal text (NF) may be printed while a Z is pending and needs no permission below,
    // since it takes no number and does not enter the day's documents.
    if (kind != QLatin1String("NF")
        && mem.value(k("estadoDia")).toObject().value(k("cierreZPendiente")).toBool()) {
        setStatusWords(estado::CierreZPendiente);
        return codigo::CierreZPendiente;
    }
    // A credit note is allowed by either the invoice or the ticket-invoice permission. The kinds
    // without a branch of their own (FC, ND, RM) need the invoice permission.
    const QJsonObject permite = mem.value(k("permite")).toObject();
    bool allowed = true;
    if (kind == QLatin1String("TK"))
        allowed = permite.value(k("tique")).toBool();
    else if (kind == QLatin1String("TKFC"))
        allowed = permite.value(k("tiqueFactura")).toBool();
    else if (kind == QLatin1String("NC"))
        allowed = permite.value(k("factura")).toBool() || permite.value(k("tiqueFactura")).toBool();
    else if (kind != QLatin1String("NF"))
        allowed = permite.value(k("factura")).toBool();
    if (!allowed)
        return codigo::NoPermitido;
    // The mode set beforehand replaces the caller's default: after ConfigurarPreciosConIva(true),
    // an AbrirComprobante(2) that passes false opens with VAT included. It serves one opening. A
    // non-fiscal document ignores it but also clears it.
    if (nextPricesIncludeVat && kind != QLatin1String("NF"))
        pricesIncludeVat = *nextPricesIncludeVat;
    nextPricesIncludeVat.reset();
    QJsonObject doc{{k("tipo"), kind},
                    {k("letra"), letter},
                    {k("preciosConIva"), pricesIncludeVat},
                    {k("fecha"), dateText()},
                    {k("items"), QJsonArray()},
                    {k("descuentos"), QJsonArray()},
                    {k("tributos"), QJsonArray()},
                    {k("pagos"), QJsonArray()},
                    {k("textos"), QJsonArray()},
                    {k("ivaPorTasa"), QJsonObject()},
                    {k("total"), k("0.00")},
                    {k("iva"), k("0.00")},
                    {k("neto"), k("0.00")}};
    if (!pendingCustomer.isEmpty())
        doc[k("cliente")] = pendingCustomer;
    if (!pendingAssociated.isEmpty())
        doc[k("asociado")] = pendingAssociated;
    // Cleared once copied, or the next document would carry this buyer and this associated
    // document.
    pendingCustomer = {};
    pendingAssociated.clear();
    mem[k("abierto")] = doc;
    return codigo::Ok;
}

namespace {

// Reads a stored amount back into cents. parseDecimal takes no sign, so it is removed and applied
// again: "-12.50" gives 125000 / 100, then -1250. A missing value reads as empty text and gives 0.
// The result is dereferenced unchecked, so the value must be absent or a text such as monto::cents
// writes.
std::int64_t centsOf(const QJsonValue& v)
{
    return *monto::parseDecimal(v.toString().remove(QLatin1Char('-')), true) / 100
           * (v.toString().startsWith(QLatin1Char('-')) ? -1 : 1);
}

// The document's totals from what it holds: the VAT of each rate worked once
// on the rate's whole amount (with VAT, or net on a document of net prices),
// as the device prints it per rate; the internal taxes and other taxes beside.
void recalcula(QJsonObject& doc)
{
    // How the document's prices were given decides how its bases are read below, so the flag must
    // not change once lines are in; both front ends refuse to set the price mode while a document
    // is open.
    const bool conIva = doc.value(k("preciosConIva")).toBool();
    const QJsonObject bases = doc.value(k("basePorTasa")).toObject();
    QJsonObject porTasa;
    std::int64_t iva = 0, gravado = 0;
    for (auto it = bases.begin(); it != bases.end(); ++it) {
        const int rateBp = it.key().toInt();
        const std::int64_t base = centsOf(it.value());
        // With VAT included, a base of 121.00 at 21% gives 12100 x 2100 / 12100 = 21.00; net, a
        // base of 100.00 gives 10000 x 2100 / 10000 = 21.00. Three items of 0.10 with VAT show
        // 0.02 each, but their base of 0.30 gives 0.05, so the items' own VAT need not add up to
        // the document's.
        const std::int64_t vat = monto::divHalfEven(static_cast<__int128>(base) * rateBp,
                                                    conIva ? 10000 + rateBp : 10000);
        porTasa[tasaTexto(rateBp)] = monto::cents(vat);
        iva += vat;
        gravado += conIva ? base : base + vat;
    }
    const std::int64_t internos = centsOf(doc.value(k("internos")));
    const std::int64_t otros = centsOf(doc.value(k("otros")));
    doc[k("ivaPorTasa")] = porTasa;
    doc[k("iva")] = monto::cents(iva);
    doc[k("total")] = monto::cents(gravado + internos + otros);
    // The net holds the internal taxes but not the other taxes. With 121.00 including VAT, 5.00
    // internal and 3.00 other, the total is 129.00, the VAT 21.00 and the net 105.00, so the total
    // is net plus VAT plus other taxes.
    doc[k("neto")] = monto::cents(gravado - iva + internos);
}

// Adds a line to the document (signed cents): its amount at its rate as it was
// given (with VAT or net, by the document), and its internal taxes.
void acumula(QJsonObject& doc, std::int64_t base, std::int64_t internal, int rateBp)
{
    // Bases are keyed by the rate in hundredths of a percent as text ("2100"), which recalcula
    // turns back into a number. Keeping one running base for each rate is what lets the VAT be
    // worked once on the whole.
    QJsonObject bases = doc.value(k("basePorTasa")).toObject();
    const QString key = QString::number(rateBp);
    bases[key] = monto::cents(centsOf(bases.value(key)) + base);
    doc[k("basePorTasa")] = bases;
    doc[k("internos")] = monto::cents(centsOf(doc.value(k("internos"))) + internal);
    recalcula(doc);
}

// The VAT and the total of an amount at a rate, by whether the amount includes it.
std::pair<std::int64_t, std::int64_t> ivaYTotal(std::int64_t amount, int rateBp, bool includesVat)
{
    // These figures serve the record of a single line. The document's VAT comes from recalcula and
    // is not the sum of these. An amount of 100.00 at 10.5% net gives 10.50 and 110.50.
    if (includesVat) {
        const std::int64_t vat = monto::divHalfEven(static_cast<__int128>(amount) * rateBp, 10000 + rateBp);
        return {vat, amount};
    }
    const std::int64_t vat = monto::divHalfEven(static_cast<__int128>(amount) * rateBp, 10000);
    return {vat, amount + vat};
}

} // namespace

// Adds a sale or return line to the open document. quantity4, price4 and internalTax4 are in
// ten-thousandths, rateBp in hundredths of a percent, and all come without a sign: isReturn makes
// the line negative. The document is edited as a copy and put back at the end, so a refusal leaves
// it as it was.
std::int32_t SimulatedDevice::Impl::addItem(const QString& description, std::int64_t quantity4,
                                            std::int64_t price4, int rateBp, bool isReturn,
                                            const QStringList& extra, const QString& code,
                                            std::int64_t internalTax4)
{
    if (!hasOpen() || openKind() == QLatin1String("NF"))
        return codigo::SinComprobanteAbierto;
    // quantity x price in hundred-millionths, rounded once to the cent.
    const __int128 exact = static_cast<__int128>(quantity4) * price4;
    // 1000000 hundred-millionths are one cent. 0.001 x 9.99 gives 10 x 99900 = 999000 and is
    // refused, while a quantity or price of zero passes as a line of 0.00.
    if (exact > 0 && exact < 1000000)
        return codigo::ImporteMinimo;
    // 1.5 x 10.33 is 15000 x 103300 = 1549500000, or 1549.5 cents. The tie goes to the even 1550,
    // so the line is 15.50.
    const std::int64_t amount = monto::divHalfEven(exact, 1000000);
    QJsonObject doc = openDoc();
    // The internal taxes given with the item (per unit) go beside its price,
    // quantity x taxes rounded once to the cent, and bear no VAT: the price
    // alone is the VAT base.
    const std::int64_t internal =
        internalTax4 > 0 ? monto::divHalfEven(static_cast<__int128>(quantity4) * internalTax4, 1000000) : 0;
    auto [vat, gravado] = ivaYTotal(amount, rateBp, doc.value(k("preciosConIva")).toBool());
    const std::int64_t total = gravado + internal;
    const int sign = isReturn ? -1 : 1;
    QJsonArray items = doc.value(k("items")).toArray();
    // The quantity and price texts are for the record; the amount above was worked from whole
    // numbers and does not depend on their decimals. The rate is kept twice: tasa to read, and
    // tasaBp for lastItemRate.
    QJsonObject item{{k("descripcion"), description},
                     {k("cantidad"), QString::number(quantity4 / 10000.0, 'f', 3)},
                     {k("precio"), QString::number(price4 / 10000.0, 'f', 4)},
                     {k("tasa"), tasaTexto(rateBp)},
                     {k("tasaBp"), rateBp},
                     {k("devolucion"), isReturn},
                     {k("importe"), monto::cents(sign * total)},
                     {k("iva"), monto::cents(sign * vat)},
                     {k("codigo"), code}};
    if (!extra.isEmpty())
        item[k("textos")] = QJsonArray::fromStringList(extra);
    items.append(item);
    doc[k("items")] = items;
    // The amount goes in as it was given, not as the line's total: on a document of net prices
    // recalcula adds the VAT itself, and passing the total would charge it twice.
    acumula(doc, sign * amount, sign * internal, rateBp);
    mem[k("abierto")] = doc;
    return codigo::Ok;
}

// amountCents is positive and is listed so; the subtraction happens in the base of its rate, which
// lowers the VAT as well. Taking 12.10 off 121.00 with VAT at 21% leaves a base of 108.90 and a
// VAT of 18.90.
std::int32_t SimulatedDevice::Impl::addDiscount(const QString& description, std::int64_t amountCents, int rateBp)
{
    if (!hasOpen() || openKind() == QLatin1String("NF"))
        return codigo::SinComprobanteAbierto;
    QJsonObject doc = openDoc();
    auto [vat, total] = ivaYTotal(amountCents, rateBp, doc.value(k("preciosConIva")).toBool());
    QJsonArray list = doc.value(k("descuentos")).toArray();
    list.append(QJsonObject{{k("descripcion"), description}, {k("importe"), monto::cents(total)},
                            {k("iva"), monto::cents(vat)}, {k("tasa"), tasaTexto(rateBp)}});
    doc[k("descuentos")] = list;
    acumula(doc, -amountCents, 0, rateBp);
    mem[k("abierto")] = doc;
    return codigo::Ok;
}

// Payments do not touch the totals. A reversal is stored as a negative payment, so the plain sum
// that close makes takes it off again.
std::int32_t SimulatedDevice::Impl::addPayment(const QString& description, int formCode,
                                               std::int64_t amountCents, bool reversal)
{
    if (!hasOpen() || openKind() == QLatin1String("NF"))
        return codigo::SinComprobanteAbierto;
    QJsonObject doc = openDoc();
    QJsonArray list = doc.value(k("pagos")).toArray();
    list.append(QJsonObject{{k("descripcion"), description}, {k("forma"), formCode},
                            {k("importe"), monto::cents(reversal ? -amountCents : amountCents)}});
    doc[k("pagos")] = list;
    mem[k("abierto")] = doc;
    return codigo::Ok;
}

// These taxes stay out of the rate bases and bear no VAT. They are added up in "otros", which
// recalcula puts into the total but not into the net.
std::int32_t SimulatedDevice::Impl::addOtherTax(const QString& code, const QString& description,
                                                std::int64_t amountCents)
{
    if (!hasOpen() || openKind() == QLatin1String("NF"))
        return codigo::SinComprobanteAbierto;
    QJsonObject doc = openDoc();
    QJsonArray list = doc.value(k("tributos")).toArray();
    list.append(QJsonObject{{k("codigo"), code}, {k("descripcion"), description},
                            {k("importe"), monto::cents(amountCents)}});
    doc[k("tributos")] = list;
    doc[k("otros")] = monto::cents(centsOf(doc.value(k("otros"))) + amountCents);
    recalcula(doc);
    mem[k("abierto")] = doc;
    return codigo::Ok;
}

// Unlike the other additions this accepts a non-fiscal document too; nonFiscalLine depends on
// that.
std::int32_t SimulatedDevice::Impl::addText(const QString& text)
{
    if (!hasOpen())
        return codigo::SinComprobanteAbierto;
    QJsonObject doc = openDoc();
    QJsonArray list = doc.value(k("textos")).toArray();
    list.append(text);
    doc[k("textos")] = list;
    mem[k("abierto")] = doc;
    return codigo::Ok;
}

// The total plus the difference set by setSubtotalDifference, so that a rehearsal can make the
// printer disagree with the terminal. close uses the same sum, so the closed total matches the
// subtotal answered here.
std::int64_t SimulatedDevice::Impl::subtotalCents() const
{
    return centsOf(openDoc().value(k("total"))) + subtotalDifference;
}

// Closes the open document if its kind is among the expected ones; an empty list accepts any kind.
// Each refusal leaves the document open, so the caller can correct it and close again, or cancel.
std::int32_t SimulatedDevice::Impl::close(const QStringList& expectedKinds)
{
    if (!hasOpen() || (!expectedKinds.isEmpty() && !expectedKinds.contains(openKind())))
        return codigo::SinComprobanteAbierto;
    // A refusal arranged by refuseNextClose serves one close of any kind, then is gone. The status
    // word set here also tells the control's call to leave the message alone, even when it is
    // empty.
    if (closeRefusal) {
        answers[0] = *closeRefusal;
        closeRefusal.reset();
        setStatusWords(estado::CierreRechazado);
        return codigo::CierreRechazado;
    }
    QJsonObject doc = openDoc();
    const QString kind = doc.value(k("tipo")).toString();
    // Non-fiscal text ends here: it takes no number and leaves no entry among the day's documents.
    if (kind == QLatin1String("NF")) {
        mem[k("abierto")] = QJsonObject{{k("tipo"), QString()}};
        return codigo::Ok;
    }
    if (doc.value(k("items")).toArray().isEmpty())
        return codigo::SinItems;
    // What the device computed is what it closes with.
    if (subtotalDifference != 0) {
        // The difference moves total and net, and the VAT stays. It is applied to the local copy:
        // if the payments below do not suffice, the copy is dropped, and a second attempt does not
        // add the difference twice.
        doc[k("total")] = monto::cents(subtotalCents());
        doc[k("neto")] = monto::cents(centsOf(doc.value(k("neto"))) + subtotalDifference);
    }
    // A sale whose payments were given closes only once they cover its total;
    // a credit note's payments only tell, and a document with none is paid on
    // account or in cash by the device's default.
    const QJsonArray pagos = doc.value(k("pagos")).toArray();
    if (kind != QLatin1String("NC") && kind != QLatin1String("RM") && !pagos.isEmpty()) {
        // Reversals are stored negative and cancel out: a total of 100.00 paid with 100.00 and
        // then reversed by 100.00 counts as 0 paid and is refused. Paying more than the total is
        // accepted.
        std::int64_t pagado = 0;
        for (const auto& p : pagos)
            pagado += centsOf(p.toObject().value(k("importe")));
        if (pagado < centsOf(doc.value(k("total")))) {
            answers[0] = textoCodigo(codigo::PagoInsuficiente);
            return codigo::PagoInsuficiente;
        }
    }
    const QString counter = counterOf(kind, doc.value(k("letra")).toString());
    QJsonObject counters = mem.value(k("contadores")).toObject();
    // The number is taken here, after every check, and not on opening. A refused or cancelled
    // document therefore leaves no gap: with BC at 41 the next close is 42, however many attempts
    // came before.
    const std::int64_t number = counters.value(counter).toInteger() + 1;
    counters[counter] = static_cast<qint64>(number);
    mem[k("contadores")] = counters;
    doc[k("numero")] = static_cast<qint64>(number);
    // The price mode matters while lines are being added; a stored document has its totals worked
    // out.
    doc.remove(k("preciosConIva"));
    QJsonArray docs = mem.value(k("documentos")).toArray();
    docs.append(doc);
    mem[k("documentos")] = docs;
    mem[k("abierto")] = QJsonObject{{k("tipo"), QString()}};
    return codigo::Ok;
}

// The document is dropped without a number. What remains is a count in the day's state, which the
// next Z sets back to 0.
std::int32_t SimulatedDevice::Impl::cancel()
{
    if (!hasOpen())
        return codigo::SinComprobanteAbierto;
    QJsonObject dia = mem.value(k("estadoDia")).toObject();
    dia[k("cancelados")] = dia.value(k("cancelados")).toInt() + 1;
    mem[k("estadoDia")] = dia;
    mem[k("abierto")] = QJsonObject{{k("tipo"), QString()}};
    return codigo::Ok;
}

// Adds up the day's documents and answers the sums. An X changes nothing in the day and can be
// repeated; a Z also numbers and stores the report and starts the day anew. Neither is possible
// with a document open.
std::int32_t SimulatedDevice::Impl::closing(const QString& kind)
{
    const QString kk = kind.trimmed().toUpper();
    if (kk != QLatin1String("X") && kk != QLatin1String("Z"))
        return codigo::ParametroInvalido;
    if (hasOpen()) {
        setStatusWords(estado::ComprobanteAbierto);
        return codigo::ComprobanteAbierto;
    }
    const QJsonArray docs = mem.value(k("documentos")).toArray();
    std::int64_t total = 0, vat = 0;
    for (const auto& d : docs) {
        const QJsonObject o = d.toObject();
        // Credit notes are stored with positive totals, so they are subtracted here: an invoice of
        // 121.00 and a credit note of 21.00 give 100.00.
        const int sign = o.value(k("tipo")).toString() == QLatin1String("NC") ? -1 : 1;
        total += sign * centsOf(o.value(k("total")));
        vat += sign * centsOf(o.value(k("iva")));
    }
    QJsonObject dia = mem.value(k("estadoDia")).toObject();
    QJsonObject report{{k("tipo"), kk}, {k("fecha"), dateText()}, {k("documentos"), docs.size()},
                       {k("total"), monto::cents(total)}, {k("iva"), monto::cents(vat)}};
    // The document counters are left alone, so numbering runs on across days. The list of
    // documents must be emptied, or the next change of date would raise the pending flag again for
    // documents this Z has covered.
    if (kk == QLatin1String("Z")) {
        const int number = dia.value(k("ultimoZ")).toInt() + 1;
        report[k("numero")] = number;
        dia[k("ultimoZ")] = number;
        dia[k("cierreZPendiente")] = false;
        dia[k("cancelados")] = 0;
        mem[k("estadoDia")] = dia;
        QJsonArray zs = mem.value(k("cierresZ")).toArray();
        zs.append(report);
        mem[k("cierresZ")] = zs;
        mem[k("documentos")] = QJsonArray();
        // begin set the status word before the flag was lowered, so it may still say that a Z is
        // pending.
        setStatusWords(estado::Normal);
    }
    // An X report has no number, so its first field answers "0". The sums lose a negative sign in
    // monto::fixed, while the stored Z report keeps it.
    answers[0] = QString::number(report.value(k("numero")).toInt());
    answers[1] = QString::number(docs.size());
    answers[2] = monto::fixed(total, 12);
    answers[3] = monto::fixed(vat, 12);
    return codigo::Ok;
}

// The first line opens the non-fiscal document by itself and later lines join it, so callers need
// no opening call, just a close at the end. With a fiscal document open the line is refused, not
// mixed in.
std::int32_t SimulatedDevice::Impl::nonFiscalLine(const QString& text)
{
    if (!hasOpen()) {
        const std::int32_t c = open(k("NF"), QString(), true);
        if (c != codigo::Ok)
            return c;
    } else if (openKind() != QLatin1String("NF")) {
        setStatusWords(estado::ComprobanteAbierto);
        return codigo::ComprobanteAbierto;
    }
    return addText(text);
}

std::int32_t SimulatedDevice::Impl::drawer()
{
    QJsonObject dia = mem.value(k("estadoDia")).toObject();
    dia[k("cajon")] = dia.value(k("cajon")).toInt() + 1;
    mem[k("estadoDia")] = dia;
    return codigo::Ok;
}

// ---- the library, in-process -----------------------------------------------

namespace {

using textos::fillBuffer;
using textos::num;

// Holds a reference to the device's state and not a copy, so it must not be used after its
// SimulatedDevice is gone. The connection flag lives in that state too: libraries of the same
// device are connected and disconnected together.
class LibraryInProcess final : public IFiscalLibrary {
public:
    explicit LibraryInProcess(SimulatedDevice::Impl& d) : d_(d) {}

    std::int32_t Conectar() override
    {
        // The last argument lifts the demand for a connection, without which the first Conectar
        // would be answered NoConectado. Connecting twice is an error, while Desconectar succeeds
        // at any time.
        return call(k("Conectar"), {}, [&] {
            if (d_.libraryConnected)
                return codigo::YaConectado;
            d_.libraryConnected = true;
            return codigo::Ok;
        }, false);
    }
    std::int32_t Desconectar() override
    {
        return call(k("Desconectar"), {}, [&] { d_.libraryConnected = false; return codigo::Ok; }, false);
    }
    std::int32_t Cancelar() override { return call(k("Cancelar"), {}, [&] { return d_.cancel(); }); }
    std::int32_t CerrarComprobante() override
    {
        return call(k("CerrarComprobante"), {}, [&] { return d_.close({}); });
    }
    // Takes "USB" in any case or a whole number from 0 up. It does not pass through call, so it is
    // not journaled and works before Conectar.
    std::int32_t ConfigurarPuerto(const QString& puerto) override
    {
        // Chooses the port of the link; the device itself takes no part in it.
        const QString p = puerto.trimmed();
        bool ok = false;
        const int n = p.toInt(&ok);
        return (p.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 || (ok && n >= 0))
                   ? codigo::Ok : codigo::ParametroInvalido;
    }
    std::int32_t AbrirComprobante(std::int32_t tipo) override
    {
        return call(k("AbrirComprobante"), {num(tipo)}, [&] {
            // The letter depends on the customer, so CargarDatosCliente has to come before the
            // opening. Without it the buyer code is 0, which gives B for a seller with "I".
            const int buyer = d_.pendingCustomer.value(k("responsabilidadIva")).toInt(0);
            switch (tipo) {
            case 1: return d_.open(k("TK"), QString(), true);
            // Tickets take prices with VAT and the other kinds net prices, unless
            // ConfigurarPreciosConIva chose otherwise for this opening.
            case 2: return d_.open(k("TKFC"), d_.letterForBuyer(buyer), false);
            case 3: return d_.open(k("NC"), d_.letterForBuyer(buyer), false);
            case 4: return d_.open(k("ND"), d_.letterForBuyer(buyer), false);
            case 21: return d_.open(k("FC"), d_.letterForBuyer(buyer), false);
            case 22: return d_.open(k("RM"), d_.letterForBuyer(buyer), false);
            default: return codigo::ParametroInvalido;
            }
        });
    }
    std::int32_t ImprimirItem(std::int32_t operacion, const QString& descripcion, const QString& cantidad,
                              const QString& precio, std::int32_t codigoIva, bool conImpuestosInternos,
                              const QString& impuestosInternos, std::int32_t cantidadUnidades,
                              const QString& codigoArticulo, const QString& codigoAdicional,
                              std::int32_t codigoUnidad) override
    {
        const QStringList args{num(operacion), descripcion, cantidad, precio, num(codigoIva),
                               conImpuestosInternos ? k("1") : k("0"), impuestosInternos,
                               num(cantidadUnidades), codigoArticulo, codigoAdicional, num(codigoUnidad)};
        return call(k("ImprimirItem"), args, [&] {
            // 200 adds a sale line and 204 a return; addItem receives the amounts without a sign
            // either way.
            if (operacion != 200 && operacion != 204)
                return codigo::ParametroInvalido;
            const auto q = monto::parseDecimal(cantidad);
            const auto p = monto::parseDecimal(precio);
            // The internal taxes must be readable even when the item says it carries none, though
            // they may be empty.
            if (!q || !p || !monto::parseDecimal(impuestosInternos, true))
                return codigo::ImporteInvalido;
            int rate = 0;
            // Turns the VAT code into hundredths of a percent. A code not listed is refused before
            // the document is touched.
            switch (codigoIva) {
            case 6: rate = 2700; break;
            case 5: rate = 2100; break;
            case 4: rate = 1050; break;
            case 1: case 0: rate = 0; break;
            default: return codigo::ParametroInvalido;
            }
            // The internal taxes a unit, when the item says it carries them:
            // beside its price, outside the VAT base.
            const std::int64_t internos =
                conImpuestosInternos ? monto::parseDecimal(impuestosInternos, true).value_or(0) : 0;
            QStringList extra = d_.openDoc().value(k("textosPendientes")).toVariant().toStringList();
            const std::int32_t c =
                d_.addItem(descripcion, *q, *p, rate, operacion == 204, extra, codigoArticulo, internos);
            if (c == codigo::Ok) {
                // Read anew because addItem has stored a changed document; writing back a copy
                // taken earlier would lose the item. The pending lines are removed only after the
                // item is accepted, so a refused one finds them still waiting when it is sent
                // again.
                QJsonObject doc = d_.openDoc();
                doc.remove(k("textosPendientes"));
                d_.mem[k("abierto")] = doc;
            }
            return c;
        });
    }
    std::int32_t CargarDatosCliente(const QString& nombre1, const QString& nombre2, const QString& domicilio1,
                                    const QString& domicilio2, const QString& domicilio3,
                                    std::int16_t tipoDocumento, const QString& numeroDocumento,
                                    std::int16_t responsabilidadIva) override
    {
        const QStringList args{nombre1, nombre2, domicilio1, domicilio2, domicilio3, num(tipoDocumento),
                               numeroDocumento, num(responsabilidadIva)};
        // The customer waits outside any document until the next opening takes it. A second call
        // before that replaces the first, and with a document open it is refused.
        return call(k("CargarDatosCliente"), args, [&] {
            if (d_.hasOpen())
                return codigo::ComprobanteAbierto;
            d_.pendingCustomer = QJsonObject{{k("nombre"), QJsonArray{nombre1, nombre2}},
                                             {k("domicilio"), QJsonArray{domicilio1, domicilio2, domicilio3}},
                                             {k("tipoDocumento"), tipoDocumento},
                                             {k("numeroDocumento"), numeroDocumento},
                                             {k("responsabilidadIva"), responsabilidadIva}};
            return codigo::Ok;
        });
    }
    std::int32_t CargarComprobanteAsociado(const QString& comprobante) override
    {
        return call(k("CargarComprobanteAsociado"), {comprobante}, [&] {
            if (d_.hasOpen())
                return codigo::ComprobanteAbierto;
            d_.pendingAssociated = comprobante;
            return codigo::Ok;
        });
    }
    std::int32_t CargarTextoExtra(const QString& texto) override
    {
        return call(k("CargarTextoExtra"), {texto}, [&] {
            if (!d_.hasOpen())
                return codigo::SinComprobanteAbierto;
            // Extra lines print with the next item.
            QJsonObject doc = d_.openDoc();
            QJsonArray pending = doc.value(k("textosPendientes")).toArray();
            pending.append(texto);
            doc[k("textosPendientes")] = pending;
            d_.mem[k("abierto")] = doc;
            return codigo::Ok;
        });
    }
    std::int32_t CargarOtrosTributos(std::int32_t codigo, const QString& descripcion, const QString& importe,
                                     std::int32_t alicuota) override
    {
        // The code serves as text in the document, and the amount is cut to the cent: "1.239"
        // counts as 1.23. The rate goes to the journal and no further. Before "::" the name codigo
        // still means the namespace, although a parameter has the same name.
        return call(k("CargarOtrosTributos"), {num(codigo), descripcion, importe, num(alicuota)}, [&] {
            const auto a = monto::parseDecimal(importe);
            if (!a)
                return codigo::ImporteInvalido;
            return d_.addOtherTax(num(codigo), descripcion, *a / 100);
        });
    }
    std::int32_t CargarPago(std::int32_t operacion, std::int32_t codigoForma, std::int32_t cuotas,
                            const QString& importe, const QString& descripcionCupones, const QString& descripcion,
                            const QString& descripcionExtra1, const QString& descripcionExtra2) override
    {
        const QStringList args{num(operacion), num(codigoForma), num(cuotas), importe, descripcionCupones,
                               descripcion, descripcionExtra1, descripcionExtra2};
        return call(k("CargarPago"), args, [&] {
            // 200 records a payment and 201 takes one back. The amount is rounded half to even, so
            // "10.005" is 10.00; the instalments and the extra texts are kept in the journal
            // alone.
            if (operacion != 200 && operacion != 201)
                return codigo::ParametroInvalido;
            const auto a = monto::parseDecimal(importe);
            if (!a)
                return codigo::ImporteInvalido;
            return d_.addPayment(descripcion, codigoForma, monto::divHalfEven(*a, 100), operacion == 201);
        });
    }
    std::int32_t CargarAjuste(std::int32_t operacion, const QString& descripcion, const QString& importe,
                              std::int32_t codigoIva, const QString& codigoInterno) override
    {
        return call(k("CargarAjuste"), {num(operacion), descripcion, importe, num(codigoIva), codigoInterno}, [&] {
            // Code 7 applies the rate of the last item, and code 0 a rate of zero, which leaves
            // the VAT as it was.
            if (operacion != 400 || (codigoIva != 0 && codigoIva != 7))
                return codigo::ParametroInvalido;
            const auto a = monto::parseDecimal(importe);
            if (!a)
                return codigo::ImporteInvalido;
            return d_.addDiscount(descripcion, monto::divHalfEven(*a, 100), codigoIva == 7 ? d_.lastItemRate() : 0);
        });
    }
    std::int32_t EnviarComando(const QString& comando) override
    {
        return call(k("EnviarComando"), {comando}, [&] {
            // Fields are separated by "|". The length is checked before the fields are indexed:
            // [2] is the description, [3] the amount with two implied decimals, [4] the rate in
            // hundredths of a percent, and a "0" in [6] sets that rate aside. Amount "1000" with
            // rate "2100" is a discount of 10.00 at 21%.
            const QStringList f = comando.split(QLatin1Char('|'));
            if (f.value(0) == QLatin1String("0707"))
                return d_.drawer();
            if (f.value(0) == QLatin1String("0A04") || f.value(0) == QLatin1String("0D04")
                || f.value(0) == QLatin1String("0B04")) {
                if (f.size() != 7)
                    return codigo::ParametroInvalido;
                const auto a = monto::parseFixed(f[3], 2);
                bool ok = false;
                const int rate = f[4].trimmed().toInt(&ok);
                if (!a || !ok || rate < 0)
                    return codigo::ImporteInvalido;
                return d_.addDiscount(f[2], *a / 100, f[6] == QLatin1String("0") ? 0 : rate);
            }
            return codigo::ComandoDesconocido;
        });
    }
    std::int32_t ConsultarSubTotalNetoComprobanteActual(QString& respuesta, std::int32_t size) override
    {
        QString answer;
        const std::int32_t c = call(k("ConsultarSubTotalNetoComprobanteActual"), {num(size)}, [&] {
            if (!d_.hasOpen())
                return codigo::SinComprobanteAbierto;
            // Despite the method's name this is the document's whole total, with VAT and other
            // taxes, plus any arranged difference, as in "121.00".
            answer = monto::cents(d_.subtotalCents());
            return codigo::Ok;
        });
        // Runs after a failure too, with empty text, so the caller's buffer is not left with an
        // earlier answer taken for this one.
        fillBuffer(respuesta, answer, size);
        return c;
    }
    std::int32_t ConsultarNumeroComprobanteUltimo(const QString& codigoDoc, QString& respuesta,
                                                  std::int32_t size) override
    {
        QString answer;
        const std::int32_t c = call(k("ConsultarNumeroComprobanteUltimo"), {codigoDoc, num(size)}, [&] {
            // Several document codes lead to one counter, matching the sharing in counterOf. The
            // number answered is the last one issued, zero-filled to eight digits: 42 gives
            // "00000042", and an unused counter gives zeros.
            static const QHash<QString, QString> counters{
                {k("081"), k("A")},   {k("082"), k("BC")},  {k("083"), k("BC")},
                {k("112"), k("NCA")}, {k("113"), k("NC")},  {k("114"), k("NC")},
                {k("115"), k("A")},   {k("116"), k("BC")},  {k("117"), k("BC")}};
            const auto it = counters.find(codigoDoc.trimmed());
            if (it == counters.end())
                return codigo::ParametroInvalido;
            answer = QStringLiteral("%1").arg(d_.lastNumber(*it), 8, 10, QLatin1Char('0'));
            return codigo::Ok;
        });
        fillBuffer(respuesta, answer, size);
        return c;
    }
    std::int32_t ConsultarNumeroPuntoDeVenta(QString& respuesta, std::int32_t size) override
    {
        QString answer;
        const std::int32_t c = call(k("ConsultarNumeroPuntoDeVenta"), {num(size)}, [&] {
            answer = QStringLiteral("%1").arg(d_.mem.value(k("puntoDeVenta")).toInt(), 4, 10, QLatin1Char('0'));
            return codigo::Ok;
        });
        fillBuffer(respuesta, answer, size);
        return c;
    }
    // Goes around call, so it needs no connection, leaves no journal entry and does not clear the
    // answers or use up a refusal arranged for another function.
    std::int32_t ConsultarDescripcionDeError(std::int32_t codigoError, QString& respuesta,
                                             std::int32_t size) override
    {
        // Answered even with the printer off: the text table is the library's own.
        fillBuffer(respuesta, textoCodigo(codigoError), size);
        return codigo::Ok;
    }
    // Does the same as Cancelar but is journaled, and can be refused, under its own name.
    std::int32_t CancelarComprobanteFactura() override
    {
        return call(k("CancelarComprobanteFactura"), {}, [&] { return d_.cancel(); });
    }
    std::int32_t ConsultarFecha(QString& respuesta, std::int32_t size) override
    {
        QString answer;
        const std::int32_t c = call(k("ConsultarFecha"), {num(size)}, [&] {
            // The same "yymmdd" the control answers: the date request reads either back end alike.
            answer = QDate::fromString(d_.dateText(), Qt::ISODate).toString(QStringLiteral("yyMMdd"));
            return codigo::Ok;
        });
        fillBuffer(respuesta, answer, size);
        return c;
    }
    std::int32_t ConsultarEstadoFiscal(QString& respuesta, std::int32_t size) override
    {
        QString answer;
        // The call frame has just set the word from the day's state.
        const std::int32_t c = call(k("ConsultarEstadoFiscal"), {num(size)}, [&] {
            answer = d_.fiscalStatus;
            return codigo::Ok;
        });
        fillBuffer(respuesta, answer, size);
        return c;
    }
    std::int32_t CierreDiario(const QString& tipo) override
    {
        return call(k("CierreDiario"), {tipo}, [&] { return d_.closing(tipo); });
    }
    std::int32_t ConfigurarPreciosConIva(bool conIva) override
    {
        return call(k("ConfigurarPreciosConIva"), {conIva ? k("1") : k("0")}, [&] {
            // The lines of an open document were added up under its own mode, so the setting is
            // taken only for the next opening.
            if (d_.hasOpen())
                return codigo::ComprobanteAbierto;
            d_.nextPricesIncludeVat = conIva;
            return codigo::Ok;
        });
    }
    std::int32_t ImprimirTextoNoFiscal(const QString& texto) override
    {
        return call(k("ImprimirTextoNoFiscal"), {texto}, [&] { return d_.nonFiscalLine(texto); });
    }
    std::int32_t CerrarTextoNoFiscal() override
    {
        return call(k("CerrarTextoNoFiscal"), {}, [&] { return d_.close({k("NF")}); });
    }

private:
    // Frames the library's calls: begin, the connection check, the body if both allow it, and
    // finish in every case. Because begin comes first, an arranged refusal is spent, and its code
    // returned, even without a connection.
    template <typename F>
    std::int32_t call(const QString& function, const QStringList& args, F&& body, bool needsConnection = true)
    {
        std::int32_t c = d_.begin(function);
        if (c == codigo::Ok && needsConnection && !d_.libraryConnected)
            c = codigo::NoConectado;
        if (c == codigo::Ok)
            c = body();
        return d_.finish(function, args, c);
    }

    SimulatedDevice::Impl& d_;
};

// ---- the control, in-process ----------------------------------------------

class ControlInProcess final : public IFiscalControl {
public:
    // Works on the same state as the library, by reference, and must not outlive the device. No
    // connection is asked for, so its calls work without Conectar. Results are left in the answer
    // fields and can be read until the next call begins.
    explicit ControlInProcess(SimulatedDevice::Impl& d) : d_(d) {}

    bool Closing(const QString& kind, const QString& option) override
    {
        return call(k("Closing"), {kind, option}, [&] { return d_.closing(kind); });
    }
    bool DateTime(const QString& action, const QString& date, const QString& time) override
    {
        return call(k("DateTime"), {action, date, time}, [&] {
            // Reading the date is the one action accepted. The device's date comes from its clock
            // and cannot be set from here.
            if (action.trimmed().compare(QLatin1String("G"), Qt::CaseInsensitive) != 0)
                return codigo::ParametroInvalido;
            // The control answers its date as "yymmdd", the form the sales header rewrites.
            d_.answers[0] = QDate::fromString(d_.dateText(), Qt::ISODate).toString(QStringLiteral("yyMMdd"));
            return codigo::Ok;
        });
    }
    bool Status(const QString& letter) override
    {
        return call(k("Status"), {letter}, [&] {
            // The letter chooses which answers are filled; the others stay empty from begin.
            // Positions here count from 0 and Answer counts from 1, so a[5] is read as Answer(6).
            const QString l = letter.trimmed().toUpper();
            auto& a = d_.answers;
            if (l == QLatin1String("N"))
                return codigo::Ok;
            if (l == QLatin1String("P")) {
                const QJsonObject p = d_.mem.value(k("permite")).toObject();
                a[5] = p.value(k("tique")).toBool() ? k("S") : k("N");
                a[6] = p.value(k("tiqueFactura")).toBool() ? k("S") : k("N");
                a[7] = p.value(k("factura")).toBool() ? k("S") : k("N");
                return codigo::Ok;
            }
            if (l == QLatin1String("C")) {
                a[1] = QStringLiteral("%1").arg(d_.mem.value(k("puntoDeVenta")).toInt(), 4, 10, QLatin1Char('0'));
                a[4] = d_.mem.value(k("importeMaximo")).toString();
                return codigo::Ok;
            }
            if (l == QLatin1String("A")) {
                auto n = [&](const char* c) {
                    return QStringLiteral("%1").arg(d_.lastNumber(k(c)), 8, 10, QLatin1Char('0'));
                };
                a[2] = n("BC");
                a[4] = n("A");
                a[8] = n("NCA");
                a[9] = n("NC");
                a[10] = n("RM");
                return codigo::Ok;
            }
            if (l == QLatin1String("D")) {
                // With no document open, kind and letter are empty and the total is twelve zeros,
                // so a terminal can use this to find out whether something was left open. The
                // total is given without its sign.
                const QJsonObject doc = d_.openDoc();
                a[0] = doc.value(k("tipo")).toString();
                a[1] = doc.value(k("letra")).toString();
                a[2] = monto::fixed(monto::parseDecimal(doc.value(k("total")).toString().remove(QLatin1Char('-')), true)
                                        .value_or(0) / 100, 12);
                return codigo::Ok;
            }
            return codigo::ParametroInvalido;
        });
    }
    bool Drawer(const QString& number) override
    {
        return call(k("Drawer"), {number}, [&] { return d_.drawer(); });
    }
    bool NonFiscalLine(const QString& text) override
    {
        return call(k("NonFiscalLine"), {text}, [&] { return d_.nonFiscalLine(text); });
    }
    bool CloseNonFiscal() override
    {
        return call(k("CloseNonFiscal"), {}, [&] { return d_.close({k("NF")}); });
    }
    bool OpenTicket(const QString& text) override
    {
        return call(k("OpenTicket"), {text}, [&] { return d_.open(k("TK"), QString(), true); });
    }
    bool TicketItem(const QStringList& texts) override
    {
        return call(k("TicketItem"), texts, [&] {
            // An invoice must not take lines in the ticket's format: the internal taxes sit in a
            // different field, which is what the last argument of item selects.
            if (d_.openKind() != QLatin1String("TK"))
                return codigo::SinComprobanteAbierto;
            return item(texts, {}, true);
        });
    }
    bool TicketSubtotal(const QString& option, const QString& text) override
    {
        return call(k("TicketSubtotal"), {option, text}, [&] { return subtotal(); });
    }
    bool TicketPayment(const QString& description, const QString& amount, const QString& kind) override
    {
        return call(k("TicketPayment"), {description, amount, kind}, [&] {
            if (d_.openKind() != QLatin1String("TK"))
                return codigo::SinComprobanteAbierto;
            return payment(description, amount, kind);
        });
    }
    bool CloseTicket() override
    {
        return call(k("CloseTicket"), {}, [&] { return d_.close({k("TK")}); });
    }
    bool OpenInvoice(const QStringList& texts) override
    {
        return call(k("OpenInvoice"), texts, [&] {
            // Fields beyond the end of the list read as empty, so a short list does not fail here:
            // a missing kind or letter is refused as a wrong parameter, and missing customer data
            // is stored empty. N and M both open a credit note, and letter R goes with RM alone.
            const QString kind = texts.value(0).trimmed().toUpper();
            const QString letter = texts.value(2).trimmed().toUpper();
            QString doc;
            if (kind == QLatin1String("T")) doc = k("TKFC");
            else if (kind == QLatin1String("F")) doc = k("FC");
            else if (kind == QLatin1String("D")) doc = k("ND");
            else if (kind == QLatin1String("N") || kind == QLatin1String("M")) doc = k("NC");
            else if (kind == QLatin1String("E")) doc = k("RM");
            else return codigo::ParametroInvalido;
            if (letter != QLatin1String("A") && letter != QLatin1String("B") && letter != QLatin1String("C")
                && !(doc == QLatin1String("RM") && letter == QLatin1String("R")))
                return codigo::ParametroInvalido;
            // With a document open, the opening below is refused and does not use up the pending
            // data. Storing this customer anyway would pass it on to a later document.
            if (!d_.hasOpen()) {
                d_.pendingCustomer = QJsonObject{{k("responsabilidadIva"), texts.value(7)},
                                                 {k("nombre"), QJsonArray{texts.value(8), texts.value(9)}},
                                                 {k("tipoDocumento"), texts.value(10)},
                                                 {k("numeroDocumento"), texts.value(11)},
                                                 {k("domicilio"), QJsonArray{texts.value(13), texts.value(14),
                                                                             texts.value(15)}}};
                d_.pendingAssociated = texts.value(16);
            }
            // Letter A takes net prices and the other letters prices with VAT, unless
            // PricesWithVat set the mode for this opening.
            return d_.open(doc, letter, letter != QLatin1String("A"));
        });
    }
    bool InvoiceItem(const QStringList& texts) override
    {
        return call(k("InvoiceItem"), texts, [&] {
            const QString kind = d_.openKind();
            if (kind.isEmpty() || kind == QLatin1String("TK") || kind == QLatin1String("NF"))
                return codigo::SinComprobanteAbierto;
            QStringList extra;
            // Fields 8 to 10 are extra lines printed with the item; blank ones are left out.
            for (int i = 7; i <= 9; ++i)
                if (!texts.value(i).trimmed().isEmpty())
                    extra << texts.value(i);
            return item(texts, extra);
        });
    }
    bool InvoiceSubtotal(const QString& option, const QString& text) override
    {
        return call(k("InvoiceSubtotal"), {option, text}, [&] { return subtotal(); });
    }
    bool OtherTax(const QString& description, const QString& kind, const QString& amount,
                  const QString& fourth) override
    {
        return call(k("OtherTax"), {description, kind, amount, fourth}, [&] {
            // The amount has two implied decimals, so "300" is 3.00. The kind is stored as the
            // tax's code, and the fourth argument reaches the journal alone.
            const auto a = monto::parseFixed(amount, 2);
            if (!a)
                return codigo::ImporteInvalido;
            return d_.addOtherTax(kind, description, *a / 100);
        });
    }
    bool InvoicePayment(const QString& description, const QString& amount, const QString& kind) override
    {
        return call(k("InvoicePayment"), {description, amount, kind}, [&] {
            // Cancelling comes in disguised as a payment, with kind "C" and one of these two
            // descriptions. It is handled before the check of the document's kind, so it also
            // drops a ticket or non-fiscal text. Any other description with "C" ends in payment as
            // a wrong parameter.
            const QString dsc = description.trimmed().toUpper();
            if (kind.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
                && (dsc == QLatin1String("CANCELACION") || dsc == QLatin1String("CANCELAR")))
                return d_.cancel();
            const QString open = d_.openKind();
            if (open.isEmpty() || open == QLatin1String("NF"))
                return codigo::SinComprobanteAbierto;
            return payment(description, amount, kind);
        });
    }
    bool CloseInvoice(const QString& text1, const QString& text2, const QString& text3) override
    {
        return call(k("CloseInvoice"), {text1, text2, text3}, [&] {
            return d_.close({k("TKFC"), k("FC"), k("ND"), k("NC"), k("RM")});
        });
    }
    bool PricesWithVat(bool withVat) override
    {
        return call(k("PricesWithVat"), {withVat ? k("1") : k("0")}, [&] {
            if (d_.hasOpen())
                return codigo::ComprobanteAbierto;
            d_.nextPricesIncludeVat = withVat;
            return codigo::Ok;
        });
    }
    // Changes no document, but it is a full call in other respects: it clears the answers, sets
    // the status words, can spend a refusal and is journaled. Its result is dropped because the
    // interface returns none.
    void setIndicator(bool on) override
    {
        const std::int32_t c = d_.begin(k("Indicator"));
        d_.finish(k("Indicator"), {on ? k("1") : k("0")}, c);
    }
    // The device is reached in-process, so there is no port to choose.
    void setPortNumber(std::int16_t) override {}
    QString PrinterStatus() const override { return d_.printerStatus; }
    QString FiscalStatus() const override { return d_.fiscalStatus; }
    QString Answer(int field) const override
    {
        // Fields count from 1 to 17, and any other number raises the error the control gives for
        // an invalid property. A field the last call did not fill reads as empty text.
        if (field < 1 || field > 17)
            platform::raiseError(platform::vberr::InvalidProperty, k("PrinterFiscal"));
        return d_.answers.value(field - 1);
    }

private:
    // Frames the control's calls as the library's does, without the connection check, and reduces
    // the result to True or False. The reason for a failure goes into the first answer field
    // unless begin or the operation already put one there. A rejected close is left untouched, so
    // that an empty message stays empty.
    template <typename F>
    bool call(const QString& function, const QStringList& args, F&& body)
    {
        std::int32_t c = d_.begin(function);
        if (c == codigo::Ok)
            c = body();
        if (c != codigo::Ok && d_.answers[0].isEmpty() && d_.fiscalStatus != estado::CierreRechazado)
            d_.answers[0] = textoCodigo(c);
        return d_.finish(function, args, c) == codigo::Ok;
    }

    std::int32_t item(const QStringList& t, const QStringList& extra, bool tique = false)
    {
        // The control sends digits with implied decimals: quantity "1000" is 1.000, price "12100"
        // is 121.00 and rate "2100" is 21.00%. The rate comes out of parseFixed as 210000, and
        // dividing by 100 gives the 2100 hundredths of a percent addItem expects.
        const auto q = monto::parseFixed(t.value(1), 3);
        const auto p = monto::parseFixed(t.value(2), 2);
        const auto r = monto::parseFixed(t.value(3), 2);
        if (!q || !p || !r)
            return codigo::ImporteInvalido;
        // An item carries its internal taxes a unit in 9+8 digits: a ticket's
        // in its eighth field, an invoice's in its twelfth.
        const auto internos = monto::parseFixed(t.value(tique ? 7 : 11), 8, true);
        if (!internos)
            return codigo::ImporteInvalido;
        return d_.addItem(t.value(0), *q, *p, static_cast<int>(*r / 100),
                          t.value(4).trimmed().compare(QLatin1String("R"), Qt::CaseInsensitive) == 0, extra,
                          QString(), *internos);
    }

    std::int32_t payment(const QString& description, const QString& amount, const QString& kind)
    {
        const auto a = monto::parseFixed(amount, 2);
        if (!a)
            return codigo::ImporteInvalido;
        const std::int64_t cents = *a / 100;
        const QString kk = kind.trimmed().toUpper();
        // "D" covers two things: with an amount it is a discount at the last item's rate, so it
        // should follow the item it belongs to; with zero it is text. "T" is a payment, and other
        // kinds are refused.
        if (kk == QLatin1String("D")) {
            // A "D" line with no amount is a text line (the greeting, the seller).
            if (cents == 0)
                return d_.addText(description);
            return d_.addDiscount(description, cents, d_.lastItemRate());
        }
        if (kk != QLatin1String("T"))
            return codigo::ParametroInvalido;
        const QString dsc = description.trimmed().toLower();
        // The control names the form of payment in words, while the document stores a code as
        // CargarPago gives it. Case does not matter, and an unknown description falls to 20.
        const int form = dsc == QLatin1String("efectivo") ? 8 : dsc == QLatin1String("cheques") ? 3
                       : dsc == QLatin1String("cuenta corriente") ? 6 : 20;
        return d_.addPayment(description, form, cents, false);
    }

    std::int32_t subtotal()
    {
        if (!d_.hasOpen() || d_.openKind() == QLatin1String("NF"))
            return codigo::SinComprobanteAbierto;
        const QJsonObject doc = d_.openDoc();
        auto c = [](const QJsonValue& v) {
            return monto::parseDecimal(v.toString().remove(QLatin1Char('-')), true).value_or(0) / 100;
        };
        // Fills fields 1 (items), 3 (total), 4 (VAT) and 8 (net). The total includes the arranged
        // difference, but VAT and net do not until the document is closed.
        d_.answers[0] = QString::number(doc.value(k("items")).toArray().size());
        d_.answers[2] = monto::fixed(d_.subtotalCents(), 12);
        d_.answers[3] = monto::fixed(c(doc.value(k("iva"))), 12);
        d_.answers[7] = monto::fixed(c(doc.value(k("neto"))), 12);
        return codigo::Ok;
    }

    SimulatedDevice::Impl& d_;
};

} // namespace

// ---- the public face ---------------------------------------------------------

SimulatedDevice::SimulatedDevice(QString memoryFolder, std::shared_ptr<platform::Clock> clock)
    : d_(std::make_unique<Impl>(std::move(memoryFolder), std::move(clock)))
{
    // Saved at once, so that the file exists and has every key before the first call.
    d_->save();
}

SimulatedDevice::~SimulatedDevice() = default;

FiscalBackEnd SimulatedDevice::backEnd()
{
    // Each call makes new front ends over the one state: they share the open document, the answers
    // and the connection. They borrow that state, so the device has to live longer than they do.
    return {std::make_shared<LibraryInProcess>(*d_), std::make_shared<ControlInProcess>(*d_)};
}

QString SimulatedDevice::memoryPath() const { return QDir(d_->folder).filePath(kArchivo); }
QJsonObject SimulatedDevice::memory() const { return d_->mem; }

// The setup methods from here on write the memory themselves, since they do not pass through
// finish and are not journaled.
void SimulatedDevice::setPointOfSale(int pointOfSale)
{
    d_->mem[k("puntoDeVenta")] = pointOfSale;
    d_->save();
}

void SimulatedDevice::setCapabilities(bool tickets, bool ticketInvoices, bool invoices)
{
    d_->mem[k("permite")] =
        QJsonObject{{k("tique"), tickets}, {k("tiqueFactura"), ticketInvoices}, {k("factura"), invoices}};
    d_->save();
}

void SimulatedDevice::setMaximumAmount(const QString& amount)
{
    d_->mem[k("importeMaximo")] = amount;
    d_->save();
}

// Sets the last number issued, so the next document of that counter gets the one after it. The
// counter is one of the memory's keys, such as "BC" or "NCA".
void SimulatedDevice::setLastNumber(const QString& counter, std::int64_t number)
{
    QJsonObject c = d_->mem.value(k("contadores")).toObject();
    c[counter] = static_cast<qint64>(number);
    d_->mem[k("contadores")] = c;
    d_->save();
}

void SimulatedDevice::setSellerVatLetter(const QString& letter)
{
    d_->mem[k("condicionEmisor")] = letter.trimmed().toUpper();
    d_->save();
}

void SimulatedDevice::refuseNext(const QString& function, int count, std::int32_t code, int occurrence)
{
    // occurrence counts from 1 and is stored as the number of calls to let through first. A
    // function holds one plan at a time: a new one replaces it, and a count or occurrence below 1
    // removes it.
    if (count > 0 && occurrence > 0)
        d_->refusals[function] = {count, code, occurrence - 1};
    else
        d_->refusals.remove(function);
}

void SimulatedDevice::setPrinterOff(bool off) { d_->off = off; }

// Only notes the silence; nothing waits in this class. Whoever serves the device collects it with
// takeStall and holds the answer, so calls made straight to the in-process back end are not
// delayed.
void SimulatedDevice::stallAfter(const QString& function, int milliseconds, int occurrence)
{
    if (milliseconds > 0 && occurrence > 0)
        d_->stalls[function.trimmed()] = {occurrence, milliseconds};
    else
        d_->stalls.remove(function.trimmed());
}

int SimulatedDevice::takeStall(const QString& function)
{
    int ms = 0;
    // A call counts both for its own name and for "*", which stands for any function. Each plan
    // counts down to its occurrence, fires once and is removed. If both fall due on the same call
    // the longer one holds: 500 and 2000 ms give 2000, not their sum.
    for (const QString& key : {function, k("*")}) {
        auto it = d_->stalls.find(key);
        if (it == d_->stalls.end())
            continue;
        if (--it->occurrence > 0)
            continue;
        ms = std::max(ms, it->milliseconds);
        d_->stalls.erase(it);
    }
    return ms;
}

// Carries out one line of a rehearsal script. Blank lines and lines starting with "#" succeed
// without effect. A line that is not understood returns false, changes nothing and, if error is
// given, tells the reason followed by the line.
bool SimulatedDevice::applyOrder(const QString& order, QString* error)
{
    const QString line = order.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return true;
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = w.value(0).toLower();
    // Reads an optional whole number: a missing word gives the fallback and is no error. ok is
    // lowered but not raised, so several words can be read in a row and checked once.
    auto whole = [&](int i, int fallback, bool& ok) {
        if (i >= w.size())
            return fallback;
        bool good = false;
        const int n = w[i].toInt(&good);
        ok = ok && good && n >= 0;
        return n;
    };
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why + QStringLiteral(": ") + line;
        return false;
    };
    bool ok = true;
    if (verb == QLatin1String("calla") && w.size() >= 3 && w.size() <= 4) {
        bool good = false;
        // Seconds may have decimals with a point or a comma: "calla CerrarTicket 2,5 3" keeps
        // silent for 2500 ms after the third call of that name.
        const double seconds = QString(w[2]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&good);
        const int vez = whole(3, 1, ok);
        if (!good || seconds <= 0 || !ok || vez < 1)
            return refuse(QStringLiteral("segundos o vez no válidos"));
        stallAfter(w[1], static_cast<int>(seconds * 1000), vez);
        return true;
    }
    if (verb == QLatin1String("rechaza") && w.size() >= 2 && w.size() <= 5) {
        // After the function come code, times and occurrence, each optional but in that order.
        // "rechaza Drawer" refuses the next call once with the code of a printer that is off.
        const int code = whole(2, codigo::ImpresoraApagada, ok);
        const int times = whole(3, 1, ok);
        const int vez = whole(4, 1, ok);
        if (!ok || code == 0 || times < 1 || vez < 1)
            return refuse(QStringLiteral("código, veces o vez no válidos"));
        refuseNext(w[1], times, code, vez);
        return true;
    }
    if (verb == QLatin1String("apagada") && w.size() == 2) {
        const QString v = w[1].toLower();
        if (v != QLatin1String("si") && v != QLatin1String("sí") && v != QLatin1String("no"))
            return refuse(QStringLiteral("se espera si o no"));
        setPrinterOff(v != QLatin1String("no"));
        return true;
    }
    return refuse(QStringLiteral("orden desconocida"));
}
// The message becomes the first answer field of the next close that has a document to close; a
// close without one does not use it up.
void SimulatedDevice::refuseNextClose(const QString& message) { d_->closeRefusal = message; }

void SimulatedDevice::setSubtotalDifference(const QString& difference)
{
    const QString t = difference.trimmed();
    // The sign is handled here because parseDecimal refuses it: "-0,05" gives -500
    // ten-thousandths, then -5 cents. Empty or unreadable text sets the difference to 0. It holds
    // for all later documents until set again.
    const bool neg = t.startsWith(QLatin1Char('-'));
    const auto v = monto::parseDecimal(neg ? t.mid(1) : t, true);
    d_->subtotalDifference = v ? (neg ? -*v : *v) / 100 : 0;
}

void SimulatedDevice::leaveDocumentOpen(const QString& kind, const QString& letter)
{
    const QString kk = kind.trimmed().toUpper();
    // Emptied first, because open refuses while a document is there. What was open is dropped
    // without counting as cancelled. open still applies its Z and permission checks, so with a Z
    // pending just the non-fiscal kind is left open.
    d_->mem[k("abierto")] = QJsonObject();
    if (kk == QLatin1String("T"))
        d_->open(k("TK"), QString(), true);
    else if (kk == QLatin1String("X"))
        d_->open(k("NF"), QString(), true);
    else
        d_->open(k("FC"), letter, letter.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0);
    // The opening was made without begin and finish, so nothing else would store it, and the
    // journal does not show it.
    d_->save();
}

QJsonArray SimulatedDevice::journal() const { return d_->mem.value(k("diario")).toArray(); }

QStringList SimulatedDevice::journalFunctions() const
{
    QStringList out;
    for (const auto& e : journal())
        out << e.toObject().value(k("f")).toString();
    return out;
}

// Gives the arguments of each recorded call of one function, oldest first, with refused calls
// included. The name must match exactly, and calls older than the journal's limit are no longer
// there.
QList<QStringList> SimulatedDevice::journalCalls(const QString& function) const
{
    QList<QStringList> out;
    for (const auto& e : journal()) {
        const QJsonObject o = e.toObject();
        if (o.value(k("f")).toString() != function)
            continue;
        QStringList args;
        for (const auto& a : o.value(k("a")).toArray())
            args << a.toString();
        out << args;
    }
    return out;
}

void SimulatedDevice::clearJournal()
{
    d_->mem[k("diario")] = QJsonArray();
    d_->save();
}

QString SimulatedDevice::openDocumentKind() const { return d_->openKind(); }

} // namespace fiscal
