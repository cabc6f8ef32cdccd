// The home screen's tile dispatch and the life cycle of the pages it opens.
#include "mraruduzudozihomewidget.h"

#include "mdeletefilethread.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mhomedispatch.h"
#include "mhomeduties.h"
#include "mhomeregistry.h"
#include "mlog.h"
#include "mloginwidget.h"
#include "mparentmate.h"
#include "mplatformplugin.h"
#include "mrelay.h"
#include "mscrollanimitem.h"
#include "tpalibrary.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Only marked for translation here; showNotice() translates them under this same context name, so
// the two must stay equal.
const char *const noNetworkText = QT_TRANSLATE_NOOP("MRaruduZudoziHomewidget", "Please check your network!");
const char *const wrongPasswordText = QT_TRANSLATE_NOOP("MRaruduZudoziHomewidget", "Your pass word is wrong!");

// Notices and the password prompt lie over the home screen on a grey, half-transparent shade.
void styleAsNotice(QWidget *widget)
{
    // Without auto-fill the shade set as the window brush would not be painted. Its alpha of 100
    // out of 255 covers the home screen by about 39 per cent.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(100, 100, 100, 100)));
    widget->setPalette(palette);
}
} // namespace

MLoginWidget *MRaruduZudoziHomewidget::passwordPrompt() const
{
    // Defined here because turning the QPointer into a plain pointer needs the full type, which
    // the header only forward-declares.
    return m_passwordPrompt;
}

bool MRaruduZudoziHomewidget::isSignedIn()
{
    const QString uid = g_tarvelUid.value();
    // Both an empty id and "0" stand for no user. Only the id held in memory is looked at; the
    // service is not asked.
    return !uid.isEmpty() && uid != QLatin1String("0");
}

void MRaruduZudoziHomewidget::releaseClickLock()
{
    // The pointer is both the lock that makes onItemClicked() ignore further taps and the name by
    // which desktopResized() finds the open page. A path that leaves no page, prompt or notice to
    // send closeSignal has to call this, or the tiles stay dead.
    m_screenInfo->openingTile = nullptr;
}

void MRaruduZudoziHomewidget::askForUser()
{
    // The callback is outside code and may end with the home screen deleted; without this guard
    // the lock would then be cleared in a destroyed object. With no callback registered the lock
    // is still released.
    QPointer<MRaruduZudoziHomewidget> self(this);
    if (const auto &ask = MHomeRegistry::services().askForUser)
        ask();
    if (self)
        releaseClickLock();
}

QWidget *MRaruduZudoziHomewidget::findPage(const QString &name, const QByteArray &className) const
{
    // Direct children are preferred, then any depth. The class is checked as well as the name,
    // since a tile inside the layer can have the same name as a page.
    const auto direct = findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly);
    for (QWidget *widget : direct) {
        if (widget->inherits(className.constData()))
            return widget;
    }
    const auto all = findChildren<QWidget *>(name);
    for (QWidget *widget : all) {
        if (widget->inherits(className.constData()))
            return widget;
    }
    return nullptr;
}

void MRaruduZudoziHomewidget::releasePage(QWidget *page, const MHomeRoute &route)
{
    if (!page)
        return;
    // Cuts the page off first, so that nothing it emits while being hidden comes back as another
    // exit.
    MRelay::disconnect(page, SIGNAL(closeSignal(int)), this, SLOT(onSubModuleExit(int)));
    // This and the branches below mirror the connections made in onItemClicked() and
    // openSettingsScreen(); a connection added there needs its counterpart here.
    if (MHomeDispatch::isModulePage(route)) {
        MRelay::disconnect(page, SIGNAL(removeCachePath(QStringList)), m_deleteThread,
                           SLOT(startDeleteFiles(QStringList)));
    }
    if (qstrcmp(route.key, "mycourse") == 0 && m_appManager) {
        MRelay::disconnect(m_appManager, SIGNAL(tpaInstalled(QString,int)), page, SLOT(addAppItem(QString,int)));
        MRelay::disconnect(m_appManager, SIGNAL(apkInstalled(QString,int)), page, SLOT(addAppItem(QString,int)));
    }
    if (qstrcmp(route.key, "settings") == 0) {
        MRelay::disconnect(page, SIGNAL(setHomepageBackground(QString)), this, SLOT(setBackground(QString)));
        if (m_appManager) {
            MRelay::disconnect(m_appManager, SIGNAL(tpaInstalled(QString,int)), page,
                               SIGNAL(addThemeItem(QString,int)));
        }
    }
    // A released page waits for its deletion under no name, so it is never found again.
    page->setObjectName(QString());
    page->hide();
    // Deletion waits for the event loop, because this is often reached from the page's own
    // closeSignal. For the same reason endPage() can still call close() on the page afterwards.
    page->deleteLater();
}

QWidget *MRaruduZudoziHomewidget::openPage(const MHomeRoute &route)
{
    const MHomeRegistry::PageEntry *entry = MHomeRegistry::page(QLatin1String(route.key));
    // A null result means that no page is open; the caller then has to release the click lock.
    if (!entry)
        return nullptr;
    // Creating a page runs outside code during which the home screen could be destroyed, so both
    // pointers are checked before any member is touched.
    QPointer<MRaruduZudoziHomewidget> self(this);
    QWidget *page = entry->create(this, route.moduleId, QLatin1String(route.key));
    if (!self || !page)
        return nullptr;
    // findPage() and endPage() recognise the page by this name, so it must be the route's and must
    // not be changed while the page is open.
    page->setObjectName(QLatin1String(route.objectName));
    const QString key = QLatin1String(route.key);
    if (key == QLatin1String("store") || key == QLatin1String("onlinenote"))
        page->resize(m_screenInfo->desktopWidth, m_screenInfo->desktopHeight);
    page->show();
    page->raise();
    if (entry->opened)
        entry->opened(page);
    // Connected last, so a closeSignal emitted during creation, showing or the opened hook does
    // not reach onSubModuleExit().
    MRelay::connect(page, SIGNAL(closeSignal(int)), this, SLOT(onSubModuleExit(int)));
    return page;
}

void MRaruduZudoziHomewidget::openSettingsScreen()
{
    // Relies on the dispatch table having a "settings" route, as the result is used unchecked.
    const MHomeRoute *route = MHomeDispatch::route(QStringLiteral("settings"));
    const MHomeRegistry::PageEntry *entry = MHomeRegistry::page(QStringLiteral("settings"));
    if (!entry)
        return;
    // A settings page left from before is released first, so there is never a second one under the
    // same name. The click lock is not handled here: onItemClicked() checks for the page itself,
    // and after a password onSubModuleExit() has already released it.
    releasePage(findPage(QLatin1String(route->objectName), entry->className), *route);
    QWidget *page = openPage(*route);
    if (!page)
        return;
    MRelay::connect(page, SIGNAL(setHomepageBackground(QString)), this, SLOT(setBackground(QString)));
    if (m_appManager) {
        MRelay::connect(m_appManager, SIGNAL(tpaInstalled(QString,int)), page,
                        SIGNAL(addThemeItem(QString,int)));
    }
}

void MRaruduZudoziHomewidget::openPasswordPrompt()
{
    // At most one prompt exists at a time. Its answer arrives in onSubModuleExit(), which also
    // hides the keyboard shown below.
    releasePrompt();
    m_passwordPrompt = new MLoginWidget(this);
    styleAsNotice(m_passwordPrompt);
    connect(m_passwordPrompt.data(), &MLoginWidget::closeSignal, this,
            &MRaruduZudoziHomewidget::onSubModuleExit);
    m_passwordPrompt->show();
    m_passwordPrompt->raise();
    MPlatformPlugin::getInstance()->showKeyboard();
}

void MRaruduZudoziHomewidget::releasePrompt()
{
    if (!m_passwordPrompt)
        return;
    // Disconnected before hiding, so that dropping the prompt is not taken for an answer.
    disconnect(m_passwordPrompt.data(), &MLoginWidget::closeSignal, this,
               &MRaruduZudoziHomewidget::onSubModuleExit);
    m_passwordPrompt->hide();
    m_passwordPrompt->deleteLater();
    // Cleared by hand because the QPointer would turn null only at the actual deletion; until then
    // the dying prompt would still count as the current one.
    m_passwordPrompt = nullptr;
}

void MRaruduZudoziHomewidget::releaseNotice()
{
    if (!m_noticeDialog)
        return;
    MRelay::disconnect(m_noticeDialog, SIGNAL(closeSignal(int)), this, SLOT(onSubModuleExit(int)));
    m_noticeDialog->close();
    // Deferred because the call may come from the notice's own closeSignal. The pointer is cleared
    // at once, so a second call finds nothing to do.
    m_noticeDialog->deleteLater();
    m_noticeDialog = nullptr;
}

void MRaruduZudoziHomewidget::showNotice(const QString &text)
{
    releaseNotice();
    // The text must be the untranslated source, as it is both the lookup key here and what
    // setTextSource() keeps; translate() expects it in UTF-8.
    auto *notice = new MDialogWidget(
            QCoreApplication::translate("MRaruduZudoziHomewidget", text.toUtf8().constData()), this);
    notice->setTextSource("MRaruduZudoziHomewidget", text);   // follows a language change
    styleAsNotice(notice);
    connect(notice, &MDialogWidget::closeSignal, this, &MRaruduZudoziHomewidget::onSubModuleExit);
    m_noticeDialog = notice;
    notice->show();
    notice->raise();
}

void MRaruduZudoziHomewidget::onItemClicked()
{
    HomeScreenInfo &info = *m_screenInfo;
    // While one tile is being served, further taps are dropped, so a double tap opens one page.
    if (info.openingTile)
        return;
    auto *tapped = qobject_cast<QWidget *>(sender());
    if (!tapped)
        return;
    // The lock is taken before any check. From here each return either releases it or leaves
    // something on screen whose closeSignal does.
    info.openingTile = tapped;
    const QString key = tapped->objectName();
    const MHomeRoute *route = MHomeDispatch::route(key);
    const MHomeRegistry::PageEntry *entry = MHomeRegistry::page(key);

    if (!route) {
        MLOG_DEBUG() << "not a home tile" << key;
        releaseClickLock();
        return;
    }
    // The network, time-limit and sign-in checks come first for every tile, also for a tile
    // whose page is not part of this client yet: a limit holds, and a pupil is asked to sign in.
    if (key == QLatin1String("login")) {
        if (!MPlatformPlugin::getInstance()->isNetworkConnected()) {
            // The lock stays held under the notice and is released when onSubModuleExit() hears it
            // close.
            showNotice(QLatin1String(noNetworkText));
            return;
        }
        if (!isSignedIn()) {
            MLOG_DEBUG() << "online...";
            askForUser();
            return;
        }
    }
    if (route->checksLimits && m_duties->isTimeOut()) {
        showNotice(MHomeDuties::timeOutNotice());
        return;
    }
    // The tap is not resumed after signing in: askForUser() gives the lock back and the tile has
    // to be tapped again.
    if (route->needsUser && !isSignedIn()) {
        askForUser();
        return;
    }
    if (!entry) {
        // The page behind this tile is not part of this client.
        MLOG_DEBUG() << "no page for tile" << key;
        releaseClickLock();
        return;
    }

    if (key == QLatin1String("gifts")) {
        // A gifts page closed with a code other than 0 was only hidden, with its connections
        // intact, so it is shown again and not built or connected anew.
        if (QWidget *gifts = findPage(QLatin1String(route->objectName), entry->className)) {
            gifts->show();
            gifts->raise();
            gifts->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
        QWidget *page = openPage(*route);
        if (!page) {
            releaseClickLock();
            return;
        }
        // Downloads go from the page to the gift manager, and the results come back to the page.
        // endPage() undoes these five connections when the page ends with code 0.
        if (m_giftAppManager) {
            MRelay::connect(page, SIGNAL(tpaDownloaded(QString,int,QString)), m_giftAppManager,
                            SLOT(installTpa(QString,int,QString)), Qt::UniqueConnection);
            MRelay::connect(page, SIGNAL(apkDownloaded(QString,int,QString)), m_giftAppManager,
                            SLOT(installApk(QString,int,QString)), Qt::UniqueConnection);
            MRelay::connect(m_giftAppManager, SIGNAL(tpaInstalled(QString,int)), page,
                            SLOT(giftInstalledSlot(QString,int)), Qt::UniqueConnection);
            MRelay::connect(m_giftAppManager, SIGNAL(apkInstalled(QString,int)), page,
                            SLOT(giftInstalledSlot(QString,int)), Qt::UniqueConnection);
            MRelay::connect(m_giftAppManager, SIGNAL(tpaInstallEnded(QString,QString)), page,
                            SLOT(giftInstallEnded(QString,QString)), Qt::UniqueConnection);
        }
        return;
    }

    if (key == QLatin1String("settings")) {
        // Starts an exchange of counters and limits in the background; the password check below
        // does not wait for its outcome.
        m_duties->parentMate()->start();
        // Only 2 skips the password; any other value asks for it, so a broken settings file
        // never leaves the settings tile dead.
        if (m_duties->passwordMode() == 2) {
            openSettingsScreen();
            // openSettingsScreen() reports no failure, so the page is looked for; if there is
            // none, nothing would ever release the lock.
            if (!findPage(QLatin1String(route->objectName), entry->className))
                releaseClickLock();
        } else {
            openPasswordPrompt();
        }
        return;
    }

    // Counting starts before the page exists, so the failure branch below has to stop it again.
    if (route->checksLimits)
        m_duties->startUsageCounting(QLatin1String(route->usageGroup));
    // Every page but the theme chooser is built fresh: one still around from an earlier visit is
    // released first, or findPage() could later return the old one.
    if (key != QLatin1String("theme"))
        releasePage(findPage(QLatin1String(route->objectName), entry->className), *route);
    if (route->usageGroup)
        m_moduleName = QLatin1String(route->usageGroup);

    QWidget *page = openPage(*route);
    if (!page) {
        m_duties->stopUsageCounting();
        releaseClickLock();
        return;
    }
    // Remembered only for pages under a time limit. It is the page the limitReached handler marks
    // to be ended with its notice.
    if (route->checksLimits)
        m_learningPage = page;
    if (MHomeDispatch::isModulePage(*route)) {
        // Files the page no longer needs are handed to the deleting thread; releasePage() tests
        // the same isModulePage() condition to undo this.
        MRelay::connect(page, SIGNAL(removeCachePath(QStringList)), m_deleteThread,
                        SLOT(startDeleteFiles(QStringList)));
    }
    if (key == QLatin1String("mycourse") && m_appManager) {
        MRelay::connect(m_appManager, SIGNAL(tpaInstalled(QString,int)), page, SLOT(addAppItem(QString,int)));
        MRelay::connect(m_appManager, SIGNAL(apkInstalled(QString,int)), page, SLOT(addAppItem(QString,int)));
    }
    if (key == QLatin1String("theme")) {
        MRelay::connect(page, SIGNAL(resetBackground(QString)), this, SLOT(setBackground(QString)));
        if (m_appManager) {
            MRelay::connect(m_appManager, SIGNAL(tpaInstalled(QString,int)), page,
                            SLOT(addThemeItem(QString,int)));
        }
    }
}

void MRaruduZudoziHomewidget::onSubModuleExit(int code)
{
    // Done for every exit, before the sender is known, so the tiles respond again even if the
    // sender is not a widget.
    releaseClickLock();
    auto *ended = qobject_cast<QWidget *>(sender());
    if (!ended)
        return;

    if (m_passwordPrompt && ended == m_passwordPrompt) {
        switch (code) {
        case 0:
            // The settings page opens and is raised while the prompt still exists; the prompt is
            // then released behind it.
            openSettingsScreen();
            break;
        case 1:
            // The prompt is not kept for a second try: it is released below, and the settings tile
            // must be tapped again.
            showNotice(QLatin1String(wrongPasswordText));
            break;
        default:
            MLOG_DEBUG() << "password prompt cancelled";
            break;
        }
        releasePrompt();
        MPlatformPlugin::getInstance()->hideKeyboard();
        return;
    }
    if (m_noticeDialog && ended == m_noticeDialog) {
        releaseNotice();
        m_duties->stopUsageCounting();
        // The time ran out over a learning page: the page ends with the notice, so it is not
        // used on, uncounted, once the notice is gone.
        if (QWidget *page = m_pageOverLimit.data()) {
            m_pageOverLimit = nullptr;
            m_learningPage = nullptr;
            endPage(page, 0);
        }
        return;
    }
    // An ordinary page closed by itself: counting stops, and both remembered pointers are cleared
    // if they mean this page, before it is released.
    m_duties->stopUsageCounting();
    if (ended == m_learningPage)
        m_learningPage = nullptr;
    if (ended == m_pageOverLimit)
        m_pageOverLimit = nullptr;
    endPage(ended, code);
}

void MRaruduZudoziHomewidget::endPage(QWidget *page, int code)
{
    // Copied first, since releasePage() empties the page's name. The name, and not the tapped
    // tile, decides how the page ends.
    const QString name = page->objectName();
    MLOG_DEBUG() << "exit from" << name;
    if (name == QLatin1String("settingswidget")) {
        releasePage(page, *MHomeDispatch::route(QStringLiteral("settings")));
        page->close();
        setFocus(Qt::ActiveWindowFocusReason);
        // Read again after the page is gone, so that a background or limit changed there takes
        // effect on the home screen.
        readSettings();
    } else if (name == QLatin1String("questionsanswers")) {
        // Only hidden: the page lives on under its name until the next opening replaces it.
        // Leaving it counts as having read everything, so the total and the badge are reset
        // together.
        page->hide();
        m_unreadMessages = 0;
        hideMessageBadge();
        setFocus(Qt::ActiveWindowFocusReason);
    } else if (name == QLatin1String("giftwidget")) {
        // A code other than 0 keeps the page and its connections, so installs already under way
        // still report to it; onItemClicked() shows it again. Code 0 really ends it.
        if (code != 0) {
            page->hide();
        } else {
            if (m_giftAppManager) {
                MRelay::disconnect(page, SIGNAL(tpaDownloaded(QString,int,QString)), m_giftAppManager,
                                   SLOT(installTpa(QString,int,QString)));
                MRelay::disconnect(page, SIGNAL(apkDownloaded(QString,int,QString)), m_giftAppManager,
                                   SLOT(installApk(QString,int,QString)));
                MRelay::disconnect(m_giftAppManager, SIGNAL(tpaInstalled(QString,int)), page,
                                   SLOT(giftInstalledSlot(QString,int)));
                MRelay::disconnect(m_giftAppManager, SIGNAL(apkInstalled(QString,int)), page,
                                   SLOT(giftInstalledSlot(QString,int)));
                MRelay::disconnect(m_giftAppManager, SIGNAL(tpaInstallEnded(QString,QString)), page,
                                   SLOT(giftInstallEnded(QString,QString)));
            }
            releasePage(page, *MHomeDispatch::route(QStringLiteral("gifts")));
            page->close();
        }
        setFocus(Qt::ActiveWindowFocusReason);
    } else if (name == QLatin1String("onlinenote")) {
        setFocus(Qt::ActiveWindowFocusReason);
    } else {
        // The theme chooser, the store, the user page and the module browsers.
        if (const MHomeRoute *route = MHomeDispatch::routeForPage(name)) {
            releasePage(page, *route);
        } else {
            MRelay::disconnect(page, SIGNAL(closeSignal(int)), this, SLOT(onSubModuleExit(int)));
            page->hide();
            page->deleteLater();
        }
        page->close();
        setFocus(Qt::ActiveWindowFocusReason);
    }
}

void MRaruduZudoziHomewidget::openTPA(const QString &path)
{
    MLOG_DEBUG() << "\"" + path + "\"";
    // Only the last three letters are compared, and case counts: "game.tpa" is started, "game.TPA"
    // is ignored.
    if (!path.endsWith(QLatin1String("tpa")))
        return;
    startInstalledTpa(path);
}
