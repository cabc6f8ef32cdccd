#pragma once
// The app shelves editor of the settings screen: lists the entries on one shelf of the desktop
// and the installed entries on no shelf, each with a check mark; Save stores the changed marks
// as the user's "apk" rows of the shelf. Hosted in a page frame of the settings screen.

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MVScrollWidget;
#include <QLabel>

class MApkManager : public QWidget
{
    Q_OBJECT
public:
    explicit MApkManager(QWidget *parent = nullptr);

    void initWidget();
    void initMoveWidget(const QStringList &shelfRows, int channelId);

    QStringList displayList() const { return m_displayList; }
    QList<bool> selectedList() const { return m_selectedList; }
    QList<bool> changedList() const { return m_changedList; }
    QWidget *moveWidget() const { return m_moveWidget; }
    QLabel *messageLabel() const { return m_messageLabel; }

public slots:
    void classItemClicked();
    void selectItemCliked();
    void hideMessageLabel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int sx(double v) const { return int(v * xScale); }
    int sy(double v) const { return int(v * yScale); }
    void showMessage(const QString &text);

    int screenWidth = 0;
    int screenHeight = 0;
    double xScale = 1.0;
    double yScale = 1.0;
    QString m_filesDir;
    int m_channelId = 0;
    QStringList m_installedList;
    QStringList m_apkRows;
    QStringList m_shelfRows;
    QStringList m_displayList;
    QList<bool> m_selectedList;
    QList<bool> m_changedList;
    MVScrollWidget *m_scrollWidget = nullptr;
    QWidget *m_moveWidget = nullptr;
    QPointer<QLabel> m_messageLabel;
};
