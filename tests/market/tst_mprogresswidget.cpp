/*
 * Qt Test drives real overlays from outside, finding their child widgets by object name and
 * reading the background label back as a colour. The background counter is static and outlives
 * each overlay, so init() sets it to 0 before each test function and data row; the expected
 * colours depend on that start. Pictures are written to the work directory in solid colours, so
 * one pixel tells which is showing.
 */
#include "mprogresswidget.h"
#include "testworkdir.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

// The download overlay: progress held below a full bar, the background rotation shared by
// overlays, pictures that fail to load, and Escape / Close.
class TestProgressWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void progress_data();
    void progress();
    void rotationContinuesAcrossOverlays();
    void emptyListAndBadPictures();
    void escapeAndClose_data();
    void escapeAndClose();

private:
    QString picture(const QString &name, const QColor &color);
    static QColor shown(MProgressWidget &w);
    TestWorkDir m_dir;
};

void TestProgressWidget::init()
{
    MProgressWidget::setBackgroundCounter(0);
}

// PNG is lossless, so the colour read back by shown() can be compared exactly with the one written
// here.
QString TestProgressWidget::picture(const QString &name, const QColor &color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    const QString path = m_dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Returns an invalid QColor when the label has no pixmap, so the state before a first picture can
// be compared as well.
QColor TestProgressWidget::shown(MProgressWidget &w)
{
    const QPixmap pixmap = w.findChild<QLabel *>("labelbg")->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
}

void TestProgressWidget::progress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::newRow("half") << qint64(50) << qint64(100) << 50 << 100;
    QTest::newRow("done shows 99 %") << qint64(1000) << qint64(1000) << 990 << 1000;
    // Both numbers exceed int and are expected divided by 1024: 3 GiB of 6 GiB becomes 3145728 of
    // 6291456, still one half.
    QTest::newRow("beyond int keeps proportion") << qint64(3) * 1024 * 1024 * 1024 << qint64(6) * 1024 * 1024 * 1024
                                                 << 3 * 1024 * 1024 << 6 * 1024 * 1024;
    QTest::newRow("more than announced") << qint64(150) << qint64(100) << 100 << 100;
}

void TestProgressWidget::progress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, expected);
    QFETCH(int, value);
    QFETCH(int, maximum);
    QWidget owner;
    MProgressWidget w(&owner);
    auto *bar = w.findChild<QProgressBar *>("progressbar");
    QVERIFY(bar);
    QVERIFY(!bar->isTextVisible());
    w.updateProgress(received, expected);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), value);
    // A full bar is accepted only when more arrives than was announced, as with 150 of 100; 1000
    // of 1000 must stop at 990.
    QVERIFY(bar->value() < bar->maximum() || received > expected);
}

void TestProgressWidget::rotationContinuesAcrossOverlays()
{
    const QString red = picture("red.png", Qt::red);
    const QString green = picture("green.png", Qt::green);
    const QString blue = picture("blue.png", Qt::blue);
    {
        // The scope destroys this overlay before the next one exists, so only the static counter
        // carries the position on. Two changes leave it at 2.
        MProgressWidget first;
        first.pictureList << red << green << blue;
        first.changeBackground();
        QCOMPARE(shown(first), QColor(Qt::red));
        first.changeBackground();
        QCOMPARE(shown(first), QColor(Qt::green));
    }
    MProgressWidget second;
    second.pictureList << red << green;
    second.changeBackground();   // picture 2 modulo 2
    QCOMPARE(shown(second), QColor(Qt::red));
    second.changeBackground();
    QCOMPARE(shown(second), QColor(Qt::green));
}

void TestProgressWidget::emptyListAndBadPictures()
{
    MProgressWidget w;
    const QColor start = shown(w);
    // With no pictures there is no list size to take a modulo by, so neither the label nor the
    // counter may change.
    w.changeBackground();
    QCOMPARE(shown(w), start);
    QCOMPARE(MProgressWidget::backgroundCounter(), 0);

    QVERIFY(m_dir.writeFile("broken.png", "not a picture"));
    w.pictureList << picture("red.png", Qt::red) << m_dir.filePath("broken.png");
    w.changeBackground();
    QCOMPARE(shown(w), QColor(Qt::red));
    w.changeBackground();   // fails to load: the red stays, the counter moves on
    QCOMPARE(shown(w), QColor(Qt::red));
    QCOMPARE(MProgressWidget::backgroundCounter(), 2);
}

void TestProgressWidget::escapeAndClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("finishedCount");
    QTest::newRow("escape") << int(Qt::Key_Escape) << 1;
    QTest::newRow("close") << int(Qt::Key_Close) << 1;
    QTest::newRow("other key") << int(Qt::Key_A) << 0;
}

void TestProgressWidget::escapeAndClose()
{
    QFETCH(int, key);
    QFETCH(int, finishedCount);
    QWidget owner;
    owner.resize(300, 200);
    auto *w = new MProgressWidget(&owner);
    // The overlay is never shown by itself; as a child it becomes visible with its owner, which
    // the isVisible() check below needs.
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QSignalSpy finished(w, &MProgressWidget::finished);
    // Only a release is sent, straight to the overlay, so closing must not depend on an earlier
    // press or on keyboard focus.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    QCOMPARE(finished.count(), finishedCount);
    QCOMPARE(w->isVisible(), finishedCount == 0);
    if (finishedCount) {
        // A closed overlay is hidden, not deleted, and gets no further keys.
        QVERIFY(owner.findChild<MProgressWidget *>() == w);
    }
}

QTEST_MAIN(TestProgressWidget)
#include "tst_mprogresswidget.moc"
