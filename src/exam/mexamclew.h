#pragma once
// The common part of the exam's pause and quit prompts: a translucent cover over the whole
// screen, a centred dialog with two buttons named "OK" (code 0) and "CANCEL" (code 1), the
// choice reported once through operation_signals, after which the prompt closes and deletes
// itself. Created by the exam window as its child.

#include <QLabel>
#include <QSize>
#include <QString>
#include <QWidget>

class QPushButton;
class QTextEdit;

class MExamClew : public QWidget
{
    Q_OBJECT
public:
    float widthFactor() const { return m_sx; }
    float heightFactor() const { return m_sy; }
    QLabel *dialog() const { return m_dialog; }

signals:
    void operation_signals(int code);

public slots:
    void btnClicked_slots();

protected:
    // designWidth: the width the prompt's layout was drawn for (1200, or 1220 for the pause).
    MExamClew(QWidget *parent, const QSize &screen, double designWidth);

    void keyReleaseEvent(QKeyEvent *event) override;
    // A language change while the prompt shows renews its texts.
    void changeEvent(QEvent *event) override;
    virtual void retranslate();
    QString titleText() const { return tr("Warm tips"); }
    virtual QString okText() const = 0;
    virtual QString cancelText() const = 0;
    virtual QString messageHtml() const = 0;
    // What Escape (or the Close key) chooses.
    virtual void dismiss() = 0;
    // What a call without a sending button chooses (-1: nothing).
    virtual int codeWithoutSender() const { return -1; }
    // Emits code (when not negative), gives the parent the focus and closes for good.
    void finish(int code);

    int fontSize() const;
    // A box of the given design size scaled to a height, its proportions kept.
    static QSize boxForHeight(const QSize &design, int height);
    QString pictureButtonStyle(bool swapped) const;
    QString flatButtonStyle() const;
    QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, const QString &style);
    // The two-pixel dark and light line between the buttons.
    QLabel *makeDivider(QWidget *parent, int buttonHeight, const QPoint &at);
    // The message box: rich text that the pupil cannot select or scroll.
    QTextEdit *makeMessage(QWidget *parent, double padding, int pixelSize);
    // A picture scaled to a label's width, then to its height when still taller.
    static QPixmap pictureFitting(const QString &path, const QSize &box);
    // The normal look shared by both prompts: a plain box with a title, a rule, a message
    // and two flat buttons.
    void buildPlainLook(int messageFontSize, double messageGap);
    // The title label of a dialog, centred across its width.
    QLabel *makeTitle(int width, int pixelSize);

    QLabel *m_dialog = nullptr;
    float m_sx = 1;
    float m_sy = 1;
    QString m_imageFolder;
};
