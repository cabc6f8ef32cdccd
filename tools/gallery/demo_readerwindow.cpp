// Gallery page of the reader window: a small launcher opens a sample item in the book layout
// with a random page style or one of the two fixed ones. With a services file (the sample
// platform) the window fetches "cloud/video/index/<id>.json" and its pictures through the
// shared workers, and a linked picture opens the next item; without one it shows a built-in
// item whose pictures are drawn here. The arrow keys turn pages, a tapped picture opens the
// full-screen pager, Escape closes the window. TARVEL_READER_STYLE=0, 1 or 2 opens one at once.

#include "demoart.h"
#include "galleryregistry.h"

#include "contviewabs.h"
#include "mserviceconfig.h"
#include "urltofilename.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString builtInItem()
{
    QString html;
    const char *const sentences[] = {
        "池塘边住着一群小青蛙。每天傍晚，太阳落到山后面，它们就跳上荷叶，一起唱歌。",
        "小鱼从水里探出头来听，萤火虫提着小灯笼飞来飞去，月亮也悄悄爬上了山坡。",
        "Every evening the frogs sing together, and the whole pond listens to their song.",
    };
    for (int i = 0; i < 16; ++i) {
        html += QStringLiteral("<p>");
        for (int j = 0; j < 3; ++j)
            html += QString::fromUtf8(sentences[(i + j) % 3]);
        html += QStringLiteral("</p>");
        if (i == 1)
            html += QStringLiteral("<img src=\"http://sample/reader/pond.png\" width=\"520\" height=\"340\"/>");
        if (i == 6)
            html += QStringLiteral("<img src=\"http://sample/reader/bounce.gif\" width=\"160\" height=\"110\"/>");
        if (i == 10)
            html += QStringLiteral("<a href=\"http://sample/reader/more.htm\"><img src=\"http://sample/reader/moon.png\" "
                                   "width=\"480\" height=\"300\"/></a>");
    }
    const QJsonObject data{{"id", 1},
                           {"title", QString::fromUtf8("池塘里的音乐会")},
                           {"cat_name", QString::fromUtf8("自然故事")},
                           {"come_from", QString::fromUtf8("小小读书会")},
                           {"add_time", QDateTime::currentSecsSinceEpoch() - 1200},
                           {"text_content", html}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson());
}

class ReaderStage : public QWidget
{
public:
    explicit ReaderStage(QWidget *parent)
        : QWidget(parent)
    {
        DemoArt::speakChinese();
        DemoArt::stylePage(this);
        resize(1200, 720);
        setMinimumSize(1200, 720);
        auto *column = new QVBoxLayout(this);
        auto *hint = new QLabel(QStringLiteral("Open a sample item in the reader window; Escape or the "
                                               "round button closes it."),
                                this);
        column->addStretch();
        column->addWidget(hint, 0, Qt::AlignCenter);
        auto *row = new QHBoxLayout;
        const QStringList names{QStringLiteral("Random style"), QStringLiteral("Title style (1)"),
                                QStringLiteral("Cover style (2)")};
        for (int type = 0; type < names.size(); ++type) {
            auto *button = new QPushButton(names.at(type), this);
            button->setMinimumSize(180, 48);
            connect(button, &QPushButton::clicked, this, [this, type] { open(type); });
            row->addWidget(button);
        }
        column->addLayout(row);
        column->addStretch();
        QDir().mkpath(m_dir.path() + QStringLiteral("/pictures"));
        bool ok = false;
        const int type = qEnvironmentVariableIntValue("TARVEL_READER_STYLE", &ok);
        if (ok)
            QTimer::singleShot(300, this, [this, type] { open(type); });
    }

private:
    void open(int type)
    {
        const QString folder = m_dir.path() + QStringLiteral("/pictures");
        ContViewAbs *reader = createContViewAbs(folder, type, this);
        if (!reader)
            return;
        if (MServiceConfig::isConfigured()) {
            reader->requestUrl(MServiceConfig::url(MServiceConfig::Market,
                                                   QStringLiteral("cloud/video/index/%1.json").arg(m_next++ % 4)),
                               0);
            return;
        }
        // Built-in: the pictures are on disk before the item arrives.
        DemoArt::saveLandscape(folder + QLatin1Char('/') + urlToFileName(QStringLiteral("http://sample/reader/pond.png")), 1);
        DemoArt::saveLandscape(folder + QLatin1Char('/') + urlToFileName(QStringLiteral("http://sample/reader/moon.png")), 3);
        QFile::copy(QStringLiteral(":/viewer/sample/bounce.gif"),
                    folder + QLatin1Char('/') + urlToFileName(QStringLiteral("http://sample/reader/bounce.gif")));
        reader->parseContent(builtInItem(), 0);
    }

    QTemporaryDir m_dir;
    int m_next = 0;
};

GalleryPage readerWindow(QStringLiteral("Reader window"), [](QWidget *parent) -> QWidget * {
    return new ReaderStage(parent);
});

} // namespace
