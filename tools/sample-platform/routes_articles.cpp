// Articles of the reading channels (Chinese, with pictures), the translation service (the
// configured key is answered, any other key gets error 50), and small web search and
// encyclopedia pages for the selection menu's links.

#include "samplearticles.h"
#include "samplepictures.h"
#include "sampleregistry.h"

#include <QDateTime>
#include <QUrlQuery>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// Builds articles, translations, search pages and encyclopedia pages from the request alone, with
// nothing kept between requests. An article's title comes from SampleArticles by id, and its text
// and picture names are built around that title and id; the picture addresses use the Host header
// of the request. Search and encyclopedia share one HTML page builder, while the translation route
// writes its XML itself.
QString host(const Request &req)
{
    return QString::fromLatin1(req.header("host"));
}

// Puts the title into an opening line and six numbered paragraphs, with picture "a" before them
// and picture "b" after. Article 12 uses "story12a" and "story12b".
QString articleHtml(const QString &hostName, int id)
{
    const QString topic = SampleArticles::title(id);
    QString html = QStringLiteral("<p>") + topic
        + QString::fromUtf8("。今天我们一起来读一篇小文章，看看大自然里有什么有趣的故事。</p>");
    html += QStringLiteral("<img src=\"%1\"/>")
                .arg(SamplePictures::url(hostName, QStringLiteral("readingshop"),
                                         QStringLiteral("story%1a").arg(id)));
    for (int i = 0; i < 6; ++i)
        html += QString::fromUtf8("<p>第%1段：小朋友们认真观察，发现%2里藏着许多秘密。"
                                  "他们一边读，一边把新学到的词语写进本子里，"
                                  "还和爸爸妈妈分享了自己的想法。Reading every day makes us "
                                  "curious and happy.</p>")
                    .arg(i + 1)
                    .arg(topic);
    html += QStringLiteral("<img src=\"%1\"/>")
                .arg(SamplePictures::url(hostName, QStringLiteral("readingshop"),
                                         QStringLiteral("story%1b").arg(id)));
    html += QString::fromUtf8("<p>读完以后，想一想：你最喜欢文章里的哪一部分？</p>");
    return html;
}

// Both texts are escaped, so a search for "<b>" shows those characters instead of turning into
// markup. They are filled in by one arg call, which leaves a "%2" typed in the title as it is.
QString page(const QString &title, const QString &text)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

SampleArea articles(QStringLiteral("articles"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/readingshop/shop/v1/product/(\\d+)\\.json"), [](const Request &req) {
        // Takes the last part of the path up to its dot: "12.json" gives 12. A number too big for
        // an int gives 0.
        const int id = req.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
        // The time is counted back from now by 0 to 49 hours, depending on the id: article 7 is
        // always seven hours old, article 57 too.
        const QJsonObject data{
            {"title", SampleArticles::title(id)},
            {"add_time", QDateTime::currentSecsSinceEpoch() - 3600 * (id % 50)},
            {"author", QString::fromUtf8("小读者编辑部")},
            {"come_from", QString::fromUtf8("儿童阅读")},
            {"cat_name", QString::fromUtf8("自然科学")},
            {"text_content", articleHtml(host(req), id)}};
        return Sample::ok(data);
    });
    service.route("GET", QStringLiteral("/translation/openapi.do"), [](const Request &req) {
        const QString key = req.query.queryItemValue(QStringLiteral("key"));
        const QString q = req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // The client's default key (an installation setting there).
        const QString expected = QStringLiteral("4817203956");
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><youdao-fanyi>");
        // A wrong key still gets a well-formed document, but with the error code alone and no
        // query or translation.
        if (key != expected) {
            xml += QStringLiteral("<errorCode>50</errorCode>");
        } else {
            xml += QStringLiteral("<errorCode>0</errorCode><query><![CDATA[%1]]></query>"
                                  "<translation><paragraph><![CDATA[%2]]></paragraph></translation>")
                       .arg(q, QString::fromUtf8("【译文】") + q);
        }
        xml += QStringLiteral("</youdao-fanyi>");
        return Reply::text(xml.toUtf8());
    });
    service.route("GET", QStringLiteral("/websearch/search"), [](const Request &req) {
        const QString q = req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        Reply reply = Reply::text(page(QStringLiteral("Search"), q).toUtf8());
        // Replaces the content type of a text reply, so that the page is handled as HTML.
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    service.route("GET", QStringLiteral("/encyclopedia/wiki/.+"), [](const Request &req) {
        // Takes all that follows the first "/wiki/", so a word with a slash in it, such as "a/b",
        // stays whole.
        const QString word = req.path.section(QStringLiteral("/wiki/"), 1);
        Reply reply = Reply::text(page(word, QString::fromUtf8("百科词条：") + word).toUtf8());
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
});

} // namespace
