#pragma once
// The questions-and-answers page behind the home tile: the pupil's questions on the left half,
// newest first, and the conversation of the tapped question sliding in on the right half.
// The title picture is the back button; Escape and the Close key go back too.

#include "mclosekeypress.h"
#include "mquestiondialoglistwidget.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

class MVScrollWidget;

class MQuestionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MQuestionWidget(QWidget *parent = nullptr);
    ~MQuestionWidget() override;

    // The uniform screen factor of the questions-and-answers screens.
    static double initScale();
    double scale() const { return xScale; }
    QWidget *rows() const { return rowContainer; }
    MQuestionDialogListWidget *conversation() const { return dialogList; }
    QString current() const { return currentQuestion; }
    QWidget *selected() const { return selectedRow; }

signals:
    void closeSignal(int code);

public slots:
    void onBack();
    void onDetailBtnClickedSlot();
    void slidInDialogList();
    void loadDialogListSlot();
    // Builds the question rows again from the stored messages (after the pupil sent one),
    // keeping the open question highlighted.
    void refreshQuestionRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initTopBar();
    // The title's back key with the page's name, in the language of the moment.
    QPixmap titlePicture() const;
    void initQuestionRows();
    // Builds row n; false when the page went away while its picture was fetched.
    bool addRow(const QStringList &fields, int n);
    int t(int n) const { return int(n * xScale); }

    double xScale = 1.0;
    double yScale = 1.0;
    QWidget *rowContainer = nullptr;
    QPointer<MQuestionDialogListWidget> dialogList;
    // A conversation is being built (it may wait for the pupil's avatar): taps only record
    // their row meanwhile.
    bool buildingConversation = false;
    QStringList questionRows;
    QString currentQuestion;
    int rowCount = 0;
    QPointer<QWidget> selectedRow;
    QWidget *listArea = nullptr;
    // Picture addresses that gave no picture while the rows were built: asked for once, not
    // once per question about the same course.
    QSet<QString> unusablePictures;
    // The key whose press reached this page: a release acts only after its own press, so
    // the Escape that closed a picture viewer above the page does not close the page too.
    MCloseKeyPress closeKey;
    bool refreshPending = false;
};
