#pragma once
// The sample courses, for the series routes that courses share (description, lessons,
// comments): each of those handlers first asks whether the id is a course or a lesson of one.

#include "loopbackservice.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace SampleCourses {

// The reply for a course description, lesson page or comment page, or nothing when the id
// in the request is not one of the sample courses (or their lessons).
std::optional<LoopbackService::Reply> description(const LoopbackService::Request &req, int id);
std::optional<LoopbackService::Reply> lessons(const LoopbackService::Request &req, int id, int page, int limit);
std::optional<LoopbackService::Reply> comments(const LoopbackService::Request &req, int id, int page, int size);

// The text a lesson teaches (lesson n of a course): its title and its lines, for the lesson
// list, its lyrics, its story page and its web page alike.
struct LessonText {
    QString title;
    QStringList lines;
};
LessonText lessonText(int course, int n);

// The pupil's coins, shared by every purchase of the sample platform (the balance route
// reports them): spendCoins takes the amount when there are enough, writing the coins left
// and what was bought with them (a section of the platform's state and its new value) in one
// write; nothing changes when there are too few or the state cannot be written.
int coins(const QString &uid);
enum class Spent { Yes, NotEnough, NotKept };
Spent spendCoins(const QString &uid, int amount, const QString &section, const QJsonValue &value);

// The courses the pupil subscribed to (id and title), the one subscribed from the start first.
QList<std::pair<int, QString>> subscribed(const QString &uid);

} // namespace SampleCourses
