/*
 * Checks the global reader values, the seeded random generator and the language split. The window
 * tests call contApplyWindow and read the g_cont values straight after it. These globals live for
 * the whole process and Qt Test runs the slots in declaration order, so startValues has to stay
 * first: after another test it would find a window already applied.
 */
#include "contglobals.h"
#include "mserviceconfig.h"
#include "testworkdir.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

class TestContGlobals : public QObject
{
    Q_OBJECT
private slots:
    void startValues();
    void windowSetsTheReaderValues_data();
    void windowSetsTheReaderValues();
    void openIdComesFromTheInstallation();
    void seededDrawsRepeat();
    void languagePart_data();
    void languagePart();
};

void TestContGlobals::startValues()
{
    QCOMPARE(g_contViewWidth, -1);
    QCOMPARE(g_contViewHeight, -1);
    QCOMPARE(g_contDesignWidth, 800);
    QCOMPARE(g_contDesignHeight, 480);
    QVERIFY(g_contUserId.isEmpty());
    QVERIFY(g_contOpenId.isEmpty());
    QVERIFY(g_contModuleId.isEmpty());
    QCOMPARE(int(g_contImageMode), 1);
    QCOMPARE(g_contLanguage, QStringLiteral("zh_CN"));
    QCOMPARE(contScaleFactor(), 1.0); // no reader window yet
}

void TestContGlobals::windowSetsTheReaderValues_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("design") << QSize(800, 480) << 20;
    // The expected sizes agree with height * 20 / 480, fraction dropped, up to 25: 500 gives 20.8
    // and so 20, 300 gives 12.5 and so 12, while 900 would give 37 and stays at 25.
    QTest::newRow("900 high: capped") << QSize(1500, 900) << 25;
    QTest::newRow("500 high") << QSize(900, 500) << 20;
    QTest::newRow("600 high") << QSize(1000, 600) << 25;
    QTest::newRow("300 high") << QSize(500, 300) << 12;
}

void TestContGlobals::windowSetsTheReaderValues()
{
    QFETCH(QSize, window);
    QFETCH(int, fontSize);
    TestWorkDir dir;
    // Differs from the expected 53, so the comparison below shows that contApplyWindow overwrites
    // it.
    g_contModuleId = "197";
    contApplyWindow(window, 3);
    QCOMPARE(g_contFontSize, fontSize);
    QCOMPARE(g_contViewWidth, window.width());
    QCOMPARE(g_contViewHeight, window.height());
    QCOMPARE(g_contLayoutType, 3);
    QCOMPARE(g_contUserId, QStringLiteral("255"));
    QCOMPARE(g_contModuleId, QStringLiteral("53"));
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(g_contOpenId).hasMatch());
    // The scale follows the width alone: 900 x 500 gives 900 / 800 = 1.125.
    QCOMPARE(contScaleFactor(), window.width() / 800.0);
}

void TestContGlobals::openIdComesFromTheInstallation()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("services.ini", "[installation]\nreaderOpenId=0123456789abcdef0123456789abcdef\n"));
    qunsetenv("TARVEL_SERVICES");
    MServiceConfig::reload();
    contApplyWindow(QSize(800, 480), 0);
    QCOMPARE(g_contOpenId, QStringLiteral("0123456789abcdef0123456789abcdef"));
    QVERIFY(QFile::remove(dir.filePath("services.ini")));
    // The id must be gone once the file is removed and the configuration is read again. The window
    // is applied once more because the check is on what that call leaves in g_contOpenId.
    MServiceConfig::reload();
    contApplyWindow(QSize(800, 480), 0);
    QVERIFY(g_contOpenId != QStringLiteral("0123456789abcdef0123456789abcdef"));
}

void TestContGlobals::seededDrawsRepeat()
{
    contSeedRandom(11);
    const quint32 a = contRandom().generate();
    const quint32 b = contRandom().generate();
    contSeedRandom(11);
    QCOMPARE(contRandom().generate(), a);
    // The second draw is compared too, so the sequence has to restart and not just its first
    // number.
    QCOMPARE(contRandom().generate(), b);
}

void TestContGlobals::languagePart_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("part");
    QTest::newRow("language and country") << "zh_CN" << "zh";
    QTest::newRow("no country") << "en" << "en";
    QTest::newRow("two underscores") << "pt_BR_x" << "pt";
    QTest::newRow("empty") << "" << "";
}

// The language part of a code: before the first "_", the whole code without one.
void TestContGlobals::languagePart()
{
    QFETCH(QString, code);
    QFETCH(QString, part);
    QCOMPARE(contLanguagePart(code), part);
}

QTEST_MAIN(TestContGlobals)
#include "tst_contglobals.moc"
