// The linked resource list: paging by 15, the text a tap hands on ("link##id[@lyrics]"),
// store items, rows and the grid of five, the kind icons, the free label and the play state
// when the facade reports the end of a sound.

#include "appsdatamagager.h"
#include "contentactionsdouble.h"
#include "mapplinkitem.h"
#include "mapplinklistwid.h"
#include "miconitem.h"
#include "mrotatebutton.h"
#include "mtimeouts.h"
#include "mylistview_ver.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Derives title and cover address from the id, so link(50, ...) is titled 第50集 with face50.png.
// The grid tests compare against these exact texts, so changing a pattern here means changing
// their expectations too.
AppLinkObj link(int id, const QString &url, int kind = AppLinkObj::FreeLink)
{
    AppLinkObj l;
    l.id = QString::number(id);
    l.title = QStringLiteral("第%1集").arg(id);
    l.broadcast_url = url;
    l.face_path = QStringLiteral("http://h/face%1.png").arg(id);
    l.linkKind = kind;
    return l;
}

// Numbers run on from first: links(3, 16) gives ids 16, 17 and 18, which follow links(15) without
// a gap. That lets a test add a second page and still expect row i to carry id i + 1.
QList<AppLinkObj> links(int count, int first = 1)
{
    QList<AppLinkObj> list;
    for (int i = 0; i < count; ++i)
        list << link(first + i, QStringLiteral("http://h/%1.mp3").arg(first + i));
    return list;
}
}

class TestMAppLinkListWid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void paging_data();
    void paging();
    void tapText_data();
    void tapText();
    void storeItemGoesToTheStore();
    void styleTwoSelectsOneRow();
    void iconByLink_data();
    void iconByLink();
    void freeLabelOnlyOnFreeRows();
    void gridOfFive_data();
    void gridOfFive();
    void switchingKeepsRowIOnLinkI();
    void playStateFollowsTheFacade();
    void clearForgetsEverything();

private:
    MAppLinkListWid *makeList(QWidget *host, int style = 2);
};

void TestMAppLinkListWid::init()
{
    // Qt Test runs init() before each test function and each data row, so the cap is also set when
    // a single test is started by name.
    MTimeouts::setCap(3000);
}

// The list is a child of host and goes with it, so a test must keep host alive as long as it uses
// the returned pointer.
MAppLinkListWid *TestMAppLinkListWid::makeList(QWidget *host, int style)
{
    host->resize(1000, 500);
    auto *list = new MAppLinkListWid(style, host);
    // Other tests depend on this height: tapText clicks at y 30, the middle of a 60 pixel row, and
    // freeLabelOnlyOnFreeRows expects the second row 60 pixels below the first.
    list->setItemHeight(60);
    list->resize(1000, 500);
    list->setMargin(20);
    // A child widget counts as visible only while its parent is shown. Without this, the
    // isVisible() checks on the grid's tiles would fail.
    host->show();
    return list;
}

// The expected page follows from full pages of 15: 15 links make page 2 the next one, 30 make it
// page 3. Seven links are less than a page, so the list takes the data as finished and asks for
// nothing.
void TestMAppLinkListWid::paging_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("noMore");
    QTest::addColumn<int>("askedPage");   // 0: nothing asked
    QTest::newRow("a full first page") << 15 << false << 2;
    QTest::newRow("a short first page") << 7 << true << 0;
    QTest::newRow("two pages") << 30 << false << 3;
}

void TestMAppLinkListWid::paging()
{
    QFETCH(int, first);
    QFETCH(bool, noMore);
    QFETCH(int, askedPage);
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->setItemHeight(100);   // seven rows are taller than the view: the footer shows
    QSignalSpy spy(list, &MAppLinkListWid::requestData_signals);
    list->loadMore_slots(2);   // nothing held yet: page 1
    // takeFirst() also empties the spy, so the counts further down cover just the requests made
    // after the links were added.
    QCOMPARE(spy.takeFirst(), (QList<QVariant>{2, 1}));
    if (first == 30) {
        list->addLinks(links(15));
        list->addLinks(links(15, 16));
    } else {
        list->addLinks(links(first));
    }
    QCOMPARE(list->linkCount(), first);
    QCOMPARE(list->rows().size(), first);
    QCOMPARE(list->listView()->noMoreData(), noMore);
    list->loadMore_slots(1);   // only the footer counts
    // With a full last page, the calls with 1 and 2 together must give one request. A count of 2
    // would mean that the call with 1 had asked as well.
    list->loadMore_slots(2);
    if (askedPage) {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), (QList<QVariant>{2, askedPage}));
    } else {
        QCOMPARE(spy.count(), 0);
        QVERIFY(list->listView()->noMoreData());
    }
}

// The expected text is the chosen address, then "##" and the id, then "@" and the lyrics address
// if there is one. The alternative address is chosen when the switch is on and the address is not
// empty; otherwise the ordinary one stays. An item without a link still reports its id, as "##9".
void TestMAppLinkListWid::tapText_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("alternative");
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<bool>("useAlternative");
    QTest::addColumn<QString>("text");
    QTest::newRow("audio with lyrics") << "http://h/a.mp3" << "" << "http://h/a.lrc" << false
                                       << "http://h/a.mp3##9@http://h/a.lrc";
    QTest::newRow("no lyrics") << "http://h/a.mp4" << "" << "" << false << "http://h/a.mp4##9";
    QTest::newRow("alternative in use") << "http://h/a.mp3" << "http://cdn/a.mp3" << "" << true << "http://cdn/a.mp3##9";
    QTest::newRow("alternative not in use") << "http://h/a.mp3" << "http://cdn/a.mp3" << "" << false << "http://h/a.mp3##9";
    QTest::newRow("empty alternative") << "http://h/a.mp3" << "" << "" << true << "http://h/a.mp3##9";
    QTest::newRow("no link at all") << "" << "" << "" << false << "##9";
}

void TestMAppLinkListWid::tapText()
{
    QFETCH(QString, url);
    QFETCH(QString, alternative);
    QFETCH(QString, lyrics);
    QFETCH(bool, useAlternative);
    QFETCH(QString, text);
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->setUseAlternativeUrl(useAlternative);
    AppLinkObj l = link(9, url, url.isEmpty() ? AppLinkObj::NoLink : AppLinkObj::FreeLink);
    l.alternativeUrl = alternative;
    l.lrc_path = lyrics;
    // The link under test is put second, so that a tapped index of 1 cannot be mistaken for the
    // first row.
    list->addLinks({link(1, "http://h/x.mp3"), l});
    QSignalSpy clicked(list, &MAppLinkListWid::clicked_signals);
    // A real mouse click, in the row's own coordinates, takes the path through the row's event
    // handling. Several other tests emit clicked_signals() on the row directly and so check just
    // what the list does with it.
    QTest::mouseClick(list->rows().at(1), Qt::LeftButton, Qt::NoModifier, QPoint(500, 30));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toString(), text);
    QCOMPARE(list->tappedIndex(), 1);
}

// A store item hands on its aid, here "12", and not its id 3. The tap must not reach
// clicked_signals as well, or the item would be opened and sent to the store at once.
void TestMAppLinkListWid::storeItemGoesToTheStore()
{
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    AppLinkObj paid = link(3, "http://h/a.mp3", AppLinkObj::StoreLink);
    paid.aid = "12";
    list->addLinks({paid});
    QSignalSpy store(list, &MAppLinkListWid::gotoMarkt_signals);
    QSignalSpy clicked(list, &MAppLinkListWid::clicked_signals);
    emit list->rows().at(0)->clicked_signals();
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.first().at(0).toString(), QString("12"));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!list->rows().at(0)->hasStatePixmap());   // not free: no label
}

// In style 2 a tap moves the selection: after rows 0 and 2 are tapped, just row 2 is selected. In
// style 1 the tapped row stays unselected.
void TestMAppLinkListWid::styleTwoSelectsOneRow()
{
    QWidget host;
    MAppLinkListWid *list = makeList(&host, 2);
    list->addLinks(links(3));
    emit list->rows().at(0)->clicked_signals();
    emit list->rows().at(2)->clicked_signals();
    QVERIFY(!list->rows().at(0)->isSelected());
    QVERIFY(list->rows().at(2)->isSelected());
    QWidget host1;
    MAppLinkListWid *orange = makeList(&host1, 1);
    orange->addLinks(links(2));
    emit orange->rows().at(1)->clicked_signals();
    QVERIFY(!orange->rows().at(1)->isSelected());
}

// The ending decides without regard to case, but it is not the whole rule: "a.swf?m=a.mp3" ends in
// .mp3 and still gets the package icon, and the subscription link is known by its
// "redirect:subscribe" text. An empty link falls back to the package icon.
void TestMAppLinkListWid::iconByLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("icon");
    QTest::newRow("upper-case mp3") << "http://h/SONG.MP3" << "audio_icon.png";
    QTest::newRow("upper-case html") << "http://h/PAGE.HTML" << "web_icon.png";
    QTest::newRow("empty link") << "" << "tpa_icon.png";
    QTest::newRow("video") << "http://h/a.flv" << "video_icon.png";
    QTest::newRow("package") << "http://h/a.tpa" << "tpa_icon.png";
    QTest::newRow("article") << "http://h/a.json" << "text_icon.png";
    QTest::newRow("subscription") << "http://h/redirect:subscribe" << "sub_icon.png";
    QTest::newRow("flash with sound") << "http://h/a.swf?m=a.mp3" << "tpa_icon.png";
}

void TestMAppLinkListWid::iconByLink()
{
    QFETCH(QString, url);
    QFETCH(QString, icon);
    MAppLinkItem row{QString()};
    row.setItemSize(QSize(600, 60));
    row.setLinkData(link(1, url));
    QCOMPARE(row.getIconByUrl(url), QString(":/public/") + icon);
    // A wrong or unregistered resource path loads as a null pixmap, so this proves that the
    // picture is really built into the test program.
    QVERIFY(!QPixmap(row.getIconByUrl(url)).isNull());
}

void TestMAppLinkListWid::freeLabelOnlyOnFreeRows()
{
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->addLinks({link(1, "http://h/a.mp3"), link(2, "", AppLinkObj::NoLink)});
    QVERIFY(list->rows().at(0)->hasStatePixmap());
    QVERIFY(!list->rows().at(1)->hasStatePixmap());
    // The button shows the row's position counted from 1, also on a row that has no link.
    QCOMPARE(list->rows().at(0)->playButton()->text(), QString("1"));
    QCOMPARE(list->rows().at(1)->playButton()->text(), QString("2"));
    QCOMPARE(list->rows().at(1)->y(), list->rows().at(0)->y() + 60);
}

// The number of lines is count divided by five, rounded up: 7 tiles fill one line and start a
// second, 5 fill exactly one, and 11 need three.
void TestMAppLinkListWid::gridOfFive_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    QTest::newRow("seven") << 7 << 2;
    QTest::newRow("five") << 5 << 1;
    QTest::newRow("eleven") << 11 << 3;
}

void TestMAppLinkListWid::gridOfFive()
{
    QFETCH(int, count);
    QFETCH(int, lines);
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->addLinks(links(count));
    list->switchMode();
    QCOMPARE(list->displayMode(), 1);
    QCOMPARE(list->tiles().size(), count);
    QSet<int> ys;
    // Tiles with the same y form one line. QMap keeps its keys sorted, so perLine.first() is the
    // count of the topmost line, which must be full with five tiles for the counts used here.
    QMap<int, int> perLine;
    for (MIconItem *tile : list->tiles()) {
        QVERIFY(tile->isVisible());
        ys << tile->y();
        ++perLine[tile->y()];
    }
    QCOMPARE(ys.size(), lines);
    QCOMPARE(perLine.first(), 5 <= count ? 5 : count);
    QVERIFY(list->listView()->contentHeight() >= list->listView()->height());
    for (MAppLinkItem *row : list->rows())
        QVERIFY(row->isHidden());
    QCOMPARE(list->tiles().at(0)->data(), QString("http://h/face1.png"));
    QCOMPARE(list->tiles().at(0)->text(), QString("第1集"));
}

// Links that arrive in grid mode get tiles at once, while their rows are made on the switch back:
// 18 tiles stand beside 15 rows until then. The last loop checks that the late rows were added
// behind the old ones, so that row i still belongs to link i.
void TestMAppLinkListWid::switchingKeepsRowIOnLinkI()
{
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->addLinks(links(15));
    list->switchMode();                // grid
    list->addLinks(links(3, 16));      // arrives while the grid shows
    QCOMPARE(list->tiles().size(), 18);
    QCOMPARE(list->rows().size(), 15);
    QSignalSpy clicked(list, &MAppLinkListWid::clicked_signals);
    // Index 16 lies in the batch added during grid mode, so its tile must hand on link 17 although
    // no row exists for it yet.
    emit list->tiles().at(16)->clicked_signals();
    QCOMPARE(clicked.last().at(0).toString(), QString("http://h/17.mp3##17"));
    QVERIFY(list->listView()->noMoreData());
    list->switchMode();                // rows again
    QCOMPARE(list->rows().size(), 18);
    for (int i = 0; i < 18; ++i)
        QCOMPARE(list->rows().at(i)->linkData().id, QString::number(i + 1));
    QVERIFY(list->listView()->noMoreData());   // the footer state survives the switch
    emit list->rows().at(17)->clicked_signals();
    QCOMPARE(clicked.last().at(0).toString(), QString("http://h/18.mp3##18"));
}

void TestMAppLinkListWid::playStateFollowsTheFacade()
{
    // The double is not passed to the list; its signal reaches the list without any wiring in this
    // test. It is declared before host and therefore outlives the list.
    ContentActionsDouble facade;
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->addLinks({link(1, "http://h/a.mp3"), link(2, "http://h/b.mp4")});
    emit facade.mediaCompleted_signals();   // nothing tapped yet: nothing changes
    QCOMPARE(list->rows().at(0)->playButton()->playState(), 0);
    emit list->rows().at(0)->clicked_signals();
    // For a tapped sound, successive reports switch the button: the first takes it from state 0 to
    // 2, the second from 2 to 1. The tapped video goes back to 0, where the button shows its
    // number.
    emit facade.mediaCompleted_signals();
    QCOMPARE(list->rows().at(0)->playButton()->playState(), 2);   // pause picture
    emit facade.mediaCompleted_signals();
    QCOMPARE(list->rows().at(0)->playButton()->playState(), 1);   // play picture
    emit list->rows().at(1)->clicked_signals();
    emit facade.mediaCompleted_signals();
    QCOMPARE(list->rows().at(1)->playButton()->playState(), 0);   // video: the number again
    list->rows().at(0)->updatePlayState(true);
    QCOMPARE(list->rows().at(0)->playButton()->playState(), 0);
}

void TestMAppLinkListWid::clearForgetsEverything()
{
    // Locals are destroyed in reverse order, so the work directory outlasts the service and the
    // list, which is given a pointer to that service.
    TestWorkDir dir;
    AppsDataMagager service("http://127.0.0.1:1/x.json", 4057, false);
    QWidget host;
    MAppLinkListWid *list = makeList(&host);
    list->setDataManager(&service);
    list->addLinks(links(4));
    list->switchMode();
    list->clear();
    QCOMPARE(list->linkCount(), 0);
    QCOMPARE(list->rows().size(), 0);
    QCOMPARE(list->tiles().size(), 0);
    QCOMPARE(list->tappedIndex(), -1);
    // The display mode outlives clear(): the new links become tiles without another switchMode().
    // The title 第50集 on the first tile shows that no tile of the old batch was left in front.
    list->addLinks(links(2, 50));
    QCOMPARE(list->tiles().size(), 2);
    QCOMPARE(list->tiles().at(0)->text(), QString("第50集"));
    service.stop();
}

QTEST_MAIN(TestMAppLinkListWid)
#include "tst_mapplinklistwid.moc"
