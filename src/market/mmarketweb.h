#pragma once
// The store page's web view: its own network access with a small disk cache, script on and
// Java and plug-ins off, and a reload that breaks the cache with a time stamp. Once it is gone
// the web engine lets go of what its pages left in the engine's memory caches.

#include <QUrl>
#include <QWebView>

class QNetworkDiskCache;

class MMarketWeb : public QWebView
{
    Q_OBJECT
public:
    static constexpr qint64 kCacheBytes = 1000000;

    explicit MMarketWeb(QWidget *parent = nullptr);
    ~MMarketWeb() override;

    // True for pages of the store's own services (same scheme, host and port as the web
    // site or the market service): only those see the store's script object.
    static bool isStoreUrl(const QUrl &url);
    // The primary-school (653) or high-school (47) store home page of the signed-in pupil;
    // empty for other categories.
    static QString storeHomeUrl(int category);
    // The Accept-Language every store request carries: the language on the pupil's screen.
    static QByteArray acceptLanguage();
    // The address with its cache-breaking stamp replaced by this one.
    static QString stampedUrl(const QString &url, qint64 msecs);

    QNetworkDiskCache *diskCache() const { return m_cache; }

public slots:
    void reload();

private:
    QNetworkDiskCache *m_cache;
};
