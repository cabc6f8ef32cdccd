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

// One row of the fixed catalogue. The file name is looked up in the folder that archives() has
// filled; the price is in coins, and 0 means free.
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

// Keeps the generated packages for the life of the process. QTemporaryDir deletes its folder when
// destroyed, while downloads are served from the bytes in bodies, keyed by package id.
struct StoreArchives {
    QTemporaryDir folder;
    QHash<int, QByteArray> bodies;
};

const StoreArchives &archives()
{
    static StoreArchives files;
    // The sample set is written on the first download request, not at start. If no file could be
    // read, bodies stays empty and the next request tries again. A single unreadable file just has
    // no entry, and the download route answers 404 for it.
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

// Returns a pointer into the constant table, valid for the whole run, or null for an id the store
// does not sell. Callers must check for null before using it.
const StorePackage *findPackage(int id)
{
    for (const StorePackage &p : kPackages)
        if (p.id == id)
            return &p;
    return nullptr;
}

// What the pupil bought in the store: the store section of the platform's state.
QJsonArray bought(const QString &uid)
{
    // The section maps a user id to an array of package ids, for example {"1002": [9]}. A user who
    // bought nothing has no entry, and the conversions turn that into an empty array.
    return SampleState::section(QStringLiteral("store")).toObject().value(uid).toArray();
}

// The download route maps these to replies: Yes sends the archive, NotEnough becomes 402, and
// NotKept gives the reply for state that could not be written.
enum class Take { Yes, NotEnough, NotKept };

// Whether uid may have the package: free, bought before, or bought now with the pupil's coins.
Take takePackage(const QString &uid, const StorePackage &p)
{
    // Free packages return before the lock and are not recorded, so they do not appear in
    // bought().
    if (p.price <= 0)
        return Take::Yes;
    // One lock for all pupils, held from reading the purchases until the coins are spent. Without
    // it, two simultaneous first downloads could both find the package missing from the list and
    // both charge for it.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QJsonObject all = SampleState::section(QStringLiteral("store")).toObject();
    QJsonArray mine = all.value(uid).toArray();
    // Checked before any coins are touched. This is what makes a repeated or resumed download
    // free: each is a new request that passes through here again.
    if (mine.contains(p.id))
        return Take::Yes;
    // These ids have no purse to charge, so a paid package is refused with the same answer as an
    // empty one.
    if (uid.isEmpty() || uid == QLatin1String("0"))
        return Take::NotEnough;
    // The purchase goes into a local copy first, and nothing is saved here. The whole updated
    // section is handed to spendCoins() together with its name and the price; when that reports a
    // failure, the copy is simply dropped.
    mine.append(p.id);
    all.insert(uid, mine);
    switch (SampleCourses::spendCoins(uid, int(p.price), QStringLiteral("store"), all)) {
    case SampleCourses::Spent::Yes: return Take::Yes;
    case SampleCourses::Spent::NotEnough: return Take::NotEnough;
    case SampleCourses::Spent::NotKept: break;
    }
    return Take::NotKept;
}

// The page speaks English when the request prefers English to Chinese (Accept-Language, by
// weight, then by order), else Chinese. Qt's network stack sends "en,*" from a machine
// without a locale (C, POSIX), where the client shows its Chinese screens; that stays Chinese.
bool inEnglish(const QByteArray &acceptLanguage)
{
    // The text must match exactly. Read by the loop below, this header would name English with
    // weight 1 and no Chinese, and the page would turn English.
    if (acceptLanguage.trimmed() == "en,*")
        return false;
    // -1 stands for a language the header does not name, so that even a weight of 0 counts as more
    // than absent.
    double zh = -1, en = -1;
    for (const QByteArray &item : acceptLanguage.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray tag = parts.value(0).trimmed().toLower();
        // A language without a q parameter has full weight. For "zh-CN;q=0.8,en;q=0.9" the loop
        // ends with zh at 0.8 and en at 0.9, and the page is English. A q value that is not a
        // number becomes 0.
        double weight = 1;
        for (int i = 1; i < parts.size(); ++i) {
            const QByteArray param = parts.at(i).trimmed();
            if (param.startsWith("q="))
                weight = param.mid(2).toDouble();
        }
        // Only the part before the hyphen counts, so "en-US" and "en-GB" are both English. The tag
        // was put in lower case above, so "EN-us" matches too.
        const QByteArray language = tag.split('-').value(0);
        if (language == "zh" && weight > zh)
            zh = weight;
        else if (language == "en" && weight > en && weight > zh)
            en = weight;
    }
    // The test against 0 keeps "en;q=0" from choosing English: that weight means the language is
    // not wanted, yet it is still above the -1 of an absent Chinese.
    return en > 0 && en > zh;
}

// The page's own texts in its language; package titles stay as the store names them.
QJsonObject pageTexts(bool english)
{
    const auto t = [english](const char *zh, const char *en) {
        return QString::fromUtf8(english ? en : zh);
    };
    // storePage() uses some of these in the HTML, and the script receives the whole object as L,
    // so a key renamed here must be renamed in both. The {n} marks are filled later, by
    // storePage() for heading and coins and by the script for ask, price and balance. They are not
    // written as %1 because the page itself goes through arg().
    return QJsonObject{
        {"title", t("应用商店", "Store")},
        {"heading", t("{n} 应用商店", "{n} store")},
        {"primaryschool", t("小学", "Primary school")},
        {"highschool", t("中学", "Middle school")},
        {"unconnected", t("未连接客户端", "Not connected to the client")},
        {"hello", t("你好，", "Hello, ")},
        {"free", t("免费", "Free")},
        {"coins", t("{n} 金币", "{n} coins")},
        {"buy", t("购买", "Buy")},
        {"download", t("下载", "Download")},
        {"open", t("打开", "Open")},
        {"bought", t("已购买", "Bought")},
        {"review", t("给《字母歌》写评论", "Write a review of 《字母歌》")},
        {"post", t("发表", "Post")},
        {"ask", t("购买《{n}》？", "Buy 《{n}》?")},
        {"price", t("价格：{n} 金币", "Price: {n} coins")},
        {"balance", t("你的金币：{n}", "Your coins: {n}")},
        {"unknown", t("读取失败", "could not be read")},
        {"short", t("金币不够，请先充值。", "Not enough coins: top up first.")},
        {"ok", t("确定", "OK")},
        {"cancel", t("取消", "Cancel")},
    };
}

// The store home page for the pupil uid (from the page's address), in the page's language.
QByteArray storePage(const QString &host, const QString &school, const QString &uid, bool english)
{
    const QJsonObject texts = pageTexts(english);
    const auto text = [&texts](const char *key) { return texts.value(QLatin1String(key)).toString(); };
    // Purchases are read anew for each page view. They decide the data-owned attribute, which the
    // script checks before it asks about the price.
    const QJsonArray owned = bought(uid);
    QString cards;
    for (const StorePackage &p : kPackages) {
        const bool mine = owned.contains(p.id);
        // All eight values go in with a single arg() call, so text already inserted is not
        // searched for further marks. Package 9 shows "50 coins" and a Buy button with data-owned
        // 0 until it is bought, then "Bought" and Download with data-owned 1. A free package shows
        // Download either way.
        cards += QStringLiteral(
                     "<div class='card' id='p%1' data-price='%5' data-owned='%7'><img src='http://%2/web/store/icons/%1.png'>"
                     "<h3>%3</h3><p class='price'>%4</p>"
                     "<button class='take' onclick=\"take(%1, %5, '%3', 'http://%2/web/store/icons/%1.png')\">%6</button>"
                     "<button class='open' onclick='openPackage(%1)'>%8</button></div>")
                     .arg(QString::number(p.id), host, QString::fromUtf8(p.title),
                          p.price <= 0 ? text("free") : mine ? text("bought") : text("coins").replace(QLatin1String("{n}"), QString::number(p.price)),
                          QString::number(p.price), p.price > 0 && !mine ? text("buy") : text("download"),
                          mine ? QStringLiteral("1") : QStringLiteral("0"), text("open"));
    }
    // In the script, take() sends free, owned or already fetched packages straight to go(), which
    // calls downloadTPA. Others open question(), and only OK leads on to go(). The asking counter
    // grows with every opening and closing, so a late coin reply for an earlier question is
    // ignored. A low balance only shows a warning; the download route decides. Nine values fill %1
    // to %9, then a second arg() puts the texts at %10. A percent sign followed by a digit
    // anywhere in the styles or script would be taken for such a mark.
    const QString html = QString::fromUtf8(R"HTML(<!DOCTYPE html><html lang="%1"><head><meta charset="utf-8">
<title>%2</title><style>
body{margin:0;font-family:'WenQuanYi Micro Hei',sans-serif;background:#fff7ec;color:#3d405b}
header{background:linear-gradient(#ffb347,#ff8a3d);color:#fff;padding:18px 32px;font-size:26px;font-weight:bold}
#who{float:right;font-size:15px;font-weight:normal;margin-top:8px}
.grid{display:flex;flex-wrap:wrap;padding:24px}
.card{background:#fff;border-radius:18px;box-shadow:0 4px 10px rgba(61,64,91,.15);width:220px;margin:14px;padding:18px;text-align:center}
.card img{width:96px;height:96px;border-radius:20px}
.card h3{margin:10px 0 4px 0}.price{color:#ef6f6c;margin:0 0 12px 0}
button{border:none;border-radius:16px;padding:8px 18px;font-size:16px;background:#7bd389;color:#fff;margin:2px;font-family:inherit}
button.open{background:#4cc9f0;display:none}.done button.open{display:inline}
.state{color:#7b8cde;font-size:14px;height:18px}
#comment{margin:0 38px;padding:14px;background:#fff;border-radius:18px}
#comment textarea{width:60%;height:40px}#comments .works_list{list-style:none;padding:6px 0;border-bottom:1px dashed #ccc}
#ask{display:none;position:fixed;left:0;top:0;right:0;bottom:0;background:rgba(61,64,91,.45)}
#ask .box{width:380px;margin:130px auto 0 auto;background:#fff;border-radius:22px;padding:24px 28px;text-align:center;
  box-shadow:0 8px 24px rgba(61,64,91,.35)}
#ask h2{margin:0 0 14px 0;font-size:22px}#ask p{margin:8px 0;font-size:17px}
#askPrice{color:#ef6f6c}#askShort{color:#ef6f6c;font-size:15px;height:20px}
#ask button{min-width:110px;margin:14px 10px 0 10px;font-size:18px}
#askCancel{background:#b8bfd6}#askOk:disabled{background:#cfe9d4}
</style></head><body>
<header>%3<span id="who">%4</span></header>
<div class="grid">%5</div>
<div id="comment"><b>%6</b><br><textarea id="text"></textarea>
<button onclick="comment()">%7</button><div id="comments"></div></div>
<div id="ask"><div class="box"><h2 id="askTitle"></h2><p id="askPrice"></p><p id="askCoins"></p>
<p id="askShort"></p><button id="askOk">%8</button><button id="askCancel">%9</button></div></div>
<script>
var m = window.TPADownloadManager;
var L = %10;
function mark() {
  if (!m) return;
  var installed = m.getInstalledList(), downloaded = m.getDownloadedList();
  var cards = document.getElementsByClassName('card');
  for (var i = 0; i < cards.length; ++i) {
    var id = cards[i].id.substring(1);
    if (installed.indexOf(id) >= 0) cards[i].className = 'card done';
    else if (downloaded.indexOf(id) >= 0) cards[i].className = 'card got';
    // A paid package the client took is bought.
    if (cards[i].className != 'card' && Number(cards[i].getAttribute('data-price')) > 0) {
      cards[i].querySelector('.price').textContent = L.bought;
      cards[i].querySelector('.take').textContent = L.download;
    }
  }
}
function uid() { return m.getUserInfo().split(':')[0]; }
// The pupil's coins from the account service (same host); answer(coins) gets null when they
// cannot be read.
function readCoins(answer) {
  var ask = new XMLHttpRequest();
  ask.timeout = 10000;
  ask.onload = function () {
    var coins = null;
    try { var u = JSON.parse(ask.responseText); if (ask.status == 200 && u.money !== undefined) coins = Math.floor(Number(u.money)); } catch (e) {}
    answer(coins === null || isNaN(coins) ? null : coins);
  };
  ask.onerror = ask.ontimeout = function () { answer(null); };
  ask.open('GET', '/account/users/tarveluserinfo/' + encodeURIComponent(uid()) + '/zh.json');
  ask.send();
}
var asking = 0, pending = null;
function closeQuestion() { asking++; pending = null; document.getElementById('ask').style.display = 'none'; }
// A paid package the pupil has not bought: the price and the pupil's coins first, and only OK
// goes on to the purchase.
function question(id, price, title, icon) {
  var token = ++asking;
  pending = [id, price, title, icon];
  document.getElementById('askTitle').textContent = L.ask.replace('{n}', title);
  document.getElementById('askPrice').textContent = L.price.replace('{n}', price);
  document.getElementById('askCoins').textContent = L.balance.replace('{n}', '…');
  document.getElementById('askShort').textContent = '';
  var ok = document.getElementById('askOk');
  ok.disabled = true;
  document.getElementById('ask').style.display = 'block';
  readCoins(function (coins) {
    if (token != asking) return;
    document.getElementById('askCoins').textContent = L.balance.replace('{n}', coins === null ? L.unknown : coins);
    if (coins !== null && coins < price) document.getElementById('askShort').textContent = L['short'];
    ok.disabled = false;
  });
}
function go(id, price, title, icon) { m.downloadTPA(id, price, title, icon); mark(); }
function take(id, price, title, icon) {
  if (!m) return;
  var card = document.getElementById('p' + id);
  if (price > 0 && card.getAttribute('data-owned') != '1' && card.className == 'card') question(id, price, title, icon);
  else go(id, price, title, icon);
}
document.getElementById('askOk').onclick = function () {
  var p = pending;
  closeQuestion();
  if (p) go(p[0], p[1], p[2], p[3]);
};
document.getElementById('askCancel').onclick = closeQuestion;
// Escape closes the question as Cancel does; the store itself stays open.
document.addEventListener('keydown', function (e) {
  if (e.keyCode == 27 && document.getElementById('ask').style.display == 'block') {
    closeQuestion();
    e.preventDefault();
  }
});
function openPackage(id) { if (m) m.openTPA(id); }
function comment() { if (m) m.postComment(42, document.getElementById('text').value, 4); }
if (m) {
  // The pupil's name from the account service (same host).
  var who = document.getElementById('who');
  who.textContent = '';
  var ask = new XMLHttpRequest();
  ask.onload = function () {
    try { var u = JSON.parse(ask.responseText); if (u.zhName) who.textContent = L.hello + u.zhName; } catch (e) {}
  };
  ask.open('GET', '/account/users/tarveluserinfo/' + encodeURIComponent(uid()) + '/zh.json');
  ask.send();
  m.postCommentFinished.connect(function (html) {
    if (html) document.getElementById('comments').innerHTML += html;
  });
  m.downloadNumChanged.connect(function (n) { mark(); });
  mark();
  setInterval(mark, 1000);
}
</script></body></html>)HTML")
                             .arg(english ? QStringLiteral("en") : QStringLiteral("zh"), text("title"),
                                  text("heading").replace(QLatin1String("{n}"), school), text("unconnected"), cards,
                                  text("review"), text("post"), text("ok"), text("cancel"))
                             .arg(QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)));
    return html.toUtf8();
}

} // namespace

static SampleArea store(QStringLiteral("store"), [](LoopbackService &service) {
    // Each name serves both as a path segment and as a key of pageTexts(), which supplies the
    // school's name for the heading. A school added here without a text there would get a heading
    // with an empty name.
    for (const QString &school : {QStringLiteral("primaryschool"), QStringLiteral("highschool")}) {
        service.route("GET", QStringLiteral("/web/store/%1/1/home\\.html").arg(school),
                      [school](const LoopbackService::Request &req) {
                          const bool english = inEnglish(req.header("accept-language"));
                          LoopbackService::Reply reply = LoopbackService::Reply::text(
                              storePage(QString::fromLatin1(req.header("host")),
                                        pageTexts(english).value(school).toString(), req.param("uid"), english));
                          reply.contentType = "text/html; charset=utf-8";
                          return reply;
                      });
    }
    service.route("GET", QStringLiteral("/web/store/icons/(\\d+)\\.png"), [](const LoopbackService::Request &req) {
        // For "/web/store/icons/42.png" the last path segment is "42.png", and the part before its
        // first dot, "42", goes to iconPng() as text. The id is not checked against the catalogue.
        LoopbackService::Reply reply = LoopbackService::Reply::text(
            SamplePackages::iconPng(req.path.section('/', -1).section('.', 0, 0)));
        reply.contentType = "image/png";
        return reply;
    });
    // The archive of a package: app/download/0/1/<id>/<user>/<time>/49.tpa.
    service.route("GET", QStringLiteral("/market/app/download/0/1/(\\d+)/[^/]+/\\d+/49\\.tpa"),
                  [](const LoopbackService::Request &req) {
                      // The path starts with a slash, so section 0 is empty: in
                      // "/market/app/download/0/1/9/1002/1700/49.tpa" section 6 is the package, 9,
                      // and section 7 the user, 1002. The closing 49.tpa is the same for every
                      // package.
                      const int id = req.path.section('/', 6, 6).toInt();
                      const StoreArchives &files = archives();
                      const StorePackage *package = findPackage(id);
                      // This has to come before takePackage(): a paid package whose archive could
                      // not be read must end in 404 without costing the pupil any coins.
                      if (!package || !files.bodies.contains(id))
                          return LoopbackService::Reply::text("no such package\n", 404);
                      // The purchase is settled before any byte is sent. If the transfer then
                      // breaks off, the package is already recorded as bought, and the next
                      // attempt costs nothing.
                      switch (takePackage(req.path.section('/', 7, 7), *package)) {
                      case Take::NotEnough: return LoopbackService::Reply::text("not enough coins\n", 402);
                      case Take::NotKept: return Sample::notKept();
                      case Take::Yes: break;
                      }
                      LoopbackService::Reply reply = LoopbackService::Reply::text(files.bodies.value(id));
                      reply.contentType = "application/octet-stream";
                      // Lets a client ask for the rest of a partly loaded archive. The bytes stay
                      // the same between such requests, since they come from the copy kept in
                      // memory.
                      reply.ranges = true;
                      return reply;
                  });
    // The download history: one reply per category asked for.
    service.route("GET", QStringLiteral("/market/api/application/mydownloads/[^/]+/\\w+/652,653/\\d+/0\\.json"),
                  [](const LoopbackService::Request &) {
                      // The reply is fixed and does not look at the user or the actual downloads:
                      // an empty list first, then a list with package 42. The outer array holds
                      // one object per category, in that order.
                      const QJsonObject primary{{QStringLiteral("status"), 200},
                                                {QStringLiteral("data"), QJsonArray{QJsonObject{{QStringLiteral("id"), 42}}}}};
                      const QJsonObject themes{{QStringLiteral("status"), 200}, {QStringLiteral("data"), QJsonArray()}};
                      return LoopbackService::Reply::json(
                          QJsonDocument(QJsonArray{themes, primary}).toJson(QJsonDocument::Compact));
                  });
    service.route("POST", QStringLiteral("/market/api/application/comment/(\\d+)/\\w+\\.json"),
                  [](const LoopbackService::Request &req) {
                      // Blank text, spaces and line breaks included, is reported through the
                      // status field inside the JSON. Otherwise the comment is acknowledged but
                      // not stored, and the package id in the path is not looked at.
                      if (req.param(QStringLiteral("content")).trimmed().isEmpty())
                          return LoopbackService::Reply::json("{\"status\":400,\"statusText\":\"EMPTY\"}");
                      return LoopbackService::Reply::json("{\"status\":200,\"statusText\":\"OK\"}");
                  });
});
