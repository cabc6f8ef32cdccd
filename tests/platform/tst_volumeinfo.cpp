/*
 * Checks that the serial number made from a machine id file reads as an unsigned number, stays the
 * same for one file, differs between two ids, does not show the id's digits, and is empty when the
 * file is blank or does not exist.
 */
#include "mvolumeinfo.h"
#include "testworkdir.h"

#include <QTest>

class tst_VolumeInfo : public QObject
{
    Q_OBJECT
private slots:
    void serialFromMachineId();
};

void tst_VolumeInfo::serialFromMachineId()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("a", "0123456789abcdef0123456789abcdef\n"));
    QVERIFY(dir.writeFile("b", "fedcba9876543210fedcba9876543210\n"));
    QVERIFY(dir.writeFile("empty", "\n"));
    const QString a = MVolumeInfo::volumeSerialNumber(dir.filePath("a"));
    bool ok = false;
    a.toUInt(&ok);
    QVERIFY(ok);
    QVERIFY(!a.contains("0123456789abcdef"));
    QCOMPARE(MVolumeInfo::volumeSerialNumber(dir.filePath("a")), a);
    QVERIFY(MVolumeInfo::volumeSerialNumber(dir.filePath("b")) != a);
    QVERIFY(MVolumeInfo::volumeSerialNumber(dir.filePath("empty")).isEmpty());
    QVERIFY(MVolumeInfo::volumeSerialNumber(dir.filePath("missing")).isEmpty());
}

QTEST_MAIN(tst_VolumeInfo)
#include "tst_volumeinfo.moc"
