// The paged online lists of the browser (a tag's items, ranking, newest, subscriptions), the
// ways into them (the first view, a class of module 4057), the class tool bar of module 654 with
// its class lists, and the saved web sites of the navigation module.

#include "mmodulebrowser.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mregionpage.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <memory>

namespace {
// The three limits are in milliseconds, and each passes through MTimeouts::effective before a
// loader gets it, so the value in force need not be the one written here.
const int kListTimeoutMs = 30000;
const int kExamListTimeoutMs = 3000;
const int kClassTimeoutMs = 30000;
// One band is one loaded page. The seventeenth page built into a grid therefore opens the second
// section.
const int kBandsPerSection = 16;

// Fills the widget's background with a transparent brush, so that whatever lies behind it shows
// through. The palette is copied, changed and set back because QWidget hands out its palette as
// read-only.
void setTransparentWindow(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
}
} // namespace

// Gives the untranslated source text. QT_TR_NOOP only marks the literal for the translation tools,
// so buildClassToolBar can keep the pointer in classBarSource and writeClassBarLabel can translate
// it again later. Only literals may be returned, as the pointer is kept beyond the call.
const char *MModuleBrowser::noClassSource() const
{
    return profile.schoolClassBar ? QT_TR_NOOP("Please choose your school and class") : QT_TR_NOOP("Please select your city");
}

QString MModuleBrowser::noClassText() const
{
    return tr(noClassSource());
}

// Puts an empty grid in place. The background, the area and the scroll widget are made on first
// use and found again afterwards; a scroll widget that already holds a grid is replaced whole by
// retireGridScroll. Content starts at the size of the scroll widget and grows as tiles are added.
void MModuleBrowser::newItemArea()
{
    const int W = screenInfo->screenWidth;
    const int H = screenInfo->screenHeight;
    if (!scrollBackground)
        newScrollBackground();
    if (auto *classArea = scrollBackground->findChild<QWidget *>(QStringLiteral("webClassWidget")))
        classArea->hide();
    QWidget *area = scrollBackground->findChild<QWidget *>(QStringLiteral("webItemWidget"));
    if (!area) {
        area = new QWidget(scrollBackground);
        area->setObjectName(QStringLiteral("webItemWidget"));
        setTransparentWindow(area);
        area->setGeometry(0, 1 + S(190), W, H - S(162));
    }
    if (!itemScroll)
        itemScroll = newGridScroll(area);
    else if (itemScroll->widget())
        retireGridScroll();
    // These describe widgets of the grid just given up. They are reset together with it, so that
    // the next page opens a section of its own in the new content.
    webBands.clear();
    webSection.clear();
    webSectionBands = 0;
    auto *content = new QWidget;
    setTransparentWindow(content);
    content->resize(itemScroll->size());
    itemScroll->setWidget(content);
    content->show();
    area->show();
    itemScroll->show();
}

MVScrollWidget *MModuleBrowser::newGridScroll(QWidget *area)
{
    auto *scroll = new MVScrollWidget(false, area);
    scroll->setObjectName(QStringLiteral("webscroll"));
    setTransparentWindow(scroll);
    scroll->setGeometry(0, 0, screenInfo->screenWidth, screenInfo->screenHeight - S(162));
    // Reaching the end of the list asks for the next page. Module 654 gets its whole class list in
    // one request from fetchClassItems, so it has no next page to ask for.
    if (moduleId != 654)
        connect(scroll, &MVScrollWidget::scrollEnd, this, &MModuleBrowser::loadWebItem);
    connect(scroll, &MVScrollWidget::pageChanged, this, &MModuleBrowser::holdPicturesNearView);
    return scroll;
}

void MModuleBrowser::retireGridScroll()
{
    // The old grid is not taken out of its scroll area: the area would give it a new parent,
    // which restyles every tile of it (seconds for a list of thousands). Its whole scroll
    // widget goes instead, hidden at once and deleted later, as a tile of the old grid may be
    // the sender of the call that got here.
    MVScrollWidget *old = itemScroll;
    // newGridScroll sets a default geometry, so the old one is saved here and put back on the
    // replacement.
    const QRect geometry = old->geometry();
    old->hide();
    // Until the event loop deletes it, the old widget is still a child of the area. Without its
    // name, a search for "webscroll" finds the new one only.
    old->setObjectName(QString());
    // Cuts the old grid's signals to the browser, so that a late scrollEnd from it cannot start a
    // page load for the new grid.
    disconnect(old, nullptr, this, nullptr);
    old->deleteLater();
    itemScroll = newGridScroll(old->parentWidget());
    itemScroll->setGeometry(geometry);
}

// Empties the grid and centres a spinner in it: with S(100) equal to 100 and a screen 1080 wide, x
// is 490. The spinner is also kept in gridSpinner, which lets loadWebItem reach it without
// searching the tiles, and its name lets buildClassToolBar find and drop it.
void MModuleBrowser::newGridUnderSpinner()
{
    newItemArea();
    QWidget *content = itemScroll->widget();
    QLabel *spinner = createSpinner(content);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->setGeometry((screenInfo->screenWidth - S(100)) / 2, (content->height() - S(100)) / 2, S(100), S(100));
    gridSpinner = spinner;
    spinner->show();
    startSpinner(spinner);
}

// Restarts the list from page one. During a load it only asks that load to stop and leaves a note
// in pendingRestart, which endLoad acts on once the load has unwound. Callers must therefore not
// expect the new grid to exist on return.
void MModuleBrowser::initWebItemWidget()
{
    if (isLoading) {
        // The list restarts once the load under way has stopped.
        stopRequested = true;
        timeOut();
        // A restart that is already waiting is kept, so a chosen tag is not replaced by a plain
        // reload of the list.
        if (pendingRestart == Restart::None)
            pendingRestart = Restart::List;
        return;
    }
    classLayerShown = false;
    newGridUnderSpinner();
    scrollBackground->show();

    nextPage = 1;
    tileCount = builtItemCount = droppedPage = fetchedPages = 0;
    loadedPages.clear();
    favouriteMarks.clear();
    // Clears the view without deleting the records: pageCache still holds the same pointers and
    // hands them out again when a page is asked for a second time.
    classItems.clear();
    recordByTile.clear();
    pictureTargets.clear();
    isLoading = false;

    if (auto *cover = scrollBackground->findChild<QWidget *>(QStringLiteral("shadowcover"))) {
        // The old cover loses its name because it lives on until the event loop runs, and the
        // search above must find the new one next time.
        cover->setObjectName(QString());
        cover->deleteLater();
    }
    auto *cover = new QWidget(scrollBackground);
    cover->setObjectName(QStringLiteral("shadowcover"));
    cover->setAutoFillBackground(true);
    QPalette shade = cover->palette();
    // Black at alpha 128 of 255, about half see-through, so the list stays visible beneath the
    // cover.
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    cover->setPalette(shade);
    cover->setGeometry(0, S(176), screenInfo->screenWidth, screenInfo->screenHeight - S(135));
    cover->hide();

    // While the tag bar is missing, the first page waits for buildTagToolBar, which calls
    // loadWebItem after the tags have come; the root named by noRequestRoot does not wait. Module
    // 654 is filled by buildClassToolBar instead.
    if (moduleId != 654 && (tagToolBar || tagId == profile.noRequestRoot))
        loadWebItem();
}

// Makes room below the last tiles and puts the bar there: content 1380 high with S(50) equal to 50
// grows to 1430, and the bar sits at y 1380. The extra height is temporary, since loadWebItem sets
// the height anew from the first tile it adds.
QLabel *MModuleBrowser::addLoadingBar(QWidget *content)
{
    const int barH = S(50);
    content->resize(content->width(), content->height() + barH);
    auto *bar = new QLabel(content);
    bar->setStyleSheet(QStringLiteral("background-color:transparent;"));
    bar->setGeometry(0, content->height() - barH, screenInfo->screenWidth, barH);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    QLabel *spinner = createSpinner(bar);
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->setFixedSize(barH, barH);
    auto *text = new QLabel(tr("Loading..."), bar);
    text->setObjectName(QStringLiteral("loadingtext"));
    text->setStyleSheet(QStringLiteral("background-color:transparent;"));
    layout->addWidget(spinner);
    layout->addWidget(text);
    bar->show();
    startSpinner(spinner);
    return bar;
}

// Deleting a null pointer does nothing, so a caller may pass a guarded indicator that has already
// vanished along with its grid.
void MModuleBrowser::dropIndicator(QLabel *indicator)
{
    // Deleted at once (nothing in it calls back into the browser; callers hold it guarded): a
    // long list drops one loading bar per page, and each one left for later would keep its
    // spinner ticking and stay among the grid's children until the event loop runs again.
    delete indicator;
}

// Builds the address of one page. loadWebItem also uses the result as its key into pageCache, so
// whatever changes the answer, such as language, tag, order or city, has to be part of it;
// otherwise one list would be shown the cached page of another.
QString MModuleBrowser::pageRequestUrl(int page, int limit) const
{
    const int kind = screenInfo->pageKind;
    // By default the path takes the full tag text, which may hold several ids. Kinds 5 and 6 use
    // the single class or tag id instead.
    QString tag = tagIdText;
    if (kind == 5 || kind == 6)
        tag = QString::number(moduleId == 4057 ? classId : tagId);
    // Only numbers reach the path, joined by "/".
    QStringList ids;
    // A piece for which decimalId returns nothing is dropped together with its slash, so the
    // joined path has no empty step.
    for (const QString &piece : tag.split(QLatin1Char('/'))) {
        const QString id = decimalId(piece);
        if (!id.isEmpty())
            ids << id;
    }
    tag = ids.join(QLatin1Char('/'));
    // Encoded values contain percent signs, so they must go through the multi-argument arg()
    // below, which fills in all the places in one pass. With chained calls, a "%20" inside one
    // value would be taken for a place marker by the next call.
    const QString uid = MNetworkHelper::encodeValue(g_tarvelUid);
    const QString openid = MNetworkHelper::encodeValue(g_tarvelOpenid);
    const QString language = MNetworkHelper::encodeValue(languageName);
    const QString pageText = QString::number(page);
    const QString limitText = QString::number(limit);
    const QString module = QString::number(moduleId);
    const bool cityTails = profile.cityButton && moduleId == 738;
    // Module 616 has a service of its own. Its addresses carry neither the order nor the city.
    if (moduleId == 616) {
        if (kind == 7)
            return MServiceConfig::url(MServiceConfig::Exam,
                                       QStringLiteral("plan/subscription.json?uid=%1&lang=%2&openid=%3&page=%4&limit=%5")
                                           .arg(uid, language, openid, pageText, limitText));
        return MServiceConfig::url(MServiceConfig::Exam,
                                   QStringLiteral("plan/tagapp/0/%1/%2/page:%3/limit:%4.json?uid=%5&module=%6&openid=%7")
                                       .arg(language, tag, pageText, limitText, uid, module, openid));
    }
    // The subscription list belongs to the user, so its address names no tag.
    if (kind == 7) {
        QString path = QStringLiteral("cloud/video/subscription.json?uid=%1&lan=%2&openid=%3&page=%4&limit=%5")
                           .arg(uid, language, openid, pageText, limitText);
        if (cityTails)
            path += QStringLiteral("&city_id=") + MNetworkHelper::encodeValue(cityId) + QStringLiteral("&cid=11703");
        return MServiceConfig::url(MServiceConfig::Market, path);
    }
    QString path = QStringLiteral("cloud/video/tagapp/%1/lan:%2/page:%3/limit:%4.json?&uid=%5&module=%6&openid=%7&order=%8")
                       .arg(tag, language, pageText, limitText, uid, module, openid, MNetworkHelper::encodeValue(screenInfo->order));
    if (cityTails)
        path += QStringLiteral("&city_id=") + MNetworkHelper::encodeValue(cityId);
    return MServiceConfig::url(MServiceConfig::Market, path);
}

// Loads one page and appends its tiles: choose the indicator, build the address, take the records
// from pageCache or the network, then build the tiles band by band. The browser or its grid may be
// destroyed during the request and between tiles, hence the guarded pointers and the checks after
// those calls. An exit with the browser still alive must go through endLoad, or isLoading stays
// set and later loads are refused.
void MModuleBrowser::loadWebItem()
{
    QPointer<QWidget> content = gridContent();
    if (isLoading || !content)
        return;
    isLoading = true;
    content->show();
    QPointer<MModuleBrowser> self(this);

    // The spinner of the class layer or of the empty grid; never a search through the tiles.
    QPointer<QLabel> indicator = findChild<QLabel *>(QStringLiteral("loadinglabel"), Qt::FindDirectChildrenOnly);
    // A spinner whose name has been emptied counts as given up and is not used as the indicator.
    if (!indicator && gridSpinner && !gridSpinner->objectName().isEmpty())
        indicator = gridSpinner;
    if (indicator) {
        MLOG_WARN() << profile.logName << "first page under the spinner";
    } else {
        // Tested only when no spinner is up. The first page of a new list is thus requested
        // whatever totalPages still holds from the list before, and its answer sets the count
        // afresh.
        if (nextPage > totalPages) {
            endLoad();   // the list is complete
            return;
        }
        indicator = addLoadingBar(content);
    }

    const GridRule rule(content->width(), scaleX);
    // Asks for four full rows: with 4 columns the limit is 16, with 5 it is 20. A ranking asks for
    // 20 whatever the width, as it is loaded as a single page.
    pageSize = rule.columns * 4;
    const int limit = screenInfo->order == QLatin1String("rank") ? 20 : pageSize;
    // The counter moves on before the request; the branch for an empty answer sets it back.
    const int page = nextPage++;
    pageUrl = pageRequestUrl(page, limit);
    MLOG_WARN() << profile.logName << MNetworkHelper::logSafeUrl(pageUrl);
    getModuleJsonPath(QString::number(moduleId), moduleJsonDir);

    if (!pageCache.contains(pageUrl)) {
        QList<ItemDataObj *> records;
        const int count = moduleId == 616
                              ? jsonLoader->analysisCategoryList(pageUrl, QString(), records, MTimeouts::effective(kExamListTimeoutMs))
                              : jsonLoader->analysisItemList(pageUrl, QString(), records, MTimeouts::effective(kListTimeoutMs));
        // The browser went away during the request. Nothing else holds these records yet, so they
        // are freed here, and no member may be touched from this point on.
        if (!self) {
            qDeleteAll(records);
            return;
        }
        if (records.isEmpty()) {
            // A failed or empty page does not end the list: the next scroll asks for it again.
            nextPage = page;
            // Keeps the retry possible. If page 1 fails while totalPages is 0, the count becomes
            // 1; the next scroll then compares 1 > 1, which is false, and asks for page 1 again.
            // Left at 0, the list would count as complete.
            totalPages = qMax(totalPages, page);
            dropIndicator(indicator);
            endLoad();
            return;
        }
        totalPages = count;
        ++fetchedPages;
        loadedPages.append(fetchedPages);
        // The same pointers go into ownedList, classItems and pageCache. They must not be freed
        // through the last two, as a record dropped from the view can still be served from the
        // cache.
        ownedList += records;
        classItems += records;
        pageCache.insert(pageUrl, records);
        pageCountCache.insert(pageUrl, count);
    } else {
        // A page seen before needs no request and brings back its own page count. It does not
        // raise fetchedPages, which counts downloads only.
        classItems += pageCache.value(pageUrl);
        totalPages = pageCountCache.value(pageUrl, 0);
    }
    dropIndicator(indicator);

    // Starts at the first item without a counted tile, which need not be the first item of this
    // page if an earlier build was stopped.
    int index = builtItemCount;
    QPointer<QWidget> band;
    int bandTop = 0;
    if (content) {
        // The page's tiles share one band of the grid, and sixteen bands one section: painting
        // and scrolling look at the sections, inside the sections in view at their bands and
        // only inside the bands in view at their tiles, however long the list.
        bandTop = rule.position(tileCount).y();
        // The section is taken up again only if it belongs to the present grid and has room for
        // another band.
        QPointer<QWidget> section = webSection.data();
        if (!section || section->parentWidget() != content || webSectionBands >= kBandsPerSection) {
            section = new QWidget(content);
            section->setObjectName(QStringLiteral("pagesection"));
            section->setGeometry(0, bandTop, content->width(), 0);
            section->show();
            webSection = section;
            webSectionBands = 0;
        }
        ++webSectionBands;
        band = new QWidget(section);
        band->setObjectName(QStringLiteral("pageband"));
        // Positions are nested: the section is placed in the content, the band in the section and
        // the tile in the band. With a section at y 0 and a band at 1380, a tile meant for y 1725
        // is placed at 345 within its band.
        band->setGeometry(0, bandTop - section->y(), content->width(), 0);
        band->show();
        for (; index < classItems.size(); ++index) {
            if (stopRequested)
                break;
            isBuildingPage = true;
            const QPoint at = rule.position(tileCount);
            buildOnlineTile(band, classItems.at(index), index, at - QPoint(0, bandTop), TileKind::WebList);
            // Band and section start with no height and a widget clips its children, so all three
            // levels must grow with each tile or the new row would be cut off.
            band->resize(content->width(), at.y() - bandTop + S(345));
            section->resize(content->width(), at.y() - section->y() + S(345));
            content->resize(content->width(), at.y() + S(345));
            const BuildStep step = yieldAfterTile(self, content);
            // The browser no longer exists, so even endLoad must not be called.
            if (step == BuildStep::Gone)
                return;
            if (step == BuildStep::Stop)
                break;
            ++tileCount;
        }
    }
    isBuildingPage = false;
    // Records the band's vertical extent and its items as a half-open range, so it has to run
    // before builtItemCount moves on. A second page of 16 items is stored as 16 to 32.
    if (band && index > builtItemCount)
        webBands.append(WebBand{band, bandTop, bandTop + band->height(), builtItemCount, index, true});
    // Items whose tiles were not built are not counted as built.
    builtItemCount = index;
    if (content) {
        // The first two downloaded pages give the height of a page and how far two pages differ
        // from twice that height. With 1400 after one page and 2760 after two, the difference is
        // 40.
        if (fetchedPages == 1)
            screenInfo->pageHeight = content->height();
        else if (fetchedPages == 2)
            screenInfo->pageHeightDelta = qAbs(content->height() - 2 * screenInfo->pageHeight);
    }
    if (screenInfo->order == QLatin1String("rank"))
        totalPages = 1;   // a ranking is one page
    // Must stay last: it may start a waiting restart, which replaces the grid and can run another
    // whole load before it returns.
    endLoad();
}

// Ends a load and then carries out what was put off during it. A waiting close wins over a waiting
// restart, which is dropped.
void MModuleBrowser::endLoad()
{
    isBuildingPage = false;
    isLoading = false;
    if (closePending) {
        pendingRestart = Restart::None;
        finishPendingClose();
        return;
    }
    // The flags are cleared before anything restarts. initWebItemWidget would otherwise see a load
    // under way and only queue itself again, and a stop request left set would end the new page
    // before its first tile.
    stopRequested = false;
    const Restart restart = pendingRestart;
    // Taken out before it is acted on, since the restarted load ends here as well and would
    // otherwise restart once more.
    pendingRestart = Restart::None;
    if (restart == Restart::ChosenTag)
        startChosenTag();
    else if (restart == Restart::List)
        initWebItemWidget();
}

// Shows the tag bar, or fetches the tags and builds it the first time, and then loads a page into
// the grid. Loading the tags can outlive the browser, hence the check before any member is used.
void MModuleBrowser::buildTagToolBar()
{
    classLayerShown = false;
    if (tagToolBar) {
        tagToolBar->setVisible(homeShown);
    } else {
        if (!findChild<QWidget *>(QStringLiteral("topBar")))
            return;
        QPointer<MModuleBrowser> self(this);
        const bool goOn = loadTags();
        if (!self)
            return;
        if (!goOn) {
            // No bar is built, but a close or restart that came in meanwhile still has to be
            // carried out.
            endLoad();
            return;
        }
        buildTagBar();
    }
    if (itemScroll)
        loadWebItem();
}

// Hides the favourites and search views. The signals of their controls are disconnected as well:
// Qt keeps duplicate connections, so connecting again on the next showing would otherwise run the
// slot twice for one click.
void MModuleBrowser::hideListSideViews()
{
    if (favouriteScroll) {
        if (deleteFavouritesButton) {
            deleteFavouritesButton->hide();
            disconnect(deleteFavouritesButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::showDelFavIcon);
        }
        favouriteScroll->hide();
    }
    if (searchScroll)
        searchScroll->hide();
    if (searchEdit) {
        searchEdit->hide();
        disconnect(searchEdit.data(), &QLineEdit::returnPressed, this, &MModuleBrowser::gotoSearch);
        MPlatformPlugin::getInstance()->hideKeyboard();
    }
    if (searchButton) {
        searchButton->hide();
        disconnect(searchButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::gotoSearch);
    }
    if (auto *bar = findChild<QLabel *>(QStringLiteral("searchlab")))
        bar->hide();   // an empty bar would cover the tag bar
}

// Goes to the first view of the list. Outside module 4057 it does nothing when that view is
// already current, which pageKind 1 stands for; in 4057 it runs each time, because the class may
// have changed.
void MModuleBrowser::clickedWebItem()
{
    if (isLoading)
        return;
    if (moduleId == 4057) {
        tagIdText = QString::number(classId);
    } else {
        if (screenInfo->pageKind == 1)
            return;
        screenInfo->pageKind = 1;
        tagIdText = QString::number(tagId);
    }
    chosenSubTags.clear();
    navigateShown = false;
    homeShown = true;
    favouritesShown = searchShown = false;
    hideListSideViews();
    if (!checkNetwork())
        return;
    // Read before the list restarts. With a bar present, initWebItemWidget loads the first page
    // itself, and calling buildTagToolBar as well would load a further page.
    const bool hadBar = tagToolBar;
    if (tagToolBar)
        tagToolBar->show();
    QPointer<MModuleBrowser> self(this);
    initWebItemWidget();
    if (!self)
        return;
    if (moduleId == 654)
        buildClassToolBar();
    else if (!hadBar)
        buildTagToolBar();
}

// Opens the class whose tile sent the signal. A sender without an entry in classTileItems, or a
// record without a usable number as its id, is ignored.
void MModuleBrowser::classClicked()
{
    auto *tile = qobject_cast<MScrollItem *>(sender());
    ItemDataObj *record = classTileItems.value(tile);
    if (!record || isLoading)
        return;
    const QString id = decimalId(record->id);
    if (id.isEmpty())
        return;
    classId = id.toInt();
    if (classScroll)
        classScroll->hide();
    screenInfo->pageKind = 1;
    for (const char *name : {"gotofavorite", "newData", "rankData", "gotoSearch"}) {
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->show();
    }
    if (addFavouriteButton)
        addFavouriteButton->show();
    // A stop request left from earlier would end the tile loop of loadWebItem before its first
    // tile.
    stopRequested = closePending = false;
    screenInfo->tagBarEnd = 0;
    clickedWebItem();
}

// Fills classInfo and classItems, from the user's classes or, with subscribedShown set, from the
// subscribed courses. Both are emptied first, so a failed request looks the same as having no
// class. Results are gathered in locals and move to the members only once the browser is known to
// be alive.
void MModuleBrowser::fetchClassItems()
{
    classInfo.clear();
    classItems.clear();
    std::unique_ptr<MJsonDownAndAnalysis> loader(new MJsonDownAndAnalysis);
    // This loader is separate from jsonLoader, so it needs its own link to timeOutSignal for a
    // stop request to cut the wait short.
    connect(this, &MModuleBrowser::timeOutSignal, loader.get(), &MJsonDownAndAnalysis::timeout);
    QPointer<MModuleBrowser> self(this);
    QList<ItemDataObj *> records;
    QString info;
    const int timeout = MTimeouts::effective(kClassTimeoutMs);
    if (!subscribedShown) {
        loader->analysisClassInfo(MServiceConfig::url(MServiceConfig::Market,
                                                      QStringLiteral("cloud/video/szclass.json?uid=%1&p=1&size=20")
                                                          .arg(MNetworkHelper::encodeValue(g_tarvelUid))),
                                  info, QString(), records, timeout);
    } else {
        loader->analysisClassItemList(MServiceConfig::url(MServiceConfig::Market,
                                                          QStringLiteral("cloud/video/szsubclass.json?uid=%1&openid=%2")
                                                              .arg(MNetworkHelper::encodeValue(g_tarvelUid), MNetworkHelper::encodeValue(g_tarvelOpenid))),
                                      QString(), records, timeout);
    }
    if (!self) {
        qDeleteAll(records);
        return;
    }
    classInfo = info;
    ownedList += records;
    classItems = records;
}

// Builds the one-label tool bar and the grid of classes below it. The request comes first, as the
// label depends on its answer; isLoading is held throughout, so that clicks and scrolling start
// nothing in between, and endLoad releases it.
void MModuleBrowser::buildClassToolBar()
{
    screenInfo->pageKind = 1;
    getModuleJsonPath(QString::number(moduleId), moduleJsonDir);
    if (tagToolBar) {
        tagToolBar->hide();
        tagToolBar->deleteLater();
        tagToolBar = nullptr;
    }
    QPointer<MModuleBrowser> self(this);
    isLoading = true;
    fetchClassItems();
    if (!self)
        return;
    if (closePending || stopRequested) {
        endLoad();
        return;
    }

    auto *label = new ItemDataObj;
    // Null means that the title came from the service. writeClassBarLabel then leaves the label
    // alone.
    classBarSource = nullptr;
    if (classItems.isEmpty()) {
        classBarSource = noClassSource();
        label->title = noClassText();
        label->id = QStringLiteral("0");
    } else {
        // The title joins the first and third fields of the row: fields "A", "x", "B" give "A/B".
        // value() yields an empty string for a field that is not there.
        const QStringList info = MDatabaseManager::splitRow(classInfo);
        label->title = info.value(0) + QLatin1Char('/') + info.value(2);
    }
    if (subscribedShown) {
        // Replaces the title chosen above, also when the list of subscribed courses is empty.
        screenInfo->pageKind = 8;
        classBarSource = QT_TR_NOOP("Subscribe Courses");
        label->title = tr(classBarSource);
    } else {
        setButtonPicture(QStringLiteral("subscribecourses"), QStringLiteral("%1image/title_subscribecourses_%2.png"));
    }
    qDeleteAll(tagList);
    // tagList takes over the new record; its former entries are freed just before.
    tagList = {label};

    tagToolBar = new QWidget(this);
    tagToolBar->setObjectName(QStringLiteral("webToolBar"));
    tagToolBar->setGeometry(0, S(72), screenInfo->screenWidth, S(78));
    tagToolBar->show();
    auto *bar = new QLabel(tagToolBar);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setGeometry(0, S(8), screenInfo->screenWidth, S(78));
    bar->setStyleSheet(QStringLiteral("background-color:transparent;"));
    bar->show();

    QFont font = this->font();
    font.setPixelSize(S(30));
    // The tile is 6 wider than its text, which leaves 3 on either side. writeClassBarLabel repeats
    // this rule, so the two must be changed together.
    const int w = qMax(QFontMetrics(font).horizontalAdvance(label->title), S(114));
    auto *tile = new MScrollItem(bar);
    tile->setObjectName(label->id);
    tile->setStyleSheet(QStringLiteral("background-color:transparent;"));
    tile->setGeometry(S(20), 0, w + 6, bar->height());
    auto *text = new QLabel(tile);
    text->setObjectName(QStringLiteral("text") + label->id);
    text->setTextFormat(Qt::PlainText);
    text->setStyleSheet(QStringLiteral("background-color:transparent;color:white"));
    text->setGeometry(3, 0, w, tile->height());
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    // The label covers nearly the whole tile; letting the mouse through is what makes the tile
    // receive the click.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setText(label->title);
    classBarText = classBarSource ? text : nullptr;
    connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::onMySchoolTagClicked);
    tile->show();

    for (QLabel *spinner : findChildren<QLabel *>(QStringLiteral("loadinglabel")))
        dropIndicator(spinner);
    if (itemScroll)
        buildWebItemGrid();
    endLoad();
}

// Switches the class bar to the subscribed courses. subscribedShown must be set before
// buildClassToolBar runs, because both the request and the title depend on it.
void MModuleBrowser::loadSubscribeCourses()
{
    if (isLoading || subscribedShown || screenInfo->pageKind == 8)
        return;
    screenInfo->pageKind = 8;
    setButtonPicture(QStringLiteral("subscribecourses"), QStringLiteral("%1image/title_subscribecourses_activ_%2.png"));
    subscribedShown = true;
    navigateShown = false;
    homeShown = true;
    favouritesShown = searchShown = false;
    builtItemCount = tileCount = 0;
    buildClassToolBar();
}

// Rebuilds the lists after a school, class or city has been chosen. It takes away the chooser and
// the old bar, then either builds the class bar again or returns to the root tag and loads its
// tags and list anew.
void MModuleBrowser::refreshClassWeb()
{
    if (isLoading)
        return;
    if (MRegionPage *school = chooser()) {
        school->hide();
        school->setObjectName(QString());
        school->deleteLater();
    }
    if (tagToolBar) {
        tagToolBar->hide();
        tagToolBar->deleteLater();
        tagToolBar = nullptr;
    }
    builtItemCount = tileCount = 0;
    if (profile.schoolClassBar || moduleId == 654) {
        // The class bar is built again under a spinner.
        if (itemScroll) {
            newGridUnderSpinner();
        }
        buildClassToolBar();
        return;
    }
    // A chosen city: the tags of the root are asked for again and the list reloads.
    setFocus(Qt::OtherFocusReason);
    // The number and its text form must agree: pageRequestUrl uses one or the other depending on
    // pageKind.
    tagId = 1434;
    tagIdText = QStringLiteral("1434");
    qDeleteAll(tagList);
    tagList.clear();
    for (auto &list : subTagLists)
        qDeleteAll(list);
    subTagLists.clear();
    categoryButton = nullptr;
    navigateShown = favouritesShown = searchShown = false;
    homeShown = true;
    hideListSideViews();
    if (!checkNetwork())
        return;
    QPointer<MModuleBrowser> self(this);
    // The tag bar is gone by now, so this normally only prepares the grid, and buildTagToolBar
    // loads the tags and then the first page.
    initWebItemWidget();
    if (self)
        buildTagToolBar();
}

// Shows the user's saved web sites from the local database, without a network request. The view is
// built from scratch each time, so changes to the saved sites show up on the next visit.
void MModuleBrowser::loadNavigate()
{
    if (navigateShown || screenInfo->pageKind == 8)
        return;
    screenInfo->pageKind = 8;
    setButtonPicture(QStringLiteral("localfornavigate"), QStringLiteral("%1image/title_localnavigate_activ_%2.png"));
    resetViewButtons(QStringLiteral("localfornavigate"));
    navigateShown = true;
    homeShown = favouritesShown = searchShown = false;

    QStringList rows;
    database->selectRecoderFromWebsiteFavorite(rows, categoryKey, g_tarvelUid);
    // The map points at the records deleted next, so it is emptied first.
    localRecordByTile.clear();
    qDeleteAll(localRecords);
    localRecords.clear();
    for (const QString &row : qAsConst(rows)) {
        const QStringList fields = MDatabaseManager::splitRow(row);
        auto *record = new ItemDataObj;
        // Kept in its stored form and decoded only for display. An "é" is stored as the two
        // characters for bytes C3 and A9; toLatin1 turns them back into those bytes and fromUtf8
        // reads them as one letter.
        record->title = fields.value(0);
        record->link = fields.value(1);
        record->picture = fields.value(2);
        record->id = fields.value(3);
        localRecords.append(record);
    }

    MPlatformPlugin::getInstance()->hideKeyboard();
    for (QWidget *w : {static_cast<QWidget *>(addFavouriteButton.data()), static_cast<QWidget *>(deleteFavouritesButton.data()),
                       tagToolBar.data(), static_cast<QWidget *>(itemScroll.data()),
                       static_cast<QWidget *>(favouriteScroll.data()), static_cast<QWidget *>(searchScroll.data())}) {
        if (w)
            w->hide();
    }
    if (auto *w = findChild<QLabel *>(QStringLiteral("searchlab")))
        w->hide();
    if (auto *old = findChild<MVScrollWidget *>(QStringLiteral("localscroll"))) {
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }

    const int W = screenInfo->screenWidth;
    auto *scroll = new MVScrollWidget(false, this);
    scroll->setObjectName(QStringLiteral("localscroll"));
    setTransparentWindow(scroll);
    scroll->setGeometry(0, S(162), W, screenInfo->screenHeight - S(162));
    auto *content = new QWidget;
    setTransparentWindow(content);
    content->resize(scroll->size());
    scroll->setWidget(content);

    const GridRule rule(content->width(), scaleX);
    const QPixmap background = tileBackground(QStringLiteral("web_icon_backgr.png"), QSize(S(228), S(333)));
    const QString fallback = themeImage(QStringLiteral("vudodorerodozu.png"));
    for (int i = 0; i < localRecords.size(); ++i) {
        ItemDataObj *record = localRecords.at(i);
        const QPoint at = rule.position(i);
        auto *tile = new MScrollItem(content);
        tile->setGeometry(at.x(), at.y(), S(228), S(333));
        QPalette palette = this->palette();
        palette.setBrush(QPalette::Window, background);
        tile->setPalette(palette);
        tile->setAutoFillBackground(true);

        auto *picture = new QLabel(tile);
        picture->setGeometry(S(24), S(profile.navigatePictureY), S(180), S(180));
        picture->setScaledContents(true);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPixmap pixmap;
        // An empty path and a picture that fails to load both end in the fallback image.
        if (record->picture.isEmpty() || !pixmap.load(record->picture))
            pixmap.load(fallback);
        picture->setPixmap(pixmap);

        auto *title = new QLabel(tile);
        title->setGeometry(S(14), S(240), S(200), S(45));
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("QWidget{font:%1px}").arg(S(profile.navigateTitleFont)));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Names are kept as their UTF-8 bytes, one character each.
        title->setText(QString::fromUtf8(record->title.toLatin1()));

        connect(tile, &MScrollItem::pressed, this, &MModuleBrowser::itemPressed);
        connect(tile, &MScrollItem::releaseed, this, &MModuleBrowser::itemReleaseed);
        connect(tile, &MScrollItem::clicked, this, &MModuleBrowser::itemClicked);
        tile->show();
        localRecordByTile.insert(tile, record);
        // The content ends one row step below the latest tile: with S(345) equal to 345, a last
        // tile at y 690 gives a height of 1035. With no saved sites it keeps the size of the
        // scroll widget.
        content->resize(W, at.y() + S(345));
    }
    content->show();
    scroll->show();
}

// The class bar's label when it is ours (no class yet, or the subscribed courses), kept as wide
// as its text; a class named by the service stays as it came.
void MModuleBrowser::writeClassBarLabel()
{
    QLabel *text = classBarText;
    QWidget *tile = text ? text->parentWidget() : nullptr;
    if (!tile || !classBarSource)
        return;
    const QString title = tr(classBarSource);
    // The matching record in tagList is renamed too, but only if the label was built for that
    // record, which the id in its object name shows.
    if (tagList.size() == 1 && text->objectName() == QStringLiteral("text") + tagList.first()->id)
        tagList.first()->title = title;
    text->setText(title);
    // Same minimum as when the bar was built: with S(114) equal to 114, a text 80 wide gets a
    // label of 114 and a tile of 120.
    const int w = qMax(QFontMetrics(text->font()).horizontalAdvance(title), S(114));
    tile->resize(w + 6, tile->height());
    text->resize(w, text->height());
}
