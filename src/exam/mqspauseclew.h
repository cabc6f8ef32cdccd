#pragma once
// The exam's pause prompt: shown while the exam is paused, with Continue (0) and Restart (1).
// Escape or the Close key continues the exam; only the Restart button starts it again.
// Created by the exam window as its child.

#include "mexamclew.h"
#include "mscreensize.h"

class MQsPauseClew : public MExamClew
{
    Q_OBJECT
public:
    explicit MQsPauseClew(QWidget *parent, const QSize &screen = mDesktopSize());

    void buildBabyLayout();
    void buildLayout();

protected:
    void dismiss() override;
    int codeWithoutSender() const override { return 0; }
    void retranslate() override;
    QString okText() const override { return tr("Continue"); }
    QString cancelText() const override { return tr("Restart"); }
    QString messageHtml() const override;
    QString pauseText() const { return tr("Pause") + QStringLiteral("..."); }

private:
    bool m_babyBuilt = false;
};
