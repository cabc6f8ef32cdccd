/*
 * Turns the common exam window into the children's one through a Look alone: picture files,
 * margins and the children flag.
 */
#include "mexamquestionbabywid.h"

ExamQuestionWindow::Look MExamQuestionBabyWid::childrenLook()
{
    Look look;
    look.children = true;
    look.backgroundFile = QStringLiteral("exam_bg.png");
    look.sideMargin = 31;
    look.topMargin = 24;
    look.soundOffPicture = QStringLiteral("sound_dis.png");
    return look;
}

MExamQuestionBabyWid::MExamQuestionBabyWid(QWidget *parent, const QSize &screen)
    : ExamQuestionWindow(childrenLook(), parent, screen)
{
}
