/*
 * Checks a label that cuts long text to a fixed box, ending it in "...", and can switch to the
 * whole text and back. The fold size has to be known before setText(), either from setFoldSize()
 * or from the first resize, because setText() decides there whether to fold. foldState() reads 0
 * when folded, 1 when unfolded and 2 when the text is shown whole without folding.
 * changedFold_signals carries false for the unfolded state and true for the folded one and for
 * text that fits.
 */
#include "mfoldlabel.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {
// 57 characters twelve times, 684 in all, too long for the boxes used with it here.
const QString kLong = QString("Pupils read the story together and answer the questions. ").repeated(12);
}

class TestMFoldLabel : public QObject
{
    Q_OBJECT
private slots:
    void fittingTextStaysWhole();
    void longTextFoldsAndUnfolds();
    void setTextOnAFoldedLabelUnfolds();
    void foldSizeFromSetterOrFirstResize();
    void foldedTextEndsInsideTheBox_data();
    void foldedTextEndsInsideTheBox();
};

void TestMFoldLabel::fittingTextStaysWhole()
{
    MFoldLabel label;
    label.setFoldSize(QSize(300, 120));
    label.show();
    QSignalSpy changed(&label, &MFoldLabel::changedFold_signals);
    label.setText("Short");
    QCOMPARE(label.foldState(), 2);
    // Text that fits is reported as well, once and with true, so a listener hears of it without
    // asking for the state.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(label.shownText(), QString("Short"));
}

void TestMFoldLabel::longTextFoldsAndUnfolds()
{
    MFoldLabel label;
    label.setFontPixelSize(14);
    label.setTextColor(QColor(40, 40, 40));
    label.setFoldSize(QSize(240, 70));
    label.show();
    QSignalSpy changed(&label, &MFoldLabel::changedFold_signals);
    label.setText(kLong);
    QCOMPARE(label.foldState(), 0);
    QVERIFY(label.shownText().endsWith("..."));
    QVERIFY(label.shownText().size() < kLong.size());
    // Without its three dots the shown text must be an unchanged beginning of the full text.
    QVERIFY(kLong.startsWith(label.shownText().chopped(3)));
    QCOMPARE(label.size(), QSize(240, 70));

    label.switchFold_slots();
    QCOMPARE(label.foldState(), 1);
    QCOMPARE(label.shownText(), kLong);
    QVERIFY(label.height() > 70);
    QCOMPARE(changed.last().at(0).toBool(), false);

    label.switchFold_slots();
    QCOMPARE(label.foldState(), 0);
    QCOMPARE(label.height(), 70);
    QCOMPARE(changed.last().at(0).toBool(), true);
    // One signal for each step: setText(), unfolding, folding again.
    QCOMPARE(changed.count(), 3);
}

void TestMFoldLabel::setTextOnAFoldedLabelUnfolds()
{
    MFoldLabel label;
    label.setFoldSize(QSize(200, 50));
    label.show();
    label.setText(kLong);
    QCOMPARE(label.foldState(), 0);
    // Attached after the first setText(), so just the second one is counted.
    QSignalSpy changed(&label, &MFoldLabel::changedFold_signals);
    label.setText(kLong + "More.");
    QCOMPARE(label.foldState(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
}

void TestMFoldLabel::foldSizeFromSetterOrFirstResize()
{
    MFoldLabel label;
    // A size with a side of 0 or less is refused, so after both calls the label still has no fold
    // size.
    label.setFoldSize(QSize(0, 50));
    label.setFoldSize(QSize(50, -1));
    label.setText(kLong);   // no fold size yet: shown whole
    QCOMPARE(label.foldState(), 2);
    QCOMPARE(label.setMaxLines(3, 100), 0);

    MFoldLabel sized;
    sized.resize(220, 60);
    sized.show();
    // Qt holds back the resize event of a hidden widget until it is shown; by now it has arrived
    // and 220 x 60 has become the fold size.
    QCoreApplication::processEvents();
    QSignalSpy changed(&sized, &MFoldLabel::changedFold_signals);
    sized.setText(kLong);
    QCOMPARE(sized.foldState(), 0);
    QCOMPARE(sized.size(), QSize(220, 60));
    sized.resize(400, 400);   // later resizes change nothing
    QCOMPARE(sized.foldState(), 0);
    QCOMPARE(changed.count(), 1);
}

void TestMFoldLabel::foldedTextEndsInsideTheBox_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inHiddenPage");
    const QString mixed = QString::fromUtf8("这套课程带孩子们一起读故事、认识新字、回答问题。") + kLong;
    // 0 pixels means that setFontPixelSize() is not called.
    QTest::newRow("default font") << 0 << QSize(240, 70) << kLong << false;
    QTest::newRow("14px two lines") << 14 << QSize(240, 60) << kLong << false;
    QTest::newRow("16px wide") << 16 << QSize(520, 90) << mixed << false;
    QTest::newRow("16px narrow") << 16 << QSize(180, 120) << mixed << false;
    QTest::newRow("20px tall") << 20 << QSize(300, 200) << kLong << false;
    // Each '\n' starts a new text block, so the cut falls in a later block than the first.
    QTest::newRow("paragraphs") << 15 << QSize(260, 100) << QString("First line.\nSecond line.\n" + kLong) << false;
    QTest::newRow("filled in a hidden page") << 16 << QSize(520, 90) << mixed << true;
    // 800 thin letters without a space: lines can break only inside the word, and they hold far
    // more letters than usual.
    QTest::newRow("narrow letters") << 14 << QSize(200, 80) << QString("il").repeated(400) << false;
}

// The last line shown, the one ending in "...", lies wholly inside the visible box, and
// the box has no room left for one more line (nothing was cut that would have fitted).
void TestMFoldLabel::foldedTextEndsInsideTheBox()
{
    QFETCH(int, pixels);
    QFETCH(QSize, box);
    QFETCH(QString, text);
    QFETCH(bool, inHiddenPage);
    QWidget page;
    // Declared after the page, so it is destroyed first; otherwise the page would delete a child
    // that lives on the stack.
    MFoldLabel label(inHiddenPage ? &page : nullptr);
    if (pixels > 0)
        label.setFontPixelSize(pixels);
    label.setFoldSize(box);
    if (!inHiddenPage)
        label.show();
    label.setText(text);
    if (inHiddenPage) {
        // The text was set while the page was hidden, so the fold has to be right once showing
        // brings the real layout.
        page.show();
        QCoreApplication::processEvents();
    }
    QCOMPARE(label.foldState(), 0);
    QVERIFY(label.shownText().endsWith("..."));

    auto *view = label.findChild<QTextEdit *>();
    QVERIFY(view);
    const QTextDocument *document = view->document();
    const QTextBlock last = document->lastBlock();
    const QTextLayout *layout = last.layout();
    QVERIFY(layout && layout->lineCount() > 0);
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    // line.y() counts from the top of its block, so the block's own top is added to get a position
    // in the document.
    const qreal bottom = document->documentLayout()->blockBoundingRect(last).top() + line.y() + line.height();
    const int visible = view->viewport()->height();
    QVERIFY2(bottom <= visible, qPrintable(QString("last line ends at %1, box shows %2").arg(bottom).arg(visible)));
    QVERIFY2(bottom + line.height() > visible,
             qPrintable(QString("room for another line: %1 + %2 <= %3").arg(bottom).arg(line.height()).arg(visible)));
    // Document and viewport positions agree only while the view is not scrolled, so the checks
    // above depend on this.
    QCOMPARE(view->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestMFoldLabel)
#include "tst_mfoldlabel.moc"
