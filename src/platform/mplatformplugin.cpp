#include "mplatformplugin.h"

#include "mnotifier.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkConfigurationManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QVBoxLayout>

MPlatformPlugin *MPlatformPlugin::getInstance()
{
    static MPlatformPlugin *instance = new MPlatformPlugin(QCoreApplication::instance());
    return instance;
}

MPlatformPlugin::MPlatformPlugin(QObject *parent)
    : QObject(parent)
    , m_notifier(new MNotifier(this))
{
}

QString MPlatformPlugin::getLanguage() const
{
    return QStringLiteral("zh_CN");
}

QString MPlatformPlugin::identityValue(const QString &key)
{
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("platform.ini"));
    QSettings s(file, QSettings::IniFormat);
    QString value = s.value(QStringLiteral("identity/") + key).toString();
    if (value.isEmpty()) {
        QByteArray raw(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
        value = QString::fromLatin1(raw.toHex());
        s.setValue(QStringLiteral("identity/") + key, value);
        s.sync();
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    return value;
}

QString MPlatformPlugin::getDeviceId()
{
    return identityValue(QStringLiteral("deviceId"));
}

QString MPlatformPlugin::getSerialKey()
{
    return identityValue(QStringLiteral("serialKey"));
}

MNotifier *MPlatformPlugin::getNotifier() const
{
    return m_notifier;
}

bool MPlatformPlugin::isNetworkConnected() const
{
    QNetworkConfigurationManager manager;
    return manager.isOnline() || qEnvironmentVariableIsSet("TARVEL_TEST");
}

QString MPlatformPlugin::getFilesDir() const
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("files"));
    QDir().mkpath(dir);
    return dir;
}

bool MPlatformPlugin::startTpaActivity(const QString &tpaPath)
{
    return startTpaActivity(tpaPath, QStringList());
}

bool MPlatformPlugin::startTpaActivity(const QString &tpaPath, const QStringList &arguments)
{
    if (tpaPath.isEmpty())
        return false;
    m_started.append(tpaPath);
    emit m_notifier->tpaStarted(tpaPath);
    QSettings s(QDir::current().absoluteFilePath(QStringLiteral("platform.ini")), QSettings::IniFormat);
    const QString launcher = s.value(QStringLiteral("launcher/program")).toString();
    if (!launcher.isEmpty())
        return QProcess::startDetached(launcher, QStringList{tpaPath} + arguments);
    return true;
}

void MPlatformPlugin::showProgressDialog(const QString &message, QWidget *parent)
{
    dismissProgressDialog();
    auto *dialog = new QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("platformProgressDialog"));
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(message, dialog);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    // Closing by hand (Escape, window close) is the user's dismissal.
    connect(dialog, &QDialog::rejected, m_notifier, &MNotifier::progressDialogDismissed);
    m_progress = dialog;
    dialog->show();
}

void MPlatformPlugin::dismissProgressDialog()
{
    if (!m_progress)
        return;
    QDialog *dialog = m_progress;
    m_progress.clear();
    disconnect(dialog, &QDialog::rejected, m_notifier, &MNotifier::progressDialogDismissed);
    dialog->close();
}

bool MPlatformPlugin::isProgressDialogShown() const
{
    return !m_progress.isNull();
}
