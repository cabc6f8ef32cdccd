/*
 * Sends synthesized mouse events to a star rating widget and checks the score, which grows by 10
 * for each half star. Pixel positions are derived from starArea(), and the stars are placed by
 * painting, so the tests show and grab the editor before reading it. The table lists taps as
 * fractions of a star width, and tapsScore() turns them into pixels. The other tests cover a
 * read-only editor, the distance a drag needs and picture paths that do not exist.
 */
#include "mstareditor.h"

#include <QtTest>

class TestMStarEditor : public QObject
{
    Q_OBJECT
private slots:
    void tapsScore_data();
    void tapsScore();
    void readOnlyIgnoresTaps();
    void dragNeedsTwoPixels();
    void missingPicturesPaintOnlyTheCaption();
};

void TestMStarEditor::tapsScore_data()
{
    // Taps given as a fraction of a star width from the start of the stars.
    QTest::addColumn<QList<double>>("taps");
    QTest::addColumn<int>("score");
    QTest::newRow("nothing") << QList<double>{} << 0;
    QTest::newRow("left half of the first star") << QList<double>{0.2} << 10;
    QTest::newRow("right half of the first star") << QList<double>{0.7} << 20;
    QTest::newRow("right half of the fifth star") << QList<double>{4.8} << 100;
    QTest::newRow("right edge") << QList<double>{5.0} << 100;
    // Both taps hit the same editor in order: 2.2 falls in the left half of the third star and
    // gives 50, then -0.5 falls before the area and sets 0.
    QTest::newRow("left of the stars clears") << QList<double>{2.2, -0.5} << 0;
    QTest::newRow("right of the stars keeps") << QList<double>{2.2, 6.0} << 50;
}

void TestMStarEditor::tapsScore()
{
    QFETCH(QList<double>, taps);
    QFETCH(int, score);
    MStarEditor editor("Click to score:", true);
    editor.show();
    QVERIFY(!editor.grab().isNull());   // the first paint places the stars
    const QRect area = editor.starArea();
    QVERIFY(area.width() > 0);
    const double star = area.width() / 5.0;
    for (double t : taps) {
        // A tap at 5.0 becomes left() + width(), one pixel beyond QRect::right(), and still has to
        // count as the fifth star.
        const int x = area.left() + int(t * star);
        QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(x, editor.height() / 2));
        QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, QPoint(x, editor.height() / 2));
    }
    QCOMPARE(editor.score(), score);
}

void TestMStarEditor::readOnlyIgnoresTaps()
{
    MStarEditor editor("Score:", false);
    editor.show();
    editor.grab();
    QTest::mouseClick(&editor, Qt::LeftButton, Qt::NoModifier, editor.starArea().center());
    QCOMPARE(editor.score(), 0);
}

void TestMStarEditor::dragNeedsTwoPixels()
{
    MStarEditor editor("Score:", true);
    editor.show();
    editor.grab();
    const QRect area = editor.starArea();
    const int halfStar = area.width() / 10;
    const QPoint start(area.left() + 1, area.center().y());
    QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(editor.score(), 10);
    auto moveTo = [&editor](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &move);
    };
    // A press at the very end of a half star: one pixel on is the next half.
    const QPoint edge(area.left() + halfStar - 1, start.y());
    // Pressing again without a release moves the drag's reference point to the last pixel of the
    // first half star.
    QTest::mousePress(&editor, Qt::LeftButton, Qt::NoModifier, edge);
    moveTo(edge + QPoint(1, 0));
    QCOMPARE(editor.score(), 10);
    moveTo(edge + QPoint(2, 0));
    QCOMPARE(editor.score(), 20);
    // Three quarters of the width is 7.5 half stars, so this lands in the eighth half: 80.
    moveTo(QPoint(area.left() + int(area.width() * 0.75) + 1, start.y()));
    QCOMPARE(editor.score(), 80);
}

void TestMStarEditor::missingPicturesPaintOnlyTheCaption()
{
    MStarEditor editor("Score:", true);
    editor.setStarPixmaps(":/none.png", ":/none2.png");   // keeps the current pictures
    editor.show();
    QVERIFY(!editor.grab().isNull());
    QVERIFY(!editor.starArea().isNull());
}

QTEST_MAIN(TestMStarEditor)
#include "tst_mstareditor.moc"
