#pragma once
// The pupil's coin account as the market service reports it: read by the course screens
// before a subscription and by the practice screens. A plain value.

#include "mservicereply.h"

#include <QString>
#include <QVariantMap>

struct BalanceObj {
    QString id;          // the account id
    QString money;       // coins, as the service writes them
    QString integral;
    QString safflower;
    QString free_count;

    static BalanceObj fromMap(const QVariantMap &map)
    {
        BalanceObj b;
        b.id = MServiceReply::text(map, QStringLiteral("id"));
        b.money = MServiceReply::text(map, QStringLiteral("money"));
        b.integral = MServiceReply::text(map, QStringLiteral("integral"));
        b.safflower = MServiceReply::text(map, QStringLiteral("safflower"));
        b.free_count = MServiceReply::text(map, QStringLiteral("free_count"));
        return b;
    }
};
