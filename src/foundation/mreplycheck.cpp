#include "mreplycheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>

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
