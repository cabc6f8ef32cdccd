/*
 * Each test builds a bar on a fresh 400 by 400 host widget, drives it by calling its slots,
 * clicking its button or pressing the mouse, and reads the outcome back through the bar's getters.
 * Sound is silenced once before the first test. The player is a single instance shared by all
 * tests, so cleanup has to bring it to rest before the next one starts.
 */
#include "mmusicplayservice.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mplayerbar.h"
#include "samplemedia.h"
#include "testworkdir.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The voice player bar over a notes list: spinner and controls while the file arrives, the
// time labels, play, pause, resume and play again after the end with the real sound back end
// on ALSA's null device, and closing by a press outside the tapped row.
class TestMPlayerBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void progressSpinsThenShowsControls();
    void noPanelIgnoresProgress();
    void timeLabels_data();
    void timeLabels();
    void playPauseResumeReplay();
    void emptyMediaDoesNothing();
    void pressOutsideCloses();

private:
    MPlayerBar *newBar(const QRect &rect = QRect(20, 100, 300, 60));
    QScopedPointer<TestWorkDir> m_dir;
    QScopedPointer<QWidget> m_host;
};

void TestMPlayerBar::initTestCase()
{
    useSilentMediaOutput();
}

void TestMPlayerBar::init()
{
    m_dir.reset(new TestWorkDir);
    m_host.reset(new QWidget);
    m_host->resize(400, 400);
}

void TestMPlayerBar::cleanup()
{
    // The player outlives each test, so its stop is awaited, or a running sound could carry into
    // the next one. The host, and the bar with it, goes before the directory holding the sound
    // file.
    MMusicPlayService::getInstance()->stop();
    QTRY_VERIFY(!MMusicPlayService::getInstance()->isPlaying());
    m_host.reset();
    m_dir.reset();
}

// The host owns the bar as its child. The bar covers the whole host, not just rect, so a press
// beside the row still lands on it.
MPlayerBar *TestMPlayerBar::newBar(const QRect &rect)
{
    auto *bar = new MPlayerBar(QStringLiteral(":/myNotes/"), rect, m_host.data());
    bar->resize(m_host->size());
    return bar;
}

void TestMPlayerBar::progressSpinsThenShowsControls()
{
    MPlayerBar *bar = newBar();
    QVERIFY(!bar->controlsShown());
    bar->setFileReady(false, true);   // keep the spinner off for now
    QVERIFY(!bar->isSpinning());

    bar->progress_slots(50, 100);
    QVERIFY(bar->isSpinning());
    QTRY_VERIFY(bar->spinnerAngle() > 0);
    const int angle = bar->spinnerAngle();
    bar->progress_slots(50, 100);   // a second report does not start it over
    QVERIFY(bar->isSpinning());
    // The angle was above 0 when read and no event loop has run since, so a restart from 0 would
    // show here.
    QVERIFY(bar->spinnerAngle() >= angle);
    QVERIFY(!bar->controlsShown());

    bar->progress_slots(100, 100);
    QVERIFY(!bar->isSpinning());
    QVERIFY(bar->controlsShown());
    QVERIFY(bar->isFading());
    QTRY_VERIFY(!bar->isFading());
    QCOMPARE(bar->panel()->palette().color(QPalette::Window).alpha(), 240);

    // 2^40 has 32 zero low bits, so cut to int both sizes would become 0.
    bar->progress_slots(qint64(1) << 40, qint64(1) << 40);   // sizes past int
    QVERIFY(!bar->isSpinning());
}

void TestMPlayerBar::noPanelIgnoresProgress()
{
    // A width of -5 makes the rect invalid, and the bar then has no panel.
    MPlayerBar *bar = newBar(QRect(10, 10, -5, 20));
    QVERIFY(!bar->panel());
    bar->progress_slots(1, 100);
    QVERIFY(!bar->isSpinning());
    bar->setFileReady(false, false);
    QVERIFY(!bar->isSpinning());
}

void TestMPlayerBar::timeLabels_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<QString>("positionText");
    // 3725000 ms is 3725 s, or 1 h 2 min 5 s. The position takes its format from the total: 5000
    // ms reads 00:00:05 here, while the last row, under an hour, has no hours part.
    QTest::newRow("an hour and more") << qint64(3725000) << qint64(5000) << "01:02:05" << "00:00:05";
    QTest::newRow("exactly an hour") << qint64(3600000) << qint64(3599000) << "01:00:00" << "00:59:59";
    QTest::newRow("under a minute") << qint64(59000) << qint64(1000) << "00:59" << "00:01";
}

void TestMPlayerBar::timeLabels()
{
    QFETCH(qint64, total);
    QFETCH(qint64, position);
    MPlayerBar *bar = newBar();
    bar->setMedia(QStringLiteral("a.wav"), QString::number(total));
    QTEST(bar->totalText(), "totalText");
    QCOMPARE(bar->sliderMaximum(), int(total));
    // Invoked by name, so the argument types must match the slot exactly. Bar and test share a
    // thread, so the call is direct and the labels can be read at once.
    QVERIFY(QMetaObject::invokeMethod(bar, "updateTime_slots", Q_ARG(qint64, total), Q_ARG(qint64, position)));
    QTEST(bar->totalText(), "totalText");
    QTEST(bar->positionText(), "positionText");
    QCOMPARE(bar->sliderValue(), int(position));
}

void TestMPlayerBar::playPauseResumeReplay()
{
    const QString path = m_dir->filePath(QStringLiteral("voice.wav"));
    // After the first second up to 7 s remain, more than the default 5 s wait of QTRY_VERIFY, so
    // the wait for the end is given 10 s.
    QVERIFY(writeToneWav(path, 8000));
    MMusicPlayService *player = MMusicPlayService::getInstance();
    MPlayerBar *bar = newBar();
    bar->setMedia(path, QStringLiteral("8000"));
    bar->setFileReady(true, false);
    QSignalSpy times(player, &MMusicPlayService::totalTimeChanged_signals);

    bar->playButton()->click();
    QVERIFY2(!player->isSilentOutput(), "no sound back end: install phonon4qt5-backend-vlc");
    QTRY_VERIFY(player->isPlaying());
    QTRY_VERIFY(bar->sliderValue() >= 1000);
    QVERIFY(bar->positionText().startsWith(QStringLiteral("00:0")));

    bar->playButton()->click();   // pause
    QTRY_VERIFY(!player->isPlaying());
    QVERIFY(bar->isPaused());
    const int pausedAt = bar->sliderValue();
    int next = times.size();
    bar->playButton()->click();   // resume where it was
    QTRY_VERIFY(player->isPlaying());
    QVERIFY(!bar->isPaused());
    QTRY_VERIFY(times.size() > next);
    // The first report after the click is the one checked: pausedAt is at least 1000, so a start
    // from 0 would report less.
    QVERIFY(times.at(next).at(1).toLongLong() >= pausedAt);

    // to the end: the slider goes back to the start, the bar is not paused
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying() && bar->sliderValue() == 0, 10000);
    QVERIFY(!bar->isPaused());

    next = times.size();
    bar->playButton()->click();   // from the start again
    QTRY_VERIFY(player->isPlaying());
    QTRY_VERIFY(times.size() > next);
    QVERIFY(times.at(next).at(1).toLongLong() < pausedAt);
}

void TestMPlayerBar::emptyMediaDoesNothing()
{
    MMusicPlayService *player = MMusicPlayService::getInstance();
    player->stop();
    MPlayerBar *bar = newBar();
    bar->setFileReady(true, false);
    bar->playButton()->click();
    QVERIFY(!player->isPlaying());
    QVERIFY(!bar->isPaused());
}

void TestMPlayerBar::pressOutsideCloses()
{
    // The row spans y 100 to 159, so a press at y 120 is inside and one at 300 outside. QPointer
    // turns null once the bar is deleted.
    QPointer<MPlayerBar> bar = newBar(QRect(20, 100, 300, 60));
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.data()));
    QTest::mousePress(bar.data(), Qt::LeftButton, {}, QPoint(100, 120));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QTest::mousePress(bar.data(), Qt::LeftButton, {}, QPoint(100, 300));
    // Runs a pending deleteLater now, without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bar);
}

QTEST_MAIN(TestMPlayerBar)
#include "tst_mplayerbar.moc"
