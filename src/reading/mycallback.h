#pragma once
// The channel reader's answer to the article viewer: the viewer asks it for neighbouring
// articles and for pictures. Made by the reader page, which it serves; not owned by the viewer.

#include "contviewmagabs.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class MSubscriptionRead;

class MyCallBack : public QObject, public GetNextContCallBack
{
    Q_OBJECT
public:
    explicit MyCallBack(MSubscriptionRead *owner);

    // False below 0 or once the page is gone; otherwise whether the page will deliver it.
    bool getNextCont(int index) override;
    void requestImage(const QStringList &urls) override;

signals:
    void requestImage_signals(QStringList urls);

private:
    QPointer<MSubscriptionRead> m_owner;
};
