#pragma once
// The sample courses, for the series routes that courses share (description, lessons,
// comments): each of those handlers first asks whether the id is a course or a lesson of one.

#include "loopbackservice.h"

#include <optional>

namespace SampleCourses {

// The reply for a course description, lesson page or comment page, or nothing when the id
// in the request is not one of the sample courses (or their lessons).
std::optional<LoopbackService::Reply> description(const LoopbackService::Request &req, int id);
std::optional<LoopbackService::Reply> lessons(const LoopbackService::Request &req, int id, int page, int limit);
std::optional<LoopbackService::Reply> comments(const LoopbackService::Request &req, int id, int page, int size);

// The pupil's coins, shared by every purchase of the sample platform (the balance route
// reports them): spendCoins takes the amount and returns true when there were enough.
int coins(const QString &uid);
bool spendCoins(const QString &uid, int amount);

} // namespace SampleCourses
