// The channel picker on the loopback reading shop: categories and their channels with the
// channel cache, adding channels to the shelf (one row per channel, known by its id), closing
// by a release on the dimmed half or the keys, the busy dialog's dismissal, the network
// dialog, the subject catalogue, and cached pictures that are no pictures.

#include "addlorewidget.h"
#include "mdatabasemanager.h"
#include "mdialogwidget.h"
#include "mqaprotocol.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"
#include "readingcache.h"
#include "readingfixture.h"

#include <QtTest>

// These tests drive a real picker against a loopback shop and read both the picker's state and the
// requests the shop has counted. init() builds a new bench before each test and cleanup() deletes
// it, so request counts, saved rows and cached channels are set up afresh. openPicker() returns
// once the picker has built its first lists, because initWidget() keeps the event loop running
// while it waits for answers. A tap on a category waits in the same way, so the checks can follow
// it directly, and whatever must happen during the wait is started from a timer beforehand. The
// picker is a child of the bench's window, and most tests hold it in a scoped pointer so that it
// goes before the bench does.
class TestAddlorewidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buildsCategoriesAndTheFirstCategorysChannels();
    void anotherCategoryAsksOnceAndBackAsksNone();
    void emptyCategoryIsAskedAgain();
    void addingTwiceGivesOneRowAndOneRecord();
    void savedChannelShowsAsAdded_data();
    void savedChannelShowsAsAdded();
    void releaseClosesOnlyOnTheDimmedHalf_data();
    void releaseClosesOnlyOnTheDimmedHalf();
    void keysCloseButNotWhileBuilding();
    void dismissingTheBusyDialogEndsTheRequest();
    void closedDuringARequest();
    void noNetworkShowsTheDialog();
    void juniorGradeOneHasElevenSubjects();
    void levelLackingTheSubjectMakesAllCurrent_data();
    void levelLackingTheSubjectMakesAllCurrent();
    void gradeListsOfTheCatalogue_data();
    void gradeListsOfTheCatalogue();
    void brokenCachedPictureIsRemoved();
    void onlyFilesOfThePictureFolderCount_data();
    void onlyFilesOfThePictureFolderCount();

private:
    Addlorewidget *openPicker();
    QStringList shelfRows() const;
    // Sends a release with no press before it, which is all the picker needs to decide about
    // closing.
    static void release(QWidget *w, const QPoint &pos)
    {
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
    }
    // Delivers the key release straight to the widget, so neither focus nor an active window
    // matters. sendEvent() is synchronous: the reaction has happened when this returns.
    static void key(QWidget *w, int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static void tap(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    // The bench is owned here. The three pointers below lead into it and are valid only between
    // init() and cleanup().
    ReadingBench *m_bench = nullptr;
    ReadingShop *m_shop = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_window = nullptr;
};

void TestAddlorewidget::init()
{
    // QSignalSpy stores signal arguments as variants, so the list type has to be registered before
    // a spy can record addsignal.
    qRegisterMetaType<ReadItemDataList>("ReadItemDataList");
    m_bench = new ReadingBench;
    QVERIFY(m_bench->shop.databaseReady);
    m_shop = &m_bench->shop;
    m_platform = &m_bench->platform;
    m_window = &m_bench->window;
    // The third category is given no channels below, which makes it the empty one. The order
    // matters too, since the tests address categories by row position and expect the first to be
    // current at the start.
    m_shop->setCategories({{"9401", QString::fromUtf8("童话故事")}, {"9402", "Science"}, {"9403", "Empty"}});
    m_shop->setChannels("9401", {{"501", QString::fromUtf8("睡前故事"), "a.png"}, {"502", "Animals", "b.png"}});
    m_shop->setChannels("9402", {{"601", "Space", "c.png"}});
}

void TestAddlorewidget::cleanup()
{
    delete m_bench;
    m_bench = nullptr;
}

Addlorewidget *TestAddlorewidget::openPicker()
{
    // With the window as parent, a picker that a test fails to delete still goes with the bench.
    auto *picker = new Addlorewidget(m_window);
    picker->show();
    picker->initWidget();
    return picker;
}

// Reads the saved shelf from the database and not from the picker. "207" is the same key under
// which savedChannelShowsAsAdded() inserts its row, and the fields of a row are joined by "?@?".
QStringList TestAddlorewidget::shelfRows() const
{
    QStringList rows;
    MDatabaseManager db;
    db.selectRecoderFromCloudRead(rows, "207");
    return rows;
}

void TestAddlorewidget::buildsCategoriesAndTheFirstCategorysChannels()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    QVERIFY(picker->isListReady());
    QVERIFY(!picker->isBuilding());
    QVERIFY(!m_platform->progressDialogShown());
    // One request for the categories and one for the first category's channels is the whole cost
    // of those two lists at the start.
    QCOMPARE(m_shop->categoryRequests(), 1);
    QCOMPARE(m_shop->channelRequests("9401"), 1);
    QCOMPARE(picker->currentCategoryId(), QString("9401"));

    const auto rows = picker->columnRows();
    // The empty category has a row as well; that it has no channels shows only when it is tapped.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0)->text(), QString::fromUtf8("童话故事"));
    QCOMPARE(rows.at(0)->findChildren<MScrollAnimItem *>().size(), 1);   // highlighted
    QCOMPARE(rows.at(1)->findChildren<MScrollAnimItem *>().size(), 0);
    const auto buttons = picker->addButtons();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(picker->channelList().at(0)->title, QString::fromUtf8("睡前故事"));
    // The channel's picture came into the reading picture folder.
    QVERIFY(picker->channelList().at(0)->picture.startsWith(ReadingCache::pictureFolder()));
    QVERIFY(QFileInfo(picker->channelList().at(0)->picture).size() > 0);
    // The design size of 80 is scaled on each axis separately and cut to whole pixels: factors of
    // 0.75 and 0.5 give 60 by 40.
    QCOMPARE(buttons.at(0)->pixmapRect().size(), QSize(int(80 * picker->scale().x), int(80 * picker->scale().y)));
}

void TestAddlorewidget::anotherCategoryAsksOnceAndBackAsksNone()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    // The tap comes back after the channels have arrived, so the checks below need no waiting.
    tap(picker->columnRows().at(1));
    QCOMPARE(picker->currentCategoryPosition(), 1);
    QCOMPARE(picker->currentCategoryId(), QString("9402"));
    QCOMPARE(m_shop->channelRequests("9402"), 1);
    QCOMPARE(picker->addButtons().size(), 1);
    QCOMPARE(picker->channelList().first()->id, QString("601"));
    QVERIFY(!m_platform->progressDialogShown());
    // The highlight moved.
    QTRY_COMPARE(picker->columnRows().at(0)->findChildren<MScrollAnimItem *>().size(), 0);
    QCOMPARE(picker->columnRows().at(1)->findChildren<MScrollAnimItem *>().size(), 1);

    tap(picker->columnRows().at(0));
    // The count is still 1, from the build in openPicker(): the two channels come from the channel
    // cache this time.
    QCOMPARE(m_shop->channelRequests("9401"), 1);
    QCOMPARE(picker->channelList().size(), 2);
    QTRY_COMPARE(picker->addButtons().size(), 2);

    // The current row again: nothing at all.
    const int before = m_shop->service.requests().size();
    tap(picker->columnRows().at(0));
    QCOMPARE(m_shop->service.requests().size(), before);
}

// An empty answer is a finished list but is not cached. A category that gets its first channels
// later therefore shows them without a restart of the picker.
void TestAddlorewidget::emptyCategoryIsAskedAgain()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    tap(picker->columnRows().at(2));
    QCOMPARE(m_shop->channelRequests("9403"), 1);
    QVERIFY(picker->channelList().isEmpty());
    QVERIFY(picker->addButtons().isEmpty());
    QVERIFY(picker->isListReady());
    // The way back leads over another row because a tap on the current row asks nothing, which
    // would leave the count at 1 for the wrong reason.
    tap(picker->columnRows().at(0));
    tap(picker->columnRows().at(2));
    QCOMPARE(m_shop->channelRequests("9403"), 2);
}

void TestAddlorewidget::addingTwiceGivesOneRowAndOneRecord()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    QSignalSpy added(picker.data(), &Addlorewidget::addsignal);
    MScrollItem *button = picker->addButtons().at(0);
    // The first tap saves the channel and the second must find it already added. Without that
    // check the list handed over at closing would hold the channel twice.
    tap(button);
    tap(button);
    QCOMPARE(picker->addList().size(), 1);
    // The row is in the database before the picker closes, so an added channel does not depend on
    // a regular closing.
    const QStringList rows = shelfRows();
    QCOMPARE(rows.size(), 1);
    const ReadItemData *channel = picker->channelList().at(0);
    // The order of the fields is id, picture path, link, name. The name is stored in the widened
    // transfer form, while the record in memory keeps plain text.
    QCOMPARE(rows.first(), QStringList({"501", channel->picture, channel->detailLink,
                                        MQaProtocol::widen(QString::fromUtf8("睡前故事"))}).join("?@?"));

    // The shelf gets records of its own, which outlive the picker.
    key(picker.data(), Qt::Key_Escape);
    QCOMPARE(added.size(), 1);
    // This copies the list of pointers and not the records, so both the spy and this list refer to
    // the same records.
    const auto list = added.first().first().value<ReadItemDataList>();
    QCOMPARE(list.size(), 1);
    // A different address shows that the record is a copy. If the picker's own record were handed
    // out, it would dangle after the reset below.
    QVERIFY(list.first() != channel);
    picker.reset();
    QCOMPARE(list.first()->title, QString::fromUtf8("睡前故事"));
    QCOMPARE(list.first()->id, QString("501"));
    // Whoever receives addsignal owns the records; here that is the test.
    qDeleteAll(list);
}

// An empty column means that the field is stored just as the picker would store it. The last three
// rows change one field each, and all four must still count as added because the id is the same.
void TestAddlorewidget::savedChannelShowsAsAdded_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    QTest::newRow("same row") << QString() << QString() << QString();
    QTest::newRow("renamed") << QString() << QString() << MQaProtocol::widen(QString::fromUtf8("晚安故事"));
    QTest::newRow("new picture path") << "/elsewhere/a.png" << QString() << QString();
    QTest::newRow("new link") << QString() << "http://other/501.json" << QString();
}

void TestAddlorewidget::savedChannelShowsAsAdded()
{
    QFETCH(QString, picture);
    QFETCH(QString, link);
    QFETCH(QString, name);
    {
        // What an earlier picker stored, as this picker would store it, with one field changed.
        QScopedPointer<Addlorewidget> first(openPicker());
        // The record belongs to this first picker, so it is used up inside the block, before the
        // picker is deleted.
        const ReadItemData *c = first->channelList().at(0);
        MDatabaseManager db;
        QVERIFY(db.insertRecoderToCloudRead("501", "207", picture.isEmpty() ? c->picture : picture,
                                            link.isEmpty() ? c->detailLink : link,
                                            name.isEmpty() ? MQaProtocol::widen(c->title) : name));
    }
    // The second picker starts with nothing added in its own session, so what it shows as added
    // can come only from the saved row.
    QScopedPointer<Addlorewidget> picker(openPicker());
    const auto buttons = picker->addButtons();
    QVERIFY(picker->isOnShelf(picker->channelList().at(0)));
    QVERIFY(!picker->isOnShelf(picker->channelList().at(1)));
    // The two buttons show different pictures: added and not added.
    QVERIFY(buttons.at(0)->pixmap().toImage() != buttons.at(1)->pixmap().toImage());
    // Comparing with the resource itself pins down which of the two pictures means added; the
    // inequality above would also hold if they were swapped.
    QCOMPARE(buttons.at(0)->pixmap().toImage(),
             QPixmap(":/resource/content_add_succes@2x.png").toImage());

    // A channel that is already saved is not added again: nothing is handed to the shelf and the
    // table keeps its single row.
    tap(buttons.at(0));
    QVERIFY(picker->addList().isEmpty());
    QCOMPARE(shelfRows().size(), 1);
}

// Positions are in design units and are scaled in the test. 799 and 800 are the two sides of the
// border; at a scale of 0.5 they become pixels 399 and 400, so they still fall on different sides.
void TestAddlorewidget::releaseClosesOnlyOnTheDimmedHalf_data()
{
    QTest::addColumn<int>("designX");
    QTest::addColumn<bool>("closes");
    QTest::newRow("left edge") << 0 << true;
    QTest::newRow("last dimmed column") << 799 << true;
    QTest::newRow("panel edge") << 800 << false;
    QTest::newRow("panel") << 1500 << false;
}

void TestAddlorewidget::releaseClosesOnlyOnTheDimmedHalf()
{
    QFETCH(int, designX);
    QFETCH(bool, closes);
    QScopedPointer<Addlorewidget> picker(openPicker());
    // Both signals write into one list, which checks their order as well as their values. The
    // picks have to come first because an owner may delete the picker on closeSignal. With nothing
    // picked, addsignal still comes with an empty list.
    QStringList order;
    connect(picker.data(), &Addlorewidget::addsignal, this, [&](ReadItemDataList list) {
        order << QString("add %1").arg(list.size());
        qDeleteAll(list);
    });
    connect(picker.data(), &Addlorewidget::closeSignal, this, [&](int code) { order << QString("close %1").arg(code); });
    release(picker.data(), QPoint(int(designX * picker->scale().x), 100));
    QCOMPARE(order, closes ? QStringList({"add 0", "close 0"}) : QStringList());
}

void TestAddlorewidget::keysCloseButNotWhileBuilding()
{
    // The categories take 300 ms and the key comes after 100 ms, so Escape falls into the build.
    m_shop->setCategoryDelay(300);
    auto *picker = new Addlorewidget(m_window);
    QScopedPointer<Addlorewidget> owner(picker);
    QSignalSpy closed(picker, &Addlorewidget::closeSignal);
    // The state is kept in a variable and checked later, since a failing QVERIFY inside the lambda
    // would leave only the lambda.
    bool building = false;
    QTimer::singleShot(100, picker, [&] {
        building = picker->isBuilding();
        key(picker, Qt::Key_Escape);
    });
    picker->show();
    picker->initWidget();
    // True only if the timer fired during the build, so this also proves that the Escape was sent
    // at the time meant. The next line shows that it was ignored.
    QVERIFY(building);
    QCOMPARE(closed.size(), 0);
    key(picker, Qt::Key_A);
    QCOMPARE(closed.size(), 0);
    key(picker, Qt::Key_Close);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toInt(), 0);
}

void TestAddlorewidget::dismissingTheBusyDialogEndsTheRequest()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    // The reply is held back, so the dismissal is what ends the wait. It is set after
    // openPicker(), which asks only for the first category.
    m_shop->setChannels("9402", {{"601", "Space", "c.png"}}, ReadingShop::kHang);
    // The timer has to be started before the tap, because the tap does not return while the
    // request is running.
    QTimer::singleShot(100, this, [this] {
        QVERIFY(m_platform->progressDialogShown());
        m_platform->userDismissesProgressDialog();
    });
    tap(picker->columnRows().at(1));
    // A dismissed request leaves the picker usable: the list is empty, but it counts as ready and
    // no busy dialog stays behind.
    QVERIFY(picker->channelList().isEmpty());
    QVERIFY(picker->isListReady());
    QVERIFY(!m_platform->progressDialogShown());
    // Not kept: asked again the next time.
    m_shop->setChannels("9402", {{"601", "Space", "c.png"}});
    tap(picker->columnRows().at(0));
    tap(picker->columnRows().at(1));
    QCOMPARE(picker->channelList().size(), 1);
    // The dismissed request and the later one make two. A count of 1 would mean that the
    // broken-off answer had been cached as an empty list.
    QCOMPARE(m_shop->channelRequests("9402"), 2);
}

void TestAddlorewidget::closedDuringARequest()
{
    // A guarded pointer and not an owning one, because the picker is deleted through deleteLater()
    // here and a scoped pointer would delete it a second time.
    QPointer<Addlorewidget> picker(openPicker());
    // One pick beforehand, so that closing in the middle of a request has something to hand over.
    tap(picker->addButtons().at(0));
    m_shop->setChannels("9402", {}, ReadingShop::kHang);
    ReadItemDataList handed;
    connect(picker.data(), &Addlorewidget::addsignal, this, [&](ReadItemDataList list) { handed = list; });
    // The owner deletes the picker as soon as it says it is done.
    connect(picker.data(), &Addlorewidget::closeSignal, picker.data(), &QObject::deleteLater);
    // The release reaches the picker while its own tap handler is still waiting for the channels.
    // That handler has to come to its end although closing has already begun.
    QTimer::singleShot(100, m_window, [&] { release(picker.data(), QPoint(10, 10)); });
    tap(picker->columnRows().at(1));
    // deleteLater() takes effect only when the event loop runs, which QTRY_VERIFY provides.
    QTRY_VERIFY(!picker);
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.first()->id, QString("501"));
    qDeleteAll(handed);
}

void TestAddlorewidget::noNetworkShowsTheDialog()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    // The network goes away after the picker is built, so its category rows are there to be
    // tapped.
    m_platform->setNetworkConnected(false);
    const int before = m_shop->service.requests().size();
    tap(picker->columnRows().at(1));
    QPointer<MDialogWidget> dialog = picker->networkDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The refused tap changes nothing: the first category stays current and no request goes out.
    QCOMPARE(picker->currentCategoryPosition(), 0);
    QCOMPARE(m_shop->service.requests().size(), before);
    // A second tap does not stack a second box.
    tap(picker->columnRows().at(1));
    QCOMPARE(picker->findChildren<MDialogWidget *>().size(), 1);
    // Closing clears the picker's pointer to the box at once, while the box itself is deleted
    // later. The two checks below differ for that reason.
    picker->subModuleExit(0);
    QVERIFY(!picker->networkDialog());
    QTRY_VERIFY(!dialog);
}

void TestAddlorewidget::juniorGradeOneHasElevenSubjects()
{
    QScopedPointer<Addlorewidget> picker(openPicker());
    picker->juniorClicked();
    // The level is chosen before the grade, and from then on columnRows() gives subjects in place
    // of shop categories.
    picker->firstClicked();
    QCOMPARE(picker->currentLevel(), 1);
    QCOMPARE(picker->currentGrade(), 1);
    const auto rows = picker->columnRows();
    QStringList texts;
    for (auto *row : rows)
        texts << row->text();
    QCOMPARE(texts, QStringList({"all", "teacher", "title", "composition", "english", "math", "chinese",
                                 "safe", "technology", "mind", "science"}));
    const int columnHeight = picker->categoryColumn()->height();
    const double sy = picker->scale().y;
    for (int i = 0; i < rows.size(); ++i) {
        // Eight rows fill the first screen of the column, and the ninth starts exactly one column
        // height down instead of at 8 * 90. With sy at 0.5, row 7 stands at 315, row 8 at
        // columnHeight and row 9 at columnHeight + 45.
        const int expected = i < 8 ? int(i * 90 * sy) : columnHeight + int((i - 8) * 90 * sy);
        QCOMPARE(rows.at(i)->y(), expected);
    }
    // The content has to reach the bottom of the last row, or that row could not be scrolled into
    // view.
    QVERIFY(picker->categoryColumn()->widget()->height() >= rows.last()->geometry().bottom());
    // The current subject carries the marker.
    QVERIFY(!rows.at(0)->pixmap().isNull());
    QVERIFY(rows.at(1)->pixmap().isNull());
}

// After a change of level the subject is looked up by name in the new list. Math moves from index
// 5 to index 4, so keeping the old index would mark a neighbour. Teacher and science are not found
// and fall back to "all" at index 0.
void TestAddlorewidget::levelLackingTheSubjectMakesAllCurrent_data()
{
    QTest::addColumn<int>("tappedRow");
    QTest::addColumn<int>("nextLevel");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("index");
    QTest::newRow("teacher, then primary") << 1 << 0 << "all" << 0;
    QTest::newRow("math, then senior") << 5 << 2 << "math" << 4;
    QTest::newRow("science, then senior") << 12 << 2 << "all" << 0;
}

void TestAddlorewidget::levelLackingTheSubjectMakesAllCurrent()
{
    QFETCH(int, tappedRow);
    QFETCH(int, nextLevel);
    QFETCH(QString, subject);
    QFETCH(int, index);
    QScopedPointer<Addlorewidget> picker(openPicker());
    picker->juniorClicked();
    tap(picker->columnRows().at(tappedRow));
    // With a level chosen and no grade yet, the column shows the level's full list, so row numbers
    // and list indexes agree.
    QCOMPARE(picker->currentSubject(), Addlorewidget::fullSubjects(1).at(tappedRow));
    QCOMPARE(picker->currentSubjectIndex(), tappedRow);
    if (nextLevel == 0)
        picker->primaryClicked();
    else
        picker->seniorClicked();
    QCOMPARE(picker->currentSubject(), subject);
    QCOMPARE(picker->currentSubjectIndex(), index);
    QVERIFY(!picker->columnRows().at(index)->pixmap().isNull());
}

// The missing column names the subjects that a grade lacks from its level's full list. The
// highlight files differ in the case of their ending, and resource names are case sensitive, so
// the spelling is part of what is tested.
void TestAddlorewidget::gradeListsOfTheCatalogue_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("highlight");
    QTest::newRow("primary 1") << 0 << 1 << QStringList{"title"} << "green.PNG";
    QTest::newRow("primary 2") << 0 << 2 << QStringList{"title"} << "green.PNG";
    QTest::newRow("primary 3") << 0 << 3 << QStringList{} << "green.PNG";
    QTest::newRow("junior 1") << 1 << 1 << QStringList{"physics", "chemistry"} << "green.png";
    QTest::newRow("junior 2") << 1 << 2 << QStringList{"chemistry"} << "green.PNG";
    QTest::newRow("junior 3") << 1 << 3 << QStringList{} << "green.PNG";
    QTest::newRow("senior 1") << 2 << 1 << QStringList{} << "green.png";
    QTest::newRow("senior 3") << 2 << 3 << QStringList{} << "green.PNG";
}

void TestAddlorewidget::gradeListsOfTheCatalogue()
{
    QFETCH(int, level);
    QFETCH(int, grade);
    QFETCH(QStringList, missing);
    QFETCH(QString, highlight);
    // The expected list is the full one with the missing names taken out, so the order is checked
    // too. Each name has to occur exactly once, which makes a misspelt test row fail here.
    QStringList expected = Addlorewidget::fullSubjects(level);
    for (const QString &m : missing)
        QVERIFY(expected.removeAll(m) == 1);
    QCOMPARE(Addlorewidget::gradeSubjects(level, grade), expected);
    QVERIFY(Addlorewidget::gradeHighlight(level, grade).endsWith("resource/" + highlight));
    // Both spellings are built in.
    QVERIFY(!QPixmap(Addlorewidget::gradeHighlight(level, grade)).isNull());
}

void TestAddlorewidget::brokenCachedPictureIsRemoved()
{
    // The download itself succeeds but brings text, so the fault can show only when the file is
    // read as a picture.
    m_shop->service.route("GET", "/readingshop/pictures/bad.png", LoopbackService::Reply::text("not a picture"));
    m_shop->setChannels("9401", {{"501", "Broken", "bad.png"}});
    QScopedPointer<Addlorewidget> picker(openPicker());
    const QString path = picker->channelList().at(0)->picture;
    QCOMPARE(path, ReadingCache::pictureFolder() + "bad.png");
    // The record keeps its path although the file is gone. If the file stayed, it would be taken
    // for a cached picture the next time.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(picker->addButtons().size(), 1);   // the row stands, without a picture
}

void TestAddlorewidget::onlyFilesOfThePictureFolderCount_data()
{
    QTest::addColumn<QString>("relative");   // under the data root
    QTest::addColumn<bool>("counts");
    QTest::newRow("picture") << "cloudReader/picture/x.png" << true;
    QTest::newRow("json cache") << "cloudReader/json/x.png" << false;
    // As a string this path begins with the picture folder, yet it leads to cloudReader/x.png. A
    // plain prefix comparison would accept it.
    QTest::newRow("climbing out") << "cloudReader/picture/../x.png" << false;
    QTest::newRow("data root") << "x.png" << false;
    QTest::newRow("link to outside") << "cloudReader/picture/link.png" << false;
}

void TestAddlorewidget::onlyFilesOfThePictureFolderCount()
{
    QFETCH(QString, relative);
    QFETCH(bool, counts);
    // The folders have to exist before the files below can be opened for writing.
    ReadingCache::createFolders();
    const QString root = getDataRootPath();
    // All the targets really exist, so an answer of false comes from the place of a file and not
    // from its absence.
    for (const char *name : {"cloudReader/picture/x.png", "cloudReader/json/x.png", "cloudReader/x.png", "x.png"}) {
        QFile f(root + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("junk");
    }
    // The link lies inside the picture folder but points to x.png in the data root. The place it
    // leads to is what counts.
    QFile::link(root + "x.png", root + "cloudReader/picture/link.png");
    QCOMPARE(ReadingCache::isCachedPicture(root + relative), counts);
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc include follows
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAddlorewidget)
#include "tst_addlorewidget.moc"
