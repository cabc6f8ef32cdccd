/*
 * Drives the question editor box from outside: clicks, key events and slot calls go in, and the
 * commands it emits through sendData_signals are copied by a Receiver into a list the tests read.
 * The Receiver also writes a result into a text command while the signal is still being delivered,
 * and the box goes by it to drop the text or bring it back. init() builds a new box for question
 * q7 inside a host widget, with its own work folder. File dialogs and the recorder's clock are
 * replaced by FixturePicker and m_now, so a test neither waits for a dialog nor for a real minute
 * to pass.
 */
#include "audiorecorder.h"
#include "languageswitch.h"
#include "mcbutton.h"
#include "mfilepicker.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mwinintent.h"
#include "platformdouble.h"
#include "qadrafts.h"
#include "qaeditorbox.h"
#include "silentaudio.h"
#include "testworkdir.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

// What the question manager would have read from one command.
struct Sent
{
    QString action;
    QString questionId;
    QString appId;
    QString content;
    // -1 is also the default handed to getIntExtra(), so it means the command had no such extra.
    int fileType = -1;
    // Kept apart from the value, so a test can tell a command without a duration from one whose
    // duration has an odd value.
    bool hasDuration = false;
    int duration = -1;
    QStringList files;
};

// Plays the manager at the other end of the box's signal. Box and receiver live in one thread, so
// the slot runs before the emit returns: that is when the command can be read, and when a result
// still reaches the box.
class Receiver : public QObject
{
public:
    QList<Sent> sent;
    int result = 1; // what a manager marks on a text post
    void attach(QAEditorBox *box)
    {
        // The extras are copied out at once, since the signal hands over a bare pointer and
        // promises nothing about the command after the slot returns. With this as context the
        // connection ends with the receiver.
        connect(box, &QAEditorBox::sendData_signals, this, [this](void *p) {
            auto *intent = static_cast<MWinIntent *>(p);
            Sent s;
            s.action = intent->getAction();
            s.questionId = intent->getStringExtra(QStringLiteral("question_id"));
            s.appId = intent->getStringExtra(QStringLiteral("app_id"));
            s.content = intent->getStringExtra(QStringLiteral("content"));
            s.fileType = intent->getIntExtra(QStringLiteral("file_type"), -1);
            s.hasDuration = intent->hasIntExtra(QStringLiteral("duration"));
            s.duration = intent->getIntExtra(QStringLiteral("duration"), -1);
            s.files = intent->getStringListExtra(QStringLiteral("selected_files"));
            sent << s;
            // Text posts end in QUESTION_SEND and get a result; file commands, SELECT_FILE, get
            // none.
            if (s.action.endsWith(QLatin1String("QUESTION_SEND")))
                intent->putExtra(QStringLiteral("result"), result);
        });
    }
};

// Answers the open dialog with a path set beforehand and notes the folder and filter it was asked
// with. An empty answer is a dialog left without a choice.
class FixturePicker : public MFilePicker
{
public:
    QString answer;
    QString dir;
    QString filter;
    QString getOpenFileName(QWidget *, const QString &, const QString &d,
                            const QString &f) override
    {
        dir = d;
        filter = f;
        return answer;
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
};

using KeyList = QList<QPair<int, int>>;

} // namespace

// The editor box with a recording receiver: keys, the file table, pickers and refusals,
// screenshots and the voice strip on a driven clock.
class TestQAEditorBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layout();
    void keys_data();
    void keys();
    void failedTextReturns();
    void secondSendWhileTheFirstWaits_data();
    void secondSendWhileTheFirstWaits();
    void typedReplyKeptWhileTyping();
    void otherQuestionShownWhileTheTextWaits_data();
    void otherQuestionShownWhileTheTextWaits();
    void historyButton();
    void fileType_data();
    void fileType();
    void pickers_data();
    void pickers();
    void screenshotSaved();
    void recordingSends();
    void recordingLimit();
    void secondTapCancels();
    void languageChangeWhileRecording();
    void noMicrophone_data();
    void noMicrophone();

private:
    QAEditorBox *makeBox();
    // Tools go by position: the tests use 3 for the voice message, 4 for pictures, 5 for packages,
    // and 6 is the screenshot.
    MCButton *tool(int index) { return m_box->tools().at(index); }
    // Searched anew on each call, so it is null before a recording and after the recorder has been
    // deleted. A pointer kept from an earlier call would dangle there.
    AudioRecorder *recorder() { return m_box->findChild<AudioRecorder *>(QStringLiteral("MAudioRecorder")); }
    // The strip is looked for under the host, not the box, because it lies above the box and
    // outside its rectangle.
    QLabel *strip() { return m_host->findChild<QLabel *>(QStringLiteral("AudioRecorderLabel")); }
    // Send is the direct child button without an object name; the history button has one and is
    // passed over. Giving Send a name would make this return null.
    QPushButton *sendButton() const
    {
        for (QPushButton *b : m_box->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (b->objectName().isEmpty())
                return b;
        }
        return nullptr;
    }

    // The time the recorder sees, in the unit of its durations. It moves when a test adds to it,
    // so a heartbeat() without a step before it finds no time gone by.
    qint64 m_now = 0;
    FixturePicker m_picker;
    QScopedPointer<TestWorkDir> m_dir;
    QScopedPointer<QWidget> m_host;
    // Owned by m_host as its child widget, hence a plain pointer that cleanup() sets to null.
    QAEditorBox *m_box = nullptr;
    Receiver *m_receiver = nullptr;
};

void TestQAEditorBox::initTestCase()
{
    useSilentAudioInput();
    // The lambda reads m_now at each call, so a test's step counts at the next look at the clock.
    // Clock and picker are static settings shared by all recorders and dialogs, so one call serves
    // the whole run.
    AudioRecorder::setClock([this]() { return m_now; });
    MFilePicker::setInstance(&m_picker);
}

void TestQAEditorBox::cleanupTestCase()
{
    // The clock's lambda holds this and the picker is a member, so both are taken back before the
    // test object goes.
    AudioRecorder::setClock(nullptr);
    MFilePicker::setInstance(nullptr);
}

void TestQAEditorBox::init()
{
    // The clock does not start at 0, so a duration must be the difference from the start:
    // recordingLimit() goes from 5000 to 65000 and expects 60000.
    m_now = 5000;
    m_dir.reset(new TestWorkDir);
    // Set before reload(), so that the settings are read from this test's folder. pickers() writes
    // its upload limit to the same path and reloads again.
    qputenv("TARVEL_SERVICES", m_dir->filePath(QStringLiteral("services.ini")).toUtf8());
    MServiceConfig::reload();
    m_host.reset(new QWidget);
    m_host->resize(600, 500);
    m_box = new QAEditorBox(m_host.data());
    m_box->setObjectName(QStringLiteral("MQAEditorBox"));
    m_box->questionId = QStringLiteral("q7");
    m_box->appTitle = QStringLiteral("拼音乐园");
    m_box->appPicture = QStringLiteral("http://pics.invalid/a.png");
    // The box fills the lower part of the 600 by 500 host, from 320 down. That leaves room above
    // it for the 30 high recording strip, at 290.
    m_box->setGeometry(0, 320, 600, 180);
    m_receiver = new Receiver;
    // The receiver goes with the box, so cleanup() has nothing to delete but the host.
    m_receiver->setParent(m_box);
    m_receiver->attach(m_box);
    m_host->show();
    // The picker outlives the single test, so an answer left from the one before would be chosen
    // again.
    m_picker.answer.clear();
}

void TestQAEditorBox::cleanup()
{
    m_host.reset();
    m_box = nullptr;
    // Objects given to deleteLater() go now, while the work folder is still there, and not in the
    // middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
    MServiceConfig::reload();
}

void TestQAEditorBox::layout()
{
    QTextEdit *edit = m_box->editor();
    // Of the box's 180 the editor leaves 34 above and 34 below: 34 + 112 = 146, and 180 - 146 =
    // 34.
    QCOMPARE(edit->geometry(), QRect(0, 34, 600, 112));
    auto *history = m_box->findChild<QPushButton *>(QStringLiteral("MessageHistoryButton"));
    QVERIFY(history);
    // QRect::right() is x + width - 1, so a gap of 5 to the edge at 600 puts it at 594. The right
    // edges in the later tests are worked out the same way.
    QCOMPARE(history->geometry().right(), 600 - 5 - 1);
    QCOMPARE(history->focusPolicy(), Qt::NoFocus);
    QCOMPARE(m_box->tools().size(), 7);
    QList<int> xs;
    for (MCButton *b : m_box->tools())
        xs << b->x();
    QCOMPARE(xs, (QList<int>{10, 47, 84, 121, 158, 195, 232}));
    QCOMPARE(m_box->tools().at(6)->toolTip(), QStringLiteral("Screenshot"));
}

void TestQAEditorBox::keys_data()
{
    // typed is put in first and cursorAt places the cursor, -1 meaning the end. keys are pairs of
    // key and modifiers; sent lists the texts that must go out, and left is what remains in the
    // editor.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("cursorAt");
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("left");
    using K = QPair<int, int>;
    const int ctrl = Qt::ControlModifier;
    // Ctrl+Return adds a line break, and the Return after it sends that break alone: a text of
    // nothing but "\n" does not count as empty, unlike the next row.
    QTest::newRow("ctrl+return then return") << "" << -1
        << QList<K>{{Qt::Key_Return, ctrl}, {Qt::Key_Return, 0}} << QStringList{"\n"} << "";
    QTest::newRow("return on empty") << "" << -1 << QList<K>{{Qt::Key_Return, 0}} << QStringList() << "";
    QTest::newRow("return sends as typed") << "  你好 老师 " << -1 << QList<K>{{Qt::Key_Return, 0}}
        << QStringList{"  你好 老师 "} << "";
    QTest::newRow("shift+return") << "ab" << -1 << QList<K>{{Qt::Key_Return, int(Qt::ShiftModifier)}}
        << QStringList{"ab"} << "";
    QTest::newRow("alt+return") << "ab" << -1 << QList<K>{{Qt::Key_Return, int(Qt::AltModifier)}}
        << QStringList{"ab"} << "";
    QTest::newRow("alt+s") << "ab" << -1 << QList<K>{{Qt::Key_S, int(Qt::AltModifier)}}
        << QStringList{"ab"} << "";
    QTest::newRow("alt+shift+s") << "ab" << -1
        << QList<K>{{Qt::Key_S, int(Qt::AltModifier | Qt::ShiftModifier)}} << QStringList{"ab"} << "";
    // Enter on the keypad breaks the line and sends nothing, unlike the main Return key.
    QTest::newRow("keypad enter") << "ab" << -1 << QList<K>{{Qt::Key_Enter, int(Qt::KeypadModifier)}}
        << QStringList() << "ab\n";
    // The break goes to the end of the text even with the cursor after "a": the result is "abc\n",
    // not "a\nbc".
    QTest::newRow("ctrl+return mid-text") << "abc" << 1 << QList<K>{{Qt::Key_Return, ctrl}}
        << QStringList() << "abc\n";
    QTest::newRow("plain s types") << "ab" << -1 << QList<K>{{Qt::Key_S, 0}} << QStringList() << "abs";
}

void TestQAEditorBox::keys()
{
    QFETCH(QString, typed);
    QFETCH(int, cursorAt);
    QFETCH(KeyList, keys);
    QFETCH(QStringList, sent);
    QFETCH(QString, left);
    QTextEdit *edit = m_box->editor();
    edit->setPlainText(typed);
    QTextCursor c = edit->textCursor();
    c.setPosition(cursorAt < 0 ? typed.size() : cursorAt);
    edit->setTextCursor(c);
    for (const auto &k : keys) {
        // A made-up key event has to bring its own text, because a text edit inserts that and not
        // the key code: "s" for a plain S, "\r" for the keypad's Enter, nothing for the rest.
        const QString text = k.first == Qt::Key_S && !(k.second & Qt::AltModifier) ? "s"
                             : (k.first == Qt::Key_Enter) ? "\r" : QString();
        QKeyEvent press(QEvent::KeyPress, k.first, Qt::KeyboardModifiers(k.second), text);
        // sendEvent() delivers at once, so the commands are in the list when the loop ends.
        QCoreApplication::sendEvent(edit, &press);
    }
    QStringList contents;
    for (const Sent &s : m_receiver->sent) {
        QCOMPARE(s.action, QStringLiteral("tarvel.intent.action.QUESTION_SEND"));
        QCOMPARE(s.questionId, QStringLiteral("q7"));
        // The app's title and picture address travel in one extra, joined by "@:@".
        QCOMPARE(s.appId, QStringLiteral("拼音乐园@:@http://pics.invalid/a.png"));
        QCOMPARE(s.fileType, -1);
        contents << s.content;
    }
    QCOMPARE(contents, sent);
    QCOMPARE(edit->toPlainText(), left);
}

void TestQAEditorBox::failedTextReturns()
{
    m_receiver->result = 0;
    m_box->editor()->setPlainText(QStringLiteral("没有发出去"));
    // Called by name through the meta-object, so the test needs no access to the slot. In the same
    // thread it runs to its end before the next line.
    QMetaObject::invokeMethod(m_box, "sendMessage_slots");
    QCOMPARE(m_receiver->sent.size(), 1);
    QCOMPARE(m_box->editor()->toPlainText(), QStringLiteral("没有发出去"));
    // Sent: the box stays empty.
    m_receiver->result = 1;
    QMetaObject::invokeMethod(m_box, "sendMessage_slots");
    QCOMPARE(m_box->editor()->toPlainText(), QString());
    // Failed while the pupil typed something new: the failed text comes first, then the new.
    m_receiver->result = 0;
    m_box->editor()->setPlainText(QStringLiteral("first"));
    // Connected after the receiver, so it runs second in the same emit: the failure is already
    // noted in the command, but the box has not yet acted on it when the new text appears.
    connect(m_box, &QAEditorBox::sendData_signals, this,
            [this](void *) { m_box->editor()->setPlainText(QStringLiteral("second")); });
    QMetaObject::invokeMethod(m_box, "sendMessage_slots");
    QCOMPARE(m_box->editor()->toPlainText(), QStringLiteral("first\nsecond"));
}

void TestQAEditorBox::secondSendWhileTheFirstWaits_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Send clicked") << "click";
    QTest::newRow("Return") << "return";
    QTest::newRow("Alt+S") << "alt+s";
}

// While a text waits for the service, Send and the send keys do nothing: the typed words stay
// in the box and go with the next Send once the first text has its answer.
void TestQAEditorBox::secondSendWhileTheFirstWaits()
{
    QFETCH(QString, how);
    QPushButton *send = sendButton();
    QVERIFY(send);
    QVERIFY(send->isEnabled());
    // Starts as true, so the later check also fails if the signal never came and the lambda did
    // not run.
    bool enabledDuringWait = true;
    bool once = false;
    connect(m_box, &QAEditorBox::sendData_signals, this, [&](void *) {
        if (once)
            return;
        // The lambda acts in the first emit alone. Without the flag the Send at the end would put
        // the same words into the box once more.
        once = true;
        enabledDuringWait = send->isEnabled();
        QTextEdit *edit = m_box->editor();
        edit->setPlainText(QStringLiteral("还有一个问题"));
        if (how == QLatin1String("click")) {
            QTest::mouseClick(send, Qt::LeftButton);
        } else {
            const bool alt = how == QLatin1String("alt+s");
            QKeyEvent press(QEvent::KeyPress, alt ? Qt::Key_S : Qt::Key_Return,
                            alt ? Qt::AltModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &press);
        }
    });
    m_box->editor()->setPlainText(QStringLiteral("第一个问题"));
    QTest::mouseClick(send, Qt::LeftButton);
    // Still one command: the click or key during the wait sent nothing.
    QCOMPARE(m_receiver->sent.size(), 1);
    QCOMPARE(m_receiver->sent.first().content, QStringLiteral("第一个问题"));
    QVERIFY(!enabledDuringWait);
    QCOMPARE(m_box->editor()->toPlainText(), QStringLiteral("还有一个问题"));
    QVERIFY(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    QCOMPARE(m_receiver->sent.size(), 2);
    QCOMPARE(m_receiver->sent.last().content, QStringLiteral("还有一个问题"));
}

// What the pupil types is kept for the question soon after the typing stops, without waiting
// for the conversation to close: a client ended without closing its windows keeps it too.
void TestQAEditorBox::typedReplyKeptWhileTyping()
{
    g_tarvelUid = QStringLiteral("1001");
    // Replies are kept by account and question, so the test needs an account. The guard signs out
    // even when a failed check leaves the function early, so later tests don't run as "1001".
    const auto signOut = qScopeGuard([] { g_tarvelUid.clear(); });
    m_box->showDraft();
    QTest::keyClicks(m_box->editor(), QStringLiteral("abc"));
    m_box->editor()->insertPlainText(QStringLiteral("，老师"));
    // The reply is stored a little after the last change, so the check is repeated until it holds
    // or its time runs out. It covers typed keys as well as text inserted in one piece.
    QTRY_COMPARE(QaDrafts::text(QStringLiteral("1001"), QStringLiteral("q7")), QStringLiteral("abc，老师"));
    // Sent: nothing is kept any more.
    QMetaObject::invokeMethod(m_box, "sendMessage_slots");
    QTRY_COMPARE(QaDrafts::text(QStringLiteral("1001"), QStringLiteral("q7")), QString());
}

void TestQAEditorBox::otherQuestionShownWhileTheTextWaits_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("backAgain");   // the waiting text's question is shown again
    QTest::addColumn<QString>("kept");     // kept for q7 afterwards
    QTest::addColumn<QString>("shown");    // in the box afterwards
    // Trace of this row: "sent" is on its way, "typed" is written for q7, and the box turns to q8.
    // The service takes "sent", so "typed" alone is kept for q7, and the box shows q8's empty
    // reply.
    QTest::newRow("taken") << 1 << false << "typed" << "";
    // As above but refused: "sent" goes back in front of "typed" in what is kept for q7, while the
    // box, showing q8, stays empty.
    QTest::newRow("refused") << 0 << false << "sent\ntyped" << "";
    QTest::newRow("taken, back again") << 1 << true << "typed" << "typed";
    QTest::newRow("refused, back again") << 0 << true << "sent\ntyped" << "sent\ntyped";
}

// While a text waits, the box is shown another question and perhaps the first one again: the
// waiting text stays kept in front of what was typed for its question and never shows twice;
// taken, it goes from the kept reply, refused, it stays or comes back.
void TestQAEditorBox::otherQuestionShownWhileTheTextWaits()
{
    QFETCH(int, result);
    QFETCH(bool, backAgain);
    QFETCH(QString, kept);
    QFETCH(QString, shown);
    g_tarvelUid = QStringLiteral("1001");
    const auto signOut = qScopeGuard([] { g_tarvelUid.clear(); });
    m_box->showDraft();
    m_receiver->result = result;
    QString shownDuringWait;
    // Plays the pupil during the wait: writes on, turns to q8 and, in two of the rows, back to q7.
    // questionId is changed before showDraft(), which shows the reply kept for the question set at
    // that time.
    connect(m_box, &QAEditorBox::sendData_signals, this, [&](void *) {
        m_box->editor()->setPlainText(QStringLiteral("typed"));
        m_box->questionId = QStringLiteral("q8");
        m_box->showDraft();
        if (backAgain) {
            m_box->questionId = QStringLiteral("q7");
            m_box->showDraft();
        }
        shownDuringWait = m_box->editor()->toPlainText();
    });
    m_box->editor()->setPlainText(QStringLiteral("sent"));
    QMetaObject::invokeMethod(m_box, "sendMessage_slots");
    // Back at q7 during the wait the box shows "typed" without "sent" in front, or the pupil could
    // send the waiting text a second time.
    QCOMPARE(shownDuringWait, backAgain ? QStringLiteral("typed") : QString());
    QCOMPARE(m_box->editor()->toPlainText(), shown);
    QCOMPARE(QaDrafts::text(QStringLiteral("1001"), QStringLiteral("q7")), kept);
    // Nothing written for q7 may end up under q8, though q8 is on show when the answer comes in
    // two of the rows.
    QCOMPARE(QaDrafts::text(QStringLiteral("1001"), QStringLiteral("q8")), QString());
}

void TestQAEditorBox::historyButton()
{
    QSignalSpy ops(m_box, &QAEditorBox::operator_signals);
    m_box->editor()->setFocus();
    auto *history = m_box->findChild<QPushButton *>(QStringLiteral("MessageHistoryButton"));
    QTest::mouseClick(history, Qt::LeftButton);
    QCOMPARE(ops.count(), 1);
    QCOMPARE(ops.first().first().toString(), QStringLiteral("MessageHistory"));
    QVERIFY(m_receiver->sent.isEmpty());
    // Another sender of the slot emits nothing.
    QMetaObject::invokeMethod(m_box, "operator_slots");
    QCOMPARE(ops.count(), 1);
}

void TestQAEditorBox::fileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("duration");
    // The suffix is matched with its case: "PNG" is not known and gives 0, "png" gives 2.
    QTest::newRow("PNG in capitals") << "shot.PNG" << 0 << false;
    QTest::newRow("png") << "图片.png" << 2 << false;
    // A recording's formats, amr and wav, carry a duration; mp3 has the same type 3 but comes
    // without one.
    QTest::newRow("amr") << "voice.amr" << 3 << true;
    QTest::newRow("wav") << "voice.wav" << 3 << true;
    QTest::newRow("mp3") << "song.mp3" << 3 << false;
    QTest::newRow("tpa") << "lesson.tpa" << 1 << false;
    QTest::newRow("apk") << "game.apk" << 6 << false;
    QTest::newRow("mp4") << "clip.mp4" << 4 << false;
    QTest::newRow("fla") << "movie.fla" << 5 << false;
    QTest::newRow("no suffix") << "README" << 0 << false;
    // The dot belongs to the folder. Just the file's own name counts, and "file" has no suffix.
    QTest::newRow("dotted folder") << "a.png.d/file" << 0 << false;
}

void TestQAEditorBox::fileType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, duration);
    QVERIFY(m_dir->writeFile(name, "data"));
    const QString path = m_dir->filePath(name);
    QMetaObject::invokeMethod(m_box, "sendFile_slots", Q_ARG(QString, path));
    QCOMPARE(m_receiver->sent.size(), 1);
    const Sent &s = m_receiver->sent.first();
    QCOMPARE(s.action, QStringLiteral("tarvel.intent.action.SELECT_FILE"));
    QCOMPARE(s.fileType, type);
    QCOMPARE(s.hasDuration, duration);
    QCOMPARE(s.files, QStringList{path});
    QCOMPARE(s.questionId, QStringLiteral("q7"));
    // No file behind the path: nothing.
    QMetaObject::invokeMethod(m_box, "sendFile_slots", Q_ARG(QString, path + "x"));
    QCOMPARE(m_receiver->sent.size(), 1);
}

void TestQAEditorBox::pickers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("type"); // -1: refused with a toast
    QTest::newRow("picture") << 4 << "猫.jpg" << "" << 2;
    QTest::newRow("picture in capitals") << 4 << "CAT.PNG" << "" << 0;
    QTest::newRow("package") << 5 << "lesson.tpa" << "" << 1;
    QTest::newRow("apk") << 5 << "game.apk" << "" << 6;
    // A dialog's filter does not stop a name typed by hand, so the suffix is checked again after
    // the choice.
    QTest::newRow("typed suffix") << 5 << "notes.txt" << "" << -1;
    QTest::newRow("picture dialog, package typed") << 4 << "lesson.tpa" << "" << -1;
    // The link's name and suffix would pass, but it leads from "picked" to a file in another
    // folder and is refused.
    QTest::newRow("link out of its folder") << 4 << "link.png" << "link" << -1;
    QTest::newRow("folder") << 5 << "dir.tpa" << "folder" << -1;
    QTest::newRow("too big") << 5 << "big.tpa" << "limit" << -1;
    QTest::newRow("at the limit") << 5 << "edge.tpa" << "edge" << 1;
    QTest::newRow("missing") << 4 << "gone.png" << "missing" << -1;
}

void TestQAEditorBox::pickers()
{
    QFETCH(int, button);
    QFETCH(QString, name);
    QFETCH(QString, setup);
    QFETCH(int, type);
    PlatformDouble platform;
    const QString path = m_dir->filePath(QStringLiteral("picked/") + name);
    if (setup == QLatin1String("link")) {
        QVERIFY(m_dir->writeFile(QStringLiteral("secret/face.png"), "x"));
        QDir().mkpath(m_dir->filePath(QStringLiteral("picked")));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("secret/face.png")), path));
    } else if (setup == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (setup != QLatin1String("missing")) {
        QByteArray body("x");
        if (setup == QLatin1String("limit") || setup == QLatin1String("edge")) {
            // The limit is read from the settings, so the file has to be written and reloaded
            // before the click.
            QVERIFY(m_dir->writeFile(QStringLiteral("services.ini"),
                                     "[Installation]\nQaUploadLimitMb=1\n"));
            MServiceConfig::reload();
            // With a limit of 1 MB, 1024 * 1024 = 1048576 bytes still pass, and one byte more,
            // 1048577, is refused.
            body = QByteArray(1024 * 1024 + (setup == QLatin1String("limit") ? 1 : 0), 'a');
        }
        QVERIFY(m_dir->writeFile(QStringLiteral("picked/") + name, body));
    }
    m_picker.answer = path;
    QTest::mouseClick(tool(button), Qt::LeftButton);
    QVERIFY(!m_picker.dir.startsWith(QLatin1String("C:")));
    QCOMPARE(m_picker.filter.contains(QLatin1String("*.tpa")), button == 5);
    if (type < 0) {
        QVERIFY(m_receiver->sent.isEmpty());
        QCOMPARE(platform.toasts().size(), 1);
    } else {
        QCOMPARE(m_receiver->sent.size(), 1);
        QCOMPARE(m_receiver->sent.first().fileType, type);
        QVERIFY(platform.toasts().isEmpty());
    }
    // A dialog left without a choice does nothing.
    m_picker.answer.clear();
    QTest::mouseClick(tool(button), Qt::LeftButton);
    QCOMPARE(m_receiver->sent.size(), type < 0 ? 0 : 1);
}

void TestQAEditorBox::screenshotSaved()
{
    QPixmap shot(40, 30);
    shot.fill(QColor(10, 120, 230));
    QMetaObject::invokeMethod(m_box, "screenshot_slots", Q_ARG(QPixmap, shot));
    QCOMPARE(m_receiver->sent.size(), 1);
    const Sent &s = m_receiver->sent.first();
    QCOMPARE(s.fileType, 2);
    QCOMPARE(s.files.size(), 1);
    QVERIFY(s.files.first().startsWith(m_dir->filePath(QStringLiteral("screenshot/screenshot_"))));
    // The colour must come back exactly, which a format that loses detail would not ensure.
    QCOMPARE(QImage(s.files.first()).pixelColor(3, 3), QColor(10, 120, 230));
    // The pupil's screen is nobody else's to read.
    QCOMPARE(QFile::permissions(s.files.first()) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // Qt reports rights four times: owner 0x7000, current user 0x0700, group 0x0070, others
    // 0x0007. The mask 0x7077 leaves out the current user's, which depend on who runs the test.
    // The folder needs the execute right too, or its owner could not reach the files in it.
    QCOMPARE(QFile::permissions(m_dir->filePath(QStringLiteral("screenshot"))) & 0x7077,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestQAEditorBox::recordingSends()
{
    QTest::mouseClick(tool(3), Qt::LeftButton);
    QVERIFY(recorder());
    QVERIFY(recorder()->isRecording());
    QLabel *bar = strip();
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(0, 290, 600, 30));
    auto *send = bar->findChild<QPushButton *>(QStringLiteral("SendRecorderButton"));
    auto *cancel = bar->findChild<QPushButton *>(QStringLiteral("CancelRecorderButton"));
    QVERIFY(send && cancel);
    QVERIFY(bar->findChild<QLabel *>(QStringLiteral("RecoreMarkLabel")));
    QCOMPARE(send->width(), cancel->width());
    // Send opens after one second of recording: it is still off after three beats, 3 * 250 = 750,
    // and on after the fourth, at 1000.
    for (int beat = 0; beat < 3; ++beat) {
        QVERIFY2(!send->isEnabled(), qPrintable(QString::number(beat)));
        m_now += 250;
        recorder()->heartbeat();
    }
    QVERIFY(!send->isEnabled());
    m_now += 250;
    recorder()->heartbeat();
    QVERIFY(send->isEnabled());

    // A resize keeps the strip directly above the box, buttons right-aligned.
    m_box->setGeometry(0, 300, 500, 200);
    // The box now starts at 300, so the 30 high strip moves to 270 and takes the new width of 500.
    QCOMPARE(bar->geometry(), QRect(0, 270, 500, 30));
    QCOMPARE(cancel->geometry().right(), 500 - 10 - 1);
    QCOMPARE(send->geometry().right(), cancel->x() - 10 - 1);

    m_now += 500;
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(m_receiver->sent.isEmpty()); // the file follows after done returns
    QTRY_COMPARE(m_receiver->sent.size(), 1);
    const Sent &s = m_receiver->sent.first();
    QCOMPARE(s.fileType, 3);
    QVERIFY(s.hasDuration);
    // Four beats of 250 and the last step of 500 make 1500. The final step had no heartbeat, so
    // the length is taken from the clock when Send is clicked.
    QCOMPARE(s.duration, 1500);
    QVERIFY(s.files.first().startsWith(m_dir->filePath(QStringLiteral("recorder/"))));
    // Strip and recorder are deleted by deleteLater(), which waits for an event loop; sending
    // those events by hand makes the next two checks meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!strip());
    QVERIFY(!recorder());
}

void TestQAEditorBox::recordingLimit()
{
    QTest::mouseClick(tool(3), Qt::LeftButton);
    QVERIFY(recorder());
    m_now += 60000;
    // The heartbeat that finds 60000 gone by ends the recording and sends it within the call, so
    // the list can be checked at once, without the wait recordingSends() needs after a click.
    recorder()->heartbeat();
    QCOMPARE(m_receiver->sent.size(), 1);
    QCOMPARE(m_receiver->sent.first().duration, 60000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!strip());
    QVERIFY(!recorder());
    // A new recording can start afterwards.
    QTest::mouseClick(tool(3), Qt::LeftButton);
    QVERIFY(recorder());
    QVERIFY(strip());
}

void TestQAEditorBox::secondTapCancels()
{
    QTest::mouseClick(tool(3), Qt::LeftButton);
    QVERIFY(recorder());
    m_now += 2000;
    QTest::mouseClick(tool(3), Qt::LeftButton);
    // Gives a file command that was merely put off, as after Send, the chance to arrive; without
    // this the check for an empty list would prove little.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!recorder());
    QVERIFY(!strip());
    QVERIFY(m_receiver->sent.isEmpty());
    // Cancelling also removes what was recorded so far, not just the strip.
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("recorder"))).entryList(QDir::Files).isEmpty());
    // The strip's Cancel does the same.
    QTest::mouseClick(tool(3), Qt::LeftButton);
    QTest::mouseClick(strip()->findChild<QPushButton *>(QStringLiteral("CancelRecorderButton")),
                      Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!recorder());
    QVERIFY(m_receiver->sent.isEmpty());
}

// The language changes while a question is half typed and a voice message is being recorded:
// the buttons, the tools' tips and the recording strip read in the new language and fit their
// texts in their places, and the typed words and the recording stay.
void TestQAEditorBox::languageChangeWhileRecording()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    m_box->editor()->setPlainText(QStringLiteral("老师，这个字怎么读？"));
    QTest::mouseClick(tool(3), Qt::LeftButton);
    QVERIFY(recorder() && recorder()->isRecording());
    QLabel *bar = strip();
    QVERIFY(bar);
    auto *history = m_box->findChild<QPushButton *>(QStringLiteral("MessageHistoryButton"));
    auto *send = bar->findChild<QPushButton *>(QStringLiteral("SendRecorderButton"));
    auto *cancel = bar->findChild<QPushButton *>(QStringLiteral("CancelRecorderButton"));
    QPushButton *sendText = nullptr;
    // Looked up by its English caption, so this must come before the switch to Chinese. The
    // pointer stays good afterwards, as the button is the same one with a new text.
    for (QPushButton *b : m_box->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->text().startsWith(QLatin1String("Send")))
            sendText = b;
    }
    QVERIFY(sendText);
    // A button fits when it is as wide as its text in its own font plus 20.
    const auto fits = [](QPushButton *b) {
        return b->width() == QFontMetrics(b->font()).horizontalAdvance(b->text()) + 20;
    };

    language.chinese();
    QCOMPARE(history->text(), QStringLiteral("消息记录"));
    QVERIFY(fits(history));
    QCOMPARE(history->geometry().right(), 600 - 5 - 1);
    QCOMPARE(sendText->text(), QStringLiteral("发送(s)"));
    QCOMPARE(tool(3)->toolTip(), QStringLiteral("语音消息"));
    QCOMPARE(tool(6)->toolTip(), QStringLiteral("截图"));
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("RecordingCaption"))->text(), QStringLiteral("正在录音..."));
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    QCOMPARE(send->text(), QStringLiteral("发送"));
    // Both strip buttons take the width of the wider caption, so in each language fits() is
    // checked on Cancel alone.
    QCOMPARE(send->width(), cancel->width());
    QVERIFY(fits(cancel));
    QCOMPARE(cancel->geometry().right(), 600 - 10 - 1);
    QCOMPARE(send->geometry().right(), cancel->x() - 10 - 1);
    // The same strip as before: its texts were changed in place, and the recording behind it went
    // on.
    QCOMPARE(strip(), bar);
    QVERIFY(recorder() && recorder()->isRecording());
    QCOMPARE(m_box->editor()->toPlainText(), QStringLiteral("老师，这个字怎么读？"));
    QVERIFY(m_receiver->sent.isEmpty());

    // Back to English the captions change length again, so the widths and right edges are worked
    // out a second time.
    language.english();
    QCOMPARE(history->text(), QStringLiteral("Message history"));
    QVERIFY(fits(history));
    QCOMPARE(history->geometry().right(), 600 - 5 - 1);
    QCOMPARE(tool(6)->toolTip(), QStringLiteral("Screenshot"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(send->text(), QStringLiteral("Send"));
    QVERIFY(fits(cancel));   // the wider of the two
    QCOMPARE(cancel->geometry().right(), 600 - 10 - 1);
    QCOMPARE(m_box->editor()->toPlainText(), QStringLiteral("老师，这个字怎么读？"));
}

void TestQAEditorBox::noMicrophone_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no sound input") << "input";
    QTest::newRow("no folder for recordings") << "folder";
}

// A machine without a microphone: the voice tool tells the pupil and leaves no recording strip
// with Send and Cancel behind; the next tap tries again, and what is typed stays.
void TestQAEditorBox::noMicrophone()
{
    QFETCH(QString, missing);
    PlatformDouble platform;
    const QByteArray alsa = qgetenv("ALSA_CONFIG_PATH");
    // The environment belongs to the whole process. The guard puts the old value back even if a
    // check fails, so later recordings find their sound input again.
    const auto restore = qScopeGuard([alsa] { qputenv("ALSA_CONFIG_PATH", alsa); });
    if (missing == QLatin1String("input")) {
        QVERIFY(m_dir->writeFile(QStringLiteral("alsa-without-devices.conf"), "# no sound devices\n"));
        // ALSA takes its configuration from the file this variable names. One with nothing but a
        // comment defines no devices, so opening an input fails.
        qputenv("ALSA_CONFIG_PATH", m_dir->filePath(QStringLiteral("alsa-without-devices.conf")).toUtf8());
    } else {
        // A plain file under the folder's name keeps the folder from being created, so there is no
        // place to record to.
        QVERIFY(m_dir->writeFile(QStringLiteral("recorder"), "a file where the folder belongs"));
    }
    m_box->editor()->setPlainText(QStringLiteral("老师好"));
    // Two taps with one more message each: the first failure must leave nothing that makes the
    // second tap count as a cancel.
    for (int tap = 1; tap <= 2; ++tap) {
        QTest::mouseClick(tool(3), Qt::LeftButton);
        QCOMPARE(platform.toasts().size(), tap);
        QCOMPARE(platform.toasts().last(), QStringLiteral("The microphone could not be opened."));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!strip());
        QVERIFY(!recorder());
    }
    QVERIFY(m_receiver->sent.isEmpty());
    QCOMPARE(m_box->editor()->toPlainText(), QStringLiteral("老师好"));
}

// Sets up a full application with a user interface, which the widgets here need.
QTEST_MAIN(TestQAEditorBox)
#include "tst_qaeditorbox.moc"
