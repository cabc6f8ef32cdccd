#pragma once
// Whether a ranking page shows n rows, each with its portrait.

#include "rankingitem.h"
#include "rankingwidget.h"

inline bool everyRowHasItsPortrait(const RankingWidget &page, int n)
{
    const QList<RankingItem *> items = page.shownItems();
    if (items.size() != n)
        return false;
    for (RankingItem *item : items)
        if (item->headPortrait().isNull())
            return false;
    return true;
}
