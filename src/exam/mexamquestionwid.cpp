/*
 * Gives the common exam window its adult look; beyond these values the class adds no behaviour of
 * its own.
 */
#include "mexamquestionwid.h"

ExamQuestionWindow::Look MExamQuestionWid::adultLook()
{
    Look look;
    look.children = false;
    look.backgroundFile = QStringLiteral("exam_bg.jpg");
    look.sideMargin = 15;
    look.topMargin = 15;
    look.soundOffPicture = QStringLiteral("sound_ban.png");
    return look;
}

MExamQuestionWid::MExamQuestionWid(QWidget *parent, const QSize &screen)
    : ExamQuestionWindow(adultLook(), parent, screen)
{
}
