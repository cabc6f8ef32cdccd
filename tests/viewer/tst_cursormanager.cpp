/*
 * Drives text selection in a reader pane and checks what CursorManager makes of it: two handles at
 * the ends of the selection and a menu near them. A simulated long press, move and release makes
 * the pane send showMenu_signal, and the manager then places handles and menu. Dragging a handle
 * changes the selection in the pane, and choosing a menu item sends the selected text out and
 * clears everything. A new window of 800 by 480 is built for each case, and the expected positions
 * are worked out against that page size.
 */
#include "childmenuhor.h"
#include "contglobals.h"
#include "cursormanager.h"
#include "mycursor.h"
#include "mycursorwid.h"
#include "mytextwid.h"
#include "touchinput.h"

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString text = QStringLiteral(
    "小青蛙坐在池塘的绿叶上，每天傍晚一起唱歌。Little frogs sing on the green leaves every evening until the moon "
    "rises. 月亮爬上山坡，星星也出来听。The stars come out to listen and the wind hums along.");

// Selects text as a finger would. The long press is triggered by calling its slot, so no timer has
// to run out, but the press must come first to give it a position. The move then extends the
// selection, and the release makes the pane announce it. Both points are in the coordinates of the
// pane's viewport.
void select(ReaderTextPane *pane, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(pane->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    pane->longPress_slots();
    TouchInput::move(pane->viewport(), to);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

// A reader pane on parent, holding the sample text and reporting to the manager.
MyTextWid *addPane(QWidget *parent, const QRect &geometry, CursorManager &manager)
{
    auto *pane = new MyTextWid(parent);
    pane->setGeometry(geometry);
    pane->setPlainText(text);
    pane->show();
    // The manager takes the pane from the sender of the signal. A direct call of the slot has no
    // sender and selects no pane, which choiceWithoutPaneEmitsNothing() relies on.
    QObject::connect(pane, &ReaderTextPane::showMenu_signal, &manager, &CursorManager::showMenu_slots);
    return pane;
}

void drag(QWidget *handle, const QPoint &delta)
{
    // The grip point is the middle of the handle, so the move is a pure shift by delta wherever
    // the handle stands.
    const QPoint start(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    TouchInput::move(handle, start + delta);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start + delta);
}
} // namespace

class TestCursorManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuFollowsThePaneColumn_data();
    void menuFollowsThePaneColumn();
    void endAnchorAtOriginHidesHandlesOnly();
    void choosingAnOperation();
    void choiceWithoutPaneEmitsNothing();
    void handleIgnoresOnePixel_data();
    void handleIgnoresOnePixel();
    void draggingTheEndHandleExtendsTheSelection();
    void scrolledListMovesTheHandles();
    void deletedPaneWhileSelectionShows();
    void negativeMenuSignalHidesEverything();
    void articleHandleKeepsItsSize();

private:
    QWidget *m_window = nullptr;
    QWidget *m_layout = nullptr;
};

// Runs before each test function and each data row, so no handles, menu or panes are carried over.
void TestCursorManager::init()
{
    // The handles are scaled with the window. This size gives a factor of 1, and
    // articleHandleKeepsItsSize() changes the setting, so it has to be put back here.
    contApplyWindow(QSize(800, 480), 0);
    m_window = new QWidget;
    m_window->resize(800, 480);
    m_layout = new QWidget(m_window);
    m_layout->setGeometry(0, 0, 800, 480);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestCursorManager::cleanup()
{
    // Deletes the layout and the panes with it, since they are its children.
    delete m_window;
    m_window = nullptr;
}

// The menu keeps to the column of the pane: 10 from the left edge for a left column, flush right
// for a right one, and centred for a middle column or a full-width pane. Pages lie side by side,
// each 800 wide, so a pane at x 1200 stands at 1200 - 800 = 400 on its page and counts as a right
// column.
void TestCursorManager::menuFollowsThePaneColumn_data()
{
    QTest::addColumn<QRect>("pane");
    QTest::addColumn<int>("expectedX"); // -1 centred, -2 flush right
    QTest::addColumn<bool>("below");
    QTest::newRow("one column") << QRect(0, 200, 800, 200) << -1 << false;
    QTest::newRow("two columns, left") << QRect(0, 200, 400, 200) << 10 << false;
    QTest::newRow("two columns, right") << QRect(400, 200, 400, 200) << -2 << false;
    QTest::newRow("second page, left") << QRect(800, 200, 400, 200) << 10 << false;
    QTest::newRow("second page, right") << QRect(1200, 200, 400, 200) << -2 << false;
    QTest::newRow("three columns, middle") << QRect(266, 200, 266, 200) << -1 << false;
    // A selection at the very top leaves no room above it, so the menu has to go under the
    // handles.
    QTest::newRow("top of the page: below") << QRect(0, 0, 400, 200) << 10 << true;
    // 800 / 900 is 0 in whole numbers. At least one column must be assumed, or the column width
    // would be a division by zero.
    QTest::newRow("pane wider than the page") << QRect(900, 200, 900, 200) << -1 << false;
}

void TestCursorManager::menuFollowsThePaneColumn()
{
    QFETCH(QRect, pane);
    QFETCH(int, expectedX);
    QFETCH(bool, below);
    CursorManager manager(m_layout);
    // Wide enough to hold the panes of the second page. It is not moved, so the manager itself has
    // to bring such a pane's position back to the visible page.
    auto *content = new QWidget(m_layout);
    content->setGeometry(0, 0, 2000, 480);
    content->show();
    MyTextWid *textPane = addPane(content, pane, manager);
    const int line = textPane->lineHeight();
    // The selection ends one line lower than it begins. The handles thus stand at different
    // heights, and the checks below have to pick the upper or the lower one.
    select(textPane, QPoint(30, line / 2), QPoint(180, line + line / 2));

    ChildMenuHor *menu = manager.menu();
    QVERIFY(menu->isVisible());
    QVERIFY(manager.isShown());
    // The menu unfolds over time, so its current width is not yet the final one. Its position is
    // reckoned with the full size from the start, which keeps it from shifting while it grows.
    const int full = menu->fullSize().width();
    const int x = expectedX == -1 ? (800 - full) / 2 : expectedX == -2 ? 800 - full : expectedX;
    QCOMPARE(menu->x(), x);
    MyCursor *begin = manager.beginCursor();
    MyCursor *end = manager.endCursor();
    if (below) {
        // One and a half handle heights under the top of the lower handle, so that the menu clears
        // it. The halving comes first and is in whole numbers: a height of 41 would give 20 * 3 =
        // 60.
        QCOMPARE(menu->y(), qMax(begin->y(), end->y()) + begin->height() / 2 * 3);
    } else {
        QCOMPARE(menu->y(), qMin(begin->y(), end->y()) - menu->fullSize().height() - begin->height() / 2);
        QVERIFY(menu->y() >= 0);
    }
    // The handles stand centred on the two ends of the selection.
    const int originX = pane.x() < 800 ? pane.x() : pane.x() % 800 / (800 / qMax(1, 800 / pane.width())) * (800 / qMax(1, 800 / pane.width()));
    // originX is the left edge of the pane's column on its page. For a pane at 1200 of width 400
    // there are two columns of 400, so 1200 % 800 / 400 * 400 = 400. For the one at 900 of width
    // 900 it is 100 / 800 * 800 = 0. The vertical checks add no such origin.
    QCOMPARE(begin->x() + begin->width() / 2, textPane->beginAnchor().x() + originX);
    QCOMPARE(begin->y(), textPane->beginAnchor().y());
    QCOMPARE(end->y(), textPane->endAnchor().y());
    // Runs the unfolding to its end at once, so the final size can be compared without waiting.
    TouchInput::finishTimeLines(menu);
    QCOMPARE(menu->size(), menu->fullSize());
}

void TestCursorManager::endAnchorAtOriginHidesHandlesOnly()
{
    CursorManager manager(m_layout);
    MyTextWid *pane = addPane(m_layout, QRect(0, 0, 400, 300), manager);
    // Released above and left of the pane: clamped to (0, 0).
    select(pane, QPoint(200, 40), QPoint(-30, -30));
    QCOMPARE(pane->endAnchor(), QPoint(0, 0));
    QVERIFY(!pane->selectedText().isEmpty());
    // isShown() speaks of the handles alone. An end anchor at the origin hides both of them, yet
    // text is selected, so the menu must remain for the pupil to use.
    QVERIFY(!manager.isShown());
    QVERIFY(manager.menu()->isVisible());
}

void TestCursorManager::choosingAnOperation()
{
    CursorManager manager(m_layout);
    MyTextWid *pane = addPane(m_layout, QRect(0, 100, 400, 300), manager);
    select(pane, QPoint(10, 10), QPoint(200, 10));
    const QString selected = pane->selectedText();
    QVERIFY(!selected.isEmpty());
    QSignalSpy chosen(&manager, &CursorManager::textOperator_signals);
    ChildMenuHor *menu = manager.menu();
    // The menu has to be unfolded fully before an item is clicked, so that the item's rectangle
    // lies inside it.
    TouchInput::finishTimeLines(menu);
    const QPoint item = menu->itemRect(2).center();
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, item);
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, item);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), selected);
    // The number sent is the index of the item in the menu. The text is sent as it was selected,
    // although the selection is cleared by the same choice.
    QCOMPARE(chosen.at(0).at(1).toInt(), 2);
    QVERIFY(!menu->isVisible());
    QVERIFY(!manager.isShown());
    QVERIFY(pane->selectedText().isEmpty());
    QVERIFY(!manager.pane());
}

void TestCursorManager::choiceWithoutPaneEmitsNothing()
{
    CursorManager manager(m_layout);
    QSignalSpy chosen(&manager, &CursorManager::textOperator_signals);
    manager.selectMenu_slots(0);
    manager.begCursorMove_slots(10, 10);
    manager.showMenu_slots(20); // not sent by a pane
    QCOMPARE(chosen.count(), 0);
    QVERIFY(!manager.isShown());
}

// A shift of one pixel on either axis counts as a trembling finger. The axes are judged
// separately: (-1, 1) is ignored though its parts add up to 2, while 2 pixels on one axis are
// enough to move the handle.
void TestCursorManager::handleIgnoresOnePixel_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("follows");
    QTest::newRow("1 px right") << QPoint(1, 0) << false;
    QTest::newRow("1 px diagonal") << QPoint(-1, 1) << false;
    QTest::newRow("2 px right") << QPoint(2, 0) << true;
    QTest::newRow("2 px up") << QPoint(0, -2) << true;
    QTest::newRow("far") << QPoint(40, 25) << true;
}

void TestCursorManager::handleIgnoresOnePixel()
{
    QFETCH(QPoint, delta);
    QFETCH(bool, follows);
    // The handles of the reader and of the article viewer share CursorHandle, and both must behave
    // alike.
    for (int kind = 0; kind < 2; ++kind) {
        CursorHandle *handle = kind == 0 ? static_cast<CursorHandle *>(new MyCursor(m_window))
                                         : static_cast<CursorHandle *>(new MyCursorWid(m_window));
        handle->move(100, 100);
        handle->show();
        QSignalSpy moved(handle, &CursorHandle::cursorMove_signals);
        QSignalSpy released(handle, &CursorHandle::mouseRelease_signals);
        drag(handle, delta);
        QCOMPARE(handle->pos(), follows ? QPoint(100, 100) + delta : QPoint(100, 100));
        QCOMPARE(moved.count(), follows ? 1 : 0);
        if (follows)
            QCOMPARE(moved.at(0).at(0).toInt(), 100 + delta.x());
        // The release is reported even when the handle has not moved, so a listener can count on
        // it after each press.
        QCOMPARE(released.count(), 1);
        delete handle;
    }
}

void TestCursorManager::draggingTheEndHandleExtendsTheSelection()
{
    CursorManager manager(m_layout);
    MyTextWid *pane = addPane(m_layout, QRect(400, 150, 400, 300), manager);
    const int line = pane->lineHeight();
    select(pane, QPoint(20, line / 2), QPoint(120, line / 2));
    const QString before = pane->selectedText();
    drag(manager.endCursor(), QPoint(150, line));
    QVERIFY(pane->selectedText().size() > before.size());
    // Moving the end handle must leave the start of the selection in place, so the old text is the
    // beginning of the longer one. For the begin handle the reverse holds, and the shorter text is
    // the end of the longer.
    QVERIFY(pane->selectedText().startsWith(before));
    QVERIFY(manager.menu()->isVisible()); // placed again on the release
    // The begin handle dragged right shortens the selection from its start.
    const QString longer = pane->selectedText();
    drag(manager.beginCursor(), QPoint(60, 0));
    QVERIFY(pane->selectedText().size() < longer.size());
    QVERIFY(longer.endsWith(pane->selectedText()));
}

void TestCursorManager::scrolledListMovesTheHandles()
{
    CursorManager manager(m_layout);
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 500);
    bar.setValue(120);
    manager.setScrollBar(&bar);
    manager.setOffset(QPoint(0, 30));
    MyTextWid *pane = addPane(m_layout, QRect(0, 300, 400, 300), manager);
    select(pane, QPoint(20, 10), QPoint(150, 10));
    // The handles lie on the layout and not in the scrolled list, so the offset is added and the
    // scroll value taken away: 30 - 120 puts them 90 pixels higher than the anchor.
    QCOMPARE(manager.beginCursor()->y(), pane->beginAnchor().y() + 30 - 120);
    QCOMPARE(manager.endCursor()->y(), pane->endAnchor().y() + 30 - 120);
}

void TestCursorManager::deletedPaneWhileSelectionShows()
{
    CursorManager manager(m_layout);
    MyTextWid *pane = addPane(m_layout, QRect(0, 100, 400, 300), manager);
    select(pane, QPoint(10, 10), QPoint(200, 10));
    QVERIFY(manager.isShown());
    delete pane; // the layout trims its pool
    QSignalSpy chosen(&manager, &CursorManager::textOperator_signals);
    // The handles and the menu outlive the pane, so their signals may still arrive. The manager
    // has to notice that the pane is gone and ignore them, and hideAll() must still work.
    manager.begCursorMove_slots(50, 50);
    manager.selectMenu_slots(1);
    QCOMPARE(chosen.count(), 0);
    manager.hideAll();
    QVERIFY(!manager.isShown());
    QVERIFY(!manager.menu()->isVisible());
}

void TestCursorManager::negativeMenuSignalHidesEverything()
{
    CursorManager manager(m_layout);
    MyTextWid *pane = addPane(m_layout, QRect(0, 100, 400, 300), manager);
    select(pane, QPoint(10, 10), QPoint(200, 10));
    QVERIFY(manager.isShown());
    // A negative value asks for the selection to be closed, and it takes away the menu as well as
    // the handles.
    emit pane->showMenu_signal(-1);
    QVERIFY(!manager.isShown());
    QVERIFY(!manager.menu()->isVisible());
}

void TestCursorManager::articleHandleKeepsItsSize()
{
    // One and a half times 800 by 480, so the reader's handle grows by 1.5. The handle of the
    // article viewer keeps the size of its picture. The call must come before the handles are
    // built, as they take their size from it.
    contApplyWindow(QSize(1200, 720), 0);
    MyCursor scaled;
    MyCursorWid plain;
    const QSize picture = QPixmap(":/contview_new_qrc/cursor1.png").size();
    QVERIFY(!picture.isEmpty());
    QCOMPARE(scaled.width(), int(picture.width() * 1.5));
    QVERIFY(plain.width() == picture.width() || plain.width() == QPixmap(":/contview_new_qrc/cursor2.png").width());
}

QTEST_MAIN(TestCursorManager)
#include "tst_cursormanager.moc"
