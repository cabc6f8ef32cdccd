#pragma once
// The translation pop-up as the readers see it: made by createTranslateLib over a reader,
// sized and placed, then asked to translate the selected text. It deletes itself on close.

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

class TranslateLib
{
public:
    virtual ~TranslateLib() = default;
    virtual void translate(const QString &text) = 0;
    virtual void showSize(const QSize &size) = 0;
    virtual void showAt(const QPoint &position) = 0;
};

TranslateLib *createTranslateLib(QWidget *parent);
