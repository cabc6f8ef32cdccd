#pragma once
// The column headings a table shows, left to right.
#include <QStringList>
#include <QTableWidget>

inline QStringList tableHeadings(const QTableWidget *table)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
    return texts;
}
