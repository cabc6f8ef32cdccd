#pragma once
// One entry of a service list as the screens lay it out (a tile, a tag, a school card): seven
// texts that the page readers fill. Lists hold records by pointer; their owner deletes them.

#include <QList>
#include <QString>

class ItemDataObj
{
public:
    QString title;
    QString picture;         // picture URL or local file
    QString link;            // what the item opens, or its kind
    QString detailLink;
    QString id;
    QString star;            // score 0..100 as decimal text
    QString hasLowerLevel;   // "true" for a folder with items below it
};
