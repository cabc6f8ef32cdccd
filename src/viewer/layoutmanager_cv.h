#pragma once
// Reduces a content item's HTML body to a flat list of layout items (runs of plain text and
// pictures with their fitted size and link) for the reader's layouts. Each layout owns one.
// Nothing the HTML names is ever loaded: the text runs are read as plain text.

#include "htmlparser.h"
#include "layoutitem.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>

class ContViewParent;

// The tokenizer as the reducer runs it: attributes of every start tag are split, and the
// parse always goes on.
class ParseAll : public xcc::HtmlParser
{
public:
    void onParseAttributes(xcc::HtmlNode *node) override;
    bool onNodeReady(xcc::HtmlNode *node) override;
};

class LayoutManager_cv : public QObject
{
    Q_OBJECT
public:
    explicit LayoutManager_cv(ContViewParent *owner);

    // x: page width, y: page height.
    void setPageSize(const QPoint &size);
    // Modes 0, 1 and 2 read the HTML alike; any other mode keeps the items as they are.
    void parseHtml(const QString &html, int mode);
    // The items with empty text runs dropped and neighbouring text runs merged.
    QList<LayoutItem> itemList();
    // A picture's display size: as given, or scaled down to the page width.
    QSize fitToPage(int width, int height) const;

    // The plain text of one text run of the HTML: entities resolved, white space collapsed as
    // the rich-text engine does it.
    static QString plainTextOf(const QString &fragment);

private:
    static LinkAttr readAttributes(const xcc::HtmlNode *node);

    ContViewParent *m_owner;
    int m_pageWidth = -1;
    int m_pageHeight = -1;
    QList<LayoutItem> m_items;
};
