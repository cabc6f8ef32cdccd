#pragma once
// Where the practice screens are opened from: the online-test browser's plan packages, a
// course's homework and its wrong-question page, and the re-exam of a wrong-question row. The
// practice container's exam windows are chosen here too. Registered with the home screen's
// other pages at start-up.

#include <QString>

class PracticeWid;
class QWidget;

namespace ExamWiring {

// A practice container over parent, as large as parent, shown on top.
PracticeWid *openPractice(QWidget *parent, int adult, int modelId, bool listMode);
void registerOpeners();

} // namespace ExamWiring
