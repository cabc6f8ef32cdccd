#pragma once
// One article or channel of the subscription reading pages. The reading list readers create
// records on the heap; whoever holds the ReadItemDataList deletes them.

#include <QList>
#include <QMetaType>
#include <QString>

class ReadItemData
{
public:
    QString id;
    QString title;        // article title, or the category name of a channel
    QString addTime;      // as the service sends it
    QString excerpt;
    QString picture;      // local path of the entry's picture in the reading cache
    QString detailLink;
};

typedef QList<ReadItemData *> ReadItemDataList;

Q_DECLARE_METATYPE(ReadItemDataList)
