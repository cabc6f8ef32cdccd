// A course window open while the pupil changes the language: the course lists' own texts
// (the tips of empty lists, the mark of the lesson to try) read in the new language and fit
// it; what the service sent stays, nothing is fetched again, and English comes back with the
// switch.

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

QTEST_MAIN(TestCourseLanguage)
#include "tst_courselanguage.moc"
