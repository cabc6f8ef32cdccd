#include "languageswitch.h"
#include "mqslistwid.h"
#include "paintcounter.h"
#include "mqsmorestatubtn.h"

#include <QApplication>
#include <QPainter>
#include <QMap>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The question board: its rows, statuses and the button it reports.
class TestMQsListWid : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndRowBackgrounds_data();
    void rowsAndRowBackgrounds();
    void setStatusIgnoresWhatIsOutside_data();
    void setStatusIgnoresWhatIsOutside();
    void buttonRepaintsOnlyOnChange();
    void shownBoardPaintsEachButtonOnce_data();
    void shownBoardPaintsEachButtonOnce();
    void questionCountOnlyAdds();
    void clickReportsPositionAndForeignSenderMinusOne();
    void formatDuration_data();
    void formatDuration();
    void unsizedButtonsGetPicturesWhenTheBoardIsSized();
    void boardsShareBackgroundsButKeepTheirOwnNumbers_data();
    void boardsShareBackgroundsButKeepTheirOwnNumbers();
    void longBoardScrollsByWholeRows_data();
    void longBoardScrollsByWholeRows();
    void questionOnShowIsBroughtIntoView();
    void dragScrollsAndClicksNothing();
    void boardThatFitsNeverScrolls();
    void backdropPiecesGoToTheButtonsInView_data();
    void backdropPiecesGoToTheButtonsInView();
    void longBoardMakesTheButtonsItShows_data();
    void longBoardMakesTheButtonsItShows();
    void turnedPagesRenumberTheButtonsOnShow_data();
    void turnedPagesRenumberTheButtonsOnShow();
    void numberLooksAsTheFontDrawsIt_data();
    void numberLooksAsTheFontDrawsIt();
};

// Rows of the three kinds of board: the normal one, the normal one over its backdrop and the
// children's.
static void addBoardKinds()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("backdrop");
    QTest::newRow("normal board") << 1 << false;
    QTest::newRow("normal board over its backdrop") << 1 << true;
    QTest::newRow("children's board") << 0 << false;
}

// Sizes and shows a board of count questions; false when the window never appears.
static bool showBoard(MQsListWid &board, int count)
{
    board.resize(330, 520);
    board.setQuestionCount(count, "60", "300");
    board.show();
    return QTest::qWaitForWindowExposed(&board);
}

// Shown and whole inside the board.
static bool inView(const MQsListWid &board, int index)
{
    const MQsMoreStatuBtn *button = board.buttons().at(index);
    return button->isVisible() && QRect(QPoint(), board.size()).contains(button->geometry());
}

// A wheel turn, in eighths of a degree, over the middle of widget; true when it took it.
// (A turn the window system delivers over a button that leaves it goes on to the board.)
static bool turnWheel(QWidget *widget, int delta)
{
    const QPoint local(widget->width() / 2, widget->height() / 2);
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

static QList<int> rowLengths(const MQsListWid &board)
{
    QMap<int, int> rows;
    for (MQsMoreStatuBtn *button : board.buttons())
        ++rows[button->y()];
    return rows.values();
}

void TestMQsListWid::rowsAndRowBackgrounds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("rowBackgrounds");
    QTest::newRow("children 11") << 0 << 11 << QList<int>{5, 5, 1} << 3;
    QTest::newRow("children 10: a third, empty row background") << 0 << 10 << QList<int>{5, 5} << 3;
    QTest::newRow("children 4") << 0 << 4 << QList<int>{4} << 1;
    QTest::newRow("normal 9") << 1 << 9 << QList<int>{4, 4, 1} << 3;
}

void TestMQsListWid::rowsAndRowBackgrounds()
{
    QFETCH(int, style);
    QFETCH(int, count);
    QFETCH(QList<int>, rows);
    QFETCH(int, rowBackgrounds);
    MQsListWid board(style, 1.0f, 1.0f);
    board.resize(330, 520);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.setQuestionCount(count, "100", "600");
    board.grab();   // the first paint places the buttons
    QCOMPARE(rowLengths(board), rows);
    QCOMPARE(board.rowTops().size(), rowBackgrounds);

    const int spacing = style == 0 ? 5 : 10;
    const int margin = style == 0 ? 25 : 0;
    const int columns = style == 0 ? 5 : 4;
    const int side = (330 - (columns + 1) * spacing - margin) / columns;
    QCOMPARE(board.buttonSize(), side);
    const QList<MQsMoreStatuBtn *> buttons = board.buttons();
    QCOMPARE(buttons.first()->x(), spacing + margin);
    QCOMPARE(buttons.at(1)->x() - buttons.at(0)->x(), side + spacing);
    QCOMPARE(buttons.first()->size(), QSize(side, side));
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons.at(i)->isLastInRow(), (i + 1) % columns == 0);
    if (buttons.size() > columns) {
        const int rowStep = style == 0 ? side / 2 * 3 : spacing + side;
        QCOMPARE(buttons.at(columns)->y() - buttons.first()->y(), rowStep);
        QCOMPARE(buttons.at(columns)->x(), buttons.first()->x());
    }
    // Painting again never moves them.
    const QPoint first = buttons.first()->pos();
    board.grab();
    QCOMPARE(buttons.first()->pos(), first);
}

void TestMQsListWid::setStatusIgnoresWhatIsOutside_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("status");
    QTest::newRow("index -1") << -1 << 1;
    QTest::newRow("index past the end") << 11 << 1;
    QTest::newRow("status 4") << 2 << 4;
    QTest::newRow("status -1") << 2 << -1;
}

void TestMQsListWid::setStatusIgnoresWhatIsOutside()
{
    QFETCH(int, index);
    QFETCH(int, status);
    MQsListWid board(0, 1.0f, 1.0f);
    board.resize(330, 520);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.setQuestionCount(11, "100", "600");
    board.setStatus(index, status);
    for (MQsMoreStatuBtn *button : board.buttons())
        QCOMPARE(button->status(), 3);
    // A valid call shows the mark.
    board.setStatus(2, 1);
    QCOMPARE(board.buttons().at(2)->status(), 1);
    QVERIFY(!board.buttons().at(2)->currentPicture().isNull());
    QCOMPARE(board.buttons().at(2)->currentPicture().width(), board.buttonSize() - 2);
}


void TestMQsListWid::buttonRepaintsOnlyOnChange()
{
    MQsListWid board(1, 1.0f, 1.0f);
    board.resize(330, 520);
    board.setQuestionCount(6, "60", "300");
    MQsMoreStatuBtn *button = board.buttons().at(0);
    PaintCounter counter;
    button->installEventFilter(&counter);
    board.show();
    QTRY_VERIFY(counter.paints > 0);   // shown with its row at the board's first paint
    QCoreApplication::processEvents();
    counter.paints = 0;
    board.setStatus(0, 3);   // already 3
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    board.setStatus(0, 0);
    QTRY_VERIFY(counter.paints > 0);
}

void TestMQsListWid::shownBoardPaintsEachButtonOnce_data()
{
    addBoardKinds();
}

// A board paints each button in view once, not a second time right after its first paint:
// given its questions while on show (as the exam window gives them), or before it is shown.
void TestMQsListWid::shownBoardPaintsEachButtonOnce()
{
    QFETCH(int, style);
    QFETCH(bool, backdrop);
    struct ButtonPaints : QObject {
        QMap<QObject *, int> paints;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<MQsMoreStatuBtn *>(object))
                ++paints[object];
            return false;
        }
    };
    for (const bool givenFirst : {false, true}) {
        ButtonPaints tally;
        QWidget window;
        window.resize(400, 600);
        auto *board = new MQsListWid(style, 1.0f, 1.0f, &window);
        board->setGeometry(20, 40, 330, 520);
        if (backdrop) {
            QPixmap panel(board->size());
            panel.fill(QColor(200, 230, 250));
            board->setBackdrop(panel);
        }
        qApp->installEventFilter(&tally);
        if (givenFirst)
            board->setQuestionCount(30, "60", "300");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!givenFirst)
            board->setQuestionCount(30, "60", "300");
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        qApp->removeEventFilter(&tally);
        int shown = 0;
        for (MQsMoreStatuBtn *button : board->buttons()) {
            if (!button->isVisible())
                continue;
            ++shown;
            QVERIFY2(tally.paints.value(button) == 1, givenFirst ? "given first" : "given on show");
        }
        QVERIFY(shown >= 12);
    }
}

void TestMQsListWid::questionCountOnlyAdds()
{
    MQsListWid board(0, 1.0f, 1.0f);
    board.resize(330, 520);
    board.setQuestionCount(5, "50", "60");
    const QList<MQsMoreStatuBtn *> first = board.buttons();
    board.setQuestionCount(3, "50", "60");
    QCOMPARE(board.buttons().size(), 5);
    board.setQuestionCount(8, "80", "60");
    QCOMPARE(board.buttons().size(), 8);
    QCOMPARE(board.buttons().mid(0, 5), first);
    QCOMPARE(board.buttons().at(7)->number(), QString("8"));

    // Questions added to a board already laid out join its rows, row pictures included.
    MQsListWid shown(0, 1.0f, 1.0f);
    QVERIFY(showBoard(shown, 4));
    shown.grab();
    QCOMPARE(shown.rowTops().size(), 1);
    shown.setQuestionCount(11, "50", "60");
    shown.grab();
    QCOMPARE(shown.rowTops().size(), 3);
    QCOMPARE(rowLengths(shown), (QList<int>{5, 5, 1}));
    QCOMPARE(shown.rowTops().at(2) - shown.rowTops().at(1), shown.rowTops().at(1) - shown.rowTops().at(0));
}

void TestMQsListWid::clickReportsPositionAndForeignSenderMinusOne()
{
    MQsListWid board(1, 1.0f, 1.0f);
    QVERIFY(showBoard(board, 6));
    board.grab();
    QSignalSpy selected(&board, &MQsListWid::selQs_signals);
    QTest::mouseClick(board.buttons().at(3), Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 3);
    QPushButton stranger;
    connect(&stranger, &QPushButton::clicked, &board, &MQsListWid::clickedBtn_slots);
    stranger.click();
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).toInt(), -1);
}

void TestMQsListWid::formatDuration_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("90") << false << 90 << "1 min 30 s";
    QTest::newRow("480") << false << 480 << "8 min";
    QTest::newRow("59") << false << 59 << "59 s";
    QTest::newRow("0") << false << 0 << QString();
    QTest::newRow("an hour and a second") << false << 3601 << "60 min 1 s";
    QTest::newRow("90, Chinese") << true << 90 << QStringLiteral("1分30秒");
    QTest::newRow("480, Chinese") << true << 480 << QStringLiteral("8分钟");
    QTest::newRow("59, Chinese") << true << 59 << QStringLiteral("59秒");
}

void TestMQsListWid::formatDuration()
{
    QFETCH(bool, chinese);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    LanguageSwitch language;
    QVERIFY(language.load());
    if (chinese)
        language.chinese();
    QCOMPARE(MQsListWid::formatDuration(seconds), text);
}

// Buttons made before the board had a size get their pictures once it is sized.
void TestMQsListWid::unsizedButtonsGetPicturesWhenTheBoardIsSized()
{
    MQsListWid board(1, 1.0f, 1.0f);
    board.setQuestionCount(4, "40", "120");
    board.resize(330, 520);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    for (MQsMoreStatuBtn *button : board.buttons()) {
        QCOMPARE(button->size(), QSize(board.buttonSize(), board.buttonSize()));
        QVERIFY(!button->currentPicture().isNull());
    }
}

// A parent that paints a picture of stripes at its size, as the exam's panel paints its picture.
class StripedParent : public QWidget
{
public:
    StripedParent()
    {
        QImage stripes(360, 560, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixel(x, y, (x / 3 + y / 7) % 2 ? qRgb(240, 200, 60) : qRgb(20, 120, 90));
        picture = QPixmap::fromImage(stripes);
        resize(picture.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, picture); }
};

QTEST_MAIN(TestMQsListWid)
#include "tst_mqslistwid.moc"

void TestMQsListWid::boardsShareBackgroundsButKeepTheirOwnNumbers_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("children") << 0;
    QTest::newRow("normal") << 1;
}

// The scaled status pictures are shared by every button of that size (no button keeps a copy
// of its own); the number drawn over them shows on its own button only, never on another
// button or on a later board.
void TestMQsListWid::boardsShareBackgroundsButKeepTheirOwnNumbers()
{
    QFETCH(int, style);
    auto pictureOf = [](const MQsListWid &board, int index, int status) {
        MQsMoreStatuBtn *button = board.buttons().at(index);
        button->setStatus(status);
        return button->grab().toImage();
    };
    MQsListWid first(style, 1.0f, 1.0f);
    QVERIFY(showBoard(first, 3));
    const QImage firstOne = pictureOf(first, 0, 3);
    const QImage firstOneOnShow = pictureOf(first, 0, 0);
    QVERIFY(!firstOne.isNull());
    QVERIFY(firstOne != pictureOf(first, 1, 3));
    QVERIFY(firstOneOnShow != pictureOf(first, 1, 0));
    // Right and wrong marks carry no number: the same picture on every button.
    if (style == 1) {
        for (int status : {0, 1, 2, 3}) {
            first.buttons().at(0)->setStatus(status);
            first.buttons().at(2)->setStatus(status);
            QVERIFY(!first.buttons().at(0)->currentPicture().isNull());
            QCOMPARE(first.buttons().at(0)->currentPicture().cacheKey(), first.buttons().at(2)->currentPicture().cacheKey());
        }
        QCOMPARE(pictureOf(first, 0, 1), pictureOf(first, 1, 1));
        QCOMPARE(pictureOf(first, 0, 2), pictureOf(first, 2, 2));
    }

    MQsListWid second(style, 1.0f, 1.0f);
    QVERIFY(showBoard(second, 12));
    QCOMPARE(pictureOf(second, 0, 3), firstOne);
    QCOMPARE(pictureOf(second, 0, 0), firstOneOnShow);
    QCOMPARE(pictureOf(first, 0, 3), firstOne);
    QVERIFY(pictureOf(second, 11, 3) != firstOne);
}

void TestMQsListWid::longBoardScrollsByWholeRows_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("children") << 0;
    QTest::newRow("normal") << 1;
}

// Forty questions do not fit: the wheel moves the rows a whole row a notch, and the last
// question can be reached and chosen.
void TestMQsListWid::longBoardScrollsByWholeRows()
{
    QFETCH(int, style);
    MQsListWid board(style, 1.0f, 1.0f);
    QVERIFY(showBoard(board, 40));
    board.grab();
    const QList<MQsMoreStatuBtn *> buttons = board.buttons();
    const int columns = board.columns();
    QVERIFY(!inView(board, 39));
    QVERIFY(board.lastFirstRow() > 0);
    const QPoint firstPlace = buttons.first()->pos();
    const QPoint secondRowPlace = buttons.at(columns)->pos();

    QVERIFY(!turnWheel(buttons.at(columns + 1), -120));   // a button leaves it to the board
    QCOMPARE(board.firstRow(), 0);
    QVERIFY(turnWheel(&board, -120));
    QCOMPARE(board.firstRow(), 1);
    QVERIFY(!buttons.first()->isVisible());
    QCOMPARE(buttons.at(columns)->pos(), firstPlace);
    QCOMPARE(buttons.at(2 * columns)->pos(), secondRowPlace);

    // Half notches add up; the rows stop at the last one.
    turnWheel(&board, -60);
    QCOMPARE(board.firstRow(), 1);
    turnWheel(&board, -60);
    QCOMPARE(board.firstRow(), 2);
    turnWheel(&board, -120 * 100);
    QCOMPARE(board.firstRow(), board.lastFirstRow());
    QVERIFY(inView(board, 39));
    int shown = 0;
    for (const MQsMoreStatuBtn *button : buttons)
        shown += button->isVisible() ? 1 : 0;
    QVERIFY(shown < buttons.size());
    QSignalSpy selected(&board, &MQsListWid::selQs_signals);
    QTest::mouseClick(buttons.at(39), Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 39);

    // Back to the top: every row where it was first placed.
    turnWheel(&board, 120 * 100);
    QCOMPARE(board.firstRow(), 0);
    QVERIFY(inView(board, 0));
    QCOMPARE(buttons.first()->pos(), firstPlace);
    QCOMPARE(buttons.at(columns)->pos(), secondRowPlace);
}

// The question on show is brought into view a page at a time, also when it is marked before
// the board is first painted.
void TestMQsListWid::questionOnShowIsBroughtIntoView()
{
    MQsListWid board(1, 1.0f, 1.0f);
    board.resize(330, 520);
    board.setQuestionCount(60, "60", "300");
    board.setStatus(45, 0);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.grab();
    QVERIFY(inView(board, 45));

    const int columns = board.columns();
    for (int index : {0, 1, 27, 28, 29, 59, 58, 30, 12, 0}) {
        const int before = board.firstRow();
        const bool wasInView = inView(board, index);
        board.setStatus(index, 0);
        QVERIFY2(inView(board, index), qPrintable(QString::number(index)));
        if (wasInView)
            QCOMPARE(board.firstRow(), before);   // the view stays while the question is in it
        else if (index / columns > before)
            QCOMPARE(board.firstRow(), std::min(index / columns, board.lastFirstRow()));
    }
    // Other marks never move the view.
    board.setStatus(59, 1);
    QCOMPARE(board.firstRow(), 0);
}

// A move with the left button held, to a point given in the board's frame (the pressed
// button may itself have moved with the rows).
static void dragWithLeftButton(QWidget *widget, const MQsListWid &board, const QPoint &onBoard)
{
    const QPoint global = board.mapToGlobal(onBoard);
    QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A finger dragged over the buttons scrolls the rows and chooses no question.
void TestMQsListWid::dragScrollsAndClicksNothing()
{
    MQsListWid board(1, 1.0f, 1.0f);
    QVERIFY(showBoard(board, 40));
    board.grab();
    const QList<MQsMoreStatuBtn *> buttons = board.buttons();
    const int step = buttons.at(board.columns())->y() - buttons.first()->y();
    QSignalSpy selected(&board, &MQsListWid::selQs_signals);
    MQsMoreStatuBtn *pressed = buttons.at(2 * board.columns() + 1);
    const QPoint start(pressed->width() / 2, pressed->height() / 2);
    const QPoint startOnBoard = pressed->mapTo(&board, start);
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, start);
    QVERIFY(pressed->isDown());
    dragWithLeftButton(pressed, board, startOnBoard - QPoint(0, step));
    QCOMPARE(board.firstRow(), 1);
    dragWithLeftButton(pressed, board, startOnBoard - QPoint(0, 2 * step));
    QCOMPARE(board.firstRow(), 2);
    QVERIFY(!pressed->isDown());
    QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier,
                        pressed->mapFrom(&board, startOnBoard - QPoint(0, 2 * step)));
    QCOMPARE(selected.count(), 0);

    // A drag that starts between the buttons scrolls back; a tap still chooses.
    const QPoint gap(board.width() - 2, board.height() - 2);
    QTest::mousePress(&board, Qt::LeftButton, Qt::NoModifier, gap);
    dragWithLeftButton(&board, board, gap + QPoint(0, 2 * step));
    QTest::mouseRelease(&board, Qt::LeftButton, Qt::NoModifier, gap + QPoint(0, 2 * step));
    QCOMPARE(board.firstRow(), 0);
    QTest::mouseClick(buttons.at(5), Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 5);
}

void TestMQsListWid::boardThatFitsNeverScrolls()
{
    MQsListWid board(0, 1.0f, 1.0f);
    QVERIFY(showBoard(board, 6));
    board.grab();
    const QList<MQsMoreStatuBtn *> buttons = board.buttons();
    const QPoint last = buttons.last()->pos();
    QCOMPARE(board.lastFirstRow(), 0);
    QVERIFY(!turnWheel(&board, -120 * 3));
    board.setStatus(5, 0);
    QCOMPARE(board.firstRow(), 0);
    QCOMPARE(buttons.last()->pos(), last);
    QVERIFY(inView(board, 5));
    // A small shake of the finger on a button is still a tap.
    QSignalSpy selected(&board, &MQsListWid::selQs_signals);
    const QPoint centre(buttons.at(2)->width() / 2, buttons.at(2)->height() / 2);
    QTest::mousePress(buttons.at(2), Qt::LeftButton, Qt::NoModifier, centre);
    dragWithLeftButton(buttons.at(2), board, buttons.at(2)->mapTo(&board, centre + QPoint(0, 2)));
    QTest::mouseRelease(buttons.at(2), Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, 2));
    QCOMPARE(selected.count(), 1);
}

void TestMQsListWid::backdropPiecesGoToTheButtonsInView_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("backdrop");   // whether the board keeps one after the change
    QTest::newRow("placed") << 1 << "" << true;
    QTest::newRow("marked") << 1 << "mark" << true;
    QTest::newRow("wheel") << 1 << "wheel" << true;
    QTest::newRow("to the last row") << 1 << "last" << true;
    QTest::newRow("more questions") << 1 << "more" << true;
    QTest::newRow("backdrop of another size") << 1 << "wrong size" << false;
    QTest::newRow("board resized") << 1 << "resize" << false;
    QTest::newRow("board moved") << 1 << "move" << false;
    QTest::newRow("children's board") << 0 << "" << false;
}

// A board over a parent that paints every pixel gives the piece of that picture under each
// button wholly in view, and no other button keeps one however long the board: the board looks
// the same as when its buttons paint over the parent.
void TestMQsListWid::backdropPiecesGoToTheButtonsInView()
{
    QFETCH(int, style);
    QFETCH(QString, change);
    QFETCH(bool, backdrop);
    StripedParent parent;
    MQsListWid board(style, 1.0f, 1.0f, &parent);
    board.resize(330, 520);
    board.move(12, 20);
    board.setQuestionCount(200, "60", "300");
    board.setStatus(1, 1);
    board.setStatus(2, 2);
    board.setStatus(5, 0);
    board.setBackdrop(parent.picture.copy(board.geometry()));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTRY_VERIFY(board.buttons().first()->isVisible());   // placed at the board's first paint
    parent.grab();   // every face in view drawn

    const QList<MQsMoreStatuBtn *> buttons = board.buttons();
    if (change == "mark") {
        board.setStatus(0, 2);
        board.setStatus(4, 0);
    } else if (change == "wheel") {
        QVERIFY(turnWheel(&board, -120 * 3));
        QCOMPARE(board.firstRow(), 3);
    } else if (change == "last") {
        board.setStatus(199, 0);
        QCOMPARE(board.firstRow(), board.lastFirstRow());
    } else if (change == "more") {
        board.setQuestionCount(204, "60", "300");
        board.scrollToRow(board.lastFirstRow());
    } else if (change == "wrong size") {
        board.setBackdrop(parent.picture.copy(board.geometry().adjusted(0, 0, -1, 0)));
    } else if (change == "resize") {
        board.resize(300, 520);
    } else if (change == "move") {
        board.move(10, 20);
    }
    QCOMPARE(board.hasBackdrop(), backdrop);
    int pieces = 0;
    for (MQsMoreStatuBtn *button : board.buttons()) {
        const bool wanted = backdrop && button->isVisible() && board.rect().contains(button->geometry());
        QVERIFY2(button->hasBackdrop() == wanted, qPrintable(button->number()));
        QCOMPARE(button->testAttribute(Qt::WA_OpaquePaintEvent), wanted);
        pieces += wanted ? 1 : 0;
    }
    QVERIFY(pieces <= 4 * (520 / board.buttonSize() + 1));
    if (backdrop)
        QVERIFY(pieces >= board.columns());

    const QRect area = board.geometry();
    const QImage over = parent.grab(area).toImage();
    board.setBackdrop(QPixmap());
    for (MQsMoreStatuBtn *button : buttons)
        QVERIFY(!button->hasBackdrop());
    QCOMPARE(over, parent.grab(area).toImage());
}

void TestMQsListWid::longBoardMakesTheButtonsItShows_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("normal board") << 1;
    QTest::newRow("children's board") << 0;
}

// A board of a thousand questions makes the buttons of the rows it shows, as they come into
// view: marks set before a button is made show on it, and a button made late reports its own
// question. Asked for every button, it makes the rest where their rows stand.
void TestMQsListWid::longBoardMakesTheButtonsItShows()
{
    QFETCH(int, style);
    MQsListWid board(style, 1.0f, 1.0f);
    QVERIFY(showBoard(board, 1000));
    board.grab();   // the first paint lays out the rows
    const int columns = board.columns();
    const auto made = [&] { return board.findChildren<MQsMoreStatuBtn *>().size(); };
    const int firstPage = made();
    QVERIFY(firstPage > 0);
    QVERIFY2(firstPage <= 12 * columns, qPrintable(QString::number(firstPage)));
    // Marks for questions far below the view.
    board.setStatus(997, 2);
    board.setStatus(998, 1);
    QCOMPARE(made(), firstPage);

    board.scrollToRow(board.lastFirstRow());
    QVERIFY(made() <= 2 * firstPage + columns);
    const QList<MQsMoreStatuBtn *> shown = board.findChildren<MQsMoreStatuBtn *>();
    auto shownButton = [&](const QString &number) {
        for (MQsMoreStatuBtn *button : shown)
            if (button->number() == number)
                return button;
        return static_cast<MQsMoreStatuBtn *>(nullptr);
    };
    MQsMoreStatuBtn *wrong = shownButton("998");
    QVERIFY(wrong && wrong->isVisible());
    QCOMPARE(wrong->status(), 2);
    QCOMPARE(shownButton("999")->status(), 1);
    QCOMPARE(shownButton("1000")->status(), 3);
    QSignalSpy chosen(&board, &MQsListWid::selQs_signals);
    QTest::mouseClick(shownButton("1000"), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 999);

    // Every button, in order, each where its row and column stand.
    const QList<MQsMoreStatuBtn *> all = board.buttons();
    QCOMPARE(all.size(), 1000);
    QCOMPARE(made(), 1000);
    QCOMPARE(all.at(997), wrong);
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all.at(i)->number(), QString::number(i + 1));
        QCOMPARE(all.at(i)->x(), all.at(i % columns)->x());
        if (i >= columns && all.at(i)->isVisible() == all.at(i - columns)->isVisible())
            QCOMPARE(all.at(i)->y() - all.at(i - columns)->y(), all.at(columns)->y() - all.at(0)->y());
    }
    QCOMPARE(all.at(500)->status(), 3);
    QVERIFY(!all.at(500)->isVisible());
}

void TestMQsListWid::turnedPagesRenumberTheButtonsOnShow_data()
{
    addBoardKinds();
}

// An exam through a thousand questions turns the board's pages: the buttons of the page left
// show the next page's questions, so the board never holds more buttons than one page. Each
// button on show carries its own question's number and mark, also for the questions marked
// while out of view and when the pupil goes back, and reports its own question when clicked.
void TestMQsListWid::turnedPagesRenumberTheButtonsOnShow()
{
    QFETCH(int, style);
    QFETCH(bool, backdrop);
    MQsListWid board(style, 1.0f, 1.0f);
    QVERIFY(showBoard(board, 1000));
    board.grab();
    if (backdrop) {
        QPixmap under(board.size());
        under.fill(QColor(40, 120, 200));
        board.setBackdrop(under);
    }
    const auto made = [&] { return board.findChildren<MQsMoreStatuBtn *>(); };
    const int page = made().size();
    QVERIFY(page > 0);
    // Marks of the questions far below, set before their page is reached (the walk below ends
    // before them).
    board.setStatus(990, 1);
    board.setStatus(991, 2);
    const auto expected = [](int index) { return index >= 990 ? (index == 990 ? 1 : index == 991 ? 2 : 3)
                                                               : (index % 3 == 0 ? 3 : index % 3); };
    // A page turn leaves every button where it stood: the board under them is not painted.
    PaintCounter under;
    board.installEventFilter(&under);
    for (int index = 0; index < 990; ++index) {
        QMap<MQsMoreStatuBtn *, QPoint> places;
        for (MQsMoreStatuBtn *button : made()) {
            if (button->isVisible())
                places.insert(button, button->pos());
        }
        const int first = board.firstRow();
        board.setStatus(index, 0);   // on show: its page comes into view
        board.setStatus(index, expected(index));
        QVERIFY2(made().size() <= page, qPrintable(QString::number(index)));
        if (board.firstRow() != first) {
            for (MQsMoreStatuBtn *button : made()) {
                if (button->isVisible() && places.contains(button))
                    QCOMPARE(button->pos(), places.value(button));
            }
        }
        QCoreApplication::processEvents();
    }
    if (backdrop) {
        // Only the board under the row its edge cuts (those buttons have no piece) is painted.
        for (MQsMoreStatuBtn *button : made()) {
            if (button->hasBackdrop())
                QVERIFY(!under.painted.intersects(button->geometry()));
        }
    }
    // Back to the first page, and a page in the middle.
    for (int first : {0, 120, board.lastFirstRow()}) {
        board.scrollToRow(first);
        QMap<int, MQsMoreStatuBtn *> shown;   // by question
        for (MQsMoreStatuBtn *button : made()) {
            if (button->isVisible())
                shown.insert(button->number().toInt() - 1, button);
        }
        // The rows from the first row in view, in order, each button in its column and row.
        const int columns = board.columns();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.firstKey(), board.firstRow() * columns);
        QCOMPARE(shown.lastKey() - shown.firstKey() + 1, shown.size());
        const int top = shown.first()->y();
        const int step = shown.size() > columns ? shown.value(shown.firstKey() + columns)->y() - top : 0;
        for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
            const int index = it.key();
            MQsMoreStatuBtn *button = it.value();
            QCOMPARE(button->x(), shown.value(shown.firstKey() + index % columns)->x());
            QCOMPARE(button->y(), top + (index / columns - board.firstRow()) * step);
            QCOMPARE(button->status(), expected(index));
            QCOMPARE(button->isLastInRow(), (index + 1) % columns == 0);
            if (backdrop)
                QCOMPARE(button->hasBackdrop(), QRect(QPoint(), board.size()).contains(button->geometry()));
        }
        QCOMPARE(made().size(), page);
    }
    // Each button on show reports the question it shows.
    QSignalSpy chosen(&board, &MQsListWid::selQs_signals);
    for (MQsMoreStatuBtn *button : made()) {
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        if (button->isVisible())
            QCOMPARE(chosen.last().first().toInt(), button->number().toInt() - 1);
    }
    QVERIFY(!chosen.isEmpty());
}

void TestMQsListWid::numberLooksAsTheFontDrawsIt_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("status");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("change");   // made after the button was first painted
    for (const char *number : {"1", "7", "10", "99", "100", "1000", "12345"})
        QTest::newRow(number) << QString(number) << 3 << qreal(1) << QString();
    QTest::newRow("on show") << "100" << 0 << qreal(1) << QString();
    QTest::newRow("not all digits") << "12a" << 3 << qreal(1) << QString();
    QTest::newRow("ratio 2") << "12345" << 3 << qreal(2) << QString();
    QTest::newRow("ratio 2, on show") << "7" << 0 << qreal(2) << QString();
    QTest::newRow("font change") << "1000" << 3 << qreal(1) << "font";
    QTest::newRow("font change, ratio 2") << "99" << 3 << qreal(2) << "font";
    QTest::newRow("colour change") << "1000" << 3 << qreal(1) << "colour";
    QTest::newRow("language switch") << "1000" << 3 << qreal(1) << "language";
    QTest::newRow("renumbered") << "1000" << 3 << qreal(1) << "number 7";
    QTest::newRow("renumbered, on show") << "12" << 0 << qreal(1) << "number 345";
}

// The button painted into a picture of the given pixel ratio, over a plain colour.
static QImage paintedButton(MQsMoreStatuBtn &button, qreal ratio)
{
    QImage image(button.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(90, 160, 220));
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The number drawn by the font where the board has always written it over the face: centred
// on the face's width, its baseline a third of the line's height below the face's middle.
static void writeNumber(QImage &image, const MQsMoreStatuBtn &button, const QString &number, const QColor &colour)
{
    const QSize face = button.currentPicture().size();
    const QFontMetrics fm(button.font());
    QPainter painter(&image);
    painter.setFont(button.font());
    painter.setPen(colour);
    painter.drawText(QPointF((button.width() - face.width()) / 2 + (face.width() - fm.horizontalAdvance(number)) / 2,
                             (button.height() - face.height()) / 2 + face.height() / 2 + fm.height() / 3),
                     number);
}

// The normal board's numbers are put together from pictures of their digits, drawn once for
// each look: the pupil sees, pixel for pixel, what the font draws, at any pixel ratio (drawn at
// that ratio, not scaled up), and after the font, the colour or the language changed.
void TestMQsListWid::numberLooksAsTheFontDrawsIt()
{
    QFETCH(QString, number);
    QFETCH(int, status);
    QFETCH(qreal, ratio);
    QFETCH(QString, change);
    MQsMoreStatuBtn button(1);
    QFont font = button.font();
    font.setWeight(75);
    font.setPixelSize(35);
    button.setFont(font);
    button.resize(70, 70);
    button.setNumber(number);
    button.setStatus(status);
    paintedButton(button, ratio);   // the digits of this look are kept

    LanguageSwitch language;
    if (change == "font") {
        font.setWeight(50);
        font.setPixelSize(26);
        button.setFont(font);
    } else if (change == "colour") {
        QPalette palette = button.palette();
        palette.setColor(button.foregroundRole(), QColor(200, 30, 30));
        button.setPalette(palette);
    } else if (change == "language") {
        QVERIFY(language.load());
        language.chinese();
    } else if (change.startsWith("number")) {
        // A page turn gives the button another question.
        button.setNumber(change.section(' ', 1));
        button.setStatus(status);
        number = change.section(' ', 1);
    }
    const QImage kept = paintedButton(button, ratio);

    const QColor colour = button.palette().color(button.foregroundRole());
    button.setNumber(QString());
    button.setStatus(status);
    QImage expected = paintedButton(button, ratio);
    QVERIFY(kept != expected);   // the number is there
    writeNumber(expected, button, number, colour);
    QCOMPARE(kept, expected);
}
