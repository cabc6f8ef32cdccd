/*
 * The tests build purchase dialogs against a local account service with scripted replies and a
 * platform double, which init() creates afresh and cleanup() removes. The info string given to a
 * dialog is split at "@?@": its third part names the advertisement picture, and the parts from the
 * fourth on are offers with fields separated by colons. Tests operate a dialog through named child
 * widgets, emitted clicked signals and key strokes, then check its geometry, its updateData
 * signal, the requests that reached the service and the global user values. Those globals outlive
 * a dialog, so they are cleared around each run.
 */
#include "accountenvironment.h"
#include "keyinput.h"
#include "languageswitch.h"
#include "mglobal.h"
#include "mpurchasewidget.h"
#include "mscrollanimitem.h"
#include "platformdouble.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The membership purchase dialog: offers read from the info string, the layout on the design
// desktop, the learn-more step, the advertisement picture and which broken pictures it may
// delete, and the role check on leaving that announces a changed membership once.
class TestPurchaseWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offers_data();
    void offers();
    void layoutOnDesignDesktop();
    void missingFirstOfferSelectsNone();
    void languageChangeKeepsTheChoice();
    void advertPicture_data();
    void advertPicture();
    void leaving_data();
    void leaving();
    void updateDataOncePerRoleChange();
    void closeKeysCloseOneLayer_data();
    void closeKeysCloseOneLayer();

private:
    QString pictureFolder() const { return getDataRootPath() + QStringLiteral("picture/"); }

    // Declared in the order init() creates them. Members are destroyed in reverse, so even without
    // cleanup() the widgets go first and the account environment last.
    std::unique_ptr<AccountEnvironment> m_env;
    std::unique_ptr<PlatformDouble> m_platform;
    std::unique_ptr<QWidget> m_parent;
};

void TestPurchaseWidget::init()
{
    m_env = std::make_unique<AccountEnvironment>();
    QVERIFY(m_env->started);
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    // A role left over from an earlier run would make the same answer look unchanged, and the
    // expected updateData signal would not come.
    g_userRole.clear();
    // This id appears in the service routes below and is the one leaving() expects in g_tarvelUid.
    MSavedSignIn::rememberUnsaved(QStringLiteral("1001"));
    m_platform = std::make_unique<PlatformDouble>();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(1600, 960);
}

void TestPurchaseWidget::cleanup()
{
    // The parent goes first and takes any dialog it still owns with it, while the platform double
    // and the account service are still there.
    m_parent.reset();
    m_platform.reset();
    m_env.reset();
    g_userRole.clear();
    g_sdcardPath.clear();
    g_dataRootPath.clear();
}

void TestPurchaseWidget::offers_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("present");   // "1"/"0" per offer
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QStringList>("texts");

    // These are the three parts before the offers, so whatever a row appends starts at the first
    // offer.
    const QString head = "about@?@/p/a.jpg@?@/p/i.png@?@";
    // The fields after the first are name, price, unit and text. Price and unit are joined, so
    // "9.9" and "$" give "9.9$". The two offers not in the string keep their default names and
    // prices but are marked as not present.
    QTest::newRow("full offer") << head + "A:Monthly:9.9:$:intro" << QStringList{"1", "0", "0"}
                                << QStringList{"Monthly", "3 months", "1 year + FULL ACCESS"}
                                << QStringList{"9.9$", "14.99$", "39.99$"} << QStringList{"intro", "", ""};
    // "X" has one field, which is enough to make the offer present with the default name and
    // price. The two empty parts after it do not count as offers.
    QTest::newRow("single part takes defaults") << head + "X@?@@?@" << QStringList{"1", "0", "0"}
                                                << QStringList{"Monthly", "3 months", "1 year + FULL ACCESS"}
                                                << QStringList{"6.99$", "14.99$", "39.99$"} << QStringList{"", "", ""};
    // The first offer has an empty unit, so its price is the bare "10", without a default unit
    // added.
    QTest::newRow("three offers, no unit, Chinese")
        << head + "月:一个月:10::每月更新@?@季:三个月:28:元:@?@年:一年:99:元:全部内容"
        << QStringList{"1", "1", "1"} << QStringList{"一个月", "三个月", "一年"}
        << QStringList{"10", "28元", "99元"} << QStringList{"每月更新", "", "全部内容"};
    QTest::newRow("fewer than four fields") << "about@?@/p/a.jpg@?@/p/i.png" << QStringList{"0", "0", "0"}
                                            << QStringList{"Monthly", "3 months", "1 year + FULL ACCESS"}
                                            << QStringList{"6.99$", "14.99$", "39.99$"} << QStringList{"", "", ""};
    // Unlike an empty part, "::::" still counts as a present offer; each of its empty fields falls
    // back to the default, or to no text.
    QTest::newRow("empty parts") << head + "::::" << QStringList{"1", "0", "0"}
                                 << QStringList{"Monthly", "3 months", "1 year + FULL ACCESS"}
                                 << QStringList{"6.99$", "14.99$", "39.99$"} << QStringList{"", "", ""};
    // The unit is dropped together with the missing price: the result is the default "6.99$", not
    // a lone "$".
    QTest::newRow("unit without price keeps the default")
        << head + "a:b::$:c" << QStringList{"1", "0", "0"} << QStringList{"b", "3 months", "1 year + FULL ACCESS"}
        << QStringList{"6.99$", "14.99$", "39.99$"} << QStringList{"c", "", ""};
}

void TestPurchaseWidget::offers()
{
    QFETCH(QString, info);
    QFETCH(QStringList, present);
    QFETCH(QStringList, names);
    QFETCH(QStringList, prices);
    QFETCH(QStringList, texts);

    const QList<MPurchaseWidget::Offer> offers = MPurchaseWidget::parseOffers(info);
    // The list has three entries even when the string names fewer offers, and the loops here and
    // below index it on that basis.
    QCOMPARE(offers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(offers.at(i).present, present.at(i) == "1");
        QCOMPARE(offers.at(i).name, names.at(i));
        QCOMPARE(offers.at(i).price, prices.at(i));
        QCOMPARE(offers.at(i).text, texts.at(i));
    }

    // The dialog shows the present offers, names and prices as plain text inside its markup.
    MPurchaseWidget dialog(3, info, QSize(1600, 960), m_parent.get());
    const auto radios = dialog.findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), present.count("1"));
    for (int i = 0; i < 3; ++i) {
        // Labels are numbered by the offer's place in the info string, not by its place among
        // those shown, so an absent offer leaves a gap in the numbers.
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("offer%1").arg(i));
        QCOMPARE(label != nullptr, present.at(i) == "1");
        if (label)
            QVERIFY(label->text().contains(names.at(i).toHtmlEscaped()));
    }
}

void TestPurchaseWidget::layoutOnDesignDesktop()
{
    // The picture part is empty here, which makes the dialog fall back to its built-in
    // advertisement. The second offer's name contains tags for the escaping check further down.
    const QString info = "about@?@a@?@@?@A:Monthly:9.9:$:intro@?@B:<b>Q</b>:20:$:@?@C:Year:60:$:";
    MPurchaseWidget dialog(7, info, QSize(1600, 960), m_parent.get());
    QCOMPARE(dialog.geometry(), QRect(0, 0, 1600, 960));
    // The built-in advertisement carries words: the English screens show its English form.
    QCOMPARE(dialog.advertPicturePath(), QStringLiteral(":/image/purchase_ad_uk.jpg"));

    auto *group = dialog.findChild<QButtonGroup *>(QStringLiteral("timebtngroup"));
    QVERIFY(group);
    // The rows are not evenly spaced. Each is 80 high, so the first ends at 640, 20 above the
    // second, while the second ends at 740, exactly where the third begins.
    const int tops[] = {560, 660, 740};
    for (int i = 0; i < 3; ++i) {
        QAbstractButton *radio = group->button(i);
        QVERIFY(radio);
        QCOMPARE(radio->geometry(), QRect(45, tops[i], 300, 80));
        QCOMPARE(radio->isChecked(), i == 0);
        QVERIFY(radio->styleSheet().contains("font:32px"));
        QVERIFY(radio->styleSheet().contains("width:30;"));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("offer%1").arg(i));
        // The label starts where its radio button ends: 45 + 300 = 345.
        QCOMPARE(label->geometry(), QRect(345, tops[i], 1000, 80));
        QVERIFY(label->styleSheet().contains("font:24px"));
    }
    // Service text never becomes markup.
    QVERIFY(dialog.findChild<QLabel *>("offer1")->text().contains("&lt;b&gt;Q&lt;/b&gt;"));
    QCOMPARE(dialog.findChild<QPushButton *>("okbtn")->geometry(), QRect(1000, 800, 250, 60));
    QCOMPARE(dialog.findChild<QPushButton *>("cancelbtn")->geometry(), QRect(1300, 800, 250, 60));

    auto *back = dialog.findChild<MScrollAnimItem *>("back");
    auto *buy = dialog.findChild<MScrollAnimItem *>("buy");
    auto *text = dialog.findChild<QLabel *>("adtext");
    QCOMPARE(back->geometry(), QRect(800, 700, 260, 260));
    QCOMPARE(buy->geometry(), QRect(1100, 660, 300, 300));
    QVERIFY(!buy->pixmap().isNull());

    dialog.show();
    // The signal is emitted directly, so no mouse position or animation matters. This click opens
    // the learn-more step: the clicked item and the text disappear, and the buy item shrinks from
    // 300 to 160 and moves to (1300, 800).
    emit back->clicked();
    QVERIFY(back->isHidden());
    QVERIFY(text->isHidden());
    QCOMPARE(buy->geometry(), QRect(1300, 800, 160, 160));
    // Opening the learn-more step does not count as asking for membership; only the buy item sets
    // this flag, and the role check on leaving depends on that click.
    QVERIFY(!dialog.memberRequested());
    emit buy->clicked();
    QVERIFY(dialog.memberRequested());

    // Cancel hides the dialog; it stays a child of its opener.
    emit dialog.findChild<QPushButton *>("cancelbtn")->clicked();
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.parentWidget(), m_parent.get());
}

// Open with the second offer chosen: a language change says the default offer names and the
// buttons again; the service's names and prices and the choice stay.
void TestPurchaseWidget::languageChangeKeepsTheChoice()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    // The first offer is "::::", so its name and price are defaults and the name must follow the
    // language. The second brings its own name and price, which must stay as they are.
    MPurchaseWidget dialog(3, QString::fromUtf8("about@?@/p/a.jpg@?@/p/i.png@?@::::@?@季:每季:28:元:@?@"),
                           QSize(1600, 960), m_parent.get());
    dialog.show();
    auto *group = dialog.findChild<QButtonGroup *>(QStringLiteral("timebtngroup"));
    group->button(1)->setChecked(true);
    // The label is looked up again on each call, so the checks hold whether the dialog rewrites
    // its labels or replaces them.
    const auto offer = [&dialog](int i) { return dialog.findChild<QLabel *>(QStringLiteral("offer%1").arg(i))->text(); };
    QVERIFY(offer(0).contains("Monthly"));

    language.chinese();
    // Only the default name is translated; the default price keeps its dollar form in Chinese as
    // well.
    QVERIFY2(offer(0).contains(QString::fromUtf8("包月")) && offer(0).contains("6.99$"), qPrintable(offer(0)));
    // The word before the price reads in Chinese too, for the default and the service's offers.
    QVERIFY2(offer(0).contains(QString::fromUtf8("仅需")) && !offer(0).contains("only"), qPrintable(offer(0)));
    QVERIFY2(offer(1).contains(QString::fromUtf8("仅需")) && !offer(1).contains("only"), qPrintable(offer(1)));
    QVERIFY2(offer(1).contains(QString::fromUtf8("每季")) && offer(1).contains(QString::fromUtf8("28元")),
             qPrintable(offer(1)));
    QCOMPARE(dialog.findChild<QPushButton *>("okbtn")->text(), QString::fromUtf8("去支付"));
    QCOMPARE(dialog.findChild<QPushButton *>("cancelbtn")->text(), QString::fromUtf8("取消"));
    // The group was looked up before the language changes, so the dialog has to keep the same
    // button group object through them, not just the same choice.
    QCOMPARE(group->checkedId(), 1);
    QVERIFY(!dialog.isHidden());

    language.english();
    QVERIFY(offer(0).contains("Monthly"));
    QVERIFY(offer(1).contains("only") && !offer(1).contains(QString::fromUtf8("仅需")));
    QCOMPARE(dialog.findChild<QPushButton *>("okbtn")->text(), QStringLiteral("Go to Pay"));
    QCOMPARE(dialog.findChild<QPushButton *>("cancelbtn")->text(), QStringLiteral("Cancel"));
    QCOMPARE(group->checkedId(), 1);
}

void TestPurchaseWidget::missingFirstOfferSelectsNone()
{
    // The fourth part is empty and the fifth holds an offer, so the only radio button has id 1.
    // The dialog does not move the preselection on to it, and checkedId() gives -1 for no choice.
    MPurchaseWidget dialog(1, "a@?@b@?@@?@@?@B:Quarter:20:$:x", QSize(800, 480), m_parent.get());
    auto *group = dialog.findChild<QButtonGroup *>(QStringLiteral("timebtngroup"));
    QCOMPARE(group->buttons().size(), 1);
    QVERIFY(!group->button(1)->isChecked());
    QCOMPARE(group->checkedId(), -1);
    // Half the design desktop: everything at half size.
    QCOMPARE(group->button(1)->geometry(), QRect(22, 330, 150, 40));
}

// A broken picture may be deleted only when it is an ordinary file that really lies in a picture
// folder under the data root. The other four broken cases must leave the file or folder in place.
// An unusable picture gives way to the built-in one, whether or not it is deleted.
void TestPurchaseWidget::advertPicture_data()
{
    QTest::addColumn<QString>("where");     // "picture", "module picture", "outside", "climbing", "link"
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("good picture") << "picture" << true << true << false;
    QTest::newRow("broken in picture folder") << "picture" << false << false << true;
    QTest::newRow("broken in a module's picture folder") << "module picture" << false << false << true;
    QTest::newRow("broken outside the data root") << "outside" << false << false << false;
    QTest::newRow("climbing out of the picture folder") << "climbing" << false << false << false;
    QTest::newRow("link in the picture folder") << "link" << false << false << false;
    QTest::newRow("the picture folder itself") << "folder" << false << false << false;
}

void TestPurchaseWidget::advertPicture()
{
    QFETCH(QString, where);
    QFETCH(bool, valid);
    QFETCH(bool, used);
    QFETCH(bool, deleted);

    QDir().mkpath(pictureFolder());
    QDir().mkpath(getDataRootPath() + "4057/picture");
    const QString outside = m_env->dir.filePath("revururude.ini");
    QByteArray bytes = "not a picture";
    if (valid) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer(&bytes);
        // The array is emptied before the buffer is opened, because a QBuffer's array must not be
        // changed from outside while it is open.
        bytes.clear();
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QString path;   // what the info string names
    QString file;   // the file that must survive or go
    if (where == "picture") {
        path = file = pictureFolder() + "ad.png";
    } else if (where == "module picture") {
        path = file = getDataRootPath() + "4057/picture/ad.png";
    } else if (where == "outside") {
        path = file = outside;
    } else if (where == "climbing") {
        // As text this path begins with the picture folder, but its ".." steps lead out of it. A
        // simple prefix comparison would take the file for one that may be deleted.
        path = pictureFolder() + "../../../../revururude.ini";
        file = outside;
    } else if (where == "link") {
        // Here the two paths differ: the dialog is given the link, while the existence check below
        // watches the link's target.
        file = outside;
        path = pictureFolder() + "ad.png";
        QVERIFY(QFile::link(outside, path));
    } else {
        path = pictureFolder();
        file = pictureFolder();
    }
    // The folder case has nothing to write, and opening a directory for writing would fail the
    // check.
    if (where != "folder") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    const QString info = "about@?@x@?@" + path + "@?@A:Month:5:$:";
    MPurchaseWidget dialog(1, info, QSize(1600, 960), m_parent.get());
    QCOMPARE(dialog.advertPicturePath(), used ? path : QStringLiteral(":/image/purchase_ad_uk.jpg"));
    QCOMPARE(!QFileInfo::exists(file), deleted);
    // The check above only sees the target, so a deleted link would go unnoticed without this one.
    if (where == "link")
        QVERIFY(QFileInfo(path).isSymLink());
}

// The service is asked only after a tap on the buy item followed by Escape or Close. updates
// counts updateData signals, and userName is the global name afterwards, where "earlier" means it
// was not touched.
void TestPurchaseWidget::leaving_data()
{
    QTest::addColumn<bool>("tapBuy");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("updates");
    QTest::addColumn<QString>("userName");

    const QByteArray member = R"({"role":"member","zhName":"小明"})";
    QTest::newRow("escape without buying") << false << int(Qt::Key_Escape) << member << false << 0 << 0 << "earlier";
    QTest::newRow("other key") << true << int(Qt::Key_Space) << member << false << 0 << 0 << "earlier";
    QTest::newRow("escape after buying") << true << int(Qt::Key_Escape) << member << false << 1 << 1 << "小明";
    QTest::newRow("close key after buying") << true << int(Qt::Key_Close) << member << false << 1 << 1 << "小明";
    // The two fields are handled separately: without a role nothing is announced, but the name in
    // the answer is still stored.
    QTest::newRow("no role") << true << int(Qt::Key_Escape) << QByteArray(R"({"zhName":"小明"})") << false << 1 << 0
                             << "小明";
    // The text looks like a script object but does not parse as JSON, so neither the name nor the
    // role is taken from it.
    QTest::newRow("not JSON") << true << int(Qt::Key_Escape) << QByteArray("({role:'member'})") << false << 1 << 0
                              << "earlier";
    // The request reaches the service but gets no reply. The dialog must close all the same, with
    // the old name kept and nothing announced.
    QTest::newRow("no answer") << true << int(Qt::Key_Escape) << member << true << 1 << 0 << "earlier";
}

void TestPurchaseWidget::leaving()
{
    QFETCH(bool, tapBuy);
    QFETCH(int, key);
    QFETCH(QByteArray, reply);
    QFETCH(bool, hang);
    QFETCH(int, requests);
    QFETCH(int, updates);
    QFETCH(QString, userName);

    LoopbackService::Reply r = LoopbackService::Reply::json(reply);
    r.hang = hang;
    m_env->service.route("GET", "/account/users/tarveluserinfo/1001\\.json", r);
    g_userName = QStringLiteral("earlier");

    m_parent->show();
    // This string has only three parts, so the dialog has no offers at all; the buy item must work
    // without one.
    auto *dialog = new MPurchaseWidget(1, "a@?@b@?@c", QSize(1600, 960), m_parent.get());
    dialog->show();
    QSignalSpy updated(dialog, &MPurchaseWidget::updateData);
    if (tapBuy)
        emit dialog->findChild<MScrollAnimItem *>("buy")->clicked();
    KeyInput::click(dialog, key);

    // No wait stands between the key and these checks, so the role request must be finished by the
    // time KeyInput::click() returns.
    QCOMPARE(m_env->service.requestsTo("/account/users/tarveluserinfo/1001\\.json").size(), requests);
    QCOMPARE(updated.count(), updates);
    QCOMPARE(g_userName.value(), userName);
    QCOMPARE(dialog->isHidden(), key != Qt::Key_Space);
    // The progress display must be gone after each row, including the one where the service never
    // answers.
    QVERIFY(!m_platform->progressDialogShown());
    if (requests)
        QCOMPARE(g_tarvelUid.value(), QStringLiteral("1001"));
    delete dialog;
    m_env->service.stop();
}

void TestPurchaseWidget::updateDataOncePerRoleChange()
{
    QString role = "member";
    // The handler refers to the local role, so assigning a new value below changes the next answer
    // without setting a new route.
    m_env->service.route("GET", "/account/users/tarveluserinfo/1001\\.json", [&role](const LoopbackService::Request &) {
        return LoopbackService::Reply::json(QStringLiteral("{\"role\":\"%1\"}").arg(role).toUtf8());
    });
    // Each call builds and destroys its own dialog. The role last seen therefore has to be
    // remembered outside the dialog, or the second call would announce "member" again.
    const auto leaveAfterBuying = [this] {
        MPurchaseWidget dialog(1, "a@?@b@?@c", QSize(1600, 960), m_parent.get());
        QSignalSpy updated(&dialog, &MPurchaseWidget::updateData);
        emit dialog.findChild<MScrollAnimItem *>("buy")->clicked();
        KeyInput::click(&dialog, Qt::Key_Escape);
        return updated.count();
    };
    QCOMPARE(leaveAfterBuying(), 1);   // the first role seen
    QCOMPARE(leaveAfterBuying(), 0);   // the same role in a later dialog
    role = "vip";
    // The remembered role goes from empty to "member", stays "member", then becomes "vip", which
    // gives 1, 0 and 1 signals.
    QCOMPARE(leaveAfterBuying(), 1);
    QCOMPARE(g_userRole, QStringLiteral("vip"));
    // The service is stopped while role still exists, because the route's handler holds a
    // reference to it.
    m_env->service.stop();
}

namespace {
// A page under the dialog that, like the module browser, takes every key press and leaves on
// any release of Escape or Close.
class LeavingPage : public QWidget
{
public:
    int presses = 0;
    int leaves = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++presses;
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        // Releases from auto-repeat are counted too, so a held key whose repeats leak through the
        // dialog shows up as a leave.
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
            ++leaves;
    }
};
} // namespace

void TestPurchaseWidget::closeKeysCloseOneLayer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("strokes");   // "how:layer it closes" ("none": nothing)
    const int esc = Qt::Key_Escape;
    QTest::newRow("Escape") << esc << QStringList{"click:dialog", "click:page"};
    QTest::newRow("Close key") << int(Qt::Key_Close) << QStringList{"click:dialog", "click:page"};
    QTest::newRow("held Escape") << esc << QStringList{"hold:dialog", "click:page"};
    // The dialog never saw this key go down, so the lone release must close nothing, and the full
    // click after it must still work.
    QTest::newRow("release of a press that went elsewhere")
        << esc << QStringList{"release:none", "click:dialog", "click:page"};
}

// The dialog over a page that leaves on any Escape release: each Escape closes one of them,
// the dialog first; the page sees none of the dialog's keys, nor a held key's repeats.
void TestPurchaseWidget::closeKeysCloseOneLayer()
{
    QFETCH(int, key);
    QFETCH(QStringList, strokes);
    LeavingPage page;
    // A plain QWidget accepts no keyboard focus by default; with this policy the page can receive
    // keys once the dialog is closed.
    page.setFocusPolicy(Qt::StrongFocus);
    page.resize(1600, 960);
    page.show();
    page.activateWindow();
    // Without an active window there is no application focus widget, and the focus check below
    // would fail.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    auto *dialog = new MPurchaseWidget(1, "a@?@b@?@c:Monthly:9.9:$:intro", QSize(1600, 960), &page);
    dialog->show();
    QCOMPARE(QApplication::focusWidget(), dialog);

    // The page never really closes: it counts as open until its first leave is recorded. The
    // dialog is judged by its visibility.
    const auto openLayers = [&] {
        QStringList layers;
        if (dialog->isVisible())
            layers << "dialog";
        if (page.leaves == 0)
            layers << "page";
        return layers;
    };
    QStringList expected = openLayers();
    QCOMPARE(expected.size(), 2);
    for (const QString &stroke : strokes) {
        // Read before the stroke, so the stroke that closes the dialog is also checked for presses
        // reaching the page.
        const bool dialogOpen = dialog->isVisible();
        KeyInput::stroke(nullptr, key, stroke.section(':', 0, 0));
        // For "none" there is nothing to remove and the list stays as it was. For "Escape" it
        // shrinks from dialog and page to page, then to empty.
        expected.removeOne(stroke.section(':', 1));
        QCOMPARE(openLayers(), expected);
        if (dialogOpen)
            QCOMPARE(page.presses, 0);
    }
    // openLayers() only tells zero leaves from some, so a second leave caused by one key would be
    // caught only here.
    QCOMPARE(page.leaves, 1);
}

QTEST_MAIN(TestPurchaseWidget)
#include "tst_mpurchasewidget.moc"
