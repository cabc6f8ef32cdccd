#include "mplatformplugin.h"

#include "mediaclock.h"
#include "mediaoutput.h"
#include "mloadinglabel.h"
#include "mnotifier.h"
#include "mtrustedpath.h"
#include "pcvideoplayer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <phonon/AudioOutput>
#include <phonon/MediaObject>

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
    // The installation may fix the language: platform.ini, [platform] language=en_US.
    const QString file = settingsFile();
    if (QFileInfo::exists(file)) {
        const QString chosen =
            QSettings(file, QSettings::IniFormat).value(QStringLiteral("platform/language")).toString().trimmed();
        if (!chosen.isEmpty())
            return chosen;
    }
    // Otherwise the system's; a machine without a language of its own (C, POSIX) gets Chinese.
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QStringLiteral("zh_CN");
    return system.name();
}

bool MPlatformPlugin::isChinese(const QString &language)
{
    return language.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
}

bool MPlatformPlugin::isLocalHost(const QString &host)
{
    const QString h = host.trimmed().toLower();
    if (h.isEmpty())
        return false;
    if (h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost")))
        return true;
    QString address = h;
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
        address = address.mid(1, address.size() - 2);
    const QHostAddress parsed(address);
    return !parsed.isNull() && parsed.isLoopback();
}

void MPlatformPlugin::setServiceHosts(const QStringList &hosts)
{
    m_serviceHosts = hosts;
}

QString MPlatformPlugin::settingsFile() const
{
    return QDir::current().absoluteFilePath(QStringLiteral("platform.ini"));
}

QString MPlatformPlugin::identityValue(const QString &key)
{
    const QString file = settingsFile();
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
        // Created owner-only: open to nobody else even for a moment. Later saves keep the mode.
        const int fd = ::open(QFile::encodeName(file).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    // A file of this user that only this user may write is kept from others' eyes too. Any
    // other file keeps its mode: taking others' rights away afterwards would not undo what
    // they may have written into it.
    const auto keepPrivate = [&file] {
        if (isTrustedFile(file))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    };
    keepPrivate();
    QSettings s(file, QSettings::IniFormat);
    const QString name = QStringLiteral("identity/") + key;
    QString value = s.value(name).toString();
    if (value.isEmpty()) {
        quint32 raw[4];
        QRandomGenerator::system()->fillRange(raw);
        value = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), sizeof raw).toHex());
        s.setValue(name, value);
        s.sync();
        keepPrivate();
    }
    return value;
}

QString MPlatformPlugin::launcherProgram() const
{
    // The launcher runs as this user: it is taken only from a file that nobody else can have
    // written or put in place (mtrustedpath.h). The identity and the language, which name no
    // program, are read from any file.
    const QString file = settingsFile();
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return QString();
    const bool trusted = isTrustedFileIn(QDir::currentPath(), QStringLiteral("platform.ini"));
    const QString named = QSettings(file, QSettings::IniFormat).value(QStringLiteral("launcher/program")).toString();
    if (!trusted && !named.isEmpty()) {
        qWarning().noquote() << "platform: the launcher named in" << file
                             << "is not run: the file or its folder is not private to this user";
        return QString();
    }
    return named;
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
    if (m_networkOverride >= 0)
        return m_networkOverride > 0;
    // Tests and the sample platform run against services on this machine.
    if (qEnvironmentVariableIsSet("TARVEL_TEST") || qEnvironmentVariableIsSet("TARVEL_ASSUME_ONLINE"))
        return true;
    // Services that all run on this machine are reachable without a network.
    if (!m_serviceHosts.isEmpty()
        && std::all_of(m_serviceHosts.cbegin(), m_serviceHosts.cend(), &MPlatformPlugin::isLocalHost))
        return true;
    return m_interfaceProbe ? m_interfaceProbe() : hasNetworkInterface();
}

bool MPlatformPlugin::hasNetworkInterface()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

QString MPlatformPlugin::getFilesDir() const
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("files"));
    QDir().mkpath(dir);
    return dir;
}

QString MPlatformPlugin::getExternalStorageState() const
{
    return QStringLiteral("mounted");
}

int MPlatformPlugin::getStatusBarHeight() const
{
    return 0;
}

int MPlatformPlugin::getScreenHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// --- packages and activities ---------------------------------------------------------------

void MPlatformPlugin::startTpaActivity(const QString &deviceId, const QString &path, int mode)
{
    startTpaActivity(deviceId, path, QString(), mode);
}

void MPlatformPlugin::startTpaActivity(const QString &deviceId, const QString &path,
                                       const QString &libraryPath, int mode)
{
    if (path.isEmpty())
        return;
    m_started.append({deviceId, path, libraryPath, mode});
    qInfo().noquote() << "platform: starting package" << path << "mode" << mode
                      << (libraryPath.isEmpty() ? QString() : QStringLiteral("library ") + libraryPath);
    QMetaObject::invokeMethod(m_notifier, "tpaStarted", Qt::QueuedConnection, Q_ARG(QString, path));

    const QString launcher = launcherProgram();
    bool started = false;
    if (!launcher.isEmpty()) {
        QStringList arguments{path, QString::number(mode)};
        if (!libraryPath.isEmpty())
            arguments << libraryPath;
        // Run directly, never through a shell: the folder is an argument, not a command.
        started = QProcess::startDetached(launcher, arguments);
    }
    if (!started) {
        qInfo().noquote() << "platform: no program opens the package" << path;
        QMetaObject::invokeMethod(m_notifier, "tpaNotOpened", Qt::QueuedConnection, Q_ARG(QString, path));
    }
}

void MPlatformPlugin::startSystemActivity(int which)
{
    QMetaObject::invokeMethod(m_notifier, "activityStarted", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("system:%1").arg(which)));
}

QString MPlatformPlugin::packageNameOfApk(const QString &apkPath) const
{
    return QFileInfo(apkPath).completeBaseName();
}

void MPlatformPlugin::removePackage(const QString &packageName)
{
    if (packageName.isEmpty())
        return;
    m_removed.append(packageName);
    qInfo().noquote() << "platform: package removed" << packageName;
    QMetaObject::invokeMethod(m_notifier, "packageRemoved", Qt::QueuedConnection,
                              Q_ARG(QString, packageName));
}

// --- progress dialog -----------------------------------------------------------------------

namespace {

// The busy dialog: a spinner over a short message. Escape or closing it is the user's dismissal.
class ProgressDialog : public QDialog
{
public:
    ProgressDialog(const QString &message, QWidget *parent)
        : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("platformProgressDialog"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::ApplicationModal);
        setStyleSheet(QStringLiteral("QDialog { background-color: white; border: 2px solid #9cc9ee; }"
                                     "QLabel { color: #34495e; font-size: 18px; background: transparent; }"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 20, 24, 20);
        spinner = new TarvelTools::MLoadingLabel(this);
        spinner->setFixedSize(64, 64);
        spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        if (!message.isEmpty()) {
            auto *label = new QLabel(message, this);
            label->setObjectName(QStringLiteral("progressMessage"));
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label);
        }
        adjustSize();
        spinner->startLoading();
    }

    TarvelTools::MLoadingLabel *spinner = nullptr;
};

} // namespace

void MPlatformPlugin::showProgressDialog(const QString &message, QWidget *parent)
{
    dismissProgressDialog();
    auto *dialog = new ProgressDialog(message, parent);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_progress == dialog)
            m_progress.clear();
    });
    connect(dialog, &QDialog::rejected, m_notifier, &MNotifier::progressDialogDismissed);
    m_progress = dialog;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred on the parent's window where it is on the screen, else on the screen.
        QRect area = screen->geometry();
        if (parent && parent->window()->geometry().intersects(area))
            area &= parent->window()->geometry();
        dialog->move(area.center() - dialog->rect().center());
    }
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

QDialog *MPlatformPlugin::progressDialog() const
{
    return m_progress.data();
}

void MPlatformPlugin::userDismissProgressDialog()
{
    if (m_progress)
        m_progress->reject();
}

// --- toasts --------------------------------------------------------------------------------

void MPlatformPlugin::toast(const QString &text, int duration)
{
    m_toasts.append(text);
    auto *label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setObjectName(QStringLiteral("platformToast"));
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(40, 48, 72, 230); color: white;"
                                        " border-radius: 10px; padding: 10px 18px; font-size: 18px; }"));
    label->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        label->move(area.center().x() - label->width() / 2, area.bottom() - area.height() / 6 - label->height());
    }
    label->show();
    QTimer::singleShot(duration == 0 ? 2000 : 3500, label, &QWidget::close);
}

// --- browser -------------------------------------------------------------------------------

void MPlatformPlugin::destroyAll()
{
    // Pages open in the system browser; there is nothing of ours to close.
}

int MPlatformPlugin::createBrowser(int, int, int, int, const QString &)
{
    return m_nextBrowserId++;
}

bool MPlatformPlugin::openBrowserUrl(int, const QString &url, int, QWidget *)
{
    return openWebLink(url);
}

QUrl MPlatformPlugin::webLinkUrl(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // "host:port" reads as a scheme "host" followed by a path of digits: such a text, with a
    // dotted host name or address or "localhost", is a web address without its scheme, as a text
    // without any scheme is. "javascript:1" or "file:8080" stay what they are, and are refused.
    static const QRegularExpression hostAndPort(
        QStringLiteral("^(?:localhost|[a-z0-9-]+(?:\\.[a-z0-9-]+)+):[0-9]{1,5}(?:[/?#].*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    QUrl url(trimmed, QUrl::StrictMode);
    if (hostAndPort.match(trimmed).hasMatch() || (url.isValid() && url.scheme().isEmpty()))
        url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QUrl();
    return url;
}

bool MPlatformPlugin::openWebLink(const QString &link)
{
    const QUrl url = webLinkUrl(link);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

// --- audio and video -----------------------------------------------------------------------

void MPlatformPlugin::playAudio(const QString &path)
{
    stopAudio();
    m_audioPath = path;
    audioObject()->setCurrentSource(mediaSourceOf(path));
}

Phonon::MediaObject *MPlatformPlugin::audioObject()
{
    if (!m_audio) {
        m_audio = new Phonon::MediaObject(this);
        auto *output = createMediaAudioOutput(Phonon::MusicCategory, this);
        Phonon::createPath(m_audio, output);
        connect(MediaClock::of(m_audio), &MediaClock::finished, this, &MPlatformPlugin::audioFinished);
    }
    return m_audio;
}

void MPlatformPlugin::startAudio()
{
    if (m_audio && !m_audioPath.isEmpty())
        MediaClock::of(m_audio)->play();
}

void MPlatformPlugin::stopAudio()
{
    if (m_audio)
        MediaClock::of(m_audio)->stop();
    if (m_videoWindow)
        m_videoWindow->close();
}

void MPlatformPlugin::audioFinished()
{
    emit m_notifier->mediaCompleted();
    emit m_notifier->eMediaPlayerCompleted(0);
}

void MPlatformPlugin::playVideo(const QString &path, int x, int y, int width, int height, int,
                                bool loop, QWidget *parent)
{
    if (m_videoWindow)
        m_videoWindow->close();
    auto *player = new PcVideoPlayer(true, parent);
    player->setWindowFlags(Qt::Window);
    player->setAttribute(Qt::WA_DeleteOnClose);
    player->setObjectName(QStringLiteral("platformVideoPlayer"));
    const QSize size(width > 0 ? width : 800, height > 0 ? height : 600);
    // Inside a window of the caller the rectangle is the caller's; a window of its own opens
    // at that size on a screen of the design size, scaled with the screen and centred over
    // the window the pupil was using.
    if (parent)
        player->setGeometry(QRect(QPoint(x, y), size));
    else
        player->setDesignSize(size);
    connect(player, &PcVideoPlayer::finished_signals, player, [this, player, path, loop] {
        emit m_notifier->eMediaPlayerCompleted(0);
        if (loop)
            player->play(path);
        else
            player->close();
    });
    m_videoWindow = player;
    player->show();
    player->play(path);
}

void MPlatformPlugin::setMediaReader(MediaReader reader)
{
    const QMutexLocker lock(&m_mediaLock);
    m_mediaReader = std::move(reader);
}

bool MPlatformPlugin::hasMediaReader() const
{
    const QMutexLocker lock(&m_mediaLock);
    return bool(m_mediaReader.duration);
}

void MPlatformPlugin::setMediaOverride(const QString &path, qint64 durationMs, const QImage &still)
{
    const QMutexLocker lock(&m_mediaLock);
    m_mediaOverrides.insert(QFileInfo(path).absoluteFilePath(), MediaOverride{durationMs, still});
}

QImage MPlatformPlugin::getVideoThumbnail(const QString &path) const
{
    std::function<QImage(const QString &)> still;
    {
        const QMutexLocker lock(&m_mediaLock);
        const auto forced = m_mediaOverrides.constFind(QFileInfo(path).absoluteFilePath());
        if (forced != m_mediaOverrides.constEnd() && !forced->still.isNull())
            return forced->still;
        still = m_mediaReader.still;
    }
    if (!still || !QFileInfo(path).isFile())
        return QImage();
    return still(path);
}

qint64 MPlatformPlugin::getMediaDuration(const QString &path) const
{
    std::function<qint64(const QString &)> duration;
    {
        const QMutexLocker lock(&m_mediaLock);
        const auto forced = m_mediaOverrides.constFind(QFileInfo(path).absoluteFilePath());
        if (forced != m_mediaOverrides.constEnd())
            return forced->durationMs;
        duration = m_mediaReader.duration;
    }
    if (duration)
        return QFileInfo(path).isFile() ? duration(path) : 0;
    return wavDuration(path);
}

qint64 MPlatformPlugin::wavDuration(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length of the samples. A sound
    // has a handful of chunks before its samples; a file of empty chunks (zeros) is not
    // walked to its end.
    const int kMaxChunks = 64;
    for (int chunks = 0; chunks < kMaxChunks && !f.atEnd(); ++chunks) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            break;
        const quint32 size = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(chunk.constData() + 4));
        const qint64 left = f.size() - f.pos();
        if (chunk.startsWith("fmt ")) {
            // The header is read only when it fits in the file, and never more of it than the
            // byte rate needs: a chunk size is the file's word, not a promise.
            if (size < 12 || qint64(size) > left)
                return 0;
            const QByteArray fmt = f.read(12);
            if (fmt.size() < 12)
                return 0;
            byteRate = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(fmt.constData() + 8));
            if (!f.seek(f.pos() + (size - 12) + (size % 2)))
                break;
        } else if (chunk.startsWith("data")) {
            if (byteRate == 0)
                return 0;
            const qint64 available = qMin<qint64>(size, f.size() - f.pos());
            return available * 1000 / byteRate;
        } else if (!f.seek(f.pos() + size + (size % 2))) {
            break;
        }
    }
    return 0;
}

void MPlatformPlugin::clearRecords()
{
    m_started.clear();
    m_toasts.clear();
    m_removed.clear();
    const QMutexLocker lock(&m_mediaLock);
    m_mediaOverrides.clear();
}
