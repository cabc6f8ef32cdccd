// Gallery page of the article viewer: a small channel owner plays its part on a sample
// channel of six Chinese articles with pictures. It writes each article file when the viewer
// asks for it and draws the pictures a moment later, as the downloads of the reading page
// would. Drag sideways for the next article, tap a picture, long-press a word and choose
// "Translation" (answered when the sample platform's services file is in use).

#include "demoart.h"
#include "contviewmag.h"
#include "galleryregistry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>

namespace {

const int kArticles = 6;
const char *const kTitles[kArticles] = {"小熊猫的一天", "春天的种子", "月亮为什么会变",
                                        "海底的小灯笼鱼", "会飞的蒲公英", "蚂蚁搬家"};

QString articleJson(int id)
{
    const QString topic = QString::fromUtf8(kTitles[id]);
    QString html = QString::fromUtf8("<p>%1。今天我们一起来读一篇小文章，看看大自然里有什么有趣的故事。</p>")
                       .arg(topic);
    html += QStringLiteral("<img src=\"http://sample/pictures/story%1a.png\"/>").arg(id);
    for (int i = 0; i < 7; ++i)
        html += QString::fromUtf8("<p>第%1段：小朋友们认真观察，发现%2里藏着许多秘密。他们一边读，"
                                  "一边把新学到的词语写进本子里，还和爸爸妈妈分享了自己的想法。"
                                  "Reading every day makes us curious and happy.</p>")
                    .arg(i + 1)
                    .arg(topic);
    html += QStringLiteral("<img src=\"http://sample/pictures/story%1b.png\"/>").arg(id);
    html += QString::fromUtf8("<p>读完以后，想一想：你最喜欢文章里的哪一部分？</p>");
    const QJsonObject data{{"title", topic},
                           {"add_time", QDateTime::currentSecsSinceEpoch() - 1800 * (id + 1)},
                           {"author", QString::fromUtf8("小读者编辑部")},
                           {"come_from", QString::fromUtf8("儿童阅读")},
                           {"cat_name", QString::fromUtf8("自然科学")},
                           {"text_content", html}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson());
}

class DemoChannel : public QObject, public GetNextContCallBack
{
public:
    DemoChannel(QWidget *page, const QString &folder)
        : QObject(page)
        , m_folder(folder)
    {
        QDir().mkpath(m_folder + QStringLiteral("/picture"));
        m_viewer = static_cast<ContViewMag *>(
            createContViewMagAbs(m_folder + QStringLiteral("/picture"), page));
        m_viewer->setCallBack(this);
        m_viewer->hideView();
        m_viewer->sendRequestUrl(writeArticle(0), 0);
        m_viewer->showView();
    }

    bool getNextCont(int index) override
    {
        if (index < 0 || index >= kArticles)
            return false;
        QPointer<ContViewMag> viewer = m_viewer;
        QTimer::singleShot(120, this, [this, viewer, index] {
            if (viewer)
                viewer->sendRequestUrl(writeArticle(index), index);
        });
        return true;
    }

    void requestImage(const QStringList &urls) override
    {
        QPointer<ContViewMag> viewer = m_viewer;
        // TARVEL_GALLERY_PICTURE_DELAY_MS holds the pictures back longer: they then arrive
        // while the pupil reads a later screen.
        bool given = false;
        const int delay = qEnvironmentVariableIntValue("TARVEL_GALLERY_PICTURE_DELAY_MS", &given);
        for (const QString &url : urls) {
            QTimer::singleShot(given ? delay : 300, this, [this, viewer, url] {
                const QString path = m_folder + QStringLiteral("/picture/") + url.section('/', -1);
                DemoArt::saveLandscape(path, int(qHash(url) % 6));
                if (viewer)
                    viewer->setPicture(url, path);
            });
        }
    }

private:
    QString writeArticle(int index)
    {
        const QString path = m_folder + QStringLiteral("/article%1.json").arg(index);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(articleJson(index).toUtf8());
        return path;
    }

    QString m_folder;
    QPointer<ContViewMag> m_viewer;
};

// The viewer lays itself out for its parent's size: a design-size stage.
class ArticleStage : public QWidget
{
public:
    explicit ArticleStage(QWidget *parent)
        : QWidget(parent)
    {
        DemoArt::speakChinese();
        resize(1200, 720);
        setMinimumSize(1200, 720);
        m_channel = new DemoChannel(this, m_dir.path());
    }

private:
    QTemporaryDir m_dir;
    DemoChannel *m_channel = nullptr;
};

GalleryPage articleViewer(QStringLiteral("Article viewer"), [](QWidget *parent) -> QWidget * {
    return new ArticleStage(parent);
});

} // namespace
