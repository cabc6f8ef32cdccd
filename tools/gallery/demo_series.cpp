// Gallery pages of the series detail parts: the comment list (with comments and empty), the
// comment editor, the linked resource list as rows and as a grid, and the balance box. With
// a services file (the sample platform) the lists load through the series data service;
// without one they show built-in sample records.

#include "demoart.h"
#include "appsdatamagager.h"
#include "galleryregistry.h"
#include "mappscomment.h"
#include "mapplinklistwid.h"
#include "mcommenteditwid.h"
#include "mglobal.h"
#include "mrechargetipsbox.h"
#include "mserviceconfig.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// The series pages speak Chinese, as in the client.
// A page that builds its content the first time it is shown (the gallery makes every page at
// start-up; the lists should not all load at once).
class SeriesDemoPage : public QWidget
{
public:
    // Only the caption and the status line are made here. The build function is kept for the first
    // show, and the status line gets its place then too, because the final size is not known yet.
    SeriesDemoPage(QWidget *parent, const QString &caption, std::function<void(SeriesDemoPage *)> build)
        : QWidget(parent)
        , m_build(std::move(build))
    {
        setObjectName("seriesDemo");
        setAttribute(Qt::WA_StyledBackground);
        // The rule names this one widget, so the background does not spread to the lists and boxes
        // placed on the page.
        setStyleSheet("QWidget#seriesDemo{background-color:#fff6e8;}");
        QFont f = font();
        f.setPixelSize(18);
        setFont(f);
        auto *label = new QLabel(caption, this);
        label->setGeometry(16, 8, 900, 28);
        label->setStyleSheet("color:#3d405b; font-size:16px;");
        status = new QLabel(this);
        // Plain text keeps typed comments and links from being read as markup when they are shown
        // here.
        status->setTextFormat(Qt::PlainText);
        status->setStyleSheet("color:#7b8cde; font-size:14px;");
    }
    // Public because the build functions and their signal handlers report through it.
    QLabel *status;

    // The area the overlays cover: no larger than the design size.
    QWidget *stage()
    {
        // Made on the first call and shared by later ones. Its size is taken from the page at that
        // moment and does not follow later resizing, so call it only once the page has its size.
        if (!m_stage) {
            m_stage = new QWidget(this);
            // A page of 1200 by 720 gives a stage of 1000 by 596: the width meets its limit, the
            // height does not.
            m_stage->setGeometry(16, 88, qMin(width() - 32, 1000), qMin(height() - 124, 600));
            // A child added to a page that is already visible stays hidden until it is shown
            // explicitly.
            m_stage->show();
        }
        return m_stage;
    }

protected:
    // Runs at each show: the status line is placed again every time, while the content is built
    // only once.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        status->setGeometry(16, qMin(height(), 720) - 28, qMin(width(), 1000) - 32, 24);
        if (m_build) {
            // A moved-from std::function has an unspecified state, so the member is cleared
            // explicitly; otherwise a second show could build the page again.
            auto build = std::move(m_build);
            m_build = nullptr;
            DemoArt::speakChinese();
            // The build waits for the next turn of the event loop, after this show has been
            // handled. With this as context, the call is dropped if the page is deleted first.
            QTimer::singleShot(0, this, [this, build] { build(this); });
        }
    }

private:
    std::function<void(SeriesDemoPage *)> m_build;
    QWidget *m_stage = nullptr;
};

// Returns null when no services are configured, which the callers take as the sign to show sample
// records. Otherwise the service belongs to owner and is deleted with it.
AppsDataMagager *seriesService(QObject *owner, int series)
{
    if (!MServiceConfig::isConfigured())
        return nullptr;
    // This changes the global user id for the whole gallery, but only when nobody is signed in; an
    // existing id is kept.
    if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
        g_tarvelUid = QStringLiteral("10086");
    auto *service = new AppsDataMagager(MServiceConfig::url(MServiceConfig::Market,
                                                            QStringLiteral("cloud/video/view/%1.json").arg(series)),
                                        4057, false, owner);
    service->setAppId(QString::number(series));
    return service;
}

// Records run from newest to oldest: ids fall from 30 to 23 and days from 20 to 13. Names and
// texts both have five entries, so record 5 repeats the pair of record 0.
QList<CommentObj> sampleComments()
{
    const QStringList names = {"小明", "乐乐", "Tom", "朵朵", "小宇"};
    const QStringList texts = {"好听！我每天都要听一遍。", "宝宝很喜欢，跟着唱了一个下午。",
                               "Very nice songs, my daughter loves them.",
                               "画面很漂亮，故事也很有意思，希望多更新一些新的内容，比如关于太空和恐龙的故事，"
                               "我们全家都在等着看呢！老师说听故事可以学到很多新词，真是太好了。",
                               "赞赞赞！\n下次还来听。\n还要讲给同学听。"};
    QList<CommentObj> list;
    for (int i = 0; i < 8; ++i) {
        CommentObj c;
        c.id = QString::number(30 - i);
        c.zhName = names.at(i % names.size());
        c.content = texts.at(i % texts.size());
        // The day is not padded, so i may go up to 10 before the date loses a digit.
        c.dateline = QStringLiteral("2013-05-%1 10:00").arg(20 - i);
        list << c;
    }
    return list;
}

// Counting starts at 1, so item 1 takes the second address and item 6 the first.
QList<AppLinkObj> sampleLinks()
{
    const QStringList urls = {"a.mp3", "b.mp4", "c.html", "d.json", "redirect:subscribe", "f.tpa"};
    QList<AppLinkObj> list;
    for (int i = 1; i <= 12; ++i) {
        AppLinkObj l;
        l.id = QString::number(i);
        l.title = QStringLiteral("第%1集 小星星亮晶晶").arg(i);
        l.broadcast_url = QStringLiteral("http://example.invalid/") + urls.at(i % urls.size());
        // Items 4 and 10 become store links, the same two that get the redirect address at index
        // 4. The 6 here must match the number of addresses above.
        l.linkKind = i % 6 == 4 ? AppLinkObj::StoreLink : AppLinkObj::FreeLink;
        list << l;
    }
    return list;
}

// Without a service the list is filled at once. With one, the list asks by signal for records and
// pictures, and the handlers below answer from the service.
void buildComments(SeriesDemoPage *page, int series)
{
    auto *list = new MAppsComment(2, page);
    list->setScale(1.0f, 1.0f);
    list->setItemHeight(110);
    list->setTextColors({QColor("#3d405b"), Qt::white, QColor("#3d405b"), Qt::white});
    list->setGeometry(16, 44, qMin(page->width() - 32, 1000), qMin(page->height() - 80, 640));
    list->show();
    AppsDataMagager *service = seriesService(page, series);
    QObject::connect(list, &MAppsComment::newComment_signals, page, [page] { page->status->setText("newComment_signals()"); });
    if (!service) {
        // The last digit of the series picks the sample: 4107 gets an empty list, 4101 the eight
        // records.
        list->addComments(series % 10 == 7 ? QList<CommentObj>() : sampleComments(), true);
        page->status->setText("No services configured: built-in sample comments.");
        return;
    }
    QObject::connect(service, &AppsDataMagager::downFileFinish_signals, list, &MAppsComment::setUserIcon);
    // A cached picture is set at once. Otherwise a download is queued, and its end reaches the
    // list through the connection above.
    QObject::connect(list, &MAppsComment::requestFile_signals, service, [service, list](const QString &url) {
        QString path;
        if (service->isFileCached(url, path))
            list->setUserIcon(url, path);
        else
            service->addDownTask(url, false);
    });
    // Kind 2 asks for older comments, any other kind for newer ones. The same flag picks the
    // anchor id, the direction of the request and the way the result is added, so the three must
    // stay in step. Each request ends in addComments() or loadFailed(). The page parameter is a
    // page number, not the widget.
    QObject::connect(list, &MAppsComment::requestData_signals, service, [service, list](int kind, int page) {
        QList<CommentObj> got;
        const bool older = kind == 2;
        const QString anchor = QString::number(list->getCommentId(older));
        if (service->getAppsComment(got, QString::number(page), anchor, older))
            list->addComments(got, older);
        else
            list->loadFailed();
    });
    // Starts last, so that all handlers are connected before the list can ask for anything.
    list->startLoad();
}

void buildLinks(SeriesDemoPage *page, bool grid)
{
    auto *list = new MAppLinkListWid(2, page);
    list->setItemHeight(64);
    list->setTextColors({QColor("#3d405b"), Qt::white, QColor("#3d405b"), Qt::white});
    list->setGeometry(16, 44, qMin(page->width() - 32, 1000), qMin(page->height() - 80, 640));
    list->setMargin(16);
    list->show();
    QObject::connect(list, &MAppLinkListWid::clicked_signals, page, [page](const QString &link) {
        page->status->setText("clicked_signals: " + link);
    });
    QObject::connect(list, &MAppLinkListWid::gotoMarkt_signals, page, [page](const QString &aid) {
        page->status->setText("gotoMarkt_signals: " + aid);
    });
    AppsDataMagager *service = seriesService(page, 4103);
    // The mode is switched before any item is added, so the first load reads the page size of the
    // mode on show.
    if (grid)
        list->switchMode();
    if (!service) {
        list->addLinks(sampleLinks());
        page->status->setText("No services configured: built-in sample items.");
        return;
    }
    list->setDataManager(service);
    QObject::connect(service, &AppsDataMagager::downFileFinish_signals, list, &MAppLinkListWid::setIconPicture);
    // Serves both as the handler of the list's requests and as a direct call for the first page.
    // The kind is ignored; the page size is read from the list at each call, and a failure is
    // always reported to the list.
    auto load = [service, list](int, int pageNumber) {
        QList<AppLinkObj> got;
        if (service->getAppsList(QString(), QString(), QString::number(list->getPageSize()), QString::number(pageNumber), got))
            list->addLinks(got);
        else
            list->loadFailed();
    };
    QObject::connect(list, &MAppLinkListWid::requestData_signals, service, load);
    AppsDesObj description;
    // The result is not checked, so the items are requested even if this call fails.
    service->getAppsDescription(description);   // its aid decides which items are bought
    load(2, 1);
}

GalleryPage comments("Series comments", [](QWidget *parent) {
    return new SeriesDemoPage(parent, "MAppsComment: the comments of a series, newest first (pull down, load more).",
                              [](SeriesDemoPage *page) { buildComments(page, 4101); });
});

// The same builder as above; a series number ending in 7 selects the empty sample when no services
// are configured.
GalleryPage noComments("Series comments, none yet", [](QWidget *parent) {
    return new SeriesDemoPage(parent, "MAppsComment: a series without comments shows the empty state.",
                              [](SeriesDemoPage *page) { buildComments(page, 4107); });
});

GalleryPage editor("Series comment editor", [](QWidget *parent) {
    return new SeriesDemoPage(parent, "MCommentEditWid: text, stars and submit (Escape closes it).", [](SeriesDemoPage *page) {
        // The button's connection keeps its own copy of this lambda, so it captures the page
        // pointer by value. Each call puts a new editor on the shared stage.
        auto open = [page] {
            QWidget *stage = page->stage();
            auto *edit = new MCommentEditWid(stage);
            edit->setGeometry(0, 0, stage->width(), stage->height());
            QObject::connect(edit, &MCommentEditWid::submitComment_signals, page, [page](const QString &text, int score) {
                page->status->setText(QStringLiteral("submitComment_signals(%1, %2)").arg(text).arg(score));
            });
            edit->show();
            edit->textEdit()->setPlainText(QStringLiteral("这个故事真好听，我想再听一遍！"));
        };
        auto *again = new QPushButton("Open the editor", page);
        again->setGeometry(16, 44, 200, 36);
        QObject::connect(again, &QPushButton::clicked, page, open);
        // The page is already visible when this runs, so the button must be shown by hand.
        again->show();
        open();
    });
});

GalleryPage linkRows("Series links, rows", [](QWidget *parent) {
    return new SeriesDemoPage(parent, "MAppLinkListWid: the items of a series as rows (15 a page).",
                              [](SeriesDemoPage *page) { buildLinks(page, false); });
});

GalleryPage linkGrid("Series links, grid", [](QWidget *parent) {
    return new SeriesDemoPage(parent, "MAppLinkListWid: the same items as a grid of five.",
                              [](SeriesDemoPage *page) { buildLinks(page, true); });
});

GalleryPage balance("Series balance box", [](QWidget *parent) {
    return new SeriesDemoPage(parent, "MRechargeTipsBox: not enough coins; the button counts down and closes the box.",
                              [](SeriesDemoPage *page) {
        // Called once at the end to show a box immediately, then again for each click; each call
        // makes a new box on the same stage.
        auto open = [page] {
            auto *box = new MRechargeTipsBox(QStringLiteral("小明(10086)@35"), page->stage());
            box->show();
            box->startCountDown(10000);
        };
        auto *again = new QPushButton("Show the box", page);
        again->setGeometry(16, 44, 200, 36);
        QObject::connect(again, &QPushButton::clicked, page, open);
        again->show();
        open();
    });
});

} // namespace
