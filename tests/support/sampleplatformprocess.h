#pragma once
// The sample platform program (tools/sample-platform), run by a test on a folder of its own:
// started on a free port, its services file read back, stopped with SIGTERM (or killed with
// SIGKILL) when the test asks and when the object goes, so a failing test leaves no platform
// running. Also the small HTTP calls those tests make.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <memory>

class SamplePlatformProcess
{
public:
    // The platform keeps its services file "services.ini" and its state in folder.
    explicit SamplePlatformProcess(const QString &folder)
        : m_folder(folder)
    {
    }
    ~SamplePlatformProcess() { stop(); }
    SamplePlatformProcess(const SamplePlatformProcess &) = delete;
    SamplePlatformProcess &operator=(const SamplePlatformProcess &) = delete;

    // The built program, found from the test program's folder; empty when it is not built.
    static QString program()
    {
        const QString tool = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(QStringLiteral("../../tools/sample-platform/sample-platform"));
        return QFileInfo(tool).isExecutable() ? tool : QString();
    }

    QString servicesFile() const { return QDir(m_folder).filePath(QStringLiteral("services.ini")); }

    // Starts it with the extra arguments; true once its services file names every service
    // (within 10 s).
    bool start(const QStringList &extra = QStringList())
    {
        stop();
        QFile::remove(servicesFile());
        m_output.clear();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(program(), QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                                QStringLiteral("--services"), servicesFile()} + extra);
        if (!m_process->waitForStarted(10000))
            return false;
        // The services file is written once the service listens; its last line is "encyclopedia".
        return QTest::qWaitFor([this] {
            QFile file(servicesFile());
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("encyclopedia=");
        }, 10000);
    }

    // SIGTERM, and the wait for the end; true when it ended by itself with status 0.
    bool stop()
    {
        if (!m_process)
            return true;
        bool clean = true;
        if (m_process->state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process->processId()), SIGTERM);
            clean = m_process->waitForFinished(10000) && m_process->exitStatus() == QProcess::NormalExit
                    && m_process->exitCode() == 0;
            if (m_process->state() != QProcess::NotRunning) {
                m_process->kill();
                m_process->waitForFinished(10000);
            }
        }
        readOutput();
        m_process.reset();
        return clean;
    }

    // SIGKILL: the platform gets no chance to finish anything.
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process->processId()), SIGKILL);
            m_process->waitForFinished(10000);
        }
        readOutput();
        m_process.reset();
    }

    // The most memory the running platform has held so far (its VmHWM), in bytes; 0 when it
    // does not run.
    qint64 peakMemoryBytes() const
    {
        if (!m_process || m_process->state() != QProcess::Running)
            return 0;
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process->processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        return 0;
    }

    // What it wrote on its standard output and error so far.
    QByteArray output()
    {
        readOutput();
        return m_output;
    }

    // The address of a service ("market", "account", ...) from its services file.
    QString service(const char *key) const
    {
        return QSettings(servicesFile(), QSettings::IniFormat)
            .value(QStringLiteral("services/") + QLatin1String(key))
            .toString();
    }

    // Status and body of a GET, or of a POST when form is given (a form body), within 10 s;
    // status 0 when no reply came.
    static QPair<int, QByteArray> fetch(const QString &url, const QByteArray &form = QByteArray())
    {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        if (form.isNull())
            return finish(manager.get(request));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return finish(manager.post(request, form));
    }

    // A multipart POST with one file part named "upload", as the client uploads a file.
    static QPair<int, QByteArray> upload(const QString &url, const QByteArray &fileName, const QByteArray &bytes)
    {
        QNetworkAccessManager manager;
        auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=\"upload\"; filename=\"") + fileName + '"');
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        file.setBody(bytes);
        parts->append(file);
        QNetworkReply *reply = manager.post(QNetworkRequest(QUrl(url)), parts);
        parts->setParent(reply);
        return finish(reply);
    }

    // The JSON object of a reply's body.
    static QJsonObject object(const QPair<int, QByteArray> &reply)
    {
        return QJsonDocument::fromJson(reply.second).object();
    }

private:
    static QPair<int, QByteArray> finish(QNetworkReply *reply)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const int status = reply->isFinished() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
        delete reply;
        return {status, body};
    }

    void readOutput()
    {
        if (m_process)
            m_output += m_process->readAll();
    }

    QString m_folder;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
};
