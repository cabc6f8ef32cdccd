#pragma once
// A notice drawn on the theme's full-screen frame picture: the title "Oops...", a text and a
// close icon. It covers the whole desktop, stays open when closed by the icon and reports
// through closeSignal(0); the calling screen releases it. Parts: "msgtitle", "msgtext".

#include <QByteArray>
#include <QString>
#include <QWidget>

class MDialogWidget : public QWidget
{
    Q_OBJECT
public:
    // text: already translated; shown as plain text.
    explicit MDialogWidget(const QString &text, QWidget *parent = nullptr);
    // Shows source translated in context now and again after each language change (for texts
    // of our own, such as "Please check your network!").
    void setTextSource(const char *context, const QString &source);

signals:
    void closeSignal(int result);

public slots:
    void btnClicked();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QByteArray m_context;   // with m_source: the text's origin, when the caller gave it
    QByteArray m_source;
    double m_sx = 1.0;
    double m_sy = 1.0;
};
