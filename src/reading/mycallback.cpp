/*
 * Passes the viewer's article request straight to the page and its picture request on as a signal,
 * so only the first returns an answer.
 */
#include "mycallback.h"

#include "msubscriptionread.h"

MyCallBack::MyCallBack(MSubscriptionRead *owner)
    : QObject(nullptr)
    , m_owner(owner)
{
}

bool MyCallBack::getNextCont(int index)
{
    if (index < 0 || !m_owner)
        return false;
    return m_owner->openArticle(index);
}

void MyCallBack::requestImage(const QStringList &urls)
{
    emit requestImage_signals(urls);
}
