#pragma once
// The records of the pupil's notes: one note, one queued change of a note (a row of the task
// queue) and one item (package, course or class) that has notes. Plain values, copied freely
// between the notes manager, its sync worker and the notes screens.

#include <QList>
#include <QMetaType>
#include <QString>

// One note. Integers (ids) are held as decimal text.
struct MyNotesObj {
    QString notesId;      // the note's id on the account service; "0" until it was sent
    QString id;           // local row id; "-1" for a note read from the service
    QString appId;        // inner item the note is about; "0" for the parent itself
    QString parentId;     // package, course or class whose notes list holds the note
    QString userId;
    QString type;         // "0" video, "1" text, "2" audio, "3" voice
    QString title;
    QString content;
    QString length;       // play time of a voice or media note
    QString playUrl;
    QString lrcUrl;
    QString iconUrl;
    QString path;         // local media file; empty until downloaded or recorded
    QString addDT;        // "yyyy-MM-dd hh:mm:ss"
    QString modifiedDT;   // same form
    QString hostType;     // "market" for notes on market items, "app" otherwise
};

// One queued change of a note: the command and a copy of the note row taken when the change
// was queued, so that it can still be sent after the row has changed or gone.
struct NotesTaskObj {
    QString id;          // queue order, lower first
    QString command;     // "add", "modified", "delete" or "download"
    QString dbId;        // local row id of the note
    QString notesId;
    QString appId;
    QString parentId;
    QString userId;
    QString type;
    QString title;
    QString content;
    QString length;
    QString playUrl;
    QString lrcUrl;
    QString iconUrl;
    QString path;        // for "download": the file the download writes
    QString addDT;
    QString modifiedDT;
    QString exeTimes;    // attempts; odd while the task has failed in the current pass
    QString hostType;

    bool isMarket() const { return hostType == QLatin1String("market"); }
};

// One item with notes, for the My Notes screen.
struct NotesAppObj {
    QString appId;
    QString userId;
    QString catId;
    QString aId;
    QString star;
    QString isVip;
    QString type;
    QString title;
    QString playUrl;
    QString iconUrl;
    QString notesTotal;
    QString lastAddDT;   // time of the item's newest note, "yyyy-MM-dd hh:mm:ss"
    QString comeFrom;    // "market" or "app"
    // The local row id for a record read from the table, the owner's user id for a record
    // built from a service list.
    QString rowOrOwner;
};

// The form of every note time.
extern const QString kNotesTimeFormat;

// True when received is a later time than stored. A time that does not parse counts as older
// than one that does; two unreadable times count as equal.
bool notesTimeIsLater(const QString &received, const QString &stored);

// True for a note id the service gave: a positive decimal number that fits 64 bits ("0" and ""
// mean not sent yet; anything else is no id at all). A pupil's user id takes the same test.
bool notesHasServerId(const QString &notesId);

Q_DECLARE_METATYPE(MyNotesObj)
Q_DECLARE_METATYPE(NotesAppObj)
Q_DECLARE_METATYPE(NotesTaskObj)
