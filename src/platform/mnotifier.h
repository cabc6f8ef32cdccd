#pragma once
// The platform's notifier: one object through which the platform reports events (language,
// packages, media, sign-in results, the progress dialog) to every screen that listens.
// Owned by MPlatformPlugin; screens connect to it, and some emit its signals by name
// (QMetaObject::invokeMethod on a signal emits it).

#include <QObject>
#include <QString>

class MNotifier : public QObject
{
    Q_OBJECT
public:
    explicit MNotifier(QObject *parent = nullptr);

signals:
    // The platform language changed (the home screen reloads its translator).
    void languageChanged(QString language);
    // An activity reported its result; the sign-in window sends (1, 2, nullptr) after a
    // successful sign-in.
    void onActivityResult(int requestCode, int resultCode, void *data);
    // The user closed the platform progress dialog; never sent by dismissProgressDialog().
    void progressDialogDismissed();

    // Media playback reached its end: the sound player invokes both, the voice-note player
    // listens to mediaCompleted(), the question views to eMediaPlayerCompleted(int).
    void mediaCompleted();
    void eMediaPlayerCompleted(int code);

    // Packages and applications.
    void packageRemoved(QString packageName);
    void packageInstalled(QString packageName, QString activityNames, QString labels);
    void tpaDownloaded(QString path, int category, const QString &userAndAppId);
    void marketApkInstalled(const QString &packageName, const QString &className,
                            const QString &title, const QString &categoryAndAppId);

    // Reported after startTpaActivity() and startSystemActivity() (never before they return).
    void tpaStarted(QString path);
    // After tpaStarted(): no program on this machine runs the package (no launcher is
    // configured, or the configured one cannot be started).
    void tpaNotOpened(QString path);
    void activityStarted(QString name);
};
