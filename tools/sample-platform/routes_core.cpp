// The platform's front door: a greeting at "/" and at the root of each service, so a person
// (or a script) can see that the sample platform answers.

#include "sampleregistry.h"

static SampleArea core(QStringLiteral("core"), [](LoopbackService &service) {
    service.route("GET", "/", LoopbackService::Reply::text("Tarvel-School sample platform\n"));
    for (const QString &key : LoopbackService::serviceKeys())
        service.route("GET", QStringLiteral("/%1/?").arg(key),
                      Sample::ok(QJsonObject{{QStringLiteral("service"), key}}));
});
