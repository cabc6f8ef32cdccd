#include "keyinput.h"
#include "languageswitch.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mqamessage.h"
#include "mqaprotocol.h"
#include "mquestiondialoglistwidget.h"
#include "mquestionmanager.h"
#include "mquestionwidget.h"
#include "mwinintent.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "platformdouble.h"
#include "qaeditorbox.h"
#include "qaenvironment.h"
#include "screenscaledata.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

bool insertMessage(qint64 id, qint64 question, const QString &title, const QString &text,
                   const QString &face)
{
    MQaMessage message;
    message.msgId = id;
    message.questionId = question;
    message.msgTitle = title;
    message.msgContent = text;
    message.userType = QStringLiteral("0");
    message.sendTime = QStringLiteral("2026-12-%1 09:00:00").arg(id, 2, 10, QLatin1Char('0'));
    message.ucUid = g_tarvelUid.value();
    message.facePath = face;
    MDatabaseManager db;
    return message.insert(db);
}

QList<MScrollItem *> rows(MQuestionWidget &page)
{
    QList<MScrollItem *> list = page.rows()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    return list;
}

} // namespace

// The question list page: its rows, the title bar, keys, and the conversation that slides in
// for the tapped row.
class TestQuestionWidget : public QObject
{
    Q_OBJECT
private slots:
    void rowsNewestFirst();
    void unusablePictureAskedOncePerPage_data();
    void unusablePictureAskedOncePerPage();
    void emptyListAndKeys_data();
    void emptyListAndKeys();
    void releaseOfAViewersPressIsIgnored_data();
    void releaseOfAViewersPressIsIgnored();
    void clicksWhileSlidingOnlyRecord();
    void tapWhileTheFirstConversationIsBuilt();
    void newestMessageNamesTheRow();
    void rowsFollowWhatThePupilSends();
    void languageChangeRewritesTheRows();
    void rowTextFitsItsLabel_data();
    void rowTextFitsItsLabel();
    void unsentReplyStaysWithItsQuestion_data();
    void unsentReplyStaysWithItsQuestion();
};

void TestQuestionWidget::rowsNewestFirst()
{
    QaEnvironment env;
    env.service.route("GET", "/faces/c1.png", LoopbackService::Reply::text(QaEnvironment::png(Qt::green)));
    env.service.route("GET", "/faces/bad.png", LoopbackService::Reply::text("not a picture"));
    QVERIFY(insertMessage(1, 501, QStringLiteral("数学"), QStringLiteral("第一题怎么做？"), env.url("/faces/c1.png")));
    QVERIFY(insertMessage(2, 502, QStringLiteral("语文"), QStringLiteral("这个字怎么读？"), env.url("/faces/bad.png")));
    QVERIFY(insertMessage(3, 503, QStringLiteral("英语"), QStringLiteral("apple"), QString()));
    MQuestionWidget page;
    const double s = page.scale();
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("textlabel"))->height(), int(72 * s));
    const QList<MScrollItem *> list = rows(page);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0)->objectName(), QStringLiteral("503@:@英语@:@"));
    QCOMPARE(list.at(2)->objectName(), QStringLiteral("501@:@数学@:@") + env.url("/faces/c1.png"));
    QCOMPARE(list.at(1)->y(), int(100 * s));
    const QList<QLabel *> labels = list.at(2)->findChildren<QLabel *>();
    QVERIFY(!labels.at(0)->pixmap(Qt::ReturnByValue).isNull());   // the fetched face
    QCOMPARE(labels.at(1)->text(), QStringLiteral("Courses: 数学\n第一题怎么做？"));
    QCOMPARE(labels.at(2)->text(), QStringLiteral("2026-12-01"));
    // A face that is not a picture is removed, so the next page fetches it again.
    QVERIFY(!QFile::exists(env.qaFile("bad.png")));
    QVERIFY(QFile::exists(env.qaFile("c1.png")));
    QCOMPARE(page.rows()->height(), 3 * int(100 * s));
}

void TestQuestionWidget::unusablePictureAskedOncePerPage_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("missing on the service") << "/c/missing.png";
    QTest::newRow("never answers") << "/c/hang.png";
    QTest::newRow("cut") << "/c/cut.png";
    QTest::newRow("not a picture") << "/c/text.png";
}

// Many questions about one course whose picture cannot be had: the page asks for it once
// while it is built, not once per question, so a silent picture server holds the page for
// one wait instead of one per row. Every row is still there, without a picture.
void TestQuestionWidget::unusablePictureAskedOncePerPage()
{
    QFETCH(QString, picture);
    QaEnvironment env(300);
    env.service.routeFailures(QStringLiteral("/c"));
    env.service.route("GET", "/c/text\\.png", LoopbackService::Reply::text("not a picture"));
    const int questions = 12;
    for (int id = 1; id <= questions; ++id)
        QVERIFY(insertMessage(id, 500 + id, QStringLiteral("数学"), QStringLiteral("第%1题").arg(id),
                              env.url(picture)));
    MQuestionWidget page;
    const QList<MScrollItem *> list = rows(page);
    QCOMPARE(list.size(), questions);
    for (MScrollItem *row : list)
        QVERIFY(row->findChildren<QLabel *>().at(0)->pixmap(Qt::ReturnByValue).isNull());
    int fetches = 0;
    for (const LoopbackService::Request &request : env.service.requestsTo(QRegularExpression::escape(picture)))
        fetches += request.method == "GET" ? 1 : 0;
    QCOMPARE(fetches, 1);
}

void TestQuestionWidget::emptyListAndKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("closes");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 1;
    QTest::newRow("Close") << int(Qt::Key_Close) << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0;
    QTest::newRow("digit 6") << int(Qt::Key_6) << 0;
}

void TestQuestionWidget::emptyListAndKeys()
{
    QFETCH(int, key);
    QFETCH(int, closes);
    QaEnvironment env;
    MQuestionWidget page;
    QVERIFY(rows(page).isEmpty());
    QSignalSpy closed(&page, &MQuestionWidget::closeSignal);
    KeyInput::click(&page, key);
    QCOMPARE(closed.count(), closes);
    if (closes)
        QCOMPARE(closed.first().first().toInt(), 0);
    // The title picture is the back button.
    emit page.findChild<MScrollAnimItem *>(QStringLiteral("homeBtn"))->clicked();
    QCOMPARE(closed.count(), closes + 1);
}

void TestQuestionWidget::releaseOfAViewersPressIsIgnored_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Close") << int(Qt::Key_Close);
}

void TestQuestionWidget::releaseOfAViewersPressIsIgnored()
{
    // A picture opened from the conversation closes on the key's press; its release then
    // reaches the page, which stays. One key closes one layer.
    QFETCH(int, key);
    QaEnvironment env;
    PlatformDouble platform;
    QVERIFY(env.dir.writeFile(QStringLiteral("p.png"), QaEnvironment::png(Qt::blue)));
    MQuestionWidget page;
    page.show();
    QSignalSpy closed(&page, &MQuestionWidget::closeSignal);
    bool viewerClosed = false;
    QTimer::singleShot(0, &page, [&] {
        QDialog *viewer = platform.plugin()->pictureViewer();
        QVERIFY(viewer);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(viewer, &press);
        if (platform.plugin()->pictureViewer() && platform.plugin()->pictureViewer()->isVisible())
            platform.plugin()->pictureViewer()->reject();   // the Close key: the viewer's own tap
        viewerClosed = true;
    });
    platform.plugin()->viewPicture(env.dir.filePath(QStringLiteral("p.png")), &page);
    QVERIFY(viewerClosed);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&page, &release);
    QCOMPARE(closed.count(), 0);
    // The page's own press and release go back.
    KeyInput::click(&page, key);
    QCOMPARE(closed.count(), 1);
}

void TestQuestionWidget::clicksWhileSlidingOnlyRecord()
{
    QaEnvironment env;
    QVERIFY(insertMessage(1, 501, QStringLiteral("数学"), QStringLiteral("a"), QString()));
    QVERIFY(insertMessage(2, 502, QStringLiteral("语文"), QStringLiteral("b"), QString()));
    MQuestionWidget page;
    page.show();
    const QList<MScrollItem *> list = rows(page);
    emit list.at(0)->clicked();
    QPointer<MQuestionDialogListWidget> first = page.conversation();
    QVERIFY(first);
    QCOMPARE(first->question(), QStringLiteral("502"));
    QCOMPARE(page.selected(), list.at(0));
    // While it slides in and loads, a tap only records its row.
    emit list.at(1)->clicked();
    QCOMPARE(page.current(), list.at(1)->objectName());
    QCOMPARE(page.selected(), list.at(0));
    QCOMPARE(page.conversation(), first.data());
    QTRY_VERIFY(first->isLoaded());
    // Loaded: the tap moves the highlight, slides this one out and the tapped one in.
    emit list.at(1)->clicked();
    QCOMPARE(page.selected(), list.at(1));
    QTRY_VERIFY(page.conversation() && page.conversation() != first.data());
    QCOMPARE(page.conversation()->question(), QStringLiteral("501"));
    QTRY_VERIFY(!first);
    QTRY_VERIFY(page.conversation()->isLoaded());

    // The row already shown: it slides out and a fresh view of the same question slides in.
    QPointer<MQuestionDialogListWidget> second = page.conversation();
    emit list.at(1)->clicked();
    // A tap while it slides out is taken: the highlight moves, the last tap's question comes.
    emit list.at(0)->clicked();
    QCOMPARE(page.selected(), list.at(0));
    QTRY_VERIFY(!second);
    QTRY_VERIFY(page.conversation() && page.conversation()->isLoaded());
    QCOMPARE(page.conversation()->question(), QStringLiteral("502"));
}

// The first conversation after signing in waits for the pupil's avatar while it is built; a
// second tap meanwhile only records its row. One conversation comes, of the highlighted row,
// with its messages once; no other view stays behind on the page.
void TestQuestionWidget::tapWhileTheFirstConversationIsBuilt()
{
    QaEnvironment env;
    LoopbackService::Reply slow = LoopbackService::Reply::text(QaEnvironment::png(Qt::blue));
    slow.delayMs = 300;
    env.service.route("*", "/faces/me\\.png", slow);
    g_headPortriatReurl = env.url("/faces/me.png");
    QVERIFY(insertMessage(1, 501, QStringLiteral("数学"), QStringLiteral("a"), QString()));
    QVERIFY(insertMessage(2, 502, QStringLiteral("语文"), QStringLiteral("b"), QString()));
    MQuestionWidget page;
    page.show();
    const QList<MScrollItem *> list = rows(page);
    QTimer::singleShot(100, list.at(1), [&list] { emit list.at(1)->clicked(); });
    emit list.at(0)->clicked();
    QTRY_VERIFY(page.conversation() && page.conversation()->isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(page.findChildren<MQuestionDialogListWidget *>().size(), 1);
    QCOMPARE(page.conversation()->question(), QStringLiteral("502"));
    QCOMPARE(page.selected(), list.at(0));
    QCOMPARE(page.current(), list.at(1)->objectName());
    const QList<MScrollItem *> bubbles =
        page.conversation()->content()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(bubbles.size(), 1);
}

void TestQuestionWidget::newestMessageNamesTheRow()
{
    QaEnvironment env;
    // Stored out of order: the row shows the newest message of its question.
    QVERIFY(insertMessage(5, 601, QStringLiteral("科学"), QStringLiteral("第五条"), QString()));
    QVERIFY(insertMessage(11, 601, QStringLiteral("科学"), QStringLiteral("第十一条"), QString()));
    QVERIFY(insertMessage(7, 601, QStringLiteral("科学"), QStringLiteral("第七条"), QString()));
    MQuestionWidget page;
    const QList<MScrollItem *> list = rows(page);
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first()->findChildren<QLabel *>().at(1)->text().endsWith(QStringLiteral("第十一条")));
}

// The language changes while the list shows and a question's conversation is open with a reply
// half typed: each row's caption reads in the new language with its course and question kept,
// and the open conversation, the chosen row and the typed reply stay.
void TestQuestionWidget::rowsFollowWhatThePupilSends()
{
    QaEnvironment env;
    QVERIFY(insertMessage(1, 501, QStringLiteral("数学"), QStringLiteral("第一题怎么做？"), QString()));
    QVERIFY(insertMessage(2, 502, QStringLiteral("语文"), QStringLiteral("这个字怎么读？"), QString()));
    env.service.route("POST", "/qa/online/send\\.json",
                      LoopbackService::Reply::json("{\"status\":\"200\",\"msg_id\":9,\"question_id\":501}"));
    MQuestionWidget page;
    page.show();
    QCOMPARE(rows(page).first()->objectName(), QStringLiteral("502@:@语文@:@"));
    emit rows(page).last()->clicked();   // the question about 数学 is open
    MWinIntent intent;
    intent.setAction(MQuestionManager::questionSendAction());
    intent.putExtra("content", QStringLiteral("我懂了"));
    intent.putExtra("app_id", QStringLiteral("数学"));
    intent.putExtra("question_id", "501");
    MQuestionManager::getInstance()->onRecieveMessage(&intent);
    QCOMPARE(intent.getIntExtra("result", -1), 1);
    // The question just answered by the pupil moves to the top and shows the new text.
    QTRY_COMPARE(rows(page).first()->objectName(), QStringLiteral("501@:@数学@:@"));
    const QList<MScrollItem *> list = rows(page);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.first()->findChild<QLabel *>(QStringLiteral("questionText"))->text(),
             QStringLiteral("Courses: 数学\n我懂了"));
    QCOMPARE(page.selected(), list.first());
}

void TestQuestionWidget::rowTextFitsItsLabel_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("short") << QStringLiteral("数学") << QStringLiteral("第一题怎么做？") << false;
    QTest::newRow("long Chinese question") << QStringLiteral("数学")
        << QStringLiteral("老师，这道题我算了三遍都不一样，第一遍是十二，第二遍是十五，第三遍又变成了十八，到底哪里错了？").repeated(2)
        << true;
    QTest::newRow("long English question") << QStringLiteral("Maths")
        << QStringLiteral("Why does the second step of the worked example divide both sides by three "
                          "when the first step already took the three away from the left side?")
        << true;
    QTest::newRow("one long word") << QStringLiteral("English") << QString(300, QLatin1Char('w')) << true;
    QTest::newRow("long course title") << QStringLiteral("小学三年级数学（上册）第二单元：两位数乘两位数的笔算与估算练习")
        << QStringLiteral("第一题") << true;
    QTest::newRow("lines typed") << QStringLiteral("语文") << QStringLiteral("第一行\n第二行\n第三行\n第四行") << true;
}

// A row's label has a fixed size: whatever the course and the question, each line it shows
// fits its width and all its lines fit its height, so no line is cut through its letters; words
// that do not fit end in "…".
void TestQuestionWidget::rowTextFitsItsLabel()
{
    QFETCH(QString, course);
    QFETCH(QString, question);
    QFETCH(bool, shortened);
    QaEnvironment env;
    QVERIFY(insertMessage(1, 501, course, question, QString()));
    MQuestionWidget page;
    page.show();
    const QList<MScrollItem *> list = rows(page);
    QCOMPARE(list.size(), 1);
    auto *label = list.first()->findChild<QLabel *>(QStringLiteral("questionText"));
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 2);
    QVERIFY(lines.first().startsWith(QStringLiteral("Courses: ")));
    QVERIFY2(lines.size() * metrics.lineSpacing() <= label->height(), qPrintable(label->text()));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
    // The label shows the lines as they are, without breaking one of them again.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
    QCOMPARE(label->text().contains(QChar(0x2026)), shortened);
    if (!shortened)
        QCOMPARE(label->text(), QStringLiteral("Courses: ") + course + QLatin1Char('\n') + question);
    // The row still opens the whole question.
    QCOMPARE(list.first()->objectName().section(QStringLiteral("@:@"), 1, 1), course);
}

void TestQuestionWidget::languageChangeRewritesTheRows()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QaEnvironment env;
    QVERIFY(insertMessage(1, 501, QStringLiteral("数学"), QStringLiteral("第一题怎么做？"), QString()));
    QVERIFY(insertMessage(2, 502, QStringLiteral("语文"), QStringLiteral("这个字怎么读？"), QString()));
    MQuestionWidget page;
    page.show();
    const QList<MScrollItem *> list = rows(page);
    QCOMPARE(list.size(), 2);
    emit list.at(1)->clicked();
    QPointer<MQuestionDialogListWidget> conversation = page.conversation();
    QVERIFY(conversation);
    QTRY_VERIFY(conversation->isLoaded());
    auto *editor = conversation->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    editor->editor()->setPlainText(QStringLiteral("谢谢老师！"));
    // The title names the page in the language of the moment.
    auto *title = page.findChild<MScrollAnimItem *>(QStringLiteral("homeBtn"));
    QVERIFY(title);
    const QImage englishTitle = title->grab().toImage();

    language.chinese();
    QVERIFY(title->grab().toImage() != englishTitle);
    QCOMPARE(list.at(0)->findChildren<QLabel *>().at(1)->text(), QStringLiteral("课程: 语文\n这个字怎么读？"));
    QCOMPARE(list.at(1)->findChildren<QLabel *>().at(1)->text(), QStringLiteral("课程: 数学\n第一题怎么做？"));
    QCOMPARE(list.at(1)->findChildren<QLabel *>().at(2)->text(), QStringLiteral("2026-12-01"));
    QCOMPARE(page.conversation(), conversation.data());
    QCOMPARE(page.selected(), list.at(1));
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("谢谢老师！"));
    QCOMPARE(editor->findChild<QPushButton *>(QStringLiteral("MessageHistoryButton"))->text(), QStringLiteral("消息记录"));

    language.english();
    QCOMPARE(title->grab().toImage(), englishTitle);
    QCOMPARE(list.at(0)->findChildren<QLabel *>().at(1)->text(), QStringLiteral("Courses: 语文\n这个字怎么读？"));
    QCOMPARE(list.at(1)->findChildren<QLabel *>().at(1)->text(), QStringLiteral("Courses: 数学\n第一题怎么做？"));
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("谢谢老师！"));
}

void TestQuestionWidget::unsentReplyStaysWithItsQuestion_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("back key") << "back";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("another question") << "other";
}

// A reply typed in a question's conversation and not sent stays with that question: leaving
// the page by its back key or Escape, or tapping another question, keeps it; the question shows
// it again when it is opened again (a new page reads it back from the settings file), and
// another question or another pupil does not see it.
void TestQuestionWidget::unsentReplyStaysWithItsQuestion()
{
    QFETCH(QString, leave);
    QaEnvironment env;
    QVERIFY(insertMessage(1, 501, QStringLiteral("数学"), QStringLiteral("第一题怎么做？"), QString()));
    QVERIFY(insertMessage(2, 502, QStringLiteral("语文"), QStringLiteral("这个字怎么读？"), QString()));
    const QString typed = QStringLiteral("老师，第二题\n我也不会");
    const auto editorOf = [](MQuestionDialogListWidget *view) {
        return view->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"))->editor();
    };
    // Taps the row and waits for its question's conversation to be filled.
    const auto open = [](MQuestionWidget &page, int row) -> MQuestionDialogListWidget * {
        MScrollItem *item = rows(page).at(row);
        const QString question = item->objectName().section(MQaProtocol::idSeparator(), 0, 0);
        emit item->clicked();
        const auto shown = [&page, &question] {
            return page.conversation() && page.conversation()->question() == question
                   && page.conversation()->isLoaded();
        };
        return QTest::qWaitFor(shown, 10000) ? page.conversation() : nullptr;
    };

    auto page = std::make_unique<MQuestionWidget>();
    page->show();
    QPointer<MQuestionDialogListWidget> view = open(*page, 1);   // 501, the older question
    QVERIFY(view);
    QCOMPARE(view->question(), QStringLiteral("501"));
    editorOf(view)->setPlainText(typed);

    if (leave == QLatin1String("other")) {
        QPointer<MQuestionDialogListWidget> other = open(*page, 0);
        QVERIFY(other);
        QTRY_VERIFY(!view);
        QCOMPARE(other->question(), QStringLiteral("502"));
        QCOMPARE(editorOf(other)->toPlainText(), QString());
    } else {
        QSignalSpy closing(page.get(), &MQuestionWidget::closeSignal);
        if (leave == QLatin1String("back"))
            emit page->findChild<MScrollAnimItem *>(QStringLiteral("homeBtn"))->clicked();
        else
            QTest::keyClick(editorOf(view), Qt::Key_Escape);
        QCOMPARE(closing.count(), 1);
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view);
        page = std::make_unique<MQuestionWidget>();
        page->show();
    }
    view = open(*page, 1);
    QVERIFY(view);
    QCOMPARE(view->question(), QStringLiteral("501"));
    QCOMPARE(editorOf(view)->toPlainText(), typed);

    // Another pupil on this installation does not see it.
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_tarvelUid = QStringLiteral("2002");
    MQuestionDialogListWidget stranger(QSize(600, 648));
    stranger.setQuestionInfo(QStringLiteral("501"), QStringLiteral("数学"), QString(), QString());
    QCOMPARE(editorOf(&stranger)->toPlainText(), QString());
}

QTEST_MAIN(TestQuestionWidget)
#include "tst_questionwidget.moc"
