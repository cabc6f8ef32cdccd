// The tables kept until the application quits (pictures, drawn times, shaped text) with an
// application object that outlives them, as a test program with a static application has: they
// are emptied when the application quits, and a table that has gone before the application is
// never touched again. The program's own end is part of the test: a table emptied after it went
// ends the program with a failure.

#include "keptpicture.h"
#include "mtimerclock.h"
#include "shapedtext.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {
// Set once a probe table has gone: plain values, readable to the very end of the program.
bool g_probeGone = false;
int g_probeClears = 0;

// A table that notices being emptied after it went.
struct ProbeTable {
    int entries = 0;
    ~ProbeTable() { g_probeGone = true; }
    void clear()
    {
        if (g_probeGone) {
            std::fputs("FAIL: a kept table was emptied after it had gone\n", stderr);
            std::_Exit(3);
        }
        entries = 0;
        ++g_probeClears;
    }
};

struct ProbeTag;
} // namespace

class TestKeptUntilQuit : public QObject
{
    Q_OBJECT
private slots:
    void tablesAreEmptiedWhenTheApplicationQuits();
};

void TestKeptUntilQuit::tablesAreEmptiedWhenTheApplicationQuits()
{
    ProbeTable &probe = tableKeptUntilQuit<ProbeTag, ProbeTable>();
    probe.entries = 3;
    QVERIFY((&tableKeptUntilQuit<ProbeTag, ProbeTable>() == &probe));

    // The real tables get something to keep: a drawn time, shaped runs, a picture.
    MTimerClock clock(1);
    clock.resize(200, 50);
    clock.start(125);
    QImage image(300, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ShapedText::draw(painter, QPointF(5, 40), QStringLiteral("第 1 题：12 + 1 = ?"));
    }
    QVERIFY(ShapedText::keptCharacters() > 0);
    QVERIFY(!keptPicture(QStringLiteral(":/onlineTest/qs/aralmClock.png")).isNull());

    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    QCOMPARE(g_probeClears, 1);
    QCOMPARE(probe.entries, 0);
    QCOMPARE(ShapedText::keptCharacters(), 0);
    // Filled again after the quit (a window painting on its way out): emptied as the
    // application goes, unless the table has gone first, as it does here.
    probe.entries = 1;
}

int main(int argc, char **argv)
{
    // Made before the tables, so it goes after them.
    static QApplication app(argc, argv);
    TestKeptUntilQuit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptuntilquit.moc"
