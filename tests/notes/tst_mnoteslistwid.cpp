/*
 * Drives one notes panel through the buttons, rows and editor a pupil would use, and checks the
 * outcome three ways: what the panel shows, what the database holds and which recording files lie
 * on disk. Each test gets a freshly opened fixture and a fixed clock, then usually puts notes in,
 * presses buttons by object name and compares. Saves and clicks take effect during the call, while
 * reloads after a save, recorder results and the placing of long lists come later through the
 * event loop, so those are awaited with QTRY checks. Notes belong to item 200, the item the panel
 * is expected to show.
 */
#include "audiorecorder.h"
#include "languageswitch.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mnotesfatory.h"
#include "mnoteslistwid.h"
#include "mnotesthread.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mylistview_ver.h"
#include "notespanelfixture.h"
#include "silentaudio.h"
#include "testworkdir.h"
#include "tpanotesitem.h"

#include <QDir>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// The notes panel of one item against a service that knows nothing (every request fails):
// editor modes, text saves, the recorder's life, row clicks while busy, the time texts, and
// reloads after a sync that must not sweep away what the pupil is doing.
class TestMNotesListWid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each data row, not just each test function, so a row
    // cannot lean on notes or modes left by the row before it.
    void init();
    void cleanup();

    // A slot ending in _data is not run as a test of its own: Qt Test calls it to fill the table
    // for the slot of the same name without the ending. Renaming one means renaming both.
    void editModes_data();
    void editModes();
    void textSaves_data();
    void textSaves();
    void markupStaysText();
    void recordingCancelAndClicks();
    void voiceTitleAskedOnceWritten();
    void recordingWithoutAFile();
    void storeRefuses_data();
    void storeRefuses();
    void tapOnANoteKeepsTheTypedText_data();
    void tapOnANoteKeepsTheTypedText();
    void deleteModeChecks();
    void formatDuration_data();
    void formatDuration();
    void dateText_data();
    void dateText();
    void syncFinishReloads_data();
    void syncFinishReloads();
    void reloadWaitsForTheEditor();
    void languageChangeRewritesTheBar_data();
    void languageChangeRewritesTheBar();
    void languageChangeRewritesTheRows();
    void typingGoesToTheEditor_data();
    void typingGoesToTheEditor();
    void longListPaintsShownRowsOnce();
    void longListRows_data();
    void longListRows();

private:
    void press(const char *name);
    void seedMany(int count);
    bool allPlaced() const;
    MyNotesObj seed(const QString &type, const QString &content, const QString &title = QString());
    QList<MyNotesObj> stored();
    QStringList wavFiles() const;
    void refuseWrites(bool refuse);

    // The time the panel takes for now. Tests assign to it to move the clock, and the panel sees
    // the new value at its next reading.
    QDateTime m_now;
    NotesPanelFixture m_fixture;
    // Borrowed from the fixture, like m_panel, and set anew by init. Neither may be deleted here.
    TestWorkDir *m_dir = nullptr;
    MNotesListWid *m_panel = nullptr;
};

void TestMNotesListWid::initTestCase()
{
    // These settings are static or global and are made once, before the first panel exists. The
    // test functions rely on them without setting them again.
    useSilentAudioInput();
    MNotesThread::setPauseFactor(0);
    // The lambda captures this and reads m_now when called, so a test only has to change the
    // member; the clock need not be set again.
    MNotesListWid::setClock([this] { return m_now; });
}

void TestMNotesListWid::init()
{
    // The clock is set before the fixture opens, so a panel that reads the time while it is built
    // gets this day and not the real one. The rows of dateText count from this date.
    m_now = QDateTime(QDate(2026, 5, 20), QTime(10, 0));
    QVERIFY(m_fixture.open());
    m_dir = m_fixture.dir.get();
    m_panel = m_fixture.panel;
}

void TestMNotesListWid::cleanup()
{
    // The pointer is dropped before the fixture closes, so nothing in this class holds on to a
    // panel that is being taken down.
    m_panel = nullptr;
    QVERIFY(m_fixture.close());
}

void TestMNotesListWid::press(const char *name)
{
    // Buttons are found by object name, so renaming one in the panel breaks the tests that press
    // it. A missing button fails with its name as the message, and the return leaves only this
    // helper, not the calling test.
    auto *b = m_panel->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    // click() runs directly connected slots before it returns, so callers can check the mode on
    // the next line. It works on a hidden button but does nothing on a disabled one.
    b->click();
}

MyNotesObj TestMNotesListWid::seed(const QString &type, const QString &content, const QString &title)
{
    MyNotesObj n;
    n.parentId = "200";
    n.appId = "0";
    n.userId = "1001";
    n.type = type;
    n.content = content;
    n.title = title;
    n.length = "0";
    // The time is fixed and does not follow m_now: moving the clock changes how a seeded note's
    // day reads, not the day it is given.
    n.addDT = n.modifiedDT = "2026-05-01 09:00:00";
    n.hostType = "app";
    // A type 0 note gets a play address so that textSaves can check that a note built from it
    // carries the address along.
    if (type == "0")
        n.playUrl = "http://127.0.0.1:9/v.mp4";
    m_panel->manager()->addNote(n);
    // The list is read again at once, so callers can use notes() and rows() right after seeding.
    // Each call reloads, which is why long lists use seedMany instead.
    m_panel->startLoadingChilds_slots();
    return n;
}

// Stores count text notes of the item at once, without reading the list.
void TestMNotesListWid::seedMany(int count)
{
    // The rows go straight into the store inside one transaction, so the database commits once and
    // not for each note. The panel shows nothing of them until the caller runs
    // startLoadingChilds_slots.
    QSqlDatabase db = m_panel->manager()->store().database();
    db.transaction();
    for (int i = 0; i < count; ++i) {
        MyNotesObj n;
        n.parentId = "200";
        n.appId = "0";
        n.userId = "1001";
        n.type = "1";
        n.content = QStringLiteral("笔记 %1").arg(i);
        n.length = "0";
        // Times rise by one second per note, giving each a time of its own: note 0 has 09:00:00,
        // note 59 has 09:00:59 and note 149 has 09:02:29.
        n.addDT = n.modifiedDT = QDateTime(QDate(2026, 5, 1), QTime(9, 0)).addSecs(i).toString(kNotesTimeFormat);
        n.hostType = "app";
        m_panel->manager()->store().insertNote(n);
    }
    db.commit();
}

// Every note has its row shown.
bool TestMNotesListWid::allPlaced() const
{
    // Only the last note's row is looked at, which relies on rows being placed from the top down.
    // An empty list counts as not placed, so a wait cannot end before notes were read. The size
    // test must come before at(n - 1), because rows lag behind notes. Spare rows do no harm: with
    // 30 notes and 150 rows, row 29 decides.
    const int n = m_panel->notes().size();
    return n > 0 && m_panel->rows().size() >= n && !m_panel->rows().at(n - 1)->isHidden();
}

QList<MyNotesObj> TestMNotesListWid::stored()
{
    // Reads from the database through the manager and not from the panel's notes(), so a test sees
    // what was really saved even when the panel has not reloaded yet.
    QList<MyNotesObj> list;
    m_panel->manager()->getAppNotesList(list, "200", QString());
    return list;
}

QStringList TestMNotesListWid::wavFiles() const
{
    // Names with .part and .tmp count as well, so an unfinished recording left behind shows up
    // just like a finished one. Subfolders are not searched.
    return QDir(m_dir->filePath("myNotes")).entryList({"*.wav", "*.part", "*.tmp"}, QDir::Files);
}

void TestMNotesListWid::editModes_data()
{
    // The bool columns say whether a part is shown. Left and right texts are compared only where
    // leftRight is true, and an empty cancelText means that the button's text is not checked in
    // that mode.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("editArea");
    QTest::addColumn<bool>("fontTool");
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<bool>("leftRight");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("rightText");
    QTest::addColumn<QString>("cancelText");
    QTest::newRow("list") << int(MNotesListWid::ListMode) << false << false << true << false << "" << "" << "";
    QTest::newRow("text") << int(MNotesListWid::TextMode) << true << true << true << false << "" << "" << "Cancel";
    QTest::newRow("record") << int(MNotesListWid::RecordMode) << false << false << false << true << "Cancel" << "Done" << "";
    QTest::newRow("voice title") << int(MNotesListWid::VoiceTitleMode) << true << false << false << false << "" << ""
                                 << "Delete";
    QTest::newRow("delete") << int(MNotesListWid::DeleteMode) << false << false << false << true << "Cancel" << "Delete"
                            << "";
}

void TestMNotesListWid::editModes()
{
    QFETCH(int, mode);
    QFETCH(bool, leftRight);
    m_panel->setEditMode(mode);
    QCOMPARE(m_panel->editMode(), mode);
    // isHidden() tells whether the widget itself was hidden, so the check holds even when the
    // panel is not on screen. isVisible() would be false for all children of a window that is not
    // shown.
    QTEST(!m_panel->findChild<QWidget *>("MEditArea")->isHidden(), "editArea");
    QTEST(!m_panel->findChild<QWidget *>("MFontButton")->isHidden(), "fontTool");
    QTEST(!m_panel->findChild<QWidget *>("MicrophoneButton")->isHidden(), "microphone");
    auto *left = m_panel->findChild<QPushButton *>("MLeftButton");
    auto *right = m_panel->findChild<QPushButton *>("MRightButton");
    QCOMPARE(!left->isHidden(), leftRight);
    QCOMPARE(!right->isHidden(), leftRight);
    if (leftRight) {
        QTEST(left->text(), "leftText");
        QTEST(right->text(), "rightText");
    }
    QFETCH(QString, cancelText);
    if (!cancelText.isEmpty())
        QCOMPARE(m_panel->findChild<QPushButton *>("MCancelButton")->text(), cancelText);
    // The voice title begins with a suggested name, while a text note begins with nothing typed
    // and so with Save disabled.
    if (mode == MNotesListWid::VoiceTitleMode)
        QCOMPARE(m_panel->editor()->toPlainText(), QStringLiteral("New Voice Notes"));
    if (mode == MNotesListWid::TextMode)
        QVERIFY(!m_panel->findChild<QPushButton *>("MSaveButton")->isEnabled());
}

void TestMNotesListWid::textSaves_data()
{
    QTest::addColumn<QString>("seedType");   // empty: a new note from the keyboard button
    QTest::addColumn<QString>("seedContent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("contents");   // the stored notes afterwards
    QTest::addColumn<QString>("length");         // of the note holding the typed text
    QTest::addColumn<int>("modeAfter");
    const int list = MNotesListWid::ListMode;
    QTest::newRow("five characters") << "" << "" << "12345" << QStringList{"12345"} << "5" << list;
    // The length counts characters, not bytes: these five characters take 15 bytes in UTF-8 but
    // must be stored as 5.
    QTest::newRow("Chinese counts characters") << "" << "" << "床前明月光" << QStringList{"床前明月光"} << "5" << list;
    // Blank text in a new note is not saved and leaves the panel in TextMode, unlike the row below
    // where emptying an existing note deletes it and goes back to the list.
    QTest::newRow("spaces only store nothing") << "" << "" << "  \n " << QStringList{} << "" << int(MNotesListWid::TextMode);
    QTest::newRow("edited") << "1" << "old" << "new text" << QStringList{"new text"} << "8" << list;
    QTest::newRow("emptied is deleted") << "1" << "old" << "" << QStringList{} << "" << list;
    // A video note is not overwritten by text typed on it. A second note is added, and the first
    // stays with its empty content, hence the two entries.
    QTest::newRow("text on a video note adds one") << "0" << "" << "看完了" << QStringList{"看完了", ""} << "3" << list;
}

void TestMNotesListWid::textSaves()
{
    QFETCH(QString, seedType);
    QFETCH(QString, seedContent);
    QFETCH(QString, typed);
    QFETCH(QStringList, contents);
    QFETCH(QString, length);
    if (seedType.isEmpty()) {
        press("KeyboardButton");
    } else {
        seed(seedType, seedContent, "第1课");
        QCOMPARE(m_panel->notes().size(), 1);
        m_panel->rows().at(0)->clicked_slots();
        QCOMPARE(m_panel->editor()->toPlainText(), seedContent);
    }
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::TextMode));
    // The clock moves on to 10:01:00 before Save, so the times checked below match only if the
    // panel asked the clock while saving and not when the editor was opened.
    m_now = m_now.addSecs(60);
    m_panel->editor()->setPlainText(typed);
    press("MSaveButton");
    QTEST(m_panel->editMode(), "modeAfter");
    // The editor is cleared in all these cases, even where blank text stored nothing and the mode
    // did not change.
    QVERIFY(m_panel->editor()->toPlainText().isEmpty());

    QStringList got;
    for (const MyNotesObj &n : stored())
        got << n.content;
    // Both lists are sorted because the order in which the store returns its notes is not under
    // test here.
    got.sort();
    contents.sort();
    QCOMPARE(got, contents);
    for (const MyNotesObj &n : stored()) {
        // Only the note with the typed text has its fields checked. The video note keeps its empty
        // content and is passed over, and where nothing was stored the loop has nothing to check.
        if (n.content != typed)
            continue;
        QCOMPARE(n.length, length);
        QCOMPARE(n.modifiedDT, m_now.toString(kNotesTimeFormat));
        if (seedType == "0") {   // built from the video note's fields
            QCOMPARE(n.type, QStringLiteral("0"));
            QCOMPARE(n.title, QStringLiteral("第1课"));
            QCOMPARE(n.playUrl, QStringLiteral("http://127.0.0.1:9/v.mp4"));
            QCOMPARE(n.addDT, m_now.toString(kNotesTimeFormat));
        }
    }
    if (!contents.isEmpty())
        QTRY_COMPARE(m_panel->notes().size(), contents.size());
}

void TestMNotesListWid::markupStaysText()
{
    // The text holds tags, an ampersand and a line break. Loading it into the editor as HTML would
    // swallow the tags, and the comparison below would fail.
    const QString markup = "<b>粗体</b> & <i>x</i>\n第二行";
    seed("1", markup);
    m_panel->rows().at(0)->clicked_slots();
    QCOMPARE(m_panel->editor()->toPlainText(), markup);
    QVERIFY(!m_panel->findChild<QPushButton *>("MSaveButton")->isEnabled());   // nothing changed
    // One added character makes the text differ from the stored note, which is what turns Save on.
    m_panel->editor()->setPlainText(markup + "!");
    QVERIFY(m_panel->findChild<QPushButton *>("MSaveButton")->isEnabled());
}

void TestMNotesListWid::recordingCancelAndClicks()
{
    seed("1", "a text note");
    press("MicrophoneButton");
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::RecordMode));
    // A QPointer turns null by itself when its object is deleted, so the test can watch the
    // recorder's end without owning it.
    QPointer<AudioRecorder> first = m_panel->recorder();
    QVERIFY(first);
    m_panel->rows().at(0)->clicked_slots();   // ignored while recording
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::RecordMode));
    QTRY_VERIFY(!m_panel->recordingTimeText().isEmpty());

    press("MLeftButton");   // Cancel
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    // The panel lets go of its recorder at once, but the object itself is deleted later, so its
    // end is awaited. The files are checked only after that, when the recorder can no longer
    // write.
    QVERIFY(!m_panel->recorder());
    QTRY_VERIFY(!first);
    QCOMPARE(wavFiles(), QStringList());

    press("MicrophoneButton");   // starts again from nothing
    // The time text of the cancelled recording must be gone as soon as the new one starts, before
    // the new recorder has reported any time.
    QVERIFY(m_panel->recordingTimeText().isEmpty());
    QVERIFY(m_panel->recorder());
    QVERIFY(m_panel->recorder() != first);
    press("MLeftButton");
    QTRY_COMPARE(wavFiles(), QStringList());
    // Only the seeded text note is in the store: neither cancelled recording left a note.
    QCOMPARE(stored().size(), 1);
}

// Done: the recorder writes its file first; the title is asked only then, and the note keeps
// that file. A recording abandoned while its file is written (the pupil goes to another item)
// leaves no file behind.
void TestMNotesListWid::voiceTitleAskedOnceWritten()
{
    press("MicrophoneButton");
    QPointer<AudioRecorder> recorder = m_panel->recorder();
    QVERIFY(recorder);
    // Where no audio input can be opened there is no recording to finish, so the test is skipped
    // and not failed.
    if (!recorder->isRecording())
        QSKIP("no audio input opens here");
    press("MRightButton");   // Done: the file is reported after this returns
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::RecordMode));
    // The right button is hidden while the file is being written, so the pupil cannot press it a
    // second time.
    QVERIFY(m_panel->findChild<QPushButton *>("MRightButton")->isHidden());
    QTRY_COMPARE(m_panel->editMode(), int(MNotesListWid::VoiceTitleMode));
    QCOMPARE(m_panel->editor()->toPlainText(), QStringLiteral("New Voice Notes"));
    m_panel->editor()->setPlainText("我的录音");
    press("MSaveButton");
    QCOMPARE(stored().size(), 1);
    const MyNotesObj n = stored().first();
    QCOMPARE(n.type, QStringLiteral("3"));
    QCOMPARE(n.content, QStringLiteral("我的录音"));
    // The stored path must lead to a real file inside the myNotes folder of the test's own
    // directory.
    QVERIFY(QFileInfo(n.path).isFile());
    QVERIFY(QFileInfo(n.path).absolutePath().startsWith(QDir(m_dir->filePath("myNotes")).absolutePath()));
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QTRY_VERIFY(!recorder);

    press("MicrophoneButton");
    recorder = m_panel->recorder();
    press("MRightButton");
    // clearList comes while the second recording is still waiting to be reported. The late report
    // must neither open the title editor nor leave a file.
    m_panel->clearList();   // another item is shown before the file is reported
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QTRY_VERIFY(!recorder);
    // The one file left belongs to the first, saved recording. Waiting for the recorder's end
    // first makes sure that the abandoned file had its chance to appear and be removed.
    QCOMPARE(wavFiles().size(), 1);
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QCOMPARE(stored().size(), 1);
}

// The recorder reports a recording whose file is not there: no title is asked, the pupil reads
// that the recording could not be saved, and nothing is stored.
void TestMNotesListWid::recordingWithoutAFile()
{
    press("MicrophoneButton");
    QPointer<AudioRecorder> recorder = m_panel->recorder();
    QVERIFY(recorder);
    if (!recorder->isRecording())
        QSKIP("no audio input opens here");
    // A time text shows that recording is under way before it is ended.
    QTRY_VERIFY(!m_panel->recordingTimeText().isEmpty());
    press("MRightButton");
    // The file is gone before the recorder reports it (a full or vanished folder).
    for (const QString &name : wavFiles())
        QVERIFY(QFile::remove(QDir(m_dir->filePath("myNotes")).filePath(name)));
    // The recorder's end marks the point where its report has been dealt with, so the notice and
    // the mode can be read after it.
    QTRY_VERIFY(!recorder);
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QCOMPARE(m_panel->noticeText(), QStringLiteral("The recording could not be saved."));
    QVERIFY(m_panel->findChild<QWidget *>("MEditArea")->isHidden());
    QVERIFY(stored().isEmpty());
    // Pending events are run once more to catch a title editor that would open late.
    QCoreApplication::processEvents();
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
}

// Makes the store refuse every change of a note, as a locked, read-only or full database does.
void TestMNotesListWid::refuseWrites(bool refuse)
{
    // The trigger sits on myNotesTask, so a save fails when it adds its task row. ABORT undoes
    // only that INSERT: anything the save wrote earlier has to be taken back by the store, which
    // storeRefuses checks by comparing the notes. Calls must alternate between true and false,
    // since creating the trigger twice or dropping a missing one is an SQL error.
    QSqlQuery q(m_panel->manager()->store().database());
    QVERIFY(q.exec(refuse ? "CREATE TRIGGER refuse_tasks BEFORE INSERT ON myNotesTask "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
                          : "DROP TRIGGER refuse_tasks"));
}

void TestMNotesListWid::storeRefuses_data()
{
    QTest::addColumn<QString>("seedContent");   // "": a new note from the keyboard button
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("afterwards");   // the stored texts once Save went through
    QTest::newRow("new note") << "" << "第一次记下的话" << QStringList{"第一次记下的话"};
    QTest::newRow("changed note") << "旧的笔记" << "改过的笔记" << QStringList{"改过的笔记"};
    QTest::newRow("emptied note") << "旧的笔记" << "" << QStringList{};
    // The word voice is a marker and not a note's content: it tells the test to make a recording
    // and save its title.
    QTest::newRow("voice title") << "voice" << "春游的录音" << QStringList{"春游的录音"};
}

// The store refuses a save: the pupil's text stays in the editor, the editor stays open with a
// word that it was not saved, nothing changes in the store; Save once the store takes it
// again stores it and the word goes.
void TestMNotesListWid::storeRefuses()
{
    QFETCH(QString, seedContent);
    QFETCH(QString, typed);
    QFETCH(QStringList, afterwards);
    const bool voice = seedContent == "voice";
    // The mode the panel must still be in after the refused save; it differs only for a voice
    // title.
    int mode = MNotesListWid::TextMode;
    if (voice) {
        press("MicrophoneButton");
        if (!m_panel->recorder()->isRecording())
            QSKIP("no audio input opens here");
        press("MRightButton");
        QTRY_COMPARE(m_panel->editMode(), int(MNotesListWid::VoiceTitleMode));
        mode = MNotesListWid::VoiceTitleMode;
    } else if (seedContent.isEmpty()) {
        press("KeyboardButton");
    } else {
        seed("1", seedContent);
        m_panel->rows().at(0)->clicked_slots();
    }
    m_panel->editor()->setPlainText(typed);
    // The texts are noted before writes are refused. For a new note and for a voice title the list
    // is empty, because nothing has been stored yet.
    QStringList before;
    for (const MyNotesObj &n : stored())
        before << n.content;

    refuseWrites(true);
    press("MSaveButton");
    QCOMPARE(m_panel->editMode(), mode);
    QCOMPARE(m_panel->editor()->toPlainText(), typed);
    QCOMPARE(m_panel->noticeText(), QStringLiteral("Not saved. Please try again."));
    QVERIFY(m_panel->findChild<QPushButton *>("MSaveButton")->isEnabled());
    QCoreApplication::processEvents();   // no reload sweeps the editor away
    QCOMPARE(m_panel->editor()->toPlainText(), typed);
    QStringList now;
    for (const MyNotesObj &n : stored())
        now << n.content;
    QCOMPARE(now, before);
    if (voice)
        QCOMPARE(wavFiles().size(), 1);   // the recording is kept for the next try

    // Nothing is typed again before the second Save, so it can succeed only with the text, and for
    // a voice title the recording, that the panel kept.
    refuseWrites(false);
    press("MSaveButton");
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QVERIFY(m_panel->noticeText().isEmpty());
    now.clear();
    for (const MyNotesObj &n : stored())
        now << n.content;
    // No sorting is needed: these cases leave one note at most.
    QCOMPARE(now, afterwards);
}

void TestMNotesListWid::tapOnANoteKeepsTheTypedText_data()
{
    QTest::addColumn<bool>("newNote");
    QTest::newRow("a changed note") << false;
    QTest::newRow("a new note") << true;
}

// The pupil types and taps a note of the list without pressing Save: the tap stores the text
// and the list is read again; the next tap opens the note tapped.
void TestMNotesListWid::tapOnANoteKeepsTheTypedText()
{
    QFETCH(bool, newNote);
    seed("1", QStringLiteral("第一条"));
    m_now = m_now.addSecs(-3600);
    seed("1", QStringLiteral("第二条"));
    QCOMPARE(m_panel->notes().size(), 2);
    if (newNote)
        press("KeyboardButton");
    else
        m_panel->rows().at(0)->clicked_slots();
    // The editor now holds unsaved text, either in the opened first note or in a new one.
    m_panel->editor()->setPlainText(QStringLiteral("刚写的字"));
    m_panel->rows().at(1)->clicked_slots();
    // The first tap only saves and closes the editor; it does not open the row that was tapped.
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QStringList texts;
    for (const MyNotesObj &n : stored())
        texts << n.content;
    texts.sort();
    // In the changed case the first note's text is replaced, leaving two notes. In the new case it
    // stays beside the new one, making three.
    QStringList expected{QStringLiteral("刚写的字"), QStringLiteral("第二条")};
    if (newNote)
        expected << QStringLiteral("第一条");
    expected.sort();
    QCOMPARE(texts, expected);
    QTRY_COMPARE(m_panel->notes().size(), expected.size());
    m_panel->rows().at(1)->clicked_slots();
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::TextMode));
    // After the reload another note may stand in row 1, so the editor is compared with what
    // notes() holds there now and not with a fixed text.
    QCOMPARE(m_panel->editor()->toPlainText(), m_panel->notes().at(1).content);
}

void TestMNotesListWid::deleteModeChecks()
{
    seed("1", "one");
    seed("1", "two");
    seed("1", "three");
    QCOMPARE(m_panel->notes().size(), 3);
    press("MDeleteButton");
    // Delete mode reaches the rows already placed; longListRows checks those placed later.
    for (TpaNotesItem *row : m_panel->rows())
        QVERIFY(row->isCheckMode());
    press("MRightButton");   // nothing ticked: nothing goes
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    QTRY_COMPARE(m_panel->notes().size(), 3);
    for (TpaNotesItem *row : m_panel->rows())
        QVERIFY(!row->isCheckMode());

    press("MDeleteButton");
    // Row 0 is ticked, row 2 is ticked and unticked, and row 1 is ticked, so rows 0 and 1 go and
    // row 2 stays.
    m_panel->rows().at(0)->clicked_slots();
    m_panel->rows().at(2)->clicked_slots();
    m_panel->rows().at(2)->clicked_slots();   // ticked and unticked
    m_panel->rows().at(1)->clicked_slots();
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::DeleteMode));   // clicks only tick
    // The text of row 2 is copied before deleting, because the reload renumbers the rows and the
    // remaining note becomes the first.
    const QString kept = m_panel->notes().at(2).content;
    press("MRightButton");
    QTRY_COMPARE(m_panel->notes().size(), 1);
    QCOMPARE(m_panel->notes().first().content, kept);
    QCOMPARE(stored().size(), 1);
}

void TestMNotesListWid::formatDuration_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("text");
    // Lengths are milliseconds in text form: 3725000 is 3725 seconds, that is 1 hour, 2 minutes
    // and 5 seconds. Lengths under an hour have no hour part.
    QTest::newRow("an hour and more") << "3725000" << "01:02:05";
    QTest::newRow("under a minute") << "59000" << "00:59";
    QTest::newRow("zero") << "0" << "00:00";
    QTest::newRow("not a number") << "abc" << "00:00";
    // 86400000 is exactly 24 hours, the first length with no text. The next row lies above
    // 2147483647, the largest 32-bit int, and must give an empty text too and not a wrapped
    // number.
    QTest::newRow("a day has no text") << "86400000" << "";
    QTest::newRow("past int") << "3000000000" << "";
}

void TestMNotesListWid::formatDuration()
{
    QFETCH(QString, length);
    QTEST(MNotesListWid::formatDuration(length), "text");
}

void TestMNotesListWid::dateText_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("today") << "2026-05-20 08:30:00" << "Today 08:30:00";
    // The calendar day decides, not the hours passed: this time lies 25.5 hours before the test's
    // 10:00 on 20 May and still reads as yesterday. Days after today get the full date.
    QTest::newRow("yesterday") << "2026-05-19 08:30:00" << "Yesterday 08:30:00";
    QTest::newRow("earlier") << "2026-05-18 23:59:59" << "2026-05-18 23:59:59";
    QTest::newRow("tomorrow") << "2026-05-21 08:30:00" << "2026-05-21 08:30:00";
    // Text that cannot be read as a time is handed back as it is.
    QTest::newRow("unreadable") << "gestern" << "gestern";
}

void TestMNotesListWid::dateText()
{
    QFETCH(QString, time);
    QTEST(MNotesListWid::dateText(time), "text");
}

void TestMNotesListWid::syncFinishReloads_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("reloads");
    // With the id 0 the panel reloads even when the changed flag is false. With an item's own id
    // it reloads only if that item is the one shown and the flag is true.
    QTest::newRow("nothing came") << "0" << false << true;
    QTest::newRow("this item changed") << "200" << true << true;
    QTest::newRow("this item unchanged") << "200" << false << false;
    QTest::newRow("another item") << "201" << true << false;
}

void TestMNotesListWid::syncFinishReloads()
{
    QFETCH(QString, appId);
    QFETCH(bool, changed);
    QFETCH(bool, reloads);
    seed("1", "shown");
    MyNotesObj later;
    later.parentId = "200";
    later.appId = "0";
    later.type = "1";
    later.content = "arrived";
    later.addDT = later.modifiedDT = "2026-05-02 09:00:00";
    m_panel->manager()->addNote(later);   // in the table, not yet on show
    // The slot is called by name, so renaming it or changing its arguments fails here at run time
    // and not when compiling. Within one thread the call is direct, so the scheduled reload can be
    // checked on the next line.
    QVERIFY(QMetaObject::invokeMethod(m_panel, "syncFinish_slots", Q_ARG(QString, appId), Q_ARG(bool, changed)));
    QCOMPARE(m_panel->isReloadScheduled(), reloads);
    // The count tells whether the list was really read again: the second note is in the table
    // already but reaches notes() only through a reload.
    if (reloads)
        QTRY_COMPARE(m_panel->notes().size(), 2);
    else
        QCOMPARE(m_panel->notes().size(), 1);
}

void TestMNotesListWid::reloadWaitsForTheEditor()
{
    seed("1", "shown");
    press("KeyboardButton");
    m_panel->editor()->setPlainText("half a sentence");
    QVERIFY(QMetaObject::invokeMethod(m_panel, "syncFinish_slots", Q_ARG(QString, "0"), Q_ARG(bool, true)));
    // With the editor open the reload is put off and not dropped. Running the events below shows
    // that it does not start by itself while the pupil is typing.
    QVERIFY(m_panel->isReloadWaiting());
    QCoreApplication::processEvents();
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::TextMode));
    QCOMPARE(m_panel->editor()->toPlainText(), QStringLiteral("half a sentence"));
    press("MSaveButton");
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::ListMode));
    // Leaving the editor ends the waiting, and the list then shows both the seeded note and the
    // one just saved.
    QVERIFY(!m_panel->isReloadWaiting());
    QTRY_COMPARE(m_panel->notes().size(), 2);
}

void TestMNotesListWid::languageChangeRewritesTheBar_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("prompt");
    // An empty entry means that the text is not compared in that mode.
    QTest::newRow("text") << int(MNotesListWid::TextMode) << "" << "" << "保存" << "取消" << "";
    QTest::newRow("record") << int(MNotesListWid::RecordMode) << "取消" << "完成" << "" << "" << "";
    QTest::newRow("voice title") << int(MNotesListWid::VoiceTitleMode) << "" << "" << "保存" << "删除"
                                 << "请输入语音笔记的标题";
    QTest::newRow("delete") << int(MNotesListWid::DeleteMode) << "取消" << "删除" << "" << "" << "";
}

// The language changes in each mode of the panel with something typed: the words of the bar
// read in the new language and back, and the mode and the typed text stay.
void TestMNotesListWid::languageChangeRewritesTheBar()
{
    QFETCH(int, mode);
    LanguageSwitch language;
    QVERIFY(language.load());
    m_panel->setEditMode(mode);
    // The editor shows for a text note and for a voice title. Only then is something typed that
    // must outlast both changes of language.
    const bool editing = !m_panel->findChild<QWidget *>("MEditArea")->isHidden();
    if (editing)
        m_panel->editor()->setPlainText(QStringLiteral("今天学了《静夜思》"));
    const QStringList names = {"MLeftButton", "MRightButton", "MSaveButton", "MCancelButton"};
    QStringList before;
    // All four buttons are recorded, hidden ones too, because the way back to English is compared
    // for each of them.
    for (const QString &name : names)
        before << m_panel->findChild<QPushButton *>(name)->text();
    const QString shown = m_panel->recordingTimeText();

    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, save);
    QFETCH(QString, cancel);
    const QStringList chinese = {left, right, save, cancel};
    language.chinese();
    for (int i = 0; i < names.size(); ++i) {
        if (!chinese.at(i).isEmpty())
            QCOMPARE(m_panel->findChild<QPushButton *>(names.at(i))->text(), chinese.at(i));
    }
    QFETCH(QString, prompt);
    // recordingTimeText also returns the request for a title in VoiceTitleMode, so the prompt is
    // checked through it.
    if (!prompt.isEmpty())
        QCOMPARE(m_panel->recordingTimeText(), prompt);
    QCOMPARE(m_panel->editMode(), mode);
    if (editing)
        QCOMPARE(m_panel->editor()->toPlainText(), QStringLiteral("今天学了《静夜思》"));

    language.english();
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(m_panel->findChild<QPushButton *>(names.at(i))->text(), before.at(i));
    QCOMPARE(m_panel->recordingTimeText(), shown);
    if (editing)
        QCOMPARE(m_panel->editor()->toPlainText(), QStringLiteral("今天学了《静夜思》"));
}

// The language changes while the rows show with one ticked for deletion: each row's day and
// kind of length read in the new language, its length and content stay, and so does the tick.
void TestMNotesListWid::languageChangeRewritesTheRows()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    m_now = QDateTime(QDate(2026, 5, 1), QTime(18, 0));   // the seeded notes are from today
    seed("0", "视频笔记");
    seed("3", "语音笔记");
    seed("1", "文字笔记");
    QCOMPARE(m_panel->notes().size(), 3);
    // The clock passes midnight without a reload. A row that merely translated the day word it
    // already had would still say today; the expected word for yesterday shows that the day is
    // worked out again from the note's time.
    m_now = QDateTime(QDate(2026, 5, 2), QTime(8, 0));   // and now from yesterday
    press("MDeleteButton");
    m_panel->rows().at(1)->clicked_slots();
    QVERIFY(m_panel->rows().at(1)->isChecked());

    QStringList texts;
    for (TpaNotesItem *row : m_panel->rows())
        texts << row->text();
    QVERIFY(texts.contains(QStringLiteral("语音笔记")));
    // The expected label depends on the note's type, and a text note has none. Each row's type is
    // looked up in notes(), so the order of the rows does not matter.
    const QHash<QString, QString> kinds = {{"0", "时间"}, {"3", "时长"}, {"1", ""}};
    language.chinese();
    for (int i = 0; i < m_panel->notes().size(); ++i) {
        TpaNotesItem *row = m_panel->rows().at(i);
        QCOMPARE(row->text(), texts.at(i));
        QCOMPARE(row->label(), kinds.value(m_panel->notes().at(i).type));
        // The seeded length of 0 reads as 00:00, while a text note shows no length at all.
        QCOMPARE(row->value(), m_panel->notes().at(i).type == "1" ? QString() : QStringLiteral("00:00"));
        QCOMPARE(row->dateText(), QStringLiteral("昨天 09:00:00"));
    }
    QVERIFY(m_panel->rows().at(1)->isChecked());
    QVERIFY(m_panel->rows().at(0)->isCheckMode());
    QCOMPARE(m_panel->editMode(), int(MNotesListWid::DeleteMode));

    language.english();
    for (int i = 0; i < m_panel->notes().size(); ++i) {
        QCOMPARE(m_panel->rows().at(i)->dateText(), QStringLiteral("Yesterday 09:00:00"));
        if (m_panel->notes().at(i).type == "3")
            QCOMPARE(m_panel->rows().at(i)->label(), QStringLiteral("duration"));
    }
    QVERIFY(m_panel->rows().at(1)->isChecked());
}

void TestMNotesListWid::typingGoesToTheEditor_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("keyboard button") << "keyboard";
    QTest::newRow("a text note opened") << "open";
}

void TestMNotesListWid::typingGoesToTheEditor()
{
    QFETCH(QString, how);
    m_panel->show();
    QApplication::setActiveWindow(m_panel);
    // Keyboard focus needs an active window, so the test waits for one before opening the editor.
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    if (how == "keyboard") {
        press("KeyboardButton");
    } else {
        seed("1", QStringLiteral("旧"));
        m_panel->rows().at(0)->clicked_slots();
    }
    auto *editor = m_panel->findChild<QTextEdit *>();
    QVERIFY(editor && editor->isVisible());
    // Typed keys go wherever the focus is, as on the device.
    QVERIFY(QApplication::focusWidget());
    // The keys go to the focused widget and not to the editor directly. The test sets no focus
    // itself, so they arrive only if the panel moved the focus when it opened the editor.
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    // contains is used because an opened note already has text around or beside the typed letters.
    QVERIFY(editor->toPlainText().contains("abc"));
}

// Rows are placed before the screen paints: filling a long list paints each row that shows
// about once, not every row again for each row placed.
void TestMNotesListWid::longListPaintsShownRowsOnce()
{
    // Installed on the application, the filter sees the events of all its widgets and counts the
    // paint events of rows. Returning false lets each event go on to its receiver, so the painting
    // itself is unchanged.
    class PaintCounter : public QObject
    {
    public:
        int paints = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<TpaNotesItem *>(watched))
                ++paints;
            return false;
        }
    };
    seedMany(60);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    // Counting starts once the window is exposed and before the list is read, so it covers the
    // filling of the list.
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    m_panel->startLoadingChilds_slots();
    QTRY_VERIFY(allPlaced());
    // Without this wait the test could pass with no paint counted at all. The 50 ms after it leave
    // time for repaints that come late.
    QTRY_VERIFY(counter.paints > 0);
    QTest::qWait(50);
    qApp->removeEventFilter(&counter);
    QCOMPARE(m_panel->notes().size(), 60);
    const int rowHeight = m_panel->rows().at(0)->height();
    // Two rows are added for those cut off at the top and bottom edges. With a list 600 high and
    // rows of 60 that gives 12 rows and a limit of 24 paints, far below what repainting the shown
    // rows for each of 60 placed rows would cost.
    const int showing = m_panel->list()->height() / rowHeight + 2;
    QVERIFY2(counter.paints <= 2 * showing, qPrintable(QString::number(counter.paints)));
}

// A long list is placed in slices: whatever happens meanwhile (a reload, the delete mode), once
// it is done every note has its row in order, one below the other, and no other row shows.
void TestMNotesListWid::longListRows_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << "";
    QTest::newRow("reload of fewer notes") << "fewer";
    QTest::newRow("reload of the same") << "same";
    QTest::newRow("delete mode") << "delete";
}

void TestMNotesListWid::longListRows()
{
    QFETCH(QString, meanwhile);
    seedMany(150);
    m_panel->startLoadingChilds_slots();
    // notes() is complete as soon as loading returns; only the rows are still being added.
    QCOMPARE(m_panel->notes().size(), 150);
    // The rows that show are there at once, and clicks on them work.
    const int rowHeight = m_panel->rows().at(0)->height();
    // Enough rows to fill the visible height must exist before the event loop runs: a list 600
    // high with rows of 60 needs at least 11.
    QVERIFY(m_panel->rows().size() >= m_panel->list()->height() / rowHeight + 1);
    if (meanwhile == "fewer") {
        // All 150 rows must exist before the list shrinks, so that the reload to 30 notes leaves
        // 120 spare rows to hide.
        QTRY_VERIFY(allPlaced());
        for (int i = 0; i < 120; ++i)
            m_panel->manager()->store().deleteNoteRow(m_panel->notes().at(i).id.toLongLong(), true);
        m_panel->startLoadingChilds_slots();
        QCOMPARE(m_panel->notes().size(), 30);
    } else if (meanwhile == "same") {
        // This reload comes before the first placing has finished, so the slices still to come
        // must not add rows a second time.
        m_panel->startLoadingChilds_slots();
    } else if (meanwhile == "delete") {
        press("MDeleteButton");
    }
    QTRY_VERIFY(allPlaced());
    const int made = m_panel->rows().size();
    // The number holds for the shorter list as well, because spare rows are hidden and kept for
    // later use.
    QCOMPARE(made, 150);   // rows are reused, never made twice
    const QList<MyNotesObj> notes = m_panel->notes();
    for (int i = 0; i < made; ++i) {
        TpaNotesItem *row = m_panel->rows().at(i);
        const QString at = QString::number(i);
        QCOMPARE(row->isHidden(), i >= notes.size());
        if (i >= notes.size())
            continue;
        // Positions follow from the index alone: with rows of 60, row 149 starts at 8940. A gap or
        // an overlap between two slices would show here.
        QVERIFY2(row->y() == i * rowHeight, qPrintable(at));
        QVERIFY2(row->text() == notes.at(i).content, qPrintable(at));
        QVERIFY2(row->isCheckMode() == (meanwhile == "delete"), qPrintable(at));
    }
    // The holder must be at least as tall as all its rows together, or the last ones could not be
    // scrolled into view.
    QVERIFY(m_panel->list()->holder()->height() >= notes.size() * rowHeight);
    if (meanwhile == "delete") {
        // A row placed late is ticked and deleted like the first.
        m_panel->rows().at(149)->clicked_slots();
        m_panel->rows().at(0)->clicked_slots();
        // Once rows 149 and 0 are deleted, the note that was second becomes the first of the
        // remaining 148.
        const QString kept = notes.at(1).content;
        press("MRightButton");
        QTRY_COMPARE(m_panel->notes().size(), 148);
        QCOMPARE(m_panel->notes().at(0).content, kept);
    }
}

// Makes a main function that creates the QApplication these widgets need. The .moc file included
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestMNotesListWid)
#include "tst_mnoteslistwid.moc"
