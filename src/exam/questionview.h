#pragma once
// One exam question in the question area: the question's HTML (with its fields and media), a
// lettered choice button for each answer (at least four) of a choice question, a floating Submit
// button, and once answered the verdict with the pupil's and the right answer. Created once by
// QuestionViewMge and reused for every question.

#include "questionobj.h"

#include <QPointF>
#include <QString>
#include <QWidget>

class MHTmlViewWid;
class MyListView_ver;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextBrowser;

// Gives the widget its own font at pixel size n.
void setWidgetFontPixelSize(QWidget *widget, int n);

class QuestionView : public QWidget
{
    Q_OBJECT
public:
    enum { ChoiceKind = 1, TypedKind = 4 };

    // scale: the design's factors (width / 1200, height / 720) of the window the view is in;
    // the primary screen's when null.
    explicit QuestionView(QWidget *parent = nullptr, const QPointF &scale = QPointF());

    void setResourcePath(const QString &path);
    // Shows the question, or its verdict when it has been answered. kind: 1 choice, 4 typed.
    void setQuestion(const QuestionObj &question, int kind);
    // The pupil's current answer (AnswerText): the checked letters ("A;C") or the fields' values.
    QString answer() const;
    // What an open question holds now, kept as QuestionObj::draft when the pupil leaves it:
    // the checked letters of a choice question, the fields' values of a typed one.
    QStringList draft() const;
    void hideForStatus(const QString &text);
    void pictureDownloaded(const QString &url, const QString &file);
    void resetView();
    // Places the visible choice buttons in centred rows from y (one row while they fit the
    // view's width), or hides them all.
    void layoutChoices(bool show, int y);

    MHTmlViewWid *htmlView() const { return m_html; }
    QRadioButton *choiceButton(int id) const;
    QPushButton *submitButton() const { return m_submit; }
    QLabel *resultText() const { return m_resultText; }
    // The two answers written out under a wrong one; made when first needed (null before).
    QTextBrowser *answerBrowser() const { return m_browser; }
    MyListView_ver *list() const { return m_list; }
    // Stands at the list's right edge, kept on show while the question is taller than the list.
    QWidget *scrollBar() const { return m_scrollBar; }

signals:
    void commitQs_signals();
    void downImg_signals(const QString &url);
    void playUrl_signals(const QString &url);
    void setClew_signals(const QString &text);
    void nextQs_signals(bool forward);

public slots:
    void autoFillAnser_slots();
    void qsItemResize_slots(const QSize &size);
    void focusChanged_slots(QWidget *old, QWidget *now);
    void btnClicked_slots();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList givenAnswers() const;
    // Submit for an open question; the verdict for an answered one.
    void showVerdict();
    // The verdict line and, for a wrong answer, both answers, in the current language.
    void writeVerdict();
    QTextBrowser *browser();
    void clearContent(bool hideSubmit);
    // Before the next question replaces this one on show: hides and resets the choice buttons
    // the next one does not show as they are.
    void releaseChoices(const QuestionObj &next, int nextKind);
    // The checked letters of an open choice question, as the pupil left them.
    void restoreChosen();
    // The answered look: all four letters shown and locked, the stored ones checked.
    void showReviewChoices(int y);
    int firstChoiceX() const;
    // Makes choice buttons up to count (one for each answer lettered).
    void ensureChoices(int count);
    // The choices a question places: one for each answer, and at least four.
    static int placedChoices(const QuestionObj &question);
    bool choicesDrawnClose() const;
    // From one choice's left edge to the next one's.
    int choiceStep() const;
    int choicesPerRow() const;
    int choiceRowsHeight() const;
    QPoint choicePlace(int index, int y) const;
    // The height of the room above Submit that the scrolling list takes.
    int roomAboveSubmit() const;
    // The height the question's text, pictures and answers should fit in to show whole with
    // the verdict, the choices and a wrong answer's two answers of the question on show.
    int textRoom() const;
    void placeScrollBar();
    // Places the choice rows under the text (at y) or, when they would fall out of view, at
    // the foot of the room above Submit; review shows the answered look.
    void placeChoiceRows(int y, bool review);

    MyListView_ver *m_list;
    QWidget *m_scrollBar;
    MHTmlViewWid *m_html;
    QButtonGroup *m_group;
    QList<QRadioButton *> m_choices;
    QLabel *m_resultPicture;
    QLabel *m_resultText;
    QTextBrowser *m_browser = nullptr;
    int m_browserPx = 0;         // the verdict's text size
    QPushButton *m_submit;
    QuestionObj m_question;
    int m_kind = TypedKind;
    QString m_resourcePath;
    float m_sx = 1.0f;
    float m_sy = 1.0f;
    QString m_imageFolder;
    QStringList m_letterPictures;
    int m_choicePx = 0;   // the choices' text size
    bool m_choicesPinned = false;   // the rows stand at the foot of the room, out of the list
    int m_indicatorWidth = -1;
    int m_indicatorHeight = -1;
};
