// The reading shelf on the loopback reading shop: where channel tiles stand on the pager's
// strip, deleting channels and the slide of the later tiles, delete mode, one picker and one
// reader page at a time, the saved channels at start, the keys, and the reader pages'
// evictions reaching the cache cleaner.

#include "languageswitch.h"
#include "addlorewidget.h"
#include "mcloudreader.h"
#include "mdatabasemanager.h"
#include "mdeletefilethread.h"
#include "mdialogwidget.h"
#include "mhscrollwidget.h"
#include "mqaprotocol.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubscriptionread.h"
#include "platformdouble.h"
#include "readingcache.h"
#include "readingfixture.h"
#include "touchinput.h"

#include <QLabel>
#include <QTranslator>
#include <QtTest>

// Each test puts a shelf on the bench's window, fills it with made-up channels and checks tiles,
// records, saved rows and signals. shelfWith() hands the channels directly to receiveAddList(),
// which shows them without saving them; rows reach the database through the picker or are inserted
// by a test. MCloudReader::open() is used where saved rows or the cache cleaner matter. Clicks on
// animated buttons arrive after their animation and closed children are deleted later, so such
// results are awaited with the QTRY macros. Tests that need no animation emit the signal
// themselves.
class TestCloudReader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void elevenChannelsStandInTwoPages_data();
    void elevenChannelsStandInTwoPages();
    void moreChannelsContinueTheNumbering();
    void deletingTheEleventhShrinksTheStrip();
    void deletingInTheMiddleSlidesTheLaterTiles();
    void longPressTogglesDeleteMode();
    void holdingATileIsNoTap();
    void tapsInDeleteModeAreIgnored();
    void onePickerAtATime();
    void oneReaderPageAtATime();
    void pickedChannelsComeOnTheShelfAndStay();
    void pickerClosedDuringItsRequest();
    void noNetworkShowsTheDialog();
    void keysAndBackCloseOnlyTheShelfItself();
    void evictionReachesTheCleanerInsideTheCacheOnly();
    void actionTiles_data();
    void actionTiles();
    void pressedLookSwapsTheCover();
    void languageChangeWhileShown();

private:
    // Makes records with consecutive ids from firstId. They are passed on to receiveAddList(), and
    // the tests do not delete them afterwards.
    static ReadItemDataList channels(int count, int firstId = 1);
    MCloudReader *shelfWith(int count);
    // Gives null if the widget at that place is no MScrollItem; an index past the end is not
    // allowed.
    MScrollItem *tile(MCloudReader &shelf, int index) const
    {
        return qobject_cast<MScrollItem *>(shelf.tiles().at(index));
    }
    // The button is found by its object name, which is built from the channel's id and not from
    // its position. It therefore stays valid while tiles move up.
    static MScrollItem *deleteButton(MCloudReader &shelf, const QString &id)
    {
        return shelf.findChild<MScrollItem *>("subDelItem" + id);
    }
    static void tap(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    static void key(QWidget *w, int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    QStringList shelfIds() const;

    ReadingBench *m_bench = nullptr;
    ReadingShop *m_shop = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_window = nullptr;
};

void TestCloudReader::init()
{
    // A static setting shared by all shelves, so it is made before a shelf exists and put back to
    // 0 in cleanup(). 50 ms keeps the tests that hold a tile short.
    MCloudReader::setLongPressMs(50);
    m_bench = new ReadingBench;
    QVERIFY(m_bench->shop.databaseReady);
    m_shop = &m_bench->shop;
    m_platform = &m_bench->platform;
    m_window = &m_bench->window;
}

void TestCloudReader::cleanup()
{
    // The tests' scoped shelves are gone by now. One that was left would be deleted with the
    // bench's window, its parent.
    delete m_bench;
    m_bench = nullptr;
    MCloudReader::setLongPressMs(0);
}

ReadItemDataList TestCloudReader::channels(int count, int firstId)
{
    ReadItemDataList list;
    for (int i = 0; i < count; ++i) {
        auto *r = new ReadItemData;
        r->id = QString::number(firstId + i);
        // The titles hold Chinese characters, so a mix-up of plain text and widened transfer form
        // shows in the comparisons.
        r->title = QString::fromUtf8("频道 %1").arg(firstId + i);
        r->detailLink = "http://127.0.0.1:1/channel/" + r->id;
        list << r;
    }
    return list;
}

MCloudReader *TestCloudReader::shelfWith(int count)
{
    // The constructor alone loads no saved rows, so the shelf holds exactly the channels given
    // here, whatever a test has put into the database.
    auto *shelf = new MCloudReader(m_window);
    shelf->show();
    shelf->receiveAddList(channels(count));
    return shelf;
}

// Takes the id, the first field, from each saved row. This shows what would come back after a
// restart, independent of the tiles on screen.
QStringList TestCloudReader::shelfIds() const
{
    QStringList rows, ids;
    MDatabaseManager db;
    db.selectRecoderFromCloudRead(rows, "207");
    for (const QString &row : rows)
        ids << row.section("?@?", 0, 0);
    return ids;
}

void TestCloudReader::elevenChannelsStandInTwoPages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // A page has two rows of five. Tile 7 stands on page 0 in row 1, column 2, and tile 10 opens
    // page 1 at row 0, column 0.
    for (int i = 0; i < 11; ++i)
        QTest::addRow("tile %d", i) << i << (i / 10) << (i % 10 / 5) << (i % 5);
}

void TestCloudReader::elevenChannelsStandInTwoPages()
{
    QFETCH(int, index);
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QScopedPointer<MCloudReader> shelf(shelfWith(11));
    const double sx = shelf->scale().x, sy = shelf->scale().y;
    const int pagerWidth = shelf->pager()->width();
    QCOMPARE(shelf->tileCount(), 11);
    QCOMPARE(shelf->tileStrip()->width(), 2 * pagerWidth);
    QCOMPARE(shelf->pager()->pageCount(), 2);
    QWidget *t = shelf->tiles().at(index);
    QCOMPARE(t->objectName(), QString::number(index + 1));
    // The page offset is the pager's real width and is not scaled; only the place within the page
    // comes from design units. At a scale of 1, tile 7 stands at x = 40 + 2 * 212 = 464 and y =
    // 212.
    QCOMPARE(t->pos(), QPoint(page * pagerWidth + int((40 + column * 212) * sx), int(row * 212 * sy)));
    QCOMPARE(t->size(), QSize(int(192 * sx), int(192 * sy)));
    QCOMPARE(t->findChild<QLabel *>("title")->text(), QString::fromUtf8("频道 %1").arg(index + 1));
    // The label shows plain text while channelName() gives the widened form for the same id.
    QCOMPARE(shelf->channelName(t->objectName()), MQaProtocol::widen(QString::fromUtf8("频道 %1").arg(index + 1)));
    auto *remove = deleteButton(*shelf, t->objectName());
    // isHidden() asks about the button's own state. A check for not visible would also pass if
    // merely a parent were hidden.
    QVERIFY(remove && remove->isHidden());
    // QRect::topRight() is the last column inside the rectangle, hence the width minus 1.
    QCOMPARE(remove->geometry().topRight(), QPoint(t->width() - 1, 0));
}

void TestCloudReader::moreChannelsContinueTheNumbering()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(9));
    QCOMPARE(shelf->pager()->pageCount(), 1);
    // Nine and three cross the page border: index 9 is the last place of the first page and index
    // 10 the first of the second. The ids start at 100 so that they do not meet those already
    // there.
    shelf->receiveAddList(channels(3, 100));
    QCOMPARE(shelf->tileCount(), 12);
    QCOMPARE(shelf->items().size(), 12);
    QCOMPARE(shelf->tiles().at(9)->objectName(), QString("100"));
    QCOMPARE(shelf->tiles().at(9)->pos(), shelf->tilePosition(9));
    QCOMPARE(shelf->tiles().at(10)->pos().x(), shelf->pager()->width() + int(40 * shelf->scale().x));
    QCOMPARE(shelf->pager()->pageCount(), 2);
    // An empty list is what the picker sends when nothing was picked, and it must leave the shelf
    // as it is.
    shelf->receiveAddList({});
    QCOMPARE(shelf->tileCount(), 12);
}

void TestCloudReader::deletingTheEleventhShrinksTheStrip()
{
    MDatabaseManager db;
    // Just two of the eleven channels are saved, because receiveAddList() writes no rows. What is
    // left in the table afterwards is then easy to tell.
    for (const char *id : {"10", "11"})
        QVERIFY(db.insertRecoderToCloudRead(id, "207", "", "", "x"));
    QScopedPointer<MCloudReader> shelf(shelfWith(11));
    shelf->onItemLongPressed();
    QVERIFY(deleteButton(*shelf, "11")->isVisible());
    // A guarded pointer, to see later that the tile itself was deleted and not merely taken off
    // the list.
    QPointer<QWidget> eleventh = shelf->tiles().at(10);
    tap(deleteButton(*shelf, "11"));
    QCOMPARE(shelf->tileCount(), 10);
    QCOMPARE(shelf->items().size(), 10);
    // Ten tiles fit on one page, so the strip has to lose its second page. Otherwise the pager
    // could still be moved to an empty one.
    QCOMPARE(shelf->tileStrip()->width(), shelf->pager()->width());
    QCOMPARE(shelf->pager()->pageCount(), 1);
    QCOMPARE(shelfIds(), QStringList{"10"});
    // Delete mode stays on while tiles are left, so that several can be deleted in a row.
    QVERIFY(shelf->isDeleteMode());
    QTRY_VERIFY(!eleventh);
}

void TestCloudReader::deletingInTheMiddleSlidesTheLaterTiles()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(7));
    shelf->onItemLongPressed();
    // The old order is kept to compare widgets by address, which shows that the later tiles are
    // moved and not built anew.
    const QList<QWidget *> before = shelf->tiles();
    tap(deleteButton(*shelf, "2"));
    QCOMPARE(shelf->tiles().size(), 6);
    QCOMPARE(shelf->tiles().at(0), before.at(0));
    // The list closes the gap at once, before the slides have ended. Positions on screen follow
    // later.
    QCOMPARE(shelf->tiles().at(1), before.at(2));
    // All later tiles move at once, each into its predecessor's place.
    QList<QPropertyAnimation *> slides = shelf->findChildren<QPropertyAnimation *>();
    // Other animations may live below the shelf, so only running ones that move a position are
    // counted.
    slides.erase(std::remove_if(slides.begin(), slides.end(), [](QPropertyAnimation *a) {
                     return a->propertyName() != "pos" || a->state() != QAbstractAnimation::Running;
                 }),
                 slides.end());
    // Channels 3 to 7 follow the deleted one, which makes five slides; channel 1 stays where it
    // is.
    QCOMPARE(slides.size(), 5);
    for (QPropertyAnimation *slide : slides)
        QCOMPARE(slide->duration(), 100);
    // Brings the slides to their end at once, so that the final places can be compared without
    // waiting.
    TouchInput::finishAnimations(shelf.data());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(shelf->tiles().at(i)->pos(), shelf->tilePosition(i));
    QCOMPARE(shelf->items().at(1)->id, QString("3"));

    // Deleting the rest leaves an empty shelf in normal mode.
    for (const QString id : {"1", "3", "4", "5", "6", "7"})
        tap(deleteButton(*shelf, id));
    QCOMPARE(shelf->tileCount(), 0);
    // The last deletion ends delete mode by itself, since no tile is left whose long press could
    // end it.
    QVERIFY(!shelf->isDeleteMode());
    QTRY_VERIFY(shelf->findChild<QLabel *>("emptyHint")->isVisible());
}

void TestCloudReader::longPressTogglesDeleteMode()
{
    {
        // The mode can be switched without any tile, so the switch must not rely on one being
        // there.
        QScopedPointer<MCloudReader> empty(new MCloudReader(m_window));
        empty->onItemLongPressed();
        QVERIFY(empty->isDeleteMode());
        empty->onItemLongPressed();
        QVERIFY(!empty->isDeleteMode());
    }
    QScopedPointer<MCloudReader> shelf(shelfWith(3));
    emit tile(*shelf, 1)->longPressed();
    QVERIFY(shelf->isDeleteMode());
    for (const char *id : {"1", "2", "3"})
        QVERIFY(deleteButton(*shelf, id)->isVisible());
    // A different tile ends the mode than the one that began it: the mode belongs to the shelf and
    // not to a tile.
    emit tile(*shelf, 2)->longPressed();
    QVERIFY(!shelf->isDeleteMode());
    for (const char *id : {"1", "2", "3"})
        QVERIFY(deleteButton(*shelf, id)->isHidden());
}

void TestCloudReader::holdingATileIsNoTap()
{
    // The channel has articles to offer, so a release wrongly taken for a tap would really open a
    // reader page.
    m_shop->setBatch(1, 5);
    QScopedPointer<MCloudReader> shelf(shelfWith(2));
    MScrollItem *t = tile(*shelf, 0);
    QTest::mousePress(t, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The event loop runs while the button is still down, which lets the long press time out.
    QTRY_VERIFY(shelf->isDeleteMode());
    QTest::mouseRelease(t, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!shelf->readerPage());
    // Holding again switches it off; the release opens nothing either.
    QTest::mousePress(t, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(!shelf->isDeleteMode());
    // This is the harder case. Delete mode is off again by now and no longer blocks taps, so the
    // tile itself has to remember that the press was a long one.
    QTest::mouseRelease(t, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!shelf->readerPage());
}

void TestCloudReader::tapsInDeleteModeAreIgnored()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(2));
    shelf->onItemLongPressed();
    const int before = m_shop->service.requests().size();
    auto *add = shelf->findChild<MScrollAnimItem *>("add");
    // The spy proves that the click did arrive. Without it, the missing picker could simply mean
    // that the button's animation was still running.
    QSignalSpy addTapped(add, &MScrollAbstractItem::clicked);
    tap(tile(*shelf, 0));
    tap(add);
    QTRY_COMPARE(addTapped.size(), 1);   // after the button's press animation
    QVERIFY(!shelf->readerPage());
    QVERIFY(!shelf->picker());
    QCOMPARE(m_shop->service.requests().size(), before);
}

void TestCloudReader::onePickerAtATime()
{
    m_shop->setCategories({{"9401", "Tales"}});
    m_shop->setChannels("9401", {{"501", "Animals", "a.png"}});
    QScopedPointer<MCloudReader> shelf(shelfWith(0));
    auto *add = shelf->findChild<MScrollAnimItem *>("add");
    tap(add);
    QTRY_VERIFY(shelf->picker());
    QPointer<Addlorewidget> picker = shelf->picker();
    QTRY_VERIFY(picker->isListReady());
    // Called directly, the slot has no sender() and cannot tell a tile from the add button, so it
    // has to do nothing.
    shelf->onSubscriptionItemCliked();   // no sender: nothing
    // The signal is emitted by hand to skip the press animation, and this call does have a sender.
    // The picker that is already open has to stop it.
    emit add->clicked();
    QCOMPARE(shelf->picker(), picker.data());
    QCOMPARE(shelf->findChildren<Addlorewidget *>().size(), 1);
    QCOMPARE(m_shop->categoryRequests(), 1);
}

void TestCloudReader::oneReaderPageAtATime()
{
    m_shop->setBatch(1, 5);
    m_shop->setBatch(2, 5);
    QScopedPointer<MCloudReader> shelf(shelfWith(2));
    tap(tile(*shelf, 0));
    QPointer<MSubscriptionRead> page = shelf->readerPage();
    QVERIFY(page);
    QCOMPARE(page->articles().size(), 10);
    // The page grows to its full size in an animation, so the final geometry is awaited.
    QTRY_COMPARE(page->geometry(), shelf->rect());   // grown to the whole shelf
    // The title came in transfer form and is shown as text.
    QCOMPARE(page->findChild<QLabel *>("readerTitle")->text(), QString::fromUtf8("频道 1"));
    // Taken after the first page has loaded, so a difference later can come only from the tap on
    // the second tile.
    const int requests = m_shop->listRequests();
    // The click goes straight to the covered tile, which a pupil could not reach. The shelf has to
    // refuse the second page by itself.
    tap(tile(*shelf, 1));
    QCOMPARE(shelf->readerPage(), page.data());
    QCOMPARE(m_shop->listRequests(), requests);
    QCOMPARE(shelf->findChildren<MSubscriptionRead *>().size(), 1);

    // The shelf's Escape does not close the shelf while the page is open.
    QSignalSpy closed(shelf.data(), &MCloudReader::closeSignal);
    // The key is sent to the shelf itself, as if it had the focus while the page lies on top.
    key(shelf.data(), Qt::Key_Escape);
    QCOMPARE(closed.size(), 0);
    // The page's own Escape closes the page; the shelf stays.
    key(page.data(), Qt::Key_Escape);
    QTRY_VERIFY(!page);
    QVERIFY(!shelf->readerPage());
    QCOMPARE(closed.size(), 0);
}

void TestCloudReader::pickedChannelsComeOnTheShelfAndStay()
{
    m_shop->setCategories({{"9401", QString::fromUtf8("童话")}});
    m_shop->setChannels("9401", {{"501", QString::fromUtf8("睡前故事"), "a.png"}, {"502", "Animals", "b.png"}});
    {
        // open() and not the plain constructor, as it also reads the saved rows; there are none
        // yet.
        QScopedPointer<MCloudReader> shelf(MCloudReader::open(m_window));
        QCOMPARE(shelf->tileCount(), 0);
        tap(shelf->findChild<MScrollAnimItem *>("add"));
        QTRY_VERIFY(shelf->picker() && shelf->picker()->isListReady());
        QPointer<Addlorewidget> picker = shelf->picker();
        for (MScrollItem *button : picker->addButtons())
            tap(button);
        // A release on the picker's dimmed half closes it and hands the picks over. The picker
        // goes only later, hence the wait that follows.
        QTest::mouseRelease(picker.data(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTRY_VERIFY(!picker);
        QVERIFY(!shelf->picker());
        QCOMPARE(shelf->tileCount(), 2);
        QCOMPARE(shelf->tiles().at(0)->findChild<QLabel *>("title")->text(), QString::fromUtf8("睡前故事"));
        QVERIFY(!shelf->tiles().at(0)->findChild<MScrollAnimItem *>("icon")->pixmap().isNull());
    }
    // After a restart the saved rows fill the shelf, names decoded.
    QScopedPointer<MCloudReader> again(MCloudReader::open(m_window));
    QCOMPARE(again->tileCount(), 2);
    QStringList names;
    for (const ReadItemData *item : again->items())
        names << item->title;
    // The order of the saved rows is not part of the test. After sorting, the Latin name comes
    // before the Chinese one.
    names.sort();
    QCOMPARE(names, QStringList({"Animals", QString::fromUtf8("睡前故事")}));
    // channelName() gives the transfer form again, although the record's title has been decoded to
    // plain text.
    QCOMPARE(again->channelName("501"), MQaProtocol::widen(QString::fromUtf8("睡前故事")));
    QVERIFY(!again->findChild<QLabel *>("emptyHint")->isVisible());
    QVERIFY(!again->items().first()->picture.isEmpty());
}

void TestCloudReader::pickerClosedDuringItsRequest()
{
    m_shop->setCategories({{"9401", "Tales"}});
    // The categories do not arrive, so the picker stays in its build until it is closed.
    m_shop->setCategoryDelay(ReadingShop::kHang);
    QScopedPointer<MCloudReader> shelf(shelfWith(1));
    // The pupil taps the dimmed half while the picker waits for its categories.
    QTimer poke;
    poke.setInterval(20);
    connect(&poke, &QTimer::timeout, this, [&] {
        if (shelf->picker() && shelf->picker()->isBuilding()) {
            // Stopped before the release, so that a second one cannot follow while the picker is
            // closing.
            poke.stop();
            QTest::mouseRelease(shelf->picker(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        }
    });
    poke.start();
    emit shelf->findChild<MScrollAnimItem *>("add")->clicked();
    // A stopped timer proves that the release was sent during the build. Without this check the
    // test could pass on a picker that had failed for another reason.
    QVERIFY(!poke.isActive());
    QTRY_VERIFY(!shelf->picker());
    // The shelf forgets the picker, and the widget itself has to go too; a forgotten one would
    // still lie over the shelf.
    QTRY_VERIFY(shelf->findChildren<Addlorewidget *>().isEmpty());
    QCOMPARE(shelf->tileCount(), 1);
    // The shelf goes on as before.
    m_shop->setCategoryDelay(0);
    // The emission returns once the new picker has built its list, so the two checks need no
    // waiting. They show that the broken-off round left no block on opening another.
    emit shelf->findChild<MScrollAnimItem *>("add")->clicked();
    QVERIFY(shelf->picker());
    QVERIFY(shelf->picker()->isListReady());
}

void TestCloudReader::noNetworkShowsTheDialog()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(1));
    // The network goes off after the shelf is filled, so its tile is there to be tapped.
    m_platform->setNetworkConnected(false);
    QSignalSpy closed(shelf.data(), &MCloudReader::closeSignal);
    tap(tile(*shelf, 0));
    QVERIFY(!shelf->readerPage());
    QPointer<MDialogWidget> dialog = shelf->networkDialog();
    QVERIFY(dialog && dialog->isVisible());
    tap(shelf->findChild<MScrollAnimItem *>("add"));
    QVERIFY(!shelf->picker());
    QCOMPARE(shelf->findChildren<MDialogWidget *>().size(), 1);
    // The box reads in the language the pupil switches to while it shows.
    {
        // The switch lives in its own block, so that it is gone before the keys are tested.
        LanguageSwitch language;
        QVERIFY(language.load());
        language.chinese();
        QCOMPARE(dialog->findChild<QLabel *>("msgtext")->text(), QStringLiteral("请检查您的网络！"));
        QCOMPARE(shelf->findChild<QLabel *>("shelfTitle")->text(), QStringLiteral("我的书架"));
        language.english();
        QCOMPARE(dialog->findChild<QLabel *>("msgtext")->text(), QStringLiteral("Please check your network!"));
    }
    // Escape belongs to the dialog while it shows.
    key(shelf.data(), Qt::Key_Escape);
    QCOMPARE(closed.size(), 0);
    // Stands for the pupil closing the box. The shelf's pointer is empty at once, while the box is
    // deleted when the event loop runs.
    emit dialog->closeSignal(0);
    QVERIFY(!shelf->networkDialog());
    QTRY_VERIFY(!dialog);
}

void TestCloudReader::keysAndBackCloseOnlyTheShelfItself()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(1));
    QSignalSpy closed(shelf.data(), &MCloudReader::closeSignal);
    key(shelf.data(), Qt::Key_A);
    QCOMPARE(closed.size(), 0);
    key(shelf.data(), Qt::Key_Escape);
    // closeSignal only reports the wish to close. The shelf stays alive, so all three ways can be
    // tried on the same one.
    key(shelf.data(), Qt::Key_Close);
    tap(shelf->findChild<MScrollAnimItem *>("back"));
    // The back button's click comes after its press animation, while the two keys have already
    // been counted.
    QTRY_COMPARE(closed.size(), 3);
    for (const auto &call : closed)
        QCOMPARE(call.first().toInt(), 0);
}

void TestCloudReader::evictionReachesTheCleanerInsideTheCacheOnly()
{
    m_shop->setBatch(1, 5);
    // open() also provides the cache cleaner, which this test needs.
    QScopedPointer<MCloudReader> shelf(MCloudReader::open(m_window));
    QVERIFY(shelf->cacheCleaner());
    shelf->receiveAddList(channels(1));
    tap(tile(*shelf, 0));
    QVERIFY(shelf->readerPage());
    const QString inside = ReadingCache::pictureFolder() + "old.png";
    const QString outside = getDataRootPath() + "keep.png";
    for (const QString &path : {inside, outside}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The signal is emitted in the page's place, so no real eviction is needed. The third path
    // begins with the cache's root folder but climbs out of it, and has to be refused like the
    // plain outside one.
    emit shelf->readerPage()->removeCachePath({inside, outside, ReadingCache::rootFolder() + "../keep.png"});
    QTRY_VERIFY(!QFileInfo::exists(inside));
    // The cleaner works in its own thread. Only after it has finished does the outside file's
    // survival mean anything; before that, its turn could still come.
    QVERIFY(shelf->cacheCleaner()->wait(5000));
    QVERIFY(QFileInfo::exists(outside));
}

// The object name of a tile decides the code that closeSignal carries. -1 stands for a name that
// is not known and must give no signal at all.
void TestCloudReader::actionTiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("local") << "gotoLocal" << 1;
    QTest::newRow("network") << "gotoNetwork" << 2;
    QTest::newRow("favourite") << "gotoFavorite" << 3;
    QTest::newRow("search") << "gotoSearch" << 5;
    QTest::newRow("other") << "gotoElsewhere" << -1;
}

void TestCloudReader::actionTiles()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QScopedPointer<MCloudReader> shelf(shelfWith(0));
    QSignalSpy closed(shelf.data(), &MCloudReader::closeSignal);
    auto *action = new MScrollAnimItem(shelf.data());
    action->setObjectName(name);
    // actionClicked() takes the name from its sender, so it has to be reached through a connection
    // and not by a direct call.
    connect(action, &MScrollAbstractItem::clicked, shelf.data(), &MCloudReader::actionClicked);
    emit action->clicked();
    QCOMPARE(closed.size(), code < 0 ? 0 : 1);
    if (code >= 0)
        QCOMPARE(closed.first().first().toInt(), code);
    // Another kind of sender with the same name does nothing.
    auto *plain = new MScrollItem(shelf.data());
    plain->setObjectName(name);
    connect(plain, &MScrollAbstractItem::clicked, shelf.data(), &MCloudReader::actionClicked);
    emit plain->clicked();
    // The count is the same as before, so the second sender added nothing: both the type and the
    // name have to fit.
    QCOMPARE(closed.size(), code < 0 ? 0 : 1);
}

void TestCloudReader::pressedLookSwapsTheCover()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(1));
    MScrollItem *t = tile(*shelf, 0);
    auto *cover = t->findChild<QLabel *>("cover");
    const QImage normal = QPixmap(":/resource/subscr_icon_backgr.png").toImage();
    const QImage pressed = QPixmap(":/resource/subscr_icon_backgr_v.png").toImage();
    // If the two pictures were equal, the comparisons below would hold without any swap.
    QVERIFY(normal != pressed);
    QCOMPARE(cover->pixmap(Qt::ReturnByValue).toImage(), normal);
    QTest::mousePress(t, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(cover->pixmap(Qt::ReturnByValue).toImage(), pressed);
    // The pointer moves 115 pixels away before the button is let go. The normal cover has to come
    // back after such a drag as well, or the tile would keep its pressed look.
    QTest::mouseMove(t, QPoint(120, 5));
    QTest::mouseRelease(t, Qt::LeftButton, Qt::NoModifier, QPoint(120, 5));
    QCOMPARE(cover->pixmap(Qt::ReturnByValue).toImage(), normal);
}

void TestCloudReader::languageChangeWhileShown()
{
    QScopedPointer<MCloudReader> shelf(shelfWith(0));
    QTranslator chinese;
    QVERIFY(chinese.load(":/tr/doruv3/zh.qm"));
    // Installing a translator makes Qt send language change events, and the shelf sets its texts
    // anew when they arrive. The wait gives them time.
    QCoreApplication::installTranslator(&chinese);
    QTRY_COMPARE(shelf->findChild<QLabel *>("shelfTitle")->text(), QString::fromUtf8("我的书架"));
    QCOMPARE(shelf->findChild<QLabel *>("emptyHint")->text(), QString::fromUtf8("书架还是空的。点 + 添加阅读频道吧。"));
    // Without the translator, tr() falls back to the English source texts, so the way back is
    // tested too.
    QCoreApplication::removeTranslator(&chinese);
    QTRY_COMPARE(shelf->findChild<QLabel *>("shelfTitle")->text(), QString("My reading shelf"));
}

// As a widget test this needs the QApplication that QTEST_MAIN creates, and the moc output has to
// be included below the class it describes.
QTEST_MAIN(TestCloudReader)
#include "tst_cloudreader.moc"
