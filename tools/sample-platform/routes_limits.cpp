// Session check and the parents' limits exchange of the account service. The session check
// answers "ok" for any token but "expired" (try a sign-out with it). The limits exchange
// holds no settings for anyone ("online_time" -1), so the limits the parents choose in the
// client stay; a user's limits may be named in the section "limits" of the platform's state,
// e.g. {"1001": {"online_hour": "2", "turn_off_begin": "12:00", "turn_off_end": "13:00",
// "turn_off_at": "21:00"}}, and are then sent as they are.

#include "sampleregistry.h"
#include "samplestate.h"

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
                      const QJsonValue named = SampleState::section(QStringLiteral("limits")).toObject().value(uid);
                      QJsonObject reply{{QStringLiteral("userId"), uid}, {QStringLiteral("online_time"), -1}};
                      if (named.isObject()) {
                          const QJsonObject limits = named.toObject();
                          for (auto it = limits.begin(); it != limits.end(); ++it)
                              reply.insert(it.key(), it.value());
                          if (!limits.contains(QStringLiteral("online_time")))
                              reply.insert(QStringLiteral("online_time"), 0);
                          reply.insert(QStringLiteral("userId"), uid);
                      }
                      return LoopbackService::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
                  });
});
