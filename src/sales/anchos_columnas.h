#pragma once
// The article grid's column widths each user leaves: written as a list of
// widths in twips, each closed by "|" (a hidden column as "0|"), put back on
// the grid's layout and then stretched or shrunk so that the visible columns
// fill the grid's width. The description column (1) never comes back
// narrower than 3500 twips, and a column the layout hides stays hidden.

#include <QString>

namespace platform { class FlexGridModel; }

namespace ventas {

// The configuration key of a user's list ("CFG_GridArt_" + user).
QString ClaveAnchosColumnas(const QString& usuario);

// "1200|3500|0|900|" for a grid of those four columns.
QString ListaAnchosColumnas(const platform::FlexGridModel& grilla);

// Gives each visible column the width its entry holds (an entry of 0 or less,
// or one that is no number, keeps the column's width), the description
// column at least 3500; entries past the last column are ignored and a last
// entry without its "|" ends the list there.
void RestauraAnchosColumnas(platform::FlexGridModel& grilla, const QString& lista);

// Stretches or shrinks the visible columns by the share the grid's width
// differs from their sum: growing takes the grid's width as the base and
// shrinking the columns' sum, so a grown grid ends slightly narrower than its
// width and each later fit brings it closer. A shrink of 100 % or more does
// nothing.
void AjustaAnchosAlAncho(platform::FlexGridModel& grilla, int anchoGrilla);

} // namespace ventas
