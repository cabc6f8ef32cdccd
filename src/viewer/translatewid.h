#pragma once
// The translation pop-up over a reader: a title, a close button and the answer in a flickable
// text view. Made for one translation; deletes itself when closed.

#include "translatelib.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TextViewWid;
class TranslateObj;

class TranslateWid : public QWidget, public TranslateLib
{
    Q_OBJECT
public:
    explicit TranslateWid(QWidget *parent = nullptr);

    void translate(const QString &text) override;
    void showSize(const QSize &size) override;
    void showAt(const QPoint &position) override;

    TextViewWid *textView() const { return m_textView; }
    QPushButton *closeButton() const { return m_closeButton; }
    TranslateObj *translator() const { return m_translator; }

public slots:
    void transFilish_slots(QString result);
    void mClose_slots();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutPopUp();
    void writeTexts();
    void paintBackground();

    TextViewWid *m_textView;
    QPushButton *m_closeButton;
    QLabel *m_title;
    TranslateObj *m_translator;
    bool m_waiting = true;   // no answer yet: the view shows that it is translating
    bool m_failed = false;   // no answer in time: the view says so
};
