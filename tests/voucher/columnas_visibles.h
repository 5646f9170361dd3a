#pragma once
// What a grid layout leaves on screen, for the voucher grid tests.

#include "platform/grid/flex_grid_model.h"

#include <set>

namespace voucherstest {

// The columns a layout shows: a hidden column is one of width 0.
inline std::set<int> visibles(const platform::FlexGridModel& g)
{
    std::set<int> s;
    for (int c = 0; c < g.Cols(); ++c)
        if (g.ColWidth(c) > 0)
            s.insert(c);
    return s;
}

} // namespace voucherstest
