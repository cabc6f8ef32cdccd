// A course window open while the pupil changes the language: the course lists' own texts
// (the tips of empty lists, the mark of the lesson to try), the note editor and the dialogs
// over the page read in the new language and fit it; what the service sent and what the pupil
// typed stays, nothing is fetched again, and English comes back with the switch.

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

namespace {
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
    return button->width() >= QFontMetrics(button->font()).horizontalAdvance(text);
}
} // namespace

class TestCourseLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listTips_data();
    void listTips();
    void tryMark();
    void noteEditorKeepsTypedText();
    void dialogsOverThePage();
    void failureDialogOfTheWindow();

private:
    void chooseTab(int index);
    LanguageSwitch *m_language = nullptr;
    CourseWindowFixture f;
    QPointer<CourseDesWid> window;
    CourseDetailWid *page = nullptr;
};

void TestCourseLanguage::initTestCase()
{
    qputenv("TZ", "UTC");
}

void TestCourseLanguage::init()
{
    m_language = new LanguageSwitch;
    QVERIFY(m_language->load());
    QVERIFY(f.setUp());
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

void TestCourseLanguage::chooseTab(int index)
{
    page->tabStrip()->buttons().at(index)->click();
    QTRY_COMPARE(page->tabStrip()->currentIndex(), index);
}

void TestCourseLanguage::listTips_data()
{
    QTest::addColumn<QString>("view");   // how the pupil gets there
    QTest::addColumn<QString>("tipText");
    QTest::addColumn<QString>("buttonText");
    QTest::newRow("work") << "work" << QStringLiteral("暂时没有作业") << QString();
    QTest::newRow("related courses") << "related" << QStringLiteral("暂无相关课程推荐") << QString();
    QTest::newRow("comments") << "comments" << QStringLiteral("还没有评论.") << QStringLiteral("发表评论");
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
        QMetaObject::invokeMethod(page->header("pageBar")->findChild<QWidget *>("pageRelatedcourseButton"), "click");
        QTRY_VERIFY(page->related());
        list = page->related();
    } else if (view == "comments") {
        QMetaObject::invokeMethod(page->header("pageBar")->findChild<QWidget *>("pageCommentButton"), "click");
        QTRY_VERIFY(page->comments());
        list = page->comments();
    }
    auto tip = [&]() -> QLabel * {
        return buttonText.isEmpty() ? list->findChild<QLabel *>("MClewLabel") : list->findChild<QLabel *>("noDataText");
    };
    QTRY_VERIFY(tip());
    QLabel *shown = tip();
    const QString english = shown->text();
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
    QCOMPARE(list.rows().at(1)->markText(), QString());
    QCOMPARE(list.rows().at(0)->data().title, QStringLiteral("第1课"));
    m_language->english();
    QCOMPARE(list.rows().at(0)->markText(), QStringLiteral("Try"));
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
    QApplication::sendEvent(editor->textEdit(), &typed);
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("今天读了《静夜思》"));
    QCOMPARE(editor->placeholder()->text(), QString());

    m_language->english();
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("今天读了《静夜思》"));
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
    editor->setData(note, false);
    m_language->chinese();
    QCOMPARE(editor->titleLabel()->text(), QStringLiteral("修改文字笔记"));
    QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("旧笔记"));
}

void TestCourseLanguage::dialogsOverThePage()
{
    page->clewSubscribe();
    auto *question = page->findChild<MMessageDialog *>("gotoSubscribe");
    QVERIFY(question);
    page->showTips(QStringLiteral("订阅成功 (service)"), QStringLiteral("subscribeOK"));
    auto *outcome = page->findChild<MMessageDialog *>("subscribeOk");
    QVERIFY(outcome);

    m_language->chinese();
    QCOMPARE(dialogPart(question, "msgtitle"), QStringLiteral("温馨提示"));
    QCOMPARE(dialogPart(question, "msgtext"), QStringLiteral("要订阅这门课程吗？"));
    QCOMPARE(dialogPart(question, "okbtn"), QStringLiteral("是"));
    QCOMPARE(dialogPart(question, "canclebtn"), QStringLiteral("否"));
    QCOMPARE(dialogPart(outcome, "msgtitle"), QStringLiteral("温馨提示"));
    QCOMPARE(dialogPart(outcome, "canclebtn"), QStringLiteral("确定"));
    QCOMPARE(dialogPart(outcome, "msgtext"), QStringLiteral("订阅成功 (service)"));   // the service's words
    QVERIFY(question->isVisible());

    m_language->english();
    QCOMPARE(dialogPart(question, "msgtext"), QStringLiteral("would you like to subscribe?"));
    QCOMPARE(dialogPart(outcome, "canclebtn"), QStringLiteral("OK"));
    QCOMPARE(dialogPart(outcome, "msgtext"), QStringLiteral("订阅成功 (service)"));
}

void TestCourseLanguage::failureDialogOfTheWindow()
{
    f.loop->route("GET", CourseWindowFixture::kDescription, LoopbackService::Reply::json("<html>busy</html>", 503));
    QPointer<CourseDesWid> failing = new CourseDesWid(1, 0, 0, f.host.get());
    failing->openCourse(QStringLiteral("cloud/video/view/5002.json"), QStringLiteral("5002"));
    QTRY_VERIFY(failing->failureDialog());
    MMessageDialog *dialog = failing->failureDialog();

    m_language->chinese();
    QCOMPARE(dialogPart(dialog, "msgtitle"), QStringLiteral("提示"));
    QCOMPARE(dialogPart(dialog, "msgtext"), QStringLiteral("下载失败，请稍后再试"));
    QCOMPARE(dialogPart(dialog, "okbtn"), QStringLiteral("重试"));
    QCOMPARE(dialogPart(dialog, "canclebtn"), QStringLiteral("退出"));
    QVERIFY(dialog->isVisible());

    m_language->english();
    QCOMPARE(dialogPart(dialog, "okbtn"), QStringLiteral("Try again"));
    QCOMPARE(dialogPart(dialog, "msgtext"), QStringLiteral("Download failed,please try again later"));
}

QTEST_MAIN(TestCourseLanguage)
#include "tst_courselanguage.moc"
