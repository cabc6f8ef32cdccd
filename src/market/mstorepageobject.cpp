#include "mstorepageobject.h"

#include "tpadownloadmanager.h"

MStorePageObject::MStorePageObject(TPADownloadManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
    if (!manager)
        return;
    connect(manager, &TPADownloadManager::postCommentFinished, this, &MStorePageObject::postCommentFinished);
    connect(manager, &TPADownloadManager::coinsInsufficient, this, &MStorePageObject::coinsInsufficient);
    connect(manager, &TPADownloadManager::downloadNumChanged, this, &MStorePageObject::downloadNumChanged);
}

QStringList MStorePageObject::getDownloadedList() const
{
    return m_manager ? m_manager->getDownloadedList() : QStringList();
}

QStringList MStorePageObject::getInstalledList() const
{
    return m_manager ? m_manager->getInstalledList() : QStringList();
}

QString MStorePageObject::getUserInfo() const
{
    return m_manager ? m_manager->getUserInfo() : QString();
}

void MStorePageObject::downloadTPA(int id, double price, const QString &title, const QString &iconUrl)
{
    if (m_manager)
        m_manager->downloadTPA(id, price, title, iconUrl);
}

void MStorePageObject::openTPA(int id)
{
    if (m_manager)
        m_manager->openTPA(id);
}

void MStorePageObject::postComment(int id, const QString &contents, double star)
{
    if (m_manager)
        m_manager->postComment(id, contents, star);
}
