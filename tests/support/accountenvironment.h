#pragma once
// A fresh installation for tests of the sign-in: its own working directory and token key,
// the loopback service named for every service, and nobody signed in. Header-only: it needs
// the foundation and platform libraries that such tests link anyway.

#include "loopbackservice.h"
#include "mglobal.h"
#include "msavedsignin.h"
#include "mserviceconfig.h"
#include "mtokenprotector.h"
#include "testworkdir.h"

#include <QCoreApplication>

class AccountEnvironment
{
public:
    explicit AccountEnvironment(const QString &openId = QStringLiteral("this-installation"))
    {
        MTokenProtector::setKeyFilePath(dir.filePath(QStringLiteral("keys/token.key")));
        started = service.start() && service.writeServicesFile(dir.filePath(QStringLiteral("services.ini")));
        MServiceConfig::reload();
        g_tarvelOpenid = openId;
        g_tarvelUid.clear();
        g_tarvelSessionId.clear();
        g_userName.clear();
        MSavedSignIn::rememberUnsaved(QString());
    }
    ~AccountEnvironment()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.stop();
        MTokenProtector::setKeyFilePath(QString());
        MSavedSignIn::rememberUnsaved(QString());
        g_tarvelUid.clear();
        g_tarvelSessionId.clear();
        g_userName.clear();
    }
    AccountEnvironment(const AccountEnvironment &) = delete;
    AccountEnvironment &operator=(const AccountEnvironment &) = delete;

    TestWorkDir dir;   // first: the working directory the rest lives in
    LoopbackService service;
    bool started = false;
};
