#pragma once
// The ways a service fails one request, for the rows of Qt Test _data tables: an HTTP error, a
// refusal inside a 200, a reply cut half way and no reply at all (the caller's capped time-out
// ends that wait). Header-only.

#include "loopbackservice.h"

#include <QList>
#include <QMetaType>
#include <QPair>

Q_DECLARE_METATYPE(LoopbackService::Reply)

namespace HostileReplies {

// okBody: what a whole reply would hold (the cut one starts with it); refusal: a 200 reply
// whose own status says no. Each with its row name.
inline QList<QPair<QString, LoopbackService::Reply>> replies(const QByteArray &okBody, const QByteArray &refusal)
{
    LoopbackService::Reply cut = LoopbackService::Reply::json(okBody + QByteArray(300, ' '));
    cut.cutAfter = qMax(1, okBody.size() / 2);
    LoopbackService::Reply silent = LoopbackService::Reply::json(okBody);
    silent.hang = true;
    return {{QStringLiteral("HTTP error"), LoopbackService::Reply::text("Internal error", 500)},
            {QStringLiteral("refusal inside a 200"), LoopbackService::Reply::json(refusal)},
            {QStringLiteral("cut reply"), cut},
            {QStringLiteral("no answer"), silent}};
}

} // namespace HostileReplies
