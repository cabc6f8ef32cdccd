#pragma once
// The panel in which the pupil writes a comment and gives it zero to five stars. The series,
// course and practice pages create it over themselves when the comment button is pressed and
// receive submitComment_signals(text, score); the editor checks the input, explains a missing
// text or score in a short toast, and deletes itself when it closes. An owner that reports how
// the post ended (setWaitsForAnswer) keeps the editor and its text until the service took it.

#include "moutsidetap.h"

#include <QPixmap>
#include <QWidget>

class MStarEditor;
class QLabel;
class QPushButton;
class QTextEdit;

class MCommentEditWid : public QWidget
{
    Q_OBJECT
public:
    explicit MCommentEditWid(QWidget *parent = nullptr);

    // Hides the star row: from then on a text alone is enough (forum posts).
    void hideStarEditor();

    // Submit then leaves the editor standing, its Submit locked, until postAnswered() tells how
    // the post ended; without it the editor closes on Submit. Closed while the post waits, the
    // editor only hides, so a refused post brings it back with the text.
    void setWaitsForAnswer(bool waits) { m_waitsForAnswer = waits; }
    bool isPostWaiting() const { return m_postWaiting; }
    // The editor over `host` whose post is on its way (hidden when the pupil closed it
    // meanwhile), if any.
    static MCommentEditWid *waitingOn(QWidget *host);
    // Taken: the editor closes. Refused: the text stays, Submit is live again, the editor shows
    // (again) and `why` is shown to the pupil.
    void postAnswered(bool taken, const QString &why = QString());

    // For tests and the gallery.
    QTextEdit *textEdit() const { return m_edit; }
    MStarEditor *starEditor() const { return m_stars; }
    QLabel *panel() const { return m_panel; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *closeButton() const { return m_close; }

public slots:
    void mClose_slots();
    void submitComment_slots();
    void editChanged_slots();

signals:
    void submitComment_signals(const QString &text, int score);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    float m_sx;
    float m_sy;
    QString m_folder;
    QPixmap m_shadow;
    QLabel *m_panel;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_hint;
    QTextEdit *m_edit;
    MStarEditor *m_stars;
    QPushButton *m_submit;
    MOutsideTap m_tap;
    bool m_starsHidden = false;
    bool m_waitsForAnswer = false;
    bool m_postWaiting = false;
};
