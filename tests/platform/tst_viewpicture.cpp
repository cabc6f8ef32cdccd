#include "mplatformplugin.h"
#include "testworkdir.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// The platform's picture viewer: modal, full screen, closed by Escape or a tap.
class TestViewPicture : public QObject
{
    Q_OBJECT

private slots:
    void closes_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("pictureExists");
        QTest::newRow("escape") << 0 << true;
        QTest::newRow("tap") << 1 << true;
        QTest::newRow("missing file, escape") << 0 << false;
    }

    void closes()
    {
        QFETCH(int, how);
        QFETCH(bool, pictureExists);
        TestWorkDir dir;
        const QString path = dir.filePath("answer.png");
        if (pictureExists) {
            QImage image(QSize(64, 48), QImage::Format_RGB32);
            image.fill(Qt::green);
            QVERIFY(image.save(path));
        }
        MPlatformPlugin *platform = MPlatformPlugin::getInstance();
        bool sawViewer = false;
        bool fullScreen = false;
        QTimer::singleShot(0, [&] {
            QDialog *viewer = platform->pictureViewer();
            sawViewer = viewer && viewer->isModal() && viewer->isVisible();
            fullScreen = viewer && viewer->size().width() > 100;
            if (!viewer)
                return;
            if (how == 0)
                QTest::keyClick(viewer, Qt::Key_Escape);
            else
                QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        });
        platform->viewPicture(path); // returns once closed
        QVERIFY(sawViewer);
        QVERIFY(fullScreen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!platform->pictureViewer());
    }
};

QTEST_MAIN(TestViewPicture)
#include "tst_viewpicture.moc"
