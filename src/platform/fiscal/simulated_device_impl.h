#pragma once
// Inner state of the simulated device, shared by its in-process back ends.

#include "platform/fiscal/simulated_device.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform { class Clock; }

namespace fiscal {

// Amounts inside the device: ten-thousandths (quantities, prices as sent) and
// cents (every amount the device totals).
namespace monto {
// "1.50", "1,5000", "0000001.50": digits with at most one "." or "," and at most
// four decimals; blanks around are dropped. No sign. Empty only when allowed (0).
std::optional<std::int64_t> parseDecimal(const QString& text, bool allowEmpty = false);
// Fixed-digit text without a point: digits only, `decimals` implied.
std::optional<std::int64_t> parseFixed(const QString& text, int decimals, bool allowEmpty = false);
QString cents(std::int64_t c);         // "-12.34"
QString fixed(std::int64_t c, int width); // cents as `width` digits with 2 implied decimals
// Round a / b half to even (b > 0).
std::int64_t divHalfEven(__int128 a, __int128 b);
} // namespace monto

class SimulatedDevice::Impl {
public:
    Impl(QString folder, std::shared_ptr<platform::Clock> clock);

    // Call frame: every call starts with begin (printer off, scripted refusal,
    // the day's state) and ends with finish (journal, memory file).
    std::int32_t begin(const QString& function);
    std::int32_t finish(const QString& function, const QStringList& args, std::int32_t code);

    // Operations shared by both back ends; each answers a library code.
    std::int32_t open(const QString& kind, const QString& letter, bool pricesIncludeVat);
    std::int32_t addItem(const QString& description, std::int64_t quantity4, std::int64_t price4,
                         int rateBp, bool isReturn, const QStringList& extra, const QString& code,
                         std::int64_t internalTax4 = 0);
    std::int32_t addDiscount(const QString& description, std::int64_t amountCents, int rateBp);
    std::int32_t addPayment(const QString& description, int formCode, std::int64_t amountCents, bool reversal);
    std::int32_t addOtherTax(const QString& code, const QString& description, std::int64_t amountCents);
    std::int32_t addText(const QString& text);
    std::int32_t close(const QStringList& expectedKinds);
    std::int32_t cancel();
    std::int32_t closing(const QString& kind);
    std::int32_t nonFiscalLine(const QString& text);
    std::int32_t drawer();

    bool hasOpen() const;
    QJsonObject openDoc() const { return mem.value(QStringLiteral("abierto")).toObject(); }
    QString openKind() const { return openDoc().value(QStringLiteral("tipo")).toString(); }
    std::int64_t subtotalCents() const;   // with the scripted difference
    QString counterOf(const QString& kind, const QString& letter) const;
    std::int64_t lastNumber(const QString& counter) const;
    QString letterForBuyer(int buyerVatCode) const;
    int lastItemRate() const;
    QString dateText() const;

    bool save();
    void setStatusWords(const QString& fiscal);

    QString folder;
    std::shared_ptr<platform::Clock> clock;
    QJsonObject mem;

    // Scripting (not kept in the memory: it belongs to the test or session).
    // `skip` calls of the function pass before the first refused one.
    struct Refusal { int count = 0; std::int32_t code = 0; int skip = 0; };
    QHash<QString, Refusal> refusals;
    bool off = false;
    std::optional<QString> closeRefusal;
    std::int64_t subtotalDifference = 0;
    struct Stall { int occurrence = 1; int milliseconds = 0; };
    QHash<QString, Stall> stalls;

    // Library connection and the buyer data given before an opening.
    bool libraryConnected = false;
    // The price kind the next document opened takes, when it was told one.
    std::optional<bool> nextPricesIncludeVat;
    QJsonObject pendingCustomer;
    QString pendingAssociated;

    // The control's reply to its last call.
    QString printerStatus = QStringLiteral("0000");
    QString fiscalStatus = QStringLiteral("0000");
    QStringList answers = QStringList(17, QString());
};

} // namespace fiscal
