#include "keptpicture.h"
#include "testworkdir.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {
void writePicture(const QString &path, const QColor &colour, const QDateTime &changed)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
}
} // namespace

class TestKeptPicture : public QObject
{
    Q_OBJECT
private slots:
    void fileWrittenAnewIsReadAgain_data();
    void fileWrittenAnewIsReadAgain();
    void heightKeepsTheProportions_data();
    void heightKeepsTheProportions();
};

void TestKeptPicture::fileWrittenAnewIsReadAgain_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("as loaded") << QSize();
    QTest::newRow("stretched") << QSize(16, 16);
}

// A picture on disk replaced at the same place (a new theme, a new portrait) shows the new
// picture; one that was missing is found once it is there.
void TestKeptPicture::fileWrittenAnewIsReadAgain()
{
    QFETCH(QSize, size);
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("头像.png"));
    QVERIFY(keptPicture(path, size).isNull());
    const QDateTime first = QDateTime::currentDateTime().addSecs(-60);
    writePicture(path, Qt::red, first);
    QImage shown = keptPicture(path, size).toImage();
    QCOMPARE(shown.size(), size.isValid() ? size : QSize(8, 6));
    QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::red));
    writePicture(path, Qt::blue, first.addSecs(5));
    shown = keptPicture(path, size).toImage();
    QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::blue));
    // Scaled to a height: the file written anew is read again too.
    QCOMPARE(keptPictureOfHeight(path, 12).toImage().pixelColor(3, 3), QColor(Qt::blue));
    writePicture(path, Qt::green, first.addSecs(10));
    QCOMPARE(keptPictureOfHeight(path, 12).toImage().pixelColor(3, 3), QColor(Qt::green));
}

void TestKeptPicture::heightKeepsTheProportions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("height");
    QTest::newRow("built-in, smaller") << ":/qt-project.org/styles/commonstyle/images/up-128.png" << 50;
    QTest::newRow("built-in, larger") << ":/qt-project.org/styles/commonstyle/images/up-128.png" << 301;
    QTest::newRow("missing") << ":/no/such/picture.png" << 20;
}

// The same picture as scaling the file to the height at once.
void TestKeptPicture::heightKeepsTheProportions()
{
    QFETCH(QString, file);
    QFETCH(int, height);
    const QPixmap expected = QPixmap(file).scaledToHeight(height, Qt::SmoothTransformation);
    QCOMPARE(expected.isNull(), file.contains(QLatin1String("no/such")));
    for (int i = 0; i < 2; ++i) {   // made, then found again
        const QPixmap kept = keptPictureOfHeight(file, height);
        QCOMPARE(kept.isNull(), expected.isNull());
        QCOMPARE(kept.toImage(), expected.toImage());
    }
}

QTEST_MAIN(TestKeptPicture)
#include "tst_keptpicture.moc"
