#pragma once
// The children's exam window: a picture clock and a board of picture digits on the left, the
// title banner with the buttons on the right. Created by the practice container (see
// ExamQuestionAbs for how it is driven); the rest of the system knows it as ExamQuestionAbs.
#include "examquestionwindow.h"

class MExamQuestionBabyWid : public ExamQuestionWindow
{
    Q_OBJECT
public:
    explicit MExamQuestionBabyWid(QWidget *parent = nullptr, const QSize &screen = mDesktopSize());
    static Look childrenLook();
};
