#pragma once
// How other screens drive the reader window: the content-action facade makes it through
// createContViewAbs and keeps only this interface.

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

class ContCloseListener
{
public:
    virtual ~ContCloseListener() = default;
    virtual void onViewClosed() = 0;
};

class ContViewAbs
{
public:
    virtual ~ContViewAbs() = default;
    virtual void openAnimation(const QPoint &centre, const QSize &size) = 0;
    // Shows the window and fetches the content JSON at url.
    virtual void requestUrl(const QString &url, int index) = 0;
    virtual void loadLocalFile(const QString &path, int index) = 0;
    virtual void parseContent(const QString &json, int index) = 0;
    virtual void showText(const QString &text) = 0;
    virtual void setImageMode(int mode) = 0;
    virtual void setModuleId(int module) = 0;
    // Stops this window's downloads and media and closes it.
    virtual void quitView() = 0;
    virtual void setCloseListener(ContCloseListener *listener) = 0;
};

// A new hidden reader window over parent, or null when it cannot be made. Layout type 3 is the
// framed list with sub-items, 4 the plain list; every other type opens the book layout.
ContViewAbs *createContViewAbs(const QString &picDir, int layoutType, QWidget *parent);
// The layout type of a view-type name: its place in "more", "title", "book", "verview",
// "purever", "spare"; 0 for any other name.
int contLayoutTypeOf(const QString &viewType);
