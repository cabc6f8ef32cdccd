/*
 * Passes a page's calls on to the download manager and the manager's signals back to the page.
 * create() hands out the guarded subclass, whose qt_metacall() filters member indices before the
 * normal dispatch sees them. The manager is held weakly: once it is gone, or if there was none,
 * queries return empty values and the other calls do nothing.
 */
#include "mstorepageobject.h"

#include "tpadownloadmanager.h"

namespace {

// A page's script reaches the object through the meta-object system; calls, reads and writes
// of what QObject declares (below the adapter's own offsets) are refused here.
class GuardedStorePageObject final : public MStorePageObject
{
public:
    using MStorePageObject::MStorePageObject;

    int qt_metacall(QMetaObject::Call call, int id, void **args) override
    {
        // Indices count from the base class up, so those below the offset belong to QObject. Its
        // one property, objectName, has index 0 and the offset is 1, so index 0 is refused. Calls
        // other than the two method kinds carry property indices. The subclass has no Q_OBJECT and
        // thus adds no indices of its own.
        const QMetaObject &own = MStorePageObject::staticMetaObject;
        const bool method = call == QMetaObject::InvokeMetaMethod || call == QMetaObject::RegisterMethodArgumentMetaType;
        const int offset = method ? own.methodOffset() : own.propertyOffset();
        if (id >= 0 && id < offset)
            return -1;
        return MStorePageObject::qt_metacall(call, id, args);
    }
};

} // namespace

MStorePageObject *MStorePageObject::create(TPADownloadManager *manager, QObject *parent)
{
    return new GuardedStorePageObject(manager, parent);
}

MStorePageObject::MStorePageObject(TPADownloadManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
    if (!manager)
        return;
    // Signal to signal: the manager's signals are emitted again from this object with the same
    // arguments.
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
