#pragma once
// The article viewer as its owner (a channel reading page) sees it, and the callback through
// which the viewer asks the owner for articles and pictures.

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

class GetNextContCallBack
{
public:
    virtual ~GetNextContCallBack() = default;
    // True when the owner will deliver article index later through sendRequestUrl.
    virtual bool getNextCont(int index) = 0;
    // The owner downloads these pictures and reports each through setPicture.
    virtual void requestImage(const QStringList &urls) = 0;
};

class ContViewMagAbs
{
public:
    virtual ~ContViewMagAbs() = default;
    virtual void openAnimation(const QPoint &pos, const QSize &size) = 0;
    virtual void reservedSlot(int) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void hideView() = 0;
    virtual void showView() = 0;
    virtual void closeAnimation() = 0;
    virtual void setLayoutMode(int mode) = 0;
    virtual void setBgImage(const QString &path) = 0;
    virtual bool reservedQuery() = 0;
    virtual void enableTouch() = 0;
    virtual void sendRequestUrl(const QString &path, int index) = 0;
    virtual void showContent(const QString &json, int index) = 0;
    virtual void setPicture(const QString &url, const QString &path) = 0;
    virtual void setCallBack(GetNextContCallBack *callBack) = 0;
};

ContViewMagAbs *createContViewMagAbs(const QString &picDir, QWidget *parent);
