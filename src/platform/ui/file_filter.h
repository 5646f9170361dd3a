#pragma once
// File dialog filters as the callers write them, "description|pattern|description|pattern"
// with several patterns of one entry separated by ";", turned into Qt's "description (pattern pattern)".

#include <QString>
#include <QStringList>

namespace platform::ui {

QStringList qtNameFilters(const QString& vbFilter);

} // namespace platform::ui
