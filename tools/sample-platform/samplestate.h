#pragma once
// What the pupils changed on the sample platform (notes, messages, subscriptions, coins,
// purchases, saved cities, class joins, ...) and the id counters, kept in one JSON file beside
// the services file, so that a platform started again serves it again. Each area keeps its own
// section: it reads the section once, when it first needs it, and writes it back whole after
// each change; the file is replaced whole on every write, so a stop at any moment leaves
// either the old file or the new one.

#include <QJsonValue>
#include <QString>

namespace SampleState {

// Opens the state at path. A missing file starts from the built-in content; so does an
// unreadable one, which is first set aside under a new name, and so does fresh, which sets
// a readable file aside too but keeps its id counters, so no id is ever handed out twice.
// Returns a line for the log.
QString open(const QString &path, bool fresh);

// The section as the file held it; undefined when there is none (built-in content).
QJsonValue section(const QString &name);
// Replaces a section and writes the file.
void save(const QString &name, const QJsonValue &value);

// A new id from the counter: above every id it gave before and at least first.
qint64 nextId(const QString &counter, qint64 first);

} // namespace SampleState
