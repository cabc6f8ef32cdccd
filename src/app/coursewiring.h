#pragma once
// Where the course window is opened from: the school chooser's courses (its demo course with
// the built-in course colours) and the course items of the module browsers. Registered with
// the home screen's other pages at start-up.

#include <QString>

class CourseDesWid;
class QWidget;

namespace CourseWiring {

// A course window over parent, as large as parent, shown and loading the course.
CourseDesWid *openCourseWindow(QWidget *parent, int moduleId, int colourMode, const QString &detailLink,
                               const QString &courseId);
void registerOpeners();

} // namespace CourseWiring
