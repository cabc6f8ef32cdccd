#pragma once
// The platform's notifier: one object through which the platform reports events (languages,
// packages, media, sign-in results, the progress dialog) to every screen that listens.
// Owned by MPlatformPlugin; screens connect to it, and some emit its signals by name.

#include <QObject>
#include <QString>

class MNotifier : public QObject
{
    Q_OBJECT
public:
    explicit MNotifier(QObject *parent = nullptr);

public slots:
    // Called directly by the sound player when a source it played to its end finishes.
    void mediaCompleted();

signals:
    void languageChanged(QString language);
    void onActivityResult(int requestCode, int resultCode, void *data);
    void progressDialogDismissed();
    void eMediaPlayerCompleted(int code);
    void mediaPlaybackCompleted();

    void packageRemoved(QString packageName);
    void packageInstalled(QString packageName, QString label, QString path);
    void tpaDownloaded(QString path, int type, const QString &id);
    void marketApkInstalled(const QString &packageName, const QString &label,
                            const QString &id, const QString &channelId);
    void tpaStarted(QString path);
    void activityStarted(QString name);
};
