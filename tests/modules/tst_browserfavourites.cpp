// Favourites of the module browsers: the marking mode on the installed-package grid (local keys)
// and on the online grid (keys written by a tap read back), the exclusion of marking and delete
// mode, the favourites page built from the stored rows (records, tiles, places), its delete mode
// and the removal of the last favourite.

#include "browserenvironment.h"
#include "mcityclass.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"
#include "toastcatcher.h"

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {
// A my-course browser whose grid records and marks a test sets directly.
class LocalProbe : public MSubmoduleFlatStyleWidget
{
public:
    // Module 653 with the name mycourse, as in the other tests of the installed grid; the channel
    // numbers in the rows of localKeys are judged against this module.
    explicit LocalProbe(QWidget *parent)
        : MSubmoduleFlatStyleWidget(653, QStringLiteral("mycourse"), parent)
    {
    }
    // Appends one record and one label, so the two inherited lists stay in step: the mark at an
    // index belongs to the record at the same index. The label is a child of the browser and dies
    // with it. It starts hidden when the browser is already on screen, because Qt does not show a
    // child added to a visible parent.
    QLabel *addRecord(const QString &title, const QString &detail, const QString &link)
    {
        auto *item = new ItemDataObj;
        item->title = title;
        item->detailLink = detail;
        item->link = link;
        localRecords.append(item);
        auto *mark = new QLabel(this);
        favouriteMarks.append(mark);
        return mark;
    }
};

// The picture as an image, so that two can be compared by their pixels. A label without a pixmap
// gives a null image, which differs from any theme picture that loads.
QImage shown(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

// Emits the signal directly, with no mouse event, so neither the tile's place nor its visibility
// matters. The tile has to be an MScrollItem, since the cast's result is used at once. Slots
// connected in the ordinary way have finished when this returns, so a test can check the database
// on the next line.
void tap(QWidget *tile)
{
    emit qobject_cast<MScrollItem *>(tile)->clicked();
}

// The mark is found by its object name, which carries the item's index in the grid: item 2 has
// favIcon2. The result is null for an item that has no tile or whose tile has no such label.
QLabel *gridMark(MModuleBrowser *browser, int index)
{
    QWidget *tile = browser->tileOf(browser->gridItems().at(index));
    return tile ? tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(index)) : nullptr;
}

// Shelf rows: labtext, packagename, activityname, then marked as favourite or not.
void shelfRow(const QString &title, const QString &package, const QString &activity, int channel,
              const QString &uid, bool favourite)
{
    MDatabaseManager db;
    db.insertRecoderToAppinfo(title, package, activity, QString(), QStringLiteral("tpa"), channel,
                              title + package, uid);
    // The insert takes no favourite value, so the mark is written afterwards, as the text true or
    // false. The row is picked by its title alone: a test that adds several rows has to give them
    // different titles, or a later call would change the earlier rows too.
    db.execSql(QStringLiteral("UPDATE appinfo SET favourite = ? WHERE labtext = ?"), nullptr,
               {favourite ? QStringLiteral("true") : QStringLiteral("false"), title});
}
} // namespace

// Qt Test calls init and cleanup around each data row, not just around each function, so every
// case below works with a test bed of its own. The browsers are held in local unique_ptrs and the
// bed in a member, which fixes the order in which they are destroyed.
class TestBrowserFavourites : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void localKeys_data();
    void localKeys();
    void markingAndDeleteModeEndEachOther();
    void onlineMarksReadBackTheTappedItem_data();
    void onlineMarksReadBackTheTappedItem();
    void itemKeptUnderAnotherModuleStaysUnmarked();
    void localPageRecordsAndPlaces();
    void webPageTiles();
    void openingTwiceRebuildsNothing();
    void removingTheLastFavourite_data();
    void removingTheLastFavourite();
    void markedPackageListedOnThePage();
    void packageMarkSavedUnderItsFolder_data();
    void packageMarkSavedUnderItsFolder();

private:
    // Returns a browser whose online grid has tiles and is no longer loading; the caller owns it.
    MModuleBrowser *openGrid(bool twin, int module)
    {
        MModuleBrowser *browser = m_bed->browser(twin, module);
        // QTRY_VERIFY contains a plain return on failure, which does not compile in a function
        // that returns a pointer, so it sits in a lambda without a result. A timeout is recorded
        // as a test failure, but it leaves just the lambda: the browser is still returned and the
        // caller goes on.
        [&] { QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading()); }();
        return browser;
    }

    BrowserTestBed *m_bed = nullptr;
    // This pointer and m_home lead to members of the bed. They are valid from init to cleanup and
    // must not be deleted on their own.
    BrowserEnvironment *m_env = nullptr;
    QWidget *m_home = nullptr;
};

void TestBrowserFavourites::init()
{
    m_bed = new BrowserTestBed;
    // A failure here keeps Qt Test from running the test function, so no test works on a bed that
    // did not come up.
    QVERIFY(m_bed->ready);
    m_env = &m_bed->env;
    m_home = &m_bed->home;
}

// Runs after the test function has returned, also when a check in it failed. By then its
// unique_ptrs have destroyed the browsers, which have left their parent m_home. Deleting the bed
// first would delete those children with their parent, and the unique_ptrs would then delete them
// again.
void TestBrowserFavourites::cleanup()
{
    delete m_bed;
    m_bed = nullptr;
}

// The cases together fix the rule for a match: package and activity name have to equal the
// record's detail link and link, the title does not count, the row has to belong to pupil u7 and
// be marked true, and the channel has to be one that the module accepts.
void TestBrowserFavourites::localKeys_data()
{
    QTest::addColumn<QStringList>("record");   // title, detail link, link
    QTest::addColumn<QStringList>("row");      // labtext, packagename, activityname, channel, uid, favourite
    QTest::addColumn<bool>("kept");
    QTest::newRow("title, detail link and link")
        << QStringList{"故事", "p/story", "a/story.tpa"} << QStringList{"故事", "p/story", "a/story.tpa", "653", "u7", "true"}
        << true;
    // An application has no detail link; its link holds title, package and activity joined by ?@?.
    // Game?@?com.game?@?game.apk therefore stands for the row Game, com.game, game.apk.
    QTest::newRow("the link is the whole row (an application)")
        << QStringList{"Game", "", "Game?@?com.game?@?game.apk"}
        << QStringList{"Game", "com.game", "game.apk", "653", "u7", "true"} << true;
    // Channel 616 is accepted by this browser of module 653, while 654 in the last case is not.
    QTest::newRow("a favourite of the online-test module counts")
        << QStringList{"练习", "p/e", "a/e.tpa"} << QStringList{"练习", "p/e", "a/e.tpa", "616", "u7", "true"} << true;
    QTest::newRow("a translated title: the row is found by its folder")
        << QStringList{"Story", "p/story", "a/story.tpa"} << QStringList{"故事", "p/story", "a/story.tpa", "653", "u7", "true"}
        << true;
    // The counterpart of the case before: the title agrees, but a/other.tpa is not a/story.tpa, so
    // the mark has to stay off. A lookup by title would fail here.
    QTest::newRow("the same title in another folder") << QStringList{"故事", "p/story", "a/other.tpa"}
                                                      << QStringList{"故事", "p/story", "a/story.tpa", "653", "u7", "true"}
                                                      << false;
    QTest::newRow("not marked") << QStringList{"故事", "p/story", "a/story.tpa"}
                                << QStringList{"故事", "p/story", "a/story.tpa", "653", "u7", "false"} << false;
    QTest::newRow("another pupil's favourite") << QStringList{"故事", "p/story", "a/story.tpa"}
                                               << QStringList{"故事", "p/story", "a/story.tpa", "653", "u8", "true"} << false;
    QTest::newRow("another module's channel") << QStringList{"故事", "p/story", "a/story.tpa"}
                                              << QStringList{"故事", "p/story", "a/story.tpa", "654", "u7", "true"} << false;
}

void TestBrowserFavourites::localKeys()
{
    QFETCH(QStringList, record);
    QFETCH(QStringList, row);
    QFETCH(bool, kept);
    // The row is stored before marking mode is switched on, since that is when the marks are read
    // from the database.
    shelfRow(row[0], row[1], row[2], row[3].toInt(), row[4], row[5] == QLatin1String("true"));
    std::unique_ptr<LocalProbe> browser(new LocalProbe(m_home));
    browser->show();
    // Handles the events already waiting after show, before the records are put in by hand.
    QTest::qWait(0);
    QLabel *mark = browser->addRecord(record[0], record[1], record[2]);
    // A record with no row on the shelf. Its mark has to stay unselected in every case, which
    // shows that a found favourite marks its own record and not the whole grid.
    QLabel *other = browser->addRecord(QStringLiteral("其他"), QString(), QStringLiteral("x.tpa"));

    browser->showAddFavIcon();
    QVERIFY(browser->favouriteMarkMode());
    QCOMPARE(shown(mark), BrowserTestBed::themePicture(kept ? "selected_favourite.png" : "unselect_favourite.png"));
    QCOMPARE(shown(other), BrowserTestBed::themePicture("unselect_favourite.png"));
    // The label was added to a browser already on screen and so was hidden; switching the mode on
    // has to show it as well as set its picture.
    QVERIFY(mark->isVisible());

    // The second press returns every mark to blank.
    browser->showAddFavIcon();
    QVERIFY(!browser->favouriteMarkMode());
    QVERIFY(mark->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(other->pixmap(Qt::ReturnByValue).isNull());
}

// Starts in delete mode and goes to marking and back, so both directions are covered. The blank or
// filled mark is checked along with the flags, because a mode that ended but left its marks behind
// would mislead the pupil.
void TestBrowserFavourites::markingAndDeleteModeEndEachOther()
{
    std::unique_ptr<LocalProbe> browser(new LocalProbe(m_home));
    browser->show();
    QTest::qWait(0);
    QLabel *mark = browser->addRecord(QStringLiteral("故事"), QString(), QStringLiteral("a.tpa"));
    browser->showDelAppIcon();
    QVERIFY(browser->deleteMode());
    browser->showAddFavIcon();
    QVERIFY(browser->favouriteMarkMode());
    QVERIFY(!browser->deleteMode());
    QVERIFY(!mark->pixmap(Qt::ReturnByValue).isNull());
    browser->showDelAppIcon();
    QVERIFY(browser->deleteMode());
    QVERIFY(!browser->favouriteMarkMode());
    QVERIFY(mark->pixmap(Qt::ReturnByValue).isNull());
}

// The same steps run on both browser classes and on two modules, since each pair has its own
// online grid.
void TestBrowserFavourites::onlineMarksReadBackTheTappedItem_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("module");
    QTest::newRow("twin, online courses") << true << 112;
    QTest::newRow("MCityClass, online courses") << false << 112;
    QTest::newRow("twin, online tests") << true << 616;
}

void TestBrowserFavourites::onlineMarksReadBackTheTappedItem()
{
    QFETCH(bool, twin);
    QFETCH(int, module);
    std::unique_ptr<MModuleBrowser> browser(openGrid(twin, module));
    QWidget *button = browser->addFavouriteSwitch();
    QVERIFY(button);
    // The three clicks on this button turn marking on, off and on again. The tap comes between the
    // first two, so what the third shows has to come from the stored row and not from the label's
    // earlier state.
    emit qobject_cast<MScrollAnimItem *>(button)->clicked();
    QVERIFY(browser->favouriteMarkMode());
    const int count = browser->gridItems().size();
    for (int i = 0; i < count; ++i)
        QCOMPARE(shown(gridMark(browser.get(), i)), BrowserTestBed::themePicture("unselect_favourite.png"));

    // The tapped item (a Chinese title) is kept; its key is read back from the stored row.
    tap(browser->tileOf(browser->gridItems().at(2)));
    emit qobject_cast<MScrollAnimItem *>(button)->clicked();
    for (int i = 0; i < count; ++i)
        QVERIFY(gridMark(browser.get(), i)->pixmap(Qt::ReturnByValue).isNull());
    emit qobject_cast<MScrollAnimItem *>(button)->clicked();
    // Item 2 alone is selected. The other items are checked too, so a key that matches too widely
    // fails here.
    for (int i = 0; i < count; ++i)
        QCOMPARE(shown(gridMark(browser.get(), i)),
                 BrowserTestBed::themePicture(i == 2 ? "selected_favourite.png" : "unselect_favourite.png"));

    // The favourites page lists it with its title as shown in the grid.
    browser->initFavoriteUi();
    QCOMPARE(browser->favouriteItems().size(), 1);
    QCOMPARE(browser->favouriteItems().at(0)->title, browser->gridItems().at(2)->title);
    // Nothing switched marking off after the third click; opening the favourites page has to end
    // it by itself.
    QVERIFY(!browser->favouriteMarkMode());
}

// An item's id may already be stored as a favourite of another category. Marking it here must
// neither take over that row nor pretend to have succeeded.
void TestBrowserFavourites::itemKeptUnderAnotherModuleStaysUnmarked()
{
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 112));
    ItemDataObj *item = browser->gridItems().at(1);
    MDatabaseManager db;
    // The first two values are the item's id and the category, stored as mid and categoryid; the
    // query further down reads them back.
    db.insertRecoderToFavorite(item->id, QStringLiteral("another"), QStringLiteral("x"), QString(), QString(), QString(),
                               QString(), QStringLiteral("u7"));
    browser->showAddFavIcon();
    tap(browser->tileOf(item));
    QCOMPARE(shown(gridMark(browser.get(), 1)), BrowserTestBed::themePicture("unselect_favourite.png"));
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT categoryid FROM favorite WHERE mid = ?"), {item->id}),
             QStringLiteral("another"));
    browser->initFavoriteUi();
    // The page lists the rows of its own category, so the row kept under "another" does not appear
    // even though its id is in this grid.
    QVERIFY(browser->favouriteItems().isEmpty());
}

void TestBrowserFavourites::localPageRecordsAndPlaces()
{
    const QString folder = MPackageFolders::toStoredForm(QStringLiteral("/p/故事.tpa"));
    // The title as the shelf keeps it: each UTF-8 byte becomes one Latin-1 character, so the two
    // Chinese characters are stored as six. The caption check below expects them decoded again.
    const QString storedTitle = QString::fromLatin1(QStringLiteral("故事").toUtf8());
    shelfRow(storedTitle, folder, folder, 653, QStringLiteral("u7"), true);
    // Channels 112 and 4057 belong on this page as well as 653. That gives 1 package, 1
    // application and 11 records, 13 in all; the unmarked row that follows is left out.
    shelfRow(QStringLiteral("Game"), QStringLiteral("com.game"), QStringLiteral("game.apk"), 112, QStringLiteral("u7"), true);
    for (int i = 0; i < 11; ++i)
        shelfRow(QStringLiteral("rec%1").arg(i), QStringLiteral("x%1").arg(i), QStringLiteral("y%1").arg(i), 4057,
                 QStringLiteral("u7"), true);
    shelfRow(QStringLiteral("not kept"), QStringLiteral("x"), QStringLiteral("y"), 653, QStringLiteral("u7"), false);
    const QByteArray savedHome = qgetenv("HOME");
    // The picture path of an application is built from the home folder, so a fixed one makes the
    // expected path known. The old value is put back right after the page is built and before the
    // first check, so a failing check cannot leave the changed value to later tests.
    qputenv("HOME", "/home/pupil");
    std::unique_ptr<MModuleBrowser> browser(new MSubmoduleFlatStyleWidget(653, QStringLiteral("mycourse"), m_home));
    browser->show();
    QTest::qWait(0);
    browser->initFavoriteUi();
    qputenv("HOME", savedHome);

    const QList<ItemDataObj *> &items = browser->favouriteItems();
    QCOMPARE(items.size(), 13);
    // The picture path is in readable form because a file has to be opened by it, while the link
    // keeps the stored form, which is what the row is matched by.
    QCOMPARE((QStringList{items[0]->id, items[0]->picture, items[0]->link, items[0]->detailLink}),
             (QStringList{"tpa", QStringLiteral("/p/故事.tpa/icon.png"), folder, ""}));
    QCOMPARE((QStringList{items[1]->id, items[1]->picture, items[1]->link, items[1]->detailLink}),
             (QStringList{"apk", "/home/pupil/apkicon/com.game@game.png", "Game?@?com.game?@?game.apk", ""}));
    // An activity name such as y0 ends in neither .tpa nor .apk, so the record keeps its title but
    // has no kind, picture or link. It is still listed.
    QCOMPARE((QStringList{items[2]->title, items[2]->id, items[2]->picture, items[2]->link}),
             (QStringList{"rec0", "", "", ""}));
    // Rows come in the order they were inserted: after the package and the application, rec10 is
    // at 2 + 10 = 12.
    QCOMPARE(items[12]->title, QStringLiteral("rec10"));
    QCOMPARE(browser->favouriteKeys().size(), 13);

    // Six columns of 190 with gaps of 8; rows 198 apart.
    const QList<QWidget *> &tiles = browser->favouriteTileList();
    QList<int> xs, ys;
    for (int i = 0; i < 6; ++i)
        xs << tiles.at(i)->x();
    // Tiles 0, 6 and 12 are the first in their rows. Column i starts at 8 + 198 * i, so the sixth
    // is at 998; row r starts at 10 + 198 * r, so the third is at 406.
    for (int i : {0, 6, 12})
        ys << tiles.at(i)->y();
    QCOMPARE(xs, (QList<int>{8, 206, 404, 602, 800, 998}));
    QCOMPARE(ys, (QList<int>{10, 208, 406}));
    QCOMPARE(tiles.at(0)->size(), QSize(190, 190));
    // The caption shows the decoded title; no delete mark shows yet.
    QStringList texts;
    for (MScrollItem *item : tiles.at(0)->findChildren<MScrollItem *>())
        texts << item->text();
    QVERIFY2(texts.contains(QStringLiteral("故事")), qPrintable(texts.join(',')));
    for (QWidget *tile : tiles)
        QVERIFY(!tile->findChild<QLabel *>(QStringLiteral("favouriteDeleteMark"))->isVisible());
    // The page takes the place of the installed grid, which has to be hidden while the page is
    // open.
    QVERIFY(!browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse"))->isVisible());
}

void TestBrowserFavourites::webPageTiles()
{
    MDatabaseManager db;
    const QString stored = QString::fromLatin1(QStringLiteral("古诗三百首").toUtf8());
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 112));
    const QString category = browser->categoryKeyValue();
    // After the title come picture, link, star and the lower-level flag, then the pupil. The
    // picture path leads nowhere on purpose, for the default picture checked below.
    db.insertRecoderToFavorite(QStringLiteral("9"), category, stored, QStringLiteral("/no/such.png"), QStringLiteral("u1"),
                               QStringLiteral("80"), QStringLiteral("true"), QStringLiteral("u7"));
    db.insertRecoderToFavorite(QStringLiteral("10"), category, QStringLiteral("b"), QString(), QStringLiteral("u2"),
                               QStringLiteral("x"), QStringLiteral("True"), QStringLiteral("u7"));
    // Stored under another category, so two of the three rows make up the page.
    db.insertRecoderToFavorite(QStringLiteral("11"), QStringLiteral("other"), QStringLiteral("c"), QString(),
                               QStringLiteral("u3"), QString(), QString(), QStringLiteral("u7"));
    browser->initFavoriteUi();
    const QList<ItemDataObj *> &items = browser->favouriteItems();
    QCOMPARE(items.size(), 2);
    // The single stored link fills both link and detailLink, and the title comes out decoded from
    // its stored Latin-1 form.
    QCOMPARE((QStringList{items[0]->id, items[0]->title, items[0]->link, items[0]->detailLink, items[0]->star,
                          items[0]->hasLowerLevel}),
             (QStringList{"9", QStringLiteral("古诗三百首"), "u1", "u1", "80", "true"}));
    const QList<QWidget *> &tiles = browser->favouriteTileList();
    QCOMPARE(tiles.at(0)->objectName(), QStringLiteral("folder"));
    QCOMPARE(tiles.at(1)->objectName(), QStringLiteral("file"));   // only "true" in that case is a folder
    // Tiles of online favourites are 228 x 333, unlike the square tiles of 190 for installed
    // packages.
    QCOMPARE(tiles.at(0)->size(), QSize(228, 333));
    QStringList captions;
    for (QLabel *label : tiles.at(0)->findChildren<QLabel *>())
        captions << label->text();
    QVERIFY(captions.contains(QStringLiteral("古诗三百首")));
    // The missing picture shows the default one.
    QVERIFY(!tiles.at(0)->findChildren<QLabel *>().first()->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!browser->gridContent()->isVisible());

    // The same call switches delete mode on and off again; the marks exist from the start and are
    // shown when it is on.
    browser->showDelFavIcon();
    QVERIFY(browser->favouriteDeleteOn());
    for (QWidget *tile : tiles)
        QVERIFY(tile->findChild<QLabel *>(QStringLiteral("favouriteDeleteMark"))->isVisible());
    browser->showDelFavIcon();
    QVERIFY(!browser->favouriteDeleteOn());
}

void TestBrowserFavourites::openingTwiceRebuildsNothing()
{
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 112));
    MDatabaseManager db;
    db.insertRecoderToFavorite(QStringLiteral("9"), browser->categoryKeyValue(), QStringLiteral("a"), QString(),
                               QStringLiteral("u1"), QString(), QString(), QStringLiteral("u7"));
    browser->initFavoriteUi();
    // A copy of the list, not a reference, so that it can be compared with the list after the
    // second opening. Equal pointers mean that the tiles themselves were kept, not replaced by
    // similar ones.
    const QList<QWidget *> first = browser->favouriteTileList();
    QCOMPARE(first.size(), 1);
    browser->initFavoriteUi();
    QCOMPARE(browser->favouriteTileList(), first);
    // An empty page: the delete button turns nothing on.
    db.execSql(QStringLiteral("DELETE FROM favorite"));
    // The rows were deleted behind the browser's back. Going home and opening the page again makes
    // it read the table afresh; the wait lets the grid finish loading first.
    browser->returnHome();
    QTRY_VERIFY(!browser->loading());
    browser->initFavoriteUi();
    QVERIFY(browser->favouriteTileList().isEmpty());
    browser->showDelFavIcon();
    QVERIFY(!browser->favouriteDeleteOn());
}

// Online favourites are rows of the favorite table, while an installed package carries its mark in
// its appinfo row. Removal takes a different path for each, so both are tried with a willing and
// with a refusing database.
void TestBrowserFavourites::removingTheLastFavourite_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("shelfRefuses");   // the database refuses to change the row
    QTest::newRow("online favourite") << false << false;
    QTest::newRow("installed package") << true << false;
    QTest::newRow("online favourite the database keeps") << false << true;
    QTest::newRow("installed package the database keeps") << true << true;
}

// The tile of a favourite goes with its row; a row that stays keeps its tile, and the pupil is
// told.
void TestBrowserFavourites::removingTheLastFavourite()
{
    QFETCH(bool, local);
    QFETCH(bool, shelfRefuses);
    std::unique_ptr<MModuleBrowser> browser;
    MDatabaseManager db;
    if (local) {
        // The row is marked here, before the triggers exist: shelfRow itself updates appinfo, and
        // the trigger would refuse that too.
        shelfRow(QStringLiteral("故事"), QStringLiteral("x"), QStringLiteral("y"), 653, QStringLiteral("u7"), true);
        browser.reset(new MSubmoduleFlatStyleWidget(653, QStringLiteral("mycourse"), m_home));
        QTest::qWait(0);
    } else {
        browser.reset(openGrid(false, 112));
        db.insertRecoderToFavorite(QStringLiteral("9"), browser->categoryKeyValue(), QStringLiteral("a"), QString(),
                                   QStringLiteral("u1"), QString(), QString(), QStringLiteral("u7"));
    }
    if (shelfRefuses) {
        // One trigger stops unmarking a package, the other stops deleting an online favourite.
        // RAISE(ABORT) makes the statement fail and undoes its changes, so the row stays as it
        // was. Both are created in either case; the one that does not apply is not reached.
        for (const QString &trigger : {QStringLiteral("keepmarks BEFORE UPDATE ON appinfo"),
                                       QStringLiteral("keepfavourites BEFORE DELETE ON favorite")}) {
            bool ok = false;
            db.execSql(QStringLiteral("CREATE TRIGGER %1 BEGIN SELECT RAISE(ABORT, 'read-only'); END").arg(trigger), ok);
            QVERIFY(ok);
        }
    }
    browser->initFavoriteUi();
    QCOMPARE(browser->favouriteTileList().size(), 1);
    QWidget *tile = browser->favouriteTileList().at(0);
    browser->showDelFavIcon();
    QVERIFY(browser->favouriteDeleteOn());
    // Created before the tap so that it is there when the message appears.
    ToastCatcher toasts;
    tap(tile);
    // Both values are read in every case, and the checks below use the one that fits: the
    // package's mark for a local favourite, the number of rows for an online one.
    const QString mark = BrowserTestBed::cell(QStringLiteral("SELECT favourite FROM appinfo WHERE labtext = ?"), {"故事"});
    const QString rows = BrowserTestBed::cell(QStringLiteral("SELECT count(*) FROM favorite"));
    if (shelfRefuses) {
        QCOMPARE(toasts.texts, QStringList{QStringLiteral("This could not be removed. Please try again later.")});
        // The very same tile has to remain, so pointers are compared and not just the count.
        QCOMPARE(browser->favouriteTileList(), QList<QWidget *>{tile});
        QVERIFY(!tile->isHidden());
        QCOMPARE(browser->favouriteItems().size(), 1);
        QVERIFY(browser->favouriteDeleteOn());
        // The installed browser is not shown in this test, so isVisible would be false for its
        // children. isVisibleTo asks whether the mark would show if the browser did.
        QVERIFY(tile->findChild<QLabel *>(QStringLiteral("favouriteDeleteMark"))->isVisibleTo(browser.get()));
        QCOMPARE(local ? mark : rows, local ? QStringLiteral("true") : QStringLiteral("1"));
        return;
    }
    QVERIFY(toasts.texts.isEmpty());
    QVERIFY(browser->favouriteTileList().isEmpty());
    QVERIFY(browser->favouriteItems().isEmpty());
    // With no tile left there is nothing to delete, so the mode ends by itself.
    QVERIFY(!browser->favouriteDeleteOn());
    // Removing an online favourite deletes its row, but a package is still installed: its row
    // stays and its mark turns to false.
    QCOMPARE(local ? mark : rows, local ? QStringLiteral("false") : QStringLiteral("0"));
}

void TestBrowserFavourites::markedPackageListedOnThePage()
{
    // An installed package marked in the grid is on the favourites page, and again after the
    // pupil went home and came back.
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("pkgs/故事.tpa"));
    QDir().mkpath(folder);
    const QString stored = MPackageFolders::toStoredForm(folder);
    MDatabaseManager db;
    // The row is inserted without a mark, so what the page lists later can come from the tap
    // alone.
    db.insertRecoderToAppinfo(MPackageFolders::toStoredForm(QStringLiteral("故事")), stored, stored, QString(),
                              QStringLiteral("tpa"), 47, QStringLiteral("s1"), QStringLiteral("u7"));
    std::unique_ptr<MModuleBrowser> browser(new MCityClass(47, QStringLiteral("mycourse"), m_home));
    browser->show();
    // The tiles of installed packages appear some time after show, so the test waits for the one
    // it expects.
    QTRY_COMPARE(browser->localTileList().size(), 1);
    browser->showAddFavIcon();
    tap(browser->localTileList().at(0));
    browser->initFavoriteUi();
    QCOMPARE(browser->favouriteItems().size(), 1);
    QCOMPARE(browser->favouriteItems().at(0)->link, stored);
    browser->returnHome();
    QVERIFY(browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse"))->isVisible());
    // Marking ended when the page opened, so this press switches it on again and reads the mark
    // back from the shelf.
    browser->showAddFavIcon();
    QCOMPARE(shown(browser->localTileList().at(0)->findChild<QLabel *>(QStringLiteral("localfavIcon"))),
             BrowserTestBed::themePicture("selected_favourite.png"));
    // Switches marking off, so that the second opening of the page starts from the plain grid.
    browser->showAddFavIcon();
    browser->initFavoriteUi();
    QCOMPARE(browser->favouriteTileList().size(), 1);
}

void TestBrowserFavourites::packageMarkSavedUnderItsFolder_data()
{
    QTest::addColumn<QString>("translation");   // the package's name in the pupil's language; "" for none
    QTest::addColumn<bool>("shelfRefuses");
    QTest::newRow("a translated name") << "Story Time" << false;
    QTest::newRow("a Chinese translated name") << QStringLiteral("讲故事") << false;
    QTest::newRow("its own title") << "" << false;
    QTest::newRow("the shelf refuses the write: no mark") << "Story Time" << true;
}

// An installed package shown under its translated name is marked in its own row, and the mark
// shows only once that row says so.
void TestBrowserFavourites::packageMarkSavedUnderItsFolder()
{
    QFETCH(QString, translation);
    QFETCH(bool, shelfRefuses);
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("pkgs/故事.tpa"));
    QDir().mkpath(folder);
    const QString stored = MPackageFolders::toStoredForm(folder);
    MDatabaseManager db;
    db.insertRecoderToAppinfo(MPackageFolders::toStoredForm(QStringLiteral("故事")), stored, stored, QString(),
                              QStringLiteral("tpa"), 653, QStringLiteral("s1"), QStringLiteral("u7"));
    if (!translation.isEmpty()) {
        QString locale;
        getLocaleName(locale);
        // The translation is stored for the package's folder and the current locale. The locale is
        // asked for here and not written out, so the test finds its translation whatever language
        // it runs under.
        db.insertRecoderToTpaname(stored, MPackageFolders::toStoredForm(translation), locale);
    }
    if (shelfRefuses) {
        bool ok = false;
        // Created after the insert and limited to updates: the row gets in, and the attempt to
        // mark it then fails.
        db.execSql(QStringLiteral("CREATE TRIGGER keeprows BEFORE UPDATE ON appinfo BEGIN SELECT RAISE(ABORT, 'read-only'); END"),
                   ok);
        QVERIFY(ok);
    }
    std::unique_ptr<MModuleBrowser> browser(new MSubmoduleFlatStyleWidget(653, QStringLiteral("mycourse"), m_home));
    browser->show();
    QTRY_COMPARE(browser->localTileList().size(), 1);
    // Makes sure that the translated name is really the one shown. Otherwise the test would pass
    // without trying a title that differs from the row's labtext.
    QCOMPARE(QString::fromUtf8(browser->localItems().at(0)->title.toLatin1()),
             translation.isEmpty() ? QStringLiteral("故事") : translation);
    QLabel *mark = browser->localTileList().at(0)->findChild<QLabel *>(QStringLiteral("localfavIcon"));
    browser->showAddFavIcon();
    tap(browser->localTileList().at(0));
    const bool saved = !shelfRefuses;
    // The pupil has a single row, so uid is enough to find it. In the refused case the expected
    // false is the value the insert left there.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT favourite FROM appinfo WHERE uid = 'u7'")),
             saved ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(shown(mark), BrowserTestBed::themePicture(saved ? "selected_favourite.png" : "unselect_favourite.png"));
    // Read back when the marks show again, and on the favourites page.
    browser->showAddFavIcon();
    // The first press switches marking off and blanks the mark, the second switches it on again.
    // The picture checked next therefore comes from the row and not from the tap.
    browser->showAddFavIcon();
    QCOMPARE(shown(mark), BrowserTestBed::themePicture(saved ? "selected_favourite.png" : "unselect_favourite.png"));
    browser->initFavoriteUi();
    // The page agrees with the shelf: a refused mark lists nothing.
    QCOMPARE(browser->favouriteItems().size(), saved ? 1 : 0);
}

// Creates the QApplication that widgets and pixmaps need, then runs the slots in the order they
// are declared. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestBrowserFavourites)
#include "tst_browserfavourites.moc"
