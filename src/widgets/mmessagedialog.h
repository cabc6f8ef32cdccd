#pragma once
// A question or message laid over a screen: a dark box in the middle third with a title, a
// white rule, a text and one or two buttons. It covers the whole desktop, stays open when a
// button is pressed and reports through closeSignal(int) (1 for "okbtn", else 0); the
// calling screen releases it. Callers reach the parts by object name: "msgtitle",
// "msgtext", "seperator", "okbtn", "canclebtn".

#include <QWidget>

class MMessageDialog : public QWidget
{
    Q_OBJECT
public:
    // buttonCount 2: "okbtn" and "canclebtn"; 1: only "canclebtn"; 0: "canclebtn" alone in
    // the right-hand place.
    explicit MMessageDialog(int buttonCount, QWidget *parent = nullptr);
    // The question a screen asks when its content could not be downloaded: "Information",
    // "Download failed,please try again later", "Try again" ("okbtn") and "Exit"
    // ("canclebtn") over a dimmed screen, named "loginsuccess". Unlike other dialogs, whose
    // callers write their texts, it writes its own again when the language changes.
    static MMessageDialog *downloadRetry(QWidget *parent);

    void setTitle(const QString &text);
    void setText(const QString &text);
    // index 1 names "okbtn" with two buttons, "canclebtn" with one; index 2 names "canclebtn"
    // with two buttons. Other indexes are ignored.
    void setButtonText(int index, const QString &text);

signals:
    void closeSignal(int result);

public slots:
    void btnClicked();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double m_sx = 1.0;
    double m_sy = 1.0;
    int m_buttonCount = 0;
    bool m_downloadRetry = false;
    void writeDownloadRetryTexts();
};
