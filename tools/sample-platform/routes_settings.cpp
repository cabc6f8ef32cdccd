// The promotion pages of the account service that the settings screen's present opens:
// "Invite friends" (1.html) and "Point Reward" (2.html) of each user, in Chinese. User 1002
// has none (an empty body: the page says so). The first page names a local picture and links
// away, as careless pages do; the client shows neither.

#include "sampleregistry.h"

namespace {
QByteArray invitePage(const QString &uid)
{
    return QStringLiteral(
               "<html><body style=\"color:#ffffff; font-size:22px;\">"
               "<h2 style=\"color:#ffd166;\">邀请好友，一起学习</h2>"
               "<p>把你的邀请码 <b>TV-%1</b> 告诉同学。同学注册并完成第一节课后，你们每人得到 <b>200</b> 积分。</p>"
               "<ul><li>每月最多邀请 10 位好友</li><li>积分可在“积分奖励”中兑换礼物</li>"
               "<li>活动时间：12 月 1 日至 12 月 31 日</li></ul>"
               "<p><img src=\"file:///etc/hostname\"> <a href=\"http://example.com/\">活动细则</a></p>"
               "</body></html>")
        .arg(uid)
        .toUtf8();
}

QByteArray rewardPage()
{
    return QStringLiteral(
               "<html><body style=\"color:#ffffff; font-size:22px;\">"
               "<h2 style=\"color:#8ee063;\">积分奖励</h2>"
               "<table cellpadding=\"8\" style=\"color:#ffffff;\">"
               "<tr><td><b>500 积分</b></td><td>彩色铅笔一套</td></tr>"
               "<tr><td><b>1200 积分</b></td><td>儿童百科全书（上册）</td></tr>"
               "<tr><td><b>3000 积分</b></td><td>天文望远镜</td></tr></table>"
               "<p>你现在有 <b>860</b> 积分，再邀请 2 位好友就能换百科全书啦！</p>"
               "</body></html>")
        .toUtf8();
}
} // namespace

static SampleArea settings(QStringLiteral("settings"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/account/users/popularize/[^/]+/zh/[12]\\.html"),
                  [](const LoopbackService::Request &request) {
                      static const QRegularExpression page(QStringLiteral("/popularize/([^/]+)/zh/([12])\\.html$"));
                      const QRegularExpressionMatch match = page.match(request.path);
                      const QString uid = match.captured(1);
                      LoopbackService::Reply reply = LoopbackService::Reply::text(QByteArray());
                      reply.contentType = "text/html; charset=utf-8";
                      if (uid != QLatin1String("1002"))
                          reply.body = match.captured(2) == QLatin1String("1") ? invitePage(uid) : rewardPage();
                      return reply;
                  });
});
