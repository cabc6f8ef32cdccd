#pragma once
// The vertical flow of the list layouts: every text and picture of an item, one under the
// other, in a vertically scrolling list. Texts are shown whole (as high as their text),
// pictures wider than the flow are scaled down to its width.

#include "layoutitem.h"

#include <QList>

class ContViewParent;
class MyListViewAbs;

// Places the items in list from y = 0, flowWidth wide; yieldEach lets the event loop run after
// every item (the pass stops once the layout is quitting). Returns the height placed, and
// grows the list's content to it when the list is lower.
int placeVertically(ContViewParent *layout, MyListViewAbs *list, const QList<LayoutItem> &items, int flowWidth,
                    bool yieldEach);
