#include "mreplycheck.h"

#include "mbodylimit.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

bool replyIsComplete(QNetworkReply *reply, qint64 bodySize)
{
    const QNetworkReply::NetworkError error = reply->error();
    const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied
                                  && error <= QNetworkReply::UnknownContentError)
                                 || (error >= QNetworkReply::InternalServerError
                                     && error <= QNetworkReply::UnknownServerError);
    if (error != QNetworkReply::NoError && !httpStatusError)
        return false;
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A compressed body is counted after decoding: its length cannot be compared.
    return !length.isValid() || !reply->rawHeader("Content-Encoding").isEmpty()
           || length.toLongLong() == bodySize;
}

bool takeBoundedBody(QNetworkReply *reply, QByteArray &body)
{
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return true;
    if (MBodyLimit::exceeded(body.size() + available)) {
        body = QByteArray();
        return false;
    }
    if (body.capacity() == 0) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.isValid() ? length.toLongLong() : 0;
        // A hostile length is no reason to take memory: the limit bounds the room.
        const qint64 room = qMin(announced, MBodyLimit::bytes());
        if (room > available && room < std::numeric_limits<int>::max())
            body.reserve(int(room));
    }
    const int at = body.size();
    body.resize(at + int(available));
    const qint64 got = reply->read(body.data() + at, available);
    body.resize(at + int(qMax<qint64>(got, 0)));
    return true;
}
