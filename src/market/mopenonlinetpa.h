#pragma once
// Opens a content package that is not installed: brings its archive into the online package
// cache (downloaded, or from a file on disk), unpacks it there once while the GUI waits under
// the progress overlay, records the cache entry, starts it through the platform and trims the
// cache. A package already in the cache opens with no request; only its time is refreshed.
// Callers create one opener per package on the GUI thread:
//     MOpenOnlineTPA opener(pictureUrls, this);
//     opener.donwloadTPA(url, overlay);    // or loadLocalTPA(path)
//     opener.openCachedTPA(5, appId);

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class MDatabaseManager;
class MNetworkHelper;
class MProgressWidget;

class MOpenOnlineTPA : public QObject
{
    Q_OBJECT
public:
    explicit MOpenOnlineTPA(const QStringList &pictureUrls, QObject *parent = nullptr);
    ~MOpenOnlineTPA() override;

    // Downloads the archive at url (http or https) into the cache unless it is cached already.
    // The overlay (may be null) shows the pictures and the progress; Escape on it aborts.
    void donwloadTPA(const QString &url, MProgressWidget *overlay);
    // Unpacks the archive at path into the cache unless it is cached already; the file stays.
    void loadLocalTPA(const QString &path);
    // Records the cache entry, starts the package (mode goes to the platform as it is), trims
    // the cache and reports openTPAFinished(). Does nothing when no package is ready.
    void openCachedTPA(int mode, const QString &appId);

    // The unpacked package folder; empty after any failure.
    QString packageFolder() const { return m_packageFolder; }
    // "<base>/data/tarvel/onlinetpa/cache/<archive file name>".
    QString cacheFolder() const { return m_cacheFolder; }
    bool alreadyCached() const { return m_alreadyCached; }

    // The archive file name of a URL or path, or empty when it cannot name a file: empty, ".",
    // "..", or holding any of \ / : * ? " < > |.
    static QString archiveNameOf(const QString &source);
    // The local file name of a background picture URL (its path pieces joined).
    static QString pictureNameOf(const QString &url);
    // "<working directory>/data/tarvel/onlinetpalibs".
    static QString onlineLibraryFolder();
    // "<working directory>/data/tarvel/onlinetpa/download".
    static QString downloadFolder();

signals:
    void openTPAFinished();
    void downloadPregressSignal(qint64 received, qint64 expected);

public slots:
    void installFinished();
    // Receives the download progress when there is no overlay; does nothing.
    void downloadPregress(qint64 received, qint64 expected);

private:
    // Sets the source, the cache folder and, when the cache holds the package, the package
    // folder. False when the name is refused.
    bool prepare(const QString &source, bool requireWebAddress);
    // Unpacks archive into the cache and copies a library; false when the opener went away.
    bool unpack(const QString &archive);
    void fetchPictures(MProgressWidget *overlay);
    void finishDownload(MProgressWidget *overlay);

    MDatabaseManager *m_db = nullptr;
    QString m_packageFolder;
    QString m_basePath;
    QString m_cacheFolder;
    QString m_source;
    QStringList m_pictureUrls;
    bool m_alreadyCached = false;
    bool m_installFinished = false;
    bool m_aborted = false;
};
