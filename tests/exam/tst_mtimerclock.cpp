#include "examdigits.h"
#include "mtimeouts.h"
#include "mtimerclock.h"
#include "paintcounter.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The picture of a panel under a clock: a gradient, so a wrong part of it shows.
QPixmap panelPicture()
{
    QPixmap picture(400, 200);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 400, 200);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(250, 220, 120));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// A shown panel with that picture and a clock named "clock" on it, as the exam window's left
// panel; with a backdrop the clock is given its part of the picture. A time of -2 starts no
// count.
QLabel *panelWithClock(const QPixmap &picture, int style, bool backdrop, int seconds = -2)
{
    auto *panel = new QLabel;
    panel->setPixmap(picture);
    panel->setAttribute(Qt::WA_OpaquePaintEvent);
    panel->resize(picture.size());
    auto *clock = new MTimerClock(style, panel);
    clock->setObjectName("clock");
    clock->setIcon(QStringLiteral(":/onlineTest/qs/aralmClock.png"));
    clock->setGeometry(20, 30, 300, 80);
    if (style == 1)
        clock->setBackgroundImage(QStringLiteral(":/onlineTest/qs/timerBg.png"));
    if (backdrop)
        clock->setBackdrop(picture.copy(clock->geometry()));
    if (seconds > -2)
        clock->start(seconds);
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel))
        qWarning("panel not exposed");
    return panel;
}
} // namespace

// The exam's count-down: ticks are driven by calling the slot (one tick = one second).
class TestMTimerClock : public QObject
{
    Q_OBJECT
private slots:
    void countsDownAndWarnsOnce();
    void startMinusOneStaysStopped();
    void startZeroTimesOutAtFirstTickWithoutGoingNegative();
    void toggleStopsAndResumes();
    void stopsKeepThePartOfTheTickRun_data();
    void stopsKeepThePartOfTheTickRun();
    void tickComesFromTheTimeoutSetting();
    void normalStyleFontFollowsHeight_data();
    void normalStyleFontFollowsHeight();
    void childrenStyleDrawsDigitPictures();
    void digitPicturesAreStretchedSmoothly_data();
    void digitPicturesAreStretchedSmoothly();
    void renderedTimesFollowSizeFontAndIcon_data();
    void renderedTimesFollowSizeFontAndIcon();
    void backdropLooksAsTheParentUnder();
    void newTimeRepaintsItsPlaceOnScreen_data();
    void newTimeRepaintsItsPlaceOnScreen();
};

void TestMTimerClock::countsDownAndWarnsOnce()
{
    MTimerClock clock(1);
    clock.resize(200, 50);
    QSignalSpy ready(&clock, &MTimerClock::timeOutReady_signals);
    QSignalSpy out(&clock, &MTimerClock::timeOut_slgnals);
    clock.start(125);
    QCOMPARE(clock.text(), QString("02:05"));
    QVERIFY(clock.isRunning());
    for (int i = 0; i < 120; ++i)
        clock.timeOut_slots();
    QCOMPARE(clock.text(), QString("00:05"));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(out.count(), 0);
    for (int i = 0; i < 5; ++i)
        clock.timeOut_slots();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(out.count(), 1);
    QVERIFY(!clock.isRunning());
    QCOMPARE(clock.text(), QString("00:00"));
    QCOMPARE(clock.secondsLeft(), 0);
}

void TestMTimerClock::startMinusOneStaysStopped()
{
    MTimerClock clock(0);
    clock.start(30);
    clock.start(-1);
    QCOMPARE(clock.text(), QString("00:00"));
    QVERIFY(!clock.isRunning());
    clock.toggle();
    QVERIFY(!clock.isRunning());
    QCOMPARE(clock.secondsLeft(), 0);
}

void TestMTimerClock::startZeroTimesOutAtFirstTickWithoutGoingNegative()
{
    MTimerClock clock(1);
    clock.resize(200, 50);
    QSignalSpy out(&clock, &MTimerClock::timeOut_slgnals);
    clock.start(0);
    QVERIFY(clock.isRunning());
    clock.timeOut_slots();
    QCOMPARE(out.count(), 1);
    QVERIFY(!clock.isRunning());
    QCOMPARE(clock.text(), QString("00:00"));
    QCOMPARE(clock.secondsLeft(), 0);
    QCOMPARE(MTimerClock::formatClock(-1), QString("00:00"));
    QCOMPARE(MTimerClock::formatClock(6000), QString("100:00"));
}

void TestMTimerClock::toggleStopsAndResumes()
{
    MTimerClock clock(1);
    clock.start(10);
    clock.toggle();
    QVERIFY(!clock.isRunning());
    clock.timeOut_slots();
    QCOMPARE(clock.secondsLeft(), 9);
    clock.toggle();
    QVERIFY(clock.isRunning());
}

void TestMTimerClock::stopsKeepThePartOfTheTickRun_data()
{
    // Steps: "+N" lets N milliseconds pass, "t" toggles, "tick" is a tick, "sN" starts at N
    // seconds, "sN/R" starts at N seconds with R milliseconds of the first tick run. The
    // expected time to the next tick is in thousandths of a tick.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("nextTick");
    QTest::addColumn<bool>("running");
    QTest::newRow("pause and continue run the rest") << "s10 +600 t t" << 400 << true;
    QTest::newRow("short pauses add up") << "s10 +300 t t +300 t t +300 t t" << 100 << true;
    QTest::newRow("time while stopped is not counted") << "s10 +600 t +5000 t" << 400 << true;
    QTest::newRow("stopped again before continuing") << "s10 +250 t +900 t +250 t" << 500 << false;
    QTest::newRow("a tick starts a whole one") << "s10 +600 t t +400 tick" << 1000 << true;
    QTest::newRow("a late tick leaves a little") << "s10 +1700 t t" << 1 << true;
    QTest::newRow("a new count starts a whole tick") << "s10 +600 t s20" << 1000 << true;
    QTest::newRow("a count started with part of a tick run") << "s20/700" << 300 << true;
    QTest::newRow("a stopped count drops the part run") << "s10 +600 t s-1" << 1000 << false;
}

void TestMTimerClock::stopsKeepThePartOfTheTickRun()
{
    QFETCH(QString, steps);
    QFETCH(int, nextTick);
    QFETCH(bool, running);
    const int tick = MTimerClock::tickInterval();
    qint64 now = 5000;
    MTimerClock clock(1);
    clock.setClock([&now] { return now; });
    const QStringList list = steps.split(' ');
    for (const QString &step : list) {
        if (step.startsWith('+')) {
            now += step.mid(1).toLongLong() * tick / 1000;
        } else if (step == "t") {
            clock.toggle();
        } else if (step == "tick") {
            clock.timeOut_slots();
        } else {
            const QStringList parts = step.mid(1).split('/');
            clock.start(parts.at(0).toInt(), parts.value(1).toInt() * tick / 1000);
        }
    }
    QCOMPARE(clock.isRunning(), running);
    const int expected = nextTick == 1 ? 1 : nextTick * tick / 1000;
    QCOMPARE(clock.nextTickIn(), expected);
    // The running timer waits just that long.
    if (running)
        QCOMPARE(clock.findChild<QTimer *>()->interval(), expected);
}

void TestMTimerClock::tickComesFromTheTimeoutSetting()
{
    const int saved = MTimeouts::cap();
    MTimeouts::setCap(1);
    MTimerClock clock(1);
    QSignalSpy out(&clock, &MTimerClock::timeOut_slgnals);
    clock.start(3);
    QTRY_COMPARE_WITH_TIMEOUT(out.count(), 1, 2000);
    QCOMPARE(clock.text(), QString("00:00"));
    MTimeouts::setCap(saved);
}

void TestMTimerClock::normalStyleFontFollowsHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("40") << 40;
    QTest::newRow("100") << 100;
}

// The smallest pixel size from 18 whose line is at least 8/10 of the height, never above 59.
void TestMTimerClock::normalStyleFontFollowsHeight()
{
    QFETCH(int, height);
    MTimerClock clock(1);
    clock.resize(240, height);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    const QFont f = clock.font();
    const int wanted = height / 10 * 8;
    QCOMPARE(f.weight(), 75);
    QVERIFY(f.pixelSize() >= 18 && f.pixelSize() <= 59);
    if (f.pixelSize() < 59)
        QVERIFY(QFontMetrics(f).height() >= wanted);
    if (f.pixelSize() > 18) {
        QFont smaller = f;
        smaller.setPixelSize(f.pixelSize() - 1);
        QVERIFY(QFontMetrics(smaller).height() < wanted);
    }
    // The rendered time is as high as one line of that font.
    QCOMPARE(clock.textPixmap().height(), QFontMetrics(f).height());
}

// "02:05" in the children's style: the clock panel stretched over the text picture and one
// digit picture per cell, centred, ":" from "dw.png".
void TestMTimerClock::childrenStyleDrawsDigitPictures()
{
    MTimerClock clock(0);
    clock.setIcon(":/onlineTest/qs/aralmClock.png");
    clock.resize(260, 60);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    clock.start(125);

    const int iconWidth = QPixmap(":/onlineTest/qs/aralmClock.png").scaledToHeight(45, Qt::SmoothTransformation).width();
    const QSize picture(260 - iconWidth, 60 / 10 * 6);
    QCOMPARE(clock.textPixmap().size(), picture);

    QPixmap expected(picture);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(expected.rect(), QPixmap(":/onlineTest/qs/timeView.png"));
        const QSize cell(int(picture.height() * 0.6 * 26 / 40), int(picture.height() * 0.6));
        int x = (picture.width() - 5 * cell.width()) / 2;
        const int y = (picture.height() - cell.height()) / 2;
        for (const char *file : {"0w", "2w", "dw", "0w", "5w"}) {
            painter.drawPixmap(QRect(QPoint(x, y), cell), QPixmap(QString(":/onlineTest/chrIcon/%1.png").arg(file)));
            x += cell.width();
        }
    }
    QCOMPARE(clock.textPixmap().toImage(), expected.toImage());
    // The digits really differ from a blank panel (the art is present).
    QPixmap blank(picture);
    blank.fill(Qt::transparent);
    {
        QPainter painter(&blank);
        painter.drawPixmap(blank.rect(), QPixmap(":/onlineTest/qs/timeView.png"));
    }
    QVERIFY(clock.textPixmap().toImage() != blank.toImage());
    QCOMPARE(examDigitFile(':', "w"), QString("dw.png"));
    QCOMPARE(examDigitFile('7', "o"), QString("7o.png"));
}

void TestMTimerClock::digitPicturesAreStretchedSmoothly_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("painter smooth, shrunk") << true << examDigitCellForHeight(23);
    QTest::newRow("painter not smooth, shrunk") << false << examDigitCellForHeight(23);
    QTest::newRow("painter not smooth, grown") << false << examDigitCellForHeight(97);
}

// Digits stretched into their cells look the same whatever the painter was set to (a
// button paints its face unsmoothed), and the painter is left as it was.
void TestMTimerClock::digitPicturesAreStretchedSmoothly()
{
    QFETCH(bool, smooth);
    QFETCH(QSize, cell);
    const QString folder = QStringLiteral(":/onlineTest/chrIcon/");
    QImage expected(cell.width() * 3 + 4, cell.height() + 4, QImage::Format_RGB32);
    expected.fill(QColor(240, 200, 120));
    QImage drawn = expected;
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int x = 2;
        for (const char *file : {"1b", "2b", "7b"}) {
            painter.drawPixmap(QRect(QPoint(x, 2), cell), QPixmap(folder + QString::fromLatin1(file) + ".png"));
            x += cell.width();
        }
    }
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        drawExamDigits(painter, folder, QStringLiteral("127"), QStringLiteral("b"), QPoint(2, 2), cell);
        QCOMPARE(painter.testRenderHint(QPainter::SmoothPixmapTransform), smooth);
    }
    QCOMPARE(drawn, expected);
}


void TestMTimerClock::renderedTimesFollowSizeFontAndIcon_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("children") << 0;
    QTest::newRow("normal") << 1;
}

// Each question starts the clock at its time and stops it at 00:00, so the same times come
// again and again: a time shown again looks as it first did, and after a resize, a new font or
// a new icon it looks as on a clock made that way.
void TestMTimerClock::renderedTimesFollowSizeFontAndIcon()
{
    QFETCH(int, style);
    const QString icon = QStringLiteral(":/onlineTest/qs/aralmClock.png");
    auto made = [&](const QSize &size, int pixelSize) {
        auto *clock = new MTimerClock(style);
        clock->setIcon(icon);
        clock->resize(size);
        clock->show();
        if (!QTest::qWaitForWindowExposed(clock))
            qWarning("clock not exposed");
        if (pixelSize > 0) {
            QFont f = clock->font();
            f.setPixelSize(pixelSize);
            clock->setFont(f);
        }
        return clock;
    };
    QScopedPointer<MTimerClock> clock(made(QSize(260, 60), 0));
    clock->start(30);
    const QImage thirty = clock->textPixmap().toImage();
    clock->start(-1);
    const QImage zero = clock->textPixmap().toImage();
    QVERIFY(thirty != zero);
    clock->start(30);
    QCOMPARE(clock->textPixmap().toImage(), thirty);
    QCOMPARE(clock->text(), QString("00:30"));

    clock->resize(320, 90);
    QTRY_COMPARE(clock->size(), QSize(320, 90));
    clock->start(30);
    QScopedPointer<MTimerClock> fresh(made(QSize(320, 90), 0));
    fresh->start(30);
    QCOMPARE(clock->textPixmap().toImage(), fresh->textPixmap().toImage());

    if (style == 1) {
        QFont f = clock->font();
        f.setPixelSize(f.pixelSize() + 6);
        clock->setFont(f);
        clock->start(30);
        QScopedPointer<MTimerClock> bigger(made(QSize(320, 90), f.pixelSize()));
        bigger->start(30);
        QCOMPARE(clock->textPixmap().toImage(), bigger->textPixmap().toImage());
        QVERIFY(clock->textPixmap().height() > fresh->textPixmap().height());
    } else {
        // The digits take the room the icon leaves.
        clock->setIcon(QString());
        clock->start(30);
        QVERIFY(clock->textPixmap().width() > fresh->textPixmap().width());
    }
}

// Over an opaque picture the clock may be given its part of it: it then looks exactly as it
// does painted over the picture, for every time, with a new icon and background; a new time
// repaints the clock alone. After a resize the old part no longer fits and the clock paints
// over its parent again.
void TestMTimerClock::backdropLooksAsTheParentUnder()
{
    const QPixmap picture = panelPicture();
    QScopedPointer<QLabel> plain(panelWithClock(picture, 1, false));
    QScopedPointer<QLabel> given(panelWithClock(picture, 1, true));
    auto *plainClock = plain->findChild<MTimerClock *>("clock");
    auto *givenClock = given->findChild<MTimerClock *>("clock");
    QVERIFY(givenClock->hasBackdrop());
    QVERIFY(givenClock->testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(!plainClock->hasBackdrop());

    const auto same = [&] { return plain->grab().toImage() == given->grab().toImage(); };
    for (int seconds : {30, -1, 75, 30}) {
        plainClock->start(seconds);
        givenClock->start(seconds);
        QVERIFY2(same(), qPrintable(QString::number(seconds)));
    }
    for (MTimerClock *clock : {plainClock, givenClock})
        clock->setIcon(QStringLiteral(":/onlineTest/qs/sound.png"));
    QVERIFY(same());

    // A new time repaints the clock, not the panel under it.
    PaintCounter panelPaints;
    given->installEventFilter(&panelPaints);
    QCoreApplication::processEvents();
    panelPaints.paints = 0;
    givenClock->start(12);
    plainClock->start(12);
    QTRY_COMPARE(givenClock->text(), QStringLiteral("00:12"));
    QCoreApplication::processEvents();
    QCOMPARE(panelPaints.paints, 0);

    // A backdrop of another size is refused; a resize drops the one given.
    givenClock->setBackdrop(picture.copy(0, 0, 10, 10));
    QVERIFY(!givenClock->hasBackdrop());
    QVERIFY(!givenClock->testAttribute(Qt::WA_OpaquePaintEvent));
    givenClock->setBackdrop(picture.copy(givenClock->geometry()));
    QVERIFY(givenClock->hasBackdrop());
    givenClock->move(40, 50);
    plainClock->move(40, 50);
    QVERIFY(!givenClock->hasBackdrop());
    QVERIFY(same());
    givenClock->setBackdrop(picture.copy(givenClock->geometry()));
    QVERIFY(givenClock->hasBackdrop());
    givenClock->resize(280, 70);
    plainClock->resize(280, 70);
    QVERIFY(!givenClock->hasBackdrop());
    QVERIFY(!givenClock->testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(same());
}

// A new time repaints where the old and the new time lie, and the screen then shows what a
// clock started at that time shows: narrow and wide times after each other, with and without
// the panel's picture under the clock, and the children's digits.
void TestMTimerClock::newTimeRepaintsItsPlaceOnScreen_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("backdrop");
    QTest::newRow("normal over its backdrop") << 1 << true;
    QTest::newRow("normal over the panel") << 1 << false;
    QTest::newRow("children's digits") << 0 << false;
}

void TestMTimerClock::newTimeRepaintsItsPlaceOnScreen()
{
    QFETCH(int, style);
    QFETCH(bool, backdrop);
    const QPixmap picture = panelPicture();
    auto onScreen = [](QWidget *window) {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QScopedPointer<QLabel> shown(panelWithClock(picture, style, backdrop, 30));
    auto *clock = shown->findChild<MTimerClock *>("clock");
    onScreen(shown.data());
    PaintCounter paints;
    clock->installEventFilter(&paints);
    for (int seconds : {0, 30, 601, 7, 3599, 0}) {
        paints.painted = QRegion();
        clock->start(seconds);
        const QImage now = onScreen(shown.data());
        QVERIFY2(!paints.painted.isEmpty(), qPrintable(QString::number(seconds)));
        QVERIFY2(paints.painted.boundingRect().width() < clock->width(), qPrintable(QString::number(seconds)));
        QScopedPointer<QLabel> fresh(panelWithClock(picture, style, backdrop, seconds));
        QVERIFY2(now == onScreen(fresh.data()), qPrintable(QString::number(seconds)));
    }
}

QTEST_MAIN(TestMTimerClock)
#include "tst_mtimerclock.moc"
