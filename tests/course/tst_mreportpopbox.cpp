// The course's report pop-up with a recording report page registered as "coursereport": the
// conditions it is given, its place, taps beside it against taps on it and drags, the page's
// own quit, and the note shown when no report page is built in.

#include "mhomeregistry.h"
#include "mreportpopbox.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {
// The counts live outside the page because the page goes away with its pop-up, and the tests still
// read them after the box has closed.
struct Record {
    QStringList conditions;
    int loads = 0;
    int quits = 0;
};
Record g_record;
} // namespace

// Only this test file knows the class, so its methods are invokable, or are signals and slots, and
// can be reached by name through the meta-object.
class RecordingReport : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void setConditions(const QStringList &conditions) { g_record.conditions = conditions; }
    // Agrees to every request, and counts instead of setting a flag so that a page asked twice
    // would show.
    Q_INVOKABLE bool tryQuit()
    {
        ++g_record.quits;
        return true;
    }
public slots:
    void startLoading() { ++g_record.loads; }
signals:
    void quit_signals();
};

class TestMReportPopBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheReport();
    void taps_data();
    void taps();
    void reportQuitCloses();
    void noteWithoutReport();

private:
    std::unique_ptr<QWidget> window;
    // Turns null when the box is destroyed; that is the closing the tests wait for.
    QPointer<MReportPopBox> box;
};

void TestMReportPopBox::init()
{
    // QtTest runs this before each data row too, so every row of taps() starts from zero counts.
    g_record = Record();
    MHomeRegistry::clear();
    MHomeRegistry::registerPage<RecordingReport>(QStringLiteral("coursereport"), [](QWidget *popup, int, const QString &) {
        return new RecordingReport(popup);
    });
    window = std::make_unique<QWidget>();
    // With a report 800 wide in the middle, (1200 - 800) / 2 leaves 200 px free on each side: x =
    // 50 and x = 1150 lie beside the report, x = 600 on it.
    window->resize(1200, 720);
    window->show();
    box = new MReportPopBox({"@", "@", "@616"}, window.get());
    box->show();
}

void TestMReportPopBox::cleanup()
{
    window.reset();
    MHomeRegistry::clear();
}

void TestMReportPopBox::showsTheReport()
{
    QCOMPARE(box->size(), window->size());
    QVERIFY(qobject_cast<RecordingReport *>(box->report()));
    QCOMPARE(g_record.conditions, (QStringList{"@", "@", "@616"}));
    QTRY_COMPARE(box->report()->width(), 800);
    QCOMPARE(box->report()->height(), 720);
    QTRY_COMPARE(box->report()->x(), 200);
    QTRY_COMPARE(g_record.loads, 1);   // a moment after it shows
}

void TestMReportPopBox::taps_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("closes");
    QTest::newRow("tap left of the report") << QPoint(50, 300) << QPoint(50, 300) << true;
    // Moves 3 px across and 4 px down, a straight distance of 5, and is still a tap, while 5 px
    // along one axis is a drag. The limit therefore applies to each axis by itself.
    QTest::newRow("tap right of the report") << QPoint(1150, 300) << QPoint(1153, 304) << true;
    QTest::newRow("tap on the report") << QPoint(600, 300) << QPoint(600, 300) << false;
    QTest::newRow("drag 5 px up") << QPoint(50, 300) << QPoint(50, 295) << false;
    QTest::newRow("drag 5 px down") << QPoint(50, 300) << QPoint(50, 305) << false;
    QTest::newRow("drag 5 px left") << QPoint(50, 300) << QPoint(45, 300) << false;
    QTest::newRow("drag 5 px right") << QPoint(50, 300) << QPoint(55, 300) << false;
}

void TestMReportPopBox::taps()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, closes);
    QTRY_COMPARE(box->report()->width(), 800);
    // The events go to the box itself even for the point on the report, so the box has to decide
    // by position and not by which child was hit.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, release, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, release);
    if (closes) {
        QTRY_VERIFY(!box);
        QCOMPARE(g_record.quits, 1);   // a waiting report request is ended
    } else {
        // Gives a close that was merely queued the chance to run before the box is checked.
        QCoreApplication::processEvents();
        QVERIFY(box && box->isVisible());
        QCOMPARE(g_record.quits, 0);
    }
}

void TestMReportPopBox::reportQuitCloses()
{
    // Signals are public in Qt, so the test can speak for the page. The page is still asked to
    // quit, exactly once.
    emit static_cast<RecordingReport *>(box->report())->quit_signals();
    QTRY_VERIFY(!box);
    QCOMPARE(g_record.quits, 1);
}

void TestMReportPopBox::noteWithoutReport()
{
    // The box from init() already has its page; only the second box is built with an empty
    // registry.
    MHomeRegistry::clear();
    auto *other = new MReportPopBox({"@", "@", "@7"}, window.get());
    auto *note = qobject_cast<QLabel *>(other->report());
    QVERIFY(note);
    QVERIFY(!note->text().isEmpty());
    QTest::keyRelease(other, Qt::Key_Escape);
    QPointer<MReportPopBox> guard(other);
    QTRY_VERIFY(!guard);
}

QTEST_MAIN(TestMReportPopBox)
#include "tst_mreportpopbox.moc"
