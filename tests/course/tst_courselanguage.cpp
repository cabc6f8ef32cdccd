// A course window open while the pupil changes the language: the page's own texts (header
// captions and buttons, the bars, the tab strip, the lists' tips, the type panel, the note
// editor, the questions and report notes, the dialogs over the page) read in the new language
// and fit it; what the service sent, what the pupil chose or typed stays, nothing is fetched
// again, and English comes back with the switch.

#include "coursewindowfixture.h"

#include "coursecomment.h"
#include "courselistwid.h"
#include "languageswitch.h"
#include "mcbutton.h"
#include "mcourselinkitem.h"
#include "mmessagedialog.h"
#include "mnotewid.h"
#include "mrelatedcoursewid.h"
#include "mreportpopbox.h"
#include "mworklistwid.h"
#include "mylistview_ver.h"
#include "newnoteedit.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>

namespace {
// Asks the loaded catalogue for the entry under this context and source text. Where there is no
// translation, translate() hands back the English source, so a comparison with its result alone
// can't tell a translated text from an untranslated one.
QString zh(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// A null widget or one that isn't a QLabel gives an empty string, so a missing header part fails
// the comparison with its expected text instead of crashing the test.
QString labelText(QWidget *widget)
{
    auto *label = qobject_cast<QLabel *>(widget);
    return label ? label->text() : QString();
}

QString buttonText(QWidget *widget)
{
    auto *button = qobject_cast<MCButton *>(widget);
    return button ? button->text() : QString();
}

QString dialogPart(QWidget *dialog, const char *name)
{
    if (auto *label = dialog->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (auto *button = dialog->findChild<QPushButton *>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("<none>");
}

// A button wide enough for its text with its own font.
bool fits(QWidget *button, const QString &text)
{
    // Compares the bare text width with the whole widget width, so padding and icons aren't
    // counted. It takes any QWidget because labels are measured with it too.
    return button->width() >= QFontMetrics(button->font()).horizontalAdvance(text);
}
} // namespace

// Qt Test runs init and cleanup around each test and each data row, so the tests start from a
// newly opened window in English and may end in either language. A test takes the English state
// first, switches, compares, and mostly switches back.
class TestCourseLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headerBarsAndTabs();
    void listTips_data();
    void listTips();
    void tryMark();
    void typePanel();
    void noteEditorKeepsTypedText();
    void notesInPlaceOfMissingPages();
    void dialogsOverThePage();
    void failureDialogOfTheWindow();
    void switchWhileRequestWaits_data();
    void switchWhileRequestWaits();
    void switchWhileTabSlides();

private:
    void chooseTab(int index);
    LanguageSwitch *m_language = nullptr;
    CourseWindowFixture f;
    // Becomes null by itself when the window is destroyed. The page pointer below is a plain one
    // taken from this window, so it must not be used after the window has gone.
    QPointer<CourseDesWid> window;
    CourseDetailWid *page = nullptr;
};

void TestCourseLanguage::initTestCase()
{
    // The header shows dates worked out from epoch seconds. Without a fixed zone, a machine west
    // of UTC would show the day before for a time that is midnight UTC.
    qputenv("TZ", "UTC");
}

void TestCourseLanguage::init()
{
    // Created and loaded before the window opens, so the catalogue is ready by the time a test
    // calls chinese().
    m_language = new LanguageSwitch;
    QVERIFY(m_language->load());
    QVERIFY(f.setUp());
    // Must be set before open(), as the window loads its course there. 1788220800 is 20697 days of
    // 86400 seconds, which is midnight UTC on 2026-09-01, the date the header test expects.
    f.changes = {{"developername", QStringLiteral("王老师")},
                 {"subscribe_count", "128"},
                 {"begin_time", "1788220800"},
                 {"end_time", "1790812800"}};
    window = f.open();
    QVERIFY(window);
    page = window->detailPage();
}

void TestCourseLanguage::cleanup()
{
    delete m_language;   // English again for the next test
    m_language = nullptr;
    f.tearDown();
}

// The index must be one the strip has, since at() doesn't accept another. The QTRY check returns
// only from this helper when it fails: the calling test is marked as failed but still runs on.
void TestCourseLanguage::chooseTab(int index)
{
    page->tabStrip()->buttons().at(index)->click();
    // The strip takes on the new index some time after the click, once its highlight has slid
    // over, so the index is polled instead of read once.
    QTRY_COMPARE(page->tabStrip()->currentIndex(), index);
}

void TestCourseLanguage::headerBarsAndTabs()
{
    chooseTab(2);
    // Waiting for the full page of 15 lessons lets the loading finish, so that the request count
    // taken next doesn't grow from work begun before the switch.
    QTRY_COMPARE(page->lessons()->count(), 15);
    const int requests = f.loop->requests().size();
    // Created after the tab was chosen, so the only changes it can count are ones set off by the
    // language switch.
    QSignalSpy tabChanges(page->tabStrip(), &MSlidePage::changedPage_signals);
    // The order matters: course, comments, related courses, report, wrong, options. The texts and
    // English widths further down are matched to these buttons by position.
    QList<QWidget *> bar;
    for (const char *name : {"pageCourseButton", "pageCommentButton", "pageRelatedcourseButton"})
        bar << page->header("pageBar")->findChild<QWidget *>(name);
    bar << page->header("report") << page->header("wrong") << page->header("options");
    QList<int> englishWidths;
    for (QWidget *button : bar)
        englishWidths << button->width();
    // The button pointers are kept as well as their places, so the test can show later that the
    // strip gave its buttons new texts instead of building new ones.
    const QList<QPushButton *> tabs = page->tabStrip()->buttons();
    QList<QRect> englishTabs;
    for (QPushButton *tab : tabs)
        englishTabs << tab->geometry();

    m_language->chinese();
    // Only the caption before the colon is translated. The teacher's name came from the service
    // and stays as it was sent, as do the numbers and the title below.
    QCOMPARE(labelText(page->header("teacher")), QStringLiteral("老师: 王老师"));
    QCOMPARE(labelText(page->header("begin")), QStringLiteral("开课: 2026-09-01"));
    QCOMPARE(labelText(page->header("subscribed")), QStringLiteral("订阅人数: 128"));
    QCOMPARE(labelText(page->header("price")), QStringLiteral("价格: 20"));
    QCOMPARE(labelText(page->header("star")), QStringLiteral("评分:"));
    QCOMPARE(labelText(page->header("month")), QStringLiteral("/月"));
    QCOMPARE(labelText(page->header("title")), QStringLiteral("课程5001"));
    QCOMPARE(buttonText(page->header("subscribe")), QStringLiteral("订阅"));
    QCOMPARE(buttonText(page->header("downloadAll")), QStringLiteral("全部下载"));
    // These labels stand side by side in pieces, so one that kept its English width could cut off
    // its Chinese text.
    for (const char *name : {"star", "price", "month"})
        QVERIFY2(fits(page->header(name), labelText(page->header(name))), name);
    const QStringList barTexts = {QStringLiteral("课程"), QStringLiteral("评论"), QStringLiteral("相关课程"),
                                  QStringLiteral("报告"),  QStringLiteral("错题本"), QStringLiteral("类型")};
    for (int i = 0; i < bar.size(); ++i) {
        QCOMPARE(buttonText(bar.at(i)), barTexts.at(i));
        QVERIFY(fits(bar.at(i), barTexts.at(i)));
    }
    QVERIFY(bar.at(2)->width() < englishWidths.at(2));   // "Related course" took more room
    const QStringList tabTexts = {QStringLiteral("简介"), QStringLiteral("作业"), QStringLiteral("课程"),
                                  QStringLiteral("问答"), QStringLiteral("笔记"), QStringLiteral("讨论")};
    QCOMPARE(page->tabStrip()->buttons(), tabs);
    // right() is the last pixel inside a button, so a button from x 0 with width 80 has right() 79
    // and its neighbour may start at 80. Touching passes, overlapping by a single pixel fails.
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(tabs.at(i)->text(), tabTexts.at(i));
        QVERIFY(fits(tabs.at(i), tabTexts.at(i)));
        if (i > 0)
            QVERIFY(tabs.at(i - 1)->geometry().right() < tabs.at(i)->x());
    }
    // Tab 3 is "Questions and answers" in English and two characters in Chinese, so a strip that
    // only changed the texts without laying itself out again would fail here.
    QVERIFY(tabs.at(3)->width() < englishTabs.at(3).width());
    // The highlight stands behind the open tab, which stays open; no tab is opened again.
    QTRY_COMPARE(page->tabStrip()->currentIndex(), 2);
    // An empty name matches any object name. The tabs are QPushButtons, so the direct QLabel child
    // found here is the highlight.
    auto *highlight = page->tabStrip()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(highlight);
    // The highlight is one pixel narrower than its tab on each side: a tab at x 100 with width 80
    // gives a highlight at x 101 with width 78. It is polled because the highlight may still be
    // moving.
    QTRY_COMPARE(highlight->geometry(), tabs.at(2)->geometry().adjusted(1, 0, -1, 0));
    QCOMPARE(tabChanges.count(), 0);
    QCOMPARE(page->currentTabPage(), QStringLiteral("CourseListWid"));
    QCOMPARE(page->lessons()->count(), 15);
    QCOMPARE(f.loop->requests().size(), requests);

    m_language->english();
    QCOMPARE(labelText(page->header("teacher")), QStringLiteral("Teacher: 王老师"));
    QCOMPARE(labelText(page->header("month")), QStringLiteral("/month"));
    QCOMPARE(buttonText(bar.at(2)), QStringLiteral("Related course"));
    // The widths must come back exactly, so sizes can't creep up or down when the language is
    // switched to and fro.
    for (int i = 0; i < bar.size(); ++i)
        QCOMPARE(bar.at(i)->width(), englishWidths.at(i));
    for (int i = 0; i < tabs.size(); ++i)
        QCOMPARE(tabs.at(i)->geometry(), englishTabs.at(i));
    QCOMPARE(tabs.at(3)->text(), QStringLiteral("Questions and answers"));
    QCOMPARE(tabChanges.count(), 0);
    QCOMPARE(f.loop->requests().size(), requests);
}

// An empty buttonText also tells the test which kind of tip to look for: rows without a button use
// the label "MClewLabel", rows with one use "noDataText" and "noDataButton".
void TestCourseLanguage::listTips_data()
{
    QTest::addColumn<QString>("view");   // how the pupil gets there
    QTest::addColumn<QString>("tipText");
    QTest::addColumn<QString>("buttonText");
    QTest::newRow("work") << "work" << QStringLiteral("暂时没有作业") << QString();
    QTest::newRow("related courses") << "related" << QStringLiteral("暂无相关课程推荐") << QString();
    QTest::newRow("comments") << "comments" << QStringLiteral("还没有评论.") << QStringLiteral("发表评论");
    QTest::newRow("lesson forum") << "forum" << QStringLiteral("还没有讨论.") << QStringLiteral("马上讨论");
}

void TestCourseLanguage::listTips()
{
    QFETCH(QString, view);
    QFETCH(QString, tipText);
    QFETCH(QString, buttonText);
    QWidget *list = nullptr;
    if (view == "work") {
        chooseTab(1);
        QTRY_VERIFY(page->tabPage("WorkListWid"));
        list = page->tabPage("WorkListWid");
    } else if (view == "related") {
        // The button is found as a plain QWidget, so its click slot is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(page->header("pageBar")->findChild<QWidget *>("pageRelatedcourseButton"), "click");
        QTRY_VERIFY(page->related());
        list = page->related();
    } else if (view == "comments") {
        QMetaObject::invokeMethod(page->header("pageBar")->findChild<QWidget *>("pageCommentButton"), "click");
        QTRY_VERIFY(page->comments());
        list = page->comments();
    } else {
        chooseTab(5);
        QTRY_COMPARE(page->lessons()->count(), 15);
        // Emitting the row's own signal stands in for a tap on it. In this tab a tapped lesson
        // opens its forum, which is looked up under the window rather than the page.
        QMetaObject::invokeMethod(page->lessons()->rows().first(), "clicked_signals");
        QTRY_VERIFY(window->findChild<CourseComment *>("ForumViewWid"));
        list = window->findChild<CourseComment *>("ForumViewWid");
    }
    // Searches afresh on each call. That lets the test compare the label found after the switch
    // with the one found before, and so notice a tip that was replaced instead of translated.
    auto tip = [&]() -> QLabel * {
        return buttonText.isEmpty() ? list->findChild<QLabel *>("MClewLabel") : list->findChild<QLabel *>("noDataText");
    };
    // The tip shows only once the list has its answer, so it is waited for before the English
    // texts and the request count are taken.
    QTRY_VERIFY(tip());
    QLabel *shown = tip();
    const QString english = shown->text();
    // Null for the lists whose tip has no button, which is why the later uses are guarded.
    MCButton *button = list->findChild<MCButton *>("noDataButton");
    const QString englishButton = button ? button->text() : QString();
    const int requests = f.loop->requests().size();

    m_language->chinese();
    QCOMPARE(tip(), shown);
    QCOMPARE(shown->text(), tipText);
    if (!buttonText.isEmpty()) {
        QCOMPARE(button->text(), buttonText);
        QVERIFY(fits(button, buttonText));
        // Still centred under the tip.
        QVERIFY(qAbs(button->geometry().center().x() - shown->geometry().center().x()) <= 1);
    }
    QCOMPARE(f.loop->requests().size(), requests);

    m_language->english();
    QCOMPARE(shown->text(), english);
    if (button)
        QCOMPARE(button->text(), englishButton);
}

// Uses a list on its own, without window or service, because the mark depends only on the list's
// mode and the state of each lesson: 3 gives the mark, the default state gives none.
void TestCourseLanguage::tryMark()
{
    // The free first lesson of a course not subscribed to carries the mark.
    CourseListWid list(1);
    list.resize(600, 400);
    CourseItemObj free;
    free.title = QStringLiteral("第1课");
    free.state = 3;
    CourseItemObj paid;
    paid.title = QStringLiteral("第2课");
    list.appendItems({free, paid});
    QCOMPARE(list.rows().at(0)->markText(), QStringLiteral("Try"));

    m_language->chinese();
    QCOMPARE(list.rows().at(0)->markText(), QStringLiteral("试听"));
    // The unmarked row must stay unmarked; a switch that set the mark's text on all rows alike
    // would show up here.
    QCOMPARE(list.rows().at(1)->markText(), QString());
    QCOMPARE(list.rows().at(0)->data().title, QStringLiteral("第1课"));
    m_language->english();
    QCOMPARE(list.rows().at(0)->markText(), QStringLiteral("Try"));
}

void TestCourseLanguage::typePanel()
{
    chooseTab(2);
    // This slot toggles the panel: the first call opens it, the next shuts it and a third opens it
    // again, as done further down.
    QMetaObject::invokeMethod(page, "optionsClicked_slots");
    QWidget *panel = page->findChild<QWidget *>("TagsWidget");
    QVERIFY(panel);
    // The panel is captured by reference, so after panel is pointed at the reopened one the same
    // lambda searches there and not in the deleted one.
    auto typeButton = [&panel](int i) { return panel->findChild<QPushButton *>(QStringLiteral("TabButton-%1").arg(i)); };
    // The service's types take the first numbers and the page's own "All" comes after them: with
    // three types they are 0 to 2 and "All" is 3.
    QCOMPARE(typeButton(3)->text(), QStringLiteral("All"));
    QWidget *dim = page->findChild<QWidget *>("OptionWid");
    auto *cover = dim->findChild<QLabel *>("TagsCover");
    QVERIFY(cover);
    // Counted after the panel has opened, so the equal count at the end shows that opening it
    // again uses the types already held.
    const int tagRequests = f.loop->requestsTo(CourseWindowFixture::kTags).size();

    m_language->chinese();
    QCOMPARE(typeButton(0)->text(), QStringLiteral("类型1"));
    QCOMPARE(typeButton(3)->text(), QStringLiteral("全部"));
    QVERIFY(fits(typeButton(3), QStringLiteral("全部")));
    QVERIFY(typeButton(2)->geometry().right() < typeButton(3)->x());
    // The page above the panel is pictured in the new language.
    dim->hide();
    // The dim layer is hidden for the grab, as it would otherwise be in the picture itself. Only
    // the strip as high as the cover is taken, so both images have the same size and can be
    // compared pixel by pixel.
    const QImage above = page->grab(QRect(0, 0, page->width(), cover->height())).toImage();
    dim->show();
    QCOMPARE(cover->pixmap(Qt::ReturnByValue).toImage(), above);
    // Shut and opened again, the panel offers the same types in the new language.
    QMetaObject::invokeMethod(page, "optionsClicked_slots");
    // Wait until the old panel is gone. Otherwise the lookup after the next call could find the
    // old one and the test would check the wrong widget.
    QTRY_VERIFY(!page->findChild<QWidget *>("OptionWid"));
    QMetaObject::invokeMethod(page, "optionsClicked_slots");
    panel = page->findChild<QWidget *>("TagsWidget");
    QVERIFY(panel);
    QCOMPARE(typeButton(3)->text(), QStringLiteral("全部"));
    QCOMPARE(f.loop->requestsTo(CourseWindowFixture::kTags).size(), tagRequests);

    m_language->english();
    QCOMPARE(typeButton(3)->text(), QStringLiteral("All"));
    QCOMPARE(typeButton(1)->text(), QStringLiteral("类型2"));
}

void TestCourseLanguage::noteEditorKeepsTypedText()
{
    chooseTab(4);
    QTRY_VERIFY(page->tabPage("NotesListWid"));
    auto *notes = qobject_cast<MNoteWid *>(page->tabPage("NotesListWid"));
    notes->newNote();
    NewNoteEdit *editor = notes->editor();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->placeholder()->text(), QStringLiteral("Please enter your notes"));

    m_language->chinese();
    QCOMPARE(editor->titleLabel()->text(), QStringLiteral("新建文字笔记"));
    QCOMPARE(editor->saveButton()->text(), QStringLiteral("保存"));
    QCOMPARE(editor->cancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(editor->placeholder()->text(), QStringLiteral("请输入笔记内容"));
    editor->textEdit()->setFocus();
    // Chinese arrives from the input method as committed text.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("今天读了《静夜思》"));
    // sendEvent delivers the event before it returns, so the text can be checked at once without
    // polling.
    QApplication::sendEvent(editor->textEdit(), &typed);
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("今天读了《静夜思》"));
    QCOMPARE(editor->placeholder()->text(), QString());

    m_language->english();
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("今天读了《静夜思》"));
    // Translating the editor again must not bring the hint back while there is text, or it would
    // be drawn over what the pupil typed.
    QCOMPARE(editor->placeholder()->text(), QString());
    QCOMPARE(editor->titleLabel()->text(), QStringLiteral("New Text Notes"));
    QCOMPARE(editor->saveButton()->text(), QStringLiteral("Save"));
    QVERIFY(fits(editor->saveButton(), QStringLiteral("Save")));
    QVERIFY(fits(editor->cancelButton(), QStringLiteral("Cancel")));
    QVERIFY(editor->saveButton()->geometry().right() < editor->cancelButton()->x());

    // A note being changed keeps its title of change.
    CourseNoteObj note;
    note.type = QStringLiteral("1");
    note.text = QStringLiteral("旧笔记");
    // Passing false puts the editor in its change mode, with a title other than that of a new
    // note. The switch has to pick the title by that mode instead of falling back to the one for
    // new notes.
    editor->setData(note, false);
    m_language->chinese();
    QCOMPARE(editor->titleLabel()->text(), QStringLiteral("修改文字笔记"));
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("旧笔记"));
}

void TestCourseLanguage::notesInPlaceOfMissingPages()
{
    chooseTab(3);
    QTRY_VERIFY(page->tabPage("QAWid"));
    auto *questions = qobject_cast<QLabel *>(page->tabPage("QAWid"));
    QVERIFY(questions);
    QMetaObject::invokeMethod(page->header("report"), "click");
    QTRY_VERIFY(window->findChild<MReportPopBox *>());
    auto *report = qobject_cast<QLabel *>(window->findChild<MReportPopBox *>()->report());
    QVERIFY(report);

    m_language->chinese();
    // The expected text comes from the catalogue itself. If the entry were absent, both sides
    // would be the same English sentence and match, so the check against the English text below is
    // needed too.
    QCOMPARE(questions->text(), zh("CourseDetailWid", "Questions and answers with the teachers will be here soon."));
    QCOMPARE(report->text(), zh("MReportPopBox", "The learning report will be here soon."));
    QVERIFY(questions->text() != QStringLiteral("Questions and answers with the teachers will be here soon."));
    m_language->english();
    QCOMPARE(report->text(), QStringLiteral("The learning report will be here soon."));
}

void TestCourseLanguage::dialogsOverThePage()
{
    page->clewSubscribe();
    auto *question = page->findChild<MMessageDialog *>("gotoSubscribe");
    QVERIFY(question);
    // The first text stands for a message from the service and must survive both switches. The key
    // is spelled "subscribeOK" but the dialog's object name is "subscribeOk", and findChild is
    // case-sensitive.
    page->showTips(QStringLiteral("订阅成功 (service)"), QStringLiteral("subscribeOK"));
    auto *outcome = page->findChild<MMessageDialog *>("subscribeOk");
    QVERIFY(outcome);

    m_language->chinese();
    QCOMPARE(dialogPart(question, "msgtitle"), QStringLiteral("温馨提示"));
    QCOMPARE(dialogPart(question, "msgtext"), QStringLiteral("要订阅这门课程吗？"));
    QCOMPARE(dialogPart(question, "okbtn"), QStringLiteral("是"));
    QCOMPARE(dialogPart(question, "canclebtn"), QStringLiteral("否"));
    QCOMPARE(dialogPart(outcome, "msgtitle"), QStringLiteral("温馨提示"));
    // The outcome dialog's OK is its "canclebtn", the button that means No in the question dialog,
    // so the caption depends on the dialog and not on the button's name.
    QCOMPARE(dialogPart(outcome, "canclebtn"), QStringLiteral("确定"));
    QCOMPARE(dialogPart(outcome, "msgtext"), QStringLiteral("订阅成功 (service)"));   // the service's words
    QVERIFY(question->isVisible());

    m_language->english();
    QCOMPARE(dialogPart(question, "msgtext"), QStringLiteral("Would you like to subscribe to this course?"));
    QCOMPARE(dialogPart(outcome, "canclebtn"), QStringLiteral("OK"));
    QCOMPARE(dialogPart(outcome, "msgtext"), QStringLiteral("订阅成功 (service)"));
}

void TestCourseLanguage::failureDialogOfTheWindow()
{
    f.loop->route("GET", CourseWindowFixture::kDescription, LoopbackService::Reply::json("<html>busy</html>", 503));
    // A second window is needed because the one from init already has its course. The route
    // changed above answers this window's request with a 503.
    QPointer<CourseDesWid> failing = new CourseDesWid(1, 0, 0, f.host.get());
    failing->openCourse(QStringLiteral("cloud/video/view/5002.json"), QStringLiteral("5002"));
    QTRY_VERIFY(failing->failureDialog());
    MMessageDialog *dialog = failing->failureDialog();

    m_language->chinese();
    QCOMPARE(dialogPart(dialog, "msgtitle"), QStringLiteral("提示"));
    QCOMPARE(dialogPart(dialog, "msgtext"), QStringLiteral("下载失败，请稍后再试"));
    QCOMPARE(dialogPart(dialog, "okbtn"), QStringLiteral("重试"));
    QCOMPARE(dialogPart(dialog, "canclebtn"), QStringLiteral("退出"));
    // The page behind it (nothing loaded) reads Chinese too.
    QCOMPARE(labelText(failing->detailPage()->header("teacher")), QStringLiteral("老师:"));
    QVERIFY(dialog->isVisible());

    m_language->english();
    QCOMPARE(dialogPart(dialog, "okbtn"), QStringLiteral("Try again"));
    QCOMPARE(dialogPart(dialog, "msgtext"), QStringLiteral("Download failed,please try again later"));
}

void TestCourseLanguage::switchWhileRequestWaits_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("course description") << CourseWindowFixture::kDescription;
    QTest::newRow("lesson types") << CourseWindowFixture::kTags;
}

// The language changes while the page waits for the service; the answer is shown in the new
// language.
void TestCourseLanguage::switchWhileRequestWaits()
{
    QFETCH(QString, request);
    chooseTab(2);
    // Opening the window has already asked for the description, so the test looks for a count
    // above this one rather than for a first request.
    const int before = f.loop->requestsTo(request).size();
    const bool description = request == CourseWindowFixture::kDescription;
    if (description) {
        LoopbackService::Reply slow = LoopbackService::Reply::json(f.description("5001"));
        slow.delayMs = 300;
        f.loop->route("GET", request, slow);
        // Queued, so the slot starts only when the event loop runs in the QTRY below, after the
        // watching timer is going. Called directly, it could begin its wait before there was a
        // timer to switch the language.
        QMetaObject::invokeMethod(window, "bufferExe_slots", Qt::QueuedConnection);
    } else {
        LoopbackService::Reply slow = LoopbackService::Reply::json(CourseWindowFixture::tags(1));
        // The timer looks every 5 ms, so a delay of 300 ms leaves room for dozens of looks between
        // the request and its answer.
        slow.delayMs = 300;
        f.loop->route("GET", request, slow);
        QMetaObject::invokeMethod(page, "optionsClicked_slots", Qt::QueuedConnection);
    }
    // Switched as soon as the request has gone out, while the page waits for it.
    bool switched = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        // The flag makes the switch happen once, although the timer keeps firing until the test
        // ends.
        if (!switched && f.loop->requestsTo(request).size() > before) {
            switched = true;
            m_language->chinese();
        }
    });
    watch.start();
    QTRY_VERIFY(switched);
    if (description) {
        QTRY_COMPARE(labelText(page->header("teacher")), QStringLiteral("老师: 王老师"));
        QCOMPARE(labelText(page->header("title")), QStringLiteral("课程5001"));
        QCOMPARE(buttonText(page->header("downloadAll")), QStringLiteral("全部下载"));
    } else {
        QTRY_VERIFY(page->findChild<QWidget *>("TagsWidget"));
        // This answer holds a single type, so that is number 0 and "All" follows as number 1, not
        // 3 as in the panel test.
        auto *all = page->findChild<QPushButton *>("TabButton-1");
        QVERIFY(all);
        QCOMPARE(all->text(), QStringLiteral("全部"));
        QCOMPARE(page->findChild<QPushButton *>("TabButton-0")->text(), QStringLiteral("类型1"));
    }
    QCOMPARE(page->tabStrip()->buttons().at(2)->text(), QStringLiteral("课程"));
}

// The language changes while the strip's highlight slides to a newly chosen tab: it comes to
// rest behind that tab as it is laid out in the new language.
void TestCourseLanguage::switchWhileTabSlides()
{
    chooseTab(2);
    // Clicked directly because chooseTab would wait until the slide is over, and the switch has to
    // fall in the middle of it.
    page->tabStrip()->buttons().at(4)->click();
    m_language->chinese();
    QTRY_COMPARE(page->tabStrip()->currentIndex(), 4);
    QTRY_COMPARE(page->currentTabPage(), QStringLiteral("NotesListWid"));
    auto *highlight = page->tabStrip()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(highlight);
    // Compared once, without polling: when the strip reports tab 4 as current, the highlight must
    // already be at rest at the place the tab has in Chinese.
    QCOMPARE(highlight->geometry(), page->tabStrip()->buttons().at(4)->geometry().adjusted(1, 0, -1, 0));
}

QTEST_MAIN(TestCourseLanguage)
#include "tst_courselanguage.moc"
