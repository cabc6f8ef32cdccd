#pragma once
// The parent-password prompt: a full-screen overlay over the home screen that asks for the
// parents' password before the settings screen opens. It only compares the typed password with
// the stored digest and reports closeSignal(0) right, (1) wrong or (2) cancelled, then closes.

#include <QString>
#include <QWidget>

class QLineEdit;

class MLoginWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MLoginWidget(QWidget *parent = nullptr);

signals:
    void closeSignal(int code);

public slots:
    void btnClicked();
    void textChangedSlot(const QString &text);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void finish(int code);

    QString m_password;      // stored digest
    double m_xScale = 1.0;   // desktop width / 1600
    double m_yScale = 1.0;   // desktop height / 960
    QWidget *m_panel = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
};
