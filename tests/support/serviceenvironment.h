#pragma once
// A fresh installation for tests of a data service: its own working directory (so the data
// root is new), the loopback service named for every service kind, time-outs capped, and the
// sample pupil's ids set. Header-only; undoes the ids and the services file when it goes.

#include "loopbackservice.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

class ServiceEnvironment
{
public:
    ServiceEnvironment(const QString &uid, const QString &openId)
    {
        MTimeouts::setCap(3000);
        g_sdcardPath.clear();
        g_dataRootPath.clear();
        started = service.start() && service.writeServicesFile(dir.filePath(QStringLiteral("services.ini")));
        MServiceConfig::reload();
        g_tarvelUid = uid;
        g_tarvelOpenid = openId;
    }
    ~ServiceEnvironment()
    {
        g_tarvelUid = QString();
        g_tarvelOpenid = QString();
        g_userName = QString();
        service.stop();
        g_sdcardPath.clear();
        g_dataRootPath.clear();
    }
    ServiceEnvironment(const ServiceEnvironment &) = delete;
    ServiceEnvironment &operator=(const ServiceEnvironment &) = delete;

    TestWorkDir dir;   // first: the working directory the rest lives in
    LoopbackService service;
    bool started = false;
};
