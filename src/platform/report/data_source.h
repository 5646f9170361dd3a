#pragma once
// Where the run-time reads its rows: the session's main connection, handed in by
// whoever owns it. The run-time never connects by itself and never sees a
// connection text.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::report {

struct Rows {
    QStringList columns;
    std::vector<std::vector<platform::Variant>> values;
};

class DataSource {
public:
    virtual ~DataSource() = default;
    // Runs one SELECT whose "?" markers stand for `params`, in order. Raises a VbError on failure.
    virtual Rows query(const QString& sqlWithMarkers, const std::vector<platform::Variant>& params) = 0;
};

} // namespace platform::report
