// Sending a 200 MB file to the questions-and-answers service: the question manager's digest,
// upload check, multipart upload and file post over loopback, beside "md5sum" and curl's
// multipart upload of the same file to the same server in the same run (best of three each,
// files on a memory file system where there is one). The service runs in a child process, so
// the peak memory measured here is the client's alone: it should grow far less than the file.
// Printed last: time ours / (md5sum + curl), and the peak memory growth.

#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mquestionmanager.h"
#include "mwinintent.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

// The program starts a second copy of itself with --serve and a path; that copy runs the HTTP
// service, writes its address to the path and sleeps until SIGTERM. The parent takes the
// appearance of that file as the ready sign, reads the address from it and creates the upload
// file. Each round then times the question manager first and the two command-line tools second,
// against the same child. The smallest time of each side and the largest memory growth are kept
// for the report.
const qint64 kFileBytes = 200LL * 1024 * 1024;
const int kRounds = 3;

QString scratchBase()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// The service side: answers the check with "not held", takes the upload and the post.
int serve(const QString &servicesFile)
{
    LoopbackService service;
    if (!service.start())
        return 1;
    const QString base = service.baseUrl();
    service.route("GET", QStringLiteral("/qa/online/isupload\\.json"), LoopbackService::Reply::text(QByteArray()));
    service.route("POST", QStringLiteral("/qa/online/uploadfile\\.json"), [base, &service](const LoopbackService::Request &req) {
        service.clearRequests();   // the log would keep every uploaded body
        QByteArray content;
        for (const auto &part : req.parts)
            if (part.name == "upload")
                content = part.content;
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
        const QJsonObject data{{"md5", md5}, {"url", base + "/qa/files/" + md5 + ".bin"}};
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"status", 200}, {"data", data}}).toJson());
    });
    service.route("POST", QStringLiteral("/qa/online/send\\.json"), [](const LoopbackService::Request &) {
        // Static, so the number goes on from post to post; it is raised before use, so the first
        // post gets msg_id 2.
        static int id = 1;
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"status", 200}, {"msg_id", ++id}}).toJson());
    });
    // Written only after the service is up and its routes are set, because the parent starts
    // sending once it sees this file.
    if (!service.writeServicesFile(servicesFile))
        return 1;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    int sig = 0;
    // Works because main blocked SIGTERM beforehand: a signal that comes early stays pending and
    // is taken here. Unblocked, it would end the process before service.stop().
    sigwait(&stop, &sig);
    service.stop();
    return 0;
}

// Returns the number behind a key of the process status, in kB. The key includes its colon: from
// "VmRSS:   5120 kB" the key is cut off, the rest trimmed and split at the space, which gives
// 5120. An unreadable file or an absent key gives 0.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeak()
{
    // Writing 5 here makes Linux set VmHWM back to the present resident size. Without it a later
    // round would still show the peak of an earlier one.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double oursSeconds(const QString &path, qint64 *peakGrowthKb)
{
    // Clears what an earlier round stored, before the clock starts, so that no round finds files
    // of the one before.
    QDir(getDataRootPath() + QStringLiteral("qa")).removeRecursively();
    resetPeak();
    // Read right after the reset, so peak and starting value refer to the same moment.
    const qint64 before = statusKb("VmRSS:");
    MWinIntent intent;
    intent.setAction(MQuestionManager::selectFileAction());
    intent.putExtra(QStringLiteral("file_type"), 0);
    intent.putExtra(QStringLiteral("app_id"), QStringLiteral("bench@:@"));
    intent.putExtra(QStringLiteral("question_id"), QStringLiteral("1"));
    intent.putExtra(QStringLiteral("selected_files"), QStringList{path});
    bool posted = false;
    // The last signal decides: the send counts as posted when the new name contains an http
    // address.
    QObject::connect(MQuestionManager::getInstance(), &MQuestionManager::changeAccessoryObjectName,
                     [&posted](const QString &, const QString &now) { posted = now.contains(QLatin1String("http://")); });
    QElapsedTimer clock;
    clock.start();
    // No event loop runs between this call and the check of posted, so work finished after the
    // return would be neither timed nor noticed.
    MQuestionManager::getInstance()->onRecieveMessage(&intent);
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The lambda refers to the local variable posted and must not outlive this function. The null
    // receiver removes every connection to this signal, not just the one made above.
    QObject::disconnect(MQuestionManager::getInstance(), &MQuestionManager::changeAccessoryObjectName, nullptr, nullptr);
    *peakGrowthKb = statusKb("VmHWM:") - before;
    if (!posted)
        std::printf("our send did not reach the post\n");
    return seconds;
}

double referenceSeconds(const QString &path, const QString &uploadUrl)
{
    QElapsedTimer clock;
    clock.start();
    QProcess md5;
    md5.start(QStringLiteral("md5sum"), {path});
    // -1 waits without limit, where the default would give up after 30 seconds. curl starts only
    // afterwards, so the measured time is the sum of both.
    md5.waitForFinished(-1);
    // execute passes the child's output to this console; -s and -o /dev/null keep progress and
    // reply out of the results. The part must be called "upload", the name the service looks for.
    const int curl = QProcess::execute(QStringLiteral("curl"),
                                       {"-s", "-o", "/dev/null", "-F", "action=file_upload", "-F",
                                        "upload=@" + path + ";type=application/octet-stream", "-F",
                                        "password=", "-F", "description=", "-F", "agree=1", uploadUrl});
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (md5.exitCode() != 0 || curl != 0)
        std::printf("md5sum or curl failed (%d, %d)\n", md5.exitCode(), curl);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--serve") == 0) {
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        // Comes before the application object and the service, because threads inherit the mask of
        // the thread that creates them. A thread with SIGTERM unblocked could receive it in place
        // of sigwait.
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        QCoreApplication app(argc, argv);
        return serve(QString::fromLocal8Bit(argv[2]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTemporaryDir scratch(scratchBase() + QStringLiteral("/bench_sendfile-XXXXXX"));
    const QString folder = scratch.path();
    QDir::setCurrent(folder);
    const QString servicesFile = folder + QStringLiteral("/services.ini");
    qputenv("TARVEL_SERVICES", servicesFile.toLocal8Bit());

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), servicesFile});
    // Waits at most 200 × 50 ms, or 10 seconds.
    for (int i = 0; i < 200 && !QFile::exists(servicesFile); ++i)
        QThread::msleep(50);
    // A file can be visible before its contents are complete.
    QThread::msleep(100);
    const QString qaBase = QSettings(servicesFile, QSettings::IniFormat).value(QStringLiteral("services/qa")).toString();
    // Also catches a child that never got ready: a missing file yields an empty address. On the
    // early return the QProcess destructor kills a child that still runs.
    if (qaBase.isEmpty() || !checkDatabase()) {
        std::printf("the service or the database did not start\n");
        return 1;
    }
    g_tarvelUid = QStringLiteral("1001");

    const QString path = folder + QStringLiteral("/upload.bin");
    {
        // The inner block closes the file before the first round, so its buffered bytes are
        // written by then.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        // Writes 200 whole blocks of 1 MB. A size that is no multiple of the block would be
        // overshot, as the last block is not shortened.
        for (qint64 done = 0; done < kFileBytes; done += block.size()) {
            // Each byte comes from its offset in the file: offset 1 gives 31, offset 4097 gives 31
            // ^ 1 = 30. Neighbouring 4 KB stretches therefore differ, and every run produces the
            // same file.
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(((done + i) * 31) ^ ((done + i) >> 12));
            f.write(block);
        }
    }

    // Start values far above a real time, so the first round replaces them.
    double ours = 1e9, reference = 1e9;
    qint64 growth = 0;
    for (int round = 0; round < kRounds; ++round) {
        qint64 g = 0;
        ours = qMin(ours, oursSeconds(path, &g));
        // The worst round counts for memory, while the best one counts for time.
        growth = qMax(growth, g);
        reference = qMin(reference, referenceSeconds(path, qaBase + QStringLiteral("/online/uploadfile.json?uid=1001")));
    }
    ::kill(pid_t(server.processId()), SIGTERM);
    server.waitForFinished(10000);
    MDatabaseManager::releaseConnection();

    const double mb = double(kFileBytes) / (1024.0 * 1024.0);
    std::printf("sending a %.0f MB file over loopback (best of %d)\n", mb, kRounds);
    std::printf("  question manager (digest, check, upload, post, copy)  %8.3f s  %8.1f MB/s\n", ours, mb / ours);
    // The rate counts the file once, though both tools read it.
    std::printf("  md5sum + curl -F upload                                %8.3f s  %8.1f MB/s\n", reference, mb / reference);
    std::printf("  peak memory growth while sending: %.1f MB for a %.0f MB file\n", growth / 1024.0, mb);
    // Below 1 the question manager is faster than both tools together: 0.6 s against 0.8 s prints
    // 0.75.
    std::printf("\nratio time ours / (md5sum + curl): %.2f\n", ours / reference);
    return 0;
}
