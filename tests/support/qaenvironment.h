#pragma once
// A fresh installation for the questions-and-answers tests: its own working directory with
// the database, the loopback service named for every service (questions and answers under
// "/qa/"), a signed-in pupil with an avatar address, and short time-outs. Header-only: the
// tests that use it link the foundation and platform libraries anyway.

#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "pngbytes.h"
#include "testworkdir.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QImage>

class QaEnvironment
{
public:
    explicit QaEnvironment(int timeoutCapMs = 2000)
        : previousCap(MTimeouts::cap())
    {
        g_sdcardPath.clear();
        g_dataRootPath.clear();
        MTimeouts::setCap(timeoutCapMs);
        started = service.start() && service.writeServicesFile(dir.filePath(QStringLiteral("services.ini")));
        MServiceConfig::reload();
        databaseReady = checkDatabase();
        g_tarvelUid = QStringLiteral("1001");
        g_userName = QStringLiteral("小明");
        g_headPortriatUrl = QStringLiteral("http://faces.invalid/own.png");
        g_headPortriatReurl = QString();
    }
    ~QaEnvironment()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.stop();
        MDatabaseManager::releaseConnection();
        g_tarvelUid.clear();
        g_userName.clear();
        g_headPortriatUrl.clear();
        g_headPortriatReurl.clear();
        g_sdcardPath.clear();
        g_dataRootPath.clear();
        MTimeouts::setCap(previousCap);
        MServiceConfig::reload();
    }
    QaEnvironment(const QaEnvironment &) = delete;
    QaEnvironment &operator=(const QaEnvironment &) = delete;

    // "<service>/<path>": an address on the loopback service.
    QString url(const QString &path) const { return service.baseUrl() + path; }
    // "<data root>/qa/<name>".
    QString qaFile(const QString &name) const
    {
        return dir.filePath(QStringLiteral("data/tarvel/doruv3/qa/") + name);
    }

    // PNG bytes of a small picture in one colour, as the service serves pictures.
    static QByteArray png(const QColor &colour) { return pngBytes(QSize(8, 8), colour, QImage::Format_RGB32); }

    int previousCap = 0;
    TestWorkDir dir;   // first: the working directory the rest lives in
    LoopbackService service;
    bool started = false;
    bool databaseReady = false;
};
