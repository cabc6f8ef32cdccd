#pragma once
// The sample plan packages' comments, for the comment routes that plan packages share with
// the series: the handler first asks whether the id is a plan package.

#include "loopbackservice.h"

#include <optional>

namespace SamplePractice {

// The older comments of a plan package (anchored by "e=", the smallest id already shown), or
// nothing when the id is no sample plan package or the request asks for newer ones.
std::optional<LoopbackService::Reply> comments(const LoopbackService::Request &req, int id, int size);

} // namespace SamplePractice
