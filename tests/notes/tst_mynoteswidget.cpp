#include "languageswitch.h"
#include "loadingwid.h"
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlistitem.h"
#include "mnotesfatory.h"
#include "mnotesstore.h"
#include "mnoteslistwid.h"
#include "mnotesthread.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mylistview_ver.h"
#include "mynoteswidget.h"
#include "testworkdir.h"

#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// The My Notes screen against a service that has nothing (every request fails): pages, the
// empty screen, a class's lessons menu, the sliding notes page, search and keys.
class TestMyNotesWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nextPage_data();
    void nextPage();
    void noNotesShowsTheTip();
    void classMenuToggles();
    void secondLessonDuringSlide();
    void marketItemOpensNotes();
    void searchAndKeys();
    void syncEndingDuringSearchKeepsTheResults();
    void escapeCloses();
    void languageChangeRewritesTitleAndTips();
    void languageChangeWithSearchOpen();
    void destroyedWithSearchOpen_data();
    void destroyedWithSearchOpen();
    void typedNoteKeptWhenLeaving_data();
    void typedNoteKeptWhenLeaving();

private:
    void newScreen(bool seedItems);
    void addApp(const QString &appId, const QString &title, const QString &comeFrom, const QString &last);
    void addNote(const QString &parentId, const QString &appId, const QString &title, const QString &content);
    void key(int k);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
    QPointer<MyNotesWidget> m_screen;
    QPointer<MNotesFatory> m_manager;
    QPointer<MNotesFatory> m_pageManager;
};

void TestMyNotesWidget::initTestCase()
{
    MNotesThread::setPauseFactor(0);
}

void TestMyNotesWidget::init()
{
    MTimeouts::setCap(3000);
    m_dir.reset(new TestWorkDir);
    m_loop.reset(new LoopbackService);
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("1001");
}

void TestMyNotesWidget::cleanup()
{
    if (m_screen && m_screen->notesPage())
        m_pageManager = m_screen->notesPage()->manager();
    delete m_screen.data();
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager && !m_pageManager, 10000);
    MDatabaseManager::releaseConnection();
    m_loop.reset();
    m_dir.reset();
}

void TestMyNotesWidget::newScreen(bool seedItems)
{
    m_screen = new MyNotesWidget;
    m_screen->resize(1200, 720);
    m_manager = m_screen->manager();
    if (seedItems) {   // before the first listing, 300 ms after construction
        addApp("777", "小学语文·古诗词启蒙", "app", "2026-11-13 07:40:00");
        addApp("3101", "拼音乐园", "market", "2026-11-03 18:20:00");
        addNote("777", "1", "静夜思", "床前明月光");
        addNote("777", "2", "春晓", "春眠不觉晓");
        addNote("3101", "0", "", "b p m f");
    }
    m_screen->show();
}

void TestMyNotesWidget::addApp(const QString &appId, const QString &title, const QString &comeFrom, const QString &last)
{
    NotesAppObj a;
    a.appId = appId;
    a.rowOrOwner = "1001";
    a.title = title;
    a.comeFrom = comeFrom;
    a.lastAddDT = last;
    QVERIFY(m_manager->store().saveNotesApp(a));
}

void TestMyNotesWidget::addNote(const QString &parentId, const QString &appId, const QString &title, const QString &content)
{
    MyNotesObj n;
    n.parentId = parentId;
    n.appId = appId;
    n.userId = "1001";
    n.type = "1";
    n.title = title;
    n.content = content;
    n.addDT = n.modifiedDT = "2026-11-01 09:00:00";
    n.hostType = parentId == "3101" ? "market" : "app";
    QVERIFY(m_manager->addNote(n));
}

void TestMyNotesWidget::key(int k)
{
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(m_screen.data(), &release);
}

void TestMyNotesWidget::nextPage_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("page");
    QTest::newRow("none") << 0 << 10 << 1;
    QTest::newRow("one full page") << 10 << 10 << 2;
    QTest::newRow("a page and a part") << 14 << 10 << 3;
    QTest::newRow("two full pages") << 20 << 10 << 3;
    QTest::newRow("one") << 1 << 10 << 2;
    QTest::newRow("no room") << 5 << 0 << 1;
}

void TestMyNotesWidget::nextPage()
{
    QFETCH(int, shown);
    QFETCH(int, perPage);
    QTEST(MyNotesWidget::nextPage(shown, perPage), "page");
}

void TestMyNotesWidget::noNotesShowsTheTip()
{
    newScreen(false);
    QTRY_COMPARE(m_screen->tipText(), QStringLiteral("You do not have notes"));
    QCOMPARE(m_screen->spinnerStarts(), 1);
    QVERIFY(!m_screen->bigSpinner()->isRunning());
    QVERIFY(m_screen->apps().isEmpty());
    QVERIFY(m_screen->findChild<QPushButton *>("MSearchButton")->isHidden());
}

void TestMyNotesWidget::classMenuToggles()
{
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    QVERIFY(!m_screen->findChild<QPushButton *>("MSearchButton")->isHidden());
    QCOMPARE(m_screen->apps().first().appId, QStringLiteral("777"));   // newest first
    MListItem *classRow = m_screen->appRows().at(0);

    classRow->clicked_slots();
    QVERIFY(m_screen->childMenu());
    QVERIFY(!m_screen->childMenu()->isHidden());
    QCOMPARE(m_screen->childRecords().size(), 2);
    QCOMPARE(m_screen->selectedApp(), 0);
    QCOMPARE(m_screen->syncedApps(), QSet<QString>{"777"});
    QCOMPARE(m_manager->pendingSyncs().size(), 1);
    // The menu sits right below its row.
    QCOMPARE(m_screen->childMenu()->y(), classRow->y() + classRow->height());
    QTRY_VERIFY(m_manager->pendingSyncs().isEmpty());   // handed to the worker

    classRow->clicked_slots();   // closes
    QVERIFY(m_screen->childMenu()->isHidden());
    QVERIFY(!classRow->isSelected());
    classRow->clicked_slots();   // opens again, without asking the service again
    QVERIFY(!m_screen->childMenu()->isHidden());
    QCOMPARE(m_screen->childRecords().size(), 2);
    QVERIFY(m_manager->pendingSyncs().isEmpty());
}

void TestMyNotesWidget::secondLessonDuringSlide()
{
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->appRows().at(0)->clicked_slots();
    QCOMPARE(m_screen->childRows().size(), 2);
    m_screen->childRows().at(0)->clicked_slots();
    QVERIFY(m_screen->findChild<QPropertyAnimation *>("MNotesListWidAnimation"));
    MNotesListWid *page = m_screen->notesPage();
    QVERIFY(page);
    m_screen->childRows().at(1)->clicked_slots();   // ignored while the page slides
    QVERIFY(m_screen->childRows().at(0)->isSelected());
    QVERIFY(!m_screen->childRows().at(1)->isSelected());
    QTRY_VERIFY(!m_screen->findChild<QPropertyAnimation *>("MNotesListWidAnimation"));
    QTRY_COMPARE(page->notes().size(), 1);
    const QString first = page->notes().first().content;
    QVERIFY(first == QStringLiteral("床前明月光") || first == QStringLiteral("春眠不觉晓"));
    QVERIFY(page->x() > 0);   // beside the list

    m_screen->childRows().at(1)->clicked_slots();   // now it is taken
    QCOMPARE(m_screen->notesPage(), page);   // the page is reused
    QTRY_VERIFY(!m_screen->findChild<QPropertyAnimation *>("MNotesListWidAnimation"));
    QTRY_COMPARE(page->notes().size(), 1);
    QVERIFY(page->notes().first().content != first);
}

void TestMyNotesWidget::marketItemOpensNotes()
{
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->appRows().at(1)->clicked_slots();
    QVERIFY(!m_screen->childMenu() || m_screen->childMenu()->isHidden());
    QVERIFY(m_screen->notesPage());
    QTRY_COMPARE(m_screen->notesPage()->notes().size(), 1);
    QCOMPARE(m_screen->notesPage()->notes().first().content, QStringLiteral("b p m f"));
}

void TestMyNotesWidget::searchAndKeys()
{
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->findChild<QPushButton *>("MSearchButton")->click();
    auto *edit = m_screen->findChild<QLineEdit *>("MSearchEdit");
    QVERIFY(edit);
    const int starts = m_screen->spinnerStarts();
    key(Qt::Key_Return);   // nothing typed: nothing happens
    QCOMPARE(m_screen->spinnerStarts(), starts);

    key(Qt::Key_Escape);   // closes the search, not the screen
    QTRY_VERIFY(!m_screen->findChild<QLineEdit *>("MSearchEdit"));
    QVERIFY(m_screen->isVisible());

    m_screen->findChild<QPushButton *>("MSearchButton")->click();
    m_screen->findChild<QLineEdit *>("MSearchEdit")->setText("古诗");
    key(Qt::Key_Enter);
    QCOMPARE(m_screen->spinnerStarts(), starts + 1);
    // The service has nothing: the search ends empty.
    QTRY_VERIFY(m_screen->isSearchMode());
    QCOMPARE(m_screen->titleText(), QStringLiteral("Search Results"));
    QCOMPARE(m_screen->tipText(), QStringLiteral("No search results"));
    QVERIFY(m_screen->apps().isEmpty());

    QSignalSpy closed(m_screen.data(), &MyNotesWidget::closeSignal);
    key(Qt::Key_Escape);   // back to the normal listing
    QTRY_COMPARE(m_screen->apps().size(), 2);
    QVERIFY(!m_screen->isSearchMode());
    QCOMPARE(m_screen->titleText(), QStringLiteral("My Notes"));
    QCOMPARE(closed.size(), 0);
}

// A pull to refresh still on its way when the pupil searches ends while the results show: the
// results, their title and the search's list state stay; leaving the search lists the notes.
void TestMyNotesWidget::syncEndingDuringSearchKeepsTheResults()
{
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->findChild<QPushButton *>("MSearchButton")->click();
    m_screen->findChild<QLineEdit *>("MSearchEdit")->setText("古诗");
    key(Qt::Key_Enter);
    QTRY_VERIFY(m_screen->isSearchMode());
    QVERIFY(m_screen->apps().isEmpty());

    emit m_manager->syncAppsFinish_signals(true, true);
    emit m_manager->syncAppsFinish_signals(false, true);
    QCoreApplication::processEvents();
    QVERIFY(m_screen->isSearchMode());
    QCOMPARE(m_screen->titleText(), QStringLiteral("Search Results"));
    QCOMPARE(m_screen->tipText(), QStringLiteral("No search results"));
    QVERIFY(m_screen->apps().isEmpty());

    key(Qt::Key_Escape);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    QCOMPARE(m_screen->titleText(), QStringLiteral("My Notes"));
}

void TestMyNotesWidget::escapeCloses()
{
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->appRows().at(1)->clicked_slots();   // with the notes page open
    QVERIFY(m_screen->notesPage());
    m_pageManager = m_screen->notesPage()->manager();
    QSignalSpy closed(m_screen.data(), &MyNotesWidget::closeSignal);
    key(Qt::Key_Escape);
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toInt(), 0);
    QTRY_VERIFY(!m_screen);   // deleted on close, without waiting for the workers
}

// The language changes on the empty screen and on empty search results: the title and the hint
// read in the new language each time, and back.
void TestMyNotesWidget::languageChangeRewritesTitleAndTips()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    newScreen(false);
    QTRY_COMPARE(m_screen->tipText(), QStringLiteral("You do not have notes"));
    language.chinese();
    QCOMPARE(m_screen->titleText(), QStringLiteral("我的笔记"));
    QCOMPARE(m_screen->tipText(), QStringLiteral("你还没有笔记"));
    language.english();
    QCOMPARE(m_screen->titleText(), QStringLiteral("My Notes"));
    QCOMPARE(m_screen->tipText(), QStringLiteral("You do not have notes"));

    m_screen->findChild<QPushButton *>("MSearchButton")->click();   // hidden, but it still opens
    m_screen->findChild<QLineEdit *>("MSearchEdit")->setText("古诗");
    key(Qt::Key_Enter);
    QTRY_VERIFY(m_screen->isSearchMode());
    QCOMPARE(m_screen->tipText(), QStringLiteral("No search results"));
    language.chinese();
    QCOMPARE(m_screen->titleText(), QStringLiteral("搜索结果"));
    QCOMPARE(m_screen->tipText(), QStringLiteral("没有找到相关笔记"));
    QVERIFY(m_screen->isSearchMode());
    language.english();
    QCOMPARE(m_screen->titleText(), QStringLiteral("Search Results"));
    QCOMPARE(m_screen->tipText(), QStringLiteral("No search results"));
}

// The language changes while the search field is open with a word typed in and a class's
// lessons menu open below: the search button reads and fits its new text inside the field,
// the word, the rows and the open menu stay, and nothing is asked of the service again.
void TestMyNotesWidget::languageChangeWithSearchOpen()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->appRows().at(0)->clicked_slots();
    QVERIFY(!m_screen->childMenu()->isHidden());
    // The sync handed to the worker has reached the service before the requests are counted.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->pendingSyncs().isEmpty() && !m_manager->worker()->isRunning(), 30000);
    m_screen->findChild<QPushButton *>("MSearchButton")->click();
    auto *edit = m_screen->findChild<QLineEdit *>("MSearchEdit");
    auto *go = m_screen->findChild<QPushButton *>("MStartSearchButton");
    QVERIFY(edit && go);
    edit->setText(QStringLiteral("古诗词"));
    const int requests = m_loop->requests().size();

    language.chinese();
    QCOMPARE(go->text(), QStringLiteral("搜索"));
    const QFontMetrics metrics(go->font());
    QVERIFY(go->width() > metrics.horizontalAdvance(go->text()));
    QVERIFY(go->width() < metrics.horizontalAdvance(QStringLiteral("Search")) + 40);
    QVERIFY(go->x() >= edit->x() && go->geometry().right() <= edit->geometry().right());
    QCOMPARE(m_screen->titleText(), QStringLiteral("我的笔记"));
    QCOMPARE(edit->text(), QStringLiteral("古诗词"));
    QCOMPARE(m_screen->appRows().at(0)->text(), QStringLiteral("小学语文·古诗词启蒙"));
    QVERIFY(!m_screen->childMenu()->isHidden());
    QCOMPARE(m_screen->selectedApp(), 0);
    QCOMPARE(m_loop->requests().size(), requests);
    QVERIFY(m_manager->pendingSyncs().isEmpty());

    language.english();
    QCOMPARE(go->text(), QStringLiteral("Search"));
    QVERIFY(go->width() > QFontMetrics(go->font()).horizontalAdvance(go->text()));
    QVERIFY(go->geometry().right() <= edit->geometry().right());
    QCOMPARE(m_screen->titleText(), QStringLiteral("My Notes"));
}

void TestMyNotesWidget::destroyedWithSearchOpen_data()
{
    QTest::addColumn<bool>("searching");
    QTest::newRow("search field open") << false;
    QTest::newRow("search on its way") << true;
}

// The screen is destroyed inside the home screen while its search is open (the home screen
// replaces it, or the program ends): the search goes with it and nothing reaches back into
// the half-destroyed screen; no widget is left pointing at it as its focus.
void TestMyNotesWidget::destroyedWithSearchOpen()
{
    QFETCH(bool, searching);
    QWidget home;
    home.resize(1200, 720);
    m_screen = new MyNotesWidget(&home);
    m_screen->resize(1200, 720);
    m_manager = m_screen->manager();
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    m_screen->findChild<QPushButton *>("MSearchButton")->click();
    auto *edit = m_screen->findChild<QLineEdit *>("MSearchEdit");
    QVERIFY(edit);
    if (searching) {
        edit->setText(QStringLiteral("古诗"));
        key(Qt::Key_Enter);
    }
    QWidget *gone = m_screen.data();
    delete m_screen.data();
    QVERIFY(home.focusWidget() != gone);
    QVERIFY(QApplication::focusWidget() != gone);
    home.setFocus();   // the home screen takes its focus back without touching the old screen
    QVERIFY(home.findChildren<QWidget *>().isEmpty());
}

void TestMyNotesWidget::typedNoteKeptWhenLeaving_data()
{
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another item") << "item" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("another item, store refuses") << "item" << true;
    QTest::newRow("Escape, store refuses") << "escape" << true;
}

// The pupil types a note on a market item and, without pressing Save, taps a lesson of another
// item or presses Escape: the note is stored with the item it was typed on. When the store
// refuses it, the panel stays on that item (or the screen stays open) with the text in the
// editor and a word that it was not saved; once the store takes it, leaving stores it.
void TestMyNotesWidget::typedNoteKeptWhenLeaving()
{
    QFETCH(QString, leave);
    QFETCH(bool, refused);
    newScreen(true);
    QTRY_COMPARE(m_screen->apps().size(), 2);
    m_screen->appRows().at(1)->clicked_slots();   // the market item 3101
    MNotesListWid *page = m_screen->notesPage();
    QVERIFY(page);
    QTRY_COMPARE(page->notes().size(), 1);
    page->findChild<QPushButton *>("KeyboardButton")->click();
    const QString typed = QStringLiteral("声母表：b p m f d t n l");
    page->editor()->setPlainText(typed);
    m_screen->appRows().at(0)->clicked_slots();   // a cloud class: its lessons open below it
    QVERIFY(!m_screen->childMenu()->isHidden());
    QCOMPARE(page->editor()->toPlainText(), typed);   // the panel is not touched yet

    QSqlDatabase db = QSqlDatabase::database(MDatabaseManager::connectionName(), false);
    if (refused)
        QVERIFY(QSqlQuery(db).exec("CREATE TRIGGER refuse_tasks BEFORE INSERT ON myNotesTask "
                                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    QSignalSpy closed(m_screen.data(), &MyNotesWidget::closeSignal);
    const auto doLeave = [&] {
        if (leave == "item")
            m_screen->childRows().at(0)->clicked_slots();
        else
            key(Qt::Key_Escape);
    };
    doLeave();
    if (refused) {
        QCoreApplication::processEvents();
        QVERIFY(m_screen);
        QCOMPARE(closed.size(), 0);
        QVERIFY(!m_screen->findChild<QPropertyAnimation *>("MNotesListWidAnimation"));
        QVERIFY(!m_screen->childRows().at(0)->isSelected());
        QCOMPARE(page->editMode(), int(MNotesListWid::TextMode));
        QCOMPARE(page->editor()->toPlainText(), typed);
        QCOMPARE(page->noticeText(), QStringLiteral("Not saved. Please try again."));
        QCOMPARE(page->notes().size(), 1);
        QVERIFY(QSqlQuery(db).exec("DROP TRIGGER refuse_tasks"));
        doLeave();
    }
    if (leave == "escape")
        QTRY_COMPARE(closed.size(), 1);
    else
        QTRY_COMPARE(page->notes().size(), 1);   // the lesson's one note

    MNotesStore store;
    store.setUserId("1001");
    QList<MyNotesObj> kept;
    QVERIFY(store.getAppNotesList(kept, "3101", QString()));
    QStringList texts;
    for (const MyNotesObj &n : kept)
        texts << n.content;
    texts.sort();
    QCOMPARE(texts, QStringList({QStringLiteral("b p m f"), typed}));
    if (leave == "item") {
        QCOMPARE(page->editMode(), int(MNotesListWid::ListMode));
        QVERIFY(page->editor()->toPlainText().isEmpty());
        QVERIFY(page->notes().first().content != typed);
    }
}

QTEST_MAIN(TestMyNotesWidget)
#include "tst_mynoteswidget.moc"
