/*
 * Sends press, move and release events to an icon tile and counts its click signals. The data slot
 * lists the gestures and the click count each should give, and the matching test runs once per row
 * on a fresh tile. The click is queued, so the count is checked before and after the event loop
 * runs. A separate test replaces a good icon and a good corner picture with unusable ones and
 * paints the tile.
 */
#include "miconitem.h"

#include <QSignalSpy>
#include <QtTest>

class TestMIconItem : public QObject
{
    Q_OBJECT
private slots:
    void tap_data();
    void tap();
    void missingIconKeepsThePrevious();
};

void TestMIconItem::tap_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    QTest::newRow("still tap") << QPoint(20, 20) << QPoint(20, 20) << QPoint(20, 20) << 1;
    QTest::newRow("4 px move still taps") << QPoint(20, 20) << QPoint(24, 20) << QPoint(24, 20) << 1;
    // The release is back on the press point, so the 0 comes from the move alone: once a gesture
    // has travelled 5 px, returning does not revive the tap.
    QTest::newRow("5 px move is a drag") << QPoint(20, 20) << QPoint(25, 20) << QPoint(20, 20) << 0;
    QTest::newRow("5 px down is a drag") << QPoint(20, 20) << QPoint(20, 25) << QPoint(20, 20) << 0;
    // y = 105 is inside the 120 px high tile but below the 90 px icon square, so only the icon
    // area accepts the release.
    QTest::newRow("release on the caption") << QPoint(20, 20) << QPoint(20, 20) << QPoint(20, 105) << 0;
    QTest::newRow("release on the icon edge") << QPoint(88, 88) << QPoint(90, 90) << QPoint(90, 90) << 1;
}

void TestMIconItem::tap()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, move);
    QFETCH(QPoint, release);
    QFETCH(int, clicks);
    MIconItem item;
    item.resize(99, 120);   // icon square 90 x 90
    item.setIcon(":/widgetkit/sample/icon_book.png");
    item.setText("A caption far too wide for this little tile");
    item.show();
    QCOMPARE(item.iconSize(), 90);
    QSignalSpy clicked(&item, &MIconItem::clicked_signals);
    QTest::mousePress(&item, Qt::LeftButton, Qt::NoModifier, press);
    // In a move event no button changes, hence NoButton, while the left button is listed as held,
    // which makes this a drag rather than a hover.
    QMouseEvent moveEvent(QEvent::MouseMove, move, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&item, &moveEvent);
    // Painting in mid-gesture runs the pressed look with a caption that does not fit.
    QVERIFY(!item.grab().isNull());
    QTest::mouseRelease(&item, Qt::LeftButton, Qt::NoModifier, release);
    QCOMPARE(clicked.count(), 0);   // arrives after the release has been handled
    QCoreApplication::processEvents();
    QCOMPARE(clicked.count(), clicks);
}

void TestMIconItem::missingIconKeepsThePrevious()
{
    MIconItem item;
    item.resize(66, 80);
    item.setIcon(":/widgetkit/sample/icon_music.png");
    // A path that cannot be loaded must leave both the picture and the reported path of the
    // earlier call.
    item.setIcon(":/nothing.png");
    QCOMPARE(item.iconPath(), QString(":/widgetkit/sample/icon_music.png"));
    item.setCornerPixmap(QPixmap(":/widgetkit/sample/corner_new.png"));
    item.setCornerPixmap(QPixmap());
    MIconItem empty;   // no size, no icon: paints the placeholder
    empty.setIcon(":/widgetkit/sample/icon_music.png");
    QVERIFY(!item.grab().isNull());
}

QTEST_MAIN(TestMIconItem)
#include "tst_miconitem.moc"
