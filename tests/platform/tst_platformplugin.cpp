/*
 * Drives the shared platform plug-in through its identity, package launching, progress dialog, web
 * links, media lengths, package removal and network state. Tests that need files make a
 * TestWorkDir first, since the plug-in keeps its platform.ini there, and a PlatformDouble takes
 * the part of the surrounding system. Results arrive in part as return values and in part as
 * notifier signals after the call has returned, so spies are connected before the call. As the
 * plug-in outlives each test, whatever is installed in it has to be taken out again.
 */
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "platformdouble.h"
#include "testworkdir.h"

#include <QDesktopServices>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Receives the addresses the plug-in hands to the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The mode of a file or link itself (0 when it is missing).
static mode_t modeOf(const QByteArray &path)
{
    struct stat st;
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    return ::lstat(path.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class tst_PlatformPlugin : public QObject
{
    Q_OBJECT
private slots:
    void identityIsStableAndOwnerOnly();
    void identityBelongsToTheInstallation();
    void startTpaActivityRecordsAndReportsLater();
    void startTpaActivityRunsTheLauncherWithArguments();
    void launcherOnlyFromAPrivateFile_data();
    void launcherOnlyFromAPrivateFile();
    void progressDialogDismissal();
    void webLinks_data();
    void webLinks();
    void openBrowserUrlOpensOnlyWebAddresses();
    void wavDuration();
    void installedMediaReaderAnswers();
    void wavOfEmptyChunksEnds();
    void wavChunkSizesBeyondTheFile_data();
    void wavChunkSizesBeyondTheFile();
    void removePackageReportsLater();
    void networkOverride();
};

void tst_PlatformPlugin::identityIsStableAndOwnerOnly()
{
    // Has to exist before the first identity call, so that the values are written to this folder.
    TestWorkDir dir;
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    const QString device = p->getDeviceId();
    const QString serial = p->getSerialKey();
    QCOMPARE(device.size(), 32);
    QCOMPARE(serial.size(), 32);
    QVERIFY(device != serial);
    // A later run reads the same values back from the installation's file.
    QCOMPARE(p->getDeviceId(), device);
    QCOMPARE(p->getSerialKey(), serial);
    // Opened after the values were made, so it reads what the plug-in has really stored.
    QSettings s(dir.filePath("platform.ini"), QSettings::IniFormat);
    QCOMPARE(s.value("identity/deviceId").toString(), device);
    QCOMPARE(s.value("identity/serialKey").toString(), serial);
    // Qt reports the owner's rights twice, as Owner and as User bits. The mask drops the Owner
    // copy and keeps user, group and others, so equality also proves that group and others have no
    // rights.
    QCOMPARE(QFile::permissions(dir.filePath("platform.ini")) & 0x0fff,
             QFile::ReadUser | QFile::WriteUser);
}

void tst_PlatformPlugin::identityBelongsToTheInstallation()
{
    QString first;
    {
        // The inner block ends the first work folder before the second begins, since the folder is
        // what stands for an installation.
        TestWorkDir dir;
        first = MPlatformPlugin::getInstance()->getDeviceId();
    }
    TestWorkDir other;
    // The plug-in object is the same as before, so this fails if it remembers an identity across
    // folders.
    QVERIFY(MPlatformPlugin::getInstance()->getDeviceId() != first);
}

void tst_PlatformPlugin::startTpaActivityRecordsAndReportsLater()
{
    TestWorkDir dir;
    PlatformDouble platform;
    QSignalSpy started(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::tpaStarted);
    // The first call has no library path and the second uses the overload that takes one; both
    // must be recorded, in this order.
    MPlatformPlugin::getInstance()->startTpaActivity("dev", dir.filePath("data/tarvel/tpa/a.tpa"), 5);
    MPlatformPlugin::getInstance()->startTpaActivity("dev", dir.filePath("b.tpa"), "/lib/x.so", 5);
    QCOMPARE(started.count(), 0);   // never before the call returns
    // wait() returns false if the signal came before it began to listen, so the count is looked at
    // as well. The next line then waits for both reports.
    QVERIFY(started.wait(1000) || started.count() > 0);
    QTRY_COMPARE(started.count(), 2);
    QCOMPARE(started.at(0).at(0).toString(), dir.filePath("data/tarvel/tpa/a.tpa"));
    const auto starts = platform.startedPackages();
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.at(0).mode, 5);
    QCOMPARE(starts.at(0).deviceId, QString("dev"));
    QVERIFY(starts.at(0).libraryPath.isEmpty());
    QCOMPARE(starts.at(1).libraryPath, QString("/lib/x.so"));
}

void tst_PlatformPlugin::startTpaActivityRunsTheLauncherWithArguments()
{
    TestWorkDir dir;
    PlatformDouble platform;
    const QString log = dir.filePath("launcher.log");
    // Writes each argument in brackets on a line of its own, so a split argument would show. The
    // log is written under another name and then renamed, so once it exists it is complete.
    QVERIFY(dir.writeFile("launcher.sh", QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"%1.tmp\"\nmv \"%1.tmp\" \"%1\"\n")
                                             .arg(log).toUtf8()));
    // The script needs the execute right, and the rights stay with the owner alone.
    QFile::setPermissions(dir.filePath("launcher.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // The block ends the settings object, which writes the file, before the launcher is looked
        // up.
        QSettings s(dir.filePath("platform.ini"), QSettings::IniFormat);
        s.setValue("launcher/program", dir.filePath("launcher.sh"));
    }
    // A folder name with shell characters reaches the launcher as one plain argument.
    const QString folder = dir.filePath("pkg; touch hacked $(id)");
    MPlatformPlugin::getInstance()->startTpaActivity("dev", folder, "/lib/y.so", 5);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 10000);
    // The order is folder, mode, library path; the device id is not passed on.
    QCOMPARE(dir.readFile("launcher.log"), QStringLiteral("[%1]\n[5]\n[/lib/y.so]\n").arg(folder).toUtf8());
    // A shell reading the folder name would have run the "touch" after the semicolon.
    QVERIFY(!QFile::exists(dir.filePath("hacked")));
}

void tst_PlatformPlugin::launcherOnlyFromAPrivateFile_data()
{
    QTest::addColumn<QString>("file");     // platform.ini: its mode, "other" (another account's) or "link"
    QTest::addColumn<QString>("folder");   // the working folder: its mode or "other"
    QTest::addColumn<bool>("identityFirst");
    QTest::addColumn<bool>("runs");
    QTest::newRow("private file in a private folder") << "0600" << "0700" << false << true;
    // Being readable by others does no harm; what counts is who may write. The identity call also
    // narrows this file to 0600.
    QTest::newRow("private file read by others") << "0644" << "0755" << true << true;
    QTest::newRow("file its group may write") << "0660" << "0700" << false << false;
    // Reading the identity must not tighten the file to 0600 first and so make it pass as private
    // afterwards.
    QTest::newRow("file its group may write, identity read first") << "0664" << "0700" << true << false;
    QTest::newRow("file others may write") << "0602" << "0700" << false << false;
    QTest::newRow("another account's file") << "other" << "0700" << false << false;
    // The link is refused although the file it points to would be accepted by itself.
    QTest::newRow("link to a private file") << "link" << "0700" << false << false;
    // Whoever may write to the folder can replace the file in it, so the file's own mode is not
    // enough.
    QTest::newRow("folder its group may write") << "0600" << "0770" << false << false;
    // The sticky bit stops others from removing the file, but not from creating one where none
    // exists, so the folder is still refused.
    QTest::newRow("folder anyone may write") << "0600" << "01777" << true << false;
    QTest::newRow("another account's folder") << "0600" << "other" << false << false;
}

// The launcher runs as the pupil's own account: a platform.ini that someone else may have
// written, or put in place, names none. Its language and identity are read all the same.
void tst_PlatformPlugin::launcherOnlyFromAPrivateFile()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(bool, identityFirst);
    QFETCH(bool, runs);
    // Changing a file's owner takes root's rights, so these rows are skipped for ordinary
    // accounts.
    if ((file == "other" || folder == "other") && ::geteuid() != 0)
        QSKIP("only an administrator can give a file to another account here");
    QTemporaryDir programs;   // the launcher itself is private and lies elsewhere
    const QString mark = programs.filePath("launched");
    QFile launcher(programs.filePath("launcher.sh"));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    // The script leaves a mark file, and its existence tells whether the launcher really ran.
    launcher.write("#!/bin/sh\necho ran > \"" + QFile::encodeName(mark) + "\"\n");
    launcher.close();
    QFile::setPermissions(launcher.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TestWorkDir dir;
    PlatformDouble platform;
    // The language stands in the same file as the program, so one read shows that a refused
    // launcher does not discard the rest.
    const QByteArray ini = "[platform]\nlanguage=en_US\n[launcher]\nprogram=" + QFile::encodeName(launcher.fileName()) + "\n";
    const QByteArray here = QFile::encodeName(dir.path());
    const QByteArray iniPath = QFile::encodeName(dir.filePath("platform.ini"));
    if (file == "link") {
        QVERIFY(dir.writeFile("real.ini", ini));
        QVERIFY(QFile::link(dir.filePath("real.ini"), dir.filePath("platform.ini")));
    } else {
        QVERIFY(dir.writeFile("platform.ini", ini));
        // The text is read as octal, so "0660" becomes the mode 0660; the words "other" and "link"
        // never reach the conversion.
        QVERIFY(::chmod(iniPath.constData(), file == "other" ? 0600 : mode_t(file.toInt(nullptr, 8))) == 0);
        if (file == "other")
            QVERIFY(::chown(iniPath.constData(), 65534, 65534) == 0);
    }
    // The folder's rights are changed last, when the files inside are already in place.
    QVERIFY(::chmod(here.constData(), folder == "other" ? 0700 : mode_t(folder.toInt(nullptr, 8))) == 0);
    if (folder == "other")
        QVERIFY(::chown(here.constData(), 65534, 65534) == 0);
    // Noted before the plug-in touches the file, to compare with its mode afterwards.
    const mode_t fileMode = modeOf(iniPath);

    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    // Comes before the launch on purpose: reading the identity may rewrite platform.ini or its
    // mode, and the launcher's check must still judge the file rightly.
    const QString device = identityFirst ? p->getDeviceId() : QString();
    const QString language = p->getLanguage();
    QSignalSpy started(p->getNotifier(), &MNotifier::tpaStarted);
    QSignalSpy notOpened(p->getNotifier(), &MNotifier::tpaNotOpened);
    p->startTpaActivity("dev", dir.filePath("data/tarvel/tpa/7.tpa"), 5);
    // tpaStarted comes whether or not a program runs; a refused launcher shows in tpaNotOpened and
    // in the missing mark.
    const bool reported = started.wait(10000) || started.count() > 0;
    QCoreApplication::sendPostedEvents();   // the report of no program comes in the same turn
    if (runs)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mark), 10000);
    // Read before the folder is handed back to this account. Owner and mode are restored ahead of
    // the checks below, because a failing check leaves the function at once and the folder must
    // still be removable.
    const mode_t fileModeAfter = modeOf(iniPath);
    ::chown(here.constData(), ::geteuid(), ::getegid());
    ::chmod(here.constData(), 0700);

    QVERIFY(reported);
    QCOMPARE(notOpened.count(), runs ? 0 : 1);
    QCOMPARE(QFileInfo::exists(mark), runs);
    QCOMPARE(language, QString("en_US"));
    // For the 0644 row the mode afterwards is 0600; the 0664 row keeps 0664.
    if (identityFirst) {
        QCOMPARE(device.size(), 32);
        // A file others may have written keeps its mode: narrowing it now would not make what
        // they wrote the pupil's own. A private one is kept from others' eyes.
        QCOMPARE(fileModeAfter, runs ? mode_t(0600) : fileMode);
    }
}

void tst_PlatformPlugin::progressDialogDismissal()
{
    PlatformDouble platform;
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    QSignalSpy dismissed(p->getNotifier(), &MNotifier::progressDialogDismissed);

    p->showProgressDialog(QString());
    QVERIFY(p->isProgressDialogShown());
    p->dismissProgressDialog();
    QVERIFY(!p->isProgressDialogShown());
    // Closing by the program itself is not reported; the signal is for a dismissal by the user.
    QCOMPARE(dismissed.count(), 0);
    p->dismissProgressDialog();   // nothing shown: harmless

    p->showProgressDialog(QStringLiteral("正在加载"));
    QVERIFY(p->progressDialog());
    // Escape is the user's way to dismiss the dialog, and it reports once.
    QTest::keyClick(p->progressDialog(), Qt::Key_Escape);
    QCOMPARE(dismissed.count(), 1);
    QVERIFY(!p->isProgressDialogShown());

    p->showProgressDialog(QString());
    // The double's dismissal has to take the same path as the key, so the count goes from 1 to 2.
    platform.userDismissesProgressDialog();
    QCOMPARE(dismissed.count(), 2);

    // Showing a second dialog replaces the first without a dismissal report.
    p->showProgressDialog(QString());
    p->showProgressDialog(QString());
    QCOMPARE(dismissed.count(), 2);
}

void tst_PlatformPlugin::webLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://www.example.org/a?b=1" << "https://www.example.org/a?b=1";
    // The scheme is recognised in any case and comes out in small letters.
    QTest::newRow("http upper") << "HTTP://example.org" << "http://example.org";
    QTest::newRow("no scheme") << "www.example.org/page" << "http://www.example.org/page";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    // A web scheme alone is not enough: without a host there is nothing to open.
    QTest::newRow("no host") << "http:///path" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("other scheme") << "ftp://example.org/x" << "";
    // Read strictly, "example.com" would be the scheme here. Digits after the colon make it a host
    // with a port, and http is put in front.
    QTest::newRow("host and port") << "example.com:8080" << "http://example.com:8080";
    QTest::newRow("host, port and path") << "localhost:3000/games" << "http://localhost:3000/games";
    QTest::newRow("address and port") << "127.0.0.1:8080/a?b=1" << "http://127.0.0.1:8080/a?b=1";
    QTest::newRow("https with a port stays") << "https://example.com:8443/x" << "https://example.com:8443/x";
    QTest::newRow("Localhost in capitals") << "LOCALHOST:3000" << "http://localhost:3000";
    // This has the same shape as a host and port, so known schemes must be refused before that
    // reading is tried.
    QTest::newRow("javascript followed by digits") << "javascript:1" << "";
    QTest::newRow("file followed by digits") << "file:8080/etc/passwd" << "";
    QTest::newRow("data") << "data:text/html,<b>x</b>" << "";
    // Ports end at 65535, so this is neither a usable address nor a scheme to open.
    QTest::newRow("port out of range") << "example.com:99999" << "";
}

void tst_PlatformPlugin::webLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    const QUrl url = MPlatformPlugin::webLinkUrl(link);
    // A refused link comes back as an invalid address, which is mapped to the empty text the table
    // uses.
    QCOMPARE(url.isValid() ? url.toString() : QString(), opened);
}

void tst_PlatformPlugin::openBrowserUrlOpensOnlyWebAddresses()
{
    UrlCatcher catcher;
    // Qt now calls the catcher's slot, by its name, in place of the desktop's browser. The file
    // scheme is caught too, so a file address let through by mistake would land in the list.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    // Clears browsers left by earlier use of the shared plug-in.
    p->destroyAll();
    const int id = p->createBrowser(0, 0, 1200, 720, QString());
    QVERIFY(p->openBrowserUrl(id, "https://example.org/help", 1, nullptr));
    QVERIFY(!p->openBrowserUrl(id, "file:///etc/passwd", 1, nullptr));
    QVERIFY(MPlatformPlugin::openWebLink("example.org"));
    // The handlers go before the comparison, which may leave the function, and before the catcher
    // itself is destroyed.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl("https://example.org/help"), QUrl("http://example.org")}));
}

void tst_PlatformPlugin::wavDuration()
{
    TestWorkDir dir;
    // 16 kHz mono 16-bit: 32000 bytes a second; 1.5 s of silence after a "LIST" chunk.
    auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    // 48000 bytes at 32000 a second last 1.5 s, the 1500 ms expected below.
    const QByteArray samples(48000, '\0');
    // The sixteen bytes of a plain PCM header: format 1, one channel, 16000 samples and 32000
    // bytes a second, 2 bytes a sample frame, 16 bits a sample.
    QByteArray fmt = le16(1) + le16(1) + le32(16000) + le32(32000) + le16(2) + le16(16);
    // A chunk of odd length is followed by a padding byte that its size does not count. A reader
    // that skips just the three bytes of "LIST" misses the "data" chunk by one.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "LIST" + le32(3) + "abc" + QByteArray(1, 0)
        + "data" + le32(quint32(samples.size())) + samples;
    // The RIFF size counts what follows the first eight bytes, "WAVE" included.
    QVERIFY(dir.writeFile("voice.wav", "RIFF" + le32(quint32(body.size())) + body));
    QVERIFY(dir.writeFile("not.wav", "plain text"));
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    QCOMPARE(p->getMediaDuration(dir.filePath("voice.wav")), qint64(1500));
    // A file that is no WAV and a file that is missing both have length 0, not an error.
    QCOMPARE(p->getMediaDuration(dir.filePath("not.wav")), qint64(0));
    QCOMPARE(p->getMediaDuration(dir.filePath("missing.wav")), qint64(0));
    // Without a media reader there is no picture of any file: a drawn stand-in would pass a
    // sound or a text file off as a film.
    QVERIFY(!p->hasMediaReader());
    QVERIFY(p->getVideoThumbnail(dir.filePath("voice.wav")).isNull());
    QVERIFY(p->getVideoThumbnail(dir.filePath("not.wav")).isNull());
    QVERIFY(p->getVideoThumbnail(dir.filePath("missing.mp4")).isNull());
}

// An installed reader answers for every file that is not forced by a test.
void tst_PlatformPlugin::installedMediaReaderAnswers()
{
    TestWorkDir dir;
    QVERIFY(dir.writeFile("a.ogg", "whatever"));
    QVERIFY(dir.writeFile("forced.ogg", "whatever"));
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    // Collects the names the reader is asked for, so the end of the test can tell which calls
    // reached it.
    QStringList asked;
    MPlatformPlugin::MediaReader reader;
    reader.duration = [&asked](const QString &path) { asked << QFileInfo(path).fileName(); return qint64(4321); };
    reader.still = [&asked](const QString &path) {
        asked << QFileInfo(path).fileName();
        QImage frame(8, 6, QImage::Format_RGB32);
        frame.fill(Qt::red);
        return frame;
    };
    p->setMediaReader(reader);
    // The forced length wins over the installed reader, so the reader is not asked about this
    // file.
    p->setMediaOverride(dir.filePath("forced.ogg"), 99);
    QCOMPARE(p->getMediaDuration(dir.filePath("a.ogg")), qint64(4321));
    QCOMPARE(p->getVideoThumbnail(dir.filePath("a.ogg")).size(), QSize(8, 6));
    QCOMPARE(p->getMediaDuration(dir.filePath("forced.ogg")), qint64(99));
    // A missing file is not handed to the reader.
    QCOMPARE(p->getMediaDuration(dir.filePath("missing.ogg")), qint64(0));
    QVERIFY(p->getVideoThumbnail(dir.filePath("missing.ogg")).isNull());
    // An empty reader takes the installed one out. It must not stay, since its functions refer to
    // the local list.
    p->setMediaReader(MPlatformPlugin::MediaReader());
    p->clearRecords();
    // Two entries for one file: one from the length and one from the picture. The forced and the
    // missing file are absent.
    QCOMPARE(asked, (QStringList{"a.ogg", "a.ogg"}));
}

// A WAV header followed by a 2 GB hole reads as chunks of nothing: the length reader gives up
// after the few chunks a sound has before its samples, instead of walking the whole file.
void tst_PlatformPlugin::wavOfEmptyChunksEnds()
{
    TestWorkDir dir;
    // The length is given, so the array holds exactly the twelve header bytes. The size field is
    // 2^31 - 8, which fits the file once it is grown to 2^31 bytes.
    QVERIFY(dir.writeFile("hole.wav", QByteArray("RIFF\xf8\xff\xff\x7fWAVE", 12)));
    QFile hole(dir.filePath("hole.wav"));
    // The added part reads as zeros, so every eight bytes look like a chunk of size 0. Walking
    // them all would take some 268 million steps.
    QVERIFY(hole.open(QIODevice::ReadWrite) && hole.resize(qint64(2) << 30));
    hole.close();
    QCOMPARE(MPlatformPlugin::getInstance()->getMediaDuration(hole.fileName()), qint64(0));
}

void tst_PlatformPlugin::wavChunkSizesBeyondTheFile_data()
{
    QTest::addColumn<quint32>("fmtSize");
    // Just below the limit of a signed 32-bit number, so it passes as a plausible positive size.
    QTest::newRow("2 GiB header") << quint32(0x7ffffff0);
    // Read as a signed 32-bit number this is -16, so a check for "too large" alone could let it
    // through.
    QTest::newRow("4 GiB header") << quint32(0xfffffff0);
    // The file holds 16 bytes after the chunk's size, so 17 is the smallest claim that goes beyond
    // it.
    QTest::newRow("one past the file") << quint32(17);
}

// A tiny file whose "fmt " chunk claims gigabytes: the reader must not allocate what the file
// says. Run in a child process whose address space is capped just above what it uses, so an
// allocation of the claimed size fails there instead of passing unnoticed.
void tst_PlatformPlugin::wavChunkSizesBeyondTheFile()
{
    QFETCH(quint32, fmtSize);
    TestWorkDir dir;
    auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    const QByteArray fmt = QByteArray::fromHex("01000100803e0000007d000002001000");
    QVERIFY(dir.writeFile("huge.wav", "RIFF" + le32(36) + "WAVE" + "fmt " + le32(fmtSize) + fmt));
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    const QString path = dir.filePath("huge.wav");
    // The limit set below cannot be allowed to hit the test program itself, so it is applied in a
    // copy of the process.
    const pid_t child = ::fork();
    if (child == 0) {
        QFile status("/proc/self/status");
        qint64 vmKb = 0;
        if (status.open(QIODevice::ReadOnly)) {
            // The VmSize line gives the address space in kB; the number is the first word after
            // the label.
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    vmKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        }
        struct rlimit cap;
        // 256 MiB above the present use, turned from kB into bytes: enough for ordinary work, too
        // little for the 2 GiB claim.
        cap.rlim_cur = cap.rlim_max = rlim_t((vmKb + 256 * 1024) * 1024);
        ::setrlimit(RLIMIT_AS, &cap);
        // The child ends with _exit on each path, so it neither runs the remaining tests nor
        // removes the parent's work folder. Status 0 means length 0, 2 another length and 3 an
        // exception such as a failed allocation.
        try {
            const qint64 ms = p->getMediaDuration(path);
            ::_exit(ms == 0 ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
    }
    // The parent alone gets here; a negative value would mean that no child was made.
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before the status is read.
    QVERIFY2(WIFEXITED(status), "the reader died allocating the claimed chunk size");
    QCOMPARE(WEXITSTATUS(status), 0);
}

void tst_PlatformPlugin::removePackageReportsLater()
{
    MPlatformPlugin *p = MPlatformPlugin::getInstance();
    QSignalSpy removed(p->getNotifier(), &MNotifier::packageRemoved);
    // The package name is the file name without its folder and the ".apk" ending.
    QCOMPARE(p->packageNameOfApk("/x/y/com.example.reader.apk"), QString("com.example.reader"));
    p->removePackage("com.example.reader");
    // The report must not come inside the call, so that the caller can finish first.
    QCOMPARE(removed.count(), 0);
    QVERIFY(removed.wait(1000));
    QCOMPARE(removed.at(0).at(0).toString(), QString("com.example.reader"));
}

void tst_PlatformPlugin::networkOverride()
{
    PlatformDouble platform;
    // Both states are set in turn, so the result cannot come from the real network of the machine.
    platform.setNetworkConnected(false);
    QVERIFY(!MPlatformPlugin::getInstance()->isNetworkConnected());
    platform.setNetworkConnected(true);
    QVERIFY(MPlatformPlugin::getInstance()->isNetworkConnected());
}

QTEST_MAIN(tst_PlatformPlugin)
#include "tst_platformplugin.moc"
