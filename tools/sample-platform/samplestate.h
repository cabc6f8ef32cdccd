#pragma once
// What the pupils changed on the sample platform (notes, messages, subscriptions, coins,
// purchases, saved cities, class joins, ...) and the id counters, kept in one JSON file beside
// the services file, so that a platform started again serves it again. Each area keeps its own
// section: it reads the section once, when it first needs it, and writes it back whole after
// each change; the file is replaced whole on every write, so a stop at any moment leaves
// either the old file or the new one. Uploaded files are kept as files of their own in a
// folder beside it, so the state file stays small. Everything is the owner's alone.
//
// A change is confirmed only once it is written: save() and nextId() tell when it could not
// be, and the area then answers the request as failed (Sample::notKept()) and forgets the
// change, so the client keeps it and sends it again.

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace SampleState {

struct Opened {
    QString line;           // what happened, for the log
    bool writable = true;   // false: the file cannot be written and changes are refused
};

// Opens the state at path. A missing file starts from the built-in content; so does an
// unreadable one, which is first set aside under a new name (its ids are never handed out
// again: counters go on above what can still be read of it, above the id mark and above a
// floor taken from the clock), and so does fresh, which sets a readable file aside too but
// keeps its id counters; the folder of kept files is set aside with it, under the same ending.
// A state file that is a link is not followed: it is left alone and changes are refused.
// Temporary files a killed platform left behind are removed, and so are kept files the state
// does not name. The state is written at once, so a file that cannot be written is known
// (and told) from the start.
Opened open(const QString &path, bool fresh);

// The section as the file held it; undefined when there is none (built-in content).
QJsonValue section(const QString &name);
// Replaces a section (or several in one write) and writes the file; false when it could not
// be written, and then the state is as it was.
bool save(const QString &name, const QJsonValue &value);
bool save(const QList<QPair<QString, QJsonValue>> &sections);

// A new id from the counter: above every id it gave before and at least first; 0 when the
// counter could not be written (the id is then not handed out). The highest id ever handed
// out is also kept in a small file of its own beside the state ("<state file>.ids"), written
// before the id is handed out, so ids go on above it after the state file is lost.
qint64 nextId(const QString &counter, qint64 first);

// Keeps uploaded bytes as a file beside the state under a name made from its content (never
// from the uploader's file name); returns that name, or an empty text when it could not be
// written; written tells whether this call made the file (the same bytes may be kept already).
// The state must name the file next: a kept file the state does not name is removed at the
// next start, and dropFile() removes one at once (when the state could not be written). The
// folder of kept files and the files in it are never followed when they are links.
// file() reads a kept file back (empty when there is none by that name).
QString keepFile(const QByteArray &bytes, bool *written);
void dropFile(const QString &name);
QByteArray file(const QString &name);

} // namespace SampleState
