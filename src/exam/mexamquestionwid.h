#pragma once
// The adult exam window: a left panel with the clock and the question board, the title and
// the buttons above the question area. Created by the practice container (see
// ExamQuestionAbs for how it is driven); the rest of the system knows it as ExamQuestionAbs.
#include "examquestionwindow.h"

class MExamQuestionWid : public ExamQuestionWindow
{
    Q_OBJECT
public:
    explicit MExamQuestionWid(QWidget *parent = nullptr, const QSize &screen = mDesktopSize());
    static Look adultLook();
};
