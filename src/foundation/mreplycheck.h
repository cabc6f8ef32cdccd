#pragma once
// The one rule for "did the whole reply arrive" shared by the blocking helpers that read a
// QNetworkReply themselves.

#include <QtGlobal>

class QNetworkReply;

// True when the finished reply carried its whole body: a page of any HTTP status (an error
// page is a complete reply too) whose length matches the announced one. A reply cut off by
// the network, refused, aborted or without any HTTP status is not complete.
bool replyIsComplete(QNetworkReply *reply, qint64 bodySize);
