// The search of a module browser: the bar with its keyword line, a new result grid per search,
// and the result pages, fetched one after another from the market service (the exam service
// in the online-test module) as the pupil scrolls to the end.

#include "mmodulebrowser.h"

#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace {
// Upper limit for one result page, in milliseconds. loadSearchItem passes it through
// MTimeouts::effective first, so the wait in force may differ from this figure.
const int kSearchTimeoutMs = 60000;

} // namespace

// Null before the first search and again once gotoSearch has dropped the old grid; loadSearchItem
// takes null as nothing to fill and returns.
QWidget *MModuleBrowser::searchContent() const
{
    return searchScroll ? searchScroll->widget() : nullptr;
}

QLineEdit *MModuleBrowser::searchLine() const
{
    return searchEdit;
}

// Hides the other views and opens the bar. The bar, line and button are made on the first call and
// reused afterwards, so each creation step is guarded while the show and connect steps run on
// every call.
void MModuleBrowser::showSearchUi()
{
    if (searchShown || screenInfo->pageKind == 4)
        return;
    screenInfo->pageKind = 4;
    const int W = screenInfo->screenWidth;

    hideTopPages();
    resetViewButtons();
    if (classScroll)
        classScroll->hide();
    homeShown = favouritesShown = false;
    searchShown = true;
    // The members point to different widget classes, and an initializer list needs one element
    // type, hence the casts. Each may be null, for instance the tag bar, which buildTagBar leaves
    // out when there are too few entries.
    for (QWidget *view : {static_cast<QWidget *>(itemScroll.data()), tagToolBar.data(),
                          static_cast<QWidget *>(favouriteScroll.data()),
                          static_cast<QWidget *>(deleteFavouritesButton.data())}) {
        if (view)
            view->hide();
    }
    if (auto *navigate = findChild<MVScrollWidget *>(QStringLiteral("localscroll"))) {
        navigateShown = false;
        navigate->hide();
    }

    auto *bar = findChild<QLabel *>(QStringLiteral("searchlab"));
    if (!bar) {
        bar = new QLabel(this);
        bar->setObjectName(QStringLiteral("searchlab"));
        bar->setStyleSheet(QStringLiteral("background-color:transparent;"));
        bar->setGeometry(S(10), int(80 * scaleY), W - S(100), int(58 * scaleY));
        bar->setScaledContents(true);
        bar->setPixmap(QPixmap(themeImage(QStringLiteral("searchbar.png"))));
    }
    if (!searchEdit) {
        searchEdit = new QLineEdit(bar);
        searchEdit->setObjectName(QStringLiteral("searchedit"));
        searchEdit->setStyleSheet(QStringLiteral("background-color:transparent;border:none; color:white;"));
        searchEdit->setGeometry(S(10), int(4 * scaleY), W - S(158), int(54 * scaleY));
        QFont font = searchEdit->font();
        // QFont accepts only pixel sizes above zero, so a very small scale is held at 1.
        font.setPixelSize(qMax(1, S(26)));
        searchEdit->setFont(font);
        searchEdit->setPlaceholderText(tr("Type a word to search"));
    }
    if (!searchButton) {
        searchButton = addButton(bar, QStringLiteral("searchstart"), themeImage(QStringLiteral("search_button.png")),
                                 QRect(bar->width() - S(58), 0, S(58), int(58 * scaleY)), false);
    }
    bar->show();
    bar->raise();

    if (!addFavouriteButton) {
        addFavouriteButton = addButton(this, QString(), themeImage(QStringLiteral("add_favourite_button.png")),
                                       QRect(W - S(58), int(10 * scaleY), S(58), int(58 * scaleY)), false);
        connect(addFavouriteButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::showAddFavIcon,
                Qt::UniqueConnection);
    }
    addFavouriteButton->move(W - S(58), int(10 * scaleY));

    searchEdit->setFocus(Qt::OtherFocusReason);
    searchEdit->show();
    searchButton->show();
    // After a search that found something the button comes back with the old results; before that,
    // the profile alone decides.
    addFavouriteButton->setVisible(profile.searchShowsFavouriteButton || !searchRecords.isEmpty());
    if (searchScroll)
        searchScroll->show();   // the last results stay until the next search
    MPlatformPlugin::getInstance()->showKeyboard();
    // These connects run again each time the bar opens. Without Qt::UniqueConnection a second
    // opening would make one click or Return call gotoSearch twice.
    connect(searchButton.data(), &MScrollAnimItem::clicked, this, &MModuleBrowser::gotoSearch, Qt::UniqueConnection);
    connect(searchEdit.data(), &QLineEdit::returnPressed, this, &MModuleBrowser::gotoSearch, Qt::UniqueConnection);
}

// Starts a new search: drops the old results, reads the keyword, builds an empty grid with a
// spinner and has loadSearchItem fetch the first page. isLoading is held during the rebuild so
// that no other load can start in between.
void MModuleBrowser::gotoSearch()
{
    if (isLoading || !checkNetwork())
        return;
    isLoading = true;
    MPlatformPlugin::getInstance()->hideKeyboard();
    stopPictures();

    // The tile map points at records that searchRecords owns, so it is emptied before qDeleteAll
    // frees them.
    searchTileItems.clear();
    searchFavouriteMarks.clear();
    qDeleteAll(searchRecords);
    searchRecords.clear();
    if (addFavouriteButton)
        addFavouriteButton->hide();
    if (searchScroll) {
        searchScroll->hide();
        // The old grid is destroyed later by the event loop. Clearing the pointer at once makes
        // searchContent return null, so nothing more is placed in it.
        searchScroll->deleteLater();
        searchScroll = nullptr;
    }

    searchKeyword = searchEdit ? searchEdit->text().trimmed() : QString();
    // Blanks alone trim to an empty keyword. The old results are already gone by now, and
    // isLoading has to be released or every later load would be refused.
    if (searchKeyword.isEmpty()) {
        isLoading = false;
        return;
    }
    addFavouriteMode = false;
    // Page 0 of 1 lets the first call of loadSearchItem pass its page test; the real count
    // replaces the 1 when the reply is in.
    searchPage = 0;
    searchPageCount = 1;
    searchTileCount = 0;

    const int W = screenInfo->screenWidth;
    const int H = screenInfo->screenHeight;
    searchScroll = new MVScrollWidget(false, this);
    searchScroll->setObjectName(QStringLiteral("searchscroll"));
    fillTransparent(searchScroll);
    searchScroll->setGeometry(0, int(163 * scaleY), W, H - int(163 * scaleY));
    connect(searchScroll.data(), &MVScrollWidget::scrollEnd, this, &MModuleBrowser::loadSearchItem);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(searchScroll->palette());
    content->resize(searchScroll->size());
    searchScroll->setWidget(content);
    searchScroll->show();
    content->show();

    QPointer<QLabel> spinner = createSpinner(content);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->setGeometry((W - S(100)) / 2, (content->height() - S(100)) / 2, S(100), S(100));
    spinner->show();
    startSpinner(spinner);

    QPointer<MModuleBrowser> self(this);
    // loadSearchItem refuses to run while isLoading is set and sets the flag itself, so it must be
    // cleared just before the call.
    isLoading = false;
    loadSearchItem();
    // The browser can be destroyed while the page loads; from here on no member may be touched
    // unless the guard still holds.
    if (!self)
        return;
    if (spinner) {
        spinner->hide();
        stopSpinner(spinner);
        spinner->deleteLater();
    }
}

QString MModuleBrowser::searchRequestUrl(int page, int limit) const
{
    // The keyword is one path segment whatever it holds ("/", "?", "&", Chinese).
    const QString key = MNetworkHelper::encodeValue(searchKeyword);
    const QString uid = MNetworkHelper::encodeValue(g_tarvelUid);
    const QString openid = MNetworkHelper::encodeValue(g_tarvelOpenid);
    const QString language = MNetworkHelper::encodeValue(languageName);
    const QString tag = QString::number(tagId);
    const QString module = QString::number(moduleId);
    // The two services order the path differently: language then tag for the exam service, tag
    // then language for the market. All values go into one arg call, which fills the places in a
    // single pass. Chained calls would take the %2 of an encoded "/" (%2F) in the keyword for a
    // placeholder.
    if (moduleId == 616)
        return MServiceConfig::url(MServiceConfig::Exam,
                                   QStringLiteral("plan/tagapp/0/%1/%2/page:%3/limit:%4/key:%5.json?uid=%6&module=%7&openid=%8")
                                       .arg(language, tag, QString::number(page), QString::number(limit), key, uid,
                                            module, openid));
    return MServiceConfig::url(MServiceConfig::Market,
                               QStringLiteral("cloud/video/tagapp/%1/lan:%2/page:%3/limit:%4/key:%5.json?uid=%6&module=%7&openid=%8")
                                   .arg(tag, language, QString::number(page), QString::number(limit), key, uid, module,
                                        openid));
}

// Builds a result tile through the shared list builder, then moves its bookkeeping from the grid's
// containers to those of the search, so that clearing one leaves no pointers in the other.
void MModuleBrowser::placeSearchTile(QWidget *content, ItemDataObj *item, int index, const QPoint &at)
{
    // The list builder files its tiles and marks under the grid: they belong to the results.
    MScrollItem *tile = buildOnlineTile(content, item, index, at, TileKind::WebList);
    recordByTile.remove(tile);
    if (auto *mark = tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(index))) {
        // Only the newest mark can belong to this tile, so just the last entry is compared;
        // constLast needs a list that isn't empty.
        if (!favouriteMarks.isEmpty() && favouriteMarks.constLast() == mark)
            favouriteMarks.removeLast();
        // Outside the add-favourite mode the pixmap stays null, which blanks the mark.
        QPixmap picture;
        if (addFavouriteMode) {
            const bool kept = favouriteRows.contains(favouriteKey(item, picturePath(item->picture)));
            picture.load(themeImage(kept ? QStringLiteral("flat/favIcon.png") : QStringLiteral("flat/addfavIcon.png")));
        }
        mark->setPixmap(picture);
        searchFavouriteMarks.append(mark);
    }
    searchTileItems.insert(tile, item);
}

// Fetches the next page and appends its tiles. It runs once from gotoSearch and then on each
// scrollEnd, and does nothing during a load, after the last page or without a grid.
void MModuleBrowser::loadSearchItem()
{
    QPointer<QWidget> content = searchContent();
    if (isLoading || searchPage >= searchPageCount || !content)
        return;
    isLoading = true;
    ++searchPage;
    // The first page has the spinner of gotoSearch, so the footer bar appears from page 2 on.
    QPointer<QLabel> footer = searchPage > 1 ? addLoadingBar(content) : nullptr;

    const GridRule rule(content->width(), scaleX);
    // Four full rows a page: with 5 columns, 20 records are asked for.
    const int limit = rule.columns * 4;
    const QString url = searchRequestUrl(searchPage, limit);
    MLOG_WARN() << profile.logName << "search" << MNetworkHelper::logSafeUrl(url);
    getModuleJsonPath(QString::number(moduleId), moduleJsonDir);

    QPointer<MModuleBrowser> self(this);
    // Records arrive in a local list because the browser may vanish during the wait; the list can
    // then be freed without reading a member.
    QList<ItemDataObj *> records;
    const int timeout = MTimeouts::effective(kSearchTimeoutMs);
    const int count = moduleId == 616 ? jsonLoader->analysisCategoryList(url, QString(), records, timeout)
                                      : jsonLoader->analysisItemList(url, QString(), records, timeout);
    if (!self) {
        qDeleteAll(records);
        return;
    }
    // Ownership passes to searchRecords here, and the next gotoSearch frees them.
    searchRecords += records;
    searchPageCount = count;

    // searchTileCount carries on from the earlier pages: with 20 tiles placed and 20 new records,
    // this builds indexes 20 to 39. The grid and the stop flag are tested again before each tile,
    // since yieldAfterTile may let other code run.
    while (content && searchTileCount < searchRecords.size() && !stopRequested) {
        const QPoint at = rule.position(searchTileCount);
        placeSearchTile(content, searchRecords.at(searchTileCount), searchTileCount, at);
        // The content grows with each tile, so the scroll range reaches the row just placed.
        content->resize(screenInfo->screenWidth, at.y() + S(345));
        ++searchTileCount;
        if (yieldAfterTile(self, content) == BuildStep::Gone)
            return;
    }
    dropIndicator(footer);

    // Tests all records of the search, not just this page, so an empty later page doesn't put the
    // empty text over existing results.
    if (content && searchRecords.isEmpty()) {
        addEmptyText(content, QStringLiteral("searchempty"));
    } else if (!searchRecords.isEmpty() && addFavouriteButton && searchShown) {
        addFavouriteButton->show();
    }

    // A close asked meanwhile is carried out now; a list asked for meanwhile (the pupil went
    // back to the grid) is loaded.
    endLoad();
}
