#pragma once
// The exam's quit prompt: "The exercise is not finished, do you want to quit?" with Yes (0)
// and No (1). Escape or the Close key means No. Created by the exam window as its child.

#include "mexamclew.h"
#include "mscreensize.h"

class MQsQuitClew : public MExamClew
{
    Q_OBJECT
public:
    explicit MQsQuitClew(QWidget *parent, const QSize &screen = mDesktopSize());

    // The children's look (theme pictures) and the normal look; each builds once.
    void buildBabyLayout();
    void buildLayout();

protected:
    void dismiss() override;
    QString okText() const override { return tr("Yes"); }
    QString cancelText() const override { return tr("No"); }
    QString messageHtml() const override;
};
