/*
 * Drives a real settings screen through its child widgets, found by object name, and compares
 * three places: what the widgets show, what the screen holds in memory through parentSettings(),
 * and what MSettingsAccess reads back from the settings file. A typical test writes starting
 * values to the file, calls openScreen(), goes to a page with clickItem() or tapNamed(), acts on
 * it, and then checks one or more of those places. The order matters: values written before
 * opening are the screen's starting state, while values written afterwards stand for another
 * writer working at the same time. init() and cleanup() run around each test row and reset the
 * hooks, the globals and the work directory that the tests share.
 */
#include "languageswitch.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mnotifier.h"
#include "mparentsettings.h"
#include "mscrollitem.h"
#include "mplatformplugin.h"
#include "msettingsaccess.h"
#include "msettingswidget.h"
#include "mstatictables.h"
#include "musagecounters.h"
#include "testworkdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The settings screen: its scale and left bar, the page dispatch, closing (what reaches the
// settings file) and the password and time pages.
class TestSettingsWidget : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls these two around each row of a data-driven test, not once per test function, so
    // a row cannot rely on what the row before it stored.
    void init();
    void cleanup();

    void leftBar_data();
    void leftBar();
    void leftBarAndTitleReadInTheLanguage();
    void dispatch_data();
    void dispatch();
    void sameItemKeepsPage();
    void promotionNeedsUser();
    void windowsSavesThenQuits();
    void androidStartsSystemActivity();
    void wallpaperPlaceholderAndFactory();
    void closeKeepsThreadLimits_data();
    void closeKeepsThreadLimits();
    void changedLimitIsWritten();
    void escapeClosingAListKeepsTheScreen_data();
    void escapeClosingAListKeepsTheScreen();
    void passwordFirstSet();
    void passwordChange_data();
    void passwordChange();
    void emptiedEditNeverClearsPassword();
    void passwordControl();
    void timeChoices_data();
    void timeChoices();
    void outOfRangeLimitShowsNoSelection();
    void serviceLimitShownAndKept_data();
    void serviceLimitShownAndKept();
    void statisticsSayWhenNothingWasUsed();
    void languageChangeRewritesThePage_data();
    void languageChangeRewritesThePage();
    void languageChangeKeepsWhatWasChosen();

private:
    // The default height of 720 is the one at which the frame's top edge, height / 720 * 100,
    // comes to exactly 100.
    void openScreen(double dpi = 160, const QSize &desktop = QSize(1200, 720));
    // Both helpers check with macros that return on failure. Such a return leaves only the helper,
    // so the calling test goes on with its next line.
    void clickItem(const QString &name);
    // Taps the left-bar item of that name, or a button of that name for names no item bears.
    void tapNamed(const QString &name);
    // Searches the whole tree below the screen and gives null when nothing of that type and name
    // exists. A page's widgets are found only while that page is open.
    template <class T> T *child(const char *name) { return m_screen->findChild<T *>(QLatin1String(name)); }

    // Must outlive the screen and the database connection; cleanup() lets go of it after both.
    std::unique_ptr<TestWorkDir> m_dir;
    // Turns null by itself when the screen is deleted, so a test may delete its screen early and
    // cleanup() then deletes a null pointer, which does nothing.
    QPointer<MSettingsWidget> m_screen;
};

// The work directory comes first and the database check second; cleanup() takes them down in the
// opposite order. If the check fails here, QtTest skips the test function for that row. The two
// hooks are static, so they would otherwise outlast the screen they were set for.
void TestSettingsWidget::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
    g_tarvelUid.clear();
    g_themePath = QStringLiteral(":/");
    MSettingsWidget::setQuitHook(nullptr);
    MSettingsWidget::setWallpaperPageFactory(nullptr);
}

// Takes things down from the user to the used: the screen, the objects it left for later deletion,
// the hooks, the database connection, and only then the work directory.
void TestSettingsWidget::cleanup()
{
    delete m_screen;
    // Objects given to deleteLater() wait for an event loop, and none runs here. Sending the
    // deferred deletes by hand ends them before the connection is released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MSettingsWidget::setQuitHook(nullptr);
    MSettingsWidget::setWallpaperPageFactory(nullptr);
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    m_dir.reset();
    // Runs after the directory object is gone, so the shared settings instance is read again
    // outside this test's work directory.
    MParentSettings::instance()->load();
}

// Returns once a first page stands, so callers may use currentPage() at once. A test that wants a
// second screen deletes the first one beforehand, because m_screen is simply overwritten.
void TestSettingsWidget::openScreen(double dpi, const QSize &desktop)
{
    // With a null parent no other widget deletes the screen; that is left to the test or to
    // cleanup().
    m_screen = new MSettingsWidget(MSettingsWidget::scaleFor(dpi, desktop), nullptr);
    m_screen->show();
    // The left bar is built and the first item tapped by two zero-time timers.
    QTRY_VERIFY(m_screen->currentPage() != nullptr);
}

// Sets off "clicked" by name through the meta-object. No mouse event is involved, so neither
// position nor visibility matters, and any widget class with a parameterless "clicked" will do.
void TestSettingsWidget::clickItem(const QString &name)
{
    QWidget *item = m_screen->findChild<QWidget *>(name);
    QVERIFY2(item, qPrintable(name));
    QMetaObject::invokeMethod(item, "clicked");
}

// Reaches pages that the left bar does not offer. A temporary button takes the wanted object name
// and is connected to onIconClicked(), the screen's own public slot. Sender and receiver live in
// one thread, so the slot has finished when click() returns and the button can be deleted right
// away.
void TestSettingsWidget::tapNamed(const QString &name)
{
    if (m_screen->findChild<MScrollItem *>(name)) {
        clickItem(name);
        return;
    }
    auto *button = new QPushButton(m_screen);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, m_screen.data(), &MSettingsWidget::onIconClicked);
    button->click();
    delete button;
}

void TestSettingsWidget::leftBar_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("itemWidth");
    QTest::addColumn<int>("itemHeight");
    QTest::addColumn<int>("top");
    // The tops follow int(height / 720 * 100): 1080 gives 150, 720 gives 100, 1200 gives 166 and
    // 500 gives 69. In the short-screen row five items of 86 starting at 69 end at 499, just
    // inside the 500 pixels.
    QTest::newRow("96 dpi") << 96.0 << QSize(1920, 1080) << 0.6 << 53 << 51 << 150;
    QTest::newRow("72 dpi") << 72.0 << QSize(1280, 720) << 0.56 << 49 << 48 << 100;
    QTest::newRow("240 dpi") << 240.0 << QSize(1920, 1200) << 1.1 << 97 << 94 << 166;
    // 5 x 94 + 100 does not fit in 500: the items shrink to (500 - 100) / 5.
    QTest::newRow("short screen") << 240.0 << QSize(1200, 500) << 1.1 << 97 << 86 << 69;
}

void TestSettingsWidget::leftBar()
{
    QFETCH(double, dpi);
    QFETCH(QSize, desktop);
    QFETCH(double, scale);
    QFETCH(int, itemWidth);
    QFETCH(int, itemHeight);
    QFETCH(int, top);
    openScreen(dpi, desktop);
    // The scale is a computed double, so it is compared with a tolerance; the geometry below is
    // whole pixels and must match exactly.
    QVERIFY(qAbs(m_screen->scale().yScale - scale) < 1e-9);
    QCOMPARE(m_screen->size(), desktop);
    for (int i = 0; i < int(kSettingsIconCount); ++i) {
        QWidget *item = m_screen->findChild<QWidget *>(QLatin1String(g_settingsIconNames[i]));
        QVERIFY(item);
        // The items stack without gaps at the left edge. At 96 dpi the third one starts at 150 + 2
        // * 51 = 252.
        QCOMPARE(item->geometry(), QRect(0, top + i * itemHeight, itemWidth, itemHeight));
    }
    // Nothing was tapped by the test, so this is the page the screen opens by itself.
    QCOMPARE(m_screen->currentPage()->objectName(), QStringLiteral("settings_password"));
    // The page fills what the bar and the title leave over. At 96 dpi on 1920 x 1080 it starts at
    // x = int(90 * 0.6) = 54 and y = 150, and measures 1866 x 930.
    const int frameTop = int(desktop.height() / 720.0 * 100);
    QCOMPARE(m_screen->currentPage()->geometry(),
             QRect(int(90 * scale), frameTop, desktop.width() - int(90 * scale), desktop.height() - frameTop));
}

void TestSettingsWidget::leftBarAndTitleReadInTheLanguage()
{
    // 1280 x 800 at 96 DPI: the captions are as large as the screen's other words where they
    // fit, and every one fits its place under the icon, its whole line clear of the item's
    // lower edge (the last one of the bar's); title, captions and the OK key follow the language.
    LanguageSwitch language;
    QVERIFY(language.load());
    openScreen(96, QSize(1280, 800));
    const QStringList english{"Password", "Websites", "Time", "Statistics", "Exit"};
    const QStringList chinese{QStringLiteral("密码"), QStringLiteral("网站"), QStringLiteral("时间"),
                              QStringLiteral("统计"), QStringLiteral("退出")};
    // Looks the captions up afresh for each check, so the test does not depend on the labels
    // surviving a language change. A missing item or caption becomes a null entry, which keeps the
    // positions in step with the expected texts and fails in check().
    auto captions = [this] {
        QList<QLabel *> labels;
        for (int i = 0; i < int(kSettingsIconCount); ++i) {
            auto *item = m_screen->findChild<QWidget *>(QLatin1String(g_settingsIconNames[i]));
            labels << (item ? item->findChild<QLabel *>("caption") : nullptr);
        }
        return labels;
    };
    // smallest is the least font size in pixels that is accepted: 9 for the longer English words,
    // 12 for the two-character Chinese ones. A failed check returns from the lambda only, yet it
    // is still recorded against the test.
    auto check = [&](const QStringList &texts, int smallest) {
        const QList<QLabel *> labels = captions();
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY(labels.at(i));
            QCOMPARE(labels.at(i)->text(), texts.at(i));
            QVERIFY(labels.at(i)->isVisible());
            QVERIFY(labels.at(i)->fontMetrics().horizontalAdvance(texts.at(i)) <= labels.at(i)->width());
            QVERIFY2(labels.at(i)->fontMetrics().height() <= labels.at(i)->height(),
                     qPrintable(QStringLiteral("%1 > %2").arg(labels.at(i)->fontMetrics().height()).arg(labels.at(i)->height())));
            // bottom() is the last row inside the label, so this leaves at least one free pixel
            // row between the caption and the item's lower edge.
            QVERIFY(labels.at(i)->geometry().bottom() < labels.at(i)->parentWidget()->height() - 1);
            // fontInfo() tells the size of the font really in use, which can differ from the size
            // that was asked for.
            QVERIFY2(labels.at(i)->fontInfo().pixelSize() >= smallest,
                     qPrintable(QString::number(labels.at(i)->fontInfo().pixelSize())));
        }
    };
    // The title is compared as a picture: it must differ in Chinese and be the same pixel for
    // pixel after switching back.
    auto *title = child<QWidget>("homeBtn");
    const QImage englishTitle = title->grab().toImage();
    check(english, 9);
    QCOMPARE(child<QPushButton>("okbtn")->text(), QStringLiteral("OK"));
    language.chinese();
    check(chinese, 12);
    QVERIFY(title->grab().toImage() != englishTitle);
    QCOMPARE(child<QPushButton>("okbtn")->text(), QStringLiteral("确定"));
    language.english();
    check(english, 9);
    QCOMPARE(title->grab().toImage(), englishTitle);
}

// Rows may name pages with or without a left-bar item, since tapNamed() handles both. The content
// child proves that the page was filled, not just that a frame with the right name was made.
void TestSettingsWidget::dispatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");    // a child that the page's frame must hold
    QTest::newRow("password") << "settings_password" << "Password control" << "okbtn";
    QTest::newRow("statistics") << "settings_statistics" << "STATISTICS" << "day";
    QTest::newRow("time") << "settings_time" << "TIME MANAGEMENT" << "limittime";
    QTest::newRow("website") << "settings_website" << "Online Content" << "urledit";
    QTest::newRow("app") << "settings_app" << "APP MANAGER" << "Save";
    QTest::newRow("wallpaper") << "settings_wallpaper" << "Online Wallpaper" << "wallpaperplaceholder";
}

void TestSettingsWidget::dispatch()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, content);
    openScreen();
    // Watches the first frame, so that its deletion shows as a null pointer.
    QPointer<QWidget> first = m_screen->currentPage();
    tapNamed(name);
    QCOMPARE(m_screen->currentPage()->objectName(), name);
    QWidget *inside = m_screen->currentPage()->findChild<QWidget *>(content);
    QVERIFY(inside);
    // Visibility is polled because the content may appear only after the event loop has run, while
    // the frame and its child must exist at once.
    QTRY_VERIFY(inside->isVisible());
    QCOMPARE(m_screen->findChild<QLabel *>("titlelabel")->text(), title);
    // In the password row the tapped page is the one already open, so its frame is not expected to
    // go. In the other rows the old frame is deleted later rather than at once, hence the flush
    // before looking.
    if (name != QLatin1String("settings_password")) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);    // the old frame went
    }
    QTRY_VERIFY(m_screen->findChild<QWidget *>("selecticon")->isVisible());
}

// Tapping the open page's own item must not build the page again. Index 2 is set without
// activated(), so it rests in the box, and a rebuilt page would not bring it back.
void TestSettingsWidget::sameItemKeepsPage()
{
    openScreen();
    clickItem("settings_time");
    QPointer<QWidget> page = m_screen->currentPage();
    auto *limit = page->findChild<QComboBox *>("limittime");
    limit->setCurrentIndex(2);
    clickItem("settings_time");
    // Flushed before the check, because a frame that had been replaced would still be alive until
    // its deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page);
    QCOMPARE(m_screen->currentPage(), page.data());
    QCOMPARE(limit->currentIndex(), 2);
}

// Counts the screen's direct children to see whether the tap opened something. An empty user id
// and "0" both count as no user and add nothing; "31" adds exactly one child and leaves the
// current page as it was.
void TestSettingsWidget::promotionNeedsUser()
{
    openScreen();
    const int before = m_screen->children().size();
    for (const char *uid : {"", "0"}) {
        g_tarvelUid = QLatin1String(uid);
        clickItem("promotion");
        QCOMPARE(m_screen->children().size(), before);
    }
    g_tarvelUid = QStringLiteral("31");
    clickItem("promotion");
    QCOMPARE(m_screen->children().size(), before + 1);
    QCOMPARE(m_screen->currentPage()->objectName(), QStringLiteral("settings_password"));
}

void TestSettingsWidget::windowsSavesThenQuits()
{
    openScreen();
    bool savedBeforeQuit = false;
    int quits = 0;
    // The hook runs in the middle of the click, so reading the file here shows what was stored at
    // the very moment of quitting; a check after the click could not tell the order. It captures
    // locals by reference and is dropped again in cleanup().
    MSettingsWidget::setQuitHook([&] {
        ++quits;
        MSettingsAccess s;
        savedBeforeQuit = s.value("timemanager", "limittime").toInt() == 1;
    });
    clickItem("settings_time");
    auto *limit = m_screen->currentPage()->findChild<QComboBox *>("limittime");
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user.
    // The tests therefore emit it themselves to act out a real choice.
    limit->setCurrentIndex(1);
    emit limit->activated(1);
    clickItem("settings_windows");
    QCOMPARE(quits, 1);
    QVERIFY(savedBeforeQuit);
    QCOMPARE(m_screen->currentPage()->objectName(), QStringLiteral("settings_time"));
}

void TestSettingsWidget::androidStartsSystemActivity()
{
    openScreen();
    // The spy has to exist before the tap, or a signal sent during the tap would be missed. The
    // comparison below polls, since the signal may also come later.
    QSignalSpy started(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::activityStarted);
    QWidget *page = m_screen->currentPage();
    tapNamed("settings_android");
    QTRY_COMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("system:0"));
    QCOMPARE(m_screen->currentPage(), page);
    // This name opens no page either; the current one must stay.
    tapNamed("settings_settings");
    QCOMPARE(m_screen->currentPage(), page);
}

// A chooser with the signals and slot the screen relays.
class FakeChooser : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Records the paths in the order they arrive; the number that comes with them is ignored.
    QStringList themes;
signals:
    // The screen cannot know this class, which exists only here, so it can reach these signals and
    // the slot only by name at run time. Changing a name or a parameter list would break the relay
    // without a compile error.
    void resetBackground(const QString &root);
    void closeSignal(int);
public slots:
    void addThemeItem(const QString &path, int) { themes << path; }
};

void TestSettingsWidget::wallpaperPlaceholderAndFactory()
{
    QPointer<FakeChooser> chooser;
    // Set before the page is opened, because the factory is called when the wallpaper page is
    // built. The chooser gets the frame as parent, so the frame owns it and the QPointer merely
    // watches.
    MSettingsWidget::setWallpaperPageFactory([&chooser](QWidget *frame) {
        chooser = new FakeChooser(frame);
        chooser->setObjectName("chooser");
        return chooser.data();
    });
    openScreen();
    tapNamed("settings_wallpaper");
    QVERIFY(chooser);
    QCOMPARE(chooser->parentWidget(), m_screen->currentPage());
    QVERIFY(!m_screen->findChild<QWidget *>("wallpaperplaceholder"));
    // Checks the relay in both directions: the chooser's resetBackground and closeSignal come out
    // as signals of the screen, and the screen's addThemeItem reaches the chooser's slot.
    QSignalSpy background(m_screen.data(), &MSettingsWidget::setHomepageBackground);
    QSignalSpy closed(m_screen.data(), &MSettingsWidget::closeSignal);
    emit chooser->resetBackground("/themes/blue/");
    QCOMPARE(background.size(), 1);
    QCOMPARE(background.at(0).at(0).toString(), QStringLiteral("/themes/blue/"));
    emit m_screen->addThemeItem("/tpa/theme1", 3);
    QCOMPARE(chooser->themes, QStringList{"/tpa/theme1"});
    emit chooser->closeSignal(0);
    QCOMPARE(closed.size(), 1);
}

void TestSettingsWidget::closeKeepsThreadLimits_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("home button") << false;
    QTest::newRow("escape") << true;
}

// Closing must write only what was changed on the screen. The screen opens with limittime 2, then
// the file is set to 0 behind its back; a close that stored everything it holds would bring the 2
// back.
void TestSettingsWidget::closeKeepsThreadLimits()
{
    QFETCH(bool, escape);
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", 2);
        s.setValue("babydata", "password", MParentSettings::passwordDigest("secret"));
    }
    openScreen();
    // Proves that the screen really took the old value, since otherwise the test could pass
    // without any conflict.
    QCOMPARE(m_screen->parentSettings().limittime, 2);
    clickItem("settings_time");
    // The parental-limits thread stores new limits while the screen shows.
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", 0);
        s.setValue("timemanager", "totaltime", 60);
        s.setValue("timemanager", "sleeptime", 1);
        s.setValue("timemanager", "turnoffat", QTime(22, 30));
    }
    QSignalSpy closed(m_screen.data(), &MSettingsWidget::closeSignal);
    if (escape)
        QTest::keyClick(m_screen, Qt::Key_Escape);
    else
        QMetaObject::invokeMethod(m_screen->findChild<QWidget *>("homeBtn"), "clicked");
    // Both ways of closing must report exactly once, with 0 as the argument.
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), 0);
    MSettingsAccess s;
    QCOMPARE(s.value("timemanager", "limittime").toInt(), 0);
    QCOMPARE(s.value("timemanager", "totaltime").toInt(), 60);
    QCOMPARE(s.value("timemanager", "sleeptime").toInt(), 1);
    QCOMPARE(s.value("timemanager", "turnoffat").toTime(), QTime(22, 30));
    // The password was stored before opening and not touched since, so it must come through the
    // close as well.
    QCOMPARE(s.value("babydata", "password").toString(), MParentSettings::passwordDigest("secret"));
}

// The counterpart of closeKeepsThreadLimits(): a limit chosen on the screen is written, while a
// key that another writer changed meanwhile is left alone.
void TestSettingsWidget::changedLimitIsWritten()
{
    openScreen();
    clickItem("settings_time");
    auto *limit = m_screen->currentPage()->findChild<QComboBox *>("limittime");
    limit->setCurrentIndex(3);
    emit limit->activated(3);
    {
        MSettingsAccess s;    // the thread meanwhile changes another key
        s.setValue("timemanager", "sleeptime", 0);
    }
    QTest::keyClick(m_screen, Qt::Key_Escape);
    MSettingsAccess s;
    QCOMPARE(s.value("timemanager", "limittime").toInt(), 3);
    // The total goes along with the index in minutes: index 3 means (3 + 1) * 60 = 240.
    QCOMPARE(s.value("timemanager", "totaltime").toInt(), 240);
    QCOMPARE(s.value("timemanager", "sleeptime").toInt(), 0);
    // A second screen shows what the first one stored.
    delete m_screen;
    openScreen();
    clickItem("settings_time");
    QCOMPARE(m_screen->currentPage()->findChild<QComboBox *>("limittime")->currentIndex(), 3);
}

// Covers several boxes and both closing keys. The key is stored as int to match the column's type.
void TestSettingsWidget::escapeClosingAListKeepsTheScreen_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("daily limit, Escape") << "limittime" << int(Qt::Key_Escape);
    QTest::newRow("switch-off, Escape") << "sleeptime" << int(Qt::Key_Escape);
    QTest::newRow("rest start, Close key") << "reststarttime" << int(Qt::Key_Close);
}

void TestSettingsWidget::escapeClosingAListKeepsTheScreen()
{
    // The key's press closes the open list; its release reaches the screen, which stays.
    QFETCH(QString, box);
    QFETCH(int, key);
    openScreen();
    clickItem("settings_time");
    auto *combo = child<QComboBox>(qPrintable(box));
    QVERIFY(combo);
    QSignalSpy closed(m_screen.data(), &MSettingsWidget::closeSignal);
    // The open list is a popup window of its own, so the press below is sent to it and never to
    // the screen.
    combo->showPopup();
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    if (popup->isVisible())
        combo->hidePopup();   // the Close key: the list closes as a tap outside closes it
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // The screen gets a release without having seen the press, and must not take that for a
    // request to close.
    QApplication::sendEvent(m_screen, &release);
    QCOMPARE(closed.size(), 0);
    QVERIFY(m_screen->isVisible());
    // The screen's own press and release close it.
    QKeyEvent ownPress(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(m_screen, &ownPress);
    // sendEvent() works at once and does not take ownership, so the same release object on the
    // stack can be sent twice.
    QApplication::sendEvent(m_screen, &release);
    QCOMPARE(closed.size(), 1);
}

// With no password stored there is no old one to ask for, so the old field is locked and the two
// new ones are open. After the first password is set the locks change over, as from then on the
// old one has to be proved first.
void TestSettingsWidget::passwordFirstSet()
{
    openScreen();
    auto *oldEdit = child<QLineEdit>("oldpwdle");
    auto *newEdit = child<QLineEdit>("newpwdle");
    auto *confirm = child<QLineEdit>("confirmpwdle");
    auto *ok = child<QPushButton>("okbtn");
    QVERIFY(oldEdit->isReadOnly());
    QVERIFY(!newEdit->isReadOnly());
    QVERIFY(!confirm->isReadOnly());
    QCOMPARE(newEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(newEdit->maxLength(), 20);
    QVERIFY(!ok->isEnabled());
    // OK needs two equal texts that are not empty. With the confirmation empty it is off, with one
    // character missing it stays off, and with the full text it goes on. The Chinese characters
    // take the digest beyond plain ASCII.
    newEdit->setText(QStringLiteral("家长1234"));
    QVERIFY(!ok->isEnabled());
    confirm->setText(QStringLiteral("家长123"));
    QVERIFY(!ok->isEnabled());
    confirm->setText(QStringLiteral("家长1234"));
    QVERIFY(ok->isEnabled());
    ok->click();
    // The click changes the password in memory only as far as this line checks; the file is looked
    // at after Escape.
    QCOMPARE(m_screen->parentSettings().password, MParentSettings::passwordDigest(QStringLiteral("家长1234")));
    QVERIFY(newEdit->isReadOnly() && confirm->isReadOnly() && !oldEdit->isReadOnly());
    QVERIFY(newEdit->text().isEmpty() && confirm->text().isEmpty());
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(m_screen, Qt::Key_Escape);
    MSettingsAccess s;
    const QString stored = s.value("babydata", "password").toString();
    // What is stored is a digest of fixed length, 32 characters, whatever the length of the
    // password.
    QCOMPARE(stored.size(), 32);
    QVERIFY(MParentSettings::passwordMatches(stored, QStringLiteral("家长1234")));
    QVERIFY(!s.value("babydata", "password").toString().contains("1234"));
}

void TestSettingsWidget::passwordChange_data()
{
    QTest::addColumn<QString>("typedOld");
    QTest::addColumn<bool>("unlocked");
    QTest::newRow("right old password") << "old-pw" << true;
    QTest::newRow("wrong old password") << "old-px" << false;
    QTest::newRow("prefix of the password") << "old" << false;
    QTest::newRow("chinese") << QStringLiteral("旧密码") << false;
}

// The two new fields unlock as soon as the old field's text matches the stored digest, without any
// button. A prefix or a near miss keeps them locked.
void TestSettingsWidget::passwordChange()
{
    QFETCH(QString, typedOld);
    QFETCH(bool, unlocked);
    {
        MSettingsAccess s;
        s.setValue("babydata", "password", MParentSettings::passwordDigest("old-pw"));
    }
    openScreen();
    auto *oldEdit = child<QLineEdit>("oldpwdle");
    auto *newEdit = child<QLineEdit>("newpwdle");
    auto *confirm = child<QLineEdit>("confirmpwdle");
    auto *ok = child<QPushButton>("okbtn");
    QVERIFY(!oldEdit->isReadOnly());
    QVERIFY(newEdit->isReadOnly() && confirm->isReadOnly());
    oldEdit->setText(typedOld);
    QCOMPARE(!newEdit->isReadOnly(), unlocked);
    QCOMPARE(!confirm->isReadOnly(), unlocked);
    // setText() works on read-only fields too, so the texts match even in the locked rows. OK must
    // stay disabled there all the same.
    newEdit->setText("new-pw");
    confirm->setText("new-pw");
    QCOMPARE(ok->isEnabled(), unlocked);
    // click() does nothing on a disabled button, so in the locked rows the old digest has to
    // remain.
    ok->click();
    const QString expected = MParentSettings::passwordDigest(unlocked ? "new-pw" : "old-pw");
    QCOMPARE(m_screen->parentSettings().password, expected);
}

void TestSettingsWidget::emptiedEditNeverClearsPassword()
{
    {
        MSettingsAccess s;
        s.setValue("babydata", "password", MParentSettings::passwordDigest("old-pw"));
    }
    openScreen();
    auto *oldEdit = child<QLineEdit>("oldpwdle");
    auto *newEdit = child<QLineEdit>("newpwdle");
    auto *confirm = child<QLineEdit>("confirmpwdle");
    auto *ok = child<QPushButton>("okbtn");
    oldEdit->setText("old-pw");
    // A single character is enough to enable OK; there is no minimum length beyond not being
    // empty.
    newEdit->setText("x");
    confirm->setText("x");
    QVERIFY(ok->isEnabled());
    // Both fields are now equal again, but empty. Comparing them alone would enable OK and let an
    // empty password replace the old one.
    newEdit->clear();
    confirm->clear();
    QVERIFY(!ok->isEnabled());
    // Even a click that reaches the slot keeps the password.
    QMetaObject::invokeMethod(m_screen, "onPasswordBtnClicked");
    QCOMPARE(m_screen->parentSettings().password, MParentSettings::passwordDigest("old-pw"));
    // Clearing the old edit keeps the unlocked fields (an empty text changes nothing there).
    oldEdit->clear();
    QVERIFY(!newEdit->isReadOnly());
}

// The box is stored as 1 for on and 2 for off, not as 0 and 1. With nothing stored it shows off.
void TestSettingsWidget::passwordControl()
{
    openScreen();
    auto *check = child<QCheckBox>("checkbox");
    QVERIFY(!check->isChecked());
    // Unlike the combo boxes, a check box emits its change signal when set from code, so no extra
    // emit is needed.
    check->setChecked(true);
    QCOMPARE(m_screen->parentSettings().isneed, 1);
    QTest::keyClick(m_screen, Qt::Key_Escape);
    {
        MSettingsAccess s;
        QCOMPARE(s.value("babydata", "isneed").toInt(), 1);
    }
    delete m_screen;
    openScreen();
    check = child<QCheckBox>("checkbox");
    QVERIFY(check->isChecked());
    check->setChecked(false);
    QCOMPARE(m_screen->parentSettings().isneed, 2);
}

void TestSettingsWidget::timeChoices_data()
{
    // Starting state (limit, rest start, rest end, sleep), a choice (box, index), then the
    // expected fields and the two rest boxes' indexes.
    QTest::addColumn<QVector<int>>("start");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<int>>("fields");    // limittime, totaltime, reststart, restend, sleeptime
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<QTime>("at");
    // Noon stands in the rows for a time that the choice did not touch: no times are stored
    // beforehand, and the settings then hold 12:00.
    const QTime noon(12, 0);
    // Index 5 is "off" for the limit, 3 for the rest boxes and 2 for sleep, so {5, 3, 3, 2} is
    // everything off. Index 1 gives (1 + 1) * 60 = 120 minutes.
    QTest::newRow("limit 2 hours") << QVector<int>{5, 3, 3, 2} << "limittime" << 1
                                   << QVector<int>{1, 120, 3, 3, 2} << noon << noon << noon;
    // The limit starts at index 1 with 120 minutes stored; switching it off changes the index to 5
    // but leaves the 120.
    QTest::newRow("limit off keeps total") << QVector<int>{1, 3, 3, 2} << "limittime" << 5
                                           << QVector<int>{5, 120, 3, 3, 2} << noon << noon << noon;
    // A rest needs both ends. Choosing a start while the end is off sets the end to its first
    // choice, index 0 or 13:00; the next row does the same for the start, with 11:00.
    QTest::newRow("start 12:00 while end off") << QVector<int>{5, 3, 3, 2} << "reststarttime" << 1
                                               << QVector<int>{5, 0, 1, 0, 2} << QTime(12, 0) << QTime(13, 0) << noon;
    QTest::newRow("end 15:00 while start off") << QVector<int>{5, 3, 3, 2} << "restendtime" << 2
                                               << QVector<int>{5, 0, 0, 2, 2} << QTime(11, 0) << QTime(15, 0) << noon;
    // Switching either end off takes the other one along, and both times go to 0:00.
    QTest::newRow("start off switches end off") << QVector<int>{5, 1, 1, 2} << "reststarttime" << 3
                                                << QVector<int>{5, 0, 3, 3, 2} << QTime(0, 0) << QTime(0, 0) << noon;
    QTest::newRow("end off switches start off") << QVector<int>{5, 1, 1, 2} << "restendtime" << 3
                                                << QVector<int>{5, 0, 3, 3, 2} << QTime(0, 0) << QTime(0, 0) << noon;
    // With both ends already off the indexes stay at 3, yet turnofffrom becomes 11:00 while
    // turnoffto keeps its noon.
    QTest::newRow("start off while end off") << QVector<int>{5, 3, 3, 2} << "reststarttime" << 3
                                             << QVector<int>{5, 0, 3, 3, 2} << QTime(11, 0) << noon << noon;
    // With both ends set, a new start leaves the end alone in index and in time.
    QTest::newRow("start 13:00 while end set") << QVector<int>{5, 0, 1, 2} << "reststarttime" << 2
                                               << QVector<int>{5, 0, 2, 1, 2} << QTime(13, 0) << noon << noon;
    QTest::newRow("sleep 22:00") << QVector<int>{5, 3, 3, 2} << "sleeptime" << 1
                                 << QVector<int>{5, 0, 3, 3, 1} << noon << noon << QTime(22, 0);
    QTest::newRow("sleep off") << QVector<int>{5, 3, 3, 0} << "sleeptime" << 2
                               << QVector<int>{5, 0, 3, 3, 2} << noon << noon << QTime(0, 0);
}

void TestSettingsWidget::timeChoices()
{
    QFETCH(QVector<int>, start);
    QFETCH(QString, box);
    QFETCH(int, index);
    QFETCH(QVector<int>, fields);
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(QTime, at);
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", start[0]);
        s.setValue("timemanager", "reststarttime", start[1]);
        s.setValue("timemanager", "restendtime", start[2]);
        s.setValue("timemanager", "sleeptime", start[3]);
        // A total is stored only when a limit is on; the rows that start with the limit off
        // therefore expect a total of 0 unless they choose a limit.
        if (start[0] < 5)
            s.setValue("timemanager", "totaltime", (start[0] + 1) * 60);
    }
    openScreen();
    clickItem("settings_time");
    auto *combo = m_screen->currentPage()->findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    // The screen is not closed here, so these values are the state in memory right after the
    // choice.
    const MParentSettings &p = m_screen->parentSettings();
    QCOMPARE(p.limittime, fields[0]);
    QCOMPARE(p.totaltime, fields[1]);
    QCOMPARE(p.reststarttime, fields[2]);
    QCOMPARE(p.restendtime, fields[3]);
    QCOMPARE(p.sleeptime, fields[4]);
    QCOMPARE(p.turnofffrom, from);
    QCOMPARE(p.turnoffto, to);
    QCOMPARE(p.turnoffat, at);
    // The partner box was never touched by the test, so its index shows whether the coupled change
    // reached the page.
    QCOMPARE(child<QComboBox>("reststarttime")->currentIndex(), fields[2]);
    QCOMPARE(child<QComboBox>("restendtime")->currentIndex(), fields[3]);
}

// Numbers that fit no entry show as no selection, index -1, and add no entry: the limit box keeps
// its six.
void TestSettingsWidget::outOfRangeLimitShowsNoSelection()
{
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", 7);
        s.setValue("timemanager", "sleeptime", -7);
    }
    openScreen();
    clickItem("settings_time");
    QCOMPARE(child<QComboBox>("limittime")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>("sleeptime")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>("limittime")->count(), 6);
    QCOMPARE(child<QComboBox>("limittime")->itemText(5), QStringLiteral("off"));
}

// An index of -1 marks a value outside the page's choices, and the text comes from the
// accompanying value: 360 minutes read as 6 hours, 1440 as 24, and a time as its clock text.
void TestSettingsWidget::serviceLimitShownAndKept_data()
{
    QTest::addColumn<QVariantMap>("stored");   // "timemanager" keys the service wrote
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six hours a day") << QVariantMap{{"limittime", -1}, {"totaltime", 360}} << "limittime"
                                     << "6 hour/day";
    QTest::newRow("whole day") << QVariantMap{{"limittime", -1}, {"totaltime", 1440}} << "limittime"
                               << "24 hour/day";
    QTest::newRow("switch-off at 20:00") << QVariantMap{{"sleeptime", -1}, {"turnoffat", QTime(20, 0)}}
                                         << "sleeptime" << "20:00";
    // Both rest rows share one map, so each checks its own box and also that the partner's keys
    // survive.
    const QVariantMap rest{{"reststarttime", -1}, {"turnofffrom", QTime(10, 0)},
                           {"restendtime", -1}, {"turnoffto", QTime(16, 30)}};
    QTest::newRow("rest from 10:00") << rest << "reststarttime" << "10:00";
    QTest::newRow("rest to 16:30") << rest << "restendtime" << "16:30";
}

void TestSettingsWidget::serviceLimitShownAndKept()
{
    // A limit the service set outside the page's choices is shown as chosen and survives the
    // screen: closing it, choosing it again, or saving everything.
    QFETCH(QVariantMap, stored);
    QFETCH(QString, box);
    QFETCH(QString, shown);
    {
        MSettingsAccess s;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            s.setValue("timemanager", it.key(), it.value());
    }
    openScreen();
    clickItem("settings_time");
    auto *combo = child<QComboBox>(qPrintable(box));
    QVERIFY(combo);
    // Here -1 in the file does not mean an empty box: the box shows an entry made for the stored
    // value.
    QCOMPARE(combo->currentText(), shown);
    // Another choice and back again.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    // The service's entry stands last in the box. Choosing the first entry sets an ordinary value,
    // such as 60 minutes for the limit, so coming back has to restore the original -1 and 360.
    combo->setCurrentIndex(combo->count() - 1);
    emit combo->activated(combo->count() - 1);
    QCOMPARE(combo->currentText(), shown);
    QMetaObject::invokeMethod(m_screen->findChild<QWidget *>("homeBtn"), "clicked");
    // Saving everything is harsher than closing, since it also writes values that were not
    // changed.
    MParentSettings::instance()->save();
    MSettingsAccess s;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Times and whole numbers are compared each in their own type, because the file may give a
        // value back in another form than it was stored.
        if (it.value().type() == QVariant::Time)
            QCOMPARE(s.value("timemanager", it.key()).toTime(), it.value().toTime());
        else
            QCOMPARE(s.value("timemanager", it.key()).toInt(), it.value().toInt());
    }
}

void TestSettingsWidget::statisticsSayWhenNothingWasUsed()
{
    // Used last week only: "Today" says so in words, "Last week" shows the bars alone.
    addModuleUseTime(QStringLiteral("OnlineCourse"), 30, QDate::currentDate().addDays(-7));
    openScreen();
    clickItem("settings_statistics");
    auto *note = child<QLabel>("emptynote");
    QVERIFY(note);
    // No period was chosen yet, so this is the period the page opens with.
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Nothing was used in this period yet."));
    child<QRadioButton>("alltime")->click();
    QVERIFY(!note->isVisible());
    child<QRadioButton>("day")->click();
    QVERIFY(note->isVisible());
    addModuleUseTime(QStringLiteral("Navigate"), 5);
    // Going to the other period and back makes the page show the usage that was just added.
    child<QRadioButton>("alltime")->click();
    child<QRadioButton>("day")->click();
    QVERIFY(!note->isVisible());
}

// The left side of each entry is a label's object name, the right side its English text, which is
// also the key for looking up the translation.
void TestSettingsWidget::languageChangeRewritesThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("labels");   // "object name=English text"
    QTest::newRow("password") << "settings_password" << QStringLiteral("密码保护")
                              << QStringList{"checkboxtext=Password control", "oldpwdlabel=Old Password",
                                             "newpwdlabel=New Password", "confirmpwdlabel=Confirm Password"};
    QTest::newRow("time") << "settings_time" << QStringLiteral("时间管理")
                          << QStringList{"infolabel1=Tarvel timer allows you to set limits on the time and "
                                         "duration of the use of a PC.",
                                         "tmlabel=Time Management", "toflabel=Turn off from", "tolabel=to",
                                         "toalabel=Turn off At"};
    QTest::newRow("statistics") << "settings_statistics" << QStringLiteral("使用统计")
                                << QStringList{"modellabel0=Online Education", "modellabel1=Online Course",
                                               "modellabel2=Navigate", "modellabel3=Online Test",
                                               "emptynote=Nothing was used in this period yet."};
    QTest::newRow("wallpaper") << "settings_wallpaper" << QStringLiteral("在线壁纸")
                               << QStringList{"wallpaperplaceholder=Wallpapers are not available in this version."};
}

// The page open while the parents switch the language reads in the new one, and in English
// again after switching back; the title bar names the page in the new language.
void TestSettingsWidget::languageChangeRewritesThePage()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QStringList, labels);
    LanguageSwitch language;
    QVERIFY(language.load());
    openScreen();
    tapNamed(page);
    QPointer<QWidget> frame = m_screen->currentPage();
    QCOMPARE(frame->objectName(), page);
    auto check = [&](bool chinese) {
        for (const QString &entry : labels) {
            // Splits at the first "=" only; all that follows it belongs to the text.
            const QString name = entry.section('=', 0, 0);
            const QString english = entry.section('=', 1);
            auto *label = frame->findChild<QLabel *>(name);
            QVERIFY2(label, qPrintable(name));
            // translate() hands back the English text when it finds no translation. The check
            // after it therefore fails for a missing translation, which would otherwise pass as an
            // unchanged label.
            const QString expected = chinese ? QCoreApplication::translate("MSettingsWidget", qPrintable(english)) : english;
            if (chinese)
                QVERIFY2(expected != english, qPrintable(english));
            QCOMPARE(label->text(), expected);
        }
    };
    check(false);
    language.chinese();
    QCOMPARE(child<QLabel>("titlelabel")->text(), title);
    check(true);
    QCOMPARE(m_screen->currentPage(), frame.data());   // the page was not built again
    language.english();
    check(false);
}

// What the parents chose or typed stays through a language change: the time choices (whose
// texts change), the statistics period, the password typed so far.
void TestSettingsWidget::languageChangeKeepsWhatWasChosen()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    openScreen();
    auto *newEdit = child<QLineEdit>("newpwdle");
    QVERIFY(newEdit);
    newEdit->setText(QStringLiteral("密码12"));
    // Switched while the password page is still open, with a half-typed password that exists
    // nowhere but in the field.
    language.chinese();
    QCOMPARE(newEdit->text(), QStringLiteral("密码12"));
    language.english();

    clickItem("settings_time");
    auto *limit = child<QComboBox>("limittime");
    auto *sleep = child<QComboBox>("sleeptime");
    limit->setCurrentIndex(2);
    emit limit->activated(2);
    sleep->setCurrentIndex(2);
    emit sleep->activated(2);
    language.chinese();
    // The entries' texts are rewritten in place, so the selection has to be kept by index and not
    // by text.
    QCOMPARE(limit->currentIndex(), 2);
    QCOMPARE(limit->itemText(2), QStringLiteral("每天 3 小时"));
    QCOMPARE(limit->itemText(5), QStringLiteral("关闭"));
    QCOMPARE(sleep->currentIndex(), 2);
    QCOMPARE(sleep->currentText(), QStringLiteral("关闭"));
    // Clock times read the same in both languages; only the words around the choices change.
    QCOMPARE(child<QComboBox>("reststarttime")->itemText(1), QStringLiteral("12:00"));
    // A rest time chosen in Chinese is still read from its clock text.
    auto *start = child<QComboBox>("reststarttime");
    start->setCurrentIndex(1);
    emit start->activated(1);
    QCOMPARE(m_screen->parentSettings().turnofffrom, QTime(12, 0));
    // Choosing a rest time in Chinese leaves the limit as chosen before the switch: index 2, or (2
    // + 1) * 60 = 180 minutes.
    QCOMPARE(m_screen->parentSettings().limittime, 2);
    QCOMPARE(m_screen->parentSettings().totaltime, 180);
    language.english();
    QCOMPARE(limit->currentText(), QStringLiteral("3 hour/day"));

    clickItem("settings_statistics");
    child<QRadioButton>("week")->click();
    language.chinese();
    QCOMPARE(child<QRadioButton>("day")->text(), QStringLiteral("今天"));
    QCOMPARE(child<QRadioButton>("week")->text(), QStringLiteral("本周"));
    QCOMPARE(child<QRadioButton>("alltime")->text(), QStringLiteral("全部"));
    // The buttons get new texts while the chosen period stays checked.
    QVERIFY(child<QRadioButton>("week")->isChecked());
    language.english();
    QCOMPARE(child<QRadioButton>("week")->text(), QStringLiteral("Last week"));
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included below
// because classes with Q_OBJECT are defined in this source file rather than in a header.
QTEST_MAIN(TestSettingsWidget)
#include "tst_settingswidget.moc"
