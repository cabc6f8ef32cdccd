// The pull-to-refresh header: the state follows its position, the arrow turns in steps of 35
// degrees, and loading shows the spinner even without its pictures.

#include "myloadgtop.h"

#include <QImage>
#include <QtTest>

class TestMyLoadgTop : public QObject
{
    Q_OBJECT
private slots:
    void stateFollowsThePosition();
    void arrowTurnsInSteps();
    void loadingToPullShowsTheArrowUnturned();
    void paintsInEveryStateAndSize();
};

void TestMyLoadgTop::stateFollowsThePosition()
{
    QWidget list;
    MyLoadgTop header(&list);
    header.resize(300, 100);
    header.move(0, -100);
    list.show();
    header.setState(MyLoadgTop::Pull);
    QCOMPARE(header.statusText(), QString("Drop-down can refresh..."));
    header.move(0, -21);
    QCOMPARE(header.state(), int(MyLoadgTop::Pull));
    header.move(0, -20);   // four fifths of the header pulled down
    QCOMPARE(header.state(), int(MyLoadgTop::Release));
    QCOMPARE(header.statusText(), QString("Loose to refresh..."));
    header.move(0, -60);
    QCOMPARE(header.state(), int(MyLoadgTop::Pull));
    header.setState(MyLoadgTop::Loading);
    header.move(0, -100);
    QCOMPARE(header.state(), int(MyLoadgTop::Loading));
    QVERIFY(header.timeText().startsWith("Last updated:"));
}

void TestMyLoadgTop::arrowTurnsInSteps()
{
    MyLoadgTop header;
    header.setState(MyLoadgTop::Release);
    QVERIFY(header.isAnimating());
    QList<int> angles;
    for (int i = 0; i < 20 && header.isAnimating(); ++i) {
        header.animationStep();
        angles.append(header.angle());
    }
    QCOMPARE(angles, QList<int>({36, 71, 106, 141, 176, 180}));
    QVERIFY(!header.isTimerRunning());
    // Pulling back turns it back down.
    header.setState(MyLoadgTop::Pull);
    angles.clear();
    for (int i = 0; i < 20 && header.isAnimating(); ++i) {
        header.animationStep();
        angles.append(header.angle());
    }
    QCOMPARE(angles, QList<int>({144, 109, 74, 39, 4, 0}));
    // Loading counts the spinner frames round.
    header.setState(MyLoadgTop::Loading);
    for (int i = 0; i < 7; ++i)
        header.animationStep();
    QCOMPARE(header.angle(), 1);
}

void TestMyLoadgTop::loadingToPullShowsTheArrowUnturned()
{
    MyLoadgTop header;
    header.setState(MyLoadgTop::Loading);
    header.setState(MyLoadgTop::Pull);
    QCOMPARE(header.angle(), 0);
    QVERIFY(!header.isAnimating());
}

void TestMyLoadgTop::paintsInEveryStateAndSize()
{
    for (const QSize &size : {QSize(0, 0), QSize(1, 1), QSize(300, 80)}) {
        MyLoadgTop header;
        header.resize(size);
        for (int state : {0, 1, 2}) {
            header.setState(state);
            QImage image(QSize(qMax(1, size.width()), qMax(1, size.height())), QImage::Format_ARGB32);
            header.render(&image);
        }
    }
}

QTEST_MAIN(TestMyLoadgTop)
#include "tst_myloadgtop.moc"
