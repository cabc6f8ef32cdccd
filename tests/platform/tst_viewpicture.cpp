#include "keyinput.h"
#include "mplatformplugin.h"
#include "testworkdir.h"

#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {
// A page that follows the house rule for keys: it leaves on the release of Escape pressed on
// it, and ignores a release whose press went elsewhere.
class Page : public QWidget
{
public:
    int presses = 0;
    int leaves = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++presses;
        if (!event->isAutoRepeat())
            m_pressed = event->key();
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (event->isAutoRepeat())
            return;
        const bool pressedHere = m_pressed == event->key();
        m_pressed = 0;
        if (pressedHere && event->key() == Qt::Key_Escape)
            ++leaves;
    }

private:
    int m_pressed = 0;
};
} // namespace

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

    void oneLayerPerEscape_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::newRow("Escape") << 0;
        QTest::newRow("held Escape") << 3;
    }

    // Over a page, one Escape closes the viewer alone: the viewer takes the press and goes,
    // the press never reaches the page, and what follows of that key (a held key's repeats,
    // its release) comes to the page, which ignores a release it had no press for. The next
    // Escape is the page's.
    void oneLayerPerEscape()
    {
        QFETCH(int, repeats);
        TestWorkDir dir;
        const QString path = dir.filePath("answer.png");
        QImage image(QSize(64, 48), QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(path));
        Page page;
        page.resize(640, 480);
        page.show();

        MPlatformPlugin *platform = MPlatformPlugin::getInstance();
        bool closedByPress = false;
        QTimer::singleShot(0, [&] {
            QDialog *viewer = platform->pictureViewer();
            if (!viewer)
                return;
            KeyInput::send(viewer, QEvent::KeyPress, Qt::Key_Escape);
            closedByPress = !platform->pictureViewer() || !platform->pictureViewer()->isVisible();
            if (!closedByPress)
                viewer->reject();
        });
        platform->viewPicture(path, &page);   // returns once closed
        QVERIFY(closedByPress);
        QCOMPARE(page.presses, 0);
        // The rest of the stroke reaches the page, where the keyboard is once the viewer has gone.
        for (int i = 0; i < repeats; ++i) {
            KeyInput::send(&page, QEvent::KeyRelease, Qt::Key_Escape, QString(), true);
            KeyInput::send(&page, QEvent::KeyPress, Qt::Key_Escape, QString(), true);
        }
        KeyInput::send(&page, QEvent::KeyRelease, Qt::Key_Escape);
        QCOMPARE(page.leaves, 0);
        KeyInput::click(&page, Qt::Key_Escape);
        QCOMPARE(page.leaves, 1);
    }
};

QTEST_MAIN(TestViewPicture)
#include "tst_viewpicture.moc"
