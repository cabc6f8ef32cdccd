/*
 * Drives the parent-password prompt through its own widgets and checks the code that closeSignal
 * carries: 0 for a match, 1 for a mismatch, 2 for a cancel. Each test first creates a TestWorkDir,
 * then, where a password matters, stores its digest, and only then builds the prompt. The field
 * and buttons are reached through findChild, so their types and object names are part of what the
 * tests rely on. A spy counts the signals, which shows that a code is reported once and not
 * repeated while the prompt closes.
 */
#include "mloginwidget.h"
#include "mparentsettings.h"
#include "msettingsaccess.h"
#include "testworkdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The parent-password prompt: right, wrong and cancelled, each reported once before it closes.
class TestLoginWidget : public QObject
{
    Q_OBJECT
private slots:
    // QtTest fills the rows from the slot with the _data suffix, then runs the slot of the same
    // name once for each row.
    void okCompares_data();
    void okCompares();
    void cancelling_data();
    void cancelling();
    void fieldTakesTwentyCharacters();
    void languageChangeRestoresTexts();

private:
    static void storePassword(const QString &digest);
};

// A null digest writes nothing, so the key stays absent; an empty but non-null one is stored as an
// empty value. The rows of okCompares_data need both cases kept apart.
void TestLoginWidget::storePassword(const QString &digest)
{
    if (digest.isNull())
        return;
    MSettingsAccess s;
    s.setValue("BabyData", "Password", digest);
}

void TestLoginWidget::okCompares_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    // This digest comes from the class under test, so the rows using it only show that storing and
    // comparing agree. The literal digests further down pin the format itself.
    const QString digest = MParentSettings::passwordDigest("parent1");
    QTest::newRow("right") << digest << "parent1" << 0;
    QTest::newRow("wrong") << digest << "parent2" << 1;
    QTest::newRow("empty entry with a password") << digest << "" << 1;
    // Passes only if the entry is hashed before the compare; a plain compare with the stored text
    // would report 0 here.
    QTest::newRow("typed digest is not the password") << digest << digest << 1;
    QTest::newRow("no password, empty entry") << QString() << "" << 0;
    QTest::newRow("no password, any entry") << QString() << "x" << 1;
    QTest::newRow("empty stored value, empty entry") << QString("") << "" << 0;
    // Chinese passwords: the digest of the UTF-8 bytes; text outside Latin-1 never collapses
    // into "?" (the digest of "????" is e94f0bfab8c987a7437ba4e1697c1cc0).
    QTest::newRow("Chinese password") << "54eefbbaa427ebf0fa0fffc14be0798c" << QString::fromUtf8("你好你好") << 0;
    QTest::newRow("Chinese entry against the digest of ????") << "e94f0bfab8c987a7437ba4e1697c1cc0" << QString::fromUtf8("你好你好") << 1;
    QTest::newRow("question marks against a Chinese password") << "54eefbbaa427ebf0fa0fffc14be0798c" << "????" << 1;
    QTest::newRow("other Chinese entry") << "54eefbbaa427ebf0fa0fffc14be0798c" << QString::fromUtf8("你好你们") << 1;
    // Accented text: the UTF-8 digest, and the Latin-1 one an earlier installation stored.
    QTest::newRow("accented, UTF-8 digest") << "54052d9589531bf7ee943129ccace33e" << QString::fromUtf8("café1") << 0;
    // One text, two digests: é is the single byte E9 in Latin-1 but C3 A9 in UTF-8. Both stored
    // forms have to be accepted.
    QTest::newRow("accented, Latin-1 digest") << "8b74a5d66c7e9721b1f1a6faf3f6f0ab" << QString::fromUtf8("café1") << 0;
    QTest::newRow("accented, wrong") << "8b74a5d66c7e9721b1f1a6faf3f6f0ab" << QString::fromUtf8("cafe1") << 1;
}

void TestLoginWidget::okCompares()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, code);
    TestWorkDir dir;
    storePassword(stored);
    MLoginWidget prompt;
    prompt.show();
    QSignalSpy closed(&prompt, &MLoginWidget::closeSignal);
    // The lookup gives no name and takes the line edit it finds first, so a second one in the
    // prompt would need a name here.
    prompt.findChild<QLineEdit *>()->setText(typed);
    prompt.findChild<QPushButton *>("okbtn")->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), code);
    // The prompt lives on the stack and is read after it reported, so closing may hide it but not
    // delete it.
    QVERIFY(!prompt.isVisible());
}

void TestLoginWidget::cancelling_data()
{
    QTest::addColumn<int>("key");   // 0: the cancel button
    QTest::newRow("cancel button") << 0;
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("close key") << int(Qt::Key_Close);
}

void TestLoginWidget::cancelling()
{
    QFETCH(int, key);
    TestWorkDir dir;
    storePassword(MParentSettings::passwordDigest("parent1"));
    MLoginWidget prompt;
    prompt.show();
    QSignalSpy closed(&prompt, &MLoginWidget::closeSignal);
    // The right password is typed on purpose: a cancel that still compared would report 0 instead
    // of 2.
    prompt.findChild<QLineEdit *>()->setText("parent1");
    if (key == 0)
        prompt.findChild<QPushButton *>("cancelbtn")->click();
    else {
        // The release goes straight to the prompt, with no press before it, so the prompt has to
        // act on key release.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&prompt, &release);
    }
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), 2);
    QVERIFY(!prompt.isVisible());
}

void TestLoginWidget::fieldTakesTwentyCharacters()
{
    TestWorkDir dir;
    MLoginWidget prompt;
    auto *field = prompt.findChild<QLineEdit *>();
    // Types 21 letters, a to u; the field keeps the first 20, so u is dropped.
    QTest::keyClicks(field, "abcdefghijklmnopqrstu");
    QCOMPARE(field->text(), QString("abcdefghijklmnopqrst"));
    QCOMPARE(field->echoMode(), QLineEdit::Password);
}

void TestLoginWidget::languageChangeRestoresTexts()
{
    TestWorkDir dir;
    MLoginWidget prompt;
    auto *caption = prompt.findChild<QLabel *>("loginlabel");
    auto *ok = prompt.findChild<QPushButton *>("okbtn");
    QVERIFY(caption && ok && prompt.findChild<QLabel *>("passwordlabel"));
    // With both texts spoiled, only the handling of LanguageChange can bring the expected words
    // back.
    caption->setText("x");
    ok->setText("y");
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&prompt, &change);
    QCOMPARE(caption->text(), QString("Login"));
    QCOMPARE(ok->text(), QString("OK"));
    QCOMPARE(prompt.findChild<QPushButton *>("cancelbtn")->text(), QString("Cancel"));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output is included at the end, after
// the class.
QTEST_MAIN(TestLoginWidget)
#include "tst_loginwidget.moc"
