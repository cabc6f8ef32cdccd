/*
 * Drives the question view with records and stored messages, and checks the bubbles that result:
 * size, side, name, thumbnail, the history page and what a tap opens. row() builds a record for
 * addDialog(), insertMessage() fills the database for loadData() and loadAllData(), and bodies()
 * gives back the bubbles in screen order. A test that builds a view creates a QaEnvironment first,
 * for the folder, service and database behind it; a PlatformDouble joins it where started packages
 * or sounds are looked at. Several checks depend on which events have been delivered, so the order
 * of taps, timers and event loop turns matters.
 */
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mplatformplugin.h"
#include "mqamessage.h"
#include "mopenonlinetpa.h"
#include "mqaprotocol.h"
#include "mquestiondialoglistwidget.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msettingsaccess.h"
#include "mvoicelabel.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"
#include "qachatbubble.h"
#include "qaenvironment.h"
#include "samplepackages.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QtEndian>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTimeLine>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// A message record of the view's question "q7": the twelve fields, texts in stored form.
QString row(const QString &text, const QString &userType, const QString &filePath = QString(),
            const QString &fileType = QString(), const QString &thumb = QString(),
            const QString &length = QString(), const QString &question = QStringLiteral("q7"),
            const QString &face = QStringLiteral("headportriat"))
{
    // The positions are fixed: index 1 is the question the view filters on, 4 the text, 5 the
    // sender, 6 the file name, 7 the address, 9 the kind, 10 the thumbnail and 11 the length. Text
    // and address are widened here but the thumbnail is not, so a caller with a local thumbnail
    // path widens it first.
    QStringList fields{QStringLiteral("1"), question, QStringLiteral("t"),
                       QStringLiteral("2026-12-16T09:05:00"), MQaProtocol::widen(text), userType,
                       QStringLiteral("f"), MQaProtocol::widen(filePath), face, fileType, thumb,
                       length};
    // Escaping has to come before the join: a separator inside a text would otherwise count as a
    // field boundary and shift the fields after it.
    for (QString &field : fields)
        field = MDatabaseManager::escapeRecordField(field);
    return fields.join(MQaProtocol::recordSeparator());
}

// Bubble bodies of a content widget, top to bottom.
QList<MScrollItem *> bodies(QWidget *content)
{
    // Direct children only, because a bubble can hold an MScrollItem of its own, the tile, which
    // would be counted as a further bubble.
    QList<MScrollItem *> list = content->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly);
    // findChildren() does not follow the screen position, so the y coordinate decides the order
    // that the index-based checks rely on.
    std::sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    return list;
}

QString bodyText(MScrollItem *body)
{
    // The first label of a body is its text, the last its time line.
    const QList<QLabel *> labels = body->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return labels.isEmpty() ? QString() : labels.first()->text();
}

// A picture that says it is 1000 x 100: the logical screen of a one-pixel GIF.
QByteArray wideGif()
{
    QByteArray gif("GIF89a", 6);
    gif += QByteArray::fromHex("e8036400" "800000" "ffffff000000"
                               "2c0000000001000100" "00" "0202440100" "3b");
    return gif;
}

bool insertMessage(qint64 id, const QString &question, const QString &text)
{
    MQaMessage message;
    message.msgId = id;
    message.questionId = question.toLongLong();
    message.msgContent = text;
    // Odd ids are the teacher's and even ids the pupil's: of messages 1 to 40, twenty come from
    // the teacher.
    message.userType = id % 2 ? QStringLiteral("1") : QStringLiteral("0");
    // The minute is id % 60, so ids 1 and 61 both get 09:01. The long history tests still expect
    // the messages in id order, which the time alone cannot give.
    message.sendTime = QStringLiteral("2026-12-16 09:%1:00").arg(id % 60, 2, 10, QLatin1Char('0'));
    message.ucUid = g_tarvelUid.value();
    message.userFace = QStringLiteral("http://faces.invalid/t.png");
    MDatabaseManager db;
    return message.insert(db);
}

// The GET requests the service had for path (a fetch may look at the address first).
int fetches(const LoopbackService &service, const QString &path)
{
    int n = 0;
    // The path is escaped because it is used as a pattern here; the dot in /f/missing.png would
    // otherwise match any character.
    for (const LoopbackService::Request &request : service.requestsTo(QRegularExpression::escape(path)))
        n += request.method == "GET" ? 1 : 0;
    return n;
}

} // namespace

// Chat bubbles, stored messages, the history page and opening attachments.
class TestChatBubbles : public QObject
{
    Q_OBJECT
private slots:
    void widthRule_data();
    void widthRule();
    void lineBreaksGiveLines_data();
    void lineBreaksGiveLines();
    void sidesAndStacking();
    void otherQuestionsAndNewMessages();
    void separatorInsideTexts_data();
    void fileBubblesNameTheirFile_data();
    void fileBubblesNameTheirFile();
    void separatorInsideTexts();
    void attachmentNames_data();
    void attachmentNames();
    void sentFileBubble_data();
    void sentFileBubble();
    void wideGifWidensOwnBubble();
    void thumbnailFetchedLater();
    void storedThumbnailInAnyFolder_data();
    void storedThumbnailInAnyFolder();
    void thumbnailKeptAtTileSize_data();
    void thumbnailKeptAtTileSize();
    void storedMessagesAndHistory();
    void longHistoryBuiltWhileTheWindowAnswers_data();
    void longHistoryBuiltWhileTheWindowAnswers();
    void longHistoryClosedWhileTheWindowAnswers_data();
    void longHistoryClosedWhileTheWindowAnswers();
    void unreachableTeacherFaceAskedOncePerPage_data();
    void unreachableTeacherFaceAskedOncePerPage();
    void openAttachment_data();
    void openAttachment();
    void busyBubbleAndClosedView();
    void packagesOpenedOnlyFromTrustedPlaces_data();
    void packagesOpenedOnlyFromTrustedPlaces();
    void sentPackageOpensTheFileThatWasChecked();
    void timeText_data();
    void timeText();
};

// The rule column picks the branch in widthRule(): "min" is the least width, "text" a bubble as
// wide as its single line, and "max" the widest bubble, whose text wraps.
void TestChatBubbles::widthRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rule");
    QTest::newRow("empty") << QString() << "min";
    QTest::newRow("short") << QStringLiteral("好") << "min";
    QTest::newRow("fits on one line") << QStringLiteral("今天的作业是第三单元的练习题") << "text";
    // Five characters repeated 40 times make 200, far more than one line of a view 600 wide can
    // hold.
    QTest::newRow("wraps") << QStringLiteral("老师您好，").repeated(40) << "max";
}

void TestChatBubbles::widthRule()
{
    QFETCH(QString, text);
    QFETCH(QString, rule);
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "课程", "http://pics.invalid/7.png", QString());
    view.addDialog(row(text, "0"));
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 1);
    MScrollItem *body = list.first();
    const double s = view.scale();
    // Each length is scaled and cut to a whole number by itself, and the expected sums must be
    // built the same way. With a scale of 0.75, two margins are 2 * int(7.5) = 14, while int(20 *
    // 0.75) would be 15.
    const int S10 = int(10 * s), W = view.content()->width();
    auto *label = body->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).first();
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    if (rule == "min") {
        QCOMPARE(body->width(), 2 * S10 + int(200 * s));
    } else if (rule == "text") {
        // The body is exactly the label and its two margins; the next check makes sure the text is
        // past the least width, or this row would prove nothing beyond "min".
        QCOMPARE(body->width() - label->width(), 2 * S10);
        QVERIFY(body->width() > 2 * S10 + int(200 * s));
        QVERIFY(!label->wordWrap());
    } else {
        QCOMPARE(body->width(), W - int(160 * s));
        QVERIFY(label->wordWrap());
        // Word wrap alone is not enough: a label that wraps but keeps the height of one line would
        // hide the rest of the text.
        QVERIFY(label->height() > 3 * QFontMetrics(label->font()).height());
    }
    // Own bubbles end S(80) from the right edge.
    QCOMPARE(body->x() + body->width(), W - int(80 * s));
    // An empty text still leaves room for both margins and the time line, so the bubble does not
    // collapse.
    if (text.isEmpty())
        QCOMPARE(body->height(), 2 * S10 + int(30 * s));
}

void TestChatBubbles::lineBreaksGiveLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("three lines") << QStringLiteral("第一行\n第二行\n第三行") << 3;
    QTest::newRow("an empty line between") << QStringLiteral("上\n\n下") << 3;
    // The line break at the end opens a last, empty line, so one line of text counts as two.
    QTest::newRow("ends in a line break") << QStringLiteral("老师好\n") << 2;
}

// A message typed with line breaks (Ctrl+Return in the editor) shows every line: the bubble
// is measured line by line, not as one line that hides the rest.
void TestChatBubbles::lineBreaksGiveLines()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "课程", "", QString());
    view.addDialog(row(text, "1"));
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 1);
    auto *label = list.first()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).first();
    QCOMPARE(label->text(), text);
    const QFontMetrics fm(label->font());
    // One pixel of slack per line: three lines of a font 20 high need at least 57, which two lines
    // with 40 cannot reach.
    QVERIFY2(label->height() >= lines * fm.height() - lines,
             qPrintable(QString::number(label->height())));
    // Asks the label itself how much height its text needs at the width it was given, so the check
    // also holds if a line wraps.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(list.first()->height() >= label->y() + label->height());
}

void TestChatBubbles::sidesAndStacking()
{
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "课程", "", QString());
    const double s = view.scale();
    view.addDialog(row(QStringLiteral("老师的回答"), "1"));
    view.addDialog(row(QStringLiteral("谢谢老师"), "0"));
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0)->x(), int(80 * s));
    QCOMPARE(list.at(0)->y(), 0);
    // The next bubble starts below the taller of body and portrait. At a scale of 1, a body 40
    // high leaves the portrait's 50 to decide and the next starts at 75; a body 90 high puts it at
    // 115.
    const int expectedTop = qMax(list.at(0)->height(), int(50 * s)) + int(25 * s);
    QCOMPARE(list.at(1)->y(), expectedTop);
    QCOMPARE(list.at(0)->styleSheet(), QStringLiteral("QWidget{background-color:#ffffff; border:none; border-radius:10px}"));
    QVERIFY(list.at(1)->styleSheet().contains(QLatin1String("#91d2fb")));
    // The time line of the stored ISO time.
    const QList<QLabel *> labels = list.at(0)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.last()->text(), QStringLiteral("2026-12-16 09:05"));

    // A teacher bubble no taller than the portrait: the next starts S(25) below the portrait.
    MQuestionDialogListWidget second(QSize(600, 648));
    second.setQuestionInfo("q7", "", "", QString());
    second.addDialog(row(QString(), "1"));
    second.addDialog(row(QStringLiteral("好"), "0"));
    const QList<MScrollItem *> pair = bodies(second.content());
    QCOMPARE(pair.at(1)->y(), qMax(pair.at(0)->height(), int(50 * s)) + int(25 * s));
    // Confirms the premise of the check above: with a body taller than the portrait, qMax() would
    // take the body and the portrait's case would go untested.
    QVERIFY(pair.at(0)->height() <= int(50 * s));
}

void TestChatBubbles::otherQuestionsAndNewMessages()
{
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    QSignalSpy news(&view, &MQuestionDialogListWidget::readNewMessage);
    // A record of question q8 must leave a view on q7 as it is; the bubble count below would show
    // it.
    view.addDialog(row("x", "1", QString(), QString(), QString(), QString(), "q8"));
    // Two fields instead of twelve: a record that is too short is dropped before its later fields
    // are used.
    view.addDialog(QStringLiteral("q7:@:short"));
    QVERIFY(bodies(view.content()).isEmpty());
    view.addDialog(row("teacher", "1"));
    view.addDialog(row("pupil", "0"));
    view.addDialog(row("teacher again", "1"));
    // Three records were accepted, but the pupil's own message is no news, so the signal came
    // twice.
    QCOMPARE(news.count(), 2);
    QCOMPARE(news.at(0).at(0).toInt(), -1);
    QCOMPARE(bodies(view.content()).size(), 3);
}

void TestChatBubbles::fileBubblesNameTheirFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fileName");   // the stored file_name; "sent": the pupil sends it
    QTest::addColumn<QString>("caption");    // "" for no caption
    QTest::newRow("package") << "4" << "http://qa.invalid/f/7f3.tpa" << QStringLiteral("数学乐园.tpa")
                             << QStringLiteral("数学乐园.tpa");
    QTest::newRow("flash") << "1" << "http://qa.invalid/f/a.swf" << "clock.swf" << "clock.swf";
    QTest::newRow("application") << "5" << "http://qa.invalid/f/b.apk" << "game.apk" << "game.apk";
    QTest::newRow("other file") << "6" << "http://qa.invalid/f/c.doc" << QStringLiteral("作业.doc")
                                << QStringLiteral("作业.doc");
    // With nothing stored, the part of the address after the last slash serves as the name, here
    // report.pdf.
    QTest::newRow("no stored name: the address's") << "6" << "http://qa.invalid/f/report.pdf" << ""
                                                   << "report.pdf";
    QTest::newRow("sent file") << "6" << QStringLiteral("/home/pupil/作文 第二稿.txt") << "sent"
                               << QStringLiteral("作文 第二稿.txt");
    QTest::newRow("picture has its thumbnail instead") << "0" << "http://qa.invalid/f/p.png" << "p.png" << "";
    QTest::newRow("voice has its length instead") << "2" << "http://qa.invalid/f/v.wav" << "v.wav" << "";
}

void TestChatBubbles::fileBubblesNameTheirFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, address);
    QFETCH(QString, fileName);
    QFETCH(QString, caption);
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    if (fileName == QLatin1String("sent")) {
        view.sendFile(kind.toInt(), address, QString(), "q7", true, QString(), "0");
    } else {
        // row() writes a fixed file name, so the finished record is taken apart to replace field
        // 6. splitRecord() returns the fields without their escaping, which is why they are
        // escaped again before the join.
        QStringList fields = MDatabaseManager::splitRecord(row("", "1", address, kind, QString(), "3"));
        fields[6] = MQaProtocol::widen(fileName);
        for (QString &field : fields)
            field = MDatabaseManager::escapeRecordField(field);
        view.addDialog(fields.join(MQaProtocol::recordSeparator()));
    }
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 1);
    auto *label = list.first()->findChild<QLabel *>(QStringLiteral("filename"));
    // The label must exist exactly when a caption is expected. For the picture and voice rows a
    // null label is the right result, and the test ends at the return below.
    QCOMPARE(label != nullptr, !caption.isEmpty());
    if (!label)
        return;
    QCOMPARE(label->text(), caption);
    auto *tile = list.first()->findChild<MScrollItem *>();
    QVERIFY(label->y() >= tile->y() + tile->height());
    // The name sits inside the bubble, above its time line.
    QVERIFY(label->geometry().bottom() < list.first()->height() - int(30 * view.scale()));
    QVERIFY(label->fontInfo().pixelSize() >= int(20 * view.scale()));
}

void TestChatBubbles::separatorInsideTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("userType");
    // Split without regard to escaping, this text would put 0 at index 5, where the sender stands,
    // and the teacher's message would appear as the pupil's.
    QTest::newRow("teacher's text with the separator") << QStringLiteral("看这里:@:0:@:图") << "1";
    // The reverse case: a bare split would read 1 as the sender, move the message to the teacher's
    // side and count it as a new answer.
    QTest::newRow("pupil's text that reads like a teacher's") << QStringLiteral("老师:@:1:@:你好") << "0";
    QTest::newRow("separator at the end") << QStringLiteral("好:@:") << "0";
    // A typed %40 or %25 must come back as typed and not turn into @ or %.
    QTest::newRow("percent and at signs") << QStringLiteral("100% 对 @老师 %40 %25") << "1";
}

void TestChatBubbles::separatorInsideTexts()
{
    // A message's text comes back whole and on its own side, from the database and as it
    // arrives; only a teacher's message counts as a new answer.
    QFETCH(QString, text);
    QFETCH(QString, userType);
    QaEnvironment env;
    QVERIFY(env.databaseReady);
    MQaMessage message;
    message.msgId = 41;
    message.questionId = 7;
    message.msgContent = text;
    message.msgTitle = text;
    message.userType = userType;
    message.sendTime = QStringLiteral("2026-12-16 09:05:00");
    message.ucUid = g_tarvelUid.value();
    {
        MDatabaseManager db;
        QVERIFY(message.insert(db));
    }
    const bool teacher = userType == QLatin1String("1");
    // The same message takes both ways in: loadData() reads it from the database, addDialog()
    // takes the record as it arrives. Each pass has a view of its own, so one bubble is expected
    // both times.
    for (const bool stored : {true, false}) {
        MQuestionDialogListWidget view(QSize(600, 648));
        view.setQuestionInfo("7", "", "", QString());
        QSignalSpy news(&view, &MQuestionDialogListWidget::readNewMessage);
        if (stored)
            view.loadData();
        else
            view.addDialog(message.record(QStringLiteral("headportriat")));
        const QList<MScrollItem *> list = bodies(view.content());
        QCOMPARE(list.size(), 1);
        QCOMPARE(bodyText(list.first()), text);
        // Compares two truths, so it covers both sides: a teacher's bubble must start at the
        // scaled 80, and a pupil's must not.
        QCOMPARE(list.first()->x() == int(80 * view.scale()), teacher);
        // Loading old messages must stay silent even when they are the teacher's; otherwise
        // opening a conversation would announce its old answers as new.
        QCOMPARE(news.count(), !stored && teacher ? 1 : 0);
    }
    // The question list shows the question's title whole.
    QStringList questions;
    MDatabaseManager db;
    QVERIFY(db.selectQuestionListFromAqlist(questions, g_tarvelUid.value()));
    QCOMPARE(questions.size(), 1);
    const QStringList fields = MDatabaseManager::splitRecord(questions.first());
    QCOMPARE(fields.size(), 6);
    // Content and title were given the same text above, so both fields can be held against it.
    QCOMPARE(MQaProtocol::narrow(fields.at(2)), text);
    QCOMPARE(MQaProtocol::narrow(fields.at(4)), text);
}

void TestChatBubbles::attachmentNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("prefix");      // the name without its random part
    QTest::addColumn<QString>("barParent");   // "tile", "body" or "" (no bar)
    QTest::newRow("picture") << "0" << "http://qa.invalid/f/a.png" << "" << "0::http://qa.invalid/f/a.png::" << "tile";
    // The length is rounded to whole seconds on its way into the name: 12.5 gives 13, and 12.4 in
    // the next row gives 12.
    QTest::newRow("voice 12.5 s") << "2" << "http://qa.invalid/f/v.amr" << "12.5" << "2::http://qa.invalid/f/v.amr::13::" << "body";
    QTest::newRow("voice 12.4 s") << "2" << "http://qa.invalid/f/v.amr" << "12.4" << "2::http://qa.invalid/f/v.amr::12::" << "body";
    // An unreadable length becomes 0 and keeps its place, so the parts of the name do not shift.
    QTest::newRow("video, length not a number") << "3" << "http://qa.invalid/f/m.flv" << "abc" << "3::http://qa.invalid/f/m.flv::0::" << "tile";
    QTest::newRow("package") << "4" << "http://qa.invalid/f/g.tpa" << "30" << "4::http://qa.invalid/f/g.tpa::30::" << "body";
    QTest::newRow("flash") << "1" << "http://qa.invalid/f/s.swf" << "" << "1::http://qa.invalid/f/s.swf::" << "";
    QTest::newRow("apk") << "5" << "http://qa.invalid/f/a.apk" << "" << "5::http://qa.invalid/f/a.apk::" << "";
    // A length is given here, but this kind does not carry one: 9 must not show up in the name.
    QTest::newRow("other kind 6") << "6" << "http://qa.invalid/f/d.doc" << "9" << "6::http://qa.invalid/f/d.doc::" << "";
    // A number outside the known kinds is kept as it is and gets no bar, whereas the next row's
    // "x" is no number, becomes 0 and is treated as a picture.
    QTest::newRow("kind out of range") << "42" << "http://qa.invalid/f/d.doc" << "" << "42::http://qa.invalid/f/d.doc::" << "";
    QTest::newRow("kind not a number reads as picture") << "x" << "http://qa.invalid/f/b.png" << "" << "0::http://qa.invalid/f/b.png::" << "tile";
    // The address goes into the name unchanged; decoding %3F or %20 here would make it a different
    // address.
    QTest::newRow("Chinese address, percent signs") << "0" << "http://qa.invalid/文件/%3F%20图.png" << "" << "0::http://qa.invalid/文件/%3F%20图.png::" << "tile";
}

void TestChatBubbles::attachmentNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, address);
    QFETCH(QString, length);
    QFETCH(QString, prefix);
    QFETCH(QString, barParent);
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    // The same record goes in twice, so nothing but the random ending can keep the two names
    // apart.
    view.addDialog(row("", "0", address, kind, QString(), length));
    view.addDialog(row("", "0", address, kind, QString(), length));
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 2);
    for (MScrollItem *body : list) {
        QVERIFY2(body->objectName().startsWith(prefix), qPrintable(body->objectName()));
        const QString rest = body->objectName().mid(prefix.size());
        bool numeric = false;
        rest.toInt(&numeric);
        QVERIFY2(numeric, qPrintable(rest));
        // The search covers the whole bubble, so it finds the bar in the tile as well as directly
        // in the body; the parent check below tells the two apart.
        auto *bar = body->findChild<QProgressBar *>(QStringLiteral("progress") + body->objectName());
        if (barParent.isEmpty()) {
            QVERIFY(!bar);
        } else {
            QVERIFY(bar);
            // A received file has its bar ready but hidden, unlike a file being sent, whose bar
            // shows from the start.
            QVERIFY(bar->isHidden());
            QCOMPARE(bar->value(), 1);
            QCOMPARE(bar->parentWidget() == body, barParent == "body");
        }
    }
    // Two bubbles of one file never share a name.
    QVERIFY(list.at(0)->objectName() != list.at(1)->objectName());
    if (kind == "2")
        QVERIFY(list.at(0)->findChild<MVoiceLabel *>(QStringLiteral("voicelabel")));
}

void TestChatBubbles::sentFileBubble_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("picture being sent") << 0 << false;
    QTest::newRow("voice being sent") << 2 << false;
    QTest::newRow("video already on the service") << 3 << true;
    QTest::newRow("package being sent") << 4 << false;
}

void TestChatBubbles::sentFileBubble()
{
    QFETCH(int, kind);
    QFETCH(bool, uploaded);
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    const QString path = env.dir.filePath(QStringLiteral("我的 文件.bin"));
    // The file belongs to q8 while the view shows q7, so no bubble may appear; the same call for
    // q7 then gives exactly one.
    view.sendFile(kind, path, "app", "q8", false, "", "3");
    QVERIFY(bodies(view.content()).isEmpty());
    view.sendFile(kind, path, "app", "q7", uploaded, "", "3");
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 1);
    // The name of a sent file is its kind and path, with no length and no random ending. The
    // sender of progress reports can therefore build it from what it knows about the upload.
    const QString name = QStringLiteral("%1::%2").arg(kind).arg(path);
    QCOMPARE(list.first()->objectName(), name);
    auto *bar = list.first()->findChild<QProgressBar *>(QStringLiteral("progress") + name);
    // A file already on the service has nothing left to report, so it gets no bar at all rather
    // than a hidden one.
    QCOMPARE(bool(bar), !uploaded);
    if (bar) {
        // The view is never shown in this test, so isVisible() would be false in any case;
        // isVisibleTo() asks whether the bar would show if the view did.
        QVERIFY(bar->isVisibleTo(&view));
        // The manager's upload progress finds the bar by the same name and hides it when done.
        view.updateProgress(name, 50, 100);
        QVERIFY(bar->isVisibleTo(&view));
        view.updateProgress(name, 100, 100);
        QVERIFY(bar->isHidden());
    }
}

void TestChatBubbles::wideGifWidensOwnBubble()
{
    QaEnvironment env;
    QVERIFY(env.dir.writeFile(QStringLiteral("wide.gif"), wideGif()));
    const QString gif = env.dir.filePath(QStringLiteral("wide.gif"));
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    view.addDialog(row("", "0", gif, "0"));
    MScrollItem *body = bodies(view.content()).first();
    const double s = view.scale();
    const int W = view.content()->width();
    auto *tile = body->findChild<MScrollItem *>();
    QVERIFY(tile);
    // The picture claims a width of 1000 and is held at the room the view offers. With the two
    // margins of 10 added below, the bubble comes to about the width less 160, the same limit as
    // for long text.
    QCOMPARE(tile->width(), W - int(180 * s));
    // The height keeps the ratio of 1000 to 100 and is rounded to the nearest pixel: a tile 425
    // wide gives 42.5 + 0.5, so 43.
    QCOMPARE(tile->height(), int(100.0 * tile->width() / 1000 + 0.5));
    QCOMPARE(body->width(), tile->width() + 2 * int(10 * s));
    QCOMPARE(body->x() + body->width(), W - int(80 * s));
    auto *movieLabel = tile->findChild<QLabel *>();
    // The picture has to run as a movie on its label; a still pixmap would lose a GIF's animation.
    QVERIFY(movieLabel && movieLabel->movie());
}

void TestChatBubbles::thumbnailFetchedLater()
{
    QaEnvironment env;
    LoopbackService::Reply reply = LoopbackService::Reply::text(QaEnvironment::png(Qt::red));
    reply.contentType = "image/png";
    env.service.route("GET", "/thumbs/t1.png", reply);
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    view.addDialog(row("", "1", "http://qa.invalid/f/a.png", "0", env.url("/thumbs/t1.png")));
    auto *tile = bodies(view.content()).first()->findChild<MScrollItem *>();
    QVERIFY(tile);
    // Taken before the test returns to the event loop. If adding the bubble had waited for the
    // picture, this image would already be red and the later check on it would fail.
    const QImage before = tile->pixmap().toImage();
    QTRY_VERIFY(tile->pixmap().toImage().pixelColor(4, 4) == QColor(Qt::red));
    QVERIFY(before.isNull() || before.pixelColor(4, 4) != QColor(Qt::red));
    QCOMPARE(env.service.requestsTo("/thumbs/t1.png").size(), 1);
    // The fetched picture is also kept in the questions folder under the last part of its address.
    // Waited for separately, as showing and storing need not fall in the same turn.
    QTRY_VERIFY(QFile::exists(env.qaFile("t1.png")));
}

void TestChatBubbles::storedThumbnailInAnyFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << QStringLiteral("qa");
    QTest::newRow("Chinese and a space") << QStringLiteral("张 三/问答");
    // In an address, # and ? end the path and %20 means a blank. A folder name treated as an
    // address would be cut or changed here, and the picture would not be found.
    QTest::newRow("signs") << QStringLiteral("a #1?b %20");
}

void TestChatBubbles::storedThumbnailInAnyFolder()
{
    // A sent picture's thumbnail lies in the pupil's data folder; a stored message keeps its
    // path in the stored form, and the bubble shows that picture whatever the folder's name.
    QFETCH(QString, folder);
    QaEnvironment env;
    QVERIFY(env.dir.writeFile(folder + QStringLiteral("/a_thumb.png"), QaEnvironment::png(Qt::red)));
    const QString thumb = env.dir.filePath(folder + QStringLiteral("/a_thumb.png"));
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    view.addDialog(row("", "0", "http://qa.invalid/f/a.png", "0", MQaProtocol::widen(thumb)));
    auto *tile = bodies(view.content()).first()->findChild<MScrollItem *>();
    QVERIFY(tile);
    // Compared without waiting: a thumbnail on the local disk has to be in the tile as soon as
    // addDialog() returns.
    QCOMPARE(tile->pixmap().toImage().pixelColor(4, 4), QColor(Qt::red));
}

void TestChatBubbles::thumbnailKeptAtTileSize_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("shown");
    // At four bytes a pixel this picture takes 36 MB in memory, too much for each bubble of a long
    // conversation to hold on to.
    QImage large(3000, 3000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "JPEG");
    QTest::newRow("large photo") << jpeg << true;
    QTest::newRow("small picture") << QaEnvironment::png(Qt::darkGreen) << true;
    // A PNG whose header says 20000 x 20000: never decoded at that size.
    QByteArray hostile = QaEnvironment::png(Qt::darkGreen);
    // A PNG keeps its width and height as big-endian numbers at bytes 16 and 20. Only the claim
    // changes, not the small picture behind it; taken at its word, it would need 1.6 GB at four
    // bytes a pixel.
    qToBigEndian<quint32>(20000, hostile.data() + 16);
    qToBigEndian<quint32>(20000, hostile.data() + 20);
    QTest::newRow("declares 20000 pixels") << hostile << false;
}

void TestChatBubbles::thumbnailKeptAtTileSize()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, shown);
    QaEnvironment env;
    QVERIFY(env.dir.writeFile(QStringLiteral("big_thumb.jpg"), picture));
    const QString thumb = env.dir.filePath(QStringLiteral("big_thumb.jpg"));
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    // A stored picture, a stored video, and a picture whose thumbnail arrives later.
    view.addDialog(row("", "1", "http://qa.invalid/f/a.png", "0", MQaProtocol::widen(thumb)));
    view.addDialog(row("", "1", "http://qa.invalid/f/v.mp4", "3", MQaProtocol::widen(thumb), "4"));
    view.addDialog(row("", "1", "http://qa.invalid/f/b.png", "0", "http://qa.invalid/t/b_thumb.jpg"));
    // Names under .invalid never resolve, so no fetch can deliver this thumbnail; the bytes are
    // handed over as if one had just ended. The address must equal the one in the record above, or
    // the bubble would not be found.
    view.itemDrawPicture(QStringLiteral("http://qa.invalid/t/b_thumb.jpg"), picture);
    const QList<MScrollItem *> list = bodies(view.content());
    QCOMPARE(list.size(), 3);
    for (MScrollItem *body : list) {
        auto *tile = body->findChild<MScrollItem *>();
        QVERIFY(tile);
        // What counts is the size of the pixmap held, not how it is drawn. In the row with the
        // false header an empty pixmap, 0 x 0, passes this check, and the colour is not looked at.
        const QSize held = tile->pixmap().size();
        QVERIFY2(held.width() <= tile->width() && held.height() <= tile->height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(held.width()).arg(held.height())));
        // JPEG does not keep colours exactly, so the middle pixel needs only a green above 80,
        // where Qt::darkGreen has 128.
        if (shown)
            QCOMPARE(tile->pixmap().toImage().pixelColor(held.width() / 2, held.height() / 2).green() > 80, true);
    }
}

void TestChatBubbles::storedMessagesAndHistory()
{
    QaEnvironment env;
    QVERIFY(env.databaseReady);
    for (int id = 1; id <= 12; ++id)
        QVERIFY(insertMessage(id, "7", QStringLiteral("第%1条").arg(id)));
    // This message has the highest id, so it would be among the latest ten if the view did not
    // keep to its own question.
    QVERIFY(insertMessage(100, "8", QStringLiteral("别的问题")));

    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("7", "", "", QString());
    QVERIFY(!view.isLoaded());
    view.loadData();
    QVERIFY(view.isLoaded());
    QStringList shown;
    for (MScrollItem *body : bodies(view.content()))
        shown << bodyText(body);
    QStringList expected;
    // loadData() shows the latest ten, oldest first: of the messages 1 to 12, that is 3 to 12.
    for (int id = 3; id <= 12; ++id)
        expected << QStringLiteral("第%1条").arg(id);
    QCOMPARE(shown, expected);

    // Twelve messages are few enough to be built before loadAllData() returns, so the page can be
    // checked without a turn of the event loop. The 230 messages of a later test are not.
    view.loadAllData();
    QWidget *page = view.findChild<QWidget *>(QStringLiteral("historypage"));
    QVERIFY(page);
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("loadinglabel"), Qt::FindDirectChildrenOnly)
            || page->findChild<QWidget *>(QStringLiteral("loadinglabel"))->isHidden());
    auto *back = page->findChild<MScrollAnimItem *>(QStringLiteral("return"));
    QVERIFY(back && back->isVisibleTo(page));
    auto *list = page->findChild<MVScrollWidget *>();
    QVERIFY(list && list->isVisibleTo(page));
    QCOMPARE(bodies(list->widget()).size(), 12);
    // The history reaches back to message 1, which the view itself leaves out.
    QCOMPARE(bodyText(bodies(list->widget()).first()), QStringLiteral("第1条"));
    // Bubbles of the history page are not reached by the view's progress reports.
    QVERIFY(!view.detail()->isAncestorOf(page));
    emit back->clicked();
    // No event loop is running here that would carry out a deferred delete, so those events are
    // delivered by hand before looking for the page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("historypage")));
}

namespace {
// Stores `count` messages of question 7 ("第1条" ...) and opens their history page in a new view.
bool openHistoryOf(int count, QPointer<MQuestionDialogListWidget> &view)
{
    // One transaction around the whole run; without it each insert would be committed by itself,
    // which is slow for hundreds of messages.
    if (!QSqlDatabase::database().transaction())
        return false;
    for (int id = 1; id <= count; ++id)
        if (!insertMessage(id, "7", QStringLiteral("第%1条").arg(id)))
            return false;
    if (!QSqlDatabase::database().commit())
        return false;
    // The caller owns the view and deletes it. It is passed out in a QPointer so that a test can
    // delete it midway and still ask whether it exists.
    view = new MQuestionDialogListWidget(QSize(600, 648));
    view->setQuestionInfo("7", "", "", QString());
    // The view must really be on screen, because the callers check isVisible() and
    // visibleRegion(), which stay false or empty in a hidden window.
    view->show();
    view->loadData();
    view->loadAllData();
    return true;
}
} // namespace

void TestChatBubbles::longHistoryBuiltWhileTheWindowAnswers_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("built to the end") << "";
    QTest::newRow("page removed while it is built") << "page";
    QTest::newRow("view closed while it is built") << "view";
}

// A history far longer than a screen is built while the event loop runs: at first the page
// shows its spinner and nothing of the list, then every message in order, the newest in view,
// and the Return button. A page or a view that goes away in between ends the build quietly.
void TestChatBubbles::longHistoryBuiltWhileTheWindowAnswers()
{
    QFETCH(QString, interruption);
    QaEnvironment env;
    QVERIFY(env.databaseReady);
    const int count = 230;
    QPointer<MQuestionDialogListWidget> view;
    QVERIFY(openHistoryOf(count, view));
    QPointer<QWidget> page = view->findChild<QWidget *>(QStringLiteral("historypage"));
    QVERIFY(page);
    // The button and the spinner can go away during the build, so they are held in QPointers that
    // turn null instead of dangling.
    QPointer<MScrollAnimItem> back = page->findChild<MScrollAnimItem *>(QStringLiteral("return"));
    auto *list = page->findChild<MVScrollWidget *>();
    QPointer<QWidget> spinner = page->findChild<QWidget *>(QStringLiteral("loadinglabel"));
    QVERIFY(back && list && spinner);
    QVERIFY(back->isHidden());
    QVERIFY(spinner->isVisible());
    // Some bubbles exist already, as the next check shows, but the half-built list must not be
    // seen beside the spinner.
    QVERIFY(list->visibleRegion().isEmpty());
    const int first = bodies(list->widget()).size();
    // Both limits matter: 0 would mean the build had not begun, and 230 that the window had been
    // kept waiting for the whole list.
    QVERIFY2(first > 0 && first < count, qPrintable(QString::number(first)));

    // Deleted outright, with steps of the build still to come; those steps have to find out by
    // themselves that their page or view no longer exists.
    if (interruption == QLatin1String("page"))
        delete page.data();
    else if (interruption == QLatin1String("view"))
        delete view.data();
    // The limit of 1000 turns makes a build that never ends fail instead of hang. In the
    // interrupted rows the button went with its page, so back is null and the loop does not run.
    for (int i = 0; i < 1000 && back && back->isHidden(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!interruption.isEmpty()) {
        QVERIFY(!page);
        // Removing the page must leave the view alive, while closing the view takes the page
        // along.
        QCOMPARE(bool(view), interruption == QLatin1String("page"));
        if (view)
            QVERIFY(!view->findChild<QWidget *>(QStringLiteral("historypage")));
        delete view.data();
        return;
    }

    QVERIFY(back && back->isVisible());
    // The spinner is deleted once the list stands, not just hidden.
    QVERIFY(!spinner);
    const QList<MScrollItem *> list2 = bodies(list->widget());
    QCOMPARE(list2.size(), count);
    // Samples at 0, 57, 114, 171 and 228 must read as messages 1, 58, 115, 172 and 229; the last
    // message is checked separately.
    for (int i = 0; i < count; i += 57)
        QCOMPARE(bodyText(list2.at(i)), QStringLiteral("第%1条").arg(i + 1));
    QCOMPARE(bodyText(list2.last()), QStringLiteral("第%1条").arg(count));
    QVERIFY(!list->visibleRegion().isEmpty());
    auto inView = [list](QWidget *body) {
        // mapTo() brings the bubble into the coordinates of the list, so the scroll position
        // counts; a bubble above or below the visible part does not meet the rectangle.
        return QRect(body->mapTo(list, QPoint()), body->size()).intersects(list->rect());
    };
    QVERIFY(inView(list2.last()));
    QVERIFY(!inView(list2.first()));
    // Every bubble repaints itself again once the list stands (a tapped file's bar must show).
    QVERIFY(list->widget()->updatesEnabled());
    for (int i = 0; i < count; i += 23) {
        QVERIFY(list2.at(i)->updatesEnabled());
        for (QWidget *inner : list2.at(i)->findChildren<QWidget *>())
            QVERIFY(inner->updatesEnabled());
    }
    delete view.data();
}

void TestChatBubbles::longHistoryClosedWhileTheWindowAnswers_data()
{
    QTest::addColumn<bool>("viewClosed");
    QTest::newRow("page goes away") << false;
    QTest::newRow("view closed while the page goes away") << true;
}

// Return on a long history: the page leaves the view at once and is no longer the history page;
// its bubbles go on later turns of the event loop, then the page; the view's own bubbles stay.
// A view closed meanwhile takes the rest with it.
void TestChatBubbles::longHistoryClosedWhileTheWindowAnswers()
{
    QFETCH(bool, viewClosed);
    QaEnvironment env;
    QVERIFY(env.databaseReady);
    const int count = 600;
    QPointer<MQuestionDialogListWidget> view;
    QVERIFY(openHistoryOf(count, view));
    QPointer<QWidget> page = view->findChild<QWidget *>(QStringLiteral("historypage"));
    QVERIFY(page);
    QPointer<MScrollAnimItem> back = page->findChild<MScrollAnimItem *>(QStringLiteral("return"));
    QVERIFY(back);
    // Waits for the build to finish, which the button shows by appearing; the bubble count below
    // would otherwise be taken too early.
    QTRY_VERIFY(back->isVisible());
    QPointer<QWidget> content = page->findChild<MVScrollWidget *>()->widget();
    QCOMPARE(bodies(content).size(), count);

    emit back->clicked();
    // The page still exists here. Deleting 600 bubbles in one go would hold up the window, so the
    // page is first moved out of sight.
    QVERIFY(page && !page->geometry().intersects(view->rect()));   // out of sight at once
    // The departing page is no longer found under its name, so a history opened in the meantime
    // cannot be mistaken for it.
    QVERIFY(!view->findChild<QWidget *>(QStringLiteral("historypage")));
    QCOMPARE(bodies(view->content()).size(), 10);
    if (viewClosed) {
        // Closes the view while bubbles of the page are still waiting to go; the page belongs to
        // the view and must disappear in the same moment.
        delete view.data();
        QVERIFY(!page);
    }
    QTRY_VERIFY(!page);
    // One more turn, so that a removal step still waiting would run now, while the test can notice
    // it.
    QCoreApplication::processEvents();
    if (view) {
        QCOMPARE(bodies(view->content()).size(), 10);
        // The history opens again, built afresh.
        view->loadAllData();
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("historypage")));
        delete view.data();
    }
}

void TestChatBubbles::unreachableTeacherFaceAskedOncePerPage_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("missing on the service") << "/f/missing.png";
    QTest::newRow("never answers") << "/f/hang.png";
    QTest::newRow("cut") << "/f/cut.png";
}

// A long conversation whose teacher's face cannot be fetched: the history page and the
// latest messages ask for it once each, not once per message, so a silent face server
// holds the page for one wait instead of one per teacher message.
void TestChatBubbles::unreachableTeacherFaceAskedOncePerPage()
{
    QFETCH(QString, face);
    QaEnvironment env(300);
    QVERIFY(env.databaseReady);
    env.service.routeFailures(QStringLiteral("/f"));
    {
        MDatabaseManager db;
        // The first address is the one insertMessage() stores as the sender's face. It ties the
        // messages to this entry, whose second address is the one that fails.
        QVERIFY(MQaMessage::insertFace(db, QStringLiteral("http://faces.invalid/t.png"), env.url(face),
                                       env.qaFile(QStringLiteral("teacher.png"))));
    }
    for (int id = 1; id <= 40; ++id)
        QVERIFY(insertMessage(id, "7", QStringLiteral("第%1条").arg(id)));

    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("7", "", "", QString());
    view.loadData();
    QCOMPARE(bodies(view.content()).size(), 10);
    // The latest ten are messages 31 to 40, and the five odd ones are the teacher's. One request
    // instead of five shows that the failure is remembered while the bubbles are built.
    QCOMPARE(fetches(env.service, face), 1);

    // Starts the count afresh, so that the history page's own request is counted by itself.
    env.service.clearRequests();
    view.loadAllData();
    auto *page = view.findChild<QWidget *>(QStringLiteral("historypage"));
    QVERIFY(page);
    auto *list = page->findChild<MVScrollWidget *>();
    QVERIFY(list);
    QCOMPARE(bodies(list->widget()).size(), 40);
    // The page holds twenty messages of the teacher, and one request has to do for them.
    QCOMPARE(fetches(env.service, face), 1);
}

void TestChatBubbles::openAttachment_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");       // served path, or a local file name
    QTest::addColumn<QString>("outcome");    // "viewer", "audio", "refused", "nothing"
    QTest::newRow("remote picture") << "0" << "/files/p.png" << "viewer";
    QTest::newRow("remote voice") << "2" << "/files/v.wav" << "audio";
    QTest::newRow("local voice plays at once") << "2" << "local.wav" << "audio";
    QTest::newRow("picture moved on the service") << "0" << "/files/moved.png" << "viewer";
    QTest::newRow("voice moved on the service") << "2" << "/files/moved.wav" << "audio";
    // A redirect may lead to another address on the service, as in the rows above, but not to a
    // file on this machine.
    QTest::newRow("redirect to a local file refused") << "0" << "/files/tofile.png" << "refused";
    QTest::newRow("missing file on the service") << "0" << "/files/missing.png" << "refused";
    QTest::newRow("cut reply") << "2" << "/files/cut.wav" << "refused";
    QTest::newRow("flash does nothing") << "1" << "/files/s.swf" << "nothing";
    QTest::newRow("secure address is fetched, not played as it is") << "2" << "https://127.0.0.1:1/v.wav" << "refused";
    // This outcome has a branch of its own in the test: nothing starts, and the service must not
    // have seen a request.
    QTest::newRow("package from another host") << "4" << "http://127.0.0.2:9/games/x.tpa" << "package refused";
}

void TestChatBubbles::openAttachment()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QFETCH(QString, outcome);
    QaEnvironment env;
    PlatformDouble platform;
    env.service.route("GET", "/files/p.png", LoopbackService::Reply::text(QaEnvironment::png(Qt::blue)));
    env.service.route("GET", "/files/v.wav", LoopbackService::Reply::text(QByteArray(2000, 'a')));
    LoopbackService::Reply cut = LoopbackService::Reply::text(QByteArray(40000, 'a'));
    // The reply breaks off after 1000 of its 40000 bytes; the part that came must not stay behind
    // as if it were the file.
    cut.cutAfter = 1000;
    env.service.route("GET", "/files/cut.wav", cut);
    env.service.route("GET", "/files/moved.png", LoopbackService::Reply::redirect(env.url("/files/p.png").toUtf8()));
    // This redirect gives a path without a host, the one above a full address; both forms have to
    // lead to the file.
    env.service.route("GET", "/files/moved.wav", LoopbackService::Reply::redirect("/files/v.wav", 301));
    env.service.route("GET", "/files/tofile.png", LoopbackService::Reply::redirect("file:///etc/passwd"));
    QVERIFY(env.dir.writeFile(QStringLiteral("local.wav"), QByteArray(100, 'a')));
    const bool remote = path.startsWith('/') || path.startsWith(QLatin1String("http"));
    // A path beginning with a slash is put behind the service's address, a full address stays as
    // it is, and a bare name such as local.wav becomes a file in the work folder.
    const QString address = path.startsWith('/') ? env.url(path)
                            : remote             ? path
                                                 : env.dir.filePath(path);

    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    view.addDialog(row("", "0", address, kind, QString(), "0"));
    MScrollItem *body = bodies(view.content()).first();
    // The picture viewer is modal, so the tap does not return until it is closed. The timer must
    // run before the tap: it fires inside the viewer's event loop and closes it.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (QDialog *viewer = MPlatformPlugin::getInstance()->pictureViewer())
            viewer->reject();
    });
    closer.start(20);
    emit body->clicked();
    // The file is stored under the name in the address that was asked for, even after a redirect:
    // moved.png stays moved.png and does not become p.png.
    const QString local = remote ? env.qaFile(path.section('/', -1)) : address;
    if (outcome == "package refused") {
        QVERIFY(platform.startedPackages().isEmpty());
        QVERIFY(env.service.requests().isEmpty());
    }
    if (outcome == "viewer" || outcome == "audio") {
        QVERIFY(QFile::exists(local));
        // The mask covers the owner, group and other bits and leaves out those of the current
        // user, so the check demands that group and others have no access.
        if (remote)
            QCOMPARE(QFile::permissions(local) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        if (outcome == "audio") {
            QCOMPARE(platform.plugin()->currentAudio(), local);
            auto *voice = body->findChild<MVoiceLabel *>(QStringLiteral("voicelabel"));
            QVERIFY(voice);
            // A length of 0 stops the animation at the next pass of the event loop.
            QTRY_COMPARE(voice->timeLine->state(), QTimeLine::NotRunning);
        }
    } else if (outcome == "refused") {
        // After a refusal nothing may remain under the final name, since a later tap could take a
        // partial file for the whole one.
        QVERIFY(!QFile::exists(local));
        QVERIFY(platform.plugin()->currentAudio() != local);
    }
    // The bubble takes taps again.
    QVERIFY(QObject::disconnect(body, &MScrollItem::clicked, &view,
                                &MQuestionDialogListWidget::openAccessorySlot));
}

void TestChatBubbles::busyBubbleAndClosedView()
{
    QaEnvironment env;
    LoopbackService::Reply slow = LoopbackService::Reply::text(QByteArray(3000, 'a'));
    // The delay of 300 ms leaves room for the timers below, which fire after 50 ms, in the middle
    // of the fetch.
    slow.delayMs = 300;
    env.service.route("GET", "/files/slow.wav", slow);
    env.service.route("GET", "/files/slow2.wav", slow);
    {
        MQuestionDialogListWidget view(QSize(600, 648));
        view.setQuestionInfo("q7", "", "", QString());
        view.addDialog(row("", "0", env.url("/files/slow.wav"), "2", QString(), "1"));
        MScrollItem *body = bodies(view.content()).first();
        // A second tap while the first one fetches is not taken.
        QTimer::singleShot(50, body, [body] { emit body->clicked(); });
        // The tap waits for the fetch while events go on, so the timer's second tap arrives before
        // this call returns. A bubble that took it would fetch the file twice.
        emit body->clicked();
        QCOMPARE(fetches(env.service, "/files/slow.wav"), 1);
    }
    // The conversation closed during the fetch: nothing touches it afterwards.
    auto *view = new MQuestionDialogListWidget(QSize(600, 648));
    view->setQuestionInfo("q7", "", "", QString());
    view->addDialog(row("", "0", env.url("/files/slow2.wav"), "2", QString(), "1"));
    MScrollItem *body = bodies(view->content()).first();
    // Deletes the view while its own slot is still waiting for the reply. When the wait ends, the
    // slot has to notice this before it uses a member.
    QTimer::singleShot(50, view, [view] { delete view; });
    QPointer<MQuestionDialogListWidget> watch(view);
    emit body->clicked();
    // The bubble went with its view, so body may not be used after the tap; the QPointer is what
    // can still be asked.
    QVERIFY(!watch);
}

void TestChatBubbles::packagesOpenedOnlyFromTrustedPlaces_data()
{
    // The value steers the test through ==, startsWith() and contains(), so its wording matters:
    // "earlier, sent again, written again" must begin with "earlier" to reach that branch and
    // contain "sent again" to pick its last case.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("opens");
    QTest::newRow("downloaded into the questions folder") << "qa" << true;
    QTest::newRow("downloaded into the package download folder") << "download" << true;
    QTest::newRow("sent by the pupil from here") << "sent" << true;
    QTest::newRow("sent by the pupil, then a link put in its place") << "sent, replaced by a link" << false;
    QTest::newRow("sent by the pupil, then another file put in its place") << "sent, replaced by another file" << false;
    QTest::newRow("sent by the pupil, then written again") << "sent, written again" << false;
    QTest::newRow("sent by the pupil, reached through a link") << "sent, through a link" << true;
    QTest::newRow("kept by the earlier version, the pupil's own file") << "earlier" << true;
    QTest::newRow("kept by the earlier version, others may write it") << "earlier, writable by others" << false;
    QTest::newRow("kept by the earlier version, another account's file") << "earlier, another account's" << false;
    QTest::newRow("kept by the earlier version, then sent again and changed")
        << "earlier, sent again, written again" << false;
    QTest::newRow("another file of the pupil's") << "other" << false;
    QTest::newRow("system file") << "/etc/passwd" << false;
    QTest::newRow("climbing out of the questions folder") << "qa/../.." << false;
    QTest::newRow("link in the questions folder to a file outside") << "link" << false;
    QTest::newRow("missing file in the questions folder") << "missing" << false;
    QTest::newRow("folder in the questions folder") << "folder" << false;
}

// A package a message names opens only from the client's own download folders or when the
// pupil sent that very file from this installation; a path that leads elsewhere is refused.
void TestChatBubbles::packagesOpenedOnlyFromTrustedPlaces()
{
    QFETCH(QString, where);
    QFETCH(bool, opens);
    QaEnvironment env(300);   // local files only; the refusal's notice goes quickly
    // This file lies in neither download folder, so its place alone gives no reason to open it.
    const QString outside = env.dir.filePath(QStringLiteral("home/lesson.tpa"));
    QVERIFY(env.dir.writeFile(QStringLiteral("home/lesson.tpa"), "PK"));
    const QString qa = MQaProtocol::folder();
    QString path;
    if (where == "qa") {
        path = qa + QStringLiteral("fetched.tpa");
        // Written through the work folder but named through MQaProtocol::folder(); the row holds
        // only while both lead to the same folder.
        QVERIFY(env.dir.writeFile(QStringLiteral("data/tarvel/doruv3/qa/fetched.tpa"), "PK"));
    } else if (where == "download") {
        QVERIFY(QDir().mkpath(MOpenOnlineTPA::downloadFolder()));
        path = MOpenOnlineTPA::downloadFolder() + QStringLiteral("/game.tpa");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK");
    } else if (where.startsWith("sent")) {
        // Every view hears of the file the pupil sends, whichever question it shows.
        MQuestionDialogListWidget view(QSize(600, 648));
        view.setQuestionInfo("q7", "", "", QString());
        view.sendFile(4, outside, QString(), QStringLiteral("q8"), true, QString(), QStringLiteral("5"));
        path = outside;
        if (where.contains("replaced by a link")) {
            // The sent path now leads to a different file. That the path is on record must not be
            // enough.
            QVERIFY(QFile::rename(outside, outside + ".old"));
            QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), outside));
        } else if (where.contains("another file")) {
            // Renamed and not deleted: the old file stays on the disk, so the new one cannot be
            // given the same inode number and pass for it.
            QVERIFY(QFile::rename(outside, outside + ".old"));
            QVERIFY(env.dir.writeFile(QStringLiteral("home/lesson.tpa"), "PK"));
        } else if (where.contains("written again")) {
            // The path and the file stay the same and just the content changes, from 2 bytes to
            // 23.
            QVERIFY(env.dir.writeFile(QStringLiteral("home/lesson.tpa"), "PK, but another package"));
        } else if (where.contains("through a link")) {
            path = env.dir.filePath(QStringLiteral("home/alias.tpa"));
            // The message names the link, but the link leads to the very file that was sent, so
            // this one opens.
            QVERIFY(QFile::link(outside, path));
        }
    } else if (where.startsWith("earlier")) {
        // The earlier version kept the real paths alone.
        {
            MSettingsAccess settings;
            // The entry holds the canonical path, with links resolved, and nothing about the
            // content. The rows of this group show what is still asked of such a file: it must be
            // the pupil's own and not writable by others.
            settings.setValue(QStringLiteral("questionsanswers"), QStringLiteral("sentpackages"),
                              QStringList{QFileInfo(outside).canonicalFilePath()});
        }
        path = outside;
        if (where.contains("writable by others")) {
            QVERIFY(QFile::setPermissions(outside, QFile::permissions(outside) | QFile::WriteOther));
        } else if (where.contains("another account")) {
            if (::geteuid() != 0)
                QSKIP("only an administrator can give the file to another account");
            QCOMPARE(::chown(QFile::encodeName(outside).constData(), 65534, 65534), 0);
        } else if (where.contains("sent again")) {
            MQuestionDialogListWidget view(QSize(600, 648));
            // Once the file is sent again, the old entry by path must no longer be enough: the
            // change made right after this has to lead to a refusal.
            view.sendFile(4, outside, QString(), QStringLiteral("q8"), true, QString(), QStringLiteral("5"));
            QVERIFY(env.dir.writeFile(QStringLiteral("home/lesson.tpa"), "PK, but another package"));
        }
    } else if (where == "other") {
        path = outside;
    } else if (where == "/etc/passwd") {
        path = where;
    } else if (where == "qa/../..") {
        // The text of the path begins with the questions folder, but four steps up from
        // data/tarvel/doruv3/qa reach the work folder and from there the file outside.
        path = qa + QStringLiteral("../../../../home/lesson.tpa");
        // Makes sure the path leads to a real file; otherwise the refusal could come from a file
        // that does not exist.
        QVERIFY(QFileInfo(path).isFile());
    } else if (where == "link") {
        path = qa + QStringLiteral("link.tpa");
        // The link itself lies in the questions folder, so it is the target that must decide.
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), path));
    } else if (where == "missing") {
        path = qa + QStringLiteral("gone.tpa");
    } else if (where == "folder") {
        path = qa + QStringLiteral("dir.tpa");
        // A folder may carry the name of a package and lie in the right place, yet there is no
        // file to open.
        QVERIFY(QDir().mkpath(path));
    }
    // The function is static and the view that sent the file is already gone, so the answer rests
    // on what was stored and on the file as it is now.
    QCOMPARE(MQuestionDialogListWidget::isTrustedPackage(path), opens);

    // A tap on a refused package's bubble starts nothing and tells the pupil.
    if (!opens) {
        PlatformDouble platform;
        MQuestionDialogListWidget view(QSize(600, 648));
        view.setQuestionInfo("q7", "", "", QString());
        view.addDialog(row("", "0", path, "4", QString(), "0"));
        // Sends the same path through a real tap, to show that the slot asks for this answer
        // before it starts anything.
        emit bodies(view.content()).first()->clicked();
        QVERIFY(platform.startedPackages().isEmpty());
    }
}

// A package the pupil sent opens from the file that was checked, not from the address that led
// to it: a bubble naming a link to the sent package opens the real file.
void TestChatBubbles::sentPackageOpensTheFileThatWasChecked()
{
    QaEnvironment env;
    PlatformDouble platform;
    const QString real = env.dir.filePath(QStringLiteral("home/lesson.tpa"));
    QVERIFY(QDir().mkpath(QFileInfo(real).absolutePath()));
    // This package really is started, so it has to be a proper archive; the two letters written in
    // the test above do where nothing gets opened.
    QVERIFY(SamplePackages::writeArchive(real, SamplePackages::contentPackage(QStringLiteral("Abc.tpa"))));
    const QString alias = env.dir.filePath(QStringLiteral("home/alias.tpa"));
    QVERIFY(QFile::link(real, alias));
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo("q7", "", "", QString());
    view.sendFile(4, real, QString(), QStringLiteral("q8"), true, QString(), QStringLiteral("5"));
    // The bubble names the link, while the file was sent under its real path; only by following
    // the link can the two be matched.
    view.addDialog(row("", "0", alias, "4", QString(), "0"));
    emit bodies(view.content()).first()->clicked();
    QCOMPARE(platform.startedPackages().size(), 1);
    const QString started = platform.startedPackages().first().path;
    // The path that was started carries the name of the real file. With alias.tpa in it, the
    // package would have been taken by the address in the message.
    QVERIFY2(started.contains(QLatin1String("/cache/lesson.tpa")), qPrintable(started));
}

void TestChatBubbles::timeText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The seconds are cut off and not rounded: 09:05:33 stays 09:05.
    QTest::newRow("T separator") << "2026-12-16T09:05:33" << "2026-12-16 09:05";
    QTest::newRow("blank separator") << "2026-12-16 18:40:00" << "2026-12-16 18:40";
    QTest::newRow("not a time") << "yesterday" << "";
    QTest::newRow("empty") << "" << "";
    // The shape is right but there is no month 13; the result has to be empty, not a date moved
    // into the next year.
    QTest::newRow("month 13") << "2026-13-01 10:00:00" << "";
}

void TestChatBubbles::timeText()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // timeText() is static and works on the text alone, so this test needs neither an environment
    // nor a view.
    QCOMPARE(QaBubbleBuilder::timeText(stored), shown);
}

QTEST_MAIN(TestChatBubbles)
#include "tst_chatbubbles.moc"
