/*
 * Drives the screenshot tool with synthetic mouse events on a fake 400 x 300 desktop and checks
 * its selection, handles, loupe, action bar, signal and painted pixels. The grabber and the file
 * picker are swapped for doubles once for the whole run, so that no real screen is read and no
 * dialog waits for a user. Tests that need a finished selection get it from toolWithSelection,
 * then hover, drag or click and compare the tool's state. The tool deletes itself on close, so
 * tests that close it watch it through a QPointer and run the deferred deletion by hand.
 */
#include "languageswitch.h"
#include "mfilepicker.h"
#include "mscreengrabber.h"
#include "screenshotwid.h"
#include "testworkdir.h"

#include <QCursor>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A 400 x 300 desktop: four coloured quarters, so every cut can be checked by its pixels.
class DesktopDouble : public MScreenGrabber
{
public:
    // Paints a new picture at each call. Its size becomes the size of the tool, and the edge cases
    // for the loupe and the bar are computed from 400 x 300, so changing it means recalculating
    // those rows.
    QPixmap grabDesktop() override
    {
        // A new QImage has uninitialised pixels. The four fills meet at (200, 150) without a gap,
        // so each pixel gets a defined colour.
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, 200, 150, QColor(200, 0, 0));
        p.fillRect(200, 0, 200, 150, QColor(0, 200, 0));
        p.fillRect(0, 150, 200, 150, QColor(0, 0, 200));
        p.fillRect(200, 150, 200, 150, QColor(250, 250, 250));
        return QPixmap::fromImage(image);
    }
};

// Stands in for the save dialog: it returns the answer set beforehand and records what the tool
// proposed. A null answer plays the user cancelling.
class SavePicker : public MFilePicker
{
public:
    QString answer;
    QString proposed;
    QString filter;
    int asked = 0;
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &dir,
                            const QString &f) override
    {
        // The count runs on across tests because one picker serves the whole class, so buttons()
        // sets it back to 0 for each row.
        ++asked;
        proposed = dir;
        filter = f;
        return answer;
    }
};

} // namespace

// The screenshot tool on an injected desktop: selecting, the handles and their drags, the
// loupe and the action bar at the edges, hand-back, saving and painting.
class TestScreenshotWid : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these two once, before the first test and after the last. A slot ending in
    // _data supplies the rows for the slot of the same name without the ending, which then runs
    // once per row.
    void initTestCase();
    void cleanupTestCase();

    void clickWithoutDrag();
    void selectAndFinish();
    void hitTest_data();
    void hitTest();
    void dragHandle_data();
    void dragHandle();
    void loupePlacement_data();
    void loupePlacement();
    void barPlacement_data();
    void barPlacement();
    void pressStates();
    void doubleClicks();
    void buttons_data();
    void buttons();
    void handedOnOutOfTheWay_data();
    void handedOnOutOfTheWay();
    void painting();
    void languageChangeRewritesTips();

private:
    // A tool with a finished selection from (x, y) to (x + w, y + h).
    ScreenshotWid *toolWithSelection(const QRect &r, QWidget *parent = nullptr);

    // The two setInstance calls are given the addresses of these members, so they have to live as
    // long as the doubles are installed.
    DesktopDouble m_desktop;
    SavePicker m_picker;
};

void TestScreenshotWid::initTestCase()
{
    MScreenGrabber::setInstance(&m_desktop);
    MFilePicker::setInstance(&m_picker);
}

// Takes the doubles out while they still exist. They are destroyed with the test object, and the
// pointers installed at the start would then dangle.
void TestScreenshotWid::cleanupTestCase()
{
    MScreenGrabber::setInstance(nullptr);
    MFilePicker::setInstance(nullptr);
}

// Selects by press, move and release, as a user would. The drag ends at top-left plus the full
// size, not at QRect::bottomRight(), which lies one pixel short: for (100, 100) 100 x 80 the
// release is at (200, 180), while bottomRight() is (199, 179). Without a parent the caller owns
// the tool and must delete it or have it closed.
ScreenshotWid *TestScreenshotWid::toolWithSelection(const QRect &r, QWidget *parent)
{
    auto *tool = new ScreenshotWid(parent);
    QTest::mousePress(tool, Qt::LeftButton, {}, r.topLeft());
    // The event is built by hand so that it carries the held left button, which makes the move a
    // drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, r.topLeft() + QPoint(r.width(), r.height()),
                     Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tool, &move);
    QTest::mouseRelease(tool, Qt::LeftButton, {}, r.topLeft() + QPoint(r.width(), r.height()));
    return tool;
}

// Sends a move straight to the widget: a hover by default, a drag when buttons are given. Delivery
// is synchronous, so the caller can check the result on its next line, and the real cursor stays
// where it is.
static void moveTo(QWidget *w, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, buttons, {});
    QCoreApplication::sendEvent(w, &move);
}

void TestScreenshotWid::clickWithoutDrag()
{
    QScopedPointer<ScreenshotWid> tool(new ScreenshotWid);
    QCOMPARE(tool->size(), QSize(400, 300));
    QVERIFY(tool->windowFlags() & Qt::FramelessWindowHint);
    // Closing therefore deletes the tool. A test that closes it must not leave it in a
    // QScopedPointer, which would delete it a second time.
    QVERIFY(tool->testAttribute(Qt::WA_DeleteOnClose));
    // Press and release fall on the same point, so no area is spanned: the selection stays invalid
    // and the action bar is not even created.
    QTest::mouseClick(tool.data(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(!tool->selectionRect().isValid());
    QVERIFY(!tool->isSelectionDone());
    QVERIFY(!tool->actionBar());
    moveTo(tool.data(), QPoint(60, 40));
    // The loupe sits 30 pixels right of and below the pointer: 60 + 30 = 90 and 40 + 30 = 70. The
    // label reads the pixel under the pointer, and (60, 40) is in the red quarter.
    QCOMPARE(tool->loupeRectangle(), QRect(90, 70, 120, 90));
    QCOMPARE(tool->rgbLabel(), QStringLiteral("RGB:(200,0,0)"));
}

void TestScreenshotWid::selectAndFinish()
{
    QScopedPointer<ScreenshotWid> tool(new ScreenshotWid);
    QTest::mousePress(tool.data(), Qt::LeftButton, {}, QPoint(250, 200));
    moveTo(tool.data(), QPoint(150, 100), Qt::LeftButton); // drawn up and to the left
    // The rectangle is normalised while drawing: from (250, 200) to (150, 100) gives top-left
    // (150, 100) and 250 - 150 = 100 for the width, not -100. The cut picture is already available
    // before the release.
    QCOMPARE(tool->selectionRect(), QRect(150, 100, 100, 100));
    QCOMPARE(tool->selectedPicture().size(), QSize(100, 100));
    QTest::mouseRelease(tool.data(), Qt::LeftButton, {}, QPoint(150, 100));
    QVERIFY(tool->isSelectionDone());
    QWidget *bar = tool->actionBar();
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("FunBarWidget"));
    QCOMPARE(bar->size(), QSize(136, 30));
    QStringList order;
    // findChildren gives no order by position, so each name is joined with its x, sorted by that x
    // and then stripped of it again.
    for (QPushButton *b : bar->findChildren<QPushButton *>())
        order << b->objectName() + "@" + QString::number(b->x());
    // Compares x as a number. As text, "102" would sort before "34".
    std::sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        return a.section('@', 1).toInt() < b.section('@', 1).toInt();
    });
    for (QString &s : order)
        s = s.section('@', 0, 0);
    QCOMPARE(order, (QStringList{"ShareButton", "SaveButton", "RemoveButton", "DoneButton"}));
}

// Handle and cursor shape travel as int, so the enums need no metatype registration to be used as
// test columns.
void TestScreenshotWid::hitTest_data()
{
    // Selection (100, 100) 100 x 80: left 100, top 100, right 199, bottom 179.
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("shape");
    QTest::newRow("far outside") << QPoint(20, 20) << int(ScreenshotWid::HandleNone) << int(Qt::ArrowCursor);
    // Five pixels left of the edge is already out of reach, while the rows for the top and bottom
    // edges still hit at 97, three above 100, and at 183, four below 179.
    QTest::newRow("just outside band") << QPoint(95, 140) << int(ScreenshotWid::HandleNone) << int(Qt::ArrowCursor);
    QTest::newRow("inside") << QPoint(150, 140) << int(ScreenshotWid::HandleMove) << int(Qt::SizeAllCursor);
    QTest::newRow("left") << QPoint(98, 140) << int(ScreenshotWid::HandleLeft) << int(Qt::SizeHorCursor);
    // A point within reach of two edges belongs to the corner, not to either edge.
    QTest::newRow("top-left") << QPoint(101, 101) << int(ScreenshotWid::HandleTopLeft) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-left") << QPoint(100, 180) << int(ScreenshotWid::HandleBottomLeft) << int(Qt::SizeBDiagCursor);
    QTest::newRow("right") << QPoint(202, 140) << int(ScreenshotWid::HandleRight) << int(Qt::SizeHorCursor);
    QTest::newRow("top-right") << QPoint(199, 98) << int(ScreenshotWid::HandleTopRight) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-right") << QPoint(201, 181) << int(ScreenshotWid::HandleBottomRight) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top") << QPoint(150, 97) << int(ScreenshotWid::HandleTop) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << QPoint(150, 183) << int(ScreenshotWid::HandleBottom) << int(Qt::SizeVerCursor);
    // Inside the grown rectangle but in no zone: the right zone starts at right - 2.
    QTest::newRow("inner band right") << QPoint(196, 140) << int(ScreenshotWid::HandleNone) << int(Qt::ArrowCursor);
}

void TestScreenshotWid::hitTest()
{
    QFETCH(QPoint, pos);
    QFETCH(int, handle);
    QFETCH(int, shape);
    QScopedPointer<ScreenshotWid> tool(toolWithSelection(QRect(100, 100, 100, 80)));
    // Hovering without a button is enough to set both the handle and the cursor.
    moveTo(tool.data(), pos);
    QCOMPARE(int(tool->currentHandle()), handle);
    QCOMPARE(int(tool->cursor().shape()), shape);
}

// Each drag is applied as an offset from the grab point, so an edge doesn't jump to the pointer
// when it is grabbed slightly off. The bar stays visible during a move and is hidden during a
// resize.
void TestScreenshotWid::dragHandle_data()
{
    QTest::addColumn<QPoint>("grabAt");
    QTest::addColumn<QPoint>("dropAt");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("barVisible");
    // Selection (100, 100) 100 x 80.
    QTest::newRow("move") << QPoint(150, 140) << QPoint(170, 150) << QRect(120, 110, 100, 80) << true;
    // The offset (-150, -140) would put the corner at (-50, -40). A move stops at the screen edge
    // and keeps the size.
    QTest::newRow("move against left/top") << QPoint(150, 140) << QPoint(0, 0) << QRect(0, 0, 100, 80) << true;
    // The offset (240, 150) would lead to (340, 250). The limits are 400 - 100 = 300 and 300 - 80
    // = 220.
    QTest::newRow("move against right/bottom") << QPoint(150, 140) << QPoint(390, 290) << QRect(300, 220, 100, 80) << true;
    // The pointer goes 10 left, so the left edge goes from 100 to 90 and the width from 100 to
    // 110. The 20 pixels down are ignored, as a side handle follows one axis.
    QTest::newRow("left") << QPoint(98, 140) << QPoint(88, 160) << QRect(90, 100, 110, 80) << false;
    QTest::newRow("right") << QPoint(202, 140) << QPoint(232, 100) << QRect(100, 100, 130, 80) << false;
    QTest::newRow("top") << QPoint(150, 97) << QPoint(150, 87) << QRect(100, 90, 100, 90) << false;
    QTest::newRow("bottom") << QPoint(150, 183) << QPoint(150, 203) << QRect(100, 100, 100, 100) << false;
    QTest::newRow("top-left") << QPoint(101, 101) << QPoint(91, 81) << QRect(90, 80, 110, 100) << false;
    QTest::newRow("bottom-right") << QPoint(201, 181) << QPoint(211, 191) << QRect(100, 100, 110, 90) << false;
    QTest::newRow("top-right") << QPoint(199, 98) << QPoint(209, 88) << QRect(100, 90, 110, 90) << false;
    QTest::newRow("bottom-left") << QPoint(100, 180) << QPoint(90, 190) << QRect(90, 100, 110, 90) << false;
    // The right edge taken 150 px left: width -50 becomes 50 right of the unchanged left.
    QTest::newRow("right crosses left") << QPoint(202, 140) << QPoint(52, 140) << QRect(100, 100, 50, 80) << false;
    // The left edge taken past the right one: left 260, width -60 becomes 60.
    QTest::newRow("left crosses right") << QPoint(98, 140) << QPoint(258, 140) << QRect(260, 100, 60, 80) << false;
    QTest::newRow("left out of the screen") << QPoint(98, 140) << QPoint(-40, 140) << QRect(0, 100, 238, 80) << false;
}

void TestScreenshotWid::dragHandle()
{
    QFETCH(QPoint, grabAt);
    QFETCH(QPoint, dropAt);
    QFETCH(QRect, expected);
    QFETCH(bool, barVisible);
    QScopedPointer<ScreenshotWid> tool(toolWithSelection(QRect(100, 100, 100, 80)));
    // A child widget counts as visible only if its parents are shown too. Without this the
    // visibility checks on the bar would fail.
    tool->show();
    // The hover comes before the press, as with a real mouse, so the handle under the pointer is
    // set when the drag begins.
    moveTo(tool.data(), grabAt);
    QTest::mousePress(tool.data(), Qt::LeftButton, {}, grabAt);
    QVERIFY(tool->isPressed());
    moveTo(tool.data(), dropAt, Qt::LeftButton);
    // Checked before the release: selection, bar and cut picture have to follow during the drag,
    // not just at its end. The release then brings the bar back after a resize.
    QCOMPARE(tool->selectionRect(), expected);
    QCOMPARE(tool->actionBar()->isVisible(), barVisible);
    QCOMPARE(tool->selectedPicture().size(), expected.size());
    QTest::mouseRelease(tool.data(), Qt::LeftButton, {}, dropAt);
    QVERIFY(tool->actionBar()->isVisible());
    QVERIFY(!tool->isPressed());
}

void TestScreenshotWid::loupePlacement_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("above");
    QTest::newRow("room") << QPoint(50, 50) << false << false;
    // To the right the loupe would end at 260 + 30 + 120 = 410, past 400, so it flips to the left,
    // at 260 - 30 - 120 = 110.
    QTest::newRow("right edge") << QPoint(260, 50) << true << false;
    // Below, it would end at 200 + 30 + 90 = 320, past 300, so it flips above the pointer. The two
    // directions are decided separately, and the corner row needs both.
    QTest::newRow("bottom edge") << QPoint(50, 200) << false << true;
    QTest::newRow("corner") << QPoint(390, 290) << true << true;
}

void TestScreenshotWid::loupePlacement()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, left);
    QFETCH(bool, above);
    QScopedPointer<ScreenshotWid> tool(new ScreenshotWid);
    moveTo(tool.data(), pos);
    const QRect loupe = tool->loupeRectangle();
    QCOMPARE(loupe.size(), QSize(120, 90));
    QCOMPARE(loupe.x(), left ? pos.x() - 150 : pos.x() + 30);
    // Above the pointer just a minimum gap is required, not an exact position: for y = 200 the
    // loupe has to end before 170.
    if (above)
        QVERIFY(loupe.bottom() < pos.y() - 30);
    else
        QCOMPARE(loupe.y(), pos.y() + 30);
}

// The 136 x 30 bar is right-aligned with the selection and keeps a gap of 5 pixels: for the first
// row x = 300 - 136 = 164 and y = 150 + 5 = 155.
void TestScreenshotWid::barPlacement_data()
{
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("barAt");
    QTest::newRow("below") << QRect(100, 100, 200, 50) << QPoint(300 - 136, 155);
    // Below, the bar would end at 280 + 5 + 30 = 315, past 300, so it goes above: 200 - 5 - 30 =
    // 165.
    QTest::newRow("above: no room below") << QRect(100, 200, 200, 80) << QPoint(300 - 136, 165);
    // Right alignment would give 50 - 136 = -86, which is held at 0.
    QTest::newRow("not past the left") << QRect(10, 20, 40, 30) << QPoint(0, 55);
    // There is no room below, and above would give 5 - 35 = -30, so the bar is held at 0 and
    // overlaps the selection.
    QTest::newRow("not past the top") << QRect(100, 5, 200, 290) << QPoint(164, 0);
}

void TestScreenshotWid::barPlacement()
{
    QFETCH(QRect, selection);
    QFETCH(QPoint, barAt);
    QScopedPointer<ScreenshotWid> tool(toolWithSelection(selection));
    QCOMPARE(tool->selectionRect(), selection);
    QCOMPARE(tool->actionBar()->pos(), barAt);
}

// Walks one tool through its press states in sequence. Each block starts from the state the one
// before left, so the order of the steps matters.
void TestScreenshotWid::pressStates()
{
    QScopedPointer<ScreenshotWid> tool(toolWithSelection(QRect(100, 100, 100, 80)));
    // Outside with the arrow: nothing happens.
    moveTo(tool.data(), QPoint(20, 20));
    QTest::mousePress(tool.data(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!tool->isPressed());
    QCOMPARE(tool->selectionRect(), QRect(100, 100, 100, 80));
    QTest::mouseRelease(tool.data(), Qt::LeftButton, {}, QPoint(20, 20));
    // A right press on a handle clears it and, held, draws a new one from there.
    moveTo(tool.data(), QPoint(98, 140));
    QTest::mousePress(tool.data(), Qt::RightButton, {}, QPoint(98, 140));
    QVERIFY(!tool->selectionRect().isValid());
    QVERIFY(!tool->isSelectionDone());
    QVERIFY(!tool->actionBar()->isVisible());
    QVERIFY(tool->isPressed());
    moveTo(tool.data(), QPoint(148, 170), Qt::RightButton);
    QCOMPARE(tool->selectionRect(), QRect(98, 140, 50, 30));
    // A right press while nothing is finished closes the tool.
    QPointer<ScreenshotWid> guard(tool.take());
    // From here a QPointer watches the tool, because it is about to delete itself. The release
    // finishes the selection drawn with the right button, so the next right press clears that
    // selection and the one after it closes the tool.
    QTest::mouseRelease(guard.data(), Qt::RightButton, {}, QPoint(148, 170));
    QVERIFY(guard->isSelectionDone());
    moveTo(guard.data(), QPoint(20, 20));
    QTest::mousePress(guard.data(), Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(!guard->isSelectionDone());
    QTest::mouseRelease(guard.data(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mousePress(guard.data(), Qt::RightButton, {}, QPoint(20, 20));
    // Close just posts the deletion, and no event loop runs here to carry it out, so it is run by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestScreenshotWid::doubleClicks()
{
    // Before any selection a left double click does nothing.
    {
        QScopedPointer<ScreenshotWid> tool(new ScreenshotWid);
        QSignalSpy done(tool.data(), &ScreenshotWid::screenshorDone_signals);
        QTest::mouseDClick(tool.data(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(done.count(), 0);
    }
    // After a right click cleared the selection, the last piece is still handed back, once.
    {
        QPointer<ScreenshotWid> tool(toolWithSelection(QRect(210, 10, 40, 30)));
        QSignalSpy done(tool.data(), &ScreenshotWid::screenshorDone_signals);
        QTest::mousePress(tool.data(), Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(tool.data(), Qt::RightButton, {}, QPoint(5, 5));
        // The selection is already gone, but the tool still holds the piece cut from it and hands
        // that back.
        QTest::mouseDClick(tool.data(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(done.count(), 1);
        const QImage piece = done.first().first().value<QPixmap>().toImage();
        QCOMPARE(piece.size(), QSize(40, 30));
        // The piece starts at (210, 10) on the desktop, which lies in the green quarter, so its
        // first pixel proves that the right area was cut.
        QCOMPARE(piece.pixelColor(0, 0), QColor(0, 200, 0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tool.isNull());
    }
    // A right double click inside does nothing; outside it closes without a hand-back.
    {
        QPointer<ScreenshotWid> tool(toolWithSelection(QRect(100, 100, 100, 80)));
        QSignalSpy done(tool.data(), &ScreenshotWid::screenshorDone_signals);
        QTest::mouseDClick(tool.data(), Qt::RightButton, {}, QPoint(150, 150));
        // Running pending deletions first makes the next check meaningful: a tool that had been
        // closed would be gone by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tool.isNull());
        QTest::mouseDClick(tool.data(), Qt::RightButton, {}, QPoint(20, 20));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tool.isNull());
        QCOMPARE(done.count(), 0);
    }
}

// An empty answer stands for no file chosen. The tool closes in each of these cases, also when
// saving is cancelled.
void TestScreenshotWid::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("handedBack");
    QTest::addColumn<bool>("saved");
    QTest::newRow("done") << "DoneButton" << "" << 1 << false;
    QTest::newRow("exit") << "RemoveButton" << "" << 0 << false;
    QTest::newRow("share") << "ShareButton" << "" << 0 << false;
    // The file name is not ASCII, so the path has to survive saving and loading with its
    // characters intact.
    QTest::newRow("save") << "SaveButton" << "截图.png" << 0 << true;
    QTest::newRow("save cancelled") << "SaveButton" << "" << 0 << false;
}

void TestScreenshotWid::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(int, handedBack);
    QFETCH(bool, saved);
    TestWorkDir dir;
    m_picker.asked = 0;
    m_picker.answer = answer.isEmpty() ? QString() : dir.filePath(answer);
    QPointer<ScreenshotWid> tool(toolWithSelection(QRect(10, 10, 30, 20)));
    QSignalSpy done(tool.data(), &ScreenshotWid::screenshorDone_signals);
    auto *b = tool->actionBar()->findChild<QPushButton *>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(done.count(), handedBack);
    QCOMPARE(m_picker.asked, button == "SaveButton" ? 1 : 0);
    if (m_picker.asked) {
        QVERIFY(m_picker.proposed.endsWith(QLatin1String(".png")));
        QVERIFY(!m_picker.proposed.startsWith(QLatin1String("C:")));
        QCOMPARE(m_picker.filter, QStringLiteral("PNG (*.png);; JPEG (*.jpg);; BMP (*.bmp)"));
    }
    if (saved) {
        // Reads the file back from disk. PNG is lossless, so exact colours can be compared: (5, 5)
        // in the picture is (15, 15) on the desktop, in the red quarter.
        QImage image(m_picker.answer);
        QCOMPARE(image.size(), QSize(30, 20));
        QCOMPARE(image.pixelColor(5, 5), QColor(200, 0, 0));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tool.isNull());
}

// Crosses the two ways of finishing with the owner staying or closing, since both ways have to
// hide the tool first and survive the loss of their owner.
void TestScreenshotWid::handedOnOutOfTheWay_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("conversationCloses");
    QTest::newRow("done") << false << false;
    QTest::newRow("double click") << true << false;
    QTest::newRow("done, the conversation closes while it is sent") << false << true;
    QTest::newRow("double click, the conversation closes while it is sent") << true << true;
}

// The finished picture is handed on to be sent, which waits for the service: the full-screen
// tool is gone from the screen meanwhile, and the conversation owning it may close during
// the wait.
void TestScreenshotWid::handedOnOutOfTheWay()
{
    QFETCH(bool, doubleClick);
    QFETCH(bool, conversationCloses);
    // Allocated without a smart pointer because the handler below may delete it. The QPointer
    // beside it tells whether that happened.
    auto *conversation = new QWidget;
    QPointer<QWidget> owner(conversation);
    QPointer<ScreenshotWid> tool(toolWithSelection(QRect(10, 10, 30, 20), conversation));
    tool->show();
    QVERIFY(tool->isVisible());
    // Starts as true so that the test also fails if the signal is not emitted at all.
    bool shownWhileSent = true;
    QSize sent;
    connect(tool.data(), &ScreenshotWid::screenshorDone_signals, this,
            [&](const QPixmap &picture) {
                // Has to be read before the conversation is deleted, since that deletes the tool
                // as its child and clears the QPointer.
                shownWhileSent = tool->isVisible();
                // This destroys the tool in the middle of its own signal, so the code that emits
                // it must not touch the tool's members afterwards.
                if (conversationCloses)
                    delete conversation;
                // Read after the tool may be gone, so the signal must not pass a reference to a
                // picture stored inside the tool.
                sent = picture.size();
            });
    if (doubleClick)
        QTest::mouseDClick(tool.data(), Qt::LeftButton, {}, QPoint(20, 20));
    else
        tool->actionBar()->findChild<QPushButton *>(QStringLiteral("DoneButton"))->click();
    QVERIFY(!shownWhileSent);
    QCOMPARE(sent, QSize(30, 20));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tool.isNull());
    // Also checks the other direction: when the conversation stays open, closing the tool must not
    // take it along.
    QCOMPARE(owner.isNull(), conversationCloses);
    // Deletes the conversation if it is still there. If it closed during the signal, the pointer
    // is null and delete does nothing.
    delete owner.data();
}

void TestScreenshotWid::painting()
{
    QScopedPointer<ScreenshotWid> tool(new ScreenshotWid);
    moveTo(tool.data(), QPoint(20, 20));
    // Renders the widget into a picture without showing it. The loupe for (20, 20) covers x from
    // 50 to 169, so it is clear of the sampled point at 380.
    QImage before = tool->QWidget::grab().toImage();
    QCOMPARE(before.pixelColor(380, 20), QColor(0, 200, 0)); // undarkened until a drag
    // The selection lies wholly in the near-white quarter, so its inside must keep 250 while the
    // green quarter outside is darkened.
    QTest::mousePress(tool.data(), Qt::LeftButton, {}, QPoint(220, 170));
    moveTo(tool.data(), QPoint(320, 250), Qt::LeftButton);
    QTest::mouseRelease(tool.data(), Qt::LeftButton, {}, QPoint(320, 250));
    moveTo(tool.data(), QPoint(5, 5));
    const QImage after = tool->QWidget::grab().toImage();
    // Outside darkened, inside as it was, the outline in the accent colour.
    const QColor dark = after.pixelColor(380, 20);
    // The green of 200 has to drop to between 51 and 99. A range is used so that rounding in the
    // blending does not matter.
    QVERIFY(dark.green() < 100 && dark.green() > 50);
    QCOMPARE(after.pixelColor(270, 210), QColor(250, 250, 250));
    QCOMPARE(after.pixelColor(270, 170), QColor(75, 198, 254));
    // The square handle at the top-left corner.
    QCOMPARE(after.pixelColor(218, 168), QColor(75, 198, 254));
}

// The language changes while a part of the screen is chosen and the action bar shows: the
// buttons' tips read in the new language and back, and the choice stays.
void TestScreenshotWid::languageChangeRewritesTips()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QPointer<ScreenshotWid> tool(toolWithSelection(QRect(10, 10, 30, 20)));
    QWidget *bar = tool->actionBar();
    QVERIFY(bar);
    // The three lists are matched by index, so an entry added to one needs its partner at the same
    // place in the others.
    const QStringList names = {"DoneButton", "RemoveButton", "SaveButton", "ShareButton"};
    const QStringList chinese = {"完成截图", "退出截图", "保存截图", "分享截图"};
    const QStringList english = {"Screenshot completed", "Exit Screenshot", "Save Screenshot", "Share Screenshot"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(bar->findChild<QPushButton *>(names.at(i))->toolTip(), english.at(i));

    language.chinese();
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(bar->findChild<QPushButton *>(names.at(i))->toolTip(), chinese.at(i));
    QCOMPARE(tool->selectionRect(), QRect(10, 10, 30, 20));
    QVERIFY(tool->isSelectionDone());
    // The same bar object has to remain: the tips are rewritten in place, and pointers to the bar
    // stay valid across the change.
    QCOMPARE(tool->actionBar(), bar);

    language.english();
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(bar->findChild<QPushButton *>(names.at(i))->toolTip(), english.at(i));
    // Nothing in this test closes the tool, so it is deleted by hand.
    delete tool.data();
}

QTEST_MAIN(TestScreenshotWid)
#include "tst_screenshotwid.moc"
