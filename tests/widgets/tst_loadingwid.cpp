/*
 * Drives a LoadingWid through its frame lists, start and stop, and key input, and judges it by
 * visibility, geometry and isRunning(). Ticks are not waited for: the tests call timeout_slots by
 * name, which runs at once in the same thread, so each tick happens at a known step. The indicator
 * is created with new and left to its parent, a widget on the stack that deletes it when the test
 * ends.
 */
#include "loadingwid.h"

#include <QKeyEvent>
#include <QtTest>

class TestLoadingWid : public QObject
{
    Q_OBJECT
private slots:
    void missingPictureIsInert();
    void framesOfAnyLengthAnimate_data();
    void framesOfAnyLengthAnimate();
    void fillParentAndRestart();
    void keysStayWithTheIndicator();
};

void TestLoadingWid::missingPictureIsInert()
{
    QWidget screen;
    screen.show();
    auto *busy = new LoadingWid(":/no/such.png", &screen);
    busy->start(true);
    // A picture that cannot be loaded makes start() a no-op: nothing is shown and nothing runs.
    QVERIFY(!busy->isVisible());
    QVERIFY(!busy->isRunning());
}

void TestLoadingWid::framesOfAnyLengthAnimate_data()
{
    QTest::addColumn<QString>("frames");
    const QString prefix = ":/platformplugin/image/loading";
    QTest::newRow("six frames") << QStringList{prefix + "0.png", prefix + "1.png", prefix + "2.png",
                                               prefix + "3.png", prefix + "4.png", prefix + "5.png"}.join('@');
    QTest::newRow("two frames") << prefix + "0.png@" + prefix + "1.png";
    // Just the separator, so splitting at '@' leaves no part that names a picture.
    QTest::newRow("empty parts") << "@";
    QTest::newRow("missing frames") << ":/a.png@:/b.png@:/c.png";
}

void TestLoadingWid::framesOfAnyLengthAnimate()
{
    QFETCH(QString, frames);
    QWidget screen;
    screen.resize(200, 100);
    screen.show();
    auto *busy = new LoadingWid(frames, &screen);
    busy->resize(80, 60);
    busy->start();
    QVERIFY(busy->isVisible());
    // Eight ticks outnumber the six frames of the longest row, so stepping on without wrapping
    // would leave the list.
    for (int i = 0; i < 8; ++i) {
        QMetaObject::invokeMethod(busy, "timeout_slots");
        QVERIFY(!busy->grab().isNull());
    }
}

void TestLoadingWid::fillParentAndRestart()
{
    QWidget screen;
    screen.resize(300, 200);
    screen.show();
    auto *busy = new LoadingWid(":/appsdes/loading.png", &screen);
    QVERIFY(busy->width() > 0);
    busy->start(true);
    QCOMPARE(busy->geometry(), screen.rect());
    busy->stop();
    QVERIFY(!busy->isVisible());
    busy->start(true);   // before the next tick: keeps running
    QMetaObject::invokeMethod(busy, "timeout_slots");
    QVERIFY(busy->isVisible());
    QVERIFY(busy->isRunning());
    // stop() hides at once, but isRunning() is checked after the next tick, where the stop takes
    // effect.
    busy->stop();
    QMetaObject::invokeMethod(busy, "timeout_slots");
    QVERIFY(!busy->isRunning());
}

void TestLoadingWid::keysStayWithTheIndicator()
{
    QWidget screen;
    screen.show();
    auto *busy = new LoadingWid(":/appsdes/loading.png", &screen);
    busy->start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // A new key event starts out accepted; clearing that first makes isAccepted() below prove that
    // the indicator took the key.
    press.ignore();
    QCoreApplication::sendEvent(busy, &press);
    QVERIFY(press.isAccepted());
    QTest::keyRelease(busy, Qt::Key_6);
    QVERIFY(!busy->isVisible());
    // Unlike after stop(), no tick is forced here before running must be over.
    QVERIFY(!busy->isRunning());
}

QTEST_MAIN(TestLoadingWid)
#include "tst_loadingwid.moc"
