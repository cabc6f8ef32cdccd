#pragma once
// Shared by the store benchmarks: the loopback test service as the installation's services, a
// signed-in pupil, and every other address answered with the given store page (`routes` adds
// the page's own resources first).

#include "loopbackservice.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "testworkdir.h"

#include <functional>

inline bool serveStorePage(LoopbackService &service, const TestWorkDir &dir, const QByteArray &html,
                           const std::function<void(LoopbackService &)> &routes = {})
{
    if (!service.start() || !service.writeServicesFile(dir.filePath(QStringLiteral("services.ini"))))
        return false;
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("5");
    g_tarvelOpenid = QStringLiteral("open");
    if (routes)
        routes(service);
    LoopbackService::Reply page = LoopbackService::Reply::text(html);
    page.contentType = "text/html";
    service.route("GET", QStringLiteral(".*"), page);
    return true;
}
