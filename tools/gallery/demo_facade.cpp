// Gallery page "Content facade": the links of a sample series, each played or opened through
// the real content-action facade on the sample platform: a story (".json", the reader's book
// layout), a series with sub-items (framed list, lever and menu), the plain list, a song
// (".mp3": tap again to pause), a song with lyrics in the video window, a clip (".mp4"), a
// subscription link (the purchase dialog) and a web page. Without a services file the links
// point nowhere and nothing plays.

#include "demoart.h"
#include "galleryregistry.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mytvifterface.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class FacadeDemo : public QWidget
{
public:
    explicit FacadeDemo(QWidget *parent)
        : QWidget(parent)
    {
        DemoArt::speakChinese();
        DemoArt::stylePage(this);
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        MyTvIfterface::registerFactory();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 16, 24, 16);
        auto *caption = new QLabel(QStringLiteral("小青蛙儿歌故事 · 样例系列：点一点，播放或打开"), this);
        caption->setStyleSheet(QStringLiteral("font-size:22px;font-weight:bold;color:#3d405b;"));
        column->addWidget(caption);
        m_status = new QLabel(this);
        m_status->setStyleSheet(QStringLiteral("font-size:15px;color:#5a5f7d;"));
        auto *grid = new QGridLayout;
        grid->setSpacing(14);
        column->addLayout(grid);
        column->addWidget(m_status);
        column->addStretch(1);

        const QString media = address(QStringLiteral("media/3_"));
        add(grid, QStringLiteral("小兔子上学（阅读）"), [this, media] { open("book", media + "4.json"); });
        add(grid, QStringLiteral("小兔子的一天（12集）"), [this] { open("verview", address("facade/f1.json")); });
        add(grid, QStringLiteral("小兔子上学（长页）"), [this, media] { open("purever", media + "4.json"); });
        add(grid, QStringLiteral("小星星（再点暂停）"), [this, media] { play(media + "1.mp3", QString()); });
        add(grid, QStringLiteral("小星星（歌词）"),
            [this, media] { play(media + "1.mp3", QStringLiteral("301@") + media + "1.lrc"); });
        add(grid, QStringLiteral("小球滚滚（视频）"), [this, media] { play(media + "2.mp4", QString()); });
        add(grid, QStringLiteral("开通会员（订阅）"),
            [this] { play(address("redirect:subscribe/3"), QStringLiteral("305")); });
        add(grid, QStringLiteral("小兔子的网页"), [this, media] { play(media + "3.html", QString()); });
    }

private:
    static QString address(const QString &path)
    {
        return MServiceConfig::isConfigured() ? MServiceConfig::url(MServiceConfig::Market, path)
                                              : QStringLiteral("http://unconfigured.invalid/market/") + path;
    }

    void add(QGridLayout *grid, const QString &text, std::function<void()> action)
    {
        auto *button = new QPushButton(text, this);
        button->setMinimumSize(200, 64);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(QStringLiteral(
            "QPushButton{font-size:18px;color:#3d405b;background:#fff;border:3px solid #4cc9f0;border-radius:18px;}"
            "QPushButton:pressed{background:#ffd166;}"));
        const int index = grid->count();
        grid->addWidget(button, index / 4, index % 4);
        connect(button, &QPushButton::clicked, this, std::move(action));
    }

    MyTvIfterface *facade() { return MyTvIfterface::instance(window()); }

    void open(const char *viewType, const QString &url)
    {
        m_status->setText(QStringLiteral("打开：") + url);
        const QString pictures = getDataRootPath() + QStringLiteral("picture");
        QDir().mkpath(pictures);
        facade()->openContView(QString::fromLatin1(viewType), url, 4057, pictures, 1, window());
    }

    void play(const QString &url, const QString &id)
    {
        m_status->setText(QStringLiteral("播放：") + url);
        facade()->playMedia(url, 4057, id);
    }

    QLabel *m_status;
};

GalleryPage facadePage("Content facade", [](QWidget *parent) { return new FacadeDemo(parent); });

} // namespace
