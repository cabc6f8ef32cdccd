// The theme store of the sample platform: the web site's theme page ("/web/theme.html", opened
// by the theme chooser's store tile) with two theme packages drawn for the sample, "Ocean"
// (801, sea colours and background) and "Candy" (802, pink sweets, the tiles mirrored), their
// preview pictures and their archives, built at start from the pictures in themes/ (see
// themes/make.sh). Installed from the page they arrive in the chooser as category 727 packages.

#include "sampleregistry.h"
#include "samplepackages.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct SampleTheme {
    int id;
    const char *folder;
    const char *title;
};

const SampleTheme kThemes[] = {
    {801, "Ocean.tpa", "海洋世界"},
    {802, "Candy.tpa", "糖果乐园"},
};

QByteArray resourceBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The archive of a theme: a content package whose folder also holds the theme description
// and every picture of the theme.
QByteArray themeArchive(const SampleTheme &theme)
{
    static QHash<int, QByteArray> archives;
    if (archives.contains(theme.id))
        return archives.value(theme.id);
    const QString folder = QLatin1String(theme.folder);
    const QString root = QStringLiteral(":/sample/themes/") + folder;
    QList<SamplePackages::Entry> extra;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        extra.append({folder + path.mid(root.size()), resourceBytes(path)});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("theme.tpa"));
    const QString title = QStringLiteral("tpa_zh_CN=") + QString::fromUtf8(theme.title);
    if (!dir.isValid() || !SamplePackages::writeArchive(file, SamplePackages::contentPackage(folder, {title}, extra)))
        return QByteArray();
    archives.insert(theme.id, resourceBytes(file));
    return archives.value(theme.id);
}

const SampleTheme *themeById(int id)
{
    for (const SampleTheme &t : kThemes) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

QByteArray themePage(const QString &host)
{
    QString cards;
    for (const SampleTheme &t : kThemes) {
        cards += QStringLiteral("<div class='card' id='p%1'><img src='http://%2/web/theme/icons/%1.png' alt='%3'>"
                                "<button onclick=\"take(%1, '%3', 'http://%2/web/theme/icons/%1.png')\">下载主题</button>"
                                "<p class='state'></p></div>")
                     .arg(QString::number(t.id), host, QString::fromUtf8(t.title));
    }
    return QString::fromUtf8(R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>主题商店</title><style>
body{margin:0;font-family:'WenQuanYi Micro Hei',sans-serif;background:#fffaf0;color:#3d405b}
header{background:linear-gradient(#ffd84d,#f2b200);color:#fff;padding:18px 32px;font-size:26px;font-weight:bold}
.grid{display:flex;flex-wrap:wrap;padding:24px}
.card{background:#fff;border-radius:18px;box-shadow:0 4px 10px rgba(61,64,91,.15);width:300px;margin:14px;padding:18px;text-align:center}
.card img{width:265px;height:200px;border-radius:14px}
button{border:none;border-radius:16px;padding:8px 18px;font-size:16px;background:#7bd389;color:#fff}
.done button{background:#c8c8c8}.state{color:#7b8cde;font-size:14px;height:18px}
</style></head><body><header>主题商店</header><div class="grid">%1</div>
<script>
var m = window.TPADownloadManager;
function mark() {
  if (!m) return;
  var installed = m.getInstalledList();
  var cards = document.getElementsByClassName('card');
  for (var i = 0; i < cards.length; ++i) {
    if (installed.indexOf(cards[i].id.substring(1)) >= 0) {
      cards[i].className = 'card done';
      cards[i].getElementsByClassName('state')[0].textContent = '已安装，回到主题页选择它';
    }
  }
}
function take(id, title, icon) { if (m) { m.downloadTPA(id, 0, title, icon); mark(); } }
if (m) { m.downloadNumChanged.connect(function () { mark(); }); mark(); setInterval(mark, 1000); }
</script></body></html>)HTML")
        .arg(cards)
        .toUtf8();
}

} // namespace

static SampleArea themes(QStringLiteral("themes"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/web/theme\\.html"), [](const LoopbackService::Request &req) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(themePage(QString::fromLatin1(req.header("host"))));
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    service.route("GET", QStringLiteral("/web/theme/icons/(\\d+)\\.png"), [](const LoopbackService::Request &req) {
        const SampleTheme *theme = themeById(req.path.section('/', -1).section('.', 0, 0).toInt());
        if (!theme)
            return LoopbackService::Reply::text("no such theme\n", 404);
        LoopbackService::Reply reply = LoopbackService::Reply::text(resourceBytes(
            QStringLiteral(":/sample/themes/%1/image/themeicon.png").arg(QLatin1String(theme->folder))));
        reply.contentType = "image/png";
        return reply;
    });
    // Only the theme ids: this route is added after the store's and wins for them.
    service.route("GET", QStringLiteral("/market/app/download/0/1/(801|802)/[^/]+/\\d+/49\\.tpa"),
                  [](const LoopbackService::Request &req) {
                      const SampleTheme *theme = themeById(req.path.section('/', 6, 6).toInt());
                      const QByteArray body = theme ? themeArchive(*theme) : QByteArray();
                      if (body.isEmpty())
                          return LoopbackService::Reply::text("no such theme\n", 404);
                      LoopbackService::Reply reply = LoopbackService::Reply::text(body);
                      reply.contentType = "application/octet-stream";
                      reply.ranges = true;
                      return reply;
                  });
});
