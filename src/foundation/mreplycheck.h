#pragma once
// The one rule for "did the whole reply arrive" shared by the blocking helpers that read a
// QNetworkReply themselves.

#include <QtGlobal>

class QNetworkReply;

// True when the finished reply carried its whole body: a page of any HTTP status (an error
// page is a complete reply too) whose length matches the announced one. A reply cut off by
// the network, refused, aborted or without any HTTP status is not complete.
bool replyIsComplete(QNetworkReply *reply, qint64 bodySize);

class QByteArray;

// Bytes a reply read into memory may hold before its socket is left unread: large bodies
// then arrive in blocks of this size that the GUI thread takes in well under a frame.
constexpr qint64 kReplyReadBlockBytes = 256 * 1024;

// Moves the bytes the reply has ready to the end of body, which is given room for the whole
// announced length on the first block (never more than MBodyLimit). False, with body emptied,
// once the body would pass MBodyLimit: the caller then gives the reply up.
bool takeBoundedBody(QNetworkReply *reply, QByteArray &body);
