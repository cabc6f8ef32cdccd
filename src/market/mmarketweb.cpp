/*
 * Sends the store view's page requests through one network manager, which sets the language header
 * and carries the disk cache. The static address helpers keep no state: they read the service
 * bases, the pupil's ids or the screen language afresh at each call. A reload takes the view's
 * current address, falls back to the 653 home page when there is none, and loads the address again
 * under a fresh stamp.
 */
#include "mmarketweb.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

namespace {
// Compares scheme, host and effective port and leaves path and query aside. A port that is not
// written counts as 443 for https and as 80 otherwise, so an https address without a port matches
// the same host with :443 but not with :8443. A base without a host matches nothing.
bool sameOrigin(const QUrl &url, const QUrl &base)
{
    return base.isValid() && !base.host().isEmpty()
           && url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
           && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
                  == base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

// The store's pages are asked for in the language on the pupil's screen, not in the system's.
class StoreNetworkManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        // The request comes in as const, so the header goes on a copy; an Accept-Language set
        // earlier is replaced.
        QNetworkRequest asked(request);
        asked.setRawHeader("Accept-Language", MMarketWeb::acceptLanguage());
        return QNetworkAccessManager::createRequest(op, asked, data);
    }
};
} // namespace

QByteArray MMarketWeb::acceptLanguage()
{
    return screenPictureLanguage() == QLatin1String("zh") ? QByteArrayLiteral("zh-CN,zh;q=0.9")
                                                          : QByteArrayLiteral("en-US,en;q=0.9");
}

MMarketWeb::MMarketWeb(QWidget *parent)
    : QWebView(parent)
{
    auto *manager = new StoreNetworkManager(this);
    m_cache = new QNetworkDiskCache(this);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/cache");
    m_cache->setCacheDirectory(folder + QStringLiteral("/tarvel"));
    m_cache->setMaximumCacheSize(kCacheBytes);
    manager->setCache(m_cache);
    // Must happen before the first load: QWebPage does not support a change of manager once it has
    // used one.
    page()->setNetworkAccessManager(manager);

    QWebSettings *s = settings();
    s->setAttribute(QWebSettings::JavascriptEnabled, true);
    s->setAttribute(QWebSettings::JavaEnabled, false);
    s->setAttribute(QWebSettings::PluginsEnabled, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessFileUrls, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// The web engine keeps what a page loaded (resources, the page cache, script objects) in caches
// of its own after the page is gone, some 0.3 MB a page, so a store opened and closed again and
// again grew by that each time. The page goes after this body: the caches are emptied then.
MMarketWeb::~MMarketWeb()
{
    // The application is the timer's context. Bound to this view, the call would be dropped when
    // the view is destroyed.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QWebSettings::clearMemoryCaches(); });
}

bool MMarketWeb::isStoreUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return sameOrigin(url, QUrl(MServiceConfig::baseUrl(MServiceConfig::WebSite)))
           || sameOrigin(url, QUrl(MServiceConfig::baseUrl(MServiceConfig::Market)));
}

QString MMarketWeb::storeHomeUrl(int category)
{
    QString path;
    if (category == 653)
        path = QStringLiteral("store/primaryschool/1/home.html?isass=1&openid=%1&uid=%2");
    else if (category == 47)
        path = QStringLiteral("store/highschool/1/home.html?isass=1&openid=%1&uid=%2");
    else
        return QString();
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, a "%2" inside the first value would be taken for the second marker.
    return MServiceConfig::url(MServiceConfig::WebSite,
                               path.arg(MNetworkHelper::encodeValue(g_tarvelOpenid.value()),
                                        MNetworkHelper::encodeValue(g_tarvelUid.value())));
}

QString MMarketWeb::stampedUrl(const QString &url, qint64 msecs)
{
    // Everything from the old stamp on is cut, so stamps never pile up: "home.html?isass=1&__dc=5"
    // with 9 becomes "home.html?isass=1&__dc=9".
    QString base = url;
    const int stamp = base.indexOf(QStringLiteral("&__dc="));
    if (stamp >= 0)
        base.truncate(stamp);
    return base + QStringLiteral("&__dc=%1").arg(msecs);
}

void MMarketWeb::reload()
{
    QString address = url().toString();
    MLOG_WARN() << MNetworkHelper::logSafeUrl(address);
    if (address.isEmpty())
        address = storeHomeUrl(653);
    address = stampedUrl(address, QDateTime::currentMSecsSinceEpoch());
    MLOG_WARN() << MNetworkHelper::logSafeUrl(address);
    load(QUrl(address));
}
