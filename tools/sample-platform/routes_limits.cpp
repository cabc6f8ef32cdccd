// Session check and the parents' limits exchange of the account service. The session check
// answers "ok" for any token but "expired" (try a sign-out with it); the limits exchange gives
// every user two hours a day, a rest from 12:00 to 13:00 and the switch-off at 21:00.

#include "sampleregistry.h"

#include <QRegularExpression>

static SampleArea limits(QStringLiteral("limits"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/account/users/islogin"),
                  [](const LoopbackService::Request &request) {
                      const QString token = request.param(QStringLiteral("token"));
                      const bool rejected = token.isEmpty() || token == QLatin1String("expired");
                      return LoopbackService::Reply::text(rejected ? "error" : "ok");
                  });
    service.route("POST", QStringLiteral("/account/users/settings/[^/]+\\.json"),
                  [](const LoopbackService::Request &request) {
                      static const QRegularExpression user(QStringLiteral("/settings/([^/]+)\\.json$"));
                      const QString uid = user.match(request.path).captured(1);
                      const QJsonObject reply{{QStringLiteral("userId"), uid},
                                              {QStringLiteral("online_time"), 120},
                                              {QStringLiteral("online_hour"), QStringLiteral("2")},
                                              {QStringLiteral("turn_off_begin"), QStringLiteral("12:00")},
                                              {QStringLiteral("turn_off_end"), QStringLiteral("13:00")},
                                              {QStringLiteral("turn_off_at"), QStringLiteral("21:00")}};
                      return LoopbackService::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
                  });
});
