#pragma once
// Our stand-in for the platform plug-in: device identity, language, folders, network state,
// keyboard, starting packages and activities, the progress dialog, toasts, the browser and
// audio and video playback. One instance for the process, created on first use. Identity
// values are kept in the installation's "platform.ini" (owner-only) in the working directory
// so they stay the same across runs; the same file may name a launcher program for packages,
// which is run only when nobody but this user can have written the file.

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class MNotifier;
class QWidget;
class QDialog;

namespace Phonon {
class MediaObject;
class VideoPlayer;
}

class MPlatformPlugin : public QObject
{
    Q_OBJECT
public:
    static MPlatformPlugin *getInstance();

    // Identity and environment.
    // The language: platform.ini [platform] language=..., else the system locale's name
    // ("zh_CN" where the system names none).
    QString getLanguage() const;
    // True for the languages the client has its translation for ("zh_CN", "zh_TW", "zh").
    static bool isChinese(const QString &language);
    QString getDeviceId();                        // stable across runs
    QString getSerialKey();                       // the client's open-id; stable across runs
    MNotifier *getNotifier() const;
    bool isNetworkConnected() const;
    QString getFilesDir() const;                  // the working directory's "files" folder
    QString getExternalStorageState() const;      // "mounted"
    int getStatusBarHeight() const;               // no status bar on the desktop: 0
    int getScreenHeight() const;                  // the primary screen's height

    // There is no on-screen keyboard on the desktop.
    void showKeyboard() {}
    void hideKeyboard() {}

    // Starting an unpacked package (mode 5 for every caller); the second form is for packages
    // that bring a native library. Records the start, reports tpaStarted() on the notifier
    // after returning, and runs the installation's launcher program (platform.ini,
    // [launcher] program) detached with the folder, the mode and the library as arguments.
    // The launcher is taken only from a platform.ini that is a private file of this user in a
    // private working folder (mtrustedpath.h); any other names none.
    // Without a launcher, or when it cannot be started, tpaNotOpened() follows tpaStarted().
    struct TpaStart {
        QString deviceId;
        QString path;
        QString libraryPath;
        int mode = 0;
    };
    void startTpaActivity(const QString &deviceId, const QString &path, int mode);
    void startTpaActivity(const QString &deviceId, const QString &path,
                          const QString &libraryPath, int mode);
    QList<TpaStart> startedPackages() const { return m_started; }

    // The platform's own system screen; recorded and reported as activityStarted("system:N").
    void startSystemActivity(int which);

    // Applications of the platform: on the desktop an application file is whatever the
    // installation's launcher runs. Its package name is derived from the file name alone (the
    // base name), so the same file always gives the same name. Removing a package records it
    // and reports packageRemoved() after returning.
    QString packageNameOfApk(const QString &apkPath) const;
    void removePackage(const QString &packageName);
    QStringList removedPackages() const { return m_removed; }

    // A modal busy dialog with a message. Dismissing it by hand (Escape, close) emits the
    // notifier's progressDialogDismissed(); dismissProgressDialog() never does.
    void showProgressDialog(const QString &message, QWidget *parent = nullptr);
    void dismissProgressDialog();
    bool isProgressDialogShown() const;
    QDialog *progressDialog() const;

    // A short notice over the screen: duration 0 is short (2 s), anything else long (3.5 s).
    void toast(const QString &text, int duration = 0);
    QStringList toasts() const { return m_toasts; }

    // The browser: the platform shows web pages in the system browser. createBrowser() hands
    // out an id; openBrowserUrl() opens http(s) addresses with a host only.
    void destroyAll();
    int createBrowser(int x, int y, int width, int height, const QString &options);
    bool openBrowserUrl(int browserId, const QString &url, int mode, QWidget *parent);
    // Opens a link in the system browser: "http://" is put before a link without a scheme;
    // only an http(s) address with a host is opened. False when the link was refused.
    static bool openWebLink(const QString &link);
    // The address a link opens, or an invalid URL when it may not be opened.
    static QUrl webLinkUrl(const QString &link);

    // The picture viewer: a modal full-screen view of a picture file on black, closed by
    // Escape or a tap. pictureViewer() is the open viewer (null when none), for tests.
    void viewPicture(const QString &path, QWidget *parent = nullptr);
    QDialog *pictureViewer() const;

    // Audio and video of the platform's own player.
    void playAudio(const QString &path);    // loads
    void startAudio();                      // plays what was loaded
    void stopAudio();
    QString currentAudio() const { return m_audioPath; }
    // The media object behind the calls above (created on first use); the music player
    // drives it directly. Its end is reported on the notifier as mediaCompleted().
    Phonon::MediaObject *audioObject();
    // Plays a video in the video window: with a parent, at (x, y, width, height) inside the
    // parent's window; without one, as a window of its own of width x height at the design
    // size of the screen, centred over the window in use.
    void playVideo(const QString &path, int x, int y, int width, int height, int mode,
                   bool loop, QWidget *parent);
    // A picture of a frame of a video file; a null picture for a file that is not a film.
    // Both media calls read the file within the reader's deadline and are safe on any thread:
    // screens call them on a worker so a slow file never stalls them.
    QImage getVideoThumbnail(const QString &path) const;
    // Length in milliseconds of a sound or a film; 0 for a file that is not media.
    qint64 getMediaDuration(const QString &path) const;
    // What reads media files. The client installs its media library's reader at start; a
    // program without one reads only the length of WAV files and no pictures. The reader's
    // functions are called on any thread.
    struct MediaReader {
        std::function<qint64(const QString &)> duration;
        std::function<QImage(const QString &)> still;
    };
    void setMediaReader(MediaReader reader);
    bool hasMediaReader() const;

    // Test hooks: force the network state (-1 restores detection), and act as the user who
    // dismisses the progress dialog.
    void setNetworkOverride(int state) { m_networkOverride = state; }
    // Replaces the check of the machine's network interfaces (null: the real one).
    void setInterfaceProbe(std::function<bool()> probe) { m_interfaceProbe = std::move(probe); }

    // The hosts of the configured services, handed over at start. When every one is on this
    // machine (loopback address or "localhost"), the network counts as up.
    void setServiceHosts(const QStringList &hosts);
    static bool isLocalHost(const QString &host);
    // Test hook: the length (ms) and still that the two media calls report for one file, in
    // place of what the file holds; clearRecords() forgets them.
    void setMediaOverride(const QString &path, qint64 durationMs, const QImage &still = QImage());
    void userDismissProgressDialog();
    void clearRecords();

private:
    explicit MPlatformPlugin(QObject *parent = nullptr);
    QString settingsFile() const;
    QString identityValue(const QString &key);
    // The launcher named by platform.ini; empty when none is, or the file may not name one.
    QString launcherProgram() const;
    void audioFinished();
    static bool hasNetworkInterface();
    // The length of a WAV file from its header, for programs without a media reader.
    static qint64 wavDuration(const QString &path);

    MNotifier *m_notifier = nullptr;
    QList<TpaStart> m_started;
    QStringList m_toasts;
    QStringList m_removed;
    QPointer<QDialog> m_progress;
    int m_nextBrowserId = 1;
    int m_networkOverride = -1;
    QStringList m_serviceHosts;
    std::function<bool()> m_interfaceProbe;
    QString m_audioPath;
    Phonon::MediaObject *m_audio = nullptr;
    QPointer<QWidget> m_videoWindow;
    struct MediaOverride {
        qint64 durationMs = 0;
        QImage still;
    };
    // The media calls run on workers too: the overrides and the reader are read under the lock.
    mutable QMutex m_mediaLock;
    QHash<QString, MediaOverride> m_mediaOverrides;
    MediaReader m_mediaReader;
};
