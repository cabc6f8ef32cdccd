#pragma once
// The class a pupil joined on the sample school service, for the class lists of the market
// service: its school's name and its own name ("3年级一班").

#include <QString>

#include <optional>
#include <utility>

namespace SampleSchool {

std::optional<std::pair<QString, QString>> joinedClass(const QString &uid);

} // namespace SampleSchool
