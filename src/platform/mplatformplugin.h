#pragma once
// Our stand-in for the platform plug-in: device identity, language, folders, network state,
// starting packages and activities, the progress dialog and the notifier. One instance for
// the process, created on first use. Identity values are kept in "platform.ini" in the
// working directory so they stay the same across runs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class MNotifier;
class QWidget;
class QDialog;

class MPlatformPlugin : public QObject
{
    Q_OBJECT
public:
    static MPlatformPlugin *getInstance();

    QString getLanguage() const;        // "zh_CN"
    QString getDeviceId();              // stable across runs
    QString getSerialKey();             // the client's open-id; stable across runs
    MNotifier *getNotifier() const;
    bool isNetworkConnected() const;
    QString getFilesDir() const;        // the working directory's "files" folder

    void showKeyboard() {}
    void hideKeyboard() {}

    // Starts an installed package. Records the start, emits tpaStarted() and, when the
    // installation names a launcher program, runs it detached with the folder as argument.
    bool startTpaActivity(const QString &tpaPath);
    bool startTpaActivity(const QString &tpaPath, const QStringList &arguments);
    QStringList startedPackages() const { return m_started; }

    // A modal-less busy dialog with a message; dismissing it by hand emits the notifier's
    // progressDialogDismissed(), dismissProgressDialog() never does.
    void showProgressDialog(const QString &message, QWidget *parent = nullptr);
    void dismissProgressDialog();
    bool isProgressDialogShown() const;

private:
    explicit MPlatformPlugin(QObject *parent = nullptr);
    QString identityValue(const QString &key);

    MNotifier *m_notifier = nullptr;
    QStringList m_started;
    QPointer<QDialog> m_progress;
};
