#pragma once
// The item-count grid of the sales screen's control tab
// (ClsCmnCptes::TotalizadorControl) and what it reads: the three detail tabs'
// visibility and captions, and the group summary it rebuilds.

#include "common/sentencias_sql.h"
#include "voucher/cls_cmn_cptes.h"

#include <QString>
#include <array>

class Session;

// Tabs 0 (tasks), 1 (articles) and 2 (other concepts) of the sales screen's
// tab control: whether each is shown and its caption. The window fills it.
struct PestanasDetalle {
    std::array<bool, 3> TabVisible{{true, true, true}};
    std::array<QString, 3> TabCaption;
};

namespace ModGlobal {

// The group summary of the last articles pass: key (the group code as first
// met) and total (the quantity as text). Entry 0 gathers the rows without a group.
CamposSQL& gResumenItems(Session& s);

// The first entry whose key, without chars 255 and 0 and trimmed, equals the
// trimmed text without regard to case; -1 when none.
int BuscaEnResumenItems(Session& s, const QString& Texto);

} // namespace ModGlobal
