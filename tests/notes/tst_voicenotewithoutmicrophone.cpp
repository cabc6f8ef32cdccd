#include "audiorecorder.h"
#include "languageswitch.h"
#include "mnoteslistwid.h"
#include "mnotesthread.h"
#include "notespanelfixture.h"
#include "silentaudio.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The notes panel of one item on a computer without a microphone: the recorder cannot open
// its input, and the pupil is told so at once instead of watching a recording that keeps
// nothing.
class TestVoiceNoteWithoutMicrophone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void microphonePressTellsAtOnce_data();
    void microphonePressTellsAtOnce();

private:
    void press(const char *name);

    NotesPanelFixture m_fixture;
    MNotesListWid *m_panel = nullptr;
};

void TestVoiceNoteWithoutMicrophone::initTestCase()
{
    useNoAudioInput();
    MNotesThread::setPauseFactor(0);
    // The recorder itself finds no input here.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    AudioRecorder probe;
    probe.setDefSaveDir(folder.path());
    QVERIFY2(!probe.start(0), "an input opened: this test needs a computer without one");
}

void TestVoiceNoteWithoutMicrophone::init()
{
    QVERIFY(m_fixture.open());
    m_panel = m_fixture.panel;
}

void TestVoiceNoteWithoutMicrophone::cleanup()
{
    m_panel = nullptr;
    QVERIFY(m_fixture.close());
}

void TestVoiceNoteWithoutMicrophone::press(const char *name)
{
    auto *b = m_panel->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    b->click();
}

void TestVoiceNoteWithoutMicrophone::microphonePressTellsAtOnce_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("notice");
    QTest::newRow("English") << false << "The microphone could not be opened.";
    QTest::newRow("Chinese") << true << QStringLiteral("无法打开麦克风。");
}

// The microphone is pressed, from the list and from a text being typed: the pupil reads at once
// that the microphone could not be opened, the list stays (no turning picture, no clock, no
// Done), nothing is recorded or stored, and the next press tells it again.
void TestVoiceNoteWithoutMicrophone::microphonePressTellsAtOnce()
{
    QFETCH(bool, chinese);
    QFETCH(QString, notice);
    LanguageSwitch language;
    QVERIFY(language.load());
    if (chinese)
        language.chinese();
    for (int attempt = 0; attempt < 2; ++attempt) {
        press("MicrophoneButton");
        QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
        QCOMPARE(m_panel->noticeText(), notice);
        QVERIFY(!m_panel->recorder());
        QVERIFY(m_panel->findChild<QPushButton *>("MRightButton")->isHidden());
        QVERIFY(!m_panel->findChild<QPushButton *>("MicrophoneButton")->isHidden());
        QCoreApplication::processEvents();
        QVERIFY(m_panel->recordingTimeText().isEmpty());
        press("KeyboardButton");   // the notice goes with the next step
        QVERIFY(m_panel->noticeText().isEmpty());
    }
    QList<MyNotesObj> stored;
    m_panel->manager()->getAppNotesList(stored, "200", QString());
    QVERIFY(stored.isEmpty());
    QCOMPARE(QDir(m_fixture.dir->filePath("myNotes")).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestVoiceNoteWithoutMicrophone)
#include "tst_voicenotewithoutmicrophone.moc"
