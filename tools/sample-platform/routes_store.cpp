// The web store of the sample platform: the store home pages of the web site (HTML with a
// little script that lists the sample packages and calls the client's "TPADownloadManager"
// object), their icons, the download history, comments and the package downloads themselves
// (with ranges, so a stopped download resumes). Packages: 42 (free), 7 (free) and 9 (50 coins,
// taken from the pupil's coins at its first download; the purchase is kept in the platform's
// state, so later downloads of it are free).

#include "sampleregistry.h"
#include "samplecourses.h"
#include "samplepackages.h"
#include "samplestate.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

namespace {

struct StorePackage {
    int id;
    const char *file;
    const char *title;
    double price;
};

const StorePackage kPackages[] = {
    {42, "42.tpa", "字母歌", 0},
    {7, "7.tpa", "小熊的故事", 0},
    {9, "lib.tpa", "小游戏", 50},
};

struct StoreArchives {
    QTemporaryDir folder;
    QHash<int, QByteArray> bodies;
};

const StoreArchives &archives()
{
    static StoreArchives files;
    if (files.bodies.isEmpty() && files.folder.isValid()) {
        SamplePackages::writeSampleSet(files.folder.path());
        for (const StorePackage &p : kPackages) {
            QFile f(files.folder.filePath(QLatin1String(p.file)));
            if (f.open(QIODevice::ReadOnly))
                files.bodies.insert(p.id, f.readAll());
        }
    }
    return files;
}

const StorePackage *findPackage(int id)
{
    for (const StorePackage &p : kPackages)
        if (p.id == id)
            return &p;
    return nullptr;
}

enum class Take { Yes, NotEnough, NotKept };

// Whether uid may have the package: free, bought before, or bought now with the pupil's coins.
Take takePackage(const QString &uid, const StorePackage &p)
{
    if (p.price <= 0)
        return Take::Yes;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QJsonObject all = SampleState::section(QStringLiteral("store")).toObject();
    QJsonArray mine = all.value(uid).toArray();
    if (mine.contains(p.id))
        return Take::Yes;
    if (uid.isEmpty() || uid == QLatin1String("0"))
        return Take::NotEnough;
    mine.append(p.id);
    all.insert(uid, mine);
    switch (SampleCourses::spendCoins(uid, int(p.price), QStringLiteral("store"), all)) {
    case SampleCourses::Spent::Yes: return Take::Yes;
    case SampleCourses::Spent::NotEnough: return Take::NotEnough;
    case SampleCourses::Spent::NotKept: break;
    }
    return Take::NotKept;
}

QByteArray storePage(const QString &host, const QString &school)
{
    QString cards;
    for (const StorePackage &p : kPackages) {
        cards += QStringLiteral(
                     "<div class='card' id='p%1'><img src='http://%2/web/store/icons/%1.png'>"
                     "<h3>%3</h3><p class='price'>%4</p>"
                     "<button onclick=\"take(%1, %5, '%3', 'http://%2/web/store/icons/%1.png')\">%6</button>"
                     "<button class='open' onclick='openPackage(%1)'>打开</button></div>")
                     .arg(QString::number(p.id), host, QString::fromUtf8(p.title),
                          p.price > 0 ? QStringLiteral("%1 金币").arg(p.price) : QStringLiteral("免费"),
                          QString::number(p.price), p.price > 0 ? QStringLiteral("购买") : QStringLiteral("下载"));
    }
    const QString html = QString::fromUtf8(R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>应用商店</title><style>
body{margin:0;font-family:'WenQuanYi Micro Hei',sans-serif;background:#fff7ec;color:#3d405b}
header{background:linear-gradient(#ffb347,#ff8a3d);color:#fff;padding:18px 32px;font-size:26px;font-weight:bold}
#who{float:right;font-size:15px;font-weight:normal;margin-top:8px}
.grid{display:flex;flex-wrap:wrap;padding:24px}
.card{background:#fff;border-radius:18px;box-shadow:0 4px 10px rgba(61,64,91,.15);width:220px;margin:14px;padding:18px;text-align:center}
.card img{width:96px;height:96px;border-radius:20px}
.card h3{margin:10px 0 4px 0}.price{color:#ef6f6c;margin:0 0 12px 0}
button{border:none;border-radius:16px;padding:8px 18px;font-size:16px;background:#7bd389;color:#fff;margin:2px}
button.open{background:#4cc9f0;display:none}.done button.open{display:inline}
.state{color:#7b8cde;font-size:14px;height:18px}
#comment{margin:0 38px;padding:14px;background:#fff;border-radius:18px}
#comment textarea{width:60%;height:40px}#comments .works_list{list-style:none;padding:6px 0;border-bottom:1px dashed #ccc}
</style></head><body>
<header>%1 应用商店<span id="who">未连接客户端</span></header>
<div class="grid">%2</div>
<div id="comment"><b>给《字母歌》写评论</b><br><textarea id="text"></textarea>
<button onclick="comment()">发表</button><div id="comments"></div></div>
<script>
var m = window.TPADownloadManager;
function mark() {
  if (!m) return;
  var installed = m.getInstalledList(), downloaded = m.getDownloadedList();
  var cards = document.getElementsByClassName('card');
  for (var i = 0; i < cards.length; ++i) {
    var id = cards[i].id.substring(1);
    if (installed.indexOf(id) >= 0) cards[i].className = 'card done';
    else if (downloaded.indexOf(id) >= 0) cards[i].className = 'card got';
  }
}
function take(id, price, title, icon) { if (m) { m.downloadTPA(id, price, title, icon); mark(); } }
function openPackage(id) { if (m) m.openTPA(id); }
function comment() { if (m) m.postComment(42, document.getElementById('text').value, 4); }
if (m) {
  // The pupil's name from the account service (same host): "你好，<name>".
  var who = document.getElementById('who');
  who.textContent = '';
  var ask = new XMLHttpRequest();
  ask.onload = function () {
    try { var u = JSON.parse(ask.responseText); if (u.zhName) who.textContent = '你好，' + u.zhName; } catch (e) {}
  };
  ask.open('GET', '/account/users/tarveluserinfo/' + encodeURIComponent(m.getUserInfo().split(':')[0]) + '/zh.json');
  ask.send();
  m.postCommentFinished.connect(function (html) {
    if (html) document.getElementById('comments').innerHTML += html;
  });
  m.downloadNumChanged.connect(function (n) { mark(); });
  mark();
  setInterval(mark, 1000);
}
</script></body></html>)HTML")
                             .arg(school, cards);
    return html.toUtf8();
}

} // namespace

static SampleArea store(QStringLiteral("store"), [](LoopbackService &service) {
    for (const QString &school : {QStringLiteral("primaryschool"), QStringLiteral("highschool")}) {
        const QString name = school == QLatin1String("primaryschool") ? QStringLiteral("小学") : QStringLiteral("中学");
        service.route("GET", QStringLiteral("/web/store/%1/1/home\\.html").arg(school),
                      [name](const LoopbackService::Request &req) {
                          LoopbackService::Reply reply = LoopbackService::Reply::text(
                              storePage(QString::fromLatin1(req.header("host")), name));
                          reply.contentType = "text/html; charset=utf-8";
                          return reply;
                      });
    }
    service.route("GET", QStringLiteral("/web/store/icons/(\\d+)\\.png"), [](const LoopbackService::Request &req) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(
            SamplePackages::iconPng(req.path.section('/', -1).section('.', 0, 0)));
        reply.contentType = "image/png";
        return reply;
    });
    // The archive of a package: app/download/0/1/<id>/<user>/<time>/49.tpa.
    service.route("GET", QStringLiteral("/market/app/download/0/1/(\\d+)/[^/]+/\\d+/49\\.tpa"),
                  [](const LoopbackService::Request &req) {
                      const int id = req.path.section('/', 6, 6).toInt();
                      const StoreArchives &files = archives();
                      const StorePackage *package = findPackage(id);
                      if (!package || !files.bodies.contains(id))
                          return LoopbackService::Reply::text("no such package\n", 404);
                      switch (takePackage(req.path.section('/', 7, 7), *package)) {
                      case Take::NotEnough: return LoopbackService::Reply::text("not enough coins\n", 402);
                      case Take::NotKept: return Sample::notKept();
                      case Take::Yes: break;
                      }
                      LoopbackService::Reply reply = LoopbackService::Reply::text(files.bodies.value(id));
                      reply.contentType = "application/octet-stream";
                      reply.ranges = true;
                      return reply;
                  });
    // The download history: one reply per category asked for.
    service.route("GET", QStringLiteral("/market/api/application/mydownloads/[^/]+/\\w+/652,653/\\d+/0\\.json"),
                  [](const LoopbackService::Request &) {
                      const QJsonObject primary{{QStringLiteral("status"), 200},
                                                {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), 42}}}}};
                      const QJsonObject themes{{QStringLiteral("status"), 200}, {QStringLiteral("data"), QJsonArray()}};
                      return LoopbackService::Reply::json(
                          QJsonDocument(QJsonArray{themes, primary}).toJson(QJsonDocument::Compact));
                  });
    service.route("POST", QStringLiteral("/market/api/application/comment/(\\d+)/\\w+\\.json"),
                  [](const LoopbackService::Request &req) {
                      if (req.param(QStringLiteral("content")).trimmed().isEmpty())
                          return LoopbackService::Reply::json("{\"status\":400,\"statusText\":\"EMPTY\"}");
                      return LoopbackService::Reply::json("{\"status\":200,\"statusText\":\"OK\"}");
                  });
});
