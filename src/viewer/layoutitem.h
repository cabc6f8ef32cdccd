#pragma once
// The records the reader's HTML reducer works with: one layout item per run of text or per
// picture, and the link attributes read from an "a" or "img" tag.

#include <QString>

struct LayoutItem {
    int kind = 0;       // 0 text, 1 picture
    QString src;        // picture address; empty for text
    QString href;       // link of a picture (its enclosing anchor); empty when none
    QString text;       // plain text of a text item
    int width = 0;      // display size of a picture, already fitted to the page width
    int height = 0;
};

struct LinkAttr {
    QString href;
    QString src;
    int width = 0;
    int height = 0;
    QString style;
};
