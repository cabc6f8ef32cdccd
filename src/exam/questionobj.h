#pragma once
// One exam question with the state of the pupil's attempt at it. The practice data service
// fills it from the exam service's question replies; the exam window keeps one per question
// number and writes the attempt fields; the question views read copies. A plain value.

#include <QList>
#include <QString>
#include <QStringList>

struct QuestionObj {
    QString number;                   // position in the exam, decimal; written by the exam window
    QString id;                       // the question id (in a wrong-question list: the entry's id)
    QString question_subject_id;
    QString question_language_id;
    QString question_description;     // HTML, followed by the answer picture and the lettered answers
    QString spare;                    // kept for the stored shape of the record; always empty
    QString question_explanation;     // HTML shown by the analysis box
    QString question_type;            // "0" single choice, "1" multiple choice, else typed in the HTML
    QString question_difficulty;
    QString question_enabled;
    QString question_score;           // the score as printed ("5", "2.5", "100")
    QString question_position;
    QString question_timer;           // seconds allowed
    QString time_left;                // seconds still left
    QString question_fullscreen;
    QString question_auto_next;
    QString question_answer_img;      // picture that belongs to the question; empty without one
    QString question_right_answer;    // parts split by ";", alternatives in a part by "||"
    QString add_time;
    QString cat_name;                 // the category, shown as the exam window's title
    QString user_answer;              // the committed answer (AnswerText), or "timeout"
    QString question_answer_result;
    QString answered;                 // "true" once committed; anything else is open
    bool answered_right = false;      // the verdict, meaningful while answered is "true"
    QStringList answer_explanations;  // one per answer, in answer order
    // What the pupil chose or typed on the open question and left without submitting: the
    // checked letters, or each field's value in order. Shown again on return; never judged.
    QStringList draft;

    bool isAnswered() const { return answered == QLatin1String("true"); }
};

using QuestionList = QList<QuestionObj>;
