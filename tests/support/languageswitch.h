#pragma once
// Switches the application's texts to Chinese and back within one test, as the settings
// screen's language choice does; the texts are English again when the switch goes.
#include <QCoreApplication>
#include <QString>
#include <QTranslator>

class LanguageSwitch
{
public:
    LanguageSwitch() = default;
    LanguageSwitch(const LanguageSwitch &) = delete;
    LanguageSwitch &operator=(const LanguageSwitch &) = delete;
    ~LanguageSwitch() { QCoreApplication::removeTranslator(&m_chinese); }

    bool load() { return m_chinese.load(QStringLiteral(":/tr/doruv3/zh.qm")); }
    void chinese()
    {
        QCoreApplication::installTranslator(&m_chinese);
        QCoreApplication::processEvents();
    }
    void english()
    {
        QCoreApplication::removeTranslator(&m_chinese);
        QCoreApplication::processEvents();
    }

private:
    QTranslator m_chinese;
};
