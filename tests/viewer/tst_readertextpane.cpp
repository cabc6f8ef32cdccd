/*
 * Drives the reader and article text panes through long presses, drags and releases, and checks
 * the selection, signals and anchors that result. A gesture runs as press, long press, move,
 * release, and is sent to the pane's viewport, since that is the widget of a scroll area that
 * receives the mouse. Each case gets a fresh PressRecorder page as parent, which counts the
 * presses a pane lets through and deletes the panes left in it. Further cases check that text is
 * shown literally, that local files are not loaded and that the style follows the window.
 */
#include "contglobals.h"
#include "mytextbrowser.h"
#include "mytextwid.h"
#include "pressrecorder.h"
#include "readerfont.h"
#include "testworkdir.h"
#include "touchinput.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

namespace {
const QString englishText = QStringLiteral(
    "Little frogs sit on the green leaves of the pond and sing every evening until the moon rises over the hill.");
const QString chineseText = QStringLiteral("小青蛙坐在池塘的绿叶上，每天傍晚一起唱歌，一直唱到月亮爬上山坡。");

// Kind 0 is the pane the data rows call reader, anything else the article pane. The parent owns
// the result.
ReaderTextPane *makePane(int kind, QWidget *parent)
{
    if (kind == 0)
        return new MyTextWid(parent);
    return new MyTextBrowser(parent);
}

void press(ReaderTextPane *pane, const QPoint &at)
{
    QTest::mousePress(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void release(ReaderTextPane *pane, const QPoint &at)
{
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A long press at from, a drag to to and the release there.
void select(ReaderTextPane *pane, const QPoint &from, const QPoint &to)
{
    press(pane, from);
    // Calling the slot by hand starts the selection at once instead of waiting for the timer. It
    // has to come after the press, which supplies the point where the selection begins.
    pane->longPress_slots();
    TouchInput::move(pane->viewport(), to);
    release(pane, to);
}
} // namespace

class TestReaderTextPane : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void longPressSurvivesSmallMoves_data();
    void longPressSurvivesSmallMoves();
    void selectionReportsMenuAndAnchors_data();
    void selectionReportsMenuAndAnchors();
    void emptySelectionShowsNoMenu();
    void releaseOutsideThePane_data();
    void releaseOutsideThePane();
    void textShowsAsTyped_data();
    void textShowsAsTyped();
    void pressInsideShownSelectionMovesItsBegin();
    void firstLineSelectionKeepsTheMenu();
    void clearSelectionForgetsAnchors();
    void readerPaneStyleFollowsTheWindow();

private:
    PressRecorder *m_page = nullptr;
};

void TestReaderTextPane::init()
{
    contApplyWindow(QSize(800, 480), 0);
    g_articleFontSize = 20; // as the article viewer sets it
    // The delay is shared by all panes, so cleanup() puts 600 back. With 1 ms a case that waits
    // for a real long press ends quickly.
    ReaderTextPane::setLongPressMs(1);
    m_page = new PressRecorder;
    m_page->resize(600, 500);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestReaderTextPane::cleanup()
{
    // Panes still parented to the page go with it; clearing the pointer keeps a stale page from
    // being used between cases.
    delete m_page;
    m_page = nullptr;
    ReaderTextPane::setLongPressMs(600);
}

void TestReaderTextPane::longPressSurvivesSmallMoves_data()
{
    // The rows fix the tolerance: 4 px on an axis keeps the long press waiting, 5 px cancels it.
    // In the last row the x move of -5 is enough by itself, though y moves only 3.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("keeps");
    for (int kind = 0; kind < 2; ++kind) {
        const char *name = kind == 0 ? "reader" : "article";
        QTest::addRow("%s still", name) << kind << QPoint(0, 0) << true;
        QTest::addRow("%s 4 px right", name) << kind << QPoint(4, 0) << true;
        QTest::addRow("%s 4 px up", name) << kind << QPoint(0, -4) << true;
        QTest::addRow("%s 5 px right", name) << kind << QPoint(5, 0) << false;
        QTest::addRow("%s 5 px down", name) << kind << QPoint(0, 5) << false;
        QTest::addRow("%s 5 px left", name) << kind << QPoint(-5, 3) << false;
    }
}

void TestReaderTextPane::longPressSurvivesSmallMoves()
{
    QFETCH(int, kind);
    QFETCH(QPoint, move);
    QFETCH(bool, keeps);
    ReaderTextPane *pane = makePane(kind, m_page);
    pane->setGeometry(0, 0, 400, 200);
    pane->setPlainText(englishText);
    pane->show();
    const QPoint start(60, 20);
    press(pane, start);
    QCOMPARE(m_page->presses, 1); // the page may still start a drag
    TouchInput::move(pane->viewport(), start + move);
    QCOMPARE(pane->isLongPressPending(), keeps);
    if (keeps) {
        // Here the real timer starts the selection, and it fires only from the event loop, hence
        // the polling.
        QTRY_VERIFY(pane->isSelectionMode());
    } else {
        // One round of events gives a timer that was wrongly left running the chance to fire
        // before the check.
        QCoreApplication::processEvents();
        QVERIFY(!pane->isSelectionMode());
    }
    release(pane, start + move);
}

void TestReaderTextPane::selectionReportsMenuAndAnchors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("reader english") << 0 << englishText;
    QTest::newRow("reader chinese") << 0 << chineseText;
    QTest::newRow("article chinese") << 1 << chineseText;
}

void TestReaderTextPane::selectionReportsMenuAndAnchors()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    ReaderTextPane *pane = makePane(kind, m_page);
    pane->setGeometry(20, 100, 400, 200);
    pane->setPlainText(text);
    pane->show();
    QSignalSpy menu(pane, &ReaderTextPane::showMenu_signal);
    const int line = pane->lineHeight();
    // Half a line height aims at the middle of the first line, whatever the font gives.
    select(pane, QPoint(40, line / 2), QPoint(200, line / 2));
    QCOMPARE(menu.count(), 1);
    QVERIFY(pane->isSelectionShown());
    const QString selected = pane->selectedText();
    QVERIFY(!selected.isEmpty());
    QVERIFY(text.contains(selected));
    // Anchors add the pane's top to y but leave x alone: x stays 40 although the pane starts at x
    // 20. With a line height of 24 the press at (40, 12) gives the begin anchor (40, 124), one
    // full line below the top, and the release at (200, 12) gives the end anchor (200, 112).
    QCOMPARE(pane->beginAnchor(), QPoint(40, line + 100));
    QCOMPARE(pane->endAnchor(), QPoint(200, line / 2 + 100));
    // The menu is asked for one line height above the release: 12 + 100 - 24 = 88 for a line
    // height of 24.
    QCOMPARE(menu.at(0).at(0).toInt(), line / 2 + 100 - line);
}

void TestReaderTextPane::emptySelectionShowsNoMenu()
{
    auto *pane = new MyTextWid(m_page);
    pane->setGeometry(0, 50, 400, 200);
    pane->setPlainText(chineseText);
    pane->show();
    QSignalSpy menu(pane, &ReaderTextPane::showMenu_signal);
    press(pane, QPoint(80, 10));
    pane->longPress_slots();
    // Released where it was pressed, the selection covers no character, so there is nothing to
    // offer a menu for.
    release(pane, QPoint(80, 10));
    QCOMPARE(menu.count(), 0);
    QVERIFY(!pane->isSelectionShown());
    QVERIFY(pane->selectedText().isEmpty());
}

void TestReaderTextPane::releaseOutsideThePane_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<QPoint>("endAnchor");
    // The reader pane pulls the release point into its 400 by 200 area before adding its top of
    // 30: (900, 700) becomes (400, 200) and then (400, 230), while (-50, -40) becomes (0, 0) and
    // then (0, 30). The article pane only adds the top, which gives (900, 730).
    QTest::newRow("reader below right") << 0 << QPoint(900, 700) << QPoint(400, 200 + 30);
    QTest::newRow("reader above left") << 0 << QPoint(-50, -40) << QPoint(0, 30);
    QTest::newRow("article keeps the point") << 1 << QPoint(900, 700) << QPoint(900, 730);
}

void TestReaderTextPane::releaseOutsideThePane()
{
    QFETCH(int, kind);
    QFETCH(QPoint, releaseAt);
    QFETCH(QPoint, endAnchor);
    ReaderTextPane *pane = makePane(kind, m_page);
    pane->setGeometry(0, 30, 400, 200);
    pane->setPlainText(englishText + englishText);
    pane->show();
    press(pane, QPoint(150, 40));
    pane->longPress_slots();
    // There is no move in between, so the end anchor has to come from the release itself.
    release(pane, releaseAt);
    QCOMPARE(pane->endAnchor(), endAnchor);
}

void TestReaderTextPane::textShowsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    // This text must not be decoded on its way in: showing "<b>x" would already be wrong.
    QTest::newRow("escaped markup") << QStringLiteral("&lt;b&gt;x");
    QTest::newRow("tags") << QStringLiteral("<b>x</b>");
    QTest::newRow("local link") << QStringLiteral("<a href=\"file:///etc/passwd\">tap</a>");
    QTest::newRow("local picture") << QStringLiteral("<img src=\"file:///etc/hostname\">");
    QTest::newRow("chinese tags") << QStringLiteral("<i>小猫</i>");
}

void TestReaderTextPane::textShowsAsTyped()
{
    QFETCH(QString, text);
    for (int kind = 0; kind < 2; ++kind) {
        ReaderTextPane *pane = makePane(kind, m_page);
        // QTextEdit::setText() guesses whether a string is rich text, so a plain inherited version
        // would turn the tag rows into formatting. The panes have to show the characters
        // themselves.
        pane->setText(text);
        QCOMPARE(pane->toPlainText(), text);
        QVERIFY(!pane->document()->firstBlock().charFormat().isAnchor());
        QVERIFY(!pane->openLinks());
        // An invalid QVariant is how a text browser says that it has no such resource, so a
        // picture named in a text brings nothing in.
        QVERIFY(!pane->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());
        // Pointed at a local file, the pane still loads nothing.
        TestWorkDir dir;
        QVERIFY(dir.writeFile("diary.txt", "my secret diary"));
        pane->setSource(QUrl::fromLocalFile(dir.filePath("diary.txt")));
        QVERIFY(!pane->toPlainText().contains("secret"));
        delete pane;
    }
}

void TestReaderTextPane::pressInsideShownSelectionMovesItsBegin()
{
    auto *pane = new MyTextWid(m_page);
    pane->setGeometry(0, 40, 500, 300);
    pane->setPlainText(englishText + QLatin1Char(' ') + englishText);
    pane->show();
    const int line = pane->lineHeight();
    // From the first line to the middle of the third, which leaves a whole line in between to
    // press on.
    select(pane, QPoint(20, line / 2), QPoint(300, line * 2 + line / 2));
    QVERIFY(pane->isSelectionShown());
    const QString before = pane->selectedText();

    // Inside the selection: consumed, reported as the new anchor, the begin follows.
    QSignalSpy anchor(pane, &ReaderTextPane::updateCursorAnchor_signals);
    const int pressesBefore = m_page->presses;
    // With a line height of 24 this is (120, 36) on the second line, reported as (120, 76) once
    // the pane's top of 40 is added.
    press(pane, QPoint(120, line + line / 2));
    QCOMPARE(anchor.count(), 1);
    QCOMPARE(anchor.at(0).at(0).toPoint(), QPoint(120, line + line / 2 + 40));
    // The page must not see this press, or it could start a drag of its own while the selection is
    // being adjusted.
    QCOMPARE(m_page->presses, pressesBefore);
    // The begin has moved down from the first line to the second while the end stayed, so the text
    // gets shorter.
    QVERIFY(pane->selectedText().size() < before.size());
    release(pane, QPoint(120, line + line / 2));

    // Right of the end anchor on its line: outside; the page gets the press.
    press(pane, QPoint(450, line * 3));
    QCOMPARE(anchor.count(), 1);
    QCOMPARE(m_page->presses, pressesBefore + 1);
    QVERIFY(!pane->isSelectionShown());
    release(pane, QPoint(450, line * 3));
}

void TestReaderTextPane::firstLineSelectionKeepsTheMenu()
{
    auto *pane = new MyTextWid(m_page);
    pane->setGeometry(0, 0, 400, 200);
    pane->setPlainText(chineseText);
    pane->show();
    QSignalSpy menu(pane, &ReaderTextPane::showMenu_signal);
    // The pane sits at the very top and the release is at y 4, so one line height above it would
    // be negative, such as 4 - 24 = -20. The reported position has to be held at 0 or more for the
    // menu to stay on the page.
    select(pane, QPoint(30, 4), QPoint(160, 4));
    QCOMPARE(menu.count(), 1);
    QVERIFY(menu.at(0).at(0).toInt() >= 0);
}

void TestReaderTextPane::clearSelectionForgetsAnchors()
{
    auto *pane = new MyTextWid(m_page);
    pane->setGeometry(0, 60, 400, 200);
    pane->setPlainText(englishText);
    pane->show();
    select(pane, QPoint(30, 10), QPoint(200, 10));
    QVERIFY(!pane->selectedText().isEmpty());
    pane->clearSelection();
    QVERIFY(pane->selectedText().isEmpty());
    // Cleared anchors are the pane's own origin with its top added, (0, 0 + 60), not a null point.
    QCOMPARE(pane->beginAnchor(), QPoint(0, 60));
    QCOMPARE(pane->endAnchor(), QPoint(0, 60));
    QVERIFY(!pane->isSelectionMode());
    // Losing the focus keeps a selection.
    select(pane, QPoint(30, 10), QPoint(200, 10));
    // sendEvent() delivers at once, so the selection can be checked on the next line and the event
    // may live on the stack.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(pane, &out);
    QVERIFY(!pane->selectedText().isEmpty());
}

void TestReaderTextPane::readerPaneStyleFollowsTheWindow()
{
    contApplyWindow(QSize(1100, 660), 0);
    MyTextWid pane;
    // The style sheet selects by this object name; if the two differed, the rules would not apply
    // to the pane.
    QCOMPARE(pane.objectName(), QStringLiteral("MyTextWid"));
    // 1100 / 800 and 660 / 480 both give 1.375, and 12 * 1.375 is the 16.5 px padding expected
    // here. The article pane below keeps its 12 px in the same window.
    QCOMPARE(pane.styleSheet(),
             QStringLiteral("QTextBrowser#MyTextWid{background-color:transparent;font-size:25px;border:0px;"
                            "padding-left:16.5px;padding-right:16.5px;}"));
    QCOMPARE(g_contFontSize, 25);
    QCOMPARE(pane.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    MyTextBrowser article;
    QVERIFY(article.styleSheet().contains("padding-left:12px"));
}

QTEST_MAIN(TestReaderTextPane)
#include "tst_readertextpane.moc"
