/*
 * Checks that the pictures for frames 0 to 5 load and that the loading label starts and stops,
 * without running the event loop in between.
 */
#include "mloadinglabel.h"

#include <QPixmap>
#include <QTest>

class tst_LoadingLabel : public QObject
{
    Q_OBJECT
private slots:
    void framesExist();
    void startAndStop();
};

void tst_LoadingLabel::framesExist()
{
    for (int frame = 0; frame < 6; ++frame) {
        const QPixmap pixmap(TarvelTools::MLoadingLabel::framePath(frame));
        QVERIFY2(!pixmap.isNull(), qPrintable(TarvelTools::MLoadingLabel::framePath(frame)));
    }
}

void tst_LoadingLabel::startAndStop()
{
    TarvelTools::MLoadingLabel label;
    QVERIFY(!label.isLoading());
    QVERIFY(!label.pixmap(Qt::ReturnByValue).isNull());
    // Leaves frame 0 first, so that the later check shows startLoading() going back to it.
    label.changePix(3);
    QCOMPARE(label.currentFrame(), 3);
    label.startLoading();
    QVERIFY(label.isLoading());
    QCOMPARE(label.currentFrame(), 0);
    label.stopLoading();
    QVERIFY(!label.isLoading());
}

QTEST_MAIN(tst_LoadingLabel)
#include "tst_loadinglabel.moc"
