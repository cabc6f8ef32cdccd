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
}

QTEST_MAIN(TestKeptPicture)
#include "tst_keptpicture.moc"
