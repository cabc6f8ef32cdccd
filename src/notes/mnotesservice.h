#pragma once
// The notes' exchanges with the platform's services, made by the sync worker with its network
// tool: one note written, changed or deleted on the account service, the notes of one item
// page by page, the items with notes and their search on the market service, the upload of a
// voice note's sound file to the questions-and-answers service, and media downloads. Every
// call blocks its thread (the worker's) until the reply or its time-out.

#include "notesrecords.h"

#include <QByteArray>
#include <QString>

namespace TarvelTools {
class MNetworkTool;
}

class MNotesService
{
public:
    // Notes per page of a notes list.
    static constexpr int kPageSize = 50;
    // Pages of one notes list read at most (a service that never sends a short page).
    static constexpr int kMaxPages = 200;
    static constexpr int kRequestTimeoutMs = 15000;
    static constexpr int kTransferTimeoutMs = 600000;

    MNotesService(TarvelTools::MNetworkTool *tool, const QString &language, const QString &userId);
    // The same exchanges for another pupil (a queued change of whoever made it); this one when
    // userId is no user id.
    MNotesService forUser(const QString &userId) const;

    // "app" for notes on market items, "cloud" otherwise.
    static QString hostSegment(bool isMarket);

    // A new note: true on a reply whose "statusText" is "OK"; newId receives its service id.
    bool addNotes(const NotesTaskObj &task, QString *newId);
    bool modifiedNotes(const NotesTaskObj &task, bool *answered = nullptr);
    // answered: the service sent a reply, whatever it says.
    bool deleteNotes(const NotesTaskObj &task, bool *answered = nullptr);
    // One page (from 1) of the notes of an item; an empty page still succeeds.
    bool getNotes(const QString &appId, const QString &type, int page, bool isMarket,
                  QList<MyNotesObj> &out);
    bool getNotesApps(const QString &page, const QString &count, QList<NotesAppObj> &out);
    bool getNotesClasses(const QString &page, const QString &count, QList<NotesAppObj> &out);
    bool searchAppByName(const QString &name, bool isMarket, QList<NotesAppObj> &out);
    // The task's sound file; url and md5 receive what the service answered. Waits at most the
    // transfer time-out.
    bool uploadFile(const NotesTaskObj &task, QString *url, QString *md5);
    // Downloads url into path: the bytes go to a temporary file beside it that becomes path
    // only when complete, so an interrupted download never passes for the whole file.
    bool downloadFile(const QString &url, const QString &path);

    // Reply readers.
    static bool readNotesList(const QByteArray &body, const QString &requestedId, bool isMarket,
                              QList<MyNotesObj> &out);
    // Market items (list of objects) and cloud classes (list of lists, each holding the object
    // first); owner goes into the last field.
    static bool readMarketApps(const QByteArray &body, const QString &owner, QList<NotesAppObj> &out);
    static bool readCloudClasses(const QByteArray &body, const QString &owner, QList<NotesAppObj> &out);
    static bool readSearch(const QByteArray &body, bool isMarket, QList<NotesAppObj> &out);
    // The temporary file of a download into path.
    static QString partialPath(const QString &path);

private:
    QString accountUrl(const QString &path) const;
    bool listRequest(const QString &path, bool isMarket, bool search, QList<NotesAppObj> &out);

    TarvelTools::MNetworkTool *m_tool;
    QString m_language;
    QString m_userId;
};
