/*
 * Checks the operation menu in its two forms, ChildMenuHor for the reader and ChildMenu for the
 * article: the width it takes for a given item string, which item a gesture chooses, how it opens
 * and how its labels follow the language. The cases that press or watch the opening use MenuHost,
 * because item rectangles are looked up in a menu that is on screen and has run its opening to the
 * end. Sizes come from the global window setting at the time a menu is built, so the order of
 * contApplyWindow() and construction matters.
 */
#include "childmenu.h"
#include "childmenuhor.h"
#include "contglobals.h"
#include "cursormanager.h"
#include "touchinput.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {
// A shown window holding the reader menu with the five operations, fully open.
struct MenuHost {
    // The host owns the menu as its parent widget, so the plain pointer below needs no delete and
    // must not be used once the MenuHost is gone.
    QWidget host;
    ChildMenuHor *menu;
    MenuHost()
    {
        host.resize(800, 300);
        menu = new ChildMenuHor(&host);
        // The items go in before the window is shown, so the full size is known when the opening
        // starts.
        menu->setItems("Copy@Search@Translation@Wikipedia@Forwarding");
        host.show();
        if (QTest::qWaitForWindowExposed(&host))
            TouchInput::finishTimeLines(menu);
    }
};
} // namespace

class TestOperationMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void widthFollowsTheItems_data();
    void widthFollowsTheItems();
    void readerMenuScalesWithTheWindow();
    void pressAndReleaseChooses_data();
    void pressAndReleaseChooses();
    void slideOffSelectsNothing();
    void opensFromTheLeftOnEveryShow();
    void chineseMenuKeepsFiveItems();
};

void TestOperationMenu::init()
{
    // The window setting is global to the program. readerMenuScalesWithTheWindow() leaves it at
    // 1200 by 720, so without this reset later cases would measure a menu one and a half times as
    // large.
    contApplyWindow(QSize(800, 480), 0);
}

void TestOperationMenu::widthFollowsTheItems_data()
{
    QTest::addColumn<QString>("items");
    // The expected width is ends * endWidth() + middles * middleWidth(). Two end pieces are used
    // even for a single item, so "one" and "two" expect the same width, and five items give 2 ends
    // and 3 middles.
    QTest::addColumn<int>("ends");
    QTest::addColumn<int>("middles");
    QTest::newRow("one") << "Copy" << 2 << 0;
    QTest::newRow("two") << "Copy@Search" << 2 << 0;
    QTest::newRow("three") << "a@b@c" << 2 << 1;
    QTest::newRow("five") << "Copy@Search@Translation@Wikipedia@Forwarding" << 2 << 3;
    // Three separators make four empty items, hence 2 ends and 2 middles; dropping empty parts
    // would give a narrower menu.
    QTest::newRow("empty parts kept") << "@@@" << 2 << 2;
}

void TestOperationMenu::widthFollowsTheItems()
{
    QFETCH(QString, items);
    QFETCH(int, ends);
    QFETCH(int, middles);
    ChildMenuHor reader;
    ChildMenu article;
    for (OperationMenu *menu : {static_cast<OperationMenu *>(&reader), static_cast<OperationMenu *>(&article)}) {
        // Until setItems() has run, the full size is an invalid QSize, which tells a menu without
        // items from one that is merely closed.
        QCOMPARE(menu->fullSize(), QSize(-1, -1));
        menu->setItems(items);
        QCOMPARE(menu->items().size(), items.count('@') + 1);
        QVERIFY(menu->endWidth() > 0);
        QCOMPARE(menu->fullSize().width(), ends * menu->endWidth() + middles * menu->middleWidth());
        QVERIFY(menu->fullSize().height() > 0);
        // The widget takes its full size straight from setItems(); it starts from nothing only
        // when it is shown.
        QCOMPARE(menu->size(), menu->fullSize());
    }
}

void TestOperationMenu::readerMenuScalesWithTheWindow()
{
    // Built while the window is still 800 by 480, so it keeps the base sizes that the larger menu
    // is measured against. 1200 / 800 and 720 / 480 both give the factor 1.5, and int() cuts the
    // fraction off the product.
    ChildMenuHor design;
    design.setItems("a@b@c");
    contApplyWindow(QSize(1200, 720), 0);
    ChildMenuHor large;
    large.setItems("a@b@c");
    QCOMPARE(large.endWidth(), int(design.endWidth() * 1.5));
    QCOMPARE(large.middleWidth(), int(design.middleWidth() * 1.5));
    // The article menu is built under the same enlarged window and must still come out narrower
    // than the enlarged reader menu.
    ChildMenu article;
    article.setItems("a@b@c");
    QVERIFY(article.endWidth() < large.endWidth());
}

void TestOperationMenu::pressAndReleaseChooses_data()
{
    QTest::addColumn<int>("item");
    for (int i = 0; i < 5; ++i)
        QTest::addRow("item %d", i) << i;
}

void TestOperationMenu::pressAndReleaseChooses()
{
    QFETCH(int, item);
    MenuHost host;
    ChildMenuHor *menu = host.menu;
    QVERIFY(host.host.isVisible());
    QSignalSpy chosen(menu, &OperationMenu::selectIndex_signal);
    const QPoint at = menu->itemRect(item).center();
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, at);
    // The press alone already marks the item; the signal waits for the release.
    QCOMPARE(menu->selectedIndex(), item);
    // Two pixels from the centre is still inside the same item, so the mark must survive the small
    // slip of a finger.
    TouchInput::move(menu, at + QPoint(2, 0));
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 0));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), item);
    QVERIFY(!menu->isVisible());
}

void TestOperationMenu::slideOffSelectsNothing()
{
    MenuHost host;
    ChildMenuHor *menu = host.menu;
    QVERIFY(host.host.isVisible());
    QSignalSpy chosen(menu, &OperationMenu::selectIndex_signal);
    const QPoint at = menu->itemRect(1).center();
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, at);
    // Moving from item 1 to item 3 leaves the pressed item, which drops the selection to -1
    // instead of passing it on to item 3.
    TouchInput::move(menu, menu->itemRect(3).center());
    QCOMPARE(menu->selectedIndex(), -1);
    // Sliding back onto the pressed item does not choose it again.
    TouchInput::move(menu, at);
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(menu->isVisible());
    // The next press chooses again.
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(chosen.count(), 1);
    // A press on the seam between two items chooses nothing.
    menu->show();
    TouchInput::finishTimeLines(menu);
    // The left edge of item 1 is where item 0 ends, and that column belongs to neither. The count
    // stays at 1 from the choice before.
    const QPoint seam(menu->itemRect(1).left(), 10);
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, seam);
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, seam);
    QCOMPARE(chosen.count(), 1);
}

void TestOperationMenu::opensFromTheLeftOnEveryShow()
{
    MenuHost host;
    ChildMenuHor *menu = host.menu;
    // MenuHost has already opened the menu once, so hiding and showing it proves that the opening
    // starts over.
    menu->hide();
    menu->show();
    QCOMPARE(menu->size(), QSize(0, 0));
    // A step of the opening sets the width and derives the height in the same proportion: a full
    // size of 400 by 50 would stand at 200 by 25 half way.
    menu->anition_slots(menu->fullSize().width() / 2);
    QCOMPARE(menu->width(), menu->fullSize().width() / 2);
    QCOMPARE(menu->height(), int(menu->fullSize().width() / 2 * double(menu->fullSize().height()) / menu->fullSize().width()));
    // The result is the number of timelines brought to their end; one show must have started
    // exactly one.
    QCOMPARE(TouchInput::finishTimeLines(menu), 1);
    QCOMPARE(menu->size(), menu->fullSize());
    menu->hide();
    menu->show();
    QVERIFY(menu->width() < menu->fullSize().width());
    TouchInput::finishTimeLines(menu);
    QCOMPARE(menu->size(), menu->fullSize());
}

void TestOperationMenu::chineseMenuKeepsFiveItems()
{
    QWidget host;
    host.resize(800, 480);
    auto *layout = new QWidget(&host);
    CursorManager manager(layout);
    QCOMPARE(manager.menu()->items().at(0), QStringLiteral("Copy"));
    // The language changes while the reader is open: the menu follows.
    QTranslator translator;
    QVERIFY(translator.load(":/tr/doruv3/zh.qm"));
    QCoreApplication::installTranslator(&translator);
    // The language change reaches widgets as an event, so the menu is polled. value() gives an
    // empty string where at() would assert, should the list be empty while polling.
    QTRY_COMPARE(manager.menu()->items().value(0), QStringLiteral("复制"));
    const QStringList items = manager.menu()->items();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0), QStringLiteral("复制"));
    for (const QString &item : items)
        QVERIFY(!item.isEmpty());
    // The translator is a local object, so it is taken out before it is destroyed; the last label
    // then shows that the menu goes back to English as well.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(manager.menu()->items().value(4), QStringLiteral("Forwarding"));
}

QTEST_MAIN(TestOperationMenu)
#include "tst_operationmenu.moc"
