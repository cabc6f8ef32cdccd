#include "mfoldlabel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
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
};

void TestMFoldLabel::fittingTextStaysWhole()
{
    MFoldLabel label;
    label.setFoldSize(QSize(300, 120));
    label.show();
    QSignalSpy changed(&label, &MFoldLabel::changedFold_signals);
    label.setText("Short");
    QCOMPARE(label.foldState(), 2);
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
    QCOMPARE(changed.count(), 3);
}

void TestMFoldLabel::setTextOnAFoldedLabelUnfolds()
{
    MFoldLabel label;
    label.setFoldSize(QSize(200, 50));
    label.show();
    label.setText(kLong);
    QCOMPARE(label.foldState(), 0);
    QSignalSpy changed(&label, &MFoldLabel::changedFold_signals);
    label.setText(kLong + "More.");
    QCOMPARE(label.foldState(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
}

void TestMFoldLabel::foldSizeFromSetterOrFirstResize()
{
    MFoldLabel label;
    label.setFoldSize(QSize(0, 50));
    label.setFoldSize(QSize(50, -1));
    label.setText(kLong);   // no fold size yet: shown whole
    QCOMPARE(label.foldState(), 2);
    QCOMPARE(label.setMaxLines(3, 100), 0);

    MFoldLabel sized;
    sized.resize(220, 60);
    sized.show();
    QCoreApplication::processEvents();
    QSignalSpy changed(&sized, &MFoldLabel::changedFold_signals);
    sized.setText(kLong);
    QCOMPARE(sized.foldState(), 0);
    QCOMPARE(sized.size(), QSize(220, 60));
    sized.resize(400, 400);   // later resizes change nothing
    QCOMPARE(sized.foldState(), 0);
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestMFoldLabel)
#include "tst_mfoldlabel.moc"
