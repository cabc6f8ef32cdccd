/*
 * Drives the full-screen picture views with synthetic mouse and key events and checks what they
 * show, save and signal. Pictures are written to a work folder as plain images and handed to the
 * views as entries of path, x and y joined by @. The usual path is to open a view on an 800 x 600
 * page, run its time lines to their end instead of waiting for them, then act and compare. A
 * closed view is deleted later, so tests that look for this hold it in a QPointer and deliver the
 * deferred deletions by hand.
 */
#include "mychildimg.h"
#include "myimganimation.h"
#include "mypictureview.h"
#include "testworkdir.h"
#include "toastcatcher.h"
#include "touchinput.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTimeLine>
#include <QtTest>

// The full-screen picture views: counter, pager limits, closing gestures, opening without a
// picture, and saving a picture.
class TestMyPictureView : public QObject
{
    Q_OBJECT

private:
    TestWorkDir *m_dir = nullptr;
    // Each entry is path@x@y, the last two being the picture's place on the page. The index in
    // this list is the one the pager tests expect.
    QStringList m_entries;

    // The fixed 300 x 200 size matters: flightLineEndsInTheMiddle() expects an end point that
    // follows from it. A second call with the same name overwrites the earlier file.
    QString picture(const QString &name, const QColor &colour)
    {
        QImage image(QSize(300, 200), QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir->filePath(name);
        image.save(path);
        return path;
    }

    // An opened view of three pictures on an 800 x 600 page, its flight already over.
    PictureView *openView(QWidget *page, int index)
    {
        auto *view = new PictureView(page);
        view->setPictures(m_entries, index);
        view->show();
        TouchInput::finishTimeLines(view);
        return view;
    }

    // A drag of (0, 0) is a plain tap, which is how the bottom bar test uses it. The press lands
    // in the middle of the 800 x 600 page, so 340 pixels either way stay inside it.
    void drag(QWidget *view, int dx, int dy = 0)
    {
        const QPoint from(400, 300);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        TouchInput::move(view, from + QPoint(dx, dy));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, dy));
    }

private slots:
    void initTestCase()
    {
        m_dir = new TestWorkDir;
        m_entries = QStringList{picture("a.png", Qt::red) + "@10@20",
                                picture("b.png", Qt::green) + "@400@20",
                                picture("c.png", Qt::blue) + "@10@300"};
    }

    void cleanupTestCase() { delete m_dir; }

    void counterAndPager_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("index");
        QTest::newRow("opens on 1/3") << 0 << 0 << 0;
        // A hundred pixels is too short to turn the page, while 340 in the rows below is enough. A
        // negative dx goes forward.
        QTest::newRow("short drag rebounds") << 1 << -100 << 1;
        QTest::newRow("forward turn") << 0 << -340 << 1;
        QTest::newRow("backward turn") << 2 << 340 << 1;
        QTest::newRow("first cannot go back") << 0 << 340 << 0;
        QTest::newRow("last cannot go forward") << 2 << -340 << 2;
    }

    void counterAndPager()
    {
        QFETCH(int, start);
        QFETCH(int, dx);
        QFETCH(int, index);
        QWidget page;
        page.resize(800, 600);
        PictureView *view = openView(&page, start);
        QCOMPARE(view->counterText(), QStringLiteral("%1/3").arg(start + 1));
        if (dx != 0)
            drag(view, dx);
        // Settling one time line may start another, so passes are repeated until one finds nothing
        // left to finish. Checking earlier could catch a pane still between two places.
        while (TouchInput::finishTimeLines(view) > 0) {
        }
        QCOMPARE(view->currentIndex(), index);
        QCOMPARE(view->counterText(), QStringLiteral("%1/3").arg(index + 1));
        QCOMPARE(view->currentPane()->x(), 0);
        QCOMPARE(view->currentPane()->path(), m_entries.at(index).section('@', 0, 0));
    }

    void tapTogglesTheBottomBar()
    {
        QWidget page;
        page.resize(800, 600);
        page.show();
        PictureView *view = openView(&page, 0);
        QVERIFY(view->bottomBar()->isHidden());
        drag(view, 0);
        QVERIFY(!view->bottomBar()->isHidden());
        drag(view, 0);
        QVERIFY(view->bottomBar()->isHidden());
    }

    void downwardDragCloses()
    {
        QWidget page;
        page.resize(800, 600);
        QPointer<PictureView> view = openView(&page, 1);
        QSignalSpy quit(view.data(), &MyPictureView::quit_signals);
        // Twenty pixels down with two sideways is already a closing gesture; the small sideways
        // part must not make it a page turn.
        drag(view, 2, 20);
        QVERIFY(view->overlay()->isClosing());
        // The flight goes back to the picture's place on the page.
        QCOMPARE(view->overlay()->startPosition(), QPoint(400, 20));
        TouchInput::finishTimeLines(view);
        QCOMPARE(quit.count(), 1);
        // No event loop runs here to carry out a deleteLater(), so the deferred deletions are
        // delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view.isNull());
    }

    void withoutAPictureOpensAndClosesAtOnce()
    {
        QWidget page;
        page.resize(800, 600);
        QPointer<PictureView> view = new PictureView(&page);
        QSignalSpy quit(view.data(), &MyPictureView::quit_signals);
        view->setPictures({m_dir->filePath("missing.png") + "@0@0"}, 0);
        // The time lines are not driven by hand here: the pane has to appear by itself within two
        // seconds although the file does not exist.
        QTRY_VERIFY_WITH_TIMEOUT(!view->currentPane()->isHidden(), 2000);
        view->closeWithAnimation();
        // wait() counts only signals that arrive while it runs, so quit must come from the event
        // loop and not from inside closeWithAnimation().
        QVERIFY(quit.wait(2000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view.isNull());
    }

    void readerTwinClosesOnEscape()
    {
        QWidget page;
        page.resize(800, 600);
        QPointer<MyPictureView> view = new MyPictureView(&page);
        QSignalSpy quit(view.data(), &MyPictureView::quit_signals);
        view->setPictures(m_entries, 0);
        TouchInput::finishTimeLines(view);
        // Only the release of the key is sent, so closing has to react to that event and not to
        // the press.
        QTest::keyRelease(view, Qt::Key_Escape);
        QVERIFY(view->overlay()->isClosing());
        TouchInput::finishTimeLines(view);
        QCOMPARE(quit.count(), 1);
    }

    void savingNeverOverwrites()
    {
        MyPictureView::setSaveFolder(m_dir->filePath("saved/Tarvel-School"));
        QWidget page;
        page.resize(800, 600);
        PictureView *view = openView(&page, 0);
        QCOMPARE(view->savePicture(), m_dir->filePath("saved/Tarvel-School"));
        // Both calls answer with the folder, not the file name, and the second has to choose a new
        // name for the same picture.
        QCOMPARE(view->savePicture(), m_dir->filePath("saved/Tarvel-School"));
        const QStringList saved = QDir(m_dir->filePath("saved/Tarvel-School")).entryList(QDir::Files);
        // QDir lists by name, and the hyphen sorts before the dot, so the second copy a-1.png
        // comes first.
        QCOMPARE(saved, (QStringList{"a-1.png", "a.png"}));
        MyPictureView::setSaveFolder(QString());
    }

    void theDownloadButtonTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("readerTwin");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("folder");   // relative to the test folder
        QTest::addColumn<QString>("told");
        const QString failed = QStringLiteral("The picture could not be saved.");
        for (bool reader : {true, false}) {
            const QByteArray twin = reader ? "reader, " : "article viewer, ";
            QTest::newRow(twin + "saved") << reader << "a.png" << QString::fromUtf8("保存/图片")
                                          << "The picture has been saved to" + m_dir->filePath(QString::fromUtf8("保存/图片"));
            QTest::newRow(twin + "picture not arrived yet") << reader << "missing.png" << "saved" << failed;
            // A file stands where the folder should be made.
            QTest::newRow(twin + "folder cannot be made") << reader << "a.png" << "a.png/inside" << failed;
        }
    }

    // The pupil is told what became of a tapped save: where the picture went, or that it
    // could not be saved.
    void theDownloadButtonTellsTheOutcome()
    {
        QFETCH(bool, readerTwin);
        QFETCH(QString, picture);
        QFETCH(QString, folder);
        QFETCH(QString, told);
        MyPictureView::setSaveFolder(m_dir->filePath(folder));
        QWidget page;
        page.resize(800, 600);
        page.show();
        MyPictureView *view = readerTwin ? new MyPictureView(&page) : new PictureView(&page);
        view->setPictures({m_dir->filePath(picture) + "@10@20"}, 0);
        view->show();
        TouchInput::finishTimeLines(view);
        ToastCatcher toasts;
        view->downloadButton()->click();
        // The folder setting is static, so it is reset before the comparisons: a failing one
        // returns at once and would leave this folder set for the next row.
        MyPictureView::setSaveFolder(QString());
        QCOMPARE(toasts.texts.size(), 1);
        // A long text is broken into lines to fit the screen.
        QCOMPARE(toasts.texts.first().remove(QLatin1Char('\n')), told);
    }

    void placeIsTheLastTwoFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QPoint>("start");
        QTest::newRow("plain") << "plain.png" << "@30@40" << QPoint(30, 40);
        QTest::newRow("at in the name") << "cat@2x.png" << "@30@40" << QPoint(30, 40);
        QTest::newRow("two ats, Chinese") << "图@a@b.png" << "@-5@600" << QPoint(-5, 600);
        // Without a place the whole entry is the path and the flight starts at (0, 0).
        QTest::newRow("no place") << "bare.png" << "" << QPoint(0, 0);
    }

    // The tapped picture is the one shown full screen, and it flies from where it was tapped.
    void placeIsTheLastTwoFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QPoint, start);
        const QString path = picture(name, Qt::yellow);
        QWidget page;
        page.resize(800, 600);
        auto *view = new PictureView(&page);
        view->setPictures(QStringList{path + place}, 0);
        QCOMPARE(view->currentPane()->path(), path);
        QCOMPARE(view->overlay()->startPosition(), start);
    }

    void flightLineEndsInTheMiddle()
    {
        QWidget page;
        page.resize(800, 600);
        MyImgAnimation overlay(&page);
        overlay.setPicture(m_entries.at(0).section('@', 0, 0), QPoint(0, 0));
        // The 300 x 200 picture is centred on the 800 x 600 page: (800 - 300) / 2 = 250 and (600 -
        // 200) / 2 = 200.
        QCOMPARE(overlay.endPosition(), QPoint(250, 200));
        overlay.animation_slots(0); // the first frame at (0, 0) paints nothing
        QCOMPARE(overlay.position(), QPoint(0, 0));
        // A value of 300 lies above 255, the top of a QColor alpha, and has to end as fully
        // transparent.
        overlay.backgroundColor_slots(300);
        QCOMPARE(overlay.backgroundColor().alpha(), 0);
    }
};

QTEST_MAIN(TestMyPictureView)
#include "tst_mypictureview.moc"
