/*
 * Takes packages from the store request to their installation. downloadTPA() checks the price,
 * creates the item and puts it in m_downloadingQueue; the item's finished signal moves it to
 * m_installingQueue, whose head goes out through tpaDownloaded. The package manager's report, or
 * the watch timer when no report comes, ends the installation and releases the next archive.
 * m_lock guards both queues and their running counts: methods ending in Locked expect it held, and
 * the manager's own signals go out after it is released. Balance, comments and history use
 * blocking requests on one network tool.
 */
#include "tpadownloadmanager.h"

#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdownloaditem.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnetworktool.h"
#include "mpackagefolders.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTimer>

#include <limits>

using TarvelTools::MNetworkTool;

namespace {
const int kBalanceTimeoutMs = 60000;
const int kHistoryTimeoutMs = 60000;
const int kCommentTimeoutMs = 15000;
// Without a package manager to ask, an installation that stays silent this long has failed.
const int kInstallTimeoutMs = 600000;
// Also the step by which checkInstallation() advances m_installWaitMs, so the timer's interval and
// the counted time stay equal.
const int kInstallWatchMs = 100;

QString language()
{
    QString code;
    getLanguageCode(code, QString());
    return code;
}
} // namespace

TPADownloadManager *TPADownloadManager::s_instance = nullptr;

TPADownloadManager *TPADownloadManager::getInstance()
{
    if (!s_instance)
        s_instance = new TPADownloadManager;
    return s_instance;
}

TPADownloadManager::TPADownloadManager(QObject *parent)
    : QObject(parent)
    , m_net(new MNetworkTool(this))
    , m_installWatch(new QTimer(this))
{
    // The first manager constructed becomes the shared one, even when it was not made by
    // getInstance(). A later one does not replace it.
    if (!s_instance)
        s_instance = this;
    m_installWatch->setInterval(kInstallWatchMs);
    connect(m_installWatch, &QTimer::timeout, this, &TPADownloadManager::checkInstallation);
}

TPADownloadManager::~TPADownloadManager()
{
    // A second manager being destroyed must not clear the pointer to the shared one.
    if (s_instance == this)
        s_instance = nullptr;
    // The items have no parent: they go with the manager.
    qDeleteAll(m_items);
}

void TPADownloadManager::setPackageManager(MAppManager *manager)
{
    // With null, checkInstallation() judges an installation by elapsed time instead of asking the
    // manager.
    m_packageManager = manager;
    if (!manager)
        return;
    // Unique connections keep a repeated call with the same manager from installing or reporting a
    // package twice.
    connect(this, &TPADownloadManager::tpaDownloaded, manager,
            qOverload<QString, int, const QString &>(&MAppManager::installTpa), Qt::UniqueConnection);
    connect(this, &TPADownloadManager::uninstallTPA, manager,
            qOverload<QString, int, const QString &>(&MAppManager::uninstallTpa), Qt::UniqueConnection);
    connect(manager, &MAppManager::tpaInstalled, this, &TPADownloadManager::onTpaInstalled,
            Qt::UniqueConnection);
    connect(manager, &MAppManager::tpaUninstalled, this, &TPADownloadManager::onTpaUninstalled,
            Qt::UniqueConnection);
}

QString TPADownloadManager::getUserInfo() const
{
    return g_tarvelUid.value() + QLatin1Char(':') + g_tarvelSessionId.value();
}

int TPADownloadManager::categoryOf(const MDownloadItem *item) const
{
    return item && item->kind == 1 ? kThemeCategory : m_categoryId;
}

// ---- taking a package ------------------------------------------------------------------------

double TPADownloadManager::coinBalance()
{
    const QString url = MServiceConfig::url(
        MServiceConfig::Account, QStringLiteral("users/tarveluserinfo/%1/%2.json")
                                     .arg(MNetworkHelper::encodeValue(g_tarvelUid.value()), language()));
    const QByteArray reply = m_net->getDataByBlock(url, MTimeouts::effective(kBalanceTimeoutMs));
    // A reply without "money" reads as 0, so a priced package is then refused as too expensive.
    return MServiceReply::parseMap(reply).value(QStringLiteral("money")).toDouble();
}

void TPADownloadManager::downloadTPA(int id, double price, const QString &title, const QString &iconUrl)
{
    const QString appId = QString::number(id);
    // An id is in m_requestedIds from the request until its installation or removal, and in
    // m_installedList afterwards. Either one makes a repeated request do nothing.
    if (m_installedList.contains(appId) || m_requestedIds.contains(appId))
        return;
    if (price > 0) {
        // The manager may be deleted while the balance request blocks, so no member is touched
        // before this pointer is checked. Free packages skip the request altogether.
        QPointer<TPADownloadManager> self(this);
        const double balance = coinBalance();
        if (!self)
            return;
        MLOG_WARN() << "price" << price << "balance" << balance;
        // An equal balance is enough: 10 against a price of 10 goes on, while 9.5 is refused and
        // reported as 9.
        if (balance < price) {
            // The box shows whole coins; a balance past an int is shown at its largest.
            emit coinsInsufficient(int(qBound<double>(std::numeric_limits<int>::min(), balance,
                                                      std::numeric_limits<int>::max())));
            return;
        }
        // The page may have asked again while the balance was read.
        if (m_installedList.contains(appId) || m_requestedIds.contains(appId))
            return;
    }
    // A failed installation leaves the id here, so the retry goes through the existing item and
    // not through a second downloadTPA().
    m_requestedIds.append(appId);

    auto *item = new MDownloadItem;
    item->title = title;
    item->iconUrl = iconUrl;
    item->appId = appId;
    item->price = price;
    item->kind = m_mode != 0 ? 1 : 0;
    // Connecting and announcing come before queueing, because queueing can start the transfer at
    // once and its signals need their receivers.
    connectItem(item);
    m_items.append(item);
    emit addNewDownload(item);
    addDownloadingItem(item);
}

// Shared by new items and by those addHistoryItems() restores, so both kinds of row reach the same
// slots.
void TPADownloadManager::connectItem(MDownloadItem *item)
{
    connect(item, &MDownloadItem::gotoDownload, this, &TPADownloadManager::addDownloadingItem);
    connect(item, &MDownloadItem::stopDownload, this, &TPADownloadManager::removeDownloadingItem);
    connect(item, &MDownloadItem::downloadFinished, this, &TPADownloadManager::addInstallingItem);
    connect(item, &MDownloadItem::openTPA, this, &TPADownloadManager::openStoredFolder);
    connect(item, &MDownloadItem::deleteItem, this, &TPADownloadManager::onDeleteItem);
    connect(item, &MDownloadItem::uninstall, this, &TPADownloadManager::onUninstall);
}

// ---- the queues ------------------------------------------------------------------------------

void TPADownloadManager::fillDownloadSlotsLocked()
{
    // The first m_activeDownloads entries of the queue are the running ones and the rest wait, so
    // the count is also the index of the next to start. With one running and two queued, index 1
    // starts next.
    while (m_activeDownloads < kMaxDownloads && m_downloadingQueue.size() > m_activeDownloads) {
        MDownloadItem *item = m_downloadingQueue.at(m_activeDownloads);
        ++m_activeDownloads;
        // Returns at once: the transfer reports later, after the lock is free.
        item->startDownload();
        // A resumed item passes here again and must not be listed twice.
        if (!m_downloadedList.contains(item->appId))
            m_downloadedList.append(item->appId);
    }
}

void TPADownloadManager::takeFromDownloadsLocked(MDownloadItem *item)
{
    // The position tells a running transfer from a waiting one and has to be read before the
    // removal. With A, B, C, D queued and two running, taking B leaves A, C, D with one running,
    // so the next fill starts C. Taking D leaves the count at two.
    const int index = m_downloadingQueue.indexOf(item);
    if (index < 0)
        return;
    m_downloadingQueue.removeAll(item);
    if (index < m_activeDownloads)
        --m_activeDownloads;   // only a running transfer frees a slot
}

void TPADownloadManager::addDownloadingItem(MDownloadItem *item)
{
    int count = 0;
    {
        QMutexLocker lock(&m_lock);
        // An item that is already queued, or in a state other than Waiting or Paused, is ignored
        // without a signal. This keeps an item from holding two places.
        if (!item || m_downloadingQueue.contains(item) || m_installingQueue.contains(item)
            || (item->state != MDownloadItem::Waiting && item->state != MDownloadItem::Paused))
            return;
        m_downloadingQueue.append(item);
        fillDownloadSlotsLocked();
        count = m_downloadingQueue.size();
    }
    // Sent after the lock is released, so a slot that calls back into the queues does not meet a
    // lock held by this call.
    emit downloadNumChanged(count);
}

void TPADownloadManager::removeDownloadingItem(MDownloadItem *item)
{
    int count = 0;
    {
        QMutexLocker lock(&m_lock);
        if (!item || !m_downloadingQueue.contains(item))
            return;
        // Removing before filling lets the freed slot go to the next waiting item within the same
        // locked section.
        takeFromDownloadsLocked(item);
        fillDownloadSlotsLocked();
        count = m_downloadingQueue.size();
    }
    emit downloadNumChanged(count);
}

bool TPADownloadManager::nextInstallLocked(Handover &handover)
{
    if (m_activeInstalls >= kMaxInstalls || m_installingQueue.isEmpty())
        return false;
    // The head stays in the queue while it is installed; its place there is how reports and
    // deletions recognise it. Its data is copied into the handover so that it can be sent after
    // the lock is released.
    ++m_activeInstalls;
    MDownloadItem *head = m_installingQueue.first();
    handover.item = head;
    handover.filePath = head->filePath;
    handover.category = categoryOf(head);
    handover.userAndAppId = g_tarvelUid.value() + QLatin1Char(':') + head->appId;
    return true;
}

void TPADownloadManager::handOver(const Handover &handover)
{
    // Path, wait time and timer are set before the signal, since a directly connected slot may
    // report back before emit returns. Call this without m_lock, because such a report takes the
    // lock.
    m_installPath = handover.filePath;
    m_installWaitMs = 0;
    m_installWatch->start();
    emit tpaDownloaded(handover.filePath, handover.category, handover.userAndAppId);
}

void TPADownloadManager::addInstallingItem(MDownloadItem *item)
{
    if (!item)
        return;
    Handover handover;
    bool install = false;
    int count = 0;
    {
        QMutexLocker lock(&m_lock);
        // A repeated finish report does not queue the archive twice.
        if (!m_installingQueue.contains(item))
            m_installingQueue.append(item);
        install = nextInstallLocked(handover);
        // The item leaves the downloads in the same locked section in which it joined the
        // installations, so it is not seen in both queues or in neither.
        takeFromDownloadsLocked(item);
        fillDownloadSlotsLocked();
        count = m_downloadingQueue.size();
    }
    emit downloadNumChanged(count);
    if (install)
        handOver(handover);
}

void TPADownloadManager::removeInstallingItem(MDownloadItem *item)
{
    if (!item)
        return;
    Handover handover;
    bool install = false;
    {
        QMutexLocker lock(&m_lock);
        const int index = m_installingQueue.indexOf(item);
        m_installingQueue.removeAll(item);
        // Position 0 is the archive being installed. An item further back holds no installation
        // slot, so its removal must not free one.
        if (index == 0 && m_activeInstalls > 0)
            --m_activeInstalls;
        // The id moves from requested to installed under one lock, which keeps downloadTPA()
        // refusing it throughout.
        m_requestedIds.removeAll(item->appId);
        if (!m_installedList.contains(item->appId))
            m_installedList.append(item->appId);
        install = nextInstallLocked(handover);
    }
    // Stopping comes before the handover, which starts the timer again for the next archive.
    if (m_activeInstalls == 0)
        m_installWatch->stop();
    if (install)
        handOver(handover);
}

void TPADownloadManager::checkInstallation()
{
    MDownloadItem *head = nullptr;
    {
        QMutexLocker lock(&m_lock);
        if (m_activeInstalls > 0 && !m_installingQueue.isEmpty())
            head = m_installingQueue.first();
    }
    // Nothing is being installed any more, so the polling ends until handOver() restarts it.
    if (!head) {
        m_installWatch->stop();
        return;
    }
    // A package manager is asked directly and no time limit applies. Without one, each tick adds
    // 100 ms, so a limit of 600000 ms is reached on tick 6000.
    if (m_packageManager) {
        if (m_packageManager->isInstalling(m_installPath))
            return;
    } else {
        m_installWaitMs += kInstallWatchMs;
        if (m_installWaitMs < MTimeouts::effective(kInstallTimeoutMs))
            return;
    }
    // The installation is over and the package was never reported: the archive is kept and
    // the item waits paused for the pupil to try again; the next archive goes ahead.
    MLOG_WARN() << "installation ended without the package" << head->appId;
    Handover handover;
    bool install = false;
    {
        QMutexLocker lock(&m_lock);
        // The failed item has to leave the queue before it can be retried, because
        // addDownloadingItem() turns away an item still waiting for installation.
        m_installingQueue.removeAll(head);
        m_activeInstalls = 0;
        install = nextInstallLocked(handover);
    }
    if (!install)
        m_installWatch->stop();
    head->markInstallFailed();
    emit installFailed(head);
    if (head == m_deleteAfterInstall) {
        // Deleted while it was installed: nothing of the package stays, nor its archive.
        m_deleteAfterInstall = nullptr;
        // Dropped as not installed, which also clears its id so that the package can be requested
        // again.
        dropItem(head, false);
    }
    if (install)
        handOver(handover);
}

// ---- reports of the package manager ----------------------------------------------------------

void TPADownloadManager::onTpaInstalled(const QString &entry, int category)
{
    Q_UNUSED(category)
    const QString appId = entry.section(QStringLiteral("::"), -1);
    MDownloadItem *head = nullptr;
    {
        QMutexLocker lock(&m_lock);
        // The id is the part after the last "::", so "x::y::42" gives "42". A report about a
        // package other than the head of the queue is ignored.
        if (m_installingQueue.isEmpty() || m_installingQueue.first()->appId != appId)
            return;
        head = m_installingQueue.first();
    }
    // State, entry and icon are filled in before onInstalled(), so whatever it triggers finds the
    // finished values. The icon now comes from the installed folder, field 2 of the entry, in
    // place of the download address.
    head->state = MDownloadItem::Installed;
    head->entry = MDatabaseManager::splitInstalledEntry(entry).first;
    const QString folder = MPackageFolders::fromStoredForm(MDatabaseManager::rowField(head->entry, 2));
    head->iconUrl = folder + (head->kind == 1 ? QStringLiteral("/image/themeicon.png") : QStringLiteral("/icon.png"));
    head->onInstalled();
    // Comes before the deletion check below, so the item is out of the queue before it is dropped.
    removeInstallingItem(head);
    if (head == m_deleteAfterInstall) {
        // Deleted while it was installed: the package is complete and stays; the item goes.
        m_deleteAfterInstall = nullptr;
        dropItem(head, true);
    }
}

void TPADownloadManager::onTpaUninstalled(const QString &appId)
{
    MDownloadItem *found = nullptr;
    for (MDownloadItem *item : qAsConst(m_items)) {
        if (item->appId == appId) {
            found = item;
            break;
        }
    }
    // A package without an item in this list changes nothing, not even the id lists.
    if (!found)
        return;
    found->onUninstalled();
    m_items.removeAll(found);
    {
        QMutexLocker lock(&m_lock);
        m_downloadingQueue.removeAll(found);
        m_installingQueue.removeAll(found);
    }
    // The report can arrive inside a call that began with this item's own uninstall signal, so
    // deletion waits for the event loop.
    found->deleteLater();
    // Once out of m_installedList the id can be requested through downloadTPA() again.
    m_installedList.removeAll(appId);
    m_downloadedList.append(appId);
}

// The row's delete button. An installed package stays installed (uninstalling has its own
// button): its item only leaves the list. Any other item's transfer ends and its archive and
// icon leave the download folder, so the store offers the package again. An archive being
// installed right now is left to its installation, which either completes or is undone; the
// row goes at once and the item follows when the installation ends.
void TPADownloadManager::onDeleteItem(MDownloadItem *item)
{
    // An item no longer in m_items was dropped before, and one equal to m_deleteAfterInstall
    // already waits for its installation to end. A second press on either does nothing.
    if (!item || !m_items.contains(item) || item == m_deleteAfterInstall)
        return;
    if (item->state == MDownloadItem::Installed) {
        dropItem(item, true);
        return;
    }
    bool installing = false;
    int count = 0;
    {
        QMutexLocker lock(&m_lock);
        installing = m_activeInstalls > 0 && !m_installingQueue.isEmpty() && m_installingQueue.first() == item;
        if (!installing) {
            // An archive that merely waits its turn holds no installation slot, so
            // m_activeInstalls stays as it is.
            m_installingQueue.removeAll(item);
            takeFromDownloadsLocked(item);
            fillDownloadSlotsLocked();
        }
        count = m_downloadingQueue.size();
    }
    if (installing) {
        // The item stays in m_items and in the installing queue, which still points to it.
        // onTpaInstalled() or checkInstallation() drops it later.
        m_deleteAfterInstall = item;
        emit item->removedFromList();
        return;
    }
    dropItem(item, false);
    emit downloadNumChanged(count);
}

void TPADownloadManager::dropItem(MDownloadItem *item, bool installed)
{
    // From here on the destructor no longer deletes the item.
    m_items.removeAll(item);
    // Cut off before the item winds up, so signals it sends while ending a transfer cannot put it
    // back into the queues.
    item->disconnect(this);
    if (installed) {
        item->leaveList();
        return;
    }
    // With both ids gone, downloadTPA() accepts the package again. An installed item returned
    // above and keeps its id in m_installedList.
    m_requestedIds.removeAll(item->appId);
    m_downloadedList.removeAll(item->appId);
    // Icons are named after their address: another row may show the same file.
    const QString icon = MDownloadItem::iconFilePath(item->iconUrl);
    // The item itself has already left m_items, so a match can only be another row. An empty icon
    // path never counts as shared.
    bool shared = false;
    for (const MDownloadItem *other : qAsConst(m_items))
        shared = shared || (!icon.isEmpty() && MDownloadItem::iconFilePath(other->iconUrl) == icon);
    item->discard(!shared);
}

void TPADownloadManager::onUninstall(MDownloadItem *item)
{
    if (item)
        emit uninstallTPA(item->entry, categoryOf(item), g_tarvelUid.value());
}

void TPADownloadManager::openTPA(int id)
{
    MDatabaseManager db;
    // Field 1 of the record is the stored folder, which then takes the same route as an item's own
    // open signal.
    const QString row = db.selectRecoderFromAppinfoByAppid(QString::number(id));
    openStoredFolder(MDatabaseManager::rowField(row, 1));
}

void TPADownloadManager::openStoredFolder(const QString &storedFolder)
{
    // Records keep the folder in their stored form; whoever starts it needs the real path.
    emit openTPASignal(MPackageFolders::fromStoredForm(storedFolder));
}

// ---- comments --------------------------------------------------------------------------------

QString TPADownloadManager::commentSnippet(const QString &text, double star, const QString &userName,
                                           const QString &time)
{
    // Comment, user name and time are escaped, so markup typed by a pupil shows as plain text. The
    // score becomes the width of the filled bar: 3.5 of 5 stars gives 70.00%.
    return QStringLiteral("<ul class=\"works_list\"><li class=\"txt_con\">") + text.toHtmlEscaped()
           + QStringLiteral("<li><p class=\"works_list_score_box\"><span class=\"title\">")
           + tr("Score:").toHtmlEscaped()
           + QStringLiteral("</span><span class=\"score4\"><span class=\"score3\" style=\"width:")
           + QString::number(star / 5 * 100, 'f', 2)
           + QStringLiteral("%\">&nbsp;</span></span></p><p class=\"name\">") + userName.toHtmlEscaped()
           + QStringLiteral("</p><p class=\"time\">") + time.toHtmlEscaped()
           + QStringLiteral("</p></li></ul>");
}

void TPADownloadManager::postComment(int id, const QString &contents, double star)
{
    const QString url = MServiceConfig::url(
        MServiceConfig::Market,
        QStringLiteral("api/application/comment/%1/%2.json").arg(QString::number(id), language()));
    const QByteArray body = '&' + MNetworkHelper::formBody({
        {QStringLiteral("uid"), g_tarvelUid.value()},
        {QStringLiteral("star"), QString::number(star, 'f', 2)},
        {QStringLiteral("content"), contents},
    });
    // Guards against the manager being deleted during the blocking post; in that case no signal is
    // sent.
    QPointer<TPADownloadManager> self(this);
    const QByteArray reply = m_net->postDataByBlock(url, body, MTimeouts::effective(kCommentTimeoutMs));
    if (!self)
        return;
    // The reply must hold these exact bytes, including the order of the two fields and the lack of
    // spaces. Anything else, an empty reply included, counts as failure and is reported with an
    // empty string.
    if (!reply.contains("\"status\":200,\"statusText\":\"OK\"")) {
        emit postCommentFinished(QString());
        return;
    }
    // The snippet is built from the posted text and the local clock, not from the reply, so the
    // page can show the comment without fetching it again.
    emit postCommentFinished(commentSnippet(
        contents, star, g_userName.value(),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

// ---- history ---------------------------------------------------------------------------------

void TPADownloadManager::initDownloaHistoryList()
{
    const QString url = MServiceConfig::url(
        MServiceConfig::Market, QStringLiteral("api/application/mydownloads/%1/%2/%3/%4/0.json")
                                    .arg(MNetworkHelper::encodeValue(g_tarvelUid.value()), language(),
                                         QStringLiteral("652,653"), QString::number(1)));
    QPointer<TPADownloadManager> self(this);
    const QByteArray reply = m_net->getDataByBlock(url, MTimeouts::effective(kHistoryTimeoutMs));
    if (!self)
        return;
    const QVariantList categories = MServiceReply::parseList(reply);
    for (const QVariant &category : categories) {
        const QVariantMap map = category.toMap();
        // A category that failed is skipped and the others still count. These ids go to
        // m_downloadedList alone; the items come from the local records below, whatever the
        // service answered.
        if (map.value(QStringLiteral("status")).toInt() != 200)
            continue;
        for (const QVariant &element : MServiceReply::dataList(map))
            m_downloadedList.append(MServiceReply::text(element.toMap(), QStringLiteral("id")));
    }
    addHistoryItems(m_categoryId, QStringLiteral("/icon.png"), 0);
    addHistoryItems(kThemeCategory, QStringLiteral("/image/themeicon.png"), 1);
}

void TPADownloadManager::addHistoryItems(int channel, const QString &iconSuffix, int kind)
{
    MDatabaseManager db;
    QStringList rows;
    db.selectRecoderWithAppidFromAppinfo(rows, QStringLiteral("tpa"), channel, g_tarvelUid.value());
    for (const QString &row : qAsConst(rows)) {
        // Fields 0, 2 and 3 are the title, the folder and the app id, so a row with fewer than
        // four is skipped.
        const QStringList fields = MDatabaseManager::splitRow(row);
        if (fields.size() < 4)
            continue;
        auto *item = new MDownloadItem;
        item->title = MPackageFolders::fromStoredForm(fields.at(0));
        item->iconUrl = MPackageFolders::fromStoredForm(fields.at(2)) + iconSuffix;
        item->appId = MPackageFolders::fromStoredForm(fields.at(3));
        // Packs the first three fields without the app id. onUninstall() later sends this entry.
        item->entry = MDatabaseManager::packRow(fields.mid(0, 3));
        // Being Installed, the item is refused by addDownloadingItem(), and deleting it takes it
        // off the list without uninstalling the package.
        item->state = MDownloadItem::Installed;
        item->kind = kind;
        connectItem(item);
        m_items.append(item);
        if (!m_installedList.contains(item->appId))
            m_installedList.append(item->appId);
    }
}
